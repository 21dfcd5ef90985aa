// The paged list window's keys, notifications and commands: new records, append, paste, delete,
// search, the chosen box and chosen-only filter, filters, saving and closing.
#include <algorithm>
#include <chrono>
#include <thread>

#include "lists/QuorvelDwExportDatWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ui.h"
#include "ui/LabelRules.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {
// Posted to the window itself after "Další nový záznam ?": whatever the question's Tab or box
// queued before it belonged to that question.
constexpr UINT WM_QUESTION_OVER = WM_APP + 0x151;
const char* const DELETE_CAPTION = "Mazání aktuálního záznamu";
const char* const NEW_RECORD_TIP = "Pořízení nového záznamu";
} // namespace

int QuorvelWndPageList::Box(const char* text, const char* caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption, type);
}

// --- Keys

void QuorvelWndPageList::OnKeyDown(UINT key, UINT, UINT) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_TAB:
        if (!questionAsked_)
            OnTabKey();
        break;
    case VK_ESCAPE:
        OnButZavrit();
        break;
    case VK_INSERT:
        AppendEmptyRecord();
        break;
    case VK_DELETE:
        OnButSmazat();
        break;
    case 'C':
        if (ctrl && store)
            store->CopyCurrentRecord();
        break;
    case 'V':
        if (ctrl)
            PasteCopiedRecord();
        break;
    case 'X':
        if (ctrl && store) {
            store->CopyCurrentRecord();
            rememberedIndex = store->lastAddedIndex;
            DeleteCurrentRecord();
        }
        break;
    case VK_F2:
        OnButNovy();
        break;
    case VK_F3:
        OnButNajit();
        break;
    case VK_F4:
        OnButNehledat();
        break;
    case VK_F6:
        if (printoutKeyMode == 1)
            OnButSestava();
        else if (printoutKeyMode == 2)
            OpenOverviewMenu();
        break;
    case VK_F8:
        OnButJenVybrane();
        break;
    default:
        break;
    }
}

void QuorvelWndPageList::OnTabKey() {
    if (newRecordEntry) {
        AskNextNewRecord();
        return;
    }
    if (focusInPanel == 0) {
        if (rowCount > 0)
            valueFields[0].SetFocus();
        focusInPanel = 1;
    } else {
        focusInPanel = 0;
        list.SetFocus();
    }
}

BOOL QuorvelWndPageList::OnCommand(WPARAM wParam, LPARAM lParam) {
    const WORD id = LOWORD(wParam);
    if (id >= 1 && id <= 13 && !TakePanelEdit())
        return TRUE;
    switch (id) {
    case 1:
        OnButZavrit();
        return TRUE;
    case 2:
        OnButNovy();
        return TRUE;
    case 3:
        OnButNajit();
        return TRUE;
    case 4:
        OnButNehledat();
        return TRUE;
    case 5:
        OnButSmazat();
        return TRUE;
    case 7:
        OnButSestava();
        return TRUE;
    case 8:
        OnChosenBoxClicked();
        return TRUE;
    case 10:
        OnButJenVybrane();
        return TRUE;
    case 11:
        OpenExportWindow();
        return TRUE;
    case 12:
        OpenOverviewMenu();
        return TRUE;
    case 13:
        OpenExtraMenu();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void QuorvelWndPageList::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case QN_LIST_MOUSE_DOWN:
        if (IsSql())
            store->fbSql->ReloadCurrentRecord();
        break;
    case QN_MENU_CLOSED:
        if (focusReturn && ::IsWindow(focusReturn->m_hWnd))
            focusReturn->SetFocus();
        break;
    case QN_LIST_CHOOSE:
        if (store && store->recordCount >= 1) {
            if (owner && ::IsWindow(owner->m_hWnd))
                owner->PostMessage(WM_UNICHAR, static_cast<WPARAM>(chooseCode), 0);
            if (closeAfterChoose == 1)
                DestroyWindow();
        }
        break;
    case QN_LIST_SELECTION_CHANGED:
        if (newRecordEntry) {
            EndNewRecordEntry();
            // A new record left for another line without input goes; the chosen line is shown.
            if (DropUntouchedNewRecord(true))
                break;
        }
        ShowRecordPosition();
        ShowCurrentRecord();
        RefreshCurrentLine();
        break;
    case QN_FIELD_CHANGED:
        StoreDetailPanel();
        RefreshCurrentLine();
        break;
    case QN_SEARCH_TEXT_ENTERED:
        RunSearch();
        break;
    case QN_FIELD_LEFT:
        CFrameWnd::OnUniChar(code, repCnt, flags);
        break;
    case QN_FIELD_LEFT_LAST:
        AskNextNewRecord();
        break;
    default:
        break;
    }
}

