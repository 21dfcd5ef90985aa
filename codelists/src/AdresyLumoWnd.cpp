// The invoicing-side customer address book, its opener on the main window and what both books
// share.
#include "codelists/AdresyLumoWnd.h"

#include "WindowPlaces.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "codelists/PriceListRules.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

using codelists::CellText;
using codelists::PlaceOf;

namespace {

// Lays out and opens the address book used for invoicing: the constructor takes the sixteen-row
// page list built by its base, hides five rows and closes the gaps by fixed pixel shifts. The
// label, kind, width and field tables and the addressbook helpers serve the warehouse book too.
// CHlavniOkno re-reads gStoreAdresy before it creates the book, then keeps the window handle and
// finds the book again through it. A new record gets its defaults from gStoreParamFaktura, and in
// SQL mode they are written to the table at once.
constexpr int ROW_CATEGORY = 8, ROW_DUE = 9, ROW_CURRENCY = 12, ROW_COUNTRY = 13, ROW_NOTE = 15;
constexpr int ADDRESS_TARGET_CUSTOMER = 4;
constexpr int LABEL_ID = 304;

void Shift(CWnd& parent, CWnd& control, int dy) {
    if (!::IsWindow(control.m_hWnd))
        return;
    const RECT r = PlaceOf(parent, control);
    control.MoveWindow(r.left, r.top + dy, r.right - r.left, r.bottom - r.top);
}

} // namespace

// Position in this list is both the row in the window and the column in the address record, so the
// ROW_ constants count along it: 8 is the price category, 15 the note. An entry inserted in the
// middle would shift those constants and the three parallel tables below.
const std::vector<CString>& AddressBookLabels() {
    static const std::vector<CString> labels = {"Název firmy:",
                                                "IČ:",
                                                "DIČ:",
                                                "Jméno a příjmení:",
                                                "Ulice, číslo domu:",
                                                "PSČ:",
                                                "Obec:",
                                                "Telefon, fax, e-mail:",
                                                "Cenová kategorie:",
                                                "Individuální splatnost:",
                                                "Marketingová skupina:",
                                                "Kategorie zákazníka:",
                                                "Měna:",
                                                "Stát/země:",
                                                "www stránky:",
                                                "Poznámka:"};
    return labels;
}

const std::vector<int>& AddressBookKinds() {
    static const std::vector<int> kinds = {
        QLK_TEXT, QLK_TEXT,         QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_EMAIL,
        QLK_TEXT, QLK_WHOLE_NUMBER, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_WEB,  QLK_TEXT};
    return kinds;
}

