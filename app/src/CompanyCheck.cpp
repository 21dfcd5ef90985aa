// The check that a company database is one of the program's.
#include "app/CompanyCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/StartupRules.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/EnginePageScan.h"
#include "store/EngineSession.h"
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

// Copies the file for the check: 0, or the errno of what failed.
int CopyForTheCheck(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    const int error = plat::CopyDescriptorBytes(in, out);
    ::close(in);
    return ::close(out) != 0 && error == 0 ? errno : error;
}

// A file without the program's mark whose copy for the check could not be made.
CompanyDatabaseCheck UncheckedFile(const std::string& nativePath, int error) {
    CompanyDatabaseCheck check;
    check.state = CompanyDatabaseState::unchecked;
    check.systemError = error;
    if (IsDiskFullError(error))
        check.reason = NoRoomOnDiskText(plat::FromUtf8(nativePath), "pro jeho kopii");
    else
        check.reason = CString("jeho kopii nelze vytvořit: ") + FileErrorReason(error);
    return check;
}

// A file whose pages hold damage.
CompanyDatabaseCheck DamagedFile(const EnginePageScan& scan) {
    CompanyDatabaseCheck check;
    check.state = CompanyDatabaseState::unreadable;
    check.reason = scan.found;
    return check;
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
    const EngineFileHeader header = ReadEngineFileHeader(nativePath);
    if (!header.readable) {
        check.state = CompanyDatabaseState::unreadable;
        check.reason = header.reason;
        return check;
    }
    // Damaged pages are found before the engine meets them (and writes into the file); pages in
    // use that were never written are left to the engine's validation, which after a crash comes
    // next. A file without the mark is validated only as its copy below.
    const bool afterCrash = EngineDatabaseOwesValidation(nativePath) || EngineSessionLostItsList();
    const EnginePageScan scan =
        header.programsMark ? CheckEngineFilePages(nativePath, afterCrash) : ScanEngineFilePages(nativePath);
    if (!scan.whole)
        return DamagedFile(scan);
    if (header.programsMark)
        return check;
    // No mark: a database of another program, or one of the program's own from before its
    // databases were marked. The engine reads a copy, which takes the writes of its attach.
    const std::string copy = nativePath + ".kontrola.tmp";
    ::unlink(copy.c_str());
    const int error = CopyForTheCheck(nativePath, copy);
    if (error != 0) {
        // The file itself is never attached instead: the engine writes into its header page.
        ::unlink(copy.c_str());
        return UncheckedFile(nativePath, error);
    }
    const EnginePageScan copied =
        scan.unwrittenInUse > 0 ? CheckEngineFilePages(copy, afterCrash) : EnginePageScan();
    if (!copied.whole) {
        ::unlink(copy.c_str());
        return DamagedFile(copied);
    }
    check = CheckCompanyDatabase("", "", "", plat::FromUtf8(copy));
    ::unlink(copy.c_str());
    // The engine found no room for what its attach writes into the copy.
    if (check.state == CompanyDatabaseState::unreadable && IsDiskFullError(check.systemError))
        return UncheckedFile(nativePath, check.systemError);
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
        check.systemError = e.SystemError();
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

CString UncheckedDatabaseFileText(const CString& file, const CompanyDatabaseCheck& check,
                                  const CString& outcome, const CString& repeat) {
    CString text;
    text.Format("Soubor %s nelze zkontrolovat, zda je databází firmy tohoto programu: %s.\n\nSoubor nemá "
                "značku databází tohoto programu, a tak jej program nejdříve zkoumá na jeho kopii, aby do "
                "něj nic nezapsal, kdyby patřil jinému programu. %s %s a %s.",
                file.GetString(), check.reason.GetString(), outcome.GetString(),
                IsDiskFullError(check.systemError) ? "Uvolněte na disku místo alespoň pro kopii souboru"
                                                   : "Odstraňte příčinu",
                repeat.GetString());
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
        : check.state == CompanyDatabaseState::unchecked
            ? UncheckedDatabaseFileText(file, check, "Program se nyní ukončí a do souboru nic nezapíše.",
                                        "program spusťte znovu")
            : DamagedDatabaseText(file, check.reason);
    MessageBox(nullptr, text, plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace QuorvelUniDLL
