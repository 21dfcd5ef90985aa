// Booking, deleting and loading invoice-book rows in one transaction each.
#include "invoicebook/BookPayments.h"

#include <cstring>
#include <memory>

#include "invoice/InvoiceBook.h"
#include "invoicebook/BookFilters.h"
#include "store/ActionKey.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {

namespace {

// Books and deletes payments, deletes booked invoices and reads one back into the form. Each write
// runs in a single transaction, and the stores in memory change only after its commit, so a
// failure leaves them as they were. A payment touches two tables: its own row in the cash, bank or
// offset table, and the paid sum CELKEMDAL of the receivable, which must move together.
// BookPayment first looks for its action key, so repeating a booking that already went through
// returns the earlier result and does not pay twice.
const char* const kPaymentColumns =
    "RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, KODPLATBY, CISLOPLATBY, VARSYMBOL, TEXTPLATBY, "
    "INDEXODBERATELE, PRIJEM, VYDEJ, VYKON, ANALYTIKA, MENAPLATBY";

// Offsets name their date column differently from cash and bank. Any other kind gets the payment
// date column, so callers check the kind with PaymentTableOf first.
const char* DateColumnOf(char kind) {
    return kind == 'Z' ? "DATUMZAPOCTU" : "DATUMPLATBY";
}

// The record of the key in the store; nullptr when it holds none.
QuorvelDwRecord* RecordOf(QuorvelDw& store, int index) {
    const int position = store.FindPosition(index);
    return position >= 0 ? store.viewOrder[position] : nullptr;
}

// Removes the records for which the test holds.
template <typename Test> void RemoveWhere(QuorvelDw* store, Test test) {
    if (!store)
        return;
    // The keys are collected first, so that no record is removed while viewOrder is being walked.
    std::vector<int> keys;
    for (const QuorvelDwRecord* record : store->viewOrder)
        if (test(*store, *record))
            keys.push_back(record->index);
    for (int key : keys)
        store->RemoveRecord(key);
}

// A payment or book row of the series and number (cells of the series and the number).
bool RowOf(const QuorvelDw& store, const QuorvelDwRecord& record, int seriesCell, int numberCell,
           const CString& series, int number) {
    // Both parts must match, since the same number can occur in another series. The number is
    // compared first, which spares the text conversion for most rows that differ.
    return static_cast<int>(ReceivableAmount(store, record, numberCell)) == number &&
           ReceivableText(store, record, seriesCell) == series;
}

double FbAmount(const QuorvelFbValue& v) {
    return v.kind == QuorvelFbValue::FB_DOUBLE ? v.real : static_cast<double>(v.number);
}

// The payment an earlier try of the booking's key booked, looked up in the transaction: 1 with
// the receivable's paid amount and the payment row in the result, 0 when the key is not there, -1
// when the look-up failed (shown).
int FindBookedPayment(QuorvelFbTransaction& transaction, const PaymentBooking& booking,
                      PaymentBookingResult& result) {
    int paymentKey = 0;
    const int found = FindActionKey(transaction, booking.actionKey, paymentKey);
    if (found != 1)
        return found;
    const char* table = PaymentTableOf(booking.kind);
    if (!table) {
        transaction.Fail("Neznámý druh platby.");
        return -1;
    }
    CString select;
    // The columns come in the same order as in the RETURNING list of WritePayment: date, payment
    // columns, mark, key. Both paths can therefore hand their row to the payments store in the
    // same way.
    select.Format("SELECT %s, %s, VYBERZAZNAMU, INDEXZAZNAMU FROM %s WHERE INDEXZAZNAMU = ?",
                  DateColumnOf(booking.kind), kPaymentColumns, table);
    std::vector<std::vector<QuorvelFbValue>> payment, paid;
    if (transaction.Query(select, {paymentKey}, payment) < 0 ||
        transaction.Query("SELECT CELKEMDAL FROM ODBERATELE_311 WHERE INDEXZAZNAMU = ?",
                          {booking.receivableIndex}, paid) < 0)
        return -1;
    // The key proves that the payment was booked, but without the receivable there is no paid sum
    // to report, so this ends as a failure.
    if (paid.empty()) {
        transaction.Fail("Pohledávka faktury již v knize není.");
        return -1;
    }
    result.doneBefore = true;
    // The payment row may have been deleted since it was booked. The booking still counts as done;
    // the row then stays empty and no payment is put into the store.
    if (!payment.empty()) {
        result.row = payment[0];
        result.documentNumber = static_cast<int>(result.row[PAYMENT_DOCUMENT_NUMBER].number);
    }
    result.paid = FbAmount(paid[0][0]);
    return 1;
}

// Memory follows a booked payment: the receivable's paid amount and the payment row.
PaymentBookingResult& FollowBookedPayment(QuorvelDw& receivables, QuorvelDw& payments, int receivableIndex,
                                          PaymentBookingResult& result) {
    result.booked = true;
    // The paid sum is the one the database returned, not the old cell plus the amount, so payments
    // booked elsewhere are included. A receivable that the store does not hold is passed over.
    if (QuorvelDwRecord* receivable = RecordOf(receivables, receivableIndex))
        receivable->cells[RECEIVABLE_PAID] = receivables.CellFromValue(RECEIVABLE_PAID, result.paid);
    // Kept and put back, so that adding the row does not shift the record the user stands on in
    // the payments store.
    const int current = receivables.currentPosition;
    if (!result.row.empty())
        PutWrittenRow(payments, result.row);
    receivables.currentPosition = current;
    return result;
}

} // namespace

