// The template database from the schema script, its copy for a company, and the company list.
#include "app/CompanyDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/SchemaScripts.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "store/EnginePath.h"
#include "store/EngineSession.h"

namespace QuorvelUniDLL {

std::vector<std::string> SplitSqlStatements(const std::string& script) {
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        size_t begin = current.find_first_not_of(" \t\r\n");
        if (begin != std::string::npos) {
            size_t end = current.find_last_not_of(" \t\r\n");
            statements.push_back(current.substr(begin, end - begin + 1));
        }
        current.clear();
    };
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '\'' || c == '"') {
            // A quoted text or name; a doubled quote stays inside it.
            size_t end = i + 1;
            while (end < script.size()) {
                if (script[end] == c) {
                    if (end + 1 < script.size() && script[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            current.append(script, i, end - i + 1);
            i = end;
        } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n')
                ++i;
            current += '\n';
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            size_t end = script.find("*/", i + 2);
            i = end == std::string::npos ? script.size() : end + 1;
            current += ' ';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return statements;
}

namespace {

// The engine's own text of a failure, else the library's.
CString FailureText(const IBPP::Exception& e) {
    const auto* sql = dynamic_cast<const IBPP::SQLException*>(&e);
    return sql && *sql->EngineMessage() ? CString(sql->EngineMessage()) : CString(e.ErrorMessage());
}

const char kCreateParams[] = "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250";
// The template is built with forced writes off: nobody uses it before it is complete, it takes
// its name only then, and it gets forced writes (which its copies inherit) when finished. Writing
// every page of the build through to the disk made most of a first start's time.
const char kTemplateCreateParams[] = "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250 FORCED WRITES OFF";

// Whether a statement writes rows (as against metadata).
bool WritesRows(const std::string& statement) {
    for (const char* verb : {"INSERT ", "UPDATE ", "DELETE "})
        if (statement.compare(0, std::strlen(verb), verb) == 0)
            return true;
    return false;
}

// Creates a database file and runs the script's statements in it in as few transactions as the
// engine allows: a run of metadata statements in one, the rows that follow in the next (rows
// can only go into tables whose creation is committed).
bool BuildDatabase(const CString& server, const CString& user, const CString& password,
                   const std::string& file, const char* script, IBPP::Database& db, CString& error,
                   const char* createParams = kCreateParams) {
    const bool embedded = server.IsEmpty();
    try {
        db = IBPP::DatabaseFactory(server.str(), file, embedded ? "SYSDBA" : user.str(),
                                   embedded ? "" : password.str(), "", "WIN1250", createParams);
        db->Create(3);
    } catch (const IBPP::Exception& e) {
        error = FailureText(e);
        db.reset();
        return false;
    }
    std::string statement;
    try {
        IBPP::Transaction tr;
        IBPP::Statement st;
        bool rows = false;
        for (std::string& next : SplitSqlStatements(script)) {
            statement = std::move(next);
            if (tr && WritesRows(statement) != rows) {
                st.reset();
                tr->Commit();
                tr.reset();
            }
            if (!tr) {
                tr = IBPP::TransactionFactory(db);
                tr->Start();
                st = IBPP::StatementFactory(db, tr);
                rows = WritesRows(statement);
            }
            st->ExecuteImmediate(statement);
        }
        statement.clear();
        if (tr) {
            st.reset();
            tr->Commit();
        }
    } catch (const IBPP::Exception& e) {
        error = FailureText(e);
        if (!statement.empty())
            error += CString("\n") + CString(statement.c_str());
        return false;
    }
    return true;
}

// Gives every table's key its descending index, in one transaction.
bool CreateKeyIndexes(const IBPP::Database& db, CString& error) {
    try {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Execute(kTablesWithoutKeyIndex);
        std::vector<std::string> tables;
        for (std::string name; st->Fetch();) {
            st->Get(1, name);
            tables.push_back(name);
        }
        for (const std::string& table : tables)
            st->ExecuteImmediate(KeyIndexStatement(table));
        tr->Commit();
        return true;
    } catch (const IBPP::Exception& e) {
        error = e.ErrorMessage();
        return false;
    }
}

// Restarts every table's sequence at its largest key, so that the next value is above it.
bool RestartSequences(const IBPP::Database& db, CString& error) {
    try {
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr);
        st->Execute("SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R JOIN RDB$GENERATORS G ON "
                    "G.RDB$GENERATOR_NAME = 'SI_' || TRIM(R.RDB$RELATION_NAME) WHERE R.RDB$SYSTEM_FLAG = 0 "
                    "AND R.RDB$VIEW_BLR IS NULL");
        std::vector<std::string> tables;
        while (st->Fetch()) {
            std::string name;
            st->Get(1, name);
            tables.push_back(name);
        }
        for (const std::string& table : tables) {
            st->Execute("SELECT COALESCE(MAX(INDEXZAZNAMU), 0) FROM " + table);
            int32_t largest = 0;
            if (st->Fetch())
                st->Get(1, largest);
            st->ExecuteImmediate("ALTER SEQUENCE SI_" + table + " RESTART WITH " + std::to_string(largest));
        }
        tr->Commit();
        return true;
    } catch (const IBPP::Exception& e) {
        error = FailureText(e);
        return false;
    }
}

bool SyncFileToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void Disconnect(IBPP::Database& db) {
    try {
        if (db)
            db->Disconnect();
    } catch (const IBPP::Exception&) {
    }
    db.reset();
}

} // namespace

const char kTablesWithoutKeyIndex[] =
    "SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0 AND "
    "R.RDB$VIEW_BLR IS NULL AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = "
    "R.RDB$RELATION_NAME AND F.RDB$FIELD_NAME = 'INDEXZAZNAMU') AND NOT EXISTS (SELECT 1 FROM RDB$INDICES "
    "I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = "
    "R.RDB$RELATION_NAME AND I.RDB$INDEX_TYPE = 1 AND I.RDB$SEGMENT_COUNT = 1 AND S.RDB$FIELD_NAME = "
    "'INDEXZAZNAMU') ORDER BY 1";

std::string KeyIndexStatement(const std::string& table) {
    // Index names have at most 31 characters.
    return "CREATE DESCENDING INDEX IXD_" + table.substr(0, 27) + " ON " + table + " (INDEXZAZNAMU)";
}

bool CreateCompanyOnServer(const CString& server, const CString& user, const CString& password,
                           const CString& companyFile, CString& error) {
    IBPP::Database db;
    const bool built = BuildDatabase(server, user, password, EngineDatabasePath(server, companyFile).str(),
                                     kCompanySchemaScript, db, error) &&
                       RestartSequences(db, error);
    // A database the build made but could not finish goes again; a refused Create made none.
    if (!built && db && db->Connected()) {
        try {
            db->Drop();
        } catch (const IBPP::Exception&) {
        }
    }
    Disconnect(db);
    return built;
}

bool CreateTemplateDatabase(const CString& server, const CString& user, const CString& password,
                            const CString& databaseFile, CString& error) {
    // The file is built under another name and takes the template's name only when complete.
    const CString buildingFile = databaseFile + ".new";
    const std::string target = plat::NativePath(databaseFile);
    const std::string building = plat::NativePath(buildingFile);
    std::remove(building.c_str());
    // The folder of the template, made when missing.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    IBPP::Database db;
    bool built = BuildDatabase(server, user, password, EngineDatabasePath(server, buildingFile).str(),
                               kCompanySchemaScript, db, error, kTemplateCreateParams) &&
                 CreateKeyIndexes(db, error) && RestartSequences(db, error);
    Disconnect(db);
    // The engine never sweeps a company database by itself (see store/EngineSession.h) and writes
    // it through to the disk; the copies of the template inherit both.
    built = built && FinishBuiltDatabase(server, user, password, buildingFile, error);
    // A local template reaches the disk before it takes its name.
    if (built && server.IsEmpty() && !SyncFileToDisk(building)) {
        error = CString("Šablonu databáze nelze uložit: ") + std::strerror(errno);
        built = false;
    }
    if (built && std::rename(building.c_str(), target.c_str()) != 0) {
        error = CString("Šablonu databáze nelze uložit: ") + std::strerror(errno);
        built = false;
    }
    if (!built)
        std::remove(building.c_str());
    return built;
}

bool CopyTemplateToCompany(const CString& templateFile, const CString& companyFile, CString& error) {
    const std::string from = plat::NativePath(templateFile);
    const std::string to = plat::NativePath(companyFile);
    if (::access(to.c_str(), F_OK) == 0) {
        error = CString("Soubor databáze již existuje: ") + companyFile;
        return false;
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = CString("Šablonu databáze nelze otevřít: ") + std::strerror(errno);
        return false;
    }
    std::string temp = to + ".XXXXXX";
    const int out = ::mkstemp(&temp[0]);
    if (out < 0) {
        error = CString("Soubor databáze nelze vytvořit: ") + std::strerror(errno);
        ::close(in);
        return false;
    }
    int failure = plat::CopyDescriptorBytes(in, out);
    bool ok = failure == 0;
    ::close(in);
    if (ok && ::fsync(out) != 0) {
        ok = false;
        failure = errno;
    }
    ::fchmod(out, 0600);
    ::close(out);
    // link gives the file its name only when no file has it, even when one appeared meanwhile.
    if (ok && ::link(temp.c_str(), to.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    ::unlink(temp.c_str());
    if (!ok)
        error = CString("Soubor databáze nelze vytvořit: ") + std::strerror(failure);
    return ok;
}

bool CreateCompanyList(const CString& server, const CString& user, const CString& password,
                       const CString& databaseFile, const CString& firstCompany, const CString& firstFile,
                       CString& error) {
    const std::string file = EngineDatabasePath(server, databaseFile).str();
    IBPP::Database db;
    bool built = BuildDatabase(server, user, password, file, kCompanyListSchemaScript, db, error);
    if (built) {
        try {
            IBPP::Transaction tr = IBPP::TransactionFactory(db);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(db, tr);
            st->Prepare(
                "INSERT INTO SEZNAMUJ (NAZEVUJ, SOUBORUJ, VYBERZAZNAMU, INDEXZAZNAMU) VALUES (?, ?, 0, 1)");
            st->Set(1, firstCompany.str());
            st->Set(2, firstFile.str());
            st->Execute();
            st->ExecuteImmediate("ALTER SEQUENCE SI_SEZNAMUJ RESTART WITH 1");
            tr->Commit();
        } catch (const IBPP::Exception& e) {
            error = FailureText(e);
            built = false;
        }
    }
    if (!built && db) {
        try {
            db->Drop();
        } catch (const IBPP::Exception&) {
        }
    }
    Disconnect(db);
    return built;
}

} // namespace QuorvelUniDLL
