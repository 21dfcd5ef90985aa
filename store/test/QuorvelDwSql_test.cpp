// SQL-mode stores on embedded Firebird databases made per test: reading every column type,
// writing records through bound values, the shared connections and every failure path with
// the box it shows. One test runs against the loopback server when FB_TEST_SERVER is set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "SqlFixture.h"
#include "fb/ibpp.h"

namespace {

using namespace dwtest;
using fbtest::Exec;
using fbtest::Scalar;

// Stores opened here work on the database file made for the test, logged in as UCETNI. The tests
// set up and check rows through db, a connection separate from the store's, so Scalar shows what
// the store really committed and Exec can play another station that changes a row behind the
// store's back.
class SqlStoreTest : public SqlFixture {
protected:
    // The kind picks which shared connection the store joins. Tests that need two separate
    // connections to one file pass two different kinds, because stores of one kind on one file
    // share a connection.
    std::unique_ptr<QuorvelDw> Open(const std::string& table, const std::string& select,
                                    int kind = DB_KIND_COMPANY) {
        return std::make_unique<QuorvelDw>(table.c_str(), select.c_str(), "UCETNI", "", "", file.c_str(),
                                           kind, true);
    }
    std::unique_ptr<QuorvelDw> Addresses() {
        return Open("ADRESY", "SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU");
    }
    void MakeAddresses() {
        // MakeTable puts VYBERZAZNAMU (the selection) and INDEXZAZNAMU (the key) after the listed
        // columns and makes the sequence SI_ADRESY. The column numbers used in the tests count the
        // listed columns alone: 0 is NAZEV, 1 MESTO, 2 POCET, 3 CENA.
        MakeTable(db, "ADRESY", "NAZEV VARCHAR(60), MESTO VARCHAR(30), POCET INTEGER, CENA NUMERIC(15,2)");
    }
};

// --- Reading

TEST_F(SqlStoreTest, EveryColumnTypeLoadsIntoItsCellAndNullGivesZeroOrEmptyText) {
    MakeTable(
        db, "TYPY",
        "NAZEV VARCHAR(40), KOD CHAR(6), POCET INTEGER, MALE SMALLINT, VELKE BIGINT, CENA NUMERIC(15,2), "
        "SAZBA NUMERIC(5,1), KURZ DOUBLE PRECISION, VAHA FLOAT, DATUM DATE, CAS TIMESTAMP, "
        "POZNAMKA BLOB SUB_TYPE TEXT");
    // Fourteen values for twelve listed columns: the trailing 0 and 3 are VYBERZAZNAMU and
    // INDEXZAZNAMU. 5000000000 does not fit 32 bits, so a BIGINT cut to an int on the way would
    // show.
    Exec(db, "INSERT INTO TYPY VALUES ('Dvořák', 'AB', -7, 12, 5000000000, 1234.56, 21.5, 0.25, 1.5, "
             "'2024-05-12', '2024-05-12 13:45:00', 'text', 0, 3)");
    // Sets the selection and the key alone, which leaves the twelve listed columns NULL. This row
    // shows what a cell holds when there is nothing to read.
    Exec(db, "INSERT INTO TYPY (VYBERZAZNAMU, INDEXZAZNAMU) VALUES (1, 9)");
    auto store = Open("TYPY", "SELECT * FROM TYPY ORDER BY INDEXZAZNAMU");

    // The select returns fourteen columns, but the selection and the key go into the record's
    // flags and index, so twelve are left as cells.
    ASSERT_EQ(12, store->columnCount);
    // NUMERIC columns load as double, and dates and timestamps as text. The text blob gets
    // DW_EMPTY: the column keeps its place, but its contents are not loaded.
    const int types[12] = {DW_INTCSTRING, DW_INTCSTRING, DW_INT,   DW_SHORT_INT,  DW_LONG_INT,   DW_DOUBLE,
                           DW_DOUBLE,     DW_DOUBLE,     DW_FLOAT, DW_INTCSTRING, DW_INTCSTRING, DW_EMPTY};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(types[c], store->columnTypes[c]) << "column " << c;
        EXPECT_EQ(types[c], store->GetColumnType(c)) << "column " << c;
    }
    // The values each column holds by its declared type; texts, dates and floating numbers unbounded.
    const double ranges[12][2] = {{-HUGE_VAL, HUGE_VAL},
                                  {-HUGE_VAL, HUGE_VAL},
                                  {-2147483648.0, 2147483647.0},
                                  {-32768, 32767},
                                  {-9223372036854775808.0, 9223372036854775807.0},
                                  {-9999999999999.99, 9999999999999.99},
                                  {-9999.9, 9999.9},
                                  {-HUGE_VAL, HUGE_VAL},
                                  {-HUGE_VAL, HUGE_VAL},
                                  {-HUGE_VAL, HUGE_VAL},
                                  {-HUGE_VAL, HUGE_VAL},
                                  {-HUGE_VAL, HUGE_VAL}};
    // A NUMERIC limit follows the declared digits and not the storage behind them: 15 digits with
    // 2 decimals end at 9999999999999.99, and 5 digits with 1 decimal at 9999.9.
    for (int c = 0; c < 12; ++c) {
        EXPECT_DOUBLE_EQ(ranges[c][0], store->fbSql->ValueRange(c).lowest) << "column " << c;
        EXPECT_DOUBLE_EQ(ranges[c][1], store->fbSql->ValueRange(c).highest) << "column " << c;
    }
    EXPECT_EQ(CString("VELKE"), store->columnNames[4].name);
    EXPECT_EQ(5, store->columnNames[4].length);
    EXPECT_EQ(2, store->recordCount);
    EXPECT_EQ(9, store->lastIndex);
    // After a load the current position is the last row read, here position 1 with key 9. An empty
    // table gives -1 instead.
    EXPECT_EQ(1, store->currentPosition);
    EXPECT_EQ(9, store->lastAddedIndex);
    EXPECT_EQ(2, store->shownCount);
    EXPECT_EQ(-1, store->sortColumn);

    // Row gives the cells as UTF-8 text, with doubles to six decimals. CHAR(6) comes from Firebird
    // padded with blanks to its full length, so the plain "AB" shows that the padding is cut off
    // on reading.
    EXPECT_EQ(
        (std::vector<std::string>{u8"Dvořák", "AB", "-7", "12", "5000000000", "1234.560000", "21.500000",
                                  "0.250000", "1.500000", "2024-05-12", "2024-05-12 13:45:00", ""}),
        Row(*store, 0));
    // The blob's cell holds the word NULL, although Row prints it as empty and the table holds
    // 'text'. The write-back below must therefore leave this column out.
    EXPECT_EQ(CString("NULL"), store->viewOrder[0]->cells[11].strVal);
    EXPECT_EQ(5000000000LL, store->viewOrder[0]->cells[4].llVal);
    EXPECT_EQ((std::vector<std::string>{"", "", "0", "0", "0", "0.000000", "0.000000", "0.000000", "0.000000",
                                        "", "", ""}),
              Row(*store, 1));
    // VYBERZAZNAMU 0 gives a record that is shown and not selected, and 1 adds DW_REC_SELECTED. A
    // loaded row is marked as shown whatever its selection is.
    EXPECT_EQ(static_cast<uint32_t>(DW_REC_SHOWN), store->viewOrder[0]->flags);
    EXPECT_EQ(static_cast<uint32_t>(DW_REC_SHOWN | DW_REC_SELECTED), store->viewOrder[1]->flags);
    EXPECT_EQ(3, store->viewOrder[0]->index);

