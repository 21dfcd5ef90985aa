/*
 * Serves five logistics registers that share one record layout and differ in table name and
 * wording. A register is chosen by its kind, which selects a row of texts here and the table put
 * into each SQL statement. Three modes, 0 for delivery, 1 for return and 2 for sale or disposal,
 * select the journal's words and columns. The derived totals are computed in one place, which
 * record recomputing and the input limits both use. The reading functions at the end copy store
 * rows into plain records for printing and inventory.
 */
#include "warehouse/LogisticsRegisters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "store/QuorvelFbTransaction.h"
#include "ui/PageListRules.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

namespace {

// The order of the rows is the kind number, and the word tables below use the same order for their
// columns. A register added or moved here must be added or moved there too.
const LogisticsRegisterTexts kRegisters[LOGISTICS_REGISTER_COUNT] = {
    {"LOGIST_KOMISE_P",
     "NLGKP",
     "Přijato do komisního prodeje",
     "Příjemka do komise",
     "PŘÍJEMKA DO KOMISE",
     "Přijato od",
     "Zadejte číslo příjemky",
     "příjemka",
     "přijato do komisního prodeje",
     "přijato do komise",
     "Přijato MJ",
     "Prodáno MJ",
     "Přijato",
     "Prodáno",
     "Přijato dne:",
     "od:",
     "Prodáno dne:",
     "komu:",
     EV_LOGISTICS_REOPEN_RECEIVED,
     7},
    {"LOGIST_KOMISE_V",
     "NLGKV",
     "Předáno do komisního prodeje",
     "Výdejka do komise",
     "VÝDEJKA DO KOMISE",
     "Předáno kam",
     "Zadejte číslo výdejky",
     "výdejka",
     "předáno do komisního prodeje",
     "předáno do komise",
     "Předáno MJ",
     "Prodáno MJ",
     "Vydáno",
     "Prodáno",
     "Předáno dne:",
     "kam:",
     "Prodáno dne:",
     "komu:",
     EV_LOGISTICS_REOPEN_HANDED,
     6},
    {"LOGIST_OBAL",
     "NLGO",
     "Logistika vratných obalů",
     "Výdejka obalů",
     "VÝDEJKA VRATNÝCH OBALŮ",
     "Zapůjčeno komu",
     "Zadejte číslo výdejky",
     "výdejka",
     "logistika vratných obalů",
     "vratných obalů",
     "Zapůjčeno MJ",
     "Vyřazeno MJ",
     "Vydáno",
     "Vyřazeno",
     "Zapůjčeno dne:",
     "kam:",
     "Vyřazeno dne:",
     "kde:",
     EV_LOGISTICS_REOPEN_PACKAGING,
     5},
    {"LOGIST_PRODEJNA",
     "NLGP",
     "Logistika prodejen",
     "Převodka na prodejnu",
     "PŘEVODKA DO PRODEJNY",
     "Prodejna",
     "Zadejte číslo převodky",
     "převodka",
     "logistika prodejen",
     "prodejen",
     "Navezeno MJ",
     "Prodáno MJ",
     "Navezeno",
     "Prodáno",
     "Navezeno dne:",
     "kam:",
     "Prodáno dne:",
     "komu:",
     EV_LOGISTICS_REOPEN_SHOP,
     3},
    {"LOGIST_SKLAD",       "NLGS",        "Logistika skladů",        "Skladová převodka",
     "PŘEVODKA DO SKLADU", "Středisko",   "Zadejte číslo převodky",  "převodka",
     "logistika skladů",   "skladů",      "Naskladněno MJ",          "Vyskladněno MJ",
     "Převedeno",          "Vyskladněno", "Naskladněno dne:",        "kam:",
     "Prodáno dne:",       "komu:",       EV_LOGISTICS_REOPEN_STORE, 4},
};

// Indexed by mode first and kind second: mode 2 with kind 2, the returnable packaging, gives
// "vyřazeno", whereas the other sale words differ by register.
const char* const kModeWords[3][LOGISTICS_REGISTER_COUNT] = {
    {"příjem", "převedeno", "výdej", "navezeno", "převedeno"},
    {"vráceno", "vráceno", "vráceno", "vráceno", "vráceno"},
    {"prodáno", "prodáno", "vyřazeno", "prodáno", "vyskladněno"},
};
const char* const kPartnerWords[3][LOGISTICS_REGISTER_COUNT] = {
    {"Dodal", "Převzal", "Převzal", "Prodejna", "Sklad"},
    {"Převzal", "Vrátil", "Vrátil", "Prodejna", "Sklad"},
    {"Odběratel", "Odběratel", "Odběratel", "Prodejna", "Sklad"},
};

// An unknown kind falls back to register 0, which keeps the table lookups within bounds.
int KindIn(int kind) {
    return kind >= 0 && kind < LOGISTICS_REGISTER_COUNT ? kind : 0;
}
int ModeIn(int mode) {
    return mode >= 0 && mode < 3 ? mode : 0;
}

// A table name cannot be passed as an SQL parameter, so it is formatted in. It comes from the
// fixed table above, while values stay as question marks. The format must contain exactly one %s.
CString WithTable(const char* format, int kind) {
    CString text;
    text.Format(format, LogisticsTexts(kind).table);
    return text;
}

} // namespace