bool QuorvelWndPageList::HoldDuringQuestion(UINT message, WPARAM wParam, LPARAM lParam) {
    if (conflictQuestions_ == 0)
        return false;
    const bool held = message == WM_KEYDOWN || message == WM_COMMAND || message == WM_UNICHAR ||
                      (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
    if (held)
        heldMessages_.push_back(HeldMessage{message, wParam, lParam});
    return held;
}

void QuorvelWndPageList::PostHeldMessages() {
    std::vector<HeldMessage> held;
    held.swap(heldMessages_);
    for (const HeldMessage& m : held)
        PostMessage(m.message, m.wParam, m.lParam);
}

LRESULT QuorvelWndPageList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HoldDuringQuestion(message, wParam, lParam))
        return 0;
    if (message == WM_QUESTION_OVER) {
        questionAsked_ = false;
        return 0;
    }
    if (message == WM_LIST_CLICK_ASKED)
        return TakePanelEdit() ? 0 : 1;
    if (message == WM_DESTROY) {
        destroying_ = true;
        // Destroyed by another way than its close commands (its owner closing, the program
        // ending): the window cannot stay open, so a refused text is dropped without a box, as
        // leaving the field without a valid text leaves it unstored; the other pending edits are
        // stored, and a new record without any input goes as an untouched one does.
        bool taken = false;
        const bool newShown =
            untouchedNewIndex_ >= 0 && static_cast<int>(untouchedFields_.size()) >= rowCount;
        const bool recordShown = store && PageListHoldsRecords(*store) && store->currentPosition >= 0 &&
                                 store->currentPosition < static_cast<int>(store->viewOrder.size());
        const std::vector<CString> texts = recordShown ? store->GetCurrentRecord() : std::vector<CString>();
        for (int i = 0; i < rowCount; ++i) {
            QuorvelCLabel& field = valueFields[i];
            // The field shows what the record holds again (a new record's untouched text: the
            // refusal is no input), so that storing the other fields leaves its column as it was.
            field.DropRefusedEdit(newShown      ? untouchedFields_[i]
                                  : recordShown ? CurrentRecordFieldText(texts, i)
                                                : CString());
            taken = field.TakeEdit(false, false) == QuorvelCLabel::EditTaken::Changed || taken;
            // A field left a moment ago has its change reported but not yet heard: it is stored
            // now, as the window will not hear it.
            taken = taken || (IsSql() && field.changeReported);
        }
        if (taken)
            StoreDetailPanel();
        LeaveNewRecordOnClose();
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void QuorvelWndPageList::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) != SC_CLOSE) {
        CFrameWnd::OnSysCommand(id, lParam);
        return;
    }
    if (!TakePanelEdit())
        return;
    LeaveNewRecordOnClose();
    SaveBeforeClosing();
    DestroyWindow();
}

bool QuorvelWndPageList::SaveBeforeClosing() {
    newRecordEntry = 0;
    if (!store || IsSql())
        return false;
    if (dataChanged == 2)
        dataChanged = 1;
    UlozData();
    Cekadlo();
    return true;
}

// --- New records

