// Statements on an embedded database: bound parameters, typed values, RETURNING and errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "FbTestSupport.h"
#include "fb/ibpp.h"
#include "plat/cstring.h"

namespace {

using fbtest::Exec;
using fbtest::Scalar;

// Runs SQL through the IBPP handles against an embedded database that is created anew for each
// test, and checks what comes back. The fixture builds the ITEMS table, a sequence and a unique
// index first, then starts the shared transaction tr and ties the statement st to it. Tests
// prepare, bind, execute and fetch through st, which sees its own uncommitted rows. Exec and
// Scalar get the database instead of tr, so work done in tr must be committed before Scalar reads
// it, and rows added by Exec are visible to tr after it has been committed and started again.
class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = fbtest::CreateEmbedded(folder.File("test.fdb"));
        Exec(db,
             "CREATE TABLE ITEMS (NAZEV VARCHAR(60), KOD CHAR(10), CENA NUMERIC(15,2), SAZBA NUMERIC(9,2), "
             "MNOZSTVI NUMERIC(4,1), POCET INTEGER, MALE SMALLINT, VELKE BIGINT, KURZ DOUBLE PRECISION, "
             "VAHA FLOAT, DATUM DATE, CAS TIME, OKAMZIK TIMESTAMP, POZNAMKA BLOB SUB_TYPE TEXT, "
             "PLATNE BOOLEAN, VYBERZAZNAMU INTEGER, INDEXZAZNAMU INTEGER NOT NULL)");
        Exec(db, "CREATE SEQUENCE SI_ITEMS");
        // A plain unique index instead of a key constraint: a duplicate then fails with the
        // no-duplicate code and the index name, which the error test tells apart from a primary
        // key violation.
        Exec(db, "CREATE UNIQUE INDEX ITEMS_INDEX ON ITEMS (INDEXZAZNAMU)");
        // Started after the table, sequence and index exist, so the snapshot of tr already
        // includes them.
        tr = IBPP::TransactionFactory(db);
        tr->Start();
        st = IBPP::StatementFactory(db, tr);
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the statement,
    // transaction and database handles are released before the folder holding their file.
    fbtest::TempFolder folder;
    IBPP::Database db;
    IBPP::Transaction tr;
    IBPP::Statement st;
};

TEST_F(StatementTest, BoundTextIsStoredAsDataWhateverItHolds) {
    const std::string texts[] = {
        "Příliš žluťoučký kůň úpěl ďábelské ódy", // code page 1250 in the binary
        "'; DROP TABLE ITEMS; --",
        "O'Brien \"uvozovky\" \\ %",
        "",
    };
    // Guards the test itself. Byte 1 follows the "P"; if the compiler kept the literals as UTF-8
    // it would be C5, and the comparisons below would run on the wrong bytes.
    ASSERT_EQ('\xF8', texts[0][1]); // "ř" in code page 1250
    // Prepared once and executed four times; each round overwrites both parameters, so no value of
    // the previous row is carried over.
    st->Prepare("INSERT INTO ITEMS (NAZEV, INDEXZAZNAMU) VALUES (?, ?)");
    ASSERT_EQ(2, st->Parameters());
    int index = 1;
    for (const std::string& text : texts) {
        st->Set(1, text);
        st->Set(2, index++);
        st->Execute();
        EXPECT_EQ(1, st->AffectedRows());
    }
    // Scalar works outside tr, so the four rows have to be committed before it can count them.
    tr->Commit();

    // A count of 4 also shows that the table survived the text containing DROP TABLE.
    EXPECT_EQ("4", Scalar(db, "SELECT COUNT(*) FROM ITEMS"));
    tr->Start();
    st->Execute("SELECT NAZEV, UPPER(NAZEV) FROM ITEMS ORDER BY INDEXZAZNAMU");
    for (const std::string& text : texts) {
        ASSERT_TRUE(st->Fetch());
        std::string stored;
        // Get returns true for NULL, so for the third text this proves that an empty string comes
        // back as an empty value and not as NULL.
        EXPECT_FALSE(st->Get(1, stored));
        EXPECT_EQ(text, stored);
    }
    EXPECT_FALSE(st->Fetch());
    // The engine knows the text as code page 1250: it upper-cases Czech letters.
    st->Execute("SELECT UPPER(NAZEV) FROM ITEMS WHERE INDEXZAZNAMU = 1");
    ASSERT_TRUE(st->Fetch());
    std::string upper;
    st->Get(1, upper);
    EXPECT_EQ("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY", upper);
}

