#pragma once
// The warehouse tables as the warehouse code addresses them: the cell positions of stock cards
// and movements, the movement kinds and document-series kinds, the two settings tables, the
// station file "ObdobiSklad.dw" and StockDataSource, the connection record from which every
// warehouse window and computation opens its stores. No windows; GUI thread, like the stores.

#include "app/GlobalTableLoad.h"
#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

// The page frame of the warehouse printouts in tenths of a millimetre on an A4 page.
struct PrintLayout {
    int left = 100;
    int top = 80;
    int right = 2000;
    int bottom = 2700;
    int lineStep = 30;
};

// StockCardRecord: cell positions of a SKLADI row (the flag and key follow as the record's own).
enum StockCardPosition {
    SKL_NAZEV = 0,
    SKL_MERNAJEDNOTKA = 1,
    SKL_SAZBA_DPH = 2,
    SKL_KATEGORIE = 3,
    SKL_VYROBCE = 4,
    SKL_POZNAMKA = 5,
    SKL_PRODCENA1 = 6,
    SKL_PRODCENA2 = 7,
    SKL_PRODCENA3 = 8,
    SKL_PRODANOMJ = 9,
    SKL_PRODANOKC = 10,
    SKL_JEDNOTKOVEOCENENI = 11,
    SKL_NAKOUPENOMJ = 12,
    SKL_NAKOUPENOKC = 13,
    SKL_ZUSTATEKNASKLADEMJ = 14,
    SKL_MINIMUM = 15,
    SKL_DRUHA_MJ = 16,
    SKL_POCET_V_DRUHE_MJ = 17,
    SKL_ZUSTATEKNASKLADECENA = 18,
    SKL_KODPOLOZKY = 19,
    SKL_CELL_COUNT = 20,
};

// The SKLADI column of a cell position; nullptr outside 0-19.
const char* StockCardColumnName(int position);

// StockMovementRecord: cell positions of a SKLADPRIJEM or SKLADVYDEJ row (and of the view
// UNION_SKL_POH_OPT).
enum StockMovementPosition {
    POH_DATUMPOHYBU = 0,
    POH_INDEXSKLADU = 1,
    POH_INDEXPOLOZKY = 2,
    POH_KODDOKLADU = 3,
    POH_CISLODOKLADU = 4,
    POH_FAKTURA = 5,
    POH_INDEXADRESY = 6,
    POH_MNOZSTVIMJ = 7,
    POH_MJ = 8,
    POH_CENAZAMJNAKUP = 9,
    POH_CENACELKEM = 10,
    POH_TEXT = 11,
    POH_DRUHPOHYBU = 12,
    POH_POZNAMKA = 13,
    POH_CENAZAMJPRODEJ = 14,
    POH_CELL_COUNT = 15,
};

// StockMovementKind: the DRUHPOHYBU letter of receipts and issues.
constexpr const char* STOCK_MOVEMENT_RECEIPT = "P";
constexpr const char* STOCK_MOVEMENT_ISSUE = "V";

// StockDocumentSeriesType: the TYPUHRADY of a CISELNIKDOKLADUSKLAD row; the values are the series
// modes of the stock document-series code list.
enum StockDocumentSeriesType {
    STOCK_SERIES_RECEIPT = 501,
    STOCK_SERIES_ISSUE = 502,
    STOCK_SERIES_CONSIGNMENT_RECEIPT = 10,
    STOCK_SERIES_CONSIGNMENT_ISSUE = 11,
    STOCK_SERIES_PACKAGING_ISSUE = 12,
    STOCK_SERIES_TO_SHOP = 13,
    STOCK_SERIES_TO_STORE = 14,
};
// "NSP", "NSV", "NLGKP", "NLGKV", "NLGO", "NLGP", "NLGS"; "" for another value.
const char* StockDocumentSeriesCode(int type);
// The SELECT of the series of one kind, by name; the whole table by name for an unknown kind.
CString StockDocumentSeriesSelect(int type);

// Takes the next number of the stock document series with the key inside the transaction that
// stores the document: the number, or -1 after its box.
int TakeStockDocumentNumber(QuorvelFbTransaction& transaction, int seriesKey);

// PARAMSKLADCEN read by position: record 0 the method and the purchase averaging period, record 1
// the selling averaging period. A missing record reads as zeros and is marked absent.
struct StockValuationSettings {
    bool present = false; // record 0 exists
    int method = 0;
    int purchasePeriod[2] = {};
    int sellingPeriod[2] = {};
};
StockValuationSettings ReadStockValuationSettings(const QuorvelDw* paramSkladCen);
// The same from the rows of "SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU".
StockValuationSettings ReadStockValuationSettings(const std::vector<std::vector<QuorvelFbValue>>& rows);

