// The currency clause: crowns by the exact currency's quantity and the rate of the rate date.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"

namespace printtest {

namespace {

class CurrencyClauseTest : public InvoicePrintTest {
protected:
    // An invoice of one basic-rate item of 1000.00 in the currency.
    void OneItem(const char* currency, int totalRounding = 3) {
        ThreeItemInvoice(currency);
        for (int i = 1; i < 4; ++i)
            invoice.items[i].flags = 0;
        invoice.items[0].unitPrice = 1000;
        invoice.items[0].quantity = 1;
        invoice.items[0].total = 1000;
        Recap(totalRounding);
    }
};

TEST_F(CurrencyClauseTest, CrownsByQuantityAndRateOfTheExactCurrency) {
    struct Case {
        const char* currency;
        const char* baseCrowns; // of 1000.00
        const char* note;
    } const cases[] = {
        {"EUR", "25000.00", "Použitý kurz 25.000 za 1 EUR  pro den: 15.03.2024"},
        {"HUF", "250.00", "Použitý kurz 25.000 za 100 HUF  pro den: 15.03.2024"}, // quoted per 100
        {"HU", "0.00", "Použitý kurz 0.000 za 1 HU  pro den: 15.03.2024"},        // no partial match
        {"", "0.00", "Použitý kurz 0.000 za 1   pro den: 15.03.2024"},            // empty: quantity 1
        {"USD", "0.00", "Použitý kurz 0.000 za 1 USD  pro den: 15.03.2024"},      // known, no rate
    };
    for (const Case& c : cases) {
        OneItem(c.currency);
        const ScannedKmx doc = Scan(LayoutCurrencyClause(in, state));
        EXPECT_EQ(1, doc.pages) << c.currency;
        const auto base = doc.Texts(c.baseCrowns);
        ASSERT_FALSE(base.empty()) << c.currency;
        EXPECT_EQ((std::vector<int>{890, 455, 0, 0}), base[0].args) << c.currency;
        EXPECT_EQ(1u, doc.Texts(c.note).size()) << c.currency;
        EXPECT_EQ("12345", state.invoiceNumberText.str());
    }
}

TEST_F(CurrencyClauseTest, RowsRatesRoundingAndRateDate) {
    OneItem("EUR", 1); // 1210.00 rounds to 1210: no rounding
    invoice.items[0].unitPrice = 1000.4;
    invoice.items[0].total = 1000.4;
    Recap(1);
    ScannedKmx doc = Scan(LayoutCurrencyClause(in, state));
    EXPECT_EQ(1u, doc.Texts("PŘEPOČET MĚNY  EUR  NA  Kč  K FAKTUŘE  FV/12345").size());
    EXPECT_NE(nullptr, doc.FindText("Částka k úhradě byla zaokrouhlena o"));
    // Labels always, amounts only for a non-zero base: the zero and reduced rows keep their labels.
    EXPECT_EQ(1u, doc.Texts("Mimo DPH").size());
    EXPECT_EQ(1u, doc.Texts("0%").size());
    EXPECT_EQ(1u, doc.Texts("12%").size());
    EXPECT_EQ(1u, doc.Texts("21%").size());
    EXPECT_TRUE(doc.Texts("-").empty());
    EXPECT_NE(nullptr, doc.FindText("CELKEM K ÚHRADĚ"));

    OneItem("EUR", 3);
    doc = Scan(LayoutCurrencyClause(in, state));
    EXPECT_EQ(nullptr, doc.FindText("zaokrouhlena"));

    // A reduced rate of 12.5 prints cut; an empty VAT date takes the issue date for rate and rates.
    Sql("UPDATE SAZBYDPH SET SAZBA = 12.5 WHERE ZKRATKA = 'S' AND PLATIOD = 20130101");
    Sql("INSERT INTO KURZY (KODMENY, KURZOD, KURZDO, KURZ, INDEXZAZNAMU) VALUES ('GBP', 20150301, 20150331, "
        "30.5, 50)");
    Db()->Disconnect();
    db.reset();
    OpenStores();
    OneItem("GBP");
    invoice.items[1].flags = ITEM_SELECTED; // an "S" row
    invoice.issueDate = 20150315;
    invoice.vatDate = NO_DATE;
    Recap(3);
    doc = Scan(LayoutCurrencyClause(in, state));
    EXPECT_EQ(1u, doc.Texts("12%").size());
    EXPECT_EQ(1u, doc.Texts("Použitý kurz 30.500 za 1 GBP  pro den: 15.03.2015").size());
    // Both bases of 1000.00 at 30.5, in the reduced and the basic row.
    const auto bases = doc.Texts("30500.00");
    ASSERT_EQ(2u, bases.size());
    EXPECT_EQ(395, bases[0].args[1]);
    EXPECT_EQ(455, bases[1].args[1]);
}

} // namespace

} // namespace printtest
