// The inventory lists: over a period from the movements, at a date from the cards' stored sums.
#include <algorithm>
#include <cmath>

#include "warehouseprint/PeriodReportTexts.h"

namespace QuorvelUniDLL {

namespace {

// Printed in the last two columns, for the counted quantity and the difference to be written in by
// hand.
constexpr const char* FILL_IN = "|__________";
constexpr const char* SHORT_NOTE = " (zkrácený bez položek s nulovým zůstatkem)";

// The limit is half of the third decimal: 0.0004 and -0.0004 count as zero, 0.0005 does not. The
// short lists test the balance with it instead of comparing to 0, because summed doubles can leave
// a tiny remainder.
bool PrintsAsZero(double value) {
    return std::fabs(value) < 0.0005;
}

// The number headings take the same left and right edges as the cells PeriodInventoryText passes
// to Quantities, so a column moved here has to be moved there too.
void PeriodColumnHead(StockReportWriter& w, const NameCodeUnitColumns& c, int y) {
    const int y2 = y + 35;
    w.AddTextBox(c.nameLeft, y, c.nameRight, y2, "Název položky");
    w.AddTextBox(c.codeLeft, y, c.codeRight, y2, "Kód");
    w.AddTextBox(c.unitLeft, y, c.unitRight, y2, "MJ ");
    // An alignment marker holds until the next one: the four quantity headings are set right like
    // their numbers, then left is restored for the two fill-in columns.
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(720, y, 920, y2, "Převod MJ");
    w.AddTextBox(940, y, 1140, y2, "Příjem MJ");
    w.AddTextBox(1160, y, 1360, y2, "Výdej MJ");
    w.AddTextBox(1380, y, 1580, y2, "Zůstatek MJ");
    w.M({KMX_ALIGN_LEFT});
    w.AddTextBox(1600, y, 1800, y2, "Skutečnost");
    w.AddTextBox(1820, y, 1970, y2, "Rozdíl +/-");
}

// Writes the headings as single lines from a left x, not as boxes, so nothing but the fitting
// below limits their width. Weight and slant come from InventoryFrame::Caption, which opens them
// beforehand.
void DateColumnHead(StockReportWriter& w, const NameCodeUnitColumns& c, int y) {
    // The name, code and unit columns give room to a long unit: their headings are set smaller
    // where they are wider than their column, so none runs over the next one.
    const struct {
        int x, width;
        const char* caption;
    } fitted[] = {{c.nameLeft, c.nameRight - c.nameLeft, "Název položky"},
                  {c.codeLeft, c.codeRight - c.codeLeft, "Kód"},
                  {c.unitLeft, c.unitRight - c.unitLeft, "MJ "}};
    // The font to measure with; its size has to equal the size marker in force when the captions
    // are written, or the fitted widths would be wrong.
    const KmxFont font{KMX_SIZE3, true, false};
    for (const auto& h : fitted) {
        const KmxFittedLine line = KmxFitLine(h.caption, font, h.width);
        // The size marker is written just when the caption was made smaller, and size 3 is put
        // back after it so the next heading starts from the size it is measured in.
        if (line.size != font.size)
            w.M({line.size});
        w.AddText(h.x, y, line.text);
        if (line.size != font.size)
            w.M({font.size});
    }
    // These quantity headings have fixed places because FitUnitColumn changes the first three
    // columns alone.
    const struct {
        int x;
        const char* caption;
    } heads[] = {{840, "Příjem MJ"},
                 {1145, "Výdej MJ"},
                 {1360, "Zůstatek MJ"},
                 {1565, "Skutečnost"},
                 {1830, "Rozdíl +/-"}};
    for (const auto& h : heads)
        w.AddText(h.x, y, h.caption);
}

// The frame of the four lists: head, column head, rows stepped by 70 with the page break, end.
class InventoryFrame {
public:
    // The caption callback captures this, so a frame must stay where it was constructed: a copy or
    // a moved frame would call back into the old object. It is installed before Caption, which
    // draws through it.
    InventoryFrame(const StockReportSettings& s, bool period, const CString& title, const CString& printing,
                   int printOffset, const NameCodeUnitColumns& columns)
        : w_(s.layout), period_(period), c_(columns) {
        w_.columnCaptions = [this](StockReportWriter& w, int y) {
            (period_ ? PeriodColumnHead : DateColumnHead)(w, c_, y);
        };
        // The printing line keeps clear of the title; the column head stays where the offset puts it.
        w_.Head(title, s.companyName, printing, std::max(printOffset, 52));
        w_.M({KMX_SIZE3});
        // With top 80 and printOffset 35 on a period list, the column head is at 185, the rule at
        // 220 and y at 203; the first Advance then gives 273.
        const int headY = s.layout.top + printOffset + 70;
        Caption(headY);
        const int rule = headY + (period ? 35 : 42);
        w_.Rule(rule);
        w_.y = rule - 17;
    }
    // Advances to the next row's band, breaking the page when it runs past Bottom; the row's y.
    int Advance() {
        // The step of 70 is taken in two halves with the page check between them, so a row may
        // start as low as bottom + 35. After a break the second half alone is added, which puts
        // the first row 18 below the rule of the new page.
        w_.y += 35;
        if (w_.y > w_.layout.bottom) {
            w_.Rule(w_.y + CLOSING_RULE_DROP);
            w_.Foot(950, w_.y + 17);
            w_.M({KMX_ENDPAGE});
            ++w_.page;
            w_.M({KMX_PAGE, KMX_SIZE3});
            Caption(w_.layout.top);
            // The date list's rule lies 52 below the top here, against 42 below its heading on the
            // first page; the period list uses 35 in both places.
            const int rule = w_.layout.top + (period_ ? 35 : 52);
            w_.Rule(rule);
            w_.y = rule - 17;
        }
        w_.y += 35;
        return w_.y;
    }
    // Prints one row at the y that Advance has set, so Advance has to be called first. A cell is
    // its left and right edge with the value.
    void Quantities(const CString& name, const CString& code, const CString& unit,
                    const std::vector<std::pair<std::pair<int, int>, double>>& cells) {
        // A name or code that needs more lines takes them; the rows after it move down.
        const int h = StockReportWriter::RowHeightFor(
            {{&name, c_.nameRight - c_.nameLeft}, {&code, c_.codeRight - c_.codeLeft}});
        const int y = w_.y, y2 = y + h;
        // y ends on the row's last line: a height of 35 leaves it alone, a height of 70 moves it
        // down by 35. The callers read y afterwards, so the fill-in blanks stand on that last
        // line.
        w_.y += h - 35;
        // Set per row because the column head, also the one after a page break, leaves size 3 in
        // force.
        w_.M({KMX_SIZE2});
        w_.AddTextBox(c_.nameLeft, y, c_.nameRight, y2, name);
        w_.AddTextBox(c_.codeLeft, y, c_.codeRight, y2, code);
        w_.AddTextBox(c_.unitLeft, y, c_.unitRight, y2, unit);
        w_.M({KMX_ALIGN_RIGHT});
        for (const auto& cell : cells)
            w_.AddTextBox(cell.first.first, y, cell.first.second, y2, Quantity3(cell.second));
        w_.M({KMX_ALIGN_LEFT});
    }
    StockReportWriter& Writer() { return w_; }
    // Closes the page and the document, so it has to be the last call. The closing rule follows
    // the last row, while the page foot has a fixed place below the bottom edge.
    CString End() {
        w_.y += 35;
        w_.Rule(w_.y + CLOSING_RULE_DROP);
        w_.Foot(1050, w_.layout.bottom + 35);
        w_.M({KMX_ENDPAGE, KMX_DOCEND});
        return w_.Text;
    }

private:
    // Draws the head for the first page and the later ones alike, HEAD_LIFT above the given y, and
    // switches bold and italic off again so the rows stay plain.
    void Caption(int y) {
        w_.M({KMX_BOLD, KMX_ITALIC});
        w_.columnCaptions(w_, y - HEAD_LIFT);
        w_.M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
    }
    StockReportWriter w_;
    bool period_;
    NameCodeUnitColumns c_;
};

} // namespace

// Grouped by the movements' card key, so a movement whose card was deleted still counts (its
// name, code and unit empty) and the sums agree with the movement journal.
CString PeriodInventorySelect() {
    // Five parameters are bound by position: the period's first day four times, then its last day.
    // PeriodInventoryLines reads the result by column index, so the order of the selected columns
    // must not change. Sorting by name and then by key keeps cards of equal name in a stable
    // order.
    return "SELECT COALESCE(SKLADI.NAZEV, '') AS NAZEV, "
           "SUM(CASE WHEN P.DATUMPOHYBU >= ? AND P.DRUHPOHYBU = 'P' THEN P.MNOZSTVIMJ ELSE 0 END) AS PRIJEM, "
           "SUM(CASE WHEN P.DATUMPOHYBU >= ? AND P.DRUHPOHYBU <> 'P' THEN P.MNOZSTVIMJ ELSE 0 END) AS VYDEJ, "
           "SUM(CASE WHEN P.DATUMPOHYBU < ? AND P.DRUHPOHYBU = 'P' THEN P.MNOZSTVIMJ ELSE 0 END) AS "
           "PRIJEMPREV, "
           "SUM(CASE WHEN P.DATUMPOHYBU < ? AND P.DRUHPOHYBU <> 'P' THEN P.MNOZSTVIMJ ELSE 0 END) AS "
           "VYDEJPREV, "
           "COALESCE(SKLADI.KODPOLOZKY, '') AS KODPOLOZKY, COALESCE(SKLADI.MERNAJEDNOTKA, '') AS "
           "MERNAJEDNOTKA, COALESCE(MIN(SKLADI.VYBERZAZNAMU), 0) AS VYBERZAZNAMU, "
           "P.INDEXPOLOZKY AS INDEXZAZNAMU "
           "FROM UNION_SKL_POH_OPT P LEFT OUTER JOIN SKLADI ON SKLADI.INDEXZAZNAMU = P.INDEXPOLOZKY "
           "WHERE P.DATUMPOHYBU <= ? "
           "GROUP BY SKLADI.NAZEV, SKLADI.KODPOLOZKY, SKLADI.MERNAJEDNOTKA, P.INDEXPOLOZKY "
           "ORDER BY 1, P.INDEXPOLOZKY";
}

// Indexes follow the column order of PeriodInventorySelect. The carry-over is what came in before
// the period less what went out before it: 10 received and 4 issued give 6.
std::vector<PeriodInventoryLine> PeriodInventoryLines(const std::vector<StockRow>& rows) {
    std::vector<PeriodInventoryLine> lines;
    for (const StockRow& r : rows) {
        PeriodInventoryLine line;
        line.name = r.Text(0);
        line.receipts = r.Number(1);
        line.issues = r.Number(2);
        line.carryOver = r.Number(3) - r.Number(4);
        line.code = r.Text(5);
        line.unit = r.Text(6);
        lines.push_back(line);
    }
    return lines;
}

CString PeriodInventoryText(const std::vector<PeriodInventoryLine>& lines, DateInt from, DateInt to,
                            bool shortList, const StockReportSettings& settings) {
    CString title;
    title.Format(shortList ? "Inventurní soupis za období od %s: do: %s "
                           : "Inventurní soupis za období od %s: do: %s",
                 FormatDateInt(from).GetString(), FormatDateInt(to).GetString());
    const CString printing = settings.clock.PrintingLine() + (shortList ? SHORT_NOTE : "");
    std::vector<CString> units;
    // Units are gathered from the lines that will be printed, so a long unit on a line left out
    // does not widen the unit column.
    for (const PeriodInventoryLine& line : lines)
        if (!shortList || !PrintsAsZero(line.Balance()))
            units.push_back(line.unit);
    InventoryFrame frame(settings, true, title, printing, shortList ? 63 : 35,
                         FitUnitColumn({100, 430, 450, 630, 650, 700}, units));
    for (const PeriodInventoryLine& line : lines) {
        frame.Advance();
        // A line left out gives its band back; a page break it caused stays.
        if (shortList && PrintsAsZero(line.Balance())) {
            // Advance added 70, so taking 70 off lets the next line land on the same band. This
            // also holds after a page break: y goes back above the new page's first band and the
            // next Advance returns to it.
            frame.Writer().y -= 70;
            continue;
        }
        frame.Quantities(line.name, line.code, line.unit,
                         {{{720, 920}, line.carryOver},
                          {{940, 1140}, line.receipts},
                          {{1160, 1360}, line.issues},
                          {{1380, 1580}, line.Balance()}});
        const int y = frame.Writer().y;
        frame.Writer().AddTextBox(1600, y, 1800, y + 35, FILL_IN);
        frame.Writer().AddTextBox(1820, y, 1950, y + 35, FILL_IN);
    }
    return frame.End();
}

// The figures are the sums stored on the cards; nothing is recomputed or filtered by date here,
// and latestMovement goes into the title alone.
CString InventoryAtDateText(const std::vector<StockRow>& cards, DateInt latestMovement, bool shortList,
                            const StockReportSettings& settings) {
    CString title;
    title.Format(shortList ? "Inventurní soupis ke dni: %s " : "Inventurní soupis ke dni: %s",
                 FormatDateInt(latestMovement).GetString());
    const CString printing = settings.clock.PrintingLine() + (shortList ? SHORT_NOTE : "");
    std::vector<CString> units;
    for (const StockRow& card : cards)
        if (!shortList || !PrintsAsZero(card.Number(SKL_ZUSTATEKNASKLADEMJ)))
            units.push_back(card.Text(SKL_MERNAJEDNOTKA));
    InventoryFrame frame(settings, false, title, printing, 63,
                         FitUnitColumn({100, 430, 450, 630, 650, 730}, units));
    for (const StockRow& card : cards) {
        // Tested before Advance, so a card left out moves nothing and cannot cause a page break,
        // unlike in the period list.
        if (shortList && PrintsAsZero(card.Number(SKL_ZUSTATEKNASKLADEMJ)))
            continue;
        frame.Advance();
        frame.Quantities(card.Text(SKL_NAZEV), card.Text(SKL_KODPOLOZKY), card.Text(SKL_MERNAJEDNOTKA),
                         {{{750, 1005}, card.Number(SKL_NAKOUPENOMJ)},
                          {{1025, 1280}, card.Number(SKL_PRODANOMJ)},
                          {{1300, 1545}, card.Number(SKL_ZUSTATEKNASKLADEMJ)}});
        const int y = frame.Writer().y;
        frame.Writer().AddTextBox(1565, y, 1810, y + 35, FILL_IN);
        frame.Writer().AddTextBox(1830, y, 1950, y + 35, FILL_IN);
    }
    return frame.End();
}

// Takes no argument, so the title and subfolder do not tell a period list from a list at a date,
// nor a short one from a full one.
StockReportTarget InventoryTarget() {
    return {"Inventurní soupis", "", "\\Inventurní soupisy\\"};
}

} // namespace QuorvelUniDLL
