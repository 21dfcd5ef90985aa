#include "ui/AddressLinks.h"

#include <string>

#include "store/TextHelpers.h"

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const CString& text, const char* prefix) {
    return text.Left(static_cast<int>(std::char_traits<char>::length(prefix))).CompareNoCase(prefix) == 0;
}

// Length of a leading "scheme:" (letters, then letters, digits, "+-."), 0 when there is none.
// A colon followed by a digit is a host's port ("localhost:8080"), not a scheme.
int SchemeLength(const CString& text) {
    if (text.IsEmpty() || !IsAsciiLetter(text[0]))
        return 0;
    int i = 1;
    while (i < text.GetLength() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '+' ||
                                    text[i] == '-' || text[i] == '.'))
        ++i;
    // The loop may end on the terminator, which is not a colon and gives 0. "mailto:x" gives 7,
    // the length including the colon.
    if (text[i] != ':' || IsAsciiDigit(text[i + 1]))
        return 0;
    return i + 1;
}

} // namespace

CString WebFieldUrl(const CString& text) {
    CString url = text;
    url.Trim();
    if (url.IsEmpty())
        return CString();
    for (int i = 0; i < url.GetLength(); ++i)
        if (static_cast<unsigned char>(url[i]) < 0x20 || url[i] == 0x7F)
            return CString();
    // This test must come before SchemeLength, which would refuse "http:" like any other scheme.
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
        const int rest = url.Find("//") + 2;
        return rest < url.GetLength() ? url : CString();
    }
    if (SchemeLength(url) > 0)
        return CString();
    if (url[0] == '/' || url[0] == '\\' || url[0] == '.' || url[0] == '-' || url[0] == '~')
        return CString();
    return "http://" + url;
}

CString PercentEncodeMailAddress(const CString& address) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string utf8 = plat::Cp1250ToUtf8(address.str());
    CString out;
    // Bytes are taken unsigned so that c >> 4 stays within 0 to 15: "č" is C4 8D in UTF-8 and
    // becomes "%C4%8D". Encoding "?" and "&" keeps the address from running into the query that
    // EmailFieldUrl adds.
    for (unsigned char c : utf8) {
        if (IsAsciiLetter(static_cast<char>(c)) || IsAsciiDigit(static_cast<char>(c)) || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '@') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

CString EmailFieldUrl(const CString& text) {
    return "mailto:" + PercentEncodeMailAddress(PickEmailAddress(text)) + "?subject=&body=";
}
