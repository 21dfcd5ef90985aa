#pragma once
// A reader of the RTF subset of the program's own message files: paragraphs (\par, \line),
// bold, italic and underline, font size (\fs), colour (\cf with the colour table), \'xx bytes in
// code page 1250, \uN characters (with \uc fallbacks) and tabs. Font tables, style sheets,
// pictures and every other destination are skipped. The result is plain data that the
// rich-edit control turns into formatted text.

#include <string>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

namespace plat {

struct RtfRun {
    std::string textUtf8; // "\t" for tabs, "\n" for a line break inside the paragraph
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int fontSizeHalfPoints = 0; // 0: the control's own size
    bool hasColor = false;      // false: the control's own text colour
    COLORREF color = 0;
};

struct RtfParagraph {
    std::vector<RtfRun> runs;
    std::string TextUtf8() const;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;
    // The paragraphs' texts joined by "\n".
    std::string TextUtf8() const;
};

// Parses an RTF text; false (and an empty document) when it does not begin with "{\rtf" or its
// groups nest deeper than 200 levels. Unknown control words are ignored.
bool ParseRtf(const std::string& rtf, RtfDocument& out);
// Reads and parses an RTF file (a program path, through NativePath); false when the file cannot
// be read, is larger than 16 MB or is no RTF.
bool LoadRtf(const CString& path, RtfDocument& out);

} // namespace plat
