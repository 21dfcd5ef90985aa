/*
 * These tests pin down how report markup becomes a table of cells and how that table is laid out
 * on screen and paper. The parser tests read ReportTable cells directly. The layout tests parse
 * markup first, then let a sink turn each drawing operation into a plain tuple, so that expected
 * positions, texts and fonts can be looked up by value. Vertical positions start near 0 and grow
 * more negative down the page, which is why a range's top is the larger number.
 */
#include "document/ReportMarkup.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// An empty last row that the tests put after the given markup; it counts in rowCount, so one given
// row yields 2.
const char* const kAppended = "<P></P>";

TEST(ReportMarkup, CellsAreReadByTheirColumnNumber) {
    struct Case {
        const char* markup;
        int rows;
        std::map<std::pair<int, int>, std::string> cells; // (column, row) -> text
        int ignored;
        const char* why;
    } cases[] = {
        {"<P><S00>Nazev<S10>Cena<S45></P><P><S00>1<S10>12.50<S45></P>",
         3,
         {{{0, 0}, "Nazev"},
          {{10, 0}, "Cena"},
          {{0, 1}, "1"},
          {{10, 1}, "12.50"},
          {{45, 0}, ""},
          {{0, 2}, ""}},
         0,
         "two rows and the appended one"},
        {"<P><S03>abc</P>",
         2,
         {{{3, 0}, "abc"}, {{0, 0}, ""}},
         0,
         "a column the row does not name stays empty"},
        {"<P><S5>abc</P>", 2, {{{5, 0}, "bc"}}, 0, "one digit: the text starts five bytes after <S"},
        {"<P><S01>a<S01>b<S45></P>", 2, {{{1, 0}, "b"}}, 0, "a column named twice keeps the later text"},
        {"<P><S-1>x<S99>y<S02>z<S45></P>",
         2,
         {{{2, 0}, "z"}, {{0, 0}, ""}},
         2,
         "columns -1 and 99 are ignored"},
        {"<P><Sab>x</P>", 2, {{{0, 0}, "x"}}, 0, "no digits read as column 0"},
        {"", 1, {}, 0, "only the appended row"},
    };
    for (const Case& c : cases) {
        ReportTable table;
        ASSERT_TRUE(ParseReportMarkup(CString(c.markup) + kAppended, table)) << c.why;
        EXPECT_EQ(c.rows, table.rowCount) << c.why;
        EXPECT_EQ(c.ignored, table.ignoredCells) << c.why;
        // Only the listed cells are compared. Columns the markup never names can be listed too,
        // with an empty text as the expected value.
        for (const auto& cell : c.cells)
            EXPECT_EQ(cell.second, table.Cell(cell.first.first, cell.first.second).str()) << c.why;
    }
}

TEST(ReportMarkup, ARowKeepsItsFirstFiftyCells) {
    std::string row = "<P>";
    // Column numbers below 10 need the leading zero: text is read from five bytes after "<S", so
    // "<S5>c5" would lose its "c", while "<S05>c5" keeps it.
    for (int j = 0; j < 50; ++j)
        row += "<S" + std::string(j < 10 ? "0" : "") + std::to_string(j) + ">c" + std::to_string(j);
    row += "<S00>late</P>";
    ReportTable table;
    ASSERT_TRUE(ParseReportMarkup(CString(row.c_str()), table));
    EXPECT_EQ("c0", table.Cell(0, 0).str());
    // The 51st "<S" is not looked for: the 50th cell's text runs to the end of the row.
    EXPECT_EQ("c49<S00>late", table.Cell(49, 0).str());
}

TEST(ReportMarkup, PageArithmetic) {
    // The three results fit rows / 50 + 1 in whole numbers: 49 gives 1, 50 already gives 2, and
    // 101 gives 3.
    EXPECT_EQ(1, ReportPageCount(49));
    EXPECT_EQ(2, ReportPageCount(50));
    EXPECT_EQ(3, ReportPageCount(101));
    EXPECT_EQ((50 * 50 + 330) * 2 + 40, ReportDeskHeight(2));
    EXPECT_EQ(3080 * 2 - 600, ReportScrollRange(2, 600));
    // Column 0 stands at x 100 in the layout tests, so 470 for column 10 means 37 units per
    // column.
    EXPECT_EQ(470, ReportColumnX(10));
    // With 3 rows the closing row is 3 - 2 - 0 = 1, the last one before the appended row; a second
    // argument of 1 moves it up to row 0.
    EXPECT_EQ(1, ReportClosingRow(3, 0));
    EXPECT_EQ(0, ReportClosingRow(3, 1));
}

