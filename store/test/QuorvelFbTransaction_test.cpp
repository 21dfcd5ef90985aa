// Transactions over several statements, SELECTs with bound values and the document numbers of a
// series, on embedded databases made per test; the numbers are also taken by two connections at
// once through the loopback server when FB_TEST_SERVER is set.
#include "store/QuorvelFbTransaction.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#include "SqlFixture.h"
#include "fb/ibpp.h"

namespace {

using namespace dwtest;
using fbtest::Exec;
using fbtest::Scalar;

// The series table of invoices with two series: key 1 at number 7, key 2 at number 100.
void MakeSeries(const IBPP::Database& db) {
    // The inserts below give six values for these four columns: MakeTable adds two of its own, and
    // the last one is the key INDEXZAZNAMU by which the numbers are taken.
    MakeTable(db, "CISELNIKDOKLADU",
              "NAZEVDOKLADU VARCHAR(40), KODDOKLADU VARCHAR(10), CISLODOKLADU INTEGER, TYPUHRADY VARCHAR(5)");
    Exec(db, "INSERT INTO CISELNIKDOKLADU VALUES ('Faktura', 'FA', 7, 'N', 0, 1)");
    Exec(db, "INSERT INTO CISELNIKDOKLADU VALUES ('Pokladna', 'PD', 100, 'H', 0, 2)");
}

// Two connections on the database, each on a thread of its own, take numbers of series 1 at the
// same time: every number comes once, and the series ends one above the last.
void TakeNumbersOnTwoConnections(const IBPP::Database& db, const std::string& user,
                                 const std::string& password, const std::string& server,
                                 const std::string& file, int perConnection) {
    // Starting from 1 makes the expected numbers plain: with 100 takes per connection they are 1
    // to 200, and the series then stands at 201.
    Exec(db, "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 1 WHERE INDEXZAZNAMU = 1");
    // Two kinds give two connections of this process to one database, like two stations.
    QuorvelFbConnection first(user, password, server, file, DB_KIND_COMPANY);
    QuorvelFbConnection second(user, password, server, file, 3);
    // With one connection shared by both threads the test would say nothing about two stations, so
    // it stops here.
    ASSERT_NE(first.database, second.database);
    // Each thread appends to a list of its own, so no lock is needed; the lists are read only
    // after both joins.
    std::vector<int> numbers[2];
    // The lambda holds perConnection by reference, which stays valid because both threads are
    // joined before the function returns.
    auto take = [&](QuorvelFbConnection* connection, std::vector<int>* out) {
        for (int i = 0; i < perConnection; ++i)
            out->push_back(TakeDocumentNumber(*connection, "CISELNIKDOKLADU", 1));
    };
    std::thread a(take, &first, &numbers[0]);
    std::thread b(take, &second, &numbers[1]);
    a.join();
    b.join();
    std::set<int> distinct;
    for (const auto& list : numbers)
        distinct.insert(list.begin(), list.end());
    // Size, lowest and highest together mean that exactly 1 to 2 * perConnection came, without a
    // gap. A number given twice makes the set smaller, and a failed take puts -1 at its front.
    // perConnection must be above zero, since the ends of the set are read.
    EXPECT_EQ(2u * perConnection, distinct.size());
    EXPECT_EQ(1, *distinct.begin());
    EXPECT_EQ(2 * perConnection, *distinct.rbegin());
    EXPECT_EQ(std::to_string(2 * perConnection + 1),
              Scalar(db, "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 1"));
}

// Gives each test a table ADRESY with two committed rows, Adam (key 1) and Beneš (key 2). The
// tests change it through a store or a transaction and check it through db, a connection apart
// from theirs, so a check sees only what was committed.
class TransactionTest : public SqlFixture {
protected:
    void SetUp() override {
        // The base goes first, because the lines below already use db.
        SqlFixture::SetUp();
        MakeTable(db, "ADRESY", "NAZEV VARCHAR(60), POCET INTEGER, CENA NUMERIC(15,2), DATUM DATE");
        Exec(db, "INSERT INTO ADRESY VALUES ('Adam', 1, 10.5, '2024-01-31', 0, 1)");
        Exec(db, "INSERT INTO ADRESY VALUES ('Beneš', 2, 20, NULL, 1, 2)");
        // The rows above bring their own keys 1 and 2, so the sequence is set to the same 2.
        Exec(db, "ALTER SEQUENCE SI_ADRESY RESTART WITH 2");
    }
    // Opens a store on this test's database file as the company kind. The values fill the ?
    // markers of the select in their order. The caller owns the store, and destroying it also
    // gives up its use of the kind's connection.
    std::unique_ptr<QuorvelDw> Open(const std::string& table, const std::string& select,
                                    std::vector<QuorvelFbValue> values = {}) {
        return std::make_unique<QuorvelDw>(table.c_str(), select.c_str(), std::move(values), "UCETNI", "", "",
                                           file.c_str(), DB_KIND_COMPANY, true);
    }
    // The names in key order with commas between, "Adam,Beneš" at the start. The inner select
    // fixes the order in which LIST meets the rows, and the cast turns the blob that LIST returns
    // into plain text.
    std::string Names() {
        return Scalar(db, "SELECT CAST(LIST(NAZEV, ',') AS VARCHAR(200)) FROM (SELECT NAZEV FROM ADRESY "
                          "ORDER BY INDEXZAZNAMU)");
    }
};

TEST_F(TransactionTest, FailingStatementInTheMiddleRollsBackTheEarlierOnesAndLeavesMemoryAlone) {
    auto store = Open("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU");
    // Copies of both rows as the store holds them, compared after the rollback to show that the
    // failed transaction did not reach the store's memory.
    const std::vector<std::string> before[2] = {Row(*store, 0), Row(*store, 1)};
    {
        QuorvelFbTransaction tr(*store);
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 3}));
        // Three rows, not two: the update also meets Cyril, inserted just before and not yet
        // committed.
        EXPECT_EQ(3, tr.Execute("UPDATE ADRESY SET POCET = POCET + ?", {10}));
        // The key 1 is taken: the box, once, and the transaction is over.
        responder.Answer("PRIMARY", IDOK);
        EXPECT_EQ(-1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Dana", 1}));
        EXPECT_TRUE(tr.Failed());
        // From here on each call gives -1 without a second box; the count of one box after the
        // block checks that silence.
        EXPECT_EQ(-1, tr.Execute("DELETE FROM ADRESY"));
        std::vector<std::vector<QuorvelFbValue>> rows;
        EXPECT_EQ(-1, tr.Query("SELECT * FROM ADRESY", {}, rows));
        EXPECT_TRUE(rows.empty());
        std::vector<QuorvelFbValue> row;
        // The overload on a transaction obeys the same failed state: -1 and no box, although this
        // test never made the series table.
        EXPECT_EQ(-1, TakeDocumentNumber(tr, "CISELNIKDOKLADU", 1));
        EXPECT_FALSE(tr.Commit());
        EXPECT_FALSE(tr.Committed());
    }
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ("Adam,Beneš", Names());
    // 1 + 2 from the original rows. Had the update survived, the sum would be 11 + 12 = 23.
    EXPECT_EQ("3", Scalar(db, "SELECT SUM(POCET) FROM ADRESY"));
    EXPECT_EQ(2, store->recordCount);
    EXPECT_EQ(before[0], Row(*store, 0));
    EXPECT_EQ(before[1], Row(*store, 1));
    // The store's connection goes on working.
    store->viewOrder[0]->cells[1].lVal = 5;
    // The 0 stands for success here: the value 5 set in the cell above is then read back from the
    // table through db.
    EXPECT_EQ(0, store->fbSql->UpdateColumn(1, 1));
    EXPECT_EQ("5", Scalar(db, "SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 1"));
}

