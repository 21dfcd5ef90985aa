/*
 * Checks stock valuation and selling prices at three levels: the FIFO and rounding functions on
 * plain numbers, the engine's price queries on a test database, and the card updates that write
 * their results. The settings tables choose the method or mode, and a test reopens them after
 * changing them, because the engine reads the store it is handed. Updates must leave the same
 * figures in the SKLADI table and in the open card store, and the recorded display calls show
 * which rows were refreshed and in what order.
 */
#include <gtest/gtest.h>

#include "WarehouseFixture.h"

namespace whtest {
namespace {

constexpr double kEps = 1e-9;

// Issues use up the oldest stock first, so what is left consists of the newest receipts. The list
// runs from oldest to newest and is walked from its end: a balance of 5 takes 3 at 120 and 2 at
// 100, worth 560. The price is that of the oldest receipt the walk reaches, here 100.
TEST(FifoWalkTest, ValueAndPriceOfTheBalanceCountBackFromTheNewestReceipt) {
    const std::vector<StockReceipt> base{{10, 100}, {3, 120}};
    struct Case {
        const char* what;
        std::vector<StockReceipt> receipts;
        double balance, value, price;
    } cases[] = {
        {"nothing on stock", base, 0, 0, 0},
        {"negative balance", base, -2, 0, 0},
        {"within the newest receipt", base, 3, 360, 120},
        {"split older receipt", base, 5, 560, 100},
        {"balance beyond the receipts: all valued", base, 20, 1360, 100},
        {"no receipts", {}, 5, 0, 0},
        {"zero receipt adds nothing", {{10, 100}, {0, 999}, {3, 120}}, 5, 560, 100},
        // A negative receipt subtracts its amount and raises what is still to value.
        {"negative receipt", {{10, 100}, {-2, 50}, {3, 120}}, 5, 660, 100},
    };
    // The negative receipt, traced for a balance of 5: 3 at 120 gives 360 and leaves 2 to value;
    // -2 at 50 takes off 100 and raises the rest to 4; 4 at 100 adds 400, in total 660. With a
    // balance of 20 the receipts cover only 13, so the other 7 add no value and the price stays at
    // the oldest receipt's 100.
    for (const Case& c : cases) {
        EXPECT_NEAR(c.value, FifoValueOfBalance(c.balance, c.receipts), kEps) << c.what;
        EXPECT_NEAR(c.price, FifoPriceOfBalance(c.balance, c.receipts), kEps) << c.what;
    }
}

// Modes 0 to 5 round to hundredths, tenths, units, tens, hundreds and thousands. The out-of-range
// modes are tried with four decimals, because 1234.56 would look the same after rounding to
// hundredths.
TEST(PriceRoundingTest, ModesZeroToFiveAndOthersUnrounded) {
    const double expected[] = {1234.56, 1234.6, 1235, 1230, 1200, 1000};
    for (int r = 0; r < 6; ++r)
        EXPECT_NEAR(expected[r], RoundByPriceRounding(1234.56, r), kEps) << r;
    EXPECT_NEAR(1234.5678, RoundByPriceRounding(1234.5678, 9), kEps);
    EXPECT_NEAR(1234.5678, RoundByPriceRounding(1234.5678, -1), kEps);
}

using EngineTest = WarehouseTest;

TEST_F(EngineTest, FifoOnTheDatabaseByBalanceSideAndSameDayKey) {
    // All four cards get the same 13 received and no issue, so the differing results show that
    // without a date the balance is read from the card and not worked out from the movements.
    for (double balance : {0.0, 3.0, 5.0, 20.0}) {
        const int card = Card("K" + std::to_string(static_cast<int>(balance)), 0, balance);
        Receipt(card, 20240101, 10, 100, 150);
        Receipt(card, 20240201, 3, 120, 180);
    }
    OpenCards();
    // The selling side walks the same receipts with their selling prices: a balance of 5 is worth
    // 3 * 180 + 2 * 150 = 840, and 20 is worth 540 + 1500 = 2040.
    const struct {
        double balance, value, price, sellingValue, sellingPrice;
    } cases[] = {
        {0, 0, 0, 0, 0}, {3, 360, 120, 540, 180}, {5, 560, 100, 840, 150}, {20, 1360, 100, 2040, 150}};
    for (const auto& c : cases) {
        // Each card above takes three consecutive keys, one for itself and two for its receipts,
        // so the cards are 1001, 1004, 1007 and 1010. Another record created in that loop would
        // shift these numbers.
        const int key = 1001 + 3 * static_cast<int>(&c - cases);
        EXPECT_NEAR(c.value, engine->FifoStockValue(cards.get(), key, -1, STOCK_SIDE_PURCHASE), kEps)
            << c.balance;
        EXPECT_NEAR(c.price, engine->FifoUnitPrice(key, -1, STOCK_SIDE_PURCHASE), kEps) << c.balance;
        EXPECT_NEAR(c.sellingValue, engine->FifoStockValue(cards.get(), key, -1, STOCK_SIDE_SELLING), kEps);
        EXPECT_NEAR(c.sellingPrice, engine->FifoUnitPrice(key, -1, STOCK_SIDE_SELLING), kEps);
    }
    // Same day: the higher key is the newer receipt, whatever the order of entry.
    const int card = Card("Z", 0, 5);
    // Inserted by SQL to choose the keys: the higher key 1900 is entered first, so entry order and
    // key order disagree. Its 5 pieces cover the whole balance, hence the price of 200 for both
    // queries.
    Sql("INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, INDEXZAZNAMU) VALUES "
        "(20240101, " +
        std::to_string(card) + ", 5, 200, 1900)");
    Sql("INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, INDEXZAZNAMU) VALUES "
        "(20240101, " +
        std::to_string(card) + ", 5, 100, 1800)");
    EXPECT_NEAR(200, engine->FifoUnitPrice(card, -1, STOCK_SIDE_PURCHASE), kEps);
    EXPECT_NEAR(200, engine->NewestPurchasePrice(-1, card), kEps);
    // A key that belongs to no card gives 0 and no error.
    EXPECT_NEAR(0, engine->FifoUnitPrice(-1, -1, STOCK_SIDE_PURCHASE), kEps);
    EXPECT_NEAR(0, engine->FifoUnitPrice(99999, -1, STOCK_SIDE_PURCHASE), kEps);
}

// Receipts 10 @ 100 (sold at 150) and 3 @ 120 (at 180); issues 4 @ 130 and 8 @ 140; stored
// balance 1. Purchase period January (the receipt on its first day), selling period 1 February
// alone (the issue on both bounds).
class ValuationTest : public WarehouseTest {
protected:
    void SetUp() override {
        WarehouseTest::SetUp();
        card = Card("A", 77, 1);
        Receipt(card, 20240101, 10, 100, 150);
        Issue(card, 20240201, 4, 130);
        Receipt(card, 20240301, 3, 120, 180);
        Issue(card, 20240401, 8, 140);
        // Both bounds belong to the period. January takes in the 10 at 100 received on its first
        // day, so the purchase average is 100; 1 February alone takes in the 4 issued at 130, so
        // the selling average is 130.
        settings.gPurchaseAveragePeriod[0] = 20240101;
        settings.gPurchaseAveragePeriod[1] = 20240131;
        settings.gSellingAveragePeriod[0] = 20240201;
        settings.gSellingAveragePeriod[1] = 20240201;
    }
    int card = -1;
};

// Method 0 returns the stored 77, and numbers outside the list give 0. With a date, methods 1 and
// 5 work out the balance of that day, 10 - 4 + 3 = 9, which reaches back into the January receipt:
// 100 and 150 in place of 120 and 180. Method 7 averages issues: 1640 / 12 over all, 520 / 4 = 130
// by 15 March. The period averages in 4 and 8 are the same with and without the date.
TEST_F(ValuationTest, UnitValuationByEveryMethodWithoutAndWithADate) {
    const double average = 1360.0 / 13;
    // At 15 March the balance is 9 (today it is 1): FIFO prices that date's balance.
    const struct {
        int method;
        double all, at15March;
    } cases[] = {{0, 77, 77},   {1, 120, 100}, {2, 120, 120}, {3, average, average},
                 {4, 100, 100}, {5, 180, 150}, {6, 180, 180}, {7, 1640.0 / 12, 130},
                 {8, 130, 130}, {9, 0, 0},     {-1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.all, engine->UnitValuationByMethod(-1, card, c.method), kEps) << c.method;
        EXPECT_NEAR(c.at15March, engine->UnitValuationByMethod(20240315, card, c.method), kEps) << c.method;
    }
    // On 15 February the March receipt does not count yet, so the newest prices are those of
    // January.
    EXPECT_NEAR(100, engine->UnitValuationByMethod(20240215, card, VALUATION_NEWEST_PURCHASE), kEps);
    EXPECT_NEAR(150, engine->UnitValuationByMethod(20240215, card, VALUATION_NEWEST_SELLING), kEps);
    // A period without receipts has no amount to divide by; the result must be exactly 0, which a
    // NaN would fail.
    settings.gPurchaseAveragePeriod[0] = 20230101;
    settings.gPurchaseAveragePeriod[1] = 20231231;
    EXPECT_EQ(0, engine->UnitValuationByMethod(-1, card, VALUATION_AVERAGE_PURCHASE_PERIOD));
}

// The pair holds the amount and its value. The dated call takes in the issue on its first day and
// leaves out the one of 1 April, and a card without movements sums to zeros.
TEST_F(ValuationTest, MovementSumsOverAllDaysAndWithinInclusiveDays) {
    EXPECT_EQ(std::make_pair(13.0, 1360.0), engine->GetSumPohybuPolozkyVeSkladu(card, "P"));
    EXPECT_EQ(std::make_pair(12.0, 1640.0), engine->GetSumPohybuPolozkyVeSkladu(card, "V"));
    EXPECT_EQ(std::make_pair(4.0, 520.0), engine->GetSumPohybuPolozkyVeSkladu(card, "V", 20240201, 20240331));
    EXPECT_EQ(std::make_pair(0.0, 0.0), engine->GetSumPohybuPolozkyVeSkladu(card + 100, "P"));
}

// The sign is case-sensitive, so a lower-case p is refused like any other text. Every refusal
// shows a box, which is why an answer is queued for each call.
TEST_F(ValuationTest, ASignOtherThanReceiptOrIssueShowsItsBoxAndGivesZero) {
    for (const char* sign : {"X", "p", ""}) {
        responder.Answer(u8"parametr 2 musí být P pro příjem nebo V pro výdej ze skladu", IDOK);
        EXPECT_EQ(std::make_pair(0.0, 0.0), engine->GetSumPohybuPolozkyVeSkladu(card, sign)) << sign;
    }
    EXPECT_EQ(3u, responder.Boxes().size());
}

// Without movements both averages come out as 0, but the two methods treat that differently: the
// purchase average leaves the stored 55, while the selling average overwrites it.
TEST_F(ValuationTest, ZeroValuationKeepsOrWritesByMethodAndPolicy) {
    const int bare = Card("B", 55, 0); // no movements
    OpenCards(bare);
    std::unique_ptr<QuorvelDw> p(source.OpenParamSkladCen());
    // Method 3 without receipts keeps the stored valuation.
    SetMethod(VALUATION_AVERAGE_PURCHASE);
    // The settings are read again after SetMethod, since p was opened before the method changed.
    p.reset(source.OpenParamSkladCen());
    engine->UpdateUnitValuation(p.get(), bare);
    EXPECT_NEAR(55, TableCell(bare, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(55, StoreCell(*cards, bare, SKL_JEDNOTKOVEOCENENI), kEps);
    // Method 7 without issues writes 0 in the card window.
    SetMethod(VALUATION_AVERAGE_SELLING);
    p.reset(source.OpenParamSkladCen());
    engine->UpdateUnitValuation(p.get(), bare);
    EXPECT_NEAR(0, TableCell(bare, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(0, StoreCell(*cards, bare, SKL_JEDNOTKOVEOCENENI), kEps);
    // One entry in all: the update that kept the valuation did not touch the display either.
    EXPECT_EQ(std::vector<std::string>{"row 11 0.00"}, display->calls);
}

// The newest receipt sells at 1234.56, and the newest issue left at 1234.56 (its selling-price
// cell stays 0, as issues leave it).
TEST_F(EngineTest, SellingPriceByEveryModeAndRounding) {
    // Modes 1 to 3 find 1234.56 whether they look at the receipt or at the issue, so a single list
    // of rounded prices serves them all.
    const int card = Card("A", 100, 1);
    Receipt(card, 20240101, 5, 1000, 1234.56);
    Issue(card, 20240102, 4, 1234.56, 0);
    OpenCards(card);
    const double rounded[] = {1234.56, 1234.6, 1235, 1230, 1200, 1000};
    for (int mode = 0; mode <= 4; ++mode) {
        // 9 stands for a rounding outside 0 to 5, which leaves the price as it is.
        for (int rounding : {0, 1, 2, 3, 4, 5, 9}) {
            SetPriceSettings(mode, rounding, 10, 20, 30.5);
            std::unique_ptr<QuorvelDw> q(source.OpenParamProdejCen());
            const double expected = (mode == 0 || mode == 4) ? 0
                                    : rounding == 9          ? 1234.56
                                                             : rounded[rounding];
            // Manual mode and mark-up mode both return 0. For the mark-up the call has a side
            // effect instead: it writes three prices from the valuation 100, namely 110, 120 and
            // 130.5.
            EXPECT_NEAR(expected, engine->SellingPriceByMode(card, q.get()), kEps) << mode << "/" << rounding;
        }
    }
    // Mark-up mode wrote the three prices (last with rounding 9: unrounded).
    EXPECT_NEAR(110, TableCell(card, "PRODCENA1"), kEps);
    EXPECT_NEAR(120, TableCell(card, "PRODCENA2"), kEps);
    EXPECT_NEAR(130.5, TableCell(card, "PRODCENA3"), kEps);
    EXPECT_NEAR(130.5, StoreCell(*cards, card, SKL_PRODCENA3), kEps);
    // Tens: 130.5 -> 130.
    SetPriceSettings(4, 3, 10, 20, 30.5);
    std::unique_ptr<QuorvelDw> q(source.OpenParamProdejCen());
    // The mark-up rounds of the loop have already recorded calls, so the list is emptied to show
    // this one update alone.
    display->calls.clear();
    engine->UpdateSellingPrice(card, q.get());
    EXPECT_NEAR(130, TableCell(card, "PRODCENA3"), kEps);
    EXPECT_EQ((std::vector<std::string>{"row 6 110.00", "row 7 120.00", "row 8 130.00"}), display->calls);
}

// A mark-up on a valuation of 0 would set all prices to 0, so the prices are left alone. Manual
// mode leaves them too, even though a receipt with a selling price of 1500 exists.
TEST_F(EngineTest, MarkupWithValuationZeroAndManualModeKeepPrices) {
    const int card = Card("A", 0, 1);
    Sql("UPDATE SKLADI SET PRODCENA1 = 11, PRODCENA2 = 22, PRODCENA3 = 33");
    Receipt(card, 20240101, 5, 1000, 1500);
    OpenCards(card);
    for (int mode : {PRICE_MODE_MARKUP, PRICE_MODE_MANUAL}) {
        SetPriceSettings(mode, 0, 10, 20, 30);
        std::unique_ptr<QuorvelDw> q(source.OpenParamProdejCen());
        engine->UpdateSellingPrice(card, q.get());
        // Called directly, so the zero valuation alone has to stop it, whatever the mode.
        EXPECT_EQ(0, engine->ApplyMarkupPrices(card, cards.get()));
        EXPECT_NEAR(11, TableCell(card, "PRODCENA1"), kEps);
        EXPECT_NEAR(33, TableCell(card, "PRODCENA3"), kEps);
    }
    EXPECT_TRUE(display->calls.empty());
}

TEST_F(EngineTest, CardUpdateAfterAMovementUpdatesTheRememberedCardThenTheMovementsCard) {
    SetMethod(VALUATION_FIFO_PURCHASE);
    SetPriceSettings(PRICE_MODE_NEWEST_RECEIPT, 0);
    const int left = Card("A");
    const int current = Card("B");
    Receipt(left, 20240101, 2, 10, 15);
    Receipt(current, 20240101, 10, 100, 150);
    Receipt(current, 20240201, 3, 120, 180);
    Issue(current, 20240301, 8, 130);
    OpenCards();
    // Two different cards are set, as when a movement is moved from one card to another, so both
    // need new figures.
    display->previousItem = left;
    display->movementCard = current;
    engine->UpdateCardsAfterMovement();
    // For the second card the balance is 13 - 8 = 5, worth 3 * 120 + 2 * 100 = 560 by FIFO, with a
    // unit valuation of 100. Its selling price 180 is that of the newest receipt.
    const struct {
        int key;
        double received, receivedValue, issued, issuedValue, balance, valuation, price1, value;
    } expected[] = {{left, 2, 20, 0, 0, 2, 10, 15, 20}, {current, 13, 1360, 8, 1040, 5, 100, 180, 560}};
    for (const auto& e : expected) {
        EXPECT_NEAR(e.received, TableCell(e.key, "NAKOUPENOMJ"), kEps);
        EXPECT_NEAR(e.receivedValue, TableCell(e.key, "NAKOUPENOKC"), kEps);
        EXPECT_NEAR(e.issued, TableCell(e.key, "PRODANOMJ"), kEps);
        EXPECT_NEAR(e.issuedValue, TableCell(e.key, "PRODANOKC"), kEps);
        EXPECT_NEAR(e.balance, TableCell(e.key, "ZUSTATEKNASKLADEMJ"), kEps);
        EXPECT_NEAR(e.valuation, TableCell(e.key, "JEDNOTKOVEOCENENI"), kEps);
        EXPECT_NEAR(e.price1, TableCell(e.key, "PRODCENA1"), kEps);
        EXPECT_NEAR(e.value, TableCell(e.key, "ZUSTATEKNASKLADECENA"), kEps);
        EXPECT_NEAR(e.value, StoreCell(*cards, e.key, SKL_ZUSTATEKNASKLADECENA), kEps);
        EXPECT_NEAR(e.balance, StoreCell(*cards, e.key, SKL_ZUSTATEKNASKLADEMJ), kEps);
    }
    // For each card the sums come first, then the balance in row 14, the valuation in row 11, the
    // selling price and at last the stock value. FIFO needs the new balance, so the valuation
    // cannot come before it. Amounts are shown with three decimals and money with two.
    const std::vector<std::string> calls{"select " + std::to_string(left),
                                         "row 12 2.000",
                                         "row 13 20.00",
                                         "row 9 0.000",
                                         "row 10 0.00",
                                         "row 14 2.000",
                                         "row 11 10.00",
                                         "row 6 15.00",
                                         "row 18 20.00",
                                         "reload " + std::to_string(current),
                                         "select " + std::to_string(current),
                                         "row 12 13.000",
                                         "row 13 1360.00",
                                         "row 9 8.000",
                                         "row 10 1040.00",
                                         "row 14 5.000",
                                         "row 11 100.00",
                                         "row 6 180.00",
                                         "row 18 560.00"};
    EXPECT_EQ(calls, display->calls);
}

// With mode 0 the engine cannot tell which kind of movement was deleted, so it reports the error
// and leaves the card alone.
TEST_F(EngineTest, DeletedMovementOutsideReceiptOrIssueModeShowsItsBoxAndChangesNothing) {
    const int card = Card("A");
    Receipt(card, 20240101, 2, 10);
    OpenCards(card);
    display->removedItem = card;
    display->movementMode = 0;
    responder.Answer("SetStavSkladuPoSmazaniPohybu(): Err No. 235689", IDOK);
    engine->SetStavSkladuPoSmazaniPohybu();
    EXPECT_EQ(1u, responder.Boxes().size());
    EXPECT_NEAR(0, TableCell(card, "NAKOUPENOMJ"), kEps);
    EXPECT_TRUE(display->calls.empty());

    // The same call on the same card now goes through, so the mode alone had stopped it.
    display->movementMode = 1;
    engine->SetStavSkladuPoSmazaniPohybu();
    EXPECT_NEAR(2, TableCell(card, "NAKOUPENOMJ"), kEps);
    EXPECT_NEAR(2, TableCell(card, "ZUSTATEKNASKLADEMJ"), kEps);
}

// The value is read back multiplied by 1e9 as a BIGINT, so that digits beyond the cents would show
// up in the text result.
TEST_F(EngineTest, UpdateCardStockValueStoresTheValueRoundedToCents) {
    SetMethod(VALUATION_AVERAGE_PURCHASE);
    const int card = Card("A", 0, 3);
    // The cast makes the database divide in floating point; two integers would give 104.
    Sql("UPDATE SKLADI SET JEDNOTKOVEOCENENI = CAST(1360 AS DOUBLE PRECISION) / 13");
    OpenCards(card);
    engine->UpdateCardStockValue(card);
    // 1360 / 13 * 3 = 313.846153...: stored as 313.85, as the whole-warehouse totals store it.
    EXPECT_NEAR(313.85,
                std::stod(fbtest::Scalar(Db(), "SELECT CAST(ZUSTATEKNASKLADECENA * 1000000000 AS BIGINT) "
                                               "FROM SKLADI")) /
                    1e9,
                1e-8);
    EXPECT_NEAR(313.85, StoreCell(*cards, card, SKL_ZUSTATEKNASKLADECENA), kEps);
}

} // namespace
} // namespace whtest

namespace whtest {
namespace {

// Settings tables that lost their record compute nothing: no valuation, no price, no mark-up.
TEST_F(EngineTest, SettingsTablesWithoutTheirRecordComputeNothing) {
    // The receipt sums need no settings and are still brought up to date. The valuation stays 40
    // and not the receipt's 100, and the price stays 11 and not 150.
    SetMethod(VALUATION_NEWEST_PURCHASE);
    const int card = Card("A", 40, 0);
    Sql("UPDATE SKLADI SET PRODCENA1 = 11");
    Receipt(card, 20240101, 5, 100, 150);
    Sql("DELETE FROM PARAMSKLADCEN");
    Sql("DELETE FROM PARAMPRODEJCEN");
    OpenCards(card);
    display->movementCard = card;
    engine->UpdateCardsAfterMovement();
    EXPECT_NEAR(5, TableCell(card, "NAKOUPENOMJ"), kEps);
    EXPECT_NEAR(40, TableCell(card, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(11, TableCell(card, "PRODCENA1"), kEps);
    std::unique_ptr<QuorvelDw> totals(engine->ComputeCardTotalsForItem(-1, card));
    EXPECT_NEAR(40, StoreCell(*totals, card, SKL_JEDNOTKOVEOCENENI), kEps);
    std::unique_ptr<QuorvelDw> q(source.OpenParamProdejCen());
    // The settings store is open but has no record, and the mode query answers 0.
    EXPECT_EQ(0, engine->SellingPriceByMode(card, q.get()));
}

} // namespace
} // namespace whtest
