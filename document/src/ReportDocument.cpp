#include "document/ReportDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/KmxDocumentBuilder.h"
#include "document/KmxHeadLine.h"
#include "document/KmxPdfWriter.h"

namespace {

constexpr int LEFT = 100;
constexpr int RIGHT = 1970;
constexpr int TOP = 100;
// The lowest bottom of a row; the page number stands below it.
constexpr int BOTTOM = 2800;
// A column position in document units, as the report window sets it (tenths of a millimetre).
constexpr int COLUMN_STEP = (REPORT_PRINT_WIDTH - REPORT_LEFT_MARGIN) / REPORT_COLUMNS;
// Blank room kept before the next cell of a row.
constexpr int CELL_GAP = 15;
// The room the last column is given at most when the table is measured against the page.
constexpr int LAST_COLUMN_ROOM = 12 * COLUMN_STEP;
// The space between a rule and the texts beside it.
constexpr int RULE_GAP = 5;
// What a number's box keeps beside the number: the PDF places a box on whole millimetres.
constexpr int NUMBER_SLACK = 20;
// The room a text column keeps at least when it gives room to numbers.
constexpr int TEXT_COLUMN_FLOOR = 3 * COLUMN_STEP;

bool Filled(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ' && text[i] != '\r' && text[i] != '\n')
            return true;
    return false;
}

CString Trimmed(const CString& text) {
    CString t = text;
    t.Trim();
    return t;
}

struct PlacedCell {
    int x1, x2;
    const CString* text;
};

class ReportWriter {
public:
    ReportWriter(const ReportTable& table, const CString& heading, int closingOffset)
        : table_(table), heading_(heading), scale_(ReportScale(table)),
          lefts_(ReportColumnLefts(table, scale_)),
          closing_(ReportClosingRow(table.rowCount, closingOffset)) {}

    CString Write() {
        const KmxMarkerTable& m = b_.Markers;
        b_.Text += m[KMX_DOC];
        int page = 1;
        int y = PageHead();
        for (int r = 1; r < table_.rowCount; ++r) {
            const std::vector<PlacedCell> cells = Cells(r);
            const bool bold = r == closing_;
            int h = Height(cells, bold) + (bold ? RULE_GAP : 0);
            if (y + h > BOTTOM && y > firstRowTop_) {
                PageFoot(y, page++);
                y = PageHead();
            }
            // A row taller than a whole page keeps to its page: its texts are set smaller.
            h = std::min(h, BOTTOM - y);
            if (bold) {
                b_.AddLine(LEFT, y, RIGHT, y);
                y += RULE_GAP;
            }
            Row(cells, y, h - (bold ? RULE_GAP : 0), bold);
            y += h - (bold ? RULE_GAP : 0);
        }
        b_.Text += m[KMX_ENDPAGE];
        b_.Text += m[KMX_DOCEND];
        return b_.Text;
    }

private:
    KmxFont RowFont(bool bold) const { return KmxFont{scale_.rowSize, bold, false}; }
    int X(int column) const { return lefts_[static_cast<size_t>(column)]; }

    // The filled cells of a row, each from its column to the next filled cell of the row.
    std::vector<PlacedCell> Cells(int row) const {
        std::vector<PlacedCell> cells;
        for (const ReportCell& cell : table_.rows[row])
            if (Filled(cell.text))
                cells.push_back(PlacedCell{X(cell.column), RIGHT, &cell.text});
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            cells[i].x2 = std::max(cells[i].x1 + CELL_GAP, cells[i + 1].x1 - CELL_GAP);
        return cells;
    }

    int Height(const std::vector<PlacedCell>& cells, bool bold) const {
        const KmxFont font = RowFont(bold);
        const int oneLine = KmxLineHeight(font) + 8;
        int h = oneLine;
        for (const PlacedCell& c : cells)
            h = std::max(h, KmxRowHeight({{c.text, c.x2 - c.x1}}, font, oneLine));
        return h;
    }

    void Row(const std::vector<PlacedCell>& cells, int y, int h, bool bold) {
        const KmxMarkerTable& m = b_.Markers;
        b_.Text += m[bold ? KMX_BOLD : KMX_BOLD_OFF];
        for (const PlacedCell& c : cells)
            b_.AddTextBox(c.x1, y, c.x2, y + h, *c.text);
        b_.Text += m[KMX_BOLD_OFF];
    }

