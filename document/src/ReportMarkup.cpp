/*
 * Turns report markup into a table of rows and cells, and turns that table into drawing operations
 * for the screen or the printer. ParseReportMarkup fills the table first; the two layout functions
 * then read it through an Emitter, which wraps the heading, cuts cells to their room and passes
 * each operation to the caller's sink. Both take the rows per page from the number of heading
 * lines, so pages break at the same rows on screen and paper. The y axis points upwards, so going
 * down the page means subtracting. Texts are passed to the sink as pointers, some into the
 * Emitter's own storage, so a sink must use them before the layout returns.
 */
#include "document/ReportMarkup.h"

#include "document/KmxHeadLine.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>

namespace {

// y of the first table row below the header on page p of the screen.
int ScreenRowsTop(int page) {
    // A heading of several lines pushes the rows further down; callers subtract that extra
    // themselves.
    return -250 - REPORT_SHEET_STEP * page;
}

// Reads the cells of one row's content into the row, in column order.
void ParseRow(const std::string& text, size_t begin, size_t end, std::vector<ReportCell>& row, int& ignored,
              int columnLimit) {
    // At most REPORT_COLUMNS marks are read from a row; the text after the last one read runs to
    // the row's end.
    size_t finds[REPORT_COLUMNS];
    int count = 0;
    size_t at = begin;
    while (count < REPORT_COLUMNS) {
        const size_t p = text.find("<S", at);
        if (p == std::string::npos || p >= end || p + 2 > end)
            break;
        finds[count++] = p;
        at = p + 1;
    }
    std::vector<int> slot(static_cast<size_t>(std::max(0, columnLimit)), -1);
    for (int i = 0; i < count; ++i) {
        const size_t p = finds[i];
        char digits[3] = {0, 0, 0};
        // A mark is "<S", two digits and one more character, five in all, and its text runs to the
        // next mark. "<S03>Suma<S07>12" gives column 3 "Suma" and column 7 "12". The number needs
        // both digits, since the text is taken from the fifth character on whatever stands there.
        for (int k = 0; k < 2 && p + 2 + k < end; ++k)
            digits[k] = text[p + 2 + k];
        const int column = std::atoi(digits);
        const size_t start = p + 5;
        const size_t stop = i + 1 < count ? finds[i + 1] : end;
        // A column outside the limit is counted and skipped; it does not make the parse fail.
        if (column < 0 || column >= columnLimit) {
            ++ignored;
            continue;
        }
        CString cell =
            start < stop ? CString(text.data() + start, static_cast<int>(stop - start)) : CString();
        // A column named twice keeps one cell, and the later text replaces the earlier one.
        if (slot[column] >= 0) {
            row[slot[column]].text = std::move(cell);
        } else {
            slot[column] = static_cast<int>(row.size());
            row.push_back(ReportCell{column, std::move(cell)});
        }
    }
    // RowIn takes a cell's room from the next cell in the list, so the cells must stand in column
    // order. The indexes in slot no longer hold after this.
    std::sort(row.begin(), row.end(),
              [](const ReportCell& a, const ReportCell& b) { return a.column < b.column; });
}

} // namespace

// A row outside the table and a column without a cell both give an empty string.
CString ReportTable::Cell(int column, int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return CString();
    for (const ReportCell& cell : rows[row])
        if (cell.column == column)
            return cell.text;
    return CString();
}

