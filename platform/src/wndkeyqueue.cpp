// The input queue: the program, not the desktop, decides where each key goes.
//
// Every key, click, wheel turn and close request the desktop hands to the program enters one queue
// in the order the user made them, whatever window the desktop addressed it to. The queue gives
// them on one at a time, each only once the program has done all the work the input before it
// asked for: every message and event posted meanwhile (Qt's timers of zero delay are posted too)
// has been handled, and no box's loop that an earlier key closed is still on its way back to the
// code that asked. A key then goes to the window the program activated last, to the control that
// has the focus in it: as in Win32, where posted messages come before input and a window is active
// the moment the program activates it.
//
// So activation is the program's own: activating a window (showing it, a box opening, the window
// that takes the keyboard when the active one is hidden, a click on a window) makes it active in Qt
// at once, with its focus events, and only asks the desktop to follow. What the desktop activates on
// its own (the window manager's late or different choice) changes nothing in the program.
//
// On X11 two more things are needed. Keys reach the program only while the X server gives the
// keyboard to one of its windows: the keyboard follows the program's active window at once, and
// before a window that has it is hidden, it moves to the window that takes it next (else the X
// server gives the keys typed until the window manager acts to nobody). And a key is addressed to a
// window of the program's own that lives as long as the program, so that no key is dropped for a
// window that was destroyed before Qt read the key.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <xcb/xcb.h>

#include "wndinternal.h"

