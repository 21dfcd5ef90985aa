/*
 * Connects the stock movement view with its printouts: asks for a document number, gathers the
 * movement rows with their item and firm names, and passes the finished text on to be archived and
 * shown. PrintReceipt and PrintIssueNote fix the mode and share PrintDocument, which looks up the
 * number from the prompt before it builds anything. PrintJournal needs no number and prints from
 * the context directly. One clock reading serves both the text and the archiving of a printout.
 */
#include "warehouseprint/StockDocumentPrint.h"

#include <memory>

#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"
#include "warehouseprint/StockReportShow.h"

namespace QuorvelUniDLL {

namespace {

// Fetches one column of the record with the given key. A missing store, a key that is not
// positive, an unknown key or a column past the end of the record all give an empty text, so a
// movement without a matching item or firm can still be printed.
CString CellOfKey(QuorvelDw* store, int key, int column) {
    if (!store || key <= 0)
        return CString();
    const int position = store->FindPosition(key);
    if (position < 0)
        return CString();
    const std::vector<CString>& texts = store->GetRecordTexts(position);
    return column < static_cast<int>(texts.size()) ? texts[column] : CString();
}

StockReportSettings PrintSettings(const StockMovementPrintContext& context, const StockReportClock& clock) {
    StockReportSettings settings;
    settings.layout = context.layout;
    settings.currencyText = "Kč";
    settings.clock = clock;
    settings.companyName = CString();
    if (context.source) {
        // The company name is read as column 0 of the first record, so NAZEVFIRMY has to stay
        // first in the query. Without a source or a record the name stays empty.
        std::unique_ptr<QuorvelDw> firm(context.source->Open(
            "ParamFirma", "SELECT NAZEVFIRMY, IC,DIC, ULICECP, OBEC, PSC, STATUSPLATCEDPH, VYBERZAZNAMU, "
                          "INDEXZAZNAMU FROM PARAMFIRMA"));
        if (firm->recordCount > 0)
            settings.companyName = firm->GetRecordTexts(0)[0];
    }
    return settings;
}

// Returns true only once the printout has been handed over. When the number is empty or not found,
// the prompt stays open with the focus in its field, so the user can try again.
bool PrintDocument(const StockMovementPrintContext& context, QuorvelInputBox* prompt) {
    if (!prompt || !::IsWindow(prompt->m_hWnd) || !context.movements)
        return false;
    const bool receipt = context.mode == 1;
    const CString text = prompt->GetEditText();
    auto refuse = [prompt](const CString& message, const char* caption) {
        ::MessageBox(prompt->m_hWnd, message, caption, MB_OK);
        prompt->SetActiveWindow();
        prompt->field.SetFocus();
        return false;
    };
    if (text.IsEmpty())
        return refuse(receipt ? "Zadejte číslo příjemky" : "Zadejte číslo výdejky", "Poradce");
    // Text without leading digits gives 0, which is then searched for like any other number.
    const int number = std::atoi(text.GetString());
    const std::vector<StockDocumentLine> lines = StockDocumentLines(context);
    const int current = context.movements->currentPosition;
    // The current position serves as an index into lines, which works because StockDocumentLines
    // adds one line for each row in order.
    const StockDocumentHeader header = FindStockDocument(lines, number, current);
    if (!header.found) {
        CString message;
        message.Format(receipt ? "Příjemka číslo %d nebyla nalezena" : "Výdejka číslo %d nebyla nalezena",
                       number);
        return refuse(message, receipt ? "Zadejte číslo příjemky znovu" : "Zadejte číslo výdejky znovu");
    }
    // The number was read earlier, and the prompt is not touched after this line.
    prompt->DestroyWindow();
    const StockReportClock clock = StockReportClockNow();
    const CString document =
        StockDocumentText(context.mode, number, header, lines, PrintSettings(context, clock));
    ArchiveAndShowStockReport(StockDocumentTarget(context.mode), document, context.documentsFolder,
                              context.owner, clock);
    return true;
}

} // namespace

// Returns unlisted rows as well, marked by the listed flag. The document search looks through all
// of them, while the printouts leave the unlisted ones out. Without movements the result is empty.
std::vector<StockDocumentLine> StockDocumentLines(const StockMovementPrintContext& context) {
    std::vector<StockDocumentLine> lines;
    QuorvelDw* movements = context.movements;
    if (!movements)
        return lines;
    const std::vector<int> listed = ListedPositions(*movements, context.searchMode);
    std::vector<bool> isListed(movements->viewOrder.size(), false);
    for (int position : listed)
        isListed[position] = true;
    for (const StockRow& row : AllRows(*movements)) {
        StockDocumentLine line;
        line.row = row;
        const int item = static_cast<int>(row.Number(POH_INDEXPOLOZKY));
        line.itemName = CellOfKey(context.cards, item, SKL_NAZEV);
        line.itemCode = CellOfKey(context.cards, item, SKL_KODPOLOZKY);
        line.firm = CellOfKey(context.firms, static_cast<int>(row.Number(POH_INDEXADRESY)), 0);
        // Before the push, lines.size() is the index of the row in hand, so this has to come ahead
        // of push_back.
        line.listed = isListed[lines.size()];
        lines.push_back(line);
    }
    return lines;
}

// Returns while the prompt is still open; the caller gets the pointer, and the number is read only
// when a print function is given the box. A mode other than 1 asks for an issue note.
QuorvelInputBox* AskDocumentNumber(CWnd* owner, int mode) {
    const bool receipt = mode == 1;
    auto* box = new QuorvelInputBox(
        receipt ? "Příjemka" : "Výdejka", receipt ? "Zadejte číslo příjemky" : "Zadejte číslo výdejky", owner,
        EV_DOCUMENT_NUMBER_ENTERED, false, CString(), RECT{100, 50, 350, 250}, 30, 30, 220, 55);
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    box->CenterWindow();
    box->field.kind = QLK_WHOLE_NUMBER;
    return box;
}

bool PrintReceipt(const StockMovementPrintContext& context, QuorvelInputBox* prompt) {
    // Works on a copy, so the caller's context keeps its own mode.
    StockMovementPrintContext receipts = context;
    receipts.mode = 1;
    return PrintDocument(receipts, prompt);
}

bool PrintIssueNote(const StockMovementPrintContext& context, QuorvelInputBox* prompt) {
    StockMovementPrintContext issues = context;
    issues.mode = 2;
    return PrintDocument(issues, prompt);
}

void PrintJournal(const StockMovementPrintContext& context) {
    const StockReportClock clock = StockReportClockNow();
    const CString text = StockJournalText(context.mode, context.from, context.to, StockDocumentLines(context),
                                          PrintSettings(context, clock));
    ArchiveAndShowStockReport(StockJournalTarget(context.mode), text, context.documentsFolder, context.owner,
                              clock);
}

} // namespace QuorvelUniDLL
