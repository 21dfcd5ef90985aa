// CWnd: creation and destruction, the default message handlers, showing, painting requests,
// text, geometry, styles, focus, icons and the relations between windows.
#include "plat/wnd.h"
#include "plat/kbd.h"

#include <algorithm>
#include <cstring>

#include <QLabel>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include "plat/gdi.h"
#include "qtbridge.h"
#include "wndinternal.h"

using namespace plat::detail;

// =============================================================================================
// CWnd

CWnd::CWnd() = default;

// By now the derived part of the object is gone, so handlers overridden there no longer run for
// the messages DestroyWindow sends. A class that needs its own OnDestroy must have its window
// destroyed earlier.
CWnd::~CWnd() {
    if (m_hWnd && Lookup(m_hWnd) == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return Lookup(hwnd);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
    return CreateEx(0, className, windowName, style, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w,
                    int h, HWND parent, HMENU idOrMenu, LPVOID param) {
    RECT r{x, y, x + w, y + h};
    // A default x makes the whole rectangle default, so y, w and h are then ignored. Otherwise the
    // size becomes edges: x 10 and w 200 give a right edge of 210.
    if (x == CW_USEDEFAULT)
        r = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    return CreateEx(exStyle, className, windowName, style, r, Lookup(parent),
                    static_cast<UINT>(reinterpret_cast<uintptr_t>(idOrMenu)), param);
}

// Builds the state, registers the handle, makes the Qt widgets, then sends WM_CREATE and WM_SIZE
// and shows the window if the style asks for it. TRUE means that the window still exists after all
// those handlers have run.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rectIn,
                    CWnd* parent, UINT id, LPVOID param) {
    // An object holds one window at a time, so a second call fails until the first window is
    // destroyed.
    if (m_hWnd || !plat::PlatformRunning() || !plat::IsGuiThread())
        return FALSE;
    const bool child = style & WS_CHILD;
    if (child && (!parent || !parent->m_hWnd))
        return FALSE;
    // An overlapped (not pop-up) top-level window always has a title bar, as in Win32.
    if (!child && !(style & WS_POPUP))
        style |= WS_CAPTION;
    impl_ = std::make_unique<Impl>();
    impl_->topLevel = !child;
    impl_->style = style;
    impl_->exStyle = exStyle;
    impl_->id = id;
    impl_->text = windowName ? windowName : "";
    // A child keeps its parent as given, but an owner is raised to the top-level window: a dialog
    // created with a button as its parent is owned by the frame the button lies in.
    if (child)
        impl_->parent = parent->m_hWnd;
    else if (parent && parent->m_hWnd)
        impl_->owner = parent->GetTopLevelParent() ? parent->GetTopLevelParent()->m_hWnd : parent->m_hWnd;
    // The handle must exist before CreatePlatformWindow, which passes it to the widgets it makes.
    m_hWnd = Register(this, impl_->serial);
    impl_->hwnd = m_hWnd;

    RECT rect = rectIn;
    // A default rectangle becomes 640 by 480 at (100, 100): 740 - 100 and 580 - 100.
    if (rect.left == CW_USEDEFAULT || rect.right == CW_USEDEFAULT)
        rect = RECT{100, 100, 740, 580};
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    CreatePlatformWindow(cs);
    // A missing client widget is how CreatePlatformWindow reports failure. The handle and state
    // are taken back without WM_DESTROY, since no handler has yet heard of the window, and the
    // object can be used for another attempt.
    if (!impl_->client) {
        HWND h = m_hWnd;
        Unregister(h);
        m_hWnd = nullptr;
        impl_.reset();
        return FALSE;
    }
    impl_->surface = std::make_shared<plat::detail::Surface>();
    impl_->surface->Resize(impl_->client->width(), impl_->client->height(), plat::detail::ScreenDpi());
    // The whole client area starts out invalid and unerased, so the first paint covers all of it.
    impl_->updateRegion = QRegion(impl_->client->rect());
    impl_->erasePending = true;
    if (style & WS_DISABLED)
        impl_->outer->setEnabled(false);

    // The handle is copied because a handler may destroy the window and even delete this object.
    // After each message below, Lookup on the copy tells whether members may still be touched.
    const HWND self = m_hWnd;
    if (Dispatch(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (CWnd* w = Lookup(self))
            w->DestroyWindow();
        return FALSE;
    }
    if (!Lookup(self))
        return FALSE;
    // The scroll bars come before WM_SIZE, so that the size sent is read from the client after
    // they have been shown.
    if (style & WS_VSCROLL)
        ShowScrollBar(SB_VERT, TRUE);
    if (style & WS_HSCROLL)
        ShowScrollBar(SB_HORZ, TRUE);
    Dispatch(self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(impl_->client->width(), impl_->client->height()));
    if (!Lookup(self))
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return Lookup(self) != nullptr;
}

// A child window is a single widget that serves as both outer and client; a top-level window is an
// outer widget with a separate client inside. If the parent has no client widget, this returns
// without attaching anything, and CreateEx then fails.
void CWnd::CreatePlatformWindow(const CREATESTRUCT& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    if (!impl_->topLevel) {
        CWnd* parent = Lookup(impl_->parent);
        QWidget* pw = parent && parent->impl_ ? parent->impl_->client.data() : nullptr;
        if (!pw)
            return;
        auto* w = NewWndWidget(m_hWnd, true, pw);
        w->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
        plat::detail::AttachWidgets(this, w, w);
        return;
    }
    // An owned window stays above its owner, as in Win32. Window managers keep a dialog above the
    // window it is transient for, and X11 marks only windows of such a type transient
    // (WM_TRANSIENT_FOR); the transient parent itself is set when the window is shown.
    const bool owned = impl_->owner != nullptr;
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the full mask is compared: a
    // window with WS_BORDER alone has no title bar.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (!caption)
        flags |= Qt::FramelessWindowHint;
    if (impl_->exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    // CustomizeWindowHint turns off Qt's default set of title bar parts, so the ones wanted have
    // to be named. With neither box in the style, that leaves the title and the close button.
    if (caption && !(style & WS_MAXIMIZEBOX) && !(style & WS_MINIMIZEBOX))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    else if (caption && owned) {
        // A dialog has only a close button unless its buttons are named.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    auto* outer = NewWndWidget(m_hWnd, false, nullptr, flags);
    auto* client = NewWndWidget(m_hWnd, true, outer);
    // Focus given to the outer widget, as when the window is activated, goes on to the client,
    // where the program expects its keys.
    outer->setFocusProxy(client);
    outer->setWindowTitle(plat::ToQt(impl_->text));
    plat::detail::AttachWidgets(this, outer, client);
    // The Win32 rectangle includes the frame and Qt's geometry does not, so the insets come off.
    // With insets of 4 at the left, right and bottom and 24 at the top, 640 by 480 at (100, 100)
    // becomes 632 by 452 at (104, 124). The size stays at least 1 by 1.
    FrameInsets f = NominalFrame(style);
    outer->setGeometry(cs.x + f.left, cs.y + f.top, std::max(1, cs.cx - f.left - f.right),
                       std::max(1, cs.cy - f.top - f.bottom));
    client->setGeometry(0, 0, outer->width(), outer->height());
    // Without WS_THICKFRAME the user cannot resize the window. MoveWindow must therefore set a new
    // fixed size before it can change the geometry.
    if (!(style & WS_THICKFRAME))
        outer->setFixedSize(outer->size());
}

// Destroys the owned windows, sends WM_DESTROY while the controls still exist, destroys the
// controls, then takes down the widgets and calls OnNcDestroy last. The destroying flag makes a
// nested call from one of these handlers return FALSE instead of starting again.
BOOL CWnd::DestroyWindow() {
    const HWND self = m_hWnd;
    if (!self || !impl_ || impl_->destroying)
        return FALSE;
    impl_->destroying = true;
    // Taken before the controls go: a handler of one of them may still run (see PostNcDestroy).
    std::vector<HWND> windowAndControls = WindowAndControls(self);
    // Owned windows first, newest first.
    for (HWND h : Dependents(self, true, false))
        if (CWnd* w = Lookup(h))
            w->DestroyWindow();
    Dispatch(self, WM_DESTROY, 0, 0);
    for (HWND h : Dependents(self, false, true))
        if (CWnd* w = Lookup(h))
            w->DestroyWindow();
    // Many handlers have run by now. Unless the handle still belongs to this object, its members
    // are not touched again.
    if (Lookup(self) != this)
        return TRUE;
    if (gLastFocus == self)
        gLastFocus = nullptr;
    // From here Lookup no longer finds the window, so whatever the hiding below sets off cannot
    // reach this object through its handle.
    Unregister(self);
    QWidget* outer = impl_->outer;
    const HWND owner = impl_->owner;
    // The surface is held by a shared pointer and may outlive the window, so its painter is ended
    // here and not left to the surface's destruction.
    if (impl_->surface)
        impl_->surface->EndPainter();
    // The area is measured and the activation passed on while the window is still visible;
    // PassActivationOn acts for the active window, which this one would no longer be once hidden.
    // The repaint beneath comes after hiding, when the area is really uncovered.
    const bool shownTopLevel = outer && impl_->topLevel && outer->isVisible();
    const QRect area = shownTopLevel ? outer->frameGeometry() : QRect();
    if (shownTopLevel)
        PassActivationOn(outer, impl_->owner);
    if (outer) {
        outer->hide();
        if (shownTopLevel)
            RepaintBeneath(self, area);
        // Deletion waits for the event loop because this call may come from inside one of the
        // widget's own event handlers.
        if (impl_->topLevel)
            outer->deleteLater();
        else {
            // Taken out of the parent's widget tree at once, so that the parent no longer has it
            // as a child while its deletion is pending.
            outer->setParent(nullptr);
            outer->deleteLater();
        }
    }
    // The message stack refers to the handle only, so the object may go now.
    const bool wasMain = gWinApp && gWinApp->m_pMainWnd == this;
    impl_->destroying = false;
    {
        // OnNcDestroy is called directly, not dispatched, as the handle is already unregistered.
        // This frame stands in for the dispatch, so that Default called from an override sees
        // WM_NCDESTROY and not the message that led here.
        plat::detail::MessageFrame frame{self, WM_NCDESTROY, 0, 0};
        plat::detail::StackGuard guard(&frame);
        m_hWnd = nullptr;
        impl_.reset();
        if (wasMain) {
            // Losing the main window ends the application: the pointer is cleared so that it does
            // not dangle, and a quit message is posted.
            gWinApp->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
        tDestroyedWindows[this] = std::move(windowAndControls);
        tDestroyedOwners[this] = owner;
        // An override may delete this object. After this call the code uses locals and the address
        // of the object as a map key, but no members.
        OnNcDestroy();
        // A PostNcDestroy that did not take them (a window that is not deleted) leaves nothing behind.
        if (auto it = tDestroyedWindows.find(this);
            it != tDestroyedWindows.end() && it->second.front() == self) {
            // The maps are keyed by object address, which another window may have taken during the
            // call above. The comparison with self makes sure that the entry removed belongs to
            // this destruction.
            tDestroyedWindows.erase(it);
            tDestroyedOwners.erase(this);
        }
    }
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Runs the default handling with the parameters of the message being dispatched, not those the
// handler was called with, so a handler that changes its arguments before calling the base class
// changes nothing here. Outside a message it returns 0.
LRESULT CWnd::Default() {
    plat::detail::MessageFrame* f = plat::detail::CurrentMessage();
    if (!f)
        return 0;
    return DefWindowProc(f->message, f->wParam, f->lParam);
}

// Unpacks each message and calls its handler. Most base handlers call Default, which leads to
// DefWindowProc, so an override that does not call its base class suppresses the default action.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Decoded for every message but meaningful for mouse messages alone. The halves are signed,
    // since a captured mouse can be left of or above the client: lParam 0x0014FFFB gives x = -5
    // and y = 20.
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        return dc ? OnEraseBkgnd(dc) : 0;
    }
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SYSKEYUP:
        OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SYSCHAR:
        OnSysChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_UNICHAR:
        OnUniChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND: {
        LRESULT r = 0;
        // A nonzero lParam is the handle of the control that sent the command. The control gets
        // the first look through OnChildNotify; if it returns TRUE, the parent's OnCommand is not
        // called.
        if (lParam) {
            CWnd* ctl = Lookup(reinterpret_cast<HWND>(lParam));
            if (ctl && ctl->OnChildNotify(message, wParam, lParam, &r))
                return r;
        }
        return OnCommand(wParam, lParam) ? 0 : Default();
    }
    case WM_NOTIFY: {
        LRESULT r = 0;
        auto* nm = reinterpret_cast<LPNMHDR>(lParam);
        if (nm && nm->hwndFrom) {
            CWnd* ctl = Lookup(nm->hwndFrom);
            if (ctl && ctl->OnChildNotify(message, wParam, lParam, &r))
                return r;
        }
        // The control may have written a result before declining the message, so the parent starts
        // from 0 again.
        r = 0;
        OnNotify(wParam, lParam, &r);
        return r;
    }
    // The control is asked first here too, but the answer is TRUE whoever draws; the result the
    // control writes to r is dropped.
    case WM_DRAWITEM: {
        LRESULT r = 0;
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (dis && dis->hwndItem) {
            CWnd* ctl = Lookup(dis->hwndItem);
            if (ctl && ctl->OnChildNotify(message, wParam, lParam, &r))
                return TRUE;
        }
        OnDrawItem(static_cast<int>(wParam), dis);
        return TRUE;
    }
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(Lookup(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(Lookup(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), Lookup(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_MOUSEWHEEL:
        // The upper half is the signed wheel distance: 0xFF88 must arrive as -120, not 65416.
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
    case WM_VSCROLL:
        // The handler gets a null scroll bar and lParam is not read, so overrides have to go by
        // the code and position.
        OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    // The CFont pointer is what is stored, and GetFont returns that same pointer. SetFont arrives
    // here through SendMessage, so an override of WindowProc sees font changes as well.
    case WM_SETFONT:
        impl_->font = CFont::FromHandle(reinterpret_cast<HFONT>(wParam));
        // A control's Qt widgets show its text in the font the program measures with.
        if (!impl_->topLevel && impl_->outer)
            impl_->outer->setFont(plat::ControlQFont(reinterpret_cast<HFONT>(wParam)));
        return 0;
    case WM_GETFONT:
        return impl_->font ? reinterpret_cast<LRESULT>(impl_->font->m_hObject) : 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

namespace {
// F10 went down with no other key since: its release enters the menu bar.
thread_local bool tF10Alone = false;
} // namespace

// Carries out the default action of a message. Cases that return at once are finished here; those
// that leave the switch also mark the current message as passed to the default, which lets Qt's
// own handling of a control follow.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INPUTLANGCHANGEREQUEST:
        ActivateKeyboardLayout(reinterpret_cast<HKL>(lParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system, so they are masked
        // off: 0xF063 & 0xFFF0 is 0xF060, which is SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_KEYMENU && impl_)
            plat::detail::ToggleMenuBarByKeyboard(impl_.get());
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, read in its place among the keys typed.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            if (CWnd* top = GetTopLevelParent())
                top->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        // Bit 29 is set while Alt is down. The flag is worked out afresh for every WM_SYSKEYDOWN
        // that gets here, so Alt+F10, Shift+F10, or another system key after F10 leaves it false.
        tF10Alone = wParam == VK_F10 && !(lParam & (1 << 29)) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                    !(GetKeyState(VK_CONTROL) & 0x8000);
        return 0;
    case WM_SYSKEYUP:
        // F10 pressed and released alone enters the menu bar of the top-level window (Alt alone
        // does so in Qt's own menu bar).
        if (wParam == VK_F10 && tF10Alone) {
            tF10Alone = false;
            if (CWnd* top = GetTopLevelParent())
                top->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        // Leaves the switch where WM_SYSKEYDOWN returns, so a key release is also marked as passed
        // to the default below.
        break;
    case WM_PAINT: {
        // Creating and destroying the paint DC is the whole default paint; nothing is drawn in
        // between.
        CPaintDC dc(this);
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!dc || !impl_ || !impl_->client)
            return 0;
        RECT r{0, 0, impl_->client->width(), impl_->client->height()};
        // A background set for this window comes before the system window colour. The 1 returned
        // tells the sender that the background has been erased, the 0 above that it has not.
        CBrush b(impl_->hasBackground ? impl_->background : GetSysColor(COLOR_WINDOW));
        dc->FillRect(&r, &b);
        return 1;
    }
    case WM_MOUSEWHEEL:
        // An unhandled wheel message climbs from a control to its parent with unchanged
        // parameters, and on upward until a handler takes it or a top-level window ends it with 0.
        if (impl_ && !impl_->topLevel)
            return ::SendMessage(impl_->parent, message, wParam, lParam);
        return 0;
    case WM_GETTEXTLENGTH:
        return impl_ ? impl_->text.GetLength() : 0;
    default:
        break;
    }
    // Input for controls: the control's own Qt handling runs after the handler returns.
    if (plat::detail::MessageFrame* f = plat::detail::CurrentMessage())
        if (f->hwnd == m_hWnd && f->message == message)
            f->defaultCalled = true;
    return 0;
}

// An override that returns -1 makes CreateEx destroy the window and return FALSE.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    PostNcDestroy();
}
// The last call a window's object gets from DestroyWindow, and so the place where an object made
// with new may delete itself. The handle is already null here.
void CWnd::PostNcDestroy() {}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnUniChar(UINT, UINT, UINT) {
    Default();
}
// FALSE means not handled, and WindowProc then calls Default.
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
// WindowProc ignores the return value; what goes back to the sender is the value written through
// the LRESULT pointer, or 0.
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
    Default();
}
// Called on the control itself for WM_COMMAND, WM_NOTIFY and WM_DRAWITEM before its parent handles
// them. FALSE leaves the message to the parent.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

namespace {

// Raises a top-level window and then the visible windows it owns, oldest first, so that owned
// windows stay above their owner even where no window manager keeps them there.
void RaiseWithOwned(HWND hwnd) {
    CWnd::Impl* impl = ImplOf(hwnd);
    if (!impl || !impl->outer || !impl->topLevel || IsOffscreen())
        return;
    impl->outer->raise();
    std::vector<HWND> owned = Dependents(hwnd, true, false);
    // Dependents lists the newest first, so it is walked backwards: the newest window is raised
    // last and ends on top. The recursion does the same for windows that the owned ones own in
    // turn.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        CWnd::Impl* o = ImplOf(*it);
        if (o && o->outer && o->outer->isVisible())
            RaiseWithOwned(*it);
    }
}

// A window manager keeps a window above the one its WM_TRANSIENT_FOR names only when it manages
// that one already when it reads the name: an owned window shown before its owner (the tool bar a
// frame floats while it is created) would stand anywhere, under its owner too. When the owner
// shows, its visible owned windows name it again, after the owner's own map request on the same
// connection, so that the manager reads the name once it manages the owner.
void NameOwnerAgain(HWND hwnd) {
    // The property and the connection used below exist under X11 alone.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    CWnd::Impl* impl = ImplOf(hwnd);
    QWindow* owner = impl && impl->outer ? impl->outer->windowHandle() : nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* connection =
        native ? static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection")) : nullptr;
    if (!owner || !connection)
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner->winId());
    for (HWND h : Dependents(hwnd, true, false)) {
        CWnd::Impl* o = ImplOf(h);
        QWindow* owned = o && o->outer && o->outer->isVisible() ? o->outer->windowHandle() : nullptr;
        // Limited to windows that Qt already ties to this owner, which ShowWindow does. The value
        // written is normally the one already there; it is the change event that makes the window
        // manager read it again.
        if (owned && owned->transientParent() == owner)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(owned->winId()),
                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    }
}

} // namespace

// Returns whether the window was visible before the call, not whether it worked. WM_SHOWWINDOW
// goes out ahead of the change, and just when the visibility is about to change; its handler may
// destroy the window, so the state is looked up again by handle afterwards.
BOOL CWnd::ShowWindow(int cmdShow) {
    if (!impl_ || !impl_->outer)
        return FALSE;
    QWidget* outer = impl_->outer;
    const BOOL wasVisible = outer->isVisible();
    const HWND self = m_hWnd;
    if (cmdShow == SW_HIDE) {
        if (wasVisible) {
            Dispatch(self, WM_SHOWWINDOW, FALSE, 0);
            if (CWnd::Impl* i = ImplOf(self)) {
                // The order matters: the area is measured and the activation passed on while the
                // window is visible, and the windows beneath are repainted once it is gone.
                const QRect area = i->outer->frameGeometry();
                if (i->topLevel)
                    PassActivationOn(i->outer, i->owner);
                i->outer->hide();
                if (i->topLevel)
                    RepaintBeneath(self, area);
            }
        }
        return wasVisible;
    }
    if (!wasVisible)
        Dispatch(self, WM_SHOWWINDOW, TRUE, 0);
    CWnd::Impl* impl = ImplOf(self);
    if (!impl || !impl->outer)
        return wasVisible;
    outer = impl->outer;
    if (impl->topLevel && impl->owner) {
        CWnd::Impl* o = ImplOf(impl->owner);
        if (o && o->outer) {
            // Asking for winId makes Qt create the native window. Before a first show,
            // windowHandle could otherwise be null and the transient parent could not be set.
            outer->winId();
            o->outer->winId();
            if (outer->windowHandle() && o->outer->windowHandle())
                outer->windowHandle()->setTransientParent(o->outer->windowHandle());
        }
    }
    switch (cmdShow) {
    case SW_MAXIMIZE:
        outer->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        outer->showMinimized();
        break;
    case SW_RESTORE:
        outer->showNormal();
        break;
    default:
        outer->show();
        break;
    }
    if (impl->topLevel && !wasVisible)
        NameOwnerAgain(self);
    // The two no-activate commands and the two minimizing ones must leave the user's current
    // window active, so they skip both the activation and the raise.
    if (impl->topLevel && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA && cmdShow != SW_MINIMIZE &&
        cmdShow != SW_SHOWMINIMIZED) {
        RequestActivation(outer);
        RaiseWithOwned(self);
    }
    return wasVisible;
}

// Paints at once, before returning, but does nothing if the window is hidden or has no invalid
// area.
void CWnd::UpdateWindow() {
    if (!impl_ || !impl_->client || !impl_->client->isVisible() || impl_->updateRegion.isEmpty())
        return;
    // A paint handler that calls this would otherwise start a second paint inside the first.
    if (impl_->inPaint)
        return;
    impl_->client->repaint();
}

void CWnd::Invalidate(BOOL erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    if (!plat::IsGuiThread()) {
        ::InvalidateRect(m_hWnd, rect, erase);
        return;
    }
    if (!impl_ || !impl_->client)
        return;
    QRect all = impl_->client->rect();
    // Clipped to the client: in one 200 by 100, a rectangle from x 150 to 250 and y 0 to 50 adds
    // 50 by 50 at (150, 0). A rectangle wholly outside adds nothing and leaves the erase flag
    // alone.
    QRect r = rect ? plat::ToQRect(*rect).intersected(all) : all;
    if (r.isEmpty())
        return;
    impl_->updateRegion += r;
    // The flag is set here but not cleared, so a later call with erase FALSE does not cancel an
    // erase already asked for.
    if (erase)
        impl_->erasePending = true;
    impl_->client->update(r);
}

// Takes the area out of the region that WM_PAINT reports; a pending erase and an update already
// scheduled with Qt are left as they are.
void CWnd::ValidateRect(LPCRECT rect) {
    if (!impl_)
        return;
    if (rect)
        impl_->updateRegion -= plat::ToQRect(*rect);
    else
        impl_->updateRegion = QRegion();
}

BOOL CWnd::RedrawWindow(LPCRECT rect, void*, UINT flags) {
    if (!plat::IsGuiThread())
        return ::RedrawWindow(m_hWnd, rect, nullptr, flags);
    if (!impl_)
        return FALSE;
    if (flags & RDW_INVALIDATE)
        InvalidateRect(rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE)
        ValidateRect(rect);
    // The rectangle is in this window's coordinates, so the controls are redrawn whole.
    // RDW_ALLCHILDREN stays in the flags, which carries the call down to controls within controls,
    // while RDW_UPDATENOW is left to the update of this window below.
    if (flags & RDW_ALLCHILDREN)
        for (HWND h : Dependents(m_hWnd, false, true))
            if (CWnd* c = Lookup(h))
                c->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

// Gives the bounding box of the invalid region, which can include valid parts: 10 by 10 patches in
// opposite corners of a 100 by 100 client give the full 100 by 100.
void CWnd::GetUpdateRect(LPRECT rect, BOOL) {
    if (!rect)
        return;
    *rect = impl_ ? plat::FromQRect(impl_->updateRegion.boundingRect()) : RECT{0, 0, 0, 0};
}

// The stored text is what GetWindowText returns. It is also shown as the title of a top-level
// window or in a QLabel; for other widgets this method stores it and no more.
void CWnd::SetWindowText(LPCSTR text) {
    if (!impl_)
        return;
    impl_->text = text ? text : "";
    if (impl_->topLevel && impl_->outer)
        impl_->outer->setWindowTitle(plat::ToQt(impl_->text));
    else if (auto* label = qobject_cast<QLabel*>(impl_->outer.data()))
        label->setText(plat::ToQt(impl_->text));
}

void CWnd::GetWindowText(CString& text) const {
    text = impl_ ? impl_->text : CString();
}

int CWnd::GetWindowText(LPSTR buffer, int maxCount) const {
    if (!buffer || maxCount <= 0)
        return 0;
    CString t;
    GetWindowText(t);
    // One place is kept for the terminating zero: "Hello" with maxCount 4 gives "Hel" and returns
    // 3.
    int n = std::min(t.GetLength(), maxCount - 1);
    std::memcpy(buffer, t.GetString(), n);
    buffer[n] = '\0';
    return n;
}

int CWnd::GetWindowTextLength() const {
    CString t;
    GetWindowText(t);
    return t.GetLength();
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (impl_ && impl_->client)
        *rect = RECT{0, 0, impl_->client->width(), impl_->client->height()};
}

// Adds the nominal frame back, undoing what CreatePlatformWindow and MoveWindow subtract: 632 by
// 452 at (104, 124), with insets of 4, 24, 4 and 4, gives 100, 100, 740, 580 again. The result is
// in screen coordinates, for controls too.
void CWnd::GetWindowRect(LPRECT rect) const {
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (!impl_ || !impl_->outer)
        return;
    QWidget* o = impl_->outer;
    QPoint tl = impl_->topLevel ? o->geometry().topLeft() : o->mapToGlobal(QPoint(0, 0));
    FrameInsets f = NominalFrame(impl_->style);
    *rect =
        RECT{tl.x() - f.left, tl.y() - f.top, tl.x() + o->width() + f.right, tl.y() + o->height() + f.bottom};
}

void CWnd::ScreenToClient(LPPOINT p) const {
    if (!p || !impl_ || !impl_->client)
        return;
    QPoint q = impl_->client->mapFromGlobal(QPoint(p->x, p->y));
    p->x = q.x(), p->y = q.y();
}

void CWnd::ScreenToClient(LPRECT r) const {
    if (!r)
        return;
    // Relies on the layout of RECT, where left and top, then right and bottom, lie next to each
    // other like the x and y of a POINT.
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!p || !impl_ || !impl_->client)
        return;
    QPoint q = impl_->client->mapToGlobal(QPoint(p->x, p->y));
    p->x = q.x(), p->y = q.y();
}

void CWnd::ClientToScreen(LPRECT r) const {
    if (!r)
        return;
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}

// For a top-level window the position is on the screen and the size includes the frame. For a
// control the position is in the parent's client area and the size is used as given.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!impl_ || !impl_->outer)
        return;
    if (impl_->topLevel) {
        FrameInsets f = NominalFrame(impl_->style);
        QWidget* o = impl_->outer;
        const QRect before = o->isVisible() ? o->frameGeometry() : QRect();
        const QSize size(std::max(1, width - f.left - f.right), std::max(1, height - f.top - f.bottom));
        // The fixed size must change first, or setGeometry would be held to the old one.
        if (!(impl_->style & WS_THICKFRAME))
            o->setFixedSize(size);
        o->setGeometry(x + f.left, y + f.top, size.width(), size.height());
        // What the window covered before the move is measured above and repainted here; a hidden
        // window covered nothing and leaves the rectangle empty.
        if (!before.isEmpty() && before != o->frameGeometry())
            RepaintBeneath(m_hWnd, before);
    } else {
        impl_->outer->setGeometry(x, y, std::max(0, width), std::max(0, height));
    }
    if (repaint)
        Invalidate();
}

void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    if (r)
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

// The window to insert after is ignored, so this does not change the stacking order by itself.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (!impl_)
        return FALSE;
    RECT wr;
    GetWindowRect(&wr);
    // GetWindowRect gives screen coordinates, while MoveWindow takes a control's position relative
    // to its parent. Without the conversion, a control resized with SWP_NOMOVE would jump by the
    // parent's position on the screen.
    if (!impl_->topLevel) {
        CWnd* p = Lookup(impl_->parent);
        if (p)
            p->ScreenToClient(&wr);
    }
    if (flags & SWP_NOMOVE)
        x = wr.left, y = wr.top;
    if (flags & SWP_NOSIZE)
        cx = wr.right - wr.left, cy = wr.bottom - wr.top;
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
        MoveWindow(x, y, cx, cy, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!impl_)
        return;
    RECT me;
    GetWindowRect(&me);
    RECT area{0, 0, plat::Screen().width, plat::Screen().height};
    CWnd* ref =
        alternateOwner ? alternateOwner : (impl_->topLevel ? Lookup(impl_->owner) : Lookup(impl_->parent));
    if (ref && ref->impl_ && ref->IsWindowVisible()) {
        // The area must be in the coordinates MoveWindow expects: the screen for a top-level
        // window, the parent's client area for a control.
        if (impl_->topLevel)
            ref->GetWindowRect(&area);
        else
            ref->GetClientRect(&area);
    }
    const int w = me.right - me.left, h = me.bottom - me.top;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    if (impl_->topLevel) {
        plat::ScreenMetrics s = plat::Screen();
        // The upper limit is applied first, so a window larger than the screen ends up at 0 with
        // its left edge and title in view: on a width of 800, a window 1000 wide gives min(x,
        // -200), then 0.
        x = std::max(0, std::min(x, s.width - w));
        y = std::max(0, std::min(y, s.height - h));
    }
    MoveWindow(x, y, w, h, FALSE);
}

// Returns whether the window was disabled before, as Win32 does, so that a caller can put the
// earlier state back.
BOOL CWnd::EnableWindow(BOOL enable) {
    if (!impl_ || !impl_->outer)
        return FALSE;
    const BOOL wasDisabled = !impl_->outer->isEnabled();
    // Remembered before Qt takes the focus away from the disabled widgets. A second disable in a
    // row does not overwrite what the first one stored.
    if (!enable && !wasDisabled && impl_->topLevel && impl_->outer->focusWidget())
        impl_->focusBeforeDisable = impl_->outer->focusWidget();
    impl_->outer->setEnabled(enable != FALSE);
    if (enable && wasDisabled && impl_->topLevel) {
        // The control the user was in gets the focus again when the window is next active.
        QPointer<QWidget> before = impl_->focusBeforeDisable;
        // The stored widget is used once. It is a QPointer, so it reads as null if the control was
        // deleted in the meantime, and a focus set since then is left alone.
        impl_->focusBeforeDisable = nullptr;
        if (before && !impl_->outer->focusWidget() && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (enable)
        impl_->style &= ~WS_DISABLED;
    else
        impl_->style |= WS_DISABLED;
    return wasDisabled;
}

// Qt also counts a control as disabled while a window it lies in is disabled. In the same way,
// isVisible below is false while a parent is hidden.
BOOL CWnd::IsWindowEnabled() const {
    return impl_ && impl_->outer && impl_->outer->isEnabled();
}
BOOL CWnd::IsWindowVisible() const {
    return impl_ && impl_->outer && impl_->outer->isVisible();
}
BOOL CWnd::IsIconic() const {
    return impl_ && impl_->outer && impl_->outer->isMinimized();
}
BOOL CWnd::IsZoomed() const {
    return impl_ && impl_->outer && impl_->outer->isMaximized();
}

// Climbs from the given window through its parents, so controls at any depth count. The climb
// stops at a top-level window: an owned dialog is no child, and neither is the window itself.
BOOL CWnd::IsChild(const CWnd* wnd) const {
    for (const CWnd* w = wnd; w && w->impl_ && !w->impl_->topLevel; w = Lookup(w->impl_->parent))
        if (w->impl_->parent == m_hWnd)
            return TRUE;
    return FALSE;
}

DWORD CWnd::GetStyle() const {
    if (!impl_)
        return 0;
    // The stored bits may be out of date, for instance WS_VISIBLE after a window created visible
    // was hidden, so both are taken from the widget's present state.
    DWORD s = impl_->style & ~(WS_VISIBLE | WS_DISABLED);
    if (IsWindowVisible())
        s |= WS_VISIBLE;
    if (!IsWindowEnabled())
        s |= WS_DISABLED;
    return s;
}

DWORD CWnd::GetExStyle() const {
    return impl_ ? impl_->exStyle : 0;
}

// Bits are removed before others are added, so a bit in both ends up set: style 5 with 4 removed
// and 6 added gives 7. Just the stored style changes; the widgets keep the flags they were created
// with.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (!impl_)
        return FALSE;
    impl_->style = (impl_->style & ~remove) | add;
    return TRUE;
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (!impl_ || !impl_->client)
        return old;
    // As in Win32, a window that is disabled, or lies in a disabled window, takes no focus (and
    // its window is not activated).
    if (!impl_->client->isEnabled())
        return old;
    QWidget* top = impl_->client->window();
    // The control becomes the window's focus first, so that activating the window gives the focus
    // straight to it (the control the window had before gets no focus on the way).
    impl_->client->setFocus(Qt::OtherFocusReason);
    if (top && top->isVisible()) {
        RequestActivation(top, true);
        // Asked for again because the activation may have given the focus to another widget on the
        // way.
        impl_->client->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus() {
    if (!plat::PlatformRunning())
        return nullptr;
    // The focus may be in a Qt widget that belongs to none of our windows; Lookup then has no
    // object to return.
    QWidget* w = QApplication::focusWidget();
    return w ? Lookup(plat::detail::HandleOfWidget(w)) : nullptr;
}

CWnd* CWnd::SetActiveWindow() {
    CWnd* old = GetActiveWindow();
    // A disabled window is not activated.
    if (impl_ && impl_->outer && impl_->outer->window()->isEnabled())
        RequestActivation(impl_->outer->window());
    return old;
}

CWnd* CWnd::GetActiveWindow() {
    if (!plat::PlatformRunning())
        return nullptr;
    QWidget* w = plat::detail::ActiveTopWindow();
    return w ? Lookup(plat::detail::HandleOfWidget(w)) : nullptr;
}

// The result is TRUE whether or not the window could be activated.
BOOL CWnd::SetForegroundWindow() {
    SetActiveWindow();
    return TRUE;
}

// Called on a control, this raises the whole top-level window it lies in, along with the windows
// that one owns.
void CWnd::BringWindowToTop() {
    if (impl_ && impl_->outer)
        RaiseWithOwned(GetTopLevelParent()->m_hWnd);
}

// Qt can grab the mouse for a visible widget alone, hence the test. The result is null whichever
// window had the capture before.
CWnd* CWnd::SetCapture() {
    if (impl_ && impl_->client && impl_->client->isVisible())
        impl_->client->grabMouse();
    return nullptr;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    return impl_ ? impl_->font : nullptr;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    if (!impl_)
        return nullptr;
    HICON& slot = bigIcon ? impl_->bigIcon : impl_->smallIcon;
    HICON old = slot;
    slot = icon;
    // A Qt window has a single icon, so the last one set is shown, big or small. A handle not in
    // the table is still stored and returned by GetIcon, but the icon shown stays as it was.
    auto it = gIconHandles.find(reinterpret_cast<uintptr_t>(icon));
    if (impl_->topLevel && impl_->outer && it != gIconHandles.end())
        impl_->outer->setWindowIcon(it->second);
    return old;
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return impl_ ? (bigIcon ? impl_->bigIcon : impl_->smallIcon) : nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return impl_ ? static_cast<int>(impl_->id) : 0;
}

int CWnd::SetDlgCtrlID(int id) {
    if (!impl_)
        return 0;
    int old = static_cast<int>(impl_->id);
    impl_->id = static_cast<UINT>(id);
    return old;
}

// If several controls share an ID, the first one Dependents lists is returned.
CWnd* CWnd::GetDlgItem(int id) const {
    for (HWND h : Dependents(m_hWnd, false, true)) {
        CWnd* c = Lookup(h);
        if (c && c->GetDlgCtrlID() == id)
            return c;
    }
    return nullptr;
}

// For a control this is the parent, for a top-level window the owner, or null if it has none.
CWnd* CWnd::GetOwner() const {
    return impl_ ? Lookup(impl_->topLevel ? impl_->owner : impl_->parent) : nullptr;
}
CWnd* CWnd::GetParent() const {
    return GetOwner();
}

// Returns the window itself if it is top-level already, and null if a parent on the way up no
// longer exists.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w && w->impl_ && !w->impl_->topLevel)
        w = Lookup(w->impl_->parent);
    return const_cast<CWnd*>(w);
}

// Has no effect on a control. The new owner is stored at once, but Qt's transient parent follows
// at the next ShowWindow.
void CWnd::SetOwner(CWnd* owner) {
    if (impl_ && impl_->topLevel)
        impl_->owner = owner ? owner->m_hWnd : nullptr;
}

// The caller owns the new DC and must hand it to ReleaseDC, which deletes it.
CDC* CWnd::GetDC() {
    return m_hWnd ? new CClientDC(this) : nullptr;
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

// =============================================================================================
// Activation and uncovered areas

namespace plat {
namespace detail {

namespace {

bool Usable(const CWnd::Impl* i) {
    return i && i->topLevel && i->outer && !i->destroying && i->outer->isVisible() && i->outer->isEnabled() &&
           !i->outer->isMinimized();
}

} // namespace

// Walks the whole tree of owned windows with its own stack and keeps the usable one with the
// highest serial. It also looks below windows that are not usable: if a frame owns a disabled
// dialog with serial 5, and that owns an enabled message box with serial 9, the message box is
// found.
HWND NewestUsableOwned(HWND hwnd) {
    HWND best = nullptr;
    unsigned long long bestSerial = 0;
    std::vector<HWND> todo = {hwnd};
    while (!todo.empty()) {
        const HWND h = todo.back();
        todo.pop_back();
        for (HWND o : Dependents(h, true, false)) {
            CWnd::Impl* i = ImplOf(o);
            if (Usable(i) && i->serial > bestSerial)
                best = o, bestSerial = i->serial;
            todo.push_back(o);
        }
    }
    return best;
}

bool NoUsableActiveWindow() {
    QWidget* active = ActiveTopWindow();
    if (!active || !active->isVisible() || !active->isEnabled())
        return true;
    // Widgets of this layer carry their handle in this property. A window without it is a plain Qt
    // window, for which the checks above are enough.
    const QVariant tag = active->property("platHwnd");
    if (tag.isValid()) {
        // One of ours: usable while its handle lives.
        const HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(tag.toULongLong()));
        return !Usable(ImplOf(h));
    }
    return false;
}

// A disabled window, such as a frame behind a modal dialog, is not activated itself; the newest
// usable window it owns takes its place. FALSE means that nothing was activated, which sends
// PassActivationOn further up the owners.
bool ActivateUsable(HWND hwnd) {
    CWnd::Impl* i = ImplOf(hwnd);
    if (!i || !i->topLevel || !i->outer || i->destroying || !i->outer->isVisible())
        return false;
    const HWND target = i->outer->isEnabled() ? hwnd : NewestUsableOwned(hwnd);
    CWnd::Impl* t = ImplOf(target);
    if (!Usable(t))
        return false;
    RequestActivation(t->outer);
    RaiseWithOwned(target);
    return true;
}

// Null means that the keyboard stays where it is: the window is enabled, is not one of ours, or
// owns no window that could take the keys.
QWidget* KeyboardInsteadOf(QWidget* top) {
    if (!top || top->isEnabled())
        return nullptr;
    const QVariant tag = top->property("platHwnd");
    if (!tag.isValid())
        return nullptr;
    const HWND u = NewestUsableOwned(reinterpret_cast<HWND>(static_cast<uintptr_t>(tag.toULongLong())));
    CWnd::Impl* i = u ? ImplOf(u) : nullptr;
    return i && i->outer && i->outer->isVisible() ? i->outer : nullptr;
}

void PassActivationOn(QWidget* closing, HWND owner) {
    if (!closing)
        return;
    // Passed on just when the closing window is the active one, so that closing a background
    // window does not disturb the user. The loop climbs from owner to owner, past hidden ones,
    // until one can be activated or the chain ends.
    if (ActiveTopWindow() == closing)
        for (HWND h = owner; h;) {
            CWnd::Impl* o = ImplOf(h);
            if (!o || (o->outer && o->outer->isVisible() && ActivateUsable(h)))
                break;
            h = o->owner;
        }
    PrepareHide(closing);
}

void RepaintBeneath(HWND hwnd, const QRect& area) {
    if (area.isEmpty())
        return;
    for (HWND h : AllWindows()) {
        CWnd::Impl* i = h == hwnd ? nullptr : ImplOf(h);
        if (!i || !i->topLevel || !i->outer || !i->client || !i->outer->isVisible())
            continue;
        const QRect client(i->client->mapToGlobal(QPoint(0, 0)), i->client->size());
        // Worked out in screen coordinates, then moved to the client's origin. An area of 200 by
        // 200 at (100, 100) over a client at (150, 150) that reaches beyond it uncovers 150 by
        // 150, which is 0, 0, 150, 150 in the client.
        const QRect uncovered = client.intersected(area);
        if (uncovered.isEmpty())
            continue;
        // As Win32 does: the window paints the uncovered part of its client area again
        // (WM_PAINT), and its controls and menu bar there are drawn anew.
        const RECT r = plat::FromQRect(uncovered.translated(-client.topLeft()));
        if (CWnd* w = Lookup(h))
            w->InvalidateRect(&r, TRUE);
        const QRect outer(i->outer->mapToGlobal(QPoint(0, 0)), i->outer->size());
        // The outer widget has its own origin, so the same screen area is translated a second
        // time. Qt repaints the child widgets within the updated area along with it.
        i->outer->update(uncovered.intersected(outer).translated(-outer.topLeft()));
    }
}

} // namespace detail
} // namespace plat
