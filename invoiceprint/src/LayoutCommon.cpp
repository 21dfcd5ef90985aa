/*
 * Holds the reading, formatting and drawing steps the printout layouts build on. PrintSources
 * reads its main records once through ReadRecord, which turns a missing store, record or cell into
 * empty text, so later helpers need no such checks. Output goes to a LayoutWriter, whose markers
 * work as switches that stay on until another marker changes them. WalkItemTable steps through the
 * item table and leaves drawing and page changes to callbacks, with ItemRowHeight and
 * RowCrossesPageEnd deciding where a page ends.
 */
#include "LayoutCommon.h"

#include <cstdlib>

#include "codelists/RateLookup.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

PrintRecord ReadRecord(QuorvelDw* store, int position) {
    PrintRecord record;
    record.position = position;
    if (store && position >= 0 && position < static_cast<int>(store->viewOrder.size()))
        record.cells = store->GetRecordTexts(position);
    return record;
}

PrintRecord ReadRecordByKey(QuorvelDw* store, int key) {
    if (!store)
        return ReadRecord(nullptr, -1);
    // A key that is not found gives a negative position, which ReadRecord turns into an empty
    // record that still carries that code.
    return ReadRecord(store, store->FindPosition(key));
}

int ReadIntCell(QuorvelDw* store, int position, int column) {
    // atoi gives 0 for an empty text, so a missing cell and a stored 0 look the same to the
    // caller.
    return std::atoi(ReadRecord(store, position)[column]);
}

// Keeps a reference to the input, so the input must outlive this object. Its tables and invoice
// pointers are dereferenced without a test and have to be set, as FormPrintInput does.
PrintSources::PrintSources(const InvoicePrintInput& input) : in(input) {
    GlobalTables& t = *in.tables;
    own = ReadRecord(t.gStoreParamFirma, 0);
    customer = ReadRecordByKey(t.gStoreAdresy, in.customerIndex);
    // The cell holds a key, not a position. A missing cell reads as 0 and is then looked up as key
    // 0.
    recipient = ReadRecordByKey(t.gStoreAdresy, ReadIntCell(t.gStoreObdobi, 1, 2));
    bank = ReadRecordByKey(t.gStoreBankovniUcty, ReadIntCell(t.gStoreObdobi, 12, 1));
    const PrintRecord parameters = ReadRecord(t.gStoreParamFaktura, 0);
    upperText = parameters[2];
    lowerText = parameters[3];
    itemRateDate = in.invoice->vatDate == NO_DATE ? in.invoice->issueDate : in.invoice->vatDate;
}

CString PrintSources::T(int n) const {
    return ReadRecord(in.tables->gPrintTexts, n)[in.printLanguage];
}

double PrintSources::VatRate(const CString& letter) const {
    return GetVatRateAtDate(*in.tables, letter, itemRateDate);
}

CString PrintSources::VatCell(char letter) const {
    const double rate = VatRate(letter ? CString(letter) : CString());
    if (rate == -1)
        return "-";
    CString text;
    // Rounds to a whole number, where RateLabel cuts: 14.7 gives "15%" here and "14%" there.
    text.Format("%0.f%c", rate, '%');
    return text;
}

CString PrintSources::RateLabel(const char* letter) const {
    CString text;
    text.Format("%d%%", static_cast<int>(VatRate(letter)));
    return text;
}

CString Labelled(const CString& label, const CString& separator) {
    CString end = label;
    // The trimmed copy serves the colon test alone. With separator ": " both "Label" and "Label:"
    // come out as "Label: ".
    end.TrimRight();
    if (separator.GetAt(0) == ':' && end.GetAt(end.GetLength() - 1) == ':')
        return label + separator.Mid(1);
    return label + separator;
}

CString IdLine(const PrintSources& src, const CString& label, const PrintRecord& address, const char* sep1,
               const char* sep2) {
    const CString ic = address[1].IsEmpty() ? CString(' ', 29) : address[1];
    return Labelled(label, sep1) + src.T(2) + " " + ic + sep2 + src.T(3) + " " + address[2];
}

CString OwnStreetTown(const PrintSources& src) {
    // The own company's record keeps the town before the postcode, an address record the postcode
    // before the town, hence the different index order.
    return src.own[3] + "\n" + src.own[5] + " " + src.own[4];
}

CString AddressStreetTown(const PrintRecord& address) {
    return address[4] + "\n" + address[5] + " " + address[6];
}

