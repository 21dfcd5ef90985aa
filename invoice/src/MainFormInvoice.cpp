// The invoice in the form: the transfer between gCurrentInvoice and the fields, the working file,
// row colours and found marks, the recapitulation, the date and VAT checks, the series number and
// the customer. The rules live in invoice_core; these members move their results into the form.
#include <optional>
#include <utility>

#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "store/DatabaseFailure.h"
#include "store/QuorvelDw.h"
#include "store/TextHelpers.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// The found colour of an item name.
constexpr COLORREF FOUND_COLOUR = RGB(245, 197, 146);
constexpr COLORREF SELECTED_ROW_COLOUR = RGB(255, 255, 255);

CString LocalDataFolder() {
    CFakturaAplikace* app = TheApp();
    return app ? app->data.gLocalDataFolder : CString();
}

int VatPayer() {
    CFakturaAplikace* app = TheApp();
    return app ? app->settings.gVatPayer : 1;
}

GlobalTables* Tables() {
    CFakturaAplikace* app = TheApp();
    return app ? &app->tables : nullptr;
}

CString NumberText(int number) {
    CString text;
    text.Format("%d", number);
    return text;
}

CustomerStores Stores() {
    CustomerStores stores;
    if (GlobalTables* t = Tables()) {
        stores.adresy = t->gStoreAdresy;
        stores.stationPeriods = t->gStoreObdobi;
        stores.invoiceParameters = t->gStoreParamFaktura;
        stores.priceCategories = t->gStoreKategorieCen;
    }
    return stores;
}

// Sets the colour a field holds; a focused field gets it back when it is left.
void SetFieldColour(QuorvelCLabel& field, COLORREF colour) {
    if (::IsWindow(field.m_hWnd) && CWnd::GetFocus() == &field)
        field.savedBackground = colour;
    else
        field.backgroundColor = colour;
}

} // namespace

void CHlavniOkno::ReadInvoiceFromControls() {
    InvoiceFormTexts form;
    for (int i = 0; i < FORM_FIELD_COUNT; ++i)
        form.fields[i] = FieldText(i);
    for (int row = 0; row < FORM_ITEM_ROWS; ++row)
        form.rowTicked[row] = rowCheckBoxes[row].GetCheck() == BST_CHECKED;
    ReadInvoiceFromFormTexts(CurrentInvoice(), form);
}

void CHlavniOkno::ShowInvoiceInFields() {
    ShowCustomerAndRecipient(0);
    InvoiceFormTexts form;
    ShowInvoiceInFormTexts(CurrentInvoice(), form);
    for (int i = 0; i < FORM_FIELD_COUNT; ++i) {
        // Customer, recipient and the row numbers are not the record's; the rest of its fields are.
        const bool header = i <= INVOICE_FIELD_TEXT1 && i != INVOICE_FIELD_CUSTOMER;
        const bool row = i > INVOICE_FIELD_TEXT1 && i < INVOICE_FIELD_TEXT2 && (i - 9) % 7 != 0;
        if (!header && !row && i != INVOICE_FIELD_TEXT2 && i != INVOICE_FIELD_CURRENCY)
            continue;
        SetFieldText(i, form.fields[i]);
        // What the field shows of the record is what its next edit is told against, also in the
        // field that keeps the focus while the record comes in (no focus-in renews it then): a text
        // typed over it that equals what the field showed before is a change all the same.
        fields[i].entryText = fields[i].GetText();
        fields[i].changed = 0;
    }
    for (int row = 0; row < FORM_ITEM_ROWS; ++row)
        rowCheckBoxes[row].SetCheck(form.rowTicked[row] ? BST_CHECKED : BST_UNCHECKED);
}

void CHlavniOkno::ShowInvoiceRecord() {
    ShowInvoiceInFields();
    SaveWorkingFile();
    ShowRowTotals();
}

void CHlavniOkno::LoadInvoiceForm() {
    OpenWorkingInvoiceFile(CurrentInvoice(), LocalDataFolder(), m_hWnd);
    ShowReloadedInvoice();
}

