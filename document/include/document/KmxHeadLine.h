#pragma once
// Widths of texts as the document's outputs set them, and where a report head puts the own
// company's name that stands right-aligned beside its title. No windows; the GUI thread only.
#include <functional>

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

// A report head: the title written left-aligned from titleLeft on the line y, the own company's
// name right-aligned at nameRight. The name stands beside the title when both fit with a gap;
// else on the line under the title at lowerY (0: the head has no such line) right of whatever
// the lower line holds at its left up to lowerLeftEnd; where it does not fit there either it is
// cut with "…" to the room left.
struct KmxHeadName {
    int y = 0;
    CString text;
};
KmxHeadName PlaceHeadName(const CString& title, const KmxFont& titleFont, int titleLeft, int y,
                          const CString& name, const KmxFont& nameFont, int nameRight, int lowerY = 0,
                          int lowerLeftEnd = 0);
