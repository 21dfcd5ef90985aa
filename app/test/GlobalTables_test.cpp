// The global tables on a copy of the template: the load at start-up with its progress texts and
// repairs, the re-reads, the factories, the re-load on another company and the invoice titles.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CompanyDatabase.h"
#include "app/GlobalTableLoad.h"
#include "plat/files.h"
#include "store/QuorvelConf.h"

namespace apptest {

namespace {

using namespace QuorvelUniDLL;

// Stores hand out CP1250 text while the expected literals here are UTF-8, so text with Czech
// letters has to go through this conversion before it is compared.
std::string Utf8(const CString& text) {
    return plat::Cp1250ToUtf8(text.str());
}

// "globParam.dw": company name, database file name, database folder.
std::string GlobParamFile(const std::string& file, const std::string& folder) {
    // Three records of one text column, keyed 1 to 3. Their order matters to the reload test:
    // position 1 is the database file name, and that test overwrites it to switch companies.
    dwtest::DwBytes bytes;
    bytes.Head(3, 3, {{"Hodnota", DW_INTCSTRING}});
    const std::string values[] = {"Hlavni firma", file, folder};
    for (int i = 0; i < 3; ++i)
        bytes.I32(i + 1).U32(DW_REC_SHOWN).Text(values[i]);
    return bytes.str();
}

// Runs the real load against a temporary folder that holds the company database, the company list
// and the station files. A test changes the database through Db(), calls Detach() and then Load().
// The stores then hang on the tables member until DeleteGlobalStores frees them, either in the
// test, when it loads again, or in TearDown. The progress texts of the last Load() are kept for
// comparison.
class GlobalTablesTest : public CompanyTest {
protected:
    // The order counts: the base fixture provides the folder and the database copy, and the
    // manager and the login globals are in place before a store or the company list is opened.
    void SetUp() override {
        CompanyTest::SetUp();
        plat::SetDataFolder(folder.Path());
        LoadQuorvelConfText("admin_user=SYSDBA\nadmin_password=\napp_user=SYSDBA\nsecond_user=QVREAD\n");
        manager = new QuorvelFBManagerCore(folder.Path().c_str(), "firma.fdb");
        tables.gFbManager = manager;
        gDbUserName = "SYSDBA";
        gDbPassword = "";
        CString error;
        // The list gets a single company, which is the one row that the load test expects in
        // gStoreSeznamUJ.
        ASSERT_TRUE(CreateCompanyList("", "SYSDBA", "",
                                      (folder.Path() + "\\SEZNAMUCETNICHJEDNOTEK.FDB").c_str(),
                                      "Hlavni firma", "firma.fdb", error))
            << error.str();
        dwtest::WriteFile(folder.File("globParam.dw").c_str(), GlobParamFile("firma.fdb", folder.Path()));
        tables.gStoreGlobParam = new QuorvelDw(folder.File("globParam.dw").c_str(), -1);
        // The value under 7 comes back as gPrintLanguage, here 2. The reload test writes 1 there
        // for its second folder, so the two companies can be told apart.
        WriteStationFiles(folder.Path(), {{7, 2}, {11, 3}});
    }
    // The stores go first and the manager after them. DeleteGlobalStores has to cope with tables
    // that a test has already emptied and with a load that stopped halfway. The manager freed here
    // is the one the member points to now, which is why the factory in the reload test updates
    // that member.
    void TearDown() override {
        DeleteGlobalStores(tables);
        delete tables.gStoreGlobParam;
        delete manager;
        plat::SetDataFolder("");
        CompanyTest::TearDown();
    }
    // The record counts 13, 13 and 4 are the ones the load test expects from the three station
    // stores. The Sklad folder is created first because the last file lies in it.
    void WriteStationFiles(const std::string& path, const std::map<int, int>& obdobi) {
        std::filesystem::create_directories(path + "/Sklad");
        dwtest::WriteFile((path + "/rychlotisk.dw").c_str(), StationFile(13, {}));
        dwtest::WriteFile((path + "/obdobi.dw").c_str(), StationFile(13, {}, obdobi));
        dwtest::WriteFile((path + "/Sklad/ObdobiSklad.dw").c_str(), StationFile(4, {}));
    }
    // Clearing first keeps the texts of an earlier load in the same test out of the comparison.
    bool Load() {
        progress.clear();
        return LoadGlobalTables(tables, settings, Local(), Warehouse(),
                                [&](const CString& text) { progress.push_back(Utf8(text)); });
    }
    // Both paths end with a separator, as the load is given folders and not file names.
    CString Local() const { return (folder.Path() + "\\").c_str(); }
    CString Warehouse() const { return (folder.Path() + "\\Sklad\\").c_str(); }
    void Exec(const std::string& sql) { fbtest::Exec(Db(), sql); }
    // Meant for queries that give one number: a result without rows makes at(0) throw, and the
    // test fails there.
    int Count(const std::string& sql) { return std::stoi(Rows(Db(), sql).at(0).at(0)); }
    // Closes the test's own connection so that the load does not run beside it. The next Db()
    // connects again, so a test may go on with Exec or Count afterwards. Without an open
    // connection it does nothing.
    void Detach() {
        if (db) {
            db->Disconnect();
            db.reset();
        }
    }

