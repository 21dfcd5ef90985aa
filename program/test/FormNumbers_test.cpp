// The invoice form's number and lists across the subsystems that take them: a number the form
// only shows, taken before a stock issue, an advance, a printout or an e-mail names it; lists that
// a cut connection could not read open no window.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "BookableInvoice.h"
#include "BookingStation.h"
#include "CommitCut.h"
#include "WarehouseWindowFixture.h"
#include "app/GlobalTables.h"
#include "app/WorkingInvoiceFile.h"
#include "codelists/AdresyLumoWnd.h"
#include "codelists/CiselnikDokladuLumo.h"
#include "invoice/InvoiceFormFields.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndZalohyMenu.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/testing.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {
// From invoiceprint/InvoicePrintForm.h, whose event codes clash with the stock pick list's.
QuorvelDocument::DefiniceDokumentu BuildInvoiceDocument(int kind, CHlavniOkno& form,
                                                        QuorvelDocument::DefiniceDokumentu& definition);
} // namespace QuorvelUniDLL

namespace {

using namespace QuorvelUniDLL;

class ShownNumberUseTest : public whgui::WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (!HasFatalFailure())
            PrepareStockIssues();
    }
    // A new invoice of the form, which shows the series' next number without taking it: that
    // number, 0 when the form does not show one.
    int ShowNewInvoice() {
        InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
        invoice = NewCompanyInvoice();
        if (ReloadStoreCiselnikDokladu(app->tables) != 0)
            return 0;
        Form().ShowReloadedInvoice();
        if (!invoice.numberShown)
            return 0;
        const int shown = invoice.number;
        formtest::PrepareBookableInvoice(invoice, shown, 100);
        Form().ShowInvoiceRecord();
        return shown;
    }
};

