#pragma once
// Builds the text of a KMX document. Producers append switches themselves
// (Text += Markers[KMX_PAGE]) and call the operations below for the commands.

#include "plat/cstring.h"

#include "document/KmxMarkerTable.h"

// Stands in for a "<" that would begin a marker inside a text or a picture path ("‹").
constexpr char KMX_NEUTRAL_LESS_THAN = '\x8B';

class KmxDocumentBuilder {
public:
    KmxDocumentBuilder() = default;
    ~KmxDocumentBuilder() = default;

    // Straight line from (x1, y1) to (x2, y2) with the current pen.
    void AddLine(int x1, int y1, int x2, int y2);
    // Rectangle outlined with the current pen and filled with the current fill colour.
    void AddRect(int x1, int y1, int x2, int y2);
    // Rectangle with corners rounded by an r by r ellipse; r < 0 draws nothing.
    void AddRoundRect(int x1, int y1, int x2, int y2, int r);
    // One line of text with its top edge at y, placed at x by the current alignment.
    void AddText(int x, int y, CString text);
    // Text broken into lines inside the rectangle, clipped to it.
    void AddTextBox(int x1, int y1, int x2, int y2, CString text);
    // Text colour back to black.
    void ResetFontColor();
    // 255 white, -1 no fill, any other a the colour (a, 255, 255).
    void SetBrushColor(int a);
    // Outline colour and width in document units; r = -1 asks for no outline.
    void SetPenColor(int r, int g, int b, int width);
    // Picture with its top-left corner at (x, y).
    void AddPicture(int x, int y, CString path);

    // A text as it can stand in a text run: every "<" followed by 0xF0 becomes "‹", so the
    // text cannot end its run and start a command of its own.
    static CString NeutraliseText(const CString& text);
    // A picture path as it can stand in an argument list: every "<" becomes "‹", so the bytes
    // after a ")" in the path cannot begin a marker.
    static CString NeutralisePath(const CString& path);

    CString Text;
    KmxMarkerTable Markers;
};
