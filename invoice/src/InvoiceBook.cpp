// The invoice book rows of an invoice and their writing in one transaction.
#include "invoice/InvoiceBook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "app/SettledAdvanceRows.h"
#include "invoice/ItemPages.h"
#include "store/DatabaseFailure.h"
#include "store/DateInt.h"
#include "store/QuorvelFbTransaction.h"

using QuorvelUniDLL::DatabaseFailure;
using QuorvelUniDLL::NoteDatabaseFailureTold;
using QuorvelUniDLL::QuorvelDw;
using QuorvelUniDLL::QuorvelDwRecord;
using QuorvelUniDLL::QuorvelFbTransaction;
using QuorvelUniDLL::QuorvelFbValue;

const char* const INVOICE_BOOK_COLUMN_NAMES[INVOICE_BOOK_COLUMNS] = {
    "CISLOFA",         "DATUMVYSTA",      "DATUMDPH",
    "DATUMSPLA",       "NUMODBERATEL",    "NUMPRIJEMCE",
    "CISLOOBJEDNAVKY", "FORMAUHRADY",     "KONSTSYMBOL",
    "TEXTTOP",         "TEXTBOTTOM",      "TEXTHLAVICKA",
    "TEXTPATA",        "NAZEVVZORU",      "SUMBDPHZAKLADNI",
    "SUMDPHZAKLADNI",  "SUMSDPHZAKLADNI", "SUMBDPHSNIZENA",
    "SUMDPHSNIZENA",   "SUMSDPHSNIZENA",  "SUMBEZDPH0",
    "SUMMIMODPH",      "CELKEMKUHRADE",   "ZAOKROUHLENICELKU",
    "ZAOKROUHLENIDPH", "CENYSDPH",        "MENA",
    "REZERVATEXT",     "RADAFA",          "SUMBDPHDSNIZENA",
    "SUMDPHDSNIZENA",  "SUMSDPHDSNIZENA"};

const char* const INVOICE_BOOK_ITEM_COLUMN_NAMES[INVOICE_BOOK_ITEM_COLUMNS] = {
    "CISLORADKU",  "NAZEVPOLOZKY", "CENAZAMJ",     "MNOZSTVI",   "JEDNOTKA",
    "CENAPOLOZKY", "SAZBAPOLOZKY", "CISLOZODEDEV", "RADAZODEDEV"};

const int RECEIVABLE_WRITTEN_COLUMNS[8] = {0, 1, 2, 4, 5, 6, 10, 11};

