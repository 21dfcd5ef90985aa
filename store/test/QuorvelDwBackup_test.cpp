// Backup and restore of the company database through the engine's services, on embedded
// databases made by the tests (in the data folder) and on the loopback server
// (FB_TEST_SERVER). Without a progress window the job runs at once, so each test sees the
// result line, the engine's lines and every box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FbTestSupport.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/testtools.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelServiceJob.h"

namespace {

using namespace QuorvelUniDLL;
using fbtest::Exec;
using fbtest::Scalar;
namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A scripted responder whose next file dialog can be cancelled on purpose.
class BackupResponder : public plat::ScriptedResponder {
public:
    bool FileDialog(const plat::FileRequest& request, CString& chosenPath) override {
        if (cancelNext) {
            cancelNext = false;
            return false;
        }
        return ScriptedResponder::FileDialog(request, chosenPath);
    }
    bool cancelNext = false;
};

const char kStamp[] = "20250203_9_5_7";

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::LocalTime t;
        t.year = 2025, t.month = 2, t.day = 3, t.hour = 9, t.minute = 5, t.second = 7;
        plat::SetFixedLocalTimeForTesting(&t);
        plat::SetDataFolder(data.Path());
    }
    void TearDown() override {
        SetServiceJobRunner(nullptr);
        store.reset();
        if (db)
            db->Disconnect();
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.ShellCalls().empty());
        plat::SetFixedLocalTimeForTesting(nullptr);
        plat::SetDataFolder("");
    }
    // The settings table with the backup folder's row and one invoice row.
    void MakeDatabase(const std::string& server = "", const std::string& file = "") {
        this->server = server;
        databaseFile = file.empty() ? data.File("FIRMA.FDB") : file;
        db = server.empty()
                 ? fbtest::CreateEmbedded(databaseFile)
                 : IBPP::DatabaseFactory(server, databaseFile, "SYSDBA", Env("FB_TEST_PASSWORD"), "",
                                         "WIN1250", "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
        if (!server.empty())
            db->Create(3);
        Exec(db, "CREATE TABLE PARAMETRY (NAZEVPARAMETRU VARCHAR(30), HODNOTA VARCHAR(100), "
                 "VYBERZAZNAMU INTEGER DEFAULT 0, INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY)");
        Exec(db, "INSERT INTO PARAMETRY VALUES ('BakPath', 'D:\\Zaloha', 0, 1)");
        Exec(db, "CREATE TABLE FAKTURY (CISLO INTEGER)");
        Exec(db, "INSERT INTO FAKTURY VALUES (1)");
        db->Disconnect();
    }
    // The store the Data menu opens for both commands.
    QuorvelDw::FbSql& Store() {
        store = std::make_unique<QuorvelDw>(
            "PARAMETRY", "SELECT * FROM PARAMETRY WHERE NazevParametru='BakPath'", "SYSDBA",
            Env("FB_TEST_PASSWORD").c_str(), server.c_str(), databaseFile.c_str(), DB_KIND_COMPANY, true);
        return *store->fbSql;
    }
    int Backup(const char* folder = "D:\\Zaloha") {
        responder.Answer(u8"Zálohovat data do složky", IDYES);
        return Store().BackupDatabase(folder, "Zaloha_Fakt_DATA", false);
    }
    std::string Invoices(const std::string& file) {
        IBPP::Database check =
            IBPP::DatabaseFactory(server, file, "SYSDBA", Env("FB_TEST_PASSWORD"), "", "", "");
        check->Connect();
        std::string list;
        IBPP::Transaction tr = IBPP::TransactionFactory(check, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(check, tr);
        st->Execute("SELECT CISLO FROM FAKTURY ORDER BY CISLO");
        while (st->Fetch()) {
            int32_t n = 0;
            st->Get(1, n);
            list += std::to_string(n) + ";";
        }
        st.reset();
        tr->Commit();
        check->Disconnect();
        return list;
    }
    void AddInvoice(int number) {
        db->Connect();
        Exec(db, "INSERT INTO FAKTURY VALUES (" + std::to_string(number) + ")");
        db->Disconnect();
    }
    std::string BackupPath() const {
        return data.File(std::string("Zaloha/Zaloha_Fakt_DATA_") + kStamp + ".FBK");
    }
    std::string Sibling(const char* tag) const {
        std::string stem = databaseFile.substr(0, databaseFile.size() - 4);
        return stem + "_" + tag + "_" + kStamp + ".FDB";
    }
    int Restore(const std::string& backup) {
        responder.Answer(u8"Spustit obnovu dat?", IDYES);
        responder.ChooseFile(backup);
        return Store().RestoreDatabase();
    }

    fbtest::TempFolder data;
    BackupResponder responder;
    plat::ScopedResponder scoped{responder};
    std::string server, databaseFile;
    IBPP::Database db;
    std::unique_ptr<QuorvelDw> store;
};

TEST_F(BackupTest, DecliningChangesNothing) {
    MakeDatabase();
    // The question names the folder as it lies on this system.
    responder.Answer(u8"Zálohovat data do složky " + plat::DataFolder() + "/Zaloha?", IDNO);
    EXPECT_EQ(1, Store().BackupDatabase("D:\\Zaloha", "Zaloha_Fakt_DATA", false));
    EXPECT_FALSE(fs::exists(data.File("Zaloha")));
    responder.Answer(u8"Spustit obnovu dat?", IDNO);
    EXPECT_EQ(1, Store().RestoreDatabase());
}

TEST_F(BackupTest, BackupLandsInTheNamedFileOfTheDataFolder) {
    MakeDatabase();
    EXPECT_EQ(0, Backup());
    EXPECT_TRUE(fs::is_regular_file(BackupPath()));
    EXPECT_EQ(CString("Záloha dat byla uložena do souboru ") + plat::FromUtf8(plat::DataFolder()) +
                  "/Zaloha/Zaloha_Fakt_DATA_20250203_9_5_7.FBK.",
              LastServiceJobResult());
    EXPECT_FALSE(LastServiceJobLines().empty());
    // The store goes on working beside the backup.
    EXPECT_EQ(1, store->fbSql->Execute("UPDATE PARAMETRY SET HODNOTA = 'x' WHERE INDEXZAZNAMU = 1"));
}

// The files of the folder that the restore's file list offers (*.FBK, any case), and all of them.
struct FolderFiles {
    std::vector<std::string> offered, all;
};

FolderFiles ListFolder(const std::string& folder) {
    FolderFiles files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        files.all.push_back(name);
        std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : "";
        for (char& c : tail)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (tail == ".FBK")
            files.offered.push_back(name);
    }
    return files;
}