    // 64-bit and exact decimal values go back as they are.
    store->viewOrder[0]->cells[4].llVal = -6000000000LL;
    store->viewOrder[0]->cells[5].dblVal = 98765.43;
    // The argument is the record's key, 3, and not its position, which is 0.
    EXPECT_EQ(0, store->fbSql->UpdateRecord(3));
    EXPECT_EQ("-6000000000", Scalar(db, "SELECT VELKE FROM TYPY WHERE INDEXZAZNAMU = 3"));
    EXPECT_EQ("98765.43", Scalar(db, "SELECT CENA FROM TYPY WHERE INDEXZAZNAMU = 3"));
    // The whole record was written, yet the blob kept its text. Were the cell's NULL bound like
    // the other values, this update would wipe a column the store cannot read.
    EXPECT_EQ("text", Scalar(db, "SELECT CAST(POZNAMKA AS VARCHAR(10)) FROM TYPY WHERE INDEXZAZNAMU = 3"));
}

TEST_F(SqlStoreTest, EmptyTableGivesNoRecordsAndLastIndexZero) {
    MakeAddresses();
    auto store = Addresses();
    EXPECT_EQ(4, store->columnCount);
    EXPECT_EQ(0, store->recordCount);
    EXPECT_EQ(0, store->lastIndex);
    EXPECT_EQ(-1, store->currentPosition);
    EXPECT_TRUE(store->viewOrder.empty());
    EXPECT_FALSE(store->fbSql->readFailed);
    // One text slot for each of the four columns. The count is not simply columnCount: the store
    // without columns in the key-only test still has one slot.
    EXPECT_EQ(4u, store->texts.size());
}

// The highest key is taken only where a record can be added: over a view (which nothing is added
// to, and whose MAX would build the whole view) it stays 0; upper and lower case name one table.
TEST_F(SqlStoreTest, TheHighestKeyIsTakenFromATableAndNeverFromAView) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('Plzeň', 5)");
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('Brno', 7)");
    Exec(db, "CREATE VIEW ADRESY_POHLED AS SELECT NAZEV, VYBERZAZNAMU, INDEXZAZNAMU FROM ADRESY");
    auto view = Open("ADRESY_POHLED", "SELECT * FROM ADRESY_POHLED ORDER BY INDEXZAZNAMU");
    EXPECT_EQ(2, view->recordCount);
    // The two highest values part ways over a view: lastIndex stays 0 because no MAX is asked for,
    // while lastAddedIndex is 7, taken from the rows that were loaded.
    EXPECT_EQ(0, view->lastIndex);
    EXPECT_EQ(7, view->lastAddedIndex);
    for (const char* table : {"ADRESY", "Adresy"}) {
        // The condition lets through the row with key 5 alone, but lastIndex is 7. It comes from
        // the whole table and not from the loaded rows, so a filtered store still knows the
        // highest key in use.
        auto store = Open(table, "SELECT * FROM ADRESY WHERE INDEXZAZNAMU < 6");
        EXPECT_EQ(1, store->recordCount) << table;
        EXPECT_EQ(7, store->lastIndex) << table;
    }
}

TEST_F(SqlStoreTest, SelectOfTheKeyColumnsOnlyReportsTheHeadAndStillLoadsTheRows) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (INDEXZAZNAMU) VALUES (4)");
    // Answers are queued before the call that shows the box, here the constructor inside Open. The
    // text is a part of the expected message, and IDOK is the button the responder presses.
    responder.Answer(u8"Hlavička tabulky ADRESY nebyla načtena.", IDOK);
    auto store = Open("ADRESY", "SELECT VYBERZAZNAMU, INDEXZAZNAMU FROM ADRESY");
    EXPECT_EQ(u8"Error: Dw::SQLReadData", responder.Boxes().at(0).captionUtf8);
    EXPECT_EQ(0, store->columnCount);
    // A missing head is no failed read: the box is shown, the record still arrives with its key,
    // and it merely has no cells.
    EXPECT_EQ(1, store->recordCount);
    EXPECT_EQ(4, store->viewOrder[0]->index);
    EXPECT_EQ(1u, store->texts.size());
}

// --- Writing

