// Payment entry from the book, the payment record lists, the receipt road's cash booking and the
// advances menu, through the main window.
#include <gtest/gtest.h>

#include "BookWindowFixture.h"
#include "document/QuorvelDocument.h"
#include "invoice/ItemPages.h"
#include "invoicebook/UctovaTridaQuorvelWndPageList.h"
#include "invoicebook/WndPaletkaKnihaFaktur.h"
#include "invoicebook/WndPlatba.h"
#include "invoicebook/WndZalohyMenu.h"
#include "lists/QuorvelDataComboWnd.h"

namespace {

using namespace booktest;

// Answers by its rules after running what was posted before the box, as the box's own loop does
// while it waits for the user.
class LoopingResponder : public plat::ScriptedResponder {
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        plat::PumpMessages();
        return ScriptedResponder::MessageBox(owner, text, caption, type);
    }
};

class PaymentWindowTest : public BookWindowTest {
protected:
    // The payment window over receivable FA/7 of the open book.
    WndPlatba* OpenPayment(WndKnihaFaktur& book) {
        SelectReceivable(book, 7);
        book.SendMessage(WM_KEYDOWN, VK_F7, 0);
        plat::PumpMessages();
        return book.paymentWindow;
    }
    // The pick list's choice of the series with the key, as the list reports it.
    void ChooseSeries(WndPlatba& payment, int seriesKey) {
        payment.PickPaymentDocument();
        QuorvelDw& series = *app->tables.gStoreCiselnikDokladu;
        series.currentPosition = series.FindPosition(seriesKey);
        payment.documentPick->DestroyWindow();
        payment.SendMessage(WM_UNICHAR, EV_PAYMENT_DOCUMENT_CHOSEN, 0);
        plat::PumpMessages();
    }
    void Confirm(WndKnihaFaktur& book) {
        book.SendMessage(WM_UNICHAR, EV_BOOK_PAYMENT_CONFIRMED, 0);
        plat::PumpMessages();
    }
    // The grid cell that has the focus, nullptr when none has.
    static QuorvelCLabel* FocusedCell(WndKnihaFaktur& book) {
        CWnd* focus = CWnd::GetFocus();
        for (int k = 0; focus && k < book.builtCells; ++k)
            if (book.cells[k].m_hWnd == focus->m_hWnd)
                return &book.cells[k];
        return nullptr;
    }
    // The invoice number on the grid line of the cell.
    static std::string LineNumberOf(WndKnihaFaktur& book, const QuorvelCLabel& cell) {
        return book.cells[cell.lineIndex * book.columns].GetText().str();
    }
    static std::string CurrentNumber(WndKnihaFaktur& book) {
        return book.store->GetRecordTexts(book.store->currentPosition)[RECEIVABLE_NUMBER].str();
    }
    static std::string Title(CWnd& window) {
        CString text;
        window.GetWindowText(text);
        return U(text.GetString());
    }
};

