#include "plat/wnd.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "plat/gdi.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "qtbridge.h"
#include "wndimpl.h"

using plat::detail::Dispatch;
using plat::detail::Lookup;

namespace {

// ---------------------------------------------------------------------------------------------
// Handles: serial numbers in a guarded map, never reused.

std::mutex gRegistryMutex;
std::unordered_map<uintptr_t, CWnd*> gRegistry;
uintptr_t gNextHandle = 0x1000;
unsigned long long gNextSerial = 1;

HWND Register(CWnd* wnd, unsigned long long& serial) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    uintptr_t h = gNextHandle;
    gNextHandle += 4;
    gRegistry[h] = wnd;
    serial = gNextSerial++;
    return reinterpret_cast<HWND>(h);
}

void Unregister(HWND hwnd) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    gRegistry.erase(reinterpret_cast<uintptr_t>(hwnd));
}

// ---------------------------------------------------------------------------------------------
// The Qt application, the dispatcher of posted messages, the message stack.

std::unique_ptr<QApplication> gApp;
int gArgc = 0;
std::vector<char*> gArgv;
std::atomic<QObject*> gDispatcher{nullptr};
std::thread::id gGuiThread;
std::atomic<bool> gQuitRequested{false};
std::atomic<int> gExitCode{0};
CWinApp* gWinApp = nullptr;
Qt::KeyboardModifiers gKeyModifiers;
Qt::MouseButtons gMouseButtons;
HWND gLastFocus = nullptr;

thread_local std::vector<plat::detail::MessageFrame*> tMessageStack;

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPostedCall = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedMessage), hwnd(h), message(m), wParam(w), lParam(l) {}
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct PostedCall : QEvent {
    explicit PostedCall(std::function<void()> f) : QEvent(kPostedCall), fn(std::move(f)) {}
    std::function<void()> fn;
};

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kPostedMessage) {
            auto* m = static_cast<PostedMessage*>(e);
            Dispatch(m->hwnd, m->message, m->wParam, m->lParam);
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
    if (QObject* d = gDispatcher.load())
        QCoreApplication::postEvent(d, new PostedCall(std::move(task)));
}

bool IsOffscreen() {
    return QGuiApplication::platformName() == QStringLiteral("offscreen");
}

// ---------------------------------------------------------------------------------------------
// Screen metrics.

std::mutex gScreenMutex;
bool gScreenPinned = false;
plat::ScreenMetrics gPinned;

// ---------------------------------------------------------------------------------------------
// Nominal Win32 frame around the client.

struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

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

// ---------------------------------------------------------------------------------------------
// Keys.

UINT VkFromQtKey(int key, bool keypad) {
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
    default:
        return 0;
    }
}

// X key codes of the main block (evdev + 8) on a US keyboard.
UINT VkFromScanCode(quint32 sc) {
    if (sc >= 10 && sc <= 18)
        return '1' + (sc - 10);
    if (sc == 19)
        return '0';
    static const char row1[] = "QWERTYUIOP";
    static const char row2[] = "ASDFGHJKL";
    static const char row3[] = "ZXCVBNM";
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
    case 94:
        return VK_OEM_102;
    default:
        return 0;
    }
}

bool FromX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

UINT VkFromEvent(const QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const quint32 sc = e->nativeScanCode();
    // The top row gives digits whatever the layout puts there (a Czech layout types accents).
    if (FromX11() && !keypad && sc >= 10 && sc <= 19)
        return VkFromScanCode(sc);
    UINT vk = VkFromQtKey(e->key(), keypad);
    if (vk == 0 && FromX11())
        vk = VkFromScanCode(sc);
    return vk;
}

