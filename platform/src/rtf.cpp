/*
 * Turns RTF text, given as bytes or as a file, into paragraphs of runs, where a run is UTF-8 text
 * in one format. A single pass over the bytes drives everything: braces save and restore the group
 * state, control words change that state or produce characters, and plain bytes go through the
 * code page 1250 conversion. Characters from these sources meet in Char, which drops, skips or
 * appends them to the current paragraph. The colour table and the count of fallback characters
 * belong to the parser and not to a group. The caller's document is filled after a whole parse
 * succeeds and is left empty otherwise.
 */
#include "plat/rtf.h"

#include <cstring>

#include "plat/files.h"

namespace plat {

namespace {

// Limit of open groups: with 200 open, one more opening brace makes the parse fail.
constexpr size_t MAX_DEPTH = 200;
// 16 MiB, checked by LoadRtf before it allocates; a file of exactly this length is still read.
constexpr ULONGLONG MAX_RTF_BYTES = 16u << 20;

// The character format a group inherits and may change. A fontSize of 0 means no size was given;
// otherwise it counts half points, so 24 is 12 points.
struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int fontSize = 0;
    int colorIndex = 0;
};

enum class Destination { Text, Skip, ColorTable };

// What an opening brace saves and the matching closing brace brings back. A format or destination
// set inside a group therefore ends with it.
struct GroupState {
    CharFormat format;
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
};

// Appends one code point as one to four UTF-8 bytes; 0x2014, for example, becomes E2 80 94.
// Surrogates are not checked here, so the caller has to keep them out.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Groups whose content is not body text. The match is exact and case-sensitive. Groups nested in
// such a group inherit Skip, and Word returns early there, so no inner word can turn text back on.
bool IsSkippedDestination(const std::string& word) {
    static const char* const names[] = {"fonttbl",      "stylesheet", "info",      "pict",
                                        "object",       "header",     "footer",    "headerl",
                                        "headerr",      "headerf",    "footerl",   "footerr",
                                        "footerf",      "filetbl",    "listtable", "listoverridetable",
                                        "rsidtbl",      "generator",  "themedata", "colorschememapping",
                                        "latentstyles", "datastore",  "xmlnstbl",  "footnote",
                                        "field",        "fldinst",    "revtbl",    "pn",
                                        "listtext",     "shp",        "nonshppict"};
    for (const char* n : names)
        if (word == n)
            return true;
    return false;
}

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    // Fails on a missing header or on groups nested too deeply, and doc is then untouched. Groups
    // still open at the end of the input are accepted, and what was read so far is kept. The
    // paragraphs are moved out, so a Parser serves for one run.
    bool Run(RtfDocument& doc) {
        if (s_.compare(0, 5, "{\\rtf") != 0)
            return false;
        std::vector<GroupState> stack;
        GroupState state;
        size_t i = 0;
        const size_t n = s_.size();
        while (i < n) {
            const char c = s_[i];
            if (c == '{') {
                if (stack.size() >= MAX_DEPTH)
                    return false;
                stack.push_back(state);
                skipPending_ = 0;
                ++i;
            } else if (c == '}') {
                if (stack.empty())
                    break; // the end of the document's group
                state = stack.back();
                stack.pop_back();
                skipPending_ = 0;
                ++i;
            } else if (c == '\\') {
                i = ControlAt(i + 1, state);
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks merely wrap the source; they are neither text nor paragraph
                // ends.
                ++i;
            } else {
                if (state.destination == Destination::ColorTable) {
                    // A semicolon closes an entry, even an empty one. In "\colortbl;\red255;" the
                    // first semicolon makes entry 0 and the second makes entry 1, red. Other
                    // characters in the table are ignored.
                    if (c == ';')
                        CommitColor();
                } else {
                    Byte(static_cast<unsigned char>(c), state);
                }
                ++i;
            }
        }
        EndParagraph(true);
        doc.paragraphs = std::move(paragraphs_);
        return true;
    }

private:
    // One control word or symbol beginning at s_[i] (after the backslash); returns the next index.
    size_t ControlAt(size_t i, GroupState& state) {
        const size_t n = s_.size();
        if (i >= n)
            return i;
        const char c = s_[i];
        if (!IsLetter(c)) {
            switch (c) {
            case '\\':
            case '{':
            case '}':
                Byte(static_cast<unsigned char>(c), state);
                return i + 1;
            case '\'': {
                const int hi = i + 1 < n ? HexValue(s_[i + 1]) : -1;
                const int lo = i + 2 < n ? HexValue(s_[i + 2]) : -1;
                // Without two hex digits just the quote is dropped, and what follows is read as
                // ordinary text.
                if (hi < 0 || lo < 0)
                    return i + 1;
                // \'e1 gives 14 * 16 + 1 = 225, a code page 1250 byte.
                Byte(static_cast<unsigned char>(hi * 16 + lo), state);
                return i + 3;
            }
            case '~':
                Char(0xA0, state);
                return i + 1;
            case '_':
                Char('-', state);
                return i + 1;
            case '*':
                // Sets the whole group to Skip before its first word is seen, so even a word known
                // to Word is ignored there, except \bin.
                state.destination = Destination::Skip;
                return i + 1;
            case '\r':
            case '\n':
                // A backslash before a line break acts as \par. The destination is tested here
                // because this path bypasses Word, which returns early outside body text.
                if (state.destination == Destination::Text)
                    EndParagraph(false);
                return i + 1;
            default: // "\-" optional hyphen and other symbols
                return i + 1;
            }
        }
        size_t j = i;
        while (j < n && IsLetter(s_[j]) && j - i < 32)
            ++j;
        const std::string word = s_.substr(i, j - i);
        while (j < n && IsLetter(s_[j]))
            ++j; // an over-long word is cut
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        // The minus belongs to the parameter only when a digit follows; in "\b-x" it stays in the
        // input as text.
        if (j < n && s_[j] == '-' && j + 1 < n && s_[j + 1] >= '0' && s_[j + 1] <= '9') {
            negative = true;
            ++j;
        }
        while (j < n && s_[j] >= '0' && s_[j] <= '9') {
            hasParam = true;
            // Growth stops at nine digits, at most 999999999, so the later cast to int loses
            // nothing. Further digits are still consumed and do not turn into text.
            if (param < 100000000)
                param = param * 10 + (s_[j] - '0');
            ++j;
        }
        if (negative)
            param = -param;
        // One blank ends the control word and is part of it; a second blank is text.
        if (j < n && s_[j] == ' ')
            ++j;
        return Word(word, hasParam, static_cast<int>(param), state, j);
    }

