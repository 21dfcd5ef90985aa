#pragma once
// The path of a database file as the engine takes it.

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The database file of a store, a login test or a service as the engine opens it: for the
// embedded engine (empty server) the program path through NativePath ("\" to "/", "C:\" to the
// data folder); for a server, a path starting with "/" gets "/" separators and any other path
// (a Windows server's, an alias) stays as it is. Code page 1250 either way.
CString EngineDatabasePath(const CString& server, const CString& databaseFile);
// The database file as boxes name it: the embedded engine's file as this system's absolute path
// (plat::ShownPath), a server's path as the server is asked for it.
CString ShownDatabasePath(const CString& server, const CString& databaseFile);

} // namespace QuorvelUniDLL
