// The book's filters, totals and amount and date reading over receivables of a company database.
#include "invoicebook/BookFilters.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "BookTestSupport.h"

namespace {

using namespace booktest;

// Checks how the book filters its receivables, sums them by currency and reads typed amounts and
// dates. The database tests insert receivables, load them into a store, mark them all shown and
// let the filter chain hide those that do not pass; ShownNumbers then lists what is left. Each
// chain pass here follows a ShowAll, so the result of one case does not leak into the next. The
// input test needs no database and runs on tables of texts.
class BookFiltersTest : public apptest::CompanyTest {};

TEST_F(BookFiltersTest, PaymentStatesKeepTheirReceivablesComparedInWholeCents) {
    AddReceivable(Db(), 1, "FA", "100", "100");
    AddReceivable(Db(), 2, "FA", "100", "40");
    AddReceivable(Db(), 3, "FA", "100", "0");
    // A negative paid sum is still a payment: this receivable is expected among the part-paid and
    // the paid ones, but not among the unpaid.
    AddReceivable(Db(), 4, "FA", "100", "-10");
    AddReceivable(Db(), 5, "FA", "100", "120");
    // 0.30 paid as 0.10 + 0.20: the doubles differ, the cents do not.
    AddReceivable(Db(), 6, "FA", "0.30", "0.1e0 + 0.2e0");
    // The store is loaded after the inserts, so it holds all six.
    auto store = Receivables(file);
    ASSERT_EQ(6, store->recordCount);
    // The states overlap. Paid takes every receivable with a payment other than zero, so number 2,
    // with 40 of 100, appears as part-paid and as paid, and number 5 as paid and as overpaid.
    struct Case {
        int state;
        const char* shown;
        const char* caption;
        const char* suffix;
    } const cases[] = {
        {FILTER_ALL, "1,2,3,4,5,6", "DLE PLATBY", ""},
        {FILTER_UNPAID, "3", "NEZAPLACENÉ", ", nezaplacené"},
        {FILTER_PART_PAID, "2,4", "NESPLACENÉ", ", nesplacené"},
        {FILTER_PAID, "1,2,4,5,6", "ZAPLACENÉ", ", zaplacené"},
        {FILTER_OVERPAID, "5", "PŘEPLACENÉ", ", přeplacené"},
    };
    // One state serves all cases, so what a case leaves in it is still there for the next.
    BookFilterState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ShowAll(*store);
        state.paymentState = c.state;
        if (c.state == FILTER_ALL)
            state.filterDescription = "";
        // The old text proves that the chain replaces the suffix, even when the new one is empty.
        CString suffix = "old";
        ApplyBookFilterChain(*store, state, BookFilterChoice(), suffix);
        EXPECT_EQ(c.shown, ShownNumbers(*store));
        EXPECT_STREQ(c.caption, PaymentStateCaption(c.state));
        EXPECT_EQ(c.suffix, suffix.str());
    }
}

TEST_F(BookFiltersTest, SeriesCustomerAndCurrencyCombineAndTurningOneOffKeepsTheOthers) {
    AddReceivable(Db(), 1, "FA", "100", "0", "CZK", 7);
    AddReceivable(Db(), 2, "FB", "100", "0", "CZK", 7);
    AddReceivable(Db(), 3, "FA", "100", "50", "EUR", 7);
    AddReceivable(Db(), 4, "FA", "100", "0", "CZK", 8);
    AddReceivable(Db(), 5, "FB", "100", "100", "CZK", 7);
    auto store = Receivables(file);
    BookFilterState state;
    state.paymentState = FILTER_UNPAID;
    state.seriesFilter = 1;
    BookFilterChoice choice{"FA", 7, "CZK"};
    CString suffix;
    ShowAll(*store);
    // Numbers 3 and 5 have payments and number 2 is in series FB, which leaves 1 and 4. The result
    // is the zero-based position of the first one shown, here 0.
    EXPECT_EQ(0, ApplyBookFilterChain(*store, state, choice, suffix));
    EXPECT_EQ("1,4", ShownNumbers(*store));
    // Customer 7 also drops number 4, which belongs to customer 8.
    state.customerFilter = 1;
    ShowAll(*store);
    ApplyBookFilterChain(*store, state, choice, suffix);
    EXPECT_EQ("1", ShownNumbers(*store));
    // "Všechny řady": the unpaid ones of customer 7 in every series.
    state.seriesFilter = 0;
    ShowAll(*store);
    ApplyBookFilterChain(*store, state, choice, suffix);
    EXPECT_EQ("1,2", ShownNumbers(*store));
    state.customerFilter = 0;
    state.paymentState = FILTER_ALL;
    state.filterDescription = "";
    state.currencyFilter = 1;
    choice.currencyCode = "EUR";
    ShowAll(*store);
    // Only number 3 is in EUR. It is third in the store, so the position is 2.
    EXPECT_EQ(2, ApplyBookFilterChain(*store, state, choice, suffix));
    EXPECT_EQ("3", ShownNumbers(*store));
    EXPECT_EQ(", měna: EUR", suffix.str());
    // Nothing passes: the current record stays where it was.
    choice.currencyCode = "USD";
    store->currentPosition = 4;
    ShowAll(*store);
    // With no match the result is -1, and the position set to 4 above must survive.
    EXPECT_EQ(-1, ApplyBookFilterChain(*store, state, choice, suffix));
    EXPECT_EQ("", ShownNumbers(*store));
    EXPECT_EQ(4, store->currentPosition);
}

// Turns literals into CString values, so that whole lists can be compared by content.
std::vector<CString> Codes(std::initializer_list<const char*> codes) {
    return std::vector<CString>(codes.begin(), codes.end());
}

