#include "invoiceprint/CPrintOknoDodL.h"

#include <algorithm>
#include <cstdlib>

#include "LayoutCommon.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/PrintEventCode.h"
#include "invoiceprint/DeliveryNotePlan.h"
#include "invoiceprint/InvoiceMail.h"
#include "invoiceprint/InvoicePrintForm.h"
#include "plat/print.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "store/VatRate.h"
#include "ui/QuorvelGDI.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

constexpr BYTE OUT_CHARACTER_PRECISION = 2;
constexpr BYTE CLIP_CHARACTER_PRECISION = 1;
constexpr int SCREEN_ROWS = 500;

// The three faces of the note: F50, F40 italic and F40.
struct NoteFonts {
    CFont f50, f40i, f40;
    NoteFonts() {
        Make(f50, 50, false);
        Make(f40i, 40, true);
        Make(f40, 40, false);
    }
    static void Make(CFont& font, int height, bool italic) {
        font.CreateFont(height, 0, 0, 0, FW_NORMAL, italic ? 1 : 0, 0, 0, ANSI_CHARSET,
                        OUT_CHARACTER_PRECISION, CLIP_CHARACTER_PRECISION, DEFAULT_QUALITY, DEFAULT_PITCH,
                        "Arial CE");
    }
};

// What the note reads, taken at paint or print time.
class NoteSources {
public:
    explicit NoteSources(int documentDate)
        : input_(MakeInput()), src(input_), date(documentDate),
          rates(TheApp() ? TheApp()->tables.gStoreSazbyDph : nullptr) {}

    CString VatText(char letter) const {
        const double rate = GetVatRate(letter ? CString(letter) : CString(), date, rates);
        if (rate == -1)
            return "-";
        CString text;
        text.Format("%0.f %c", rate, '%');
        return text;
    }

private:
    static InvoicePrintInput MakeInput() {
        CFakturaAplikace* app = TheApp();
        if (app && app->gMainWindow)
            return FormPrintInput(*app->gMainWindow);
        static GlobalTables noTables;
        static InvoiceFormRecord noInvoice;
        InvoicePrintInput in;
        in.tables = &noTables;
        in.invoice = &noInvoice;
        return in;
    }
    InvoicePrintInput input_;

public:
    PrintSources src;
    int date;
    QuorvelDw* rates;
};

