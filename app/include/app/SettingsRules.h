#pragma once
// Rules of the settings windows that need no window: the settings menu's keys, the radio
// buttons of the own company and the invoice parameters, the printed bank account and the
// national bank's exchange-rate address.
#include <vector>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// Commands of the settings menu, in button order from the top.
enum SettingsMenuCommand {
    SETTINGS_OWN_COMPANY = 351,
    SETTINGS_INVOICE_PARAMETERS = 352,
    SETTINGS_VAT_RATES = 354,
    SETTINGS_USERS = 356,
    SETTINGS_CLOSE = 350,
};
constexpr int SETTINGS_MENU_BUTTONS = 5;
// The commands in button order.
extern const int kSettingsMenuCommands[SETTINGS_MENU_BUTTONS];
// The command of a typed character (U, P, S, A in either case); 0 for any other.
int SettingsMenuLetterCommand(unsigned ch);
// The button index after Up (step -1) or Down (step 1), wrapping at both ends.
int NextSettingsButton(int index, int step);

// Radio buttons of the own company's VAT-payer row: "Ano" 1, "Ne" 0.
enum OwnCompanyRadio { OWN_COMPANY_VAT_PAYER = 200, OWN_COMPANY_NOT_VAT_PAYER = 201 };

// The three choice groups of the invoice parameters.
enum class InvoiceChoice { pricesIncludeVat, vatRounding, totalRounding };
struct InvoiceChoiceRadio {
    int id;
    const char* caption;
    InvoiceChoice group;
    int value;
};
// The nine radio buttons in group order.
const std::vector<InvoiceChoiceRadio>& InvoiceChoiceRadios();
// The value of "Nezaokrouhlovat" in both rounding groups.
constexpr int ROUNDING_NONE = 3;
// The radio of a group showing the value. A rounding value no button offers shows
// "Nezaokrouhlovat", as the invoices round by it; a prices value other than 0 and 1 shows none (0).
int InvoiceChoiceRadioFor(InvoiceChoice group, int value);

// The record key that "Nastav" of an account stores as the printed account: the account
// record's own INDEXZAZNAMU. The highlight offset of account 1-5: "0", "5", ... "20".
CString BankHighlightOffset(int account);
// The account (0-4) an offset highlights: "" the first, "0"-"20" in steps of 5 their account,
// any other text none (-1).
int BankHighlightedAccount(const CString& offset);

// The setting naming the national bank's daily exchange-rate list, and its default.
constexpr const char EXCHANGE_RATE_PAGE_KEY[] = "exchange_rate_page";
constexpr const char EXCHANGE_RATE_PAGE_DEFAULT[] =
    "https://www.cnb.cz/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.jsp";
// The typed date corrected to DD.MM.YYYY (a day beyond the month's end cut back).
CString CorrectedRateDate(const CString& typed);
// The prefill of the date prompt: vatDate, or issueDate when vatDate is below 19800101.
CString RateDatePrefill(int vatDate, int issueDate);
// The address with the date as its percent-encoded "date" query value; "" when the address is
// not http or https.
CString ExchangeRateAddress(const CString& page, const CString& date);

} // namespace QuorvelUniDLL
