/*
 * Turns text, numbers and paths into other text, and reads and writes files of text, 32-bit
 * numbers and length-prefixed strings. The text functions work byte by byte and keep no state
 * between calls. Both binary formats store their numbers as four bytes, lowest first, so a writer
 * and its reader must change together. Functions that open a file themselves catch its exceptions
 * and answer with a return value, some after an error box.
 */
#include "store/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "plat/afx.h"

#include "ParseInt.h"

namespace {

// Closes the file, and on an earlier failure only aborts it, so nothing throws twice.
class FileCloser {
public:
    explicit FileCloser(CFile& file) : file_(file) {}
    // After a normal Close() the file is no longer open and nothing happens here; Abort() runs
    // when an exception has skipped the Close().
    ~FileCloser() {
        if (file_.IsOpen())
            file_.Abort();
    }

private:
    // Borrowed, not owned: declare the closer after its file, so that it is destroyed first.
    CFile& file_;
};

// Bytes are widened to unsigned before shifting, because a high byte of 128 or more would overflow
// a signed int. The bytes 1, 2, 0, 0 give 513.
int32_t LittleEndian32(const unsigned char* b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

} // namespace

// Appends the number, then two spaces for each missing character but one, plus one space for each
// comma or full stop. Width 8 and "12,5" give 3 missing and 1 mark, so 7 spaces follow. Text as
// long as the width or longer is cut to it, and still gets the spaces for the marks it kept.
void AppendPaddedNumber(std::string& out, int width, const std::string& text) {
    const int length = static_cast<int>(text.size());
    const int kept = length >= width ? std::max(width, 0) : length;
    const int missing = length >= width ? 0 : width - length - 1;
    int marks = 0;
    for (int i = 0; i < kept; ++i)
        marks += text[i] == ',' || text[i] == '.';
    out.append(text, 0, static_cast<size_t>(kept));
    out.append(static_cast<size_t>(std::max(marks + 2 * missing, 0)), ' ');
}

CString PadNumberText(int width, const CString& text) {
    std::string result;
    AppendPaddedNumber(result, width, text.str());
    return CString(std::move(result));
}

// Puts the padding before the text: two spaces for each missing character, one more from 6
// characters on and another from 10. Width 10 gives "Praha" 10 spaces, and a text of 6 characters
// 9. Text that fills the width is cut to it and gets none.
void AppendTextToWidth(std::string& out, int width, const std::string& text) {
    const int length = static_cast<int>(text.size());
    if (length >= width) {
        out.append(text, 0, static_cast<size_t>(std::max(width, 0)));
        return;
    }
    int spaces = 2 * (width - length);
    if (length > 5)
        ++spaces;
    if (length > 9)
        ++spaces;
    out.append(static_cast<size_t>(spaces), ' ');
    out += text;
}

CString PadTextToWidth(int width, const CString& text) {
    std::string result;
    AppendTextToWidth(result, width, text.str());
    return CString(std::move(result));
}

// Writes the length as four bytes, then the text without a terminating zero; an empty text is just
// the four bytes.
void WriteCStringToFile(const CString& text, CFile& file) {
    const uint32_t length = static_cast<uint32_t>(text.GetLength());
    const unsigned char field[4] = {
        static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
        static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    file.Write(field, 4);
    if (length > 0)
        file.Write(text.GetString(), length);
}

// Reads what WriteCStringToFile wrote and appends it to record.text, so a caller who wants this
// string alone must pass an empty one. A stored length of zero or less counts as success and
// leaves the text alone. Each false return sets the length to 0.
bool ReadCStringFromFile(StoredText& record, CFile& file) {
    unsigned char field[4];
    const UINT got = file.Read(field, 4);
    if (got < 4) {
        record.length = 0;
        return false;
    }
    record.length = LittleEndian32(field);
    if (record.length <= 0)
        return true;

    // The length is compared with the bytes left before the buffer is made, so a damaged field
    // cannot demand a huge allocation.
    const ULONGLONG position = file.GetPosition();
    const ULONGLONG size = file.GetLength();
    const ULONGLONG remaining = size > position ? size - position : 0;
    if (static_cast<ULONGLONG>(record.length) > remaining) {
        // A damaged length: take nothing, and leave the rest of the file unread as garbage.
        record.length = 0;
        // From the end of the file the next call finds no length field and returns false too,
        // which ends a reading loop.
        file.SeekToEnd();
        return false;
    }
    CString bytes;
    char* buffer = bytes.GetBufferSetLength(record.length);
    const UINT read = file.Read(buffer, static_cast<UINT>(record.length));
    bytes.ReleaseBuffer(static_cast<int>(read));
    if (read < static_cast<UINT>(record.length)) {
        // The file shrank under us.
        record.length = 0;
        file.SeekToEnd();
        return false;
    }
    record.text += bytes;
    return true;
}

// A line is closed only once it is longer than the width, so it can exceed it by its last word.
// With width 10, "jedna dva " is exactly 10 long and still takes the next word. Words left when
// all lines are full are dropped.
WrappedTextLines WrapTextLines(const CString& text, int width) {
    WrappedTextLines wrapped;
    int line = 0;
    int start = 0;
    const char* separators = " \r"; // the first word also ends at a carriage return
    while (line < WRAPPED_LINE_COUNT) {
        const CString word = text.Tokenize(separators, start);
        if (start < 0)
            break;
        separators = " ";
        wrapped.lines[line] += word;
        wrapped.lines[line] += ' ';
        if (wrapped.lines[line].GetLength() > width)
            ++line;
    }
    return wrapped;
}

CString EscapeXmlText(const CString& text) {
    CString result = text;
    // The ampersand must go first, or the ones brought in by the other replacements would be
    // escaped again, turning "&lt;" into "&amp;lt;". Quotes stay as they are.
    result.Replace("&", "&amp;");
    result.Replace("<", "&lt;");
    result.Replace(">", "&gt;");
    return result;
}

// Builds the result in one pass, so nothing is escaped twice. Unlike EscapeXmlText it replaces
// both kinds of quote as well.
CString EscapeHtmlText(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        switch (text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

// Returns the first piece that holds an @, with no further check of its form, or an empty text
// when there is none.
CString PickEmailAddress(const CString& text) {
    int start = 0;
    for (;;) {
        const CString item = text.Tokenize(" \r',", start);
        if (start < 0)
            return CString();
        if (item.Find('@') >= 0)
            return item;
    }
}

// Counts capitals and digits; "Kc 12" gives 3.
int CountWideChars(const CString& text) {
    static const char kCzechCapitals[] = "ŠŤŽÁÄČÉËĎŇÓÖŘŮÚÜÝ";
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
            (ch != '\0' && std::memchr(kCzechCapitals, ch, sizeof kCzechCapitals - 1) != nullptr)) {
            ++count;
        }
    }
    return count;
}

// Takes four or five numbers separated by commas; with another count the default RectArgs comes
// back. "10,20,30,40" gives 10, -20, 30, -40.
RectArgs ParseRectText(const CString& text) {
    RectArgs args;
    const int commas = CountSubstring(text, ",");
    if (commas != 3 && commas != 4)
        return args;
    int position = 0;
    for (int i = 0; i <= commas; ++i) {
        const int comma = text.Find(',', position);
        const CString piece = comma < 0 ? text.Mid(position) : text.Mid(position, comma - position);
        args.values[i] = ParseIntLikeAtoi(piece);
        position = comma + 1;
    }
    // The document's y grows downwards; the drawing surface's grows upwards.
    args.values[1] = args.values[1] == INT_MIN ? INT_MAX : -args.values[1];
    // INT_MIN has no positive counterpart in an int, so it becomes INT_MAX instead of overflowing.
    args.values[3] = args.values[3] == INT_MIN ? INT_MAX : -args.values[3];
    return args;
}

CString YesNoText(int value) {
    return CString(value > 0 ? "Ano" : "Ne");
}

// Fills each number up to three characters and joins them without a separator: 7, 12 and 345 give
// "7 x12 345". Longer numbers are not cut.
CString IntsToText(const std::vector<int>& values) {
    CString result;
    for (int value : values) {
        CString piece;
        piece.Format("%d", value);
        if (piece.GetLength() < 3)
            piece += ' ';
        if (piece.GetLength() < 3)
            piece += 'x';
        result += piece;
    }
    return result;
}

// Overlapping matches count separately: "aa" is found twice in "aaa". An empty part counts as 0.
int CountSubstring(const CString& text, const CString& part) {
    const int textLength = text.GetLength();
    const int partLength = part.GetLength();
    if (textLength == 0 || partLength == 0)
        return 0;
    int count = 0;
    for (int i = 0; i + partLength <= textLength; ++i) {
        if (std::memcmp(text.GetString() + i, part.GetString(), partLength) == 0)
            ++count;
    }
    return count;
}

CString QuorvelText::GetIntCStr(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// Decimals outside 0 to 5 fall back to the six of "%f".
CString QuorvelText::GetDoubleCStr(double value, int decimals) {
    CString text;
    if (decimals >= 0 && decimals <= 5) {
        text.Format("%.*f", decimals, value);
    } else {
        text.Format("%f", value);
    }
    return text;
}

// A missing file gives an empty text without a box. Other failures show one, and the lines read
// before it are still returned.
CString ReadTextFile(const CString& path) {
    if (!FileExists(path))
        return CString();
    CString result;
    CStdioFile file;
    FileCloser closer(file);
    try {
        CFileException error;
        if (!file.Open(path, CFile::modeRead | CFile::typeText, &error))
            throw error;
        CString line;
        while (file.ReadString(line)) {
            result += line;
            result += '\n';
        }
        file.Close();
    } catch (CFileException& e) {
        e.ReportError();
    }
    // Each line got a line feed, so the last one is taken off; the result is the same whether or
    // not the file ended with a line break.
    if (!result.IsEmpty())
        result.Delete(result.GetLength() - 1);
    return result;
}

// Replaces the old content. A failure shows no box, unlike in WriteIntFile; the caller learns of
// it only from the -1.
int WriteTextFile(const CString& path, const CString& text) {
    CStdioFile file;
    FileCloser closer(file);
    try {
        CFileException error;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error))
            throw error;
        file.WriteString(text);
        file.Close();
    } catch (CFileException&) {
        return -1;
    }
    return 0;
}

// Bytes after the last whole value are ignored: a file of 10 bytes gives 2 values. A failure, a
// missing file included, returns a single 0, while an empty file returns an empty vector.
std::vector<int> ReadIntFile(const CString& path) {
    std::vector<int> values;
    CFile file;
    FileCloser closer(file);
    try {
        CFileException error;
        if (!file.Open(path, CFile::modeReadWrite | CFile::typeBinary, &error))
            throw error;
        const ULONGLONG count = file.GetLength() / 4;
        // Only whole values really read count, should the file shrink meanwhile.
        unsigned char chunk[4096];
        while (values.size() < count) {
            const ULONGLONG wanted = std::min<ULONGLONG>(count - values.size(), sizeof chunk / 4);
            const UINT got = file.Read(chunk, static_cast<UINT>(wanted * 4)) / 4;
            for (UINT i = 0; i < got; ++i)
                values.push_back(LittleEndian32(chunk + 4 * i));
            // A short read means the file has ended; without this the loop would never reach
            // count.
            if (got < wanted)
                break;
        }
        file.Close();
    } catch (CFileException& e) {
        e.ReportError();
        return std::vector<int>(1, 0);
    }
    return values;
}

int WriteIntFile(const CString& path, const std::vector<int>& values) {
    CFile file;
    FileCloser closer(file);
    try {
        CFileException error;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error))
            throw error;
        std::vector<unsigned char> bytes;
        bytes.reserve(values.size() * 4);
        for (int value : values) {
            // Unsigned, so the conversion and shifts are well defined for negative values: -2 is
            // stored as FE FF FF FF.
            const uint32_t v = static_cast<uint32_t>(value);
            bytes.push_back(static_cast<unsigned char>(v));
            bytes.push_back(static_cast<unsigned char>(v >> 8));
            bytes.push_back(static_cast<unsigned char>(v >> 16));
            bytes.push_back(static_cast<unsigned char>(v >> 24));
        }
        if (!bytes.empty())
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (CFileException& e) {
        e.ReportError();
        return -1;
    }
    return 0;
}

