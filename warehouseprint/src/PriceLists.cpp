/*
 * Builds the text of a price list from stock cards and gives the document name and subfolder that
 * go with it. The list kind picks an entry of a small table, which supplies the title, the target
 * and the price column of a single-price list, while the complete list sets out three prices in a
 * row. PriceListText goes through the cards once, sizing a row before its cells are written and
 * adding a unit conversion where the card yields one.
 */
#include "warehouseprint/StockReports.h"

#include <cstdio>

#include <utility>

namespace QuorvelUniDLL {

namespace {

struct PriceListDefinition {
    const char* title;
    const char* documentName;
    const char* subFolder;
    int priceColumn;
};

const PriceListDefinition kPriceLists[] = {
    {"Ceník S1 ze dne: %s", "Ceník položek S1", "\\CeníkyS1\\", SKL_PRODCENA1},
    {"Ceník D1 ze dne: %s", "Ceník položek D1", "\\CeníkyD1\\", SKL_PRODCENA2},
    {"Ceník D2 ze dne: %s", "Ceník položek D2", "\\CeníkyD2\\", SKL_PRODCENA3},
    {"Ceník ze dne: %s", "Ceník položek", "\\Ceníky kompletní\\", SKL_PRODCENA1},
};

// Kinds count from 1 and the table from 0, so kind 3 reads entry 2 and the table has to keep the
// order of the kinds. A kind outside the range falls back to the first entry.
const PriceListDefinition& Definition(int kind) {
    return kPriceLists[kind >= PRICE_LIST_S1 && kind <= PRICE_LIST_COMPLETE ? kind - 1 : 0];
}

CString Title(int kind, const StockReportClock& clock) {
    CString title;
    // The table's title is itself the format, so it must hold exactly one %s, filled by today's
    // date.
    title.Format(Definition(kind).title, FormatDateInt(clock.today).GetString());
    return title;
}

} // namespace

// Says how much of the second unit one card unit makes: a ratio of 0.4 gives 1 / 0.4 = 2.5,
// printed as 2.50. The result is empty for a zero ratio, which also guards the division, and when
// both units are the same text.
CString PriceListConversionText(const StockRow& card) {
    const double ratio = card.Number(SKL_POCET_V_DRUHE_MJ);
    const CString& unit = card.Text(SKL_MERNAJEDNOTKA);
    const CString& second = card.Text(SKL_DRUHA_MJ);
    if (ratio == 0 || second == unit)
        return CString();
    char value[64];
    std::snprintf(value, sizeof value, " je %.2f ", RoundAmount(1 / ratio, ROUND_1_DECIMAL));
    CString text = "1 ";
    text += unit;
    text += value;
    text += second;
    return text;
}

CString PriceListText(int kind, const std::vector<StockRow>& cards, const StockReportSettings& settings) {
    const bool complete = kind == PRICE_LIST_COMPLETE;
    const int left = settings.layout.left;
    StockReportWriter w(settings.layout);
    if (complete) {
        w.footX = 950;
        w.columnCaptions = [left](StockReportWriter& writer, int y) {
            writer.AddText(left, y, "Název položky");
            writer.AddText(550, y, "Kód");
            writer.AddText(800, y, "Jednotka");
            writer.AddText(1010, y, "Cena S1");
            writer.AddText(1210, y, "Cena D1");
            writer.AddText(1410, y, "Cena D2");
        };
    } else {
        w.columnCaptions = [left](StockReportWriter& writer, int y) {
            writer.AddText(left, y, "Název položky");
            writer.AddText(700, y, "Kód");
            writer.AddText(1100, y, "Jednotka");
            writer.AddText(1460, y, "Cena");
        };
    }
    w.Reserve(cards.size());
    w.Head(Title(kind, settings.clock), settings.companyName, settings.clock.PrintingLine());
    w.BeginRows(settings.layout.top + 122);
    const CString& currency = settings.currencyText;
    for (const StockRow& card : cards) {
        // A row as high as its longest name, code or unit needs: their lines never run together.
        const CString &name = card.Text(SKL_NAZEV), &code = card.Text(SKL_KODPOLOZKY),
                      &unit = card.Text(SKL_MERNAJEDNOTKA);
        // The widths measured here are those of the cells written below, such as 780 - 550 = 230
        // for the code, so both have to change together.
        if (complete)
            w.NextRow(w.RowHeightFor({{&name, 530 - left}, {&code, 230}, {&unit, 130}}));
        else
            w.NextRow(w.RowHeightFor({{&name, 680 - left}, {&code, 380}, {&unit, 280}}));
        w.M({KMX_SIZE2});
        if (complete) {
            w.Cell(left, 530, name);
            w.Cell(550, 780, code);
            w.Cell(800, 930, unit);
            w.M({KMX_ALIGN_RIGHT});
            w.AmountCell(950, 1130, card.Number(SKL_PRODCENA1), currency);
            w.AmountCell(1150, 1330, card.Number(SKL_PRODCENA2), currency);
            w.AmountCell(1350, 1530, card.Number(SKL_PRODCENA3), currency);
        } else {
            w.Cell(left, 680, name);
            w.Cell(700, 1080, code);
            w.Cell(1100, 1380, unit);
            w.M({KMX_ALIGN_RIGHT});
            w.AmountCell(1400, 1580, card.Number(Definition(kind).priceColumn), currency);
        }
        w.M({KMX_ALIGN_LEFT});
        // The conversion starts 20 past the end of the last price cell, which is 1530 or 1580
        // depending on the list.
        const CString conversion = PriceListConversionText(card);
        if (!conversion.IsEmpty())
            w.Cell(complete ? 1550 : 1600, settings.layout.right, conversion);
    }
    w.End();
    // Text is a member of a local object, which a plain return would copy; the move avoids that.
    return std::move(w.Text);
}

StockReportTarget PriceListTarget(int kind) {
    const PriceListDefinition& definition = Definition(kind);
    return {definition.documentName, CString(), definition.subFolder};
}

} // namespace QuorvelUniDLL