// What the backup folder held at each of the engine's lines, seen by a runner that runs the job
// as the progress window's worker does.
std::string gWatchedFolder;
std::vector<std::pair<CString, FolderFiles>> gSeenAtLines;

void RunWatchingTheFolder(std::shared_ptr<QuorvelServiceJob> job) {
    CString error;
    const bool ok = job->work(
        [](const CString& line) { gSeenAtLines.emplace_back(line, ListFolder(gWatchedFolder)); }, error);
    job->finish(ok, error);
}

// While the engine writes a backup, a kill or the program's end would cut it short: the file it
// writes is never one that the restore's list offers. It takes its own name once the engine has
// reported it complete, before the sweep that follows, and nothing else stays in the folder.
TEST_F(BackupTest, ABackupIsOfferedForRestoreOnlyOnceComplete) {
    const std::string testServer = Env("FB_TEST_SERVER");
    struct Case {
        const char* what;
        bool onServer;
    } const cases[] = {{"embedded", false}, {"streamed from a server", true}};
    gWatchedFolder = data.File("Zaloha");
    SetServiceJobRunner(RunWatchingTheFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onServer && testServer.empty())
            continue; // no loopback server: the embedded case only
        if (c.onServer)
            MakeDatabase(testServer, Env("FB_TEST_DIR") + "/dokoncena_" + std::to_string(getpid()) + ".fdb");
        else
            MakeDatabase();
        fs::remove_all(gWatchedFolder);
        gSeenAtLines.clear();
        EXPECT_EQ(0, Backup());
        bool sweepSeen = false;
        for (const auto& [line, files] : gSeenAtLines) {
            if (line == "Údržba databáze") {
                sweepSeen = true;
                EXPECT_EQ(std::vector<std::string>{fs::path(BackupPath()).filename().string()}, files.all)
                    << "the backup has its name when the sweep begins";
            } else if (!sweepSeen) {
                EXPECT_TRUE(files.offered.empty())
                    << "offered while the engine wrote \"" << line.GetString() << "\": " << files.offered[0];
            }
        }
        if (!c.onServer) {
            EXPECT_GT(gSeenAtLines.size(), 10u) << "the embedded engine tells its lines as it writes";
        }
        EXPECT_TRUE(sweepSeen) << "the backup sweeps after it";
        EXPECT_EQ(std::vector<std::string>{fs::path(BackupPath()).filename().string()},
                  ListFolder(gWatchedFolder).all);
        EXPECT_GT(fs::file_size(BackupPath()), 1000u);
        store.reset();
        if (c.onServer) {
            db->Connect();
            db->Drop();
            db.reset();
        }
    }
}

