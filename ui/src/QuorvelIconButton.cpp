#include "ui/QuorvelIconButton.h"

#include <algorithm>
#include <iterator>

#include "plat/files.h"
#include "ui/FrameworkIcons.h"

namespace QuorvelUniDLL {

namespace {

constexpr int PICTURE_SIZE = 16;

// Draws a paging arrow of 16 x 16 pixels at (x, y) without its picture file: a triangle six rows
// high, filled or outlined, with a bar beyond its point for the first and last page. The downward
// arrows are the upward ones turned upside down. Any other icon draws nothing.
void DrawArrow(CDC* dc, UINT icon, int x, int y, COLORREF ink) {
    static const struct {
        UINT icon;
        bool up, hollow, bar;
    } kArrows[] = {
        {ICON_ARROW_UP_BAR, true, false, true}, {ICON_HOLLOW_UP, true, true, false},
        {ICON_ARROW_UP, true, false, false},    {ICON_ARROW_DOWN, false, false, false},
        {ICON_HOLLOW_DOWN, false, true, false}, {ICON_ARROW_DOWN_BAR, false, false, true},
    };
    const auto* arrow = std::find_if(std::begin(kArrows), std::end(kArrows),
                                     [icon](const auto& a) { return a.icon == icon; });
    if (arrow == std::end(kArrows))
        return;
    const bool up = arrow->up, hollow = arrow->hollow, bar = arrow->bar;
    // Rows of the upward picture; the downward one takes row 15 - r.
    auto row = [&](int r, int left, int width) {
        dc->FillSolidRect(x + left, y + (up ? r : PICTURE_SIZE - 1 - r), width, 1, ink);
    };
    const int apex = bar ? 7 : 5;
    if (bar) {
        row(3, 2, 12);
        row(4, 2, 12);
    }
    for (int k = 0; k < 6; ++k) {
        const int left = 7 - k, width = 2 * k + 2;
        if (!hollow || k == 0 || k == 5) {
            row(apex + k, left, width);
        } else {
            row(apex + k, left, 1);
            row(apex + k, left + width - 1, 1);
        }
    }
}

} // namespace

QuorvelIconButton::QuorvelIconButton() = default;
QuorvelIconButton::~QuorvelIconButton() = default;

BOOL QuorvelIconButton::CreateWithIcon(UINT icon, const RECT& rect, CWnd* parent, UINT id) {
    iconId = icon;
    picture_ = std::make_unique<plat::Image>();
    if (const char* file = FrameworkIconFile(icon))
        picture_->Load(file);
    return Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, id);
}

void QuorvelIconButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = dis ? CDC::FromHandle(dis->hDC) : nullptr;
    if (!dc)
        return;
    RECT face = dis->rcItem;
    dc->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
    const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    dc->DrawEdge(&face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (picture_ && !picture_->IsNull()) {
        const int w = picture_->Width();
        const int h = picture_->Height();
        const int shift = pressed ? 1 : 0;
        const int x = face.left + (face.right - face.left - w) / 2 + shift;
        const int y = face.top + (face.bottom - face.top - h) / 2 + shift;
        picture_->Draw(dc, x, y, w, h);
    } else {
        // Without its picture file the button draws its arrow itself.
        const int shift = pressed ? 1 : 0;
        DrawArrow(dc, iconId, face.left + (face.right - face.left - PICTURE_SIZE) / 2 + shift,
                  face.top + (face.bottom - face.top - PICTURE_SIZE) / 2 + shift, GetSysColor(COLOR_BTNTEXT));
    }
    if (dis->itemState & ODS_FOCUS) {
        RECT focus{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
        dc->DrawFocusRect(&focus);
    }
}

} // namespace QuorvelUniDLL