// ExecuteUnique tells a taken key from other errors: -2 with Refused() and no box for the first,
// -1 with the usual box for the second. Both end the transaction, so the update made before them
// is lost either way.
TEST_F(TransactionTest, AUniqueRefusalFailsQuietlyOnlyWhereAskedFor) {
    auto store = Open("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU");
    struct Case {
        const char* what;
        const char* statement;
        int result;
        bool refused;
        bool box;
    } const cases[] = {
        {"duplicate key", "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('Dana', 1)", -2, true, false},
        {"other error", "INSERT INTO ADRESY (NAZEV, POCET, INDEXZAZNAMU) VALUES ('Dana', 'x', 9)", -1, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The responder keeps its boxes across the cases, so each case compares with the count
        // from before it.
        const size_t boxes = responder.Boxes().size();
        if (c.box)
            responder.Answer("", IDOK);
        QuorvelFbTransaction tr(*store);
        // A change that works, made first so that there is something to roll back: POCET of key 2
        // must be 2 again at the end, not 50.
        EXPECT_EQ(1, tr.Execute("UPDATE ADRESY SET POCET = 50 WHERE INDEXZAZNAMU = 2"));
        EXPECT_EQ(c.result, tr.ExecuteUnique(c.statement));
        EXPECT_EQ(c.refused, tr.Refused());
        EXPECT_TRUE(tr.Failed());
        EXPECT_FALSE(tr.Commit());
        EXPECT_EQ(boxes + (c.box ? 1 : 0), responder.Boxes().size());
        EXPECT_EQ("2", Scalar(db, "SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 2"));
    }
}

TEST_F(TransactionTest, AWrittenRowJoinsTheStoreWithCellsOfItsColumnTypes) {
    auto store = Open("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU");
    QuorvelDwRecord record;
    record.index = 7;
    // The values are given in other types than the columns on purpose: 4.0 goes to the INTEGER
    // column and reads back as "4", the int 12 goes to NUMERIC(15,2) and reads back as "12.00".
    // Four cells are enough although the select gives six columns; the key travels in
    // record.index.
    record.cells = {store->CellFromValue(0, QuorvelFbValue("Cyril")),
                    store->CellFromValue(1, QuorvelFbValue(4.0)), store->CellFromValue(2, QuorvelFbValue(12)),
                    store->CellFromValue(3, QuorvelFbValue::Date(20240229))};
    ASSERT_TRUE(store->AppendWrittenRecord(record));
    ASSERT_EQ(3, store->recordCount);
    // The new row goes to the end and becomes the current one, at position 2 counted from zero,
    // and can be found by its key at once.
    EXPECT_EQ(2, store->currentPosition);
    EXPECT_EQ(2, store->FindPosition(7));
    EXPECT_TRUE(store->viewOrder[2]->flags & DW_REC_SHOWN);
    const std::vector<std::string> row = Row(*store, 2);
    EXPECT_EQ("Cyril", row[0]);
    EXPECT_EQ("4", row[1]);
    // Only the first five characters are compared, so the text may go on with further decimals.
    EXPECT_EQ("12.00", row[2].substr(0, 5));
    // A record of another width is refused.
    record.cells.pop_back();
    // Three cells against the four that were accepted above; the refusal leaves the count as it
    // was.
    EXPECT_FALSE(store->AppendWrittenRecord(record));
    EXPECT_EQ(3, store->recordCount);
}

TEST_F(TransactionTest, CommitKeepsEveryStatementAndDestroyingUncommittedKeepsNone) {
    auto store = Open("ADRESY", "SELECT * FROM ADRESY");
    struct Case {
        bool commit;
        const char* names; // the table afterwards
    } cases[] = {{false, "Adam,Beneš"}, {true, "Beneš,Cyril"}};
    // The order of the cases matters. The destroyed transaction leaves the table as it was, so the
    // second round can insert key 3 and delete key 1 again; after a commit neither would work a
    // second time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commit ? "committed" : "destroyed");
        {
            QuorvelFbTransaction tr(*store);
            EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)", {"Cyril", 3}));
            EXPECT_EQ(1, tr.Execute("DELETE FROM ADRESY WHERE INDEXZAZNAMU = ?", {1}));
            // The transaction sees its own changes; the table does not until the commit.
            std::vector<std::vector<QuorvelFbValue>> rows;
            // Key 3 is found although it is not committed, which makes two rows; the same moment
            // seen through db still gives the old names.
            EXPECT_EQ(2, tr.Query("SELECT NAZEV FROM ADRESY WHERE INDEXZAZNAMU IN (?, ?)", {2, 3}, rows));
            EXPECT_EQ("Adam,Beneš", Names());
            if (c.commit) {
                EXPECT_TRUE(tr.Commit());
                EXPECT_TRUE(tr.Committed());
                // A committed transaction runs nothing more.
                EXPECT_EQ(-1, tr.Execute("DELETE FROM ADRESY"));
            }
        }
        // Read after the block has closed, so in the first case the destructor has already rolled
        // the work back.
        EXPECT_EQ(c.names, Names());
        EXPECT_EQ(2, store->recordCount);
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(TransactionTest, QueryGivesTypedValuesAndBindsEveryKindOfValue) {
    // The doubled quote is only the SQL spelling: the stored name has one, as does the value bound
    // in the first case below.
    Exec(db, "INSERT INTO ADRESY VALUES ('O''Neil; DROP TABLE ADRESY', 3, 0.25, '2024-02-29', 0, 3)");
    auto store = Open("ADRESY", "SELECT * FROM ADRESY");
    QuorvelFbTransaction tr(*store);
    struct Case {
        const char* what;
        const char* where;
        QuorvelFbValue value;
        const char* names; // the rows found
    } cases[] = {
        {"text with quotes", "NAZEV = ?", "O'Neil; DROP TABLE ADRESY", "3"},
        {"Czech text", "NAZEV = ?", CString("Beneš"), "2"},
        {"int", "POCET > ?", 1, "2 3"},
        {"int64", "POCET < ?", 3LL, "1 2"},
        {"double", "CENA > ?", 10.25, "1 2"},
        {"date", "DATUM = ?", QuorvelFbValue::Date(20240229), "3"},
        {"null matches nothing", "DATUM = ?", QuorvelFbValue(), ""},
    };
    // Each condition has one marker and gets its value by binding, so the quote and semicolon in
    // the first value stay data. The null case finds nothing, not even Beneš whose DATUM is null,
    // because comparing with null is never true in SQL.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<QuorvelFbValue>> rows;
        const int count =
            tr.Query(CString("SELECT INDEXZAZNAMU FROM ADRESY WHERE ") + c.where + " ORDER BY INDEXZAZNAMU",
                     {c.value}, rows);
        std::string found;
        // Joins the keys found with spaces, so POCET > 1 gives "2 3".
        for (const auto& row : rows)
            found += (found.empty() ? "" : " ") + std::to_string(row.at(0).number);
        EXPECT_EQ(c.names, found);
        EXPECT_EQ(static_cast<int>(rows.size()), count);
    }
    std::vector<std::vector<QuorvelFbValue>> rows;
    // One column for each type to be read. NUMERIC comes back as a double, a DATE as the number
    // yyyymmdd (20240131), a TIMESTAMP as text, and a null has a kind of its own whatever the
    // column's type.
    ASSERT_EQ(1, tr.Query("SELECT NAZEV, POCET, CAST(POCET AS BIGINT), CENA, CAST(CENA AS DOUBLE PRECISION), "
                          "DATUM, CAST('2024-05-12 13:45:00' AS TIMESTAMP), CAST(NULL AS INTEGER) "
                          "FROM ADRESY WHERE INDEXZAZNAMU = ?",
                          {1}, rows));
    const std::vector<QuorvelFbValue>& row = rows[0];
    ASSERT_EQ(8u, row.size());
    EXPECT_EQ(QuorvelFbValue::FB_TEXT, row[0].kind);
    EXPECT_EQ(CString("Adam"), row[0].text);
    EXPECT_EQ(QuorvelFbValue::FB_INT, row[1].kind);
    EXPECT_EQ(1, row[1].number);
    EXPECT_EQ(QuorvelFbValue::FB_INT64, row[2].kind);
    EXPECT_EQ(QuorvelFbValue::FB_DOUBLE, row[3].kind);
    EXPECT_DOUBLE_EQ(10.5, row[3].real);
    EXPECT_EQ(QuorvelFbValue::FB_DOUBLE, row[4].kind);
    EXPECT_EQ(QuorvelFbValue::FB_DATE, row[5].kind);
    EXPECT_EQ(20240131, row[5].number);
    EXPECT_EQ(QuorvelFbValue::FB_TEXT, row[6].kind);
    EXPECT_EQ(CString("2024-05-12 13:45:00"), row[6].text);
    EXPECT_EQ(QuorvelFbValue::FB_NULL, row[7].kind);
    // RETURNING gives the changed row, or nothing when no row matched.
    std::vector<QuorvelFbValue> returned;
    // The values come in the order of the RETURNING list and are those after the update: 2 * 10 =
    // 20.
    EXPECT_EQ(1, tr.ExecuteReturning("UPDATE ADRESY SET POCET = POCET * 10 WHERE INDEXZAZNAMU = ? "
                                     "RETURNING POCET, NAZEV",
                                     {2}, returned));
    ASSERT_EQ(2u, returned.size());
    EXPECT_EQ(20, returned[0].number);
    // No row has key 99. That gives 0 and not a failure, so the commit below still works, and the
    // two values left from the call before are cleared out of the vector.
    EXPECT_EQ(0, tr.ExecuteReturning("UPDATE ADRESY SET POCET = 0 WHERE INDEXZAZNAMU = ? RETURNING POCET",
                                     {99}, returned));
    EXPECT_TRUE(returned.empty());
    EXPECT_TRUE(tr.Commit());
    EXPECT_EQ("20", Scalar(db, "SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 2"));
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(TransactionTest, SqlStoreBindsTheValuesOfItsSelect) {
    auto store = Open("ADRESY", "SELECT * FROM ADRESY WHERE NAZEV <> ? AND POCET >= ? ORDER BY INDEXZAZNAMU",
                      {"Adam", 1});
    ASSERT_FALSE(store->fbSql->readFailed);
    // Adam is excluded by the first value and Beneš passes both conditions, so one row is left.
    // With the values swapped or unbound the read would not give this.
    ASSERT_EQ(1, store->recordCount);
    EXPECT_EQ(u8"Beneš", Row(*store, 0)[0]);
    EXPECT_EQ(2, store->lastIndex);
    // The store keeps the bound values after the read. The reload below needs neither of them, as
    // it looks for one key.
    EXPECT_EQ(2u, store->fbSql->selectValues.size());
    // The current record's reload reads by its key alone.
    store->currentPosition = 0;
    Exec(db, "UPDATE ADRESY SET POCET = 9 WHERE INDEXZAZNAMU = 2");
    EXPECT_TRUE(store->fbSql->ReloadCurrentRecord());
    EXPECT_EQ("9", Row(*store, 0)[1]);
    // Assignment alone would build the new store before destroying the old one; resetting first
    // lets the next store start without the old one's connection.
    store.reset();

    // A marker without its value: the read fails with the box and the store stays empty.
    responder.Answer("parameter 2", IDOK);
    store = Open("ADRESY", "SELECT * FROM ADRESY WHERE NAZEV <> ? AND POCET >= ?", {"Adam"});
    EXPECT_TRUE(store->fbSql->readFailed);
    EXPECT_EQ(0, store->recordCount);
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes().at(0).captionUtf8);
}