// Returns a position in viewOrder, not a record key, so it holds only until the view changes.
// Hidden rows are searched too; -1 means no match.
int FindReceivable(const QuorvelDw& receivables, int number, const CString& series) {
    for (int p = 0; p < static_cast<int>(receivables.viewOrder.size()); ++p)
        if (RowOf(receivables, *receivables.viewOrder[p], RECEIVABLE_SERIES, RECEIVABLE_NUMBER, series,
                  number))
            return p;
    return -1;
}

// The type must be exactly one letter, in either case; an empty or longer text gives 0, for which
// PaymentTableOf has no table.
char PaymentKindOf(const CString& typeText) {
    if (typeText.GetLength() != 1)
        return 0;
    switch (typeText.GetString()[0]) {
    case 'H':
    case 'h':
        return 'H';
    case 'B':
    case 'b':
        return 'B';
    case 'Z':
    case 'z':
        return 'Z';
    default:
        return 0;
    }
}

const char* PaymentTableOf(char kind) {
    switch (kind) {
    case 'H':
        return "POKLADNA_211";
    case 'B':
        return "BANKOVNIUCTY_221";
    case 'Z':
        return "EVIDENCEZAPOCTU";
    default:
        return nullptr;
    }
}

// Puts everything that makes up a booking into one text, so equal bookings give equal texts. The
// amount goes in as cents to keep double noise out: receivable 15, kind H, series 3, code PP,
// number 7, 5 March 2024 and 12.50 give "15|H|3|PP|7|20240305|1250".
CString PaymentWhat(const PaymentBooking& booking, int series) {
    CString what;
    what.Format("%d|%c|%d|%s|%d|%d|%lld", booking.receivableIndex, booking.kind, series,
                booking.documentCode.GetString(), booking.documentNumber, static_cast<int>(booking.date),
                MoneyCents(booking.amount));
    return what;
}

