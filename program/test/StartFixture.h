#pragma once
// The start-up fixture: a data folder of its own with the embedded engine, the application
// object started as the program starts it, and a data folder after one first start to copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "FbTestSupport.h"
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/CompanyDatabase.h"
#include "app/QuorvelFBManager.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "store/EngineSession.h"
#include "store/QuorvelConf.h"
#include "ui/QuorvelInputBox.h"

namespace apptest {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

inline const char kConf[] =
    "admin_user=SYSDBA\nadmin_password=spravce1\ninitial_admin_password=spravce0\n"
    "app_user=QVUCETN\napp_password=ucetni1\nsecond_user=QVREAD\nsecond_password=ctenar1\n"
    "default_server=\nmaker_web_address=www.quorvel.cz\n"
    "download_page=https://www.quorvel.cz/stazeni\n";

// Every file of the station (settings, templates, company folders) with its bytes.
inline std::map<std::string, std::string> StationFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    files["globParam.dw"] = FileBytes(root / "globParam.dw");
    for (const auto& entry : fs::recursive_directory_iterator(root / "Data"))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = FileBytes(entry.path());
    return files;
}

// The failures the running test has recorded so far (a child process of the test tells its own
// by its exit status).
inline int FailedParts() {
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        failed += result.GetTestPartResult(i).failed();
    return failed;
}

// The bytes of the regular files under the folder.
inline std::uintmax_t FolderSize(const fs::path& root) {
    std::uintmax_t size = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            size += entry.file_size();
    return size;
}

// A data folder after one first start, made once per process; tests work on copies.
const std::filesystem::path& PreparedFolder();

// The company database and the list of companies made in the server's folder `dir` by the
// administrator's login.
inline void MakeServerDatabases(const std::string& server, const std::string& admin,
                                const std::string& password, const std::string& dir) {
    CString error;
    ASSERT_TRUE(CreateTemplateDatabase(server.c_str(), admin.c_str(), password.c_str(),
                                       (dir + "/DATAQUORVEL.FDB").c_str(), error))
        << error.str();
    ASSERT_TRUE(CreateCompanyList(server.c_str(), admin.c_str(), password.c_str(),
                                  (dir + "/SEZNAMUCETNICHJEDNOTEK.FDB").c_str(), FIRST_COMPANY_NAME,
                                  FIRST_DATABASE_FILE, error))
        << error.str();
}

// The station in the data folder `station` (the current folder) names the server and the
// company's folder `dir` on it.
inline void PrepareServerStationFolder(const fs::path& station, const std::string& server,
                                       const std::string& dir) {
    CString error;
    ASSERT_TRUE(WriteStationTemplates(STATION_TEMPLATE_FOLDER, error)) << error.str();
    ASSERT_TRUE(WriteWorkingInvoiceTemplate(nullptr)); // the form reads the company's copy
    ASSERT_TRUE(WriteFirstSettingsFile(GLOB_PARAM_FILE, error)) << error.str();
    {
        QuorvelDw settings(GLOB_PARAM_FILE, -1);
        settings.currentPosition = 2;
        settings.SetCurrentRecordTexts({dir.c_str()}, {0});
        ASSERT_EQ(0u, QuorvelDw::SaveThreadProc(settings.PrepareSave()));
    }
    std::ofstream(station / "IPAdress.cfg") << server;
}

// The station in the data folder works on the server: its company database and list of companies
// lie in the server's folder `dir`, made there by the administrator's login; the application's
// logins do not exist yet (the start makes them).
inline void PrepareServerStation(const fbtest::TempFolder& station, const std::string& server,
                                 const std::string& admin, const std::string& password,
                                 const std::string& dir) {
    ASSERT_NO_FATAL_FAILURE(MakeServerDatabases(server, admin, password, dir));
    ASSERT_NO_FATAL_FAILURE(PrepareServerStationFolder(station.Path(), server, dir));
}

// The installation's logins of a station on the server: the administrator's and the two the
// start makes.
inline void UseServerLogins(const std::string& admin, const std::string& adminPassword,
                            const std::string& appUser, const std::string& secondUser) {
    LoadQuorvelConfText(("admin_user=" + admin + "\nadmin_password=" + adminPassword +
                         "\ninitial_admin_password=" + adminPassword + "\napp_user=" + appUser +
                         "\napp_password=aplikace1\nsecond_user=" + secondUser +
                         "\nsecond_password=ctenar1\n")
                            .c_str());
    gDbUserName = appUser.c_str();
    gDbPassword = "aplikace1";
}

