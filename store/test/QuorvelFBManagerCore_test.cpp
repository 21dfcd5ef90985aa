// The database manager without its window: the scrambler, the settings file, the station files
// of the data folder, and the connection check with every result code, against embedded
// databases made by the tests, a scripted engine and the loopback server (FB_TEST_SERVER).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "FbTestSupport.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/EnginePath.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelFBManagerCore.h"
#include "store/TextHelpers.h"

namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

const char kTestConf[] = "admin_user=SYSDBA\n"
                         "initial_admin_password=prvniheslo\n"
                         "admin_password=spravceheslo\n"
                         "remote_admin_password=vzdalenyspravce\n"
                         "second_user=QVREAD\n"
                         "app_user=QVUCETN\n"
                         "default_server=\n"
                         "key_remote_server=Wq3Lz8Dn5Kv\n"
                         "key_remote_user=Pf6Hx2Mb9Rt\n"
                         "key_remote_password=Ys4Gc7Vn1Qe\n"
                         "key_admin_password=Jd8Tk3Wp6Zm\n"
                         "key_app_password=Nc5Rv9Hs2Ly\n"
                         "support_address=podpora@quorvel.test\n";

const char* const kPasswords[] = {"prvniheslo", "spravceheslo", "vzdalenyspravce", "ctenarheslo",
                                  "ucetniheslo"};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetDataFolder(folder.Path());
        LoadQuorvelConfText(kTestConf);
        gDbUserName = "0x2";
        gDbPassword = "0x6";
    }
    void TearDown() override {
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            for (const char* password : kPasswords)
                EXPECT_EQ(std::string::npos, box.textUtf8.find(password)) << box.textUtf8;
        EXPECT_TRUE(responder.Unexpected().empty()) << responder.Unexpected().front().textUtf8;
        EXPECT_TRUE(responder.PendingAnswers().empty());
        plat::SetDataFolder("");
    }
    std::string DataFile(const char* name) const { return folder.File(name); }
    void WriteScrambled(const char* name, const char* text, const char* keyName) {
        ASSERT_TRUE(WriteScrambledStationFile(name, text, QuorvelConfValue(keyName)));
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            texts.push_back(box.textUtf8);
        return texts;
    }

    fbtest::TempFolder folder;
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
};

// --- Scrambler

TEST(Scrambler, EveryCodePageByteRoundTripsWithKeysOfEachLength) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    for (const char* key : {"K", "abc", "klíč", "Jd8Tk3Wp6Zm"}) {
        std::vector<int> values = ScrambleText(CString(all), key);
        ASSERT_EQ(256u, values.size());
        EXPECT_EQ(all, DescrambleText(values, key).str()) << key;
    }
}

