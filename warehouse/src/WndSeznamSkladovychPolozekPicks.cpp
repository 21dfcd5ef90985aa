// The stock card window's look-ups, filters and the handlers that take a chosen value.
#include <memory>

#include "codelists/CodeListWindows.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

namespace {

const char* const TIP_NEW_CARD = "Pro pořízení karty výrobku stiskněte klávesu F2";
const char* const TIP_NEW_RECORD = "Pro pořízení záznamu stiskněte klávesu F2";

// Column 0 text of a store's current record; empty when there is none.
CString CurrentText(QuorvelDw* store, int column) {
    // A null store, a position before the first record or past the last, and a column beyond the
    // record's texts all give an empty string, so the Take and Apply methods go on with an empty
    // text when nothing is current.
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return CString();
    const std::vector<CString>& texts = store->GetCurrentRecord();
    return column < static_cast<int>(texts.size()) ? texts[column] : CString();
}

} // namespace

bool WndSeznamSkladovychPolozek::HasCardOrTip(const char* text) {
    if (store && store->recordCount > 0)
        return true;
    ::MessageBox(m_hWnd, text, "TIP", MB_OK);
    return false;
}

// Each look-up and filter comes through here with its own pair of codes. Only the window handle is
// kept, in pickList, so that OpenPickList can later ask whether the list still exists; a new list
// replaces both the handle and the field remembered for refocusing.
QuorvelDataComboWnd* WndSeznamSkladovychPolozek::OpenPick(const char* caption, QuorvelDw* pickStore,
                                                          int chosen, int edit, int column2, int tabStop,
                                                          CWnd* refocus) {
    auto* pick = new QuorvelDataComboWnd(caption, 0, column2, tabStop, this, chosen, pickStore, false, -1,
                                         RECT{480, 230, 830, 600}, 20, 20, 320, 280);
    pick->editCode = edit;
    pick->ShowWindow(SW_SHOW);
    pick->CenterWindow(this);
    pickList = pick->m_hWnd;
    refocusField = refocus;
    return pick;
}

void WndSeznamSkladovychPolozek::PickUnit() {
    if (HasCardOrTip(TIP_NEW_CARD))
        OpenPick("Číselník měrných jednotek", source.unitStore, EV_UNIT_CHOSEN, EV_EDIT_UNITS, 1, 60,
                 &valueFields[SKL_MERNAJEDNOTKA]);
}

void WndSeznamSkladovychPolozek::PickSecondUnit() {
    if (HasCardOrTip(TIP_NEW_CARD))
        OpenPick("Číselník měrných jednotek", source.unitStore, EV_SECOND_UNIT_CHOSEN, EV_EDIT_UNITS, 1, 60,
                 &valueFields[SKL_DRUHA_MJ]);
}

// The card test is not made here: TakeVatCode makes it, with its own message, once a rate has been
// chosen.
void WndSeznamSkladovychPolozek::PickVatRate() {
    OpenPick("Číselník sazeb DPH", source.vatNameStore, EV_VAT_CHOSEN, 9999, 1, 60,
             &valueFields[SKL_SAZBA_DPH]);
}

void WndSeznamSkladovychPolozek::PickCategory() {
    if (!HasCardOrTip(TIP_NEW_RECORD))
        return;
    // The look-up works on a store of its own, reopened each time. TakeCategory deletes it after a
    // choice; a list closed without a choice can leave one for this delete, which does nothing on
    // null.
    delete categoryPickStore;
    categoryPickStore = source.OpenKategorieSklad();
    OpenPick("Číselník kategorií", categoryPickStore, EV_CATEGORY_CHOSEN, EV_EDIT_CATEGORIES, 1, 100,
             &valueFields[SKL_KATEGORIE]);
}

void WndSeznamSkladovychPolozek::PickSupplier() {
    if (HasCardOrTip(TIP_NEW_RECORD))
        OpenPick("Číselník dodavatelů", source.supplierStore, EV_SUPPLIER_CHOSEN, EV_EDIT_SUPPLIERS, 4, 130,
                 &valueFields[SKL_VYROBCE]);
}

void WndSeznamSkladovychPolozek::FilterBySupplier() {
    if (HasCardOrTip(TIP_NEW_RECORD))
        OpenPick("Zobrazit položky jen od jednoho výrobce", source.supplierStore, EV_SUPPLIER_FILTER_CHOSEN,
                 EV_EDIT_SUPPLIERS, 4, 130, &list);
}

void WndSeznamSkladovychPolozek::FilterByUnit() {
    if (HasCardOrTip(TIP_NEW_CARD))
        OpenPick("Zobrazit položky dle měrných jednotek", source.unitStore, EV_UNIT_FILTER_CHOSEN,
                 EV_EDIT_UNITS, 1, 60, &list);
}

void WndSeznamSkladovychPolozek::FilterByCategory() {
    if (!HasCardOrTip(TIP_NEW_RECORD))
        return;
    delete source.categoryStore;
    source.categoryStore = source.OpenKategorieSklad();
    OpenPick("Zobrazit položky jediné kategorie", source.categoryStore, EV_CATEGORY_FILTER_CHOSEN,
             EV_EDIT_CATEGORIES, 1, 100, &list);
}

// --- Code-list editors

QuorvelDataComboWnd* WndSeznamSkladovychPolozek::OpenPickList() const {
    // FromHandle gives a plain temporary object for a window the program holds no object for; the
    // cast turns that into null, as it does any window of another type.
    return Open(pickList) ? dynamic_cast<QuorvelDataComboWnd*>(CWnd::FromHandle(pickList)) : nullptr;
}

