/*
 * Brings up the application for window tests and offers helpers to drive it and read its database.
 * PreparedFolder runs a first start whose folder SetUp copies for each test before starting the
 * application on the copy. The data folder, current folder and loaded settings are shared by the
 * whole process, so the order of these switches matters.
 */
#include "CompanyFormFixture.h"

#include "DwFixture.h"
#include "FbTestSupport.h"
#include "app/GlobalTables.h"
#include "app/WorkingInvoiceFile.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/QuorvelInputBox.h"

namespace formtest {

namespace fs = std::filesystem;
using namespace QuorvelUniDLL;

const char kConf[] = "admin_user=SYSDBA\nadmin_password=spravce1\ninitial_admin_password=spravce0\n"
                     "app_user=QVUCETN\napp_password=ucetni1\nsecond_user=QVREAD\nsecond_password=ctenar1\n"
                     "default_server=\nmaker_web_address=www.quorvel.cz\n"
                     "download_page=https://www.quorvel.cz/stazeni\n";

void Enter(const fs::path& path) {
    plat::SetDataFolder(path.string());
    fs::current_path(path);
    LoadQuorvelConfText(kConf);
}

void AcceptInputBox(const char* textUtf8) {
    auto* box = plat::FindWindowOfType<QuorvelInputBox>();
    ASSERT_NE(nullptr, box);
    // Emptied first, so the typed text replaces a suggested one instead of joining it.
    box->field.SetWindowText("");
    plat::TypeText(&box->field, textUtf8);
    plat::KeyPress(&box->field, VK_RETURN);
    plat::PumpMessages();
}

bool ShowNewFormInvoice(CFakturaAplikace& app) {
    InvoiceFormRecord& invoice = app.data.gCurrentInvoice;
    // Replaced before the checks: on false the form's old invoice is already gone.
    invoice = NewCompanyInvoice();
    if (ReloadStoreCiselnikDokladu(app.tables) != 0 || !app.gMainWindow)
        return false;
    app.gMainWindow->ShowReloadedInvoice();
    return invoice.numberShown;
}

const fs::path& PreparedFolder() {
    static fbtest::TempFolder prepared;
    static const fs::path path = [] {
        const fs::path back = fs::current_path();
        Enter(prepared.Path());
        {
            CFakturaAplikace first;
            // Not ASSERT, which cannot return from a lambda with a value; a failed start is
            // reported but not tried again.
            EXPECT_TRUE(first.InitInstance());
            if (first.gMainWindow)
                first.gMainWindow->DestroyWindow();
            plat::PumpMessages();
        }
        // Makes the former current folder the data folder too, whatever that was before.
        Enter(back);
        return fs::path(prepared.Path());
    }();
    return path;
}

void CompanyFormTest::SetUp() {
    fbtest::PrepareLockFolder();
    // Taken before the base's SetUp, because the first call switches folders.
    const fs::path& prepared = PreparedFolder();
    DataFolderTest::SetUp();
    fs::copy(prepared, folder.Path(), fs::copy_options::recursive);
    // PreparedFolder loads these settings only on its first call.
    LoadQuorvelConfText(kConf);
    app = std::make_unique<CFakturaAplikace>();
    ASSERT_TRUE(app->InitInstance());
    plat::PumpMessages();
    ASSERT_NE(nullptr, app->gMainWindow);
    handle = app->gMainWindow->m_hWnd;
}

void CompanyFormTest::TearDown() {
    // app or its window may be null when SetUp stopped early.
    if (app && app->gMainWindow)
        app->gMainWindow->DestroyWindow();
    plat::PumpMessages();
    dwtest::FinishSaves();
    app.reset();
    DataFolderTest::TearDown();
}

std::string CompanyFormTest::Query(const std::string& sql) {
    QuorvelUniDLL::QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
    std::vector<std::vector<QuorvelUniDLL::QuorvelFbValue>> rows;
    if (tr.Query(sql.c_str(), {}, rows) < 1 || rows[0].empty())
        return "";
    const QuorvelUniDLL::QuorvelFbValue& v = rows[0][0];
    // A value other than text is read as a whole number: a count of 3 gives "3".
    return v.kind == QuorvelUniDLL::QuorvelFbValue::FB_TEXT ? v.text.str() : std::to_string(v.number);
}

} // namespace formtest
