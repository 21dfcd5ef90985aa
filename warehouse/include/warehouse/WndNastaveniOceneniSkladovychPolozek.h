#pragma once
// The valuation-method settings window: the StockValuationMethod of the company by radio buttons
// and the two averaging periods by the period prompt, each written to PARAMSKLADCEN at once and
// copied into the globals; a failed write is shown and leaves record, global and controls as
// they were. Revaluing all cards is the card window's (5061 to the owner, which passes it on).
// The owner is in the frame's modal state while it is open. GUI thread; it deletes itself.
#include "lists/QuorvelWndMriz.h"
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"
#include "warehouse/WarehouseSettingsFrame.h"

namespace QuorvelUniDLL {

enum ValuationSettingsControl {
    VALUATION_SELLING_PERIOD = 10,
    VALUATION_PURCHASE_PERIOD = 11,
    VALUATION_REVALUE_ALL = 12,
    VALUATION_CLOSE = 13,
    VALUATION_MANUAL_RADIO = 14,
    PERIOD_PURCHASE_CLOSED = 3564,
    PERIOD_SELLING_CLOSED = 3565,
};

class WndNastaveniOceneniSkladovychPolozek : public WarehouseSettingsFrame {
public:
    // The window 350 x 470 at (0, 0) over the PARAMSKLADCEN store, which it owns from now on.
    WndNastaveniOceneniSkladovychPolozek(CString caption, CWnd* owner, QuorvelDw* paramSkladCen);
    ~WndNastaveniOceneniSkladovychPolozek() override;

    // Method 0-8 into record 0 column 0 and the global: false (shown) with everything as it was.
    bool SetMethod(int method);
    // The period of record 0 or 1 written back by that row's key and copied into its global.
    void StorePeriod(int record);
    void FillPeriodFields();

    QuorvelDw* store = nullptr;
    EscForwardingButton radios[9]; // by method
    QuorvelCLabel purchasePeriod, sellingPeriod;
    QuorvelCButton purchaseButton, sellingButton, revalueButton, closeButton;
    PeriodPromptHolder prompt;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

private:
    void MarkMethod(int method);
};

} // namespace QuorvelUniDLL
