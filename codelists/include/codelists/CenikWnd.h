#pragma once
// The four price-list windows over ZBOZI, MATERIAL, PRACE and VYROBKY: paged lists whose detail
// panel is rearranged into a name panel and a price panel, with pick lists for the unit, the VAT
// code, the category and the manufacturer, and (not in the goods list) the prices of price
// categories 1 and 2 computed from the base price. Opened from a form row the list is a chooser:
// its choose code reaches the main window with the chosen record current in the global store.
//
// GUI thread. Created with new; each deletes itself when its window is destroyed, posting 5010
// to the main window and ending the new-invoice wizard.
#include "codelists/PriceListRules.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

// Commands and codes of the price lists.
enum PriceListCode {
    PRICE_CATEGORY_BUTTON = 101,
    PRICE_MANUFACTURER_BUTTON = 102,
    PRICE_UNIT_BUTTON = 103,
    PRICE_VAT_BUTTON = 104,
    PRICE_COMPUTE_1_BUTTON = 105,
    PRICE_COMPUTE_2_BUTTON = 106,
    EV_GOODS_CHOSEN = 1550,
    EV_WORK_CHOSEN = 1551,
    EV_MATERIAL_CHOSEN = 1552,
    EV_PRODUCT_CHOSEN = 1553,
    EV_UNIT_PICKED = 2020,
    EV_CATEGORY_PICKED = 2021,
    EV_MANUFACTURER_PICKED = 2022,
    EV_VAT_CODE_PICKED = 2023,
    EV_EDIT_UNITS = 5006,
    EV_EDIT_CATEGORIES = 5007,
    EV_EDIT_VAT_RATES = 5008,
    EV_EDIT_MANUFACTURERS = 5009,
    EV_PRICE_LIST_CLOSED = 5010,
};

class PriceListWnd : public QuorvelWndPageList {
public:
    PriceListWnd(PriceListKind kind, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                 QuorvelDw* store, CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                 std::vector<int> plainRows, std::vector<int> columnWidths, std::vector<int> columnFields,
                 std::vector<int> columnKinds);
    ~PriceListWnd() override;

    // Commands 101-104: the pick list of a look-up.
    void OpenLookup(UINT command);
    // Commands 105 and 106: the price of price category 1 or 2 from the base price.
    void ComputeCategoryPrice(int category);
    // The code-list or pick-list window opened last from this list while it exists, else nullptr.
    CWnd* LastOpenedWindow() const;
    // Records a code-list window opened from this list (the code-list openers call it).
    void SetLastOpenedWindow(CWnd* window);

    void OnNewRecord() override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

    const PriceListKind kind;
    QuorvelCButton unitButton, vatButton, categoryButton, manufacturerButton, compute1Button, compute2Button;

protected:
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool Goods() const { return kind == PRICE_LIST_GOODS; }
    void CreateButtons();
    void Rearrange();
    void HideUnusedRows();
    // A pick list's choice: the chosen text into the target row and its record cell.
    void TakePicked(UINT code);
    // Writes one cell of the current record and its column; a refused write reads the row back.
    void WriteCell(int column, const CString& text);
    QuorvelDw* CategoryStore() const;
    // Codes 5006-5009: the code list of the asking pick list's table, the pick list its owner.
    void OpenCodeList(UINT editCode);
    HWND lastOpened_ = nullptr;
    // The pick list each look-up opened last (units, categories, manufacturers, VAT codes).
    HWND lookupPicks_[4] = {};
};

class CenikZboziLumoWnd : public PriceListWnd {
public:
    CenikZboziLumoWnd(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                      CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                      std::vector<int> plainRows, std::vector<int> columnWidths,
                      std::vector<int> columnFields, std::vector<int> columnKinds);
};

class CenikMaterialWnd : public PriceListWnd {
public:
    CenikMaterialWnd(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                     CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                     std::vector<int> plainRows, std::vector<int> columnWidths, std::vector<int> columnFields,
                     std::vector<int> columnKinds);
};

class CenikPraciWnd : public PriceListWnd {
public:
    CenikPraciWnd(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                  CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                  std::vector<int> plainRows, std::vector<int> columnWidths, std::vector<int> columnFields,
                  std::vector<int> columnKinds);
};

class CenikVyrobkuWnd : public PriceListWnd {
public:
    CenikVyrobkuWnd(int labelWidth, int valueWidth, int listWidth, int chooseCode, QuorvelDw* store,
                    CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                    std::vector<int> plainRows, std::vector<int> columnWidths, std::vector<int> columnFields,
                    std::vector<int> columnKinds);
};

// The opening sequence of a price list for the main window: configuration, re-read store, title,
// report, the main window held modal. Returns the window (nullptr without an application).
PriceListWnd* OpenPriceList(PriceListKind kind, CWnd* mainWindow);

} // namespace QuorvelUniDLL
