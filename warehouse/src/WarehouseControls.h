#pragma once
// Control placement shared by the warehouse list windows: a column of command buttons right of
// the list and "(F7)" buttons at the end of their fields.
#include <functional>

#include "lists/QuorvelDataComboWnd.h"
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
// A look-up field takes its value from its list only: what is typed into it is a search of that
// list. When the field was left with another text than it took the focus with, it shows that text
// again and the look-up list of the chosen code is shown on the typed text: the list already open
// (openPick) when it is that one, else the one openList opens; a list of another look-up is left
// alone. True when something typed was searched, false when nothing was typed.
bool SearchTypedLookup(QuorvelCLabel& field, int chosenCode,
                       const std::function<QuorvelDataComboWnd*()>& openPick,
                       const std::function<void()>& openList);
// A field whose value is required, left: a typed text is searched (SearchTypedLookup); an empty
// field of a shown record asks for a value with openList, unless a look-up list is open already
// (the user went to another look-up).
void LeaveRequiredLookup(QuorvelCLabel& field, int chosenCode, bool recordShown,
                         const std::function<QuorvelDataComboWnd*()>& openPick,
                         const std::function<void()>& openList);

} // namespace QuorvelUniDLL
