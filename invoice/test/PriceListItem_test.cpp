// The price of a chosen item in the invoice's currency and the row name of a stock item.
#include "invoice/PriceListItem.h"

#include <gtest/gtest.h>

#include <string>

#include "InvoiceTestSupport.h"

namespace {

using namespace QuorvelUniDLL;
using namespace invoicetest;

TEST(PriceListItemTest, PriceIsConvertedIntoTheInvoiceCurrency) {
    const struct {
        const char* price;
        double units, rate;
        const char* text;
    } cases[] = {
        {"250", 1, 25, "10.00"},                              // 250 at 25 a unit
        {"250", 100, 6.5, "3846.15"},                         // 250 at 6.5 per 100 units
        {"250", 1, 0, "250.00"},                              // no rate, declined to be added: rate 1
        {"250", 1, -3, "250.00"},                             // a negative rate counts as none
        {"250", 0, 25, "10.00"},                              // empty or zero units count as 1
        {"250", -5, 25, "10.00"},     {"abc", 1, 25, "0.00"}, // not a number
        {"-100", 1, 25, "-4.00"}, // a negative price (a discount row) keeps its sign
        {"99.99", 1, 1, "99.99"}, // the national currency
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.text),
                  PriceInInvoiceCurrency(PriceListNumber(c.price), c.units, c.rate).GetString())
            << c.price << " " << c.units << " " << c.rate;
}

class StockNameTest : public StoreTest {};

TEST_F(StockNameTest, CodePrefixFollowsTheStockSettingsRecord3) {
    auto on = StationStore("data\\sklad_on.dw", {{0, 0}, {0, 0}, {0, 0}, {1, 0}});
    auto off = StationStore("data\\sklad_off.dw", {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    auto shortStore = StationStore("data\\sklad_short.dw", {{1, 0}, {1, 0}, {1, 0}});
    const struct {
        QuorvelDw* store;
        const char* code;
        const char* name;
    } cases[] = {{on.get(), "A12", "A12 - Cihla"},
                 {off.get(), "A12", "Cihla"},
                 {on.get(), "", "Cihla"},
                 {shortStore.get(), "A12", "Cihla"},
                 {nullptr, "A12", "Cihla"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.name), StockItemRowName(c.code, "Cihla", c.store).GetString()) << c.code;
}

} // namespace
