// The stock movement window's entry of a row: the new row, the look-ups of item, document series,
// firm and standard text, the setters of a chosen value, the row total, the change test and the
// code-list editors of the look-ups.
#include <cstdlib>
#include <memory>

#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CiselnikDokladuLumo.h"
#include "codelists/CodeListWindows.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"
#include "warehouse/StockMovementRules.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouse/WndSkladPohybyPolozek.h"

namespace QuorvelUniDLL {

namespace {

CString IntText(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// Gives an empty string for a null store, for a position outside 0..recordCount-1 and for a column
// past the end of the record's texts, so callers may pass a currentPosition that points at no row.
CString StoreText(QuorvelDw* store, int position, int column) {
    if (!store || position < 0 || position >= store->recordCount)
        return CString();
    const std::vector<CString>& texts = store->GetRecordTexts(position);
    return column < static_cast<int>(texts.size()) ? texts[column] : CString();
}

// Tells whether a change in memory must also be carried to the database table. For other stores
// the change in memory is the whole write.
bool IsSqlStore(const QuorvelDw* store) {
    return store && store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL;
}

} // namespace

// Changes one cell of the current row, first in memory and then, for an SQL store, in the table. A
// false result means there is no current row or the table refused the update, and callers that
// have further steps depending on the value stop there.
bool WndSkladPohybyPolozek::WriteCell(int column, const CString& text) {
    const int position = CurrentPosition();
    if (position < 0)
        return false;
    QuorvelDwRecord& record = *store->viewOrder[position];
    // Copied as a variant before the text overwrites the cell, so that a failed update can put
    // back the exact earlier value and not a text form of it.
    const COleVariant old = record.cells[column];
    store->SetCurrentRecordTexts({text}, {column});
    if (!IsSqlStore(store) || store->fbSql->UpdateColumn(record.index, column) == 0)
        return true;
    // The store showed the failure: memory and the panel keep the row as the table has it.
    record.cells[column] = old;
    ShowCurrentRecord();
    return false;
}

// Last step of the setters. A focusRow outside the panel, such as -1, leaves the focus where it
// is.
void WndSkladPohybyPolozek::ShowWritten(int focusRow) {
    RefreshCurrentLine();
    StoreDetailPanel();
    if (focusRow >= 0 && focusRow < rowCount)
        valueFields[focusRow].SetFocus();
}

// Fills a row that has already been appended and made current. The POH_ constants index both the
// store's columns and the panel's fields, which is why a panel with fewer than POH_CELL_COUNT rows
// is turned away.
void WndSkladPohybyPolozek::OnNewRecord() {
    const int position = CurrentPosition();
    if (position < 0 || rowCount < POH_CELL_COUNT)
        return;
    std::vector<CString> texts;
    std::vector<int> columns;
    if (store->recordCount > 1) {
        // The new row is counted already, so the row before it is at recordCount - 2: with 5
        // records the model is position 3 and the new row is position 4.
        const std::vector<CString> model = store->GetRecordTexts(store->recordCount - 2);
        for (int column :
             {POH_DATUMPOHYBU, POH_KODDOKLADU, POH_CISLODOKLADU, POH_FAKTURA, POH_INDEXADRESY, POH_TEXT}) {
            texts.push_back(model[column]);
            columns.push_back(column);
        }
    } else {
        texts.push_back(IntText(TodayInt()));
        columns.push_back(POH_DATUMPOHYBU);
    }
    // Appended to both lists in the same order, because texts and columns are matched by their
    // place. Quantity and price are never taken from the model row.
    texts.insert(texts.end(), {"0", "0", mode == 1 ? STOCK_MOVEMENT_RECEIPT : STOCK_MOVEMENT_ISSUE});
    columns.insert(columns.end(), {POH_MNOZSTVIMJ, POH_CENAZAMJNAKUP, POH_DRUHPOHYBU});
    store->SetCurrentRecordTexts(texts, columns);
    // All starting values go to the table in one update. If that fails the record is read again,
    // so that memory doesn't keep values the table lacks.
    if (IsSqlStore(store) && store->fbSql->UpdateRecord(store->GetCurrentIndex()) != 0)
        store->fbSql->ReloadCurrentRecord();
    ShowCurrentRecord();
    // There was no earlier row to copy the document number and the firm from, so the panel shows
    // them blank.
    if (store->recordCount <= 1) {
        valueFields[POH_CISLODOKLADU].SetWindowText("");
        valueFields[POH_INDEXADRESY].SetWindowText("");
    }
    // The blank matters beyond its look: ApplyChosenItem takes an empty item field as a row that
    // has had no item yet. It must come after ShowCurrentRecord, which fills the panel from the
    // record.
    valueFields[POH_INDEXPOLOZKY].SetWindowText("");
    valueFields[POH_CENAZAMJPRODEJ].SetWindowText("");
    valueFields[POH_MNOZSTVIMJ].SetWindowText("0.0");
    valueFields[POH_CENAZAMJNAKUP].SetWindowText("0.0");
    RefreshCurrentLine();
    StoreDetailPanel();
}

void WndSkladPohybyPolozek::AfterDeleteRecord() {
    PostToCards(EV_MOVEMENT_DELETED);
}

// --- Look-ups

void WndSkladPohybyPolozek::OpenItemLookup() {
    // itemPickOpen keeps a second item list from opening over the first.
    if (itemPickOpen || !HasRowOrTip() || !cardStore)
        return;
    QuorvelDataComboWnd* pick = OpenPick(
        "Seznam položek", cardStore, SKL_MERNAJEDNOTKA, 200, EV_MOVE_ITEM_CHOSEN, 9999, barcodeMode != 0,
        RECT{320, 100, 800, 597}, RECT{20, 20, 450, 410}, &valueFields[POH_INDEXPOLOZKY]);
    pick->HideEditButton();
    itemPickOpen = 1;
    pick->SetFocus();
}

void WndSkladPohybyPolozek::OpenSeriesLookup() {
    if (!HasRowOrTip())
        return;
    // The series are read afresh at each opening. The window owns this store until
    // ApplyChosenSeries takes it over.
    delete seriesStore;
    seriesStore =
        source.Open("CiselnikDokladuSklad", "SELECT * FROM CISELNIKDOKLADUSKLAD ORDER BY NAZEVDOKLADU");
    QuorvelDataComboWnd* pick =
        OpenPick("Seznam dokladů", seriesStore, 2, 40, EV_MOVE_SERIES_CHOSEN, EV_MOVE_EDIT_SERIES, false,
                 RECT{320, 100, 600, 397}, RECT{20, 20, 250, 210}, &valueFields[POH_CISLODOKLADU]);
    // Only the series of this window's seriesType are offered, matched on column 3.
    pick->FilterByColumnValue(seriesType, 3);
}

// Works on the shared firmStore, so unlike the series and text look-ups nothing is opened or
// released here.
void WndSkladPohybyPolozek::OpenFirmLookup() {
    if (HasRowOrTip())
        OpenPick("Seznam firem", firmStore, 4, 80, EV_MOVE_FIRM_CHOSEN, EV_MOVE_EDIT_FIRMS, false,
                 RECT{320, 100, 700, 597}, RECT{20, 20, 350, 410}, &valueFields[POH_INDEXADRESY]);
}

void WndSkladPohybyPolozek::OpenTextList() {
    if (!HasRowOrTip())
        return;
    // Must stay ahead of the delete below: a list window that is still open is showing textStore.
    if (textList && ::IsWindow(textList))
        return;
    delete textStore;
    textStore = source.Open("SKLADTEXTY", "SELECT * FROM SKLADTEXTY ORDER BY TEXT");
    textList = OpenCodeListWindow(CODE_LIST_TEXTS, textStore, this)->m_hWnd;
}

// --- Chosen values

void WndSkladPohybyPolozek::ApplyChosenItem() {
    // Order matters from here on: the old item is noted, the new one is written, and only then are
    // the price, unit and total worked out from the row.
    const int position = CurrentPosition();
    if (position < 0 || !cardStore || rowCount < POH_CELL_COUNT)
        return;
    // Has to be read before WriteCell replaces the item. The value -1 stands for no earlier item.
    previousItem =
        valueFields[POH_INDEXPOLOZKY].GetText().IsEmpty()
            ? -1
            : static_cast<int>(PageListCellNumber(*store, *store->viewOrder[position], POH_INDEXPOLOZKY));
    // Posted and not sent, so it waits in the message queue and isn't handled inside this call.
    PostMessage(WM_UNICHAR, EV_MOVEMENT_CARD_CHOSEN, 0);
    const int card = cardStore->GetCurrentIndex();
    if (card < 0 || !WriteCell(POH_INDEXPOLOZKY, IntText(card)))
        return;
    // Needs the item already in the row, since the price is looked up by the item key read from
    // there.
    if (mode == 2)
        SetIssuePriceByCategory();
    const CString unit = StoreText(cardStore, cardStore->currentPosition, SKL_MERNAJEDNOTKA);
    WriteCell(POH_MJ, unit);
    valueFields[POH_INDEXPOLOZKY].SetWindowText(store->GetCurrentRecord()[POH_INDEXPOLOZKY]);
    valueFields[POH_MJ].SetWindowText(unit);
    ShowWritten(POH_CISLODOKLADU);
    // A first choice of item on a row skips the total and the change message; only the replacement
    // of an earlier item announces a change.
    if (previousItem != -1) {
        // RecalcTotal must run first, because it compares the item with entryText, which
        // DateOrItemChanged then overwrites. Both results are kept in variables so that the second
        // call runs even when the first returns 1; joined directly by || it would be skipped.
        const int total = RecalcTotal();
        const int changed = DateOrItemChanged();
        if (total || changed)
            PostToCards(EV_MOVEMENT_CHANGED);
    }
}

// Goes from the row's firm to its category in column 8 of the firm store, then picks one of the
// card's three sale prices by it. The result goes into POH_CENAZAMJNAKUP, the price field that
// RecalcTotal reads.
void WndSkladPohybyPolozek::SetIssuePriceByCategory() {
    const int position = CurrentPosition();
    if (mode != 2 || position < 0 || !cardStore)
        return;
    const QuorvelDwRecord& row = *store->viewOrder[position];
    const int firm = static_cast<int>(PageListCellNumber(*store, row, POH_INDEXADRESY));
    const int item = static_cast<int>(PageListCellNumber(*store, row, POH_INDEXPOLOZKY));
    // A missing store or an unknown firm isn't an error: the category stays empty and
    // IssuePriceForCategory still decides.
    const int firmPosition = firmStore ? firmStore->FindPosition(firm) : -1;
    const CString category = firmPosition >= 0 ? StoreText(firmStore, firmPosition, 8) : CString();
    const int cardPosition = cardStore->FindPosition(item);
    if (cardPosition < 0)
        return;
    const QuorvelDwRecord& card = *cardStore->viewOrder[cardPosition];
    const double prices[3] = {PageListCellNumber(*cardStore, card, SKL_PRODCENA1),
                              PageListCellNumber(*cardStore, card, SKL_PRODCENA2),
                              PageListCellNumber(*cardStore, card, SKL_PRODCENA3)};
    const double price = IssuePriceForCategory(category, prices);
    // A zero price leaves the price already in the row untouched.
    if (price == 0)
        return;
    CString text;
    // The row gets six decimals and the panel two: 12.3456 is written as 12.345600 and shown as
    // 12.35.
    text.Format("%f", price);
    if (!WriteCell(POH_CENAZAMJNAKUP, text))
        return;
    text.Format("%.2f", price);
    valueFields[POH_CENAZAMJNAKUP].SetWindowText(text);
}

void WndSkladPohybyPolozek::ApplyChosenSeries() {
    const int position = CurrentPosition();
    // Takes the store over from the window, so it is released on every way out, including the
    // early returns.
    std::unique_ptr<QuorvelDw> series(seriesStore);
    seriesStore = nullptr;
    if (position < 0 || !series || series->currentPosition < 0 ||
        series->currentPosition >= series->recordCount)
        return;
    const int seriesKey = series->GetCurrentIndex();
    const CString code = StoreText(series.get(), series->currentPosition, 1);
    const int rowKey = store->GetCurrentIndex();
    const char* const table = mode == 1 ? "SKLADPRIJEM" : "SKLADVYDEJ";
    // The repeat of a choice whose commit went unheard carries the same key: found, the row keeps
    // the number it got then and the series gives none again.
    CString what;
    // Row 15 with series 3 gives "15|3", so another row or another series counts as a different
    // choice.
    what.Format("%d|%d", rowKey, seriesKey);
    const CString key = pendingSeries.KeyFor(what);
    // The number is taken in the transaction that writes it into the row: two stations never
    // get the same one, and a failure leaves both as they were.
    std::unique_ptr<QuorvelFbTransaction> transaction = source.Begin();
    int earlier = 0;
    // A negative result is a failure, 1 means this choice was committed before, and otherwise a
    // number still has to be taken.
    const int found = FindActionKey(*transaction, key, earlier);
    if (found < 0)
        return;
    CString rowCode = code;
    int number = 0;
    CString statement;
    if (found == 1) {
        std::vector<std::vector<QuorvelFbValue>> rows;
        // The row is read back from the table because memory may not have the earlier result. This
        // branch writes nothing and so needs no commit.
        statement.Format("SELECT KODDOKLADU, CISLODOKLADU FROM %s WHERE INDEXZAZNAMU = ?", table);
        if (transaction->Query(statement, {rowKey}, rows) < 1)
            return;
        rowCode = rows[0][0].text;
        number = static_cast<int>(rows[0][1].number);
    } else {
        number = TakeStockDocumentNumber(*transaction, seriesKey);
        if (number < 0)
            return;
        statement.Format("UPDATE %s SET KODDOKLADU = ?, CISLODOKLADU = ? WHERE INDEXZAZNAMU = ?", table);
        // The || chain sets the order: the action key is written only after the row's update
        // succeeds, and the commit is reached only after both.
        if (transaction->Execute(statement, {code, number, rowKey}) < 0 ||
            !WriteActionKey(*transaction, key, table, rowKey) || !transaction->Commit())
            return;
    }
    // Reached only once the number is known to be in the table. The failure returns above skip it,
    // so the pending key is still there for a repeat.
    pendingSeries.Done();
    // Memory only: the transaction has already written the table, so WriteCell isn't used here.
    store->SetCurrentRecordTexts({rowCode, IntText(number)}, {POH_KODDOKLADU, POH_CISLODOKLADU});
    valueFields[POH_KODDOKLADU].SetWindowText(rowCode);
    valueFields[POH_CISLODOKLADU].SetWindowText(IntText(number));
    ShowWritten(POH_CISLODOKLADU);
}

void WndSkladPohybyPolozek::ApplyChosenFirm() {
    if (CurrentPosition() < 0 || !firmStore)
        return;
    const int firm = firmStore->GetCurrentIndex();
    if (firm < 0 || !WriteCell(POH_INDEXADRESY, IntText(firm)))
        return;
    // Posted only after the write succeeded, so a refused firm isn't announced.
    PostToCards(EV_MOVEMENT_FIRM_CHOSEN);
    valueFields[POH_INDEXADRESY].SetWindowText(store->GetCurrentRecord()[POH_INDEXADRESY]);
    ShowWritten(POH_INDEXADRESY);
}

void WndSkladPohybyPolozek::ApplyChosenText() {
    // Taken before the list window is destroyed, while the chosen position is still at hand.
    const CString text = textStore ? StoreText(textStore, textStore->currentPosition, 0) : CString();
    if (textList && ::IsWindow(textList))
        CWnd::FromHandle(textList)->DestroyWindow();
    // Cleared because the system may give the same handle to another window later, which would
    // make OpenTextList believe its list is still open.
    textList = nullptr;
    if (CurrentPosition() < 0 || !WriteCell(POH_TEXT, text))
        return;
    valueFields[POH_TEXT].SetWindowText(text);
    ShowWritten(POH_TEXT);
}

// --- Total and change test

int WndSkladPohybyPolozek::RecalcTotal() {
    // Returns 1 only when a total was written, and 0 when nothing needed doing or the write
    // failed. It works from the texts in the panel, so edits not yet stored in the row count too.
    if (!store || store->recordCount < 1 || CurrentPosition() < 0 || rowCount < POH_CELL_COUNT)
        return 0;
    const MovementTotal t =
        ComputeMovementTotal(valueFields[POH_MNOZSTVIMJ].GetText(), valueFields[POH_CENAZAMJNAKUP].GetText());
    const QuorvelCLabel& item = valueFields[POH_INDEXPOLOZKY];
    const double shown = std::atof(valueFields[POH_CENACELKEM].GetText());
    // With the same item, a computed total of 25 against a shown 25.00 ends here. A shown zero
    // never does, so an empty or zero total is always written.
    if (item.GetText() == item.entryText && t.total == shown && shown != 0)
        return 0;
    CString text;
    text.Format("%.2f", t.total);
    valueFields[POH_CENACELKEM].SetWindowText(text);
    text.Format("%f", t.total);
    // The panel already shows the new total, but on a failed write WriteCell redraws it from the
    // restored record.
    if (!WriteCell(POH_CENACELKEM, text))
        return 0;
    RefreshCurrentLine();
    StoreDetailPanel();
    return 1;
}

// Compares the date and item fields with their entryText and moves entryText up to the current
// text, so a change is reported once: a second call without a further edit returns 0.
int WndSkladPohybyPolozek::DateOrItemChanged() {
    if (rowCount < POH_CELL_COUNT)
        return 0;
    int changed = 0;
    for (int row : {POH_DATUMPOHYBU, POH_INDEXPOLOZKY}) {
        QuorvelCLabel& field = valueFields[row];
        const CString text = field.GetText();
        if (text != field.entryText) {
            // The loop goes on after a hit, so that both fields get their new baseline in the same
            // call.
            field.entryText = text;
            changed = 1;
        }
    }
    return changed;
}

// --- Code-list editors of the look-ups

void WndSkladPohybyPolozek::OpenFirmEditor() {
    // The editor opens from an open pick list, which is passed on as its parent, and works on the
    // same store as the list.
    QuorvelDataComboWnd* pick = OpenPickList();
    if (!pick || !firmStore)
        return;
    editor = mode == 1 ? OpenCodeListWindow(CODE_LIST_SUPPLIERS, firmStore, pick)->m_hWnd
                       : OpenWarehouseAddressBook(pick, firmStore, databaseFolder, databaseFile)->m_hWnd;
}

// Edits seriesStore itself, so it needs both the open pick list and a store that ApplyChosenSeries
// hasn't taken yet.
void WndSkladPohybyPolozek::OpenSeriesEditor() {
    QuorvelDataComboWnd* pick = OpenPickList();
    if (!pick || !seriesStore)
        return;
    auto* series = new CiselnikDokladuSklad(
        pick, 130, 200, 340, 9999, seriesStore, mode == 1 ? STOCK_SERIES_RECEIPT : STOCK_SERIES_ISSUE,
        {"Název dokladu:", "Kód dokladu:", "Číslo dokladu:", "Typ úhrady:"}, {0, 0, 6, 0}, {}, {22, 6, 12, 3},
        {0, 1, 2, 3}, {0, 0, 6, 0});
    series->SetDetailPanelFrame(20, 20, 390, 160);
    series->SetExportButtonMode(1);
    series->ShowWindow(SW_SHOW);
    series->SetWindowText("Číselník dokladů");
    const int tabStops[] = {100, 125, 2000};
    series->list.SetTabStops(3, tabStops);
    series->CenterWindow(pick);
    // Shifts the centred window 100 pixels to the right at the same size, so it has to follow
    // CenterWindow: a left edge of 300 becomes 400.
    RECT r;
    series->GetWindowRect(&r);
    series->MoveWindow(r.left + 100, r.top, r.right - r.left, r.bottom - r.top);
    // Stored before the message box, which runs its own message loop until it is answered.
    editor = series->m_hWnd;
    ::MessageBox(
        series->m_hWnd,
        "POZOR!\nČíselník dokladů slouží k pořizování dalších číselných řad dokladů a jejich úpravám.\n\n "
        "Neodborné zásahy do číselníku mohou negativně ovlivnit zobrazování dokladů v seznamech dokladů a "
        "knihách.\n\nPráce s tímto číselníkem je podrobně popsána v nápovědě k programu.",
        "Poradce", MB_OK | MB_ICONINFORMATION);
    // The editor may have been closed while the message box was up, so its list is touched only if
    // the window still exists.
    if (::IsWindow(editor))
        series->list.SetFocus();
}

} // namespace QuorvelUniDLL
