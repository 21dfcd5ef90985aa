#pragma once
// The report window: shows a table given as row/cell mark-up (document/ReportMarkup.h) page by
// page on a grey desk, scrolls it and prints it on the printer the user picks. It knows nothing
// of stores; its whole input is a title, a heading and the mark-up. Created with new by its
// opener, which puts itself into its modal state; the report ends that state when it closes,
// posts QN_REPORT_CLOSED (3210) to its owner and deletes itself.

#include <memory>

#include "plat/ctrl.h"
#include "plat/gdi.h"
#include "plat/wnd.h"

#include "document/ReportMarkup.h"
#include "ui/QuorvelGDI.h"

// Menu resource 101: "Tisk" > "Tisk" (40001), "Zavřít" > "Zavřít - Alt+F4" (40002). The pop-ups
// are the caller's and must live as long as the menu bar.
void BuildMenu101(CMenu& menu, CMenu (&popups)[2]);
// Tool bar resource 102: the buttons "Tisk" (40004) and "Zavřít" (40003), in this order.
extern const UINT TOOLBAR_102_IDS[2];

namespace QuorvelUniDLL {

class QuorvelSestava : public CFrameWnd {
public:
    QuorvelSestava(CString title, CString heading, CString markup, CWnd* owner);
    QuorvelSestava(CString title, CString heading, CString markup, int closingOffset, CWnd* owner);
    ~QuorvelSestava() override;

    // Layout constants, fonts and parsing; called by the constructors.
    void init();
    // Fills the table from the mark-up; a failure shows the parser message and keeps the rows
    // parsed until then.
    void ParserXML(CString markupText);
    // Called last in every paint of the screen; draws nothing here.
    virtual void PaintExtra(CDC* dc);

    CString markup;
    CString heading;
    int rowsPerPage = REPORT_ROWS_PER_PAGE;
    ReportTable table;
    int closingOffset = 0;
    int pageStep = 0;
    int scrollRange = 0;
    int windowHeightAtCreation = 600;
    CWnd* owner = nullptr;
    int printWidth = REPORT_PRINT_WIDTH;
    int deskHeight = 0;
    int scrollPosition = 0;
    std::unique_ptr<QuorvelGDI> gdi;
    // The pictures of the tool bar's buttons: a printer and a cross, 16 x 15 pixels each.
    CBitmap toolBarPictures;
    CToolBar toolBar;
    int screenWidth = 0;
    RECT sheetRect{10, -20, 1970, -3078};
    int pageCount = 1;
    int leftMargin = REPORT_LEFT_MARGIN;
    int rowHeight = REPORT_ROW_HEIGHT;
    int rowCount = 0;
    CFont headingFont;
    CFont boldRowFont;
    CFont rowFont;

    void OnPrintCommand();
    void OnCloseCommand();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Construct(const CString& title, const CString& headingText, const CString& markupText,
                   CWnd* ownerWnd);
    void ScrollBy(int delta);
    void DrawOp(CDC& dc, const ReportDrawOp& op);
    CMenu menu_;
    CMenu menuPopups_[2];
    HWND ownerHwnd_ = nullptr;
};

} // namespace QuorvelUniDLL
