/*
 * Drives a program's windows from test code and reads back what they show. Input takes one of two
 * routes: handed straight to a widget, so it is handled before the call returns, or placed in Qt's
 * queue of window-system events, where it waits until events are processed. The state of a window
 * comes back as a pixel copy of its client area, which can be searched for colours, or as lists of
 * layout faults worked out from the controls' rectangles and text widths. A null window makes a
 * call return quietly, with an empty result where it has one.
 */
#include "plat/testing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "plat/ctrl.h"
#include "plat/gdi.h"
#include "qtbridge.h"
#include "wndimpl.h"
#include "wndinternal.h"

namespace plat {
namespace {

// Picks the widget for directly sent keys. The walk starts at the focused widget itself, so a
// focused client counts as inside; with no focus the loop does not run and the client is taken.
// The answer holds only for the moment of the call, as a key may move the focus.
QWidget* TargetOf(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl())
        return nullptr;
    QWidget* client = wnd->GetImpl()->client;
    QWidget* focus = QApplication::focusWidget();
    // The focused widget when it lies inside this window, else the window's client area.
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (w == client)
            return focus;
    return client;
}

// Letters, digits and function keys run in sequence in both numberings, so an offset is enough:
// 'C' is 'A' + 2 and becomes Qt::Key_A + 2, which is Qt::Key_C.
int QtKeyOf(UINT vk, const QString& text) {
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + int(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + int(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + int(vk - VK_F1);
    // Keypad digits share Qt's codes with the top row; the keypad modifier that MakeKey adds is
    // what tells them apart.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + int(vk - VK_NUMPAD0);
    switch (vk) {
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    case VK_MULTIPLY:
        return Qt::Key_Asterisk;
    case VK_DIVIDE:
        return Qt::Key_Slash;
    case VK_DECIMAL:
        return Qt::Key_Period;
    case VK_SHIFT:
        return Qt::Key_Shift;
    case VK_CONTROL:
        return Qt::Key_Control;
    case VK_MENU:
        return Qt::Key_Alt;
    default:
        break;
    }
    // For other keys the typed character decides. Qt's codes for Latin-1 keys equal the upper-case
    // character, so text "é" gives 0xC9, Qt::Key_Eacute. With no text either, the key is 0.
    if (!text.isEmpty()) {
        const QChar c = text.at(0).toUpper();
        return c.unicode();
    }
    return 0;
}

// sendEvent runs the handlers before it returns, so everything the press sets off is done before
// the release is built. It does not take ownership, which is why the events can live on the stack.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

namespace {

// The key event of a virtual key as the keyboard makes it: its Qt key, modifiers and text.
struct KeyOfVk {
    int key;
    Qt::KeyboardModifiers mods;
    // Empty for keys that type nothing, such as the arrows, unless the caller gave a text.
    QString text;
};

// Text from the caller wins; only when it is null or empty is one derived from the key. The
// Control case has to come before the plain letters: 'A' with ctrl gives character 1, without it
// 'a' (65 + 32 = 97), and with shift 'A'.
KeyOfVk MakeKey(UINT vk, const char* textUtf8, bool ctrl, bool alt, bool shift) {
    QString text = textUtf8 ? QString::fromUtf8(textUtf8) : QString();
    Qt::KeyboardModifiers mods;
    if (ctrl)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    if (shift)
        mods |= Qt::ShiftModifier;
    // The virtual key codes from the keypad's 0 to its divide key are contiguous, so one range
    // takes in the digits and the operators.
    if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
        mods |= Qt::KeypadModifier;
    if (text.isEmpty()) {
        // What a keyboard types for these keys.
        if (vk == VK_RETURN)
            text = QStringLiteral("\r");
        else if (vk == VK_ESCAPE)
            text = QString(QChar(27));
        else if (vk == VK_BACK)
            text = QString(QChar(8));
        else if (vk == VK_TAB)
            text = QStringLiteral("\t");
        else if (vk == VK_SPACE)
            text = QStringLiteral(" ");
        else if (ctrl && vk >= 'A' && vk <= 'Z')
            text = QString(QChar(int(vk - 'A' + 1)));
        else if (vk >= 'A' && vk <= 'Z')
            text = QString(QChar(int(shift ? vk : vk + 32)));
        else if (vk >= '0' && vk <= '9')
            text = QString(QChar(int(vk)));
    }
    return KeyOfVk{QtKeyOf(vk, text), mods, text};
}

// The desktop's window of the top-level window that holds wnd.
QWindow* DesktopWindowOf(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->outer)
        return nullptr;
    QWidget* top = wnd->GetImpl()->outer->window();
    // Asking for the id makes Qt create the native window; until that exists windowHandle()
    // returns null.
    top->winId();
    return top->windowHandle();
}

// As the desktop hands keys in: through Qt's queue of window-system events, to the window given.
void QueueKeyEvents(QWindow* window, int key, Qt::KeyboardModifiers mods, const QString& text) {
    // Asynchronous delivery only appends to the queue: no widget has seen the key when this
    // returns, and events must be processed, as PumpMessages does, before its effect can be
    // checked. Qt chooses the receiving widget at delivery, not now.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, mods, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, key, mods, text);
}

} // namespace

// The direct route: the key has been handled when this returns, unlike with QueueKey.
void KeyPress(CWnd* wnd, UINT vk, const char* textUtf8, bool ctrl, bool alt, bool shift) {
    QWidget* target = TargetOf(wnd);
    if (!target)
        return;
    const KeyOfVk k = MakeKey(vk, textUtf8, ctrl, alt, shift);
    SendKey(target, k.key, k.mods, k.text);
}

// Has no ctrl or alt argument because those keys need a press and release of their own around the
// key, which QueueHeldKey supplies.
void QueueKey(CWnd* wnd, UINT vk, const char* textUtf8, bool shift) {
    if (QWindow* window = DesktopWindowOf(wnd)) {
        const KeyOfVk k = MakeKey(vk, textUtf8, false, false, shift);
        QueueKeyEvents(window, k.key, k.mods, k.text);
    }
}

namespace {
// Queues vk typed with a modifier key held (Alt or Control).
void QueueHeldKey(CWnd* wnd, UINT vk, bool ctrl) {
    QWindow* window = DesktopWindowOf(wnd);
    if (!window)
        return;
    // Alt is the opposite of ctrl, so exactly one of the two is set. Control with 'C' queues
    // Control down without modifiers, C down and up with the Control modifier and character 3,
    // then Control up.
    const KeyOfVk k = MakeKey(vk, nullptr, ctrl, !ctrl, false);
    const int held = ctrl ? Qt::Key_Control : Qt::Key_Alt;
    // As the keyboard reports them: the modifiers held before each key went down or up.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, held, Qt::NoModifier, QString());
    QueueKeyEvents(window, k.key, k.mods, k.text);
    // The mask drops the keypad modifier, which belongs to the typed key and not to the held one.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, held, k.mods & (Qt::ControlModifier | Qt::AltModifier), QString());
}
} // namespace

void QueueAltKey(CWnd* wnd, UINT vk) {
    QueueHeldKey(wnd, vk, false);
}

void QueueCtrlKey(CWnd* wnd, UINT vk) {
    QueueHeldKey(wnd, vk, true);
}

void QueueText(CWnd* wnd, const char* textUtf8) {
    QWindow* window = DesktopWindowOf(wnd);
    if (!window || !textUtf8)
        return;
    // Each UTF-16 unit becomes a press and a release. The key code is the upper-case character and
    // Shift goes with capitals only: 'a' and 'A' share a key and differ in modifier and text. A
    // newline gets no special treatment here, unlike in TypeText.
    for (QChar ch : QString::fromUtf8(textUtf8))
        QueueKeyEvents(window, ch.toUpper().unicode(), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                       QString(ch));
}

void SetInputWaitBound(int ms) {
    detail::SetInputWaitBound(ms);
}

void TypeText(CWnd* wnd, const char* textUtf8) {
    if (!textUtf8)
        return;
    const QString text = QString::fromUtf8(textUtf8);
    for (QChar ch : text) {
        // Looked up again for each character, because the one before may have moved the focus. If
        // the window has lost its widgets meanwhile, the rest of the text is dropped.
        QWidget* target = TargetOf(wnd);
        if (!target)
            return;
        const QString one(ch);
        Qt::KeyboardModifiers mods;
        if (ch.isUpper())
            mods |= Qt::ShiftModifier;
        int key = ch.toUpper().unicode();
        // A line break is typed as the Return key with "\r", the same text MakeKey gives
        // VK_RETURN.
        if (ch == QLatin1Char('\n')) {
            key = Qt::Key_Return;
            SendKey(target, key, mods, QStringLiteral("\r"));
            continue;
        }
        SendKey(target, key, mods, one);
    }
}

namespace {
// The Qt widget inside an edit control.
QWidget* EditWidget(CWnd* edit) {
    if (!edit || !edit->GetImpl() || !edit->GetImpl()->client)
        return nullptr;
    QWidget* client = edit->GetImpl()->client;
    // A client that passes its focus on names the receiving widget as its focus proxy; without a
    // proxy the client itself is taken.
    return client->focusProxy() ? client->focusProxy() : client;
}
// Where the mouse meets it: a multi-line field's viewport.
QWidget* MouseTarget(QWidget* w) {
    // QTextEdit is a scroll area, so mouse, menu and drop events arrive at its viewport, while
    // keys and input-method text go to the edit itself. Other widgets are returned unchanged.
    if (auto* area = dynamic_cast<QTextEdit*>(w))
        return area->viewport();
    return w;
}
} // namespace

// Null counts as empty text, which replaces what the clipboard held.
void SetClipboardText(const char* textUtf8) {
    QApplication::clipboard()->setText(QString::fromUtf8(textUtf8 ? textUtf8 : ""));
}

std::string ClipboardText() {
    return QApplication::clipboard()->text().toStdString();
}

void ChooseFromContextMenu(CWnd* edit, const char* entryName) {
    QWidget* w = EditWidget(edit);
    if (!w)
        return;
    // The choice is a global that must be set before the event is sent. sendEvent returns only
    // after the handlers have run, so clearing it afterwards limits the choice to this one menu.
    detail::gContextMenuChoice = entryName ? entryName : "";
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(MouseTarget(w), &e);
    detail::gContextMenuChoice.clear();
}

// Goes down one menu level per caption. Each caption but the last must name an entry with a
// submenu, and the last an entry without one; anything else returns false and triggers nothing.
// The submenus passed on the way are still refilled.
bool ChooseMenuEntry(CWnd* frame, const std::vector<std::string>& captions) {
    CWnd::Impl* impl = frame ? frame->GetImpl() : nullptr;
    if (!impl || !impl->menuBar || captions.empty())
        return false;
    QList<QAction*> actions = impl->menuBar->actions();
    for (size_t i = 0; i < captions.size(); ++i) {
        const QString caption = ToQt(captions[i].c_str());
        QAction* found = nullptr;
        // The loop does not stop at a match, so among enabled entries with equal captions the last
        // one is taken.
        for (QAction* a : actions)
            if (a->text() == caption && a->isEnabled() && !a->isSeparator())
                found = a;
        if (!found)
            return false;
        if (i + 1 == captions.size()) {
            if (found->menu())
                return false;
            // The handlers connected to the action run inside this call, before true is returned.
            found->trigger();
            return true;
        }
        QMenu* menu = found->menu();
        if (!menu)
            return false;
        menu->aboutToShow(); // the signal refills the pop-up from the menu as it is now
        // Read after the signal, since the refill may have replaced the actions.
        actions = menu->actions();
    }
    return false;
}

void DropText(CWnd* edit, const char* textUtf8, int x, int y) {
    QWidget* w = EditWidget(edit);
    if (!w)
        return;
    QWidget* target = MouseTarget(w);
    QMimeData data;
    data.setText(QString::fromUtf8(textUtf8 ? textUtf8 : ""));
    const QPoint pos(x, y);
    // The order is that of a real drag: Qt passes the move and the drop to the widget that
    // accepted the enter. All three events point to the same data, which therefore has to outlive
    // them.
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Sends finished text with no composition stage before it. The whole string arrives in one event
// and no key events are made, so code that watches keys does not see it.
void CommitInputMethodText(CWnd* edit, const char* textUtf8) {
    QWidget* w = EditWidget(edit);
    if (!w)
        return;
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8(textUtf8 ? textUtf8 : ""));
    QApplication::sendEvent(w, &e);
}

int BeepCount() {
    return detail::gBeepCount.load();
}

void Click(CWnd* wnd, int x, int y, bool right, bool doubleClick) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->client)
        return;
    QWidget* client = wnd->GetImpl()->client;
    // A press may delete the widget it hits. QPointer turns null when that happens, and each later
    // step checks it first. Where no child lies under the point, the client itself is clicked.
    QPointer<QWidget> target = client->childAt(x, y);
    if (!target)
        target = client;
    // The caller's point is in client coordinates, the event's in the target's: a click at (35,
    // 12) on a child placed at (30, 10) becomes (5, 2).
    const QPoint local = target->mapFrom(client, QPoint(x, y));
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    // As the window system delivers them (spontaneous): a press gives the focus by the widget's
    // focus policy before the widget sees it, as a user's click does.
    QTest::mousePress(target, b, Qt::NoModifier, local);
    if (target)
        QTest::mouseRelease(target, b, Qt::NoModifier, local);
    if (doubleClick && target) {
        // The double-click event follows a full press and release, so the widget gets press,
        // release, double-click, release.
        QTest::mouseDClick(target, b, Qt::NoModifier, local);
        if (target)
            QTest::mouseRelease(target, b, Qt::NoModifier, local);
    }
}

