/*
 * Runs the engine's card totals and whole-warehouse recalculations on a small test database and
 * compares the figures they return, keep in memory and store in SKLADI. A test picks the valuation
 * method or price mode, opens the card store where the command needs one, queues an answer for the
 * message boxes it expects and then calls the engine. The totals functions return a new store and
 * leave the table alone, while the recalculation commands ask a question first and write to table
 * and memory. The list of display calls shows the order of question, wait state and row updates.
 */
#include <gtest/gtest.h>

#include "WarehouseFixture.h"

namespace whtest {
namespace {

// Absolute tolerance, tight enough to tell a rounded figure from an unrounded one: 1360 / 13 =
// 104.61538... misses 104.62 by about 0.0046.
constexpr double kEps = 1e-9;

// Card A: receipts 10 @ 100 (10 January) and 3 @ 120 (1 March), issues 4 @ 130 (1 February) and
// 8 @ 140 (1 April); stored balance 1. Card B has no movements.
class TotalsTest : public WarehouseTest {
protected:
    // A's stored balance 1 agrees with its movements, 10 - 4 + 3 - 8 = 1. Its stored valuation 77
    // equals none of the movement prices, so a 77 in a result can only be the card's own
    // valuation, kept. B's 5 plays the same part for a card without movements.
    void SetUp() override {
        WarehouseTest::SetUp();
        a = Card("A", 77, 1);
        Receipt(a, 20240110, 10, 100);
        Issue(a, 20240201, 4, 130);
        Receipt(a, 20240301, 3, 120);
        Issue(a, 20240401, 8, 140);
        b = Card("B", 5, 0);
    }
    double Cell(QuorvelDw& totals, int key, int position) { return StoreCell(totals, key, position); }
    // Record keys (INDEXZAZNAMU) of the two cards, -1 until SetUp has created them.
    int a = -1, b = -1;
};

// The valuation is the price of the last receipt up to the date, and a date of -1 sets no limit.
TEST_F(TotalsTest, TotalsBeforeTheFirstReceiptBetweenMovementsAndOverAll) {
    SetMethod(VALUATION_NEWEST_PURCHASE);
    // Up to 15 February 10 came in for 1000 and 4 went out for 4 * 130 = 520, which leaves 6 at
    // 100, worth 600. Over all dates 1000 + 360 came in and 520 + 1120 went out, which leaves 1 at
    // 120. On 1 January there is no receipt yet, so the stored 77 stays while the value of the
    // empty stock is 0.
    const struct {
        DateInt date;
        double received, receivedValue, issued, issuedValue, balance, valuation, value;
    } cases[] = {{20240101, 0, 0, 0, 0, 0, 77, 0},
                 {20240215, 10, 1000, 4, 520, 6, 100, 600},
                 {-1, 13, 1360, 12, 1640, 1, 120, 120}};
    for (const auto& c : cases) {
        // The caller owns the returned store, hence the unique_ptr.
        std::unique_ptr<QuorvelDw> totals(engine->ComputeCardTotalsForAll(c.date));
        ASSERT_EQ(2, totals->recordCount);
        EXPECT_EQ(a, totals->viewOrder[0]->index); // by name
        EXPECT_NEAR(c.received, Cell(*totals, a, SKL_NAKOUPENOMJ), kEps) << c.date;
        EXPECT_NEAR(c.receivedValue, Cell(*totals, a, SKL_NAKOUPENOKC), kEps) << c.date;
        EXPECT_NEAR(c.issued, Cell(*totals, a, SKL_PRODANOMJ), kEps) << c.date;
        EXPECT_NEAR(c.issuedValue, Cell(*totals, a, SKL_PRODANOKC), kEps) << c.date;
        EXPECT_NEAR(c.balance, Cell(*totals, a, SKL_ZUSTATEKNASKLADEMJ), kEps) << c.date;
        EXPECT_NEAR(c.valuation, Cell(*totals, a, SKL_JEDNOTKOVEOCENENI), kEps) << c.date;
        EXPECT_NEAR(c.value, Cell(*totals, a, SKL_ZUSTATEKNASKLADECENA), kEps) << c.date;
        EXPECT_NEAR(0, Cell(*totals, b, SKL_NAKOUPENOMJ), kEps);
        EXPECT_NEAR(5, Cell(*totals, b, SKL_JEDNOTKOVEOCENENI), kEps); // zero result keeps it
    }
    // The variant for one item returns a store with that card alone.
    std::unique_ptr<QuorvelDw> one(engine->ComputeCardTotalsForItem(20240215, a));
    ASSERT_EQ(1, one->recordCount);
    EXPECT_NEAR(6, Cell(*one, a, SKL_ZUSTATEKNASKLADEMJ), kEps);
    // Nothing was written.
    EXPECT_NEAR(1, TableCell(a, "ZUSTATEKNASKLADEMJ"), kEps);
    // This is the telling check: the balance of 1 is also the result over all dates, but the
    // amount received was computed as 10 and 13 above and still reads 0 here.
    EXPECT_NEAR(0, TableCell(a, "NAKOUPENOMJ"), kEps);
}

// By 15 March the balance is 10 - 4 + 3 = 9. Counted back from the newest receipt, that is 3 at
// 120 and 6 at 100, so the value is 960. The unit price is that of the oldest receipt reached,
// 100, so value and balance times price (900) differ.
TEST_F(TotalsTest, FifoTotalsAtAPastDateValueAndPriceThatDatesBalance) {
    SetMethod(VALUATION_FIFO_PURCHASE);
    std::unique_ptr<QuorvelDw> totals(engine->ComputeCardTotalsForItem(20240315, a));
    EXPECT_NEAR(9, Cell(*totals, a, SKL_ZUSTATEKNASKLADEMJ), kEps);
    EXPECT_NEAR(100, Cell(*totals, a, SKL_JEDNOTKOVEOCENENI), kEps);
    EXPECT_NEAR(3 * 120 + 6 * 100, Cell(*totals, a, SKL_ZUSTATEKNASKLADECENA), kEps);
}

// The unit valuation keeps all its digits; rounding applies to the value of the balance, here 1 *
// 104.61538... = 104.62.
TEST_F(TotalsTest, AverageTotalsRoundTheValueToCents) {
    SetMethod(VALUATION_AVERAGE_PURCHASE);
    std::unique_ptr<QuorvelDw> totals(engine->ComputeCardTotalsForItem(-1, a));
    EXPECT_NEAR(1360.0 / 13, Cell(*totals, a, SKL_JEDNOTKOVEOCENENI), kEps);
    EXPECT_NEAR(104.62, Cell(*totals, a, SKL_ZUSTATEKNASKLADECENA), kEps);
}

TEST_F(TotalsTest, MethodTextsAndLatestMovementDate) {
    std::unique_ptr<QuorvelDw> p;
    // Indexed by method number. Number 9 is no known method and gives an empty text.
    const char* texts[] = {u8"ručně",
                           u8"nákupní cenou metodou FIFO",
                           u8"nejnovější nákupní cenou",
                           u8"průměrnou nákupní cenou",
                           u8"průměrnou nákupní cenou za období od: 01.01.2000 do: 01.01.2200",
                           u8"prodejní cenou metodou FIFO",
                           u8"nejnovější prodejní cenou",
                           u8"průměrnou prodejní cenou",
                           u8"průměrnou prodejní cenou za období od: 01.01.2000 do: 01.01.2200",
                           ""};
    for (int method = 0; method <= 9; ++method) {
        SetMethod(method);
        // Reopened after each SetMethod, so that the text comes from the settings just written.
        p.reset(source.OpenParamSkladCen());
        EXPECT_EQ(texts[method], Utf8(engine->ValuationMethodText(p.get()))) << method;
    }
    // The latest date is taken over receipts and issues together: the last issue, 1 April, is
    // later than the last receipt, 1 March.
    EXPECT_EQ(20240401, engine->LatestMovementDate());
    Sql("DELETE FROM SKLADVYDEJ");
    Sql("DELETE FROM SKLADPRIJEM");
    plat::LocalTime fixed;
    fixed.year = 2026;
    fixed.month = 12;
    fixed.day = 14;
    // With both movement tables empty the engine answers with today's date, so the clock is pinned
    // to make that date predictable.
    plat::SetFixedLocalTimeForTesting(&fixed);
    EXPECT_EQ(20261214, engine->LatestMovementDate());
    // Unpins the clock for the tests that follow. A failed EXPECT above does not end the test, so
    // this line is still reached.
    plat::SetFixedLocalTimeForTesting(nullptr);
}

// Three cards: the whole-warehouse recomputation writes what the card updates write, to the
// last digit, by FIFO and by the average (whose value 1360 / 13 both paths store as 104.62).
TEST_F(TotalsTest, RecalcAllStockCardsEqualsThePerCardUpdates) {
    const int c = Card("C", 0, 0);
    Receipt(c, 20240105, 4, 2.5);
    const char* columns[] = {"PRODANOMJ",   "PRODANOKC",          "JEDNOTKOVEOCENENI",   "NAKOUPENOMJ",
                             "NAKOUPENOKC", "ZUSTATEKNASKLADEMJ", "ZUSTATEKNASKLADECENA"};
    const struct {
        int method;
        double valueOfA;
    } methods[] = {{VALUATION_FIFO_PURCHASE, 120}, {VALUATION_AVERAGE_PURCHASE, 104.62}};
    for (const auto& m : methods) {
        SCOPED_TRACE(m.method);
        SetMethod(m.method);
        OpenCards(a);
        // The per-card path is driven through the update that follows a deleted movement;
        // removedItem names the card to recompute.
        for (int key : {a, b, c}) {
            display->removedItem = key;
            engine->SetStavSkladuPoSmazaniPohybu();
        }
        std::vector<double> perCard;
        for (int key : {a, b, c})
            for (const char* column : columns)
                perCard.push_back(TableCell(key, column));
        // The stored valuation stays (a zero result keeps it); everything else is recomputed.
        Sql("UPDATE SKLADI SET PRODANOMJ = 99, PRODANOKC = 99, NAKOUPENOMJ = 99, NAKOUPENOKC = 99, "
            "ZUSTATEKNASKLADEMJ = 99, ZUSTATEKNASKLADECENA = 99");
        // The SQL above bypassed the open store, so the cards are opened again. Clearing the calls
        // lets the checks at the end count from the first call of the whole-warehouse run.
        OpenCards(a);
        display->calls.clear();
        responder.Answer(u8"U všech skladových karet se přepočítají", IDOK);
        responder.Answer(u8"Přepočet skladu byl dokončen", IDOK);
        engine->RecalcAllStockCards();
        size_t i = 0;
        for (int key : {a, b, c})
            for (const char* column : columns) {
                // Compared exactly, without a tolerance, since both paths must store the same
                // double. The index i relies on these loops running in the order in which perCard
                // was filled.
                EXPECT_EQ(perCard[i], TableCell(key, column)) << key << " " << column;
                ++i;
            }
        EXPECT_NEAR(m.valueOfA, StoreCell(*cards, a, SKL_ZUSTATEKNASKLADECENA), kEps);
        EXPECT_NEAR(m.valueOfA, TableCell(a, "ZUSTATEKNASKLADECENA"), kEps);
        EXPECT_EQ(u8"ask Přepočet skladových karet: Přepočítat nyní skladové karty?", display->calls.at(0));
        EXPECT_EQ("wait on", display->calls.at(1));
        EXPECT_EQ("wait off", display->calls.back());
    }
}

// The cards are loaded before the SQL changes the name and note, so a recalculation that wrote
// whole rows back from memory would restore the old texts.
TEST_F(TotalsTest, ANameChangedOnASecondConnectionSurvivesEveryRecalculation) {
    SetMethod(VALUATION_NEWEST_PURCHASE);
    SetPriceSettings(PRICE_MODE_MARKUP, 0, 10, 20, 30);
    OpenCards(a);
    Sql("UPDATE SKLADI SET NAZEV = 'Novy nazev', POZNAMKA = 'jinde' WHERE INDEXZAZNAMU = " +
        std::to_string(a));
    responder.Answer(u8"U všech skladových karet", IDOK);
    responder.Answer(u8"Přepočet skladu byl dokončen", IDOK);
    responder.Answer(u8"Skladové ceny byly přepočítány", IDOK);
    responder.Answer(u8"Prodejní ceny byly přepočítány", IDOK);
    // Selling prices come last because the mark-up builds on the valuation: 120 plus 10 and 30 per
    // cent gives 132 and 156, whereas the initial 77 would give 84.70 and 100.10.
    engine->RecalcAllStockCards();
    engine->RecalcAllValuations();
    engine->RecalcAllSellingPrices();
    EXPECT_EQ("Novy nazev",
              fbtest::Scalar(Db(), "SELECT NAZEV FROM SKLADI WHERE INDEXZAZNAMU = " + std::to_string(a)));
    EXPECT_EQ("jinde",
              fbtest::Scalar(Db(), "SELECT POZNAMKA FROM SKLADI WHERE INDEXZAZNAMU = " + std::to_string(a)));
    EXPECT_NEAR(120, TableCell(a, "JEDNOTKOVEOCENENI"), kEps);
    EXPECT_NEAR(132, TableCell(a, "PRODCENA1"), kEps);
    EXPECT_NEAR(156, TableCell(a, "PRODCENA3"), kEps);
    EXPECT_NEAR(156, StoreCell(*cards, a, SKL_PRODCENA3), kEps);
}

// The trigger refuses card B alone. Card A's update would be accepted, so A's unchanged cells show
// that one refused row leaves the whole command without effect.
TEST_F(TotalsTest, AWriteRefusedByTheTableLeavesTableAndMemoryUnchanged) {
    SetMethod(VALUATION_NEWEST_PURCHASE);
    SetPriceSettings(PRICE_MODE_NEWEST_RECEIPT, 0);
    Sql("CREATE EXCEPTION REFUSED 'refused'");
    Sql("CREATE TRIGGER REFUSE_B FOR SKLADI BEFORE UPDATE AS BEGIN IF (NEW.INDEXZAZNAMU = " +
        std::to_string(b) + ") THEN EXCEPTION REFUSED; END");
    OpenCards(a);
    const std::vector<std::string> before = {TableCellsText(a), TableCellsText(b)};
    // Without the refusal this valuation would become 120, the newest purchase price.
    const double memory = StoreCell(*cards, a, SKL_JEDNOTKOVEOCENENI);
    responder.Answer(u8"U všech skladových karet", IDOK);
    responder.Answer("refused", IDOK);
    engine->RecalcAllStockCards();
    responder.Answer("refused", IDOK);
    engine->RecalcAllValuations();
    EXPECT_EQ(before, (std::vector<std::string>{TableCellsText(a), TableCellsText(b)}));
    EXPECT_NEAR(memory, StoreCell(*cards, a, SKL_JEDNOTKOVEOCENENI), kEps);
    EXPECT_NEAR(1, StoreCell(*cards, a, SKL_ZUSTATEKNASKLADEMJ), kEps);
    int refusals = 0;
    for (const auto& box : responder.Boxes())
        refusals += box.captionUtf8 == u8"Chyba databáze";
    EXPECT_EQ(2, refusals); // one per command
    // No row may be redrawn with a figure that was not stored.
    for (const std::string& call : display->calls)
        EXPECT_EQ(std::string::npos, call.find("row")) << call;
}

// After No, each of the three commands leaves just its question in the call list: no wait state
// and no row update follows.
TEST_F(TotalsTest, NoToAWholeWarehouseQuestionChangesNothing) {
    SetMethod(VALUATION_NEWEST_PURCHASE);
    SetPriceSettings(PRICE_MODE_NEWEST_RECEIPT, 0);
    OpenCards(a);
    display->answer = IDNO;
    const std::vector<std::string> before = {TableCellsText(a), TableCellsText(b)};
    responder.Answer(u8"U všech skladových karet", IDOK);
    engine->RecalcAllStockCards();
    engine->RecalcAllValuations();
    engine->RecalcAllSellingPrices();
    EXPECT_EQ(before, (std::vector<std::string>{TableCellsText(a), TableCellsText(b)}));
    EXPECT_EQ(3u, display->calls.size());
    for (const std::string& call : display->calls)
        EXPECT_EQ(0u, call.find("ask ")) << call;
}

} // namespace
} // namespace whtest
