// The save command, the book of saved forms and the invoice titles, driven through the main
// window of a running company.
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../src/StationCells.h"
#include "BookableInvoice.h"
#include "BookingStation.h"
#include "CommitCut.h"
#include "CompanyFormFixture.h"
#include "app/AppEventCode.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceFormFields.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/ItemOperations.h"
#include "invoice/datNameZodedev.h"
#include "invoice/knihaVzoru.h"
#include "plat/testing.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;
using formtest::CompanyFormTest;

class BookWindowsTest : public CompanyFormTest {
protected:
    // Runs a statement on the company database and commits it.
    void Exec(const std::string& statement) {
        QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
        ASSERT_GE(tr.Execute(statement.c_str()), 0) << statement;
        ASSERT_TRUE(tr.Commit());
    }
    // An invoice the date checks pass, with its first row selected.
    void PrepareInvoice(int number, double price) {
        formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, number, price);
        Form().ShowInvoiceRecord();
    }
    void Key(CWnd* window, UINT key, bool shift = false) {
        if (shift)
            plat::KeyPress(window, key, nullptr, false, false, true);
        else
            window->SendMessage(WM_KEYDOWN, key, 0);
        plat::PumpMessages();
    }
    void Command(UINT id) {
        Form().SendMessage(WM_COMMAND, id, 0);
        plat::PumpMessages();
    }
    void Accept(const char* textUtf8) { formtest::AcceptInputBox(textUtf8); }
};

TEST_F(BookWindowsTest, TheSaveCommandsBookTheInvoiceAndAskBeforeOverwriting) {
    // Button, menu entry and key each book an invoice of their own.
    struct Entry {
        const char* what;
        int number;
        UINT command; // 0: the key F5
    } const entries[] = {
        {"button 62", 701, CMD_SAVE_BUTTON}, {"menu 40006", 702, CMD_MAIN_SAVE}, {"F5", 703, 0}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        const std::string number = std::to_string(e.number);
        PrepareInvoice(e.number, 100);
        responder.Answer(U("Zapsat fakturu FA/") + number + " do knihy faktur?", IDYES);
        responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
        if (e.command)
            Command(e.command);
        else
            Key(&Form(), VK_F5);
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + number));
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " + number));
    }
    EXPECT_EQ(3, app->tables.gStoreKnihaFaktur->recordCount);
    EXPECT_EQ(3, app->tables.gStoreOdberatele_311->recordCount);

    // Overwriting asks; Yes writes the new total in place.
    PrepareInvoice(703, 250);
    responder.Answer(U("Zapsat fakturu FA/703"), IDYES);
    responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
    responder.Answer(U("byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    const std::string total = std::to_string(std::llround(app->data.gCurrentInvoice.total * 100));
    EXPECT_NE("12100", total);
    EXPECT_EQ(total,
              Query("SELECT CAST(CELKEMMD * 100 AS INTEGER) FROM ODBERATELE_311 WHERE CISLODOKLADU = 703"));
    EXPECT_EQ(3, app->tables.gStoreKnihaFaktur->recordCount);

    // Refusals write nothing.
    PrepareInvoice(703, 999);
    responder.Answer(U("Zapsat fakturu FA/703"), IDYES);
    responder.Answer(U("Přepsat ?"), IDNO);
    responder.Answer(U("Faktura nebyla přepsána"), IDOK);
    Key(&Form(), VK_F5);
    PrepareInvoice(704, 999);
    responder.Answer(U("Zapsat fakturu FA/704"), IDNO);
    responder.Answer(U("Faktura FA/704 nebyla uložena do knihy faktur."), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_EQ(total,
              Query("SELECT CAST(CELKEMMD * 100 AS INTEGER) FROM ODBERATELE_311 WHERE CISLODOKLADU = 703"));
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = 704"));
    EXPECT_EQ(3, app->tables.gStoreOdberatele_311->recordCount);
}

// Booking while a field holds typed text, through the boxes' own modal loops (F5 pressed in the
// field, the menu entry and the button with the focus in it): the book holds what the field
// showed, or the field refused its text with its box, keeps the focus and the text, and nothing
// was booked.
TEST_F(BookWindowsTest, BookingTakesTheTypedTextFirstOrTheFieldRefusesIt) {
    struct Way {
        const char* what;
        UINT command; // 0: F5 pressed in the field
    } const ways[] = {{"F5", 0}, {"menu", CMD_MAIN_SAVE}, {"button", CMD_SAVE_BUTTON}};
    struct Field {
        const char* what;
        int field;
        const char* typed;
        const char* query; // of the booked invoice, %d its number; nullptr: refused
        const char* stored;
        const char* box;
    } const fields[] = {
        {"price", ItemPriceField(1), "250",
         "SELECT CAST(CENAZAMJ * 100 AS INTEGER) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = %d", "25000",
         nullptr},
        {"name", ItemNameField(1), "Klik test",
         "SELECT NAZEVPOLOZKY FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = %d", "Klik test", nullptr},
        {"VAT code", ItemVatField(1), "s",
         "SELECT SAZBAPOLOZKY FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = %d", "S", nullptr},
        {"due date", INVOICE_FIELD_DUE_DATE, "30.12.2026",
         "SELECT DATUMSPLA FROM KNIHAFAKTUR WHERE CISLOFA = %d", "20261230", nullptr},
        {"refused price", ItemPriceField(1), "1-2", nullptr, nullptr, u8"není částka"},
        {"refused date", INVOICE_FIELD_DUE_DATE, "31.4.2026", nullptr, nullptr, u8"není platné datum"},
    };
    responder.AnswerInsideModalLoop();
    int number = 800;
    for (const Field& f : fields) {
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(f.what) + " " + w.what);
            ++number;
            PrepareInvoice(number, 100);
            QuorvelCLabel& field = Form().fields[f.field];
            Form().fields[INVOICE_FIELD_NUMBER].SetFocus(); // the click enters the field anew
            plat::PumpMessages();
            plat::Click(&field, 5, 5);
            plat::PumpMessages();
            ASSERT_EQ(&field, CWnd::GetFocus());
            plat::TypeText(&field, f.typed);
            plat::PumpMessages();
            const std::string n = std::to_string(number);
            if (f.query) {
                responder.Answer(U("Zapsat fakturu FA/") + n + " do knihy faktur?", IDYES);
                responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
            } else {
                responder.Answer(f.box, IDOK);
            }
            if (w.command)
                Form().SendMessage(WM_COMMAND, w.command, 0);
            else
                plat::KeyPress(&field, VK_F5);
            plat::PumpMessages();
            if (f.query) {
                char query[200];
                std::snprintf(query, sizeof query, f.query, number);
                EXPECT_EQ(f.stored, Query(query));
            } else {
                EXPECT_EQ("0", Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + n));
                EXPECT_EQ(&field, CWnd::GetFocus());
                EXPECT_EQ(f.typed, std::string(field.GetText().GetString()));
                field.SetWindowText("5"); // mended for the next booking
            }
            EXPECT_TRUE(responder.PendingAnswers().empty());
            EXPECT_TRUE(responder.Unexpected().empty());
        }
    }
}

