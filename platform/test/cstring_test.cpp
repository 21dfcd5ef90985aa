/*
 * Checks conversion between code page 1250, Unicode and UTF-8, and the behaviour of CString on
 * such text. The conversion tables are compared byte by byte with iconv as an independent
 * reference, then fixed literals cover unmappable input, case mapping and editing. The tests share
 * no state and can run in any order.
 */
#include "plat/cstring.h"

#include <cstring>
#include <vector>

#include <iconv.h>

#include <gtest/gtest.h>

namespace {

// What glibc's iconv makes of one code page 1250 byte, or an empty text when it has no mapping.
std::string IconvByte(unsigned char b) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    // The marker is not empty, so a missing converter fails the comparison instead of passing for
    // an undefined byte.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?iconv";
    char in[1] = {static_cast<char>(b)};
    char out[8] = {0};
    char* pin = in;
    char* pout = out;
    size_t nin = 1, nout = sizeof(out);
    size_t r = iconv(cd, &pin, &nin, &pout, &nout);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return std::string();
    // iconv lowers nout by the bytes it wrote: a two-byte character leaves 6, giving length 2.
    return std::string(out, sizeof(out) - nout);
}

TEST(Cp1250, DefinedBytesAgreeWithIconvAndAllBytesRoundTrip) {
    int defined = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = plat::Cp1250ToUtf8(one);
        const std::string expected = IconvByte(static_cast<unsigned char>(b));
        if (!expected.empty()) {
            EXPECT_EQ(expected, utf8) << "byte " << b;
            ++defined;
        }
        // Undefined bytes skip the comparison with iconv but must still survive the round trip.
        EXPECT_EQ(one, plat::Utf8ToCp1250(utf8)) << "byte " << b;
        EXPECT_EQ(b, plat::UnicodeToCp1250(plat::Cp1250ToUnicode(static_cast<unsigned char>(b))));
    }
    EXPECT_EQ(250, defined);  // 1..255 less the five undefined bytes
}

TEST(Cp1250, SourceLiteralsAreCodePage1250) {
    const CString s("Příliš žluťoučký kůň");
    // One byte per character gives 6 + 1 + 9 + 1 + 3; UTF-8 literals would be longer.
    EXPECT_EQ(20, s.GetLength());
    EXPECT_EQ(u8"Příliš žluťoučký kůň", plat::Cp1250ToUtf8(s.str()));
    EXPECT_EQ("a?b", plat::Utf8ToCp1250(u8"a\u2192b"));   // arrow has no byte
    // 0xC3 announces a continuation byte; "x" is none, so only the lead byte becomes "?" and "x"
    // is kept.
    EXPECT_EQ("?x", plat::Utf8ToCp1250("\xC3x"));            // broken sequence
}

TEST(Cp1250, CaseMappingAndComparison) {
    CString s("žluťoučký KŮŇ ß");
    // Working on a copy leaves s in mixed case for the next check.
    EXPECT_EQ(CString("ŽLUŤOUČKÝ KŮŇ ß"), CString(s).MakeUpper());
    EXPECT_EQ(CString("žluťoučký kůň ß"), CString(s).MakeLower());
    EXPECT_EQ(0, CString("Řeka").CompareNoCase("řEKA"));
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_NE(0, CString("Řeka").Compare("řeka"));
}

TEST(CString, EditingOperations) {
    CString s("alpha,beta,,gamma");
    EXPECT_EQ(6, s.Find("beta"));
    EXPECT_EQ(5, s.Find(','));
    EXPECT_EQ(11, s.Find(',', 11));
    EXPECT_EQ(-1, s.Find('x'));
    EXPECT_EQ(11, s.ReverseFind(','));
    EXPECT_EQ(CString("alpha"), s.Left(5));
    EXPECT_EQ(CString("gamma"), s.Right(5));
    EXPECT_EQ(CString("beta"), s.Mid(6, 4));
    EXPECT_EQ(CString(""), s.Mid(100, 4));
    EXPECT_EQ(CString("alpha,beta,,gamma"), s.Left(1000));

    int start = 0;
    std::vector<CString> tokens;
    // Tokenize sets start negative once no token is left. The empty text between the two adjacent
    // commas yields no token, hence three.
    for (CString t = s.Tokenize(",", start); start >= 0; t = s.Tokenize(",", start)) tokens.push_back(t);
    ASSERT_EQ(3u, tokens.size());
    EXPECT_EQ(CString("gamma"), tokens[2]);

    CString r("a.b.c");
    EXPECT_EQ(2, r.Replace(".", ".."));
    EXPECT_EQ(CString("a..b..c"), r);
    // Four dots go, leaving "abc"; the insert makes "a-bc" and the delete "-bc".
    EXPECT_EQ(4, r.Remove('.'));
    r.Insert(1, "-");
    r.Delete(0, 1);
    EXPECT_EQ(CString("-bc"), r);

    CString t("  x y \t\r\n");
    EXPECT_EQ(CString("x y"), t.Trim());
    CString f;
    // Width 5 pads "3.14" with a leading zero.
    f.Format("%s=%05.2f|%d", "kč", 3.14159, -7);
    EXPECT_EQ(CString("kč=03.14|-7"), f);
    f.AppendFormat("%c", 'Z');
    EXPECT_EQ('Z', f[f.GetLength() - 1]);
    EXPECT_EQ('\0', f[1000]);

    CString b;
    std::strcpy(b.GetBuffer(10), "abc");
    // The length is taken anew from the terminator strcpy wrote, not from the 10 requested.
    b.ReleaseBuffer();
    EXPECT_EQ(3, b.GetLength());
}

}  // namespace
