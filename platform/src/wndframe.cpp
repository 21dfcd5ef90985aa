// Frames: the nominal Win32 frame, the layout of menu bar, scroll bars and client inside a
// top-level window, menus, and the frame window's modal state.
#include "plat/wnd.h"

#include <algorithm>
#include <map>
#include <set>

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>

#include "qtbridge.h"
#include "wndinternal.h"

using namespace plat::detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Menus.

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    CString text;
    HMENU sub = nullptr;
};
struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
    CMenu* owner = nullptr;
};
std::map<HMENU, std::unique_ptr<MenuData>> gMenus;
uintptr_t gNextMenu = 0x100;

MenuData* MenuOf(HMENU h) {
    auto it = gMenus.find(h);
    return it == gMenus.end() ? nullptr : it->second.get();
}

void FillQMenu(QMenu* qmenu, HMENU h, HWND target);

QAction* MakeAction(QObject* parent, const MenuItem& item, HWND target) {
    auto* a = new QAction(plat::ToQt(item.text), parent);
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    const UINT id = item.id;
    QObject::connect(a, &QAction::triggered,
                     [target, id]() { ::PostMessage(target, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    return a;
}

void AddItems(QWidget* menuWidget, HMENU h, HWND target) {
    MenuData* d = MenuOf(h);
    if (!d)
        return;
    for (const MenuItem& item : d->items) {
        if (item.flags & MF_SEPARATOR) {
            if (auto* qm = dynamic_cast<QMenu*>(menuWidget))
                qm->addSeparator();
        } else if (item.flags & MF_POPUP) {
            auto* sub = new QMenu(plat::ToQt(item.text), menuWidget);
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            FillQMenu(sub, item.sub, target);
            if (auto* bar = dynamic_cast<QMenuBar*>(menuWidget))
                bar->addMenu(sub);
            else
                static_cast<QMenu*>(menuWidget)->addMenu(sub);
        } else {
            menuWidget->addAction(MakeAction(menuWidget, item, target));
        }
    }
}

// A pop-up menu keeps the entry the keyboard marked through a crossing that the pointer did not
// make: the pointer grab of a menu that opens or closes tells it the pointer left it, which
// would unmark the entry, and Return typed next would choose nothing.
class MenuKeepsItsEntry : public QObject {
public:
    explicit MenuKeepsItsEntry(QMenu* menu) : QObject(menu) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show)
            pointerAtShow_ = QCursor::pos();
        return e->type() == QEvent::Leave && QCursor::pos() == pointerAtShow_;
    }

private:
    QPoint pointerAtShow_;
};

// The keyboard focus as a desktop's menu mode keeps it. Qt moves the focus to a menu bar entered by
// the keyboard and back to the field when the bar is left; the field is told of neither, so it
// keeps its text, caret and selection, and no window gets a focus message (a field's focus-in
// selects its text, its focus-out deselects and takes the leave as the end of its visit). Should
// the focus go from the bar elsewhere (a click, another window activated), the field loses it
// then, just before another widget gains it, and stays its window's focus so that coming back to
// the window gives the keyboard to the field and not to the bar.
class MenuModeKeepsFocus : public QObject {
public:
    explicit MenuModeKeepsFocus(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (qobject_cast<QMenuBar*>(w)) {
            // The focus going nowhere (the program's windows deactivated): no focus-in follows.
            if (e->type() == QEvent::FocusOut && held_ && !QApplication::focusWidget() &&
                reason != Qt::PopupFocusReason)
                Release(reason);
            return false;
        }
        if (e->type() == QEvent::FocusOut) {
            if (reason != Qt::MenuBarFocusReason || !qobject_cast<QMenuBar*>(QApplication::focusWidget()))
                return false;
            held_ = w;
            return true;
        }
        if (!held_)
            return false;
        if (held_ == w) {
            held_ = nullptr;
            return true;
        }
        Release(reason == Qt::MenuBarFocusReason ? Qt::OtherFocusReason : reason);
        return false;
    }

private:
    // Gives the held field the focus-out it was kept from.
    void Release(Qt::FocusReason reason) {
        QPointer<QWidget> field = held_;
        held_ = nullptr;
        if (!field)
            return;
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(field, &out);
        // In a window that is not active this only makes the field the window's focus again.
        if (field && !field->isActiveWindow())
            field->setFocus(reason);
    }

    QPointer<QWidget> held_;
};

// A menu bar that, while it has the keyboard (entered by F10 or Alt), keeps every key it does not
// use from its window, as a menu loop does: a character no entry begins with beeps. F10 and the
// modifier keys still reach the window, which leaves the bar by them.
class KeyboardMenuBar : public QMenuBar {
public:
    explicit KeyboardMenuBar(QWidget* parent) : QMenuBar(parent) {
        static QPointer<MenuModeKeepsFocus> keeper;
        if (!keeper) {
            keeper = new MenuModeKeepsFocus(qApp);
            qApp->installEventFilter(keeper);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        QMenuBar::keyPressEvent(e);
        if (e->isAccepted() || !Kept(e))
            return;
        e->accept();
        if (!e->text().isEmpty() && e->text().at(0).isPrint())
            MessageBeep(MB_OK);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        QMenuBar::keyReleaseEvent(e);
        if (Kept(e))
            e->accept();
    }

private:
    bool Kept(const QKeyEvent* e) const {
        switch (e->key()) {
        case Qt::Key_F10:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
            return false;
        default:
            return hasFocus();
        }
    }
};

void FillQMenu(QMenu* qmenu, HMENU h, HWND target) {
    qmenu->installEventFilter(new MenuKeepsItsEntry(qmenu));
    // Entries are read when the menu opens, so checks and greying set later show.
    QObject::connect(qmenu, &QMenu::aboutToShow, [qmenu, h, target]() {
        qmenu->clear();
        AddItems(qmenu, h, target);
    });
    AddItems(qmenu, h, target);
}

} // namespace

namespace plat {
namespace detail {

FrameInsets NominalFrame(DWORD style) {
    FrameInsets f;
    if (style & WS_CHILD)
        return f;
    int border = 0;
    if (style & WS_THICKFRAME)
        border = 8;
    else if (style & WS_DLGFRAME)
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    f.left = f.right = f.bottom = border;
    f.top = border + ((style & WS_CAPTION) == WS_CAPTION ? 23 : 0);
    return f;
}

void SyncMenuBar(CWnd::Impl* impl) {
    if (!impl->outer || !impl->topLevel)
        return;
    if (!impl->menu || !impl->menu->m_hMenu) {
        if (impl->menuBar) {
            delete impl->menuBar.data();
            impl->menuBar = nullptr;
        }
        plat::detail::LayoutFrame(impl);
        return;
    }
    if (!impl->menuBar)
        impl->menuBar = new KeyboardMenuBar(impl->outer);
    impl->menuBar->clear();
    AddItems(impl->menuBar, impl->menu->m_hMenu, impl->hwnd);
    impl->menuBar->show();
    plat::detail::LayoutFrame(impl);
}

void ToggleMenuBarByKeyboard(CWnd::Impl* impl) {
    QMenuBar* bar = impl && impl->topLevel ? impl->menuBar.data() : nullptr;
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return;
    // Qt's menu bar enters its keyboard mode (and leaves it) when Alt is pressed and released alone
    // in its window: it notes the press from the shortcut check its window gets and toggles on the
    // release, which it watches for in the whole application. Those two events, and nothing else:
    // the release is kept from the bar and its window.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->window(), &press);
    struct Swallow : QObject {
        bool eventFilter(QObject*, QEvent*) override { return true; }
    } swallow;
    bar->installEventFilter(&swallow);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    bar->removeEventFilter(&swallow);
}

void LayoutFrame(CWnd::Impl* impl) {
    if (!impl || !impl->outer || !impl->client || impl->outer == impl->client)
        return;
    QWidget* outer = impl->outer;
    int top = 0;
    if (impl->menuBar) {
        int h = impl->menuBar->sizeHint().height();
        impl->menuBar->setGeometry(0, 0, outer->width(), h);
        top = h;
    }
    const int sb = 17;
    ScrollBarState& v = impl->scroll[SB_VERT];
    ScrollBarState& hs = impl->scroll[SB_HORZ];
    int right = outer->width(), bottom = outer->height();
    if (v.bar && v.shown)
        right -= sb;
    if (hs.bar && hs.shown)
        bottom -= sb;
    if (v.bar) {
        v.bar->setGeometry(right, top, sb, bottom - top);
        v.bar->setVisible(v.shown);
    }
    if (hs.bar) {
        hs.bar->setGeometry(0, bottom, right, sb);
        hs.bar->setVisible(hs.shown);
    }
    impl->client->setGeometry(0, top, std::max(0, right), std::max(0, bottom - top));
}

} // namespace detail
} // namespace plat

// =============================================================================================
// CMenu

CMenu::CMenu() = default;
CMenu::~CMenu() {
    DestroyMenu();
}

static BOOL NewMenu(CMenu* m, bool popup) {
    if (m->m_hMenu)
        return FALSE;
    HMENU h = reinterpret_cast<HMENU>(gNextMenu);
    gNextMenu += 4;
    auto d = std::make_unique<MenuData>();
    d->popup = popup;
    d->owner = m;
    gMenus[h] = std::move(d);
    m->m_hMenu = h;
    return TRUE;
}

BOOL CMenu::CreateMenu() {
    return NewMenu(this, false);
}
BOOL CMenu::CreatePopupMenu() {
    return NewMenu(this, true);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuData* d = MenuOf(m_hMenu);
    if (!d)
        return FALSE;
    MenuItem item;
    item.flags = flags;
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    item.text = text ? text : "";
    d->items.push_back(item);
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int position) const {
    MenuData* d = MenuOf(m_hMenu);
    if (!d || position < 0 || position >= int(d->items.size()))
        return nullptr;
    return FromHandle(d->items[position].sub);
}

int CMenu::GetMenuItemCount() const {
    MenuData* d = MenuOf(m_hMenu);
    return d ? int(d->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    MenuData* d = MenuOf(m_hMenu);
    if (!d || position < 0 || position >= int(d->items.size()))
        return 0;
    const MenuItem& i = d->items[position];
    return (i.flags & MF_POPUP) ? UINT(-1) : i.id;
}

static MenuItem* FindItem(HMENU h, UINT id, UINT flags) {
    MenuData* d = MenuOf(h);
    if (!d)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return id < d->items.size() ? &d->items[id] : nullptr;
    for (MenuItem& i : d->items) {
        if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == id)
            return &i;
        if (i.flags & MF_POPUP)
            if (MenuItem* found = FindItem(i.sub, id, flags))
                return found;
    }
    return nullptr;
}

int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const {
    const MenuItem* i = FindItem(m_hMenu, idOrPosition, flags);
    text = i ? i->text : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
    const MenuItem* i = FindItem(m_hMenu, idOrPosition, flags);
    return i ? i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP) : UINT(-1);
}

