// The warehouse-side customer address book.
#include "codelists/AdresyMorvanikaWndModul.h"

#include "WindowPlaces.h"
#include "app/CFakturaAplikace.h"
#include "codelists/CodeListPrintouts.h"
#include "codelists/CodeListWindows.h"
#include "codelists/PriceListRules.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

using codelists::CellText;
using codelists::PlaceOf;

namespace {

// Adds pick lists to the shared address page for four coded columns: price category, customer
// category, marketing group and currency. A button or F7 opens a pick list over one of the code
// stores the constructor opened; its notify codes come back through OnUniChar, where TakeChosen
// puts the code into the field, the record and the table, and an edit code opens the code-list
// window. The table kCodeRows links buttons, notify codes and rows. RefreshDescriptions has to
// follow a change of record or code, as the labels beside the fields hold text looked up from the
// stores.
constexpr int ROW_CATEGORY = 8, ROW_DUE = 9, ROW_MARKETING = 10, ROW_CUSTOMER = 11, ROW_CURRENCY = 12;
constexpr int LABEL_ID = 304;

// One code row: its button, pick list and where the choice goes.
struct CodeRow {
    // Button id; CodeRowOf searches this, chosen and edit as one set of numbers, so no value may
    // occur in two entries.
    UINT command;
    // Row in the window and column in the address record alike.
    int row;
    int chosen;
    int edit;
    CodeListKind codeList; // the code-list window the edit code opens
    const char* caption;
    int firstColumn; // -1: the pick list's form without column arguments
    // Read only when firstColumn is not negative.
    int tabStop;
    RECT window;
    RECT list;
    const char* tip;
};

// The constructor pairs these entries with lookupButtons by index, once to create and once to
// place the buttons, so the table must keep at least four entries.
const CodeRow kCodeRows[] = {
    {ADDRESS_PRICE_CATEGORY_BUTTON,
     ROW_CATEGORY,
     EV_ADDRESS_PRICE_CATEGORY_CHOSEN,
     EV_ADDRESS_PRICE_CATEGORIES_EDIT,
     CODE_LIST_PRICE_CATEGORIES,
     "Kategorie cen",
     -1,
     -1,
     {320, 130, 620, 445},
     {20, 20, 270, 230},
     "Zařazením odběratele do cenové kategorie určíte, která cena z ceníku pro něj bude dosazována do "
     "faktury."},
    {ADDRESS_CUSTOMER_CATEGORY_BUTTON,
     ROW_CUSTOMER,
     EV_ADDRESS_CUSTOMER_CATEGORY_CHOSEN,
     EV_ADDRESS_CUSTOMER_CATEGORIES_EDIT,
     CODE_LIST_CUSTOMER_CATEGORIES,
     "Kategorie zákazníků",
     0,
     100,
     {320, 130, 750, 445},
     {20, 20, 400, 230},
     "Otevře číselník kategorií zákazníků."},
    {ADDRESS_MARKETING_GROUP_BUTTON,
     ROW_MARKETING,
     EV_ADDRESS_MARKETING_GROUP_CHOSEN,
     EV_ADDRESS_MARKETING_GROUPS_EDIT,
     CODE_LIST_MARKETING_GROUPS,
     "Marketingové skupiny",
     0,
     60,
     {220, 130, 750, 445},
     {20, 20, 500, 230},
     "Otevře číselník marketingových skupin."},
    {ADDRESS_CURRENCY_BUTTON,
     ROW_CURRENCY,
     EV_ADDRESS_CURRENCY_CHOSEN,
     EV_ADDRESS_CURRENCIES_EDIT,
     CODE_LIST_CURRENCIES,
     "Seznam měn",
     -1,
     -1,
     {320, 130, 620, 445},
     {20, 20, 270, 230},
     "Otevře číselník měn. Při vystavení faktury bude pro odběratele nastavena příslušná měna."},
};

// Finds an entry by its button id, chosen code or edit code alike; null for a number that is none
// of them, which the callers take as nothing to do.
const CodeRow* CodeRowOf(int commandOrCode) {
    for (const CodeRow& c : kCodeRows)
        if (static_cast<int>(c.command) == commandOrCode || c.chosen == commandOrCode ||
            c.edit == commandOrCode)
            return &c;
    return nullptr;
}

} // namespace

