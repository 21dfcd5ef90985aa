/*
 * Sums the selected items of an invoice by VAT letter, works out base, tax, gross and total, and
 * asks the user about settings that do not fit together. ComputeVatRecapitulation leaves the
 * invoice alone and returns numbers and texts; StoreVatRecapSums then copies the sums into the
 * invoice. The checks put Yes/No questions and report whether to go on and, for dates, which field
 * to focus. The steps that change item letters or clear the VAT date also save the working invoice
 * file, so memory and file stay in step.
 */
#include "invoice/VatRecap.h"

#include "StationCells.h"
#include "app/WorkingInvoiceFile.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "store/VatRate.h"

using QuorvelUniDLL::QuorvelDw;

namespace {

bool Selected(const InvoiceItemRecord& item) {
    return (item.flags & ITEM_SELECTED) != 0;
}

double Cents(double value) {
    return RoundAmount(value, ROUND_2_DECIMALS);
}

// "%10.2f" of the amount rounded to two decimals, so a text never disagrees with the booked value.
CString AmountText(double value) {
    CString text;
    text.Format("%10.2f", Cents(value));
    return text;
}

CString RateText(const char* format, double rate) {
    CString text;
    text.Format(format, rate);
    // The percent sign is added after formatting, so the formats need no escaped one: "Sazba %.0f
    // " with 21 gives "Sazba 21 %".
    return text + "%";
}

// Base and VAT of one rate's sum.
void Tax(int pricesIncludeVat, double sum, double rate, VatRounding rounding, double& base, double& vat) {
    // Prices without VAT: the sum is the base and the tax comes on top. A sum of 1000 at 21 %
    // gives a VAT of 210.
    if (pricesIncludeVat == 0) {
        base = sum;
        vat = RoundAmount(rate / 100 * sum, rounding);
    } else if (pricesIncludeVat == 1) {
        // Prices with VAT: the tax is taken out by a coefficient of four decimals. For 1210 at 21
        // %, 21/121 becomes 0.1736, the VAT 210.056, rounded to 210.06 at two decimals, and the
        // base 999.94. Taking the base as the remainder keeps base plus VAT equal to the sum.
        const double coefficient = RoundAmount(rate / (100 + rate), ROUND_4_DECIMALS);
        vat = RoundAmount(coefficient * sum, rounding);
        base = sum - vat;
    } else {
        // Any other price mode gives zeros, so only the items outside VAT can reach the total.
        base = 0;
        vat = 0;
    }
}

bool Ask(HWND owner, const char* text, UINT icon, const char* caption = "Poradce") {
    return MessageBox(owner, text, caption, MB_YESNO | icon) == IDYES;
}

} // namespace

