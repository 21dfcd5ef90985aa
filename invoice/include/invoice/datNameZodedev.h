#pragma once
// The invoice titles window: the ten titles of NAMEFAKT ("Název A" to "Název J") in title fields
// with a check box each for the current title. A title field stores the texts when it is left;
// a check box makes its title current at once (record 11 cell 1 of "obdobi.dw"), updates the main
// window's caption and posts EV_INVOICE_TITLE_CHOSEN to the owner. The main window is held modal
// while the window is open. GUI thread.
#include <array>

#include "invoice/InvoiceTitles.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabelV1.h"

namespace QuorvelUniDLL {

// A title field: Esc also goes to the parent; leaving posts 5014 to the parent.
class datNameZodedevLabel : public QuorvelCLabelV1 {
protected:
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnSetFocus(CWnd* oldWnd) override;
};

// The code a title field posts when it is left.
constexpr UINT EV_TITLE_FIELD_LEFT = 5014;

class datNameZodedev : public CFrameWnd {
public:
    enum : UINT { ID_FRAME = 2, ID_CLOSE = 6, ID_FIRST_CHECK = 31 };

    // Creates the window (100, 50)-(730, 445) over the application's main window, centred on it.
    datNameZodedev();

    // Makes title k (0-9) the current one; nothing when NAMEFAKT has no record k.
    void ChooseTitle(int k);
    // Stores the texts of the fields when one differs from gInvoiceTitles.
    void StoreTitles();

    datNameZodedevLabel titleFields[INVOICE_TITLE_COUNT];
    QuorvelCButton checks[INVOICE_TITLE_COUNT];
    QuorvelCButton closeButton;
    CStatic frame;
    CWnd* owner = nullptr;
    int margin = 10, rowHeight = 22, gap = 5;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnDestroy() override;

private:
    void Close();
    void ShowChecks();
    CFont font_;
    QuorvelCLabelV1* chain_[INVOICE_TITLE_COUNT] = {};
    // The texts of the last refused write, until a write succeeds.
    bool refusedWrite_ = false;
    std::array<CString, INVOICE_TITLE_COUNT> refusedTexts_;
};

// The main window's caption ends with the title flagged "1" in gInvoiceTitles.
void UpdateMainCaption();
// The title flagged "1" in gInvoiceTitles; "" when none is.
CString CurrentInvoiceTitle();

} // namespace QuorvelUniDLL
