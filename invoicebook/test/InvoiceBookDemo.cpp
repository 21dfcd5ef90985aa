// Shows the invoice book on a temporary company with sample receivables for a while
// (QV_DEMO_SHOW_MS, 8000 ms by default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh book.png build/invoicebook/invoicebook_demo book
//   scripts/screenshot.sh payment.png build/invoicebook/invoicebook_demo payment
// and the overview panel, or a VAT book in the viewer, over a small seeded invoice book:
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
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndKnihaFakturMistniMenu.h"
#include "invoicebook/WndPlatba.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/wnd.h"
#include "store/DateInt.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/Resources.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

namespace {

// Twenty receivables of this month in three currencies, some paid.
void SeedReceivables(QuorvelDw& receivables) {
    QuorvelFbTransaction tr(receivables);
    // Dates are integers of the form YYYYMMDD; dividing and multiplying by 100 clears the day, as
    // 20240315 becomes 20240300, and adding a day gives a date of this month.
    const DateInt month = TodayInt() / 100 * 100;
    const char* currencies[] = {"CZK", "CZK", "EUR", "CZK", "USD"};
    tr.Execute("INSERT INTO ADRESY (NAZEVFIRMY, OBEC, INDEXZAZNAMU) VALUES ('Žluťoučký kůň, stavební "
               "práce s.r.o.', 'Olomouc', 9001)");
    tr.Execute("INSERT INTO ADRESY (NAZEVFIRMY, OBEC, INDEXZAZNAMU) VALUES ('Stavebniny Horák', 'Brno', 9002)");
    // The due day is 1 + i % 27, at most 21 here and so valid in any month. Amounts run from 1125
    // to 3500, and every third receivable has 1000 paid: number 3 owes 1375 and still lacks 375.
    // The remainders of i spread the two customers and the currencies.
    for (int i = 1; i <= 20; ++i) {
        CString statement;
        statement.Format(
            "INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, "
            "TEXTPOHL, ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES "
            "(%d, %d, %d, 'Dodávka zboží', %d, %d, %d, '%s', 'FA', NEXT VALUE FOR SI_ODBERATELE_311)",
            month + 1, month + 1 + i % 27, 2026000 + i, 9001 + i % 2, 1000 + 125 * i, i % 3 == 0 ? 1000 : 0,
            currencies[i % 5]);
        tr.Execute(statement);
    }
    tr.Commit();
}

} // namespace

// Starts the real application on a temporary copy of a prepared company, fills in the data of the
// chosen mode, opens the windows by the commands of the main window and then just processes events
// for the given time. A mode word it doesn't know shows the plain book.
int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    // Set after the platform's start so that these values have the last word: a decimal point in
    // numbers whatever the user's locale, and UTF-8 for the Czech texts.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string mode = argc > 1 ? argv[1] : "book";
    plat::HeadlessResponder quiet;
    plat::SetResponder(&quiet);
    fbtest::PrepareLockFolder();
    fbtest::TempFolder data;
    // The demo writes into its company, so it works on a copy and the prepared folder stays as it
    // was.
    fs::copy(formtest::PreparedFolder(), data.Path(), fs::copy_options::recursive);
    // The icons a real data folder gets from the program's folder: the book's paging arrows.
    CopyMissingResources(QV_SOURCE_DIR "/ui/resources", data.Path(), "Icons");
    formtest::Enter(data.Path());
    {
        CFakturaAplikace app;
        if (!app.InitInstance() || !app.gMainWindow)
            return 1;
        plat::ProcessEvents(0);
        CHlavniOkno* frame = app.gMainWindow;
        gRightKnihaPohledavekRW = 1;
        if (mode == "overviews" || mode == "vat-book") {
            // The seeding uses a connection of its own while the application is already running,
            // so the VAT rates loaded at the start are read again before the panel opens.
            IBPP::Database db = fbtest::AttachEmbedded(data.File("DataQuorvel/DATAQUORVEL.FDB"));
            overviewtest::SeedBook(db);
            db->Disconnect();
            ReloadGlobalStore(app.tables, app.tables.gStoreSazbyDph);
            frame->SendMessage(WM_COMMAND, CMD_OVERVIEWS, 0);
            plat::ProcessEvents(0);
            auto* panel = plat::FindWindowOfType<WndKnihaFakturMistniMenu>();
            if (panel && mode == "vat-book") {
                QuorvelDw& periods = *panel->ReportPeriodStore;
                PrepareReportPeriodRecord(periods, 1);
                // SetCurrentRecordTexts writes to the current record, so the position has to be
                // set first.
                periods.currentPosition = 1;
                periods.SetCurrentRecordTexts({"20240301", "20240331"}, {1, 2});
                panel->BuildVatBook(OVERVIEW_VAT_BASIC);
            }
        } else {
            SeedReceivables(*app.tables.gStoreOdberatele_311);
            QuorvelDw* station = app.tables.gStoreObdobi;
            station->currentPosition = 0;
            const DateInt month = TodayInt() / 100 * 100;
            CString from, to;
            from.Format("%d", month + 1);
            // Day 31 is used for shorter months too: as a number it is not below any real day of
            // the month.
            to.Format("%d", month + 31);
            station->SetCurrentRecordTexts({from, to}, {1, 2});
            frame->SendMessage(WM_COMMAND, CMD_BOOK_BUTTON, 0);
            plat::ProcessEvents(0);
            if (auto* book = dynamic_cast<WndKnihaFaktur*>(app.data.gToolWindowTable.invoiceBook);
                book && mode == "payment") {
                // The payment entry works on the book's current receivable, here the third in view
                // order.
                book->store->currentPosition = 2;
                book->OpenPaymentEntry();
            }
        }
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        // atoi gives 0 for a text that doesn't start with a number, so such a setting doesn't fall
        // back to 8000.
        plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
        // The window may have been closed by hand during the wait.
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        // Handles what the closing left in the queue while the application object still exists; it
        // ends with this block, before the platform shuts down.
        plat::ProcessEvents(0);
    }
    plat::SetResponder(nullptr);
    plat::ShutdownPlatform();
    return 0;
}
