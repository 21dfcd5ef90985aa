// The stock card window's period report codes: each asks for the period with its report kind, a
// confirmed period runs the report, and the inventory at a date runs at once; both archive the
// document in the window's documents folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "WarehouseWindowFixture.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouseprint/StockReportWriter.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;
namespace fs = std::filesystem;

// Drives the stock card window by messages, as its menu would, and looks at the window's state and
// at the files it leaves in the documents folder.
class PeriodReportCodesTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        // A fatal failure in the base SetUp only leaves that method, so it has to be asked for
        // here before a window is opened on a half-built fixture.
        if (HasFatalFailure())
            return;
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
    }
    // The files archived in a subfolder of the documents folder.
    int Archived(const char* subfolder) {
        // A folder that does not exist yet sets the error code instead of throwing, and the count
        // is then 0.
        const fs::path folder = fs::path(plat::NativePath(cards->documentsFolder.GetString())) / U(subfolder);
        std::error_code error;
        int n = 0;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            ++n;
        return n;
    }
    // The prompt's window may already be gone, so it is destroyed only if it still exists.
    // Clearing the pointer makes the next check for a prompt prove that a new one was opened.
    void ClosePrompt() {
        if (cards->periodPrompt.prompt && ::IsWindow(cards->periodPrompt.prompt->m_hWnd))
            cards->periodPrompt.prompt->DestroyWindow();
        cards->periodPrompt.prompt = nullptr;
        Pump();
    }
    WndSeznamSkladovychPolozek* cards = nullptr;
};

TEST_F(PeriodReportCodesTest, EachCodeAsksForThePeriodOfItsKind) {
    struct Case {
        UINT code;
        int kind;
    } cases[] = {{3010, STOCK_REPORT_PERIOD_INVENTORY},
                 {3043, STOCK_REPORT_PERIOD_INVENTORY_SHORT},
                 {3011, STOCK_REPORT_PURCHASE_SALES_RECAP},
                 {3016, STOCK_REPORT_MONTHLY_PURCHASES},
                 {3028, STOCK_REPORT_MONTHLY_SALES},
                 {3029, STOCK_REPORT_MONTHLY_BALANCE},
                 {3036, STOCK_REPORT_PURCHASES_BY_SUPPLIER_NAME},
                 {3039, STOCK_REPORT_PURCHASES_BY_SUPPLIER_AMOUNT},
                 {3037, STOCK_REPORT_SALES_BY_CUSTOMER_NAME},
                 {3040, STOCK_REPORT_SALES_BY_CUSTOMER_AMOUNT},
                 {3038, STOCK_REPORT_MARKETING_BY_NAME},
                 {3041, STOCK_REPORT_MARKETING_BY_AMOUNT}};
    for (const Case& c : cases) {
        // PostMessage only queues the code; the window acts on it during Pump, so the checks must
        // come after.
        cards->PostMessage(WM_UNICHAR, c.code, 0);
        Pump();
        EXPECT_EQ(c.kind, cards->pendingReport) << c.code;
        EXPECT_NE(nullptr, cards->periodPrompt.prompt) << c.code;
        ClosePrompt();
    }
}

TEST_F(PeriodReportCodesTest, ConfirmedPeriodAndInventoryAtDateArchiveTheirDocuments) {
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    WarehouseStationRecordOf(station, STATION_OBDOBI_SKLADOVA_KARTA);
    station->currentPosition = STATION_OBDOBI_SKLADOVA_KARTA;
    // The period is put into the station record directly, as start and end. It is wide enough for
    // any movement date a test would use.
    station->SetCurrentRecordTexts({"20000101", "20991231"}, {1, 2});
    cards->PostMessage(WM_UNICHAR, 3011, 0);
    Pump();
    // Confirms the period by its notice, without touching the prompt's fields.
    cards->PostMessage(WM_UNICHAR, QN_PERIOD_ENTERED, 0);
    Pump();
    EXPECT_EQ(1, Archived("Rekapitulace nákupů a prodejů"));
    ClosePrompt();

    // Both codes are queued before one Pump and neither waits for a period, so the two lists are
    // made right after each other and would share a name built only from the time.
    cards->PostMessage(WM_UNICHAR, 3042, 0);
    cards->PostMessage(WM_UNICHAR, 3009, 0);
    Pump();
    EXPECT_EQ(2, Archived("Inventurní soupisy")) << "the second list of the same second gets its own file";
}

} // namespace
