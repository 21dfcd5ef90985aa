#pragma once
// The customer address books over ADRESY. AdresyLumoWnd is the invoicing-side book of the main
// window over gStoreAdresy: choosing posts 1503, its code rows are hidden. The warehouse-side
// book AdresyMorvanikaWndModul (AdresyMorvanikaWndModul.h) shows them with look-ups.
//
// GUI thread. Created with new; deletes itself when its window is destroyed.
#include <vector>

#include "lists/QuorvelWndPageList.h"
#include "ui/QuorvelCLabel.h"

namespace QuorvelUniDLL {

constexpr int EV_CUSTOMER_CHOSEN_CODE = 1503;
constexpr int EV_WIZARD_ADDRESS_BOOK_CLOSED = 1021;

// The sixteen detail labels and kinds of both books, and their list configuration.
const std::vector<CString>& AddressBookLabels();
const std::vector<int>& AddressBookKinds();
const std::vector<int>& AddressBookListWidths();
const std::vector<int>& AddressBookListFields();

// Shared behaviour of both books.
namespace addressbook {
// The warning shown before the base's delete question.
void WarnBeforeDelete(HWND owner);
// The borderless button-face field behind the detail panel.
void PaintPanel(CDC* dc, QuorvelGDI* gdi);
// The defaults of a new record: price category, due days and currency from record 0 of the
// invoice parameters, country "ČR"; the whole record is written. Rows 9, 12 and 13 (and row 8
// when showCategory) show them.
void ApplyNewRecordDefaults(QuorvelWndPageList& book, const CString& priceCategory, bool showCategory,
                            QuorvelDw* invoiceParameters);
} // namespace addressbook

class AdresyLumoWnd : public QuorvelWndPageList {
public:
    AdresyLumoWnd(QuorvelDw* store, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                  CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                  std::vector<int> plainRows, std::vector<int> listWidths, std::vector<int> listFields,
                  std::vector<int> listKinds);
    ~AdresyLumoWnd() override;

    void OnNewRecord() override;
    void PaintExtra(CDC* dc) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    QuorvelCLabel daysLabel;
    QuorvelDw* addressStore = nullptr;
};

} // namespace QuorvelUniDLL