namespace {

const char* const kReceivableColumnNames[8] = {"DATUMVYSTAVENIPOHL",
                                               "DATUMSPLATNOSTIPOHL",
                                               "CISLODOKLADU",
                                               "TEXTPOHL",
                                               "ODBERATELPOHL",
                                               "CELKEMMD",
                                               "MENA",
                                               "RADADOKLADU"};

// The VAT letter as a one-character text ("" for none).
CString VatText(char code) {
    return code ? CString(code, 1) : CString();
}

// "A, B, C" and "?, ?, ?" of the names.
void ColumnLists(const char* const* names, int count, CString& columns, CString& markers) {
    for (int i = 0; i < count; ++i) {
        columns += CString(i ? ", " : "") + names[i];
        markers += i ? ", ?" : "?";
    }
}

// "A = ?, B = ?" of the names.
CString Assignments(const char* const* names, int count) {
    CString text;
    for (int i = 0; i < count; ++i)
        text += CString(i ? ", " : "") + names[i] + " = ?";
    return text;
}

CString InsertStatement(const char* table, const char* const* names, int count, const char* sequence) {
    CString columns, markers, statement;
    ColumnLists(names, count, columns, markers);
    statement.Format("INSERT INTO %s (%s, INDEXZAZNAMU) VALUES (%s, NEXT VALUE FOR %s)", table,
                     columns.GetString(), markers.GetString(), sequence);
    return statement;
}

// The first row of a query by number and series, empty when there is none; false on failure.
bool QueryRow(QuorvelFbTransaction& tr, const char* statement, const std::vector<QuorvelFbValue>& key,
              std::vector<QuorvelFbValue>& row) {
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (tr.Query(statement, key, rows) < 0)
        return false;
    row = rows.empty() ? std::vector<QuorvelFbValue>() : std::move(rows.front());
    return true;
}

// Puts the rows of a committed write into the stores: true when it was committed.
bool PutCommittedRows(QuorvelDw& book, QuorvelDw& receivables, const InvoiceBookWrite& written) {
    if (written.result != BOOK_SAVED)
        return false;
    PutWrittenRow(book, written.bookRow);
    PutWrittenRow(receivables, written.receivableRow);
    return true;
}

// Moves the advance the item row settles from the register to the invoice's settled advances,
// with the row: false when a statement failed or the advance is gone (settled by another invoice),
// the transaction failed.
bool TakeAdvanceOutOfRegister(QuorvelFbTransaction& tr, const InvoiceBookItemRecord& item) {
    const int kept = tr.Execute(
        "INSERT INTO VYUCTOVANEZALOHY (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
        "POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, RADAFA, CISLOFA, CISLORADKU, INDEXZAZNAMU) SELECT "
        "DATUMVYSTAVENI, "
        "DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, ?, ?, "
        "?, "
        "INDEXZAZNAMU FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = ?",
        {item.cells[8], item.cells[7], item.cells[0], item.settledAdvance});
    const int deleted =
        kept < 0 ? -1 : tr.Execute("DELETE FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = ?", {item.settledAdvance});
    if (deleted == 1)
        return true;
    if (deleted == 0) {
        CString text;
        text.Format("Zálohu z řádku %d (%s) již evidence záloh neobsahuje, byla vyúčtována jinou fakturou.\n"
                    "Odstraňte řádek zálohy z faktury a fakturu uložte znovu.",
                    static_cast<int>(item.cells[0].number) + 1, item.cells[1].text.GetString());
        tr.Fail(text, "Uložení faktury");
        // The box tells why the invoice was not booked: the save adds none of its own.
        NoteDatabaseFailureTold(DatabaseFailure::other, std::string(), std::string());
    }
    return false;
}

// Fails the transaction with its box when the advance the item row settles is in another currency
// than the invoice (its currency changed after the advance was settled into it), as its amount
// would be deducted as if it were the invoice's; an empty currency on either side is the national
// one. False when the transaction failed.
bool AdvanceInInvoiceCurrency(QuorvelFbTransaction& tr, const InvoiceBookItemRecord& item,
                              const CString& invoiceCurrency) {
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (tr.Query("SELECT A.MENAZALOHY, (SELECT FIRST 1 NARODNIMENA FROM PARAMFAKTURA ORDER BY INDEXZAZNAMU) "
                 "FROM (SELECT MENAZALOHY FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = ? UNION ALL SELECT "
                 "MENAZALOHY FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = ?) A",
                 {item.settledAdvance, item.settledAdvance}, rows) < 0)
        return false;
    if (rows.empty())
        return true; // gone from the register: the take tells it
    const CString national = rows[0][1].text;
    const CString refusal = AdvanceCurrencyRefusal(CurrencyOrNational(rows[0][0].text, national),
                                                   CurrencyOrNational(invoiceCurrency, national));
    if (refusal.IsEmpty())
        return true;
    CString text;
    text.Format("Zálohu z řádku %d (%s) nelze odečíst. ", static_cast<int>(item.cells[0].number) + 1,
                item.cells[1].text.GetString());
    tr.Fail(text + refusal +
                "\nOdstraňte řádek zálohy z faktury nebo změňte měnu faktury a fakturu uložte znovu.",
            "Uložení faktury");
    // The box tells why the invoice was not booked: the save adds none of its own.
    NoteDatabaseFailureTold(DatabaseFailure::other, std::string(), std::string());
    return false;
}

// The advance the item row settles, by its key: one the invoice's series and number settle already
// (the booking written over) stays with the invoice, on the row that names it now; any other is
// taken out of the register, and one settled elsewhere fails the transaction with its box.
// `settled` holds the advances of the rows before it: a second row naming one of them is refused
// as one settled elsewhere. An advance in another currency than the invoice's (`currency`) fails
// the transaction with its box. False when the transaction failed.
bool SettleRowAdvance(QuorvelFbTransaction& tr, const InvoiceBookItemRecord& item, const CString& currency,
                      std::vector<int>& settled) {
    const int key = item.settledAdvance;
    if (!AdvanceInInvoiceCurrency(tr, item, currency))
        return false;
    if (std::find(settled.begin(), settled.end(), key) == settled.end()) {
        const int own = tr.Execute("UPDATE VYUCTOVANEZALOHY SET CISLORADKU = ? WHERE INDEXZAZNAMU = ? AND "
                                   "CISLOFA = ? AND RADAFA = ?",
                                   {item.cells[0], key, item.cells[7], item.cells[8]});
        if (own < 0)
            return false;
        if (own == 0 && !TakeAdvanceOutOfRegister(tr, item))
            return false;
    } else if (!TakeAdvanceOutOfRegister(tr, item)) {
        return false;
    }
    settled.push_back(key);
    return true;
}

// The advances the invoice's series and number settled on a row that no row of the booking now
// settles (deleted, unticked, or naming another advance) go back into the register under their
// keys. Those settled before their rows were kept (no row) stay with the invoice.
void ReturnUnsettledAdvances(QuorvelFbTransaction& tr, const std::vector<QuorvelFbValue>& key,
                             const std::vector<int>& settled) {
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (tr.Query("SELECT INDEXZAZNAMU FROM VYUCTOVANEZALOHY WHERE CISLOFA = ? AND RADAFA = ? AND CISLORADKU "
                 "IS NOT NULL",
                 key, rows) < 0)
        return;
    for (const std::vector<QuorvelFbValue>& row : rows) {
        const int advance = static_cast<int>(row[0].number);
        if (std::find(settled.begin(), settled.end(), advance) != settled.end())
            continue;
        if (!ReturnAdvanceToRegister(tr, advance))
            return;
    }
}

// The result of TakeFreeInvoiceNumber when the series has no issued-invoice row.
constexpr int NO_INVOICE_SERIES = -2;

// Takes the next number of the issued-invoice series (CISELNIKDOKLADU, kind "N") with the code in
// the transaction, raising the series past it, and goes on past the numbers the book or the
// receivables of the series hold already: the free number taken. The series row stays locked
// until the transaction ends, so bookings of shown numbers follow one another. -1 after the
// failure's box; NO_INVOICE_SERIES (nothing changed) when there is no such series.
int TakeFreeInvoiceNumber(QuorvelFbTransaction& tr, const CString& series) {
    std::vector<QuorvelFbValue> row;
    if (!QueryRow(tr,
                  "SELECT FIRST 1 INDEXZAZNAMU FROM CISELNIKDOKLADU WHERE KODDOKLADU = ? AND TYPUHRADY = 'N' "
                  "ORDER BY INDEXZAZNAMU",
                  {series}, row))
        return -1;
    if (row.empty())
        return NO_INVOICE_SERIES;
    return TakeFreeNumberOfSeries(tr, static_cast<int>(row[0].number), series);
}

// The stock issues and advances the form wrote under its number, known by their keys, follow the
// number when it moves; a row that no longer names the old number stays.
void FollowMovedNumber(QuorvelFbTransaction& tr, const InvoiceFormRecord& invoice, int from, int to) {
    if (from <= 0 || from == to || invoice.recordsNumber != from)
        return;
    const CString& series = invoice.seriesCode.text;
    CString fromReference, toReference, fromDocument, toDocument;
    fromReference.Format("%s/%d", series.GetString(), from);
    toReference.Format("%s/%d", series.GetString(), to);
    fromDocument.Format("%d", from);
    toDocument.Format("%d", to);
    for (int key : invoice.issueKeys)
        tr.Execute("UPDATE SKLADVYDEJ SET FAKTURA = ? WHERE INDEXZAZNAMU = ? AND FAKTURA = ?",
                   {toReference, key, fromReference});
    for (int key : invoice.advanceKeys)
        tr.Execute("UPDATE EVIDENCEZALOH SET DOKLADZALOHY = ? WHERE INDEXZAZNAMU = ? AND DOKLADZALOHY = ?",
                   {toDocument, key, fromDocument});
}

// Takes the series' free number for a form that only showed its number, in the transaction, and
// lets the form's own records follow it: the number, -1 after the failure's box, NO_INVOICE_SERIES
// without the series.
int TakeNumberForShownInvoice(QuorvelFbTransaction& tr, const InvoiceFormRecord& invoice) {
    const int number = TakeFreeInvoiceNumber(tr, invoice.seriesCode.text);
    if (number >= 0)
        FollowMovedNumber(tr, invoice, invoice.number, number);
    return tr.Failed() && number >= 0 ? -1 : number;
}

// The result of a write that failed on a connection the server cut.
InvoiceBookSaveResult FailureKind(const QuorvelFbTransaction& tr, InvoiceBookSaveResult result) {
    return result == BOOK_FAILED && tr.ConnectionLost() ? BOOK_CONNECTION_LOST : result;
}

// Writes an invoice whose number the form only showed as a new invoice under the series' free
// number: the shown number while its series still holds it, else the next free one. The number
// tried is in the result (the shown one when none was taken); BOOK_NO_SERIES without the series.
InvoiceBookWrite WriteShownInvoiceToBook(QuorvelFbTransaction& tr, const InvoiceFormRecord& invoice,
                                         int customerIndex, int recipientIndex) {
    InvoiceBookWrite out;
    out.number = invoice.number;
    const int number = TakeNumberForShownInvoice(tr, invoice);
    if (number == NO_INVOICE_SERIES)
        out.result = BOOK_NO_SERIES;
    if (number < 0)
        return out;
    auto numbered = std::make_unique<InvoiceFormRecord>(invoice);
    numbered->number = number;
    out = WriteInvoiceToBook(tr, MakeInvoiceBookRecord(*numbered, customerIndex, recipientIndex),
                             MakeInvoiceBookItems(*numbered), MakeReceivableRecord(*numbered, customerIndex),
                             false);
    out.number = number;
    return out;
}

} // namespace

