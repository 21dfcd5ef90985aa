/*
 * Checks the rules behind a page with a record list and a detail form: the text of list lines and
 * fields, filtering, the report's columns and markup, waiting for a running save, and the layout
 * in pixels. Most tests write rows to a store file, open it, and let the rules read cells and
 * flags from the store. Filters change the shown flags that later calls and the report depend on,
 * so steps within a test cannot be reordered freely. The report has to be defined before offsets
 * are set. The wait is driven through two callbacks, so it runs without a real save or real time.
 */
#include "ui/PageListRules.h"

#include <algorithm>
#include <memory>

#include "PageListStoreFixture.h"
#include "store/TextHelpers.h"
#include "ui/QuorvelLabelKind.h"

using namespace QuorvelUniDLL;
using namespace pagelisttest;

namespace {

class PageListRulesTest : public dwtest::StoreTest {
protected:
    // Goes through a file so that the tests see records as the store loads them. The caller owns
    // the store; the default name suits tests that open just one.
    std::unique_ptr<QuorvelDw> Open(const std::vector<ListRow>& rows, const char* name = "p") {
        return std::make_unique<QuorvelDw>(CString(WriteListFile(name, rows).c_str()), -1);
    }
};

TEST_F(PageListRulesTest, ListLinesByKindFieldAndWidth) {
    auto store = Open({{"Šroub", 20240512, 1234.5, 7, 2.5f},
                       {"Matice", NO_DATE, 0.125, -3, 0.25f},
                       {"Stará", 19000100, 1, 0, 0}});
    // `columns` holds the fields, their kinds, the widths and the separator. Each column's text is
    // followed by the separator, and the line ends with position + 1. Where there are as many
    // widths as fields they run from the last column to the first: with {3, 5, 4} the last column
    // gets 3, so "Šroub" becomes "Šr…". Both NO_DATE and 19000100 show as empty. The literal with
    // \xA4 is split because the digit 3 would otherwise be read as part of the escape.
    struct Case {
        int position;
        PageListColumns columns;
        const char* line;
    } cases[] = {
        // Kind 1 over an INT amount shows its value; over a DW_FLOAT its float.
        {0,
         {{0, 1, 2, 3, 4}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT}, {}, '\t'},
         "Šroub\t12.05.2024\t1234.50\t7.00\t2.50\t1"},
        {1,
         {{0, 1, 2, 3, 4}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT_3, QLK_WHOLE_NUMBER, QLK_AMOUNT_3}, {}, '\t'},
         "Matice\t\t0.125\t-3\t0.250\t2"},
        {2,
         {{0, 1}, {QLK_TEXT, QLK_DATE}, {}, '\xA4'},
         "Stará\xA4\xA4"
         "3"},
        // A field not below the column count adds neither text nor separator.
        {0, {{0, 9, 3}, {QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER}, {}, '\t'}, "Šroub\t7\t1"},
        // Fields 1, 0 with widths 35, 15: column 0 (field 1) padded to 15, column 1 to 35.
        {0, {{1, 0}, {QLK_DATE, QLK_TEXT}, {35, 15}, '\t'}, nullptr},
        // Widths shorter than the texts: a date and an amount stay whole, a text is cut and ends
        // in "…".
        {0, {{1, 2, 0}, {QLK_DATE, QLK_AMOUNT, QLK_TEXT}, {3, 5, 4}, '\t'}, "12.05.2024\t1234.50\tŠr…\t1"},
        // A whole text (a unit) longer than its width stays whole for the list to draw smaller; a
        // shorter one is padded as a text is.
        {0, {{0, 2}, {PAGE_LIST_WHOLE_TEXT, QLK_AMOUNT}, {4, 0, 7}, '\t'}, "Šroub\t1234.50\t1"},
        {1, {{0}, {PAGE_LIST_WHOLE_TEXT}, {8}, '\t'}, "Matice  \t2"},
    };
    for (const Case& c : cases) {
        const CString line = PageListLine(*store, c.position, c.columns);
        if (c.line) {
            EXPECT_EQ(c.line, line.str()) << c.position;
            continue;
        }
        // Reached for the row with a null `line`. Its expected text is built with `PadNumberText`,
        // which ties the list's padding to that helper instead of to a counted number of spaces.
        EXPECT_EQ((PadNumberText(15, "12.05.2024") + "\t" + PadNumberText(35, "Šroub") + "\t1").str(),
                  line.str());
    }
    // The plain line ignores kinds: the date stays a raw number and fractions get six decimals.
    EXPECT_EQ("Šroub\t20240512\t1234.500000\t7\t2.500000\t1", PageListPlainLine(*store, 0).str());
}