using Op = std::tuple<int, int, int, std::string>; // kind, x, y, text (font appended for texts)

// Runs a layout that takes no range and records its operations in drawing order. Text is copied
// inside the callback, so the list does not depend on the operation's pointers afterwards; an
// operation without text gets an empty string and no font.
std::vector<Op> Collect(void (*layout)(const ReportLayoutInput&, const ReportSink&),
                        const ReportLayoutInput& in) {
    std::vector<Op> ops;
    layout(in, [&](const ReportDrawOp& op) {
        std::string text = op.text ? op.text->str() + "|" + std::to_string(static_cast<int>(op.font)) : "";
        ops.emplace_back(op.kind, op.x, op.y, text);
    });
    return ops;
}

// Does the same as Collect for the screen layout, whose extra top and bottom arguments do not fit
// Collect's function pointer.
std::vector<Op> Screen(const ReportLayoutInput& in, int top, int bottom) {
    std::vector<Op> ops;
    LayoutReportScreen(in, top, bottom, [&](const ReportDrawOp& op) {
        std::string text = op.text ? op.text->str() + "|" + std::to_string(static_cast<int>(op.font)) : "";
        ops.emplace_back(op.kind, op.x, op.y, text);
    });
    return ops;
}

// Compares kind, position, text and font exactly, but asks only for presence, not for order or how
// often the operation occurs.
bool Has(const std::vector<Op>& ops, const Op& op) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

constexpr int kBold = static_cast<int>(ReportFont::Bold);
constexpr int kRow = static_cast<int>(ReportFont::Row);
constexpr int kHeading = static_cast<int>(ReportFont::Heading);

std::string T(const char* text, int font) {
    return std::string(text) + "|" + std::to_string(font);
}

TEST(ReportLayout, HeaderAndClosingRowAreBoldWithRules) {
    ReportTable table;
    ParseReportMarkup("<P><S00>Nazev<S10>Cena<S45></P><P><S00>1<S10>12.50<S45></P><P></P>", table);
    for (int offset : {0, 1}) {
        ReportLayoutInput in{&table, "Seznam", offset, {}};
        // The range reaches far below the single page, so nothing is cut off. Rows are 50 apart
        // from -250 down, which puts row 1 at -300. Offset 0 makes row 1 the bold closing row;
        // offset 1 leaves it in the normal font.
        const auto ops = Screen(in, 0, -100000);
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 100, -150, T("Seznam", kHeading))));
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 100, -250, T("Nazev", kBold))));
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 470, -250, T("Cena", kBold))));
        const int rowOneFont = offset == 0 ? kBold : kRow;
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 470, -300, T("12.50", rowOneFont)))) << offset;
        // The rule above the closing row: row 1 at -300 with N 0, row 0 at -250 with N 1.
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Rule, 100, offset == 0 ? -300 : -250, ""))) << offset;
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Rule, 100, -250, "")));
        EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Rule, 100, -300, "")));
    }
}

// The header counts as one of the given rows, and the appended row comes on top: Rows(49) has a
// rowCount of 50, with texts "r1" to "r48" below the header.
ReportTable Rows(int given) {
    std::string markup = "<P><S00>Hlava<S45></P>";
    for (int r = 1; r < given; ++r)
        markup += "<P><S00>r" + std::to_string(r) + "<S45></P>";
    ReportTable table;
    ParseReportMarkup(CString((markup + kAppended).c_str()), table);
    return table;
}

