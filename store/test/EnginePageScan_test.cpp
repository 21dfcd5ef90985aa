// The read of every page of a database file before the engine attaches it: a database the test
// makes is whole, and so is it with a table of many rows; a page overwritten, a page in use gone to
// zeros and a file cut short are each found with the page. Pages that a killed writer left handed
// out but never written are no damage.
#include "store/EnginePageScan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "SqlFixture.h"
#include "plat/testtools.h"
#include "store/EngineSession.h"

namespace {

using namespace QuorvelUniDLL;
using namespace dwtest;

const size_t kPageSize = 4096; // what fbtest::CreateEmbedded makes

class EnginePageScanTest : public SqlFixture {
protected:
    void SetUp() override {
        SqlFixture::SetUp();
        MakeTable(db, "ADRESY", "NAZEV VARCHAR(200), POCET INTEGER");
        fbtest::Exec(db,
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN INSERT INTO "
                     "ADRESY VALUES (LPAD('', 150, 'x'), :I, 0, :I); I = I + 1; END END");
        db->Disconnect();
        db.reset();
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The number of the last page of the type (5: data), 0 when none.
    size_t LastPageOf(char type) const {
        size_t found = 0;
        for (size_t page = 1; (page + 1) * kPageSize <= bytes.size(); ++page)
            if (bytes[page * kPageSize] == type)
                found = page;
        return found;
    }
    EnginePageScan ScanWith(const std::function<void(std::string&)>& damage) {
        std::string changed = bytes;
        damage(changed);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
        return CheckEngineFilePages(file, false);
    }
    std::string bytes;
};

TEST_F(EnginePageScanTest, AWholeDatabaseIsWholeAndEachDamageIsFoundWithItsPage) {
    EXPECT_TRUE(ScanEngineFilePages(file).whole);
    const size_t data = LastPageOf(5);
    ASSERT_GT(data, 2u);
    const std::string page = std::to_string(data);
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* found; // UTF-8
    } cases[] = {
        {"a data page overwritten",
         [&](std::string& b) {
             for (size_t i = 0; i < kPageSize; ++i)
                 b[data * kPageSize + i] = static_cast<char>(0x5a ^ (i * 7));
         },
         u8"je přepsaný nebo poškozený"},
        {"a page whose header names another page",
         [&](std::string& b) { b[data * kPageSize + 12] = static_cast<char>(b[data * kPageSize + 12] + 1); },
         u8"je přepsaný nebo poškozený"},
        {"a data page in use gone to zeros",
         [&](std::string& b) { b.replace(data * kPageSize, kPageSize, std::string(kPageSize, '\0')); },
         u8"je prázdná, ačkoli ji databáze používá"},
        {"the file cut short in a page", [&](std::string& b) { b.resize(data * kPageSize + 100); },
         u8"je zkrácený"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EnginePageScan scan = ScanWith(c.damage);
        EXPECT_FALSE(scan.whole);
        const std::string found = plat::Cp1250ToUtf8(scan.found.str());
        EXPECT_NE(std::string::npos, found.find(c.found)) << found;
        if (std::string(c.what) != "the file cut short in a page") {
            EXPECT_NE(std::string::npos, found.find(u8"stránka č. " + page)) << found;
        }
    }
    // The page gone to zeros is one the scan alone cannot judge; after a crash it is left to the
    // validation that comes next.
    ScanWith([&](std::string& b) { b.replace(data * kPageSize, kPageSize, std::string(kPageSize, '\0')); });
    const EnginePageScan unsure = ScanEngineFilePages(file);
    EXPECT_TRUE(unsure.whole);
    EXPECT_EQ(1u, unsure.unwrittenInUse);
    EXPECT_NE(std::string::npos,
              plat::Cp1250ToUtf8(unsure.unwrittenFound.str()).find(u8"stránka č. " + page));
    EXPECT_TRUE(CheckEngineFilePages(file, true).whole);
    // Pages never written at the end of the file (the engine grows it ahead) are no damage.
    EXPECT_TRUE(ScanWith([](std::string& b) { b.append(8 * kPageSize, '\0'); }).whole);
}

// A writer killed while it inserts leaves pages that the page inventory counts in use but that were
// never written (the engine writes a page before anything refers to it). The check after the crash
// leaves them to its validation, which finds the database whole (indexes it finds damaged built
// again, as the start does); the pages stay, and the check of every later start lets the file
// open too, where the engine reads every row.
TEST_F(EnginePageScanTest, PagesAKilledWriterLeftUnwrittenAreNoDamageAfterTheCrashNorLater) {
    ASSERT_TRUE(fbtest::WaitUntilClosedHere(file));
    ASSERT_TRUE(
        KillWriterLeavingPagesUnwritten(file, "INSERT INTO ADRESY VALUES (LPAD('', 150, 'y'), :I, 0, :I)"));
    EXPECT_TRUE(CheckEngineFilePages(file, true).whole);
    CString found;
    ValidationOutcome outcome = ValidateEmbeddedDatabase(file, found);
    if (outcome == ValidationOutcome::damaged && RebuildDamagedIndexes(file, found) > 0)
        outcome = ValidateEmbeddedDatabase(file, found);
    ASSERT_EQ(ValidationOutcome::whole, outcome) << found.str();
    ASSERT_GT(ScanEngineFilePages(file).unwrittenInUse, 0u);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const EnginePageScan checked = CheckEngineFilePages(file, false);
        EXPECT_TRUE(checked.whole) << plat::Cp1250ToUtf8(checked.found.str());
        IBPP::Database db = fbtest::AttachEmbedded(file);
        EXPECT_EQ("3000", fbtest::Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
        EXPECT_EQ("2999", fbtest::Scalar(db, "SELECT MAX(POCET) FROM ADRESY"));
        db->Disconnect();
        ASSERT_TRUE(fbtest::WaitUntilClosedHere(file));
    }
}

} // namespace
