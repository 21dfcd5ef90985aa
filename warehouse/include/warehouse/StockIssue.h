#pragma once
#include <functional>
// The stock issue of an invoiced item, window-free: the issue record the invoice form fills step
// by step, the default date, the date check, the summary text and the booking. The booking runs
// in one transaction: the issue-note number (the invoice's earlier one, else the next of the
// "NSV" series), the SKLADVYDEJ row, the card's sums and the three card updates of the invoice
// side; a failure is shown in its box and writes nothing. GUI thread.
#include "app/GlobalTableLoad.h"
#include "warehouse/InvoiceStockContext.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

struct StockIssueRecord {
    DateInt date = 20000101;
    int warehouseIndex = 0;
    int cardIndex = -1;
    CString name;
    CString itemCode;
    CString documentCode = "NSV";
    int documentNumber = 0;
    int newNumber = 0; // 1 when the invoice has no issue yet
    CString invoiceReference;
    int customerIndex = 0;
    double quantity = 0;
    CString unit;
    double unitPrice = 0;
    double total = 0;
    CString text;
    CString movementKind = STOCK_MOVEMENT_ISSUE;
    CString note;
    CString currency;
    CString vatLetter;
    CString actionKey; // the key the booking writes and its repeat looks for ("" none)
};

// The values a new item choice starts from: prices, quantity, date 20000101, kind "V", texts
// empty; the card's index, name, code, unit and VAT letter stay.
void ResetStockIssue(StockIssueRecord& issue);

// The date the date box offers: the VAT date, else the issue date, else the due date (each when
// after NO_DATE), else today.
DateInt DefaultIssueDate(DateInt today, DateInt dueDate, DateInt issueDate, DateInt vatDate);

// A typed DD.MM.YYYY text that names a calendar day: true with the date; false for "", a day the
// month lacks or a text that is no date.
bool ParseIssueDate(const CString& text, DateInt* date);

// The question shown before the issue is booked.
CString StockIssueSummary(const StockIssueRecord& issue, const CString& customerName);

// "%s/%d" of the invoice's series code and number.
CString InvoiceIssueReference(const CString& seriesCode, int number);

// The issue-note number the invoice's earlier issues carry; -1 when it has none (or the read
// failed, shown).
int FindInvoiceIssueNumber(const StockDataSource& source, const CString& reference);
// True when CISELNIKDOKLADUSKLAD has an "NSV" series, or when it could not be read (the failure's
// box shown): only a series found missing is told as missing.
bool HasIssueSeries(const StockDataSource& source);

// What the booking did.
struct StockIssueBooking {
    bool written = false;     // the row and everything with it were committed
    bool cardMissing = false; // the row was booked without a card to update
    int rowKey = 0;           // INDEXZAZNAMU of the SKLADVYDEJ row written
    bool notOwnNumber = false; // the invoice's number was not the form's own: nothing written
    bool doneBefore = false;   // an earlier try of the issue's key booked it: nothing written now
};
// Books the issue in one transaction and fills its number; the card store (the invoice side's)
// takes the new cells after the commit. The issue's key is looked for first: found, nothing is
// written and rowKey is the row its earlier try wrote. `ownNumber`, when given, is asked first in the same
// transaction whether the invoice's number is still the form's own; false writes nothing.
StockIssueBooking BookStockIssue(const StockDataSource& source, const GlobalSettings& settings,
                                 QuorvelDw* cardStore, StockIssueRecord& issue,
                                 const std::function<bool(QuorvelFbTransaction&)>& ownNumber = nullptr);

} // namespace QuorvelUniDLL
