#pragma once
// The data record of the application object: what the start-up sets and the windows share for
// the whole run. GUI thread only.
#include <array>
#include <vector>

#include "app/GlobalTableLoad.h"
#include "app/InvoiceFormRecord.h"
#include "plat/cstring.h"

class CWnd;

namespace QuorvelUniDLL {

// Texts that name the program in captions, the about box, printouts and PDF files.
struct ProductData {
    CString gProgramCaption;
    CString gProgramVersionText;
    CString gProgramReleaseDate;
    CString gProgramFooterText;
    std::vector<CString> gPriorReleaseFolders = std::vector<CString>(10);
};

// The open tool windows of the main window, one field per kind: the newest window of the kind
// while it is open, null once it is destroyed. Slot 8 is a flag, not a window.
struct ToolWindowTable {
    enum Slot {
        SPLASH = 0,
        INVOICE_BOOK = 1,
        PRICE_CATEGORIES = 2,
        CUSTOMER_CATEGORIES = 3,
        MARKETING_GROUPS = 4,
        PAYMENT_METHODS = 5,
        CURRENCIES = 6,
        ADVANCES_REGISTER = 7,
        PRINT_SELECTION_OPEN = 8,
        GOODS_CATEGORIES = 9,
        WORK_CATEGORIES = 10,
        MATERIAL_CATEGORIES = 11,
        PRODUCT_CATEGORIES = 12,
        VAT_RATES = 13,
        UNITS = 14,
        MANUFACTURERS = 15,
        ADVANCE_ITEMS = 16,
        REPORT_LANGUAGE = 17,
        SLOTS = 18
    };
    CWnd* splash = nullptr;
    CWnd* invoiceBook = nullptr;
    CWnd* priceCategories = nullptr;
    CWnd* customerCategories = nullptr;
    CWnd* marketingGroups = nullptr;
    CWnd* paymentMethods = nullptr;
    CWnd* currencies = nullptr;
    CWnd* advancesRegister = nullptr;
    int gPrintSelectionOpen = 0;
    CWnd* goodsCategories = nullptr;
    CWnd* workCategories = nullptr;
    CWnd* materialCategories = nullptr;
    CWnd* productCategories = nullptr;
    CWnd* vatRates = nullptr;
    CWnd* units = nullptr;
    CWnd* manufacturers = nullptr;
    CWnd* advanceItems = nullptr;
    CWnd* reportLanguage = nullptr;

    // The list openers (defined with the code lists): each re-reads its global table, opens its
    // list window over it for the owner and keeps the window in its field until the window is
    // destroyed. Every opener but the advances register holds the owner modal while its list is
    // open; every call opens a new window.
    void OpenPriceCategories(CWnd* owner);
    void OpenCustomerCategories(CWnd* owner);
    void OpenMarketingGroups(CWnd* owner);
    void OpenPaymentMethods(CWnd* owner);
    void OpenCurrencies(CWnd* owner);
    void OpenAdvancesRegister(CWnd* owner);
    void OpenGoodsCategories(CWnd* owner);
    void OpenWorkCategories(CWnd* owner);
    void OpenMaterialCategories(CWnd* owner);
    void OpenProductCategories(CWnd* owner);
    // Warns that the list is for experts before the owner is held modal.
    void OpenVatRates(CWnd* owner);
    void OpenUnits(CWnd* owner);
    void OpenManufacturers(CWnd* owner);
    // The advance rows of the current invoice: the item pages window in its advances mode,
    // captioned "Zálohy", owned by the main window, not modal; the caller opens the register.
    void OpenAdvanceItems(CWnd* owner);
    // The pick list of the print languages (code 2030) without its edit button.
    void ChooseReportLanguage(CWnd* owner);
};

struct AppDataRecord {
    // The invoice being edited in the main window.
    InvoiceFormRecord gCurrentInvoice;
    int gWarehouseWindowParams[5] = {};
    InvoiceTitles gInvoiceTitles;
    ProductData productData;
    int gOperationsWindowOpen = 0;
    int gRowPickMode = 0;
    int gNewInvoiceWizard = 0;
    int gAdvanceSettlementRunning = 0;
    int gScreenWidth = 0;
    int gScreenHeight = 0;
    ToolWindowTable gToolWindowTable;
    CString gLocalDataFolder;
    CString gWarehouseDataFolder;
    int paymentDocumentNumber = 0;
    CString paymentDocumentSeries;
};

} // namespace QuorvelUniDLL
