/*
 * Builds the text of a stock report as a stream of markers, positioned texts and boxes, and
 * supplies the row reading, number formatting and column fitting around it. A report calls Head,
 * BeginRows, and then NextRow before the cells of each row; cells take their place from the shared
 * y and rowHeight. NextRow breaks the page when a row no longer fits. A report closes with End, or
 * with EndRows and totals of its own.
 */
#include "warehouseprint/StockReportWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "plat/thread.h"

namespace QuorvelUniDLL {

CString StockReportClock::PrintingLine() const {
    CString line;
    line.Format("(tisk %s %d:%d)", FormatDateInt(today).GetString(), hour, minute);
    return line;
}

CString StockReportClock::Stamp() const {
    CString stamp;
    stamp.Format("%d_%d_%d", hour, minute, second);
    return stamp;
}

StockReportClock StockReportClockNow() {
    const plat::LocalTime now = plat::LocalNow();
    StockReportClock clock;
    // Packs the date as yyyymmdd: 5 March 2024 gives 20240000 + 300 + 5 = 20240305.
    clock.today = now.year * 10000 + now.month * 100 + now.day;
    clock.hour = now.hour;
    clock.minute = now.minute;
    clock.second = now.second;
    return clock;
}

// A column outside the row yields a shared empty string; otherwise the reference points into this
// row and must not outlive it.
const CString& StockRow::Text(int column) const {
    static const CString empty;
    return column >= 0 && column < static_cast<int>(cells.size()) ? cells[column] : empty;
}

// Text that does not begin with a number counts as 0, like a column outside the row.
double StockRow::Number(int column) const {
    return column >= 0 && column < static_cast<int>(cells.size()) ? std::atof(cells[column].GetString())
                                                                  : 0.0;
}

std::vector<int> ListedPositions(const QuorvelDw& store, bool searchMode) {
    const uint32_t mark = searchMode ? DW_REC_FOUND : DW_REC_SHOWN;
    std::vector<int> positions;
    const int count = std::min<int>(store.recordCount, static_cast<int>(store.viewOrder.size()));
    for (int position = 0; position < count; ++position)
        if (store.viewOrder[position]->flags & mark)
            positions.push_back(position);
    return positions;
}

namespace {

StockRow RowAt(QuorvelDw& store, int position) {
    StockRow row;
    row.key = store.viewOrder[position]->index;
    row.cells = store.GetRecordTexts(position);
    return row;
}

} // namespace

std::vector<StockRow> ListedRows(QuorvelDw& store, bool searchMode) {
    std::vector<StockRow> rows;
    for (int position : ListedPositions(store, searchMode))
        rows.push_back(RowAt(store, position));
    return rows;
}

std::vector<StockRow> AllRows(QuorvelDw& store) {
    std::vector<StockRow> rows;
    const int count = std::min<int>(store.recordCount, static_cast<int>(store.viewOrder.size()));
    for (int position = 0; position < count; ++position)
        rows.push_back(RowAt(store, position));
    return rows;
}

CString Amount2(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

CString Quantity3(double value) {
    CString text;
    text.Format("%.3f", value);
    return text;
}

CString Amount2With(double value, const CString& suffix) {
    CString text;
    text.Format("%.2f %s", value, suffix.GetString());
    return text;
}

KmxHeadName PlaceHeadNameOverPrintingLine(const PrintLayout& layout, const CString& title,
                                          const CString& company, const CString& printingLine,
                                          int printOffset, const KmxFont& nameFont) {
    const KmxFont titleFont{KMX_SIZE4, true, false};
    // Head prints this line in KMX_SIZE2, so its end must be measured in that size.
    const int printingEnd = layout.left + KmxTextWidth(printingLine, KmxFont{KMX_SIZE2, false, false});
    return PlaceHeadName(title, titleFont, layout.left, layout.top, company, nameFont, layout.right - 30,
                         layout.top + printOffset - HEAD_NAME_LIFT, printingEnd);
}

KmxHeadName PlaceHeadNameUnderTitle(const PrintLayout& layout, const CString& title, const CString& company) {
    return PlaceHeadName(title, KmxFont{KMX_SIZE4, true, false}, layout.left, layout.top, company,
                         KmxFont{KMX_SIZE3, false, false}, layout.right - 30, layout.top + 50, layout.left);
}

void AddTwoSidedLine(KmxDocumentBuilder& b, const KmxFont& font, int y, int left, const CString& leftText,
                     int right, const CString& rightText) {
    // The gap that keeps the two texts apart.
    constexpr int GAP = 40;
    // The left text gets what the right one leaves: with left 100, right 1900 and a right text 300
    // wide, 1900 - 300 - 40 - 100 = 1460.
    const KmxFittedLine fitted =
        KmxFitLine(leftText, font, right - KmxTextWidth(rightText, font) - GAP - left);
    AddHeadName(b, left, KmxHeadName{y, fitted.text, fitted.size}, font.size);
    b.Text += b.Markers[KMX_ALIGN_RIGHT];
    b.AddText(right, y, rightText);
    b.Text += b.Markers[KMX_ALIGN_LEFT];
}

// Widens the unit column by moving its left edge, taking room from the name first and then from
// the code; nameLeft, unitRight and the gaps stay. With {100, 430, 450, 625, 645, 692} and 247
// needed, 200 is lacking: the name gives 180 and the code 20, which leaves {100, 250, 270, 425,
// 445, 692}.
NameCodeUnitColumns FitUnitColumn(NameCodeUnitColumns c, const std::vector<CString>& units) {
    // What a column keeps at least when it gives room, and what a box keeps beside its text: the
    // PDF places boxes on whole millimetres.
    constexpr int NAME_FLOOR = 150, CODE_FLOOR = 100, SLACK = 10;
    // Measured in bold, because the totals line of StockValuationAtDateText prints the unit in
    // bold.
    const auto widest = [&](KmxMarkerSlot size) {
        int w = 0;
        for (const CString& unit : units)
            w = std::max(w, KmxTextWidth(unit, KmxFont{size, true, false}));
        return w + SLACK;
    };
    const int nameSpare = std::max(0, c.nameRight - c.nameLeft - NAME_FLOOR);
    const int codeSpare = std::max(0, c.codeRight - c.codeLeft - CODE_FLOOR);
    int lack = widest(KMX_SIZE2) - (c.unitRight - c.unitLeft);
    // When both columns together cannot give enough, the smallest size sets the need; if even that
    // is too much, both columns stop at their floors.
    if (lack > nameSpare + codeSpare)
        lack = widest(KmxSmallestSize(KMX_SIZE2)) - (c.unitRight - c.unitLeft);
    if (lack <= 0)
        return c;
    const int fromName = std::min(lack, nameSpare);
    const int fromCode = std::min(lack - fromName, codeSpare);
    c.nameRight -= fromName;
    c.codeLeft -= fromName;
    c.codeRight -= fromName + fromCode;
    c.unitLeft -= fromName + fromCode;
    return c;
}

StockReportWriter::StockReportWriter(const PrintLayout& frame)
    : layout(frame), ruleRight(frame.right + frame.left - 130), footX(frame.right / 2) {}

void StockReportWriter::Reserve(size_t rows) {
    const int length = Text.GetLength();
    Text.GetBuffer(static_cast<int>(length + 4096 + rows * 320));
    Text.ReleaseBuffer(length);
}

StockReportWriter& StockReportWriter::M(std::initializer_list<KmxMarkerSlot> slots) {
    for (KmxMarkerSlot slot : slots)
        Text += Markers[slot];
    return *this;
}

void StockReportWriter::Head(const CString& title, const CString& company, const CString& printingLine,
                             int printOffset) {
    M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_BOLD});
    AddText(layout.left, layout.top, title);
    M({KMX_ALIGN_RIGHT, KMX_UNDERLINE});
    const KmxHeadName name = PlaceHeadNameOverPrintingLine(layout, title, company, printingLine, printOffset);
    AddHeadName(*this, layout.right - 30, name, KMX_SIZE4);
    M({KMX_UNDERLINE_OFF, KMX_ALIGN_LEFT, KMX_BOLD_OFF, KMX_SIZE2, KMX_ITALIC});
    AddText(layout.left, layout.top + printOffset, printingLine);
    M({KMX_ITALIC_OFF});
}

