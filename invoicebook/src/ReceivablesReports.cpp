// The receivables books by VAT, issue, due and payment date, the unpaid receivables and the
// debtors list.
#include "OverviewReportParts.h"

#include <algorithm>

#include "document/KmxHeadLine.h"

namespace QuorvelUniDLL::overview {

namespace {

// Turns one report request into three matching pieces: the title, the SQL select and the finished
// KMX text. The layouts address a row's values by their position in the SELECT list, so the
// select, the column tables and the totals have to be changed together. BuildReceivablesText sends
// the debtors list to its own two-line layout and the remaining reports to OneLineReport. Both
// layouts begin with FirstPage, leave later pages to PagedDocument, add CountAndTotals and call
// Finish before they hand the text over.
const char kCustomerJoin[] = "LEFT OUTER JOIN ADRESY ON KNIHAFAKTUR.NUMODBERATEL = ADRESY.INDEXZAZNAMU ";
// An inner join: an invoice with no row in ODBERATELE_311 does not reach these reports. The left
// join to ADRESY above keeps an invoice whose customer is not found, with a null company name.
const char kReceivableJoin[] =
    "INNER JOIN ODBERATELE_311 ON KNIHAFAKTUR.CISLOFA = ODBERATELE_311.CISLODOKLADU "
    "AND KNIHAFAKTUR.RADAFA = ODBERATELE_311.RADADOKLADU ";
// Series, then number: two series may share a number, and every run prints the same order.
const char kBySeriesAndNumber[] = " ORDER BY KNIHAFAKTUR.RADAFA, CISLOFA";
// Ends the select list and opens FROM, so it goes after a report's own columns and before the
// joins. Standing last, the two key columns do not shift the cell numbers the layouts use.
const char kKeys[] = "KNIHAFAKTUR.VYBERZAZNAMU, KNIHAFAKTUR.INDEXZAZNAMU FROM KNIHAFAKTUR ";
// Receivables still open by at least half a hundredth, overpaid ones included.
const char kOpenReceivable[] =
    "WHERE ABS(ROUND(ODBERATELE_311.CELKEMMD - ODBERATELE_311.CELKEMDAL, 2)) >= 0.005 ";

// The latest payment date of each invoice (series and number) over cash, bank and offsets;
// `join` and `unionWord` choose between every invoice and the paid ones only.
CString LastPaymentJoin(const char* join, const char* unionWord) {
    CString text;
    // unionWord is put in twice, before the second and the third table. The third select's
    // DATUMZAPOCTU comes out as DATUMPLATBY, because a union takes its column names from the first
    // select. The outer grouping leaves at most one row per invoice, so the join cannot double an
    // invoice: a cash payment on 5 January and a bank payment on 10 February give one row with 10
    // February. Both union words give the same maximum; it is the join word that decides whether
    // unpaid invoices stay.
    text.Format(
        "%s (SELECT MAX(DATUMPLATBY) AS MAXDATUMPLATBY, CISLOUHRAZENEHODOKLADU, RADAUHRAZENEHODOKLADU "
        "FROM (SELECT DATUMPLATBY, CISLOUHRAZENEHODOKLADU, RADAUHRAZENEHODOKLADU FROM POKLADNA_211 "
        "%s SELECT DATUMPLATBY, CISLOUHRAZENEHODOKLADU, RADAUHRAZENEHODOKLADU FROM BANKOVNIUCTY_221  "
        "%s SELECT DATUMZAPOCTU, CISLOUHRAZENEHODOKLADU, RADAUHRAZENEHODOKLADU FROM EVIDENCEZAPOCTU) "
        "GROUP BY CISLOUHRAZENEHODOKLADU, RADAUHRAZENEHODOKLADU) AS UNIDATUMPLATBY "
        "ON KNIHAFAKTUR.CISLOFA = UNIDATUMPLATBY.CISLOUHRAZENEHODOKLADU "
        "AND KNIHAFAKTUR.RADAFA = UNIDATUMPLATBY.RADAUHRAZENEHODOKLADU ",
        join, unionWord, unionWord);
    return text;
}

// What sets one of the four books apart. selectBegin has to yield the number and then two dates,
// as cells 0 to 2, and the two headings follow the order of those dates.
struct BookKind {
    const char* selectBegin;
    const char* dateColumn; // of the WHERE
    const char* title;
    const char* firstDateHeading;
    const char* secondDateHeading;
};

// Indexed directly by request.kind, so the order has to match the enum values 0 to 3. The last two
// entries name UNIDATUMPLATBY in their select and therefore depend on ReceivablesSelect adding
// LastPaymentJoin for them.
const BookKind kBookKinds[4] = {
    {"SELECT CISLOFA, DATUMDPH, DATUMSPLA, ", "DATUMDPH", "Kniha pohledávek dle období DPH od: %s do: %s",
     "Datum DPH", "Splatnost"},
    {"SELECT CISLOFA, DATUMVYSTA, DATUMSPLA, ", "DATUMVYSTA",
     "Kniha pohledávek dle dne vystavení v období od: %s do: %s", "Vystaveno", "Splatnost"},
    {"SELECT CISLOFA, DATUMSPLA, UNIDATUMPLATBY.MAXDATUMPLATBY, ", "DATUMSPLA",
     "Kniha pohledávek dle dne splatnosti v období od: %s do: %s", "Splatnost", "Uhrazeno"},
    {"SELECT CISLOFA, UNIDATUMPLATBY.MAXDATUMPLATBY, DATUMSPLA, ", "UNIDATUMPLATBY.MAXDATUMPLATBY",
     "Kniha pohledávek dle dne úhrady v období od: %s do: %s", "Uhrazeno", "Splatnost"},
};

// Both ends belong to the period. A null date fails both comparisons, so an invoice without the
// date in question drops out. The column name goes into the SQL as it stands.
CString Bounds(const char* column, DateInt from, DateInt to) {
    CString text;
    text.Format("%s >= %d AND %s <= %d", column, LowerBound(from), column, UpperBound(to));
    return text;
}

// Page frame values of the receivables reports; the debtors list sits 1 or 2 lower.
struct Frame {
    // Heights on the first page from top to bottom. In the book frame the headings at 215 lie
    // between the rules at 200 and 263, and the first row starts at 293, 30 below the second rule.
    int stampY, ruleY, headingsY, headingRuleY, firstRowY;
    // Passed to PagedDocument; FirstPage does not use it.
    PageGeometry geometry;
};
const Frame kBookFrame = {140, 200, 215, 263, 293, {140, 155, 203, 233, 60}};
const Frame kDebtorsFrame = {141, 202, 217, 265, 295, {141, 156, 204, 234, 61}};

// The first page down to the first row: title, company, stamp, rules and headings.
void FirstPage(KmxDocumentBuilder& b, const Frame& frame, const OverviewRequest& request,
               const std::function<void(int)>& headings) {
    const KmxMarkerTable& m = b.Markers;
    // The markers act on what follows them, so bold, underline and size 4 must be written before
    // the title.
    for (int slot : {KMX_DOC, KMX_PAGE, KMX_ARIAL, KMX_BOLD, KMX_UNDERLINE, KMX_SIZE4})
        b.Text += m[slot];
    const CString title = ReceivablesTitle(request);
    b.AddText(100, 80, title);
    b.Text += m[KMX_UNDERLINE_OFF];
    // A name that does not fit beside the title moves to the stamp's line, right of the stamp.
    const KmxFont bold{KMX_SIZE4, true, true};
    // The stamp's right end is 100 plus its width at size 2. That is the size it is written in
    // further down, so the two must change together, or a moved name could run into the stamp.
    const KmxHeadName name =
        PlaceHeadName(title, bold, 100, 80, request.companyName, bold, 1980, frame.stampY,
                      100 + KmxTextWidth(request.stamp, KmxFont{KMX_SIZE2, false, true}));
    // An alignment stays in force until the next marker. It is turned to the right for the name
    // alone, whose x of 1980 is then its right edge, and back before the stamp.
    b.Text += m[KMX_ALIGN_RIGHT];
    AddHeadName(b, 1980, name, bold.size);
    b.Text += m[KMX_ALIGN_LEFT];
    b.Text += m[KMX_BOLD_OFF];
    b.Text += m[KMX_SIZE2];
    b.Text += m[KMX_ITALIC];
    b.AddText(100, frame.stampY, request.stamp);
    b.Text += m[KMX_ITALIC_OFF];
    b.Text += m[KMX_SIZE3];
    b.AddLine(100, frame.ruleY, 1980, frame.ruleY);
    // Drawn by the same callback that the caller then gives to PagedDocument, which keeps one
    // definition of the headings for the whole report.
    headings(frame.headingsY);
    b.AddLine(100, frame.headingRuleY, 1980, frame.headingRuleY);
}

// The totals of one report: the summed cells at their x, the currency text at its x.
struct Totals {
    // Each x repeats the x of the column that shows the same cell, as in 835 with cell 3, so a sum
    // stands right under its figures.
    std::vector<std::pair<int, int>> sums; // x, cell
    int currencyX;
    // The cell whose text splits the rows into groups; amounts of different currencies are never
    // added together.
    int currencyCell;
};

// The double rule, the record count and the total lines per currency; y ends below the last.
void CountAndTotals(KmxDocumentBuilder& b, PagedDocument& pages, const QuorvelDw& rows, const Totals& totals,
                    int& y) {
    const KmxMarkerTable& m = b.Markers;
    b.AddLine(100, y, 1980, y);
    b.AddLine(100, y + 5, 1980, y + 5);
    CString count;
    count.Format("Počet záznamů: %d", static_cast<int>(rows.viewOrder.size()));
    b.AddText(100, y + 15, count);
    y += 15;
    // One total line per currency found in the rows. Without a page break, y 1000 and two
    // currencies give the rules at 1000 and 1005, the count and the first totals side by side at
    // 1015, the second totals at 1063 and a final y of 1111.
    std::vector<CurrencyGroup> groups = GroupByCurrency(rows, totals.currencyCell);
    const bool none = groups.empty();
    // An empty report still prints one total line: a group without currency or rows is added for
    // it.
    if (none)
        groups.push_back({CString(), {}});
    for (const CurrencyGroup& group : groups) {
        // Checked before anything of the line is written, so that a currency's amounts and its
        // code stay on one page.
        if (!none)
            pages.BreakIfFull(y, 30);
        b.Text += m[KMX_ALIGN_RIGHT];
        b.Text += m[KMX_BOLD];
        for (const auto& [x, cell] : totals.sums)
            b.AddText(x, y, AmountText(SumOf(rows, group, cell)));
        b.Text += m[KMX_ALIGN_LEFT];
        // Rows that carry no currency are labelled "Není". The group added for an empty report
        // keeps a blank label, since there are no rows whose currency could be missing.
        b.AddText(totals.currencyX, y, none || !group.currency.IsEmpty() ? group.currency : CString("Není"));
        b.Text += m[KMX_BOLD_OFF];
        y += 48;
    }
}

// The receivables book, the unpaid receivables: one line per row, 60 apart.
CString OneLineReport(const OverviewRequest& request, QuorvelDw& rows, const std::vector<Column>& columns,
                      const Totals& totals, bool note) {
    KmxDocumentBuilder b;
    ReserveForRows(b, rows);
    const KmxMarkerTable& m = b.Markers;
    auto headings = [&](int y) { AddHeadings(b, columns, y); };
    FirstPage(b, kBookFrame, request, headings);
    // Created after FirstPage has written the first page. It works with b and with the headings
    // callback, which refers to b and columns, so these have to live as long as it does.
    PagedDocument pages(b, kBookFrame.geometry, headings);
    int y = kBookFrame.firstRowY;
    for (const QuorvelDwRecord* record : rows.viewOrder) {
        // A box column whose text wraps makes the row taller than 60. The page check is given the
        // excess: 0 for a plain row, 50 for one of 110, so a tall row is not cut at the page end.
        const int h = RowHeightOf(columns, rows, *record, 60);
        pages.BreakIfFull(y, 15, h - 60);
        // Carries the alignment in force from cell to cell. SetAlignment returns it to the left
        // after the last cell, which is why each row may start from false.
        bool right = false;
        for (const Column& column : columns)
            AddColumnCell(b, column, rows, *record, y, h, right);
        SetAlignment(b, right, false);
        y += h;
    }
    CountAndTotals(b, pages, rows, totals, y);
    // Wanted for the four books, where Celkem is the booked CELKEMMD and not the sum of the two
    // cells before it. The unpaid list has no tax columns and passes false.
    if (note) {
        b.Text += m[KMX_ITALIC];
        b.Text += m[KMX_SIZE2];
        b.AddText(
            100, y + 60,
            "* Částka CELKEM je včetně zaokrouhlení konečné ceny s daní. Nejedná se o součet částek bez "
            "daně a výše daně.");
        b.Text += m[KMX_ITALIC_OFF];
        b.Text += m[KMX_SIZE3];
    }
    // Finish has to run while b still owns the text; the next line moves it out.
    pages.Finish();
    return std::move(b.Text);
}

// An entry takes two lines: firm, contact and the document's figures, then address and telephone
// or mail below, closed by a rule. Cells 6 to 8 belong to the second line and have no heading.
CString DebtorsText(const OverviewRequest& request, QuorvelDw& rows) {
    KmxDocumentBuilder b;
    ReserveForRows(b, rows);
    // The first two entries serve just for their headings, as the row loop starts at index 2 and
    // draws firm and contact as boxes.
    static const std::vector<Column> heads = {
        {100, false, "Firma", 0, FORM_TEXT},     {675, false, "Kontakt", 1, FORM_TEXT},
        {1310, false, "Doklad", 2, FORM_TEXT},   {1495, false, "Splatnost", 3, FORM_DATE},
        {1875, true, "Uhradit", 4, FORM_AMOUNT}, {1900, false, "Měna", 5, FORM_TEXT}};
    auto headings = [&](int y) { AddHeadings(b, heads, y); };
    FirstPage(b, kDebtorsFrame, request, headings);
    PagedDocument pages(b, kDebtorsFrame.geometry, headings);
    int y = kDebtorsFrame.firstRowY;
    for (const QuorvelDwRecord* record : rows.viewOrder) {
        // Each of the entry's two lines of boxes takes the lines its texts need.
        const CString firm = CellText(rows, *record, 0), contact = CellText(rows, *record, 1),
                      note = CellText(rows, *record, 8);
        CString place;
        place.Format("%s/%s", CellText(rows, *record, 6).GetString(), CellText(rows, *record, 7).GetString());
        // The widths are those of the boxes drawn below: 650 - 100 = 550, 1285 - 675 = 610 and
        // 1980 - 675 = 1305. Widths and the third arguments have to agree with the AddSizedBox
        // calls, or the measured height no longer fits the text. The taller box sets the height of
        // its line.
        const int h1 = std::max(SizedBoxHeight(firm, 550, 31, 61), SizedBoxHeight(contact, 610, 36, 61));
        const int h2 = std::max(SizedBoxHeight(place, 550, 31, 61), SizedBoxHeight(note, 1305, 61, 61));
        // 122 is two lines at the least height of 61, so the excess alone is passed on: heights of
        // 61 and 122 give 61.
        pages.BreakIfFull(y, 15, h1 + h2 - 122);
        AddSizedBox(b, 100, y, 650, y + h1, firm, 31);
        AddSizedBox(b, 675, y, 1285, y + h1, contact, 36);
        bool right = false;
        for (size_t c = 2; c < heads.size(); ++c)
            AddColumnCell(b, heads[c], rows, *record, y, 61, right);
        SetAlignment(b, right, false);
        AddSizedBox(b, 100, y + h1, 650, y + h1 + h2, place, 31);
        AddSizedBox(b, 675, y + h1, 1980, y + h1 + h2, note, 61);
        b.AddLine(100, y + h1 + h2, 1980, y + h1 + h2);
        // Leaves 30 between the rule that closes this entry and the next one.
        y += h1 + h2 + 30;
    }
    CountAndTotals(b, pages, rows, {{{1875, 4}}, 1900, 5}, y);
    pages.Finish();
    return std::move(b.Text);
}

} // namespace

// The unpaid and debtors kinds are answered before the table is indexed, because kBookKinds holds
// entries for the four books only.
CString ReceivablesTitle(const OverviewRequest& request) {
    if (request.kind == OVERVIEW_UNPAID)
        return PeriodTitle("Kniha neuhrazených pohledávek dle dne splatnosti v období od: %s do: %s",
                           request.from, request.to);
    if (request.kind == OVERVIEW_DEBTORS)
        return PeriodTitle("Soupis dlužníků dne splatnosti v období od: %s do: %s", request.from, request.to);
    return PeriodTitle(kBookKinds[request.kind].title, request.from, request.to);
}

CString ReceivablesSelect(const OverviewRequest& request) {
    CString select;
    if (request.kind == OVERVIEW_UNPAID || request.kind == OVERVIEW_DEBTORS) {
        // The order of these columns is the cell order that BuildReceivablesText and DebtorsText
        // rely on. For the unpaid list cell 5 is UHRADIT; for the debtors it is the currency.
        select =
            request.kind == OVERVIEW_UNPAID
                ? "SELECT CISLOFA, DATUMDPH, DATUMSPLA, ODBERATELE_311.CELKEMMD, ODBERATELE_311.CELKEMDAL, "
                  "(ODBERATELE_311.CELKEMMD - ODBERATELE_311.CELKEMDAL) AS UHRADIT, KNIHAFAKTUR.MENA, "
                  "ADRESY.NAZEVFIRMY, "
                : "SELECT ADRESY.NAZEVFIRMY, ADRESY.JMENOPRIJMENI, CISLOFA, DATUMSPLA, "
                  "(ODBERATELE_311.CELKEMMD - ODBERATELE_311.CELKEMDAL) AS UHRADIT, KNIHAFAKTUR.MENA, "
                  "ADRESY.ULICECISLODOMU, ADRESY.OBEC, ADRESY.TELEFONMAIL, ";
        select += kKeys;
        select += kCustomerJoin;
        select += kReceivableJoin;
        select += kOpenReceivable;
        // Joined with AND because kOpenReceivable has already opened the WHERE. Both lists choose
        // their period by due date.
        select += "AND " + Bounds("DATUMSPLA", request.from, request.to);
        // The debtors are sorted by company first, so one firm's invoices follow each other.
        select += request.kind == OVERVIEW_UNPAID
                      ? kBySeriesAndNumber
                      : " ORDER BY ADRESY.NAZEVFIRMY, KNIHAFAKTUR.RADAFA, CISLOFA";
        return select;
    }
    const BookKind& kind = kBookKinds[request.kind];
    select = kind.selectBegin;
    // Rounded once, after adding: two bases of 10.004 give 20.01, whereas rounding each first
    // would give 20.00. BEZDANE also takes in the zero-rated and non-VAT amounts, which have no
    // counterpart in DAN.
    select +=
        "ROUND(SUMBDPHZAKLADNI + SUMBDPHSNIZENA + SUMBDPHDSNIZENA + SUMBEZDPH0 + SUMMIMODPH, 2) AS BEZDANE, "
        "ROUND(SUMDPHZAKLADNI + SUMDPHSNIZENA + SUMDPHDSNIZENA, 2) AS DAN, "
        "ODBERATELE_311.CELKEMMD, KNIHAFAKTUR.MENA, ODBERATELE_311.CELKEMDAL, ADRESY.NAZEVFIRMY, ";
    select += kKeys;
    select += kCustomerJoin;
    select += kReceivableJoin;
    // The due date book shows the payment date but must keep unpaid invoices, hence the left join
    // with a null date. The payment date book filters on that date, so an invoice without a
    // payment has no place in it. The other two books do not name the date and go without the
    // join.
    if (request.kind == OVERVIEW_RECEIVABLES_DUE_DATE)
        select += LastPaymentJoin("LEFT OUTER JOIN", "UNION");
    else if (request.kind == OVERVIEW_RECEIVABLES_PAYMENT_DATE)
        select += LastPaymentJoin("INNER JOIN", "UNION ALL");
    select += "WHERE " + Bounds(kind.dateColumn, request.from, request.to);
    select += kBySeriesAndNumber;
    return select;
}

// rows must come from ReceivablesSelect for the same kind, since cells are read by position and
// nothing here checks them.
CString BuildReceivablesText(const OverviewRequest& request, QuorvelDw& rows) {
    if (request.kind == OVERVIEW_DEBTORS)
        return DebtorsText(request, rows);
    if (request.kind == OVERVIEW_UNPAID) {
        static const std::vector<Column> columns = {
            {100, false, "Doklad", 0, FORM_NUMBER},    {265, false, "Datum DPH", 1, FORM_DATE},
            {455, false, "Splatnost", 2, FORM_DATE},   {835, true, "Pohledávka", 3, FORM_AMOUNT},
            {1050, true, "Zaplaceno", 4, FORM_AMOUNT}, {1265, true, "Uhradit", 5, FORM_AMOUNT},
            {1290, false, "Měna", 6, FORM_TEXT},       {1385, false, "Firma", 7, FORM_BOX, 1980, 20}};
        return OneLineReport(request, rows, columns, {{{835, 3}, {1050, 4}, {1265, 5}}, 1290, 6}, false);
    }
    const BookKind& kind = kBookKinds[request.kind];
    // Built on each call, unlike the static table above, because two headings depend on the kind.
    const std::vector<Column> columns = {{100, false, "Doklad", 0, FORM_NUMBER},
                                         {265, false, kind.firstDateHeading, 1, FORM_DATE},
                                         {455, false, kind.secondDateHeading, 2, FORM_DATE},
                                         {835, true, "Bez daně", 3, FORM_AMOUNT},
                                         {1050, true, "Výše daně", 4, FORM_AMOUNT},
                                         {1265, true, "Celkem", 5, FORM_AMOUNT},
                                         {1290, false, "Měna", 6, FORM_TEXT},
                                         {1555, true, "Uhrazeno", 7, FORM_AMOUNT},
                                         {1580, false, "Firma", 8, FORM_BOX, 1980, 20}};
    return OneLineReport(request, rows, columns, {{{835, 3}, {1050, 4}, {1265, 5}, {1555, 7}}, 1290, 6},
                         true);
}

} // namespace QuorvelUniDLL::overview