// Replaces the table's former content. Returns false only when memory runs out; odd markup is read
// as far as it goes.
bool ParseReportMarkup(const CString& markup, ReportTable& table, int columnLimit) {
    table = ReportTable();
    try {
        const std::string& text = markup.str();
        // The starts are collected first, because a row's end is worked out from the start of the
        // next one.
        for (size_t p = text.find("<P>"); p != std::string::npos; p = text.find("<P>", p + 1))
            table.rowStarts.push_back(static_cast<int>(p));
        table.rowCount = static_cast<int>(table.rowStarts.size());
        table.rows.reserve(table.rowStarts.size());
        for (int r = 0; r < table.rowCount; ++r) {
            const size_t begin = static_cast<size_t>(table.rowStarts[r]) + 3;
            size_t end;
            if (r + 1 < table.rowCount) {
                // The 7 is the length of "<P>" and "</P>" together. For "<P>AB</P><P>" the starts
                // are 0 and 9, so the length is 2 and the text runs from 3 to 5. This expects each
                // "</P>" directly before the next "<P>"; rows too close together for that give a
                // negative length, which becomes 0.
                const long length = static_cast<long>(table.rowStarts[r + 1]) - table.rowStarts[r] - 7;
                end = begin + static_cast<size_t>(std::max(0L, length));
            } else {
                end = text.find("</P>", begin);
                if (end == std::string::npos)
                    end = text.size();
            }
            table.rows.emplace_back();
            ParseRow(text, begin, std::min(end, text.size()), table.rows.back(), table.ignoredCells,
                     columnLimit);
        }
    } catch (const std::bad_alloc&) {
        // Set to the rows really held, so that loops up to rowCount stay inside rows.
        table.rowCount = static_cast<int>(table.rows.size());
        return false;
    }
    return true;
}

// Splits the heading into lines that fit between the margins. The result has at least one line,
// even for an empty heading, and callers subtract one from its size to get the further lines.
// Without a measure the heading stays whole.
std::vector<CString> ReportHeadingLines(const CString& heading, const ReportMeasure& measure) {
    const int room = REPORT_RIGHT_EDGE - REPORT_LEFT_MARGIN;
    auto width = [&](const CString& t) { return measure(ReportFont::Heading, t); };
    if (!measure || heading.IsEmpty() || width(heading) <= room)
        return {heading};
    std::vector<CString> lines;
    CString rest = heading;
    while (!rest.IsEmpty()) {
        if (width(rest) <= room) {
            lines.push_back(rest);
            break;
        }
        // The longest start ending before a blank that fits; a first word wider than the room is
        // broken at the last letter that fits.
        int cut = 0;
        // The last blank that fits wins: with room for seven equal letters "AAA BBB CCC" is cut at
        // 7, and "CCC" is left once its leading blank is trimmed.
        for (int i = 1; i < rest.GetLength(); ++i)
            if (rest[i] == ' ' && width(rest.Left(i)) <= room)
                cut = i;
        if (cut == 0) {
            // At least one letter is taken even if it is wider than the room, otherwise rest would
            // never get shorter.
            cut = 1;
            while (cut < rest.GetLength() && width(rest.Left(cut + 1)) <= room)
                ++cut;
        }
        CString line = rest.Left(cut);
        line.TrimRight();
        lines.push_back(line);
        rest = rest.Mid(cut);
        rest.TrimLeft();
    }
    return lines;
}

// Rounds the room taken by further heading lines up to whole rows. If a heading step were 60 and a
// row 50, three lines would take 120 more and cost (120 + 49) / 50 = 3 rows.
int ReportRowsPerPage(int headingLines) {
    const int extra = (std::max(1, headingLines) - 1) * REPORT_HEADING_STEP;
    return REPORT_ROWS_PER_PAGE - (extra + REPORT_ROW_HEIGHT - 1) / REPORT_ROW_HEIGHT;
}

namespace {

// Keeps references to the input and the sink, so it must not outlive the layout call that makes
// it.
class Emitter {
public:
    Emitter(const ReportLayoutInput& input, const ReportSink& sink)
        : in_(input), sink_(sink), heading_(ReportHeadingLines(input.heading, input.measure)),
          extra_((static_cast<int>(heading_.size()) - 1) * REPORT_HEADING_STEP),
          rowsPerPage_(ReportRowsPerPage(static_cast<int>(heading_.size()))) {}

    // How much lower the table stands for the heading's further lines; rows on a page.
    int Extra() const { return extra_; }
    int RowsPerPage() const { return rowsPerPage_; }
    // The heading's lines downwards from y.
    void Heading(int y) {
        for (size_t i = 0; i < heading_.size(); ++i)
            Text(ReportFont::Heading, REPORT_LEFT_MARGIN, y - static_cast<int>(i) * REPORT_HEADING_STEP,
                 &heading_[i]);
    }

