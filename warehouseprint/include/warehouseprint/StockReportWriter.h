#pragma once
// The frame that the warehouse reports share, as a KMX builder: the report head with its printing
// line, the column head and its rule, rows stepped by 35 with the page break under Bottom, the
// page foot "-%d-" and the document end; which cards a report lists; the clock a report reads.
// A report is a window-free function from rows, settings, clock and company name to KMX text;
// the window member that runs it only gathers the inputs and archives and shows the text.
// No windows, no state beyond one build.
#include <functional>
#include <initializer_list>
#include <vector>

#include "document/KmxDocumentBuilder.h"
#include "document/KmxHeadLine.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

// The report that waits in the stock-card window for its period; 0 none, 3 and 4 unused.
enum StockReportKind {
    STOCK_REPORT_NONE = 0,
    STOCK_REPORT_CARD_BRIEF = 1,
    STOCK_REPORT_CARD_FULL = 2,
    STOCK_REPORT_PERIOD_INVENTORY = 5,
    STOCK_REPORT_PURCHASE_SALES_RECAP = 6,
    STOCK_REPORT_PURCHASES_BY_SUPPLIER_NAME = 7,
    STOCK_REPORT_PURCHASES_BY_SUPPLIER_AMOUNT = 8,
    STOCK_REPORT_SALES_BY_CUSTOMER_NAME = 9,
    STOCK_REPORT_SALES_BY_CUSTOMER_AMOUNT = 10,
    STOCK_REPORT_MARKETING_BY_NAME = 11,
    STOCK_REPORT_MARKETING_BY_AMOUNT = 12,
    STOCK_REPORT_MONTHLY_PURCHASES = 13,
    STOCK_REPORT_MONTHLY_SALES = 14,
    STOCK_REPORT_MONTHLY_BALANCE = 15,
    STOCK_REPORT_PERIOD_INVENTORY_SHORT = 16,
};

// The company name of the stock-card window until it reads PARAMFIRMA.
constexpr const char* STOCK_REPORT_COMPANY_PLACEHOLDER =
    "Název firmy, ulice 123, 123 45 Město, tel: 789 456 123";

// The moment a report is printed, read once per report.
struct StockReportClock {
    DateInt today = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "(tisk %s %d:%d)": the day as DD.MM.YYYY and the time without leading zeros.
    CString PrintingLine() const;
    // "hour_minute_second" without leading zeros, for file names.
    CString Stamp() const;
};
// The local clock now.
StockReportClock StockReportClockNow();

// One record's cell texts (as QuorvelDw::GetRecordTexts gives them), copied out of its store.
struct StockRow {
    int key = -1; // INDEXZAZNAMU
    std::vector<CString> cells;

    // The cell text; "" for a column the row lacks.
    const CString& Text(int column) const;
    // The cell read as a number (atof); 0 for a column the row lacks.
    double Number(int column) const;
};

// The view positions of the records a report lists, in view order: in search mode those marked
// DW_REC_FOUND, otherwise those marked DW_REC_SHOWN.
std::vector<int> ListedPositions(const QuorvelDw& store, bool searchMode);
// The rows at those positions.
std::vector<StockRow> ListedRows(QuorvelDw& store, bool searchMode);
// Every record's row in view order.
std::vector<StockRow> AllRows(QuorvelDw& store);

// "%.2f" and "%.3f"; "%.2f %s" with a currency or unit text.
CString Amount2(double value);
CString Quantity3(double value);
CString Amount2With(double value, const CString& suffix);

// Column heads stand this much above the y their rule and rows are counted from, and a rule that
// closes rows lies this much below the next row's y: the PDF places texts and rules on whole
// millimetres, and a head 3.5 mm above its rule or a rule at the next row's top would cross the
// letters.
constexpr int HEAD_LIFT = 15;
constexpr int CLOSING_RULE_DROP = 5;
// The same below rows of size 3, which stand 40 apart.
constexpr int CLOSING_RULE_DROP_SIZE3 = 10;
// A company name moved under its title stands this much above the printing line's y, so that its
// larger letters end above the column head.
constexpr int HEAD_NAME_LIFT = 10;

// Where the company name of a head stands: beside the title (bold size 4 at (left, top)) when both
// fit, else HEAD_NAME_LIFT above the printing line (size 2) at (left, top + printOffset), right of
// it, cut with "…" where the room is short. The name ends at right - 30.
KmxHeadName PlaceHeadNameOverPrintingLine(const PrintLayout& layout, const CString& title,
                                          const CString& company, const CString& printingLine,
                                          int printOffset,
                                          const KmxFont& nameFont = KmxFont{KMX_SIZE4, true, false});