TEST_F(SqlStoreTest, NewRecordUpdateAndReloadRoundTripCzechTextAndQuotesAsBoundValues) {
    MakeAddresses();
    auto store = Addresses();
    // Plain literals hold CP1250 bytes, the same as Scalar returns, while Row gives UTF-8. That is
    // why the name goes through Cp1250ToUtf8 before it is compared with Row. The quote and
    // semicolon would end a quoted string if the value were pasted into the SQL text; as a bound
    // value it comes back unchanged.
    const CString name = "Dvořák & syn \"Žlutý kůň\" '; DELETE FROM ADRESY; --";
    // NewRecord returns 0 when it succeeds. The fresh sequence gives key 1 and the row is inserted
    // at once, so the count below is already 1 before any cell is filled.
    ASSERT_EQ(0, store->NewRecord());
    const int index = store->GetCurrentIndex();
    EXPECT_EQ(1, index);
    EXPECT_EQ(1, store->lastIndex);
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY WHERE INDEXZAZNAMU = 1"));

    // The second list names the column for the text at the same place in the first. The texts are
    // turned into the cell types, so "1234.5" becomes a double and comes back from NUMERIC(15,2)
    // as 1234.50.
    store->SetCurrentRecordTexts({name, "Plzeň", "42", "1234.5"}, {0, 1, 2, 3});
    // The selection lives in the flags and not in a cell. UpdateRecord writes it along with the
    // cells, as VYBERZAZNAMU = 1.
    store->viewOrder[store->currentPosition]->flags |= DW_REC_SELECTED;
    EXPECT_EQ(0, store->fbSql->UpdateRecord(index));
    EXPECT_EQ(name.str(), Scalar(db, "SELECT NAZEV FROM ADRESY"));
    EXPECT_EQ("Plzeň", Scalar(db, "SELECT MESTO FROM ADRESY"));
    EXPECT_EQ("42", Scalar(db, "SELECT POCET FROM ADRESY"));
    EXPECT_EQ("1234.50", Scalar(db, "SELECT CENA FROM ADRESY"));
    EXPECT_EQ("1", Scalar(db, "SELECT VYBERZAZNAMU FROM ADRESY"));

    store->viewOrder[store->currentPosition]->cells[1].strVal = "Česká Třebová";
    // UpdateColumn takes the key and then the column number, and writes the value now in the
    // record's cell. The caller changes the cell first.
    EXPECT_EQ(0, store->fbSql->UpdateColumn(index, 1));
    EXPECT_EQ("Česká Třebová", Scalar(db, "SELECT MESTO FROM ADRESY"));
    store->viewOrder[store->currentPosition]->flags &= ~static_cast<uint32_t>(DW_REC_SELECTED);
    EXPECT_EQ(0, store->fbSql->UpdateSelection(index));
    EXPECT_EQ("0", Scalar(db, "SELECT VYBERZAZNAMU FROM ADRESY"));

    // An index no record has writes nothing.
    EXPECT_EQ(0, store->fbSql->UpdateColumn(77, 1));
    EXPECT_EQ("Česká Třebová", Scalar(db, "SELECT MESTO FROM ADRESY"));

    // Another station changes the row; the reload brings it into the record shown at the
    // current position after a sort, and the flags stay.
    ASSERT_EQ(0, store->NewRecord());
    store->SetCurrentRecordTexts({"Adam", "", "0", "0"}, {0, 1, 2, 3});
    EXPECT_EQ(0, store->fbSql->UpdateRecord(2));
    Exec(db, "UPDATE ADRESY SET MESTO = 'Brno ''jih''', CENA = 7.25 WHERE INDEXZAZNAMU = 1");
    // By name, Adam (key 2) comes before Dvořák (key 1), so key 1 moves to position 1. Position
    // and key now differ, and a reload that took one for the other would fill the wrong record.
    store->SortByColumn(0);
    ASSERT_EQ(1, store->viewOrder[1]->index);
    store->currentPosition = 1;
    const int counterBefore = gDwInstanceCounter;
    EXPECT_TRUE(store->fbSql->ReloadCurrentRecord());
    // The reload uses up one instance number, just as opening an SQL store does. Code that relies
    // on consecutive numbers has to allow for reloads in between.
    EXPECT_EQ(counterBefore + 1, gDwInstanceCounter);
    EXPECT_EQ((std::vector<std::string>{plat::Cp1250ToUtf8(name.str()), "Brno 'jih'", "42", "7.250000"}),
              Row(*store, 1));
    EXPECT_EQ(static_cast<uint32_t>(DW_REC_SHOWN), store->viewOrder[1]->flags);

    // A pasted copy is a new row written whole.
    store->CopyCurrentRecord();
    // The copy gets a key of its own from the sequence, 3 after the two records above, and its row
    // is written with the copied cells.
    store->PasteCopiedRecord();
    EXPECT_EQ(3, store->recordCount);
    EXPECT_EQ(name.str(), Scalar(db, "SELECT NAZEV FROM ADRESY WHERE INDEXZAZNAMU = 3"));

    // A fresh store reads what was written.
    store.reset();
    // The select orders by key, so position 0 is key 1 again, whatever order the earlier store had
    // been sorted into.
    auto again = Addresses();
    ASSERT_EQ(3, again->recordCount);
    EXPECT_EQ((std::vector<std::string>{plat::Cp1250ToUtf8(name.str()), "Brno 'jih'", "42", "7.250000"}),
              Row(*again, 0));
}

TEST_F(SqlStoreTest, ReloadUsesTheStoresOwnKind) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('stary', 1)");
    // Nothing but the users kind is open in this test. A reload that fell back to the default
    // company kind would open a second connection, and the counter below would show it.
    auto store = Open("ADRESY", "SELECT * FROM ADRESY", DB_KIND_USERS);
    Exec(db, "UPDATE ADRESY SET NAZEV = 'novy'");
    store->currentPosition = 0;
    EXPECT_TRUE(store->fbSql->ReloadCurrentRecord());
    EXPECT_EQ("novy", Row(*store, 0)[0]);
    // The reload opened no connection of the company kind.
    EXPECT_EQ(0, gFbDatabaseUsers[DB_KIND_COMPANY]);
    EXPECT_EQ(1, gFbDatabaseUsers[DB_KIND_USERS]);
}

TEST_F(SqlStoreTest, NullDateWrittenBackStaysNull) {
    MakeTable(db, "DOKLADY", "CISLO VARCHAR(10), DATUM DATE");
    Exec(db, "INSERT INTO DOKLADY (CISLO, INDEXZAZNAMU) VALUES ('F1', 1)");
    auto store = Open("DOKLADY", "SELECT * FROM DOKLADY");
    // The NULL date was loaded as an empty text. Firebird cannot turn an empty string into a DATE,
    // so the write has to bind NULL for it; otherwise saving an untouched record would fail.
    EXPECT_EQ(0, store->fbSql->UpdateRecord(1));
    EXPECT_EQ("<null>", Scalar(db, "SELECT DATUM FROM DOKLADY"));
    store->viewOrder[0]->cells[1].strVal = "2024-05-12";
    EXPECT_EQ(0, store->fbSql->UpdateColumn(1, 1));
    EXPECT_EQ("2024-05-12", Scalar(db, "SELECT DATUM FROM DOKLADY"));
}

// The decision rests on three comparisons: the cell against the value read, the table against the
// value read, and the table against the cell. The last one counts when both sides changed, where
// it separates the same edit made twice from a real conflict.
TEST(ColumnWriteTest, DecidesByOwnChangeStoredChangeAndStoredValue) {
    struct Case {
        bool ownChanged, storedChanged, storedIsOwn;
        ColumnWrite expected;
    } const cases[] = {
        {false, false, false, ColumnWrite::nothing},    // stored before, or never changed
        {false, true, false, ColumnWrite::nothing},     // only the other station changed it
        {true, false, false, ColumnWrite::write},       // the table holds what the station saw
        {true, true, true, ColumnWrite::alreadyStored}, // the other station wrote the same
        {true, true, false, ColumnWrite::ask},          // two values: the user decides
    };
    // On a failure the three flags are printed as digits, so 110 is the case where both changed to
    // different values.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DecideColumnWrite(c.ownChanged, c.storedChanged, c.storedIsOwn))
            << c.ownChanged << c.storedChanged << c.storedIsOwn;
}