TEST_F(PageListRulesTest, DetailFieldTextsAndStoredTexts) {
    struct Case {
        int kind;
        const char* storeText;
        long long integer;
        const char* shown;
    } cases[] = {
        {QLK_AMOUNT, "1234.456", 0, "1234.46"}, {QLK_AMOUNT_3, "2.00049", 0, "2.000"},
        {QLK_DATE, "", 20240512, "12.05.2024"}, {QLK_DATE, "", NO_DATE, ""},
        {QLK_DATE, "", 19000100, ""},           {QLK_TEXT, "a,b", 5, "a,b"},
        {QLK_WHOLE_NUMBER, "17", 17, "17"},
    };
    // A date is taken from the integer argument, and the other kinds here from the text, so the 5
    // beside "a,b" has no effect.
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, PageListFieldText(c.kind, c.storeText, c.integer).str())
            << c.kind << " " << c.storeText;
    // The way back into the store. An empty date becomes 20000000 and not an empty text, and a
    // text that merely looks like a date is left alone because the kind decides.
    EXPECT_EQ("20240512", PageListStoredText(QLK_DATE, "12.5.2024").str());
    EXPECT_EQ("20000000", PageListStoredText(QLK_DATE, "").str());
    EXPECT_EQ("12.5.2024", PageListStoredText(QLK_TEXT, "12.5.2024").str());
}

TEST_F(PageListRulesTest, LineAfterDelete) {
    // From 3 on the result is n - 1, but 1 and 2 both give 0, so 2 does not lead to 1.
    const int expected[] = {0, 0, 0, 2, 3, 4, 5, 6};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(expected[n], PageListLineAfterDelete(n)) << n;
}

TEST_F(PageListRulesTest, FiltersAndChosenOnly) {
    std::vector<ListRow> rows = ListRows(5);
    rows[1].name = rows[3].name = "Stejné";
    rows[3].flags |= DW_REC_SELECTED;
    // Assigned with = and not |=, so the shown flag is dropped as well.
    rows[4].flags = DW_REC_SELECTED; // chosen but not shown
    auto store = Open(rows);
    // Set by hand so that the check after the filter can tell that filtering does not switch the
    // search on.
    store->searchActive = 0;
    EXPECT_EQ(2, PageListFilterByColumn(*store, "Stejné", 0));
    EXPECT_EQ(2, store->shownCount);
    EXPECT_EQ(0, store->searchActive);
    EXPECT_EQ(0, PageListFilterByColumn(*store, "nic", 0));
    EXPECT_EQ(0, store->shownCount);
    // Also shows the record that was hidden in the file, which is why all 5 are counted.
    EXPECT_EQ(5, PageListShowEvery(*store));

    // Leaves 1, 2 and 3 shown while 3 and 4 are chosen. Only 3 is both, so chosen-only must not
    // bring back the hidden record 4.
    store->viewOrder[4]->flags &= ~DW_REC_SHOWN;
    store->viewOrder[0]->flags &= ~DW_REC_SHOWN;
    ASSERT_TRUE(PageListChosenOnlyOn(*store));
    std::vector<int> shown;
    for (const QuorvelDwRecord* r : store->viewOrder)
        shown.push_back((r->flags & DW_REC_SHOWN) != 0);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), shown);
    // Chosen marks changed meanwhile do not matter: the earlier shown set comes back.
    store->viewOrder[1]->flags |= DW_REC_SELECTED;
    PageListChosenOnlyOff(*store);
    shown.clear();
    for (const QuorvelDwRecord* r : store->viewOrder)
        shown.push_back((r->flags & DW_REC_SHOWN) != 0);
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 0}), shown);

    // Now the only chosen record is a hidden one. Switching on must then fail and leave the shown
    // records as they were, or the list would be empty.
    for (QuorvelDwRecord* r : store->viewOrder)
        r->flags &= ~DW_REC_SELECTED;
    store->viewOrder[4]->flags |= DW_REC_SELECTED; // chosen, hidden
    EXPECT_FALSE(PageListChosenOnlyOn(*store));
    EXPECT_TRUE(store->viewOrder[1]->flags & DW_REC_SHOWN);
}