// Every file under the folder with its bytes.
inline std::map<std::string, std::string> FolderFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = FileBytes(entry.path());
    return files;
}

// Every entry under the folder, the folder too: type, size and time of the last change.
inline std::map<std::string, std::string> FilesAndTimes(const fs::path& root) {
    std::map<std::string, std::string> entries;
    const auto note = [&](const fs::path& path) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0)
            entries[path.string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                     std::to_string(st.st_mtim.tv_sec) + "." +
                                     std::to_string(st.st_mtim.tv_nsec);
    };
    note(root);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        note(it->path());
    return entries;
}

// Fills the address table of the company database (a closed file) with 1500 rows, so that its
// indexes have pages to damage: the relation id of ADRESY.
inline int FillAddresses(const std::string& company) {
    IBPP::Database db = fbtest::AttachEmbedded(company);
    fbtest::Exec(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN "
                     "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Firma ' || :I, 1000 + :I); "
                     "I = I + 1; END END");
    const int relation = std::stoi(
        fbtest::Scalar(db, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADRESY'"));
    db->Disconnect();
    return relation;
}

class StartTest : public DataFolderTest {
protected:
    void SetUp() override {
        fbtest::PrepareLockFolder();
        DataFolderTest::SetUp();
        LoadQuorvelConfText(kConf);
    }
    void TearDown() override {
        Stop();
        DataFolderTest::TearDown();
    }

public:
    static void Enter(const fs::path& path) {
        plat::SetDataFolder(path.string());
        fs::current_path(path);
        LoadQuorvelConfText(kConf);
    }

protected:
    void CopyPrepared() { fs::copy(PreparedFolder(), folder.Path(), fs::copy_options::recursive); }
    // The notice is what the preparation before the start has to tell.
    CFakturaAplikace& Start(const CString& notice = CString()) {
        Stop();
        app = std::make_unique<CFakturaAplikace>();
        app->startNotice = notice;
        EXPECT_TRUE(app->InitInstance());
        plat::PumpMessages();
        return *app;
    }
    // Ends the run as the program does: the main window's destructor releases the tables.
    void Stop() {
        if (!app)
            return;
        if (app->gMainWindow)
            app->gMainWindow->DestroyWindow();
        if (gFbManager)
            gFbManager->DestroyWindow();
        if (CWnd* splash = app->data.gToolWindowTable.splash)
            splash->DestroyWindow();
        plat::PumpMessages();
        app.reset();
        // The clean end of the program's run.
        EndEngineSession();
    }
    std::string Caption() const {
        CString text;
        app->gMainWindow->dataCaptionField.GetWindowText(text);
        return U(text);
    }
    // The manager window is the main window, shown, with one of its wizard's boxes open.
    void ExpectManagerPrompt(const CFakturaAplikace& started) {
        EXPECT_EQ(nullptr, started.gMainWindow);
        ASSERT_NE(nullptr, gFbManager);
        EXPECT_EQ(static_cast<CWnd*>(gFbManager), started.m_pMainWnd);
        EXPECT_TRUE(gFbManager->IsWindowVisible());
        ASSERT_NE(nullptr, gFbManager->inputBox);
        EXPECT_TRUE(gFbManager->inputBox->IsWindowVisible());
    }
    // Boxes shown so far whose text has the fragment (UTF-8); the others stay unexpected.
    int TakeBoxes(const std::string& fragment) {
        int found = 0;
        for (const auto& box : responder.Boxes())
            found += box.textUtf8.find(fragment) != std::string::npos;
        if (found == static_cast<int>(responder.Boxes().size()))
            responder.Clear();
        return found;
    }

    std::unique_ptr<CFakturaAplikace> app;
};

inline const std::filesystem::path& PreparedFolder() {
    static fbtest::TempFolder prepared;
    static const fs::path path = [] {
        const fs::path back = fs::current_path();
        StartTest::Enter(prepared.Path());
        {
            CFakturaAplikace first;
            EXPECT_TRUE(first.InitInstance());
            EXPECT_NE(nullptr, first.gMainWindow);
            if (first.gMainWindow)
                first.gMainWindow->DestroyWindow();
            plat::PumpMessages();
        }
        EndEngineSession();
        StartTest::Enter(back);
        return fs::path(prepared.Path());
    }();
    return path;
}

} // namespace apptest
