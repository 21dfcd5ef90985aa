// Messages and the pump: window handles, the Qt application, posted and sent messages, the
// message stack, start-up and shut-down, and the free functions of the window API.
#include "plat/wnd.h"

#include <algorithm>
#include <clocale>
#include <future>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QThread>
#include <QTranslator>

#include "plat/gdi.h"
#include "plat/image.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "plat/uithread.h"
#include "qtbridge.h"
#include "wndinternal.h"

using namespace plat::detail;

namespace plat {
namespace detail {

// ---------------------------------------------------------------------------------------------
// Handles: serial numbers in a guarded map, never reused.

std::mutex gRegistryMutex;
// The map holds plain pointers and does not own the windows. Each access takes gRegistryMutex,
// since handles are looked up from other threads as well as the GUI thread.
std::unordered_map<uintptr_t, CWnd*> gRegistry;
uintptr_t gNextHandle = 0x1000;
// Serials give the order of creation, by which Dependents and AllWindows sort; the map itself has
// no order.
unsigned long long gNextSerial = 1;

// Handle and serial advance under one lock, so a window registered later has both the larger
// handle and the larger serial. The first call returns 0x1000 with serial 1, the second 0x1004
// with serial 2.
HWND Register(CWnd* wnd, unsigned long long& serial) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    uintptr_t h = gNextHandle;
    gNextHandle += 4;
    gRegistry[h] = wnd;
    serial = gNextSerial++;
    return reinterpret_cast<HWND>(h);
}

// From here on Lookup gives null for the handle, so messages still queued for it end in Dispatch
// with result 0.
void Unregister(HWND hwnd) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    gRegistry.erase(reinterpret_cast<uintptr_t>(hwnd));
}

// ---------------------------------------------------------------------------------------------
// The Qt application, the dispatcher of posted messages, the message stack.

std::unique_ptr<QApplication> gApp;
// QApplication keeps a reference to argc and uses argv for its whole life, so both are held here
// and not in InitPlatform's frame.
int gArgc = 0;
std::vector<char*> gArgv;
// Null before InitPlatform and after ShutdownPlatform. Posting code on any thread reads it first
// and gives up when it is null.
std::atomic<QObject*> gDispatcher{nullptr};
std::thread::id gGuiThread;
std::atomic<bool> gQuitRequested{false};
std::atomic<int> gExitCode{0};
CWinApp* gWinApp = nullptr;
Qt::KeyboardModifiers gKeyModifiers;
Qt::MouseButtons gMouseButtons;
HWND gLastFocus = nullptr;
std::atomic<int> gBeepCount{0};
std::string gContextMenuChoice;

// One stack per thread; nested sends make it deeper, and its last entry is the message being
// handled now.
thread_local std::vector<plat::detail::MessageFrame*> tMessageStack;
} // namespace detail
} // namespace plat

namespace {

// Registered types cannot clash with Qt's own events or with custom events that other code
// registers.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPostedCall = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries the handle and not the CWnd pointer, because the window may be destroyed while the event
// waits in the queue.
struct PostedMessage : QEvent {
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedMessage), hwnd(h), message(m), wParam(w), lParam(l) {}
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Qt owns the event once it is posted and deletes it after delivery, or undelivered when the
// receiver goes; the function and its captures go with it.
struct PostedCall : QEvent {
    explicit PostedCall(std::function<void()> f) : QEvent(kPostedCall), fn(std::move(f)) {}
    std::function<void()> fn;
};

// The single receiver of everything posted. It is created on the GUI thread, and Qt delivers
// posted events on the receiver's thread, which is how work from other threads crosses over.
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kPostedMessage) {
            auto* m = static_cast<PostedMessage*>(e);
            plat::detail::Dispatch(m->hwnd, m->message, m->wParam, m->lParam);
            return true;
        }
        if (e->type() == kPostedCall) {
            static_cast<PostedCall*>(e)->fn();
            return true;
        }
        return QObject::event(e);
    }
};

// Tasks that workers hand to the GUI thread run from its event loop, never at once.
void PostUiTask(plat::UiTask task) {
    // With no dispatcher the task is dropped and the caller is not told.
    if (QObject* d = gDispatcher.load())
        QCoreApplication::postEvent(d, new PostedCall(std::move(task)));
}

// ---------------------------------------------------------------------------------------------
// Qt's Czech translations of its standard dialogs.