TEST_F(SqlStoreTest, AChangedColumnIsWrittenOnlyOverWhatTheStoreRead) {
    MakeTable(db, "ADRESY", "NAZEV VARCHAR(60), MESTO VARCHAR(30), CENA NUMERIC(15,2), DATUM DATE");
    Exec(db, "INSERT INTO ADRESY (NAZEV, CENA, INDEXZAZNAMU) VALUES ('Alfa', 1.5, 1)");
    // Two stations: two connections, each store read before the other wrote.
    auto a = Open("ADRESY", "SELECT * FROM ADRESY");
    auto b = Open("ADRESY", "SELECT * FROM ADRESY", 3);
    // The read image is what UpdateChangedColumn later compares with, so it is taken straight
    // after loading, before a cell is edited. Taken later, it would count the user's edits as
    // values that were read.
    a->fbSql->KeepReadImage();
    b->fbSql->KeepReadImage();
    QuorvelDwColumnConflict conflict;
    // Puts a text into the record as a user's edit would and writes that one column of row 1. The
    // result is 0 when nothing is left to decide, 1 for a conflict described in the shared
    // conflict variable, and -1 for a failure. The next conflict overwrites the variable, so it
    // has to be resolved first.
    auto write = [&](QuorvelDw& store, int column, const char* text) {
        store.currentPosition = 0;
        store.SetCurrentRecordTexts({text}, {column});
        return store.fbSql->UpdateChangedColumn(1, column, &conflict);
    };
    // Unchanged: nothing is written, so the other station's change stays.
    Exec(db, "UPDATE ADRESY SET NAZEV = 'Beta' WHERE INDEXZAZNAMU = 1");
    // A's cell still equals what A read, so the write is skipped and Beta survives. A plain
    // UpdateColumn here would put Alfa back.
    EXPECT_EQ(0, write(*a, 0, "Alfa"));
    EXPECT_EQ("Beta", Scalar(db, "SELECT NAZEV FROM ADRESY"));
    // A NULL town read as empty is written over; a price the table rounds is told by its decimals.
    EXPECT_EQ(0, write(*a, 1, "Plzen"));
    // NUMERIC(15,2) stores 12.345 as 12.35. An exact comparison afterwards would see a value that
    // A neither read nor wrote and report a conflict with A itself, so values are compared to the
    // column's two decimals.
    EXPECT_EQ(0, write(*a, 2, "12.345"));
    EXPECT_EQ(0, write(*a, 3, "2024-05-12"));
    EXPECT_EQ("Plzen 12.35 2024-05-12",
              Scalar(db, "SELECT MESTO || ' ' || CENA || ' ' || DATUM FROM ADRESY"));
    EXPECT_EQ(0, write(*a, 2, "12.35")) << "the station's own stored value is no other station's";
    // B read the old row: each of its changes over A's is a conflict that names the stored value.
    EXPECT_EQ(1, write(*b, 1, "Kolin"));
    EXPECT_EQ(1, conflict.column);
    EXPECT_EQ("Plzen", conflict.storedText.str());
    EXPECT_EQ("Plzen", Scalar(db, "SELECT MESTO FROM ADRESY"));
    // Kept: B's value is written over exactly that stored value.
    b->fbSql->ResolveConflict(conflict, true);
    EXPECT_EQ(0, b->fbSql->UpdateChangedColumn(1, 1, &conflict));
    EXPECT_EQ("Kolin", Scalar(db, "SELECT MESTO FROM ADRESY"));
    // Not kept: B's record takes the stored value and writes nothing more.
    EXPECT_EQ(1, write(*b, 2, "99"));
    // After false, B's cell takes 12.35 in place of 99 and no longer differs from what B has seen,
    // so the next call returns 0 and the table stays as it was.
    b->fbSql->ResolveConflict(conflict, false);
    EXPECT_DOUBLE_EQ(12.35, b->viewOrder[0]->cells[2].dblVal);
    EXPECT_EQ(0, b->fbSql->UpdateChangedColumn(1, 2, &conflict));
    EXPECT_EQ("12.35", Scalar(db, "SELECT CENA FROM ADRESY"));
    // The same value written by both asks nothing.
    EXPECT_EQ(0, write(*b, 3, "2024-05-12"));
    // A re-read row is what the station read since.
    Exec(db, "UPDATE ADRESY SET MESTO = 'Brno' WHERE INDEXZAZNAMU = 1");
    a->currentPosition = 0;
    // A had last written Plzen, and the table now says Brno. The reload makes Brno the value read,
    // so Tabor goes straight in; without it the same write would come back as a conflict.
    ASSERT_TRUE(a->fbSql->ReloadCurrentRecord());
    EXPECT_EQ(0, write(*a, 1, "Tabor"));
    EXPECT_EQ("Tabor", Scalar(db, "SELECT MESTO FROM ADRESY"));
    // A row another station deleted is told, nothing written.
    Exec(db, "DELETE FROM ADRESY");
    responder.Answer(u8"v databázi již není", IDOK);
    EXPECT_EQ(-1, write(*a, 0, "Gama"));
    // The deleted row's box is the only one in the whole test. Conflicts are handed back to the
    // caller through the result and show no box of their own.
    EXPECT_EQ(1u, responder.Boxes().size());
}

TEST_F(SqlStoreTest, DeleteRemovesTheRowThenTheRecord) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('a', 1)");
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('b', 2)");
    auto store = Addresses();
    store->deleteAllowed = false;
    // SqlDeleteRecord has three results: 2 when deleting is not allowed, 1 when the row and the
    // record are gone, and 0 when the database refused or could not be used.
    EXPECT_EQ(2, store->fbSql->SqlDeleteRecord(1));
    EXPECT_EQ("2", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ(2, store->recordCount);
    store->deleteAllowed = true;
    EXPECT_EQ(1, store->fbSql->SqlDeleteRecord(1));
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ(1, store->recordCount);
    // The removed record stays available in lastRemovedRecord after it has left the list.
    EXPECT_EQ(1, store->lastRemovedRecord.index);
}

TEST_F(SqlStoreTest, ExecuteBindsValuesAndExistTableTellsTablesApart) {
    MakeAddresses();
    auto store = Addresses();
    // The placeholders are filled in the order of the list, which may mix texts and numbers. The
    // quotes in the name need no doubling because the value is bound.
    EXPECT_EQ(FB_EXECUTE_DONE, store->fbSql->Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES (?, ?)",
                                                     {CString("O'Neil \"x\""), 5}));
    EXPECT_EQ("O'Neil \"x\"", Scalar(db, "SELECT NAZEV FROM ADRESY WHERE INDEXZAZNAMU = 5"));
    EXPECT_TRUE(store->fbSql->ExistTable("ADRESY"));
    EXPECT_FALSE(store->fbSql->ExistTable("NENIZDE")); // no box
    EXPECT_EQ(CString("UCETNI"), store->fbSql->GetUser());
    EXPECT_EQ(CString(""), store->fbSql->GetPassword());
    EXPECT_EQ(CString(""), store->fbSql->GetServer());
    EXPECT_EQ(CString(file.c_str()), store->fbSql->GetDatabaseFile());
    EXPECT_EQ(CString("SELECT * FROM ADRESY ORDER BY INDEXZAZNAMU"), store->fbSql->GetSqlText());
}

