// A conflict's "keep my value" written without its store.
#include "store/KeptColumnValue.h"

#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

int WriteKeptColumnValue(const KeptColumnValue& kept) {
    if (kept.index < 0 || kept.table.IsEmpty() || kept.column.IsEmpty())
        return 0;
    QuorvelFbTransaction tr(kept.kind, kept.user, kept.password, kept.server, kept.databaseFile);
    CString update;
    update.Format("UPDATE %s SET %s = ? WHERE INDEXZAZNAMU = ? AND %s IS NOT DISTINCT FROM ?",
                  kept.table.GetString(), kept.column.GetString(), kept.column.GetString());
    const int changed = tr.Execute(update, {kept.own, kept.index, kept.stored});
    if (changed < 0 || !tr.Commit())
        return -1;
    return changed > 0 ? 1 : 0;
}

} // namespace QuorvelUniDLL
