/*
 * Shows and prints the delivery note from the invoice's present contents. No laid-out text is
 * kept: painting and printing both go through BuildNote, so an edit in the form or another
 * language appears at the next paint. PrepareData turns the page count into DocumentHeight, the
 * base frame scrolls within it, and OnPaint takes the resulting ScrollPosition as its window
 * origin. The renderer is a member, so its page tops must be refilled at each paint.
 */
#include "invoiceprint/CPrintOknoDodL.h"

#include <algorithm>
#include <memory>

#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "document/KmxDocument.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/PrintEventCode.h"
#include "invoiceprint/DeliveryNotePlan.h"
#include "invoiceprint/InvoiceMail.h"
#include "invoiceprint/InvoicePrintForm.h"
#include "plat/print.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelGDI.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

constexpr int PAGE_HEIGHT = 2970, PAGE_WIDTH = 2100, PAGE_GAP = 100, PAGE_LEFT = 10;

// Returns a reference, so without an application it needs a record that outlives the call; the
// static empty one has no items to count.
const InvoiceFormRecord& Invoice() {
    static InvoiceFormRecord none;
    CFakturaAplikace* app = TheApp();
    return app ? app->data.gCurrentInvoice : none;
}

// The note of the invoice in the form as it is now ("" without a selected item).
CString BuildNote() {
    // Callers need only test for an empty text, which stands for a missing form as well as for a
    // missing selection.
    CFakturaAplikace* app = TheApp();
    if (!app || !app->gMainWindow)
        return CString();
    return LayoutDirectDeliveryNote(FormPrintInput(*app->gMainWindow));
}

// The top of page i on the screen (y upwards).
int ScreenPageTop(int i) {
    // Page 0 starts at -50 and ends at -3020; page 1 starts at -50 - 3070 = -3120, leaving the gap
    // of 100 between them.
    return -PAGE_GAP / 2 - i * (PAGE_HEIGHT + PAGE_GAP);
}

} // namespace

// The base constructor has already created the window, so the button and the tool tip can take it
// as their parent here.
CPrintOknoDodL::CPrintOknoDodL() {
    // OnPaint reads the resolution through renderer.gdi without a null check, so it must be set
    // before the first paint.
    renderer.gdi = std::make_unique<QuorvelGDI>();
    LanguageButton.Create("(J)*", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 40, 30, 60}, this,
                          ID_LANGUAGE);
    if (gSharedGdi)
        LanguageButton.SetFont(&gSharedGdi->screenFonts[2]);
    toolTip.Create(this);
    AddControlToolTip(
        "Výběr jazyka sestavy (Česky, anglicky, německy, francouzky, italsky, polsky, slovensky, "
        "španělsky",
        &LanguageButton, &toolTip);
    PrepareData();
}

void CPrintOknoDodL::PrepareData() {
    const InvoiceFormRecord& invoice = Invoice();
    SelectedItemCount = 0;
    for (const InvoiceItemRecord& item : invoice.items)
        SelectedItemCount += (item.flags & ITEM_SELECTED) ? 1 : 0;
    RowsPerPage = 54;
    PageStep = -3600;
    BottomMargin = -200;
    // The screen shows the pages the paper gets, one below the other.
    PageCount = std::max(1, GetPocetStranek(BuildNote()));
    // Two pages give 2 * 3070 = 6140. ScrollBy takes its lower limit from this value, and the
    // minimum of one page keeps it at 3070 or more.
    DocumentHeight = PageCount * (PAGE_HEIGHT + PAGE_GAP);
    CFakturaAplikace* app = TheApp();
    QuorvelDw* addresses = app ? app->tables.gStoreAdresy : nullptr;
    CustomerPosition = addresses ? addresses->FindPosition(gCurrentCustomerIndex) : -1;
    DocumentDate = DirectDeliveryNoteDate(invoice);
}

