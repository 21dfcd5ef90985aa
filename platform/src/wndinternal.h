#pragma once
// Internals shared by the sources of the window layer (wnd*.cpp): the handle registry, the state
// of the Qt application, the nominal frame, key translation and the widget behind a window.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QApplication>
#include <QIcon>

#include "wndimpl.h"

class QKeyEvent;
class QMessageBox;

namespace plat {
namespace detail {

// Handles: serial numbers in a guarded map, never reused.
extern std::mutex gRegistryMutex;
extern std::unordered_map<uintptr_t, CWnd*> gRegistry;
HWND Register(CWnd* wnd, unsigned long long& serial);
void Unregister(HWND hwnd);

// The Qt application and the state of the GUI thread.
extern std::unique_ptr<QApplication> gApp;
extern std::atomic<QObject*> gDispatcher;
extern std::atomic<bool> gQuitRequested;
extern std::atomic<int> gExitCode;
extern CWinApp* gWinApp;
extern Qt::KeyboardModifiers gKeyModifiers;
extern Qt::MouseButtons gMouseButtons;
extern HWND gLastFocus;
// Beeps asked for (MessageBeep), for tests.
extern std::atomic<int> gBeepCount;
// The entry that the next context menu of an edit control chooses at once instead of showing
// itself (tests): its object name ("edit-paste"), empty for none.
extern std::string gContextMenuChoice;
extern thread_local std::vector<MessageFrame*> tMessageStack;

// A frame destroyed from inside a box's loop that a handler of it or of one of its controls runs
// is deleted when the last of those handlers returns, so that the handler resumes on a live
// object whose window is gone. A frame that its own handler destroys directly is deleted at once,
// as before, so what its destructor does keeps its place among the handler's steps. An owner whose
// owned frame waits so is deleted after it: that frame's destructor may still reach its owner.
// windows: the frame's handle and those of its controls, taken before they were destroyed; owner:
// the handle of the window that owned it.
void DeleteWhenHandlersReturn(CWnd* frame, const std::vector<HWND>& windows, HWND owner);
// Deletes the frames waiting for handlers that have returned now.
void DeleteFramesWhoseHandlersReturned();
extern thread_local size_t tFramesWaitingForDeletion;

// The modal loops of boxes and dialogs now running (a box asked from inside another counts two).
int ModalLoopDepth();
// Stops running the handler of requests to end and gives the signals their default action; a
// request that has arrived stays noted (EndRequested, EndRequestArrived) for the rest of the end.
void StopEndRequestWatch();

// The message being dispatched sits on the thread's stack while its handler runs.
struct StackGuard {
    explicit StackGuard(MessageFrame* f) {
        f->modalLoops = ModalLoopDepth();
        tMessageStack.push_back(f);
    }
    ~StackGuard() {
        tMessageStack.pop_back();
        if (tFramesWaitingForDeletion > 0)
            DeleteFramesWhoseHandlersReturned();
    }
};
// The handles of the window and of all its controls (children, their children, ...).
std::vector<HWND> WindowAndControls(HWND hwnd);
// The handles that DestroyWindow took of a window being destroyed, for its PostNcDestroy.
extern thread_local std::map<const CWnd*, std::vector<HWND>> tDestroyedWindows;
// And the handle of the window that owned it.
extern thread_local std::map<const CWnd*, HWND> tDestroyedOwners;

bool IsOffscreen();

// Nominal Win32 frame around the client.
struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets NominalFrame(DWORD style);

// The widget behind a window: the client area (painting and input) or the outer top-level frame.
QWidget* NewWndWidget(HWND h, bool isClient, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

CWnd::Impl* ImplOf(HWND hwnd);
QWidget* ClientOf(HWND hwnd);
// The windows owned by hwnd (top-level) and its children, newest first.
std::vector<HWND> Dependents(HWND hwnd, bool owned, bool children);

// Keyboard activation as Win32 keeps it: a disabled window takes neither focus nor activation
// (its newest usable owned window takes the activation instead), and the keyboard never stays with
// a window that is gone.
// True when no visible, enabled window has the activation (none, or a window being hidden).
bool NoUsableActiveWindow();
// The newest visible, enabled window among those that hwnd owns, directly or through other owned
// windows (the one holding it modal); nullptr when there is none.
HWND NewestUsableOwned(HWND hwnd);
// Activates the window, or when it is disabled the newest visible enabled window it owns; false
// when neither exists.
bool ActivateUsable(HWND hwnd);
// A disabled top-level window of ours never has the keyboard: the newest visible enabled window it
// owns takes its keys (nullptr when the window is enabled, not ours or owns none).
QWidget* KeyboardInsteadOf(QWidget* top);
// Called before a visible top-level window is hidden: when it has the activation, its nearest
// visible owner (or the window that owner holds modal) takes it.
void PassActivationOn(QWidget* closing, HWND owner);
// A box's or dialog's modal loop runs the dialog given (none: a turn that belongs to a box's loop
// before the box exists): keys typed after the key that closes it wait until the loop has ended and
// the code after it has run.
class ModalLoop {
public:
    explicit ModalLoop(QWidget* dialog);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};
// The desktop's message box on the GUI thread; beforeLoop, when given, gets the box before its
// modal loop starts. Returns the answer.
int ShowDesktopBox(HWND owner, const CString& text, const CString& caption, UINT type,
                   const std::function<void(QMessageBox*)>& beforeLoop);
// The input queue (wndkeyqueue.cpp): keys, clicks and close requests are read in the order the user
// made them, each once the work of the input before it is done, and go where the program's own
// state says (its active window, the control with the focus there).
void InstallKeyQueue();
void RemoveKeyQueue();
// How long input that finds no window waits for one (ms); 0: the program's own bound.
void SetInputWaitBound(int ms);
// Makes the top-level window of the widget the active one (the newest usable window it owns when it
// is disabled): it takes the input at once and is active in Qt (its focus events) once the code
// running now has done its work, so that the focus that code gives wins; immediate when the focus
// was given in the window already (SetFocus). The desktop is asked to follow.
void RequestActivation(QWidget* window, bool immediate = false);
// The program's active top-level window: the one it activated last (Qt follows it once the code
// running now has returned), else Qt's active window.
QWidget* ActiveTopWindow();
// A visible top-level window is about to be hidden: when it is the active one, the window that
// takes the activation next gets it now, and the X keyboard leaves it before it goes.
void PrepareHide(QWidget* top);
// A modal loop (ModalLoop) begins for the dialog, or the newest one has ended.
void NoteModalLoopBegun(QWidget* dialog);
void NoteModalLoopEnded();
// Asks the windows under a top-level window's area to repaint it (after it was hidden or moved).
void RepaintBeneath(HWND hwnd, const QRect& frameArea);

// Rebuilds the Qt menu bar of a top-level window from its menu.
void SyncMenuBar(CWnd::Impl* impl);
// Enters the keyboard mode of a top-level window's menu bar (its first entry highlighted, the keys
// move in it), or leaves it when the bar is in it; nothing for a window without a menu bar.
void ToggleMenuBarByKeyboard(CWnd::Impl* impl);

// Icons registered by id and the handles given out for them.
extern std::map<UINT, QIcon> gIcons;
extern std::map<uintptr_t, QIcon> gIconHandles;
HICON IconHandle(UINT id);

} // namespace detail
} // namespace plat