// Does its work in the caller's transaction and does not commit; after false the caller must not
// commit either, as the receivable may already be raised. The result is filled only once every
// statement has succeeded.
bool WritePayment(QuorvelFbTransaction& transaction, const PaymentBooking& booking,
                  PaymentBookingResult& result) {
    const char* table = PaymentTableOf(booking.kind);
    if (!table) {
        transaction.Fail("Neznámý druh platby.");
        return false;
    }
    // Rounded once, so the same value is added to the receivable and stored in the payment row.
    const double amount = RoundAmount(booking.amount, ROUND_2_DECIMALS);
    std::vector<QuorvelFbValue> paid;
    // The sum is raised inside the database, so it does not depend on a value read earlier.
    // Updating the receivable first also makes two bookings of the same invoice meet here, before
    // either takes a document number.
    const int updated =
        transaction.ExecuteReturning("UPDATE ODBERATELE_311 SET CELKEMDAL = COALESCE(CELKEMDAL, 0) + ? WHERE "
                                     "INDEXZAZNAMU = ? RETURNING CELKEMDAL",
                                     {amount, booking.receivableIndex}, paid);
    // No row updated means the receivable is gone, and that message is set here. Other results
    // return without setting a message of their own.
    if (updated != 1) {
        if (updated == 0)
            transaction.Fail("Pohledávka faktury již v knize není.");
        return false;
    }
    int number = booking.documentNumber;
    // A series key of 0 or more means the document number is drawn now, in this transaction, so it
    // is used up only together with the payment. Otherwise the number in the booking is used as
    // given.
    if (booking.takeNumberFromSeries >= 0) {
        number = TakeDocumentNumber(transaction, "CISELNIKDOKLADU", booking.takeNumberFromSeries);
        if (number < 0)
            return false;
    }
    CString statement;
    // The 14 values follow the column list: date, the twelve payment columns, key. PRIJEM gets the
    // amount and VYDEJ the literal 0. The key comes from the sequence named after the table, such
    // as SI_POKLADNA_211. The table name can be formatted in because it is one of the constants of
    // PaymentTableOf.
    statement.Format(
        "INSERT INTO %s (%s, %s, INDEXZAZNAMU) VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, 0, NULL, NULL, "
        "?, NEXT VALUE FOR %s) RETURNING %s, %s, VYBERZAZNAMU, INDEXZAZNAMU",
        table, DateColumnOf(booking.kind), kPaymentColumns, (CString("SI_") + table).GetString(),
        DateColumnOf(booking.kind), kPaymentColumns);
    std::vector<QuorvelFbValue> row;
    // INDEXZAZNAMU is last in the RETURNING list, so row.back() is the new payment's key. It is
    // read only after exactly one row came back. The action key is written in the same
    // transaction, so it exists only if the payment does.
    if (transaction.ExecuteReturning(statement,
                                     {static_cast<int>(booking.date), booking.invoiceSeries,
                                      booking.invoiceNumber, booking.documentCode, number, booking.text,
                                      booking.customer, amount, booking.currency},
                                     row) != 1 ||
        !WriteActionKey(transaction, booking.actionKey, table, static_cast<int>(row.back().number)))
        return false;
    result.paid = FbAmount(paid[0]);
    result.row = std::move(row);
    result.documentNumber = number;
    return true;
}

// Without a confirmation the payment is booked straight away. When booked is not set in the
// result, nothing was written, whether the user declined or a step failed.
PaymentBookingResult BookPayment(QuorvelDw& receivables, QuorvelDw& payments, const PaymentBooking& booking,
                                 QuorvelDw* series, const PaymentConfirmation& confirm) {
    PaymentBookingResult result;
    {
        // The inner block ends the transaction before the stores are changed below.
        QuorvelFbTransaction transaction(receivables);
        // Looked up before the confirmation, so repeating a finished booking does not ask the user
        // again.
        const int found = FindBookedPayment(transaction, booking, result);
        if (found < 0)
            return PaymentBookingResult();
        if (found == 1)
            return FollowBookedPayment(receivables, payments, booking.receivableIndex, result);
        if (confirm) {
            std::vector<std::vector<QuorvelFbValue>> rows;
            // Reads the sums from the database rather than the store, so the question is put with
            // the current invoiced and paid amounts.
            if (transaction.Query("SELECT CELKEMMD, CELKEMDAL FROM ODBERATELE_311 WHERE INDEXZAZNAMU = ?",
                                  {booking.receivableIndex}, rows) < 0)
                return result;
            if (rows.empty()) {
                transaction.Fail("Pohledávka faktury již v knize není.");
                return result;
            }
            if (!confirm(FbAmount(rows[0][0]), FbAmount(rows[0][1])))
                return result;
        }
        // WritePayment may have filled the result before the commit fails, so an empty one is
        // returned instead of row data that was not kept.
        if (!WritePayment(transaction, booking, result) || !transaction.Commit())
            return PaymentBookingResult();
    }
    FollowBookedPayment(receivables, payments, booking.receivableIndex, result);
    // Moves the series record in memory on to the next free number: after document 41 its cell
    // holds 42. Needed only when the number was drawn from the series during this booking.
    if (series && booking.takeNumberFromSeries >= 0)
        if (QuorvelDwRecord* row = RecordOf(*series, booking.takeNumberFromSeries))
            row->cells[2] = series->CellFromValue(2, result.documentNumber + 1);
    return result;
}

