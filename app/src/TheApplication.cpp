// The one application object of the program.
#include "app/CFakturaAplikace.h"

#include <cstdio>

#include "app/StartupRules.h"
#include "fb/ibpp.h"
#include "plat/ui.h"
#include "store/EngineSession.h"

namespace QuorvelUniDLL {

namespace {
CFakturaAplikace gApp;
} // namespace

int RunQuorvel(int argc, char** argv) {
    // A request to end (SIGTERM, SIGINT) ends the program by its own way, which closes the
    // databases first; the engine must not close them under it.
    IBPP::LeaveEndSignalsToProcess();
    const int result = plat::RunApplication(argc, argv);
    gApp.ReleaseGlobalTables();
    // The marker goes only after every database was closed cleanly; otherwise the next start
    // validates the databases it lists.
    if (IBPP::EveryDatabaseDetached())
        EndEngineSession();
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
