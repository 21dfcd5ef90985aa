// The save's one table: what the save does for how the form came by its number, its pending take
// or booking and whose the book row of the number is.
#include <gtest/gtest.h>

#include "invoice/SaveDecision.h"

namespace {

TEST(SaveDecision, EachCaseOfTheSaveGivesOneAction) {
    const struct {
        FormNumberKind number;
        PendingTryState pending;
        BookRowState row;
        SaveAction action;
    } cases[] = {
        // A shown number books the series' free number whatever the book holds; a try whose
        // look-up failed stops every save, the try kept.
        {FORM_NUMBER_SHOWN, PENDING_NONE, ROW_OTHER, SAVE_BOOK_SHOWN},
        {FORM_NUMBER_SHOWN, PENDING_NOT_COMMITTED, ROW_NONE, SAVE_BOOK_SHOWN},
        {FORM_NUMBER_SHOWN, PENDING_UNKNOWN, ROW_NONE, SAVE_STOP},
        {FORM_NUMBER_TAKEN, PENDING_UNKNOWN, ROW_OWN, SAVE_STOP},
        {FORM_NUMBER_TYPED, PENDING_UNKNOWN, ROW_OTHER, SAVE_STOP},
        {FORM_NUMBER_OPENED, PENDING_UNKNOWN, ROW_NONE, SAVE_STOP},
        // A free number is booked as a new invoice.
        {FORM_NUMBER_TAKEN, PENDING_NONE, ROW_NONE, SAVE_BOOK_NEW},
        {FORM_NUMBER_TYPED, PENDING_NONE, ROW_NONE, SAVE_BOOK_NEW},
        {FORM_NUMBER_OPENED, PENDING_COMMITTED, ROW_NONE, SAVE_BOOK_NEW},
        // Another form's take: the user is asked before using it; the form's own take is its own.
        {FORM_NUMBER_TYPED, PENDING_NONE, ROW_OTHERS_TAKE, SAVE_ASK_TAKEN},
        {FORM_NUMBER_OPENED, PENDING_NONE, ROW_OTHERS_TAKE, SAVE_ASK_TAKEN},
        {FORM_NUMBER_TAKEN, PENDING_NONE, ROW_OTHERS_TAKE, SAVE_BOOK_NEW},
        // The form's own booking: a new save asks "Přepsat ?", a repeat writes over it unasked.
        {FORM_NUMBER_TAKEN, PENDING_NONE, ROW_OWN, SAVE_ASK_OVERWRITE},
        {FORM_NUMBER_OPENED, PENDING_NONE, ROW_OWN, SAVE_ASK_OVERWRITE},
        {FORM_NUMBER_TAKEN, PENDING_COMMITTED, ROW_OWN, SAVE_OVERWRITE_OWN},
        {FORM_NUMBER_TYPED, PENDING_NOT_COMMITTED, ROW_OWN, SAVE_OVERWRITE_OWN},
        {FORM_NUMBER_OPENED, PENDING_NOT_COMMITTED, ROW_OWN, SAVE_OVERWRITE_OWN},
        // Another station's booking: asked about only for a number the user typed afresh; a number
        // the series gave, or the user's repeated try, gives way; an opened invoice is refused.
        {FORM_NUMBER_TYPED, PENDING_NONE, ROW_OTHER, SAVE_ASK_OVERWRITE},
        {FORM_NUMBER_TAKEN, PENDING_NONE, ROW_OTHER, SAVE_MOVE_TO_FREE},
        {FORM_NUMBER_TAKEN, PENDING_COMMITTED, ROW_OTHER, SAVE_MOVE_TO_FREE},
        {FORM_NUMBER_TYPED, PENDING_NOT_COMMITTED, ROW_OTHER, SAVE_MOVE_TO_FREE},
        {FORM_NUMBER_OPENED, PENDING_NONE, ROW_OTHER, SAVE_REFUSE},
        {FORM_NUMBER_OPENED, PENDING_COMMITTED, ROW_OTHER, SAVE_REFUSE},
        // Written by another station since the form read its version: refused, the question
        // answered or not, and a repeated correction too (never a new invoice under another number).
        {FORM_NUMBER_TYPED, PENDING_NONE, ROW_CHANGED, SAVE_REFUSE},
        {FORM_NUMBER_TYPED, PENDING_NOT_COMMITTED, ROW_CHANGED, SAVE_REFUSE},
        {FORM_NUMBER_TAKEN, PENDING_COMMITTED, ROW_CHANGED, SAVE_REFUSE},
        {FORM_NUMBER_OPENED, PENDING_NOT_COMMITTED, ROW_CHANGED, SAVE_REFUSE},
        {FORM_NUMBER_SHOWN, PENDING_NONE, ROW_CHANGED, SAVE_BOOK_SHOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "number " << c.number << ", try " << c.pending << ", row " << c.row);
        EXPECT_EQ(c.action, DecideSave(c.number, c.pending, c.row));
    }
    // No question about its own booking ever comes after a try: a pending try never asks to
    // overwrite, whatever the number and the row.
    for (int number = 0; number < FORM_NUMBER_KINDS; ++number)
        for (PendingTryState pending : {PENDING_COMMITTED, PENDING_NOT_COMMITTED})
            for (int row = 0; row < BOOK_ROW_STATES; ++row)
                EXPECT_NE(SAVE_ASK_OVERWRITE, DecideSave(static_cast<FormNumberKind>(number), pending,
                                                         static_cast<BookRowState>(row)));
    // A row changed since the form read it is never written over nor left for another number, but
    // for a shown number, which no booking of the form holds.
    for (int number = FORM_NUMBER_TAKEN; number < FORM_NUMBER_KINDS; ++number)
        for (PendingTryState pending : {PENDING_NONE, PENDING_COMMITTED, PENDING_NOT_COMMITTED})
            EXPECT_EQ(SAVE_REFUSE, DecideSave(static_cast<FormNumberKind>(number), pending, ROW_CHANGED));
}

TEST(SaveDecision, ABookedRowIsJudgedByItsVersionAndAFreeNumberByItsLatestTake) {
    const CString mine = "0123456789abcdef0123456789abcdef", theirs = "fedcba9876543210fedcba9876543210";
    const CString myTake = "T" + mine.Mid(1), theirTake = "T" + theirs.Mid(1);
    const struct {
        const char* what;
        bool versionKnown;
        CString known;
        std::vector<CString> takes;
        bool booked;
        CString latest, version;
        BookRowState row;
    } cases[] = {
        {"free", false, "", {}, false, "", "", ROW_NONE},
        {"a deleted invoice's booking mark", false, "", {}, false, theirs, theirs, ROW_NONE},
        {"another form's take", false, "", {}, false, theirTake, "", ROW_OTHERS_TAKE},
        {"the form's own take", false, "", {myTake}, false, myTake, "", ROW_NONE},
        // Typed again after another number: the form still knows its take.
        {"the form's earlier take",
         false,
         "",
         {myTake, "T" + theirs.Mid(2) + "0"},
         false,
         myTake,
         "",
         ROW_NONE},
        {"the form's booking", true, mine, {}, true, mine, mine, ROW_OWN},
        // A take never makes a booked row anyone's: the booking's version decides.
        {"another form's take over the form's booking", true, mine, {}, true, theirTake, mine, ROW_OWN},
        {"another form's take over another's booking", false, "", {}, true, theirTake, theirs, ROW_OTHER},
        {"another's booking over the form's", true, mine, {}, true, theirs, theirs, ROW_CHANGED},
        {"a booking without a mark, typed", false, "", {}, true, "", "", ROW_OTHER},
        {"a booking without a mark, opened", true, "", {}, true, "", "", ROW_OWN},
        {"opened, written by another since", true, "", {}, true, theirs, theirs, ROW_CHANGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceFormRecord invoice;
        invoice.versionKnown = c.versionKnown;
        invoice.knownMark = c.known;
        invoice.takeMarks = c.takes;
        BookedInvoice booked;
        booked.bookIndex = c.booked ? 7 : -1;
        booked.lastMark = c.latest;
        booked.version = c.version;
        EXPECT_EQ(c.row, ClassifyBookRow(booked, invoice));
    }
}

// A pending try is another number's once the user typed a number over the one it tried; a shown
// number that moved (its series refreshed it, a booking gave the next free one) is still the try's,
// and so is a try whose number an older working file did not keep.
TEST(SaveDecision, ATryIsAnotherNumbersOnlyAfterTheUserTypedOne) {
    const struct {
        const char* what;
        int pendingKind, pendingNumber, number;
        bool shown, typedSince;
    } cases[] = {
        {"a booking, the number typed over", TRY_BOOKING, 420, 421, false, true},
        {"a take, the number typed over", TRY_TAKE, 25, 30, false, true},
        {"a booking of the number the form holds", TRY_BOOKING, 420, 420, false, false},
        {"a booking of a shown number the series moved", TRY_BOOKING, 25, 26, true, false},
        {"a try of an older working file", TRY_BOOKING, 0, 421, false, false},
        {"no try", TRY_NONE, 420, 421, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceFormRecord invoice;
        invoice.pendingKind = c.pendingKind;
        invoice.pendingNumber = c.pendingNumber;
        invoice.number = c.number;
        invoice.numberShown = c.shown;
        EXPECT_EQ(c.typedSince, NumberTypedSinceTry(invoice));
    }
}

} // namespace
