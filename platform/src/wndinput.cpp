// Input: Qt key and mouse events of the widget behind a window, as the window's messages.
#include "plat/wnd.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWheelEvent>

#include "plat/kbd.h"
#include "qtbridge.h"
#include "wndinternal.h"

using namespace plat::detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Keys.

UINT VkFromQtKey(int key, bool keypad) {
    // The keypad is tried first because Qt gives keypad and main-block keys the same key value,
    // and the modifier alone tells them apart: Key_5 becomes VK_NUMPAD5 here but '5' further down.
    // Keypad keys without a case here, such as Enter or the arrows, fall through to the general
    // tables.
    if (keypad) {
        switch (key) {
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        default:
            if (key >= Qt::Key_0 && key <= Qt::Key_9)
                return VK_NUMPAD0 + (key - Qt::Key_0);
        }
    }
    // Win32 codes for letters and digits are their upper-case ASCII values and Qt numbers these
    // keys in sequence, so an offset is enough: Key_C gives 'A' + 2 = 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    // Qt reports Shift+Tab as a key of its own. Win32 has one Tab key and leaves Shift to the
    // modifier state.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Semicolon:
        return VK_OEM_1;
    case Qt::Key_Slash:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
        return VK_OEM_7;
    // 0 means that the key value is unknown. On X11 VkFromEvent then goes by position:
    // Shift+semicolon on a US layout arrives as a colon, which has no case here, and scan code 47
    // still gives VK_OEM_1.
    default:
        return 0;
    }
}

// X key codes of the main block (evdev + 8) on a US keyboard.
UINT VkFromScanCode(quint32 sc) {
    // The digit row runs 1 to 9 and then 0, so 0 needs its own test. Code 12 gives '1' + 2 = '3'.
    if (sc >= 10 && sc <= 18)
        return '1' + (sc - 10);
    if (sc == 19)
        return '0';
    static const char row1[] = "QWERTYUIOP";
    static const char row2[] = "ASDFGHJKL";
    static const char row3[] = "ZXCVBNM";
    // Each range is exactly as long as its string (10, 9 and 7 keys), so the index stays inside
    // the letters. Code 26 gives row1[2], 'E'. Change a range and its string together.
    if (sc >= 24 && sc <= 33)
        return row1[sc - 24];
    if (sc >= 38 && sc <= 46)
        return row2[sc - 38];
    if (sc >= 52 && sc <= 58)
        return row3[sc - 52];
    switch (sc) {
    case 20:
        return VK_OEM_MINUS;
    case 21:
        return VK_OEM_PLUS;
    case 34:
        return VK_OEM_4;
    case 35:
        return VK_OEM_6;
    case 47:
        return VK_OEM_1;
    case 48:
        return VK_OEM_7;
    case 49:
        return VK_OEM_3;
    case 51:
        return VK_OEM_5;
    case 59:
        return VK_OEM_COMMA;
    case 60:
        return VK_OEM_PERIOD;
    case 61:
        return VK_OEM_2;
    // The extra key beside the left Shift on ISO keyboards, which a US keyboard lacks.
    case 94:
        return VK_OEM_102;
    default:
        return 0;
    }
}

// The scan code table holds X key codes, so it may be consulted only under Qt's xcb platform.
// Other platforms can number their keys differently.
bool FromX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

UINT VkFromEvent(const QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const quint32 sc = e->nativeScanCode();
    // The top row gives digits whatever the layout puts there (a Czech layout types accents).
    if (FromX11() && !keypad && sc >= 10 && sc <= 19)
        return VkFromScanCode(sc);
    // Outside the digit row the layout's own key wins and position is the fallback. On a QWERTZ
    // layout the key at code 29 gives 'Z' from Qt, where the table would say 'Y'.
    UINT vk = VkFromQtKey(e->key(), keypad);
    if (vk == 0 && FromX11())
        vk = VkFromScanCode(sc);
    return vk;
}

