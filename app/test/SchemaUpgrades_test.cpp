// The schema upgrade chain on a company database of the release before it (the template with
// the chain's changes taken out) and on the template itself.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CompanyDatabase.h"
#include "app/SchemaUpgrades.h"
#include "app/SettledAdvanceRows.h"
#include "plat/files.h"
#include "store/QuorvelConf.h"
#include "store/VatRate.h"

namespace apptest {
// Runs the upgrade chain against a real Firebird company file and checks the schema, the rows and
// the open stores it leaves behind. The database tests start from the template, take it back to
// the older state with a script or single statements, close their own attachment, open the global
// stores and then call the whole chain or one step. Results are read through a fresh attachment,
// while messages to the user are collected by the responder, so an empty box list stands for a run
// without errors. Later tests add small station files on disk, which are written as bytes,
// upgraded through a store and read again from the file.
extern const char* const kBeforeUpgradesScript;

namespace {

using namespace QuorvelUniDLL;

// The lines of one schema missing from the other, both ways.
std::string SchemaDifference(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual) {
    // Each line is looked up by value, so order and repeated lines do not count. With expected {a,
    // b} and actual {b, c} the text is "missing: a" and "extra: c"; an empty text means both hold
    // the same lines, and a failed check prints exactly what differs.
    std::string text;
    for (const std::string& line : expected)
        if (std::find(actual.begin(), actual.end(), line) == actual.end())
            text += "missing: " + line + "\n";
    for (const std::string& line : actual)
        if (std::find(expected.begin(), expected.end(), line) == expected.end())
            text += "extra: " + line + "\n";
    return text;
}

// The texts in text order (a row an upgrade added has the key its sequence gave).
const char kAllPrintTexts[] = "SELECT CESKY, ANGLICKY, NEMECKY, FRANCOUZSKY, ITALSKY, SPANELSKY, SLOVENSKY, "
                              "POLSKY FROM LANGUAGE ORDER BY INDEXZAZNAMU";

// Shared ground for the database tests. The stores own the objects and the global tables hold
// plain pointers to them, so after stores.clear() those pointers must not be used until OpenStores
// sets them again. Db() opens an attachment on demand and Detach closes it; most tests detach
// before they run the chain, because the chain alters tables through attachments of its own.
class UpgradeTest : public CompanyTest {
protected:
    // The base set-up comes first because the folder and the company file are used here. The login
    // names matter to the results: QVAPP and QVREAD are the two users whose grants the first test
    // reads back from the system tables.
    void SetUp() override {
        CompanyTest::SetUp();
        plat::SetDataFolder(folder.Path());
        LoadQuorvelConfText("admin_user=SYSDBA\nadmin_password=\napp_user=SYSDBA\nsecond_user=QVREAD\n");
        manager = std::make_unique<QuorvelFBManagerCore>(folder.Path().c_str(), "firma.fdb");
        tables.gFbManager = manager.get();
        gDbUserName = "QVAPP";
    }
    // Stores go before the manager, and both before the base tear-down, so that nothing opened
    // here outlives the company file's fixture. The data folder is a global setting and is emptied
    // so that it does not reach into the next test.
    void TearDown() override {
        stores.clear();
        manager.reset();
        plat::SetDataFolder("");
        CompanyTest::TearDown();
    }
    // The database as the release before the chain left it.
    void Downgrade() {
        // The script has to be split because the engine takes one statement at a time. It expects
        // the template's state: a test that downgrades more than once copies the template back
        // first, or relies on the chain having restored that state.
        for (const std::string& statement : SplitSqlStatements(kBeforeUpgradesScript))
            fbtest::Exec(Db(), statement);
        Detach();
    }
    void Detach() {
        // Disconnecting alone would leave db pointing to a closed attachment; the reset makes the
        // next Db() call open a new one, which also sees whatever the chain has committed since.
        db->Disconnect();
        db.reset();
    }
    // The global stores the chain writes through.
    void OpenStores() {
        // The member is passed by reference, so the assignment changes the pointer inside the
        // tables. Opening reads the rows at once with the select given, and a select that the
        // older schema refuses shows up as a box, which the test of the long Czech text counts.
        auto open = [&](QuorvelDw*& member, const char* name, const char* select) {
            stores.push_back(std::make_unique<QuorvelDw>(name, select, "SYSDBA", "", "", file.c_str(),
                                                         DB_KIND_COMPANY, true));
            member = stores.back().get();
        };
        open(tables.gStoreSazbyDph, "SazbyDph", "SELECT * FROM SAZBYDPH ORDER BY ZKRATKA");
        open(tables.gStoreNazvySazebDph, "NAZVYSAZEBDPH", "SELECT * FROM NAZVYSAZEBDPH");
        open(tables.gStoreTextyZodedev1, "TextyZodedev1", "SELECT * FROM TEXTYZODEDEV1 ORDER BY TEXT");
        open(tables.gStoreTextyZodedev2, "TextyZodedev2", "SELECT * FROM TEXTYZODEDEV2 ORDER BY TEXT");
        open(tables.gPrintTexts, "language", "SELECT * FROM LANGUAGE ORDER BY INDEXZAZNAMU");
    }
    void RunAll() {
        // The order is schema first, then the steps of the data load, which can count on the
        // finished tables. Tests that call RunSchemaUpgrades alone see the state between the two.
        RunSchemaUpgrades(tables);
        RunLoadUpgrades(tables, true);
    }
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        // The rows are copied out before the attachment closes, so a Query may stand directly
        // before the next run of the chain without leaving the test attached to the file.
        auto rows = Rows(Db(), sql);
        Detach();
        return rows;
    }