AdresyMorvanikaWndModul::AdresyMorvanikaWndModul(QuorvelDw* storeIn, int labelWidthIn, int valueWidthIn,
                                                 int listWidthIn, int code, CWnd* ownerIn, CString folder,
                                                 CString file, std::vector<CString> labels,
                                                 std::vector<int> kinds, std::vector<int> plainRows,
                                                 std::vector<int> widths, std::vector<int> fields,
                                                 std::vector<int> columnKindsIn)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, code, storeIn, ownerIn, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(widths), std::move(fields),
                         std::move(columnKindsIn)),
      databaseFolder(folder), databaseFile(file) {
    manager = std::make_unique<QuorvelFBManagerCore>(databaseFolder, databaseFile);
    // The server name has to be loaded before the settings are read; the five stores below open
    // with the values taken here.
    manager->LoadServerName();
    const CString server = manager->settings->GetServer(), database = manager->settings->GetDatabaseFile();
    auto open = [&](const char* name, const char* select) {
        return std::make_unique<QuorvelDw>(name, select, GetDbUserName(), GetDbPassword(), server, database,
                                           DB_KIND_COMPANY, true);
    };
    currencies = open("SeznamMen", "SELECT * FROM SEZNAMMEN ORDER BY KOD");
    priceCategories = open("KategorieCen", "SELECT * FROM KATEGORIECEN");
    marketingGroups = open("KodyMarkSkup", "SELECT * FROM KODYMARKSKUP ORDER BY KOD");
    customerCategories = open("KodyZakazniku", "SELECT * FROM KODYZAKAZNIKU");
    invoiceParameters = open("ParamFaktura", "SELECT * FROM PARAMFAKTURA");
    if (!::IsWindow(m_hWnd) || rowCount <= ROW_CURRENCY)
        return;

    QuorvelCLabel* labelsInOrder[] = {&priceCategoryLabel, &customerCategoryLabel, &marketingGroupLabel,
                                      &currencyLabel, &daysLabel};
    const COLORREF face = gdi ? gdi->colors[0] : RGB(240, 240, 240);
    for (QuorvelCLabel* label : labelsInOrder) {
        label->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, RECT{0, 0, 0, 0}, this, LABEL_ID);
        label->readOnly = 1;
        label->passive = 1;
        label->backgroundColor = face;
        label->SetBackgroundColor(FALSE, face);
        if (gdi)
            label->SetFont(&gdi->screenFonts[2]);
    }
    daysLabel.SetWindowText(" dní");
    for (int i = 0; i < 4; ++i) {
        lookupButtons[i].Create("(F7)", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 0, 0}, this,
                                kCodeRows[i].command);
        if (gdi)
            lookupButtons[i].SetFont(&gdi->screenFonts[2]);
        AddControlToolTip(kCodeRows[i].tip, &lookupButtons[i], &toolTip);
    }
    for (int row = ROW_CATEGORY; row <= ROW_CURRENCY; ++row)
        valueFields[row].lookupSwitch = 1;
    for (int row : {ROW_CATEGORY, ROW_MARKETING, ROW_CUSTOMER, ROW_CURRENCY}) {
        SetDetailRowReadOnly(row);
        valueFields[row].backgroundColor = face;
        valueFields[row].SetBackgroundColor(FALSE, face);
    }
    SetDetailPanelFrame(20, 20, 590, 455);

    RECT w;
    GetWindowRect(&w);
    MoveWindow(w.left - 50, w.top, w.right - w.left, w.bottom - w.top);
    // The 160 px cut from the field hold a 130 px description and a 30 px button, so the row's
    // right edge stays: a field ending at 540 is cut to 380, the label runs to 510 and the button
    // to 540.
    for (int i = 0; i < 4; ++i) {
        const int row = kCodeRows[i].row;
        RECT r = PlaceOf(*this, valueFields[row]);
        r.right -= 160;
        valueFields[row].MoveWindow(&r);
        QuorvelCLabel& label = row == ROW_CATEGORY    ? priceCategoryLabel
                               : row == ROW_CUSTOMER  ? customerCategoryLabel
                               : row == ROW_MARKETING ? marketingGroupLabel
                                                      : currencyLabel;
        // The labels stand 4 px lower than their fields and end with them, above the next row.
        label.MoveWindow(r.right, r.top + 4, 130, r.bottom - r.top - 4);
        lookupButtons[i].MoveWindow(r.right + 130, r.top, 30, r.bottom - r.top);
    }
    RECT due = PlaceOf(*this, valueFields[ROW_DUE]);
    due.right -= 40;
    valueFields[ROW_DUE].MoveWindow(&due);
    daysLabel.MoveWindow(due.right, due.top + 4, 40, due.bottom - due.top - 4);
    // The labels were created empty after the base had set up its fields, so they are filled here
    // for the record on show.
    RefreshDescriptions();
    ownPrintoutText = "Ano";
}

