#pragma once
// Internals of the window layer shared by the window, drawing and control code.

#include <functional>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "plat/wnd.h"

class QKeyEvent;
class QMenuBar;
class QScrollBar;

namespace plat {
namespace detail {

// A window's persistent drawing surface (or a bitmap's pixels). DCs share one painter on it,
// begun on first use and ended when the last DC lets go.
struct Surface {
    QImage image;
    std::unique_ptr<QPainter> painter;
    int users = 0;

    QPainter* Painter() {
        if (image.isNull())
            return nullptr;
        if (!painter) {
            painter = std::make_unique<QPainter>();
            if (!painter->begin(&image)) {
                painter.reset();
                return nullptr;
            }
        }
        return painter.get();
    }
    void Use() { ++users; }
    void Unuse() {
        if (--users <= 0) {
            users = 0;
            EndPainter();
        }
    }
    void EndPainter() {
        if (painter) {
            painter->end();
            painter.reset();
        }
    }
    // A new size keeps the pixels that still fit; the rest is white.
    void Resize(int w, int h, int dpi);
};

struct ScrollBarState {
    QScrollBar* bar = nullptr;
    SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
    bool shown = false;
};

} // namespace detail
} // namespace plat

struct CWnd::Impl {
    HWND hwnd = nullptr;
    unsigned long long serial = 0;
    QPointer<QWidget> outer;  // the top-level window, or the child widget itself
    QPointer<QWidget> client; // the client area: painting, input, children
    bool topLevel = true;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    HWND owner = nullptr;  // top-level windows
    HWND parent = nullptr; // child windows
    CString text;
    std::shared_ptr<plat::detail::Surface> surface;
    QRegion updateRegion;
    bool erasePending = false;
    bool inPaint = false;
    bool destroying = false;
    CFont* font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    CMenu* menu = nullptr;
    QPointer<QMenuBar> menuBar;
    plat::detail::ScrollBarState scroll[2]; // SB_HORZ, SB_VERT
    COLORREF background = 0;
    bool hasBackground = false;
    // The control that had the focus in this top-level window when it was disabled: Qt forgets it
    // then, Win32 keeps it for the window's return.
    QPointer<QWidget> focusBeforeDisable;
};

namespace plat {
namespace detail {

// The window of a live handle (GUI thread), or nullptr.
CWnd* Lookup(HWND hwnd);
// The handle whose widget this is (or an ancestor's), or nullptr.
HWND HandleOfWidget(const QWidget* widget);
// Marks a widget as belonging to a handle.
void TagWidget(QWidget* widget, HWND hwnd);
// All live windows in creation order.
std::vector<HWND> AllWindows();

// Dispatches a message to a window's WindowProc with the message on the thread's stack;
// 0 for a dead handle. *defaultCalled tells whether the handler asked for default processing
// (Default() or DefWindowProc of the same message): a control then runs its own Qt handling.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* defaultCalled = nullptr);
// A Qt key event as the window's key messages: on a press WM_CHAR (WM_SYSCHAR with Alt) is posted
// as TranslateMessage does, then WM_KEYDOWN (WM_SYSKEYDOWN) is dispatched; a release dispatches
// WM_KEYUP (WM_SYSKEYUP). True when the handler asked for default processing.
bool DispatchKey(HWND hwnd, QKeyEvent* event, bool down);
// True when Default() was called for the message being dispatched with this frame.
struct MessageFrame {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool defaultCalled = false;
    int modalLoops = 0; // the box loops running when its handler began (StackGuard)
};
MessageFrame* CurrentMessage();

// Runs fn on the GUI thread: at once there, queued from a worker (waiting when wait is true).
void RunOnGui(std::function<void()> fn, bool wait);
// Gives a window its widgets (controls build their own Qt widget and call this).
void AttachWidgets(CWnd* wnd, QWidget* outer, QWidget* client);
// Lays out menu bar, scroll bars and client inside a top-level window.
void LayoutFrame(CWnd::Impl* impl);
int ScreenDpi();

} // namespace detail
} // namespace plat
