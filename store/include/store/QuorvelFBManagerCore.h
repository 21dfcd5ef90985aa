#pragma once
// The window-free part of the database manager: where the company database is and with which
// logins the program reaches it, the station files that change these, and the connection check
// of the start-up. The window QuorvelFBManager (QuorvelFBManager.h) adds the set-up wizard.
//
// The built-in logins, the default server, the keys of the scrambled station files and the
// support address come from the settings of the installation (QuorvelConf.h). The passwords of the
// application login and the second login are not settings: they are made at random for each
// office when the logins are made on its server, kept there in the company list database where
// only the server's administrator may read them, and each station takes the application login's
// password into its own station file at its administrator login. The embedded engine checks no
// password, so a station without a server needs none. Station files are read and written only in
// the data folder. Everything runs on the GUI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fb/ibpp.h"
#include "plat/afx.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The application login of the stores; "0x2" and "0x6" until the first manager sets them (the
// password from the station file, or empty).
extern CString gDbUserName;
extern CString gDbPassword;
CString GetDbUserName();
CString GetDbPassword();

// The process's current folder (at most 260 characters).
CString GetCurrentFolder();

// One value per character: signed code of the character plus signed code of the key character
// in turn; the key's position runs over its first (length - 2) characters, or stays on the first
// for a key of 3 characters or fewer.
std::vector<int> ScrambleText(const CString& text, const CString& key);
// The text back from ScrambleText's values with the same key.
CString DescrambleText(const std::vector<int>& values, const CString& key);

// An unconnected database for a login test, on the engine's path of the database file.
IBPP::Database MakeLoginTestDatabase(const std::string& server, const std::string& databaseFile,
                                     const std::string& user, const std::string& password);

// Station files of the manager, in the data folder.
constexpr const char STATION_SERVER_NAME[] = "IPAdress.cfg";
constexpr const char STATION_REMOTE_SERVER[] = "remoteIP.dat";
constexpr const char STATION_REMOTE_USER[] = "rmtrsurw.dat";
constexpr const char STATION_REMOTE_PASSWORD[] = "rmtqvprw.dat";
constexpr const char STATION_ADMIN_PASSWORD[] = "uspasys.dat";
// The password of the application login, taken from the server at the administrator's login.
constexpr const char STATION_APP_PASSWORD[] = "usapprw.dat";
// The remote installation's file: the database folder on the server as its first line, until the
// start-up has taken it into the settings and marked the file done.
constexpr const char STATION_REMOTE_INSTALL[] = "remote.dat";

// The full path (code page 1250) of a station file in the data folder.
CString StationFilePath(const char* name);
// True when the station file exists in the data folder as a regular file.
bool StationFileExists(const char* name);
// The unscrambled text of a station file; false, text unchanged, when the file is missing.
bool ReadScrambledStationFile(const char* name, const CString& key, CString& text);
// Writes the scrambled text atomically, readable by its owner only; false on failure.
bool WriteScrambledStationFile(const char* name, const CString& text, const CString& key);
// Writes the server name file atomically (text mode); false on failure.
bool WriteServerNameFile(const CString& server);
// Writes the remote installation's file with the database folder on the server; false on failure.
bool WriteRemoteInstallFile(const CString& databaseFolder);

// The key of the application password's station file (the administrator password's key where the
// settings have none).
CString AppPasswordKey();

// The table of the company list database that keeps the logins' passwords of the office; the
// server's administrator owns it and grants it to nobody.
constexpr const char LOGIN_KEEPER_TABLE[] = "QV_DB_LOGINS";
// Its CREATE TABLE statement, taken by the build from the company list's schema.
extern const char* const kLoginKeeperTableSql;

// A new password for a database login: 20 letters and digits from the system's random source.
CString MakeLoginPassword();

class QuorvelFBManagerCore;

class QuorvelFBSettings {
public:
    QuorvelFBSettings(const CString& path, const CString& name, QuorvelFBManagerCore* owner)
        : DatabasePath(path), DatabaseName(name), manager(owner) {}
    CString GetServer() const { return server; }
    // "%s\%s" of the folder and the file name.
    CString GetDatabaseFile() const;
    // The company list database of the folder, "%s\SEZNAMUCETNICHJEDNOTEK.FDB".
    CString GetCompanyListFile() const;

    CString server;
    CString DatabasePath;
    CString DatabaseName;
    QuorvelFBManagerCore* manager;
};

struct QuorvelFBCredentials {
    CString initialAdminPassword;
    CString adminPassword;
    CString secondPassword; // kept on the server; known after the administrator's login
    CString adminUser;
    CString secondUser;
};

// How the connection check reaches the engine; tests put in their own answers.
class QuorvelLoginTester {
public:
    virtual ~QuorvelLoginTester() = default;
    // Attaches to the database with the login and detaches again; throws the Firebird layer's
    // exceptions when the engine refuses.
    virtual void Attach(const std::string& server, const std::string& databaseFile, const std::string& user,
                        const std::string& password);
    // A service manager connected with the login; throws when it refuses.
    virtual IBPP::Service ConnectService(const std::string& server, const std::string& user,
                                         const std::string& password);
    // The password the office keeps for the login in the company list database, read with the
    // administrator's login; when none is kept yet, keeps proposed (making the table when it is
    // missing) and returns it. Of two stations keeping one at once, the first one's stays. Throws
    // the Firebird layer's exceptions when the engine refuses.
    virtual std::string KeepLoginPassword(const std::string& server, const std::string& listFile,
                                          const std::string& adminUser, const std::string& adminPassword,
                                          const std::string& login, const std::string& proposed);
};

