// Table export: the CSV, HTML and XML files of a small store with a relation column, date
// columns, "1,5 kg", "a<b&c", a quote and a line break, compared byte for byte with golden files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DwFixture.h"
#include "store/TableExport.h"

namespace {

using namespace dwtest;

std::string Golden(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR "/export/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExportTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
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
        goods.I32(1)
            .U32(0)
            .Text("Mouka, hladká")
            .I32(1)
            .I32(20240512)
            .I32(20000000)
            .I32(20240512)
            .I32(19000100);
        goods.F64(1.5).Text("1,5 kg");
        goods.I32(2).U32(0).Text("a<b&c").I32(2).I32(0).I32(20240101).I32(0).I32(20240301);
        goods.F64(12.25).Text("řádek 1\nřádek \"2\"");
        goods.I32(3).U32(0).Text("skrytý").I32(1).I32(20240512).I32(0).I32(0).I32(0);
        goods.F64(0).Text("");
        WriteFile("data\\ZBOZI.dw", goods.str());
        makers = std::make_unique<QuorvelDw>("data\\VYROBCI.dw", -1);
        store = std::make_unique<QuorvelDw>("data\\ZBOZI.dw", -1);
        store->relatedStore[0] = makers.get();
        store->relationKeyColumn[0] = 1;
        store->relationShownColumn[0] = 0;
        store->relationOn[0] = 1;
        // The third record does not pass the list's filter.
        store->viewOrder[2]->flags &= ~static_cast<uint32_t>(DW_REC_SHOWN);
    }

    std::unique_ptr<QuorvelDw> makers;
    std::unique_ptr<QuorvelDw> store;
};

TEST_F(ExportTest, WritersGiveTheGoldenFilesOfTheShownRecords) {
    const struct {
        const char* file;
        int (*write)(QuorvelDw*, const char*);
    } formats[] = {
        {"ZBOZI.csv", [](QuorvelDw* s, const char* f) { return QuorvelDw::ExportCsv(s, f, ","); }},
        {"ZBOZI.htm", [](QuorvelDw* s, const char* f) { return QuorvelDw::ExportHtml(s, f); }},
        {"ZBOZI.xml", [](QuorvelDw* s, const char* f) { return QuorvelDw::ExportXml(s, f); }},
    };
    for (const auto& format : formats) {
        const CString out = CString("data\\") + format.file;
        EXPECT_EQ(0, format.write(store.get(), out)) << format.file;
        EXPECT_EQ(Golden(format.file), ReadFile(out)) << format.file;
    }
}

TEST_F(ExportTest, ActiveSearchExportsOnlyTheFoundRecords) {
    ASSERT_EQ(1, store->SearchText("a<b"));
    ASSERT_EQ(0, QuorvelDw::ExportCsv(store.get(), "data\\found.csv", ","));
    EXPECT_EQ(std::string("NAZEV,VYROBCE,DatumVystaveni,KurzOd,DATUMSPLA,obdobi,CENA,POZNAMKA,\r\n"
                          "a<b&c,O'Brien & syn,0,01.01.2024,0,01.03.2024,12.250000,\"\xF8\xE1"
                          "dek 1\r\n\xF8\xE1"
                          "dek \"\"2\"\"\",\r\n"),
              ReadFile("data\\found.csv"));
}

TEST_F(ExportTest, EmptyStoreGivesTheHeadAndEndOnly) {
    QuorvelDw empty;
    empty.path = "ADRESY.dw";
    ASSERT_EQ(0, QuorvelDw::ExportXml(&empty, "data\\empty.xml"));
    EXPECT_EQ(
        "<?xml version='1.0' encoding='windows-1250' standalone='no'?><data_ADRESY.dw></data_ADRESY.dw>",
        ReadFile("data\\empty.xml"));
}

TEST_F(ExportTest, WriteFailureIsReported) {
    EXPECT_EQ(-1, QuorvelDw::ExportCsv(store.get(), "data\\nenizde\\x.csv", ","));
    EXPECT_EQ(-1, QuorvelDw::ExportHtml(store.get(), "data\\nenizde\\x.htm"));
    EXPECT_EQ(-1, QuorvelDw::ExportXml(store.get(), "data\\nenizde\\x.xml"));
}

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
