// The period reports on a company database: inventory lists, recapitulation, monthly sums and
// turnovers, each from its statement to its KMX text, with golden texts of small periods.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "PageCollisions.h"
#include "ReportTestSupport.h"
#include "WarehouseFixture.h"
#include "warehouseprint/PeriodReportTexts.h"

namespace {

using namespace whtest;

// A fixture that runs against a company database. A test writes cards and movements, reads them
// back through a report's own statement and hands the rows to the text builder, so the statement
// and the layout are checked together. GoogleTest builds a fresh object for each test, so a change
// to the settings stays in its test.
class PeriodReportTest : public WarehouseTest {
protected:
    // The base class sets up first. The clock is pinned to 10.03.2025 09:05:00 because a printing
    // time taken from the real clock would make the golden texts differ on every run.
    void SetUp() override {
        WarehouseTest::SetUp();
        settings.companyName = "Firma";
        settings.clock = StockReportClock{20250310, 9, 5, 0};
    }
    // Runs a report's statement and reads all its rows out while the store is open; the unique_ptr
    // closes the store when the method returns. The values are bound by position, so their number
    // and order must suit the statement: most reports here take start and end, the period
    // inventory takes five.
    std::vector<StockRow> Rows(const CString& select, std::vector<QuorvelFbValue> values) {
        std::unique_ptr<QuorvelDw> store(source.Open("UNION_SKL_POH_OPT", select, std::move(values)));
        return AllRows(*store);
    }
    // Creates a card and then sets its unit and code with an update; the returned key is what the
    // movement helpers need. The texts are pasted into the SQL between apostrophes, so they must
    // not contain one themselves.
    int Unit(const std::string& name, const std::string& unit, const std::string& code = "") {
        const int key = Card(name);
        Sql("UPDATE SKLADI SET MERNAJEDNOTKA = '" + unit + "', KODPOLOZKY = '" + code +
            "' WHERE INDEXZAZNAMU = " + std::to_string(key));
        return key;
    }
    // Ties a movement to a firm by key, in SKLADPRIJEM for a receipt and SKLADVYDEJ for an issue.
    // It does not look whether the firm exists, which lets tests use key 99 for a movement whose
    // firm has no row.
    void Firm(int movement, const char* table, int firm) {
        Sql(std::string("UPDATE ") + table + " SET INDEXADRESY = " + std::to_string(firm) +
            " WHERE INDEXZAZNAMU = " + std::to_string(movement));
    }
    std::string Text(const CString& kmx) { return KmxReadable(kmx); }
    // Compares the text with its golden file and also lays it out as pages, so a golden that was
    // updated with overlapping words still fails.
    void Golden(const char* name, const CString& kmx) {
        ExpectKmxGolden(QV_TEST_DATA_DIR, name, kmx);
        reporttest::ExpectCleanPages(name, kmx);
    }

