// Every report of the stock-card window as a golden text on a company database: cards and
// movements inserted by the test, the rows read as the window reads them, a fixed clock.
#include <gtest/gtest.h>

#include <memory>

#include "ReportTestSupport.h"
#include "WarehouseFixture.h"

namespace {

using namespace reporttest;

// Fills a company database with one supplier, two stock cards and four movements, prints the stock
// reports from rows read back out of it, and compares the texts with stored golden ones or checks
// their page geometry. SetUp writes the cards and movements first and opens the card list last, so
// the list query runs on finished data. The tests take listed rows from that card list, and
// supplier rows and totals from datasets they open themselves. Settings come from FixedSettings,
// so a report's text does not depend on the day of the run.
class StockReportsGoldenTest : public whtest::WarehouseTest {
protected:
    void SetUp() override {
        WarehouseTest::SetUp();
        // The index 7 must match INDEXVYROBCE of the bolt card below; that number is the link by
        // which the replenishment list finds a card's supplier.
        Sql("INSERT INTO VYROBCI (NAZEVVYROBCE, INDEXZAZNAMU) VALUES ('Dodavatel a.s.', 7)");
        bolt = Card("Šroub M6", 2.5, 4);
        // The third price is negative on purpose: a report that dropped or clamped the sign would
        // no longer match its golden text.
        Set(bolt, "MERNAJEDNOTKA = 'ks', KODPOLOZKY = 'S6', PRODCENA1 = 4, PRODCENA2 = 3.5, PRODCENA3 = -1, "
                  "INDEXVYROBCE = 7, MINIMUMSKLAD = 10");
        // The two second-unit columns are named through StockCardColumnName, so the statement
        // follows the column table instead of repeating its names. Twelve pieces make one "bal".
        Set(bolt, std::string(StockCardColumnName(SKL_DRUHA_MJ)) + " = 'bal', " +
                      StockCardColumnName(SKL_POCET_V_DRUHE_MJ) + " = 12");
        // A name that holds the page marker prints as text.
        marker = Card("<\xF0PAGE\xD0>", 80, 0);
        // The unit differs from the bolt's "ks". With mixed units the valuation at a date has no
        // common unit to add quantities in, and its totals row leaves them out.
        Set(marker, "MERNAJEDNOTKA = 'kg', PRODCENA1 = 100, PRODCENA2 = 90");
        // The receipts sit on the edges of the year 2025: its first day, its last day, and one
        // five days into 2026. A bound compared with the wrong operator changes the sums, since 30
        // + 12 = 42 holds only with both edge days in and the third receipt out.
        Receipt(bolt, 20250101, 30, 2.5);
        Receipt(bolt, 20251231, 12, 3);
        Receipt(bolt, 20260105, 5, 3);
        Issue(bolt, 20250601, 1.235, 4);
        cards.reset(source.OpenSkladI("SELECT * FROM SKLADI ORDER BY NAZEV"));
    }

    // The assignments go into the statement as they are, so text values must bring their own SQL
    // quotes. The WHERE clause keeps the change to one card.
    void Set(int card, const std::string& assignments) {
        Sql("UPDATE SKLADI SET " + assignments + " WHERE INDEXZAZNAMU = " + std::to_string(card));
    }

