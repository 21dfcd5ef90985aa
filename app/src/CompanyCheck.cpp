// The check that a company database is one of the program's.
#include "app/CompanyCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

namespace {

// Tables that every company database holds from its template: the parameters with the upgrade
// chain's guard rows, and the tables the start-up reads first.
const char* const kTemplateTables[] = {"ADRESY",       "PARAMETRY",   "PARAMFIRMA",
                                       "PARAMFAKTURA", "KNIHAFAKTUR", "SAZBYDPH"};

std::string TemplateTablesQuery() {
    std::string query =
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL "
        "AND TRIM(RDB$RELATION_NAME) IN (";
    const char* separator = "";
    for (const char* table : kTemplateTables) {
        query += separator + std::string("'") + table + "'";
        separator = ", ";
    }
    return query + ")";
}

// What the header page of an embedded database file tells without the engine.
struct HeaderFacts {
    bool readable = false; // a header page of this engine's on-disk structure
    bool sweepOff = false; // the automatic sweep switched off: the program's company database
    CString reason;
};

uint32_t Little(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

HeaderFacts ReadHeaderPage(const std::string& nativePath) {
    // The header page of the engine's on-disk structure 12 (Firebird 3): page type 1, the page
    // size at 16, the structure's version at 18 (its top bit marks Firebird), the end of the
    // header's tagged entries at 66, the entries from 132 (tag, length, value).
    const int kHeaderPageType = 1, kOds = 12, kEntriesStart = 132, kSweepIntervalTag = 4, kEndTag = 0;
    HeaderFacts facts;
    unsigned char page[1024] = {};
    std::ifstream in(nativePath, std::ios::binary);
    in.read(reinterpret_cast<char*>(page), sizeof page);
    const uint32_t pageSize = Little(page + 16, 2);
    const uint32_t ods = Little(page + 18, 2) & 0x7fff;
    if (in.gcount() < static_cast<std::streamsize>(sizeof page) || page[0] != kHeaderPageType ||
        (pageSize != 1024 && pageSize != 2048 && pageSize != 4096 && pageSize != 8192 && pageSize != 16384 &&
         pageSize != 32768)) {
        facts.reason = "soubor nezačíná hlavičkou databáze Firebird";
        return facts;
    }
    if (ods != kOds) {
        facts.reason.Format("databáze má strukturu verze %u, tento program otevírá jen verzi %d (Firebird 3)",
                            ods, kOds);
        return facts;
    }
    facts.readable = true;
    const uint32_t end = std::min<uint32_t>(Little(page + 66, 2), sizeof page);
    for (uint32_t p = kEntriesStart; p + 2 <= end && page[p] != kEndTag; p += 2u + page[p + 1]) {
        if (page[p] == kSweepIntervalTag && page[p + 1] == 4 && p + 6 <= end)
            facts.sweepOff = Little(page + p + 2, 4) == 0;
    }
    return facts;
}

} // namespace

CompanyDatabaseCheck CheckEmbeddedCompanyFile(const std::string& nativePath) {
    CompanyDatabaseCheck check;
    struct stat st;
    if (::stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return check;
    // A file the program may not read and write has no header to judge here: the engine's attach
    // refuses it, and its box names the rights the file lacks.
    if (::access(nativePath.c_str(), R_OK | W_OK) != 0)
        return check;
    const HeaderFacts header = ReadHeaderPage(nativePath);
    if (!header.readable) {
        check.state = CompanyDatabaseState::unreadable;
        check.reason = header.reason;
        return check;
    }
    if (header.sweepOff)
        return check;
    // No mark: a database of another program, or one of the program's own from before its
    // databases were marked. The engine reads a copy, which takes the writes of its attach.
    const std::string copy = nativePath + ".kontrola.tmp";
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    if (!std::filesystem::copy_file(nativePath, copy, ec)) {
        // No room for a copy: the engine checks the file itself, as it checks a server's.
        std::filesystem::remove(copy, ec);
        return CheckCompanyDatabase("", "", "", plat::FromUtf8(nativePath));
    }
    check = CheckCompanyDatabase("", "", "", plat::FromUtf8(copy));
    std::filesystem::remove(copy, ec);
    return check;
}

bool EmbeddedCompanyFileMayBeOpened(const CString& databaseFolder, const CString& databaseFile) {
    QuorvelFBManagerCore probe(databaseFolder, databaseFile);
    probe.LoadServerName();
    if (!probe.settings->GetServer().IsEmpty())
        return true;
    const CString file = probe.settings->GetDatabaseFile();
    const CompanyDatabaseCheck check = CheckEmbeddedCompanyFile(plat::NativePath(file));
    if (check.state == CompanyDatabaseState::ours)
        return true;
    ShowRefusedDatabase(probe.DatabasePathText(), check);
    return false;
}

CompanyDatabaseCheck CheckCompanyDatabase(const CString& server, const CString& user, const CString& password,
                                          const CString& databaseFile) {
    CompanyDatabaseCheck check;
    try {
        IBPP::Database db =
            MakeLoginTestDatabase(server.str(), databaseFile.str(), user.str(), password.str());
        db->Connect();
        int64_t found = 0;
        {
            IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
            tr->Start();
            IBPP::Statement st = IBPP::StatementFactory(db, tr);
            st->Execute(TemplateTablesQuery());
            if (st->Fetch())
                st->Get(1, found);
            st.reset();
            tr->Commit();
        }
        db->Disconnect();
        const int64_t all = sizeof kTemplateTables / sizeof kTemplateTables[0];
        check.state = found == all ? CompanyDatabaseState::ours : CompanyDatabaseState::foreign;
    } catch (const IBPP::SQLException& e) {
        check.state = CompanyDatabaseState::unreadable;
        check.reason = e.EngineMessage();
    } catch (const IBPP::Exception& e) {
        check.state = CompanyDatabaseState::unreadable;
        check.reason = e.ErrorMessage();
    }
    return check;
}

CString ForeignDatabaseText(const CString& file, const CString& outcome) {
    CString text;
    text.Format("Soubor %s není databáze firmy tohoto programu: chybí v něm tabulky, které má každá databáze "
                "firmy.\n\n%s",
                file.GetString(), outcome.GetString());
    return text;
}

bool CompanyDatabaseIsOurs(const QuorvelFBManagerCore& manager) {
    const CompanyDatabaseCheck check = CheckCompanyDatabase(
        manager.settings->GetServer(), GetDbUserName(), GetDbPassword(), manager.settings->GetDatabaseFile());
    if (check.state == CompanyDatabaseState::ours)
        return true;
    ShowRefusedDatabase(manager.DatabasePathText(), check);
    return false;
}

void ShowRefusedDatabase(const CString& file, const CompanyDatabaseCheck& check) {
    const CString text =
        check.state == CompanyDatabaseState::foreign
            ? ForeignDatabaseText(
                  file, "Program se nyní ukončí a do souboru nic nezapíše. Je-li to databáze jiného "
                        "programu, vraťte na její místo databázi firmy (nebo ji obnovte ze zálohy "
                        "databáze nástrojem gbak). Potom program spusťte znovu.")
            : DamagedDatabaseText(file, check.reason);
    MessageBox(nullptr, text, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace QuorvelUniDLL