const LogisticsRegisterTexts& LogisticsTexts(int kind) {
    return kRegisters[KindIn(kind)];
}

const char* LogisticsJournalModeWord(int mode, int kind) {
    return kModeWords[ModeIn(mode)][KindIn(kind)];
}

const char* LogisticsJournalPartnerWord(int mode, int kind) {
    return kPartnerWords[ModeIn(mode)][KindIn(kind)];
}

// The columns come back in a fixed order: date, document, quantity, unit price, total, text,
// partner. A return has no partner column of its own here and uses the delivery's; only the sale
// has a separate one.
LogisticsJournalColumns LogisticsJournalColumnsOf(int mode) {
    switch (ModeIn(mode)) {
    case 1:
        return {LG_DATUMVRACENI,  LG_DOKLADVRACENI, LG_MNOZSTVI_VRAC, LG_CENAMJ_VRAC,
                LG_CENACELK_VRAC, LG_TEXT_VRAC,     LG_ADRESAODESLANI};
    case 2:
        return {LG_DATUMVYDEJE,    LG_DOKLADVYDEJ, LG_MNOZSTVI_VYDEJ, LG_CENAMJ_VYDEJ,
                LG_CENACELK_VYDEJ, LG_TEXT_VYDEJ,  LG_ADRESAVYDEJ};
    default:
        return {LG_DATUMODESLANI,  LG_DOKLADODESLANI, LG_MNOZSTVI_ODESL, LG_CENAMJ_ODESL,
                LG_CENACELK_ODESL, LG_TEXT_ODESL,     LG_ADRESAODESLANI};
    }
}

// The 27 captions follow the detail form: ten for the delivery, seven for the return, eight for
// the sale and two for what remains. LogisticsDetailKinds is matched to them by position, so both
// lists must change together.
std::vector<CString> LogisticsDetailCaptions(int kind) {
    const LogisticsRegisterTexts& t = LogisticsTexts(kind);
    return {"Položka:",
            "Doklad:",
            t.captionDate,
            t.captionPartner,
            "množství:",
            "MJ",
            "Cena za MJ:",
            "celkem:",
            "text:",
            "Poznámka:",
            "Vráceno zpět dne:",
            "množství:",
            "Doklad:",
            "Cena za MJ:",
            "celkem:",
            "Text:",
            "Poznámka",
            t.captionSaleDate,
            t.captionSalePartner,
            "počet:",
            "doklad:",
            "Cena za MJ:",
            "celkem:",
            "Text",
            "Poznámka",
            "V místě dodání zůstává MJ:",
            "Zůstatek v Kč:"};
}

// One kind per caption, in the same order. The 3s fall on the dates, the 7s on the quantities and
// the 1s on the prices and money totals.
std::vector<int> LogisticsDetailKinds() {
    return {0, 0, 3, 0, 7, 0, 1, 1, 0, 0, 3, 7, 0, 1, 1, 0, 0, 3, 0, 7, 0, 1, 1, 0, 0, 7, 1};
}