TEST_F(SqlStoreTest, SqlModeWarnsForFileOperationsAndSavesNothing) {
    MakeAddresses();
    auto store = Open("ADRESY", "SELECT * FROM ADRESY", DB_KIND_COMPANY);
    EXPECT_EQ(QV_DATA_FB_SQL, store->fbSql->dataMode);
    // The sequence name is SI_ followed by the table name. New keys are drawn from it, so a table
    // without its sequence can be read but not added to.
    EXPECT_EQ(CString("SI_ADRESY"), store->fbSql->sequenceName);
    EXPECT_EQ(0, store->backupInterval);
    responder.Answer(u8"volání z testu", IDOK);
    EXPECT_EQ(1, store->WarnIfSqlMode("volání z testu"));
    EXPECT_EQ(u8"Použití funkce DW v FB módu", responder.Boxes().back().captionUtf8);
    // Save returns 1 and leaves the save counter at 0: in SQL mode records reach the table through
    // the Update calls, and there is no file to write.
    EXPECT_EQ(1, store->Save());
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
    responder.Answer(
        u8"QuorvelDw::DeleteRecord je třeba zavolat SQL variantu mazání recordu na tabulce ADRESY", IDOK);
    // DeleteRecord belongs to file mode. Here its box names the table and points to the SQL way of
    // deleting, which is SqlDeleteRecord.
    store->DeleteRecord(1);
    EXPECT_EQ(u8"Debug", responder.Boxes().back().captionUtf8);
    EXPECT_EQ(-1, store->ArchiveDeletedRecord(QuorvelDwRecord()));
    responder.Answer(u8"QuorvelDw::SaveNewRecord()", IDOK);
    store->SaveNewRecord();
    EXPECT_EQ(u8"Použití funkce DW v FB módu", responder.Boxes().back().captionUtf8);
}

// --- Shared connections

TEST_F(SqlStoreTest, StoresOfOneKindShareOneConnectionUntilTheLastGoes) {
    MakeAddresses();
    const int first = gDwInstanceCounter + 1;
    auto a = Addresses();
    auto b = Addresses();
    // The same file opened under another kind gets a connection of its own, so sharing depends on
    // the kind as well as on the file.
    auto units = Open("ADRESY", "SELECT * FROM ADRESY", DB_KIND_UNITS);
    EXPECT_EQ(first, a->instanceNumber);
    EXPECT_EQ(first + 1, b->instanceNumber);
    EXPECT_EQ(first + 2, units->instanceNumber);
    EXPECT_EQ(2, gFbDatabaseUsers[DB_KIND_COMPANY]);
    EXPECT_EQ(1, gFbDatabaseUsers[DB_KIND_UNITS]);
    EXPECT_EQ(a->fbSql->connection->database, b->fbSql->connection->database);
    EXPECT_NE(a->fbSql->connection->database, units->fbSql->connection->database);

    // A second handle keeps the connection object alive after both stores have gone, so that it
    // can still be asked whether it is connected.
    IBPP::Database shared = a->fbSql->connection->database;
    a.reset();
    EXPECT_EQ(1, gFbDatabaseUsers[DB_KIND_COMPANY]);
    EXPECT_TRUE(shared->Connected());
    b.reset();
    // The count reaches 0 with the last store of the kind, and that is when the connection closes.
    // The units store has its own count and stays connected.
    EXPECT_EQ(0, gFbDatabaseUsers[DB_KIND_COMPANY]);
    EXPECT_FALSE(shared->Connected());
    EXPECT_TRUE(units->fbSql->connection->database->Connected());
    units.reset();

    // File-mode stores count nothing.
    QuorvelDw empty;
    EXPECT_EQ(-1, empty.instanceNumber);
}

