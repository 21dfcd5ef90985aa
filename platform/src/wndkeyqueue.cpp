// Keys typed ahead: a key that arrives while the program still has work queued from the keys before
// it (posted messages), while a box's loop that the key before it closed has not yet returned to
// the code that asked, or while a window it opened waits for the desktop's activation is held and
// given, in the order typed, to whatever has the keyboard once that work is done. As in Win32,
// where posted messages come before input, a box's loop reads no key after the one that ends it and
// a window shown is active at once.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include "wndinternal.h"

namespace plat {
namespace detail {
namespace {

// Keys wait for a window the program activated until the desktop has made it active, looking again
// at every tick. A window still not active after this many ticks of the event loop is given up on
// (a desktop that refused the activation): the keys held for it go where the keyboard is. A tick
// that the program's own work delays counts once, so a busy program does not use the patience up.
constexpr int kPatienceTickMs = 250;
constexpr int kPatienceTicks = 40;
// A key waits behind at most this many posted messages: a handler that keeps posting to itself
// does not keep the keyboard away for ever.
constexpr int kMaxMessagesAhead = 1000;

// Posted messages not yet handled (posted from any thread).
std::atomic<int> gPendingMessages{0};

struct HeldKey {
    std::unique_ptr<QKeyEvent> event;
    QPointer<QWindow> window; // where the key was sent
};

// The modal loops running, innermost last, each with its dialog and whether that has shown.
struct RunningLoop {
    QPointer<QWidget> dialog;
    bool watched = false; // a loop begun before its box exists watches nothing
    bool shown = false;
};
std::vector<RunningLoop> gLoops;

// A dialog that has shown and is hidden again (or gone) ends its loop: until the loop has returned
// to the code that asked, no key is read.
bool LoopEnding() {
    for (RunningLoop& loop : gLoops) {
        if (!loop.watched)
            continue;
        if (loop.dialog && loop.dialog->isVisible())
            loop.shown = true;
        else if (loop.shown || !loop.dialog)
            return true;
    }
    return false;
}

bool IsTransientOf(const QWindow* w, const QWindow* modal) {
    for (const QWindow* p = w->transientParent(); p; p = p->transientParent())
        if (p == modal)
            return true;
    return false;
}

// A window that a modal dialog of Qt's own keeps from the keyboard: Qt drops the keys sent to it.
bool BlockedWindow(const QWindow* window) {
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal->isVisible() && window != modal && !modal->isAncestorOf(window) &&
           !IsTransientOf(window, modal);
}

// The window that takes the keys sent to a window: a disabled window of ours (one waiting for a
// window it opened) passes them to that window.
QWindow* KeyboardWindow(QWindow* window) {
    if (!window)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) {
            if (QWidget* instead = KeyboardInsteadOf(top))
                return instead->windowHandle();
            break;
        }
    return window;
}

// A look again after a tick of patience, one armed at a time; none once the context is gone.
class PatienceTick {
public:
    void Arm(QObject* context, std::function<void()> look) {
        if (armed_)
            return;
        armed_ = true;
        QTimer::singleShot(kPatienceTickMs, context, [this, look]() {
            armed_ = false;
            look();
        });
    }

private:
    bool armed_ = false;
};

// The X server's key before the next one reached a window (NativeKeyOrder, below).
void NativeKeyDelivered();
// The window that keys sent again through the X server are addressed to (NativeKeyOrder, below).
bool IsKeyMailbox(const QObject* window);
// A top-level window shows: on X11 the keyboard is passed on before it is hidden (NativeKeyOrder).
void WatchNativeWindow(QWindow* window);

class KeyQueue : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys are held where the desktop hands them in, at the window; what a window passes
            // on to its widgets goes on.
            if (!watched->isWindowType() || replaying_.count(e) != 0)
                return false;
            if (e->spontaneous())
                NativeKeyDelivered();
            // A key sent again while no window had the keyboard reaches the mailbox; it goes on
            // as a held key does.
            if (held_.empty() && !IsKeyMailbox(watched) && !MustHold() &&
                !Redirected(static_cast<QWindow*>(watched)) && !BlockedWindow(static_cast<QWindow*>(watched)))
                return false;
            Hold(static_cast<QWindow*>(watched), static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::Show:
            if (watched->isWindowType())
                WatchNativeWindow(static_cast<QWindow*>(watched));
            // A modal dialog of Qt's own (a message box) is activated by Qt as it shows.
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                for (RunningLoop& loop : gLoops)
                    if (loop.dialog == w)
                        loop.shown = true;
                if (w->isWindow() && w->isModal())
                    Want(w);
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            if (!held_.empty() && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                ScheduleRelease();
            break;
        default:
            break;
        }
        return false;
    }

