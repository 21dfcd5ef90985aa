#pragma once
// A new invoice number from a document series (a SQL-mode store over CISELNIKDOKLADU).
// GUI thread.

#include "app/InvoiceFormRecord.h"

namespace QuorvelUniDLL {
class QuorvelDw;
}

// Column of CISELNIKDOKLADU with the series code and the one with the series' next number.
constexpr int SERIES_CODE_COLUMN = 1;
constexpr int SERIES_NUMBER_COLUMN = 2;
// Column with the series' kind letter ("N" for issued invoices).
constexpr int SERIES_KIND_COLUMN = 3;

// Takes the next number of the series at the store's current record in one statement on the
// database: the number taken, the record's next-number cell then the database's (number + 1).
// -1 after its box (no current record counts as a failure too), the store unchanged.
// A mark given is written with the series code and the number in the same transaction.
int TakeSeriesNumber(QuorvelUniDLL::QuorvelDw& series, const CString& mark = CString());

// The invoice takes the next number and the code of the chosen (current) series, with a take's
// mark the form then knows: the number, or -1 after the failure's box with invoice and store
// unchanged.
int TakeInvoiceNumberFromSeries(InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw& series);

// A form that has never taken a number (number 0 and no series: a new company's working file)
// shows the next number and the code of the first issued-invoice series ("N") in the store's
// order, without taking it (numberShown): choosing a series, booking the invoice or any use of
// the number outside the form takes it. A number already shown is refreshed from its series (the
// series' next number now). True when the invoice got the series' number.
bool ShowNextSeriesNumber(InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw& series);

// After booking took `number` of the issued-invoice series with the code, the station's copy of
// the series shows the number after it (unless it shows a later one already).
void NoteBookedSeriesNumber(QuorvelUniDLL::QuorvelDw& series, const CString& code, int number);
