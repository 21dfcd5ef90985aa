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

int TakeSeriesNumber(QuorvelDw& series, const CString& mark) {
    const int position = series.currentPosition;
    const int key = series.GetCurrentIndex();
    QuorvelFbTransaction transaction(series);
    const int number = TakeDocumentNumber(transaction, "CISELNIKDOKLADU", key);
    if (number >= 0)
        WriteNumberMark(transaction, mark, invoicecore::CellText(&series, position, SERIES_CODE_COLUMN), number);
    if (number < 0 || !transaction.Commit())
        return -1;
    CString next;
    next.Format("%d", number + 1);
    invoicecore::SetStationCells(series, position, {next}, {SERIES_NUMBER_COLUMN});
    return number;
}

int TakeInvoiceNumberFromSeries(InvoiceFormRecord& invoice, QuorvelDw& series) {
    const CString code = invoicecore::CellText(&series, series.currentPosition, SERIES_CODE_COLUMN);
    // The take's mark holds the number for this form: a booking of it typed elsewhere asks first.
    const CString mark = NewNumberMark(true);
    const int number = TakeSeriesNumber(series, mark);
    if (number < 0)
        return -1;
    invoice.number = number;
    invoice.seriesCode = MakeStoredText(code);
    invoice.numberShown = false;
    invoice.numberOrigin = NUMBER_TAKEN;
    invoice.knownMark = mark;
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

void NoteBookedSeriesNumber(QuorvelDw& series, const CString& code, int number) {
    const int position = InvoiceSeriesPosition(series, &code);
    if (position < 0 || invoicecore::CellInt(&series, position, SERIES_NUMBER_COLUMN) > number)
        return;
    CString next;
    next.Format("%d", number + 1);
    invoicecore::SetStationCells(series, position, {next}, {SERIES_NUMBER_COLUMN});
}
