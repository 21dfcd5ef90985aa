// The window-free rules of the price lists, address books and series lists: category prices,
// defaults, report titles and labels, exact code descriptions and series types.
#include "codelists/PriceListRules.h"

#include <gtest/gtest.h>

#include <memory>

#include "DwFixture.h"
#include "plat/cstring.h"

namespace {

using namespace dwtest;
using namespace QuorvelUniDLL;

// The cases pin the formula base * (1 - discount / 100), rounded to cents: 40 with a discount of
// -10 gives 40 * 1.1 = 44. The discount is not clamped at zero.
TEST(PriceListRules, CategoryPriceRoundsTheDiscountedBasePriceToCents) {
    struct Case {
        double base;
        double discount;
        double price;
    } const cases[] = {
        {99.99, 12.5, 87.49}, // 87.49125
        {2.01, 50, 1.01},     // the double lies just below 1.005; its six-decimal text rounds up
        {40, 0, 40},          // no discount copies the base price
        {40, 100, 0},         //
        {40, -10, 44},        // a negative discount raises the price
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.price, CategoryPrice(c.base, c.discount)) << c.base << " " << c.discount;
    // An amount under a cent such as 0.004 counts as no price, and so does a negative one, while a
    // single cent is already a price.
    EXPECT_TRUE(BasePriceMissing(0.004));
    EXPECT_TRUE(BasePriceMissing(-1));
    EXPECT_FALSE(BasePriceMissing(0.01));
}

// The flag has more than two states: 1 and 0 give a code, and -1 gives an empty text instead of
// falling back to one of them.
TEST(PriceListRules, DefaultVatCodeFollowsThePayerFlag) {
    EXPECT_STREQ("Z", DefaultVatCode(1).GetString());
    EXPECT_STREQ("N", DefaultVatCode(0).GetString());
    EXPECT_STREQ("", DefaultVatCode(-1).GetString());
}

// The payer flag outranks pricesWithVat. The third case asks for prices with VAT, but for a
// company that is not a payer the price title has no VAT wording and the item title carries the
// remark instead.
TEST(PriceListRules, ReportTitlesByPayerFlagAndCategories) {
    PriceListCompany company{"Firma", "123", "Ulice 1", "Obec", "60200", 1};
    // With two categories the third price title stays in place as an empty text. Dropping it would
    // leave four titles against the five field numbers checked below.
    const std::vector<CString> three = {"S", "D1", "D2"}, two = {"S", "D1"};
    struct Case {
        PriceListKind kind;
        int payer;
        int pricesWithVat;
        const std::vector<CString>* categories;
        std::vector<const char*> titles;
    } const cases[] = {
        {PRICE_LIST_GOODS, 1, 1, &three, {"Položka", "Cena Kč s DPH", "MJ"}},
        {PRICE_LIST_GOODS, 1, 0, &three, {"Položka", "Cena Kč bez DPH", "MJ"}},
        {PRICE_LIST_GOODS, 0, 1, &three, {"Položka ( nejsme plátci DPH )", "Cena Kč", "MJ"}},
        {PRICE_LIST_MATERIAL,
         1,
         1,
         &three,
         {"Položka", "Cena S s DPH", "Cena D1 s DPH", "Cena D2 s DPH", "MJ"}},
        {PRICE_LIST_WORK, 1, 0, &two, {"Položka", "Cena S bez DPH", "Cena D1 bez DPH", "", "MJ"}},
        {PRICE_LIST_PRODUCTS, 0, 0, &two, {"Položka ( nejsme plátci DPH )", "Cena S", "Cena D1", "", "MJ"}},
    };
    for (const Case& c : cases) {
        // Overwrites the flag set in the initializer, so one company object serves payers and
        // non-payers alike.
        company.vatPayerStatus = c.payer;
        const PriceListReport report = MakePriceListReport(c.kind, company, *c.categories, c.pricesWithVat);
        ASSERT_EQ(c.titles.size(), report.columnTitles.size());
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_STREQ(c.titles[i], report.columnTitles[i].GetString()) << c.kind << " " << i;
        // A goods report has a single price column, the other kinds have three. The lists have
        // three and five entries, as many as there are titles in the matching cases above.
        EXPECT_EQ(c.kind == PRICE_LIST_GOODS ? std::vector<int>({1, 9, 2})
                                             : std::vector<int>({1, 7, 8, 9, 2}),
                  report.fields);
    }
    // An empty address part keeps its separator, which is why two commas follow the company name
    // in the expected titles. The kind changes only the heading in front of the company data.
    company.street = "";
    EXPECT_STREQ("CENÍK PRACÍ: Firma, , Obec, 60200, IČ: 123",
                 MakePriceListReport(PRICE_LIST_WORK, company, two, 1).title.GetString());
    EXPECT_STREQ("CENÍK ZBOŽÍ: Firma, , Obec, 60200, IČ: 123",
                 MakePriceListReport(PRICE_LIST_GOODS, company, two, 1).title.GetString());
}

// Category names start at index 6. With only two names given, index 8 is an empty text and the
// list still has 15 entries, so the positions of the later labels do not shift. The currency goes
// into the labels at 9 and 11.
TEST(PriceListRules, LabelsTakeTheCategoryNamesAndTheCurrency) {
    const std::vector<CString> labels = PriceListLabels({"S", "D1"}, "CZK");
    ASSERT_EQ(15u, labels.size());
    EXPECT_STREQ("S", labels[6].GetString());
    EXPECT_STREQ("D1", labels[7].GetString());
    EXPECT_STREQ("", labels[8].GetString());
    EXPECT_STREQ("Nakoupeno CZK:", labels[9].GetString());
    EXPECT_STREQ("Nákupní cena CZK:", labels[11].GetString());
    EXPECT_STREQ("Stav MJ:", labels[14].GetString());
}

// A minus sign is not a digit, so "-5" reads as 0 and not as -5. A number too large for an int
// stops at 2147483647 instead of wrapping round, and trailing text as in "30 dní" is ignored.
TEST(PriceListRules, LeadingNumberReadsOnlyTheLeadingDigits) {
    struct Case {
        const char* text;
        int value;
    } const cases[] = {{"14", 14},     {"abc", 0}, {"", 0},
                       {"30 dní", 30}, {"-5", 0},  {"99999999999", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, LeadingNumber(c.text)) << c.text;
}

// The last three modes lie just outside the known ones or are zero; they must give an empty text,
// not the type of a neighbour.
TEST(PriceListRules, StockSeriesTypeOfEveryMode) {
    struct Case {
        int mode;
        const char* type;
    } const cases[] = {{501, "NSP"}, {502, "NSV"}, {10, "NLGKP"}, {11, "NLGKV"}, {12, "NLGO"},
                       {13, "NLGP"}, {14, "NLGS"}, {15, ""},      {0, ""},       {503, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.type, StockSeriesTypeText(c.mode).GetString()) << c.mode;
}

// Writes a small store file from literal rows and opens it, so the look-ups run on a real
// QuorvelDw.
class CodeStoreTest : public StoreTest {
protected:
    // A two-column code list (code, description) or a four-column series list.
    std::unique_ptr<QuorvelDw> Store(const char* file, std::vector<std::vector<const char*>> rows) {
        // The first row decides the number of columns, so there must be at least one row and all
        // rows need the same length; otherwise the header would not match the cells that follow.
        const size_t columns = rows.front().size();
        std::vector<std::pair<std::string, int>> heads;
        for (size_t c = 0; c < columns; ++c)
            heads.push_back({"C" + std::to_string(c), DW_INTCSTRING});
        DwBytes b;
        b.Head(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows.size()), heads);
        int key = 1;
        for (const auto& row : rows) {
            // A record is its key, its flags and then its cells in column order. Keys count up
            // from 1, and all records start out shown.
            b.I32(key++).U32(DW_REC_SHOWN);
            for (const char* cell : row)
                b.Text(cell);
        }
        WriteFile(file, b.str());
        return std::make_unique<QuorvelDw>(file, -1);
    }
};

// "DS" stands before "S" on purpose: a search for a part of the code would stop at "Dealer S" when
// asked for "S". "D" begins two codes but equals neither, so it gives an empty text, as does an
// empty code.
TEST_F(CodeStoreTest, DescriptionMatchesTheWholeCode) {
    auto codes = Store("data\\KATEGORIECEN.dw", {{"DS", "Dealer S"}, {"S", "Standard"}, {"D1", "Dealer 1"}});
    EXPECT_STREQ("Standard", CodeDescription(*codes, "S").GetString());
    EXPECT_STREQ("Dealer S", CodeDescription(*codes, "DS").GetString());
    EXPECT_STREQ("", CodeDescription(*codes, "D").GetString());
    EXPECT_STREQ("", CodeDescription(*codes, "").GetString());
}

// Case is ignored on both sides: 'h' finds "H" as well as "h". The type must be that one letter
// alone, so the record with "NN" is not shown for 'N'.
TEST_F(CodeStoreTest, SeriesOfATypeInEitherCaseAreShown) {
    auto series = Store("data\\CISELNIKDOKLADU.dw", {{"Faktura", "FA", "1", "N"},
                                                     {"Malá", "fa", "5", "n"},
                                                     {"Pokladna", "PD", "1", "H"},
                                                     {"Hotově", "ph", "1", "h"},
                                                     {"Banka", "BU", "1", "B"},
                                                     {"Zápočet", "ZP", "1", "Z"},
                                                     {"Dvojí", "NN", "1", "NN"}});
    struct Case {
        char letter;
        std::vector<const char*> shown;
    } const cases[] = {{'N', {"FA", "fa"}}, {'h', {"PD", "ph"}}};
    for (const Case& c : cases) {
        // Both cases use the same store, so the second call must also hide the records that the
        // first one left shown.
        EXPECT_EQ(static_cast<int>(c.shown.size()), ShowSeriesOfType(*series, c.letter));
        std::vector<std::string> shown;
        // Hidden records keep their place in viewOrder, so the flag decides which ones count;
        // column 1 holds the series code.
        for (int p = 0; p < series->recordCount; ++p)
            if (series->viewOrder[static_cast<size_t>(p)]->flags & DW_REC_SHOWN)
                shown.push_back(series->GetRecordTexts(p)[1].GetString());
        EXPECT_EQ(std::vector<std::string>(c.shown.begin(), c.shown.end()), shown) << c.letter;
    }
}

} // namespace