// gFbDatabaseUsers counts who holds the connection of a kind. The first to come connects, later
// ones share, and the last to go disconnects, whether a store or a transaction.
TEST_F(TransactionTest, TransactionOnTheKindsConnectionSharesItWithTheStores) {
    {
        // No store holds the kind: the transaction connects for itself and lets go afterwards.
        QuorvelFbTransaction tr(DB_KIND_COMPANY, "UCETNI", "", "", file.c_str());
        EXPECT_EQ(1, gFbDatabaseUsers[DB_KIND_COMPANY]);
        EXPECT_EQ(1, tr.Execute("UPDATE ADRESY SET NAZEV = ? WHERE INDEXZAZNAMU = ?", {"Alena", 1}));
        EXPECT_TRUE(tr.Commit());
    }
    EXPECT_EQ(0, gFbDatabaseUsers[DB_KIND_COMPANY]);
    EXPECT_EQ("Alena,Beneš", Names());

    auto store = Open("ADRESY", "SELECT * FROM ADRESY");
    // A second handle on the same database object, so that its state can still be asked after the
    // store is gone.
    IBPP::Database shared = store->fbSql->connection->database;
    {
        QuorvelFbTransaction tr(DB_KIND_COMPANY, "UCETNI", "", "", file.c_str());
        // One for the store and one for the transaction. When the block ends the transaction rolls
        // its delete back and gives up its share, but the connection stays open for the store.
        EXPECT_EQ(2, gFbDatabaseUsers[DB_KIND_COMPANY]);
        EXPECT_EQ(1, tr.Execute("DELETE FROM ADRESY WHERE INDEXZAZNAMU = ?", {2}));
    }
    EXPECT_TRUE(shared->Connected());
    EXPECT_EQ("Alena,Beneš", Names());
    store.reset();
    // The store was the last user, so its end closes the connection.
    EXPECT_FALSE(shared->Connected());

    // A database that is not there: the connect's box once, then silent failures.
    const std::string missing = folder.File("nenizde.fdb");
    responder.Answer(u8"nebyl nalezen", IDOK);
    // Another kind than above, so no open connection could be shared and the constructor has to
    // try the missing file.
    QuorvelFbTransaction tr(DB_KIND_USERS, "UCETNI", "", "", missing.c_str());
    EXPECT_TRUE(tr.Failed());
    EXPECT_EQ(-1, tr.Execute("DELETE FROM ADRESY"));
    EXPECT_FALSE(tr.Commit());
    EXPECT_EQ(1u, responder.Boxes().size());

    // A store without a table has no connection to run on.
    QuorvelDw noTable;
    responder.Answer(u8"transakci nelze zahájit", IDOK);
    QuorvelFbTransaction none(noTable);
    EXPECT_TRUE(none.Failed());
    EXPECT_EQ(-1, none.Execute("DELETE FROM ADRESY"));
    // One box for the missing database and one for the store without a table; the calls made after
    // each failure added none.
    EXPECT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ("Alena,Beneš", Names());
}

