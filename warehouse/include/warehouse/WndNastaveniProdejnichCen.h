#pragma once
// The selling-price settings window: the SellingPriceMode and the PriceRounding by radio buttons
// and the three mark-ups of the mark-up mode, each written to record 0 of PARAMPRODEJCEN at once
// (the mode also into its global); a failed write is shown and leaves record, global and controls
// as they were. A table without its row gets it back first, as start-up repairs it. Recomputing
// all selling prices is the card window's (5060 to the owner, which passes it on). The owner is in
// the frame's modal state while it is open. GUI thread; it deletes itself.
#include <memory>

#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"
#include "warehouse/WarehouseSettingsFrame.h"

namespace QuorvelUniDLL {

enum PriceSettingsControl {
    PRICES_MODE_FIRST = 1,     // modes 0-4: ids 1-5
    PRICES_ROUNDING_FIRST = 6, // roundings 0-5: ids 6-11
    PRICES_MARKUP_FIELD = 12,
    PRICES_RECALC_ALL = 13,
    PRICES_CLOSE = 14,
    MARKUP_FIELD_CHANGED = 5001,
};

class WndNastaveniProdejnichCen : public WarehouseSettingsFrame {
public:
    // The window 450 x 540 at (0, 0) over its own PARAMPRODEJCEN store on the company database of
    // the folder and file.
    WndNastaveniProdejnichCen(CString caption, CString databaseFolder, CString databaseFile, CWnd* owner);
    ~WndNastaveniProdejnichCen() override;

    bool SetMode(int mode);
    bool SetRounding(int rounding);
    // The three mark-up fields into columns 2-4 of record 0, all three written.
    void StoreMarkups();

    std::unique_ptr<QuorvelFBManagerCore> manager;
    QuorvelDw* store = nullptr;
    EscForwardingButton modes[5], roundings[6];
    QuorvelCLabel markups[3];
    QuorvelCButton recalcButton, closeButton;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

private:
    void MarkRadios();
    bool WriteRecord0(const std::vector<CString>& texts, const std::vector<int>& columns);
};

} // namespace QuorvelUniDLL
