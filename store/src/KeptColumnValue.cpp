// A conflict's "keep my value" written without its store.
#include "store/KeptColumnValue.h"

#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

int WriteKeptColumnValue(const KeptColumnValue& kept) {
    if (kept.index < 0 || kept.table.IsEmpty() || kept.column.IsEmpty())
        return 0;
    QuorvelFbTransaction tr(kept.kind, kept.user, kept.password, kept.server, kept.databaseFile);
    // The store reads NULL as an empty text or 0: the value the user was shown is stored then
    // also where the table holds NULL.
    const QuorvelFbValue& stored = kept.stored;
    const bool readFromNull =
        (stored.kind == QuorvelFbValue::FB_TEXT && stored.text.IsEmpty()) ||
        ((stored.kind == QuorvelFbValue::FB_INT || stored.kind == QuorvelFbValue::FB_INT64) &&
         stored.number == 0) ||
        (stored.kind == QuorvelFbValue::FB_DOUBLE && stored.real == 0);
    const char* column = kept.column.GetString();
    CString update;
    if (readFromNull)
        update.Format("UPDATE %s SET %s = ? WHERE INDEXZAZNAMU = ? AND (%s IS NULL OR %s = ?)",
                      kept.table.GetString(), column, column, column);
    else
        update.Format("UPDATE %s SET %s = ? WHERE INDEXZAZNAMU = ? AND %s IS NOT DISTINCT FROM ?",
                      kept.table.GetString(), column, column);
    const int changed = tr.Execute(update, {kept.own, kept.index, kept.stored});
    if (changed < 0 || !tr.Commit())
        return -1;
    return changed > 0 ? 1 : 0;
}

} // namespace QuorvelUniDLL