// The order matters: sums by letter, tax per rate, the reverse charge override, rounding to cents,
// and only then grosses, total and texts, which all build on the rounded amounts.
VatRecapResult ComputeVatRecapitulation(const InvoiceFormRecord& invoice, int pricesIncludeVat,
                                        VatRounding vatRounding, TotalRounding totalRounding,
                                        QuorvelDw* rates) {
    if (vatRounding != ROUND_UNITS && vatRounding != ROUND_1_DECIMAL && vatRounding != ROUND_2_DECIMALS)
        vatRounding = ROUND_2_DECIMALS; // a new parameters row holds 0
    double sumZ = 0, sumS = 0, sumD = 0, sum0 = 0, sumP = 0, sump = 0, sumN = 0;
    for (const InvoiceItemRecord& item : invoice.items) {
        // Items that are not selected take no part in any sum.
        if (!Selected(item))
            continue;
        switch (item.vatCode) {
        case VAT_BASIC:
            sumZ += item.total;
            break;
        case VAT_REDUCED:
            sumS += item.total;
            break;
        case VAT_SECOND_REDUCED:
            sumD += item.total;
            break;
        case VAT_ZERO:
            sum0 += item.total;
            break;
        case VAT_REVERSE_BASIC:
            sumP += item.total;
            break;
        case VAT_REVERSE_REDUCED:
            sump += item.total;
            break;
        case VAT_OUTSIDE:
            sumN += item.total;
            break;
        // An item with another letter, or with none (0), is left out of the total as well.
        default:
            break;
        }
    }
    // The VAT date decides which rates apply; the issue date stands in when it is not filled.
    // Around a change of rates the two can give different tax.
    const DateInt rateDate = invoice.vatDate == NO_DATE ? invoice.issueDate : invoice.vatDate;
    const double rateZ = GetVatRate("Z", rateDate, rates);
    const double rateS = GetVatRate("S", rateDate, rates);
    const double rateD = GetVatRate("D", rateDate, rates);
    const double rate0 = GetVatRate("0", rateDate, rates);

    VatRecapResult r;
    r.rateTextBasic = RateText("Sazba %.0f ", rateZ);
    r.rateTextSecondReduced = RateText("Sazba %.0f ", rateD);
    r.rateTextReduced = RateText("Sazba  %.0f ", rateS);
    r.rateTextZero = RateText("Sazba  %.0f ", rate0);
    r.rateTextOutside = "Mimo DPH";

    Tax(pricesIncludeVat, sumZ, rateZ, vatRounding, r.baseBasic, r.vatBasic);
    Tax(pricesIncludeVat, sumS, rateS, vatRounding, r.baseReduced, r.vatReduced);
    Tax(pricesIncludeVat, sumD, rateD, vatRounding, r.baseSecondReduced, r.vatSecondReduced);
    Tax(pricesIncludeVat, sum0, rate0, vatRounding, r.baseZero, r.vatZero);
    // Reverse charge replaces its row, with either kind of prices: no VAT on the invoice.
    if (pricesIncludeVat == 0 || pricesIncludeVat == 1) {
        // With 1000 under the basic letter and 500 under its reverse charge letter, the basic row
        // becomes 500 with no VAT and the 1000 drops out of the total. ConfirmReverseChargeMix
        // warns the user of this.
        if (sumP != 0) {
            r.baseBasic = sumP;
            r.vatBasic = 0;
        }
        if (sump != 0) {
            r.baseReduced = sump;
            r.vatReduced = 0;
        }
    }
    // Bases and VAT are rounded before they are added, so that each printed gross equals the sum
    // of the base and VAT printed for it.
    for (double* amount : {&r.baseBasic, &r.vatBasic, &r.baseReduced, &r.vatReduced, &r.baseSecondReduced,
                           &r.vatSecondReduced, &r.baseZero, &r.vatZero})
        *amount = Cents(*amount);
    r.grossBasic = r.baseBasic + r.vatBasic;
    r.grossReduced = r.baseReduced + r.vatReduced;
    r.grossSecondReduced = r.baseSecondReduced + r.vatSecondReduced;
    r.grossZero = r.baseZero + r.vatZero;
    r.outsideVat = sumN;
    r.totalUnrounded = r.grossBasic + r.grossReduced + r.grossZero + r.grossSecondReduced + sumN;

    r.total = r.totalUnrounded;
    // Any other rounding value leaves the total equal to the unrounded one, and then no rounding
    // note is made.
    if (totalRounding == ROUND_UNITS || totalRounding == ROUND_1_DECIMAL || totalRounding == ROUND_HALVES)
        r.total = RoundAmount(r.totalUnrounded, totalRounding);
    // Compared in cents: a binary remainder of a rounding that changed nothing makes no note.
    const double difference = Cents(r.total - r.totalUnrounded);

    CString* t = r.texts.texts;
    // The positions are the text indexes 0-11: four bases, four VAT amounts, four grosses, each in
    // the order zero, reduced, second reduced, basic. The basic rate is therefore at 3, 7 and 11.
    const double shown[] = {r.baseZero,  r.baseReduced,  r.baseSecondReduced,  r.baseBasic,
                            r.vatZero,   r.vatReduced,   r.vatSecondReduced,   r.vatBasic,
                            r.grossZero, r.grossReduced, r.grossSecondReduced, r.grossBasic};
    for (int i = 0; i < 12; ++i)
        t[i] = AmountText(shown[i]);
    t[RECAP_OUTSIDE_VAT] = AmountText(sumN);
    if (difference != 0) {
        // The sign is kept: a total of 121.30 rounded to 121 is noted as -0.30.
        CString amount;
        amount.Format("%.2f", difference);
        t[RECAP_ROUNDING_NOTE] = "Částka celkem byla zaokrouhlena o " + amount + " " + invoice.currency.text;
    }
    t[RECAP_TOTAL] = AmountText(r.total);
    // Formatted without the padding to ten characters that AmountText gives the other amounts.
    t[RECAP_TOTAL_UNROUNDED].Format("%.2f", Cents(r.totalUnrounded));
    return r;
}

