/*
 * Supplies the application tests with databases, files and a data folder of their own. A company
 * database is built from the schema once per process, or taken from a cache of an earlier run, and
 * each CompanyTest works on its own copy of it. Rows turns query results into plain text, and
 * ColumnType and Metadata use it to describe a schema in a form that tests can compare. The
 * fixtures point the data folder and the current directory at a temporary folder, and on the way
 * out check that no message box and no database user is left over.
 */
#include "AppFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "app/CompanyDatabase.h"
#include "app/SchemaScripts.h"
#include "plat/files.h"

namespace apptest {

using namespace QuorvelUniDLL;

namespace {

// A copy of the template that this very test program built before, in the test output folder: the
// demos show their windows within the screenshot's first seconds. Any new build makes a new one.
std::string CachedTemplateName() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Reads the modification time of the running program through Linux's /proc. If that fails, the
    // empty name returned below switches the cache off.
    const auto built = fs::last_write_time("/proc/self/exe", ec);
    if (ec)
        return std::string();
    // The schema script is part of the key, so a changed program or a changed schema leads to
    // another file name and an older cached database is not picked up.
    const std::string key = std::to_string(built.time_since_epoch().count()) + kCompanySchemaScript;
    return std::string(QV_TEST_OUTPUT_DIR) + "/template-" + std::to_string(std::hash<std::string>{}(key)) +
           ".fdb";
}

} // namespace

// Returns the path of the template database, creating it on the first call. The static folder
// doubles as the mark that this has been done, so later calls only return the path. Copy the file
// and leave the original unchanged, since other tests of the same process start from it.
const std::string& TemplateFile() {
    namespace fs = std::filesystem;
    static std::unique_ptr<fbtest::TempFolder> folder;
    static std::string file;
    if (!folder) {
        // Done before the cache is tried, so it also happens when the cached copy makes the early
        // return.
        fbtest::PrepareLockFolder();
        folder = std::make_unique<fbtest::TempFolder>();
        file = folder->File("DATAQUORVELSOURCE.FDB");
        const std::string cached = CachedTemplateName();
        // With an error code the file calls report failure instead of throwing, so a cache file
        // that does not exist yet simply leads on to the build.
        std::error_code ec;
        if (!cached.empty() && fs::copy_file(cached, file, ec))
            return file;
        CString error;
        // EXPECT is used because the fatal ASSERT form needs a function that returns void.
        EXPECT_TRUE(CreateTemplateDatabase("", "SYSDBA", "", file.c_str(), error)) << error.str();
        if (!cached.empty()) {
            // Written beside, then renamed: a parallel test never copies half a file.
            const std::string part = cached + "." + std::to_string(getpid());
            if (fs::copy_file(file, part, ec))
                fs::rename(part, cached, ec);
            // After a successful rename nothing is left under this name and the call does nothing;
            // after a failed copy or rename it clears the remains.
            fs::remove(part, ec);
        }
    }
    return file;
}

// Runs a query in its own read-only transaction and returns each value as text, so tests can
// compare whole rows with string literals.
std::vector<std::vector<std::string>> Rows(const IBPP::Database& db, const std::string& sql) {
    IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead, IBPP::ilReadCommitted);
    tr->Start();
    IBPP::Statement st = IBPP::StatementFactory(db, tr);
    st->Execute(sql);
    std::vector<std::vector<std::string>> rows;
    while (st->Fetch()) {
        std::vector<std::string> row;
        // IBPP counts columns from 1, while the returned vectors count from 0.
        for (int c = 1; c <= st->Columns(); ++c) {
            std::string value = "<null>";
            // Get leaves the variable untouched for a NULL, so this preset text is what the caller
            // sees.
            st->Get(c, value);
            // CHAR columns come padded with spaces: "AB   " becomes "AB". Trailing spaces that
            // belong to a text are lost too, and a blank value becomes empty.
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            row.push_back(value);
        }
        rows.push_back(row);
    }
    tr->Commit();
    return rows;
}

namespace {

// Turns the engine's type code into a readable name. The catalogue stores the scale as a negative
// number, so code 16 with precision 15 and scale -2 gives "NUMERIC(15,2)". Only code 8 has a
// special case for scale 0; code 16 with precision and scale 0 gives "NUMERIC(0,0)". Other codes
// keep their number, so they can still be compared.
std::string TypeText(const std::string& type, const std::string& length, const std::string& precision,
                     const std::string& scale) {
    if (type == "8")
        return scale == "0" ? "INTEGER"
                            : "NUMERIC(" + precision + "," + std::to_string(-std::stoi(scale)) + ")";
    if (type == "16")
        return "NUMERIC(" + precision + "," + std::to_string(-std::stoi(scale)) + ")";
    if (type == "27")
        return "DOUBLE";
    if (type == "37")
        return "VARCHAR(" + length + ")";
    return "type " + type;
}

// Ends inside its WHERE clause so that callers can append "AND" conditions or an ordering. They
// read the result by position: 0 table, 2 column, 3 to 6 the arguments of TypeText, 7 character
// set, 8 collation, 9 default. The outer joins keep columns without a character set, and a
// column's own collation or default goes before that of its domain.
const char kColumnsQuery[] =
    "SELECT TRIM(R.RDB$RELATION_NAME), R.RDB$FIELD_POSITION, TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
    "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, "
    "0), "
    "COALESCE(TRIM(C.RDB$CHARACTER_SET_NAME), ''), COALESCE(TRIM(L.RDB$COLLATION_NAME), ''), "
    "COALESCE(CAST(R.RDB$DEFAULT_SOURCE AS VARCHAR(200)), CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(200)), '') "
    "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
    "JOIN RDB$RELATIONS T ON T.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
    "LEFT JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
    "LEFT JOIN RDB$COLLATIONS L ON L.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID AND "
    "L.RDB$COLLATION_ID = COALESCE(R.RDB$COLLATION_ID, F.RDB$COLLATION_ID) "
    "WHERE T.RDB$SYSTEM_FLAG = 0";

} // namespace

