// The template database built from the schema script: columns the program addresses by
// position, the statements of the stores, new keys, the template's rows; the copy for a company
// and the company list.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CompanyDatabase.h"
#include "app/SchemaScripts.h"
#include "document/KmxPdfWriter.h"

namespace apptest {
namespace {

using namespace QuorvelUniDLL;

// A semicolon ends a statement only outside quotes and comments. Comments are dropped, blanks
// around a statement are cut and empty statements are left out. In the third case two of the three
// semicolons lie in comments, so only the one after A separates and the result is "A" and "B". The
// last statement needs no semicolon of its own.
TEST(SplitSqlStatements, SplitsOutsideQuotesAndComments) {
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    } cases[] = {
        {"A; B;", {"A", "B"}},
        {"INSERT INTO T VALUES ('a;b', 'it''s; x');", {"INSERT INTO T VALUES ('a;b', 'it''s; x')"}},
        {"-- a; comment\nA;\n/* b; c */ B", {"A", "B"}},
        {"SELECT \"X;Y\" FROM T; ; ", {"SELECT \"X;Y\" FROM T"}},
        {"INSERT INTO T VALUES ('-- no comment'); C", {"INSERT INTO T VALUES ('-- no comment')", "C"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.statements, SplitSqlStatements(c.script)) << c.script;
}

// Works on the text of the script alone, without a database, so it relies on how the statements
// are spelled: one blank between the words and one after the table's name.
TEST(SchemaScripts, CompanyScriptCreatesEveryTableOnceWithItsSequence) {
    std::set<std::string> tables, sequences;
    for (const std::string& s : SplitSqlStatements(kCompanySchemaScript)) {
        // rfind with position 0 can match only at the start, so the same words further inside a
        // statement do not count.
        if (s.rfind("CREATE TABLE ", 0) == 0) {
            // "CREATE TABLE " has 13 characters, so the name runs from offset 13 to the next
            // blank: in "CREATE TABLE MJ (" that blank is at 15, which gives the two characters
            // "MJ". insert reports false for a name already in the set, and that is how a table
            // created twice is noticed.
            EXPECT_TRUE(tables.insert(s.substr(13, s.find(' ', 13) - 13)).second) << s;
        }
        // The prefix has 19 characters and the whole rest of the statement is taken as the name.
        // Anything written after the name, such as a start value, would make it differ from its
        // table and fail the comparison of the sets.
        if (s.rfind("CREATE SEQUENCE SI_", 0) == 0)
            sequences.insert(s.substr(19));
    }
    // A table added to the script changes this count and the one in
    // NewRecordOnEveryTableGetsAKeyAboveTheTemplatesRows. Comparing the two sets finds a table
    // without a sequence as well as a sequence without a table.
    EXPECT_EQ(60u, tables.size());
    EXPECT_EQ(tables, sequences);
}

// Gives these tests a suite name of their own. Each of them starts on a fresh copy of the
// template, so it may write to the file without disturbing the next.
class TemplateTest : public CompanyTest {};

// A column inserted before a listed one shifts it and fails here. The list holds chosen columns
// only; the loops after it check the rules that hold for all tables, so a new table is covered
// there without an entry.
TEST_F(TemplateTest, ColumnsSitAtThePositionsTheProgramAddresses) {
    // The position counts from 0, as RDB$FIELD_POSITION does, and the type is spelled the way
    // ColumnType returns it: NUMERIC(13,5) is precision 13 with 5 decimal places.
    struct Column {
        const char* table;
        int position;
        const char* name;
        const char* type;
    } columns[] = {
        {"ADRESY", 0, "NAZEVFIRMY", "VARCHAR(255)"},
        {"ADRESY", 3, "JMENOPRIJMENI", "VARCHAR(255)"},
        {"ADRESY", 4, "ULICECISLODOMU", "VARCHAR(255)"},
        {"ADRESY", 6, "OBEC", "VARCHAR(255)"},
        {"ADRESY", 7, "TELEFONMAIL", "VARCHAR(255)"},
        {"ADRESY", 8, "CENOVAKATEGORIE", "VARCHAR(255)"},
        {"ADRESY", 9, "SPLATNOSTDNI", "INTEGER"},
        {"ADRESY", 10, "KOD1", "VARCHAR(255)"},
        {"ADRESY", 11, "KOD2", "VARCHAR(255)"},
        {"ADRESY", 16, "VYBERZAZNAMU", "INTEGER"},
        {"ADRESY", 17, "INDEXZAZNAMU", "INTEGER"},
        {"BANKOVNIUCTY", 2, "CISLOUCTU", "VARCHAR(255)"},
        {"BANKOVNIUCTY_221", 0, "DATUMPLATBY", "INTEGER"},
        {"BANKOVNIUCTY_221", 2, "CISLOUHRAZENEHODOKLADU", "INTEGER"},
        {"BANKOVNIUCTY_221", 8, "PRIJEM", "DOUBLE"},
        {"POKLADNA_211", 0, "DATUMPLATBY", "INTEGER"},
        {"EVIDENCEZAPOCTU", 0, "DATUMZAPOCTU", "INTEGER"},
        {"EVIDENCEZAPOCTU", 12, "MENAPLATBY", "VARCHAR(255)"},
        {"CISELNIKDOKLADU", 0, "NAZEVDOKLADU", "VARCHAR(255)"},
        {"CISELNIKDOKLADU", 2, "CISLODOKLADU", "INTEGER"},
        {"CISELNIKDOKLADU", 3, "TYPUHRADY", "VARCHAR(255)"},
        {"CISELNIKDOKLADUSKLAD", 2, "CISLODOKLADU", "INTEGER"},
        {"CISELNIKKATEGORIISKLAD", 0, "ZKRATKAKATEGORIEZBOZI", "VARCHAR(255)"},
        {"CISELNIKSLEV", 0, "NAZEVSLEVY", "VARCHAR(255)"},
        {"CISELNIKSLEV", 2, "PROCENTOSLEVY", "DOUBLE"},
        {"EVIDENCEZALOH", 0, "DATUMVYSTAVENI", "INTEGER"},
        {"EVIDENCEZALOH", 5, "CASTKAZALOHY", "DOUBLE"},
        {"KATEGORIECEN", 2, "SLEVAPROCENTA", "DOUBLE"},
        {"KATEGORIEZBOZI", 0, "ZKRATKAKATEGORIEZBOZI", "VARCHAR(255)"},
        {"KATEGORIEPRACE", 0, "ZKRATKAKATEGORIEZBOZI", "VARCHAR(255)"},
        {"KNIHAFAKTUR", 0, "CISLOFA", "INTEGER"},
        {"KNIHAFAKTUR", 1, "DATUMVYSTA", "INTEGER"},
        {"KNIHAFAKTUR", 2, "DATUMDPH", "INTEGER"},
        {"KNIHAFAKTUR", 3, "DATUMSPLA", "INTEGER"},
        {"KNIHAFAKTUR", 4, "NUMODBERATEL", "INTEGER"},
        {"KNIHAFAKTUR", 9, "TEXTTOP", "VARCHAR(1000)"},
        {"KNIHAFAKTUR", 11, "TEXTHLAVICKA", "VARCHAR(1000)"},
        {"KNIHAFAKTUR", 12, "TEXTPATA", "VARCHAR(1000)"},
        {"KNIHAFAKTUR", 14, "SUMBDPHZAKLADNI", "DOUBLE"},
        {"KNIHAFAKTUR", 19, "SUMSDPHSNIZENA", "DOUBLE"},
        {"KNIHAFAKTUR", 20, "SUMBEZDPH0", "DOUBLE"},
        {"KNIHAFAKTUR", 21, "SUMMIMODPH", "DOUBLE"},
        {"KNIHAFAKTUR", 23, "ZAOKROUHLENICELKU", "INTEGER"},
        {"KNIHAFAKTUR", 26, "MENA", "VARCHAR(1000)"},
        {"KNIHAFAKTUR", 29, "SUMBDPHDSNIZENA", "NUMERIC(13,5)"},
        {"KNIHAFAKTUR", 30, "SUMDPHDSNIZENA", "NUMERIC(13,5)"},
        {"KNIHAFAKTUR", 31, "SUMSDPHDSNIZENA", "NUMERIC(13,5)"},
        {"KNIHAFAKTUR", 33, "INDEXZAZNAMU", "INTEGER"},
        {"KNIHAFAKTURPOLOZKY", 0, "CISLORADKU", "INTEGER"},
        {"KNIHAFAKTURPOLOZKY", 6, "SAZBAPOLOZKY", "VARCHAR(1)"},
        {"KNIHAFAKTURPOLOZKY", 7, "CISLOZODEDEV", "INTEGER"},
        {"KNIHAFAKTURPOLOZKY", 8, "RADAZODEDEV", "VARCHAR(255)"},
        {"KODYMARKSKUP", 0, "KOD", "VARCHAR(255)"},
        {"KODYZAKAZNIKU", 0, "KOD", "VARCHAR(255)"},
        {"KURZY", 0, "KODMENY", "VARCHAR(255)"},
        {"KURZY", 1, "KURZOD", "INTEGER"},
        {"KURZY", 3, "KURZ", "DOUBLE"},
        {"LANGUAGE", 7, "POLSKY", "VARCHAR(255)"},
        {"LANGUAGE", 9, "INDEXZAZNAMU", "INTEGER"},
        {"LOCALIZEPRINT", 2, "SLOUPECJAZYKA", "VARCHAR(255)"},
        {"ZBOZI", 0, "NAZEV", "VARCHAR(255)"},
        {"ZBOZI", 8, "CENA3", "DOUBLE"},
        {"ZBOZI", 14, "STAVMNOZ", "DOUBLE"},
        {"MATERIAL", 16, "INDEXZAZNAMU", "INTEGER"},
        {"MJ", 0, "ZKRATKAMJ", "VARCHAR(255)"},
        {"ODBERATELE_311", 2, "CISLODOKLADU", "INTEGER"},
        {"ODBERATELE_311", 4, "TEXTPOHL", "VARCHAR(255)"},
        {"ODBERATELE_311", 6, "CELKEMMD", "DOUBLE"},
        {"ODBERATELE_311", 7, "CELKEMDAL", "DOUBLE"},
        {"ODBERATELE_311", 10, "MENA", "VARCHAR(255)"},
        {"PARAMETRY", 1, "NAZEVPARAMETRU", "VARCHAR(255)"},
        {"PARAMETRY", 2, "HODNOTATEXT", "VARCHAR(255)"},
        {"PARAMFAKTURA", 2, "TEXTHORNI", "VARCHAR(1000)"},
        {"PARAMFAKTURA", 3, "TEXTDOLNI", "VARCHAR(1000)"},
        {"PARAMFAKTURA", 5, "VATROUNDING", "INTEGER"},
        {"PARAMFIRMA", 0, "NAZEVFIRMY", "VARCHAR(255)"},
        {"PARAMFIRMA", 5, "PSC", "VARCHAR(255)"},
        {"PARAMFIRMA", 6, "STATUSPLATCEDPH", "INTEGER"},
        {"PARAMPRODEJCEN", 0, "SELLINGPRICEMODE", "INTEGER"},
        {"PARAMPRODEJCEN", 1, "PRICEROUNDING", "INTEGER"},
        {"PARAMSKLADCEN", 0, "STOCKVALUATIONMETHOD", "INTEGER"},
        {"SAZBYDPH", 0, "ZKRATKA", "VARCHAR(255)"},
        {"SAZBYDPH", 1, "SAZBA", "DOUBLE"},
        {"SAZBYDPH", 4, "PLATIDO", "INTEGER"},
        {"SEZNAMMEN", 0, "KOD", "VARCHAR(255)"},
        {"SEZNAMMEN", 2, "MNOZSTVIMENY", "DOUBLE"},
        {"SKLADI", 1, "MERNAJEDNOTKA", "VARCHAR(255)"},
        {"SKLADI", 5, "POZNAMKA", "VARCHAR(1000)"},
        {"SKLADI", 6, "PRODCENA1", "DOUBLE"},
        {"SKLADI", 11, "JEDNOTKOVEOCENENI", "DOUBLE"},
        {"SKLADI", 14, "ZUSTATEKNASKLADEMJ", "DOUBLE"},
        {"SKLADI", 18, "ZUSTATEKNASKLADECENA", "DOUBLE"},
        {"SKLADI", 19, "KODPOLOZKY", "VARCHAR(255)"},
        {"SKLADPRIJEM", 0, "DATUMPOHYBU", "INTEGER"},
        {"SKLADPRIJEM", 2, "INDEXPOLOZKY", "INTEGER"},
        {"SKLADPRIJEM", 6, "INDEXADRESY", "INTEGER"},
        {"SKLADPRIJEM", 12, "DRUHPOHYBU", "VARCHAR(1)"},
        {"SKLADVYDEJ", 14, "CENAZAMJPRODEJ", "DOUBLE"},
        {"SKLADTEXTY", 0, "TEXT", "VARCHAR(255)"},
        {"TEXTYZODEDEV1", 0, "TEXT", "VARCHAR(350)"},
        {"TEXTYZODEDEV2", 0, "TEXT", "VARCHAR(350)"},
        {"VYROBCI", 0, "NAZEVVYROBCE", "VARCHAR(255)"},
        {"VYROBCI", 4, "OBEC", "VARCHAR(255)"},
        {"VYROBCI", 9, "ICVYROBCE", "VARCHAR(255)"},
        {"VZORYFAKTUR", 0, "CISLOFA", "INTEGER"},
        {"VZORYFAKTUR", 28, "RADAFA", "VARCHAR(255)"},
        {"VZORYFAKTURPOLOZKY", 7, "CISLOVZORU", "INTEGER"},
        {"ZPUSOBUHRADY", 0, "ZPUSOBUHRADY", "VARCHAR(255)"},
        {"USERS_QV", 3, "PASSWORD", "VARCHAR(250)"},
        {"USERS_GRANTS", 0, "USERNAME", "VARCHAR(50)"},
        {"USERS_GRANTS", 8, "PREPNUTIUCETNIJEDNOTKY", "INTEGER"},
        {"USERS_QV_LOG", 3, "CAS", "INTEGER"},
        {"LOGIST_SKLAD", 1, "DOKLADODESLANI", "VARCHAR(100)"},
        {"LOGIST_OBAL", 26, "CENACELK_ZUST", "NUMERIC(13,5)"},
        {"LOGIST_KOMISE_V", 28, "INDEXZAZNAMU", "INTEGER"},
        {"QV_SYS_LOG", 1, "VYBERZAZNAMU", "INTEGER"},
        {"OBDOBISKLAD", 3, "INDEXZAZNAMU", "INTEGER"},
    };
    // Asks for the name at a position, not for the position of a name, so a failure shows which
    // column sits there now.
    for (const Column& c : columns) {
        // System tables hold unquoted names in upper case, so the table names in the list must be
        // upper case too.
        auto rows = Rows(Db(), std::string("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                           "RDB$RELATION_NAME = '") +
                                   c.table + "' AND RDB$FIELD_POSITION = " + std::to_string(c.position));
        // Has to stop the test: with no column at that position, rows[0] would be read from an
        // empty list.
        ASSERT_EQ(1u, rows.size()) << c.table << " " << c.position;
        EXPECT_EQ(c.name, rows[0][0]) << c.table << " " << c.position;
        EXPECT_EQ(c.type, ColumnType(Db(), c.table, c.name)) << c.table << "." << c.name;
    }
    // Every table ends with the chosen flag and the key; every text is Czech-ordered WIN1250.
    for (const auto& row :
         Rows(Db(), "SELECT TRIM(R.RDB$RELATION_NAME), COUNT(*) FROM RDB$RELATION_FIELDS R JOIN "
                    "RDB$RELATIONS T ON T.RDB$RELATION_NAME = R.RDB$RELATION_NAME WHERE "
                    "T.RDB$SYSTEM_FLAG = 0 AND T.RDB$VIEW_BLR IS NULL GROUP BY 1")) {
        // Positions count from 0, so the last one is the column count less one. KNIHAFAKTUR has
        // its key at 33, which means 34 columns, last = 33, and the next query takes positions 32
        // and 33.
        const int last = std::stoi(row[1]) - 1;
        auto tail =
            Rows(Db(), "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '" +
                           row[0] + "' AND RDB$FIELD_POSITION >= " + std::to_string(last - 1) +
                           " ORDER BY RDB$FIELD_POSITION");
        // Also notices a gap in the positions: the count would then be lower than the highest
        // position suggests, and more than two columns would come back.
        ASSERT_EQ(2u, tail.size()) << row[0];
        EXPECT_EQ("VYBERZAZNAMU", tail[0][0]) << row[0];
        EXPECT_EQ("INDEXZAZNAMU", tail[1][0]) << row[0];
    }
    // Only the lines of text columns are looked at; numbers, indexes and sequences carry no
    // character set. A VARCHAR declared without the collation would sort Czech names in another
    // order than the rest.
    for (const std::string& line : Metadata(Db())) {
        if (line.find(" VARCHAR(") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find(" WIN1250 WIN_CZ")) << line;
        }
    }
}

// Returns the lines of a test data file in their order, without the empty ones. A file that cannot
// be opened gives an empty list and no error, so a caller has to check the number of lines before
// it loops over them.
std::vector<std::string> Lines(const char* name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// In every print language the invoice table's VAT-rate header fits the 11 mm between the right
// edges of the total's header (x 1840) and its own (x 1950), at the head's largest size (10 points,
// bold Helvetica) as the PDF writer estimates it, so the two headers never run into each other.
TEST_F(TemplateTest, TheVatRateHeaderOfEveryLanguageFitsItsColumn) {
    // The star is needed because the languages are read by column position below: the texts sit in
    // columns 0 to 7, with POLSKY as the last.
    const auto rows = Rows(Db(), "SELECT * FROM LANGUAGE WHERE INDEXZAZNAMU = 22");
    ASSERT_EQ(1u, rows.size());
    KmxPdfWriter writer;
    writer.family = "Helvetica";
    writer.size = 10.0f;
    // Both edges are converted first and subtracted afterwards, so a constant offset in the
    // conversion cancels out and only the width remains.
    const double room = KmxToPdfX(1950) - KmxToPdfX(1840);
    // Each language is an expectation of its own, so one run names every text that is too wide. A
    // text exactly as wide as the room fails too.
    for (int language = 0; language < 8; ++language)
        EXPECT_LT(writer.EstimateTextWidth(rows[0][language].c_str()), room) << rows[0][language];
}

TEST_F(TemplateTest, EveryStoreSelectLoadsWithoutABox) {
    std::vector<std::string> selects = Lines("store-selects.txt");
    // Without this check a missing data file would give an empty list, and the test would pass
    // without having run a single statement.
    ASSERT_GT(selects.size(), 90u);
    // Report statements that join the book, receivables, customers, suppliers and movements
    // and name their columns unqualified; the warehouse and logistics reports that group and
    // nest their queries.
    const std::vector<std::string> reports = Lines("report-selects.txt");
    // An exact count, so a report added to or removed from the data file has to be entered here as
    // well.
    ASSERT_EQ(47u, reports.size());
    selects.insert(selects.end(), reports.begin(), reports.end());
    // Every statement gets a store of its own on the test's copy. Opening it must show no box and
    // reading must return 0. Expectations are used instead of assertions, so one run lists all the
    // statements that fail.
    for (const std::string& select : selects) {
        // The store is named after the first relation its SELECT reads, past derived tables.
        size_t from = select.find(" FROM ") + 6;
        // " FROM " has six characters, so from points at what follows it. In "SELECT A FROM
        // (SELECT B FROM C WHERE ..." that is a bracket first; the loop moves on to the inner FROM
        // and stops at C. The statements must therefore write FROM in upper case with a blank on
        // both sides.
        while (select[from] == '(')
            from = select.find(" FROM ", from) + 6;
        // The name ends at a blank or a comma. When it is the last word, find_first_of returns
        // npos, the length becomes larger than what is left, and substr takes everything up to the
        // end.
        std::string table = select.substr(from, select.find_first_of(" ,", from) - from);
        QuorvelDw store(table.c_str(), select.c_str(), "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
        EXPECT_TRUE(responder.Boxes().empty()) << select;
        EXPECT_EQ(0, store.fbSql->SQLReadData()) << select;
        // Boxes collect in the responder, so without this one failing statement would make all the
        // following ones look bad.
        responder.Clear();
    }
}

// The statements run in the order of the file on one copy of the template, so a later one sees
// what the earlier ones wrote.
TEST_F(TemplateTest, EveryWriteStatementRuns) {
    const std::vector<std::string> writes = Lines("store-writes.txt");
    // Guards against a missing file, as in the test of the SELECTs, and pins the number of
    // statements.
    ASSERT_EQ(11u, writes.size());
    for (const std::string& statement : writes) {
        // The table is the second word of an UPDATE, the third of a DELETE or an INSERT.
        std::istringstream words(statement);
        // Both reads go into the same string, so the second word replaces the first: "UPDATE ZBOZI
        // SET ..." leaves ZBOZI, while "DELETE FROM MJ ..." leaves FROM and needs the third read
        // below. In an INSERT a blank must follow the table's name, or the bracket would become
        // part of it.
        std::string table;
        words >> table >> table;
        if (statement.rfind("UPDATE", 0) != 0)
            words >> table;
        // A store needs a SELECT to open. The key -1 keeps it from loading records, as only its
        // connection is wanted here.
        QuorvelDw store(table.c_str(), ("SELECT * FROM " + table + " WHERE INDEXZAZNAMU = -1").c_str(),
                        "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
        EXPECT_EQ(FB_EXECUTE_DONE, store.fbSql->Execute(statement.c_str())) << statement;
    }
}

// A sequence that starts too low would hand out a key that a row of the template already has.
// Comparing the new key with the highest existing one finds this on each table, including those
// that start empty.
TEST_F(TemplateTest, NewRecordOnEveryTableGetsAKeyAboveTheTemplatesRows) {
    // The tables come from the system tables and not from a list, so a new table is tested by
    // itself. RDB$VIEW_BLR is filled for views only, which keeps them out.
    auto tables =
        Rows(Db(), "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
                   "RDB$VIEW_BLR IS NULL");
    ASSERT_EQ(60u, tables.size());
    for (const auto& row : tables) {
        // Must be read before the new record is made, or its key would be the largest. MAX of an
        // empty table is NULL; COALESCE turns it into 0, so stoi gets a number.
        const int largest =
            std::stoi(Rows(Db(), "SELECT COALESCE(MAX(INDEXZAZNAMU), 0) FROM " + row[0])[0][0]);
        QuorvelDw store(row[0].c_str(), ("SELECT * FROM " + row[0]).c_str(), "SYSDBA", "", "", file.c_str(),
                        DB_KIND_COMPANY, true);
        // Stops the test on failure, because the current index would then not belong to a new
        // record.
        ASSERT_EQ(0, store.NewRecord()) << row[0];
        EXPECT_GT(store.GetCurrentIndex(), largest) << row[0];
        // Counted over the test's own connection, which sees committed rows only, so "1" shows
        // that the store has really saved the record and not merely holds it in an open
        // transaction.
        EXPECT_EQ("1", Rows(Db(), "SELECT COUNT(*) FROM " + row[0] + " WHERE INDEXZAZNAMU = " +
                                      std::to_string(store.GetCurrentIndex()))[0][0])
            << row[0];
    }
}

// A store's highest key is a look-up of the key's descending index on every table; the upgrade
// chain gives the index to an older database's tables (pinned by the upgrade tests' schema
// comparison).
TEST_F(TemplateTest, EveryTablesKeyHasADescendingIndex) {
    // The query lists the tables that lack the index, so an empty result means that every table
    // has one.
    EXPECT_TRUE(Rows(Db(), kTablesWithoutKeyIndex).empty());
    // Firebird marks a descending index with type 1. Checking one index directly by its name also
    // pins the naming, "IXD_" and the table.
    EXPECT_EQ("1", Rows(Db(), "SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                              "'IXD_CISELNIKKATEGORIISKLAD'")[0][0]);
}

// Each fact compares the complete result, so an extra, missing or moved row fails as well as a
// changed value. Where a query has no ORDER BY, the order in which the engine delivers the rows
// counts too.
TEST_F(TemplateTest, TheTemplateHoldsTheRowsTheProgramReadsByPosition) {
    // LANGUAGE has 47 rows with keys from 1 to 47, so there is no gap and the text at position n
    // has the key n + 1: text 5 is the row with key 6. Dates are numbers in the form year, month,
    // day; the rate "Z" of 20 ends with 20121231 and the one of 21 starts with 20130101, so the
    // periods join without a hole or an overlap.
    struct Fact {
        const char* query;
        std::vector<std::vector<std::string>> rows;
    } facts[] = {
        {"SELECT NAZEVKATEGORIE FROM KATEGORIECEN", {{"S"}, {"D1"}, {"D2"}}},
        {"SELECT FIRST 1 KOD FROM SEZNAMMEN ORDER BY KOD", {{"CZK"}}},
        {"SELECT NARODNIMENA FROM PARAMFAKTURA", {{"CZK"}}},
        {"SELECT INDEXZAZNAMU FROM BANKOVNIUCTY", {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}}},
        {"SELECT INDEXZAZNAMU FROM PARAMSKLADCEN", {{"1"}, {"2"}}},
        {"SELECT COUNT(*) FROM PARAMPRODEJCEN", {{"1"}}},
        {"SELECT NAZEVFIRMY, IC, DIC FROM PARAMFIRMA",
         {{"Název firmy - údaje přepište", "12345678", "CZ12345678"}}},
        {"SELECT HODNOTATEXT FROM PARAMETRY WHERE NAZEVPARAMETRU = 'BakPath'",
         {{"C:\\Zaloha_Data_Morvanika"}}},
        {"SELECT COUNT(*) FROM PARAMETRY WHERE NAZEVPARAMETRU STARTING WITH 'Upgrade ' AND HODNOTATEXT = "
         "'Ano' "
         "AND UZIVATEL = 'DefaultUser'",
         {{"9"}}},
        {"SELECT COUNT(*), MIN(INDEXZAZNAMU), MAX(INDEXZAZNAMU) FROM LANGUAGE", {{"47", "1", "47"}}},
        {"SELECT ANGLICKY FROM LANGUAGE WHERE INDEXZAZNAMU = 37", {{"PAID IN CASH date:"}}},
        {"SELECT CESKY, POLSKY FROM LANGUAGE WHERE INDEXZAZNAMU = 47",
         {{"Jednotková cena", "Cena jednostkowa"}}},
        // Texts 5, 7 and 42 name the constant symbol, the bank and the stamp-and-signature lines.
        {"SELECT CESKY, ANGLICKY FROM LANGUAGE WHERE INDEXZAZNAMU IN (6, 8, 43) ORDER BY INDEXZAZNAMU",
         {{"Konstantní symbol:", "Constant symbol:"},
          {"Banka:", "Bank:"},
          {"Razítko a podpis", "Stamp and signature"}}},
        {"SELECT NEMECKY, FRANCOUZSKY, POLSKY FROM LANGUAGE WHERE INDEXZAZNAMU = 21",
         {{"Gesamt", "Total", "Razem"}}},
        {"SELECT COUNT(*) FROM LANGUAGE WHERE CESKY = '' OR ANGLICKY = '' OR NEMECKY = '' OR FRANCOUZSKY = "
         "'' OR "
         "ITALSKY = '' OR SPANELSKY = '' OR SLOVENSKY = '' OR POLSKY = ''",
         {{"0"}}},
        {"SELECT COUNT(*) FROM NAMEFAKT", {{"10"}}},
        {"SELECT TYPUHRADY FROM CISELNIKDOKLADU ORDER BY INDEXZAZNAMU", {{"N"}, {"H"}, {"B"}, {"Z"}}},
        {"SELECT TYPUHRADY, CISLODOKLADU FROM CISELNIKDOKLADUSKLAD ORDER BY INDEXZAZNAMU",
         {{"NSP", "1"},
          {"NSV", "1"},
          {"NLGP", "1"},
          {"NLGS", "1"},
          {"NLGO", "1"},
          {"NLGKP", "1"},
          {"NLGKV", "1"}}},
        {"SELECT ZKRATKA, SAZBA, PLATIOD, PLATIDO FROM SAZBYDPH ORDER BY INDEXZAZNAMU",
         {{"Z", "20", "20000101", "20121231"},
          {"S", "14", "20000101", "20121231"},
          {"P", "0", "20000101", "22000101"},
          {"p", "0", "20000101", "22000101"},
          {"S", "15", "20130101", "20231231"},
          {"Z", "21", "20130101", "22000101"},
          {"D", "10", "20000101", "20231231"},
          {"S", "12", "20240101", "22000101"},
          {"D", "12", "20240101", "22000101"}}},
        {"SELECT KODMENY, KURZOD, KURZDO, KURZ FROM KURZY", {{"CZK", "20000101", "22000101", "1"}}},
        {"SELECT USERNAME, PASSWORD FROM USERS_QV", {{"Admin", ""}}},
        {"SELECT USERNAME, ADMINISTRACE FROM USERS_GRANTS", {{"Admin", "1"}}},
        {"SELECT CHAR_LENGTH(TEXT) FROM TEXTYZODEDEV2 WHERE INDEXZAZNAMU = 1", {{"132"}}},
    };
    for (const Fact& f : facts) {
        // Not const, as the loop below rewrites cells. A cell is taken for a number when it has a
        // dot and otherwise only digits, so "20.000000" becomes "20" while a text or a negative
        // number stays as it is. The fraction is cut off, so the expected values here have to be
        // whole numbers.
        auto rows = Rows(Db(), f.query);
        // Doubles read as "20.000000": compared as their whole numbers.
        for (auto& row : rows)
            for (auto& cell : row)
                if (cell.find('.') != std::string::npos &&
                    cell.find_first_not_of("0123456789.") == std::string::npos)
                    cell = std::to_string(std::stoi(cell));
        EXPECT_EQ(f.rows, rows) << f.query;
    }
}

// The three rows have different keys, 100 to 102, so only the pair of number and series can
// collide. (1, FA) is taken, the second (1, FA) is refused with a code of its own, and (1, FB)
// passes because the series differs.
TEST_F(TemplateTest, TheBookRefusesASecondInvoiceOfOneNumberAndSeries) {
    QuorvelDw store("KNIHAFAKTUR", "SELECT * FROM KNIHAFAKTUR ORDER BY CISLOFA", "SYSDBA", "", "",
                    file.c_str(), DB_KIND_COMPANY, true);
    EXPECT_EQ(FB_EXECUTE_DONE, store.fbSql->Execute("INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) "
                                                    "VALUES (1, 'FA', 100)"));
    EXPECT_EQ(FB_EXECUTE_DUPLICATE,
              store.fbSql->Execute("INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) "
                                   "VALUES (1, 'FA', 101)"));
    EXPECT_EQ(FB_EXECUTE_DONE, store.fbSql->Execute("INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) "
                                                    "VALUES (1, 'FB', 102)"));
    // Rows that hold only their key do not collide.
    EXPECT_EQ(0, store.NewRecord());
    // The second record is the one that matters: it is the first to meet another row with neither
    // number nor series. A unique index in Firebird lets such rows stand side by side, as NULLs do
    // not count as equal.
    EXPECT_EQ(0, store.NewRecord());
}

// Does not build on CompanyTest, which would put firma.fdb into the folder; the tests here decide
// themselves which files exist.
class CopyTest : public dwtest::StoreTest {
protected:
    // The tests that count directory entries rely on this folder holding nothing but what they put
    // there.
    fbtest::TempFolder folder;
};

TEST_F(CopyTest, ACompanyGetsAnExactCopyUnderItsName) {
    const std::string target = folder.File("DATAQUORVEL2.FDB");
    CString error;
    // Stops here on failure, since asking for the size of a missing file would throw.
    ASSERT_TRUE(CopyTemplateToCompany(TemplateFile().c_str(), target.c_str(), error)) << error.str();
    EXPECT_EQ(std::filesystem::file_size(TemplateFile()), std::filesystem::file_size(target));
    // One entry in the folder means that the copy has left no temporary file beside the company's
    // database.
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(folder.Path()),
                                std::filesystem::directory_iterator()));
}

TEST_F(CopyTest, AnExistingFileIsNeverReplaced) {
    const std::string target = folder.File("DATAQUORVEL2.FDB");
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before the copy is tried.
    std::ofstream(target) << "company data";
    CString error;
    EXPECT_FALSE(CopyTemplateToCompany(TemplateFile().c_str(), target.c_str(), error));
    EXPECT_FALSE(error.IsEmpty());
    std::ifstream in(target);
    // The extra brackets around the first argument keep the compiler from reading this line as the
    // declaration of a function.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("company data", content);
    // A refusal must not leave a half-made copy beside the existing file either.
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(folder.Path()),
                                std::filesystem::directory_iterator()));
}

TEST_F(CopyTest, AFolderThatCannotTakeTheFileLeavesNothing) {
    CString error;
    // A folder path through a plain file: nothing can be written there.
    std::ofstream(folder.File("plain")) << "x";
    // This fails for root too, because "plain" is a file and no path can lead through it.
    EXPECT_FALSE(
        CopyTemplateToCompany(TemplateFile().c_str(), folder.File("plain/DATAQUORVEL2.FDB").c_str(), error));
    EXPECT_FALSE(error.IsEmpty());
    // A read-only folder; root writes anywhere, so it tries as an ordinary user in a child.
    const std::string locked = folder.File("locked");
    std::filesystem::create_directory(locked);
    // The child may run as another user, so it gets a copy of the template in a place and with
    // rights that let that user read it.
    const std::string readable = folder.File("template.fdb");
    std::filesystem::copy_file(TemplateFile(), readable);
    // Another user needs the right to enter this folder before it can reach either the copy or the
    // locked folder.
    chmod(folder.Path().c_str(), 0755);
    chmod(readable.c_str(), 0644);
    // Read and enter, but no writing. Set only after the folder is made and before the child
    // starts.
    chmod(locked.c_str(), 0555);
    // The child tells its result by the exit code: 0 refused with a text, 1 copied after all, 2
    // refused without a text, 3 the change of user failed. It leaves with _exit, so no destructors
    // or exit handlers of the parent's test run a second time in it.
    const int status = dwtest::RunInChild([&] {
        // The group has to change first: once the user is no longer root, the process may not
        // change its group any more. A run that is not root stays the user it is.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        CString childError;
        const bool copied =
            CopyTemplateToCompany(readable.c_str(), (locked + "/DATAQUORVEL2.FDB").c_str(), childError);
        _exit(copied ? 1 : childError.IsEmpty() ? 2 : 0);
    });
    // WIFEXITED comes first, because the exit code means something only when the child ended by
    // itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    // Gives the right to write back, so that a file left there by a failed copy can be deleted
    // with the folder.
    chmod(locked.c_str(), 0700);
}

TEST_F(CopyTest, TheTemplateIsRebuiltInPlace) {
    const std::string file = folder.File("Source/DATAQUORVELSOURCE.FDB");
    CString error;
    ASSERT_TRUE(CreateTemplateDatabase("", "SYSDBA", "", file.c_str(), error)) << error.str();
    // Makes the finished template five bytes longer. If the second build kept the old file or
    // wrote into it without replacing it, the size check below would show the difference.
    std::ofstream(file, std::ios::app) << "stale";
    ASSERT_TRUE(CreateTemplateDatabase("", "SYSDBA", "", file.c_str(), error)) << error.str();
    EXPECT_EQ(std::filesystem::file_size(TemplateFile()), std::filesystem::file_size(file));
    // The name with ".new" must not remain after a successful build.
    EXPECT_FALSE(std::filesystem::exists(file + ".new"));
}

// Both settings are stored in the header of the database file, so a copy of the file carries them
// along. The test reads them from the finished company, after template and copy have both been
// made.
TEST_F(CopyTest, ACopyOfTheTemplateWritesThroughToTheDiskAndNeverSweepsByItself) {
    const std::string file = folder.File("Source/DATAQUORVELSOURCE.FDB");
    const std::string company = folder.File("DATAQUORVEL2.FDB");
    CString error;
    ASSERT_TRUE(CreateTemplateDatabase("", "SYSDBA", "", file.c_str(), error)) << error.str();
    ASSERT_TRUE(CopyTemplateToCompany(file.c_str(), company.c_str(), error)) << error.str();
    IBPP::Database db = IBPP::DatabaseFactory("", company, "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    // 1 means that the engine writes changed pages straight to the disk and does not leave them in
    // the system's cache.
    EXPECT_EQ("1", fbtest::Scalar(db, "SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
    // An interval of 0 turns the automatic sweep off.
    EXPECT_EQ("0", fbtest::Scalar(db, "SELECT MON$SWEEP_INTERVAL FROM MON$DATABASE"));
    db->Disconnect();
}

TEST_F(CopyTest, TheCompanyListHoldsTheFirstCompany) {
    const std::string file = folder.File("SEZNAMUCETNICHJEDNOTEK.FDB");
    CString error;
    ASSERT_TRUE(CreateCompanyList("", "SYSDBA", "", file.c_str(), "Hlavní firma", "DATAQUORVEL.FDB", error))
        << error.str();
    {
        // The store lives in a block of its own, so it is gone before the list is created a second
        // time below, and the refusal does not depend on a store still being open.
        QuorvelDw store("SeznamUJ", "SELECT * FROM SEZNAMUJ ORDER BY NAZEVUJ", "SYSDBA", "", "", file.c_str(),
                        DB_KIND_UNITS, true);
        ASSERT_EQ(1, store.recordCount);
        EXPECT_EQ("Hlavní firma", store.GetRecordTexts(0)[0].str());
        EXPECT_EQ("DATAQUORVEL.FDB", store.GetRecordTexts(0)[1].str());
        ASSERT_EQ(0, store.NewRecord());
        // The first company holds key 1, so 2 shows that the sequence goes on behind it.
        EXPECT_EQ(2, store.GetCurrentIndex());
    }
    // A list that exists is refused, as replacing it would lose the companies entered in it.
    EXPECT_FALSE(CreateCompanyList("", "SYSDBA", "", file.c_str(), "Jiná", "X.FDB", error));
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

using namespace QuorvelUniDLL;

// On the loopback server (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DIR): the server
// backs the template up and restores it as the company's file; an existing file is refused.
// The loopback server's login and a folder of the test's own on it, owned by the server's user and
// removed at the end; server empty without the loopback server.
struct ServerFolder {
    // Without a server the constructor returns before dir is set. The empty dir then tells the
    // destructor that there is nothing to remove.
    explicit ServerFolder(const char* prefix)
        : server(dwtest::Env("FB_TEST_SERVER")), user(dwtest::Env("FB_TEST_USER")),
          password(dwtest::Env("FB_TEST_PASSWORD")) {
        if (server.empty())
            return;
        const std::string top = dwtest::Env("FB_TEST_DIR");
        // The process number keeps runs at the same time apart; the remainder limits it to five
        // digits, so 1234567 gives 34567.
        dir = top + "/" + prefix + std::to_string(getpid() % 100000);
        std::filesystem::create_directory(dir);
        struct stat owner {};
        stat(top.c_str(), &owner);
        // The server creates the database as its own user, so the folder must belong to that user,
        // taken here from the owner of the folder above. An EXPECT is used because the ASSERT
        // macros return from the function and cannot stand in a constructor.
        EXPECT_EQ(0, chown(dir.c_str(), owner.st_uid, owner.st_gid));
    }
    // Errors go into a variable, as the other form of remove_all would throw, and an exception
    // leaving a destructor ends the program.
    ~ServerFolder() {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
    std::string server, user, password, dir;
};

// A new company of a station in network mode: the server's engine builds it in the server's folder
// with the administrator login the station holds; each failure comes back with the engine's text
// and leaves no file behind.
TEST(ServerCopy, TheServerBuildsANewCompanyOrSaysWhyNot) {
    const ServerFolder loopback("company_");
    // The skip leaves the test at once, so nothing below runs with an empty server or folder.
    if (loopback.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    const std::string &server = loopback.server, &user = loopback.user, &password = loopback.password,
                      &dir = loopback.dir;
    // The station writes the folder as the settings hold it: a server path, "\" before the file.
    const std::string company = dir + "\\DATAQUORVEL2.FDB", made = dir + "/DATAQUORVEL2.FDB";
    // The file for the case "file already there"; its content is compared after the loop.
    std::ofstream(dir + "/DATAQUORVEL3.FDB") << "company data";
    struct Case {
        const char* name;
        std::string server, password, file;
        const char* engineText; // nullptr: made
    };
    // The successful case has to stay last: each failing case checks that the file is not there,
    // which would no longer hold once it has been made.
    const Case cases[] = {
        {"wrong administrator password", server, "spatne-heslo", company, "password"},
        {"missing folder on the server", server, password, dir + "/chybi\\DATAQUORVEL2.FDB", "I/O error"},
        {"stopped server", "127.0.0.1/1", password, company, "Unable to complete network request"},
        {"file already there", server, password, dir + "\\DATAQUORVEL3.FDB", "I/O error"},
        {"made", server, password, company, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString error;
        const bool ok = CreateCompanyOnServer(c.server.c_str(), user.c_str(), c.password.c_str(),
                                              c.file.c_str(), error);
        if (c.engineText) {
            EXPECT_FALSE(ok);
            // Only a part of the engine's message is looked for, enough to tell the reasons apart
            // without pinning the full wording.
            EXPECT_NE(std::string::npos, error.str().find(c.engineText)) << error.str();
            EXPECT_FALSE(std::filesystem::exists(made));
        } else {
            ASSERT_TRUE(ok) << error.str();
        }
    }
    // The function is called on the spot and returns the first line, which shows that the refused
    // case did not touch the file.
    EXPECT_EQ("company data", [&] {
        std::ifstream in(dir + "/DATAQUORVEL3.FDB");
        std::string text;
        std::getline(in, text);
        return text;
    }());
    {
        IBPP::Database db = IBPP::DatabaseFactory(server, made, user, password, "", "WIN1250", "");
        db->Connect();
        EXPECT_EQ(1u, Rows(db, "SELECT * FROM PARAMFIRMA").size());
        // The sequences start above the rows of the schema.
        const auto keys = Rows(db, "SELECT MAX(INDEXZAZNAMU), GEN_ID(SI_PARAMFIRMA, 0) FROM PARAMFIRMA");
        // GEN_ID with step 0 reads the sequence without moving it. When it equals the highest key,
        // the next key is one above: with a highest key of 1, the next record gets 2.
        EXPECT_EQ(keys[0][0], keys[0][1]);
        // Deletes the database through the server and ends the connection, so the file is no
        // longer open when the folder is removed.
        db->Drop();
    }
}

} // namespace
} // namespace apptest