TEST_F(StatementTest, ConnectionWithoutCharacterSetPassesCodePage1250BytesUnchanged) {
    const std::string text = "Účtenka č. 5 – žlutá";
    st->Prepare("INSERT INTO ITEMS (NAZEV, INDEXZAZNAMU) VALUES (?, 1)");
    st->Set(1, text);
    st->Execute();
    tr->Commit();
    db->Disconnect();
    IBPP::Database plain = IBPP::DatabaseFactory("", folder.File("test.fdb"), "SYSDBA", "", "", "", "");
    plain->Connect();
    // Compares bytes, not letters: text stored in another encoding would come back with a
    // different length, since "ž" is one byte in code page 1250 but two in UTF-8.
    EXPECT_EQ(text, Scalar(plain, "SELECT NAZEV FROM ITEMS"));
}

TEST_F(StatementTest, NullsBindAndReadAsNullAndLeaveTheVariable) {
    st->Prepare("INSERT INTO ITEMS (NAZEV, CENA, POCET, DATUM, INDEXZAZNAMU) VALUES (?, ?, ?, ?, 1)");
    for (int i = 1; i <= 4; ++i)
        st->SetNull(i);
    st->Execute();
    // Reads the row without a commit, because the select runs in the transaction that inserted it.
    st->Execute("SELECT NAZEV, CENA, POCET, DATUM, KOD, INDEXZAZNAMU FROM ITEMS");
    ASSERT_TRUE(st->Fetch());
    // The variables start with recognisable values, so a Get that wrote an empty text or a zero
    // for NULL would show up below.
    std::string text = "keep";
    double amount = 1.5;
    int32_t count = 9;
    IBPP::Date date{2000, 1, 1};
    EXPECT_TRUE(st->Get(1, text));
    EXPECT_TRUE(st->Get(2, amount));
    EXPECT_TRUE(st->Get(3, count));
    EXPECT_TRUE(st->Get(4, date));
    // KOD was left out of the insert, so it is NULL by default and not through SetNull. The
    // lower-case name also checks that columns are found regardless of case.
    EXPECT_TRUE(st->IsNull("kod"));
    EXPECT_FALSE(st->IsNull("IndexZaznamu"));
    EXPECT_EQ("keep", text);
    EXPECT_EQ(1.5, amount);
    EXPECT_EQ(9, count);
    EXPECT_EQ(2000, date.year);
}