TEST_F(PageListRulesTest, ReportDefinitionAndPositions) {
    PageListReport report;
    // Before a definition there are no columns to move, and the call answers with an error text
    // instead of changing anything.
    EXPECT_EQ("Nejdříve je nutné volat SetSestava !", report.SetOffsets({3}).str());
    struct Case {
        int spacing;
        int leftShift;
        std::vector<int> offsets;
        std::vector<int> positions;
    } cases[] = {
        {7, 4, {}, {0, 3, 10}},
        {23, 20, {}, {0, 3, 26}},
        {7, 4, {2, 0, 5}, {2, 9, 21}}, // shift 2 to the right, column 2 five more
    };
    for (const Case& c : cases) {
        PageListReport r;
        ASSERT_EQ("", r.Define("Seznam", {"A", "B"}, {1, 2}, c.spacing).str());
        // Set before the offsets, because the first offset takes its place. Without offsets,
        // column 2 is at 2 * 7 - 4 = 10. With {2, 0, 5} the columns are at 2, 7 + 2 = 9 and 14 + 2
        // + 5 = 21, and the 4 no longer counts.
        r.leftShift = c.leftShift;
        if (!c.offsets.empty())
            r.SetOffsets(c.offsets);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(c.positions[j], r.Position(j)) << c.spacing << " column " << j;
    }
    // 49 titles plus the row number make 50 columns, the most that is accepted. The call with 50
    // titles must change nothing: count, titles and spacing stay those of the first definition.
    PageListReport limits;
    EXPECT_EQ("", limits.Define("T", std::vector<CString>(49, "x"), std::vector<int>(49, 1), 1).str());
    EXPECT_EQ(50, limits.columnCount);
    EXPECT_EQ("Chyba 45789 if(sizeVector>=GRANULARITA_SLOUPCU)",
              limits.Define("U", std::vector<CString>(50, "y"), std::vector<int>(50, 2), 3).str());
    EXPECT_EQ(50, limits.columnCount);
    EXPECT_EQ("x", limits.titles[49].str());
    EXPECT_EQ(1, limits.columnSpacing);
}

TEST_F(PageListRulesTest, ReportMarkupGoldenTexts) {
    std::vector<ListRow> rows = ListRows(12);
    rows[0] = {"abc", 19000100, 1234.5, 7, 0.5f};
    rows[1] = {"xabcx", NO_DATE, 2, 12345, 1};
    auto store = Open(rows);
    // Hides the third of 12 records, so 11 are listed and "Položka 12" carries row number 11.
    store->viewOrder[2]->flags &= ~DW_REC_SHOWN;
    const std::vector<int> kinds{QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_WHOLE_NUMBER, QLK_AMOUNT_3};
    PageListReport report;
    ASSERT_EQ("",
              report.Define("Seznam", {"Název", "Datum", "Cena", "Počet", "Váha"}, {1, 2, 3, 4, 5}, 7).str());
    const std::string markup = PageListReportMarkup(*store, report, kinds, false).str();
    const std::string head = "<P><S00><S03>Název<S10>Datum<S17>Cena<S24>Počet<S31>Váha<S45></P><P><S00></P>";
    // Padding is two spaces for each missing character, the trailing space included: "1 " is 2 of
    // 6 and gets 8, "1234.50 " is 8 of 13 and gets 10. The three-decimal column is not padded. The
    // date 19000100 prints as -1 here, though a list line leaves it empty.
    EXPECT_EQ(head, markup.substr(0, head.size()));
    // Row 1: "1 " with eight spaces; -1 date kept; 1234.50 with ten spaces; "7 " with sixteen.
    EXPECT_NE(std::string::npos, markup.find("<P><S00>        1 <S03>abc<S10>-1<S17>          1234.50 <S24>"
                                             "                7 <S31>0.500 <S45></P>"));
    EXPECT_NE(std::string::npos, markup.find("<S10><S17>"));               // NO_DATE empty
    EXPECT_NE(std::string::npos, markup.find("<S24>        12345 <S31>")); // 6 of 10 characters
    EXPECT_NE(std::string::npos, markup.find("<P><S00>      11 <S03>Položka 12"));
    // 36 is the length of this last line with one byte for each letter; a text in UTF-8 would be
    // longer and the cut would miss.
    EXPECT_EQ("<P><S00>Celkem záznamů: 11 <S45></P>", markup.substr(markup.size() - 36));

    // Search mode lists the found records only; the heading names the text.
    EXPECT_EQ(2, store->SearchText("abc"));
    const std::string found = PageListReportMarkup(*store, report, kinds, true).str();
    EXPECT_NE(std::string::npos, found.find("Celkem záznamů: 2 "));
    EXPECT_EQ("Seznam - výběr dle 'abc' ", PageListReportHeading(report, true, "abc").str());
    EXPECT_EQ("Seznam", PageListReportHeading(report, false, "abc").str());

    // No shown record; a report before any definition has the row-number column only.
    for (QuorvelDwRecord* r : store->viewOrder)
        r->flags &= ~DW_REC_SHOWN;
    // The head and the total line are written even with no record between them.
    EXPECT_EQ(head + "<P><S00>Celkem záznamů: 0 <S45></P>",
              PageListReportMarkup(*store, report, kinds, false).str());
    // Its single column carries a default title, and the row is still numbered.
    PageListReport undefined;
    store->viewOrder[0]->flags |= DW_REC_SHOWN;
    EXPECT_EQ("<P><S00>Název sloupce<S45></P><P><S00></P><P><S00>        1 <S45></P><P><S00>Celkem záznamů: "
              "1 <S45></P>",
              PageListReportMarkup(*store, undefined, kinds, false).str());

    // Every column with a two-digit position is written, those at 50 and beyond too; one at 100
    // or beyond cannot be written and is left out.
    const struct {
        int spacing;
        const char* kept;
        bool secondKept;
    } wide[] = {{30, "<S26>A<S56>B<S45>", true}, {60, "<S56>A<S45>", false}};
    // With the default left shift of 4, spacing 30 puts the columns at 26 and 56, and spacing 60
    // at 56 and 116. The second column prints the amount 1234.50, so finding "1234" tells whether
    // its values were written, not just its title.
    for (const auto& c : wide) {
        PageListReport report;
        report.Define("W", {"A", "B"}, {1, 3}, c.spacing);
        const std::string w = PageListReportMarkup(*store, report, kinds, false).str();
        EXPECT_NE(std::string::npos, w.find(c.kept)) << c.spacing;
        EXPECT_EQ(c.secondKept, w.find("1234") != std::string::npos) << c.spacing;
    }
}

