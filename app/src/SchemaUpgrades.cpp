// The schema upgrade chain and the upgrade steps of the data load.
#include "app/SchemaUpgrades.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/AdminDatabase.h"
#include "app/CompanyDatabase.h"
#include "app/SchemaScripts.h"
#include "app/SettledAdvanceRows.h"
#include "app/TableGrants.h"
#include "store/DateInt.h"
#include "store/EngineSession.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

namespace {

// A statement of the step's closing transaction.
struct Row {
    // Its ? marks are filled from values in order; a statement without marks goes with an empty
    // list.
    CString statement;
    std::vector<QuorvelFbValue> values;
};

// The administrator's attachment and transactions on the company database of the settings.
class Upgrade {
public:
    // Needs a gFbManager that is not null, which RunSchemaUpgrades and RunLoadUpgrades check
    // before the first step.
    explicit Upgrade(GlobalTables& tables)
        : t(tables), settings(*tables.gFbManager->settings),
          admin(settings.GetServer(), settings.GetDatabaseFile(), tables.gFbManager->GetAdminUser(),
                tables.gFbManager->GetAdminPassword()) {}

    // Runs the statement unless its effect is there already: true when the effect is there.
    bool Ddl(bool done, const CString& statement) { return done || admin.Execute(statement); }

    // The rows of a step and, when guardKey is not -1, its guard set to "Ano", in one transaction.
    bool Commit(const std::vector<Row>& rows, int guardKey) {
        // A transaction of its own, apart from the admin attachment: what a step changed through
        // admin beforehand is not part of it. This is why the steps test each table, column and
        // index before they touch it.
        QuorvelFbTransaction tr(DB_KIND_COMPANY, t.gFbManager->GetAdminUser(),
                                t.gFbManager->GetAdminPassword(), settings.GetServer(),
                                settings.GetDatabaseFile());
        // The first refused statement leaves before the guard is touched and before Commit, so the
        // guard still reads "Ne" and the step comes up again at the next start.
        for (const Row& row : rows)
            if (tr.Execute(row.statement, row.values) < 0)
                return false;
        // Exactly one row must change. Any other count, such as 0 for a key that is gone, is
        // handed to Fail before Commit.
        if (guardKey != -1 &&
            tr.Execute("UPDATE PARAMETRY SET HodnotaText = 'Ano' WHERE INDEXZAZNAMU = ?", {guardKey}) != 1)
            tr.Fail("Příznak upgradu nebyl zapsán.");
        return tr.Commit();
    }

    // The guard of a step: its key when the step is to run (the guard reads "Ne", a missing guard is
    // written with "Ne" first), -1 when the step is done, holds another value or the guard cannot be
    // read or written.
    int Guard(const char* name, const char* description) {
        // A guard that cannot be read is reported and its step left for the next start.
        std::vector<std::vector<std::string>> rows;
        if (!admin.Query("SELECT HodnotaText, INDEXZAZNAMU FROM PARAMETRY WHERE NazevParametru = ?", {name},
                         rows, true))
            return -1;
        // The key of a new guard comes from the sequence SI_PARAMETRY and is not known here, so
        // the row is read back after the insert.
        if (rows.empty()) {
            if (!admin.Execute("INSERT INTO PARAMETRY VALUES ('DefaultUser', ?, 'Ne', ?, 0, NEXT VALUE FOR "
                               "SI_PARAMETRY)",
                               {name, description}) ||
                !admin.Query("SELECT HodnotaText, INDEXZAZNAMU FROM PARAMETRY WHERE NazevParametru = ?",
                             {name}, rows) ||
                rows.empty())
                return -1;
        }
        // Only the exact text "Ne" lets the step run: "Ne" with key 57 gives 57, while "Ano" gives
        // -1.
        return rows[0][0] == "Ne" ? std::atoi(rows[0][1].c_str()) : -1;
    }

    // Creates a table of the current schema with its sequence and grants, each part unless it
    // exists.
    bool CreateTable(const char* table) {
        // The " (" at the end of the searched text matters: without it USERS_QV would also fit the
        // beginning of the statement for USERS_QV_LOG.
        bool ok = Ddl(admin.RelationExists(table), SchemaStatement(CString("CREATE TABLE ") + table + " ("));
        // Ddl stands before "&& ok", so the sequence is tried even when the table was refused, and
        // the earlier failure still counts in the result.
        ok = Ddl(admin.SequenceExists(CString("SI_") + table), CString("CREATE SEQUENCE SI_") + table) && ok;
        // The grants are given whenever both parts are there, also when they existed before this
        // call, so a run that ended between the creation and the grants is made up for by the next
        // one. Their outcome does not change the result.
        if (ok)
            GrantCreatedTable(admin, table, t.gFbManager->GetSecondUser());
        return ok;
    }

    // A view or index of the current schema unless it exists.
    bool CreateView(const char* view) {
        if (admin.RelationExists(view))
            return true;
        // A view has no sequence, and the grants below follow only when this call created it.
        if (!admin.Execute(SchemaStatement(CString("CREATE VIEW ") + view + " AS")))
            return false;
        GrantCreatedTable(admin, view, t.gFbManager->GetSecondUser(), false);
        return true;
    }
    bool CreateIndex(const char* index) {
        // The " ON" ends the index name in the search, as " (" does for a table, so an index whose
        // name merely begins the same is not taken.
        return Ddl(admin.IndexExists(index), SchemaStatement(CString("CREATE INDEX ") + index + " ON"));
    }

    // A text column widened to the length unless it has it.
    bool Widen(const char* table, const char* column, int length) {
        CString statement;
        statement.Format("ALTER TABLE %s ALTER COLUMN %s TYPE VARCHAR(%d)", table, column, length);
        // A longer column is left as it is: for a length of 1000, a column of 350 is altered and
        // one of 2000 is not.
        return Ddl(admin.ColumnLength(table, column) >= length, statement);
    }

