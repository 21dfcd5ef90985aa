#pragma once
// The application object: brings the program from an empty process to the invoice form, or to
// the database manager's set-up wizard when the connection check finds a problem, and owns the
// global tables for the whole run. GUI thread only.
#include <string>

#include "app/AppDataRecord.h"
#include "app/GlobalTableLoad.h"
#include "plat/wnd.h"

namespace QuorvelUniDLL {

class CHlavniOkno;
class MainForm;

class CFakturaAplikace : public CWinApp {
public:
    CFakturaAplikace();
    ~CFakturaAplikace() override;

    // Always TRUE; the program keeps running only when a main window exists afterwards.
    BOOL InitInstance() override;

    // The splash rectangles, the payment booking fields, the state fields, the warehouse window
    // parameters and today's date.
    void InitEnvironment();
    // The product texts and the PDF author.
    void InitProductData();
    // gLocalDataFolder and gWarehouseDataFolder of the company in settings record 0.
    void InitDataFolders();
    // Logo, stamp and the current customer from "obdobi.dw".
    void ReadStationOptions();
    // The data folders, the copies of missing station files and the load of every global table;
    // false when a station file could not be opened (its box shown).
    bool LoadGlobalTables();
    // After a company switch: every global table again from the new company's database, under a
    // splash of its own; the station options are read again. True when every table was read.
    bool ReloadGlobalTables();
    // Rights of the two logins on the company's tables; 0.
    int GrantTableRights();

    // Takes the path of a connection check result: 0, 2 (grants first) and unknown results the
    // normal path once the company database proved one of ours, 3 and 36 the manager's password
    // prompt, 34 the server-name box, 37 a box and then as 34, 35 the package manager's advice and
    // no window; 38 (a damaged database file, its box shown) and a database that is not one of ours
    // (its box) end the program with status 1.
    void FollowConnectionResult(int result);
    // The normal path after the check: tables, station options, main window, caption, splash end.
    // Defined with the form, which it creates.
    void OpenMainWindow();
    // The sign-in of the user once the main window is up.
    void HandOverToSignIn();
    // Deletes the stores that no main window deleted (a set-up path, an early end).
    void ReleaseGlobalTables();
    // The end asked for from outside (SIGTERM, the end of the session): the form's fields are
    // kept in the working file and the main window ends as on "Konec", without the question;
    // without a main window the message loop ends.
    void EndOnRequest();

    GlobalTables tables;
    GlobalSettings settings;
    RECT splashFrameRect{};
    RECT splashTextRect{};
    HICON gAppIcon = nullptr;
    AppDataRecord data;
    CHlavniOkno* gMainWindow = nullptr;
    // The exit status of the run: 1 when the start ended on a company database it could not use.
    int endStatus = 0;
    // Told in one box as the start begins, when not empty; the start then goes on.
    CString startNotice;

    // gMainWindow through the interface the application's windows use; nullptr without a main
    // window. Defined with the form.
    MainForm* Form() const;
    // gMainWindow as a window; nullptr without one.
    CWnd* MainWindow() const;

private:
    // The first start on a data folder without a settings file; false after its box.
    bool RunFirstStart();
    // The end of a start on a company database that cannot be used (its box shown): no main
    // window, exit status 1.
    void EndOnUnusableDatabase();
    // The end of a start whose database (a native path) another program has open: the box of the
    // folder in use, or of the shared database and its holder when it lies outside the data
    // folder; the session marker left as it is, no main window, exit status 1.
    void EndOnFolderInUse(const std::string& database);
    // Ends the start as EndOnFolderInUse when another running program holds a database of the
    // embedded engine's folder of the company database (program paths), before anything is
    // written there; false when none is held (or a server keeps the databases).
    bool EndWhenDatabasesHeld(const CString& databaseFolder, const CString& databaseFile);
    void ShowSplash();
    void CloseSplash();
};

// The running application object, or nullptr when the process has none.
CFakturaAplikace* TheApp();
// The program's entry behind main(): the application object of the run and its message loop;
// the notice (when not empty) is told once as the start begins.
int RunQuorvel(int argc, char** argv, const CString& startNotice = CString());
struct StartProblem;
// Shows the box of a problem that stopped the program before it started (on the standard error
// too) and returns its exit status.
int EndWithStartProblem(int argc, char** argv, const StartProblem& problem);

} // namespace QuorvelUniDLL