    // Passes on the pointer, not a copy. Empty texts produce no operation.
    void Text(ReportFont font, int x, int y, const CString* text) {
        if (text->IsEmpty())
            return;
        ReportDrawOp op;
        op.kind = ReportDrawOp::Text;
        op.font = font;
        op.x = x;
        op.y = y;
        op.text = text;
        sink_(op);
    }
    void Rule(int y) {
        ReportDrawOp op;
        op.kind = ReportDrawOp::Rule;
        op.x = REPORT_LEFT_MARGIN;
        op.x2 = REPORT_PRINT_WIDTH - REPORT_LEFT_MARGIN;
        op.y = op.y2 = y;
        sink_(op);
    }
    void Sheet(int top, int bottom) {
        ReportDrawOp op;
        op.kind = ReportDrawOp::Sheet;
        op.x = 10;
        op.y = top;
        op.x2 = 1970;
        op.y2 = bottom;
        sink_(op);
    }
    void PageBreak() {
        ReportDrawOp op;
        op.kind = ReportDrawOp::PageBreak;
        sink_(op);
    }
    ReportFont FontOf(int row) const {
        const int closing = ReportClosingRow(in_.table->rowCount, in_.closingOffset);
        return row == 0 || row == closing ? ReportFont::Bold : ReportFont::Row;
    }
    void Row(int row, int y) { RowIn(row, y, FontOf(row)); }
    void RowIn(int row, int y, ReportFont font) {
        const std::vector<ReportCell>& cells = in_.table->rows[row];
        for (size_t i = 0; i < cells.size(); ++i) {
            const int x = ReportColumnX(cells[i].column);
            const int right =
                i + 1 < cells.size() ? ReportColumnX(cells[i + 1].column) - CELL_GAP : REPORT_RIGHT_EDGE;
            Text(font, x, y, Fitted(font, cells[i].text, right - x));
        }
    }
    // ReserveNumbers must have made room before the first call; a growing vector would move the
    // strings whose addresses the sink was given.
    void PageNumber(int number, int y) {
        numbers_.emplace_back();
        numbers_.back().Format("%d", number);
        Text(ReportFont::Row, 980, y, &numbers_.back());
    }

private:
    // Blank room kept before the next cell.
    static constexpr int CELL_GAP = 8;

    // The text, or its start with "…" where it is wider than the room.
    const CString* Fitted(ReportFont font, const CString& text, int room) {
        if (!in_.measure || in_.measure(font, text) <= room)
            return &text;
        // Adding at the end of a deque leaves its other elements in place, so pointers to earlier
        // cuts stay valid without reserving.
        cuts_.push_back(TextCutToWidth(text, room, [&](const CString& t) { return in_.measure(font, t); }));
        return &cuts_.back();
    }

    const ReportLayoutInput& in_;
    const ReportSink& sink_;
    // Declared before extra_ and rowsPerPage_, because their initialisers read its size and
    // members are initialised in order of declaration.
    std::vector<CString> heading_;
    int extra_;
    int rowsPerPage_;
    // Stable storage of the cut cells while the sink runs.
    std::deque<CString> cuts_;
    // Stable storage of the page number texts while the sink runs.
    std::vector<CString> numbers_;

public:
    void ReserveNumbers(size_t n) { numbers_.reserve(n); }
};

} // namespace

