/*
 * Turns logistics records and balances into KMX document texts: a detailed and a brief document, a
 * journal over a period and an inventory at a date. Each builder fills its own Doc from the top
 * down, moving a running y from row to row and starting a new page when the next row would pass
 * the lower limit. Markers for size, weight and alignment stay in force until replaced, so the
 * order of the writes matters and helpers either restore what they change or leave it to their
 * caller. Column edges are fixed numbers that headings, cells and row-height measurements repeat,
 * and they have to be changed together.
 */
#include "warehouseprint/LogisticsPrintouts.h"

#include <algorithm>

#include "warehouseprint/StockReportWriter.h"

#include "document/KmxDocumentBuilder.h"
#include "store/TextHelpers.h"
#include "ui/PageListRules.h"
#include "warehouse/LogisticsRegisters.h"

namespace QuorvelUniDLL {

namespace {

// Coordinates are tenths of a millimetre with y growing downwards; a column from 450 to 630 is 18
// mm wide.
constexpr int LEFT = 100;
constexpr int TOP = 80;
constexpr int RIGHT = 2000;
constexpr int BOTTOM = 2700;
// The font of the documents' rows.
const KmxFont ROW_FONT{KMX_SIZE2, false, true};
// 2000 + 100 - 130 = 1970, the right edge of the inventory's last heading.
constexpr int RULE_END = RIGHT + LEFT - 130; // journal and inventory rules end here
// The same edges as a layout, for the shared helpers that place the company name in the journal
// and the inventory.
const PrintLayout PAGE{LEFT, TOP, RIGHT, BOTTOM};

CString Fixed(double value, int decimals) {
    CString text;
    text.Format("%.*f", decimals, value);
    return text;
}
// A price or quantity cell that stays empty for 0.
CString FixedOrEmpty(double value, int decimals) {
    // Just an exact 0 is left empty; a value such as 0.001 shown with two decimals still prints as
    // 0.00.
    return value == 0 ? CString() : Fixed(value, decimals);
}
// The format must hold exactly two %s. The texts go in as arguments, so a percent sign inside a
// partner's name is printed as it stands.
CString Formatted(const char* format, const CString& a, const CString& b) {
    CString text;
    text.Format(format, a.GetString(), b.GetString());
    return text;
}

// A builder with a shorthand for its markers.
struct Doc {
    // The builder gathers the whole document in b.Text; the functions below append to it in print
    // order.
    KmxDocumentBuilder b;
    // Returns the Doc so that markers can be chained; the drawing methods return nothing and need
    // statements of their own.
    Doc& operator<<(KmxMarkerSlot slot) {
        b.Text += b.Markers[slot];
        return *this;
    }
    void Box(int x1, int y1, int x2, int y2, const CString& text) { b.AddTextBox(x1, y1, x2, y2, text); }
    void Rule(int y, int x1, int x2) { b.AddLine(x1, y, x2, y); }
    // Leaves size 2 and left alignment behind, so a caller that goes on writing sets its own size
    // again. Page 3 prints as -3-.
    void PageNumber(int x, int y, int n) {
        *this << KMX_ALIGN_CENTER << KMX_ITALIC << KMX_SIZE2;
        CString number;
        number.Format("-%d-", n);
        b.AddText(x, y, number);
        *this << KMX_ITALIC_OFF << KMX_ALIGN_LEFT;
    }
};

// The opening date: the first delivery date after 1.1.1990, else today.
DateInt OpeningDate(const std::vector<LogisticsPrintRecord>& records, DateInt today) {
    // Takes the first match in the order given, not the earliest date: 0, 20240315, 20240210 gives
    // 20240315. Dates are numbers of the form yyyymmdd, so they compare directly and an unset 0 is
    // passed over.
    for (const LogisticsPrintRecord& r : records)
        if (r.Date(LG_DATUMODESLANI) > 19900101)
            return r.Date(LG_DATUMODESLANI);
    return today;
}

// The head both document printouts share, from the bold title on.
void DocumentHead(Doc& d, int kind, const CString& number, const CString& companyName,
                  const std::vector<LogisticsPrintRecord>& records, DateInt today) {
    // Expects size 4 to be in force already, since the name is measured against a title of that
    // size, and leaves size 3 behind. The rows of both documents start below its last line at 175.
    const LogisticsRegisterTexts& t = LogisticsTexts(kind);
    d << KMX_BOLD;
    const CString title = Formatted("%s ČÍSLO: %s", t.printTitle, number);
    d.b.AddText(LEFT, TOP, title);
    d << KMX_ALIGN_RIGHT;
    // The rule under the title leaves no line for the name: a long one is set smaller or cut.
    const KmxFont bold{KMX_SIZE4, true, true};
    const KmxHeadName name = PlaceHeadName(title, bold, LEFT, TOP, companyName, bold, RIGHT);
    // The size needs no restoring after the name, because nothing but a rule is drawn before size
    // 3 is set.
    if (name.size != bold.size)
        d << name.size;
    d.b.AddText(RIGHT, TOP, name.text);
    d << KMX_BOLD_OFF << KMX_ALIGN_LEFT;
    d.Rule(135, LEFT, RIGHT);
    d << KMX_SIZE3;
    // The partner comes from the first record alone, so the records are expected to belong to one
    // partner; with no records the caption stands without a name.
    const CString partner = records.empty() ? CString() : records.front().Text(LG_ADRESAODESLANI);
    AddTwoSidedLine(
        d.b, KmxFont{KMX_SIZE3, false, true}, 175, LEFT, Formatted("%s: %s", t.partnerCaption, partner),
        RIGHT, Formatted("%s otevřena dne: %s", t.printTitle, FormatDateInt(OpeningDate(records, today))));
}

// Draws the head of a group in three parts, sent, returned and sold, parted by vertical lines at
// 1033 and 1388. It covers y0 + 50 to y0 + 190; the caller's steps of 170 and 40 then put the
// first row at y0 + 210, 20 below the last rule.
void DateGroupHead(Doc& d, int y0, const LogisticsPrintRecord& r) {
    d.Rule(y0 + 50, LEFT, RIGHT);
    d << KMX_SIZE2 << KMX_BOLD << KMX_ALIGN_CENTER;
    d.Box(100, y0 + 70, 1025, y0 + 110, "Odesláno dne: " + FormatDateInt(r.Date(LG_DATUMODESLANI)));
    d << KMX_ALIGN_LEFT;
    d.b.AddLine(1033, y0 + 50, 1033, y0 + 190);
    d.Box(1045, y0 + 70, 1380, y0 + 110, "Vráceno: " + FormatDateInt(r.Date(LG_DATUMVRACENI)));
    d.b.AddLine(1388, y0 + 50, 1388, y0 + 190);
    d.Box(1400, y0 + 70, 2000, y0 + 110, "Prodáno dne: " + FormatDateInt(r.Date(LG_DATUMVYDEJE)));
    d << KMX_ITALIC;
    d.Rule(y0 + 120, LEFT, RIGHT);
    const int y1 = y0 + 140, y2 = y0 + 180;
    d.Box(100, y1, 450, y2, "Položka");
    d << KMX_ALIGN_RIGHT;
    d.Box(450, y1, 605, y2, "Množství");
    // The unit column has no heading of its own.
    d.Box(625, y1, 700, y2, "");
    d.Box(700, y1, 865, y2, "Cena MJ");
    d.Box(865, y1, 1025, y2, "Cena celkem");
    d.Box(1045, y1, 1180, y2, "Množství");
    d << KMX_ALIGN_LEFT;
    d.Box(1200, y1, 1400, y2, "Doklad");
    d << KMX_ALIGN_RIGHT;
    d.Box(1400, y1, 1535, y2, "Množství");
    d.Box(1555, y1, 1700, y2, "Cena MJ");
    d.Box(1720, y1, 1880, y2, "Cena celkem");
    d << KMX_ALIGN_LEFT;
    d.Box(1900, y1, 2000, y2, "Doklad");
    d << KMX_ITALIC_OFF << KMX_BOLD_OFF;
    d.Rule(y0 + 190, LEFT, RIGHT);
}

// The partner, item and unit columns of the inventory (the unit as wide as its widest unit).
NameCodeUnitColumns InventoryColumns(const std::vector<LogisticsInventoryRow>& rows) {
    // The width is taken over all rows, including those the inventory may leave out for a zero
    // balance. The name columns hold the partner and the code columns the item.
    std::vector<CString> units;
    for (const LogisticsInventoryRow& row : rows)
        units.push_back(row.unit);
    return FitUnitColumn({100, 430, 450, 630, 650, 700}, units);
}

// Sets alignment but neither size nor weight: the caller has to open size 3, bold and italic
// before the call and close the last two after it.
void InventoryColumnHead(Doc& d, int kind, const NameCodeUnitColumns& c, int y1, int y2) {
    const LogisticsRegisterTexts& t = LogisticsTexts(kind);
    d.Box(c.nameLeft, y1, c.nameRight, y2, t.partnerCaption);
    // The item column's head runs into the gaps on both sides of its column: the bold italic
    // caption is wider than the column's 18 mm.
    d.Box(c.codeLeft - 10, y1, c.unitLeft - 2, y2, "Název položky");
    d.Box(c.unitLeft, y1, c.unitRight, y2, "MJ ");
    d << KMX_ALIGN_RIGHT;
    d.Box(720, y1, 920, y2, t.inventoryDelivered);
    d.Box(940, y1, 1140, y2, "Vráceno MJ");
    d.Box(1160, y1, 1360, y2, t.inventorySold);
    d.Box(1380, y1, 1580, y2, "Zůstatek MJ");
    d << KMX_ALIGN_LEFT;
    d.Box(1600, y1, 1800, y2, "Skutečnost");
    d.Box(1820, y1, 1970, y2, "Rozdíl +/-");
}

// The journal's column headings: size 3, bold.
const KmxFont JOURNAL_HEAD_FONT{KMX_SIZE3, true, false};
// Where the journal's unit price column ends; its heading shares the room right of the unit
// column's left edge with the unit's heading.
constexpr int JOURNAL_PRICE_RIGHT = 1195;
constexpr int JOURNAL_HEAD_GAP = 20;

// The journal's item, quantity and unit columns: the unit column as wide as its widest unit, and
// far enough left that its heading and the unit price's heading fit side by side; the room comes
// from the item column (the quantity column moves left with it).
NameCodeUnitColumns JournalColumns(const std::vector<LogisticsPrintRecord>& records) {
    // In the result the name columns hold the item, the code columns the quantity and the unit
    // columns the unit.
    std::vector<CString> units;
    for (const LogisticsPrintRecord& r : records)
        units.push_back(r.Text(LG_MJ));
    NameCodeUnitColumns c = FitUnitColumn({410, 840, 860, 1000, 1020, 1045}, units);
    // If the two headings measured 50 and 180, they would need 250 with the gap. From a unit edge
    // of 1020 there are 175 up to 1195, so 75 would be lacking and the unit column would start at
    // 945.
    const int headRoom = KmxTextWidth("MJ", JOURNAL_HEAD_FONT) + JOURNAL_HEAD_GAP +
                         KmxTextWidth("Cena za MJ", JOURNAL_HEAD_FONT);
    const int lack = headRoom - (JOURNAL_PRICE_RIGHT - c.unitLeft);
    if (lack > 0) {
        // The item column gets narrower, the quantity column moves without changing its width, and
        // the unit's right edge stays, so the unit column gains the room.
        c.nameRight -= lack;
        c.codeLeft -= lack;
        c.codeRight -= lack;
        c.unitLeft -= lack;
    }
    return c;
}

// The journal's column head at y: each heading over its column, aligned as the column; a right-
// aligned heading may use the gap left of its column.
void JournalColumnHead(Doc& d, int mode, int kind, const NameCodeUnitColumns& c, int y) {
    const int y2 = y + 40;
    // The unit heading gets just its own width, so the price heading can begin right after the
    // gap; JournalColumns has made sure that both fit.
    const int unitHeadRight = c.unitLeft + KmxTextWidth("MJ", JOURNAL_HEAD_FONT);
    d << KMX_SIZE3 << KMX_BOLD << KMX_ITALIC;
    d.Box(100, y, 225, y2, "Datum");
    d.Box(245, y, 390, y2, "Doklad");
    d.Box(c.nameLeft, y, c.nameRight, y2, "Položka");
    d << KMX_ALIGN_RIGHT;
    d.Box(c.nameRight + JOURNAL_HEAD_GAP, y, c.codeRight, y2, "Množství");
    d << KMX_ALIGN_LEFT;
    d.Box(c.unitLeft, y, unitHeadRight, y2, "MJ");
    d << KMX_ALIGN_RIGHT;
    d.Box(unitHeadRight + JOURNAL_HEAD_GAP, y, JOURNAL_PRICE_RIGHT, y2, "Cena za MJ");
    d.Box(1215, y, 1365, y2, "Celkem");
    d << KMX_ALIGN_LEFT;
    d.Box(1385, y, 1635, y2, "Text");
    // The partner column ends at 1980, and its heading depends on the journal's mode and the
    // register's kind.
    d.Box(1655, y, RIGHT - 20, y2, LogisticsJournalPartnerWord(mode, kind));
    d << KMX_ITALIC_OFF << KMX_BOLD_OFF;
}

} // namespace

// One text with fixed runs of dots and spaces, so its printed width depends on the font size; both
// documents set size 2 before writing it.
CString LogisticsSignatureLine() {
    return "Předal: " + CString('.', 34) + CString(' ', 69) + "Převzal: " + CString('.', 39) +
           CString(' ', 55) + "Dne: " + CString('.', 34);
}

// Between rows y is the top of the last printed line, and a row first steps down by 40. Group
// heads are inserted among the rows as the dates change.
CString BuildLogisticsDetailedDocument(int kind, const CString& number, const CString& companyName,
                                       const std::vector<LogisticsPrintRecord>& records, DateInt today) {
    Doc d;
    d << KMX_DOC << KMX_PAGE << KMX_ARIAL << KMX_SIZE4;
    DocumentHead(d, kind, number, companyName, records, today);
    // 2700 - 120 = 2580, the lowest y at which the page is still continued after a row.
    const int pageEnd = BOTTOM - 120;
    int y = 215;
    DateInt dates[3] = {0, 0, 0};
    for (const LogisticsPrintRecord& r : records) {
        const DateInt now[3] = {r.Date(LG_DATUMODESLANI), r.Date(LG_DATUMVRACENI), r.Date(LG_DATUMVYDEJE)};
        // A change in one of the three dates opens a new group. The comparison is with the
        // previous record alone, so records have to arrive sorted by these dates or the same head
        // would be repeated.
        if (now[0] != dates[0] || now[1] != dates[1] || now[2] != dates[2]) {
            for (int i = 0; i < 3; ++i)
                dates[i] = now[i];
            DateGroupHead(d, y, r);
            y += 170;
        }
        y += 40;
        // A row takes the lines its item name or documents need; a taller row that would end
        // below the last row's place starts the next page.
        const CString item = r.Text(LG_INDEXPOLOZKY), returned = r.Text(LG_DOKLADVRACENI),
                      issued = r.Text(LG_DOKLADVYDEJ);
        // The widths 350, 200 and 100 are those of the item box and the two document boxes below;
        // they must change together or texts would be measured for the wrong width.
        const int h = KmxRowHeight({{&item, 350}, {&returned, 200}, {&issued, 100}}, ROW_FONT, 40);
        // A one-line row after y = 2580 stands at 2620 and ends at 2660, which is still allowed;
        // one of 80 would end at 2700 and moves on. The second condition keeps a row already at
        // the top of a page from being pushed to yet another one.
        if (y + h > pageEnd + 80 && y > TOP + 160) {
            d << KMX_ENDPAGE << KMX_PAGE;
            y = TOP + 160;
        }
        const int y2 = y + h;
        d.Box(100, y, 450, y2, r.Text(LG_INDEXPOLOZKY));
        d << KMX_ALIGN_RIGHT;
        d.Box(450, y, 605, y2, Fixed(r.Number(LG_MNOZSTVI_ODESL), 3));
        d << KMX_ALIGN_LEFT;
        d.Box(625, y, 700, y2, r.Text(LG_MJ));
        d << KMX_ALIGN_RIGHT;
        d.Box(700, y, 865, y2, FixedOrEmpty(r.Number(LG_CENAMJ_ODESL), 2));
        d.Box(865, y, 1025, y2, FixedOrEmpty(r.Number(LG_CENACELK_ODESL), 2));
        d.Box(1045, y, 1180, y2, FixedOrEmpty(r.Number(LG_MNOZSTVI_VRAC), 3));
        d << KMX_ALIGN_LEFT;
        d.Box(1200, y, 1400, y2, r.Text(LG_DOKLADVRACENI));
        d << KMX_ALIGN_RIGHT;
        d.Box(1400, y, 1535, y2, FixedOrEmpty(r.Number(LG_MNOZSTVI_VYDEJ), 3));
        d.Box(1555, y, 1700, y2, FixedOrEmpty(r.Number(LG_CENAMJ_VYDEJ), 2));
        d.Box(1720, y, 1880, y2, FixedOrEmpty(r.Number(LG_CENACELK_VYDEJ), 2));
        d << KMX_ALIGN_LEFT;
        d.Box(1900, y, 2000, y2, r.Text(LG_DOKLADVYDEJ));
        // Moves y to the row's last line: a height of 120 adds 80, and the next step of 40 lands
        // directly under the row.
        y += h - 40;
        if (y > pageEnd) {
            d << KMX_ENDPAGE << KMX_PAGE;
            // 200 here plus the next row's step of 40 gives 240, the same first place as after the
            // break above.
            y = TOP + 120;
        }
    }
    y += 40;
    if (y > pageEnd) {
        d << KMX_ENDPAGE << KMX_PAGE;
        y = TOP + 120;
    }
    d.Rule(y, LEFT, RIGHT);
    // With no records the head's size 3 would still be in force, and the signature line would come
    // out wider.
    d << KMX_SIZE2;
    y += 200;
    d.b.AddText(LEFT, y, LogisticsSignatureLine());
    d << KMX_ENDPAGE << KMX_DOCEND;
    return d.b.Text;
}

CString BuildLogisticsBriefDocument(int kind, const CString& number, const CString& companyName,
                                    const std::vector<LogisticsPrintRecord>& records, bool withoutPrices,
                                    DateInt today) {
    // With prices the quantity stands at 1050 to 1305 and the price columns follow it. Without
    // them it moves to 1500 to 1800, which gives the item column 450 more.
    const int x1 = withoutPrices ? 1500 : 1050;
    const int x2 = withoutPrices ? x1 + 300 : x1 + 255;
    Doc d;
    d << KMX_DOC << KMX_PAGE << KMX_ARIAL << KMX_ALIGN_LEFT << KMX_SIZE4;
    DocumentHead(d, kind, number, companyName, records, today);
    d << KMX_SIZE2;
    int y = 215;
    bool headWritten = false;
    for (const LogisticsPrintRecord& r : records) {
        // The column head is written with the first record, so an empty document has none, and
        // pages after the first go on without one.
        if (!headWritten) {
            headWritten = true;
            d << KMX_BOLD << KMX_ALIGN_LEFT << KMX_ITALIC;
            y += 100;
            d.Rule(y, LEFT, RIGHT);
            y += 20;
            d.Box(100, y, 400, y + 40, "Datum");
            d.Box(400, y, x1, y + 40, "Položka");
            d << KMX_ALIGN_RIGHT;
            d.Box(x1, y, x2, y + 40, "Množství");
            d.Box(x2 + 20, y, x2 + 125, y + 40, "");
            if (!withoutPrices) {
                d.Box(x2 + 125, y, x2 + 330, y + 40, "Cena MJ");
                d.Box(x2 + 330, y, RIGHT, y + 40, "Cena celkem");
            }
            d << KMX_ITALIC_OFF << KMX_BOLD_OFF;
            y += 50;
            d.Rule(y, LEFT, RIGHT);
            // Starting from 215, the rules are at 315 and 385. Going back 20 lets the row's step
            // of 40 put the first row at 405, 20 below the lower rule.
            y -= 20;
        }
        d << KMX_ALIGN_LEFT;
        y += 40;
        const CString item = r.Text(LG_INDEXPOLOZKY);
        const int h = KmxRowHeight({{&item, x1 - 400}}, ROW_FONT, 40);
        // One-line rows do not reach this limit: y is at most 2500 after the check below, so such
        // a row ends at 2580 at the latest. The break here serves taller rows, and the second
        // condition keeps a row at the top of a page where it is.
        if (y + h > BOTTOM - 120 && y > TOP + 160) {
            d << KMX_ENDPAGE << KMX_PAGE;
            y = TOP + 160;
        }
        d.Box(100, y, 380, y + h, FormatDateInt(r.Date(LG_DATUMODESLANI)));
        d.Box(400, y, x1, y + h, r.Text(LG_INDEXPOLOZKY));
        d << KMX_ALIGN_RIGHT;
        d.Box(x1, y, x2, y + h, Fixed(r.Number(LG_MNOZSTVI_ODESL), 3));
        d << KMX_ALIGN_LEFT;
        d.Box(x2 + 20, y, x2 + 125, y + h, r.Text(LG_MJ));
        if (!withoutPrices) {
            d << KMX_ALIGN_RIGHT;
            d.Box(x2 + 125, y, x2 + 330, y + h, FixedOrEmpty(r.Number(LG_CENAMJ_ODESL), 2));
            d.Box(x2 + 330, y, RIGHT, y + h, FixedOrEmpty(r.Number(LG_CENACELK_ODESL), 2));
        }
        y += h - 40;
        if (y > BOTTOM - 200) {
            d << KMX_ENDPAGE << KMX_PAGE;
            y = TOP + 120;
        }
    }
    // No page check is needed: the loop leaves y at 2500 at most, so the rule is at 2540 and the
    // signature line at 2740 at the lowest.
    y += 40;
    d.Rule(y, LEFT, RIGHT);
    d << KMX_SIZE2 << KMX_ALIGN_CENTER;
    y += 200;
    d.Box(LEFT, y, RIGHT, y + 40, LogisticsSignatureLine());
    d << KMX_ENDPAGE << KMX_DOCEND;
    return d.b.Text;
}

CString BuildLogisticsJournal(int kind, int mode, DateInt from, DateInt to, const CString& companyName,
                              const CString& currencyText, const std::vector<LogisticsPrintRecord>& records) {
    // The mode decides which fields of a record supply the date, document, quantity, prices, text
    // and partner; the item and the unit come from the same fields in each mode.
    const LogisticsJournalColumns c = LogisticsJournalColumnsOf(mode);
    const NameCodeUnitColumns columns = JournalColumns(records);
    CString title;
    title.Format("Deník %s - %s za období od: %s do: %s", LogisticsTexts(kind).journalRegister,
                 LogisticsJournalModeWord(mode, kind), FormatDateInt(from).GetString(),
                 FormatDateInt(to).GetString());
    Doc d;
    d << KMX_DOC << KMX_PAGE << KMX_SIZE4 << KMX_BOLD;
    d.b.AddText(LEFT, TOP, title);
    d << KMX_BOLD_OFF << KMX_ALIGN_RIGHT << KMX_SIZE3;
    // A name that does not fit beside the title stands on the free line under it.
    const KmxHeadName name = PlaceHeadNameUnderTitle(PAGE, title, companyName);
    // RIGHT - 30 is 1970, so the name ends where the rules end.
    AddHeadName(d.b, RIGHT - 30, name, KMX_SIZE3);
    d << KMX_ALIGN_LEFT;
    JournalColumnHead(d, mode, kind, columns, TOP + 120 - HEAD_LIFT);
    d.Rule(240, LEFT, RULE_END);
    // The first row's step of 40 gives 260, 20 below the rule at 240; later pages keep the same
    // distance with the rule at 120 and the row at 140.
    int y = 220, page = 1, count = 0, step = 40;
    double amountSum = 0, quantitySum = 0;
    for (const LogisticsPrintRecord& r : records) {
        y += step;
        // A row takes the lines its document, item, text or partner needs; a taller row that
        // would end below the last row's place starts the next page.
        const CString document = r.Text(c.document), item = r.Text(LG_INDEXPOLOZKY), text = r.Text(c.text),
                      partner = r.Text(c.partner);
        // The widths repeat those of the boxes below: 245 to 390, the item column, 1385 to 1635
        // and 1655 to 1980.
        const int h = StockReportWriter::RowHeightFor({{&document, 145},
                                                       {&item, columns.nameRight - columns.nameLeft},
                                                       {&text, 250},
                                                       {&partner, RIGHT - 20 - 1655}});
        // The step belongs to the row being printed and is used by the next one, which leaves 5
        // between them; a row of 35 gives 40.
        step = h + 5;
        // A one-line row of 35 at y = 2700 ends at 2735 and still fits. The test against 140 lets
        // a row too tall for the rest of a page print at its top instead of breaking again.
        if (y > BOTTOM || (y + h > BOTTOM + 35 && y > 140)) {
            d.Rule(y, LEFT, RULE_END);
            d.PageNumber(1050, BOTTOM + 40, page);
            ++page;
            d << KMX_ENDPAGE << KMX_PAGE;
            JournalColumnHead(d, mode, kind, columns, TOP - HEAD_LIFT);
            d.Rule(120, LEFT, RULE_END);
            // The record that caused the break is printed here directly; the step for it was
            // already taken on the old page.
            y = 140;
        }
        const int y2 = y + h;
        // The column head leaves size 3, so the row sets its own size.
        d << KMX_SIZE2;
        d.Box(100, y, 225, y2, FormatDateInt(r.Date(c.date)));
        d.Box(245, y, 390, y2, document);
        d.Box(columns.nameLeft, y, columns.nameRight, y2, item);
        d << KMX_ALIGN_RIGHT;
        d.Box(columns.codeLeft, y, columns.codeRight, y2,
              QuorvelText::GetDoubleCStr(r.Number(c.quantity), 3));
        d << KMX_ALIGN_LEFT;
        d.Box(columns.unitLeft, y, columns.unitRight, y2, r.Text(LG_MJ));
        d << KMX_ALIGN_RIGHT;
        d.Box(1065, y, JOURNAL_PRICE_RIGHT, y2, QuorvelText::GetDoubleCStr(r.Number(c.unitPrice), 2));
        d.Box(1215, y, 1365, y2, QuorvelText::GetDoubleCStr(r.Number(c.total), 2));
        d << KMX_ALIGN_LEFT;
        d.Box(1385, y, 1635, y2, text);
        d.Box(1655, y, RIGHT - 20, y2, partner);
        ++count;
        // Both totals add the stored numbers, not the formatted texts, so they may differ slightly
        // from a sum of the printed figures.
        amountSum += r.Number(c.total);
        quantitySum += r.Number(c.quantity);
    }
    // Steps past the last row by its own height, so a tall one is not crossed by the rule; without
    // records this gives 260.
    y += step;
    d.Rule(y, LEFT, RULE_END);
    d << KMX_BOLD;
    y += 20;
    CString countLine;
    countLine.Format("Počet vět: %d      Obrat celkem: ", count);
    d.b.AddText(LEFT, y, countLine);
    d << KMX_ALIGN_RIGHT;
    // The sums stand in the quantity and total columns, and the currency text takes the place of
    // the text column beside the amount.
    d.Box(columns.codeLeft, y, columns.codeRight, y + 40, QuorvelText::GetDoubleCStr(quantitySum, 3));
    d.Box(1215, y, 1365, y + 40, QuorvelText::GetDoubleCStr(amountSum, 2));
    d << KMX_ALIGN_LEFT;
    d.Box(1385, y, 1655, y + 40, currencyText);
    d << KMX_BOLD_OFF;
    d.PageNumber(1050, BOTTOM + 40, page);
    d << KMX_ENDPAGE << KMX_DOCEND;
    return d.b.Text;
}

CString BuildLogisticsInventory(int kind, DateInt date, const CString& companyName, const CString& printedAt,
                                const std::vector<LogisticsInventoryRow>& rows, bool nonZeroOnly) {
    // The same blank as FILL_IN in the stock inventories, a bar and ten underscores.
    const CString fillIn = "|" + CString('_', 10);
    Doc d;
    d << KMX_DOC << KMX_PAGE << KMX_SIZE4 << KMX_BOLD;
    const CString title = Formatted("Inventurní soupis %s ke dni: %s", LogisticsTexts(kind).inventoryRegister,
                                    FormatDateInt(date));
    d.b.AddText(LEFT, TOP, title);
    d << KMX_ALIGN_RIGHT << KMX_UNDERLINE;
    // A name that does not fit beside the title stands above the printing line's band, right of it.
    const CString printing = "(tisk " + printedAt + ")";
    // The offset 52 must match the y at which the printing line is written below, as the name is
    // placed to keep clear of it.
    const KmxHeadName name = PlaceHeadNameOverPrintingLine(PAGE, title, companyName, printing, 52);
    AddHeadName(d.b, RIGHT - 30, name, KMX_SIZE4);
    d << KMX_UNDERLINE_OFF << KMX_ALIGN_LEFT << KMX_BOLD_OFF << KMX_SIZE2 << KMX_ITALIC;
    d.b.AddText(LEFT, TOP + 52, printing);
    d << KMX_ITALIC_OFF << KMX_SIZE3 << KMX_SIZE3 << KMX_BOLD << KMX_ITALIC;
    const NameCodeUnitColumns c = InventoryColumns(rows);
    InventoryColumnHead(d, kind, c, TOP + 105 - HEAD_LIFT, TOP + 140 - HEAD_LIFT);
    d << KMX_ITALIC_OFF << KMX_BOLD_OFF;
    d.Rule(220, LEFT, RULE_END);
    // 17 above the rule at 220, so the two half steps of 35 put the first row at 273.
    int y = 203, page = 1;
    // Starting with the first row's partner avoids a separator above the first group; the empty
    // case is tested because front() needs at least one row. If that partner's rows are left out
    // for zero balances, the next partner still gets a separator.
    CString partner = rows.empty() ? CString() : rows.front().partner;
    for (const LogisticsInventoryRow& row : rows) {
        // What the partner still holds: 10 delivered, 2 returned and 5 sold leave 3.
        const double balance = row.delivered - row.returned - row.sold;
        // Skipped before y moves, so a row left out leaves no gap and causes no page break.
        if (nonZeroOnly && LogisticsBalanceIsZero(balance))
            continue;
        y += 35;
        // Checked between the two half steps, so a row without a separator can start at 2735 at
        // the lowest. After a break y is 98 and the second half step gives 133, 18 below the new
        // rule.
        if (y > BOTTOM) {
            d.Rule(y + CLOSING_RULE_DROP, LEFT, RULE_END);
            d.PageNumber(950, y + 17, page);
            ++page;
            d << KMX_ENDPAGE << KMX_PAGE << KMX_SIZE3 << KMX_BOLD << KMX_ITALIC;
            InventoryColumnHead(d, kind, c, 80 - HEAD_LIFT, 115 - HEAD_LIFT);
            d << KMX_ITALIC_OFF << KMX_BOLD_OFF;
            d.Rule(115, LEFT, RULE_END);
            y = 98;
        }
        d << KMX_SIZE2;
        y += 35;
        // Two rules 10 apart part the partners, and the row moves down 80 to clear them. Rows have
        // to come grouped by partner, as a separator is drawn at each change from the row printed
        // before.
        if (row.partner != partner) {
            partner = row.partner;
            d.Rule(y + 35, LEFT, RULE_END);
            d.Rule(y + 45, LEFT, RULE_END);
            y += 80;
        }
        // A partner or item that needs more lines takes them; the rows after it move down.
        const int h = StockReportWriter::RowHeightFor(
            {{&row.partner, c.nameRight - c.nameLeft}, {&row.item, c.codeRight - c.codeLeft}});
        const int y2 = y + h;
        d.Box(c.nameLeft, y, c.nameRight, y2, row.partner);
        d.Box(c.codeLeft, y, c.codeRight, y2, row.item);
        d.Box(c.unitLeft, y, c.unitRight, y2, row.unit);
        d << KMX_ALIGN_RIGHT;
        d.Box(720, y, 920, y2, Fixed(row.delivered, 3));
        d.Box(940, y, 1140, y2, Fixed(row.returned, 3));
        d.Box(1160, y, 1360, y2, Fixed(row.sold, 3));
        d.Box(1380, y, 1580, y2, Fixed(balance, 3));
        d << KMX_ALIGN_LEFT;
        d.Box(1600, y, 1800, y2, fillIn);
        d.Box(1820, y, 1950, y2, fillIn);
        // Leaves y on the row's last line, so the half steps before the next row count from there.
        y += h - 35;
    }
    // The double rule closes the table 60 and 70 below the top of the last line.
    y += 70;
    d.Rule(y - 10, LEFT, RULE_END);
    d.Rule(y, LEFT, RULE_END);
    d.PageNumber(1050, BOTTOM + 35, page);
    d << KMX_ENDPAGE << KMX_DOCEND;
    return d.b.Text;
}

// The subfolder carries a backslash at both ends, so it can be put between a folder and a file
// name as it is.
CString LogisticsDocumentSubfolder(int kind) {
    CString folder;
    folder.Format("\\Logistika %s\\", LogisticsTexts(kind).documentWord);
    return folder;
}

// The period is not part of the name, so journals of one kind and mode share it whatever dates
// they cover.
CString LogisticsJournalName(int kind, int mode) {
    CString name;
    name.Format("Deník %s %s", LogisticsTexts(kind).journalRegister, LogisticsJournalModeWord(mode, kind));
    return name;
}

CString LogisticsJournalSubfolder(int kind, int mode) {
    // Built from the journal's name, so the folder follows when the name changes.
    return "\\" + LogisticsJournalName(kind, mode) + "\\";
}

} // namespace QuorvelUniDLL
