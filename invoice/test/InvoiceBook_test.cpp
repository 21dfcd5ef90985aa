// Booking an invoice into the invoice book on an embedded company database, and two stations
// booking one number at once on the loopback server.
#include "invoice/InvoiceBook.h"

#include <map>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "plat/ui.h"

#include "AppFixture.h"
#include "BookingStation.h"
#include "CommitCut.h"
#include "InvoiceTestSupport.h"
#include "LoopbackCompany.h"
#include "store/QuorvelFbTransaction.h"

namespace {

using namespace invoicetest;
using apptest::Rows;
using apptest::U;
using fbtest::Exec;
using fbtest::Scalar;

std::unique_ptr<QuorvelDw> Open(const char* name, const char* select, const std::string& user,
                                const std::string& password, const std::string& server,
                                const std::string& file, int kind = DB_KIND_COMPANY) {
    return std::make_unique<QuorvelDw>(name, select, user.c_str(), password.c_str(), server.c_str(),
                                       file.c_str(), kind, true);
}

// Invoice FA/7: items 1 and 12 selected, item 6 not; a first text of 300 characters.
InvoiceFormRecord SampleInvoice() {
    InvoiceFormRecord invoice;
    invoice.number = 7;
    invoice.seriesCode = MakeStoredText("FA");
    invoice.issueDate = 20240110;
    invoice.vatDate = 20240110;
    invoice.dueDate = 20240124;
    invoice.orderNumber = MakeStoredText("OBJ-1");
    invoice.headerText1 = MakeStoredText(CString('x', 300));
    invoice.formName = MakeStoredText("Vzor");
    invoice.currency = MakeStoredText("CZK");
    invoice.baseBasic = 1000;
    invoice.vatBasic = 210;
    invoice.grossBasic = 1210;
    invoice.baseSecondReduced = 3;
    invoice.total = 1234.5678;
    invoice.items[0] = Item('Z', 500, 2, ITEM_SELECTED, "Práce");
    invoice.items[11] = Item('S', 10, 1, ITEM_SELECTED, "Šroub");
    invoice.items[5] = Item('Z', 99, 1, 0, "Nevybraná");
    return invoice;
}

// The form of a station that shows the next number of series FA, not taken; its first item is
// named after the invoice so that its rows can be told from another's.
InvoiceFormRecord ShownInvoice(int number, const std::string& item) {
    InvoiceFormRecord invoice = SampleInvoice();
    invoice.number = number;
    invoice.numberShown = true;
    invoice.items[0].name = MakeStoredText(item.c_str());
    return invoice;
}

class InvoiceBookTest : public apptest::CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        OpenStores();
    }
    void TearDown() override {
        book.reset();
        receivables.reset();
        CompanyTest::TearDown();
    }
    void OpenStores() {
        book.reset();
        receivables.reset();
        book = Open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR ORDER BY CISLOFA", "SYSDBA", "", "", file);
        receivables = Open("Odberatele_311", "SELECT * FROM ODBERATELE_311 ORDER BY CISLODOKLADU", "SYSDBA",
                           "", "", file);
    }
    InvoiceBookSaveResult Save(const InvoiceFormRecord& invoice, bool overwrite) {
        return SaveInvoiceIntoBook(*book, *receivables, invoice, 42, -1, overwrite);
    }
    std::string Count(const char* table) {
        return Scalar(Db(), std::string("SELECT COUNT(*) FROM ") + table);
    }

    std::unique_ptr<QuorvelDw> book, receivables;
};

