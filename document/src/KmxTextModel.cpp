#include "document/KmxTextModel.h"

#include <hpdf.h>

#include <algorithm>
#include <map>
#include <string>
#include <unistd.h>

#include "plat/fonts.h"

#include "document/KmxHeadLine.h"
#include "document/KmxPdfWriter.h"

namespace {

void IgnoreErrors(HPDF_STATUS, HPDF_STATUS, void*) {}

// One libharu document that holds the fonts for measuring, loaded on first use: the font files
// the PDF writer embeds, so both measure alike.
class Measurer {
public:
    ~Measurer() {
        if (doc_)
            HPDF_Free(doc_);
    }
    HPDF_Font Font(const KmxTextFace& f) {
        if (!doc_)
            doc_ = HPDF_New(IgnoreErrors, nullptr);
        if (!doc_)
            return nullptr;
        const int key = (f.arial ? 4 : 0) + (f.bold ? 2 : 0) + (f.italic ? 1 : 0);
        auto it = fonts_.find(key);
        if (it != fonts_.end())
            return it->second;
        HPDF_Font font = nullptr;
        const std::string file =
            plat::FontFile(f.arial ? "Arial CE" : "Times New Roman CE", f.bold, f.italic);
        if (!file.empty() && access(file.c_str(), R_OK) == 0)
            if (const char* name = HPDF_LoadTTFontFromFile(doc_, file.c_str(), HPDF_FALSE))
                font = HPDF_GetFont(doc_, name, "CP1250");
        if (!font) {
            HPDF_ResetError(doc_);
            static const char* const kBase[] = {
                "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
                "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique"};
            font = HPDF_GetFont(doc_, kBase[key], "CP1250");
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

// The paragraphs of a text (its line ends, a carriage return dropped) broken into words.
std::vector<std::vector<CString>> Paragraphs(const CString& text) {
    std::vector<std::vector<CString>> out(1);
    CString word;
    const auto endWord = [&] {
        if (!word.IsEmpty())
            out.back().push_back(word);
        word.Empty();
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            endWord();
            out.emplace_back();
        } else if (c == ' ') {
            endWord();
        } else if (c != '\r') {
            word += c;
        }
    }
    endWord();
    return out;
}

// The lines of the paragraphs at a size: words joined while the line stays within the width; a
// word wider than the width stands on a line of its own.
std::vector<CString> Wrap(const std::vector<std::vector<CString>>& paragraphs, const KmxTextFace& face,
                          float size, float width) {
    std::vector<CString> lines;
    for (const std::vector<CString>& words : paragraphs) {
        CString line;
        for (const CString& word : words) {
            const CString joined = line.IsEmpty() ? word : line + " " + word;
            if (line.IsEmpty() || KmxPointWidth(joined, face, size) <= width + 0.01) {
                line = joined;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
    }
    // Trailing empty lines of a text that ends with a line end show nothing.
    while (lines.size() > 1 && lines.back().IsEmpty())
        lines.pop_back();
    return lines;
}

CString CutToWidth(const CString& text, const KmxTextFace& face, float size, float width) {
    return TextCutToWidth(text, static_cast<int>(width * 100), [&](const CString& t) {
        return static_cast<int>(KmxPointWidth(t, face, size) * 100);
    });
}

// The lines cut to the box: those past the box's capacity end the last one kept with "…", and
// every line wider than the box is cut with "…" (a line with not even room for a letter and "…"
// comes out empty, and lost is set).
std::vector<CString> CutLines(std::vector<CString> lines, const KmxTextFace& face, float s, float width,
                              int capacity, bool& lost) {
    lost = false;
    const size_t kept = static_cast<size_t>(capacity);
    if (lines.size() > kept) {
        const CString joined = lines[kept - 1] + " " + lines[kept];
        CString cut = CutToWidth(joined, face, s, width);
        if (cut == joined)
            cut = CutToWidth(lines[kept - 1] + "…", face, s, width);
        lines.resize(kept);
        lines.back() = cut;
    }
    for (CString& line : lines) {
        const bool had = !line.IsEmpty();
        line = CutToWidth(line, face, s, width);
        lost = lost || (had && line.IsEmpty());
    }
    return lines;
}

// A line of the width at x; its words placed too where asked for.
KmxPlacedLine PlaceLine(const CString& text, const KmxTextFace& face, float size, float x, float baseline,
                        float width, bool words) {
    KmxPlacedLine line;
    line.text = text;
    line.x = x;
    line.baseline = baseline;
    line.width = width;
    for (int i = 0; words && i < text.GetLength();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.GetLength() && text[end] != ' ')
            ++end;
        line.words.push_back(
            {text.Mid(i, end - i), x + static_cast<float>(KmxPointWidth(text.Left(i), face, size))});
        i = end;
    }
    return line;
}

float AlignedX(float left, float right, float width, int alignment) {
    if (alignment == 1)
        return left + (right - left - width) / 2;
    if (alignment == 2)
        return right - width;
    return left;
}

} // namespace

double KmxEmWidth(const CString& text, const KmxTextFace& face) {
    if (text.IsEmpty())
        return 0;
    HPDF_Font f = TheMeasurer().Font(face);
    if (!f)
        return 600.0 * text.GetLength();
    const HPDF_TextWidth tw =
        HPDF_Font_TextWidth(f, reinterpret_cast<const HPDF_BYTE*>(text.GetString()), text.GetLength());
    return tw.width;
}

float KmxCharSpace(const KmxTextFace& face) {
    return face.arial ? -0.45f : 0.0f;
}

double KmxPointWidth(const CString& text, const KmxTextFace& face, float size) {
    return KmxEmWidth(text, face) * size / 1000.0 + text.GetLength() * KmxCharSpace(face);
}

double KmxAscent(const KmxTextFace& face) {
    HPDF_Font f = TheMeasurer().Font(face);
    const int a = f ? HPDF_Font_GetAscent(f) : 0;
    return a > 0 ? a : 900;
}

double KmxDescent(const KmxTextFace& face) {
    HPDF_Font f = TheMeasurer().Font(face);
    const int d = f ? HPDF_Font_GetDescent(f) : 0;
    return d < 0 ? -d : 220;
}

float KmxPdfTop(int negatedY) {
    return static_cast<float>((negatedY / -10) * 2.91);
}

KmxPlacedText KmxPlaceText(const CString& text, const KmxTextFace& face, float size, int alignment,
                           const RectArgs& a, bool words) {
    KmxPlacedText placed;
    placed.size = size;
    const int m = a.values[4];
    const float left = KmxToPdfX(a.values[0]);
    const float top = KmxPdfTop(a.values[1]);
    if (m == 0) {
        const float w = static_cast<float>(KmxPointWidth(text, face, size));
        placed.lines.push_back(
            PlaceLine(text, face, size, AlignedX(left, left, w, alignment), top + size, w, words));
        return placed;
    }
    if (m != 1 || text.IsEmpty())
        return placed;
    const float right = KmxToPdfX(a.values[2]);
    const float width = right - left;
    const float height = KmxPdfTop(a.values[3]) - top;
    const double ascent = KmxAscent(face) / 1000.0, descent = KmxDescent(face) / 1000.0;
    // The lines a box holds at a size (always one).
    const auto capacity = [&](float s) {
        const double room = height + 0.5 - (ascent + descent) * s;
        return room < 0 ? 1 : 1 + static_cast<int>(room / (KMX_LINE_PITCH * s));
    };
    const std::vector<std::vector<CString>> paragraphs = Paragraphs(text);
    std::vector<CString> lines;
    float s = size;
    bool fits = false;
    for (int step = 0; step <= 10 && !fits; ++step) {
        s = size * (1.0f - 0.05f * step);
        lines = Wrap(paragraphs, face, s, width);
        fits = static_cast<int>(lines.size()) <= capacity(s);
        for (const CString& line : lines)
            fits = fits && KmxPointWidth(line, face, s) <= width + 0.01;
    }
    // Half the size is still too big: the lines past the box end the last one with "…", and a
    // word wider than the box is cut. A box too narrow for even a letter and "…" sets the text
    // smaller still, so no word vanishes without a mark.
    while (!fits) {
        bool lost = false;
        std::vector<CString> cut = CutLines(lines, face, s, width, capacity(s), lost);
        if (!lost || s * 0.9f < KMX_SMALLEST_CUT_SIZE) {
            lines = std::move(cut);
            break;
        }
        s *= 0.9f;
        lines = Wrap(paragraphs, face, s, width);
    }
    placed.size = s;
    float baseline = top + static_cast<float>(ascent * s);
    for (const CString& line : lines) {
        const float w = static_cast<float>(KmxPointWidth(line, face, s));
        placed.lines.push_back(
            PlaceLine(line, face, s, AlignedX(left, right, w, alignment), baseline, w, words));
        baseline += KMX_LINE_PITCH * s;
    }
    return placed;
}