// The stores go with the book, so the raw pointers CodeStore hands to pick lists and code-list
// windows are valid only while it lives.
AdresyMorvanikaWndModul::~AdresyMorvanikaWndModul() = default;

BOOL AdresyMorvanikaWndModul::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Works only while the four button ids are consecutive numbers with these two at the ends.
    if (id >= ADDRESS_PRICE_CATEGORY_BUTTON && id <= ADDRESS_CURRENCY_BUTTON) {
        OpenLookup(id);
        return TRUE;
    }
    return QuorvelWndPageList::OnCommand(wParam, lParam);
}

void AdresyMorvanikaWndModul::OpenLookup(UINT command) {
    const CodeRow* c = CodeRowOf(static_cast<int>(command));
    if (!c || rowCount <= ROW_CURRENCY)
        return;
    QuorvelDw* source = CodeStore(c->row);
    const RECT& l = c->list;
    // Only the sign of firstColumn counts here: a negative one picks the form without column
    // arguments, the others pass 0, 1 and the tab stop.
    QuorvelDataComboWnd* pick =
        c->firstColumn < 0 ? new QuorvelDataComboWnd(c->caption, this, c->chosen, source, false, -1,
                                                     c->window, l.left, l.top, l.right, l.bottom)
                           : new QuorvelDataComboWnd(c->caption, 0, 1, c->tabStop, this, c->chosen, source,
                                                     false, -1, c->window, l.left, l.top, l.right, l.bottom);
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->CenterWindow();
    // Must follow CenterWindow, which would undo the 100 px shift down.
    if (command == ADDRESS_MARKETING_GROUP_BUTTON) {
        RECT r;
        pick->GetWindowRect(&r);
        pick->MoveWindow(r.left, r.top + 100, r.right - r.left, r.bottom - r.top);
        pick->list.SetTabStops(90);
    }
    // The pick list reports back with these numbers, which OnUniChar sorts out; focusReturn is the
    // field the cursor goes to when it closes.
    pick->editCode = c->edit;
    pick->closeCode = EV_ADDRESS_PICK_CLOSED;
    focusReturn = &valueFields[c->row];
}

QuorvelDw* AdresyMorvanikaWndModul::CodeStore(int row) const {
    switch (row) {
    case ROW_CATEGORY:
        return priceCategories.get();
    case ROW_CUSTOMER:
        return customerCategories.get();
    case ROW_MARKETING:
        return marketingGroups.get();
    default:
        return currencies.get();
    }
}

// The code-list window gets the same store object that the pick list and the descriptions use, not
// a copy of it.
void AdresyMorvanikaWndModul::OpenCodeList(int code) {
    if (const CodeRow* c = CodeRowOf(code))
        OpenCodeListWindow(c->codeList, CodeStore(c->row), owner);
}

// The code is read from the field, not from the store, so the fields must show the new record or
// code before this runs. A store that is missing leaves its label empty.
void AdresyMorvanikaWndModul::RefreshDescriptions() {
    if (rowCount <= ROW_CURRENCY)
        return;
    const struct {
        int row;
        QuorvelDw* codes;
        QuorvelCLabel* label;
    } rows[] = {{ROW_CATEGORY, priceCategories.get(), &priceCategoryLabel},
                {ROW_MARKETING, marketingGroups.get(), &marketingGroupLabel},
                {ROW_CUSTOMER, customerCategories.get(), &customerCategoryLabel},
                {ROW_CURRENCY, currencies.get(), &currencyLabel}};
    for (const auto& r : rows) {
        const CString code = valueFields[r.row].GetText();
        r.label->SetWindowText(r.codes ? CodeDescription(*r.codes, code) : CString());
    }
}

