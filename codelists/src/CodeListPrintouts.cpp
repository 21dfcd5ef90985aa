/*
 * Builds the address and the series printout as one marked-up document text each. The two public
 * functions only hold a layout, a title pattern with its columns, and pass it with the store to a
 * common builder. The builder writes title, heads and rule, then walks the store's view order and
 * sets each wanted record as a row of text boxes. Size and weight are markers within the text, so
 * the order of the appends decides how a text looks.
 */
#include "codelists/CodeListPrintouts.h"

#include "CodeListPrintoutParts.h"

#include <algorithm>
#include <vector>

#include "document/KmxDocumentBuilder.h"
#include "document/KmxHeadLine.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

namespace {

struct PrintColumn {
    const char* head;
    int headX;
    int left;  // the row box's left and right edges
    int right; // the row box's right edge
    // Index into the record's cells, free of the printed order: the address list prints cell 7
    // before cell 6.
    int cell;
};

struct ListLayout {
    const char* title; // "%s" takes today's date
    std::vector<PrintColumn> columns;
};

void Heads(KmxDocumentBuilder& b, const ListLayout& layout, int y) {
    const KmxMarkerTable& m = b.Markers;
    b.Text += m[KMX_SIZE3];
    b.Text += m[KMX_BOLD];
    b.Text += m[KMX_ITALIC];
    for (const PrintColumn& c : layout.columns)
        b.AddText(c.headX, y, c.head);
    b.Text += m[KMX_ITALIC_OFF];
    b.Text += m[KMX_BOLD_OFF];
}

CString BuildListPrintout(const QuorvelDw& store, bool foundOnly, DateInt today, const ListLayout& layout) {
    KmxDocumentBuilder b;
    const KmxMarkerTable& m = b.Markers;
    b.Text += m[KMX_DOC];
    b.Text += m[KMX_PAGE];
    b.Text += m[KMX_SIZE4];
    b.Text += m[KMX_BOLD];
    CString title;
    title.Format(layout.title, FormatDateInt(today).GetString());
    b.AddText(100, 100, title);
    Heads(b, layout, 205 - HEAD_LIFT);
    b.AddLine(RULE_LEFT, 240, RULE_RIGHT, 240);

    const uint32_t flag = foundOnly ? DW_REC_FOUND : DW_REC_SHOWN;
    int page = 1;
    int y = 223;
    int step = ROW_HEIGHT;
    std::vector<int> widths;
    for (const PrintColumn& c : layout.columns)
        widths.push_back(c.right - c.left);
    for (const QuorvelDwRecord* record : store.viewOrder) {
        if (!(record->flags & flag))
            continue;
        // The step still holds the height of the row above, so rows of unequal height follow
        // without a gap: the first stands at 223 + 35 = 258, and if it is 70 high the next stands
        // at 328.
        y += step;
        std::vector<CString> cells;
        for (const PrintColumn& c : layout.columns) {
            const size_t cell = static_cast<size_t>(c.cell);
            cells.push_back(cell < record->cells.size() ? store.CellToText(c.cell, record->cells[cell])
                                                        : CString());
        }
        const int h = CellsRowHeight(cells, widths);
        step = h;
        if (BreaksPage(y, h)) {
            // The foot goes where this row would have stood, right below the last printed one; the
            // row itself then opens the new page.
            PageFoot(b, y, 1000, page++);
            b.Text += m[KMX_PAGE];
            Heads(b, layout, 100 - HEAD_LIFT);
            b.AddLine(RULE_LEFT, 135, RULE_RIGHT, 135);
            y = FIRST_ROW_OF_NEXT_PAGE;
        }
        // Set again for each row, because heads repeated after a page break leave KMX_SIZE3 in
        // force.
        b.Text += m[KMX_SIZE2];
        b.Text += m[KMX_ALIGN_LEFT];
        for (size_t c = 0; c < cells.size(); ++c)
            b.AddTextBox(layout.columns[c].left, y, layout.columns[c].right, y + h, cells[c]);
    }
    // Steps below the last row. With no wanted record this gives 258, so an empty list still gets
    // its foot.
    y += step;
    PageFoot(b, y, 1000, page);
    b.Text += m[KMX_DOCEND];
    return b.Text;
}

} // namespace

CString BuildAddressListPrintout(const QuorvelDw& addresses, bool foundOnly, DateInt today) {
    // Built on the first call and kept; the date is filled in per call, so it does not go stale.
    static const ListLayout layout{"Seznam odběratelů:     %s",
                                   {{"Název firmy", 100, 100, 680, 0},
                                    {"Jméno zástupce", 700, 700, 1080, 3},
                                    {"Kontakt", 1100, 1100, 1580, 7},
                                    {"Místo", 1600, 1600, 1780, 6}}};
    return BuildListPrintout(addresses, foundOnly, today, layout);
}

CString BuildSeriesListPrintout(const QuorvelDw& series, bool foundOnly, DateInt today) {
    static const ListLayout layout{"Seznam dokladů:     %s",
                                   {{"Název dokladu", 100, 100, 680, 0},
                                    {"Kód dokladu", 700, 700, 1080, 1},
                                    {"Číslo dokladu", 1100, 1100, 1380, 2},
                                    {"Typ úhrady", 1460, 1400, 1580, 3}}};
    return BuildListPrintout(series, foundOnly, today, layout);
}

} // namespace QuorvelUniDLL
