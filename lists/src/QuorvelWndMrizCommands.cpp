// The grid's commands: search, end of search, deletion, new records, the period filter with its
// prompt, and the report.
#include <algorithm>

#include "lists/QuorvelWndMriz.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ui.h"
#include "ui/GdiAccess.h"
#include "ui/PageListRules.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

constexpr int COLOR_WHITE = 4;
constexpr int COLOR_SEARCH = 11;
const char* const DELETE_CAPTION = "Mazání aktuálního záznamu";

// True only when the SQL object exists and is in SQL mode, so after a true result callers use
// fbSql without another null test.
bool IsSqlStore(const QuorvelDw& store) {
    return store.fbSql && store.fbSql->dataMode == QV_DATA_FB_SQL;
}

} // namespace

// --- Search

void QuorvelWndMriz::SearchCommand() {
    // A missing store and an empty one get the same message, and no search box is opened.
    // Otherwise the box is only opened here; its text is picked up later by OnSearchTextEntered.
    if (!store || store->recordCount == 0) {
        ::MessageBox(m_hWnd, "Tabulka je prázdná, pro funkci hledání musí obsahovat alespoň jeden záznam.",
                     "Průvodce", MB_OK | MB_ICONINFORMATION);
        return;
    }
    searchBox = OpenSearchBox(this);
}

void QuorvelWndMriz::OnSearchTextEntered() {
    if (!searchBox || !::IsWindow(searchBox->m_hWnd))
        return;
    // The text must be read while the box's window still exists. Clearing the pointer afterwards
    // makes a repeated call return at the first test.
    searchText = searchBox->GetResultText();
    searchBox->DestroyWindow();
    searchBox = nullptr;
    hledatText(searchText);
}

// Returns the number of hits, or 0 for an empty store or no match. Old search marks are cleared
// first, then the view is narrowed to the hits, and last the period filter is applied on top of
// them.
int QuorvelWndMriz::hledatText(CString text) {
    if (!store || store->recordCount == 0)
        return 0;
    CWaitCursor wait;
    searchText = text;
    // Set before ApplyPeriodFilter runs further down, because the filter passes this flag on to
    // combine the period with the search hits.
    searchActive = 1;
    store->currentPosition = 0;
    GridClearSearch(*store);
    const int found = store->SearchText(text);
    if (found < 1) {
        ::MessageBox(m_hWnd,
                     CString("Pro výraz: ") + text +
                         " nebyl nalezen žádný odpovídající záznam.\n\nPři hledání se rozlišují malá a velká "
                         "písmena.",
                     "Hledání", MB_OK);
        // Without a hit nothing is selected: the search ends and the period's records stay shown.
        searchActive = 0;
        GridClearSearch(*store);
        if (periodFilterOn)
            ApplyPeriodFilter();
        return 0;
    }
    CString status;
    status.Format("Počet nalezených záznamů:%d,  hledaný výraz: ", found);
    statusLine.SetWindowText(status + text);
    store->currentPosition = GridShowFoundOnly(*store);
    if (periodFilterOn)
        ApplyPeriodFilter();
    // The position may be negative when the view has nothing to point at, so it is raised to 0
    // before the lines are filled.
    DataSrcRecord(std::max(0, store->currentPosition));
    // Only the cells built on screen are looked through, and after DataSrcRecord, so that they
    // already hold the hits. The first cell containing the text gets the focus and the search
    // colour; CString::Find is case-sensitive, as the message above says of the search.
    for (int k = 0; k < builtCells; ++k) {
        if (cells[k].GetText().Find(text) >= 0) {
            cells[k].SetFocus();
            cells[k].backgroundColor = GdiColor(gdi, COLOR_SEARCH);
            cells[k].SetBackgroundColor(FALSE, cells[k].backgroundColor);
            break;
        }
    }
    return found;
}

void QuorvelWndMriz::CancelSearch() {
    if (!searchActive || !store)
        return;
    // The flag is dropped before the period filter runs again, otherwise the filter would still be
    // told that a search is active.
    searchActive = 0;
    GridClearSearch(*store);
    if (periodFilterOn)
        ApplyPeriodFilter();
    DataSrcRecord(std::max(0, store->currentPosition));
    Paging(GRID_CMD_PAGE_UP);
    Refocus();
    ShowRecordCount();
    PostNotifyCode(m_hWnd, QN_GRID_SEARCH_ENDED);
    reportHeadingSuffix.Empty();
}