CString Number(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

void DrawBoxes(CDC& dc, int bottom) {
    dc.Rectangle(40, -110, 1920, bottom);
    dc.Rectangle(40, -110, 1920, -600);
    dc.Rectangle(40, -110, 1920, -530);
    dc.Rectangle(40, -110, 1920, -200);
    dc.MoveTo(960, -110);
    dc.LineTo(960, -530);
}

void DrawHeader(CDC& dc, NoteFonts& fonts, const NoteSources& n) {
    const PrintSources& s = n.src;
    const InvoiceFormRecord& invoice = s.Invoice();
    CFont* F50 = &fonts.f50;
    CFont* F40i = &fonts.f40i;
    CFont* F40 = &fonts.f40;
    auto y = DeliveryNoteRowY;
    struct Piece {
        int x, y;
        CFont* font;
        CString text;
    };
    const Piece pieces[] = {
        {88, y(0), F50, s.T(38)},
        {1460, y(0), F50, s.T(0) + " " + NumberText(invoice.number)},
        {88, -135, F40i, s.T(39)},
        {205, -135, F40, FormatDateInt(n.date)},
        {1050, -135, F40i, s.T(6)},
        {1350, -135, F40, invoice.orderNumber.text},
        {88, y(4), F40i, s.T(1)},
        {310, y(4), F40i, s.T(2)},
        {400, y(4), F40, s.own[1]},
        {570, y(4), F40i, s.T(3)},
        {710, y(4), F40, s.own[2]},
        {1020, y(4), F40i, s.T(11)},
        {1200, y(4), F40i, s.T(2)},
        {1300, y(4), F40, s.customer[1]},
        {1510, y(4), F40i, s.T(3)},
        {1630, y(4), F40, s.customer[2]},
        {260, y(5), F50, s.own[0]},
        {1200, y(5), F50, s.customer[0]},
        {260, y(6), F50, s.own[3]},
        {1200, y(6), F50, s.customer[4]},
        {260, y(7), F50, s.own[5] + "   " + s.own[4]},
        {1200, y(7), F50, s.customer[5] + "  " + s.customer[6]},
        {90, y(10), F40i, s.T(16)},
        {800, y(10), F40i, invoice.pricesIncludeVat == 1 ? s.T(18) : s.T(17)},
        {1250, y(10), F40i, s.T(19)},
        {1600, y(10), F40i, s.T(20)},
        {1790, y(10), F40i, s.T(21)},
    };
    // On the lines of labels and values a piece starts at its place or, when the piece before it
    // on the line runs that far, one blank after that piece's end.
    const auto labelLine = [&](int rowY) { return rowY == -135 || rowY == y(4); };
    int lineY = 0, lineEnd = 0;
    for (const Piece& p : pieces) {
        dc.SelectObject(p.font);
        int x = p.x;
        if (labelLine(p.y) && p.y == lineY)
            x = std::max(x, lineEnd + std::max(10, static_cast<int>(dc.GetTextExtent(" ").cx)));
        dc.TextOut(x, p.y, p.text);
        lineY = p.y;
        lineEnd = x + static_cast<int>(dc.GetTextExtent(p.text).cx);
    }
}

void DrawItem(CDC& dc, NoteFonts& fonts, const NoteSources& n, const InvoiceItemRecord& item, int row) {
    dc.SelectObject(&fonts.f40);
    const int y = DeliveryNoteRowY(row);
    dc.TextOut(90, y, item.name.text);
    if (item.total == 0)
        return;
    const CString price = Number(item.unitPrice), quantity = Number(item.quantity),
                  total = Number(item.total);
    const CString rate = n.VatText(item.vatCode);
    dc.TextOut(RightAlignedX(1120, price), y, price);
    dc.TextOut(RightAlignedX(1320, quantity), y, quantity);
    dc.TextOut(1325, y, item.unit.text);
    dc.TextOut(RightAlignedX(1775, total), y, total);
    dc.TextOut(RightAlignedX(1885, rate), y, rate);
}

void DrawClosing(CDC& dc, NoteFonts& fonts, const NoteSources& n, int k) {
    dc.SelectObject(&fonts.f40);
    const CString lower = n.src.T(42) + "  ___________________";
    dc.TextOut(90, DeliveryNoteRowY(k + 5), n.src.T(40) + "  ________________");
    dc.TextOut(1000, DeliveryNoteRowY(k + 5), n.src.T(41) + "  ________________");
    dc.TextOut(90, DeliveryNoteRowY(k + 9), lower);
    dc.TextOut(1000, DeliveryNoteRowY(k + 9), lower);
}

const InvoiceFormRecord& Invoice() {
    static InvoiceFormRecord none;
    CFakturaAplikace* app = TheApp();
    return app ? app->data.gCurrentInvoice : none;
}

} // namespace

CPrintOknoDodL::CPrintOknoDodL() {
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
    PageCount = (SelectedItemCount - 27) / 54 + 2;
    DocumentHeight = PageCount * 3200;
    CFakturaAplikace* app = TheApp();
    QuorvelDw* addresses = app ? app->tables.gStoreAdresy : nullptr;
    CustomerPosition = addresses ? addresses->FindPosition(gCurrentCustomerIndex) : -1;
    DocumentDate = invoice.vatDate == NO_DATE ? invoice.issueDate : invoice.vatDate;
}

