/*
 * Builds the printout of one stock card, either brief or with its movements. Both forms create a
 * StockCardWriter and call Head, which fills the upper part of the first page down to a fixed
 * height. The full form then calls Lists, which continues from that height with the receipts and,
 * below them or on a new page, the issues. Positions are passed on as plain y values, and
 * alignment and size markers stay in force from one method to the next, so the order of calls
 * matters.
 */
#include "warehouseprint/StockReports.h"

#include <string>

#include <utility>

namespace QuorvelUniDLL {

namespace {

constexpr int HEAD_RIGHT = 1970;

double Round2(double value) {
    return RoundAmount(value, ROUND_2_DECIMALS);
}

// The format must take a double first and a string second, as the arguments are passed in that
// order without a check.
CString Format(const char* format, double value, const CString& text) {
    CString result;
    result.Format(format, value, text.GetString());
    return result;
}

// The card's units and what a quantity or price is in its second unit.
struct CardUnits {
    // The ratio is how many card units make one second unit. With a ratio of 0.4 the inverse is
    // 2.5, so 10 card units are 25 in the second unit. A zero ratio means there is no second unit;
    // the inverse is then 0 as well, and SecondQuantity gives 0 instead of dividing by zero.
    explicit CardUnits(const StockRow& totals)
        : unit(totals.Text(SKL_MERNAJEDNOTKA)), second(totals.Text(SKL_DRUHA_MJ)),
          ratio(totals.Number(SKL_POCET_V_DRUHE_MJ)), inverse(ratio != 0 ? 1 / ratio : 0) {}
    bool HasSecond() const { return ratio != 0; }
    double SecondQuantity(double quantity) const { return Round2(quantity * inverse); }

    CString unit;
    CString second;
    // Must stay declared before inverse: members are initialised in the order of declaration, and
    // inverse is worked out from ratio.
    double ratio;
    double inverse;
};

// Holds references to the input and the settings, so both have to outlive the writer. The units
// are copied from the card's totals once and then serve the head and both lists.
class StockCardWriter {
public:
    StockCardWriter(const StockCardInput& input, const StockReportSettings& settings)
        : in(input), s(settings), units(input.totals), w(settings.layout) {}

    void Head();
    void Lists();

