/*
 * Runs the three stock updates that follow an invoiced issue against a seeded card and checks both
 * the database row and the opened card store. SetUp seeds the table, opens the store and points
 * the context at it; each test then picks a valuation method and a price mode and calls Issue3,
 * whose later updates build on what the earlier ones wrote.
 */
#include <gtest/gtest.h>

#include "WarehouseFixture.h"
#include "warehouse/InvoiceStockContext.h"

namespace whtest {
namespace {

constexpr double kEps = 1e-9;

// An invoiced item: receipts 10 @ 100 (sold at 150) and 3 @ 120 (at 180), the invoice form's own
// statements already left balance 5 on the card.
class InvoiceStockTest : public WarehouseTest {
protected:
    void SetUp() override {
        WarehouseTest::SetUp();
        card = Card("A", 50, 5);
        // Distinct low prices make an untouched price column recognisable: a test that expects 1
        // in PRODCENA1 proves that no price was written.
        Sql("UPDATE SKLADI SET PRODCENA1 = 1, PRODCENA2 = 2, PRODCENA3 = 3");
        Receipt(card, 20240101, 10, 100, 150);
        Receipt(card, 20240201, 3, 120, 180);
        Issue(card, 20240301, 8, 130);
        OpenCards(card);
        context.cardStore = cards.get();
        context.source = &source;
        context.settings = &settings;
    }
    // Runs the issue's three updates as the invoice form calls them.
    void Issue3() {
        // The order matters: markup prices and the stock value are both computed from the
        // valuation, so it has to be written first.
        std::unique_ptr<QuorvelDw> p(source.OpenParamSkladCen());
        std::unique_ptr<QuorvelDw> q(source.OpenParamProdejCen());
        context.UpdateValuationAfterIssue(p.get(), card);
        context.UpdateSellingPriceAfterIssue(q.get(), card);
        context.UpdateCardValueAfterIssue(card);
    }
    int card = -1;
    InvoiceStockContext context;
};

TEST_F(InvoiceStockTest, FifoIssueUpdatesValuationPriceAndTableOnlyValue) {
    SetMethod(VALUATION_FIFO_PURCHASE);
    SetPriceSettings(PRICE_MODE_FIFO_RECEIPT, 2);
    Issue3();
    EXPECT_NEAR(100, TableCell(card, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(100, StoreCell(*cards, card, SKL_JEDNOTKOVEOCENENI), kEps);
    EXPECT_NEAR(150, TableCell(card, "PRODCENA1"), kEps);
    EXPECT_NEAR(150, StoreCell(*cards, card, SKL_PRODCENA1), kEps);
    // The issue of 8 leaves 2 of the first receipt and all 3 of the second: 2 x 100 + 3 x 120 =
    // 560, not balance times unit valuation (5 x 100).
    EXPECT_NEAR(560, TableCell(card, "ZUSTATEKNASKLADECENA"), kEps);
    EXPECT_NEAR(0, StoreCell(*cards, card, SKL_ZUSTATEKNASKLADECENA), kEps); // the store keeps its value
    EXPECT_TRUE(display->calls.empty());
}

TEST_F(InvoiceStockTest, MarkupModeReadsTheValuationJustWritten) {
    SetMethod(VALUATION_NEWEST_PURCHASE);
    SetPriceSettings(PRICE_MODE_MARKUP, 0, 10, 20, 30);
    Issue3();
    // The newest purchase price 120 raised by 10, 20 and 30 percent gives 132, 144 and 156; the
    // seeded valuation 50 would give 55 here.
    EXPECT_NEAR(132, TableCell(card, "PRODCENA1"), kEps);
    EXPECT_NEAR(156, TableCell(card, "PRODCENA3"), kEps);
    EXPECT_NEAR(144, StoreCell(*cards, card, SKL_PRODCENA2), kEps);
    EXPECT_NEAR(600, TableCell(card, "ZUSTATEKNASKLADECENA"), kEps); // 120 x 5
}

TEST_F(InvoiceStockTest, ZeroValuationIsNeverWrittenAndManualPricesStay) {
    SetMethod(VALUATION_AVERAGE_SELLING_PERIOD); // no issue in the period: 0
    settings.gSellingAveragePeriod[0] = 20230101;
    settings.gSellingAveragePeriod[1] = 20231231;
    SetPriceSettings(PRICE_MODE_MANUAL, 0);
    Issue3();
    EXPECT_NEAR(50, TableCell(card, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(1, TableCell(card, "PRODCENA1"), kEps);
    // The zero result leaves the seeded valuation 50 in place, so the value is 50 x 5.
    EXPECT_NEAR(250, TableCell(card, "ZUSTATEKNASKLADECENA"), kEps);
}

TEST_F(InvoiceStockTest, ACardOutsideTheStoreStillGetsItsStockValueOnly) {
    SetMethod(VALUATION_NEWEST_PURCHASE);
    SetPriceSettings(PRICE_MODE_NEWEST_RECEIPT, 0);
    // No record has key -1, so this store is empty; it must outlive the calls below because the
    // context holds only its raw pointer.
    std::unique_ptr<QuorvelDw> empty(source.Open("SkladI", "SELECT * FROM SKLADI WHERE INDEXZAZNAMU = -1"));
    context.cardStore = empty.get();
    Issue3();
    EXPECT_NEAR(50, TableCell(card, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(1, TableCell(card, "PRODCENA1"), kEps);
    EXPECT_NEAR(250, TableCell(card, "ZUSTATEKNASKLADECENA"), kEps);
    // A negative key does nothing.
    context.UpdateCardValueAfterIssue(-1);
}

} // namespace
} // namespace whtest
