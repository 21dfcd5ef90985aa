// The invoice form's number and lists across the subsystems that take them: a number the form
// only shows, taken before a stock issue, an advance, a printout or an e-mail names it; lists that
// a cut connection could not read open no window; a try of the number whose commit the station did
// not hear is settled before another invoice comes into the form.
#include <algorithm>
#include <functional>
#include <memory>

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
#include "invoice/knihaVzoru.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndZalohyMenu.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/testing.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"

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
        if (!formtest::ShowNewFormInvoice(*app))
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
    // Copied: a save may read the book's store anew.
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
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
        invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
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

// The working files written while the hook is in: each as a kill right after its write leaves it.
std::vector<std::string> gWorkingFiles;
void NoteWorkingFile(const std::string& bytes) {
    gWorkingFiles.push_back(bytes);
}

// The booking of a shown number writes the working file at each durable step. The program is
// killed after any of those writes (the server committed the booking) and started again: the next
// F5 finds the booking by its key or holds its number, and the invoice is in the book once.
TEST_F(ShownNumberUseTest, AShownNumberBookingKilledAfterAnyWriteIsBookedOnceAfterTheNextStart) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const CString file = app->data.gLocalDataFolder + WORKING_INVOICE_FILE_NAME;
    size_t writes = 1;
    for (size_t k = 0; k < writes; ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k + 1));
        const int shown = ShowNewInvoice();
        ASSERT_GT(shown, 0);
        const std::string item = "Cihla K" + std::to_string(k);
        invoice.items[0].name = MakeStoredText(item.c_str());
        Form().ShowInvoiceRecord();
        responder.Clear();
        gWorkingFiles.clear();
        SetWorkingFileWriteHookForTesting(&NoteWorkingFile);
        responder.Answer(U("Zapsat fakturu FA/") + std::to_string(shown) + " do knihy faktur?", IDYES);
        responder.Answer(U(" byla zaúčtována do knihy faktur."), IDOK);
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        Pump();
        SetWorkingFileWriteHookForTesting(nullptr);
        writes = gWorkingFiles.size();
        ASSERT_GE(writes, 2u);

        // The next start reads the working file the kill left.
        ASSERT_TRUE(plat::WriteFileAtomically(file, gWorkingFiles[k]));
        ASSERT_EQ(0, LoadWorkingInvoiceFile(invoice, app->data.gLocalDataFolder));
        Form().ShowReloadedInvoice();
        responder.Clear();
        responder.Answer(U(" do knihy faktur?"), IDYES);
        // A try left pending is found by its key and repeated unasked; a booking the form holds is
        // its own, written over after the question.
        if (invoice.pendingKind == TRY_NONE)
            responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
        responder.Answer(U(" byla zaúčtována do knihy faktur."), IDOK);
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        Pump();
        EXPECT_TRUE(responder.Unexpected().empty());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            EXPECT_EQ(std::string::npos, box.textUtf8.find(U("bylo mezitím použito"))) << box.textUtf8;
        EXPECT_EQ(shown, invoice.number);
        EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE NAZEVPOLOZKY = '" + item + "'"));
        EXPECT_EQ(std::to_string(k + 1), Scalar("SELECT COUNT(*) FROM ODBERATELE_311"));
        responder.Clear();
    }
}

// Whether the save had told the user "byla zaúčtována" when the working file was written: a kill
// after that write comes after the save, which the user saw end.
plat::ScriptedResponder* gToldResponder = nullptr;
std::vector<bool> gToldBeforeWrite;
void NoteWorkingFileAndTold(const std::string& bytes) {
    gWorkingFiles.push_back(bytes);
    bool told = false;
    for (const plat::MessageBoxRecord& box : gToldResponder->Boxes())
        told =
            told || box.textUtf8.find(apptest::U(" byla zaúčtována do knihy faktur.")) != std::string::npos;
    gToldBeforeWrite.push_back(told);
}