// PARAMPRODEJCEN record 0 by position: mode, rounding and the three mark-ups in per cent.
struct SellingPriceSettings {
    bool present = false; // record 0 exists
    int mode = 0;
    int rounding = 0;
    double markup[3] = {};
};
SellingPriceSettings ReadSellingPriceSettings(const QuorvelDw* paramProdejCen);
SellingPriceSettings ReadSellingPriceSettings(const std::vector<std::vector<QuorvelFbValue>>& rows);
// A number read by a transaction: NULL and blobs 0, texts as atof reads them.
double FbNumber(const QuorvelFbValue& value);

// Copies the warehouse settings into the globals: the method and the two periods from
// PARAMSKLADCEN, the selling-price mode from PARAMPRODEJCEN. A table without a record leaves the
// globals that record would give unchanged.
void CopyStockSettingsToGlobals(const QuorvelDw* paramSkladCen, const QuorvelDw* paramProdejCen,
                                GlobalSettings& globals);

// Writes the texts into cells of a store's record (a view position) and, in SQL mode, their
// columns one after the other: false after a refused write (shown by the store), with the
// record's cells and the columns written before it as they were.
bool WriteRecordCells(QuorvelDw* store, int record, const std::vector<CString>& texts,
                      const std::vector<int>& columns);
// A cell of a store's record read as atoi reads its text; 0 outside the records or columns.
int RecordCellInt(QuorvelDw* store, int record, int column);

// Records of the station file "ObdobiSklad.dw".
enum WarehouseStationRecord {
    STATION_OBDOBI_SKLAD = 0,          // cells 1, 2: the movement window's period
    STATION_OBDOBI_SKLADOVA_KARTA = 1, // cells 1, 2: the period of the period reports
    STATION_BARCODE_READER = 2,        // cell 1: 1 barcode-reader support on
    STATION_CODE_TO_INVOICE = 3,       // cell 1: 1 the item code goes into invoice lines
    STATION_RECORD_COUNT = 4,
};
// The record of the station store; records that the file lacks are appended first with their
// labels and defaults (barcode support 1, code transfer 0, periods 0) and the file is saved.
// nullptr for no store or a record outside 0-3.
QuorvelDwRecord* WarehouseStationRecordOf(QuorvelDw* station, int record);
// A whole-number cell of a station record; 0 when there is none.
int WarehouseStationValue(QuorvelDw* station, int record, int cell);

// The connection record of a warehouse window.
struct StockDataSource {
    // Fills the four texts from the manager (not owned here: the window that made it destroys it).
    void SetManager(QuorvelFBManagerCore* manager);

    QuorvelFBManagerCore* manager = nullptr;
    CString user;
    CString password;
    CString server;
    CString databaseFile;
    QuorvelDw* unitStore = nullptr;     // MJ
    QuorvelDw* supplierStore = nullptr; // VYROBCI: the related store of every SKLADI store
    QuorvelDw* categoryStore = nullptr; // CISELNIKKATEGORIISKLAD
    QuorvelDw* vatNameStore = nullptr;  // NAZVYSAZEBDPH
    QuorvelDw* stockStore = nullptr;    // SKLADI of the warehouse panel
    QuorvelDw* customerStore = nullptr; // ADRESY of the warehouse panel

    // A new SQL-mode store on the company database, its "?" markers bound to the values; the
    // caller owns it. A failed read is shown and gives a store without rows.
    QuorvelDw* Open(const CString& name, const CString& select,
                    std::vector<QuorvelFbValue> values = {}) const;
    // A transaction on the company database with this login.
    std::unique_ptr<QuorvelFbTransaction> Begin() const;

    // The openers; each store is the caller's.
    QuorvelDw* OpenSkladI(const CString& query, std::vector<QuorvelFbValue> values = {}) const;
    QuorvelDw* OpenParamFirma() const;
    QuorvelDw* OpenKategorieSklad() const;
    QuorvelDw* OpenParamSkladCen() const;
    QuorvelDw* OpenParamProdejCen() const;
    QuorvelDw* OpenMJ() const;
    QuorvelDw* OpenSkladVydej() const;
    QuorvelDw* OpenSkladVydejQuery(const CString& query, std::vector<QuorvelFbValue> values = {}) const;
    QuorvelDw* OpenSkladPrijem() const;
    QuorvelDw* OpenSkladPrijemQuery(const CString& query, std::vector<QuorvelFbValue> values = {}) const;
};

} // namespace QuorvelUniDLL