// Outside the picture the result has its top byte set, which RGB() leaves zero, so it cannot be
// mistaken for a pixel's colour.
COLORREF Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0xFFFFFFFFu;
    // Pixels hold red in the high colour byte, COLORREF in the low one: 0x00FF8000 is red 255,
    // green 128, blue 0 and comes out as 0x000080FF. The cast makes the index multiply in size_t
    // and not in int.
    const uint32_t p = argb_[static_cast<size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Each channel is judged by itself and the limit is included: with tol 8, 250 is near 242 but not
// 241.
static bool Near(COLORREF a, COLORREF b, int tol) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tol &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tol &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tol;
}

// Ink is whatever is not near the background. The rectangle is clipped to the picture and its
// right and bottom edges are left out, so one lying wholly outside counts 0.
int Pixels::CountInk(const RECT& r, COLORREF background, int tolerance) const {
    int n = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height_, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width_, r.right); ++x)
            if (!Near(At(x, y), background, tolerance))
                ++n;
    return n;
}

// The complement of CountInk: for the same rectangle, colour and tolerance the two counts add up
// to the clipped area.
int Pixels::CountColor(const RECT& r, COLORREF color, int tolerance) const {
    int n = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height_, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width_, r.right); ++x)
            if (Near(At(x, y), color, tolerance))
                ++n;
    return n;
}

