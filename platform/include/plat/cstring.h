#pragma once
// CString: a byte string in code page 1250 with the MFC-like interface the program uses,
// and the conversions between code page 1250, Unicode and UTF-8.

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <vector>

#include "plat/afx.h"

class CString {
public:
    CString() = default;
    CString(const char* s) : s_(s ? s : "") {}
    CString(const char* s, int length) : s_(s ? std::string(s, length > 0 ? length : 0) : std::string()) {}
    CString(char ch, int repeat = 1) : s_(repeat > 0 ? repeat : 0, ch) {}
    CString(const std::string& s) : s_(s) {}
    CString(std::string&& s) : s_(std::move(s)) {}

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    // Character at a position; 0 outside the text.
    char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? s_[i] : '\0'; }
    void SetAt(int i, char ch) {
        if (i >= 0 && i < GetLength()) s_[i] = ch;
    }
    char operator[](int i) const { return GetAt(i); }
    operator const char*() const { return s_.c_str(); }
    const char* GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }

    CString& operator=(const char* s) {
        s_ = s ? s : "";
        return *this;
    }
    CString& operator=(char ch) {
        s_.assign(1, ch);
        return *this;
    }
    CString& operator+=(const CString& s) {
        s_ += s.s_;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s) s_ += s;
        return *this;
    }
    CString& operator+=(char ch) {
        s_ += ch;
        return *this;
    }
    void Append(const char* s, int length) {
        if (s && length > 0) s_.append(s, length);
    }
    void AppendChar(char ch) { s_ += ch; }
    // Makes room for a text of the length, so that appending up to it moves nothing.
    void Preallocate(int length) {
        if (length > 0) s_.reserve(static_cast<size_t>(length));
    }

    // Byte-wise comparison: < 0, 0, > 0.
    int Compare(const char* s) const;
    // Comparison through the code page 1250 case table (Czech letters fold like ASCII ones).
    int CompareNoCase(const char* s) const;
    int Collate(const char* s) const { return Compare(s); }
    // Czech alphabetical order, case ignored (plat/collate.h).
    int CollateNoCase(const char* s) const;

    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Parts of the text; counts and positions are clamped to the text.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Position of the first occurrence at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // Number of replacements made.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // New length.
    int Insert(int index, char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    // Next token after start, separated by any of the characters in set; start becomes -1 at the end.
    CString Tokenize(const char* set, int& start) const;

    // Direct access to the bytes: the buffer holds at least minLength bytes plus a terminator.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    // Ends direct access; a negative length takes the text up to the first zero byte.
    void ReleaseBuffer(int newLength = -1);

private:
    std::string s_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);

// Prints the text as UTF-8 (GoogleTest failure messages).
void PrintTo(const CString& s, std::ostream* os);

namespace plat {

// Unicode code point of a code page 1250 byte; every byte maps (undefined ones to U+0081 and so on).
unsigned Cp1250ToUnicode(unsigned char byte);
// Code page 1250 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1250(unsigned codePoint);
std::string Cp1250ToUtf8(const char* text);
std::string Cp1250ToUtf8(const std::string& text);
// Characters without a code page 1250 byte (and broken UTF-8 sequences) become replacement.
std::string Utf8ToCp1250(const std::string& text, char replacement = '?');
inline CString FromUtf8(const std::string& text) { return CString(Utf8ToCp1250(text)); }

unsigned char Cp1250Upper(unsigned char byte);
unsigned char Cp1250Lower(unsigned char byte);
// Comparison ignoring case through the code page 1250 case table: < 0, 0, > 0.
int CompareNoCaseCp1250(const char* a, const char* b);

}  // namespace plat
