// The reports through the stock-card window and the movement printouts over a movement store:
// report codes in, the viewer, the archive files and the recorded boxes out.
#include <gtest/gtest.h>

#include <filesystem>

#include "WarehouseWindowFixture.h"
#include "app/AppGlobals.h"
#include "document/QuorvelDocument.h"
#include "plat/files.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/WndSkladPohybyPolozek.h"
#include "warehouseprint/StockDocumentPrint.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

// Keeps one card window open for each test and checks a report by its traces: the titles of open
// viewers, the files counted under the documents folder, and the boxes and shell calls held by the
// responder.
class ReportWindowTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this check is
        // what stops the override from opening cards on a half-built fixture.
        if (HasFatalFailure())
            return;
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
        std::filesystem::create_directories(plat::NativePath(cards->documentsFolder.GetString()));
    }
    void TearDown() override {
        // Viewers are destroyed and the queue is pumped while the base fixture is still up; its
        // own teardown comes last.
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<QuorvelDocument*>(w) != nullptr; });
        Pump();
        WarehouseWindowTest::TearDown();
    }
    // PostMessage only queues the code; the pump then dispatches it, so a test can check the
    // results as soon as this returns. A box that the code raises needs its answer registered
    // before the call.
    void Post(UINT code) {
        cards->PostMessage(WM_UNICHAR, code, 0);
        Pump();
    }
    // The titles of the open viewers.
    std::vector<std::string> Viewers() {
        std::vector<std::string> titles;
        for (CWnd* w : plat::ExistingWindows())
            if (auto* viewer = dynamic_cast<QuorvelDocument*>(w))
                titles.push_back(U(viewer->definition.title));
        return titles;
    }
    // The archive files of a subfolder of the documents folder.
    size_t Files(const char* subFolder) {
        // The subfolder text carries its own leading backslash because it is appended directly to
        // documentsFolder.
        const std::string folder = plat::NativePath((cards->documentsFolder + subFolder).GetString());
        std::error_code error;
        size_t n = 0;
        // With the error_code overload a missing folder yields the end iterator instead of
        // throwing, so the count is 0 both for a folder that was never created and for an empty
        // one.
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::end(it); ++it)
            ++n;
        return n;
    }
    QuorvelInputBox* ValuationBox() { return cards->valuationDateBox; }

    WndSeznamSkladovychPolozek* cards = nullptr;
};

TEST_F(ReportWindowTest, ReportCodesShowAndArchiveTheirDocuments) {
    const struct {
        UINT code;
        const char* title;
        const char* subFolder;
    } reports[] = {
        {3001, "Ceník položek S1", "\\CeníkyS1\\"},
        {3004, "Ceník položek", "\\Ceníky kompletní\\"},
        {3006, "Ocenění skladu aktuální", "\\OceněníSkladuAktální\\"},
        {3012, "Přehled marží prodejních cen: Cenová kategorie - S", "\\Přehledy marží\\"},
        {3015, "Přehled marží pro všechny kategorie prodejních cen", "\\Přehledy marží\\"},
    };
    size_t margins = 0;
    for (const auto& report : reports) {
        Post(report.code);
        const std::vector<std::string> titles = Viewers();
        // Viewers from earlier codes stay open during the loop, so the title is searched for among
        // all of them rather than compared with a single entry.
        EXPECT_NE(titles.end(), std::find(titles.begin(), titles.end(), U(report.title))) << report.code;
        // Codes 3012 and 3015 archive into the same subfolder, so the expected count grows from 1
        // to 2 there, while each other report finds only its own file.
        if (std::string(report.subFolder) == "\\Přehledy marží\\")
            EXPECT_EQ(++margins, Files(report.subFolder)) << report.code;
        else
            EXPECT_EQ(1u, Files(report.subFolder)) << report.code;
    }
    // SendMessage returns after the command has been handled, so no pump comes before the count.
    cards->SendMessage(WM_COMMAND, CARD_REPLENISHMENT, 0);
    EXPECT_EQ(1u, Files("\\Seznamy pro doplnění položek na sklad\\"));
}

TEST_F(ReportWindowTest, DocumentsFolderOpensWhenItExists) {
    Post(3005);
    ASSERT_EQ(1u, responder.ShellCalls().size());
    EXPECT_EQ("open", responder.ShellCalls()[0].verbUtf8);
    EXPECT_EQ(SW_SHOWMAXIMIZED, responder.ShellCalls()[0].show);
    // With the folder gone, the same code must end in the message box, and the shell call count
    // must stay at the 1 left by the first request.
    std::filesystem::remove_all(plat::NativePath(cards->documentsFolder.GetString()));
    responder.Answer(U("Složka dokumenty nebyla nalezena"), IDOK);
    Post(3005);
    EXPECT_EQ(1u, responder.ShellCalls().size());
}