    // Members are destroyed in reverse order, so even without TearDown the tables' pointers go
    // first, then the stores, then the manager.
    std::unique_ptr<QuorvelFBManagerCore> manager;
    std::vector<std::unique_ptr<QuorvelDw>> stores;
    GlobalTables tables;
};

TEST_F(UpgradeTest, AnOldDatabaseReachesTheTemplatesSchemaAndASecondRunChangesNothing) {
    // The untouched template is the goal of the chain, so its schema and print texts must be read
    // before Downgrade changes the file.
    const std::vector<std::string> current = Metadata(Db());
    const auto templateTexts = Rows(Db(), kAllPrintTexts);
    // A new company never gets the engine's automatic sweep.
    EXPECT_EQ("0", fbtest::Scalar(Db(), "SELECT MON$SWEEP_INTERVAL FROM MON$DATABASE"));
    Detach();
    Downgrade();
    // Proves that the script took something away. Without this check an empty or ineffective
    // script would let the later comparison pass with the chain doing nothing.
    ASSERT_NE(current, Metadata(Db()));
    Detach();
    // A database of an older release sweeps by itself every 20,000 transactions.
    IBPP::Service service = IBPP::ServiceFactory("", "SYSDBA", "");
    service->Connect();
    // The interval is stored in the database file itself, so it is set through the service manager
    // and not by the script; the chain must bring it back to 0, as the next check reads it.
    service->SetSweepInterval(file, 20000);
    service->Disconnect();
    OpenStores();
    RunAll();
    EXPECT_EQ("0", fbtest::Scalar(Db(), "SELECT MON$SWEEP_INTERVAL FROM MON$DATABASE"));
    Detach();
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ("", SchemaDifference(current, Metadata(Db())));
    Detach();
    const auto rates =
        Query("SELECT ZKRATKA, CAST(SAZBA AS INTEGER), PLATIOD, PLATIDO FROM SAZBYDPH ORDER BY "
              "INDEXZAZNAMU");
    // Rows come in key order, that is as they were added. The old release has two rates, and the
    // chain adds seven. A replaced rate ends the day before its successor starts: S runs at 14 to
    // 20121231, at 15 from 20130101 to 20231231 and at 12 from 20240101. The end 22000101 marks a
    // rate still open, and P and p are separate codes that differ in case.
    const std::vector<std::vector<std::string>> expected = {
        {"Z", "20", "20000101", "20121231"}, {"S", "14", "20000101", "20121231"},
        {"P", "0", "20000101", "22000101"},  {"p", "0", "20000101", "22000101"},
        {"S", "15", "20130101", "20231231"}, {"Z", "21", "20130101", "22000101"},
        {"D", "10", "20000101", "20231231"}, {"S", "12", "20240101", "22000101"},
        {"D", "12", "20240101", "22000101"}};
    EXPECT_EQ(expected, rates);
    // The global stores show the rows at once.
    EXPECT_EQ(9, tables.gStoreSazbyDph->recordCount);
    // The stores were opened before the chain ran, so these counts can be right only if the steps
    // refreshed the open objects too. The 47 print texts are the 46 of the old release and one
    // added row.
    EXPECT_EQ(2, tables.gStoreTextyZodedev2->recordCount);
    EXPECT_EQ(47, tables.gPrintTexts->recordCount);
    // Positions count from 0 while keys start at 1, so position 36 is the row with key 37, and
    // cell 1 is the English column after the Czech one in cell 0.
    EXPECT_EQ("PAID IN CASH date:", tables.gPrintTexts->GetRecordTexts(36)[1].str());
    EXPECT_EQ("Konstantní symbol:", tables.gPrintTexts->GetRecordTexts(5)[0].str());
    // Every print text of the old release reads as a new company's.
    EXPECT_EQ(templateTexts, Query(kAllPrintTexts));
    // Ano is the value a guard takes once its step is complete, while a refused step leaves Ne.
    // The number covers both halves of the chain, so a new guarded step raises it.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM PARAMETRY WHERE HODNOTATEXT = 'Ano'"),
              (std::vector<std::vector<std::string>>{{"12"}}));
    // What the chain creates is granted at once: all to the application login, reading to the
    // second login.
    EXPECT_EQ(
        Query("SELECT TRIM(RDB$USER), TRIM(RDB$RELATION_NAME), RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE "
              "RDB$RELATION_NAME IN ('USERS_QV', 'SI_USERS_QV', 'UNION_SKL_POH_OPT') AND RDB$USER IN "
              "('QVAPP', 'QVREAD') ORDER BY 1, 2, 3"),
        (std::vector<std::vector<std::string>>{{"QVAPP", "SI_USERS_QV", "G"},
                                               {"QVAPP", "UNION_SKL_POH_OPT", "S"},
                                               {"QVAPP", "USERS_QV", "D"},
                                               {"QVAPP", "USERS_QV", "I"},
                                               {"QVAPP", "USERS_QV", "R"},
                                               {"QVAPP", "USERS_QV", "S"},
                                               {"QVAPP", "USERS_QV", "U"},
                                               {"QVREAD", "UNION_SKL_POH_OPT", "S"},
                                               {"QVREAD", "USERS_QV", "S"}}));

    // A row inserted twice does not show in the schema, so the second run is also held to row
    // counts. The user log is among them because creating Admin writes to it, and the document
    // series because they come from a conditional insert.
    const auto counts =
        Query("SELECT (SELECT COUNT(*) FROM SAZBYDPH), (SELECT COUNT(*) FROM PARAMETRY), (SELECT "
              "COUNT(*) FROM LANGUAGE), (SELECT COUNT(*) FROM USERS_QV_LOG), (SELECT COUNT(*) FROM "
              "CISELNIKDOKLADUSKLAD) FROM RDB$DATABASE");
    RunAll();
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ("", SchemaDifference(current, Metadata(Db())));
    Detach();
    EXPECT_EQ(counts,
              Query("SELECT (SELECT COUNT(*) FROM SAZBYDPH), (SELECT COUNT(*) FROM PARAMETRY), (SELECT "
                    "COUNT(*) FROM LANGUAGE), (SELECT COUNT(*) FROM USERS_QV_LOG), (SELECT COUNT(*) FROM "
                    "CISELNIKDOKLADUSKLAD) FROM RDB$DATABASE"));
}

TEST_F(UpgradeTest, TheTemplateItselfIsLeftAsItIs) {
    const std::vector<std::string> current = Metadata(Db());
    const auto rows =
        Rows(Db(), "SELECT (SELECT COUNT(*) FROM SAZBYDPH), (SELECT COUNT(*) FROM LANGUAGE), (SELECT "
                   "COUNT(*) FROM USERS_QV) FROM RDB$DATABASE");
    Detach();
    OpenStores();
    RunAll();
    EXPECT_TRUE(responder.Boxes().empty());
    // Compares the two lists directly, which is stricter than SchemaDifference: a changed order of
    // the lines fails here as well.
    EXPECT_EQ(current, Metadata(Db()));
    EXPECT_EQ(rows,
              Rows(Db(), "SELECT (SELECT COUNT(*) FROM SAZBYDPH), (SELECT COUNT(*) FROM LANGUAGE), (SELECT "
                         "COUNT(*) FROM USERS_QV) FROM RDB$DATABASE"));
}

