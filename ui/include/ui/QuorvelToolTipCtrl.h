#pragma once
// The framework's tool-tip control and the registration of a control with it.

#include "plat/ctrl.h"

namespace QuorvelUniDLL {

class QuorvelToolTipCtrl : public CToolTipCtrl {};

} // namespace QuorvelUniDLL

// Registers the control with the tool tip by the control's handle (subclassing it), owner the
// control's parent; returns the tool tip's answer, non-zero on success.
int AddControlToolTip(const CString& text, CWnd* control, QuorvelUniDLL::QuorvelToolTipCtrl* toolTip);