std::unique_ptr<QTranslator> gTranslator;

// ---------------------------------------------------------------------------------------------
// Screen metrics.

std::mutex gScreenMutex;
bool gScreenPinned = false;
plat::ScreenMetrics gPinned;
} // namespace

namespace plat {
namespace detail {

bool IsOffscreen() {
    return QGuiApplication::platformName() == QStringLiteral("offscreen");
}

CWnd::Impl* ImplOf(HWND hwnd) {
    CWnd* w = Lookup(hwnd);
    return w ? w->GetImpl() : nullptr;
}

// Null stands for an unknown handle as well as for a window without an Impl or client widget, so
// callers need one test.
QWidget* ClientOf(HWND hwnd) {
    CWnd::Impl* i = ImplOf(hwnd);
    return i ? i->client.data() : nullptr;
}

// The windows owned by hwnd (top-level) and its children, newest first.
std::vector<HWND> Dependents(HWND hwnd, bool owned, bool children) {
    // Serial and handle are collected under the lock and returned as a copy. Callers can then
    // destroy the windows listed, which needs the same non-recursive mutex in Unregister. Serials
    // 3, 7 and 5 come out as 7, 5, 3.
    std::vector<std::pair<unsigned long long, HWND>> found;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        for (auto& kv : gRegistry) {
            CWnd::Impl* i = kv.second->GetImpl();
            if (!i)
                continue;
            // A top-level window is matched by its owner and any other by its parent, so one
            // window cannot be found both ways.
            if ((owned && i->topLevel && i->owner == hwnd) || (children && !i->topLevel && i->parent == hwnd))
                found.emplace_back(i->serial, i->hwnd);
        }
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<HWND> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Icons and cursors.

std::map<UINT, QIcon> gIcons;
// Filled by CWinApp::LoadIcon with copies from gIcons, keyed by the handle value given out.
std::map<uintptr_t, QIcon> gIconHandles;

// The offset keeps the handle for id 0 from being null, which means failure in LoadIcon. Id 128
// (0x80) becomes 0x10080.
HICON IconHandle(UINT id) {
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(id) + 0x10000);
}

// An empty size frees the image and an unchanged size keeps it. Otherwise a new white image takes
// over the old content at its top left corner: what no longer fits is cut off, and what is gained
// stays white.
void Surface::Resize(int w, int h, int dpi) {
    if (w <= 0 || h <= 0) {
        EndPainter();
        image = QImage();
        return;
    }
    if (!image.isNull() && image.width() == w && image.height() == h)
        return;
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::white);
    // Converts dots per inch to dots per metre, as QImage wants them: 96 / 0.0254 is 3779.5,
    // rounded to 3780.
    const int dpm = qRound(dpi / 0.0254);
    next.setDotsPerMeterX(dpm);
    next.setDotsPerMeterY(dpm);
    if (!image.isNull()) {
        EndPainter();
        QPainter p(&next);
        p.drawImage(0, 0, image);
    }
    // A QImage must not be replaced while a painter is active on it, so the painter ends before
    // the assignment.
    EndPainter();
    image = next;
}

// The lock covers the search and not the use of the result, so the pointer is good only as long as
// the window lives. Code that waits or runs handlers in between should keep the handle and look it
// up again.
CWnd* Lookup(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    auto it = gRegistry.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == gRegistry.end() ? nullptr : it->second;
}

void TagWidget(QWidget* widget, HWND hwnd) {
    widget->setProperty("platHwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hwnd)));
}

// Climbs from the widget to the nearest ancestor whose tag names a registered window, so an inner
// widget of a control resolves to the control. A tag left by a destroyed window is passed over,
// and as handles are not reused it cannot match a newer one.
HWND HandleOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property("platHwnd");
        if (v.isValid()) {
            HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(v.toULongLong()));
            if (Lookup(h))
                return h;
        }
    }
    return nullptr;
}

