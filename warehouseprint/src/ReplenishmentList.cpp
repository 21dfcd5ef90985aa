/*
 * Builds the list of stock items whose balance has fallen below their minimum, with the missing
 * quantity and the supplier to contact. The column edges are settled first from the units of the
 * cards, then the head is written, and a single pass over the cards filters, looks up the supplier
 * and writes the row. The supplier is found by the key held in the card.
 */
#include "warehouseprint/StockReports.h"

#include <utility>

namespace QuorvelUniDLL {

namespace {

// A linear search that returns the first row with the key, or nullptr when none has it. The
// pointer leads into the caller's vector and holds only while that vector is unchanged.
const StockRow* SupplierOf(const std::vector<StockRow>& suppliers, int key) {
    for (const StockRow& supplier : suppliers)
        if (supplier.key == key)
            return &supplier;
    return nullptr;
}

} // namespace

CString ReplenishmentListText(const std::vector<StockRow>& cards, const std::vector<StockRow>& suppliers,
                              const StockReportSettings& settings) {
    const PrintLayout& page = settings.layout;
    // The unit column as wide as its widest unit, the room taken from the contact column.
    std::vector<CString> units;
    for (const StockRow& card : cards)
        units.push_back(card.Text(SKL_MERNAJEDNOTKA));
    // The name fields of the result hold the contact column here and the code fields the limit
    // column. Units of cards that are later skipped count towards the width too.
    const NameCodeUnitColumns c = FitUnitColumn({1020, 1450, 1470, 1600, 1620, 1670}, units);
    StockReportWriter w(page);
    w.columnCaptions = [&page, c](StockReportWriter& writer, int y) {
        writer.AddText(page.left, y, "Název položky");
        writer.AddText(500, y, "Kód");
        writer.AddText(770, y, "Dodavatel");
        writer.AddText(1020, y, "Kontakt");
        writer.AddText(c.codeLeft + 40, y, "Limit");
        writer.AddText(c.unitLeft - 10, y, "MJ");
        writer.AddText(1740, y, "Stav");
        writer.AddText(1880, y, "Chybí");
    };
    CString title;
    title.Format("Seznam položek pro doplnění skladu ze dne: %s",
                 FormatDateInt(settings.clock.today).GetString());
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_BOLD});
    w.AddText(page.left, page.top, title);
    w.M({KMX_BOLD_OFF, KMX_ALIGN_RIGHT, KMX_SIZE3});
    // The 52 passed here is the same drop below page.top at which the printing line is written
    // further down.
    const KmxHeadName name =
        PlaceHeadNameOverPrintingLine(page, title, settings.companyName, settings.clock.PrintingLine(), 52,
                                      KmxFont{KMX_SIZE3, false, false});
    AddHeadName(w, page.right - 30, name, KMX_SIZE3);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE2, KMX_ITALIC});
    w.AddText(page.left, page.top + 52, settings.clock.PrintingLine());
    w.M({KMX_ITALIC_OFF});
    w.BeginRows(page.top + 122);
    for (const StockRow& card : cards) {
        const double minimum = card.Number(SKL_MINIMUM);
        const double balance = card.Number(SKL_ZUSTATEKNASKLADEMJ);
        const double missing = minimum - balance;
        // A zero minimum means that no limit is watched. With a minimum of 10, a balance of 7.5 is
        // listed as missing 2.5, while a balance of 10 is left out.
        if (minimum == 0 || !(missing > 0))
            continue;
        const StockRow* supplier = SupplierOf(suppliers, static_cast<int>(card.Number(SKL_VYROBCE)));
        // An empty row stands in for a supplier that was not found, so the item is still listed.
        // It is declared outside the conditional because firm keeps a reference to it for the rest
        // of the pass.
        const StockRow none;
        const StockRow& firm = supplier ? *supplier : none;
        const CString contact = firm.Text(5) + "  " + firm.Text(1) + "  " + firm.Text(7);
        // The widths repeat those of the cells below. The contact is a named local because its
        // address is taken here.
        w.NextRow(StockReportWriter::RowHeightFor({{&card.Text(SKL_NAZEV), 480 - page.left},
                                                   {&card.Text(SKL_KODPOLOZKY), 250},
                                                   {&firm.Text(0), 230},
                                                   {&contact, c.nameRight - c.nameLeft}}));
        w.M({KMX_SIZE2});
        w.Cell(page.left, 480, card.Text(SKL_NAZEV));
        w.Cell(500, 750, card.Text(SKL_KODPOLOZKY));
        w.Cell(770, 1000, firm.Text(0));
        w.Cell(c.nameLeft, c.nameRight, contact);
        w.M({KMX_ALIGN_RIGHT});
        w.Cell(c.codeLeft, c.codeRight, Quantity3(minimum));
        w.M({KMX_ALIGN_LEFT});
        w.Cell(c.unitLeft, c.unitRight, card.Text(SKL_MERNAJEDNOTKA));
        w.M({KMX_ALIGN_RIGHT});
        w.Cell(1690, 1820, Quantity3(balance));
        w.Cell(1840, 1970, Quantity3(missing));
        w.M({KMX_ALIGN_LEFT});
    }
    w.End();
    return std::move(w.Text);
}

StockReportTarget ReplenishmentListTarget() {
    return {"Seznam pro doplnění položek na sklad", CString(), "\\Seznamy pro doplnění položek na sklad\\"};
}

} // namespace QuorvelUniDLL