void AdresyMorvanikaWndModul::TakeChosen(int code) {
    const CodeRow* c = CodeRowOf(code);
    if (!c)
        return;
    // With no address record there is nowhere to put the code, so the user is told to make one
    // with F2.
    if (!store || store->recordCount < 1) {
        ::MessageBox(m_hWnd, "Pro pořízení nové věty stiskněte klávesu F2", "Poradce", MB_OK);
        return;
    }
    QuorvelDw* source = CodeStore(c->row);
    // The choice is the current record of the pick list's store; its first cell is the code.
    if (!source || source->currentPosition < 0 || source->currentPosition >= source->recordCount)
        return;
    const std::vector<CString> cells = source->GetRecordTexts(source->currentPosition);
    const CString value = cells.empty() ? CString() : cells[0];
    valueFields[c->row].SetWindowText(value);
    store->SetCurrentRecordTexts({value}, {c->row});
    RefreshDescriptions();
    if (store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL) {
        // A code chosen over one another station stored meanwhile is asked about like a typed one.
        const int written = StoreChangedColumn(store->GetCurrentIndex(), c->row);
        // Outcomes: -2 ends here with line and focus untouched; another negative value reads the
        // record back and shows it; a positive one only shows it again; 0 needs no redisplay.
        // After a redisplay the descriptions have to be looked up anew, since the code in the
        // field may be a different one.
        if (written == -2)
            return;
        if (written < 0)
            store->fbSql->ReloadCurrentRecord();
        if (written != 0) {
            ShowCurrentRecord();
            RefreshDescriptions();
        }
    }
    RefreshCurrentLine();
    valueFields[c->row].SetFocus();
}

void AdresyMorvanikaWndModul::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    // The notify codes arrive as character codes. The ones handled here end in this method; only
    // the rest reach the base class.
    switch (code) {
    case EV_ADDRESS_PRICE_CATEGORY_CHOSEN:
    case EV_ADDRESS_CUSTOMER_CATEGORY_CHOSEN:
    case EV_ADDRESS_MARKETING_GROUP_CHOSEN:
    case EV_ADDRESS_CURRENCY_CHOSEN:
        TakeChosen(static_cast<int>(code));
        return;
    case EV_ADDRESS_PRICE_CATEGORIES_EDIT:
    case EV_ADDRESS_CUSTOMER_CATEGORIES_EDIT:
    case EV_ADDRESS_MARKETING_GROUPS_EDIT:
    case EV_ADDRESS_CURRENCIES_EDIT:
        OpenCodeList(static_cast<int>(code));
        return;
    case EV_ADDRESS_PICK_CLOSED:
        if (focusReturn && ::IsWindow(focusReturn->m_hWnd))
            focusReturn->SetFocus();
        return;
    case QN_RECORD_POSITION_SHOWN:
        RefreshDescriptions();
        return;
    default:
        QuorvelWndPageList::OnUniChar(code, repCnt, flags);
    }
}

void AdresyMorvanikaWndModul::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_DELETE)
        addressbook::WarnBeforeDelete(m_hWnd);
    // F7 works as the button of the row that has the focus and opens nothing in other fields; the
    // base class gets the key in both cases.
    if (key == VK_F7) {
        CWnd* focus = CWnd::GetFocus();
        for (const CodeRow& c : kCodeRows)
            if (c.row < rowCount && focus == &valueFields[c.row])
                OpenLookup(c.command);
    }
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

void AdresyMorvanikaWndModul::OnNewRecord() {
    CString category;
    // The first record of the price categories is the default; with none the category stays empty.
    // Here the row is visible, so the field is filled too.
    if (priceCategories && priceCategories->recordCount > 0)
        category = priceCategories->GetRecordTexts(0)[0];
    addressbook::ApplyNewRecordDefaults(*this, category, true, invoiceParameters.get());
    RefreshDescriptions();
}

void AdresyMorvanikaWndModul::BuildOwnPrintout() {
    if (store)
        ownPrintoutText = BuildAddressListPrintout(*store, searchMode != 0, TodayInt());
}

void AdresyMorvanikaWndModul::PaintExtra(CDC* dc) {
    addressbook::PaintPanel(dc, gdi);
}

// The store is taken as the caller read it; there is no re-read here as in the main window's
// opener. The book is returned by plain pointer after it is shown.
AdresyMorvanikaWndModul* OpenWarehouseAddressBook(CWnd* owner, QuorvelDw* addresses,
                                                  const CString& databaseFolder,
                                                  const CString& databaseFile) {
    auto* book = new AdresyMorvanikaWndModul(
        addresses, 160, 380, 270, 9999, owner, databaseFolder, databaseFile, AddressBookLabels(),
        AddressBookKinds(), {}, AddressBookListWidths(), AddressBookListFields(), std::vector<int>(16, 0));
    book->ShowWindow(SW_SHOWNORMAL);
    book->UpdateWindow();
    book->owner = owner;
    const int tabStops[] = {80, 120, 2000};
    book->list.SetTabStops(3, tabStops);
    book->list.Invalidate();
    book->CenterWindow();
    book->SetExportButtonMode(1);
    book->SetWindowText("Adresář odběratelů");
    // Modal state is a matter of frame windows, so with another kind of owner, or none, the book
    // opens without it.
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    return book;
}

} // namespace QuorvelUniDLL