    // A column renamed unless the new name exists.
    bool Rename(const char* table, const char* from, const char* to) {
        CString statement;
        statement.Format("ALTER TABLE %s ALTER COLUMN %s TO %s", table, from, to);
        // Only the new name is looked for, so a repeated run after a successful rename sends
        // nothing to the database.
        return Ddl(admin.ColumnPosition(table, to) >= 0, statement);
    }

    // A column moved to the position (counted from 0) unless it stands there.
    bool Position(const char* table, const char* column, int position) {
        CString statement;
        // ColumnPosition counts from 0 but the SQL clause counts from 1, so position 29 is written
        // as POSITION 30.
        statement.Format("ALTER TABLE %s ALTER COLUMN %s POSITION %d", table, column, position + 1);
        return Ddl(admin.ColumnPosition(table, column) == position, statement);
    }

    // Re-reads the global stores whose rows a step wrote.
    void Reload(std::initializer_list<QuorvelDw*> stores) {
        for (QuorvelDw* store : stores)
            ReloadGlobalStore(t, store);
    }

    GlobalTables& t;
    // Refers to the manager's own settings and is no copy, so an Upgrade must not outlive them;
    // each step keeps its Upgrade on the stack. It is declared before admin because members are
    // initialised in this order and admin takes the server and the database file from it.
    const QuorvelFBSettings& settings;
    QuorvelAdminDatabase admin;

private:
    // The statement of the schema script that begins with the text.
    static CString SchemaStatement(const CString& begin) {
        // The script is split once, at the first call, and the pieces are kept for the later
        // steps.
        static const std::vector<std::string> statements = SplitSqlStatements(kCompanySchemaScript);
        // The comparison is exact from the first character, so the text passed in must match the
        // script in case and spacing.
        for (const std::string& s : statements)
            if (s.compare(0, begin.str().size(), begin.str()) == 0)
                return s.c_str();
        // With no match the beginning itself goes back, for example "CREATE TABLE X (". That is no
        // complete statement, so a missing script entry shows up as an SQL error when it is run.
        return begin;
    }
};

// The dates are whole numbers in the form YYYYMMDD: 20130101 is 1 January 2013, and the steps use
// 22000101 as an end far in the future. The INSERT names no columns, so the order of the values
// must follow the order of the columns in SAZBYDPH.
Row VatRate(const char* letter, double rate, const char* description, int from, int to) {
    return {"INSERT INTO SAZBYDPH VALUES (?, ?, ?, ?, ?, 0, NEXT VALUE FOR SI_SAZBYDPH)",
            {letter, rate, description, from, to}};
}

// The letter is the one VatRate writes for the rate. Its case counts: the 2012 step uses "P" and
// "p" for two different rates.
Row VatRateName(const char* name, const char* letter) {
    return {"INSERT INTO NAZVYSAZEBDPH VALUES (?, ?, 0, NEXT VALUE FOR SI_NAZVYSAZEBDPH)", {name, letter}};
}

// The INSERT names no columns and gives the text first, so it relies on TEXT being the first
// column. UpgradeTexts2016 moves its new TEXT column to position 0, which keeps this true.
Row InvoiceText2(const char* text, const char* name) {
    return {"INSERT INTO TEXTYZODEDEV2 VALUES (?, ?, 0, NEXT VALUE FOR SI_TEXTYZODEDEV2)", {text, name}};
}

// A file-mode station store's cells of a record set and the store saved in the background.
void SetStationCells(QuorvelDw* store, int record, const std::vector<CString>& texts,
                     const std::vector<int>& columns) {
    // The record is addressed by making it the current one, and the store stays on it afterwards.
    // Texts and columns pair up by index: {"1", "0"} with {1, 2} puts "1" into column 1 and "0"
    // into column 2 and leaves the others alone.
    store->currentPosition = record;
    store->SetCurrentRecordTexts(texts, columns);
}

CString CellText(QuorvelDw* store, int record, int column) {
    const std::vector<CString>& texts = store->GetRecordTexts(record);
    // A column past the end of the record reads as empty text. The record number is not checked
    // here, so the callers test recordCount first.
    return column < static_cast<int>(texts.size()) ? texts[column] : CString();
}

int NowHhMmSs() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The time becomes one number in the form HHMMSS: 14:05:09 gives 140509 and 08:30:00 gives
    // 83000, without the leading zero.
    return local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
}

} // namespace

void UpgradeReverseCharge2012(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade PDP2012", "Byl proveden upgrade přenesení daňové povinnosti 2012?");
    if (guard == -1)
        return;
    // Both rates are 0 because the customer, not the supplier, accounts for the tax. The rows and
    // the guard are committed together, so a failed run leaves no half of the set behind and a
    // repeated one adds no duplicates.
    if (u.Commit(
            {VatRateName("Přenesení DP základní sazba", "P"), VatRateName("Přenesení DP snížená sazba", "p"),
             VatRate("P", 0, "Přenesení daňové povinnosti základní sazba", 20000101, 22000101),
             VatRate("p", 0, "Přenesení daňové povinnosti snížená sazba", 20000101, 22000101),
             InvoiceText2("Přenesení daňové povinnosti dle §92a Zákona o DPH. Výši daně je povinen doplnit a "
                          "přiznat plátce, pro kterého je plnění uskutečněno.",
                          "Přenesení daňové povinnosti")},
            guard))
        u.Reload({tables.gStoreNazvySazebDph, tables.gStoreSazbyDph, tables.gStoreTextyZodedev2});
}

void UpgradeVatRates2013(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade DPH2013", "Byl proveden upgrade sazeb DPH 2013?");
    if (guard == -1)
        return;
    // The UPDATE must come before the inserts: the new rows end at 22000101 and would be cut to
    // 20121231 as well. A rate open until 22000101 now ends on 31 December 2012, while one that
    // ended in 2009 keeps its date. SAZBA > 0 spares the zero rates, among them "P" and "p" of the
    // 2012 step.
    if (u.Commit({{"UPDATE SAZBYDPH SET PLATIDO = 20121231 WHERE PLATIDO > 20121231 AND SAZBA > 0", {}},
                  VatRate("S", 15, "Snížená sazba V", 20130101, 22000101),
                  VatRate("Z", 21, "Základní sazba V", 20130101, 22000101),
                  InvoiceText2("Daň odvede zákazník.", "Přenesení daňové povinnosti novela 2013")},
                 guard))
        u.Reload({tables.gStoreSazbyDph, tables.gStoreTextyZodedev2});
}

