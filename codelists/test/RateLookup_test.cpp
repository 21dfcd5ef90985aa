// The exchange-rate scan and the VAT look-up over stores of the two dated code lists.
#include "codelists/RateLookup.h"

#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "DwFixture.h"

namespace {

using namespace dwtest;
using namespace QuorvelUniDLL;

struct RateRow {
    const char* code;
    const char* from;
    const char* to;
    double rate;
};

class RateLookupTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // KODMENY, KURZOD, KURZDO, KURZ in the table's order by code; EUR's two 2024 periods
        // overlap in March, the second HUF row has no valid-to and the third no valid-from.
        rates = Rates({{"EUR", "20240101", "20240331", 25.0},
                       {"EUR", "20240301", "20241231", 25.5},
                       {"EURO", "20000101", "22000101", 99.0},
                       {"HUF", "20240101", "20240630", 6.5},
                       {"HUF", "20240701", "", 6.6},
                       {"HUF", "", "20231231", 6.1}});
    }
    std::unique_ptr<QuorvelDw> Rates(std::initializer_list<RateRow> rows) {
        DwBytes b;
        const int n = static_cast<int>(rows.size());
        b.Head(n, n,
               {{"KODMENY", DW_INTCSTRING},
                {"KURZOD", DW_INTCSTRING},
                {"KURZDO", DW_INTCSTRING},
                {"KURZ", DW_DOUBLE}});
        int key = 1;
        for (const RateRow& r : rows)
            b.I32(key++).U32(DW_REC_SHOWN).Text(r.code).Text(r.from).Text(r.to).F64(r.rate);
        WriteFile("data\\KURZY.dw", b.str());
        return std::make_unique<QuorvelDw>("data\\KURZY.dw", -1);
    }
    std::unique_ptr<QuorvelDw> rates;
};

TEST_F(RateLookupTest, ExchangeRateOfTheExactCodeOnTheDate) {
    struct Case {
        const char* code;
        int date;
        double rate;
    } const cases[] = {
        {"EUR", 20240101, 25.0},  // valid-from is inclusive
        {"EUR", 20241231, 25.5},  // valid-to is inclusive
        {"EUR", 20240315, 25.0},  // both cover the date: the first in order wins
        {"EUR", 20250101, 0},     // outside every period
        {"eur", 20240101, 0},     // case-sensitive
        {"EU", 20240101, 0},      // no partial match
        {"", 20240101, 0},        // an empty code matches nothing
        {"EURO", 20240101, 99.0}, //
        {"HUF", 20240801, 0},     // an empty valid-to never matches
        {"HUF", 19000101, 6.1},   // an empty valid-from has no lower bound
        {"USD", 20240101, 0},     // no record of the currency
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rate, FindExchangeRate(c.code, c.date, rates.get())) << c.code << " " << c.date;
    EXPECT_EQ(0, FindExchangeRate("EUR", 20240101, nullptr));
}

// A record left at a rate of zero (a new record of the rate list closed unfilled) is no rate: it
// neither hides a rate entered later for the same date nor counts as one.
TEST_F(RateLookupTest, ARateOfZeroOrBelowIsNoRate) {
    struct Case {
        const char* what;
        std::unique_ptr<QuorvelDw> rates;
        double rate;
    } cases[] = {
        {"a zero record before a rate for the same date",
         Rates({{"USD", "20260316", "20260316", 0}, {"USD", "20260316", "20260316", 22.5}}), 22.5},
        {"a zero record after it",
         Rates({{"USD", "20260101", "20261231", 22.5}, {"USD", "20260316", "20260316", 0}}), 22.5},
        {"only a zero record", Rates({{"USD", "20260316", "20260316", 0}}), 0},
        {"a negative record before a rate",
         Rates({{"USD", "20260101", "20261231", -1}, {"USD", "20260301", "20260331", 21}}), 21},
        {"two real rates: the first in order",
         Rates({{"USD", "20260101", "20261231", 22.5}, {"USD", "20260316", "20260316", 23}}), 22.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rate, FindExchangeRate("USD", 20260316, c.rates.get())) << c.what;
}

TEST_F(RateLookupTest, VatRateAtDateReadsTheStoreAsLastRead) {
    DwBytes b;
    b.Head(3, 3,
           {{"ZKRATKA", DW_INTCSTRING},
            {"SAZBA", DW_DOUBLE},
            {"POPIS", DW_INTCSTRING},
            {"PLATNOSTOD", DW_INT},
            {"PLATNOSTDO", DW_INT}});
    b.I32(1).U32(DW_REC_SHOWN).Text("Z").F64(21).Text("").I32(20130101).I32(20991231);
    b.I32(2).U32(DW_REC_SHOWN).Text("S").F64(12).Text("").I32(20240101).I32(20991231);
    b.I32(3).U32(DW_REC_SHOWN).Text("Z").F64(22).Text("").I32(20240101).I32(20991231);
    WriteFile("data\\SAZBYDPH.dw", b.str());
    QuorvelDw vat("data\\SAZBYDPH.dw", -1);
    GlobalTables tables;
    EXPECT_EQ(-1, GetVatRateAtDate(tables, "N", 20240101)); // no store needed
    EXPECT_EQ(-1, GetVatRateAtDate(tables, "n", 20240101));
    tables.gStoreSazbyDph = &vat;
    const struct {
        const char* code;
        int date;
        double rate;
    } cases[] = {{"Z", 20240101, 21}, {"P", 20240101, 21}, {"p", 20240101, 12},
                 {"z", 20240101, 0},  {"S", 20231231, 0},  {"N", 20240101, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.rate, GetVatRateAtDate(tables, c.code, c.date)) << c.code;
}

} // namespace
