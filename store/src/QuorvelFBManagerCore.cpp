// The database manager without its window: logins, station files and the connection check.
#include "store/QuorvelFBManagerCore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "FbSqlInternal.h"
#include "plat/files.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/EnginePath.h"
#include "store/EngineSession.h"
#include "store/QuorvelConf.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

CString gDbUserName = "0x2";
CString gDbPassword = "0x6";

CString GetDbUserName() {
    return gDbUserName;
}

CString GetDbPassword() {
    return gDbPassword;
}

CString GetCurrentFolder() {
    char buffer[260] = {};
    if (::GetCurrentDirectory(sizeof buffer, buffer) == 0)
        return CString();
    return CString(buffer);
}

namespace {

// Engine codes that the check tells apart.
const int kIscWrongOds = 335544379;
// TestAdminLogin's code of an attach that did not answer within its bound.
const int kNoAnswer = -98;
const int kIscBadDbFormat = 335544323;   // not a valid database
const int kIscDbCorrupt = 335544335;     // database file appears corrupt
const int kIscIoError = 335544344;       // I/O error, the cause follows
const int kIscIoOpenError = 335544734;   // ... while opening the file
const int kIscIoReadError = 335544736;   // ... while reading it
const int kIscAlreadyOpened = 335545107; // ... held by another process
const int kIscLoginError = 335545106;    // the server could not check the login
// The pause before a login the server could not check is tried again, in milliseconds.
const int kLoginRetryMs = 500;

const char kCaption[] = "Problém s připojením k serveru";

// The kept password of the login; false when none is kept.
bool ReadKeptPassword(const IBPP::Database& db, const std::string& login, std::string& password) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Prepare(std::string("SELECT LOGIN_PASSWORD FROM ") + LOGIN_KEEPER_TABLE + " WHERE LOGIN_USER = ?");
    st->Set(1, login);
    st->Execute();
    const bool found = st->Fetch() && !st->Get(1, password) && !password.empty();
    st.reset();
    tr->Commit();
    return found;
}

bool KeeperTableExists(const IBPP::Database& db) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Prepare("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    st->Set(1, std::string(LOGIN_KEEPER_TABLE));
    st->Execute();
    int32_t count = 0;
    if (st->Fetch())
        st->Get(1, count);
    st.reset();
    tr->Commit();
    return count > 0;
}

// Runs one statement in a transaction of its own.
void RunStatement(const IBPP::Database& db, const std::string& sql, const std::vector<std::string>& values) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amWrite, IBPP::ilReadCommitted);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Prepare(sql);
    for (size_t i = 0; i < values.size(); ++i)
        st->Set(static_cast<int>(i) + 1, values[i]);
    st->Execute();
    st.reset();
    tr->Commit();
}

// The key position after position k: only the first (length - 2) characters take turns.
int NextKeyPosition(int k, int keyLength) {
    return k + 1 < keyLength - 2 ? k + 1 : 0;
}

int KeyCode(const CString& key, int k) {
    return key.GetLength() > 0 ? static_cast<signed char>(key.GetString()[k]) : 0;
}

} // namespace

ConnectionFailure ClassifyEngineCode(int code) {
    switch (code) {
    // The server does not answer: stopped, unknown host, closed port, connection lost.
    case 335544719: // isc_net_init_error
    case 335544721: // isc_network_error
    case 335544722: // isc_net_connect_err
    case 335544723: // isc_net_connect_listen_err
    case 335544726: // isc_net_read_err
    case 335544727: // isc_net_write_err
    case 335544741: // isc_lost_db_connection
    case 335544648: // isc_conn_lost
    case 335544421: // isc_connect_reject: the server refused the connection (it is going down)
    case 335544971: // isc_net_server_shutdown
    case 335544856: // isc_att_shutdown: the server ended the attachment as it stopped
        return ConnectionFailure::unreachable;
    // The server answers but has no database at that path: a missing file or folder, a path of
    // another system ("C:\..." on a Linux server), a file that is no database, a path outside the
    // server's allowed folders.
    case 335544344: // isc_io_error
    case 335544734: // isc_io_open_err
    case 335544375: // isc_unavailable
    case 335544323: // isc_bad_db_format
    case 335544831: // isc_conf_access_denied
        return ConnectionFailure::databaseNotFound;
    case 335544472: // isc_login
    case 335545106: // isc_login_error
        return ConnectionFailure::loginRefused;
    default:
        return ConnectionFailure::other;
    }
}

