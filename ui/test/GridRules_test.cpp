/*
 * Checks the grid's decisions without a window: which record a paging command shows first, which
 * cells are locked, which records a period or search leaves shown, and what text a report prints.
 * Tests that need records write a store file, open it, and often set or clear flags on `viewOrder`
 * by hand to imitate a filter or a search hit. The rules then read or change those same flags, so
 * the order of steps within a test matters. Positions passed in and out count from 0, and -1
 * stands for no target.
 */
#include "ui/GridRules.h"

#include "GridStoreFixture.h"

using namespace QuorvelUniDLL;
using namespace gridtest;

namespace {

class GridRulesTest : public dwtest::StoreTest {};

// The rows call the rule directly, so each `page` describes a whole screen by itself and needs no
// earlier command.
TEST_F(GridRulesTest, PagingCommandsFollowTheirTable) {
    auto store = OpenGridFile(WriteGridFile("g", NumberedRows(40)));
    struct Case {
        int command;
        GridPage page;
        int expected;
        const char* why;
    } cases[] = {
        {GRID_CMD_PAGE_DOWN, {40, 15, 0, 1, 2}, 14, "the old last line stays visible"},
        {GRID_CMD_PAGE_DOWN, {40, 15, 25, 26, 27}, 39, "first equals count - lines"},
        {GRID_CMD_PAGE_DOWN, {40, 15, 26, 27, 28}, -1, "past count - lines"},
        {GRID_CMD_PAGE_DOWN, {10, 15, 0, 1, 2}, -1, "fewer records than lines"},
        {GRID_CMD_PAGE_UP, {40, 15, 10, 11, 12}, 0, "from 10 back to 0"},
        {GRID_CMD_PAGE_UP, {40, 15, 20, 21, 22}, 5, "one page back"},
        {GRID_CMD_FIRST_PAGE, {40, 15, 20, 21, 22}, 0, ""},
        {GRID_CMD_FIRST_PAGE, {0, 15, 0, 0, 0}, -1, "empty store"},
        {GRID_CMD_LAST_PAGE, {40, 15, 0, 1, 2}, 25, ""},
        {GRID_CMD_LAST_PAGE, {10, 15, 0, 1, 2}, -1, "fewer records than lines"},
        {GRID_CMD_LINE_DOWN, {40, 15, 3, 4, 5}, 4, "the position on line 1"},
        {GRID_CMD_LINE_DOWN, {40, 15, 3, 4, 0}, 3, "line 1 empty: first"},
        {GRID_CMD_LINE_DOWN, {10, 15, 0, 1, 2}, -1, "fewer records than lines"},
        {GRID_CMD_LINE_UP, {40, 15, 0, 1, 2}, 0, "at the top"},
        {GRID_CMD_LINE_UP, {40, 15, 5, 6, 7}, 4, "the position before line 0"},
    };
    // The command and the reason are printed on failure, because several rows share one command.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GridPagingTarget(*store, c.command, c.page)) << c.command << " " << c.why;
}

TEST_F(GridRulesTest, LineUpSkipsRecordsOutsideTheFilter) {
    auto store = OpenGridFile(WriteGridFile("g", NumberedRows(10)));
    // Hides positions 4 and 3. Line up from first position 5 must step over both and stop at 2.
    store->viewOrder[4]->flags &= ~DW_REC_SHOWN;
    store->viewOrder[3]->flags &= ~DW_REC_SHOWN;
    EXPECT_EQ(2, GridPagingTarget(*store, GRID_CMD_LINE_UP, {10, 5, 5, 6, 7}));
    // With 0 to 2 hidden as well, no shown record is left above position 5, so the answer is -1
    // and not 0.
    for (int p = 0; p < 3; ++p)
        store->viewOrder[p]->flags &= ~DW_REC_SHOWN;
    EXPECT_EQ(-1, GridPagingTarget(*store, GRID_CMD_LINE_UP, {10, 5, 5, 6, 7}));
}

TEST_F(GridRulesTest, LockingStartsAtTheFirstEmptyLineNumber) {
    EXPECT_EQ(6, GridFirstLockedCell(9, 3, {"1", "2", ""}));
    EXPECT_EQ(9, GridFirstLockedCell(9, 3, {"1", "2", "3"}));
    EXPECT_EQ(0, GridFirstLockedCell(9, 3, {"", "", ""}));
    EXPECT_EQ(2, GridLinePosition("3"));
    EXPECT_EQ(-1, GridLinePosition(""));
    EXPECT_EQ(-1, GridLinePosition("0"));
}

// The results fit count - lines / 2 with whole division, held at 0: 40 - 7 = 33, 14 - 7 = 7, and 5
// - 7 would be negative, so 0.
TEST_F(GridRulesTest, NewRecordCentresLargeStoresAndDrawsSmallOnesFromTheTop) {
    EXPECT_EQ(0, GridNewRecordFirst(5, 15));
    EXPECT_EQ(7, GridNewRecordFirst(14, 15));
    EXPECT_EQ(33, GridNewRecordFirst(40, 15));
}

TEST_F(GridRulesTest, PeriodKeepsBothBoundsAndRespectsTheSearch) {
    auto store = OpenGridFile(WriteGridFile("g", {{"a", 20231231, 1},
                                                  {"b", 20240101, 2},
                                                  {"c", 20240115, 3},
                                                  {"d", 20240131, 4},
                                                  {"e", 20240201, 5}}));
    // The fourth argument picks the date cell. Records dated exactly on either bound stay shown,
    // and the answer is the position of the first one inside, here "b" at 1.
    EXPECT_EQ(1, GridApplyPeriod(*store, 20240101, 20240131, 1, false));
    const uint32_t shown[5] = {0, DW_REC_SHOWN, DW_REC_SHOWN, DW_REC_SHOWN, 0};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(shown[p], store->viewOrder[p]->flags & DW_REC_SHOWN) << p;
    EXPECT_EQ(CString(" od: 01.01.2024 do: 31.01.2024"), GridPeriodText(20240101, 20240131));

    // Marks one hit inside the period and one after it, so that the next call must combine both
    // conditions to leave position 3 alone.
    store->viewOrder[3]->flags |= DW_REC_FOUND;
    store->viewOrder[4]->flags |= DW_REC_FOUND;
    // The search keeps only the hit inside the period; the first position ignores the search.
    EXPECT_EQ(1, GridApplyPeriod(*store, 20240101, 20240131, 1, true));
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(p == 3, (store->viewOrder[p]->flags & DW_REC_SHOWN) != 0) << p;
    // No record falls in January 2025, which is reported as -1.
    EXPECT_EQ(-1, GridApplyPeriod(*store, 20250101, 20250131, 1, false));

    // Clearing the search also undoes the period: the records hidden by the call before are shown
    // again and the found marks are gone.
    GridClearSearch(*store);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(uint32_t(DW_REC_SHOWN), store->viewOrder[p]->flags & (DW_REC_SHOWN | DW_REC_FOUND));
}

// An empty or blank text is accepted and means no date, so an open bound is not an error. A
// two-digit year is read as 20xx, and 29.2. passes in 2024 but not in 2023.
TEST_F(GridRulesTest, PeriodDatesMustBeRealDays) {
    struct Case {
        const char* text;
        bool ok;
        DateInt date;
    } cases[] = {
        {"1.1.2024", true, 20240101}, {"31.12.2024", true, 20241231}, {"29.2.2024", true, 20240229},
        {"", true, NO_DATE},          {"  ", true, NO_DATE},          {"31.2.2024", false, 0},
        {"29.2.2023", false, 0},      {"1.13.2024", false, 0},        {"x", false, 0},
        {"0.1.2024", false, 0},       {"1.1.24", true, 20240101},
    };
    for (const Case& c : cases) {
        // A value the parser does not produce in these rows, so the check for refused texts can
        // tell that the caller's date was left untouched.
        DateInt date = -5;
        EXPECT_EQ(c.ok, GridParsePeriodDate(c.text, date)) << c.text;
        if (c.ok)
            EXPECT_EQ(c.date, date) << c.text;
        else
            EXPECT_EQ(-5, date) << c.text;
    }
}

TEST_F(GridRulesTest, ReportTagsAndHeading) {
    // Column 0 is at 0; later ones are at column * 7 - 4, so 1 gives 3, 2 gives 10 and 49 gives
    // 339. The number has at least two digits but may grow to three.
    EXPECT_EQ(CString("<S00>"), GridReportTag(0, 7, 4));
    EXPECT_EQ(CString("<S03>"), GridReportTag(1, 7, 4));
    EXPECT_EQ(CString("<S10>"), GridReportTag(2, 7, 4));
    EXPECT_EQ(CString("<S339>"), GridReportTag(49, 7, 4));
    // An active search puts its text in the heading in place of the filter suffix; without a
    // search the text "abc" is ignored and the suffix is used.
    EXPECT_EQ(CString("Faktury od: 01.01.2024 do: 31.01.2024 - výběr: 'abc' "),
              GridReportHeading("Faktury", GridPeriodText(20240101, 20240131), true, "abc", " (filtr)"));
    EXPECT_EQ(CString("Faktury (filtr)"), GridReportHeading("Faktury", "", false, "abc", " (filtr)"));
}

GridReportSpec ThreeColumnSpec() {
    GridReportSpec spec;
    // Counts the row-number column too, which is index 0 and gets no title or field here; the
    // three data columns start at 1.
    spec.columnCount = 4;
    spec.titles[1] = "Název";
    spec.titles[2] = "Datum";
    spec.titles[3] = "Cena";
    spec.fields[1] = 1;
    spec.fields[2] = 2;
    spec.fields[3] = 3;
    spec.kinds = {0, 0, 3, 1};
    // Ready-made text that the markup appends after the record count. It matches the shown
    // amounts: 10.50 + 21.00 + 31.50 = 63.00.
    spec.totalSuffix = " Celkem: 63.00";
    return spec;
}

TEST_F(GridRulesTest, MarkupOfThreeShownRecordsEndsWithTheTotalLine) {
    auto store = OpenGridFile(WriteGridFile("g", {{"Alfa", 20240105, 10.5},
                                                  {"skryty", 20240106, 1},
                                                  {"Beta", 20240107, 21},
                                                  {"Gama", 20240108, 31.5}}));
    // The hidden record must leave no gap: Beta is numbered 2, and the total counts 3 records.
    store->viewOrder[1]->flags &= ~DW_REC_SHOWN;
    const CString markup = GridReportMarkup(*store, ThreeColumnSpec());
    // Row numbers get two spaces per character short of 5, amounts per character short of 13.
    const std::string number = std::string(6, ' ');
    // The trailing space counts as a character. "1 " is 2 of 5, so 3 * 2 = 6 spaces; "10.50 " is 6
    // of 13, so 7 * 2 = 14.
    const std::string amount = std::string(14, ' ');
    const std::string expected = "<P><S00><S03>Název<S10>Datum<S17>Cena<S45></P><P><S00></P>"
                                 "<P><S00>" +
                                 number + "1 <S03>Alfa<S10>05.01.2024<S17>" + amount +
                                 "10.50 <S45></P>"
                                 "<P><S00>" +
                                 number + "2 <S03>Beta<S10>07.01.2024<S17>" + amount +
                                 "21.00 <S45></P>"
                                 "<P><S00>" +
                                 number + "3 <S03>Gama<S10>08.01.2024<S17>" + amount +
                                 "31.50 <S45></P>"
                                 "<P><S00>Celkem záznamů: 3  Celkem: 63.00<S45></P>";
    EXPECT_EQ(expected, markup.str());
}

TEST_F(GridRulesTest, MarkupWithFortyNineFieldsWritesFiftyTags) {
    auto store = OpenGridFile(WriteGridFile("g", {{"Alfa", 20240105, 10.5}}));
    GridReportSpec spec;
    // 49 data columns plus the row number. The last two tags are 48 * 7 - 4 = 332 and 49 * 7 - 4 =
    // 339, so three-digit positions have to be written here.
    spec.columnCount = 50;
    spec.kinds.assign(50, 0);
    for (int j = 1; j < 50; ++j) {
        spec.titles[j].Format("T%d", j);
        // Each column prints the same name cell, so a lost or shifted column would show up in the
        // tags and not in the values.
        spec.fields[j] = 1;
    }
    const CString markup = GridReportMarkup(*store, spec);
    EXPECT_EQ(0, markup.Find("<P><S00><S03>T1<S10>T2<S17>T3"));
    EXPECT_NE(-1, markup.Find("<S332>T48<S339>T49<S45></P>"));
    EXPECT_NE(-1, markup.Find("<S332>Alfa<S339>Alfa<S45></P>"));
    EXPECT_NE(-1, markup.Find("<P><S00>Celkem záznamů: 1 <S45></P>"));
}

} // namespace