InvoiceBookRecord MakeInvoiceBookRecord(const InvoiceFormRecord& invoice, int customerIndex,
                                        int recipientIndex) {
    const InvoiceFormRecord& f = invoice;
    return InvoiceBookRecord{{f.number,
                              static_cast<int>(f.issueDate),
                              static_cast<int>(f.vatDate),
                              static_cast<int>(f.dueDate),
                              customerIndex,
                              recipientIndex,
                              f.orderNumber.text,
                              f.paymentMethod.text,
                              f.constantSymbol.text,
                              f.headerText1.text,
                              f.headerText2.text,
                              f.text8.text,
                              f.text9.text,
                              f.formName.text,
                              f.baseBasic,
                              f.vatBasic,
                              f.grossBasic,
                              f.baseReduced,
                              f.vatReduced,
                              f.grossReduced,
                              f.baseZero,
                              f.outsideVat,
                              RoundAmount(f.total, ROUND_2_DECIMALS),
                              f.totalRounding,
                              f.vatRounding,
                              f.pricesIncludeVat,
                              f.currency.text,
                              CString(),
                              f.seriesCode.text,
                              f.baseSecondReduced,
                              f.vatSecondReduced,
                              f.grossSecondReduced},
                             f.pendingMark};
}

std::vector<InvoiceBookItemRecord> MakeInvoiceBookItems(const InvoiceFormRecord& invoice) {
    std::vector<InvoiceBookItemRecord> rows;
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        const InvoiceItemRecord& item = invoice.items[i];
        if (!(item.flags & ITEM_SELECTED))
            continue;
        rows.push_back(InvoiceBookItemRecord{{i, item.name.text, item.unitPrice, item.quantity,
                                              item.unit.text, item.total, VatText(item.vatCode),
                                              invoice.number, invoice.seriesCode.text},
                                             item.settledAdvance});
    }
    return rows;
}