bool IsDamagedDatabaseError(const std::vector<int>& codes, bool filePresent) {
    if (codes.empty())
        return false;
    switch (codes[0]) {
    case kIscBadDbFormat:
    case kIscDbCorrupt:
        return true;
    case kIscIoError: {
        const int cause = codes.size() > 1 ? codes[1] : 0;
        if (cause == kIscAlreadyOpened)
            return false;
        // Open or read failed: on a server a missing file, a refused one and a folder look the
        // same; only the embedded engine's regular file on the disk is known to be there.
        if (cause == kIscIoOpenError || cause == kIscIoReadError || cause == 0)
            return filePresent;
        return true; // a file that opened and is too short for its pages
    }
    default:
        return false;
    }
}

CString DamagedDatabaseText(const CString& file, const CString& reason) {
    CString text;
    text.Format(
        "Soubor databáze %s nelze otevřít: je poškozený nebo to není databáze.\n\nDůvod: %s\n\n"
        "Program se nyní ukončí a do souboru nic nezapíše. Data lze obnovit ze zálohy: poškozený "
        "soubor přesuňte jinam a na jeho místo obnovte poslední zálohu databáze (soubor "
        "Zaloha_Fakt_*.FBK) nástrojem gbak (gbak -c záloha soubor) nebo nakopírujte zálohovaný soubor "
        "databáze. Potom program spusťte znovu.",
        file.GetString(), reason.GetString());
    return text;
}

std::vector<int> ScrambleText(const CString& text, const CString& key) {
    std::vector<int> values;
    values.reserve(static_cast<size_t>(text.GetLength()));
    int k = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        values.push_back(static_cast<signed char>(text.GetString()[i]) + KeyCode(key, k));
        k = NextKeyPosition(k, key.GetLength());
    }
    return values;
}

CString DescrambleText(const std::vector<int>& values, const CString& key) {
    std::string text;
    text.reserve(values.size());
    int k = 0;
    for (int value : values) {
        text.push_back(static_cast<char>((value - KeyCode(key, k)) & 0xff));
        k = NextKeyPosition(k, key.GetLength());
    }
    return CString(std::move(text));
}

CString AppPasswordKey() {
    const CString key = QuorvelConfValue("key_app_password");
    return key.IsEmpty() ? QuorvelConfValue("key_admin_password") : key;
}

CString MakeLoginPassword() {
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    const size_t size = sizeof kAlphabet - 1;
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string password;
    while (random && password.size() < 20) {
        const int byte = random.get();
        // Only bytes below the largest multiple of the alphabet's size, so every letter is as likely.
        if (byte >= 0 && static_cast<size_t>(byte) < 256 - 256 % size)
            password.push_back(kAlphabet[static_cast<size_t>(byte) % size]);
    }
    return password.size() == 20 ? CString(password) : CString();
}

IBPP::Database MakeLoginTestDatabase(const std::string& server, const std::string& databaseFile,
                                     const std::string& user, const std::string& password) {
    return IBPP::DatabaseFactory(server, EngineDatabasePath(server, databaseFile).str(), user, password, "",
                                 "", "");
}

// --- Station files

CString StationFilePath(const char* name) {
    return plat::FromUtf8(plat::DataFolder() + "/" + name);
}

