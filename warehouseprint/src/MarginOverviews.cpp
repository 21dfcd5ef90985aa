/*
 * Builds two price-margin overviews as KMX print text: one for a single price category with a row
 * per stock card, and one with a three-line block per card that covers S, D1 and D2. Both read the
 * card's valuation as the purchase price, pass it with a selling price through the shared margin
 * calculation, and write through a StockReportWriter that carries the current y and the text built
 * so far. Alignment and font commands stay in force until changed, so the order of the writer
 * calls matters. Two further functions supply the target of each report.
 */
#include "warehouseprint/StockReports.h"

#include <algorithm>

#include <utility>

namespace QuorvelUniDLL {

namespace {

constexpr const char* MARGINS_SUBFOLDER = "\\Přehledy marží\\";

// Any value other than D1 and D2, S included, falls back to the first selling price.
int PriceColumn(const CString& category) {
    if (category == "D1")
        return SKL_PRODCENA2;
    if (category == "D2")
        return SKL_PRODCENA3;
    return SKL_PRODCENA1;
}

// The margin and the mark-up on the purchase price as texts; "-" for both when either price is 0.
struct MarginTexts {
    CString margin = "-";
    CString percent = "-";
};

// The percentage is a mark-up on the purchase price, not a share of the selling price: purchase 80
// and selling 100 give a margin of 20 and 20 / 0.8 = 25 %. The early return for a zero price also
// keeps the division from running with a zero divisor.
MarginTexts Margin(double purchase, double selling, const CString& currency) {
    MarginTexts texts;
    if (purchase == 0 || selling == 0)
        return texts;
    const double margin = selling - purchase;
    texts.margin = Amount2With(margin, currency);
    texts.percent = Amount2With(margin / (purchase / 100), "%");
    return texts;
}

CString CategoryTitle(const CString& category) {
    CString title;
    title.Format("Přehled marží prodejních cen: Cenová kategorie - %s", category.GetString());
    return title;
}

} // namespace

CString MarginsForCategoryText(const CString& category, const std::vector<StockRow>& cards,
                               const StockReportSettings& settings) {
    const int left = settings.layout.left;
    const CString& currency = settings.currencyText;
    StockReportWriter w(settings.layout);
    w.footX = 950;
    // The writer comes in as a parameter, so the stored lambda holds no reference to w. The amount
    // captions are right-aligned at the right edges of their cells below (1160, 1420, 1680, 1940),
    // so a cell and its caption must be moved together.
    w.columnCaptions = [left](StockReportWriter& writer, int y) {
        writer.AddText(left, y, "Název položky");
        writer.AddText(630, y, "Kód");
        writer.M({KMX_ALIGN_RIGHT});
        writer.AddText(1160, y, "Cena nákup");
        writer.AddText(1420, y, "Cena prodej");
        writer.AddText(1680, y, "Marže");
        writer.AddText(1940, y, "tj.%");
        writer.M({KMX_ALIGN_LEFT});
    };
    w.Head(CategoryTitle(category), settings.companyName, settings.clock.PrintingLine());
    w.BeginRows(settings.layout.top + 122);
    const int column = PriceColumn(category);
    for (const StockRow& card : cards) {
        const double purchase = card.Number(SKL_JEDNOTKOVEOCENENI);
        const double selling = card.Number(column);
        const MarginTexts margin = Margin(purchase, selling, currency);
        w.NextRow();
        w.M({KMX_SIZE2});
        w.Cell(100, 630, card.Text(SKL_NAZEV));
        w.Cell(630, 900, card.Text(SKL_KODPOLOZKY));
        w.M({KMX_ALIGN_RIGHT});
        w.Cell(900, 1160, Amount2With(purchase, currency));
        w.Cell(1160, 1420, Amount2With(selling, currency));
        w.Cell(1420, 1680, margin.margin);
        w.Cell(1680, 1940, margin.percent);
        // Without this the name and code of the next card would be set to the right of their
        // cells.
        w.M({KMX_ALIGN_LEFT});
    }
    w.y += 35 + CLOSING_RULE_DROP;
    w.Rule(w.y);
    w.y += 35;
    w.M({KMX_ITALIC});
    w.AddText(
        left, w.y,
        "* Nákupní cena = ocenění ve skladové kartě, prodejní cena = prodejní cena ve skladové kartě dle "
        "kategorie S, D1, D2");
    w.M({KMX_ITALIC_OFF});
    w.Foot(950, w.y + 52);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    // A member of a local object is not moved implicitly on return; the explicit move spares a
    // copy of the whole text.
    return std::move(w.Text);
}

CString MarginsAllCategoriesText(const std::vector<StockRow>& cards, const StockReportSettings& settings) {
    const PrintLayout& page = settings.layout;
    const CString& currency = settings.currencyText;
    StockReportWriter w(page);
    w.ruleRight = page.right;
    // The page is captured by reference; it refers to the caller's settings, which outlive the
    // writer.
    w.columnCaptions = [&page](StockReportWriter& writer, int y) {
        writer.AddText(page.left, y, "Karta");
        writer.M({KMX_ALIGN_RIGHT});
        writer.AddText(990, y, "Cenová kategorie");
        writer.AddText(1290, y, "Prodejní cena");
        writer.AddText(1590, y, "Marže");
        writer.AddText(page.right, y, "tj.%");
        writer.M({KMX_ALIGN_LEFT});
    };
    w.Head("Přehled marží pro všechny kategorie prodejních cen", settings.companyName,
           settings.clock.PrintingLine());
    w.BeginRows(page.top + 122);
    // The index is also the line within a card's block: S stands beside the name, D1 beside the
    // code and D2 beside the purchase price.
    static const struct {
        const char* label;
        int column;
    } kLines[] = {{"S:", SKL_PRODCENA1}, {"D1:", SKL_PRODCENA2}, {"D2:", SKL_PRODCENA3}};
    // The name starts after its bold label, at least 8 mm right of it.
    const int nameLeft = page.left + std::max(80, KmxTextWidth("Název: ", KmxFont{KMX_SIZE2, true, false}));
    for (const StockRow& card : cards) {
        w.y += 17;
        // Only the top of the block is tested, so the three lines of a card stay together on one
        // page.
        if (w.y > page.bottom) {
            w.Foot(950, w.y + 17);
            w.M({KMX_ENDPAGE, KMX_PAGE});
            ++w.page;
            w.ColumnHead(page.top);
            w.y = page.top + 52;
        }
        const double purchase = card.Number(SKL_JEDNOTKOVEOCENENI);
        // All lines of the block are placed from this fixed top; w.y moves on only after the rule
        // is drawn.
        const int top = w.y;
        // A name wider than its box takes more lines; the lines under it move down.
        const int nameHeight = StockReportWriter::RowHeightFor({{&card.Text(SKL_NAZEV), 600 - nameLeft}});
        // For a name height of 70 the extra is 35: the lines then stand at top, top + 70 and top +
        // 105, and the rule at top + 140.
        const int extra = nameHeight - 35;
        w.M({KMX_SIZE2});
        for (int line = 0; line < 3; ++line) {
            const int y = top + 35 * line + (line > 0 ? extra : 0);
            // The previous line ended right-aligned and not bold, so both are set again for each
            // label.
            w.M({KMX_ALIGN_LEFT, KMX_BOLD});
            if (line == 0) {
                w.AddTextBox(page.left, y, 600, y + 35, "Název: ");
                w.M({KMX_BOLD_OFF});
                w.AddTextBox(nameLeft, y, 600, y + nameHeight, card.Text(SKL_NAZEV));
                w.M({KMX_ALIGN_RIGHT});
            } else {
                w.AddText(page.left, y, line == 1 ? "Kód: " : "Nákupní cena: ");
                w.M({KMX_BOLD_OFF, KMX_ALIGN_RIGHT});
                w.AddText(600, y, line == 1 ? card.Text(SKL_KODPOLOZKY) : Amount2With(purchase, currency));
            }
            const double selling = card.Number(kLines[line].column);
            const MarginTexts margin = Margin(purchase, selling, currency);
            w.AddTextBox(690, y, 990, y + 35, kLines[line].label);
            w.AddTextBox(990, y, 1290, y + 35, Amount2With(selling, currency));
            w.AddTextBox(1290, y, 1590, y + 35, margin.margin);
            w.AddTextBox(1590, y, page.right, y + 35, margin.percent);
        }
        w.Rule(top + 105 + extra);
        w.y = top + 105 + extra;
    }
    w.y += 70;
    // The last card leaves right alignment on, which would misplace the note.
    w.M({KMX_ITALIC, KMX_ALIGN_LEFT});
    w.AddText(
        page.left, w.y,
        "* Nákupní cena = ocenění ve skladové kartě, prodejní ceny = prodejní ceny ve skladové kartě dle "
        "kategorie S, D1, D2");
    w.M({KMX_ITALIC_OFF});
    w.Foot(950, page.bottom + 100);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(w.Text);
}

StockReportTarget MarginsForCategoryTarget(const CString& category) {
    return {CategoryTitle(category), "Přehled marží prodejních cen", MARGINS_SUBFOLDER};
}

StockReportTarget MarginsAllCategoriesTarget() {
    return {"Přehled marží pro všechny kategorie prodejních cen", CString(), MARGINS_SUBFOLDER};
}

} // namespace QuorvelUniDLL
