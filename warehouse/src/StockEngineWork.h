#pragma once
// The transaction of one engine operation. The outermost Work of an operation starts it; Works
// of the operations it calls join it. Finish on the outermost commits the card writes and then
// applies them to the stores; a Work that ends without Finish rolls everything back.
#include "warehouse/StockValuationEngine.h"

namespace QuorvelUniDLL {

class StockValuationEngine::Work {
public:
    explicit Work(StockValuationEngine& engine) : engine_(engine) {
        if (engine.work_)
            return;
        transaction = engine.source_.Begin();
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

    std::unique_ptr<QuorvelFbTransaction> transaction;
    std::vector<CardWrite> writes;
    ReceiptCache receipts;

private:
    StockValuationEngine& engine_;
    bool outer_ = false;
};

} // namespace QuorvelUniDLL
