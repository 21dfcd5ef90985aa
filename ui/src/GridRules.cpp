/*
 * Holds the grid's paging, filtering and report rules as functions over a store, needing no
 * window. Two record flags carry the state: DW_REC_FOUND marks a search hit and DW_REC_SHOWN a
 * record to display. The period and search functions rewrite them along viewOrder, and upward
 * paging and the report read them. Positions are indexes into viewOrder from 0, while line numbers
 * count from 1.
 */
#include "ui/GridRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace QuorvelUniDLL {

// Returns the position the command leads to, or -1 when it has no target.
int GridPagingTarget(const QuorvelDw& store, int command, const GridPage& page) {
    const int count = page.count;
    if (count < 1)
        return -1;
    switch (command) {
    case GRID_CMD_FIRST_PAGE:
        return 0;
    case GRID_CMD_PAGE_UP:
        return page.first < page.lines ? 0 : page.first - page.lines;
    case GRID_CMD_LINE_UP: {
        if (page.first == 0)
            return 0;
        const int last = static_cast<int>(store.viewOrder.size()) - 1;
        // Line number 8 is position 7, so the search for the record above starts at 6, which
        // explains the - 2. Hidden records are passed over, and the start is capped at the last
        // position in case the number exceeds the store.
        for (int p = std::min(page.line0Number - 2, last); p >= 0; --p)
            if (store.viewOrder[p]->flags & DW_REC_SHOWN)
                return p;
        return -1;
    }
    case GRID_CMD_LINE_DOWN:
        if (count < page.lines)
            return -1;
        // The second line's number, turned into a position, becomes the target; without one the
        // page stays where it is.
        return page.line1Number > 0 ? page.line1Number - 1 : page.first;
    case GRID_CMD_PAGE_DOWN:
        // Pages overlap by one line: with 50 records and 20 lines, position 0 leads to 19. Beyond
        // position 30 there is no further page.
        if (count > page.lines && page.first <= count - page.lines)
            return page.first + page.lines - 1;
        return -1;
    case GRID_CMD_LAST_PAGE:
        return count >= page.lines ? count - page.lines : -1;
    default:
        return -1;
    }
}

// Returns the index of the first cell on the first line without a number, counting cells row by
// row: with 5 columns and line index 2 empty it is 10. When each line has a number, the result is
// totalCells.
int GridFirstLockedCell(int totalCells, int columns, const std::vector<CString>& lineNumbers) {
    for (size_t j = 0; j < lineNumbers.size(); ++j)
        if (lineNumbers[j].IsEmpty())
            return std::min(totalCells, columns * static_cast<int>(j));
    return totalCells;
}

int GridLinePosition(const CString& lineNumber) {
    if (lineNumber.IsEmpty())
        return -1;
    // Text that does not begin with a number reads as 0 and so gives -1.
    const int number = std::atoi(lineNumber);
    return number < 1 ? -1 : number - 1;
}

int GridNewRecordFirst(int count, int lines) {
    // Leaves room below the last record once the page is nearly full: 30 records on 20 lines start
    // at position 20, so the new one falls mid-page. With 18 records the page starts at 0.
    if (count >= lines - 1)
        return std::max(0, count - lines / 2);
    return 0;
}

CString GridPeriodText(DateInt from, DateInt to) {
    return CString(" od: ") + FormatDateInt(from) + " do: " + FormatDateInt(to);
}

// A cell is a variant, so the column's type decides which member may be read. A column the record
// lacks gives 0, a column without a declared type is read as text, and fractions are cut toward
// zero.
long long GridCellInteger(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    if (column < 0 || column >= static_cast<int>(record.cells.size()))
        return 0;
    const COleVariant& cell = record.cells[column];
    const int type =
        column < static_cast<int>(store.columnTypes.size()) ? store.columnTypes[column] : DW_EMPTY;
    switch (type) {
    case DW_CHAR:
        return cell.cVal;
    case DW_INT:
        return cell.lVal;
    case DW_SHORT_INT:
        return cell.iVal;
    case DW_BOOL:
        return cell.boolVal;
    case DW_LONG_INT:
        return cell.llVal;
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        return static_cast<long long>(cell.fltVal);
    case DW_DOUBLE:
        return static_cast<long long>(cell.dblVal);
    default:
        return std::atoll(cell.strVal);
    }
}