    QuorvelFBManagerCore* manager = nullptr;
    GlobalTables tables;
    GlobalSettings settings;
    std::vector<std::string> progress;
};

// The members of the company tables with their tables; the item layouts and the stock cards are
// opened on a key no row has.
struct MemberTable {
    // A pointer to member and not a store pointer, because the stores do not exist before the load
    // and are other objects after each further one.
    QuorvelDw* GlobalTables::*member;
    const char* table;
};
// The names go straight into a COUNT query, so they must be the tables' names in the database. A
// store that is deliberately opened without rows does not belong here, since its record count
// would differ from the table's.
const MemberTable kCompanyMembers[] = {
    {&GlobalTables::gStoreAdresy, "ADRESY"},
    {&GlobalTables::gStoreZbozi, "ZBOZI"},
    {&GlobalTables::gStoreMaterial, "MATERIAL"},
    {&GlobalTables::gStorePrace, "PRACE"},
    {&GlobalTables::gStoreVyrobky, "VYROBKY"},
    {&GlobalTables::gStoreMJ, "MJ"},
    {&GlobalTables::gStoreKategorieZbozi, "KATEGORIEZBOZI"},
    {&GlobalTables::gStoreKategorieMaterial, "KATEGORIEMATERIAL"},
    {&GlobalTables::gStoreKategoriePrace, "KATEGORIEPRACE"},
    {&GlobalTables::gStoreKategorieVyrobky, "KATEGORIEVYROBKY"},
    {&GlobalTables::gStoreVyrobci, "VYROBCI"},
    {&GlobalTables::gStoreSazbyDph, "SAZBYDPH"},
    {&GlobalTables::gStoreSeznamMen, "SEZNAMMEN"},
    {&GlobalTables::gStoreKurzy, "KURZY"},
    {&GlobalTables::gPrintTexts, "LANGUAGE"},
    {&GlobalTables::gPrintLanguages, "LOCALIZEPRINT"},
    {&GlobalTables::gStoreParamFirma, "PARAMFIRMA"},
    {&GlobalTables::gStoreParamFaktura, "PARAMFAKTURA"},
    {&GlobalTables::gStoreCiselnikDokladu, "CISELNIKDOKLADU"},
    {&GlobalTables::gStoreKategorieCen, "KATEGORIECEN"},
    {&GlobalTables::gStoreKodyZakazniku, "KODYZAKAZNIKU"},
    {&GlobalTables::gStoreKodyMarkSkup, "KODYMARKSKUP"},
    {&GlobalTables::gStoreZpusobUhrady, "ZPUSOBUHRADY"},
    {&GlobalTables::gStoreTextyZodedev1, "TEXTYZODEDEV1"},
    {&GlobalTables::gStoreTextyZodedev2, "TEXTYZODEDEV2"},
    {&GlobalTables::gStoreCiselnikSlev, "CISELNIKSLEV"},
    {&GlobalTables::gStoreEvidenceZaloh, "EVIDENCEZALOH"},
    {&GlobalTables::gStoreVzoryFaktur, "VZORYFAKTUR"},
    {&GlobalTables::gStoreKnihaFaktur, "KNIHAFAKTUR"},
    {&GlobalTables::gStorePokladna_211, "POKLADNA_211"},
    {&GlobalTables::gStoreBankovniUcty_221, "BANKOVNIUCTY_221"},
    {&GlobalTables::gStoreEvidenceZapoctu, "EVIDENCEZAPOCTU"},
    {&GlobalTables::gStoreOdberatele_311, "ODBERATELE_311"},
    {&GlobalTables::gStoreNazvySazebDph, "NAZVYSAZEBDPH"},
    {&GlobalTables::gStoreBankovniUcty, "BANKOVNIUCTY"},
};

// Counts the rows over a plain connection first and then compares each store with its own count,
// so the expected numbers follow the template when it changes.
TEST_F(GlobalTablesTest, TheLoadOpensEveryMemberWithTheTemplatesRowsAndShowsItsProgress) {
    std::vector<int> counts;
    // The position in counts is the position in kCompanyMembers; the loop after the load relies on
    // that pairing.
    for (const MemberTable& m : kCompanyMembers)
        counts.push_back(Count(std::string("SELECT COUNT(*) FROM ") + m.table));
    Detach();
    ASSERT_TRUE(Load());
    for (size_t i = 0; i < counts.size(); ++i) {
        QuorvelDw* store = tables.*kCompanyMembers[i].member;
        ASSERT_NE(nullptr, store) << kCompanyMembers[i].table;
        EXPECT_EQ(counts[i], store->recordCount) << kCompanyMembers[i].table;
    }
    EXPECT_EQ(0, tables.gStoreKnihaFakturPolozky->recordCount);
    EXPECT_EQ(0, tables.gStoreVzoryFakturPolozky->recordCount);
    EXPECT_EQ(0, tables.gStoreSkladI->recordCount);
    // No row is read, but the columns must be known all the same: the relation to the makers uses
    // column 4, so there have to be at least five.
    EXPECT_GT(tables.gStoreSkladI->columnCount, 4);
    EXPECT_EQ(tables.gStoreVyrobci, tables.gStoreSkladI->relatedStore[0]);
    EXPECT_EQ(4, tables.gStoreSkladI->relationKeyColumn[0]);
    EXPECT_EQ(1, tables.gStoreSeznamUJ->recordCount);
    EXPECT_EQ("Hlavni firma", Utf8(tables.gStoreSeznamUJ->GetRecordTexts(0)[0]));
    EXPECT_EQ(13, tables.gQuickPrintTable->recordCount);
    EXPECT_EQ(13, tables.gStoreObdobi->recordCount);
    EXPECT_EQ(4, tables.gStoreObdobiSklad->recordCount);
    EXPECT_EQ("Zapnout podporu BarCodeReader", Utf8(tables.gStoreObdobiSklad->GetRecordTexts(2)[0]));
    // Every pointer of the block is set.
    QuorvelDw* const* members = &tables.gStoreAdresy;
    // The loop takes the 42 store pointers as lying one after another from gStoreAdresy on.
    // Whoever adds, removes or moves a member of that block has to adjust the number or the
    // starting member.
    for (int i = 0; i < 42; ++i)
        EXPECT_NE(nullptr, members[i]) << "member " << i;
    EXPECT_NE(nullptr, tables.gStoreSeznamUJ);
    // These settings are by-products of the load: the VAT flag comes from the company's
    // parameters, the print language from the station file, and the two periods from the valuation
    // rows, with dates written as year, month and day in one number.
    EXPECT_EQ(1, settings.gVatPayer);
    EXPECT_EQ(2, settings.gPrintLanguage);
    EXPECT_EQ(20000101, settings.gPurchaseAveragePeriod[0]);
    EXPECT_EQ(22000101, settings.gSellingAveragePeriod[1]);
    EXPECT_TRUE(responder.Boxes().empty());

    // Order and wording are compared exactly, including the blank at the end of some texts. A new
    // step of the load needs its text at the right place in this list.
    const std::vector<std::string> expected = {
        u8"Inicializace a údržba datových souborů",
        u8"Načítám data",
        u8"Načítám adresy odběratelů",
        u8"Načítám seznam výrobců",
        u8"Načítám seznam zboží",
        u8"Načítám seznam materiálu",
        u8"Načítám seznam prací",
        u8"Načítám seznam výrobků",
        u8"Načítám seznam sazby DPH",
        u8"Načítám parametry firmy ",
        u8"Načítám seznam kurzů měn",
        u8"Načítám evidenci záloh ",
        u8"Načítám hotovostní platby ",
        u8"Načítám bezhotovostní platby ",
        u8"Načítám zápočty ",
        u8"Načítám seznam pohledávek",
        u8"Načítám knihu vydaných faktur ",
        u8"Načítám skladové karty ",
        u8"Načítám parametry skladu",
        u8"Načítám parametry cen",
        u8"Načítám lokální nastavení stanice",
    };
    EXPECT_EQ(expected, progress);
}

// An advance of an earlier build without its currency: the splash says that the currencies are
// being filled before the fill writes them (the advance still has none when the text shows), and
// the register's store then shows its invoice's currency. A load with nothing to fill shows no
// such text (the test above).
TEST_F(GlobalTablesTest, AdvancesWithoutTheirCurrencyShowTheFillOnTheSplashBeforeItRuns) {
    // The invoice and the advance belong together by the number 24000001, and the invoice carries
    // EUR. The advance leaves its currency out, so it is NULL until the load fills it.
    Exec("INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, MENA, CELKEMKUHRADE, INDEXZAZNAMU) VALUES (24000001, "
         "'FA', "
         "'EUR', 100, 1000)");
    Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('24000001', 100, "
         "1000)");
    Detach();
    // Starts at -1 so that a text that never appeared cannot be mistaken for a count of zero.
    int withoutCurrency = -1;
    // Calls the load directly and not through Load(), because the callback has to query the
    // database at the very moment the text is shown.
    ASSERT_TRUE(LoadGlobalTables(tables, settings, Local(), Warehouse(), [&](const CString& text) {
        progress.push_back(Utf8(text));
        if (progress.back() == u8"Doplňuji měny záloh") {
            // Still 1 here proves that the text comes before the write. The connection opened for
            // this query is closed again before the callback returns and the fill goes on.
            withoutCurrency = Count("SELECT COUNT(*) FROM EVIDENCEZALOH WHERE MENAZALOHY IS NULL");
            Detach();
        }
    }));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(u8"Načítám lokální nastavení stanice", progress[progress.size() - 2]);
    EXPECT_EQ(u8"Doplňuji měny záloh", progress.back());
    EXPECT_EQ(1, withoutCurrency);
    // FindPosition takes a record key, here 1000, and gives its position in the store; a negative
    // result means that the key is not there.
    const int position = tables.gStoreEvidenceZaloh->FindPosition(1000);
    ASSERT_GE(position, 0);
    EXPECT_EQ("EUR", tables.gStoreEvidenceZaloh->GetRecordTexts(position)[6].str());
    EXPECT_TRUE(responder.Boxes().empty());
}

// A table that cannot be read costs one message box, not the start: its member still gets a store,
// but an empty one marked as failed that takes no new records.
TEST_F(GlobalTablesTest, ADroppedTableLeavesAnEmptyStoreThatRefusesWritesAndTheLoadGoesOn) {
    struct Case {
        const char* table;
        QuorvelDw* GlobalTables::*member;
    };
    std::vector<std::string> dropped;
    // The drops add up. The first pass lacks KURZY and shows one box; the second lacks KURZY and
    // CISELNIKSLEV and shows two. The newly dropped table must be the later one in the load's
    // order, as the last box is expected to name it.
    for (const Case& c : {Case{"KURZY", &GlobalTables::gStoreKurzy},
                          Case{"CISELNIKSLEV", &GlobalTables::gStoreCiselnikSlev}}) {
        SCOPED_TRACE(c.table);
        const int texts = Count("SELECT COUNT(*) FROM TEXTYZODEDEV2");
        Exec(std::string("DROP TABLE ") + c.table);
        Detach();
        dropped.push_back(c.table);
        const size_t boxes = responder.Boxes().size();
        for (const std::string& table : dropped)
            responder.Answer(table, IDOK);
        ASSERT_TRUE(Load());
        ASSERT_EQ(boxes + dropped.size(), responder.Boxes().size());
        EXPECT_NE(std::string::npos, responder.Boxes().back().textUtf8.find(c.table));
        QuorvelDw* store = tables.*c.member;
        ASSERT_NE(nullptr, store);
        EXPECT_EQ(0, store->recordCount);
        EXPECT_TRUE(store->fbSql->readFailed);
        // A result other than zero means that the record was refused, and the count below confirms
        // that nothing was added in memory either.
        EXPECT_NE(0, store->NewRecord());
        EXPECT_EQ(0, store->recordCount);
        // The stores after it were read.
        EXPECT_EQ(texts, tables.gStoreTextyZodedev2->recordCount);
        EXPECT_NE(nullptr, tables.gStoreObdobiSklad);
        // The next pass loads into the same tables, so the stores of this one are freed first.
        DeleteGlobalStores(tables);
    }
}

// The row with key 1 gives the valuation method and the purchase period, the row with key 2 the
// selling period. Whichever is missing is added with zeros, and one box reports it even when both
// were missing.
TEST_F(GlobalTablesTest, MissingValuationRowsAreAddedWithKeysOneAndTwo) {
    struct Case {
        std::vector<int> kept;
        bool box;
        int method;
        int purchaseFrom;
        int sellingTo;
    };
    // With key 1 kept, method 3 and the start 20240101 survive, while the added row 2 gives a
    // selling end of 0. With key 2 kept it is the other way round: 20231231 survives, and method
    // and purchase start are 0.
    const Case cases[] = {
        {{}, true, 0, 0, 0},
        {{1}, true, 3, 20240101, 0},
        {{2}, true, 0, 0, 20231231},
        {{1, 2}, false, 3, 20240101, 20231231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.size());
        Exec("DELETE FROM PARAMSKLADCEN");
        // Both rows are always written and the unwanted ones deleted afterwards, so each case
        // starts from the same values whatever the previous case left behind.
        Exec("INSERT INTO PARAMSKLADCEN VALUES (3, 20240101, 20241231, 0, 1)");
        Exec("INSERT INTO PARAMSKLADCEN VALUES (0, 20230101, 20231231, 0, 2)");
        for (int key : {1, 2})
            if (std::find(c.kept.begin(), c.kept.end(), key) == c.kept.end())
                Exec("DELETE FROM PARAMSKLADCEN WHERE INDEXZAZNAMU = " + std::to_string(key));
        Detach();
        const size_t boxes = responder.Boxes().size();
        if (c.box)
            responder.Answer(u8"oceňování skladu", IDOK);
        ASSERT_TRUE(Load());
        EXPECT_EQ(boxes + (c.box ? 1 : 0), responder.Boxes().size());
        if (c.box) {
            EXPECT_EQ(u8"Zjištěna chyba", responder.Boxes().back().captionUtf8);
        }
        EXPECT_EQ(c.method, settings.gStockValuationMethod);
        EXPECT_EQ(c.purchaseFrom, settings.gPurchaseAveragePeriod[0]);
        EXPECT_EQ(c.sellingTo, settings.gSellingAveragePeriod[1]);
        DeleteGlobalStores(tables);
        // Read back from the database and not from a store: the repair must have been written,
        // with each key there exactly once.
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"1"}, {"2"}}),
                  Rows(Db(), "SELECT INDEXZAZNAMU FROM PARAMSKLADCEN ORDER BY 1"));
    }
}