// A database of the release before the settled advances kept their rows (the template without
// VYUCTOVANEZALOHY.CISLORADKU): the column is added and each settled advance gets the booked row of
// its invoice that deducts it: by the program's text (with the advance's amount, or another when the
// amount was edited), else by the advance's amount whatever the row's text (a user's, "Záloha"; two
// advances of one amount take a row each). Only an advance that no booked row deducts (no row of its
// amount, one row for two advances, an invoice no longer in the book) goes back to the register
// under its key, counted in the program's output: none ends both deducted and free, none is lost.
// The schema is then the template's; a second run changes nothing.
TEST_F(UpgradeTest, SettledAdvancesOfAnOlderReleaseKeepTheRowThatDeductsThemOrGoBackToTheRegister) {
    const std::vector<std::string> current = Metadata(Db());
    // Dropping this one column is the whole downgrade. The other changes of the chain are already
    // in the template, so the differences checked below come from this step.
    fbtest::Exec(Db(), "ALTER TABLE VYUCTOVANEZALOHY DROP CISLORADKU");
    // The same -1 also stands in the row field for "no booked row". The two do not mix: row
    // describes what the test inserts, ends describes where the advance must be found afterwards.
    const int kRegister = -1;
    // One settled advance and the invoice row inserted with it. The amounts have opposite signs
    // because the row deducts the advance: an advance of 500 is matched by a row of -500, and 200
    // beside -150 is the case of an edited amount, which can be found by the text alone.
    struct Case {
        const char* what;
        int key;
        const char* document;
        int amount;
        int invoice;
        // With -1 no row is inserted, and the name and total beside it are not used. Advance 42
        // needs this: it shares its amount of 25 with advance 41, whose row 320 is the one row
        // both could claim.
        int row; // the booked row of the invoice beside it (-1: none)
        const char* name;
        double total;
        int ends; // the row the advance keeps, or kRegister
    } const cases[] = {
        {"the program's text", 31, "2024001", 500, 7, 310,
         "Záloha ze dne 01.02.2024, dle faktury 2024001, uhrazená 05.02.2024", -500, 310},
        {"the program's text, amount edited", 32, "2024002", 200, 7, 311,
         "Záloha ze dne 03.02.2024, dle faktury 2024002", -150, 311},
        {"a user's text", 33, "2024003", 300, 7, 312, "Odpočet zálohy", -300, 312},
        {"Záloha", 34, "2024004", 80, 7, 313, "Záloha", -80, 313},
        {"two of one document, first", 35, "2024005", 70, 7, 314,
         "Záloha ze dne 06.02.2024, dle faktury 2024005", -70, 314},
        {"two of one document, second", 36, "2024005", 70, 7, 315,
         "Záloha ze dne 06.02.2024, dle faktury 2024005", -70, 315},
        {"two of one amount, a user's text", 37, "2024006", 60, 7, 316, "Odpočet zálohy", -60, 316},
        {"two of one amount, Záloha", 38, "2024007", 60, 7, 317, "Záloha", -60, 317},
        {"another document's text, the advance's amount", 39, "2024008", 50, 7, 318,
         "Záloha ze dne 04.02.2024, dle faktury 20240081", -50, 318},
        {"no row of its amount", 40, "2024010", 45, 7, 319, "Sleva", -40, kRegister},
        {"one row for two advances, first", 41, "2024011", 25, 7, 320, "Záloha", -25, 320},
        {"one row for two advances, second", 42, "2024012", 25, 7, -1, "", 0, kRegister},
        {"an invoice no longer in the book", 43, "2024009", 90, 8, -1, "", 0, kRegister},
    };
    // An ordinary goods row on the same invoice. It names no advance and its 1000 equals no
    // advance's amount, so it must be left out of the matching; an advance that took it would end
    // with row 0 and fail its case.
    fbtest::Exec(Db(), "INSERT INTO KNIHAFAKTURPOLOZKY (CISLORADKU, NAZEVPOLOZKY, CENAPOLOZKY, CISLOZODEDEV, "
                       "RADAZODEDEV, INDEXZAZNAMU) VALUES (0, 'Cihla', 1000, 7, 'FA', NEXT VALUE FOR "
                       "SI_KNIHAFAKTURPOLOZKY)");
    for (const Case& c : cases) {
        if (c.row >= 0)
            fbtest::Exec(Db(), "INSERT INTO KNIHAFAKTURPOLOZKY (CISLORADKU, NAZEVPOLOZKY, CENAPOLOZKY, "
                               "CISLOZODEDEV, RADAZODEDEV, INDEXZAZNAMU) VALUES (" +
                                   std::to_string(c.row) + ", '" + c.name + "', " + std::to_string(c.total) +
                                   ", " + std::to_string(c.invoice) +
                                   ", 'FA', NEXT VALUE FOR SI_KNIHAFAKTURPOLOZKY)");
        // The key is written explicitly and not taken from the sequence, because the test later
        // looks for the same key in both tables. Invoice 8 gets an advance but no rows in the loop
        // above, which is how the missing invoice is built.
        fbtest::Exec(Db(),
                     "INSERT INTO VYUCTOVANEZALOHY (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, RADAFA, "
                     "CISLOFA, INDEXZAZNAMU) VALUES (20240201, '" +
                         std::string(c.document) + "', " + std::to_string(c.amount) + ", 'FA', " +
                         std::to_string(c.invoice) + ", " + std::to_string(c.key) + ")");
    }
    Detach();
    OpenStores();
    // The chain reports its counts on stderr. GoogleTest holds one capture of a stream at a time,
    // so each capture must be closed by GetCapturedStderr before the next one starts.
    testing::internal::CaptureStderr();
    RunSchemaUpgrades(tables);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ("", SchemaDifference(current, Metadata(Db())));
    Detach();

    const auto settled = Query("SELECT INDEXZAZNAMU, CISLORADKU FROM VYUCTOVANEZALOHY ORDER BY INDEXZAZNAMU");
    const auto registered = Query("SELECT INDEXZAZNAMU, DATUMVYSTAVENI, DOKLADZALOHY, CAST(CASTKAZALOHY AS "
                                  "INTEGER) FROM EVIDENCEZALOH ORDER BY INDEXZAZNAMU");
    // Counts the cases that end with a row, for the check of the printed message. Of the 13 cases
    // 10 keep a row and 3 (keys 40, 42 and 43) go back to the register.
    int placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = std::to_string(c.key);
        std::vector<std::string> rows;
        // The matches are collected in a list, not in one value, so an advance settled twice or
        // missing altogether fails the comparison as clearly as one with the wrong row.
        for (const auto& s : settled)
            if (s[0] == key)
                rows.push_back(s[1]);
        int inRegister = 0;
        for (const auto& r : registered)
            if (r[0] == key) {
                ++inRegister;
                // The return to the register must carry the date, document and amount along with
                // the key, so the whole row is compared.
                EXPECT_EQ((std::vector<std::string>{key, "20240201", c.document, std::to_string(c.amount)}),
                          r);
            }
        if (c.ends == kRegister) {
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(1, inRegister);
        } else {
            EXPECT_EQ(std::vector<std::string>{std::to_string(c.ends)}, rows);
            EXPECT_EQ(0, inRegister);
            ++placed;
        }
    }
    const size_t count = sizeof cases / sizeof cases[0];
    // The loop looks only for known keys; this sum catches rows under a foreign key as well. Here
    // it is 10 settled and 3 registered, 13 in all.
    EXPECT_EQ(count, settled.size() + registered.size()); // nothing else, nothing lost
    EXPECT_NE(std::string::npos, output.find(std::to_string(placed) + " got the invoice row")) << output;
    EXPECT_NE(std::string::npos,
              output.find(std::to_string(count - placed) + " deducted by no booked row went back"))
        << output;

    // The second run must find nothing left to do: no line on stderr, and the three advances in
    // the register are not matched again.
    testing::internal::CaptureStderr();
    RunSchemaUpgrades(tables);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ(settled, Query("SELECT INDEXZAZNAMU, CISLORADKU FROM VYUCTOVANEZALOHY ORDER BY INDEXZAZNAMU"));
    EXPECT_EQ(registered, Query("SELECT INDEXZAZNAMU, DATUMVYSTAVENI, DOKLADZALOHY, CAST(CASTKAZALOHY AS "
                                "INTEGER) FROM EVIDENCEZALOH ORDER BY INDEXZAZNAMU"));
}