TEST_F(ReportWindowTest, ValuationDateMustBeACalendarDate) {
    // The date is held as a year-month-day number, so fixing it at 20250115 makes the text offered
    // in the box predictable: 15.01.2025.
    gTodayYmd = 20250115;
    // The inputs cover a day that February lacks, a day and month both out of range, and no text
    // at all.
    for (const char* bad : {"31.02.2025", "32.13.2025", ""}) {
        Post(3044);
        ASSERT_NE(nullptr, ValuationBox());
        EXPECT_EQ("15.01.2025", U(ValuationBox()->GetEditText())) << "the last valid date is offered";
        ValuationBox()->field.SetWindowText(bad);
        responder.Answer(U("Datum ocenění skladového zůstatku"), IDOK);
        Post(5014);
        EXPECT_TRUE(::IsWindow(ValuationBox()->m_hWnd)) << bad;
        EXPECT_EQ(20250115, gTodayYmd) << bad;
        EXPECT_TRUE(Viewers().empty()) << bad;
        // A refused date leaves the box open, so the test closes it; the next round then gets a
        // new box and can check that the refused text was not kept.
        ValuationBox()->DestroyWindow();
        Pump();
    }
    const auto boxes = responder.Boxes();
    // This must be a fatal assertion, since back() on an empty vector is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ("Poradce", boxes.back().captionUtf8);
    EXPECT_EQ(0u, Files("\\Ocenění zůstatku skladu ke dni\\"));

    Post(3044);
    ValuationBox()->field.SetWindowText("31.12.2025");
    Post(5014);
    // An accepted date is written back to the global, 31.12.2025 becoming 20251231, and the next
    // box offers it.
    EXPECT_EQ(20251231, gTodayYmd);
    EXPECT_EQ(std::vector<std::string>{U("Ocenění zůstatku stavu skladu ke dni: 31.12.2025")}, Viewers());
    EXPECT_EQ(1u, Files("\\Ocenění zůstatku skladu ke dni\\"));
    Post(3044);
    EXPECT_EQ("31.12.2025", U(ValuationBox()->GetEditText()));
    ValuationBox()->DestroyWindow();
    Pump();
}

TEST_F(ReportWindowTest, StockCardRunsOnTheConfirmedPeriodAndChecksTheCard) {
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    cards->SelectRecordByIndex(21);
    Post(3008);
    // Code 3008 prints nothing yet: it stores the report kind in pendingReport and opens the
    // period prompt. The report runs when QN_PERIOD_ENTERED arrives.
    ASSERT_NE(nullptr, cards->periodPrompt.prompt);
    EXPECT_EQ(STOCK_REPORT_CARD_FULL, cards->pendingReport);
    CString confirm;
    cards->periodPrompt.prompt->nastavitButton.GetWindowText(confirm);
    EXPECT_EQ(U("Pokračovat"), U(confirm));
    // The period comes from the station store: the position picks the record, then fields 1 and 2
    // receive the first and last day. The position must be set first, because the texts go to the
    // current record.
    station->currentPosition = STATION_OBDOBI_SKLADOVA_KARTA;
    station->SetCurrentRecordTexts({"20000101", "20301231"}, {1, 2});
    Post(QN_PERIOD_ENTERED);
    EXPECT_EQ(std::vector<std::string>{U("Skladová karta")}, Viewers());
    EXPECT_EQ(1u, Files("\\Skladové karty jednotlivé s polozkami\\"));
    EXPECT_EQ(STOCK_REPORT_CARD_FULL, cards->pendingReport) << "the kind stays";

    // The card deleted by another station before the confirmation.
    Sql("DELETE FROM SKLADPRIJEM WHERE INDEXPOLOZKY = 21");
    // The rows vanish through SQL alone and nothing here reloads the window. As the kind is still
    // pending, posting the confirmation again is enough to reach the missing-card message.
    Sql("DELETE FROM SKLADVYDEJ WHERE INDEXPOLOZKY = 21");
    Sql("DELETE FROM SKLADI WHERE INDEXZAZNAMU = 21");
    responder.Answer(U("Tato skladová položka nebyla nalezena. Skladovou kartu nelze vytvořit."), IDOK);
    Post(QN_PERIOD_ENTERED);
    // The one remaining viewer is from the first confirmation.
    EXPECT_EQ(1u, Viewers().size());

    // With no card in the store the request stops at the first check and opens no prompt.
    cards->periodPrompt.prompt = nullptr;
    while (cards->store->recordCount > 0)
        cards->store->RemoveRecord(cards->store->viewOrder[0]->index);
    responder.Answer(U("Ve skladu není evidována ani jedna položka. Skladovou kartu nelze vytvořit."), IDOK);
    Post(3007);
    EXPECT_EQ(nullptr, cards->periodPrompt.prompt);
}

