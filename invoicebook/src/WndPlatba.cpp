// The payment window: its fields, buttons, keys and codes, the payment series and the lists.
#include "invoicebook/WndPlatba.h"

#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "codelists/CiselnikDokladuLumo.h"
#include "invoicebook/BookFilters.h"
#include "invoicebook/UctovaTridaQuorvelWndPageList.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Runs the window where a payment of the book's current receivable is entered: its date, the
// paying document and the amount. Buttons and keys lead to the same methods, except that F5 asks
// before booking. The picker reports back through codes that OnUniChar sorts, and the chosen
// series is kept in the document member and shown in its field. Nothing is booked here: PAY_BOOK
// only posts a code to the book. The last focused field decides where the focus returns and what
// F7 does, and closing the window ends the book's payment entry.
enum PaymentWindowCommand {
    PAY_CLOSE = 1,
    PAY_BOOK = 2,
    PAY_DOCUMENT = 3,
    PAY_LIST = 4,
    PAY_CASH = 5,
    PAY_BANK = 6,
    PAY_OFFSETS = 7
};

const COLORREF CAPTION_COLOUR = RGB(220, 228, 240);

// Makes either a caption or an entry field. A caption is read-only in its window style, passive
// and coloured; an entry field has a border and asks for focus notices. The readOnly flag is
// separate from the window style: the document field has the flag but not ES_READONLY. The window
// must be created first, because the colour and font calls need it.
void MakeField(QuorvelCLabel& field, CWnd* owner, RECT rect, QuorvelLabelKind kind, bool readOnly,
               bool caption) {
    field.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | (caption ? ES_READONLY : WS_BORDER) |
                     (kind == QLK_AMOUNT ? ES_RIGHT : 0),
                 rect, owner, 0);
    field.owner = owner;
    field.kind = kind;
    field.readOnly = readOnly ? 1 : 0;
    field.passive = caption ? 1 : 0;
    field.focusNotice = caption ? 0 : 1;
    if (caption) {
        field.backgroundColor = CAPTION_COLOUR;
        field.SetBackgroundColor(FALSE, CAPTION_COLOUR);
    }
    if (gSharedGdi)
        field.SetFont(&gSharedGdi->screenFonts[2]);
}

} // namespace

WndPlatba::WndPlatba(WndKnihaFaktur* bookIn) : book(bookIn) {
    // Create runs OnCreate before it returns, so the fields and buttons exist afterwards.
    // CenterWindow then moves the window, and only the size of this rectangle, 360 by 200,
    // remains.
    Create(nullptr, "Platba", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{180, 160, 540, 360},
           AfxGetMainWnd());
    CenterWindow();
    if (CFakturaAplikace* app = TheApp())
        SetIcon(app->gAppIcon, TRUE);
}

int WndPlatba::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The tooltip window has to exist before the loop below adds the buttons to it.
    toolTip.Create(this);
    MakeField(dateCaption, this, RECT{20, 23, 140, 48}, QLK_TEXT, true, true);
    MakeField(documentCaption, this, RECT{20, 48, 140, 73}, QLK_TEXT, true, true);
    MakeField(amountCaption, this, RECT{20, 73, 140, 98}, QLK_TEXT, true, true);
    dateCaption.SetWindowText("Datum platby:");
    documentCaption.SetWindowText("Doklad o zaplacení:");
    amountCaption.SetWindowText("Výše platby: ");
    MakeField(dateField, this, RECT{140, 20, 240, 45}, QLK_DATE, false, false);
    // This field is flagged read-only because its text comes from the picker, through
    // OnPaymentDocumentChosen, and must agree with the document member.
    MakeField(documentField, this, RECT{140, 45, 300, 70}, QLK_TEXT, true, false);
    MakeField(amountField, this, RECT{140, 70, 240, 95}, QLK_AMOUNT, false, false);
    // Today is the default date, so a payment made today needs no typing here.
    dateField.SetWindowText(FormatDateInt(TodayInt()));
    // Each row ties a button to the command that OnCommand handles. In the lower row the right
    // edge of one button is the left edge of the next: 20 to 110, 110 to 183, 183 to 256, 256 to
    // 329.
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        int id;
        RECT rect;
        const char* tip;
    } const buttons[] = {
        {&listButton, "Seznam (F3)", PAY_LIST, RECT{240, 20, 330, 45},
         "Vypíše všechny platby či splátky faktury"},
        {&documentButton, "(F4)", PAY_DOCUMENT, RECT{300, 45, 330, 70}, "Otevře číselník dokladů o úhradě"},
        {&bookButton, "Zapsat (F5)", PAY_BOOK, RECT{240, 70, 330, 95},
         "Zaúčtuje platbu dle vybraného dokladu o zaplacení "},
        {&cashButton, "Pokladna (F8)", PAY_CASH, RECT{20, 115, 110, 140},
         "Otevře seznam záznamů v pokladně."},
        {&bankButton, "Banka (F9)", PAY_BANK, RECT{110, 115, 183, 140},
         "Otevře seznam záznamů na bankovních účtech."},
        {&offsetsButton, "Zápočty", PAY_OFFSETS, RECT{183, 115, 256, 140}, "Otevře seznam záznamů zápočtů."},
        {&closeButton, "Zavřít (Esc)", PAY_CLOSE, RECT{256, 115, 329, 140}, "Zavře formulář."},
    };
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.rect, this,
                         static_cast<UINT>(b.id));
        if (gSharedGdi)
            b.button->SetFont(&gSharedGdi->screenFonts[2]);
        AddControlToolTip(b.tip, b.button, &toolTip);
    }
    // Until a field reports the focus, the amount counts as the last one: the window hands its
    // first focus there, and F7 asks about booking.
    lastFocusedField = &amountField;
    return 0;
}

