#pragma once
// A plain button (push or radio) that hands Esc on to its window. A button keeps the keys it is
// given, so without this Esc pressed while the button has the focus would not reach the window
// that closes on it.

#include "plat/ctrl.h"

namespace QuorvelUniDLL {

class EscForwardingButton : public CButton {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace QuorvelUniDLL
