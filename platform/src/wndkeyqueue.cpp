// Keys typed ahead: a key that arrives while the program still has work queued from the keys before
// it (posted messages) or while a window it opened waits for the desktop's activation is held and
// given, in the order typed, to whatever has the keyboard once that work is done. As in Win32,
// where posted messages come before input and a window shown is active at once.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "wndinternal.h"

namespace plat {
namespace detail {
namespace {

// A window that takes longer than this to become active after the program asked is given up
// on: the keys held for it go where the keyboard is.
constexpr int kActivationPatienceMs = 5000;
// A key waits behind at most this many posted messages: a handler that keeps posting to itself
// does not keep the keyboard away for ever.
constexpr int kMaxMessagesAhead = 1000;

// Posted messages not yet handled (posted from any thread).
std::atomic<int> gPendingMessages{0};

struct HeldKey {
    std::unique_ptr<QKeyEvent> event;
    QPointer<QWindow> window; // where the key was sent
};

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
            if (held_.empty() && !MustHold() && !Redirected(static_cast<QWindow*>(watched)))
                return false;
            Hold(static_cast<QWindow*>(watched), static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::Show:
            // A modal dialog of Qt's own (a message box) is activated by Qt as it shows.
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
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

    void Want(QWidget* top) {
        wanted_ = top;
        wantedClock_.start();
        if (ActivationPending() && !held_.empty())
            ArmPatience();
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
            BlockedByModal(wanted_) || wantedClock_.elapsed() > kActivationPatienceMs) {
            wanted_ = nullptr;
            return false;
        }
        return true;
    }

    // A key typed while another window had the keyboard goes, as in Win32, to the window that
    // has it when the program reads the key. Qt's own modal dialogs and pop-up menus route keys
    // themselves.
    static bool Redirected(const QWindow* window) {
        const QWindow* focus = QGuiApplication::focusWindow();
        return focus && focus != window && !QGuiApplication::modalWindow() &&
               !QApplication::activePopupWidget();
    }

    // Where a held key goes: a modal dialog of Qt's own while one is open (the windows below it
    // take no keys), else the window with the keyboard, else the window it was sent to.
    static QWindow* Receiver(QWindow* sentTo) {
        if (QWindow* modal = QGuiApplication::modalWindow())
            return modal;
        if (QWindow* focus = QGuiApplication::focusWindow())
            return focus;
        return sentTo;
    }

    bool MustHold() {
        if (gPendingMessages.load() > 0 && messagesAhead_ < kMaxMessagesAhead)
            return true;
        return ActivationPending();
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
        if (patienceArmed_)
            return;
        patienceArmed_ = true;
        QTimer::singleShot(kActivationPatienceMs / 10, this, [this]() {
            patienceArmed_ = false;
            if (held_.empty())
                return;
            if (ActivationPending())
                ArmPatience();
            else
                Release();
        });
    }

    std::deque<HeldKey> held_;
    std::set<const QEvent*> replaying_;
    QPointer<QWidget> wanted_;
    QElapsedTimer wantedClock_;
    int messagesAhead_ = 0;
    bool releaseScheduled_ = false;
    bool patienceArmed_ = false;
};

KeyQueue* gKeyQueue = nullptr;

// On X11 a key typed while a modal dialog of Qt's own (a message box) shows but is not active yet
// is sent by the X server to the window below, which Qt then drops unseen as blocked. The key is
// given to the dialog instead, as Win32 gives it to the box that its owner's command opened.
class BlockedKeysToModal : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
        if (type != "xcb_generic_event_t")
            return false;
        // The head of xcb_key_press_event_t and xcb_key_release_event_t.
        struct KeyEvent {
            uint8_t responseType, detail;
            uint16_t sequence;
            uint32_t time, root, event, child;
        };
        auto* e = static_cast<KeyEvent*>(message);
        const uint8_t kind = e->responseType & 0x7F;
        if (kind != 2 && kind != 3) // KeyPress, KeyRelease
            return false;
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !modal->isVisible() || modal->winId() == e->event)
            return false;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->winId() == e->event && w != modal && !modal->isAncestorOf(w) && !IsTransientOf(w, modal)) {
                e->event = static_cast<uint32_t>(modal->winId());
                break;
            }
        return false;
    }

private:
    static bool IsTransientOf(const QWindow* w, const QWindow* modal) {
        for (const QWindow* p = w->transientParent(); p; p = p->transientParent())
            if (p == modal)
                return true;
        return false;
    }
};

BlockedKeysToModal* gBlockedKeys = nullptr;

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
        gBlockedKeys = new BlockedKeysToModal;
        qApp->installNativeEventFilter(gBlockedKeys);
    }
}

void RemoveKeyQueue() {
    if (!gKeyQueue)
        return;
    qApp->removeEventFilter(gKeyQueue);
    if (gBlockedKeys) {
        qApp->removeNativeEventFilter(gBlockedKeys);
        delete gBlockedKeys;
        gBlockedKeys = nullptr;
    }
    delete gKeyQueue;
    gKeyQueue = nullptr;
    gPendingMessages = 0;
}

} // namespace detail
} // namespace plat