TEST_F(PageListRulesTest, WaitForSavePhases) {
    // The callback counts its own calls and reports a save on the listed ones. A busy first check
    // leads into phase 1, which needs 46 free checks with 45 pauses of 3 ms between them: 47
    // checks and 135 ms. Found at the third check, the pauses of 25 and 23 ms come on top, giving
    // 183 ms.
    struct Case {
        std::vector<int> busyChecks; // the checks (0-based) that find a save running
        int checks;
        int slept;
        const char* why;
    } cases[] = {
        {{}, 4, 75, "no save: four checks 25, 23, 27 ms apart"},
        {{0}, 1 + 46, 45 * 3, "running at once: phase 1 ends at its 46th free check"},
        {{2}, 3 + 46, 25 + 23 + 45 * 3, "found by the third check"},
    };
    for (const Case& c : cases) {
        int checks = 0, slept = 0;
        PageListWaitForSave(
            [&] {
                const bool busy =
                    std::find(c.busyChecks.begin(), c.busyChecks.end(), checks) != c.busyChecks.end();
                ++checks;
                return busy;
            },
            [&](int ms) { slept += ms; });
        EXPECT_EQ(c.checks, checks) << c.why;
        EXPECT_EQ(c.slept, slept) << c.why;
    }
    // A save running through phases 1 to 4 makes the wait start again at the first check.
    int checks = 0;
    // One first check, then 50, 50, 100 and 10 for the four phases, and 2 more after the restart:
    // 213 busy checks. The wait then ends in phase 1 again after 46 free ones, 259 in total.
    const int busyUntil = 1 + 50 + 50 + 100 + 10 + 2;
    PageListWaitForSave([&] { return checks++ < busyUntil; }, [](int) {});
    EXPECT_EQ(busyUntil + 46, checks);
}

TEST_F(PageListRulesTest, GeometryOfTheTextsCodeList) {
    const PageListGeometry g = PageListLayout(135, 280, 300, 2);
    EXPECT_EQ(819, g.width);
    EXPECT_EQ(240, g.height);
    // RECT is a plain Windows structure without a comparison operator, so the edges are compared
    // one by one.
    const auto same = [](RECT a, RECT b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // The list is 300 wide, as the third argument asks, and shares its right edge, 787, with the
    // status line and the button frame. The outer buttons keep 10 pixels to the frame on both
    // sides: 30 + 10 = 40 and 787 - 10 = 777.
    EXPECT_TRUE(same(RECT{487, 25, 787, 112}, g.list));
    EXPECT_TRUE(same(RECT{40, 140, 130, 170}, g.newRecord));
    EXPECT_TRUE(same(RECT{687, 140, 777, 170}, g.close));
    EXPECT_TRUE(same(RECT{30, 130, 787, 180}, g.buttonFrame));
    EXPECT_TRUE(same(RECT{30, 115, 787, 130}, g.statusLine));
    EXPECT_TRUE(same(RECT{187, 75, 447, 100}, g.ValueField(1, true)));
}

} // namespace
