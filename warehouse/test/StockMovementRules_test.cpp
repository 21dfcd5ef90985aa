// The movement window's window-free rules: header line, period filters, issue price and total.
#include <gtest/gtest.h>

#include <string>

#include "WarehouseFixture.h"
#include "warehouse/StockMovementRules.h"
#include "warehouse/StockTables.h"

namespace {

using namespace QuorvelUniDLL;

TEST(StockMovementRules, HeaderLineHasItsTitlesAtTheirColumns) {
    for (int mode : {1, 2}) {
        const std::string line = StockMovementHeaderLine(mode).str();
        // The last title starts at 215 and both of its variants are nine characters long, so they
        // end exactly at 224. Offsets count bytes, which works because each accented letter is one
        // byte in this text.
        ASSERT_EQ(224u, line.size());
        const struct {
            size_t position;
            std::string text;
        } titles[] = {{1, "Datum"},           {21, "Polo\x9Eka"},
                      {93, "Mno\x9Estv\xED"}, {125, "Jednotkov\xE1 cena"},
                      {154, "Celkem"},        {166, "\xC8\xEDslo dokladu"},
                      {186, "Faktura"},       {215, mode == 1 ? "Dodavatel" : "Odb\xECratel"}};
        for (const auto& t : titles) {
            EXPECT_EQ(t.text, line.substr(t.position, t.text.size())) << mode;
        }
        // Everything else is blank.
        std::string blanked = line;
        for (const auto& t : titles)
            blanked.replace(t.position, t.text.size(), std::string(t.text.size(), ' '));
        EXPECT_EQ(std::string(224, ' '), blanked);
    }
}

// The prices stand in the order S, D1, D2. The code is matched whole and with its case, so "s" and
// "S " find no price and give 0 instead of falling back to the first one.
TEST(StockMovementRules, IssuePriceByCategoryIsExact) {
    const double prices[3] = {12.5, 11, 10};
    const struct {
        const char* category;
        double price;
    } cases[] = {{"S", 12.5}, {"D1", 11}, {"D2", 10}, {"s", 0}, {"D3", 0}, {"", 0}, {"S ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.price, IssuePriceForCategory(c.category, prices)) << c.category;
}

// The order of rounding shows in the first row: 1.2345 becomes 1.235, times 3 is 3.705, which
// rounds to 3.71. Multiplying the unrounded quantity would give 3.7035 and so 3.70.
TEST(StockMovementRules, TotalRoundsQuantityAndPriceToThreeAndTheTotalToTwoDecimals) {
    const struct {
        const char* quantity;
        const char* price;
        double total;
    } cases[] = {
        {"1.2345", "3", 3.71},   // the quantity counts as 1.235
        {"2.5", "10", 25},       //
        {"abc", "10", 0},        // no number counts as 0
        {"1", "0.0005", 0},      // 0.001 x 1 rounds to 0.00
        {"-1.2345", "3", -3.71}, // half away from zero
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.total, ComputeMovementTotal(c.quantity, c.price).total)
            << c.quantity << " " << c.price;
    // The result also carries the rounded quantity, so the caller can store the figure the total
    // was computed from.
    EXPECT_DOUBLE_EQ(1.235, ComputeMovementTotal("1.2345", "3").quantity);
}

using MovementFilterTest = whtest::WarehouseTest;

TEST_F(MovementFilterTest, PeriodFilterKeepsBothBoundsAndNothingOutside) {
    const int a = Card("A"), b = Card("B");
    const struct {
        int card, date;
    } rows[] = {{a, 20251231}, {a, 20260101}, {b, 20260115}, {a, 20260131}, {a, 20260201}};
    std::vector<int> keys;
    for (const auto& r : rows)
        keys.push_back(Receipt(r.card, r.date, 1, 1));
    // Number 5 goes to both receipts outside the period and to one inside. Filtering by 5 must
    // therefore show 1 record and not 3, which proves that the period still applies next to the
    // column filter.
    Sql("UPDATE SKLADPRIJEM SET CISLODOKLADU = 5 WHERE INDEXZAZNAMU IN (" + std::to_string(keys[0]) + ", " +
        std::to_string(keys[1]) + ", " + std::to_string(keys[4]) + ")");
    std::unique_ptr<QuorvelDw> store(source.OpenSkladPrijem());
    // Column -1 filters by the period alone; the other rows add an equality test on one column.
    const struct {
        int column, value, shown;
    } cases[] = {{-1, 0, 3}, {POH_INDEXPOLOZKY, a, 2}, {POH_CISLODOKLADU, 5, 1}, {POH_CISLODOKLADU, 9, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, ShowMovementsInPeriod(*store, c.column, c.value, 20260101, 20260131)) << c.column;
        EXPECT_EQ(c.shown, store->shownCount);
        // The filter hides records without removing them: a receipt outside the period still has a
        // position in the view order and only lacks the shown flag.
        for (int outside : {keys[0], keys[4]})
            EXPECT_FALSE(store->viewOrder[store->FindPosition(outside)]->flags & DW_REC_SHOWN);
    }
}

} // namespace
