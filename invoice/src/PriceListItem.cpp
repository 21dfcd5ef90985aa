// The rules that turn a chosen price-list or stock item into the texts of an invoice row.
#include "invoice/PriceListItem.h"

#include <cstdlib>

#include "StationCells.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

namespace {

// The record of the stock settings that switches the code transfer into the invoice.
constexpr int STOCK_CODE_TRANSFER_RECORD = 3;

} // namespace

CString PriceInInvoiceCurrency(double price, double units, double rate) {
    return ConvertCurrencyText(1, units > 0 ? units : 1.0, rate > 0 ? rate : 1.0, price);
}

double PriceListNumber(const CString& text) {
    return std::atof(text.GetString());
}

CString StockItemRowName(const CString& code, const CString& name, QuorvelDw* stockSettings) {
    if (code.IsEmpty() || !stockSettings || stockSettings->recordCount <= STOCK_CODE_TRANSFER_RECORD ||
        invoicecore::CellInt(stockSettings, STOCK_CODE_TRANSFER_RECORD, 1) != 1)
        return name;
    CString text;
    text.Format("%s - %s", code.GetString(), name.GetString());
    return text;
}

} // namespace QuorvelUniDLL