void WndPlatba::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(240, 240, 240));
    // The bands are measured from the window's outer size, so the lower one holds its buttons.
    RECT window;
    GetWindowRect(&window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    // For the 360 by 200 window the upper band ends at x 340 and the lower one at y 150, which
    // leaves 10 px below the buttons that end at 140.
    RECT top{10, 10, width - 20, 100}, bottom{10, 105, width - 20, height - 50};
    dc.Draw3dRect(&top, RGB(160, 160, 160), RGB(255, 255, 255));
    dc.Draw3dRect(&bottom, RGB(160, 160, 160), RGB(255, 255, 255));
}

BOOL WndPlatba::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case PAY_CLOSE:
        // An MFC frame by default deletes itself once its window is destroyed, so no member may be
        // used after this call.
        DestroyWindow();
        return TRUE;
    case PAY_BOOK:
        // The code is posted, so this handler returns before the book acts on it. Without a live
        // book window the command does nothing.
        if (book && ::IsWindow(book->m_hWnd))
            book->PostMessage(WM_UNICHAR, EV_BOOK_PAYMENT_CONFIRMED, 0);
        return TRUE;
    case PAY_DOCUMENT:
        PickPaymentDocument();
        return TRUE;
    case PAY_LIST:
        ShowInvoicePayments();
        return TRUE;
    case PAY_CASH:
        OpenCashList();
        return TRUE;
    case PAY_BANK:
        OpenBankList();
        return TRUE;
    case PAY_OFFSETS:
        OpenOffsetsList();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// The keyboard's way to booking. Yes sends the button's own command, so both routes pass through
// OnCommand; any other answer changes nothing and is confirmed with a message.
void WndPlatba::AskBooking() {
    if (::MessageBox(m_hWnd, "Zaúčtovat úhradu ?", "Zaúčtování úhrady", MB_YESNO) == IDYES)
        SendMessage(WM_COMMAND, PAY_BOOK, 0);
    else
        ::MessageBox(m_hWnd, "Úhrada nebyla zaúčtována.", "Zaúčtování úhrady", MB_OK);
}

void WndPlatba::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_ESCAPE:
        DestroyWindow();
        return;
    case VK_F3:
        ShowInvoicePayments();
        return;
    case VK_F4:
        PickPaymentDocument();
        return;
    case VK_F5:
        AskBooking();
        return;
    case VK_F8:
        OpenCashList();
        return;
    case VK_F9:
        OpenBankList();
        return;
    case VK_F7:
        // F7 does what belongs to the last focused field: the date lists the invoice's payments,
        // the document opens the picker, and the amount asks about booking.
        if (lastFocusedField == &dateField)
            ShowInvoicePayments();
        else if (lastFocusedField == &documentField)
            PickPaymentDocument();
        else
            AskBooking();
        return;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
    }
}

void WndPlatba::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_PAYMENT_DOCUMENT_CHOSEN:
        // The pointer is dropped first, so that neither OnDestroy nor OpenSeriesCodeList uses the
        // picker after it has reported its choice.
        documentPick = nullptr;
        OnPaymentDocumentChosen();
        return;
    case EV_PAYMENT_SERIES_LIST_REQUESTED:
        // The picker goes into modal state before the series list opens on top of it, since it
        // becomes that list's owner.
        if (documentPick && ::IsWindow(documentPick->m_hWnd))
            documentPick->BeginModalState();
        OpenSeriesCodeList();
        return;
    case QN_FIELD_FOCUSED:
        // The field is found by comparing each one with the current focus. When the focus is on
        // none of the three, the earlier field is kept.
        for (QuorvelCLabel* field : {&dateField, &documentField, &amountField})
            if (CWnd::GetFocus() == field)
                lastFocusedField = field;
        return;
    default:
        CFrameWnd::OnUniChar(code, repCnt, flags);
    }
}

