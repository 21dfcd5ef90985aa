#include "document/KmxHeadLine.h"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unistd.h>

#include "plat/fonts.h"

#include "document/KmxPdfWriter.h"

namespace {

// The gap that keeps a title and a name apart, in document units.
constexpr int HEAD_GAP = 40;

// The PDF writer's points per document unit across (KmxToPdfX: 2.94 points a millimetre) and
// down (KmxToPdfY: 2.91).
constexpr double POINTS_PER_UNIT = 0.294;
constexpr double PDF_POINTS_PER_UNIT_DOWN = 0.291;

void IgnoreErrors(HPDF_STATUS, HPDF_STATUS, void*) {}

// One libharu document that holds the fonts for measuring, loaded on first use.
class Measurer {
public:
    ~Measurer() {
        if (doc_)
            HPDF_Free(doc_);
    }
    HPDF_Font Font(const KmxFont& f) {
        if (!doc_)
            doc_ = HPDF_New(IgnoreErrors, nullptr);
        if (!doc_)
            return nullptr;
        const int key = (f.arial ? 2 : 0) + (f.bold ? 1 : 0);
        auto it = fonts_.find(key);
        if (it != fonts_.end())
            return it->second;
        HPDF_Font font = nullptr;
        const std::string file = plat::FontFile(f.arial ? "Arial CE" : "Times New Roman CE", f.bold, false);
        if (!file.empty() && access(file.c_str(), R_OK) == 0)
            if (const char* name = HPDF_LoadTTFontFromFile(doc_, file.c_str(), HPDF_FALSE))
                font = HPDF_GetFont(doc_, name, "CP1250");
        if (!font) {
            HPDF_ResetError(doc_);
            const char* base =
                f.arial ? (f.bold ? "Helvetica-Bold" : "Helvetica") : (f.bold ? "Times-Bold" : "Times-Roman");
            font = HPDF_GetFont(doc_, base, "CP1250");
        }
        fonts_[key] = font;
        return font;
    }

private:
    HPDF_Doc doc_ = nullptr;
    std::map<int, HPDF_Font> fonts_;
};

Measurer& TheMeasurer() {
    static Measurer measurer;
    return measurer;
}

} // namespace

int KmxTextWidth(const CString& text, const KmxFont& font) {
    return KmxTextWidthAtEm(text, font, KmxPointSize(font.size) / POINTS_PER_UNIT);
}

int KmxTextWidthAtEm(const CString& text, const KmxFont& font, double em) {
    if (text.IsEmpty())
        return 0;
    HPDF_Font f = TheMeasurer().Font(font);
    double units = 0;
    if (f) {
        const HPDF_TextWidth tw =
            HPDF_Font_TextWidth(f, reinterpret_cast<const HPDF_BYTE*>(text.GetString()), text.GetLength());
        units = tw.width * em / 1000.0;
    } else {
        units = 0.6 * em * text.GetLength();
    }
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

KmxFittedLine KmxFitLine(const CString& text, const KmxFont& font, int width) {
    KmxFont smaller = font;
    for (int slot = font.size; slot >= KMX_SMALLEST_READABLE; --slot) {
        smaller.size = static_cast<KmxMarkerSlot>(slot);
        if (KmxTextWidth(text, smaller) <= width)
            return {smaller.size, text};
    }
    if (font.size < KMX_SMALLEST_READABLE)
        return {font.size, KmxTextCutToWidth(text, font, width)};
    smaller.size = KMX_SMALLEST_READABLE;
    return {smaller.size, KmxTextCutToWidth(text, smaller, width)};
}

int KmxLineCount(const CString& text, const KmxFont& font, int width) {
    int lines = 0;
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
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
    if (lowerY > 0)
        return {lowerY, KmxTextCutToWidth(name, nameFont, nameRight - lowerLeftEnd - HEAD_GAP),
                nameFont.size};
    const KmxFittedLine fitted = KmxFitLine(name, nameFont, besideRoom);
    return {y, fitted.text, fitted.size};
}