TEST_F(StatementTest, ExactNumbersKeepTheirScale) {
    struct Case {
        const char* literal;
        // The stored integer before scaling: 1234.56 is 123456 with scale -2, that is 123456 ×
        // 10^-2.
        int64_t raw;
        int scale;
        double value;
        const char* text;
    } cases[] = {
        {"1234.56", 123456, -2, 1234.56, "1234.56"},
        {"-0.05", -5, -2, -0.05, "-0.05"},
        {"0", 0, -2, 0.0, "0.00"},
        {"9999999999999.99", 999999999999999, -2, 9999999999999.99, "9999999999999.99"},
    };
    int index = 1;
    for (const Case& c : cases) {
        // The value goes in as an SQL literal, so this test checks reading alone and does not
        // depend on parameter binding.
        Exec(db, std::string("INSERT INTO ITEMS (CENA, INDEXZAZNAMU) VALUES (") + c.literal + ", " +
                     std::to_string(index++) + ")");
    }
    tr->Commit(); // a snapshot sees only what was committed before it began
    tr->Start();
    st->Execute("SELECT CENA FROM ITEMS ORDER BY INDEXZAZNAMU");
    // NUMERIC(15,2) is held as a 64-bit integer with a scale. Type and scale are known before the
    // first Fetch.
    EXPECT_EQ(IBPP::sdLargeint, st->ColumnType(1));
    EXPECT_EQ(-2, st->ColumnScale(1));
    for (const Case& c : cases) {
        ASSERT_TRUE(st->Fetch());
        IBPP::Numeric exact;
        double value = 0;
        std::string text;
        st->Get(1, exact);
        st->Get(1, value);
        st->Get(1, text);
        EXPECT_EQ(c.raw, exact.value) << c.literal;
        EXPECT_EQ(c.scale, exact.scale) << c.literal;
        // Exact equality is fair here: the raw values are below 2^53, so one division by 100
        // rounds to the same double as the literal. Multiplying by 0.01 could differ in the last
        // bit.
        EXPECT_EQ(c.value, value) << c.literal;
        EXPECT_EQ(c.text, text) << c.literal;
        int64_t whole;
        // The refusal depends on the column's scale and not on the digits: the case "0" has
        // nothing to cut off and must throw as well.
        EXPECT_THROW(st->Get(1, whole), IBPP::WrongType) << "decimals must not be cut off";
    }
}

TEST_F(StatementTest, NumbersBindToExactColumnsWithoutLoss) {
    st->Prepare("INSERT INTO ITEMS (CENA, SAZBA, MNOZSTVI, INDEXZAZNAMU) VALUES (?, ?, ?, ?)");
    // Three routes into scaled columns: a ready Numeric, a double (21.0 becomes 2100 at scale -2)
    // and a text ("2.5" becomes 25 at scale -1).
    st->Set(1, IBPP::Numeric{123456, -2});
    st->Set(2, 21.0);
    st->Set(3, std::string("2.5"));
    st->Set(4, 1);
    st->Execute();
    st->Execute("SELECT CENA, SAZBA, MNOZSTVI FROM ITEMS");
    ASSERT_TRUE(st->Fetch());
    IBPP::Numeric cena, sazba, mnozstvi;
    st->Get(1, cena);
    st->Get(2, sazba);
    st->Get(3, mnozstvi);
    EXPECT_EQ(123456, cena.value);
    EXPECT_EQ(2100, sazba.value);
    EXPECT_EQ(25, mnozstvi.value);
    // The declared precision picks the storage: 9 digits fit a 32-bit integer, and the 4 digits of
    // MNOZSTVI fit a 16-bit one.
    EXPECT_EQ(IBPP::sdInteger, st->ColumnType(2));
    EXPECT_EQ(-2, st->ColumnScale(2));
    EXPECT_EQ(IBPP::sdSmallint, st->ColumnType(3));
    EXPECT_EQ(-1, st->ColumnScale(3));
}

