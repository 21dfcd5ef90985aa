// The VAT books: the invoices of a VAT period by rate or regime with their rates and totals.
#include "OverviewReportParts.h"
#include "store/VatRate.h"

#include "document/KmxHeadLine.h"

namespace QuorvelUniDLL::overview {

namespace {

// Makes the title, the select and the printed text of the VAT books, each covering one rate or
// regime. KindOf supplies the sums, the condition, the wording and the rate letters, and the three
// public functions start from it. Every book's select yields the same first eight columns, so a
// single column table lays out all of them; the rate is not among them and is worked out for each
// row from its own date. BuildVatBookText therefore needs rows fetched with VatBookSelect for the
// same kind.
struct VatBookKind {
    // Must yield BEZDANE, DAN and SDANI in this order, as cells 2 to 4, and end in a comma,
    // because further columns follow directly.
    const char* sums;
    // Begins with AND, as it is appended behind the date bounds.
    const char* condition;
    // The first two %s take the period; a third, where there is one, takes the rate.
    const char* title;
    const char* titleLetter; // nullptr: the title names no rate
    const char* rowLetter;   // nullptr: rowText is the rate text of every row
    const char* rowText;
};

const char kBasicSums[] =
    "ROUND(SUMBDPHZAKLADNI,2) AS BEZDANE,ROUND(SUMDPHZAKLADNI,2) AS DAN, ROUND(SUMSDPHZAKLADNI,2) AS SDANI, ";
const char kReducedSums[] =
    "ROUND(SUMBDPHSNIZENA,2) AS BEZDANE,ROUND(SUMDPHSNIZENA,2) AS DAN, ROUND(SUMSDPHSNIZENA,2) AS SDANI, ";

// The entries follow the OVERVIEW_VAT_ values from OVERVIEW_VAT_BASIC upwards, and the index is
// not checked. The returned reference stays valid, as the table is static.
const VatBookKind& KindOf(int kind) {
    // Tax decides between a rate's ordinary and reverse-charge book: a base of 1000 with tax 210
    // goes to the first, the same base with tax 0 to the second. An invoice with amounts at
    // several rates appears in several books. The reverse-charge books look up the title's rate
    // under Z or S, but the row's under P or p.
    static const VatBookKind kinds[] = {
        {kBasicSums, " AND SUMDPHZAKLADNI <> 0 ",
         "Uskutečněná zdanitelná plnění v období od: %s do: %s v základní sazbě DPH %s", "Z", "Z", nullptr},
        {kReducedSums, " AND SUMDPHSNIZENA <> 0 ",
         "Uskutečněná zdanitelná plnění v období od: %s do: %s ve snížené sazbě DPH %s", "S", "S", nullptr},
        {"ROUND(SUMBEZDPH0,2) AS BEZDANE,ROUND(SUMBEZDPH0 * 0, 2) AS DAN,ROUND(SUMBEZDPH0,2) AS SDANI,",
         " AND SUMBEZDPH0 <> 0 ", "Uskutečněná zdanitelná plnění v období od: %s do: %s osvobozená od DPH",
         nullptr, nullptr, "0%"},
        {"ROUND(SUMMIMODPH,2) AS BEZDANE,ROUND(SUMMIMODPH * 0, 2) AS DAN,ROUND(SUMMIMODPH * 0, 2) AS SDANI,",
         " AND SUMMIMODPH <> 0 ", "Uskutečněná plnění v období od: %s do: %s, na která se nevztahuje DPH",
         nullptr, nullptr, "-"},
        {kBasicSums, " AND SUMDPHZAKLADNI = 0 AND SUMBDPHZAKLADNI <> 0",
         "Uskutečněná zdanitelná plnění v období od: %s do: %s v základní sazbě DPH %s s přenesením daňové "
         "povinnosti",
         "Z", "P", nullptr},
        {kReducedSums, " AND SUMDPHSNIZENA = 0 AND SUMBDPHSNIZENA <> 0",
         "Uskutečněná zdanitelná plnění v období od: %s do: %s ve snížené sazbě DPH %s s přenesením daňové "
         "povinnosti",
         "S", "p", nullptr},
        {"ROUND(SUMBDPHDSNIZENA,2) AS BEZDANE,ROUND(SUMDPHDSNIZENA,2) AS DAN, ROUND(SUMSDPHDSNIZENA,2) AS "
         "SDANI, ",
         " AND SUMDPHDSNIZENA <> 0 ",
         "Uskutečněná zdanitelná plnění v období od: %s do: %s ve 2. snížené sazbě DPH %s", "D", "D",
         nullptr},
    };
    return kinds[kind - OVERVIEW_VAT_BASIC];
}

// The date selects the rate. The percent sign is passed as an argument, so it needs no escaping in
// the format; a rate of 21 gives "21.00%".
CString RateText(const char* letter, DateInt date, QuorvelDw* rates) {
    CString text;
    text.Format("%.2f%s", GetVatRate(letter, date, rates), "%");
    return text;
}

// The two reverse-charge titles are the longest, so they get a box of two lines, and everything
// below moves down by 60.
bool Wraps(int kind) {
    return kind == OVERVIEW_VAT_REVERSE_BASIC || kind == OVERVIEW_VAT_REVERSE_REDUCED;
}

const std::vector<Column>& Columns() {
    // The rate column (cell -1) is filled by the row's own rate text.
    static const std::vector<Column> columns = {
        {100, false, "Datum", 0, FORM_DATE},          {290, false, "Doklad", 1, FORM_NUMBER},
        {670, true, "Bez daně", 2, FORM_AMOUNT},      {810, true, "Sazba", -1, FORM_TEXT},
        {1025, true, "Výše daně", 3, FORM_AMOUNT},    {1240, true, "S daní", 4, FORM_AMOUNT},
        {1265, false, "Měna", 5, FORM_TEXT},          {1360, false, "Text", 6, FORM_BOX, 1610, 20},
        {1635, false, "Firma", 7, FORM_BOX, 1980, 20}};
    return columns;
}

} // namespace

CString VatBookTitle(const OverviewRequest& request) {
    const VatBookKind& kind = KindOf(request.kind);
    CString title;
    // An open period end has no rate of its own, so today's is used. The rows go by their own
    // dates, so in a period that spans a change of rate they may differ from the title.
    const DateInt rateDate = IsPeriodBound(request.to) ? request.to : request.today;
    // PeriodFormat's result serves as the format here, with the rate's %s still to be filled. A
    // title without a rate has no such place and the empty text is ignored. The temporary strings
    // last until the end of the statement, so their pointers hold during Format.
    title.Format(PeriodFormat(kind.title, request.from, request.to).GetString(),
                 kind.titleLetter ? RateText(kind.titleLetter, rateDate, request.vatRates).GetString() : "");
    return title;
}

CString VatBookSelect(const OverviewRequest& request) {
    const VatBookKind& kind = KindOf(request.kind);
    CString select("SELECT DATUMDPH, CISLOFA, ");
    select += kind.sums;
    select += "KNIHAFAKTUR.MENA, KNIHAFAKTUR.TEXTTOP, ADRESY.NAZEVFIRMY, "
              "KNIHAFAKTUR.VYBERZAZNAMU, KNIHAFAKTUR.INDEXZAZNAMU FROM KNIHAFAKTUR "
              "LEFT OUTER JOIN ADRESY ON KNIHAFAKTUR.NUMODBERATEL = ADRESY.INDEXZAZNAMU ";
    select.AppendFormat("WHERE DATUMDPH >= %d AND DATUMDPH <= %d", LowerBound(request.from),
                        UpperBound(request.to));
    // Has to come before ORDER BY, since it still belongs to the WHERE.
    select += kind.condition;
    // Invoices of one day by series and number, so every run prints the same order.
    select += " ORDER BY DATUMDPH, KNIHAFAKTUR.RADAFA, CISLOFA";
    return select;
}

CString BuildVatBookText(const OverviewRequest& request, QuorvelDw& rows) {
    const VatBookKind& kind = KindOf(request.kind);
    KmxDocumentBuilder b;
    ReserveForRows(b, rows);
    const KmxMarkerTable& m = b.Markers;
    // The heights of the first page are counted from here: the first row starts at 353 under a
    // one-line title and at 413 under a wrapped one.
    const int top = Wraps(request.kind) ? 140 : 80;
    for (int slot : {KMX_DOC, KMX_PAGE, KMX_ARIAL, KMX_BOLD, KMX_SIZE4})
        b.Text += m[slot];
    if (Wraps(request.kind))
        b.AddTextBox(100, 80, 1980, 200, VatBookTitle(request));
    else
        b.AddText(100, 80, VatBookTitle(request));
    b.Text += m[KMX_BOLD_OFF];
    b.Text += m[KMX_SIZE3];
    CString company;
    company.Format("%s, %s, %s", request.companyName.GetString(), request.companyStreet.GetString(),
                   request.companyTown.GetString());
    // One line where it fits, set smaller where that is enough; else two lines above the stamp.
    const KmxFittedLine line = KmxFitLine(company, KmxFont{KMX_SIZE3, false, true}, 1880);
    // An unchanged text means nothing was cut. Unchanged at size 3 it is written as it is,
    // unchanged at another size it is written in that size, and a shortened text is dropped in
    // favour of the whole company line in a box.
    if (line.text == company && line.size == KMX_SIZE3) {
        b.AddText(100, top + 60, company);
    } else if (line.text == company) {
        b.Text += m[line.size];
        b.AddText(100, top + 60, company);
        b.Text += m[KMX_SIZE3];
    } else {
        b.AddTextBox(100, top + 60, 1980, top + 118, company);
    }
    for (int slot : {KMX_ALIGN_LEFT, KMX_SIZE2, KMX_ITALIC})
        b.Text += m[slot];
    b.AddText(100, top + 120, request.stamp);
    b.Text += m[KMX_ITALIC_OFF];
    b.Text += m[KMX_SIZE3];
    AddRightText(b, 1980, top + 120, "DIČ: " + request.companyVatNumber);
    b.AddLine(100, top + 180, 1980, top + 180);
    auto headings = [&](int y) { AddHeadings(b, Columns(), y); };
    headings(top + 195);
    b.AddLine(100, top + 243, 1980, top + 243);

    PagedDocument pages(b, PageGeometry{}, headings);
    int y = top + 273;
    for (const QuorvelDwRecord* record : rows.viewOrder) {
        const int h = RowHeightOf(Columns(), rows, *record, 60);
        pages.BreakIfFull(y, 15, h - 60);
        bool right = false;
        for (const Column& column : Columns()) {
            if (column.cell >= 0) {
                AddColumnCell(b, column, rows, *record, y, h, right);
                continue;
            }
            // Cell 0 is the VAT date, so each invoice shows the rate valid on its own day.
            const auto date = static_cast<DateInt>(CellNumber(rows, *record, 0));
            // This cell bypasses AddColumnCell, so the alignment has to be set here; x 810 is then
            // the right edge of the rate.
            SetAlignment(b, right, true);
            b.AddText(column.x, y,
                      kind.rowLetter ? RateText(kind.rowLetter, date, request.vatRates)
                                     : CString(kind.rowText));
        }
        SetAlignment(b, right, false);
        y += h;
    }
    b.AddLine(100, y, 1980, y);
    b.AddLine(100, y + 5, 1980, y + 5);
    b.AddText(100, y + 15, "Celkem:");
    y += 15;
    // Grouped by cell 5, the currency. The first group shares its line with "Celkem:". A book
    // without groups prints that word with no figures after it.
    for (const CurrencyGroup& group : GroupByCurrency(rows, 5)) {
        pages.BreakIfFull(y, 30);
        b.Text += m[KMX_BOLD];
        // The x values are those of the three amount columns. The rate column between them has no
        // total.
        for (const auto& [x, cell] : {std::pair{670, 2}, {1025, 3}, {1240, 4}})
            AddRightText(b, x, y, AmountText(SumOf(rows, group, cell)));
        b.AddText(1265, y, group.currency.IsEmpty() ? CString("Není") : group.currency);
        b.Text += m[KMX_BOLD_OFF];
        y += 48;
    }
    CString count;
    count.Format("Počet záznamů: %d", static_cast<int>(rows.viewOrder.size()));
    b.AddText(100, y + 60, count);
    pages.Finish();
    return std::move(b.Text);
}

} // namespace QuorvelUniDLL::overview
