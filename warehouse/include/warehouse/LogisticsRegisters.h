#pragma once
// The five logistics registers: goods at partners that never touch a stock card's balance. The
// register kind selects the table, the document series and every text the menu, the records
// window and the printouts show for it. Also the cell positions of a register record, its
// recomputation and the statements that read a register. No windows, no state.

#include <vector>

#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// LogisticsRegister: the register kind 0-4.
enum LogisticsRegister {
    LOGISTICS_CONSIGNMENT_RECEIVED = 0,
    LOGISTICS_CONSIGNMENT_HANDED = 1,
    LOGISTICS_PACKAGING = 2,
    LOGISTICS_SHOP = 3,
    LOGISTICS_STORE = 4,
    LOGISTICS_REGISTER_COUNT = 5,
};

// Cell positions of a record of a register table ("SELECT *" order).
enum LogisticsColumn {
    LG_INDEXPOLOZKY = 0,
    LG_DOKLADODESLANI = 1,
    LG_DATUMODESLANI = 2,
    LG_ADRESAODESLANI = 3,
    LG_MNOZSTVI_ODESL = 4,
    LG_MJ = 5,
    LG_CENAMJ_ODESL = 6,
    LG_CENACELK_ODESL = 7,
    LG_TEXT_ODESL = 8,
    LG_POZNAMKA_ODESL = 9,
    LG_DATUMVRACENI = 10,
    LG_MNOZSTVI_VRAC = 11,
    LG_DOKLADVRACENI = 12,
    LG_CENAMJ_VRAC = 13,
    LG_CENACELK_VRAC = 14,
    LG_TEXT_VRAC = 15,
    LG_POZNAMKA_VRAC = 16,
    LG_DATUMVYDEJE = 17,
    LG_ADRESAVYDEJ = 18,
    LG_MNOZSTVI_VYDEJ = 19,
    LG_DOKLADVYDEJ = 20,
    LG_CENAMJ_VYDEJ = 21,
    LG_CENACELK_VYDEJ = 22,
    LG_TEXT_VYDEJ = 23,
    LG_POZNAMKA_VYDEJ = 24,
    LG_MNOZSTVI_ZUST = 25,
    LG_CENACELK_ZUST = 26,
    LG_CELL_COUNT = 27,
};

// Events between the records window, the menu and the stock card window.
enum LogisticsEventCode {
    EV_LOGISTICS_REOPEN_SHOP = 3600,
    EV_LOGISTICS_REOPEN_STORE = 3601,
    EV_LOGISTICS_REOPEN_PACKAGING = 3602,
    EV_LOGISTICS_REOPEN_RECEIVED = 3603,
    EV_LOGISTICS_REOPEN_HANDED = 3604,
};

// Every text of one register.
struct LogisticsRegisterTexts {
    const char* table;             // LOGIST_KOMISE_P ...
    const char* seriesType;        // TYPUHRADY of its document series: "NLGKP" ...
    const char* windowTitle;       // caption of the records window
    const char* documentName;      // the printout menu's heading and the number prompt's caption
    const char* printTitle;        // "PŘÍJEMKA DO KOMISE" ...: title of the document printouts
    const char* partnerCaption;    // "Přijato od" ...
    const char* numberPrompt;      // "Zadejte číslo příjemky" ...
    const char* documentWord;      // "příjemka" ...
    const char* journalRegister;   // "přijato do komisního prodeje" ...
    const char* inventoryRegister; // "přijato do komise" ...
    const char* inventoryDelivered;
    const char* inventorySold;
    const char* menuDelivered; // printout menu row of journal mode 0
    const char* menuSold;      // printout menu row of journal mode 2
    const char* captionDate;   // detail captions of columns 2, 3, 17 and 18
    const char* captionPartner;
    const char* captionSaleDate;
    const char* captionSalePartner;
    int reopenCode;   // what the records window posts to the menu after a period change
    int menuButtonId; // the menu's button of the register
};

// The texts of a register kind; kind 0's for a kind outside 0-4.
const LogisticsRegisterTexts& LogisticsTexts(int kind);

// The journal's mode word ("příjem", "vráceno", "prodáno" ...) and the heading of its partner
// column, by mode 0-2 and register kind.
const char* LogisticsJournalModeWord(int mode, int kind);
const char* LogisticsJournalPartnerWord(int mode, int kind);

// The record columns the journal prints for a mode: date, document, quantity, unit price, total,
// text and partner.
struct LogisticsJournalColumns {
    int date, document, quantity, unitPrice, total, text, partner;
};
LogisticsJournalColumns LogisticsJournalColumnsOf(int mode);

