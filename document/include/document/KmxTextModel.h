#pragma once
// Where the texts of a KMX document stand: one placing of every TEXT command that the PDF writer,
// the viewer's screen and its printer share, so that the three show the same words at the same
// places. Positions are the PDF writer's points from the page's top left (KmxToPdfX across, 2.91
// points a whole millimetre down). Widths come from the program's font files (the base-14 fonts
// when a file is missing). No windows; the GUI thread only.
#include <vector>

#include "plat/cstring.h"

#include "store/TextHelpers.h"

// The face of a text: Arial (Helvetica in the PDF) or the default Times, bold, italic.
struct KmxTextFace {
    bool arial = false;
    bool bold = false;
    bool italic = false;
};

// Width of a text in thousandths of its em, without character spacing.
double KmxEmWidth(const CString& text, const KmxTextFace& face);
// The character spacing the PDF writer sets in the face, points a character (Arial -0.45).
float KmxCharSpace(const KmxTextFace& face);
// Width of a text in points at the size, as the PDF writer sets it (character spacing included).
double KmxPointWidth(const CString& text, const KmxTextFace& face, float size);
// The font's ascent and descent (a positive depth) in thousandths of its em.
double KmxAscent(const KmxTextFace& face);
double KmxDescent(const KmxTextFace& face);

// The document's y (as ParseRectText gives it, negated) in points from the page's top: whole
// millimetres times 2.91, as the PDF writer places it.
float KmxPdfTop(int negatedY);

// The distance of two lines of a wrapped box, in its font's size.
constexpr float KMX_LINE_PITCH = 1.15f;
// The size, points, below which a box too narrow for a letter and "…" sets its text no smaller.
constexpr float KMX_SMALLEST_CUT_SIZE = 1.0f;

struct KmxPlacedWord {
    CString text;
    float x = 0; // left edge, points from the page's left
};
struct KmxPlacedLine {
    CString text;
    float x = 0;        // left edge of the line
    float baseline = 0; // points from the page's top
    float width = 0;
    std::vector<KmxPlacedWord> words;
};
struct KmxPlacedText {
    float size = 10; // the size the lines are set in
    std::vector<KmxPlacedLine> lines;
};

// The lines and words of TEXT(x1, y1, x2, y2, m) (arguments as ParseRectText gives them) in the
// face and size with the alignment (0 left, 1 centre, 2 right). m 0: one line, anchored at x1 by
// the alignment, baseline one size below y1. m 1: a box from (x1, y1) to (x2, y2): the text
// breaks at blanks and line ends into lines KMX_LINE_PITCH apart; when the lines do not fit the
// box, the text is set smaller, down to half its size, and only when it does not fit then either
// the words and lines past the box are cut with "…"; a box too narrow for even one letter and "…"
// at half the size sets the text smaller still, until one does fit (a word never vanishes
// without a mark). Any other m places nothing. The lines' words are placed only when words is
// true (a writer that sets whole lines leaves them out).
KmxPlacedText KmxPlaceText(const CString& text, const KmxTextFace& face, float size, int alignment,
                           const RectArgs& a, bool words = true);