// The receivable is found by invoice number, series and currency, since the caller passes no key
// for it. The amount must be the one the payment added, or the paid sum no longer matches the
// remaining payments.
bool DeletePaymentRow(QuorvelDw& payments, QuorvelDw& receivables, int paymentIndex,
                      const CString& invoiceSeries, int invoiceNumber, const CString& currency,
                      double amount) {
    const CString table = payments.GetTableName();
    // The statement takes its table name from this list, not from the store, so only these three
    // names can reach the DELETE. The comparison ignores case.
    const char* known[] = {"POKLADNA_211", "BANKOVNIUCTY_221", "EVIDENCEZAPOCTU"};
    CString payTable;
    for (const char* name : known)
        if (table.CompareNoCase(name) == 0)
            payTable = name;
    std::vector<QuorvelFbValue> lowered;
    {
        QuorvelFbTransaction transaction(payments);
        if (payTable.IsEmpty()) {
            transaction.Fail("Tabulka plateb není známa.");
            return false;
        }
        const int deleted =
            transaction.Execute("DELETE FROM " + payTable + " WHERE INDEXZAZNAMU = ?", {paymentIndex});
        // Zero rows means the payment was already deleted, perhaps from another workstation.
        // Stopping here keeps its amount from being subtracted a second time.
        if (deleted != 1) {
            if (deleted == 0)
                transaction.Fail("Záznam platby již v tabulce není.");
            return false;
        }
        // Only a negative result is a failure. When no receivable matches, the payment is still
        // deleted and lowered stays empty.
        if (transaction.ExecuteReturning(
                "UPDATE ODBERATELE_311 SET CELKEMDAL = COALESCE(CELKEMDAL, 0) - ? WHERE "
                "CISLODOKLADU = ? AND RADADOKLADU = ? AND MENA = ? RETURNING "
                "INDEXZAZNAMU, CELKEMDAL",
                {RoundAmount(amount, ROUND_2_DECIMALS), invoiceNumber, invoiceSeries, currency},
                lowered) < 0 ||
            !transaction.Commit())
            return false;
    }
    payments.RemoveRecord(paymentIndex);
    // Two values, the key and the new paid sum, are there only if a receivable was lowered; the
    // store then takes the sum from the database.
    if (lowered.size() == 2)
        if (QuorvelDwRecord* receivable = RecordOf(receivables, static_cast<int>(lowered[0].number)))
            receivable->cells[RECEIVABLE_PAID] = receivables.CellFromValue(RECEIVABLE_PAID, lowered[1]);
    return true;
}