    const StockCardInput& in;
    const StockReportSettings& s;
    CardUnits units;
    StockReportWriter w;

private:
    void QuantityRow(int y, const char* label, double period, double total);
    // A quantity right-aligned at numberRight, its unit, and with a second unit "to je" at toJe and
    // the quantity in the second unit ending at columnRight.
    void QuantityCell(int y, int numberRight, double quantity, int toJe, int columnRight);
    void AmountRow(int y, const char* periodLabel, double period, const char* totalLabel, double total);
    CString PriceLine(const char* label, double price) const;
    void ColumnHead(int top, bool receipts);
    // Writes the rows and totals of one list from the row position r; returns the totals' y.
    int List(const std::vector<StockCardMovement>& movements, bool receipts, int r);
};

// A unit stands right of its quantity and ends 1 mm before "to je", or without a second unit at
// the right edge of its column; a quantity in the second unit begins 1 mm after "to je".
constexpr int UNIT_GAP = 10;
// Used for measuring only, so it has to match the KMX_SIZE3 that Head sets before the quantity
// rows.
const KmxFont QUANTITY_FONT{KMX_SIZE3, false, false};

// For numberRight 520 and toJe 625 the unit's text starts at 525 and its room runs from 530 to
// 615. With a second unit the method returns with right alignment on, without one with left
// alignment, so the caller sets the alignment it needs.
void StockCardWriter::QuantityCell(int y, int numberRight, double quantity, int toJe, int columnRight) {
    w.M({KMX_ALIGN_RIGHT});
    w.AddText(numberRight, y, Quantity3(quantity));
    w.M({KMX_ALIGN_LEFT});
    // One blank apart from the right-aligned number that ends 0.5 mm before it; a unit too long for
    // its room is set smaller in a box of one line.
    const int lineBottom = y + KmxLineHeight(QUANTITY_FONT);
    AddTextInRoom(w, QUANTITY_FONT, numberRight + 5, numberRight + UNIT_GAP,
                  units.HasSecond() ? toJe - UNIT_GAP : columnRight, y, lineBottom, " " + units.unit);
    if (units.HasSecond()) {
        w.AddText(toJe, y, "to je");
        w.M({KMX_ALIGN_RIGHT});
        AddTextInRoom(w, QUANTITY_FONT, columnRight, toJe + KmxTextWidth("to je", QUANTITY_FONT) + UNIT_GAP,
                      columnRight, y, lineBottom,
                      Format("%.3f %s", units.SecondQuantity(quantity), units.second));
    }
}

// The period's quantity is rounded to two decimals before it is printed, while the total goes out
// as it was passed.
void StockCardWriter::QuantityRow(int y, const char* label, double period, double total) {
    w.AddText(100, y, label);
    QuantityCell(y, 520, Round2(period), 625, 1020);
    QuantityCell(y, 1360, total, 1465, 1900);
    w.M({KMX_ALIGN_LEFT});
}

// The period's number ends at 855 and its currency starts at 860, as two texts with different
// alignment; the total and its currency are one text ending at 1900.
void StockCardWriter::AmountRow(int y, const char* periodLabel, double period, const char* totalLabel,
                                double total) {
    w.M({KMX_ITALIC});
    w.AddText(100, y, periodLabel);
    w.M({KMX_ITALIC_OFF, KMX_ALIGN_RIGHT});
    w.AddText(855, y, Amount2(period));
    w.M({KMX_ALIGN_LEFT});
    w.AddText(860, y, s.currencyText);
    w.M({KMX_ITALIC});
    w.AddText(1120, y, totalLabel);
    w.M({KMX_ITALIC_OFF, KMX_ALIGN_RIGHT});
    w.AddText(1900, y, Amount2With(total, s.currencyText));
    w.M({KMX_ALIGN_LEFT});
}

// The price per second unit is the price times the ratio, the reverse of the quantity conversion:
// at 100 per unit and a ratio of 0.4 it is 40. Then 10 units at 100 and 25 second units at 40 both
// come to 1000.
CString StockCardWriter::PriceLine(const char* label, double price) const {
    CString line;
    if (units.HasSecond())
        line.Format("%s: %.2f %s za %s  to je %.2f %s za: %s", label, price, s.currencyText.GetString(),
                    units.unit.GetString(), price * units.ratio, s.currencyText.GetString(),
                    units.second.GetString());
    else
        line.Format("%s: %.2f %s za %s", label, price, s.currencyText.GetString(), units.unit.GetString());
    return line;
}

void StockCardWriter::Head() {
    const StockRow& t = in.totals;
    CString text;
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4});
    const CString title = "INVENTÁRNÍ KARTA ZÁSOB";
    w.AddText(100, 80, title);
    w.M({KMX_ALIGN_RIGHT});
    const KmxFont font{KMX_SIZE4, false, false};
    const KmxHeadName name = PlaceHeadName(title, font, 100, 80, s.companyName, font, HEAD_RIGHT);
    // The name may come back in a smaller size to fit beside the title. The size is put back after
    // it, because the lines that follow still belong to the larger head.
    if (name.size != font.size)
        w.M({name.size});
    w.AddText(HEAD_RIGHT, 80, name.text);
    if (name.size != font.size)
        w.M({font.size});
    w.Rule(132);
    text.Format("Období od: %s do: %s", FormatDateInt(in.from).GetString(), FormatDateInt(in.to).GetString());
    w.AddText(HEAD_RIGHT, 167, text);
    w.M({KMX_ALIGN_LEFT});
    w.AddText(100, 167, t.Text(SKL_NAZEV));
    w.AddText(100, 219, "Kód: " + t.Text(SKL_KODPOLOZKY));
    w.M({KMX_ALIGN_RIGHT});
    w.AddText(HEAD_RIGHT, 219, "KATEGORIE: " + t.Text(SKL_KATEGORIE));
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3});
    w.Rule(271);
    w.M({KMX_ALIGN_RIGHT});
    w.AddText(1020, 323, "MNOŽSTVÍ V OBDOBÍ");
    w.AddText(1900, 323, "MNOŽSTVÍ CELKEM");
    w.M({KMX_ALIGN_LEFT});
    // In the period sums, first is the quantity and second the amount.
    const double qp = in.periodReceipts.first, qv = in.periodIssues.first;
    QuantityRow(375, "PŘÍJEM:", qp, t.Number(SKL_NAKOUPENOMJ));
    QuantityRow(427, "VÝDEJ:", qv, t.Number(SKL_PRODANOMJ));
    // The period's balance is receipts less issues within the period only, so 12 received and 15
    // issued give -3 even when stock remains. The total beside it is read from the card.
    QuantityRow(479, "ZŮSTATEK:", qp - qv, t.Number(SKL_ZUSTATEKNASKLADEMJ));
    const CString dots(std::string(222, '.').c_str());
    w.AddText(100, 514, dots);
    AmountRow(566, "Příjem v nákupních cenách v období:", in.periodReceipts.second,
              "Příjem v nákupních cenách celkem:", t.Number(SKL_NAKOUPENOKC));
    AmountRow(618, "Výdej v prodejních cenách v období:", in.periodIssues.second,
              "Výdej v prodejních cenách celkem:", t.Number(SKL_PRODANOKC));
    w.Rule(670);
    text.Format("Ocenění zůstatku na skladě %s: %.2f %s ", in.methodText.GetString(),
                t.Number(SKL_ZUSTATEKNASKLADECENA), s.currencyText.GetString());
    w.AddText(100, 705, text);
    w.AddText(100, 757, PriceLine("SKLADOVÁ CENA", t.Number(SKL_JEDNOTKOVEOCENENI)));
    w.AddText(100, 792, dots);
    // This value is worked out here as balance times selling price, unlike the valuation above,
    // which is read from the card.
    text.Format("Ocenění zůstatku na skladě aktuální prodejní cenou: %.2f %s",
                t.Number(SKL_ZUSTATEKNASKLADEMJ) * t.Number(SKL_PRODCENA1), s.currencyText.GetString());
    w.AddText(100, 844, text);
    w.AddText(100, 896, PriceLine("PRODEJNÍ CENA", t.Number(SKL_PRODCENA1)));
    // Lists starts its first heading from 983, which is 35 below this rule, so a change in the
    // height of the head has to be carried over there.
    w.Rule(948);
}

