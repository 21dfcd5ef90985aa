#pragma once
// The period prompt's "Nastavit" button: reached by Tab from the prompt's last date field, it
// passes Return and Esc to the prompt (set the period, or close without it) and moves on by Tab
// and Shift+Tab to the fields it is given. Space presses it as any button. GUI thread.

#include "plat/ctrl.h"

namespace QuorvelUniDLL {

class PeriodPromptButton : public CButton {
public:
    CWnd* tabNext = nullptr;     // not owned
    CWnd* tabPrevious = nullptr; // not owned

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace QuorvelUniDLL
