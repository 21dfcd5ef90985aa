/*
 * Builds a printable code list as one string of text and layout markers. BuildCodeListPrintout
 * picks the layout for the kind of list, writes the title and headings, then walks the store in
 * view order and adds one row per marked record. Each row is measured before it is placed, so that
 * a page can be closed and a new one begun in time. The vertical position, row step and page
 * number are carried through that loop, and every page must end with PageFoot.
 */
#include "codelists/CodeListPrintout.h"

#include "CodeListPrintoutParts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/KmxDocumentBuilder.h"
#include "document/KmxHeadLine.h"

namespace QuorvelUniDLL {

namespace {

// How a cell is printed: its text, or its number with two decimals (and a per-cent sign).
enum CellFormat { CELL_TEXT, CELL_AMOUNT, CELL_PERCENT };

struct Heading {
    const char* text;
    int x;
};

// x1 and x2 are the left and right edges of the printed column. cell is the position in the
// record's texts and need not follow the column order: the supplier list prints text 5 before text
// 4.
struct CellBox {
    int x1, x2;
    int cell;
    CellFormat format;
};

struct Layout {
    const char* title; // with "%s" for today's date
    std::vector<Heading> headings;
    std::vector<CellBox> cells;
    int continuedPageX; // page number of a page followed by another
    int lastPageX;
};

// The table is indexed directly by kind, so its eight entries must stay in the order of
// CodeListKind, and a new kind needs an entry at its own place. The layouts are static, so the
// returned reference stays valid.
const Layout& LayoutOf(CodeListKind kind) {
    static const std::vector<Heading> categoryHeads = {{"Název kategorie", 100}, {"Popis", 700}};
    static const std::vector<CellBox> twoCells = {{100, 680, 0, CELL_TEXT}, {700, 2080, 1, CELL_TEXT}};
    static const Layout layouts[] = {
        {"Seznam cenových kategorií:     %s",
         {{"Název kategorie", 100}, {"Popis", 600}, {"Sleva (rabat)", 1200}},
         {{100, 580, 0, CELL_TEXT}, {600, 1180, 1, CELL_TEXT}, {1200, 1320, 2, CELL_PERCENT}},
         670,
         1000},
        {"Seznam dodavatelů:     %s",
         {{"Firma", 100}, {"Jméno", 700}, {"Kontakt", 1000}, {"Místo", 1550}},
         {{100, 680, 0, CELL_TEXT},
          {700, 980, 1, CELL_TEXT},
          {1000, 1530, 5, CELL_TEXT},
          {1550, 1930, 4, CELL_TEXT}},
         775,
         775},
        {"Seznam kategorií:     %s", categoryHeads, twoCells, 1000, 1000},
        {"Seznam kategorií zákazníků:     %s", categoryHeads, twoCells, 1000, 1000},
        {"Seznam marketingových skupin:     %s",
         {{"Název skupiny", 100}, {"Popis", 700}},
         twoCells,
         1000,
         1000},
        {"Seznam měn:     %s",
         {{"Kód měny", 100}, {"Měna", 350}, {"Přepočtové množství", 730}, {"Země", 1070}},
         {{100, 290, 0, CELL_TEXT},
          {350, 670, 1, CELL_TEXT},
          {730, 1010, 2, CELL_AMOUNT},
          {1070, 1390, 3, CELL_TEXT}},
         535,
         1000},
        {"Seznam měrných jednotek:     %s", {{"Zkratka", 100}, {"Popis", 700}}, twoCells, 1000, 1000},
        {"Seznam textů:     %s", {{"Text", 100}, {"Poznámka", 700}}, twoCells, 1000, 1000},
    };
    return layouts[kind];
}

// Bold and italic are switched off again at the end but the size is not, which is why each row
// sets its own size marker before its cells.
void Headings(KmxDocumentBuilder& b, const Layout& layout, int y) {
    const KmxMarkerTable& m = b.Markers;
    b.Text += m[KMX_SIZE3];
    b.Text += m[KMX_BOLD];
    b.Text += m[KMX_ITALIC];
    for (const Heading& h : layout.headings)
        b.AddText(h.x, y, h.text);
    b.Text += m[KMX_ITALIC_OFF];
    b.Text += m[KMX_BOLD_OFF];
}

// A record with too few texts gives an empty cell, which prints as 0.00 in a number column. In a
// percent column "12.5" becomes "12.50 %".
CString CellText(const CellBox& box, const std::vector<CString>& texts) {
    const CString text = box.cell < static_cast<int>(texts.size()) ? texts[box.cell] : CString();
    if (box.format == CELL_TEXT)
        return text;
    CString number;
    const double value = std::strtod(text, nullptr);
    if (box.format == CELL_PERCENT)
        number.Format("%.2f %s", value, "%");
    else
        number.Format("%.2f", value);
    return number;
}

} // namespace

// The closing rule at y, the page number centred on x below it and the end of the page.
void PageFoot(KmxDocumentBuilder& b, int y, int x, int page) {
    const KmxMarkerTable& m = b.Markers;
    b.AddLine(RULE_LEFT, y, RULE_RIGHT, y);
    // With centring on, x is the middle of the number and not its left edge. Left alignment is
    // restored before the page ends, so the next page's headings start at their own x.
    b.Text += m[KMX_ALIGN_CENTER];
    b.Text += m[KMX_ITALIC];
    b.Text += m[KMX_SIZE2];
    CString number;
    number.Format("-%d-", page);
    b.AddText(x, y + 17, number);
    b.Text += m[KMX_ITALIC_OFF];
    b.Text += m[KMX_ALIGN_LEFT];
    b.Text += m[KMX_ENDPAGE];
}

// The tallest cell decides, with ROW_HEIGHT as the minimum. The font given here must match the one
// the rows are printed in, or wrapped text would not fit its box. widths needs an entry for each
// cell.
int CellsRowHeight(const std::vector<CString>& cells, const std::vector<int>& widths) {
    int h = ROW_HEIGHT;
    for (size_t c = 0; c < cells.size(); ++c)
        h = std::max(h, KmxRowHeight({{&cells[c], widths[c]}}, KmxFont{KMX_SIZE2, false, false}, ROW_HEIGHT));
    return h;
}

// A row of one ROW_HEIGHT that starts exactly at LAST_ROW_TOP still fits; one that starts lower
// moves on. A taller row moves when its bottom passes the same limit, unless it already stands at
// the top of a page, where moving it would gain no room.
bool BreaksPage(int y, int h) {
    return y > LAST_ROW_TOP || (y + h > LAST_ROW_TOP + ROW_HEIGHT && y > FIRST_ROW_OF_NEXT_PAGE);
}

CString BuildCodeListPrintout(CodeListKind kind, QuorvelDw& store, bool searchMode, DateInt today) {
    const Layout& layout = LayoutOf(kind);
    KmxDocumentBuilder b;
    const KmxMarkerTable& m = b.Markers;
    CString title;
    title.Format(layout.title, FormatDateInt(today).GetString());
    b.Text += m[KMX_DOC];
    b.Text += m[KMX_PAGE];
    b.Text += m[KMX_SIZE4];
    b.Text += m[KMX_BOLD];
    b.AddText(100, 100, title);
    Headings(b, layout, 205 - HEAD_LIFT);
    b.AddLine(RULE_LEFT, 240, RULE_RIGHT, 240);

    // In search mode only the found records are printed, otherwise those shown in the list.
    const uint32_t printed = searchMode ? DW_REC_FOUND : DW_REC_SHOWN;
    // y is the top of the latest row and step its height, so the next top is y + step. The first
    // row therefore starts at 223 + ROW_HEIGHT, below the rule at 240.
    int y = 223;
    int page = 1;
    int step = ROW_HEIGHT;
    // The widths come from the same edges used for printing; the supplier list gives 580, 280, 530
    // and 380.
    std::vector<int> widths;
    for (const CellBox& box : layout.cells)
        widths.push_back(box.x2 - box.x1);
    for (int p = 0; p < static_cast<int>(store.viewOrder.size()); ++p) {
        if (!(store.viewOrder[p]->flags & printed))
            continue;
        y += step;
        const std::vector<CString> texts = store.GetRecordTexts(p);
        std::vector<CString> cells;
        for (const CellBox& box : layout.cells)
            cells.push_back(CellText(box, texts));
        const int h = CellsRowHeight(cells, widths);
        step = h;
        if (BreaksPage(y, h)) {
            // y is still the top of the row that did not fit, which is the bottom of the row
            // before it, so the closing rule lands right under the last printed row. The old page
            // number is printed before it is raised.
            PageFoot(b, y, layout.continuedPageX, page++);
            b.Text += m[KMX_PAGE];
            Headings(b, layout, 100 - HEAD_LIFT);
            b.AddLine(RULE_LEFT, 135, RULE_RIGHT, 135);
            // The row is placed here directly; its height is already in step for the row that
            // follows.
            y = FIRST_ROW_OF_NEXT_PAGE;
        }
        b.Text += m[KMX_SIZE2];
        for (size_t c = 0; c < cells.size(); ++c)
            b.AddTextBox(layout.cells[c].x1, y, layout.cells[c].x2, y + h, cells[c]);
    }
    // Moves below the last row before closing the page. With no printed records this is 223 +
    // ROW_HEIGHT, so the page holds just the headings and the foot.
    y += step;
    PageFoot(b, y, layout.lastPageX, page);
    b.Text += m[KMX_DOCEND];
    return b.Text;
}

} // namespace QuorvelUniDLL
