// The thirteen overview reports over a seeded invoice book: rows, totals per currency, dates and
// rates, the page frame and paging, two golden texts and a PDF of each for a person to open.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "LoopbackCompany.h"
#include "OverviewFixture.h"
#include "PageCollisions.h"
#include "document/KmxPdfWriter.h"

namespace overviewtest {
namespace {

constexpr DateInt MARCH_1 = 20240301;
constexpr DateInt MARCH_31 = 20240331;

// True when the texts occur in the text in this order, each as a whole printed text (after the
// command's argument list, before the next marker).
bool InOrder(const CString& text, const std::vector<std::string>& parts) {
    const std::string all = text.GetString();
    size_t at = 0;
    for (const std::string& part : parts) {
        at = all.find(")" + part + "<", at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return true;
}

// The text from the total lines on: after "Celkem:" in the VAT books, else from the record count.
CString Totals(const CString& text) {
    const std::string all = text.GetString();
    size_t at = all.find(")Celkem:<");
    if (at == std::string::npos)
        at = all.find("Počet záznamů");
    return at == std::string::npos ? CString() : CString(all.substr(at).c_str());
}

struct ReportCase {
    const char* name;
    int kind;
    DateInt from, to;
    std::vector<int> numbers;
    // Whole texts in order from the first row on (rows, then the total lines).
    std::vector<std::string> rowTexts;
    // The currency texts of the total lines in order.
    std::vector<std::string> currencies;
};

TEST_F(OverviewTest, EveryReportListsItsRowsAndTotalsPerCurrency) {
    const ReportCase cases[] = {
        // The same number in two series is listed once per series, series "FB" after all of "FA";
        // the non-payer lacks a VAT date.
        {"receivables by VAT date",
         OVERVIEW_RECEIVABLES_VAT_DATE,
         MARCH_1,
         MARCH_31,
         {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1003},
         {"1001", "05.03.2024", "20.03.2024", "1000.00", "210.00", "1210.00", "CZK", "0.00", "Alfa s.r.o.",
          "4700.25", "302.05", "5002.30", "1792.80"},
         {"CZK", "EUR", "Není"}},
        {"receivables by issue date",
         OVERVIEW_RECEIVABLES_ISSUE_DATE,
         MARCH_1,
         MARCH_31,
         {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1003},
         {"1008", "09.03.2024", "24.03.2024", "400.00", "0.00", "400.00"},
         {"CZK", "EUR", "Není"}},
        // Unpaid 1001 has no payment date; each 1003 has the date of its own series' payments.
        {"receivables by due date",
         OVERVIEW_RECEIVABLES_DUE_DATE,
         MARCH_1,
         MARCH_31,
         {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1003},
         {"1001", "20.03.2024", "     . .   ", "1002", "21.03.2024", "10.03.2024"},
         {"CZK", "EUR", "Není"}},
        {"receivables by payment date",
         OVERVIEW_RECEIVABLES_PAYMENT_DATE,
         MARCH_1,
         MARCH_31,
         {1002, 1003, 1005, 1007, 1003},
         {"1005", "08.03.2024", "23.03.2024", "1007", "27.03.2024", "25.03.2024"},
         {"EUR", "CZK"}},
        // The invoice paid on 3.3. and 20.3. counts by its last payment.
        {"paid in two parts, late period",
         OVERVIEW_RECEIVABLES_PAYMENT_DATE,
         20240315,
         MARCH_31,
         {1003, 1007, 1003},
         {},
         {"CZK"}},
        {"paid in two parts, early period",
         OVERVIEW_RECEIVABLES_PAYMENT_DATE,
         MARCH_1,
         20240310,
         {1002, 1005},
         {"1002", "10.03.2024"},
         {"EUR", "CZK"}},
        // Overpaid 1005 is listed, 0.10 + 0.20 of 0.30 is not.
        {"unpaid",
         OVERVIEW_UNPAID,
         MARCH_1,
         MARCH_31,
         {1001, 1004, 1005, 1006, 1008},
         {"1005", "08.03.2024", "23.03.2024", "1000.00", "1000.50", "-0.50", "CZK", "1008", "     . .   "},
         {"CZK", "Není"}},
        {"debtors",
         OVERVIEW_DEBTORS,
         MARCH_1,
         MARCH_31,
         {1001, 1004, 1005, 1006, 1008},
         {"Alfa s.r.o.", "Jan Novak", "Dlouha 1/Brno", "777 111 222"},
         {"CZK", "Není"}},
        // Rates at each row's VAT date, the title's at the period's end.
        {"VAT basic",
         OVERVIEW_VAT_BASIC,
         MARCH_1,
         MARCH_31,
         {1001, 1003, 1007},
         {"05.03.2024", "1001", "1000.00", "21.00%", "210.00", "1210.00", "CZK", "Text 1001", "Alfa s.r.o.",
          "12.03.2024", "1003", "200.00", "21.00%", "25.03.2024", "1007", "0.25", "23.00%"},
         {"CZK"}},
        {"VAT reduced",
         OVERVIEW_VAT_REDUCED,
         MARCH_1,
         MARCH_31,
         {1002},
         {"100.00", "12.00%", "12.00"},
         {"EUR"}},
        {"VAT second reduced",
         OVERVIEW_VAT_SECOND_REDUCED,
         MARCH_1,
         MARCH_31,
         {1003},
         {"500.00", "10.00%", "50.00", "550.00"},
         {"CZK"}},
        {"VAT exempt",
         OVERVIEW_VAT_EXEMPT,
         MARCH_1,
         MARCH_31,
         {1004},
         {"1000.00", "0%", "0.00", "1000.00"},
         {"Není"}},
        {"VAT outside",
         OVERVIEW_VAT_OUTSIDE,
         MARCH_1,
         MARCH_31,
         {1005},
         {"1000.00", "-", "0.00", "0.00"},
         {"CZK"}},
        // The reverse charge (base, no tax) only here, not in the basic book.
        {"VAT reverse basic",
         OVERVIEW_VAT_REVERSE_BASIC,
         MARCH_1,
         MARCH_31,
         {1006},
         {"2000.00", "23.00%", "0.00", "2000.00"},
         {"CZK"}},
        {"VAT reverse reduced", OVERVIEW_VAT_REVERSE_REDUCED, MARCH_1, MARCH_31, {}, {}, {}},
        // A non-payer's NO_DATE falls into a period beginning before it.
        {"VAT outside with the non-payer",
         OVERVIEW_VAT_OUTSIDE,
         19990101,
         MARCH_31,
         {1008, 1005},
         {"     . .   ", "1008", "400.00", "-"},
         {"CZK"}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        Report report = Run(c.kind, c.from, c.to);
        std::vector<int> expected = c.numbers;
        if (c.kind == OVERVIEW_DEBTORS) { // ordered by customer only
            std::sort(report.numbers.begin(), report.numbers.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(expected, report.numbers);
        CString count;
        count.Format("Počet záznamů: %d", static_cast<int>(c.numbers.size()));
        EXPECT_NE(-1, report.text.Find(count));
        EXPECT_TRUE(InOrder(report.text, c.rowTexts)) << Utf8(report.text);
        std::vector<std::string> currencies;
        for (const char* currency : {"CZK", "EUR", "Není"}) {
            const CString totals = Totals(report.text);
            if (totals.Find(CString(")") + currency + "<") != -1)
                currencies.push_back(currency);
        }
        std::sort(currencies.begin(), currencies.end());
        std::vector<std::string> sortedExpected = c.currencies;
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedExpected, currencies);
        EXPECT_TRUE(InOrder(Totals(report.text), c.currencies)) << Utf8(Totals(report.text));
    }
}

TEST_F(OverviewTest, TitlesNameThePeriodAndTheRateAtItsEnd) {
    EXPECT_EQ(Utf8("Kniha pohledávek dle období DPH od: 01.03.2024 do: 31.03.2024"),
              Utf8(Run(OVERVIEW_RECEIVABLES_VAT_DATE, MARCH_1, MARCH_31).title));
    EXPECT_EQ(Utf8("Uskutečněná zdanitelná plnění v období od: 01.03.2024 do: 14.03.2024 v základní sazbě "
                   "DPH 21.00%"),
              Utf8(Run(OVERVIEW_VAT_BASIC, MARCH_1, 20240314).title));
    EXPECT_EQ(
        Utf8("Uskutečněná zdanitelná plnění v období od: 01.03.2024 do: 31.03.2024 v základní sazbě DPH "
             "23.00% s přenesením daňové povinnosti"),
        Utf8(Run(OVERVIEW_VAT_REVERSE_BASIC, MARCH_1, MARCH_31).title));
}

TEST_F(OverviewTest, ABoundThatIsNoDateLeavesThePeriodOpenAndIsNamedInWords) {
    // 0 and -1 come from a station file that never held a period, NO_DATE from an empty field.
    const struct {
        int kind;
        DateInt from, to;
        const char* title; // the whole title, or its beginning for a VAT book (the rate follows)
    } cases[] = {
        {OVERVIEW_DEBTORS, 0, 0, "Soupis dlužníků dne splatnosti za celé období"},
        {OVERVIEW_RECEIVABLES_VAT_DATE, NO_DATE, -1, "Kniha pohledávek dle období DPH za celé období"},
        {OVERVIEW_RECEIVABLES_PAYMENT_DATE, 0, 0, "Kniha pohledávek dle dne úhrady za celé období"},
        {OVERVIEW_RECEIVABLES_DUE_DATE, MARCH_1, 0,
         "Kniha pohledávek dle dne splatnosti v období od: 01.03.2024"},
        {OVERVIEW_UNPAID, 19000100, MARCH_31,
         "Kniha neuhrazených pohledávek dle dne splatnosti v období do: 31.03.2024"},
        {OVERVIEW_VAT_BASIC, 0, 0, "Uskutečněná zdanitelná plnění za celé období v základní sazbě DPH 2"},
        {OVERVIEW_VAT_OUTSIDE, NO_DATE, NO_DATE,
         "Uskutečněná plnění za celé období, na která se nevztahuje DPH"},
    };
    for (const auto& c : cases) {
        const Report open = Run(c.kind, c.from, c.to);
        EXPECT_EQ(0u, Utf8(open.title).rfind(Utf8(c.title), 0)) << Utf8(open.title);
        if (c.kind < OVERVIEW_VAT_BASIC || c.kind > OVERVIEW_VAT_SECOND_REDUCED) {
            EXPECT_EQ(Utf8(c.title), Utf8(open.title));
        }
        // An open side covers what the widest explicit bound covers.
        const Report wide =
            Run(c.kind, IsPeriodBound(c.from) ? c.from : 19000101, IsPeriodBound(c.to) ? c.to : 99991231);
        EXPECT_EQ(wide.numbers, open.numbers) << c.kind;
        EXPECT_FALSE(open.numbers.empty()) << c.kind;
    }
}

TEST_F(OverviewTest, AnEmptyPeriodPrintsHeadingsCountAndAZeroLineOnlyForReceivables) {
    const CString book = Run(OVERVIEW_RECEIVABLES_VAT_DATE, MARCH_31, MARCH_1).text;
    EXPECT_TRUE(InOrder(book, {"Doklad", "Počet záznamů: 0", "0.00", "0.00", "0.00", "0.00", "", "-1-"}))
        << Utf8(book);
    EXPECT_EQ(-1, book.Find("Není"));
    const CString vat = Run(OVERVIEW_VAT_BASIC, MARCH_31, MARCH_1).text;
    EXPECT_TRUE(InOrder(vat, {"Datum", "Celkem:", "Počet záznamů: 0", "-1-"})) << Utf8(vat);
    EXPECT_EQ(-1, vat.Find(")0.00<"));
}

TEST_F(OverviewTest, ReverseChargeBooksWrapTheTitleAndMoveEverything60Down) {
    const CString text = Run(OVERVIEW_VAT_REVERSE_BASIC, MARCH_1, MARCH_31).text;
    EXPECT_NE(-1, text.Find("TEXT(100,80,1980,200,1)"));
    EXPECT_NE(-1, text.Find("TEXT(100,200,0,0)Vlastni firma s.r.o., Hlavni 10, Olomouc"));
    EXPECT_NE(-1, text.Find("TEXT(100,335,0,0)Datum"));
    EXPECT_NE(-1, text.Find("TEXT(100,413,0,0)20.03.2024"));
    const CString reduced = Run(OVERVIEW_VAT_REVERSE_REDUCED, MARCH_1, MARCH_31).text;
    EXPECT_NE(-1, reduced.Find("TEXT(100,260,0,0)(tisk 14.12.2026 9:5)"));
    const CString basic = Run(OVERVIEW_VAT_BASIC, MARCH_1, MARCH_31).text;
    EXPECT_NE(-1, basic.Find("TEXT(100,353,0,0)05.03.2024"));
}

// 42 invoices of customers whose names have 19 and 20 characters.
class OverviewPagingTest : public OverviewTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        plat::SetFixedLocalTimeForTesting(&clock);
        fbtest::Exec(Db(), "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Nineteen characters', 1)");
        fbtest::Exec(Db(),
                     "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Twenty characters!!!', 2)");
        fbtest::Exec(Db(),
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 42) DO BEGIN "
                     "INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, DATUMDPH, DATUMSPLA, NUMODBERATEL, MENA, "
                     "INDEXZAZNAMU) VALUES (2000 + :I, 'FA', 20240310, 20240320, 1 + MOD(:I, 2), 'CZK', :I); "
                     "INSERT INTO ODBERATELE_311 (CISLODOKLADU, RADADOKLADU, CELKEMMD, MENA, INDEXZAZNAMU) "
                     "VALUES (2000 + :I, 'FA', 100, 'CZK', :I); I = I + 1; END END");
        rates = std::make_unique<QuorvelDw>("SAZBYDPH", "SELECT * FROM SAZBYDPH", "SYSDBA", "", "",
                                            file.c_str(), DB_KIND_COMPANY, true);
    }
};

TEST_F(OverviewPagingTest, Row42BeginsPage2UnderRepeatedHeadingsAndLongNamesShrink) {
    const CString text = Run(OVERVIEW_RECEIVABLES_VAT_DATE, MARCH_1, MARCH_31).text;
    const int firstPageEnd = text.Find("<đENDPAGEĐ>");
    const int row41 = text.Find("TEXT(100,2693,0,0)2041");
    ASSERT_NE(-1, row41);
    EXPECT_LT(row41, firstPageEnd);
    EXPECT_NE(-1, text.Find("<đLINE(100,2768,1980,2768)<đTEXT(990,2828,0,0)-1-<đENDPAGEĐ>"));
    const int headings = text.Find("TEXT(100,155,0,0)Doklad");
    EXPECT_GT(headings, firstPageEnd);
    EXPECT_GT(text.Find("TEXT(100,233,0,0)2042"), headings);
    // Odd numbers belong to the 20-character name.
    EXPECT_NE(-1, text.Find("<đSIZE2Đ><đTEXT(1580,293,1980,353,1)Twenty characters!!!<đSIZE3Đ>"));
    EXPECT_NE(-1, text.Find("<đTEXT(1580,353,1980,413,1)Nineteen characters"));
    EXPECT_EQ(-1, text.Find("<đSIZE2Đ><đTEXT(1580,353,"));
}

// The KMX text equals the file in test/data (QV_UPDATE_GOLDEN=1 rewrites the file).
void ExpectGolden(const CString& text, const std::string& name) {
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
    if (std::getenv("QV_UPDATE_GOLDEN"))
        apptest::Write(path, text.GetString());
    EXPECT_EQ(apptest::Read(path), std::string(text.GetString())) << name;
}

TEST_F(OverviewTest, GoldenTextsAndAPdfOfEveryReport) {
    ExpectGolden(Run(OVERVIEW_RECEIVABLES_VAT_DATE, MARCH_1, MARCH_31).text, "receivables_by_vat_date.kmx");
    ExpectGolden(Run(OVERVIEW_VAT_BASIC, MARCH_1, MARCH_31).text, "vat_book_basic.kmx");
    const std::string outDir = std::string(QV_TEST_OUTPUT_DIR) + "/invoicebook";
    std::filesystem::create_directories(outDir);
    for (int kind = 0; kind < OVERVIEW_REPORT_COUNT; ++kind) {
        const Report report = Run(kind, MARCH_1, MARCH_31);
        KmxPdfSource source;
        source.text = report.text;
        source.title = report.title;
        KmxPdfWriter writer;
        const std::string name = "overview" + std::to_string(kind) + ".pdf";
        ASSERT_TRUE(writer.CreatePdf(source, folder.Path().c_str(), "pdf", name.c_str())) << name;
        std::filesystem::copy_file(folder.Path() + "/pdf/" + name, outDir + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// With an own company's name of 60 characters no report's head runs its title and the name into
// each other, in the PDF as in the viewer: a name that does not fit beside the title stands on
// the stamp's line.
TEST_F(OverviewTest, ALongCompanyNameKeepsClearOfEveryTitle) {
    companyName = "Stavební a obchodní společnost Příbram-Hořovice, spol. s r.o";
    ASSERT_EQ(60, companyName.GetLength());
    const std::string outDir = std::string(QV_TEST_OUTPUT_DIR) + "/invoicebook";
    for (int kind = 0; kind < OVERVIEW_REPORT_COUNT; ++kind) {
        const CString text = Run(kind, MARCH_1, MARCH_31).text;
        EXPECT_NE(-1, text.Find(companyName)) << kind; // whole, not cut
        const std::string name = "long_company" + std::to_string(kind) + ".pdf";
        const std::vector<PageMark> words = PdfWords(WriteKmxPdf(text, outDir, name));
        EXPECT_FALSE(words.empty()) << name;
        for (const std::string& collision : PageCollisions(words, KmxRules(text)))
            ADD_FAILURE() << name << ", " << collision;
    }
    // A short name stays beside the title.
    companyName = "Firma s.r.o.";
    EXPECT_NE(
        -1, Run(OVERVIEW_RECEIVABLES_VAT_DATE, MARCH_1, MARCH_31).text.Find("TEXT(1980,80,0,0)Firma s.r.o."));
}

TEST(OverviewNetworkTest, ReceivablesByVatDateOnTheLoopbackServer) {
    invoicetest::LoopbackCompany company("overview");
    if (company.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    ASSERT_NO_FATAL_FAILURE(company.Create());
    IBPP::Database db = company.Connect();
    SeedBook(db);
    OverviewRequest request;
    request.kind = OVERVIEW_RECEIVABLES_VAT_DATE;
    request.from = MARCH_1;
    request.to = MARCH_31;
    {
        QuorvelDw rows("KNIHAFAKTUR", OverviewSelect(request), company.user.c_str(), company.password.c_str(),
                       company.server.c_str(), company.file.c_str(), DB_KIND_COMPANY, true);
        EXPECT_EQ((std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1003}),
                  Numbers(request.kind, rows));
        EXPECT_NE(-1, BuildOverviewText(request, rows).Find("4700.25"));
    }
    db->Drop();
    EXPECT_TRUE(responder.Boxes().empty());
}

} // namespace
} // namespace overviewtest
