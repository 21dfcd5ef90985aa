/*
 * Decides whether a list window works on the caller's store or on its own copy, and takes care of
 * the clean-up when the window closes. OpenPrivateStore sets privateCopy when it makes a copy, and
 * CloseStoreWindow reads that flag to know whether the store is its to delete.
 */
#include "lists/QuorvelTableSource.h"

#include "plat/wnd.h"

namespace QuorvelUniDLL {

void QuorvelTableSource::SetConnection(CString tableNameIn, CString passwordIn, CString userIn,
                                       CString databaseFileIn, CString serverIn, CString selectTextIn) {
    tableName = tableNameIn;
    password = passwordIn;
    user = userIn;
    databaseFile = databaseFileIn;
    server = serverIn;
    selectText = selectTextIn;
}

QuorvelDw* OpenPrivateStore(QuorvelTableSource& source) {
    QuorvelDw* given = source.store;
    // Other data modes, and stores with loadNow set, are shared: the caller's pointer comes back
    // and privateCopy is not touched.
    if (!given || !given->fbSql || given->fbSql->dataMode != QV_DATA_FB_SQL || given->fbSql->loadNow)
        return given;
    source.privateCopy = true;
    const QuorvelDw::FbSql& sql = *given->fbSql;
    source.SetConnection(given->GetTableName(), sql.GetPassword(), sql.GetUser(), sql.GetDatabaseFile(),
                         sql.GetServer(), sql.GetSqlText());
    // The copy keeps the given store's connection kind, so a store of another database reads that
    // database.
    auto* copy = new QuorvelDw(source.tableName, source.selectText, sql.selectValues, source.user,
                               source.password, source.server, source.databaseFile, sql.kind, true);
    // Only active relations are carried over. The related stores are shared by pointer, not
    // duplicated.
    for (int k = 0; k < 5; ++k) {
        if (given->relationOn[k] != 1)
            continue;
        copy->relatedStore[k] = given->relatedStore[k];
        copy->relationShownColumn[k] = given->relationShownColumn[k];
        copy->relationKeyColumn[k] = given->relationKeyColumn[k];
        copy->relationOn[k] = 1;
    }
    return copy;
}

void CloseStoreWindow(CWnd* owner, QuorvelTableSource* source, QuorvelDw* store) {
    // The modal state has to end first, since a disabled owner could not take the focus.
    if (owner && ::IsWindow(owner->m_hWnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
            if (frame->InModalState())
                frame->EndModalState();
        owner->SetActiveWindow();
        owner->SetFocus();
    }
    // The flag is read before source itself is deleted.
    if (source && source->privateCopy)
        delete store;
    delete source;
}

} // namespace QuorvelUniDLL
