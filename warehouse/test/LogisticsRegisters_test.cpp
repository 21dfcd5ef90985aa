// The logistics registers on a company database: the period, document and inventory statements,
// the recomputation and its five-column write, and the per-register texts.
#include "warehouse/LogisticsRegisters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WarehouseFixture.h"

namespace {

using namespace whtest;

class LogisticsRegistersTest : public WarehouseTest {
protected:
    // A record of LOGIST_KOMISE_P: key, document, date, partner, item, delivered, returned with its
    // date, sold with its date.
    void Add(int key, const std::string& document, int date, int partner, int item, double delivered,
             double returned = 0, const std::string& returnedOn = "0", double sold = 0,
             const std::string& soldOn = "0") {
        Sql("INSERT INTO LOGIST_KOMISE_P (INDEXZAZNAMU, DOKLADODESLANI, DATUMODESLANI, ADRESAODESLANI, "
            "INDEXPOLOZKY, MNOZSTVI_ODESL, MJ, MNOZSTVI_VRAC, DATUMVRACENI, MNOZSTVI_VYDEJ, DATUMVYDEJE) "
            "VALUES (" +
            std::to_string(key) + ", '" + document + "', " + std::to_string(date) + ", " +
            std::to_string(partner) + ", " + std::to_string(item) + ", " + std::to_string(delivered) +
            ", 'ks', " + std::to_string(returned) + ", " + returnedOn + ", " + std::to_string(sold) + ", " +
            soldOn + ")");
    }
    std::unique_ptr<QuorvelDw> Open(const CString& select, std::vector<QuorvelFbValue> values) {
        return std::unique_ptr<QuorvelDw>(source.Open("LOGIST_KOMISE_P", select, std::move(values)));
    }
    std::vector<int> Keys(QuorvelDw& store) {
        std::vector<int> keys;
        for (int p = 0; p < store.recordCount; ++p)
            keys.push_back(store.viewOrder[p]->index);
        return keys;
    }
};

TEST_F(LogisticsRegistersTest, PeriodListsBothEndDaysOrderedByDateAndDocumentText) {
    Add(1, "PK 2", 20250131, 0, 0, 1);
    Add(2, "PK 10", 20250131, 0, 0, 1);
    Add(3, "PK 1", 20250101, 0, 0, 1);
    Add(4, "PK 1", 20241231, 0, 0, 1);
    Add(5, "PK 1", 20250201, 0, 0, 1);
    auto store = Open(LogisticsPeriodSelect(0), {20250101, 20250131});
    EXPECT_EQ((std::vector<int>{3, 2, 1}), Keys(*store));
    // A period whose first day lies after its last gives nothing.
    EXPECT_EQ(0, Open(LogisticsPeriodSelect(0), {20250131, 20250101})->recordCount);
}

TEST_F(LogisticsRegistersTest, TypedDocumentNumberIsOnlyEverAValue) {
    Add(1, "PK 1", 20250105, 0, 0, 1);
    Add(2, "PK 1", 20250102, 0, 0, 1);
    Add(3, "PK 11", 20250101, 0, 0, 1);
    // A database error's box would be an unexpected box of the fixture. The records are told apart by
    // their dates' last digit; case and a trailing space count.
    struct Case {
        const char* typed;
        std::vector<int> keys;
    } cases[] = {{"PK 1", {2, 5}}, {"PK 1' OR '1'='1", {}}, {"pk 1", {}}, {"PK 1 ", {}}};
    for (const Case& c : cases)
        for (bool detailed : {true, false}) {
            auto store = Open(LogisticsDocumentSelect(0, detailed), {c.typed});
            std::vector<int> keys;
            for (const LogisticsPrintRecord& r : ReadLogisticsDocument(*store, c.typed))
                keys.push_back(static_cast<int>(r.Number(LG_DATUMODESLANI)) % 10);
            EXPECT_EQ(c.keys, keys) << c.typed;
        }
}

TEST_F(LogisticsRegistersTest, InventoryAtADateCountsOnlyReturnsAndSalesUpToIt) {
    Add(1, "PK 1", 20250301, 5, 7, 10, 2, "20250310", 3, "20250320"); // sale after the date
    Add(2, "PK 2", 20250305, 5, 7, 4, 1, "0", 1, "NULL");             // undated: both count
    Add(3, "PK 3", 20250401, 5, 7, 8);                                // delivered after the date
    Add(4, "PK 4", 20250302, 6, 7, 1, 0, "0", 1, "20250315");         // on the date: counts
    auto store = Open(LogisticsInventorySelect(0), {20250315, 20250315, 20250315});
    const std::vector<LogisticsInventoryRow> rows = ReadLogisticsInventoryRows(*store);
    ASSERT_EQ(2u, rows.size());
    EXPECT_DOUBLE_EQ(14, rows[0].delivered);
    EXPECT_DOUBLE_EQ(3, rows[0].returned);
    EXPECT_DOUBLE_EQ(1, rows[0].sold);
    EXPECT_EQ("ks", rows[0].unit.str());
    EXPECT_DOUBLE_EQ(1, rows[1].sold);
}

TEST_F(LogisticsRegistersTest, RecomputationWritesOnlyTheDerivedColumns) {
    Add(1, "PK 1", 20250301, 5, 7, 10, 4, "0", 9, "0");
    Sql("UPDATE LOGIST_KOMISE_P SET CENAMJ_ODESL = 2.5, CENAMJ_VRAC = 1.25, CENAMJ_VYDEJ = 3");
    auto store = Open("SELECT * FROM LOGIST_KOMISE_P", {});
    const LogisticsDerivedCells cells = RecomputeLogisticsRecord(*store, 0);
    // Returned and sold more than delivered: negative remainder and value.
    struct Case {
        double value, expected;
    } cases[] = {{cells.deliveredTotal, 25},
                 {cells.returnedTotal, 5},
                 {cells.soldTotal, 27},
                 {cells.remaining, -3},
                 {cells.remainingValue, -7.5}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, c.value, 0.000005);
    // Another station changed the text meanwhile: the write keeps it.
    Sql("UPDATE LOGIST_KOMISE_P SET TEXT_ODESL = 'jinde'");
    ASSERT_EQ(FB_EXECUTE_DONE,
              store->fbSql->Execute(LogisticsDerivedUpdate(0), LogisticsDerivedValues(cells, 1)));
    EXPECT_EQ("jinde", fbtest::Scalar(Db(), "SELECT TEXT_ODESL FROM LOGIST_KOMISE_P"));
    EXPECT_EQ("-7.50000", fbtest::Scalar(Db(), "SELECT CENACELK_ZUST FROM LOGIST_KOMISE_P"));
}

TEST_F(LogisticsRegistersTest, EachRegisterHasItsOwnTexts) {
    struct Case {
        int kind;
        const char* table;
        const char* saleDate;
        const char* salePartner;
        int reopen;
    } cases[] = {{0, "LOGIST_KOMISE_P", "Prodáno dne:", "komu:", 3603},
                 {1, "LOGIST_KOMISE_V", "Prodáno dne:", "komu:", 3604},
                 {2, "LOGIST_OBAL", "Vyřazeno dne:", "kde:", 3602},
                 {3, "LOGIST_PRODEJNA", "Prodáno dne:", "komu:", 3600},
                 {4, "LOGIST_SKLAD", "Prodáno dne:", "komu:", 3601}};
    for (const Case& c : cases) {
        const std::vector<CString> captions = LogisticsDetailCaptions(c.kind);
        ASSERT_EQ(27u, captions.size());
        EXPECT_EQ(27u, LogisticsDetailKinds().size());
        EXPECT_STREQ(c.table, LogisticsTexts(c.kind).table);
        EXPECT_STREQ(c.saleDate, captions[LG_DATUMVYDEJE].GetString());
        EXPECT_STREQ(c.salePartner, captions[LG_ADRESAVYDEJ].GetString());
        EXPECT_EQ(c.reopen, LogisticsTexts(c.kind).reopenCode);
    }
}

} // namespace