TEST(Scrambler, KeyPositionRunsOverAllButTheLastTwoCharacters) {
    struct Case {
        const char* key;
        std::vector<int> offsets; // key character added to each of ten zero-coded... 'A' characters
    };
    const std::string text(10, 'A');
    // "abc" and shorter use only their first character; "abcd" alternates a and b; an
    // 11-character key runs over its first 9.
    const Case cases[] = {
        {"K", std::vector<int>(10, 'K')},
        {"abc", std::vector<int>(10, 'a')},
        {"abcd", {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
        {"ABCDEFGHIJK", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'A'}},
    };
    for (const Case& c : cases) {
        std::vector<int> expected;
        for (int k : c.offsets)
            expected.push_back('A' + k);
        EXPECT_EQ(expected, ScrambleText(CString(text), c.key)) << c.key;
    }
    // Signed codes: a CP1250 letter above 127 counts negative.
    EXPECT_EQ((std::vector<int>{-23 + 'K'}), ScrambleText("\xE9", "K"));
}

// --- Engine paths

TEST_F(ManagerTest, EnginePathFollowsTheServerKind) {
    struct Case {
        const char* server;
        const char* file;
        std::string expected;
    };
    const Case cases[] = {
        // The embedded engine: "C:\" is the data folder, "\" becomes "/".
        {"", "C:\\Data\\FIRMA.FDB", folder.Path() + "/Data/FIRMA.FDB"},
        {"", "Data\\FIRMA.FDB", "Data/FIRMA.FDB"},
        // A Linux server's path gets "/" separators; a Windows server's path and an alias stay.
        {"server", "/srv/db\\FIRMA.FDB", "/srv/db/FIRMA.FDB"},
        {"server", "D:\\Data\\FIRMA.FDB", "D:\\Data\\FIRMA.FDB"},
        {"server", "firma", "firma"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, EngineDatabasePath(c.server, c.file).str()) << c.file;
}

// --- Settings file

TEST_F(ManagerTest, SettingsFileIsCopiedFromTheInstalledDefaultAndKeptPrivate) {
    fbtest::TempFolder installed;
    WriteBytes(installed.File(QUORVEL_CONF_NAME), "# komentář\napp_user = JINY \n\nsupport_address=a@b.cz\n");
    ASSERT_TRUE(PrepareQuorvelConf(installed.Path()));
    struct stat st;
    ASSERT_EQ(0, ::stat(DataFile(QUORVEL_CONF_NAME).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(CString("JINY"), QuorvelConfValue("app_user"));
    EXPECT_EQ(CString(""), QuorvelConfValue("admin_user"));

    // A copy the user widened is narrowed again and kept, not replaced by the default.
    WriteBytes(DataFile(QUORVEL_CONF_NAME), "app_user=MUJ\n");
    ASSERT_EQ(0, ::chmod(DataFile(QUORVEL_CONF_NAME).c_str(), 0644));
    ASSERT_TRUE(PrepareQuorvelConf(installed.Path()));
    ASSERT_EQ(0, ::stat(DataFile(QUORVEL_CONF_NAME).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(CString("MUJ"), QuorvelConfValue("app_user"));
}

TEST_F(ManagerTest, ShippedSettingsHoldEveryKeyWithItsLength) {
    ASSERT_TRUE(PrepareQuorvelConf(QV_SOURCE_DIR "/store/resources"));
    const std::map<std::string, int> lengths = {
        {"admin_user", 6},
        {"initial_admin_password", 9},
        {"admin_password", 11},
        {"remote_admin_password", 12},
        {"second_user", 6},
        {"app_user", 7},
        {"key_remote_server", 11},
        {"key_remote_user", 11},
        {"key_remote_password", 11},
        {"key_admin_password", 11},
        {"key_app_password", 11},
        // The logins' passwords are the office's own, made on its server: no installation has one.
        {"app_password", 0},
        {"second_password", 0},
    };
    for (const auto& [key, length] : lengths)
        EXPECT_EQ(length, QuorvelConfValue(key.c_str()).GetLength()) << key;
    EXPECT_TRUE(QuorvelConfValue("default_server").IsEmpty());
    EXPECT_FALSE(QuorvelConfValue("support_address").IsEmpty());
    EXPECT_FALSE(QuorvelConfValue("remote_backup_host").IsEmpty());
}

// --- Station files and loaders

TEST_F(ManagerTest, GoldenAdministratorPasswordFileReadsBack) {
    fs::copy_file(QV_TEST_DATA_DIR "/uspasys.dat", DataFile("uspasys.dat"));
    QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
    EXPECT_EQ(CString("Tajné heslo"), manager.GetAdminPassword());
}

TEST_F(ManagerTest, AdministratorPasswordFileIsWrittenPrivate) {
    ASSERT_TRUE(WriteScrambledStationFile(STATION_ADMIN_PASSWORD, "nove", "Jd8Tk3Wp6Zm"));
    struct stat st;
    ASSERT_EQ(0, ::stat(DataFile("uspasys.dat").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(16, st.st_size);
}

TEST_F(ManagerTest, ApplicationPasswordComesFromTheStationFileOnly) {
    // An older installation's settings still naming a password are not followed.
    LoadQuorvelConfText(std::string(kTestConf) + "app_password=Tm5pVc8rJa4\nsecond_password=Hb3sNw6yKd1\n");
    {
        QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
        EXPECT_EQ(CString(""), GetDbPassword());
        EXPECT_EQ(CString(""), manager.GetSecondPassword());
    }
    gDbPassword = "0x6";
    WriteScrambled(STATION_APP_PASSWORD, "ucetniheslo", "key_app_password");
    QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
    EXPECT_EQ(CString("ucetniheslo"), GetDbPassword());
}

TEST(LoginPassword, EachIsNewAndOfLettersAndDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string password = MakeLoginPassword().str();
        ASSERT_EQ(20u, password.size());
        for (char c : password)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << password;
        EXPECT_TRUE(seen.insert(password).second) << password;
    }
}

TEST_F(ManagerTest, LoadersReadOnlyTheFilesThatExist) {
    struct Case {
        const char* name;
        bool remoteServer, serverFile, remoteUser, remotePassword;
        int serverResult;
        const char* server;
        int remoteFiles;
        const char* user;
        const char* adminPassword;
    };
    const Case cases[] = {
        {"no files", false, false, false, false, 0, "", 0, "QVUCETN", "spravceheslo"},
        {"server file", false, true, false, false, 1, "server2", 0, "QVUCETN", "spravceheslo"},
        // The remote file wins and the plain one is not read.
        {"both server files", true, true, false, false, 2, "vzdaleny", 1, "QVUCETN", "spravceheslo"},
        {"all remote files", true, false, true, true, 2, "vzdaleny", 3, "VZDUZIV", "vzdalenyspravce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        gDbUserName = "0x2";
        gDbPassword = "0x6";
        if (c.remoteServer)
            WriteScrambled(STATION_REMOTE_SERVER, "vzdaleny", "key_remote_server");
        if (c.serverFile) {
            ASSERT_TRUE(WriteServerNameFile("server2"));
        }
        if (c.remoteUser)
            WriteScrambled(STATION_REMOTE_USER, "VZDUZIV", "key_remote_user");
        if (c.remotePassword)
            WriteScrambled(STATION_REMOTE_PASSWORD, "vzdheslo", "key_remote_password");
        QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
        EXPECT_EQ(c.serverResult, manager.LoadServerName());
        manager.LoadRemoteUserName();
        manager.LoadRemotePassword();
        EXPECT_EQ(CString(c.server), manager.settings->GetServer());
        EXPECT_EQ(c.remoteFiles, manager.remoteFiles);
        EXPECT_EQ(CString(c.user), GetDbUserName());
        EXPECT_EQ(CString(c.adminPassword), manager.GetAdminPassword());
    }
}

TEST_F(ManagerTest, ASecondManagerKeepsTheApplicationLogin) {
    WriteScrambled(STATION_REMOTE_USER, "VZDUZIV", "key_remote_user");
    WriteScrambled(STATION_APP_PASSWORD, "ucetniheslo", "key_app_password");
    QuorvelFBManagerCore first("Data", "FIRMA.FDB");
    first.LoadRemoteUserName();
    QuorvelFBManagerCore second("Data", "FIRMA.FDB");
    EXPECT_EQ(CString("VZDUZIV"), GetDbUserName());
    EXPECT_EQ(CString("ucetniheslo"), GetDbPassword());
    EXPECT_EQ(0, second.remoteFiles);
}

TEST_F(ManagerTest, StationFilesOutsideTheDataFolderAreIgnored) {
    fbtest::TempFolder elsewhere;
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.Path());
    WriteBytes(elsewhere.File("IPAdress.cfg"), "cizi");
    WriteBytes(elsewhere.File("uspasys.dat"), std::string(8, '\x70'));
    QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
    const int result = manager.LoadServerName();
    fs::current_path(before);
    EXPECT_EQ(0, result);
    EXPECT_EQ(CString(""), manager.settings->GetServer());
    EXPECT_EQ(CString("spravceheslo"), manager.GetAdminPassword());
}

// --- The connection check against a scripted engine

class ScriptedService : public IBPP::IService {
public:
    ScriptedService(std::function<void(const IBPP::User&)> add, std::function<void(const IBPP::User&)> modify)
        : add_(std::move(add)), modify_(std::move(modify)) {}
    void Connect() override {}
    bool Connected() const override { return true; }
    void Disconnect() override {}
    void AddUser(const IBPP::User& user) override { add_(user); }
    void ModifyUser(const IBPP::User& user) override {
        if (user.username == "SYSDBA")
            ADD_FAILURE() << "the administrator is never changed";
        modify_(user);
    }
    void RemoveUser(const std::string&) override {}
    void Backup(const std::string&, const std::string&, bool) override {}
    void Restore(const std::string&, const std::string&, int, bool) override {}
    const std::vector<std::string>& Output() const override { return output_; }
    void SetLineCallback(std::function<void(const std::string&)>) override {}
    void BackupToLocalFile(const std::string&, const std::string&) override {}
    void RestoreFromLocalFile(const std::string&, const std::string&, int, bool) override {}
    void SetSweepInterval(const std::string&, int) override {}
    void SetSyncWrite(const std::string&, bool) override {}
    void Validate(const std::string&) override {}
    void ValidateOnline(const std::string&) override {}
    void Sweep(const std::string&) override {}

private:
    std::function<void(const IBPP::User&)> add_, modify_;
    std::vector<std::string> output_;
};

// Answers attachments from a table of logins; the administrator's error code is scripted.
class ScriptedEngine : public QuorvelLoginTester {
public:
    void Attach(const std::string&, const std::string&, const std::string& user,
                const std::string& password) override {
        attempts.push_back(user + "/" + password);
        if (user == "SYSDBA" && adminCode == -1)
            throw IBPP::LogicException("Database::Connect", "no client library");
        if (user == "SYSDBA" && !adminCodes.empty() && password == adminPassword)
            throw IBPP::SQLException("Database::Connect", -902, adminCodes, "engine reason",
                                     adminSystemError);
        if (user == "SYSDBA" && adminCode != 0 && password == adminPassword) {
            const bool again = adminTries++ > 0;
            throw IBPP::SQLException("Database::Connect", -902,
                                     {again && adminRetryCode ? adminRetryCode : adminCode}, "engine error");
        }
        if (user == "SYSDBA" && otherCode != 0 && password != adminPassword)
            throw IBPP::SQLException("Database::Connect", -902, {otherCode}, "engine error");
        if (logins.count(user) && logins[user] == password)
            return;
        throw IBPP::SQLException("Database::Connect", -902, {335544472}, "login refused");
    }
    IBPP::Service ConnectService(const std::string&, const std::string& user,
                                 const std::string& password) override {
        serviceLogin = user + "/" + password;
        return std::make_shared<ScriptedService>(
            [this](const IBPP::User& u) {
                if (refuseAdd)
                    throw IBPP::SQLException("Service::AddUser", -85, {335544380}, "user add refused");
                if (logins.count(u.username))
                    throw IBPP::SQLException("Service::AddUser", -85, {335544380}, "user exists");
                added.push_back(u.username + "/" + u.password);
                logins[u.username] = u.password;
            },
            [this](const IBPP::User& u) {
                if (!logins.count(u.username))
                    throw IBPP::SQLException("Service::ModifyUser", -85, {335544380}, "no such user");
                modified.push_back(u.username + "/" + u.password);
                logins[u.username] = u.password;
            });
    }
    std::string KeepLoginPassword(const std::string&, const std::string& listFile,
                                  const std::string& adminUser, const std::string& password,
                                  const std::string& login, const std::string& proposed) override {
        keeperLogin = adminUser + "/" + password + " " + listFile;
        if (!kept.count(login))
            kept[login] = proposed;
        return kept[login];
    }
    int adminCode = 0;
    // The code of the administrator's attachments after the first, when given (in place of adminCode).
    int adminRetryCode = 0;
    int adminTries = 0;
    // Every engine code of the administrator's failed attachment, when given (in place of adminCode).
    std::vector<int> adminCodes;
    int adminSystemError = 0; // the operating system's error behind adminCodes
    // The code of the administrator's other passwords; 0: refused as a wrong login.
    int otherCode = 0;
    std::string adminPassword = "spravceheslo";
    std::map<std::string, std::string> logins;
    bool refuseAdd = false;
    std::vector<std::string> attempts, added, modified;
    std::string serviceLogin, keeperLogin;
    // The passwords the office keeps, by login.
    std::map<std::string, std::string> kept = {{"QVUCETN", "ucetniheslo"}, {"QVREAD", "ctenarheslo"}};
};

TEST_F(ManagerTest, ConnectionCheckGivesEveryResultCode) {
    struct Case {
        const char* name;
        int adminCode;
        std::map<std::string, std::string> logins;
        bool refuseAdd;
        const char* boxFragment; // "" when no box
        int answer;
        int result;
        std::vector<std::string> added;
        // The station holds the application password in its file (it connected before).
        bool stationFile = true;
    };
    const std::map<std::string, std::string> admin = {{"SYSDBA", "spravceheslo"}};
    const std::map<std::string, std::string> all = {
        {"SYSDBA", "spravceheslo"}, {"QVUCETN", "ucetniheslo"}, {"QVREAD", "ctenarheslo"}};
    const Case cases[] = {
        {"application login works", 0, all, false, "", 0, 0, {}},
        {"unreachable", 335544721, admin, false, u8"Server localhost není dostupný", IDOK, 37, {}},
        {"database missing",
         335544344,
         admin,
         false,
         u8"/Data/FIRMA.FDB na serveru localhost nebyla", // the path of this system
         IDOK,
         34,
         {}},
        {"login refused",
         335544472,
         admin,
         false,
         u8"Chybné uživatelské jméno nebo heslo. \nZkontrolujte také "
         u8"zda je na serveru localhost",
         IDOK,
         36,
         {}},
        {"old server, update", 335544379, admin, false, u8"je nainstalována starší verze", IDYES, 35, {}},
        {"unknown code, then the logins",
         123,
         all,
         false,
         u8"Číslo chyby: 123 laskavě nahlaste na adresu podpora@quorvel.test",
         IDOK,
         0,
         {}},
        {"library error, then the logins", -1, all, false, u8"Číslo chyby: -1 laskavě", IDOK, 0, {}},
        {"users missing", 0, admin, false, "", 0, 2, {"QVUCETN/ucetniheslo", "QVREAD/ctenarheslo"}},
        {"second user present",
         0,
         {{"SYSDBA", "spravceheslo"}, {"QVREAD", "ctenarheslo"}},
         false,
         "",
         0,
         2,
         {"QVUCETN/ucetniheslo"}},
        {"adding refused",
         0,
         admin,
         true,
         u8"Nastavení uživatelů databáze na serveru localhost se nezdařilo.\n\n"
         u8"user add refused",
         IDOK,
         3,
         {}},
        // After an unknown error neither password attaches the administrator: nothing is set up.
        {"no candidate", 123, {}, false, u8"Číslo chyby: 123", IDOK, 3, {}},
        // A new station of the office: the logins exist, their password comes from the server.
        {"station without the password", 0, all, false, "", 0, 2, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.Clear();
        gDbUserName = "0x2";
        gDbPassword = "0x6";
        fs::remove(DataFile(STATION_APP_PASSWORD));
        if (c.stationFile)
            WriteScrambled(STATION_APP_PASSWORD, "ucetniheslo", "key_app_password");
        ScriptedEngine engine;
        engine.adminCode = c.adminCode;
        engine.logins = c.logins;
        engine.refuseAdd = c.refuseAdd;
        if (c.adminCode == -1 || c.adminCode == 123)
            engine.adminPassword = "spravceheslo";
        if (*c.boxFragment)
            responder.Answer(c.boxFragment, c.answer);
        QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
        manager.SetLoginTester(&engine);
        EXPECT_EQ(c.result, manager.TestConnection());
        EXPECT_EQ(c.added, engine.added);
        EXPECT_EQ(*c.boxFragment ? 1u : 0u, responder.Boxes().size());
        EXPECT_TRUE(engine.modified.empty());
        if (!c.added.empty()) {
            EXPECT_EQ("SYSDBA/spravceheslo", engine.serviceLogin);
        }
        if (c.result == 2) {
            // The station keeps the office's password for its next starts.
            EXPECT_EQ("SYSDBA/spravceheslo Data\\SEZNAMUCETNICHJEDNOTEK.FDB", engine.keeperLogin);
            CString kept;
            ASSERT_TRUE(ReadScrambledStationFile(STATION_APP_PASSWORD, AppPasswordKey(), kept));
            EXPECT_EQ(CString("ucetniheslo"), kept);
            EXPECT_EQ(CString("ucetniheslo"), GetDbPassword());
        }
    }
}

// The first administrator's login of an office keeps new random passwords on its server and gives
// them to the logins, also to logins an older installation made with a password of its own.
TEST_F(ManagerTest, FirstSetUpKeepsNewPasswordsAndGivesThemToTheLogins) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> logins;
        size_t added, modified;
    };
    const Case cases[] = {
        {"no logins yet", {{"SYSDBA", "spravceheslo"}}, 2, 0},
        {"logins of an older installation",
         {{"SYSDBA", "spravceheslo"}, {"QVUCETN", "Tm5pVc8rJa4"}, {"QVREAD", "Hb3sNw6yKd1"}},
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDbUserName = "0x2";
        gDbPassword = "0x6";
        fs::remove(DataFile(STATION_APP_PASSWORD));
        ScriptedEngine engine;
        engine.logins = c.logins;
        engine.kept.clear();
        QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
        manager.SetLoginTester(&engine);
        EXPECT_EQ(2, manager.TestConnection());
        EXPECT_EQ(c.added, engine.added.size());
        EXPECT_EQ(c.modified, engine.modified.size());
        const std::string app = engine.kept["QVUCETN"], second = engine.kept["QVREAD"];
        EXPECT_EQ(20u, app.size());
        EXPECT_EQ(20u, second.size());
        EXPECT_NE(app, second);
        EXPECT_EQ(app, engine.logins["QVUCETN"]);
        EXPECT_EQ(second, engine.logins["QVREAD"]);
        EXPECT_EQ(CString(app), GetDbPassword());
        EXPECT_EQ(CString(second), manager.GetSecondPassword());
        CString stationCopy;
        ASSERT_TRUE(ReadScrambledStationFile(STATION_APP_PASSWORD, AppPasswordKey(), stationCopy));
        EXPECT_EQ(CString(app), stationCopy);
        struct stat st;
        ASSERT_EQ(0, ::stat(DataFile(STATION_APP_PASSWORD).c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
    }
}

TEST_F(ManagerTest, OldServerNotUpdatedAsksForAnotherServer) {
    ScriptedEngine engine;
    engine.adminCode = 335544379;
    responder.Answer(u8"Provést aktualizaci serveru?", IDNO);
    responder.Answer(u8"Server nebyl aktualizován", IDOK);
    QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
    manager.SetLoginTester(&engine);
    EXPECT_EQ(34, manager.TestConnection());
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(static_cast<UINT>(MB_OK), responder.Boxes()[1].type);
}

// Every engine code of a wrong path, a stopped server or a wrong login leads to its own box and
// result; only a refused login asks for the administrator's password, so a right password is
// never asked for again and again.
TEST_F(ManagerTest, EngineCodesOfPathServerAndLoginLeadToTheirBoxes) {
    struct Case {
        const char* name;
        int adminCode;
        int otherCode; // of the candidate passwords after an unknown code
        std::vector<std::string> boxes;
        int result;
        int retryCode = 0; // of the administrator's attachments after the first
    };
    const char* const notFound = u8"Databáze /srv/quorvel/FIRMA.FDB na serveru kancelar nebyla nalezena.";
    const char* const unreachable = u8"Server kancelar není dostupný";
    const char* const refused =
        u8"Chybné uživatelské jméno nebo heslo. \nZkontrolujte také zda je na serveru "
        u8"kancelar instalován hlavní program včetně serveru Firebird.";
    const Case cases[] = {
        {"isc_network_error: server stopped or closed port", 335544721, 0, {unreachable}, 37},
        {"isc_net_init_error", 335544719, 0, {unreachable}, 37},
        {"isc_net_connect_err", 335544722, 0, {unreachable}, 37},
        {"isc_net_connect_listen_err", 335544723, 0, {unreachable}, 37},
        {"isc_net_read_err: server stopped while talking", 335544726, 0, {unreachable}, 37},
        {"isc_net_write_err", 335544727, 0, {unreachable}, 37},
        {"isc_lost_db_connection", 335544741, 0, {unreachable}, 37},
        {"isc_io_error: no such file or folder", 335544344, 0, {notFound}, 34},
        {"isc_io_open_err", 335544734, 0, {notFound}, 34},
        {"isc_unavailable: a Windows path on a Linux server", 335544375, 0, {notFound}, 34},
        {"isc_conf_access_denied: outside the allowed folders", 335544831, 0, {notFound}, 34},
        {"isc_login: wrong password", 335544472, 0, {refused}, 36},
        {"isc_connect_reject: a server that stops or starts", 335544421, 0, {unreachable}, 37},
        {"isc_net_server_shutdown", 335544971, 0, {unreachable}, 37},
        {"isc_att_shutdown", 335544856, 0, {unreachable}, 37},
        // A login error is asked about once more: a server that still cannot check the login
        // refuses it; one that stopped meanwhile is not there.
        {"isc_login_error twice", 335545106, 0, {refused}, 36},
        {"isc_login_error, then the server has stopped", 335545106, 0, {unreachable}, 37, 335544721},
        {"unknown code, then the server goes away", 123, 335544721, {u8"Číslo chyby: 123", unreachable}, 37},
        {"unknown code, then the path fails", 123, 335544375, {u8"Číslo chyby: 123", notFound}, 34},
        {"unknown code twice: the server name again", 123, 123, {u8"Číslo chyby: 123"}, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.Clear();
        ScriptedEngine engine;
        engine.adminCode = c.adminCode;
        engine.otherCode = c.otherCode;
        engine.adminRetryCode = c.retryCode;
        for (const std::string& box : c.boxes)
            responder.Answer(box, IDOK);
        LoadQuorvelConfText(std::string(kTestConf) + "default_server=kancelar\n");
        QuorvelFBManagerCore manager("/srv/quorvel", "FIRMA.FDB");
        manager.SetLoginTester(&engine);
        EXPECT_EQ(c.result, manager.TestConnection());
        ASSERT_EQ(c.boxes.size(), responder.Boxes().size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_NE(std::string::npos, responder.Boxes()[i].textUtf8.find(c.boxes[i]))
                << responder.Boxes()[i].textUtf8;
            EXPECT_EQ(u8"Problém s připojením k serveru", responder.Boxes()[i].captionUtf8);
        }
    }
}

// A database file that is there but is no readable database gets its own box with the engine's
// reason and result 38; a missing file and one refused by a server keep the box of a database not
// found; an embedded file that another process has open gives 39 and no box (the start says that
// the folder is in use). A file that the engine (or the server) may not open for its rights gives
// 40 and a box that says so, naming the file. The embedded engine's file is looked for on the disk.
TEST_F(ManagerTest, ADamagedDatabaseFileIsToldApartFromAMissingOne) {
    const int ioError = 335544344, openError = 335544734, readError = 335544736, heldElsewhere = 335545107,
              tooShort = 335544382;
    struct Case {
        const char* name;
        std::vector<int> codes;
        bool embeddedFileThere; // else on the server "kancelar"
        int result;
        int systemError = 0;
    };
    const Case cases[] = {
        {"isc_bad_db_format: random bytes", {335544323}, false, 38},
        {"isc_bad_db_format on the embedded engine", {335544323}, true, 38},
        {"isc_db_corrupt", {335544335}, false, 38},
        {"a truncated file: shorter than its pages", {ioError, tooShort}, false, 38},
        {"a file the embedded engine may not open", {ioError, openError}, true, 38},
        {"a file the embedded engine cannot read", {ioError, readError}, true, 38},
        {"a missing file on the server", {ioError, openError}, false, 34},
        {"a folder on the server: the read fails", {ioError, readError}, false, 34},
        {"held by another process", {ioError, heldElsewhere}, true, 39},
        {"no rights to the embedded engine's file", {ioError, openError}, true, 41, EACCES},
        {"no rights to the server's file", {ioError, openError}, false, 41, EACCES},
        {"an operating system call refused for the rights", {335544373}, true, 41, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.Clear();
        ScriptedEngine engine;
        engine.adminCodes = c.codes;
        engine.adminSystemError = c.systemError;
        LoadQuorvelConfText(std::string(kTestConf) +
                            (c.embeddedFileThere ? "" : "default_server=kancelar\n"));
        const std::string embeddedFile = folder.Path() + "/FIRMA.FDB";
        if (c.embeddedFileThere)
            std::ofstream(embeddedFile) << "bytes";
        const std::string databaseFolder = c.embeddedFileThere ? folder.Path() : "/srv/quorvel";
        QuorvelFBManagerCore manager(databaseFolder.c_str(), "FIRMA.FDB");
        manager.SetLoginTester(&engine);
        const std::string file =
            c.embeddedFileThere ? folder.Path() + "/FIRMA.FDB" : "/srv/quorvel/FIRMA.FDB";
        if (c.result != 39)
            responder.Answer(c.result == 38 || c.result == 41
                                 ? std::string(u8"Soubor databáze ") + file + u8" nelze otevřít"
                                 : "nebyla nalezena",
                             IDOK);
        EXPECT_EQ(c.result, manager.TestConnection());
        ASSERT_EQ(c.result == 39 ? 0u : 1u, responder.Boxes().size());
        if (c.result == 38) {
            EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find("engine reason"));
            EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(u8"obnovit ze zálohy"));
        }
        if (c.result == 41) {
            EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(u8"nemá oprávnění soubor číst"));
            EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(u8"Program se nyní ukončí"));
        }
        std::remove(embeddedFile.c_str());
    }
}

// The store makes the table of the kept passwords by the company list schema's own statement.
TEST_F(ManagerTest, TheLoginKeeperTableIsMadeByTheCompanyListSchemasStatement) {
    fbtest::TempFolder dbFolder;
    IBPP::Database db = fbtest::CreateEmbedded(dbFolder.File("SEZNAM.FDB"));
    fbtest::Exec(db, kLoginKeeperTableSql);
    fbtest::Exec(db, std::string("INSERT INTO ") + LOGIN_KEEPER_TABLE +
                         " (LOGIN_USER, LOGIN_PASSWORD) VALUES ('QVUCETN', 'heslo')");
    EXPECT_EQ("heslo", fbtest::Scalar(db, std::string("SELECT LOGIN_PASSWORD FROM ") + LOGIN_KEEPER_TABLE));
    db->Disconnect();
}

TEST_F(ManagerTest, ServerAcceptingOnlyTheInitialPasswordReportsTheRefusedLogin) {
    // The administrator's own password is refused before any other is tried: the user types the
    // server's password in the wizard.
    ScriptedEngine engine;
    engine.logins = {{"SYSDBA", "prvniheslo"}};
    engine.adminCode = 335544472;
    engine.adminPassword = "spravceheslo";
    responder.Answer(u8"Chybné uživatelské jméno nebo heslo.", IDOK);
    QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
    manager.SetLoginTester(&engine);
    EXPECT_EQ(36, manager.TestConnection());
}

TEST_F(ManagerTest, TypedAdministratorPasswordFileDrivesTheSetUp) {
    WriteScrambled(STATION_ADMIN_PASSWORD, "napsane", "key_admin_password");
    ScriptedEngine engine;
    engine.logins = {{"SYSDBA", "napsane"}};
    QuorvelFBManagerCore manager("Data", "FIRMA.FDB");
    manager.SetLoginTester(&engine);
    EXPECT_EQ(2, manager.TestConnection());
    EXPECT_EQ("SYSDBA/napsane", engine.serviceLogin);
}

// --- Embedded databases

TEST_F(ManagerTest, EmbeddedDatabaseIsReachedAndAMissingOneReported) {
    fbtest::TempFolder dbFolder;
    IBPP::Database db = fbtest::CreateEmbedded(dbFolder.File("FIRMA.FDB"));
    db->Disconnect();
    {
        QuorvelFBManagerCore manager(dbFolder.Path().c_str(), "FIRMA.FDB");
        EXPECT_EQ(0, manager.TestConnection());
    }
    responder.Answer(u8"nebyla nalezena.", IDOK);
    QuorvelFBManagerCore missing(dbFolder.Path().c_str(), "CHYBI.FDB");
    EXPECT_EQ(34, missing.TestConnection());
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Databáze " + dbFolder.Path() + u8"/CHYBI.FDB na serveru localhost nebyla nalezena.",
              responder.Boxes()[0].textUtf8);
    EXPECT_EQ(u8"Problém s připojením k serveru", responder.Boxes()[0].captionUtf8);
}

// --- The loopback server

class ServerManagerTest : public ManagerTest {
protected:
    void SetUp() override {
        server = Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        ManagerTest::SetUp();
        password = Env("FB_TEST_PASSWORD");
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's own database folder with its company list, owned like the server's folder.
        dir = Env("FB_TEST_DIR") + "/" + name + "_" + std::to_string(getpid());
        file = name + ".fdb";
        ASSERT_NO_FATAL_FAILURE(MakeOffice(dir));
        UseLogins("QVA", "QVR");
    }
    void TearDown() override {
        if (server.empty())
            return;
        try {
            IBPP::Service service = IBPP::ServiceFactory(server, "SYSDBA", password);
            service->Connect();
            for (const std::string& user : users) {
                try {
                    service->RemoveUser(user);
                } catch (const IBPP::Exception&) {
                }
            }
        } catch (const IBPP::Exception&) {
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            EXPECT_EQ(std::string::npos, box.textUtf8.find(password)) << box.textUtf8;
        ManagerTest::TearDown();
    }
    // An empty database made by the server's administrator, detached.
    IBPP::Database CreateOnServer(const std::string& path) {
        IBPP::Database made = IBPP::DatabaseFactory(server, path, "SYSDBA", password, "", "WIN1250",
                                                    "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
        made->Create(3);
        made->Disconnect();
        return made;
    }
    // An office's database folder, owned like the folder it is in, with the company database
    // (file) and the company list.
    void MakeOffice(const std::string& office) {
        fs::create_directory(office);
        struct stat owner {};
        ::stat(fs::path(office).parent_path().c_str(), &owner);
        ASSERT_EQ(0, ::chown(office.c_str(), owner.st_uid, owner.st_gid));
        CreateOnServer(office + "/" + file);
        CreateOnServer(office + "/SEZNAMUCETNICHJEDNOTEK.FDB");
    }
    // The settings of the server with the application and second logins named by their prefixes
    // and the suffix; the logins are removed from the server after the test.
    void UseLogins(const char* app, const char* second) {
        users.push_back(app + suffix);
        users.push_back(second + suffix);
        CString conf;
        conf.Format("%sdefault_server=%s\nadmin_user=SYSDBA\nadmin_password=%s\napp_user=%s%s\n"
                    "second_user=%s%s\n",
                    kTestConf, server.c_str(), password.c_str(), app, suffix.c_str(), second, suffix.c_str());
        LoadQuorvelConfText(conf);
    }
    // The password the office keeps for the login, read by the administrator.
    std::string Kept(const std::string& office, const std::string& login) {
        IBPP::Database list = IBPP::DatabaseFactory(server, office + "/SEZNAMUCETNICHJEDNOTEK.FDB", "SYSDBA",
                                                    password, "", "WIN1250", "");
        list->Connect();
        const std::string value =
            fbtest::Scalar(list, std::string("SELECT LOGIN_PASSWORD FROM ") + LOGIN_KEEPER_TABLE +
                                     " WHERE LOGIN_USER = '" + login + "'");
        list->Disconnect();
        return value;
    }
    std::string server, password, dir, file;
    const std::string suffix = std::to_string(getpid() % 100000);
    std::vector<std::string> users; // logins the test made on the server
};

TEST_F(ServerManagerTest, MissingApplicationUserIsAddedOnceAndTheAdministratorKept) {
    QuorvelFBManagerCore first(dir.c_str(), file.c_str());
    EXPECT_EQ(CString(server), first.settings->GetServer());
    EXPECT_EQ(2, first.TestConnection());
    QuorvelFBManagerCore second(dir.c_str(), file.c_str());
    EXPECT_EQ(0, second.TestConnection());
    EXPECT_EQ(0, second.TestAdminLogin(password.c_str()));
    EXPECT_TRUE(second.TestUserLogin(("QVR" + suffix).c_str(), first.GetSecondPassword()));
}

// Each office gets passwords of its own; every station of an office takes the office's one from
// the server at its administrator's login, and the application login cannot read them there.
TEST_F(ServerManagerTest, OfficesGetTheirOwnPasswordAndStationsTakeTheirOffices) {
    const std::string appUser = "QVA" + suffix;
    // The station's password as its own file holds it, after a start with no file.
    const auto connect = [&](const fbtest::TempFolder& station, const std::string& office) {
        plat::SetDataFolder(station.Path());
        gDbPassword = "0x6";
        QuorvelFBManagerCore manager(office.c_str(), file.c_str());
        EXPECT_EQ(2, manager.TestConnection());
        CString stationCopy;
        EXPECT_TRUE(ReadScrambledStationFile(STATION_APP_PASSWORD, AppPasswordKey(), stationCopy));
        struct stat st;
        EXPECT_EQ(0, ::stat(station.File(STATION_APP_PASSWORD).c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
        EXPECT_EQ(stationCopy, GetDbPassword());
        return stationCopy.str();
    };
    fbtest::TempFolder stationA1, stationA2, stationB;
    const std::string officeA = connect(stationA1, dir);
    EXPECT_EQ(20u, officeA.size());
    EXPECT_EQ(officeA, Kept(dir, appUser));
    // The office's second station takes the same password and changes nothing on the server.
    EXPECT_EQ(officeA, connect(stationA2, dir));
    QuorvelFBManagerCore check(dir.c_str(), file.c_str());
    EXPECT_TRUE(check.TestUserLogin(appUser.c_str(), officeA.c_str()));

    // The application login may not read what the administrator keeps.
    IBPP::Database list = IBPP::DatabaseFactory(server, dir + "/SEZNAMUCETNICHJEDNOTEK.FDB", appUser, officeA,
                                                "", "WIN1250", "");
    list->Connect();
    try {
        fbtest::Scalar(list, std::string("SELECT COUNT(*) FROM ") + LOGIN_KEEPER_TABLE);
        ADD_FAILURE() << "the application login read the kept passwords";
    } catch (const IBPP::SQLException& e) {
        EXPECT_EQ(335544352, e.EngineCode()); // isc_no_priv
    }
    list->Disconnect();

    // Another office (on its own server its logins have the same names; here they differ).
    const std::string officeB = dir + "/b";
    ASSERT_NO_FATAL_FAILURE(MakeOffice(officeB));
    UseLogins("QVB", "QVC");
    gDbUserName = "0x2";
    const std::string otherOffice = connect(stationB, officeB);
    EXPECT_EQ(20u, otherOffice.size());
    EXPECT_NE(officeA, otherOffice);
    plat::SetDataFolder(folder.Path());
}

TEST_F(ServerManagerTest, ServerFailuresGiveTheirCodes) {
    struct Case {
        const char* name;
        std::string server, file, adminPassword;
        const char* fragment;
        int result;
    };
    const Case cases[] = {
        {"wrong administrator password", server, file, "spatne-heslo", u8"Chybné uživatelské jméno", 36},
        {"closed port", "127.0.0.1/1", file, password, u8"není dostupný", 37},
        {"missing file", server, "chybi.fdb", password, u8"nebyla nalezena.", 34},
        // The engine's own codes of wrong paths, each to the box naming the server and the path.
        {"missing folder", server, "chybi/firma.fdb", password, u8"chybi/firma.fdb na serveru", 34},
        {"a folder", server, ".", password, u8"nebyla nalezena.", 34},
        // A file that is there but no database is not "not found".
        {"not a database", server, "neni-databaze.fdb", password, u8"neni-databaze.fdb nelze otevřít", 38},
    };
    std::ofstream(dir + "/neni-databaze.fdb") << std::string(8192, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString conf;
        conf.Format("%sdefault_server=%s\nadmin_user=SYSDBA\nadmin_password=%s\n", kTestConf,
                    c.server.c_str(), c.adminPassword.c_str());
        LoadQuorvelConfText(conf);
        responder.Answer(c.fragment, IDOK);
        QuorvelFBManagerCore manager(dir.c_str(), c.file.c_str());
        EXPECT_EQ(c.result, manager.TestConnection());
    }
    std::remove((dir + "/neni-databaze.fdb").c_str());
    // A station still pointing at its own Windows-style folder: the server's "unavailable
    // database" asks for the server again, naming the path; the password box never comes.
    responder.Answer(u8"Databáze C:\\DataQuorvel\\DATAQUORVEL.FDB na serveru " + server + " nebyla nalezena.",
                     IDOK);
    QuorvelFBManagerCore station("C:\\DataQuorvel", "DATAQUORVEL.FDB");
    EXPECT_EQ(34, station.TestConnection());
}

TEST_F(ServerManagerTest, ApplicationLoginReachesTheDatabase) {
    CString conf;
    conf.Format("%sdefault_server=%s\nadmin_user=SYSDBA\nadmin_password=%s\napp_user=SYSDBA\n", kTestConf,
                server.c_str(), password.c_str());
    LoadQuorvelConfText(conf);
    ASSERT_TRUE(WriteScrambledStationFile(STATION_APP_PASSWORD, password.c_str(), AppPasswordKey()));
    QuorvelFBManagerCore manager(dir.c_str(), file.c_str());
    EXPECT_EQ(0, manager.TestConnection());
}

} // namespace
