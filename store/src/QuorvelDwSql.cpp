// SQL mode of the store: the SQL-mode constructor, QuorvelDw::FbSql and the shared connection.
//
// The statements run through the Firebird layer; until it is linked in, the operations that
// need the database (EnsureConnected, Execute, ExistTable, SQLReadData, FetchRecords,
// ReloadCurrentRecord, NextSequenceValue, UpdateColumn, UpdateRecord and the shared handle in
// the connection's constructor and destructor) give their failure values, and everything
// built on them (InsertNewRow, UpdateSelection, SqlDeleteRecord) follows its own steps already.
#include <algorithm>

#include "plat/thread.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

int32_t gFbDatabaseUsers[4] = {0, 0, 0, 0};
int32_t gDwInstanceCounter = -1;

namespace {

int KindSlot(int kind) {
    return kind >= 0 && kind < 4 ? kind : DB_KIND_COMPANY;
}

} // namespace

// --- The store in SQL mode

QuorvelDw::QuorvelDw(CString tableName, CString selectText, CString user, CString password, CString server,
                     CString databaseFile, int kind, bool loadNow)
    : saveState(std::make_shared<QuorvelDwSaveState>()) {
    path.Format("%s.dw", tableName.GetString());
    InitSqlDefaults();
    fbSql = std::make_unique<FbSql>(user, password, server, databaseFile, selectText, this, kind);
    fbSql->loadNow = loadNow;
    shownCount = recordCount;
    if (texts.empty())
        texts.assign(std::max<int32_t>(columnCount, 1), CString());
    records.reserve(records.size() + static_cast<size_t>(std::max(newRecordReserve, 0)));
    viewOrder.clear();
    viewOrder.reserve(records.capacity());
    for (QuorvelDwRecord& r : records)
        viewOrder.push_back(&r);
    sortColumn = -1;
}

bool QuorvelDw::AppendFetchedRecord(int index, int selected) {
    QuorvelDwRecord record;
    record.cells.assign(std::max<int32_t>(columnCount, 0), COleVariant());
    record.index = index;
    record.flags = DW_REC_SHOWN | ((selected & 1) ? DW_REC_SELECTED : 0u);
    records.push_back(std::move(record));
    ++recordCount;
    currentPosition = recordCount - 1;
    lastAddedIndex = index;
    return true;
}

// --- Connection

QuorvelFbConnection::QuorvelFbConnection() = default;

QuorvelFbConnection::QuorvelFbConnection(const std::string& user_, const std::string& password_,
                                         const std::string& server_, const std::string& databaseFile_,
                                         QuorvelDw::FbSql* fbSql_)
    : counted(1), password(password_), user(user_), databaseFile(databaseFile_), server(server_),
      fbSql(fbSql_) {
    // The Firebird layer prepares the kind's shared database handle here when it is not connected.
    ++gFbDatabaseUsers[KindSlot(fbSql ? fbSql->kind : 0)];
    ++gDwInstanceCounter;
    if (fbSql && fbSql->owner)
        fbSql->owner->instanceNumber = gDwInstanceCounter;
}

QuorvelFbConnection::~QuorvelFbConnection() {
    if (counted != 1)
        return;
    // The Firebird layer disconnects the shared database when its last store goes.
    --gFbDatabaseUsers[KindSlot(fbSql ? fbSql->kind : 0)];
}

void QuorvelFbConnection::EnsureConnected() {}

// --- FbSql

QuorvelDw::FbSql::FbSql() : connection(std::make_unique<QuorvelFbConnection>()) {}

QuorvelDw::FbSql::FbSql(CString user, CString password, CString server, CString databaseFile,
                        CString selectText_, QuorvelDw* owner_, int kind_)
    : owner(owner_), kind(kind_) {
    loadNow = true;
    dataMode = -1;
    selectText = selectText_;
    dataMode = QV_DATA_FB_SQL;
    MakeSequenceName();
    connection = std::make_unique<QuorvelFbConnection>(user.str(), password.str(), server.str(),
                                                       databaseFile.str(), this);
    SQLReadData();
}

QuorvelDw::FbSql::~FbSql() = default;

int QuorvelDw::FbSql::Execute(CString /*statement*/) {
    connection->EnsureConnected();
    return 1;
}

bool QuorvelDw::FbSql::ExistTable(CString /*tableName*/) {
    return false;
}

int QuorvelDw::FbSql::SQLReadData() {
    if (!loadNow)
        return -1;
    connection->EnsureConnected();
    return 0;
}

void QuorvelDw::FbSql::ReloadCurrentRecord() {}

int QuorvelDw::FbSql::NextSequenceValue() {
    return -1;
}

int QuorvelDw::FbSql::InsertNewRow() {
    int value = NextSequenceValue();
    if (value < 0) {
        Sleep(1000);
        value = NextSequenceValue();
    }
    if (value < 0) {
        MessageBox(nullptr, "Chyba spojení se serverem, server nevrátil index generátoru", "Chyba spojení",
                   MB_OK);
        return -1;
    }
    owner->lastIndex = value - 1;
    CString statement;
    statement.Format("INSERT INTO %s (INDEXZAZNAMU) VALUES (%d)", owner->GetTableName().GetString(), value);
    Execute(statement);
    return value;
}

int QuorvelDw::FbSql::UpdateSelection(int index) {
    int position = -1;
    for (int p = 0; p < owner->recordCount; ++p) {
        if (owner->viewOrder[p]->index == index) {
            position = p;
            break;
        }
    }
    if (position < 0)
        return 0;
    CString statement;
    statement.Format("UPDATE %s SET VYBERZAZNAMU = %d  WHERE INDEXZAZNAMU = %d",
                     owner->GetTableName().GetString(),
                     (owner->viewOrder[position]->flags & DW_REC_SELECTED) ? 1 : 0, index);
    Execute(statement);
    return 0;
}

int QuorvelDw::FbSql::SqlDeleteRecord(int index) {
    if (!owner->deleteAllowed)
        return 2;
    CString statement;
    statement.Format("DELETE FROM %s WHERE INDEXZAZNAMU = %d", owner->GetTableName().GetString(), index);
    Execute(statement);
    owner->RemoveRecord(index);
    return 1;
}

int QuorvelDw::FbSql::UpdateColumn(int /*index*/, int /*column*/) {
    return 0;
}

int QuorvelDw::FbSql::UpdateRecord(int /*index*/) {
    return 0;
}

CString QuorvelDw::FbSql::GetUser() const {
    return CString(connection->user);
}
CString QuorvelDw::FbSql::GetPassword() const {
    return CString(connection->password);
}
CString QuorvelDw::FbSql::GetServer() const {
    return CString(connection->server);
}
CString QuorvelDw::FbSql::GetDatabaseFile() const {
    return CString(connection->databaseFile);
}
CString QuorvelDw::FbSql::GetSqlText() const {
    return selectText;
}

void QuorvelDw::FbSql::FetchRecords(std::shared_ptr<IBPP::IStatement> /*statement*/) {}

void QuorvelDw::FbSql::MakeSequenceName() {
    sequenceName.Format("SI_%s", owner->GetTableName().GetString());
}

void QuorvelDw::FbSql::PackColumnTypes() {
    std::fill(std::begin(owner->typeWords), std::end(owner->typeWords), 0u);
    int columns = std::min<int>({owner->columnCount, 200, static_cast<int>(owner->columnTypes.size())});
    for (int c = 0; c < columns; ++c)
        owner->typeWords[c / 8] |= (static_cast<uint32_t>(owner->columnTypes[c]) & 0xFu) << (4 * (c % 8));
}

} // namespace QuorvelUniDLL