TEST_F(InvoiceBookTest, ANewInvoiceGivesItsBookRowItsSelectedItemsAndItsReceivable) {
    ASSERT_EQ(BOOK_SAVED, Save(SampleInvoice(), false));

    EXPECT_EQ((std::vector<std::vector<std::string>>{{"7", "20240110", "20240110", "20240124", "42", "-1",
                                                      "OBJ-1", "Vzor", "1234.57", "", "FA", "3.00000"}}),
              Rows(Db(),
                   "SELECT CISLOFA, DATUMVYSTA, DATUMDPH, DATUMSPLA, NUMODBERATEL, NUMPRIJEMCE, "
                   "CISLOOBJEDNAVKY, NAZEVVZORU, CAST(CELKEMKUHRADE AS NUMERIC(12, 2)), REZERVATEXT, RADAFA, "
                   "SUMBDPHDSNIZENA FROM KNIHAFAKTUR"));
    EXPECT_EQ("300", Scalar(Db(), "SELECT CHAR_LENGTH(TEXTTOP) FROM KNIHAFAKTUR"));
    // Item 12 is row 11; the unselected item 6 is not booked.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"0", "Práce", "Z", "7", "FA", "1"},
                                                     {"11", "Šroub", "S", "7", "FA", "1"}}),
              Rows(Db(), "SELECT CISLORADKU, NAZEVPOLOZKY, SAZBAPOLOZKY, CISLOZODEDEV, RADAZODEDEV, 1 FROM "
                         "KNIHAFAKTURPOLOZKY ORDER BY CISLORADKU"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {"20240110", "20240124", "7", "255", "42", "1234.57", "0", "CZK", "FA"}}),
              Rows(Db(),
                   "SELECT DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, CHAR_LENGTH(TEXTPOHL), "
                   "ODBERATELPOHL, CAST(CELKEMMD AS NUMERIC(12, 2)), CAST(CELKEMDAL AS INTEGER), MENA, "
                   "RADADOKLADU FROM ODBERATELE_311"));
    // The stores hold the rows, shown.
    ASSERT_EQ(1, book->recordCount);
    EXPECT_EQ("7", Row(*book, 0)[0]);
    EXPECT_EQ("FA", Row(*book, 0)[28]);
    EXPECT_TRUE(book->viewOrder[0]->flags & DW_REC_SHOWN);
    ASSERT_EQ(1, receivables->recordCount);
    EXPECT_EQ(std::string(255, 'x'), Row(*receivables, 0)[4]);
    EXPECT_TRUE(receivables->viewOrder[0]->flags & DW_REC_SHOWN);
}

TEST_F(InvoiceBookTest, OverwriteReplacesItemsUpdatesRowsInPlaceAndKeepsAPaymentBookedElsewhere) {
    InvoiceFormRecord invoice = SampleInvoice();
    ASSERT_EQ(BOOK_SAVED, Save(invoice, false));
    const std::string bookKey = Scalar(Db(), "SELECT INDEXZAZNAMU FROM KNIHAFAKTUR");
    const std::string receivableKey = Scalar(Db(), "SELECT INDEXZAZNAMU FROM ODBERATELE_311");
    // Another station books a payment; this station's store still says 0.
    Exec(Db(), "UPDATE ODBERATELE_311 SET CELKEMDAL = 100");

    invoice.items[11].flags = 0;
    invoice.total = 1000;
    ASSERT_EQ(BOOK_SAVED, Save(invoice, true));
    EXPECT_EQ(bookKey, Scalar(Db(), "SELECT INDEXZAZNAMU FROM KNIHAFAKTUR"));
    EXPECT_EQ(receivableKey, Scalar(Db(), "SELECT INDEXZAZNAMU FROM ODBERATELE_311"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"0"}}),
              Rows(Db(), "SELECT CISLORADKU FROM KNIHAFAKTURPOLOZKY"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1000", "100"}}),
              Rows(Db(), "SELECT CAST(CELKEMMD AS INTEGER), CAST(CELKEMDAL AS INTEGER) FROM ODBERATELE_311"));
    ASSERT_EQ(1, book->recordCount);
    ASSERT_EQ(1, receivables->recordCount);
    EXPECT_EQ("100.00", Row(*receivables, 0)[7].substr(0, 6));
    EXPECT_EQ("1000.00", Row(*book, 0)[22].substr(0, 7));
}

TEST_F(InvoiceBookTest, RowsBookedByAnotherStationAfterTheLoadAreUpdatedByKeyAndAdded) {
    ASSERT_EQ(BOOK_SAVED, Save(SampleInvoice(), false));
    OpenStores(); // this station loads the book
    Exec(Db(), "DELETE FROM KNIHAFAKTUR");
    Exec(Db(), "DELETE FROM ODBERATELE_311");
    OpenStores(); // ... before the other station books FA/7
    {
        auto other = Open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR", "SYSDBA", "", "", file);
        auto otherReceivables =
            Open("Odberatele_311", "SELECT * FROM ODBERATELE_311", "SYSDBA", "", "", file);
        ASSERT_EQ(BOOK_SAVED, SaveInvoiceIntoBook(*other, *otherReceivables, SampleInvoice(), 1, -1, false));
    }
    ASSERT_EQ(0, book->recordCount);
    InvoiceFormRecord invoice = SampleInvoice();
    invoice.total = 50;
    ASSERT_EQ(BOOK_SAVED, Save(invoice, true));
    EXPECT_EQ("1", Count("KNIHAFAKTUR"));
    EXPECT_EQ("1", Count("ODBERATELE_311"));
    ASSERT_EQ(1, book->recordCount);
    ASSERT_EQ(1, receivables->recordCount);
    EXPECT_EQ("42", Row(*receivables, 0)[5]);
}

