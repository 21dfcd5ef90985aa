// The movement window's printouts: its number prompt, the receipt or issue note of the typed
// number and the journal, over what the window holds.
#include "warehouse/WndSkladPohybyPolozek.h"
#include "warehouseprint/StockDocumentPrint.h"

namespace QuorvelUniDLL {

namespace {

StockMovementPrintContext PrintContextOf(WndSkladPohybyPolozek& window) {
    StockMovementPrintContext context;
    context.owner = &window;
    context.mode = window.mode;
    context.movements = window.store;
    context.searchMode = window.searchMode != 0;
    context.cards = window.cardStore;
    context.firms = window.firmStore;
    context.source = &window.source;
    context.documentsFolder = window.documentsFolder;
    context.layout = window.printLayout;
    context.from = WarehouseStationValue(window.periodStore, STATION_OBDOBI_SKLAD, 1);
    context.to = WarehouseStationValue(window.periodStore, STATION_OBDOBI_SKLAD, 2);
    return context;
}

// The open number prompt; the "Jeden doklad" box shares the member.
QuorvelInputBox* NumberPrompt(HWND box) {
    return box && ::IsWindow(box) ? dynamic_cast<QuorvelInputBox*>(CWnd::FromHandle(box)) : nullptr;
}

} // namespace

void WndSkladPohybyPolozek::AskDocumentNumber() {
    if (QuorvelInputBox* open = NumberPrompt(numberBox))
        open->DestroyWindow();
    numberBox = QuorvelUniDLL::AskDocumentNumber(this, mode)->m_hWnd;
}

void WndSkladPohybyPolozek::PrintReceipt() {
    if (QuorvelInputBox* prompt = NumberPrompt(numberBox))
        if (QuorvelUniDLL::PrintReceipt(PrintContextOf(*this), prompt))
            numberBox = nullptr;
}

void WndSkladPohybyPolozek::PrintIssueNote() {
    if (QuorvelInputBox* prompt = NumberPrompt(numberBox))
        if (QuorvelUniDLL::PrintIssueNote(PrintContextOf(*this), prompt))
            numberBox = nullptr;
}

void WndSkladPohybyPolozek::PrintJournal() {
    QuorvelUniDLL::PrintJournal(PrintContextOf(*this));
}

} // namespace QuorvelUniDLL
