/*
 * Opens temporary stores on the connection of an existing one and gives lookups into loaded
 * records that tolerate a missing column or key.
 */
#include "UserTables.h"

namespace QuorvelUniDLL {

std::unique_ptr<QuorvelDw> OpenTemporaryStore(QuorvelDw* store, const CString& databaseFile,
                                              const char* table, const char* select,
                                              std::vector<QuorvelFbValue> values, int kind) {
    if (!store || !store->fbSql)
        return nullptr;
    const QuorvelDw::FbSql& sql = *store->fbSql;
    return std::make_unique<QuorvelDw>(
        table, select, std::move(values), sql.GetUser(), sql.GetPassword(), sql.GetServer(),
        databaseFile.IsEmpty() ? sql.GetDatabaseFile() : databaseFile, kind, true);
}

CString TextCell(const QuorvelDwRecord& record, int column) {
    // The lower bound is tested first and the size is cast to int, so a negative column yields an
    // empty text instead of an index.
    return column >= 0 && column < static_cast<int>(record.cells.size()) ? record.cells[column].strVal
                                                                         : CString();
}

// The result points into store.records, so look it up again after records are added or removed.
QuorvelDwRecord* RecordByIndex(QuorvelDw& store, int index) {
    for (QuorvelDwRecord& record : store.records)
        if (record.index == index)
            return &record;
    return nullptr;
}

} // namespace QuorvelUniDLL
