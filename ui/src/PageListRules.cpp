/*
 * Turns the records of a store into the text lines of a list and the markup of a report, and holds
 * the rules around that list: filtering, showing only chosen records, waiting for a save and
 * placing the window's controls. Positions run through the store's viewOrder, while a full line
 * ends with the record's own index, which leads from a line back to its record whatever the order.
 * Filters work through flags on the records and leave the order alone. A report has to be defined
 * before its offsets are set, and its markup is then built from both.
 */
#include "ui/PageListRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "store/DateInt.h"
#include "store/TextHelpers.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

namespace {

// A column without a type counts as DW_EMPTY, so callers reach their default branch instead of
// reading past the vector.
int ColumnType(const QuorvelDw& store, int column) {
    return column >= 0 && column < static_cast<int>(store.columnTypes.size()) ? store.columnTypes[column]
                                                                              : DW_EMPTY;
}

// A relation counts only if it is switched on and its store is there. The answer decides whether
// texts come from GetRecord or straight from the cells.
bool AnyRelationOn(const QuorvelDw& store) {
    for (int k = 0; k < 5; ++k)
        if (store.relationOn[k] && store.relatedStore[k])
            return true;
    return false;
}

// The date as FormatDateInt writes it into text, an invalid one as no text; an eight-digit date
// without the texts of its parts.
void WriteDateText(std::string& text, DateInt date) {
    text.clear();
    // The text was cleared first because the caller reuses one string for all its cells; an early
    // return must not leave the previous date in it.
    if (date <= LAST_INVALID_DATE || date == NO_DATE)
        return;
    if (date > 99999999) {
        text = FormatDateInt(date).str();
        return;
    }
    // The date is a number of the form YYYYMMDD, and place picks one digit of it. For 20240315,
    // places 10 and 1 give "15", 1000 and 100 give "03", and the four highest give "2024".
    const auto digit = [date](int place) { return static_cast<char>('0' + date / place % 10); };
    const char formatted[10] = {digit(10),       digit(1),       '.',           digit(1000), digit(100), '.',
                                digit(10000000), digit(1000000), digit(100000), digit(10000)};
    // The array has no terminating zero, so its length has to be passed.
    text.assign(formatted, sizeof formatted);
}

void AppendIndex(std::string& line, int index) {
    char buffer[16];
    line.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%d", index)));
}

} // namespace

// Both counts are needed: a store may hold records while a filter shows none of them.
bool PageListHoldsRecords(const QuorvelDw& store) {
    return store.recordCount >= 1 && store.shownCount >= 1;
}

// The column's type decides which member of the variant is read; another member would give the
// same bytes a wrong meaning. DW_LONG_DOUBLE cells are read as floats here, and a cell that does
// not exist counts as 0.
double PageListCellNumber(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    if (column < 0 || column >= static_cast<int>(record.cells.size()))
        return 0;
    const COleVariant& cell = record.cells[column];
    switch (ColumnType(store, column)) {
    case DW_DOUBLE:
        return cell.dblVal;
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        return cell.fltVal;
    case DW_INTCSTRING:
        return std::atof(cell.strVal);
    default:
        return static_cast<double>(GridCellInteger(store, record, column));
    }
}

