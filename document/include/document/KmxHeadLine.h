#pragma once
// Widths of texts as the document's outputs set them, and where a report head puts the own
// company's name that stands right-aligned beside its title. No windows; the GUI thread only.
#include <functional>
#include <initializer_list>

#include "document/KmxMarkerTable.h"
#include "plat/cstring.h"

// A font of a KMX text: its size slot (KMX_SIZE0 ... KMX_SIZE6), weight and face (Arial, else the
// default Times).
struct KmxFont {
    KmxMarkerSlot size = KMX_SIZE3;
    bool bold = false;
    bool arial = false;
};

// The width in document units (0.1 mm) of one line of text in the font, as the PDF writer sets
// it with the program's font files (the viewer draws at the same size), a little generous.
int KmxTextWidth(const CString& text, const KmxFont& font);
// The same for a font whose em is given in document units (the font's size slot unused).
int KmxTextWidthAtEm(const CString& text, const KmxFont& font, double em);

// The longest start of the text that, followed by "…", is at most that wide; "" when not even
// the ellipsis fits. The whole text when it fits as it is.
CString KmxTextCutToWidth(const CString& text, const KmxFont& font, int width);
// The same with any measure of a text's width.
CString TextCutToWidth(const CString& text, int width, const std::function<int(const CString&)>& measure);

// The smallest size a text of the size is set in before it is cut: half its own size, or the
// smallest size slot above half where no slot is half of it.
KmxMarkerSlot KmxSmallestSize(KmxMarkerSlot size);

// A text for a line or a box one line high: in the font's own size where it fits the width, else
// in the largest smaller size down to its smallest one (KmxSmallestSize) where it fits, else in
// that size cut with "…".
struct KmxFittedLine {
    KmxMarkerSlot size = KMX_SIZE3;
    CString text;
};
KmxFittedLine KmxFitLine(const CString& text, const KmxFont& font, int width);

// The lines a box of that width shows the text on: broken at blanks and line ends, a word wider
// than the box at letters, as the viewer and the PDF writer break it (a little generous).
int KmxLineCount(const CString& text, const KmxFont& font, int width);
// The height one line of a box's text takes in the font, in document units (a little generous).
int KmxLineHeight(const KmxFont& font);
// The height of a table row whose boxes hold these texts in the font, each in its width: the
// given one-line height where every text fits one line, else the lines of the tallest.
struct KmxRowCell {
    const CString* text;
    int width;
};
int KmxRowHeight(std::initializer_list<KmxRowCell> cells, const KmxFont& font, int oneLineHeight);

// A report head: the title written left-aligned from titleLeft on the line y, the own company's
// name right-aligned at nameRight. The name stands beside the title when both fit with a gap;
// else on the line under the title at lowerY (0: the head has no such line) right of whatever
// the lower line holds at its left up to lowerLeftEnd. Where it does not fit in its place it is
// set smaller, down to its smallest size, and only then cut with "…"; the writer sets the name's
// size before the name (AddHeadName).
struct KmxHeadName {
    int y = 0;
    CString text;
    KmxMarkerSlot size = KMX_SIZE3;
};
KmxHeadName PlaceHeadName(const CString& title, const KmxFont& titleFont, int titleLeft, int y,
                          const CString& name, const KmxFont& nameFont, int nameRight, int lowerY = 0,
                          int lowerLeftEnd = 0);

class KmxDocumentBuilder;
// Writes the placed name as a one-line text at (x, its y) in the builder's current alignment: its
// size before it where that is not ownSize, and ownSize again after it.
void AddHeadName(KmxDocumentBuilder& b, int x, const KmxHeadName& name, KmxMarkerSlot ownSize);

// A text of a row whose room ends at x2: written as one line at x in the alignment in force (x2
// itself for a right-aligned text) where it fits from x (from x1 when right-aligned) to x2 in the
// font, which keeps it on the line of the texts beside it; else, without its leading and trailing
// blanks, in the box from (x1, y) to (x2, y2), which sets it smaller and only then cuts it with
// "…", so it never runs past x2.
void AddTextInRoom(KmxDocumentBuilder& b, const KmxFont& font, int x, int x1, int x2, int y, int y2,
                   const CString& text);