    // The heading, then row 0 between two rules; the top of the first row below them.
    int PageHead() {
        const KmxMarkerTable& m = b_.Markers;
        b_.Text += m[KMX_PAGE];
        b_.Text += m[KMX_TIMES];
        b_.Text += m[KMX_ALIGN_LEFT];
        b_.Text += m[KMX_SIZE4];
        b_.Text += m[KMX_BOLD];
        const KmxFont headingFont{KMX_SIZE4, true, false};
        const int headingHeight =
            KmxLineCount(heading_, headingFont, RIGHT - LEFT) * KmxLineHeight(headingFont) + 8;
        b_.AddTextBox(LEFT, TOP, RIGHT, TOP + headingHeight, heading_);
        b_.Text += m[KMX_BOLD_OFF];
        b_.Text += m[scale_.rowSize];
        int y = TOP + headingHeight + 20;
        b_.AddLine(LEFT, y, RIGHT, y);
        y += RULE_GAP;
        if (table_.rowCount > 0) {
            const std::vector<PlacedCell> head = Cells(0);
            const int h = Height(head, true);
            Row(head, y, h, true);
            y += h;
        }
        b_.AddLine(LEFT, y, RIGHT, y);
        firstRowTop_ = y + RULE_GAP;
        return firstRowTop_;
    }

    void PageFoot(int y, int page) {
        const KmxMarkerTable& m = b_.Markers;
        b_.AddLine(LEFT, y, RIGHT, y);
        b_.Text += m[KMX_ALIGN_CENTER];
        b_.Text += m[KMX_SIZE2];
        CString number;
        number.Format("%d", page);
        b_.AddText((LEFT + RIGHT) / 2, y + 17, number);
        b_.Text += m[KMX_ALIGN_LEFT];
        b_.Text += m[KMX_ENDPAGE];
    }

    const ReportTable& table_;
    CString heading_;
    ReportDocumentScale scale_;
    std::vector<int> lefts_;
    int closing_;
    int firstRowTop_ = 0;
    KmxDocumentBuilder b_;
};

} // namespace

ReportDocumentScale ReportScale(const ReportTable& table) {
    ReportDocumentScale scale;
    const KmxMarkerSlot ownSize = scale.rowSize;
    int last = 0;
    for (const std::vector<ReportCell>& row : table.rows)
        for (const ReportCell& cell : row)
            if (Filled(cell.text))
                last = std::max(last, cell.column);
    int lastRoom = 0;
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (const ReportCell& cell : table.rows[r])
            if (cell.column == last)
                lastRoom = std::max(lastRoom, KmxTextWidth(cell.text, KmxFont{ownSize, r == 0, false}));
    const int needed = COLUMN_STEP * last + std::min(lastRoom, LAST_COLUMN_ROOM);
    if (needed <= RIGHT - LEFT)
        return scale;
    scale.factor = static_cast<double>(RIGHT - LEFT) / needed;
    // The largest size no bigger than the rows' own size set smaller by the same factor.
    scale.rowSize = KMX_SIZE0;
    for (int slot = ownSize; slot > KMX_SIZE0; --slot)
        if (KmxPointSize(slot) <= KmxPointSize(ownSize) * scale.factor + 0.001) {
            scale.rowSize = static_cast<KmxMarkerSlot>(slot);
            break;
        }
    return scale;
}

bool ReportIsNumber(const CString& text) {
    const CString t = Trimmed(text);
    bool digit = false;
    for (int i = 0; i < t.GetLength(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!std::strchr("+-.,:/%", c))
            return false;
    }
    return digit;
}

