/*
 * Shows a tabular report in its own frame window, scrolls it and prints it. The constructors run
 * Construct, which creates the window and then has init parse the markup into table and derive
 * page count, desk height and scroll range from it. OnPaint and OnPrintCommand hand that same
 * table to the layout functions, which call back with drawing operations that DrawOp puts on the
 * device context. Positions are logical units with y growing upwards, so the report runs down into
 * negative y. Closing goes through DestroyWindow to OnDestroy, which gives control back to the
 * owner.
 */
#include "document/QuorvelSestava.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "document/KmxHeadLine.h"
#include "document/KmxPdfWriter.h"
#include "plat/print.h"
#include "plat/ui.h"
#include "ui/QuorvelNotifyCode.h"

// The ids written here must stay equal to ID_PRINT_MENU and ID_CLOSE_MENU, by which OnCommand
// recognises the two items.
void BuildMenu101(CMenu& menu, CMenu (&popups)[2]) {
    struct Entry {
        const char* popup;
        UINT id;
        const char* item;
    };
    static const Entry entries[] = {{"Tisk", 40001, "Tisk"}, {"Zavřít", 40002, "Zavřít - Alt+F4"}};
    menu.CreateMenu();
    for (int i = 0; i < 2; ++i) {
        popups[i].CreatePopupMenu();
        popups[i].AppendMenu(MF_STRING, entries[i].id, entries[i].item);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popups[i].m_hMenu), entries[i].popup);
    }
}

// The order is shared with OnCreate's button texts and with the picture strip: button 0 prints and
// button 1 closes.
const UINT TOOLBAR_102_IDS[2] = {40004, 40003};

// Draws the tool bar's two pictures side by side on the button face: a printer ("Tisk") and a red
// cross ("Zavřít").
void DrawToolBarPictures(CBitmap& well, CWnd* window) {
    CClientDC screen(window);
    // The strip holds two pictures of 16 by 15 pixels, the picture size OnCreate gives the tool
    // bar; the second one starts at x = 16.
    if (!well.CreateCompatibleBitmap(&screen, 32, 15))
        return;
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* oldBitmap = dc.SelectObject(&well);
    dc.FillSolidRect(0, 0, 32, 15, GetSysColor(COLOR_BTNFACE));
    CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush paper(RGB(255, 255, 255)), body(RGB(160, 160, 160)), light(RGB(0, 170, 0));
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&paper);
    dc.Rectangle(4, 1, 12, 7);
    dc.SelectObject(&body);
    dc.Rectangle(1, 6, 15, 12);
    dc.SelectObject(&paper);
    dc.Rectangle(4, 10, 12, 15);
    const RECT lamp{11, 7, 13, 9};
    dc.FillRect(&lamp, &light);
    CPen cross(PS_SOLID, 2, RGB(200, 0, 0));
    dc.SelectObject(&cross);
    dc.MoveTo(19, 2);
    dc.LineTo(29, 12);
    dc.MoveTo(29, 2);
    dc.LineTo(19, 12);
    // The old objects go back in before the pens, brushes and dc are destroyed, because GDI does
    // not delete a pen or brush that is still selected. The bitmap must also leave this dc before
    // the tool bar can use it.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldBitmap);
}