void QuorvelWndPageList::OnButNovy() {
    newRecordEntry = 1;
    CString caption;
    newButton.GetWindowText(caption);
    if (caption == captions.string5) {
        if (!IsSql())
            UlozData();
        newRecordEntry = 0;
        if (rowCount > 0)
            valueFields[rowCount - 1].lastFieldSwitch = 0;
        newButton.SetWindowText(captions.string4);
        if (rowCount > 0)
            valueFields[rowCount - 1].SetFocus();
        focusInPanel = 1;
        Tip(newButton, NEW_RECORD_TIP);
        DropUntouchedNewRecord(true);
        return;
    }
    indexBeforeNew_ = store ? PageListCurrentIndex(*store) : -1;
    BeforeNewRecord();
    NewRecord();
    if (!newRecordEntry)
        return; // the store added nothing: the entry has ended
    OnNewRecord();
    RememberNewRecord();
    newButton.SetWindowText(captions.string5);
    Tip(newButton, "Ukončení pořizování nových záznamu");
}

void QuorvelWndPageList::NewRecord() {
    if (!store)
        return;
    const int before = store->recordCount;
    // A SQL table gets the row with the record's first write, whole, or not at all.
    store->NewRecordInsertedOnWrite();
    if (store->recordCount == before) {
        // Nothing added: nothing is pending and the entry ends.
        EndNewRecordEntry();
        return;
    }
    newRecordPending = IsSql() ? 0 : 1;
    dataChanged = 1;
    for (int i = 0; i < rowCount; ++i)
        valueFields[i].SetWindowText("");
    list.SetRedraw(FALSE);
    const int position = store->FindPosition(store->lastAddedIndex);
    const int line = list.AddString(PageListPlainLine(*store, position));
    list.SetItemDataPtr(line, store->viewOrder[position]);
    list.SetCurSel(line);
    list.SetRedraw(TRUE);
    ShowRecordPosition();
    ShowCurrentRecord();
    int focusRow = 0;
    for (int i = 0; i < rowCount; ++i)
        if (rowOrder[i] == 0)
            focusRow = i;
    if (rowCount > 0)
        valueFields[focusRow].SetFocus();
    const int armed = rowCount > 0 && valueFields[0].navigationMode == 0 ? lastArmedRow - 1 : lastArmedRow;
    if (armed >= 0 && armed < rowCount)
        valueFields[armed].lastFieldSwitch = 1;
}

void QuorvelWndPageList::AskNextNewRecord() {
    if (newRecordEntry != 1 || questionAsked_)
        return;
    if (!IsSql())
        UlozData();
    questionAsked_ = true;
    if (Box("Další nový záznam ?", "Pořízení nového záznamu", MB_YESNO) != IDYES) {
        EndNewRecordEntry();
        DropUntouchedNewRecord(true);
    } else {
        if (!DropUntouchedNewRecord(true) && store)
            indexBeforeNew_ = PageListCurrentIndex(*store);
        NewRecord();
        if (newRecordEntry) {
            OnNewRecord();
            RememberNewRecord();
        }
    }
    // Behind what the box and the next record's first field queued meanwhile.
    PostMessage(WM_QUESTION_OVER, 0, 0);
}

std::vector<CString> QuorvelWndPageList::NewRecordCellTexts() const {
    std::vector<CString> texts;
    const int position = store && untouchedNewIndex_ >= 0 ? store->FindPosition(untouchedNewIndex_) : -1;
    if (position < 0)
        return texts;
    const QuorvelDwRecord& record = *store->viewOrder[position];
    for (int c = 0; c < static_cast<int>(record.cells.size()); ++c)
        texts.push_back(store->CellToText(c, record.cells[c]));
    texts.push_back((record.flags & DW_REC_SELECTED) ? "1" : "0");
    return texts;
}

void QuorvelWndPageList::RememberNewRecord() {
    untouchedNewIndex_ = IsSql() ? store->lastAddedIndex : -1;
    untouchedCells_ = NewRecordCellTexts();
    untouchedFields_.clear();
    for (int i = 0; i < rowCount; ++i)
        untouchedFields_.push_back(valueFields[i].GetText());
}

bool QuorvelWndPageList::NewRecordFieldTyped(int row) const {
    if (row < 0 || row >= rowCount || row >= static_cast<int>(untouchedFields_.size()))
        return false;
    // A relation's field shows the related record's text, which is never stored from it.
    const QuorvelRelationSettings relations =
        store ? store->GetRelationSettings() : QuorvelRelationSettings{};
    for (int k = 0; k < 5; ++k)
        if (relations.on[k] && relations.keyColumn[k] == row)
            return false;
    // Compared as leaving the field shows them: a reformat alone is no input.
    const QuorvelCLabel& field = valueFields[row];
    return field.LeaveResult(field.GetText()).text != field.LeaveResult(untouchedFields_[row]).text;
}

