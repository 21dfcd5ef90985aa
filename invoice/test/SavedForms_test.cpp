// The book of saved forms and the invoice titles on an embedded company database.
#include "invoice/SavedForms.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "InvoiceTestSupport.h"
#include "invoice/InvoiceTitles.h"

namespace {

using namespace invoicetest;
using apptest::Rows;
using fbtest::Exec;
using fbtest::Scalar;
using Table = std::vector<std::vector<std::string>>;

// A form with rows 0, 1 and 7 named (7 not selected), row 5 selected without a name and row 9
// neither named nor selected.
InvoiceFormRecord SampleForm() {
    // Item takes the VAT code, unit price, quantity, flags and name, in that order. Rows 0, 1, 5
    // and 7 are the four a save must keep, and the item counts in the tests below rest on that
    // number.
    InvoiceFormRecord invoice;
    invoice.number = 12;
    invoice.seriesCode = MakeStoredText("FA");
    invoice.issueDate = 20240301;
    invoice.vatDate = 20240301;
    invoice.dueDate = 20240315;
    invoice.orderNumber = MakeStoredText("OBJ");
    invoice.paymentMethod = MakeStoredText("Převodem");
    invoice.constantSymbol = MakeStoredText("0308");
    invoice.headerText1 = MakeStoredText("Text 1");
    invoice.headerText2 = MakeStoredText("Text 2");
    invoice.text8 = MakeStoredText("Text 8");
    invoice.text9 = MakeStoredText("Text 9");
    invoice.formName = MakeStoredText("Měsíční servis");
    invoice.currency = MakeStoredText("EUR");
    // Five decimals, so the stored sum can be compared only after a cast to three places: 10.12345
    // reads back as 10.123.
    invoice.total = 10.12345;
    invoice.items[0] = Item('Z', 100, 2, ITEM_SELECTED, "Servis");
    invoice.items[1] = Item('S', 0.5, 3, ITEM_SELECTED, "Materiál");
    invoice.items[7] = Item('N', 7, 1, 0, "Doprava");
    invoice.items[5] = Item('D', 5, 1, ITEM_SELECTED, "");
    invoice.items[9] = Item('Z', 9, 1, 0, "");
    return invoice;
}

// Gives each test the book of saved forms as an open store beside the direct SQL connection, so a
// test can compare what the store shows with what the database holds.
class SavedFormsTest : public apptest::CompanyTest {
protected:
    // The base set-up comes first, because the store opens the company database that it prepares.
    void SetUp() override {
        CompanyTest::SetUp();
        forms = std::make_unique<QuorvelDw>("VzoryFaktur", "SELECT * FROM VZORYFAKTUR ORDER BY CISLOFA",
                                            "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
    }
    // The store is released before the base tears the company down, so it does not outlive the
    // database it reads.
    void TearDown() override {
        forms.reset();
        CompanyTest::TearDown();
    }
    std::unique_ptr<QuorvelDw> forms;
};

// Saves the sample, checks the raw rows by SQL, then reads the form back over a record filled with
// other values. That shows which fields the reading replaces, which it clears and which it leaves
// alone.
TEST_F(SavedFormsTest, AFormReopensWithItsRowsInPlaceAndTheFormsOwnSettings) {
    // 42 and 17 are the customer and the recipient. They are not part of the record, so they go in
    // as arguments and come back in OpenedForm.
    const int key = SaveFormToBook(*forms, SampleForm(), 42, 17);
    ASSERT_GT(key, 0);
    EXPECT_EQ((Table{{"12", "42", "17", "Převodem", "Měsíční servis", "10.123", "EUR", "FA"}}),
              Rows(Db(), "SELECT CISLOFA, NUMODBERATEL, NUMPRIJEMCE, FORMAUHRADY, NAZEVVZORU, "
                         "CAST(CELKEMKUHRADE AS NUMERIC(12, 3)), MENA, RADAFA FROM VZORYFAKTUR"));
    // The unselected row without a name is not stored; the selected one is.
    EXPECT_EQ(
        (Table{{"0", "Servis", "Z", "1"},
               {"1", "Materiál", "S", "1"},
               {"5", "", "D", "1"},
               {"7", "Doprava", "N", "0"}}),
        Rows(Db(), "SELECT CISLORADKU, NAZEVPOLOZKY, SAZBAPOLOZKY, VYBERZAZNAMU FROM VZORYFAKTURPOLOZKY "
                   "WHERE CISLOVZORU = " +
                       std::to_string(key) + " ORDER BY CISLORADKU"));
    // The store must show the new record without being reopened, and under the key that the save
    // returned.
    ASSERT_EQ(1, forms->recordCount);
    EXPECT_EQ(key, forms->viewOrder[0]->index);
    EXPECT_EQ(apptest::U("Měsíční servis"), Row(*forms, 0)[SAVED_FORM_NAME_COLUMN]);

    // The target starts with settings, a sum and an item that the saved form does not have. With a
    // blank record the test could not tell a kept value from one that was never touched.
    InvoiceFormRecord invoice;
    invoice.pricesIncludeVat = 1;
    invoice.vatRounding = 3;
    invoice.baseBasic = 55;
    // Row 3 is not among the stored rows, so this old item must be gone after the reading; the
    // loop below expects code 'Z', total 0 and no flags there.
    invoice.items[3] = Item('S', 1, 1, ITEM_SELECTED | ITEM_FOUND, "Staré");
    invoice.numberShown = true; // the form showed a series' next number
    const OpenedForm opened = ReadSavedForm(*forms, key, invoice);
    ASSERT_TRUE(opened.opened);
    EXPECT_FALSE(invoice.numberShown); // the saved form's number is its own
    EXPECT_EQ(42, opened.customerIndex);
    EXPECT_EQ(17, opened.recipientIndex);
    EXPECT_EQ(12, invoice.number);
    EXPECT_EQ(20240315, invoice.dueDate);
    EXPECT_EQ("OBJ", invoice.orderNumber.text.str());
    EXPECT_EQ("Převodem", invoice.paymentMethod.text.str());
    EXPECT_EQ("0308", invoice.constantSymbol.text.str());
    EXPECT_EQ("Text 9", invoice.text9.text.str());
    EXPECT_EQ("Měsíční servis", invoice.formName.text.str());
    EXPECT_EQ("EUR", invoice.currency.text.str());
    EXPECT_EQ("FA", invoice.seriesCode.text.str());
    // Settings and sums are the form's in use, not the saved ones.
    EXPECT_EQ(1, invoice.pricesIncludeVat);
    EXPECT_EQ(3, invoice.vatRounding);
    EXPECT_EQ(55, invoice.baseBasic);
    // Goes through every row of the form, so an item put in a wrong place is found as well as a
    // missing one.
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        const InvoiceItemRecord& item = invoice.items[i];
        const bool stored = i == 0 || i == 1 || i == 5 || i == 7;
        // A name or the selected flag is enough for a stored row: row 5 passes by its flag alone,
        // row 7 by its name alone.
        EXPECT_EQ(stored, !item.name.text.IsEmpty() || (item.flags & ITEM_SELECTED)) << i;
        if (!stored) {
            EXPECT_EQ('Z', item.vatCode) << i;
            EXPECT_EQ(0, item.total) << i;
            EXPECT_EQ(0, item.flags) << i;
        }
    }
    EXPECT_EQ("Materiál", invoice.items[1].name.text.str());
    EXPECT_DOUBLE_EQ(0.5, invoice.items[1].unitPrice);
    EXPECT_DOUBLE_EQ(3, invoice.items[1].quantity);
    EXPECT_EQ('S', invoice.items[1].vatCode);
    EXPECT_EQ(0, invoice.items[7].flags & ITEM_SELECTED);
    EXPECT_EQ('D', invoice.items[5].vatCode);
}

// Item rows are put straight into the table with row numbers the form has no place for. Reading
// must pass over them and still open the form with its proper items.
TEST_F(SavedFormsTest, ItemRowsWithoutAPlaceInTheFormAreSkipped) {
    const int key = SaveFormToBook(*forms, SampleForm(), 1, -1);
    ASSERT_GT(key, 0);
    // The record indexes become 999, 1351 and 1400, so the three added rows differ from one
    // another and stay clear of the low indexes of a newly filled table.
    for (int row : {-1, 351, 400})
        Exec(Db(),
             "INSERT INTO VZORYFAKTURPOLOZKY (CISLORADKU, NAZEVPOLOZKY, CISLOVZORU, INDEXZAZNAMU) VALUES (" +
                 std::to_string(row) + ", 'Mimo', " + std::to_string(key) + ", " +
                 std::to_string(1000 + row) + ")");
    InvoiceFormRecord invoice;
    ASSERT_TRUE(ReadSavedForm(*forms, key, invoice).opened);
    for (const InvoiceItemRecord& item : invoice.items)
        EXPECT_NE("Mimo", item.name.text.str());
    EXPECT_EQ("Servis", invoice.items[0].name.text.str());
    // No form has this key, so the result must say that nothing was opened.
    EXPECT_FALSE(ReadSavedForm(*forms, key + 1000, invoice).opened);
}

// Each operation touches two tables, the forms and their items. A failure is forced in one table,
// and the other must then show no trace of the attempt, nor may the store's record count change.
TEST_F(SavedFormsTest, SavingAndDeletingAreEachAllOrNothing) {
    // Two forms of four items each give the 2 and 8 that the counts below must keep.
    const int first = SaveFormToBook(*forms, SampleForm(), 1, -1);
    const int second = SaveFormToBook(*forms, SampleForm(), 1, -1);
    ASSERT_GT(second, first);

    // A row that breaks a rule of the item table: neither the form nor any item is stored.
    Exec(Db(), "ALTER TABLE VZORYFAKTURPOLOZKY ADD CONSTRAINT ITEM_PRICE_LIMIT CHECK (CENAZAMJ < 50)");
    // Row 0 of the sample has the unit price 100, which breaks the limit of 50. The answer is set
    // before the save because the error box comes up during the call.
    responder.Answer("ITEM_PRICE_LIMIT", IDOK);
    // A failed save returns -1, which callers can tell from a key since keys are above 0.
    EXPECT_EQ(-1, SaveFormToBook(*forms, SampleForm(), 1, -1));
    EXPECT_EQ("2", Scalar(Db(), "SELECT COUNT(*) FROM VZORYFAKTUR"));
    EXPECT_EQ("8", Scalar(Db(), "SELECT COUNT(*) FROM VZORYFAKTURPOLOZKY"));
    EXPECT_EQ(2, forms->recordCount);

    // The form's row refuses to go: its items stay too.
    Exec(Db(), "CREATE EXCEPTION FORM_KEPT 'kept'");
    Exec(Db(), "CREATE TRIGGER KEEP_FORM FOR VZORYFAKTUR BEFORE DELETE AS BEGIN IF (OLD.INDEXZAZNAMU = " +
                   std::to_string(first) + ") THEN EXCEPTION FORM_KEPT; END");
    // The trigger stops only the first form, so the same store can still delete the second one
    // afterwards.
    responder.Answer("FORM_KEPT", IDOK);
    EXPECT_FALSE(DeleteSavedForm(*forms, first));
    // All four items are still there, so a refused delete of the form also takes back any delete
    // of its items.
    EXPECT_EQ("4", Scalar(Db(), "SELECT COUNT(*) FROM VZORYFAKTURPOLOZKY WHERE CISLOVZORU = " +
                                    std::to_string(first)));
    EXPECT_EQ(2, forms->recordCount);

    EXPECT_TRUE(DeleteSavedForm(*forms, second));
    EXPECT_EQ("1", Scalar(Db(), "SELECT COUNT(*) FROM VZORYFAKTUR"));
    EXPECT_EQ("0", Scalar(Db(), "SELECT COUNT(*) FROM VZORYFAKTURPOLOZKY WHERE CISLOVZORU = " +
                                    std::to_string(second)));
    // The deleted record leaves the store's view at once, and the first form moves to or stays at
    // position 0.
    ASSERT_EQ(1, forms->recordCount);
    EXPECT_EQ(first, forms->viewOrder[0]->index);
    // One box for the failed save and one for the refused delete; the operations that succeeded
    // showed none.
    EXPECT_EQ(2u, responder.Boxes().size());
}

// The expected texts fit one rule: keep the star's position plus three characters, then add the
// title. In "A * B * C" the star is at 2, so five characters stay, "A * B". With no star, a
// position of -1 keeps two, "Mo". In "Q*" the sum is 4, more than the length, so the whole caption
// stays.
TEST(InvoiceTitleCaptionTest, TheTitleReplacesWhatFollowsTheStarAndTwoCharacters) {
    struct Case {
        const char* caption;
        const char* title;
        const char* expected;
    } const cases[] = {
        {"Morvanika Quorvel *  FAKTURA", "DOBROPIS", "Morvanika Quorvel *  DOBROPIS"},
        {"Morvanika Quorvel *  ", "FAKTURA", "Morvanika Quorvel *  FAKTURA"},
        {"Morvanika Quorvel *  FAKTURA", "", "Morvanika Quorvel *  "},
        {"A * B * C", "X", "A * BX"},          // the first star counts
        {"Morvanika", "FAKTURA", "MoFAKTURA"}, // no star: after the first two characters
        {"Q*", "T", "Q*T"},                    // fewer than two characters after the star
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CaptionWithTitle(c.caption, c.title).str()) << c.caption;
}

class InvoiceTitleTextsTest : public apptest::CompanyTest {};

// First stores a changed set that passes, then one in which a later text is refused, and checks
// the database and the store after each.
TEST_F(InvoiceTitleTextsTest, TheTenTextsAreStoredTogetherOrNotAtAll) {
    auto titles = std::make_unique<QuorvelDw>("NameFakt", "SELECT * FROM NAMEFAKT ORDER BY INDEXZAZNAMU",
                                              "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
    // Stops the test here if the table does not hold ten records, since the loop below reads them
    // by position.
    ASSERT_EQ(10, titles->recordCount);
    std::array<CString, INVOICE_TITLE_COUNT> texts;
    // Positions count from 0 in the order of INDEXZAZNAMU, whose values start at 1 here, so
    // texts[2] belongs to the record with index 3.
    for (int k = 0; k < INVOICE_TITLE_COUNT; ++k)
        texts[k] = titles->GetRecordTexts(k)[0];
    texts[2] = "ZÁLOHA";
    EXPECT_TRUE(StoreInvoiceTitleTexts(*titles, texts));
    EXPECT_EQ("ZÁLOHA", Scalar(Db(), "SELECT NAZEVFAKTURY FROM NAMEFAKT WHERE INDEXZAZNAMU = 3"));
    EXPECT_EQ(apptest::U("ZÁLOHA"), Row(*titles, 2)[0]);

    // The ninth text breaks a rule: the third keeps its stored text too.
    Exec(Db(), "ALTER TABLE NAMEFAKT ADD CONSTRAINT TITLE_NOT_EMPTY CHECK (NAZEVFAKTURY <> '')");
    texts[2] = "DOBROPIS";
    // The refused text comes after the changed third one, so a store that wrote text by text
    // without taking back would leave "DOBROPIS" behind.
    texts[8] = "";
    responder.Answer("TITLE_NOT_EMPTY", IDOK);
    EXPECT_FALSE(StoreInvoiceTitleTexts(*titles, texts));
    EXPECT_EQ("ZÁLOHA", Scalar(Db(), "SELECT NAZEVFAKTURY FROM NAMEFAKT WHERE INDEXZAZNAMU = 3"));
    // The store's own copy must go back to the stored text too, or its users would see a title
    // that the database never accepted.
    EXPECT_EQ(apptest::U("ZÁLOHA"), Row(*titles, 2)[0]);
    // Closed by hand because the store belongs to this test, not to the fixture, and must be gone
    // before the fixture's tear-down.
    titles.reset();
}

} // namespace