// Paying the invoices of the second and third line one after the other, by keys from the grid:
// each payment goes to its own invoice, and the paid invoice's line stays current and in view.
TEST_F(PaymentWindowTest, PaymentsOfTheSecondAndThirdInvoiceGoEachToItsOwn) {
    LoopingResponder looping;
    plat::ScopedResponder use(looping);
    for (int number = 1; number <= 5; ++number)
        Receivable(number, "FA", "1000", "0");
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    ASSERT_EQ("1", book->cells[0].GetText().str());
    QuorvelCLabel* cell = &book->cells[book->columns]; // line 2: FA/2
    cell->SetFocus();
    plat::PumpMessages();
    struct Payment {
        const char* number;
        const char* amount;
    } const payments[] = {{"2", "100"}, {"3", "200"}};
    for (const Payment& p : payments) {
        SCOPED_TRACE(p.number);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(p.number, LineNumberOf(*book, *cell));
        plat::KeyPress(cell, VK_F7);
        plat::PumpMessages();
        WndPlatba* payment = book->paymentWindow;
        ASSERT_NE(nullptr, payment);
        EXPECT_EQ(U("Faktura č.  ") + p.number, Title(*payment));
        ChooseSeries(*payment, 3);
        payment->amountField.SetWindowText(p.amount);
        looping.Answer(U("Bezhotovostní platba byla zaúčtována"), IDOK);
        Confirm(*book);
        EXPECT_EQ(nullptr, book->paymentWindow);
        EXPECT_EQ(
            std::string(p.amount) + ".00",
            Query(std::string("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE CISLODOKLADU = ") + p.number));
        // The page did not move; the focus is on the paid invoice's line, which is current.
        EXPECT_EQ("1", book->cells[0].GetText().str());
        cell = FocusedCell(*book);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(p.number, LineNumberOf(*book, *cell));
        EXPECT_EQ(p.number, CurrentNumber(*book));
        // The next line down is the next invoice.
        plat::KeyPress(cell, VK_DOWN);
        plat::PumpMessages();
        cell = FocusedCell(*book);
    }
    // The others are unpaid.
    EXPECT_EQ(
        "0",
        Query("SELECT COUNT(*) FROM ODBERATELE_311 WHERE CELKEMDAL <> 0 AND CISLODOKLADU NOT IN (2, 3)"));

    // Back on FA/3, its payment deleted in the bank list of its payment window: the page and
    // the current invoice stay.
    ASSERT_NE(nullptr, cell);
    plat::KeyPress(cell, VK_UP);
    plat::PumpMessages();
    cell = FocusedCell(*book);
    ASSERT_NE(nullptr, cell);
    plat::KeyPress(cell, VK_F7);
    plat::PumpMessages();
    ASSERT_NE(nullptr, book->paymentWindow);
    book->paymentWindow->SendMessage(WM_KEYDOWN, VK_F9, 0);
    plat::PumpMessages();
    auto* bank = plat::FindWindowOfType<UctovaTridaQuorvelWndPageList>();
    ASSERT_NE(nullptr, bank);
    QuorvelDw& bankRows = *app->tables.gStoreBankovniUcty_221;
    bankRows.currentPosition = -1;
    for (int p = 0; p < bankRows.recordCount; ++p)
        if (bankRows.GetRecordTexts(p)[PAYMENT_INVOICE_NUMBER] == "3")
            bankRows.currentPosition = p;
    ASSERT_GE(bankRows.currentPosition, 0);
    looping.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    bank->SendMessage(WM_COMMAND, 5, 0);
    plat::PumpMessages();
    EXPECT_EQ("0.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE CISLODOKLADU = 3"));
    bank->DestroyWindow();
    plat::PumpMessages();
    book->paymentWindow->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    plat::PumpMessages();
    EXPECT_EQ("1", book->cells[0].GetText().str());
    EXPECT_EQ("3", CurrentNumber(*book));
    // The book gives the focus back to that line.
    book->SetFocus();
    plat::PumpMessages();
    cell = FocusedCell(*book);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ("3", LineNumberOf(*book, *cell));
    EXPECT_EQ("3", CurrentNumber(*book));
    EXPECT_TRUE(looping.Unexpected().empty());
    EXPECT_TRUE(looping.PendingAnswers().empty());
    book->DestroyWindow();
    plat::PumpMessages();
}

