/*
 * Builds two stock valuation reports as finished document text and says under which title and
 * folder each is shown and filed. Both text functions set the column captions, write the head,
 * start the rows and then add each card to running totals while printing it. The totals are placed
 * by hand after EndRows, together with the foot and closing markers, in place of End. The report
 * at a date also widens the unit column to fit and totals quantities only when the cards share a
 * unit.
 */
#include "warehouseprint/StockReports.h"

#include <utility>

namespace QuorvelUniDLL {

namespace {

CString WithDate(const char* format, DateInt date) {
    CString text;
    text.Format(format, FormatDateInt(date).GetString());
    return text;
}

} // namespace

CString CurrentStockValuationText(const std::vector<StockRow>& cards, DateInt latestMovement,
                                  const StockReportSettings& settings) {
    const int left = settings.layout.left;
    const CString currency = settings.currencyText;
    StockReportWriter w(settings.layout);
    w.footX = 950;
    // Runs from BeginRows and again on each new page, so the captions repeat; y arrives already
    // raised by HEAD_LIFT.
    w.columnCaptions = [left, currency](StockReportWriter& writer, int y) {
        writer.AddText(left, y, "Název položky");
        writer.AddText(550, y, "Kód");
        writer.AddText(980, y, "Nákup " + currency);
        writer.AddText(1330, y, "Prodej " + currency);
        writer.AddText(1560, y, "Ocenění zůstatku " + currency);
    };
    w.Head(WithDate("Ocenění skladu ke dni: %s", latestMovement), settings.companyName,
           settings.clock.PrintingLine());
    w.BeginRows(settings.layout.top + 105);
    double purchases = 0, sales = 0, value = 0;
    for (const StockRow& card : cards) {
        // These widths must equal those of the name and code cells below, or a wrapped text would
        // be measured against the wrong box; the amounts are not measured.
        w.NextRow(StockReportWriter::RowHeightFor(
            {{&card.Text(SKL_NAZEV), 530 - left}, {&card.Text(SKL_KODPOLOZKY), 780 - 550}}));
        // The totals add the unrounded values: two cards of 1.004 print 1.00 each and total 2.01.
        purchases += card.Number(SKL_NAKOUPENOKC);
        sales += card.Number(SKL_PRODANOKC);
        value += card.Number(SKL_ZUSTATEKNASKLADECENA);
        w.M({KMX_SIZE2});
        w.Cell(left, 530, card.Text(SKL_NAZEV));
        w.Cell(550, 780, card.Text(SKL_KODPOLOZKY));
        w.M({KMX_ALIGN_RIGHT});
        w.Cell(800, 1130, Amount2(card.Number(SKL_NAKOUPENOKC)));
        w.Cell(1150, 1480, Amount2(card.Number(SKL_PRODANOKC)));
        w.Cell(1500, 1830, Amount2(card.Number(SKL_ZUSTATEKNASKLADECENA)));
        w.M({KMX_ALIGN_LEFT});
    }
    w.EndRows();
    // EndRows has to come first: it moves y past the extra lines of a tall last row, which this
    // fixed step does not know.
    w.y += 35 + CLOSING_RULE_DROP;
    w.Rule(w.y);
    w.Cell(left, 530, "Celkem:");
    w.M({KMX_ALIGN_RIGHT});
    w.Cell(800, 1130, Amount2(purchases));
    w.Cell(1150, 1480, Amount2(sales));
    w.Cell(1500, 1830, Amount2(value));
    w.Foot(950, w.y + 34);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    // w.Text is a member, so a plain return would copy the whole report.
    return std::move(w.Text);
}

StockReportTarget CurrentStockValuationTarget() {
    return {"Ocenění skladu aktuální", CString(), "\\OceněníSkladuAktální\\"};
}

CString StockValuationAtDateText(const std::vector<StockRow>& cards, DateInt date, const CString& methodText,
                                 const StockReportSettings& settings) {
    const int left = settings.layout.left;
    std::vector<CString> units;
    for (const StockRow& card : cards)
        units.push_back(card.Text(SKL_MERNAJEDNOTKA));
    // Only the first three columns move; unitRight stays at 692, so the quantity columns from 712
    // on need no change.
    const NameCodeUnitColumns c = FitUnitColumn({left, 430, 450, 625, 645, 692}, units);
    StockReportWriter w(settings.layout);
    w.footX = 950;
    w.columnCaptions = [c](StockReportWriter& writer, int y) {
        writer.AddTextBox(c.nameLeft, y, c.nameRight, y + 35, "Název položky");
        writer.AddTextBox(c.codeLeft, y, c.codeRight, y + 35, "Kód");
        writer.AddTextBox(c.unitLeft, y, c.unitRight, y + 35, "MJ ");
        writer.M({KMX_ALIGN_RIGHT});
        writer.AddTextBox(712, y, 907, y + 35, "Nákup MJ");
        writer.AddTextBox(927, y, 1122, y + 35, "Prodej MJ");
        writer.AddTextBox(1142, y, 1337, y + 35, "Rozdíl MJ");
        writer.AddTextBox(1357, y, 1537, y + 35, "Nákup Kč");
        writer.AddTextBox(1557, y, 1737, y + 35, "Prodej Kč");
        writer.AddTextBox(1757, y, 1957, y + 35, "Ocenění Kč");
        writer.M({KMX_ALIGN_LEFT});
    };
    CString printing;
    printing.Format("Ocenění zůstatku na skladě %s %s", methodText.GetString(),
                    settings.clock.PrintingLine().GetString());
    w.Head(WithDate("Ocenění zůstatku stavu skladu ke dni: %s", date), settings.companyName, printing);
    w.BeginRows(settings.layout.top + 122);
    double bought = 0, sold = 0, purchases = 0, sales = 0, value = 0;
    bool sameUnit = true;
    CString lastUnit;
    for (size_t i = 0; i < cards.size(); ++i) {
        const StockRow& card = cards[i];
        w.NextRow(StockReportWriter::RowHeightFor({{&card.Text(SKL_NAZEV), c.nameRight - c.nameLeft},
                                                   {&card.Text(SKL_KODPOLOZKY), c.codeRight - c.codeLeft}}));
        bought += card.Number(SKL_NAKOUPENOMJ);
        sold += card.Number(SKL_PRODANOMJ);
        purchases += card.Number(SKL_NAKOUPENOKC);
        sales += card.Number(SKL_PRODANOKC);
        value += card.Number(SKL_ZUSTATEKNASKLADECENA);
        // The first card has no predecessor to compare with. Comparing neighbours is enough: kg,
        // kg, ks clears the flag at the third card, and it stays cleared.
        if (i > 0 && card.Text(SKL_MERNAJEDNOTKA) != lastUnit)
            sameUnit = false;
        lastUnit = card.Text(SKL_MERNAJEDNOTKA);
        w.M({KMX_SIZE2});
        w.Cell(c.nameLeft, c.nameRight, card.Text(SKL_NAZEV));
        w.Cell(c.codeLeft, c.codeRight, card.Text(SKL_KODPOLOZKY));
        w.Cell(c.unitLeft, c.unitRight, lastUnit);
        w.M({KMX_ALIGN_RIGHT});
        w.Cell(712, 907, Quantity3(card.Number(SKL_NAKOUPENOMJ)));
        w.Cell(927, 1122, Quantity3(card.Number(SKL_PRODANOMJ)));
        w.Cell(1142, 1337, Quantity3(card.Number(SKL_ZUSTATEKNASKLADEMJ)));
        w.Cell(1357, 1537, Amount2(card.Number(SKL_NAKOUPENOKC)));
        w.Cell(1557, 1737, Amount2(card.Number(SKL_PRODANOKC)));
        w.Cell(1757, 1937, Amount2(card.Number(SKL_ZUSTATEKNASKLADECENA)));
        w.M({KMX_ALIGN_LEFT});
    }
    w.EndRows();
    w.y += 35 + CLOSING_RULE_DROP;
    w.Rule(w.y);
    w.M({KMX_BOLD});
    w.y += 17;
    w.Cell(c.nameLeft, c.nameRight, "Celkem");
    // Quantities in different units have no meaningful sum, so they are left out; the money totals
    // below are printed in either case. With no cards the flag is still true and the sums print as
    // 0.000.
    if (sameUnit) {
        w.Cell(c.unitLeft, c.unitRight, lastUnit);
        w.M({KMX_ALIGN_RIGHT});
        w.Cell(712, 907, Quantity3(bought));
        w.Cell(927, 1122, Quantity3(sold));
        w.Cell(1142, 1337, Quantity3(bought - sold));
    }
    // Needed again, as the branch above may have been skipped.
    w.M({KMX_ALIGN_RIGHT});
    w.Cell(1357, 1537, Amount2(purchases));
    w.Cell(1557, 1737, Amount2(sales));
    w.Cell(1757, 1937, Amount2(value));
    w.M({KMX_BOLD_OFF});
    w.Foot(950, w.y + 52);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(w.Text);
}

StockReportTarget StockValuationAtDateTarget(DateInt date) {
    // The title keeps the colon after dni; the document name drops it, since it becomes part of a
    // file name, where Windows allows none.
    return {WithDate("Ocenění zůstatku stavu skladu ke dni: %s", date),
            WithDate("Ocenění zůstatku stavu skladu ke dni %s", date), "\\Ocenění zůstatku skladu ke dni\\"};
}

} // namespace QuorvelUniDLL