// Oldest first, the reverse of Dependents. Serials are unique, so the handle in the pair never
// decides the order.
std::vector<HWND> AllWindows() {
    std::vector<std::pair<unsigned long long, HWND>> all;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        for (auto& kv : gRegistry)
            if (kv.second->GetImpl())
                all.emplace_back(kv.second->GetImpl()->serial, kv.second->m_hWnd);
    }
    std::sort(all.begin(), all.end());
    std::vector<HWND> out;
    for (auto& a : all)
        out.push_back(a.second);
    return out;
}

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* defaultCalled) {
    // Cleared before the lookup, so the caller reads false when the window does not exist.
    if (defaultCalled)
        *defaultCalled = false;
    CWnd* wnd = Lookup(hwnd);
    if (!wnd)
        return 0;
    MessageFrame frame{hwnd, message, wParam, lParam};
    StackGuard guard(&frame);
    // The window may destroy and delete itself here; nothing touches it afterwards.
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // Read from the frame, which belongs to this call, because wnd may already be deleted.
    if (defaultCalled)
        *defaultCalled = frame.defaultCalled;
    return result;
}

// Null outside message handling. The frame is a local of a running Dispatch call, so the pointer
// must not be kept beyond the handler.
MessageFrame* CurrentMessage() {
    return tMessageStack.empty() ? nullptr : tMessageStack.back();
}

// On the GUI thread fn runs at once, whatever wait says, ahead of anything queued. From another
// thread it is queued, and with wait the caller blocks until it has run or the dispatcher is gone.
// Without a dispatcher fn is dropped.
void RunOnGui(std::function<void()> fn, bool wait) {
    if (IsGuiThread()) {
        fn();
        return;
    }
    QObject* d = gDispatcher.load();
    if (!d)
        return;
    if (!wait) {
        QCoreApplication::postEvent(d, new PostedCall(std::move(fn)));
        return;
    }
    // Shared between the queued call and the waiting thread, since either may be finished with it
    // first.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    QCoreApplication::postEvent(d, new PostedCall([fn = std::move(fn), done]() {
                                    fn();
                                    done->set_value();
                                }));
    // The GUI thread may be shut down meanwhile; do not wait for ever then.
    while (f.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (!gDispatcher.load())
            return;
}

// The Impl must already hold its handle, as both widgets are tagged with it here. Tagging both
// lets HandleOfWidget find the window from its frame as well as from its contents.
void AttachWidgets(CWnd* wnd, QWidget* outer, QWidget* client) {
    CWnd::Impl* impl = wnd->GetImpl();
    impl->outer = outer;
    impl->client = client;
    TagWidget(outer, impl->hwnd);
    TagWidget(client, impl->hwnd);
    // Controls inherit the default font of controls from their window: none draws in Qt's own.
    if (impl->topLevel)
        client->setFont(plat::ControlQFont(nullptr));
}

int ScreenDpi() {
    return plat::Screen().dpiY;
}

} // namespace detail

// =============================================================================================
// Platform start-up and screen.

bool IsGuiThread() {
    // Until InitPlatform stores the id, gGuiThread is the default id, which matches no running
    // thread, so the answer is false everywhere.
    return std::this_thread::get_id() == gGuiThread;
}

bool PlatformRunning() {
    return gApp != nullptr;
}

