#pragma once
// The transaction of one engine operation. The outermost Work of an operation starts it; Works
// of the operations it calls join it. Finish on the outermost commits the card writes and then
// applies them to the stores; a Work that ends without Finish rolls everything back.
#include "warehouse/StockValuationEngine.h"

namespace QuorvelUniDLL {

class StockValuationEngine::Work {
public:
    // external: the caller's transaction, which the caller commits; the writes then wait for it.
    explicit Work(StockValuationEngine& engine, QuorvelFbTransaction* external = nullptr) : engine_(engine) {
        if (engine.work_)
            return;
        if (external) {
            current = external;
            external_ = true;
        } else {
            transaction = engine.source_.Begin();
            current = transaction.get();
        }
        engine.work_ = this;
        outer_ = true;
    }
    ~Work() {
        if (outer_)
            engine_.work_ = nullptr;
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // True when the writes were committed and applied (or there were none and nothing failed);
    // false after the failure was shown, everything rolled back. A joined Work reports true.
    bool Finish() {
        if (!outer_)
            return true;
        if (external_)
            return !current->Failed();
        if (writes.empty())
            return !transaction->Failed();
        if (!transaction->Commit())
            return false;
        const std::vector<CardWrite> done = std::move(writes);
        writes.clear();
        engine_.ApplyWrites(done);
        return true;
    }

    // The receipts last read, reused while nothing between writes movements.
    struct ReceiptCache {
        bool valid = false;
        int key = -1;
        DateInt date = -1;
        StockPriceSide side = STOCK_SIDE_PURCHASE;
        std::vector<StockReceipt> rows;
    };

    std::unique_ptr<QuorvelFbTransaction> transaction; // the own one
    QuorvelFbTransaction* current = nullptr;           // the own or the caller's
    std::vector<CardWrite> writes;
    ReceiptCache receipts;

private:
    StockValuationEngine& engine_;
    bool outer_ = false;
    bool external_ = false;
};

} // namespace QuorvelUniDLL