// Where the company name of a journal head stands: in size 3 beside the title (bold size 4 at
// (left, top)) when both fit, else on the free line 50 under it; it ends at right - 30.
KmxHeadName PlaceHeadNameUnderTitle(const PrintLayout& layout, const CString& title, const CString& company);

// A line of two texts in one font, one left-aligned at left and one right-aligned at right (a
// document's firm and its date): the left one set smaller where it would reach the right one, and
// cut with "…" where even that is too wide (KmxFitLine). The builder's size is the font's before
// and after it, its alignment left.
void AddTwoSidedLine(KmxDocumentBuilder& b, const KmxFont& font, int y, int left, const CString& leftText,
                     int right, const CString& rightText);

// The name, code and unit columns of a report's rows, each from its left to its right edge.
struct NameCodeUnitColumns {
    int nameLeft, nameRight, codeLeft, codeRight, unitLeft, unitRight;
};
// The columns with the unit column as wide as the widest of the units in the rows' size 2 (bold,
// as a totals row sets it): the room comes from the name column and then the code column, each
// down to a floor, which both wrap their texts; where they cannot give it, as wide as the units
// need at half the size. A unit column wide enough stays as it is.
NameCodeUnitColumns FitUnitColumn(NameCodeUnitColumns columns, const std::vector<CString>& units);

// The builder with the frame of a warehouse report. Rows are stepped with NextRow; a page break
// draws the rule, the foot, a new page and the column head at Top.
class StockReportWriter : public KmxDocumentBuilder {
public:
    explicit StockReportWriter(const PrintLayout& layout);

    // Makes room for the text of about that many rows at once, so a long report does not copy its
    // text as it grows.
    void Reserve(size_t rows);
    // Appends the markers of the slots in order.
    StockReportWriter& M(std::initializer_list<KmxMarkerSlot> slots);

    // DOC, PAGE, SIZE4, BOLD; title at (Left, Top); ALIGN_RIGHT, UNDERLINE; company at
    // (Right - 30, Top); UNDERLINE_OFF, ALIGN_LEFT, BOLD_OFF; SIZE2, ITALIC; the printing line at
    // (Left, Top + printOffset); ITALIC_OFF.
    // A company name that does not fit beside the title stands right-aligned on the printing
    // line's band (PlaceHeadNameOverPrintingLine).
    void Head(const CString& title, const CString& company, const CString& printingLine,
              int printOffset = 52);
    // SIZE3, BOLD, ITALIC; the captions (columnCaptions at y - HEAD_LIFT); ITALIC_OFF, BOLD_OFF;
    // the rule at y + 35.
    void ColumnHead(int y);
    // The first page's column head at y; the row position begins 17 above its rule.
    void BeginRows(int y);
    // Advances the row position by the previous row's height (35 unless it grew); past Bottom it
    // breaks the page first (closing rule, foot 17 below the row position, ENDPAGE, PAGE, column
    // head at Top, row position Top + 52). A row taller than 35 that would end below Bottom + 35
    // breaks the page as well, unless it already starts the page. Returns the row's y.
    int NextRow(int height = ROW_HEIGHT);
    // The height of a row whose size-2 boxes hold these texts, each in its width: 35 where every
    // text fits one line, else the lines of the tallest.
    static int RowHeightFor(std::initializer_list<KmxRowCell> cells);
    // Moves the row position past the last row's extra height; the rows end as if 35 high.
    void EndRows();
    // Closes the page at the row position: the rule CLOSING_RULE_DROP below it, foot 17 below it,
    // ENDPAGE, PAGE, column head at Top; the row position becomes Top + 52 and the page number
    // grows.
    void BreakPage();
    // A rule from Left to ruleRight at y.
    void Rule(int y);
    // ALIGN_CENTER, ITALIC, SIZE2; "-%d-" of the page number at (x, y); ITALIC_OFF, ALIGN_LEFT.
    void Foot(int x, int y);
    // The rows end (EndRows); row position + 35; the rule CLOSING_RULE_DROP below it, the foot 17
    // below it, ENDPAGE, DOCEND.
    void End();
    // A text box of the row (x1, y, x2, y + the row's height), written as AddTextBox writes it
    // without copying the text when it holds no "<".
    void Cell(int x1, int x2, const CString& text);
    // The same box with "%.2f %s" of the value and the suffix.
    void AmountCell(int x1, int x2, double value, const CString& suffix);

    PrintLayout layout;
    int ruleRight; // end of every rule: Right + Left - 130 unless a report says otherwise
    int footX;     // x of the page numbers of page breaks: Right / 2 unless a report says otherwise
    int y = 0;     // the row position
    int page = 1;  // the page number
    static constexpr int ROW_HEIGHT = 35;
    int rowHeight = ROW_HEIGHT; // the height of the current row
    std::function<void(StockReportWriter&, int y)> columnCaptions;
};

} // namespace QuorvelUniDLL
