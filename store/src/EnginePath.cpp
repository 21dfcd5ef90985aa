/*
 * Gives the path under which the engine opens a database: a native path of this machine when no
 * server is named, otherwise the path as the server will read it.
 */
#include "store/EnginePath.h"

#include "plat/files.h"

namespace QuorvelUniDLL {

CString EngineDatabasePath(const CString& server, const CString& databaseFile) {
    if (server.IsEmpty())
        return plat::FromUtf8(plat::NativePath(databaseFile));
    std::string path = databaseFile.str();
    // "/db\a.FDB" becomes "/db/a.FDB"; "C:\db\a.FDB" keeps its backslashes.
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '\\')
                c = '/';
    }
    return CString(path);
}

CString ShownDatabasePath(const CString& server, const CString& databaseFile) {
    return server.IsEmpty() ? plat::ShownPath(databaseFile) : EngineDatabasePath(server, databaseFile);
}

} // namespace QuorvelUniDLL
