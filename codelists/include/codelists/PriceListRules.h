#pragma once
// The window-free rules of the price lists, the address books and the document-series lists:
// prices of the customer price categories, new-record defaults, the report titles of the price
// lists and the series types.
#include <vector>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

class QuorvelDw;

// The four price lists; the values are the main window's price-list kinds.
enum PriceListKind {
    PRICE_LIST_GOODS = 1,
    PRICE_LIST_MATERIAL = 2,
    PRICE_LIST_PRODUCTS = 3,
    PRICE_LIST_WORK = 4
};

// The price of a customer price category: the base price less the category's discount in per
// cent, rounded half away from zero to two decimals on its six-decimal text.
double CategoryPrice(double basePrice, double discountPercent);
// A base price below 0.01 counts as missing.
bool BasePriceMissing(double basePrice);
// The VAT code of a new price-list record: "Z" for a VAT payer (1), "N" for a non-payer (0),
// empty for any other value.
CString DefaultVatCode(int vatPayer);

// The own company's texts a price-list report title and its column titles are built from.
struct PriceListCompany {
    CString name, companyNumber, street, town, postcode;
    int vatPayerStatus = 1; // STATUSPLATCEDPH; 0 for a company that is not a VAT payer
};

// The generic report of a price list.
struct PriceListReport {
    CString title;
    std::vector<CString> columnTitles;
    std::vector<int> fields; // 1-based record fields
};

// The price suffix: empty for a non-payer; " s DPH" when unit prices include VAT (flag 1),
// " bez DPH" otherwise.
CString PriceSuffix(int vatPayerStatus, int pricesWithVat);
// The report of a price list; categoryNames are the names of the price categories in store
// order (any number).
PriceListReport MakePriceListReport(PriceListKind kind, const PriceListCompany& company,
                                    const std::vector<CString>& categoryNames, int pricesWithVat);
// The fifteen detail labels of a price list.
std::vector<CString> PriceListLabels(const std::vector<CString>& categoryNames,
                                     const CString& nationalCurrency);
// The window title of a price list.
CString PriceListTitle(PriceListKind kind);

// The whole number at the start of a text (its leading decimal digits), 0 when there are none.
int LeadingNumber(const CString& text);
// Cell 1 of the first record whose cell 0 equals the code exactly; empty for an empty code or
// when no record has it.
CString CodeDescription(QuorvelDw& store, const CString& code);

// The stock series type of an opener's mode: 501 "NSP", 502 "NSV", 10 "NLGKP", 11 "NLGKV",
// 12 "NLGO", 13 "NLGP", 14 "NLGS", any other the empty text.
CString StockSeriesTypeText(int mode);
// Flags shown exactly the series whose type (cell 3) is the letter in either case; the number
// shown.
int ShowSeriesOfType(QuorvelDw& series, char letter);

} // namespace QuorvelUniDLL
