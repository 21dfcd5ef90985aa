#pragma once
// The receivables of the invoice book seen through its filters: the payment state, the invoice
// series, the customer and the currency, after the due-date period; the per-currency totals of
// the receivables shown and the report's one-currency summary line. Money is compared in whole
// cents. Window-free; GUI thread like the stores it marks.
#include <vector>

#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Cells of a receivable (ODBERATELE_311).
enum ReceivableCell {
    RECEIVABLE_ISSUE_DATE = 0,
    RECEIVABLE_DUE_DATE = 1,
    RECEIVABLE_NUMBER = 2,
    RECEIVABLE_TEXT = 4,
    RECEIVABLE_CUSTOMER = 5,
    RECEIVABLE_INVOICED = 6,
    RECEIVABLE_PAID = 7,
    RECEIVABLE_CURRENCY = 10,
    RECEIVABLE_SERIES = 11,
};

enum PaymentStateFilter {
    FILTER_ALL = 0,
    FILTER_UNPAID = 1,
    FILTER_PART_PAID = 2,
    FILTER_PAID = 3,
    FILTER_OVERPAID = 4,
};

// The amount in whole cents, half away from zero; 0 for not a number or an infinite value.
long long MoneyCents(double amount);
// True when a receivable invoiced and paid so passes the state.
bool PassesPaymentState(int state, double invoiced, double paid);
// The palette caption of a state ("DLE PLATBY" for FILTER_ALL) and its report phrase ("" for it).
const char* PaymentStateCaption(int state);
const char* PaymentStatePhrase(int state);

// The book's own filters.
struct BookFilterState {
    int paymentState = FILTER_ALL;
    int seriesFilter = 0;
    int customerFilter = 0;
    int currencyFilter = 0;
    CString filterDescription; // the phrase of the last state filter
};

// What the pick lists left current: the series code, the customer's key and the currency code.
struct BookFilterChoice {
    CString seriesCode;
    int customerIndex = -1;
    CString currencyCode;
};

// A cell of a record read by its column's type.
double ReceivableAmount(const QuorvelDw& store, const QuorvelDwRecord& record, int column);
CString ReceivableText(const QuorvelDw& store, const QuorvelDwRecord& record, int column);

// Runs the book's four filters over the receivables still shown (the period filter ran first):
// the failing ones lose DW_REC_SHOWN. The filter description becomes the state's phrase; the
// report suffix becomes the description, with ", měna: " and the code while the currency filter
// is on. Returns the first position still shown, or -1.
int ApplyBookFilterChain(QuorvelDw& receivables, BookFilterState& state, const BookFilterChoice& choice,
                         CString& reportSuffix);

constexpr int BOOK_TOTAL_CURRENCIES = 6;

// The totals of the shown receivables for at most six currencies of the currency list, in its
// order, that some shown receivable carries.
struct BookTotals {
    std::vector<CString> currencies;
    double invoiced[BOOK_TOTAL_CURRENCIES] = {};
    double paid[BOOK_TOTAL_CURRENCIES] = {};
    double unpaid[BOOK_TOTAL_CURRENCIES] = {};
    // The report's closing line: the summary when exactly one currency was totalled, else "".
    CString summaryLine;
};

// Totals over the receivables shown; currencyCodes is column 0 of the currency list in its order.
BookTotals ComputeBookTotals(const QuorvelDw& receivables, const std::vector<CString>& currencyCodes);
// A sum as its totals cell shows it: "%.2f" of the rounded sum, "" for a sum of zero cents.
CString TotalCellText(double sum);

// Marks shown exactly the series of CISELNIKDOKLADU whose TYPUHRADY is one of the letters
// (upper case given; either case matches).
void ShowSeriesOfKinds(QuorvelDw& series, const char* letters);

// Reads a payment amount typed with a decimal comma or point: true when the whole text is a
// finite number of at least one cent in absolute value.
bool ParsePaymentAmount(const CString& text, double& amount);
// Reads a DD.MM.YYYY date: true for an existing Gregorian date.
bool ParsePaymentDate(const CString& text, DateInt& date);
// Reads a date typed into a date field as D.M.Y (one or two digits of day and month, a year below
// 1000 taken in 2000 onwards, as the field reads it on leaving): true with the date written
// DD.MM.YYYY for an existing Gregorian date; false for an empty text or a day that does not exist.
bool ReadTypedDate(const CString& text, CString& dateText);

} // namespace QuorvelUniDLL