// Emits what can touch the band from yTop down to yBottom, where yTop is the larger value. The
// sheets come first, since a filled rectangle drawn later would cover the texts.
void LayoutReportScreen(const ReportLayoutInput& input, int yTop, int yBottom, const ReportSink& sink) {
    const ReportTable& table = *input.table;
    const int rowCount = table.rowCount;
    Emitter out(input, sink);
    const int perPage = out.RowsPerPage(), extra = out.Extra();
    const int pages = ReportPageCount(rowCount, perPage);
    out.ReserveNumbers(static_cast<size_t>(pages));
    auto meets = [&](int top, int bottom) { return bottom <= yTop && top >= yBottom; };
    for (int m = 0; m < pages; ++m) {
        const int top = -20 - REPORT_SHEET_STEP * m;
        const int bottom = m == 0 ? -3028 : -3038 - REPORT_SHEET_STEP * m;
        if (meets(top, bottom))
            out.Sheet(top, bottom);
    }
    // Pages whose band can meet the range.
    const int first = std::max(0, (-250 + 260 - yTop) / REPORT_SHEET_STEP - 1);
    // The start is found by solving the band's top, 10 - REPORT_SHEET_STEP * p, for yTop and going
    // one page back. If yTop lies two and a half steps down, the division gives 2 and the loop
    // starts at page 1.
    for (int p = first; p < pages; ++p) {
        const int base = ScreenRowsTop(p);
        const int rowsTop = base - extra;
        const int bandTop = p == 0 ? 0 : base + 260;
        const int bandBottom = base - 2650;
        // Bands only go further down from here, so no later page can meet the range; a page still
        // above it is merely skipped.
        if (bandTop < yBottom)
            break;
        if (bandBottom > yTop)
            continue;
        if (p == 0) {
            out.Heading(-150);
        } else {
            // Repeated after a full page: heading, then the header row between two rules.
            out.Heading(base + 200);
            if (rowCount > 0)
                out.RowIn(0, rowsTop + 100, ReportFont::Bold);
            out.Rule(rowsTop + 100);
            out.Rule(rowsTop + 50);
        }
        const int firstRow = p * perPage;
        const int lastRow = std::min(rowCount, firstRow + perPage);
        for (int r = firstRow; r < lastRow; ++r)
            out.Row(r, rowsTop - REPORT_ROW_HEIGHT * (r - firstRow));
        // Only a full page gets the foot rule and number. With 50 rows a page and 120 rows, page 2
        // holds rows 100 to 119 and gets neither.
        if (lastRow - firstRow == perPage) {
            const int y = rowsTop - REPORT_ROW_HEIGHT * perPage;
            out.Rule(y);
            out.PageNumber(p + 1, y - 50);
        }
    }
    // The rule above the closing row and the two around the first header.
    const int lastPage = rowCount / perPage;
    // The y just below the last row. Two rows up from there is the top of the last row but one:
    // with 120 rows and offset 0 the rule stands above row 118, and each further closingOffset
    // moves it one row up.
    const int yEnd = ScreenRowsTop(lastPage) - extra - REPORT_ROW_HEIGHT * (rowCount - lastPage * perPage);
    const int rules[3] = {yEnd + (input.closingOffset + 2) * REPORT_ROW_HEIGHT, -250 - extra, -300 - extra};
    for (int y : rules)
        if (y <= yTop + 10 && y >= yBottom - 10)
            out.Rule(y);
}

// Walks the rows once, lowering y row by row, without a range check. The sink must start a new
// page at each PageBreak, because the coordinates begin again at the top.
void LayoutReportPrint(const ReportLayoutInput& input, const ReportSink& sink) {
    const ReportTable& table = *input.table;
    Emitter out(input, sink);
    const int perPage = out.RowsPerPage(), extra = out.Extra();
    out.ReserveNumbers(static_cast<size_t>(ReportPageCount(table.rowCount, perPage)));
    out.Heading(-100);
    int y = -200 - extra;
    for (int r = 0; r < table.rowCount; ++r) {
        out.Row(r, y);
        if (r == 0) {
            // After the header's texts, so that no text's background covers them.
            out.Rule(y);
            out.Rule(y - 50);
        }
        y -= REPORT_ROW_HEIGHT;
        // A full page is closed even when no row follows; the next page then has the heading, the
        // header row and the closing rule.
        if ((r + 1) % perPage == 0) {
            out.Rule(y);
            out.PageNumber((r + 1) / perPage, y - 50);
            out.PageBreak();
            out.Heading(-100);
            out.RowIn(0, -200 - extra, ReportFont::Bold);
            out.Rule(-200 - extra);
            out.Rule(-250 - extra);
            // The repeated header stands at -200, so the rows go on 100 below it, under its second
            // rule.
            y = -300 - extra;
        }
    }
    // y is just below the last row here, so this is the same place as the closing rule on the
    // screen.
    out.Rule(y + (input.closingOffset + 2) * REPORT_ROW_HEIGHT);
}