// The WM_CHAR code that TranslateMessage would make of a key press, or -1.
int CharFromEvent(const QKeyEvent* e, UINT vk, bool ctrl, bool alt) {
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
    if (ctrl && !alt)
        return (vk >= 'A' && vk <= 'Z') ? int(vk - 'A' + 1) : -1;
    const QString text = e->text();
    if (text.isEmpty())
        return -1;
    const QChar ch = text.at(0);
    if (ch.isSurrogate() || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
        return -1;
    return plat::UnicodeToCp1250(ch.unicode());
}

LPARAM KeyLParam(const QKeyEvent* e, bool up, bool alt) {
    DWORD sc = e->nativeScanCode() >= 8 ? e->nativeScanCode() - 8 : 0;
    DWORD l = 1 | ((sc & 0xFF) << 16);
    if (alt)
        l |= 1u << 29;
    if (e->isAutoRepeat() || up)
        l |= 1u << 30;
    if (up)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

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
        plat::detail::TagWidget(this, h);
        if (client_) {
            setAttribute(Qt::WA_OpaquePaintEvent);
            setAttribute(Qt::WA_NoSystemBackground);
            setFocusPolicy(Qt::StrongFocus);
            setMouseTracking(true);
        }
    }

protected:
    bool event(QEvent* e) override {
        // Tab belongs to the window, as in Win32 (no focus chain).
        if (client_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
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
        if (impl && !impl->inPaint) {
            // Paints never nest: an invalidation during a paint gives one more WM_PAINT after it.
            for (int round = 0; round < 3 && impl && !impl->updateRegion.isEmpty(); ++round) {
                impl->inPaint = true;
                Dispatch(hwnd_, WM_PAINT, 0, 0);
                wnd = Lookup(hwnd_);
                impl = wnd ? wnd->GetImpl() : nullptr;
                if (impl)
                    impl->inPaint = false;
            }
            if (impl && !impl->updateRegion.isEmpty()) {
                impl->updateRegion = QRegion();
                impl->erasePending = false;
            }
        }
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
        if (!client_) {
            plat::detail::LayoutFrame(impl);
            return;
        }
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
        if (Lookup(hwnd_))
            Dispatch(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isWindow()) {
            if (Lookup(hwnd_))
                Dispatch(hwnd_, WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
        }
    }

    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

    void focusInEvent(QFocusEvent*) override {
        HWND old = gLastFocus;
        gLastFocus = hwnd_;
        Dispatch(hwnd_, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    void focusOutEvent(QFocusEvent*) override {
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
        QPoint g = e->globalPosition().toPoint();
        WPARAM w = MAKEWPARAM(MouseKeyFlags(e->buttons(), e->modifiers()),
                              static_cast<WORD>(static_cast<short>(e->angleDelta().y())));
        Dispatch(hwnd_, WM_MOUSEWHEEL, w, MAKELPARAM(g.x(), g.y()));
        e->accept();
    }

private:
    void Key(QKeyEvent* e, bool down) {
        e->accept();
        plat::detail::DispatchKey(hwnd_, e, down);
    }

    void Mouse(QMouseEvent* e, UINT message) {
        e->accept();
        // A cursor set by SetCursor lasts until the mouse moves, as with a class cursor.
        if (message == WM_MOUSEMOVE && testAttribute(Qt::WA_SetCursor))
            unsetCursor();
        gKeyModifiers = e->modifiers();
        gMouseButtons = e->buttons();
        Dispatch(hwnd_, message, MouseKeyFlags(e->buttons(), e->modifiers()),
                 MAKELPARAM(e->pos().x(), e->pos().y()));
    }

    HWND hwnd_;
    bool client_;
};

CWnd::Impl* ImplOf(HWND hwnd) {
    CWnd* w = Lookup(hwnd);
    return w ? w->GetImpl() : nullptr;
}

QWidget* ClientOf(HWND hwnd) {
    CWnd::Impl* i = ImplOf(hwnd);
    return i ? i->client.data() : nullptr;
}

// The windows owned by hwnd (top-level) and its children, newest first.
std::vector<HWND> Dependents(HWND hwnd, bool owned, bool children) {
    std::vector<std::pair<unsigned long long, HWND>> found;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        for (auto& kv : gRegistry) {
            CWnd::Impl* i = kv.second->GetImpl();
            if (!i)
                continue;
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

void FillQMenu(QMenu* qmenu, HMENU h, HWND target) {
    // Entries are read when the menu opens, so checks and greying set later show.
    QObject::connect(qmenu, &QMenu::aboutToShow, [qmenu, h, target]() {
        qmenu->clear();
        AddItems(qmenu, h, target);
    });
    AddItems(qmenu, h, target);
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
        impl->menuBar = new QMenuBar(impl->outer);
    impl->menuBar->clear();
    AddItems(impl->menuBar, impl->menu->m_hMenu, impl->hwnd);
    impl->menuBar->show();
    plat::detail::LayoutFrame(impl);
}

// ---------------------------------------------------------------------------------------------
// Icons and cursors.

std::map<UINT, QIcon> gIcons;
std::map<uintptr_t, QIcon> gIconHandles;

HICON IconHandle(UINT id) {
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(id) + 0x10000);
}

} // namespace

// =============================================================================================
// plat::detail

namespace plat {
namespace detail {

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
    const int dpm = qRound(dpi / 0.0254);
    next.setDotsPerMeterX(dpm);
    next.setDotsPerMeterY(dpm);
    if (!image.isNull()) {
        EndPainter();
        QPainter p(&next);
        p.drawImage(0, 0, image);
    }
    EndPainter();
    image = next;
}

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

struct StackGuard {
    explicit StackGuard(MessageFrame* f) { tMessageStack.push_back(f); }
    ~StackGuard() { tMessageStack.pop_back(); }
};

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* defaultCalled) {
    if (defaultCalled)
        *defaultCalled = false;
    CWnd* wnd = Lookup(hwnd);
    if (!wnd)
        return 0;
    MessageFrame frame{hwnd, message, wParam, lParam};
    StackGuard guard(&frame);
    // The window may destroy and delete itself here; nothing touches it afterwards.
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (defaultCalled)
        *defaultCalled = frame.defaultCalled;
    return result;
}

bool DispatchKey(HWND hwnd, QKeyEvent* e, bool down) {
    Qt::KeyboardModifiers mods = e->modifiers();
    const UINT vk = VkFromEvent(e);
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
    if (vk == 0)
        return true;
    // AltGr is a group switch, not Alt: it types characters and never makes a system key.
    const bool alt = (mods & Qt::AltModifier) && !(mods & Qt::GroupSwitchModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
    bool defaultCalled = false;
    if (down) {
        // TranslateMessage posts the character before the key message is dispatched.
        const int ch = CharFromEvent(e, vk, ctrl, alt);
        if (ch >= 0)
            ::PostMessage(hwnd, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch),
                          KeyLParam(e, false, alt));
        Dispatch(hwnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyLParam(e, false, alt), &defaultCalled);
    } else {
        Dispatch(hwnd, sys ? WM_SYSKEYUP : WM_KEYUP, vk, KeyLParam(e, true, alt), &defaultCalled);
    }
    return defaultCalled;
}

MessageFrame* CurrentMessage() {
    return tMessageStack.empty() ? nullptr : tMessageStack.back();
}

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

void AttachWidgets(CWnd* wnd, QWidget* outer, QWidget* client) {
    CWnd::Impl* impl = wnd->GetImpl();
    impl->outer = outer;
    impl->client = client;
    TagWidget(outer, impl->hwnd);
    TagWidget(client, impl->hwnd);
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

int ScreenDpi() {
    return plat::Screen().dpiY;
}

} // namespace detail

// =============================================================================================
// Platform start-up and screen.

bool IsGuiThread() {
    return std::this_thread::get_id() == gGuiThread;
}

bool PlatformRunning() {
    return gApp != nullptr;
}

bool InitPlatform(int& argc, char** argv) {
    if (gApp)
        return true;
    gArgc = argc;
    gArgv.assign(argv, argv + argc);
    gArgv.push_back(nullptr);
    gApp = std::make_unique<QApplication>(gArgc, gArgv.data());
    // Qt takes the locale from the environment; "%f" and atof must keep their decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    gGuiThread = std::this_thread::get_id();
    gDispatcher = new Dispatcher();
    gQuitRequested = false;
    plat::SetUiTaskPoster(&PostUiTask);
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
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (CWnd* w = Lookup(*it))
                w->DestroyWindow();
    }
    ProcessEvents(0);
    // Record files still being saved are written completely before the process ends.
    WaitForBackgroundWork();
    SetUiTaskPoster(nullptr);
    QObject* d = gDispatcher.exchange(nullptr);
    delete d;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gIcons.clear();
    gIconHandles.clear();
    gApp.reset();
}

void ProcessEvents(int ms) {
    if (!gApp)
        return;
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0 && t.elapsed() < ms)
            QThread::msleep(1);
    } while (t.elapsed() < ms);
}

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
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return false;
    gIcons[id] = icon;
    return true;
}

} // namespace plat

