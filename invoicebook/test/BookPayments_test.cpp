// Booking and deleting payments, deleting and loading booked invoices on a company database, and
// two stations booking cash receipts of one series at once on the loopback server.
#include "invoicebook/BookPayments.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "BookTestSupport.h"
#include "LoopbackCompany.h"
#include "invoice/InvoiceBook.h"
#include "invoicebook/BookFilters.h"

namespace {

using namespace booktest;
using apptest::Rows;
using fbtest::Exec;
using fbtest::Scalar;

// Checks booking operations from two sides, by SQL on the company database and by the cells and
// counts of the open stores, which must agree after a success and after a refusal. The fixture
// starts from two receivables with the same number in series FA and FB, so a statement that
// forgets the series shows up in FB. A derived fixture adds book rows, items and payments around
// that pair. Rows written by plain SQL must be there before a store is opened, or the store opened
// again. The network test stands apart, with its own company and two threads.
class BookPaymentsTest : public apptest::CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        // The series table is emptied first, so that keys 501 and 502 and the counters 17 and 5
        // are the whole of it and the tests can name them.
        Exec(Db(), "DELETE FROM CISELNIKDOKLADU");
        Exec(Db(), "INSERT INTO CISELNIKDOKLADU VALUES ('Pokladna', 'PO', 17, 'H', 0, 501)");
        Exec(Db(), "INSERT INTO CISELNIKDOKLADU VALUES ('Banka', 'BU', 5, 'b', 0, 502)");
        AddReceivable(Db(), 7, "FA", "1000", "0");
        AddReceivable(Db(), 7, "FB", "500", "0");
    }
    std::unique_ptr<QuorvelDw> Store(const char* table) {
        return OpenStore(table, (std::string("SELECT * FROM ") + table).c_str(), file);
    }
    // The receivable's key comes from a generator, so it is looked up by series instead of being
    // written into the tests. The series alone is enough here because the fixture adds one
    // receivable to each.
    int Key(const char* series) {
        return std::stoi(
            Scalar(Db(), std::string("SELECT INDEXZAZNAMU FROM ODBERATELE_311 WHERE RADADOKLADU = '") +
                             series + "'"));
    }
    // A payment of FA/7. Kind 'H' leaves the document number 0 and names series 501 to take it
    // from, so the first one becomes PO 17; the other kinds bring the finished number BU 5 and -1
    // for no series.
    PaymentBooking Booking(char kind, double amount) {
        PaymentBooking b;
        b.kind = kind;
        b.receivableIndex = Key("FA");
        b.date = 20240315;
        b.amount = amount;
        b.invoiceSeries = "FA";
        b.invoiceNumber = 7;
        b.text = "Text 7";
        b.customer = 1;
        b.currency = "CZK";
        b.documentCode = kind == 'H' ? "PO" : "BU";
        b.documentNumber = kind == 'H' ? 0 : 5;
        b.takeNumberFromSeries = kind == 'H' ? 501 : -1;
        return b;
    }
    // The cast fixes two decimals, so an untouched receivable reads "0.00" and amounts can be
    // compared as text.
    std::string Paid(const char* series = "FA") {
        return Scalar(Db(), std::string("SELECT CAST(CELKEMDAL AS NUMERIC(12, 2)) FROM ODBERATELE_311 WHERE "
                                        "RADADOKLADU = '") +
                                series + "'");
    }
};