TEST_F(InvoiceBookTest, NothingSelectedBooksTheHeaderAndAZeroReceivable) {
    InvoiceFormRecord invoice;
    invoice.number = 3;
    invoice.seriesCode = MakeStoredText("FA");
    invoice.items[0] = Item('Z', 100, 1, 0, "Nevybraná");
    ASSERT_EQ(BOOK_SAVED, Save(invoice, false));
    EXPECT_EQ("1", Count("KNIHAFAKTUR"));
    EXPECT_EQ("0", Count("KNIHAFAKTURPOLOZKY"));
    EXPECT_EQ("0", Scalar(Db(), "SELECT CAST(CELKEMMD AS INTEGER) FROM ODBERATELE_311"));
}

TEST_F(InvoiceBookTest, TheSameNumberInAnotherSeriesIsAnotherInvoice) {
    ASSERT_EQ(BOOK_SAVED, Save(SampleInvoice(), false));
    EXPECT_TRUE(LookUpBookedInvoice(*book, 7, "FA").Booked());
    const BookedInvoice other = LookUpBookedInvoice(*book, 7, "FB");
    EXPECT_FALSE(other.Booked());
    EXPECT_EQ(-1, other.bookIndex);

    InvoiceFormRecord invoice = SampleInvoice();
    invoice.seriesCode = MakeStoredText("FB");
    ASSERT_EQ(BOOK_SAVED, Save(invoice, false));
    EXPECT_EQ("2", Count("KNIHAFAKTUR"));
    EXPECT_EQ("2", Count("ODBERATELE_311"));
    EXPECT_EQ("4", Count("KNIHAFAKTURPOLOZKY"));
    EXPECT_EQ(2, book->recordCount);
}