namespace plat {
namespace detail {
namespace {

using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;

// An input event waits behind at most this many turns of posted work: a handler that keeps posting
// to itself does not keep the input away for ever.
constexpr int kMaxTurnsBehindWork = 1000;
// Input that finds no window to take it waits for one this long (counted from the first input that
// waits), then goes.
constexpr int kNoWindowWaitMs = 10000;
int gNoWindowWaitMs = kNoWindowWaitMs;
constexpr int kNoWindowLookMs = 100;
// Input held behind another client's grab of the keyboard looks again this often.
constexpr int kGrabLookMs = 10;

// The modal loops running, innermost last, each with its dialog and whether that has shown.
struct RunningLoop {
    QPointer<QWidget> dialog;
    bool watched = false; // a loop begun before its box exists watches nothing
    bool shown = false;
};
std::vector<RunningLoop> gLoops;

// A dialog that has shown and is hidden again (or gone) ends its loop: until the loop has returned
// to the code that asked, no input is read. Only the innermost loop counts: an outer box that ended
// (closed by its own code, or gone with its owner) returns only after the loops inside it, and the
// input of those must not wait for it.
bool LoopEnding() {
    for (RunningLoop& loop : gLoops)
        if (loop.watched && loop.dialog && loop.dialog->isVisible())
            loop.shown = true;
    if (gLoops.empty() || !gLoops.back().watched)
        return false;
    const RunningLoop& innermost = gLoops.back();
    return !innermost.dialog || (innermost.shown && !innermost.dialog->isVisible());
}

// Whether work posted to the GUI thread waits: any posted event but the queue's own turn marker and
// the deletions that wait for an outer loop.
bool PostedWorkWaits(QObject* guiObject, const QEvent* marker) {
    QThreadData* data = QObjectPrivate::get(guiObject)->threadData.loadRelaxed();
    if (!data)
        return false;
    QMutexLocker lock(&data->postEventList.mutex);
    for (const QPostEvent& pe : data->postEventList)
        if (pe.event && pe.event != marker && pe.event->type() != QEvent::DeferredDelete)
            return true;
    return false;
}

bool IsTransientOf(const QWindow* w, const QWindow* modal) {
    for (const QWindow* p = w->transientParent(); p; p = p->transientParent())
        if (p == modal)
            return true;
    return false;
}

// A window that a modal dialog of Qt's own (a box) keeps from input.
bool BlockedWindow(const QWindow* window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal->isVisible() && window != modal && !modal->isAncestorOf(window) &&
           !IsTransientOf(window, modal);
}

QWidget* TopWidgetOf(const QWindow* window) {
    if (!window)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

// A window that can be active: shown, enabled, a real window (no pop-up menu, no tool tip).
bool Activatable(const QWidget* top) {
    if (!top || !top->isWindow() || !top->isVisible() || !top->isEnabled() || !top->windowHandle())
        return false;
    const Qt::WindowType type = top->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The X server's side: the keyboard follows the program, and keys come addressed to a window that
// lives as long as the program.
class XKeyboard : public QAbstractNativeEventFilter {
public:
    explicit XKeyboard(xcb_connection_t* connection) : connection_(connection) {
        mailbox_.create();
        mailboxId_ = static_cast<xcb_window_t>(mailbox_.winId());
        wmProtocols_ = Atom("WM_PROTOCOLS");
        wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
    }
    ~XKeyboard() override { xcb_disconnect(connection_); }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* e = static_cast<xcb_key_press_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7F;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            e->event = mailboxId_; // the program routes it; Qt drops a key whose window is gone
            lastInputTime_ = e->time;
            // Read here, in the X server's order: Qt hands the key on later, maybe after the request
            // that ends the grab has been read.
            if (grab_ != Grab::None) {
                if (behind_.size() >= kMaxBehind)
                    behind_.pop_front();
                behind_.push_back(KeyMark{e->time, e->detail, kind == XCB_KEY_PRESS});
            }
        }
        if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE)
            lastInputTime_ = static_cast<xcb_button_press_event_t*>(message)->time;
        if (kind == XCB_CLIENT_MESSAGE) {
            auto* m = static_cast<xcb_client_message_event_t*>(message);
            if (m->format == 32 && m->type == wmProtocols_ && m->data.data32[0] == wmDeleteWindow_) {
                closeTime_ = m->data.data32[1];
                grab_ = Grab::None; // the request the grab was for has come
            }
        }
        // Another client (the window manager's key binding) takes the keyboard from the program's
        // window for a moment: the request it may send comes after keys typed behind its key.
        if (kind == XCB_FOCUS_OUT || kind == XCB_FOCUS_IN) {
            auto* focus = static_cast<xcb_focus_in_event_t*>(message);
            if (kind == XCB_FOCUS_OUT && focus->mode == XCB_NOTIFY_MODE_GRAB && Ours(focus->event)) {
                grab_ = Grab::Active;
                grabAfter_ = lastInputTime_;
                grabTime_.start();
            } else if (kind == XCB_FOCUS_IN && focus->mode == XCB_NOTIFY_MODE_GRAB && Ours(focus->event)) {
                grab_ = Grab::None; // the program's own grab (a pop-up's)
            } else if (kind == XCB_FOCUS_IN && grab_ == Grab::Active && Ours(focus->event)) {
                grab_ = Grab::Ended; // the grab is over, or the user is back after it
                grabTime_.start();
            } else if (kind == XCB_FOCUS_OUT && focus->mode == XCB_NOTIFY_MODE_NORMAL &&
                       focus->detail != XCB_NOTIFY_DETAIL_INFERIOR && Ours(focus->event)) {
                grab_ = Grab::None; // the keyboard went to another window: nothing comes after it
            }
        }
        if (kind == XCB_FOCUS_IN) {
            auto* focus = static_cast<xcb_focus_in_event_t*>(message);
            if (focus->mode == XCB_NOTIFY_MODE_NORMAL && focus->detail != XCB_NOTIFY_DETAIL_POINTER &&
                Ours(focus->event)) {
                hadKeyboard_ = true;
                if (away_) {
                    // The user is back: the window that asked for attention takes the keyboard.
                    away_ = false;
                    ClearAttention();
                    if (onBack_)
                        onBack_();
                }
            }
        }
        // Qt answers a window's loss of the keyboard, while a box keeps that window from input, by
        // activating the box: that takes the keyboard back from the program the user went to. The
        // program's activation is its own (the input queue), so Qt need not hear of that loss.
        if (kind == XCB_FOCUS_OUT) {
            auto* focus = static_cast<xcb_focus_out_event_t*>(message);
            if (focus->mode == XCB_NOTIFY_MODE_NORMAL && focus->detail != XCB_NOTIFY_DETAIL_POINTER &&
                focus->detail != XCB_NOTIFY_DETAIL_INFERIOR && BlockedByABox(focus->event))
                return true;
        }
        return false;
    }