    StockReportSettings settings;
};

// With a company name of 60 characters every period report's head keeps its title and the name
// apart.
TEST_F(PeriodReportTest, ALongCompanyNameKeepsClearOfEveryTitle) {
    settings.companyName = reporttest::LONG_COMPANY_NAME;
    // Empty row lists are enough here, since the name and the title belong to the head, which is
    // printed without any rows. The flag after the dates of the inventory texts chooses the short
    // list.
    const struct {
        const char* name;
        CString text;
    } reports[] = {
        {"long-period-inventory", PeriodInventoryText({}, 20250101, 20250131, false, settings)},
        {"long-period-inventory-short", PeriodInventoryText({}, 20250101, 20250131, true, settings)},
        {"long-inventory-at-date", InventoryAtDateText({}, 20250131, false, settings)},
        {"long-recapitulation", PurchaseSalesRecapText({}, 20250101, 20250131, settings)},
        {"long-monthly-purchases", MonthlySumsText(false, {}, 20250101, 20250131, settings)},
        {"long-monthly-sales", MonthlySumsText(true, {}, 20250101, 20250131, settings)},
        {"long-monthly-balance", MonthlyBalanceText({}, 20250101, 20250131, settings)},
        {"long-purchases-by-supplier", TurnoverText(TURNOVER_PURCHASES_BY_SUPPLIER, TURNOVER_SORT_BY_NAME, {},
                                                    20250101, 20250131, settings)},
        {"long-sales-by-customer",
         TurnoverText(TURNOVER_SALES_BY_CUSTOMER, TURNOVER_SORT_BY_AMOUNT, {}, 20250101, 20250131, settings)},
        {"long-marketing", TurnoverText(TURNOVER_MARKETING_BY_CUSTOMER, TURNOVER_SORT_BY_NAME, {}, 20250101,
                                        20250131, settings)},
    };
    for (const auto& report : reports)
        reporttest::ExpectCleanPages(report.name, report.text);
}

// The short inventory lists ("Aktuální nenulová", "Za období nenulová") print a long note after
// the printing line; a company name of 60 capitals, too wide to stand beside the title, goes to
// that line and is set smaller there before it is cut, so it stands whole.
TEST_F(PeriodReportTest, ACompanyNameBesideALongPrintingLineIsSetSmallerNotCut) {
    const char* company = "STAVEBNÍ A OBCHODNÍ SPOLEČNOST MORVANIKA BRNO, SPOL. S R. O.";
    settings.companyName = company;
    const struct {
        const char* name;
        CString text;
    } reports[] = {
        {"long-inventory-at-date-short", InventoryAtDateText({}, 20250131, true, settings)},
        {"long-period-inventory-short-name", PeriodInventoryText({}, 20250101, 20250131, true, settings)},
    };
    for (const auto& report : reports) {
        // The failure messages inside the loop name only the word, so the trace adds which of the
        // two reports it was missing from.
        SCOPED_TRACE(report.name);
        reporttest::ExpectCleanPages(report.name, report.text);
        // The words come from the PDF that ExpectCleanPages has just written, so that call must
        // stay before this one.
        const std::vector<PageMark> words = PdfWords(reporttest::PagesPdfPath(report.name));
        // The literal is in code page 1250 and the words of the PDF are compared as UTF-8. The
        // added space ends the last word too, so the loop below needs no special case for it.
        const std::string name = plat::Cp1250ToUtf8(company) + " ";
        // Cuts the name at each space: "SPOL. S R. O. " gives "SPOL.", "S", "R." and "O.". Each
        // piece has to stand among the words of the PDF as a whole word, so a name cut in the
        // middle fails at the first piece that is gone.
        for (size_t at = 0, end; (end = name.find(' ', at)) != std::string::npos; at = end + 1) {
            const std::string word = name.substr(at, end - at);
            EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const PageMark& w) {
                return w.text == word;
            })) << word;
        }
        // The ellipsis is the sign of a shortened text, and it may not occur anywhere in the
        // printout.
        EXPECT_EQ(-1, report.text.Find("…"));
    }
}

