#pragma once
// The barcode settings window: two station settings of "ObdobiSklad.dw" switched by radio
// buttons: the barcode-reader support (record 2) and the item code carried into invoice lines
// (record 3). A click changes the store in memory at once; the store is saved in the background
// when the window closes, and only when a radio button was clicked. GUI thread; it deletes
// itself when its window is destroyed.
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "warehouse/WarehouseSettingsFrame.h"

namespace QuorvelUniDLL {

enum BarcodeSettingsControl {
    BARCODE_ON = 1,
    BARCODE_OFF = 2,
    CODE_TO_INVOICE_ON = 3,
    CODE_TO_INVOICE_OFF = 4,
    BARCODE_SETTINGS_CLOSE = 13,
};

class WndNastaveniSkladBarcode : public CFrameWnd {
public:
    // The window 400 x 300 at (0, 0), owned by the owner, with its radio buttons marked from the
    // station store (not owned).
    WndNastaveniSkladBarcode(CString caption, CWnd* owner, QuorvelDw* stationStore);
    ~WndNastaveniSkladBarcode() override;

    CWnd* owner = nullptr;
    QuorvelDw* stationStore = nullptr;
    int changed = 0;
    QuorvelGDI* gdi = nullptr;
    EscForwardingButton barcodeOn, barcodeOff, codeOn, codeOff;
    QuorvelCButton closeButton;
    QuorvelToolTipCtrl toolTip;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

private:
    void SetValue(int record, int value);
};

} // namespace QuorvelUniDLL
