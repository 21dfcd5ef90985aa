#pragma once
// The window-free rules of the grid window and its period prompt: paging, locking of empty
// lines, the current position, the period filter over a store's record flags, the search flags,
// the period dates the prompt accepts and the report mark-up. GUI thread only, like the store.

#include <vector>

#include "plat/cstring.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

constexpr int GRID_MAX_COLUMNS = 50;
constexpr int GRID_MAX_CELLS = 300;
// Report columns: the row number plus at most 49 fields.
constexpr int GRID_REPORT_COLUMNS = 50;

enum GridCommand {
    GRID_CMD_CLOSE = 5100,
    GRID_CMD_NEW = 5101,
    GRID_CMD_SEARCH = 5102,
    GRID_CMD_STATUS = 5103,
    GRID_CMD_DELETE = 5104,
    GRID_CMD_LINE_UP = 5105,
    GRID_CMD_LINE_DOWN = 5106,
    GRID_CMD_PAGE_DOWN = 5107,
    GRID_CMD_PAGE_UP = 5108,
    GRID_CMD_FIRST_PAGE = 5109,
    GRID_CMD_LAST_PAGE = 5110,
    GRID_CMD_END_SEARCH = 5111,
    GRID_CMD_PERIOD = 5112,
    GRID_CMD_SET_PERIOD = 5113,
    GRID_CMD_REPORT = 5114,
};

// What a paging command needs to know of the page shown: the store's record count, the grid's
// line count, the first displayed position and the numbers (1-based store positions, 0 for an
// empty line) on lines 0 and 1.
struct GridPage {
    int count = 0;
    int lines = 0;
    int first = 0;
    int line0Number = 0;
    int line1Number = 0;
};

// The position a paging command draws from, or -1 when it draws nothing. The one-line-up command
// looks backwards in the store for the nearest record that passes the filter.
int GridPagingTarget(const QuorvelDw& store, int command, const GridPage& page);

// The first cell to lock: columns x the first line whose number text is empty, or total cells
// when every line holds a record.
int GridFirstLockedCell(int totalCells, int columns, const std::vector<CString>& lineNumbers);

// The store position of a line from its number text; -1 when it is empty or below 1.
int GridLinePosition(const CString& lineNumber);

// The first position after adding a record: count - lines / 2 for a store of lines - 1 records
// or more, 0 for smaller stores.
int GridNewRecordFirst(int count, int lines);

// " od: 01.01.2024 do: 31.01.2024".
CString GridPeriodText(DateInt from, DateInt to);

// The integer a record's cell holds, by its column's type (text read as atoi reads it).
long long GridCellInteger(const QuorvelDw& store, const QuorvelDwRecord& record, int column);

// Marks the records inside [from, to] (both inclusive) of the date column DW_REC_SHOWN, the
// others not; while a search is active, records without DW_REC_FOUND are not shown either. The
// first record inside the period (search aside), or -1.
int GridApplyPeriod(QuorvelDw& store, DateInt from, DateInt to, int dateColumn, bool searchActive);

// Ends a search in the store: searchActive 0, DW_REC_FOUND cleared and DW_REC_SHOWN set on every
// record.
void GridClearSearch(QuorvelDw& store);
// Hides every record without DW_REC_FOUND; the first found position, or -1.
int GridShowFoundOnly(QuorvelDw& store);

// The number of days of a month (0 for a month outside 1-12); Gregorian leap years.
int GridDaysInMonth(int month, int year);
// A period date from the prompt: an empty text is NO_DATE; a filled one must name a real day
// ("31.2.2024", "1.13.2024" and "x" do not). False when it does not.
bool GridParsePeriodDate(const CString& text, DateInt& date);

// The report of a grid: its heading and row/cell mark-up of the shown records.
struct GridReportSpec {
    CString title;
    int columnCount = 2;                  // report columns, the row number included
    CString titles[GRID_REPORT_COLUMNS];  // column 0 empty
    int fields[GRID_REPORT_COLUMNS] = {}; // 1-based store columns; column 0 unused
    std::vector<int> kinds;               // one per report column written in the record lines
    int columnStep = 7;
    int leftShift = 4;
    CString totalSuffix;
    // The paged list's form: given positions per column (-1 leaves the column out), the row
    // number padded to 6, only found records, whole numbers padded to 10 and three-decimal
    // amounts followed by a space.
    std::vector<int> positions;
    int numberWidth = 5;
    bool foundOnly = false;
    bool listKinds = false;
};

// The cell tag of report column j: "<S0n>" below 10 (0 for a negative position), else "<Snn>".
CString GridReportTag(int column, int columnStep, int leftShift);
// The report heading: title + period text + (" - výběr: 'text' " while searching, else the suffix).
CString GridReportHeading(const CString& title, const CString& periodText, bool searchActive,
                          const CString& searchText, const CString& headingSuffix);
// The mark-up: the header line, an empty line, one line per shown record in view order and the
// total line "Celkem záznamů: n " + suffix.
CString GridReportMarkup(QuorvelDw& store, const GridReportSpec& spec);

} // namespace QuorvelUniDLL