    // The window the program last asked to activate, while it shows.
    QWindow* Wanted() const { return wanted_ && wanted_->isVisible() ? wanted_->windowHandle() : nullptr; }

    void Want(QWidget* top) {
        wanted_ = top;
        waitedTicks_ = 0;
        if (ActivationPending() && !held_.empty())
            ArmPatience();
    }

    // A modal loop has returned: the keys held behind it go on once the code after it has run
    // (it runs before the loop comes back to this).
    void LoopEnded() {
        if (!held_.empty())
            ScheduleRelease();
    }

    void MessageTaken() {
        if (!held_.empty())
            ++messagesAhead_;
    }

    void MessageDone() {
        if (!held_.empty())
            Release();
    }

private:
    // A window under a modal dialog of Qt's own never becomes active while the dialog shows.
    bool BlockedByModal(QWidget* window) const {
        const QWindow* modal = QGuiApplication::modalWindow();
        return modal && window->windowHandle() != modal && !window->isModal();
    }

    bool ActivationPending() {
        if (!wanted_)
            return false;
        if (!wanted_->isVisible() || !wanted_->isEnabled() || QApplication::activeWindow() == wanted_ ||
            BlockedByModal(wanted_) || waitedTicks_ >= kPatienceTicks) {
            wanted_ = nullptr;
            return false;
        }
        return true;
    }

    // A key typed while another window had the keyboard goes, as in Win32, to the window that
    // has it when the program reads the key; a key that reaches a disabled window (the desktop
    // activated it a moment) goes to the window it waits for. Qt's own modal dialogs and pop-up
    // menus route keys themselves.
    static bool Redirected(const QWindow* window) {
        if (QGuiApplication::modalWindow() || QApplication::activePopupWidget())
            return false;
        const QWindow* focus = KeyboardWindow(QGuiApplication::focusWindow());
        return (focus && focus != window) || KeyboardWindow(const_cast<QWindow*>(window)) != window;
    }

    // Where a held key goes: a modal dialog of Qt's own while one is open (the windows below it
    // take no keys), else the window with the keyboard, else the active window, else the window it
    // was sent to. Never a window that is hidden (a box just closed) while a shown one can take it.
    static QWindow* Receiver(QWindow* sentTo) {
        const auto shown = [](QWindow* w) { return w && w->isVisible(); };
        QWindow* active =
            QApplication::activeWindow() ? QApplication::activeWindow()->windowHandle() : nullptr;
        for (QWindow* w : {QGuiApplication::modalWindow(), QGuiApplication::focusWindow(), active, sentTo})
            if (shown(w))
                return KeyboardWindow(w);
        return sentTo;
    }

    bool MustHold() {
        if (gPendingMessages.load() > 0 && messagesAhead_ < kMaxMessagesAhead)
            return true;
        return LoopEnding() || ActivationPending();
    }

    void Hold(QWindow* window, const QKeyEvent* e) {
        if (held_.empty())
            messagesAhead_ = 0;
        auto copy = std::make_unique<QKeyEvent>(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                                                e->nativeVirtualKey(), e->nativeModifiers(), e->text(),
                                                e->isAutoRepeat(), e->count());
        copy->setTimestamp(e->timestamp());
        held_.push_back(HeldKey{std::move(copy), window});
        const_cast<QKeyEvent*>(e)->accept();
        if (ActivationPending())
            ArmPatience();
        else
            Release();
    }

    // Gives the held keys on, one at a time, each after the work the one before it queued.
    void Release() {
        while (!held_.empty() && !MustHold()) {
            HeldKey key = std::move(held_.front());
            held_.pop_front();
            messagesAhead_ = 0;
            QWindow* target = Receiver(key.window);
            if (!target)
                continue;
            // Taken off the queue first: a box that the key opens reads the keys after it in its loop.
            QKeyEvent* e = key.event.get();
            replaying_.insert(e);
            QCoreApplication::sendEvent(target, e);
            replaying_.erase(e);
        }
    }

    // After what is being handled now (an activation sets the focus after its event).
    void ScheduleRelease() {
        if (releaseScheduled_)
            return;
        releaseScheduled_ = true;
        QTimer::singleShot(0, this, [this]() {
            releaseScheduled_ = false;
            Release();
        });
    }