void WndPlatba::OnSetFocus(CWnd* oldWnd) {
    // The frame passes its focus on to the field used last, so typing continues there when the
    // window is activated again.
    if (lastFocusedField && ::IsWindow(lastFocusedField->m_hWnd))
        lastFocusedField->SetFocus();
    else
        CFrameWnd::OnSetFocus(oldWnd);
}

void WndPlatba::PickPaymentDocument() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    // The store pointer is read from the tables only after the reload, so the picker works on the
    // store that the reload left there.
    ReloadStoreCiselnikDokladu(app->tables);
    QuorvelDw* series = app->tables.gStoreCiselnikDokladu;
    if (!series)
        return;
    // The picker shows this same store, so it has to be narrowed to the payment series before the
    // picker is built.
    ShowSeriesOfKinds(*series, "HBZ");
    // The picker is given the code it reports a choice with, and below a second one for a request
    // to open the series list. Both arrive in OnUniChar.
    documentPick = new QuorvelDataComboWnd("Číselník dokladů", 0, 2, 140, this, EV_PAYMENT_DOCUMENT_CHOSEN,
                                           series, false, -1, RECT{320, 250, 700, 547}, 20, 20, 350, 210);
    documentPick->editCode = EV_PAYMENT_SERIES_LIST_REQUESTED;
    documentPick->ShowWindow(SW_SHOW);
    documentPick->CenterWindow();
}

void WndPlatba::OnPaymentDocumentChosen() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* series = app ? app->tables.gStoreCiselnikDokladu : nullptr;
    // The position counts within viewOrder. With nothing selected, or an empty view, the document
    // chosen earlier stays as it was.
    if (!series || series->currentPosition < 0 ||
        series->currentPosition >= static_cast<int>(series->viewOrder.size()))
        return;
    const QuorvelDwRecord& record = *series->viewOrder[series->currentPosition];
    // A series whose kind is not one of payment yields zero and is refused before anything is
    // stored, so document never holds half of a new choice.
    const char kind = PaymentKindOf(ReceivableText(*series, record, 3));
    if (!kind)
        return;
    document.seriesIndex = record.index;
    // For code PD and number 15 the field below reads PD/15, while document.number holds the
    // integer 15.
    document.code = ReceivableText(*series, record, 1);
    document.number = static_cast<int>(ReceivableAmount(*series, record, 2));
    document.kind = kind;
    // A cash receipt's number is only shown here; booking takes it.
    documentField.SetWindowText(document.code + "/" + ReceivableText(*series, record, 2));
    // The amount comes next, and with the focus there F7 leads on to booking.
    amountField.SetFocus();
}

void WndPlatba::OpenSeriesCodeList() {
    // An open picker owns the list, so the list stays above it; otherwise this window is the
    // owner.
    CWnd* owner = documentPick && ::IsWindow(documentPick->m_hWnd) ? static_cast<CWnd*>(documentPick) : this;
    seriesList = OpenPaymentSeriesList(owner);
}

