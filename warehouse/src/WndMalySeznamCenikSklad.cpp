// The stock pick list of the invoice form.
#include "warehouse/WndMalySeznamCenikSklad.h"

#include "warehouse/StockTables.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

// Hands the parallel row and column descriptions to the base page list, then trims the detail
// panel for picking. The card chosen here travels back through resultIn, which the destructor
// fills, so the caller's struct must outlive this window.
WndMalySeznamCenikSklad::WndMalySeznamCenikSklad(CWnd* ownerIn, int labelWidth, int valueWidth, int listWidth,
                                                 int chooseCode, QuorvelDw* cards, StockPickResult* resultIn,
                                                 BYTE keyboardFlagIn, std::vector<CString> labels,
                                                 std::vector<int> kinds, std::vector<int> plainRows,
                                                 std::vector<int> columnWidths, std::vector<int> columnFields,
                                                 std::vector<int> columnKinds)
    : QuorvelWndPageList(labelWidth, valueWidth, listWidth, chooseCode, cards, ownerIn, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(columnWidths),
                         std::move(columnFields), std::move(columnKinds)) {
    // CanClose and the destructor both test this flag before they touch savedLayout, so it stays 0
    // until the layout is about to be read further down.
    keyboardFlag = 0;
    pickOwner = ownerIn;
    // The four buttons shrink to zero size but still exist, so base code that refers to them keeps
    // working.
    for (QuorvelCButton* button : {&newButton, &printoutButton, &deleteButton, &exportButton})
        button->MoveWindow(0, 0, 0, 0);
    // This list, the read-only list below and the tab order split the twenty detail rows between
    // them: seven hidden, eleven read-only, and rows 2 and 5 (VAT rate and note) left for editing.
    // A new row needs a place in one of them.
    for (int row : {9, 10, 11, 12, 13, 15, 18})
        HideDetailRow(row);
    for (int row : {0, 1, 3, 4, 6, 7, 8, 14, 16, 17, 19})
        SetDetailRowReadOnly(row);
    SetDetailTabOrder({2, 5});
    if (auto* frame = dynamic_cast<CFrameWnd*>(pickOwner))
        frame->BeginModalState();
    result = resultIn;
    keyboardFlag = keyboardFlagIn;
    if (keyboardFlag) {
        // Thread id 0 asks for the layout of the current thread. It is remembered before the list
        // enters barcode mode so that it can be requested again on closing.
        savedLayout = GetKeyboardLayout(0);
        list.barcodeMode = 1;
        list.barcodeColumn = SKL_KODPOLOZKY;
        list.store = store;
        list.savedLayout = savedLayout;
    }
    SetDetailPanelFrame(20, 20, 400, 565);
    for (int row = 0; row < rowCount; ++row)
        nameLabels[row].SetFont(&gdi->screenFonts[2]);
    // With too few rows the two large-font fields would be indexed past the end, so the code row's
    // index is checked first.
    if (rowCount > SKL_KODPOLOZKY) {
        valueFields[SKL_NAZEV].SetFont(&gdi->screenFonts[4]);
        valueFields[SKL_KODPOLOZKY].SetFont(&gdi->screenFonts[4]);
    }
    SetExportButtonMode(1);
    // Reselects the card that was current when the previous pick list was destroyed; the
    // destructor stores that index.
    SelectRecordByIndex(gLastStockCardIndex);
}

// Runs while the base part, and with it store, still exists. What is reported depends only on the
// current record, not on how the window came to close.
WndMalySeznamCenikSklad::~WndMalySeznamCenikSklad() {
    const int key = store ? store->GetCurrentIndex() : -1;
    gLastStockCardIndex = key;
    // This window is going away, so the layout request is posted to the owner, provided its handle
    // is still a live window.
    if (keyboardFlag && savedLayout && pickOwner && ::IsWindow(pickOwner->m_hWnd))
        pickOwner->PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
    if (result) {
        // Starts from a default result, so with no current record (key below 0) the caller's
        // struct is still overwritten and keeps no values from an earlier pick.
        StockPickResult picked;
        if (key >= 0) {
            const std::vector<CString>& texts = store->GetCurrentRecord();
            picked.cardIndex = key;
            picked.name = texts[SKL_NAZEV];
            picked.code = texts[SKL_KODPOLOZKY];
            picked.unit = texts[SKL_MERNAJEDNOTKA];
            picked.vatCode = texts[SKL_SAZBA_DPH];
        }
        *result = picked;
    }
}