// Booking what a field shows after the menu bar was entered by the keyboard. The form shows an
// invoice whose first row has 100 (quantity 1, name Cihla) while a cell of that row keeps the focus
// from the invoice shown before, which held the text then typed over it: Ctrl+A, the text, the
// menu keys, then F5 or Faktura > Uložit, each typed before the program reads any key; or Konec
// chosen so and its question answered No before the rest is typed. The book holds the typed text
// whatever the keys did. F5 alone, Uložit straight from the bar and Shift (which never enters the
// bar) show what the others must equal.
TEST_F(BookWindowsTest, TheMenuBarLeavesTheTypedTextToBeBooked) {
    const UINT f10 = VK_F10, alt = VK_MENU, esc = VK_ESCAPE, f5 = VK_F5;
    const std::vector<UINT> exitMenu = {f10, VK_LEFT, VK_DOWN, VK_RETURN};
    const std::vector<UINT> saveMenu = {f10, VK_DOWN, VK_DOWN, VK_RETURN};
    const struct {
        const char* what;
        std::vector<UINT> keys;
        bool exitAnsweredNo; // the keys choose Konec; after its question the rest follow
        std::vector<UINT> rest;
    } paths[] = {
        {"F10 F10 F5", {f10, f10, f5}, false, {}},
        {"Alt Alt F5", {alt, alt, f5}, false, {}},
        {"Alt Esc F5", {alt, esc, f5}, false, {}},
        {"F10 Esc F5", {f10, esc, f5}, false, {}},
        {"Konec, No, F5", exitMenu, true, {f5}},
        {"Konec, No, Uložit", exitMenu, true, saveMenu},
        {"Uložit", saveMenu, false, {}},
        {"Shift F5", {VK_SHIFT, f5}, false, {}},
        {"F5", {f5}, false, {}},
    };
    const struct {
        const char* what;
        int field;
        const char* typed;
        void (*holdTyped)(InvoiceItemRecord&); // the invoice shown before
        const char* query;                     // of the booked invoice, its number appended
        const char* stored;
    } cells[] = {
        {"price", ItemPriceField(1), "250", [](InvoiceItemRecord& i) { i.unitPrice = i.total = 250; },
         "SELECT CAST(CENAZAMJ * 100 AS INTEGER) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = ", "25000"},
        {"quantity", ItemQuantityField(1), "3", [](InvoiceItemRecord& i) { i.quantity = 3; },
         "SELECT CAST(MNOZSTVI * 100 AS INTEGER) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = ", "300"},
        {"name", ItemNameField(1), "Klik test",
         [](InvoiceItemRecord& i) { i.name = MakeStoredText("Klik test"); },
         "SELECT NAZEVPOLOZKY FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = ", "Klik test"},
    };
    Form().SetActiveWindow();
    for (int i = 0; i < 500 && CWnd::GetActiveWindow() != &Form(); ++i)
        plat::PumpMessages(10);
    ASSERT_EQ(&Form(), CWnd::GetActiveWindow());
    responder.AnswerInsideModalLoop();
    int number = 900;
    for (const auto& c : cells) {
        for (const auto& p : paths) {
            SCOPED_TRACE(std::string(c.what) + ", " + p.what);
            const std::string n = std::to_string(++number);
            QuorvelCLabel& field = Form().fields[c.field];
            formtest::PrepareBookableInvoice(app->data.gCurrentInvoice, number, 100);
            c.holdTyped(app->data.gCurrentInvoice.items[0]);
            Form().ShowInvoiceRecord();
            Form().fields[INVOICE_FIELD_NUMBER].SetFocus();
            plat::PumpMessages();
            plat::Click(&field, 5, 5);
            plat::PumpMessages();
            ASSERT_EQ(&field, CWnd::GetFocus());
            PrepareInvoice(number, 100);
            const auto typeAndWait = [&](const std::vector<UINT>& keys) {
                for (UINT key : keys)
                    plat::QueueKey(&field, key);
                for (int i = 0; i < 500 && !responder.PendingAnswers().empty(); ++i)
                    plat::PumpMessages(10);
                plat::PumpMessages();
            };
            plat::QueueCtrlKey(&field, 'A');
            plat::QueueText(&field, c.typed);
            if (p.exitAnsweredNo) {
                responder.Answer(U("Ukončit program?"), IDNO);
                typeAndWait(p.keys);
            }
            responder.Answer(U("Zapsat fakturu FA/") + n + " do knihy faktur?", IDYES);
            responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
            typeAndWait(p.exitAnsweredNo ? p.rest : p.keys);
            EXPECT_TRUE(responder.PendingAnswers().empty());
            EXPECT_EQ(c.stored, Query(c.query + n));
            EXPECT_EQ(&field, CWnd::GetFocus());
        }
    }
}

