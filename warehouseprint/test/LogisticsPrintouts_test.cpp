// The logistics printouts as KMX texts: golden texts of small documents, the page breaks of each
// printout, date group heads, empty zero cells and the zero test of the inventory.
#include "warehouseprint/LogisticsPrintouts.h"

#include <gtest/gtest.h>

#include <string>

#include "PageCollisions.h"
#include "ReportTestSupport.h"
#include "WarehouseFixture.h"
#include "plat/testtools.h"
#include "store/TextHelpers.h"
#include "warehouse/LogisticsRegisters.h"

namespace {

using namespace QuorvelUniDLL;
using whtest::Utf8;

// Tests the logistics printouts by building them from small made-up records and looking at the
// result in three ways: against golden files, as readable KMX text searched for exact boxes, and
// as words read back from the PDF. Record and Rows make the input, so expected numbers follow from
// their arguments. Tests that read a PDF call ExpectCleanPages with the same name first, and that
// order has to stay. The fixed current date keeps the texts the same on any day.
constexpr DateInt kToday = 20250310;

std::string Readable(const CString& kmx) {
    return whtest::KmxReadable(kmx);
}
// Compares the text with its golden file and checks the pages as well, so a golden text that
// matches can still fail on its layout.
void ExpectGolden(const char* name, const CString& kmx) {
    whtest::ExpectKmxGolden(QV_TEST_DATA_DIR, name, kmx);
    reporttest::ExpectCleanPages(name, kmx);
}
int Count(const std::string& text, const std::string& piece) {
    return whtest::CountOf(text, piece);
}

// A register record: the cells by position, texts as the store would give them.
LogisticsPrintRecord Record(const std::string& item, DateInt sent, double quantity, double price = 0,
                            DateInt returned = 0, double returnedQuantity = 0, DateInt sold = 0,
                            double soldQuantity = 0) {
    LogisticsPrintRecord r;
    // All cells exist from the start, empty and 0, so a test can read or replace any column that
    // is not set below.
    r.text.assign(LG_CELL_COUNT, CString());
    r.number.assign(LG_CELL_COUNT, 0);
    // Fills number and text together. The format keeps six significant digits, so the date
    // 20250301 gets the text 2.02503e+07; the dates the tests expect in print can come only from
    // the number.
    auto set = [&](int column, double value) {
        r.number[column] = value;
        CString t;
        t.Format("%g", value);
        r.text[column] = t;
    };
    set(LG_DATUMODESLANI, sent);
    set(LG_MNOZSTVI_ODESL, quantity);
    set(LG_CENAMJ_ODESL, price);
    set(LG_CENACELK_ODESL, quantity * price);
    set(LG_DATUMVRACENI, returned);
    set(LG_MNOZSTVI_VRAC, returnedQuantity);
    set(LG_DATUMVYDEJE, sold);
    set(LG_MNOZSTVI_VYDEJ, soldQuantity);
    // These columns get a text only; their number stays 0.
    r.text[LG_INDEXPOLOZKY] = item.c_str();
    r.text[LG_DOKLADODESLANI] = "PK 1";
    r.text[LG_ADRESAODESLANI] = "Alfa s.r.o.";
    r.text[LG_ADRESAVYDEJ] = "Beta";
    r.text[LG_MJ] = "ks";
    return r;
}

// Quantities run from 1 to n at a price of 2, so row i totals 2 * i and can be recognised by its
// amount: row 54 shows 108.00.
std::vector<LogisticsPrintRecord> Rows(int n) {
    std::vector<LogisticsPrintRecord> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(Record("Zboží " + std::to_string(i + 1), 20250301, i + 1, 2));
    return rows;
}

TEST(LogisticsPrintoutsTest, SmallDocumentsMatchTheirGoldenTexts) {
    // The first record fills the delivered, returned and sold cells; the second has zero
    // quantities and prices, so the golden texts also fix how zeros print.
    std::vector<LogisticsPrintRecord> rows = {Record("Šroub", 20250301, 10, 2.5, 20250305, 2, 20250307, 3),
                                              Record("Matice", 20250301, 0, 0)};
    ExpectGolden("logistics-detailed.kmx", BuildLogisticsDetailedDocument(0, "PK 1", "Firma", rows, kToday));
    ExpectGolden("logistics-brief.kmx", BuildLogisticsBriefDocument(0, "PK 1", "Firma", rows, false, kToday));
    ExpectGolden("logistics-journal.kmx",
                 BuildLogisticsJournal(2, 2, 20250301, 20250331, "Firma", "Kč", rows));
    ExpectGolden("logistics-inventory.kmx",
                 BuildLogisticsInventory(
                     3, 20250331, "Firma", "10.03.2025 9:05",
                     {{"Alfa", "Šroub", "ks", 10, 2, 3}, {"Beta", "Matice", "kg", 1, 0, 0}}, false));
    // Every column head of the inventory prints whole on its page, none cut by its box.
    const std::string page = plat::RunToolOutput(
        {"pdftotext", "-layout", reporttest::PagesPdfPath("logistics-inventory.kmx"), "-"});
    // The heads pass through Utf8 because pdftotext writes its output in UTF-8. The whole page is
    // added to the message, so a failure shows what was printed instead.
    for (const char* head : {"Prodejna", "Název položky", "MJ", "Navezeno MJ", "Vráceno MJ", "Prodáno MJ",
                             "Zůstatek MJ", "Skutečnost", "Rozdíl +/-"})
        EXPECT_NE(std::string::npos, page.find(Utf8(head))) << Utf8(head) << "\n" << page;
}

// Every logistics printout of every register, with a long company name in its head: its PDF
// shows every word that its text draws (the journal's dates in their narrow boxes among them),
// and no word runs into another or into a rule.
TEST(LogisticsPrintoutsTest, EveryPrintoutsPdfShowsEveryWordOfItsText) {
    // Guards the premise of the test: with a shorter name the heads would no longer be tried at
    // the intended length.
    ASSERT_EQ(60, CString(reporttest::LONG_COMPANY_NAME).GetLength());
    const std::vector<LogisticsPrintRecord> rows = {
        Record("Šroub", 20250301, 10, 2.5, 20250305, 2, 20250307, 3),
        Record("Matice M6 pozinkovaná", 20251228, 1250, 1234.5, 20251230, 12, 20251231, 7)};
    const std::vector<LogisticsInventoryRow> inventory = {{"Alfa", "Šroub", "ks", 10, 2, 3},
                                                          {"Beta", "Matice", "kg", 1, 0, 0}};
    // Seven printouts for each of five kinds make 35 documents. The second record brings wide
    // values, for example a total of 1250 * 1234.5 = 1543125, and dates from the end of the year.
    for (int kind = 0; kind <= 4; ++kind) {
        const std::pair<std::string, CString> printouts[] = {
            {"detailed",
             BuildLogisticsDetailedDocument(kind, "PK 1", reporttest::LONG_COMPANY_NAME, rows, kToday)},
            {"brief",
             BuildLogisticsBriefDocument(kind, "PK 1", reporttest::LONG_COMPANY_NAME, rows, false, kToday)},
            {"brief-no-prices",
             BuildLogisticsBriefDocument(kind, "PK 1", reporttest::LONG_COMPANY_NAME, rows, true, kToday)},
            {"journal-0",
             BuildLogisticsJournal(kind, 0, 20250301, 20251231, reporttest::LONG_COMPANY_NAME, "Kč", rows)},
            {"journal-1",
             BuildLogisticsJournal(kind, 1, 20250301, 20251231, reporttest::LONG_COMPANY_NAME, "Kč", rows)},
            {"journal-2",
             BuildLogisticsJournal(kind, 2, 20250301, 20251231, reporttest::LONG_COMPANY_NAME, "Kč", rows)},
            {"inventory", BuildLogisticsInventory(kind, 20251231, reporttest::LONG_COMPANY_NAME,
                                                  "31.12.2025 23:59", inventory, false)},
        };
        for (const auto& printout : printouts) {
            // Printout and kind are both in the name, as in words-brief-2.kmx, so no document
            // takes the place of another's pages.
            const std::string name = "words-" + printout.first + "-" + std::to_string(kind) + ".kmx";
            // Has to come before PdfWords below, which reads the PDF kept under this name.
            reporttest::ExpectCleanPages(name, printout.second);
            for (const std::string& missing :
                 WordsMissingFromPdf(printout.second, PdfWords(reporttest::PagesPdfPath(name))))
                ADD_FAILURE() << name << ", " << missing;
        }
    }
}

// Long units in the journals of consignment received (delivered, returned, sold): each unit
// prints whole on its row in the PDF, inside the unit column under its heading "MJ", and the
// column's room comes from the item column, the quantity column keeping its width.
TEST(LogisticsPrintoutsTest, JournalsPrintLongUnitsWholeUnderTheirHeading) {
    // Two of the units contain spaces, so they reach the PDF as several words: together the three
    // give the six words looked up further down.
    const char* const units[] = {"kartonů", "balení po 12", "m čtvereční"};
    std::vector<LogisticsPrintRecord> rows;
    for (const char* unit : units) {
        rows.push_back(Record("Matice M6 pozinkovaná", 20250301, 1250, 12.5, 20250305, 2, 20250307, 3));
        // Replaces the unit that Record sets for all its rows.
        rows.back().text[LG_MJ] = unit;
    }
    for (int mode = 0; mode <= 2; ++mode) {
        const CString kmx = BuildLogisticsJournal(LOGISTICS_CONSIGNMENT_RECEIVED, mode, 20250301, 20250331,
                                                  "Firma", "Kč", rows);
        const std::string name = "journal-units-" + std::to_string(mode) + ".kmx";
        reporttest::ExpectCleanPages(name, kmx);
        const std::vector<PageMark> words = PdfWords(reporttest::PagesPdfPath(name));
        for (const std::string& missing : WordsMissingFromPdf(kmx, words))
            ADD_FAILURE() << name << ", " << missing;
        // Returns the index of the first whole word equal to the text, or words.size() when there
        // is none, which the ASSERT_LT checks turn into a failure. Because whole words are
        // compared, 12 does not match 12.50.
        const auto find = [&](const std::string& text, size_t from = 0) {
            for (size_t i = from; i < words.size(); ++i)
                if (words[i].text == text)
                    return i;
            return words.size();
        };
        const size_t heading = find("MJ");
        ASSERT_LT(heading, words.size()) << name << ": no heading over the units";
        // The unit column is taken to begin at its heading; half a unit of slack on both sides
        // absorbs rounding in the PDF.
        const double columnLeft = words[heading].x0 - 0.5;
        // The division is between integers: 1045 / 10 gives 104, times 2.94 is 305.76, plus 0.5 is
        // 306.26. Written with decimals the limit would move right by 1.47 and the check would
        // become looser.
        const double columnRight = 1045 / 10 * 2.94 + 0.5;
        for (const std::string unitWord : {u8"kartonů", u8"balení", "po", "12", "m", u8"čtvereční"}) {
            // The search starts after the heading, so words in the title above the table cannot be
            // taken for units.
            const size_t at = find(unitWord, heading + 1);
            ASSERT_LT(at, words.size()) << name << ": " << unitWord;
            EXPECT_GE(words[at].x0, columnLeft) << name << ": " << unitWord;
            EXPECT_LE(words[at].x1, columnRight) << name << ": " << unitWord;
            // The word's top must lie below the heading's bottom, so it stands on a row and not
            // beside the heading.
            EXPECT_GT(words[at].y0, words[heading].y1) << name << ": " << unitWord;
        }
        // An ellipsis anywhere would mean that a text was shortened to fit its box.
        for (const PageMark& word : words)
            EXPECT_EQ(std::string::npos, word.text.find(u8"…")) << name << ": " << word.text;
        // The item column gave the room; the quantity column keeps its width.
        const std::string text = Readable(kmx);
        // Indexed by mode, as the quantities below are: 0 delivered, 1 returned, 2 sold.
        const char* const titles[] = {"Deník přijato do komisního prodeje - příjem",
                                      "Deník přijato do komisního prodeje - vráceno",
                                      "Deník přijato do komisního prodeje - prodáno"};
        EXPECT_NE(std::string::npos, text.find(titles[mode])) << name;
        // An item box from 410 to 840 on the first row would mean that the item column had given
        // up no room.
        EXPECT_EQ(std::string::npos, text.find("<TEXT(410,260,840,")) << name;
        const char* const quantities[] = {"1250.000", "2.000", "3.000"};
        // Finds the first row's quantity by its value right behind the end of a box, for example
        // ,1)1250.000< in mode 0. The closing bracket and the following tag keep it from matching
        // part of a longer number.
        const size_t quantity = text.find(std::string(",1)") + quantities[mode] + "<");
        ASSERT_NE(std::string::npos, quantity) << name;
        // Goes back from the quantity to the bracket that opens its box. The piece handed to
        // ParseRectText ends just before the closing bracket, since quantity points at the comma
        // and the 1 follows it.
        const size_t open = text.rfind('(', quantity) + 1;
        const RectArgs box = ParseRectText(text.substr(open, quantity + 2 - open).c_str());
        // Right edge minus left edge, so only the width is fixed and the column may move.
        EXPECT_EQ(140, box.values[2] - box.values[0]) << name;
    }
}

TEST(LogisticsPrintoutsTest, DetailedGroupsByTheThreeDates) {
    // Two records with equal dates share a head; a third with another return date opens one.
    std::vector<LogisticsPrintRecord> rows = {Record("A", 20250301, 1, 0, 20250302),
                                              Record("B", 20250301, 1, 0, 20250302),
                                              Record("C", 20250301, 1, 0, 20250303)};
    const std::string text = Readable(BuildLogisticsDetailedDocument(0, "PK 1", "F", rows, kToday));
    // Three records give two heads: A and B agree in all dates, while C differs only in its return
    // date, and that alone is enough to open a new group.
    EXPECT_EQ(2, Count(text, "Odesláno dne: 01.03.2025"));
    // First head: rules at 265, 335 and 405, the first row at 425 - 465.
    for (const char* piece : {"<LINE(100,265,2000,265)", "<LINE(100,335,2000,335)", "<LINE(100,405,2000,405)",
                              "<TEXT(100,425,450,465,1)A"})
        EXPECT_NE(std::string::npos, text.find(piece)) << piece;
}

TEST(LogisticsPrintoutsTest, PageBreaksOfTheDocuments) {
    // One row more than the first page holds. Rows are 40 apart from 425, so the 55th stands at
    // 425 + 54 * 40 = 2585 and the 56th has to move on.
    const std::vector<LogisticsPrintRecord> rows = Rows(56);
    const std::string detailed = Readable(BuildLogisticsDetailedDocument(0, "PK 1", "F", rows, kToday));
    // The 55th row at 2585 is followed by a new page; the 56th stands at 240 without a head.
    EXPECT_NE(std::string::npos,
              detailed.find("<TEXT(1900,2585,2000,2625,1)<ENDPAGE><PAGE><TEXT(100,240,450,280,1)"
                            "Zboží 56"));
    // The second page continues the same date group, so the page break must not repeat its head.
    EXPECT_EQ(1, Count(detailed, "Odesláno dne:"));

    const std::string brief = Readable(BuildLogisticsBriefDocument(0, "PK 1", "F", Rows(55), false, kToday));
    EXPECT_NE(std::string::npos, brief.find("<TEXT(100,405,380,445,1)01.03.2025"));
    // Here the first row stands at 405, so the 54th is at 405 + 53 * 40 = 2525, with the total 54
    // * 2 = 108.00. The 55th opens the next page at 240.
    EXPECT_NE(std::string::npos, brief.find("<TEXT(1635,2525,2000,2565,1)108.00<ENDPAGE><PAGE><ALIGNLEFT>"
                                            "<TEXT(100,240,380,280,1)"));
    // The column heads are printed once and not again after the page break.
    EXPECT_EQ(1, Count(brief, ")Datum"));

    // The flag set to true leaves out the prices: the quantity column moves to 1500 - 1800, in
    // head and row alike, and the word for price appears nowhere.
    const std::string noPrices = Readable(BuildLogisticsBriefDocument(0, "PK 1", "F", Rows(1), true, kToday));
    EXPECT_NE(std::string::npos, noPrices.find("<TEXT(1500,335,1800,375,1)Množství"));
    EXPECT_NE(std::string::npos, noPrices.find("<TEXT(1500,405,1800,445,1)1.000"));
    EXPECT_EQ(std::string::npos, noPrices.find("Cena"));
}

TEST(LogisticsPrintoutsTest, ZeroCellsAndOpeningDate) {
    // Delivery dates before 1990: the opening date is today. Zero prices and the zero return and
    // sale print empty; the zero delivered quantity prints 0.000.
    const std::string text =
        Readable(BuildLogisticsDetailedDocument(1, "VK 7", "F", {Record("A", 19891231, 0, 0)}, kToday));
    // The sending date 19891231 is before 1990, so the date shown is kToday, 20250310.
    EXPECT_NE(std::string::npos, text.find("otevřena dne: 10.03.2025"));
    EXPECT_NE(std::string::npos, text.find("<TEXT(450,425,605,465,1)0.000"));
    // Each piece ends with the start of the next tag, so it matches only when nothing at all is
    // printed in the box.
    for (const char* empty : {"<TEXT(700,425,865,465,1)<", "<TEXT(865,425,1025,465,1)<",
                              "<TEXT(1045,425,1180,465,1)<", "<TEXT(1400,425,1535,465,1)<"})
        EXPECT_NE(std::string::npos, text.find(empty)) << empty;
}

TEST(LogisticsPrintoutsTest, JournalPagesAndTotals) {
    // Again one row more than a page holds: from 260 in steps of 40 the 62nd row stands at 2700,
    // the closing rule follows at 2740, and the 63rd row goes to the top of the next page at 140.
    const std::string text = Readable(BuildLogisticsJournal(0, 0, 20250101, 20250131, "F", "Kč", Rows(63)));
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,260,225,295,1)01.03.2025"));
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,2700,225,2735,1)"));
    EXPECT_NE(std::string::npos,
              text.find("<LINE(100,2740,1970,2740)<ALIGNCENTER><C><SIZE2><TEXT(1050,2740,0,0)-1-"));
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,140,225,175,1)"));
    EXPECT_NE(std::string::npos, text.find("Počet vět: 63      Obrat celkem: "));

    // A journal without rows still prints one numbered page with its title, the count 0 and zero
    // sums, instead of an empty text.
    const std::string empty = Readable(BuildLogisticsJournal(0, 1, 20250101, 20250131, "F", "Kč", {}));
    for (const char* piece : {"Počet vět: 0      Obrat celkem: ", ")0.000", ")0.00<", ")Kč", "-1-"})
        EXPECT_NE(std::string::npos, empty.find(piece)) << piece;
    EXPECT_NE(std::string::npos,
              empty.find("Deník přijato do komisního prodeje - vráceno za období od: 01.01.2025"));
}

