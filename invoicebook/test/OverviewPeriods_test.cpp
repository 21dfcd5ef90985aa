// The period store of the overview panel and the codes and records of the reports.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "invoicebook/OverviewReports.h"

namespace {

using namespace QuorvelUniDLL;

// Adds nothing to its base; it gives the period store tests their own suite name.
class OverviewPeriodsTest : public apptest::DataFolderTest {};

// Only obdobi.dw exists at first. Opening the store must create obdSesKP.dw with identical bytes,
// and record 1 must then yield the start date put into the old file.
TEST_F(OverviewPeriodsTest, FirstUseCopiesTheStationPeriodFile) {
    const std::string obdobi = apptest::StationFile(3, {"a", "b", "c"}, {{1, 20240301}});
    apptest::Write(folder.Path() + "/Data/obdobi.dw", obdobi);
    auto store = OpenReportPeriodStore("Data\\");
    ASSERT_TRUE(store);
    EXPECT_EQ(obdobi, apptest::Read(folder.Path() + "/Data/obdSesKP.dw"));
    DateInt from = 0, to = 0;
    ReadReportPeriod(*store, 1, from, to);
    EXPECT_EQ(20240301, from);
}

TEST_F(OverviewPeriodsTest, WithoutEitherFileTheStoreRefusesAfterItsMessage) {
    // Scripts the reply to the expected message box; the open must then return an empty pointer.
    responder.Answer("nebyl nalezen", IDOK);
    EXPECT_FALSE(OpenReportPeriodStore("Data"));
}

TEST_F(OverviewPeriodsTest, MissingRecordsAreAppendedAsReportPeriodsAndSaved) {
    apptest::Write(folder.Path() + "/Data/obdSesKP.dw", apptest::StationFile(2, {"a", "b"}));
    {
        auto store = OpenReportPeriodStore("Data");
        ASSERT_TRUE(store);
        // The file holds records 0 and 1, so preparing 1 changes nothing and returns 0, while
        // preparing 2 appends a record and returns 1.
        EXPECT_EQ(0, PrepareReportPeriodRecord(*store, 1));
        EXPECT_EQ(1, PrepareReportPeriodRecord(*store, 2));
        // Lets pending background work finish before the store closes and the file is read again.
        plat::WaitForBackgroundWork();
    }
    auto reread = OpenReportPeriodStore("Data");
    ASSERT_TRUE(reread);
    ASSERT_EQ(3, reread->recordCount);
    EXPECT_EQ("Obdobi sestav", std::string(reread->GetRecordTexts(2)[0].GetString()));
    DateInt from = 0, to = 0;
    ReadReportPeriod(*reread, 2, from, to);
    // An appended record starts with both bounds at 1.1.2000, and these must survive the reload.
    EXPECT_EQ(20000101, from);
    EXPECT_EQ(20000101, to);
}

TEST(OverviewCodesTest, EachCodeRunsItsReportOverItsPeriodRecord) {
    struct Case {
        int code, kind, record;
    };
    // The mapping is no plain offset: 1012 gives kind 9 but 1013 gives 8. Code 1006 has no report,
    // so its -1 is checked and its record is skipped.
    const Case cases[] = {{1001, 0, 1},  {1002, 1, 0},  {1003, 2, 2}, {1004, 3, 2}, {1005, 11, 2},
                          {1006, -1, 2}, {1007, 12, 2}, {1008, 4, 1}, {1009, 5, 1}, {1010, 6, 1},
                          {1011, 7, 1},  {1012, 9, 1},  {1013, 8, 1}, {1014, 10, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, OverviewKindOfCode(c.code)) << c.code;
        if (c.kind >= 0) {
            EXPECT_EQ(c.record, OverviewPeriodRecord(c.kind)) << c.code;
        }
    }
}

} // namespace