// Builds one line from the listed fields in their order, each followed by the separator, and ends
// it with the record's index without one. A position outside the view gives an empty line.
CString PageListLine(QuorvelDw& store, int position, const PageListColumns& columns) {
    if (position < 0 || position >= static_cast<int>(store.viewOrder.size()))
        return CString();
    const QuorvelDwRecord& record = *store.viewOrder[position];
    const int count = store.columnCount;
    const bool padded = !columns.widths.empty();
    // The store's texts (with relation texts) are read only when a relation is on.
    const std::vector<CString>* texts = AnyRelationOn(store) ? &store.GetRecord(position) : nullptr;
    std::string line;
    line.reserve(128);
    char buffer[400];
    // Entries of fields beyond the store's number of columns are not used.
    const int listColumns = std::min<int>(count, static_cast<int>(columns.fields.size()));
    // Each cell is written straight into the line: no text of its own, no padded copy. A number,
    // a date or a whole text longer than its width stays whole (the list draws it smaller where
    // its column is narrow); another text cut to its width ends in "…".
    auto append = [&line, padded](int width, const std::string& text, bool alignRight, bool whole = true) {
        // At width 6 the text "Praha 10" becomes "Praha" and the ellipsis, which takes the last
        // place. Below width 2 there is no room for that, and the text goes to the last branch as
        // it is. Without widths nothing is padded or cut.
        if (!padded || (whole && static_cast<int>(text.size()) > width))
            line += text;
        else if (alignRight)
            AppendTextToWidth(line, width, text);
        else if (static_cast<int>(text.size()) > width && width > 1)
            AppendPaddedNumber(line, width, text.substr(0, static_cast<size_t>(width - 1)) + "…");
        else
            AppendPaddedNumber(line, width, text);
    };
    std::string scratch;
    for (int w = 0; w < listColumns; ++w) {
        const int f = columns.fields[w];
        // An unknown column is left out together with its separator, so the cells after it move
        // one place forward in the line.
        if (f < 0 || f >= count)
            continue;
        // kinds goes by the place in the list, w, but widths by the store's column, f. Mixing the
        // two up shows only when the fields are listed in another order than the store's. A
        // missing kind is treated as text.
        const int kind = w < static_cast<int>(columns.kinds.size()) ? columns.kinds[w] : QLK_TEXT;
        const int width = padded && f < static_cast<int>(columns.widths.size()) ? columns.widths[f] : 0;
        switch (kind) {
        case QLK_AMOUNT:
        case QLK_AMOUNT_3: {
            // Fixed notation as "%.2f" and "%.3f" write it, without the format parser.
            const auto written =
                std::to_chars(buffer, buffer + sizeof buffer, PageListCellNumber(store, record, f),
                              std::chars_format::fixed, kind == QLK_AMOUNT ? 2 : 3);
            // The buffer takes the longest double in fixed notation, 309 digits before the point;
            // should the conversion still fail, the cell is left empty.
            scratch.assign(buffer, written.ec == std::errc() ? written.ptr : buffer);
            append(width, scratch, true);
            break;
        }
        case QLK_WHOLE_NUMBER: {
            const int n = std::snprintf(buffer, sizeof buffer, "%d",
                                        static_cast<int>(GridCellInteger(store, record, f)));
            scratch.assign(buffer, static_cast<size_t>(n));
            append(width, scratch, true);
            break;
        }
        case QLK_DATE:
            WriteDateText(scratch, static_cast<int>(GridCellInteger(store, record, f)));
            append(width, scratch, false);
            break;
        default: {
            // A text is cut to its width, except a text the list fits into its own cell.
            const bool whole = kind == PAGE_LIST_WHOLE_TEXT;
            // Relation texts go first, as they replace what the cell itself holds. Plain string
            // cells are copied directly, and only the other types need CellToText.
            if (texts)
                append(width, (*texts)[f].str(), false, whole);
            else if (f >= static_cast<int>(record.cells.size()))
                append(width, std::string(), false, whole);
            else if (ColumnType(store, f) == DW_INTCSTRING)
                append(width, record.cells[f].strVal.str(), false, whole);
            else
                append(width, store.CellToText(f, record.cells[f]).str(), false, whole);
            break;
        }
        }
        line += columns.separator;
    }
    // The index is the record's own, not its position, and so still fits after the view has been
    // reordered.
    AppendIndex(line, record.index);
    return CString(std::move(line));
}

// Takes all of the store's texts, without kinds or widths: "A" and "B" of the record with index 7
// give A, tab, B, tab, 7.
CString PageListPlainLine(QuorvelDw& store, int position) {
    if (position < 0 || position >= static_cast<int>(store.viewOrder.size()))
        return CString();
    const int index = store.viewOrder[position]->index;
    const std::vector<CString>& texts = store.GetRecord(position);
    std::string line;
    for (const CString& text : texts) {
        line += text.str();
        line += '\t';
    }
    AppendIndex(line, index);
    return CString(std::move(line));
}

namespace {

// The store's text of a column: relation texts when a relation is on, else the cell's text.
CString ColumnText(QuorvelDw& store, int position, int column, bool relations) {
    // The caller must have checked position, as it is used below without a test. Only column may
    // be out of range, which gives an empty text.
    if (relations) {
        const std::vector<CString>& texts = store.GetRecord(position);
        return column >= 0 && column < static_cast<int>(texts.size()) ? texts[column] : CString();
    }
    const QuorvelDwRecord& record = *store.viewOrder[position];
    if (column >= 0 && column < static_cast<int>(record.cells.size()) && column < store.columnCount)
        return store.CellToText(column, record.cells[column]);
    return CString();
}

} // namespace