// A number the form only shows is taken from its series the first time it leaves the form: by a
// stock issue, an advance, a printout or an e-mail. Each time another station books the shown
// number after the form showed it, so the form gets the next free one and says so; the invoice
// booked afterwards, its stock issue, its advance and its printout all name that one number.
TEST_F(ShownNumberUseTest, EachUseTakesTheNumberFromTheSeriesFirst) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    QuorvelDocument* viewer = nullptr;
    const QuorvelDw::FbSql& sql = *app->tables.gStoreKnihaFaktur->fbSql;
    // The number in the subject of the last mail link.
    const auto mailNumber = [&](int) {
        const std::vector<plat::ShellRecord> calls = responder.ShellCalls();
        if (calls.empty())
            return std::string("<no mail>");
        const std::string link = calls.back().fileUtf8;
        const size_t from = link.find("%3A"), to = link.find("&body");
        return from == std::string::npos || to == std::string::npos ? link
                                                                    : link.substr(from + 3, to - from - 3);
    };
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
         [&](int) {
             return Scalar("SELECT CAST(LIST(SUBSTRING(FAKTURA FROM 4)) AS VARCHAR(100)) FROM SKLADVYDEJ "
                           "WHERE FAKTURA LIKE 'FA/%'");
         }},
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
        {"e-mail (KMX)", false,
         [&](int) {
             responder.Answer(U("Připravit e-mailovou zprávu pro odeslání KMX dokumentu?"), IDYES);
             responder.Answer(U("Vyplníte-li e-mailovou adresu odběratele"), IDOK);
             responder.Answer(U("Byla připravena e-mailová zpráva"), IDOK);
             Form().SendMessage(WM_COMMAND, CMD_SEND_INVOICE_KMX, 0);
             Pump();
         },
         mailNumber},
        {"e-mail (HTML)", false,
         [&](int) {
             responder.Answer(U("Vyplníte-li e-mailovou adresu odběratele"), IDOK);
             responder.Answer(U("Ukázat HTML fakturu ?"), IDNO);
             Form().SendMessage(WM_COMMAND, CMD_SEND_INVOICE_HTML, 0);
             Pump();
         },
         mailNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.Clear();
        const int shown = ShowNewInvoice();
        ASSERT_GT(shown, 0);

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

// The connection is cut while an advance takes the number the form shows, before the server
// commits or after it committed unheard: one box, and no advance is written. Repeated, the take
// is looked up by its mark: committed, the form keeps the number it took, without a word; not,
// it takes it now. Either way the advance names that number and the series has no hole.
TEST_F(ShownNumberUseTest, ATakeCutAtItsCommitKeepsItsNumberWhenRepeated) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoicetest::CommitCut cut(*app->tables.gStoreKnihaFaktur->fbSql);
    for (const FbCommitPoint point : {FB_BEFORE_COMMIT, FB_AFTER_COMMIT}) {
        SCOPED_TRACE(point == FB_BEFORE_COMMIT ? "before the commit" : "after the commit");
        responder.Clear();
        const int shown = ShowNewInvoice();
        ASSERT_GT(shown, 0);
        const std::string number = std::to_string(shown);
        Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
        Pump();
        auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
        ASSERT_NE(nullptr, menu);

        cut.Arm(point);
        responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        menu->SendMessage(WM_CHAR, 'z', 0);
        Pump();
        EXPECT_FALSE(cut.Armed());
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM EVIDENCEZALOH"));
        EXPECT_TRUE(invoice.numberShown);
        EXPECT_EQ(TRY_TAKE, invoice.pendingKind);

        responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
        responder.Answer(U("Faktura číslo ") + number + U(" byla zařazena"), IDOK);
        responder.Answer(U("Zapsat fakturu FA/") + number + " do knihy faktur?", IDNO);
        responder.Answer(U("Faktura FA/") + number + U(" nebyla uložena do knihy faktur."), IDOK);
        menu->SendMessage(WM_CHAR, 'z', 0);
        Pump();
        menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        Pump();
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(6u, responder.Boxes().size());
        EXPECT_EQ(shown, invoice.number);
        EXPECT_FALSE(invoice.numberShown);
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        EXPECT_EQ(number, Scalar("SELECT CAST(LIST(DOKLADZALOHY) AS VARCHAR(100)) FROM EVIDENCEZALOH"));
        EXPECT_EQ(std::to_string(shown + 1),
                  Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
        // The form knows the advance it wrote by its key.
        EXPECT_EQ(shown, invoice.recordsNumber);
        EXPECT_EQ(std::to_string(invoice.advanceKeys.at(0)),
                  Scalar("SELECT INDEXZAZNAMU FROM EVIDENCEZALOH"));
        Sql("DELETE FROM EVIDENCEZALOH");
    }
}

class CutListTest : public formtest::CompanyFormTest {
protected:
    static std::string U(const char* text) { return apptest::U(text); }
    void Key(CWnd* window, UINT key) {
        window->SendMessage(WM_KEYDOWN, key, 0);
        plat::PumpMessages();
    }
};

// A server restart cut the station's connections while it stood idle: the action whose list
// meets the cut says so in one box and opens no window on the rows it could not read; repeated,
// it opens its window on the rows the database holds.
TEST_F(CutListTest, AnActionWhoseListCannotBeReadStopsAfterTheOneBox) {
    const QuorvelDw::FbSql& sql = *app->tables.gStoreKnihaFaktur->fbSql;
    formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, 706, 100);
    Form().ShowInvoiceRecord();
    responder.Answer(U("Zapsat fakturu FA/706"), IDYES);
    responder.Answer(U("byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<CWnd*()> window;
        bool repeat; // repeated and closed here (the wizard goes on to the address book)
    } const cases[] = {
        {"the series list", [&] { Form().OpenDocumentSeriesList(); },
         [] { return plat::FindWindowOfType<CiselnikDokladuLumo>(); }, true},
        {"F8, the invoice book", [&] { Key(&Form(), VK_F8); },
         [] { return plat::FindWindowOfType<WndKnihaFaktur>(); }, true},
        {"the address book", [&] { Form().OpenCustomerAddressBook(); },
         [] { return plat::FindWindowOfType<AdresyLumoWnd>(); }, true},
        {"F2 > Ano, the series of the new invoice",
         [&] {
             responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
             Key(&Form(), VK_F2);
         },
         [] { return plat::FindWindowOfType<QuorvelDataComboWnd>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The station attached again (the first statement after the last cut may meet it).
        // The answer, when the query does not take it, is the action's.
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        const bool attached = !Query("SELECT 1 FROM RDB$DATABASE").empty();
        if (!attached) {
            ASSERT_EQ("1", Query("SELECT 1 FROM RDB$DATABASE"));
        }
        {
            QuorvelFbTransaction cut(3, sql.GetUser(), sql.GetPassword(), sql.GetServer(),
                                     sql.GetDatabaseFile());
            ASSERT_GE(
                cut.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"), 1);
            ASSERT_TRUE(cut.Commit());
        }
        responder.Clear();
        if (!attached)
            responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        c.act();
        // One box besides the wizard's question: the cut connection's.
        const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(U("Chyba spojení"), boxes.back().captionUtf8);
        EXPECT_EQ(1, std::count_if(boxes.begin(), boxes.end(), [](const plat::MessageBoxRecord& box) {
                      return box.captionUtf8 != U("Nová faktura");
                  }));
        EXPECT_EQ(nullptr, c.window());
        EXPECT_FALSE(Form().InModalState());
        EXPECT_EQ(0, app->data.gNewInvoiceWizard);

        if (!c.repeat)
            continue;
        responder.Clear();
        c.act();
        CWnd* window = c.window();
        ASSERT_NE(nullptr, window);
        window->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        plat::PumpMessages();
        ASSERT_EQ(nullptr, c.window());
        ASSERT_FALSE(Form().InModalState());
    }
    // The book that opened showed the invoice with its customer's row read.
    EXPECT_EQ(1, app->tables.gStoreOdberatele_311->recordCount);
}

} // namespace
