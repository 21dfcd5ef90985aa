#pragma once
// Binding of values to a statement's "?" markers, for code that runs statements on an attachment
// of its own.
#include <vector>

#include "fb/ibpp.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Binds the values to the statement's parameter markers in order (a FB_DATE as a DATE).
void BindFbValues(IBPP::IStatement& statement, const std::vector<QuorvelFbValue>& values);

} // namespace QuorvelUniDLL
