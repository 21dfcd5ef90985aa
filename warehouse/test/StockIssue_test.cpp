// The stock issue of an invoiced item without windows: the default date, the date check, the
// summary text and the booking of one transaction.
#include <gtest/gtest.h>

#include "WarehouseFixture.h"
#include "fb/ibpp.h"
#include "warehouse/StockIssue.h"

namespace whtest {
namespace {

// Each row lists due, issue and VAT date, while the call takes today first. A later date wins only
// by rank, not by value: with just the due date 20260401 set, the result is 20260401 although it
// lies after today, so nothing is capped at today.
TEST(StockIssueRules, DefaultDateTakesVatThenIssueThenDueDateThenToday) {
    const DateInt today = 20260315;
    const struct {
        DateInt due, issue, vat, expected;
    } cases[] = {
        {NO_DATE, NO_DATE, NO_DATE, today},       // no date on the invoice
        {20260401, NO_DATE, NO_DATE, 20260401},   //
        {20260401, 20260310, NO_DATE, 20260310},  // the issue date before the due date
        {20260401, 20260310, 20260311, 20260311}, // the VAT date wins
        {0, 0, 20260311, 20260311},               // 0 counts as no date
        {NO_DATE, 20260310, NO_DATE, 20260310},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DefaultIssueDate(today, c.due, c.issue, c.vat))
            << c.due << " " << c.issue << " " << c.vat;
}

// The text has to be a day of the real calendar and nothing more: 29.02 passes in the leap year
// 2024 and fails in 2025, and one trailing letter refuses an otherwise good date. Leading zeros
// may be left out, so "1.1.2026" gives 20260101.
TEST(StockIssueRules, OnlyACalendarDayIsTakenAsTheIssueDate) {
    const struct {
        const char* text;
        DateInt date; // 0: refused
    } cases[] = {{"15.03.2026", 20260315},
                 {"29.02.2024", 20240229},
                 {"29.02.2025", 0},
                 {"31.02.2025", 0},
                 {"", 0},
                 {"1.1.2026", 20260101},
                 {"32.01.2026", 0},
                 {"15.13.2026", 0},
                 {"abc", 0},
                 {"15.03.2026x", 0},
                 {"0.03.2026", 0}};
    for (const auto& c : cases) {
        // -1 is no date, so a parser that returned true without filling the output would fail the
        // comparison below. After a refusal the output is not checked, and callers should not
        // count on its content.
        DateInt date = -1;
        EXPECT_EQ(c.date != 0, ParseIssueDate(c.text, &date)) << c.text;
        if (c.date) {
            EXPECT_EQ(c.date, date) << c.text;
        }
    }
}

TEST(StockIssueRules, SummaryText) {
    StockIssueRecord issue;
    issue.date = 20260315;
    issue.name = "Cihla";
    // Quantity and money are formatted differently: 2.5 appears as "2.500", while the price 10 and
    // the total 25 appear as "10.00" and "25.00".
    issue.quantity = 2.5;
    issue.unit = "ks";
    issue.unitPrice = 10;
    issue.total = 25;
    issue.currency = "CZK";
    const std::string rule(86, '_');
    // The expected bytes are Windows-1250. The literal is split after \xDD because a hex escape
    // takes every hex digit that follows, and the D and E of "DEJ" would be swallowed by it.
    const std::string expected = "V\xDD"
                                 "DEJ POLO\x8EKY ZE SKLADU" +
                                 std::string(40, ' ') + "Datum: 15.03.2026" + std::string(26, ' ') +
                                 "\nOdb\xECratel: Stavby s.r.o.\n" + rule +
                                 "\n\nCihla,   mno\x9Estv\xED: 2.500 ks,  "
                                 "jednotkov\xE1 cena: 10.00 CZK .\nCena celkem za polo\x9Eku: 25.00 CZK .\n" +
                                 rule +
                                 "\n\n\nZA\xDA\xC8TOVAT TENTO V\xDD"
                                 "DEJ ZE SKLADU?\n";
    EXPECT_EQ(expected, StockIssueSummary(issue, "Stavby s.r.o.").str());
    EXPECT_EQ("FA/12", InvoiceIssueReference("FA", 12).str());
}

class StockIssueTest : public WarehouseTest {
protected:
    // The document number is left alone here, since the booking fills it in. The reference decides
    // which issues share a number, so tests vary it to stand for different invoices.
    StockIssueRecord Issue(int card, double quantity, double price, const char* reference) {
        StockIssueRecord issue;
        issue.date = 20260315;
        issue.cardIndex = card;
        issue.name = "Cihla";
        issue.unit = "ks";
        issue.quantity = quantity;
        issue.unitPrice = price;
        issue.total = quantity * price;
        issue.invoiceReference = reference;
        issue.customerIndex = 7;
        issue.text = "Prodej";
        return issue;
    }
    std::string Cell(const std::string& sql) { return fbtest::Scalar(Db(), sql); }
    // The series record holds the next number to hand out, not the last one used: it reads 42 once
    // 41 has been given away.
    std::string SeriesNumber() {
        return Cell("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NSV'");
    }
};

TEST_F(StockIssueTest, OneInvoiceBooksRowsUnderOneNumberAndTheCardsTakeThem) {
    const int card = Card("Cihla");
    const int other = Card("Malta");
    Receipt(card, 20260101, 100, 8);
    // The bought quantity is set to the 100 units of the receipt, so the balance expected after
    // the issue is 100 - 2.5 = 97.5.
    Sql("UPDATE SKLADI SET NAKOUPENOMJ = 100 WHERE INDEXZAZNAMU = " + std::to_string(card));
    Sql("UPDATE CISELNIKDOKLADUSKLAD SET CISLODOKLADU = 41 WHERE TYPUHRADY = 'NSV'");
    OpenCards();

    StockIssueRecord first = Issue(card, 2.5, 10, "FA/12");
    // The issue is passed by reference and comes back with its document number, which is how the
    // caller learns what was assigned.
    const StockIssueBooking booking = BookStockIssue(source, settings, cards.get(), first);
    EXPECT_TRUE(booking.written);
    EXPECT_FALSE(booking.cardMissing);
    EXPECT_EQ(41, first.documentNumber);
    EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM SKLADVYDEJ"));
    // Joining the columns compares eight of them at once, and a NULL in any one would turn the
    // whole string into NULL. The last one, CENAZAMJPRODEJ, stays 0 although the issue is priced
    // at 10.
    EXPECT_EQ("NSV|41|FA/12|Prodej|V|7|20260315|0", Cell("SELECT KODDOKLADU || '|' || CISLODOKLADU || '|' || "
                                                         "FAKTURA || '|' || TEXT || '|' || DRUHPOHYBU || "
                                                         "'|' || INDEXADRESY || '|' || DATUMPOHYBU || '|' || "
                                                         "CAST(CENAZAMJPRODEJ AS INTEGER) FROM SKLADVYDEJ"));
    EXPECT_DOUBLE_EQ(2.5, TableCell(card, "PRODANOMJ"));
    EXPECT_DOUBLE_EQ(25, TableCell(card, "PRODANOKC"));
    EXPECT_DOUBLE_EQ(97.5, TableCell(card, "ZUSTATEKNASKLADEMJ"));

    // A second item of the invoice shares the number; the series moved once.
    StockIssueRecord second = Issue(other, 1, 5, "FA/12");
    EXPECT_TRUE(BookStockIssue(source, settings, cards.get(), second).written);
    EXPECT_EQ(41, second.documentNumber);
    EXPECT_EQ("42", SeriesNumber());
    // Another invoice takes the next one.
    StockIssueRecord third = Issue(card, 1, 5, "FA/13");
    EXPECT_TRUE(BookStockIssue(source, settings, cards.get(), third).written);
    EXPECT_EQ(42, third.documentNumber);
    EXPECT_EQ("43", SeriesNumber());
}

TEST_F(StockIssueTest, WithoutSeriesTheNumberIsZeroAndAMissingCardKeepsTheRow) {
    Sql("DELETE FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NSV'");
    EXPECT_FALSE(HasIssueSeries(source));
    StockIssueRecord issue = Issue(999, 1, 5, "FA/1");
    // Neither a card store nor a card 999 exists here. The row is still written, and cardMissing
    // reports that no card took the quantity, so the two flags have to be read separately.
    const StockIssueBooking booking = BookStockIssue(source, settings, nullptr, issue);
    EXPECT_TRUE(booking.written);
    EXPECT_TRUE(booking.cardMissing);
    EXPECT_EQ(0, issue.documentNumber);
    EXPECT_EQ("0", Cell("SELECT CISLODOKLADU FROM SKLADVYDEJ WHERE FAKTURA = 'FA/1'"));
    EXPECT_EQ(0, FindInvoiceIssueNumber(source, "FA/1"));
    // 0 is a number that was really found on a row, here the one booked without a series; only -1
    // says the invoice has no issue yet. Testing for zero would mix up the two.
    EXPECT_EQ(-1, FindInvoiceIssueNumber(source, "FA/2"));
}

// A series that could not be read, the server being down, is not told missing: the server's box
// is the only one (the booking reads the series again).
TEST_F(StockIssueTest, ASeriesThatCouldNotBeReadIsNotToldMissing) {
    // Only the copy gets the dead address, so the fixture's own source still reaches the database
    // for the last check.
    StockDataSource down = source;
    down.server = "127.0.0.1/1"; // nothing listens there
    responder.Answer(u8"Server 127.0.0.1/1 není dostupný", IDOK);
    // True here means "not known to be missing", not "found". A caller that needs the series
    // itself must still be ready for the booking to fail.
    EXPECT_TRUE(HasIssueSeries(down));
    EXPECT_EQ(1u, responder.Boxes().size());
    Sql("DELETE FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NSV'");
    EXPECT_FALSE(HasIssueSeries(source));
}

} // namespace
} // namespace whtest