// Links a key column to another store whose column 0 is shown in its place. The slot is used as an
// index unchecked, so it must be within the store's relation arrays.
void SetLogisticsRelation(QuorvelDw& store, int slot, int keyColumn, QuorvelDw* related) {
    store.relatedStore[slot] = related;
    store.relationKeyColumn[slot] = keyColumn;
    store.relationShownColumn[slot] = 0;
    store.relationOn[slot] = 1;
}

// Both ends of the period are included; the parameters are the first and last delivery day, in
// that order.
CString LogisticsPeriodSelect(int kind) {
    return WithTable("SELECT * FROM %s WHERE DATUMODESLANI >= ? AND DATUMODESLANI <= ? "
                     "ORDER BY DATUMODESLANI, DOKLADODESLANI",
                     kind);
}

// The detailed form also sorts by the return and sale dates within one delivery day. Both forms
// take the document number as their single parameter.
CString LogisticsDocumentSelect(int kind, bool detailed) {
    return WithTable(detailed
                         ? "SELECT * FROM %s WHERE DOKLADODESLANI = ? "
                           "ORDER BY DATUMODESLANI, DATUMVRACENI, DATUMVYDEJE, INDEXZAZNAMU"
                         : "SELECT * FROM %s WHERE DOKLADODESLANI = ? ORDER BY DATUMODESLANI, INDEXZAZNAMU",
                     kind);
}

// Takes the same cut-off day three times: for returns, for sales and for deliveries. With a
// cut-off of 31 May, 10 delivered and 2 returned in April and 3 sold in June give 10, 2 and 0. A
// quantity without a date is counted. ReadLogisticsInventoryRows relies on the order of the
// selected columns.
CString LogisticsInventorySelect(int kind) {
    return WithTable(
        "SELECT ADRESAODESLANI, INDEXPOLOZKY , SUM(MNOZSTVI_ODESL) AS DODANO, MJ, "
        "SUM(CASE WHEN DATUMVRACENI IS NULL OR DATUMVRACENI <= ? THEN MNOZSTVI_VRAC ELSE 0 END) AS VRACENO, "
        "SUM(CASE WHEN DATUMVYDEJE IS NULL OR DATUMVYDEJE <= ? THEN MNOZSTVI_VYDEJ ELSE 0 END) AS PRODANO, "
        "COUNT(INDEXPOLOZKY) AS POCET, MIN(VYBERZAZNAMU) AS VYBERZAZNAMU, MIN(INDEXZAZNAMU) AS INDEXZAZNAMU "
        "FROM %s WHERE DATUMODESLANI <= ? GROUP BY ADRESAODESLANI, INDEXPOLOZKY, MJ "
        "ORDER BY ADRESAODESLANI, INDEXPOLOZKY",
        kind);
}

// Takes the next number and writes it into the record in a single transaction, so the two are
// committed together. Success is shown by a non-empty result; number alone proves nothing, as it
// is set before the update and the commit can still fail.
CString NumberLogisticsRecord(QuorvelDw& registerStore, int kind, int seriesKey, const CString& seriesCode,
                              int recordKey, int& number) {
    QuorvelFbTransaction transaction(registerStore);
    number = TakeStockDocumentNumber(transaction, seriesKey);
    if (number < 0)
        return CString();
    CString text;
    // The stored document text is the series code, a space and the number, for example "ABC 15".
    text.Format("%s %d", seriesCode.GetString(), number);
    if (transaction.Execute(WithTable("UPDATE %s SET DOKLADODESLANI = ? WHERE INDEXZAZNAMU = ?", kind),
                            {text, recordKey}) < 0 ||
        !transaction.Commit())
        return CString();
    return text;
}