// The three cases pay the same receivable one after another, so the expected paid amount is a
// running total: 250.50, then 350.50 with the bank's 100, then 400.00 with the offset of 49.5. The
// order of the cases therefore matters.
TEST_F(BookPaymentsTest, EachKindWritesReceivableAndRowTogetherAndACashReceiptTakesItsNumber) {
    auto receivables = Receivables(file);
    auto series = Store("CISELNIKDOKLADU");
    struct Case {
        char kind;
        const char* table;
        double amount;
        const char* document;
        const char* paid;
    } const cases[] = {
        {'H', "POKLADNA_211", 250.504, "PO 17", "250.50"},
        {'B', "BANKOVNIUCTY_221", 100, "BU 5", "350.50"},
        {'Z', "EVIDENCEZAPOCTU", 49.5, "BU 5", "400.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // A fresh store for the table of this kind, empty before the booking, which is why the
        // count below is 1 in each round.
        auto payments = Store(c.table);
        const PaymentBookingResult result =
            BookPayment(*receivables, *payments, Booking(c.kind, c.amount), series.get());
        ASSERT_TRUE(result.booked);
        EXPECT_EQ(c.paid, Paid());
        // The offsets table names its date column differently; the other columns of the query are
        // common to the three tables.
        const char* date = c.kind == 'Z' ? "DATUMZAPOCTU" : "DATUMPLATBY";
        // 250.504 must be stored as 250.50. Unrounded, the row and the receivable would drift
        // apart by fractions that a later deletion could not take back exactly.
        CString amount;
        amount.Format("%.2f", RoundAmount(c.amount, ROUND_2_DECIMALS));
        // The rounded amount in the row, as in the receivable.
        EXPECT_EQ(
            (std::vector<std::vector<std::string>>{{"20240315", "FA", "7", std::string(c.document), "",
                                                    "Text 7", "1", amount.str(), "0", "", "", "CZK"}}),
            Rows(Db(), std::string("SELECT ") + date +
                           ", RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, KODPLATBY || ' ' || "
                           "CISLOPLATBY, COALESCE(VARSYMBOL, ''), TEXTPLATBY, INDEXODBERATELE, "
                           "CAST(PRIJEM AS NUMERIC(12, 2)), CAST(VYDEJ AS INTEGER), COALESCE(VYKON, ''), "
                           "COALESCE(ANALYTIKA, ''), MENAPLATBY FROM " +
                           c.table));
        // Memory follows: the receivable's paid amount and the appended row.
        ASSERT_EQ(1, payments->recordCount);
        EXPECT_EQ("7", payments->GetRecordTexts(0)[2].str());
        // View position and key are different things: the key finds the position, and the position
        // finds the record whose cell 7 holds the paid amount.
        const int position = receivables->FindPosition(Key("FA"));
        EXPECT_NEAR(std::atof(c.paid), ReceivableAmount(*receivables, *receivables->viewOrder[position], 7),
                    1e-9);
    }
    // The series store was handed to all three bookings, but the counter moved once, from 17 to
    // 18, as the bank and offset bookings carry -1. The next line expects the same number in the
    // store's memory.
    EXPECT_EQ("18", Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 501"));
    EXPECT_EQ("18", series->GetRecordTexts(series->FindPosition(501))[2].str());
    EXPECT_EQ("0.00", Paid("FB"));
}

// The insert of the payment row is made to fail, and the paid amount and the series counter have
// to keep their old values with it. A counter left at 18 would leave a gap in the cash receipts.
TEST_F(BookPaymentsTest, AFailedInsertLeavesThePaidAmountAndTheStoresUnchanged) {
    Exec(Db(), "CREATE EXCEPTION E_TEST_REFUSED 'refused by the test'");
    // The trigger raises the exception inside the server, so the booking fails at the insert
    // itself and not at an earlier check of its input.
    Exec(
        Db(),
        "CREATE TRIGGER T_TEST_REFUSE FOR POKLADNA_211 BEFORE INSERT AS BEGIN EXCEPTION E_TEST_REFUSED; END");
    auto receivables = Receivables(file);
    auto payments = Store("POKLADNA_211");
    auto series = Store("CISELNIKDOKLADU");
    // The refusal is reported in a message box; the answer is scripted before the call because the
    // box opens during it.
    responder.Answer("refused by the test", IDOK);
    EXPECT_FALSE(BookPayment(*receivables, *payments, Booking('H', 250), series.get()).booked);
    EXPECT_EQ("0.00", Paid());
    EXPECT_EQ("17", Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = 501"));
    EXPECT_EQ(0, payments->recordCount);
    EXPECT_EQ("0.000000", receivables->GetRecordTexts(receivables->FindPosition(Key("FA")))[7].str());
}

// Two payments of one invoice differ in currency, CZK 250 and EUR 100. The receivable is in CZK,
// so deleting the first takes 250 off and deleting the second takes nothing.
TEST_F(BookPaymentsTest, DeletingAPaymentLowersOnlyTheReceivableOfItsSeriesNumberAndCurrency) {
    auto receivables = Receivables(file);
    auto cash = Store("POKLADNA_211");
    ASSERT_TRUE(BookPayment(*receivables, *cash, Booking('H', 250), nullptr).booked);
    PaymentBooking other = Booking('H', 100);
    other.currency = "EUR";
    ASSERT_TRUE(BookPayment(*receivables, *cash, other, nullptr).booked);
    // A round starting amount makes the result independent of what the two bookings added: 1000 -
    // 250 = 750. The statement bypasses the open store, hence the reopening on the next line.
    Exec(Db(), "UPDATE ODBERATELE_311 SET CELKEMDAL = 1000 WHERE RADADOKLADU = 'FA'");
    receivables = Receivables(file);
    ASSERT_EQ(2, cash->recordCount);

    // Position 0 serves both deletions: once the first row is gone, the EUR row has moved up to
    // it.
    ASSERT_TRUE(DeletePaymentRow(*cash, *receivables, cash->viewOrder[0]->index, "FA", 7, "CZK", 250));
    EXPECT_EQ("750.00", Paid());
    EXPECT_EQ("750.000000", receivables->GetRecordTexts(receivables->FindPosition(Key("FA")))[7].str());
    // A row in another currency lowers nothing.
    ASSERT_TRUE(DeletePaymentRow(*cash, *receivables, cash->viewOrder[0]->index, "FA", 7, "EUR", 100));
    EXPECT_EQ("750.00", Paid());
    EXPECT_EQ("0", Scalar(Db(), "SELECT COUNT(*) FROM POKLADNA_211"));
    EXPECT_EQ(0, cash->recordCount);
    EXPECT_EQ("0.00", Paid("FB"));
}

// Both series hold an invoice 7 with rows in the same tables, so a deletion by number alone would
// take the rows of FB as well.
class BookDeleteTest : public BookPaymentsTest {
protected:
    void SetUp() override {
        BookPaymentsTest::SetUp();
        // Invoice 7 of both series in the book with items; FA/7 with two cash and one bank payment.
        for (const char* s : {"FA", "FB"}) {
            Exec(Db(), std::string("INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, INDEXZAZNAMU) VALUES (7, '") +
                           s + "', NEXT VALUE FOR SI_KNIHAFAKTUR)");
            for (int row = 0; row < 2; ++row)
                Exec(Db(),
                     "INSERT INTO KNIHAFAKTURPOLOZKY (CISLORADKU, CISLOZODEDEV, RADAZODEDEV, INDEXZAZNAMU) "
                     "VALUES (" +
                         std::to_string(row) + ", 7, '" + s + "', NEXT VALUE FOR SI_KNIHAFAKTURPOLOZKY)");
            for (const char* table : {"POKLADNA_211", "POKLADNA_211", "BANKOVNIUCTY_221"})
                Exec(Db(),
                     std::string("INSERT INTO ") + table +
                         " (RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, INDEXZAZNAMU) VALUES ('" +
                         s + "', 7, 10, NEXT VALUE FOR SI_" + table + ")");
        }
        // FB alone gets an offset. Deleting FA/7 thus also covers a table with no row to delete,
        // which must not count as a failure.
        Exec(Db(), "INSERT INTO EVIDENCEZAPOCTU (RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, "
                   "INDEXZAZNAMU) VALUES "
                   "('FB', 7, NEXT VALUE FOR SI_EVIDENCEZAPOCTU)");
        // Opened after the inserts, so that the stores start with the same rows as the database
        // and MemoryCounts can be compared with Counts.
        receivables = Receivables(file);
        book = Store("KNIHAFAKTUR");
        items = Store("KNIHAFAKTURPOLOZKY");
        cash = Store("POKLADNA_211");
        bank = Store("BANKOVNIUCTY_221");
        offsets = Store("EVIDENCEZAPOCTU");
    }
    // The stores are destroyed here, ahead of the base TearDown; left to the members' destructors,
    // they would outlive it.
    void TearDown() override {
        receivables.reset();
        book.reset();
        items.reset();
        cash.reset();
        bank.reset();
        offsets.reset();
        BookPaymentsTest::TearDown();
    }
    // Lends the raw pointers; the fixture's unique_ptr members stay the owners, so the result must
    // not be kept beyond them.
    BookStores Stores() {
        return BookStores{receivables.get(), book.get(), items.get(), cash.get(), bank.get(), offsets.get()};
    }
    // One digit per table and series, FA before FB, twelve in all. Each table text ends with its
    // series column, and the loop completes the condition with the value. The digits stay readable
    // as pairs while no count reaches 10.
    std::string Counts() {
        std::string out;
        for (const char* t :
             {"ODBERATELE_311 WHERE RADADOKLADU", "KNIHAFAKTUR WHERE RADAFA",
              "KNIHAFAKTURPOLOZKY WHERE RADAZODEDEV", "POKLADNA_211 WHERE RADAUHRAZENEHODOKLADU",
              "BANKOVNIUCTY_221 WHERE RADAUHRAZENEHODOKLADU", "EVIDENCEZAPOCTU WHERE RADAUHRAZENEHODOKLADU"})
            for (const char* s : {"FA", "FB"})
                out += Scalar(Db(), std::string("SELECT COUNT(*) FROM ") + t + " = '" + s + "'");
        return out;
    }
    // Both series together, one number per store: "2 2 4 4 2 1 " before a deletion, in the table
    // order of Counts.
    std::string MemoryCounts() {
        std::string out;
        for (QuorvelDw* s :
             {receivables.get(), book.get(), items.get(), cash.get(), bank.get(), offsets.get()})
            out += std::to_string(s->recordCount) + " ";
        return out;
    }
    std::unique_ptr<QuorvelDw> receivables, book, items, cash, bank, offsets;
};

TEST_F(BookDeleteTest, DeletingAnInvoiceRemovesOnlyItsSeriesRowsFromAllSixTables) {
    // Pairs FA, FB: receivables, book, items, cash, bank, offsets.
    ASSERT_EQ("11"
              "11"
              "22"
              "22"
              "11"
              "01",
              Counts());
    ASSERT_TRUE(DeleteBookedInvoice(Stores(), Key("FA"), "FA", 7));
    EXPECT_EQ("01"
              "01"
              "02"
              "02"
              "01"
              "01",
              Counts());
    // The stores drop the same rows: items go from 4 to 2, cash from 4 to 2, and the single offset
    // stays. The cell check that follows makes sure the receivable left is the one of FB.
    EXPECT_EQ("1 1 2 2 1 1 ", MemoryCounts());
    EXPECT_EQ("FB", receivables->GetRecordTexts(0)[11].str());
}

// The advances an invoice's rows settled return to the register, under their keys and with their
// cells, in the deleting transaction; those of the other series' invoice stay settled.
TEST_F(BookDeleteTest, DeletingAnInvoicePutsTheAdvancesItSettledBackIntoTheRegister) {
    // The second letter of the series picks the key, 41 for FA and 42 for FB, so the queries below
    // can tell which advance moved.
    for (const char* s : {"FA", "FB"})
        Exec(Db(), std::string("INSERT INTO VYUCTOVANEZALOHY (DATUMVYSTAVENI, DOKLADZALOHY, CASTKAZALOHY, "
                               "RADAFA, CISLOFA, INDEXZAZNAMU) VALUES (20261201, '3', 500, '") +
                       s + "', 7, " + (s[1] == 'A' ? "41" : "42") + ")");
    ASSERT_TRUE(DeleteBookedInvoice(Stores(), Key("FA"), "FA", 7));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"41", "20261201", "3", "500"}}),
              Rows(Db(),
                   "SELECT INDEXZAZNAMU, DATUMVYSTAVENI, DOKLADZALOHY, CAST(CASTKAZALOHY AS INTEGER) FROM "
                   "EVIDENCEZALOH"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"42"}}),
              Rows(Db(), "SELECT INDEXZAZNAMU FROM VYUCTOVANEZALOHY"));
}

