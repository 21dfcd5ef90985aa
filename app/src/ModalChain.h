#pragma once
// The end of a modal chain link: the window that held its opener modal gives it back.
#include "plat/wnd.h"

namespace QuorvelUniDLL {

// Ends the frame's modal state, activates and focuses it; nothing for a window that is gone.
inline void EndModalOf(CWnd* window) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(window); frame && ::IsWindow(frame->m_hWnd)) {
        if (frame->InModalState())
            frame->EndModalState();
        frame->SetActiveWindow();
        frame->SetFocus();
    }
}

} // namespace QuorvelUniDLL