TEST_F(StatementTest, ColumnsReportTypeNameAndTable) {
    // Prepared but not executed: the column descriptions are available as soon as the engine has
    // parsed the statement.
    st->Prepare("SELECT * FROM ITEMS");
    struct Case {
        const char* name;
        IBPP::SDT type;
    } cases[] = {
        {"NAZEV", IBPP::sdString},         {"KOD", IBPP::sdString},           {"CENA", IBPP::sdLargeint},
        {"SAZBA", IBPP::sdInteger},        {"MNOZSTVI", IBPP::sdSmallint},    {"POCET", IBPP::sdInteger},
        {"MALE", IBPP::sdSmallint},        {"VELKE", IBPP::sdLargeint},       {"KURZ", IBPP::sdDouble},
        {"VAHA", IBPP::sdFloat},           {"DATUM", IBPP::sdDate},           {"CAS", IBPP::sdTime},
        {"OKAMZIK", IBPP::sdTimestamp},    {"POZNAMKA", IBPP::sdBlob},        {"PLATNE", IBPP::sdBoolean},
        {"VYBERZAZNAMU", IBPP::sdInteger}, {"INDEXZAZNAMU", IBPP::sdInteger},
    };
    // An assertion that stops the test, because the loop below indexes the table by column number
    // and would run past its end if the counts differed.
    ASSERT_EQ(static_cast<int>(std::size(cases)), st->Columns());
    for (int i = 1; i <= st->Columns(); ++i) {
        // Columns are numbered from 1, the array from 0.
        const Case& c = cases[i - 1];
        EXPECT_STREQ(c.name, st->ColumnName(i));
        EXPECT_EQ(c.type, st->ColumnType(i)) << c.name;
        EXPECT_STREQ("ITEMS", st->ColumnTable(i));
        EXPECT_EQ(i, st->ColumnNum(c.name));
    }
    EXPECT_EQ(0, st->ColumnScale(8)); // BIGINT
    EXPECT_EQ(10, st->ColumnSize(2));
    EXPECT_THROW(st->ColumnNum("NEEXISTUJE"), IBPP::LogicException);
    // The table has 17 columns, so 0 and 18 are the nearest numbers outside the valid range.
    EXPECT_THROW(st->ColumnName(0), IBPP::LogicException);
    EXPECT_THROW(st->ColumnName(18), IBPP::LogicException);

    st->Prepare("SELECT MAX(INDEXZAZNAMU), 0 AS VYBERZAZNAMU, POCET AS KUSY FROM ITEMS GROUP BY POCET");
    // An expression without an alias is named after its function, while an alias replaces the
    // column's own name, as KUSY does for POCET.
    EXPECT_STREQ("MAX", st->ColumnName(1));
    EXPECT_STREQ("VYBERZAZNAMU", st->ColumnName(2));
    EXPECT_STREQ("KUSY", st->ColumnName(3));
    EXPECT_EQ(3, st->ColumnNum("Kusy"));
}

