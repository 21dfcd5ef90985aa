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

// Takes the series' next free number at the store's current record in one transaction on the
// database, passing over the numbers the book or the receivables of the series hold already: the
// number taken, the record's next-number cell then number + 1. -1 after its box (no
// current record counts as a failure too), the store unchanged; `connectionLost` then tells a cut
// connection, whose commit may have reached the server. A mark given is written with the series
// code and the number in the same transaction.
int TakeSeriesNumber(QuorvelUniDLL::QuorvelDw& series, const CString& mark = CString(),
                     bool* connectionLost = nullptr);

// The invoice takes the next free number and the code of the chosen (current) series under the
// take's mark (a new one when none is given), a take the form then knows as its own: the number,
// or -1 after the failure's box with invoice and store unchanged.
int TakeInvoiceNumberFromSeries(InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw& series,
                                const CString& mark = CString(), bool* connectionLost = nullptr);

// The invoice holds the number its take of the series with the code wrote under the mark.
void HoldSeriesTake(InvoiceFormRecord& invoice, const CString& code, int number, const CString& mark);

// A form that has never taken a number (number 0 and no series: a new company's working file)
// shows the next number and the code of the first issued-invoice series ("N") in the store's
// order, without taking it (numberShown): choosing a series, booking the invoice or any use of
// the number outside the form takes it. A number already shown is refreshed from its series (the
// series' next number now). True when the invoice got the series' number.
bool ShowNextSeriesNumber(InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw& series);

// After a take of the chosen (current) series whose outcome is not known: the invoice shows the
// series' next number and code as the station's copy has them, without taking it (numberShown),
// and knows no booking under it, so that nothing it books goes over the invoice it held before.
void ShowSeriesNumberUntaken(InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw& series);

// After booking took `number` of the issued-invoice series with the code, the station's copy of
// the series shows the number after it (unless it shows a later one already).
void NoteBookedSeriesNumber(QuorvelUniDLL::QuorvelDw& series, const CString& code, int number);
