// The card-list reports on rows built in the test: the price lists' conversion text and signs,
// the valuations' totals and page capacities, the replenishment rule, the margins, the stock
// card's second unit, rounding and the issues list's page rule.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"

namespace {

using namespace reporttest;

// Prints reports from rows built by hand, without a database, then reads the printed text back as
// boxes and checks their text, position and page. BoxesAt picks the boxes that start at one x,
// which stands for a column, and Find looks a box up by its text; args[0] is x and args[1] is y.
// Indexes into a column follow print order and count its caption where that starts at the same x.
// Cards supplies n equal rows for the tests that care about row counts and not about values.
std::vector<StockRow> Cards(int n) {
    std::vector<StockRow> cards;
    for (int i = 0; i < n; ++i)
        cards.push_back(Row({{SKL_NAZEV, "Karta"}, {SKL_MERNAJEDNOTKA, "ks"}, {SKL_MINIMUM, "5"}}, i + 1));
    return cards;
}

TEST(PriceLists, ConversionTextRoundsOneOverTheRatioToOneDecimal) {
    // The quotient is rounded to one decimal but printed with two: 1/4 = 0.25 goes up to 0.30 and
    // 1/3 = 0.333 goes down to 0.30. A ratio of 0 has no reciprocal and gives an empty text.
    const struct {
        const char* ratio;
        const char* second;
        const char* expected;
    } cases[] = {
        {"4", "bal", "1 ks je 0.30 bal"}, // 0.25 rounds half away from zero
        {"3", "bal", "1 ks je 0.30 bal"},
        {"0.5", "bal", "1 ks je 2.00 bal"},
        {"0", "bal", ""},
        {"4", "ks", ""}, // the second unit is the unit
    };
    for (const auto& c : cases) {
        const StockRow card =
            Row({{SKL_MERNAJEDNOTKA, "ks"}, {SKL_DRUHA_MJ, c.second}, {SKL_POCET_V_DRUHE_MJ, c.ratio}});
        EXPECT_EQ(c.expected, PriceListConversionText(card).str()) << c.ratio << " " << c.second;
    }
}

TEST(PriceLists, PricesKeepTheirSignAndSearchedCardsOnly) {
    // One card with a negative, a zero and a fractional price: the sign must survive, zero must
    // print as 0.00 instead of a blank, and 3.333 is cut to two decimals.
    const std::vector<StockRow> cards = {Row(
        {{SKL_NAZEV, "Minus"}, {SKL_PRODCENA1, "-12.5"}, {SKL_PRODCENA2, "0"}, {SKL_PRODCENA3, "3.333"}})};
    const std::string s1 = PriceListText(PRICE_LIST_S1, cards, FixedSettings()).str();
    EXPECT_EQ("-12.50 Kč", BoxesAt(s1, 1400).at(0).text);
    const std::string complete = PriceListText(PRICE_LIST_COMPLETE, cards, FixedSettings()).str();
    // In the complete list the first, second and third selling prices stand at x 950, 1150 and
    // 1350. The S1 list prints just the first one, at 1400.
    EXPECT_EQ("-12.50 Kč", BoxesAt(complete, 950).at(0).text);
    EXPECT_EQ("0.00 Kč", BoxesAt(complete, 1150).at(0).text);
    EXPECT_EQ("3.33 Kč", BoxesAt(complete, 1350).at(0).text);
    // The page number's x differs between the two layouts, 950 here and 1000 in the S1 list.
    EXPECT_EQ(950, Find(complete, "-1-").args[0]);
    EXPECT_EQ(1000, Find(s1, "-1-").args[0]);
}

TEST(StockValuations, PageCapacitiesOfTheCurrentValuationAndTheValuationAtADate) {
    // The current valuation starts its rows 17 higher and so fits one more on page 1. At 35 per
    // row, its row 71 starts at 238 + 70 * 35 = 2688, and row 70 of the other at 255 + 69 * 35 =
    // 2670.
    const struct {
        bool atDate;
        int firstPageRows;
        int firstY;
    } cases[] = {{false, 71, 238}, {true, 70, 255}};
    for (const auto& c : cases) {
        // Zero extra rows fill page 1 exactly; one extra row is the first that has to move to page
        // 2.
        for (int extra : {0, 1}) {
            const std::vector<StockRow> cards = Cards(c.firstPageRows + extra);
            const std::string text =
                c.atDate ? StockValuationAtDateText(cards, 20251231, "x", FixedSettings()).str()
                         : CurrentStockValuationText(cards, 20251231, FixedSettings()).str();
            std::vector<KmxText> rows;
            // The column at x 100 holds other texts besides the card names, so rows are recognised
            // by the name Cards gives them. The ASSERT on their number also protects the index
            // into rows below.
            for (const KmxText& box : BoxesAt(text, 100))
                if (box.text == "Karta")
                    rows.push_back(box);
            ASSERT_EQ(cards.size(), rows.size());
            EXPECT_EQ(c.firstY, rows.front().args[1]);
            EXPECT_EQ(1, rows[c.firstPageRows - 1].page) << c.atDate;
            if (extra) {
                EXPECT_EQ(2, rows.back().page);
                // Rows on page 2 start at the same y in both reports, whatever the height of the
                // first page's head.
                EXPECT_EQ(132, rows.back().args[1]);
            }
        }
    }
}

TEST(StockValuations, TotalsShowTheQuantitiesOnlyWhenAllCardsShareOneUnit) {
    // Cards differ in their unit alone: 10 purchased for 100, 4 sold for 60, and a balance worth
    // 60.
    auto card = [](const char* unit) {
        return Row({{SKL_NAZEV, "K"},
                    {SKL_MERNAJEDNOTKA, unit},
                    {SKL_NAKOUPENOMJ, "10"},
                    {SKL_PRODANOMJ, "4"},
                    {SKL_NAKOUPENOKC, "100"},
                    {SKL_PRODANOKC, "60"},
                    {SKL_ZUSTATEKNASKLADECENA, "60"}});
    };
    const std::string same =
        StockValuationAtDateText({card("ks"), card("ks")}, 20251231, "m", FixedSettings()).str();
    // The label fixes the y of the totals row. Comparing it with the y of a column's last box
    // shows whether that box belongs to the totals or still to a card.
    const KmxText total = Find(same, "Celkem");
    EXPECT_EQ("ks", BoxesAt(same, 645).back().text);
    // Two cards are added up: 2 * 10 = 20 purchased, 2 * (10 - 4) = 12 left, and 2 * 100 = 200
    // paid.
    EXPECT_EQ("20.000", BoxesAt(same, 712).back().text);
    EXPECT_EQ("12.000", BoxesAt(same, 1142).back().text); // purchased minus sold
    EXPECT_EQ("200.00", BoxesAt(same, 1357).back().text);
    EXPECT_EQ(total.args[1], BoxesAt(same, 712).back().args[1]);

    const std::string mixed =
        StockValuationAtDateText({card("ks"), card("kg")}, 20251231, "m", FixedSettings()).str();
    const KmxText mixedTotal = Find(mixed, "Celkem");
    EXPECT_NE(mixedTotal.args[1], BoxesAt(mixed, 712).back().args[1]); // no quantity sums in the totals row
    // Money can be added across units, so the balance value still gets its total, 2 * 60 = 120.
    EXPECT_EQ("120.00", BoxesAt(mixed, 1757).back().text);

    // An empty list counts as having one common unit: the quantity totals are printed as zeros and
    // the unit box is empty.
    const std::string none = StockValuationAtDateText({}, 20251231, "m", FixedSettings()).str();
    EXPECT_EQ("", BoxesAt(none, 645).back().text);
    EXPECT_EQ("0.000", BoxesAt(none, 1142).back().text);
    EXPECT_EQ("0.00", BoxesAt(none, 1757).back().text);

    const std::string current = CurrentStockValuationText({}, 20251231, FixedSettings()).str();
    EXPECT_EQ("0.00", BoxesAt(current, 1500).back().text);
    // The page number follows the last row, 34 below it, instead of standing at a fixed height.
    EXPECT_EQ(BoxesAt(current, 100).back().args[1] + 34, Find(current, "-1-").args[1]);
}

TEST(ReplenishmentList, PrintsCardsBelowTheirMinimumWithTheMissingQuantity) {
    // A card is printed when its balance is below a minimum other than zero, and the missing
    // quantity is minimum minus balance. Equal values print nothing, a minimum of 0 switches the
    // card off even at -3, and 5 - (-3) gives 8.
    const struct {
        const char* minimum;
        const char* balance;
        const char* missing; // nullptr: not printed
    } cases[] = {
        {"10", "4", "6.000"}, {"10", "10", nullptr}, {"10", "12", nullptr},
        {"0", "-3", nullptr}, {"5", "-3", "8.000"},
    };
    for (const auto& c : cases) {
        const std::vector<StockRow> cards = {
            Row({{SKL_NAZEV, "K"}, {SKL_MINIMUM, c.minimum}, {SKL_ZUSTATEKNASKLADEMJ, c.balance}})};
        const std::string text = ReplenishmentListText(cards, {}, FixedSettings()).str();
        // No caption starts at x 1840, so a card left out makes the column empty and a printed one
        // makes exactly one box.
        const std::vector<KmxText> missing = BoxesAt(text, 1840);
        if (!c.missing) {
            EXPECT_TRUE(missing.empty()) << c.minimum << " " << c.balance;
            continue;
        }
        ASSERT_EQ(1u, missing.size());
        EXPECT_EQ(c.missing, missing[0].text);
        // The contact joins three parts with two blanks between them. With all three empty, the
        // two separators remain, which makes the four blanks.
        EXPECT_EQ("    ", BoxesAt(text, 1020).at(0).text.substr(0, 4)); // no supplier: four blanks
        EXPECT_EQ("", BoxesAt(text, 770).at(0).text);
    }
}

TEST(ReplenishmentList, ContactJoinsThePhoneRepresentativeAndMail) {
    // The row key 7 is what the card's SKL_VYROBCE refers to, and 8 is the number of cells, needed
    // because cell 7 is filled. The contact takes cells 5, 1 and 7 in that order.
    const StockRow supplier = Row({{0, "Dodavatel a.s."}, {1, "Novák"}, {5, "123"}, {7, "a@b.cz"}}, 7, 8);
    // The balance of 1 is below the minimum of 2; otherwise the card would not be printed and
    // there would be no contact to check.
    const std::vector<StockRow> cards = {
        Row({{SKL_NAZEV, "K"}, {SKL_VYROBCE, "7"}, {SKL_MINIMUM, "2"}, {SKL_ZUSTATEKNASKLADEMJ, "1"}})};
    const std::string text = ReplenishmentListText(cards, {supplier}, FixedSettings()).str();
    EXPECT_EQ("Dodavatel a.s.", BoxesAt(text, 770).at(0).text);
    EXPECT_EQ("123  Novák  a@b.cz", BoxesAt(text, 1020).at(0).text);
}

TEST(MarginOverviews, MarginIsTheMarkUpOnThePurchasePrice) {
    // The percentage is taken from the purchase price: 100 - 80 = 20, and 20 / 80 = 25 %, where a
    // share of the selling price would be 20 %. When either price is 0, both boxes show a dash.
    const struct {
        const char* purchase;
        const char* selling;
        const char* margin;
        const char* percent;
    } cases[] = {
        {"80", "100", "20.00 Kč", "25.00 %"},
        {"100", "90", "-10.00 Kč", "-10.00 %"},
        {"0", "100", "-", "-"},
        {"80", "0", "-", "-"},
    };
    for (const auto& c : cases) {
        // The D1 category sells at PRODCENA2, so this is the price to fill in for both overviews.
        const std::vector<StockRow> cards = {
            Row({{SKL_JEDNOTKOVEOCENENI, c.purchase}, {SKL_PRODCENA2, c.selling}})};
        const std::string one = MarginsForCategoryText("D1", cards, FixedSettings()).str();
        EXPECT_EQ(c.margin, BoxesAt(one, 1420).at(0).text) << c.purchase << "/" << c.selling;
        EXPECT_EQ(c.percent, BoxesAt(one, 1680).at(0).text);
        const std::string all = MarginsAllCategoriesText(cards, FixedSettings()).str();
        EXPECT_EQ(c.margin, BoxesAt(all, 1290).at(1).text); // the D1 line
        EXPECT_EQ(c.percent, BoxesAt(all, 1590).at(1).text);
    }
    // "S" and any text but "D1" and "D2" take the first selling price.
    const std::vector<StockRow> cards = {Row({{SKL_JEDNOTKOVEOCENENI, "1"}, {SKL_PRODCENA1, "2"}})};
    for (const char* category : {"S", "X"})
        EXPECT_EQ("2.00 Kč",
                  BoxesAt(MarginsForCategoryText(category, cards, FixedSettings()).str(), 1160).at(0).text);
}

TEST(MarginOverviews, AllCategoriesBlocksAndTheLastPageNumber) {
    const std::string text = MarginsAllCategoriesText(Cards(2), FixedSettings()).str();
    // A card's block has three lines, 35 apart: 237 + 3 * 35 = 342 is its closing rule. Box 3 of
    // the column is therefore the first line of the second card, at 342 + 17 = 359.
    EXPECT_EQ(237, BoxesAt(text, 690).at(0).args[1]);
    EXPECT_NE(std::string::npos, text.find("<\xF0LINE(100,342,2000,342)"));
    EXPECT_EQ(359, BoxesAt(text, 690).at(3).args[1]); // the next block 17 below the closing rule
    // Two blocks end far above this y, so the page number stands at the foot of the page and does
    // not follow the last block.
    EXPECT_EQ(2800, Find(text, "-1-").args[1]);
    const StockReportTarget target = MarginsForCategoryTarget("S");
    EXPECT_EQ("Přehled marží prodejních cen", target.documentName.str());
    EXPECT_EQ("\\Přehledy marží\\", target.subFolder.str());
}

// A card for the year 2025 with a second unit at the given ratio; "0" turns the second unit off.
// The key 42 is the one that movements must carry in POH_INDEXPOLOZKY to be listed, and both
// movement lists start empty.
StockCardInput CardInput(const char* ratio) {
    StockCardInput input;
    input.totals = Row({{SKL_NAZEV, "Šroub"},
                        {SKL_MERNAJEDNOTKA, "ks"},
                        {SKL_DRUHA_MJ, "bal"},
                        {SKL_POCET_V_DRUHE_MJ, ratio},
                        {SKL_NAKOUPENOMJ, "1.235"},
                        {SKL_JEDNOTKOVEOCENENI, "2.5"}},
                       42);
    input.from = 20250101;
    input.to = 20251231;
    // Quantity first, then its price: 30 pieces at 2.5 make 75.
    input.periodReceipts = {30, 75};
    return input;
}

TEST(StockCards, SecondUnitAndPeriodRounding) {
    // Twelve pieces to a "bal" turn the period's 30 into 30 / 12 = 2.5, and the price of one
    // piece, 2.50, into 12 * 2.50 = 30.00.
    const std::string twelve = StockCardBriefText(CardInput("12"), FixedSettings()).str();
    EXPECT_EQ("2.500 bal", Find(twelve, "2.500 bal").text);
    EXPECT_EQ(1020, Find(twelve, "2.500 bal").args[0]);
    EXPECT_EQ("SKLADOVÁ CENA: 2.50 Kč za ks  to je 30.00 Kč za: bal",
              Find(twelve, "SKLADOVÁ CENA: 2.50 Kč za ks  to je 30.00 Kč za: bal").text);
    EXPECT_EQ(1, Count(twelve, "<\xF0PAGE\xD0>"));

    StockCardInput rounding = CardInput("0");
    // The same quantity as in the totals, so that the two roundings can be told apart: the period
    // prints 1.235 rounded to 1.24 with three decimals, as 1.240, while the total keeps 1.235.
    rounding.periodReceipts = {1.235, 0};
    const std::string plain = StockCardBriefText(rounding, FixedSettings()).str();
    // Without a usable ratio the price line ends after the unit, with no second price.
    EXPECT_EQ(0, Count(plain, "to je"));
    EXPECT_EQ(375, Find(plain, "1.240").args[1]);  // the period quantity, rounded to two decimals
    EXPECT_EQ(1360, Find(plain, "1.235").args[0]); // the total, unrounded
    EXPECT_EQ("SKLADOVÁ CENA: 2.50 Kč za ks", Find(plain, "SKLADOVÁ CENA: 2.50 Kč za ks").text);
}

TEST(StockCards, FullCardListsThePeriodsMovementsOfItsCardOnly) {
    StockCardInput input = CardInput("12");
    // Builds a movement with a fixed price of 24; the card, date and quantity decide whether and
    // how it is listed.
    auto movement = [](int card, const char* date, const char* quantity) {
        StockCardMovement m;
        m.row = Row({{POH_DATUMPOHYBU, date},
                     {POH_INDEXPOLOZKY, std::to_string(card).c_str()},
                     {POH_MNOZSTVIMJ, quantity},
                     {POH_CENACELKEM, "24"}},
                    1, POH_CELL_COUNT);
        m.firm = "Firma";
        return m;
    };
    // In order: the day before the period, its first day, another card's movement, the last day,
    // and the day after. The second and fourth are to be listed, 24 + 12 = 36.
    input.receipts = {movement(42, "20241231", "1"), movement(42, "20250101", "24"),
                      movement(7, "20250601", "5"), movement(42, "20251231", "12"),
                      movement(42, "20260101", "3")};
    const std::string text = StockCardFullText(input, FixedSettings()).str();
    std::vector<std::string> dates;
    for (const KmxText& box : BoxesAt(text, 100))
        if (box.args[1] > 1060 && box.text != "Datum")
            dates.push_back(box.text);
    EXPECT_EQ((std::vector<std::string>{"01.01.2025", "31.12.2025"}), dates); // first and last day included
    EXPECT_EQ("36.000", BoxesAt(text, 250).at(3).text);                       // receipts total
    EXPECT_EQ("2.000", BoxesAt(text, 750).at(1).text);                        // 24 / 12
    EXPECT_EQ("12.00 Kč", BoxesAt(text, 990).at(1).text);                     // 24 Kč for 2 bal
    EXPECT_EQ(1120, Find(text, "-1-").args[0]);
}

TEST(StockCards, IssuesListBeginsANewPageWhenTheReceiptsEndLow) {
    // Receipts rows from 1093 on; n rows put the receipts' totals at 1093 + 35n + 5 (the closing
    // rule keeps clear of the last row) and R 35 lower.
    for (int rows : {41, 42}) {
        // With no second unit the checks rest on the row count alone.
        StockCardInput input = CardInput("0");
        for (int i = 0; i < rows; ++i) {
            StockCardMovement m;
            // The date lies in the period and the card key matches, so none of the rows is
            // filtered out and the list has exactly the number of rows the loop asks for.
            m.row = Row({{POH_DATUMPOHYBU, "20250505"}, {POH_INDEXPOLOZKY, "42"}, {POH_MNOZSTVIMJ, "1"}}, i,
                        POH_CELL_COUNT);
            input.receipts.push_back(m);
        }
        StockCardMovement issue;
        issue.row = Row({{POH_DATUMPOHYBU, "20250506"}, {POH_INDEXPOLOZKY, "42"}, {POH_MNOZSTVIMJ, "1"}}, 1,
                        POH_CELL_COUNT);
        input.issues = {issue};
        const std::string text = StockCardFullText(input, FixedSettings()).str();
        // 41 rows give 1093 + 1435 + 40 = 2568, below the limit of 2595, so the issues follow on
        // page 1. 42 rows give 2603 and push the title to page 2.
        const int receiptsEnd = 1093 + 35 * rows + 5 + 35; // R
        const KmxText title = Find(text, "SEZNAM VÝDAJŮ ZE SKLADU");
        if (receiptsEnd < 2595) {
            EXPECT_EQ(1, title.page) << rows;
            // HEAD_LIFT is subtracted because the title is printed that much above the y the
            // layout counts with; the same holds on page 2.
            EXPECT_EQ(receiptsEnd + 30 - HEAD_LIFT, title.args[1]);
        } else {
            EXPECT_EQ(2, title.page) << rows;
            EXPECT_EQ(145 - HEAD_LIFT, title.args[1]);
            // The single issue is the last thing printed in this column, so back() is its row,
            // which shows that the rows moved to the new page together with their title.
            EXPECT_EQ(268, BoxesAt(text, 100).back().args[1]);
        }
    }
}

} // namespace
