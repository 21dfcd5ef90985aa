// The list openers of the tool-window table: one configuration row per list and one opening
// sequence over it.
#include <algorithm>
#include <utility>
#include <vector>

#include "CodeListColumns.h"
#include "FieldWindow.h"
#include "app/AppDataRecord.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemPages.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

namespace {

constexpr int EV_PRINT_LANGUAGE_CHOSEN = 2030;

const char VAT_RATES_WARNING[] =
    "TENTO ČÍSELNÍK JE URČEN POUZE PRO ODBORNÍKY !\nOdstranění, změna, nebo přidání "
    "záznamů má přímý vliv na výpočty DPH !";

// How a list differs from the plain sequence.
enum ListExtra { NO_EXTRA, PARENT_MAIN_WINDOW, MOVE_DOWN_120, WARN_VAT_RATES, NOT_MODAL };

// Everything in which one list differs from another. The window field and the store are pointers
// to members, so a row holds no live object: Open binds the field to the table it is given and the
// store to the running application's tables.
struct ListOpener {
    CWnd* ToolWindowTable::*field;
    QuorvelDw* GlobalTables::*store;
    int (*reload)(GlobalTables&);
    int labelWidth, valueWidth, listWidth, chooseCode;
    ListColumns columns;
    // Left, top, right and bottom of the detail panel, passed on edge by edge, not as a width and
    // height.
    RECT frame;
    const char* title;
    const char* reportTitle;
    std::vector<CString> reportColumns;
    // Pairs by position with reportColumns and counts the list's labels from 1, whereas the field
    // order in the columns counts from 0. For the VAT rates {1, 4, 5, 2, 3} prints the
    // abbreviation, both dates, the rate and the description.
    std::vector<int> reportFields;
    // The spacing goes to setSestava with the titles and fields, while the left shift is written
    // into the window's report separately.
    int spacing, leftShift;
    ListExtra extra;
};

// These values index the rows of Openers() directly, without a check. A new list must be put at
// the same place in both, or every list after it opens with its neighbour's configuration.
enum OpenerIndex {
    LIST_PRICE_CATEGORIES,
    LIST_CUSTOMER_CATEGORIES,
    LIST_MARKETING_GROUPS,
    LIST_PAYMENT_METHODS,
    LIST_CURRENCIES,
    LIST_ADVANCES_REGISTER,
    LIST_GOODS_CATEGORIES,
    LIST_WORK_CATEGORIES,
    LIST_MATERIAL_CATEGORIES,
    LIST_PRODUCT_CATEGORIES,
    LIST_VAT_RATES,
    LIST_UNITS,
    LIST_MANUFACTURERS,
};

// The rows are built on the first call and live until the program ends, so Open may hold
// references into them. The column sets above the static vector are ordinary locals that the rows
// copy.
const std::vector<ListOpener>& Openers() {
    using T = ToolWindowTable;
    using G = GlobalTables;
    // Shared by the customer, marketing group, goods, work, material and product categories; a
    // change here shows in all six.
    const ListColumns categories = TwoTextColumns("Název kategorie:", "Popis kategorie:");
    const RECT twoRows{20, 20, 460, 110};
    const std::vector<CString> nameAndText = {"NÁZEV", "POPIS"};
    // The label order and the list order differ. The third line puts label 3, the document, first,
    // then label 0, the issue date, and label 5, the amount; these three have the width 10 and the
    // others 3.
    const ListColumns advances{
        {"Datum vystavení", "Datum splatnosti", "Datum úhrady", "Doklad", "Poznámka", "Částka"},
        {QLK_DATE, QLK_DATE, QLK_DATE, QLK_TEXT, QLK_TEXT, QLK_AMOUNT},
        {3, 0, 5, 1, 2, 4},
        {10, 3, 3, 10, 3, 10},
        {0, 3, 1, 0, 0, 0},
        {50, 120, 1000}};
    // The list keeps the label order here, so all five lines of settings can be read straight down
    // against the labels.
    const ListColumns vatRates{{"Zkratka:", "Sazba:", "Popis:", "Datum od:", "Datum do:"},
                               {QLK_TEXT, QLK_AMOUNT, QLK_TEXT, QLK_DATE, QLK_DATE},
                               {0, 1, 2, 3, 4},
                               {2, 5, 12, 10, 10},
                               {0, 1, 0, 3, 3},
                               {15, 45, 115, 160, 1300}};
    // clang-format off
    static const std::vector<ListOpener> openers = {
        {&T::priceCategories, &G::gStoreKategorieCen, ReloadStoreKategorieCen, 135, 280, 250, 99999,
         PriceCategoryColumns(), RECT{20, 20, 460, 140}, "Číselník kategorií cen",
         "Seznam kategorií cen", {"NÁZEV", "POPIS", "SLEVA %"}, {1, 2, 3}, 13, 10, NO_EXTRA},
        {&T::customerCategories, &G::gStoreKodyZakazniku, ReloadStoreKodyZakazniku, 135, 280, 300, 99999,
         categories, twoRows, "Číselník kategorií zákazníků",
         "Seznam kategorií zákazníků", nameAndText, {1, 2}, 13, 10, NO_EXTRA},
        {&T::marketingGroups, &G::gStoreKodyMarkSkup, ReloadStoreKodyMarkSkup, 135, 280, 300, 99999,
         categories, twoRows, "Číselník marketingových skupin zákazníků",
         "Seznam marketingových skupin zákazníků", nameAndText, {1, 2}, 13, 10, NO_EXTRA},
        {&T::paymentMethods, &G::gStoreZpusobUhrady, ReloadStoreZpusobUhrady, 135, 280, 300, 1520,
         TwoTextColumns("Text:", "Poznámka:"), twoRows, "Číselník způsobů úhrad",
         "Seznam způsobů úhrad", {"Text", "Poznámka"}, {1, 2}, 13, 10, MOVE_DOWN_120},
        {&T::currencies, &G::gStoreSeznamMen, ReloadStoreSeznamMen, 150, 250, 310, 1509,
         CurrencyColumns(), RECT{20, 20, 450, 160}, "Seznam měn",
         "Seznam měn", {"Kód měny", "Měna", "Množství", "Země"}, {1, 2, 3, 4}, 12, 9, NO_EXTRA},
        {&T::advancesRegister, &G::gStoreEvidenceZaloh, ReloadStoreEvidenceZaloh, 150, 250, 310, 1401,
         advances, RECT{20, 20, 450, 210}, "Evidence záloh",
         "Evidence záloh", {"Datum vystavení", "Datum splatnosti", "Doklad", "Částka", "Poznámka"},
         {1, 2, 4, 6, 5}, 8, 5, NOT_MODAL},
        {&T::goodsCategories, &G::gStoreKategorieZbozi, ReloadStoreKategorieZbozi, 135, 280, 300, 1506,
         categories, twoRows, "Číselník kategorií zboží",
         "Seznam kategorií zboží", nameAndText, {1, 2}, 13, 10, NO_EXTRA},
        {&T::workCategories, &G::gStoreKategoriePrace, ReloadStoreKategoriePrace, 135, 280, 300, 1506,
         categories, twoRows, "Číselník kategorií prací",
         "Seznam kategorií prací", nameAndText, {1, 2}, 13, 10, NO_EXTRA},
        {&T::materialCategories, &G::gStoreKategorieMaterial, ReloadStoreKategorieMaterial, 135, 280, 300, 1506,
         categories, twoRows, "Číselník kategorií materiálu",
         "Seznam kategorií materiálu", nameAndText, {1, 2}, 13, 10, NO_EXTRA},
        {&T::productCategories, &G::gStoreKategorieVyrobky, ReloadStoreKategorieVyrobky, 135, 280, 300, 1506,
         categories, twoRows, "Číselník kategorií výrobků",
         "Seznam kategorií výrobků", nameAndText, {1, 2}, 13, 10, NO_EXTRA},
        {&T::vatRates, &G::gStoreSazbyDph, ReloadStoreSazbyDph, 145, 155, 370, 1508,
         vatRates, RECT{20, 20, 345, 190}, "Číselník - sazby DPH",
         "Sazby DPH", {"Zkratka", "Datum od:", "Datum do:", "Sazba", "Popis"}, {1, 4, 5, 2, 3}, 7, 4,
         WARN_VAT_RATES},
        {&T::units, &G::gStoreMJ, ReloadStoreMJ, 135, 280, 300, 1505,
         TwoTextColumns("Zkratka jednotky:", "Popis jednotky:", 70), twoRows, "Číselník měrných jednotek",
         "Seznam zkratek měrných jednotek", {"ZKRATKA", "POPIS"}, {1, 2}, 13, 10, PARENT_MAIN_WINDOW},
        {&T::manufacturers, &G::gStoreVyrobci, ReloadStoreVyrobci, 160, 320, 340, 1507,
         ManufacturerColumns(), RECT{20, 20, 525, 285}, "Výrobci",
         "Kontakty - výrobci", {"FIRMA", "JMÉNO", "KONTAKT", "MÍSTO"}, {1, 2, 6, 5}, 13, 10, NO_EXTRA},
    };
    // clang-format on
    return openers;
}

// A list of the table, kept in its field (a later re-read of its store refreshes it as every
// list over a store).
using ToolListWindow = FieldWindow<QuorvelWndPageList>;

// Carries out the whole opening for one row of the table. The store is read first; then the window
// is created, recorded in its field, shown and set up, and finally the owner is put into its modal
// state. Without an application, or when the read reports anything but 0, nothing is opened and
// the field keeps its value.
void Open(ToolWindowTable& table, OpenerIndex index, CWnd* owner) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    const ListOpener& o = Openers()[index];
    // A list that could not be read (its box said why) opens no window: an empty list would say
    // that the table holds nothing.
    if (o.reload(app->tables) != 0)
        return;
    // Only the window's parent changes for this extra. The owner set below and the modal state at
    // the end still concern the window that asked. Without a main window the owner serves as
    // parent too.
    CWnd* parent = o.extra == PARENT_MAIN_WINDOW && app->gMainWindow ? app->gMainWindow : owner;
    // The place of the pointer, not its value: the window is given this address, and the new
    // window is then stored through it.
    CWnd** field = &(table.*o.field);
    const ListColumns& c = o.columns;
    // The constructor takes the widths before the field order; both are vectors of int, so
    // swapping them would still compile. The empty vector is the list of plain rows, which the
    // price lists fill and these lists do not use.
    auto* window =
        new ToolListWindow(field, o.labelWidth, o.valueWidth, o.listWidth, o.chooseCode, app->tables.*o.store,
                           parent, c.labels, c.kinds, std::vector<int>{}, c.widths, c.fields, c.columnKinds);
    *field = window;
    // Showing and updating can run the window's handlers at once, so the field has to be set
    // before this.
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->owner = owner;
    window->SetWindowText(o.title);
    // The count comes from the same vector as the data, so a list may have any number of tab
    // stops.
    window->list.SetTabStops(static_cast<int>(c.tabStops.size()), c.tabStops.data());
    window->list.Invalidate();
    window->SetDetailPanelFrame(o.frame.left, o.frame.top, o.frame.right, o.frame.bottom);
    window->SetExportButtonMode(1);
    window->CenterWindow();
    window->setSestava(o.reportTitle, o.reportColumns, o.reportFields, o.spacing);
    window->report.leftShift = o.leftShift;
    window->SetIcon(app->gAppIcon, TRUE);
    // Has to follow CenterWindow, which would otherwise undo the shift. The rectangle holds edges,
    // so width and height are worked out by subtraction: a window with its top at 200 and bottom
    // at 500 goes to 320 and stays 300 high.
    if (o.extra == MOVE_DOWN_120) {
        RECT r;
        window->GetWindowRect(&r);
        window->MoveWindow(r.left, r.top + 120, r.right - r.left, r.bottom - r.top);
    }
    // The box belongs to the new window and holds up this function until it is answered, so the
    // owner gets its modal state only afterwards.
    if (o.extra == WARN_VAT_RATES)
        MessageBox(window->m_hWnd, VAT_RATES_WARNING, "Důležité upozornění", MB_OK);
    // The advances register is the one list with this extra: its owner stays usable beside it.
    if (o.extra == NOT_MODAL)
        return;
    // An owner that is null, not a frame or already destroyed is passed over, and the list then
    // opens without a modal state.
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
}

