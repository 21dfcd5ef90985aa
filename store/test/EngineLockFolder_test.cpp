// The embedded engine's lock folder of the program: one per data folder, the program's alone.
#include "store/EngineLockFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FbTestSupport.h"
#include "fb/ibpp.h"

namespace {

namespace fs = std::filesystem;
using namespace QuorvelUniDLL;

// Each test runs in a process of its own (ctest), whose engine is not used before the test uses
// it: the folder is chosen as the program's start chooses it.
TEST(EngineLockFolderTest, EachDataFolderHasItsOwnFolderEmptiedForTheProgramThatHoldsIt) {
    if (IBPP::EngineUsed())
        GTEST_SKIP() << "the engine of this process was used before the test";
    fbtest::TempFolder data;
    const std::string folder = UseEngineLockFolder(data.File("a"), true);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, std::getenv("FIREBIRD_LOCK"));
    struct stat st;
    ASSERT_EQ(0, ::lstat(folder.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ(::getuid(), st.st_uid);

    // What a killed program left there goes at the next start on the folder.
    std::ofstream(folder + "/fb_lock_mgr") << "left";
    EXPECT_EQ(folder, UseEngineLockFolder(data.File("a"), true));
    EXPECT_TRUE(fs::is_empty(folder));

    const struct {
        const char* name;
        std::string dataFolder;
        bool held;
    } others[] = {
        {"another data folder", data.File("b"), true},
        {"the folder not held: a fresh folder of the process", data.File("a"), false},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        const std::string other = UseEngineLockFolder(c.dataFolder, c.held);
        EXPECT_FALSE(other.empty());
        EXPECT_NE(folder, other);
        EXPECT_NE("/tmp/firebird", other);
    }

    // Once the engine was used it keeps the folder it read: nothing changes.
    const std::string used = std::getenv("FIREBIRD_LOCK");
    fbtest::CreateEmbedded(data.File("x.fdb"))->Disconnect();
    EXPECT_EQ("", UseEngineLockFolder(data.File("c"), true));
    EXPECT_EQ(used, std::getenv("FIREBIRD_LOCK"));
    EXPECT_FALSE(fbtest::EngineMemoryFolders(getpid()).empty());
    for (const std::string& mapped : fbtest::EngineMemoryFolders(getpid()))
        EXPECT_EQ(used, mapped);
    RemoveEngineLockFolder();
    EXPECT_FALSE(fs::exists(used));
}

} // namespace
