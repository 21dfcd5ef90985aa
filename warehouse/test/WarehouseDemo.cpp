// Shows a warehouse window on a seeded temporary company for a while (QV_DEMO_SHOW_MS, 8000 ms
// by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh panel.png build/warehouse/warehouse_demo panel
//   scripts/screenshot.sh cards.png build/warehouse/warehouse_demo cards
//   scripts/screenshot.sh pick.png build/warehouse/warehouse_demo pick
//   scripts/screenshot.sh barcode.png build/warehouse/warehouse_demo barcode
//   scripts/screenshot.sh card.png build/warehouse/warehouse_demo card
//   scripts/screenshot.sh logistics.png build/warehouse/warehouse_demo logistics
//   scripts/screenshot.sh register.png build/warehouse/warehouse_demo register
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
#include "warehouse/WndLogistikaMenu.h"
#include "warehouse/WndMalySeznamCenikSklad.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

namespace {

// The full stock card of "Cihla" over every date, in the viewer.
void ShowFullStockCard(WndSkladPanel* panel, QuorvelDw* station) {
    panel->OpenStockCards();
    // OpenStockCards hands nothing back here, so the window is found by its type; if it did not
    // open, the function leaves the panel as it is.
    auto* cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    if (!cards || !station)
        return;
    // The argument is a record key, not a row number: 21 is the INDEXZAZNAMU that SeedWarehouse
    // gives "Cihla".
    cards->SelectRecordByIndex(21);
    if (QuorvelDwRecord* period = WarehouseStationRecordOf(station, STATION_OBDOBI_SKLADOVA_KARTA)) {
        // The texts below go into the station's current record, so the position has to be set
        // before them.
        station->currentPosition = STATION_OBDOBI_SKLADOVA_KARTA;
        // The two lists run in parallel: the first date goes to cell 1 and the last to cell 2,
        // both written as yyyymmdd. The range from 2000 to 2030 takes in the seeded movements of
        // 2026.
        station->SetCurrentRecordTexts({"20000101", "20301231"}, {1, 2});
        (void)period;
    }
    // The report is chosen through this field before the call, as RunPeriodReport takes no
    // argument.
    cards->pendingReport = 2;
    cards->RunPeriodReport();
}

// Three consignment records of January 2025 and that month as the warehouse period.
void SeedLogistics(const std::string& databaseFile, QuorvelDw* station) {
    IBPP::Database db = fbtest::AttachEmbedded(databaseFile);
    // The values follow the column list of the INSERT below, and each row adds up. In the first,
    // 10 pieces sent at 25 make 250; 2 came back and 3 were issued, which leaves 5 worth 125. The
    // third has no return or issue, so both dates are 0 and all 12 remain at 180. Items 21 to 23
    // are cards that SeedWarehouse inserts, so they must exist first.
    const char* const rows[] = {
        "(1, 21, 'PK 1', 20250105, 10, 'ks', 25, 250, 2, 20250120, 3, 20250125, 5, 125)",
        "(2, 22, 'PK 1', 20250105, 4, 'kg', 60, 240, 0, 0, 1, 20250128, 3, 180)",
        "(3, 23, 'PK 2', 20250118, 12, 'bal', 15, 180, 0, 0, 0, 0, 12, 180)"};
    for (const char* row : rows)
        fbtest::Exec(db,
                     std::string("INSERT INTO LOGIST_KOMISE_P (INDEXZAZNAMU, INDEXPOLOZKY, DOKLADODESLANI, "
                                 "DATUMODESLANI, MNOZSTVI_ODESL, MJ, CENAMJ_ODESL, CENACELK_ODESL, "
                                 "MNOZSTVI_VRAC, DATUMVRACENI, MNOZSTVI_VYDEJ, DATUMVYDEJE, MNOZSTVI_ZUST, "
                                 "CENACELK_ZUST) VALUES ") +
                         row);
    db->Disconnect();
    WarehouseStationRecordOf(station, STATION_OBDOBI_SKLAD);
    station->currentPosition = STATION_OBDOBI_SKLAD;
    // The month covers the three sending dates, 5, 5 and 18 January 2025.
    station->SetCurrentRecordTexts({"20250101", "20250131"}, {1, 2});
}

// The card window, then the receipts or issues of January and February 2026 or a settings window.
void OpenFromCards(WndSkladPanel& panel, CFakturaAplikace& app, const std::string& mode) {
    panel.OpenStockCards();
    // Pending messages are handled before the lookup, so that the card window is complete when it
    // is used.
    plat::ProcessEvents(0);
    auto* cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    if (!cards)
        return;
    QuorvelDw* station = app.tables.gStoreObdobiSklad;
    // The period is written before a window opens. January and February 2026 contain the seeded
    // movements of 5 January, 6 February and 10 February.
    if (WarehouseStationRecordOf(station, STATION_OBDOBI_SKLAD)) {
        station->currentPosition = STATION_OBDOBI_SKLAD;
        station->SetCurrentRecordTexts({"20260101", "20260228"}, {1, 2});
    }
    // The last branch stands for "prices": main calls this function for these four modes only.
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

// Starts the application on a throwaway copy of the prepared company, seeds it, opens the window
// the mode names and keeps it on screen for the set time. A mode that matches no branch shows the
// plain warehouse panel.
int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    // Set after InitPlatform, so that these categories hold whatever the start-up did to the
    // locale. The "C" numeric locale keeps the decimal point a dot when numbers become SQL text
    // and back.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string mode = argc > 1 ? argv[1] : "panel";
    // The responder is declared outside the application's block, so it outlives every window that
    // could still ask it something.
    plat::HeadlessResponder quiet;
    plat::SetResponder(&quiet);
    fbtest::PrepareLockFolder();
    fbtest::TempFolder data;
    // The seeding and the application write to this copy, which leaves the prepared folder
    // unchanged for other runs.
    fs::copy(formtest::PreparedFolder(), data.Path(), fs::copy_options::recursive);
    formtest::Enter(data.Path());
    {
        // The block ends the application before the responder is taken away and the platform shut
        // down.
        CFakturaAplikace app;
        if (!app.InitInstance() || !app.gMainWindow)
            return 1;
        plat::ProcessEvents(0);
        // The rows go in after the application has started but before a warehouse window is opened
        // to read them.
        whgui::SeedWarehouse(data.File("DataQuorvel/DATAQUORVEL.FDB"));
        if (mode == "register")
            SeedLogistics(data.File("DataQuorvel/DATAQUORVEL.FDB"), app.tables.gStoreObdobiSklad);
        // Set after InitInstance, so that nothing the start-up does to the rights can undo them,
        // and before the windows open.
        gRightSkladRW = gRightSkladovaPrijemkaRW = gRightSkladovaVydejkaRW = 1;
        CHlavniOkno* frame = app.gMainWindow;
        StockPickResult result;
        if (mode == "pick") {
            // As the invoice form opens it: the cards and their suppliers read afresh.
            frame->OpenStockPickList();
            plat::ProcessEvents(0);
            // Key 22 is the seeded card "Malta".
            if (auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>())
                pick->SelectRecordByIndex(22);
        } else {
            frame->SendMessage(WM_COMMAND, CMD_WAREHOUSE, 0);
            plat::ProcessEvents(0);
            if (auto* panel = plat::FindWindowOfType<WndSkladPanel>()) {
                if (mode == "cards" || mode == "logistics" || mode == "register")
                    panel->OpenStockCards();
                else if (mode == "card")
                    ShowFullStockCard(panel, app.tables.gStoreObdobiSklad);
                else if (mode == "barcode")
                    panel->OpenCodeSettings();
                else if (mode == "receipts" || mode == "issues" || mode == "valuation" || mode == "prices")
                    OpenFromCards(*panel, app, mode);
                plat::ProcessEvents(0);
                // The branches above keep no pointer to the card window, so it is looked up again
                // for the two modes that go on from it.
                auto* cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
                if (cards && (mode == "logistics" || mode == "register")) {
                    cards->SendMessage(WM_COMMAND, CARD_LOGISTICS, 0);
                    plat::ProcessEvents(0);
                    auto* menu = plat::FindWindowOfType<WndLogistikaMenu>();
                    // "logistics" stops at the menu, while "register" sends one more command to
                    // it.
                    if (menu && mode == "register") {
                        menu->SendMessage(WM_COMMAND, 7, 0);
                        plat::ProcessEvents(0);
                    }
                }
            }
        }
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        // Without the variable the window stays for 8000 ms; a text that is no number becomes 0
        // through atoi.
        plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
        // The window may have been closed by hand during the wait, so its handle is tested before
        // it is destroyed.
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        plat::ProcessEvents(0);
    }
    // The pointer is withdrawn while the responder still exists, as it is a local of main.
    plat::SetResponder(nullptr);
    plat::ShutdownPlatform();
    return 0;
}