// Not everything is carried over: the VAT and gross of the zero rate, the unrounded total and the
// texts stay in the result only.
void StoreVatRecapSums(InvoiceFormRecord& invoice, const VatRecapResult& recap) {
    invoice.baseBasic = recap.baseBasic;
    invoice.vatBasic = recap.vatBasic;
    invoice.grossBasic = recap.grossBasic;
    invoice.baseReduced = recap.baseReduced;
    invoice.vatReduced = recap.vatReduced;
    invoice.grossReduced = recap.grossReduced;
    invoice.baseSecondReduced = recap.baseSecondReduced;
    invoice.vatSecondReduced = recap.vatSecondReduced;
    invoice.grossSecondReduced = recap.grossSecondReduced;
    invoice.baseZero = recap.baseZero;
    invoice.outsideVat = recap.outsideVat;
    invoice.total = recap.total;
}

// Zero-rated items and items outside VAT count on neither side, so they may stand beside reverse
// charge. Only selected items are looked at.
bool ReverseChargeNotMixed(const InvoiceFormRecord& invoice) {
    int reverse = 0, regular = 0;
    for (const InvoiceItemRecord& item : invoice.items) {
        if (!Selected(item))
            continue;
        if (item.vatCode == VAT_REVERSE_BASIC || item.vatCode == VAT_REVERSE_REDUCED)
            ++reverse;
        if (item.vatCode == VAT_BASIC || item.vatCode == VAT_REDUCED || item.vatCode == VAT_SECOND_REDUCED)
            ++regular;
    }
    return !(reverse > 0 && regular > 0);
}

// The question appears only when the letters are mixed; Yes lets the invoice go on unchanged.
bool ConfirmReverseChargeMix(const InvoiceFormRecord& invoice, HWND owner) {
    return ReverseChargeNotMixed(invoice) ||
           Ask(owner,
               "Pozor, ve faktuře je použito přenesení daňové povinnosti (znaky DPH p nebo P) a současně "
               "jsou použity běžné sazby DPH (znaky S, Z nebo D).\n\nPoložky se sazbami S a Z bez přenesení "
               "daňové povinnosti nebudou započítány do faktury.\n\n\nVytisknout chybnou fakturu tak jak je?",
               MB_ICONWARNING, "Kontrola přenesení daňové povinnosti");
}

// True also when no item is selected. The lower-case letter is accepted too.
bool AllSelectedItemsOutsideVat(const InvoiceFormRecord& invoice) {
    for (const InvoiceItemRecord& item : invoice.items) {
        if (Selected(item) && item.vatCode != 'N' && item.vatCode != 'n')
            return false;
    }
    return true;
}

// Changes rows that are not selected as well, so one selected later is already outside VAT.
void SetAllItemsOutsideVat(InvoiceFormRecord& invoice) {
    for (InvoiceItemRecord& item : invoice.items)
        item.vatCode = VAT_OUTSIDE;
}