void UpgradeStationBankAccount(GlobalTables& tables) {
    QuorvelDw* obdobi = tables.gStoreObdobi;
    // Exactly 12 records mark a store without the bank account entry. The record added below
    // becomes number 13 at index 12, so the step does not run again once the store is saved.
    if (!obdobi || obdobi->recordCount != 12)
        return;
    Upgrade u(tables);
    const CString account = CellText(obdobi, 5, 0);
    if (obdobi->NewRecord() != 0)
        return;
    // The key "1" is the value that stays when the query fails or no bank account has the number
    // read from record 5. Otherwise only column 1 is overwritten with the key found.
    SetStationCells(obdobi, 12, {"Index záznamu bankovního účtu", "1", "0"}, {0, 1, 2});
    std::vector<std::vector<std::string>> rows;
    if (u.admin.Query("SELECT INDEXZAZNAMU FROM BANKOVNIUCTY WHERE CISLOUCTU = ?", {account}, rows) &&
        !rows.empty())
        SetStationCells(obdobi, 12, {rows[0][0].c_str()}, {1});
    obdobi->Save();
}

void UpgradeQuickPrintKinds(GlobalTables& tables) {
    QuorvelDw* quick = tables.gQuickPrintTable;
    // An empty name in record 10 tells that the step has not run yet. Records 9 to 12 are written
    // below, hence the demand for at least 13.
    if (!quick || quick->recordCount < 13 || !CellText(quick, 10, 0).IsEmpty())
        return;
    SetStationCells(quick, 9, {"Valutová doložka"}, {0});
    const char* const names[] = {"DL úsporný bez cen", "DL s rámečky bez cen", "DL prezentační bez cen"};
    // Fills records 10, 11 and 12, one for each name. Column 1 is not in the list and keeps its
    // value.
    for (int i = 0; i < 3; ++i)
        SetStationCells(quick, 10 + i, {names[i], "2", "0"}, {0, 2, 3});
    quick->Save();
}

void CreateUserTables(GlobalTables& tables) {
    Upgrade u(tables);
    bool ok = true;
    // CreateTable stands before "&& ok", so a refused table does not keep the later ones from
    // being tried in the same run.
    for (const char* table : {"USERS_QV", "USERS_GRANTS", "USERS_QV_LOG"})
        ok = u.CreateTable(table) && ok;
    if (!ok)
        return;
    // The administrator without a password, only for a database that has no user yet.
    std::vector<std::vector<std::string>> users, grants;
    // COUNT(*) returns one row even for an empty table, so users[0][0] and grants[0][0] can be
    // read once both queries have succeeded. Any user at all ends the step, not just one named
    // Admin.
    if (!u.admin.Query("SELECT COUNT(*) FROM USERS_QV", {}, users) ||
        !u.admin.Query("SELECT COUNT(*) FROM USERS_GRANTS WHERE UserName = 'Admin'", {}, grants) ||
        users[0][0] != "0")
        return;
    // Read once, so both log rows below carry the same date and time.
    const int today = TodayInt(), now = NowHhMmSs();
    std::vector<Row> rows = {
        {"INSERT INTO USERS_QV (JmenoPrijmeni, UserName, Password, VyberZaznamu, IndexZaznamu) VALUES "
         "('Administrátor', 'Admin', '', 0, NEXT VALUE FOR SI_USERS_QV)",
         {}},
        {"INSERT INTO USERS_QV_LOG VALUES ('Admin', 'Vytvořen', ?, ?, 0, NEXT VALUE FOR SI_USERS_QV_LOG)",
         {today, now}},
    };
    // Rights for Admin may be there although the user is not. Then only the user and its log row
    // are written, two rows in all; otherwise the rights and their log row make it four.
    if (grants[0][0] == "0") {
        rows.push_back(
            {"INSERT INTO USERS_GRANTS (UserName, SkladRW, KasaRW, KnihaPohledavekRW, SkladovaPrijemkaRW, "
             "SkladovaVydejkaRW, Zalohovani, Administrace, VyberZaznamu, IndexZaznamu) VALUES "
             "('Admin', 1, 1, 1, 1, 1, 1, 1, 0, NEXT VALUE FOR SI_USERS_GRANTS)",
             {}});
        rows.push_back(
            {"INSERT INTO USERS_QV_LOG VALUES ('Admin', 'Přidělena práva', ?, ?, 0, NEXT VALUE FOR "
             "SI_USERS_QV_LOG)",
             {today, now}});
    }
    // No guard is needed: once the user is written, the count of users is no longer 0.
    u.Commit(rows, -1);
}

void CreateLogisticsTables(GlobalTables& tables) {
    Upgrade u(tables);
    // CreateTable skips what exists, so running this at each start is harmless. The document
    // series below do not depend on the outcome.
    for (const char* table :
         {"LOGIST_PRODEJNA", "LOGIST_SKLAD", "LOGIST_OBAL", "LOGIST_KOMISE_P", "LOGIST_KOMISE_V"})
        u.CreateTable(table);
    std::vector<std::vector<std::string>> rows;
    // The code NLGP stands for the whole set: all five series are committed in one transaction, so
    // finding the first means the others were written with it.
    if (!u.admin.Query("SELECT 1 FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NLGP'", {}, rows) ||
        !rows.empty())
        return;
    std::vector<Row> series;
    const char* const kinds[5][3] = {{"Převodka do prodejny", "PP", "NLGP"},
                                     {"Skladová převodka", "SP", "NLGS"},
                                     {"Výdejka obalů", "VO", "NLGO"},
                                     {"Příjemka do komise", "PK", "NLGKP"},
                                     {"Výdejka do komise", "VK", "NLGKV"}};
    // The three texts of a kind fill the ? marks in their order; the 1 before the last mark is the
    // same for all five.
    for (const auto& kind : kinds)
        series.push_back({"INSERT INTO CISELNIKDOKLADUSKLAD VALUES (?, ?, 1, ?, 0, NEXT VALUE FOR "
                          "SI_CISELNIKDOKLADUSKLAD)",
                          {kind[0], kind[1], kind[2]}});
    u.Commit(series, -1);
}

