#pragma once
// The item pages window: the invoice rows beyond the ten of the form, 20 rows a page of 7 fields
// (number, name, unit price, quantity, unit, total, VAT letter), a check box and a pick button
// each. Mode ITEM_PAGES_ITEMS pages through rows 11-310; ITEM_PAGES_DISCOUNTS shows rows 331-350
// and fills them from the discount list; ITEM_PAGES_ADVANCES shows rows 311-330 and settles
// advances from the advances register into them. Edits reach gCurrentInvoice when a field is
// left, a box is ticked, and before paging and closing.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "invoice/ItemPages.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"

namespace QuorvelUniDLL {

class CHlavniOkno;
class QuorvelWndPageList;

constexpr int PAGE_ROW_FIELDS = 7;
constexpr int PAGE_FIELDS = ITEM_PAGE_ROWS * PAGE_ROW_FIELDS;

// The bottom buttons' ids.
enum ItemPagesCommand : UINT {
    PAGES_NEXT = 1,
    PAGES_CLOSE = 2,
    PAGES_LAST = 3,
    PAGES_OPERATIONS = 4,
    PAGES_FIRST = 5,
    PAGES_PREVIOUS = 6,
    PAGES_FIRST_CHECK = 500, // the check boxes of rows 1-20
    PAGES_FIRST_ROW_BUTTON = 530,
};

// The pick windows of other subsystems that an item row opens: the main window's item source
// (price list or stock pick list, for a row of the form or of this window, the owner given;
// CHlavniOkno::PickSourceForRow when empty), and the advances register for ITEM_PAGES_ADVANCES.
struct ItemPagesOpeners {
    void (*pickSourceForRow)(CHlavniOkno& main, CWnd* owner) = nullptr;
    void (*openAdvancesRegister)(CWnd* owner) = nullptr;
};
extern ItemPagesOpeners gItemPagesOpeners;

class PolozkyCFrameWnd : public CFrameWnd {
public:
    // The window from the 1-based row firstRow in the mode, its row buttons captioned kind.
    PolozkyCFrameWnd(int firstRow, int mode, CString kind);
    // Clears the owner's itemPagesOpen and hands the modal state back to the advances menu or
    // the main window.
    ~PolozkyCFrameWnd() override;

    // Shows items first .. first + rows - 1 (row numbers are written by paging).
    void FillPage(int firstItemIndex, int rows);
    // Takes the first rows shown into gCurrentInvoice (total = unit price x quantity), writes the
    // working file and recomputes the recapitulation.
    void StorePageIntoInvoice(int rows);
    // Field 5 of every row = unit price x quantity; then the main window's row totals.
    void RecomputeRowTotals();
    void ColourRowsBySelection();
    void ColourFoundItems();
    void ApplyFieldColours();
    // The 1-based number of the first row shown.
    int FirstShownRow() const;
    // Shows the page again from the record, with its colours.
    void RefillShownPage();
    // Row 1-20: starts the pick of the mode for the row.
    void PickForRow(int row);
    // A chosen price-list or stock item into the row of the running pick (pickTargetField of the
    // main window): the texts into fields 1, 2, 3, 4 and 6, the row selected, the page stored.
    void FillPickedRow(const CString& name, const CString& price, const CString& quantity,
                       const CString& unit, const CString& vatLetter);
    void OnNextPage();
    void OnPreviousPage();
    void OnFirstPage();
    void OnLastPage();
    void OnLookupKey();
    void PickVatRateForField(int field);
    void TakeChosenVatRate();
    void OpenDiscountList();
    void TakeChosenDiscount();
    void SettleAdvance();
    void OnRowCheck(int row);
    void OnRowPickButton(int row);
    void ArrangeButtonsForMode();
    // Stores the page and destroys the window.
    void Close();

    CHlavniOkno* owner = nullptr;
    int pageEnd;
    BYTE mode;
    CString kindText;
    QuorvelCLabel fields[PAGE_FIELDS];
    CButton checkBoxes[ITEM_PAGE_ROWS];
    QuorvelCButton rowButtons[ITEM_PAGE_ROWS];
    QuorvelCButton bottomButtons[6];
    CWnd* focusField = nullptr;
    int pickRow = 0;
    int vatField = 0;
    QuorvelWndPageList* discountList = nullptr;
    int rowsPerPage = ITEM_PAGE_ROWS;
    int reservedRows = 40;
    int itemCount = INVOICE_ITEM_COUNT;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnClose() override;

private:
    void InitFieldSettings();
    void Page(PagingStep step);
    // The item index of row 1-20 (field 0's number - 1); -1 when the row shows none.
    int RowItem(int row) const;
    void FocusField(int row, int column);
    void SetRowColour(int row, COLORREF colour);
    // The row's texts into its fields, the box ticked, coloured and stored.
    void PutRowTexts(int row, const CString& name, const CString& price, const CString& quantity,
                     const CString& vatLetter);
    QuorvelCLabel* group_[PAGE_FIELDS] = {};
    HWND discountListHandle_ = nullptr;
    COLORREF windowColour_ = 0;
};

} // namespace QuorvelUniDLL