int WndMalySeznamCenikSklad::CanClose() {
    // Here the window still exists and can take the layout request itself; the destructor posts
    // the same request to the owner.
    if (keyboardFlag && savedLayout)
        PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
    return 0;
}

// New cards are not made here and a card is not deleted from the invoice form: F2, Del and
// Ctrl+X (cut) do nothing.
void WndMalySeznamCenikSklad::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // GetKeyState is negative while the key is held down, so a plain X still reaches the base
    // class and only Ctrl+X is swallowed.
    if (key == VK_F2 || key == VK_DELETE || (key == 'X' && GetKeyState(VK_CONTROL) < 0))
        return;
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

// Builds the window with twenty entries in each parallel list, then shows it and returns while it
// is still open. The result is therefore not filled yet when this returns.
WndMalySeznamCenikSklad* CreateStockPickList(CWnd* owner, QuorvelDw* cards, StockPickResult* result,
                                             BYTE barcode, const CString (&categories)[3]) {
    std::vector<CString> labels = {"Položka:",
                                   "Jednotka:",
                                   "Sazba DPH:",
                                   "Kategorie:",
                                   "Výrobce:",
                                   "Poznámka:",
                                   "",
                                   "",
                                   "",
                                   "Spotřeba MJ:",
                                   "Prodej v Kč: ",
                                   "Ocenění Kč: ",
                                   "Nákup MJ:",
                                   "Nákup v Kč:",
                                   "Stav skladu MJ:",
                                   "Skladové minimum:",
                                   "Měrná jednotka B:",
                                   "to je:",
                                   "Stav skladu Kč:",
                                   "Kód:"};
    // Rows 6 to 8 take the price category names. With categories "A", "" and "B", row 6 reads
    // "Prodejní cena A Kč:", row 7 keeps its empty label and row 8 names B.
    for (int c = 0; c < 3; ++c)
        if (!categories[c].IsEmpty())
            labels[static_cast<size_t>(6 + c)].Format("Prodejní cena %s Kč:",
                                                      static_cast<const char*>(categories[c]));
    // The widths follow the label order, so 0, 1, 6 and 19 are name, unit, first selling price and
    // code; the other sixteen stay 0.
    std::vector<int> widths(20, 0);
    widths[0] = 25;
    widths[1] = 4;
    widths[6] = 10;
    widths[19] = 15;
    auto* pick = new WndMalySeznamCenikSklad(
        owner, 135, 200, 495, EV_STOCK_ITEM_CHOSEN, cards, result, barcode, labels,
        {0, 0, 2, 0, 0, 0, 1, 1, 1, 7, 1, 1, 7, 1, 7, 7, 0, 7, 1, 0}, {}, widths,
        {0, 19, 1, 6, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 2},
        {0, 0, PAGE_LIST_WHOLE_TEXT, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->CenterWindow();
    pick->SetWindowText("Sklad");
    pick->closeAfterChoose = 1;
    // Name, code (room for thirteen digits), unit and the first selling price; the rest lies
    // beyond the list's edge.
    const int tabStops[] = {120, 190, 220, 2000};
    pick->list.SetTabStops(4, tabStops);
    // The list was already painted by UpdateWindow above, so it must be redrawn for the new tab
    // stops to show.
    pick->list.Invalidate();
    pick->list.SetFocus();
    return pick;
}

} // namespace QuorvelUniDLL