CString NumberText(int value) {
    return QuorvelText::GetIntCStr(value);
}

CString Amount(double value) {
    return QuorvelText::GetDoubleCStr(value, 2);
}

CString SeriesNumber(const InvoiceFormRecord& invoice) {
    const CString& series = invoice.seriesCode.text;
    if (series == "N" || series == "n")
        return NumberText(invoice.number);
    return series + "/" + NumberText(invoice.number);
}

int TextRowHeight(int lineHeight, int length) {
    const int lines = length <= 150 ? 1 : (length <= 300 ? 2 : 3);
    // Integer division makes the height jump at the limits: with lineHeight 45, 149 characters
    // give 45, 150 give 90, 151 give 135 and 301 give 225.
    return lineHeight * (length / 150 + lines);
}

int ItemRowHeight(const InvoiceItemRecord& item, int lineHeight, int charsPerLine) {
    const int length = item.name.text.GetLength();
    // With 60 characters a line, a priced name of 59 takes one line and one of 60 takes two.
    return IsPricedRow(item) ? lineHeight * (length / charsPerLine + 1) : TextRowHeight(lineHeight, length);
}

bool RowCrossesPageEnd(int y, int h) {
    // A row of 45 at y 2680 would end at 2725 and moves on. The second test keeps a very tall row
    // at y 156, where another page change would just leave an empty page.
    return y + h > LAST_ROW_BOTTOM && y > CONTINUATION_FIRST_ROW;
}

int WalkItemTable(const InvoiceFormRecord& invoice, int y, const ItemTableWalk& walk) {
    for (const InvoiceItemRecord& item : invoice.items) {
        if (IsSelected(item)) {
            const int h = ItemRowHeight(item, walk.lineHeight, walk.charsPerLine);
            if (RowCrossesPageEnd(y, h)) {
                // The callback gets the old y, where the table's closing rules belong; y is reset
                // afterwards.
                walk.nextPage(y);
                y = CONTINUATION_FIRST_ROW;
            }
            walk.drawRow(item, y, h);
            y += h + walk.gap;
        }
        // Stands outside the selection test, so it also runs after unselected items. With tableEnd
        // 2660 and no gap, a row ending at 2680 stays on its page and the next page begins at
        // once, even when no item follows.
        if (y > walk.tableEnd) {
            walk.nextPage(y);
            y = CONTINUATION_FIRST_ROW;
        }
    }
    return y;
}

void TextRowBox(LayoutWriter& w, const CString& name, int y, int h) {
    w.M({KMX_BOLD});
    w.Box(170, y, 1950, y + h, name);
    w.M({KMX_BOLD_OFF});
}

bool IsPricedRow(const InvoiceItemRecord& item) {
    // A negative price or quantity still counts as priced; a zero in either makes a text row,
    // which also changes the height rule.
    return item.unitPrice != 0 && item.quantity != 0;
}

bool IsSelected(const InvoiceItemRecord& item) {
    return (item.flags & ITEM_SELECTED) != 0;
}

void NextPage(LayoutWriter& w, int& page) {
    w.M({KMX_ENDPAGE});
    ++page;
    w.M({KMX_PAGE});
}

void PageFoot(LayoutWriter& w, const PrintSources& src, int page, int numberX, int numberY, int creditX,
              int creditY, bool bold) {
    if (page > 1) {
        CString number;
        number.Format("-%d-", page);
        w.Txt(numberX, numberY, number);
    }
    w.M({KMX_SIZE2, KMX_UNDERLINE});
    if (bold)
        w.M({KMX_BOLD});
    w.Txt(creditX, creditY, src.in.creditText);
    if (bold)
        w.M({KMX_BOLD_OFF});
    w.M({KMX_UNDERLINE_OFF, KMX_SIZE3});
}

void PricedColumns(LayoutWriter& w, const PrintSources& src, const InvoiceItemRecord& item, int y, int h,
                   int nameLeft, int nameRight, int vatRight) {
    w.M({KMX_ALIGN_LEFT});
    w.Box(nameLeft, y, nameRight, y + h, item.name.text);
    w.M({KMX_ALIGN_RIGHT});
    // A nameRight of 1040 gives 0; 1050 gives 10 and puts the unit price box at 1050 to 1300.
    const int shift = nameRight - 1040; // the framed columns sit 10 right of the presentation ones
    w.Box(1040 + shift, y, 1290 + shift, y + h, Amount(item.unitPrice));
    w.Box(1295 + shift, y, 1545 + shift, y + h, Amount(item.quantity));
    w.M({KMX_ALIGN_LEFT});
    w.Box(1555 + shift, y, 1625 + shift, y + h, item.unit.text);
    w.M({KMX_ALIGN_RIGHT});
    w.Box(1630 + shift, y, 1860 + shift, y + h, Amount(item.total));
    w.Box(1865 + shift, y, vatRight, y + h, src.VatCell(item.vatCode));
    // TextRowBox sets no alignment, so a text row after this one relies on left being restored.
    w.M({KMX_ALIGN_LEFT});
}

