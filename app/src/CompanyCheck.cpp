// The check that a company database is one of the program's.
#include "app/CompanyCheck.h"

#include <cstdint>
#include <string>

#include "fb/ibpp.h"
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

} // namespace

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
    const CString file = manager.DatabasePathText();
    const CString text =
        check.state == CompanyDatabaseState::foreign
            ? ForeignDatabaseText(
                  file, "Program se nyní ukončí a do souboru nic nezapíše. Je-li to databáze jiného "
                        "programu, vraťte na její místo databázi firmy (nebo ji obnovte ze zálohy "
                        "databáze nástrojem gbak). Potom program spusťte znovu.")
            : DamagedDatabaseText(file, check.reason);
    MessageBox(nullptr, text, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace QuorvelUniDLL