// A database of the release before the advances kept their currency (EVIDENCEZALOH and
// VYUCTOVANEZALOHY without MENAZALOHY): each advance gets the currency of the invoice of its number
// in the book (of several invoices of one number in other series, the one of the advance's amount),
// else the national currency of the invoice parameters (here HUF, to tell it from a default). The
// register's store, open before the chain, is read again and shows it; a second run changes nothing.
TEST_F(UpgradeTest, OlderAdvancesGetTheCurrencyOfTheirInvoiceInTheBookElseTheNationalOne) {
    const std::vector<std::string> current = Metadata(Db());
    fbtest::Exec(Db(), "ALTER TABLE EVIDENCEZALOH DROP MENAZALOHY");
    fbtest::Exec(Db(), "ALTER TABLE VYUCTOVANEZALOHY DROP MENAZALOHY");
    fbtest::Exec(Db(), "UPDATE PARAMFAKTURA SET NARODNIMENA = 'HUF'");
    // Number 2024004 stands in two series, FA with CZK 5000 and ZF with USD 217.80. The advance
    // with key 54 has the amount 217.80 and must therefore get USD. The empty currency of 2024002
    // has to fall through to the national one, and the blanks around EUR must not reach the
    // advance.
    const char* const book[] = {
        "(2024001, 'ZF', 'EUR', 217.80, 1)", "(2024002, 'ZF', '', 100, 2)",
        "(2024004, 'FA', 'CZK', 5000, 3)",   "(2024004, 'ZF', 'USD', 217.80, 4)",
        "(2024005, 'ZF', ' EUR ', 80, 5)",
    };
    for (const char* row : book)
        fbtest::Exec(Db(), std::string("INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, MENA, CELKEMKUHRADE, "
                                       "INDEXZAZNAMU) VALUES ") +
                               row);
    // The cases stand in rising key order over both tables. The check below relies on it, because
    // it reads the two tables together sorted by key and compares them by index.
    const struct {
        const char* what;
        const char* table;
        int key;
        const char* document;
        double amount;
        const char* currency;
    } cases[] = {
        {"its invoice in EUR", "EVIDENCEZALOH", 51, "2024001", 217.80, "EUR"},
        {"its invoice without a currency", "EVIDENCEZALOH", 52, "2024002", 100, "HUF"},
        {"no invoice of its number", "EVIDENCEZALOH", 53, "2024003", 50, "HUF"},
        {"two invoices of its number, the one of its amount", "EVIDENCEZALOH", 54, "2024004", 217.80, "USD"},
        {"its invoice's code with blanks", "EVIDENCEZALOH", 55, "2024005", 80, "EUR"},
        {"settled, its invoice in EUR", "VYUCTOVANEZALOHY", 56, "2024001", 217.80, "EUR"},
        {"settled, no invoice of its number", "VYUCTOVANEZALOHY", 57, "2024009", 10, "HUF"},
        // The document names the invoice whose number prints as it, and no other.
        {"its invoice's number with blanks around", "EVIDENCEZALOH", 58, " 2024001 ", 217.80, "EUR"},
        {"its invoice's number with a leading zero", "EVIDENCEZALOH", 59, "02024001", 217.80, "HUF"},
        {"its invoice's number with decimals", "EVIDENCEZALOH", 60, "2024001.0", 217.80, "HUF"},
        {"a number past the numbers' range", "EVIDENCEZALOH", 61, "99999999999", 10, "HUF"},
        {"a document that is no number", "EVIDENCEZALOH", 62, "ZF-2024001", 10, "HUF"},
    };
    for (const auto& c : cases)
        fbtest::Exec(Db(),
                     std::string("INSERT INTO ") + c.table +
                         " (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES (20240201, '" +
                         c.document + "', " + std::to_string(c.amount) + ", " + std::to_string(c.key) + ")");
    Detach();
    OpenStores();
    stores.push_back(std::make_unique<QuorvelDw>("EvidenceZaloh",
                                                 "SELECT * FROM EVIDENCEZALOH ORDER BY DATUMVYSTAVENI, "
                                                 "INDEXZAZNAMU",
                                                 "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true));
    // Opened while the column is still missing, so the store's first read cannot hold a currency.
    // Finding one in cell 6 later shows that the chain read the register again into this same
    // object.
    tables.gStoreEvidenceZaloh = stores.back().get();
    RunSchemaUpgrades(tables);
    // The documents 99999999999 and ZF-2024001 make this more than a formality: a plain cast to a
    // 32-bit number fails on both, and the refused statement would show a box.
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ("", SchemaDifference(current, Metadata(Db())));
    Detach();

    const std::string currencies = "SELECT INDEXZAZNAMU, MENAZALOHY FROM EVIDENCEZALOH UNION ALL SELECT "
                                   "INDEXZAZNAMU, MENAZALOHY FROM VYUCTOVANEZALOHY ORDER BY 1";
    const auto written = Query(currencies);
    // An ASSERT, since the loop uses the index of the rows read to reach into the cases; a surplus
    // row would read past the end of the array.
    ASSERT_EQ(sizeof cases / sizeof cases[0], written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ((std::vector<std::string>{std::to_string(cases[i].key), cases[i].currency}), written[i]);
        if (std::string(cases[i].table) == "EVIDENCEZALOH") {
            // The store is sorted by date and then key and holds the register alone, so its
            // positions are not those of the joined query and the record is looked up by key. A
            // negative position must stop the test before the record is read.
            const int position = tables.gStoreEvidenceZaloh->FindPosition(cases[i].key);
            ASSERT_GE(position, 0);
            EXPECT_EQ(cases[i].currency, tables.gStoreEvidenceZaloh->GetRecordTexts(position)[6].str());
        }
    }

    // The national currency is changed so that a repeated fill would give itself away: advances
    // that hold HUF would then turn to PLN.
    fbtest::Exec(Db(), "UPDATE PARAMFAKTURA SET NARODNIMENA = 'PLN'");
    Detach();
    RunSchemaUpgrades(tables);
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ(written, Query(currencies));
}

// The fill of the advances' currencies reads the book through the index of its numbers: the rows
// the engine reads of KNIHAFAKTUR in table order (its statistics of the open database, kept while
// the test's own attachment stays) come to less than one pass over the book, not one pass per
// advance. The values are those of an advance whose document prints as its invoice's number.
TEST_F(UpgradeTest, TheCurrencyFillReadsTheBookByItsNumbersNotOncePerAdvance) {
    // One pass per advance would read 40 x 400 = 16,000 rows, and the limit below is 400. The last
    // document is 24000000 + 40 x 7 = 24000280, still within the 400 invoices, so every advance
    // has its invoice.
    const int invoices = 400, advances = 40;
    fbtest::Exec(Db(),
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(invoices) +
                     ") DO BEGIN INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, MENA, CELKEMKUHRADE, "
                     "INDEXZAZNAMU) VALUES (24000000 + :I, 'FA', IIF(MOD(:I, 2) = 0, 'EUR', 'CZK'), 100, "
                     ":I + 1000); I = I + 1; END END");
    fbtest::Exec(Db(),
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(advances) +
                     ") DO BEGIN INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) "
                     "VALUES (24000000 + :I * 7, 100, :I + 1000); I = I + 1; END END");
    const std::string bookReads =
        "SELECT R.MON$RECORD_SEQ_READS FROM MON$TABLE_STATS T JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = "
        "T.MON$RECORD_STAT_ID WHERE T.MON$STAT_GROUP = 0 AND T.MON$TABLE_NAME = 'KNIHAFAKTUR'";
    // The engine lists a table here once it has statistics for it, so no row counts as zero reads.
    // No Detach may come between the two readings, or the counters would start anew with the
    // database.
    const auto reads = [&] {
        const std::string value = fbtest::Scalar(Db(), bookReads);
        return value == "<none>" ? 0L : std::stol(value);
    };
    const long before = reads();
    // The step is called on its own, with the column already in the template. The advances were
    // inserted without a currency, so it has just the values to fill.
    AddAdvanceCurrencies(tables);
    EXPECT_LT(reads() - before, invoices);
    EXPECT_TRUE(responder.Boxes().empty());
    // A multiple of 7 is even exactly when its factor is, so the documents alternate as the
    // invoices do: I = 1 gives invoice 24000007 with CZK, I = 2 gives 24000014 with EUR. That
    // makes 20 of each.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"20", "EUR"}, {"20", "CZK"}}),
              Query("SELECT COUNT(*), MENAZALOHY FROM EVIDENCEZALOH GROUP BY MENAZALOHY ORDER BY 2 DESC"));
}

TEST(SettledAdvanceRows, ARowNamesTheAdvancesDocumentAsAnAdvanceRowWritesIt) {
    // The number must match as a whole: 20240011 begins with 2024001 and 12024001 ends with it,
    // and neither counts. The words before the number are required too, so a goods row that merely
    // contains the number is refused. No database is needed, because the function works on the two
    // texts.
    struct Case {
        const char* name;
        const char* document;
        bool names;
    } const cases[] = {
        {"Záloha ze dne 01.02.2024, dle faktury 2024001", "2024001", true},
        {"Záloha ze dne 01.02.2024, dle faktury 2024001, uhrazená 05.02.2024", "2024001", true},
        {"Záloha ze dne 01.02.2024, dle faktury 20240011", "2024001", false}, // a longer number
        {"Záloha ze dne 01.02.2024, dle faktury 12024001", "2024001", false},
        {"Záloha ze dne 01.02.2024, dle faktury ", "", true}, // an advance without a document
        {"Cihla 2024001", "2024001", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, RowNamesAdvanceDocument(c.name, c.document)) << c.name;
}

TEST_F(UpgradeTest, AGuardSetToAnoOrAnotherValueByHandSkipsItsStep) {
    // A step runs when its guard is missing or reads Ne, as the test of the failed statement
    // shows. Any other text stops it, which the second value stands for beside Ano.
    for (const char* value : {"Ano", "Jiné"}) {
        Downgrade();
        // Keys 100 and 101 are chosen by the test so that both guards can be read back by key at
        // the end, where their values must be the ones set by hand.
        fbtest::Exec(Db(), std::string("INSERT INTO PARAMETRY VALUES ('DefaultUser', 'Upgrade PDP2012', '") +
                               value + "', '', 0, 100)");
        fbtest::Exec(Db(),
                     std::string("INSERT INTO PARAMETRY VALUES ('DefaultUser', 'Upgrade MORVANIKA language "
                                 "halvička a pata 2016', '") +
                         value + "', '', 0, 101)");
        Detach();
        OpenStores();
        RunSchemaUpgrades(tables);
        EXPECT_EQ(Query("SELECT COUNT(*) FROM SAZBYDPH WHERE ZKRATKA IN ('P', 'p')"),
                  (std::vector<std::vector<std::string>>{{"0"}}))
            << value;
        EXPECT_EQ(Query("SELECT COUNT(*) FROM NAZVYSAZEBDPH WHERE ZKRATKASAZBY = 'D'"),
                  (std::vector<std::vector<std::string>>{{"1"}}))
            << value;
        // The skipped step would have added the 47th print text.
        EXPECT_EQ(Query("SELECT COUNT(*) FROM LANGUAGE"), (std::vector<std::vector<std::string>>{{"46"}}))
            << value;
        EXPECT_EQ(Query("SELECT HODNOTATEXT FROM PARAMETRY WHERE INDEXZAZNAMU IN (100, 101)"),
                  (std::vector<std::vector<std::string>>{{value}, {value}}));
        // The stores have the company file open, so they are closed before it is removed. The
        // fresh copy is needed because the next pass downgrades again and the chain has already
        // changed this file.
        stores.clear();
        std::filesystem::remove(file);
        std::filesystem::copy_file(TemplateFile(), file);
    }
}

TEST_F(UpgradeTest, AFailedStatementKeepsNeAndTheNextRunCompletesTheStep) {
    Downgrade();
    // A column the step widens is missing: its statement is refused.
    fbtest::Exec(Db(), "ALTER TABLE KNIHAFAKTUR ALTER COLUMN TEXTPATA TO TEXTPATA_JINDE");
    Detach();
    OpenStores();
    RunSchemaUpgrades(tables);
    // An ASSERT, because the next line reads the first box. Exactly one box is expected: the
    // refused statement is reported once and the rest of the chain goes on without another error.
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    responder.Clear();
    const char kGuard[] = "SELECT HODNOTATEXT FROM PARAMETRY WHERE NAZEVPARAMETRU = 'Upgrade MORVANIKA "
                          "language halvička a pata 2016'";
    // Ne is what makes the step repeatable: the guard is written although the step failed, and the
    // next run takes it as unfinished. The text row is not added either, so the later run cannot
    // add it twice.
    EXPECT_EQ(Query(kGuard), (std::vector<std::vector<std::string>>{{"Ne"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM LANGUAGE"), (std::vector<std::vector<std::string>>{{"46"}}));

    // Giving the column its name back removes the cause. The same stores stay open, and the second
    // run must finish the step: guard Ano, 47 texts and the wider column.
    fbtest::Exec(Db(), "ALTER TABLE KNIHAFAKTUR ALTER COLUMN TEXTPATA_JINDE TO TEXTPATA");
    Detach();
    RunSchemaUpgrades(tables);
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ(Query(kGuard), (std::vector<std::vector<std::string>>{{"Ano"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM LANGUAGE"), (std::vector<std::vector<std::string>>{{"47"}}));
    EXPECT_EQ("VARCHAR(1000)", ColumnType(Db(), "KNIHAFAKTUR", "TEXTPATA"));
}

TEST_F(UpgradeTest, AGuardThatCannotBeReadSkipsItsStep) {
    Downgrade();
    fbtest::Exec(Db(), "ALTER TABLE PARAMETRY ALTER COLUMN NAZEVPARAMETRU TO NAZEV");
    Detach();
    OpenStores();
    // The step is called directly, so the single box comes from its own guard. A failed read must
    // not be taken for a missing guard: the two rates of the old release stay as they are and no
    // second parameter row appears.
    UpgradeReverseCharge2012(tables);
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    responder.Clear();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM SAZBYDPH"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM PARAMETRY"), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(UpgradeTest, RatesOf2013CloseOnlyPositiveRatesStillValid) {
    Downgrade();
    // Rate 2 is already closed at 20101231 and must keep that end, while the added rate 0 is open
    // but not positive. Of the three rows checked only rate 1 gets the new end 20121231; the rows
    // the step adds have other keys and are left out of the query.
    fbtest::Exec(Db(), "UPDATE SAZBYDPH SET PLATIDO = 20101231 WHERE INDEXZAZNAMU = 2");
    fbtest::Exec(Db(), "INSERT INTO SAZBYDPH VALUES ('0', 0, 'Nulová', 20000101, 22000101, 0, 50)");
    Detach();
    OpenStores();
    UpgradeVatRates2013(tables);
    EXPECT_EQ(
        Query("SELECT ZKRATKA, PLATIDO FROM SAZBYDPH WHERE INDEXZAZNAMU IN (1, 2, 50) ORDER BY INDEXZAZNAMU"),
        (std::vector<std::vector<std::string>>{{"Z", "20121231"}, {"S", "20101231"}, {"0", "22000101"}}));
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(UpgradeTest, ANewAndAnUpgradedDatabaseGiveTheRatesInForceOnTheInvoiceDate) {
    // Both passes use one file. The first leaves the template as it is, so the second can still
    // downgrade it without a fresh copy.
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "upgraded" : "new");
        if (old)
            Downgrade();
        OpenStores();
        RunAll();
        // The step's guard keeps a second run from adding its rows again.
        UpgradeVatRates2024(tables);
        EXPECT_TRUE(responder.Boxes().empty());
        // Two rows start on this day, S and D. Z keeps its rate from 2013, which is why it gives
        // 21 for both dates below.
        EXPECT_EQ(Query("SELECT COUNT(*) FROM SAZBYDPH WHERE PLATIOD = 20240101"),
                  (std::vector<std::vector<std::string>>{{"2"}}));
        EXPECT_EQ(Query("SELECT HODNOTATEXT FROM PARAMETRY WHERE NAZEVPARAMETRU = 'Upgrade DPH2024'"),
                  (std::vector<std::vector<std::string>>{{"Ano"}}));
        // The date picks the period, and its first day belongs to it: S gives 15 on 20230615 and
        // already 12 on 20240101. The upgraded table has no row for code 0, and the rate is then
        // 0.
        struct Case {
            const char* code;
            DateInt date;
            double rate;
        } const cases[] = {{"Z", 20260115, 21}, {"S", 20260115, 12}, {"D", 20260115, 12},
                           {"0", 20260115, 0},  {"Z", 20230615, 21}, {"S", 20230615, 15},
                           {"D", 20230615, 10}, {"S", 20240101, 12}};
        for (const Case& c : cases)
            EXPECT_EQ(c.rate, GetVatRate(c.code, c.date, tables.gStoreSazbyDph)) << c.code << " " << c.date;
        stores.clear();
    }
}

TEST_F(UpgradeTest, ALongCzechTextSurvivesTheNewTextColumnAlsoAfterAStop) {
    // A real text of the template serves as the sample. The length is asserted so that a shorter
    // text in a later template does not quietly turn this into a test of short texts.
    const std::string text = Query("SELECT TEXT FROM TEXTYZODEDEV2 WHERE INDEXZAZNAMU = 1")[0][0];
    ASSERT_EQ(132u, text.size());
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped after the rename" : "in one run");
        Downgrade();
        IBPP::Transaction tr = IBPP::TransactionFactory(Db());
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(Db(), tr);
        st->Prepare("INSERT INTO TEXTYZODEDEV1 VALUES (?, 'krátký', 0, 1)");
        // The text is bound as a parameter and not pasted into the statement, so no quoting stands
        // between its bytes and the column. The commit must come before Detach, or the row would
        // be lost with the transaction.
        st->Set(1, text);
        st->Execute();
        tr->Commit();
        if (stopped)
            fbtest::Exec(Db(), "ALTER TABLE TEXTYZODEDEV1 ALTER COLUMN TEXT TO TEXT1");
        Detach();
        OpenStores();
        // After a stop the data load cannot read the texts by their column until the chain ran.
        EXPECT_EQ(stopped ? 1u : 0u, responder.Boxes().size());
        // Drops the expected box of the stopped case, so the check after the chain counts new
        // boxes only.
        responder.Clear();
        RunSchemaUpgrades(tables);
        EXPECT_TRUE(responder.Boxes().empty());
        // In both cases the text must arrive whole under the old name. The helper column TEXT1
        // must be gone, since one left behind would look like an unfinished step at the next
        // start.
        EXPECT_EQ(Query("SELECT TEXT, ZKRATKATEXTU FROM TEXTYZODEDEV1"),
                  (std::vector<std::vector<std::string>>{{text, "krátký"}}));
        EXPECT_EQ("VARCHAR(350)", ColumnType(Db(), "TEXTYZODEDEV1", "TEXT"));
        EXPECT_EQ("<missing>", ColumnType(Db(), "TEXTYZODEDEV1", "TEXT1"));
        Detach();
        // In the stopped case the store's first read failed, so the one record can come only from
        // a new read by the chain. The ASSERT keeps the next line from reading a record that is
        // not there.
        ASSERT_EQ(1, tables.gStoreTextyZodedev1->recordCount);
        EXPECT_EQ(text, tables.gStoreTextyZodedev1->GetRecordTexts(0)[0].str());
        stores.clear();
        std::filesystem::remove(file);
        std::filesystem::copy_file(TemplateFile(), file);
    }
}

TEST_F(UpgradeTest, AdminIsCreatedOnlyInADatabaseWithoutUsers) {
    Downgrade();
    OpenStores();
    RunSchemaUpgrades(tables);
    EXPECT_EQ(Query("SELECT USERNAME, JMENOPRIJMENI, PASSWORD FROM USERS_QV"),
              (std::vector<std::vector<std::string>>{{"Admin", "Administrátor", ""}}));
    // Creating the user is not enough: Admin also needs a rights row, and each of the eight rights
    // read here must be 1. The log shows the two actions in the order they were done.
    EXPECT_EQ(
        Query("SELECT SKLADRW, KASARW, KNIHAPOHLEDAVEKRW, SKLADOVAPRIJEMKARW, SKLADOVAVYDEJKARW, ZALOHOVANI, "
              "ADMINISTRACE, PREPNUTIUCETNIJEDNOTKY FROM USERS_GRANTS WHERE USERNAME = 'Admin'"),
        (std::vector<std::vector<std::string>>{{"1", "1", "1", "1", "1", "1", "1", "1"}}));
    EXPECT_EQ(Query("SELECT USERNAME, STATUS FROM USERS_QV_LOG ORDER BY INDEXZAZNAMU"),
              (std::vector<std::vector<std::string>>{{"Admin", "Vytvořen"}, {"Admin", "Přidělena práva"}}));

    // A database with its own users and no Admin does not get one.
    fbtest::Exec(Db(), "DELETE FROM USERS_QV");
    // The rights are emptied as well, so that the count of 0 at the end proves that the step added
    // none for a database that has a user already.
    fbtest::Exec(Db(), "DELETE FROM USERS_GRANTS");
    fbtest::Exec(Db(), "INSERT INTO USERS_QV VALUES ('Jana Nová', '', 'Jana', 'x', 0, 50)");
    Detach();
    CreateUserTables(tables);
    EXPECT_EQ(Query("SELECT USERNAME FROM USERS_QV"), (std::vector<std::vector<std::string>>{{"Jana"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM USERS_GRANTS"), (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(UpgradeTest, LogisticsSeriesComeOnlyWithoutAnNlgpSeries) {
    Downgrade();
    fbtest::Exec(Db(), "INSERT INTO CISELNIKDOKLADUSKLAD VALUES ('Převodka', 'PP', 5, 'NLGP', 0, 100)");
    Detach();
    // The single NLGP row decides for all five series: with it present none of the others is
    // added, although the step still creates its tables.
    CreateLogisticsTables(tables);
    EXPECT_EQ(Query("SELECT TYPUHRADY FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY STARTING WITH 'NLG'"),
              (std::vector<std::vector<std::string>>{{"NLGP"}}));
    fbtest::Exec(Db(), "DELETE FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NLGP'");
    Detach();
    // The second call meets the tables the first one made and must get past them to the series.
    // With NLGP gone all five are added, each numbered from 1.
    CreateLogisticsTables(tables);
    EXPECT_EQ(
        Query("SELECT NAZEVDOKLADU, KODDOKLADU, CISLODOKLADU, TYPUHRADY FROM CISELNIKDOKLADUSKLAD WHERE "
              "TYPUHRADY STARTING WITH 'NLG' ORDER BY INDEXZAZNAMU"),
        (std::vector<std::vector<std::string>>{{"Převodka do prodejny", "PP", "1", "NLGP"},
                                               {"Skladová převodka", "SP", "1", "NLGS"},
                                               {"Výdejka obalů", "VO", "1", "NLGO"},
                                               {"Příjemka do komise", "PK", "1", "NLGKP"},
                                               {"Výdejka do komise", "VK", "1", "NLGKV"}}));
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(UpgradeTest, ThePaidInCashTextIsMendedOnlyWhenItIsTheMisspeltOne) {
    for (const char* before : {"PAID IN CASCH date:", "PAID IN CASCH date", "Paid on:"}) {
        // Each pass overwrites the same cell, so the passes need no fresh database. The wording
        // without the final colon shows that the whole text is compared and not a part of it.
        fbtest::Exec(Db(),
                     std::string("UPDATE LANGUAGE SET ANGLICKY = '") + before + "' WHERE INDEXZAZNAMU = 37");
        Detach();
        OpenStores();
        FixPaidInCashText(tables);
        const std::string expected =
            std::string(before) == "PAID IN CASCH date:" ? "PAID IN CASH date:" : before;
        EXPECT_EQ(Query("SELECT ANGLICKY, CESKY FROM LANGUAGE WHERE INDEXZAZNAMU = 37"),
                  (std::vector<std::vector<std::string>>{{expected, "ZAPLACENO V HOTOVOSTI dne:"}}))
            << before;
        stores.clear();
    }
}

// The old default wordings of the print texts give way to the template's, cell by cell: a cell the
// user reworded keeps the user's wording, in that row and language only.
TEST_F(UpgradeTest, OldDefaultPrintTextsGetTheirRolesWordingAndTheUsersOwnStay) {
    const auto templateTexts = Rows(Db(), kAllPrintTexts);
    Detach();
    Downgrade();
    // The user's wordings are written after the downgrade, which would otherwise overwrite or mix
    // with them, and before the chain, which has to recognise them as not its own.
    fbtest::Exec(Db(), "UPDATE LANGUAGE SET CESKY = 'VS:' WHERE INDEXZAZNAMU = 6");
    fbtest::Exec(Db(), "UPDATE LANGUAGE SET NEMECKY = 'Seite Nr.' WHERE INDEXZAZNAMU = 43");
    Detach();
    OpenStores();
    RunAll();
    EXPECT_TRUE(responder.Boxes().empty());
    // The expected texts are the template's with the two cells put in by position: key 6 is row 5
    // with Czech in cell 0, and key 43 is row 42 with German in cell 2.
    auto expected = templateTexts;
    expected[5][0] = "VS:";
    expected[42][2] = "Seite Nr.";
    EXPECT_EQ(expected, Query(kAllPrintTexts));
    EXPECT_EQ("Banka:", tables.gPrintTexts->GetRecordTexts(7)[0].str());
    EXPECT_EQ("VS:", tables.gPrintTexts->GetRecordTexts(5)[0].str());
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

using namespace QuorvelUniDLL;

// A station file: a label and three numbers per record; labels given for the first records.
// A record's cell texts (code page 1250, as the program's literals).
std::vector<std::string> Texts(QuorvelDw& store, int position) {
    // The texts are copied into strings of their own, so the result stays valid after the store is
    // gone, as in Reread, whose store lives only for the call.
    std::vector<std::string> texts;
    for (const CString& text : store.GetRecordTexts(position))
        texts.push_back(text.str());
    return texts;
}

// Adds station files to the database fixture, since a step may need both: the bank account record
// is found by a query on the company database and written to a file. One path is remembered, that
// of the file written last, and Reread reads that one.
class StationUpgradeTest : public UpgradeTest {
protected:
    // The station store of the file written with the bytes; it stays open in the test.
    QuorvelDw* Station(const char* name, const std::string& bytes) {
        // Using a name again overwrites the file. The store made for it earlier stays in the list
        // until the test ends, but the test goes on with the new pointer.
        path = folder.File(name);
        dwtest::WriteFile(path.c_str(), bytes);
        stores.push_back(std::make_unique<QuorvelDw>(path.c_str(), -1));
        return stores.back().get();
    }
    // The file as the next start reads it.
    std::vector<std::vector<std::string>> Reread() {
        // Pending saves must be finished before the file is opened, or the old content could be
        // read. A second store is used so that the values come from the disk and not from the
        // memory of the upgraded object.
        dwtest::FinishSaves();
        QuorvelDw store(path.c_str(), -1);
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < store.recordCount; ++i)
            rows.push_back(Texts(store, i));
        return rows;
    }
    std::string path;
};

TEST_F(StationUpgradeTest, TheBankAccountRecordComesOnlyToAFileOfTwelveRecords) {
    std::vector<std::string> labels(12, "x");
    // Position 5 holds the account number the station last used. The same number is given to the
    // account with key 4, so the step must translate the number into that key and write 4 into the
    // new record.
    labels[5] = "123456789/0800";
    fbtest::Exec(Db(), "UPDATE BANKOVNIUCTY SET CISLOUCTU = '123456789/0800' WHERE INDEXZAZNAMU = 4");
    Detach();
    tables.gStoreObdobi = Station("obdobi.dw", StationFile(12, labels));
    RunSchemaUpgrades(tables);
    auto rows = Reread();
    ASSERT_EQ(13u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"Index záznamu bankovního účtu", "4", "0", "0"}), rows[12]);

    // Unknown account: the first one; thirteen records: nothing changes.
    labels[5] = "jiný účet";
    tables.gStoreObdobi = Station("obdobi.dw", StationFile(12, labels));
    RunSchemaUpgrades(tables);
    EXPECT_EQ("1", Reread()[12][1]);
    // A file that already has the thirteenth record is compared byte by byte, which also shows a
    // rewrite that would leave the readable values unchanged.
    const std::string thirteen = StationFile(13, labels);
    tables.gStoreObdobi = Station("obdobi.dw", thirteen);
    RunSchemaUpgrades(tables);
    dwtest::FinishSaves();
    EXPECT_EQ(thirteen, dwtest::ReadFile(path.c_str()));
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(StationUpgradeTest, QuickPrintKindsAreNamedOnlyWhenRecordTenHasNoName) {
    tables.gQuickPrintTable = Station("rychlotisk.dw", StationFile(13, {}));
    UpgradeQuickPrintKinds(tables);
    auto rows = Reread();
    EXPECT_EQ((std::vector<std::string>{"Valutová doložka", "0", "0", "0"}), rows[9]);
    EXPECT_EQ((std::vector<std::string>{"DL úsporný bez cen", "0", "2", "0"}), rows[10]);
    EXPECT_EQ((std::vector<std::string>{"DL prezentační bez cen", "0", "2", "0"}), rows[12]);

    std::vector<std::string> labels(11, "");
    // Counted from 0, the record at position 10 decides. Its own name is enough to leave the file
    // alone, even though the record at position 9 has no name and would be filled otherwise.
    labels[10] = "vlastní";
    const std::string named = StationFile(13, labels);
    tables.gQuickPrintTable = Station("rychlotisk.dw", named);
    UpgradeQuickPrintKinds(tables);
    dwtest::FinishSaves();
    EXPECT_EQ(named, dwtest::ReadFile(path.c_str()));
}

TEST_F(StationUpgradeTest, TheWarehouseFileGetsItsLabelsAndDefaults) {
    tables.gStoreObdobiSklad = Station("ObdobiSklad.dw", StationFile(4, {}));
    UpgradeWarehouseStationFile(tables);
    auto rows = Reread();
    EXPECT_EQ((std::vector<std::string>{"Období Sklad", "0", "0", "0"}), rows[0]);
    // The barcode reader is the one option of those checked that starts switched on; the transfer
    // of the code to the invoice starts at 0.
    EXPECT_EQ((std::vector<std::string>{"Zapnout podporu BarCodeReader", "1", "0", "0"}), rows[2]);
    EXPECT_EQ((std::vector<std::string>{"Zapnout přenos kódu do faktury", "0", "0", "0"}), rows[3]);
}

TEST_F(UpgradeTest, ARereadKeepsTheStoreObjectAndShowsTheDatabasesRows) {
    OpenStores();
    QuorvelDw* before = tables.gStoreTextyZodedev2;
    // Moves the position away from the value expected later, so that the check after the reread
    // shows a position set by the reread and not one left over.
    before->currentPosition = 1;
    fbtest::Exec(Db(),
                 "INSERT INTO TEXTYZODEDEV2 VALUES ('Nový text', '', 0, NEXT VALUE FOR SI_TEXTYZODEDEV2)");
    Detach();
    EXPECT_EQ(0, ReloadStoreTextyZodedev2(tables));
    // Other code holds this pointer, so the reread must refill the object and not replace it. Its
    // select must survive too, or a later reread would have nothing to run.
    EXPECT_EQ(before, tables.gStoreTextyZodedev2);
    EXPECT_EQ(3, before->recordCount);
    EXPECT_EQ(2, before->currentPosition); // the last record read, as in a new store
    EXPECT_EQ("SELECT * FROM TEXTYZODEDEV2 ORDER BY TEXT", before->fbSql->GetSqlText().str());
    // The reread store must still accept new records. The template's two rows and the inserted one
    // are followed by key 4, so the new record does not collide with the row added outside the
    // store.
    EXPECT_EQ(0, before->NewRecord());
    EXPECT_EQ(4, before->GetCurrentIndex());
}

} // namespace
} // namespace apptest
