// Table export: the CSV, HTML and XML files of a small store with a relation column, date
// columns, "1,5 kg", "a<b&c", a quote and a line break, compared byte for byte with golden files;
// a table of awkward values read back by Python's CSV, HTML and XML readers; the files' rights.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "DwFixture.h"
#include "plat/testtools.h"
#include "store/TableExport.h"

namespace {

using namespace dwtest;

// Binary mode keeps the CR LF pairs and windows-1250 bytes as they are. A missing golden file
// gives an empty string, so the comparison fails instead of passing unnoticed.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR "/export/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test two linked stores loaded from files written on the spot: three goods, the last
// of them hidden, and the two makers that their VYROBCE column points to.
class ExportTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Both counts given to Head equal the number of records that follow. Each record is then
        // its number, a flags word and its columns in the order of Head; a value out of that order
        // would shift everything after it.
        WriteFile("data\\VYROBCI.dw", DwBytes()
                                          .Head(2, 2, {{"NAZEV", DW_INTCSTRING}})
                                          .I32(1)
                                          .U32(0)
                                          .Text("Mlýn Kolín")
                                          .I32(2)
                                          .U32(0)
                                          .Text("O'Brien & syn")
                                          .str());
        DwBytes goods;
        goods.Head(3, 3,
                   {{"NAZEV", DW_INTCSTRING},
                    {"VYROBCE", DW_INT},
                    {"DatumVystaveni", DW_INT},
                    {"KurzOd", DW_INT},
                    {"DATUMSPLA", DW_INT},
                    {"obdobi", DW_INT},
                    {"CENA", DW_DOUBLE},
                    {"POZNAMKA", DW_INTCSTRING}});
        // The date columns mix a full date, 20240512, with 20000000 and 19000100, whose day or
        // month parts are zero, so the writers meet incomplete dates too.
        goods.I32(1)
            .U32(0)
            .Text("Mouka, hladká")
            .I32(1)
            .I32(20240512)
            .I32(20000000)
            .I32(20240512)
            .I32(19000100);
        goods.F64(1.5).Text("1,5 kg");
        // Maker 2 and two zero dates: in the CSV this record reads "O'Brien & syn", 0, 01.01.2024,
        // 0, 01.03.2024. Its note holds both a line break and quotes.
        goods.I32(2).U32(0).Text("a<b&c").I32(2).I32(0).I32(20240101).I32(0).I32(20240301);
        goods.F64(12.25).Text("řádek 1\nřádek \"2\"");
        goods.I32(3).U32(0).Text("skrytý").I32(1).I32(20240512).I32(0).I32(0).I32(0);
        goods.F64(0).Text("");
        WriteFile("data\\ZBOZI.dw", goods.str());
        makers = std::make_unique<QuorvelDw>("data\\VYROBCI.dw", -1);
        store = std::make_unique<QuorvelDw>("data\\ZBOZI.dw", -1);
        // Relation 0 ties column 1 of the goods (VYROBCE) to column 0 of the makers (NAZEV), so an
        // export shows the maker's name in place of the key.
        store->relatedStore[0] = makers.get();
        store->relationKeyColumn[0] = 1;
        store->relationShownColumn[0] = 0;
        store->relationOn[0] = 1;
        // The third record does not pass the list's filter.
        store->viewOrder[2]->flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
    }

    // Declared before the goods store so that it is destroyed after it: that store is handed a
    // bare pointer to this one.
    std::unique_ptr<QuorvelDw> makers;
    std::unique_ptr<QuorvelDw> store;
};

TEST_F(ExportTest, WritersGiveTheGoldenFilesOfTheShownRecords) {
    const struct {
        const char* file;
        // A plain function pointer is enough here because the lambdas capture nothing and get the
        // store as a parameter.
        int (*write)(QuorvelDw*, const char*);
    } formats[] = {
        {"ZBOZI.csv", [](QuorvelDw* s, const char* f) { return QuorvelDw::ExportCsv(s, f, ","); }},
        {"ZBOZI.htm", [](QuorvelDw* s, const char* f) { return QuorvelDw::ExportHtml(s, f); }},
        {"ZBOZI.xml", [](QuorvelDw* s, const char* f) { return QuorvelDw::ExportXml(s, f); }},
    };
    for (const auto& format : formats) {
        // The output has the golden file's name but lies in the data folder, so the golden file
        // itself is not overwritten.
        const CString out = CString("data\\") + format.file;
        EXPECT_EQ(0, format.write(store.get(), out)) << format.file;
        EXPECT_EQ(Golden(format.file), ReadFile(out)) << format.file;
    }
}