    void ArmPatience() {
        patience_.Arm(this, [this]() {
            if (held_.empty())
                return;
            ++waitedTicks_;
            if (ActivationPending())
                ArmPatience();
            else
                Release();
        });
    }

    std::deque<HeldKey> held_;
    std::set<const QEvent*> replaying_;
    QPointer<QWidget> wanted_;
    int waitedTicks_ = 0;
    int messagesAhead_ = 0;
    bool releaseScheduled_ = false;
    PatienceTick patience_;
};

KeyQueue* gKeyQueue = nullptr;

QWindow* WantedWindow();

// On X11 Qt gives a key to the window that had the keyboard when the X server sent it and drops it
// unseen when a modal dialog of Qt's own (a message box) blocks that window: a key typed right
// after the key that opened a box, before the desktop gave the box the keyboard, or read in one go
// with that key, would be lost. So the keys enter Qt one at a time: a key read from the X server
// goes on only when the key before it has reached the program and the window with the keyboard
// is not blocked; otherwise it waits here, in order, and is sent again through the X server to
// the window with the keyboard once that is so (the box, when it has become active). While a box
// never becomes active the keys wait at most the patience of the key queue; then they are sent
// on, and Qt gives them to the window with the keyboard. A key sent again is addressed to a hidden
// window of this filter's own (Qt hands it to the window with the keyboard whatever its address):
// a box's window can be gone by the time the X server takes the key, which would lose it.
class NativeKeyOrder : public QAbstractNativeEventFilter {
public:
    explicit NativeKeyOrder(xcb_connection_t* connection) : connection_(connection) {
        mailbox_.create();
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            aboutToBlock_ =
                QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this]() { Turn(); });
    }
    ~NativeKeyOrder() override {
        QObject::disconnect(aboutToBlock_);
        xcb_disconnect(connection_);
    }

    bool IsMailbox(const QObject* window) const { return window == &mailbox_; }

    // When a window that has the keyboard is hidden, the X server gives the keys typed until the
    // desktop has activated another window to none: they are lost before any program sees them.
    // So before it is hidden the keyboard goes at once to the window that takes it next: the one
    // the program activated, a modal dialog, else the window it belongs to.
    void Watch(QWindow* window) {
        if (window == &mailbox_ || window->parent() || !watched_.insert(window).second)
            return;
        QObject::connect(window, &QWindow::visibleChanged, &context_, [this, window](bool visible) {
            if (!visible)
                PassKeyboardOn(window);
        });
        QObject::connect(window, &QObject::destroyed, &context_,
                         [this, window]() { watched_.erase(window); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* e = static_cast<xcb_key_press_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        const bool ours = (e->response_type & 0x80) != 0 && e->pad0 == kMark;
        if (ours)
            sending_ = false;
        // A key sent again once the patience was over goes on even to a blocked window.
        if (ours ? gaveUp_ || !Droppable()
                 : waiting_.empty() && !sending_ && undelivered_ == 0 && !Droppable()) {
            ++undelivered_;
            turnsUndelivered_ = 0;
            return false;
        }
        if (ours)
            waiting_.push_front(*e);
        else
            waiting_.push_back(*e);
        return true;
    }

    // The key queue saw a key of the X server reach a window.
    void Delivered() {
        if (undelivered_ > 0)
            --undelivered_;
        SendNext();
    }

    // Another turn of the event loop (any loop, a box's too) begins: what could wake a waiting key.
    void Turn() {
        // A key that never reaches a window (an input method took it) holds no others for long.
        if (undelivered_ > 0 && ++turnsUndelivered_ > kTurnsForAKey)
            undelivered_ = 0;
        SendNext();
    }

private:
    static constexpr uint8_t kMark = 0x5A;
    static constexpr int kTurnsForAKey = 4;

    void PassKeyboardOn(QWindow* hiding) {
        if (QGuiApplication::focusWindow() != hiding)
            return;
        for (QWindow* next : {WantedWindow(), QGuiApplication::modalWindow(), hiding->transientParent()}) {
            if (!next || next == hiding || next == &mailbox_ || !next->isVisible() || !next->handle())
                continue;
            const xcb_void_cookie_t set =
                xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_PARENT,
                                            static_cast<xcb_window_t>(next->winId()), XCB_CURRENT_TIME);
            // Waited for, so that the X server has moved the keyboard before the window is unmapped.
            if (xcb_generic_error_t* error = xcb_request_check(connection_, set)) {
                free(error); // not viewable yet: the next one
                continue;
            }
            return;
        }
    }

    // Whether Qt would drop a key now: the window with the keyboard is blocked by a modal dialog.
    static bool Droppable() {
        const QWindow* focus = QGuiApplication::focusWindow();
        return focus && BlockedWindow(focus);
    }

    void SendNext() {
        if (waiting_.empty()) {
            gaveUp_ = false;
            return;
        }
        if (sending_ || undelivered_ > 0)
            return;
        if (!Droppable()) {
            gaveUp_ = false;
            waitedTicks_ = 0;
        } else if (!gaveUp_) {
            ArmPatience();
            return;
        }
        xcb_key_press_event_t k = waiting_.front();
        waiting_.pop_front();
        k.event = static_cast<xcb_window_t>(mailbox_.winId());
        k.pad0 = kMark;
        // No event mask: the X server gives the key to the program that made the window, this one.
        const xcb_void_cookie_t sent = xcb_send_event_checked(
            connection_, 0, k.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&k));
        if (xcb_generic_error_t* error = xcb_request_check(connection_, sent)) {
            free(error); // the X server refused it: the key is lost, the next ones go on
            SendNext();
            return;
        }
        sending_ = true;
    }

    void ArmPatience() {
        patience_.Arm(&context_, [this]() {
            if (waiting_.empty() || !Droppable())
                return;
            if (++waitedTicks_ >= kPatienceTicks)
                gaveUp_ = true;
            SendNext();
        });
    }

    xcb_connection_t* connection_;
    QMetaObject::Connection aboutToBlock_;
    std::deque<xcb_key_press_event_t> waiting_;
    int undelivered_ = 0;
    int turnsUndelivered_ = 0;
    int waitedTicks_ = 0;
    bool sending_ = false;
    bool gaveUp_ = false;
    QObject context_; // the patience's timer goes with this
    PatienceTick patience_;
    QWindow mailbox_;
    std::set<QWindow*> watched_;
};