RECT Pixels::InkBounds(const RECT& r, COLORREF background, int tolerance) const {
    // Starts inside out, so that the first ink pixel sets all four sides. If none is found, left
    // stays greater than right, which the test after the loops turns into an empty rectangle.
    RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height_, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width_, r.right); ++x)
            if (!Near(At(x, y), background, tolerance)) {
                b.left = std::min<LONG>(b.left, x), b.top = std::min<LONG>(b.top, y);
                // Right and bottom are exclusive, hence the + 1: a single ink pixel at (5, 7)
                // gives {5, 7, 6, 8}.
                b.right = std::max<LONG>(b.right, x + 1), b.bottom = std::max<LONG>(b.bottom, y + 1);
            }
    if (b.left > b.right)
        return RECT{0, 0, 0, 0};
    return b;
}

bool Pixels::SavePng(const std::string& pathUtf8) const {
    if (argb_.empty())
        return false;
    // QImage wraps the buffer here without copying it, with rows of width_ * 4 bytes; the pixels
    // only have to last until save returns.
    QImage img(reinterpret_cast<const uchar*>(argb_.data()), width_, height_, width_ * 4,
               QImage::Format_RGB32);
    return img.save(QString::fromUtf8(pathUtf8.c_str()), "PNG");
}

HWND TransientOwner(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->outer || !wnd->GetImpl()->topLevel)
        return nullptr;
    // Null until Qt has created the native window, in which case there is no owner to report yet.
    const QWindow* window = wnd->GetImpl()->outer->windowHandle();
    if (!window || !window->transientParent())
        return nullptr;
    // The window types that X11 gives a WM_TRANSIENT_FOR.
    switch (window->type()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::Popup:
    case Qt::SplashScreen:
    case Qt::ToolTip:
    case Qt::Drawer:
        break;
    default:
        return nullptr;
    }
    // Qt names the owner as a QWindow, so the way back to a handle is to look for the top-level
    // window whose outer widget has that same QWindow. An owner that is not among these windows
    // gives null.
    for (HWND h : detail::AllWindows()) {
        CWnd* w = CWnd::FromHandle(h);
        if (w && w->GetImpl() && w->GetImpl()->topLevel && w->GetImpl()->outer &&
            w->GetImpl()->outer->windowHandle() == window->transientParent())
            return h;
    }
    return nullptr;
}