// Both unit look-ups and the unit filter list source.unitStore, so one editor serves all three.
// Without an open list nothing happens.
void WndSeznamSkladovychPolozek::EditUnits() {
    if (QuorvelDataComboWnd* pick = OpenPickList())
        editor = OpenCodeListWindow(CODE_LIST_UNITS, source.unitStore, pick)->m_hWnd;
}

void WndSeznamSkladovychPolozek::EditCategories() {
    // The category look-up and the category filter each list their own store.
    if (QuorvelDataComboWnd* pick = OpenPickList())
        editor = OpenCodeListWindow(CODE_LIST_STOCK_CATEGORIES, pick->store, pick)->m_hWnd;
}

void WndSeznamSkladovychPolozek::EditSuppliers() {
    if (QuorvelDataComboWnd* pick = OpenPickList())
        editor = OpenCodeListWindow(CODE_LIST_SUPPLIERS, source.supplierStore, pick)->m_hWnd;
}

// --- Taking a chosen value

bool WndSeznamSkladovychPolozek::WriteCardCell(int position, const CString& text) {
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return false;
    // The position counts records in the displayed order; viewOrder leads from it to the record
    // itself.
    QuorvelDwRecord* card = store->viewOrder[store->currentPosition];
    // The old value is copied before the new text goes into memory, because a refused write to the
    // database has to put it back.
    const COleVariant old = card->cells[position];
    store->SetCurrentRecordTexts({text}, {position});
    // Without an SQL store the change in memory is the whole write, and the caller may show it.
    if (!(store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL))
        return true;
    // A value chosen over one another station stored meanwhile is asked about like a typed one.
    const int written = StoreChangedColumn(card->index, position);
    if (written < 0) {
        // Not written (or the window went while it asked): the card keeps what it held.
        card->cells[position] = old;
        return false;
    }
    if (written == 1) {
        // The stored value stays: the card shows it.
        ShowCurrentRecord();
        RefreshCurrentLine();
        return false;
    }
    return true;
}

void WndSeznamSkladovychPolozek::ShowTakenText(int row, const CString& text) {
    // The value is already in the store when this runs. A card window built with fewer rows has no
    // field at this index, and valueFields must not be read past rowCount.
    if (row >= rowCount)
        return;
    valueFields[row].SetWindowText(text);
    RefreshCurrentLine();
    StoreDetailPanel();
    valueFields[row].SetFocus();
}

void WndSeznamSkladovychPolozek::TakeUnit() {
    const CString unit = CurrentText(source.unitStore, 0);
    if (!WriteCardCell(SKL_MERNAJEDNOTKA, unit))
        return;
    minimumUnit.SetWindowText(unit);
    ratioUnit.SetWindowText(unit);
    ShowTakenText(SKL_MERNAJEDNOTKA, unit);
}

void WndSeznamSkladovychPolozek::TakeSecondUnit() {
    const CString unit = CurrentText(source.unitStore, 0);
    if (!WriteCardCell(SKL_DRUHA_MJ, unit))
        return;
    // The ratio shows the first unit, read back from its field, not the second unit just chosen.
    ratioUnit.SetWindowText(valueFields[SKL_MERNAJEDNOTKA].GetText());
    ShowTakenText(SKL_DRUHA_MJ, unit);
}

void WndSeznamSkladovychPolozek::TakeVatCode() {
    if (!store || store->recordCount < 1) {
        ::MessageBox(m_hWnd, "Pro pořízení skladové karty stiskněte klávesu F2", "Průvodce", MB_OK);
        return;
    }
    // The card stores the text of column 1 of the rates, where the other look-ups take column 0 or
    // the record's index.
    const CString letter = CurrentText(source.vatNameStore, 1);
    if (WriteCardCell(SKL_SAZBA_DPH, letter))
        ShowTakenText(SKL_SAZBA_DPH, letter);
}

void WndSeznamSkladovychPolozek::TakeCategory() {
    // The text is copied out first: the store it comes from is deleted below, whether or not the
    // card took the value.
    const CString category = CurrentText(categoryPickStore, 0);
    if (WriteCardCell(SKL_KATEGORIE, category))
        ShowTakenText(SKL_KATEGORIE, category);
    delete categoryPickStore;
    categoryPickStore = nullptr;
}

void WndSeznamSkladovychPolozek::TakeSupplier() {
    if (!source.supplierStore)
        return;
    CString key;
    // The card holds the supplier's record index as text, so index 27 is written as "27"; the
    // field then shows what the store gives back for that column, not this number.
    key.Format("%d", source.supplierStore->GetCurrentIndex());
    if (WriteCardCell(SKL_VYROBCE, key))
        ShowTakenText(SKL_VYROBCE, store->GetCurrentRecord()[SKL_VYROBCE]);
}

void WndSeznamSkladovychPolozek::ApplySupplierFilter() {
    FilterByColumnValue(CurrentText(source.supplierStore, 0), SKL_VYROBCE);
}

void WndSeznamSkladovychPolozek::ApplyUnitFilter() {
    FilterByColumnValue(CurrentText(source.unitStore, 0), SKL_MERNAJEDNOTKA);
}

void WndSeznamSkladovychPolozek::ApplyCategoryFilter() {
    FilterByColumnValue(CurrentText(source.categoryStore, 0), SKL_KATEGORIE);
}

} // namespace QuorvelUniDLL
