// The in-memory totals of the valuation engine, its whole-warehouse commands and its texts.
#include <map>

#include "StockEngineWork.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"
#include "warehouse/StockValuationEngine.h"

namespace QuorvelUniDLL {

namespace {

using SumRows = std::map<int, std::pair<double, double>>;

// Writes the variant member that matches the column type. Integer columns drop the fraction, so
// 2.7 is stored as 2, and a position beyond the record's cells is ignored.
void SetCardNumber(QuorvelDw& store, QuorvelDwRecord& card, int position, double value) {
    if (position >= static_cast<int>(card.cells.size()))
        return;
    if (store.GetColumnType(position) == DW_DOUBLE)
        card.cells[position].dblVal = value;
    else
        card.cells[position].llVal = static_cast<LONGLONG>(value);
}

// The waiting cursor while a command runs.
class WaitCursor {
public:
    // The destructor switches the cursor back, so it is restored however the scope is left. A null
    // display is allowed.
    explicit WaitCursor(StockDisplay* display) : display_(display) {
        if (display_)
            display_->SetWaitCursor(true);
    }
    ~WaitCursor() {
        if (display_)
            display_->SetWaitCursor(false);
    }

private:
    StockDisplay* display_;
};

} // namespace

// Fills the derived cells of the given cards in memory from the movements. A date of -1 means no
// upper limit, otherwise movements of that day still count; a negative key means all cards.
void StockValuationEngine::ComputeTotals(QuorvelDw* cards, DateInt date, int key) {
    // Keyed by card, each entry holding quantity and amount. Two grouped queries serve all cards,
    // instead of two queries for each card.
    SumRows sums[2]; // receipts, issues
    for (int side = 0; side < 2; ++side) {
        CString statement;
        statement.Format(
            "SELECT INDEXPOLOZKY, SUM(MNOZSTVIMJ) AS SUM_MNOZSTVI, SUM(CENACELKEM) AS SUM_CENACELKEM, "
            "MIN(VYBERZAZNAMU) AS VYBERZAZNAMU, MIN(INDEXZAZNAMU) AS INDEXZAZNAMU FROM "
            "UNION_SKL_POH_OPT WHERE DRUHPOHYBU = '%s'",
            side == 0 ? STOCK_MOVEMENT_RECEIPT : STOCK_MOVEMENT_ISSUE);
        std::vector<QuorvelFbValue> values;
        if (date != -1) {
            statement += " AND DATUMPOHYBU <= ?";
            values.push_back(date);
        }
        if (key >= 0) {
            statement += " AND INDEXPOLOZKY = ?";
            values.push_back(key);
        }
        statement += " GROUP BY INDEXPOLOZKY ORDER BY INDEXPOLOZKY";
        std::vector<std::vector<QuorvelFbValue>> rows;
        Tr().Query(statement, values, rows);
        for (const auto& row : rows)
            sums[side][static_cast<int>(FbNumber(row[0]))] = {FbNumber(row[1]), FbNumber(row[2])};
    }
    const StockValuationSettings valuation = ReadValuationSettings();
    const int method = settings_.gStockValuationMethod;
    for (QuorvelDwRecord& card : cards->records) {
        const int k = card.index;
        // Reads the cell at the time of the call, so the value step below sees a unit price set a
        // few lines earlier.
        const auto cell = [&](int position) { return PageListCellNumber(*cards, card, position); };
        const auto receipts = sums[0].find(k);
        const auto issues = sums[1].find(k);
        // A card without movements on one side has no entry there and gets zeros, which overwrite
        // older totals.
        const std::pair<double, double> in =
            receipts == sums[0].end() ? std::make_pair(0.0, 0.0) : receipts->second;
        const std::pair<double, double> out =
            issues == sums[1].end() ? std::make_pair(0.0, 0.0) : issues->second;
        const double balance = in.first - out.first;
        SetCardNumber(*cards, card, SKL_NAKOUPENOMJ, in.first);
        SetCardNumber(*cards, card, SKL_NAKOUPENOKC, in.second);
        SetCardNumber(*cards, card, SKL_PRODANOMJ, out.first);
        SetCardNumber(*cards, card, SKL_PRODANOKC, out.second);
        SetCardNumber(*cards, card, SKL_ZUSTATEKNASKLADEMJ, balance);
        // A FIFO price belongs to the balance just computed for the date.
        const double x = valuation.present ? UnitValuation(date, k, valuation.method, &balance) : 0;
        // A computed price of 0 normally leaves the card's stored price in place. Only methods
        // above 6, the two selling averages, set it to 0.
        if (x != 0)
            SetCardNumber(*cards, card, SKL_JEDNOTKOVEOCENENI, x);
        else if (valuation.present && method > 6)
            SetCardNumber(*cards, card, SKL_JEDNOTKOVEOCENENI, 0);
        double value = 0;
        // FIFO values the balance from the receipts themselves, which can carry different prices;
        // the other methods use one unit price for the whole balance.
        if (method == VALUATION_FIFO_PURCHASE || method == VALUATION_FIFO_SELLING)
            value =
                FifoValueOfBalance(balance, Receipts(k, date,
                                                     method == VALUATION_FIFO_SELLING ? STOCK_SIDE_SELLING
                                                                                      : STOCK_SIDE_PURCHASE));
        else
            value = StockValueOf(cell(SKL_JEDNOTKOVEOCENENI), balance);
        SetCardNumber(*cards, card, SKL_ZUSTATEKNASKLADECENA, value);
    }
}

// The caller owns the returned store. The Work is never finished because the totals are set only
// in the returned records and there is nothing to commit.
QuorvelDw* StockValuationEngine::ComputeCardTotalsForItem(DateInt date, int key) {
    QuorvelDw* cards =
        source_.Open("SkladI", "SELECT * FROM SKLADI WHERE INDEXZAZNAMU = ? ORDER BY NAZEV", {key});
    Work work(*this);
    ComputeTotals(cards, date, key);
    return cards;
}

QuorvelDw* StockValuationEngine::ComputeCardTotalsForAll(DateInt date) {
    QuorvelDw* cards = source_.Open("SkladI", "SELECT * FROM SKLADI ORDER BY NAZEV");
    // Joins the caller's Work when there is one, as in RecalcAllStockCards, so the totals are then
    // read in the same transaction that writes them.
    Work work(*this);
    ComputeTotals(cards, date, -1);
    return cards;
}

namespace {
// Collects the keys up front, so the loops below do not walk the store's records while cards are
// being written. Records with a negative index are left out.
std::vector<int> CardKeys(const QuorvelDw* store) {
    std::vector<int> keys;
    for (const QuorvelDwRecord& card : store->records)
        if (card.index >= 0)
            keys.push_back(card.index);
    return keys;
}
} // namespace

void StockValuationEngine::RecalcAllSellingPrices() {
    // Without a card store or a display nothing happens, and only an explicit yes starts the run.
    if (!cardStore_ || !display_ ||
        display_->AskYesNo("Přepočítat všechny prodejní ceny dle nastavení?", "Přepočet prodejních cen") !=
            IDYES)
        return;
    // Remembers the selected record by its index, because the list is refilled afterwards.
    const int previous = cardStore_->GetCurrentIndex();
    bool done = false;
    {
        WaitCursor wait(display_);
        Work work(*this);
        const SellingPriceSettings prices = ReadPriceSettings();
        for (int key : CardKeys(cardStore_)) {
            // Outside markup mode only the first selling price is written, and a result of 0
            // leaves the old price standing.
            if (prices.mode != PRICE_MODE_MARKUP) {
                const double x = SellingPrice(key, prices);
                if (x != 0)
                    WriteCard(key, {{SKL_PRODCENA1, x}}, cardStore_);
                continue;
            }
            const double valuation = CardValue(key, SKL_JEDNOTKOVEOCENENI);
            // Without a unit valuation a markup would turn all three prices into 0, so the card is
            // skipped.
            if (valuation == 0)
                continue;
            std::vector<std::pair<int, double>> cells;
            // The markup is a percentage: 25 on a valuation of 80 gives 1.25 * 80 = 100, before
            // the configured rounding. The three price cells must be adjacent for SKL_PRODCENA1 +
            // k to hold.
            for (int k = 0; k < 3; ++k)
                cells.push_back(
                    {SKL_PRODCENA1 + k,
                     RoundByPriceRounding((prices.markup[k] / 100 + 1) * valuation, prices.rounding)});
            WriteCard(key, cells, cardStore_);
        }
        // All cards share one commit, so a failure leaves every price as it was. The block closes
        // before the message box, which ends the Work and the wait cursor first.
        done = work.Finish();
    }
    // No message is needed here, as the failure has already been shown.
    if (!done)
        return;
    display_->NaplnList();
    display_->SelectRecordByIndex(previous);
    MessageBox(nullptr, "Prodejní ceny byly přepočítány", "Přepočet prodejních cen", MB_OK);
}

void StockValuationEngine::RecalcAllValuations() {
    if (!cardStore_ || !display_ ||
        display_->AskYesNo("Přepočítat všechna nákupní ocenění a celková ocenění položek dle nastavení?",
                           "Přepočet nákupních cen") != IDYES)
        return;
    const int previous = cardStore_->GetCurrentIndex();
    bool done = false;
    {
        WaitCursor wait(display_);
        Work work(*this);
        const int method = settings_.gStockValuationMethod;
        const std::vector<int> keys = CardKeys(cardStore_);
        for (int key : keys) {
            // The date -1 sets no limit, and no balance is handed in, unlike in ComputeTotals.
            const double x = UnitValuation(-1, key, method, nullptr);
            // A result of 0 is written only for the two selling averages; with other methods the
            // card keeps its present price.
            if (x != 0 || method == VALUATION_AVERAGE_SELLING || method == VALUATION_AVERAGE_SELLING_PERIOD)
                WriteCard(key, {{SKL_JEDNOTKOVEOCENENI, x}}, cardStore_);
        }
        // The second pass covers all cards, including those whose price was not rewritten, and
        // starts only once the new unit prices have been handed to WriteCard.
        for (int key : keys)
            StockValueStep(key);
        done = work.Finish();
    }
    if (!done)
        return;
    display_->NaplnList();
    display_->SelectRecordByIndex(previous);
    MessageBox(nullptr, "Skladové ceny byly přepočítány", "Přepočet skladového ocenění",
               MB_OK | MB_ICONINFORMATION);
}

void StockValuationEngine::RecalcAllStockCards() {
    if (!cardStore_ || !display_)
        return;
    const char* caption = "Informace k přepočtu skladových karet";
    MessageBox(nullptr,
               "U všech skladových karet se přepočítají příjmy, výdaje, zůstatky na skladě, součty nákupů a "
               "prodejů, jednotkové i celkové ocenění.\n\nPracujete-li v síti, ukončete pro správný výsledek "
               "program skladu na ostatních počítačích.",
               caption, MB_OK | MB_ICONINFORMATION);
    if (display_->AskYesNo("Přepočítat nyní skladové karty?", "Přepočet skladových karet") != IDYES)
        return;
    bool done = false;
    {
        WaitCursor wait(display_);
        Work work(*this);
        // The Work above must exist first: the one inside ComputeCardTotalsForAll then joins it
        // and leaves the transaction open for the writes.
        std::unique_ptr<QuorvelDw> totals(ComputeCardTotalsForAll(-1));
        // Only cells derived from movements are copied; name, selling prices and other entered
        // data stay untouched.
        static const int derived[] = {SKL_PRODANOMJ,           SKL_PRODANOKC,   SKL_JEDNOTKOVEOCENENI,
                                      SKL_NAKOUPENOMJ,         SKL_NAKOUPENOKC, SKL_ZUSTATEKNASKLADEMJ,
                                      SKL_ZUSTATEKNASKLADECENA};
        for (int key : CardKeys(cardStore_)) {
            const QuorvelDwRecord* row = Card(totals.get(), key);
            // A card in the open store that is absent from the freshly read table is passed over.
            if (!row)
                continue;
            std::vector<std::pair<int, double>> cells;
            for (int position : derived)
                cells.push_back({position, PageListCellNumber(*totals, *row, position)});
            WriteCard(key, cells, cardStore_);
        }
        done = work.Finish();
    }
    if (done)
        MessageBox(nullptr, "Přepočet skladu byl dokončen", caption, MB_OK | MB_ICONINFORMATION);
}

CString StockValuationEngine::ValuationMethodText(QuorvelDw* paramSkladCen) {
    const StockValuationSettings s = ReadStockValuationSettings(paramSkladCen);
    // Indexed directly by the method number, so the order must match the VALUATION_ constants and
    // the range check must match the length.
    static const char* const texts[] = {"ručně",
                                        "nákupní cenou metodou FIFO",
                                        "nejnovější nákupní cenou",
                                        "průměrnou nákupní cenou",
                                        "průměrnou nákupní cenou za období od: ",
                                        "prodejní cenou metodou FIFO",
                                        "nejnovější prodejní cenou",
                                        "průměrnou prodejní cenou",
                                        "průměrnou prodejní cenou za období od: "};
    if (s.method < 0 || s.method > 8)
        return CString();
    CString text = texts[s.method];
    // Only the two period methods end in an open "od: " and need dates appended; for the others
    // the pointer stays null.
    const int* period = s.method == VALUATION_AVERAGE_PURCHASE_PERIOD  ? s.purchasePeriod
                        : s.method == VALUATION_AVERAGE_SELLING_PERIOD ? s.sellingPeriod
                                                                       : nullptr;
    if (period)
        text += FormatDateInt(period[0]) + CString(" do: ") + FormatDateInt(period[1]);
    return text;
}

// Takes the later of the newest issue and the newest receipt. Dates are yyyymmdd integers, so a
// plain comparison orders them: 20240305 is after 20231231.
DateInt StockValuationEngine::LatestMovementDate() {
    Work work(*this);
    DateInt latest = 0;
    for (const char* table : {"SKLADVYDEJ", "SKLADPRIJEM"}) {
        CString statement;
        statement.Format("SELECT MAX(DATUMPOHYBU) AS MAXDAT, COUNT(VYBERZAZNAMU) AS VYBERZAZNAMU, "
                         "COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM %s",
                         table);
        const DateInt date = static_cast<DateInt>(Scalar(statement, {}));
        if (date > latest)
            latest = date;
    }
    // If neither table yields a date above 0, today's date is returned.
    return latest == 0 ? TodayInt() : latest;
}

} // namespace QuorvelUniDLL