// Removes the invoice with its items, payments and receivable, and returns the advances it settled
// to the register. Either all of it happens or none. The other stores may be null, but the
// receivables store is required, as it opens the transaction.
bool DeleteBookedInvoice(const BookStores& stores, int receivableIndex, const CString& series, int number) {
    if (!stores.receivables)
        return false;
    {
        QuorvelFbTransaction transaction(*stores.receivables);
        // Every statement takes the number first and the series second, which lets one loop run
        // them with the same parameters. A new one must keep that order.
        const char* const statements[] = {
            "DELETE FROM POKLADNA_211 WHERE CISLOUHRAZENEHODOKLADU = ? AND RADAUHRAZENEHODOKLADU = ?",
            "DELETE FROM BANKOVNIUCTY_221 WHERE CISLOUHRAZENEHODOKLADU = ? AND RADAUHRAZENEHODOKLADU = ?",
            "DELETE FROM EVIDENCEZAPOCTU WHERE CISLOUHRAZENEHODOKLADU = ? AND RADAUHRAZENEHODOKLADU = ?",
            "DELETE FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = ? AND RADAZODEDEV = ?",
            "DELETE FROM KNIHAFAKTUR WHERE CISLOFA = ? AND RADAFA = ?",
        };
        // The advances the invoice settled go back into the register under their keys.
        if (transaction.Execute(
                "INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, "
                "DOKLADZALOHY, POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, INDEXZAZNAMU) SELECT "
                "DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
                "POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, INDEXZAZNAMU FROM VYUCTOVANEZALOHY WHERE "
                "CISLOFA = ? AND RADAFA = ?",
                {number, series}) < 0 ||
            transaction.Execute("DELETE FROM VYUCTOVANEZALOHY WHERE CISLOFA = ? AND RADAFA = ?",
                                {number, series}) < 0)
            return false;
        // Deleting no rows is no error here: an invoice without payments simply has none to
        // remove.
        for (const char* statement : statements)
            if (transaction.Execute(statement, {number, series}) < 0)
                return false;
        if (transaction.Execute("DELETE FROM ODBERATELE_311 WHERE INDEXZAZNAMU = ?", {receivableIndex}) < 0 ||
            !transaction.Commit())
            return false;
    }
    auto payment = [&](const QuorvelDw& s, const QuorvelDwRecord& r) {
        return RowOf(s, r, PAYMENT_INVOICE_SERIES, PAYMENT_INVOICE_NUMBER, series, number);
    };
    RemoveWhere(stores.cash, payment);
    RemoveWhere(stores.bank, payment);
    RemoveWhere(stores.offsets, payment);
    // Cells 28 and 0 are the series and number of KNIHAFAKTUR, the same positions that
    // LoadInvoiceFromBook reads.
    RemoveWhere(stores.book, [&](const QuorvelDw& s, const QuorvelDwRecord& r) {
        return RowOf(s, r, 28, 0, series, number);
    });
    // In the item rows the series is cell 8 and the number cell 7.
    RemoveWhere(stores.bookItems, [&](const QuorvelDw& s, const QuorvelDwRecord& r) {
        return RowOf(s, r, 8, 7, series, number);
    });
    stores.receivables->RemoveRecord(receivableIndex);
    return true;
}