// Covers the ways a card's movements can lie around a period: only before it, before and in it,
// and none at all. Movements on the first and the last day, 1 and 31 January, count as inside.
TEST_F(PeriodReportTest, PeriodInventoryGivesOneLinePerCard) {
    const int before = Unit("Alfa", "ks", "A1"); // moved only before the period
    const int both = Unit("Beta", "ks", "B1");   // receipts before and in, issues in
    const int issues = Unit("Beta", "kg", "B2"); // same name: receipts before, issues before and in
    const int never = Unit("Gama", "ks", "G1");  // never moved
    // One day before the start, so the 5 pieces become carry-over and not a receipt of the period.
    Receipt(before, 20241231, 5, 1);
    Receipt(both, 20241231, 10, 1);
    Receipt(both, 20250101, 4, 1);
    Issue(both, 20250131, 3, 1);
    Issue(both, 20250201, 100, 1); // after the period: counts nowhere
    Receipt(issues, 20241201, 8, 1);
    Issue(issues, 20241215, 1, 1);
    Issue(issues, 20250115, 2, 1);
    // This statement takes the start date four times and then the end date once.
    const std::vector<PeriodInventoryLine> lines = PeriodInventoryLines(
        Rows(PeriodInventorySelect(), {20250101, 20250101, 20250101, 20250101, 20250131}));
    // The never moved card has no line, hence three for four cards. This must be an ASSERT,
    // because the loop below indexes the lines.
    ASSERT_EQ(3u, lines.size());
    struct Case {
        const char* code;
        // The balance is carry-over plus receipts minus issues. B1 gives 10 + 4 - 3 = 11. B2
        // brings 8 - 1 = 7 from before the period and ends at 7 + 0 - 2 = 5.
        double carryOver, receipts, issues, balance;
    } cases[] = {{"A1", 5, 0, 0, 5}, {"B1", 10, 4, 3, 11}, {"B2", 7, 0, 2, 5}};
    // The order is checked as well: by name, and the two cards named Beta by code. They stay two
    // lines because lines are formed per card, not per name.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cases[i].code, lines[i].code.str());
        EXPECT_DOUBLE_EQ(cases[i].carryOver, lines[i].carryOver) << cases[i].code;
        EXPECT_DOUBLE_EQ(cases[i].receipts, lines[i].receipts) << cases[i].code;
        EXPECT_DOUBLE_EQ(cases[i].issues, lines[i].issues) << cases[i].code;
        EXPECT_DOUBLE_EQ(cases[i].balance, lines[i].Balance()) << cases[i].code;
    }
    (void)never;
    Golden("period-inventory.kmx", PeriodInventoryText(lines, 20250101, 20250131, false, settings));
}

// The movements must not disappear from the inventory together with their card, or the quantities
// of the period would no longer add up.
TEST_F(PeriodReportTest, PeriodInventoryCountsTheMovementsOfADeletedCard) {
    const int kept = Unit("Alfa", "ks", "A1");
    const int gone = Unit("Zeta", "kg", "Z1");
    Receipt(kept, 20250105, 2, 1);
    Receipt(gone, 20241231, 6, 1);
    Receipt(gone, 20250110, 4, 1);
    Issue(gone, 20250120, 1, 1);
    // Only the card's own row is deleted. It happens after the movements are written, since they
    // need the card's key.
    Sql("DELETE FROM SKLADI WHERE INDEXZAZNAMU = " + std::to_string(gone));
    const std::vector<PeriodInventoryLine> lines = PeriodInventoryLines(
        Rows(PeriodInventorySelect(), {20250101, 20250101, 20250101, 20250101, 20250131}));
    // The deleted card comes first, because its empty name sorts before "Alfa".
    ASSERT_EQ(2u, lines.size());
    // The card's name, code and unit are empty; its movements are all there.
    EXPECT_EQ("", lines[0].name.str());
    EXPECT_EQ("", lines[0].code.str());
    EXPECT_EQ("", lines[0].unit.str());
    // The 6 received on 31.12.2024 are carry-over; the 4 and the 1 fall into January.
    EXPECT_DOUBLE_EQ(6, lines[0].carryOver);
    EXPECT_DOUBLE_EQ(4, lines[0].receipts);
    EXPECT_DOUBLE_EQ(1, lines[0].issues);
    EXPECT_EQ("A1", lines[1].code.str());
    EXPECT_DOUBLE_EQ(2, lines[1].receipts);
}