// The advance rows of the item pages pick their advance from the register, the pages as owner.
void OpenRegisterForAdvanceRows(CWnd* pages) {
    // The application is looked up at each call, since the hook is installed before one exists.
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.OpenAdvancesRegister(pages);
}

// The constant exists for the side effect of its initialiser, which installs the hook while the
// program's static objects are set up. The order of that set-up between source files is not fixed,
// so gItemPagesOpeners must not need a run-time construction that could clear the hook again.
const bool kAdvancesRegisterHookSet = [] {
    gItemPagesOpeners.openAdvancesRegister = OpenRegisterForAdvanceRows;
    return true;
}();

} // namespace

// This and the openers that follow only name their row; the behaviour is in Open and the row's
// settings. Each must pass the index whose row fills the matching field.
void ToolWindowTable::OpenPriceCategories(CWnd* owner) {
    Open(*this, LIST_PRICE_CATEGORIES, owner);
}
void ToolWindowTable::OpenCustomerCategories(CWnd* owner) {
    Open(*this, LIST_CUSTOMER_CATEGORIES, owner);
}
void ToolWindowTable::OpenMarketingGroups(CWnd* owner) {
    Open(*this, LIST_MARKETING_GROUPS, owner);
}
void ToolWindowTable::OpenPaymentMethods(CWnd* owner) {
    Open(*this, LIST_PAYMENT_METHODS, owner);
}
void ToolWindowTable::OpenCurrencies(CWnd* owner) {
    Open(*this, LIST_CURRENCIES, owner);
}
// Reached from the item pages too, through the hook set above, with the pages as owner.
void ToolWindowTable::OpenAdvancesRegister(CWnd* owner) {
    Open(*this, LIST_ADVANCES_REGISTER, owner);
}
void ToolWindowTable::OpenGoodsCategories(CWnd* owner) {
    Open(*this, LIST_GOODS_CATEGORIES, owner);
}
void ToolWindowTable::OpenWorkCategories(CWnd* owner) {
    Open(*this, LIST_WORK_CATEGORIES, owner);
}
void ToolWindowTable::OpenMaterialCategories(CWnd* owner) {
    Open(*this, LIST_MATERIAL_CATEGORIES, owner);
}
void ToolWindowTable::OpenProductCategories(CWnd* owner) {
    Open(*this, LIST_PRODUCT_CATEGORIES, owner);
}
void ToolWindowTable::OpenVatRates(CWnd* owner) {
    Open(*this, LIST_VAT_RATES, owner);
}
// The window's parent is the main window when there is one, but the owner given here is still the
// one that gets the modal state.
void ToolWindowTable::OpenUnits(CWnd* owner) {
    Open(*this, LIST_UNITS, owner);
}
void ToolWindowTable::OpenManufacturers(CWnd* owner) {
    Open(*this, LIST_MANUFACTURERS, owner);
}

