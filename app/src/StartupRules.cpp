// The window-free rules of the start-up.
#include "app/StartupRules.h"

#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

CString SettingsFileName() {
    const bool remote = StationFileExists(REMOTE_INSTALL_FILE) && StationFileExists(STATION_REMOTE_USER) &&
                        StationFileExists(STATION_REMOTE_PASSWORD);
    return remote ? GLOB_PARAM_REMOTE_FILE : GLOB_PARAM_FILE;
}

RemoteCompletion CompleteRemoteInstallation(QuorvelDw& settings) {
    if (!StationFileExists(REMOTE_INSTALL_FILE))
        return RemoteCompletion::notNeeded;
    const CString path = StationFilePath(REMOTE_INSTALL_FILE);
    const CString text = ReadTextFile(path);
    if (text == REMOTE_INSTALL_DONE)
        return RemoteCompletion::notNeeded;
    if (settings.recordCount < 3)
        return RemoteCompletion::failed;
    const int lineEnd = text.Find('\n');
    const CString folder = lineEnd < 0 ? text : text.Left(lineEnd);
    const char* const values[] = {FIRST_COMPANY_NAME, FIRST_DATABASE_FILE, nullptr};
    for (int record = 0; record < 3; ++record) {
        settings.currentPosition = record;
        settings.SetCurrentRecordTexts({values[record] ? CString(values[record]) : folder}, {0});
    }
    // The mark follows only a settings file that holds the records, so a failed save repeats the step.
    if (QuorvelDw::SaveThreadProc(settings.PrepareSave()) != 0)
        return RemoteCompletion::failed;
    return WriteTextFile(path, REMOTE_INSTALL_DONE) == 0 ? RemoteCompletion::done : RemoteCompletion::failed;
}

bool IsLocalServer(const CString& server) {
    // The loopback names, alone or with the server's port ("127.0.0.1/3051"), name this station.
    const int slash = server.Find('/');
    const CString host = slash < 0 ? server : server.Left(slash);
    return server.IsEmpty() || host == "localhost" || host == "127.0.0.1";
}

CString DataCaption(const CString& company, const CString& server, int remoteFiles) {
    CString caption;
    if (remoteFiles > 0)
        caption.Format("Online %s", company.GetString());
    else if (IsLocalServer(server))
        caption.Format("Data: %s", company.GetString());
    else
        caption.Format("Data: %s na %s", company.GetString(), server.GetString());
    return caption;
}

CString SafeFolderName(const CString& companyName) {
    std::string name = companyName.str();
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\\' || c == '/' || c == ':' || (c == '.' && i > 0 && name[i - 1] == '.'))
            name[i] = '_';
    }
    if (name.empty() || name == ".")
        name = "_";
    return CString(name.c_str());
}

CString LocalDataFolderFor(const CString& companyName) {
    return "Data\\" + SafeFolderName(companyName) + "\\";
}

} // namespace QuorvelUniDLL