class KilledSaveTest : public ShownNumberUseTest {
protected:
    // Opens the invoice of the number from the book into the form (F8 in the book, Yes).
    void OpenFromBook(int number) {
        Form().SendMessage(WM_KEYDOWN, VK_F8, 0);
        Pump();
        auto* book = plat::FindWindowOfType<WndKnihaFaktur>();
        ASSERT_NE(nullptr, book);
        book->store->currentPosition =
            book->store->FindInColumn(std::to_string(number).c_str(), RECEIVABLE_NUMBER);
        ASSERT_GE(book->store->currentPosition, 0);
        responder.Answer(U("NAČTENÍ ZODEDEV ČÍSLO ") + std::to_string(number), IDYES);
        book->SendMessage(WM_KEYDOWN, VK_F8, 0);
        Pump();
        ASSERT_EQ(nullptr, plat::FindWindowOfType<WndKnihaFaktur>());
        ASSERT_EQ(number, app->data.gCurrentInvoice.number);
        ASSERT_EQ(NUMBER_OPENED, app->data.gCurrentInvoice.numberOrigin);
    }
    // F5 with the boxes of a save answered: Yes to the question, and Yes to "Přepsat ?" when asked.
    void Save(int number, bool overwrite) {
        const std::string label = "FA/" + std::to_string(number);
        responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
        if (overwrite)
            responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
        responder.Answer(U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."), IDOK);
        Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
        Pump();
    }
    // The program starts again on the working file: the form as the file holds it, the book read.
    void Restart(const std::string& workingFile) {
        ASSERT_TRUE(
            plat::WriteFileAtomically(app->data.gLocalDataFolder + WORKING_INVOICE_FILE_NAME, workingFile));
        ASSERT_EQ(0, LoadWorkingInvoiceFile(app->data.gCurrentInvoice, app->data.gLocalDataFolder));
        ReloadStoreOdberatele_311(app->tables);
        ReloadGlobalStore(app->tables, app->tables.gStoreKnihaFaktur);
        Form().ShowReloadedInvoice();
    }
    // A new bookable invoice in the form under the number it shows (`shown`), else under the next
    // typed one after `typed`: the number, 0 when the form shows none.
    int NewInvoiceNumber(bool shown, int& typed) {
        if (shown)
            return ShowNewInvoice();
        formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, ++typed, 100);
        Form().ShowInvoiceRecord();
        return typed;
    }
    // The invoice of the number is in the book once, with the item named so.
    void ExpectBookedOnceAs(int number, const std::string& item) {
        const std::string n = std::to_string(number);
        EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + n));
        EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM ODBERATELE_311 WHERE CISLODOKLADU = " + n));
        EXPECT_EQ(U(item.c_str()), U(Scalar("SELECT CAST(LIST(NAZEVPOLOZKY) AS VARCHAR(200)) FROM "
                                            "KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " +
                                            n)
                                         .c_str()));
    }
};

// A save is killed after any of its writes of the working file, or after its commit whose reply
// the station did not hear, and the program starts again; the user changes the form and saves
// again. The form knows the booking its save made: it writes over it, asked nothing about an
// invoice already in the book, the invoice is in the book once as the form is now, and no other
// station is said to have changed it. Only a kill after the save had told the booking, which
// the user saw, leaves a second save that asks before writing over the booked invoice.
TEST_F(KilledSaveTest, ASaveKilledAtAnyPointBooksTheFormOnceAsItIsNowWithoutAsking) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const std::string kLost = U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci.");
    invoicetest::CommitCut cut(*app->tables.gStoreKnihaFaktur->fbSql);
    gToldResponder = &responder;
    enum Kind { SHOWN, TYPED, CORRECTED, OPENED };
    struct Case {
        const char* what;
        Kind kind;
        bool overwrite; // the save writes over the invoice, after "Přepsat ?"
    } const cases[] = {
        {"a number the form shows", SHOWN, false},
        {"a typed number", TYPED, false},
        {"a correction of the form's own booking", CORRECTED, true},
        {"a correction of an invoice opened from the book", OPENED, true},
    };
    int typed = 600;
    for (const Case& c : cases) {
        // Kill points: after each write of the working file, then at the commit's cut reply.
        size_t writes = 1;
        for (size_t k = 0; k <= writes; ++k) {
            const bool cutReply = k == writes;
            SCOPED_TRACE(std::string(c.what) + (cutReply ? ", the commit's reply cut"
                                                         : ", killed after write " + std::to_string(k + 1)));
            responder.Clear();
            const int number = NewInvoiceNumber(c.kind == SHOWN, typed);
            ASSERT_GT(number, 0);
            if (c.kind == CORRECTED || c.kind == OPENED) {
                Save(number, false);
                ASSERT_EQ("1", Scalar("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " +
                                      std::to_string(number)));
            }
            if (c.kind == OPENED) {
                formtest::PrepareBookableInvoice(invoice, 99, 5); // the form holds another invoice
                Form().ShowInvoiceRecord();
                ASSERT_NO_FATAL_FAILURE(OpenFromBook(number));
            }
            invoice.items[0].name = MakeStoredText("Cihla před");
            Form().ShowInvoiceRecord();
            responder.Clear();

            std::string left;
            bool told = false;
            if (cutReply) {
                cut.Arm(FB_AFTER_COMMIT);
                responder.Answer(U("Zapsat fakturu FA/") + std::to_string(number) + " do knihy faktur?",
                                 IDYES);
                if (c.overwrite)
                    responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
                responder.Answer(kLost, IDOK);
                Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
                Pump();
                ASSERT_FALSE(cut.Armed());
                ASSERT_EQ(TRY_BOOKING, invoice.pendingKind);
                left = WorkingInvoiceFileBytes(invoice);
                EXPECT_TRUE(responder.Unexpected().empty());
                // The station's connections attach again at the start: the statements that meet the
                // cut say so in their box, answered here.
                for (int round = 0; round < 2; ++round) {
                    ReloadStoreCiselnikDokladu(app->tables);
                    ReloadStoreOdberatele_311(app->tables);
                    ReloadGlobalStore(app->tables, app->tables.gStoreKnihaFaktur);
                }
                responder.Clear();
            } else {
                gWorkingFiles.clear();
                gToldBeforeWrite.clear();
                SetWorkingFileWriteHookForTesting(&NoteWorkingFileAndTold);
                Save(number, c.overwrite);
                SetWorkingFileWriteHookForTesting(nullptr);
                writes = gWorkingFiles.size();
                ASSERT_GE(writes, 2u);
                left = gWorkingFiles[k];
                told = gToldBeforeWrite[k];
            }
            EXPECT_TRUE(responder.Unexpected().empty());
            EXPECT_TRUE(responder.PendingAnswers().empty());

            ASSERT_NO_FATAL_FAILURE(Restart(left));
            responder.Clear();
            invoice.items[0].name = MakeStoredText("Cihla po startu");
            Form().ShowInvoiceRecord();
            Save(number, told);
            for (const plat::MessageBoxRecord& box : responder.Unexpected())
                ADD_FAILURE() << box.textUtf8;
            EXPECT_TRUE(responder.PendingAnswers().empty());
            for (const plat::MessageBoxRecord& box : responder.Boxes())
                EXPECT_EQ(std::string::npos, box.textUtf8.find(U("změnila jiná stanice"))) << box.textUtf8;
            EXPECT_EQ(number, invoice.number);
            EXPECT_EQ(TRY_NONE, invoice.pendingKind);
            ExpectBookedOnceAs(number, "Cihla po startu");
            if (HasFailure())
                return;
        }
    }
    gToldResponder = nullptr;
}

