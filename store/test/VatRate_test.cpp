// The VAT rate valid on a date, from a rates store.
#include "store/VatRate.h"

#include <gtest/gtest.h>

#include "DwFixture.h"

namespace {

using namespace dwtest;

class VatRateTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // ZKRATKA, SAZBA, POPIS, PLATNOSTOD, PLATNOSTDO; the two "Z" of 2024 overlap in March.
        DwBytes b;
        b.Head(5, 5,
               {{"ZKRATKA", DW_INTCSTRING},
                {"SAZBA", DW_DOUBLE},
                {"POPIS", DW_INTCSTRING},
                {"PLATNOSTOD", DW_INT},
                {"PLATNOSTDO", DW_INT}});
        // Each record is its number, flags and the five columns. The file's order matters, because
        // the first valid record wins.
        b.I32(1).U32(DW_REC_SHOWN).Text("Z").F64(21).Text("zakladni").I32(20130101).I32(20240331);
        b.I32(2).U32(DW_REC_SHOWN).Text("Z").F64(22).Text("nova").I32(20240301).I32(20991231);
        b.I32(3).U32(DW_REC_SHOWN).Text("S").F64(12).Text("snizena").I32(20240101).I32(20991231);
        b.I32(4).U32(DW_REC_SHOWN).Text("S").F64(15).Text("stara").I32(20130101).I32(20231231);
        b.I32(5).U32(DW_REC_SHOWN).Text("0").F64(0).Text("nulova").I32(20130101).I32(20991231);
        WriteFile("data\\SAZBYDPH.dw", b.str());
        rates = std::make_unique<QuorvelDw>("data\\SAZBYDPH.dw", -1);
    }
    std::unique_ptr<QuorvelDw> rates;
};

// Both ends of a validity are included: "Z" gives 21 on 20130101 and 0 a day earlier. Codes are
// matched whole and by case, so "z" and "ZZ" give 0, the same result as a true zero rate. "P"
// gives 21 as "Z" does and "p" 15 as "S" does, while "N" and "n" give -1.
TEST_F(VatRateTest, RateOfTheCodeValidOnTheDate) {
    struct Case {
        const char* code;
        DateInt date;
        double rate;
    } cases[] = {
        {"Z", 20230615, 21}, {"Z", 20240401, 22}, {"Z", 20130101, 21}, {"Z", 20991231, 22},
        {"S", 20231231, 15}, {"S", 20240101, 12}, {"P", 20230615, 21}, {"p", 20230615, 15},
        {"0", 20240101, 0},  {"z", 20230615, 0},  {"Z", 20121231, 0},  {"D", 20240101, 0},
        {"ZZ", 20230615, 0}, {"N", 20240101, -1}, {"n", 20240101, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rate, GetVatRate(c.code, c.date, rates.get())) << c.code << " " << c.date;
}

TEST_F(VatRateTest, EarliestInViewOrderWinsWhenRecordsOverlap) {
    // On 20240315 both "Z" records are valid and the first in the file gives 21; sorting by POPIS
    // puts the other first.
    EXPECT_EQ(21, GetVatRate("Z", 20240315, rates.get()));
    rates->SortByColumn(2); // a text column: "nova" before "zakladni"
    EXPECT_EQ(22, GetVatRate("Z", 20240315, rates.get()));
}

TEST_F(VatRateTest, OutsideVatNeedsNoStore) {
    // The code "N" is answered without the store, while a code that needs a rate gives 0 when
    // there is no store.
    EXPECT_EQ(-1, GetVatRate("N", 20240101, nullptr));
    EXPECT_EQ(0, GetVatRate("Z", 20240101, nullptr));
}

} // namespace
