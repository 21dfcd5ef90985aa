#pragma once
// What the save command does with the invoice being edited, from how the form came by its number,
// what its pending take or booking's key found and which version of the number's booking the form
// knows against the book row's. One table holds every case; the main window only carries out the
// action it gives.

#include "app/InvoiceFormRecord.h"
#include "invoice/InvoiceBook.h"

enum FormNumberKind {
    FORM_NUMBER_SHOWN,  // the series' next number, shown and not taken
    FORM_NUMBER_TAKEN,  // given to this form by its series
    FORM_NUMBER_TYPED,  // typed by the user
    FORM_NUMBER_OPENED, // the number of an invoice opened from the book
};
constexpr int FORM_NUMBER_KINDS = 4;

// What the key (mark) of a pending take or booking found.
enum PendingTryState {
    PENDING_NONE,          // no take or booking of this number waits
    PENDING_COMMITTED,     // its key found: it committed unheard (the form now knows what it wrote)
    PENDING_NOT_COMMITTED, // its key not found: it did not commit, this save repeats it
    PENDING_UNKNOWN,       // its look-up failed (its box shown)
};
constexpr int PENDING_TRY_STATES = 4;

// The number's book row against the version of its booking the form knows.
enum BookRowState {
    ROW_NONE,        // not booked, and no other form's take holds the number (a deleted
                     // invoice's booking marks hold nothing)
    ROW_OTHERS_TAKE, // not booked, and another form's take holds the number
    ROW_OWN,         // booked at the version the form knows (booked, opened or agreed to)
    ROW_OTHER,       // booked, and the form knows no version of it
    ROW_CHANGED,     // booked at another version than the one the form knows: written since
};
constexpr int BOOK_ROW_STATES = 5;

enum SaveAction {
    SAVE_STOP,          // nothing written, nothing more told; a pending try stays
    SAVE_BOOK_SHOWN,    // booked under the series' free number, told when it is not the one shown
    SAVE_BOOK_NEW,      // booked as a new invoice under its number
    SAVE_ASK_TAKEN,     // asked whether to use a number another form took (No preselected)
    SAVE_ASK_OVERWRITE, // asked "Přepsat ?"; Yes writes over the row
    SAVE_OVERWRITE_OWN, // written over the form's own booking without a question
    SAVE_MOVE_TO_FREE,  // another station booked the number: booked under the series' free one, told
    SAVE_REFUSE,        // another station wrote the invoice since the form read it: nothing written, told
};

// How the form came by its number.
FormNumberKind FormNumberKindOf(const InvoiceFormRecord& invoice);

// The number's rows against what the form knows: a booked row by its version (its latest booking's
// mark) against the one the form knows, a free number by its latest take against the form's
// takes. A take's mark never makes a booked row anyone's.
BookRowState ClassifyBookRow(const BookedInvoice& booked, const InvoiceFormRecord& invoice);

// A working file of the previous release may hold a take's mark where this release keeps a booking
// version: as the mark the form knew on its number, and as the version a pending booking over a
// booked invoice went at. Each becomes the version the number's booking had while that mark was its
// latest, looked up in one read-only transaction on the store's connection. False when the look-up
// failed (its one box shown): nothing changed. `changed` tells whether the form changed.
bool SettleOlderWorkingFileMarks(QuorvelUniDLL::QuorvelDw& loginStore, InvoiceFormRecord& invoice,
                                 bool& changed);

// True when the user typed another number over the one a pending take or booking tried: what the
// try wrote is none of this number's.
bool NumberTypedSinceTry(const InvoiceFormRecord& invoice);

// The one table of the save.
SaveAction DecideSave(FormNumberKind number, PendingTryState pending, BookRowState row);

// "series/number" of the invoice.
CString InvoiceLabel(const InvoiceFormRecord& invoice);

// The box of SAVE_REFUSE: another station changed the booked invoice after this form read it.
CString ChangedMeanwhileText(const InvoiceFormRecord& invoice);

// Inside the transaction that writes a record under the form's number (a stock issue, an advance):
// false when the number the series gave the form is booked under a mark the form does not know,
// another station's invoice; the record then follows the series' free number the form takes first.
// A number shown, typed or opened stays the user's choice.
bool NumberStillFormsOwn(QuorvelUniDLL::QuorvelFbTransaction& transaction, const InvoiceFormRecord& invoice);
// How often such a record is tried: each time the number was booked elsewhere, the form takes the
// series' free number first.
constexpr int OWN_NUMBER_ATTEMPTS = 3;
// The box text when every attempt found the form's number booked by another station; notWritten
// says what was not written ("Výdej ze skladu nebyl zapsán").
CString NumberBookedElsewhereText(const InvoiceFormRecord& invoice, const char* notWritten);