    size_t Word(const std::string& w, bool hasParam, int param, GroupState& state, size_t next) {
        // Tested before the destination because the data may contain braces and backslashes. Read
        // as RTF, even inside a skipped picture, they would upset the group stack. The jump is
        // capped at the end of the input.
        if (w == "bin") { // binary data: skipped whole
            const size_t count = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
            return next + count < s_.size() ? next + count : s_.size();
        }
        if (state.destination == Destination::Skip)
            return next;
        if (state.destination == Destination::ColorTable) {
            const int v = param < 0 ? 0 : (param > 255 ? 255 : param);
            if (w == "red")
                red_ = v;
            else if (w == "green")
                green_ = v;
            else if (w == "blue")
                blue_ = v;
            return next;
        }
        // A control word counts as one fallback character and has no effect of its own. \par still
        // ends its paragraph and leaves the count unchanged.
        if (skipPending_ > 0 && w != "par" && w != "line") { // a control word as \u fallback
            --skipPending_;
            return next;
        }
        if (w == "colortbl") {
            state.destination = Destination::ColorTable;
            colors_.clear();
            red_ = green_ = blue_ = 0;
        } else if (IsSkippedDestination(w)) {
            state.destination = Destination::Skip;
        } else if (w == "par") {
            EndParagraph(false);
        } else if (w == "line") {
            Char('\n', state);
        } else if (w == "tab") {
            Char('\t', state);
        } else if (w == "b") {
            state.format.bold = !hasParam || param != 0;
        } else if (w == "i") {
            state.format.italic = !hasParam || param != 0;
        } else if (w == "ul") {
            state.format.underline = !hasParam || param != 0;
        } else if (w == "ulnone") {
            state.format.underline = false;
        } else if (w == "fs") {
            state.format.fontSize = hasParam && param > 0 && param <= 3276 ? param : 0;
        } else if (w == "cf") {
            state.format.colorIndex = hasParam && param > 0 ? param : 0;
        } else if (w == "plain") {
            state.format = CharFormat();
        } else if (w == "uc") {
            state.unicodeSkip = hasParam && param >= 0 && param <= 10 ? param : 1;
        } else if (w == "u" && hasParam) {
            const int cp = param < 0 ? param + 65536 : param;
            if (cp > 0 && cp < 0x110000 && (cp < 0xD800 || cp > 0xDFFF))
                Char(static_cast<unsigned>(cp), state);
            skipPending_ = state.unicodeSkip;
        } else if (w == "emdash") {
            Char(0x2014, state);
        } else if (w == "endash") {
            Char(0x2013, state);
        } else if (w == "bullet") {
            Char(0x2022, state);
        } else if (w == "lquote") {
            Char(0x2018, state);
        } else if (w == "rquote") {
            Char(0x2019, state);
        } else if (w == "ldblquote") {
            Char(0x201C, state);
        } else if (w == "rdblquote") {
            Char(0x201D, state);
        }
        return next;
    }