TEST(LogisticsPrintoutsTest, InventoryPagesPartnersAndZeroBalances) {
    // Rows take 70 each from 273, so the 36th stands at 273 + 35 * 70 = 2723 and the page's rule
    // follows at 2763. The 37th row is there to force a second page.
    std::vector<LogisticsInventoryRow> rows(37, LogisticsInventoryRow{"Alfa", "Zboží", "ks", 5, 1, 1});
    const std::string text = Readable(BuildLogisticsInventory(0, 20250331, "F", "x", rows, false));
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,273,430,308,1)Alfa"));
    EXPECT_NE(std::string::npos,
              text.find("<LINE(100,2763,1970,2763)<ALIGNCENTER><C><SIZE2><TEXT(950,2775,0,0)-1-"));
    // Unlike the heads of the brief document, those of the inventory are repeated on the second
    // page, at 65, with the first row below them at 133.
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,65,430,100,1)Přijato od"));
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,133,430,168,1)Alfa"));
    EXPECT_EQ(0, Count(text, "<LINE(100,343,1970,343)")); // the first record gets no double rule

    // A second partner: double rule at y + 35 and y + 45, the row 80 lower.
    const std::string two = Readable(BuildLogisticsInventory(
        0, 20250331, "F", "x", {{"Alfa", "A", "ks", 1, 0, 0}, {"Beta", "B", "ks", 1, 0, 0}}, false));
    // The first row at 273 leaves y at 343, so the rules fall at 343 + 35 = 378 and 343 + 45 =
    // 388, and the new partner's row at 343 + 80 = 423.
    EXPECT_NE(std::string::npos, two.find("<LINE(100,378,1970,378)<LINE(100,388,1970,388)"));
    EXPECT_NE(std::string::npos, two.find("<TEXT(100,423,430,458,1)Beta"));

    // One unit is delivered and none returned, so the balance is 1 - sold: 0, 0.0000001, 0.001 and
    // -1. The first two count as zero and the last two do not, so the tolerance lies between
    // 0.0000001 and 0.001, and a negative balance is printed.
    struct Case {
        double sold;
        bool printedWhenNonZeroOnly;
    } cases[] = {{1, false}, {1 - 0.0000001, false}, {1 - 0.001, true}, {2, true}};
    for (const Case& c : cases) {
        // The last argument set to true asks for non-zero balances only; the partner's name shows
        // whether the row was printed.
        const std::string t = Readable(
            BuildLogisticsInventory(0, 20250331, "F", "x", {{"Alfa", "Z", "ks", 1, 0, c.sold}}, true));
        EXPECT_EQ(c.printedWhenNonZeroOnly, t.find(")Alfa") != std::string::npos) << c.sold;
        // With false the same row must appear for each balance, which shows that the flag and not
        // the data removed it above.
        const std::string all = Readable(
            BuildLogisticsInventory(0, 20250331, "F", "x", {{"Alfa", "Z", "ks", 1, 0, c.sold}}, false));
        EXPECT_NE(std::string::npos, all.find(")Alfa")) << c.sold;
    }
}

TEST(LogisticsPrintoutsTest, ArchiveNamesShareFoldersByDocumentWord) {
    // The registers share archive folders in pairs, shop with store and handed consignment with
    // packaging, so their documents lie side by side.
    EXPECT_EQ(LogisticsDocumentSubfolder(LOGISTICS_SHOP), LogisticsDocumentSubfolder(LOGISTICS_STORE));
    EXPECT_EQ(LogisticsDocumentSubfolder(LOGISTICS_CONSIGNMENT_HANDED),
              LogisticsDocumentSubfolder(LOGISTICS_PACKAGING));
    EXPECT_STREQ("\\Logistika převodka\\", LogisticsDocumentSubfolder(LOGISTICS_SHOP).GetString());
    // The journal's folder depends on the mode as well as on the register; mode 2 of the store
    // gives the one for issued goods.
    EXPECT_STREQ("\\Deník logistika skladů vyskladněno\\",
                 LogisticsJournalSubfolder(LOGISTICS_STORE, 2).GetString());
    // Fixes the length of the signature line, so a changed space or dot in it shows up here.
    EXPECT_EQ(253, LogisticsSignatureLine().GetLength());
}

} // namespace
