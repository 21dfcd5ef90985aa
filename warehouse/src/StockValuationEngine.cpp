// The card computations of the valuation engine: sums, FIFO, newest prices, averages,
// valuation, selling prices and the card updates. The in-memory totals and the whole-warehouse
// commands are in StockValuationCommands.cpp.
#include "warehouse/StockValuationEngine.h"

#include "StockEngineWork.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"

namespace QuorvelUniDLL {

// The product is rounded to two decimals: 12.34 per unit and a balance of 2.5 give 30.85. For the
// two FIFO methods StockValueStep puts a receipt-by-receipt total in place of this product, and
// that total is not rounded.
double StockValueOf(double unitValuation, double balance) {
    return RoundAmount(unitValuation * balance, ROUND_2_DECIMALS);
}

// The rounding value is used directly as an index into modes, so the table must keep the numeric
// order of PriceRounding: 0 picks ROUND_2_DECIMALS and 3 picks ROUND_TENS. A value outside 0 to 5
// returns the price unrounded.
double RoundByPriceRounding(double price, PriceRounding rounding) {
    static const RoundingMode modes[] = {ROUND_2_DECIMALS, ROUND_1_DECIMAL, ROUND_UNITS,
                                         ROUND_TENS,       ROUND_HUNDREDS,  ROUND_THOUSANDS};
    if (rounding < 0 || rounding > 5)
        return price;
    return RoundAmount(price, modes[rounding]);
}

// Under FIFO the goods still in stock come from the newest receipts, so the list, which must be
// sorted oldest first, is walked from its end. With receipts of 10 at 5, 10 at 6 and 10 at 8, a
// balance of 15 is worth 10 * 8 + 5 * 6 = 110. Any balance beyond the received quantity adds no
// value, and an empty list gives 0.
double FifoValueOfBalance(double balance, const std::vector<StockReceipt>& receipts) {
    if (balance <= 0)
        return 0;
    double rest = balance;
    double value = 0;
    for (auto r = receipts.rbegin(); r != receipts.rend(); ++r) {
        if (rest <= 0)
            break;
        // This receipt covers what is left, so just the remaining part is priced. An exact match
        // ends here too.
        if (rest - r->quantity <= 0) {
            value += rest * r->price;
            break;
        }
        value += r->quantity * r->price;
        rest -= r->quantity;
    }
    return value;
}

// Gives the price of the oldest receipt that still has goods in stock, not an average. For
// receipts of 10 at 5, 10 at 6 and 10 at 8, a balance of 15 takes all of the newest and reaches
// the middle one, so the result is 6. If the receipts run out first, the oldest price stands.
double FifoPriceOfBalance(double balance, const std::vector<StockReceipt>& receipts) {
    if (balance <= 0)
        return 0;
    double rest = balance;
    double price = 0;
    for (auto r = receipts.rbegin(); r != receipts.rend() && rest > 0; ++r) {
        price = r->price;
        rest -= r->quantity;
    }
    return price;
}

StockValuationEngine::StockValuationEngine(const StockDataSource& source, QuorvelDw* cardStore,
                                           StockDisplay* display, const GlobalSettings& settings,
                                           StockEnginePolicy policy)
    : source_(source), cardStore_(cardStore), display_(display), settings_(settings), policy_(policy) {}

// A join still open at this point counts as not committed, so its noted writes never reach the
// cards.
StockValuationEngine::~StockValuationEngine() {
    EndJoin(false);
}

// Ties the engine to a transaction owned by the caller. A join left open from before is dropped as
// uncommitted. The caller reports the outcome through EndJoin, and the cards in memory change only
// if that outcome is a commit.
void StockValuationEngine::BeginJoin(QuorvelFbTransaction& transaction) {
    EndJoin(false);
    joined_ = std::make_unique<Work>(*this, &transaction);
}

void StockValuationEngine::EndJoin(bool committed) {
    if (!joined_)
        return;
    // The writes belong to the Work that reset destroys, so they are moved out first. They are
    // applied after the join is gone.
    const std::vector<CardWrite> done = std::move(joined_->writes);
    joined_.reset();
    if (committed)
        ApplyWrites(done);
}

// Needs an open Work, because work_ is dereferenced without a test. The helpers that open none of
// their own, such as Sums, WriteCard and Receipts, rely on their caller for it.
QuorvelFbTransaction& StockValuationEngine::Tr() {
    return *work_->current;
}

// Reads one cell of the first row. A failed query, no row and a missing column all give 0, so
// callers cannot tell these from a stored zero and treat 0 as "no price".
double StockValuationEngine::Scalar(const CString& statement, const std::vector<QuorvelFbValue>& values,
                                    int column) {
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (Tr().Query(statement, values, rows) <= 0 || column >= static_cast<int>(rows[0].size()))
        return 0;
    return FbNumber(rows[0][column]);
}

// --- Sums.

std::pair<double, double> StockValuationEngine::Sums(int key, bool receipts, DateInt first, DateInt last,
                                                     bool period) {
    CString statement;
    // The table name comes from two fixed literals, while the key and dates are bound as
    // parameters. The first two columns are the returned pair, quantity and then amount; callers
    // rely on that order.
    statement.Format(
        "SELECT SUM(MNOZSTVIMJ) AS MN, SUM(CENACELKEM) AS CEL, SUM(VYBERZAZNAMU) AS VYBERZAZNAMU, "
        "COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM %s WHERE INDEXPOLOZKY = ?",
        receipts ? "SKLADPRIJEM" : "SKLADVYDEJ");
    std::vector<QuorvelFbValue> values{key};
    // Both ends of the period are inclusive, and the dates are pushed in the order of their
    // question marks.
    if (period) {
        statement += " AND DATUMPOHYBU>= ? AND DATUMPOHYBU<= ?";
        values.push_back(first);
        values.push_back(last);
    }
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (Tr().Query(statement, values, rows) <= 0)
        return {0, 0};
    return {FbNumber(rows[0][0]), FbNumber(rows[0][1])};
}

namespace {
bool ValidSign(const CString& sign) {
    return sign == STOCK_MOVEMENT_RECEIPT || sign == STOCK_MOVEMENT_ISSUE;
}
constexpr int kAllDays[2] = {0, 99999999};
} // namespace

// A wrong sign is passed on to the dated overload, which shows the message and returns zeros
// before it looks at the dates. The message thus lives in one place, and a valid sign is summed
// without a date condition.
std::pair<double, double> StockValuationEngine::GetSumPohybuPolozkyVeSkladu(int key, const CString& sign) {
    if (!ValidSign(sign))
        return GetSumPohybuPolozkyVeSkladu(key, sign, kAllDays[0], kAllDays[1]);
    Work work(*this);
    return Sums(key, sign == STOCK_MOVEMENT_RECEIPT, 0, 0, false);
}

std::pair<double, double> StockValuationEngine::GetSumPohybuPolozkyVeSkladu(int key, const CString& sign,
                                                                            DateInt first, DateInt last) {
    if (!ValidSign(sign)) {
        AfxMessageBox("WndSeznamSkladovychPolozek::GetSumPohybuPolozkyVeSkladu(int indexPolozky, CString "
                      "znakPohybu_P_V), parametr 2 musí být P pro příjem nebo V pro výdej ze skladu",
                      MB_OK);
        return {0, 0};
    }
    Work work(*this);
    return Sums(key, sign == STOCK_MOVEMENT_RECEIPT, first, last, true);
}

// --- Card cells.

QuorvelDwRecord* StockValuationEngine::Card(QuorvelDw* store, int key) const {
    // Null stands for no store, a negative key or a key not listed, so callers also use this as an
    // existence test. The record remains the property of the store.
    if (!store || key < 0)
        return nullptr;
    const int position = store->FindPosition(key);
    return position >= 0 ? store->viewOrder[position] : nullptr;
}

// Looks through the noted writes before the card, newest first, because WriteCard leaves the card
// in memory untouched. UpdateBalance needs this: if 120 received and 45 issued are noted in the
// current Work, it gets 75 even while the card still shows older sums. Writes meant for another
// store are ignored.
double StockValuationEngine::CardValue(int key, int position) const {
    if (work_)
        for (auto w = work_->writes.rbegin(); w != work_->writes.rend(); ++w)
            if (w->key == key && w->position == position && w->store == cardStore_)
                return w->value;
    const QuorvelDwRecord* card = Card(cardStore_, key);
    return card ? PageListCellNumber(*cardStore_, *card, position) : 0;
}

// Updates the table row and notes the values for ApplyWrites. If the statement fails, nothing is
// noted, so the cards do not show what the table lacks. The cell list must not be empty, or the
// SET clause has no column. A null store is allowed: the row is saved and ApplyWrites finds no
// card to change.
void StockValuationEngine::WriteCard(int key, const std::vector<std::pair<int, double>>& cells,
                                     QuorvelDw* store) {
    CString statement = "UPDATE SKLADI SET ";
    std::vector<QuorvelFbValue> values;
    for (size_t i = 0; i < cells.size(); ++i) {
        statement.AppendFormat("%s%s = ?", i ? ", " : "", StockCardColumnName(cells[i].first));
        values.push_back(cells[i].second);
    }
    statement += " WHERE INDEXZAZNAMU = ?";
    // The key goes last because its question mark follows those of the SET clause. Two cells
    // therefore bind three values.
    values.push_back(key);
    if (Tr().Execute(statement, values) < 0)
        return;
    for (const auto& cell : cells)
        work_->writes.push_back({key, cell.first, cell.second, store});
}

bool StockValuationEngine::HasCurrentCard() const {
    return cardStore_ && cardStore_->recordCount > 0 && cardStore_->GetCurrentIndex() >= 0;
}

// Writes are applied in the order they were made, so the last one to a cell wins. A card no longer
// listed, or a column beyond its cells, is skipped.
void StockValuationEngine::ApplyWrites(const std::vector<CardWrite>& writes) {
    for (const CardWrite& w : writes) {
        QuorvelDwRecord* card = Card(w.store, w.key);
        if (!card || w.position >= static_cast<int>(card->cells.size()))
            continue;
        COleVariant& cell = card->cells[w.position];
        // The column type decides which member of the variant holds the number, and writing the
        // other would leave bits that read as a different value. Columns that are not double lose
        // the fraction: 12.75 is kept as 12.
        if (w.store->GetColumnType(w.position) == DW_DOUBLE)
            cell.dblVal = w.value;
        else
            cell.llVal = static_cast<LONGLONG>(w.value);
        // The table holds it: a later edit of the card is told against it, not against the old.
        if (w.store->fbSql)
            w.store->fbSql->NoteStoredCell(w.key, w.position);
        // The detail row belongs to the current card, so a write to another card must not repaint
        // it.
        if (display_ && policy_ == STOCK_POLICY_CARD_WINDOW && w.store == cardStore_ &&
            cardStore_->GetCurrentIndex() == w.key) {
            // Quantities with three decimals; amounts, the stock value among them, with two, as the
            // detail row's own kind shows them.
            const bool quantity = w.position == SKL_PRODANOMJ || w.position == SKL_NAKOUPENOMJ ||
                                  w.position == SKL_ZUSTATEKNASKLADEMJ;
            CString text;
            text.Format(quantity ? "%.3f" : "%.2f", w.value);
            display_->ShowDetailRow(w.position, text);
        }
    }
}

// Sums the movements afresh instead of adding a difference, so running it again on unchanged
// movements gives the same result. It writes nothing unless the store has a current record and
// also lists the key, which need not be the same card.
void StockValuationEngine::SumsStep(int key, bool receipts) {
    Work work(*this);
    if (!HasCurrentCard() || !Card(cardStore_, key))
        return;
    const auto sums = Sums(key, receipts, 0, 0, false);
    if (receipts)
        WriteCard(key, {{SKL_NAKOUPENOMJ, sums.first}, {SKL_NAKOUPENOKC, sums.second}}, cardStore_);
    else
        WriteCard(key, {{SKL_PRODANOMJ, sums.first}, {SKL_PRODANOKC, sums.second}}, cardStore_);
    work.Finish();
}

void StockValuationEngine::UpdateReceiptsSum(int key) {
    SumsStep(key, true);
}

void StockValuationEngine::UpdateIssuesSum(int key) {
    SumsStep(key, false);
}

// Takes received less issued quantity from the card values, not from the movement tables, so
// UpdateReceiptsSum and UpdateIssuesSum must run before it.
void StockValuationEngine::UpdateBalance(int key) {
    Work work(*this);
    if (!HasCurrentCard() || !Card(cardStore_, key))
        return;
    WriteCard(key,
              {{SKL_ZUSTATEKNASKLADEMJ, CardValue(key, SKL_NAKOUPENOMJ) - CardValue(key, SKL_PRODANOMJ)}},
              cardStore_);
    work.Finish();
}

// --- FIFO.

std::vector<StockReceipt> StockValuationEngine::Receipts(int key, DateInt date, StockPriceSide side) {
    // The Work remembers one receipt list. It is reused only when key, date and side all match,
    // which spares a second query when the FIFO unit price and the FIFO stock value of an item are
    // computed in the same Work.
    Work::ReceiptCache& cache = work_->receipts;
    if (cache.valid && cache.key == key && cache.date == date && cache.side == side)
        return cache.rows;
    CString statement;
    // Ordering by date and then by record index puts the oldest receipt first, as both FIFO
    // functions require. A date of -1 means no limit; the same test decides below whether the date
    // is bound, so the two must change together.
    statement.Format(
        "SELECT MNOZSTVIMJ, %s,VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADPRIJEM WHERE INDEXPOLOZKY = ?%s "
        "ORDER BY DATUMPOHYBU, INDEXZAZNAMU",
        side == STOCK_SIDE_SELLING ? "CENAZAMJPRODEJ" : "CENAZAMJNAKUP",
        date == -1 ? "" : " AND DATUMPOHYBU <= ?");
    std::vector<QuorvelFbValue> values{key};
    if (date != -1)
        values.push_back(date);
    std::vector<std::vector<QuorvelFbValue>> rows;
    std::vector<StockReceipt> receipts;
    if (Tr().Query(statement, values, rows) > 0) {
        receipts.reserve(rows.size());
        for (const auto& row : rows)
            receipts.push_back({FbNumber(row[0]), FbNumber(row[1])});
    }
    cache = {true, key, date, side, receipts};
    return receipts;
}

// The balance is the one held in the given cards; the date limits only which receipts are used to
// price it. Items without stock return before a Work is opened.
double StockValuationEngine::FifoStockValue(QuorvelDw* cards, int key, DateInt date, StockPriceSide side) {
    const QuorvelDwRecord* card = Card(cards, key);
    if (!card)
        return 0;
    const double balance = PageListCellNumber(*cards, *card, SKL_ZUSTATEKNASKLADEMJ);
    if (balance <= 0)
        return 0;
    Work work(*this);
    return FifoValueOfBalance(balance, Receipts(key, date, side));
}

double StockValuationEngine::FifoUnitPriceOf(int key, DateInt date, StockPriceSide side,
                                             const double* balance) {
    if (key < 0)
        return 0;
    // The balance comes from the caller if given, from the SKLADI row when there is no date, and
    // otherwise from the movements up to that date: 30 received and 18 issued leave 12. The SKLADI
    // row is read from the table, so UpdateBalance has to be run first for a fresh figure.
    double b = 0;
    if (balance) {
        b = *balance;
    } else if (date == -1) {
        b = Scalar("SELECT ZUSTATEKNASKLADEMJ, VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADI WHERE INDEXZAZNAMU = ?",
                   {key});
    } else {
        b = Sums(key, true, 0, date, true).first - Sums(key, false, 0, date, true).first;
    }
    if (b <= 0)
        return 0;
    return FifoPriceOfBalance(b, Receipts(key, date, side));
}

double StockValuationEngine::FifoUnitPrice(int key, DateInt date, StockPriceSide side) {
    Work work(*this);
    return FifoUnitPriceOf(key, date, side, nullptr);
}

// --- Newest prices and averages.

namespace {
// Within one day the higher record index counts as newer. The price is in column 1, after the
// date, which is why callers ask Scalar for that column.
CString NewestReceiptText(const char* priceColumn, DateInt date) {
    CString statement;
    statement.Format("SELECT FIRST 3 DATUMPOHYBU, %s,VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADPRIJEM WHERE "
                     "INDEXPOLOZKY = ?%s ORDER BY DATUMPOHYBU DESC, INDEXZAZNAMU DESC",
                     priceColumn, date == -1 ? "" : " AND DATUMPOHYBU <= ?");
    return statement;
}

// Partner of the statements that add a date condition: both leave the date out at -1, which keeps
// question marks and values equal in number.
std::vector<QuorvelFbValue> KeyAndDate(int key, DateInt date) {
    std::vector<QuorvelFbValue> values{key};
    if (date != -1)
        values.push_back(date);
    return values;
}

// The item key appears twice, in the outer query and in the subquery that finds the last day, so
// callers bind it twice. Among several rows of that day the highest record index comes first.
CString NewestOfLastDayText(const char* table, const char* priceColumn) {
    CString statement;
    statement.Format("SELECT DATUMPOHYBU, %s,VYBERZAZNAMU, INDEXZAZNAMU FROM %s WHERE INDEXPOLOZKY = ? AND "
                     "DATUMPOHYBU = (SELECT MAX(DATUMPOHYBU) FROM %s WHERE INDEXPOLOZKY = ?) ORDER BY "
                     "INDEXZAZNAMU DESC",
                     priceColumn, table, table);
    return statement;
}
} // namespace

double StockValuationEngine::NewestPurchasePrice(DateInt date, int key) {
    Work work(*this);
    return Scalar(NewestReceiptText("CENAZAMJNAKUP", date), KeyAndDate(key, date), 1);
}

double StockValuationEngine::NewestReceiptSellingPrice(DateInt date, int key) {
    Work work(*this);
    return Scalar(NewestReceiptText("CENAZAMJPRODEJ", date), KeyAndDate(key, date), 1);
}

double StockValuationEngine::NewestReceiptPriceForSale(int key) {
    Work work(*this);
    return Scalar(NewestOfLastDayText("SKLADPRIJEM", "CENAZAMJPRODEJ"), {key, key}, 1);
}

// Issue rows carry the price they left the store at in CENAZAMJNAKUP; their selling-price cell
// is never filled.
double StockValuationEngine::NewestIssuePrice(int key) {
    Work work(*this);
    return Scalar(NewestOfLastDayText("SKLADVYDEJ", "CENAZAMJNAKUP"), {key, key}, 1);
}

namespace {
// Selling averages are taken from the issues and purchase averages from the receipts. This differs
// from the FIFO selling price, which reads the selling price on receipts.
CString AverageText(StockPriceSide side) {
    CString statement;
    statement.Format("SELECT SUM(CENACELKEM) AS CENA , SUM(MNOZSTVIMJ) AS MNOZSTVI, MAX(VYBERZAZNAMU) AS "
                     "VYBERZAZNAMU, MAX(INDEXZAZNAMU) AS INDEXZAZNAMU FROM %s WHERE INDEXPOLOZKY = ?",
                     side == STOCK_SIDE_SELLING ? "SKLADVYDEJ" : "SKLADPRIJEM");
    return statement;
}
} // namespace

// The average is weighted by quantity: 10 units for 50 and 30 units for 210 give 260 / 40 = 6.5,
// not the 6 midway between the unit prices. A zero quantity returns 0 before the division.
double StockValuationEngine::AveragePrice(DateInt date, int key, StockPriceSide side) {
    Work work(*this);
    CString statement = AverageText(side);
    if (date != -1)
        statement += " AND DATUMPOHYBU <= ?";
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (Tr().Query(statement, KeyAndDate(key, date), rows) <= 0 || FbNumber(rows[0][1]) == 0)
        return 0;
    return FbNumber(rows[0][0]) / FbNumber(rows[0][1]);
}

double StockValuationEngine::AveragePriceForPeriod(int key, DateInt date, StockPriceSide side) {
    Work work(*this);
    const int* period =
        side == STOCK_SIDE_SELLING ? settings_.gSellingAveragePeriod : settings_.gPurchaseAveragePeriod;
    CString statement = AverageText(side) + " AND DATUMPOHYBU >= ? AND DATUMPOHYBU <= ?";
    std::vector<QuorvelFbValue> values{key, period[0], period[1]};
    // The date is a further upper limit on top of the configured period, so the earlier of the two
    // ends applies.
    if (date != -1) {
        statement += " AND DATUMPOHYBU <= ?";
        values.push_back(date);
    }
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (Tr().Query(statement, values, rows) <= 0 || FbNumber(rows[0][1]) == 0)
        return 0;
    return FbNumber(rows[0][0]) / FbNumber(rows[0][1]);
}

double StockValuationEngine::ManualValuation(int key) {
    Work work(*this);
    return Scalar("SELECT JEDNOTKOVEOCENENI, VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADI WHERE INDEXZAZNAMU = ?",
                  {key});
}

// Expects an open Work, since the FIFO branches open none. The balance pointer matters to those
// branches alone; with null they find the balance themselves. The manual price ignores the date,
// and an unknown method gives 0, just like a price not found.
double StockValuationEngine::UnitValuation(DateInt date, int key, int method, const double* dateBalance) {
    switch (method) {
    case VALUATION_MANUAL:
        return ManualValuation(key);
    case VALUATION_FIFO_PURCHASE:
        return FifoUnitPriceOf(key, date, STOCK_SIDE_PURCHASE, dateBalance);
    case VALUATION_NEWEST_PURCHASE:
        return NewestPurchasePrice(date, key);
    case VALUATION_AVERAGE_PURCHASE:
        return AveragePrice(date, key, STOCK_SIDE_PURCHASE);
    case VALUATION_AVERAGE_PURCHASE_PERIOD:
        return AveragePriceForPeriod(key, date, STOCK_SIDE_PURCHASE);
    case VALUATION_FIFO_SELLING:
        return FifoUnitPriceOf(key, date, STOCK_SIDE_SELLING, dateBalance);
    case VALUATION_NEWEST_SELLING:
        return NewestReceiptSellingPrice(date, key);
    case VALUATION_AVERAGE_SELLING:
        return AveragePrice(date, key, STOCK_SIDE_SELLING);
    case VALUATION_AVERAGE_SELLING_PERIOD:
        return AveragePriceForPeriod(key, date, STOCK_SIDE_SELLING);
    default:
        return 0;
    }
}

double StockValuationEngine::UnitValuationByMethod(DateInt date, int key, int method) {
    Work work(*this);
    return UnitValuation(date, key, method, nullptr);
}

// --- Selling prices.

void StockValuationEngine::MarkupPrices(int key, QuorvelDw* cardStore, const SellingPriceSettings& prices) {
    // The base is the unit valuation stored in the table, which UnitValuationStep writes;
    // RunCardSteps therefore calls that step first. Without a valuation the old selling prices
    // stay.
    const double valuation = ManualValuation(key);
    if (valuation == 0 || !Card(cardStore, key))
        return;
    std::vector<std::pair<int, double>> cells;
    // A markup of 25 on a valuation of 80 gives (0.25 + 1) * 80 = 100 before rounding. The three
    // price columns must stay consecutive from SKL_PRODCENA1, because k is added to it.
    for (int k = 0; k < 3; ++k)
        cells.push_back({SKL_PRODCENA1 + k,
                         RoundByPriceRounding((prices.markup[k] / 100 + 1) * valuation, prices.rounding)});
    WriteCard(key, cells, cardStore);
}

// Applies the markups whatever price mode is set, and returns 0 whether or not prices were
// written.
int StockValuationEngine::ApplyMarkupPrices(int key, QuorvelDw* cardStore) {
    Work work(*this);
    MarkupPrices(key, cardStore, ReadPriceSettings());
    work.Finish();
    return 0;
}

double StockValuationEngine::SellingPrice(int key, const SellingPriceSettings& prices) {
    if (!prices.present || key < 0)
        return 0;
    double price = 0;
    switch (prices.mode) {
    case PRICE_MODE_NEWEST_RECEIPT:
        price = NewestReceiptPriceForSale(key);
        break;
    case PRICE_MODE_FIFO_RECEIPT:
        price = FifoUnitPriceOf(key, -1, STOCK_SIDE_SELLING, nullptr);
        break;
    case PRICE_MODE_AT_ISSUE:
        price = NewestIssuePrice(key);
        break;
    // This mode writes its three prices itself and leaves price at 0. SellingPriceStep takes the 0
    // as nothing to store, so the first markup price is not overwritten.
    case PRICE_MODE_MARKUP:
        MarkupPrices(key, cardStore_, prices);
        break;
    default:
        break;
    }
    return price == 0 ? 0 : RoundByPriceRounding(price, prices.rounding);
}

// Not a pure query: in markup mode it updates the card and returns 0, hence the Finish.
double StockValuationEngine::SellingPriceByMode(int key, QuorvelDw* paramProdejCen) {
    Work work(*this);
    const double price = SellingPrice(key, ReadSellingPriceSettings(paramProdejCen));
    work.Finish();
    return price;
}

StockValuationSettings StockValuationEngine::ReadValuationSettings() {
    std::vector<std::vector<QuorvelFbValue>> rows;
    Tr().Query("SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU", {}, rows);
    return ReadStockValuationSettings(rows);
}

SellingPriceSettings StockValuationEngine::ReadPriceSettings() {
    std::vector<std::vector<QuorvelFbValue>> rows;
    Tr().Query("SELECT * FROM PARAMPRODEJCEN ORDER BY INDEXZAZNAMU", {}, rows);
    return ReadSellingPriceSettings(rows);
}

// --- The card update steps.

void StockValuationEngine::UnitValuationStep(int key, const StockValuationSettings& valuation) {
    if (key < 0 || !valuation.present)
        return;
    const double x = UnitValuation(-1, key, valuation.method, nullptr);
    // A zero result leaves the stored valuation alone under the invoice policy or when the
    // configured method is below 7. Otherwise the zero is written.
    if (x == 0 && (policy_ == STOCK_POLICY_INVOICE || settings_.gStockValuationMethod < 7))
        return;
    if (Card(cardStore_, key))
        WriteCard(key, {{SKL_JEDNOTKOVEOCENENI, x}}, cardStore_);
}

void StockValuationEngine::SellingPriceStep(int key, const SellingPriceSettings& prices) {
    const double x = SellingPrice(key, prices);
    if (x != 0 && Card(cardStore_, key))
        WriteCard(key, {{SKL_PRODCENA1, x}}, cardStore_);
}

// Balance and unit price are read from the table, so an item missing from the card list is valued
// too. It must follow the steps that store those two columns.
void StockValuationEngine::StockValueStep(int key) {
    if (key < 0)
        return;
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (Tr().Query(
            "SELECT ZUSTATEKNASKLADEMJ, JEDNOTKOVEOCENENI, VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADI WHERE "
            "INDEXZAZNAMU = ?",
            {key}, rows) <= 0)
        return;
    const double balance = FbNumber(rows[0][0]);
    double value = StockValueOf(FbNumber(rows[0][1]), balance);
    // FIFO stock may span receipts with different prices, so unit price times balance would be
    // wrong. For 15 units made up of 10 at 8 and 5 at 6, the product is 15 * 6 = 90, while the
    // receipts give 110.
    if (settings_.gStockValuationMethod == VALUATION_FIFO_PURCHASE)
        value = FifoValueOfBalance(balance, Receipts(key, -1, STOCK_SIDE_PURCHASE));
    else if (settings_.gStockValuationMethod == VALUATION_FIFO_SELLING)
        value = FifoValueOfBalance(balance, Receipts(key, -1, STOCK_SIDE_SELLING));
    // Outside the card window, or for an unlisted item, the store is null: the table is updated
    // and no card changes.
    const bool listed = policy_ == STOCK_POLICY_CARD_WINDOW && Card(cardStore_, key);
    WriteCard(key, {{SKL_ZUSTATEKNASKLADECENA, value}}, listed ? cardStore_ : nullptr);
}

void StockValuationEngine::UpdateUnitValuation(QuorvelDw* paramSkladCen, int key) {
    Work work(*this);
    UnitValuationStep(key, ReadStockValuationSettings(paramSkladCen));
    work.Finish();
}

void StockValuationEngine::UpdateSellingPrice(int key, QuorvelDw* paramProdejCen) {
    Work work(*this);
    if (key >= 0)
        SellingPriceStep(key, ReadSellingPriceSettings(paramProdejCen));
    work.Finish();
}

void StockValuationEngine::UpdateCardStockValue(int key) {
    Work work(*this);
    StockValueStep(key);
    work.Finish();
}

void StockValuationEngine::RunCardSteps(int key, const StockValuationSettings& valuation,
                                        const SellingPriceSettings& prices) {
    if (key < 0)
        return;
    // The order matters: the sums feed the balance, the balance feeds the FIFO price, the unit
    // valuation feeds the markup prices, and the stock value needs both balance and valuation. The
    // caller must hold a Work, because the last three steps open none.
    UpdateReceiptsSum(key);
    UpdateIssuesSum(key);
    UpdateBalance(key);
    UnitValuationStep(key, valuation);
    SellingPriceStep(key, prices);
    StockValueStep(key);
}

void StockValuationEngine::UpdateCardsAfterMovement() {
    if (!display_)
        return;
    StockValuationSettings valuation;
    SellingPriceSettings prices;
    {
        // The previous item is finished in a Work of its own before the movement card is reloaded.
        // If Finish reports failure, neither the reload nor the second item follows. The settings
        // are read once here and serve both items.
        Work work(*this);
        valuation = ReadValuationSettings();
        prices = ReadPriceSettings();
        const int previous = display_->PreviousMovementItem();
        if (previous >= 0) {
            display_->SelectRecordByIndex(previous);
            RunCardSteps(previous, valuation, prices);
        }
        if (!work.Finish())
            return;
    }
    display_->ReloadMovementCard();
    Work work(*this);
    // Without a card store the key is -1, and RunCardSteps returns at once.
    RunCardSteps(cardStore_ ? cardStore_->GetCurrentIndex() : -1, valuation, prices);
    work.Finish();
}

void StockValuationEngine::SetStavSkladuPoSmazaniPohybu() {
    if (!display_)
        return;
    const int mode = display_->MovementMode();
    if (mode != 1 && mode != 2) {
        CString text;
        text.Format("void WndSeznamSkladovychPolozek::SetStavSkladuPoSmazaniPohybu(): Err No. %d", 235689);
        AfxMessageBox(text, MB_OK);
        return;
    }
    // The sums are taken again from the movement tables, so the removed row must already be gone
    // from them when this runs.
    const int key = display_->LastRemovedMovementItem();
    display_->SelectRecordByIndex(key);
    Work work(*this);
    RunCardSteps(key, ReadValuationSettings(), ReadPriceSettings());
    work.Finish();
}

} // namespace QuorvelUniDLL
