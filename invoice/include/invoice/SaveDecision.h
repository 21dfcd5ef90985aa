#pragma once
// What the save command does with the invoice being edited, from how the form came by its number,
// what became of its pending take or booking and whose the book row of the number is. One table
// holds every case; the main window only carries out the action it gives.

#include "app/InvoiceFormRecord.h"
#include "invoice/InvoiceBook.h"

enum FormNumberKind {
    FORM_NUMBER_SHOWN,  // the series' next number, shown and not taken
    FORM_NUMBER_TAKEN,  // given to this form by its series
    FORM_NUMBER_TYPED,  // typed by the user
    FORM_NUMBER_OPENED, // the number of an invoice opened from the book
};
constexpr int FORM_NUMBER_KINDS = 4;

enum PendingTryState {
    PENDING_NONE,          // no take or booking of this number waits
    PENDING_COMMITTED,     // one committed unheard (the form now knows its mark)
    PENDING_NOT_COMMITTED, // one did not commit: this save repeats it
    PENDING_UNKNOWN,       // its look-up failed (its box shown)
};
constexpr int PENDING_TRY_STATES = 4;

enum BookRowState {
    ROW_NONE,         // not booked, and no other form's take holds the number (a deleted
                      // invoice's booking marks hold nothing)
    ROW_OTHERS_TAKE,  // not booked, and another form's take holds the number
    ROW_OWN,          // booked, its latest mark the form's
    ROW_OTHER,        // booked, its latest mark not the form's
};
constexpr int BOOK_ROW_STATES = 4;

enum SaveAction {
    SAVE_STOP,          // nothing written, nothing more told; a pending try stays
    SAVE_BOOK_SHOWN,    // booked under the series' free number, told when it is not the one shown
    SAVE_BOOK_NEW,      // booked as a new invoice under its number
    SAVE_ASK_TAKEN,     // asked whether to use a number another form took (No preselected)
    SAVE_ASK_OVERWRITE, // asked "Přepsat ?"; Yes writes over the row
    SAVE_OVERWRITE_OWN, // written over the form's own booking without a question
    SAVE_MOVE_TO_FREE,  // another station booked the number: booked under the series' free one, told
    SAVE_REFUSE,        // another station wrote the opened invoice since: nothing written, told
};

// How the form came by its number.
FormNumberKind FormNumberKindOf(const InvoiceFormRecord& invoice);

// Whose the number's rows are, as the form knows marks: a row whose latest mark the form wrote or
// saw is its own (an invoice opened from a book row without any mark saw none).
BookRowState ClassifyBookRow(const BookedInvoice& booked, const InvoiceFormRecord& invoice);

// The one table of the save.
SaveAction DecideSave(FormNumberKind number, PendingTryState pending, BookRowState row);

// "series/number" of the invoice.
CString InvoiceLabel(const InvoiceFormRecord& invoice);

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