// --- Deletion

bool QuorvelWndMriz::DeleteStoreRecord(int index) {
    // Takes the record's own index, not its position in the view. The SQL path reports success by
    // returning 1; the other path's success is judged by the index no longer being found in the
    // store. The store must not be null.
    if (IsSqlStore(*store))
        return store->fbSql->SqlDeleteRecord(index) == 1;
    store->DeleteRecord(index);
    return store->FindPosition(index) < 0;
}

void QuorvelWndMriz::DeleteRecord() {
    if (!store)
        return;
    currentLine = FocusedLine();
    // A result of -1 means the focused line shows no record, so there is nothing to delete.
    const int position = LinePosition(currentLine);
    if (position == -1)
        return;
    store->currentPosition = position;
    if (store->recordCount == 0 || position >= static_cast<int>(store->viewOrder.size()))
        return;
    // The handle is kept in a local because AfterDeleteRecord may close this window. The IsWindow
    // test below can then be made without reading a member of an object that may be gone.
    const HWND self = m_hWnd;
    if (::MessageBox(m_hWnd, "Opravdu požadujete odstranění záznamu ?", DELETE_CAPTION,
                     MB_YESNO | MB_ICONQUESTION) != IDYES) {
        ::MessageBox(m_hWnd, "Záznam nebyl odstraněn", DELETE_CAPTION, MB_OK);
        Refocus();
    } else {
        BeforeDeleteRecord();
        // The index is read before the deletion, since afterwards the same position may belong to
        // another record or lie past the end of the view.
        const int index = store->viewOrder[position]->index;
        if (DeleteStoreRecord(index)) {
            Paging(GRID_CMD_LINE_UP);
            // Once the last record is gone the cells and line numbers are blanked here, and the
            // background is reset too, which also removes a highlight left by hledatText.
            if (store->recordCount == 0) {
                for (int k = 0; k < builtCells; ++k) {
                    cells[k].SetWindowText("");
                    cells[k].backgroundColor = GdiColor(gdi, COLOR_WHITE);
                    cells[k].SetBackgroundColor(FALSE, cells[k].backgroundColor);
                }
                for (int j = 0; j < lines; ++j)
                    lineNumbers[j].SetWindowText("");
                zamkniPrazdneRadky();
            }
            AfterDeleteRecord();
            if (!::IsWindow(self))
                return;
            ::MessageBox(m_hWnd, "Záznam byl odstraněn", DELETE_CAPTION, MB_OK);
        }
        Refocus();
    }
    ShowRecordCount();
}

// --- New records

void QuorvelWndMriz::addZaznamNovy() {
    if (!store || readOnly)
        return;
    // Any result other than 0 means no record was added, and the grid is left as it was.
    if (store->NewRecord() != 0)
        return;
    // The record at the store's current position loses its found mark, so it does not count as a
    // search hit. A position outside the view is skipped.
    if (store->currentPosition >= 0 && store->currentPosition < static_cast<int>(store->viewOrder.size()))
        store->viewOrder[store->currentPosition]->flags &= ~DW_REC_FOUND;
    const int first = GridNewRecordFirst(store->recordCount, lines);
    // OnNewRecord comes before DataSrcRecord, so values it puts into the record are in place when
    // the lines are filled.
    OnNewRecord();
    DataSrcRecord(first);
}

void QuorvelWndMriz::NewRecordCommand() {
    if (readOnly || !store)
        return;
    CString caption;
    newButton.GetWindowText(caption);
    // The button's caption holds the state: while it reads "Stop (F2)", the command only restores
    // the caption and adds nothing. The text compared here must stay identical to the one set
    // below.
    if (caption == "Stop (F2)") {
        newButton.SetWindowText("Nový (F2)");
        return;
    }
    addZaznamNovy();
    newButton.SetWindowText("Stop (F2)");
    for (int j = 1; j < lines; ++j) {
        if (lineNumbers[j].GetText().IsEmpty()) {
            const int k = (j - 1) * columns;
            if (k < builtCells)
                cells[k].SetFocus();
            break;
        }
    }
    ShowRecordCount();
}

// --- Period