TEST(ReportLayout, AFullFirstPageGetsItsNumberAndASecondPageWithTheHeader) {
    const ReportTable table = Rows(49);
    ASSERT_EQ(50, table.rowCount);
    ReportLayoutInput in{&table, "Seznam", 0, {}};
    const auto ops = Screen(in, 0, -100000);
    // Row 49 stands at -250 - 49 * 50 = -2700, and the page number follows at -2800. The heading
    // and header of the second page repeat 2980 lower, at -3130 and -3230.
    EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 980, -2800, T("1", kRow))));
    EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 100, -3130, T("Seznam", kHeading))));
    EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 100, -3230, T("Hlava", kBold))));
    int sheets = 0;
    for (const Op& op : ops)
        sheets += std::get<0>(op) == ReportDrawOp::Sheet;
    EXPECT_EQ(2, sheets);
}

TEST(ReportLayout, ARangeDrawsExactlyTheOpsOfThePagesItMeets) {
    const ReportTable table = Rows(260);
    ReportLayoutInput in{&table, "Seznam", 0, {}};
    const auto all = Screen(in, 0, -1000000);
    for (auto range : {std::pair<int, int>{0, -600}, {-3000, -3700}, {-9000, -9300}, {-15400, -16000}}) {
        const auto part = Screen(in, range.first, range.second);
        for (const Op& op : part)
            EXPECT_TRUE(Has(all, op)) << std::get<3>(op);
        // Every text whose box lies in the range is drawn.
        for (const Op& op : all) {
            const int y = std::get<2>(op);
            if (std::get<0>(op) == ReportDrawOp::Text && y <= range.first && y - 50 >= range.second) {
                EXPECT_TRUE(Has(part, op)) << std::get<3>(op) << " at " << y;
            }
        }
        // Without this bound, a layout that ignored the range and drew all pages would pass both
        // loops above.
        EXPECT_LT(part.size(), all.size() / 2);
    }
}

TEST(ReportLayout, PagesFarDownStillStandOnTheirSheets) {
    const ReportTable table = Rows(100000);
    ReportLayoutInput in{&table, "Seznam", 0, {}};
    // Pages count from 0 here. The 100001 rows fill pages 0 to 1999 with fifty rows each and leave
    // one for page 2000, so all three tested pages are full.
    for (int page : {1, 50, 1999}) {
        const int sheetTop = -20 - REPORT_SHEET_STEP * page;
        const auto ops = Screen(in, sheetTop, sheetTop - 3000);
        int texts = 0;
        for (const Op& op : ops) {
            if (std::get<0>(op) != ReportDrawOp::Text)
                continue;
            const int y = std::get<2>(op);
            if (y > sheetTop || y < sheetTop - 3000)
                continue; // the neighbouring pages' texts that meet the range
            ++texts;
            EXPECT_LE(y - 50, sheetTop) << page << " " << std::get<3>(op);
            EXPECT_GE(y - 50, -3038 - REPORT_SHEET_STEP * page) << page << " " << std::get<3>(op);
        }
        EXPECT_GT(texts, 50) << page; // the heading, the header and fifty rows with their number
    }
}

TEST(ReportLayout, HundredAndOneRowsPrintOnThreeNumberedPages) {
    const ReportTable table = Rows(100);
    ASSERT_EQ(101, table.rowCount);
    ReportLayoutInput in{&table, "Seznam", 0, {}};
    const auto ops = Collect(&LayoutReportPrint, in);
    int breaks = 0;
    std::vector<std::string> numbers;
    for (const Op& op : ops) {
        breaks += std::get<0>(op) == ReportDrawOp::PageBreak;
        // Page numbers are told apart by x 980 alone, which works because Rows fills only column
        // 0, at x 100. Rows 0-49 and 50-99 fill two pages; the third holds just row 100, and no
        // number is expected for it.
        if (std::get<1>(op) == 980)
            numbers.push_back(std::get<3>(op));
    }
    EXPECT_EQ(2, breaks);
    EXPECT_EQ((std::vector<std::string>{T("1", kRow), T("2", kRow)}), numbers);
    // On paper the header starts at -200, not -250 as on screen, so r49, the last row of the first
    // page, stands at -200 - 49 * 50 = -2650.
    EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 100, -200, T("Hlava", kBold))));
    EXPECT_TRUE(Has(ops, Op(ReportDrawOp::Text, 100, -2650, T("r49", kRow))));
}

} // namespace