NativeKeyOrder* gNativeKeys = nullptr;

void NativeKeyDelivered() {
    if (gNativeKeys)
        gNativeKeys->Delivered();
}

bool IsKeyMailbox(const QObject* window) {
    return gNativeKeys && gNativeKeys->IsMailbox(window);
}

void WatchNativeWindow(QWindow* window) {
    if (gNativeKeys)
        gNativeKeys->Watch(window);
}

QWindow* WantedWindow() {
    return gKeyQueue ? gKeyQueue->Wanted() : nullptr;
}

} // namespace

void NoteMessagePosted() {
    ++gPendingMessages;
}

void NoteMessageTaken() {
    if (gPendingMessages.load() > 0)
        --gPendingMessages;
    if (gKeyQueue)
        gKeyQueue->MessageTaken();
}

void NoteMessageDone() {
    if (gKeyQueue)
        gKeyQueue->MessageDone();
}

void NoteModalLoopBegun(QWidget* dialog) {
    gLoops.push_back(RunningLoop{dialog, dialog != nullptr, false});
}

void NoteModalLoopEnded() {
    if (!gLoops.empty())
        gLoops.pop_back();
    if (gKeyQueue)
        gKeyQueue->LoopEnded();
}

void RequestActivation(QWidget* window) {
    if (!window)
        return;
    QWidget* top = window->window();
    top->activateWindow();
    if (gKeyQueue && top->isVisible())
        gKeyQueue->Want(top);
}

void InstallKeyQueue() {
    if (gKeyQueue)
        return;
    gKeyQueue = new KeyQueue;
    gPendingMessages = 0;
    qApp->installEventFilter(gKeyQueue);
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0) {
            gNativeKeys = new NativeKeyOrder(connection);
            qApp->installNativeEventFilter(gNativeKeys);
        } else {
            xcb_disconnect(connection);
        }
    }
}

void RemoveKeyQueue() {
    if (!gKeyQueue)
        return;
    qApp->removeEventFilter(gKeyQueue);
    if (gNativeKeys) {
        qApp->removeNativeEventFilter(gNativeKeys);
        delete gNativeKeys;
        gNativeKeys = nullptr;
    }
    delete gKeyQueue;
    gKeyQueue = nullptr;
    gPendingMessages = 0;
}

} // namespace detail
} // namespace plat
