#pragma once
// The invoice being edited in the main window: header, texts, the sums of the last VAT
// recapitulation and 351 item rows (1-10 the form's rows, 11-310 the item pages, 311-330 the
// advances, 331-350 the discounts). Plain data; GUI thread like everything that uses it.

#include <array>
#include <cstdint>
#include <vector>

#include "store/ActionKey.h"
#include "store/DateInt.h"
#include "store/TextHelpers.h"

// INDEXZAZNAMU of the invoice's customer in ADRESY; -1 for none.
extern int gCurrentCustomerIndex;

constexpr int INVOICE_ITEM_COUNT = 351;
// The item rows shown on the form itself.
constexpr int FORM_ITEM_ROWS = 10;

// Bits of InvoiceItemRecord::flags; all three are kept in the working file.
enum InvoiceItemFlag : int32_t {
    ITEM_SELECTED = 1, // the row's check box is ticked: it counts and is booked
    ITEM_FOUND = 2,    // the row matched the last item search
    ITEM_MOVED = 4,    // work bit of the reordering operations
};

struct InvoiceItemRecord {
    StoredText name;
    double unitPrice = 0;
    double quantity = 0;
    double total = 0; // unitPrice x quantity, unrounded
    int32_t flags = 0;
    StoredText unit;
    char vatCode = 0; // a VatCode letter; 0 when the row's VAT field was empty
    // INDEXZAZNAMU of the EVIDENCEZALOH advance the row settles; 0 for none. The advance stays
    // in the register until the invoice is booked with the row ticked.
    int32_t settledAdvance = 0;
};

struct InvoiceFormRecord {
    int32_t number = 0;
    DateInt issueDate = 0;
    DateInt vatDate = 0; // NO_DATE when empty
    DateInt dueDate = 0;
    StoredText customerText;
    StoredText recipientText;
    StoredText orderNumber;
    StoredText paymentMethod;
    StoredText constantSymbol;
    StoredText headerText1;
    StoredText headerText2;
    StoredText text8; // carried unchanged; the form neither shows nor edits it
    StoredText text9;
    StoredText formName; // the saved form the invoice came from; not in the working file
    StoredText seriesCode;
    // The sums of the last recapitulation.
    double baseBasic = 0, vatBasic = 0, grossBasic = 0;
    double baseReduced = 0, vatReduced = 0, grossReduced = 0;
    double baseSecondReduced = 0, vatSecondReduced = 0, grossSecondReduced = 0;
    double baseZero = 0;
    double outsideVat = 0;
    double total = 0; // the amount to pay after the total rounding
    int32_t totalRounding = 0;
    int32_t vatRounding = 0;
    int32_t pricesIncludeVat = 0; // 1 when item prices include VAT
    StoredText currency;
    std::array<InvoiceItemRecord, INVOICE_ITEM_COUNT> items;
    // True while number and seriesCode are only the series' next number shown on the form, not
    // taken from the series: booking takes it then. Typing another number, choosing a series,
    // loading an invoice or a saved form and booking make the number the form's own.
    bool numberShown = false;
    // A take of the number or a booking whose commit the station did not hear (the connection was
    // cut): its mark, written with the number in the same transaction, and its kind. The next use
    // of the number looks the mark up first. "" and TRY_NONE when nothing is pending.
    CString pendingMark;
    int32_t pendingKind = 0; // a PendingTry
    // For a pending booking over an invoice the book held: the mark the book's row had then ("" for
    // a row without one), to tell whether another station wrote it since.
    bool pendingOverwrite = false;
    CString pendingBase;
    // The stock-issue (SKLADVYDEJ) and advance (EVIDENCEZALOH) rows the form wrote under
    // recordsNumber, by key: they follow the number when a take or booking moves it. False in a
    // form read from an older working file, which lacks them: its records never move.
    int32_t recordsNumber = 0;
    std::vector<int32_t> issueKeys;
    std::vector<int32_t> advanceKeys;
    bool recordKeysKnown = true;
    // A stock issue and an advance put into the register whose commit the station did not hear,
    // with what each was: the repeat of the same action carries the same key and finds it done.
    QuorvelUniDLL::PendingAction issueAction;
    QuorvelUniDLL::PendingAction advanceAction;
    // How the form came by its own number (a NumberOrigin); a shown number is numberShown.
    int32_t numberOrigin = 0;
    // The version of the booked invoice under the form's number that the form knows: the mark its
    // booking wrote, or the one it saw on the row (opening the invoice from the book, agreeing to
    // write over a booked row). A write over the booked invoice goes only while the row's version
    // is still this one. versionKnown is false while the form knows no booking of its number (a
    // row booked without a mark has the version "").
    CString knownMark;
    bool versionKnown = false;
    // The marks of the takes this form made (the latest kTakeMarksKept): a number one of them holds
    // is the form's own, typed again or not.
    std::vector<CString> takeMarks;
    // The number a pending take or booking tried (0: not known, a try of an older working file).
    int32_t pendingNumber = 0;
    // A take's mark that the working file of the previous release held as the mark the form knew
    // on its number: that release knew a number by its latest mark, a take's too (an invoice
    // opened from the book, a booked row agreed to write over). The form knows the number's
    // booking as it stood while that mark was the latest; settled against the book (the version the
    // booked row had then) before the number is used. "" for none.
    CString olderKnownTake;
};