void UpgradeVatRates2014(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade DPH2014_3_Sazba", "Byl proveden upgrade sazeb DPH 2014 3. sazba?");
    if (guard == -1)
        return;
    bool ok = true;
    const char* const sums[] = {"SUMBDPHDSNIZENA", "SUMDPHDSNIZENA", "SUMSDPHDSNIZENA"};
    // All three columns are added before any is moved, and each is added only when it is missing,
    // so a run that ended half-way goes on where it stopped.
    for (const char* column : sums)
        ok = u.Ddl(u.admin.ColumnPosition("KNIHAFAKTUR", column) >= 0,
                   CString("ALTER TABLE KNIHAFAKTUR ADD ") + column + " NUMERIC(13, 5) DEFAULT 0") &&
             ok;
    // The columns go to positions 29, 30 and 31 counted from 0, in rising order, so placing a
    // later one does not shift those already placed.
    for (int i = 0; i < 3; ++i)
        ok = u.Position("KNIHAFAKTUR", sums[i], 29 + i) && ok;
    // The guard is set only with all columns present and in place. After a refusal the next start
    // repeats the checks, and the parts already done are skipped.
    if (ok && u.Commit({VatRateName("2.snížená sazba DPH", "D"),
                        VatRate("D", 10, "2. snížená sazba I", 20000101, 22000101)},
                       guard))
        u.Reload({tables.gStoreNazvySazebDph, tables.gStoreSazbyDph});
}

void UpgradeVatRates2024(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade DPH2024", "Byl proveden upgrade sazeb DPH 2024?");
    if (guard == -1)
        return;
    // Ends the open "S" and "D" rates on 31 December 2023 and starts both again at 12 on the next
    // day, so 15 and 10 both become 12. Other letters, such as "Z" at 21, are not touched. The
    // UPDATE comes first, since it would otherwise cut the new rows too. RunSchemaUpgrades runs
    // the 2014 step earlier because the "D" row that is ended here comes from it.
    if (u.Commit({{"UPDATE SAZBYDPH SET PLATIDO = 20231231 WHERE PLATIDO > 20231231 AND SAZBA > 0 AND "
                   "ZKRATKA IN ('S', 'D')",
                   {}},
                  VatRate("S", 12, "Snížená sazba 2024", 20240101, 22000101),
                  VatRate("D", 12, "2. snížená sazba 2024", 20240101, 22000101)},
                 guard))
        u.Reload({tables.gStoreSazbyDph});
}

void UpgradeStockNote2015(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard =
        u.Guard("Upgrade SKLAD poznamka 2015", "Byl proveden upgrade Upgrade SKLAD poznamka 2015?");
    // There are no rows to write, so the commit carries the guard alone. A refused widening leaves
    // it at "Ne" for the next start.
    if (guard != -1 && u.Widen("SKLADI", "POZNAMKA", 1000))
        u.Commit({}, guard);
}

void UpgradeTexts2016(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade MORVANIKA language halvička a pata 2016",
                              "Byl proveden upgrade Upgrade MORVANIKA language halvička a pata 2016?");
    if (guard == -1)
        return;
    // Each Widen is called before "&& ok", so all four columns are tried even after a refusal.
    bool ok = u.Widen("PARAMFAKTURA", "TEXTHORNI", 1000);
    ok = u.Widen("PARAMFAKTURA", "TEXTDOLNI", 1000) && ok;
    ok = u.Widen("KNIHAFAKTUR", "TEXTHLAVICKA", 1000) && ok;
    ok = u.Widen("KNIHAFAKTUR", "TEXTPATA", 1000) && ok;
    for (const char* table : {"TEXTYZODEDEV1", "TEXTYZODEDEV2"}) {
        // The texts move into a new first column TEXT; the old one goes only once they are copied.
        QuorvelAdminDatabase& a = u.admin;
        // The rename counts as done in two cases: TEXT1 exists because an earlier run stopped
        // after the rename, or TEXT already has the length 350 because the table is finished.
        // Without the second test a finished table would be renamed and copied again at the next
        // try.
        bool step = u.Ddl(a.ColumnPosition(table, "TEXT1") >= 0 || a.ColumnLength(table, "TEXT") == 350,
                          CString("ALTER TABLE ") + table + " ALTER COLUMN TEXT TO TEXT1");
        // After the rename there is no TEXT, so the wider one is added; a run that stopped after
        // this point finds it and goes on with the move.
        step = step && u.Ddl(a.ColumnPosition(table, "TEXT") >= 0,
                             CString("ALTER TABLE ") + table + " ADD TEXT VARCHAR(350)");
        step = step && u.Position(table, "TEXT", 0);
        // A finished table has no TEXT1 and skips the copy. The "&&" below lets the DROP run only
        // after a successful UPDATE, so the texts are never without a column that holds them.
        if (step && a.ColumnPosition(table, "TEXT1") >= 0) {
            step = a.Execute(CString("UPDATE ") + table + " SET TEXT = TEXT1") &&
                   a.Execute(CString("ALTER TABLE ") + table + " DROP TEXT1");
        }
        ok = step && ok;
    }
    // Both stores are read again whatever the outcome, because the columns of a table may have
    // changed even when a later part was refused.
    ReloadStoreTextyZodedev1(tables);
    ReloadStoreTextyZodedev2(tables);
    // The eight texts stand in the language order that UpgradePrintTexts2026 lists in its columns
    // array. That step looks for the French and Polish wordings given here in order to replace
    // them, so they must stay as they are.
    if (ok &&
        u.Commit({{"INSERT INTO LANGUAGE VALUES ('Jednotková cena', 'Unit price', 'Einzelpreis', 'Le prix', "
                   "'Prezzo unitario', 'Precio unitario', 'Jednotková cena', 'Cena jednostokowa', 0, NEXT "
                   "VALUE FOR SI_LANGUAGE)",
                   {}}},
                 guard))
        u.Reload({tables.gPrintTexts});
}

