/*
 * Runs the viewer window for KMX documents: it counts the pages, keeps layout and scroll state,
 * paints, and starts printing and PDF output. The constructor fills in text, page count and
 * defaults before it creates the window, because OnCreate already works with them. ComputeTotals
 * derives the document's extent, OnSize turns that into scroll ranges, ScrollBy keeps the position
 * inside them, and PaintScreen makes the position the window origin. Requests from the tool panel
 * arrive as codes in OnUniChar and menu choices in OnCommand; the owner window is told of results
 * by posted codes.
 */
#include "document/QuorvelDocument.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "plat/files.h"
#include "plat/print.h"
#include "plat/ui.h"

#include "store/TextHelpers.h"
#include "ui/QuorvelNotifyCode.h"

#include "document/KmxDocument.h"
#include "document/KmxScanner.h"
#include "document/QuorvelDocumentPanel.h"

namespace {

// Menu commands of the viewer.
enum {
    CMD_PRINT_PANEL = 1,
    CMD_PRINT = 2,
    CMD_CLOSE = 3,
    CMD_ABOUT = 7,
    // Ids 100 to 105 pick entries 0 to 5 of commandCodes, so widening this range needs a larger
    // array.
    CMD_OWNER_FIRST = 100,
    CMD_OWNER_LAST = 105
};

// Document units per screen pixel.
constexpr double kUnitsPerPixel = 2.6;

// Posted by the viewer to itself: show the tool panel now that the viewer is on the screen.
constexpr UINT kShowPanelMessage = WM_APP + 0x1C0;

// Width and height in the same tenths of a millimetre as the margins and gaps they are added to in
// ComputeTotals.
struct PageSize {
    int width, height;
};
// A0 to A8 in tenths of a millimetre.
const PageSize kPageFormats[9] = {{8410, 11890}, {5940, 8410}, {4200, 5940}, {2970, 4200}, {2100, 2970},
                                  {1480, 2100},  {1050, 1480}, {740, 1050},  {520, 740}};

} // namespace

// The order of steps matters: the page count needs the text, SetDefaults needs the count and gdi,
// and Create runs OnCreate, which needs all of them. The text passed separately replaces the one
// inside def.
QuorvelDocument::QuorvelDocument(CString documentText, CWnd* ownerWindow, DefiniceDokumentu def)
    : definition(std::move(def)), owner(ownerWindow), ownerHwnd(ownerWindow ? ownerWindow->m_hWnd : nullptr) {
    definition.text = documentText;
    definition.pageCount = GetPocetStranek(definition);
    pageTops.assign(static_cast<size_t>(std::max(0, definition.pageCount)), 0);
    gdi = std::make_unique<QuorvelUniDLL::QuorvelGDI>();
    SetDefaults();
    const plat::ScreenMetrics screen = plat::Screen();
    Create(nullptr, definition.title, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN,
           CRect(0, 0, 925, screen.height), ownerWindow);
    if (ownerWindow && ::IsWindow(ownerHwnd))
        SetIcon(ownerWindow->GetIcon(FALSE), FALSE);
    // Comes last so that a message box about the text already has the viewer's window as its
    // owner.
    CheckDocumentText();
}

QuorvelDocument::~QuorvelDocument() = default;

int QuorvelDocument::GetPocetStranek(DefiniceDokumentu def) {
    // The leading :: picks the free function; without it the name would find this member itself.
    return ::GetPocetStranek(def.text);
}

// Resets layout, scroll position, notify codes and drawing objects. As the constructor runs it,
// codes for the owner, a different PDF name and other margins have to be set after construction,
// or they are overwritten here.
void QuorvelDocument::SetDefaults() {
    definition.leftMargin = 100;
    definition.gap = 100;
    definition.rightMargin = 0;
    definition.ninthValue = 0;
    definition.furtherText.Empty();
    definition.furtherValue = -1;
    // Page size first, then ComputeTotals below, which adds it up.
    SetPageFormat(definition.pageFormat);
    hPos = vPos = hPage = vPage = 0;
    ComputeTotals();
    panelOpen = 0;
    alignment = 0;
    currentText.Empty();
    printCode = closeCode = 0;
    std::fill(std::begin(commandCodes), std::end(commandCodes), 0);
    pdfFileName = "qv_dokument.pdf";
    fontDescription = LOGFONT{};
    std::strcpy(fontDescription.lfFaceName, "Times New Roman CE");
    fontDescription.lfHeight = 200;
    fontDescription.lfWeight = FW_NORMAL;
    // A GDI wrapper has to let go of its old object before it can take a new one, hence each
    // DeleteObject before the matching Create call.
    font.DeleteObject();
    font.CreateFontIndirect(&fontDescription);
    brush.DeleteObject();
    brush.CreateSolidBrush(RGB(255, 255, 255));
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
}

