#include "invoice/InvoiceNumber.h"

#include "StationCells.h"
#include "invoice/InvoiceBook.h"
#include "store/QuorvelFbTransaction.h"

using namespace QuorvelUniDLL;

namespace {

// The position of the first issued-invoice row ("N") in the store's order, of the code when one
// is given; -1 for none.
int InvoiceSeriesPosition(QuorvelDw& series, const CString* code) {
    const int count = static_cast<int>(series.viewOrder.size());
    for (int position = 0; position < count; ++position)
        if (invoicecore::CellText(&series, position, SERIES_KIND_COLUMN) == "N" &&
            (!code || invoicecore::CellText(&series, position, SERIES_CODE_COLUMN) == *code))
            return position;
    return -1;
}

} // namespace

int TakeSeriesNumber(QuorvelDw& series, const CString& mark, bool* connectionLost) {
    const int position = series.currentPosition;
    const int key = series.GetCurrentIndex();
    const CString code = invoicecore::CellText(&series, position, SERIES_CODE_COLUMN);
    QuorvelFbTransaction transaction(series);
    // A number booked by typing it is never handed out again.
    const int number = TakeFreeNumberOfSeries(transaction, key, code);
    if (number >= 0)
        WriteNumberMark(transaction, mark, code, number);
    if (number < 0 || !transaction.Commit()) {
        if (connectionLost)
            *connectionLost = transaction.ConnectionLost();
        return -1;
    }
    CString next;
    next.Format("%d", number + 1);
    invoicecore::SetStationCells(series, position, {next}, {SERIES_NUMBER_COLUMN});
    return number;
}

void HoldSeriesTake(InvoiceFormRecord& invoice, const CString& code, int number, const CString& mark) {
    invoice.number = number;
    invoice.seriesCode = MakeStoredText(code);
    invoice.numberShown = false;
    invoice.numberOrigin = NUMBER_TAKEN;
    // The take holds the number for this form: a booking of it typed elsewhere asks first. No
    // booking of the number is the form's yet.
    NoteFormTake(invoice, mark);
    invoice.knownMark = CString();
    invoice.versionKnown = false;
}

int TakeInvoiceNumberFromSeries(InvoiceFormRecord& invoice, QuorvelDw& series, const CString& given,
                                bool* connectionLost) {
    const CString code = invoicecore::CellText(&series, series.currentPosition, SERIES_CODE_COLUMN);
    const CString mark = given.IsEmpty() ? NewNumberMark(true) : given;
    const int number = TakeSeriesNumber(series, mark, connectionLost);
    if (number < 0)
        return -1;
    HoldSeriesTake(invoice, code, number, mark);
    return number;
}

bool ShowNextSeriesNumber(InvoiceFormRecord& invoice, QuorvelDw& series) {
    const bool fresh = invoice.number == 0 && invoice.seriesCode.text.IsEmpty();
    if (!fresh && !invoice.numberShown)
        return false;
    // A shown number follows its series, which other stations may have moved since it was shown.
    const int position = InvoiceSeriesPosition(series, fresh ? nullptr : &invoice.seriesCode.text);
    if (position < 0)
        return false;
    invoice.number = invoicecore::CellInt(&series, position, SERIES_NUMBER_COLUMN);
    invoice.seriesCode = MakeStoredText(invoicecore::CellText(&series, position, SERIES_CODE_COLUMN));
    invoice.numberShown = true;
    return true;
}

void ShowSeriesNumberUntaken(InvoiceFormRecord& invoice, QuorvelDw& series) {
    const int position = series.currentPosition;
    invoice.number = invoicecore::CellInt(&series, position, SERIES_NUMBER_COLUMN);
    invoice.seriesCode = MakeStoredText(invoicecore::CellText(&series, position, SERIES_CODE_COLUMN));
    invoice.numberShown = true;
    invoice.numberOrigin = NUMBER_TAKEN;
    invoice.knownMark = CString();
    invoice.versionKnown = false;
    invoice.olderKnownTake = CString();
}

void NoteBookedSeriesNumber(QuorvelDw& series, const CString& code, int number) {
    const int position = InvoiceSeriesPosition(series, &code);
    if (position < 0 || invoicecore::CellInt(&series, position, SERIES_NUMBER_COLUMN) > number)
        return;
    CString next;
    next.Format("%d", number + 1);
    invoicecore::SetStationCells(series, position, {next}, {SERIES_NUMBER_COLUMN});
}
