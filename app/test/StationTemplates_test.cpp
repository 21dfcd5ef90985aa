// The station templates of a first start and the copies a company folder gets from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "DwFixture.h"
#include "app/OwnPictures.h"
#include "app/StationTemplates.h"
#include "plat/files.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace apptest {
namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

// Writes the station templates into a fresh data folder before each fixture test, then reads them
// back as records or compares them byte for byte. The copying test goes on from there: it fills a
// company folder from the templates, alters it and fills it again to see what is kept. The picture
// test needs no folder and reads the bitmap headers straight from the bytes in memory.
class StationTemplatesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        CString error;
        ASSERT_TRUE(WriteStationTemplates(STATION_TEMPLATE_FOLDER, error)) << error.str();
    }
};

TEST_F(StationTemplatesTest, TemplatesHoldTheRecordsTheirReadersUse) {
    QuorvelDw obdobi("Data\\source\\obdobi.dw", -1);
    ASSERT_FALSE(obdobi.LoadWasRefused());
    EXPECT_EQ(13, obdobi.recordCount); // no bank-account upgrade is needed
    EXPECT_EQ("-1", dwtest::Row(obdobi, 1)[2]);
    // The periods of a new company are the current calendar year.
    const std::string year = std::to_string(TodayInt() / 10000);
    // TodayInt gives the date as yyyymmdd, so dividing by 10000 leaves the year: 20250314 becomes
    // 2025 and the period runs from 20250101 to 20251231.
    EXPECT_EQ((std::vector<std::string>{U("Období knihy faktur"), year + "0101", year + "1231", "0"}),
              dwtest::Row(obdobi, 0));
    EXPECT_EQ(U("Index záznamu bankovního účtu"), dwtest::Row(obdobi, 12)[0]);
    EXPECT_EQ(FileBytes("Data/source/obdobi.dw"), FileBytes("Data/source/obdSesKP.dw"));

    QuorvelDw quick("Data\\source\\rychlotisk.dw", -1);
    ASSERT_EQ(13, quick.recordCount);
    const char* const lastKinds[] = {"Valutová doložka", "DL úsporný bez cen", "DL s rámečky bez cen",
                                     "DL prezentační bez cen"};
    // The four kinds are rows 9 to 12, the last of the 13 records.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((std::vector<std::string>{U(lastKinds[i]), "0", "2", "0"}), dwtest::Row(quick, 9 + i));

    QuorvelDw warehouse("Data\\source\\Sklad\\ObdobiSklad.dw", -1);
    ASSERT_EQ(4, warehouse.recordCount);
    for (int row : {0, 1})
        EXPECT_EQ((std::vector<std::string>{year + "0101", year + "1231"}),
                  (std::vector<std::string>{dwtest::Row(warehouse, row)[1], dwtest::Row(warehouse, row)[2]}));
    EXPECT_EQ((std::vector<std::string>{U("Zapnout podporu BarCodeReader"), "1", "0", "0"}),
              dwtest::Row(warehouse, 2));
    EXPECT_EQ((std::vector<std::string>{U("Zapnout přenos kódu do faktury"), "0", "0", "0"}),
              dwtest::Row(warehouse, 3));

    EXPECT_EQ(LogoPictureBmp(), FileBytes("Data/source/logo.bmp"));
}

TEST_F(StationTemplatesTest, ACompanyFolderGetsTheFilesItLacksAndKeepsItsOwn) {
    const std::string local = U("Data/Hlavní firma/");
    ASSERT_TRUE(CopyMissingStationFiles("Data\\Hlavní firma\\", "Data\\Hlavní firma\\Sklad\\"));
    for (const char* name : {"obdobi.dw", "rychlotisk.dw", "logo.bmp", "obdSesKP.dw"})
        EXPECT_EQ(FileBytes("Data/source/" + std::string(name)), FileBytes(local + name)) << name;
    EXPECT_EQ(FileBytes("Data/source/Sklad/ObdobiSklad.dw"), FileBytes(local + "Sklad/ObdobiSklad.dw"));

    // A changed file stays; a deleted one comes back from the templates.
    std::ofstream(local + "obdobi.dw", std::ios::binary) << "vlastni";
    fs::remove(local + "rychlotisk.dw");
    ASSERT_TRUE(CopyMissingStationFiles("Data\\Hlavní firma\\", "Data\\Hlavní firma\\Sklad\\"));
    // The text is no valid settings record and is still kept, because a file's presence decides
    // and not its content.
    EXPECT_EQ("vlastni", FileBytes(local + "obdobi.dw"));
    EXPECT_EQ(FileBytes("Data/source/rychlotisk.dw"), FileBytes(local + "rychlotisk.dw"));
}

TEST(OwnPicturesTest, PicturesAreUncompressedBitmapsOfTheirSize) {
    struct Case {
        std::string bytes;
        int width, height;
    } cases[] = {{SplashPictureBmp(), 382, 249}, {LogoPictureBmp(), 160, 60}};
    for (const Case& c : cases) {
        // The two headers take 14 and 40 bytes, so a picture with any pixels is longer than 54.
        ASSERT_GT(c.bytes.size(), 54u);
        EXPECT_EQ("BM", c.bytes.substr(0, 2));
        // Reads only the two low bytes, lowest first, which is enough for these sizes: 382 is
        // stored as 7E 01. Without the unsigned casts the byte A0 of width 160 could turn
        // negative.
        const auto i32 = [&](size_t at) {
            return static_cast<int>(static_cast<unsigned char>(c.bytes[at]) |
                                    static_cast<unsigned char>(c.bytes[at + 1]) << 8);
        };
        EXPECT_EQ(c.width, i32(18));
        EXPECT_EQ(c.height, i32(22));
        EXPECT_EQ(24, i32(28));
        // Each row is padded to a multiple of four bytes: 382 pixels take 1146 bytes, padded to
        // 1148, and 249 rows with the headers make 285906.
        EXPECT_EQ(54u + static_cast<size_t>((c.width * 3 + 3) / 4 * 4 * c.height), c.bytes.size());
    }
}

} // namespace
} // namespace apptest