TEST_F(ReportWindowTest, ReceiptNumberPromptRefusesEmptyAndUnknownNumbers) {
    // Every receipt gets the number 17 before the receipts store is opened, so the typed number
    // matches whichever rows are loaded.
    Sql("UPDATE SKLADPRIJEM SET CISLODOKLADU = 17");
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    station->currentPosition = STATION_OBDOBI_SKLAD;
    station->SetCurrentRecordTexts({"20000101", "20301231"}, {1, 2});
    cards->SendMessage(WM_COMMAND, CARD_RECEIPTS, 0);
    QuorvelDw* receipts = cards->receiptsStore;
    ASSERT_NE(nullptr, receipts);
    ASSERT_GT(receipts->recordCount, 0);
    // The context is filled by hand so that the print functions can be called directly; mode 1
    // goes with receipts, as in AskDocumentNumber below.
    StockMovementPrintContext context;
    context.owner = cards;
    context.mode = 1;
    context.movements = receipts;
    context.cards = cards->store;
    context.firms = cards->source.supplierStore;
    context.source = &cards->source;
    context.documentsFolder = cards->documentsFolder;
    const int number = 17;
    // The unknown number is 17 + 9999 = 10016, which no receipt carries after the update above.
    const struct {
        std::string text;
        const char* message;
    } bad[] = {{"", "Zadejte číslo příjemky"}, {std::to_string(number + 9999), "nebyla nalezena"}};
    for (const auto& c : bad) {
        QuorvelInputBox* prompt = AskDocumentNumber(cards, 1);
        prompt->field.SetWindowText(c.text.c_str());
        responder.Answer(U(c.message), IDOK);
        // On refusal PrintReceipt returns false and leaves the prompt open with no viewer shown,
        // so the loop destroys the prompt itself.
        EXPECT_FALSE(PrintReceipt(context, prompt)) << c.text;
        EXPECT_TRUE(::IsWindow(prompt->m_hWnd));
        EXPECT_TRUE(Viewers().empty());
        prompt->DestroyWindow();
        Pump();
    }
    EXPECT_EQ(0u, Files("\\Skladové příjemky\\"));
    QuorvelInputBox* prompt = AskDocumentNumber(cards, 1);
    CString caption;
    prompt->GetWindowText(caption);
    EXPECT_EQ(U("Příjemka"), U(caption));
    prompt->field.SetWindowText(std::to_string(number).c_str());
    EXPECT_TRUE(PrintReceipt(context, prompt));
    Pump();
    EXPECT_EQ(std::vector<std::string>{U("Skladová příjemka")}, Viewers());
    EXPECT_EQ(1u, Files("\\Skladové příjemky\\"));
    // The journal takes the same context but no prompt, as it does not depend on a document
    // number.
    PrintJournal(context);
    EXPECT_EQ(1u, Files("\\Skladové deníky příjem\\"));
}

TEST_F(ReportWindowTest, MovementWindowF6MenuPrintsTheTypedDocumentAndTheJournal) {
    Sql("UPDATE SKLADVYDEJ SET CISLODOKLADU = 23");
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    station->currentPosition = STATION_OBDOBI_SKLAD;
    station->SetCurrentRecordTexts({"20000101", "20301231"}, {1, 2});
    cards->SendMessage(WM_COMMAND, CARD_ISSUES, 0);
    Pump();
    auto* window = plat::FindWindowOfType<WndSkladPohybyPolozek>();
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(2, window->mode);
    ASSERT_GT(window->store->recordCount, 0);
    // These events go to the movement window itself; the Post helper would send them to the card
    // window.
    window->PostMessage(WM_UNICHAR, EV_MOVE_PRINT_DOCUMENT, 0);
    Pump();
    auto* prompt = plat::FindWindowOfType<QuorvelInputBox>();
    ASSERT_NE(nullptr, prompt);
    CString caption;
    prompt->GetWindowText(caption);
    EXPECT_EQ(U("Výdejka"), U(caption));
    // The window keeps the handle of its open number prompt, and the field must be null again once
    // the number has been accepted.
    EXPECT_EQ(prompt->m_hWnd, window->numberBox);
    prompt->field.SetWindowText("23");
    window->PostMessage(WM_UNICHAR, EV_MOVE_DOCUMENT_NUMBER_ENTERED, 0);
    Pump();
    EXPECT_EQ(nullptr, window->numberBox);
    EXPECT_EQ(std::vector<std::string>{U("Skladová výdejka")}, Viewers());
    EXPECT_EQ(1u, Files("\\Skladové výdejky\\"));
    window->PostMessage(WM_UNICHAR, EV_MOVE_PRINT_JOURNAL, 0);
    Pump();
    EXPECT_EQ(1u, Files("\\Skladové deníky výdej\\"));
}

} // namespace
