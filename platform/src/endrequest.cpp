// The request to end the program from outside: SIGTERM, SIGINT, SIGHUP and the window system's end
// of the session. The signal handler only writes a byte into a pipe (all it may safely do); the GUI
// thread's event loop notices the pipe and runs the program's handler there. A request that comes
// while a box or dialog waits for its answer closes it as Esc would and runs once every such loop
// has returned: code waiting for the answer must not wake up in windows destroyed meanwhile. Once
// the handler runs, and once the application's event loop has ended, the signals have their
// default action again: a second request ends the process.
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "plat/wnd.h"
#include "wndinternal.h"

namespace plat {

namespace {

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int gPipe[2] = {-1, -1};
std::function<void()> gHandler;
std::unique_ptr<QSocketNotifier> gNotifier;
QMetaObject::Connection gSessionEnd;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    (void)!::write(gPipe[1], &byte, 1);
    errno = saved;
}

void DefaultSignalActions() {
    for (int signal : kEndSignals)
        ::signal(signal, SIG_DFL);
}

void RunHandler() {
    if (!gHandler)
        return;
    if (detail::ModalLoopDepth() > 0) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                w->close();
        QTimer::singleShot(0, [] { RunHandler(); });
        return;
    }
    // The program's end has begun: a further signal ends the process at once, whatever the end
    // waits for (a detach from a server that no longer answers).
    DefaultSignalActions();
    gHandler();
}

} // namespace

namespace detail {

namespace {
int gModalLoops = 0;
} // namespace

int ModalLoopDepth() {
    return gModalLoops;
}

ModalLoop::ModalLoop(QWidget* dialog) {
    ++gModalLoops;
    NoteModalLoopBegun(dialog);
}

ModalLoop::~ModalLoop() {
    --gModalLoops;
    NoteModalLoopEnded();
}

} // namespace detail

void SetEndRequestHandler(std::function<void()> handler) {
    gHandler = std::move(handler);
    QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gHandler || !app) {
        DefaultSignalActions();
        gNotifier.reset();
        QObject::disconnect(gSessionEnd);
        return;
    }
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (!gNotifier) {
        gNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
        QObject::connect(gNotifier.get(), &QSocketNotifier::activated, [] {
            char bytes[64];
            while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
            }
            RunHandler();
        });
        gSessionEnd = QObject::connect(app, &QGuiApplication::commitDataRequest,
                                       [](QSessionManager&) { RunHandler(); });
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace plat
