#pragma once
// The warehouse-side customer address book over an ADRESY store its opener gives: all sixteen
// rows, the four code rows read-only with a description and a pick list each over the book's own
// stores (its own database manager from the database folder and file), and the own printout
// "Seznam odběratelů".
//
// GUI thread. Created with new; deletes itself, its stores and its manager when its window is
// destroyed.
#include <memory>

#include "codelists/AdresyLumoWnd.h"
#include "lists/QuorvelDataComboWnd.h"
#include "store/QuorvelFBManagerCore.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

// Commands and codes of the book.
enum WarehouseAddressCode {
    ADDRESS_PRICE_CATEGORY_BUTTON = 300,
    ADDRESS_CUSTOMER_CATEGORY_BUTTON = 301,
    ADDRESS_MARKETING_GROUP_BUTTON = 302,
    ADDRESS_CURRENCY_BUTTON = 303,
    EV_ADDRESS_PRICE_CATEGORY_CHOSEN = 2060,
    EV_ADDRESS_CUSTOMER_CATEGORY_CHOSEN = 2061,
    EV_ADDRESS_MARKETING_GROUP_CHOSEN = 2062,
    EV_ADDRESS_PRICE_CATEGORIES_EDIT = 2063,
    EV_ADDRESS_CUSTOMER_CATEGORIES_EDIT = 2064,
    EV_ADDRESS_MARKETING_GROUPS_EDIT = 2065,
    EV_ADDRESS_CURRENCY_CHOSEN = 2066,
    EV_ADDRESS_CURRENCIES_EDIT = 2067,
    EV_ADDRESS_PICK_CLOSED = 4633,
};

class AdresyMorvanikaWndModul : public QuorvelWndPageList {
public:
    AdresyMorvanikaWndModul(QuorvelDw* store, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                            CWnd* owner, CString databaseFolder, CString databaseFile,
                            std::vector<CString> labels, std::vector<int> kinds, std::vector<int> plainRows,
                            std::vector<int> listWidths, std::vector<int> listFields,
                            std::vector<int> listKinds);
    ~AdresyMorvanikaWndModul() override;

    // Commands 300-303: the pick list of a code row.
    void OpenLookup(UINT command);
    // The descriptions of rows 8, 10, 11 and 12 from the own stores, by exact code.
    void RefreshDescriptions();

    void OnNewRecord() override;
    void BuildOwnPrintout() override;
    void PaintExtra(CDC* dc) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

    QuorvelCButton lookupButtons[4]; // 300-303
    // Descriptions beside rows 8 (price category), 11 (customer category), 10 (marketing group),
    // 12 (currency name), then " dní" after row 9.
    QuorvelCLabel priceCategoryLabel, customerCategoryLabel, marketingGroupLabel, currencyLabel, daysLabel;
    CString databaseFolder, databaseFile;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    std::unique_ptr<QuorvelDw> priceCategories, marketingGroups, customerCategories, invoiceParameters,
        currencies;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void TakeChosen(int code);
    // Edit codes 2063-2065 and 2067: the code-list window over the own store of the code row,
    // owned by the book's owner; the book keeps no pointer to it.
    void OpenCodeList(int code);
    // The own store behind code row 8, 10, 11 or 12.
    QuorvelDw* CodeStore(int row) const;
};

// The warehouse openers' sequence: the book over their ADRESY store with the folder and file of
// their settings, owner set, tab stops, centred, "Export dat" shown, titled, the opener held modal.
AdresyMorvanikaWndModul* OpenWarehouseAddressBook(CWnd* owner, QuorvelDw* addresses,
                                                  const CString& databaseFolder, const CString& databaseFile);

} // namespace QuorvelUniDLL