// The first load reads mode 2, so the 0 after the second load can come only from the added row and
// not from a setting that was never touched.
TEST_F(GlobalTablesTest, AnEmptyPriceSettingsTableGetsOneRow) {
    Exec("UPDATE PARAMPRODEJCEN SET SELLINGPRICEMODE = 2");
    Detach();
    ASSERT_TRUE(Load());
    EXPECT_EQ(2, settings.gSellingPriceMode);
    DeleteGlobalStores(tables);
    Exec("DELETE FROM PARAMPRODEJCEN");
    Detach();
    responder.Answer(u8"tvorby cen pro sklad", IDOK);
    ASSERT_TRUE(Load());
    EXPECT_EQ(0, settings.gSellingPriceMode);
    EXPECT_EQ("1", Rows(Db(), "SELECT COUNT(*) FROM PARAMPRODEJCEN").at(0).at(0));
}

TEST_F(GlobalTablesTest, VatPayerComesFromTheOwnCompany) {
    for (int payer : {0, 1}) {
        Exec("UPDATE PARAMFIRMA SET STATUSPLATCEDPH = " + std::to_string(payer));
        Detach();
        // A value that neither case expects, so a load that left the setting alone would fail the
        // test.
        settings.gVatPayer = -1;
        ASSERT_TRUE(Load());
        EXPECT_EQ(payer, settings.gVatPayer);
        DeleteGlobalStores(tables);
    }
}