int GridApplyPeriod(QuorvelDw& store, DateInt from, DateInt to, int dateColumn, bool searchActive) {
    int firstInside = -1;
    const int count = static_cast<int>(store.viewOrder.size());
    // Whole-number cells, the usual date column, are read directly.
    const bool plainInt = dateColumn >= 0 && dateColumn < static_cast<int>(store.columnTypes.size()) &&
                          store.columnTypes[dateColumn] == DW_INT;
    for (int p = 0; p < count; ++p) {
        QuorvelDwRecord& record = *store.viewOrder[p];
        // Starting from shown lets a wider period bring back records that a narrower one hid.
        uint32_t flags = record.flags | DW_REC_SHOWN;
        if (searchActive && !(flags & DW_REC_FOUND))
            flags &= ~DW_REC_SHOWN;
        const long long date = plainInt && dateColumn < static_cast<int>(record.cells.size())
                                   ? record.cells[dateColumn].lVal
                                   : GridCellInteger(store, record, dateColumn);
        // Both limits belong to the period. Dates are year, month and day in one number, such as
        // 20240131, so comparing numbers compares dates.
        if (date < from || date > to)
            flags &= ~DW_REC_SHOWN;
        else if (firstInside < 0)
            firstInside = p;
        record.flags = flags;
    }
    return firstInside;
}

// Shows every record again, including those outside a period; GridApplyPeriod has to run
// afterwards if a period is still to hold.
void GridClearSearch(QuorvelDw& store) {
    store.searchActive = 0;
    for (QuorvelDwRecord* record : store.viewOrder)
        record->flags = (record->flags & ~DW_REC_FOUND) | DW_REC_SHOWN;
}

// Only takes the shown flag away, so a hit that a period has hidden stays hidden. Returns the
// position of the first hit, or -1 without one.
int GridShowFoundOnly(QuorvelDw& store) {
    int first = -1;
    const int count = static_cast<int>(store.viewOrder.size());
    for (int p = 0; p < count; ++p) {
        QuorvelDwRecord& record = *store.viewOrder[p];
        if (record.flags & DW_REC_FOUND) {
            if (first < 0)
                first = p;
        } else {
            record.flags &= ~DW_REC_SHOWN;
        }
    }
    return first;
}