bool CHlavniOkno::SaveWorkingFile() {
    if (!SaveWorkingInvoiceFile(CurrentInvoice(), LocalDataFolder(), m_hWnd))
        return false;
    ApplyLabelBackgrounds();
    return true;
}

void CHlavniOkno::KeepFormInWorkingFile() {
    ReadInvoiceFromControls();
    KeepWorkingInvoiceFileAtEnd(CurrentInvoice(), LocalDataFolder(), m_hWnd);
}

void CHlavniOkno::ColourItemRows() {
    if (!gSharedGdi)
        return;
    const InvoiceFormRecord& invoice = CurrentInvoice();
    for (int row = 1; row <= FORM_ITEM_ROWS; ++row) {
        const bool ticked = rowCheckBoxes[row - 1].GetCheck() == BST_CHECKED;
        const COLORREF colour = ticked ? SELECTED_ROW_COLOUR : gSharedGdi->colors[0];
        for (int field : {ItemPriceField(row), ItemQuantityField(row), ItemUnitField(row), ItemVatField(row)})
            SetFieldColour(fields[field], colour);
        if (!(invoice.items[row - 1].flags & ITEM_FOUND))
            SetFieldColour(fields[ItemNameField(row)], colour);
    }
}

void CHlavniOkno::HighlightFoundRows() {
    const InvoiceFormRecord& invoice = CurrentInvoice();
    for (int row = 1; row <= FORM_ITEM_ROWS; ++row)
        if (invoice.items[row - 1].flags & ITEM_FOUND)
            SetFieldColour(fields[ItemNameField(row)], FOUND_COLOUR);
}

void CHlavniOkno::ClearFoundMarks() {
    for (InvoiceItemRecord& item : CurrentInvoice().items)
        item.flags &= ~ITEM_FOUND;
    ColourItemRows();
    HighlightFoundRows();
    ApplyLabelBackgrounds();
    if (itemPagesOpen == 1 && itemPagesWindow && ::IsWindow(itemPagesWindow->m_hWnd)) {
        itemPagesWindow->ColourRowsBySelection();
        itemPagesWindow->ApplyFieldColours();
    }
}

void CHlavniOkno::ShowRowTotals() {
    const InvoiceFormRecord& invoice = CurrentInvoice();
    for (int row = 1; row <= FORM_ITEM_ROWS; ++row) {
        CString total;
        total.Format("%.2f", RoundAmount(invoice.items[row - 1].total, ROUND_2_DECIMALS));
        SetFieldText(ItemTotalField(row), total);
    }
    ComputeVatRecap(invoice.pricesIncludeVat, invoice.vatRounding, invoice.totalRounding);
}

void CHlavniOkno::ComputeVatRecap(int pricesIncludeVat, int vatRounding, int totalRounding) {
    InvoiceFormRecord& invoice = CurrentInvoice();
    GlobalTables* tables = Tables();
    const VatRecapResult recap = ComputeVatRecapitulation(
        invoice, pricesIncludeVat, vatRounding, totalRounding, tables ? tables->gStoreSazbyDph : nullptr);
    SetFieldText(94, recap.rateTextBasic);
    SetFieldText(99, recap.rateTextSecondReduced);
    SetFieldText(95, recap.rateTextReduced);
    SetFieldText(96, recap.rateTextZero);
    SetFieldText(97, recap.rateTextOutside);
    // The fields of the first fifteen texts, in the order of VatRecapText.
    const int textFields[] = {86, 83, 100, 80, 87, 84, 101, 81, 88, 85, 102, 82, 91, 98, 89};
    for (int i = 0; i < RECAP_TOTAL_UNROUNDED; ++i)
        SetFieldText(textFields[i], recap.texts.texts[i]);
    vatRecapTexts = recap.texts;
    StoreVatRecapSums(invoice, recap);
}

