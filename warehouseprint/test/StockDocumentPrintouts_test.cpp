// The receipt, issue-note and journal printouts on movement lines built in the test: which lines
// make up a document, its header, the page break, the signatures' page and the journal.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "warehouseprint/StockDocumentPrintouts.h"

namespace {

using namespace reporttest;

// The defaults describe an ordinary listed line of 1 piece for 10, so a test names only what it is
// about. The number serves as the row's key too.
StockDocumentLine Line(int number, const char* series, const char* date, const char* total = "10",
                       bool listed = true, const char* firm = "", const char* invoice = "") {
    StockDocumentLine line;
    // The temporary string behind the number lives until the end of this statement, and Row has
    // copied it into a cell by then.
    line.row = Row({{POH_CISLODOKLADU, std::to_string(number).c_str()},
                    {POH_KODDOKLADU, series},
                    {POH_DATUMPOHYBU, date},
                    {POH_MNOZSTVIMJ, "1"},
                    {POH_CENACELKEM, total},
                    {POH_FAKTURA, invoice}},
                   number, POH_CELL_COUNT);
    line.itemName = "Položka";
    line.firm = firm;
    line.listed = listed;
    return line;
}

// Picks out the item rows of a document: boxes from 100 to 480, 40 high, with the item name that
// Line sets. The other boxes at the same left edge do not fit all of this.
std::vector<KmxText> Rows(const std::string& text) {
    std::vector<KmxText> rows;
    for (const KmxText& box : BoxesAt(text, 100))
        if (box.text == "Položka" && box.args[3] - box.args[1] == 40 && box.args[2] == 480)
            rows.push_back(box);
    return rows;
}

TEST(StockDocuments, HeaderComesFromEveryLineOfTheNumberInOneSeries) {
    const std::vector<StockDocumentLine> lines = {
        Line(5, "NSP", "20250102", "10", true, "Alfa", "DL1"),
        Line(5, "NSX", "20250301", "99", true, "Jiná", "DL9"), // another series with the same number
        Line(5, "NSP", "20250105", "20", false, "", "DL2"), // filtered out of the list, still in the header
        Line(6, "NSP", "20250107"),
    };
    // -1 stands for no current row; the series then comes from the first line with the number.
    const StockDocumentHeader first = FindStockDocument(lines, 5, -1);
    ASSERT_TRUE(first.found);
    EXPECT_EQ("NSP", first.series.str());
    // The later line has an empty firm, which does not wipe out "Alfa", while its invoice "DL2"
    // replaces "DL1".
    EXPECT_EQ("Alfa", first.firm.str());
    EXPECT_EQ("DL2", first.invoice.str());
    EXPECT_EQ(20250105, first.date); // the latest date of its lines
    // The current row's series wins when it carries the number.
    EXPECT_EQ("NSX", FindStockDocument(lines, 5, 1).series.str());
    // Row 3 carries number 6, so it has no say and the result is the same as without a current
    // row.
    EXPECT_EQ("NSP", FindStockDocument(lines, 5, 3).series.str());
    EXPECT_FALSE(FindStockDocument(lines, 7, 0).found);

    const std::string text = StockDocumentText(1, 5, first, lines, FixedSettings()).str();
    EXPECT_EQ(1u, Rows(text).size()); // the listed line of its series only
    // Only the first line counts: the 99 belongs to the other series and the 20 is not listed.
    EXPECT_EQ("10.00 Kč", BoxesAt(text, 1250).back().text);
    EXPECT_EQ("Datum příjmu: 05.01.2025", Find(text, "Datum příjmu: 05.01.2025").text);
    EXPECT_EQ("Skladová příjemka číslo: 5", Find(text, "Skladová příjemka číslo: 5").text);
    ExpectCleanPages("stock-receipt", CString(text.c_str()));
}

// The header is found from lines that are not listed, so the document still prints with its
// customer, but without rows and with zero sums.
TEST(StockDocuments, FilteredOutDocumentPrintsZeroTotals) {
    const std::vector<StockDocumentLine> lines = {Line(8, "NSV", "20250102", "10", false, "Beta")};
    const StockDocumentHeader header = FindStockDocument(lines, 8, -1);
    const std::string text = StockDocumentText(2, 8, header, lines, FixedSettings()).str();
    EXPECT_TRUE(Rows(text).empty());
    EXPECT_EQ("0 položek         Obrat celkem: ", Find(text, "0 položek         Obrat celkem: ").text);
    EXPECT_EQ("0.00 Kč", BoxesAt(text, 1250).back().text);
    EXPECT_EQ("Odběratel: Beta", Find(text, "Odběratel: Beta").text);
    ExpectCleanPages("stock-issue", CString(text.c_str()));
}

// The first row stands at 405 and the rows are 40 apart, so row 58 is at 405 + 57 * 40 = 2685. The
// totals follow 60 below the last row and the signatures 120 below the totals. The cases lie on
// both sides of the two limits: the last row that fits and the last place for the signatures.
TEST(StockDocuments, PageBreakAndSignaturePlacement) {
    const struct {
        int rows;
        int lastRowPage;
        int lastRowY;
        int signaturePage;
    } cases[] = {
        {58, 1, 2685, 2}, // totals at 2745: the signatures move to page 2
        {59, 2, 140, 2},  // the 59th row opens page 2 at T + 60
        {50, 1, 2365, 1}, // totals at 2425: the signatures at 2545 stay
        {51, 1, 2405, 2}, // totals at 2465, within 240 of the bottom
    };
    for (const auto& c : cases) {
        std::vector<StockDocumentLine> lines;
        for (int i = 0; i < c.rows; ++i)
            lines.push_back(Line(3, "NSP", "20250102"));
        const std::string text =
            StockDocumentText(1, 3, FindStockDocument(lines, 3, -1), lines, FixedSettings()).str();
        const std::vector<KmxText> rows = Rows(text);
        ASSERT_EQ(static_cast<size_t>(c.rows), rows.size());
        ExpectCleanPages("stock-receipt-" + std::to_string(c.rows), CString(text.c_str()));
        EXPECT_EQ(405, rows.front().args[1]);
        EXPECT_EQ(c.lastRowPage, rows.back().page) << c.rows;
        EXPECT_EQ(c.lastRowY, rows.back().args[1]) << c.rows;
        // Points into the list below, which therefore has to be a named variable that lives as
        // long as the pointer is used.
        const KmxText* signature = nullptr;
        const std::vector<KmxText> texts = Texts(text);
        for (const KmxText& t : texts)
            if (t.text.rfind("Předal:", 0) == 0)
                signature = &t;
        ASSERT_NE(nullptr, signature);
        EXPECT_EQ(c.signaturePage, signature->page) << c.rows;
        // The text is in code page 1250, one byte per character, so this is the width of the
        // signature line in characters.
        EXPECT_EQ(229u, signature->text.size());
        // The signatures stand on the last page, so their page number is also the number of pages,
        // and each page opened must be closed.
        EXPECT_EQ(c.signaturePage, Count(text, "<\xF0PAGE\xD0>"));
        // The literal is split because E is a hexadecimal digit and would be read as part of the
        // escape before it.
        EXPECT_EQ(c.signaturePage, Count(text, "<\xF0"
                                               "ENDPAGE\xD0>"));
    }
}

// A company name of 60 characters keeps clear of the titles of the documents and the journal.
TEST(StockDocuments, ALongCompanyNameKeepsClearOfTheTitles) {
    StockReportSettings settings = FixedSettings();
    settings.companyName = LONG_COMPANY_NAME;
    const std::vector<StockDocumentLine> lines = {Line(5, "NSP", "20250102", "10", true, "Alfa", "DL1")};
    const StockDocumentHeader header = FindStockDocument(lines, 5, -1);
    ExpectCleanPages("long-company-receipt", StockDocumentText(1, 5, header, lines, settings));
    ExpectCleanPages("long-company-issue", StockDocumentText(2, 5, header, lines, settings));
    const CString journal = StockJournalText(1, 20250101, 20251231, lines, settings);
    ExpectCleanPages("long-company-journal", journal);
    EXPECT_NE(-1, journal.Find(LONG_COMPANY_NAME)); // on the line under the title, whole
}

TEST(StockDocuments, JournalPrintsTheListedLinesWithSums) {
    const std::vector<StockDocumentLine> lines = {Line(1, "NSP", "20250102", "10"),
                                                  Line(2, "NSP", "20250103", "5", false),
                                                  Line(3, "NSP", "20250104", "2.5")};
    // The first argument, 2, alone makes this a journal of issues; the lines are printed whatever
    // their series is.
    const std::string text = StockJournalText(2, 20250101, 20251231, lines, FixedSettings()).str();
    EXPECT_EQ("Skladový deník - výdej za období od: 01.01.2025 do: 31.12.2025",
              Find(text, "Skladový deník - výdej za období od: 01.01.2025 do: 31.12.2025").text);
    EXPECT_EQ("Počet vět: 2      Obrat celkem: ", Find(text, "Počet vět: 2      Obrat celkem: ").text);
    // The sum is 10 + 2.5 = 12.50 and the quantity 1 + 1 = 2.000; the line that is not listed
    // enters neither, nor the count of 2.
    EXPECT_EQ("12.50", BoxesAt(text, 1530).back().text);
    EXPECT_EQ("2.000", BoxesAt(text, 1105).back().text);
    // The third text is the row of column captions, padded with spaces to fixed places: the last
    // one starts at 134 and its 6 letters end at 140.
    const KmxText caption = Texts(text).at(2);
    EXPECT_EQ(140u, caption.text.size());
    EXPECT_EQ("Adresa", caption.text.substr(134));
    ExpectCleanPages("stock-journal", CString(text.c_str()));
}

} // namespace
