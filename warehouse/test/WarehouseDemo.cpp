// Shows a warehouse window on a seeded temporary company for a while (QV_DEMO_SHOW_MS, 8000 ms
// by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh panel.png build/warehouse/warehouse_demo panel
//   scripts/screenshot.sh cards.png build/warehouse/warehouse_demo cards
//   scripts/screenshot.sh pick.png build/warehouse/warehouse_demo pick
//   scripts/screenshot.sh barcode.png build/warehouse/warehouse_demo barcode
//   scripts/screenshot.sh card.png build/warehouse/warehouse_demo card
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

// The full stock card of "Cihla" over every date, in the viewer.
void ShowFullStockCard(WndSkladPanel* panel, QuorvelDw* station) {
    panel->OpenStockCards();
    auto* cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    if (!cards || !station)
        return;
    cards->SelectRecordByIndex(21);
    if (QuorvelDwRecord* period = WarehouseStationRecordOf(station, STATION_OBDOBI_SKLADOVA_KARTA)) {
        station->currentPosition = STATION_OBDOBI_SKLADOVA_KARTA;
        station->SetCurrentRecordTexts({"20000101", "20301231"}, {1, 2});
        (void)period;
    }
    cards->pendingReport = 2;
    cards->RunPeriodReport();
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
            delete app.tables.gStoreSkladI;
            app.tables.gStoreSkladI = OpenStoreSkladIAll(app.tables);
            whgui::OpenStockPickList(frame, app.tables.gStoreSkladI, &result, 0)->SelectRecordByIndex(22);
        } else {
            frame->SendMessage(WM_COMMAND, CMD_WAREHOUSE, 0);
            plat::ProcessEvents(0);
            if (auto* panel = plat::FindWindowOfType<WndSkladPanel>()) {
                if (mode == "cards")
                    panel->OpenStockCards();
                else if (mode == "card")
                    ShowFullStockCard(panel, app.tables.gStoreObdobiSklad);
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
