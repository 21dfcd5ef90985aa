// Backup and restore of the company database through the engine's services, on embedded
// databases made by the tests (in the data folder) and on the loopback server
// (FB_TEST_SERVER). Without a progress window the job runs at once, so each test sees the
// result line, the engine's lines and every box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    // The file that the last backup's result line says it saved, or empty when it saved none.
    static std::string SavedBackup() {
        const std::string saved = u8"Záloha dat byla uložena do souboru ";
        const std::string line = plat::Cp1250ToUtf8(LastServiceJobResult().str());
        if (line.rfind(saved, 0) != 0 || line.back() != '.')
            return std::string();
        return line.substr(saved.size(), line.size() - saved.size() - 1);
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

// A name that something has is never replaced: the backup takes the first free numbered name and
// the result line names it.
TEST_F(BackupTest, ABackupNeverReplacesWhatHasItsName) {
    MakeDatabase();
    const std::string second = data.File(std::string("Zaloha/Zaloha_Fakt_DATA_") + kStamp + "_2.FBK");
    const std::string third = data.File(std::string("Zaloha/Zaloha_Fakt_DATA_") + kStamp + "_3.FBK");
    fs::create_directories(BackupPath());
    std::ofstream(BackupPath() + "/soubor") << "x";
    std::ofstream(second) << "another backup";
    EXPECT_EQ(0, Backup());
    EXPECT_EQ(third, SavedBackup());
    EXPECT_GT(fs::file_size(third), 1000u);
    EXPECT_TRUE(fs::is_regular_file(BackupPath() + "/soubor"));
    std::ifstream in(second);
    EXPECT_EQ("another backup", std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(3u, ListFolder(data.File("Zaloha")).all.size());
}

// What a runner replaces the backup's unfinished file with while the engine writes it.
std::string gPlantedTarget;
void RunReplacingTheUnfinishedFile(std::shared_ptr<QuorvelServiceJob> job) {
    CString error;
    bool replaced = false;
    const bool ok = job->work(
        [&replaced](const CString&) {
            if (replaced)
                return;
            for (const std::string& name : ListFolder(gWatchedFolder).all) {
                const std::string path = gWatchedFolder + "/" + name;
                if (name.size() > 5 && name.substr(name.size() - 5) == ".part" && !fs::is_symlink(path)) {
                    fs::remove(path);
                    fs::create_symlink(gPlantedTarget, path);
                    replaced = true;
                }
            }
        },
        error);
    job->finish(ok, error);
}

// The unfinished file is the backup's own: one that another process put in its place (a link to a
// file elsewhere) is never given the backup's name nor written through by it, and nothing of the
// backup is left.
TEST_F(BackupTest, ABackupWhoseUnfinishedFileWasReplacedFailsAndLeavesNothing) {
    MakeDatabase();
    gWatchedFolder = data.File("Zaloha");
    gPlantedTarget = data.File("cil");
    std::ofstream(gPlantedTarget) << "cizi";
    SetServiceJobRunner(RunReplacingTheUnfinishedFile);
    responder.Answer(u8"Zálohování dat se nezdařilo.\n\nZálohu nelze uložit do souboru " + BackupPath() + ".",
                     IDOK);
    EXPECT_EQ(0, Backup());
    EXPECT_TRUE(ListFolder(gWatchedFolder).all.empty());
    std::ifstream in(gPlantedTarget);
    EXPECT_EQ("cizi", std::string(std::istreambuf_iterator<char>(in), {}));
}

// Two stations back up into one shared folder in the same second, so under one name, at the same
// moment (two processes): each is told the truth. A station told "saved" finds its own whole backup
// under the name it was told, no backup replaces another (of this round or an earlier one), nothing
// unfinished stays, and a link planted at the name an unfinished backup once had is not written
// through.
TEST_F(BackupTest, TwoBackupsOfOneNameAtOnceEachTellTheTruth) {
    const std::string folder = data.File("Zaloha");
    fs::create_directory(folder);
    const std::string planted = folder + "/Zaloha_Fakt_DATA_" + kStamp + ".FBK.part";
    std::ofstream(data.File("cil")) << "cizi";
    fs::create_symlink(data.File("cil"), planted);
    const int kRounds = 3, kStations = 2;
    // The engine is started in the children only: one a fork copied from a running engine can hang.
    for (int round = 0; round < kRounds; ++round) {
        int gate[2];
        ASSERT_EQ(0, ::pipe(gate));
        std::vector<pid_t> children;
        for (int station = 0; station < kStations; ++station) {
            const int mark = 100 * (round + 1) + station;
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                MakeDatabase("", data.File("FIRMA" + std::to_string(mark) + ".FDB"));
                db->Connect();
                Exec(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
                         "INSERT INTO FAKTURY VALUES (" +
                             std::to_string(mark) + "); I = I + 1; END END");
                Exec(db, "DELETE FROM FAKTURY WHERE CISLO = 1");
                db->Disconnect();
                char go;
                if (::read(gate[0], &go, 1) != 0)
                    ::_exit(2);
                plat::ScriptedResponder own;
                plat::ScopedResponder use(own);
                own.Answer(u8"Zálohovat data do složky", IDYES);
                const int result = Store().BackupDatabase("D:\\Zaloha", "Zaloha_Fakt_DATA", false);
                store.reset();
                std::ofstream(data.File("vysledek" + std::to_string(mark))) << SavedBackup();
                ::_exit(result == 0 ? 0 : 3);
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]); // both go
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
    // Every backup told saved restores its own station's data, and is the only one under its name.
    std::vector<std::string> told;
    for (int round = 0; round < kRounds; ++round) {
        for (int station = 0; station < kStations; ++station) {
            const int mark = 100 * (round + 1) + station;
            std::ifstream in(data.File("vysledek" + std::to_string(mark)));
            const std::string saved((std::istreambuf_iterator<char>(in)), {});
            SCOPED_TRACE("round " + std::to_string(round) + ", station " + std::to_string(station) + ": " +
                         saved);
            ASSERT_FALSE(saved.empty()) << "a station was told its backup failed";
            EXPECT_EQ(std::find(told.begin(), told.end(), saved), told.end()) << "two stations told one file";
            told.push_back(saved);
            const std::string restored = data.File("kontrola" + std::to_string(mark) + ".fdb");
            IBPP::Service service = IBPP::ServiceFactory("", "SYSDBA", "");
            service->Connect();
            service->Restore(saved, restored, 0, false);
            service->Disconnect();
            IBPP::Database check = IBPP::DatabaseFactory("", restored, "SYSDBA", "", "", "", "");
            check->Connect();
            EXPECT_EQ("20000",
                      Scalar(check, "SELECT COUNT(*) FROM FAKTURY WHERE CISLO = " + std::to_string(mark)));
            EXPECT_EQ("0",
                      Scalar(check, "SELECT COUNT(*) FROM FAKTURY WHERE CISLO <> " + std::to_string(mark)));
            check->Disconnect();
        }
    }
    const FolderFiles files = ListFolder(folder);
    EXPECT_EQ(told.size(), files.offered.size());
    EXPECT_EQ(told.size() + 1, files.all.size()) << "only the backups and the planted link";
    EXPECT_TRUE(fs::is_symlink(planted));
    std::ifstream in(data.File("cil"));
    EXPECT_EQ("cizi", std::string(std::istreambuf_iterator<char>(in), {}));
}

// A company whose path is longer than the engine writes whole into a backup's header (255 bytes,
// Czech letters two each): the backup told saved is one that restores with every row; the
// program's restore, whose swap cannot count the other stations of such a database, is refused
// with a box that says why, before anything is written.
TEST_F(BackupTest, ABackupOfACompanyWithALongPathRestores) {
    const std::string part =
        "Účetnictví_a_sklad_společnosti_Žluťoučký_kůň_s_ručením_omezeným"; // code page 1250
    const std::string folder = data.File(part) + "/" + part + "/" + part + "/" + part;
    fs::create_directories(plat::Cp1250ToUtf8(folder));
    MakeDatabase("", folder + "/FIRMA.FDB");
    ASSERT_GT(plat::Cp1250ToUtf8(databaseFile).size(), 300u);
    ASSERT_EQ(0, Backup());
    const std::string backup = SavedBackup();
    ASSERT_FALSE(backup.empty()) << plat::Cp1250ToUtf8(LastServiceJobResult().str());
    store.reset();
    const std::string restored = data.File("obnovena.fdb");
    {
        IBPP::Service service = IBPP::ServiceFactory("", "SYSDBA", "");
        service->Connect();
        service->Restore(backup, restored);
    }
    EXPECT_EQ("1;", Invoices(restored));
    AddInvoice(2);
    responder.Answer(u8"Obnovu dat nelze spustit: cesta k databázi " +
                         plat::Cp1250ToUtf8(plat::ShownPath(databaseFile.c_str()).str()) +
                         u8" je delší než 255 bajtů a databázový stroj u takové databáze nezjistí, zda k ní "
                         u8"nejsou připojeny jiné stanice. Přesuňte databázi do složky s kratší cestou.",
                     IDOK);
    EXPECT_EQ(3, Restore(backup));
    EXPECT_EQ("1;2;", Invoices(databaseFile));
    UINT icon = 0;
    EXPECT_EQ(CString(), TakeRestoreNotice(&icon));
    EXPECT_EQ(std::vector<std::string>{"FIRMA.FDB"}, ListFolder(plat::Cp1250ToUtf8(folder)).all);
    // A server is given the name as it is: the backup is refused before anything is written.
    LoadQuorvelConfText("remote_backup_host=127.0.0.1\n");
    responder.Answer(u8"Zálohovat data do složky", IDYES);
    responder.Answer(u8"Zálohování dat se nezdařilo: cesta k databázi " +
                         plat::Cp1250ToUtf8(plat::ShownPath(databaseFile.c_str()).str()) +
                         u8" je delší než 255 bajtů a databázový stroj by ji do zálohy nezapsal celou, takže "
                         u8"by zálohu nešlo obnovit. Přesuňte databázi do složky s kratší cestou.",
                     IDOK);
    EXPECT_EQ(3, Store().BackupDatabase("D:\\Zaloha2", "Zaloha_Fakt_DATA", true));
    EXPECT_FALSE(fs::exists(data.File("Zaloha2")) && !fs::is_empty(data.File("Zaloha2")));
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

int ModeOf(const std::string& file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The restored database takes the place of the company database with its permissions (the
// company's data are its owner's only); the old one is kept, and nothing is left for the next start.
TEST_F(BackupTest, RestoreBringsTheBackupBackAndKeepsTheOldFile) {
    MakeDatabase();
    ASSERT_EQ(0, ::chmod(databaseFile.c_str(), 0600));
    ASSERT_EQ(0, Backup());
    store.reset();
    AddInvoice(2);
    responder.Answer(u8"Po obnově dat je třeba aplikaci ukončit a znovu spustit.", IDOK);
    EXPECT_EQ(0, Restore(BackupPath()));
    ASSERT_FALSE(responder.Boxes().empty());
    EXPECT_EQ(u8"Obnova dat", responder.Boxes().back().captionUtf8);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONINFORMATION), responder.Boxes().back().type);
    EXPECT_EQ("1;", Invoices(databaseFile));
    EXPECT_EQ("1;2;", Invoices(Sibling("puvodni")));
    EXPECT_FALSE(fs::exists(Sibling("obnova")));
    EXPECT_FALSE(LastServiceJobLines().empty());
    EXPECT_EQ(0600, ModeOf(databaseFile));
    UINT icon = 0;
    EXPECT_EQ(CString(), TakeRestoreNotice(&icon));
}

// The progress window's worker ran the engine's restore, but the program ended before the GUI
// thread took the outcome (the display lost, a request to end).
void RunWorkOnly(std::shared_ptr<QuorvelServiceJob> job) {
    CString error;
    job->work([](const CString&) {}, error);
}

// A restore whose engine finished as the program was ending is completed at the end with the same
// checks, and the next start tells what became of it, once.
TEST_F(BackupTest, ARestoreCutShortByTheProgramsEndIsCompletedAndToldAtTheNextStart) {
    struct Case {
        const char* file;
        bool otherStation;
    } const cases[] = {{"FIRMA1.FDB", false}, {"FIRMA2.FDB", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MakeDatabase("", data.File(c.file));
        ASSERT_EQ(0, ::chmod(databaseFile.c_str(), 0600));
        ASSERT_EQ(0, Backup());
        const std::string backup = SavedBackup();
        store.reset();
        AddInvoice(2);
        SetServiceJobRunner(RunWorkOnly);
        EXPECT_EQ(0, Restore(backup));
        SetServiceJobRunner(nullptr);
        EXPECT_EQ(0600, ModeOf(Sibling("obnova")));
        if (c.otherStation)
            db->Connect();
        store.reset(); // the program's end closes its own connections first
        CompletePendingRestore();
        EXPECT_FALSE(fs::exists(Sibling("obnova")));
        UINT icon = 0;
        const std::string notice = plat::Cp1250ToUtf8(TakeRestoreNotice(&icon).str());
        if (c.otherStation) {
            db->Disconnect();
            EXPECT_EQ("1;2;", Invoices(databaseFile));
            EXPECT_FALSE(fs::exists(Sibling("puvodni")));
            EXPECT_EQ(
                u8"Obnova dat ze zálohy nebyla dokončena.\n\nK databázi jsou připojeny jiné stanice (1). "
                u8"Obnovu dat lze dokončit až po jejich odpojení.",
                notice);
            EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), icon);
        } else {
            EXPECT_EQ("1;", Invoices(databaseFile));
            EXPECT_EQ("1;2;", Invoices(Sibling("puvodni")));
            EXPECT_EQ(0600, ModeOf(databaseFile));
            EXPECT_EQ(u8"Obnova dat byla dokončena, původní databáze je uložena v souboru " +
                          Sibling("puvodni") + ".",
                      notice);
            EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), icon);
        }
        // Until its box has been closed, each start tells it again.
        EXPECT_EQ(notice, plat::Cp1250ToUtf8(TakeRestoreNotice(&icon).str()));
        RestoreNoticeTold();
        EXPECT_EQ(CString(), TakeRestoreNotice(&icon)) << "told once";
        // The end finds nothing more to complete.
        CompletePendingRestore();
        EXPECT_EQ(c.otherStation ? "1;2;" : "1;", Invoices(databaseFile));
    }
}