const std::vector<int>& AddressBookListWidths() {
    static const std::vector<int> widths = {18, 0, 0, 0, 9, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return widths;
}

const std::vector<int>& AddressBookListFields() {
    static const std::vector<int> fields = {0, 4, 6, 2, 3, 1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return fields;
}

namespace addressbook {

void WarnBeforeDelete(HWND owner) {
    ::MessageBox(
        owner,
        "Smazáním adresy, která byla použita při vystavení faktury, ztratíte informace o odběrateli v "
        "příslušných fakturách v knize pohledávek !",
        "Důležité upozornění", MB_OK);
}

void PaintPanel(CDC* dc, QuorvelGDI* gdi) {
    if (!dc || !gdi)
        return;
    CBrush* oldBrush = dc->SelectObject(&gdi->brushes[0]);
    dc->SelectStockObject(NULL_PEN);
    dc->Rectangle(50, 200, 573, 380);
    dc->SelectObject(oldBrush);
}

// Puts the defaults into the fields and the current record together, so the store does not wait
// for the user to leave a field. Nothing happens without a current record or with fewer than
// fourteen rows, since row 13 is the highest one indexed.
void ApplyNewRecordDefaults(QuorvelWndPageList& book, const CString& priceCategory, bool showCategory,
                            QuorvelDw* invoiceParameters) {
    QuorvelDw* store = book.store;
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount ||
        book.rowCount <= ROW_COUNTRY)
        return;
    const CString dueText = CellText(invoiceParameters, 0, 0);
    const CString currency = CellText(invoiceParameters, 0, 1);
    CString due;
    due.Format("%d", LeadingNumber(dueText));
    if (showCategory)
        book.valueFields[ROW_CATEGORY].SetWindowText(priceCategory);
    book.valueFields[ROW_DUE].SetWindowText(dueText);
    book.valueFields[ROW_CURRENCY].SetWindowText(currency);
    book.valueFields[ROW_COUNTRY].SetWindowText("ČR");
    // Texts and columns pair up by position. The category is stored even when showCategory is
    // false, because a hidden row still has its column in the record.
    store->SetCurrentRecordTexts({priceCategory, due, currency, "ČR"},
                                 {ROW_CATEGORY, ROW_DUE, ROW_CURRENCY, ROW_COUNTRY});
    // A result other than 0 counts as a refused write: the record is read back and shown, which
    // replaces the defaults just entered.
    if (store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL &&
        store->fbSql->UpdateRecord(store->GetCurrentIndex()) != 0) {
        store->fbSql->ReloadCurrentRecord();
        book.ShowCurrentRecord();
    }
}

} // namespace addressbook

AdresyLumoWnd::AdresyLumoWnd(QuorvelDw* storeIn, int labelWidthIn, int valueWidthIn, int listWidthIn,
                             int code, CWnd* ownerIn, std::vector<CString> labels, std::vector<int> kinds,
                             std::vector<int> plainRows, std::vector<int> widths, std::vector<int> fields,
                             std::vector<int> columnKindsIn)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, code, storeIn, ownerIn, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(widths), std::move(fields),
                         std::move(columnKindsIn)),
      addressStore(storeIn) {
    if (!::IsWindow(m_hWnd) || rowCount <= ROW_NOTE)
        return;
    daysLabel.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, RECT{0, 0, 0, 0}, this, LABEL_ID);
    daysLabel.readOnly = 1;
    daysLabel.passive = 1;
    daysLabel.SetWindowText(" dní");
    if (gSharedGdi) {
        daysLabel.backgroundColor = gSharedGdi->colors[0];
        daysLabel.SetBackgroundColor(FALSE, gSharedGdi->colors[0]);
    }
    RECT w;
    GetWindowRect(&w);
    MoveWindow(w.left - 50, w.top, w.right - w.left, w.bottom - w.top);
    // The unit label takes its 40 px from the field, so the row keeps its right edge: a field
    // ending at 540 is cut to 500 and the label covers 500 to 540.
    RECT due = PlaceOf(*this, valueFields[ROW_DUE]);
    due.right -= 40;
    valueFields[ROW_DUE].MoveWindow(&due);
    // 4 px lower than the field, the label ends with it: it does not reach into the next row.
    daysLabel.MoveWindow(due.right, due.top + 4, 40, due.bottom - due.top - 4);

    // Rows are 25 px apart and a visible row moves up 25 for each hidden one above it: row 9 has
    // one (25), row 13 has four (100) and row 15 has five (125). Hiding another row means changing
    // the shifts below as well.
    for (int row : {8, 10, 11, 12, 14})
        HideDetailRow(row);
    for (CWnd* c : std::initializer_list<CWnd*>{&valueFields[ROW_DUE], &nameLabels[ROW_DUE], &daysLabel})
        Shift(*this, *c, -25);
    Shift(*this, valueFields[ROW_COUNTRY], -100);
    Shift(*this, nameLabels[ROW_COUNTRY], -100);
    Shift(*this, valueFields[ROW_NOTE], -125);
    Shift(*this, nameLabels[ROW_NOTE], -125);
    // The list, the controls under it and the window height give up the same 125 px, the room of
    // the five hidden rows; changing one of the figures alone would leave a gap or an overlap.
    RECT l = PlaceOf(*this, list);
    list.MoveWindow(l.left, l.top, l.right - l.left, l.bottom - l.top - 125);
    for (CWnd* c : std::initializer_list<CWnd*>{&closeButton, &newButton, &searchButton, &endSearchButton,
                                                &chosenOnlyButton, &deleteButton, &printoutButton,
                                                &statusLine, &buttonFrame})
        Shift(*this, *c, -125);
    GetWindowRect(&w);
    MoveWindow(w.left, w.top, w.right - w.left, w.bottom - w.top - 125);
}