// Station files are treated more strictly than company tables: a missing one ends the load with
// false and leaves its member null, where a missing table merely leaves an empty store.
TEST_F(GlobalTablesTest, AMissingStationFileStopsTheLoad) {
    std::filesystem::remove(folder.File("obdobi.dw"));
    responder.Answer("obdobi.dw", IDOK);
    EXPECT_FALSE(Load());
    EXPECT_EQ(nullptr, tables.gStoreObdobi);
    EXPECT_EQ(u8"QuorvelDw", responder.Boxes().back().captionUtf8);
}

TEST_F(GlobalTablesTest, ADamagedStationFileStopsTheLoadAndStaysUntouched) {
    const std::string path = folder.File("Sklad/ObdobiSklad.dw");
    // Keeps the first 150 bytes of a valid file, so the file starts properly and breaks off before
    // its end.
    const std::string damaged = StationFile(4, {}).substr(0, 150);
    dwtest::WriteFile(path.c_str(), damaged);
    responder.Answer(u8"ObdobiSklad.dw je poškozený: soubor je zkrácený", IDOK);
    EXPECT_FALSE(Load());
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_NE(std::string::npos,
              responder.Boxes()[0].textUtf8.find(u8"Program se nyní ukončí a soubor nezmění"));
    DeleteGlobalStores(tables);
    // Waits for saves still running in the background; otherwise a late write to the damaged file
    // could slip past the comparison.
    dwtest::FinishSaves();
    EXPECT_EQ(damaged, dwtest::ReadFile(path.c_str()));
}