TEST_F(BookFiltersTest, TotalsTakeTheFirstSixListedCurrenciesShownAndSummariseExactlyOne) {
    const char* currencies[] = {"CZK", "EUR", "USD", "GBP", "CHF", "PLN", "HUF"};
    int number = 1;
    for (const char* c : currencies)
        AddReceivable(Db(), number++, "FA", "100", "40", c);
    AddReceivable(Db(), number++, "FA", "50", "50", "CZK");
    AddReceivable(Db(), number++, "FA", "999", "0", "XXX"); // in no list: in no total
    auto store = Receivables(file);
    ShowAll(*store);
    // AUD and XXY are listed but have no receivable, and XXX has one but is not listed. The totals
    // must skip all three.
    const std::vector<CString> list = Codes({"AUD", "CHF", "CZK", "EUR", "GBP", "HUF", "PLN", "USD", "XXY"});
    BookTotals totals = ComputeBookTotals(*store, list);
    // Seven listed currencies are shown, but there is room for six. They are taken in list order,
    // so USD, the last, is left out.
    EXPECT_EQ(Codes({"CHF", "CZK", "EUR", "GBP", "HUF", "PLN"}), totals.currencies);
    // Index 1 is CZK, with two receivables: invoiced 100 + 50 = 150, paid 40 + 50 = 90, unpaid 60.
    EXPECT_DOUBLE_EQ(150, totals.invoiced[1]);
    EXPECT_DOUBLE_EQ(90, totals.paid[1]);
    EXPECT_DOUBLE_EQ(60, totals.unpaid[1]);
    // Several currencies cannot share one sum, so the line stays empty.
    EXPECT_EQ("", totals.summaryLine.str());

    // One currency shown: the summary line; a zero sum leaves its cell empty.
    for (QuorvelDwRecord* record : store->viewOrder)
        if (store->CellToText(10, record->cells[10]) != "CZK")
            record->flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
    totals = ComputeBookTotals(*store, list);
    ASSERT_EQ(Codes({"CZK"}), totals.currencies);
    EXPECT_EQ("     ** Morvanika: 150.00 CZK          *uhrazeno: 90.00 CZK          *dluh: 60.00 CZK",
              totals.summaryLine.str());
    // Less than half a cent counts as zero.
    EXPECT_EQ("", TotalCellText(0.001).str());
    EXPECT_EQ("60.00", TotalCellText(totals.unpaid[0]).str());

    // Nothing shown: no currency, no line.
    for (QuorvelDwRecord* record : store->viewOrder)
        record->flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
    totals = ComputeBookTotals(*store, list);
    EXPECT_TRUE(totals.currencies.empty());
    EXPECT_EQ("", totals.summaryLine.str());
}

// A comma or a point marks the decimals, and outer spaces are allowed. Zero is refused, as is
// 0,004, which is zero in cents; so are 1e400, too large for a double, and text with anything left
// over.
TEST(BookInputTest, AmountsAndDatesAreReadWholeOrRefused) {
    struct Amount {
        const char* text;
        bool ok;
        double value;
    } const amounts[] = {
        {"250,50", true, 250.50}, {"250.50", true, 250.50}, {" 12 ", true, 12},  {"-10", true, -10},
        {"", false, 0},           {"abc", false, 0},        {"0", false, 0},     {"0,004", false, 0},
        {"1e400", false, 0},      {"12abc", false, 0},      {"1,2,3", false, 0}, {"inf", false, 0},
    };
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.text);
        double value = -1;
        EXPECT_EQ(a.ok, ParsePaymentAmount(a.text, value));
        if (a.ok) {
            EXPECT_DOUBLE_EQ(a.value, value);
        }
    }
    // This reader wants two digits for day and month, so 1.2.2024 is refused. An accepted date
    // becomes the number yyyymmdd: 29.02.2024 gives 20240229.
    struct Date {
        const char* text;
        DateInt date; // 0: refused
    } const dates[] = {
        {"29.02.2024", 20240229}, {"31.12.1999", 19991231}, {"31.02.2024", 0},
        {"29.02.2023", 0},        {"1.2.2024", 0},          {"", 0},
        {"32.01.2024", 0},        {"01.13.2024", 0},
    };
    for (const Date& d : dates) {
        SCOPED_TRACE(d.text);
        DateInt date = 0;
        EXPECT_EQ(d.date != 0, ParsePaymentDate(d.text, date));
        // The date is compared only when the text was accepted; what a refusal leaves in it is not
        // tested.
        if (d.date) {
            EXPECT_EQ(d.date, date);
        }
    }
    // A date typed into a date box, read as the field reads it on leaving, or refused.
    struct Typed {
        const char* text;
        const char* written; // nullptr: refused
    } const typed[] = {
        {"16.12.2026", "16.12.2026"},
        {"1.2.26", "01.02.2026"},
        {"1.2.2026", "01.02.2026"},
        {"29.2.24", "29.02.2024"},
        {"", nullptr},
        {"31.2.2026", nullptr},
        {"29.2.2027", nullptr},
        {"1.13.2026", nullptr},
        {"12", nullptr},
        {"1.2.", nullptr},
        {"1.2.2026x", nullptr},
        {"0.1.2026", nullptr},
    };
    // This reader is looser: 1.2.26 becomes 01.02.2026. A day that does not exist, such as
    // 29.2.2027, is still refused.
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        // A refused text must leave the output as it was, which this marker shows.
        CString written = "unchanged";
        EXPECT_EQ(t.written != nullptr, ReadTypedDate(t.text, written));
        EXPECT_EQ(t.written ? t.written : "unchanged", written.str());
    }
}

} // namespace