// Reads all four sets of rows before it touches the form, so a failed read or a missing invoice
// leaves the edited invoice as it was. Keep new reads above the clearing loop.
BookLoadResult LoadInvoiceFromBook(const QuorvelDw& login, int number, const CString& series,
                                   InvoiceFormRecord& invoice, LoadedInvoice& loaded) {
    if (!login.fbSql)
        return BOOK_LOAD_FAILED;
    const QuorvelDw::FbSql& sql = *login.fbSql;
    // The number and the series fill the two placeholders in that order, so each select must name
    // its number column first.
    auto open = [&](const char* name, const char* select) {
        return std::make_unique<QuorvelDw>(name, select, std::vector<QuorvelFbValue>{number, series},
                                           sql.GetUser(), sql.GetPassword(), sql.GetServer(),
                                           sql.GetDatabaseFile(), sql.kind, true);
    };
    // The version of the booked row (its latest booking's mark; a take's never is one), read before
    // the row: a write since then leaves a later one, and the form writes over the row only while
    // this one stays its version.
    std::unique_ptr<QuorvelDw> marks =
        open("ZnackyFaktur",
             "SELECT FIRST 1 ZNACKA, 0 AS VYBERZAZNAMU, INDEXZAZNAMU FROM ZNACKYFAKTUR WHERE CISLOFA = ? "
             "AND RADAFA = ? AND ZNACKA NOT STARTING WITH 'T' ORDER BY INDEXZAZNAMU DESC");
    // A failed read also yields no records; without this test it would look like an invoice that
    // has no mark.
    if (marks->fbSql && marks->fbSql->readFailed)
        return BOOK_LOAD_FAILED;
    const CString mark = marks->recordCount > 0 ? ReceivableText(*marks, *marks->viewOrder[0], 0) : CString();
    std::unique_ptr<QuorvelDw> book =
        open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR WHERE CISLOFA = ? AND RADAFA = ?");
    if (book->fbSql && book->fbSql->readFailed)
        return BOOK_LOAD_FAILED;
    // The read itself worked, so the invoice really is not in the book, which the caller can tell
    // apart from a failure.
    if (book->recordCount < 1)
        return BOOK_LOAD_MISSING;
    std::unique_ptr<QuorvelDw> items = open(
        "KnihaFakturPolozky",
        "SELECT * FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = ? AND RADAZODEDEV = ? ORDER BY CISLORADKU");
    if (items->fbSql && items->fbSql->readFailed)
        return BOOK_LOAD_FAILED;
    // The advances the invoice settles, each with its row: a booking over the invoice puts back
    // those its rows no longer settle.
    std::unique_ptr<QuorvelDw> advances =
        open("VyuctovaneZalohy", "SELECT CISLORADKU, VYBERZAZNAMU, INDEXZAZNAMU FROM VYUCTOVANEZALOHY WHERE "
                                 "CISLOFA = ? AND RADAFA = ? AND CISLORADKU IS NOT NULL");
    if (advances->fbSql && advances->fbSql->readFailed)
        return BOOK_LOAD_FAILED;

    // Clears every item first, because the book holds only the ticked rows and the others would
    // keep contents of the previous invoice. Flags other than these three are left alone.
    for (InvoiceItemRecord& item : invoice.items) {
        item.name = MakeStoredText("");
        item.unit = MakeStoredText("");
        item.unitPrice = item.quantity = item.total = 0;
        item.flags &= ~(ITEM_SELECTED | ITEM_FOUND | ITEM_MOVED);
        item.vatCode = 'Z';
        item.settledAdvance = 0;
    }
    const QuorvelDwRecord& row = *book->viewOrder[0];
    auto integer = [&](int column) { return static_cast<int>(ReceivableAmount(*book, row, column)); };
    auto text = [&](int column) { return MakeStoredText(ReceivableText(*book, row, column)); };
    // Columns are addressed by their position in SELECT *, so the order of columns in KNIHAFAKTUR
    // matters: 0 is the number, 26 the currency and 28 the series.
    invoice.number = integer(0);
    invoice.numberShown = false; // a booked number is the invoice's own
    ForgetNumberUse(invoice);
    invoice.numberOrigin = NUMBER_OPENED;
    KnowBookedVersion(invoice, mark);
    invoice.issueDate = integer(1);
    invoice.vatDate = integer(2);
    invoice.dueDate = integer(3);
    // The customer and the recipient are handed back as keys only; filling in their details is
    // left to the caller.
    loaded.customerIndex = integer(4);
    loaded.recipientIndex = integer(5);
    invoice.orderNumber = text(6);
    invoice.paymentMethod = text(7);
    invoice.constantSymbol = text(8);
    invoice.headerText1 = text(9);
    invoice.headerText2 = text(10);
    invoice.text8 = text(11);
    invoice.text9 = text(12);
    invoice.formName = text(13);
    invoice.currency = text(26);
    invoice.seriesCode = text(28);
    for (const QuorvelDwRecord* itemRow : items->viewOrder) {
        // The stored row number is the item's place in the form, so row 3 returns to items[3] and
        // gaps stay empty. A number outside the array is skipped.
        const int n = static_cast<int>(ReceivableAmount(*items, *itemRow, 0));
        if (n < 0 || n >= INVOICE_ITEM_COUNT)
            continue;
        InvoiceItemRecord& item = invoice.items[n];
        item.name = MakeStoredText(ReceivableText(*items, *itemRow, 1));
        item.unitPrice = ReceivableAmount(*items, *itemRow, 2);
        item.quantity = ReceivableAmount(*items, *itemRow, 3);
        item.unit = MakeStoredText(ReceivableText(*items, *itemRow, 4));
        item.total = ReceivableAmount(*items, *itemRow, 5);
        const CString vat = ReceivableText(*items, *itemRow, 6);
        item.vatCode = vat.IsEmpty() ? 'Z' : vat.GetString()[0];
        // Only ticked rows are booked, so every row read back counts again.
        item.flags |= ITEM_SELECTED;
    }
    // Must run after the items are loaded: an advance is attached only to a row that the loop
    // above has ticked. What is kept is the key of the settled advance.
    for (const QuorvelDwRecord* settled : advances->viewOrder) {
        const int n = static_cast<int>(ReceivableAmount(*advances, *settled, 0));
        if (n >= 0 && n < INVOICE_ITEM_COUNT && (invoice.items[n].flags & ITEM_SELECTED))
            invoice.items[n].settledAdvance = settled->index;
    }
    return BOOK_LOAD_DONE;
}

} // namespace QuorvelUniDLL
