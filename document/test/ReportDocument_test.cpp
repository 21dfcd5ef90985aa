// A list's report as a document: a table wider than the page set smaller until its last column
// fits, every word of every cell on its page through the PDF writer, rows as tall as their
// wrapped texts, the heading and head row on every page; and the smallest size a line is set in.
#include "document/ReportDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/KmxHeadLine.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxScanner.h"
#include "plat/cstring.h"

#include "PageCollisions.h"

namespace {

const char kName[] = "Výrobek01 úpěl Ďáblova Úžasný Příliš Růženka kůň řeřicha ŽŮŠ";
const char kDescription[] = "Kategorie výrobků pro stavební práce na venkovních kanalizacích, přípojkách, "
                            "šachtách a vsakovacích objektech všeho druhu";

// A row of cells at their positions, ended as a list ends it.
std::string Row(const std::vector<std::pair<int, std::string>>& cells) {
    std::string row = "<P>";
    for (const auto& c : cells)
        row += "<S" + std::string(c.first < 10 ? "0" : "") + std::to_string(c.first) + ">" + c.second;
    return row + "<S45></P>";
}

// A price list as the products' definition places it: name 0, prices 18, 34, 50, unit 58.
CString PriceList(int rows) {
    std::string m = Row({{0, ""},
                         {0, "Položka"},
                         {18, "Cena Velkoobchod bez DPH"},
                         {34, "Cena Maloobchod bez DPH"},
                         {50, "Cena Stálý zákazník bez DPH"},
                         {58, "MJ"}});
    m += "<P><S00></P>";
    for (int r = 1; r <= rows; ++r)
        m += Row({{0, "        " + std::to_string(r) + " "},
                  {0, kName},
                  {18, "     1.25 "},
                  {34, "     2.50 "},
                  {50, "     3.75 "},
                  {58, "balení12ks"}});
    m += "<P><S00>Celkem záznamů: " + std::to_string(rows) + " <S45></P>";
    return CString(m.c_str());
}

// The right ends of the TEXT boxes of a document.
std::vector<int> BoxRights(const CString& kmx) {
    struct Reader : KmxReader {
        bool OnSwitch(KmxMarkerSlot, const CString&) override { return true; }
        bool OnCommand(KmxMarkerSlot slot, const CString&, const CString& arguments,
                       const CString&) override {
            const RectArgs a = ParseRectText(arguments);
            if (slot == KMX_TEXT && a.values[4] == 1)
                rights.push_back(a.values[2]);
            return true;
        }
        void OnUnfinishedCommand(KmxMarkerSlot, const CString&) override {}
        std::vector<int> rights;
    } reader;
    KmxMarkerTable markers;
    ScanKmxDocument(kmx, markers, reader);
    return reader.rights;
}

TEST(ReportDocumentTest, AWideTableIsSetSmallerUntilItsLastColumnFits) {
    const struct {
        const char* what;
        CString markup;
        bool smaller;
        KmxMarkerSlot rowSize;
    } cases[] = {
        {"the price list's unit at 58", PriceList(3), true, KMX_SIZE2},
        {"texts at 3 and 26", CString(Row({{0, " 1 "}, {3, kName}, {26, kDescription}}).c_str()), false,
         KMX_SIZE3},
        {"a last column at 49 with a short text", CString(Row({{0, kName}, {49, "ks"}}).c_str()), false,
         KMX_SIZE3},
    };
    for (const auto& c : cases) {
        ReportTable table;
        ASSERT_TRUE(ParseReportMarkup(c.markup + "<P></P>", table, REPORT_DOCUMENT_COLUMNS)) << c.what;
        const ReportDocumentScale scale = ReportScale(table);
        EXPECT_EQ(c.smaller, scale.factor < 1.0) << c.what;
        EXPECT_EQ(c.rowSize, scale.rowSize) << c.what;
        for (int right : BoxRights(ReportKmxDocument(table, "Seznam", 0)))
            EXPECT_LE(right, 1970) << c.what;
    }
}

// Sixty products: every price column, the unit and every word of each name on the writer's pages,
// none off its page or over another word or a rule; the heading and the head row on each page.
TEST(ReportDocumentTest, EveryWordOfEveryCellStandsOnItsPage) {
    const CString heading =
        "CENÍK VÝROBKŮ: Stavební a obchodní společnost Morvanika Brno, spol. s r. o., "
        "Nábřeží Kapitána Jaroše u Nové Vídeňské brány 1024/8, dvůr B, 591 01, IČ: 12345678";
    const CString kmx = ReportMarkupDocument(PriceList(60), heading);
    const std::string pdf =
        WriteKmxPdf(kmx, std::string(QV_TEST_OUTPUT_DIR) + "/document", "report-long.pdf");
    ASSERT_FALSE(pdf.empty());
    for (const std::string& fault : PrintoutFaults(kmx, pdf))
        ADD_FAILURE() << fault;
    const std::vector<PageMark> words = PdfWords(pdf);
    int pages = 0;
    for (const PageMark& w : words)
        pages = std::max(pages, w.page);
    EXPECT_GE(pages, 2);
    const auto count = [&](const char* word, int page) {
        int n = 0;
        for (const PageMark& w : words)
            n += w.text == plat::Cp1250ToUtf8(word) && (page == 0 || w.page == page);
        return n;
    };
    for (const char* word : {"1.25", "2.50", "3.75", "balení12ks", "Výrobek01", "Ďáblova", "ŽŮŠ"})
        EXPECT_EQ(60, count(word, 0)) << word;
    for (int page = 1; page <= pages; ++page)
        for (const char* word : {"CENÍK", "12345678", "Položka", "Stálý", "MJ"})
            EXPECT_EQ(1, count(word, page)) << "page " << page << ": " << word;
}

// Amounts in columns narrower than the amounts even at half size, between columns of long names:
// each amount's column takes the room it needs from the name columns, so every amount and every
// word of each name stands whole on the page, and no word ends in "…".
TEST(ReportDocumentTest, ANumberTakesTheRoomItNeedsFromTheTextColumns) {
    const char* amounts[] = {"12345678.90", "0.00", "1717525.89", "-9876543.21"};
    std::string m = Row({{0, ""}, {2, "Firma"}, {6, "Částka"}, {8, "Zaplaceno"}, {10, "Odběratel"}});
    m += "<P><S00></P>";
    for (int r = 0; r < 4; ++r)
        m += Row({{0, "  " + std::to_string(r + 1) + " "},
                  {2, kName},
                  {6, std::string("    ") + amounts[r] + " "},
                  {8, std::string("  ") + amounts[3 - r] + " "},
                  {10, kName}});
    m += "<P><S00>Celkem záznamů: 4  *dluh: 12345678.90 CZK <S45></P>";
    ReportTable table;
    ASSERT_TRUE(ParseReportMarkup(CString(m.c_str()) + "<P></P>", table, REPORT_DOCUMENT_COLUMNS));
    const ReportDocumentScale scale = ReportScale(table);
    const std::vector<int> lefts = ReportColumnLefts(table, scale);
    const KmxFont half{KmxSmallestSize(scale.rowSize), true, false};
    EXPECT_GE(lefts[8] - lefts[6], KmxTextWidth("-9876543.21", half)) << "the first amount column";
    EXPECT_GE(lefts[10] - lefts[8], KmxTextWidth("-9876543.21", half)) << "the second amount column";
    EXPECT_GT(lefts[6] - lefts[2], 0) << "the name keeps a column";
    EXPECT_LT(lefts[10], 1970 - 3 * ((REPORT_PRINT_WIDTH - REPORT_LEFT_MARGIN) / REPORT_COLUMNS) + 1);

    const CString kmx = ReportMarkupDocument(CString(m.c_str()), "Kniha pohledávek");
    const std::string pdf =
        WriteKmxPdf(kmx, std::string(QV_TEST_OUTPUT_DIR) + "/document", "report-numbers.pdf");
    ASSERT_FALSE(pdf.empty());
    for (const std::string& fault : PrintoutFaults(kmx, pdf))
        ADD_FAILURE() << fault;
    const std::vector<PageMark> words = PdfWords(pdf);
    const auto count = [&](const char* word) {
        int n = 0;
        for (const PageMark& w : words)
            n += w.text == plat::Cp1250ToUtf8(word);
        return n;
    };
    for (const char* amount : amounts)
        EXPECT_EQ(std::string(amount) == "12345678.90" ? 3 : 2, count(amount)) << amount;
    for (const char* word : {"Výrobek01", "Ďáblova", "Růženka", "řeřicha", "ŽŮŠ"})
        EXPECT_EQ(8, count(word)) << word;
    for (const PageMark& w : words)
        EXPECT_EQ(std::string::npos, w.text.find("\xE2\x80\xA6")) << w.text;
    EXPECT_TRUE(ReportIsNumber("   0.00 "));
    EXPECT_TRUE(ReportIsNumber("01.12.2026"));
    EXPECT_FALSE(ReportIsNumber("balení12ks"));
    EXPECT_FALSE(ReportIsNumber("1 234.50"));
    EXPECT_FALSE(ReportIsNumber(" - "));
}

TEST(ReportDocumentTest, TheSmallestSizeIsHalfTheTextsOwn) {
    const struct {
        KmxMarkerSlot size, smallest;
    } sizes[] = {{KMX_SIZE3, KMX_SIZE0}, {KMX_SIZE4, KMX_SIZE1}, {KMX_SIZE5, KMX_SIZE2},
                 {KMX_SIZE6, KMX_SIZE3}, {KMX_SIZE2, KMX_SIZE0}, {KMX_SIZE0, KMX_SIZE0}};
    for (const auto& s : sizes)
        EXPECT_EQ(s.smallest, KmxSmallestSize(s.size)) << s.size;
    // A bank's name of 55 characters beside its label: whole at half the size, cut only beyond it.
    const CString bank = "Česká spořitelna Ústí nad Orlicí pobočka Dukelská 1234ab";
    const KmxFont font{KMX_SIZE3, false, true};
    const int half = KmxTextWidth(bank, KmxFont{KMX_SIZE0, false, true});
    const KmxFittedLine fits = KmxFitLine(bank, font, half);
    EXPECT_EQ(KMX_SIZE0, fits.size);
    EXPECT_EQ(bank, fits.text);
    const KmxFittedLine cut = KmxFitLine(bank, font, half - 40);
    EXPECT_EQ(KMX_SIZE0, cut.size);
    EXPECT_EQ(CString("…"), cut.text.Right(1));
}

// A text without a line end is one line exactly when its width fits, however many spaces stand
// between its words; a line end always starts another line.
TEST(KmxLineCountTest, ATextIsOneLineExactlyWhenItFits) {
    const KmxFont font{KMX_SIZE2, false, false};
    for (const char* t : {"Šroub M12 pozinkovaný", "dvě  mezery", "Slovo", kName, kDescription}) {
        const CString text(t);
        const int width = KmxTextWidth(text, font);
        for (int w = width - 3; w <= width + 3; ++w) {
            if (w >= width)
                EXPECT_EQ(1, KmxLineCount(text, font, w)) << t << " in " << w;
            else
                EXPECT_LE(2, KmxLineCount(text, font, w)) << t << " in " << w;
        }
    }
    EXPECT_EQ(2, KmxLineCount("Dva\nřádky", font, 10000));
    EXPECT_EQ(1, KmxLineCount("", font, 10));
}

} // namespace