Pixels Grab(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->client)
        return Pixels();
    QWidget* client = wnd->GetImpl()->client;
    // grab() has the widget paint itself and its children into a pixmap, so windows lying over it
    // do not show. The conversion ensures four bytes per pixel, which the copy below relies on.
    QImage img = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> px(static_cast<size_t>(img.width()) * img.height());
    // Copied row by row because a QImage is read by scan line, while the vector holds the rows
    // without gaps.
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(&px[static_cast<size_t>(y) * img.width()], img.constScanLine(y), img.width() * 4);
    return Pixels(img.width(), img.height(), std::move(px));
}

void PumpMessages(int ms) {
    ProcessEvents(ms);
}

// The list is a copy made under the lock, so a caller can destroy windows while walking it. The
// pointers are not owned and go stale once their window object is gone.
std::vector<CWnd*> ExistingWindows() {
    std::lock_guard<std::mutex> lock(detail::gRegistryMutex);
    std::vector<CWnd*> windows;
    for (const auto& entry : detail::gRegistry)
        windows.push_back(entry.second);
    return windows;
}

// Fetches the list afresh after each window, because destroying one may take others with it and
// leave dead pointers in an older list. The predicate is therefore called repeatedly for windows
// that stay.
void DestroyWindowsWhere(const std::function<bool(CWnd*)>& match) {
    std::set<HWND> tried;
    for (;;) {
        CWnd* next = nullptr;
        for (CWnd* w : ExistingWindows())
            if (tried.count(w->m_hWnd) == 0 && match(w)) {
                next = w;
                break;
            }
        if (next == nullptr)
            return;
        // Remembered before the destruction, while the handle can still be read. A window that
        // survives DestroyWindow is not picked again, so the loop ends.
        tried.insert(next->m_hWnd);
        if (::IsWindow(next->m_hWnd))
            next->DestroyWindow();
    }
}

} // namespace plat

