// The settings windows' rules.
#include "app/SettingsRules.h"

#include <cctype>
#include <cstring>

#include "store/DateInt.h"

namespace QuorvelUniDLL {

const int kSettingsMenuCommands[SETTINGS_MENU_BUTTONS] = {SETTINGS_OWN_COMPANY, SETTINGS_INVOICE_PARAMETERS,
                                                          SETTINGS_VAT_RATES, SETTINGS_USERS, SETTINGS_CLOSE};

// Only the low byte counts and case is folded, so 'u' and 'U' give the same command; 0 means the
// letter has none.
int SettingsMenuLetterCommand(unsigned ch) {
    switch (std::toupper(static_cast<int>(ch & 0xFF))) {
    case 'U':
        return SETTINGS_OWN_COMPANY;
    case 'P':
        return SETTINGS_INVOICE_PARAMETERS;
    case 'S':
        return SETTINGS_VAT_RATES;
    case 'A':
        return SETTINGS_USERS;
    default:
        return 0;
    }
}

// Wraps at both ends. A remainder can be negative in C++, so the count is added before the second
// one: with five buttons, index 0 and step -1 give -1, then 4.
int NextSettingsButton(int index, int step) {
    return ((index + step) % SETTINGS_MENU_BUTTONS + SETTINGS_MENU_BUTTONS) % SETTINGS_MENU_BUTTONS;
}

const std::vector<InvoiceChoiceRadio>& InvoiceChoiceRadios() {
    static const std::vector<InvoiceChoiceRadio> radios = {
        {203, "S DPH", InvoiceChoice::pricesIncludeVat, 1},
        {204, "Bez DPH", InvoiceChoice::pricesIncludeVat, 0},
        {200, "Nezaokrouhlovat", InvoiceChoice::vatRounding, 3},
        {201, "na 0.10", InvoiceChoice::vatRounding, 2},
        {202, "na 1.00", InvoiceChoice::vatRounding, 1},
        {205, "Nezaokrouhlovat", InvoiceChoice::totalRounding, 3},
        {206, "na 0.10", InvoiceChoice::totalRounding, 2},
        {207, "na 0.50", InvoiceChoice::totalRounding, 50},
        {208, "na 1.00", InvoiceChoice::totalRounding, 1},
    };
    return radios;
}

// A value is unique only within its group: 2 is radio 201 for the VAT rounding but 206 for the
// total. The fallback calls itself, so ROUNDING_NONE must keep a radio in both rounding groups or
// the calls would not end.
int InvoiceChoiceRadioFor(InvoiceChoice group, int value) {
    for (const InvoiceChoiceRadio& radio : InvoiceChoiceRadios())
        if (radio.group == group && radio.value == value)
            return radio.id;
    // The invoices round by no other value (a new company's parameters hold 0): it means none.
    if (group != InvoiceChoice::pricesIncludeVat)
        return InvoiceChoiceRadioFor(group, ROUNDING_NONE);
    return 0;
}

CString BankHighlightOffset(int account) {
    CString offset;
    offset.Format("%d", 5 * (account - 1));
    return offset;
}

// Reverses BankHighlightOffset but counts from 0 where that counts from 1: "10" is written for
// account 3 and read back as 2. Text that is none of the five offsets gives -1.
int BankHighlightedAccount(const CString& offset) {
    if (offset.IsEmpty())
        return 0;
    for (int account = 0; account < 5; ++account)
        if (offset == BankHighlightOffset(account + 1))
            return account;
    return -1;
}

CString CorrectedRateDate(const CString& typed) {
    const DateParts parts = ParseDateDotted(typed);
    return formatDatum2(parts.day, parts.month, parts.year);
}

CString RateDatePrefill(int vatDate, int issueDate) {
    // Dates are YYYYMMDD numbers, so a plain comparison orders them; a VAT date before 1980, such
    // as 0, yields to the issue date.
    return FormatDateInt(vatDate < 19800101 ? issueDate : vatDate);
}

CString ExchangeRateAddress(const CString& page, const CString& date) {
    if (std::strncmp(page.GetString(), "http://", 7) != 0 &&
        std::strncmp(page.GetString(), "https://", 8) != 0)
        return CString();
    CString address = page + (page.Find('?') >= 0 ? "&date=" : "?date=");
    for (int i = 0; i < date.GetLength(); ++i) {
        // Unsigned, because isalnum must not get a negative value and %02X would print a
        // sign-extended byte as eight digits.
        const unsigned char c = static_cast<unsigned char>(date[i]);
        if (std::isalnum(c) || std::strchr("-._~", c))
            address += static_cast<char>(c);
        else {
            CString escaped;
            escaped.Format("%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

} // namespace QuorvelUniDLL
