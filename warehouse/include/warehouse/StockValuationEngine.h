#pragma once
// The stock balance and valuation engine: keeps the derived cells of the stock cards (sums,
// balance, unit valuation, selling prices, stock value) in step with the movements, and computes
// the same figures in memory up to a date for the reports. No window: the stock card window
// hands in its card store and shows the results through StockDisplay; the invoice form's stock
// updates (InvoiceStockContext) run the same engine under their own policy.
//
// Each operation reads through one transaction. A card update (after a movement, a deletion, an
// invoice issue) reads and writes its card in one transaction; a whole-warehouse command reads
// and writes every card in one. The cells written are only the derived ones, each UPDATE by the
// card's key. Memory and the detail panel change only after the commit; a failed statement or
// commit is shown once in its box and leaves table, cards and panel as they were.
//
// GUI thread only.

#include <memory>
#include <utility>
#include <vector>

#include "app/GlobalTableLoad.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

// Which prices a FIFO or average computation uses: receipts at the purchase price (averages over
// receipts), or receipts at the selling price (averages over issues).
enum StockPriceSide { STOCK_SIDE_PURCHASE = 1, STOCK_SIDE_SELLING = 2 };

enum StockValuationMethod {
    VALUATION_MANUAL = 0,
    VALUATION_FIFO_PURCHASE = 1,
    VALUATION_NEWEST_PURCHASE = 2,
    VALUATION_AVERAGE_PURCHASE = 3,
    VALUATION_AVERAGE_PURCHASE_PERIOD = 4,
    VALUATION_FIFO_SELLING = 5,
    VALUATION_NEWEST_SELLING = 6,
    VALUATION_AVERAGE_SELLING = 7,
    VALUATION_AVERAGE_SELLING_PERIOD = 8,
};

enum SellingPriceMode {
    PRICE_MODE_MANUAL = 0,
    PRICE_MODE_NEWEST_RECEIPT = 1,
    PRICE_MODE_FIFO_RECEIPT = 2,
    PRICE_MODE_AT_ISSUE = 3,
    PRICE_MODE_MARKUP = 4,
};

// The stock value of a card valued by its unit valuation (every method but FIFO): rounded to two
// decimals, the same on every path that stores it.
double StockValueOf(double unitValuation, double balance);

// PriceRounding 0-5: two decimals, one decimal, units, tens, hundreds, thousands.
typedef int PriceRounding;
// The price rounded by the PriceRounding; any other value leaves it unrounded.
double RoundByPriceRounding(double price, PriceRounding rounding);

// One receipt as the FIFO walks see it.
struct StockReceipt {
    double quantity = 0;
    double price = 0;
};
// The value of the balance consumed from the newest receipt backwards (receipts oldest first);
// 0 for a balance of 0 or below; a balance beyond all receipts values all of them.
double FifoValueOfBalance(double balance, const std::vector<StockReceipt>& receipts);
// The price of the receipt in which the balance is reached counting back from the newest, the
// oldest receipt's price beyond them; 0 for a balance of 0 or below or no receipts.
double FifoPriceOfBalance(double balance, const std::vector<StockReceipt>& receipts);

// What the engine shows. The stock card window implements it by forwarding to its members of
// these names; the invoice side has none.
class StockDisplay {
public:
    virtual ~StockDisplay() = default;
    // Selects the line of the card with the key (line 0 when none has it), makes it the card
    // store's current record and shows it: 1 found, else 0.
    virtual int SelectRecordByIndex(int key) = 0;
    // Shows the text in detail row r (the row of SKLADI position r of the current card).
    virtual void ShowDetailRow(int row, const CString& text) = 0;
    // A Yes/No question: IDYES or IDNO.
    virtual int AskYesNo(const CString& text, const CString& caption) = 0;
    // The wait cursor on or off.
    virtual void SetWaitCursor(bool on) = 0;
    // Refills the card list with the cards that pass its filter.
    virtual void NaplnList() = 0;
    // The movement window: its mode (1 receipts, 2 issues, else none), the item it remembers from
    // the last change of a movement's item (-1 none), the item of the movement it removed last.
    virtual int MovementMode() = 0;
    virtual int PreviousMovementItem() = 0;
    virtual int LastRemovedMovementItem() = 0;
    // Reloads the card of the movement current in the movement window into the card list and
    // selects it.
    virtual void ReloadMovementCard() = 0;
};

// Where a card update lands and how a zero valuation counts.
enum StockEnginePolicy {
    // The card store's cards and the detail panel; a zero valuation is written for methods 7, 8.
    STOCK_POLICY_CARD_WINDOW = 0,
    // The card store's record without display; a zero valuation is never written; the stock
    // value goes to the table only.
    STOCK_POLICY_INVOICE = 1,
};

class StockValuationEngine {
public:
    // cardStore: the listed SKLADI store (may be nullptr); display: nullptr for none. The source,
    // store, display and settings must outlive the engine.
    StockValuationEngine(const StockDataSource& source, QuorvelDw* cardStore, StockDisplay* display,
                         const GlobalSettings& settings, StockEnginePolicy policy = STOCK_POLICY_CARD_WINDOW);
    ~StockValuationEngine();
    StockValuationEngine(const StockValuationEngine&) = delete;
    StockValuationEngine& operator=(const StockValuationEngine&) = delete;

    // Runs the engine's operations inside the caller's transaction until EndJoin: their card
    // writes wait and reach the stores by EndJoin(true), after the caller committed; EndJoin(false)
    // drops them.
    void BeginJoin(QuorvelFbTransaction& transaction);
    void EndJoin(bool committed);