ReceivableRecord MakeReceivableRecord(const InvoiceFormRecord& invoice, int customerIndex) {
    return ReceivableRecord{{static_cast<int>(invoice.issueDate), static_cast<int>(invoice.dueDate),
                             invoice.number, invoice.headerText1.text.Left(255), customerIndex,
                             RoundAmount(invoice.total, ROUND_2_DECIMALS), invoice.currency.text,
                             invoice.seriesCode.text}};
}

BookedInvoice LookUpBookedInvoice(QuorvelDw& loginStore, int number, const CString& series) {
    if (!loginStore.fbSql)
        return BookedInvoice();
    // A read-only look-up on the store's connection, rolled back when it goes.
    QuorvelFbTransaction tr(loginStore);
    return LookUpBookedInvoice(tr, number, series);
}

BookedInvoice LookUpBookedInvoice(QuorvelFbTransaction& tr, int number, const CString& series) {
    BookedInvoice found;
    const std::vector<QuorvelFbValue> key = {number, series};
    std::vector<QuorvelFbValue> row;
    if (QueryRow(tr, "SELECT INDEXZAZNAMU FROM ODBERATELE_311 WHERE CISLODOKLADU = ? AND RADADOKLADU = ?",
                 key, row) &&
        !row.empty())
        found.receivableIndex = static_cast<int>(row[0].number);
    if (QueryRow(tr, "SELECT INDEXZAZNAMU FROM KNIHAFAKTUR WHERE CISLOFA = ? AND RADAFA = ?", key, row) &&
        !row.empty())
        found.bookIndex = static_cast<int>(row[0].number);
    if (QueryRow(tr,
                 "SELECT FIRST 1 ZNACKA FROM ZNACKYFAKTUR WHERE CISLOFA = ? AND RADAFA = ? ORDER BY "
                 "INDEXZAZNAMU DESC",
                 key, row) &&
        !row.empty())
        found.lastMark = row[0].text;
    // A booking's mark is the booked row's version; a take's mark never is (takes begin with "T").
    if (QueryRow(tr,
                 "SELECT FIRST 1 ZNACKA FROM ZNACKYFAKTUR WHERE CISLOFA = ? AND RADAFA = ? AND ZNACKA NOT "
                 "STARTING WITH 'T' ORDER BY INDEXZAZNAMU DESC",
                 key, row) &&
        !row.empty())
        found.version = row[0].text;
    found.failed = tr.Failed();
    found.connectionLost = tr.ConnectionLost();
    return found;
}

