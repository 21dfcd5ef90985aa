#include "document/KmxHeadLine.h"

#include "document/KmxDocumentBuilder.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxTextModel.h"
#include <algorithm>
#include <cmath>

namespace {

// The gap that keeps a title and a name apart, in document units.
constexpr int HEAD_GAP = 40;

// The PDF writer's points per document unit across (KmxToPdfX: 2.94 points a millimetre) and
// down (KmxToPdfY: 2.91).
constexpr double POINTS_PER_UNIT = 0.294;
constexpr double PDF_POINTS_PER_UNIT_DOWN = 0.291;

} // namespace

int KmxTextWidth(const CString& text, const KmxFont& font) {
    return KmxTextWidthAtEm(text, font, KmxPointSize(font.size) / POINTS_PER_UNIT);
}

int KmxTextWidthAtEm(const CString& text, const KmxFont& font, double em) {
    if (text.IsEmpty())
        return 0;
    const double units = KmxEmWidth(text, KmxTextFace{font.arial, font.bold, false}) * em / 1000.0;
    // Five per cent for the screen's hinting and the PDF's whole-millimetre placing.
    return static_cast<int>(std::ceil(units * 1.05));
}

CString KmxTextCutToWidth(const CString& text, const KmxFont& font, int width) {
    return TextCutToWidth(text, width, [&](const CString& t) { return KmxTextWidth(t, font); });
}

CString TextCutToWidth(const CString& text, int width, const std::function<int(const CString&)>& measure) {
    if (measure(text) <= width)
        return text;
    const CString ellipsis = "…";
    for (int n = text.GetLength() - 1; n > 0; --n) {
        CString cut = text.Left(n);
        cut.TrimRight();
        if (!cut.IsEmpty() && measure(cut + ellipsis) <= width)
            return cut + ellipsis;
    }
    return CString();
}

KmxMarkerSlot KmxSmallestSize(KmxMarkerSlot size) {
    if (size < KMX_SIZE0 || size > KMX_SIZE6)
        return size;
    int slot = size;
    while (slot > KMX_SIZE0 && KmxPointSize(slot - 1) >= KmxPointSize(size) / 2)
        --slot;
    return static_cast<KmxMarkerSlot>(slot);
}

KmxFittedLine KmxFitLine(const CString& text, const KmxFont& font, int width) {
    KmxFont smaller = font;
    const KmxMarkerSlot smallest = KmxSmallestSize(font.size);
    for (int slot = font.size; slot >= smallest; --slot) {
        smaller.size = static_cast<KmxMarkerSlot>(slot);
        if (KmxTextWidth(text, smaller) <= width)
            return {smaller.size, text};
    }
    smaller.size = smallest;
    return {smaller.size, KmxTextCutToWidth(text, smaller, width)};
}

int KmxLineCount(const CString& text, const KmxFont& font, int width) {
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    // A width is the sum of the letters' widths, so no part of a one-paragraph text is wider than
    // the whole: a text that fits is one line, measured once (a report measures every row).
    if (std::find(p, end, '\n') == end && KmxTextWidth(text, font) <= width)
        return 1;
    int lines = 0;
    while (true) {
        const char* lineEnd = std::find(p, end, '\n');
        // One paragraph: words added while the line stays within the width.
        CString line;
        int count = 1;
        const char* w = p;
        while (w < lineEnd) {
            const char* wordEnd = std::find(w, lineEnd, ' ');
            const CString word(w, static_cast<int>(wordEnd - w));
            const CString joined = line.IsEmpty() ? word : line + " " + word;
            if (line.IsEmpty() || KmxTextWidth(joined, font) <= width) {
                line = joined;
            } else {
                ++count;
                line = word;
            }
            // A word wider than the box takes as many lines as its letters need.
            while (KmxTextWidth(line, font) > width && line.GetLength() > 1) {
                int fit = 1;
                while (fit < line.GetLength() && KmxTextWidth(line.Left(fit + 1), font) <= width)
                    ++fit;
                line = line.Mid(fit);
                ++count;
            }
            w = wordEnd < lineEnd ? wordEnd + 1 : lineEnd;
        }
        lines += count;
        if (lineEnd == end)
            return lines;
        p = lineEnd + 1;
    }
}

int KmxLineHeight(const KmxFont& font) {
    // The viewer's line is the font's cell, about 1.15 of its size; the PDF's leading is its size.
    return static_cast<int>(std::ceil(KmxPointSize(font.size) * 1.2 / PDF_POINTS_PER_UNIT_DOWN));
}

int KmxRowHeight(std::initializer_list<KmxRowCell> cells, const KmxFont& font, int oneLineHeight) {
    int lines = 1;
    for (const KmxRowCell& cell : cells)
        lines = std::max(lines, KmxLineCount(*cell.text, font, cell.width));
    return lines == 1 ? oneLineHeight : std::max(oneLineHeight, lines * KmxLineHeight(font) + 8);
}

KmxHeadName PlaceHeadName(const CString& title, const KmxFont& titleFont, int titleLeft, int y,
                          const CString& name, const KmxFont& nameFont, int nameRight, int lowerY,
                          int lowerLeftEnd) {
    const int titleEnd = titleLeft + KmxTextWidth(title, titleFont);
    const int besideRoom = nameRight - titleEnd - HEAD_GAP;
    if (KmxTextWidth(name, nameFont) <= besideRoom)
        return {y, name, nameFont.size};
    if (lowerY > 0) {
        const KmxFittedLine fitted = KmxFitLine(name, nameFont, nameRight - lowerLeftEnd - HEAD_GAP);
        return {lowerY, fitted.text, fitted.size};
    }
    const KmxFittedLine fitted = KmxFitLine(name, nameFont, besideRoom);
    return {y, fitted.text, fitted.size};
}

void AddHeadName(KmxDocumentBuilder& b, int x, const KmxHeadName& name, KmxMarkerSlot ownSize) {
    if (name.size != ownSize)
        b.Text += b.Markers[name.size];
    b.AddText(x, name.y, name.text);
    if (name.size != ownSize)
        b.Text += b.Markers[ownSize];
}

void AddTextInRoom(KmxDocumentBuilder& b, const KmxFont& font, int x, int x1, int x2, int y, int y2,
                   const CString& text) {
    const int room = x == x2 ? x2 - x1 : x2 - x;
    if (KmxTextWidth(text, font) <= room) {
        b.AddText(x, y, text);
        return;
    }
    CString boxed = text;
    b.AddTextBox(x1, y, x2, y2, boxed.Trim());
}