bool CHlavniOkno::CheckInvoiceDates() {
    GlobalTables* tables = Tables();
    const InvoiceDateCheck check = ::CheckInvoiceDates(
        CurrentInvoice(), VatPayer(), tables ? tables->gStoreObdobi : nullptr, LocalDataFolder(), m_hWnd);
    if (check.vatDateCleared)
        SetFieldText(INVOICE_FIELD_VAT_DATE, "");
    if (check.focusField >= 0)
        FocusField(check.focusField);
    return check.proceed;
}

void CHlavniOkno::OnVatModeChanged() {
    if (ApplyVatModeChange(CurrentInvoice(), VatPayer(), LocalDataFolder(), m_hWnd))
        ShowInvoiceRecord();
}

void CHlavniOkno::OnVatRateChosen(int field) {
    GlobalTables* tables = Tables();
    if (!tables || !tables->gStoreNazvySazebDph)
        return;
    SetFieldText(field, VatLetterForChosenRate(*tables->gStoreNazvySazebDph, VatPayer(), m_hWnd));
}

void CHlavniOkno::OnInvoiceSeriesChosen() {
    CFakturaAplikace* app = TheApp();
    const bool wizard = app && app->data.gNewInvoiceWizard == 1;
    // The wizard's next step (the series list closed) waits for the take: the boxes the take may
    // show let the list's closing code through.
    seriesTakeRunning = true;
    bool taken;
    {
        // A connection lost under the wizard's take: the new invoice was not begun.
        std::optional<QuorvelUniDLL::LostConnectionAdvice> advice;
        if (wizard)
            advice.emplace("Nová faktura nebyla založena, formulář je takový, jaký byl před spuštěním "
                           "průvodce. Až bude spojení se serverem opět v pořádku, spusťte průvodce novou "
                           "fakturou znovu (F2).");
        taken = TakeChosenSeriesNumber();
    }
    seriesTakeRunning = false;
    const bool stepWaiting = std::exchange(wizardStepWaiting, false);
    if (!wizard || !app)
        return;
    // A take that failed, or whose outcome is not known, ends the wizard before its next step, and
    // the form is the one the wizard found: never its rows under the new number.
    if (!taken) {
        app->data.gNewInvoiceWizard = 0;
        RestoreFormBeforeWizard();
    } else {
        wizardStart.reset();
        if (stepWaiting)
            OnWizardSeriesClosed();
    }
}

void CHlavniOkno::RestoreFormBeforeWizard() {
    std::unique_ptr<WizardStart> start = std::move(wizardStart);
    if (!start)
        return;
    InvoiceFormRecord& invoice = CurrentInvoice();
    // The try as the take left it: a take not heard of waits under its key, and the series' next
    // choice takes its number when it was committed.
    start->invoice.pendingKind = invoice.pendingKind;
    start->invoice.pendingMark = invoice.pendingMark;
    start->invoice.pendingNumber = invoice.pendingNumber;
    start->invoice.pendingOverwrite = invoice.pendingOverwrite;
    start->invoice.pendingBase = invoice.pendingBase;
    invoice = start->invoice;
    if (GlobalTables* tables = Tables();
        tables && tables->gStoreObdobi && tables->gStoreObdobi->recordCount > STATION_RECORD_ADDRESSES) {
        invoicecore::SetStationCells(*tables->gStoreObdobi, STATION_RECORD_ADDRESSES,
                                     {start->customer, start->recipient}, {1, 2});
        tables->gStoreObdobi->Save();
    }
    // The customer and recipient fields show the station's addresses, or nothing.
    SetFieldText(INVOICE_FIELD_CUSTOMER, CString());
    SetFieldText(INVOICE_FIELD_RECIPIENT, CString());
    ShowInvoiceRecord();
    ColourItemRows();
    HighlightFoundRows();
    ApplyLabelBackgrounds();
}