TEST_F(PeriodReportTest, InventoryListsPagesAndShortLists) {
    // 37 equal lines are enough to open a second page. Each carries over 1 piece, so the short
    // list below keeps them all.
    std::vector<PeriodInventoryLine> lines(37, PeriodInventoryLine{"Zboží", "K", "ks", 1, 0, 0});
    const CString twoPages = PeriodInventoryText(lines, 20250101, 20250131, false, settings);
    reporttest::ExpectCleanPages("period-inventory-pages", twoPages);
    reporttest::ExpectCleanPages("period-inventory-short",
                                 PeriodInventoryText(lines, 20250101, 20250131, true, settings));
    const std::string text = Text(twoPages);
    // The first page's rows start at 273, under the head with the title. The following page has no
    // such head, so its first row is looked for higher up, at 133.
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,273,430,308,1)Zboží"));
    EXPECT_NE(std::string::npos,
              text.find("<LINE(100,2763,1970,2763)<ALIGNCENTER><C><SIZE2><TEXT(950,2775,0,0)-1-"));
    EXPECT_NE(std::string::npos, text.find("<TEXT(100,133,430,168,1)Zboží"));
    EXPECT_NE(std::string::npos, text.find("<TEXT(1050,2735,0,0)-2-"));

    // At a date: the cards' stored sums, the never moved card too.
    std::vector<StockRow> cards(2);
    for (size_t i = 0; i < cards.size(); ++i) {
        // All cells start at "0", so the second card keeps zero sums and still has to be listed in
        // the full inventory.
        cards[i].cells.assign(SKL_CELL_COUNT, "0");
        cards[i].cells[SKL_NAZEV] = i == 0 ? "Cihla" : "Nikdy";
        cards[i].cells[SKL_KODPOLOZKY] = i == 0 ? "859" : "";
        cards[i].cells[SKL_MERNAJEDNOTKA] = "ks";
    }
    // The sums agree with each other, 10 - 4 = 6, as they would on a stored card; no movements
    // stand behind them here.
    cards[0].cells[SKL_NAKOUPENOMJ] = "10";
    cards[0].cells[SKL_PRODANOMJ] = "4";
    cards[0].cells[SKL_ZUSTATEKNASKLADEMJ] = "6";
    Golden("inventory-at-date.kmx", InventoryAtDateText(cards, 20250131, false, settings));

    // Short lists: a balance that prints as 0.000 counts as zero.
    struct Case {
        double carryOver;
        bool listed;
    } cases[] = {{0, false}, {0.0000001, false}, {0.001, true}, {-2, true}};
    // Each balance passes through both short lists, once as a carry-over without movements and
    // once as the card's stored balance, and both must decide alike. A negative balance is not
    // zero and stays listed.
    for (const Case& c : cases) {
        const std::string period = Text(PeriodInventoryText({{"Zboží", "K", "ks", c.carryOver, 0, 0}},
                                                            20250101, 20250131, true, settings));
        // A text command ends with a parenthesis directly before its text, so the leading ")"
        // finds the name only at the start of a printed text.
        EXPECT_EQ(c.listed, period.find(")Zboží") != std::string::npos) << c.carryOver;
        StockRow card;
        card.cells.assign(SKL_CELL_COUNT, "");
        card.cells[SKL_NAZEV] = "Zboží";
        CString balance;
        // Seven decimals keep 0.0000001 as it is. With fewer the cell would already hold a plain
        // zero and the rounding in the report would not be tested.
        balance.Format("%.7f", c.carryOver);
        card.cells[SKL_ZUSTATEKNASKLADEMJ] = balance;
        const std::string atDate = Text(InventoryAtDateText({card}, 20250131, true, settings));
        EXPECT_EQ(c.listed, atDate.find(")Zboží") != std::string::npos) << c.carryOver;
        // The note belongs to the head, so it is expected even when the only card was left out.
        EXPECT_NE(std::string::npos, atDate.find("(zkrácený bez položek s nulovým zůstatkem)"));
    }
}