    // {quantity sum, amount sum} of the item's receipts ("P") or issues ("V"), over all dates or
    // within two days inclusive; another sign shows its box and gives {0, 0}.
    std::pair<double, double> GetSumPohybuPolozkyVeSkladu(int key, const CString& sign);
    std::pair<double, double> GetSumPohybuPolozkyVeSkladu(int key, const CString& sign, DateInt first,
                                                          DateInt last);

    // Card steps: each writes its cells of the listed card and shows them.
    void UpdateReceiptsSum(int key);
    void UpdateIssuesSum(int key);
    void UpdateBalance(int key);

    // FIFO value of the balance (position 14 of the card in the record set) over the receipts up
    // to the date (-1 all).
    double FifoStockValue(QuorvelDw* cards, int key, DateInt date, StockPriceSide side);
    // FIFO unit price: with -1 of the stored balance, with a date of the balance at that date.
    double FifoUnitPrice(int key, DateInt date, StockPriceSide side);
    double NewestPurchasePrice(DateInt date, int key);
    double NewestReceiptSellingPrice(DateInt date, int key);
    double AveragePrice(DateInt date, int key, StockPriceSide side);
    double AveragePriceForPeriod(int key, DateInt date, StockPriceSide side);
    double ManualValuation(int key);
    // The unit valuation by a StockValuationMethod; 0 for another method.
    double UnitValuationByMethod(DateInt date, int key, int method);
    double NewestReceiptPriceForSale(int key);
    // Purchase price of the newest issue.
    double NewestIssuePrice(int key);
    // Writes the three mark-up prices of a card that the store holds; returns 0.
    int ApplyMarkupPrices(int key, QuorvelDw* cardStore);
    // The selling price by the mode of the record set, rounded; 0 in manual and mark-up mode
    // (mark-up writes its three prices itself).
    double SellingPriceByMode(int key, QuorvelDw* paramProdejCen);
    void UpdateUnitValuation(QuorvelDw* paramSkladCen, int key);
    void UpdateSellingPrice(int key, QuorvelDw* paramProdejCen);
    void UpdateCardStockValue(int key);

    // The card updates after a saved or re-assigned movement and after a deleted one.
    void UpdateCardsAfterMovement();
    void SetStavSkladuPoSmazaniPohybu();

    // New SKLADI record sets (one card, or all by name) with positions 9-14 and 18 computed up to
    // the date (-1 all) in memory; the caller deletes them.
    QuorvelDw* ComputeCardTotalsForItem(DateInt date, int key);
    QuorvelDw* ComputeCardTotalsForAll(DateInt date);

    // The whole-warehouse commands, each after its question.
    void RecalcAllSellingPrices();
    void RecalcAllValuations();
    void RecalcAllStockCards();

    // The method of the record set as printouts name it.
    CString ValuationMethodText(QuorvelDw* paramSkladCen);
    // The latest movement date, or today when there are no movements.
    DateInt LatestMovementDate();

private:
    class Work;
    friend class Work;
    struct CardWrite {
        int key;
        int position;
        double value;
        QuorvelDw* store; // the store whose record gets the value on commit; nullptr: table only
    };

    QuorvelFbTransaction& Tr();
    double Scalar(const CString& statement, const std::vector<QuorvelFbValue>& values, int column = 0);
    std::pair<double, double> Sums(int key, bool receipts, DateInt first, DateInt last, bool period);
    std::vector<StockReceipt> Receipts(int key, DateInt date, StockPriceSide side);
    double FifoUnitPriceOf(int key, DateInt date, StockPriceSide side, const double* balance);
    double UnitValuation(DateInt date, int key, int method, const double* dateBalance);
    double SellingPrice(int key, const SellingPriceSettings& prices);
    void MarkupPrices(int key, QuorvelDw* cardStore, const SellingPriceSettings& prices);
    StockValuationSettings ReadValuationSettings();
    SellingPriceSettings ReadPriceSettings();

    QuorvelDwRecord* Card(QuorvelDw* store, int key) const;
    // The cell as this operation sees it: its pending write, else the card store's cell; 0 when
    // the store does not hold the card.
    double CardValue(int key, int position) const;
    // Writes the cells of the card in one UPDATE by key (the table at once, memory on commit).
    void WriteCard(int key, const std::vector<std::pair<int, double>>& cells, QuorvelDw* store);
    bool HasCurrentCard() const;
    // Writes the receipts (positions 12, 13) or issues (9, 10) sums of a listed card.
    void SumsStep(int key, bool receipts);
    void RunCardSteps(int key, const StockValuationSettings& valuation, const SellingPriceSettings& prices);
    void UnitValuationStep(int key, const StockValuationSettings& valuation);
    void SellingPriceStep(int key, const SellingPriceSettings& prices);
    void StockValueStep(int key);
    // Applies the committed writes to the card store and shows those of the current card.
    void ApplyWrites(const std::vector<CardWrite>& writes);
    // Fills in memory the derived cells of the cards of a SKLADI record set.
    void ComputeTotals(QuorvelDw* cards, DateInt date, int key);

    const StockDataSource& source_;
    QuorvelDw* cardStore_;
    StockDisplay* display_;
    const GlobalSettings& settings_;
    StockEnginePolicy policy_;
    Work* work_ = nullptr;
    std::unique_ptr<Work> joined_;
};

} // namespace QuorvelUniDLL