bool SameBookState(const BookedInvoice& a, const BookedInvoice& b) {
    if (a.Booked() != b.Booked())
        return false;
    return a.Booked() ? a.version == b.version : a.lastMark == b.lastMark;
}

InvoiceBookWrite WriteInvoiceToBook(QuorvelFbTransaction& tr, const InvoiceBookRecord& book,
                                    const std::vector<InvoiceBookItemRecord>& items,
                                    const ReceivableRecord& receivable, bool overwrite,
                                    const BookedInvoice* seen) {
    InvoiceBookWrite out;
    const std::vector<QuorvelFbValue> key = {book.cells[0], book.cells[28]};
    // Takes and bookings of the series lock its row first: what is read below stays so until the
    // commit.
    if (tr.Execute(
            "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = CISLODOKLADU WHERE KODDOKLADU = ? AND TYPUHRADY = "
            "'N'",
            {book.cells[28]}) < 0)
        return out;
    if (seen) {
        const BookedInvoice now =
            LookUpBookedInvoice(tr, static_cast<int>(book.cells[0].number), book.cells[28].text);
        if (now.failed)
            return out;
        if (!SameBookState(now, *seen)) {
            out.result = BOOK_CHANGED_MEANWHILE;
            return out; // rolled back by the caller's transaction
        }
    }
    static const char kBookRow[] = "SELECT * FROM KNIHAFAKTUR WHERE CISLOFA = ? AND RADAFA = ?";
    static const char kReceivableRow[] =
        "SELECT * FROM ODBERATELE_311 WHERE CISLODOKLADU = ? AND RADADOKLADU = ?";
    std::vector<QuorvelFbValue> bookRow, receivableRow;
    if (!QueryRow(tr, kBookRow, key, bookRow) || !QueryRow(tr, kReceivableRow, key, receivableRow))
        return out;
    const bool bookExists = !bookRow.empty(), receivableExists = !receivableRow.empty();
    if (!overwrite && (bookExists || receivableExists)) {
        out.result = BOOK_TAKEN_MEANWHILE;
        return out; // rolled back by the caller's transaction
    }
    // A failed statement fails the transaction, and every later one fails at once.
    auto refused = [&](int result) { return result == -2 || tr.Refused(); };
    // A new number that its series would give next (typed as the series' next) is taken too, so
    // that the series never gives it again; a number taken from its series is past already. The
    // series row is locked before the book's rows, in the order the bookings of shown numbers
    // take, so that the two never wait for each other.
    if (!bookExists)
        tr.Execute("UPDATE CISELNIKDOKLADU SET CISLODOKLADU = CISLODOKLADU + 1 WHERE KODDOKLADU = ? AND "
                   "TYPUHRADY = 'N' AND CISLODOKLADU = ?",
                   {book.cells[28], book.cells[0]});
    std::vector<QuorvelFbValue> values = book.cells;
    if (bookExists) {
        static const CString update = "UPDATE KNIHAFAKTUR SET " +
                                      Assignments(INVOICE_BOOK_COLUMN_NAMES, INVOICE_BOOK_COLUMNS) +
                                      " WHERE CISLOFA = ? AND RADAFA = ?";
        values.insert(values.end(), key.begin(), key.end());
        if (tr.Execute(update, values) == 0)
            tr.Fail("Řádek knihy faktur se při ukládání ztratil.");
        tr.Execute("DELETE FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = ? AND RADAZODEDEV = ?", key);
    } else {
        static const CString insert =
            InsertStatement("KNIHAFAKTUR", INVOICE_BOOK_COLUMN_NAMES, INVOICE_BOOK_COLUMNS, "SI_KNIHAFAKTUR");
        if (refused(tr.ExecuteUnique(insert, values))) {
            out.result = BOOK_TAKEN_MEANWHILE;
            return out;
        }
    }
    WriteNumberMark(tr, book.mark, book.cells[28], book.cells[0]);
    static const CString itemInsert = InsertStatement("KNIHAFAKTURPOLOZKY", INVOICE_BOOK_ITEM_COLUMN_NAMES,
                                                      INVOICE_BOOK_ITEM_COLUMNS, "SI_KNIHAFAKTURPOLOZKY");
    std::vector<int> settled;
    bool rowsWritten = true;
    for (const InvoiceBookItemRecord& item : items) {
        rowsWritten = tr.Execute(itemInsert, item.cells) >= 0 &&
                      (item.settledAdvance <= 0 || SettleRowAdvance(tr, item, book.cells[26].text, settled));
        if (!rowsWritten)
            break;
    }
    if (rowsWritten)
        ReturnUnsettledAdvances(tr, key, settled);
    if (receivableExists) {
        // Only the cells saving owns: a payment booked meanwhile stays.
        static const CString update = "UPDATE ODBERATELE_311 SET " + Assignments(kReceivableColumnNames, 8) +
                                      " WHERE CISLODOKLADU = ? AND RADADOKLADU = ?";
        values = receivable.cells;
        values.insert(values.end(), key.begin(), key.end());
        if (tr.Execute(update, values) == 0)
            tr.Fail("Pohledávka faktury se při ukládání ztratila.");
    } else {
        static const CString insert =
            InsertStatement("ODBERATELE_311", kReceivableColumnNames, 8, "SI_ODBERATELE_311");
        if (refused(tr.ExecuteUnique(insert, receivable.cells))) {
            out.result = BOOK_TAKEN_MEANWHILE;
            return out;
        }
    }
    if (!QueryRow(tr, kBookRow, key, out.bookRow) || !QueryRow(tr, kReceivableRow, key, out.receivableRow) ||
        !tr.Commit()) {
        out.bookRow.clear();
        out.receivableRow.clear();
        return out;
    }
    out.result = BOOK_SAVED;
    return out;
}

