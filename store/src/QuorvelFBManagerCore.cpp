// The database manager without its window: logins, station files and the connection check.
#include "store/QuorvelFBManagerCore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plat/files.h"
#include "plat/ui.h"
#include "store/EnginePath.h"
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
const int kIscNetworkError = 335544721;
const int kIscIoError = 335544344;
const int kIscLogin = 335544472;
const int kIscWrongOds = 335544379;

const char kCaption[] = "Problém s připojením k serveru";

// The key position after position k: only the first (length - 2) characters take turns.
int NextKeyPosition(int k, int keyLength) {
    return k + 1 < keyLength - 2 ? k + 1 : 0;
}

int KeyCode(const CString& key, int k) {
    return key.GetLength() > 0 ? static_cast<signed char>(key.GetString()[k]) : 0;
}

} // namespace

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

// --- Settings and the tester

CString QuorvelFBSettings::GetDatabaseFile() const {
    CString file;
    file.Format("%s\\%s", DatabasePath.GetString(), DatabaseName.GetString());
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
    credentials->secondPassword = QuorvelConfValue("second_password");
    ReadScrambledStationFile(STATION_ADMIN_PASSWORD, QuorvelConfValue("key_admin_password"),
                             credentials->adminPassword);
    if (gDbUserName == "0x2")
        gDbUserName = QuorvelConfValue("app_user");
    if (gDbPassword == "0x6")
        gDbPassword = QuorvelConfValue("app_password");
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
    ++remoteFiles;
    return 1;
}

bool QuorvelFBManagerCore::TestUserLogin(const CString& user, const CString& password) {
    try {
        Tester().Attach(settings->server.str(), settings->GetDatabaseFile().str(), user.str(),
                        password.str());
        return true;
    } catch (const IBPP::Exception&) {
        return false;
    }
}

int QuorvelFBManagerCore::TestAdminLogin(const CString& password) {
    try {
        Tester().Attach(settings->server.str(), settings->GetDatabaseFile().str(),
                        credentials->adminUser.str(), password.str());
        return 0;
    } catch (const IBPP::SQLException& e) {
        return e.EngineCode() != 0 ? e.EngineCode() : -1;
    } catch (const IBPP::Exception&) {
        return -1;
    }
}

int QuorvelFBManagerCore::TestConnection() {
    LoadServerName();
    LoadRemoteUserName();
    LoadRemotePassword();
    const int code = TestAdminLogin(credentials->adminPassword);
    const CString server = ServerText();
    const UINT info = MB_OK | MB_ICONINFORMATION;
    CString text;
    switch (code) {
    case kIscNetworkError:
        text.Format("Server %s není dostupný", server.GetString());
        MessageBox(boxOwner, text, kCaption, info);
        return FB_CONNECTION_UNREACHABLE;
    case kIscIoError:
        text.Format("Databáze %s na serveru %s nebyla nalezena.", settings->GetDatabaseFile().GetString(),
                    server.GetString());
        MessageBox(boxOwner, text, kCaption, info);
        return FB_CONNECTION_NOT_FOUND;
    case kIscLogin:
        text.Format(
            "Chybné uživatelské jméno nebo heslo. \nZkontrolujte také zda je na serveru %s instalován "
            "hlavní program včetně serveru Firebird.",
            server.GetString());
        MessageBox(boxOwner, text, kCaption, info);
        return FB_CONNECTION_LOGIN_REFUSED;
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
    if (TestAdminLogin(candidate) != 0)
        return FB_CONNECTION_NO_ADMIN_PASSWORD;
    return SetUpUsers(candidate);
}

int QuorvelFBManagerCore::SetUpUsers(const CString& candidate) {
    try {
        IBPP::Service service =
            Tester().ConnectService(settings->server.str(), credentials->adminUser.str(), candidate.str());
        IBPP::User app;
        app.username = gDbUserName.str();
        app.password = gDbPassword.str();
        service->AddUser(app);
        if (!TestUserLogin(credentials->secondUser, credentials->secondPassword)) {
            IBPP::User second;
            second.username = credentials->secondUser.str();
            second.password = credentials->secondPassword.str();
            service->AddUser(second);
        }
        service->Disconnect();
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
