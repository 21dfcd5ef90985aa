// The code lists' own printout: the golden text of a small currency list, the page break at the
// 71st row, the empty list, the found rows of a search, the number cells, and every kind as PDF.
#include "codelists/CodeListPrintout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DwFixture.h"
#include "PageCollisions.h"
#include "codelists/CodeListPrintouts.h"
#include "document/KmxPdfWriter.h"
#include "plat/cstring.h"

namespace {

using namespace dwtest;
using namespace QuorvelUniDLL;

// The builders take the date as an argument, so a fixed one keeps the golden text and the printed
// headings the same on every run; it appears in titles as 15.03.2024.
constexpr DateInt TODAY = 20240315;

// Occurrences of a piece of text.
int Count(const CString& text, const CString& piece) {
    int n = 0;
    // Each search resumes one character past the last hit, so the loop moves forward until Find
    // returns a negative index, and overlapping occurrences would count separately.
    for (int at = text.Find(piece); at >= 0; at = text.Find(piece, at + 1))
        ++n;
    return n;
}

// Each test writes a record file under data, opens it as a store and looks for pieces of the built
// KMX text. The pieces carry coordinates, so a change to the row height, column edges or spacing
// of the printout breaks them.
class CodeListPrintoutTest : public StoreTest {
protected:
    // A SEZNAMMEN record file: code, name, conversion quantity, country.
    std::unique_ptr<QuorvelDw> Currencies(int rows) {
        DwBytes b;
        // The cells appended for each row below must follow the order and types of these headings:
        // text, text, double, text.
        b.Head(rows, rows,
               {{"KOD", DW_INTCSTRING},
                {"NAZEVMENY", DW_INTCSTRING},
                {"MNOZSTVIMENY", DW_DOUBLE},
                {"ZEMEMENY", DW_INTCSTRING}});
        const char* codes[] = {"EUR", "HUF", "USD"};
        const char* names[] = {"euro", "forint", "dolar"};
        const double quantities[] = {1, 100, 1};
        const char* countries[] = {"Evropská unie", "Maďarsko", "Spojené státy"};
        for (int i = 0; i < rows; ++i) {
            // Only the first three rows have real codes. Later ones are named by their position,
            // so row 70 is K70 and row 71 is K71, which lets the page-break test tell which row
            // landed where. The bound also keeps the index inside the three-element array.
            const std::string code = i < 3 ? codes[i] : "K" + std::to_string(i + 1);
            b.I32(i + 1)
                .U32(DW_REC_SHOWN)
                .Text(code)
                .Text(names[i % 3])
                .F64(quantities[i % 3])
                .Text(countries[i % 3]);
        }
        WriteFile("data\\SEZNAMMEN.dw", b.str());
        return std::make_unique<QuorvelDw>("data\\SEZNAMMEN.dw", -1);
    }
};

TEST_F(CodeListPrintoutTest, ThreeCurrenciesMatchTheGoldenText) {
    auto store = Currencies(3);
    const CString text = BuildCodeListPrintout(CODE_LIST_CURRENCIES, *store, false, TODAY);
    ExpectGolden("currency-list.kmx", text);
    // The quantity of 100 keeps two decimals and no sign.
    EXPECT_EQ(1, Count(text, "100.00<"));
}

TEST_F(CodeListPrintoutTest, SeventyFirstRowOpensPageTwoBelowRepeatedHeadings) {
    auto store = Currencies(71);
    const CString text = BuildCodeListPrintout(CODE_LIST_CURRENCIES, *store, false, TODAY);
    KmxMarkerTable m;
    EXPECT_EQ(2, Count(text, m[KMX_PAGE]));
    // The search starts at the first end-of-page marker, which skips the opening marker of page 1
    // and finds that of page 2. The text is then split there, so a piece on the wrong page fails
    // its check.
    const int second = text.Find(m[KMX_PAGE], text.Find(m[KMX_ENDPAGE]));
    const CString page1 = text.Left(second), page2 = text.Mid(second);
    // Page 1 ends with its rule at 2708 and number 1 at 2725 on the continued-page x.
    EXPECT_GE(page1.Find("(100,2708,1970,2708"), 0);
    EXPECT_GE(page1.Find("(535,2725,0,0)-1-"), 0);
    // Rows are 35 high and the first starts at 258, so row 70 starts at 258 + 69 * 35 = 2673 and
    // ends at 2708, where the closing rule is drawn.
    EXPECT_GE(page1.Find("(100,2673,290,2708,1)K70"), 0); // the 70th row is the last of page 1
    EXPECT_GE(page2.Find("(100,85,0,0)Kód měny"), 0);     // the heads 15 above their place
    EXPECT_GE(page2.Find("(100,135,1970,135"), 0);
    // Row 71 starts 17 below the heading rule at 135 and ends at 187; the page number follows 17
    // below that, at 204.
    EXPECT_GE(page2.Find("(100,152,290,187,1)K71"), 0);
    EXPECT_GE(page2.Find("(1000,204,0,0)-2-"), 0); // the last page's number on its own x
}

TEST_F(CodeListPrintoutTest, EmptyStoreGivesOnePageWithItsHeadings) {
    auto store = Currencies(0);
    const CString text = BuildCodeListPrintout(CODE_LIST_CURRENCIES, *store, false, TODAY);
    KmxMarkerTable m;
    EXPECT_EQ(1, Count(text, m[KMX_PAGE]));
    EXPECT_GE(text.Find("(100,100,0,0)Seznam měn:     15.03.2024"), 0);
    EXPECT_GE(text.Find("(100,240,1970,240"), 0);
    // With no rows the closing rule stays at 258, where the first row would have started, and the
    // page number comes 17 below it.
    EXPECT_GE(text.Find("(100,258,1970,258"), 0);
    EXPECT_GE(text.Find("(1000,275,0,0)-1-"), 0);
}

TEST_F(CodeListPrintoutTest, SearchPrintsOnlyTheFoundRows) {
    auto store = Currencies(3);
    // Row 2 (HUF) is marked found and stays shown, while row 3 (USD) loses its shown flag. The two
    // printouts below differ only in the flag that asks for found rows.
    store->viewOrder[1]->flags |= DW_REC_FOUND;
    store->viewOrder[2]->flags &= ~DW_REC_SHOWN;
    const CString found = BuildCodeListPrintout(CODE_LIST_CURRENCIES, *store, true, TODAY);
    // The closing bracket ends a marker's coordinates, so the piece matches only a cell that
    // begins with the code. A negative index means it is absent.
    EXPECT_LT(found.Find(")EUR"), 0);
    // HUF is the second record but prints at 258, the first row's place: rows left out leave no
    // gap.
    EXPECT_GE(found.Find("(100,258,290,293,1)HUF"), 0);
    const CString shown = BuildCodeListPrintout(CODE_LIST_CURRENCIES, *store, false, TODAY);
    EXPECT_GE(shown.Find(")EUR"), 0);
    EXPECT_GE(shown.Find(")HUF"), 0);
    EXPECT_LT(shown.Find(")USD"), 0); // not shown by the list's filter
}

TEST_F(CodeListPrintoutTest, DiscountPrintsTwoDecimalsAndThePercentSign) {
    DwBytes b;
    b.Head(1, 1, {{"NAZEV", DW_INTCSTRING}, {"POPIS", DW_INTCSTRING}, {"SLEVA", DW_DOUBLE}});
    b.I32(1).U32(DW_REC_SHOWN).Text("D1").Text("velkoobchod").F64(12.5);
    WriteFile("data\\KATEGORIECEN.dw", b.str());
    QuorvelDw categories("data\\KATEGORIECEN.dw", -1);
    const CString text = BuildCodeListPrintout(CODE_LIST_PRICE_CATEGORIES, categories, false, TODAY);
    // The stored 12.5 gains a second decimal and the sign. The single row ends at 293, which puts
    // the page number at 310.
    EXPECT_GE(text.Find("(1200,258,1320,293,1)12.50 %"), 0);
    EXPECT_GE(text.Find("(1000,310,0,0)-1-"), 0);
}

TEST_F(CodeListPrintoutTest, EveryKindWritesItsPdf) {
    // One currency store serves all the kinds, so only the title and the written file are checked
    // here, not the cells.
    auto store = Currencies(3);
    const struct {
        CodeListKind kind;
        const char* title;
        const char* file;
    } kinds[] = {{CODE_LIST_PRICE_CATEGORIES, "Seznam cenových kategorií:", "kategorie-cen.pdf"},
                 {CODE_LIST_SUPPLIERS, "Seznam dodavatelů:", "dodavatele.pdf"},
                 {CODE_LIST_STOCK_CATEGORIES, "Seznam kategorií:", "kategorie.pdf"},
                 {CODE_LIST_CUSTOMER_CATEGORIES, "Seznam kategorií zákazníků:", "kategorie-zakazniku.pdf"},
                 {CODE_LIST_MARKETING_GROUPS, "Seznam marketingových skupin:", "skupiny.pdf"},
                 {CODE_LIST_CURRENCIES, "Seznam měn:", "meny.pdf"},
                 {CODE_LIST_UNITS, "Seznam měrných jednotek:     15.03.2024", "jednotky.pdf"},
                 {CODE_LIST_TEXTS, "Seznam textů:", "texty.pdf"}};
    for (const auto& k : kinds) {
        KmxPdfSource source;
        source.text = BuildCodeListPrintout(k.kind, *store, false, TODAY);
        EXPECT_GE(source.text.Find(k.title), 0) << k.file;
        KmxPdfWriter writer;
        EXPECT_TRUE(writer.CreatePdf(source, QV_TEST_OUTPUT_DIR, "codelists", k.file)) << k.file;
        const std::string path = std::string(QV_TEST_OUTPUT_DIR) + "/codelists/" + k.file;
        std::ifstream pdf(path, std::ios::binary);
        // The fifth byte stays zero and ends the string. If the file can't be opened the buffer
        // stays empty, and the comparison fails.
        char head[5] = {};
        pdf.read(head, 4);
        EXPECT_EQ("%PDF", std::string(head)) << path;
    }
}

} // namespace

