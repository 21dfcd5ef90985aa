/*
 * Turns the user list and the list of granted rights into the text of a KMX document. Each of the
 * two public builders supplies a column layout and a function giving one row's cell texts, and
 * BuildPrintout does the paging for both. It walks the store in view order, keeps the rows
 * carrying the wanted mark and appends everything to one KmxDocumentBuilder, whose Text is the
 * result. Heads starts a page's table and ClosePage ends the page, so the two calls must stay
 * paired.
 */
#include "app/AdminPrintouts.h"

#include <functional>
#include <vector>

#include "UserTables.h"
#include "app/UserRights.h"
#include "document/KmxDocumentBuilder.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

namespace {

struct PrintColumn {
    const char* head;
    int left;  // the head's x and the cell box's left edge
    int right; // the cell box's right edge
};

struct PrintoutLayout {
    const char* title; // with "%s" for today's date
    std::vector<PrintColumn> columns;
    int ruleRight;
    int numberX;
};

constexpr int ROW_HEIGHT = 35;
constexpr int LAST_ROW_TOP = 2700;

void Heads(KmxDocumentBuilder& b, const PrintoutLayout& layout, int y, int ruleRight) {
    for (const PrintColumn& c : layout.columns)
        b.AddText(c.left, y, c.head);
    b.AddLine(layout.columns.front().left, y + 35, ruleRight, y + 35);
}

// The foot follows the last row drawn instead of standing at a fixed height: with that row at
// 2673, the line is at 2713 and the page number at 2725.
void ClosePage(KmxDocumentBuilder& b, const PrintoutLayout& layout, int lastRowTop, int page) {
    const KmxMarkerTable& m = b.Markers;
    b.AddLine(layout.columns.front().left, lastRowTop + ROW_HEIGHT + 5, layout.ruleRight,
              lastRowTop + ROW_HEIGHT + 5);
    CString number;
    number.Format("-%d-", page);
    b.AddText(layout.numberX, lastRowTop + 52, number);
    b.Text += m[KMX_ENDPAGE];
}

// The printout of the store's rows by the layout; cells gives the texts of a row's columns.
CString BuildPrintout(const QuorvelDw& store, bool foundOnly, DateInt today, const PrintoutLayout& layout,
                      const std::function<std::vector<CString>(const QuorvelDwRecord&)>& cells) {
    KmxDocumentBuilder b;
    const KmxMarkerTable& m = b.Markers;
    b.Text += m[KMX_DOC];
    b.Text += m[KMX_PAGE];
    b.Text += m[KMX_DEFAULT];
    b.Text += m[KMX_ARIAL];
    b.Text += m[KMX_ALIGN_LEFT];
    b.Text += m[KMX_SIZE4];
    b.Text += m[KMX_BOLD];
    CString title;
    title.Format(layout.title, FormatDateInt(today).GetString());
    b.AddText(100, 100, title);
    b.Text += m[KMX_BOLD_OFF];
    b.Text += m[KMX_SIZE2];
    b.SetPenColor(0, 0, 0, 1);
    Heads(b, layout, 205, layout.ruleRight);
    const uint32_t flag = foundOnly ? DW_REC_FOUND : DW_REC_SHOWN;
    int page = 1;
    int y = 258;
    // Stands for the heads' row until a first row is drawn, so a list without rows still closes
    // below its heads: the line at 245, under the heads' rule at 240.
    int lastTop = 205;
    for (const QuorvelDwRecord* row : store.viewOrder) {
        if (!(row->flags & flag))
            continue;
        // Tested after the mark and before drawing, so a page is opened only when a row is waiting
        // for it. The first page takes 70 rows (258 to 2673, the next would be at 2708); later
        // pages have no title and take 73 (152 to 2672).
        if (y > LAST_ROW_TOP) {
            ClosePage(b, layout, lastTop, page++);
            b.Text += m[KMX_PAGE];
            Heads(b, layout, 100, layout.ruleRight);
            y = 152;
        }
        const std::vector<CString> texts = cells(*row);
        // Ends at the shorter of the two lists, so a text beyond the last column is not printed.
        for (size_t c = 0; c < layout.columns.size() && c < texts.size(); ++c)
            b.AddTextBox(layout.columns[c].left, y, layout.columns[c].right, y + ROW_HEIGHT, texts[c]);
        lastTop = y;
        y += ROW_HEIGHT;
    }
    ClosePage(b, layout, lastTop, page);
    b.Text += m[KMX_DOCEND];
    return b.Text;
}

} // namespace

CString BuildUsersPrintout(const QuorvelDw& users, bool foundOnly, DateInt today) {
    const PrintoutLayout layout{
        "Seznam uživatelů:     %s",
        {{"Jméno, příjmení", 100, 780}, {"Kontakt", 800, 1380}, {"Přihlašovací jméno", 1400, 1930}},
        1930,
        975};
    return BuildPrintout(users, foundOnly, today, layout, [](const QuorvelDwRecord& row) {
        return std::vector<CString>{TextCell(row, UQ_JMENOPRIJMENI), TextCell(row, UQ_EMAIL),
                                    TextCell(row, UQ_USERNAME)};
    });
}

CString BuildRightsPrintout(const QuorvelDw& grants, bool foundOnly, DateInt today) {
    const PrintoutLayout layout{"Seznam uživatelů a nastavených práv:     %s",
                                {{"Jméno", 100, 460},
                                 {"Sklad", 480, 650},
                                 {"Kasa", 670, 840},
                                 {"Pohledávky", 860, 1030},
                                 {"Sklad P", 1050, 1220},
                                 {"Sklad V", 1240, 1410},
                                 {"Data", 1430, 1600},
                                 {"Admin", 1620, 1790},
                                 {"Úč. jedn.", 1810, 2000}},
                                2000,
                                430};
    return BuildPrintout(grants, foundOnly, today, layout, [&grants](const QuorvelDwRecord& row) {
        std::vector<CString> texts{TextCell(row, UG_USERNAME)};
        // The rights must come in the order of the heads above, the first one under "Sklad"; nine
        // heads leave room for eight rights. Zero and negative values both count as not granted.
        for (int c = UG_FIRST_RIGHT; c <= UG_LAST_RIGHT; ++c)
            texts.push_back(YesNoText(GridCellInteger(grants, row, c) > 0 ? 1 : 0));
        return texts;
    });
}

} // namespace QuorvelUniDLL
