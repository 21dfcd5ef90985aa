// The grants of the application login and the second login.
#include "app/TableGrants.h"

#include <cctype>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/AdminDatabase.h"
#include "plat/ui.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

// The fixed base list of GrantCompanyRights, which grants on these names in this order before the
// tables it finds in the database. The bound must match the entries: with a name removed and 48
// kept, the last element is a null pointer that the loop would still hand to UpperIdentifier.
const char* const kGrantedTables[48] = {
    "Adresy",
    "BANKOVNIUCTY",
    "BANKOVNIUCTY_221",
    "CISELNIKDOKLADU",
    "CISELNIKDOKLADUSKLAD",
    "CISELNIKKATEGORIISKLAD",
    "CISELNIKSLEV",
    "EVIDENCEZALOH",
    "EVIDENCEZAPOCTU",
    "KATEGORIECEN",
    "KATEGORIEMATERIAL",
    "KATEGORIEPRACE",
    "KATEGORIEVYROBKY",
    "KATEGORIEZBOZI",
    "KNIHAFAKTUR",
    "KNIHAFAKTURPOLOZKY",
    "KODYMARKSKUP",
    "KODYZAKAZNIKU",
    "KURZY",
    "LANGUAGE",
    "LOCALIZEPRINT",
    "MATERIAL",
    "MJ",
    "NAMEFAKT",
    "NAZVYSAZEBDPH",
    "OBDOBISKLAD",
    "ODBERATELE_311",
    "PARAMETRY",
    "PARAMFAKTURA",
    "PARAMFIRMA",
    "PARAMPRODEJCEN",
    "PARAMSKLADCEN",
    "POKLADNA_211",
    "PRACE",
    "SAZBYDPH",
    "SEZNAMMEN",
    "SKLADI",
    "SKLADPRIJEM",
    "SKLADTEXTY",
    "SKLADVYDEJ",
    "TEXTYZODEDEV1",
    "TEXTYZODEDEV2",
    "Vyrobci",
    "VYROBKY",
    "VZORYFAKTUR",
    "VZORYFAKTURPOLOZKY",
    "ZBOZI",
    "ZPUSOBUHRADY",
};

namespace {

// One grant; a login name that is no plain identifier never enters the statement.
void Grant(QuorvelAdminDatabase& db, const char* privilege, const CString& object, const CString& user) {
    // The name is checked before the text is built because GRANT takes no bound parameters. A
    // refused name shows the box and skips just this grant; the callers are not told and go on
    // with their next one.
    if (!IsPlainIdentifier(user)) {
        MessageBox(nullptr, CString("Neplatné jméno uživatele databáze: ") + user, plat::ApplicationTitle(),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The object may carry its own keyword: "SEQUENCE SI_MJ" with USAGE gives GRANT USAGE ON
    // SEQUENCE SI_MJ TO the user.
    db.Execute(CString("GRANT ") + privilege + " ON " + object + " TO " + user);
}

} // namespace

// With isTable false the object gets SELECT alone for both logins and no sequence is touched. For
// a table, SI_ plus its name must already exist, since no check is made here.
void GrantCreatedTable(QuorvelAdminDatabase& db, const CString& table, const CString& secondUser,
                       bool isTable) {
    if (isTable) {
        Grant(db, "ALL", table, GetDbUserName());
        Grant(db, "USAGE", CString("SEQUENCE SI_") + table, GetDbUserName());
    } else {
        Grant(db, "SELECT", table, GetDbUserName());
    }
    Grant(db, "SELECT", table, secondUser);
}

int GrantTableRights(QuorvelFBManagerCore& manager, const CString& databaseFolder) {
    const CString server = manager.settings->GetServer();
    {
        // The block limits the life of the list connection: it is destroyed before the company
        // database is opened.
        CString listFile;
        listFile.Format("%s\\SEZNAMUCETNICHJEDNOTEK.FDB", databaseFolder.GetString());
        QuorvelAdminDatabase list(server, listFile, manager.GetAdminUser(), manager.GetAdminPassword());
        // The limit is a point on the steady clock, so a change of the system time neither
        // shortens nor stretches the wait.
        list.QuietConflictsUntil(std::chrono::steady_clock::now() + GRANT_CONFLICT_WAIT);
        Grant(list, "ALL", "SEZNAMUJ", GetDbUserName());
        Grant(list, "SELECT", "SEZNAMUJ", manager.GetSecondUser());
        if (list.SequenceExists("SI_SEZNAMUJ"))
            Grant(list, "USAGE", "SEQUENCE SI_SEZNAMUJ", GetDbUserName());
    }
    return GrantCompanyRights(manager, manager.settings->GetDatabaseFile());
}

int GrantCompanyRights(QuorvelFBManagerCore& manager, const CString& companyFile) {
    QuorvelAdminDatabase company(manager.settings->GetServer(), companyFile, manager.GetAdminUser(),
                                 manager.GetAdminPassword());
    // The 48 tables in their order, then the other tables that exist (those of the upgrades, the
    // system log), and the views.
    std::set<std::string> listed;
    std::vector<CString> tables;
    // The names are compared in upper case but granted as written: "Adresy" enters the set as
    // ADRESY, so a relation reported as ADRESY is not added a second time.
    for (const char* table : kGrantedTables) {
        listed.insert(UpperIdentifier(table));
        tables.push_back(table);
    }
    for (const std::string& table : company.Relations(false))
        if (!listed.count(table))
            tables.push_back(table.c_str());
    const std::vector<std::string> views = company.Relations(true);

    // Only sequences that exist are collected, as a grant on a missing one would fail inside the
    // batch. Table MJ is looked up as SI_MJ, and Adresy as SI_ADRESY.
    std::vector<CString> sequences;
    for (const CString& table : tables) {
        const CString sequence = CString("SI_") + UpperIdentifier(table).c_str();
        if (company.SequenceExists(sequence))
            sequences.push_back(sequence);
    }

    // The company's grants in one transaction. Another station granting the same at the same
    // moment (its first start too) holds what this one changes: the grants wait for it and run
    // again, and its grants count as well.
    company.QuietConflictsUntil(std::chrono::steady_clock::now() + GRANT_CONFLICT_WAIT);
    // The lists are complete before the first pass, so each pass repeats the same grants in a new
    // batch. Repeating a grant that already holds does no harm.
    for (;;) {
        company.BeginBatch();
        for (const CString& table : tables)
            Grant(company, "ALL", table, GetDbUserName());
        for (const std::string& view : views)
            Grant(company, "SELECT", view.c_str(), GetDbUserName());
        for (const CString& sequence : sequences)
            Grant(company, "USAGE", CString("SEQUENCE ") + sequence, GetDbUserName());
        for (const CString& table : tables)
            Grant(company, "SELECT", table, manager.GetSecondUser());
        for (const std::string& view : views)
            Grant(company, "SELECT", view.c_str(), manager.GetSecondUser());
        // The loop keeps no count of its own. It ends on a successful commit, or on a failed one
        // without a conflict, which a repeat would not cure; the function returns 0 in both cases.
        if (company.CommitBatch() || !company.ConflictMet())
            break;
        std::this_thread::sleep_for(ConflictPause());
    }
    return 0;
}

} // namespace QuorvelUniDLL
