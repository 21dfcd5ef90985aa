// Actions whose commit the station did not hear: the server committed, the connection was cut
// before the answer came, and the box asked to repeat the action. Repeated as the box advises, each
// action finds its own key and writes nothing again: one stock issue, one advance in the register,
// one payment (from the book or the form's receipt road) without the overpayment question, one receipt row
// with one document number. The form's own actions find their keys also after the form was read again from
// its working file.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "BookableInvoice.h"
#include "CommitCut.h"
#include "WarehouseWindowFixture.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndPlatba.h"
#include "invoicebook/WndZalohyMenu.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/testing.h"
#include "warehouse/WndSkladPohybyPolozek.h"

namespace {

using namespace QuorvelUniDLL;

const char kLost[] = "Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci.";

class UnheardActionTest : public whgui::WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        PrepareStockIssues();
        // The form's own number (typed), so that no take of a shown number commits first.
        InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
        ASSERT_TRUE(formtest::ShowNewFormInvoice(*app));
        formtest::PrepareBookableInvoice(invoice, kNumber, 100);
        Form().ShowInvoiceRecord();
    }
    void TearDown() override {
        if (book && ::IsWindow(book->m_hWnd))
            book->DestroyWindow();
        WarehouseWindowTest::TearDown();
    }

public:
    // --- The stock issue of one "Cihla" at 10 from the form's first row, the summary answered Yes.
    void PrepareIssue() {
        once =
            "1 issue, sold " +
            std::to_string(
                std::stoi(Scalar("SELECT CAST(PRODANOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 21")) +
                1);
    }
    void Issue(bool repeat) {
        PickCard(21);
        Answer("1");
        Answer("10");
        responder.Answer(U("ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"), IDYES);
        if (repeat)
            responder.Answer(U("Výdej ze skladu byl zapsán již před přerušením spojení se serverem."), IDOK);
        Answer("14.12.2026");
    }
    std::string Issued() {
        return Scalar("SELECT COUNT(*) FROM SKLADVYDEJ WHERE FAKTURA = 'FA/50'") + " issue, sold " +
               Scalar("SELECT CAST(PRODANOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 21");
    }

    // --- "Zapsat zálohu" in the advances menu, answered Yes; the save into the book that follows the
    // advance told written is declined.
    void PrepareAdvance() { once = "1 advance"; }
    void Advance(bool repeat) {
        Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
        Pump();
        auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
        ASSERT_NE(nullptr, menu);
        responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
        if (repeat) {
            responder.Answer(U("Faktura číslo 50 byla do evidence záloh zařazena již před přerušením spojení "
                               "se serverem."),
                             IDOK);
            responder.Answer(U("Zapsat fakturu FA/50 do knihy faktur?"), IDNO);
            responder.Answer(U("Faktura FA/50 nebyla uložena do knihy faktur."), IDOK);
        }
        menu->SendMessage(WM_CHAR, 'z', 0);
        Pump();
        menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        Pump();
    }
    std::string Advanced() {
        return Scalar("SELECT COUNT(*) FROM EVIDENCEZALOH WHERE DOKLADZALOHY = '50'") + " advance";
    }

    // The receivable of FA/50, 1000 to pay.
    void InsertReceivable() {
        Sql("INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL, "
            "ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (20261214, "
            "20261228, "
            "50, 'Text', 0, 1000, 0, 'CZK', 'FA', NEXT VALUE FOR SI_ODBERATELE_311)");
    }

    // --- The book of December 2026 with the receivable FA/50 of 1000, and its payment window paying
    // it whole in cash (series "PD").
    void PreparePayment() {
        once = "1 payment, paid 1000, next receipt 2";
        InsertReceivable();
        QuorvelDw* station = app->tables.gStoreObdobi;
        const int current = station->currentPosition;
        station->currentPosition = 0;
        station->SetCurrentRecordTexts({"20261201", "20261231"}, {1, 2});
        station->currentPosition = current;
        Form().SendMessage(WM_COMMAND, CMD_BOOK_BUTTON, 0);
        Pump();
        book = dynamic_cast<WndKnihaFaktur*>(app->data.gToolWindowTable.invoiceBook);
        ASSERT_NE(nullptr, book);
        book->store->currentPosition = FindReceivable(*book->store, kNumber, "FA");
        book->SendMessage(WM_KEYDOWN, VK_F7, 0);
        Pump();
        WndPlatba* payment = book->paymentWindow;
        ASSERT_NE(nullptr, payment);
        payment->PickPaymentDocument();
        QuorvelDw& series = *app->tables.gStoreCiselnikDokladu;
        series.currentPosition = series.FindPosition(2);
        payment->documentPick->DestroyWindow();
        payment->SendMessage(WM_UNICHAR, EV_PAYMENT_DOCUMENT_CHOSEN, 0);
        Pump();
        payment->amountField.SetWindowText("1000");
    }
    void Payment(bool repeat) {
        if (repeat)
            responder.Answer(U("Platba byla zaúčtována již před přerušením spojení se serverem."), IDOK);
        book->SendMessage(WM_UNICHAR, EV_BOOK_PAYMENT_CONFIRMED, 0);
        Pump();
    }
    std::string Paid() {
        return Scalar("SELECT COUNT(*) FROM POKLADNA_211 WHERE CISLOUHRAZENEHODOKLADU = 50") +
               " payment, paid " +
               Scalar("SELECT CAST(CELKEMDAL AS INTEGER) FROM ODBERATELE_311 WHERE CISLODOKLADU = 50") +
               ", next receipt " + Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 2");
    }

    // --- The receipt road of the form: the cash receipt PD/1 of 1000 printed, then booked ("Zaúčtovat
    // platbu ?" answered Yes).
    void PrepareCashPayment() {
        once = "1 payment, paid 1000";
        InsertReceivable();
        ASSERT_EQ(0, ReloadGlobalStore(app->tables, app->tables.gStoreOdberatele_311));
        Form().receiptPaymentDateText = "14.12.2026";
        Form().receiptAmountCopyText = "1000";
        Form().receiptSeriesIndex = 2;
        app->data.paymentDocumentSeries = "PD";
        app->data.paymentDocumentNumber = 1;
    }
    void CashPayment(bool repeat) {
        responder.Answer(U("Zaúčtovat platbu ?"), IDYES);
        if (repeat)
            responder.Answer(U("Platba byla zaúčtována již před přerušením spojení se serverem."), IDOK);
        Form().OnReceiptBookPayment(); // the printed receipt's code 5074
        Pump();
    }
    std::string CashPaid() {
        return Scalar("SELECT COUNT(*) FROM POKLADNA_211 WHERE CISLOUHRAZENEHODOKLADU = 50") +
               " payment, paid " +
               Scalar("SELECT CAST(CELKEMDAL AS INTEGER) FROM ODBERATELE_311 WHERE CISLODOKLADU = 50");
    }

    // --- The receipts of the stock card window (January 2025, no rows yet): a new row by F2, and
    // its document number from the series "Příjemka".
    void PrepareReceipts() {
        WndSeznamSkladovychPolozek* cards = OpenCards();
        ASSERT_NE(nullptr, cards);
        SetWarehousePeriod(20250101, 20250131);
        cards->SendMessage(WM_COMMAND, CARD_RECEIPTS, 0);
        Pump();
        receipts = plat::FindWindowOfType<WndSkladPohybyPolozek>();
        ASSERT_NE(nullptr, receipts);
        receiptsBefore = std::stoi(Scalar("SELECT COUNT(*) FROM SKLADPRIJEM"));
    }
    void F2() {
        plat::KeyPress(&receipts->list, VK_F2);
        Pump();
    }
    void PrepareReceiptRow() {
        PrepareReceipts();
        once = "1 receipt row";
    }
    void ReceiptRow(bool repeat) {
        if (repeat)
            F2(); // ends the entry of the row the box left
        F2();
    }
    std::string ReceiptRows() {
        return std::to_string(std::stoi(Scalar("SELECT COUNT(*) FROM SKLADPRIJEM")) - receiptsBefore) +
               " receipt row";
    }
    void PrepareReceiptNumber() {
        PrepareReceipts();
        if (HasFatalFailure())
            return;
        F2();
        newReceipt = std::to_string(receipts->store->GetCurrentIndex());
        once = "row 1, next 2";
    }
    void ReceiptNumber(bool) {
        receipts->SendMessage(WM_COMMAND, MOVE_PICK_SERIES, 0);
        Pump();
        Choose(U("Příjemka").c_str());
    }
    std::string ReceiptNumbers() {
        return "row " + Scalar("SELECT CISLODOKLADU FROM SKLADPRIJEM WHERE INDEXZAZNAMU = " + newReceipt) +
               ", next " + Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE INDEXZAZNAMU = 1");
    }

