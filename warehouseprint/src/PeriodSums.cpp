// The period sums: the purchase and sales recapitulation per card, the monthly sums and balance,
// and the turnovers per firm.
#include <algorithm>
#include <array>
#include <functional>

#include "store/TextHelpers.h"
#include "warehouseprint/PeriodReportTexts.h"

namespace QuorvelUniDLL {

namespace {

// The format must hold exactly two %s, the start date first; they take plain character pointers,
// hence the GetString calls.
CString PeriodTitle(const char* format, DateInt from, DateInt to) {
    CString title;
    title.Format(format, FormatDateInt(from).GetString(), FormatDateInt(to).GetString());
    return title;
}

// --- Recapitulation.

struct RecapColumn {
    int x1, x2;
};
// Neighbouring columns are 20 apart. The first three entries are only starting values, since
// RecapColumnsFor refits name, code and unit; the six number columns keep these places.
const RecapColumn kRecapColumns[9] = {{100, 430},   {450, 625},   {645, 692},   {712, 907},  {927, 1122},
                                      {1142, 1337}, {1357, 1537}, {1557, 1737}, {1757, 1937}};
const char* const kRecapHeads[9] = {"Název položky", "Kód",      "MJ ",       "Nákup MJ", "Prodej MJ",
                                    "Rozdíl MJ",     "Nákup Kč", "Prodej Kč", "Rozdíl Kč"};

using RecapColumns = std::array<RecapColumn, 9>;

// The columns with the unit column as wide as the rows' widest unit (FitUnitColumn).
RecapColumns RecapColumnsFor(const std::vector<StockRow>& rows) {
    std::vector<CString> units;
    for (const StockRow& row : rows)
        units.push_back(row.Text(4));
    RecapColumns c;
    std::copy(std::begin(kRecapColumns), std::end(kRecapColumns), c.begin());
    // The units of all rows are measured together, so the columns come out the same on every page.
    // Only the boundaries of the first three columns are taken over.
    const NameCodeUnitColumns fitted =
        FitUnitColumn({c[0].x1, c[0].x2, c[1].x1, c[1].x2, c[2].x1, c[2].x2}, units);
    c[0] = {fitted.nameLeft, fitted.nameRight};
    c[1] = {fitted.codeLeft, fitted.codeRight};
    c[2] = {fitted.unitLeft, fitted.unitRight};
    return c;
}

// Columns 0 to 2 are text and left-aligned, the rest are numbers and right-aligned. The last head
// gets 20 more on the right than its cells. Size 3 stays on afterwards, which is why the row loop
// sets size 2 again.
void RecapHeads(StockReportWriter& w, const RecapColumns& columns, int y) {
    w.M({KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
    for (int c = 0; c < 9; ++c) {
        if (c == 3)
            w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(columns[c].x1, y, c == 8 ? 1957 : columns[c].x2, y + 35, kRecapHeads[c]);
    }
    w.M({KMX_ITALIC_OFF, KMX_BOLD_OFF, KMX_ALIGN_LEFT});
}

// Takes its top and height from the writer, so w.y and w.rowHeight must be set for the row before
// the first cell is written.
void RecapCell(StockReportWriter& w, const RecapColumns& columns, int column, const CString& text) {
    w.AddTextBox(columns[column].x1, w.y, columns[column].x2, w.y + w.rowHeight, text);
}

// --- The reports whose rows step by 40: the monthly sums and the turnovers.

struct FortyStepReport {
    // Held by reference, so the settings must outlive the report. The calls go in a fixed order:
    // Head once, NextRow before each row, then Totals and Close.
    const StockReportSettings& s;
    StockReportWriter w;
    std::function<void(int y)> heads; // the column heads at y, in size 3 bold italic
    bool footAtBottom;                // the page foot of a break under its rule, else at (950, y + 20)

    // The heads function is only stored here, not called. The callers rely on that, because their
    // lambdas refer to the very report that is being constructed.
    FortyStepReport(const StockReportSettings& settings, std::function<void(int)> headsIn, bool atBottom)
        : s(settings), w(settings.layout), heads(std::move(headsIn)), footAtBottom(atBottom) {
        w.ruleRight = s.layout.right;
    }
    void Head(const CString& title, const CString& printing) {
        const PrintLayout& l = s.layout;
        w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_TIMES, KMX_BOLD});
        w.AddText(l.left, l.top, title);
        w.M({KMX_ALIGN_RIGHT, KMX_UNDERLINE});
        // The place of the company name is worked out from both the title and the printing line,
        // so the printing text must be complete before Head is called.
        const KmxHeadName name = PlaceHeadNameOverPrintingLine(l, title, s.companyName, printing, 60);
        AddHeadName(w, l.right - 30, name, KMX_SIZE4);
        w.M({KMX_UNDERLINE_OFF, KMX_ALIGN_LEFT, KMX_BOLD_OFF, KMX_SIZE2, KMX_ITALIC});
        w.AddText(l.left, l.top + 60, printing);
        w.M({KMX_ITALIC_OFF, KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
        heads(l.top + 140 - HEAD_LIFT);
        // The heads functions may end right-aligned, so the alignment is put back here and not in
        // each of them.
        w.M({KMX_ALIGN_LEFT, KMX_ITALIC_OFF, KMX_BOLD_OFF});
        w.Rule(l.top + 180);
        // This lies above the rule on purpose: NextRow adds 40 first, so the first row lands at
        // top + 200, 20 below the rule.
        w.y = l.top + 160;
    }
    // Moves w.y to the place of the next row and breaks the page if that place lies below the
    // bottom; a row exactly at the bottom still fits. On return w.y is where the row is to be
    // written, also after a break. Text size and alignment are left to the caller.
    void NextRow() {
        const PrintLayout& l = s.layout;
        w.y += 40;
        if (w.y <= l.bottom)
            return;
        const int rule = w.y + CLOSING_RULE_DROP_SIZE3;
        w.Rule(rule);
        // A foot at Bottom would stand under a rule that lies below Bottom: it goes under the rule.
        w.Foot(950, footAtBottom ? rule + 17 : w.y + 20);
        // Raised after the foot, so that Foot still sees the number of the page it closes.
        ++w.page;
        w.M({KMX_ENDPAGE, KMX_PAGE, KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
        heads(l.top - HEAD_LIFT);
        w.M({KMX_ALIGN_LEFT, KMX_ITALIC_OFF, KMX_BOLD_OFF});
        w.y = l.top + 40;
        w.Rule(w.y);
    }
    // A size-3 text at x on the row that ends a blank before the next column, room units on:
    // set smaller where it is wider, cut with "…" where even that is too wide.
    void FittedText(int x, int room, const CString& text) {
        const KmxFont font{KMX_SIZE3, false, false};
        // The 20 taken off is the blank before the next column: a room of 305 leaves 285 for the
        // text.
        const KmxFittedLine fitted = KmxFitLine(text, font, room - 20);
        if (fitted.size != font.size)
            w.M({fitted.size});
        w.AddText(x, w.y, fitted.text);
        // The size goes back to 3 so that a shrunken text does not affect the texts after it.
        if (fitted.size != font.size)
            w.M({font.size});
    }
    // The rule 40 below the last row and the bold totals text at its y.
    void Totals(const CString& text) {
        w.y += 40 + CLOSING_RULE_DROP_SIZE3;
        w.Rule(w.y);
        w.M({KMX_BOLD});
        w.AddText(s.layout.left, w.y, text);
        // Right alignment and bold stay on, so the caller can add the total amounts at the same
        // w.y; Close turns both off.
        w.M({KMX_ALIGN_RIGHT});
    }
    CString Close(int footX, int footY) {
        w.M({KMX_BOLD_OFF, KMX_ALIGN_LEFT});
        w.Foot(footX, footY);
        w.M({KMX_ENDPAGE, KMX_DOCEND});
        return w.Text;
    }
};

CString CountText(int count) {
    CString text;
    text.Format("CELKEM: %d záznamů", count);
    return text;
}

// The column holds year and month as one number, as the monthly selects produce it by dividing the
// date by 100: 20240315 becomes 202403.
CString MonthText(const StockRow& row, int column) {
    return FormatYearMonthText(static_cast<int>(row.Number(column)));
}

// --- Turnovers.

struct TurnoverSpec {
    // The first five fields are pieces of one SQL statement that TurnoverSelect joins; each piece
    // brings its own spaces and brackets, so a change in one must still fit its neighbours. The
    // rest are the title, with two %s for the period, and the target texts for each sort order.
    const char* innerFirst;
    const char* innerSecond;
    const char* outerFirst;
    const char* grouping;
    const char* orderByName;
    const char* title;
    const char* subfolderByName;
    const char* nameByName;
    const char* subfolderByAmount;
    const char* nameByAmount;
};
// Indexed by the report number. The marketing entry selects three more columns before the sum,
// which moves the amount from column 2 to column 5; TurnoverText depends on these positions.
const TurnoverSpec kTurnovers[3] = {
    {"SELECT NAZEVVYROBCE, OBEC, CENACELKEM, VYROBCI.VYBERZAZNAMU, VYROBCI.INDEXZAZNAMU FROM SKLADPRIJEM ",
     "LEFT OUTER JOIN VYROBCI ON SKLADPRIJEM.INDEXADRESY = VYROBCI.INDEXZAZNAMU WHERE DATUMPOHYBU >= ",
     "SELECT NAZEVVYROBCE, OBEC, SUM(CENACELKEM) AS CASTKA, ", ") GROUP BY NAZEVVYROBCE, OBEC ",
     " ORDER BY NAZEVVYROBCE", "Nákupy dle dodavatelů za období od %s: do: %s",
     "Suma nákupů dle firem abecedně", "SumaNakupuDleFiremAbecedne", "Suma nákupů dle firem dle částky",
     "SumaNakupuOdFiremDleCastky"},
    {"SELECT NAZEVFIRMY, OBEC, CENACELKEM, ADRESY.VYBERZAZNAMU, ADRESY.INDEXZAZNAMU FROM SKLADVYDEJ ",
     "LEFT OUTER JOIN ADRESY ON SKLADVYDEJ.INDEXADRESY = ADRESY.INDEXZAZNAMU WHERE DATUMPOHYBU >= ",
     "SELECT NAZEVFIRMY, OBEC, SUM(CENACELKEM) AS CASTKA, ", ") GROUP BY NAZEVFIRMY, OBEC ",
     " ORDER BY NAZEVFIRMY", "Prodeje dle odběratelů za období od %s: do: %s",
     "Suma prodejů dle firem abecedně", "SumaProdejuDleFiremAbecedne", "Suma prodejů dle firem dle částky",
     "SumaProdejuDleFiremDleCastky"},
    {"SELECT NAZEVFIRMY, OBEC, KOD1, KOD2, CENOVAKATEGORIE, CENACELKEM, ADRESY.VYBERZAZNAMU, "
     "ADRESY.INDEXZAZNAMU "
     "FROM SKLADVYDEJ ",
     "LEFT OUTER JOIN ADRESY ON SKLADVYDEJ.INDEXADRESY = ADRESY.INDEXZAZNAMU WHERE DATUMPOHYBU >= ",
     "SELECT NAZEVFIRMY, OBEC, KOD1, KOD2, CENOVAKATEGORIE, SUM(CENACELKEM) AS CASTKA, ",
     ") GROUP BY NAZEVFIRMY, OBEC, KOD1, KOD2, CENOVAKATEGORIE ", " ORDER BY NAZEVFIRMY",
     "Prodeje dle odběratelů za období od %s: do: %s", "Marketing dle firem abecedně",
     "MarketingDleFiremAbecedne", "Marketing dle firem dle částky", "MarketingDleFiremDleCastky"},
};

// A number outside 0 to 2 falls back to the first entry, the purchases, and so never reads past
// the table.
const TurnoverSpec& TurnoverOf(int report) {
    return kTurnovers[report >= 0 && report < 3 ? report : 0];
}

} // namespace

// --- Recapitulation

CString PurchaseSalesRecapSelect() {
    // Gives one row per card and movement kind; the two parameters are the first and last day,
    // both included. PurchaseSalesRecapText reads the columns by position: name 0, code 1, kind 2,
    // quantity 3, unit 4, value 5. Sorting by the record index after the name keeps the rows of
    // one card adjacent even when two cards share a name, and the pairing of receipts with issues
    // needs that.
    return "SELECT SKLADI.NAZEV, SKLADI.KODPOLOZKY, REKAPITULACE.DRUHPOHYBU,SUM(REKAPITULACE.MNOZSTVIMJ) AS "
           "MNOZSTVI, SKLADI.MERNAJEDNOTKA, SUM(REKAPITULACE.CENACELKEM) AS CENA, MIN(SKLADI.VYBERZAZNAMU) "
           "AS "
           "VYBERZAZNAMU, SKLADI.INDEXZAZNAMU FROM SKLADI "
           "JOIN (SELECT INDEXPOLOZKY, DRUHPOHYBU,  CENACELKEM, MNOZSTVIMJ FROM UNION_SKL_POH_OPT "
           "WHERE DATUMPOHYBU>= ? AND DATUMPOHYBU<= ? "
           " ) REKAPITULACE ON REKAPITULACE.INDEXPOLOZKY =  SKLADI.INDEXZAZNAMU "
           "GROUP BY SKLADI.NAZEV, SKLADI.KODPOLOZKY, REKAPITULACE.INDEXPOLOZKY, REKAPITULACE.DRUHPOHYBU, "
           "SKLADI.MERNAJEDNOTKA, SKLADI.INDEXZAZNAMU "
           "ORDER BY SKLADI.NAZEV, SKLADI.INDEXZAZNAMU, REKAPITULACE.DRUHPOHYBU";
}

// Merges the receipt row and the issue row of a card into one printed line and adds up the totals
// on the way. It expects the rows in the order of PurchaseSalesRecapSelect, with the receipt ahead
// of the issue; the rows are not sorted here.
CString PurchaseSalesRecapText(const std::vector<StockRow>& rows, DateInt from, DateInt to,
                               const StockReportSettings& s) {
    const PrintLayout& l = s.layout;
    const RecapColumns columns = RecapColumnsFor(rows);
    StockReportWriter w(l);
    w.Head(PeriodTitle("Rekapitulace nákupů a prodejů za období od %s: do: %s", from, to), s.companyName,
           s.clock.PrintingLine());
    RecapHeads(w, columns, l.top + 122 - HEAD_LIFT);
    w.Rule(l.top + 157);
    w.y = l.top + 140;
    double bought = 0, sold = 0, boughtValue = 0, soldValue = 0;
    CString previousUnit;
    bool commonUnit = true;
    const int count = static_cast<int>(rows.size());
    int step = 35;
    for (int i = 0; i < count; ++i) {
        // The step is still the height of the row above: after a row 70 high the next one starts
        // 70 lower. The height of the current row is worked out only after this.
        w.y += step;
        // A row takes the lines its name or code needs; a taller row that would end below the last
        // row's place starts the next page.
        const int h = StockReportWriter::RowHeightFor({{&rows[i].Text(0), columns[0].x2 - columns[0].x1},
                                                       {&rows[i].Text(1), columns[1].x2 - columns[1].x1}});
        step = w.rowHeight = h;
        // The last condition keeps a tall row where it is when it already stands first on a
        // continued page, since another break would gain no room. A row 70 high otherwise moves on
        // as soon as it starts less than 35 above the bottom.
        if (w.y > l.bottom || (h > 35 && w.y + h > l.bottom + 35 && w.y > l.top + 52)) {
            w.Rule(w.y + CLOSING_RULE_DROP);
            w.Foot(950, w.y + 17);
            ++w.page;
            w.M({KMX_ENDPAGE, KMX_PAGE});
            RecapHeads(w, columns, l.top - HEAD_LIFT);
            w.Rule(l.top + 35);
            w.y = l.top + 52;
        }
        // The column heads leave size 3 on after a page break.
        w.M({KMX_SIZE2});
        const StockRow& row = rows[i];
        const bool paired = i + 1 < count && rows[i + 1].key == row.key;
        // Quantities in different units cannot be added up, so one change of unit drops the
        // quantity totals. The first row is exempt because previousUnit is still empty then.
        if (row.Text(4) != previousUnit && i > 0)
            commonUnit = false;
        previousUnit = row.Text(4);
        double inQuantity = 0, outQuantity = 0, inValue = 0, outValue = 0;
        if (row.Text(2) == STOCK_MOVEMENT_RECEIPT) {
            inQuantity = row.Number(3);
            inValue = row.Number(5);
            if (paired) {
                // Uses up the issue row so that the loop does not print it again. The reference
                // row still points to the receipt, from which name, code and unit are taken.
                ++i;
                outQuantity = rows[i].Number(3);
                outValue = rows[i].Number(5);
            }
        } else {
            // A card without a receipt in the period: its purchase side stays 0.
            outQuantity = row.Number(3);
            outValue = row.Number(5);
        }
        bought += inQuantity;
        sold += outQuantity;
        boughtValue += inValue;
        soldValue += outValue;
        RecapCell(w, columns, 0, row.Text(0));
        RecapCell(w, columns, 1, row.Text(1));
        RecapCell(w, columns, 2, row.Text(4));
        w.M({KMX_ALIGN_RIGHT});
        RecapCell(w, columns, 3, Quantity3(inQuantity));
        RecapCell(w, columns, 4, Quantity3(outQuantity));
        RecapCell(w, columns, 5, Quantity3(inQuantity - outQuantity));
        RecapCell(w, columns, 6, Amount2(inValue));
        RecapCell(w, columns, 7, Amount2(outValue));
        // The value difference is sales minus purchases, while the quantity difference is receipts
        // minus issues. With 10 bought for 500 and 4 sold for 260 the line shows 6 and -240.
        RecapCell(w, columns, 8, Amount2(outValue - inValue));
        w.M({KMX_ALIGN_LEFT});
    }
    w.EndRows();
    w.y += 35 + CLOSING_RULE_DROP;
    w.Rule(w.y);
    w.y += 17;
    w.M({KMX_BOLD});
    RecapCell(w, columns, 0, "Celkem");
    if (commonUnit) {
        RecapCell(w, columns, 2, previousUnit);
        w.M({KMX_ALIGN_RIGHT});
        RecapCell(w, columns, 3, Quantity3(bought));
        RecapCell(w, columns, 4, Quantity3(sold));
        RecapCell(w, columns, 5, Quantity3(bought - sold));
    }
    // Set again because the branch above, which also sets it, may have been skipped.
    w.M({KMX_ALIGN_RIGHT});
    RecapCell(w, columns, 6, Amount2(boughtValue));
    RecapCell(w, columns, 7, Amount2(soldValue));
    RecapCell(w, columns, 8, Amount2(soldValue - boughtValue));
    w.M({KMX_BOLD_OFF});
    w.Foot(950, w.y + 52);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

StockReportTarget PurchaseSalesRecapTarget() {
    return {"Rekapitulace nákupů a prodejů", "", "\\Rekapitulace nákupů a prodejů\\"};
}

// --- Monthly sums

CString MonthlySumsSelect(bool sales) {
    // One row per month with the month in column 0 and the sum in column 1. Dividing the
    // whole-number date by 100 drops the day. A month without movements gives no row and so does
    // not appear in the report.
    return CString("SELECT DATUMPOHYBU/100 AS DATUM, SUM(CENACELKEM) AS CELKEM, "
                   "COUNT(VYBERZAZNAMU) AS VYBERZAZNAMU, COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM ") +
           (sales ? "SKLADVYDEJ " : "SKLADPRIJEM ") +
           "WHERE DATUMPOHYBU >= ? AND DATUMPOHYBU <= ? GROUP BY DATUM ORDER BY DATUM";
}

CString MonthlyBalanceSelect() {
    // Up to one row per movement kind and month: kind 0, month 1, sum 2. The order by month and
    // then kind puts the two rows that MonthlyBalanceText joins next to each other.
    return "SELECT DRUHPOHYBU, DATUMPOHYBU/100 AS DATUM, SUM(CENACELKEM) AS CELKEM, "
           "COUNT(VYBERZAZNAMU) AS VYBERZAZNAMU, COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM UNION_SKL_POH_OPT "
           "WHERE DATUMPOHYBU >= ? AND DATUMPOHYBU <= ? GROUP BY DATUM, DRUHPOHYBU ORDER BY DATUM, "
           "DRUHPOHYBU";
}

CString MonthlySumsText(bool sales, const std::vector<StockRow>& rows, DateInt from, DateInt to,
                        const StockReportSettings& s) {
    const int left = s.layout.left;
    // The lambda refers to r while r is still being constructed; this works because it runs only
    // later, from Head and NextRow. For the same reason the report must not be copied, as the
    // heads would go on writing into the first one.
    FortyStepReport r(
        s,
        [&](int y) {
            r.w.AddText(left, y, "Rok/měsíc");
            r.w.M({KMX_ALIGN_RIGHT});
            r.w.AddText(left + 1050, y, sales ? "Prodeje celkem za měsíc" : "Nákupy celkem za měsíc");
        },
        true);
    r.Head(PeriodTitle(sales ? "Měsíční souhrny hodnoty prodejů za období od %s: do: %s"
                             : "Měsíční souhrny hodnoty nákupů za období od %s: do: %s",
                       from, to),
           s.clock.PrintingLine());
    double total = 0;
    for (const StockRow& row : rows) {
        r.NextRow();
        r.w.M({KMX_SIZE3});
        r.w.AddText(left, r.w.y, MonthText(row, 0));
        r.w.M({KMX_ALIGN_RIGHT});
        r.w.AddText(left + 1050, r.w.y, Amount2With(row.Number(1), s.currencyText));
        r.w.M({KMX_ALIGN_LEFT});
        total += row.Number(1);
    }
    // There is one row per month, so the count printed here is the number of months that have
    // movements.
    r.Totals(CountText(static_cast<int>(rows.size())));
    r.w.AddText(left + 1050, r.w.y, Amount2With(total, s.currencyText));
    return r.Close(950, s.layout.bottom);
}

// Czech plural forms: 1 měsíc, 2 to 4 měsíce, and měsíců for the rest, 0 included.
const char* MonthWord(int months) {
    if (months == 1)
        return "měsíc";
    return months >= 2 && months <= 4 ? "měsíce" : "měsíců";
}

// Joins the purchase and sales rows of a month into one printed line, so NextRow runs once per
// month and not once per row.
CString MonthlyBalanceText(const std::vector<StockRow>& rows, DateInt from, DateInt to,
                           const StockReportSettings& s) {
    const int left = s.layout.left;
    FortyStepReport r(
        s,
        [&](int y) {
            r.w.AddText(left, y, "Rok/měsíc");
            r.w.M({KMX_ALIGN_RIGHT});
            r.w.AddText(left + 700, y, "Nákupy");
            r.w.AddText(left + 1150, y, "Prodeje");
            r.w.AddText(left + 1600, y, "Rozdíl");
        },
        true);
    r.Head(PeriodTitle("Měsíční saldo hodnoty nákupů a prodejů za období od %s: do: %s", from, to),
           s.clock.PrintingLine());
    // Serves both the month lines and the totals. It writes at the current y and expects right
    // alignment to be on already. Purchases of 500 and sales of 650 give a difference of 150.
    auto amounts = [&](double bought, double sold) {
        r.w.AddText(left + 700, r.w.y, QuorvelText::GetDoubleCStr(bought, 2));
        r.w.AddText(left + 1150, r.w.y, QuorvelText::GetDoubleCStr(sold, 2));
        r.w.AddText(left + 1600, r.w.y, QuorvelText::GetDoubleCStr(sold - bought, 2));
    };
    double boughtTotal = 0, soldTotal = 0;
    int months = 0;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        r.NextRow();
        const StockRow& row = rows[i];
        const bool paired = i + 1 < count && rows[i + 1].Text(1) == row.Text(1);
        double bought = 0, sold = 0;
        if (row.Text(0) == STOCK_MOVEMENT_RECEIPT) {
            bought = row.Number(2);
            // The increment skips the sales row, which is now part of this line.
            if (paired)
                sold = rows[++i].Number(2);
        } else {
            sold = row.Number(2);
        }
        r.w.M({KMX_SIZE3});
        boughtTotal += bought;
        soldTotal += sold;
        r.w.AddText(left, r.w.y, MonthText(row, 1));
        r.w.M({KMX_ALIGN_RIGHT});
        amounts(bought, sold);
        r.w.M({KMX_ALIGN_LEFT});
        // Counts printed lines, since rows.size() would count a month with both purchases and
        // sales twice.
        ++months;
    }
    CString totals;
    totals.Format("Celkem %s za %d %s", s.currencyText.GetString(), months, MonthWord(months));
    r.Totals(totals);
    amounts(boughtTotal, soldTotal);
    return r.Close(950, s.layout.bottom);
}

StockReportTarget MonthlySumsTarget(bool sales) {
    return sales ? StockReportTarget{"MesicniSumyProdeju", "", "\\Měsiční sumy prodejů\\"}
                 : StockReportTarget{"MesicniSumyNakupu", "", "\\Měsiční sumy nákupů\\"};
}

StockReportTarget MonthlyBalanceTarget() {
    return {"MesicniSaldoNakupuAProdeju", "", "\\Měsiční saldo nákupů a prodeju\\"};
}

// --- Turnovers

CString TurnoverSelect(int report, int sortMode) {
    // The inner select joins movements to firms within the period, and the outer one sums them per
    // firm; the grouping piece starts with the bracket that closes the inner select. The
    // parameters are the first and last day, in that order. Any sort mode other than by name sorts
    // by amount, largest first.
    const TurnoverSpec& t = TurnoverOf(report);
    return CString(t.outerFirst) +
           " COUNT(VYBERZAZNAMU) AS VYBERZAZNAMU, COUNT(INDEXZAZNAMU) AS INDEXZAZNAMU FROM (" + t.innerFirst +
           t.innerSecond + "? AND DATUMPOHYBU <= ?" + t.grouping +
           (sortMode == TURNOVER_SORT_BY_NAME ? t.orderByName : " ORDER BY CASTKA DESC");
}

CString TurnoverText(int report, int sortMode, const std::vector<StockRow>& rows, DateInt from, DateInt to,
                     const StockReportSettings& s) {
    const TurnoverSpec& t = TurnoverOf(report);
    const bool marketing = report == TURNOVER_MARKETING_BY_CUSTOMER;
    const int left = s.layout.left;
    // The right edge of the amounts. The marketing report has three more columns to the right of
    // it, so its amounts end further left.
    const int amountX = left + (marketing ? 1150 : 1650);
    FortyStepReport r(
        s,
        [&](int y) {
            r.w.AddText(left, y,
                        report == TURNOVER_PURCHASES_BY_SUPPLIER ? "Název dodavatele" : "Název odběratele");
            r.w.AddText(left + (marketing ? 650 : 900), y, "Obec");
            r.w.M({KMX_ALIGN_RIGHT});
            r.w.AddText(amountX, y,
                        report == TURNOVER_PURCHASES_BY_SUPPLIER ? "Nákupy celkem" : "Prodeje celkem");
            if (marketing) {
                r.w.M({KMX_ALIGN_LEFT});
                r.w.AddText(left + 1175, y, "Marketingová skupina");
                r.w.AddText(left + 1510, y, "Kategorie");
                r.w.AddText(left + 1815, y, "Ceny");
            }
        },
        false);
    // The sort order is added before Head, which needs the full line to place the company name.
    CString printing = s.clock.PrintingLine();
    printing +=
        sortMode == TURNOVER_SORT_BY_NAME ? " - řazeno vzestupně dle firmy" : " - řazeno sestupně dle částky";
    r.Head(PeriodTitle(t.title, from, to), printing);
    double total = 0;
    for (const StockRow& row : rows) {
        r.NextRow();
        r.w.M({KMX_SIZE3});
        const double amount = row.Number(marketing ? 5 : 2);
        const CString amountText = Amount2With(amount, s.currencyText);
        // The name ends where the place begins, the place where this row's amount begins: each
        // is set smaller where it is wider, and cut with "…" where even that is too wide.
        const int placeX = left + (marketing ? 650 : 900);
        // Amounts are right-aligned, so their left edge differs from row to row. In the marketing
        // report an amount 200 wide begins at left + 950, which leaves the place 300 from left +
        // 650.
        const int amountLeft = amountX - KmxTextWidth(amountText, KmxFont{KMX_SIZE3, false, false});
        // The marketing columns are narrower, so the name is first cut to a length of 30 and the
        // place to 17; the fitting by width comes after that.
        r.FittedText(left, placeX - left, marketing ? row.Text(0).Left(30) : row.Text(0));
        r.FittedText(placeX, amountLeft - placeX, marketing ? row.Text(1).Left(17) : row.Text(1));
        r.w.M({KMX_ALIGN_RIGHT});
        r.w.AddText(amountX, r.w.y, amountText);
        r.w.M({KMX_ALIGN_LEFT});
        if (marketing) {
            r.FittedText(left + 1175, 1510 - 1175, row.Text(2));
            r.FittedText(left + 1510, 1815 - 1510, row.Text(3));
            // The left margin cancels out here, so the room is the layout's right edge less 1845.
            r.FittedText(left + 1815, s.layout.right + s.layout.left - 30 - (left + 1815), row.Text(4));
        }
        total += amount;
    }
    r.Totals(CountText(static_cast<int>(rows.size())));
    r.w.AddText(amountX, r.w.y, Amount2With(total, s.currencyText));
    // The foot follows the totals line and is not tied to the bottom of the page as in the monthly
    // reports.
    return r.Close(1050, r.w.y + 40);
}

// Tests the sort mode the same way as TurnoverSelect, so the target names match the order of the
// rows.
StockReportTarget TurnoverTarget(int report, int sortMode) {
    const TurnoverSpec& t = TurnoverOf(report);
    return sortMode == TURNOVER_SORT_BY_NAME
               ? StockReportTarget{t.nameByName, "", CString("\\") + t.subfolderByName + "\\"}
               : StockReportTarget{t.nameByAmount, "", CString("\\") + t.subfolderByAmount + "\\"};
}

} // namespace QuorvelUniDLL
