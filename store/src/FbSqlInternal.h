#pragma once
// Helpers shared by the SQL mode of the store and QuorvelFbTransaction.

#include <vector>

#include "fb/ibpp.h"
#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {
namespace fbsql {

extern const char kFbErrCaption[]; // "FB ERR"

// The error's text in a box captioned "FB ERR" (or the caption given).
void ShowError(const IBPP::Exception& e, const char* caption = kFbErrCaption);
// A plain text in the "FB ERR" box.
void ShowError(const CString& text);
// The error of an operation on the connection: when it says the connection is gone, the
// connection is marked lost (the next EnsureConnected attaches again) and the lost-connection box
// is shown in place of the error's text; any other error is shown as above. True when it was
// the lost connection.
bool ShowError(const IBPP::Exception& e, QuorvelFbConnection& connection,
               const char* caption = kFbErrCaption);
// A unique key or index refused the row.
bool IsDuplicate(const IBPP::SQLException& e);
// Binds the values to the statement's parameter markers in order.
void Bind(IBPP::IStatement& statement, const std::vector<QuorvelFbValue>& values);
// Rolls a started transaction back, ignoring errors.
void RollbackQuietly(const IBPP::Transaction& tr);

} // namespace fbsql
} // namespace QuorvelUniDLL