bool QuorvelWndPageList::NewRecordFieldsTyped() const {
    for (int i = 0; i < rowCount; ++i)
        if (NewRecordFieldTyped(i))
            return true;
    return false;
}

bool QuorvelWndPageList::DropUntouchedNewRecord(bool countFields) {
    const int index = untouchedNewIndex_;
    if (index < 0 || !IsSql())
        return false;
    const bool untouched =
        NewRecordCellTexts() == untouchedCells_ && !(countFields && NewRecordFieldsTyped());
    untouchedNewIndex_ = -1;
    if (!untouched)
        return false;
    int target = indexBeforeNew_;
    const bool listOpen = ::IsWindow(list.m_hWnd) != FALSE;
    if (listOpen) {
        const int line = list.GetCurSel();
        const auto* chosen =
            line >= 0 ? static_cast<const QuorvelDwRecord*>(list.GetItemDataPtr(line)) : nullptr;
        if (chosen && chosen->index != index)
            target = chosen->index;
    }
    // The record's row goes too when its defaults were written (the table refusing: shown, kept).
    const bool allowed = store->deleteAllowed;
    store->deleteAllowed = true;
    const int removed = store->fbSql->SqlDeleteRecord(index);
    store->deleteAllowed = allowed;
    if (removed != 1 || !listOpen)
        return removed == 1;
    Refill();
    if (PageListHoldsRecords(*store)) {
        SelectRecordByIndex(target);
    } else {
        ShowRecordPosition();
        ShowCurrentRecord();
    }
    return true;
}

void QuorvelWndPageList::LeaveNewRecordOnClose() {
    if (untouchedNewIndex_ < 0 || !IsSql())
        return;
    // The fields' input was taken before (TakePanelEdit): a record without any goes.
    if (!NewRecordFieldsTyped()) {
        DropUntouchedNewRecord(false);
        return;
    }
    untouchedNewIndex_ = -1;
}

bool QuorvelWndPageList::TakePanelEdit() {
    bool taken = false;
    std::vector<UINT> leaveCodes;
    for (int i = 0; i < rowCount; ++i) {
        QuorvelCLabel& field = valueFields[i];
        const QuorvelCLabel::EditTaken edit = field.TakeEdit(false);
        if (edit == QuorvelCLabel::EditTaken::Refused)
            return false;
        if (edit == QuorvelCLabel::EditTaken::Changed) {
            taken = true;
            if (field.extraLeaveCode > 0)
                leaveCodes.push_back(static_cast<UINT>(field.extraLeaveCode));
        }
        // A field left a moment ago (a click on a button) has its change reported but not yet
        // heard: it is stored now, before the command.
        taken = taken || (IsSql() && field.changeReported);
    }
    const HWND self = m_hWnd;
    if (taken) {
        StoreDetailPanel();
        RefreshCurrentLine();
    }
    // What leaving the fields sets going (a recomputation) is done before the command too.
    for (UINT code : leaveCodes)
        if (::IsWindow(self))
            SendMessage(WM_UNICHAR, code, 0);
    return ::IsWindow(self) != FALSE;
}

void QuorvelWndPageList::EndNewRecordEntry() {
    newRecordEntry = 0;
    for (int i = 0; i < rowCount; ++i)
        valueFields[i].lastFieldSwitch = 0;
    list.SetFocus();
    focusInPanel = 0;
    newButton.SetWindowText(captions.string4);
    list.Invalidate(TRUE);
    list.UpdateWindow();
}

// --- Append, paste, delete

int QuorvelWndPageList::CurrentLinePosition() const {
    return std::max(0, list.GetCurSel());
}

