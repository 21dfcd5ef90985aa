#pragma once
// Test helpers for windows: input through a widget's own event path, grabbing the client area,
// and pumping messages. The test main (plattest) runs offscreen on a pinned 1280 x 1024, 96 dpi
// screen unless QT_QPA_PLATFORM says otherwise.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plat/afx.h"
#include "plat/wnd.h"

class CListBox;

namespace plat {

// A key pressed and released in the window's focused widget (or the window itself). vk is the
// virtual key; textUtf8 the text the keyboard types (for letters and symbols).
void KeyPress(CWnd* wnd, UINT vk, const char* textUtf8 = nullptr, bool ctrl = false, bool alt = false,
              bool shift = false);
// Types UTF-8 text character by character.
void TypeText(CWnd* wnd, const char* textUtf8);
// Keys typed faster than the program reads them: press and release are queued, as the desktop
// queues them, to the top-level window that holds wnd (the one with the keyboard when they are
// typed) and reach the program when it next pumps messages. Nothing is handled here.
void QueueKey(CWnd* wnd, UINT vk, const char* textUtf8 = nullptr, bool shift = false);
void QueueText(CWnd* wnd, const char* textUtf8);
// A key typed with Alt held, queued as QueueKey: Alt goes down, the key down and up, Alt up.
void QueueAltKey(CWnd* wnd, UINT vk);
// A key typed with Control held (Ctrl+A, Ctrl+C), queued so.
void QueueCtrlKey(CWnd* wnd, UINT vk);
// How long keys that find no window to take them wait for one (ms) before they go to the active
// window or are dropped with a beep; 0 restores the program's own bound (10 s).
void SetInputWaitBound(int ms);
// Puts a text (UTF-8) on the clipboard.
void SetClipboardText(const char* textUtf8);
// The clipboard's text (UTF-8).
std::string ClipboardText();
// Opens an edit control's context menu and chooses the entry with the object name
// ("edit-paste", "edit-copy", ...) as the user would.
void ChooseFromContextMenu(CWnd* edit, const char* entryName);
// Chooses an entry of a frame's menu bar as a user would: the pop-ups by their captions, then the
// entry (code page 1250 texts, as the menu holds them). Each pop-up is filled as when it opens. The
// entry posts its command to the frame; false when the path names no enabled entry.
bool ChooseMenuEntry(CWnd* frame, const std::vector<std::string>& captions);
// Drags a text (UTF-8) from another program and drops it on an edit control at client
// coordinates.
void DropText(CWnd* edit, const char* textUtf8, int x = 2, int y = 2);
// An input method commits a text (UTF-8) into an edit control.
void CommitInputMethodText(CWnd* edit, const char* textUtf8);
// The beeps asked for (MessageBeep) since the program started.
int BeepCount();
// A left (or right) click, or a double click, at client coordinates.
void Click(CWnd* wnd, int x, int y, bool right = false, bool doubleClick = false);

// Pixels of a window's client area (children included) as painted now.
class Pixels {
public:
    Pixels() = default;
    Pixels(int w, int h, std::vector<uint32_t> argb) : width_(w), height_(h), argb_(std::move(argb)) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return argb_.empty(); }
    // The colour at a point; 0xFFFFFFFF outside.
    COLORREF At(int x, int y) const;
    // Pixels in the rectangle that differ from the background colour by more than tolerance
    // in any channel.
    int CountInk(const RECT& area, COLORREF background, int tolerance = 40) const;
    // Pixels in the rectangle of exactly this colour (within tolerance).
    int CountColor(const RECT& area, COLORREF color, int tolerance = 0) const;
    // The bounding box of ink in the rectangle; empty when none.
    RECT InkBounds(const RECT& area, COLORREF background, int tolerance = 40) const;
    bool SavePng(const std::string& pathUtf8) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> argb_;
};

// The window that the desktop keeps this top-level window above (on X11 its WM_TRANSIENT_FOR),
// or nullptr when there is none.
HWND TransientOwner(CWnd* wnd);

// The windows that exist now (controls too), in no particular order.
std::vector<CWnd*> ExistingWindows();
// Destroys every existing window that match picks. The list is taken anew after each destroy, since
// a window takes its owned windows and controls with it; each window is tried once.
void DestroyWindowsWhere(const std::function<bool(CWnd*)>& match);
// The one existing window of the type, nullptr when none.
template <class W> W* FindWindowOfType() {
    for (CWnd* w : ExistingWindows())
        if (auto* found = dynamic_cast<W*>(w))
            return found;
    return nullptr;
}

// What a user would see wrong in a window's layout, one line per fault naming the control by its
// text: a control's text wider than the control, a list line's cell running past the list's
// edge, a control reaching out of its window, or a control lying under a sibling (frames may hold
// controls). Hidden controls do not count.
std::vector<std::string> LayoutFaults(CWnd* window);
// The same faults as one text, each line ending in a newline; empty when the window has none.
// cutsOnly keeps the cut texts and list cells alone, for windows whose controls overlap on purpose.
std::string LayoutFaultText(CWnd* window, bool cutsOnly = false);

// The faults of a list whose lines each show one of the texts whole in a cell of its own, one line
// each ("line 3 ..."): a line where none of the texts begins inside the list, or where the text is
// cut, runs into the next cell or past the list, or (smaller) is drawn at the list's full size.
std::vector<std::string> ListTextFaults(CListBox* box, const std::vector<CString>& texts, bool smaller);

// Paints what is pending and grabs the client area.
Pixels Grab(CWnd* wnd);
// Processes events and posted messages for ms milliseconds (0: what is pending now).
void PumpMessages(int ms = 0);

} // namespace plat