// A new company's form shows the next number of its invoice series without taking it; booking
// takes it, so that choosing the series afterwards gives the number after it.
TEST_F(BookWindowsTest, ANewCompanysFormShowsTheFirstNumberOfItsSeriesAndBookingTakesIt) {
    const char kSeries[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    EXPECT_EQ(1, app->data.gCurrentInvoice.number);
    EXPECT_EQ("FA", app->data.gCurrentInvoice.seriesCode.text.str());
    EXPECT_EQ("1", Form().FieldText(INVOICE_FIELD_NUMBER).str());
    EXPECT_EQ("1", Query(kSeries));

    EXPECT_TRUE(app->data.gCurrentInvoice.numberShown);

    // A restart reads the number from the working file, still only shown, and the series still
    // holds it.
    Form().LoadInvoiceForm();
    EXPECT_EQ("1", Form().FieldText(INVOICE_FIELD_NUMBER).str());
    EXPECT_TRUE(app->data.gCurrentInvoice.numberShown);
    EXPECT_EQ("1", Query(kSeries));

    PrepareInvoice(app->data.gCurrentInvoice.number, 100);
    responder.Answer(U("Zapsat fakturu FA/1 do knihy faktur?"), IDYES);
    responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_EQ("FA/1", Query("SELECT RADADOKLADU || '/' || CISLODOKLADU FROM ODBERATELE_311"));
    EXPECT_EQ("2", Query(kSeries));

    // Overwriting the booked invoice takes no further number.
    responder.Answer(U("Zapsat fakturu FA/1"), IDYES);
    responder.Answer(U("Přepsat ?"), IDYES);
    responder.Answer(U("byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_EQ("2", Query(kSeries));

    // The series chosen for the next invoice gives 2; booking it leaves the series at 3.
    app->tables.gStoreCiselnikDokladu->currentPosition = 0;
    Form().OnInvoiceSeriesChosen();
    EXPECT_EQ("2", Form().FieldText(INVOICE_FIELD_NUMBER).str());
    PrepareInvoice(app->data.gCurrentInvoice.number, 100);
    responder.Answer(U("Zapsat fakturu FA/2 do knihy faktur?"), IDYES);
    responder.Answer(U("byla zaúčtována do knihy faktur."), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_EQ("3", Query(kSeries));
    EXPECT_EQ("2", Query("SELECT COUNT(*) FROM ODBERATELE_311"));
}

// Two forms of a new company both show FA/1 without taking it: another station's form books it
// first, and this form's save then books the series' next free number and says so. Nobody is
// asked to overwrite; each invoice keeps its own rows. The question stays for the invoice once it
// is booked and for a number typed over the shown one.
TEST_F(BookWindowsTest, TwoFormsShowingTheFirstNumberBothBookWithoutOverwriting) {
    const char kSeries[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    const char kItems[] = "SELECT CAST(LIST(CISLOZODEDEV || ' ' || NAZEVPOLOZKY, ', ') AS VARCHAR(200)) FROM "
                          "(SELECT * FROM KNIHAFAKTURPOLOZKY ORDER BY CISLOZODEDEV)";
    ASSERT_TRUE(app->data.gCurrentInvoice.numberShown);
    PrepareInvoice(1, 100);

    // The other station: a connection and a copy of the series of its own.
    const QuorvelDw::FbSql& sql = *app->tables.gStoreKnihaFaktur->fbSql;
    auto open = [&](const char* name, const char* select) {
        return std::make_unique<QuorvelDw>(name, select, sql.GetUser(), sql.GetPassword(), sql.GetServer(),
                                           sql.GetDatabaseFile(), DB_KIND_UNITS, true);
    };
    auto otherSeries = open("CISELNIKDOKLADU", "SELECT * FROM CISELNIKDOKLADU");
    auto otherBook = open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR");
    auto otherReceivables = open("Odberatele_311", "SELECT * FROM ODBERATELE_311");
    ASSERT_NE(otherBook->fbSql->connection->database, sql.connection->database);
    InvoiceFormRecord other = NewCompanyInvoice();
    ASSERT_TRUE(ShowNextSeriesNumber(other, *otherSeries));
    formtest::PrepareBookableInvoice(other, other.number, 300);
    other.items[0].name = MakeStoredText("Tvárnice");
    int number = 0;
    ASSERT_EQ(BOOK_SAVED, SaveShownInvoiceIntoBook(*otherBook, *otherReceivables, other, 1, -1, number));
    EXPECT_EQ(1, number);

    // This form books the same shown FA/1.
    responder.Answer(U("Zapsat fakturu FA/1 do knihy faktur?"), IDYES);
    responder.Answer(U("Číslo faktury FA/1 bylo mezitím použito, faktura dostala další volné číslo FA/2.\n"
                       "Faktura FA/2 byla zaúčtována do knihy faktur."),
                     IDOK);
    Key(&Form(), VK_F5);
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(U("Uložení faktury"), responder.Boxes()[1].captionUtf8);
    EXPECT_EQ(U("1 Tvárnice, 2 Cihla"), U(Query(kItems).c_str()));
    EXPECT_EQ("3", Query(kSeries));
    // The form holds the booked invoice under its number, in the working file too.
    EXPECT_EQ("2", Form().FieldText(INVOICE_FIELD_NUMBER).str());
    EXPECT_EQ(2, app->data.gCurrentInvoice.number);
    EXPECT_FALSE(app->data.gCurrentInvoice.numberShown);
    Form().LoadInvoiceForm();
    EXPECT_EQ(2, app->data.gCurrentInvoice.number);
    EXPECT_FALSE(app->data.gCurrentInvoice.numberShown);
    // The station's copy of the series has moved past it.
    EXPECT_EQ("3", invoicecore::CellText(app->tables.gStoreCiselnikDokladu, 0, 2).str());

    // Booked once, the invoice is overwritten after the question, under its number.
    PrepareInvoice(2, 150);
    responder.Answer(U("Zapsat fakturu FA/2"), IDYES);
    responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
    responder.Answer(U("Faktura FA/2 byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    const std::string total = std::to_string(std::llround(app->data.gCurrentInvoice.total * 100));
    // A number typed over a shown one is asked about too.
    app->data.gCurrentInvoice.numberShown = true;
    Form().SetFieldText(INVOICE_FIELD_NUMBER, "1");
    Form().OnFieldChanged();
    EXPECT_FALSE(app->data.gCurrentInvoice.numberShown);
    responder.Answer(U("Zapsat fakturu FA/1"), IDYES);
    responder.Answer(U("Přepsat ?"), IDNO);
    responder.Answer(U("Faktura nebyla přepsána"), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_EQ(U("1 Tvárnice, 2 Cihla"), U(Query(kItems).c_str()));
    EXPECT_EQ(total,
              Query("SELECT CAST(CELKEMMD * 100 AS INTEGER) FROM ODBERATELE_311 WHERE CISLODOKLADU = 2"));
    EXPECT_EQ("3", Query(kSeries));
    EXPECT_EQ("2", Query("SELECT COUNT(*) FROM KNIHAFAKTUR"));
}

// The server cut the station's connections as the save began: the save says so once and keeps
// the form and its working file; saved again, without a restart of the program, the invoice is
// booked after the usual question.
TEST_F(BookWindowsTest, ASaveThatFindsTheConnectionCutSaysSoOnceAndTheNextSaveBooks) {
    const char kTotal[] =
        "SELECT CAST(CELKEMMD * 100 AS INTEGER) FROM ODBERATELE_311 WHERE CISLODOKLADU = 705";
    PrepareInvoice(705, 100);
    responder.Answer(U("Zapsat fakturu FA/705"), IDYES);
    responder.Answer(U("byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    const std::string booked = Query(kTotal);
    ASSERT_FALSE(booked.empty());

    PrepareInvoice(705, 250);
    const double total = app->data.gCurrentInvoice.total;
    const std::string working = apptest::Read(WORKING_INVOICE_FILE_NAME);
    invoicetest::CommitCut cut(*app->tables.gStoreKnihaFaktur->fbSql);
    cut.Arm(FB_AFTER_START);
    responder.Clear();
    responder.Answer(U("Zapsat fakturu FA/705"), IDYES);
    responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_FALSE(cut.Armed());
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(U("Chyba spojení"), responder.Boxes()[1].captionUtf8);
    EXPECT_EQ(705, app->data.gCurrentInvoice.number);
    EXPECT_EQ(total, app->data.gCurrentInvoice.total);
    EXPECT_EQ(working, apptest::Read(WORKING_INVOICE_FILE_NAME));
    EXPECT_EQ(booked, Query(kTotal));

    responder.Answer(U("Zapsat fakturu FA/705"), IDYES);
    responder.Answer(U("Přepsat ?"), IDYES);
    responder.Answer(U("byla zaúčtována"), IDOK);
    Key(&Form(), VK_F5);
    EXPECT_EQ(std::to_string(std::llround(total * 100)), Query(kTotal));
    EXPECT_EQ(1, app->tables.gStoreOdberatele_311->recordCount);
}

// The connection is cut while a shown number is booked, before the server commits or after it
// committed but before the station heard so: one box, and the form keeps its number shown with the
// booking's mark pending, in the working file too. The repeated save looks the mark up: found, the
// invoice is booked and the form says so without a question; not found, it books, under the next
// free number when another station booked the shown one (or the number typed) meanwhile, whose
// invoice stays as it was. Each invoice is in the book once, with its items, and the advance its row settles
// left the register.
TEST_F(BookWindowsTest, ARepeatAfterACutFindsItsOwnBookingByItsMarkAndNeverOverwrites) {
    const char kSeries[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    // Copied: a repeat may read the book's store anew.
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
    invoicetest::CommitCut cut(db);
    struct Case {
        const char* what;
        FbCommitPoint point;
        bool committed;
        bool otherBooks; // another station books the number between the cut and the repeat
        int typed;       // the number the user typed, 0 for the shown one
    } const cases[] = {{"before the commit", FB_BEFORE_COMMIT, false, false, 0},
                       {"before the commit, the number booked meanwhile", FB_BEFORE_COMMIT, false, true, 0},
                       {"after the commit", FB_AFTER_COMMIT, true, false, 0},
                       {"a typed number, booked meanwhile", FB_BEFORE_COMMIT, false, true, 50}};
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(formtest::ShowNewFormInvoice(*app));
        const int next = invoice.number;
        const int shown = c.typed ? c.typed : next;
        const std::string advance = std::to_string(900 + shown);
        Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 10, " +
             advance + ")");
        PrepareInvoice(shown, 100 + shown);
        formtest::SettleAdvanceInSecondRow(invoice, 900 + shown);
        Form().ShowInvoiceRecord();

        responder.Clear();
        cut.Arm(c.point);
        responder.Answer(U("Zapsat fakturu FA/") + std::to_string(shown) + " do knihy faktur?", IDYES);
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        Key(&Form(), VK_F5);
        EXPECT_FALSE(cut.Armed());
        ASSERT_EQ(2u, responder.Boxes().size());
        EXPECT_EQ(U("Chyba spojení"), responder.Boxes()[1].captionUtf8);
        EXPECT_EQ(c.committed ? "1" : "0",
                  Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + std::to_string(shown)));
        EXPECT_EQ(!c.typed, invoice.numberShown);
        Form().LoadInvoiceForm();
        EXPECT_EQ(TRY_BOOKING, invoice.pendingKind);
        EXPECT_EQ(shown, invoice.number);

        if (c.otherBooks) {
            invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
            InvoiceFormRecord theirs = other.NewForm(false, "Tvárnice");
            theirs.number = shown;
            theirs.numberShown = !c.typed;
            ASSERT_EQ(shown, other.Book(theirs));
        }
        // A number another station has gives way to the series' next free one.
        const int booked = !c.otherBooks ? shown : c.typed ? next : shown + 1;
        const std::string number = std::to_string(booked), label = "FA/" + number;
        responder.Clear();
        responder.Answer(U("Zapsat fakturu FA/") + std::to_string(shown) + " do knihy faktur?", IDYES);
        responder.Answer(c.otherBooks
                             ? U("Číslo faktury FA/") + std::to_string(shown) +
                                   U(" bylo mezitím použito, faktura dostala další volné číslo ") + label +
                                   U(".\nFaktura ") + label + U(" byla zaúčtována do knihy faktur.")
                             : U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."),
                         IDOK);
        Key(&Form(), VK_F5);
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(booked, invoice.number);
        EXPECT_FALSE(invoice.numberShown);
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
        EXPECT_EQ(900 + shown, invoice.items[1].settledAdvance); // settled by the invoice now
        EXPECT_EQ(U("Cihla, Záloha"),
                  U(Query("SELECT CAST(LIST(NAZEVPOLOZKY, ', ') AS VARCHAR(100)) FROM (SELECT * FROM "
                          "KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " +
                          number + " ORDER BY CISLORADKU)")
                        .c_str()));
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM ODBERATELE_311 WHERE CISLODOKLADU = " + number));
        EXPECT_EQ("0", Query("SELECT COUNT(*) FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = " + advance));
        if (c.otherBooks) {
            EXPECT_EQ(U("Tvárnice"), U(Query("SELECT CAST(LIST(NAZEVPOLOZKY) AS VARCHAR(100)) FROM "
                                             "KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " +
                                             std::to_string(shown))
                                           .c_str()));
        }
        EXPECT_EQ(std::to_string(booked + 1), Query(kSeries));
    }
    EXPECT_EQ("6", Query("SELECT COUNT(*) FROM KNIHAFAKTUR"));
}

// A booking commits, but the connection is cut before the station hears so; the user changes the
// invoice (a price, a row settling another advance) before saving again. The repeat finds its
// booking by its mark and writes the form as it is now over it, without the question: the book
// holds the changed invoice once, told in one box, and both advances are settled by it, none left
// in the register. Had another station written the invoice since, the repeat decides by the
// version its booking wrote: nothing is written, one box tells that another station changed the
// invoice, the other's invoice stays as that station wrote it and no second invoice is booked; the
// advances the other's invoice no longer deducts are back in the register, the form keeps its rows.
TEST_F(BookWindowsTest, ARepeatThatFindsItsBookingCommittedBooksTheFormAsItIsNow) {
    // Copied: a repeat may read the book's store anew.
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
    invoicetest::CommitCut cut(db);
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    for (const bool otherWrites : {false, true}) {
        SCOPED_TRACE(otherWrites ? "another station wrote the invoice since" : "the form changed");
        invoice = NewCompanyInvoice();
        ASSERT_EQ(0, ReloadStoreCiselnikDokladu(app->tables));
        Form().ShowReloadedInvoice();
        ASSERT_TRUE(invoice.numberShown);
        const std::string number = std::to_string(invoice.number), label = "FA/" + number;
        const std::string items =
            "SELECT CAST(LIST(NAZEVPOLOZKY || ' ' || CAST(CENAZAMJ AS INTEGER), ', ') AS "
            "VARCHAR(100)) FROM (SELECT * FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " +
            number + " ORDER BY CISLORADKU)";
        const std::string first = std::to_string(700 + invoice.number),
                          second = std::to_string(750 + invoice.number);
        Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 10, " +
             first + ")");
        Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 20, " +
             second + ")");
        ASSERT_EQ(0, ReloadGlobalStore(app->tables, app->tables.gStoreEvidenceZaloh));
        PrepareInvoice(invoice.number, 100);
        formtest::SettleAdvanceInSecondRow(invoice, 700 + invoice.number);
        Form().ShowInvoiceRecord();
        responder.Clear();
        cut.Arm(FB_AFTER_COMMIT);
        responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        Key(&Form(), VK_F5);
        ASSERT_EQ(TRY_BOOKING, invoice.pendingKind);
        ASSERT_EQ(U("Cihla 100, Záloha -10"), U(Query(items).c_str()));

        if (otherWrites) {
            invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
            InvoiceFormRecord theirs = other.NewForm(false, "Tvárnice");
            theirs.number = invoice.number;
            theirs.numberShown = false;
            theirs.pendingMark = NewNumberMark();
            ASSERT_EQ(BOOK_SAVED, SaveInvoiceIntoBook(*other.book, *other.receivables, theirs, 1, -1, true));
        }
        // A new price and a third row, settling the second advance.
        invoice.items[0].unitPrice = invoice.items[0].total = 150;
        invoice.items[2] = invoice.items[1];
        invoice.items[2].unitPrice = invoice.items[2].total = -20;
        invoice.items[2].settledAdvance = 750 + invoice.number;
        invoice.total = 120;
        Form().ShowInvoiceRecord();
        // Written over by the other since the form's booking: the form writes nothing.
        responder.Clear();
        responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
        responder.Answer(otherWrites ? U("Fakturu ") + label +
                                           U(" změnila jiná stanice poté, co ji tento formulář načetl.")
                                     : U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."),
                         IDOK);
        Key(&Form(), VK_F5);
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_FALSE(invoice.numberShown);
        EXPECT_EQ(otherWrites ? U("Tvárnice 100") : U("Cihla 150, Záloha -10, Záloha -20"),
                  U(Query(items).c_str()));
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + number));
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM ODBERATELE_311 WHERE CISLODOKLADU = " + number));
        EXPECT_EQ(std::stoi(number), invoice.number);
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM KNIHAFAKTUR"));
        // Each advance once: settled by the invoice as the form holds it, or, the other's invoice
        // written over it, back in the register.
        const std::string advances = "(" + first + ", " + second + ")";
        const std::string both = first + "," + second;
        EXPECT_EQ(
            otherWrites ? both : "",
            Query("SELECT COALESCE(CAST(LIST(INDEXZAZNAMU) AS VARCHAR(100)), '') FROM (SELECT INDEXZAZNAMU "
                  "FROM EVIDENCEZALOH WHERE INDEXZAZNAMU IN " +
                  advances + " ORDER BY INDEXZAZNAMU)"));
        EXPECT_EQ(
            otherWrites ? "" : both,
            Query("SELECT COALESCE(CAST(LIST(INDEXZAZNAMU) AS VARCHAR(100)), '') FROM (SELECT INDEXZAZNAMU "
                  "FROM VYUCTOVANEZALOHY WHERE CISLOFA = " +
                  number + " AND INDEXZAZNAMU IN " + advances + " ORDER BY INDEXZAZNAMU)"));
        Exec("DELETE FROM KNIHAFAKTURPOLOZKY");
        Exec("DELETE FROM KNIHAFAKTUR");
        Exec("DELETE FROM ODBERATELE_311");
        Exec("DELETE FROM VYUCTOVANEZALOHY");
        Exec("DELETE FROM EVIDENCEZALOH");
    }
}

// Whose book row it is, by its mark, through the form beside another station: a number the series
// gave the form (the new-invoice wizard's) that the other booked gives way to the series' next free
// one without a question, the other's invoice staying; a number typed over the other's take is asked
// about first, No preselected, and No books nothing; a booked number typed after a cut is asked
// "Přepsat ?" and never moved. One box each step; the form's invoice is booked once or not at all.
TEST_F(BookWindowsTest, TheSaveWritesOverABookRowOnlyWhenTheFormKnowsItsMarkOrTheUserSaysSo) {
    const char kSeries[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    // Copied: a save may read the book's store anew.
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
    invoicetest::CommitCut cut(db);
    enum How { WIZARD_TAKE_BOOKED_ELSEWHERE, TYPED_OVER_TAKE, BOOKED_TYPED_AFTER_CUT };
    struct Case {
        const char* what;
        How how;
        int answer;           // to the question asked, 0 when none is
        const char* question; // fragment of the question
        bool booked;          // the form's invoice is booked
    } const cases[] = {
        {"the wizard's number, booked by the other", WIZARD_TAKE_BOOKED_ELSEWHERE, 0, nullptr, true},
        {"typed over the other's take, No", TYPED_OVER_TAKE, IDNO,
         " si už vzala jiná stanice pro fakturu, kterou dosud nezaúčtovala. Použít je přesto?", false},
        {"typed over the other's take, Yes", TYPED_OVER_TAKE, IDYES, " si už vzala jiná stanice", true},
        {"a booked number typed after a cut, No", BOOKED_TYPED_AFTER_CUT, IDNO,
         "Tato faktura je již v  knize faktur. Přepsat ?", false},
        {"a booked number typed after a cut, Yes", BOOKED_TYPED_AFTER_CUT, IDYES, "Přepsat ?", true},
    };
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const std::string mine = "Cihla " + std::to_string(round),
                          theirs = "Tvárnice " + std::to_string(round);
        // The other station (connected afresh: a cut ends its connections too), its invoice or take,
        // and the number the form saves.
        invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
        InvoiceFormRecord otherForm = other.NewForm(c.how == TYPED_OVER_TAKE, theirs);
        ASSERT_TRUE(formtest::ShowNewFormInvoice(*app));
        int number = 0;
        const auto otherBooks = [&](int n) {
            otherForm.number = n;
            otherForm.numberShown = false;
            otherForm.pendingMark = NewNumberMark();
            return SaveInvoiceIntoBook(*other.book, *other.receivables, otherForm, 1, -1, false);
        };
        if (c.how == WIZARD_TAKE_BOOKED_ELSEWHERE) {
            app->tables.gStoreCiselnikDokladu->currentPosition = 0;
            Form().OnInvoiceSeriesChosen();
            number = invoice.number;
            ASSERT_EQ(BOOK_SAVED, otherBooks(number));
        } else if (c.how == TYPED_OVER_TAKE) {
            number = otherForm.number;
        } else {
            number = 600 + round;
            ASSERT_EQ(BOOK_SAVED, otherBooks(number));
            // The form's own booking is cut before its commit.
            PrepareInvoice(invoice.number, 100);
            responder.Clear();
            cut.Arm(FB_BEFORE_COMMIT);
            responder.Answer(U("Zapsat fakturu FA/") + std::to_string(invoice.number) + " do knihy faktur?",
                             IDYES);
            responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
            Key(&Form(), VK_F5);
            ASSERT_EQ(TRY_BOOKING, invoice.pendingKind);
        }
        PrepareInvoice(number, 100);
        invoice.items[0].name = MakeStoredText(mine.c_str());
        Form().ShowInvoiceRecord();
        const std::string label = "FA/" + std::to_string(number);
        const std::string next = Query(kSeries), moved = "FA/" + next;
        responder.Clear();
        responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
        if (c.question)
            responder.Answer(U(c.question), c.answer);
        if (c.how == WIZARD_TAKE_BOOKED_ELSEWHERE)
            responder.Answer(U("Číslo faktury ") + label +
                                 U(" bylo mezitím použito, faktura dostala další volné číslo ") + moved +
                                 U(".\nFaktura ") + moved + U(" byla zaúčtována do knihy faktur."),
                             IDOK);
        else if (c.booked)
            responder.Answer(U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."), IDOK);
        else if (c.how == TYPED_OVER_TAKE)
            responder.Answer(U("Faktura ") + label + U(" nebyla uložena do knihy faktur."), IDOK);
        else
            responder.Answer(U("Faktura nebyla přepsána"), IDOK);
        Key(&Form(), VK_F5);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(c.question ? 3u : 2u, responder.Boxes().size());
        if (c.how == TYPED_OVER_TAKE && responder.Boxes().size() > 1) {
            EXPECT_NE(std::string::npos, responder.Boxes()[1].textUtf8.find(U("Číslo ") + label + " si"));
            EXPECT_EQ(MB_DEFBUTTON2, responder.Boxes()[1].type & MB_DEFMASK);
        }
        // The form's invoice once or not at all, under the number it holds; the other's stays
        // unless the user chose to write over it.
        const std::string where =
            Query("SELECT COALESCE(CAST(LIST(CISLOZODEDEV) AS VARCHAR(100)), '') FROM KNIHAFAKTURPOLOZKY "
                  "WHERE NAZEVPOLOZKY = '" +
                  mine + "'");
        const int at = c.how == WIZARD_TAKE_BOOKED_ELSEWHERE ? std::stoi(next) : number;
        EXPECT_EQ(c.booked ? std::to_string(at) : "", where);
        EXPECT_EQ(at, invoice.number);
        const bool overwritten = c.how == BOOKED_TYPED_AFTER_CUT && c.booked;
        EXPECT_EQ(c.how == TYPED_OVER_TAKE || overwritten ? "" : std::to_string(number),
                  Query("SELECT COALESCE(CAST(LIST(CISLOZODEDEV) AS VARCHAR(100)), '') FROM "
                        "KNIHAFAKTURPOLOZKY WHERE NAZEVPOLOZKY = '" +
                        theirs + "'"));
        EXPECT_EQ(c.booked || c.how != TYPED_OVER_TAKE ? "1" : "0",
                  Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + std::to_string(number)));
        EXPECT_EQ(TRY_NONE, invoice.pendingKind);
    }
}

// A booking whose second row settles an advance commits, but the connection is cut before the
// station hears so. The repeat writes over that booking and tells each advance by its key: the
// advance of a row deleted since goes back to the register, and one that another station's
// invoice settled meanwhile (on a row added since) refuses the repeat in one box of the booking's
// own, and so does F5 pressed again: it stays deducted by that invoice only, and the committed
// booking stays as it was.
TEST_F(BookWindowsTest, ARepeatAfterAnUnheardCommitSettlesEachAdvanceByItsKey) {
    // Copied: a repeat may read the book's store anew.
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
    invoicetest::CommitCut cut(db);
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    struct Case {
        const char* what;
        bool deleteRow;        // the row settling the first advance is deleted since
        bool otherSettlesNext; // a row settling the next advance is added, and another station's
                               // invoice settles that advance first
        const char* items;     // of the invoice afterwards
        const char* register_; // the two advances still in the register
        const char* settled;   // the advances under the invoice
    } const cases[] = {
        {"a row deleted", true, false, "Cihla 100", "first", ""},
        {"an advance settled elsewhere", false, true, "Cihla 100, Záloha -10", "", "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        invoice = NewCompanyInvoice();
        ASSERT_EQ(0, ReloadStoreCiselnikDokladu(app->tables));
        Form().ShowReloadedInvoice();
        const std::string number = std::to_string(invoice.number), label = "FA/" + number;
        const int first = 600 + invoice.number, next = 650 + invoice.number;
        const auto named = [&](const std::string& text) {
            return text == "first" ? std::to_string(first) : text == "next" ? std::to_string(next) : text;
        };
        for (int key : {first, next})
            Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 10, " +
                 std::to_string(key) + ")");
        PrepareInvoice(invoice.number, 100);
        formtest::SettleAdvanceInSecondRow(invoice, first);
        Form().ShowInvoiceRecord();
        responder.Clear();
        plat::NoteUserAction();
        cut.Arm(FB_AFTER_COMMIT);
        responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci."), IDOK);
        Key(&Form(), VK_F5);
        ASSERT_EQ(TRY_BOOKING, invoice.pendingKind);

        if (c.deleteRow)
            EmptyItem(invoice.items[1], 'Z');
        if (c.otherSettlesNext) {
            invoice.items[2] = invoice.items[1];
            invoice.items[2].settledAdvance = next;
            invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
            InvoiceFormRecord theirs = other.NewForm(false, "Tvárnice");
            theirs.number = invoice.number + 100;
            theirs.numberShown = false;
            formtest::SettleAdvanceInSecondRow(theirs, next);
            ASSERT_EQ(invoice.number + 100, other.Book(theirs));
        }
        Form().ShowInvoiceRecord();
        responder.Clear();
        plat::NoteUserAction();
        responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
        responder.Answer(c.otherSettlesNext
                             ? U("Zálohu z řádku 3 (Záloha) již evidence záloh neobsahuje, byla vyúčtována "
                                 "jinou fakturou.")
                             : U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."),
                         IDOK);
        Key(&Form(), VK_F5);
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        if (c.otherSettlesNext) {
            // The refusal is the booking's own box, and so is the refusal of F5 pressed again.
            EXPECT_EQ(U("Uložení faktury"), responder.Boxes().back().captionUtf8);
            responder.Clear();
            plat::NoteUserAction();
            responder.Answer(U("Zapsat fakturu ") + label + " do knihy faktur?", IDYES);
            responder.Answer(U("jinou fakturou"), IDOK);
            Key(&Form(), VK_F5);
            ASSERT_EQ(2u, responder.Boxes().size());
            EXPECT_EQ(U("Uložení faktury"), responder.Boxes()[1].captionUtf8);
        }
        EXPECT_EQ(U(c.items),
                  U(Query("SELECT CAST(LIST(NAZEVPOLOZKY || ' ' || CAST(CENAZAMJ AS INTEGER), ', ') "
                          "AS VARCHAR(100)) FROM (SELECT * FROM KNIHAFAKTURPOLOZKY WHERE "
                          "CISLOZODEDEV = " +
                          number + " ORDER BY CISLORADKU)")
                        .c_str()));
        EXPECT_EQ(named(c.register_),
                  Query("SELECT COALESCE(CAST(LIST(INDEXZAZNAMU) AS VARCHAR(100)), '') FROM EVIDENCEZALOH "
                        "WHERE INDEXZAZNAMU = " +
                        std::to_string(first)));
        EXPECT_EQ(named(c.settled),
                  Query("SELECT COALESCE(CAST(LIST(INDEXZAZNAMU) AS VARCHAR(100)), '') FROM "
                        "VYUCTOVANEZALOHY WHERE CISLOFA = " +
                        number));
        // The next advance is deducted once at most: by the other station's invoice, or still in
        // the register.
        EXPECT_EQ(c.otherSettlesNext ? "1" : "0",
                  Query("SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE CENAZAMJ < 0 AND CISLOZODEDEV = " +
                        std::to_string(invoice.number + 100)));
        EXPECT_EQ(c.otherSettlesNext ? std::to_string(invoice.number + 100) : "",
                  Query("SELECT COALESCE(CAST(LIST(CISLOFA) AS VARCHAR(100)), '') FROM VYUCTOVANEZALOHY "
                        "WHERE INDEXZAZNAMU = " +
                        std::to_string(next)));
        EXPECT_EQ(c.otherSettlesNext ? "0" : "1",
                  Query("SELECT COUNT(*) FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = " + std::to_string(next)));
    }
}

// A number the form only shows follows its series whenever the form is shown again (a start,
// a company switch): other stations moved the series since. A number of the form's own stays.
TEST_F(BookWindowsTest, AShownNumberFollowsItsSeriesWhenTheFormIsShownAgain) {
    const char kSeries[] = "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = %d WHERE KODDOKLADU = 'FA'";
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    ASSERT_TRUE(invoice.numberShown);
    ASSERT_EQ(1, invoice.number);
    for (int next : {8, 3}) {
        CString update;
        update.Format(kSeries, next);
        Exec(update.str());
        ASSERT_EQ(0, ReloadStoreCiselnikDokladu(app->tables)); // as the start reads it
        Form().LoadInvoiceForm();
        EXPECT_EQ(next, invoice.number);
        EXPECT_TRUE(invoice.numberShown);
        EXPECT_EQ(std::to_string(next), Form().FieldText(INVOICE_FIELD_NUMBER).str());
    }
    Form().SetFieldText(INVOICE_FIELD_NUMBER, "77");
    Form().OnFieldChanged();
    Exec("UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 9 WHERE KODDOKLADU = 'FA'");
    ASSERT_EQ(0, ReloadStoreCiselnikDokladu(app->tables));
    Form().LoadInvoiceForm();
    EXPECT_EQ(77, invoice.number);
    EXPECT_FALSE(invoice.numberShown);
    EXPECT_TRUE(responder.Boxes().empty());
}

// The form knows the stock issues and advances it wrote under its number by their keys: when its
// booking moves the number, exactly those follow, in the booking's transaction; another station's
// records under the same number, of the same day and customer, stay, whether that station booked
// the number or only took it (and books it afterwards). A form read from a working
// file of an older release knows no keys: nothing moves, and the form names the records that stay
// under the number it left.
TEST_F(BookWindowsTest, OnlyTheFormsOwnRecordsFollowAMovedNumber) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const std::string kIssues = "SELECT CAST(LIST(FAKTURA, ' ') AS VARCHAR(200)) FROM (SELECT * FROM "
                                "SKLADVYDEJ WHERE FAKTURA LIKE 'FA/%' ORDER BY INDEXZAZNAMU)";
    const std::string kAdvances = "SELECT CAST(LIST(DOKLADZALOHY, ' ') AS VARCHAR(200)) FROM (SELECT * FROM "
                                  "EVIDENCEZALOH ORDER BY INDEXZAZNAMU)";
    // Copied: a repeat may read the book's store anew.
    const invoicetest::StoreConnection db(*app->tables.gStoreKnihaFaktur->fbSql);
    // A stock issue and an advance under the number, both of the form's day and customer.
    const auto write = [&](int number, int key) {
        const std::string n = std::to_string(number), k = std::to_string(key);
        Exec("INSERT INTO SKLADVYDEJ (DATUMPOHYBU, KODDOKLADU, CISLODOKLADU, FAKTURA, INDEXADRESY, "
             "INDEXZAZNAMU) VALUES (20261214, 'NSV', " +
             k + ", 'FA/" + n + "', " + std::to_string(gCurrentCustomerIndex) + ", " + k + ")");
        Exec("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES "
             "(20261214, '" +
             n + "', 10, " + k + ")");
    };
    struct Case {
        const char* what;
        bool olderFile;
        bool otherTakes; // the other station takes the number, not books it
        const char* issues;
        const char* advances;
        const char* staying; // the box naming the records that stay, nullptr for none
    } const cases[] = {
        {"the form's own keys", false, false, "FA/1 FA/2", "1 2", nullptr},
        {"an older working file", true, false, "FA/3 FA/3", "3 3",
         "Záznamy vystavené dříve pod číslem FA/3 zůstávají u tohoto čísla: výdejka NSV/503, výdejka "
         "NSV/504, záloha 10.00, záloha 10.00."},
        {"the other station's number taken, not booked", false, true, "FA/5 FA/6", "5 6", nullptr},
    };
    int key = 501;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM SKLADVYDEJ WHERE FAKTURA LIKE 'FA/%'");
        Exec("DELETE FROM EVIDENCEZALOH");
        invoice = NewCompanyInvoice();
        ASSERT_EQ(0, ReloadStoreCiselnikDokladu(app->tables));
        Form().ShowReloadedInvoice();
        const int shown = invoice.number;
        PrepareInvoice(shown, 100);
        write(shown, key++); // another station's
        write(shown, key);   // this form's
        invoice.recordsNumber = shown;
        invoice.issueKeys = {key};
        invoice.advanceKeys = {key++};
        invoice.recordKeysKnown = !c.olderFile;
        ASSERT_TRUE(Form().SaveWorkingFile());
        Form().LoadInvoiceForm();
        ASSERT_TRUE(invoice.numberShown);
        EXPECT_EQ(!c.olderFile, invoice.recordKeysKnown);
        EXPECT_EQ(c.olderFile ? std::vector<int32_t>() : std::vector<int32_t>{key - 1}, invoice.issueKeys);

        invoicetest::BookingStation other(db.user, db.password, db.server, db.file, DB_KIND_UNITS);
        InvoiceFormRecord theirs = other.NewForm(false, "Tvárnice");
        int taken = 0;
        if (c.otherTakes) {
            ASSERT_EQ(BOOK_SAVED, TakeShownInvoiceNumber(*other.book, theirs, taken));
            ASSERT_EQ(shown, taken);
        } else {
            ASSERT_EQ(shown, other.Book(theirs));
        }
        responder.Clear();
        responder.Answer(U("Zapsat fakturu FA/") + std::to_string(shown) + " do knihy faktur?", IDYES);
        responder.Answer(U("bylo mezitím použito, faktura dostala další volné číslo FA/") +
                             std::to_string(shown + 1),
                         IDOK);
        if (c.staying)
            responder.Answer(U(c.staying), IDOK);
        Key(&Form(), VK_F5);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_EQ(c.staying ? 3u : 2u, responder.Boxes().size());
        EXPECT_EQ(shown + 1, invoice.number);
        EXPECT_EQ(c.issues, Query(kIssues));
        EXPECT_EQ(c.advances, Query(kAdvances));
        // From now on the form knows its records, under the number it holds.
        EXPECT_TRUE(invoice.recordKeysKnown);
        if (c.otherTakes) {
            // The other station books the number it took: its records still name it.
            theirs.number = taken;
            theirs.numberShown = false;
            EXPECT_EQ(taken, other.Book(theirs));
            EXPECT_EQ(c.issues, Query(kIssues));
            EXPECT_EQ(c.advances, Query(kAdvances));
        }
    }
}

TEST_F(BookWindowsTest, TheBookOfSavedFormsSavesSearchesOpensAndDeletes) {
    Key(&Form(), VK_F9);
    auto* book = plat::FindWindowOfType<knihaVzoru>();
    ASSERT_NE(nullptr, book);
    EXPECT_TRUE(Form().InModalState());
    const int before = book->list.GetCount();

    // Two forms of one name and one whose name holds the list's old separator.
    const char* const names[] = {"Servis", "Servis", "Servis ¤0"};
    const double prices[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        PrepareInvoice(800 + i, prices[i]);
        responder.Answer(U("Převzít aktuální formulář faktury do knihy vzorů ?"), IDYES);
        Key(book, VK_F2);
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        ASSERT_NE(nullptr, box);
        if (i == 0) { // the suggestion: title, number, date and customer
            EXPECT_NE(std::string::npos, box->field.GetText().str().find(", číslo 800, 14.12.2026, "));
        }
        Accept(U(names[i]).c_str());
    }
    ASSERT_EQ(before + 3, book->list.GetCount());

    // Each line opens its own form: both "Servis" lines and the name holding "¤".
    std::multiset<int> opened;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            Key(&Form(), VK_F9);
            book = plat::FindWindowOfType<knihaVzoru>();
            ASSERT_NE(nullptr, book);
        }
        int line = -1;
        for (int l = 0, seen = 0; l < book->list.GetCount(); ++l) {
            CString text;
            book->list.GetText(l, text);
            if (text == names[i] && seen++ == (i == 1 ? 1 : 0))
                line = l;
        }
        ASSERT_GE(line, 0);
        book->list.SetCurSel(line);
        responder.Answer(U("Otevřít tento uložený formulář ?"), IDYES);
        book->PostMessage(WM_UNICHAR, QN_LIST_CHOOSE, 0);
        plat::PumpMessages();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<knihaVzoru>());
        EXPECT_FALSE(Form().InModalState());
        const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
        EXPECT_EQ(names[i], invoice.formName.text.str());
        EXPECT_EQ(prices[invoice.number - 800], invoice.items[0].unitPrice);
        EXPECT_EQ("Cihla", Form().FieldText(ItemNameField(1)).str());
        opened.insert(invoice.number);
    }
    EXPECT_EQ((std::multiset<int>{800, 801, 802}), opened);

    // Search by number, "Vše ( F3 )" and back; Shift+F3 shows all too.
    Key(&Form(), VK_F9);
    book = plat::FindWindowOfType<knihaVzoru>();
    ASSERT_NE(nullptr, book);
    Key(book, VK_F3);
    Accept("802");
    EXPECT_EQ(1, book->list.GetCount());
    CString caption;
    book->searchButton.GetWindowText(caption);
    EXPECT_EQ(U("Vše ( F3 )"), U(caption.GetString()));
    Key(book, VK_F3, true);
    EXPECT_EQ(before + 3, book->list.GetCount());
    book->searchButton.GetWindowText(caption);
    EXPECT_EQ("Hledat (F3)", U(caption.GetString()));

    // Deleting asks twice; No to the second keeps the form.
    book->list.SetCurSel(0);
    responder.Answer(U("Vyjmout vzor"), IDYES);
    responder.Answer(U("Opravdu smazat vzor"), IDNO);
    Key(book, VK_DELETE);
    EXPECT_EQ(before + 3, book->list.GetCount());
    responder.Answer(U("Vyjmout vzor"), IDYES);
    responder.Answer(U("Opravdu smazat vzor"), IDYES);
    Key(book, VK_DELETE);
    EXPECT_EQ(before + 2, book->list.GetCount());
    EXPECT_EQ(std::to_string(before + 2), Query("SELECT COUNT(*) FROM VZORYFAKTUR"));
    Key(book, VK_ESCAPE);
    EXPECT_EQ(nullptr, plat::FindWindowOfType<knihaVzoru>());
    EXPECT_FALSE(Form().InModalState());
}