// How the form came by its number: typed by the user (a saved form's and an older working file's
// count so too), given to this form by its series (the new-invoice wizard, a first use, a booking
// of a shown number), or opened with its invoice from the book.
enum NumberOrigin : int32_t {
    NUMBER_TYPED = 0,
    NUMBER_TAKEN = 1,
    NUMBER_OPENED = 2,
};

enum PendingTry : int32_t {
    TRY_NONE = 0,
    TRY_TAKE = 1,    // a take of a shown number
    TRY_BOOKING = 2, // a booking
    // A take of the new-invoice wizard for the next invoice: its repeat (the series chosen again)
    // takes the number it wrote
    TRY_SERIES_TAKE = 3,
};

// Forgets a pending take or booking.
inline void ForgetPendingTry(InvoiceFormRecord& invoice) {
    invoice.pendingKind = TRY_NONE;
    invoice.pendingOverwrite = false;
    invoice.pendingMark = CString();
    invoice.pendingBase = CString();
    invoice.pendingNumber = 0;
}
// Forgets a pending try and the form's records: another invoice came into the form.
inline void ForgetNumberUse(InvoiceFormRecord& invoice) {
    ForgetPendingTry(invoice);
    invoice.recordsNumber = 0;
    invoice.issueKeys.clear();
    invoice.advanceKeys.clear();
    invoice.recordKeysKnown = true;
    invoice.numberOrigin = NUMBER_TYPED;
    invoice.knownMark = CString();
    invoice.versionKnown = false;
    invoice.olderKnownTake = CString();
}
// How many take marks a form keeps.
constexpr size_t kTakeMarksKept = 32;
// Notes a take the form made.
void NoteFormTake(InvoiceFormRecord& invoice, const CString& mark);
// The form knows the booked invoice under its number at this version.
inline void KnowBookedVersion(InvoiceFormRecord& invoice, const CString& version) {
    invoice.knownMark = version;
    invoice.versionKnown = true;
    invoice.olderKnownTake = CString();
}

// Notes a stock-issue or advance row the form wrote under its number.
void NoteFormIssue(InvoiceFormRecord& invoice, int key);
void NoteFormAdvance(InvoiceFormRecord& invoice, int key);

// Replaces the record by a new empty one.
void ResetCurrentInvoice(InvoiceFormRecord& invoice);

// A StoredText holding the text (its stored length the text's).
StoredText MakeStoredText(const CString& text);