namespace {

// Every code-list printout, the address book's and the series list's, with texts of 60 and 180
// characters in every column: each PDF shows every word of its text, each on its page, none over
// another word or a rule.
TEST_F(CodeListPrintoutTest, EveryPrintoutWithLongTextsShowsEveryWordOnItsPage) {
    const std::string name = "Městská správa nemovitostí a bytového fondu Dobříš, p. o. a";
    const std::string text = "Dodávka podle objednávky číslo 2025/1187 ze dne 12. března, převzato na stavbě "
                             "Vídeňská ulice, doprava hrazena odběratelem, vratné palety evidovat zvlášť na "
                             "dodacím listě";
    DwBytes b;
    std::vector<std::pair<std::string, int>> columns;
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (const char* column : names)
        columns.push_back({column, DW_INTCSTRING});
    b.Head(3, 3, columns);
    for (int i = 0; i < 3; ++i) {
        b.I32(i + 1).U32(DW_REC_SHOWN);
        // Even columns get the shorter text and odd ones the longer, so both lengths stand side by
        // side in every row.
        for (int c = 0; c < 8; ++c)
            b.Text(c % 2 ? text : name);
    }
    WriteFile("data\\DLOUHE.dw", b.str());
    QuorvelDw store("data\\DLOUHE.dw", -1);
    std::vector<std::pair<std::string, CString>> printouts;
    // The loop counts through the enum's values, so a kind placed outside this range would not be
    // covered.
    for (int kind = CODE_LIST_PRICE_CATEGORIES; kind <= CODE_LIST_TEXTS; ++kind)
        printouts.push_back({"kind" + std::to_string(kind),
                             BuildCodeListPrintout(static_cast<CodeListKind>(kind), store, false, TODAY)});
    printouts.push_back({"addresses", BuildAddressListPrintout(store, false, TODAY)});
    printouts.push_back({"series", BuildSeriesListPrintout(store, false, TODAY)});
    for (const auto& printout : printouts) {
        const std::string pdf = WriteKmxPdf(printout.second, std::string(QV_TEST_OUTPUT_DIR) + "/codelists",
                                            "long-" + printout.first + ".pdf");
        // Faults are added as non-fatal failures, so one run reports those of all the printouts.
        for (const std::string& fault : PrintoutFaults(printout.second, pdf))
            ADD_FAILURE() << printout.first << ", " << fault;
    }
}

} // namespace