// A save books the invoice with the row "Prvni"; the program is killed while "byla zaúčtována"
// stands and starts again on the working file it left. The user types another number, changes the
// row and saves, or prints first: the number typed is booked with the new row as any save books it,
// the earlier booking is told once under its own number and keeps its row, and the booked number
// never comes back over the typed one (the printout names the typed one). The earlier invoice's
// number is one the form showed, one typed, or one of an invoice opened from the book. Another
// station that wrote over the earlier booking since is still refused when the form saves it again.
// The new-invoice wizard whose take of the next number is cut at its commit, before the engine
// committed or after: one box says that the new invoice was not begun and the wizard is to be run
// again, and the form is the one the wizard found, the booked invoice under its own number or an
// empty form, with its customer; never its rows under the new number. The series chosen again
// takes the next number, the one the cut take wrote when it was committed, and leaves no hole.
TEST_F(KilledSaveTest, AWizardStoppedByALostTakeLeavesTheFormAsItFoundIt) {
    const std::string kWizardLost =
        U("Spojení se serverem databáze bylo přerušeno. Nová faktura nebyla založena, "
          "formulář je takový, jaký byl před spuštěním průvodce.");
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoicetest::CommitCut cut(*app->tables.gStoreKnihaFaktur->fbSql);
    const char kNext[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    const struct {
        const char* what;
        bool booked; // the form holds a booked invoice (else an empty form)
        FbCommitPoint point;
    } cases[] = {
        {"a booked invoice, before the commit", true, FB_BEFORE_COMMIT},
        {"a booked invoice, after the commit", true, FB_AFTER_COMMIT},
        {"an empty form, before the commit", false, FB_BEFORE_COMMIT},
        {"an empty form, after the commit", false, FB_AFTER_COMMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.Clear();
        if (c.booked) {
            const int number = ShowNewInvoice();
            ASSERT_GT(number, 0);
            Save(number, false);
            ASSERT_EQ(TRY_NONE, invoice.pendingKind);
        } else {
            invoice = NewCompanyInvoice();
            Form().ShowInvoiceRecord();
        }
        const InvoiceFormRecord before = invoice;
        const std::string numberField = Form().FieldText(INVOICE_FIELD_NUMBER).str();
        const std::string customerField = Form().FieldText(INVOICE_FIELD_CUSTOMER).str();
        const int next = std::stoi(Scalar(kNext));

        responder.Clear();
        responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
        responder.Answer(kWizardLost, IDOK);
        cut.Arm(c.point);
        plat::NoteUserAction();
        Form().SendMessage(WM_KEYDOWN, VK_F2, 0);
        Pump();
        auto* series = plat::FindWindowOfType<QuorvelDataComboWnd>();
        ASSERT_NE(nullptr, series);
        series->list.SetCurSel(0);
        series->SendMessage(WM_COMMAND, 361, 0); // "Použít": FA
        Pump();
        EXPECT_FALSE(cut.Armed());
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_TRUE(responder.Unexpected().empty());
        EXPECT_EQ(0, app->data.gNewInvoiceWizard);
        while (CWnd* open = plat::FindWindowOfType<AdresyLumoWnd>()) {
            open->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            Pump();
        }
        EXPECT_EQ(before.number, invoice.number);
        EXPECT_EQ(before.numberShown, invoice.numberShown);
        EXPECT_EQ(before.seriesCode.text.str(), invoice.seriesCode.text.str());
        EXPECT_EQ(numberField, Form().FieldText(INVOICE_FIELD_NUMBER).str());
        EXPECT_EQ(customerField, Form().FieldText(INVOICE_FIELD_CUSTOMER).str());
        EXPECT_EQ(before.items[0].name.text.str(), invoice.items[0].name.text.str());
        EXPECT_EQ(before.items[0].name.text.str(), Form().FieldText(ItemNameField(1)).str());
        EXPECT_EQ(TRY_SERIES_TAKE, invoice.pendingKind);
        InvoiceFormRecord kept;
        ASSERT_EQ(0, LoadWorkingInvoiceFile(kept, app->data.gLocalDataFolder));
        EXPECT_EQ(before.number, kept.number);
        EXPECT_EQ(before.items[0].name.text.str(), kept.items[0].name.text.str());

        // The series chosen again: the next number, the committed take's own.
        responder.Clear();
        app->tables.gStoreCiselnikDokladu->currentPosition = 0;
        Form().OnInvoiceSeriesChosen();
        EXPECT_TRUE(responder.Boxes().empty());
        EXPECT_EQ(next, invoice.number);
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        EXPECT_EQ(std::to_string(next + 1), Scalar(kNext));
        if (HasFailure())
            return;
    }
}

TEST_F(KilledSaveTest, ANumberTypedAfterAKillWhileTheBookingIsToldBooksItself) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
    gToldResponder = &responder;
    enum Kind { SHOWN, TYPED, OPENED };
    enum Then { SAVE, PRINT_FIRST, OTHER_STATION_WROTE };
    struct Case {
        const char* what;
        Kind kind;
        Then then;
    } const cases[] = {
        {"a shown number, saved", SHOWN, SAVE},
        {"a typed number, saved", TYPED, SAVE},
        {"an invoice opened from the book, saved", OPENED, SAVE},
        {"a shown number, printed first", SHOWN, PRINT_FIRST},
        {"a typed number, printed first", TYPED, PRINT_FIRST},
        {"an invoice opened from the book, printed first", OPENED, PRINT_FIRST},
        {"another station wrote over it, saved under its number", TYPED, OTHER_STATION_WROTE},
    };
    int typed = 640;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.Clear();
        const int number = NewInvoiceNumber(c.kind == SHOWN, typed);
        ASSERT_GT(number, 0);
        if (c.kind == OPENED) {
            Save(number, false);
            formtest::PrepareBookableInvoice(invoice, 99, 5); // the form holds another invoice
            Form().ShowInvoiceRecord();
            ASSERT_NO_FATAL_FAILURE(OpenFromBook(number));
        }
        invoice.items[0].name = MakeStoredText("Prvni");
        Form().ShowInvoiceRecord();
        responder.Clear();
        gWorkingFiles.clear();
        gToldBeforeWrite.clear();
        SetWorkingFileWriteHookForTesting(&NoteWorkingFileAndTold);
        Save(number, c.kind == OPENED);
        SetWorkingFileWriteHookForTesting(nullptr);
        ASSERT_TRUE(responder.Unexpected().empty());
        ASSERT_TRUE(responder.PendingAnswers().empty());
        ExpectBookedOnceAs(number, "Prvni");
        // Killed while the booking's box stood: the working file as the last write before it left it.
        std::string left;
        for (size_t k = 0; k < gWorkingFiles.size(); ++k)
            if (!gToldBeforeWrite[k])
                left = gWorkingFiles[k];
        ASSERT_FALSE(left.empty());
        ASSERT_NO_FATAL_FAILURE(Restart(left));
        ASSERT_EQ(number, invoice.number);
        ASSERT_EQ(TRY_BOOKING, invoice.pendingKind);
        responder.Clear();
        const std::string earlier = "FA/" + std::to_string(number);

        if (c.then == OTHER_STATION_WROTE) {
            invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
            InvoiceFormRecord theirs = other.NewForm(false, "Jine");
            theirs.number = number;
            theirs.numberShown = false;
            theirs.pendingMark = NewNumberMark(); // the mark of its booking, as every save writes one
            ASSERT_EQ(BOOK_SAVED, SaveInvoiceIntoBook(*other.book, *other.receivables, theirs, 1, -1, true));
            invoice.items[0].name = MakeStoredText("Nova");
            Form().ShowInvoiceRecord();
            responder.Answer(U("Zapsat fakturu ") + earlier + " do knihy faktur?", IDYES);
            responder.Answer(U("Fakturu ") + earlier + U(" změnila jiná stanice"), IDOK);
            Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
            Pump();
            EXPECT_EQ(2u, responder.Boxes().size());
            EXPECT_TRUE(responder.Unexpected().empty());
            EXPECT_TRUE(responder.PendingAnswers().empty());
            ExpectBookedOnceAs(number, "Jine");
            continue;
        }

        const int mine = c.kind == SHOWN ? number + 1 : ++typed;
        const std::string label = "FA/" + std::to_string(mine);
        Form().SetFieldText(INVOICE_FIELD_NUMBER, std::to_string(mine).c_str());
        Form().OnFieldChanged();
        invoice.items[0].name = MakeStoredText("Nova");
        Form().ShowInvoiceRecord();
        ASSERT_EQ(mine, invoice.number);
        responder.Answer(U("Faktura ") + earlier + U(" byla zaúčtována do knihy faktur."), IDOK);
        if (c.then == PRINT_FIRST) {
            Form().RequestPrintKind(5); // the framed invoice
            Pump();
            QuorvelDocument* viewer = Form().DocumentViewer();
            ASSERT_NE(nullptr, viewer);
            // The printout shown is the one the form's invoice gives now, and names its number.
            QuorvelDocument::DefiniceDokumentu now;
            BuildInvoiceDocument(5, Form(), now);
            EXPECT_EQ(now.text, viewer->definition.text);
            EXPECT_EQ(std::to_string(mine), now.furtherText.str());
            viewer->DestroyWindow();
            Pump();
            EXPECT_EQ(mine, invoice.number);
        }
        Save(mine, false);
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << box.textUtf8;
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(3u, responder.Boxes().size());
        EXPECT_EQ(mine, invoice.number);
        EXPECT_EQ(std::to_string(mine), Form().FieldText(INVOICE_FIELD_NUMBER).str());
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        ExpectBookedOnceAs(mine, "Nova");
        ExpectBookedOnceAs(number, "Prvni");
        if (HasFailure())
            break;
    }
    gToldResponder = nullptr;
}

