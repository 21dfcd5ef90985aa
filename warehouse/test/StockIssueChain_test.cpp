// The stock issue of an invoiced item through the main window: the row pick over the warehouse,
// the quantity, price and date boxes, the summary and what the invoice row and the tables get.
#include <functional>

#include <gtest/gtest.h>

#include "BookableInvoice.h"
#include "BookingStation.h"
#include "WarehouseWindowFixture.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/InvoiceFormFields.h"
#include "invoicebook/WndZalohyMenu.h"
#include "plat/testing.h"
#include "warehouse/StockIssueContext.h"

namespace QuorvelUniDLL {
// From invoiceprint/InvoicePrintForm.h, whose event codes clash with the stock pick list's.
QuorvelDocument::DefiniceDokumentu BuildInvoiceDocument(int kind, CHlavniOkno& form,
                                                        QuorvelDocument::DefiniceDokumentu& definition);
} // namespace QuorvelUniDLL

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class StockIssueChainTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Enter in a barcode-mode list searches the code read; these tests choose lines.
        QuorvelDw* station = app->tables.gStoreObdobiSklad;
        ASSERT_NE(nullptr, WarehouseStationRecordOf(station, STATION_BARCODE_READER));
        station->currentPosition = STATION_BARCODE_READER;
        station->SetCurrentRecordTexts({"0"}, {1});
        Command(CMD_ITEM_SOURCE_WAREHOUSE);
        Sql("UPDATE CISELNIKDOKLADUSKLAD SET CISLODOKLADU = 41 WHERE TYPUHRADY = 'NSV'");
    }
    // The row button of the first row, then the card chosen by Enter in the list.
    void PickCard(int key) {
        Form().OnRowPickButton(0);
        Pump();
        auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>();
        ASSERT_NE(nullptr, pick);
        CString caption;
        pick->GetWindowText(caption);
        EXPECT_EQ("Sklad", U(caption));
        ASSERT_TRUE(pick->SelectRecordByIndex(key));
        plat::KeyPress(&pick->list, VK_RETURN);
        Pump();
    }
    // Types into the open box and presses "Použít" (or "Storno").
    void Answer(const char* text, bool use = true) {
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        ASSERT_NE(nullptr, box) << text;
        box->field.SetWindowText(text);
        box->SendMessage(WM_COMMAND, MAKEWPARAM(use ? 3 : 2, BN_CLICKED), 0);
        Pump();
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

// A number the form only shows is taken from its series the first time it leaves the form: by a
// stock issue, an advance, a printout or an e-mail. Each time another station books the shown
// number after the form showed it, so the form gets the next free one and says so; the invoice
// booked afterwards, its stock issue, its advance and its printout all name that one number.
TEST_F(StockIssueChainTest, EachUseOfAShownNumberTakesItFromTheSeriesFirst) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    QuorvelDocument* viewer = nullptr;
    const QuorvelDw::FbSql& sql = *app->tables.gStoreKnihaFaktur->fbSql;
    struct Case {
        const char* what;
        bool books; // the use itself runs the save into the book
        std::function<void(int taken)> use;
        std::function<std::string(int taken)> named; // the number the use let out ("" for none)
    } const cases[] = {
        {"stock issue", false,
         [&](int) {
             PickCard(21);
             Answer("1");
             Answer("10");
             responder.Answer(U("ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"), IDYES);
             Answer("14.12.2026");
         },
         [&](int) { return Scalar("SELECT CAST(LIST(SUBSTRING(FAKTURA FROM 4)) AS VARCHAR(100)) FROM SKLADVYDEJ WHERE FAKTURA LIKE 'FA/%'"); }},
        {"advance", true,
         [&](int taken) {
             Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
             Pump();
             auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
             ASSERT_NE(nullptr, menu);
             const std::string number = std::to_string(taken);
             responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
             responder.Answer(U("Faktura číslo ") + number + U(" byla zařazena"), IDOK);
             responder.Answer(U("Zapsat fakturu FA/") + number + " do knihy faktur?", IDYES);
             responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
             menu->SendMessage(WM_CHAR, 'z', 0);
             Pump();
             menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
             Pump();
         },
         [&](int) { return Scalar("SELECT CAST(LIST(DOKLADZALOHY) AS VARCHAR(100)) FROM EVIDENCEZALOH"); }},
        {"printout", false,
         [&](int) {
             Form().RequestPrintKind(5); // the framed invoice (its code header clashes with the stock codes)
             Pump();
             viewer = Form().DocumentViewer();
         },
         [&](int) {
             if (!viewer)
                 return std::string("<no viewer>");
             // The printout shown is the one the form's invoice gives now, and names its number.
             QuorvelDocument::DefiniceDokumentu now;
             BuildInvoiceDocument(5, Form(), now);
             const std::string number =
                 now.text == viewer->definition.text ? now.furtherText.str() : "<another printout>";
             viewer->DestroyWindow();
             Pump();
             return number;
         }},
        {"e-mail", false,
         [&](int) {
             responder.Answer(U("Připravit e-mailovou zprávu pro odeslání KMX dokumentu?"), IDYES);
             responder.Answer(U("Vyplníte-li e-mailovou adresu odběratele"), IDOK);
             responder.Answer(U("Byla připravena e-mailová zpráva"), IDOK);
             Form().SendMessage(WM_COMMAND, CMD_SEND_INVOICE_KMX, 0);
             Pump();
         },
         [&](int) {
             const std::vector<plat::ShellRecord> calls = responder.ShellCalls();
             if (calls.empty())
                 return std::string("<no mail>");
             const std::string link = calls.back().fileUtf8;
             const size_t from = link.find("%3A"), to = link.find("&body");
             return from == std::string::npos || to == std::string::npos ? link
                                                                         : link.substr(from + 3, to - from - 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.Clear();
        // A new invoice of the form shows the series' next number without taking it.
        invoice = NewCompanyInvoice();
        ASSERT_EQ(0, ReloadStoreCiselnikDokladu(app->tables));
        Form().ShowReloadedInvoice();
        ASSERT_TRUE(invoice.numberShown);
        const int shown = invoice.number;
        formtest::PrepareBookableInvoice(invoice, shown, 100);
        Form().ShowInvoiceRecord();

        // Another station books that number meanwhile.
        invoicetest::BookingStation other(sql.GetUser().str(), sql.GetPassword().str(), sql.GetServer().str(),
                                          sql.GetDatabaseFile().str(), DB_KIND_UNITS);
        ASSERT_EQ(shown, other.Book(other.NewForm(false, "Tvárnice")));

        const int taken = shown + 1;
        const std::string shownLabel = "FA/" + std::to_string(shown), label = "FA/" + std::to_string(taken);
        responder.Answer(U("Číslo faktury ") + shownLabel +
                             U(" bylo mezitím použito, faktura dostala další volné číslo ") + label + ".",
                         IDOK);
        c.use(taken);
        EXPECT_FALSE(invoice.numberShown);
        EXPECT_EQ(taken, invoice.number);
        EXPECT_EQ(std::to_string(taken), U(Form().FieldText(INVOICE_FIELD_NUMBER)));
        EXPECT_EQ(std::to_string(taken), c.named(taken));
        // The working file holds the number taken, as the form's own.
        Form().LoadInvoiceForm();
        EXPECT_EQ(taken, invoice.number);
        EXPECT_FALSE(invoice.numberShown);

        if (!c.books) {
            formtest::PrepareBookableInvoice(invoice, taken, 100);
            Form().ShowInvoiceRecord();
            responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
            responder.Answer(U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."), IDOK);
            Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
            Pump();
        }
        EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + std::to_string(taken)));
        EXPECT_EQ(U("Tvárnice"), U(Scalar("SELECT NAZEVPOLOZKY FROM KNIHAFAKTURPOLOZKY WHERE CISLORADKU = 0 "
                                          "AND CISLOZODEDEV = " +
                                          std::to_string(shown))
                                       .c_str()));
        EXPECT_EQ(std::to_string(taken + 1),
                  Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
        EXPECT_TRUE(responder.PendingAnswers().empty());
        Sql("DELETE FROM SKLADVYDEJ WHERE FAKTURA LIKE 'FA/%'");
        Sql("DELETE FROM EVIDENCEZALOH");
    }
}

} // namespace
