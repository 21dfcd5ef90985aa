// The stock issue of an invoiced item: the stock pick list of the row pick, the chain of steps
// 1201-1207 and the issued item into the invoice row (1554).
#include <algorithm>
#include <cstdlib>

#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "invoice/PriceListItem.h"
#include "invoice/SaveDecision.h"
#include "plat/ui.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/FrameworkIcons.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/StockIssueContext.h"

namespace QuorvelUniDLL {

namespace {

// Gives an empty text for a missing store, a record outside the table or a column past the
// record's end, so callers need no checks of their own. Where the text goes on to atof or atoi, an
// absent cell counts as 0. The column itself must not be negative.
CString RecordCell(QuorvelDw* store, int record, int column) {
    if (!store || record < 0 || record >= store->recordCount)
        return CString();
    const std::vector<CString>& cells = store->GetRecordTexts(record);
    return column < static_cast<int>(cells.size()) ? cells[column] : CString();
}

// The chain keeps window handles instead of pointers because a box may be closed between two
// steps. A dead handle, or one that belongs to another kind of window, gives null here.
QuorvelInputBox* BoxOf(HWND box) {
    return box && ::IsWindow(box) ? dynamic_cast<QuorvelInputBox*>(CWnd::FromHandle(box)) : nullptr;
}

} // namespace

// --- The warehouse link

void WarehouseLink::Connect() {
    // The manager is built once, on first need, and later calls return at once, so any step may
    // call this before touching the source. The source holds a bare pointer to the manager, which
    // the link owns, so both must live equally long.
    if (manager)
        return;
    CFakturaAplikace* app = TheApp();
    QuorvelDw* settings = app ? app->tables.gStoreGlobParam : nullptr;
    manager = std::make_unique<QuorvelFBManagerCore>(RecordCell(settings, 2, 0), RecordCell(settings, 1, 0));
    manager->LoadServerName();
    source.SetManager(manager.get());
}

// --- The chain

StockIssueContext::StockIssueContext(CWnd* ownerIn, WarehouseLink* linkIn) : owner(ownerIn), link(linkIn) {}

// Shared by the quantity, price and date questions. The code given to the box is the chain step
// that takes its answer, and the kind sets what sort of value the field holds.
QuorvelInputBox* StockIssueContext::OpenBox(const CString& caption, const CString& prompt, int code,
                                            RECT frame, QuorvelLabelKind kind, const CString& text) {
    auto* box = new QuorvelInputBox(caption, prompt, owner, code, false, "", frame, 50, 30, 300, 60);
    box->ShowWindow(SW_SHOW);
    box->field.kind = kind;
    box->field.ModifyStyle(0, ES_RIGHT);
    PARAFORMAT right{};
    // A rich edit control needs the structure's size to accept it, and the mask limits the change
    // to the alignment, leaving other paragraph settings alone.
    right.cbSize = sizeof right;
    right.dwMask = PFM_ALIGNMENT;
    right.wAlignment = PFA_RIGHT;
    box->field.SetParaFormat(right);
    box->SetInputText(text);
    box->CenterWindow(owner);
    box->field.SetFocus();
    return box;
}

// The text is read before the message is posted back to the box, while its window surely still
// exists. If the box is already gone the result is empty, which the quantity and price steps turn
// into 0.
CString StockIssueContext::TakeBoxText(HWND handle, int code) {
    QuorvelInputBox* box = BoxOf(handle);
    if (!box)
        return CString();
    const CString text = box->GetResultText();
    box->PostMessage(WM_UNICHAR, code, 0);
    return text;
}

// One step of the chain per call: item chosen, quantity, price, date, confirmation, then the
// invoice row. Each step that takes an answer posts the next code to the owner instead of calling
// it, so the current message is finished before another box opens. The owner's OnStock handlers
// bring the posted code back here. Codes not listed are ignored.
void StockIssueContext::OnStep(int code) {
    switch (code) {
    case EV_STOCK_ITEM_CHOSEN: {
        // The record is shared by all the steps, so it is reset before the new pick is copied in;
        // otherwise values of the preceding issue could carry over.
        ResetStockIssue(issue);
        issue.cardIndex = pick.cardIndex;
        issue.name = pick.name;
        issue.itemCode = pick.code;
        issue.unit = pick.unit;
        issue.vatLetter = pick.vatCode;
        CFakturaAplikace* app = TheApp();
        issue.currency = RecordCell(app ? app->tables.gStoreParamFaktura : nullptr, 0, 1);
        AskQuantity();
        break;
    }
    case EV_STOCK_QUANTITY_ENTERED:
        issue.quantity = std::atof(TakeBoxText(quantityBox, code));
        owner->PostMessage(WM_UNICHAR, EV_STOCK_ASK_PRICE, 0);
        break;
    case EV_STOCK_ASK_PRICE:
        AskPrice();
        break;
    case EV_STOCK_PRICE_ENTERED:
        issue.unitPrice = std::atof(TakeBoxText(priceBox, code));
        // The total uses the numbers as entered, with no rounding here: 2.5 units at 40.00 give
        // 100.
        issue.total = issue.unitPrice * issue.quantity;
        owner->PostMessage(WM_UNICHAR, EV_STOCK_ASK_DATE, 0);
        break;
    case EV_STOCK_ASK_DATE:
        AskDate();
        break;
    case EV_STOCK_DATE_ENTERED:
        TakeDate();
        break;
    case EV_STOCK_CONFIRM_ISSUE:
        ConfirmIssue();
        break;
    default:
        break;
    }
}

void StockIssueContext::AskQuantity() {
    CString caption, prompt;
    caption.Format("%s %s", static_cast<const char*>(issue.name), static_cast<const char*>(issue.itemCode));
    prompt.Format("Zadejte počet %s", static_cast<const char*>(issue.unit));
    quantityBox =
        OpenBox(caption, prompt, EV_STOCK_QUANTITY_ENTERED, RECT{100, 250, 500, 450}, QLK_AMOUNT_3, "1.000")
            ->m_hWnd;
}

// Reads the card afresh from the database by its key and takes the price from the link's price
// column; a card that is not found gives 0. The price is read before the update call below, so the
// result is the one the select returned.
double StockIssueContext::CurrentSellingPrice(int cardIndex) {
    link->Connect();
    std::unique_ptr<QuorvelDw> card(
        link->source.OpenSkladI("SELECT * FROM SKLADI WHERE INDEXZAZNAMU = ?", {cardIndex}));
    if (!card || card->recordCount < 1)
        return 0;
    const double price = std::atof(RecordCell(card.get(), 0, link->priceColumn));
    std::unique_ptr<QuorvelDw> prices(link->source.OpenParamProdejCen());
    CFakturaAplikace* app = TheApp();
    if (app) {
        InvoiceStockContext context;
        // The context only borrows the card store, source and settings, and lives just for this
        // one call.
        context.cardStore = link->cardStore;
        context.source = &link->source;
        context.settings = &app->settings;
        context.UpdateSellingPriceAfterIssue(prices.get(), cardIndex);
    }
    return price;
}

void StockIssueContext::AskPrice() {
    CString caption, prompt, text;
    caption.Format("Cena %s", static_cast<const char*>(issue.currency));
    prompt.Format("Zadejte cenu za %s", static_cast<const char*>(issue.unit));
    // The offered price is shown with two decimals, so 12.5 appears as "12.50"; the user may
    // overwrite it before the next step reads the box.
    text.Format("%.2f", CurrentSellingPrice(issue.cardIndex));
    priceBox =
        OpenBox(caption, prompt, EV_STOCK_PRICE_ENTERED, RECT{150, 250, 500, 450}, QLK_AMOUNT, text)->m_hWnd;
}

void StockIssueContext::AskDate() {
    CFakturaAplikace* app = TheApp();
    // Today is the starting value; with an application present, DefaultIssueDate picks the offered
    // day from today and the invoice's three dates.
    DateInt date = TodayInt();
    if (app) {
        const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
        date = DefaultIssueDate(date, invoice.dueDate, invoice.issueDate, invoice.vatDate);
    }
    dateBox = OpenBox("Datum", "Zadejte datum", EV_STOCK_DATE_ENTERED, RECT{150, 250, 500, 450}, QLK_DATE,
                      FormatDateInt(date))
                  ->m_hWnd;
}

// Unlike the quantity and price steps, this does not use TakeBoxText, which would send the box its
// closing code before the date was checked. A wrong date returns without posting the next step, so
// the chain waits at this box.
void StockIssueContext::TakeDate() {
    QuorvelInputBox* box = BoxOf(dateBox);
    if (!box)
        return;
    DateInt date = 0;
    if (!ParseIssueDate(box->GetResultText(), &date)) {
        // Only a calendar day books an issue; the box stays for another date.
        ::MessageBox(box->m_hWnd, "Zadejte datum", "Poradce", MB_OK | MB_ICONINFORMATION);
        box->field.SetFocus();
        return;
    }
    issue.date = date;
    box->PostMessage(WM_UNICHAR, EV_STOCK_DATE_ENTERED, 0);
    CFakturaAplikace* app = TheApp();
    link->Connect();
    const InvoiceFormRecord* invoice = app ? &app->data.gCurrentInvoice : nullptr;
    // A number the form only shows has no issues of its own yet (it is taken at the booking).
    NumberIssueByInvoice(invoice && !invoice->numberShown);
    issue.documentCode = "NSV";
    // Only a message: the chain goes on to the confirmation even when the series is missing. It is
    // checked just for an issue that needs a new number.
    if (issue.newNumber == 1 && !HasIssueSeries(link->source))
        ::MessageBox(
            owner->m_hWnd,
            "Nebyl nalezen potřebný typ výdejky s typem úhrady NSV, číslo výdejky bude v záznamu nastaveno "
            "na hodnotu 0. Je nutné provést opravu příslušného záznamu ve skladovém číselníku dokladů ",
            "Průvodce", MB_OK);
    issue.customerIndex = gCurrentCustomerIndex;
    issue.text = "Prodej";
    owner->PostMessage(WM_UNICHAR, EV_STOCK_CONFIRM_ISSUE, 0);
}

// Decides whether the issue joins a document already made for this invoice. If the lookup finds
// 12, newNumber is 0 and documentNumber 12; if it finds nothing, or no lookup is wanted, newNumber
// is 1 and documentNumber 0. The invoice reference is refreshed in either case.
void StockIssueContext::NumberIssueByInvoice(bool lookUp) {
    CFakturaAplikace* app = TheApp();
    const InvoiceFormRecord* invoice = app ? &app->data.gCurrentInvoice : nullptr;
    issue.invoiceReference =
        invoice ? InvoiceIssueReference(invoice->seriesCode.text, invoice->number) : CString();
    const int number = lookUp ? FindInvoiceIssueNumber(link->source, issue.invoiceReference) : -1;
    issue.newNumber = number < 0 ? 1 : 0;
    issue.documentNumber = number < 0 ? 0 : number;
}

// Asks for consent and then books the issue. The invoice row is requested before the answer is
// examined, so a refusal stops only the stock booking. The booking is tried again, up to
// OWN_NUMBER_ATTEMPTS times, while it reports that the invoice number is no longer the form's own.
void StockIssueContext::ConfirmIssue() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* customers = app ? app->tables.gStoreAdresy : nullptr;
    // A customer not found in the address table leaves the name in the summary empty.
    const int position = customers ? customers->FindPosition(issue.customerIndex) : -1;
    const CString customer = position >= 0 ? RecordCell(customers, position, 0) : CString();
    const bool yes = ::MessageBox(owner->m_hWnd, StockIssueSummary(issue, customer), "Odepsat ze skladu",
                                  MB_YESNO) == IDYES;
    // The row of the invoice is filled whatever the answer.
    owner->PostMessage(WM_UNICHAR, EV_STOCK_ITEM_TO_ROW, 0);
    if (!yes || !app)
        return;
    link->Connect();
    // The issue names the invoice's number: a number the form only shows is taken first, and so is
    // the series' free one for a number its series gave the form that another station booked.
    auto* main = dynamic_cast<CHlavniOkno*>(owner);
    // Takes the transaction as its argument so that BookStockIssue can check the number's
    // ownership within its own booking.
    const auto ownNumber = [app](QuorvelFbTransaction& tr) {
        return NumberStillFormsOwn(tr, app->data.gCurrentInvoice);
    };
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    StockIssueBooking booking;
    for (int attempt = 0; attempt < OWN_NUMBER_ATTEMPTS; ++attempt) {
        if (main) {
            // Without a number for the invoice nothing is booked. Each attempt takes the number
            // anew and then rebuilds the reference and document number from it, since both depend
            // on it.
            if (!main->TakeShownNumber())
                return;
            NumberIssueByInvoice(true);
        }
        // The repeat of an issue whose commit went unheard is the same issue: it carries the same
        // key, kept in the working file before the booking so that a restart keeps it too.
        CString what;
        // This text identifies the issue by its contents: card 17, 2.5 units at 40 begins
        // "17|2.500|40.00|", followed by the date and the invoice reference. A reference changed
        // by a new invoice number therefore makes a different text.
        what.Format("%d|%.3f|%.2f|%d|%s", issue.cardIndex, issue.quantity, issue.unitPrice,
                    static_cast<int>(issue.date), issue.invoiceReference.GetString());
        const CString before = invoice.issueAction.key;
        issue.actionKey = invoice.issueAction.KeyFor(what);
        // The working file is written only when the key has changed, and always before the booking
        // call below.
        if (main && issue.actionKey != before)
            main->SaveWorkingFile();
        booking = BookStockIssue(link->source, app->settings, link->cardStore, issue, ownNumber);
        if (!booking.notOwnNumber)
            break;
    }
    // Still set after the loop means that every attempt met a number booked elsewhere, so the user
    // is told and nothing is marked as done.
    if (booking.notOwnNumber) {
        ::MessageBox(owner->m_hWnd, NumberBookedElsewhereText(invoice, "Výdej ze skladu nebyl zapsán"),
                     "Odepsat ze skladu", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An issue found to be booked earlier counts as a success too: its action is closed and its
    // key noted just like a fresh one.
    const bool booked = booking.written || booking.doneBefore;
    if (booked) {
        // Closes the pending action now that the booking is confirmed; the failure path above
        // returns with it still open.
        invoice.issueAction.Done();
        // The form knows its own issues by key: they follow its number should it move.
        if (issue.invoiceReference == InvoiceIssueReference(invoice.seriesCode.text, invoice.number) &&
            std::find(invoice.issueKeys.begin(), invoice.issueKeys.end(), booking.rowKey) ==
                invoice.issueKeys.end())
            NoteFormIssue(invoice, booking.rowKey);
        if (main)
            main->SaveWorkingFile();
    }
    // Tells the user that this attempt added nothing new, because the earlier one had already
    // reached the server.
    if (booking.doneBefore)
        ::MessageBox(owner->m_hWnd, "Výdej ze skladu byl zapsán již před přerušením spojení se serverem.",
                     "Odepsat ze skladu", MB_OK | MB_ICONINFORMATION);
    // The issue itself stands in this case; the message warns only that the card's stock level was
    // not changed.
    if (booking.written && booking.cardMissing)
        ::MessageBox(owner->m_hWnd,
                     "Skladová karta této skladové položky nebyla nalezena, stav skladu nebude aktualizován",
                     "", MB_OK);
}

// --- The main window

void CHlavniOkno::OpenStockPickList() {
    // Loads the cards, prepares the shared link and issue context, then opens the list. Each
    // failed or empty load returns before the list is created.
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    GlobalTables& tables = app->tables;
    // The cards are read afresh, and so are the suppliers their rows name.
    if (ReloadStoreVyrobci(tables) < 0)
        return; // told in the failed read's box
    delete tables.gStoreSkladI;
    tables.gStoreSkladI = OpenStoreSkladIAll(tables);
    if (ReadFailed(tables.gStoreSkladI))
        return; // the cards could not be read (its box shown): not "no cards"
    if (!tables.gStoreSkladI || tables.gStoreSkladI->recordCount < 1) {
        ::MessageBox(
            m_hWnd,
            "Ve skladu nejsou ještě evidovány žádné položky.\n\nPro vyplnění skladové karty klikněte na "
            "tlačítko Sklad a potom ve skladovém panelu na tlačítko Sklad položky",
            "Průvodce", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Both objects are made once and reused by later picks. The link comes first because the
    // context keeps a bare pointer to it.
    if (!warehouseLink)
        warehouseLink = std::make_shared<WarehouseLink>();
    if (!stockIssue)
        stockIssue = std::make_shared<StockIssueContext>(this, warehouseLink.get());
    // The card table was replaced by the reload above, so the link must be pointed at the new one
    // on each opening. The price column is refreshed with it.
    warehouseLink->cardStore = tables.gStoreSkladI;
    warehouseLink->priceColumn = priceColumn;
    ReloadStoreKategorieCen(tables);
    // Names of the first three price categories; those missing from the table stay empty.
    CString categories[3];
    for (int c = 0; c < 3; ++c)
        categories[c] = RecordCell(tables.gStoreKategorieCen, c, 0);
    // In pick mode 2 the list belongs to the item pages window, provided it exists; otherwise the
    // main window owns it.
    CWnd* listOwner = app->data.gRowPickMode == 2 && itemPagesWindow ? static_cast<CWnd*>(itemPagesWindow)
                                                                     : static_cast<CWnd*>(this);
    QuorvelDw* station = tables.gStoreObdobiSklad;
    // The reader is on only if the station table is long enough to have its record and column 1
    // there reads as 1.
    const BYTE barcode = station && station->recordCount > STATION_BARCODE_READER &&
                                 std::atoi(RecordCell(station, STATION_BARCODE_READER, 1)) == 1
                             ? 1
                             : 0;
    // The list receives the address of the context's pick, the record that the item-chosen step
    // copies from.
    WndMalySeznamCenikSklad* pick =
        CreateStockPickList(listOwner, tables.gStoreSkladI, &stockIssue->pick, barcode, categories);
    if (AfxGetApp())
        pick->SetIcon(AfxGetApp()->LoadIcon(100), TRUE);
}

void CHlavniOkno::OnStockItemChosen() {
    if (!stockIssue)
        return;
    // The row gets the issue's price in the invoice's currency: a currency or rate still to be added
    // ends the pick here, before anything is issued (the list has closed on the choice).
    if (!SettleInvoiceRate(nullptr, stockIssue->rate, stockIssue->units))
        return;
    stockIssue->OnStep(EV_STOCK_ITEM_CHOSEN);
}
// The context exists only after a pick list has been opened; until then this and the following
// handlers ignore their messages.
void CHlavniOkno::OnStockQuantityEntered() {
    if (stockIssue)
        stockIssue->OnStep(EV_STOCK_QUANTITY_ENTERED);
}
void CHlavniOkno::OnStockAskPrice() {
    if (stockIssue)
        stockIssue->OnStep(EV_STOCK_ASK_PRICE);
}
void CHlavniOkno::OnStockPriceEntered() {
    if (stockIssue)
        stockIssue->OnStep(EV_STOCK_PRICE_ENTERED);
}
void CHlavniOkno::OnStockAskDate() {
    if (stockIssue)
        stockIssue->OnStep(EV_STOCK_ASK_DATE);
}
void CHlavniOkno::OnStockDateEntered() {
    if (stockIssue)
        stockIssue->OnStep(EV_STOCK_DATE_ENTERED);
}
void CHlavniOkno::OnStockConfirmIssue() {
    if (stockIssue)
        stockIssue->OnStep(EV_STOCK_CONFIRM_ISSUE);
}

void CHlavniOkno::OnStockItemToRow() {
    TakePriceListItem(EV_STOCK_ITEM_TO_ROW);
}

// Hands the finished issue over as an item for the invoice row. On false the three outputs are
// left as they were, so the caller must test the result before using them. It reads the record of
// the latest issue whether or not the stock booking was confirmed.
bool CHlavniOkno::StockIssueItem(PickedItem& item, double& rate, double& units) const {
    CFakturaAplikace* app = TheApp();
    if (!stockIssue || !app)
        return false;
    const StockIssueRecord& issue = stockIssue->issue;
    item.name = StockItemRowName(issue.itemCode, issue.name, app->tables.gStoreObdobiSklad);
    item.price = issue.unitPrice;
    item.quantity = issue.quantity;
    item.unit = issue.unit;
    item.vat = issue.vatLetter;
    rate = stockIssue->rate;
    units = stockIssue->units;
    return true;
}

} // namespace QuorvelUniDLL
