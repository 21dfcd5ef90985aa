#pragma once
// The logistics menu: five buttons, one per logistics register, and a close button. A button
// opens the records window of its register over the records of the warehouse period; the menu
// owns that register's store and the item and partner look-up stores, all opened with the
// application login. The stock card window opens it and stays in its frame's modal state while
// the menu is open. GUI thread only; it deletes itself when destroyed.

#include "plat/wnd.h"
#include "store/QuorvelFBManagerCore.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelGDI.h"
#include "warehouse/LogisticsRegisters.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

class WndLogistikaMenu : public CFrameWnd {
public:
    // Opens the look-up stores and the window over the owner, which enters its modal state.
    WndLogistikaMenu(CString caption, CString documentsFolder, QuorvelFBManagerCore* manager, CWnd* owner,
                     QuorvelDw* stationStore);
    ~WndLogistikaMenu() override;

    void OpenLookupStores();
    // The records window of the register over a fresh store of the period.
    void OpenRegister(int kind);
    // Replaces registerStore by the register's records of the period in record 0 of the station
    // store, related to the partners (columns 3 and 18) and the items (column 0).
    void LoadRegisterPeriod(int kind);
    void PlaceButtons();

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    CString documentsFolder;
    QuorvelFBManagerCore* manager = nullptr; // not owned
    CWnd* owner = nullptr;                   // not owned
    QuorvelDw* stationStore = nullptr;       // not owned
    QuorvelDw* settingsStore = nullptr;      // not owned
    QuorvelDw* registerStore = nullptr;
    QuorvelDw* itemStore = nullptr;
    QuorvelDw* addressStore = nullptr;
    QuorvelGDI* gdi = nullptr;
    StockDataSource source;
    HWND recordsWindow = nullptr; // the records window opened last
    QuorvelCButton shopButton, storeButton, packagingButton, receivedButton, handedButton, closeButton;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

} // namespace QuorvelUniDLL
