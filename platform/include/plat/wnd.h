#pragma once
// Windows and messages: CWnd, CFrameWnd, CWinApp, CMenu, CWaitCursor, posting and sending.
//
// Window handles are serial numbers that are never reused, so a stale handle is simply not a
// window any more (IsWindow is false, posts to it are dropped). Only the GUI thread touches
// windows; workers may post, test handles and ask for redraws, which are queued.

#include <functional>
#include <memory>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

class CDC;
class CFont;
class CMenu;
class CScrollBar;
class CWnd;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// Menu item flags.
#define MF_STRING 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L

// Cursors and icons by number.
#define IDC_ARROW ((LPCSTR)32512)
#define IDC_IBEAM ((LPCSTR)32513)
#define IDC_WAIT ((LPCSTR)32514)
#define IDC_HAND ((LPCSTR)32649)
#define IDI_APPLICATION ((LPCSTR)32512)
#define ICON_SMALL 0
#define ICON_BIG 1
#define MAKEINTRESOURCE(i) ((LPCSTR)((ULONG_PTR)((WORD)(i))))

// A menu bar or pop-up menu built in code. Entries send WM_COMMAND with their id to the frame.
class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // An entry: MF_STRING with an id, MF_POPUP with a sub-menu handle as id, or MF_SEPARATOR.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    // The pop-up at a position, or nullptr.
    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    // The caption of an entry (by id, or by position with MF_BYPOSITION) and its length; 0 and an
    // empty text when there is no such entry.
    int GetMenuString(UINT idOrPosition, CString& text, UINT flags) const;
    // The entry's MF_GRAYED, MF_DISABLED, MF_CHECKED and MF_POPUP flags; (UINT)-1 when none.
    UINT GetMenuState(UINT idOrPosition, UINT flags) const;
    UINT CheckMenuItem(UINT id, UINT check);
    UINT EnableMenuItem(UINT id, UINT enable);
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU menu);

    HMENU m_hMenu = nullptr;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the platform window; WM_CREATE is handled before it returns. A child window
    // (WS_CHILD) lives inside its parent's client area; otherwise the parent is the owner.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    // Destroys owned windows (newest first), then this window: WM_DESTROY, its children,
    // WM_NCDESTROY and PostNcDestroy. FALSE when there is no window.
    virtual BOOL DestroyWindow();

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    // The object of a live handle, or nullptr.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();

    // State and geometry.
    BOOL ShowWindow(int cmdShow);
    void UpdateWindow();
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPSTR buffer, int maxCount) const;
    int GetWindowTextLength() const;
    void GetClientRect(LPRECT rect) const;
    // The outer rectangle in screen coordinates (the nominal frame around the client).
    void GetWindowRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    // Outer rectangle: screen coordinates for a top-level window, parent client ones for a child.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL IsChild(const CWnd* wnd) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    CWnd* SetCapture();
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    BOOL SetMenu(CMenu* menu);
    CMenu* GetMenu() const;
    void DrawMenuBar();
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clip = nullptr);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    // The owner of a top-level window, the parent of a child window.
    CWnd* GetOwner() const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    void SetOwner(CWnd* owner);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Handlers with the framework's names; each defaults to Default().
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnClose();
    virtual void OnKeyDown(UINT ch, UINT repCnt, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repCnt, UINT flags);
    virtual void OnChar(UINT ch, UINT repCnt, UINT flags);
    virtual void OnSysKeyDown(UINT ch, UINT repCnt, UINT flags);
    virtual void OnSysKeyUp(UINT ch, UINT repCnt, UINT flags);
    virtual void OnSysChar(UINT ch, UINT repCnt, UINT flags);
    virtual void OnUniChar(UINT ch, UINT repCnt, UINT flags);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    // A control's own handling of a notification its parent received (WM_COMMAND, WM_NOTIFY,
    // WM_DRAWITEM); TRUE when handled, and the parent's handler does not run.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    struct Impl;
    Impl* GetImpl() const { return impl_.get(); }

protected:
    // Builds the platform window behind a handle; controls override it to give their own widget.
    virtual void CreatePlatformWindow(const CREATESTRUCT& cs);

