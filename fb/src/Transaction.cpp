// Transactions: start, commit and roll back on one database.
#include "FbInternal.h"

namespace IBPP {
namespace detail {

// Runs one Firebird transaction at a time on one database, with handle_ as the running state: zero
// means not started. Start turns the constructor's three settings into a parameter block and
// obtains the handle. Commit and Rollback end the transaction and clear it, while the Retain forms
// keep it, so work goes on without another Start. The object shares ownership of its database,
// which is given a plain pointer to it until destruction.
TransactionImpl::TransactionImpl(std::shared_ptr<DatabaseImpl> database, TAM access, TIL isolation,
                                 TLR lockResolution)
    : database_(std::move(database)), access_(access), isolation_(isolation),
      lockResolution_(lockResolution) {
    database_->Attach(this);
}

TransactionImpl::~TransactionImpl() {
    Abandon();
    database_->Detach(this);
}

// Serves the destructor, so a failed rollback is not reported: the status is dropped and the
// handle cleared either way.
void TransactionImpl::Abandon() {
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &handle_);
    handle_ = 0;
}

void TransactionImpl::RequireStarted(const char* context) const {
    if (!handle_)
        ThrowLogic(context, "the transaction is not started");
}

void TransactionImpl::Start() {
    if (handle_)
        return;
    if (!database_->Connected())
        ThrowLogic("Transaction::Start", "the database is not connected");
    ParamBuffer tpb;
    tpb.Byte(isc_tpb_version3);
    tpb.Byte(access_ == amWrite ? isc_tpb_write : isc_tpb_read);
    switch (isolation_) {
    case ilConcurrency:
        tpb.Byte(isc_tpb_concurrency);
        break;
    case ilConsistency:
        tpb.Byte(isc_tpb_consistency);
        break;
    case ilReadCommitted:
        tpb.Byte(isc_tpb_read_committed);
        tpb.Byte(isc_tpb_rec_version);
        break;
    // Still reads only committed rows; no_rec_version makes another transaction's pending change
    // to a row a conflict, handled by the wait or nowait below.
    case ilReadDirty:
        tpb.Byte(isc_tpb_read_committed);
        tpb.Byte(isc_tpb_no_rec_version);
        break;
    }
    tpb.Byte(lockResolution_ == lrWait ? isc_tpb_wait : isc_tpb_nowait);
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &handle_, 1, database_->Handle(), static_cast<unsigned short>(tpb.Size()),
                          tpb.Data());
    // A vector starting with 1 and a nonzero code means failure; clearing comes before Check,
    // which may throw.
    if (status[0] == 1 && status[1])
        handle_ = 0;
    Check(status, "Transaction::Start");
}

void TransactionImpl::Commit() {
    RequireStarted("Transaction::Commit");
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &handle_);
    Check(status, "Transaction::Commit");
    // Reached only if Check returns, so after a throw the transaction still counts as started and
    // can be rolled back.
    handle_ = 0;
}

void TransactionImpl::CommitRetain() {
    RequireStarted("Transaction::CommitRetain");
    ISC_STATUS_ARRAY status;
    isc_commit_retaining(status, &handle_);
    Check(status, "Transaction::CommitRetain");
}

void TransactionImpl::Rollback() {
    RequireStarted("Transaction::Rollback");
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &handle_);
    Check(status, "Transaction::Rollback");
    handle_ = 0;
}

void TransactionImpl::RollbackRetain() {
    RequireStarted("Transaction::RollbackRetain");
    ISC_STATUS_ARRAY status;
    isc_rollback_retaining(status, &handle_);
    Check(status, "Transaction::RollbackRetain");
}

} // namespace detail

Transaction TransactionFactory(Database database, TAM access, TIL isolation, TLR lockResolution) {
    // A null database also casts to null and is refused below.
    auto impl = std::dynamic_pointer_cast<detail::DatabaseImpl>(database);
    if (!impl)
        detail::ThrowLogic("TransactionFactory", "no database");
    return std::make_shared<detail::TransactionImpl>(impl, access, isolation, lockResolution);
}

} // namespace IBPP