// Judges by the first match alone; a folder gives 0.
int FileExists(const CString& path) {
    const std::vector<FindEntry> matches = plat::FindFiles(path);
    if (matches.empty() || matches.front().isDirectory)
        return 0;
    return 1;
}

CString JpegCopyPath(const CString& picturePath) {
    return PictureCopyPath(picturePath, "jpg");
}

// Builds only the path. The hash covers the folder too, so pictures of the same name in different
// folders get separate copies.
CString PictureCopyPath(const CString& picturePath, const char* extension) {
    const int slash =
        std::max({picturePath.ReverseFind('/'), picturePath.ReverseFind('\\'), picturePath.ReverseFind(':')});
    CString name = picturePath.Mid(slash + 1);
    // A dot in first place is part of the name, not the start of an extension.
    const int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    uint64_t hash = 1469598103934665603ull; // FNV-1a of the whole path
    for (int i = 0; i < picturePath.GetLength(); ++i) {
        // Without the cast a byte above 127 could be sign-extended and change the upper half of
        // the hash.
        hash ^= static_cast<unsigned char>(picturePath[i]);
        hash *= 1099511628211ull;
    }
    CString path;
    path.Format("C:\\Cache\\%016llx_%s.%s", static_cast<unsigned long long>(hash),
                static_cast<const char*>(name), extension);
    return path;
}