TEST_F(ExportTest, ActiveSearchExportsOnlyTheFoundRecords) {
    ASSERT_EQ(1, store->SearchText("a<b"));
    ASSERT_EQ(0, QuorvelDw::ExportCsv(store.get(), "data\\found.csv", ","));
    // The note is quoted because of its line break and quotes, and each inner quote is doubled;
    // its own line break stays a bare LF while records end in CR LF. The literals are split after
    // \xE1 because the "de" of "dek" would otherwise be read as more hex digits.
    EXPECT_EQ(std::string("NAZEV,VYROBCE,DatumVystaveni,KurzOd,DATUMSPLA,obdobi,CENA,POZNAMKA\r\n"
                          "a<b&c,O'Brien & syn,0,01.01.2024,0,01.03.2024,12.250000,\"\xF8\xE1"
                          "dek 1\n\xF8\xE1"
                          "dek \"\"2\"\"\"\r\n"),
              ReadFile("data\\found.csv"));
}

// Hex digits of a value's bytes, "-" for an empty one: how the reader script gets expected values.
std::string Hex(const std::string& bytes) {
    // The expected file separates its two fields by a space, so an empty value needs a visible
    // mark or its line would have one field too few.
    if (bytes.empty())
        return "-";
    std::string out;
    char two[3];
    // Unsigned, because a negative char would be widened: byte E1 would print as ffffffe1 and the
    // three-byte buffer would keep only "ff".
    for (unsigned char ch : bytes) {
        std::snprintf(two, sizeof two, "%02x", ch);
        out += two;
    }
    return out;
}

// The reader script is a separate process that gets ordinary system paths, so the program's path
// with backslashes is mapped first and then made absolute.
std::string Absolute(const char* programPath) {
    return std::filesystem::absolute(plat::NativePath(programPath)).string();
}

// Every value a user may type comes back the same from a standard reader of each format, the
// column left out (a password's hash) is in no file, and the files are their owner's only.
TEST_F(ExportTest, StandardReadersReadEveryValueBack) {
    const std::vector<std::string> values = {
        "A, B",
        "Lidická 1,2",
        "Řekl \"ano\", ne?",
        "\"v uvozovkách\"",
        "a;b;c",
        "řádek 1\nřádek 2",
        "CR LF\r\ndruhý",
        "a<b&c>d",
        "&amp; zůstane",
        "Žluťoučký kůň úpěl ďábelské ódy",
        "",
        "  mezery  ",
        "O'Brien",
        "1,5 kg; \"x\"\n<&>",
    };
    // The export must not contain this value; its ending "tajnyOtisk" is plain ASCII, so a byte
    // search finds it whatever the file's encoding.
    const std::string hash = "$6$rounds=5000$sul$tajnyOtisk";
    DwBytes bytes;
    bytes.Head(static_cast<int32_t>(values.size()), static_cast<int32_t>(values.size()),
               {{"NAZEV", DW_INTCSTRING}, {"PASSWORD", DW_INTCSTRING}, {"ADRESA", DW_INTCSTRING}});
    std::ofstream expected(plat::NativePath("data\\expected.txt"), std::ios::trunc);
    expected << Hex("NAZEV") << " " << Hex("ADRESA") << "\n";
    // The neighbour index wraps round: with 14 values, record 13 takes values[0], "A, B", as its
    // address. So each value is tried in both the first and the last column.
    for (size_t i = 0; i < values.size(); ++i) {
        // The neighbouring column holds another awkward value: a value never spills into it.
        const std::string& next = values[(i + 1) % values.size()];
        bytes.I32(static_cast<int32_t>(i + 1)).U32(0).Text(values[i]).Text(hash).Text(next);
        expected << Hex(values[i]) << " " << Hex(next) << "\n";
    }
    // Closed before the script runs, since lines still in the stream's buffer would be missing
    // from what it compares with.
    expected.close();
    WriteFile("data\\ADRESY.dw", bytes.str());
    QuorvelDw table("data\\ADRESY.dw", -1);
    // Stops here if the awkward values already broke the loading, so that later failures point to
    // the writers.
    ASSERT_EQ(static_cast<int>(values.size()), table.recordCount);
    // An earlier export readable by all is replaced by one readable by its owner only.
    WriteFile("data\\ADRESY.csv", "old");
    ::chmod(plat::NativePath("data\\ADRESY.csv").c_str(), 0644);
    // Column numbers count from 0 in the order of Head, so 1 is PASSWORD, the middle column.
    const std::vector<int> leftOut = {1};
    ASSERT_EQ(0, QuorvelDw::ExportCsv(&table, "data\\ADRESY.csv", ",", leftOut));
    ASSERT_EQ(0, QuorvelDw::ExportHtml(&table, "data\\ADRESY.htm", leftOut));
    ASSERT_EQ(0, QuorvelDw::ExportXml(&table, "data\\ADRESY.xml", leftOut));
    for (const char* file : {"data\\ADRESY.csv", "data\\ADRESY.htm", "data\\ADRESY.xml"}) {
        struct stat st {};
        ASSERT_EQ(0, ::stat(plat::NativePath(file).c_str(), &st)) << file;
        // The mask drops the file type but keeps the set-id and sticky bits, so the equality means
        // exactly read and write for the owner and nothing else.
        EXPECT_EQ(0600u, st.st_mode & 07777) << file;
        const std::string text = ReadFile(file);
        // Neither the hash nor its heading may appear: a column left out is missing from the head
        // row as well as from the records.
        EXPECT_EQ(std::string::npos, text.find("tajnyOtisk")) << file;
        EXPECT_EQ(std::string::npos, text.find("PASSWORD")) << file;
    }
    bool ok = false;
    const std::string faults = plat::RunToolOutput(
        {"python3", QV_SOURCE_DIR "/store/test/ReadBackExports.py", Absolute("data\\expected.txt"),
         Absolute("data\\ADRESY.csv"), Absolute("data\\ADRESY.htm"), Absolute("data\\ADRESY.xml")},
        &ok);
    EXPECT_TRUE(ok) << faults; // the reader prints UTF-8
}