InvoiceBookSaveResult SaveInvoiceIntoBook(QuorvelDw& book, QuorvelDw& receivables,
                                          const InvoiceFormRecord& invoice, int customerIndex,
                                          int recipientIndex, bool overwrite, const BookedInvoice* seen) {
    InvoiceBookWrite written;
    {
        QuorvelFbTransaction transaction(book);
        written = WriteInvoiceToBook(
            transaction, MakeInvoiceBookRecord(invoice, customerIndex, recipientIndex),
            MakeInvoiceBookItems(invoice), MakeReceivableRecord(invoice, customerIndex), overwrite, seen);
        written.result = FailureKind(transaction, written.result);
    }
    PutCommittedRows(book, receivables, written);
    return written.result;
}

InvoiceBookSaveResult SaveShownInvoiceIntoBook(QuorvelDw& book, QuorvelDw& receivables,
                                               const InvoiceFormRecord& invoice, int customerIndex,
                                               int recipientIndex, int& number) {
    // Each try that meets a number booked at the same moment finds it booked on the next one.
    const int kTries = 100;
    InvoiceBookWrite written;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        {
            QuorvelFbTransaction transaction(book);
            written = WriteShownInvoiceToBook(transaction, invoice, customerIndex, recipientIndex);
            written.result = FailureKind(transaction, written.result);
        }
        if (written.result != BOOK_TAKEN_MEANWHILE)
            break;
    }
    if (PutCommittedRows(book, receivables, written))
        number = written.number;
    return written.result;
}

