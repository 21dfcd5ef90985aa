#pragma once
// The stock pick list of the invoice form: a read-mostly paged list of the stock cards with their
// prices. Only the VAT code and the note of a card can be edited here; no card is added or
// deleted (F2 and Del do nothing). A choice posts the choose code to the owner; whenever the list
// closes it writes the current card into the owner's result record and remembers the card for the
// next opening. While it is open its owner is in the frame's modal state. GUI thread; it deletes
// itself when its window is destroyed.
#include "lists/QuorvelWndPageList.h"
#include "plat/kbd.h"

namespace QuorvelUniDLL {

// The card the stock pick list hands back to its owner when it closes.
struct StockPickResult {
    int cardIndex = -1;
    CString name;
    CString code;
    CString unit;
    CString vatCode;
};

constexpr int EV_STOCK_ITEM_CHOSEN = 1201;

class WndMalySeznamCenikSklad : public QuorvelWndPageList {
public:
    // keyboardFlag: barcode-reader support is on (the current layout is saved then).
    WndMalySeznamCenikSklad(CWnd* owner, int labelWidth, int valueWidth, int listWidth, int chooseCode,
                            QuorvelDw* store, StockPickResult* result, BYTE keyboardFlag,
                            std::vector<CString> labels, std::vector<int> kinds, std::vector<int> plainRows,
                            std::vector<int> columnWidths, std::vector<int> columnFields,
                            std::vector<int> columnKinds);
    ~WndMalySeznamCenikSklad() override;

    int CanClose() override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    CWnd* pickOwner = nullptr;
    StockPickResult* result = nullptr; // the owner's
    BYTE keyboardFlag = 0;
    HKL savedLayout = nullptr;
};

// The stock pick list of the invoice form over the cards: the labels of its twenty detail rows
// with the names of the three price categories (an empty name leaves its label empty), its kinds
// and list layout, caption "Sklad", closing on a choice, shown and centred with its tab stops.
WndMalySeznamCenikSklad* CreateStockPickList(CWnd* owner, QuorvelDw* cards, StockPickResult* result,
                                             BYTE barcode, const CString (&categories)[3]);

} // namespace QuorvelUniDLL