void UpgradeStockMovementKinds2012(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade SKLAD P a V v pohybech 2012",
                              "Byl proveden upgrade Upgrade SKLAD P a V v pohybech 2012?");
    if (guard == -1)
        return;
    // The order is renames, indexes, view, then the rows. The UPDATEs write DRUHPOHYBU, which
    // exists in an older database only after the renames.
    bool ok = u.Rename("SKLADPRIJEM", "DRUHPOHYBUNEPOUZITO", "DRUHPOHYBU");
    ok = u.Rename("SKLADVYDEJ", "DRUHPOHYBUNEPOUZITO", "DRUHPOHYBU") && ok;
    for (const char* index : {"IDX_SKLADPRIJEM_INDX_POL", "IDX_SKLADPRIJEM_DRUH_POH",
                              "IDX_SKLADVYDEJ_INDX_POL", "IDX_SKLADVYDEJ_DRUH_POH"})
        ok = u.CreateIndex(index) && ok;
    // The view is tried only when each rename and index before it succeeded.
    ok = ok && u.CreateView("UNION_SKLAD_POHYB");
    // Issues get "V" and receipts "P" in one transaction with the guard, so the kinds are never
    // filled in only one of the two tables.
    if (ok)
        u.Commit(
            {{"UPDATE SKLADVYDEJ SET DRUHPOHYBU = 'V'", {}}, {"UPDATE SKLADPRIJEM SET DRUHPOHYBU = 'P'", {}}},
            guard);
}

void UpgradeStockMovementView(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade SKLAD optimalizace VIEW UNION_SKLAD_POHYB 2.37",
                              "Byl proveden Upgrade SKLAD optimalizace VIEW UNION_SKLAD_POHYB 2.37?");
    // The view is the whole work of this step; the guard is set only when the view exists.
    if (guard != -1 && u.CreateView("UNION_SKL_POH_OPT"))
        u.Commit({}, guard);
}

void UpgradeIssueKind2015(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard =
        u.Guard("Upgrade SKLAD V v pohybech 2015", "Byl proveden upgrade Upgrade SKLAD V v pohybech 2015?");
    // Sets "V" on all issues once more under a guard of its own, which also covers rows written
    // since the 2012 step. It needs the renamed column: if the rename was refused, the UPDATE
    // fails and the guard stays at "Ne".
    if (guard != -1)
        u.Commit({{"UPDATE SKLADVYDEJ SET DRUHPOHYBU = 'V'", {}}}, guard);
}

void UpgradeWarehouseStationFile(GlobalTables& tables) {
    QuorvelDw* store = tables.gStoreObdobiSklad;
    // The name in record 2 tells whether the step has run. Four records are needed because records
    // 0 to 3 are written.
    if (!store || store->recordCount < 4 || CellText(store, 2, 0) == "Zapnout podporu BarCodeReader")
        return;
    // Records 0 and 1 get a new name only and keep their values; records 2 and 3 get a name and a
    // value.
    SetStationCells(store, 0, {"Období Sklad"}, {0});
    SetStationCells(store, 1, {"Období skladová karta"}, {0});
    SetStationCells(store, 2, {"Zapnout podporu BarCodeReader", "1"}, {0, 1});
    SetStationCells(store, 3, {"Zapnout přenos kódu do faktury", "0"}, {0, 1});
    store->Save();
}

void FixPaidInCashText(GlobalTables& tables) {
    QuorvelDw* texts = tables.gPrintTexts;
    if (!texts)
        return;
    // 37 is the key of the row and not its place in the store, so the position is looked up first.
    // Only the exact old wording is replaced, so a text the user has changed stays.
    const int position = texts->FindPosition(37);
    if (position < 0 || CellText(texts, position, 1) != "PAID IN CASCH date:")
        return;
    texts->currentPosition = position;
    // The store is changed first because UpdateColumn is given just the key and the column, not
    // the new text.
    texts->SetCurrentRecordTexts({"PAID IN CASH date:"}, {1});
    // A refused write (shown) leaves the store as the database holds it.
    if (texts->fbSql->UpdateColumn(37, 1) != 0)
        texts->SetCurrentRecordTexts({"PAID IN CASCH date:"}, {1});
}

void UpgradeAutomaticSweepOff(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade automaticky sweep vypnut", "Byl vypnut automatický sweep databáze?");
    if (guard == -1)
        return;
    CString error;
    // The guard is set only after the switch succeeded; a refusal leaves it at "Ne", and the next
    // start tries again.
    if (SwitchAutomaticSweepOff(u.settings.GetServer(), tables.gFbManager->GetAdminUser(),
                                tables.gFbManager->GetAdminPassword(), u.settings.GetDatabaseFile(), error))
        u.Commit({}, guard);
}

void CreateBookingTables(GlobalTables& tables) {
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade znacky cisel a vyuctovane zalohy",
                              "Byly vytvořeny tabulky značek čísel faktur a vyúčtovaných záloh?");
    if (guard == -1)
        return;
    // An index is tried only when its table is there. The second pair is tried even if the first
    // failed, and the guard needs both.
    bool ok = u.CreateTable("ZNACKYFAKTUR") && u.CreateIndex("IDX_ZNACKYFAKTUR_CISLO");
    ok = u.CreateTable("VYUCTOVANEZALOHY") && u.CreateIndex("IDX_VYUCTOVANEZALOHY_CISLO") && ok;
    if (ok)
        u.Commit({}, guard);
}

