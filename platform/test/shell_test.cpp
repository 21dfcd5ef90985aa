/*
 * Checks how a Windows command line is cut into arguments and how programs are started from such a
 * list with no shell in between. ShellExecute runs against a scripted responder that records the
 * call, while SpawnDetached starts a real process. The network test asks the machine itself and
 * skips the address checks where there is no suitable interface.
 */
#include "plat/shell.h"

#include <gtest/gtest.h>

#include "plat/ui.h"

namespace {

TEST(SplitWindowsCommandLine, FollowsWindowsQuotingRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  a   b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a; rm -rf x", {"a;", "rm", "-rf", "x"}},
        {"\"a; rm -rf x\"", {"a; rm -rf x"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\\\"a\\\"", {"\"a\""}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
        {"\"C:\\Program Files\\x\"", {"C:\\Program Files\\x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"ab\"c d\"e", {"abc de"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const CString& a : plat::SplitWindowsCommandLine(c.line)) got.push_back(a.str());
        EXPECT_EQ(c.args, got) << c.line;
    }
}

TEST(ShellExecute, GoesThroughTheResponderWithAnArgumentVector) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder use(responder);
    EXPECT_GT(ShellExecute(nullptr, "open", "gbak", "-b \"a; rm -rf x\" out.fbk", "", SW_SHOW), 32);
    // As in Win32, a result above 32 means success and 2 means file not found. The refused call is
    // not recorded, so one call is left below.
    EXPECT_EQ(2, ShellExecute(nullptr, "open", "", "", "", SW_SHOW));
    auto calls = responder.ShellCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("gbak", calls[0].fileUtf8);
    EXPECT_EQ((std::vector<std::string>{"-b", "a; rm -rf x", "out.fbk"}), calls[0].argsUtf8);
}

TEST(SpawnDetached, StartsAProgramWithoutAShell) {
    const std::string marker = "spawn-marker; touch injected";
    // A shell would cut this name at the semicolon and create a second file, "injected". Passed as
    // one argument, it names a single file.
    ASSERT_TRUE(plat::SpawnDetached("/bin/touch", {marker}));
    // The program runs on its own, so its file is awaited for up to 200 times 10 ms, about two
    // seconds.
    for (int i = 0; i < 200 && access(marker.c_str(), F_OK) != 0; ++i) usleep(10000);
    EXPECT_EQ(0, access(marker.c_str(), F_OK));
    EXPECT_NE(0, access("injected", F_OK));
    unlink(marker.c_str());
    EXPECT_FALSE(plat::SpawnDetached("/nonexistent/program", {}));
}

TEST(Network, HostNameAndFirstNonLoopbackAddress) {
    EXPECT_FALSE(plat::LocalHostName().empty());
    const std::string ip = plat::LocalIPv4();
    if (ip.empty()) GTEST_SKIP() << "no non-loopback IPv4 interface on this machine";
    EXPECT_NE(0u, ip.find("127."));
    EXPECT_EQ(3, std::count(ip.begin(), ip.end(), '.'));
}

}  // namespace