    void CommitColor() {
        colors_.push_back(RGB(red_, green_, blue_));
        // Components start again at 0, so one missing from the next entry does not inherit the
        // previous value.
        red_ = green_ = blue_ = 0;
    }

    void Byte(unsigned char b, const GroupState& state) { Char(Cp1250ToUnicode(b), state); }

    void Char(unsigned cp, const GroupState& state) {
        // Tested before the fallback count, so characters outside body text do not use it up.
        if (state.destination != Destination::Text)
            return;
        if (skipPending_ > 0) {
            --skipPending_;
            return;
        }
        RtfRun run;
        run.bold = state.format.bold;
        run.italic = state.format.italic;
        run.underline = state.format.underline;
        run.fontSizeHalfPoints = state.format.fontSize;
        // Entry 0 of the table (or an index beyond it) is the control's own colour.
        const int ci = state.format.colorIndex;
        // The index is resolved to a colour now, so the table has to come before the text that
        // uses it.
        if (ci > 0 && ci < static_cast<int>(colors_.size())) {
            run.hasColor = true;
            run.color = colors_[ci];
        }
        auto& runs = current_.runs;
        // Text continues the last run while the format stays the same, so a control word that
        // changes nothing does not split it.
        if (runs.empty() || !SameFormat(runs.back(), run))
            runs.push_back(run);
        AppendUtf8(runs.back().textUtf8, cp);
    }

    // Compares resolved colours, not table indexes. A format field added to the run must be
    // compared here too, or differently formatted text would merge into one run.
    static bool SameFormat(const RtfRun& a, const RtfRun& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.fontSizeHalfPoints == b.fontSizeHalfPoints && a.hasColor == b.hasColor && a.color == b.color;
    }

    // \par ends a paragraph; at the end of the document a last paragraph is kept only with text.
    void EndParagraph(bool atEnd) {
        // An empty paragraph made by \par is kept as a blank line, while "a\par" at the end of the
        // document gives one paragraph, not two.
        if (atEnd && current_.runs.empty())
            return;
        paragraphs_.push_back(std::move(current_));
        // A moved-from paragraph has no guaranteed content, so the next one starts from a fresh
        // object.
        current_ = RtfParagraph();
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& s_;
    std::vector<RtfParagraph> paragraphs_;
    RtfParagraph current_;
    std::vector<COLORREF> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    int skipPending_ = 0;
};

} // namespace

std::string RtfParagraph::TextUtf8() const {
    std::string s;
    for (const RtfRun& r : runs)
        s += r.textUtf8;
    return s;
}

std::string RtfDocument::TextUtf8() const {
    std::string s;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // Line breaks go between paragraphs, so the last one gets none after it.
        if (i)
            s += '\n';
        s += paragraphs[i].TextUtf8();
    }
    return s;
}

bool ParseRtf(const std::string& rtf, RtfDocument& out) {
    // Cleared first, so a failed parse leaves an empty document and not the previous one.
    out = RtfDocument();
    RtfDocument doc;
    if (!Parser(rtf).Run(doc))
        return false;
    out = std::move(doc);
    return true;
}

bool LoadRtf(const CString& path, RtfDocument& out) {
    out = RtfDocument();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    std::string bytes;
    try {
        const ULONGLONG length = file.GetLength();
        if (length > MAX_RTF_BYTES) {
            file.Abort();
            return false;
        }
        bytes.resize(static_cast<size_t>(length));
        // An empty file skips the read, as there is no first byte to point to; ParseRtf then
        // rejects it for its missing header.
        const UINT got = length ? file.Read(&bytes[0], static_cast<UINT>(length)) : 0;
        // A read may deliver less than the length asked for; the unfilled zero bytes must not
        // reach the parser as text.
        bytes.resize(got);
    } catch (CFileException&) {
        file.Abort();
        return false;
    }
    file.Abort();
    return ParseRtf(bytes, out);
}

} // namespace plat
