#pragma once
// Helpers of the users and rights rules: cells of their stores and temporary stores over them.
#include <memory>
#include <vector>

#include "store/QuorvelDw.h"
#include "ui/GridRules.h"

namespace QuorvelUniDLL {

// A temporary store of a table on the connection settings of another store (its database when
// databaseFile is empty), read at once; nullptr without a SQL-mode store.
std::unique_ptr<QuorvelDw> OpenTemporaryStore(QuorvelDw* store, const CString& databaseFile,
                                              const char* table, const char* select,
                                              std::vector<QuorvelFbValue> values, int kind);

// A text cell (empty outside the record).
CString TextCell(const QuorvelDwRecord& record, int column);

// The record with the key, or nullptr.
QuorvelDwRecord* RecordByIndex(QuorvelDw& store, int index);

} // namespace QuorvelUniDLL