// The program was killed before it could complete a restore: the next start tells so before
// anything else; a file the engine had not finished is removed, a whole one is named, and a
// company database caught between the two renames is put back, also on a server whose files this
// machine reaches and in a folder whose name holds a carriage return. A start whose box is cut
// short tells the same again.
TEST_F(BackupTest, ARestoreCutShortByAKillIsToldAtTheNextStart) {
    enum class Cut { engineRunning, swapOwed, betweenRenames };
    const char* const kEngineCut =
        u8"Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než databázový stroj data obnovil. "
        u8"Data firmy zůstala beze změny.";
    const char* const kSwapCut =
        u8"Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než obnovu dokončil. Data firmy "
        u8"zůstala beze změny, obnovená data jsou v souboru ";
    const std::string testServer = Env("FB_TEST_SERVER");
    struct Case {
        const char* what;
        Cut cut;
        const char* told;
        bool onServer;
        std::string folder; // of the company database, in the data folder
    } const cases[] = {
        {"while the engine restored", Cut::engineRunning, kEngineCut, false, "Firma"},
        {"before the swap", Cut::swapOwed, kSwapCut, false, "Firma"},
        {"between the renames", Cut::betweenRenames, kSwapCut, false, "Firma"},
        {"while the engine restored, a carriage return in the folder", Cut::engineRunning, kEngineCut, false,
         "Firma\rnova"},
        {"between the renames, a carriage return in the folder", Cut::betweenRenames, kSwapCut, false,
         "Firma\r\nnova"},
        {"between the renames on a server", Cut::betweenRenames, kSwapCut, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onServer && testServer.empty())
            continue; // no loopback server: the embedded cases only
        if (c.onServer) {
            MakeDatabase(testServer, Env("FB_TEST_DIR") + "/prerusena_" + std::to_string(getpid()) + ".fdb");
        } else {
            const std::string folder = data.File(c.folder);
            fs::remove_all(folder);
            fs::create_directory(folder);
            MakeDatabase("", folder + "/FIRMA.FDB");
        }
        ASSERT_EQ(0, Backup());
        const std::string backup = SavedBackup();
        store.reset();
        AddInvoice(2);
        if (c.cut == Cut::engineRunning)
            SetServiceJobRunner([](std::shared_ptr<QuorvelServiceJob>) {});
        else
            SetServiceJobRunner(RunWorkOnly);
        EXPECT_EQ(0, Restore(backup));
        SetServiceJobRunner(nullptr);
        store.reset();
        if (c.cut == Cut::engineRunning)
            std::ofstream(Sibling("obnova")) << "the start of a database";
        if (c.cut == Cut::betweenRenames)
            fs::rename(databaseFile, Sibling("puvodni"));
        for (const char* start : {"the first start", "the start after a box cut short"}) {
            SCOPED_TRACE(start);
            UINT icon = 0;
            const std::string notice = plat::Cp1250ToUtf8(TakeRestoreNotice(&icon).str());
            EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), icon);
            EXPECT_EQ("1;2;", Invoices(databaseFile));
            EXPECT_FALSE(fs::exists(Sibling("puvodni")));
            if (c.cut == Cut::engineRunning) {
                EXPECT_EQ(c.told, notice);
                EXPECT_FALSE(fs::exists(Sibling("obnova")));
            } else {
                EXPECT_EQ(c.told + Sibling("obnova") + ".", notice);
                EXPECT_EQ("1;", Invoices(Sibling("obnova")));
            }
        }
        RestoreNoticeTold();
        UINT icon = 0;
        EXPECT_EQ(CString(), TakeRestoreNotice(&icon)) << "told once";
        if (c.onServer) {
            for (const std::string& file : {Sibling("obnova"), databaseFile}) {
                IBPP::Database drop =
                    IBPP::DatabaseFactory(server, file, "SYSDBA", Env("FB_TEST_PASSWORD"), "", "", "");
                drop->Connect();
                drop->Drop();
            }
        }
        db.reset();
    }
}

