// The start-up's care of the embedded engine's databases: the session marker that tells a crash
// from a clean end, and the validation it leads to.
#include "app/EngineUpkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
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
        result = LookAfterEmbeddedDatabases(CString(folder.Path().c_str()), "firma.fdb",
                                            [&](const CString& line) { lines.push_back(line.str()); });
        return lines;
    }
    UpkeepResult result = UpkeepResult::goOn;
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
    EXPECT_EQ(UpkeepResult::folderInUse,
              LookAfterEmbeddedDatabases(CString(folder.Path().c_str()), "firma.fdb",
                                         [&](const CString& line) { lines.push_back(line.str()); }));
    EXPECT_TRUE(responder.Boxes().empty());
    AbandonEngineSession();
    EXPECT_EQ(listed, Read(Marker()));
}

// A marker that lost its list (empty: its program could not write it; ending inside a line: killed
// while it wrote; a folder in its place: it cannot be read) tells nothing of what its program
// opened: the start checks every database of the program, those with the program's mark in the
// data folder and the company database of the settings wherever it lies, and mends an index
// damaged meanwhile, with no box. A database of another program in the data folder is never
// touched.
TEST_F(EngineUpkeepTest, AMarkerThatLostItsListMakesTheStartCheckEveryDatabaseOfTheProgram) {
    const std::string databases = plat::DataFolder() + "/DataQuorvel";
    const std::string other = databases + "/DATAQUORVEL2.FDB";
    const std::string foreign = databases + "/CIZI.FDB";
    std::filesystem::create_directories(databases);
    std::filesystem::copy_file(TemplateFile(), other);
    fbtest::CreateEmbedded(foreign)->Disconnect();
    ASSERT_TRUE(fbtest::WaitUntilClosedHere(foreign));
    const std::string foreignBytes = Read(foreign);
    const struct {
        const char* what;
        std::string marker;
        bool folder;
    } cases[] = {
        {"an empty marker", "", false},
        {"a marker ending inside its line", file.substr(0, file.size() / 2), false},
        {"a folder in the marker's place", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fbtest::Exec(Db(), "DELETE FROM ADRESY");
        fbtest::Exec(Db(), "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN "
                           "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Firma ' || :I, :I); "
                           "I = I + 1; END END");
        const int relation = std::stoi(
            fbtest::Scalar(Db(), "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADRESY'"));
        db->Disconnect();
        db.reset();
        EndEngineSession();
        ASSERT_TRUE(fbtest::WaitUntilClosedHere(file));
        ASSERT_TRUE(fbtest::DamageIndexPage(file, relation));
        if (c.folder)
            std::filesystem::create_directory(Marker());
        else
            Write(Marker(), c.marker);

        const std::vector<std::string> owed = BeginEngineSession();
        EXPECT_TRUE(EngineSessionLostItsList());
        EXPECT_NE(owed.end(), std::find(owed.begin(), owed.end(), other));
        EXPECT_EQ(owed.end(), std::find(owed.begin(), owed.end(), foreign));
        const std::vector<std::string> lines = LookAfter();
        EXPECT_GE(lines.size(), 2u);
        for (const std::string& database : {file, other})
            EXPECT_FALSE(EngineDatabaseOwesValidation(database)) << database;
        CString found;
        EXPECT_EQ(ValidationOutcome::whole, ValidateEmbeddedDatabase(file, found)) << found.str();
        EXPECT_EQ("Firma 700", fbtest::Scalar(Db(), "SELECT NAZEVFIRMY FROM ADRESY WHERE INDEXZAZNAMU = 700"));
        EXPECT_TRUE(foreignBytes == Read(foreign));
        EXPECT_TRUE(responder.Boxes().empty()) << responder.Boxes()[0].textUtf8;
        // A folder cannot be written as the marker: the start says so (the program's box).
        EXPECT_EQ(c.folder ? EISDIR : 0, EngineSessionWriteError());
        db->Disconnect();
        db.reset();
        EndEngineSession();
        // Every database checked: the clean end takes the marker away.
        EXPECT_EQ(c.folder, std::filesystem::exists(Marker()));
        std::filesystem::remove(Marker());
    }
    std::filesystem::remove_all(databases);
}

// The marker names the data folder's databases relative to the folder, so a copied or moved folder
// checks its own. An absolute line of another folder (the marker a copied or moved folder brought
// along from an older program) never has that folder's file checked, nor does a line that leads out
// of the folder: the folder's own databases are checked instead. A database of the settings'
// database folder outside the data folder keeps its absolute line and is checked.
TEST_F(EngineUpkeepTest, AMarkerHasOnlyTheFilesOfItsOwnFolderChecked) {
    const std::string databases = plat::DataFolder() + "/DataQuorvel";
    const std::string own = databases + "/DATAQUORVEL2.FDB";
    std::filesystem::create_directories(databases);
    std::filesystem::copy_file(TemplateFile(), own);
    fbtest::TempFolder elsewhere;
    const std::string foreign = elsewhere.File("DATAQUORVEL.FDB");
    std::filesystem::copy_file(TemplateFile(), foreign);
    const std::string foreignBytes = Read(foreign);
    const std::string outOfFolder = std::filesystem::relative(foreign, plat::DataFolder()).string();
    ASSERT_EQ(0u, outOfFolder.rfind("../", 0));
    const struct {
        const char* what;
        std::string marker;
        size_t checked; // validations: the own database, or every database of the program
    } cases[] = {
        {"its own file, relative", "DataQuorvel/DATAQUORVEL2.FDB\n", 1},
        {"its own file by an older program's absolute path", own + "\n", 1},
        {"another folder's file", foreign + "\n", 2},
        {"a line leading out of the folder", outOfFolder + "\n", 2},
        {"the settings' database folder elsewhere", file + "\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Marker(), c.marker);
        const std::vector<std::string> lines = LookAfter();
        EXPECT_EQ(UpkeepResult::goOn, result);
        EXPECT_EQ(c.checked, lines.size());
        EXPECT_FALSE(EngineDatabaseOwesValidation(own));
        EXPECT_FALSE(EngineDatabaseOwesValidation(file));
        EXPECT_FALSE(EngineDatabaseOwesValidation(foreign));
        EndEngineSession();
        EXPECT_FALSE(std::filesystem::exists(Marker())) << Read(Marker());
        EXPECT_TRUE(foreignBytes == Read(foreign)) << "another folder's database was written";
    }
    // What the session notes of the folder's database is relative to the folder.
    BeginEngineSession();
    IBPP::Database ownDb = fbtest::AttachEmbedded(own);
    EXPECT_EQ("DataQuorvel/DATAQUORVEL2.FDB\n", Read(Marker()));
    ownDb->Disconnect();
    EndEngineSession();
    EXPECT_TRUE(responder.Boxes().empty());
    std::filesystem::remove_all(databases);
}

// A validation counts as whole only by a whole answer: nothing told, or a summary whose counts
// are all of what the engine mended in place. A summary cut short before its counts (the engine
// hands it out in parts while it writes it), a refusal and a call whose end was not seen are no
// answer, and the check stays owed.
TEST(ValidationOutcomeTest, OnlyAWholeAnswerCountsAsWhole) {
    const int summaryCode = 335740952;
    const IBPP::SQLException warnings("Service::Validate", -999, {summaryCode, summaryCode},
                                      "Summary of validation errors\n\tNumber of pointer page warnings\t: 2");
    const IBPP::SQLException errors("Service::Validate", -999, {summaryCode, summaryCode, summaryCode},
                                    "Summary of validation errors\n\tNumber of index page errors\t: 1\n"
                                    "\tNumber of record level warnings\t: 3");
    const IBPP::SQLException cutShort("Service::Validate", -999, {summaryCode},
                                      "Summary of validation errors");
    const IBPP::SQLException inUse("Service::Validate", -902, {335544344, 335545107},
                                   "I/O error during \"open\" operation for file \"/data/firma.fdb\"\n"
                                   "Database already opened with engine instance, incompatible with current");
    const IBPP::LogicException noEnd("Service::Validate", "the service action did not finish");
    const IBPP::NoAnswer noAnswer("Service::Connect", "Databázový stroj neodpovídá.");
    const struct {
        const char* what;
        const IBPP::Exception* thrown;
        ValidationOutcome outcome;
    } cases[] = {
        {"nothing told", nullptr, ValidationOutcome::whole},
        {"only what was mended in place", &warnings, ValidationOutcome::whole},
        {"errors beside mended warnings", &errors, ValidationOutcome::damaged},
        {"a summary cut short before its counts", &cutShort, ValidationOutcome::unchecked},
        {"a refusal: another program has the file", &inUse, ValidationOutcome::unchecked},
        {"an action whose end was not seen", &noEnd, ValidationOutcome::unchecked},
        {"a service that did not answer", &noAnswer, ValidationOutcome::unchecked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.outcome, ValidationOutcomeOf(c.thrown)) << c.what;
}

// A program killed while it wrote left damaged index pages: the check that the next start runs
// builds damaged indexes of the company's tables again and checks again, with no box; damage it
// cannot mend (an index of the engine's own tables) is told in one box that says the start ends
// and what to do, and the check stays owed; so does a check that gets no whole answer (a file the
// engine cannot read as a database), with a box that says the check was not done.
TEST_F(EngineUpkeepTest, DamagedIndexesOfTheTablesAreBuiltAgainAndWhatRemainsIsTold) {
    enum Expected { mended, unmended, unchecked };
    const struct {
        const char* what;
        const char* relation; // whose index is damaged; none: the marker lists a file of no database
        Expected expected;
    } cases[] = {
        {"the addresses' index", "ADRESY", mended},
        {"an index of the engine's own table of fields", "RDB$RELATION_FIELDS", unmended},
        {"a file that is no database", nullptr, unchecked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string listed = folder.File("poskozena.fdb");
        if (c.relation) {
            listed = file;
            fbtest::Exec(Db(), "DELETE FROM ADRESY");
            fbtest::Exec(Db(), "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN "
                               "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Firma ' || :I, :I); "
                               "I = I + 1; END END");
            const int relation = std::stoi(fbtest::Scalar(
                Db(), std::string("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                          c.relation + "'"));
            db->Disconnect();
            db.reset();
            EndEngineSession();
            // The damage goes to the file once the engine no longer holds its pages.
            ASSERT_TRUE(fbtest::WaitUntilClosedHere(file));
            ASSERT_TRUE(fbtest::DamageIndexPage(file, relation));
            CString found;
            ASSERT_EQ(ValidationOutcome::damaged, ValidateEmbeddedDatabase(file, found));
            ASSERT_NE(std::string::npos, found.str().find("index page errors")) << found.str();
        } else {
            Write(listed, std::string(8192, 'x'));
        }

        Write(Marker(), listed + "\n");
        EXPECT_EQ(std::vector<std::string>{VALIDATION_PROGRESS_TEXT}, LookAfter());
        EXPECT_EQ(c.expected != mended, EngineDatabaseOwesValidation(listed));
        if (c.expected == mended) {
            EXPECT_TRUE(responder.Boxes().empty());
            CString found;
            EXPECT_EQ(ValidationOutcome::whole, ValidateEmbeddedDatabase(file, found)) << found.str();
            // Every row is found through the rebuilt key index.
            EXPECT_EQ("1500", fbtest::Scalar(Db(), "SELECT COUNT(*) FROM ADRESY WHERE INDEXZAZNAMU > 0"));
            EXPECT_EQ("Firma 700",
                      fbtest::Scalar(Db(), "SELECT NAZEVFIRMY FROM ADRESY WHERE INDEXZAZNAMU = 700"));
        } else {
            ASSERT_EQ(1u, responder.Boxes().size());
            const std::string text = responder.Boxes()[0].textUtf8;
            EXPECT_NE(std::string::npos, text.find(listed)) << text;
            EXPECT_NE(std::string::npos,
                      text.find(c.expected == unmended ? u8"nedokázal opravit" : u8"nepodařilo dokončit"))
                << text;
            if (c.expected == unmended) {
                EXPECT_NE(std::string::npos, text.find("index page errors")) << text;
                // The company's database with damage left: the start ends.
                EXPECT_NE(std::string::npos, text.find(u8"Program se nyní ukončí")) << text;
                EXPECT_EQ(UpkeepResult::companyDamaged, result);
            } else {
                EXPECT_EQ(UpkeepResult::goOn, result);
            }
            EXPECT_NE(std::string::npos, text.find(u8"obnovte poslední zálohu")) << text;
            responder.Clear();
        }
        EndEngineSession();
    }
}

} // namespace
} // namespace apptest