InvoiceDateCheck CheckInvoiceDates(InvoiceFormRecord& invoice, int vatPayer, QuorvelDw* stationPeriods,
                                   const CString& localDataFolder, HWND owner) {
    InvoiceDateCheck result;
    // Works on the result by reference, so a vatDateCleared set earlier is still in the copy it
    // returns.
    const auto refuse = [&result](int field) {
        result.proceed = false;
        result.focusField = field;
        return result;
    };
    // This question comes before the date checks, and each of its answers ends the method. No
    // keeps the VAT date; Yes clears and saves it, and the second question decides between going
    // on and returning to the VAT field.
    if (vatPayer == 0 && invoice.vatDate != NO_DATE) {
        if (!Ask(owner, "Jste neplátce DPH a máte vyplněné datum DPH.\n\nOpravit?", MB_ICONWARNING))
            return result;
        invoice.vatDate = NO_DATE;
        SaveWorkingInvoiceFile(invoice, localDataFolder, owner);
        result.vatDateCleared = true;
        if (Ask(owner, "Opraveno.\n\nPokračovat?", MB_ICONINFORMATION))
            return result;
        return refuse(DATE_FIELD_VAT);
    }
    // Dates are whole numbers in the form yyyymmdd, so plain comparison orders them. The order of
    // the table is the order of precedence: a missing due or issue date is asked about as missing
    // before the limits are tried.
    const DateInt issue = invoice.issueDate, vat = invoice.vatDate, due = invoice.dueDate;
    struct Check {
        bool failed;
        const char* question;
        int field;
    } const checks[] = {
        {due == NO_DATE,
         "Nemáte vyplněno datum splatnosti faktury. Fakturu proto neuvidíte v knize pohledávek a v některých "
         "tiskových sestavách.\n\nOpravit?",
         DATE_FIELD_DUE},
        {issue == NO_DATE,
         "Nemáte vyplněno datum vystavení faktury. Fakturu proto neuvidíte v některých tiskových "
         "sestavách.\n\nOpravit?",
         DATE_FIELD_ISSUE},
        {due > 20400101, "Datum splatnosti je příliš vysoké.\n\nOpravit?", DATE_FIELD_DUE},
        {issue > 20400101, "Datum vystavení je příliš vysoké.\n\nOpravit?", DATE_FIELD_ISSUE},
        {vat > 20400101, "Datum DPH je příliš vysoké.\n\nOpravit?", DATE_FIELD_VAT},
        {due < 20150101, "Datum splatnosti je příliš nízké.\n\nOpravit?", DATE_FIELD_DUE},
        {issue < 20150101, "Datum vystavení je příliš nízké.\n\nOpravit?", DATE_FIELD_ISSUE},
        {vat < 20150101 && vat != NO_DATE, "Datum DPH je příliš nízké.\n\nOpravit?", DATE_FIELD_VAT},
        {due < issue, "Datum splatnosti nastane dříve než je datum vystavení faktury.\n\nOpravit?",
         DATE_FIELD_DUE},
        {issue < vat, "Datum DPH nastane později než je datum vystavení faktury.\n\nOpravit?",
         DATE_FIELD_ISSUE},
    };
    // Only the first failed check is put to the user. Yes sends them to its field; No accepts the
    // dates, and neither the later checks nor the period update below is reached.
    for (const Check& check : checks) {
        if (!check.failed)
            continue;
        if (Ask(owner, check.question, MB_ICONWARNING))
            return refuse(check.field);
        return result;
    }
    if (stationPeriods && stationPeriods->recordCount > 0) {
        // Moves the end kept in cell 2 of the first record forward only: with 20241231 there, a
        // due date of 20250114 is written and an earlier one changes nothing. An empty cell reads
        // as 0, so a due date that passed the checks replaces it.
        if (due > invoicecore::CellInt(stationPeriods, 0, 2)) {
            CString text;
            text.Format("%d", due);
            invoicecore::SetStationCells(*stationPeriods, 0, {text}, {2});
            stationPeriods->Save();
        }
    }
    return result;
}

bool ApplyVatModeChange(InvoiceFormRecord& invoice, int vatPayer, const CString& localDataFolder,
                        HWND owner) {
    // The question comes first in both modes; No returns false with the rows and the file
    // untouched.
    if (vatPayer == 0) {
        if (!Ask(owner,
                 "Přepli jste se do režimu neplátce DPH. Nastavit do všech řádků faktury režim neplátce DPH?",
                 MB_ICONQUESTION, "Změna režimu DPH"))
            return false;
        SetAllItemsOutsideVat(invoice);
    } else {
        if (!Ask(owner,
                 "Přepli jste se do režimu plátce DPH. Nastavit do všech řádků faktury režim plátce DPH?",
                 MB_ICONQUESTION, "Změna režimu DPH"))
            return false;
        for (InvoiceItemRecord& item : invoice.items) {
            // Only rows outside VAT get the basic rate; a row with S keeps it. Switching to
            // non-payer and back does not restore letters: S becomes N, then Z.
            if (item.vatCode == 'N' || item.vatCode == 'n')
                item.vatCode = VAT_BASIC;
        }
    }
    SaveWorkingInvoiceFile(invoice, localDataFolder, owner);
    return true;
}

CString VatLetterForChosenRate(QuorvelDw& rateNames, int vatPayer, HWND owner) {
    const std::vector<CString>& row = rateNames.GetCurrentRecord();
    CString letter = row.size() > 1 ? row[1] : CString();
    // Without VAT registration an empty letter is replaced too, so such a firm gets N or n
    // whatever row is chosen.
    if (vatPayer == 0 && letter != "n" && letter != "N") {
        letter = "N";
        MessageBox(
            owner,
            "Dle nastavení parametrů vaší firmy jste neplátce DPH. Musíte proto použít sazbu s označením N. "
            "\n\nRežim plátce DPH si můžete zapnout Tlačítkem Nastavení->Účtovaná firma->Je firma plátcem "
            "DPH?",
            "Poradce", MB_OK);
    }
    return letter;
}