// Between the swap's two renames a file appears at the company database's name: a second program
// started on the data folder puts the company database back (it finds the restore on record), or
// some other file is put there. No rename replaces it: the data of before the restore stay in the
// company's place or in the kept file, the restored data in their own file, and each text that
// tells of it names the files as they are.
TEST_F(BackupTest, TheSwapNeverReplacesAFileThatAppearedMeanwhile) {
    enum class Meanwhile { secondStartPutsBack, otherFile };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
    } const cases[] = {{"a second start puts the company database back", Meanwhile::secondStartPutsBack},
                       {"another file at the company database's name", Meanwhile::otherFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDatabase("", data.File(c.meanwhile == Meanwhile::otherFile ? "FIRMA2.FDB" : "FIRMA1.FDB"));
        ASSERT_EQ(0, Backup());
        const std::string backup = SavedBackup();
        store.reset();
        AddInvoice(2);
        std::string secondStartTold;
        SetRestoreStepProbe([&](const char* step) {
            if (std::string(step) != "renamed")
                return;
            if (c.meanwhile == Meanwhile::secondStartPutsBack) {
                UINT icon = 0;
                secondStartTold = plat::Cp1250ToUtf8(TakeRestoreNotice(&icon).str());
            } else {
                std::ofstream(databaseFile) << "another file";
            }
        });
        const std::string notMoved =
            u8"Obnovenou databázi nelze přesunout na místo původní, obnova dat se nezdařila. ";
        const std::string told =
            c.meanwhile == Meanwhile::secondStartPutsBack
                ? notMoved +
                      u8"Původní databázi mezitím vrátilo na její místo jiné spuštění programu: data "
                      u8"firmy zůstala beze změny, obnovená data jsou v souboru " +
                      Sibling("obnova") + "."
                : notMoved + u8"Na místě databáze firmy je mezitím jiný soubor " + databaseFile +
                      u8". Původní databáze je uložena v souboru " + Sibling("puvodni") +
                      u8", obnovená data jsou v souboru " + Sibling("obnova") + ".";
        responder.Answer(told, IDOK);
        EXPECT_EQ(0, Restore(backup));
        SetRestoreStepProbe(nullptr);
        ASSERT_FALSE(responder.Boxes().empty());
        EXPECT_EQ(told, responder.Boxes().back().textUtf8);
        EXPECT_EQ("1;", Invoices(Sibling("obnova")));
        if (c.meanwhile == Meanwhile::secondStartPutsBack) {
            EXPECT_EQ(u8"Obnova dat ze zálohy nebyla dokončena: program skončil dříve, než obnovu dokončil. "
                      u8"Data firmy zůstala beze změny, obnovená data jsou v souboru " +
                          Sibling("obnova") + ".",
                      secondStartTold);
            EXPECT_EQ("1;2;", Invoices(databaseFile));
            EXPECT_FALSE(fs::exists(Sibling("puvodni")));
        } else {
            std::ifstream in(databaseFile);
            EXPECT_EQ("another file", std::string(std::istreambuf_iterator<char>(in), {}));
            EXPECT_EQ("1;2;", Invoices(Sibling("puvodni")));
        }
        // The box was read: nothing is left for the next start.
        UINT icon = 0;
        EXPECT_EQ(CString(), TakeRestoreNotice(&icon));
        db.reset();
    }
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
        ASSERT_EQ(0, ::stat(SavedBackup().c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
        EXPECT_GT(st.st_size, 1000);
        if (c.fileExists) {
            // The file that had the name is not the backup's: it stays as it was.
            EXPECT_NE(BackupPath(), SavedBackup());
            ASSERT_EQ(0, ::stat(BackupPath().c_str(), &st));
            EXPECT_EQ(0644u, st.st_mode & 07777);
            EXPECT_EQ(3, st.st_size);
        }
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