TEST_F(SqlStoreTest, StoreGivenAnotherDatabaseReadsThatDatabase) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('z A', 1)");
    const std::string otherFile = folder.File("druha.fdb");
    IBPP::Database other = fbtest::CreateEmbedded(otherFile);
    MakeTable(other, "ADRESY", "NAZEV VARCHAR(40), MESTO VARCHAR(30), POCET INTEGER, CENA NUMERIC(15,2)");
    Exec(other, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('z B', 1)");
    // The row with key 1 was inserted directly, without drawing from the sequence. Moving the
    // sequence past it makes the NewRecord below get a free key instead of running into the
    // primary key.
    Exec(other, "ALTER SEQUENCE SI_ADRESY RESTART WITH 1");

    auto a = Addresses();
    QuorvelDw b("ADRESY", "SELECT * FROM ADRESY", "UCETNI", "", "", otherFile.c_str(), DB_KIND_COMPANY, true);
    EXPECT_EQ("z A", Row(*a, 0)[0]);
    EXPECT_EQ("z B", Row(b, 0)[0]);
    // Users are counted by kind and not by file: the two stores are on different databases and
    // still count as two users of the company kind.
    EXPECT_EQ(2, gFbDatabaseUsers[DB_KIND_COMPANY]);
    // Writes go to the store's own database too.
    ASSERT_EQ(0, b.NewRecord());
    EXPECT_EQ("2", Scalar(other, "SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
    other->Disconnect();
}

// --- Failures: each shows its box and reports itself; memory changes only after a commit.

TEST_F(SqlStoreTest, MissingDatabaseFileIsNamedAndLeavesAnEmptyStoreThatRefusesWrites) {
    const std::string missing = folder.File("nenizde.fdb");
    responder.Answer(u8"Soubor databáze " + missing + u8" nebyl nalezen.", IDOK);
    // The connect's box is the only one: the read that could not start says nothing more.
    QuorvelDw store("ADRESY", "SELECT * FROM ADRESY", "UCETNI", "", "", missing.c_str(), DB_KIND_COMPANY,
                    true);
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_TRUE(store.fbSql->readFailed);
    EXPECT_EQ(0, store.recordCount);
    // A store whose read failed refuses to add a record, with result 2 and no second box. It does
    // not know what the table holds.
    EXPECT_EQ(2, store.NewRecord());
    EXPECT_EQ(0, store.recordCount);
    EXPECT_EQ(1u, responder.Boxes().size());
}

TEST_F(SqlStoreTest, FileThatIsNoDatabaseIsToldDamagedWithTheEnginesTextAsDetail) {
    const std::string bad = folder.File("poskozena.fdb");
    { std::ofstream(bad) << "toto neni databaze"; }
    responder.Answer("", IDOK); // the connect; the read that could not start says nothing more
    QuorvelDw store("ADRESY", "SELECT * FROM ADRESY", "UCETNI", "", "", bad.c_str(), DB_KIND_COMPANY, true);
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ(std::string::npos, responder.Boxes()[0].textUtf8.find("nebyl nalezen"));
    // rfind with position 0 matches at the very start of the text, so this checks that the message
    // begins with the Czech sentence. The engine's own text follows as the detail.
    EXPECT_EQ(0u, responder.Boxes()[0].textUtf8.rfind(u8"Databáze " + bad + u8" je poškozená", 0));
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find("File size is less than expected"));
    EXPECT_TRUE(store.fbSql->readFailed);
}

TEST_F(SqlStoreTest, ReadErrorPartWayLeavesTheStoreEmptyAndUnusableForWrites) {
    MakeAddresses();
    for (int i = 1; i <= 5; ++i)
        Exec(db, "INSERT INTO ADRESY (POCET, INDEXZAZNAMU) VALUES (" + std::to_string(i) + ", " +
                     std::to_string(i) + ")");
    // The fourth row divides by zero while it is fetched.
    responder.Answer("divide by zero", IDOK);
    // For keys 1 to 3 the division gives 3, 5 and 10; for key 4 it is 10 / 0. Three good rows have
    // been fetched by then, and they are dropped so that a partial list is not taken for the whole
    // table.
    auto store =
        Open("ADRESY", "SELECT NAZEV, 10 / (4 - POCET) AS PODIL, VYBERZAZNAMU, INDEXZAZNAMU FROM ADRESY "
                       "ORDER BY INDEXZAZNAMU");
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_TRUE(store->fbSql->readFailed);
    EXPECT_EQ(0, store->recordCount);
    EXPECT_TRUE(store->viewOrder.empty());
    EXPECT_EQ(-1, store->GetCurrentIndex());
    // The refusals use the result codes of their own methods: 2 from NewRecord, -1 from
    // UpdateRecord and 0 from SqlDeleteRecord. A caller cannot test them all against one value.
    EXPECT_EQ(2, store->NewRecord());
    EXPECT_EQ(-1, store->fbSql->UpdateRecord(1));
    EXPECT_EQ(0, store->fbSql->SqlDeleteRecord(1));
    EXPECT_EQ("5", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
}

TEST_F(SqlStoreTest, ExecuteReportsDuplicatesSilentlyAndOtherErrorsWithTheirBox) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('a', 1)");
    auto store = Addresses();
    // A duplicate key has its own result and no box, so the caller can decide what it means. Other
    // errors show the database box and return FB_EXECUTE_FAILED.
    EXPECT_EQ(FB_EXECUTE_DUPLICATE,
              store->fbSql->Execute("INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('b', 1)"));
    EXPECT_TRUE(responder.Boxes().empty());
    responder.Answer("NEZNAMA", IDOK);
    EXPECT_EQ(FB_EXECUTE_FAILED, store->fbSql->Execute("UPDATE ADRESY SET NEZNAMA = 1"));
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ("a", Scalar(db, "SELECT NAZEV FROM ADRESY"));
}

TEST_F(SqlStoreTest, FailedDeleteKeepsTheRecord) {
    MakeAddresses();
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('a', 1)");
    // The item's reference to key 1 makes Firebird refuse to delete the address. The record leaves
    // memory after the row has gone and not before, so it is still in the list here.
    Exec(db, "CREATE TABLE POLOZKY (ADRESA INTEGER REFERENCES ADRESY (INDEXZAZNAMU))");
    Exec(db, "INSERT INTO POLOZKY VALUES (1)");
    auto store = Addresses();
    responder.Answer("FOREIGN KEY", IDOK);
    EXPECT_EQ(0, store->fbSql->SqlDeleteRecord(1));
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes().at(0).captionUtf8);
    EXPECT_EQ(1, store->recordCount);
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
}

TEST_F(SqlStoreTest, FailedInsertOfANewKeyAddsNothing) {
    MakeAddresses();
    // The sequence lags behind a row that holds its next value.
    Exec(db, "INSERT INTO ADRESY (NAZEV, INDEXZAZNAMU) VALUES ('a', 1)");
    // The row with key 1 was inserted directly, so the sequence still has 1 as its next value and
    // the first NewRecord collides with it.
    auto store = Addresses();
    responder.Answer("PRIMARY", IDOK);
    EXPECT_EQ(2, store->NewRecord());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes().at(0).captionUtf8);
    EXPECT_EQ(1, store->recordCount);
    EXPECT_EQ(1, store->lastIndex);
    EXPECT_EQ(0, store->addedThisSession);
    // The next key is free: the record is added.
    EXPECT_EQ(0, store->NewRecord());
    EXPECT_EQ(2, store->GetCurrentIndex());
}

