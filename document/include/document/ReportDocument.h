#pragma once
// The row/cell report of a list laid out as a KMX document on A4, so that the viewer shows it,
// prints it and writes it as PDF through the one text model: every cell is a box from its column
// to the next cell of its row, a long text wraps within it and the row grows to its lines. A
// table wider than the page is set smaller until its last column fits; a text is set down to half
// its size before it is cut, and a number never is: its column takes the room it needs from the
// text columns. No windows.

#include <vector>

#include "plat/cstring.h"

#include "document/KmxMarkerTable.h"
#include "document/ReportMarkup.h"

// The columns a list's report may name: every two-digit position.
constexpr int REPORT_DOCUMENT_COLUMNS = 100;

// How the table stands across the page: the scale of its columns (1 when they fit) and the size
// its rows are set in.
struct ReportDocumentScale {
    double factor = 1.0;
    KmxMarkerSlot rowSize = KMX_SIZE3;
};
ReportDocumentScale ReportScale(const ReportTable& table);

// Whether a cell holds a number or a date: digits with signs, points, commas, colons, slashes or a
// percent sign and no blank inside, blanks around it.
bool ReportIsNumber(const CString& text);
// The left edge of each column of the table (REPORT_DOCUMENT_COLUMNS of them; columns no cell
// names keep their place on the scale). A number's cell, from its column to the next cell of its
// row, is as wide as the number in the row size where the columns that hold no number can give
// the room, else at half that size.
std::vector<int> ReportColumnLefts(const ReportTable& table, const ReportDocumentScale& scale);

// The document of a table parsed with the appended empty row (ParseReportMarkup with
// REPORT_DOCUMENT_COLUMNS): the heading on every page, row 0 bold between two rules under it on
// every page, the closing row (closingOffset rows before the last one written) bold below a
// rule, and the page number under every page but the last.
CString ReportKmxDocument(const ReportTable& table, const CString& heading, int closingOffset);
// The same for a mark-up as a list writes it (the empty row appended here, as the report window
// appends it).
CString ReportMarkupDocument(const CString& markup, const CString& heading, int closingOffset = 0);
