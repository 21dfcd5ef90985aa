#pragma once
// The printouts of the movement window `WndSkladPohybyPolozek` as functions over what the window
// holds: the number prompt (8001), the receipt or issue note of the typed number (8003) and the
// journal of the listed movements (8002). Each builds the text in warehouseprint_core, shows it
// in the viewer with the window as owner and archives it. GUI thread only.
#include "plat/wnd.h"
#include "ui/QuorvelInputBox.h"
#include "warehouse/StockTables.h"
#include "warehouseprint/StockDocumentPrintouts.h"

namespace QuorvelUniDLL {

// The code of the number prompt's "Použít".
constexpr int EV_DOCUMENT_NUMBER_ENTERED = 8003;

// What the movement window hands to its printouts.
struct StockMovementPrintContext {
    CWnd* owner = nullptr;                   // the movement window: viewer owner and the prompt's owner
    int mode = 1;                            // 1 receipts, 2 issues
    QuorvelDw* movements = nullptr;          // the window's movement store
    bool searchMode = false;                 // the window's list is in search mode
    QuorvelDw* cards = nullptr;              // the stock cards (item names and codes by INDEXPOLOZKY)
    QuorvelDw* firms = nullptr;              // the store whose column 0 names the firm of INDEXADRESY
    const StockDataSource* source = nullptr; // opens "ParamFirma" for the company name
    CString documentsFolder;
    PrintLayout layout;
    DateInt from = 0; // the window's period (journal title)
    DateInt to = 0;
};

// The movements as lines: every record in view order, each marked listed by the listed-cards rule.
std::vector<StockDocumentLine> StockDocumentLines(const StockMovementPrintContext& context);

// Opens the number prompt ("Příjemka" / "Výdejka") over the owner with code 8003, whole numbers.
QuorvelInputBox* AskDocumentNumber(CWnd* owner, int mode);

// 8003: reads the prompt's number. An empty text or a number no movement carries shows its
// message, leaves the prompt open and active and prints nothing (false). Otherwise destroys the
// prompt, prints the document of the series chosen by FindStockDocument with the current row, and
// returns true.
bool PrintReceipt(const StockMovementPrintContext& context, QuorvelInputBox* prompt);
bool PrintIssueNote(const StockMovementPrintContext& context, QuorvelInputBox* prompt);

// 8002: the journal of the listed movements.
void PrintJournal(const StockMovementPrintContext& context);

} // namespace QuorvelUniDLL
