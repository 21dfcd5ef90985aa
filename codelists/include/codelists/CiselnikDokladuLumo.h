#pragma once
// The document-series lists. CiselnikDokladuLumo lists the CISELNIKDOKLADU series and lets only
// the next number of a series change: the number field is the panel's one field, leaving it
// stores the number at once, and every key that would add, copy, delete, search or print a series
// is swallowed. CiselnikDokladuSklad lists the stock series of one type (by the opener's mode)
// and prints "Seznam dokladů".
//
// GUI thread. Created with new; each deletes itself when its window is destroyed.
#include "lists/QuorvelWndPageList.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

constexpr int EV_INVOICE_SERIES_CHOSEN_CODE = 1511;
constexpr int EV_PAYMENT_SERIES_CHOSEN_CODE = 1512;
constexpr int EV_SERIES_LIST_REQUESTED = 1570;
constexpr int EV_WIZARD_SERIES_CLOSED = 1022;

// The four detail labels and kinds of a series list.
const std::vector<CString>& SeriesListLabels();
const std::vector<int>& SeriesListKinds();

class CiselnikDokladuLumo : public QuorvelWndPageList {
public:
    CiselnikDokladuLumo(QuorvelDw* store, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                        CWnd* owner, std::vector<CString> labels, std::vector<int> kinds,
                        std::vector<int> plainRows, std::vector<int> listWidths, std::vector<int> listFields,
                        std::vector<int> listKinds);

    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    QuorvelCButton saveNumberingButton;
};

class CiselnikDokladuSklad : public QuorvelWndPageList {
public:
    CiselnikDokladuSklad(CWnd* owner, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                         QuorvelDw* store, int mode, std::vector<CString> labels, std::vector<int> kinds,
                         std::vector<int> plainRows, std::vector<int> listWidths, std::vector<int> listFields,
                         std::vector<int> listKinds);
    ~CiselnikDokladuSklad() override;

    void OnNewRecord() override;
    void BuildOwnPrintout() override;

    CString SeriesTypeText;
};

// The common opening sequence of CiselnikDokladuLumo over gStoreCiselnikDokladu: shown, framed,
// titled, its report defined, 100 px down, then the warning box. `fullWarning` chooses the
// warning of the main menu's opening. Returns nullptr without an application.
CiselnikDokladuLumo* OpenSeriesList(CWnd* owner, const CString& reportTitle, bool fullWarning);
// The payment entry's opening: the other series stay filtered when it closes.
CiselnikDokladuLumo* OpenPaymentSeriesList(CWnd* paymentWindow);

} // namespace QuorvelUniDLL