// Four little-endian bytes, and a text as the working file holds it.
std::string FileInt(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}
std::string FileText(const std::string& text) {
    return FileInt(static_cast<int32_t>(text.size())) + text;
}

// The previous release kept in the working file, as the mark the form knew on its number, the
// number's latest mark, a take's too, and no block of versions and takes. It kept so an invoice
// opened from the book whose latest mark was another form's take (that release's takes could hand
// out a booked number), and a booking over it whose commit did not happen before the program was
// killed, at that take's mark. After the upgrade the form books its own version: asked
// "Přepsat ?" as for any invoice opened from the book (the pending booking is repeated unasked),
// and written once as the form is now; another form's take since changes nothing. A booking over
// it by another station since is refused in one box, and nothing is written.
TEST_F(KilledSaveTest, AnInvoiceOpenedInThePreviousReleaseBooksItsOwnVersionAfterTheUpgrade) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const auto newMark = [](bool take) { return std::string(NewNumberMark(take).GetString()); };
    enum Since { NOTHING, A_TAKE, A_BOOKING, PENDING_BOOKING };
    struct Case {
        const char* what;
        Since since;
    } const cases[] = {
        {"nothing since", NOTHING},
        {"another form's take since", A_TAKE},
        {"a booking over it pending, not committed", PENDING_BOOKING},
        {"another station's booking over it since", A_BOOKING},
    };
    int number = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string n = std::to_string(++number);
        const auto addMark = [&](const std::string& mark) {
            Sql("INSERT INTO ZNACKYFAKTUR (RADAFA, CISLOFA, ZNACKA, INDEXZAZNAMU) VALUES ('FA', " + n +
                ", '" + mark + "', NEXT VALUE FOR SI_ZNACKYFAKTUR)");
        };
        responder.Clear();
        formtest::PrepareBookableInvoice(invoice, number, 100);
        Form().ShowInvoiceRecord();
        Save(number, false);
        const std::string olderTake = newMark(true);
        addMark(olderTake);
        formtest::PrepareBookableInvoice(invoice, 99, 5); // the form holds another invoice
        Form().ShowInvoiceRecord();
        ASSERT_NO_FATAL_FAILURE(OpenFromBook(number));

        // The working file as the previous release wrote it.
        InvoiceFormRecord older = invoice;
        ForgetNumberUse(older);
        older.takeMarks.clear();
        std::string bytes = WorkingInvoiceFileBytes(older);
        if (c.since == PENDING_BOOKING)
            bytes +=
                "QVPT" + FileInt(TRY_BOOKING) + FileInt(1) + FileText(newMark(false)) + FileText(olderTake);
        bytes += "QVKM" + FileInt(NUMBER_OPENED) + FileText(olderTake) +
                 FileInt(c.since == PENDING_BOOKING ? number : 0);
        ASSERT_EQ(std::string::npos, bytes.find("QVTM"));
        if (c.since == A_TAKE)
            addMark(newMark(true));
        if (c.since == A_BOOKING) {
            addMark(newMark(false));
            Sql("UPDATE KNIHAFAKTURPOLOZKY SET NAZEVPOLOZKY = 'Cihla jiné stanice' WHERE CISLOZODEDEV = " +
                n);
        }

        ASSERT_NO_FATAL_FAILURE(Restart(bytes));
        ASSERT_EQ(number, invoice.number);
        ASSERT_EQ(NUMBER_OPENED, invoice.numberOrigin);
        responder.Clear();
        invoice.items[0].name = MakeStoredText("Cihla po upgradu");
        Form().ShowInvoiceRecord();
        if (c.since == A_BOOKING) {
            responder.Answer(U("Zapsat fakturu FA/") + n + " do knihy faktur?", IDYES);
            responder.Answer(
                U("Fakturu FA/") + n + U(" změnila jiná stanice poté, co ji tento formulář načetl."), IDOK);
            Form().SendMessage(WM_KEYDOWN, VK_F5, 0);
            Pump();
        } else {
            Save(number, c.since != PENDING_BOOKING);
        }
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << box.textUtf8;
        EXPECT_TRUE(responder.PendingAnswers().empty());
        ExpectBookedOnceAs(number, c.since == A_BOOKING ? "Cihla jiné stanice" : "Cihla po upgradu");
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        // The form keeps its version in the working file of this release.
        Form().LoadInvoiceForm();
        EXPECT_TRUE(invoice.olderKnownTake.IsEmpty());
        EXPECT_TRUE(invoice.versionKnown);
    }
}