// A secondColumn of -1 means one column only. An unknown column still writes its separator, so the
// number of parts stays the same, and no index follows.
CString PickListLine(QuorvelDw& store, int position, int firstColumn, int secondColumn, char separator) {
    if (position < 0 || position >= static_cast<int>(store.viewOrder.size()))
        return CString();
    const bool relations = AnyRelationOn(store);
    std::string line;
    line += ColumnText(store, position, firstColumn, relations).str();
    line += separator;
    if (secondColumn != -1) {
        line += ColumnText(store, position, secondColumn, relations).str();
        line += separator;
    }
    return CString(std::move(line));
}

// Amounts are read from the store's text and rounded, but a date comes from cellInteger and
// storeText is ignored for it.
CString PageListFieldText(int kind, const CString& storeText, long long cellInteger) {
    CString text;
    switch (kind) {
    case QLK_AMOUNT:
        text.Format("%.2f", RoundAmount(std::atof(storeText), ROUND_2_DECIMALS));
        return text;
    case QLK_AMOUNT_3:
        text.Format("%.3f", RoundAmount(std::atof(storeText), ROUND_3_DECIMALS));
        return text;
    case QLK_DATE:
        text = FormatDateInt(static_cast<int>(cellInteger));
        // FormatDateInt's "-1" stands for no date and is shown as an empty field.
        return text == "-1" ? CString() : text;
    default:
        return storeText;
    }
}

// The way back from PageListFieldText: a date becomes its integer written as text, and other kinds
// pass unchanged.
CString PageListStoredText(int kind, const CString& fieldText) {
    if (kind != QLK_DATE)
        return fieldText;
    CString text;
    text.Format("%d", ParseDateInt(2, fieldText));
    return text;
}

int PageListLineAfterDelete(int removedLine) {
    return removedLine >= 3 ? removedLine - 1 : 0;
}

// recordCount and the length of viewOrder are separate values, so the position is tested against
// both before it is used. -1 means no current record.
int PageListCurrentIndex(const QuorvelDw& store) {
    const int p = store.currentPosition;
    if (p < 0 || p >= store.recordCount || p >= static_cast<int>(store.viewOrder.size()))
        return -1;
    return store.viewOrder[p]->index;
}

// Compares the whole text, not a part of it. Every record in the view is tested, hidden ones too,
// so a new filter replaces the one before instead of narrowing it. A store without records returns
// 0 and keeps its shownCount.
int PageListFilterByColumn(QuorvelDw& store, const CString& text, int column) {
    if (store.recordCount < 1)
        return 0;
    const bool relations = AnyRelationOn(store);
    int shown = 0;
    const int count = static_cast<int>(store.viewOrder.size());
    for (int p = 0; p < count; ++p) {
        QuorvelDwRecord& record = *store.viewOrder[p];
        const CString value = ColumnText(store, p, column, relations);
        if (value == text) {
            record.flags |= DW_REC_SHOWN;
            ++shown;
        } else {
            record.flags &= ~DW_REC_SHOWN;
        }
    }
    store.shownCount = shown;
    return shown;
}

// Undoes a filter: all records in the view are shown again and shownCount follows.
int PageListShowEvery(QuorvelDw& store) {
    if (store.recordCount < 1)
        return 0;
    for (QuorvelDwRecord* record : store.viewOrder)
        record->flags |= DW_REC_SHOWN;
    store.shownCount = static_cast<int32_t>(store.viewOrder.size());
    return store.shownCount;
}

// Narrows the view to the selected records among those shown, after noting in DW_REC_SHOWN_SAVED
// what was shown. Each call has to be followed by PageListChosenOnlyOff before the next, as a
// second one would save the narrowed view over the full one.
bool PageListChosenOnlyOn(QuorvelDw& store) {
    const bool any =
        std::any_of(store.viewOrder.begin(), store.viewOrder.end(), [](const QuorvelDwRecord* r) {
            return (r->flags & DW_REC_SELECTED) && (r->flags & DW_REC_SHOWN);
        });
    // Without a record that is both selected and shown the list would be empty, so nothing is
    // changed and the caller learns it from false.
    if (!any)
        return false;
    for (QuorvelDwRecord* record : store.viewOrder) {
        if (record->flags & DW_REC_SHOWN)
            record->flags |= DW_REC_SHOWN_SAVED;
        else
            record->flags &= ~DW_REC_SHOWN_SAVED;
        // Only takes the flag away and never sets it: a selected record hidden by a filter stays
        // hidden. It must come after the saving above, which needs the old flag.
        if (!(record->flags & DW_REC_SELECTED))
            record->flags &= ~DW_REC_SHOWN;
    }
    return true;
}

