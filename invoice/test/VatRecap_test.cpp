// The VAT recapitulation: sums, VAT by both methods, roundings and the exact texts.
#include "invoice/VatRecap.h"

#include <utility>

#include <gtest/gtest.h>

#include "InvoiceTestSupport.h"

namespace {

using namespace invoicetest;

// Holds the VAT rates by date that the calculation looks up. The tests rely on 21, 15 and 10 % for
// January 2024 and on the change between the last day of 2012 and the first of 2013.
class VatRecapTest : public StoreTest {
protected:
    // The rates store is made after the base set-up, which has to be ready before a store can be
    // built on it.
    void SetUp() override {
        StoreTest::SetUp();
        rates = RatesStore();
    }
    std::unique_ptr<QuorvelDw> rates;
};

// Each case gives item rows and the three settings and lists just the texts it is about. With
// prices including VAT, 121 x 0.1736 = 21.0056 gives VAT 21.01, and the base is what remains,
// 99.99. Amounts are padded to ten characters, while the unrounded total and the note are not.
TEST_F(VatRecapTest, TextsOfEveryCase) {
    // Its flags are 0, so it must add nothing, although it has a price and a quantity.
    const InvoiceItemRecord unselected = Item('Z', 50, 1, 0);
    // The dates stand last and have defaults, so a case names them only when the rates of another
    // day matter. Of the rounding codes used here, 1 means units, 2 tenths and 3 hundredths. For
    // the total, 50 means halves, so 100.26 becomes 100.50 with a note of 0.24, and an unknown
    // code such as 7 leaves the amount as it is.
    struct Case {
        const char* what;
        std::vector<InvoiceItemRecord> items;
        int pricesIncludeVat, vatRounding, totalRounding;
        std::vector<std::pair<VatRecapText, const char*>> texts;
        DateInt vatDate = 20240115;
        DateInt issueDate = 20240115;
    } const cases[] = {
        {"two Z rows at 21 %, total to units",
         {Item('Z', 100), Item('Z', 33.33)},
         0,
         3,
         1,
         {{RECAP_BASE_BASIC, "    133.33"},
          {RECAP_VAT_BASIC, "     28.00"},
          {RECAP_GROSS_BASIC, "    161.33"},
          {RECAP_TOTAL, "    161.00"},
          {RECAP_ROUNDING_NOTE, "Částka celkem byla zaokrouhlena o -0.33 CZK"},
          {RECAP_TOTAL_UNROUNDED, "161.33"}}},
        {"price including VAT: coefficient 0.1736",
         {Item('Z', 121)},
         1,
         3,
         3,
         {{RECAP_BASE_BASIC, "     99.99"},
          {RECAP_VAT_BASIC, "     21.01"},
          {RECAP_GROSS_BASIC, "    121.00"}}},
        {"reverse charge alone",
         {Item('P', 1000)},
         0,
         3,
         3,
         {{RECAP_BASE_BASIC, "   1000.00"}, {RECAP_VAT_BASIC, "      0.00"}, {RECAP_TOTAL, "   1000.00"}}},
        {"reverse charge leaves the Z row out",
         {Item('P', 1000), Item('Z', 500)},
         0,
         3,
         3,
         {{RECAP_BASE_BASIC, "   1000.00"}, {RECAP_VAT_BASIC, "      0.00"}, {RECAP_TOTAL, "   1000.00"}}},
        {"reverse charge with prices including VAT counts without VAT",
         {Item('p', 200), Item('S', 115)},
         1,
         3,
         3,
         {{RECAP_BASE_REDUCED, "    200.00"},
          {RECAP_VAT_REDUCED, "      0.00"},
          {RECAP_TOTAL, "    200.00"}}},
        {"halves up",
         {Item('N', 100.26)},
         0,
         3,
         50,
         {{RECAP_TOTAL, "    100.50"},
          {RECAP_ROUNDING_NOTE, "Částka celkem byla zaokrouhlena o 0.24 CZK"},
          {RECAP_TOTAL_UNROUNDED, "100.26"}}},
        {"halves down",
         {Item('N', 100.24)},
         0,
         3,
         50,
         {{RECAP_TOTAL, "    100.00"}, {RECAP_ROUNDING_NOTE, "Částka celkem byla zaokrouhlena o -0.24 CZK"}}},
        {"no total rounding",
         {Item('N', 100.26)},
         0,
         3,
         3,
         {{RECAP_TOTAL, "    100.26"}, {RECAP_ROUNDING_NOTE, ""}, {RECAP_OUTSIDE_VAT, "    100.26"}}},
        {"an unknown total rounding leaves the total",
         {Item('N', 100.26)},
         0,
         3,
         7,
         {{RECAP_TOTAL, "    100.26"}, {RECAP_ROUNDING_NOTE, ""}}},
        {"nothing selected",
         {unselected},
         0,
         3,
         1,
         {{RECAP_BASE_BASIC, "      0.00"},
          {RECAP_VAT_BASIC, "      0.00"},
          {RECAP_TOTAL, "      0.00"},
          {RECAP_ROUNDING_NOTE, ""},
          {RECAP_TOTAL_UNROUNDED, "0.00"}}},
        {"an unselected row counts in no sum",
         {Item('Z', 100), unselected},
         0,
         3,
         3,
         {{RECAP_BASE_BASIC, "    100.00"}}},
        // 10.55 x 21 % = 2.2155
        {"VAT rounded to tenths", {Item('Z', 10.55)}, 0, 2, 3, {{RECAP_VAT_BASIC, "      2.20"}}},
        {"VAT rounded to units", {Item('Z', 10.55)}, 0, 1, 3, {{RECAP_VAT_BASIC, "      2.00"}}},
        // A new parameters row holds 0, which would round every VAT amount to 0.
        {"VAT rounding 0 computes as none", {Item('Z', 10.55)}, 0, 0, 3, {{RECAP_VAT_BASIC, "      2.22"}}},
        {"second reduced rate",
         {Item('D', 100)},
         0,
         3,
         3,
         {{RECAP_BASE_SECOND_REDUCED, "    100.00"},
          {RECAP_VAT_SECOND_REDUCED, "     10.00"},
          {RECAP_GROSS_SECOND_REDUCED, "    110.00"},
          {RECAP_TOTAL, "    110.00"}}},
        {"zero rate",
         {Item('0', 50)},
         0,
         3,
         3,
         {{RECAP_BASE_ZERO, "     50.00"},
          {RECAP_VAT_ZERO, "      0.00"},
          {RECAP_GROSS_ZERO, "     50.00"},
          {RECAP_TOTAL, "     50.00"}}},
        // printf would show 10.00 for the sum 10.004999..., the book stores 10.01.
        {"outside VAT 3 x 3.335",
         {Item('N', 3.335), Item('N', 3.335), Item('N', 3.335)},
         0,
         3,
         3,
         {{RECAP_OUTSIDE_VAT, "     10.01"}, {RECAP_TOTAL, "     10.01"}, {RECAP_TOTAL_UNROUNDED, "10.01"}}},
        {"a negative row",
         {Item('Z', -100)},
         0,
         3,
         3,
         {{RECAP_BASE_BASIC, "   -100.00"},
          {RECAP_VAT_BASIC, "    -21.00"},
          {RECAP_GROSS_BASIC, "   -121.00"}}},
        {"half a cent up", {Item('Z', 0.5)}, 0, 3, 3, {{RECAP_VAT_BASIC, "      0.11"}}},
        {"half a cent down", {Item('Z', -0.5)}, 0, 3, 3, {{RECAP_VAT_BASIC, "     -0.11"}}},
        {"other letters count in no sum",
         {Item('n', 100), Item('z', 100), Item('s', 100), Item('d', 100), Item(0, 100)},
         0,
         3,
         3,
         {{RECAP_TOTAL, "      0.00"}, {RECAP_OUTSIDE_VAT, "      0.00"}, {RECAP_BASE_BASIC, "      0.00"}}},
        // 0.1 + 0.2 is 0.30000000000000004: rounding to tenths changes nothing worth a note.
        {"a binary remainder makes no note",
         {Item('N', 0.1), Item('N', 0.2)},
         0,
         3,
         2,
         {{RECAP_TOTAL, "      0.30"}, {RECAP_ROUNDING_NOTE, ""}}},
        {"an empty VAT date takes the issue date's rates (2012)",
         {Item('Z', 100), Item('S', 100)},
         0,
         3,
         3,
         {{RECAP_VAT_BASIC, "     20.00"}, {RECAP_VAT_REDUCED, "     14.00"}},
         NO_DATE,
         20121231},
        {"an empty VAT date takes the issue date's rates (2013)",
         {Item('Z', 100), Item('S', 100)},
         0,
         3,
         3,
         {{RECAP_VAT_BASIC, "     21.00"}, {RECAP_VAT_REDUCED, "     15.00"}},
         NO_DATE,
         20130101},
        {"the VAT date wins over the issue date",
         {Item('Z', 100)},
         0,
         3,
         3,
         {{RECAP_VAT_BASIC, "     20.00"}},
         20121231,
         20130101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so no item or sum of the case before is counted.
        InvoiceFormRecord invoice;
        invoice.currency = MakeStoredText("CZK");
        invoice.vatDate = c.vatDate;
        invoice.issueDate = c.issueDate;
        // Items go to rows 0, 30, 60 and so on; the longest case, with five items, reaches row
        // 120. A sum that stopped after the first rows or the first page would come out too low.
        for (size_t i = 0; i < c.items.size(); ++i)
            invoice.items[i * 30] = c.items[i]; // spread over form rows and item pages
        const VatRecapResult recap = ComputeVatRecapitulation(invoice, c.pricesIncludeVat, c.vatRounding,
                                                              c.totalRounding, rates.get());
        // Texts a case does not list are not compared; the next test checks the full set.
        for (const auto& expected : c.texts)
            EXPECT_EQ(expected.second, recap.texts.texts[expected.first].str()) << "text " << expected.first;
    }
    // None of the cases may ask or warn the user, not even the one with an empty VAT date or the
    // one with an unknown rounding code.
    EXPECT_TRUE(responder.Boxes().empty());
}

// One invoice with an item in every group. Bases 100, 200, 300 and 40, VAT 21, 30 and 30, and
// 10.005 outside VAT make 731.005, shown as 731.01 and rounded to 731.
TEST_F(VatRecapTest, RateTextsAndTheSumsTheInvoiceKeeps) {
    InvoiceFormRecord invoice;
    invoice.vatDate = 20240115;
    invoice.currency = MakeStoredText("EUR");
    invoice.items[0] = Item('Z', 100);
    invoice.items[1] = Item('S', 200);
    invoice.items[2] = Item('D', 300);
    invoice.items[3] = Item('0', 40);
    invoice.items[4] = Item('N', 3.335);
    invoice.items[5] = Item('N', 3.335);
    invoice.items[6] = Item('N', 3.335);
    // Prices without VAT, VAT to hundredths and the total to units, so the rounding note must
    // appear, in the invoice's own currency.
    const VatRecapResult recap = ComputeVatRecapitulation(invoice, 0, 3, 1, rates.get());
    // The spacing differs between the texts, with two spaces before 15 and before the zero rate's
    // 0, and is compared exactly as it stands.
    EXPECT_EQ("Sazba 21 %", recap.rateTextBasic.str());
    EXPECT_EQ("Sazba  15 %", recap.rateTextReduced.str());
    EXPECT_EQ("Sazba  0 %", recap.rateTextZero.str());
    EXPECT_EQ("Sazba 10 %", recap.rateTextSecondReduced.str());
    EXPECT_EQ("Mimo DPH", recap.rateTextOutside.str());
    // The order is that of the VatRecapText values: base, VAT and gross, each as zero, reduced,
    // second reduced and basic, then outside VAT, the note, the total and the unrounded total. A
    // change in the order of the enum must be followed here.
    const char* const texts[RECAP_TEXT_COUNT] = {"     40.00", "    200.00",
                                                 "    300.00", "    100.00",
                                                 "      0.00", "     30.00",
                                                 "     30.00", "     21.00",
                                                 "     40.00", "    230.00",
                                                 "    330.00", "    121.00",
                                                 "     10.01", "Částka celkem byla zaokrouhlena o -0.01 EUR",
                                                 "    731.00", "731.01"};
    for (int i = 0; i < RECAP_TEXT_COUNT; ++i)
        EXPECT_EQ(texts[i], recap.texts.texts[i].str()) << i;

    // A leftover sum that the storing must replace with 21, not add to.
    invoice.vatBasic = 99;
    // Until this call the sums exist only in the result; it copies them into the invoice record.
    StoreVatRecapSums(invoice, recap);
    // The sums are compared exactly, so they must be stored as numbers already rounded, not as raw
    // products with a binary remainder.
    EXPECT_EQ(100, invoice.baseBasic);
    EXPECT_EQ(21, invoice.vatBasic);
    EXPECT_EQ(121, invoice.grossBasic);
    EXPECT_EQ(200, invoice.baseReduced);
    EXPECT_EQ(30, invoice.vatReduced);
    EXPECT_EQ(230, invoice.grossReduced);
    EXPECT_EQ(300, invoice.baseSecondReduced);
    EXPECT_EQ(30, invoice.vatSecondReduced);
    EXPECT_EQ(330, invoice.grossSecondReduced);
    EXPECT_EQ(40, invoice.baseZero);
    // Outside VAT unrounded, the total after its rounding.
    EXPECT_EQ(3.335 + 3.335 + 3.335, invoice.outsideVat);
    // The stored total is the amount to pay, 731, not the 731.01 shown as unrounded.
    EXPECT_EQ(731, invoice.total);
}

// Without a usable rate the calculation must go on with 0 % and not fail. There is no rates store
// at all here, and the date precedes all rates as well.
TEST_F(VatRecapTest, AMissingRateGivesNoVatAndShowsZero) {
    InvoiceFormRecord invoice;
    invoice.vatDate = 19991231; // before every rate
    invoice.items[0] = Item('Z', 100);
    const VatRecapResult recap = ComputeVatRecapitulation(invoice, 0, 3, 3, nullptr);
    // The basic rate's text keeps its single space, unlike the zero rate's own text, which has
    // two.
    EXPECT_EQ("Sazba 0 %", recap.rateTextBasic.str());
    EXPECT_EQ("      0.00", recap.texts.texts[RECAP_VAT_BASIC].str());
    // With no VAT added the total equals the base, so the item itself is still counted.
    EXPECT_EQ("    100.00", recap.texts.texts[RECAP_TOTAL].str());
}

} // namespace