    // Card keys handed out by the database in SetUp; movements, updates and engine calls refer to
    // the cards by them.
    int bolt = 0;
    int marker = 0;
};

TEST_F(StockReportsGoldenTest, ReportsOfTheListedCardsMatchTheirGoldenTexts) {
    const StockReportSettings s = FixedSettings();
    // With false the list takes the cards shown in the window, not those found by a search. Both
    // fixture cards must be there before the texts mean anything, hence the ASSERT on the count.
    const std::vector<StockRow> listed = ListedRows(*cards, false);
    ASSERT_EQ(2u, listed.size());
    std::unique_ptr<QuorvelDw> suppliers(
        source.Open("Vyrobci", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE"));
    // The initializer builds the texts in this order. The marker check after the loop picks the
    // complete price list by its index 1, so a new entry belongs behind it.
    const struct {
        const char* golden;
        CString text;
    } reports[] = {
        {"price_list_s1.kmx", PriceListText(PRICE_LIST_S1, listed, s)},
        {"price_list_complete.kmx", PriceListText(PRICE_LIST_COMPLETE, listed, s)},
        {"valuation_current.kmx", CurrentStockValuationText(listed, engine->LatestMovementDate(), s)},
        {"replenishment.kmx", ReplenishmentListText(listed, AllRows(*suppliers), s)},
        {"margins_d1.kmx", MarginsForCategoryText("D1", listed, s)},
        {"margins_all.kmx", MarginsAllCategoriesText(listed, s)},
    };
    for (const auto& report : reports)
        EXPECT_EQ(Golden(report.golden, report.text.str()), report.text.str()) << report.golden;
    // The marker in the name stays text: one page, one PAGE marker.
    EXPECT_EQ(1, Count(reports[1].text.str(), "<\xF0PAGE\xD0>"));
}

// With a company name of 60 characters every report's head keeps its title and the name apart.
TEST_F(StockReportsGoldenTest, ALongCompanyNameKeepsClearOfEveryTitle) {
    StockReportSettings s = FixedSettings();
    s.companyName = LONG_COMPANY_NAME;
    const std::vector<StockRow> listed = ListedRows(*cards, false);
    std::unique_ptr<QuorvelDw> suppliers(
        source.Open("Vyrobci", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE"));
    std::unique_ptr<QuorvelDw> totals(engine->ComputeCardTotalsForAll(20251231));
    // The full card gets a listed row as its totals and empty movement lists. That is enough here,
    // because this test looks at the layout of the pages and not at the amounts.
    StockCardInput card;
    card.from = 20250101;
    card.to = 20251231;
    card.totals = listed.at(0);
    const struct {
        const char* name;
        CString text;
    } reports[] = {
        {"long-price-list-s1", PriceListText(PRICE_LIST_S1, listed, s)},
        {"long-price-list-d2", PriceListText(PRICE_LIST_D2, listed, s)},
        {"long-price-list-complete", PriceListText(PRICE_LIST_COMPLETE, listed, s)},
        {"long-valuation-current", CurrentStockValuationText(listed, engine->LatestMovementDate(), s)},
        {"long-valuation-at-date", StockValuationAtDateText(AllRows(*totals), 20251231, "FIFO", s)},
        {"long-replenishment", ReplenishmentListText(listed, AllRows(*suppliers), s)},
        {"long-margins-d1", MarginsForCategoryText("D1", listed, s)},
        {"long-margins-all", MarginsAllCategoriesText(listed, s)},
        {"long-stock-card-brief", StockCardBriefText(card, s)},
        {"long-stock-card-full", StockCardFullText(card, s)},
    };
    for (const auto& report : reports)
        ExpectCleanPages(report.name, report.text);
}

TEST_F(StockReportsGoldenTest, ValuationAtADateRecomputesEveryCard) {
    // The day before the first movement, which is dated 20250101.
    std::unique_ptr<QuorvelDw> before(engine->ComputeCardTotalsForAll(20241231));
    const std::string early =
        StockValuationAtDateText(AllRows(*before), 20241231, "x", FixedSettings()).str();
    // Before every movement each card is listed with zero quantities.
    EXPECT_EQ(3u, BoxesAt(early, 1142).size()); // the caption and both cards; mixed units: no quantity total
    // The column at x 712 holds its caption as well as the quantities, so the caption is passed
    // over and what remains must be zero.
    for (const KmxText& box : BoxesAt(early, 712)) {
        if (box.text != "Nákup MJ") {
            EXPECT_EQ("0.000", box.text);
        }
    }
    std::unique_ptr<QuorvelDw> atEnd(engine->ComputeCardTotalsForAll(20251231));
    // The method text is read from this settings dataset, which has to stay open until
    // ValuationMethodText returns.
    std::unique_ptr<QuorvelDw> settings(source.OpenParamSkladCen());
    const CString text = StockValuationAtDateText(
        AllRows(*atEnd), 20251231, engine->ValuationMethodText(settings.get()), FixedSettings());
    EXPECT_EQ(Golden("valuation_at_date.kmx", text.str()), text.str());
    // The document name has no colon after "dni" while the title below has one, so the two strings
    // cannot be merged into one.
    EXPECT_EQ("Ocenění zůstatku stavu skladu ke dni 31.12.2025",
              StockValuationAtDateTarget(20251231).documentName.str());
    EXPECT_EQ("Ocenění zůstatku stavu skladu ke dni: 31.12.2025",
              StockValuationAtDateTarget(20251231).title.str());
}

TEST_F(StockReportsGoldenTest, StockCardsFromTheEngine) {
    StockCardInput input;
    input.from = 20250101;
    input.to = 20251231;
    // Totals are computed for the bolt alone and up to the last day of the period, so the first
    // row is the one wanted.
    std::unique_ptr<QuorvelDw> totals(engine->ComputeCardTotalsForItem(input.to, bolt));
    input.totals = AllRows(*totals).at(0);
    input.periodReceipts =
        engine->GetSumPohybuPolozkyVeSkladu(bolt, STOCK_MOVEMENT_RECEIPT, input.from, input.to);
    input.periodIssues =
        engine->GetSumPohybuPolozkyVeSkladu(bolt, STOCK_MOVEMENT_ISSUE, input.from, input.to);
    input.methodText = "nákupní cenou metodou FIFO";
    // The rows are handed over without choosing by card or date. StockCardFullText itself leaves
    // out movements of other cards and days outside the period.
    std::unique_ptr<QuorvelDw> receipts(source.OpenSkladPrijem());
    for (const StockRow& row : AllRows(*receipts))
        input.receipts.push_back({row, "Dodavatel a.s."});
    std::unique_ptr<QuorvelDw> issues(source.OpenSkladVydej());
    for (const StockRow& row : AllRows(*issues))
        input.issues.push_back({row, ""});
    // Both period days count; the receipt of 2026 is outside the period and the totals.
    EXPECT_DOUBLE_EQ(42, input.periodReceipts.first);
    // Both forms are printed from the same input, so a difference between them comes from the form
    // and not from the data.
    const CString brief = StockCardBriefText(input, FixedSettings());
    const CString full = StockCardFullText(input, FixedSettings());
    EXPECT_EQ(Golden("stock_card_brief.kmx", brief.str()), brief.str());
    EXPECT_EQ(Golden("stock_card_full.kmx", full.str()), full.str());
}

} // namespace