private:
    friend struct WndAccess;
    std::unique_ptr<Impl> impl_;
};

class CFrameWnd : public CWnd {
public:
    static const RECT rectDefault;

    // A top-level frame; parent is its owner. The menu name is unused (menus are built in code).
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                DWORD exStyle = 0, void* context = nullptr);
    using CWnd::Create;

    // Counted: the first level disables this frame and its owned windows except the newest
    // (the one just opened over it); the last EndModalState enables them again.
    void BeginModalState();
    void EndModalState();
    BOOL InModalState() const { return modalDepth_ > 0; }
    void ActivateFrame(int cmdShow = -1);

    void PostNcDestroy() override;
    void OnClose() override;

private:
    int modalDepth_ = 0;
    std::vector<HWND> disabled_;
};

class CWinApp {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // Runs the message loop until the main window is destroyed; returns at once without one.
    virtual int Run();
    virtual int ExitInstance();
    // An icon registered with plat::RegisterIcon, or nullptr.
    HICON LoadIcon(UINT id) const;
    HICON LoadIcon(LPCSTR name) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const;

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_pszAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
void PostQuitMessage(int exitCode);

// Free message functions on handles: any thread may post and test; SendMessage from a worker
// waits for the GUI thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, void* region, UINT flags);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
// The key state while a key or mouse message is handled: the high bit set while pressed.
SHORT GetKeyState(int virtualKey);
int GetSystemMetrics(int index);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
BOOL ReleaseCapture();
BOOL MessageBeep(UINT type);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXFRAME 32
#define SM_CYFRAME 33

// The wait cursor while the object lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

namespace plat {

// Starts the Qt application (one per process; before any window, font or image). The GUI
// start-up then installs the desktop responder; tests keep their own.
bool InitPlatform(int& argc, char** argv);
// Destroys the windows still open, then the Qt application.
void ShutdownPlatform();
bool PlatformRunning();
// Installs the responder that asks the real user (message boxes, print and file dialogs, shell).
void InstallDesktopResponder();
// Runs the application: InitPlatform, the desktop responder, InitInstance, Run, ShutdownPlatform.
int RunApplication(int argc, char** argv);
// Runs the handler on the GUI thread when the process is asked to end from outside: SIGTERM,
// SIGINT or SIGHUP (the signal handler only wakes the event loop through a pipe) or the window
// system's end of the session. An empty function gives the signals their default action again, and
// so do the handler's first run and the end of CWinApp::Run's event loop: a second request during
// the end ends the process. After InitPlatform.
void SetEndRequestHandler(std::function<void()> handler);
// True once the handler of a request to end has run, also after the event loop has ended (until
// SetEndRequestHandler is called again): the program is ending and nobody may be there to answer
// a box. plat::EndRequestArrived tells a request that has come and whose handler has not run yet.
bool EndRequested();
// Runs the handler when the display's connection breaks (no window can show any more) or when the
// start finds no display to connect to, on the GUI thread, as the last thing the process does: the
// process says so on its standard error and ends with status 1. The handler must not use windows.
// Any time; InitPlatform starts the watch.
void SetDisplayLostHandler(std::function<void()> handler);
// Starts the watch for a display whose connection broke (InitPlatform calls it before it starts
// Qt), and keeps Qt's X11 platform from loading an OpenGL integration unless the user chose one.
void WatchDisplayConnection();

// Screen metrics that window DCs, GetSystemMetrics and the drawing objects see. Tests pin them;
// otherwise they come from the primary screen.
struct ScreenMetrics {
    int width = 0;
    int height = 0;
    int dpiX = 96;
    int dpiY = 96;
};
void PinScreen(int width, int height, int dpi);
void UnpinScreen();
ScreenMetrics Screen();

// Registers the picture file of an icon id (LoadIcon finds it); false when it cannot be read.
bool RegisterIcon(UINT id, const char* pathUtf8);

// Processes pending events, posted messages and deferred deletions, for up to ms milliseconds.
void ProcessEvents(int ms = 0);
// True on the GUI thread.
bool IsGuiThread();

} // namespace plat
