// Main of the test programs with windows: offscreen Qt (unless QT_QPA_PLATFORM is set) on a
// pinned 1280 x 1024 screen at 96 dpi, a private runtime folder, the C numeric locale and a
// private data folder. Windows left open are destroyed before the Qt application.
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "plat/cstring.h"
#include "plat/files.h"
#include "plat/wnd.h"

// The offscreen platform plugin leaks its screen object at exit; LeakSanitizer is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\n"; }

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    char runtime[] = "/tmp/quorvel-xdg-XXXXXX";
    const char* runtimeDir = mkdtemp(runtime);
    if (!runtimeDir) return 2;
    setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    ::testing::InitGoogleTest(&argc, argv);
    char tmpl[] = "/tmp/quorvel-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir || !plat::PrepareDataFolder(dir)) return 2;
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_ALL, "C");
    // The database engine reads file names in the character type of the process: UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    plat::PinScreen(1280, 1024, 96);
    int rc = RUN_ALL_TESTS();
    plat::ShutdownPlatform();
    plat::DeleteFolder(CString(dir));
    plat::DeleteFolder(CString(runtimeDir));
    return rc;
}