void AddSettledAdvanceRows(GlobalTables& tables) {
    Upgrade u(tables);
    // The column itself is the mark of this step, so there is no guard. The table may be absent
    // when CreateBookingTables was refused; then nothing is done until a later start.
    if (u.admin.RelationExists("VYUCTOVANEZALOHY") &&
        u.Ddl(u.admin.ColumnPosition("VYUCTOVANEZALOHY", "CISLORADKU") >= 0,
              "ALTER TABLE VYUCTOVANEZALOHY ADD CISLORADKU INTEGER"))
        u.Position("VYUCTOVANEZALOHY", "CISLORADKU", 8); // before the chosen flag and the key
}

namespace {

// Adds MENAZALOHY at the position unless the table has it, and gives each row without a currency
// the one of its invoice, the step's text shown meanwhile: true when the table's column or rows
// changed.
bool AddAdvanceCurrency(Upgrade& u, const char* table, int position, const ProgressFn& progress) {
    if (!u.admin.RelationExists(table))
        return false;
    // Noted before the column is added, because afterwards the two cases look alike and the caller
    // must learn of a new column.
    const bool had = u.admin.ColumnPosition(table, "MENAZALOHY") >= 0;
    if (!u.Ddl(had, CString("ALTER TABLE ") + table + " ADD MENAZALOHY VARCHAR(255)") ||
        !u.Position(table, "MENAZALOHY", position))
        return !had;
    std::vector<std::vector<std::string>> any;
    // Asks only whether at least one row lacks a currency. With none, which is the usual case
    // after the first run, neither the progress text nor the fill is started.
    if (!u.admin.Query(CString("SELECT FIRST 1 1 FROM ") + table + " WHERE MENAZALOHY IS NULL", {}, any) ||
        any.empty())
        return !had;
    // The progress function may be empty.
    if (progress)
        progress("Doplňuji měny záloh");
    // An advance's document names the invoice whose number prints as it. The document becomes
    // that number once, on the advance's side (a text the number does not print as, or no number
    // at all, names none), and the book is read through the index of its numbers. Of several
    // invoices of the number (other series), the one of the advance's amount first.
    const CString fill =
        CString("EXECUTE BLOCK AS DECLARE DOKLAD VARCHAR(255); DECLARE CASTKA TYPE OF COLUMN ") + table +
        ".CASTKAZALOHY; DECLARE CISLO INTEGER; DECLARE NARODNI VARCHAR(255); BEGIN SELECT FIRST 1 "
        "LEFT(TRIM(P.NARODNIMENA), 255) FROM PARAMFAKTURA P ORDER BY P.INDEXZAZNAMU INTO "
        ":NARODNI; FOR SELECT TRIM(DOKLADZALOHY) AS DOKLAD, CASTKAZALOHY FROM " +
        table +
        " WHERE MENAZALOHY IS NULL INTO :DOKLAD, :CASTKA AS CURSOR ZALOHA DO BEGIN CISLO = NULL; "
        "BEGIN CISLO = CAST(DOKLAD AS INTEGER); WHEN ANY DO CISLO = NULL; END IF (CAST(CISLO AS "
        "VARCHAR(20)) IS DISTINCT FROM DOKLAD) THEN CISLO = NULL; UPDATE " +
        table +
        " SET MENAZALOHY = COALESCE((SELECT FIRST 1 LEFT(NULLIF(TRIM(K.MENA), ''), 255) FROM "
        "KNIHAFAKTUR K WHERE K.CISLOFA = :CISLO ORDER BY IIF(ABS(K.CELKEMKUHRADE - :CASTKA) < "
        "0.005, 0, 1), K.INDEXZAZNAMU), :NARODNI, '') WHERE CURRENT OF ZALOHA; END END";
    // Document "2024001" becomes the number 2024001, prints the same and names that invoice;
    // "0012" becomes 12, prints as "12" and names none. Without an invoice, or with a blank
    // currency on it, the row gets the national currency of PARAMFAKTURA, or an empty text when
    // there is none. No filled row stays NULL, so the next start has nothing to do. A new column
    // counts as a change even if the fill was refused.
    return u.Commit({{fill, {}}}, -1) || !had;
}

} // namespace

void AddAdvanceCurrencies(GlobalTables& tables, const ProgressFn& progress) {
    Upgrade u(tables);
    // Position 9 relies on CISLORADKU standing at 8, so AddSettledAdvanceRows must have run
    // before.
    AddAdvanceCurrency(u, "VYUCTOVANEZALOHY", 9, progress);  // after the settling row
    if (AddAdvanceCurrency(u, "EVIDENCEZALOH", 6, progress)) // after the amount
        u.Reload({tables.gStoreEvidenceZaloh});
}

void CreateActionKeyTable(GlobalTables& tables) {
    Upgrade u(tables);
    // RunSchemaUpgrades calls CreateKeyIndexes before this step, so the new table gets its key
    // index here and does not wait for the next start.
    if (u.CreateTable("KLICEAKCI"))
        u.Ddl(u.admin.IndexExists("IXD_KLICEAKCI"), KeyIndexStatement("KLICEAKCI").c_str());
}

// A store's highest key is then an index look-up. A table another station holds in use refuses
// the index: it is tried again at the next start, without a box.
void CreateKeyIndexes(GlobalTables& tables) {
    Upgrade u(tables);
    std::vector<std::vector<std::string>> rows;
    // Asks only for the tables that still need an index, so after a complete run there is nothing
    // left to create.
    if (!u.admin.Query(kTablesWithoutKeyIndex, {}, rows))
        return;
    CString ignored;
    // Each table is handled on its own, and a refusal does not stop the remaining ones. The error
    // text is dropped on purpose: the query finds the table again next time.
    for (const std::vector<std::string>& row : rows)
        u.admin.ExecuteQuietly(KeyIndexStatement(row[0]).c_str(), ignored);
}

