// The save command of the main window: the invoice being edited into the invoice book.
#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/ItemPages.h"
#include "invoice/SaveDecision.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"

namespace QuorvelUniDLL {

namespace {

const char kSaveCaption[] = "Uložení faktury";

// "Číslo faktury <shown> bylo mezitím použito, faktura dostala další volné číslo <taken>."
CString NumberMovedText(const CString& shownLabel, const CString& label) {
    return "Číslo faktury " + shownLabel + " bylo mezitím použito, faktura dostala další volné číslo " +
           label + ".";
}

// Tells the outcome of a save that did not book the invoice. A cut connection, a full disk and
// the like have told the user in their own box already, with the reason.
void ShowNotBooked(HWND owner, GlobalTables& tables, InvoiceBookSaveResult result, const CString& label) {
    if (result == BOOK_CONNECTION_LOST || (result == BOOK_FAILED && DatabaseFailureToldInThisAction()))
        return;
    if (result == BOOK_TAKEN_MEANWHILE) {
        MessageBox(owner, "V tuto chvíli fakturu ukládá jiný uživatel. Tato verze faktury nebyla uložena.",
                   "Kniha faktur", MB_OK | MB_ICONINFORMATION);
        // The book as the database holds it now.
        ReloadStoreOdberatele_311(tables);
        ReloadGlobalStore(tables, tables.gStoreKnihaFaktur);
        return;
    }
    MessageBox(owner, "Faktura " + label + " nebyla uložena do knihy faktur.", kSaveCaption,
               MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CHlavniOkno::HoldInvoiceNumber(int number, bool taken) {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    // The take or booking moved the form's records with the number.
    if (taken && invoice.recordsNumber == invoice.number)
        invoice.recordsNumber = number;
    invoice.number = number;
    invoice.numberShown = false;
    if (taken && app && app->tables.gStoreCiselnikDokladu)
        NoteBookedSeriesNumber(*app->tables.gStoreCiselnikDokladu, invoice.seriesCode.text, number);
    CString numberText;
    numberText.Format("%d", number);
    SetFieldText(INVOICE_FIELD_NUMBER, numberText);
    SaveWorkingFile();
}

void CHlavniOkno::BeginNumberTry(int kind, bool overwrite, const CString& base) {
    InvoiceFormRecord& invoice = CurrentInvoice();
    invoice.pendingMark = NewNumberMark(kind == TRY_TAKE || kind == TRY_SERIES_TAKE);
    invoice.pendingNumber = invoice.number;
    invoice.pendingKind = kind;
    invoice.pendingOverwrite = overwrite;
    invoice.pendingBase = base;
    SaveWorkingFile();
}

void CHlavniOkno::EndNumberTry(bool connectionLost) {
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (connectionLost || invoice.pendingKind == TRY_NONE)
        return;
    ForgetPendingTry(invoice);
    SaveWorkingFile();
}

void CHlavniOkno::KeepBookingUntilTold(const CString& mark, int number) {
    InvoiceFormRecord& invoice = CurrentInvoice();
    invoice.pendingKind = TRY_BOOKING;
    invoice.pendingMark = mark;
    invoice.pendingNumber = number;
    invoice.pendingOverwrite = true;
    invoice.pendingBase = mark;
}

bool CHlavniOkno::SettleOlderMarks() {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreKnihaFaktur)
        return true;
    bool changed = false;
    if (!SettleOlderWorkingFileMarks(*app->tables.gStoreKnihaFaktur, CurrentInvoice(), changed))
        return false;
    if (changed)
        SaveWorkingFile();
    return true;
}

bool CHlavniOkno::SettlePendingTry(int& committed, bool tellBooked) {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    committed = TRY_NONE;
    if (!SettleOlderMarks())
        return false;
    if (invoice.pendingKind == TRY_NONE || !app || !app->tables.gStoreKnihaFaktur)
        return true;
    GlobalTables& tables = app->tables;
    CString triedSeries;
    const int number = LookUpNumberMark(*tables.gStoreKnihaFaktur, invoice.pendingMark, &triedSeries);
    if (number < 0)
        return false;
    const int kind = invoice.pendingKind;
    // Not committed, the try is forgotten. The wizard's committed take waits for the series to be
    // chosen again, which takes its number; it is none of this invoice's.
    if (number == 0 || kind == TRY_SERIES_TAKE) {
        if (number == 0)
            EndNumberTry(false);
        return true;
    }
    // The user typed another number over the one tried: the try is settled as done and what it
    // wrote stays as written; the number typed is the user's, decided on as any other.
    if (NumberTypedSinceTry(invoice)) {
        const CString mark = invoice.pendingMark;
        ForgetPendingTry(invoice);
        if (kind == TRY_TAKE)
            NoteFormTake(invoice, mark);
        SaveWorkingFile();
        if (kind == TRY_BOOKING) {
            ReloadStoreOdberatele_311(tables);
            ReloadGlobalStore(tables, tables.gStoreKnihaFaktur);
            // Told under its own number: the user may not have heard of it (its reply was lost).
            CString booked;
            booked.Format("%s/%d", triedSeries.GetString(), number);
            MessageBox(m_hWnd, "Faktura " + booked + " byla zaúčtována do knihy faktur.", kSaveCaption,
                       MB_OK);
        }
        return true;
    }
    const CString shownLabel = InvoiceLabel(invoice);
    const CString mark = invoice.pendingMark;
    const int from = invoice.number;
    committed = kind;
    // The form holds what the try wrote before it forgets the try, in one write of the working
    // file: a kill between the two never leaves the number only shown with the try forgotten.
    // A take's number is held by the take's mark, a booking's row is at the booking's version; a
    // shown number came from the series. A booking stays the form's try until it is told.
    ForgetPendingTry(invoice);
    if (kind == TRY_TAKE) {
        NoteFormTake(invoice, mark);
    } else {
        KnowBookedVersion(invoice, mark);
        KeepBookingUntilTold(mark, number);
    }
    if (kind == TRY_TAKE || invoice.numberShown)
        invoice.numberOrigin = NUMBER_TAKEN;
    HoldInvoiceNumber(number, true);
    if (kind == TRY_BOOKING) {
        // The rows keep their advances: by their keys the next booking over the invoice tells
        // those the committed one settled. The book as the database holds it, with the invoice.
        ReloadStoreOdberatele_311(tables);
        ReloadGlobalStore(tables, tables.gStoreKnihaFaktur);
        if (tellBooked)
            TellBooked(shownLabel);
    } else if (InvoiceLabel(invoice) != shownLabel) {
        MessageBox(m_hWnd, NumberMovedText(shownLabel, InvoiceLabel(invoice)), kSaveCaption,
                   MB_OK | MB_ICONINFORMATION);
    }
    TellStayingRecords(from);
    return true;
}

bool CHlavniOkno::SettleShownSeriesTake(bool tellMoved) {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (invoice.pendingKind != TRY_SERIES_TAKE || !invoice.numberShown || !app ||
        !app->tables.gStoreKnihaFaktur)
        return true;
    CString series;
    const CString mark = invoice.pendingMark;
    const int number = LookUpNumberMark(*app->tables.gStoreKnihaFaktur, mark, &series);
    if (number < 0)
        return false;
    if (number == 0) {
        EndNumberTry(false);
        return true;
    }
    // A take of another series than the form shows waits for that series to be chosen again.
    if (series != invoice.seriesCode.text)
        return true;
    const CString shownLabel = InvoiceLabel(invoice);
    // The form holds the number taken before it forgets the take, in one write of the working file.
    ForgetPendingTry(invoice);
    HoldSeriesTake(invoice, series, number, mark);
    HoldInvoiceNumber(number, true);
    if (tellMoved && InvoiceLabel(invoice) != shownLabel)
        MessageBox(m_hWnd, NumberMovedText(shownLabel, InvoiceLabel(invoice)), kSaveCaption,
                   MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CHlavniOkno::SettleBeforeLeavingInvoice() {
    int committed = TRY_NONE;
    return SettlePendingTry(committed);
}

void CHlavniOkno::TellBooked(const CString& shownLabel) {
    const CString label = InvoiceLabel(CurrentInvoice());
    const CString booked = "Faktura " + label + " byla zaúčtována do knihy faktur.";
    if (label == shownLabel)
        MessageBox(m_hWnd, booked, kSaveCaption, MB_OK);
    else
        MessageBox(m_hWnd, NumberMovedText(shownLabel, label) + "\n" + booked, kSaveCaption,
                   MB_OK | MB_ICONINFORMATION);
    // Told: the booking is no longer a try of the form's, and the next save asks before it writes
    // over it.
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (invoice.pendingKind == TRY_BOOKING) {
        ForgetPendingTry(invoice);
        SaveWorkingFile();
    }
}

void CHlavniOkno::TellStayingRecords(int from) {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (invoice.recordKeysKnown || from == invoice.number || !app || !app->tables.gStoreKnihaFaktur)
        return;
    const CString text = StayingRecordsText(*app->tables.gStoreKnihaFaktur, invoice, from);
    // From now on the form knows the keys of what it writes.
    invoice.recordKeysKnown = true;
    invoice.recordsNumber = invoice.number;
    SaveWorkingFile();
    if (!text.IsEmpty())
        MessageBox(m_hWnd, text, kSaveCaption, MB_OK | MB_ICONINFORMATION);
}

bool CHlavniOkno::TakeShownNumber() {
    CFakturaAplikace* app = TheApp();
    InvoiceFormRecord& invoice = CurrentInvoice();
    int committed = TRY_NONE;
    if (!SettleShownSeriesTake() || !SettlePendingTry(committed))
        return false;
    if (!app || !app->tables.gStoreKnihaFaktur)
        return true;
    if (FormNumberKindOf(invoice) == FORM_NUMBER_TAKEN) {
        const BookedInvoice booked =
            LookUpBookedInvoice(*app->tables.gStoreKnihaFaktur, invoice.number, invoice.seriesCode.text);
        if (booked.failed)
            return false;
        // Another station booked the number the series gave this form: what the form writes goes
        // under the series' free number, as its booking would go.
        if (ClassifyBookRow(booked, invoice) == ROW_OTHER)
            invoice.numberShown = true;
    }
    if (!invoice.numberShown)
        return true;
    const CString shownLabel = InvoiceLabel(invoice);
    const int from = invoice.number;
    int number = invoice.number;
    BeginNumberTry(TRY_TAKE, false, CString());
    const CString mark = invoice.pendingMark;
    const InvoiceBookSaveResult result =
        TakeShownInvoiceNumber(*app->tables.gStoreKnihaFaktur, invoice, number);
    if (result != BOOK_SAVED)
        EndNumberTry(result == BOOK_CONNECTION_LOST);
    switch (result) {
    case BOOK_SAVED:
        break;
    case BOOK_NO_SERIES:
        // Without its series the number is the form's own, as a typed one.
        invoice.numberShown = false;
        SaveWorkingFile();
        return true;
    default:
        return false; // told in the failure's box; the number stays only shown
    }
    // The form holds the number taken before it forgets the take, in one write of the working file.
    ForgetPendingTry(invoice);
    NoteFormTake(invoice, mark);
    invoice.numberOrigin = NUMBER_TAKEN;
    HoldInvoiceNumber(number, true);
    const CString label = InvoiceLabel(invoice);
    if (label != shownLabel)
        MessageBox(m_hWnd, NumberMovedText(shownLabel, label), kSaveCaption, MB_OK | MB_ICONINFORMATION);
    TellStayingRecords(from);
    return true;
}

bool CHlavniOkno::BookShownInvoiceNumber(int recipient) {
    CFakturaAplikace* app = TheApp();
    GlobalTables& tables = app->tables;
    InvoiceFormRecord& invoice = CurrentInvoice();
    const CString shownLabel = InvoiceLabel(invoice);
    const int from = invoice.number;
    int number = invoice.number;
    BeginNumberTry(TRY_BOOKING, false, CString());
    const CString mark = invoice.pendingMark;
    const InvoiceBookSaveResult result =
        SaveShownInvoiceIntoBook(*tables.gStoreKnihaFaktur, *tables.gStoreOdberatele_311, invoice,
                                 gCurrentCustomerIndex, recipient, number);
    // A cut connection keeps the try pending: the next use of the number looks its mark up, and
    // the number stays only shown meanwhile.
    if (result != BOOK_SAVED)
        EndNumberTry(result == BOOK_CONNECTION_LOST);
    if (result == BOOK_NO_SERIES) {
        // Without its series the number is the form's own, asked about as a typed one.
        invoice.numberShown = false;
        SaveWorkingFile();
        return false;
    }
    if (result != BOOK_SAVED) {
        ShowNotBooked(m_hWnd, tables, result, shownLabel);
        return true;
    }
    // The form holds the invoice as booked, under the number it got, which the series gave it, at
    // the booking's version, in one write of the working file; the booking stays the form's try
    // until it is told, so that a kill at any point before leaves the try to look up.
    DropBookedAdvances(invoice, tables.gStoreEvidenceZaloh);
    ForgetPendingTry(invoice);
    KnowBookedVersion(invoice, mark);
    KeepBookingUntilTold(mark, number);
    invoice.numberOrigin = NUMBER_TAKEN;
    HoldInvoiceNumber(number, true);
    TellBooked(shownLabel);
    TellStayingRecords(from);
    return true;
}

void CHlavniOkno::SaveInvoiceToBook() {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreKnihaFaktur || !app->tables.gStoreOdberatele_311)
        return;
    GlobalTables& tables = app->tables;
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (!CheckInvoiceDates() || !ConfirmReverseChargeMix(invoice, m_hWnd))
        return;
    const CString asked = InvoiceLabel(invoice);
    // The user said No to a question of the save: nothing booked.
    const auto tellNotSaved = [&] {
        MessageBox(m_hWnd, "Faktura " + asked + " nebyla uložena do knihy faktur.", kSaveCaption,
                   MB_OK | MB_ICONQUESTION);
    };
    if (MessageBox(m_hWnd, "Zapsat fakturu " + asked + " do knihy faktur?", kSaveCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        tellNotSaved();
        return;
    }
    CWaitCursor wait;
    // Marks a working file of the previous release left, settled before the try is read, and a
    // series take of the number the form shows.
    if (!SettleOlderMarks() || !SettleShownSeriesTake(false))
        return;
    const int recipient = invoicecore::CellInt(tables.gStoreObdobi, STATION_RECORD_ADDRESSES, 2);
    // The pending try, as it stood: a repeat counts only for the number it tried.
    const bool repeat = invoice.pendingKind != TRY_NONE && invoice.pendingKind != TRY_SERIES_TAKE &&
                        (invoice.pendingNumber == 0 || invoice.pendingNumber == invoice.number);
    const CString tried = invoice.pendingMark;
    // A booking over a booked invoice went at the version it was tried at, and so does its repeat.
    const bool triedOverwrite = repeat && invoice.pendingKind == TRY_BOOKING && invoice.pendingOverwrite;
    const CString triedVersion = invoice.pendingBase;
    int committed = TRY_NONE;
    PendingTryState pending = PENDING_NONE;
    if (!SettlePendingTry(committed, false)) {
        pending = PENDING_UNKNOWN;
    } else if (committed != TRY_NONE) {
        pending = PENDING_COMMITTED;
    } else if (repeat) {
        pending = PENDING_NOT_COMMITTED;
        if (triedOverwrite)
            KnowBookedVersion(invoice, triedVersion);
    }
    // A booking found committed and not told stays pending until this save wrote over it or told
    // it, so that a save that stops before either finds it again.
    const auto keepCommittedBooking = [&] {
        if (committed != TRY_BOOKING || (invoice.pendingKind == TRY_BOOKING && invoice.pendingMark == tried))
            return;
        KeepBookingUntilTold(tried, invoice.number);
        SaveWorkingFile();
    };
    SaveAction action = DecideSave(FormNumberKindOf(invoice), pending, ROW_NONE);
    // A number the form only shows is taken now, whoever booked it: nobody booked it from this form.
    if (action == SAVE_BOOK_SHOWN && BookShownInvoiceNumber(recipient))
        return;
    // The write finds the number's rows as the look-up it was decided on found them, in its own
    // transaction; found otherwise (another station booked, wrote over or took the number since),
    // nothing is written and the save decides again on what the number holds now.
    const int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        BookedInvoice booked;
        if (action != SAVE_STOP) {
            booked = LookUpBookedInvoice(*tables.gStoreKnihaFaktur, invoice.number, invoice.seriesCode.text);
            // Not knowing whether the invoice is booked (the look-up's box shown), nothing is saved.
            if (booked.failed)
                pending = PENDING_UNKNOWN;
            action = DecideSave(FormNumberKindOf(invoice), pending, ClassifyBookRow(booked, invoice));
        }
        bool overwrite = false;
        switch (action) {
        case SAVE_STOP:
            keepCommittedBooking();
            return;
        case SAVE_BOOK_SHOWN: // a shown number without its series: the form's own, typed
        case SAVE_BOOK_NEW:
            break;
        case SAVE_ASK_TAKEN:
            if (MessageBox(
                    m_hWnd,
                    "Číslo " + InvoiceLabel(invoice) +
                        " si už vzala jiná stanice pro fakturu, kterou dosud nezaúčtovala. Použít je přesto?",
                    kSaveCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
                tellNotSaved();
                return;
            }
            // The user took the number over: its take is known to this form from now on.
            NoteFormTake(invoice, booked.lastMark);
            break;
        case SAVE_ASK_OVERWRITE:
            if (MessageBox(m_hWnd, "Tato faktura je již v  knize faktur. Přepsat ?", kSaveCaption,
                           MB_YESNO | MB_ICONQUESTION) != IDYES) {
                MessageBox(m_hWnd, "Faktura nebyla přepsána", "Uložení faktury zrušeno", MB_OK);
                return;
            }
            // The user chose to write over the version seen now, and only over it: a repeat writes
            // over it again unasked.
            KnowBookedVersion(invoice, booked.version);
            overwrite = true;
            break;
        case SAVE_OVERWRITE_OWN:
            overwrite = true;
            break;
        case SAVE_MOVE_TO_FREE:
            // Another station booked the number: the invoice takes the series' free number, as a
            // shown number does, and nothing is overwritten.
            invoice.numberShown = true;
            if (!BookShownInvoiceNumber(recipient))
                ShowNotBooked(m_hWnd, tables, BOOK_TAKEN_MEANWHILE, asked);
            return;
        case SAVE_REFUSE:
            // The booking found committed is told no more: another station wrote over it since.
            if (committed == TRY_BOOKING)
                ForgetPendingTry(invoice);
            SaveWorkingFile();
            MessageBox(m_hWnd, ChangedMeanwhileText(invoice), kSaveCaption, MB_OK | MB_ICONEXCLAMATION);
            // The book as the database holds it now.
            ReloadStoreOdberatele_311(tables);
            ReloadGlobalStore(tables, tables.gStoreKnihaFaktur);
            return;
        }
        const CString label = InvoiceLabel(invoice);
        BeginNumberTry(TRY_BOOKING, overwrite, booked.version);
        const CString mark = invoice.pendingMark;
        const InvoiceBookSaveResult result =
            SaveInvoiceIntoBook(*tables.gStoreKnihaFaktur, *tables.gStoreOdberatele_311, invoice,
                                gCurrentCustomerIndex, recipient, overwrite, &booked);
        if (result == BOOK_SAVED) {
            // The form knows the booking's version in one write of the working file; the booking
            // stays the form's try until it is told.
            ForgetPendingTry(invoice);
            KnowBookedVersion(invoice, mark);
            KeepBookingUntilTold(mark, invoice.number);
            DropBookedAdvances(invoice, tables.gStoreEvidenceZaloh);
            SaveWorkingFile();
            // The number asked about is the one booked, but for a shown one whose committed booking
            // got another.
            TellBooked(asked);
            return;
        }
        EndNumberTry(result == BOOK_CONNECTION_LOST);
        if (result == BOOK_CHANGED_MEANWHILE || result == BOOK_TAKEN_MEANWHILE)
            continue;
        if (result != BOOK_CONNECTION_LOST)
            keepCommittedBooking();
        ShowNotBooked(m_hWnd, tables, result, label);
        return;
    }
    keepCommittedBooking();
    ShowNotBooked(m_hWnd, tables, BOOK_TAKEN_MEANWHILE, asked);
}

} // namespace QuorvelUniDLL