using Reread = int (*)(GlobalTables&);
// Pairs a re-read function with the member it refreshes, so one loop can check them all alike.
struct RereadCase {
    Reread reread;
    QuorvelDw* GlobalTables::*member;
};
// A table listed here must accept a row with nothing but INDEXZAZNAMU, because that is what the
// test inserts.
const RereadCase kRereads[] = {
    {ReloadStoreAdresy, &GlobalTables::gStoreAdresy},
    {ReloadStoreZbozi, &GlobalTables::gStoreZbozi},
    {ReloadStoreMaterial, &GlobalTables::gStoreMaterial},
    {ReloadStorePrace, &GlobalTables::gStorePrace},
    {ReloadStoreVyrobky, &GlobalTables::gStoreVyrobky},
    {ReloadStoreMJ, &GlobalTables::gStoreMJ},
    {ReloadStoreKategorieZbozi, &GlobalTables::gStoreKategorieZbozi},
    {ReloadStoreKategorieMaterial, &GlobalTables::gStoreKategorieMaterial},
    {ReloadStoreKategoriePrace, &GlobalTables::gStoreKategoriePrace},
    {ReloadStoreKategorieVyrobky, &GlobalTables::gStoreKategorieVyrobky},
    {ReloadStoreKategorieCen, &GlobalTables::gStoreKategorieCen},
    {ReloadStoreVyrobci, &GlobalTables::gStoreVyrobci},
    {ReloadStoreSazbyDph, &GlobalTables::gStoreSazbyDph},
    {ReloadStoreSeznamMen, &GlobalTables::gStoreSeznamMen},
    {ReloadStoreKurzy, &GlobalTables::gStoreKurzy},
    {ReloadStoreParamFaktura, &GlobalTables::gStoreParamFaktura},
    {ReloadStoreCiselnikDokladu, &GlobalTables::gStoreCiselnikDokladu},
    {ReloadStoreKodyZakazniku, &GlobalTables::gStoreKodyZakazniku},
    {ReloadStoreKodyMarkSkup, &GlobalTables::gStoreKodyMarkSkup},
    {ReloadStoreZpusobUhrady, &GlobalTables::gStoreZpusobUhrady},
    {ReloadStoreTextyZodedev1, &GlobalTables::gStoreTextyZodedev1},
    {ReloadStoreTextyZodedev2, &GlobalTables::gStoreTextyZodedev2},
    {ReloadStoreCiselnikSlev, &GlobalTables::gStoreCiselnikSlev},
    {ReloadStoreEvidenceZaloh, &GlobalTables::gStoreEvidenceZaloh},
    {ReloadStoreVzoryFaktur, &GlobalTables::gStoreVzoryFaktur},
    {ReloadStoreOdberatele_311, &GlobalTables::gStoreOdberatele_311},
    {ReloadStorePokladna_211, &GlobalTables::gStorePokladna_211},
    {ReloadStoreBankovniUcty_221, &GlobalTables::gStoreBankovniUcty_221},
    {ReloadStoreEvidenceZapoctu, &GlobalTables::gStoreEvidenceZapoctu},
    {ReloadStoreBankovniUcty, &GlobalTables::gStoreBankovniUcty},
};

