#pragma once
// The database manager's window: a hidden frame "Quorvel" that the start-up shows, as the main
// window, only to run the set-up wizard. The wizard's input boxes post their codes to it
// (QN_SERVER_NAME_ENTERED, QN_ADMIN_PASSWORD_ENTERED); every completed path ends the program.
// The logins, station files and the connection check are QuorvelFBManagerCore's.

#include "plat/wnd.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

class QuorvelInputBox;

// The help page of the server-name box, in the data folder.
constexpr const char SERVER_NAME_HELP_FILE[] = "Help\\Morvanika\\instalaceProgramu.htm";
// The folder of the company databases that scripts/office-server.sh makes by default.
constexpr const char DEFAULT_SERVER_DATABASE_FOLDER[] = "/srv/quorvel";

class QuorvelFBManager : public CFrameWnd, public QuorvelFBManagerCore {
public:
    // Creates the hidden window and fills the logins; deletes itself when its window goes.
    QuorvelFBManager(CString DatabasePath, CString DatabaseName);
    ~QuorvelFBManager() override;

    // Opens the server-name box (code QN_SERVER_NAME_ENTERED); returns 0. An accepted name then
    // asks for the database folder on that server (QN_DATABASE_FOLDER_ENTERED); both are kept for
    // the next start, which the wizard ends in.
    int AskServerName(CString helpFile, bool prefill);
    // Opens the database-folder box for enteredServer.
    void AskDatabaseFolder();
    // Nothing is uninstalled here: -2 (after a box) when the server is another computer,
    // else -1 after the box that tells the user to update Firebird with the package manager.
    int UninstallOldServer();

    // The wizard's box opened last (not owned).
    QuorvelInputBox* inputBox = nullptr;
    // The server name accepted in the wizard, until its database folder is accepted.
    CString enteredServer;

protected:
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;
    // The window has no content: shown behind a wizard box (which is wider but lower) it shows
    // the face colour of the box, not a white page above and below it.
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    void OpenBox(const CString& title, const CString& prompt, int code, bool password,
                 const CString& helpFile, RECT rect);
    void PostBackToBox(int code);
};

// The application's one long-lived manager (made by the start-up).
extern QuorvelFBManager* gFbManager;

} // namespace QuorvelUniDLL
