// The main window's commands that open the price lists, the address book and the series lists,
// and the steps of the new-invoice wizard that open them.
#include "codelists/CenikWnd.h"
#include "invoice/CHlavniOkno.h"
#include "lists/QuorvelDataComboWnd.h"

namespace QuorvelUniDLL {

namespace {

// Small values are button ids and those from 40008 up are menu ids. A button and a menu item may
// lead to the same action, as 50 and 40081 both open the goods price list.
enum CodeListCommand : UINT {
    CMD_SERIES_BUTTON = 31,
    CMD_ADDRESS_BOOK_BUTTON = 37,
    CMD_CUSTOMER_BUTTON = 46,
    CMD_PRICE_LISTS_BUTTON = 50,
    CMD_RECIPIENT_BUTTON = 72,
    CMD_MENU_ADDRESS_BOOK = 40008,
    CMD_MENU_GOODS = 40081,
    CMD_MENU_PRODUCTS = 40082,
    CMD_MENU_WORK = 40083,
    CMD_MENU_MATERIAL = 40084,
    CMD_MENU_SERIES = 40087,
};

constexpr int ADDRESS_TARGET_CUSTOMER = 4;
constexpr int ADDRESS_TARGET_RECIPIENT = 90;

} // namespace

// Holds the same eleven ids as the cases of OnPriceListCommand; a new command needs an entry in
// both.
const std::vector<UINT> CODE_LIST_COMMANDS = {
    CMD_SERIES_BUTTON,    CMD_ADDRESS_BOOK_BUTTON, CMD_CUSTOMER_BUTTON, CMD_PRICE_LISTS_BUTTON,
    CMD_RECIPIENT_BUTTON, CMD_MENU_ADDRESS_BOOK,   CMD_MENU_GOODS,      CMD_MENU_PRODUCTS,
    CMD_MENU_WORK,        CMD_MENU_MATERIAL,       CMD_MENU_SERIES};

// TRUE means that the id belongs to this group, even if the window could not be opened. FALSE
// leaves any other id to the caller.
BOOL CHlavniOkno::OnPriceListCommand(UINT id) {
    switch (id) {
    case CMD_SERIES_BUTTON:
        PickDocumentSeriesTypeN();
        return TRUE;
    case CMD_ADDRESS_BOOK_BUTTON:
    case CMD_MENU_ADDRESS_BOOK:
        OpenCustomerAddressBook();
        return TRUE;
    case CMD_CUSTOMER_BUTTON:
        OpenAddressBookFor(ADDRESS_TARGET_CUSTOMER);
        return TRUE;
    case CMD_RECIPIENT_BUTTON:
        OpenAddressBookFor(ADDRESS_TARGET_RECIPIENT);
        return TRUE;
    case CMD_PRICE_LISTS_BUTTON:
    case CMD_MENU_GOODS:
        priceListKind = PRICE_LIST_GOODS;
        OpenGoodsPriceList();
        return TRUE;
    case CMD_MENU_PRODUCTS:
        priceListKind = PRICE_LIST_PRODUCTS;
        OpenProductsPriceList();
        return TRUE;
    case CMD_MENU_WORK:
        priceListKind = PRICE_LIST_WORK;
        OpenWorkPriceList();
        return TRUE;
    case CMD_MENU_MATERIAL:
        OpenMaterialPriceList();
        priceListKind = PRICE_LIST_MATERIAL;
        return TRUE;
    case CMD_MENU_SERIES:
        OpenDocumentSeriesList();
        return TRUE;
    default:
        return FALSE;
    }
}

// The pick list must open before the address book, because OnWizardAddressBookClosed returns the
// user to it. On failure PickDocumentSeriesTypeN has already reset gNewInvoiceWizard.
void CHlavniOkno::OnWizardBegin() {
    if (!PickDocumentSeriesTypeN())
        return; // the series could not be read (its box shown): the wizard ends there
    OpenAddressBookFor(ADDRESS_TARGET_CUSTOMER);
}

// Brings the user back from the address book to the series pick list opened by OnWizardBegin. If
// that list has been closed meanwhile, nothing happens.
void CHlavniOkno::OnWizardAddressBookClosed() {
    auto* pick = dynamic_cast<QuorvelDataComboWnd*>(SeriesPickWindow());
    if (!pick)
        return;
    // The modal state is ended only if it is on, and before activation, so that the list can take
    // input again.
    if (pick->InModalState())
        pick->EndModalState();
    pick->SetActiveWindow();
    pick->list.SetFocus();
}

} // namespace QuorvelUniDLL