// Restores what PageListChosenOnlyOn saved. Without that call before it, records lacking the saved
// flag would be hidden.
void PageListChosenOnlyOff(QuorvelDw& store) {
    for (QuorvelDwRecord* record : store.viewOrder) {
        if (record->flags & DW_REC_SHOWN_SAVED)
            record->flags |= DW_REC_SHOWN;
        else
            record->flags &= ~DW_REC_SHOWN;
    }
}

// --- Report

PageListReport::PageListReport() {
    for (CString& title : titles)
        title = "Název sloupce";
}

// Column 0 is reserved for the row number, so the given fields start at 1. Success is an empty
// text, failure the message to show.
CString PageListReport::Define(const CString& title, const std::vector<CString>& columnTitles,
                               const std::vector<int>& fieldList, int spacing) {
    const int n = static_cast<int>(fieldList.size());
    baseTitle = title;
    // Tested with the extra column included and before titles and fields are written, which keeps
    // the loop below inside their GRID_REPORT_COLUMNS places.
    if (n + 1 > GRID_REPORT_COLUMNS)
        return "Chyba 45789 if(sizeVector>=GRANULARITA_SLOUPCU)";
    columnCount = n + 1;
    offsets.assign(static_cast<size_t>(n + 1), 0);
    titles[0] = CString();
    fields[0] = 0;
    for (int i = 0; i < n; ++i) {
        titles[i + 1] = i < static_cast<int>(columnTitles.size()) ? columnTitles[i] : CString();
        fields[i + 1] = fieldList[i];
    }
    columnSpacing = spacing;
    defined = true;
    return CString();
}

// Needs Define first, which sets the number of offsets. The first value moves the whole report and
// the others belong to their columns; surplus values are ignored, and columns without one keep
// their offset.
CString PageListReport::SetOffsets(const std::vector<int>& values) {
    if (!defined || columnCount <= 0)
        return "Nejdříve je nutné volat SetSestava !";
    if (values.empty())
        return CString();
    // Stored negated because Position subtracts it: a first value of 3 moves everything 3 to the
    // right.
    leftShift = -values[0];
    const int last = std::min(columnCount, static_cast<int>(values.size()));
    for (int i = 1; i < last; ++i)
        offsets[i] = values[i];
    return CString();
}

// Offsets add up from the left, so moving one column moves all those after it. With spacing 10,
// offsets 0, 2, 3 and a leftShift of -1, column 2 stands at 20 + 5 + 1 = 26. The result is never
// below 0.
int PageListReport::Position(int column) const {
    int sum = 0;
    for (int j = 0; j <= column && j < static_cast<int>(offsets.size()); ++j)
        sum += offsets[j];
    return std::max(0, column * columnSpacing + sum - leftShift);
}

CString PageListReportHeading(const PageListReport& report, bool searchMode, const CString& searchText) {
    CString heading = report.baseTitle;
    if (searchMode)
        heading += CString(" - výběr dle '") + searchText + "' ";
    return heading;
}

CString PageListReportMarkup(QuorvelDw& store, const PageListReport& report,
                             const std::vector<int>& detailKinds, bool searchMode) {
    GridReportSpec spec;
    // Before a definition only the row-number column is written.
    const int columns = report.defined ? report.columnCount : 1;
    spec.columnCount = columns;
    spec.columnStep = report.columnSpacing;
    spec.leftShift = report.leftShift;
    spec.numberWidth = 6;
    spec.foundOnly = searchMode;
    spec.listKinds = true;
    for (int j = 0; j < columns; ++j) {
        spec.titles[j] = report.titles[j];
        spec.fields[j] = report.fields[j];
        const int position = report.Position(j);
        spec.positions.push_back(position < 100 ? position : -1);
        // Field numbers start at 1 and detailKinds at 0, so field 3 takes detailKinds[2]. The
        // row-number column and fields without a kind are written as text.
        const int row = report.fields[j] - 1;
        spec.kinds.push_back(
            j > 0 && row >= 0 && row < static_cast<int>(detailKinds.size()) ? detailKinds[row] : QLK_TEXT);
    }
    return GridReportMarkup(store, spec);
}