    // Whether the program may move the X keyboard now: it has it (one of its windows, or nobody has
    // it), or it has not had it yet (a start the user launched). A window of another program that
    // has it keeps it, as Win32's foreground lock keeps it with the program in use.
    bool MayTakeKeyboard() {
        if (!hadKeyboard_)
            return true;
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        if (!reply)
            return true;
        const xcb_window_t focus = reply->focus;
        free(reply);
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return true;
        // Up to the window under the root: ours, the root itself, or a window no window manager
        // manages (the manager's own, which holds the keyboard while no program has it).
        for (xcb_window_t w = focus; w != XCB_NONE;) {
            if (Ours(w))
                return true;
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, w), nullptr);
            if (!tree)
                return true;
            const xcb_window_t root = tree->root, parent = tree->parent;
            free(tree);
            if (w == root)
                return true;
            if (parent == root) {
                xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, w), nullptr);
                const bool unmanaged = attributes && attributes->override_redirect;
                free(attributes);
                return unmanaged;
            }
            w = parent;
        }
        return true;
    }

    // Another program has the keyboard: the window shows without taking it and asks for the user's
    // attention (the urgency hint), until the user comes back to the program.
    void AskForAttention(QWindow* window) {
        if (!window)
            return;
        away_ = true;
        window->setProperty("_q_showWithoutActivating", true);
        if (std::find(attention_.begin(), attention_.end(), window) == attention_.end())
            attention_.push_back(window);
        if (window->handle())
            SetUrgency(static_cast<xcb_window_t>(window->winId()), true);
    }

    // The X time of the key or click that caused the window manager's last close request (its
    // WM_DELETE_WINDOW message), once; 0 when none is known.
    unsigned long TakeCloseTime() {
        const unsigned long t = closeTime_;
        closeTime_ = 0;
        return t;
    }

    // Whether input made at the X time given waits: another client grabbed the keyboard after the
    // program's last input before it (a window manager's key binding, such as Alt+F4), and the
    // request it may send (a close) has not come yet. The wait ends with the request, or a moment
    // after the grab ended without one.
    // behind: the input came after the grab began (keys typed at once share one X time).
    bool Holds(unsigned long time, bool behind) {
        if ((grab_ == Grab::Ended && grabTime_.elapsed() >= kAfterGrabMs) ||
            (grab_ == Grab::Active && grabTime_.elapsed() >= kGrabHeldMs))
            grab_ = Grab::None;
        return grab_ != Grab::None && (behind || (time != 0 && time > grabAfter_));
    }

    // Whether the key Qt hands on (its X time, key code and press or release) came after another
    // client's grab of the keyboard began.
    bool KeyBehindGrab(unsigned long time, quint32 keycode, bool press) {
        const auto it = std::find_if(behind_.begin(), behind_.end(), [&](const KeyMark& k) {
            return k.time == time && k.keycode == keycode && k.press == press;
        });
        if (it == behind_.end())
            return false;
        behind_.erase(it);
        return true;
    }

    // Called once the user has come back to the program (one of its windows got the X keyboard).
    void OnBack(std::function<void()> back) { onBack_ = std::move(back); }

    // Gives the X keyboard to the window now; a window the X server does not show yet gets it as
    // soon as it is shown (Expose).
    void Focus(QWindow* window) {
        pending_ = nullptr;
        if (!window || !window->handle())
            return;
        if (!SetFocus(window))
            pending_ = window;
    }

    void Exposed(QWindow* window) {
        if (!window || !window->isExposed())
            return;
        if (std::find(attention_.begin(), attention_.end(), window) != attention_.end())
            SetUrgency(static_cast<xcb_window_t>(window->winId()), true);
        if (window == pending_) {
            pending_ = nullptr;
            if (MayTakeKeyboard())
                SetFocus(window);
        }
    }

    // A window is about to be hidden: when it has the X keyboard, the keyboard goes to next first.
    // While no window takes the input (the one waiting for the hiding one is enabled only after it),
    // the keyboard rests on another shown window of the program, whatever its state: the X server
    // would give the keys typed meanwhile to no program, and the program routes them itself.
    void Hiding(QWindow* hiding, QWindow* next) {
        if (!hiding->handle())
            return;
        const auto shown = [hiding](QWindow* w) {
            return w && w != hiding && w->handle() && w->isVisible();
        };
        if (!shown(next)) {
            // The X server takes the keyboard only for a window it shows (exposed), of ours.
            const auto rest = [&shown](QWindow* w) {
                return shown(w) && w->isExposed() && w->type() != Qt::Popup && w->type() != Qt::ToolTip;
            };
            next = nullptr;
            for (QWindow* p = hiding->transientParent(); p && !next; p = p->transientParent())
                if (rest(p))
                    next = p;
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (!next && rest(w))
                    next = w;
            if (!next)
                return;
        }
        const xcb_window_t id = static_cast<xcb_window_t>(hiding->winId());
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const bool hasIt = reply && reply->focus == id;
        free(reply);
        if (hasIt)
            SetFocus(next);
    }