TEST_F(StatementTest, ValuesReadBackByNumberAndName) {
    Exec(db, "INSERT INTO ITEMS (NAZEV, KOD, POCET, MALE, VELKE, KURZ, VAHA, DATUM, CAS, OKAMZIK, PLATNE, "
             "VYBERZAZNAMU, INDEXZAZNAMU) VALUES ('Šroub', 'AB  ', -7, 32000, 5000000000, 25.125, 1.5, "
             "'2025-02-03', '09:05:07', '2025-02-03 09:05:07.1234', TRUE, 1, 42)");
    // Exec added the row after tr had begun, so tr needs a new snapshot to see it.
    tr->Commit();
    tr->Start();
    st->Execute("SELECT * FROM ITEMS");
    ASSERT_TRUE(st->Fetch());
    std::string nazev, kod, datumText, casText, okamzikText;
    int32_t pocet = 0, index = 0, vyber = 0;
    int16_t male = 0;
    int64_t velke = 0;
    double kurz = 0;
    float vaha = 0;
    bool platne = false;
    IBPP::Date datum;
    IBPP::Time cas;
    IBPP::Timestamp okamzik;
    st->Get("NAZEV", nazev);
    st->Get(2, kod);
    st->Get("POCET", pocet);
    st->Get("MALE", male);
    st->Get("VELKE", velke);
    st->Get("KURZ", kurz);
    st->Get("VAHA", vaha);
    st->Get("DATUM", datum);
    st->Get("DATUM", datumText);
    st->Get("CAS", cas);
    st->Get("CAS", casText);
    st->Get("OKAMZIK", okamzik);
    st->Get("OKAMZIK", okamzikText);
    st->Get("PLATNE", platne);
    st->Get("VyberZaznamu", vyber);
    st->Get("IndexZaznamu", index);
    EXPECT_EQ("Šroub", nazev);
    // CHAR(10) pads the value with blanks to its full length; reading it as text drops the
    // trailing ones.
    EXPECT_EQ("AB", kod);
    EXPECT_EQ(-7, pocet);
    EXPECT_EQ(32000, male);
    // Larger than 32 bits can hold, so a narrowing anywhere on the way would change it. The same
    // value serves for the refusals below.
    EXPECT_EQ(5000000000LL, velke);
    // 25.125 and 1.5 are exact in binary, so plain equality is safe for the double and the float.
    EXPECT_EQ(25.125, kurz);
    EXPECT_EQ(1.5f, vaha);
    EXPECT_EQ(2025, datum.year);
    EXPECT_EQ(2, datum.month);
    EXPECT_EQ(3, datum.day);
    EXPECT_EQ("2025-02-03", datumText);
    EXPECT_EQ(9, cas.hour);
    EXPECT_EQ(5, cas.minute);
    EXPECT_EQ(7, cas.second);
    EXPECT_EQ("09:05:07", casText);
    EXPECT_EQ(1234, okamzik.time.tenThousandths);
    EXPECT_EQ(3, okamzik.date.day);
    // The text form stops at whole seconds; the fraction .1234 is reachable through the typed
    // value, as tenThousandths.
    EXPECT_EQ("2025-02-03 09:05:07", okamzikText);
    EXPECT_TRUE(platne);
    EXPECT_EQ(1, vyber);
    EXPECT_EQ(42, index);

    // Values that do not fit the variable are refused, never cut.
    int32_t small = 0;
    int16_t tiny = 0;
    double number = 0;
    std::string text;
    EXPECT_THROW(st->Get("VELKE", small), IBPP::WrongType);
    EXPECT_THROW(st->Get("NAZEV", number), IBPP::WrongType);
    EXPECT_THROW(st->Get("VELKE", tiny), IBPP::WrongType);
    // POZNAMKA is NULL in this row, so the blob's type is refused before the null state could make
    // Get return quietly.
    EXPECT_THROW(st->Get("POZNAMKA", text), IBPP::WrongType);
    EXPECT_THROW(st->Get("DATUM", cas), IBPP::WrongType);
}

TEST_F(StatementTest, DatesAndTimesBindAsParameters) {
    st->Prepare("INSERT INTO ITEMS (DATUM, CAS, OKAMZIK, INDEXZAZNAMU) VALUES (?, ?, ?, 1)");
    // 29 February exists in 2024 but not in 2025, which makes the pair with the refused date
    // below.
    st->Set(1, IBPP::Date{2024, 2, 29});
    st->Set(2, IBPP::Time{23, 59, 58, 0});
    st->Set(3, IBPP::Timestamp{{1999, 12, 31}, {0, 0, 1, 5}});
    st->Execute();
    // Bad values are refused when they are set, so they never reach the engine; the row inserted
    // above stays as it was.
    EXPECT_THROW(st->Set(1, IBPP::Date{2025, 2, 29}), IBPP::WrongType);
    EXPECT_THROW(st->Set(2, IBPP::Time{24, 0, 0, 0}), IBPP::WrongType);
    tr->Commit();
    EXPECT_EQ("2024-02-29", Scalar(db, "SELECT DATUM FROM ITEMS"));
    EXPECT_EQ("23:59:58", Scalar(db, "SELECT CAS FROM ITEMS"));
    EXPECT_EQ("1999-12-31 00:00:01", Scalar(db, "SELECT OKAMZIK FROM ITEMS"));
    tr->Start();
    st->Execute("SELECT OKAMZIK FROM ITEMS");
    ASSERT_TRUE(st->Fetch());
    IBPP::Timestamp okamzik;
    st->Get(1, okamzik);
    // The text form does not show the fraction, so the 5 ten-thousandths are checked through the
    // typed value.
    EXPECT_EQ(5, okamzik.time.tenThousandths);
}

