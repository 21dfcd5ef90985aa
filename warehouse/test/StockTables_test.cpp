/*
 * Checks how warehouse tables become record stores and what the code reads out of them. Rows are
 * mostly written with plain SQL first, then a store is opened through the fixture's source and its
 * cells, name or derived values are compared. The source borrows the supplier store to show names
 * on cards, so that store must be set before the cards are opened. Settings pass from the stores
 * through small structs into the globals, while document numbers are taken inside the caller's
 * transaction and count only once it commits.
 */
#include <gtest/gtest.h>

#include "WarehouseFixture.h"
#include "app/GlobalTables.h"

namespace whtest {
namespace {

using StockTablesTest = WarehouseTest;

// Cells are addressed by fixed positions while the stores are read with SELECT *, so the constants
// must follow the column order of the tables. A column added in the middle of a table would shift
// every later cell.
TEST_F(StockTablesTest, CardAndMovementPositionsMatchTheTables) {
    const int card = Card("Hřebík");
    const int receipt = Receipt(card, 20240105, 2, 3.5, 4.25);
    std::unique_ptr<QuorvelDw> cardStore(
        source.OpenSkladI("SELECT * FROM SKLADI WHERE INDEXZAZNAMU = ?", {card}));
    std::unique_ptr<QuorvelDw> receipts(source.OpenSkladPrijem());
    // The count is asserted because the loop below indexes the column names up to this constant.
    ASSERT_EQ(SKL_CELL_COUNT, cardStore->columnCount);
    ASSERT_EQ(POH_CELL_COUNT, receipts->columnCount);
    for (int p = 0; p < SKL_CELL_COUNT; ++p)
        EXPECT_EQ(std::string(StockCardColumnName(p)), cardStore->columnNames[p].name.str()) << p;
    const QuorvelDwRecord& r = *receipts->viewOrder[receipts->FindPosition(receipt)];
    EXPECT_EQ(20240105, r.cells[POH_DATUMPOHYBU].lVal);
    EXPECT_EQ(card, r.cells[POH_INDEXPOLOZKY].lVal);
    // The receipt's total is 2 * 3.5 = 7; the 4.25 is the separate selling price and does not
    // enter it.
    EXPECT_DOUBLE_EQ(7.0, r.cells[POH_CENACELKEM].dblVal);
    EXPECT_EQ("P", r.cells[POH_DRUHPOHYBU].strVal.str());
    EXPECT_DOUBLE_EQ(4.25, r.cells[POH_CENAZAMJPRODEJ].dblVal);
    EXPECT_EQ(nullptr, StockCardColumnName(SKL_CELL_COUNT));
}

TEST_F(StockTablesTest, OpenersNameTheirStoresAndTheCardsShowTheSupplier) {
    std::unique_ptr<QuorvelDw> suppliers(
        source.Open("VYROBCI", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE"));
    source.supplierStore = suppliers.get();
    Sql("INSERT INTO VYROBCI (NAZEVVYROBCE, INDEXZAZNAMU) VALUES ('Kovo', 77)");
    // The store is opened again to contain the new supplier. The reset deletes the one the source
    // still points to, so the pointer has to be replaced before any card store is opened.
    suppliers.reset(source.Open("VYROBCI", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE"));
    source.supplierStore = suppliers.get();
    const int withSupplier = Card("A");
    const int without = Card("B");
    Sql("UPDATE SKLADI SET INDEXVYROBCE = 77 WHERE INDEXZAZNAMU = " + std::to_string(withSupplier));
    std::unique_ptr<QuorvelDw> skladI(source.OpenSkladI("SELECT * FROM SKLADI ORDER BY NAZEV"));
    // The card row holds only the supplier's key 77; the name in this cell is looked up in the
    // supplier store. A card without a supplier gets an empty text.
    EXPECT_EQ("Kovo", skladI->GetRecord(skladI->FindPosition(withSupplier))[SKL_VYROBCE].str());
    EXPECT_EQ("", skladI->GetRecord(skladI->FindPosition(without))[SKL_VYROBCE].str());

    // The openers hand over stores that the caller owns; here they are plain pointers, deleted at
    // the end of each turn.
    struct Case {
        QuorvelDw* store;
        const char* name;
    } cases[] = {
        {source.OpenParamFirma(), "ParamFirma"},
        {source.OpenKategorieSklad(), "CISELNIKKATEGORIISKLAD"},
        {source.OpenParamSkladCen(), "ParamSkladCen"},
        {source.OpenParamProdejCen(), "ParamProdejCen"},
        {source.OpenMJ(), "MJ"},
        {source.OpenSkladVydej(), "SkladVydej"},
        {source.OpenSkladVydejQuery("SELECT * FROM SKLADVYDEJ WHERE INDEXZAZNAMU = -1"), "SkladVydej"},
        {source.OpenSkladPrijem(), "SkladPrijem"},
        {source.OpenSkladPrijemQuery("SELECT * FROM SKLADPRIJEM WHERE INDEXZAZNAMU = -1"), "SkladPrijem"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, c.store->GetTableName().str());
        // The two queries for key -1 find no rows, which looks like a failed read if only the
        // count is checked; readFailed tells them apart.
        EXPECT_FALSE(c.store->fbSql->readFailed) << c.name;
        delete c.store;
    }
}

TEST_F(StockTablesTest, AMovementPeriodWithItsFirstDayAfterItsLastIsEmpty) {
    const int card = Card("A");
    Receipt(card, 20240110, 1, 1);
    std::unique_ptr<QuorvelDw> receipts(
        source.OpenSkladPrijemQuery("SELECT * FROM SKLADPRIJEM WHERE DATUMPOHYBU >= ? AND DATUMPOHYBU <= ? "
                                    "ORDER BY DATUMPOHYBU, INDEXZAZNAMU",
                                    {20240131, 20240101}));
    // The bounds are used as given. Had they been swapped into order, the receipt of 20240110
    // would fall within January and the count would be 1.
    EXPECT_EQ(0, receipts->recordCount);
}

TEST_F(StockTablesTest, SettingsRecordZeroIsTheLowestKeyAndAMissingRecordReadsAsZero) {
    // Record 0 (key 1) inserted after record 1 (key 2): the key decides.
    Sql("DELETE FROM PARAMSKLADCEN");
    // The columns used here are method, first day, last day and, at the end, the key. Key 1
    // becomes record 0 and gives the method 4 and the purchase period; key 2 becomes record 1 and
    // gives the selling period, hence 20240331 as its last day.
    Sql("INSERT INTO PARAMSKLADCEN VALUES (0, 20240301, 20240331, 0, 2)");
    Sql("INSERT INTO PARAMSKLADCEN VALUES (4, 20240101, 20240131, 0, 1)");
    std::unique_ptr<QuorvelDw> valuation(source.OpenParamSkladCen());
    const StockValuationSettings s = ReadStockValuationSettings(valuation.get());
    EXPECT_TRUE(s.present);
    EXPECT_EQ(4, s.method);
    EXPECT_EQ(20240101, s.purchasePeriod[0]);
    EXPECT_EQ(20240331, s.sellingPeriod[1]);

    GlobalSettings globals;
    // A value that no default would produce, so the check after the copy can tell "left alone"
    // from "overwritten with zero".
    globals.gSellingPriceMode = 3;
    Sql("DELETE FROM PARAMPRODEJCEN");
    std::unique_ptr<QuorvelDw> prices(source.OpenParamProdejCen());
    CopyStockSettingsToGlobals(valuation.get(), prices.get(), globals);
    EXPECT_EQ(4, globals.gStockValuationMethod);
    EXPECT_EQ(20240131, globals.gPurchaseAveragePeriod[1]);
    EXPECT_EQ(20240301, globals.gSellingAveragePeriod[0]);
    EXPECT_EQ(3, globals.gSellingPriceMode); // no record: unchanged
    const SellingPriceSettings none = ReadSellingPriceSettings(prices.get());
    EXPECT_FALSE(none.present);
    EXPECT_EQ(0, none.mode);
    EXPECT_EQ(0, none.markup[2]);

    Sql("DELETE FROM PARAMSKLADCEN");
    valuation.reset(source.OpenParamSkladCen());
    CopyStockSettingsToGlobals(valuation.get(), prices.get(), globals);
    // The missing record reads as zero through the reader, but the copy does not pass that zero
    // on: the method keeps the 4 of the earlier copy.
    EXPECT_EQ(4, globals.gStockValuationMethod);
    EXPECT_FALSE(ReadStockValuationSettings(valuation.get()).present);
}

TEST_F(StockTablesTest, StationFileOfTwoRecordsGainsTheMissingOnesWithTheirDefaults) {
    const std::string path = folder.File("ObdobiSklad.dw");
    // The file has two records and a value only in the first, as a station file without the later
    // settings would.
    dwtest::WriteFile(path.c_str(),
                      apptest::StationFile(2, {"Období Sklad", "Období skladová karta"}, {{0, 20240101}}));
    {
        QuorvelDw station(path.c_str(), -1);
        EXPECT_EQ(20240101, WarehouseStationValue(&station, STATION_OBDOBI_SKLAD, 1));
        // The two added records have different defaults: the barcode reader is on, the code
        // transfer to the invoice is off. The date already stored in the file is kept.
        EXPECT_EQ(1, WarehouseStationValue(&station, STATION_BARCODE_READER, 1));
        EXPECT_EQ(0, WarehouseStationValue(&station, STATION_CODE_TO_INVOICE, 1));
        EXPECT_EQ(4, station.recordCount);
        EXPECT_EQ(nullptr, WarehouseStationRecordOf(&station, 4));
        // The saves are completed before the file is opened a second time, so the new store shows
        // what was really written to disk.
        dwtest::FinishSaves();
    }
    QuorvelDw again(path.c_str(), -1);
    ASSERT_EQ(4, again.recordCount);
    EXPECT_EQ("Zapnout podporu BarCodeReader", Utf8(again.GetRecordTexts(2)[0]));
    EXPECT_EQ(u8"Zapnout přenos kódu do faktury", Utf8(again.GetRecordTexts(3)[0]));
    EXPECT_EQ("1", again.GetRecordTexts(2)[1].str());
}

TEST_F(StockTablesTest, StockDocumentNumbersComeFromTheStockSeriesInTheTransaction) {
    EXPECT_EQ("SELECT * FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NLGKV' ORDER BY NAZEVDOKLADU",
              StockDocumentSeriesSelect(STOCK_SERIES_CONSIGNMENT_ISSUE).str());
    std::unique_ptr<QuorvelDw> issues(
        source.Open("CiselnikDokladuSklad", StockDocumentSeriesSelect(STOCK_SERIES_ISSUE)));
    ASSERT_EQ(1, issues->recordCount);
    EXPECT_EQ("VY", issues->GetRecordTexts(0)[1].str());
    {
        // Inside one transaction the second take sees the first, so it gives 2. Leaving the block
        // without a commit drops both, and the next transaction starts again at 1.
        auto tr = source.Begin();
        EXPECT_EQ(1, TakeStockDocumentNumber(*tr, 2));
        EXPECT_EQ(2, TakeStockDocumentNumber(*tr, 2));
        // Not committed: the number is not taken.
    }
    auto tr = source.Begin();
    EXPECT_EQ(1, TakeStockDocumentNumber(*tr, 2));
    ASSERT_TRUE(tr->Commit());
    EXPECT_EQ("2",
              fbtest::Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE INDEXZAZNAMU = 2"));
    // The similarly named CISELNIKDOKLADU also has a record 2. It must stay at 1, which shows that
    // the number came from the stock series and not from this table.
    EXPECT_EQ("1", fbtest::Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 2"));
}

} // namespace
} // namespace whtest