void GiveSettledAdvancesTheirRows(GlobalTables& tables) {
    Upgrade u(tables);
    std::vector<std::vector<std::string>> any;
    // These checks come before the transaction is opened, so a start with nothing to place ends
    // here. A missing table or column ends the step too.
    if (!u.admin.RelationExists("VYUCTOVANEZALOHY") ||
        u.admin.ColumnPosition("VYUCTOVANEZALOHY", "CISLORADKU") < 0 ||
        !u.admin.Query("SELECT FIRST 1 1 FROM VYUCTOVANEZALOHY WHERE CISLORADKU IS NULL", {}, any) ||
        any.empty())
        return;
    QuorvelFbTransaction tr(DB_KIND_COMPANY, tables.gFbManager->GetAdminUser(),
                            tables.gFbManager->GetAdminPassword(), u.settings.GetServer(),
                            u.settings.GetDatabaseFile());
    std::vector<std::vector<QuorvelFbValue>> advances;
    // The sorting by series and number puts the advances of one invoice next to each other. The
    // grouping below depends on it, since it compares neighbours only.
    if (tr.Query("SELECT RADAFA, CISLOFA, INDEXZAZNAMU, DOKLADZALOHY, CASTKAZALOHY FROM VYUCTOVANEZALOHY "
                 "WHERE CISLORADKU IS NULL ORDER BY RADAFA, CISLOFA, INDEXZAZNAMU",
                 {}, advances) < 0)
        return;
    auto sameInvoice = [](const std::vector<QuorvelFbValue>& a, const std::vector<QuorvelFbValue>& b) {
        // The kind is compared along with the value, so two series or numbers of different kinds
        // count as different invoices whatever their text or number holds.
        return a[0].kind == b[0].kind && a[0].text == b[0].text && a[1].kind == b[1].kind &&
               a[1].number == b[1].number;
    };
    int placed = 0, returned = 0;
    // Each pass takes the advances from first up to, but not including, end: one invoice. For
    // invoices 10, 10, 11 the passes cover rows 0 to 1 and then row 2. The row at first always
    // matches itself, so end moves on by at least one and the loop comes to an end.
    for (size_t first = 0; first < advances.size();) {
        size_t end = first;
        std::vector<SettledAdvance> settled;
        for (; end < advances.size() && sameInvoice(advances[first], advances[end]); ++end)
            settled.push_back(
                {static_cast<int>(advances[end][2].number), advances[end][3].text, advances[end][4].real});
        // The booked rows of the invoice that settle no advance yet.
        const std::vector<QuorvelFbValue> invoice = {advances[first][1], advances[first][0]};
        std::vector<std::vector<QuorvelFbValue>> items;
        // The invoice values are given as number, then series, the reverse of their order in
        // advances, because the query asks for them that way. IS NOT DISTINCT FROM lets an invoice
        // without a series match, which "=" would not do for NULL.
        if (tr.Query("SELECT P.CISLORADKU, P.NAZEVPOLOZKY, P.CENAPOLOZKY FROM KNIHAFAKTURPOLOZKY P WHERE "
                     "P.CISLOZODEDEV = ? AND P.RADAZODEDEV IS NOT DISTINCT FROM ? AND NOT EXISTS (SELECT 1 "
                     "FROM VYUCTOVANEZALOHY V WHERE V.CISLOFA = P.CISLOZODEDEV AND V.RADAFA IS NOT "
                     "DISTINCT FROM P.RADAZODEDEV AND V.CISLORADKU = P.CISLORADKU) ORDER BY P.CISLORADKU",
                     invoice, items) < 0)
            return;
        std::vector<BookedItemRow> rows;
        for (const std::vector<QuorvelFbValue>& item : items)
            rows.push_back({static_cast<int>(item[0].number), item[1].text, item[2].real});
        // Gives one entry for each advance, in the order of settled. An entry of 0 or more is
        // written as CISLORADKU just as it is, so it is a row number and not an index into rows; a
        // negative one means that no booked row fits.
        const std::vector<int> match = MatchSettledAdvanceRows(settled, rows);
        for (size_t i = 0; i < settled.size(); ++i) {
            if (match[i] >= 0) {
                // The NULL test keeps a row number that is already there from being overwritten.
                if (tr.Execute("UPDATE VYUCTOVANEZALOHY SET CISLORADKU = ? WHERE INDEXZAZNAMU = ? AND "
                               "CISLORADKU IS NULL",
                               {match[i], settled[i].key}) < 0)
                    return;
                ++placed;
            } else {
                // Runs in the same transaction as the placed rows, so an advance goes back to the
                // register only together with the rest of the step.
                if (!ReturnAdvanceToRegister(tr, settled[i].key))
                    return;
                ++returned;
            }
        }
        first = end;
    }
    // One commit covers all invoices. Each error above returns before it, so no part of the work
    // is committed and the next start begins again. The counts are printed only once they are true
    // in the database.
    if (tr.Commit())
        std::fprintf(stderr,
                     "quorvel: upgrade of the settled advances: %d got the invoice row that settles each, %d "
                     "deducted by no booked row went back to the advances register\n",
                     placed, returned);
}