TEST_F(SqlStoreTest, NoSequenceValueTwiceShowsTheConnectionMessageAndAddsNothing) {
    MakeAddresses();
    Exec(db, "DROP SEQUENCE SI_ADRESY");
    auto store = Addresses();
    // Three answers in the order the boxes come: asking for the key is tried twice, each try shows
    // the database error, and then the connection message ends the attempt.
    responder.Answer("SI_ADRESY", IDOK);
    responder.Answer("SI_ADRESY", IDOK);
    responder.Answer(u8"Chyba spojení se serverem, server nevrátil index generátoru", IDOK);
    EXPECT_EQ(2, store->NewRecord());
    ASSERT_EQ(3u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ(u8"Chyba spojení", responder.Boxes()[2].captionUtf8);
    EXPECT_EQ(0, store->recordCount);
    EXPECT_EQ("0", Scalar(db, "SELECT COUNT(*) FROM ADRESY"));
}

TEST_F(SqlStoreTest, FailedUpdateIsReported) {
    MakeTable(db, "KODY", "KOD VARCHAR(3)");
    Exec(db, "INSERT INTO KODY (KOD, INDEXZAZNAMU) VALUES ('A', 1)");
    auto store = Open("KODY", "SELECT * FROM KODY");
    // Six characters for a VARCHAR(3). The cell itself takes the longer text; the limit is met
    // when the database gets the value.
    store->viewOrder[0]->cells[0].strVal = "DLOUHY";
    responder.Answer("truncation", IDOK);
    EXPECT_EQ(-1, store->fbSql->UpdateColumn(1, 0));
    responder.Answer("truncation", IDOK);
    EXPECT_EQ(-1, store->fbSql->UpdateRecord(1));
    EXPECT_EQ("A", Scalar(db, "SELECT KOD FROM KODY"));
}

// A write the table refuses, or one that finds its row gone, is shown and reported; the write
// itself leaves memory as the caller set it, and the table keeps what it had.
TEST_F(SqlStoreTest, RefusedOrLostUpdatesAreShownAndChangeNothing) {
    MakeAddresses();
    // Setting the second record's name to Adam breaks this index, and its name in the box tells
    // which rule was hit.
    Exec(db, "CREATE UNIQUE INDEX ADRESY_NAZEV ON ADRESY (NAZEV)");
    Exec(db, "INSERT INTO ADRESY (NAZEV, MESTO, INDEXZAZNAMU) VALUES ('Adam', 'Brno', 1)");
    Exec(db, "INSERT INTO ADRESY (NAZEV, MESTO, INDEXZAZNAMU) VALUES ('Beneš', 'Kolín', 2)");
    enum Write { COLUMN, RECORD, SELECTION };
    struct Case {
        const char* what;
        Write write;
        bool deleteRow; // a second connection deletes row 2 first
        const char* box;
    } cases[] = {
        {"column duplicate", COLUMN, false, "ADRESY_NAZEV"},
        {"record duplicate", RECORD, false, "ADRESY_NAZEV"},
        {"column of a deleted row", COLUMN, true, u8"Záznam 2 tabulky ADRESY v databázi již není"},
        {"record of a deleted row", RECORD, true, u8"Záznam 2 tabulky ADRESY v databázi již není"},
        {"choice of a deleted row", SELECTION, true, u8"Záznam 2 tabulky ADRESY v databázi již není"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings row 2 back to its starting values for the next case: it is inserted again if the
        // previous case deleted it and updated otherwise.
        Exec(db, "UPDATE OR INSERT INTO ADRESY (NAZEV, MESTO, INDEXZAZNAMU) VALUES ('Beneš', 'Kolín', 2) "
                 "MATCHING (INDEXZAZNAMU)");
        // The store loads before the row is deleted. It then holds a record for key 2 with no row
        // behind it, as when another station deletes in the meantime.
        auto store = Addresses();
        if (c.deleteRow)
            Exec(db, "DELETE FROM ADRESY WHERE INDEXZAZNAMU = 2");
        // The caller's edit: the first record's name on the second record.
        store->currentPosition = 1;
        store->SetCurrentRecordTexts({"Adam", "Praha"}, {0, 1});
        store->viewOrder[1]->flags |= DW_REC_SELECTED;
        // Taken after the edit and before the write, to show below that a refused write neither
        // undoes nor alters the caller's cells.
        const std::vector<std::string> edited = Row(*store, 1);
        responder.Answer(c.box, IDOK);
        // Boxes pile up over the cases, so a case compares with the number before its own write.
        const size_t boxes = responder.Boxes().size();
        const int result = c.write == COLUMN   ? store->fbSql->UpdateColumn(2, 0)
                           : c.write == RECORD ? store->fbSql->UpdateRecord(2)
                                               : store->fbSql->UpdateSelection(2);
        EXPECT_EQ(-1, result);
        ASSERT_EQ(boxes + 1, responder.Boxes().size());
        EXPECT_EQ(u8"Chyba databáze", responder.Boxes().back().captionUtf8);
        EXPECT_EQ(2, store->recordCount);
        EXPECT_EQ(edited, Row(*store, 1));
        EXPECT_EQ((std::vector<std::string>{"Adam", "Brno", "0", "0.000000"}), Row(*store, 0));
        EXPECT_EQ(c.deleteRow ? "<none>" : "Beneš Kolín 0",
                  Scalar(db, "SELECT NAZEV || ' ' || MESTO || ' ' || VYBERZAZNAMU FROM ADRESY "
                             "WHERE INDEXZAZNAMU = 2"));
        EXPECT_EQ("Adam Brno", Scalar(db, "SELECT NAZEV || ' ' || MESTO FROM ADRESY WHERE INDEXZAZNAMU = 1"));
        // A row the table no longer has is not read back: the record keeps its cells.
        EXPECT_EQ(!c.deleteRow, store->fbSql->ReloadCurrentRecord());
        if (c.deleteRow) {
            EXPECT_EQ(edited, Row(*store, 1));
        }
    }
}

TEST_F(SqlStoreTest, PasteRefusedByTheTableAddsNoRowAndNoRecord) {
    MakeAddresses();
    Exec(db, "CREATE UNIQUE INDEX ADRESY_NAZEV ON ADRESY (NAZEV)");
    Exec(db, "INSERT INTO ADRESY (NAZEV, MESTO, INDEXZAZNAMU) VALUES ('Adam', 'Brno', 1)");
    // With row 1 in place the sequence goes on at 2. The refused paste uses up 2 and the accepted
    // one gets 3, hence the keys "1 3" in the second case.
    Exec(db, "ALTER SEQUENCE SI_ADRESY RESTART WITH 1");
    auto store = Addresses();
    store->currentPosition = 0;
    store->CopyCurrentRecord();
    struct Case {
        const char* what;
        const char* name; // the copy's name
        int result;
        const char* rows; // the table afterwards
    } cases[] = {
        {"the copy's name is taken", "Adam", 2, "1"},
        {"a free name", "Eva", 0, "1 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the copy kept for pasting and not the record it was taken from, so the first
        // record keeps the name Adam.
        store->copiedRecord.cells[0].strVal = c.name;
        const int records = store->recordCount;
        if (c.result != 0)
            responder.Answer("ADRESY_NAZEV", IDOK);
        EXPECT_EQ(c.result, store->PasteCopiedRecord());
        // LIST returns a blob, so it is cast to text for Scalar, and the inner select puts the
        // keys in order before they are joined.
        EXPECT_EQ(c.rows, Scalar(db, "SELECT CAST(LIST(INDEXZAZNAMU, ' ') AS VARCHAR(99)) FROM (SELECT "
                                     "INDEXZAZNAMU FROM ADRESY ORDER BY INDEXZAZNAMU)"));
        EXPECT_EQ(records + (c.result == 0 ? 1 : 0), store->recordCount);
        EXPECT_EQ(static_cast<size_t>(store->recordCount), store->viewOrder.size());
    }
    EXPECT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes().at(0).captionUtf8);
    EXPECT_EQ("Eva Brno", Scalar(db, "SELECT NAZEV || ' ' || MESTO FROM ADRESY WHERE INDEXZAZNAMU = 3"));
}

TEST_F(SqlStoreTest, NewRecordWhoseFirstWriteIsRefusedLeavesNoRow) {
    MakeAddresses();
    auto store = Addresses();
    // TextLength is the declared number of characters for a text column and 0 for a column that is
    // not text, such as the integer and the price here.
    EXPECT_EQ(60, store->fbSql->TextLength(0));
    EXPECT_EQ(30, store->fbSql->TextLength(1));
    EXPECT_EQ(0, store->fbSql->TextLength(2));
    EXPECT_EQ(0, store->fbSql->TextLength(3));
    const std::string tooLong(61, 'x');
    const auto count = [this] { return Scalar(db, "SELECT COUNT(*) FROM ADRESY"); };
    struct Case {
        const char* what;
        const char* name;
        // Pointer to the write method under test. It is null for the whole-record case, because
        // UpdateRecord takes just the key and does not fit this signature.
        int (QuorvelDw::FbSql::*write)(int, int);
        int column;
    } cases[] = {
        {"one column too long", tooLong.c_str(), &QuorvelDw::FbSql::UpdateColumn, 0},
        {"the whole record, one column too long", tooLong.c_str(), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike NewRecord, this draws a key and adds the record in memory but leaves the table
        // alone. The row is inserted by the first write, so a refused first write leaves no
        // half-filled row behind.
        ASSERT_EQ(0, store->NewRecordInsertedOnWrite());
        const int key = store->lastAddedIndex;
        EXPECT_EQ("0", count()); // no row before the first write
        store->SetCurrentRecordTexts({c.name, "Brno", "3", "1.5"}, {0, 1, 2, 3});
        responder.Answer("truncation", IDOK);
        EXPECT_EQ(-1,
                  c.write ? (store->fbSql.get()->*c.write)(key, c.column) : store->fbSql->UpdateRecord(key));
        EXPECT_EQ("0", count());
        // Memory goes back to what the table holds of it: a new record's cells.
        EXPECT_TRUE(store->fbSql->ReloadCurrentRecord());
        EXPECT_EQ((std::vector<std::string>{"", "", "0", "0.000000"}), Row(*store, store->currentPosition));
        // Nothing in the table to delete: the record goes from memory alone.
        EXPECT_EQ(1, store->fbSql->SqlDeleteRecord(key));
        EXPECT_LT(store->FindPosition(key), 0);
    }
    EXPECT_TRUE(responder.PendingAnswers().empty());

    // A first write the table takes inserts the whole record; later writes are plain updates.
    ASSERT_EQ(0, store->NewRecordInsertedOnWrite());
    const int key = store->lastAddedIndex;
    store->SetCurrentRecordTexts({"Eva", "Brno", "3", "1.5"}, {0, 1, 2, 3});
    // Just column 0 is asked for, but the row does not exist yet, so the whole record goes in and
    // the town, count and price arrive too.
    EXPECT_EQ(0, store->fbSql->UpdateColumn(key, 0));
    EXPECT_EQ("Eva Brno 3 1.50",
              Scalar(db, "SELECT NAZEV || ' ' || MESTO || ' ' || POCET || ' ' || CENA FROM "
                         "ADRESY WHERE INDEXZAZNAMU = " +
                             std::to_string(key)));
    store->SetCurrentRecordTexts({tooLong.c_str()}, {0});
    responder.Answer("truncation", IDOK);
    // The row exists by now, so a refused write is an ordinary failed update: the row stays, and
    // the reload brings Eva back into the cell.
    EXPECT_EQ(-1, store->fbSql->UpdateColumn(key, 0));
    EXPECT_EQ("1", count());
    EXPECT_TRUE(store->fbSql->ReloadCurrentRecord());
    EXPECT_EQ("Eva", Row(*store, store->currentPosition).at(0));
    // The first insert has ended the waiting state. Had it not, this write would try to insert the
    // key a second time.
    EXPECT_EQ(0, store->fbSql->UpdateSelection(key));
    EXPECT_EQ("1", count());
    EXPECT_TRUE(responder.Unexpected().empty());
}

TEST_F(SqlStoreTest, ExistTableShowsOtherErrorsInTheDatabasesBox) {
    MakeAddresses();
    auto store = Addresses();
    db->Disconnect();
    // Both connections are closed before the file is removed, so the check below has to connect
    // again and meets the missing file.
    store->fbSql->connection->database->Disconnect();
    // A database that cannot be reached any more: the connect's box only.
    std::filesystem::remove(file);
    responder.Answer(u8"nebyl nalezen", IDOK);
    // False alone does not tell a missing table from a failed check: for a missing table no box
    // appears, for an error the database box does.
    EXPECT_FALSE(store->fbSql->ExistTable("ADRESY"));
    // (Before, the check went on without its connection and showed that in a second box under
    // its own caption.)
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    // The fixture's handle is let go here, since the database behind it no longer exists.
    db.reset();
}

// --- Network mode

TEST_F(SqlStoreTest, ServerStoreReadsAndWritesThroughTheLoopbackServer) {
    const std::string server = Env("FB_TEST_SERVER");
    if (server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    const std::string user = Env("FB_TEST_USER"), password = Env("FB_TEST_PASSWORD");
    // The process number in the name keeps runs that share the server's folder from using the same
    // file.
    const std::string remoteFile = Env("FB_TEST_DIR") + "/store_" + std::to_string(getpid()) + ".fdb";
    IBPP::Database remote = IBPP::DatabaseFactory(server, remoteFile, user, password, "", "WIN1250",
                                                  "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
    // DatabaseFactory only prepares the handle; Create makes the database on the server, with SQL
    // dialect 3.
    remote->Create(3);
    MakeTable(remote, "ADRESY", "NAZEV VARCHAR(40)");
    {
        QuorvelDw store("ADRESY", "SELECT * FROM ADRESY", user.c_str(), password.c_str(), server.c_str(),
                        remoteFile.c_str(), DB_KIND_COMPANY, true);
        ASSERT_FALSE(store.fbSql->readFailed);
        ASSERT_EQ(0, store.NewRecord());
        store.SetCurrentRecordTexts({"Říha 'a'"}, {0});
        EXPECT_EQ(0, store.fbSql->UpdateRecord(store.GetCurrentIndex()));
    }
    {
        // The first store has gone out of scope, so this one reads the name from the database and
        // not from memory.
        QuorvelDw again("ADRESY", "SELECT * FROM ADRESY", user.c_str(), password.c_str(), server.c_str(),
                        remoteFile.c_str(), DB_KIND_COMPANY, true);
        ASSERT_EQ(1, again.recordCount);
        EXPECT_EQ(u8"Říha 'a'", Row(again, 0)[0]);
    }
    // Asks the server how this connection came in, which shows that the test ran over the network
    // and not through the embedded engine.
    EXPECT_EQ("TCPv4",
              Scalar(remote, "SELECT RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') FROM RDB$DATABASE"));
    // The password no longer the server's (changed there after it accepted the login): the store
    // says so in Czech, naming the server and the database, once in the action.
    plat::NoteUserAction();
    {
        QuorvelDw refused("ADRESY", "SELECT * FROM ADRESY", user.c_str(), "nespravne", server.c_str(),
                          remoteFile.c_str(), DB_KIND_COMPANY, true);
        EXPECT_TRUE(refused.fbSql->readFailed);
        EXPECT_EQ(FB_EXECUTE_FAILED, refused.fbSql->Execute("UPDATE ADRESY SET NAZEV = 'x'"));
    }
    ASSERT_EQ(1u, responder.Boxes().size()) << ::testing::PrintToString(BoxTexts());
    const std::string text = responder.Boxes()[0].textUtf8;
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ(0u, text.rfind(u8"Server " + server + u8" odmítl přihlášení k databázi " + remoteFile, 0))
        << text;
    // The engine's English login message must not appear in the box; the Czech sentence stands in
    // its place.
    EXPECT_EQ(std::string::npos, text.find("Your user name")) << text;
    responder.Clear();
    // Drop deletes the database on the server, where removing the test's own folder would not
    // reach it.
    remote->Drop();
}

} // namespace
