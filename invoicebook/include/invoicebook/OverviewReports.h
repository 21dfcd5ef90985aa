#pragma once
// The printed overviews of the invoice book: the receivables books by VAT, issue, due and
// payment date, the unpaid receivables, the debtors list and the seven VAT books. For each report
// its period record, title, SELECT and KMX text (A4, tenths of a millimetre) from the rows the
// SELECT returned. Window-free and stateless; the overview panel asks, queries and shows.
//
// The SELECTs take the period bounds as decimal integers and nothing typed by a user. Receivables
// join the book and its receivable rows (and the payments) by series and number.
#include <memory>

#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// The reports. 0-10 are the kinds the builders take; unpaid receivables and the debtors list
// have no kind of their own there and are numbered 11 and 12 here.
enum OverviewReportKind {
    OVERVIEW_RECEIVABLES_VAT_DATE = 0,
    OVERVIEW_RECEIVABLES_ISSUE_DATE = 1,
    OVERVIEW_RECEIVABLES_DUE_DATE = 2,
    OVERVIEW_RECEIVABLES_PAYMENT_DATE = 3,
    OVERVIEW_VAT_BASIC = 4,
    OVERVIEW_VAT_REDUCED = 5,
    OVERVIEW_VAT_EXEMPT = 6,
    OVERVIEW_VAT_OUTSIDE = 7,
    OVERVIEW_VAT_REVERSE_BASIC = 8,
    OVERVIEW_VAT_REVERSE_REDUCED = 9,
    OVERVIEW_VAT_SECOND_REDUCED = 10,
    OVERVIEW_UNPAID = 11,
    OVERVIEW_DEBTORS = 12,
    OVERVIEW_REPORT_COUNT = 13,
};

// The panel's report codes (WM_UNICHAR to the panel); there is no 1006.
enum OverviewReportCode {
    EV_REPORT_RECEIVABLES_VAT_PERIOD = 1001,
    EV_REPORT_RECEIVABLES_ISSUE_PERIOD = 1002,
    EV_REPORT_RECEIVABLES_DUE_PERIOD = 1003,
    EV_REPORT_RECEIVABLES_PAYMENT_PERIOD = 1004,
    EV_REPORT_UNPAID = 1005,
    EV_REPORT_DEBTORS = 1007,
    EV_REPORT_VAT_BASIC = 1008,
    EV_REPORT_VAT_REDUCED = 1009,
    EV_REPORT_VAT_EXEMPT = 1010,
    EV_REPORT_VAT_OUTSIDE = 1011,
    EV_REPORT_VAT_REVERSE_REDUCED = 1012,
    EV_REPORT_VAT_REVERSE_BASIC = 1013,
    EV_REPORT_VAT_SECOND_REDUCED = 1014,
};

// The report a code runs, -1 for any other code (1006 among them).
int OverviewKindOfCode(int code);
// The record of the period store a report reads: 0 issue period, 1 VAT period, 2 general period.
int OverviewPeriodRecord(int kind);

// Whether a period bound is a date; any other value (NO_DATE, a value up to 19000100 that a
// station file left there) leaves the period open on that side.
bool IsPeriodBound(DateInt date);

// What a report is built from besides its rows.
struct OverviewRequest {
    int kind = OVERVIEW_RECEIVABLES_VAT_DATE;
    // The period; a bound that is not a date leaves it open (the report then covers the whole
    // period on that side and its title says so in words).
    DateInt from = 0;
    DateInt to = 0;
    // Today: the day whose VAT rate a VAT book's title names when the period has no end.
    DateInt today = 0;
    // The own company: name, street and number, town, VAT number (the VAT books print all four).
    CString companyName, companyStreet, companyTown, companyVatNumber;
    // "(tisk DD.MM.YYYY H:M)", see OverviewPrintStamp.
    CString stamp;
    // The VAT-rate store (SAZBYDPH) the VAT books read their rates from; not owned.
    QuorvelDw* vatRates = nullptr;
};

// "(tisk %s %s)" of the date (DD.MM.YYYY) and the time text.
CString OverviewPrintStamp(DateInt today, const CString& time);
// The report's title with the period (and for the VAT books the rate at the period's last day).
CString OverviewTitle(const OverviewRequest& request);
// The report's SELECT over the company database; its table name is "KNIHAFAKTUR".
CString OverviewSelect(const OverviewRequest& request);
// The KMX text of the report over the rows of its SELECT, in the store's view order.
CString BuildOverviewText(const OverviewRequest& request, QuorvelDw& rows);

// The period store "obdSesKP.dw" of the company folder; created as a copy of "obdobi.dw" of
// the same folder when missing. nullptr when neither exists (the store then showed "Soubor %s
// nebyl nalezen").
std::unique_ptr<QuorvelDw> OpenReportPeriodStore(const CString& companyFolder);
// Appends records named "Obdobi sestav" with both dates 1.1.2000 until the store holds the
// record, and empties (NO_DATE) a bound of the record that is not a date, so the prompt shows no
// "-1"; then starts the background save when it changed anything. Returns the records appended.
int PrepareReportPeriodRecord(QuorvelDw& store, int record);
// The period of a record of the store (cells 1 and 2); 0, 0 outside the records.
void ReadReportPeriod(QuorvelDw& store, int record, DateInt& from, DateInt& to);

} // namespace QuorvelUniDLL