// Sets only the page's width and height: format 4 gives 2100 by 2970. A number outside 0 to 8 is
// reported and replaced by 4 before it can index the table. The totals are not updated here, so
// ComputeTotals must follow.
void QuorvelDocument::SetPageFormat(int format) {
    if (format < 0 || format > 8) {
        CString message;
        message.Format(
            "Chyba v modulu QuorvelDocument: Formát stránky A%d neexistuje, nastavím tedy A4 (Err 0001)",
            format);
        AfxMessageBox(message, MB_OK);
        format = 4;
    }
    definition.pageWidth = kPageFormats[format].width;
    definition.pageHeight = kPageFormats[format].height;
}

// Two A4 pages with the default margins come to (2970 + 100) * 2 = 6140 high and 100 + 2100 + 0 =
// 2200 wide. hLimit is the page width in screen pixels: at 0.25 mm per pixel, 2100 / 10 / 0.25 =
// 840. Without a usable pixel size it is 0, and OnSize then shows no horizontal bar.
void QuorvelDocument::ComputeTotals() {
    DefiniceDokumentu& d = definition;
    d.totalHeight = (d.pageHeight + d.gap) * d.pageCount;
    d.totalWidth = d.leftMargin + d.pageWidth + d.rightMargin;
    hLimit = gdi && gdi->mmPerPixelX > 0 ? static_cast<int>(d.pageWidth / 10.0 / gdi->mmPerPixelX) : 0;
}

// Swaps the text of a living viewer. The larger of the two marker counts is taken, so three PAGE
// and two ENDPAGE markers still make three pages.
void QuorvelDocument::SetDocumentText(CString text) {
    definition.text = text;
    // Counted without the box of a missing PAGE or ENDPAGE: a rebuilt text is checked below.
    const int count =
        std::max(CountSubstring(text, markers[KMX_PAGE]), CountSubstring(text, markers[KMX_ENDPAGE]));
    if (count != definition.pageCount) {
        definition.pageCount = count;
        // pageTops must keep one entry per page, because PaintPageFrames takes its number of pages
        // from this vector.
        pageTops.assign(static_cast<size_t>(std::max(0, count)), 0);
        ComputeTotals();
        if (::IsWindow(m_hWnd)) {
            RECT client;
            GetClientRect(&client);
            // The window has not changed its size, but the new total height needs new scroll
            // ranges, and OnSize is where they are set.
            OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
        }
    }
    CheckDocumentText();
    Invalidate(FALSE);
}

// Runs inside the constructor's Create call. Returning -1 makes the creation of the window fail.
int QuorvelDocument::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    ComputeTotals();
    ShowToolbar();
    BuildMenu();
    return 0;
}

// The menus are members, so they last as long as the window that shows them.
void QuorvelDocument::BuildMenu() {
    menuBar.CreateMenu();
    menuSoubor.CreatePopupMenu();
    menuSoubor.AppendMenu(MF_STRING, CMD_PRINT, "&Tisk");
    menuSoubor.AppendMenu(MF_STRING, CMD_CLOSE, "&Zavřít");
    menuSoubor.AppendMenu(MF_STRING, CMD_ABOUT, "&O aplikaci");
    menuBar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(menuSoubor.m_hMenu), "&Soubor");
    SetMenu(&menuBar);
}