int TakeFreeNumberOfSeries(QuorvelFbTransaction& tr, int key, const CString& series) {
    std::vector<QuorvelFbValue> row;
    for (;;) {
        const int number = TakeDocumentNumber(tr, "CISELNIKDOKLADU", key);
        if (number < 0)
            return -1;
        if (!QueryRow(
                tr,
                "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM KNIHAFAKTUR WHERE CISLOFA = ? AND "
                "RADAFA = ?) OR EXISTS (SELECT 1 FROM ODBERATELE_311 WHERE CISLODOKLADU = ? AND "
                "RADADOKLADU = ?)",
                {number, series, number, series}, row))
            return -1;
        if (row.empty())
            return number;
    }
}

int LookUpNumberMark(QuorvelDw& loginStore, const CString& mark, CString* series) {
    if (!loginStore.fbSql)
        return -1;
    QuorvelFbTransaction tr(loginStore); // read only, rolled back
    std::vector<QuorvelFbValue> row;
    if (!QueryRow(tr, "SELECT CISLOFA, RADAFA FROM ZNACKYFAKTUR WHERE ZNACKA = ?", {mark}, row))
        return -1;
    if (row.empty())
        return 0;
    if (series)
        *series = row[1].text;
    return static_cast<int>(row[0].number);
}

bool LookUpVersionAtMark(QuorvelFbTransaction& tr, int number, const CString& series, const CString& mark,
                         VersionAtMark& found) {
    found = VersionAtMark();
    std::vector<QuorvelFbValue> row;
    if (!QueryRow(tr, "SELECT INDEXZAZNAMU FROM ZNACKYFAKTUR WHERE ZNACKA = ? AND CISLOFA = ? AND RADAFA = ?",
                  {mark, number, series}, row))
        return false;
    if (row.empty())
        return true;
    found.found = true;
    const QuorvelFbValue at = row[0];
    if (!QueryRow(tr,
                  "SELECT FIRST 1 ZNACKA FROM ZNACKYFAKTUR WHERE CISLOFA = ? AND RADAFA = ? AND ZNACKA NOT "
                  "STARTING WITH 'T' AND INDEXZAZNAMU < ? ORDER BY INDEXZAZNAMU DESC",
                  {number, series, at}, row))
        return false;
    if (!row.empty())
        found.version = row[0].text;
    if (!QueryRow(tr,
                  "SELECT FIRST 1 ZNACKA FROM ZNACKYFAKTUR WHERE CISLOFA = ? AND RADAFA = ? AND ZNACKA NOT "
                  "STARTING WITH 'T' AND INDEXZAZNAMU > ?",
                  {number, series, at}, row))
        return false;
    found.bookedSince = !row.empty();
    return true;
}

CString NewNumberMark(bool take) {
    static std::random_device device;
    CString mark;
    for (int i = 0; i < 4; ++i)
        mark.AppendFormat("%08x", static_cast<unsigned>(device()));
    return take ? "T" + mark.Mid(1) : mark;
}