TEST_F(InvoiceBookTest, ANumberBookedSinceTheQuestionIsRefusedWithoutWriting) {
    ASSERT_EQ(BOOK_SAVED, Save(SampleInvoice(), false));
    InvoiceFormRecord invoice = SampleInvoice();
    invoice.total = 1;
    // The look-up before the question found nothing, but the row is there now.
    EXPECT_EQ(BOOK_TAKEN_MEANWHILE, Save(invoice, false));
    EXPECT_EQ("1234.57", Scalar(Db(), "SELECT CAST(CELKEMMD AS NUMERIC(12, 2)) FROM ODBERATELE_311"));
    EXPECT_EQ("2", Count("KNIHAFAKTURPOLOZKY"));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(InvoiceBookTest, AStatementFailingMidSaveLeavesTablesAndStoresAsBefore) {
    // The second item's price breaks a rule of the table: the book row and the first item are
    // written before it fails.
    Exec(Db(), "ALTER TABLE KNIHAFAKTURPOLOZKY ADD CONSTRAINT PRICE_LIMIT CHECK (CENAZAMJ < 1000)");
    InvoiceFormRecord invoice = SampleInvoice();
    invoice.items[11].unitPrice = 5000;
    struct Case {
        const char* what;
        bool bookedFirst;
    } const cases[] = {{"new invoice", false}, {"overwrite", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(Db(), "DELETE FROM KNIHAFAKTURPOLOZKY");
        Exec(Db(), "DELETE FROM KNIHAFAKTUR");
        Exec(Db(), "DELETE FROM ODBERATELE_311");
        OpenStores();
        if (c.bookedFirst) {
            ASSERT_EQ(BOOK_SAVED, Save(SampleInvoice(), false));
        }
        const std::vector<std::vector<std::string>> before = Rows(
            Db(), "SELECT CISLOFA, CAST(CELKEMKUHRADE AS NUMERIC(12, 2)), INDEXZAZNAMU FROM KNIHAFAKTUR");
        const std::string items = Count("KNIHAFAKTURPOLOZKY");
        const std::vector<std::string> bookBefore =
            c.bookedFirst ? Row(*book, 0) : std::vector<std::string>();

        responder.Answer("PRICE_LIMIT", IDOK);
        invoice.total = 99;
        EXPECT_EQ(BOOK_FAILED, Save(invoice, c.bookedFirst));
        EXPECT_EQ(before,
                  Rows(Db(), "SELECT CISLOFA, CAST(CELKEMKUHRADE AS NUMERIC(12, 2)), INDEXZAZNAMU FROM "
                             "KNIHAFAKTUR"));
        EXPECT_EQ(items, Count("KNIHAFAKTURPOLOZKY"));
        EXPECT_EQ(c.bookedFirst ? "1234.57" : "<none>",
                  Scalar(Db(), "SELECT CAST(CELKEMMD AS NUMERIC(12, 2)) FROM ODBERATELE_311"));
        EXPECT_EQ(c.bookedFirst ? 1 : 0, book->recordCount);
        EXPECT_EQ(c.bookedFirst ? 1 : 0, receivables->recordCount);
        if (c.bookedFirst) {
            EXPECT_EQ(bookBefore, Row(*book, 0));
        }
    }
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
}

TEST_F(InvoiceBookTest, AShownNumberIsBookedWhileItsSeriesHoldsItElseTheSeriesNextFreeOne) {
    struct Case {
        const char* what;
        int series;                      // the next number of series FA in the database
        std::vector<int> booked;         // booked before: book row and receivable
        std::vector<int> receivableOnly; // a receivable without its book row
        int number;                      // the number the shown FA/1 gets
    } const cases[] = {
        {"the series still holds it", 1, {}, {}, 1},
        {"another station booked it", 2, {1}, {}, 2},
        {"another station took it and the next", 3, {}, {}, 3},
        {"booked without being taken", 1, {1}, {}, 2},
        {"typed numbers ahead are passed over", 1, {1, 2}, {3}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"KNIHAFAKTURPOLOZKY", "KNIHAFAKTUR", "ODBERATELE_311"})
            Exec(Db(), std::string("DELETE FROM ") + table);
        OpenStores();
        for (int n : c.booked) {
            InvoiceFormRecord typed = SampleInvoice();
            typed.number = n;
            ASSERT_EQ(BOOK_SAVED, Save(typed, false));
        }
        for (int n : c.receivableOnly)
            Exec(Db(), "INSERT INTO ODBERATELE_311 (CISLODOKLADU, RADADOKLADU, INDEXZAZNAMU) VALUES (" +
                           std::to_string(n) + ", 'FA', NEXT VALUE FOR SI_ODBERATELE_311)");
        Exec(Db(), "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = " + std::to_string(c.series) +
                       " WHERE KODDOKLADU = 'FA'");

        int number = -1;
        ASSERT_EQ(BOOK_SAVED,
                  SaveShownInvoiceIntoBook(*book, *receivables, ShownInvoice(1, "Ukázaná"), 42, -1, number));
        EXPECT_EQ(c.number, number);
        EXPECT_EQ(std::to_string(c.number + 1),
                  Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
        // The invoice's rows under its number; the invoices booked before keep theirs.
        std::map<int, std::string> expected;
        for (int n : c.booked)
            expected[n] = "Práce";
        expected[c.number] = "Ukázaná";
        EXPECT_EQ(expected, BookedItems(Db()));
        EXPECT_EQ(std::to_string(c.number) + " 42",
                  Scalar(Db(), "SELECT CISLODOKLADU || ' ' || ODBERATELPOHL FROM ODBERATELE_311 WHERE "
                               "CISLODOKLADU = " +
                                   std::to_string(c.number)));
        ASSERT_EQ(static_cast<int>(c.booked.size()) + 1, book->recordCount);
        EXPECT_EQ(std::to_string(c.number), Row(*book, book->recordCount - 1)[0]);
    }

    // A series that is gone gives no number and writes nothing.
    InvoiceFormRecord other = ShownInvoice(1, "Jiná");
    other.seriesCode = MakeStoredText("FX");
    const std::string rows = Count("KNIHAFAKTUR");
    int number = -1;
    EXPECT_EQ(BOOK_NO_SERIES, SaveShownInvoiceIntoBook(*book, *receivables, other, 42, -1, number));
    EXPECT_EQ(-1, number);
    EXPECT_EQ(rows, Count("KNIHAFAKTUR"));
    EXPECT_TRUE(responder.Boxes().empty());
}

// The advances the invoice's ticked rows settle leave the register in the booking's own
// transaction: all of them with the invoice, or none when one of them is gone already.
TEST_F(InvoiceBookTest, SettledAdvancesLeaveTheRegisterWithTheBookingOrNotAtAll) {
    const std::string kAdvances = "SELECT INDEXZAZNAMU FROM EVIDENCEZALOH ORDER BY 1";
    struct Case {
        const char* what;
        bool shown;     // booked under a number the form only showed
        bool goneFirst; // advance 602 settled by another booking first
    } const cases[] = {
        {"own number", false, false},
        {"shown number", true, false},
        {"own number, one advance gone", false, true},
        {"shown number, one advance gone", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table :
             {"KNIHAFAKTURPOLOZKY", "KNIHAFAKTUR", "ODBERATELE_311", "EVIDENCEZALOH", "VYUCTOVANEZALOHY"})
            Exec(Db(), std::string("DELETE FROM ") + table);
        Exec(Db(), "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 7 WHERE KODDOKLADU = 'FA'");
        for (int key : {601, 602, 603})
            Exec(Db(),
                 "INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 100, " +
                     std::to_string(key) + ")");
        if (c.goneFirst)
            Exec(Db(), "DELETE FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = 602");
        OpenStores();
        InvoiceFormRecord invoice = c.shown ? ShownInvoice(7, "Práce") : SampleInvoice();
        // Rows 311 and 312 ticked, row 313 not: its advance is not settled by this invoice.
        for (int i : {310, 311, 312}) {
            invoice.items[i] = Item('N', -100, 1, i == 312 ? 0 : ITEM_SELECTED, "Záloha");
            invoice.items[i].settledAdvance = 601 + (i - 310);
        }
        if (c.goneFirst)
            responder.Answer(U("Zálohu z řádku 312 (Záloha) již evidence záloh neobsahuje"), IDOK);
        int number = -1;
        const InvoiceBookSaveResult result =
            c.shown ? SaveShownInvoiceIntoBook(*book, *receivables, invoice, 42, -1, number)
                    : Save(invoice, false);
        if (c.goneFirst) {
            EXPECT_EQ(BOOK_FAILED, result);
            EXPECT_EQ((std::vector<std::vector<std::string>>{{"601"}, {"603"}}), Rows(Db(), kAdvances));
            EXPECT_EQ("0", Count("KNIHAFAKTUR"));
            EXPECT_EQ("0", Count("KNIHAFAKTURPOLOZKY"));
            EXPECT_EQ("0", Count("ODBERATELE_311"));
            EXPECT_EQ("0", Count("VYUCTOVANEZALOHY"));
            EXPECT_EQ(0, book->recordCount);
        } else {
            EXPECT_EQ(BOOK_SAVED, result);
            EXPECT_EQ((std::vector<std::vector<std::string>>{{"603"}}), Rows(Db(), kAdvances));
            EXPECT_EQ("4", Count("KNIHAFAKTURPOLOZKY"));
            // The settled advances are kept with the invoice's series and number.
            EXPECT_EQ((std::vector<std::vector<std::string>>{{"601"}, {"602"}}),
                      Rows(Db(),
                           "SELECT INDEXZAZNAMU FROM VYUCTOVANEZALOHY v WHERE EXISTS (SELECT 1 FROM "
                           "KNIHAFAKTUR k WHERE k.CISLOFA = v.CISLOFA AND k.RADAFA = v.RADAFA) ORDER BY 1"));
        }
    }
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// While the server cannot be reached, the look-ups that tell whether a number is booked and whether
// a take or booking committed fail after one box each: nothing counts as "not booked".
TEST_F(InvoiceBookTest, LookUpsOnAServerThatCannotBeReachedFailAfterOneBoxEach) {
    responder.Answer(u8"není dostupný", IDOK); // the store's own first read
    auto unreachable = Open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR", "SYSDBA", "", "127.0.0.1/1", file);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        plat::NoteUserAction(); // each look-up is an action of its own
        responder.Clear();
        responder.Answer(u8"není dostupný", IDOK);
        if (step == 0) {
            const BookedInvoice booked = LookUpBookedInvoice(*unreachable, 7, "FA");
            EXPECT_TRUE(booked.failed);
            EXPECT_FALSE(booked.Booked());
        } else {
            EXPECT_EQ(-1, LookUpNumberMark(*unreachable, "0123"));
        }
        EXPECT_EQ(1u, responder.Boxes().size());
    }
}

// One station takes numbers from the series and books them, another books the numbers its form
// shows from its own copy of the series, which the first one's taking leaves behind; their steps
// interleave in the order a fixed sequence gives.
TEST_F(InvoiceBookTest, TakingAndBookingShownNumbersAtOnceRefusesNothing) {
    BookingStation taker("SYSDBA", "", "", file, DB_KIND_COMPANY),
        shower("SYSDBA", "", "", file, DB_KIND_USERS);
    ASSERT_NE(taker.book->fbSql->connection->database, shower.book->fbSql->connection->database);
    BookingStation* stations[2] = {&taker, &shower};
    std::unique_ptr<InvoiceFormRecord> forms[2]; // the form of each station
    std::mt19937 order(49);
    std::map<int, std::string> expected;
    int refused = 0, made = 0, passedOver = 0;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        const int s = static_cast<int>(order() % 2);
        std::unique_ptr<InvoiceFormRecord>& form = forms[s];
        if (!form) {
            // A new invoice: the taking station takes a number, the other shows one.
            form = std::make_unique<InvoiceFormRecord>(
                stations[s]->NewForm(s == 0, "Faktura " + std::to_string(made++)));
            ASSERT_GT(form->number, 0);
            continue;
        }
        const int number = stations[s]->Book(*form);
        if (number < 0) {
            ++refused;
        } else {
            EXPECT_EQ(0u, expected.count(number));
            expected[number] = form->items[0].name.text.str();
            passedOver += number != form->number;
        }
        form.reset();
    }
    EXPECT_EQ(0, refused);
    EXPECT_GE(expected.size(), 40u);
    EXPECT_GT(passedOver, 5); // shown numbers the taking station had taken
    // Every invoice under a number of its own with its own rows, the numbers one after another.
    EXPECT_EQ(expected, BookedItems(Db()));
    std::set<int> numbers;
    for (const auto& booked : expected)
        numbers.insert(booked.first);
    if (forms[0])
        numbers.insert(forms[0]->number); // taken, not booked yet
    EXPECT_EQ(1, *numbers.begin());
    EXPECT_EQ(static_cast<int>(numbers.size()), *numbers.rbegin());
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST(InvoiceBookNetworkTest, TwoStationsBookingOneNumberAtOnceBookItOnce) {
    const LoopbackCompany remote("book_");
    if (remote.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    ASSERT_NO_FATAL_FAILURE(remote.Create());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Two stations, each with its own connection, both having found the number free.
        auto first = Open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR", remote.user, remote.password,
                          remote.server, remote.file, DB_KIND_COMPANY);
        auto second = Open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR", remote.user, remote.password,
                           remote.server, remote.file, DB_KIND_USERS);
        ASSERT_NE(first->fbSql->connection->database, second->fbSql->connection->database);
        InvoiceFormRecord invoice = SampleInvoice();
        invoice.number = 100 + round;
        InvoiceFormRecord other = invoice;
        other.items[11].flags = 0;
        QuorvelFbTransaction a(*first), b(*second);
        InvoiceBookWrite resultA, resultB;
        auto write = [](QuorvelFbTransaction& tr, const InvoiceFormRecord& inv, InvoiceBookWrite& out) {
            out = WriteInvoiceToBook(tr, MakeInvoiceBookRecord(inv, 1, -1), MakeInvoiceBookItems(inv),
                                     MakeReceivableRecord(inv, 1), false);
        };
        std::thread threadA(write, std::ref(a), std::cref(invoice), std::ref(resultA));
        std::thread threadB(write, std::ref(b), std::cref(other), std::ref(resultB));
        threadA.join();
        threadB.join();
        EXPECT_EQ(1, (resultA.result == BOOK_SAVED) + (resultB.result == BOOK_SAVED));
        EXPECT_EQ(1, (resultA.result == BOOK_TAKEN_MEANWHILE) + (resultB.result == BOOK_TAKEN_MEANWHILE));
        IBPP::Database db = remote.Connect();
        const std::string number = std::to_string(invoice.number);
        EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + number));
        EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ODBERATELE_311 WHERE CISLODOKLADU = " + number));
        // Nothing partial: the items of the booked version only.
        EXPECT_EQ(resultA.result == BOOK_SAVED ? "2" : "1",
                  Scalar(db, "SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " + number));
        db->Disconnect();
    }
    remote.Connect()->Drop();
    EXPECT_TRUE(responder.Boxes().empty());
}