private:
    // Waited for, so that the X server has moved the keyboard before anything else of ours happens.
    bool SetFocus(QWindow* window) {
        const xcb_void_cookie_t set = xcb_set_input_focus_checked(
            connection_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, set)) {
            free(error); // not viewable yet
            return false;
        }
        return true;
    }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        free(reply);
        return atom;
    }

    bool Ours(xcb_window_t id) const {
        if (id == mailboxId_)
            return true;
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && static_cast<xcb_window_t>(w->winId()) == id)
                return true;
        return false;
    }

    // Whether the window is one of the program's that a box of Qt's own keeps from input.
    bool BlockedByABox(xcb_window_t id) const {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !modal->isVisible())
            return false;
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && static_cast<xcb_window_t>(w->winId()) == id)
                return BlockedWindow(w);
        return false;
    }

    // The urgency hint (ICCM WM_HINTS, flag 256) of the window.
    void SetUrgency(xcb_window_t window, bool urgent) {
        constexpr uint32_t kUrgencyHint = 1u << 8;
        uint32_t hints[9] = {};
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
            nullptr);
        if (reply && reply->format == 32) {
            const int n = std::min(9, xcb_get_property_value_length(reply) / 4);
            std::copy_n(static_cast<const uint32_t*>(xcb_get_property_value(reply)), n, hints);
        }
        free(reply);
        hints[0] = urgent ? (hints[0] | kUrgencyHint) : (hints[0] & ~kUrgencyHint);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            9, hints);
        xcb_flush(connection_);
    }

    void ClearAttention() {
        for (QWindow* w : attention_)
            if (w) {
                w->setProperty("_q_showWithoutActivating", QVariant());
                if (w->handle())
                    SetUrgency(static_cast<xcb_window_t>(w->winId()), false);
            }
        attention_.clear();
    }

    xcb_connection_t* connection_;
    QWindow mailbox_;
    xcb_window_t mailboxId_ = 0;
    QPointer<QWindow> pending_;
    // How long input waits after another client's grab of the keyboard ended without a request.
    static constexpr int kAfterGrabMs = 250;
    // And at most while the grab lasts (its end may go to another window).
    static constexpr int kGrabHeldMs = 2000;
    enum class Grab { None, Active, Ended };
    Grab grab_ = Grab::None;
    xcb_timestamp_t grabAfter_ = 0; // the program's last input before the grab
    QElapsedTimer grabTime_;        // since the grab began (Active) or ended (Ended)
    xcb_timestamp_t lastInputTime_ = 0;
    // The keys the X server sent after another client's grab of the keyboard began, until Qt hands
    // them on.
    struct KeyMark {
        xcb_timestamp_t time;
        quint32 keycode;
        bool press;
    };
    static constexpr size_t kMaxBehind = 64;
    std::deque<KeyMark> behind_;
    unsigned long closeTime_ = 0;
    xcb_atom_t wmProtocols_ = XCB_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_NONE;
    bool hadKeyboard_ = false; // one of the program's windows has had the X keyboard
    bool away_ = false;        // a window waits for the user's attention
    std::vector<QPointer<QWindow>> attention_;
    std::function<void()> onBack_;
};

XKeyboard* gXKeyboard = nullptr;