int QuorvelWndPageList::AppendEmptyRecord() {
    if (!store || IsSql())
        return -1;
    if (store->recordCount < 1)
        return 0;
    store->InsertEmptyRecord();
    dataChanged = 1;
    OnRecordAppended();
    const int line = store->loadSortColumn >= 0 ? 0 : CurrentLinePosition();
    Refill();
    SelectLine(line);
    ShowRecordPosition();
    ShowCurrentRecord();
    if (rowCount > 0)
        valueFields[0].SetFocus();
    return 0;
}

void QuorvelWndPageList::PasteCopiedRecord() {
    if (!store || store->recordCount < 1)
        return;
    BeforePasteRecord();
    if (store->PasteCopiedRecord() != 0)
        return;
    dataChanged = 2;
    int line = CurrentLinePosition();
    if (store->loadSortColumn >= 0)
        line = std::max(0, store->FindPosition(store->lastIndex));
    Refill();
    SelectLine(line);
    ShowRecordPosition();
    ShowCurrentRecord();
}

void QuorvelWndPageList::OnButSmazat() {
    if (store)
        rememberedIndex = store->lastAddedIndex;
    DeleteCurrentRecord();
    list.SetFocus();
}

int QuorvelWndPageList::DeleteCurrentRecord() {
    if (!store || store->recordCount < 1)
        return 0;
    focusReturn = CWnd::GetFocus();
    const HWND focusHwnd = focusReturn ? focusReturn->m_hWnd : nullptr;
    if (Box("Odstranit aktuální záznam ?", DELETE_CAPTION, MB_YESNO) != IDYES) {
        Box("Záznam nebyl odstraněn", DELETE_CAPTION, MB_OK);
        if (focusHwnd && ::IsWindow(focusHwnd))
            focusReturn->SetFocus();
        return 0;
    }
    CWaitCursor wait;
    BeforeDeleteRecord();
    if (IsSql()) {
        // A refused DELETE keeps the record and its line.
        if (store->fbSql->SqlDeleteRecord(rememberedIndex) != 1)
            return 0;
    } else {
        store->RemoveRecord(rememberedIndex);
        dataChanged = 1;
    }
    const int removed = list.GetCurSel();
    if (removed >= 0)
        list.DeleteString(static_cast<UINT>(removed));
    const int line = PageListLineAfterDelete(removed);
    Refill();
    SelectLine(line);
    ShowRecordPosition();
    ShowCurrentRecord();
    if (focusHwnd && ::IsWindow(focusHwnd))
        focusReturn->SetFocus();
    AfterDeleteRecord();
    return 1;
}

// --- Search

void QuorvelWndPageList::OnButNajit() {
    searchBox = OpenSearchBox(this);
    searchBox->SetInputText(lastSearchText);
    searchMode = 1;
    BeforeSearchOrReport();
}

void QuorvelWndPageList::RunSearch() {
    if (!searchBox || !::IsWindow(searchBox->m_hWnd) || !store)
        return;
    lastSearchText = searchBox->GetResultText();
    CWaitCursor wait;
    const int found = store->SearchText(lastSearchText);
    if (found > 0)
        searchBox->PostMessage(WM_UNICHAR, QN_SEARCH_TEXT_ENTERED, 0);
    if (found < 1) {
        Box("Nebyl nalezen žádný vyhovující záznam. \n\nPři hledání se vždy rozlišují malá a velká písmena.",
            "Poradce pro hledání záznamů", MB_OK);
        searchBox->field.SetFocus();
        return;
    }
    searchBox = nullptr;
    NaplnListFound();
    ShowRecordPosition();
    ShowCurrentRecord();
    OnSearchChanged();
    CString status;
    status.Format("Pro výraz: %s - bylo nalezeno %d odpovídajících záznamů",
                  static_cast<const char*>(lastSearchText), found);
    statusLine.SetWindowText(status);
    focusInPanel = 1;
    PostMessage(WM_KEYDOWN, VK_TAB, 0);
}

void QuorvelWndPageList::OnButNehledat() {
    const int index = store ? PageListCurrentIndex(*store) : -1;
    NaplnList();
    SelectRecordByIndex(index);
    ShowRecordPosition();
    ShowCurrentRecord();
    searchMode = 0;
    OnSearchChanged();
}

// --- Chosen records