// TakeDocumentNumber raises the series by one and returns the value from before: at 7 it gives 7
// and leaves 8. Called on a connection it commits by itself, as the check through db after each
// case shows; called on a transaction it shares that transaction's fate.
TEST_F(TransactionTest, DocumentNumberIsTheOneBeforeTheIncrease) {
    MakeSeries(db);
    auto series = Open("CISELNIKDOKLADU", "SELECT * FROM CISELNIKDOKLADU ORDER BY INDEXZAZNAMU");
    // The connection belongs to the store, so series must outlive this reference.
    QuorvelFbConnection& connection = *series->fbSql->connection;
    struct Case {
        const char* what;
        const char* table;
        int key;
        int number;          // the result
        const char* box;     // the box shown, none when empty
        const char* numbers; // both series afterwards
    } cases[] = {
        {"first of series 1", "CISELNIKDOKLADU", 1, 7, "", "8 100"},
        {"next of series 1", "CISELNIKDOKLADU", 1, 8, "", "9 100"},
        {"series 2", "CISELNIKDOKLADU", 2, 100, "", "9 101"},
        {"no series has the key", "CISELNIKDOKLADU", 5, -1, u8"Číselná řada 5 v tabulce CISELNIKDOKLADU",
         "9 101"},
        {"not a series table", "ADRESY", 1, -1, u8"Tabulka ADRESY není číselná řada dokladů.", "9 101"},
        {"a name made up to inject", "CISELNIKDOKLADU SET CISLODOKLADU = 0 --", 1, -1,
         u8"není číselná řada dokladů", "9 101"},
        {"the stock series table is not in this database", "CISELNIKDOKLADUSKLAD", 1, -1,
         "CISELNIKDOKLADUSKLAD", "9 101"},
    };
    // The cases run on the same two series, so each expected pair builds on the case before: two
    // takes bring series 1 from 7 to 9, one take brings series 2 to 101. The failing cases after
    // them must leave "9 101" alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t boxes = responder.Boxes().size();
        // An answer is prepared only where a box is expected; an empty text in the case means
        // none.
        if (*c.box)
            responder.Answer(c.box, IDOK);
        EXPECT_EQ(c.number, TakeDocumentNumber(connection, c.table, c.key));
        EXPECT_EQ(boxes + (*c.box ? 1 : 0), responder.Boxes().size());
        if (*c.box) {
            EXPECT_EQ(u8"Chyba databáze", responder.Boxes().back().captionUtf8);
        }
        EXPECT_EQ(c.numbers,
                  Scalar(db,
                         "SELECT CAST(LIST(CISLODOKLADU, ' ') AS VARCHAR(99)) FROM (SELECT CISLODOKLADU FROM "
                         "CISELNIKDOKLADU ORDER BY INDEXZAZNAMU)"));
    }
    // The store was not touched: it shows what it read.
    EXPECT_EQ("7", Row(*series, 0)[2]);
    // ADRESY was named as a series in one of the cases, and its row must be as before.
    EXPECT_EQ("Adam", Scalar(db, "SELECT NAZEV FROM ADRESY WHERE INDEXZAZNAMU = 1"));

    // Within a transaction the number is used only when it commits: rolled back, it comes again.
    for (bool commit : {false, true}) {
        QuorvelFbTransaction tr(*series);
        // Both rounds get 9: the first is rolled back at the end of its loop pass, which puts the
        // series back from 10 to 9, and the second keeps it.
        EXPECT_EQ(9, TakeDocumentNumber(tr, "CISELNIKDOKLADU", 1));
        // The document's row goes into the same transaction as its number. If the first round's
        // row had stayed, the second insert of key 10 would fail.
        EXPECT_EQ(1, tr.Execute("INSERT INTO ADRESY (NAZEV, POCET, INDEXZAZNAMU) VALUES (?, ?, ?)",
                                {"doklad", 9, 10}));
        if (commit) {
            EXPECT_TRUE(tr.Commit());
        }
    }
    EXPECT_EQ("10", Scalar(db, "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 1"));
    EXPECT_EQ("9", Scalar(db, "SELECT POCET FROM ADRESY WHERE INDEXZAZNAMU = 10"));
}

