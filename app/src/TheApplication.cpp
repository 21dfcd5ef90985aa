// The one application object of the program.
#include "app/CFakturaAplikace.h"

#include <cstdio>
#include <cstdlib>

#include "app/StartupRules.h"
#include "fb/ibpp.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "store/EngineLockFolder.h"
#include "store/EngineSession.h"
#include "store/QuorvelServiceJob.h"

namespace QuorvelUniDLL {

namespace {

CFakturaAplikace gApp;

[[noreturn]] void EndWithoutEngine(int status) {
    RemoveEngineLockFolder();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int RunQuorvel(int argc, char** argv, const CString& startNotice) {
    gApp.startNotice = startNotice;
    // A request to end (SIGTERM, SIGINT) ends the program by its own way, which closes the
    // databases first; the engine must not close them under it.
    IBPP::LeaveEndSignalsToProcess();
    // The display's connection broke: no window can show any more. The databases are closed as at
    // the end, without the windows, and the program ends with status 1. The work of the workers
    // ends first, as at every end: a backup or sweep that the engine runs for one would be cut
    // short under it.
    plat::SetDisplayLostHandler([] {
        if (IBPP::AnAttachHangs())
            EndWithoutEngine(1);
        plat::WaitForBackgroundWork();
        gApp.ReleaseGlobalTables();
        // A command whose box or dialog was up when the display went (the backup's question, the
        // restore's file dialog) holds its own store in a frame that never resumes, and so does a
        // backup or restore whose service was attached and whose worker had not begun: their
        // attachments are closed here, before a finished restore is completed beside them.
        IBPP::DetachIdleServices();
        IBPP::DetachIdleDatabases();
        CompletePendingRestore();
        if (IBPP::EveryDatabaseDetached())
            EndEngineSession();
        EndWithoutEngine(1);
    });
    const int result = plat::RunApplication(argc, argv);
    // An attach that never answered holds the engine: it could not shut down, so the program
    // ends without it (its marker stays for the next start's check).
    if (IBPP::AnAttachHangs())
        EndWithoutEngine(gApp.endStatus != 0 ? gApp.endStatus : result);
    gApp.ReleaseGlobalTables();
    // A restore whose engine finished while the program was ending is completed as the user asked.
    CompletePendingRestore();
    // The marker goes only after every database was closed cleanly; otherwise the next start
    // validates the databases it lists.
    if (IBPP::EveryDatabaseDetached())
        EndEngineSession();
    RemoveEngineLockFolder();
    return gApp.endStatus != 0 ? gApp.endStatus : result;
}

int EndWithStartProblem(int argc, char** argv, const StartProblem& problem) {
    std::fprintf(stderr, "quorvel: %s\n", plat::Cp1250ToUtf8(problem.text.str()).c_str());
    // Before the start the platform is not running yet; a test runs it with its own responder.
    const bool own = !plat::PlatformRunning();
    if (own && !plat::InitPlatform(argc, argv))
        return problem.exitCode;
    if (own) {
        plat::InstallDesktopResponder();
        // A request to end closes the box as its OK would.
        plat::SetEndRequestHandler([] {});
    }
    MessageBox(nullptr, problem.text, problem.caption, MB_OK | MB_ICONEXCLAMATION);
    if (own)
        plat::ShutdownPlatform();
    return problem.exitCode;
}

} // namespace QuorvelUniDLL