// Collects the rows of the cash, bank and offset stores that name the book's current receivable,
// and adds its paid and remaining sums. It reads the stores as they are loaded and changes
// nothing.
void WndPlatba::ShowInvoicePayments() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* receivables = book ? book->store : nullptr;
    if (!app || !receivables || receivables->currentPosition < 0 ||
        receivables->currentPosition >= static_cast<int>(receivables->viewOrder.size()))
        return;
    const QuorvelDwRecord& receivable = *receivables->viewOrder[receivables->currentPosition];
    const int number = static_cast<int>(ReceivableAmount(*receivables, receivable, RECEIVABLE_NUMBER));
    const CString series = ReceivableText(*receivables, receivable, RECEIVABLE_SERIES);
    const CString currency = ReceivableText(*receivables, receivable, RECEIVABLE_CURRENCY);
    CString text;
    for (QuorvelDw* store : {app->tables.gStorePokladna_211, app->tables.gStoreBankovniUcty_221,
                             app->tables.gStoreEvidenceZapoctu}) {
        if (!store)
            continue;
        for (const QuorvelDwRecord* row : store->viewOrder) {
            // Number and series must both agree, because two series can use the same number: FA/5
            // and FB/5 are different invoices.
            if (static_cast<int>(ReceivableAmount(*store, *row, PAYMENT_INVOICE_NUMBER)) != number ||
                ReceivableText(*store, *row, PAYMENT_INVOICE_SERIES) != series)
                continue;
            CString line;
            // Format takes variable arguments, so strings go in as plain pointers. The temporaries
            // behind them live until the end of this statement.
            line.Format(
                "%s\t%s/%s\t\t%.2f\t%s\n",
                FormatDateInt(static_cast<DateInt>(ReceivableAmount(*store, *row, PAYMENT_DATE))).GetString(),
                ReceivableText(*store, *row, PAYMENT_DOCUMENT_CODE).GetString(),
                ReceivableText(*store, *row, PAYMENT_DOCUMENT_NUMBER).GetString(),
                ReceivableAmount(*store, *row, PAYMENT_INCOME),
                ReceivableText(*store, *row, PAYMENT_CURRENCY).GetString());
            text += line;
        }
    }
    // The sums come from the receivable itself, not from adding up the lines above. Invoiced 100
    // and paid 40 leave 60.00; paid 120 leaves -20.00.
    const double invoiced = ReceivableAmount(*receivables, receivable, RECEIVABLE_INVOICED);
    const double paid = ReceivableAmount(*receivables, receivable, RECEIVABLE_PAID);
    const CString rule('-', 60);
    CString tail;
    tail.Format("%s\nCelkem již bylo zaplaceno:\t\t%.2f %s\n%s\n\nK úhradě ještě zůstává:\t\t%.2f %s",
                rule.GetString(), RoundAmount(paid, ROUND_2_DECIMALS), currency.GetString(), rule.GetString(),
                RoundAmount(invoiced - paid, ROUND_2_DECIMALS), currency.GetString());
    ::MessageBox(
        m_hWnd, text + tail,
        "Seznam plateb " + series + "/" + ReceivableText(*receivables, receivable, RECEIVABLE_NUMBER), MB_OK);
}

UctovaTridaQuorvelWndPageList* WndPlatba::OpenList(QuorvelDw* store, const char* title,
                                                   const char* reportTitle, int kind) {
    CFakturaAplikace* app = TheApp();
    if (!app || !store)
        return nullptr;
    // Modal state begins only after the checks, so a missing store does not leave this window
    // disabled with no list open.
    BeginModalState();
    auto* list = new UctovaTridaQuorvelWndPageList(store, this, kind);
    list->ShowWindow(SW_SHOW);
    list->UpdateWindow();
    list->owner = this;
    list->SetDetailPanelFrame(20, 20, 430, 390);
    list->SetExportButtonMode(1);
    list->CenterWindow();
    list->SetWindowText(title);
    // The headings and the numbers are parallel lists of eight and must be changed together:
    // Příjem, the sixth heading, goes with 9.
    list->setSestava(reportTitle,
                     {"Datum", "Doklad", "Pořadí", "Faktura", "Číslo", "Příjem", "Měna", "Firma"},
                     {1, 4, 5, 2, 3, 9, 13, 8}, 5);
    list->report.leftShift = 2;
    list->SetIcon(app->gAppIcon, TRUE);
    list->PrepareLedgerList();
    return list;
}

void WndPlatba::OpenCashList() {
    CFakturaAplikace* app = TheApp();
    if (app)
        cashList = OpenList(app->tables.gStorePokladna_211, "Pokladna - záznamy", "Seznam příjmů do pokladny",
                            PAYMENT_LIST_CASH);
}

void WndPlatba::OpenBankList() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    // The reload comes before the store is read from the tables. If there is still no store,
    // OpenList returns null and no list appears.
    ReloadStoreBankovniUcty_221(app->tables);
    bankList = OpenList(app->tables.gStoreBankovniUcty_221, "Bankovní účty - záznamy",
                        "Seznam příjmů na bankovní účet", PAYMENT_LIST_BANK);
}

void WndPlatba::OpenOffsetsList() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    ReloadStoreEvidenceZapoctu(app->tables);
    offsetsList = OpenList(app->tables.gStoreEvidenceZapoctu, "Evidence zápočtů - záznamy",
                           "Seznam započtených pohledávek", PAYMENT_LIST_OFFSETS);
}

void WndPlatba::OnDestroy() {
    // The picker goes first, because it reports to this window. The book is told next, while this
    // object is still whole. Running here covers the button, Esc and the system menu alike.
    if (documentPick && ::IsWindow(documentPick->m_hWnd))
        documentPick->DestroyWindow();
    if (book && ::IsWindow(book->m_hWnd))
        book->EndPaymentEntry();
    CFrameWnd::OnDestroy();
}

} // namespace QuorvelUniDLL