TEST_F(TransactionTest, TwoConnectionsTakeDistinctNumbers) {
    MakeSeries(db);
    TakeNumbersOnTwoConnections(db, "UCETNI", "", "", file, 100);
    EXPECT_TRUE(responder.Boxes().empty());
}

// Uses no fixture, because the database lies on the server; the test makes its own responder and
// database and drops the database itself.
TEST(TransactionNetworkTest, TwoConnectionsOnTheServerTakeDistinctNumbers) {
    const std::string server = Env("FB_TEST_SERVER");
    if (server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    const std::string user = Env("FB_TEST_USER"), password = Env("FB_TEST_PASSWORD");
    // The process id in the name keeps test runs going on at the same time on one server apart.
    const std::string remoteFile = Env("FB_TEST_DIR") + "/series_" + std::to_string(getpid()) + ".fdb";
    plat::ScriptedResponder responder;
    // Declared after the responder it refers to, so it is destroyed first.
    plat::ScopedResponder useResponder{responder};
    IBPP::Database remote = IBPP::DatabaseFactory(server, remoteFile, user, password, "", "WIN1250",
                                                  "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
    remote->Create(3);
    MakeSeries(remote);
    TakeNumbersOnTwoConnections(remote, user, password, server, remoteFile, 200);
    EXPECT_TRUE(responder.Boxes().empty());
    // Makes sure the numbers really went over TCP; on an embedded connection this value would be
    // null and the test would repeat the one before.
    EXPECT_EQ("TCPv4",
              Scalar(remote, "SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') FROM RDB$DATABASE"));
    // The two connections ended with the helper, so no kind may have a user left; the database is
    // dropped only after that.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(0, gFbDatabaseUsers[kind]) << "kind " << kind;
    remote->Drop();
}

} // namespace