namespace QuorvelUniDLL {

namespace {

constexpr BYTE OUT_CHARACTER_PRECISION = 2;
constexpr BYTE CLIP_CHARACTER_PRECISION = 1;
constexpr int ID_PRINT_MENU = 40001;
constexpr int ID_CLOSE_MENU = 40002;
constexpr int ID_CLOSE_BUTTON = 40003;
constexpr int ID_PRINT_BUTTON = 40004;
constexpr int ID_PRINT = 2001;
constexpr int ID_CLOSE = 2000;

// The fonts' cell heights in logical units; the em of Times New Roman is its cell height over 1.107.
constexpr int HEADING_HEIGHT = 50;
constexpr int ROW_HEIGHT = 40;
constexpr double TIMES_CELL_RATIO = 1.107;

// Measures text for the layout code in the sizes MakeFont creates. CreateFont takes a positive
// height as the cell height, while the measuring function wants the em, hence the division: a
// row's 40 becomes about 36.1 and the heading's 50 about 45.2.
int ReportTextWidth(ReportFont font, const CString& text) {
    KmxFont measured;
    measured.bold = font != ReportFont::Row;
    const int height = font == ReportFont::Heading ? HEADING_HEIGHT : ROW_HEIGHT;
    return KmxTextWidthAtEm(text, measured, height / TIMES_CELL_RATIO);
}

void MakeFont(CFont& font, int height, int weight) {
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECISION,
                    CLIP_CHARACTER_PRECISION, DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman CE");
}

} // namespace

QuorvelSestava::QuorvelSestava(CString title, CString headingText, CString markupText, CWnd* ownerWnd) {
    Construct(title, headingText, markupText, ownerWnd);
}

QuorvelSestava::QuorvelSestava(CString title, CString headingText, CString markupText, int offset,
                               CWnd* ownerWnd) {
    Construct(title, headingText, markupText, ownerWnd);
    // Set after Construct, because init resets closingOffset to 0.
    closingOffset = offset;
}

void QuorvelSestava::Construct(const CString& title, const CString& headingText, const CString& markupText,
                               CWnd* ownerWnd) {
    gdi = std::make_unique<QuorvelGDI>();
    // Create sends WM_CREATE before it returns, so OnCreate has already stored
    // windowHeightAtCreation when init computes the scroll range from it.
    Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL, RECT{0, 0, 800, 600}, AfxGetMainWnd(),
           MAKEINTRESOURCE(101));
    BuildMenu101(menu_, menuPopups_);
    SetMenu(&menu_);
    owner = ownerWnd;
    // The handle is kept beside the pointer so that OnDestroy can look the owner up again instead
    // of following a pointer kept since construction.
    ownerHwnd_ = ownerWnd ? ownerWnd->m_hWnd : nullptr;
    // The added empty row is counted in rowCount, and the closing rule's position in the layout
    // code allows for it.
    markup = markupText + "<P></P>";
    heading = headingText;
    init();
}

QuorvelSestava::~QuorvelSestava() {
    PostNotifyCode(ownerHwnd_, QN_REPORT_CLOSED);
    // The owner's modal state was ended once, by OnDestroy: a second end could release a level
    // that another window holds.
}

// The order matters: ParserXML needs rowsPerPage to count the pages, and the scroll range needs
// that page count. A heading that wraps to more lines leaves fewer rows on a page, so it is
// measured first.
void QuorvelSestava::init() {
    rowsPerPage = ReportRowsPerPage(static_cast<int>(ReportHeadingLines(heading, &ReportTextWidth).size()));
    rowHeight = REPORT_ROW_HEIGHT;
    printWidth = REPORT_PRINT_WIDTH;
    leftMargin = REPORT_LEFT_MARGIN;
    closingOffset = 0;
    rowCount = 0;
    screenWidth = gdi->screenWidth;
    MakeFont(headingFont, HEADING_HEIGHT, 700);
    MakeFont(boldRowFont, ROW_HEIGHT, 700);
    MakeFont(rowFont, ROW_HEIGHT, 400);
    ParserXML(markup);
    scrollRange = ReportScrollRange(pageCount, windowHeightAtCreation);
    sheetRect = RECT{10, -20, 1970, -3078};
}

// A failed parse still leaves the rows read so far in table, so the counts are taken from it
// either way and the message comes afterwards.
void QuorvelSestava::ParserXML(CString markupText) {
    const bool ok = ParseReportMarkup(markupText, table);
    rowCount = table.rowCount;
    pageCount = ReportPageCount(rowCount, rowsPerPage);
    deskHeight = ReportDeskHeight(pageCount);
    if (!ok)
        ::MessageBox(m_hWnd, "Chyba parseru void QuorvelSestava::ParserXML(CString XMLText)",
                     plat::ApplicationTitle(), MB_OK);
}

int QuorvelSestava::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    windowHeightAtCreation = cs->cy;
    // Without a tool bar the window still opens, since the menu offers the same two commands.
    if (toolBar.CreateEx(this) && toolBar.SetButtons(TOOLBAR_102_IDS, 2)) {
        toolBar.SetButtonText(0, "Tisk");
        toolBar.SetButtonText(1, "Zavřít");
        toolBar.SetSizes(SIZE{48, 42}, SIZE{16, 15});
        DrawToolBarPictures(toolBarPictures, this);
        // The tool bar is given just the handle, so the bitmap lives in a member and not in a
        // local variable.
        toolBar.SetBitmap(static_cast<HBITMAP>(toolBarPictures.m_hObject));
        toolBar.FloatAt(POINT{670, 300});
    }
    return 0;
}

// The owner's modal state ends before it is activated, because a window that is still disabled
// cannot take the user's input. The InModalState check avoids ending a state that is no longer
// there.
void QuorvelSestava::OnDestroy() {
    CWnd* ownerWnd = CWnd::FromHandle(ownerHwnd_);
    if (auto* frame = dynamic_cast<CFrameWnd*>(ownerWnd)) {
        if (frame->InModalState())
            frame->EndModalState();
    }
    if (ownerWnd)
        ownerWnd->SetActiveWindow();
    CFrameWnd::OnDestroy();
}

