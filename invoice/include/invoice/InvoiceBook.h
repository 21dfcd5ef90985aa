#pragma once
// Booking the invoice being edited into the invoice book: the header row of KNIHAFAKTUR, one row
// per selected item in KNIHAFAKTURPOLOZKY and the receivable in ODBERATELE_311, all three keyed
// by the invoice's series and number (unique indexes guard the book and the receivables). The
// rows are written in one transaction, and the book stores change in memory only after it
// committed.
//
// GUI thread, except WriteInvoiceToBook: it touches nothing but its transaction, so two of them on
// connections made beforehand may run on two threads.

#include <vector>

#include "app/InvoiceFormRecord.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {
class QuorvelFbTransaction;
}

// The cells of a book row (KNIHAFAKTUR 0-31) in column order, and the mark the booking writes
// into ZNACKYFAKTUR with the invoice's series and number ("" for none).
struct InvoiceBookRecord {
    std::vector<QuorvelUniDLL::QuorvelFbValue> cells;
    CString mark;
};
// The cells of an item row (KNIHAFAKTURPOLOZKY 0-7, the series at 8), and the key of the advance
// the row settles (0 for none): booking takes it out of the register EVIDENCEZALOH, unless the
// invoice's series and number settle it already.
struct InvoiceBookItemRecord {
    std::vector<QuorvelUniDLL::QuorvelFbValue> cells;
    int settledAdvance = 0;
};
// The cells of a receivable (ODBERATELE_311) that saving writes: 0, 1, 2, 4, 5, 6, 10, 11 in
// the order of RECEIVABLE_WRITTEN_COLUMNS; the paid amount and the others keep their values.
struct ReceivableRecord {
    std::vector<QuorvelUniDLL::QuorvelFbValue> cells;
};

constexpr int INVOICE_BOOK_COLUMNS = 32;
constexpr int INVOICE_BOOK_ITEM_COLUMNS = 9;
extern const char* const INVOICE_BOOK_COLUMN_NAMES[INVOICE_BOOK_COLUMNS];
extern const char* const INVOICE_BOOK_ITEM_COLUMN_NAMES[INVOICE_BOOK_ITEM_COLUMNS];
extern const int RECEIVABLE_WRITTEN_COLUMNS[8];

// The book row of the invoice, marked with its pending mark; recipientIndex -1 for none. The total
// is rounded to two decimals.
InvoiceBookRecord MakeInvoiceBookRecord(const InvoiceFormRecord& invoice, int customerIndex,
                                        int recipientIndex);
// One row per item carrying ITEM_SELECTED, in item order (CISLORADKU the position 0-350).
std::vector<InvoiceBookItemRecord> MakeInvoiceBookItems(const InvoiceFormRecord& invoice);
// The receivable: the text is the first 255 characters of the first header text.
ReceivableRecord MakeReceivableRecord(const InvoiceFormRecord& invoice, int customerIndex);

// The rows that hold the invoice's series and number.
struct BookedInvoice {
    int bookIndex = -1;          // INDEXZAZNAMU in KNIHAFAKTUR
    int receivableIndex = -1;    // INDEXZAZNAMU in ODBERATELE_311
    CString lastMark;            // the mark of the number's latest take or booking ("" none)
    CString version;             // the mark of its latest booking, the booked row's version ("" none)
    bool failed = false;         // the look-up did not run whole (its one box shown)
    bool connectionLost = false; // the look-up found the connection cut (its box shown)
    bool Booked() const { return bookIndex >= 0 || receivableIndex >= 0; }
};

// Looks the number and series up with bound values in a read-only transaction on the connection
// of `loginStore`. A failure (a server that cannot be reached, a cut connection, a refused
// statement) is shown in one box and told by failed: nothing is known then.
BookedInvoice LookUpBookedInvoice(QuorvelUniDLL::QuorvelDw& loginStore, int number, const CString& series);
// The same look-up inside a transaction of the caller's.
BookedInvoice LookUpBookedInvoice(QuorvelUniDLL::QuorvelFbTransaction& transaction, int number,
                                  const CString& series);

enum InvoiceBookSaveResult {
    BOOK_SAVED,           // committed
    BOOK_TAKEN_MEANWHILE, // another station booked the number first: rolled back, nothing shown
    BOOK_FAILED,          // a statement or the commit failed: rolled back, shown in its box
    BOOK_NO_SERIES,       // a shown number's series has no issued-invoice row: nothing written
    // The server cut the connection (its one box shown): whether the commit reached the server
    // is not known, so the number tried is to be looked up before it is booked again.
    BOOK_CONNECTION_LOST,
    // The number's rows are no longer as the look-up the save decided on found them (another
    // station booked, wrote over or took the number since): rolled back, nothing shown.
    BOOK_CHANGED_MEANWHILE,
};

// True when two look-ups of a number found it alike: both not booked with the same latest mark,
// or both booked at the same version.
bool SameBookState(const BookedInvoice& a, const BookedInvoice& b);

struct InvoiceBookWrite {
    InvoiceBookSaveResult result = BOOK_FAILED;
    int number = 0; // the number booked
    // The committed rows as SELECT * gives them (cells, VYBERZAZNAMU, INDEXZAZNAMU).
    std::vector<QuorvelUniDLL::QuorvelFbValue> bookRow;
    std::vector<QuorvelUniDLL::QuorvelFbValue> receivableRow;
};

