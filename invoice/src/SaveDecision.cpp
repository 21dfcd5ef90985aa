#include "invoice/SaveDecision.h"

#include <algorithm>

#include "store/QuorvelFbTransaction.h"

namespace {

constexpr SaveAction STOP = SAVE_STOP, SHOWN = SAVE_BOOK_SHOWN, NEW = SAVE_BOOK_NEW, TAKEN = SAVE_ASK_TAKEN,
                     ASK = SAVE_ASK_OVERWRITE, OWN = SAVE_OVERWRITE_OWN, MOVE = SAVE_MOVE_TO_FREE,
                     REFUSE = SAVE_REFUSE;

// [number kind][pending try][book row: none, another's take, own, another's, changed since].
// A shown number always books the series' free number. A repeat (a try pending) writes over the
// form's own row without asking again, and never over another's: a number the series gave or the
// user's repeated try gives way to the series' free number. Without a try the user is asked before
// writing over a booked invoice or using another form's take; only a number the series gave this
// form, booked by another station, gives way without a question. A booked invoice written by
// another station since the form read its version (booked, opened or asked about it) is never
// written over, a repeat neither: nothing is written.
constexpr SaveAction kSaveTable[FORM_NUMBER_KINDS][PENDING_TRY_STATES][BOOK_ROW_STATES] = {
    // shown
    {{SHOWN, SHOWN, SHOWN, SHOWN, SHOWN},
     {SHOWN, SHOWN, SHOWN, SHOWN, SHOWN},
     {SHOWN, SHOWN, SHOWN, SHOWN, SHOWN},
     {STOP, STOP, STOP, STOP, STOP}},
    // taken
    {{NEW, NEW, ASK, MOVE, REFUSE},
     {NEW, NEW, OWN, MOVE, REFUSE},
     {NEW, NEW, OWN, MOVE, REFUSE},
     {STOP, STOP, STOP, STOP, STOP}},
    // typed
    {{NEW, TAKEN, ASK, ASK, REFUSE},
     {NEW, TAKEN, OWN, MOVE, REFUSE},
     {NEW, TAKEN, OWN, MOVE, REFUSE},
     {STOP, STOP, STOP, STOP, STOP}},
    // opened (the form knows the version it opened: another's row is one changed since)
    {{NEW, TAKEN, ASK, REFUSE, REFUSE},
     {NEW, TAKEN, OWN, REFUSE, REFUSE},
     {NEW, TAKEN, OWN, REFUSE, REFUSE},
     {STOP, STOP, STOP, STOP, STOP}},
};

} // namespace

FormNumberKind FormNumberKindOf(const InvoiceFormRecord& invoice) {
    if (invoice.numberShown)
        return FORM_NUMBER_SHOWN;
    switch (invoice.numberOrigin) {
    case NUMBER_TAKEN:
        return FORM_NUMBER_TAKEN;
    case NUMBER_OPENED:
        return FORM_NUMBER_OPENED;
    default:
        return FORM_NUMBER_TYPED;
    }
}

BookRowState ClassifyBookRow(const BookedInvoice& booked, const InvoiceFormRecord& invoice) {
    if (!booked.Booked()) {
        const bool formsTake = std::find(invoice.takeMarks.begin(), invoice.takeMarks.end(),
                                         booked.lastMark) != invoice.takeMarks.end();
        return IsTakeMark(booked.lastMark) && !formsTake ? ROW_OTHERS_TAKE : ROW_NONE;
    }
    if (!invoice.versionKnown)
        return ROW_OTHER;
    return booked.version == invoice.knownMark ? ROW_OWN : ROW_CHANGED;
}

bool SettleOlderWorkingFileMarks(QuorvelUniDLL::QuorvelDw& loginStore, InvoiceFormRecord& invoice,
                                 bool& changed) {
    changed = false;
    const bool olderBase =
        invoice.pendingKind == TRY_BOOKING && invoice.pendingOverwrite && IsTakeMark(invoice.pendingBase);
    if (invoice.olderKnownTake.IsEmpty() && !olderBase)
        return true;
    if (!loginStore.fbSql)
        return false;
    QuorvelUniDLL::QuorvelFbTransaction tr(loginStore); // read only, rolled back
    const CString& series = invoice.seriesCode.text;
    BookedInvoice booked;
    VersionAtMark known, base;
    if (!invoice.olderKnownTake.IsEmpty()) {
        booked = LookUpBookedInvoice(tr, invoice.number, series);
        if (booked.failed || !LookUpVersionAtMark(tr, invoice.number, series, invoice.olderKnownTake, known))
            return false;
    }
    const int tried = invoice.pendingNumber ? invoice.pendingNumber : invoice.number;
    if (olderBase && !LookUpVersionAtMark(tr, tried, series, invoice.pendingBase, base))
        return false;
    if (!invoice.olderKnownTake.IsEmpty()) {
        // The form knew the booked invoice as it stood while the take's mark was the latest (opened
        // from the book, agreed to write over, or a booked number a take gave it): a booking since
        // is another station's. A take that no booking came before is only the form's own take.
        if (known.found && (invoice.numberOrigin == NUMBER_OPENED || !known.version.IsEmpty() ||
                            (booked.Booked() && !known.bookedSince)))
            KnowBookedVersion(invoice, known.version);
        invoice.olderKnownTake = CString();
    }
    // The booking over a booked invoice went at the version the row had then.
    if (olderBase)
        invoice.pendingBase = base.version;
    changed = true;
    return true;
}

bool NumberTypedSinceTry(const InvoiceFormRecord& invoice) {
    return invoice.pendingKind != TRY_NONE && !invoice.numberShown && invoice.pendingNumber != 0 &&
           invoice.pendingNumber != invoice.number;
}

SaveAction DecideSave(FormNumberKind number, PendingTryState pending, BookRowState row) {
    return kSaveTable[number][pending][row];
}

CString InvoiceLabel(const InvoiceFormRecord& invoice) {
    CString text;
    text.Format("%s/%d", invoice.seriesCode.text.GetString(), invoice.number);
    return text;
}

CString ChangedMeanwhileText(const InvoiceFormRecord& invoice) {
    return "Fakturu " + InvoiceLabel(invoice) +
           " změnila jiná stanice poté, co ji tento formulář načetl. Tato verze faktury nebyla uložena, "
           "úpravy ve formuláři zůstávají.\n\nZaúčtovanou verzi načtete z knihy faktur (F8) klávesou F8 na "
           "řádku "
           "faktury.";
}

bool NumberStillFormsOwn(QuorvelUniDLL::QuorvelFbTransaction& transaction, const InvoiceFormRecord& invoice) {
    if (FormNumberKindOf(invoice) != FORM_NUMBER_TAKEN)
        return true;
    const BookedInvoice booked = LookUpBookedInvoice(transaction, invoice.number, invoice.seriesCode.text);
    return booked.failed || ClassifyBookRow(booked, invoice) != ROW_OTHER;
}

CString NumberBookedElsewhereText(const InvoiceFormRecord& invoice, const char* notWritten) {
    return "Číslo faktury " + InvoiceLabel(invoice) + " mezitím zaúčtovala jiná stanice. " + notWritten +
           ".\n\nAkci opakujte.";
}