// Reports the background as erased without touching it. OnPaint covers the area with the desk
// pattern itself, and skipping the erase avoids flicker while scrolling.
BOOL QuorvelSestava::OnEraseBkgnd(CDC*) {
    return TRUE;
}

BOOL QuorvelSestava::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_PRINT_MENU:
    case ID_PRINT_BUTTON:
    case ID_PRINT:
        OnPrintCommand();
        return TRUE;
    case ID_CLOSE_MENU:
    case ID_CLOSE_BUTTON:
    case ID_CLOSE:
        OnCloseCommand();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void QuorvelSestava::OnCloseCommand() {
    DestroyWindow();
}

void QuorvelSestava::PaintExtra(CDC*) {}

// Serves both the screen and the printer. Each text selects its own font, so operations do not
// depend on the font left by an earlier one.
void QuorvelSestava::DrawOp(CDC& dc, const ReportDrawOp& op) {
    switch (op.kind) {
    case ReportDrawOp::Text:
        dc.SelectObject(op.font == ReportFont::Heading ? &headingFont
                        : op.font == ReportFont::Bold  ? &boldRowFont
                                                       : &rowFont);
        // No text's background covers a rule or a text drawn before it.
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(op.x, op.y, *op.text);
        break;
    case ReportDrawOp::Rule:
        dc.MoveTo(op.x, op.y);
        dc.LineTo(op.x2, op.y2);
        break;
    case ReportDrawOp::Sheet:
        dc.Rectangle(op.x, op.y, op.x2, op.y2);
        break;
    case ReportDrawOp::PageBreak:
        break;
    }
}

void QuorvelSestava::OnPaint() {
    CPaintDC dc(this);
    // The mode comes first, since the extents have no effect in the fixed mapping modes. They give
    // about 0.385 pixels per logical unit on both axes (1960/5096 and 3058/7950), with y turned
    // upwards. With scrollPosition 500, y = -500 lies at the window's top edge and y = -600 about
    // 38 pixels below it.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, -scrollPosition);
    dc.SetWindowExt(5096, 7950);
    dc.SetViewportExt(1960, -3058);

    // The logical band of the update region; pages outside it are not drawn (they would be
    // clipped away).
    RECT region = dc.m_ps.rcPaint;
    dc.DPtoLP(&region);
    // The y axis is turned, so the upper edge is the larger value. The 100 units on each side keep
    // texts and rules that start just outside the region but reach into it.
    const int yTop = std::max(region.top, region.bottom) + 100;
    const int yBottom = std::min(region.top, region.bottom) - 100;

    CBrush desk(HS_DIAGCROSS, RGB(200, 200, 200));
    CBrush* previous = dc.SelectObject(&desk);
    // The background colour fills the gaps between the hatch lines of the desk brush; it goes back
    // to white before the report is drawn.
    dc.SetBkColor(RGB(150, 150, 150));
    // Edges of the desk outside the visible band are clipped anyway: cutting the rectangle there
    // draws the same pixels and keeps a long report's paint as cheap as a short one's.
    dc.Rectangle(0, std::min(20, yTop + 1000), screenWidth * 20, std::max(-2 * deskHeight, yBottom - 1000));
    if (previous)
        dc.SelectObject(previous);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);

    CFont* font = dc.GetCurrentFont();
    ReportLayoutInput input{&table, heading, closingOffset, &ReportTextWidth};
    LayoutReportScreen(input, yTop, yBottom, [&](const ReportDrawOp& op) { DrawOp(dc, op); });
    if (font)
        dc.SelectObject(font);
    PaintExtra(&dc);
}

// Moves the view by delta, cut so that the position stays between 0 and scrollRange - pageStep.
// With a range of 3000, a step of 700 and position 2200, a delta of 200 is cut to 100 and the view
// stops at 2300. Home and End rely on this by passing the whole range.
void QuorvelSestava::ScrollBy(int delta) {
    if (scrollPosition + delta < 0)
        delta = -scrollPosition;
    if (scrollPosition + delta > scrollRange - pageStep)
        delta = scrollRange - pageStep - scrollPosition;
    if (delta == 0)
        return;
    scrollPosition += delta;
    SetScrollPos(SB_VERT, scrollPosition);
    Invalidate(FALSE);
}

