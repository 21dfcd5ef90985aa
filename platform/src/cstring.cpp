/*
 * Implements the CString operations on one std::string of bytes, together with the code page 1250
 * tables and conversions that they use. Positions and lengths are byte counts, which are also
 * character counts, because the code page gives one byte to a character. Out-of-range counts are
 * mostly clamped, searches report a miss as -1, and null texts are taken as empty or as nothing to
 * do. Case changes and case-blind comparison look bytes up in the tables, while conversion to and
 * from UTF-8 goes through Unicode code points.
 */
#include "plat/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "plat/collate.h"

#include "cp1250_table.inc"

namespace {

// strchr also finds the terminating zero of the set, so a zero byte in the text has to be ruled
// out first. A null set contains nothing.
bool InSet(char ch, const char* set) { return set && ch != '\0' && std::strchr(set, ch) != nullptr; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// strcmp stops at the first zero byte, so text behind an embedded zero does not count here, while
// operator== between two CStrings compares it too.
int CString::Compare(const char* s) const { return std::strcmp(s_.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const { return plat::CompareNoCaseCp1250(s_.c_str(), s ? s : ""); }

int CString::CollateNoCase(const char* s) const { return plat::CollateNoCaseCp1250(s_.c_str(), s); }

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

// Formats twice: the first pass only measures, the second writes into a string of the right size.
void CString::FormatV(const char* fmt, va_list args) {
    va_list copy;
    // vsnprintf uses up the va_list it is given, so the measuring pass works on a copy and args is
    // still fresh for the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A negative count is a formatting error; the string ends up empty rather than keeping its old
    // text.
    if (n < 0) {
        s_.clear();
        return;
    }
    // One byte more than the text, for the zero that vsnprintf writes: for "abc" n is 3, the
    // buffer holds 4, and the resize below drops the zero again.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(n);
    // The old text is replaced last, so an argument may point into this very string.
    s_ = std::move(out);
}

// Formats into a separate string first, so arguments may point into this one and a formatting
// error appends nothing.
void CString::AppendFormat(const char* fmt, ...) {
    CString part;
    va_list args;
    va_start(args, fmt);
    part.FormatV(fmt, args);
    va_end(args);
    s_ += part.s_;
}

CString CString::Left(int count) const { return CString(s_.substr(0, Clamp(count, 0, GetLength()))); }

CString CString::Right(int count) const {
    int n = Clamp(count, 0, GetLength());
    return CString(s_.substr(GetLength() - n));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// The count is clamped after first, against what is left behind it. In "abcdef", Mid(4, 5) keeps
// first at 4, cuts count to 2 and gives "ef".
CString CString::Mid(int first, int count) const {
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(s_.substr(first, count));
}

CString CString::SpanIncluding(const char* set) const {
    size_t i = 0;
    while (i < s_.size() && InSet(s_[i], set)) ++i;
    return CString(s_.substr(0, i));
}

// A null set stops nothing, so the whole text comes back; SpanIncluding gives an empty text then.
CString CString::SpanExcluding(const char* set) const {
    size_t i = 0;
    while (i < s_.size() && !InSet(s_[i], set)) ++i;
    return CString(s_.substr(0, i));
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    size_t p = s_.find(ch, start);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
    // Unlike the search for a character, start may equal the length: an empty sub is found there.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t p = s_.find(sub, start);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
    size_t p = s_.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
    if (!set || !*set) return -1;
    size_t p = s_.find_first_of(set);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char oldCh, char newCh) {
    int n = 0;
    for (char& c : s_)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// The search runs over the old text while the result grows in out, so inserted text is not
// searched again: replacing "a" by "aa" in "aa" gives "aaaa" and returns 2. An empty oldText is
// refused because pos would not advance.
int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText) return 0;
    const std::string from(oldText), to(newText ? newText : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        size_t p = s_.find(from, pos);
        if (p == std::string::npos) break;
        out.append(s_, pos, p - pos);
        out += to;
        pos = p + from.size();
        ++n;
    }
    if (n) {
        out.append(s_, pos, std::string::npos);
        s_ = std::move(out);
    }
    return n;
}

int CString::Remove(char ch) {
    size_t before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char ch) {
    s_.insert(s_.begin() + Clamp(index, 0, GetLength()), ch);
    return GetLength();
}

int CString::Insert(int index, const char* s) {
    if (s) s_.insert(Clamp(index, 0, GetLength()), s);
    return GetLength();
}

// A negative index becomes 0 without shortening count. Delete(4, 10) on "abcdef" removes the 2
// bytes that are there and returns 4.
int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (index < GetLength() && count > 0) s_.erase(index, Clamp(count, 0, GetLength() - index));
    return GetLength();
}

CString& CString::MakeUpper() {
    // The cast to unsigned char matters: plain char may be signed, and accented letters would then
    // become negative table indexes.
    for (char& c : s_) c = static_cast<char>(plat::Cp1250Upper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : s_) c = static_cast<char>(plat::Cp1250Lower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

static const char kWhite[] = " \t\r\n\v\f";

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(kWhite); }
CString& CString::TrimRight() { return TrimRight(kWhite); }

CString& CString::TrimLeft(char ch) {
    // A zero ch makes an empty set, which trims nothing.
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch) {
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::TrimLeft(const char* set) {
    size_t i = 0;
    while (i < s_.size() && InSet(s_[i], set)) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    size_t n = s_.size();
    while (n > 0 && InSet(s_[n - 1], set)) --n;
    s_.resize(n);
    return *this;
}

// Skips separators, returns the run up to the next one and moves start behind it, so empty tokens
// do not appear. For "a,,b" and "," start goes from 0 to 2 with "a", then to 4 with "b", then to
// -1 with an empty text. Loops should test start, which is -1 once nothing is left.
CString CString::Tokenize(const char* set, int& start) const {
    if (start < 0) return CString();
    size_t i = static_cast<size_t>(start);
    while (i < s_.size() && InSet(s_[i], set)) ++i;
    if (i >= s_.size()) {
        start = -1;
        return CString();
    }
    size_t j = i;
    while (j < s_.size() && !InSet(s_[j], set)) ++j;
    start = static_cast<int>(j < s_.size() ? j + 1 : j);
    return CString(s_.substr(i, j - i));
}

// Grows the string with zero bytes if it is shorter than minLength and does not shrink it. The
// pointer holds until the string next changes, and ReleaseBuffer then sets the real length.
char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) s_.resize(minLength);
    return &s_[0];
}

char* CString::GetBufferSetLength(int length) {
    s_.resize(length > 0 ? length : 0);
    return &s_[0];
}

// A negative length means up to the first zero byte: after GetBuffer(10) on an empty string and
// copying "abc" in, the length becomes 3. A length beyond the buffer is ignored.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        size_t z = s_.find('\0');
        if (z != std::string::npos) s_.resize(z);
    } else if (newLength <= GetLength()) {
        s_.resize(newLength);
    }
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { return CString(a.str() + (b ? b : "")); }
CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.str()); }
CString operator+(const CString& a, char b) { return CString(a.str() + b); }
CString operator+(char a, const CString& b) { return CString(a + b.str()); }
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
// Orders by byte value, not alphabetically; CollateNoCase gives the Czech order.
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
bool operator>(const CString& a, const CString& b) { return b < a; }
bool operator<=(const CString& a, const CString& b) { return !(b < a); }
bool operator>=(const CString& a, const CString& b) { return !(a < b); }

