// The start-up's care of the embedded engine's databases: the session marker that tells a crash
// from a clean end, and the validation it leads to.
#include "app/EngineUpkeep.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "plat/files.h"
#include "store/EngineSession.h"

namespace apptest {
namespace {

using namespace QuorvelUniDLL;

class EngineUpkeepTest : public CompanyTest {
protected:
    void TearDown() override {
        EndEngineSession();
        CompanyTest::TearDown();
    }
    std::string Marker() const { return plat::DataFolder() + "/" + ENGINE_SESSION_MARKER; }
    // Runs the start-up's step; the splash lines it showed.
    std::vector<std::string> LookAfter() {
        std::vector<std::string> lines;
        LookAfterEmbeddedDatabases(CString(folder.Path().c_str()), "firma.fdb",
                                   [&](const CString& line) { lines.push_back(line.str()); });
        return lines;
    }
};

TEST_F(EngineUpkeepTest, OnlyADatabaseLeftByAProgramWithoutACleanEndIsValidated) {
    // A program that ended cleanly left no marker: nothing to validate.
    EXPECT_TRUE(LookAfter().empty());
    // Its own attachments are noted before the engine opens them ...
    Db();
    EXPECT_EQ(file + "\n", Read(Marker()));
    db->Disconnect();
    db.reset();
    // ... and its clean end takes the marker away.
    EndEngineSession();
    EXPECT_FALSE(std::filesystem::exists(Marker()));

    // A program killed with the database open leaves the marker: the next start validates it
    // once, and a file that is gone is skipped.
    Write(Marker(), file + "\n" + folder.File("gone.fdb") + "\n");
    EXPECT_EQ(std::vector<std::string>{VALIDATION_PROGRESS_TEXT}, LookAfter());
    EXPECT_FALSE(EngineDatabaseOwesValidation(file));
    EXPECT_EQ("1", fbtest::Scalar(Db(), "SELECT COUNT(*) FROM PARAMFIRMA"));
    db->Disconnect();
    db.reset();
    EndEngineSession();
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(EngineUpkeepTest, AMarkerHeldByARunningProgramIsLeftToIt) {
    Write(Marker(), file + "\n");
    const int held = ::open(Marker().c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    EXPECT_TRUE(LookAfter().empty());
    Db();
    EXPECT_EQ(file + "\n", Read(Marker())); // this process notes nothing into it
    db->Disconnect();
    db.reset();
    ::close(held);
}

} // namespace
} // namespace apptest
