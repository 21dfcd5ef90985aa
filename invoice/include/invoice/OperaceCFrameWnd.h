#pragma once
// The item operations window "Operace s fakturačními položkami": a matrix of 32 buttons, one per
// operation (rows) and set of items (columns: selected, unselected, found, page, all). It holds
// no logic: each button posts its code to the owner (the main window), which runs the operation
// on the invoice. One at a time (gOperationsWindowOpen); modeless; the owner holds it in modal
// state while a search box it asked for is open.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

// One operation button: its id, place in the matrix, the code it posts (0: the key F3 instead)
// and its tool tip.
struct OperationButtonSpec {
    UINT id;
    int row;
    int column;
    UINT code;
    const char* caption;
    const char* tip;
};
constexpr int OPERATION_BUTTONS = 32;
extern const OperationButtonSpec kOperationButtons[OPERATION_BUTTONS];

constexpr UINT OPERATIONS_CLOSE_ID = 100;
constexpr UINT OPERATIONS_CLEAR_FOUND_ID = 33;

class OperaceCFrameWnd : public CFrameWnd {
public:
    // Creates the frame (100, 50)-(650, 430) and sets gOperationsWindowOpen.
    OperaceCFrameWnd();
    // Clears gOperationsWindowOpen and the owner's pointer; during an advance settlement the
    // advances menu leaves its modal state.
    ~OperaceCFrameWnd() override;

    // Gives every operation button the colour of its column.
    void ColourButtons();

    CWnd* owner = nullptr; // the main window; receives every code
    int itemPagesOpen = 0;
    QuorvelCButton buttons[OPERATION_BUTTONS];
    CButton closeButton;
    CButton clearFoundButton;
    QuorvelToolTipCtrl toolTip;
    int topMargin = 40;
    int buttonHeight = 25;
    int buttonWidth = 90;
    int columnGap = 15;
    int rowGap = 5;
    int paintWidth = 650;
    int paintHeight = 430;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

private:
    void OnOperationButton(UINT code);
    void OnSearchAll();
    void PostToOwner(UINT message, WPARAM code);
    RECT ButtonRect(int row, int column) const;
};

} // namespace QuorvelUniDLL