// Each way of opening a saved form asks its question once: Enter in the list reaches the window
// as a key and is no choice of the list besides; a double click is the list's choice.
TEST_F(BookWindowsTest, EachWayOfOpeningASavedFormAsksOnce) {
    Key(&Form(), VK_F9);
    auto* book = plat::FindWindowOfType<knihaVzoru>();
    ASSERT_NE(nullptr, book);
    PrepareInvoice(810, 10);
    responder.Answer(U("Převzít aktuální formulář faktury do knihy vzorů ?"), IDYES);
    Key(book, VK_F2);
    Accept("Servis");
    ASSERT_GE(book->list.GetCount(), 1);
    const auto questions = [&]() {
        int n = 0;
        for (const auto& box : responder.Boxes())
            n += box.captionUtf8 == U("Použití vzoru");
        return n;
    };
    struct Way {
        const char* what;
        std::function<void()> press;
    } const ways[] = {
        {"Enter in the list", [&] { plat::KeyPress(&book->list, VK_RETURN); }},
        {"a double click on a line", [&] { plat::Click(&book->list, 10, 5, false, true); }},
        {"F9 in the list", [&] { plat::KeyPress(&book->list, VK_F9); }},
        {"Enter on the open button", [&] { plat::KeyPress(&book->openButton, VK_RETURN); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        book->list.SetCurSel(0);
        book->list.SetFocus();
        const int before = questions();
        responder.Answer(U("Otevřít tento uložený formulář ?"), IDNO);
        way.press();
        plat::PumpMessages(50);
        EXPECT_EQ(before + 1, questions());
        EXPECT_EQ(book, plat::FindWindowOfType<knihaVzoru>()) << "No keeps the book open";
    }
    // Yes opens the form once and closes the book.
    const int before = questions();
    responder.Answer(U("Otevřít tento uložený formulář ?"), IDYES);
    plat::KeyPress(&book->list, VK_RETURN);
    plat::PumpMessages(50);
    EXPECT_EQ(before + 1, questions());
    EXPECT_EQ(nullptr, plat::FindWindowOfType<knihaVzoru>());
    EXPECT_EQ(810, app->data.gCurrentInvoice.number);
}

// Records the codes posted to it.
class CodeRecorder : public CFrameWnd {
public:
    CodeRecorder() { Create(nullptr, "recorder", WS_OVERLAPPEDWINDOW, RECT{0, 0, 50, 50}, nullptr); }
    std::vector<UINT> codes;

protected:
    void OnUniChar(UINT code, UINT, UINT) override { codes.push_back(code); }
};

TEST_F(BookWindowsTest, TheTitlesWindowChoosesATitleAndStoresChangedTextsOnly) {
    Command(CMD_CHANGE_TITLE);
    auto* titles = plat::FindWindowOfType<datNameZodedev>();
    ASSERT_NE(nullptr, titles);
    EXPECT_TRUE(Form().InModalState());
    EXPECT_EQ("FAKTURA", titles->titleFields[1].GetText().str());
    auto* recorder = new CodeRecorder();
    titles->owner = recorder;

    // "Název C": the caption ends with it, the station file holds its key, the owner hears of it.
    titles->SendMessage(WM_COMMAND, datNameZodedev::ID_FIRST_CHECK + 2, 0);
    plat::PumpMessages();
    CString caption;
    Form().GetWindowText(caption);
    EXPECT_EQ(U("Morvanika Quorvel *  ZÁLOHOVÁ FAKTURA"), U(caption.GetString()));
    EXPECT_EQ(3, invoicecore::CellInt(app->tables.gStoreObdobi, 11, 1));
    EXPECT_EQ(std::vector<UINT>{EV_INVOICE_TITLE_CHOSEN}, recorder->codes);
    EXPECT_EQ(BST_CHECKED, titles->checks[2].GetCheck());
    EXPECT_EQ(BST_UNCHECKED, titles->checks[0].GetCheck());

    // Leaving a field unchanged runs no statement: any UPDATE of the table would fail and show.
    {
        QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
        tr.Execute("CREATE EXCEPTION TITLES_LOCKED 'locked'");
        tr.Commit();
    }
    {
        QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
        tr.Execute("CREATE TRIGGER LOCK_TITLES FOR NAMEFAKT BEFORE UPDATE AS BEGIN IF (NEW.NAZEVFAKTURY = "
                   "'ZAMCENO') THEN EXCEPTION TITLES_LOCKED; END");
        tr.Commit();
    }
    titles->titleFields[2].SetFocus();
    plat::PumpMessages();
    titles->titleFields[3].SetFocus();
    plat::PumpMessages();
    EXPECT_TRUE(responder.Boxes().empty());

    // An edited current title is stored, and the caption shows it after closing.
    titles->titleFields[2].SetWindowText("ZÁLOHA");
    titles->titleFields[3].SetFocus();
    titles->titleFields[2].SetFocus();
    titles->titleFields[3].SetFocus();
    plat::PumpMessages();
    EXPECT_EQ(U("ZÁLOHA"), U(Query("SELECT NAZEVFAKTURY FROM NAMEFAKT WHERE INDEXZAZNAMU = 3").c_str()));
    // A refused write keeps the titles' texts.
    titles->titleFields[4].SetFocus();
    plat::PumpMessages();
    titles->titleFields[4].SetWindowText("ZAMCENO");
    responder.Answer("TITLES_LOCKED", IDOK);
    titles->titleFields[5].SetFocus();
    plat::PumpMessages();
    EXPECT_EQ(U("OPRAVNÝ DAŇOVÝ DOKLAD"), U(app->data.gInvoiceTitles[4].title.GetString()));
    // One box per refused write: leaving fields with the same texts does not write again.
    const size_t boxes = responder.Boxes().size();
    EXPECT_EQ(1u, boxes);
    for (int k : {6, 7, 5})
        titles->titleFields[k].SetFocus();
    plat::PumpMessages();
    EXPECT_EQ(boxes, responder.Boxes().size());
    // A write that succeeds clears the refusal: the same refused texts show the box again.
    titles->titleFields[4].SetWindowText("OPRAVA");
    titles->titleFields[4].SetFocus();
    titles->titleFields[5].SetFocus();
    plat::PumpMessages();
    EXPECT_EQ("OPRAVA", app->data.gInvoiceTitles[4].title.str());
    titles->titleFields[4].SetWindowText("ZAMCENO");
    responder.Answer("TITLES_LOCKED", IDOK);
    titles->titleFields[4].SetFocus();
    titles->titleFields[6].SetFocus();
    plat::PumpMessages();
    EXPECT_EQ(boxes + 1, responder.Boxes().size());
    EXPECT_EQ("OPRAVA", app->data.gInvoiceTitles[4].title.str());
    Key(titles, VK_ESCAPE);
    EXPECT_EQ(nullptr, plat::FindWindowOfType<datNameZodedev>());
    EXPECT_FALSE(Form().InModalState());
    Form().GetWindowText(caption);
    EXPECT_EQ(U("Morvanika Quorvel *  ZÁLOHA"), U(caption.GetString()));
    recorder->DestroyWindow();
}

} // namespace