void QuorvelWndMriz::ApplyPeriodFilter() {
    // Does nothing without a valid period record. Columns 1 and 2 of that record hold the first
    // and last date of the period.
    if (!store || !periodStore || periodPosition < 0 ||
        periodPosition >= static_cast<int>(periodStore->viewOrder.size()))
        return;
    CWaitCursor wait;
    const QuorvelDwRecord& period = *periodStore->viewOrder[periodPosition];
    const DateInt from = static_cast<DateInt>(GridCellInteger(*periodStore, period, 1));
    const DateInt to = static_cast<DateInt>(GridCellInteger(*periodStore, period, 2));
    periodText = GridPeriodText(from, to);
    CString title;
    GetWindowText(title);
    // The title is always built from windowTitle, so a new period replaces the old one instead of
    // being appended to it.
    if (title != windowTitle + periodText)
        SetWindowText(windowTitle + periodText);
    // A negative result leaves the grid's currentPosition unchanged.
    const int first = GridApplyPeriod(*store, from, to, dateColumn, searchActive != 0);
    if (first >= 0)
        currentPosition = first;
}

void QuorvelWndMriz::OnPeriodEntered() {
    ApplyPeriodFilter();
    DataSrcRecord(currentPosition);
    PostNotifyCode(m_hWnd, QN_PERIOD_APPLIED);
}

namespace {

// The prompt's settings shared by the grid's F5 and OpenPeriodWindow.
void BuildPrompt(QuorvelWndMriz* prompt, CWnd* owner, std::vector<int> reportKinds) {
    prompt->ShowWindow(SW_SHOWNORMAL);
    prompt->UpdateWindow();
    if (owner)
        prompt->SetIcon(owner->GetIcon(TRUE), TRUE);
    prompt->owner = owner;
    prompt->promptMode = 1;
    prompt->promptKeys = 1;
    // The two date columns show fields 1 and 2 of the period record. This call must precede
    // ShowPeriodRecord and FinishPrompt, which write into the cells and headers.
    prompt->createGrid(1, 1, 1, 0, 30, 40, {80, 80}, {1, 2}, {QLK_DATE, QLK_DATE}, std::move(reportKinds));
}

// The prompt's cells show the dates of the period record at the index (view position).
void ShowPeriodRecord(QuorvelWndMriz* prompt, QuorvelDw* periodStore, int index) {
    // These are set even when the index is out of range; the cells then stay unfilled, and
    // OnSetPeriod tests the position again before saving.
    prompt->periodStore = periodStore;
    prompt->periodPosition = index;
    prompt->dateColumn = 1;
    if (!periodStore || index < 0 || index >= static_cast<int>(periodStore->viewOrder.size()))
        return;
    const QuorvelDwRecord& record = *periodStore->viewOrder[index];
    // A period never set (0 in a new company's file) shows empty cells, not the "-1" of a bad date.
    for (int column : {1, 2})
        prompt->cells[column - 1].SetWindowText(
            PageListFieldText(QLK_DATE, CString(), GridCellInteger(*periodStore, record, column)));
}

void FinishPrompt(QuorvelWndMriz* prompt, CWnd* centreOn) {
    prompt->headerFields[0].SetWindowText("Období od:");
    prompt->headerFields[1].SetWindowText("Období do:");
    // Selects the whole first date, so typing replaces it.
    prompt->cells[0].SetSel(0, -1);
    prompt->SetWindowText("Období");
    // Only the size of 250 by 150 lasts, because CenterWindow then moves the window.
    prompt->MoveWindow(200, 200, 250, 150);
    prompt->CenterWindow(centreOn);
    prompt->statusLine.MoveWindow(0, 0, 0, 0);
}

} // namespace

void QuorvelWndMriz::OnButObdobi() {
    if (!periodStore)
        return;
    // The modal state begun here is paired with endsOwnerModal = 1 on the prompt; OpenPeriodWindow
    // begins none and sets 0.
    BeginModalState();
    auto* prompt = new QuorvelWndMriz(periodStore, RECT{0, 0, 0, 0});
    periodPrompt = prompt;
    prompt->endsOwnerModal = 1;
    BuildPrompt(prompt, this, reportKinds);
    // The prompt edits the record the grid filters by.
    ShowPeriodRecord(prompt, periodStore, periodPosition);
    FinishPrompt(prompt, this);
}