// The owner is told only while the new-invoice wizard flag is 1 and its window still exists, since
// the owner can be destroyed before the book.
AdresyLumoWnd::~AdresyLumoWnd() {
    CFakturaAplikace* app = TheApp();
    if (app && app->data.gNewInvoiceWizard == 1 && owner && ::IsWindow(owner->m_hWnd))
        PostNotifyCode(owner->m_hWnd, EV_WIZARD_ADDRESS_BOOK_CLOSED);
}

void AdresyLumoWnd::OnNewRecord() {
    CFakturaAplikace* app = TheApp();
    // Category "S" goes into the record unseen, as its row is hidden in this book.
    addressbook::ApplyNewRecordDefaults(*this, "S", false, app ? app->tables.gStoreParamFaktura : nullptr);
}

void AdresyLumoWnd::PaintExtra(CDC* dc) {
    addressbook::PaintPanel(dc, gSharedGdi);
}

void AdresyLumoWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_DELETE)
        addressbook::WarnBeforeDelete(m_hWnd);
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

// --- The main window's opener

void CHlavniOkno::OpenCustomerAddressBook() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    GlobalTables& t = app->tables;
    // The index is taken before the re-read, because a record's position may change when the store
    // is filled again; -1 stands for no current record.
    int remembered = -1;
    if (QuorvelDw* s = t.gStoreAdresy; s && s->currentPosition >= 0 && s->currentPosition < s->recordCount)
        remembered = s->GetCurrentIndex();
    if (ReloadStoreAdresy(t) < 0)
        return; // the address book could not be read (its box shown)
    auto* book = new AdresyLumoWnd(t.gStoreAdresy, 160, 380, 270, EV_CUSTOMER_CHOSEN_CODE, this,
                                   AddressBookLabels(), AddressBookKinds(), {}, AddressBookListWidths(),
                                   AddressBookListFields(), std::vector<int>(16, 0));
    addressBookWindow = book->m_hWnd;
    book->ShowWindow(SW_SHOWNORMAL);
    book->UpdateWindow();
    book->owner = this;
    const int tabStops[] = {80, 120, 2000};
    book->list.SetTabStops(3, tabStops);
    book->list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    book->CenterWindow();
    book->SetExportButtonMode(1);
    book->SetWindowText("Adresář odběratelů");
    book->CenterWindow();
    book->SetIcon(app->gAppIcon, TRUE);
    book->setSestava("Kontakty - odběratelé", {"FIRMA", "JMÉNO", "KONTAKT", "MÍSTO"}, {1, 4, 8, 7}, 13);
    book->report.leftShift = 10;
    book->SelectRecordByIndex(remembered);
    // Comes last and after the early return above, so a failed re-read does not leave the main
    // window in modal state.
    BeginModalState();
}

void CHlavniOkno::OpenAddressBookFor(int target) {
    addressTarget = target;
    OpenCustomerAddressBook();
    // FromHandle gives back the C++ object attached to the handle, so the cast succeeds for an
    // open book. When there is none the result is null and the placing is skipped, though
    // addressTarget keeps its new value.
    auto* book = dynamic_cast<AdresyLumoWnd*>(AddressBookWindow());
    if (!book)
        return;
    RECT r;
    book->GetWindowRect(&r);
    book->MoveWindow(r.left, r.top + 40, r.right - r.left, r.bottom - r.top);
    book->SelectRecordByIndex(gCurrentCustomerIndex);
}

// The stored handle may belong to a book closed since, so IsWindow is asked before it is used.
CWnd* CHlavniOkno::AddressBookWindow() const {
    return addressBookWindow && ::IsWindow(addressBookWindow) ? CWnd::FromHandle(addressBookWindow) : nullptr;
}

} // namespace QuorvelUniDLL