// The WM_CHAR code that TranslateMessage would make of a key press, -1 for none. A character
// that no program text can hold is refused with a beep, never typed as "?".
int CharFromEvent(const QKeyEvent* e, UINT vk, bool ctrl, bool alt) {
    // These keys are decided by virtual key before the event's text is looked at, because the
    // filter for control characters below would drop them.
    switch (vk) {
    case VK_RETURN:
        return ctrl ? 10 : 13;
    case VK_ESCAPE:
        return 27;
    case VK_BACK:
        return ctrl ? 127 : 8;
    case VK_TAB:
        return ctrl ? -1 : 9;
    default:
        break;
    }
    // Ctrl with a letter gives control codes 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3. Ctrl
    // together with Alt goes on to the text below, since Win32 treats AltGr as that pair.
    if (ctrl && !alt)
        return (vk >= 'A' && vk <= 'Z') ? int(vk - 'A' + 1) : -1;
    // While the thread has asked for the US layout, the key's position decides the character.
    if (plat::UsLayoutActive() && e->nativeScanCode() != 0) {
        const int us = plat::UsLayoutChar(e->nativeScanCode(), e->modifiers() & Qt::ShiftModifier);
        if (us >= 0)
            return us;
    }
    const QString text = e->text();
    if (text.isEmpty())
        return -1;
    // One press yields at most one character code, so only the first UTF-16 unit counts.
    const QChar ch = text.at(0);
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
        return -1;
    // Half of a surrogate pair has no single-byte code, so it skips the lookup and takes the same
    // refusal path: a beep, and -1, on which DispatchKey posts nothing.
    const int b = ch.isSurrogate() ? -1 : plat::UnicodeToCp1250(ch.unicode());
    if (b < 0)
        MessageBeep(MB_ICONWARNING);
    return b;
}