// Store names are in mixed case, such as CiselnikDokladu. The lambda takes an unsigned char
// because toupper is not defined for negative values, which a plain char can have for letters
// outside ASCII.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The stores were filled by the load, so a row inserted afterwards over the test's own connection
// can appear in them only through the re-read.
TEST_F(GlobalTablesTest, EveryRereadSeesARowAnotherConnectionInserted) {
    Detach();
    ASSERT_TRUE(Load());
    for (const RereadCase& c : kRereads) {
        QuorvelDw* store = tables.*c.member;
        const std::string table = Upper(Utf8(store->GetTableName()));
        SCOPED_TRACE(table);
        const int before = store->recordCount;
        Exec("INSERT INTO " + table + " (INDEXZAZNAMU) VALUES (900001)");
        EXPECT_EQ(0, c.reread(tables));
        // The re-read refills the same object. Relations and windows that keep the store's pointer
        // depend on that.
        EXPECT_EQ(store, tables.*c.member);
        EXPECT_EQ(before + 1, store->recordCount);
        EXPECT_GE(store->FindPosition(900001), 0);
        // A second re-read in a row reads the same.
        EXPECT_EQ(0, c.reread(tables));
        // Still one more than before, not two: a re-read replaces the records and does not append
        // to them.
        EXPECT_EQ(before + 1, store->recordCount);
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// A re-read normally repeats the select the store was opened with, so a narrowed store stays
// narrowed. The document series are the exception: their re-read always brings the whole table.
TEST_F(GlobalTablesTest, ANarrowSelectStaysExceptForTheDocumentSeries) {
    Detach();
    ASSERT_TRUE(Load());
    const int series = tables.gStoreCiselnikDokladu->recordCount;
    const CompanyLogin login(tables);
    for (QuorvelDw* GlobalTables::*member :
         {&GlobalTables::gStoreKurzy, &GlobalTables::gStoreCiselnikDokladu}) {
        const std::string table = Upper(Utf8((tables.*member)->GetTableName()));
        delete (tables.*member);
        // No row has the key -5, so both stores start empty and any record seen later must come
        // from the re-read. The store replaced here was deleted just before, since the member owns
        // it.
        tables.*member = OpenCompanyStore(login, table.c_str(),
                                          ("SELECT * FROM " + table + " WHERE INDEXZAZNAMU = -5").c_str());
        EXPECT_EQ(0, (tables.*member)->recordCount);
    }
    ReloadStoreKurzy(tables);
    ReloadStoreCiselnikDokladu(tables);
    EXPECT_EQ(0, tables.gStoreKurzy->recordCount);
    EXPECT_EQ(series, tables.gStoreCiselnikDokladu->recordCount);
    // The store was opened under the name in capitals, so the mixed-case name shows that the
    // re-read set up the table anew and did not just run the old select again.
    EXPECT_EQ("CiselnikDokladu", Utf8(tables.gStoreCiselnikDokladu->GetTableName()));
    // An empty member is filled.
    delete tables.gStoreCiselnikDokladu;
    // Null is what tells the re-read that there is no store to refill, so it has to open one.
    tables.gStoreCiselnikDokladu = nullptr;
    ReloadStoreCiselnikDokladu(tables);
    ASSERT_NE(nullptr, tables.gStoreCiselnikDokladu);
    EXPECT_EQ(series, tables.gStoreCiselnikDokladu->recordCount);
}

// Checks that a related column shows the other table's text, and that the text follows when just
// the other table is read again.
TEST_F(GlobalTablesTest, RelationsShowTheRelatedRowsAfterEitherSideIsReread) {
    Exec("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Odberatel X', 900001)");
    Exec("INSERT INTO VYROBCI (NAZEVVYROBCE, INDEXZAZNAMU) VALUES ('Vyrobce V', 900001)");
    Exec("INSERT INTO SKLADI (NAZEV, INDEXVYROBCE, INDEXZAZNAMU) VALUES ('Karta', 900001, 900001)");
    // The three payment tables get a row each, but only the cash row is linked to the customer;
    // for the other two the test looks at the relation itself.
    for (const char* table : {"POKLADNA_211", "BANKOVNIUCTY_221", "EVIDENCEZAPOCTU"})
        Exec(std::string("INSERT INTO ") + table + " (INDEXZAZNAMU) VALUES (900001)");
    Exec("UPDATE POKLADNA_211 SET INDEXODBERATELE = 900001 WHERE INDEXZAZNAMU = 900001");
    Detach();
    ASSERT_TRUE(Load());
    QuorvelDw* cash = tables.gStorePokladna_211;
    const int position = cash->FindPosition(900001);
    ASSERT_GE(position, 0);
    // As loaded the payment store shows the key itself.
    EXPECT_EQ("900001", Utf8(cash->GetRecord(position)[7]));
    // The re-read is what ties the payment store to the addresses: column 7 changes from the key
    // 900001 to the customer's name.
    ReloadStorePokladna_211(tables);
    EXPECT_EQ("Odberatel X", Utf8(cash->GetRecord(position)[7]));
    ReloadStoreBankovniUcty_221(tables);
    ReloadStoreEvidenceZapoctu(tables);
    for (QuorvelDw* store : {tables.gStoreBankovniUcty_221, tables.gStoreEvidenceZapoctu}) {
        EXPECT_EQ(tables.gStoreAdresy, store->relatedStore[0]);
        EXPECT_EQ(7, store->relationKeyColumn[0]);
        EXPECT_EQ(1, store->relationOn[0]);
    }
    Exec("UPDATE ADRESY SET NAZEVFIRMY = 'Novy nazev' WHERE INDEXZAZNAMU = 900001");
    Exec("UPDATE VYROBCI SET NAZEVVYROBCE = 'Vyrobce W' WHERE INDEXZAZNAMU = 900001");
    // Only the addresses are read again, yet the cash record shows the new name, so the text is
    // looked up through the relation and not stored with the payment.
    ReloadStoreAdresy(tables);
    EXPECT_EQ("Novy nazev", Utf8(cash->GetRecord(position)[7]));

    // The caller owns this store and deletes it below, while the makers' store it relates to still
    // exists.
    QuorvelDw* cards = OpenStoreSkladIAll(tables);
    ReloadStoreVyrobci(tables);
    const int card = cards->FindPosition(900001);
    ASSERT_GE(card, 0);
    EXPECT_EQ("Vyrobce W", Utf8(cards->GetRecord(card)[4]));
    delete cards;
    EXPECT_TRUE(responder.Boxes().empty());
}

// Switches to a second company and back, with changes in each database and station folder that
// show which of them was read.
TEST_F(GlobalTablesTest, TheReloadOpensEveryTableOfTheOtherCompany) {
    const std::string other = folder.File("firma2.fdb");
    Detach();
    std::filesystem::copy_file(TemplateFile(), other);
    {
        IBPP::Database second = IBPP::DatabaseFactory("", other, "SYSDBA", "", "", "WIN1250", "");
        second->Connect();
        // One customer more than in the template marks the second company; the valuation row
        // deleted next makes the reload repair that database too.
        fbtest::Exec(second, "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Druha', 900001)");
        fbtest::Exec(second, "DELETE FROM PARAMSKLADCEN WHERE INDEXZAZNAMU = 2");
        second->Disconnect();
    }
    ASSERT_TRUE(Load());
    const int customers = tables.gStoreAdresy->recordCount;
    // A station save still running when the stores go.
    tables.gStoreObdobi->Save();
    const std::string secondFolder = folder.Path() + "/druha";
    WriteStationFiles(secondFolder, {{7, 1}});
    // Position 1 is the database file name in GlobParamFile's order; this is how the reload learns
    // which company to open.
    tables.gStoreGlobParam->currentPosition = 1;
    tables.gStoreGlobParam->SetCurrentRecordTexts({"firma2.fdb"}, {0});
    int replaced = 0;
    // The factory owns the exchange: it frees the old manager and returns the new one. Setting the
    // fixture's member as well keeps the check above true for the second switch and lets TearDown
    // free the right object.
    const ManagerFactory replace = [&](QuorvelFBManagerCore* old, const CString& path, const CString& name) {
        EXPECT_EQ(manager, old);
        delete old;
        ++replaced;
        manager = new QuorvelFBManagerCore(path, name);
        return manager;
    };
    responder.Answer(u8"oceňování skladu", IDOK);
    EXPECT_TRUE(ReloadGlobalTables(tables, settings, (secondFolder + "\\").c_str(),
                                   (secondFolder + "\\Sklad\\").c_str(), replace));
    EXPECT_EQ(1, replaced);
    EXPECT_EQ(customers + 1, tables.gStoreAdresy->recordCount);
    EXPECT_EQ(1, settings.gPrintLanguage);
    EXPECT_NE(nullptr, tables.gStoreKnihaFaktur);
    EXPECT_NE(nullptr, tables.gStoreSkladI);
    // The cards must point to the new makers' store; the one they were tied to before was deleted
    // with the first company.
    EXPECT_EQ(tables.gStoreVyrobci, tables.gStoreSkladI->relatedStore[0]);
    {
        IBPP::Database second = IBPP::DatabaseFactory("", other, "SYSDBA", "", "", "WIN1250", "");
        second->Connect();
        // The missing row must have been added to the second company's file, not to the first
        // one's.
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"1"}, {"2"}}),
                  Rows(second, "SELECT INDEXZAZNAMU FROM PARAMSKLADCEN ORDER BY 1"));
        second->Disconnect();
    }

    // Back to the first company, whose price settings table is gone: not every table was read.
    Exec("DROP TABLE PARAMPRODEJCEN");
    Detach();
    tables.gStoreGlobParam->SetCurrentRecordTexts({"firma.fdb"}, {0});
    responder.Answer("PARAMPRODEJCEN", IDOK);
    // False here means that not every table was read, not that the switch was called off: the
    // checks below find the first company's customers and print language in place.
    EXPECT_FALSE(ReloadGlobalTables(tables, settings, Local(), Warehouse(), replace));
    EXPECT_EQ(customers, tables.gStoreAdresy->recordCount);
    EXPECT_EQ(2, settings.gPrintLanguage);
}