// Receipts and issues of one card must meet on one line, including cards that have only one of the
// two. The rows lie 35 apart, from 255 for the first card to 360 for the fourth.
TEST_F(PeriodReportTest, RecapitulationPairsEachCardsRows) {
    const int a1 = Unit("Alfa", "ks", "1");
    const int a2 = Unit("Alfa", "ks", "2"); // same name: its rows stay on its own line
    const int receiptsOnly = Unit("Beta", "ks", "3");
    const int issuesOnly = Unit("Delta", "ks", "4");
    Receipt(a1, 20250105, 2, 10);
    Issue(a1, 20250106, 1, 12);
    Receipt(a2, 20250105, 3, 10);
    Issue(a2, 20250107, 2, 15);
    Receipt(receiptsOnly, 20250110, 5, 2);
    Issue(issuesOnly, 20250111, 4, 3);
    Receipt(a1, 20250201, 99, 1); // outside
    const std::vector<StockRow> rows = Rows(PurchaseSalesRecapSelect(), {20250101, 20250131});
    const CString kmx = PurchaseSalesRecapText(rows, 20250101, 20250131, settings);
    const std::string text = Text(kmx);
    // The second Alfa stands at 290, right under the first at 255: equal names are ordered by code
    // and not merged.
    EXPECT_NE(std::string::npos, text.find(")Alfa<TEXT(450,290,625,325,1)2<"));
    EXPECT_NE(std::string::npos,
              text.find(")Alfa<TEXT(450,255,625,290,1)1<TEXT(645,255,692,290,1)ks<ALIGNRIGHT>"
                        "<TEXT(712,255,907,290,1)2.000<TEXT(927,255,1122,290,1)1.000"));
    // Beta was only bought: 5 pieces at 2 give 5.000 in, 0.000 out and a difference of 5.000, then
    // 10.00 paid, 0.00 earned and a result of 0 - 10 = -10.00.
    EXPECT_NE(std::string::npos,
              text.find(")Beta<TEXT(450,325,625,360,1)3<TEXT(645,325,692,360,1)ks<ALIGNRIGHT>"
                        "<TEXT(712,325,907,360,1)5.000<TEXT(927,325,1122,360,1)0.000"
                        "<TEXT(1142,325,1337,360,1)5.000<TEXT(1357,325,1537,360,1)10.00"
                        "<TEXT(1557,325,1737,360,1)0.00<TEXT(1757,325,1937,360,1)-10.00"));
    // Delta was only issued, so its difference is 0 - 4 = -4.000.
    EXPECT_NE(std::string::npos, text.find("<TEXT(1142,360,1337,395,1)-4.000"));
    // One unit: the totals show it and the quantities.
    EXPECT_NE(std::string::npos,
              text.find(")Celkem<TEXT(645,417,692,452,1)ks<ALIGNRIGHT><TEXT(712,417,907,452,1)10.000"));
    Golden("recapitulation.kmx", kmx);

    // With pieces and kilograms in one list a total quantity would mean nothing. The total line
    // then goes from its caption straight to the money column at 1357.
    Sql("UPDATE SKLADI SET MERNAJEDNOTKA = 'kg' WHERE INDEXZAZNAMU = " + std::to_string(issuesOnly));
    // The rows are read again, because those read before still hold the old unit.
    const std::string mixed = Text(PurchaseSalesRecapText(
        Rows(PurchaseSalesRecapSelect(), {20250101, 20250131}), 20250101, 20250131, settings));
    EXPECT_NE(std::string::npos, mixed.find(")Celkem<ALIGNRIGHT><TEXT(1357,"));
}

