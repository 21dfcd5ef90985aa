/*
 * Holds the calculations and texts of the price lists and a few lookups over stores, with no
 * window involved. The report and the labels share one numbering: the report's field numbers count
 * from 1 the entries that PriceListLabels returns, so 7, 8 and 9 are the three category prices.
 * Changing the order or number of labels therefore means changing the report fields too. The
 * functions keep no state; ShowSeriesOfType alone changes its argument, by setting flags on the
 * records.
 */
#include "codelists/PriceListRules.h"

#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Rounds once, at the end: 250 with a discount of 15 gives 250 * 85 / 100 = 212.50. A negative
// discount raises the price, so 100 with -10 gives 110.
double CategoryPrice(double basePrice, double discountPercent) {
    return RoundAmount(basePrice * (100.0 - discountPercent) / 100.0, ROUND_2_DECIMALS);
}

// Zero, negative amounts and fractions below 0.01 count as missing; 0.01 itself is a price.
bool BasePriceMissing(double basePrice) {
    return basePrice < 0.01;
}

CString DefaultVatCode(int vatPayer) {
    if (vatPayer == 1)
        return "Z";
    if (vatPayer == 0)
        return "N";
    return CString();
}

// The suffix starts with a space because it is appended straight to a title. Status 0 gives none,
// whatever pricesWithVat says; with any other status, only 1 means prices including VAT.
CString PriceSuffix(int vatPayerStatus, int pricesWithVat) {
    if (vatPayerStatus == 0)
        return CString();
    return pricesWithVat == 1 ? " s DPH" : " bez DPH";
}

PriceListReport MakePriceListReport(PriceListKind kind, const PriceListCompany& company,
                                    const std::vector<CString>& categoryNames, int pricesWithVat) {
    const CString companyLine = company.name + ", " + company.street + ", " + company.town + ", " +
                                company.postcode + ", IČ: " + company.companyNumber;
    const CString itemTitle = company.vatPayerStatus == 0 ? "Položka ( nejsme plátci DPH )" : "Položka";
    const CString suffix = PriceSuffix(company.vatPayerStatus, pricesWithVat);
    PriceListReport report;
    switch (kind) {
    case PRICE_LIST_GOODS:
        report.title = "CENÍK ZBOŽÍ: " + companyLine;
        report.columnTitles = {itemTitle, "Cena Kč" + suffix, "MJ"};
        // Goods print a single price, entry 9, which is the third category and the same one their
        // list shows.
        report.fields = {1, 9, 2};
        return report;
    case PRICE_LIST_MATERIAL:
        report.title = "CENÍK MATERIÁLU: " + companyLine;
        break;
    case PRICE_LIST_WORK:
        report.title = "CENÍK PRACÍ: " + companyLine;
        break;
    case PRICE_LIST_PRODUCTS:
        report.title = "CENÍK VÝROBKŮ: " + companyLine;
        break;
    }
    report.columnTitles = {itemTitle};
    // Three price columns are added however many categories exist. With one category A the titles
    // are "Cena A bez DPH" and two empty ones, which keeps five titles against the five fields
    // below.
    for (size_t i = 0; i < 3; ++i)
        report.columnTitles.push_back(i < categoryNames.size() ? "Cena " + categoryNames[i] + suffix
                                                               : CString());
    report.columnTitles.push_back("MJ");
    report.fields = {1, 7, 8, 9, 2};
    return report;
}

std::vector<CString> PriceListLabels(const std::vector<CString>& categoryNames, const CString& currency) {
    std::vector<CString> labels = {
        "Název položky:", "Měrná jednotka:", "Sazba DPH:", "Kategorie:", "Výrobce:", "Poznámka:"};
    // Missing categories leave empty labels, so the result has 15 entries and the later ones keep
    // their positions.
    for (size_t i = 0; i < 3; ++i)
        labels.push_back(i < categoryNames.size() ? categoryNames[i] : CString());
    for (const char* text : {"Nakoupeno ", "Prodáno ", "Nákupní cena "})
        labels.push_back(text + currency + ":");
    for (const char* text : {"Nakoupeno MJ:", "Prodáno MJ:", "Stav MJ:"})
        labels.push_back(text);
    return labels;
}

CString PriceListTitle(PriceListKind kind) {
    switch (kind) {
    case PRICE_LIST_GOODS:
        return "Ceník zboží LUMO";
    case PRICE_LIST_MATERIAL:
        return "Ceník materiálu";
    case PRICE_LIST_WORK:
        return "Ceník prací";
    case PRICE_LIST_PRODUCTS:
        return "Ceník výrobků";
    }
    return CString();
}

// Reads digits up to the first other character: "12a" gives 12, while an empty text or "-5" gives
// 0. The limit is tested after each digit, so long input stops at 2147483647 before the wider type
// can overflow.
int LeadingNumber(const CString& text) {
    long long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 2147483647)
            return 2147483647;
    }
    return static_cast<int>(value);
}

// The first match in view order wins, by exact comparison of column 0. An empty code returns at
// once, so it cannot match a record whose code is blank.
CString CodeDescription(QuorvelDw& store, const CString& code) {
    if (code.IsEmpty())
        return CString();
    for (const QuorvelDwRecord* record : store.viewOrder)
        if (record->cells.size() > 1 && store.CellToText(0, record->cells[0]) == code)
            return store.CellToText(1, record->cells[1]);
    return CString();
}

CString StockSeriesTypeText(int mode) {
    switch (mode) {
    case 501:
        return "NSP";
    case 502:
        return "NSV";
    case 10:
        return "NLGKP";
    case 11:
        return "NLGKV";
    case 12:
        return "NLGO";
    case 13:
        return "NLGP";
    case 14:
        return "NLGS";
    default:
        return CString();
    }
}

// Flags the records whose column 3 is exactly this one letter, in either case, clears the flag on
// the others and returns the number shown. The view order itself is not changed.
int ShowSeriesOfType(QuorvelDw& series, char letter) {
    // Bit 0x20 is the difference between the cases of an ASCII letter: 'p' (0x70) becomes 'P'
    // (0x50) and back.
    const char upper = static_cast<char>(letter & ~0x20), lower = static_cast<char>(letter | 0x20);
    int shown = 0;
    for (QuorvelDwRecord* record : series.viewOrder) {
        const CString type = record->cells.size() > 3 ? series.CellToText(3, record->cells[3]) : CString();
        const bool match = type.GetLength() == 1 && (type[0] == upper || type[0] == lower);
        if (match) {
            record->flags |= DW_REC_SHOWN;
            ++shown;
        } else {
            record->flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
        }
    }
    return shown;
}

} // namespace QuorvelUniDLL