TEST_F(StatementTest, InsertReturningGivesTheNewKeyAtOnce) {
    st->Prepare(
        "INSERT INTO ITEMS (NAZEV, INDEXZAZNAMU) VALUES (?, NEXT VALUE FOR SI_ITEMS) RETURNING INDEXZAZNAMU");
    // RETURNING gives an insert a result column, although it opens no cursor.
    ASSERT_EQ(1, st->Columns());
    // A new sequence yields 1 first, so the expected keys are simply 1, 2 and 3.
    for (int expected = 1; expected <= 3; ++expected) {
        st->Set(1, "řádek");
        st->Execute();
        int32_t key = 0;
        // Unlike a select, the returned row can be read right after Execute without a Fetch.
        EXPECT_FALSE(st->Get(1, key));
        EXPECT_EQ(expected, key);
        // The row also comes from one Fetch, as a cursor's would.
        EXPECT_TRUE(st->Fetch());
        // One row per Execute: the second Fetch reports the end, and the next Execute makes a row
        // available again.
        EXPECT_FALSE(st->Fetch());
    }
    tr->Commit();
    EXPECT_EQ("3", Scalar(db, "SELECT COUNT(*) FROM ITEMS"));
}

TEST_F(StatementTest, BadStatementsCarryEngineCodeAndText) {
    // This row is outside the snapshot of tr, yet its duplicate is still refused, because unique
    // indexes are checked against committed rows whatever the snapshot shows.
    Exec(db, "INSERT INTO ITEMS (INDEXZAZNAMU) VALUES (1)");
    Exec(db, "CREATE TABLE KEYED (ID INTEGER NOT NULL PRIMARY KEY)");
    Exec(db, "INSERT INTO KEYED VALUES (1)");
    struct Case {
        const char* sql;
        int engineCode;
        // Needed beside the engine code: the first two cases share 335544569 and differ in -204
        // for the unknown table and -104 for the syntax error.
        int sqlCode;
        const char* inText;
    } cases[] = {
        {"SELECT * FROM NEEXISTUJE WHERE INDEXZAZNAMU = 0", 335544569, -204, "NEEXISTUJE"}, // isc_dsql_error
        {"SELEC 1 FROM RDB$DATABASE", 335544569, -104, "SELEC"},
        {"INSERT INTO ITEMS (INDEXZAZNAMU) VALUES (1)", 335544349, -803, "ITEMS_INDEX"}, // isc_no_dup
        {"INSERT INTO KEYED VALUES (1)", 335544665, -803, "KEYED"}, // isc_unique_key_violation
        {"INSERT INTO ITEMS (KOD, INDEXZAZNAMU) VALUES ('12345678901', 2)", 335544321, -802, "truncation"},
        {"INSERT INTO ITEMS (NAZEV) VALUES ('x')", 335544347, -625, "INDEXZAZNAMU"}, // isc_not_valid
    };
    for (const Case& c : cases) {
        try {
            // A new statement for each case, so no failure can influence the next one and st stays
            // unused until the check at the end.
            IBPP::Statement bad = IBPP::StatementFactory(db, tr);
            bad->Execute(c.sql);
            // Without this, a statement that wrongly succeeds would throw nothing and the case
            // would pass unnoticed.
            ADD_FAILURE() << "no error from " << c.sql;
        } catch (const IBPP::SQLException& e) {
            EXPECT_EQ(c.engineCode, e.EngineCode()) << c.sql << "\n" << e.ErrorMessage();
            EXPECT_EQ(c.sqlCode, e.SqlCode()) << c.sql;
            EXPECT_NE(std::string::npos, std::string(e.EngineMessage()).find(c.inText)) << e.EngineMessage();
            EXPECT_NE(std::string::npos, std::string(e.what()).find(e.EngineMessage()));
        }
    }
    // The transaction survives the failed statements.
    st->Execute("SELECT COUNT(*) FROM ITEMS");
    ASSERT_TRUE(st->Fetch());
}