// Two stations on the server: the connection of the first is cut while it takes or books the
// number its form shows, before the server commits or after it committed unheard; the second then
// books the number its form shows (the next one when the first one's commit went through). The first
// station's mark tells what happened: found under the number it took, or not found, the second station's
// invoice holding the number.
TEST(InvoiceBookNetworkTest, ACutTakeOrBookingIsFoundByItsMarkOnTheServer) {
    const LoopbackCompany remote("mark_");
    if (remote.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    ASSERT_NO_FATAL_FAILURE(remote.Create());
    struct Case {
        const char* what;
        bool books;
        FbCommitPoint point;
    } const cases[] = {{"take, before the commit", false, FB_BEFORE_COMMIT},
                       {"take, after the commit", false, FB_AFTER_COMMIT},
                       {"booking, before the commit", true, FB_BEFORE_COMMIT},
                       {"booking, after the commit", true, FB_AFTER_COMMIT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookingStation first(remote.user, remote.password, remote.server, remote.file, DB_KIND_COMPANY);
        CommitCut cut(*first.book->fbSql);
        InvoiceFormRecord mine = first.NewForm(false, "Moje");
        const int shown = mine.number;
        mine.pendingMark = NewNumberMark();
        responder.Clear();
        responder.Answer(U("Spojení se serverem databáze bylo přerušeno"), IDOK);
        cut.Arm(c.point);
        int number = 0;
        EXPECT_EQ(BOOK_CONNECTION_LOST,
                  c.books ? SaveShownInvoiceIntoBook(*first.book, *first.receivables, mine, 1, -1, number)
                          : TakeShownInvoiceNumber(*first.book, mine, number));
        EXPECT_EQ(1u, responder.Boxes().size());
        const bool committed = c.point == FB_AFTER_COMMIT;
        // The second station connects after the cut.
        BookingStation second(remote.user, remote.password, remote.server, remote.file, DB_KIND_USERS);
        EXPECT_EQ(committed ? shown + 1 : shown, second.Book(second.NewForm(false, "Cizí")));
        EXPECT_EQ(committed ? shown : 0, LookUpNumberMark(*first.book, mine.pendingMark));
        IBPP::Database db = remote.Connect();
        const std::string n = std::to_string(shown);
        EXPECT_EQ(committed && c.books ? "Moje"
                  : committed          ? ""
                                       : "Cizí",
                  Scalar(db, "SELECT COALESCE(CAST(LIST(NAZEVPOLOZKY) AS VARCHAR(100)), '') FROM "
                             "KNIHAFAKTURPOLOZKY WHERE CISLORADKU = 0 AND CISLOZODEDEV = " +
                                 n));
        db->Disconnect();
    }
    remote.Connect()->Drop();
}

// Two stations book the numbers their forms show while a third takes numbers from the series and
// books them, all at the same time on connections of their own: nothing is refused, nothing asks
// to overwrite, and every invoice keeps its own rows.
TEST(InvoiceBookNetworkTest, StationsBookingShownNumbersWhileAnotherTakesNumbersRefuseNothing) {
    const LoopbackCompany remote("shown_");
    if (remote.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    ASSERT_NO_FATAL_FAILURE(remote.Create());
    const int kInvoices = 30;
    const SimultaneousBookings bookings =
        BookOnThreeStations(remote.user, remote.password, remote.server, remote.file, kInvoices, "faktura ");

    EXPECT_EQ(std::vector<int>(3, 0), bookings.refused);
    std::map<int, std::string> all;
    for (const auto& station : bookings.booked)
        all.insert(station.begin(), station.end());
    EXPECT_EQ(3u * kInvoices, all.size());
    IBPP::Database db = remote.Connect();
    EXPECT_EQ(all, BookedItems(db));
    EXPECT_EQ(std::to_string(3 * kInvoices), Scalar(db, "SELECT COUNT(*) FROM ODBERATELE_311"));
    EXPECT_EQ(std::to_string(3 * kInvoices + 1),
              Scalar(db, "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
    db->Drop();
    EXPECT_TRUE(responder.Boxes().empty());
}

} // namespace
