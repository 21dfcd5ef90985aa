#pragma once
// The company databases made from the schema scripts: the template database every new company
// copies, the copy itself, and the list of companies.
//
// Errors are returned as texts for the caller to show; nothing here opens a box.
#include <string>
#include <vector>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// Where the template lies (a program path).
constexpr const char TEMPLATE_DATABASE_FILE[] = "C:\\DataQuorvel\\Source\\DATAQUORVELSOURCE.FDB";

// The statements of a script: split at ";" outside quoted texts, quoted names and comments;
// comments and blank statements dropped.
std::vector<std::string> SplitSqlStatements(const std::string& script);

// The query of the tables whose key INDEXZAZNAMU has no descending index (their names, one a
// row), and the statement that gives a table one: a store's highest key is then an index look-up.
extern const char kTablesWithoutKeyIndex[];
std::string KeyIndexStatement(const std::string& table);

// Builds the company database at the newest schema from the built-in script into databaseFile
// (a program path), replacing an older template there only when the new one is complete; every
// table's key has a descending index and every sequence restarts above its table's largest key.
// Embedded engine when server is empty.
bool CreateTemplateDatabase(const CString& server, const CString& user, const CString& password,
                            const CString& databaseFile, CString& error);
inline bool CreateTemplateDatabase(const CString& server, const CString& user, const CString& password,
                                   CString& error) {
    return CreateTemplateDatabase(server, user, password, TEMPLATE_DATABASE_FILE, error);
}

// Copies the template file to the company's database file (program paths); callers rebuild the
// template with CreateTemplateDatabase first, so a copy never has an older schema. Written under a
// temporary name, then given its name only when no file has it. On failure nothing is left
// behind and an existing file is never touched.
bool CopyTemplateToCompany(const CString& templateFile, const CString& companyFile, CString& error);

// A company database made by a database server's engine: the server builds the built-in schema
// into companyFile (a program path on the server), so the file is the server's own and nothing
// has to be read from the station's disk. A file already there is refused; a build that fails is
// dropped again. The error is the engine's own text.
bool CreateCompanyOnServer(const CString& server, const CString& user, const CString& password,
                           const CString& companyFile, CString& error);

// Creates the list of companies in databaseFile with its first company (row key 1).
bool CreateCompanyList(const CString& server, const CString& user, const CString& password,
                       const CString& databaseFile, const CString& firstCompany, const CString& firstFile,
                       CString& error);

} // namespace QuorvelUniDLL