UINT CMenu::CheckMenuItem(UINT id, UINT check) {
    MenuItem* i = FindItem(m_hMenu, id, check);
    if (!i)
        return UINT(-1);
    UINT prev = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return prev;
}

UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
    MenuItem* i = FindItem(m_hMenu, id, enable);
    if (!i)
        return UINT(-1);
    UINT prev = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return prev;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    gMenus.erase(m_hMenu);
    m_hMenu = nullptr;
    return TRUE;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    MenuData* d = MenuOf(menu);
    return d ? d->owner : nullptr;
}

BOOL CWnd::SetMenu(CMenu* menu) {
    if (!impl_ || !impl_->topLevel)
        return FALSE;
    impl_->menu = menu;
    SyncMenuBar(impl_.get());
    return TRUE;
}

CMenu* CWnd::GetMenu() const {
    return impl_ ? impl_->menu : nullptr;
}

void CWnd::DrawMenuBar() {
    if (impl_)
        SyncMenuBar(impl_.get());
}

// =============================================================================================
// Frames destroyed while their handlers run.

namespace plat {
namespace detail {

thread_local size_t tFramesWaitingForDeletion = 0;
thread_local std::map<const CWnd*, std::vector<HWND>> tDestroyedWindows;
thread_local std::map<const CWnd*, HWND> tDestroyedOwners;

namespace {

struct WaitingFrame {
    CWnd* frame;
    std::vector<HWND> windows;
    HWND owner;
};
thread_local std::vector<WaitingFrame> tWaitingFrames;

// True when a frame it owned still waits for its deletion.
bool OwnsAWaitingFrame(const std::vector<HWND>& windows) {
    const HWND self = windows.empty() ? nullptr : windows.front();
    return self && std::any_of(tWaitingFrames.begin(), tWaitingFrames.end(),
                               [self](const WaitingFrame& w) { return w.owner == self; });
}

// True when a handler of one of the windows is on the message stack (the destruction's own
// WM_NCDESTROY aside); with inBox, only one that waits for a box's loop begun after it.
bool HandlerRunning(const std::vector<HWND>& windows, bool inBox = false) {
    const int loops = ModalLoopDepth();
    for (const MessageFrame* f : tMessageStack)
        if (f->message != WM_NCDESTROY && (!inBox || f->modalLoops < loops) &&
            std::find(windows.begin(), windows.end(), f->hwnd) != windows.end())
            return true;
    return false;
}

} // namespace

std::vector<HWND> WindowAndControls(HWND hwnd) {
    std::vector<HWND> out = {hwnd};
    if (tMessageStack.empty())
        return out; // no handler runs: nobody needs the controls' handles
    std::vector<std::pair<HWND, HWND>> childOf;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        for (auto& kv : gRegistry)
            if (CWnd::Impl* i = kv.second->GetImpl(); i && !i->topLevel)
                childOf.emplace_back(i->hwnd, i->parent);
    }
    for (size_t k = 0; k < out.size(); ++k)
        for (const auto& c : childOf)
            if (c.second == out[k])
                out.push_back(c.first);
    return out;
}

void DeleteWhenHandlersReturn(CWnd* frame, const std::vector<HWND>& windows, HWND owner) {
    if (!HandlerRunning(windows, true) && !OwnsAWaitingFrame(windows)) {
        delete frame;
        return;
    }
    tWaitingFrames.push_back(WaitingFrame{frame, windows, owner});
    tFramesWaitingForDeletion = tWaitingFrames.size();
}

void DeleteFramesWhoseHandlersReturned() {
    for (size_t k = 0; k < tWaitingFrames.size();) {
        if (HandlerRunning(tWaitingFrames[k].windows) || OwnsAWaitingFrame(tWaitingFrames[k].windows)) {
            ++k;
            continue;
        }
        CWnd* frame = tWaitingFrames[k].frame;
        tWaitingFrames.erase(tWaitingFrames.begin() + static_cast<std::ptrdiff_t>(k));
        tFramesWaitingForDeletion = tWaitingFrames.size();
        // The destructor may dispatch messages (an owner activated) and so come back here.
        delete frame;
        k = 0;
    }
}

} // namespace detail
} // namespace plat

