// The settings windows' rules: menu keys, radio tables, the printed account, the rate address.
#include "app/SettingsRules.h"

#include <gtest/gtest.h>

#include "store/DateInt.h"

using namespace QuorvelUniDLL;

// Checks settings rules that need no open window: which command a key gives, which radio shows a
// stored value, which bank account is highlighted, and the date and address used for exchange
// rates. The tests share no fixture or state, so their order doesn't matter. Where a table of
// inputs is used, the failure text names the row.
TEST(SettingsRules, MenuKeys) {
    const struct {
        unsigned ch;
        int command;
    } letters[] = {{'U', 351}, {'u', 351}, {'P', 352}, {'p', 352}, {'S', 354},
                   {'s', 354}, {'A', 356}, {'a', 356}, {'x', 0},   {0xDA, 0}};
    for (const auto& l : letters)
        EXPECT_EQ(l.command, SettingsMenuLetterCommand(l.ch)) << l.ch;
    // Buttons 0-4: own company, invoice parameters, VAT rates, users, close.
    EXPECT_EQ(0, NextSettingsButton(4, 1)); // Down from "Zavřít" reaches the own company
    // The step wraps at both ends: up from button 0 gives 4, as down from 4 gives 0.
    EXPECT_EQ(4, NextSettingsButton(0, -1));
    EXPECT_EQ(2, NextSettingsButton(1, 1));
    EXPECT_EQ(SETTINGS_CLOSE, kSettingsMenuCommands[4]);
}

TEST(SettingsRules, InvoiceChoiceRadios) {
    const struct {
        int id;
        InvoiceChoice group;
        int value;
    } table[] = {
        {203, InvoiceChoice::pricesIncludeVat, 1}, {204, InvoiceChoice::pricesIncludeVat, 0},
        {200, InvoiceChoice::vatRounding, 3},      {201, InvoiceChoice::vatRounding, 2},
        {202, InvoiceChoice::vatRounding, 1},      {205, InvoiceChoice::totalRounding, 3},
        {206, InvoiceChoice::totalRounding, 2},    {207, InvoiceChoice::totalRounding, 50},
        {208, InvoiceChoice::totalRounding, 1},
    };
    // The table has nine rows, ids 200-208, so a radio added to the window fails here until the
    // table gets its row.
    ASSERT_EQ(9u, InvoiceChoiceRadios().size());
    for (const auto& row : table)
        EXPECT_EQ(row.id, InvoiceChoiceRadioFor(row.group, row.value)) << row.id;
    // Values no button offers: a rounding group shows "Nezaokrouhlovat", as the invoices round by
    // them (a new company's parameters hold 0); the prices group shows nothing.
    EXPECT_EQ(200, InvoiceChoiceRadioFor(InvoiceChoice::vatRounding, 0));
    // 50 is a choice of the total rounding only (radio 207), so the VAT group treats it like 0.
    EXPECT_EQ(200, InvoiceChoiceRadioFor(InvoiceChoice::vatRounding, 50));
    EXPECT_EQ(205, InvoiceChoiceRadioFor(InvoiceChoice::totalRounding, 0));
    EXPECT_EQ(205, InvoiceChoiceRadioFor(InvoiceChoice::totalRounding, 7));
    EXPECT_EQ(0, InvoiceChoiceRadioFor(InvoiceChoice::pricesIncludeVat, 2));
}

TEST(SettingsRules, BankHighlight) {
    EXPECT_EQ("0", BankHighlightOffset(1));
    EXPECT_EQ("20", BankHighlightOffset(5));
    // Accounts count from 1 going in and from 0 coming out: account 5 gives (5 - 1) * 5 = 20, and
    // 20 reads back as 4. Text that isn't a multiple of five within 0-20 gives -1, but an empty
    // offset counts as account 0.
    const struct {
        const char* offset;
        int account;
    } cases[] = {{"", 0},    {"0", 0},  {"5", 1},   {"10", 2}, {"15", 3}, {"20", 4},
                 {"25", -1}, {"3", -1}, {"-5", -1}, {"x", -1}, {" 5", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.account, BankHighlightedAccount(c.offset)) << c.offset;
}

TEST(SettingsRules, RateDates) {
    const struct {
        const char* typed;
        const char* corrected;
    } cases[] = {
        {"31.4.2013", "30.04.2013"},
        {"29.2.2023", "28.02.2023"}, // not a leap year
        {"29.2.2024", "29.02.2024"},
        {"1.12.2020", "01.12.2020"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.corrected, CorrectedRateDate(c.typed)) << c.typed;
    // The first date wins when set; 0 falls back to the second, while NO_DATE leaves the text
    // empty.
    EXPECT_EQ("", RateDatePrefill(NO_DATE, 20240105));
    EXPECT_EQ("05.01.2024", RateDatePrefill(0, 20240105));
    EXPECT_EQ("03.02.2024", RateDatePrefill(20240203, 20240105));
}

TEST(SettingsRules, RateAddressOnlyAddsTheDate) {
    EXPECT_EQ("https://banka.cz/kurzy.jsp?date=30.04.2013",
              ExchangeRateAddress("https://banka.cz/kurzy.jsp", "30.04.2013"));
    EXPECT_EQ("http://b.cz/k?lang=cs&date=01.01.2020",
              ExchangeRateAddress("http://b.cz/k?lang=cs", "01.01.2020"));
    // The date is percent-encoded, so the & and = in it stay part of its value and start no
    // further parameter.
    EXPECT_EQ("https://b.cz/?date=1%202%26x%3D3", ExchangeRateAddress("https://b.cz/", "1 2&x=3"));
    EXPECT_EQ("", ExchangeRateAddress("file:///etc/passwd", "01.01.2020"));
    EXPECT_EQ("", ExchangeRateAddress("javascript:alert(1)", "01.01.2020"));
}
