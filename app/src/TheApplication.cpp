// The one application object of the program.
#include "app/CFakturaAplikace.h"

namespace QuorvelUniDLL {

namespace {
CFakturaAplikace gApp;
} // namespace

int RunQuorvel(int argc, char** argv) {
    const int result = plat::RunApplication(argc, argv);
    gApp.ReleaseGlobalTables();
    return result;
}

} // namespace QuorvelUniDLL
