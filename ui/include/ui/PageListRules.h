#pragma once
// The window-free rules of the paged list window and the pick list: the list line of a record,
// the detail field texts, the report definition and its mark-up, the record filters, the line
// chosen after a delete, the wait for a background save and the window's geometry. GUI thread
// only, like the store.

#include <functional>
#include <vector>

#include "plat/cstring.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/GridRules.h"

namespace QuorvelUniDLL {

// A list column kind of the paged list's own, beside the label kinds: a short text such as a unit
// of measure, written whole when it is longer than its width. The list gives it a cell of its own
// between two tab stops, where it is drawn smaller and only then cut with "…".
constexpr int PAGE_LIST_WHOLE_TEXT = 12;

// How the list columns of a paged list are made: for list column w the store column fields[w]
// (a field not below the column count adds nothing), written by kinds[w] and, when widths are
// given, padded to widths[field].
struct PageListColumns {
    std::vector<int> fields;
    std::vector<int> kinds;
    std::vector<int> widths; // by store column; empty: no padding
    char separator = '\t';
};

// True when the store holds records for the window: recordCount and shownCount both 1 or more.
bool PageListHoldsRecords(const QuorvelDw& store);

// The cell as a number by its column's type (a text is read as atof reads it).
double PageListCellNumber(const QuorvelDw& store, const QuorvelDwRecord& record, int column);

// The list line of the record at a view position: each column's text and the separator, then
// the record's INDEXZAZNAMU.
CString PageListLine(QuorvelDw& store, int position, const PageListColumns& columns);
// The line of a record just added: every store column's text and the separator, then the index.
CString PageListPlainLine(QuorvelDw& store, int position);

// The pick list's line of the record at a view position: the first column's text and the
// separator, then (second column not -1) the second column's text and the separator.
CString PickListLine(QuorvelDw& store, int position, int firstColumn, int secondColumn, char separator);

// The text a detail field of the kind shows for a store text and the cell's integer: amounts
// rounded and written with two or three decimals, dates formatted ("-1" shown empty).
CString PageListFieldText(int kind, const CString& storeText, long long cellInteger);
// The text stored from a detail field: a date field becomes its DateInt written "%d".
CString PageListStoredText(int kind, const CString& fieldText);

// The line selected after line n was deleted: n - 1 from line 3 on, else line 0.
int PageListLineAfterDelete(int removedLine);

// The INDEXZAZNAMU of the record at the store's current position; -1 outside the records.
int PageListCurrentIndex(const QuorvelDw& store);

// Shows exactly the records whose text in the column equals the text (DW_REC_SHOWN), sets
// shownCount and returns it; 0 with no record.
int PageListFilterByColumn(QuorvelDw& store, const CString& text, int column);
// Shows every record; shownCount = the number of records, returned; 0 with no record.
int PageListShowEvery(QuorvelDw& store);
// Chosen only on: keeps each record's DW_REC_SHOWN in DW_REC_SHOWN_SAVED and hides the records
// not chosen. False, changing nothing, when no record is both chosen and shown.
bool PageListChosenOnlyOn(QuorvelDw& store);
// Chosen only off: every record is shown exactly when it was shown before.
void PageListChosenOnlyOff(QuorvelDw& store);

// The report of a paged list: row number plus at most 49 record fields.
struct PageListReport {
    CString baseTitle;
    CString titles[GRID_REPORT_COLUMNS];
    int fields[GRID_REPORT_COLUMNS] = {};
    std::vector<int> offsets{0, 0};
    int columnSpacing = 7;
    int columnCount = 2;
    int leftShift = 4;
    bool defined = false;

    PageListReport();
    // Defines the columns: an empty text, or the error text (the definition then unchanged).
    CString Define(const CString& title, const std::vector<CString>& columnTitles,
                   const std::vector<int>& fields, int spacing);
    // Shift and extra column offsets: an empty text, or the error text.
    CString SetOffsets(const std::vector<int>& values);
    // The position of report column j in mark-up units (a negative one as 0).
    int Position(int column) const;
};

// The report's heading: the base title, and in search mode " - výběr dle 'text' ".
CString PageListReportHeading(const PageListReport& report, bool searchMode, const CString& searchText);
// The mark-up of the shown records (in search mode the found ones): the detail kinds format the
// cells. Columns standing at 100 or beyond are left out (the mark-up writes two digits).
CString PageListReportMarkup(QuorvelDw& store, const PageListReport& report,
                             const std::vector<int>& detailKinds, bool searchMode);

// The wait for a background save: polls `running` and sleeps through `sleep` (milliseconds) in
// the phases of the close path until the save has ended.
void PageListWaitForSave(const std::function<bool()>& running, const std::function<void(int)>& sleep);

// The geometry of a paged list, outer window size and client rectangles.
struct PageListGeometry {
    int width = 0;
    int height = 0;
    RECT exportButton{}, chosenBox{}, list{}, buttonFrame{}, statusLine{};
    RECT close{}, newRecord{}, search{}, endSearch{}, chosenOnly{}, remove{}, printout{};
    RECT NameLabel(int row) const;
    RECT ValueField(int row, bool plain) const;
    int labelWidth = 0, valueWidth = 0;
};
PageListGeometry PageListLayout(int labelWidth, int valueWidth, int listWidth, int rows);

} // namespace QuorvelUniDLL