// A period may begin and end inside a month, and such a month is summed only from the days within
// the period. The two receipts of 1000 lie one day outside at either end and would show at once in
// a sum.
TEST_F(PeriodReportTest, MonthlySumsCoverPartialMonths) {
    const int card = Unit("Alfa", "ks");
    Receipt(card, 20240314, 1, 1000); // before the period
    Receipt(card, 20240315, 1, 10);
    Receipt(card, 20240420, 1, 20);
    Receipt(card, 20240510, 1, 30);
    Receipt(card, 20240511, 1, 1000); // after it
    // An issue must not enter the purchase sums below; the monthly balance uses it later.
    Issue(card, 20240401, 1, 5);
    const std::vector<StockRow> rows = Rows(MonthlySumsSelect(false), {20240315, 20240510});
    const CString kmx = MonthlySumsText(false, rows, 20240315, 20240510, settings);
    const std::string text = Text(kmx);
    // One row per month, 40 apart, and the total 10 + 20 + 30 = 60.
    for (const char* piece : {")2024/03<ALIGNRIGHT><TEXT(1150,280,0,0)10.00 Kč",
                              ")2024/04<ALIGNRIGHT><TEXT(1150,320,0,0)20.00 Kč",
                              ")2024/05<ALIGNRIGHT><TEXT(1150,360,0,0)30.00 Kč",
                              "CELKEM: 3 záznamů<ALIGNRIGHT><TEXT(1150,410,0,0)60.00 Kč"})
        EXPECT_NE(std::string::npos, text.find(piece)) << piece;
    Golden("monthly-purchases.kmx", kmx);
    const CString balanceKmx =
        MonthlyBalanceText(Rows(MonthlyBalanceSelect(), {20240315, 20240510}), 20240315, 20240510, settings);
    reporttest::ExpectCleanPages("monthly-balance", balanceKmx);
    const std::string balance = Text(balanceKmx);
    // April has 20 bought and 5 sold, so the balance is 5 - 20 = -15.00.
    EXPECT_NE(std::string::npos,
              balance.find(")2024/04<ALIGNRIGHT><TEXT(800,320,0,0)20.00<TEXT(1250,320,0,0)5.00"
                           "<TEXT(1700,320,0,0)-15.00"));
    EXPECT_NE(std::string::npos, balance.find("Celkem Kč za 3 měsíce"));

    // A movement without a date forms the month 2000/00.
    Receipt(card, NO_DATE, 1, 7);
    // This period takes in the undated receipt, while the receipts of 2024 lie outside it.
    EXPECT_NE(std::string::npos,
              Text(MonthlySumsText(false, Rows(MonthlySumsSelect(false), {19990101, 20000101}), 19990101,
                                   20000101, settings))
                  .find(")2000/00"));

    // Czech has three forms here: one for 1, one for 2 to 4, and one for 5 and more, which also
    // serves 0.
    struct Word {
        int months;
        const char* word;
    } words[] = {{0, "měsíců"}, {1, "měsíc"}, {2, "měsíce"}, {4, "měsíce"}, {5, "měsíců"}};
    for (const Word& w : words)
        EXPECT_STREQ(w.word, MonthWord(w.months)) << w.months;

    // 61 rows on the first page (280 - 2680), the 62nd at the head rule of page 2 (120).
    std::vector<StockRow> many(62, StockRow{1, {"202401", "1"}});
    // The rows lie 40 apart, so the 61st stands at 280 + 60 * 40 = 2680. Equal months are not
    // merged by the text builder, as grouping is the statement's work, so 62 copies of one row are
    // enough.
    const CString pagesKmx = MonthlySumsText(false, many, 20240101, 20241231, settings);
    reporttest::ExpectCleanPages("monthly-purchases-pages", pagesKmx);
    const std::string pages = Text(pagesKmx);
    EXPECT_NE(std::string::npos, pages.find("<TEXT(100,2680,0,0)2024/01"));
    EXPECT_NE(std::string::npos,
              pages.find("<LINE(100,2730,2000,2730)<ALIGNCENTER><C><SIZE2><TEXT(950,2747,0,0)-1-"));
    EXPECT_NE(std::string::npos, pages.find("<LINE(100,120,2000,120)<SIZE3><TEXT(100,120,0,0)2024/01"));
}