// A payment above what remains asks first, naming the surplus: "Ne" books nothing and goes back
// to the amount, "Ano" books it. A second confirmation sent while the question is open asks
// nothing more.
TEST_F(PaymentWindowTest, APaymentAboveWhatRemainsAsksNamingTheSurplus) {
    LoopingResponder looping;
    plat::ScopedResponder use(looping);
    Receivable(7, "FA", "6050", "0");
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    const std::string question = U("Platba 7000.00 CZK převyšuje částku zbývající k úhradě (6050.00 CZK) o "
                                   "950.00 CZK.\n\nZaúčtovat platbu i s přeplatkem ?");
    WndPlatba* payment = OpenPayment(*book);
    ASSERT_NE(nullptr, payment);
    ChooseSeries(*payment, 3);
    payment->amountField.SetWindowText("7000");
    looping.Answer(U("převyšuje"), IDNO);
    Confirm(*book);
    ASSERT_EQ(1u, looping.Boxes().size());
    EXPECT_EQ(question, looping.Boxes()[0].textUtf8);
    EXPECT_EQ(U("Zaúčtování úhrady"), looping.Boxes()[0].captionUtf8);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), looping.Boxes()[0].type);
    EXPECT_EQ(payment, book->paymentWindow);
    EXPECT_EQ(&payment->amountField, CWnd::GetFocus());
    EXPECT_EQ("7000", payment->amountField.GetText().str());
    EXPECT_EQ("0.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM BANKOVNIUCTY_221"));

    // Confirmed twice (a double click), answered Yes: one question, one payment.
    looping.Answer(U("převyšuje"), IDYES);
    looping.Answer(U("Bezhotovostní platba byla zaúčtována"), IDOK);
    book->PostMessage(WM_UNICHAR, EV_BOOK_PAYMENT_CONFIRMED, 0);
    book->PostMessage(WM_UNICHAR, EV_BOOK_PAYMENT_CONFIRMED, 0);
    plat::PumpMessages();
    EXPECT_EQ(3u, looping.Boxes().size());
    EXPECT_EQ(nullptr, book->paymentWindow);
    EXPECT_EQ("7000.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    EXPECT_EQ("1", Query("SELECT COUNT(*) FROM BANKOVNIUCTY_221"));

    // Paid in full already: every crown is surplus. Exactly what remains asks nothing (the
    // responder fails on any box it was not told of). What remains is what the database holds
    // when the payment is booked: a payment another station booked since the book was read counts.
    struct Case {
        const char* rest;
        const char* amount;
        const char* asked; // nullptr: no question
        bool meanwhile;    // another station paid after the book was read
    } const cases[] = {
        {"0", "10", "Platba 10.00 CZK převyšuje částku zbývající k úhradě (0.00 CZK) o 10.00 CZK.", false},
        {"50.5", "50.50", nullptr, false},
        {"50.5", "50.51", "Platba 50.51 CZK převyšuje částku zbývající k úhradě (50.50 CZK) o 0.01 CZK.",
         false},
        {"20", "50.50", "Platba 50.50 CZK převyšuje částku zbývající k úhradě (20.00 CZK) o 30.50 CZK.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Sql({"UPDATE ODBERATELE_311 SET CELKEMDAL = 6050 - " + std::string(c.rest)});
        if (!c.meanwhile)
            ReloadStoreOdberatele_311(app->tables);
        payment = OpenPayment(*book);
        ASSERT_NE(nullptr, payment);
        ChooseSeries(*payment, 3);
        payment->amountField.SetWindowText(c.amount);
        if (c.asked)
            looping.Answer(U(c.asked), IDNO);
        else
            looping.Answer(U("Bezhotovostní platba byla zaúčtována"), IDOK);
        Confirm(*book);
        EXPECT_EQ(c.asked ? payment : nullptr, book->paymentWindow);
        if (book->paymentWindow)
            payment->DestroyWindow();
        plat::PumpMessages();
    }
    EXPECT_EQ("2", Query("SELECT COUNT(*) FROM BANKOVNIUCTY_221"));
    EXPECT_TRUE(looping.Unexpected().empty());
    EXPECT_TRUE(looping.PendingAnswers().empty());
    book->DestroyWindow();
    plat::PumpMessages();
}

TEST_F(PaymentWindowTest, BadAmountsAndDatesAreRefusedAndACommaAmountBooksWhole) {
    Receivable(7, "FA", "1000.004", "0");
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    WndPlatba* payment = OpenPayment(*book);
    ASSERT_NE(nullptr, payment);
    EXPECT_EQ("1000.00", payment->amountField.GetText().str());
    EXPECT_TRUE(book->InModalState());

    // No document yet: the pick list with the hint, nothing booked.
    Confirm(*book);
    ASSERT_NE(nullptr, payment->documentPick);
    CString caption;
    payment->documentPick->GetWindowText(caption);
    EXPECT_EQ(U("NÁPOVĚDA:  Vyberte prosím doklad o zaplacení"), U(caption.GetString()));
    ChooseSeries(*payment, 2);
    EXPECT_EQ("PD/1", payment->documentField.GetText().str());
    EXPECT_EQ("1", Query("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 2"));

    for (const char* amount : {"", "abc", "0", "1e400"}) {
        SCOPED_TRACE(amount);
        payment->amountField.SetWindowText(amount);
        responder.Answer(U("Neplatná výše platby.\nÚhrada nebyla zaúčtována."), IDOK);
        Confirm(*book);
        EXPECT_EQ(payment, book->paymentWindow);
    }
    payment->amountField.SetWindowText("250,50");
    payment->dateField.SetWindowText("31.02.2024");
    responder.Answer(U("Neplatné datum platby."), IDOK);
    Confirm(*book);
    EXPECT_EQ("0.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM POKLADNA_211"));

    payment->dateField.SetWindowText("15.12.2026");
    responder.Answer(U("Platba v hotovosti byla zaúčtována"), IDOK);
    Confirm(*book);
    EXPECT_EQ(nullptr, book->paymentWindow);
    EXPECT_FALSE(book->InModalState());
    // The filter palette takes clicks again.
    ASSERT_NE(nullptr, book->palette);
    EXPECT_FALSE(book->palette->InModalState());
    EXPECT_TRUE(book->palette->IsWindowEnabled());
    EXPECT_EQ("250.50", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    EXPECT_EQ(
        "PD 1 250.50 20261215",
        Query("SELECT KODPLATBY || ' ' || CISLOPLATBY || ' ' || CAST(PRIJEM AS NUMERIC(12, 2)) || ' ' || "
              "DATUMPLATBY FROM POKLADNA_211"));
    EXPECT_EQ("2", Query("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 2"));
    EXPECT_EQ("PD", app->data.paymentDocumentSeries.str());
    EXPECT_EQ("250.50", U(book->totalCells[2 * BOOK_TOTAL_COLUMNS + 1].GetText().GetString()));
    book->DestroyWindow();
    plat::PumpMessages();
}

TEST_F(PaymentWindowTest, PaymentsAreListedCashFirstAndDeletingOneLowersThePaidAmount) {
    Receivable(7, "FA", "1000", "0");
    WndKnihaFaktur* book = OpenBook();
    ASSERT_NE(nullptr, book);
    for (int series : {3, 2}) { // bank first, then cash
        WndPlatba* payment = OpenPayment(*book);
        ASSERT_NE(nullptr, payment);
        ChooseSeries(*payment, series);
        payment->amountField.SetWindowText(series == 2 ? "250" : "100");
        responder.Answer(series == 2 ? U("Platba v hotovosti byla zaúčtována")
                                     : U("Bezhotovostní platba byla zaúčtována"),
                         IDOK);
        Confirm(*book);
    }
    EXPECT_EQ("350.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    WndPlatba* payment = OpenPayment(*book);
    ASSERT_NE(nullptr, payment);
    responder.Answer(U("Celkem již bylo zaplaceno"), IDOK);
    payment->SendMessage(WM_KEYDOWN, VK_F3, 0);
    const std::string list = LastBoxText();
    EXPECT_LT(list.find("PD/1"), list.find("BU/1"));
    EXPECT_NE(std::string::npos, list.find(U("Celkem již bylo zaplaceno:\t\t350.00 CZK")));
    EXPECT_NE(std::string::npos, list.find(U("K úhradě ještě zůstává:\t\t650.00 CZK")));

    payment->SendMessage(WM_KEYDOWN, VK_F8, 0);
    plat::PumpMessages();
    auto* cash = plat::FindWindowOfType<UctovaTridaQuorvelWndPageList>();
    ASSERT_NE(nullptr, cash);
    EXPECT_TRUE(payment->InModalState());
    const int rows = app->tables.gStorePokladna_211->recordCount;
    cash->SendMessage(WM_KEYDOWN, VK_F2, 0);
    plat::PumpMessages();
    EXPECT_EQ(rows, app->tables.gStorePokladna_211->recordCount);

    app->tables.gStorePokladna_211->currentPosition = 0;
    responder.Answer(U("Odstranit aktuální záznam ?"), IDNO);
    responder.Answer(U("Záznam nebyl odstraněn"), IDOK);
    cash->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ("350.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    responder.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    cash->SendMessage(WM_COMMAND, 5, 0);
    plat::PumpMessages();
    EXPECT_EQ("100.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311"));
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM POKLADNA_211"));
    EXPECT_EQ("100.00", U(book->totalCells[2 * BOOK_TOTAL_COLUMNS + 1].GetText().GetString()));
    cash->DestroyWindow();
    plat::PumpMessages();
    EXPECT_FALSE(payment->InModalState());
    book->DestroyWindow();
    plat::PumpMessages();
}

TEST_F(PaymentWindowTest, TheReceiptRoadAsksTheRestAndBooksOnlyAnOpenReceivableOfItsSeries) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoice.number = 7;
    invoice.seriesCode = MakeStoredText("FA");
    invoice.total = 1210;
    Receivable(7, "FB", "1210", "0"); // the same number in another series
    ReloadStoreOdberatele_311(app->tables);

    // Date, amount (the whole total without a receivable), the cash series, then the booking.
    auto road = [&](const char* amount) {
        Form().AskPaymentDate();
        Accept("15.12.2026");
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        EXPECT_NE(nullptr, box);
        const std::string prefill = box ? box->field.GetText().str() : "";
        Accept(amount);
        QuorvelDw& series = *app->tables.gStoreCiselnikDokladu;
        series.currentPosition = series.FindPosition(2);
        if (auto* pick = plat::FindWindowOfType<QuorvelDataComboWnd>())
            pick->DestroyWindow();
        Form().SendMessage(WM_UNICHAR, 1512, 0);
        Form().paymentBooked = 0;
        responder.Answer(U("Zaúčtovat platbu ? "), IDYES);
        Form().SendMessage(WM_UNICHAR, 5074, 0);
        plat::PumpMessages();
        return prefill;
    };
    // Each refusal tells why and leaves the booked flag clear, so the next print asks again.
    responder.Answer(U("Faktura ještě nebyla zaúčtována do knihy faktur"), IDOK);
    EXPECT_EQ("1210.00", road("1210"));
    EXPECT_EQ("PD/1", Form().receiptDocumentNumberText.str());
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM POKLADNA_211"));
    EXPECT_EQ(0, Form().paymentBooked);

    Receivable(7, "FA", "1210", "210");
    ReloadStoreOdberatele_311(app->tables);
    responder.Answer(U("Platba v hotovosti byla zaúčtována"), IDOK);
    EXPECT_EQ("1000.00", road("1000"));
    EXPECT_EQ(1, Form().paymentBooked);
    EXPECT_EQ("1210.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE RADADOKLADU = 'FA'"));
    EXPECT_EQ("PD 2 FA 7",
              Query("SELECT KODPLATBY || ' ' || CISLOPLATBY || ' ' || RADAUHRAZENEHODOKLADU || ' ' || "
                    "CISLOUHRAZENEHODOKLADU FROM POKLADNA_211"));

    // Paid exactly: refused; paid one more: booked again.
    responder.Answer(U("Tato faktura již byla uhrazena"), IDOK);
    road("5");
    EXPECT_EQ(0, Form().paymentBooked);
    EXPECT_EQ("1210.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE RADADOKLADU = 'FA'"));
    Sql({"UPDATE ODBERATELE_311 SET CELKEMDAL = 1211 WHERE RADADOKLADU = 'FA'"});
    ReloadStoreOdberatele_311(app->tables);
    responder.Answer(U("Platba v hotovosti byla zaúčtována"), IDOK);
    road("5");
    EXPECT_EQ(1, Form().paymentBooked);
    EXPECT_EQ("1216.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE RADADOKLADU = 'FA'"));
    EXPECT_EQ("0.00", Query("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE RADADOKLADU = 'FB'"));

    // The database refuses: another station deleted the receivable since the book was read.
    Sql({"DELETE FROM ODBERATELE_311 WHERE RADADOKLADU = 'FA'"});
    responder.Answer(U("Pohledávka faktury již v knize není."), IDOK);
    road("5");
    EXPECT_EQ(0, Form().paymentBooked);
    EXPECT_EQ("2", Query("SELECT COUNT(*) FROM POKLADNA_211"));

    // An empty book: the invoice is not in it either.
    Sql({"DELETE FROM ODBERATELE_311"});
    ReloadStoreOdberatele_311(app->tables);
    responder.Answer(U("Faktura ještě nebyla zaúčtována do knihy faktur"), IDOK);
    road("5");
    EXPECT_EQ(0, Form().paymentBooked);
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// The receipt's payment date box opens with today's date; an empty or impossible date is refused
// with the road's box and the box stays, so no receipt is numbered or printed without a date its
// booking takes. A short date is taken as the field reads it.
TEST_F(PaymentWindowTest, TheReceiptsDateBoxRefusesAnEmptyOrImpossibleDateBeforeAnythingIsNumbered) {
    const std::string series = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 2";
    const std::string number = Query(series);
    Form().AskPaymentDate();
    auto* box = plat::FindWindowOfType<QuorvelInputBox>();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(FormatDateInt(TodayInt()).str(), box->field.GetText().str());
    for (const char* bad : {"", "31.02.2026", "29.02.2027", "1.13.2026", "12"}) {
        SCOPED_TRACE(bad);
        responder.Answer(U("Neplatné datum platby."), IDOK);
        Accept(bad);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(box, plat::FindWindowOfType<QuorvelInputBox>());
        EXPECT_EQ(box, Form().paymentBox);
        CString caption;
        box->GetWindowText(caption);
        EXPECT_EQ(U("Datum úhrady"), U(caption.GetString()));
    }
    EXPECT_EQ(number, Query(series));
    EXPECT_EQ("", Form().receiptDocumentNumberText.str());
    Accept("1.2.26");
    EXPECT_EQ("01.02.2026", Form().receiptPaymentDateText.str());
    auto* amount = plat::FindWindowOfType<QuorvelInputBox>();
    ASSERT_NE(nullptr, amount);
    CString caption;
    amount->GetWindowText(caption);
    EXPECT_EQ("Platba faktury", caption.str());
    plat::KeyPress(&amount->field, VK_ESCAPE);
    plat::PumpMessages();
    EXPECT_EQ(number, Query(series));
}