// An invoice is spread over six tables, and the refusal comes from one of them. Whatever was
// deleted before it has to come back, and the stores may not drop rows the database still holds.
TEST_F(BookDeleteTest, ARefusedDeleteLeavesDatabaseAndMemoryWhole) {
    Exec(Db(), "CREATE EXCEPTION E_TEST_REFUSED 'refused by the test'");
    Exec(Db(),
         "CREATE TRIGGER T_TEST_REFUSE FOR KNIHAFAKTUR BEFORE DELETE AS BEGIN EXCEPTION E_TEST_REFUSED; END");
    const std::string before = Counts();
    const std::string memory = MemoryCounts();
    responder.Answer("refused by the test", IDOK);
    EXPECT_FALSE(DeleteBookedInvoice(Stores(), Key("FA"), "FA", 7));
    EXPECT_EQ(before, Counts());
    EXPECT_EQ(memory, MemoryCounts());
}

TEST_F(BookPaymentsTest, LoadingReadsOnlyItsSeriesAndClearsEveryOldRow) {
    auto login = Receivables(file);
    Exec(Db(),
         "INSERT INTO KNIHAFAKTUR (CISLOFA, DATUMVYSTA, DATUMDPH, DATUMSPLA, NUMODBERATEL, NUMPRIJEMCE, "
         "CISLOOBJEDNAVKY, FORMAUHRADY, TEXTTOP, TEXTPATA, MENA, RADAFA, INDEXZAZNAMU) VALUES (7, 20240101, "
         "20240102, 20240115, 3, 4, 'OBJ', 'Hotově', 'Nahoře', 'Pata', 'EUR', 'FA', 90)");
    // Same number, other series and another header text: a load that ignored the series could end
    // up with 'Jiná' in place of 'Nahoře'.
    Exec(Db(),
         "INSERT INTO KNIHAFAKTUR (CISLOFA, TEXTTOP, RADAFA, INDEXZAZNAMU) VALUES (7, 'Jiná', 'FB', 91)");
    // The row number is the slot of the item in the form, so gaps stay gaps: rows 0, 5 and 12 land
    // in items 0, 5 and 12. Number 400 has no slot.
    struct Row {
        int n;
        const char* series;
        const char* name;
        const char* vat;
    } const rows[] = {{0, "FA", "Práce", "S"},
                      {1, "FB", "Cizí", "Z"},
                      {5, "FA", "Šroub", ""},
                      {400, "FA", "Mimo", "Z"},
                      {12, "FA", "Dvanáct", "N"}};
    int key = 1;
    for (const Row& r : rows)
        Exec(Db(), "INSERT INTO KNIHAFAKTURPOLOZKY (CISLORADKU, NAZEVPOLOZKY, CENAZAMJ, MNOZSTVI, JEDNOTKA, "
                   "CENAPOLOZKY, SAZBAPOLOZKY, CISLOZODEDEV, RADAZODEDEV, INDEXZAZNAMU) VALUES (" +
                       std::to_string(r.n) + ", '" + r.name + "', 10, 2, 'ks', 20, '" + r.vat + "', 7, '" +
                       r.series + "', " + std::to_string(key++) + ")");
    InvoiceFormRecord invoice;
    // Leftovers of an earlier invoice in slots 0 to 9. Loading must empty slots such as 1 to 4,
    // which get no new row, and not merely overwrite 0 and 5.
    for (int i = 0; i < 10; ++i) {
        invoice.items[i].name = MakeStoredText("Stará");
        invoice.items[i].flags = ITEM_SELECTED | ITEM_FOUND;
        invoice.items[i].total = 5;
    }
    invoice.numberShown = true; // the form showed a series' next number
    LoadedInvoice loaded;
    ASSERT_EQ(BOOK_LOAD_DONE, LoadInvoiceFromBook(*login, 7, "FA", invoice, loaded));
    EXPECT_EQ(7, invoice.number);
    EXPECT_FALSE(invoice.numberShown); // a booked number is the invoice's own
    EXPECT_EQ(20240102, invoice.vatDate);
    EXPECT_EQ(3, loaded.customerIndex);
    EXPECT_EQ(4, loaded.recipientIndex);
    EXPECT_EQ("Nahoře", invoice.headerText1.text.str());
    EXPECT_EQ("Pata", invoice.text9.text.str());
    EXPECT_EQ("Hotově", invoice.paymentMethod.text.str());
    EXPECT_EQ("EUR", invoice.currency.text.str());
    EXPECT_EQ("FA", invoice.seriesCode.text.str());
    EXPECT_EQ("Práce", invoice.items[0].name.text.str());
    EXPECT_EQ('S', invoice.items[0].vatCode);
    EXPECT_EQ("Šroub", invoice.items[5].name.text.str());
    EXPECT_EQ('Z', invoice.items[5].vatCode); // an empty VAT text
    // The slot had both flags before. The selection survives the load, while the mark of a found
    // item belonged to the old row and goes.
    EXPECT_EQ(ITEM_SELECTED, invoice.items[5].flags);
    EXPECT_EQ("Dvanáct", invoice.items[12].name.text.str());
    // A slot counts as filled by a name, a total or the found mark, so a leftover of any of the
    // three would raise the count above 3.
    int filled = 0;
    for (const InvoiceItemRecord& item : invoice.items)
        filled += !item.name.text.IsEmpty() || item.total != 0 || (item.flags & ITEM_FOUND);
    EXPECT_EQ(3, filled); // no old row, no row of FB/7, row 400 skipped

    // A number missing from the book is noticed before the form is cleared: the items loaded above
    // are still there.
    EXPECT_EQ(BOOK_LOAD_MISSING, LoadInvoiceFromBook(*login, 8, "FA", invoice, loaded));
    EXPECT_EQ("Práce", invoice.items[0].name.text.str());
}

