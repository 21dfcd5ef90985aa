#pragma once
// The print-preview frame "Tiskové sestavy" of the printouts drawn directly on the device: a
// full-screen window with menu 101, the floating tool bar 102 and a vertical scroll bar, showing
// an A4 page in 0.1 mm units (MM_LOMETRIC) that scrolls by keys and the scroll bar. The plain
// frame draws an empty page with a grid of dots; derived windows draw and print their own page.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "plat/ctrl.h"
#include "plat/wnd.h"

namespace QuorvelUniDLL {

class CSestava : public CFrameWnd {
public:
    enum : UINT {
        ID_PRINT_MENU = 40001,
        ID_CLOSE_MENU = 40002,
        ID_CLOSE_BUTTON = 40003,
        ID_PRINT_BUTTON = 40004
    };

    // Creates the window (0, 0)-(gScreenWidth, gScreenHeight) over the main window.
    CSestava();
    ~CSestava() override = default;

    // The layout values: line step 50, document height 2600, position 0, columns and rows.
    void InitLayout();
    // Moves the view by delta within 0 and DocumentHeight - PageSize.
    void ScrollBy(int delta);
    // The plain frame's print command: a placeholder box.
    virtual void OnButPrnClicked();
    // Called at the end of the window's creation.
    virtual void AfterCreate() {}

    CToolBar ToolBar;
    int ColumnX[10] = {};
    int RowY[150] = {};
    int DocumentHeight = 2600;
    int PageSize = 0;
    int ScrollPosition = 0;
    int LineStep = 50;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The grey hatched desk over the rectangle.
    static void PaintDesk(CDC& dc, const RECT& rect);
    // The page's shadow line from (1980, 10) down to y.
    static void PaintShadow(CDC& dc, int bottom);

private:
    CMenu menu_;
    CMenu menuPopups_[2];
};

} // namespace QuorvelUniDLL