bool StationFileExists(const char* name) {
    struct stat st;
    return ::stat((plat::DataFolder() + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadScrambledStationFile(const char* name, const CString& key, CString& text) {
    if (!StationFileExists(name))
        return false;
    text = DescrambleText(ReadIntFile(StationFilePath(name)), key);
    return true;
}

bool WriteScrambledStationFile(const char* name, const CString& text, const CString& key) {
    std::string bytes;
    for (int value : ScrambleText(text, key)) {
        const uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    if (!plat::WriteFileAtomically(StationFilePath(name), bytes, 0600))
        return false;
    return ::chmod((plat::DataFolder() + "/" + name).c_str(), 0600) == 0;
}

bool WriteServerNameFile(const CString& server) {
    std::string bytes;
    for (char c : server.str()) {
        if (c == '\n')
            bytes.push_back('\r');
        bytes.push_back(c);
    }
    return plat::WriteFileAtomically(StationFilePath(STATION_SERVER_NAME), bytes);
}

bool WriteRemoteInstallFile(const CString& databaseFolder) {
    return plat::WriteFileAtomically(StationFilePath(STATION_REMOTE_INSTALL), databaseFolder.str() + "\n");
}

// --- Settings and the tester

CString QuorvelFBSettings::GetDatabaseFile() const {
    CString file;
    file.Format("%s\\%s", DatabasePath.GetString(), DatabaseName.GetString());
    return file;
}

CString QuorvelFBSettings::GetCompanyListFile() const {
    CString file;
    file.Format("%s\\SEZNAMUCETNICHJEDNOTEK.FDB", DatabasePath.GetString());
    return file;
}

void QuorvelLoginTester::Attach(const std::string& server, const std::string& databaseFile,
                                const std::string& user, const std::string& password) {
    IBPP::Database db = MakeLoginTestDatabase(server, databaseFile, user, password);
    db->Connect();
    db->Disconnect();
}

IBPP::Service QuorvelLoginTester::ConnectService(const std::string& server, const std::string& user,
                                                 const std::string& password) {
    IBPP::Service service = IBPP::ServiceFactory(server, user, password);
    service->Connect();
    return service;
}

std::string QuorvelLoginTester::KeepLoginPassword(const std::string& server, const std::string& listFile,
                                                  const std::string& adminUser,
                                                  const std::string& adminPassword, const std::string& login,
                                                  const std::string& proposed) {
    IBPP::Database db = IBPP::DatabaseFactory(server, EngineDatabasePath(server, listFile).str(), adminUser,
                                              adminPassword, "", "", "");
    db->Connect();
    struct Detach {
        IBPP::Database& db;
        ~Detach() {
            try {
                if (db->Connected())
                    db->Disconnect();
            } catch (const IBPP::Exception&) {
            }
        }
    } detach{db};
    std::string password;
    const bool tableExists = KeeperTableExists(db);
    if (tableExists && ReadKeptPassword(db, login, password))
        return password;
    if (proposed.empty())
        throw IBPP::LogicException("KeepLoginPassword", "no password to keep");
    if (!tableExists) {
        try {
            RunStatement(db, kLoginKeeperTableSql, {});
        } catch (const IBPP::SQLException&) {
            // Another station made it meanwhile; anything else fails the insert below.
        }
    }
    try {
        RunStatement(db,
                     std::string("INSERT INTO ") + LOGIN_KEEPER_TABLE +
                         " (LOGIN_USER, LOGIN_PASSWORD) VALUES (?, ?)",
                     {login, proposed});
        return proposed;
    } catch (const IBPP::SQLException& e) {
        // A unique key refused the row: another station kept its password first.
        if (fbsql::IsDuplicate(e) && ReadKeptPassword(db, login, password))
            return password;
        throw;
    }
}

// --- The manager

QuorvelFBManagerCore::QuorvelFBManagerCore(const CString& DatabasePath, const CString& DatabaseName)
    : credentials(std::make_unique<QuorvelFBCredentials>()),
      settings(std::make_unique<QuorvelFBSettings>(DatabasePath, DatabaseName, this)) {
    LoadCredentials();
}

QuorvelFBManagerCore::~QuorvelFBManagerCore() = default;

QuorvelLoginTester& QuorvelFBManagerCore::Tester() {
    static QuorvelLoginTester real;
    return tester_ ? *tester_ : real;
}

CString QuorvelFBManagerCore::ServerText() const {
    return settings->server.IsEmpty() ? CString("localhost") : settings->server;
}

void QuorvelFBManagerCore::LoadCredentials() {
    remoteFiles = 0;
    credentials->adminUser = QuorvelConfValue("admin_user");
    credentials->initialAdminPassword = QuorvelConfValue("initial_admin_password");
    credentials->adminPassword = QuorvelConfValue("admin_password");
    credentials->secondUser = QuorvelConfValue("second_user");
    ReadScrambledStationFile(STATION_ADMIN_PASSWORD, QuorvelConfValue("key_admin_password"),
                             credentials->adminPassword);
    if (gDbUserName == "0x2")
        gDbUserName = QuorvelConfValue("app_user");
    if (gDbPassword == "0x6") {
        gDbPassword = CString();
        ReadScrambledStationFile(STATION_APP_PASSWORD, AppPasswordKey(), gDbPassword);
    }
    settings->server = QuorvelConfValue("default_server");
}

int QuorvelFBManagerCore::LoadServerName() {
    if (ReadScrambledStationFile(STATION_REMOTE_SERVER, QuorvelConfValue("key_remote_server"),
                                 settings->server)) {
        ++remoteFiles;
        return 2;
    }
    if (StationFileExists(STATION_SERVER_NAME)) {
        settings->server = ReadTextFile(StationFilePath(STATION_SERVER_NAME));
        return 1;
    }
    return 0;
}

int QuorvelFBManagerCore::LoadRemoteUserName() {
    if (!ReadScrambledStationFile(STATION_REMOTE_USER, QuorvelConfValue("key_remote_user"), gDbUserName))
        return 0;
    ++remoteFiles;
    return 1;
}

int QuorvelFBManagerCore::LoadRemotePassword() {
    if (!ReadScrambledStationFile(STATION_REMOTE_PASSWORD, QuorvelConfValue("key_remote_password"),
                                  gDbPassword))
        return 0;
    credentials->adminPassword = QuorvelConfValue("remote_admin_password");
    remotePassword_ = true;
    ++remoteFiles;
    return 1;
}

bool QuorvelFBManagerCore::TestUserLogin(const CString& user, const CString& password) {
    try {
        Tester().Attach(settings->server.str(), settings->GetDatabaseFile().str(), user.str(),
                        password.str());
        NoteLoginAccepted(settings->server.str(), user.str());
        return true;
    } catch (const IBPP::Exception&) {
        return false;
    }
}

int QuorvelFBManagerCore::TestAdminLogin(const CString& password) {
    attachCodes_.clear();
    attachReason_.Empty();
    attachError_.reset();
    try {
        Tester().Attach(settings->server.str(), settings->GetDatabaseFile().str(),
                        credentials->adminUser.str(), password.str());
        NoteLoginAccepted(settings->server.str(), credentials->adminUser.str());
        return 0;
    } catch (const IBPP::SQLException& e) {
        attachCodes_ = e.EngineCodes();
        attachReason_ = e.EngineMessage();
        attachError_ = std::make_shared<IBPP::SQLException>(e);
        return e.EngineCode() != 0 ? e.EngineCode() : -1;
    } catch (const IBPP::NoAnswer& e) {
        attachReason_ = e.ErrorMessage();
        return kNoAnswer;
    } catch (const IBPP::Exception& e) {
        attachReason_ = e.ErrorMessage();
        return -1;
    }
}

CString QuorvelFBManagerCore::DatabasePathText() const {
    return ShownDatabasePath(settings->server, settings->GetDatabaseFile());
}

int QuorvelFBManagerCore::TestConnection() {
    LoadServerName();
    LoadRemoteUserName();
    LoadRemotePassword();
    int code = TestAdminLogin(credentials->adminPassword);
    // A server that cannot check the login says so also while it stops or starts: asked once more
    // after a pause, its second answer decides.
    if (code == kIscLoginError) {
        Sleep(kLoginRetryMs);
        code = TestAdminLogin(credentials->adminPassword);
    }
    if (code == kNoAnswer) {
        MessageBox(boxOwner, attachReason_, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return FB_CONNECTION_NO_ANSWER;
    }
    // Another program has the database open: the start says that the folder is in use.
    if (code != 0 && settings->server.IsEmpty() && IsDatabaseInUseError(attachCodes_))
        return FB_CONNECTION_IN_USE;
    // A file the program may not open is no server's problem and no damage: its rights are said.
    if (code != 0 && attachError_ &&
        ClassifyDatabaseFailure(*attachError_, settings->server.str()) == DatabaseFailure::noPermission) {
        MessageBox(boxOwner,
                   DatabaseFailureText(DatabaseFailure::noPermission, *attachError_, settings->server.str(),
                                       settings->GetDatabaseFile().str()) +
                       "\n\nProgram se nyní ukončí.",
                   DATABASE_FAILURE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
        return FB_CONNECTION_NO_PERMISSION;
    }
    // A file that is there but no readable database is told apart from a missing one; so is
    // anything else in the file's place (a folder, a device): it is no database either.
    struct stat st;
    const bool filePresent =
        settings->server.IsEmpty() && ::stat(plat::NativePath(settings->GetDatabaseFile()).c_str(), &st) == 0;
    if (code != 0 &&
        (IsDamagedDatabaseError(attachCodes_, filePresent) || (filePresent && !S_ISREG(st.st_mode))))
        return ReportDamagedDatabase();
    const ConnectionFailure failure = ClassifyEngineCode(code);
    if (failure == ConnectionFailure::unreachable || failure == ConnectionFailure::databaseNotFound)
        return ReportConnectionFailure(failure);
    const CString server = ServerText();
    const UINT info = MB_OK | MB_ICONINFORMATION;
    CString text;
    if (failure == ConnectionFailure::loginRefused) {
        text.Format(
            "Chybné uživatelské jméno nebo heslo. \nZkontrolujte také zda je na serveru %s instalován "
            "hlavní program včetně serveru Firebird.",
            server.GetString());
        MessageBox(boxOwner, text, kCaption, info);
        return FB_CONNECTION_LOGIN_REFUSED;
    }
    switch (code) {
    case kIscWrongOds:
        text.Format(
            "Na serveru %s je nainstalována starší verze Firebirdu, která není vhodná pro spuštění tohoto "
            "programu. Tato starší verze může být potřebná pro funkci jiných, starších programů, které "
            "nemusí být pod novou verzí funkční. Provést aktualizaci serveru?",
            server.GetString());
        if (MessageBox(boxOwner, text, kCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
            MessageBox(
                boxOwner,
                "Server nebyl aktualizován, stanici můžete připojit k serveru nainstalovanému na jiném "
                "počítači. Server se nainstaluje automaticky při plné instalaci tohoto programu.",
                plat::ApplicationTitle(), MB_OK);
            return FB_CONNECTION_NOT_FOUND;
        }
        return FB_CONNECTION_OLD_SERVER;
    case 0:
    case -99:
        break;
    default:
        text.Format(
            "Omlouváme se, nastala chyba při komunikaci se serverem Firebird. \nČíslo chyby: %d laskavě "
            "nahlaste na adresu %s",
            code, QuorvelConfValue("support_address").GetString());
        MessageBox(boxOwner, text, kCaption, info);
        break;
    }
    if (TestUserLogin(gDbUserName, gDbPassword))
        return FB_CONNECTION_OK;
    CString candidate = credentials->initialAdminPassword;
    if (TestUserLogin(credentials->adminUser, credentials->adminPassword))
        candidate = credentials->adminPassword;
    if (ReadScrambledStationFile(STATION_ADMIN_PASSWORD, QuorvelConfValue("key_admin_password"),
                                 credentials->adminPassword))
        candidate = credentials->adminPassword;
    const int candidateCode = TestAdminLogin(candidate);
    if (candidateCode == 0)
        return SetUpUsers(candidate);
    // Only a refused password asks for the administrator's password; any other failure of the
    // server asks for the server again, so a right password is never asked for over and over.
    const ConnectionFailure candidateFailure = ClassifyEngineCode(candidateCode);
    if (candidateFailure == ConnectionFailure::loginRefused)
        return FB_CONNECTION_NO_ADMIN_PASSWORD;
    if (candidateFailure != ConnectionFailure::other)
        return ReportConnectionFailure(candidateFailure);
    return FB_CONNECTION_NOT_FOUND;
}

int QuorvelFBManagerCore::ReportConnectionFailure(ConnectionFailure failure) {
    const CString server = ServerText();
    CString text;
    if (failure == ConnectionFailure::unreachable) {
        text.Format("Server %s není dostupný", server.GetString());
        MessageBox(boxOwner, text, kCaption, MB_OK | MB_ICONINFORMATION);
        return FB_CONNECTION_UNREACHABLE;
    }
    // The path as the server was asked for it.
    const CString path = DatabasePathText();
    text.Format("Databáze %s na serveru %s nebyla nalezena.", path.GetString(), server.GetString());
    MessageBox(boxOwner, text, kCaption, MB_OK | MB_ICONINFORMATION);
    return FB_CONNECTION_NOT_FOUND;
}

int QuorvelFBManagerCore::ReportDamagedDatabase() {
    MessageBox(boxOwner, DamagedDatabaseText(DatabasePathText(), attachReason_), plat::ApplicationTitle(),
               MB_OK | MB_ICONEXCLAMATION);
    return FB_CONNECTION_DAMAGED_DATABASE;
}

namespace {

// Adds the login with the password, or gives an existing one that password; when neither works,
// throws the refusal of the adding.
void SetLoginPassword(IBPP::IService& service, const CString& user, const CString& password) {
    IBPP::User login;
    login.username = user.str();
    login.password = password.str();
    try {
        service.AddUser(login);
    } catch (const IBPP::SQLException& refused) {
        try {
            service.ModifyUser(login);
        } catch (const IBPP::Exception&) {
            throw refused;
        }
    }
}

} // namespace

int QuorvelFBManagerCore::SetUpUsers(const CString& candidate) {
    try {
        const std::string server = settings->server.str();
        const std::string listFile = settings->GetCompanyListFile().str();
        const auto kept = [&](const CString& user) {
            return CString(Tester().KeepLoginPassword(server, listFile, credentials->adminUser.str(),
                                                      candidate.str(), user.str(),
                                                      MakeLoginPassword().str()));
        };
        // The remote mode brings its application password in its own station file.
        const CString appPassword = remotePassword_ ? gDbPassword : kept(gDbUserName);
        const CString secondPassword = kept(credentials->secondUser);
        IBPP::Service service =
            Tester().ConnectService(server, credentials->adminUser.str(), candidate.str());
        if (!TestUserLogin(gDbUserName, appPassword))
            SetLoginPassword(*service, gDbUserName, appPassword);
        if (!TestUserLogin(credentials->secondUser, secondPassword))
            SetLoginPassword(*service, credentials->secondUser, secondPassword);
        service->Disconnect();
        gDbPassword = appPassword;
        credentials->secondPassword = secondPassword;
        if (!remotePassword_ &&
            !WriteScrambledStationFile(STATION_APP_PASSWORD, appPassword, AppPasswordKey())) {
            CString text;
            text.Format("Soubor %s nebyl uložen", STATION_APP_PASSWORD);
            MessageBox(boxOwner, text, kCaption, MB_OK | MB_ICONINFORMATION);
        }
        return FB_CONNECTION_USERS_CREATED;
    } catch (const IBPP::Exception& e) {
        const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
        CString text;
        text.Format("Nastavení uživatelů databáze na serveru %s se nezdařilo.\n\n%s",
                    ServerText().GetString(), sql ? sql->EngineMessage() : e.ErrorMessage());
        MessageBox(boxOwner, text, kCaption, MB_OK | MB_ICONINFORMATION);
        return FB_CONNECTION_NO_ADMIN_PASSWORD;
    }
}

} // namespace QuorvelUniDLL