std::vector<int> ReportColumnLefts(const ReportTable& table, const ReportDocumentScale& scale) {
    std::vector<int> lefts(REPORT_DOCUMENT_COLUMNS);
    for (int c = 0; c < REPORT_DOCUMENT_COLUMNS; ++c)
        lefts[static_cast<size_t>(c)] = LEFT + static_cast<int>(std::lround(COLUMN_STEP * c * scale.factor));
    // The columns that cells name, and the page's right edge after them.
    std::vector<int> used;
    for (const std::vector<ReportCell>& row : table.rows)
        for (const ReportCell& cell : row)
            if (Filled(cell.text) && cell.column >= 0 && cell.column < REPORT_DOCUMENT_COLUMNS)
                used.push_back(cell.column);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    if (used.empty())
        return lefts;
    const size_t gapCount = used.size();
    const auto edge = [&](size_t i) { return i < gapCount ? lefts[static_cast<size_t>(used[i])] : RIGHT; };
    const auto indexOf = [&](int column) {
        return static_cast<size_t>(std::lower_bound(used.begin(), used.end(), column) - used.begin());
    };
    // The columns' widths where every number has its width in the font from its column to the
    // next cell of its row (its first column takes what the others of its span lack, and they keep
    // their room); what the text columns could not give.
    const auto fit = [&](const KmxFont& numberFont, std::vector<int>& gaps) {
        std::vector<int> least(gapCount, 0);
        std::vector<bool> keep(gapCount, false);
        gaps.assign(gapCount, 0);
        for (size_t i = 0; i < gapCount; ++i)
            gaps[i] = std::max(0, edge(i + 1) - edge(i));
        for (const std::vector<ReportCell>& row : table.rows) {
            std::vector<const ReportCell*> filled;
            for (const ReportCell& cell : row)
                if (Filled(cell.text) && cell.column >= 0 && cell.column < REPORT_DOCUMENT_COLUMNS)
                    filled.push_back(&cell);
            for (size_t k = 0; k < filled.size(); ++k) {
                if (!ReportIsNumber(filled[k]->text))
                    continue;
                const size_t from = indexOf(filled[k]->column);
                const size_t to = k + 1 < filled.size() ? indexOf(filled[k + 1]->column) : gapCount;
                int rest = 0;
                for (size_t i = from + 1; i < to; ++i) {
                    rest += gaps[i];
                    keep[i] = true;
                }
                const int need = KmxTextWidth(Trimmed(filled[k]->text), numberFont) + CELL_GAP + NUMBER_SLACK;
                least[from] = std::max(least[from], need - rest);
            }
        }
        int lacking = 0;
        for (size_t i = 0; i < gapCount; ++i)
            if (least[i] > gaps[i]) {
                lacking += least[i] - gaps[i];
                gaps[i] = least[i];
            }
        // The room comes from the text columns down to their floor, then from what the number
        // columns hold beyond their needs, each in proportion to what it can give.
        for (int pass = 0; pass < 2 && lacking > 0; ++pass) {
            std::vector<int> spare(gapCount, 0);
            int total = 0;
            for (size_t i = 0; i < gapCount; ++i) {
                if (keep[i])
                    continue;
                if (pass == 0 && least[i] == 0)
                    spare[i] = std::max(0, gaps[i] - TEXT_COLUMN_FLOOR);
                else if (pass == 1 && least[i] > 0)
                    spare[i] = std::max(0, gaps[i] - least[i]);
                total += spare[i];
            }
            if (total == 0)
                continue;
            const int taken = std::min(lacking, total);
            int given = 0;
            for (size_t i = 0; i < gapCount && given < taken; ++i) {
                const int part = std::min(
                    spare[i], static_cast<int>(std::ceil(static_cast<double>(taken) * spare[i] / total)));
                const int give = std::min(part, taken - given);
                gaps[i] -= give;
                given += give;
            }
            lacking -= given;
        }
        return lacking;
    };
    // Numbers in the rows' own size where the text columns have the room, else at half of it.
    std::vector<int> gaps;
    if (fit(KmxFont{scale.rowSize, true, false}, gaps) > 0)
        fit(KmxFont{KmxSmallestSize(scale.rowSize), true, false}, gaps);
    int x = edge(0);
    for (size_t i = 0; i < gapCount; ++i) {
        lefts[static_cast<size_t>(used[i])] = x;
        x += gaps[i];
    }
    return lefts;
}

CString ReportKmxDocument(const ReportTable& table, const CString& heading, int closingOffset) {
    return ReportWriter(table, heading, closingOffset).Write();
}

CString ReportMarkupDocument(const CString& markup, const CString& heading, int closingOffset) {
    ReportTable table;
    ParseReportMarkup(markup + "<P></P>", table, REPORT_DOCUMENT_COLUMNS);
    return ReportKmxDocument(table, heading, closingOffset);
}
