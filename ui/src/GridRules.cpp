#include "ui/GridRules.h"

#include <algorithm>
#include <cstdlib>

namespace QuorvelUniDLL {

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
        for (int p = std::min(page.line0Number - 2, last); p >= 0; --p)
            if (store.viewOrder[p]->flags & DW_REC_SHOWN)
                return p;
        return -1;
    }
    case GRID_CMD_LINE_DOWN:
        if (count < page.lines)
            return -1;
        return page.line1Number > 0 ? page.line1Number - 1 : page.first;
    case GRID_CMD_PAGE_DOWN:
        if (count > page.lines && page.first <= count - page.lines)
            return page.first + page.lines - 1;
        return -1;
    case GRID_CMD_LAST_PAGE:
        return count >= page.lines ? count - page.lines : -1;
    default:
        return -1;
    }
}

int GridFirstLockedCell(int totalCells, int columns, const std::vector<CString>& lineNumbers) {
    for (size_t j = 0; j < lineNumbers.size(); ++j)
        if (lineNumbers[j].IsEmpty())
            return std::min(totalCells, columns * static_cast<int>(j));
    return totalCells;
}

int GridLinePosition(const CString& lineNumber) {
    if (lineNumber.IsEmpty())
        return -1;
    const int number = std::atoi(lineNumber);
    return number < 1 ? -1 : number - 1;
}

int GridNewRecordFirst(int count, int lines) {
    if (count >= lines - 1)
        return std::max(0, count - lines / 2);
    return 0;
}

CString GridPeriodText(DateInt from, DateInt to) {
    return CString(" od: ") + FormatDateInt(from) + " do: " + FormatDateInt(to);
}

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
    for (int p = 0; p < count; ++p) {
        QuorvelDwRecord& record = *store.viewOrder[p];
        record.flags |= DW_REC_SHOWN;
        if (searchActive && !(record.flags & DW_REC_FOUND))
            record.flags &= ~DW_REC_SHOWN;
        const long long date = GridCellInteger(store, record, dateColumn);
        if (date < from || date > to)
            record.flags &= ~DW_REC_SHOWN;
        else if (firstInside < 0)
            firstInside = p;
    }
    return firstInside;
}

void GridClearSearch(QuorvelDw& store) {
    store.searchActive = 0;
    for (QuorvelDwRecord* record : store.viewOrder)
        record->flags = (record->flags & ~DW_REC_FOUND) | DW_REC_SHOWN;
}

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
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool GridParsePeriodDate(const CString& text, DateInt& date) {
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        date = NO_DATE;
        return true;
    }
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
void AppendPadded(CString& out, const CString& text, int width) {
    for (int i = text.GetLength(); i < width; ++i)
        out += "  ";
    out += text;
}

} // namespace

CString GridReportMarkup(QuorvelDw& store, const GridReportSpec& spec) {
    const int columns = std::min(spec.columnCount, GRID_REPORT_COLUMNS);
    const int written = std::min(static_cast<int>(spec.kinds.size()), GRID_REPORT_COLUMNS);
    std::vector<CString> tags;
    for (int j = 0; j < std::max(columns, written); ++j)
        tags.push_back(GridReportTag(j, spec.columnStep, spec.leftShift));

    std::string out;
    out.reserve(static_cast<size_t>(store.viewOrder.size()) * 16 * static_cast<size_t>(written + 1) + 256);
    CString header("<P>");
    for (int j = 0; j < columns; ++j)
        header += tags[j] + spec.titles[j];
    header += "<S45></P><P><S00></P>";
    out += header.str();

    int lines = 0;
    CString value;
    CString line;
    const int count = static_cast<int>(store.viewOrder.size());
    for (int p = 0; p < count; ++p) {
        if (!(store.viewOrder[p]->flags & DW_REC_SHOWN))
            continue;
        ++lines;
        line = "<P>";
        const std::vector<CString>* texts = written > 1 ? &store.GetRecord(p) : nullptr;
        for (int j = 0; j < written; ++j) {
            line += tags[j];
            if (j == 0) {
                value.Format("%d ", lines);
                AppendPadded(line, value, 5);
                continue;
            }
            const int field = spec.fields[j] - 1;
            const CString text =
                field >= 0 && field < static_cast<int>(texts->size()) ? (*texts)[field] : CString();
            switch (spec.kinds[j]) {
            case 1:
                value.Format("%.2f ", std::atof(text));
                AppendPadded(line, value, 13);
                break;
            case 3:
                line += FormatDateInt(std::atoi(text));
                break;
            case 7:
                value.Format("%.3f", std::atof(text));
                line += value;
                break;
            default:
                line += text;
                break;
            }
        }
        line += "<S45></P>";
        out += line.str();
    }
    CString total;
    total.Format("<P><S00>Celkem záznamů: %d ", lines);
    total += spec.totalSuffix + "<S45></P>";
    out += total.str();
    return CString(std::move(out));
}

} // namespace QuorvelUniDLL
