// The start-up's care of the embedded engine's databases: the session marker that tells a crash
// from a clean end, and the validation it leads to.
#include "app/EngineUpkeep.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "FbTestSupport.h"
#include "plat/files.h"
#include "plat/folderlock.h"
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
    // once, and forgets a file of the folder that is gone (a first start's database under its
    // temporary name, renamed since), so the clean end takes the marker away.
    Write(Marker(), file + "\n" + folder.File("DATAQUORVEL.FDB.new") + "\n");
    EXPECT_EQ(std::vector<std::string>{VALIDATION_PROGRESS_TEXT}, LookAfter());
    EXPECT_FALSE(EngineDatabaseOwesValidation(file));
    EXPECT_EQ("1", fbtest::Scalar(Db(), "SELECT COUNT(*) FROM PARAMFIRMA"));
    db->Disconnect();
    db.reset();
    EndEngineSession();
    EXPECT_FALSE(std::filesystem::exists(Marker()));
    EXPECT_TRUE(responder.Boxes().empty());
}

// Another running program holds the data folder (its lock, here a second lock object, which
// conflicts as another process's would): its marker is left to it.
TEST_F(EngineUpkeepTest, AMarkerOfAProgramHoldingTheFolderIsLeftToIt) {
    Write(Marker(), file + "\n");
    plat::FolderLock other;
    ASSERT_EQ(plat::FolderLock::Result::held, other.Take(plat::DataFolder()));
    EXPECT_TRUE(LookAfter().empty());
    Db();
    EXPECT_EQ(file + "\n", Read(Marker())); // this process notes nothing into it
    db->Disconnect();
    db.reset();
}

// A program on the folder that the folder's lock did not reach (another mount of the folder)
// has the database open: the validation its marker asks for is refused as "already opened", and
// the step says the folder is in use, with no box; the marker, and the lines of files this mount
// does not find, stay as they were.
TEST_F(EngineUpkeepTest, ADatabaseOpenInAnotherProgramMakesTheFolderInUseAndKeepsItsMarker) {
    const std::string listed = file + "\n/mnt/jinde/DataQuorvel/DATAQUORVEL.FDB\n";
    Write(Marker(), listed);
    fbtest::OtherEngineProcess other(file);
    ASSERT_TRUE(other.Attached());
    std::vector<std::string> lines;
    EXPECT_FALSE(LookAfterEmbeddedDatabases(CString(folder.Path().c_str()), "firma.fdb",
                                            [&](const CString& line) { lines.push_back(line.str()); }));
    EXPECT_TRUE(responder.Boxes().empty());
    AbandonEngineSession();
    EXPECT_EQ(listed, Read(Marker()));
}

} // namespace
} // namespace apptest