// The column edges are those of the cells in List. Bold, italic and right alignment are switched
// off at the end, but size 3 stays on, which is why a row in List sets its own size.
void StockCardWriter::ColumnHead(int top, bool receipts) {
    const int bottom = top + 35;
    w.M({KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
    w.AddTextBox(100, top, 230, bottom, "Datum");
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(250, top, 470, bottom, "Množství " + units.unit);
    w.AddTextBox(490, top, 730, bottom, "Jednotková cena");
    w.AddTextBox(750, top, 970, bottom, "Množství " + units.second);
    w.AddTextBox(990, top, 1230, bottom, "Jednotková cena");
    w.AddTextBox(1250, top, 1490, bottom, "Cena celkem");
    w.M({KMX_ALIGN_LEFT});
    w.AddTextBox(1510, top, 1750, bottom, "Text");
    w.AddTextBox(1770, top, 2010, bottom, receipts ? "Dodavatel" : "Odběratel");
    w.M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
}

// The r passed in is the position one step above the first row, since 35 is added before a row is
// written. Both lists share this method; receipts only chooses the headings and the spacing on a
// new page.
int StockCardWriter::List(const std::vector<StockCardMovement>& movements, bool receipts, int r) {
    const PrintLayout& page = s.layout;
    const int key = in.totals.key;
    const bool second = units.inverse != 0 && units.HasSecond();
    double quantitySum = 0, secondSum = 0, totalSum = 0;
    for (const StockCardMovement& movement : movements) {
        const StockRow& m = movement.row;
        const DateInt date = static_cast<DateInt>(m.Number(POH_DATUMPOHYBU));
        // Both ends of the period are included. The test comes before r moves, so a skipped
        // movement leaves no gap.
        if (static_cast<int>(m.Number(POH_INDEXPOLOZKY)) != key || date < in.from || date > in.to)
            continue;
        r += 35;
        // The old page gets its closing rule and foot before the page count goes up. The new page
        // repeats the heading and the column heads, and r is then set straight to the first row's
        // position without another step of 35.
        if (r > page.bottom) {
            w.Rule(r + CLOSING_RULE_DROP);
            w.Foot(page.right / 2, r + 17);
            w.M({KMX_ENDPAGE});
            ++w.page;
            w.M({KMX_PAGE, KMX_SIZE4});
            w.AddText(100, page.top + 65 - HEAD_LIFT,
                      receipts ? "SEZNAM PŘÍJMŮ NA SKLAD" : "SEZNAM VÝDAJŮ ZE SKLADU");
            w.Rule(page.top + 112);
            ColumnHead(page.top + 112, receipts);
            // The receipts' head gets the room of a size-3 line between its rules.
            w.Rule(receipts ? 227 + HEAD_LIFT : 251);
            r = receipts ? 244 + HEAD_LIFT : 268;
        }
        const double quantity = m.Number(POH_MNOZSTVIMJ);
        const double total = m.Number(POH_CENACELKEM);
        const double q2 = units.SecondQuantity(quantity);
        w.M({KMX_SIZE2, KMX_ALIGN_LEFT});
        w.AddTextBox(100, r, 230, r + 35, FormatDateInt(date));
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(250, r, 470, r + 35, Quantity3(quantity));
        w.AddTextBox(490, r, 730, r + 35, Amount2With(m.Number(POH_CENAZAMJNAKUP), s.currencyText));
        if (second) {
            w.AddTextBox(750, r, 970, r + 35, Quantity3(q2));
            // The price is derived from the rounded quantity: a total of 400 over 10 second units
            // gives 40. A small quantity can round to zero, and the price is then set to 0 instead
            // of dividing.
            const double price2 = q2 != 0 ? RoundAmount(total / q2, ROUND_1_DECIMAL) : 0;
            w.AddTextBox(990, r, 1230, r + 35, Amount2With(price2, s.currencyText));
        }
        w.AddTextBox(1250, r, 1490, r + 35, Amount2With(total, s.currencyText));
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(1510, r, 1750, r + 35, m.Text(POH_TEXT));
        w.AddTextBox(1770, r, 2010, r + 35, movement.firm);
        w.M({KMX_ALIGN_LEFT});
        quantitySum += quantity;
        // The rounded quantities are added, so the total agrees with the printed rows. At a ratio
        // of 3, three rows of 1 print 0.33 each and add up to 0.99, where converting their sum
        // would give 1.00.
        secondSum += q2;
        totalSum += total;
    }
    r += 35 + CLOSING_RULE_DROP;
    w.Rule(r);
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(250, r, 470, r + 35, Quantity3(quantitySum));
    if (units.HasSecond())
        w.AddTextBox(750, r, 970, r + 35, Quantity3(secondSum));
    w.AddTextBox(1250, r, 1490, r + 35, Amount2With(totalSum, s.currencyText));
    // This is the top of the totals row, which is 35 high; Lists adds that height to find the free
    // space below. Right alignment is still on at this point.
    return r;
}

void StockCardWriter::Lists() {
    const PrintLayout& page = s.layout;
    w.AddText(100, 983 - HEAD_LIFT, "SEZNAM PŘÍJMŮ NA SKLAD");
    w.Rule(1025);
    ColumnHead(1025, true);
    // Each head gets the room of a size-3 line between its two rules.
    w.Rule(1060 + HEAD_LIFT);
    const int receiptsTotals = List(in.receipts, true, 1043 + HEAD_LIFT);
    const int below = receiptsTotals + 35;
    w.M({KMX_ALIGN_LEFT});
    // Starting at the page's bottom makes the first listed issue step past it, so List itself
    // opens a new page with the issues' heading. The branch below replaces this when more than 105
    // is left under the receipts.
    int r = page.bottom;
    if (below < page.bottom - 105) {
        w.M({KMX_SIZE4});
        w.AddText(100, below + 30 - HEAD_LIFT, "SEZNAM VÝDAJŮ ZE SKLADU");
        w.Rule(below + 77);
        ColumnHead(below + 77, false);
        w.Rule(below + 119 + HEAD_LIFT);
        // The first row comes 35 further down, at below + 137 + HEAD_LIFT, which is 18 under the
        // rule, the same distance as in the receipts' list.
        r = below + 102 + HEAD_LIFT;
    }
    const int issuesTotals = List(in.issues, false, r);
    w.Foot(1120, issuesTotals + 52);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
}

} // namespace

CString StockCardBriefText(const StockCardInput& input, const StockReportSettings& settings) {
    StockCardWriter card(input, settings);
    card.Head();
    // Head leaves the page and the document open. They are closed here for the brief card, while
    // in the full card Lists does it.
    card.w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(card.w.Text);
}

CString StockCardFullText(const StockCardInput& input, const StockReportSettings& settings) {
    StockCardWriter card(input, settings);
    card.Head();
    card.Lists();
    return std::move(card.w.Text);
}

StockReportTarget StockCardTarget(bool full) {
    return {"Skladová karta", CString(),
            full ? "\\Skladové karty jednotlivé s polozkami\\" : "\\Skladové karty jednotlivé stručné\\"};
}

} // namespace QuorvelUniDLL
