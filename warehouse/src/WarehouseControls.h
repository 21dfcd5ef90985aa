#pragma once
// Control placement shared by the warehouse list windows: a column of command buttons right of
// the list and "(F7)" buttons at the end of their fields.
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

// The control's rectangle in the parent's client coordinates.
RECT ClientRectOf(CWnd& parent, CWnd& control);
// Widens the window by the width of a command column; returns the list's client rectangle.
RECT WidenForCommandColumn(CWnd& window, CWnd& list, int width);
// An owner-drawn button in the warehouse font and colour.
void CreateWarehouseButton(CWnd& parent, QuorvelGDI& gdi, QuorvelCButton& button, const char* caption,
                           RECT rect, UINT id);
// A button of the width at the right end of the field, which gives up the room.
void AttachLookupButton(CWnd& parent, QuorvelGDI& gdi, QuorvelCLabel& field, QuorvelCButton& button,
                        const char* caption, UINT id, int width);

} // namespace QuorvelUniDLL