void PrintTo(const CString& s, std::ostream* os) { *os << '"' << plat::Cp1250ToUtf8(s.str()) << '"'; }

namespace plat {

unsigned Cp1250ToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kCp1250High[byte - 0x80]; }

// Searches the table's upper half from the start, so the cost grows with the position; -1 means
// that the code page lacks the character.
int UnicodeToCp1250(unsigned codePoint) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    for (int i = 0; i < 128; ++i)
        if (kCp1250High[i] == codePoint) return 0x80 + i;
    return -1;
}

std::string Cp1250ToUtf8(const char* text) { return Cp1250ToUtf8(std::string(text ? text : "")); }

std::string Cp1250ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (unsigned char b : text) {
        unsigned u = Cp1250ToUnicode(b);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            // Two bytes: U+00E1 gives 0xC3 0xA1.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes: U+20AC gives 0xE2 0x82 0xAC. Code page 1250 has no characters above
            // U+FFFF, so no longer form is needed.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Decodes one sequence at a time. A valid character that the code page lacks becomes one
// replacement, however many bytes it took.
std::string Utf8ToCp1250(const std::string& text, char replacement) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        unsigned cp;
        int extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            out += replacement;
            ++i;
            continue;
        }
        // The last continuation byte, at i + extra, must still lie inside the text; a sequence cut
        // off by the end counts as malformed.
        bool ok = i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Just the lead byte is given up, and decoding resumes at the next byte, so 0xE2 followed
        // by "A" gives the replacement and then "A".
        if (!ok) {
            out += replacement;
            ++i;
            continue;
        }
        i += extra + 1;
        int byte = UnicodeToCp1250(cp);
        out += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return out;
}

unsigned char Cp1250Upper(unsigned char byte) { return kCp1250Upper[byte]; }
unsigned char Cp1250Lower(unsigned char byte) { return kCp1250Lower[byte]; }

// Compares lowercased bytes by their values and returns the first difference. Equal zero bytes end
// the loop, and a text sorts before a longer one that begins with it.
int CompareNoCaseCp1250(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        unsigned char x = kCp1250Lower[*p], y = kCp1250Lower[*q];
        if (x != y || x == 0) return static_cast<int>(x) - static_cast<int>(y);
    }
}

}  // namespace plat