void QuorvelWndMriz::OnSetPeriod() {
    if (!promptMode || !periodStore || periodPosition < 0 ||
        periodPosition >= static_cast<int>(periodStore->viewOrder.size()))
        return;
    // Both dates are parsed before anything is written, so one bad date leaves the record
    // untouched and the prompt open with the focus on the faulty cell.
    DateInt dates[2];
    for (int i = 0; i < 2; ++i) {
        const CString text = cells[i].GetText();
        if (!GridParsePeriodDate(text, dates[i])) {
            CString message;
            message.Format("Zadané datum %s není platné.", text.GetString());
            ::MessageBox(m_hWnd, message, "Období", MB_OK | MB_ICONWARNING);
            cells[i].SetFocus();
            return;
        }
    }
    QuorvelDwRecord& record = *periodStore->viewOrder[periodPosition];
    // A copy of the cells, put back if the SQL update fails, so that memory does not differ from
    // the database. The prompt then stays open.
    const std::vector<COleVariant> before = record.cells;
    CString from, to;
    from.Format("%d", dates[0]);
    to.Format("%d", dates[1]);
    // SetCurrentRecordTexts writes to the store's current record, so the position has to be set
    // first.
    periodStore->currentPosition = periodPosition;
    periodStore->SetCurrentRecordTexts({from, to}, {1, 2});
    if (IsSqlStore(*periodStore)) {
        if (periodStore->fbSql->UpdateRecord(record.index) == -1) {
            record.cells = before;
            return;
        }
    } else {
        periodStore->Save();
    }
    // The owner is notified before DestroyWindow, after which no member is touched.
    if (owner)
        PostNotifyCode(owner->m_hWnd, QN_PERIOD_ENTERED);
    DestroyWindow();
}

// Returns the holder it was given, which may be null; a holder that is present receives the
// pointer to the new prompt.
PeriodPromptHolder* OpenPeriodWindow(CWnd* owner, PeriodPromptHolder* holder, QuorvelDw* periodStore,
                                     int recordIndex, int closeCode) {
    auto* prompt = new QuorvelWndMriz(periodStore, RECT{0, 0, 0, 0});
    if (holder)
        holder->prompt = prompt;
    prompt->closeCode = closeCode;
    // The opener does not put the owner into a modal state, so the prompt ends none.
    prompt->endsOwnerModal = 0;
    BuildPrompt(prompt, owner, {});
    prompt->periodFilterOn = 1;
    ShowPeriodRecord(prompt, periodStore, recordIndex);
    FinishPrompt(prompt, owner);
    return holder;
}

// --- Report

void QuorvelWndMriz::setSestava(CString title, std::vector<CString> titles, std::vector<int> fields,
                                int step) {
    reportHeading = title;
    reportTitle = title;
    // Entry 0 is kept blank, so the fields must number at least one fewer than
    // GRID_REPORT_COLUMNS. Three fields fill entries 1 to 3 and give a column count of 4.
    if (fields.size() >= GRID_REPORT_COLUMNS) {
        ::MessageBox(m_hWnd, "Chyba 45789 if(sizeVector>=GRANULARITA_SLOUPCU)", plat::ApplicationTitle(),
                     MB_OK);
        return;
    }
    reportColumnCount = static_cast<int>(fields.size()) + 1;
    reportTitles[0].Empty();
    reportFields[0] = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        // A field without a matching title gets an empty one.
        reportTitles[i + 1] = i < titles.size() ? titles[i] : CString();
        reportFields[i + 1] = fields[i];
    }
    columnStep = step;
}

void QuorvelWndMriz::OnButSestava() {
    if (!store)
        return;
    CWaitCursor wait;
    GetWindowText(reportCaption);
    reportOpen = 1;
    GridReportSpec spec;
    spec.title = reportTitle;
    spec.columnCount = reportColumnCount;
    for (int j = 0; j < GRID_REPORT_COLUMNS; ++j) {
        spec.titles[j] = reportTitles[j];
        spec.fields[j] = reportFields[j];
    }
    spec.kinds = reportKinds;
    spec.columnStep = columnStep;
    spec.leftShift = leftShift;
    spec.totalSuffix = totalLineSuffix;
    // Built from reportTitle, not from the previous heading, so period and search texts do not
    // pile up over repeated reports.
    reportHeading =
        GridReportHeading(reportTitle, periodText, searchActive != 0, searchText, reportHeadingSuffix);
    // The same document as a paged list's report: every column, each cell wrapped in its column,
    // set smaller where the columns are wider than the page, no number cut.
    ShowListReport(reportCaption, reportHeading, GridReportMarkup(*store, spec), this);
    BeginModalState();
}

} // namespace QuorvelUniDLL