protected:
    static constexpr int kNumber = 50;
    std::string once; // what the action leaves in the database, done once
    WndKnihaFaktur* book = nullptr;
    WndSkladPohybyPolozek* receipts = nullptr;
    int receiptsBefore = 0; // the receipt rows before the action
    std::string newReceipt; // the key of the receipt row the number goes into
};

struct UnheardCase {
    const char* what;
    void (UnheardActionTest::*prepare)();
    // The action; its repeat (true) answers the box that tells it done.
    void (UnheardActionTest::*act)(bool repeat);
    std::string (UnheardActionTest::*written)(); // what the action left in the database
    bool formKeeps; // the form's working file keeps the key: the form is read from it again
};

const UnheardCase kCases[] = {
    {"StockIssue", &UnheardActionTest::PrepareIssue, &UnheardActionTest::Issue, &UnheardActionTest::Issued,
     true},
    {"Advance", &UnheardActionTest::PrepareAdvance, &UnheardActionTest::Advance, &UnheardActionTest::Advanced,
     true},
    {"Payment", &UnheardActionTest::PreparePayment, &UnheardActionTest::Payment, &UnheardActionTest::Paid,
     false},
    {"CashPaymentFromTheForm", &UnheardActionTest::PrepareCashPayment, &UnheardActionTest::CashPayment,
     &UnheardActionTest::CashPaid, false},
    {"ReceiptRow", &UnheardActionTest::PrepareReceiptRow, &UnheardActionTest::ReceiptRow,
     &UnheardActionTest::ReceiptRows, false},
    {"ReceiptNumber", &UnheardActionTest::PrepareReceiptNumber, &UnheardActionTest::ReceiptNumber,
     &UnheardActionTest::ReceiptNumbers, false},
};

void PrintTo(const UnheardCase& c, std::ostream* os) {
    *os << c.what;
}

class UnheardActionCase : public UnheardActionTest, public ::testing::WithParamInterface<UnheardCase> {};

TEST_P(UnheardActionCase, ARepeatAfterAnUnheardCommitFindsItsKeyAndWritesNothingAgain) {
    const UnheardCase& c = GetParam();
    (this->*c.prepare)();
    ASSERT_FALSE(HasFatalFailure());
    invoicetest::CommitCut cut(*app->tables.gStoreKnihaFaktur->fbSql);
    responder.Clear();
    cut.Arm(FB_AFTER_COMMIT);
    responder.Answer(U(kLost), IDOK);
    (this->*c.act)(false);
    EXPECT_FALSE(cut.Armed());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(once, (this->*c.written)()); // the server committed

    if (c.formKeeps)
        Form().LoadInvoiceForm();
    responder.Clear();
    (this->*c.act)(true);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(once, (this->*c.written)());
}

INSTANTIATE_TEST_SUITE_P(Actions, UnheardActionCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnheardCase>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