TEST_F(PaymentWindowTest, TheSampleReceiptShowsTheTotalWithoutANumberOrAPrintCode) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoice.number = 7;
    invoice.total = 1234.5;
    Form().SendMessage(WM_COMMAND, CMD_SAMPLE_RECEIPT, 0);
    plat::PumpMessages();
    auto* viewer = plat::FindWindowOfType<QuorvelDocument>();
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(0, viewer->printCode);
    EXPECT_NE(std::string::npos, viewer->definition.text.str().find("1234.50"));
    EXPECT_EQ(std::string::npos, viewer->definition.text.str().find("PD/"));
    viewer->DestroyWindow();
    plat::PumpMessages();
}

TEST_F(PaymentWindowTest, TheAdvancesMenuWritesOneRowOnYesAndSettlesModally) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoice.number = 31;
    invoice.numberShown = false; // a number of the form's own, as typed
    invoice.issueDate = invoice.vatDate = 20261201;
    invoice.dueDate = 20261215;
    invoice.total = 484;
    Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
    plat::PumpMessages();
    auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(Form().InModalState());
    EXPECT_EQ(1, Form().advancesMenuOpen);

    responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDNO);
    menu->SendMessage(WM_CHAR, 'z', 0);
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM EVIDENCEZALOH"));

    const int before = app->tables.gStoreEvidenceZaloh->recordCount;
    responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
    responder.Answer(U("Faktura číslo 31 byla zařazena do evidence přijatých záloh."), IDOK);
    responder.Answer(U("do knihy faktur?"), IDNO); // the save into the book asks in its turn
    responder.Answer(U("nebyla uložena do knihy faktur."), IDOK);
    menu->SendMessage(WM_COMMAND, ADVANCES_WRITE, 0);
    plat::PumpMessages();
    EXPECT_EQ("20261201 20261215 -1 31 484.00",
              Query("SELECT DATUMVYSTAVENI || ' ' || DATUMSPLATNOSTIZAL || ' ' || DATUMUHRADYZAL || ' ' || "
                    "DOKLADZALOHY || ' ' || CAST(CASTKAZALOHY AS NUMERIC(12, 2)) FROM EVIDENCEZALOH"));
    EXPECT_EQ(before + 1, app->tables.gStoreEvidenceZaloh->recordCount);

    menu->SendMessage(WM_CHAR, 'v', 0);
    plat::PumpMessages();
    EXPECT_EQ(1, app->data.gAdvanceSettlementRunning);
    EXPECT_TRUE(menu->InModalState());
    auto* items = dynamic_cast<CFrameWnd*>(app->data.gToolWindowTable.advanceItems);
    ASSERT_NE(nullptr, items);
    EXPECT_TRUE(items->InModalState());
    if (CWnd* advancesRegister = app->data.gToolWindowTable.advancesRegister)
        advancesRegister->DestroyWindow();
    items->DestroyWindow();
    plat::PumpMessages();
    menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndZalohyMenu>());
    EXPECT_EQ(0, app->data.gAdvanceSettlementRunning);
    EXPECT_EQ(0, Form().advancesMenuOpen);
    EXPECT_FALSE(Form().InModalState());
}