// Packs the Win32 key data: repeat count 1 in the low word, scan code in bits 16 to 23, Alt in bit
// 29, previously down in bit 30, release in bit 31. For the A key (X code 38, scan code 30) a
// press gives 0x001E0001 and its release 0xC01E0001.
LPARAM KeyLParam(const QKeyEvent* e, bool up, bool alt) {
    // X key codes lie 8 above the scan codes. An event without a scan code reports 0, and the
    // unsigned subtraction would wrap without this test.
    DWORD sc = e->nativeScanCode() >= 8 ? e->nativeScanCode() - 8 : 0;
    DWORD l = 1 | ((sc & 0xFF) << 16);
    if (alt)
        l |= 1u << 29;
    // A release implies that the key was down before, and so does a repeated press. A first press
    // leaves the bit clear.
    if (e->isAutoRepeat() || up)
        l |= 1u << 30;
    if (up)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

// Takes the buttons still held after the event, as Qt reports them, so a left release carries no
// MK_LBUTTON.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// ---------------------------------------------------------------------------------------------
// The widget behind a window: the client area (painting and input) or the outer top-level frame.

class WndWidget : public QWidget {
public:
    WndWidget(HWND h, bool isClient, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags())
        : QWidget(parent, flags), hwnd_(h), client_(isClient) {
        // The tag lets HandleOfWidget get from a Qt widget back to its window, which focusOutEvent
        // needs to name the window gaining the focus.
        plat::detail::TagWidget(this, h);
        if (client_) {
            // paintEvent covers the whole exposed area itself, so Qt need not clear it first,
            // which would flicker.
            setAttribute(Qt::WA_OpaquePaintEvent);
            setAttribute(Qt::WA_NoSystemBackground);
            setFocusPolicy(Qt::StrongFocus);
            // Without tracking Qt reports moves only while a button is held, and WM_MOUSEMOVE
            // would be missing for plain movement.
            setMouseTracking(true);
        }
    }

protected:
    bool event(QEvent* e) override {
        // Tab belongs to the window, as in Win32 (no focus chain).
        if (client_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                // Called directly because QWidget::event would use the key to move the focus
                // before keyPressEvent saw it.
                keyPressEvent(k);
                return true;
            }
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent* e) override {
        if (!client_)
            return;
        CWnd* wnd = Lookup(hwnd_);
        CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
        // If a paint event arrives while WM_PAINT is being handled, it skips the messages and just
        // copies the surface as it stands.
        if (impl && !impl->inPaint) {
            // Paints never nest: an invalidation during a paint gives one more WM_PAINT after it.
            for (int round = 0; round < 3 && impl && !impl->updateRegion.isEmpty(); ++round) {
                impl->inPaint = true;
                Dispatch(hwnd_, WM_PAINT, 0, 0);
                // The handler may have destroyed the window, so the pointers are looked up again
                // before inPaint is written. From then on a null impl ends the loop and leads to
                // the white fill.
                wnd = Lookup(hwnd_);
                impl = wnd ? wnd->GetImpl() : nullptr;
                if (impl)
                    impl->inPaint = false;
            }
            // After three rounds the remaining region is dropped, so a handler that never
            // validates its window, or invalidates it on each paint, cannot hold the GUI thread
            // here.
            if (impl && !impl->updateRegion.isEmpty()) {
                impl->updateRegion = QRegion();
                impl->erasePending = false;
            }
        }
        // Handlers draw on the persistent surface. The widget's own painter is opened after them
        // and only copies the exposed part of it.
        QPainter p(this);
        if (impl && impl->surface && !impl->surface->image.isNull())
            p.drawImage(e->rect(), impl->surface->image, e->rect());
        else
            p.fillRect(e->rect(), Qt::white);
    }

    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        CWnd* wnd = Lookup(hwnd_);
        if (!wnd)
            return;
        CWnd::Impl* impl = wnd->GetImpl();
        // The frame only arranges its contents. WM_SIZE comes from the client widget when the
        // layout changes its size.
        if (!client_) {
            plat::detail::LayoutFrame(impl);
            return;
        }
        // The surface gets its new size before WM_SIZE goes out, so a handler that draws at once
        // has the full area. update() merely schedules a paint, which therefore follows the
        // message.
        if (impl->surface)
            impl->surface->Resize(width(), height(), plat::detail::ScreenDpi());
        impl->updateRegion = QRegion(rect());
        impl->erasePending = true;
        update();
        UINT type = SIZE_RESTORED;
        if (window()->isMinimized())
            type = SIZE_MINIMIZED;
        if (window()->isMaximized())
            type = SIZE_MAXIMIZED;
        Dispatch(hwnd_, WM_SIZE, type, MAKELPARAM(width(), height()));
    }

    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (!client_ || !isWindow())
            Dispatch(hwnd_, WM_MOVE, 0, MAKELPARAM(e->pos().x(), e->pos().y()));
    }

    void closeEvent(QCloseEvent* e) override {
        // The window stays until the program destroys it.
        e->ignore();
        if (!Lookup(hwnd_))
            return;
        // A disabled window takes no close from the desktop (its title bar's close, the window
        // manager's Alt+F4), as in Win32: the window it waits for is brought to the user instead.
        if (isWindow() && !isEnabled()) {
            ActivateUsable(hwnd_);
            return;
        }
        Dispatch(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isWindow()) {
            if (Lookup(hwnd_))
                Dispatch(hwnd_, WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
            // A disabled window activated by the desktop (a click, or the window manager's choice
            // after another window closed) passes the activation on to the window it waits for.
            if (isActiveWindow() && !isEnabled()) {
                const HWND h = hwnd_;
                // The zero timer lets Qt finish this activation change first. It captures the
                // handle and not the widget, which may be gone by then, and repeats the tests
                // because the window may have been enabled or deactivated meanwhile.
                QTimer::singleShot(0, [h]() {
                    CWnd::Impl* i = ImplOf(h);
                    if (i && i->outer && i->outer->isActiveWindow() && !i->outer->isEnabled())
                        ActivateUsable(h);
                });
            }
        }
    }

    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

    void focusInEvent(QFocusEvent*) override {
        HWND old = gLastFocus;
        // Updated before the dispatch, so if the handler moves the focus on, the next window is
        // told that the focus came from this one.
        gLastFocus = hwnd_;
        Dispatch(hwnd_, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    void focusOutEvent(QFocusEvent*) override {
        // Qt has already switched its focus widget when it sends this event, so this is the one
        // gaining the focus. No widget, or one belonging to no window here, gives a null handle.
        QWidget* next = QApplication::focusWidget();
        Dispatch(hwnd_, WM_KILLFOCUS,
                 reinterpret_cast<WPARAM>(next ? plat::detail::HandleOfWidget(next) : nullptr), 0);
    }

    void mousePressEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                 : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                   : WM_LBUTTONDOWN);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton    ? WM_RBUTTONUP
                 : e->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                   : WM_LBUTTONUP);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, WM_MOUSEMOVE); }
    void wheelEvent(QWheelEvent* e) override {
        gKeyModifiers = e->modifiers();
        // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, which are
        // relative to the client area.
        QPoint g = e->globalPosition().toPoint();
        // The high word is a signed distance and Qt's unit matches Win32's, 120 a notch. One notch
        // towards the user is -120, stored as 0xFF88.
        WPARAM w = MAKEWPARAM(MouseKeyFlags(e->buttons(), e->modifiers()),
                              static_cast<WORD>(static_cast<short>(e->angleDelta().y())));
        Dispatch(hwnd_, WM_MOUSEWHEEL, w, MAKELPARAM(g.x(), g.y()));
        e->accept();
    }

