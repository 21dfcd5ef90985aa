/*
 * Supplies the pieces the overview reports are assembled from: cells are read by their column's
 * type, turned into date, amount or plain texts, and written into a KmxDocumentBuilder as a table
 * of Column entries directs. Alignment and font size are markers in the running text, so a helper
 * that changes one either changes it back or records the new state in the caller's flag.
 * PagedDocument expects BreakIfFull before a row or total is written, with the y it may move, and
 * Finish once at the end.
 */
#include "OverviewReportParts.h"

#include <algorithm>
#include <string>

#include "document/KmxHeadLine.h"

#include <cstdlib>

#include "ui/GridRules.h"

namespace QuorvelUniDLL::overview {

const char* const BLANK_DATE = "     . .   ";

double CellNumber(const QuorvelDw& rows, const QuorvelDwRecord& record, int column) {
    if (column < 0 || column >= static_cast<int>(record.cells.size()))
        return 0;
    const COleVariant& cell = record.cells[column];
    // A column without a declared type is treated as DW_EMPTY and so read as an integer by the
    // default branch.
    const int type = column < static_cast<int>(rows.columnTypes.size()) ? rows.columnTypes[column] : DW_EMPTY;
    // The variant member read has to match the column's type, as the members share storage and the
    // wrong one would yield a meaningless number.
    switch (type) {
    case DW_FLOAT:
    case DW_LONG_DOUBLE:
        return cell.fltVal;
    case DW_DOUBLE:
        return cell.dblVal;
    case DW_INTCSTRING:
        return std::atof(cell.strVal.GetString());
    default:
        return static_cast<double>(GridCellInteger(rows, record, column));
    }
}

CString CellText(const QuorvelDw& rows, const QuorvelDwRecord& record, int column) {
    if (column < 0 || column >= static_cast<int>(record.cells.size()))
        return CString();
    return rows.CellToText(column, record.cells[column]);
}

CString DateText(const QuorvelDw& rows, const QuorvelDwRecord& record, int column) {
    const auto date = static_cast<DateInt>(CellNumber(rows, record, column));
    return date < 1 || date == NO_DATE ? CString(BLANK_DATE) : FormatDateInt(date);
}

CString AmountText(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

CString PeriodFormat(const char* format, DateInt from, DateInt to) {
    const std::string text = format;
    const std::string bounds = "od: %s do: %s", inPeriod = "v období " + bounds;
    const bool hasFrom = IsPeriodBound(from), hasTo = IsPeriodBound(to);
    std::string words;
    if (hasFrom)
        words = "od: " + std::string(FormatDateInt(from).GetString());
    if (hasTo)
        words += (hasFrom ? " do: " : "do: ") + std::string(FormatDateInt(to).GetString());
    // Only the first "od: %s do: %s" is replaced. With 20240101 and an open end, "v období od: %s
    // do: %s" becomes "v období od: 01.01.2024".
    std::string::size_type at = text.find(bounds), length = bounds.size();
    if (!hasFrom && !hasTo) {
        words = "za celé období";
        // The longer phrase is replaced whole where it occurs, otherwise the title would read "v
        // období za celé období".
        if (const std::string::size_type longer = text.find(inPeriod); longer != std::string::npos)
            at = longer, length = inPeriod.size();
    }
    if (at == std::string::npos)
        return CString(format);
    return CString((text.substr(0, at) + words + text.substr(at + length)).c_str());
}

CString PeriodTitle(const char* format, DateInt from, DateInt to) {
    return PeriodFormat(format, from, to);
}

DateInt LowerBound(DateInt from) {
    return IsPeriodBound(from) ? from : 0;
}

DateInt UpperBound(DateInt to) {
    // The highest day an eight-digit date can hold, so a comparison with it shuts out no real
    // date.
    return IsPeriodBound(to) ? to : 99991231;
}

void ReserveForRows(KmxDocumentBuilder& b, const QuorvelDw& rows) {
    constexpr int BYTES_PER_ROW = 640;
    // An estimate, not a limit: 10 rows reserve 8192 + 6400 = 14592.
    b.Text.Preallocate(8192 + BYTES_PER_ROW * static_cast<int>(rows.viewOrder.size()));
}

void AddSizedBox(KmxDocumentBuilder& b, int x1, int y1, int x2, int y2, const CString& text, int smallFrom) {
    const bool small = text.GetLength() >= smallFrom;
    if (small)
        b.Text += b.Markers[KMX_SIZE2];
    b.AddTextBox(x1, y1, x2, y2, text);
    if (small)
        b.Text += b.Markers[KMX_SIZE3];
}

int SizedBoxHeight(const CString& text, int width, int smallFrom, int oneLine) {
    // The overviews are set in Arial.
    const KmxFont font{text.GetLength() >= smallFrom ? KMX_SIZE2 : KMX_SIZE3, false, true};
    const int lines = KmxLineCount(text, font, width);
    // Several lines get 8 units on top of their own height, and the result never falls below
    // oneLine: three lines of 30 need 98.
    return lines == 1 ? oneLine : std::max(oneLine, lines * KmxLineHeight(font) + 8);
}

int RowHeightOf(const std::vector<Column>& columns, const QuorvelDw& rows, const QuorvelDwRecord& record,
                int rowHeight) {
    int height = rowHeight;
    // Only box columns can make a row taller; the other forms print on a single line.
    for (const Column& column : columns)
        if (column.form == FORM_BOX)
            height =
                std::max(height, SizedBoxHeight(CellText(rows, record, column.cell),
                                                column.boxRight - column.x, column.smallFrom, rowHeight));
    return height;
}

void AddRightText(KmxDocumentBuilder& b, int x, int y, const CString& text) {
    b.Text += b.Markers[KMX_ALIGN_RIGHT];
    b.AddText(x, y, text);
    b.Text += b.Markers[KMX_ALIGN_LEFT];
}

void SetAlignment(KmxDocumentBuilder& b, bool& right, bool wanted) {
    // A marker is written only on a change, so three right-aligned columns in a row cost one. This
    // holds only while the flag tells the true state of the text.
    if (right != wanted)
        b.Text += b.Markers[wanted ? KMX_ALIGN_RIGHT : KMX_ALIGN_LEFT];
    right = wanted;
}

void AddColumnCell(KmxDocumentBuilder& b, const Column& column, const QuorvelDw& rows,
                   const QuorvelDwRecord& record, int y, int rowHeight, bool& right) {
    CString text;
    switch (column.form) {
    case FORM_NUMBER:
        text.Format("%d", static_cast<int>(CellNumber(rows, record, column.cell)));
        break;
    case FORM_DATE:
        text = DateText(rows, record, column.cell);
        break;
    case FORM_AMOUNT:
        text = AmountText(CellNumber(rows, record, column.cell));
        break;
    case FORM_TEXT:
        text = CellText(rows, record, column.cell);
        break;
    case FORM_BOX:
        // A box is always set left, whatever column.right says, and returns before the shared
        // alignment and text output below.
        SetAlignment(b, right, false);
        AddSizedBox(b, column.x, y, column.boxRight, y + rowHeight, CellText(rows, record, column.cell),
                    column.smallFrom);
        return;
    }
    SetAlignment(b, right, column.right);
    b.AddText(column.x, y, text);
}

void AddHeadings(KmxDocumentBuilder& b, const std::vector<Column>& columns, int y) {
    b.Text += b.Markers[KMX_BOLD];
    bool right = false;
    for (const Column& column : columns) {
        SetAlignment(b, right, column.right);
        b.AddText(column.x, y, column.heading);
    }
    SetAlignment(b, right, false);
    b.Text += b.Markers[KMX_BOLD_OFF];
}

std::vector<CurrencyGroup> GroupByCurrency(const QuorvelDw& rows, int cell) {
    std::vector<CurrencyGroup> groups;
    for (const QuorvelDwRecord* record : rows.viewOrder) {
        const CString currency = CellText(rows, *record, cell);
        CurrencyGroup* group = nullptr;
        for (CurrencyGroup& g : groups)
            if (g.currency == currency)
                group = &g;
        if (!group) {
            groups.push_back({currency, {}});
            // Taken after push_back, which may move the groups in memory. For the same reason the
            // pointer is looked up afresh for each record.
            group = &groups.back();
        }
        // The groups point into the store's records and do not own them, so they must be used
        // before the store is reloaded or changed.
        group->records.push_back(record);
    }
    return groups;
}

double SumOf(const QuorvelDw& rows, const CurrencyGroup& group, int cell) {
    double sum = 0;
    for (const QuorvelDwRecord* record : group.records)
        sum += CellNumber(rows, *record, cell);
    return sum;
}

void PagedDocument::BreakIfFull(int& y, int ruleBelow, int extra) {
    // With y at 2690 a normal row stays, while one with extra 40 reaches 2730 and breaks. The
    // second test lets a row too tall for any page stay at the top of a continued page, since
    // another break would only leave an empty page.
    if (y + std::max(0, extra) <= LAST_ROW_TOP || (y <= LAST_ROW_TOP && y == geometry_.continuedFirstRow))
        return;
    const KmxMarkerTable& m = b_.Markers;
    // Counts finished pages, so the first foot prints -1-.
    ++page_;
    // The rule follows the last row here, whereas Finish draws it at the fixed LAST_ROW_TOP.
    const int rule = y + ruleBelow;
    b_.AddLine(100, rule, 1980, rule);
    CString number;
    number.Format("-%d-", page_);
    b_.AddText(990, rule + geometry_.numberBelowRule, number);
    b_.Text += m[KMX_ENDPAGE];
    b_.Text += m[KMX_PAGE];
    b_.AddLine(100, geometry_.continuedRule, 1980, geometry_.continuedRule);
    headings_(geometry_.continuedHeadings);
    b_.AddLine(100, geometry_.continuedHeadingRule, 1980, geometry_.continuedHeadingRule);
    // The caller's y is moved to the new page; a row written at the old y would land at its
    // bottom.
    y = geometry_.continuedFirstRow;
}

void PagedDocument::Finish() {
    ++page_;
    b_.AddLine(100, LAST_ROW_TOP, 1980, LAST_ROW_TOP);
    CString number;
    number.Format("-%d-", page_);
    b_.AddText(990, LAST_ROW_TOP + geometry_.numberBelowRule, number);
    b_.Text += b_.Markers[KMX_ENDPAGE];
    b_.Text += b_.Markers[KMX_DOCEND];
}

} // namespace QuorvelUniDLL::overview
