// The currency clause: the recapitulation and the total of an invoice in a foreign currency,
// restated in crowns at the exchange rate of the tax date.
#include "invoiceprint/InvoiceLayouts.h"

#include <cstdlib>

#include "LayoutCommon.h"
#include "codelists/RateLookup.h"
#include "store/VatRate.h"

namespace QuorvelUniDLL {

namespace {

// The conversion quantity of the currency whose code equals the text exactly; 1 when none does.
double ConversionQuantity(QuorvelDw* currencies, const CString& code) {
    if (!currencies)
        return 1;
    for (int position = 0; position < static_cast<int>(currencies->viewOrder.size()); ++position) {
        // The walk follows the view order, so when two rows carry the same code the one shown
        // first gives the quantity.
        const PrintRecord record = ReadRecord(currencies, position);
        if (record[0] == code)
            return std::atof(record[2]);
    }
    return 1;
}

CString RatePercent(double rate) {
    CString text;
    // The cast drops the fraction without rounding: 21.0 prints as "21%", 12.5 as "12%". The
    // doubled percent sign in the format yields one.
    text.Format("%d%%", static_cast<int>(rate));
    return text;
}

} // namespace

CString LayoutCurrencyClause(const InvoicePrintInput& in, InvoicePrintState& state) {
    const PrintSources src(in);
    const InvoiceFormRecord& inv = src.Invoice();
    GlobalTables& tables = *in.tables;
    state.invoiceNumberText = NumberText(inv.number);
    const CString currency = inv.currency.text;
    // Dates are whole numbers in the form yyyymmdd, so plain comparison orders them. A tax date of
    // 0 lies below 19800101 and the issue date takes its place, while 20240315 is used as it
    // stands. The same rateDate picks the exchange rate and the VAT rates, and is printed in the
    // last line.
    const DateInt rateDate = inv.vatDate < 19800101 || inv.vatDate == NO_DATE ? inv.issueDate : inv.vatDate;
    const double rate = GetExchangeRateAtDate(tables, currency, rateDate);
    const double quantity = ConversionQuantity(tables.gStoreSeznamMen, currency);
    // Each crown amount goes through this one conversion, so the table, the total and the rounding
    // note agree with the rate and quantity printed at the bottom.
    const auto crowns = [&](double amount) { return ConvertCurrencyText(2, quantity, rate, amount); };

    LayoutWriter w;
    w.M({KMX_DOC, KMX_PAGE});
    w.Pen(0, 0, 0, 2);
    w.Rect(100, 85, 1950, 1165);
    w.M({KMX_SIZE5, KMX_TIMES, KMX_ALIGN_LEFT});
    CString title;
    title.Format("PŘEPOČET MĚNY  %s  NA  Kč  K FAKTUŘE  %s/%d", currency.GetString(),
                 inv.seriesCode.text.GetString(), inv.number);
    w.Txt(150, 145, title);
    w.Rect(150, 205, 1900, 565);
    // These rules cut the frame from 205 to 565 into six bands of 60: the heads, four rate rows
    // and the currency names. Row texts stand 10 under their rule, as 275 does under 265.
    for (int y : {265, 325, 385, 445, 505})
        w.Line(150, y, 1900, y);
    for (int x : {400, 900, 1400})
        w.Line(x, 205, x, 565);
    // The halves start at 265, below the heads, so one head spans both the foreign amount on the
    // left and the crowns on the right.
    for (int x : {650, 1150, 1650})
        w.Line(x, 265, x, 565);
    w.Line(150, 745, 1900, 745);
    w.Line(150, 805, 1900, 805);
    w.M({KMX_SIZE4});
    w.Txt(160, 215, "SAZBA");
    w.M({KMX_ALIGN_CENTER});
    w.Txt(650, 215, "ZÁKLAD DANĚ");
    w.Txt(1150, 215, "VÝŠE DPH ");
    w.Txt(1650, 215, "CELKEM S DPH");
    w.M({KMX_ALIGN_LEFT});

    // A line with a zero base has printed false and shows just its label. A negative vatText puts
    // dashes in both the VAT and the gross columns; grossText is not tested on its own.
    struct Row {
        int y;
        CString label;
        bool printed;
        int baseText;
        double base;
        int vatText, grossText; // -1: dashes
        double vat, gross;
    } const rows[] = {
        {275, "Mimo DPH", inv.outsideVat != 0, RECAP_OUTSIDE_VAT, inv.outsideVat, -1, -1, 0, 0},
        {335, RatePercent(GetVatRate("0", rateDate, tables.gStoreSazbyDph)), inv.baseZero != 0,
         RECAP_BASE_ZERO, inv.baseZero, -1, -1, 0, 0},
        {395, RatePercent(GetVatRate("S", rateDate, tables.gStoreSazbyDph)), inv.baseReduced != 0,
         RECAP_BASE_REDUCED, inv.baseReduced, RECAP_VAT_REDUCED, RECAP_GROSS_REDUCED, inv.vatReduced,
         inv.grossReduced},
        {455, RatePercent(GetVatRateAtDate(tables, "Z", rateDate)), inv.baseBasic != 0, RECAP_BASE_BASIC,
         inv.baseBasic, RECAP_VAT_BASIC, RECAP_GROSS_BASIC, inv.vatBasic, inv.grossBasic},
    };
    w.M({KMX_SIZE3});
    for (const Row& row : rows) {
        w.Txt(160, row.y, row.label);
        if (!row.printed)
            continue;
        // Prints the foreign amount from the ready recapitulation text and, 250 further right, the
        // crowns computed from the number. Base amounts end at 640 and 890, just inside the column
        // edges 650 and 900.
        const auto pair = [&](int formX, int text, double amount) {
            w.Txt(formX, row.y, src.Recap(text));
            w.M({KMX_BOLD});
            w.Txt(formX + 250, row.y, crowns(amount));
            w.M({KMX_BOLD_OFF});
        };
        w.M({KMX_ARIAL, KMX_ALIGN_RIGHT});
        pair(640, row.baseText, row.base);
        if (row.vatText < 0) {
            w.M({KMX_ALIGN_CENTER});
            // The dashes are centred on the half columns: 1025 is midway between 900 and 1150,
            // 1775 between 1650 and 1900.
            for (int x : {1025, 1275, 1525, 1775})
                w.Txt(x, row.y, "-");
        } else {
            pair(1140, row.vatText, row.vat);
            pair(1640, row.grossText, row.gross);
        }
        // Restores the face and alignment that the next row's label relies on.
        w.M({KMX_TIMES, KMX_ALIGN_LEFT});
    }
    w.M({KMX_TIMES, KMX_ALIGN_CENTER});
    for (int x : {525, 1025, 1525}) {
        w.Txt(x, 515, currency);
        w.M({KMX_BOLD});
        w.Txt(x + 250, 515, "Kč");
        w.M({KMX_BOLD_OFF});
    }
    w.M({KMX_ALIGN_RIGHT, KMX_SIZE4});
    CString text;
    text.Format("CELKEM K ÚHRADĚ %s %s   to je    %s Kč", src.Recap(RECAP_TOTAL).GetString(),
                currency.GetString(), crowns(inv.total).GetString());
    w.Txt(1900, 575, text);
    w.M({KMX_ALIGN_LEFT});
    // The rounding is read back from its printed text; an empty or zero text gives 0 and the note
    // is left out.
    const double rounding = std::atof(src.Recap(RECAP_ROUNDING_NOTE));
    if (rounding != 0) {
        w.M({KMX_SIZE3});
        text.Format("Částka k úhradě byla zaokrouhlena o %s %s to je %s Kč",
                    src.Recap(RECAP_ROUNDING_NOTE).GetString(), currency.GetString(),
                    crowns(rounding).GetString());
        w.Txt(150, 695, text);
    }
    w.M({KMX_SIZE4});
    text.Format("Použitý kurz %.3f za %.0f %s  pro den: %s", rate, quantity, currency.GetString(),
                FormatDateInt(rateDate).GetString());
    w.Txt(150, 755, text);
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1650, 995, "Vyhotovil:  ______________________                  Dne:_________________");
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

} // namespace QuorvelUniDLL