TEST(BookPaymentsNetworkTest, TwoStationsBookingCashOfOneSeriesGetTwoNumbersAndBothCount) {
    const invoicetest::LoopbackCompany remote("pay_");
    if (remote.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    // A fatal failure inside a helper ends the helper alone; the macro makes it end the test too.
    ASSERT_NO_FATAL_FAILURE(remote.Create());
    {
        IBPP::Database db = remote.Connect();
        Exec(db, "DELETE FROM CISELNIKDOKLADU");
        Exec(db, "INSERT INTO CISELNIKDOKLADU VALUES ('Pokladna', 'PO', 17, 'H', 0, 501)");
        AddReceivable(db, 7, "FA", "1000", "0");
        db->Disconnect();
    }
    const char* select = "SELECT * FROM ODBERATELE_311";
    auto first = OpenStore("Odberatele_311", select, remote.file, remote.server, remote.user, remote.password,
                           DB_KIND_COMPANY);
    auto second = OpenStore("Odberatele_311", select, remote.file, remote.server, remote.user,
                            remote.password, DB_KIND_USERS);
    // Stops the test before viewOrder[0] is read from an empty store.
    ASSERT_EQ(1, first->recordCount);
    PaymentBooking booking;
    booking.kind = 'H';
    booking.receivableIndex = first->viewOrder[0]->index;
    booking.amount = 100;
    booking.invoiceSeries = "FA";
    booking.invoiceNumber = 7;
    booking.documentCode = "PO";
    booking.takeNumberFromSeries = 501;
    // One transaction per store, both made before the threads start, so the two bookings can
    // overlap.
    QuorvelFbTransaction a(*first), b(*second);
    PaymentBookingResult ra, rb;
    bool okA = false, okB = false;
    // Both threads read the one booking and write to their own result and flag, which are read
    // after the joins. The flag is true when the commit went through as well, not just the
    // writing.
    auto write = [&booking](QuorvelFbTransaction& tr, PaymentBookingResult& out, bool& ok) {
        ok = WritePayment(tr, booking, out) && tr.Commit();
    };
    // std::thread copies its arguments, so the references have to be wrapped in std::ref to reach
    // the variables of the test.
    std::thread threadA(write, std::ref(a), std::ref(ra), std::ref(okA));
    std::thread threadB(write, std::ref(b), std::ref(rb), std::ref(okB));
    threadA.join();
    threadB.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    // Which station gets 17 is left open, so the sum is checked. Two stations that both read 17
    // would give 34.
    EXPECT_EQ(35, ra.documentNumber + rb.documentNumber); // 17 and 18
    IBPP::Database db = remote.Connect();
    EXPECT_EQ("19", Scalar(db, "SELECT CISLODOKLADU FROM CISELNIKDOKLADU"));
    // 100 from each station. Had one overwritten the other's paid amount instead of adding to it,
    // 100 would remain.
    EXPECT_EQ("200", Scalar(db, "SELECT CAST(CELKEMDAL AS INTEGER) FROM ODBERATELE_311"));
    EXPECT_EQ("17,18", Scalar(db, "SELECT MIN(CISLOPLATBY) || ',' || MAX(CISLOPLATBY) FROM POKLADNA_211"));
    db->Disconnect();
    first.reset();
    second.reset();
    remote.Connect()->Drop();
    // Neither station may have shown a message: waiting for the other's lock is no error to the
    // user.
    EXPECT_TRUE(responder.Boxes().empty());
}

} // namespace
