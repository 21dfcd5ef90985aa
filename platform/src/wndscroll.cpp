// Scroll bars of a window: Qt scroll bars at the frame edge that report as WM_VSCROLL and
// WM_HSCROLL and move only when the window sets their position.
#include "plat/wnd.h"

#include <algorithm>

#include "wndinternal.h"
#include <QScrollBar>

using namespace plat::detail;

namespace {

plat::detail::ScrollBarState* ScrollState(CWnd::Impl* impl, int bar) {
    if (!impl || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return &impl->scroll[bar];
}

void ApplyScroll(plat::detail::ScrollBarState& s) {
    if (!s.bar)
        return;
    const QSignalBlocker block(s.bar);
    const int page = static_cast<int>(s.info.nPage);
    s.bar->setRange(s.info.nMin, std::max(s.info.nMin, s.info.nMax - std::max(0, page - 1)));
    s.bar->setPageStep(std::max(1, page));
    s.bar->setSingleStep(1);
    s.bar->setValue(s.info.nPos);
}

void EnsureScrollBar(CWnd::Impl* impl, int which) {
    plat::detail::ScrollBarState& s = impl->scroll[which];
    // Only frames get the layer's bars at their edge; controls (list boxes, multi-line edits)
    // show the bars of their own widget.
    if (s.bar || !impl->outer || !impl->topLevel)
        return;
    QWidget* host = impl->outer.data();
    s.bar = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, host);
    ApplyScroll(s);
    const HWND h = impl->hwnd;
    const UINT msg = which == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    QScrollBar* bar = s.bar;
    // Like Win32, the bar does not move by itself: the window sets the position it wants.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, [h, msg, bar](int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            break;
        }
        if (code < 0)
            return;
        const int pos = bar->sliderPosition();
        if (code != SB_THUMBTRACK)
            bar->setSliderPosition(bar->value());
        ::PostMessage(h, msg, MAKEWPARAM(code, pos), 0);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [h, msg, bar]() {
        ::PostMessage(h, msg, MAKEWPARAM(SB_THUMBPOSITION, bar->sliderPosition()), 0);
        ::PostMessage(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    });
}

// Shows or hides a bar; the window's style tells which bars it has, as in Win32. True when
// the bar changed.
bool SetBarShown(CWnd::Impl* impl, int which, bool show) {
    const DWORD styleBit = which == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    impl->style = show ? impl->style | styleBit : impl->style & ~styleBit;
    if (impl->scroll[which].shown == show)
        return false;
    impl->scroll[which].shown = show;
    return true;
}

} // namespace

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL) {
    plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (!s || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE)
        s->info.nMin = info->nMin, s->info.nMax = info->nMax;
    if (info->fMask & SIF_PAGE)
        s->info.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        s->info.nPos = info->nPos;
    const int maxPos = s->info.nMax - std::max(0, static_cast<int>(s->info.nPage) - 1);
    s->info.nPos = std::max(s->info.nMin, std::min(s->info.nPos, std::max(s->info.nMin, maxPos)));
    EnsureScrollBar(impl_.get(), bar);
    ApplyScroll(*s);
    const bool needed = s->info.nMax > s->info.nMin &&
                        (s->info.nPage == 0 || int(s->info.nPage) <= s->info.nMax - s->info.nMin);
    if (s->bar)
        s->bar->setEnabled(needed);
    // As in Win32, a new range or page decides whether the bar is there: a range that the page
    // covers removes it, unless SIF_DISABLENOSCROLL keeps it disabled; a position alone leaves it.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool show = needed || ((info->fMask & SIF_DISABLENOSCROLL) && s->shown);
        if (SetBarShown(impl_.get(), bar, show))
            plat::detail::LayoutFrame(impl_.get());
    }
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (!s || !info)
        return FALSE;
    const UINT m = info->fMask ? info->fMask : mask;
    if (m & SIF_RANGE)
        info->nMin = s->info.nMin, info->nMax = s->info.nMax;
    if (m & SIF_PAGE)
        info->nPage = s->info.nPage;
    if (m & SIF_POS)
        info->nPos = s->info.nPos;
    if (m & SIF_TRACKPOS)
        info->nTrackPos = s->bar ? s->bar->sliderPosition() : s->info.nPos;
    return TRUE;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (!s)
        return 0;
    const int old = s->info.nPos;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(bar, &si, redraw);
    return old;
}

int CWnd::GetScrollPos(int bar) const {
    const plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    return s ? s->info.nPos : 0;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(bar, &si, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const {
    const plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (minPos)
        *minPos = s ? s->info.nMin : 0;
    if (maxPos)
        *maxPos = s ? s->info.nMax : 0;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    if (!impl_)
        return;
    for (int which : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && int(bar) != which)
            continue;
        EnsureScrollBar(impl_.get(), which);
        SetBarShown(impl_.get(), which, show != FALSE);
    }
    plat::detail::LayoutFrame(impl_.get());
}

void CWnd::ScrollWindow(int, int, LPCRECT, LPCRECT) {
    Invalidate();
}