TEST_F(ExportTest, EmptyStoreGivesTheHeadAndEndOnly) {
    QuorvelDw empty;
    // The root element is named after the store's path, here data_ADRESY.dw, even though the store
    // was never loaded from a file.
    empty.path = "ADRESY.dw";
    ASSERT_EQ(0, QuorvelDw::ExportXml(&empty, "data\\empty.xml"));
    EXPECT_EQ(
        "<?xml version='1.0' encoding='windows-1250' standalone='no'?><data_ADRESY.dw></data_ADRESY.dw>",
        ReadFile("data\\empty.xml"));
}

TEST_F(ExportTest, WriteFailureIsReported) {
    // The folder "nenizde" is not created, so the file cannot be opened; each writer reports this
    // by returning -1.
    EXPECT_EQ(-1, QuorvelDw::ExportCsv(store.get(), "data\\nenizde\\x.csv", ","));
    EXPECT_EQ(-1, QuorvelDw::ExportHtml(store.get(), "data\\nenizde\\x.htm"));
    EXPECT_EQ(-1, QuorvelDw::ExportXml(store.get(), "data\\nenizde\\x.xml"));
}

// A full disk: each writer fails and says why, naming the export's file, its disk and what to do
// (no number), and an old export of the name stays as it was.
TEST_F(ExportTest, AFullDiskIsTheReasonGivenAndTheOldExportStays) {
    CreateDirectory("data\\vystup");
    WriteFile("data\\vystup\\obdobi.csv", "stary");
    // The body reports by its result, so each fault has a code of its own: 1 to 3 for a writer
    // that did not fail, 11 to 13 for a wrong message or a temporary file left behind, 20 for a
    // changed old export. -1 means that the full disk could not be set up, and the test is
    // skipped.
    const int result = plat::RunWithFolderOnFullDisk("data\\vystup", [&] {
        const struct {
            const char* file;
            std::function<int(CString*)> write;
        } writers[] = {
            {"data\\vystup\\obdobi.csv",
             [&](CString* failure) {
                 return QuorvelDw::ExportCsv(store.get(), "data\\vystup\\obdobi.csv", ";", {}, failure);
             }},
            {"data\\vystup\\obdobi.htm",
             [&](CString* failure) {
                 return QuorvelDw::ExportHtml(store.get(), "data\\vystup\\obdobi.htm", {}, failure);
             }},
            {"data\\vystup\\obdobi.xml",
             [&](CString* failure) {
                 return QuorvelDw::ExportXml(store.get(), "data\\vystup\\obdobi.xml", {}, failure);
             }},
        };
        int code = 0;
        for (const auto& w : writers) {
            // Raised before the first check so that no writer gets code 0, which stands for
            // success.
            ++code;
            CString failure;
            if (w.write(&failure) != -1)
                return code;
            // The message shows the path as the user sees it, and the disk's folder is the part
            // before the last slash.
            const std::string shown = plat::ShownPath(w.file).str();
            const std::string expected = "Soubor " + shown + " nelze zapsat: na disku se složkou " +
                                         shown.substr(0, shown.rfind('/')) +
                                         " není volné místo (disk je plný). Uvolněte místo na disku a akci "
                                         "opakujte.";
            if (failure.str() != expected || plat::TemporaryFilesBeside(w.file) != 0)
                return 10 + code;
        }
        return ReadFile("data\\vystup\\obdobi.csv") == "stary" ? 0 : 20;
    });
    if (result == -1)
        GTEST_SKIP() << "no private mount on this system";
    EXPECT_EQ(0, result);
}

// The extension is passed without a dot, because the text up to and including the last dot is
// kept. A name with no dot therefore just gets the letters appended: "ADRESY" and "csv" give
// "ADRESYcsv".
TEST(ExportFileNameTest, ExtensionReplacesTheTextAfterTheLastDot) {
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"C:\\Data\\Firma\\obdobi.dw", "csv", "C:\\Data\\Firma\\obdobi.csv"},
        {"C:\\Data\\Firma\\obdobi.dw", "htm", "C:\\Data\\Firma\\obdobi.htm"},
        {"ADRESY.dw", "xml", "ADRESY.xml"},
        {"ADRESY", "csv", "ADRESYcsv"},
        {"a.dw", "csv", "a.dwcsv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.expected), ExportFileName(c.path, c.extension)) << c.path;
}

} // namespace