namespace {

// Notes each key and mouse button the user presses outside a message box as a new action (the
// presses that answer a box belong to the action that asked).
class UserActionWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Qt hands a press to the QWindow before the widget, and the widget test leaves that first
        // delivery out. A second quick press arrives as a double click, so that type counts too.
        // The event is passed on, not consumed.
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
             type == QEvent::MouseButtonDblClick) &&
            watched && watched->isWidgetType() && plat::MessageBoxesOpen() == 0)
            plat::NoteUserAction();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool InitPlatform(int& argc, char** argv) {
    if (gApp)
        return true;
    gArgc = argc;
    // Copies the pointers and adds the closing null that argv has by convention: for argc 2 the
    // vector holds three entries while gArgc stays 2.
    gArgv.assign(argv, argv + argc);
    gArgv.push_back(nullptr);
    gGuiThread = std::this_thread::get_id();
    // A display that goes while Qt connects or creates its first windows ends the program the same
    // way as one that goes later.
    WatchDisplayConnection();
    gApp = std::make_unique<QApplication>(gArgc, gArgv.data());
    // The standard dialogs (print, file) speak Czech, as the program does.
    gTranslator = std::make_unique<QTranslator>();
    // A missing translation is no error; the dialogs then keep Qt's built-in texts.
    if (gTranslator->load(QStringLiteral("qtbase_cs"),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(gTranslator.get());
    // Qt takes the locale from the environment; "%f" and atof must keep their decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // Closing the last window does not end the loop; that is left to PostQuitMessage.
    QApplication::setQuitOnLastWindowClosed(false);
    gApp->installEventFilter(new UserActionWatcher);
    InstallKeyQueue();
    // Must be created on this thread, as events are delivered on the thread the object belongs to.
    // From here on PostMessage and RunOnGui accept work.
    gDispatcher = new Dispatcher();
    gQuitRequested = false;
    // Set after the dispatcher exists, since PostUiTask drops tasks without one.
    plat::SetUiTaskPoster(&PostUiTask);
    plat::InstallPictureConverter();
    // Tasks posted before the event loop existed run first.
    PostUiTask([]() { plat::RunQueuedUiTasks(); });
    return true;
}

void ShutdownPlatform() {
    if (!gApp)
        return;
    // Windows still open are destroyed (owners after their owned windows) before Qt goes.
    for (int round = 0; round < 4; ++round) {
        std::vector<HWND> all = detail::AllWindows();
        if (all.empty())
            break;
        // Walks from newest to oldest. Each handle is looked up again, because destroying one
        // window may have removed others in the list. A window opened by a handler meanwhile is
        // caught in the next round, up to four rounds.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (CWnd* w = Lookup(*it))
                w->DestroyWindow();
    }
    // One pass while the dispatcher still exists, so that messages posted during destruction are
    // delivered.
    ProcessEvents(0);
    RemoveKeyQueue();
    // Record files still being saved are written completely before the process ends.
    WaitForBackgroundWork();
    SetUiTaskPoster(nullptr);
    // Cleared before the delete, so that later posts are refused and a thread waiting in RunOnGui
    // stops waiting. Events still queued for the object are discarded with it.
    QObject* d = gDispatcher.exchange(nullptr);
    delete d;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Icons can hold pixmaps, which need the application object, so they are released before gApp.
    gIcons.clear();
    gIconHandles.clear();
    QCoreApplication::removeTranslator(gTranslator.get());
    gTranslator.reset();
    gApp.reset();
}

// Runs at least one pass: with 0 it drains the queue once and returns, with 50 it repeats for
// about 50 ms, sleeping 1 ms between passes.
void ProcessEvents(int ms) {
    if (!gApp)
        return;
    QElapsedTimer t;
    t.start();
    do {
        // Until nothing is left, so that a loaded machine never leaves a posted message behind; the
        // bound stops a handler that re-posts itself.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        for (int round = 0; round < 1000; ++round) {
            QCoreApplication::sendPostedEvents();
            // False means the dispatcher found nothing to do, which ends the rounds early.
            if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
                break;
        }
        // Objects given to deleteLater are not freed by the rounds above when no event loop is
        // running, so their events are asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0 && t.elapsed() < ms)
            QThread::msleep(1);
    } while (t.elapsed() < ms);
}

// Until UnpinScreen, Screen returns these values in place of the real display's. The lock keeps
// another thread from reading a half-written set.
void PinScreen(int width, int height, int dpi) {
    std::lock_guard<std::mutex> lock(gScreenMutex);
    gScreenPinned = true;
    gPinned.width = width;
    gPinned.height = height;
    gPinned.dpiX = gPinned.dpiY = dpi;
}

void UnpinScreen() {
    std::lock_guard<std::mutex> lock(gScreenMutex);
    gScreenPinned = false;
}

// Pinned values come first, then the primary screen, then 1280 by 1024 when there is no
// application or screen. In that last case the dpi fields stay as ScreenMetrics initialises them.
ScreenMetrics Screen() {
    {
        std::lock_guard<std::mutex> lock(gScreenMutex);
        if (gScreenPinned)
            return gPinned;
    }
    ScreenMetrics m;
    if (gApp && QGuiApplication::primaryScreen()) {
        QScreen* s = QGuiApplication::primaryScreen();
        m.width = s->geometry().width();
        m.height = s->geometry().height();
        m.dpiX = qRound(s->logicalDotsPerInchX());
        m.dpiY = qRound(s->logicalDotsPerInchY());
    } else {
        m.width = 1280;
        m.height = 1024;
    }
    return m;
}

bool RegisterIcon(UINT id, const char* pathUtf8) {
    if (!gApp)
        return false;
    QIcon icon(QString::fromUtf8(pathUtf8));
    // An icon made from an unreadable path need not be null, so having no sizes counts as failure
    // too.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return false;
    // Registering an id again replaces its icon here; a handle already loaded keeps the old one
    // until LoadIcon is called again.
    gIcons[id] = icon;
    return true;
}

} // namespace plat

