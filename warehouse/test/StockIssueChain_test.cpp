// The stock issue of an invoiced item through the main window: the row pick over the warehouse,
// the quantity, price and date boxes, the summary and what the invoice row and the tables get.
#include <gtest/gtest.h>

#include "BookableInvoice.h"
#include "WarehouseWindowFixture.h"
#include "codelists/PriceListRules.h"
#include "invoice/InvoiceFormFields.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/testing.h"
#include "warehouse/StockIssueContext.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class StockIssueChainTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (!HasFatalFailure())
            PrepareStockIssues();
    }
    std::string BoxText() {
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        return box ? U(box->field.GetText()) : "<none>";
    }
    std::string Row(int column) { return U(Form().FieldText(ItemNameField(1) + column)); }
    std::string Issues() { return Scalar("SELECT COUNT(*) FROM SKLADVYDEJ"); }
};

// The form's pick list reads the suppliers afresh (they were seeded after the start): "Výrobce:"
// shows the supplier's name, and an empty text for a supplier whose row is gone, never a key.
TEST_F(StockIssueChainTest, ThePickListShowsTheSuppliersNameOrNothing) {
    Form().OnRowPickButton(0);
    Pump();
    auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>();
    ASSERT_NE(nullptr, pick);
    for (const auto& [card, supplier] : {std::pair<int, const char*>{22, u8"Maltárna Zlín"}, {24, ""}}) {
        ASSERT_TRUE(pick->SelectRecordByIndex(card));
        Pump();
        EXPECT_EQ(supplier, U(pick->valueFields[SKL_VYROBCE].GetText())) << card;
    }
    plat::KeyPress(&pick->list, VK_ESCAPE);
    Pump();
}

TEST_F(StockIssueChainTest, ConfirmedIssueIsBookedAndFillsTheRow) {
    app->data.gCurrentInvoice.vatDate = 20260316;
    PickCard(21);
    EXPECT_EQ("1.000", BoxText());
    Answer("2.5");
    EXPECT_EQ("12.50", BoxText()) << "the card's price in the customer's column";
    Answer("10");
    EXPECT_EQ("16.03.2026", BoxText()) << "the VAT date";
    for (const char* bad : {"31.02.2025", ""}) {
        responder.Answer(U("Zadejte datum"), IDOK);
        Answer(bad);
        ASSERT_NE("<none>", BoxText()) << "the date box stays for " << bad;
    }
    responder.Answer(U("ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"), IDYES);
    Answer("15.03.2026");
    EXPECT_EQ("<none>", BoxText());
    EXPECT_EQ("2", Issues()) << "the seeded issue and this one";
    EXPECT_EQ("20260315|41|VY",
              Scalar("SELECT DATUMPOHYBU || '|' || CISLODOKLADU || '|' || 'VY' FROM SKLADVYDEJ "
                     "WHERE INDEXZAZNAMU <> 61"));
    EXPECT_EQ("250", Scalar("SELECT CAST(PRODANOKC * 10 AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 21"));
    EXPECT_EQ("Cihla", Row(0));
    EXPECT_EQ("10.00", Row(1));
    EXPECT_EQ("ks", Row(3));
}

TEST_F(StockIssueChainTest, NoAndStornoWriteNothing) {
    // The row's price is converted at the rate of the invoice's date.
    app->data.gCurrentInvoice.vatDate = 20260316;
    Form().ShowInvoiceRecord();
    // No: the row is filled, the tables stay.
    PickCard(22);
    Answer("1");
    Answer("5");
    responder.Answer(U("ZAÚČTOVAT"), IDNO);
    Answer("15.03.2026");
    EXPECT_EQ("1", Issues());
    EXPECT_EQ("0", Scalar("SELECT CAST(PRODANOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 22"));
    EXPECT_EQ("41", Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NSV'"));
    EXPECT_EQ("Malta", Row(0));

    // Storno in any box ends the chain.
    for (int box = 0; box < 3; ++box) {
        PickCard(21);
        const char* texts[] = {"1", "5", "15.03.2026"};
        for (int b = 0; b < box; ++b)
            Answer(texts[b]);
        Answer(texts[box], false);
        EXPECT_EQ("<none>", BoxText());
        EXPECT_EQ("1", Issues()) << box;
        EXPECT_EQ("Malta", Row(0)) << box;
    }
}

// A unit longer than the five letters the form's unit field takes typed, picked into a row from
// the goods price list or from the stock, stays whole in the field and in the invoice, and the
// booking writes it whole.
TEST_F(StockIssueChainTest, APickedUnitStaysWholeAndIsBookedWhole) {
    const char unit[] = "balení po 12";
    Sql(std::string("UPDATE SKLADI SET MERNAJEDNOTKA = '") + unit + "' WHERE INDEXZAZNAMU = 21");
    Sql(std::string(
            "INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA3, INDEXZAZNAMU) VALUES ('Šroub', '") +
        unit + "', 'Z', 12.5, 71)");
    Sql("INSERT INTO KURZY VALUES ('CZK', 19000101, 22001231, 1, 0, NEXT VALUE FOR SI_KURZY)");
    const struct {
        const char* what;
        bool stock;
        int number;
    } sources[] = {{"the goods price list", false, 901}, {"the stock", true, 902}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, source.number, 100);
        app->data.gCurrentInvoice.currency.text = "CZK";
        Form().ShowInvoiceRecord();
        if (source.stock) {
            Command(CMD_ITEM_SOURCE_WAREHOUSE);
            PickCard(21);
            Answer("1");
            Answer("10");
            responder.Answer(U("ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"), IDNO);
            Answer("15.03.2026");
        } else {
            Command(CMD_ITEM_SOURCE_PRICE_LIST);
            Form().OnRowPickButton(0);
            Pump();
            auto* list = dynamic_cast<QuorvelWndPageList*>(Form().PriceListWindow(PRICE_LIST_GOODS));
            ASSERT_NE(nullptr, list);
            ASSERT_TRUE(list->SelectRecordByIndex(71));
            plat::KeyPress(&list->list, VK_RETURN);
            Pump();
            ASSERT_EQ(nullptr, Form().PriceListWindow(PRICE_LIST_GOODS));
        }
        EXPECT_EQ(U(unit), Row(3));
        EXPECT_EQ(U(unit), U(app->data.gCurrentInvoice.items[0].unit.text));
        const std::string number = std::to_string(source.number);
        responder.Answer(U("Zapsat fakturu FA/") + number + " do knihy faktur?", IDYES);
        responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        Pump();
        EXPECT_EQ(unit, Scalar("SELECT JEDNOTKA FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " + number));
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.Unexpected().empty());
    }
}

} // namespace