// The 27 detail captions of a register and their label kinds.
std::vector<CString> LogisticsDetailCaptions(int kind);
std::vector<int> LogisticsDetailKinds();

// Relation slot (0-4) of a store: its key column shows column 0 of the related store.
void SetLogisticsRelation(QuorvelDw& store, int slot, int keyColumn, QuorvelDw* related);

// The register's records of a period, "?" bound to the first and last day.
CString LogisticsPeriodSelect(int kind);
// The records of one delivery document, "?" bound to the typed number: detailed order (by the
// three dates and key) or brief order (delivery date and key).
CString LogisticsDocumentSelect(int kind, bool detailed);
// Per partner, item and unit what was delivered up to the date and what of it came back or was
// sold up to that date (returns and sales without a date count); "?" bound to the date three
// times. Columns: partner, item, DODANO, MJ, VRACENO, PRODANO, POCET.
CString LogisticsInventorySelect(int kind);

// Takes the next number of the document series with the key and writes "%s %d" of the series
// code and that number into DOKLADODESLANI of the record with the key, in one transaction on the
// register store's connection, so that no other station gets the same number. The text, or ""
// after its box (nothing taken, nothing written). The store's memory is not touched.
CString NumberLogisticsRecord(QuorvelDw& registerStore, int kind, int seriesKey, const CString& seriesCode,
                              int recordKey, int& number);

// The derived cells of a record (7, 14, 22, 25, 26) from its quantities and unit prices.
struct LogisticsDerivedCells {
    double deliveredTotal = 0; // 7
    double returnedTotal = 0;  // 14
    double soldTotal = 0;      // 22
    double remaining = 0;      // 25
    double remainingValue = 0; // 26
};
LogisticsDerivedCells RecomputeLogisticsCells(double delivered, double deliveredPrice, double returned,
                                              double returnedPrice, double sold, double soldPrice);
// The derived cells of the store's record at a view position.
LogisticsDerivedCells RecomputeLogisticsRecord(const QuorvelDw& store, int position);
// The values the typed cell at `column` (a quantity or unit price: 4, 6, 11, 13, 19, 21) of the
// record may take so that it and every cell derived from it stay within their columns' ranges,
// the record's other typed cells as they are. Other columns, and a record whose derived cells
// are beyond their columns whatever the cell holds, get the column's own range.
QuorvelDwValueRange LogisticsTypedCellRange(const QuorvelDw& store, int position, int column);
// The columns the user types that the derived cells are computed from.
inline constexpr int kLogisticsTypedColumns[6] = {LG_MNOZSTVI_ODESL, LG_CENAMJ_ODESL, LG_MNOZSTVI_VRAC,
                                                  LG_CENAMJ_VRAC,    LG_MNOZSTVI_VYDEJ, LG_CENAMJ_VYDEJ};
// The UPDATE of only the five derived columns of a record by key, values in order (the key
// last).
CString LogisticsDerivedUpdate(int kind);
std::vector<QuorvelFbValue> LogisticsDerivedValues(const LogisticsDerivedCells& cells, int key);

// The inventory date of a typed text (DD.MM.YYYY as the date fields read it); false for a text
// that is no calendar date, with date unchanged.
bool ParseLogisticsInventoryDate(const CString& text, DateInt& date);

// True when a balance prints as 0.000 and therefore counts as zero.
bool LogisticsBalanceIsZero(double balance);

// One register record as the printouts read it: the texts of its 27 cells (item and partner
// columns as their related names) and the numbers of its cells.
struct LogisticsPrintRecord {
    std::vector<CString> text;
    std::vector<double> number;
    CString Text(int column) const;
    double Number(int column) const;
    DateInt Date(int column) const { return static_cast<DateInt>(Number(column)); }
};
// The record of a store at a view position, its relation columns resolved.
LogisticsPrintRecord ReadLogisticsPrintRecord(QuorvelDw& store, int position);

// The records of a store over LogisticsDocumentSelect whose document number is exactly the typed
// one: the database compares without regard to case and trailing spaces, the document does not.
std::vector<LogisticsPrintRecord> ReadLogisticsDocument(QuorvelDw& store, const CString& number);

// One line of the inventory store.
struct LogisticsInventoryRow {
    CString partner;
    CString item;
    CString unit;
    double delivered = 0;
    double returned = 0;
    double sold = 0;
};
// The lines of a store over LogisticsInventorySelect, relations resolved.
std::vector<LogisticsInventoryRow> ReadLogisticsInventoryRows(QuorvelDw& store);

} // namespace QuorvelUniDLL