// A backup that the engine completed but that cannot take its name (a folder has it) fails with a
// box that names the file; its unfinished file is removed and what had the name stays.
TEST_F(BackupTest, ABackupThatCannotTakeItsNameFailsAndLeavesNothing) {
    MakeDatabase();
    fs::create_directories(BackupPath());
    std::ofstream(BackupPath() + "/soubor") << "x";
    responder.Answer(u8"Zálohování dat se nezdařilo.\n\nZálohu nelze uložit do souboru " + BackupPath() + ".",
                     IDOK);
    EXPECT_EQ(0, Backup());
    EXPECT_EQ(std::vector<std::string>{fs::path(BackupPath()).filename().string()},
              ListFolder(data.File("Zaloha")).all);
    EXPECT_TRUE(fs::is_regular_file(BackupPath() + "/soubor"));
}

TEST_F(BackupTest, BadInputsGiveTheirCodesAndBoxes) {
    MakeDatabase();
    std::ofstream(data.File("soubor")) << "x";
    responder.Answer(u8"Nelze najít složku D:\\soubor\\Zaloha, zálohování dat se nezdařilo.", IDOK);
    EXPECT_EQ(4, Backup("D:\\soubor\\Zaloha"));

    // A backup file that is missing.
    responder.Answer(u8"Nelze najít záložní soubor", IDOK);
    EXPECT_EQ(4, Restore(data.File("chybi.fbk")));

    // A restore cancelled in the file dialog leaves the connection as it was.
    responder.Answer(u8"Spustit obnovu dat?", IDYES);
    responder.cancelNext = true;
    responder.Answer(u8"Nebyl vybrán záložní soubor dat", IDOK);
    EXPECT_EQ(1, Store().RestoreDatabase());
    EXPECT_TRUE(store->fbSql->connection->database->Connected());

    // The database file is gone.
    DisconnectSharedDatabases("", databaseFile.c_str());
    fs::rename(databaseFile, data.File("jinde.fdb"));
    responder.Answer(u8"Zálohovat data do složky", IDYES);
    responder.Answer(u8"Nelze najít soubor", IDOK);
    EXPECT_EQ(3, store->fbSql->BackupDatabase("D:\\Zaloha", "Zaloha_Fakt_DATA", false));
}

TEST_F(BackupTest, RemoteModeAddressesTheBackupServerAndChecksNoLocalFile) {
    MakeDatabase();
    Store();
    DisconnectSharedDatabases("", databaseFile.c_str());
    fs::rename(databaseFile, data.File("jinde.fdb"));
    // Nothing listens on the backup server's port here: the service refuses to start.
    LoadQuorvelConfText("remote_backup_host=127.0.0.1\n");
    responder.Answer(u8"Zálohovat data do složky", IDYES);
    responder.Answer(u8"Zálohování dat se nezdařilo.\n\n", IDOK);
    EXPECT_EQ(2, store->fbSql->BackupDatabase("D:\\Zaloha", "Zaloha_Fakt_DATA", true));
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba při zálohování", responder.Boxes()[1].captionUtf8);
    EXPECT_FALSE(fs::exists(BackupPath()));
}