// Writes the invoice in the transaction and commits it. The series' row is locked first, so that
// takes and bookings of the series' numbers follow one another. With `seen`, the look-up the save
// decided on, the number is looked up again inside the transaction: found otherwise (booked, written
// over or taken since), nothing is written (BOOK_CHANGED_MEANWHILE). The rows of the series and
// number are looked up again inside it: when `overwrite` is false and any exists, or when a unique index
// refuses a new row, another station booked the number (BOOK_TAKEN_MEANWHILE). Otherwise the book
// row is inserted or updated, the booking's mark is written into ZNACKYFAKTUR, the item rows are
// replaced, the advances the rows settle move from EVIDENCEZALOH to VYUCTOVANEZALOHY under the
// invoice's series and number and the row, by their keys (one settled under them already stays;
// one neither there nor in the register, settled by another invoice, fails the whole booking with
// a box naming the row), the advances settled under them that no row settles now go back to the
// register, and the receivable is inserted or only its written cells are updated; both rows are
// then read back. A new invoice whose number its series would
// give next moves the series past it first.
InvoiceBookWrite WriteInvoiceToBook(QuorvelUniDLL::QuorvelFbTransaction& transaction,
                                    const InvoiceBookRecord& book,
                                    const std::vector<InvoiceBookItemRecord>& items,
                                    const ReceivableRecord& receivable, bool overwrite,
                                    const BookedInvoice* seen = nullptr);

// Books the invoice through a transaction on the book store's connection and, once committed,
// puts the book row into `book` and the receivable into `receivables` (the item rows stay in
// the database only).
InvoiceBookSaveResult SaveInvoiceIntoBook(QuorvelUniDLL::QuorvelDw& book,
                                          QuorvelUniDLL::QuorvelDw& receivables,
                                          const InvoiceFormRecord& invoice, int customerIndex,
                                          int recipientIndex, bool overwrite,
                                          const BookedInvoice* seen = nullptr);

// A new mark for one take or booking: 32 random hexadecimal digits, the first replaced by "T" in a
// take's mark (a take that no booking followed holds the number for its form).
CString NewNumberMark(bool take = false);
bool IsTakeMark(const CString& mark);

// Writes the mark of a take or booking with the series and number; nothing without a mark.
void WriteNumberMark(QuorvelUniDLL::QuorvelFbTransaction& tr, const CString& mark,
                     const QuorvelUniDLL::QuorvelFbValue& series,
                     const QuorvelUniDLL::QuorvelFbValue& number);

// The number a take or booking wrote with the mark (its series into `series` when given): 0 when
// no row has it (the try did not commit), -1 when the look-up failed (its box shown).
int LookUpNumberMark(QuorvelUniDLL::QuorvelDw& loginStore, const CString& mark, CString* series = nullptr);

// The number's booking as it stood when the mark was written on it, for a mark a working file of
// the previous release kept.
struct VersionAtMark {
    bool found = false;       // the number holds the mark
    CString version;          // the latest booking's mark before it ("" for none)
    bool bookedSince = false; // a booking's mark came after it
};
// Looks it up inside a transaction of the caller's; false when the look-up failed.
bool LookUpVersionAtMark(QuorvelUniDLL::QuorvelFbTransaction& tr, int number, const CString& series,
                         const CString& mark, VersionAtMark& found);

// Takes the next number of the series row with the key (CISELNIKDOKLADU) in the transaction and
// goes on past the numbers the book or the receivables of the series hold already: the free number
// taken, -1 after the failure's box.
int TakeFreeNumberOfSeries(QuorvelUniDLL::QuorvelFbTransaction& tr, int key, const CString& series);

// Books an invoice whose number the form only showed, as SaveInvoiceIntoBook books a new one,
// under the series' free number (the shown one while the series still holds it); a number
// another station books at the same moment is passed over in a new transaction. `number`
// receives the number booked (BOOK_SAVED); other results leave it.
// The stock issues and advances the form wrote under the shown number (its remembered keys) follow
// the number booked in the same transaction; no other row moves.
InvoiceBookSaveResult SaveShownInvoiceIntoBook(QuorvelUniDLL::QuorvelDw& book,
                                               QuorvelUniDLL::QuorvelDw& receivables,
                                               const InvoiceFormRecord& invoice, int customerIndex,
                                               int recipientIndex, int& number);

// Takes the number of a form that only shows it, before it leaves the form, as booking takes it:
// in one transaction on the store's connection the series' free number (the shown one while the
// series still holds it), with the form's pending mark and its own records following it as in the
// booking.
// BOOK_SAVED with `number` the number taken; BOOK_NO_SERIES, BOOK_FAILED or BOOK_CONNECTION_LOST
// with nothing taken (or not known to be, for a cut connection).
InvoiceBookSaveResult TakeShownInvoiceNumber(QuorvelUniDLL::QuorvelDw& loginStore,
                                             const InvoiceFormRecord& invoice, int& number);

// For a form of an older working file, which does not know the keys of its records, whose number
// moves away from `from`: the text naming the stock issues and advances under `from` that stay
// there. "" when there are none, the keys are known, or the look-up failed.
CString StayingRecordsText(QuorvelUniDLL::QuorvelDw& loginStore, const InvoiceFormRecord& invoice, int from);

// Puts a committed row (cells, VYBERZAZNAMU, INDEXZAZNAMU) into the store: the record with its
// key takes its cells, or it is appended when the store lacks it. The record is shown.
void PutWrittenRow(QuorvelUniDLL::QuorvelDw& store, const std::vector<QuorvelUniDLL::QuorvelFbValue>& row);