// Results of TestConnection.
enum QuorvelConnectionResult {
    FB_CONNECTION_OK = 0,
    FB_CONNECTION_USERS_CREATED = 2,
    FB_CONNECTION_NO_ADMIN_PASSWORD = 3,
    FB_CONNECTION_NOT_FOUND = 34,
    FB_CONNECTION_OLD_SERVER = 35,
    FB_CONNECTION_LOGIN_REFUSED = 36,
    FB_CONNECTION_UNREACHABLE = 37,
    // The database file is there, but the engine cannot open it as a database (box shown).
    FB_CONNECTION_DAMAGED_DATABASE = 38,
    // Another program has the database open (the engine's "already opened" or a lock conflict);
    // no box: the start shows that the data folder is in use.
    FB_CONNECTION_IN_USE = 39,
    // The attach did not answer within its bound (the engine or the server waits without end);
    // its box, which names the cause and what to do, was shown.
    FB_CONNECTION_NO_ANSWER = 40,
    // The database file may not be opened by the program (or the server): its rights (box shown).
    FB_CONNECTION_NO_PERMISSION = 41,
};

// What an engine code of a failed attachment says about the server and the database.
enum class ConnectionFailure {
    unreachable,      // no answer from the server (stopped, unknown, connection lost)
    databaseNotFound, // the server has no database at that path, or may not open it
    loginRefused,     // the user name or the password is wrong
    other,
};
ConnectionFailure ClassifyEngineCode(int code);
// True when the engine codes of a failed attachment say that the database file is there but
// cannot be read as a database: not a database, corrupt, shorter than its pages; with filePresent
// (something is in the embedded engine's file's place on the disk) also a file that could not be
// opened or read. A file that another process holds is not counted.
bool IsDamagedDatabaseError(const std::vector<int>& codes, bool filePresent);
// The box of a company database file that is there but cannot be used: the file, the engine's
// reason, and what to do, with the end of the program.
CString DamagedDatabaseText(const CString& file, const CString& reason);

class QuorvelFBManagerCore {
public:
    // Fills the credentials and, for the first manager of a run, the application login.
    QuorvelFBManagerCore(const CString& DatabasePath, const CString& DatabaseName);
    virtual ~QuorvelFBManagerCore();
    QuorvelFBManagerCore(const QuorvelFBManagerCore&) = delete;
    QuorvelFBManagerCore& operator=(const QuorvelFBManagerCore&) = delete;

    // 2 server name from "remoteIP.dat", 1 from "IPAdress.cfg", 0 neither (name unchanged).
    int LoadServerName();
    // 1 gDbUserName read from "rmtrsurw.dat", else 0.
    int LoadRemoteUserName();
    // 1 gDbPassword read from "rmtqvprw.dat" (and the remote administrator password), else 0.
    int LoadRemotePassword();
    void LoadCredentials();
    // A QuorvelConnectionResult; its boxes belong to boxOwner.
    int TestConnection();
    // True when the login attaches to the company database.
    bool TestUserLogin(const CString& user, const CString& password);
    // 0 when the administrator attaches with the password, else the engine code of the error;
    // -1 for an error without one.
    int TestAdminLogin(const CString& password);
    // The file of the company database as the engine reads it and as boxes name it.
    CString DatabasePathText() const;

    CString GetAdminUser() const { return credentials->adminUser; }
    CString GetAdminPassword() const { return credentials->adminPassword; }
    CString GetSecondUser() const { return credentials->secondUser; }
    CString GetSecondPassword() const { return credentials->secondPassword; }
    // The server as texts name it: "localhost" for the embedded engine.
    CString ServerText() const;

    // The tester used from now on (not owned); nullptr returns to the real engine.
    void SetLoginTester(QuorvelLoginTester* tester) { tester_ = tester; }

    int32_t remoteFiles = 0;
    std::unique_ptr<QuorvelFBCredentials> credentials;
    std::unique_ptr<QuorvelFBSettings> settings;
    // The window that owns the check's message boxes.
    HWND boxOwner = nullptr;

private:
    QuorvelLoginTester& Tester();
    // Step 8 of the check: takes the passwords the office keeps for the application and second
    // logins (keeping new random ones when it keeps none), adds the logins that are missing or
    // sets their kept password, and writes the application password's station file; 2, or 3
    // after the box.
    int SetUpUsers(const CString& candidate);
    // The box of an unreachable server or a database not found (naming the server and the path
    // tried); FB_CONNECTION_UNREACHABLE or FB_CONNECTION_NOT_FOUND.
    int ReportConnectionFailure(ConnectionFailure failure);
    // The box of a database file that the engine cannot read; FB_CONNECTION_DAMAGED_DATABASE.
    int ReportDamagedDatabase();
    QuorvelLoginTester* tester_ = nullptr;
    // True when the application password came from the remote mode's station file.
    bool remotePassword_ = false;
    // The engine codes and text of the last failed administrator attachment.
    std::vector<int> attachCodes_;
    CString attachReason_;
    std::shared_ptr<IBPP::SQLException> attachError_; // the last refusal of TestAdminLogin
};

} // namespace QuorvelUniDLL