// The register keeps the currency of the written invoice, the national one when the form names
// none, so that settling knows what currency the amount is in; the register's store shows it too.
TEST_F(PaymentWindowTest, TheAdvancesMenuWritesTheInvoicesCurrencyWithTheAdvance) {
    const struct {
        int number;
        const char* currency;
        const char* written;
    } cases[] = {{41, "EUR", "EUR"}, {42, "", "CZK"}, {43, "CZK", "CZK"}};
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
    plat::PumpMessages();
    auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
    ASSERT_NE(nullptr, menu);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        invoice.number = c.number;
        invoice.numberShown = false;
        invoice.issueDate = invoice.vatDate = 20261201;
        invoice.dueDate = 20261215;
        invoice.total = 217.8;
        invoice.currency = MakeStoredText(c.currency);
        const std::string number = std::to_string(c.number);
        responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
        responder.Answer(U("Faktura číslo ") + number + U(" byla zařazena do evidence přijatých záloh."),
                         IDOK);
        responder.Answer(U("do knihy faktur?"), IDNO);
        responder.Answer(U("nebyla uložena do knihy faktur."), IDOK);
        menu->SendMessage(WM_COMMAND, ADVANCES_WRITE, 0);
        plat::PumpMessages();
        EXPECT_EQ(c.written,
                  Query("SELECT MENAZALOHY FROM EVIDENCEZALOH WHERE DOKLADZALOHY = '" + number + "'"));
        QuorvelDw* advances = app->tables.gStoreEvidenceZaloh;
        const int position = advances->FindInColumn(number.c_str(), 3);
        ASSERT_GE(position, 0);
        EXPECT_EQ(c.written, std::string(advances->GetRecordTexts(position)[ADVANCE_CURRENCY_CELL]));
    }
    menu->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    plat::PumpMessages();
}

} // namespace