private:
    void Key(QKeyEvent* e, bool down) {
        // Accepted whatever the handler does, otherwise Qt would offer the key to the parent
        // widget and a second window would get it. DispatchKey's result is ignored because this
        // widget has no key handling of its own to fall back on.
        e->accept();
        plat::detail::DispatchKey(hwnd_, e, down);
    }

    void Mouse(QMouseEvent* e, UINT message) {
        e->accept();
        // A cursor set by SetCursor lasts until the mouse moves, as with a class cursor.
        if (message == WM_MOUSEMOVE && testAttribute(Qt::WA_SetCursor))
            unsetCursor();
        // Recorded before the dispatch, so the stored state agrees with the message while its
        // handler runs.
        gKeyModifiers = e->modifiers();
        gMouseButtons = e->buttons();
        Dispatch(hwnd_, message, MouseKeyFlags(e->buttons(), e->modifiers()),
                 MAKELPARAM(e->pos().x(), e->pos().y()));
    }

    // A handle and not a CWnd pointer, because the widget can outlive its window: Lookup then
    // returns null and Dispatch does nothing.
    HWND hwnd_;
    bool client_;
};

} // namespace

namespace plat {
namespace detail {

// WndWidget is private to this source, so the rest of the window layer creates it through here. A
// given parent owns the widget, by Qt's rules.
QWidget* NewWndWidget(HWND h, bool isClient, QWidget* parent, Qt::WindowFlags flags) {
    return new WndWidget(h, isClient, parent, flags);
}

bool DispatchKey(HWND hwnd, QKeyEvent* e, bool down) {
    Qt::KeyboardModifiers mods = e->modifiers();
    const UINT vk = VkFromEvent(e);
    // The event's modifiers may not yet reflect the modifier key that is itself changing. They are
    // corrected to the state after the event: Shift counts as held in its own press and as up in
    // its own release.
    if (!down) {
        if (vk == VK_SHIFT)
            mods &= ~Qt::ShiftModifier;
        if (vk == VK_CONTROL)
            mods &= ~Qt::ControlModifier;
        if (vk == VK_MENU)
            mods &= ~Qt::AltModifier;
    } else {
        if (vk == VK_SHIFT)
            mods |= Qt::ShiftModifier;
        if (vk == VK_CONTROL)
            mods |= Qt::ControlModifier;
        if (vk == VK_MENU)
            mods |= Qt::AltModifier;
    }
    gKeyModifiers = mods;
    if (vk == 0) {
        // A key without a virtual-key code (a Czech letter arriving without a scan code) still
        // types its character.
        if (down) {
            const bool ctrlOrAlt = mods & (Qt::ControlModifier | Qt::AltModifier);
            const int ch = ctrlOrAlt ? -1 : CharFromEvent(e, 0, false, false);
            if (ch >= 0)
                ::PostMessage(hwnd, WM_CHAR, static_cast<WPARAM>(ch), KeyLParam(e, false, false));
        }
        // Asks for default processing, so a control still runs its own Qt handling for a key that
        // produced no key message.
        return true;
    }
    // AltGr is a group switch, not Alt: it types characters and never makes a system key.
    const bool alt = (mods & Qt::AltModifier) && !(mods & Qt::GroupSwitchModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    // F10 and the Alt key itself make system messages even when Alt is not held.
    const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
    bool defaultCalled = false;
    if (down) {
        // TranslateMessage posts the character before the key message is dispatched.
        const int ch = CharFromEvent(e, vk, ctrl, alt);
        if (ch >= 0)
            ::PostMessage(hwnd, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch),
                          KeyLParam(e, false, alt));
        // Dispatch runs the handler now, while the character waits in the queue. Pressing A
        // without modifiers posts WM_CHAR 97, handles WM_KEYDOWN 'A', and the character is read
        // after that or in a modal loop the handler starts.
        Dispatch(hwnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyLParam(e, false, alt), &defaultCalled);
    } else {
        Dispatch(hwnd, sys ? WM_SYSKEYUP : WM_KEYUP, vk, KeyLParam(e, true, alt), &defaultCalled);
    }
    return defaultCalled;
}

} // namespace detail
} // namespace plat
