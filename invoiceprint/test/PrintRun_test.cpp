// The main window's print run: the print codes, the viewer with its codes and the documents panel,
// the print selection held while the viewer is open, the checks before a document, and the two
// e-mails with the files they write and the shell calls they make.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "PrintFormFixture.h"
#include "invoice/OperaceTiskoveLumoWnd.h"
#include "invoice/PrintEventCode.h"
#include "invoiceprint/CPrintOknoDodL.h"
#include "invoiceprint/SestavaPanelFA.h"
#include "ui/QuorvelInputBox.h"

namespace formtest {

namespace {

namespace fs = std::filesystem;
using namespace QuorvelUniDLL;

using PrintRunTest = PrintFormTest;

// Binary mode keeps the bytes as written, which the code page check on the HTML page relies on. A
// file that cannot be opened gives an empty string, so a search in it fails the expectation.
std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Each code must open one viewer and one documents panel. The three invoice layouts carry the
// print code 5078, the six delivery notes 0. Documents are closed after each round, so the count
// of one viewer always refers to the code just posted.
TEST_F(PrintRunTest, EachPrintCodeShowsItsDocumentWithItsCodesAndPanel) {
    struct Case {
        UINT code;
        const char* title;
        int printCode;
    } const cases[] = {
        {5060, "Faktura úsporná", 5078},
        {5061, "Faktura s rámečky", 5078},
        {5062, "Faktura prezentační", 5078},
        {5063, "Dodací list úsporný", 0},
        {5064, "Dodací list s rámečky", 0},
        {5065, "Dodací list prezentační", 0},
        {5071, "Dodací list úsporný bez cen", 0},
        {5072, "Dodací list s rámečky bez cen", 0},
        {5073, "Dodací list prezentační bez cen", 0},
    };
    for (const Case& c : cases) {
        Post(c.code);
        const std::vector<QuorvelDocument*> viewers = Viewers();
        ASSERT_EQ(1u, viewers.size()) << c.code;
        QuorvelDocument* viewer = viewers[0];
        EXPECT_EQ(U(c.title), Title(viewer)) << c.code;
        EXPECT_EQ(c.printCode, viewer->printCode) << c.code;
        EXPECT_EQ(static_cast<int>(EV_OPEN_DOCUMENT_PANEL), viewer->commandCodes[0]);
        EXPECT_EQ(viewer, Form().DocumentViewer());
        auto* panel = plat::FindWindowOfType<SestavaPanelFA>();
        ASSERT_NE(nullptr, panel) << c.code;
        EXPECT_EQ(U("Ovládací panel dokladů"), Title(panel));
        CloseDocuments();
        // Closing the viewer must also clear the form's pointer to it, or the next print would
        // find a destroyed window.
        EXPECT_EQ(nullptr, Form().DocumentViewer());
    }
    // The viewer's menu item 100 asks the form for a further panel.
    Post(5061);
    // Code 5061 has already opened one panel with its viewer, so the menu item brings the count to
    // two.
    Viewers()[0]->SendMessage(WM_COMMAND, 100, 0);
    plat::PumpMessages();
    int panels = 0;
    for (CWnd* w : plat::ExistingWindows())
        panels += dynamic_cast<SestavaPanelFA*>(w) != nullptr;
    EXPECT_EQ(2, panels);
}

// The kinds are requested directly, not through the codes 5066 to 5069, which stop at the payment
// date when a receipt is involved. This way the viewer opens at once and its print code can be
// read.
TEST_F(PrintRunTest, ReceiptsAndTheQuickPrintSetTheirBookingCodes) {
    struct Case {
        int kind;
        int printCode;
    } const cases[] = {{FORM_RECEIPT_COMPACT, 5074},
                       {FORM_RECEIPT_FRAMED, 5074},
                       {FORM_RECEIPT_PRESENTATION, 5074},
                       {FORM_QUICK_PRINT, 5077}};
    // The quick print needs at least one marked row, otherwise it gives advice instead of a
    // viewer.
    MarkQuickPrintRow(0, 1);
    for (const Case& c : cases) {
        Form().RequestPrintKind(c.kind);
        plat::PumpMessages();
        ASSERT_EQ(1u, Viewers().size()) << c.kind;
        EXPECT_EQ(c.printCode, Viewers()[0]->printCode) << c.kind;
        CloseDocuments();
    }
}

TEST_F(PrintRunTest, ReceiptCodesAndAQuickPrintWithAReceiptAskThePaymentDateFirst) {
    for (int row = 0; row < 13; ++row)
        MarkQuickPrintRow(row, 0);
    // With the other twelve rows cleared, row 7 alone must make the quick print ask for the
    // payment date, as the three receipt codes do.
    MarkQuickPrintRow(7, 1);
    const struct {
        UINT code;
        int kind;
    } cases[] = {{5066, FORM_RECEIPT_COMPACT},
                 {5067, FORM_RECEIPT_FRAMED},
                 {5068, FORM_RECEIPT_PRESENTATION},
                 {5069, FORM_QUICK_PRINT}};
    for (const auto& c : cases) {
        Post(c.code);
        EXPECT_TRUE(Viewers().empty()) << c.code;
        // The kind is already stored while the date is still being asked, so the form knows what
        // to print once the box is answered.
        EXPECT_EQ(c.kind, Form().printKind) << c.code;
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        ASSERT_NE(nullptr, box) << c.code;
        EXPECT_EQ(U("Datum úhrady"), Title(box)) << c.code;
        // The box is dropped without a date, so the next round cannot find this one and pass by
        // mistake.
        box->DestroyWindow();
        plat::PumpMessages();
    }
}

TEST_F(PrintRunTest, NothingMarkedForTheQuickPrintGivesTheAdviceAndNoViewer) {
    for (int row = 0; row < 13; ++row)
        MarkQuickPrintRow(row, 0);
    responder.Answer(U("Nejdříve vyberte doklady pro rychlotisk"), IDOK);
    Post(5069);
    EXPECT_TRUE(Viewers().empty());
    // The kind is kept even though nothing was printed; the advice does not reset it.
    EXPECT_EQ(FORM_QUICK_PRINT, Form().printKind);
    // Kind 0 does nothing at all.
    Form().RequestPrintKind(PRINT_NONE);
    plat::PumpMessages();
    EXPECT_TRUE(Viewers().empty());
}

TEST_F(PrintRunTest, ThePrintSelectionStaysDisabledUntilTheViewerCloses) {
    auto* selection =
        new OperaceTiskoveLumoWnd(&Form(), app->tables.gQuickPrintTable, app->tables.gStoreObdobi);
    // The test creates the selection itself, so it must also give the form the pointer through
    // which the form knows the window.
    Form().printSelectionWindow = selection;
    selection->SendMessage(WM_COMMAND, kPrintButtonIds[0], 0); // "Faktura (F6)"
    plat::PumpMessages();
    ASSERT_EQ(1u, Viewers().size());
    // The selection enters its modal state when the viewer opens and leaves it after the viewer is
    // destroyed and the queue has run.
    EXPECT_TRUE(selection->InModalState());
    Viewers()[0]->DestroyWindow();
    plat::PumpMessages();
    EXPECT_FALSE(selection->InModalState());
    // CloseDocuments does not cover this window type, so the test has to destroy the selection
    // itself.
    selection->DestroyWindow();
    plat::PumpMessages();
}

// Goes through the selection by keys alone: a layout key, F11 where the price setting differs,
// then a document key. Three layouts times invoice, delivery note, delivery note without prices
// and receipt make the twelve cases.
TEST_F(PrintRunTest, EachLayoutOfThePrintSelectionBuildsItsDocument) {
    auto* selection =
        new OperaceTiskoveLumoWnd(&Form(), app->tables.gQuickPrintTable, app->tables.gStoreObdobi);
    Form().printSelectionWindow = selection;
    plat::PumpMessages();
    // An empty text means the check found no layout fault in the window.
    EXPECT_EQ("", plat::LayoutFaultText(selection));
    struct Case {
        UINT layoutKey; // F7 framed, F8 compact, F9 presentation
        bool noPrices;
        UINT documentKey; // F6 invoice, F5 delivery note, F4 receipt
        int kind;
        const char* title; // the viewer's; a receipt asks its payment date first
    } const cases[] = {
        {VK_F7, false, VK_F6, FORM_INVOICE_FRAMED, "Faktura s rámečky"},
        {VK_F8, false, VK_F6, FORM_INVOICE_COMPACT, "Faktura úsporná"},
        {VK_F9, false, VK_F6, FORM_INVOICE_PRESENTATION, "Faktura prezentační"},
        {VK_F7, false, VK_F5, FORM_DELIVERY_NOTE_FRAMED, "Dodací list s rámečky"},
        {VK_F8, false, VK_F5, FORM_DELIVERY_NOTE_COMPACT, "Dodací list úsporný"},
        {VK_F9, false, VK_F5, FORM_DELIVERY_NOTE_PRESENTATION, "Dodací list prezentační"},
        {VK_F7, true, VK_F5, FORM_DELIVERY_NOTE_FRAMED_NO_PRICES, "Dodací list s rámečky bez cen"},
        {VK_F8, true, VK_F5, FORM_DELIVERY_NOTE_COMPACT_NO_PRICES, "Dodací list úsporný bez cen"},
        {VK_F9, true, VK_F5, FORM_DELIVERY_NOTE_PRESENTATION_NO_PRICES, "Dodací list prezentační bez cen"},
        {VK_F7, false, VK_F4, FORM_RECEIPT_FRAMED, nullptr},
        {VK_F8, false, VK_F4, FORM_RECEIPT_COMPACT, nullptr},
        {VK_F9, false, VK_F4, FORM_RECEIPT_PRESENTATION, nullptr},
    };
    for (const Case& c : cases) {
        plat::KeyPress(&selection->copyFields[0], c.layoutKey);
        // F11 toggles and the setting carries over between cases, so it is pressed on a difference
        // alone. Starting from prices shown, that is once on entering the seventh case and once
        // more on entering the tenth.
        if (selection->noPrices != c.noPrices)
            plat::KeyPress(&selection->copyFields[0], VK_F11);
        plat::KeyPress(&selection->copyFields[0], c.documentKey);
        plat::PumpMessages();
        EXPECT_EQ(c.kind, Form().printKind) << c.kind;
        if (c.title) {
            ASSERT_EQ(1u, Viewers().size()) << c.kind;
            EXPECT_EQ(U(c.title), Title(Viewers()[0])) << c.kind;
            CloseDocuments();
        } else {
            // A receipt stops at the payment date, so the stored kind and the box are checked in
            // place of a viewer.
            auto* box = plat::FindWindowOfType<QuorvelInputBox>();
            ASSERT_NE(nullptr, box) << c.kind;
            EXPECT_EQ(U("Datum úhrady"), Title(box));
            box->DestroyWindow();
            plat::PumpMessages();
        }
    }
    selection->DestroyWindow();
    plat::PumpMessages();
}

// An unknown currency is asked about before a missing rate: XYZ raises the currency question,
// while EUR is known and raises the rate question. Answering No must leave no viewer, whether the
// clause is printed by itself or as part of the quick print.
TEST_F(PrintRunTest, TheCurrencyClauseAsksForAMissingCurrencyOrRateFirst) {
    struct Case {
        const char* currency;
        int quickPrint; // 1: the quick print with its clause row marked, else the clause itself
        const char* question;
    } const cases[] = {
        {"XYZ", 0, "Měnu XYZ ještě neznám, doplnit ?"},
        {"EUR", 0, " neznám kurz měny EUR , doplnit ?"},
        {"XYZ", 1, "Měnu XYZ ještě neznám, doplnit ?"},
    };
    // Row 9 is the clause's row in the quick print; the first two cases post 5070 and do not
    // depend on it.
    MarkQuickPrintRow(9, 1);
    Invoice().issueDate = Invoice().vatDate = 20240315;
    for (const Case& c : cases) {
        Invoice().currency = MakeStoredText(c.currency);
        responder.Answer(U(c.question), IDNO);
        Post(c.quickPrint ? 5069 : 5070);
        EXPECT_TRUE(Viewers().empty()) << c.currency;
    }
    // The loop queues one answer per case, so an empty list shows that each question was really
    // asked.
    EXPECT_TRUE(responder.PendingAnswers().empty());
    // With the rate known the clause is shown.
    Invoice().currency = MakeStoredText("CZK");
    // No answer is scripted here, so a question about CZK would be reported as an unexpected box.
    Post(5070);
    ASSERT_EQ(1u, Viewers().size());
    EXPECT_EQ(U("Valutová doložka"), Title(Viewers()[0]));
}

TEST_F(PrintRunTest, ThePrintSelectionOffersTheCurrencyClauseByF3AndItsButton) {
    Invoice().issueDate = Invoice().vatDate = 20240315;
    Invoice().currency = MakeStoredText("CZK");
    auto* selection =
        new OperaceTiskoveLumoWnd(&Form(), app->tables.gQuickPrintTable, app->tables.gStoreObdobi);
    Form().printSelectionWindow = selection;
    plat::PumpMessages();
    EXPECT_EQ("", plat::LayoutFaultText(selection));
    // F3 where the focus starts (the first copy field), then the button.
    plat::KeyPress(&selection->copyFields[0], VK_F3);
    plat::PumpMessages();
    ASSERT_EQ(1u, Viewers().size());
    EXPECT_EQ(U("Valutová doložka"), Title(Viewers()[0]));
    // The viewer is closed before the button is tried, so finding one viewer again proves that the
    // button opened it.
    Viewers()[0]->DestroyWindow();
    plat::PumpMessages();
    selection->SendMessage(WM_COMMAND, PRINT_SELECTION_CURRENCY_CLAUSE_ID, 0);
    plat::PumpMessages();
    ASSERT_EQ(1u, Viewers().size());
    Viewers()[0]->DestroyWindow();
    plat::PumpMessages();
    // A rate not known yet: Yes opens the exchange-rate list to enter it.
    Invoice().currency = MakeStoredText("EUR");
    responder.Answer(U(" neznám kurz měny EUR , doplnit ?"), IDYES);
    plat::KeyPress(&selection->copyFields[0], VK_F3);
    plat::PumpMessages();
    EXPECT_TRUE(Viewers().empty());
    // The form keeps the pointer to the rate list, and the test uses it both to check the title
    // and to close the window.
    ASSERT_NE(nullptr, Form().exchangeRatesWindow);
    EXPECT_EQ(U("Seznam kurzů měn"), Title(Form().exchangeRatesWindow));
    Form().exchangeRatesWindow->DestroyWindow();
    plat::PumpMessages();
    selection->DestroyWindow();
    plat::PumpMessages();
}

// Code 5046, code 5047 and the delivery-note command each use up one answer, which is why the
// invoice text is scripted twice. The files and the shell calls are checked because the refusal
// must come before either mail writes its attachment.
TEST_F(PrintRunTest, NoSelectedItemStopsEveryActionBeforeAnythingIsWritten) {
    SelectedItems(0);
    responder.Answer(U("Pro vystavení faktury je nutno vybrat alespoň jednu fakturační položku."), IDOK);
    responder.Answer(U("Pro vystavení faktury je nutno vybrat alespoň jednu fakturační položku."), IDOK);
    responder.Answer(U("Pro tisk dodacího listu je nutno vybrat alespoň jednu fakturační položku."), IDOK);
    Post(5046);
    Post(5047);
    Form().SendMessage(WM_COMMAND, CMD_DELIVERY_NOTE_WINDOW, 0);
    plat::PumpMessages();
    EXPECT_TRUE(responder.ShellCalls().empty());
    EXPECT_FALSE(fs::exists(folder.File("faktura.kmx")));
    EXPECT_FALSE(fs::exists(folder.File("Faktura.htm")));
    EXPECT_EQ(nullptr, plat::FindWindowOfType<CPrintOknoDodL>());
}

TEST_F(PrintRunTest, KmxMailAddressesTheOneEncodedCustomerAddress) {
    struct Case {
        const char* contact;
        const char* linkStart;
    } const cases[] = {
        {"tel 123, a@b.cz",
         "mailto:a@b.cz?subject=Zas%C3%ADl%C3%A1me%20fakturu%20%C4%8D%C3%ADslo%3A4711&body="},
        {"a@b.cz?bcc=x@y", "mailto:a@b.cz%3Fbcc%3Dx@y?subject="},
        {"tel 123", "mailto:?subject="},
    };
    for (const Case& c : cases) {
        SetCustomerContact(c.contact);
        // Clearing drops the boxes and shell calls of the previous case, so the single call and
        // the last box below belong to this one.
        responder.Clear();
        responder.Answer(U("Připravit e-mailovou zprávu pro odeslání KMX dokumentu?"), IDYES);
        // A contact without an @ brings one more box, asking for the customer's address to be
        // filled in, before the final message.
        if (std::string(c.contact).find('@') == std::string::npos)
            responder.Answer(U("Vyplníte-li e-mailovou adresu odběratele"), IDOK);
        responder.Answer(U("Byla připravena e-mailová zpráva"), IDOK);
        Form().SendMessage(WM_COMMAND, CMD_SEND_INVOICE_KMX, 0);
        plat::PumpMessages();
        ASSERT_EQ(1u, responder.ShellCalls().size()) << c.contact;
        const plat::ShellRecord call = responder.ShellCalls()[0];
        EXPECT_EQ("open", call.verbUtf8);
        // A position of 0 means the link begins with the expected text; the body after it is not
        // compared.
        EXPECT_EQ(0u, call.fileUtf8.find(c.linkStart)) << call.fileUtf8;
        // The message names the attachment's real path.
        const std::string path = fs::canonical(folder.File("faktura.kmx")).string();
        EXPECT_NE(std::string::npos, responder.Boxes().back().textUtf8.find(path));
        EXPECT_NE(std::string::npos, FileText(folder.File("faktura.kmx")).find("DOCEND"));
    }
}

TEST_F(PrintRunTest, AnAttachmentThatCannotBeWrittenStopsTheMail) {
    SetCustomerContact("a@b.cz");
    // The inner folder keeps the outer one from being empty, so a plain delete cannot clear the
    // name for the file either.
    fs::create_directories(folder.File("faktura.kmx") + "/x"); // a folder where the file should be
    fs::create_directories(folder.File("Faktura.htm") + "/x");
    responder.Answer(U("Připravit e-mailovou zprávu pro odeslání KMX dokumentu?"), IDYES);
    responder.Answer(U("faktura.kmx se nepodařilo uložit"), IDOK);
    responder.Answer(U("Faktura.htm se nepodařilo uložit"), IDOK);
    // The KMX mail asks its question first and then fails on the file. For the HTML mail no page
    // question is scripted, so it must stop at the failed file without asking whether to show the
    // page.
    Post(5047);
    Post(5046);
    EXPECT_TRUE(responder.ShellCalls().empty());
}

// The mail draft opens with either answer; Yes adds the page. No therefore gives one shell call
// and Yes two, the page first and the draft last.
TEST_F(PrintRunTest, HtmlMailOpensTheDraftAndThePageOnlyOnYes) {
    SetCustomerContact("tel 123, a@b.cz");
    for (int answer : {IDNO, IDYES}) {
        responder.Clear();
        responder.Answer(U("Ukázat HTML fakturu ?"), answer);
        Form().SendMessage(WM_COMMAND, CMD_SEND_INVOICE_HTML, 0);
        plat::PumpMessages();
        const std::vector<plat::ShellRecord> calls = responder.ShellCalls();
        ASSERT_EQ(answer == IDYES ? 2u : 1u, calls.size());
        if (answer == IDYES) {
            EXPECT_EQ(fs::canonical(folder.File("Faktura.htm")).string(), calls[0].fileUtf8);
        }
        // The draft is the last call in both rounds, so back() finds it whether or not the page
        // was opened before it.
        EXPECT_EQ(0u, calls.back().fileUtf8.find("mailto:a@b.cz?subject=")) << calls.back().fileUtf8;
        EXPECT_EQ(U("Náhled HTML Zurudez"), responder.Boxes().back().captionUtf8);
    }
    // The byte EC is ě in Windows-1250, so this checks the page's encoding as well as its text; in
    // UTF-8 the letter would be the two bytes C4 9B and the search would fail.
    EXPECT_NE(std::string::npos, FileText(folder.File("Faktura.htm")).find("Odb\xECratel"));
    // The form's focus memory survives: the form itself when the field is gone.
    EXPECT_NE(nullptr, Form().lastFocusedField);
}

} // namespace

} // namespace formtest