// With 10 delivered at 50, 2 returned at 50 and 3 sold at 80, the totals are 500, 100 and 240, 5
// remain and their value is 250. What remains is valued at the delivery price, whatever the return
// and sale prices are.
LogisticsDerivedCells RecomputeLogisticsCells(double delivered, double deliveredPrice, double returned,
                                              double returnedPrice, double sold, double soldPrice) {
    LogisticsDerivedCells cells;
    cells.deliveredTotal = deliveredPrice * delivered;
    cells.returnedTotal = returnedPrice * returned;
    cells.soldTotal = soldPrice * sold;
    cells.remaining = delivered - returned - sold;
    cells.remainingValue = cells.remaining * deliveredPrice;
    return cells;
}

// The position counts in the store's view order, not in its load order; one outside the view gives
// default cells.
LogisticsDerivedCells RecomputeLogisticsRecord(const QuorvelDw& store, int position) {
    if (position < 0 || position >= static_cast<int>(store.viewOrder.size()))
        return {};
    const QuorvelDwRecord& r = *store.viewOrder[position];
    auto n = [&](int column) { return PageListCellNumber(store, r, column); };
    return RecomputeLogisticsCells(n(LG_MNOZSTVI_ODESL), n(LG_CENAMJ_ODESL), n(LG_MNOZSTVI_VRAC),
                                   n(LG_CENAMJ_VRAC), n(LG_MNOZSTVI_VYDEJ), n(LG_CENAMJ_VYDEJ));
}

// Narrows what may be typed into a quantity or price so that the totals computed from it still fit
// their own columns. With a delivery price of 50 and a total limited to 1000, the delivered
// quantity may be at most 20. Other columns, or a position outside the view, get just the column's
// own range.
QuorvelDwValueRange LogisticsTypedCellRange(const QuorvelDw& store, int position, int column) {
    const QuorvelDwValueRange own = store.fbSql ? store.fbSql->ValueRange(column) : QuorvelDwValueRange();
    const int slot = static_cast<int>(std::find(std::begin(kLogisticsTypedColumns), std::end(kLogisticsTypedColumns),
                                                column) -
                                      std::begin(kLogisticsTypedColumns));
    if (slot == 6 || position < 0 || position >= static_cast<int>(store.viewOrder.size()))
        return own;
    const QuorvelDwRecord& r = *store.viewOrder[position];
    // The order of kLogisticsTypedColumns must match the parameters of RecomputeLogisticsCells,
    // since the values are passed on by position.
    double typed[6];
    for (int i = 0; i < 6; ++i)
        typed[i] = PageListCellNumber(store, r, kLogisticsTypedColumns[i]);
    // Each derived cell is a·x + b in any one typed cell x: read a and b at x = 0 and x = 1.
    const auto derivedAt = [&](double x) {
        // The cell's present value is overwritten, so the limits depend only on the other five
        // cells.
        typed[slot] = x;
        const LogisticsDerivedCells c =
            RecomputeLogisticsCells(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5]);
        return std::array<double, 5>{c.deliveredTotal, c.returnedTotal, c.soldTotal, c.remaining,
                                     c.remainingValue};
    };
    const std::array<double, 5> at0 = derivedAt(0), at1 = derivedAt(1);
    const int derivedColumns[5] = {LG_CENACELK_ODESL, LG_CENACELK_VRAC, LG_CENACELK_VYDEJ, LG_MNOZSTVI_ZUST,
                                   LG_CENACELK_ZUST};
    QuorvelDwValueRange range = own;
    for (int d = 0; d < 5; ++d) {
        // A slope of 0 means the derived cell does not depend on the typed one, as the sold total
        // does not on the delivered quantity. It sets no limit, and dividing by it must be
        // avoided.
        const double a = at1[d] - at0[d], b = at0[d];
        if (a == 0)
            continue;
        const QuorvelDwValueRange stored =
            store.fbSql ? store.fbSql->ValueRange(derivedColumns[d]) : QuorvelDwValueRange();
        // Solves a·x + b for the ends of the stored range. A negative slope turns the ends round:
        // for the returned quantity a is -1, so with b = 7 and a stored range of 0 to 100 the
        // results 7 and -93 are swapped to -93 and 7.
        double low = (stored.lowest - b) / a, high = (stored.highest - b) / a;
        if (a < 0)
            std::swap(low, high);
        range.lowest = std::max(range.lowest, low);
        range.highest = std::min(range.highest, high);
    }
    // If the limits contradict each other, no value would be accepted at all, so the column's own
    // range is used instead.
    return range.lowest <= range.highest ? range : own;
}