// A backup into a folder on a full disk, written by the embedded engine or streamed from a server
// into this process's file: one box in the program's Czech (the disk by its folder, the room the
// backup needs, what to do), none of the engine's English; the unfinished file is gone.
TEST_F(BackupTest, ABackupOnAFullDiskSaysSoInCzechAndLeavesNoFile) {
    const std::string testServer = Env("FB_TEST_SERVER");
    struct Case {
        const char* what;
        bool onServer;
        std::string server, file;
    } const cases[] = {
        {"embedded", false, "", ""},
        {"streamed from a server", true, testServer,
         Env("FB_TEST_DIR") + "/plny_" + std::to_string(getpid()) + ".fdb"},
    };
    const std::string folder = data.File("Zaloha");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onServer && testServer.empty())
            continue; // no loopback server: the embedded case only
        fs::remove_all(folder);
        fs::create_directory(folder);
        // The engine is started in the child only: one a fork copied from a running engine can hang.
        const int result = plat::RunWithFolderOnFullDisk(folder.c_str(), [&] {
            MakeDatabase(c.server, c.file);
            plat::ScriptedResponder child;
            plat::ScopedResponder use(child);
            child.Answer(u8"Zálohovat data do složky", IDYES);
            if (Store().BackupDatabase("D:\\Zaloha", "Zaloha_Fakt_DATA", false) != 0)
                return 1;
            const auto boxes = child.Boxes();
            if (boxes.size() != 2 || boxes[1].captionUtf8 != u8"Chyba při zálohování")
                return 2;
            const std::string text = boxes[1].textUtf8;
            for (const std::string& fragment :
                 {std::string(u8"Zálohování dat se nezdařilo."),
                  u8"Na disku se složkou " + folder + u8" není volné místo (disk je plný)",
                  std::string(u8"Záloha potřebuje přibližně tolik místa, kolik zabírá databáze: "),
                  std::string(u8" MB."), std::string(u8"Uvolněte místo na disku a akci opakujte.")})
                EXPECT_NE(std::string::npos, text.find(fragment)) << text;
            for (const char* english : {"free disk space", "Exiting", "error", "cannot"})
                EXPECT_EQ(std::string::npos, text.find(english)) << text;
            if (::testing::Test::HasFailure())
                return 3;
            store.reset();
            if (!c.server.empty()) {
                db->Connect();
                db->Drop();
            }
            // Nothing of the backup stays, under its own name or the unfinished one (the disk's
            // filler may).
            for (const std::string& name : ListFolder(folder).all)
                if (name.rfind("Zaloha_Fakt_", 0) == 0)
                    return 5;
            return 0;
        });
        if (result == -1)
            GTEST_SKIP() << "no private mount on this system";
        EXPECT_EQ(0, result);
    }
}

TEST_F(BackupTest, RestoreBringsTheBackupBackAndKeepsTheOldFile) {
    MakeDatabase();
    ASSERT_EQ(0, Backup());
    store.reset();
    AddInvoice(2);
    responder.Answer(u8"Po obnově dat je třeba aplikaci ukončit a znovu spustit.", IDOK);
    EXPECT_EQ(0, Restore(BackupPath()));
    EXPECT_EQ("1;", Invoices(databaseFile));
    EXPECT_EQ("1;2;", Invoices(Sibling("puvodni")));
    EXPECT_FALSE(fs::exists(Sibling("obnova")));
    EXPECT_FALSE(LastServiceJobLines().empty());
}

TEST_F(BackupTest, DamagedBackupKeepsTheOldDatabase) {
    MakeDatabase();
    std::ofstream(data.File("poskozena.fbk")) << std::string(4096, 'x');
    responder.Answer(u8"Spustit obnovu dat?", IDYES);
    responder.ChooseFile(data.File("poskozena.fbk"));
    responder.Answer("", IDOK); // the engine's own text
    EXPECT_EQ(0, Store().RestoreDatabase());
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba při při obnově dat", responder.Boxes()[1].captionUtf8);
    EXPECT_FALSE(fs::exists(Sibling("obnova")));
    EXPECT_FALSE(fs::exists(Sibling("puvodni")));
    EXPECT_EQ("1;", Invoices(databaseFile));
}

