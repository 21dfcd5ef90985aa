#pragma once
// Pieces shared by the overview reports: typed cell reads, the date and amount texts, the
// column tables, the currency totals and the paged document with its repeated headings.
#include <functional>
#include <vector>

#include "document/KmxDocumentBuilder.h"
#include "invoicebook/OverviewReports.h"

namespace QuorvelUniDLL::overview {

// The blank date text of a date below 1 or NO_DATE.
extern const char* const BLANK_DATE;
// Rows of a page begin only while y is at most this.
constexpr int LAST_ROW_TOP = 2700;

// A cell as a number by its column's type (a text cell by atof); 0 outside the record.
double CellNumber(const QuorvelDw& rows, const QuorvelDwRecord& record, int column);
// The store's text form of a cell; "" outside the record.
CString CellText(const QuorvelDw& rows, const QuorvelDwRecord& record, int column);
// FormatDateInt of the cell, or BLANK_DATE.
CString DateText(const QuorvelDw& rows, const QuorvelDwRecord& record, int column);
CString AmountText(double value);
// The format with its "od: %s do: %s" filled: each bound that is a date as DD.MM.YYYY, a bound
// that is not (see IsPeriodBound) left out, and neither named in words ("za celé období" in place
// of "v období od: %s do: %s" or "od: %s do: %s"). Further "%s" of the format stay.
CString PeriodFormat(const char* format, DateInt from, DateInt to);
// PeriodFormat of a format with no further "%s".
CString PeriodTitle(const char* format, DateInt from, DateInt to);
// The bounds a SELECT compares with: an open lower bound is 0, an open upper bound 99991231.
DateInt LowerBound(DateInt from);
DateInt UpperBound(DateInt to);

// Makes room in the builder's text for a document of the rows, so it is written in one place.
void ReserveForRows(KmxDocumentBuilder& b, const QuorvelDw& rows);

// How a row cell is printed.
enum CellForm { FORM_NUMBER, FORM_DATE, FORM_AMOUNT, FORM_TEXT, FORM_BOX };

// One column: heading and row cell at x, right aligned or left; a box reaches to boxRight and
// takes the small font from smallFrom characters.
struct Column {
    int x;
    bool right;
    const char* heading;
    int cell;
    CellForm form;
    int boxRight = 0;
    int smallFrom = 0;
};

// A text box one row high that switches to the small font (SIZE2, then back to SIZE3) for texts of
// at least smallFrom characters.
void AddSizedBox(KmxDocumentBuilder& b, int x1, int y1, int x2, int y2, const CString& text, int smallFrom);
// The height a box of AddSizedBox needs for the text in its width: oneLine where the text fits
// the box's lines of that height, else the lines the text takes.
int SizedBoxHeight(const CString& text, int width, int smallFrom, int oneLine);
// The height of a row: rowHeight, or more where a box column's text needs more lines.
int RowHeightOf(const std::vector<Column>& columns, const QuorvelDw& rows, const QuorvelDwRecord& record,
                int rowHeight);
// Switches the alignment to right or left when `right` (the current one) differs.
void SetAlignment(KmxDocumentBuilder& b, bool& right, bool wanted);
// The column's row cell at y (rowHeight for boxes); `right` is the current alignment, and a row
// ends with SetAlignment(b, right, false).
void AddColumnCell(KmxDocumentBuilder& b, const Column& column, const QuorvelDw& rows,
                   const QuorvelDwRecord& record, int y, int rowHeight, bool& right);
// The bold headings of the columns at y.
void AddHeadings(KmxDocumentBuilder& b, const std::vector<Column>& columns, int y);
// A text at x, y right aligned (then left again).
void AddRightText(KmxDocumentBuilder& b, int x, int y, const CString& text);

// The distinct currency texts of the rows (cell), byte for byte, in order of first appearance,
// each with the records that carry it.
struct CurrencyGroup {
    CString currency;
    std::vector<const QuorvelDwRecord*> records;
};
std::vector<CurrencyGroup> GroupByCurrency(const QuorvelDw& rows, int cell);
// The sum of a cell over a group's records.
double SumOf(const QuorvelDw& rows, const CurrencyGroup& group, int cell);

// The geometry of a paged report: where later pages put their rule, headings and first row,
// and how far below y the page number of a broken page stands.
struct PageGeometry {
    int continuedRule = 140;
    int continuedHeadings = 155;
    int continuedHeadingRule = 203;
    int continuedFirstRow = 233;
    int numberBelowRule = 60; // the page number's y is the foot rule's y + this
};

// The page number counter and the page breaks of one document.
class PagedDocument {
public:
    PagedDocument(KmxDocumentBuilder& b, const PageGeometry& geometry, std::function<void(int y)> headings)
        : b_(b), geometry_(geometry), headings_(std::move(headings)) {}
    // Before a row or a total line: when y is above LAST_ROW_TOP the page ends with its foot rule
    // at y + ruleBelow and the next one begins with the headings; y then stands at its first row.
    // A row taller than usual by `extra` breaks the page where y + extra is above LAST_ROW_TOP.
    void BreakIfFull(int& y, int ruleBelow, int extra = 0);
    // The last page's foot, ENDPAGE and DOCEND.
    void Finish();

private:
    KmxDocumentBuilder& b_;
    PageGeometry geometry_;
    std::function<void(int y)> headings_;
    int page_ = 0;
};

// The VAT books' texts and the receivables reports' texts.
CString BuildVatBookText(const OverviewRequest& request, QuorvelDw& rows);
CString BuildReceivablesText(const OverviewRequest& request, QuorvelDw& rows);
CString VatBookTitle(const OverviewRequest& request);
CString VatBookSelect(const OverviewRequest& request);
CString ReceivablesTitle(const OverviewRequest& request);
CString ReceivablesSelect(const OverviewRequest& request);

} // namespace QuorvelUniDLL::overview