bool IsTakeMark(const CString& mark) {
    return !mark.IsEmpty() && mark.GetAt(0) == 'T';
}

void WriteNumberMark(QuorvelFbTransaction& tr, const CString& mark, const QuorvelFbValue& series,
                     const QuorvelFbValue& number) {
    if (!mark.IsEmpty())
        tr.Execute("INSERT INTO ZNACKYFAKTUR (RADAFA, CISLOFA, ZNACKA, INDEXZAZNAMU) VALUES (?, ?, ?, NEXT "
                   "VALUE FOR SI_ZNACKYFAKTUR)",
                   {series, number, mark});
}

CString StayingRecordsText(QuorvelDw& loginStore, const InvoiceFormRecord& invoice, int from) {
    if (invoice.recordKeysKnown || from <= 0 || !loginStore.fbSql)
        return CString();
    QuorvelFbTransaction tr(loginStore); // read only, rolled back
    CString reference, document;
    reference.Format("%s/%d", invoice.seriesCode.text.GetString(), from);
    document.Format("%d", from);
    std::vector<std::vector<QuorvelFbValue>> issues, advances;
    if (tr.Query("SELECT KODDOKLADU, CISLODOKLADU FROM SKLADVYDEJ WHERE FAKTURA = ? ORDER BY INDEXZAZNAMU",
                 {reference}, issues) < 0 ||
        tr.Query("SELECT CASTKAZALOHY FROM EVIDENCEZALOH WHERE DOKLADZALOHY = ? ORDER BY INDEXZAZNAMU",
                 {document}, advances) < 0 ||
        (issues.empty() && advances.empty()))
        return CString();
    CString list;
    for (const std::vector<QuorvelFbValue>& row : issues) {
        CString one;
        one.Format("výdejka %s/%d", row[0].text.GetString(), static_cast<int>(row[1].number));
        list += (list.IsEmpty() ? "" : ", ") + one;
    }
    for (const std::vector<QuorvelFbValue>& row : advances) {
        CString one;
        one.Format("záloha %.2f", row[0].kind == QuorvelFbValue::FB_DOUBLE
                                      ? row[0].real
                                      : static_cast<double>(row[0].number));
        list += (list.IsEmpty() ? "" : ", ") + one;
    }
    return "Záznamy vystavené dříve pod číslem " + reference + " zůstávají u tohoto čísla: " + list + ".";
}

InvoiceBookSaveResult TakeShownInvoiceNumber(QuorvelDw& loginStore, const InvoiceFormRecord& invoice,
                                             int& number) {
    QuorvelFbTransaction transaction(loginStore);
    const int taken = TakeNumberForShownInvoice(transaction, invoice);
    if (taken == NO_INVOICE_SERIES)
        return BOOK_NO_SERIES;
    if (taken >= 0)
        WriteNumberMark(transaction, invoice.pendingMark, invoice.seriesCode.text, taken);
    if (taken < 0 || !transaction.Commit())
        return FailureKind(transaction, BOOK_FAILED);
    number = taken;
    return BOOK_SAVED;
}

void PutWrittenRow(QuorvelDw& store, const std::vector<QuorvelFbValue>& row) {
    const int columns = static_cast<int>(row.size()) - 2;
    if (columns != store.columnCount || columns < 0)
        return;
    QuorvelDwRecord record;
    record.index = static_cast<int>(row[columns + 1].number);
    record.flags =
        QuorvelUniDLL::DW_REC_SHOWN | (row[columns].number & 1 ? QuorvelUniDLL::DW_REC_SELECTED : 0u);
    for (int c = 0; c < columns; ++c)
        record.cells.push_back(store.CellFromValue(c, row[c]));
    const int position = store.FindPosition(record.index);
    if (position < 0) {
        store.AppendWrittenRecord(std::move(record));
        return;
    }
    QuorvelDwRecord& target = *store.viewOrder[position];
    target.cells = std::move(record.cells);
    target.flags |= QuorvelUniDLL::DW_REC_SHOWN;
    store.currentPosition = position;
}