void QuorvelWndPageList::OnChosenBoxClicked() {
    if (!store)
        return;
    const int position = store->FindPosition(store->lastAddedIndex);
    if (position < 0)
        return;
    QuorvelDwRecord& record = *store->viewOrder[position];
    const uint32_t before = record.flags;
    if (chosenBox.GetCheck())
        record.flags |= DW_REC_SELECTED;
    else
        record.flags &= ~DW_REC_SELECTED;
    if (!IsSql()) {
        // A record file keeps the mark in its flags: it is saved with the data.
        dataChanged = 1;
        return;
    }
    if (store->fbSql->UpdateSelection(record.index) != 0) {
        record.flags = before;
        chosenBox.SetCheck((before & DW_REC_SELECTED) ? 1 : 0);
    }
}

void QuorvelWndPageList::OnButJenVybrane() {
    if (!store || store->recordCount < 1)
        return;
    if (chosenOnly == 0) {
        if (!PageListChosenOnlyOn(*store)) {
            Box("Nejdříve vyberte požadované záznamy pomocí zaškrtávacího políčka Vybrat.", "Poradce", MB_OK);
            return;
        }
        chosenOnly = 1;
        Tip(chosenOnlyButton, "Zobrazí všechny záznamy - vybrané i nevybrané");
        chosenOnlyButton.SetWindowText(captions.string3);
        NaplnList();
        ShowRecordPosition();
        ShowCurrentRecord();
        return;
    }
    Tip(chosenOnlyButton, "Zobrazí pouze vybrané záznamy");
    chosenOnlyButton.SetWindowText(captions.string2);
    chosenOnly = 0;
    PageListChosenOnlyOff(*store);
    const int index = PageListCurrentIndex(*store);
    NaplnList();
    SelectRecordByIndex(index);
    ShowRecordPosition();
    ShowCurrentRecord();
}

int QuorvelWndPageList::FilterByColumnValue(CString text, int column) {
    if (!store || store->recordCount < 1)
        return 0;
    const int shown = PageListFilterByColumn(*store, text, column);
    const int index = PageListCurrentIndex(*store);
    NaplnList();
    SelectRecordByIndex(index);
    return shown;
}

int QuorvelWndPageList::ShowEveryRecord() {
    if (!store || store->recordCount < 1)
        return 0;
    const int shown = PageListShowEvery(*store);
    const int index = PageListCurrentIndex(*store);
    NaplnList();
    SelectRecordByIndex(index);
    return shown;
}

// --- Export, saving, closing

void QuorvelWndPageList::OpenExportWindow() {
    auto* window = new QuorvelDwExportDatWnd(store, this);
    // A password's stored form stays out of files that others may get to read.
    for (int row = 0; row < static_cast<int>(detailKinds_.size()); ++row)
        if (detailKinds_[row] == QLK_PASSWORD)
            window->leftOutColumns.push_back(row);
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->CenterWindow();
    window->SetIcon(GetIcon(TRUE), TRUE);
}

int QuorvelWndPageList::OnButZavrit() {
    if (!TakePanelEdit())
        return -1;
    LeaveNewRecordOnClose();
    // An SQL-mode store has written every change: it closes without asking.
    if (SaveBeforeClosing() && CanClose() == -1)
        return -1;
    DestroyWindow();
    return 0;
}

void QuorvelWndPageList::UlozData() {
    if (!store)
        return;
    if (store->WarnIfSqlMode("void QuorvelWndPageList::UlozData()") >= 0) {
        Box("Voláš Dw v SQL", plat::ApplicationTitle(), MB_OK);
        return;
    }
    CWaitCursor wait;
    if (newRecordPending == 1) {
        store->SaveNewRecord();
        newRecordPending = 0;
    }
    if (dataChanged == 1) {
        store->Save();
        dataChanged = 0;
    }
}

void QuorvelWndPageList::Cekadlo() {
    if (!store || store->WarnIfSqlMode("QuorvelWndPageList::Cekadlo(void)>-1") == 1)
        return;
    CWaitCursor wait;
    QuorvelDw* s = store;
    PageListWaitForSave([s] { return static_cast<int>(gDwSaveRunning) == 1 || s->busy == 1; },
                        [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

} // namespace QuorvelUniDLL
