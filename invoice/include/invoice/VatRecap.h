#pragma once
// The VAT recapitulation of an invoice and the VAT checks that guard print and save: sums of the
// selected rows by VAT code, the rates valid on the invoice's VAT date, VAT and bases by one of
// two methods, the rounded total, and the texts the form shows and the printouts use.
//
// GUI thread; the questions go through the platform's message boxes.

#include "app/InvoiceFormRecord.h"
#include "plat/afx.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {
class QuorvelDw;
}

// VAT code letters of item rows and price lists. Letters are compared exactly: any other code
// (also 'n', 'z', 's', 'd' or none) counts in no sum.
enum VatCode : char {
    VAT_BASIC = 'Z',
    VAT_REDUCED = 'S',
    VAT_SECOND_REDUCED = 'D',
    VAT_ZERO = '0',
    VAT_REVERSE_BASIC = 'P',
    VAT_REVERSE_REDUCED = 'p',
    VAT_OUTSIDE = 'N',
};

// Rounding of each VAT amount, a RoundingMode: 3 two decimals, 2 tenths, 1 whole units. Any
// other stored value is computed as 3.
typedef int VatRounding;
// Rounding of the amount to pay: 3 none, 2 to 0.10, 50 to 0.50, 1 to 1.00; others: none.
typedef int TotalRounding;

// The sixteen texts of the recapitulation, in this order (the first fifteen as the form shows
// them, amounts "%10.2f"; the last the unrounded total "%.2f").
enum VatRecapText {
    RECAP_BASE_ZERO,
    RECAP_BASE_REDUCED,
    RECAP_BASE_SECOND_REDUCED,
    RECAP_BASE_BASIC,
    RECAP_VAT_ZERO,
    RECAP_VAT_REDUCED,
    RECAP_VAT_SECOND_REDUCED,
    RECAP_VAT_BASIC,
    RECAP_GROSS_ZERO,
    RECAP_GROSS_REDUCED,
    RECAP_GROSS_SECOND_REDUCED,
    RECAP_GROSS_BASIC,
    RECAP_OUTSIDE_VAT,
    RECAP_ROUNDING_NOTE,
    RECAP_TOTAL,
    RECAP_TOTAL_UNROUNDED,
    RECAP_TEXT_COUNT
};

struct VatRecapTexts {
    CString texts[RECAP_TEXT_COUNT];
};

// What one recapitulation gives: the twelve sums the invoice keeps, the zero-rate VAT and gross
// that only show, the texts, and the rate texts of the form's rate fields.
struct VatRecapResult {
    double baseBasic = 0, vatBasic = 0, grossBasic = 0;
    double baseReduced = 0, vatReduced = 0, grossReduced = 0;
    double baseSecondReduced = 0, vatSecondReduced = 0, grossSecondReduced = 0;
    double baseZero = 0, vatZero = 0, grossZero = 0;
    double outsideVat = 0;     // unrounded
    double totalUnrounded = 0; // before the total rounding
    double total = 0;          // after it
    VatRecapTexts texts;
    CString rateTextBasic;         // "Sazba 21 %"
    CString rateTextReduced;       // "Sazba  15 %"
    CString rateTextZero;          // "Sazba  0 %"
    CString rateTextSecondReduced; // "Sazba 10 %"
    CString rateTextOutside;       // "Mimo DPH"
};

// The recapitulation of the invoice's selected rows with the rates of `rates` (the VAT-rate
// store) on its VAT date, or on its issue date when the VAT date is empty. Amount texts are
// written from the amounts rounded to two decimals; the rounding note names the invoice's
// currency and is empty when the rounding changed nothing.
VatRecapResult ComputeVatRecapitulation(const InvoiceFormRecord& invoice, int pricesIncludeVat,
                                        VatRounding vatRounding, TotalRounding totalRounding,
                                        QuorvelUniDLL::QuorvelDw* rates);
// Stores the twelve sums of the result into the invoice.
void StoreVatRecapSums(InvoiceFormRecord& invoice, const VatRecapResult& recap);

// False when selected rows mix reverse charge ('P', 'p') with regular rates ('Z', 'S', 'D').
bool ReverseChargeNotMixed(const InvoiceFormRecord& invoice);
// Asks before print or save whether an invoice that mixes them is to go on: true when it does
// not mix them or the user answered Yes.
bool ConfirmReverseChargeMix(const InvoiceFormRecord& invoice, HWND owner);
// True when every selected row is outside VAT ('N' or 'n'), also when none is selected.
bool AllSelectedItemsOutsideVat(const InvoiceFormRecord& invoice);
// Sets the VAT code of all 351 rows to 'N'.
void SetAllItemsOutsideVat(InvoiceFormRecord& invoice);

// The form's date fields that the checks focus.
enum InvoiceDateField { DATE_FIELD_ISSUE = 1, DATE_FIELD_VAT = 2, DATE_FIELD_DUE = 3 };

struct InvoiceDateCheck {
    bool proceed = true;         // print or save may go on
    int focusField = -1;         // the InvoiceDateField to focus when it may not
    bool vatDateCleared = false; // the VAT date was emptied: empty its field
};

// The date checks before print and save, each failure a Yes/No question ("Poradce"; Yes means
// correct it). A non-payer's VAT date is cleared on Yes and the working file of the folder
// written. When all pass, a due date later than the one in record 0 cell 2 of the station file
// "obdobi.dw" (stationPeriods) is stored there and that file saved.
InvoiceDateCheck CheckInvoiceDates(InvoiceFormRecord& invoice, int vatPayer,
                                   QuorvelUniDLL::QuorvelDw* stationPeriods, const CString& localDataFolder,
                                   HWND owner);

// After the VAT-payer setting changed: asks whether every row is to follow it; on Yes a
// non-payer's rows all become 'N', a payer's 'N' and 'n' rows 'Z', and the working file of the
// folder is written. True when the rows changed (the form then shows the record again).
bool ApplyVatModeChange(InvoiceFormRecord& invoice, int vatPayer, const CString& localDataFolder, HWND owner);

// The VAT letter for a row from the chosen (current) row of the VAT-rate names store (column
// 1); a non-payer gets "N" for any other letter than "n" or "N", after telling why.
CString VatLetterForChosenRate(QuorvelUniDLL::QuorvelDw& rateNames, int vatPayer, HWND owner);
