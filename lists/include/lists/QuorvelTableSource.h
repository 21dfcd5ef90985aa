#pragma once
// The connection texts of the private copy of a SQL-mode store that a paged list or pick list
// reads itself when its creator made the store without loading it.

#include "plat/cstring.h"
#include "store/QuorvelDw.h"

class CWnd;

namespace QuorvelUniDLL {

struct QuorvelTableSource {
    QuorvelTableSource(CWnd* windowIn, QuorvelDw* storeIn) : window(windowIn), store(storeIn) {}
    void SetConnection(CString tableName, CString password, CString user, CString databaseFile,
                       CString server, CString selectText);

    CString password;
    CString user;
    CString databaseFile;
    CString server;
    CString selectText;
    CString tableName;
    bool privateCopy = false;   // the window owns the copy and deletes it
    CWnd* window = nullptr;     // not owned
    QuorvelDw* store = nullptr; // the given store; not owned
};

// The store a window works on: the given store itself when it was loaded, else a private copy
// read now (its connection kept in the source, the given store's kind and relation slots
// copied); the copy is owned by the window (privateCopy true).
QuorvelDw* OpenPrivateStore(QuorvelTableSource& source);

// The end of a list window over a store: its opener (when it still exists) leaves one level of
// its modal state, is activated and gets the focus; then the private copy, if one was made, and
// the table source are deleted.
void CloseStoreWindow(CWnd* owner, QuorvelTableSource* source, QuorvelDw* store);

} // namespace QuorvelUniDLL
