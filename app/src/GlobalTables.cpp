// Re-reading a global table in place.
#include "app/GlobalTables.h"

#include <new>

namespace QuorvelUniDLL {

int ReloadGlobalStore(GlobalTables& tables, QuorvelDw* store) {
    if (!store || !store->fbSql || store->fbSql->GetSqlText().IsEmpty() || !tables.gFbManager)
        return 0;
    const CString name = store->GetTableName();
    const CString select = store->fbSql->GetSqlText();
    const std::vector<QuorvelFbValue> values = store->fbSql->selectValues;
    const QuorvelFBSettings& settings = *tables.gFbManager->settings;
    // A new store in the same place: windows and relations keep a valid pointer.
    store->~QuorvelDw();
    new (store) QuorvelDw(name, select, values, GetDbUserName(), GetDbPassword(), settings.GetServer(),
                          settings.GetDatabaseFile(), DB_KIND_COMPANY, true);
    return 0;
}

int ReloadStoreTextyZodedev1(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreTextyZodedev1);
}

int ReloadStoreTextyZodedev2(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreTextyZodedev2);
}

} // namespace QuorvelUniDLL
