// The tests' commit points: a hook at every commit, and after the commit a look at the connection
// as the server left it.
#include "fb/ibpp.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

namespace {

bool (*gCommitHook)(FbCommitPoint) = nullptr;

} // namespace

void SetFbCommitHookForTesting(bool (*hook)(FbCommitPoint)) {
    gCommitHook = hook;
}

void FbCommitPointReached(FbCommitPoint point, const std::shared_ptr<IBPP::IDatabase>& database) {
    if (!gCommitHook || !gCommitHook(point) || point != FB_AFTER_COMMIT)
        return;
    // A connection the hook cut throws here, as the commit's lost answer would.
    IBPP::Transaction probe = IBPP::TransactionFactory(database);
    probe->Start();
    probe->Rollback();
}

} // namespace QuorvelUniDLL
