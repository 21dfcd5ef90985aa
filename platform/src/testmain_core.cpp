// Main of the test programs without windows: C numeric locale, a private data folder, and the
// headless responder checked for boxes nobody expected.
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "plat/cstring.h"
#include "plat/files.h"

// The Firebird client keeps its one-time character set converters (its own and ICU's) to the
// end; LeakSanitizer is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfbclient.so\nleak:libicuuc.so\nleak:libEngine12.so\n";
}

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    // The database engine reads file names in the character type of the process: UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // A private runtime folder (and data folder, where named mutexes keep their lock files)
    // keeps test processes that run side by side from holding each other's locks.
    char runtime[] = "/tmp/quorvel-xdg-XXXXXX";
    const char* runtimeDir = mkdtemp(runtime);
    if (!runtimeDir) return 2;
    setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    ::testing::InitGoogleTest(&argc, argv);
    char tmpl[] = "/tmp/quorvel-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir || !plat::PrepareDataFolder(dir)) return 2;
    int rc = RUN_ALL_TESTS();
    plat::DeleteFolder(CString(dir));
    plat::DeleteFolder(CString(runtimeDir));
    return rc;
}