TEST_F(StatementTest, UsageErrorsAreLogicExceptions) {
    EXPECT_THROW(st->Execute(), IBPP::LogicException); // nothing prepared
    EXPECT_THROW(st->Fetch(), IBPP::LogicException);
    st->Prepare("INSERT INTO ITEMS (NAZEV, INDEXZAZNAMU) VALUES (?, ?)");
    st->Set(1, "a");
    EXPECT_THROW(st->Execute(), IBPP::LogicException); // parameter 2 has no value
    // The statement has two parameters, so number 3 is out of range.
    EXPECT_THROW(st->Set(3, 1), IBPP::LogicException);
    st->Execute("SELECT NAZEV FROM ITEMS");
    std::string text;
    EXPECT_THROW(st->Get(1, text), IBPP::LogicException); // before the first Fetch
    // Neither attempt to insert ran, so the table is empty and the first Fetch already reports the
    // end.
    EXPECT_FALSE(st->Fetch());
}

TEST_F(StatementTest, ParameterTakesValuesOfAnyTypeInTurn) {
    st->Prepare("INSERT INTO ITEMS (NAZEV, INDEXZAZNAMU) VALUES (?, ?)");
    st->Set(1, 12345); // the engine makes text of the number
    st->Set(2, 1);
    st->Execute();
    st->Set(1, CString("čárka")); // then text again, in the parameter's character set
    // The opposite conversion: a text bound to an INTEGER column, which the lookup by INDEXZAZNAMU
    // = 2 below confirms.
    st->Set(2, std::string("2"));
    st->Execute();
    st->SetNull(1);
    st->Set(2, int64_t{3});
    st->Execute();
    tr->Commit();
    EXPECT_EQ("12345", Scalar(db, "SELECT NAZEV FROM ITEMS WHERE INDEXZAZNAMU = 1"));
    // Upper-casing proves the character set was restored after the number: bytes without one would
    // keep their lower-case accented letters.
    EXPECT_EQ("ČÁRKA", Scalar(db, "SELECT UPPER(NAZEV) FROM ITEMS WHERE INDEXZAZNAMU = 2"));
    // "<null>" is how Scalar shows NULL, which keeps it distinct from an empty text.
    EXPECT_EQ("<null>", Scalar(db, "SELECT NAZEV FROM ITEMS WHERE INDEXZAZNAMU = 3"));
}

TEST_F(StatementTest, PreparedStatementRunsAgainWithNewValues) {
    st->Prepare("INSERT INTO ITEMS (POCET, INDEXZAZNAMU) VALUES (?, ?)");
    for (int i = 1; i <= 100; ++i) {
        st->Set(1, i * 10);
        st->Set(2, i);
        st->Execute();
    }
    st->Prepare("UPDATE ITEMS SET VYBERZAZNAMU = ? WHERE POCET > ?");
    st->Set(1, 1);
    // POCET is ten times the row number, so "greater than 500" leaves out row 50 and takes rows 51
    // to 100, which makes 50 rows.
    st->Set(2, 500);
    st->Execute();
    EXPECT_EQ(50, st->AffectedRows());
    st->Prepare("SELECT SUM(POCET), COUNT(*) FROM ITEMS WHERE VYBERZAZNAMU = ?");
    st->Set(1, 1);
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    // 64-bit variables, because the engine returns the sum of an INTEGER column and a count as
    // BIGINT.
    int64_t sum = 0, count = 0;
    st->Get(1, sum);
    st->Get(2, count);
    // Rows 51 to 100 add up to (51 + 100) × 50 / 2 = 3775, and ten times that is 37750.
    EXPECT_EQ(37750, sum);
    EXPECT_EQ(50, count);
}

} // namespace