// The six parameters must come in the order LogisticsDerivedValues builds them, with the record
// key last.
CString LogisticsDerivedUpdate(int kind) {
    return WithTable("UPDATE %s SET CENACELK_ODESL = ?, CENACELK_VRAC = ?, CENACELK_VYDEJ = ?, "
                     "MNOZSTVI_ZUST = ?, CENACELK_ZUST = ? WHERE INDEXZAZNAMU = ?",
                     kind);
}

std::vector<QuorvelFbValue> LogisticsDerivedValues(const LogisticsDerivedCells& cells, int key) {
    return {cells.deliveredTotal, cells.returnedTotal,  cells.soldTotal,
            cells.remaining,      cells.remainingValue, key};
}

// Accepts only a real calendar day with a four-digit year, and leaves date untouched on false. The
// month is checked before it is used as an index into the day table.
bool ParseLogisticsInventoryDate(const CString& text, DateInt& date) {
    const DateInt parsed = ParseDateInt(2, text);
    const DateParts p = SplitDateInt(parsed);
    if (parsed == NO_DATE || parsed <= LAST_INVALID_DATE || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.year < 1000 || p.year > 9999)
        return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has 29 February, 1900 does not.
    const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
    if (p.day > kDays[p.month - 1] + (p.month == 2 && leap ? 1 : 0))
        return false;
    date = parsed;
    return true;
}

// Quantities are doubles, so a settled balance may miss zero by a tiny remainder. Anything under
// half a thousandth counts as zero: 0.0004 does, 0.001 does not.
bool LogisticsBalanceIsZero(double balance) {
    return std::fabs(balance) < 0.0005;
}

// A column the record does not have reads as empty here and as 0 in Number, so an unread record
// can be queried like any other.
CString LogisticsPrintRecord::Text(int column) const {
    return column >= 0 && column < static_cast<int>(text.size()) ? text[column] : CString();
}

double LogisticsPrintRecord::Number(int column) const {
    return column >= 0 && column < static_cast<int>(number.size()) ? number[column] : 0;
}

// Keeps each cell both as the store's text and as a number, under the same column index. A
// position outside the store gives an empty record.
LogisticsPrintRecord ReadLogisticsPrintRecord(QuorvelDw& store, int position) {
    LogisticsPrintRecord r;
    if (position < 0 || position >= store.recordCount)
        return r;
    r.text = store.GetRecord(position);
    const QuorvelDwRecord& record = *store.viewOrder[position];
    for (int c = 0; c < static_cast<int>(record.cells.size()); ++c)
        r.number.push_back(PageListCellNumber(store, record, c));
    return r;
}

// Goes through the whole store and keeps the records whose document text equals the number
// exactly, in the store's order. No match gives an empty list.
std::vector<LogisticsPrintRecord> ReadLogisticsDocument(QuorvelDw& store, const CString& number) {
    std::vector<LogisticsPrintRecord> records;
    for (int p = 0; p < store.recordCount; ++p) {
        LogisticsPrintRecord r = ReadLogisticsPrintRecord(store, p);
        if (r.Text(LG_DOKLADODESLANI) == number)
            records.push_back(std::move(r));
    }
    return records;
}

std::vector<LogisticsInventoryRow> ReadLogisticsInventoryRows(QuorvelDw& store) {
    std::vector<LogisticsInventoryRow> rows;
    for (int p = 0; p < store.recordCount; ++p) {
        const LogisticsPrintRecord r = ReadLogisticsPrintRecord(store, p);
        // The column numbers follow LogisticsInventorySelect: partner 0, item 1, delivered 2, unit
        // 3, returned 4 and sold 5. The row takes its three texts first, which is why 3 comes
        // before 2.
        rows.push_back({r.Text(0), r.Text(1), r.Text(3), r.Number(2), r.Number(4), r.Number(5)});
    }
    return rows;
}

} // namespace QuorvelUniDLL
