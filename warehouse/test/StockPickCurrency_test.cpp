// A stock item picked into an invoice in a foreign currency: the issue stays in the national
// currency, the row gets its price converted at the invoice's rate, and a currency or rate still
// to be added is asked about before anything is issued.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WarehouseWindowFixture.h"
#include "app/WndKurzyMen.h"
#include "invoice/InvoiceFormFields.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "plat/testing.h"
#include "warehouse/StockIssueContext.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class StockPickCurrencyTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        PrepareStockIssues();
        // 25 CZK a euro through 2026; no rate for the dollar; "GBP" is not in the currency list.
        Sql("INSERT INTO KURZY VALUES ('EUR', 20260101, 20261231, 25, 0, NEXT VALUE FOR SI_KURZY)");
    }
    void InvoiceIn(const char* currency, int vatDate = 20260316) {
        app->data.gCurrentInvoice.currency.text = currency;
        app->data.gCurrentInvoice.issueDate = app->data.gCurrentInvoice.vatDate = vatDate;
        Form().ShowInvoiceRecord();
    }
    static QuorvelInputBox* Box() { return plat::FindWindowOfType<QuorvelInputBox>(); }
    static std::string Caption(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return plat::Cp1250ToUtf8(text);
    }
    // Quantity 2 at 4500 CZK, issued on the summary's Yes.
    void IssueTwoAt4500() {
        ASSERT_NE(nullptr, Box());
        Answer("2");
        ASSERT_NE(nullptr, Box());
        EXPECT_EQ(U("Cena CZK"), Caption(Box())) << "the issue is priced in the national currency";
        Answer("4500");
        responder.Answer(U("jednotková cena: 4500.00 CZK"), IDYES);
        Answer("16.03.2026");
    }
    std::string Row(int column) { return U(Form().FieldText(ItemNameField(1) + column)); }
    std::string Issues() { return Scalar("SELECT COUNT(*) FROM SKLADVYDEJ"); }
};

TEST_F(StockPickCurrencyTest, TheRowGetsTheIssuePriceInTheInvoicesCurrency) {
    struct Case {
        const char* what;
        const char* currency;
        const char* question[2]; // fragments of the questions asked, answered No
        const char* price;       // of 4500 CZK in the row
    } const cases[] = {
        {"a known rate", "EUR", {}, "180.00"},
        {"the national currency", "CZK", {}, "4500.00"},
        {"no rate at the VAT date: rate 1.0",
         "USD",
         {"Pro datum 16.03.2026 neznám kurz měny USD , doplnit ?"},
         "4500.00"},
        {"a currency not in the list, nor its rate",
         "GBP",
         {"Měnu GBP ještě neznám, doplnit ?", "neznám kurz měny GBP"},
         "4500.00"},
    };
    int issued = 1; // the seeded issue
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceIn(c.currency);
        for (const char* question : c.question)
            if (question)
                responder.Answer(U(question), IDNO);
        PickCard(21);
        IssueTwoAt4500();
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(std::to_string(++issued), Issues());
        EXPECT_EQ("4500", Scalar("SELECT MAX(CAST(CENAZAMJNAKUP AS INTEGER)) FROM SKLADVYDEJ "
                                 "WHERE INDEXZAZNAMU <> 61"));
        EXPECT_EQ("Cihla", Row(0));
        EXPECT_EQ(c.price, Row(1));
        EXPECT_EQ("2.00", Row(2));
        EXPECT_EQ(std::atof(c.price), app->data.gCurrentInvoice.items[0].unitPrice);
        EXPECT_EQ(0, app->data.gRowPickMode);
    }
}