// =============================================================================================
// Layout faults.

namespace plat {
namespace {

struct Placed {
    CWnd* wnd;
    QRect rect; // in the top-level window's client coordinates
    std::string name;
    bool frame; // a frame that may hold other controls
};

// The text a control shows: a field's content, else its window text.
QString ShownText(CWnd* w) {
    // A rich edit answers with its first inner line or text widget; if it has neither, its window
    // text is used, as for other controls.
    if (CWnd::Impl* impl = w->GetImpl(); impl && impl->client && dynamic_cast<CRichEditCtrl*>(w)) {
        for (QWidget* inner : impl->client->findChildren<QWidget*>()) {
            if (auto* line = qobject_cast<QLineEdit*>(inner))
                return line->text();
            if (auto* edit = qobject_cast<QTextEdit*>(inner))
                return edit->toPlainText();
        }
    }
    CString text;
    w->GetWindowText(text);
    return ToQt(text);
}

// The label used in fault messages: at most 40 characters of the shown text, or the control's id
// when there is none, as in "#1001", in quotes either way.
std::string NameOf(CWnd* w) {
    std::string name = QtToUtf8(ShownText(w).left(40));
    if (name.empty())
        name = std::string("#") + std::to_string(w->GetDlgCtrlID());
    return "\"" + name + "\"";
}

// The widest line of a text in a font, in pixels; trailing blanks draw nothing.
double TextWidth(const QFont& font, const QString& text) {
    QFontMetricsF fm(font);
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(QString(line).remove(QLatin1Char('\r')).trimmed()));
    return widest;
}

// The room a control leaves its text, and the text's width as drawn; false when the control
// shows no text of its own (lists, editable fields whose content the user scrolls).
bool TextRoom(CWnd* w, double* width, double* room) {
    CWnd::Impl* impl = w->GetImpl();
    if (!impl || !impl->outer)
        return false;
    // A control with no text has nothing that could be cut.
    const QString qtext = ShownText(w);
    if (qtext.isEmpty())
        return false;
    if (auto* label = qobject_cast<QLabel*>(impl->outer.data())) {
        *width = TextWidth(label->font(), qtext);
        *room = label->contentsRect().width();
        return true;
    }
    if (dynamic_cast<CRichEditCtrl*>(w)) {
        // Only fields the user does not type into: their text is a caption or a shown value.
        for (QWidget* inner : impl->client->findChildren<QWidget*>()) {
            if (auto* line = qobject_cast<QLineEdit*>(inner)) {
                if (!line->isReadOnly())
                    return false;
                // Margins, frame and a fixed allowance come off the width: a framed field 100
                // pixels wide with no text margins leaves 100 - 4 - 4 = 92.
                const QMargins m = line->textMargins();
                *width = TextWidth(line->font(), qtext);
                *room = line->width() - m.left() - m.right() - (line->hasFrame() ? 4 : 0) - 4;
                return true;
            }
            if (auto* edit = qobject_cast<QTextEdit*>(inner)) {
                if (!edit->isReadOnly())
                    return false;
                *width = TextWidth(edit->font(), qtext);
                *room = edit->viewport()->width() - 2 * edit->document()->documentMargin();
                // The document margin was taken off twice, once for each side.
                return true;
            }
        }
        return false;
    }
    if (auto* button = dynamic_cast<CButton*>(w)) {
        const DWORD type = w->GetStyle() & BS_TYPEMASK;
        // Buttons draw with GDI: measure as the program does, in the button's font.
        CClientDC dc(button);
        if (button->GetFont())
            dc.SelectObject(button->GetFont());
        double widest = 0;
        for (const QString& line : qtext.split(QLatin1Char('\n'))) {
            const CString l = FromQt(line.trimmed());
            widest = std::max<double>(widest, dc.GetTextExtent(l, l.GetLength()).cx);
        }
        RECT r;
        button->GetClientRect(&r);
        // Check boxes and radio buttons give up more width than push buttons: of 100 pixels they
        // leave 82 for the text, the others 96.
        const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                         type == BS_AUTORADIOBUTTON;
        *width = widest;
        *room = (r.right - r.left) - (box ? 18 : 4);
        return true;
    }
    return false;
}

// The cells of a list's lines that begin in the list's room and run past its edge; cells that
// begin past the edge are columns the list keeps out of sight on purpose.
std::vector<std::string> ListCuts(CListBox* box) {
    std::vector<std::string> cuts;
    // No more than the first 200 lines are examined, which bounds the work on long lists. The half
    // pixel below allows for fractional widths: with a room of 100, a cell from 80 to 100.4
    // passes, one to 101 is reported, and one beginning at 100 is skipped.
    const int lines = std::min(box->GetCount(), 200);
    for (int line = 0; line < lines; ++line)
        for (const ListCell& cell : ListLineCells(box, line))
            if (cell.left < cell.room && cell.right > cell.room + 0.5)
                cuts.push_back("line " + std::to_string(line + 1) + " at \"" + QtToUtf8(ToQt(cell.text)) +
                               "\"");
    return cuts;
}

} // namespace