class InputQueue : public QObject, public QWindowSystemEventHandler {
public:
    InputQueue() { QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this); }
    ~InputQueue() override {
        QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    }

    // Qt's events from the desktop, before Qt acts on them.
    bool sendEvent(SystemEvent* e) override {
        switch (e->type) {
        case QWindowSystemInterfacePrivate::Key: {
            auto key = std::make_unique<QWindowSystemInterfacePrivate::KeyEvent>(
                *static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(e));
            if (gXKeyboard && gXKeyboard->KeyBehindGrab(static_cast<unsigned long>(key->timestamp),
                                                         key->nativeScanCode, key->keyType == QEvent::KeyPress))
                behindGrab_.insert(key.get());
            Queue(std::move(key));
            return true;
        }
        case QWindowSystemInterfacePrivate::Mouse:
            Queue(std::make_unique<QWindowSystemInterfacePrivate::MouseEvent>(
                *static_cast<QWindowSystemInterfacePrivate::MouseEvent*>(e)));
            return true;
        case QWindowSystemInterfacePrivate::Wheel:
            Queue(std::make_unique<QWindowSystemInterfacePrivate::WheelEvent>(
                *static_cast<QWindowSystemInterfacePrivate::WheelEvent*>(e)));
            return true;
        case QWindowSystemInterfacePrivate::Close:
            QueueClose(std::make_unique<QWindowSystemInterfacePrivate::CloseEvent>(
                           *static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(e)),
                       gXKeyboard ? gXKeyboard->TakeCloseTime() : 0);
            return true;
        case QWindowSystemInterfacePrivate::ActivatedWindow:
            // The desktop's own activation: the program has chosen already.
            Reassert();
            return true;
        default:
            return QWindowSystemEventHandler::sendEvent(e);
        }
    }

    // Watches windows showing and hiding: a box that shows is active at once, the window that is
    // hidden passes the activation on.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
            if (watched->isWidgetType()) {
                for (RunningLoop& loop : gLoops)
                    if (loop.dialog == watched)
                        loop.shown = true;
                // A window shown while another program is in use neither takes the X keyboard from
                // it nor is given it by the window manager (asked before the desktop shows it).
                auto* widget = static_cast<QWidget*>(watched);
                if (gXKeyboard && widget->isWindow() && Activatable(widget) && widget->windowHandle() &&
                    !gXKeyboard->MayTakeKeyboard()) {
                    QWindow* window = widget->windowHandle();
                    gXKeyboard->AskForAttention(window);
                    // Qt activates a modal window as the desktop shows it: the window is shown
                    // without its modality, which it takes back right after (ShowToParent).
                    if (window->modality() != Qt::NonModal) {
                        window->setProperty(kModalityAfterShow, static_cast<int>(window->modality()));
                        window->setModality(Qt::NonModal);
                    }
                }
            } else if (watched->isWindowType()) {
                // A box of Qt's own is active the moment it shows (its window is visible by now).
                auto* window = static_cast<QWindow*>(watched);
                Watch(window);
                QWidget* top = TopWidgetOf(window);
                if (top && top->isModal()) {
                    Activate(top);
                    LoopBegun(); // a dialog of Qt's own runs its loop next
                }
            }
            break;
        case QEvent::ShowToParent:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle()) {
                    const QVariant modality = window->property(kModalityAfterShow);
                    if (modality.isValid()) {
                        window->setProperty(kModalityAfterShow, QVariant());
                        window->setModality(static_cast<Qt::WindowModality>(modality.toInt()));
                        if (window->isVisible())
                            QGuiApplicationPrivate::showModalWindow(window);
                    }
                }
            break;
        case QEvent::Expose:
            if (gXKeyboard && watched->isWindowType())
                gXKeyboard->Exposed(static_cast<QWindow*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

    bool event(QEvent* e) override {
        if (e->type() == kActivate) {
            Reassert();
            return true;
        }
        if (e->type() != kTurn)
            return QObject::event(e);
        marker_ = nullptr;
        Turn();
        return true;
    }

    // The program activates a window: it takes the input at once, and becomes active in Qt (its
    // focus events) once the code running now has returned, ahead of the work it posted, so that
    // the focus that code gives wins over the control the window had, as in Win32, where
    // activating a window gives the focus to the window itself and the code then moves it. Immediate: the focus was already
    // given in the window (SetFocus), and the activation hands it straight to that control.
    void Activate(QWidget* window, bool immediate = false, bool byUser = false) {
        QWidget* top = window ? window->window() : nullptr;
        if (QWidget* instead = KeyboardInsteadOf(top))
            top = instead;
        if (!Activatable(top))
            return;
        Remember(top);
        active_ = top;
        if (immediate)
            Reassert();
        else // ahead of the work already posted, as the desktop's activation would come
            QCoreApplication::postEvent(this, new QEvent(kActivate), Qt::HighEventPriority);
        // The desktop follows (raises it, gives it the X keyboard), unless another program is in use:
        // then the window only asks for the user's attention. A click on it is the user's own choice.
        if (gXKeyboard && !byUser && !gXKeyboard->MayTakeKeyboard()) {
            gXKeyboard->AskForAttention(top->windowHandle());
            return;
        }
        top->activateWindow();
        if (gXKeyboard)
            gXKeyboard->Focus(top->windowHandle());
    }

    // The user is back in the program: its active window takes the X keyboard.
    void UserBack() {
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (QWidget* top = Active())
                    Activate(top, true, true);
            },
            Qt::QueuedConnection);
    }

    QWidget* Active() const { return active_ && active_->isVisible() ? active_.data() : nullptr; }

    // A modal loop has returned: the input held behind it goes on once the code after it has run.
    void LoopEnded() { Pump(); }

    // A box or modal window takes input in a loop of its own, run by the code that the input before
    // it started: the input waiting behind that goes on in the box's loop.
    void LoopBegun() { Pump(); }

    // Before a top-level window is hidden: the activation and the X keyboard leave it.
    void Hiding(QWindow* window) {
        if (active_ && active_->windowHandle() == window) {
            QWidget* next = Next(window);
            active_ = nullptr;
            if (next)
                Activate(next);
        }
        if (gXKeyboard)
            gXKeyboard->Hiding(window, active_ ? active_->windowHandle() : nullptr);
    }

