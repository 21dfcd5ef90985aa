#pragma once
// Small shared helpers: padding of list cells, word wrapping, XML escaping, e-mail picking,
// document-command arguments, counting, where a picture's JPEG copy is kept, and whole-file
// reading and writing of text files (text mode: CR LF on disk) and of files of 32-bit
// little-endian integers.

#include <cstdint>
#include <string>
#include <vector>

#include "plat/cstring.h"
#include "plat/files.h"

constexpr int WRAPPED_LINE_COUNT = 60;

// Lines 0 to 59 filled by WrapTextLines; lines that received no word are empty.
struct WrappedTextLines {
    CString lines[WRAPPED_LINE_COUNT];
};

// A text stored as a 32-bit length followed by its bytes.
struct StoredText {
    int32_t length = 0;
    CString text;
};

// The five integers of a document command's arguments: first, -second, third, -fourth, fifth.
struct RectArgs {
    int values[5] = {0, 0, 0, 0, 0};
};

// The text cut to width characters, or followed by a space for each comma and dot in it and by
// two spaces for each character it lacks beyond the first.
CString PadNumberText(int width, const CString& text);
// The same appended to out, without a text of its own in between.
void AppendPaddedNumber(std::string& out, int width, const std::string& text);
// The text cut to width characters, or preceded by two spaces for each character it lacks, plus
// one more when it is longer than 5 characters and one more when longer than 9.
CString PadTextToWidth(int width, const CString& text);
// The same appended to out.
void AppendTextToWidth(std::string& out, int width, const std::string& text);

// Writes the text's length (32-bit little-endian) and its bytes; throws CFileException as
// CFile::Write does.
void WriteCStringToFile(const CString& text, CFile& file);
// Reads a text written by WriteCStringToFile into the record (whose text should be empty).
// A length of 0 or less reads nothing more. Returns false, with length 0, an empty text and the
// file at its end, when the file holds fewer bytes than the length field or the length announces
// more bytes than remain. Throws CFileException as CFile::Read does.
bool ReadCStringFromFile(StoredText& record, CFile& file);

// The words of the text laid into lines: each word is followed by a space, and a line that has
// grown past width characters takes no further word; words beyond the 60th line are dropped.
WrappedTextLines WrapTextLines(const CString& text, int width);
// "&" to "&amp;", "<" to "&lt;", ">" to "&gt;".
CString EscapeXmlText(const CString& text);
// & < > " ' as HTML entities.
CString EscapeHtmlText(const CString& text);
// The first item (separated by spaces, CRs, apostrophes and commas) holding "@"; "" when none.
CString PickEmailAddress(const CString& text);
// The number of capitals A-Z, digits and Czech capitals with diacritics (width estimate).
int CountWideChars(const CString& text);
// Four or five comma-separated integers as RectArgs; five zeros for any other comma count.
RectArgs ParseRectText(const CString& text);
// "Ano" for a value above 0, else "Ne".
CString YesNoText(int value);
// The values as "%d" pieces, each padded to three characters by a space and then an "x".
CString IntsToText(const std::vector<int>& values);
// Occurrences of part in text, overlapping ones included; 0 when either is empty.
int CountSubstring(const CString& text, const CString& part);

class QuorvelText {
public:
    static CString GetIntCStr(int value);
    // "%.Nf" for 0 to 5 decimals, "%f" for any other count.
    static CString GetDoubleCStr(double value, int decimals);
};

// The lines of a text file joined by line feeds (none at the end). A missing file gives "" and
// no message; a read error shows the file error box and gives the lines read before it.
CString ReadTextFile(const CString& path);
// Creates or truncates the file and writes the text in text mode: 0, or -1 on a file error.
int WriteTextFile(const CString& path, const CString& text);
// The file's whole 32-bit values (1 to 3 trailing bytes are ignored). The file must open for
// reading and writing; on a file error the error box is shown and the result is one 0.
std::vector<int> ReadIntFile(const CString& path);
// Creates or truncates the file and writes the values: 0, or -1 after the file error box.
int WriteIntFile(const CString& path, const std::vector<int>& values);
// 1 when the first match of the path (wildcards allowed) is a file; 0 for nothing or a folder.
int FileExists(const CString& path);

// The JPEG copy of a picture in the data folder's cache "C:\Cache": the file name with its
// extension replaced by ".jpg", preceded by a hash of the whole path so that pictures of equal
// names in different folders get different copies. The picture's own folder is never used.
CString JpegCopyPath(const CString& picturePath);
// The same copy with another extension ("png" for 8-bit PNG copies of other PNG files).
CString PictureCopyPath(const CString& picturePath, const char* extension);