void StockReportWriter::ColumnHead(int headY) {
    M({KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
    if (columnCaptions)
        columnCaptions(*this, headY - HEAD_LIFT);
    M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
    Rule(headY + 35);
}

void StockReportWriter::BeginRows(int headY) {
    ColumnHead(headY);
    // One step above the first row, because NextRow moves y down before returning it. BreakPage
    // sets y to the row itself, 17 below the rule.
    y = headY + 35 - 17;
}

// Steps down by the height of the row before, then stores this row's height for the next step and
// for Cell. The page breaks when the row would start below layout.bottom, or when it is taller
// than one line and would end more than ROW_HEIGHT below it. The test against layout.top + 52
// exempts a tall row that already stands first on a page, where a break would gain nothing.
int StockReportWriter::NextRow(int height) {
    y += rowHeight;
    rowHeight = height;
    if (y > layout.bottom ||
        (height > ROW_HEIGHT && y + height > layout.bottom + ROW_HEIGHT && y > layout.top + 52))
        BreakPage();
    return y;
}

int StockReportWriter::RowHeightFor(std::initializer_list<KmxRowCell> cells) {
    return KmxRowHeight(cells, KmxFont{KMX_SIZE2, false, false}, ROW_HEIGHT);
}

// Adds what the last row has beyond one line, then resets rowHeight, so totals below it get boxes
// one line high and a second call adds nothing.
void StockReportWriter::EndRows() {
    y += rowHeight - ROW_HEIGHT;
    rowHeight = ROW_HEIGHT;
}

void StockReportWriter::BreakPage() {
    Rule(y + CLOSING_RULE_DROP);
    // The foot must be written before page is raised, as it prints the closing page's number.
    Foot(footX, y + 17);
    M({KMX_ENDPAGE, KMX_PAGE});
    ++page;
    ColumnHead(layout.top);
    y = layout.top + 52;
}

void StockReportWriter::Cell(int x1, int x2, const CString& text) {
    // "(x1,y,x2,y + 35,1)" as AddTextBox formats it; a price list writes millions of these.
    char box[64];
    char* end = box;
    *end++ = '(';
    // At most 51 characters: four ints of up to 11 with a comma each, plus three more, so the 64
    // bytes suffice.
    for (int value : {x1, y, x2, y + rowHeight}) {
        end = std::to_chars(end, box + sizeof box, value).ptr;
        *end++ = ',';
    }
    *end++ = '1';
    *end++ = ')';
    Text += Markers[KMX_TEXT];
    Text.Append(box, static_cast<int>(end - box));
    if (text.Find('<') < 0)
        Text += text;
    else
        Text += NeutraliseText(text);
}

void StockReportWriter::AmountCell(int x1, int x2, double value, const CString& suffix) {
    // "%.2f %s", cut to 127 characters; to_chars writes the digits printf writes, without its
    // parsing of a format (a price list writes three of these a row).
    char amount[128];
    // to_chars gets only half the buffer, so the suffix has room; a value such as 1e70 does not
    // fit there and takes the printf path, which cuts the text.
    const auto [digitsEnd, failed] = std::to_chars(amount, amount + 64, value, std::chars_format::fixed, 2);
    if (failed != std::errc()) {
        std::snprintf(amount, sizeof amount, "%.2f %s", value, suffix.GetString());
        Cell(x1, x2, amount);
        return;
    }
    char* end = digitsEnd;
    *end++ = ' ';
    // One byte is kept for the terminator, which copy does not write: after 12.50 and the space,
    // 127 - 6 = 121 characters remain.
    const size_t room = static_cast<size_t>(amount + sizeof amount - 1 - end);
    end += suffix.str().copy(end, room);
    *end = '\0';
    Cell(x1, x2, amount);
}

void StockReportWriter::Rule(int ruleY) {
    AddLine(layout.left, ruleY, ruleRight, ruleY);
}

void StockReportWriter::Foot(int x, int footY) {
    CString number;
    number.Format("-%d-", page);
    M({KMX_ALIGN_CENTER, KMX_ITALIC, KMX_SIZE2});
    AddText(x, footY, number);
    M({KMX_ITALIC_OFF, KMX_ALIGN_LEFT});
}

void StockReportWriter::End() {
    EndRows();
    // BreakPage runs after NextRow has moved y past the last row; here that step has to be made by
    // hand.
    y += 35;
    Rule(y + CLOSING_RULE_DROP);
    Foot(footX, y + 17);
    M({KMX_ENDPAGE, KMX_DOCEND});
}

} // namespace QuorvelUniDLL
