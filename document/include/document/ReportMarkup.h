#pragma once
// The report window's row/cell mark-up and its page arithmetic, without a window.
//
// A row is "<P>" + cells + "</P>"; a cell is "<Snn>" followed by its text, nn its column 00 to 49
// (a tab stop of 37 units from x 100). Row 0 is the header, bold and repeated on every page; one
// closing row near the end is bold. Positions are tenths of a millimetre, y negative downwards.
// The layout functions hand the drawing to a sink, so the window only executes it.

#include <functional>
#include <vector>

#include "plat/cstring.h"

constexpr int REPORT_COLUMNS = 50;
constexpr int REPORT_ROWS_PER_PAGE = 50;
constexpr int REPORT_ROW_HEIGHT = 50;
constexpr int REPORT_LEFT_MARGIN = 100;
constexpr int REPORT_PRINT_WIDTH = 1960;
// Distance of two pages on the screen's desk: 50 rows, the page number, the gap, the repeated
// heading and header. The sheets lie at the same distance, so the rows of page 2000 still stand
// on their sheet.
constexpr int REPORT_SHEET_STEP = REPORT_ROW_HEIGHT * REPORT_ROWS_PER_PAGE + 380 + 200;

struct ReportCell {
    int column = 0;
    CString text;
};

// The parsed table: per row its cells in column order, each column at most once.
struct ReportTable {
    int rowCount = 0;
    std::vector<int> rowStarts;
    std::vector<std::vector<ReportCell>> rows;
    // Cells whose column lies outside the columns read; they are not drawn.
    int ignoredCells = 0;

    // The text of a cell; empty when the row does not name the column.
    CString Cell(int column, int row) const;
};

// Parses the mark-up: every "<P>" begins a row; the first 50 "<S" of a row begin its cells, the
// two bytes after "<S" read as atoi reads them, the text from 5 bytes after the "<S" to the next
// one. A column named twice keeps the later text; a column outside 0 to columnLimit - 1 is
// ignored. False when parsing failed (memory); the rows parsed until then stay in the table.
bool ParseReportMarkup(const CString& markup, ReportTable& table, int columnLimit = REPORT_COLUMNS);

// Page count, desk height and scroll range of a table with rowCount rows (appended row counted).
inline int ReportPageCount(int rowCount, int rowsPerPage = REPORT_ROWS_PER_PAGE) {
    return rowCount / rowsPerPage + 1;
}
inline int ReportDeskHeight(int pageCount) {
    return (REPORT_ROW_HEIGHT * REPORT_ROWS_PER_PAGE + 330) * pageCount + 40;
}
inline int ReportScrollRange(int pageCount, int windowHeight) {
    return REPORT_SHEET_STEP * pageCount - windowHeight;
}
inline int ReportColumnX(int column) {
    return REPORT_LEFT_MARGIN + column * ((REPORT_PRINT_WIDTH - REPORT_LEFT_MARGIN) / REPORT_COLUMNS);
}
// The row drawn bold near the end: closingOffset rows before the last row the producer wrote.
inline int ReportClosingRow(int rowCount, int closingOffset) {
    return rowCount - closingOffset - 2;
}

enum class ReportFont { Heading, Bold, Row };
// One drawing step. Text: the text with its top-left at (x, y) in the font. Rule: a line from
// x 100 to x 1860 at y. Sheet: the page rectangle (x, y) to (x2, y2). PageBreak (printer only):
// end the page and start the next one.
struct ReportDrawOp {
    enum Kind { Text, Rule, Sheet, PageBreak } kind = Text;
    ReportFont font = ReportFont::Row;
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    const CString* text = nullptr;
};
using ReportSink = std::function<void(const ReportDrawOp&)>;

// The width of a text in a font of the report, in logical units.
using ReportMeasure = std::function<int(ReportFont, const CString&)>;

// Distance of two heading lines; the right edge of the heading and of the last cell of a row.
constexpr int REPORT_HEADING_STEP = 55;
constexpr int REPORT_RIGHT_EDGE = REPORT_PRINT_WIDTH - REPORT_LEFT_MARGIN;

// The heading's lines: the whole heading where it fits from the left margin to the right edge,
// else broken at blanks (a word wider than the page at letters).
std::vector<CString> ReportHeadingLines(const CString& heading, const ReportMeasure& measure);
// Rows of a page under a heading of that many lines: each further line takes the room of rows.
int ReportRowsPerPage(int headingLines);

struct ReportLayoutInput {
    const ReportTable* table = nullptr;
    CString heading;
    int closingOffset = 0;
    // With a measure the heading wraps to the page width and a cell wider than the room up to the
    // next cell (the right edge for the last) is cut with "…"; without one texts are drawn whole.
    ReportMeasure measure;
};

// The screen's drawing of the sheets and pages whose band meets the logical y range
// [yBottom, yTop] (yBottom <= yTop); every page when the range covers the desk. Page bands do not
// overlap, so drawing only those pages gives the same pixels as drawing all of them.
void LayoutReportScreen(const ReportLayoutInput& input, int yTop, int yBottom, const ReportSink& sink);
// The printer's drawing of every page, pages separated by PageBreak.
void LayoutReportPrint(const ReportLayoutInput& input, const ReportSink& sink);