// A rate record left at zero (the rate list's new record closed unfilled) is no rate: a rate
// entered later for the date converts the row, and with no other record the rate stays unknown.
TEST_F(StockPickCurrencyTest, ARateLeftAtZeroNeverHidesARate) {
    struct Case {
        const char* what;
        std::vector<const char*> rates; // USD records, in the order they are stored
        bool asked;                     // the rate question comes (answered No: rate 1.0)
        const char* price;              // of 4500 CZK in the row
    } const cases[] = {
        {"a zero record before a rate for the date", {"0", "22.5"}, false, "200.00"},
        {"only a zero record", {"0"}, true, "4500.00"},
        {"two real rates: the first stored", {"22.5", "25"}, false, "200.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM KURZY WHERE KODMENY = 'USD'");
        for (const char* rate : c.rates)
            Sql(std::string("INSERT INTO KURZY VALUES ('USD', 20260316, 20260316, ") + rate +
                ", 0, NEXT VALUE FOR SI_KURZY)");
        InvoiceIn("USD");
        if (c.asked)
            responder.Answer(U("Pro datum 16.03.2026 neznám kurz měny USD , doplnit ?"), IDNO);
        PickCard(21);
        IssueTwoAt4500();
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(c.price, Row(1));
        EXPECT_EQ("2.00", Row(2));
    }
}

// A Yes to adding the currency or its rate opens the exchange-rate list and ends the pick before
// the quantity box: nothing is issued, the row stays, and a second pick asks again.
TEST_F(StockPickCurrencyTest, AddingTheCurrencyOrRateIssuesNothing) {
    const struct {
        const char* currency;
        const char* question;
    } cases[] = {{"USD", "neznám kurz měny USD"}, {"GBP", "Měnu GBP ještě neznám"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        InvoiceIn(c.currency);
        const std::string row = Row(0);
        responder.Answer(U(c.question), IDYES);
        PickCard(22);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(nullptr, Box()) << "no quantity box";
        EXPECT_EQ("1", Issues());
        EXPECT_EQ("0", Scalar("SELECT CAST(PRODANOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 22"));
        EXPECT_EQ(row, Row(0));
        auto* rates = dynamic_cast<WndKurzyMen*>(Form().exchangeRatesWindow);
        ASSERT_NE(nullptr, rates);
        EXPECT_EQ(c.currency, U(rates->valueFields[0].GetText())) << "a new rate of the currency";
        rates->DestroyWindow();
        Pump();
    }
}

// The rows of the item pages window and of the new-invoice wizard are filled by the same rule.
TEST_F(StockPickCurrencyTest, PagesWindowAndWizardRowsAreConvertedToo) {
    InvoiceIn("EUR");
    Form().OpenItemPages();
    Pump();
    PolozkyCFrameWnd* pages = Form().itemPagesWindow;
    ASSERT_NE(nullptr, pages);
    pages->OnRowPickButton(2);
    Pump();
    auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>();
    ASSERT_NE(nullptr, pick);
    ASSERT_TRUE(pick->SelectRecordByIndex(21));
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
    IssueTwoAt4500();
    const int f = PAGE_ROW_FIELDS;
    EXPECT_EQ("Cihla", U(pages->fields[f + 1].GetText()));
    EXPECT_EQ("180.00", U(pages->fields[f + 2].GetText()));
    EXPECT_EQ("2.00", U(pages->fields[f + 3].GetText()));
    pages->DestroyWindow();
    Pump();

    // The wizard's first row, its dates set to today: a rate for every day.
    Sql("INSERT INTO KURZY VALUES ('EUR', 19000101, 22001231, 25, 0, NEXT VALUE FOR SI_KURZY)");
    app->data.gNewInvoiceWizard = 1;
    responder.Answer(U("Smazat všechny položky faktury ?"), IDYES);
    responder.Answer(U("Opravdu smazat"), IDYES);
    Form().OnWizardSeriesClosed();
    Pump();
    pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>();
    ASSERT_NE(nullptr, pick);
    ASSERT_TRUE(pick->SelectRecordByIndex(21));
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
    IssueTwoAt4500();
    EXPECT_EQ("180.00", Row(1));
    EXPECT_EQ("2.00", Row(2));
    app->data.gNewInvoiceWizard = 0;
}

} // namespace
