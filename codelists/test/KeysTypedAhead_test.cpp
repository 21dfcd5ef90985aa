// Keys typed ahead on the running program, as a fast typist or a barcode reader sends them: all of
// them reach the program before its first window opens, queued to the window that has the keyboard
// when they are typed, and each lands where it was meant.
#include <gtest/gtest.h>

#include <string>

#include "CodeListFixture.h"
#include "codelists/AdresyLumoWnd.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "plat/testing.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

class KeysTypedAheadTest : public codelisttest::CodeListTest {
protected:
    std::string NewestAddress(const char* column) {
        return U(Value((std::string("SELECT ") + column +
                        " FROM ADRESY WHERE INDEXZAZNAMU = (SELECT MAX(INDEXZAZNAMU) FROM ADRESY)")
                           .c_str())
                     .c_str());
    }
};

TEST_F(KeysTypedAheadTest, WizardAndANewCustomerTypedAtOnceEndInTheNewRecord) {
    responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
    const std::string before = Value("SELECT COUNT(*) FROM ADRESY");
    // F2: the wizard (its question answered), its address book over the series; F2 there: a new
    // record; its name and IČ typed, each confirmed by Return.
    plat::QueueKey(&Form(), VK_F2);
    plat::QueueKey(&Form(), VK_F2);
    plat::QueueText(&Form(), u8"Žluťoučký kůň");
    plat::QueueKey(&Form(), VK_RETURN);
    plat::QueueText(&Form(), "12345678");
    plat::QueueKey(&Form(), VK_RETURN);
    Pump();
    auto* book = dynamic_cast<AdresyLumoWnd*>(Form().AddressBookWindow());
    ASSERT_NE(nullptr, book) << "the wizard opened its address book";
    EXPECT_EQ(std::to_string(std::stoi(before) + 1), Value("SELECT COUNT(*) FROM ADRESY"))
        << "the second F2 reached the book: one new record";
    EXPECT_EQ(u8"Žluťoučký kůň", NewestAddress("NAZEVFIRMY"));
    EXPECT_EQ("12345678", NewestAddress("ICO"));
    EXPECT_EQ(u8"Žluťoučký kůň", U(book->valueFields[0].GetText()));
    // The wizard goes on when the fixture closes the windows: it asks about the items.
    responder.Answer(U("Smazat všechny položky faktury ?"), IDNO);
}

TEST_F(KeysTypedAheadTest, PriceTypedRightAfterReturnReplacesThePriceFieldsText) {
    CHlavniOkno& form = Form();
    form.fields[ItemNameField(1)].SetFocus();
    Pump();
    plat::QueueText(&form, "Cihla");
    plat::QueueKey(&form, VK_RETURN);
    plat::QueueText(&form, "350");
    plat::QueueKey(&form, VK_RETURN);
    plat::QueueText(&form, "2");
    plat::QueueKey(&form, VK_RETURN);
    Pump();
    EXPECT_EQ("Cihla", U(form.FieldText(ItemNameField(1))));
    EXPECT_EQ("350.00", U(form.FieldText(ItemPriceField(1))));
    EXPECT_EQ("2.00", U(form.FieldText(ItemQuantityField(1))));
}

} // namespace