// Does nothing while a panel is open. Only the panel's window handle is kept, so later calls look
// the window up again instead of trusting a pointer to an object that may have been closed
// meanwhile.
void QuorvelDocument::ShowToolbar() {
    if (panelOpen != 0)
        return;
    auto* p = new PanelNastroju(this);
    panel = p->m_hWnd;
    // OnRButtonDown adds 40 to this, which gives the height of 80 the panel is created with.
    panelHeight = 40;
    // A window manager keeps the panel above the viewer only when the viewer is on the screen
    // before it: a panel shown first is stacked as a window of its own, which the viewer (and
    // anything that raises the viewer's owner) then covers. The viewer shows it after itself.
    if (IsWindowVisible()) {
        p->ShowWindow(SW_SHOWNORMAL);
        p->UpdateWindow();
    }
}

void QuorvelDocument::OnShowWindow(BOOL show, UINT status) {
    CFrameWnd::OnShowWindow(show, status);
    // Called before the viewer is on the screen: the panel follows once it is.
    if (CWnd* p = CWnd::FromHandle(panel); show && p && !p->IsWindowVisible())
        PostMessage(kShowPanelMessage, 0, 0);
}

LRESULT QuorvelDocument::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kShowPanelMessage) {
        // Checked again because the message was posted: by now the panel may be closed or already
        // shown, or the viewer hidden.
        if (CWnd* p = CWnd::FromHandle(panel); p && IsWindowVisible() && !p->IsWindowVisible()) {
            p->ShowWindow(SW_SHOWNOACTIVATE);
            p->UpdateWindow();
            // The viewer, shown just before, keeps the keyboard, as it had it when the panel came
            // first.
            SetActiveWindow();
            SetFocus();
        }
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void QuorvelDocument::PostToOwner(int code) {
    QuorvelUniDLL::PostNotifyCode(ownerHwnd, code);
}

// Serves the menu, the keys and the panel alike. The dialog flags shut out page ranges, selections
// and printing to a file, so a job always covers the whole document.
void QuorvelDocument::OnPrint() {
    boxOwner = m_hWnd;
    const bool printed = PrintKmxDocument(
        this, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, *this,
        pdfWriter, PdfSource());
    // The owner books the printing (invoice printed, payment booked) only for a finished job.
    if (printed && printCode > 0)
        PostToOwner(printCode);
}

bool QuorvelDocument::CreatePdf(CString rootFolder, CString subFolder, CString fileName) {
    CWaitCursor wait;
    const KmxPdfSource source = PdfSource();
    return pdfWriter.CreatePdf(source, rootFolder, subFolder, fileName);
}

// Bundles what the PDF writer needs from the viewer. The source holds a pointer to the viewer's
// own alignment member, so it must not outlive the viewer.
KmxPdfSource QuorvelDocument::PdfSource() {
    KmxPdfSource source;
    source.text = definition.text;
    source.title = definition.title;
    source.owner = m_hWnd;
    source.horzMmPerPixel = gdi->mmPerPixelX;
    // Texts before the document's first alignment switch stand left, as on the screen and paper,
    // not as the last switch of the screen's pass left them.
    alignment = 0;
    source.alignment = &alignment;
    return source;
}

void QuorvelDocument::OnUniChar(UINT ch, UINT repCnt, UINT flags) {
    switch (ch) {
    case QuorvelUniDLL::QN_DOC_PANEL_OPENED:
    case QuorvelUniDLL::QN_DOC_PANEL_CLOSED:
        // Both codes flip the same flag, which holds only while they arrive in turn, starting with
        // the opening one from 0. Back at 0 the handle is dropped, and ShowToolbar may build a new
        // panel.
        panelOpen = panelOpen == 0 ? 1 : 0;
        if (panelOpen == 0)
            panel = nullptr;
        break;
    case QuorvelUniDLL::QN_DOC_PRINT:
        OnPrint();
        break;
    case QuorvelUniDLL::QN_DOC_PDF:
        // The file is opened only after it was written successfully.
        if (CreatePdf(gPdfFolderRoot, gPdfFolderName, pdfFileName))
            pdfWriter.OpenPdf();
        break;
    default:
        break;
    }
    CFrameWnd::OnUniChar(ch, repCnt, flags);
}

BOOL QuorvelDocument::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    switch (id) {
    case CMD_PRINT_PANEL:
    case CMD_PRINT:
        OnPrint();
        return TRUE;
    case CMD_CLOSE:
        DestroyWindow();
        return TRUE;
    case CMD_ABOUT:
        MessageBox(m_hWnd, "QuorvelDocument - prohlížeč dokumentů KMX, verze 1.0", plat::ApplicationTitle(),
                   MB_OK | MB_ICONINFORMATION);
        return TRUE;
    default:
        if (id >= CMD_OWNER_FIRST && id <= CMD_OWNER_LAST) {
            // Id 103, for instance, posts commandCodes[3]. An entry of 0 means no code is set; the
            // command still counts as handled.
            if (commandCodes[id - CMD_OWNER_FIRST] != 0)
                PostToOwner(commandCodes[id - CMD_OWNER_FIRST]);
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// Gives activation and keyboard back to the owner and ends its modal state if it is in one, so
// that the owner can be used again after the viewer closes.
void QuorvelDocument::OnDestroy() {
    if (CWnd* o = CWnd::FromHandle(ownerHwnd)) {
        o->SetActiveWindow();
        o->SetFocus();
        if (auto* frame = dynamic_cast<CFrameWnd*>(o))
            if (frame->InModalState())
                frame->EndModalState();
    }
    // Codes 0 and 1 are not sent; a caller who wants to hear of the closing must set a higher one.
    if (closeCode > 1)
        PostToOwner(closeCode);
    CFrameWnd::OnDestroy();
}

// In MFC the base call deletes the frame object, so a viewer has to be made with new and must not
// be touched after this.
void QuorvelDocument::PostNcDestroy() {
    CFrameWnd::PostNcDestroy();
}

void QuorvelDocument::OnPaint() {
    CPaintDC dc(this);
    KmxDcSurface surface(&dc, gdi->logPixelsX, gdi->logPixelsY);
    PaintScreen(surface);
}

BOOL QuorvelDocument::OnEraseBkgnd(CDC*) {
    // The screen pass covers the whole client area.
    return TRUE;
}

// Called by the system on resizing and by SetDocumentText when the page count changes. The totals
// are refreshed first, since both comparisons below depend on them.
void QuorvelDocument::OnSize(UINT type, int cx, int cy) {
    ComputeTotals();
    CFrameWnd::OnSize(type, cx, cy);
    if (gdi->mmPerPixelY > 0)
        lineStep = static_cast<int>(cy / gdi->mmPerPixelY);
    const DefiniceDokumentu& d = definition;
    if (cy < d.totalHeight) {
        vPage = cy;
        // Pulls the position back when the window grows: with a total of 6140 and cy of 800 it may
        // be at most 5339. As cy is below the total here, the limit is never negative.
        vPos = std::min(vPos, d.totalHeight - cy - 1);
        SetScrollRange(SB_VERT, 0, d.totalHeight, FALSE);
    } else {
        // An empty range makes Windows hide the bar.
        SetScrollRange(SB_VERT, 0, 0, FALSE);
    }
    if (cx < hLimit) {
        hPage = cx;
        hPos = std::min(hPos, d.totalWidth - cx - 1);
        SetScrollRange(SB_HORZ, 0, d.totalWidth, FALSE);
    } else {
        SetScrollRange(SB_HORZ, 0, 0, FALSE);
    }
    ApplyScrollBars();
}

void QuorvelDocument::ApplyScrollBars() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // The range is left out of the mask, so the one OnSize has just set stays in force.
    info.fMask = SIF_PAGE | SIF_POS;
    info.nPage = static_cast<UINT>(vPage);
    info.nPos = vPos;
    SetScrollInfo(SB_VERT, &info, TRUE);
    info.nPage = static_cast<UINT>(hPage);
    info.nPos = hPos;
    SetScrollInfo(SB_HORZ, &info, TRUE);
}

// Moves one bar by a distance, not to a position. With a total of 6140, a page of 800 and a
// position of 500, a distance of 6000 ends at 5340 instead of 6500. Nothing is repainted when the
// position stays the same.
void QuorvelDocument::ScrollBy(int bar, int d) {
    const bool vertical = bar == SB_VERT;
    int& pos = vertical ? vPos : hPos;
    const int total = vertical ? definition.totalHeight : definition.totalWidth;
    const int page = vertical ? vPage : hPage;
    // Added in 64 bits, so huge distances such as the one for the Home key can't overflow.
    long long next = static_cast<long long>(pos) + d;
    if (next > total - page)
        next = total - page;
    // Must come after the upper limit: when the page is larger than the total, that limit is
    // negative and this brings it back to 0.
    if (next < 0)
        next = 0;
    if (next == pos)
        return;
    pos = static_cast<int>(next);
    SetScrollPos(bar, pos, TRUE);
    Invalidate(FALSE);
}

void QuorvelDocument::OnKeyDown(UINT ch, UINT repCnt, UINT flags) {
    const DefiniceDokumentu& d = definition;
    switch (ch) {
    case VK_ESCAPE:
        // Destroying the window can delete this object, so the handler returns at once and touches
        // no member afterwards.
        DestroyWindow();
        return;
    case VK_RETURN:
    case VK_F6:
        OnPrint();
        return;
    case VK_PRIOR:
        ScrollBy(SB_VERT, -vPage);
        return;
    case VK_NEXT:
        ScrollBy(SB_VERT, vPage);
        return;
    case VK_HOME:
        // Any distance far below zero will do, as ScrollBy stops at 0.
        ScrollBy(SB_VERT, INT_MIN / 2);
        return;
    case VK_END:
        ScrollBy(SB_VERT, d.totalHeight - d.pageHeight);
        return;
    case VK_UP:
        ScrollBy(SB_VERT, -d.scrollStep);
        return;
    case VK_DOWN:
        ScrollBy(SB_VERT, d.scrollStep);
        return;
    default:
        CFrameWnd::OnKeyDown(ch, repCnt, flags);
    }
}

// Each message moves by one scrollStep, whatever the size of delta; only its sign counts.
BOOL QuorvelDocument::OnMouseWheel(UINT, short delta, CPoint) {
    if (delta > 0)
        ScrollBy(SB_VERT, -definition.scrollStep);
    else if (delta < 0)
        ScrollBy(SB_VERT, definition.scrollStep);
    return TRUE;
}

void QuorvelDocument::OnVScroll(UINT code, UINT, CScrollBar*) {
    switch (code) {
    case SB_LINEUP:
        ScrollBy(SB_VERT, -lineStep);
        break;
    case SB_LINEDOWN:
        ScrollBy(SB_VERT, lineStep);
        break;
    case SB_PAGEUP:
        ScrollBy(SB_VERT, -vPage);
        break;
    case SB_PAGEDOWN:
        ScrollBy(SB_VERT, vPage);
        break;
    case SB_THUMBPOSITION: {
        // The scroll message carries only 16 bits of position, and 22 A4 pages at 3070 units
        // already make 67540. The full value is read from the bar and turned into a distance for
        // ScrollBy.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS);
        ScrollBy(SB_VERT, info.nTrackPos - vPos);
        break;
    }
    default:
        break;
    }
}

void QuorvelDocument::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    switch (code) {
    case SB_LINELEFT:
        ScrollBy(SB_HORZ, -lineStep);
        break;
    case SB_LINERIGHT:
        ScrollBy(SB_HORZ, lineStep);
        break;
    case SB_PAGELEFT:
        ScrollBy(SB_HORZ, -hPage);
        break;
    case SB_PAGERIGHT:
        ScrollBy(SB_HORZ, hPage);
        break;
    case SB_THUMBPOSITION:
        // The position from the message is enough here: even an A0 page with the default margins
        // is only 8510 units wide.
        ScrollBy(SB_HORZ, static_cast<int>(pos) - hPos);
        break;
    default:
        break;
    }
}

// Brings the panel to the click, building a new one first if it was closed.
void QuorvelDocument::OnRButtonDown(UINT flags, CPoint point) {
    ShowToolbar();
    // The panel keeps its size, so all three buttons stay whole.
    if (CWnd* p = CWnd::FromHandle(panel)) {
        RECT r;
        p->GetWindowRect(&r);
        p->MoveWindow(point.x, point.y, r.right - r.left, panelHeight + 40);
    }
    CFrameWnd::OnRButtonDown(flags, point);
}

void QuorvelDocument::PaintScreen(KmxSurface& dc) {
    const int w = definition.pageWidth;
    const int h = definition.pageHeight;
    // Document y runs upwards, so content further down has negative y and scrolling down moves the
    // origin to -vPos.
    dc.SetWindowOrg(hPos, -vPos);
    dc.SetMapMode(MM_ANISOTROPIC);
    // Window extent over viewport extent gives 2.6 units per pixel: 5460 to 2100 and -7722 to 2970
    // for A4. The minus sign turns the y axis upwards. The map mode above must be set first, or
    // the extents have no effect.
    dc.SetWindowExt(static_cast<int>(w * kUnitsPerPixel), static_cast<int>(-h * kUnitsPerPixel));
    dc.SetViewportExt(w, h);
    ComputeTotals();
    // Frames go first, because their filled rectangles would cover any page content drawn earlier.
    PaintPageFrames(dc);
    PaintPages(dc);
}

// Paints the grey surroundings, then a shadow and a sheet for each page, and records each sheet's
// top edge in pageTops. For A4 with a gap of 100 the first sheet reaches from -100 to -3070 and
// the second starts at -3170.
void QuorvelDocument::PaintPageFrames(KmxSurface& dc) {
    const DefiniceDokumentu& d = definition;
    const int n = static_cast<int>(pageTops.size());
    const COLORREF background = dc.GetBkColor();
    dc.SelectBrush(&gdi->brushes[3]);
    dc.SetBkColor(RGB(150, 150, 150));
    // For two A4 pages this reaches down to 200 + 6140 + 2970 = 9310 units, past the end of the
    // last sheet.
    dc.Rectangle(0, 0, 10000, -(d.gap * n + (d.pageHeight + d.gap) * n + d.pageHeight));
    dc.SetBkColor(background);

    const int left = d.leftMargin;
    const int right = left + d.pageWidth;
    int top = -d.gap;
    int bottom = top - d.pageHeight;
    const int s = d.shadowOffset;
    for (int i = 0; i < n; ++i) {
        dc.SelectBrush(&gdi->brushes[13]);
        // Drawn before its sheet, so that only the strip shifted by shadowOffset stays visible.
        dc.Rectangle(left + s, top - s, right + s, bottom - s);
        dc.SelectBrush(&gdi->brushes[5]);
        dc.Rectangle(left, top, right, bottom);
        pageTops[i] = top;
        top = bottom - d.gap;
        bottom = top - d.pageHeight;
    }
}

void QuorvelDocument::PaintPages(KmxSurface& dc) {
    screenLeft = definition.leftMargin;
    DrawScreenPages(dc, definition.text);
}

bool QuorvelDocument::PrintPages(KmxSurface& dc) {
    boxOwner = m_hWnd;
    return PrintDocument(dc, definition.text, definition.title);
}

namespace {

// Finds the command whose argument list is still open at the end of a text.
class UnfinishedFinder : public KmxReader {
public:
    // Returning true here and in OnCommand lets the scan run on to the end, where an open argument
    // list would show up.
    bool OnSwitch(KmxMarkerSlot, const CString&) override { return true; }
    bool OnCommand(KmxMarkerSlot, const CString&, const CString&, const CString&) override { return true; }
    void OnUnfinishedCommand(KmxMarkerSlot s, const CString&) override { slot = s; }
    // Stays -1 when no command was left open.
    int slot = -1;
};

} // namespace

// Scans the whole text without drawing it and shows a message if an argument list is never closed.
// For a text that passes, unfinishedMessage is emptied, so no message from an earlier text
// remains.
void QuorvelDocument::CheckDocumentText() {
    UnfinishedFinder finder;
    ScanKmxDocument(definition.text, markers, finder);
    unfinishedMessage = finder.slot >= 0 ? KmxUnfinishedCommandMessage(finder.slot) : CString();
    if (!unfinishedMessage.IsEmpty())
        MessageBox(m_hWnd, unfinishedMessage, plat::ApplicationTitle(), MB_OK);
}