// Each size change returns to the top, because the page step and with it the last valid position
// change. A range of 0 to 0 hides the scroll bar when the whole range fits.
void QuorvelSestava::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    scrollPosition = 0;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nPos = 0;
    if (cy < scrollRange) {
        pageStep = cy;
        info.nMax = scrollRange;
        info.nPage = static_cast<UINT>(cy);
    } else {
        pageStep = 0;
        info.nMax = 0;
        info.nPage = 0;
    }
    SetScrollInfo(SB_VERT, &info);
}

void QuorvelSestava::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_ESCAPE:
        // Returns at once, so the base class is not called for a window that has just been
        // destroyed.
        DestroyWindow();
        return;
    case VK_UP:
        ScrollBy(-REPORT_ROW_HEIGHT);
        break;
    case VK_DOWN:
        ScrollBy(REPORT_ROW_HEIGHT);
        break;
    case VK_PRIOR:
        ScrollBy(-pageStep);
        break;
    case VK_NEXT:
        ScrollBy(pageStep);
        break;
    case VK_HOME:
        ScrollBy(-scrollRange);
        break;
    case VK_END:
        ScrollBy(scrollRange);
        break;
    default:
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void QuorvelSestava::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    switch (code) {
    case SB_LINEUP:
        ScrollBy(-REPORT_ROW_HEIGHT);
        break;
    case SB_LINEDOWN:
        ScrollBy(REPORT_ROW_HEIGHT);
        break;
    case SB_PAGEUP:
        ScrollBy(-pageStep);
        break;
    case SB_PAGEDOWN:
        ScrollBy(pageStep);
        break;
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        // The position in the message has 16 bits, so a long report needs the 32-bit track
        // position; pos is the fallback.
        const int track =
            GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(pos);
        ScrollBy(track - scrollPosition);
        break;
    }
    default:
        break;
    }
    (void)bar;
}

// One wheel notch is 120 and is posted as an arrow key, so it scrolls one row through OnKeyDown.
BOOL QuorvelSestava::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (delta == -120)
        PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    else if (delta == 120)
        PostMessage(WM_KEYDOWN, VK_UP, 0);
    return CFrameWnd::OnMouseWheel(flags, delta, point);
}

void QuorvelSestava::OnPrintCommand() {
    CPrintDialog dialog(FALSE, PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        this);
    if (dialog.DoModal() != IDOK)
        return;
    CDC dc;
    bool printed = false;
    if (dc.Attach(dialog.CreatePrinterDC())) {
        dc.SetMapMode(MM_LOMETRIC);
        DOCINFO info{};
        info.cbSize = sizeof info;
        info.lpszDocName = "FAKTURA";
        // Kept apart from ok, because a document that was started and then failed must be aborted,
        // while one that never started must not.
        bool started = dc.StartDoc(&info) > 0;
        bool ok = started && dc.StartPage() > 0;
        if (ok) {
            dc.SetMapMode(MM_LOMETRIC);
            dc.SetTextColor(gdi->colors[6]);
            ReportLayoutInput input{&table, heading, closingOffset, &ReportTextWidth};
            LayoutReportPrint(input, [&](const ReportDrawOp& op) {
                // The layout cannot be stopped halfway, so after a failed page change its
                // remaining operations are dropped here.
                if (!ok)
                    return;
                if (op.kind != ReportDrawOp::PageBreak) {
                    DrawOp(dc, op);
                    return;
                }
                // The layout reports only the breaks between pages; the first StartPage and the
                // last EndPage stand outside the callback.
                ok = dc.EndPage() > 0 && dc.StartPage() > 0;
                dc.SetMapMode(MM_LOMETRIC);
            });
            ok = ok && dc.EndPage() > 0 && dc.EndDoc() > 0;
        }
        if (started && !ok)
            dc.AbortDoc();
        printed = ok;
        dc.DeleteDC();
    }
    if (!printed) {
        // A PDF file that could not be written says why.
        std::string file;
        // An error of 0 means that no file was the cause, and the general text stays. A full disk
        // gets its own cause so that the message can name it.
        const int error = plat::LastPrintFileError(&file);
        CString text = "Dokument se nepodařilo vytisknout.";
        if (error != 0) {
            const CString path = plat::FromUtf8(file);
            text = PdfFileFailureText(
                CFileException(error == ENOSPC ? CFileException::diskFull : CFileException::genericException,
                               error, path),
                path);
        }
        ::MessageBox(m_hWnd, text, plat::ApplicationTitle(), MB_OK | MB_ICONWARNING);
    }
}

} // namespace QuorvelUniDLL
