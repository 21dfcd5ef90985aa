// The request to end the program from outside: SIGTERM, SIGINT, SIGHUP and the window system's end
// of the session. The signal handler only writes a byte into a pipe (all it may safely do); the GUI
// thread's event loop notices the pipe and runs the program's handler there. A request that comes
// while a box or dialog waits for its answer closes it as Esc would and runs once every such loop
// has returned: code waiting for the answer must not wake up in windows destroyed meanwhile. Once
// the handler runs, and once the application's event loop has ended, the signals have their
// default action again: a second request ends the process.
// A display whose connection broke ends the program as well, without its windows: Qt's X11
// platform reports it and calls exit(1) from inside the event loop or Xlib's I/O error handler,
// where the static destructors would tear Qt down under its own windows. So does a display Qt cannot
// connect to at the start, which Qt would answer with an abort.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include "plat/ui.h"
#include "plat/wnd.h"
#include "wndinternal.h"

namespace plat {

namespace {

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int gPipe[2] = {-1, -1};
std::function<void()> gHandler;
std::atomic<bool> gEndRequested{false};
std::unique_ptr<QSocketNotifier> gNotifier;
QMetaObject::Connection gSessionEnd;
std::function<void()> gDisplayLostHandler;
QtMessageHandler gQtMessages = nullptr;

void OnSignal(int) {
    const int saved = errno;
    NoteEndRequestArrived();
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
    NoteEndRequestArrived();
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
    gEndRequested = true;
    gHandler();
}

// Whether Qt reaches the screen through the X server (its platform "xcb", the default), as the
// environment asks before Qt has chosen.
bool XcbRequested() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
}

bool DisplayConnectionBroke() {
    if (!QGuiApplicationPrivate::platformIntegration()) {
        // The application is being made and Qt connects: the display is gone when it takes no
        // connection at all.
        if (!QCoreApplication::instance() || !XcbRequested())
            return false;
        xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
        const bool gone = xcb_connection_has_error(probe) != 0;
        xcb_disconnect(probe);
        return gone;
    }
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return false;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* connection =
        native ? static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection")) : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

// Qt's warning that the display's connection broke comes just before its exit(1), and its fatal
// message that it could not connect before its abort: the program's handler runs then, while Qt
// and the program's state are whole, and the process ends with status 1 without running the
// static destructors.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool lost = type != QtDebugMsg && type != QtInfoMsg && IsGuiThread() && DisplayConnectionBroke();
    // Qt's fatal message blames the installation; the program's own line says what is wrong.
    if (gQtMessages && !(lost && type == QtFatalMsg))
        gQtMessages(type, context, text);
    if (!lost)
        return;
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    DefaultSignalActions();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        std::fprintf(stderr, "%s: the display %s is not available\n", program_invocation_short_name, display);
    else
        std::fprintf(stderr, "%s: the display is not available: DISPLAY is not set\n",
                     program_invocation_short_name);
    if (gDisplayLostHandler)
        gDisplayLostHandler();
    std::fflush(nullptr);
    std::_Exit(1);
}

void IgnoreBrokenPipe(int) {}

} // namespace

void WatchDisplayConnection() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // A write to a display whose server has gone fails (EPIPE), and Qt reports the broken
    // connection, rather than ending the process by SIGPIPE. A handler, not SIG_IGN: the programs
    // the program starts get the signal's default action again.
    struct sigaction brokenPipe {};
    brokenPipe.sa_handler = IgnoreBrokenPipe;
    sigemptyset(&brokenPipe.sa_mask);
    brokenPipe.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &brokenPipe, nullptr);
    gQtMessages = qInstallMessageHandler(OnQtMessage);
    // The program draws without OpenGL: Qt's GLX integration would only talk to the X server
    // through Xlib on every window it creates, and crash inside the GL library when the server has
    // gone meanwhile.
    if (XcbRequested())
        ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);
}

void SetDisplayLostHandler(std::function<void()> handler) {
    gDisplayLostHandler = std::move(handler);
}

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

bool EndRequested() {
    return gEndRequested;
}

namespace detail {

void StopEndRequestWatch() {
    gHandler = nullptr;
    DefaultSignalActions();
    gNotifier.reset();
    QObject::disconnect(gSessionEnd);
}

} // namespace detail

void SetEndRequestHandler(std::function<void()> handler) {
    gEndRequested = false;
    ForgetEndRequest();
    QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!handler || !app) {
        detail::StopEndRequestWatch();
        return;
    }
    gHandler = std::move(handler);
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