int RecapSumCount(const InvoiceFormRecord& inv) {
    // The same five sums decide the rows in WriteRecapRows, so this count equals the number it
    // returns. Negative sums count too.
    const double sums[] = {inv.grossBasic, inv.grossReduced, inv.grossSecondReduced, inv.baseZero,
                           inv.outsideVat};
    int c = 0;
    for (double sum : sums)
        c += sum != 0 ? 1 : 0;
    return c;
}

int RecapLastHead(const InvoiceFormRecord& inv) {
    bool reverseCharge = false;
    for (const InvoiceItemRecord& item : inv.items)
        reverseCharge |= IsSelected(item) && (item.vatCode == 'P' || item.vatCode == 'p');
    const bool noGross = inv.grossReduced == 0 && inv.baseBasic == 0 && inv.baseZero == 0;
    return noGross || reverseCharge ? 20 : 25;
}

int WriteRecapRows(LayoutWriter& w, const PrintSources& src, int v, const RecapColumns& col) {
    const InvoiceFormRecord& inv = src.Invoice();
    const CString currency = inv.currency.text;
    struct RecapRow {
        double sum;
        const char* letter;
        int base, vat, gross;
    } const rows[] = {
        {inv.grossBasic, "Z", RECAP_BASE_BASIC, RECAP_VAT_BASIC, RECAP_GROSS_BASIC},
        {inv.grossReduced, "S", RECAP_BASE_REDUCED, RECAP_VAT_REDUCED, RECAP_GROSS_REDUCED},
        {inv.grossSecondReduced, "D", RECAP_BASE_SECOND_REDUCED, RECAP_VAT_SECOND_REDUCED,
         RECAP_GROSS_SECOND_REDUCED},
        {inv.baseZero, "0", RECAP_BASE_ZERO, RECAP_VAT_ZERO, RECAP_GROSS_ZERO},
    };
    int k = 0;
    for (const RecapRow& row : rows) {
        if (row.sum == 0)
            continue;
        // k grows for printed rows only, so the rows close up: with v 1000 and just the basic and
        // zero-rate sums set, they land at 1065 and 1120.
        const int y = v + 55 * ++k + 10;
        w.M({KMX_BOLD, KMX_ALIGN_RIGHT});
        w.Txt(col.rate, y, src.RateLabel(row.letter));
        w.M({KMX_BOLD_OFF});
        w.Txt(col.base, y, src.Recap(row.base));
        w.Txt(col.vat, y, src.Recap(row.vat));
        w.Txt(col.gross, y, src.Recap(row.gross));
        w.M({KMX_ALIGN_LEFT});
        w.Txt(col.currency, y, currency);
    }
    if (inv.outsideVat != 0) {
        const int y = v + 55 * ++k + 10;
        w.M({KMX_BOLD, KMX_ALIGN_RIGHT});
        w.Txt(col.dash, y, col.dashText);
        w.M({KMX_BOLD_OFF});
        w.Txt(col.gross, y, src.Recap(RECAP_OUTSIDE_VAT));
        w.M({KMX_ALIGN_LEFT});
        w.Txt(col.currency, y, currency);
    }
    return k;
}

VatRecapTexts PrintRecapTexts(const VatRecapTexts& formTexts, const InvoiceFormRecord& invoice) {
    VatRecapTexts texts = formTexts;
    CString rounding = "0.00";
    // The form's note is not printed as it stands: a filled one is replaced by the difference.
    // Total 121 against 120.60 gives "0.40", 120 against 120.40 gives "-0.40".
    if (!formTexts.texts[RECAP_ROUNDING_NOTE].IsEmpty())
        rounding.Format("%.2f", invoice.total - std::atof(formTexts.texts[RECAP_TOTAL_UNROUNDED]));
    texts.texts[RECAP_ROUNDING_NOTE] = rounding;
    return texts;
}

} // namespace QuorvelUniDLL