// --- The wait for a background save

void PageListWaitForSave(const std::function<bool()>& running, const std::function<void(int)>& sleep) {
    struct Phase {
        int checks, busySleep, stepSleep, freeLimit;
    };
    static const Phase phases[] = {{50, 4, 3, 45}, {50, 30, 2, 45}, {100, 93, 3, 80}, {10, 997, 4, 5}};
    for (;;) {
        // Looks up to four times, with short pauses between, so that a save starting just after
        // the call is still noticed. Only if none is seen does the wait end at once.
        bool seen = running();
        for (int pause : {25, 23, 27}) {
            if (seen)
                break;
            sleep(pause);
            seen = running();
        }
        if (!seen)
            return;
        // Each phase ends the wait once its free checks exceed freeLimit; in the first that is the
        // 46th of 50, so five busy checks are enough to pass on to the next. Busy checks do not
        // reset the count within a phase. After the last phase everything starts again: there is
        // no time limit, and the function returns only when running has been false often enough.
        for (const Phase& phase : phases) {
            int free = 0;
            for (int i = 0; i < phase.checks; ++i) {
                if (running())
                    sleep(phase.busySleep);
                else if (++free > phase.freeLimit)
                    return;
                sleep(phase.stepSleep);
            }
            sleep(1);
        }
    }
}

// --- Geometry

namespace {
constexpr int GAP = 20, ROW = 25, MARGIN = 32, TOP = 50, UNIT = 10;
}

// All rectangles follow from the three widths and the number of rows. Widths 100, 200 and 300 give
// a window of 600 + 2 * 52 = 704, with the list from 372 to 672, one MARGIN from the edge. For 10
// rows the height is 440.
PageListGeometry PageListLayout(int L, int V, int W, int rows) {
    PageListGeometry g;
    g.labelWidth = L;
    g.valueWidth = V;
    g.width = L + V + W + 2 * (MARGIN + GAP);
    g.height = ROW * rows + TOP + 140;
    const int Wd = g.width, Ht = g.height;
    g.exportButton = {MARGIN, TOP - ROW, MARGIN + L, TOP - 5};
    g.chosenBox = {MARGIN + L, TOP - ROW, MARGIN + L + V, TOP - 5};
    const int listLeft = MARGIN + L + V + 2 * GAP;
    // The extra half row ends the list 3 units above the status line for any number of rows: at 10
    // rows 312 against 315.
    g.list = {listLeft, TOP - ROW, listLeft + W, TOP + rows * ROW + ROW / 2};
    g.buttonFrame = {30, Ht - 110, Wd - MARGIN, Ht - 60};
    g.statusLine = {g.buttonFrame.left, g.buttonFrame.top - 15, g.buttonFrame.right, g.buttonFrame.top};
    // The buttons stand in a chain, each beginning where the last ends, so changing one width
    // means moving all that follow. The chain ends at 630 while close hangs on the right edge; the
    // two stay apart from a window width of 762 on.
    const int y0 = Ht - 100, y1 = Ht - 70;
    g.close = {Wd - MARGIN - 100, y0, Wd - MARGIN - 10, y1};
    g.newRecord = {40, y0, 40 + 9 * UNIT, y1};
    g.search = {40 + 9 * UNIT, y0, 40 + 18 * UNIT, y1};
    g.endSearch = {40 + 18 * UNIT, y0, 40 + 29 * UNIT, y1};
    g.chosenOnly = {40 + 29 * UNIT, y0, 40 + 41 * UNIT, y1};
    g.remove = {40 + 41 * UNIT, y0, 40 + 50 * UNIT, y1};
    g.printout = {40 + 50 * UNIT, y0, 40 + 59 * UNIT, y1};
    return g;
}

// Rows count from 0: row 2 reaches from 100 to 125, and each row begins where the one above ends.
RECT PageListGeometry::NameLabel(int row) const {
    return {MARGIN, TOP + row * ROW, MARGIN + labelWidth, TOP + (row + 1) * ROW};
}

// A plain field starts one GAP further right, clear of its label; the others touch it. The right
// edge is the same for both, so plain fields are narrower.
RECT PageListGeometry::ValueField(int row, bool plain) const {
    return {MARGIN + labelWidth + (plain ? GAP : 0), TOP + row * ROW, MARGIN + labelWidth + valueWidth,
            TOP + (row + 1) * ROW};
}

} // namespace QuorvelUniDLL
