// The invoice book's filters and totals over the receivables store.
#include "invoicebook/BookFilters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/GridRules.h"

namespace QuorvelUniDLL {

// Hides and sums the rows of the receivables store and turns amounts and dates typed as text into
// values. Money is compared and tested for zero as whole cents from MoneyCents, so rounding dust
// in doubles decides nothing. ApplyBookFilterChain clears the shown flag of rows that fail a
// filter, and ComputeBookTotals sums only rows that still carry it, so totals match the filters
// when they are computed afterwards. Both read cells through ReceivableAmount and ReceivableText,
// or directly where the column type allows it.
long long MoneyCents(double amount) {
    // Also false for not a number; half away from zero, as llround.
    if (!(amount > -9.0e15 && amount < 9.0e15))
        return 0;
    // Half a cent goes away from zero: 0.125 gives 12.5, then 13.0 and 13, while -0.125 gives
    // -12.5, then -13.0 and -13. The cast cuts toward zero, so the half must carry the sign of the
    // amount.
    const double cents = amount * 100.0;
    return static_cast<long long>(cents < 0 ? cents - 0.5 : cents + 0.5);
}

// Compares in cents, so a paid sum of 0.1 + 0.2 against an invoiced 0.3 is 30 against 30 and does
// not count as overpaid. A state without a case of its own lets the row pass.
bool PassesPaymentState(int state, double invoiced, double paid) {
    const long long md = MoneyCents(invoiced);
    const long long dal = MoneyCents(paid);
    switch (state) {
    case FILTER_UNPAID:
        return dal == 0;
    case FILTER_PART_PAID:
        return dal != 0 && dal < md;
    case FILTER_PAID:
        return dal != 0;
    case FILTER_OVERPAID:
        return dal > md;
    default:
        return true;
    }
}

const char* PaymentStateCaption(int state) {
    switch (state) {
    case FILTER_UNPAID:
        return "NEZAPLACENÉ";
    case FILTER_PART_PAID:
        return "NESPLACENÉ";
    case FILTER_PAID:
        return "ZAPLACENÉ";
    case FILTER_OVERPAID:
        return "PŘEPLACENÉ";
    default:
        return "DLE PLATBY";
    }
}

// Each phrase begins with a comma because it is appended to a report title; the default is empty
// so that nothing dangles there.
const char* PaymentStatePhrase(int state) {
    switch (state) {
    case FILTER_UNPAID:
        return ", nezaplacené";
    case FILTER_PART_PAID:
        return ", nesplacené";
    case FILTER_PAID:
        return ", zaplacené";
    case FILTER_OVERPAID:
        return ", přeplacené";
    default:
        return "";
    }
}

// The column's type decides which member of the variant is read, since the members share storage
// and the wrong one would give a meaningless number. A column outside the record counts as 0, as
// does a type not listed.
double ReceivableAmount(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    if (column < 0 || column >= static_cast<int>(record.cells.size()))
        return 0;
    const COleVariant& cell = record.cells[column];
    switch (store.GetColumnType(column)) {
    case DW_DOUBLE:
        return cell.dblVal;
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        return cell.fltVal;
    case DW_INT:
        return cell.lVal;
    case DW_LONG_INT:
        return static_cast<double>(cell.llVal);
    case DW_SHORT_INT:
        return cell.iVal;
    case DW_INTCSTRING:
        return std::atof(cell.strVal.GetString());
    default:
        return 0;
    }
}

// Text columns hand over the stored string as it is; other types go through the store's own
// conversion. A column outside the record gives an empty text.
CString ReceivableText(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    if (column < 0 || column >= static_cast<int>(record.cells.size()))
        return CString();
    if (store.GetColumnType(column) == DW_INTCSTRING)
        return record.cells[column].strVal;
    return store.CellToText(column, record.cells[column]);
}

namespace {

// Reads the string member without looking at the column type, so the caller must have established
// that the column is DW_INTCSTRING. A record too short to have the column matches only an empty
// text. The comparison is exact, including case.
bool SameText(const QuorvelDwRecord& record, int column, const CString& text) {
    if (column >= static_cast<int>(record.cells.size()))
        return text.IsEmpty();
    return std::strcmp(record.cells[column].strVal.GetString(), text.GetString()) == 0;
}

} // namespace

// Only ever clears the shown flag: a row hidden before the call stays hidden, so the caller must
// show the rows it wants considered first. The filters are joined by AND, and a row dropped by one
// is not tested by the next. Returns the view position of the first row kept, or -1 when none is
// left.
int ApplyBookFilterChain(QuorvelDw& receivables, BookFilterState& state, const BookFilterChoice& choice,
                         CString& reportSuffix) {
    if (state.paymentState != FILTER_ALL)
        state.filterDescription = PaymentStatePhrase(state.paymentState);
    reportSuffix = state.paymentState != FILTER_ALL ? state.filterDescription : CString();
    // Types belong to the column, not the row, so they are checked once here; the loop can then
    // compare cells directly instead of converting each one to text.
    const bool textColumns = receivables.GetColumnType(RECEIVABLE_SERIES) == DW_INTCSTRING &&
                             receivables.GetColumnType(RECEIVABLE_CURRENCY) == DW_INTCSTRING;
    const bool doubles = receivables.GetColumnType(RECEIVABLE_INVOICED) == DW_DOUBLE &&
                         receivables.GetColumnType(RECEIVABLE_PAID) == DW_DOUBLE;
    int first = -1;
    const int count = static_cast<int>(receivables.viewOrder.size());
    for (int position = 0; position < count; ++position) {
        QuorvelDwRecord& record = *receivables.viewOrder[position];
        if (!(record.flags & DW_REC_SHOWN))
            continue;
        bool keep = true;
        if (state.paymentState != FILTER_ALL) {
            const bool direct = doubles && RECEIVABLE_PAID < static_cast<int>(record.cells.size());
            keep = PassesPaymentState(state.paymentState,
                                      direct ? record.cells[RECEIVABLE_INVOICED].dblVal
                                             : ReceivableAmount(receivables, record, RECEIVABLE_INVOICED),
                                      direct ? record.cells[RECEIVABLE_PAID].dblVal
                                             : ReceivableAmount(receivables, record, RECEIVABLE_PAID));
        }
        if (keep && state.seriesFilter)
            keep = textColumns ? SameText(record, RECEIVABLE_SERIES, choice.seriesCode)
                               : ReceivableText(receivables, record, RECEIVABLE_SERIES) == choice.seriesCode;
        if (keep && state.customerFilter)
            keep = GridCellInteger(receivables, record, RECEIVABLE_CUSTOMER) == choice.customerIndex;
        if (keep && state.currencyFilter)
            keep = textColumns
                       ? SameText(record, RECEIVABLE_CURRENCY, choice.currencyCode)
                       : ReceivableText(receivables, record, RECEIVABLE_CURRENCY) == choice.currencyCode;
        if (!keep)
            record.flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
        else if (first < 0)
            first = position;
    }
    // Replaces the suffix set above instead of adding to it; the payment phrase survives because
    // it is in filterDescription. Unpaid with CZK gives ", nezaplacené, měna: CZK".
    if (state.currencyFilter)
        reportSuffix = state.filterDescription + ", měna: " + choice.currencyCode;
    // With no row left the current position stays where it was, so it may stand on a hidden row;
    // callers can tell by the -1.
    if (first >= 0)
        receivables.currentPosition = first;
    return first;
}

// Rows hidden by the filters are left out. The order of the result follows currencyCodes, not the
// rows, and a currency that is missing from that list gets no total even when rows use it.
BookTotals ComputeBookTotals(const QuorvelDw& receivables, const std::vector<CString>& currencyCodes) {
    // One pass gathers the sums of every currency text met; the list then picks its six.
    struct Sums {
        std::string code;
        double invoiced = 0, paid = 0;
    };
    std::vector<Sums> met;
    const bool textColumn = receivables.GetColumnType(RECEIVABLE_CURRENCY) == DW_INTCSTRING;
    const int amountType = receivables.GetColumnType(RECEIVABLE_INVOICED);
    const bool doubles = amountType == DW_DOUBLE && receivables.GetColumnType(RECEIVABLE_PAID) == DW_DOUBLE;
    CString converted;
    for (const QuorvelDwRecord* record : receivables.viewOrder) {
        if (!(record->flags & DW_REC_SHOWN))
            continue;
        // Points into the cell itself or into converted, which is declared outside the loop so
        // that the pointer stays valid for the whole pass over the row.
        const char* code;
        if (textColumn && RECEIVABLE_CURRENCY < static_cast<int>(record->cells.size())) {
            code = record->cells[RECEIVABLE_CURRENCY].strVal.GetString();
        } else {
            converted = ReceivableText(receivables, *record, RECEIVABLE_CURRENCY);
            code = converted.GetString();
        }
        Sums* sums = nullptr;
        for (Sums& s : met)
            if (std::strcmp(s.code.c_str(), code) == 0) {
                sums = &s;
                break;
            }
        if (!sums) {
            // Growing the vector may move its elements, so the pointer is taken only after the
            // push and is used for this row alone.
            met.push_back(Sums{code});
            sums = &met.back();
        }
        if (doubles && RECEIVABLE_PAID < static_cast<int>(record->cells.size())) {
            sums->invoiced += record->cells[RECEIVABLE_INVOICED].dblVal;
            sums->paid += record->cells[RECEIVABLE_PAID].dblVal;
        } else {
            sums->invoiced += ReceivableAmount(receivables, *record, RECEIVABLE_INVOICED);
            sums->paid += ReceivableAmount(receivables, *record, RECEIVABLE_PAID);
        }
    }
    BookTotals totals;
    for (const CString& code : currencyCodes) {
        // Only currencies that were met take a place, so unused codes at the head of the list do
        // not use up the limit. The index k below stays under BOOK_TOTAL_CURRENCIES because of
        // this check.
        if (static_cast<int>(totals.currencies.size()) == BOOK_TOTAL_CURRENCIES)
            break;
        bool taken = false;
        // A code listed twice would otherwise fill two places with the same sums.
        for (const CString& c : totals.currencies)
            taken = taken || c == code;
        if (taken)
            continue;
        for (const Sums& s : met)
            if (s.code == code.GetString()) {
                const size_t k = totals.currencies.size();
                totals.currencies.push_back(code);
                totals.invoiced[k] = s.invoiced;
                totals.paid[k] = s.paid;
                totals.unpaid[k] = s.invoiced - s.paid;
                break;
            }
    }
    // Sums of different currencies cannot be added, so the one-line summary is made only when a
    // single currency was found; otherwise it stays as BookTotals creates it.
    if (totals.currencies.size() == 1) {
        const CString& c = totals.currencies[0];
        CString line;
        line.Format("     ** Morvanika: %.2f %s          *uhrazeno: %.2f %s          *dluh: %.2f %s",
                    totals.invoiced[0], c.GetString(), totals.paid[0], c.GetString(), totals.unpaid[0],
                    c.GetString());
        totals.summaryLine = line;
    }
    return totals;
}

// An amount that rounds to zero cents leaves the cell blank: 0.004 shows nothing, 0.01 shows
// "0.01".
CString TotalCellText(double sum) {
    const long long cents = MoneyCents(sum);
    if (cents == 0)
        return CString();
    CString text;
    text.Format("%.2f", RoundAmount(sum, ROUND_2_DECIMALS));
    return text;
}

// Sets the flag as well as clearing it, so it overrides earlier hiding, unlike the filter chain.
// The letters must be capitals, because the type is upper-cased before the search.
void ShowSeriesOfKinds(QuorvelDw& series, const char* letters) {
    for (QuorvelDwRecord* record : series.viewOrder) {
        CString type = ReceivableText(series, *record, 3);
        type.MakeUpper();
        // The length test also keeps out an empty type: strchr would find its terminating zero at
        // the end of letters and show the row.
        if (type.GetLength() == 1 && std::strchr(letters, type.GetString()[0]))
            record->flags |= DW_REC_SHOWN;
        else
            record->flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
    }
}

// Takes a decimal comma or point, so "12,50" gives 12.5; a space inside, as in "1 250", is
// refused. Negative amounts pass. The amount is written only on success.
bool ParsePaymentAmount(const CString& text, double& amount) {
    std::string s = text.GetString();
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    if (s.empty())
        return false;
    for (char& ch : s) {
        if (ch == ',')
            ch = '.';
        // Digits, one sign and one decimal point only: no exponents, no words like "inf".
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+'))
            return false;
    }
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // strtod must use up the whole text: "1.2.3" stops after "1.2" and is refused. The cents test
    // refuses zero, anything that rounds to it, such as 0.004, and values beyond the range of
    // MoneyCents.
    if (end != s.c_str() + s.size() || !std::isfinite(value) || MoneyCents(value) == 0)
        return false;
    amount = value;
    return true;
}

// Accepts short forms and rewrites them in full: "5.3.24" becomes "05.03.2024". A year below 1000
// gets 2000 added. The text is changed only when the date exists.
bool ReadTypedDate(const CString& text, CString& dateText) {
    int day = 0, month = 0, year = 0;
    char tail = 0;
    // Exactly three conversions means that nothing follows the year; one more character would fill
    // tail and make it four. The upper limits keep each part within its width in the fixed form
    // written below.
    if (std::sscanf(text.GetString(), "%d.%d.%d%c", &day, &month, &year, &tail) != 3 || year < 0 ||
        year > 9999 || day > 99 || month > 99)
        return false;
    CString written;
    written.Format("%02d.%02d.%04d", day, month, year < 1000 ? year + 2000 : year);
    DateInt date = 0;
    if (!ParsePaymentDate(written, date))
        return false;
    dateText = written;
    return true;
}

// Demands the exact form dd.mm.yyyy and packs it as yyyymmdd: "05.03.2024" gives 20240305. Packed
// this way, dates compare in calendar order as plain integers. The date is untouched on failure.
bool ParsePaymentDate(const CString& text, DateInt& date) {
    const std::string s = text.GetString();
    if (s.size() != 10 || s[2] != '.' || s[5] != '.')
        return false;
    // Checks each digit position, because atoi would quietly read a sign or a space and stop at a
    // letter.
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (s[i] < '0' || s[i] > '9')
            return false;
    const int day = std::atoi(s.substr(0, 2).c_str());
    const int month = std::atoi(s.substr(3, 2).c_str());
    const int year = std::atoi(s.substr(6, 4).c_str());
    if (year < 1000 || day < 1 || day > GridDaysInMonth(month, year))
        return false;
    date = year * 10000 + month * 100 + day;
    return true;
}

} // namespace QuorvelUniDLL
