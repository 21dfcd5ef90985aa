// Shows a warehouse window on a seeded temporary company for a while (QV_DEMO_SHOW_MS, 8000 ms
// by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh panel.png build/warehouse/warehouse_demo panel
//   scripts/screenshot.sh cards.png build/warehouse/warehouse_demo cards
//   scripts/screenshot.sh pick.png build/warehouse/warehouse_demo pick
//   scripts/screenshot.sh barcode.png build/warehouse/warehouse_demo barcode
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CompanyFormFixture.h"
#include "FbTestSupport.h"
#include "WarehouseWindowFixture.h"
#include "app/GlobalTables.h"
#include "app/UserRights.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "plat/wnd.h"
#include "store/QuorvelConf.h"
#include "warehouse/WndMalySeznamCenikSklad.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

namespace {

WndMalySeznamCenikSklad* OpenPickList(CFakturaAplikace& app, StockPickResult& result) {
    delete app.tables.gStoreSkladI;
    app.tables.gStoreSkladI = OpenStoreSkladIAll(app.tables);
    std::vector<CString> labels = {"Položka:",
                                   "Jednotka:",
                                   "Sazba DPH:",
                                   "Kategorie:",
                                   "Výrobce:",
                                   "Poznámka:",
                                   "Prodejní cena S Kč:",
                                   "Prodejní cena D1 Kč:",
                                   "Prodejní cena D2 Kč:",
                                   "Spotřeba MJ:",
                                   "Prodej v Kč: ",
                                   "Ocenění Kč: ",
                                   "Nákup MJ:",
                                   "Nákup v Kč:",
                                   "Stav skladu MJ:",
                                   "Skladové minimum:",
                                   "Měrná jednotka B:",
                                   "to je:",
                                   "Stav skladu Kč:",
                                   "Kód:"};
    std::vector<int> widths(20, 0);
    widths[0] = 25;
    widths[1] = 4;
    widths[6] = 10;
    widths[19] = 15;
    auto* pick = new WndMalySeznamCenikSklad(
        app.gMainWindow, 135, 200, 495, EV_STOCK_ITEM_CHOSEN, app.tables.gStoreSkladI, &result, 0, labels,
        {0, 0, 2, 0, 0, 0, 1, 1, 1, 7, 1, 1, 7, 1, 7, 7, 0, 7, 1, 0}, {}, widths,
        {0, 19, 1, 6, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 2},
        {0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    pick->SetWindowText("Sklad");
    const int tabStops[] = {120, 145, 200, 2000};
    pick->list.SetTabStops(4, tabStops);
    pick->ShowWindow(SW_SHOW);
    pick->CenterWindow();
    return pick;
}

} // namespace

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string mode = argc > 1 ? argv[1] : "panel";
    plat::HeadlessResponder quiet;
    plat::SetResponder(&quiet);
    fbtest::PrepareLockFolder();
    fbtest::TempFolder data;
    fs::copy(formtest::PreparedFolder(), data.Path(), fs::copy_options::recursive);
    formtest::Enter(data.Path());
    {
        CFakturaAplikace app;
        if (!app.InitInstance() || !app.gMainWindow)
            return 1;
        plat::ProcessEvents(0);
        whgui::SeedWarehouse(data.File("DataQuorvel/DATAQUORVEL.FDB"));
        gRightSkladRW = gRightSkladovaPrijemkaRW = gRightSkladovaVydejkaRW = 1;
        CHlavniOkno* frame = app.gMainWindow;
        StockPickResult result;
        if (mode == "pick") {
            OpenPickList(app, result)->SelectRecordByIndex(22);
        } else {
            frame->SendMessage(WM_COMMAND, CMD_WAREHOUSE, 0);
            plat::ProcessEvents(0);
            if (auto* panel = plat::FindWindowOfType<WndSkladPanel>()) {
                if (mode == "cards")
                    panel->OpenStockCards();
                else if (mode == "barcode")
                    panel->OpenCodeSettings();
            }
        }
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        plat::ProcessEvents(0);
    }
    plat::SetResponder(nullptr);
    plat::ShutdownPlatform();
    return 0;
}
