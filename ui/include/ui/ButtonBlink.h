#pragma once
// The blink of a button, run by a worker thread. The worker never touches the button object or
// a widget: it only posts brush switches to the button's window handle, and a handle whose
// window is gone drops them, so the button may be destroyed while it blinks.

#include <functional>

#include "plat/afx.h"

// Posted to the button: wParam 1 shows the first blink brush, 2 the second (WM_APP + 0x1B1).
constexpr UINT QUORVEL_BLINK_MESSAGE = 0x8000 + 0x1B1;

// What the worker needs, copied from the button when the blink starts.
struct BlinkJob {
    HWND button = nullptr;
    int count = 0;
    DWORD firstPauseMs = 0;
    DWORD secondPauseMs = 0;
};

// The window functions the worker calls (the platform's own ones in the program).
struct BlinkHost {
    std::function<bool(HWND)> isWindow;
    std::function<void(HWND, UINT, WPARAM, LPARAM)> post;
    std::function<void(DWORD)> sleep;
};

// The worker's loop: holds the named mutex "QuorvelButtMutex1" (so blinks run one after another,
// also across processes) and alternates the two brushes count times while the button's window
// exists, stopping as soon as it is gone.
void RunBlinkJob(const BlinkJob& job, const BlinkHost& host);