void CPrintOknoDodL::OnPaint() {
    CPaintDC dc(this);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetWindowOrg(0, -ScrollPosition);
    CFakturaAplikace* app = TheApp();
    const int screenWidth = app ? app->data.gScreenWidth : 0;
    const int screenHeight = app ? app->data.gScreenHeight : 0;
    PaintDesk(dc, RECT{0, 600, 10 * screenWidth, -540 * screenHeight});
    PaintShadow(dc, -3600 * PageCount + 50);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.Rectangle(10, 50, 1970, -3600 * PageCount - 200);
    DrawBoxes(dc, -3600 * PageCount - 100);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);

    NoteFonts fonts;
    CFont* oldFont = dc.SelectObject(&fonts.f40);
    const NoteSources sources(DocumentDate);
    DrawHeader(dc, fonts, sources);
    const InvoiceFormRecord& invoice = Invoice();
    int row = 12, lastRow = -1;
    for (const InvoiceItemRecord& item : invoice.items) {
        if (!(item.flags & ITEM_SELECTED) || row >= SCREEN_ROWS)
            continue;
        DrawItem(dc, fonts, sources, item, row);
        lastRow = row++;
    }
    dc.SelectObject(oldFont);
    if (lastRow < 0) {
        // The selection was cleared in the form meanwhile.
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    DrawClosing(dc, fonts, sources, lastRow);
    // The page is cut below the note.
    const int k = lastRow;
    CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    CBrush* oldBrush = dc.SelectObject(gSharedGdi ? &gSharedGdi->brushes[0] : &white);
    dc.Rectangle(10, DeliveryNoteRowY(k + 21), 1970, DeliveryNoteRowY(k + 24));
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.MoveTo(40, DeliveryNoteRowY(k + 21));
    dc.LineTo(1920, DeliveryNoteRowY(k + 21));
    PaintDesk(dc, RECT{0, DeliveryNoteRowY(k + 23), 10 * screenWidth, DeliveryNoteRowY(SCREEN_ROWS - 1)});
}

void CPrintOknoDodL::PrintDeliveryNote() {
    const InvoiceFormRecord& invoice = Invoice();
    if (!HasSelectedItem(invoice)) {
        MessageBox(m_hWnd, "Nejsou vybrány žádné položky.", plat::ApplicationTitle(), MB_OK);
        return;
    }
    CPrintDialog dialog(FALSE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE,
                        nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    CDC dc;
    if (!dc.Attach(dialog.CreatePrinterDC()))
        return;
    LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 2, &black);
    NoteFonts fonts;
    const NoteSources sources(DocumentDate);
    const COLORREF textColor = gSharedGdi ? gSharedGdi->colors[1] : RGB(0, 0, 0);
    auto beginPage = [&]() {
        dc.StartPage();
        dc.SetMapMode(MM_LOMETRIC);
        dc.SelectObject(&pen);
        dc.SetTextColor(textColor);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(40, -110, 1920, -2760);
    };
    auto pageNumber = [&](int page) {
        CString text;
        text.Format("Strana %d", page);
        dc.SelectObject(&fonts.f40);
        dc.TextOut(1000, -2700, text);
    };
    if (dc.StartDoc("FAKTURA") <= 0) {
        dc.DeleteDC();
        return;
    }
    beginPage();
    DrawBoxes(dc, -2760);
    DrawHeader(dc, fonts, sources);
    const DeliveryNotePlan plan = PlanDeliveryNotePages(invoice);
    int page = 1;
    auto turnTo = [&](int next) {
        while (page < next) {
            dc.EndPage();
            beginPage();
            pageNumber(++page);
        }
    };
    for (const DeliveryNoteLine& line : plan.lines) {
        turnTo(line.page);
        DrawItem(dc, fonts, sources, invoice.items[line.item], line.row);
    }
    turnTo(plan.closingPage);
    DrawClosing(dc, fonts, sources, plan.closingRow);
    dc.EndPage();
    dc.EndDoc();
    dc.DeleteDC();
}

void CPrintOknoDodL::OnChooseReportLanguage() {
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.ChooseReportLanguage(this);
}

void CPrintOknoDodL::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_F6)
        PrintDeliveryNote();
    CSestava::OnKeyDown(key, repCnt, flags);
}

void CPrintOknoDodL::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case 'J':
    case 'j':
        OnChooseReportLanguage();
        break;
    case EV_PRINT_LANGUAGE_CHOSEN:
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