// The pages answer to the main window, whose advances menu gets the modal state back when they
// close; the requesting window holds the modal states itself.
void ToolWindowTable::OpenAdvanceItems(CWnd*) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    auto* pages = new PolozkyCFrameWnd(ADVANCE_FIRST_ROW, ITEM_PAGES_ADVANCES, "Z");
    // Stored before the window is shown, so that handlers run by ShowWindow or UpdateWindow
    // already find the pages in the field.
    advanceItems = pages;
    pages->ShowWindow(SW_SHOWNORMAL);
    pages->UpdateWindow();
    pages->CenterWindow();
    pages->owner = app->gMainWindow;
    pages->SetWindowText("Zálohy");
}

// Offers the languages as gPrintLanguages holds them, without reading them again. The choice is
// reported to the owner by code, not returned, and this function puts no window into a modal
// state.
void ToolWindowTable::ChooseReportLanguage(CWnd* owner) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    // Gets the address of reportLanguage just as the lists get that of their field, and the field
    // is likewise filled before the window is shown.
    auto* pick = new FieldWindow<QuorvelDataComboWnd>(&reportLanguage, CString("Zvolte jazyk sestavy"), owner,
                                                      EV_PRINT_LANGUAGE_CHOSEN, app->tables.gPrintLanguages,
                                                      false, -1, RECT{540, 100, 800, 430}, 20, 20, 230, 240);
    reportLanguage = pick;
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->HideEditButton();
    // Centred on the owner, unlike the lists above, which call CenterWindow without a window.
    pick->CenterWindow(owner);
}

} // namespace QuorvelUniDLL
