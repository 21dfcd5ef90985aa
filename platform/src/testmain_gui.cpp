// Main of the test programs with windows: offscreen Qt (unless QT_QPA_PLATFORM is set) on a
// pinned 1280 x 1024 screen at 96 dpi, a private runtime folder, the C numeric locale and a
// private data folder. Windows left open are destroyed before the Qt application.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "plat/cstring.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "plat/wnd.h"
#include "wndinternal.h"

namespace plat::detail {
// The desktop's box answered from inside its own modal loop (testing_modal.cpp).
int ShowSelfAnsweringBox(HWND owner, const CString& text, const CString& caption, UINT type, int answer);
} // namespace plat::detail

namespace {

bool gUnexpectedBox = false;

// A message box that reached the built-in responder was not scripted by the test: it fails.
class UnexpectedBoxes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { plat::DefaultResponder().Clear(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        for (const plat::MessageBoxRecord& box : plat::DefaultResponder().Boxes()) {
            std::fprintf(stderr, "%s.%s: unexpected message box \"%s\" (%s)\n", info.test_suite_name(),
                         info.name(), box.textUtf8.c_str(), box.captionUtf8.c_str());
            gUnexpectedBox = true;
        }
    }
};

} // namespace

// The offscreen platform plugin leaks its screen object at exit, and the Firebird client its
// one-time character set converters (its own and ICU's); LeakSanitizer is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so\nleak:libfbclient.so\nleak:libicuuc.so\nleak:libEngine12.so\n";
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    char runtime[] = "/tmp/quorvel-xdg-XXXXXX";
    const char* runtimeDir = mkdtemp(runtime);
    if (!runtimeDir)
        return 2;
    setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    ::testing::InitGoogleTest(&argc, argv);
    char tmpl[] = "/tmp/quorvel-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir || !plat::PrepareDataFolder(dir))
        return 2;
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_ALL, "C");
    // The database engine reads file names in the character type of the process: UTF-8.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    plat::PinScreen(1280, 1024, 96);
    plat::SetModalBoxRunner(&plat::detail::ShowSelfAnsweringBox);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedBoxes);
    int rc = RUN_ALL_TESTS();
    if (gUnexpectedBox)
        rc = 1;
    plat::ShutdownPlatform();
    plat::DeleteFolder(CString(dir));
    plat::DeleteFolder(CString(runtimeDir));
    return rc;
}
