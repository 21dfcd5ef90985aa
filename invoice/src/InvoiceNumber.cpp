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

bool ShowNextSeriesNumber(InvoiceFormRecord& invoice, QuorvelDw& series) {
    if (invoice.number != 0 || !invoice.seriesCode.text.IsEmpty())
        return false;
    const int count = static_cast<int>(series.viewOrder.size());
    for (int position = 0; position < count; ++position) {
        if (invoicecore::CellText(&series, position, SERIES_KIND_COLUMN) != "N")
            continue;
        invoice.number = invoicecore::CellInt(&series, position, SERIES_NUMBER_COLUMN);
        invoice.seriesCode = MakeStoredText(invoicecore::CellText(&series, position, SERIES_CODE_COLUMN));
        return true;
    }
    return false;
}