bool CHlavniOkno::TakeChosenSeriesNumber() {
    GlobalTables* tables = Tables();
    if (!tables || !tables->gStoreCiselnikDokladu || !tables->gStoreKnihaFaktur ||
        !SettleBeforeLeavingInvoice())
        return false;
    InvoiceFormRecord& invoice = CurrentInvoice();
    QuorvelDw& series = *tables->gStoreCiselnikDokladu;
    const CString code = invoicecore::CellText(&series, series.currentPosition, SERIES_CODE_COLUMN);
    int number = 0;
    if (invoice.pendingKind == TRY_SERIES_TAKE) {
        // A take of this series whose reply was lost is repeated by its key: committed, the form
        // takes the number it wrote, and the series keeps no hole.
        CString takenSeries;
        const CString mark = invoice.pendingMark;
        number = LookUpNumberMark(*tables->gStoreKnihaFaktur, mark, &takenSeries);
        if (number < 0)
            return false;
        if (number > 0 && takenSeries == code) {
            ForgetPendingTry(invoice);
            HoldSeriesTake(invoice, code, number, mark);
            NoteBookedSeriesNumber(series, code, number);
        } else {
            number = 0;
        }
    }
    if (number == 0) {
        // The take waits in the working file under its key until its outcome is known.
        BeginNumberTry(TRY_SERIES_TAKE, false, CString());
        bool lost = false;
        number = TakeInvoiceNumberFromSeries(invoice, series, invoice.pendingMark, &lost);
        if (number < 0) {
            EndNumberTry(lost);
            if (lost) {
                // The number the form held is another invoice's now: the form shows the series'
                // number without holding it, and its first use settles the take by its key.
                ShowSeriesNumberUntaken(invoice, series);
                SetFieldText(INVOICE_FIELD_NUMBER, NumberText(invoice.number));
                SaveWorkingFile();
            }
            return false;
        }
        ForgetPendingTry(invoice);
    }
    SetFieldText(INVOICE_FIELD_NUMBER, NumberText(number));
    SaveWorkingFile();
    return true;
}

void CHlavniOkno::ShowCustomerAndRecipient(int takeCustomerDefaults) {
    InvoiceFormRecord& invoice = CurrentInvoice();
    const CustomerAndRecipient shown =
        ::ShowCustomerAndRecipient(Stores(), invoice, takeCustomerDefaults != 0);
    if (!shown.shown)
        return;
    SetFieldText(INVOICE_FIELD_CUSTOMER, shown.customerText);
    if (takeCustomerDefaults) {
        SetFieldText(INVOICE_FIELD_CURRENCY, invoice.currency.text);
        SetFieldText(INVOICE_FIELD_DUE_DATE, FormatDateInt(invoice.dueDate));
    }
    SetPriceColumnFromCategory();
    FocusField(INVOICE_FIELD_CUSTOMER);
    SetFieldText(INVOICE_FIELD_RECIPIENT, shown.recipientText);
}

void CHlavniOkno::SetPriceColumnFromCategory() {
    GlobalTables* tables = Tables();
    if (!tables)
        return;
    ReloadStoreKategorieCen(*tables);
    priceColumn =
        PriceColumnFromCategory(tables->gStoreAdresy, gCurrentCustomerIndex, tables->gStoreKategorieCen);
}

void CHlavniOkno::OnCustomerChosen() {
    FocusField(StoreChosenAddress(Stores(), addressTarget));
}

void CHlavniOkno::OnWrapHeaderText() {
    WrapTextLines(CurrentInvoice().headerText1.text, 50);
}

void CHlavniOkno::OnComputeDueDate() {
    GlobalTables* tables = Tables();
    InvoiceFormRecord& invoice = CurrentInvoice();
    if (!ComputeDueDate(invoice, tables ? tables->gStoreAdresy : nullptr, gCurrentCustomerIndex))
        return;
    SetFieldText(INVOICE_FIELD_DUE_DATE, FormatDateInt(invoice.dueDate));
    SaveWorkingFile();
}

} // namespace QuorvelUniDLL