private:
    static constexpr QEvent::Type kTurn = static_cast<QEvent::Type>(QEvent::User + 731);
    static constexpr QEvent::Type kActivate = static_cast<QEvent::Type>(QEvent::User + 732);
    static constexpr const char* kModalityAfterShow = "_quorvel_modalityAfterShow";

    void Queue(std::unique_ptr<SystemEvent> e) {
        queue_.push_back(std::move(e));
        Pump();
    }

    // A close request of the window manager takes its place among the input by the X time of the key
    // or click that caused it: before the input made after it that still waits.
    void QueueClose(std::unique_ptr<SystemEvent> e, unsigned long time) {
        auto at = queue_.end();
        if (time != 0) {
            closeTimes_[e.get()] = time;
            at = std::find_if(queue_.begin(), queue_.end(), [this, time](const std::unique_ptr<SystemEvent>& q) {
                return TimeOf(q.get()) > time || behindGrab_.count(q.get()) > 0;
            });
        }
        queue_.insert(at, std::move(e));
        Pump();
    }

    // The X time of a waiting input event (its key, click or the one that caused a close); 0 unknown.
    unsigned long TimeOf(const SystemEvent* e) const {
        switch (e->type) {
        case QWindowSystemInterfacePrivate::Key:
        case QWindowSystemInterfacePrivate::Mouse:
        case QWindowSystemInterfacePrivate::Wheel:
            return static_cast<const QWindowSystemInterfacePrivate::InputEvent*>(e)->timestamp;
        case QWindowSystemInterfacePrivate::Close: {
            const auto it = closeTimes_.find(e);
            return it == closeTimes_.end() ? 0 : it->second;
        }
        default:
            return 0;
        }
    }

    // Asks for a turn once every event posted before now has been handled: the marker is posted at
    // the lowest priority, so Qt delivers it after them.
    void Pump() {
        if (queue_.empty() || marker_)
            return;
        marker_ = new QEvent(kTurn);
        QCoreApplication::postEvent(this, marker_, Qt::LowEventPriority);
    }

    void Turn() {
        if (queue_.empty())
            return;
        if (LoopEnding()) // LoopEnded pumps again
            return;
        // Work posted while the marker waited (a handler's own posts) comes first.
        if (turnsBehindWork_ < kMaxTurnsBehindWork && PostedWorkWaits(this, nullptr)) {
            ++turnsBehindWork_;
            Pump();
            return;
        }
        turnsBehindWork_ = 0;
        // Input made after a key the window manager took may come after the request that key causes.
        if (gXKeyboard &&
            gXKeyboard->Holds(TimeOf(queue_.front().get()), behindGrab_.count(queue_.front().get()) > 0)) {
            if (!looking_) {
                looking_ = true;
                QTimer::singleShot(kGrabLookMs, this, [this]() {
                    looking_ = false;
                    Pump();
                });
            }
            return;
        }
        std::unique_ptr<SystemEvent> e = std::move(queue_.front());
        queue_.pop_front();
        closeTimes_.erase(e.get());
        behindGrab_.erase(e.get());
        if (!Deliver(e.get())) {
            queue_.push_front(std::move(e));
            WaitForAWindow();
            return;
        }
        waitingSince_.invalidate();
        Pump();
    }

    // No window takes the input (the program is starting, or the window that waits for another has
    // none to give it to): look again a little later. The bound counts from the first input that
    // waits, however many follow it; after it the waiting input goes, in order, to the program's
    // active window when that takes input, else it is dropped with a beep, never given to a window
    // nobody sees.
    void WaitForAWindow() {
        if (!waitingSince_.isValid())
            waitingSince_.start();
        if (waitingSince_.elapsed() >= gNoWindowWaitMs) {
            std::unique_ptr<SystemEvent> e = std::move(queue_.front());
            queue_.pop_front();
            closeTimes_.erase(e.get());
            behindGrab_.erase(e.get());
            GiveUpWaiting(e.get());
            if (queue_.empty())
                waitingSince_.invalidate();
            Pump();
            return;
        }
        if (looking_)
            return;
        looking_ = true;
        const int next = std::min<qint64>(kNoWindowLookMs, gNoWindowWaitMs - waitingSince_.elapsed());
        QTimer::singleShot(std::max(1, next), this, [this]() {
            looking_ = false;
            Pump();
        });
    }

    void GiveUpWaiting(SystemEvent* e) {
        QWidget* active = ActiveTopWindow();
        if (e->type == QWindowSystemInterfacePrivate::Key && active && active->isVisible() &&
            active->isEnabled() && active->windowHandle()) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(e);
            key->window = active->windowHandle();
            key->flags &= ~SystemEvent::NullWindow;
            QGuiApplicationPrivate::processWindowSystemEvent(e);
            return;
        }
        if (e->type == QWindowSystemInterfacePrivate::Key &&
            static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(e)->keyType == QEvent::KeyPress)
            MessageBeep(MB_ICONWARNING);
    }

    // Gives one input event to the program; false when no window can take it yet.
    bool Deliver(SystemEvent* e) {
        if (e->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(e);
            QWindow* target = KeyTarget();
            if (!target)
                return false;
            // Alt+Up closes an open drop-down list as F4 and Alt+Down do, as the desktop's lists do.
            if (key->keyType == QEvent::KeyPress && key->key == Qt::Key_Up && (key->modifiers & Qt::AltModifier))
                if (QWidget* popup = QApplication::activePopupWidget())
                    if (auto* combo = qobject_cast<QComboBox*>(popup->parentWidget())) {
                        combo->hidePopup();
                        return true;
                    }
            key->window = target;
            key->flags &= ~SystemEvent::NullWindow;
        } else if (e->type == QWindowSystemInterfacePrivate::Mouse) {
            auto* mouse = static_cast<QWindowSystemInterfacePrivate::MouseEvent*>(e);
            // A click on a window makes it the active one, as in Win32.
            if (mouse->buttonType == QEvent::MouseButtonPress && mouse->window &&
                !BlockedWindow(mouse->window)) {
                QWidget* top = TopWidgetOf(mouse->window);
                if (top && top != active_ && Activatable(top))
                    Activate(top, false, true);
            }
        }
        QGuiApplicationPrivate::processWindowSystemEvent(e);
        return true;
    }

    // The window that takes a key: an open pop-up (a combo box's list, a completer, a menu), else the
    // program's active window, a box of Qt's own while one is open, and for a window that waits
    // (disabled) for one it opened, that one. A pop-up gets the keys in its own window, as the desktop
    // gives them: a key that closes it (Esc, Return, F4) ends there and never reaches the dialog.
    QWindow* KeyTarget() {
        if (QWidget* popup = QApplication::activePopupWidget())
            if (QWindow* window = popup->windowHandle(); window && window->isVisible())
                return window;
        QWidget* top = active_;
        if (!top || !top->isVisible()) {
            top = Next(nullptr);
            if (top)
                Activate(top);
            top = active_;
        }
        if (QWidget* instead = KeyboardInsteadOf(top))
            top = instead;
        QWindow* window = top ? top->windowHandle() : nullptr;
        QWindow* modal = QGuiApplication::modalWindow();
        if (modal && modal->isVisible() && (!window || BlockedWindow(window)))
            return modal;
        // A window that waits with nothing of its own open (disabled while a company is switched)
        // takes no key: the key waits for the window that takes it.
        return window && window->isVisible() && top->isEnabled() ? window : nullptr;
    }

    // Keeps Qt's activation where the program put it.
    void Reassert() {
        if (reasserting_)
            return;
        QWidget* top = active_;
        if (!top || !top->isVisible())
            return;
        QWindow* window = top->windowHandle();
        if (!window || (QGuiApplication::focusWindow() == window && QApplication::activeWindow() == top))
            return;
        reasserting_ = true;
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            window, Qt::ActiveWindowFocusReason);
        reasserting_ = false;
    }

    void Remember(QWidget* top) {
        for (auto it = history_.begin(); it != history_.end();)
            it = (!*it || *it == top) ? history_.erase(it) : it + 1;
        history_.push_back(top);
    }

    // The window that takes the activation when hiding goes (nullptr: any window): a box of Qt's own
    // still open, else the window it belongs to, else the one active before it.
    QWidget* Next(QWindow* hiding) {
        const auto fits = [hiding](QWidget* w) {
            if (QWidget* instead = KeyboardInsteadOf(w))
                w = instead;
            return Activatable(w) && w->windowHandle() != hiding ? w : nullptr;
        };
        if (QWindow* modal = QGuiApplication::modalWindow())
            if (QWidget* w = fits(TopWidgetOf(modal)))
                return w;
        for (QWindow* p = hiding ? hiding->transientParent() : nullptr; p; p = p->transientParent())
            if (QWidget* w = fits(TopWidgetOf(p)))
                return w;
        for (auto it = history_.rbegin(); it != history_.rend(); ++it)
            if (QWidget* w = fits(*it))
                return w;
        return nullptr;
    }

    // A top-level window shows: before it is hidden, the activation and the X keyboard pass on.
    void Watch(QWindow* window) {
        if (window->parent() || !watched_.insert(window).second)
            return;
        QObject::connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
            if (!visible)
                Hiding(window);
        });
        QObject::connect(window, &QObject::destroyed, this, [this, window]() { watched_.erase(window); });
    }

    std::deque<std::unique_ptr<SystemEvent>> queue_;
    std::map<const SystemEvent*, unsigned long> closeTimes_; // of the close requests waiting
    std::set<const SystemEvent*> behindGrab_; // keys that came after another client's grab began
    QEvent* marker_ = nullptr; // the turn asked for, owned by Qt's queue until delivered
    int turnsBehindWork_ = 0;
    QElapsedTimer waitingSince_; // since the first input that found no window, while it waits
    bool looking_ = false;       // a look for a window is due
    bool reasserting_ = false;
    QPointer<QWidget> active_;
    std::vector<QPointer<QWidget>> history_;
    std::set<QWindow*> watched_;
};

