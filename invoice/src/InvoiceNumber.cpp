#include "invoice/InvoiceNumber.h"

#include "StationCells.h"
#include "store/QuorvelFbTransaction.h"

using namespace QuorvelUniDLL;

int TakeSeriesNumber(QuorvelDw& series) {
    const int position = series.currentPosition;
    const int key = series.GetCurrentIndex();
    QuorvelFbTransaction transaction(series);
    const int number = TakeDocumentNumber(transaction, "CISELNIKDOKLADU", key);
    if (number < 0 || !transaction.Commit())
        return -1;
    CString next;
    next.Format("%d", number + 1);
    invoicecore::SetStationCells(series, position, {next}, {SERIES_NUMBER_COLUMN});
    return number;
}

int TakeInvoiceNumberFromSeries(InvoiceFormRecord& invoice, QuorvelDw& series) {
    const CString code = invoicecore::CellText(&series, series.currentPosition, SERIES_CODE_COLUMN);
    const int number = TakeSeriesNumber(series);
    if (number < 0)
        return -1;
    invoice.number = number;
    invoice.seriesCode = MakeStoredText(code);
    return number;
}