int GridDaysInMonth(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 for a bad month makes GridParsePeriodDate refuse the date, since a day of 1 or more
    // exceeds it.
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool GridParsePeriodDate(const CString& text, DateInt& date) {
    CString trimmed = text;
    trimmed.Trim();
    // An empty field is valid and means no limit date; on refused text the caller's date is left
    // untouched.
    if (trimmed.IsEmpty()) {
        date = NO_DATE;
        return true;
    }
    // 20240230 splits into 2024, 2 and 30, and is refused because that February has 29 days.
    const DateInt parsed = ParseDateInt(2, trimmed);
    const int year = parsed / 10000;
    const int month = parsed / 100 % 100;
    const int day = parsed % 100;
    if (year < 1000 || year > 9999 || day < 1 || day > GridDaysInMonth(month, year))
        return false;
    date = parsed;
    return true;
}

CString GridReportTag(int column, int columnStep, int leftShift) {
    const int position = column * columnStep - leftShift;
    CString tag;
    // The tag has at least two digits: 5 gives "<S05>", and a negative position is raised to
    // "<S00>".
    if (position < 10)
        tag.Format("<S0%d>", position < 0 ? 0 : position);
    else
        tag.Format("<S%d>", position);
    return tag;
}

CString GridReportHeading(const CString& title, const CString& periodText, bool searchActive,
                          const CString& searchText, const CString& headingSuffix) {
    CString heading = title + periodText;
    if (searchActive)
        heading += CString(" - výběr: '") + searchText + "' ";
    else
        heading += headingSuffix;
    return heading;
}

namespace {

// Two spaces for every character the text falls short of width, put in front of it.
void AppendPadded(std::string& out, const char* text, int length, int width) {
    for (int i = length; i < width; ++i)
        out += "  ";
    out.append(text, static_cast<size_t>(length));
}

// A relation counts only when it is both switched on and has a store to look in.
bool AnyRelationOn(const QuorvelDw& store) {
    for (int k = 0; k < 5; ++k)
        if (store.relationOn[k] && store.relatedStore[k])
            return true;
    return false;
}

} // namespace

// Writes a heading line, one line per record that passes the filters, and a total. The titles must
// cover the heading columns, and the fields must cover the kinds from index 1 on, as neither is
// checked here.
CString GridReportMarkup(QuorvelDw& store, const GridReportSpec& spec) {
    const int columns = std::min(spec.columnCount, GRID_REPORT_COLUMNS);
    const int written = std::min(static_cast<int>(spec.kinds.size()), GRID_REPORT_COLUMNS);
    std::vector<std::string> tags;
    for (int j = 0; j < std::max(columns, written); ++j) {
        // An explicit position replaces the step: negating it as the shift makes GridReportTag
        // return it unchanged, so 12 gives "<S12>". A negative one leaves the column out, and its
        // empty tag keeps the indexes in step.
        if (j < static_cast<int>(spec.positions.size()))
            tags.push_back(spec.positions[j] < 0 ? std::string()
                                                 : GridReportTag(0, 0, -spec.positions[j]).str());
        else
            tags.push_back(GridReportTag(j, spec.columnStep, spec.leftShift).str());
    }
    const auto skipped = [&](int j) {
        return j < static_cast<int>(spec.positions.size()) && spec.positions[j] < 0;
    };

    std::string out;
    out.reserve(store.viewOrder.size() * (16 + 20 * static_cast<size_t>(written)) + 256);
    out += "<P>";
    for (int j = 0; j < columns; ++j)
        if (!skipped(j))
            out += tags[j] + spec.titles[j].str();
    out += "<S45></P><P><S00></P>";

    // Without relations a field's text form is its cell's text: only the fields are converted.
    const bool relations = AnyRelationOn(store);
    const int count = static_cast<int>(store.viewOrder.size());
    int lines = 0;
    char buffer[400]; // room for "%.2f" of the largest double
    for (int p = 0; p < count; ++p) {
        const QuorvelDwRecord& record = *store.viewOrder[p];
        if (!(record.flags & DW_REC_SHOWN) || (spec.foundOnly && !(record.flags & DW_REC_FOUND)))
            continue;
        // Counts written lines, not positions, so the numbering has no gaps where records are left
        // out.
        ++lines;
        // GetRecord supplies the texts when relations are on. Column 0 holds the line number and
        // needs no field, hence the test for more than one column.
        const std::vector<CString>* texts = relations && written > 1 ? &store.GetRecord(p) : nullptr;
        out += "<P>";
        for (int j = 0; j < written; ++j) {
            if (skipped(j))
                continue;
            out += tags[j];
            if (j == 0) {
                const int n = std::snprintf(buffer, sizeof buffer, "%d ", lines);
                AppendPadded(out, buffer, n, spec.numberWidth);
                continue;
            }
            // Field numbers count from 1; 0 or a number past the record leaves the text empty.
            const int field = spec.fields[j] - 1;
            CString text;
            if (texts)
                text = field >= 0 && field < static_cast<int>(texts->size()) ? (*texts)[field] : CString();
            else if (field >= 0 && field < static_cast<int>(record.cells.size()) && field < store.columnCount)
                text = store.CellToText(field, record.cells[field]);
            switch (spec.kinds[j]) {
            case 1: {
                // 1234.5 becomes "1234.50 ", 8 characters, and gets 10 spaces in front for the 5
                // missing from 13.
                const int n = std::snprintf(buffer, sizeof buffer, "%.2f ", std::atof(text));
                AppendPadded(out, buffer, n, 13);
                break;
            }
            case 3:
                out += FormatDateInt(std::atoi(text)).str();
                break;
            case 6:
                if (spec.listKinds) {
                    const int n = std::snprintf(buffer, sizeof buffer, "%d ", std::atoi(text));
                    AppendPadded(out, buffer, n, 10);
                } else {
                    out += text.str();
                }
                break;
            case 7:
                // The arguments are evaluated before append runs, so buffer is already filled when
                // it is copied.
                out.append(buffer,
                           static_cast<size_t>(std::snprintf(
                               buffer, sizeof buffer, spec.listKinds ? "%.3f " : "%.3f", std::atof(text))));
                break;
            default:
                out += text.str();
                break;
            }
        }
        out += "<S45></P>";
    }
    // The total is the number of lines written, which may be less than the store's record count.
    const int n = std::snprintf(buffer, sizeof buffer, "%d ", lines);
    out += "<P><S00>Celkem záznamů: ";
    out.append(buffer, static_cast<size_t>(n));
    out += spec.totalSuffix.str();
    out += "<S45></P>";
    return CString(std::move(out));
}

} // namespace QuorvelUniDLL
