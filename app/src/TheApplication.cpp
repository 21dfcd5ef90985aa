// The one application object of the program.
#include "app/CFakturaAplikace.h"

#include <cstdio>

#include "app/StartupRules.h"
#include "plat/ui.h"
#include "store/EngineSession.h"

namespace QuorvelUniDLL {

namespace {
CFakturaAplikace gApp;
} // namespace

int RunQuorvel(int argc, char** argv) {
    const int result = plat::RunApplication(argc, argv);
    gApp.ReleaseGlobalTables();
    // Every database is closed: the engine's session ended cleanly.
    EndEngineSession();
    return gApp.endStatus != 0 ? gApp.endStatus : result;
}

int EndWithStartProblem(int argc, char** argv, const StartProblem& problem) {
    std::fprintf(stderr, "quorvel: %s\n", plat::Cp1250ToUtf8(problem.text.str()).c_str());
    // Before the start the platform is not running yet; a test runs it with its own responder.
    const bool own = !plat::PlatformRunning();
    if (own && !plat::InitPlatform(argc, argv))
        return problem.exitCode;
    if (own)
        plat::InstallDesktopResponder();
    MessageBox(nullptr, problem.text, PROGRAM_CAPTION, MB_OK | MB_ICONEXCLAMATION);
    if (own)
        plat::ShutdownPlatform();
    return problem.exitCode;
}

} // namespace QuorvelUniDLL