InputQueue* gInputQueue = nullptr;

} // namespace

void SetInputWaitBound(int ms) {
    gNoWindowWaitMs = ms > 0 ? ms : kNoWindowWaitMs;
}

void NoteModalLoopBegun(QWidget* dialog) {
    gLoops.push_back(RunningLoop{dialog, dialog != nullptr, false});
    if (gInputQueue)
        gInputQueue->LoopBegun();
}

void NoteModalLoopEnded() {
    if (!gLoops.empty())
        gLoops.pop_back();
    if (gInputQueue)
        gInputQueue->LoopEnded();
}

void RequestActivation(QWidget* window, bool immediate) {
    if (!window)
        return;
    if (gInputQueue) {
        gInputQueue->Activate(window, immediate);
        return;
    }
    window->window()->activateWindow();
}

QWidget* ActiveTopWindow() {
    if (gInputQueue)
        if (QWidget* active = gInputQueue->Active())
            return active;
    return QApplication::activeWindow();
}

void PrepareHide(QWidget* top) {
    if (gInputQueue && top && top->isWindow() && top->windowHandle())
        gInputQueue->Hiding(top->windowHandle());
}

void InstallKeyQueue() {
    if (gInputQueue)
        return;
    gInputQueue = new InputQueue;
    qApp->installEventFilter(gInputQueue);
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0) {
            gXKeyboard = new XKeyboard(connection);
            gXKeyboard->OnBack([]() {
                if (gInputQueue)
                    gInputQueue->UserBack();
            });
            qApp->installNativeEventFilter(gXKeyboard);
        } else {
            xcb_disconnect(connection);
        }
    }
}

void RemoveKeyQueue() {
    if (!gInputQueue)
        return;
    qApp->removeEventFilter(gInputQueue);
    if (gXKeyboard) {
        qApp->removeNativeEventFilter(gXKeyboard);
        delete gXKeyboard;
        gXKeyboard = nullptr;
    }
    delete gInputQueue;
    gInputQueue = nullptr;
}

} // namespace detail
} // namespace plat