// Names must be written as the catalogue stores them, which is upper case for unquoted
// identifiers; otherwise the answer is "<missing>".
std::string ColumnType(const IBPP::Database& db, const std::string& table, const std::string& column) {
    auto rows = Rows(db, std::string(kColumnsQuery) + " AND R.RDB$RELATION_NAME = '" + table +
                             "' AND R.RDB$FIELD_NAME = '" + column + "'");
    if (rows.empty())
        return "<missing>";
    return TypeText(rows[0][3], rows[0][4], rows[0][5], rows[0][6]);
}

// Describes the schema as sorted text lines, so two databases can be compared whatever order their
// objects were created in.
std::vector<std::string> Metadata(const IBPP::Database& db) {
    std::vector<std::string> lines;
    // Columns by their place in "SELECT *" (the engine leaves gaps where a column was dropped).
    std::string table;
    int place = 0;
    for (const auto& r : Rows(db, std::string(kColumnsQuery) + " ORDER BY 1, 2")) {
        // Stored positions 0, 1, 3 become places 0, 1, 2, and a new table name starts again at 0.
        // This relies on the rows being ordered by table and position.
        place = r[0] == table ? place + 1 : 0;
        table = r[0];
        lines.push_back(r[0] + " " + std::to_string(place) + " " + r[2] + " " +
                        TypeText(r[3], r[4], r[5], r[6]) + " " + r[7] + " " + r[8] + " " + r[9]);
    }
    // An index over two columns gives two lines, in column order. Names starting with RDB$ are
    // left out because the engine generates them itself.
    for (const auto& r : Rows(db, "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), "
                                  "COALESCE(I.RDB$UNIQUE_FLAG, 0), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                  "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT "
                                  "STARTING WITH 'RDB$' ORDER BY 1, S.RDB$FIELD_POSITION"))
        lines.push_back("index " + r[0] + " " + r[1] + " " + r[2] + " " + r[3]);
    // Only the names of views are listed here; their columns are already among the lines of the
    // first query.
    for (const auto& r :
         Rows(db, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                  "AND RDB$VIEW_BLR IS NOT NULL ORDER BY 1"))
        lines.push_back("view " + r[0]);
    for (const auto& r : Rows(db, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                  "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
        lines.push_back("sequence " + r[0]);
    return lines;
}

// Builds a station file in memory. With 3 records, labels {"A"} and cell1 {{1, 7}}, the records
// are numbered 1 to 3, Popis is "A", "", "" and H1 is 0, 7, 0. The keys of cell1 count from 0, and
// labels or keys beyond the last record are ignored.
std::string StationFile(int records, const std::vector<std::string>& labels,
                        const std::map<int, int>& cell1) {
    dwtest::DwBytes bytes;
    bytes.Head(records, records, {{"Popis", DW_INTCSTRING}, {"H1", DW_INT}, {"H2", DW_INT}, {"H3", DW_INT}});
    for (int i = 0; i < records; ++i) {
        const auto value = cell1.find(i);
        // The values must follow the order of the columns declared in Head, after the record
        // number and its state.
        bytes.I32(i + 1)
            .U32(DW_REC_SHOWN)
            .Text(i < static_cast<int>(labels.size()) ? labels[i] : "")
            .I32(value == cell1.end() ? 0 : value->second)
            .I32(0)
            .I32(0);
    }
    return bytes.str();
}

std::string U(const char* text) {
    return plat::Cp1250ToUtf8(text);
}

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void DataFolderTest::SetUp() {
    before = std::filesystem::current_path();
    plat::SetDataFolder(folder.Path());
    // The current directory moves as well, so relative paths in tests land in the temporary
    // folder.
    std::filesystem::current_path(folder.Path());
}

void DataFolderTest::TearDown() {
    // A test skipped before this fixture's set-up ran has no folder to leave.
    if (!before.empty()) {
        std::filesystem::current_path(before);
        plat::SetDataFolder("");
    }
    // A box that the test did not expect fails it, and so does a prepared answer that was never
    // used.
    for (const auto& box : responder.Unexpected())
        ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// Replaces an existing file. A bare name such as "a.txt" has no parent, and create_directories
// would fail on an empty path.
void Write(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
    return FileBytes(path);
}

void CompanyTest::SetUp() {
    StoreTest::SetUp();
    file = folder.File("firma.fdb");
    // Each test changes only its own copy, so tests cannot see each other's data.
    std::filesystem::copy_file(TemplateFile(), file);
}

void CompanyTest::TearDown() {
    // Code under test must have given back its database connections by now, for each of the four
    // kinds.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(0, gFbDatabaseUsers[kind]) << "kind " << kind;
    if (db)
        db->Disconnect();
    StoreTest::TearDown();
}

// Connects on first use and keeps the connection until TearDown. Texts arrive in Windows-1250,
// which U converts to UTF-8.
IBPP::Database& CompanyTest::Db() {
    if (!db) {
        db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
        db->Connect();
    }
    return db;
}

} // namespace apptest
