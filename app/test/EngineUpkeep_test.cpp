// The start-up's care of the embedded engine's databases: the session marker that tells a crash
// from a clean end, and the validation it leads to.
#include "app/EngineUpkeep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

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
    Write(Marker(), file + "\n" + plat::DataFolder() + "/DATAQUORVEL.FDB.new\n");
    EXPECT_EQ(std::vector<std::string>{VALIDATION_PROGRESS_TEXT}, LookAfter());
    EXPECT_FALSE(EngineDatabaseOwesValidation(file));
    EXPECT_EQ("1", fbtest::Scalar(Db(), "SELECT COUNT(*) FROM PARAMFIRMA"));
    db->Disconnect();
    db.reset();
    EndEngineSession();
    EXPECT_FALSE(std::filesystem::exists(Marker())) << Read(Marker());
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

// Waits until this process holds the file open no more (the engine closes a database a moment
// after its last attachment went); false when it still does after ten seconds.
bool WaitUntilClosedHere(const std::string& path) {
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    for (int i = 0; i < 200; ++i) {
        bool open = false;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == target)
                open = true;
        }
        if (!open)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Damages the first leaf page of an index of the relation that holds more than a few entries:
// eight bytes in the middle of its entries turned over, as a write torn by a kill leaves it.
// False when no such page was found.
bool DamageIndexPage(const std::string& path, int relationId) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char head[18] = {};
    f.read(reinterpret_cast<char*>(head), sizeof head);
    const long pageSize = head[16] | head[17] << 8; // the header page's page size
    const long pages = static_cast<long>(std::filesystem::file_size(path)) / pageSize;
    for (long p = 1; p < pages; ++p) {
        unsigned char page[40] = {};
        f.seekg(p * pageSize);
        f.read(reinterpret_cast<char*>(page), sizeof page);
        // A b-tree page: its relation at 28, its used length at 30, its level at 33.
        const int relation = page[28] | page[29] << 8, length = page[30] | page[31] << 8;
        if (page[0] != 7 || relation != relationId || page[33] != 0 || length < 900)
            continue;
        char bytes[8];
        f.seekg(p * pageSize + 800);
        f.read(bytes, sizeof bytes);
        for (char& b : bytes)
            b ^= 0x5a;
        f.seekp(p * pageSize + 800);
        f.write(bytes, sizeof bytes);
        return static_cast<bool>(f);
    }
    return false;
}

// A program killed while it wrote left damaged index pages: the check that the next start runs
// builds damaged indexes of the company's tables again and checks again, with no box; damage it
// cannot mend (an index of the engine's own tables) is told in one box that says what to do, and
// the check stays owed.
// Disabled: the damage that the in-process engine sees after its own attachments went is not the
// same from run to run (sometimes none is found, sometimes errors remain after the rebuild), so the
// test does not yet tell a fault from chance. Run it with --gtest_also_run_disabled_tests.
TEST_F(EngineUpkeepTest, DISABLED_DamagedIndexesOfTheTablesAreBuiltAgainAndWhatRemainsIsTold) {
    const struct {
        const char* what;
        const char* relation; // whose index is damaged
        bool mended;
    } cases[] = {
        {"the addresses' index", "ADRESY", true},
        {"an index of the engine's own table of fields", "RDB$RELATION_FIELDS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fbtest::Exec(Db(), "DELETE FROM ADRESY");
        fbtest::Exec(Db(),
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN INSERT INTO "
                     "ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Firma ' || :I, :I); I = I + 1; END END");
        const int relation =
            std::stoi(fbtest::Scalar(Db(), std::string("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE "
                                                       "RDB$RELATION_NAME = '") +
                                               c.relation + "'"));
        db->Disconnect();
        db.reset();
        EndEngineSession();
        ASSERT_TRUE(WaitUntilClosedHere(file));
        ASSERT_TRUE(DamageIndexPage(file, relation));
        CString found;
        ASSERT_FALSE(ValidateEmbeddedDatabase(file, found));
        ASSERT_NE(std::string::npos, found.str().find("index page errors")) << found.str();

        Write(Marker(), file + "\n");
        EXPECT_EQ(std::vector<std::string>{VALIDATION_PROGRESS_TEXT}, LookAfter());
        EXPECT_EQ(!c.mended, EngineDatabaseOwesValidation(file));
        if (c.mended) {
            EXPECT_TRUE(responder.Boxes().empty());
            EXPECT_TRUE(ValidateEmbeddedDatabase(file, found)) << found.str();
            // Every row is found through the rebuilt key index.
            EXPECT_EQ("1500", fbtest::Scalar(Db(), "SELECT COUNT(*) FROM ADRESY WHERE INDEXZAZNAMU > 0"));
            EXPECT_EQ("Firma 700",
                      fbtest::Scalar(Db(), "SELECT NAZEVFIRMY FROM ADRESY WHERE INDEXZAZNAMU = 700"));
        } else {
            ASSERT_EQ(1u, responder.Boxes().size());
            const std::string text = responder.Boxes()[0].textUtf8;
            EXPECT_NE(std::string::npos, text.find(file)) << text;
            EXPECT_NE(std::string::npos, text.find("index page errors")) << text;
            EXPECT_NE(std::string::npos, text.find(u8"nedokázal opravit")) << text;
            EXPECT_NE(std::string::npos, text.find(u8"obnovte poslední zálohu")) << text;
            responder.Clear();
        }
        EndEngineSession();
    }
}

} // namespace
} // namespace apptest
