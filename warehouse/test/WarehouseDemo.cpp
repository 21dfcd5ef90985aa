// Shows a warehouse window on a seeded temporary company for a while (QV_DEMO_SHOW_MS, 8000 ms
// by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh panel.png build/warehouse/warehouse_demo panel
//   scripts/screenshot.sh cards.png build/warehouse/warehouse_demo cards
//   scripts/screenshot.sh pick.png build/warehouse/warehouse_demo pick
//   scripts/screenshot.sh barcode.png build/warehouse/warehouse_demo barcode
//   scripts/screenshot.sh receipts.png build/warehouse/warehouse_demo receipts
//   scripts/screenshot.sh issues.png build/warehouse/warehouse_demo issues
//   scripts/screenshot.sh valuation.png build/warehouse/warehouse_demo valuation
//   scripts/screenshot.sh prices.png build/warehouse/warehouse_demo prices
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
#include "warehouse/WndSeznamSkladovychPolozek.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

namespace {

// The card window, then the receipts or issues of January and February 2026 or a settings window.
void OpenFromCards(WndSkladPanel& panel, CFakturaAplikace& app, const std::string& mode) {
    panel.OpenStockCards();
    plat::ProcessEvents(0);
    auto* cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    if (!cards)
        return;
    QuorvelDw* station = app.tables.gStoreObdobiSklad;
    if (WarehouseStationRecordOf(station, STATION_OBDOBI_SKLAD)) {
        station->currentPosition = STATION_OBDOBI_SKLAD;
        station->SetCurrentRecordTexts({"20260101", "20260228"}, {1, 2});
    }
    if (mode == "receipts")
        cards->OpenReceipts();
    else if (mode == "issues")
        cards->OpenIssues();
    else if (mode == "valuation")
        cards->OpenValuationSettings();
    else
        cards->OpenPriceSettings();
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
                else if (mode == "barcode")
                    panel->OpenCodeSettings();
                else if (mode == "receipts" || mode == "issues" || mode == "valuation" || mode == "prices")
                    OpenFromCards(*panel, app, mode);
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