// =============================================================================================
// Free functions.

BOOL IsWindow(HWND hwnd) {
    return Lookup(hwnd) != nullptr;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QObject* d = gDispatcher.load();
    if (!d || !IsWindow(hwnd))
        return FALSE;
    QCoreApplication::postEvent(d, new PostedMessage(hwnd, message, wParam, lParam));
    return TRUE;
}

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
    plat::detail::RunOnGui(
        [hwnd, r, whole, region, flags]() {
            if (CWnd* w = Lookup(hwnd))
                w->RedrawWindow(whole ? nullptr : &r, region, flags);
        },
        false);
    return TRUE;
}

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
    return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    return AfxGetApp() ? AfxGetApp()->LoadIcon(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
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
    return LoadCursor(nullptr, IDC_ARROW);
}

BOOL ReleaseCapture() {
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
    return TRUE;
}

BOOL MessageBeep(UINT) {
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
    gQuitRequested = true;
    gExitCode = exitCode;
    plat::detail::RunOnGui([exitCode]() { QCoreApplication::exit(exitCode); }, false);
}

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

// =============================================================================================
// CWnd

CWnd::CWnd() = default;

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
    if (x == CW_USEDEFAULT)
        r = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    return CreateEx(exStyle, className, windowName, style, r, Lookup(parent),
                    static_cast<UINT>(reinterpret_cast<uintptr_t>(idOrMenu)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rectIn,
                    CWnd* parent, UINT id, LPVOID param) {
    if (m_hWnd || !plat::PlatformRunning() || !plat::IsGuiThread())
        return FALSE;
    const bool child = style & WS_CHILD;
    if (child && (!parent || !parent->m_hWnd))
        return FALSE;
    impl_ = std::make_unique<Impl>();
    impl_->topLevel = !child;
    impl_->style = style;
    impl_->exStyle = exStyle;
    impl_->id = id;
    impl_->text = windowName ? windowName : "";
    if (child)
        impl_->parent = parent->m_hWnd;
    else if (parent && parent->m_hWnd)
        impl_->owner = parent->GetTopLevelParent() ? parent->GetTopLevelParent()->m_hWnd : parent->m_hWnd;
    m_hWnd = Register(this, impl_->serial);
    impl_->hwnd = m_hWnd;

    RECT rect = rectIn;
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
    if (!impl_->client) {
        HWND h = m_hWnd;
        Unregister(h);
        m_hWnd = nullptr;
        impl_.reset();
        return FALSE;
    }
    impl_->surface = std::make_shared<plat::detail::Surface>();
    impl_->surface->Resize(impl_->client->width(), impl_->client->height(), plat::detail::ScreenDpi());
    impl_->updateRegion = QRegion(impl_->client->rect());
    impl_->erasePending = true;
    if (style & WS_DISABLED)
        impl_->outer->setEnabled(false);

    const HWND self = m_hWnd;
    if (Dispatch(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (CWnd* w = Lookup(self))
            w->DestroyWindow();
        return FALSE;
    }
    if (!Lookup(self))
        return FALSE;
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

void CWnd::CreatePlatformWindow(const CREATESTRUCT& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    if (!impl_->topLevel) {
        CWnd* parent = Lookup(impl_->parent);
        QWidget* pw = parent && parent->impl_ ? parent->impl_->client.data() : nullptr;
        if (!pw)
            return;
        auto* w = new WndWidget(m_hWnd, true, pw);
        w->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
        plat::detail::AttachWidgets(this, w, w);
        return;
    }
    Qt::WindowFlags flags = Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::FramelessWindowHint;
    if (impl_->exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    if (!(style & WS_MAXIMIZEBOX) && !(style & WS_MINIMIZEBOX) && (style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    auto* outer = new WndWidget(m_hWnd, false, nullptr, flags);
    auto* client = new WndWidget(m_hWnd, true, outer);
    outer->setFocusProxy(client);
    outer->setWindowTitle(plat::ToQt(impl_->text));
    plat::detail::AttachWidgets(this, outer, client);
    FrameInsets f = NominalFrame(style);
    outer->setGeometry(cs.x + f.left, cs.y + f.top, std::max(1, cs.cx - f.left - f.right),
                       std::max(1, cs.cy - f.top - f.bottom));
    client->setGeometry(0, 0, outer->width(), outer->height());
    if (!(style & WS_THICKFRAME))
        outer->setFixedSize(outer->size());
}

BOOL CWnd::DestroyWindow() {
    const HWND self = m_hWnd;
    if (!self || !impl_ || impl_->destroying)
        return FALSE;
    impl_->destroying = true;
    // Owned windows first, newest first.
    for (HWND h : Dependents(self, true, false))
        if (CWnd* w = Lookup(h))
            w->DestroyWindow();
    Dispatch(self, WM_DESTROY, 0, 0);
    for (HWND h : Dependents(self, false, true))
        if (CWnd* w = Lookup(h))
            w->DestroyWindow();
    if (Lookup(self) != this)
        return TRUE;
    if (gLastFocus == self)
        gLastFocus = nullptr;
    Unregister(self);
    QWidget* outer = impl_->outer;
    if (impl_->surface)
        impl_->surface->EndPainter();
    if (outer) {
        outer->hide();
        if (impl_->topLevel)
            outer->deleteLater();
        else {
            outer->setParent(nullptr);
            outer->deleteLater();
        }
    }
    // The message stack refers to the handle only, so the object may go now.
    const bool wasMain = gWinApp && gWinApp->m_pMainWnd == this;
    impl_->destroying = false;
    {
        plat::detail::MessageFrame frame{self, WM_NCDESTROY, 0, 0};
        plat::detail::StackGuard guard(&frame);
        m_hWnd = nullptr;
        impl_.reset();
        if (wasMain) {
            gWinApp->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
        OnNcDestroy();
    }
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    plat::detail::MessageFrame* f = plat::detail::CurrentMessage();
    if (!f)
        return 0;
    return DefWindowProc(f->message, f->wParam, f->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
        r = 0;
        OnNotify(wParam, lParam, &r);
        return r;
    }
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
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_SETFONT:
        impl_->font = CFont::FromHandle(reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return impl_->font ? reinterpret_cast<LRESULT>(impl_->font->m_hObject) : 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!dc || !impl_ || !impl_->client)
            return 0;
        RECT r{0, 0, impl_->client->width(), impl_->client->height()};
        CBrush b(impl_->hasBackground ? impl_->background : GetSysColor(COLOR_WINDOW));
        dc->FillRect(&r, &b);
        return 1;
    }
    case WM_MOUSEWHEEL:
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

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    PostNcDestroy();
}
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
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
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
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

BOOL CWnd::ShowWindow(int cmdShow) {
    if (!impl_ || !impl_->outer)
        return FALSE;
    QWidget* outer = impl_->outer;
    const BOOL wasVisible = outer->isVisible();
    const HWND self = m_hWnd;
    if (cmdShow == SW_HIDE) {
        if (wasVisible) {
            Dispatch(self, WM_SHOWWINDOW, FALSE, 0);
            if (CWnd::Impl* i = ImplOf(self))
                i->outer->hide();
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
    if (impl->topLevel && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA && cmdShow != SW_MINIMIZE &&
        cmdShow != SW_SHOWMINIMIZED) {
        outer->activateWindow();
        if (!IsOffscreen())
            outer->raise();
    }
    return wasVisible;
}

void CWnd::UpdateWindow() {
    if (!impl_ || !impl_->client || !impl_->client->isVisible() || impl_->updateRegion.isEmpty())
        return;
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
    QRect r = rect ? plat::ToQRect(*rect).intersected(all) : all;
    if (r.isEmpty())
        return;
    impl_->updateRegion += r;
    if (erase)
        impl_->erasePending = true;
    impl_->client->update(r);
}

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
    if (flags & RDW_ALLCHILDREN)
        for (HWND h : Dependents(m_hWnd, false, true))
            if (CWnd* c = Lookup(h))
                c->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

void CWnd::GetUpdateRect(LPRECT rect, BOOL) {
    if (!rect)
        return;
    *rect = impl_ ? plat::FromQRect(impl_->updateRegion.boundingRect()) : RECT{0, 0, 0, 0};
}

void CWnd::SetWindowText(LPCSTR text) {
    if (!impl_)
        return;
    impl_->text = text ? text : "";
    if (impl_->topLevel && impl_->outer)
        impl_->outer->setWindowTitle(plat::ToQt(impl_->text));
}

void CWnd::GetWindowText(CString& text) const {
    text = impl_ ? impl_->text : CString();
}

int CWnd::GetWindowText(LPSTR buffer, int maxCount) const {
    if (!buffer || maxCount <= 0)
        return 0;
    CString t;
    GetWindowText(t);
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

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!impl_ || !impl_->outer)
        return;
    if (impl_->topLevel) {
        FrameInsets f = NominalFrame(impl_->style);
        QWidget* o = impl_->outer;
        const QSize size(std::max(1, width - f.left - f.right), std::max(1, height - f.top - f.bottom));
        if (!(impl_->style & WS_THICKFRAME))
            o->setFixedSize(size);
        o->setGeometry(x + f.left, y + f.top, size.width(), size.height());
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

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (!impl_)
        return FALSE;
    RECT wr;
    GetWindowRect(&wr);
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
        if (impl_->topLevel)
            ref->GetWindowRect(&area);
        else
            ref->GetClientRect(&area);
    }
    const int w = me.right - me.left, h = me.bottom - me.top;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    if (impl_->topLevel) {
        plat::ScreenMetrics s = plat::Screen();
        x = std::max(0, std::min(x, s.width - w));
        y = std::max(0, std::min(y, s.height - h));
    }
    MoveWindow(x, y, w, h, FALSE);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!impl_ || !impl_->outer)
        return FALSE;
    const BOOL wasDisabled = !impl_->outer->isEnabled();
    impl_->outer->setEnabled(enable != FALSE);
    if (enable)
        impl_->style &= ~WS_DISABLED;
    else
        impl_->style |= WS_DISABLED;
    return wasDisabled;
}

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

BOOL CWnd::IsChild(const CWnd* wnd) const {
    for (const CWnd* w = wnd; w && w->impl_ && !w->impl_->topLevel; w = Lookup(w->impl_->parent))
        if (w->impl_->parent == m_hWnd)
            return TRUE;
    return FALSE;
}

DWORD CWnd::GetStyle() const {
    if (!impl_)
        return 0;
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
    QWidget* top = impl_->client->window();
    // Asked even when it looks active: an activation still queued for another window would win.
    if (top && top->isVisible())
        top->activateWindow();
    impl_->client->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() {
    if (!plat::PlatformRunning())
        return nullptr;
    QWidget* w = QApplication::focusWidget();
    return w ? Lookup(plat::detail::HandleOfWidget(w)) : nullptr;
}

CWnd* CWnd::SetActiveWindow() {
    CWnd* old = GetActiveWindow();
    if (impl_ && impl_->outer)
        impl_->outer->window()->activateWindow();
    return old;
}

CWnd* CWnd::GetActiveWindow() {
    if (!plat::PlatformRunning())
        return nullptr;
    QWidget* w = QApplication::activeWindow();
    return w ? Lookup(plat::detail::HandleOfWidget(w)) : nullptr;
}

BOOL CWnd::SetForegroundWindow() {
    SetActiveWindow();
    return TRUE;
}

void CWnd::BringWindowToTop() {
    if (impl_ && impl_->outer && !IsOffscreen())
        impl_->outer->window()->raise();
}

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
    auto it = gIconHandles.find(reinterpret_cast<uintptr_t>(icon));
    if (impl_->topLevel && impl_->outer && it != gIconHandles.end())
        impl_->outer->setWindowIcon(it->second);
    return old;
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return impl_ ? (bigIcon ? impl_->bigIcon : impl_->smallIcon) : nullptr;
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

namespace {

plat::detail::ScrollBarState* ScrollState(CWnd::Impl* impl, int bar) {
    if (!impl || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return &impl->scroll[bar];
}

void ApplyScroll(plat::detail::ScrollBarState& s) {
    if (!s.bar)
        return;
    const QSignalBlocker block(s.bar);
    const int page = static_cast<int>(s.info.nPage);
    s.bar->setRange(s.info.nMin, std::max(s.info.nMin, s.info.nMax - std::max(0, page - 1)));
    s.bar->setPageStep(std::max(1, page));
    s.bar->setSingleStep(1);
    s.bar->setValue(s.info.nPos);
}

void EnsureScrollBar(CWnd::Impl* impl, int which) {
    plat::detail::ScrollBarState& s = impl->scroll[which];
    if (s.bar || !impl->outer)
        return;
    QWidget* host = impl->topLevel ? impl->outer.data() : impl->client->parentWidget();
    if (!host)
        return;
    s.bar = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, host);
    ApplyScroll(s);
    const HWND h = impl->hwnd;
    const UINT msg = which == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    QScrollBar* bar = s.bar;
    // Like Win32, the bar does not move by itself: the window sets the position it wants.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, [h, msg, bar](int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            break;
        }
        if (code < 0)
            return;
        const int pos = bar->sliderPosition();
        if (code != SB_THUMBTRACK)
            bar->setSliderPosition(bar->value());
        ::PostMessage(h, msg, MAKEWPARAM(code, pos), 0);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [h, msg, bar]() {
        ::PostMessage(h, msg, MAKEWPARAM(SB_THUMBPOSITION, bar->sliderPosition()), 0);
        ::PostMessage(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    });
}

} // namespace

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL) {
    plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (!s || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE)
        s->info.nMin = info->nMin, s->info.nMax = info->nMax;
    if (info->fMask & SIF_PAGE)
        s->info.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        s->info.nPos = info->nPos;
    const int maxPos = s->info.nMax - std::max(0, static_cast<int>(s->info.nPage) - 1);
    s->info.nPos = std::max(s->info.nMin, std::min(s->info.nPos, std::max(s->info.nMin, maxPos)));
    EnsureScrollBar(impl_.get(), bar);
    ApplyScroll(*s);
    const bool needed = s->info.nMax > s->info.nMin &&
                        (s->info.nPage == 0 || int(s->info.nPage) <= s->info.nMax - s->info.nMin);
    const bool show = needed || (info->fMask & SIF_DISABLENOSCROLL) ||
                      (impl_->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL));
    if (s->bar)
        s->bar->setEnabled(needed);
    if (show != s->shown) {
        s->shown = show;
        plat::detail::LayoutFrame(impl_.get());
    }
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (!s || !info)
        return FALSE;
    const UINT m = info->fMask ? info->fMask : mask;
    if (m & SIF_RANGE)
        info->nMin = s->info.nMin, info->nMax = s->info.nMax;
    if (m & SIF_PAGE)
        info->nPage = s->info.nPage;
    if (m & SIF_POS)
        info->nPos = s->info.nPos;
    if (m & SIF_TRACKPOS)
        info->nTrackPos = s->bar ? s->bar->sliderPosition() : s->info.nPos;
    return TRUE;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (!s)
        return 0;
    const int old = s->info.nPos;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(bar, &si, redraw);
    return old;
}

int CWnd::GetScrollPos(int bar) const {
    const plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    return s ? s->info.nPos : 0;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(bar, &si, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const {
    const plat::detail::ScrollBarState* s = ScrollState(impl_.get(), bar);
    if (minPos)
        *minPos = s ? s->info.nMin : 0;
    if (maxPos)
        *maxPos = s ? s->info.nMax : 0;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    if (!impl_)
        return;
    for (int which : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && int(bar) != which)
            continue;
        EnsureScrollBar(impl_.get(), which);
        impl_->scroll[which].shown = show != FALSE;
    }
    plat::detail::LayoutFrame(impl_.get());
}

void CWnd::ScrollWindow(int, int, LPCRECT, LPCRECT) {
    Invalidate();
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

CWnd* CWnd::GetDlgItem(int id) const {
    for (HWND h : Dependents(m_hWnd, false, true)) {
        CWnd* c = Lookup(h);
        if (c && c->GetDlgCtrlID() == id)
            return c;
    }
    return nullptr;
}

CWnd* CWnd::GetOwner() const {
    return impl_ ? Lookup(impl_->topLevel ? impl_->owner : impl_->parent) : nullptr;
}
CWnd* CWnd::GetParent() const {
    return GetOwner();
}

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w && w->impl_ && !w->impl_->topLevel)
        w = Lookup(w->impl_->parent);
    return const_cast<CWnd*>(w);
}

void CWnd::SetOwner(CWnd* owner) {
    if (impl_ && impl_->topLevel)
        impl_->owner = owner ? owner->m_hWnd : nullptr;
}

CDC* CWnd::GetDC() {
    return m_hWnd ? new CClientDC(this) : nullptr;
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

// =============================================================================================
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
    // This frame and everything it owns, except the newest owned window (opened over it).
    std::vector<HWND> owned;
    std::vector<HWND> todo = {m_hWnd};
    while (!todo.empty()) {
        HWND h = todo.back();
        todo.pop_back();
        for (HWND o : Dependents(h, true, false)) {
            owned.push_back(o);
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
    std::vector<HWND> candidates = {m_hWnd};
    for (HWND h : owned)
        if (h != newest)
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
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
    SetActiveWindow();
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

// =============================================================================================
// CWinApp

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName ? appName : "") {
    gWinApp = this;
}

CWinApp::~CWinApp() {
    if (gWinApp == this)
        gWinApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    if (!m_pMainWnd || !IsWindow(m_pMainWnd->m_hWnd) || !plat::PlatformRunning())
        return ExitInstance();
    if (!gQuitRequested)
        QApplication::exec();
    gQuitRequested = false;
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return gExitCode;
}

HICON CWinApp::LoadIcon(UINT id) const {
    auto it = gIcons.find(id);
    if (it == gIcons.end())
        return nullptr;
    HICON h = IconHandle(id);
    gIconHandles[reinterpret_cast<uintptr_t>(h)] = it->second;
    return h;
}

HICON CWinApp::LoadIcon(LPCSTR name) const {
    return LoadIcon(static_cast<UINT>(reinterpret_cast<uintptr_t>(name) & 0xFFFF));
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const {
    return ::LoadCursor(nullptr, name);
}

// =============================================================================================
// CWaitCursor

CWaitCursor::CWaitCursor() {
    if (plat::PlatformRunning() && plat::IsGuiThread())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor() {
    if (plat::PlatformRunning() && plat::IsGuiThread())
        QApplication::restoreOverrideCursor();
}

void CWaitCursor::Restore() {
    if (plat::PlatformRunning() && plat::IsGuiThread()) {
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
    CWinApp* app = AfxGetApp();
    if (app) {
        if (app->InitInstance())
            rc = app->Run();
        else
            rc = app->ExitInstance();
    }
    ShutdownPlatform();
    return rc;
}

} // namespace plat
