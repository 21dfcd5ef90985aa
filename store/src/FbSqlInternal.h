#pragma once
// Helpers shared by the SQL mode of the store and QuorvelFbTransaction.

#include <vector>

#include "fb/ibpp.h"
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {
namespace fbsql {

// The program's own text of a task's failure in a box under the caption (the database's errors').
void ShowError(const CString& text, const char* caption = nullptr);
// The error of an operation on the connection: when it says the connection is gone, the
// connection is marked lost (the next EnsureConnected attaches again) and the lost-connection box
// is shown in place of the error's text; any other error in its box of the database's errors
// (store/DatabaseFailure.h). True when it was the lost connection.
bool ShowError(const IBPP::Exception& e, QuorvelFbConnection& connection);
// A unique key or index refused the row.
bool IsDuplicate(const IBPP::SQLException& e);
// Binds the values to the statement's parameter markers in order.
void Bind(IBPP::IStatement& statement, const std::vector<QuorvelFbValue>& values);
// Rolls a started transaction back, ignoring errors.
void RollbackQuietly(const IBPP::Transaction& tr);

} // namespace fbsql
} // namespace QuorvelUniDLL