void CPrintOknoDodL::OnPaint() {
    CPaintDC dc(this);
    dc.SetMapMode(MM_LOMETRIC);
    // With y pointing upwards, a ScrollPosition of 500 puts y = -500 at the window's top edge, so
    // the first page's top at -50 lies 500 - 50 = 450 units above it.
    dc.SetWindowOrg(0, -ScrollPosition);
    CFakturaAplikace* app = TheApp();
    const int screenWidth = app ? app->data.gScreenWidth : 0;
    const int screenHeight = app ? app->data.gScreenHeight : 0;
    PaintDesk(dc, RECT{0, 600, 10 * screenWidth, -540 * screenHeight});
    const CString note = BuildNote();
    // The close is posted, so this paint ends and releases dc before the window is destroyed and
    // the object deletes itself.
    if (note.IsEmpty()) {
        // The selection was cleared in the form meanwhile.
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    // Each page white on its shadow, then the note's texts and rules where the paper has them.
    const int pages = std::max(1, GetPocetStranek(note));
    CBrush shadow, white;
    shadow.CreateSolidBrush(RGB(68, 78, 88));
    white.CreateSolidBrush(RGB(255, 255, 255));
    CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
    CBrush* oldBrush = dc.SelectObject(&shadow);
    // Entry i must be the top of page i; without the clearing, the tops of earlier paints would
    // stay in front.
    renderer.pageTops.clear();
    for (int i = 0; i < pages; ++i) {
        const int top = ScreenPageTop(i);
        dc.SelectObject(&shadow);
        dc.Rectangle(PAGE_LEFT + 20, top - 20, PAGE_LEFT + PAGE_WIDTH + 20, top - PAGE_HEIGHT - 20);
        dc.SelectObject(&white);
        dc.Rectangle(PAGE_LEFT, top, PAGE_LEFT + PAGE_WIDTH, top - PAGE_HEIGHT);
        renderer.pageTops.push_back(top);
    }
    // The brushes are destroyed before dc, so the old ones must be selected back first; GDI does
    // not delete a brush that is still selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    renderer.screenLeft = PAGE_LEFT;
    KmxDcSurface surface(&dc, renderer.gdi->logPixelsX, renderer.gdi->logPixelsY);
    renderer.DrawScreenPages(surface, note);
}

void CPrintOknoDodL::PrintDeliveryNote() {
    const CString note = BuildNote();
    if (note.IsEmpty()) {
        MessageBox(m_hWnd, "Nejsou vybrány žádné položky.", plat::ApplicationTitle(), MB_OK);
        return;
    }
    // Paper through the renderer, a file through the PDF writer: the page the screen shows.
    KmxPdfSource source;
    source.text = note;
    source.title = NOTE_TITLE;
    source.owner = m_hWnd;
    renderer.boxOwner = m_hWnd;
    // The dialog offers neither a selection nor a page range, because the note is handed over
    // whole.
    PrintKmxDocument(nullptr, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE,
                     renderer, pdfWriter, source);
}

void CPrintOknoDodL::OnChooseReportLanguage() {
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.ChooseReportLanguage(this);
}

void CPrintOknoDodL::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_F6)
        PrintDeliveryNote();
    // Escape destroys the window in the base handler and with it this object, so no member may be
    // touched after this call.
    CSestava::OnKeyDown(key, repCnt, flags);
}

void CPrintOknoDodL::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case 'J':
    case 'j':
        OnChooseReportLanguage();
        break;
    case EV_PRINT_LANGUAGE_CHOSEN:
        // The language must be applied before the repaint, since BuildNote reads it while laying
        // out.
        ApplyChosenPrintLanguage();
        Invalidate(TRUE);
        break;
    case EV_BANK_ACCOUNT_CHOSEN:
        Invalidate(TRUE);
        break;
    default:
        break;
    }
    CSestava::OnUniChar(code, repCnt, flags);
}

BOOL CPrintOknoDodL::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_LANGUAGE) {
        OnChooseReportLanguage();
        return TRUE;
    }
    return CSestava::OnCommand(wParam, lParam);
}

} // namespace QuorvelUniDLL