// Works in two passes: the first collects the visible child controls under their parents, the
// second checks each control against its parent's area, its own text and its siblings. Controls
// with different parents are not compared with each other. An empty result means no fault was
// found, or that the window has no client widget.
std::vector<std::string> LayoutFaults(CWnd* window) {
    std::vector<std::string> faults;
    if (!window || !window->GetImpl() || !window->GetImpl()->client)
        return faults;
    QWidget* top = window->GetImpl()->client;
    // The visible controls of the window, grouped by parent.
    std::map<CWnd*, std::vector<Placed>> byParent;
    for (HWND h : detail::AllWindows()) {
        CWnd* w = detail::Lookup(h);
        if (!w || w == window || !(w->GetStyle() & WS_CHILD) || !w->GetImpl() || !w->GetImpl()->outer)
            continue;
        QWidget* outer = w->GetImpl()->outer;
        // isVisibleTo asks whether the control would show if top were shown, so a window that is
        // itself hidden can be checked too.
        if (!outer->isVisibleTo(top) || outer->width() <= 0 || outer->height() <= 0)
            continue;
        bool inside = false;
        // The window list covers the whole program; this walk keeps controls at any depth below
        // this window and leaves out those of others.
        for (QWidget* p = outer->parentWidget(); p; p = p->parentWidget())
            inside = inside || p == top;
        if (!inside)
            continue;
        // Mapped to the top client's coordinates, so that controls and parent areas at different
        // depths can be compared directly.
        const QRect r(outer->mapTo(top, QPoint(0, 0)), outer->size());
        const DWORD style = w->GetStyle();
        const bool frame = dynamic_cast<CStatic*>(w) && (style & SS_TYPEMASK) == SS_ETCHEDFRAME;
        byParent[w->GetParent()].push_back(Placed{w, r, NameOf(w), frame});
    }
    for (auto& entry : byParent) {
        CWnd* parent = entry.first;
        // Direct children may use the whole client area; deeper ones only the client area of their
        // own parent.
        QRect room = top->rect();
        if (parent && parent != window && parent->GetImpl() && parent->GetImpl()->client) {
            QWidget* pc = parent->GetImpl()->client;
            room = QRect(pc->mapTo(top, QPoint(0, 0)), pc->size());
        }
        std::vector<Placed>& controls = entry.second;
        for (size_t i = 0; i < controls.size(); ++i) {
            const Placed& c = controls[i];
            if (!room.contains(c.rect))
                faults.push_back(c.name + " lies outside its window");
            double width = 0, textRoom = 0;
            // Differences of up to half a pixel pass. The needed width is rounded up and the given
            // one down, so 80.6 against 80 reads as 81 needed and 80 given.
            if (TextRoom(c.wnd, &width, &textRoom) && width > textRoom + 0.5)
                faults.push_back(c.name + " is cut: its text needs " + std::to_string(int(std::ceil(width))) +
                                 " pixels, the control gives " + std::to_string(int(textRoom)));
            if (auto* box = dynamic_cast<CListBox*>(c.wnd))
                for (const std::string& cut : ListCuts(box))
                    faults.push_back(c.name + " cuts " + cut);
            // Starting at i + 1 reports each pair once and keeps a control from being compared
            // with itself.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Placed& d = controls[j];
                const QRect common = c.rect.intersected(d.rect);
                // Controls that merely touch share no pixels: one spanning x 0 to 49 and one
                // starting at 50 pass.
                if (common.isEmpty())
                    continue;
                // A frame may fully enclose a control, whichever of the two was collected first.
                // One that crosses the frame's edge is still reported.
                if ((c.frame && c.rect.contains(d.rect)) || (d.frame && d.rect.contains(c.rect)))
                    continue;
                faults.push_back(c.name + " and " + d.name + " lie over each other");
            }
        }
    }
    return faults;
}