// Turnovers are grouped by what is printed about a firm and not by its key, so two firm rows with
// the same name and place give one line.
TEST_F(PeriodReportTest, TurnoversGroupByFirmNameAndPlace) {
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, OBEC, KOD1, INDEXZAZNAMU) VALUES ('Odběratel s velmi dlouhým názvem "
        "firmy', "
        "'Brno', 'M1', 1)");
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, OBEC, KOD1, INDEXZAZNAMU) VALUES ('Odběratel s velmi dlouhým názvem "
        "firmy', "
        "'Brno', 'M1', 2)");
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, OBEC, KOD1, INDEXZAZNAMU) VALUES ('Beta', 'Uherské "
        "Hradiště-Mařatice', "
        "'M2', 3)");
    const int card = Unit("Alfa", "ks");
    // Issue gives back the key of the new movement, which Firm then ties to the customer.
    Firm(Issue(card, 20250105, 1, 10), "SKLADVYDEJ", 1);
    Firm(Issue(card, 20250106, 1, 20), "SKLADVYDEJ", 2); // same name and place: one group
    Firm(Issue(card, 20250107, 1, 100), "SKLADVYDEJ", 3);
    Firm(Issue(card, 20250108, 1, 5), "SKLADVYDEJ", 99); // no firm row: a group of its own
    const std::vector<StockRow> byAmount =
        Rows(TurnoverSelect(TURNOVER_SALES_BY_CUSTOMER, TURNOVER_SORT_BY_AMOUNT), {20250101, 20250131});
    ASSERT_EQ(3u, byAmount.size());
    // By amount means the largest first: 100, then 10 + 20 = 30 for the two equal firms, then 5
    // for the missing one. Cell 2 holds the amount.
    EXPECT_EQ((std::vector<double>{100, 30, 5}),
              (std::vector<double>{byAmount[0].Number(2), byAmount[1].Number(2), byAmount[2].Number(2)}));
    const CString salesKmx = TurnoverText(TURNOVER_SALES_BY_CUSTOMER, TURNOVER_SORT_BY_AMOUNT, byAmount,
                                          20250101, 20250131, settings);
    reporttest::ExpectCleanPages("sales-by-customer", salesKmx);
    const std::string text = Text(salesKmx);
    EXPECT_NE(std::string::npos, text.find("CELKEM: 3 záznamů<ALIGNRIGHT><TEXT(1750,410,0,0)135.00 Kč"));
    EXPECT_NE(std::string::npos, text.find("řazeno sestupně dle částky"));

    // The same movements again, now by name and in the marketing layout, whose columns are
    // narrower than these texts.
    const std::vector<StockRow> marketing =
        Rows(TurnoverSelect(TURNOVER_MARKETING_BY_CUSTOMER, TURNOVER_SORT_BY_NAME), {20250101, 20250131});
    const CString kmx = TurnoverText(TURNOVER_MARKETING_BY_CUSTOMER, TURNOVER_SORT_BY_NAME, marketing,
                                     20250101, 20250131, settings);
    const std::string cut = Text(kmx);
    // The name is cut after 30 characters and the place after 17, each without a mark, so that
    // they end before the next column.
    EXPECT_NE(std::string::npos, cut.find(")Odběratel s velmi dlouhým názv<TEXT(750,"));
    EXPECT_NE(std::string::npos, cut.find(")Uherské Hradiště-<ALIGNRIGHT>"));
    Golden("marketing-by-name.kmx", kmx);
}

// Receipts of two suppliers in one place and one elsewhere, and a receipt without a supplier row:
// by name, one row per supplier and place, the unknown one first.
TEST_F(PeriodReportTest, PurchasesBySupplierSumPerSupplierAndPlace) {
    Sql("INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Dodavatel Alfa', 'Zlín', 1)");
    Sql("INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Dodavatel Alfa', 'Zlín', 2)");
    Sql("INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Beta', 'Praha', 3)");
    const int card = Unit("Cihla", "ks");
    Firm(Receipt(card, 20250105, 2, 10), "SKLADPRIJEM", 1);
    Firm(Receipt(card, 20250106, 1, 20.5), "SKLADPRIJEM", 2); // same name and place: one group
    Firm(Receipt(card, 20250107, 3, 100), "SKLADPRIJEM", 3);
    Firm(Receipt(card, 20250108, 1, 7), "SKLADPRIJEM", 99);   // no supplier row
    Firm(Receipt(card, 20250201, 1, 1000), "SKLADPRIJEM", 3); // after the period
    const std::vector<StockRow> rows =
        Rows(TurnoverSelect(TURNOVER_PURCHASES_BY_SUPPLIER, TURNOVER_SORT_BY_NAME), {20250101, 20250131});
    ASSERT_EQ(3u, rows.size());
    // The missing supplier's empty name sorts first with 7, then Beta with 3 * 100 = 300, then the
    // two equal suppliers with 2 * 10 + 1 * 20.5 = 40.5. The 1000 of February is in none of them.
    EXPECT_EQ((std::vector<double>{7, 300, 40.5}),
              (std::vector<double>{rows[0].Number(2), rows[1].Number(2), rows[2].Number(2)}));
    Golden("purchases-by-supplier.kmx", TurnoverText(TURNOVER_PURCHASES_BY_SUPPLIER, TURNOVER_SORT_BY_NAME,
                                                     rows, 20250101, 20250131, settings));
}

} // namespace
