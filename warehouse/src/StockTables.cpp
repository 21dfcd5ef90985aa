/*
 * Gives the warehouse code its access to the database tables and settings. StockDataSource keeps
 * the login and location from SetManager and passes them to each store and transaction it creates.
 * Settings are read through one pair of templates, whether they come from an open store or from
 * query rows, so both sources are interpreted alike. Other functions map column positions and
 * series types to database names, complete the station settings with defaults, and write single
 * record cells with a fallback to the old values.
 */
#include "warehouse/StockTables.h"

#include <cstdlib>

#include "ui/PageListRules.h"

namespace QuorvelUniDLL {

namespace {

// The position in this array is the SKL_ cell number, so the order must follow those constants;
// the array size is tied to SKL_CELL_COUNT.
const char* const kCardColumns[SKL_CELL_COUNT] = {"NAZEV",
                                                  "MERNAJEDNOTKA",
                                                  "SAZBASKLAD",
                                                  "KATEGORIESKLAD",
                                                  "INDEXVYROBCE",
                                                  "POZNAMKA",
                                                  "PRODCENA1",
                                                  "PRODCENA2",
                                                  "PRODCENA3",
                                                  "PRODANOMJ",
                                                  "PRODANOKC",
                                                  "JEDNOTKOVEOCENENI",
                                                  "NAKOUPENOMJ",
                                                  "NAKOUPENOKC",
                                                  "ZUSTATEKNASKLADEMJ",
                                                  "MINIMUMSKLAD",
                                                  "DRUHAMJ",
                                                  "POCETVDRUHEMJ",
                                                  "ZUSTATEKNASKLADECENA",
                                                  "KODPOLOZKY"};

struct SeriesKind {
    int type;
    const char* code;
};
const SeriesKind kSeriesKinds[] = {{STOCK_SERIES_RECEIPT, "NSP"},
                                   {STOCK_SERIES_ISSUE, "NSV"},
                                   {STOCK_SERIES_CONSIGNMENT_RECEIPT, "NLGKP"},
                                   {STOCK_SERIES_CONSIGNMENT_ISSUE, "NLGKV"},
                                   {STOCK_SERIES_PACKAGING_ISSUE, "NLGO"},
                                   {STOCK_SERIES_TO_SHOP, "NLGP"},
                                   {STOCK_SERIES_TO_STORE, "NLGS"}};

// A number cell of the record at a view position; 0 when the store has no such record.
double SettingsNumber(const QuorvelDw* store, int record, int column) {
    if (!store || record < 0 || record >= static_cast<int>(store->viewOrder.size()))
        return 0;
    return PageListCellNumber(*store, *store->viewOrder[record], column);
}

// Needed beside SettingsNumber, which returns 0 for a missing record and so cannot tell it from a
// stored zero.
bool HasRecord(const QuorvelDw* store, int record) {
    return store && record < static_cast<int>(store->viewOrder.size());
}

struct StationDefault {
    const char* label;
    const char* value; // cell 1
};
// The index is the record number in the station store: WarehouseStationRecordOf appends entry r as
// record r, so reordering entries would change the meaning of records.
const StationDefault kStationDefaults[STATION_RECORD_COUNT] = {{"Období Sklad", "0"},
                                                               {"Období skladová karta", "0"},
                                                               {"Zapnout podporu BarCodeReader", "1"},
                                                               {"Zapnout přenos kódu do faktury", "0"}};

} // namespace

const char* StockCardColumnName(int position) {
    return position >= 0 && position < SKL_CELL_COUNT ? kCardColumns[position] : nullptr;
}

const char* StockDocumentSeriesCode(int type) {
    for (const SeriesKind& kind : kSeriesKinds)
        if (kind.type == type)
            return kind.code;
    return "";
}

// An empty code selects the series of all types; otherwise only those of the given type. The code
// can go into the text directly because it comes from the fixed table above.
CString StockDocumentSeriesSelect(int type) {
    const CString code = StockDocumentSeriesCode(type);
    if (code.IsEmpty())
        return "SELECT * FROM CISELNIKDOKLADUSKLAD ORDER BY NAZEVDOKLADU";
    CString select;
    select.Format("SELECT * FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = '%s' ORDER BY NAZEVDOKLADU",
                  code.GetString());
    return select;
}

int TakeStockDocumentNumber(QuorvelFbTransaction& transaction, int seriesKey) {
    return TakeDocumentNumber(transaction, "CISELNIKDOKLADUSKLAD", seriesKey);
}

// Accepts text as well, so a number delivered as a string is still read. Any other kind, such as a
// null, counts as 0.
double FbNumber(const QuorvelFbValue& value) {
    switch (value.kind) {
    case QuorvelFbValue::FB_DOUBLE:
        return value.real;
    case QuorvelFbValue::FB_INT:
    case QuorvelFbValue::FB_INT64:
        return static_cast<double>(value.number);
    case QuorvelFbValue::FB_TEXT:
        return std::atof(value.text);
    default:
        return 0;
    }
}

namespace {

// The settings from a cell reader over `records` records (record, column) -> number.
template <typename Cell> StockValuationSettings ValuationSettingsOf(int records, Cell cell) {
    // Record 0 holds the method and the purchase period, record 1 the selling period. With only
    // record 0, present is true and the selling period reads as zeros.
    StockValuationSettings s;
    s.present = records > 0;
    s.method = static_cast<int>(cell(0, 0));
    s.purchasePeriod[0] = static_cast<int>(cell(0, 1));
    s.purchasePeriod[1] = static_cast<int>(cell(0, 2));
    s.sellingPeriod[0] = static_cast<int>(cell(1, 1));
    s.sellingPeriod[1] = static_cast<int>(cell(1, 2));
    return s;
}

template <typename Cell> SellingPriceSettings PriceSettingsOf(int records, Cell cell) {
    SellingPriceSettings s;
    s.present = records > 0;
    s.mode = static_cast<int>(cell(0, 0));
    s.rounding = static_cast<int>(cell(0, 1));
    // The three markups sit in cells 2 to 4, after the mode and the rounding.
    for (int k = 0; k < 3; ++k)
        s.markup[k] = cell(0, k + 2);
    return s;
}

int RecordsOf(const QuorvelDw* store) {
    return store ? static_cast<int>(store->viewOrder.size()) : 0;
}

// A cell of the rows; 0 outside them.
auto RowCell(const std::vector<std::vector<QuorvelFbValue>>& rows) {
    // The reader holds a reference to the rows, so it must not outlive them; the callers below use
    // it up within one call.
    return [&rows](int record, int column) {
        if (record >= static_cast<int>(rows.size()) || column >= static_cast<int>(rows[record].size()))
            return 0.0;
        return FbNumber(rows[record][column]);
    };
}

} // namespace

StockValuationSettings ReadStockValuationSettings(const QuorvelDw* paramSkladCen) {
    return ValuationSettingsOf(RecordsOf(paramSkladCen),
                               [paramSkladCen](int r, int c) { return SettingsNumber(paramSkladCen, r, c); });
}

StockValuationSettings ReadStockValuationSettings(const std::vector<std::vector<QuorvelFbValue>>& rows) {
    return ValuationSettingsOf(static_cast<int>(rows.size()), RowCell(rows));
}

SellingPriceSettings ReadSellingPriceSettings(const QuorvelDw* paramProdejCen) {
    return PriceSettingsOf(RecordsOf(paramProdejCen),
                           [paramProdejCen](int r, int c) { return SettingsNumber(paramProdejCen, r, c); });
}

SellingPriceSettings ReadSellingPriceSettings(const std::vector<std::vector<QuorvelFbValue>>& rows) {
    return PriceSettingsOf(static_cast<int>(rows.size()), RowCell(rows));
}

void CopyStockSettingsToGlobals(const QuorvelDw* paramSkladCen, const QuorvelDw* paramProdejCen,
                                GlobalSettings& globals) {
    // Globals are overwritten only from records that exist, so an empty or null settings store
    // leaves the current values in force.
    const StockValuationSettings valuation = ReadStockValuationSettings(paramSkladCen);
    if (valuation.present) {
        globals.gStockValuationMethod = valuation.method;
        globals.gPurchaseAveragePeriod[0] = valuation.purchasePeriod[0];
        globals.gPurchaseAveragePeriod[1] = valuation.purchasePeriod[1];
    }
    // The selling period is checked separately because it lives in record 1, and present vouches
    // only for record 0.
    if (HasRecord(paramSkladCen, 1)) {
        globals.gSellingAveragePeriod[0] = valuation.sellingPeriod[0];
        globals.gSellingAveragePeriod[1] = valuation.sellingPeriod[1];
    }
    const SellingPriceSettings prices = ReadSellingPriceSettings(paramProdejCen);
    if (prices.present)
        globals.gSellingPriceMode = prices.mode;
}

QuorvelDwRecord* WarehouseStationRecordOf(QuorvelDw* station, int record) {
    if (!station || record < 0 || record >= STATION_RECORD_COUNT)
        return nullptr;
    // Only the missing tail is added: a store with one record gets the defaults 1, 2 and 3, and
    // its own record stays as it is.
    if (station->recordCount < STATION_RECORD_COUNT) {
        bool appended = false;
        for (int r = station->recordCount; r < STATION_RECORD_COUNT; ++r) {
            // Stops at the first failure, since a later default would otherwise land at the wrong
            // record number.
            if (station->NewRecord() != 0)
                break;
            station->SetCurrentRecordTexts({kStationDefaults[r].label, kStationDefaults[r].value}, {0, 1});
            appended = true;
        }
        if (appended)
            station->Save();
    }
    // Still needed after the filling, because a failed append may leave the store too short.
    if (record >= static_cast<int>(station->viewOrder.size()))
        return nullptr;
    return station->viewOrder[record];
}

// Reading a value may add and save the missing default records. A record that cannot be had gives
// 0.
int WarehouseStationValue(QuorvelDw* station, int record, int cell) {
    const QuorvelDwRecord* found = WarehouseStationRecordOf(station, record);
    return found ? static_cast<int>(PageListCellNumber(*station, *found, cell)) : 0;
}

// Must run before a store or transaction is opened, as they take their login and location from
// these members. Without a manager or its settings, server and databaseFile keep their previous
// values.
void StockDataSource::SetManager(QuorvelFBManagerCore* fbManager) {
    manager = fbManager;
    user = GetDbUserName();
    password = GetDbPassword();
    if (manager && manager->settings) {
        server = manager->settings->GetServer();
        databaseFile = manager->settings->GetDatabaseFile();
    }
}

// Returns a newly allocated store that the caller owns and must delete.
QuorvelDw* StockDataSource::Open(const CString& name, const CString& select,
                                 std::vector<QuorvelFbValue> values) const {
    return new QuorvelDw(name, select, std::move(values), user, password, server, databaseFile,
                         DB_KIND_COMPANY, true);
}

// Each call creates a separate transaction object, so work that must succeed or fail together has
// to share one.
std::unique_ptr<QuorvelFbTransaction> StockDataSource::Begin() const {
    return std::make_unique<QuorvelFbTransaction>(DB_KIND_COMPANY, user, password, server, databaseFile);
}

// Relation 0 ties the manufacturer key in SKL_VYROBCE to supplierStore and shows that store's
// column 0. The supplier store is only referenced here, so it has to be set beforehand.
QuorvelDw* StockDataSource::OpenSkladI(const CString& query, std::vector<QuorvelFbValue> values) const {
    QuorvelDw* store = Open("SkladI", query, std::move(values));
    store->relatedStore[0] = supplierStore;
    store->relationShownColumn[0] = 0;
    store->relationKeyColumn[0] = SKL_VYROBCE;
    store->relationOn[0] = 1;
    return store;
}

QuorvelDw* StockDataSource::OpenParamFirma() const {
    return Open("ParamFirma", "SELECT NAZEVFIRMY, IC,DIC, ULICECP, OBEC, PSC, STATUSPLATCEDPH, VYBERZAZNAMU, "
                              "INDEXZAZNAMU FROM PARAMFIRMA");
}

QuorvelDw* StockDataSource::OpenKategorieSklad() const {
    return Open("CISELNIKKATEGORIISKLAD",
                "SELECT * FROM CISELNIKKATEGORIISKLAD ORDER BY ZKRATKAKATEGORIEZBOZI");
}

// Record 0 of a settings table is the lowest key on every station: the settings windows write
// the records back by key.
QuorvelDw* StockDataSource::OpenParamSkladCen() const {
    return Open("ParamSkladCen", "SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU");
}

QuorvelDw* StockDataSource::OpenParamProdejCen() const {
    return Open("ParamProdejCen", "SELECT * FROM PARAMPRODEJCEN ORDER BY INDEXZAZNAMU");
}

QuorvelDw* StockDataSource::OpenMJ() const {
    return Open("MJ", "SELECT * FROM MJ ORDER BY ZKRATKAMJ");
}

// The record key as second sort term keeps movements of the same day in a stable order.
QuorvelDw* StockDataSource::OpenSkladVydej() const {
    return Open("SkladVydej", "SELECT * FROM SKLADVYDEJ ORDER BY DATUMPOHYBU, INDEXZAZNAMU");
}

QuorvelDw* StockDataSource::OpenSkladVydejQuery(const CString& query,
                                                std::vector<QuorvelFbValue> values) const {
    return Open("SkladVydej", query, std::move(values));
}

QuorvelDw* StockDataSource::OpenSkladPrijem() const {
    return Open("SkladPrijem", "SELECT * FROM SKLADPRIJEM ORDER BY DATUMPOHYBU, INDEXZAZNAMU");
}

QuorvelDw* StockDataSource::OpenSkladPrijemQuery(const CString& query,
                                                 std::vector<QuorvelFbValue> values) const {
    return Open("SkladPrijem", query, std::move(values));
}

// Changes the given cells in memory and, for a store in SQL mode, writes them column by column.
// False means that the record was refused or that a column failed and the old cells were put back.
bool WriteRecordCells(QuorvelDw* store, int record, const std::vector<CString>& texts,
                      const std::vector<int>& columns) {
    if (!store || record < 0 || record >= store->recordCount)
        return false;
    QuorvelDwRecord& row = *store->viewOrder[record];
    // A full copy of the cells, taken before the change, is what the failure path restores.
    const std::vector<COleVariant> old = row.cells;
    const int current = store->currentPosition;
    // SetCurrentRecordTexts works on the current record, so the position is moved for the call and
    // then put back, leaving the user's selection alone.
    store->currentPosition = record;
    store->SetCurrentRecordTexts(texts, columns);
    store->currentPosition = current;
    // Outside SQL mode there is no column to update, and the change in memory is the whole result.
    if (!(store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL))
        return true;
    for (int column : columns)
        if (store->fbSql->UpdateColumn(row.index, column) != 0) {
            // The old cells must be back in the record before the loop, because UpdateColumn is
            // given only the key and the column, not a value.
            row.cells = old;
            // Only columns written before the failing one are written again. For columns 6, 7, 8
            // with a failure at 7, just 6 is rewritten with its old value.
            for (int written : columns) {
                if (written == column)
                    break;
                store->fbSql->UpdateColumn(row.index, written);
            }
            return false;
        }
    return true;
}

// Returns 0 for a missing store, record or column, and for text that does not start with a number.
int RecordCellInt(QuorvelDw* store, int record, int column) {
    if (!store || record < 0 || record >= store->recordCount)
        return 0;
    const std::vector<CString>& texts = store->GetRecordTexts(record);
    return column < static_cast<int>(texts.size()) ? std::atoi(texts[column]) : 0;
}

} // namespace QuorvelUniDLL