// =============================================================================================
// Free functions.

BOOL IsWindow(HWND hwnd) {
    return Lookup(hwnd) != nullptr;
}

// TRUE means queued, not handled. The window is checked now and again on delivery, and whatever
// wParam or lParam point to must live until then.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QObject* d = gDispatcher.load();
    if (!d || !IsWindow(hwnd))
        return FALSE;
    QCoreApplication::postEvent(d, new PostedMessage(hwnd, message, wParam, lParam));
    return TRUE;
}

// On the GUI thread this is a direct call that overtakes posted messages. Another thread blocks
// until the GUI thread has handled it, so the GUI thread must not be waiting for that thread.
// Without a window or a dispatcher the result is 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (plat::IsGuiThread())
        return Dispatch(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    plat::detail::RunOnGui([&]() { result = Dispatch(hwnd, message, wParam, lParam); }, true);
    return result;
}

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    if (!IsWindow(hwnd))
        return FALSE;
    // The rectangle is copied because a queued call can run after the caller's own has gone. The
    // flag keeps a null rect, meaning the whole window, apart from an empty one.
    RECT r{};
    const bool whole = rect == nullptr;
    if (rect)
        r = *rect;
    plat::detail::RunOnGui(
        [hwnd, r, whole, erase]() {
            if (CWnd* w = Lookup(hwnd))
                w->InvalidateRect(whole ? nullptr : &r, erase);
        },
        false);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, void* region, UINT flags) {
    if (!IsWindow(hwnd))
        return FALSE;
    RECT r{};
    const bool whole = rect == nullptr;
    if (rect)
        r = *rect;
    // From another thread this may return before the window is redrawn, whatever the flags ask
    // for.
    plat::detail::RunOnGui(
        [hwnd, r, whole, region, flags]() {
            if (CWnd* w = Lookup(hwnd))
                w->RedrawWindow(whole ? nullptr : &r, region, flags);
        },
        false);
    return TRUE;
}

// Runs on the calling thread, unlike InvalidateRect, which goes through RunOnGui.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    CWnd* w = Lookup(hwnd);
    return w ? w->EnableWindow(enable) : FALSE;
}

HWND GetFocus() {
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : nullptr;
}

HWND SetFocus(HWND hwnd) {
    CWnd* w = Lookup(hwnd);
    CWnd* old = w ? w->SetFocus() : nullptr;
    return old ? old->m_hWnd : nullptr;
}

// Answers from the stored modifier and button state, without asking the device. Left and right
// variants give the same answer, and keys not listed count as up.
SHORT GetKeyState(int vk) {
    bool down = false;
    switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        down = gKeyModifiers & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        down = gKeyModifiers & Qt::ControlModifier;
        break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        // Qt reports AltGr as the group switch modifier; Alt together with it does not count as
        // the menu key.
        down = (gKeyModifiers & Qt::AltModifier) && !(gKeyModifiers & Qt::GroupSwitchModifier);
        break;
    case VK_LBUTTON:
        down = gMouseButtons & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = gMouseButtons & Qt::RightButton;
        break;
    default:
        break;
    }
    // Only the high bit is used, which makes the SHORT negative, so tests by sign and by 0x8000
    // both work. The toggle bit is not reported.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

int GetSystemMetrics(int index) {
    plat::ScreenMetrics s = plat::Screen();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return s.width;
    case SM_CYSCREEN:
        return s.height;
    case SM_CYFULLSCREEN:
        // The screen height less the caption height returned for SM_CYCAPTION: 1024 gives 1001.
        // The two must change together.
        return s.height - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 8;
    case SM_CYMENU:
        return 20;
    default:
        return 0;
    }
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    // Nothing is loaded: the name's pointer value itself serves as the handle, and SetCursor
    // compares it with the IDC_ values.
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    return AfxGetApp() ? AfxGetApp()->LoadIcon(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    // The cursor goes to the window whose message is being handled, so a call outside a handler
    // does nothing and returns null.
    plat::detail::MessageFrame* f = plat::detail::CurrentMessage();
    QWidget* w = f ? ClientOf(f->hwnd) : nullptr;
    if (!w)
        return nullptr;
    const uintptr_t id = reinterpret_cast<uintptr_t>(cursor);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (id == reinterpret_cast<uintptr_t>(IDC_HAND))
        shape = Qt::PointingHandCursor;
    if (id == reinterpret_cast<uintptr_t>(IDC_WAIT))
        shape = Qt::WaitCursor;
    if (id == reinterpret_cast<uintptr_t>(IDC_IBEAM))
        shape = Qt::IBeamCursor;
    w->setCursor(QCursor(shape));
    // The result is the arrow, not the cursor that was set before.
    return LoadCursor(nullptr, IDC_ARROW);
}