TEST_F(BackupTest, AnotherAttachmentStopsTheSwap) {
    MakeDatabase();
    ASSERT_EQ(0, Backup());
    db->Connect(); // a second station
    responder.Answer(u8"K databázi jsou připojeny jiné stanice (1). Obnovu dat lze dokončit až po jejich "
                     u8"odpojení.",
                     IDOK);
    EXPECT_EQ(0, Restore(BackupPath()));
    EXPECT_FALSE(fs::exists(Sibling("obnova")));
    EXPECT_FALSE(fs::exists(Sibling("puvodni")));
    db->Disconnect();
}

// A backup holds the whole company: whatever the umask, its file is its owner's only, and so is a
// folder the backup makes; a folder the user made keeps its mode.
TEST_F(BackupTest, BackupFileAndTheFolderItMakesAreTheOwnersOnly) {
    struct Case {
        const char* name;
        bool onServer;
        int folderMode;  // of a folder that exists before, -1: none
        bool fileExists; // a second backup within the same second
        mode_t mask;
        mode_t expectedFolder;
    };
    const Case cases[] = {
        {"new folder", false, -1, false, 022, 0700},
        {"new folder, no umask", false, -1, false, 0, 0700},
        {"the user's own folder", false, 0755, false, 022, 0755},
        {"a readable file of the same name", false, 0700, true, 0, 0700},
        {"streamed from a server, new folder", true, -1, false, 0, 0700},
        {"streamed from a server, readable file", true, 0755, true, 022, 0755},
    };
    const std::string testServer = Env("FB_TEST_SERVER");
    const std::string serverFile = Env("FB_TEST_DIR") + "/modes_" + std::to_string(getpid()) + ".fdb";
    MakeDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onServer && testServer.empty())
            continue; // no loopback server: the embedded cases only
        if (c.onServer && server.empty())
            MakeDatabase(testServer, serverFile);
        const std::string folder = data.File("Zaloha");
        fs::remove_all(folder);
        if (c.folderMode >= 0) {
            fs::create_directory(folder);
            ASSERT_EQ(0, ::chmod(folder.c_str(), static_cast<mode_t>(c.folderMode)));
        }
        if (c.fileExists) {
            std::ofstream(BackupPath()) << "old";
            ASSERT_EQ(0, ::chmod(BackupPath().c_str(), 0644));
        }
        const mode_t before = ::umask(c.mask);
        const int result = Backup();
        ::umask(before);
        ASSERT_EQ(0, result);
        struct stat st;
        ASSERT_EQ(0, ::stat(folder.c_str(), &st));
        EXPECT_EQ(c.expectedFolder, st.st_mode & 07777);
        ASSERT_EQ(0, ::stat(BackupPath().c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
        EXPECT_GT(st.st_size, 1000);
        store.reset();
    }
    if (!server.empty()) {
        db->Connect();
        db->Drop();
        db.reset();
    }
}

TEST_F(BackupTest, ServerBackupIsStreamedIntoTheDataFolderAndRestoredFromIt) {
    const std::string testServer = Env("FB_TEST_SERVER");
    if (testServer.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    MakeDatabase(testServer, Env("FB_TEST_DIR") + "/zaloha_" + std::to_string(getpid()) + ".fdb");
    ASSERT_EQ(0, Backup());
    EXPECT_TRUE(fs::is_regular_file(BackupPath()));
    EXPECT_GT(fs::file_size(BackupPath()), 1000u);
    for (const CString& line : LastServiceJobLines())
        EXPECT_EQ(-1, line.Find(Env("FB_TEST_PASSWORD").c_str())) << line.GetString();
    store.reset();
    AddInvoice(2);
    responder.Answer(u8"Po obnově dat je třeba aplikaci ukončit a znovu spustit.", IDOK);
    EXPECT_EQ(0, Restore(BackupPath()));
    EXPECT_EQ("1;", Invoices(databaseFile));
    EXPECT_EQ("1;2;", Invoices(Sibling("puvodni")));
    for (const char* tag : {"puvodni", "obnova"}) {
        std::error_code ignored;
        fs::remove(Sibling(tag), ignored);
    }
    db = IBPP::DatabaseFactory(server, databaseFile, "SYSDBA", Env("FB_TEST_PASSWORD"), "", "", "");
    db->Connect();
    db->Drop();
    db.reset();
}

} // namespace