TEST_F(GlobalTablesTest, AnIssueNoteStoreRefusesRecordsBeyondItsLimit) {
    // The key -1 matches no row, so the store starts empty and every record in it comes from the
    // loop. The login that SetUp prepared is enough; no load is needed.
    QuorvelDw* issue = OpenStoreSkladVydej(tables, "SELECT * FROM SKLADVYDEJ WHERE INDEXZAZNAMU = -1");
    int added = 0;
    // The bound of 200 ends the loop even if the store never refuses.
    while (added < 200 && issue->NewRecord() == 0)
        ++added;
    delete issue;
    // The reserve warning comes ten records before the limit, as for every store.
    EXPECT_EQ(90, added);
    // The limit named in the box is 100, and records are refused from ten before it, which leaves
    // 90. The table holds the same number, so each accepted record was also written.
    EXPECT_EQ(90, Count("SELECT COUNT(*) FROM SKLADVYDEJ"));
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(" 100 "));
    responder.Clear();
}

// There are ten slots. Three rows fill three of them; twelve rows leave the last two out. With 99
// as the current title no row matches, so all ten flags are 0.
TEST_F(GlobalTablesTest, InvoiceTitlesTakeTheFirstTenRowsAndMarkTheCurrentOne) {
    struct Case {
        int rows;
        int current;
    };
    Detach();
    ASSERT_TRUE(Load());
    for (const Case& c : {Case{3, 2}, Case{10, 3}, Case{12, 99}}) {
        SCOPED_TRACE(c.rows);
        Exec("DELETE FROM NAMEFAKT");
        // Keys in the reverse order of insertion: the titles follow the keys.
        for (int key = c.rows; key >= 1; --key)
            Exec("INSERT INTO NAMEFAKT VALUES ('Titul " + std::to_string(key) + "', 0, " +
                 std::to_string(key) + ")");
        // Column 1 of the record at position 11 names the current title. It is set in memory, and
        // LoadInvoiceTitles has to take it from the store.
        tables.gStoreObdobi->currentPosition = 11;
        tables.gStoreObdobi->SetCurrentRecordTexts({std::to_string(c.current).c_str()}, {1});
        InvoiceTitles titles;
        // Filled with recognisable leftovers, so the checks can tell a slot that was not touched
        // from one that was cleared.
        for (InvoiceTitle& t : titles)
            t = {"stary", "x"};
        LoadInvoiceTitles(tables, titles);
        for (int i = 0; i < 10; ++i) {
            if (i < c.rows) {
                EXPECT_EQ("Titul " + std::to_string(i + 1), Utf8(titles[i].title));
                EXPECT_EQ(i + 1 == c.current ? "1" : "0", Utf8(titles[i].flag));
            } else {
                EXPECT_EQ("stary", Utf8(titles[i].title));
                EXPECT_EQ("x", Utf8(titles[i].flag));
            }
        }
    }
    // An empty table changes nothing.
    Exec("DELETE FROM NAMEFAKT");
    InvoiceTitles titles;
    // The flag is 1 on purpose: with no rows even an old mark must stay and not be reset to 0.
    titles[0] = {"stary", "1"};
    LoadInvoiceTitles(tables, titles);
    EXPECT_EQ("stary", Utf8(titles[0].title));
    EXPECT_EQ("1", Utf8(titles[0].flag));
}

} // namespace
} // namespace apptest
