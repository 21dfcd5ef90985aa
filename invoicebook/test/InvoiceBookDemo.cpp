// Shows the overview panel, or a VAT book in the viewer, on a temporary company with a small
// seeded invoice book for a while (QV_DEMO_SHOW_MS, 8000 ms by default), so that
// scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh prehledy.png build/invoicebook/invoicebook_demo overviews
//   scripts/screenshot.sh vatbook.png build/invoicebook/invoicebook_demo vat-book
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CompanyFormFixture.h"
#include "FbTestSupport.h"
#include "OverviewFixture.h"
#include "app/GlobalTables.h"
#include "app/UserRights.h"
#include "invoicebook/WndKnihaFakturMistniMenu.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string mode = argc > 1 ? argv[1] : "overviews";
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
        IBPP::Database db = fbtest::AttachEmbedded(data.File("DataQuorvel/DATAQUORVEL.FDB"));
        overviewtest::SeedBook(db);
        db->Disconnect();
        ReloadGlobalStore(app.tables, app.tables.gStoreSazbyDph);
        gRightKnihaPohledavekRW = 1;
        CHlavniOkno* frame = app.gMainWindow;
        frame->SendMessage(WM_COMMAND, CMD_OVERVIEWS, 0);
        plat::ProcessEvents(0);
        auto* panel = plat::FindWindowOfType<WndKnihaFakturMistniMenu>();
        if (panel && mode == "vat-book") {
            QuorvelDw& periods = *panel->ReportPeriodStore;
            PrepareReportPeriodRecord(periods, 1);
            periods.currentPosition = 1;
            periods.SetCurrentRecordTexts({"20240301", "20240331"}, {1, 2});
            panel->BuildVatBook(OVERVIEW_VAT_BASIC);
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