// ---------------------------------------------------------------------------------------------
// CFrameWnd

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR,
                       DWORD exStyle, void*) {
    return CreateEx(exStyle, className, title, style & ~WS_CHILD, rect, parent, 0, nullptr);
}

void CFrameWnd::BeginModalState() {
    if (++modalDepth_ > 1 || !m_hWnd)
        return;
    disabled_.clear();
    // This frame and everything it owns, except the newest owned window (opened over it) and the
    // windows between it and this frame: a viewer opened over the frame stays usable when its own
    // tool window is newer still.
    std::vector<HWND> owned;
    std::map<HWND, HWND> ownerOf;
    std::vector<HWND> todo = {m_hWnd};
    while (!todo.empty()) {
        HWND h = todo.back();
        todo.pop_back();
        for (HWND o : Dependents(h, true, false)) {
            owned.push_back(o);
            ownerOf[o] = h;
            todo.push_back(o);
        }
    }
    HWND newest = nullptr;
    unsigned long long newestSerial = 0;
    for (HWND h : owned) {
        CWnd* w = Lookup(h);
        if (w && w->GetImpl()->serial > newestSerial)
            newestSerial = w->GetImpl()->serial, newest = h;
    }
    std::set<HWND> kept;
    for (HWND h = newest; h && h != m_hWnd; h = ownerOf.count(h) ? ownerOf[h] : nullptr)
        kept.insert(h);
    std::vector<HWND> candidates = {m_hWnd};
    for (HWND h : owned)
        if (!kept.count(h))
            candidates.push_back(h);
    for (HWND h : candidates) {
        CWnd* w = Lookup(h);
        if (w && w->IsWindowEnabled()) {
            w->EnableWindow(FALSE);
            disabled_.push_back(h);
        }
    }
}

void CFrameWnd::EndModalState() {
    if (modalDepth_ == 0 || --modalDepth_ > 0)
        return;
    for (HWND h : disabled_)
        if (CWnd* w = Lookup(h))
            w->EnableWindow(TRUE);
    disabled_.clear();
    // The window that held this frame modal is gone (or going) with the keyboard: the frame, now
    // usable again, takes it back, with the control that had the focus in it.
    if (IsWindowVisible() && NoUsableActiveWindow())
        ActivateUsable(m_hWnd);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
    SetActiveWindow();
}

void CFrameWnd::PostNcDestroy() {
    std::vector<HWND> windows;
    auto taken = tDestroyedWindows.find(this);
    if (taken != tDestroyedWindows.end()) {
        windows = std::move(taken->second);
        tDestroyedWindows.erase(taken);
    }
    HWND owner = nullptr;
    if (auto it = tDestroyedOwners.find(this); it != tDestroyedOwners.end()) {
        owner = it->second;
        tDestroyedOwners.erase(it);
    }
    DeleteWhenHandlersReturn(this, windows, owner);
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}
