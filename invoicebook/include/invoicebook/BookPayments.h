#pragma once
// The writes of the invoice book: a payment booked against a receivable (the paid amount raised
// and the payment row inserted together, a cash receipt numbered in the same transaction), a
// payment row deleted with the paid amount lowered, an invoice deleted with its book row, items,
// payments and receivable, and an invoice read back from the book. Every write runs in one
// QuorvelFbTransaction on the connection of the store given, and the stores change in memory
// only after the commit. Rows are keyed by the invoice's series and number.
//
// GUI thread (the stores); WritePayment touches only its transaction.
#include <functional>
#include <vector>

#include "app/InvoiceFormRecord.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

// Cells of a payment row (POKLADNA_211, BANKOVNIUCTY_221, EVIDENCEZAPOCTU).
enum PaymentCell {
    PAYMENT_DATE = 0,
    PAYMENT_INVOICE_SERIES = 1,
    PAYMENT_INVOICE_NUMBER = 2,
    PAYMENT_DOCUMENT_CODE = 3,
    PAYMENT_DOCUMENT_NUMBER = 4,
    PAYMENT_TEXT = 6,
    PAYMENT_CUSTOMER = 7,
    PAYMENT_INCOME = 8,
    PAYMENT_CURRENCY = 12,
};

// The kind of a series by its TYPUHRADY letter (either case): 'H' cash, 'B' bank, 'Z' offset,
// 0 for any other.
char PaymentKindOf(const CString& typeText);
// The payment table of a kind; nullptr for none.
const char* PaymentTableOf(char kind);

// The view position of the first receivable of the number and series (compared exactly), -1.
int FindReceivable(const QuorvelDw& receivables, int number, const CString& series);

struct PaymentBooking {
    char kind = 0;
    int receivableIndex = -1; // INDEXZAZNAMU of the receivable
    DateInt date = 0;
    double amount = 0; // rounded to cents before it is written
    CString invoiceSeries;
    int invoiceNumber = 0;
    CString text;
    int customer = 0;
    CString currency;
    CString documentCode;
    int documentNumber = 0;
    // A cash receipt's series row in CISELNIKDOKLADU: its number is taken in the transaction
    // (documentNumber is then ignored); -1 when the number was taken already.
    int takeNumberFromSeries = -1;
    // The key the booking writes with its row and its repeat looks for first ("" none).
    CString actionKey;
};

struct PaymentBookingResult {
    bool booked = false;
    double paid = 0;                 // the receivable's CELKEMDAL after the booking
    std::vector<QuorvelFbValue> row; // the payment row as SELECT * gives it
    int documentNumber = 0;          // the receipt number written
    bool doneBefore = false;         // an earlier try of the key booked it: nothing written now
};

// What a payment is, for the key its repeat carries: receivable, kind, series (its key), document,
// date and amount in cents.
CString PaymentWhat(const PaymentBooking& booking, int series);

// Raises CELKEMDAL and inserts the payment row in the transaction (not committed). False when a
// statement failed or the receivable is gone.
bool WritePayment(QuorvelFbTransaction& transaction, const PaymentBooking& booking,
                  PaymentBookingResult& result);

// Asked inside the payment's transaction with the receivable's invoiced and paid amounts as the
// database holds them then: false declines the payment (nothing is written).
using PaymentConfirmation = std::function<bool(double invoiced, double paid)>;

// Books the payment in a transaction of its own on the receivables' connection; after the commit
// the receivable's cell 7 and the payment store (its row appended) follow, and the series
// store's number when one was taken. The failure is shown in its box; nothing then changes.
// The booking's key is looked up first: found, nothing is written or asked, and the result is the
// payment its earlier try booked (doneBefore). `confirm`, when given, is asked next in the
// transaction.
PaymentBookingResult BookPayment(QuorvelDw& receivables, QuorvelDw& payments, const PaymentBooking& booking,
                                 QuorvelDw* series = nullptr, const PaymentConfirmation& confirm = {});

// Deletes the payment row with the key and lowers CELKEMDAL of the receivable of its series,
// number and currency by the amount, in one transaction; memory follows the commit. True when
// the row was deleted.
bool DeletePaymentRow(QuorvelDw& payments, QuorvelDw& receivables, int paymentIndex,
                      const CString& invoiceSeries, int invoiceNumber, const CString& currency,
                      double amount);

// The stores that hold rows of a booked invoice; any may be null.
struct BookStores {
    QuorvelDw* receivables = nullptr;
    QuorvelDw* book = nullptr;
    QuorvelDw* bookItems = nullptr;
    QuorvelDw* cash = nullptr;
    QuorvelDw* bank = nullptr;
    QuorvelDw* offsets = nullptr;
};

// Deletes the invoice of the series and number from the six tables in one transaction on the
// receivables' connection, and puts the advances its rows settled back into the register in the
// same transaction; after the commit the rows leave the stores (the register's store is the
// caller's to read again). False (shown) when it
// failed: the database and the stores are unchanged.
bool DeleteBookedInvoice(const BookStores& stores, int receivableIndex, const CString& series, int number);

enum BookLoadResult { BOOK_LOAD_FAILED = -1, BOOK_LOAD_MISSING = 0, BOOK_LOAD_DONE = 1 };

// The invoice read back from the book.
struct LoadedInvoice {
    int customerIndex = -1;
    int recipientIndex = -1;
};

// Reads the book row and the item rows of the series and number through two temporary stores on
// the connection of `login`, with bound values. On BOOK_LOAD_DONE every item of the invoice is
// cleared and the rows put in place of CISLORADKU (rows outside 0-350 skipped); number, dates,
// header texts, series and currency come from the book row. Otherwise the invoice is unchanged.
BookLoadResult LoadInvoiceFromBook(const QuorvelDw& login, int number, const CString& series,
                                   InvoiceFormRecord& invoice, LoadedInvoice& loaded);

} // namespace QuorvelUniDLL