// Expects every line to show at least one of the texts in full, and below full size when smaller
// is set. Returns one message per failing line; a null box gives none.
std::vector<std::string> ListTextFaults(CListBox* box, const std::vector<CString>& texts, bool smaller) {
    std::vector<std::string> faults;
    for (int line = 0; box && line < box->GetCount(); ++line) {
        const std::vector<ListCell> cells = ListLineCells(box, line);
        // Stands unless a cell with one of the texts is found. The first such cell decides for the
        // whole line, and later ones are not looked at.
        std::string fault = "lacks every text";
        for (size_t i = 0; i < cells.size(); ++i) {
            const ListCell& c = cells[i];
            CString shown = c.text;
            shown.Trim();
            if (c.left >= c.room || std::find(texts.begin(), texts.end(), shown) == texts.end())
                continue;
            // The last cell has no neighbour, so the list's edge bounds it instead.
            const double next = i + 1 < cells.size() ? cells[i + 1].left : c.room;
            // The first condition that holds names the fault. A cell that ends at 120 while the
            // next begins at 110 runs into it, even if the list is 300 wide. An empty string means
            // the line is in order.
            fault = c.cut                       ? "cuts its text"
                    : c.right > next            ? "runs its text into the next cell"
                    : c.right > c.room          ? "runs its text past the list"
                    : smaller && c.scale >= 1.0 ? "draws its text at full size"
                                                : "";
            break;
        }
        if (fault.empty())
            continue;
        std::string all;
        for (const ListCell& c : cells)
            all += "[" + QtToUtf8(ToQt(c.text)) + "]";
        faults.push_back("line " + std::to_string(line + 1) + " " + fault + ": " + all);
    }
    return faults;
}

// The filter goes by the wording of the messages that LayoutFaults builds, so a change to " is
// cut" or " cuts " there has to be made here as well. Each fault ends with a line break, and no
// faults give an empty string.
std::string LayoutFaultText(CWnd* window, bool cutsOnly) {
    std::string text;
    for (const std::string& f : LayoutFaults(window))
        if (!cutsOnly || f.find(" is cut") != std::string::npos || f.find(" cuts ") != std::string::npos)
            text += f + "\n";
    return text;
}

} // namespace plat
