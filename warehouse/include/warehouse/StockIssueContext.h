#pragma once
// The invoice form's side of a stock issue: the warehouse link (the form's card store, its price
// column and the connection record) and the chain of boxes 1201-1207 that asks quantity, price
// and date, confirms the summary and books the issue (warehouse/StockIssue.h). Each step posts the
// next code to the main window; "Storno" in a box ends the chain with nothing written. GUI thread.
#include <memory>

#include "store/QuorvelFBManagerCore.h"
#include "ui/QuorvelInputBox.h"
#include "warehouse/StockIssue.h"
#include "warehouse/WndMalySeznamCenikSklad.h"

namespace QuorvelUniDLL {

enum StockIssueCode {
    EV_STOCK_QUANTITY_ENTERED = 1202,
    EV_STOCK_ASK_PRICE = 1203,
    EV_STOCK_PRICE_ENTERED = 1204,
    EV_STOCK_ASK_DATE = 1205,
    EV_STOCK_DATE_ENTERED = 1206,
    EV_STOCK_CONFIRM_ISSUE = 1207,
    EV_STOCK_ITEM_TO_ROW = 1554,
};

struct WarehouseLink {
    // The connection from the company's settings (records 1 and 2 of gStoreGlobParam).
    void Connect();

    QuorvelDw* cardStore = nullptr; // gStoreSkladI, not owned
    int priceColumn = SKL_PRODCENA1;
    std::unique_ptr<QuorvelFBManagerCore> manager;
    StockDataSource source;
};

class StockIssueContext {
public:
    // owner: the main window, which receives the next codes.
    StockIssueContext(CWnd* owner, WarehouseLink* link);

    // The step of a code 1201-1207; any other code does nothing.
    void OnStep(int code);

    StockIssueRecord issue;
    StockPickResult pick; // what the stock pick list hands back
    // The invoice's exchange rate and currency units for the row, settled when the card was chosen.
    double rate = 1.0, units = 1.0;
    CWnd* owner;
    WarehouseLink* link;
    HWND quantityBox = nullptr, priceBox = nullptr, dateBox = nullptr;

private:
    QuorvelInputBox* OpenBox(const CString& caption, const CString& prompt, int code, RECT frame,
                             QuorvelLabelKind kind, const CString& text);
    // The accepted text of the box, which the step then closes.
    CString TakeBoxText(HWND box, int code);
    double CurrentSellingPrice(int cardIndex);
    void AskQuantity();
    void AskPrice();
    void AskDate();
    void TakeDate();
    void ConfirmIssue();
    // The issue's invoice reference from the form's number and its issue-note number: the one
    // the invoice's earlier issues carry when `lookUp`, else a new one.
    void NumberIssueByInvoice(bool lookUp);
};

} // namespace QuorvelUniDLL