// The series chosen for a new invoice takes its next free number; the reply of the take's commit
// is lost (one box), and the form shows the series' next number without holding it. Chosen again as
// the box advises, the take is found by its key: committed, the form gets the number it wrote and
// the series keeps no hole; not committed, it is taken anew.
TEST_F(ShownNumberUseTest, ASeriesTakeWhoseReplyIsLostKeepsItsNumberWhenRepeated) {
    const std::string kLost = U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci.");
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoicetest::CommitCut cut(*app->tables.gStoreKnihaFaktur->fbSql);
    const char kNext[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    for (const FbCommitPoint point : {FB_AFTER_COMMIT, FB_BEFORE_COMMIT}) {
        SCOPED_TRACE(point == FB_BEFORE_COMMIT ? "before the commit" : "after the commit");
        const int next = std::stoi(Scalar(kNext));
        responder.Clear();
        app->tables.gStoreCiselnikDokladu->currentPosition = 0;
        cut.Arm(point);
        responder.Answer(kLost, IDOK);
        Form().OnInvoiceSeriesChosen();
        EXPECT_FALSE(cut.Armed());
        EXPECT_EQ(1u, responder.Boxes().size());
        // The form no longer holds the number it had (the first round's was shown): it shows the
        // series' next one, untaken.
        EXPECT_EQ(next, invoice.number);
        EXPECT_TRUE(invoice.numberShown);
        EXPECT_EQ(TRY_SERIES_TAKE, invoice.pendingKind);

        app->tables.gStoreCiselnikDokladu->currentPosition = 0;
        Form().OnInvoiceSeriesChosen();
        EXPECT_EQ(1u, responder.Boxes().size());
        EXPECT_TRUE(responder.Unexpected().empty());
        EXPECT_EQ(next, invoice.number);
        EXPECT_FALSE(invoice.numberShown);
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        EXPECT_EQ(std::to_string(next + 1), Scalar(kNext));
    }
}

class CutListTest : public formtest::CompanyFormTest {
protected:
    static std::string U(const char* text) { return apptest::U(text); }
    void Key(CWnd* window, UINT key) {
        window->SendMessage(WM_KEYDOWN, key, 0);
        plat::PumpMessages();
    }
    // Another attachment cuts every other one as the station's next transaction has begun, before
    // its first statement, as a server that stops in the middle of an action does.
    void CutAsTheNextTransactionBegins() {
        startCut.reset();
        startCut = std::make_unique<invoicetest::CommitCut>(*app->tables.gStoreKnihaFaktur->fbSql);
        startCut->Arm(FB_AFTER_START);
    }
    std::unique_ptr<invoicetest::CommitCut> startCut;
};

// The server went away as the action began: the action whose list meets the cut says so in one
// box and opens no window on the rows it could not read; repeated, it opens its window on the rows
// the database holds.
TEST_F(CutListTest, AnActionWhoseListCannotBeReadStopsAfterTheOneBox) {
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
        CutAsTheNextTransactionBegins();
        responder.Clear();
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        c.act();
        EXPECT_FALSE(startCut->Armed());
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

class LeaveInvoiceTest : public CutListTest {
protected:
    // An invoice the date checks pass, with its first row selected.
    void PrepareInvoice(int number, double price) {
        formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, number, price);
        Form().ShowInvoiceRecord();
    }
};

// A take or booking of the form's number whose commit the station did not hear is settled before
// another invoice comes into the form, whichever way it comes (a new invoice, a series chosen, an
// invoice of the book, a saved form), the boxes answered inside their own modal loops: committed,
// the form holds the number it wrote (a booking is told as booked, once in the book) and the other
// invoice comes in; not committed, the try is forgotten. When the connection was cut meanwhile,
// the look-up says so in its one box and the form keeps its invoice and its try; the next time
// the other invoice comes in.
TEST_F(LeaveInvoiceTest, LeavingTheInvoiceSettlesATryWhoseCommitWasNotHeard) {
    const std::string kLost = U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci.");
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    responder.AnswerInsideModalLoop();
    // An invoice in the book and a saved form to load.
    PrepareInvoice(705, 100);
    responder.Answer(U("Zapsat fakturu FA/705"), IDYES);
    responder.Answer(U("byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    Key(&Form(), VK_F9);
    auto* forms = plat::FindWindowOfType<knihaVzoru>();
    ASSERT_NE(nullptr, forms);
    PrepareInvoice(810, 10);
    responder.Answer(U("Převzít aktuální formulář faktury do knihy vzorů ?"), IDYES);
    Key(forms, VK_F2);
    formtest::AcceptInputBox("Vzor");
    Key(forms, VK_ESCAPE);
    ASSERT_EQ(nullptr, plat::FindWindowOfType<knihaVzoru>());

    const QuorvelDw::FbSql& sql = *app->tables.gStoreKnihaFaktur->fbSql;
    invoicetest::CommitCut cut(sql);
    // The station's connections attached again after a cut: the statements that meet the cut say
    // so in their box, answered here.
    const auto reattach = [&] {
        for (int round = 0; round < 2; ++round) {
            ReloadStoreCiselnikDokladu(app->tables);
            ReloadStoreOdberatele_311(app->tables);
            Query("SELECT 1 FROM RDB$DATABASE");
        }
        ASSERT_EQ("1", Query("SELECT 1 FROM RDB$DATABASE"));
        responder.Clear();
    };
    // The station's connections cut as its next transaction has begun.
    const auto cutNow = [&] {
        ASSERT_NO_FATAL_FAILURE(reattach());
        cut.Arm(FB_AFTER_START);
        responder.Answer(kLost, IDOK);
    };
    enum Way { NEW_INVOICE, SERIES_CHOSEN, BOOKED_INVOICE, SAVED_FORM };
    // Leaves the invoice that way, the connection cut first when `cut`: the number of the invoice
    // that came in, 0 when none came, -1 when the way did not open.
    const auto leave = [&](Way way, bool cut) {
        switch (way) {
        case NEW_INVOICE: {
            if (cut)
                cutNow();
            responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
            Key(&Form(), VK_F2);
            auto* series = plat::FindWindowOfType<QuorvelDataComboWnd>();
            if (!series)
                return 0;
            series->list.SetCurSel(0);
            // The wizard ends where it asks whether to clear the items,
            responder.Answer(U("Smazat všechny položky faktury ?"), IDNO);
            series->SendMessage(WM_COMMAND, 361, 0); // "Použít": FA
            plat::PumpMessages();
            // and the address book it opened is closed here.
            while (CWnd* open = plat::FindWindowOfType<AdresyLumoWnd>()) {
                open->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
                plat::PumpMessages();
            }
            return invoice.number;
        }
        case SERIES_CHOSEN: {
            if (cut)
                cutNow();
            app->tables.gStoreCiselnikDokladu->currentPosition = 0;
            Form().OnInvoiceSeriesChosen();
            return invoice.numberShown ? 0 : invoice.number;
        }
        case BOOKED_INVOICE: {
            Key(&Form(), VK_F8);
            auto* book = plat::FindWindowOfType<WndKnihaFaktur>();
            if (!book)
                return -1;
            if (cut)
                cutNow();
            book->store->currentPosition = book->store->FindInColumn("705", RECEIVABLE_NUMBER);
            responder.Answer(U("NAČTENÍ ZODEDEV ČÍSLO 705"), IDYES);
            Key(book, VK_F8);
            if (auto* still = plat::FindWindowOfType<WndKnihaFaktur>()) {
                Key(still, VK_ESCAPE);
                return 0;
            }
            return invoice.number;
        }
        case SAVED_FORM: {
            Key(&Form(), VK_F9);
            auto* book = plat::FindWindowOfType<knihaVzoru>();
            if (!book)
                return -1;
            if (cut)
                cutNow();
            book->list.SetCurSel(0);
            responder.Answer(U("Otevřít tento uložený formulář ?"), IDYES);
            book->PostMessage(WM_UNICHAR, QN_LIST_CHOOSE, 0);
            plat::PumpMessages();
            if (auto* still = plat::FindWindowOfType<knihaVzoru>()) {
                Key(still, VK_ESCAPE);
                return 0;
            }
            return invoice.number;
        }
        }
        return -1;
    };
    struct Case {
        const char* what;
        Way way;
        bool booking; // else a take
        FbCommitPoint point;
        bool cutMeanwhile; // the connection is cut again before the invoice is left
    } const cases[] = {
        {"a new invoice, a booking committed", NEW_INVOICE, true, FB_AFTER_COMMIT, false},
        {"a new invoice, cut meanwhile", NEW_INVOICE, false, FB_AFTER_COMMIT, true},
        {"a series chosen, a take committed", SERIES_CHOSEN, false, FB_AFTER_COMMIT, false},
        {"a series chosen, cut meanwhile", SERIES_CHOSEN, true, FB_BEFORE_COMMIT, true},
        {"an invoice of the book, a take not committed", BOOKED_INVOICE, false, FB_BEFORE_COMMIT, false},
        {"an invoice of the book, cut meanwhile", BOOKED_INVOICE, true, FB_AFTER_COMMIT, true},
        {"a saved form, a booking not committed", SAVED_FORM, true, FB_BEFORE_COMMIT, false},
        {"a saved form, cut meanwhile", SAVED_FORM, false, FB_AFTER_COMMIT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(formtest::ShowNewFormInvoice(*app));
        const int shown = invoice.number;
        const std::string number = std::to_string(shown);
        PrepareInvoice(shown, 100);
        responder.Clear();
        cut.Arm(c.point);
        responder.Answer(kLost, IDOK);
        if (c.booking) {
            responder.Answer(U("Zapsat fakturu FA/") + number + " do knihy faktur?", IDYES);
            Key(&Form(), VK_F5);
        } else {
            EXPECT_FALSE(Form().TakeShownNumber());
        }
        ASSERT_FALSE(cut.Armed());
        ASSERT_EQ(c.booking ? TRY_BOOKING : TRY_TAKE, invoice.pendingKind);
        const bool committed = c.point == FB_AFTER_COMMIT;
        ASSERT_NO_FATAL_FAILURE(reattach());

        if (c.cutMeanwhile) {
            EXPECT_EQ(0, leave(c.way, true));
            const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
            EXPECT_EQ(1, std::count_if(boxes.begin(), boxes.end(), [&](const plat::MessageBoxRecord& box) {
                          return box.textUtf8.rfind(kLost, 0) == 0;
                      }));
            EXPECT_EQ(shown, invoice.number);
            EXPECT_EQ(c.booking ? TRY_BOOKING : TRY_TAKE, invoice.pendingKind);
            Form().LoadInvoiceForm(); // kept in the working file too
            EXPECT_EQ(c.booking ? TRY_BOOKING : TRY_TAKE, invoice.pendingKind);
            EXPECT_EQ(shown, invoice.number);
            EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelDataComboWnd>());
            EXPECT_FALSE(Form().InModalState());
            ASSERT_NO_FATAL_FAILURE(reattach());
        }
        responder.Clear();
        if (committed && c.booking)
            responder.Answer(U("Faktura FA/") + number + U(" byla zaúčtována do knihy faktur."), IDOK);
        const int cameIn = leave(c.way, false);
        // A new number from the series comes after the one a committed try took.
        EXPECT_EQ(c.way == BOOKED_INVOICE ? 705
                  : c.way == SAVED_FORM   ? 810
                  : committed             ? shown + 1
                                          : shown,
                  cameIn);
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << box.textUtf8;
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            EXPECT_NE(0u, box.textUtf8.rfind(kLost, 0)) << box.textUtf8;
        EXPECT_EQ(committed && c.booking ? "1" : "0",
                  Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + number));
        // The wizard's take leaves its mark too: on the same number when the try did not commit.
        EXPECT_EQ(committed || c.way == SERIES_CHOSEN ? "1" : "0",
                  Query("SELECT COUNT(*) FROM ZNACKYFAKTUR WHERE CISLOFA = " + number));
        EXPECT_FALSE(Form().InModalState());
        Form().LoadInvoiceForm();
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        EXPECT_EQ(cameIn, invoice.number);
    }
}

} // namespace