BOOL ReleaseCapture() {
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
    return TRUE;
}

BOOL MessageBeep(UINT) {
    // Counted even when the platform is not running and no sound is made.
    ++plat::detail::gBeepCount;
    if (plat::PlatformRunning())
        QApplication::beep();
    return TRUE;
}

CWinApp* AfxGetApp() {
    return gWinApp;
}
CWnd* AfxGetMainWnd() {
    return gWinApp ? gWinApp->m_pMainWnd : nullptr;
}

void PostQuitMessage(int exitCode) {
    // Set before the exit call, which has no effect when no loop is running yet; Run then sees the
    // flag and skips the loop.
    gQuitRequested = true;
    gExitCode = exitCode;
    plat::detail::RunOnGui([exitCode]() { QCoreApplication::exit(exitCode); }, false);
}

// =============================================================================================
// CWinApp

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName ? appName : "") {
    gWinApp = this;
}

CWinApp::~CWinApp() {
    // A later CWinApp may have taken the place, and its pointer must stay.
    if (gWinApp == this)
        gWinApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // Without a live main window the loop is not entered and the method goes on to ExitInstance.
    if (m_pMainWnd && IsWindow(m_pMainWnd->m_hWnd) && plat::PlatformRunning()) {
        if (!gQuitRequested)
            QApplication::exec();
        // Cleared so that an old request does not make a later Run skip its loop.
        gQuitRequested = false;
    }
    // No loop runs a request's handler from here on: a request during the end ends the process. A
    // request that ended the loop stays noted: what the end still runs (a job's finish) asks nothing.
    if (plat::PlatformRunning())
        plat::detail::StopEndRequestWatch();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    // The code last given to PostQuitMessage, or 0 if there was none; Run ignores what exec
    // returns.
    return gExitCode;
}

HICON CWinApp::LoadIcon(UINT id) const {
    auto it = gIcons.find(id);
    if (it == gIcons.end())
        return nullptr;
    HICON h = IconHandle(id);
    // Stores the icon under its handle; loading the same id again gives the same handle and
    // refreshes the entry.
    gIconHandles[reinterpret_cast<uintptr_t>(h)] = it->second;
    return h;
}

HICON CWinApp::LoadIcon(LPCSTR name) const {
    // The name carries a number in its low 16 bits, not a text, so a real string would yield an
    // arbitrary id.
    return LoadIcon(static_cast<UINT>(reinterpret_cast<uintptr_t>(name) & 0xFFFF));
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const {
    return ::LoadCursor(nullptr, name);
}

// =============================================================================================
// CWaitCursor

CWaitCursor::CWaitCursor() {
    // Qt keeps override cursors on a stack, so nested objects each add and remove one. The
    // destructor tests the same conditions, and they must hold at both ends for the stack to
    // balance.
    if (plat::PlatformRunning() && plat::IsGuiThread())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor() {
    if (plat::PlatformRunning() && plat::IsGuiThread())
        QApplication::restoreOverrideCursor();
}

void CWaitCursor::Restore() {
    if (plat::PlatformRunning() && plat::IsGuiThread()) {
        // Removes one entry and adds one, so the depth stays right for the destructor.
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

// =============================================================================================

namespace plat {

int RunApplication(int argc, char** argv) {
    if (!InitPlatform(argc, argv))
        return 1;
    InstallDesktopResponder();
    int rc = 0;
    // The CWinApp object must exist before this call; without one the platform starts, shuts down
    // and returns 0.
    CWinApp* app = AfxGetApp();
    if (app) {
        if (app->InitInstance())
            rc = app->Run();
        else
            rc = app->ExitInstance();
    }
    // Comes after Run or ExitInstance, so the application's own clean-up still has Qt and its
    // windows.
    ShutdownPlatform();
    return rc;
}

} // namespace plat