// The default print texts whose wording named another role than the one the printouts give them:
// text 5 labels the constant symbol, text 7 the bank, text 32 the purpose of a receipt's payment,
// text 42 the stamp-and-signature lines of the delivery note; the Italian text 37 read as the
// payer label 31 beside it, and text 46 had a French wording without the unit and a misspelt
// Polish one. A cell is changed only while it holds the old default wording, so a text the user
// wrote stays.
void UpgradePrintTexts2026(GlobalTables& tables) {
    // The two arrays run in step with columns below: old[4] and now[4] belong to ITALSKY. A null
    // in old leaves that language alone.
    struct Mend {
        int text; // text n: the row at position n in key order
        const char* old[8];
        const char* now[8];
    };
    // Text 7 gives up the wording that text 5 takes on. The updates do not get in each other's way
    // because each also asks for the key of its own row.
    static const Mend mends[] = {
        {5,
         {"Variabilní symbol:", "Payment reference:", "Verwendungszweck:", "Référence de paiement :",
          "Riferimento pagamento:", "Referencia de pago:", "Variabilný symbol:", "Tytuł płatności:"},
         {"Konstantní symbol:", "Constant symbol:", "Konstantsymbol:", "Symbole constant :",
          "Simbolo costante:", "Símbolo constante:", "Konštantný symbol:", "Symbol stały:"}},
        {7,
         {"Konstantní symbol:", "Constant symbol:", "Konstantsymbol:", "Symbole constant :",
          "Simbolo costante:", "Símbolo constante:", "Konštantný symbol:", "Symbol stały:"},
         {"Banka:", "Bank:", "Bank:", "Banque :", "Banca:", "Banco:", "Banka:", "Bank:"}},
        {32,
         {"Číslo dokladu:", "Document number:", "Belegnummer:", "Numéro de document :", "Numero documento:",
          "Número de documento:", "Číslo dokladu:", "Numer dokumentu:"},
         {"Účel platby:", "Payment for:", "Zahlungszweck:", "Objet du paiement :", "Causale:", "Concepto:",
          "Účel platby:", "Tytułem:"}},
        {37,
         {nullptr, nullptr, nullptr, nullptr, "Ricevuto da:", nullptr, nullptr, nullptr},
         {nullptr, nullptr, nullptr, nullptr, "Incassato da:", nullptr, nullptr, nullptr}},
        {42,
         {"Strana", "Page", "Seite", "Page", "Pagina", "Página", "Strana", "Strona"},
         {"Razítko a podpis", "Stamp and signature", "Stempel und Unterschrift", "Cachet et signature",
          "Timbro e firma", "Sello y firma", "Pečiatka a podpis", "Pieczęć i podpis"}},
        {46,
         {nullptr, nullptr, nullptr, "Le prix", nullptr, nullptr, nullptr, "Cena jednostokowa"},
         {nullptr, nullptr, nullptr, "Prix unitaire", nullptr, nullptr, nullptr, "Cena jednostkowa"}},
    };
    // The names go into the SQL text itself, as a column name cannot be passed as a ? value.
    static const char* const columns[8] = {"CESKY",   "ANGLICKY",  "NEMECKY",   "FRANCOUZSKY",
                                           "ITALSKY", "SPANELSKY", "SLOVENSKY", "POLSKY"};
    Upgrade u(tables);
    const int guard = u.Guard("Upgrade tiskove texty podle roli", "Byly opraveny výchozí tiskové texty?");
    if (guard == -1)
        return;
    // The keys in text order: the row an older release added (text 46) has the key its sequence gave.
    std::vector<std::vector<std::string>> keys;
    if (!u.admin.Query("SELECT INDEXZAZNAMU FROM LANGUAGE ORDER BY INDEXZAZNAMU", {}, keys))
        return;
    std::vector<Row> rows;
    // Up to 35 updates: eight for each of texts 5, 7, 32 and 42, one for text 37 and two for text
    // 46. For text 37 it sets ITALSKY to "Incassato da:" where the key is that of row 37 and
    // ITALSKY still reads "Ricevuto da:". A text number past the end of the table is skipped.
    for (const Mend& mend : mends)
        for (int c = 0; c < 8; ++c)
            if (mend.old[c] && mend.text < static_cast<int>(keys.size()))
                rows.push_back({CString("UPDATE LANGUAGE SET ") + columns[c] +
                                    " = ? WHERE INDEXZAZNAMU = ? AND " + columns[c] + " = ?",
                                {mend.now[c], std::atoi(keys[mend.text][0].c_str()), mend.old[c]}});
    // An UPDATE that finds no row returns 0 and is no failure, so texts the user has changed do
    // not keep the guard from being set.
    if (u.Commit(rows, guard))
        u.Reload({tables.gPrintTexts});
}

void RunSchemaUpgrades(GlobalTables& tables, const ProgressFn& progress) {
    // Each step takes the settings and the administrator's sign-in from the manager, so without it
    // none can run.
    if (!tables.gFbManager)
        return;
    // The steps report nothing back: a refused one does not stop those after it, and its own guard
    // or check brings it up again at the next start. Where steps build on each other, their order
    // here must be kept.
    UpgradeReverseCharge2012(tables);
    UpgradeVatRates2013(tables);
    // A first filter; the step itself asks for exactly 12 records.
    if (tables.gStoreObdobi && tables.gStoreObdobi->recordCount < 13)
        UpgradeStationBankAccount(tables);
    UpgradeQuickPrintKinds(tables);
    CreateUserTables(tables);
    CreateLogisticsTables(tables);
    UpgradeVatRates2014(tables);
    UpgradeStockNote2015(tables);
    // Adds the print text that UpgradePrintTexts2026 corrects as text 46, so it has to come before
    // that step.
    UpgradeTexts2016(tables);
    UpgradeVatRates2024(tables);
    UpgradeAutomaticSweepOff(tables);
    // Creates VYUCTOVANEZALOHY. The next two steps add its columns CISLORADKU and MENAZALOHY, and
    // GiveSettledAdvancesTheirRows then fills the first of them, so the four must stay in this
    // order.
    CreateBookingTables(tables);
    AddSettledAdvanceRows(tables);
    AddAdvanceCurrencies(tables, progress);
    CreateKeyIndexes(tables);
    GiveSettledAdvancesTheirRows(tables);
    UpgradePrintTexts2026(tables);
    CreateActionKeyTable(tables);
}

void RunLoadUpgrades(GlobalTables& tables, bool stationSteps) {
    if (!tables.gFbManager)
        return;
    // Comes first because it gives SKLADVYDEJ the column DRUHPOHYBU, which UpgradeIssueKind2015
    // writes.
    UpgradeStockMovementKinds2012(tables);
    UpgradeStockMovementView(tables);
    UpgradeIssueKind2015(tables);
    // Without the station steps only the company database is touched; the warehouse station store
    // and the English print text stay as they are.
    if (!stationSteps)
        return;
    UpgradeWarehouseStationFile(tables);
    FixPaidInCashText(tables);
}

} // namespace QuorvelUniDLL
