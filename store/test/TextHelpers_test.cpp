/*
 * Pins down the text helpers: padding, wrapping, escaping, picking, counting and parsing, then the
 * text, integer and stored-string files. The pure functions are run over tables of cases whose
 * results were worked out by hand, with empty and overlong input among them. The file tests look
 * at the raw bytes on disk as well as at what the helpers read back, so a writer and a reader that
 * are wrong in the same way cannot hide each other. They also count message boxes, because some
 * failures must be quiet and others must be shown.
 */
#include "store/TextHelpers.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/ui.h"

namespace {

// Reads past the helpers' own line end conversion, so the tests see what is really on disk.
std::string ReadBytes(const char* path) {
    std::ifstream in(plat::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes files that the helpers would not write, such as truncated ones. The stream closes on
// return, so the bytes can be read at once.
void WriteBytes(const char* path, const std::string& bytes) {
    std::ofstream out(plat::NativePath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every test runs in the test program's private data folder, with message boxes answered by
// script; a box nobody expected fails the test.
class TextFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const plat::MessageBoxRecord& box : responder.Unexpected()) {
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        }
    }
    plat::ScriptedResponder responder;
    // Refers to the responder above, so it must be constructed after it and destroyed before it.
    plat::ScopedResponder scope{responder};
};

// The text is cut to the width first. Then one space is added for each comma or dot and two for
// each missing character except one. For "1.234,5" at width 9 that is 2 marks and 9 - 7 - 1 = 1,
// so 2 + 2 = 4 spaces.
TEST(TextPadding, PadNumberTextAddsSpacesForMarksAndMissingCharacters) {
    struct Case {
        int width;
        const char* text;
        const char* result;
    } cases[] = {
        {6, "1,5", "1,5     "}, // one for the comma, four for the missing count 2
        {3, "12345", "123"},
        {3, "1,234", "1,2 "}, // cut first, then the comma's space
        {5, "12345", "12345"},
        {6, "12345", "12345"},         // lacks one character: missing count 0
        {8, "1.5", "1.5         "},    // 1 + 2 * 4
        {9, "1.234,5", "1.234,5    "}, // 2 + 2 * 1
        {4, "", "      "},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.result), PadNumberText(c.width, c.text)) << c.width << " '" << c.text << "'";
    }
}

// Each missing character gives two spaces, and longer texts get more: seven letters add one, ten
// add two, while two and five letters add none. For ten letters at width 12 that is 2 * 2 + 2 = 6
// spaces.
TEST(TextPadding, PadTextToWidthPutsSpacesInFront) {
    struct Case {
        int width;
        const char* text;
        const char* result;
    } cases[] = {
        {8, "abcdefg", "   abcdefg"},           // 2 + 1
        {12, "abcdefghij", "      abcdefghij"}, // 4 + 1 + 1
        {5, "abcde", "abcde"},                  // exactly as wide
        {3, "abcde", "abc"},
        {4, "ab", "    ab"},
        {7, "abcde", "    abcde"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.result), PadTextToWidth(c.width, c.text)) << c.width << " '" << c.text << "'";
    }
}

// Each word is stored with a space after it, and the width is checked only after adding. "alpha "
// has 6 characters, "beta " makes it 11, which passes 10, so "gamma " starts the next line. A line
// can therefore be longer than the width.
TEST(TextWrapping, WrapTextLinesMovesToTheNextLineOnceTheWidthIsPassed) {
    struct Case {
        const char* text;
        int width;
        const char* line0;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"alpha beta gamma", 10, "alpha beta ", "gamma ", ""},
        {"abcdefghijklmno x", 10, "abcdefghijklmno ", "x ", ""}, // a long word fills a line alone
        {"  a   b  ", 10, "a b ", "", ""},                       // runs of blanks give no words
        {"ab\r\ncd ef", 100, "ab \ncd ef ", "", ""},             // only the first word ends at a CR
        {"\r\rab\rcd", 100, "ab cd ", "", ""},
        {"", 10, "", "", ""},
    };
    for (const Case& c : cases) {
        const WrappedTextLines w = WrapTextLines(c.text, c.width);
        EXPECT_EQ(CString(c.line0), w.lines[0]) << c.text;
        EXPECT_EQ(CString(c.line1), w.lines[1]) << c.text;
        EXPECT_EQ(CString(c.line2), w.lines[2]) << c.text;
        // None of these texts may reach the last line, so lines not needed stay empty.
        EXPECT_TRUE(w.lines[WRAPPED_LINE_COUNT - 1].IsEmpty()) << c.text;
    }
}

TEST(TextWrapping, WordsBeyondSixtyLinesAreDropped) {
    CString text;
    for (int i = 0; i < 70; ++i)
        text.AppendFormat("w%d ", i);
    // With width 1 every word passes the limit by itself, so line i holds just word i. The last
    // line too has only its own word: the surplus is not gathered there.
    const WrappedTextLines w = WrapTextLines(text, 1);
    for (int i = 0; i < WRAPPED_LINE_COUNT; ++i) {
        CString expected;
        expected.Format("w%d ", i);
        EXPECT_EQ(expected, w.lines[i]) << i;
    }
}

// Escaping "<" before "&" would turn "&lt;" into "&amp;lt;". Text that already looks escaped is
// escaped again, so a reader gets back exactly what was typed. Quotes stay as they are, so the
// result suits element text but not a quoted attribute value.
TEST(TextEscaping, EscapeXmlTextEscapesAmpersandFirst) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"a<b&c", "a&lt;b&amp;c"}, {"x>y", "x&gt;y"}, {"'\"", "'\""}, {"&amp;", "&amp;amp;"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.result), EscapeXmlText(c.text)) << c.text;
}

// Spaces, commas, apostrophes and CR separate the items, so the first case yields the address
// without its apostrophes. With no "@" in any item the result is empty.
TEST(TextPicking, PickEmailAddressGivesTheFirstItemWithAnAtSign) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"Kontakt: 'jan@firma.cz', tel. 123", "jan@firma.cz"},
        {"a@b,c@d", "a@b"},
        {"jmeno\rinfo@firma.cz", "info@firma.cz"},
        {"bez adresy", ""},
        {"", ""},
        {" , ' ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.result), PickEmailAddress(c.text)) << c.text;
}

// Small letters and blanks count nothing: "AbC 12" has A, C, 1 and 2, which makes 4.
TEST(TextCounting, CountWideCharsCountsCapitalsDigitsAndCzechCapitals) {
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"AbC 12", 4}, {"ŠŤŽÁÄČÉËĎŇÓÖŘŮÚÜÝ", 17}, {"šťžáäčéëďňóöřůúüý", 0}, {"Žluťoučký kůň 2024", 5},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.count, CountWideChars(c.text)) << c.text;
}

// The search goes on one character after each match, not after its end: "aa" is found in "aaa" at
// 0 and at 1. An empty part counts as 0, and case matters.
TEST(TextCounting, CountSubstringCountsOverlappingOccurrencesToTheEnd) {
    struct Case {
        const char* text;
        const char* part;
        int count;
    } cases[] = {
        {"1,2,3,", ",", 3}, {"aaa", "aa", 2}, {"", "a", 0},      {"a", "", 0},
        {"abc", "abcd", 0}, {"Aa", "a", 1},   {"abab", "ab", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.count, CountSubstring(c.text, c.part)) << c.text << " / " << c.part;
}

// The values at 1 and 3 change sign, so " -8" becomes 8 and "10" becomes -10. Reading a number
// stops at the first other character, as in "9x". With fewer than four or more than five fields,
// all values are 0.
TEST(TextParsing, ParseRectTextReadsFourOrFiveNumbersAndNegatesTheVerticalOnes) {
    struct Case {
        const char* text;
        int values[5];
    } cases[] = {
        {"10,20,30,40", {10, -20, 30, -40, 0}},
        {"10,20,30,40,5", {10, -20, 30, -40, 5}},
        {" 7, -8,9x,10", {7, 8, 9, -10, 0}},
        {",,,", {0, 0, 0, 0, 0}},
        {"10,20", {0, 0, 0, 0, 0}},
        {"1,2,3,4,5,6", {0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0}},
        {"99999999999,-99999999999,0,0", {2147483647, 2147483647, 0, 0, 0}}, // saturated
    };
    for (const Case& c : cases) {
        const RectArgs args = ParseRectText(c.text);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.values[i], args.values[i]) << c.text << " value " << i;
    }
}

TEST(PicturePaths, JpegCopyGoesToTheCacheNamedAfterTheFileNameOnly) {
    const CString copy = JpegCopyPath("/home/j.novak/obrazky/logo.png");
    EXPECT_EQ(0, copy.Find("C:\\Cache\\")) << copy;
    // "_logo.jpg" has 9 characters, so this position means that the name ends with it.
    EXPECT_EQ(copy.GetLength() - 9, copy.Find("_logo.jpg")) << copy;
    EXPECT_EQ(-1, copy.Find("novak"));
    EXPECT_EQ(copy, JpegCopyPath("/home/j.novak/obrazky/logo.png"));
    // Two pictures of the same name in different folders must not share a copy, so the part before
    // "_logo" depends on the whole path, though it does not reveal the folder.
    EXPECT_NE(copy, JpegCopyPath("/home/p.novy/obrazky/logo.png"));
    // A dot in a folder name neither cuts the path nor puts the copy beside the folder.
    struct Case {
        const char* picture;
        const char* nameEnd;
    } cases[] = {
        {"/home/j.novak/logo", "_logo.jpg"}, {"C:\\a.b\\bez_pripony", "_bez_pripony.jpg"},
        {"logo.tar.gif", "_logo.tar.jpg"},   {"j.novak\\logo.bmp", "_logo.jpg"},
        {"C:logo.bmp", "_logo.jpg"},
    };
    // Only the last extension is replaced ("logo.tar.gif" ends in "_logo.tar.jpg"), and a
    // backslash, a slash or a drive's colon ends the folder part.
    for (const Case& c : cases) {
        const CString path = JpegCopyPath(c.picture);
        EXPECT_EQ(0, path.Find("C:\\Cache\\")) << c.picture << " -> " << path;
        EXPECT_EQ(path.GetLength() - static_cast<int>(std::strlen(c.nameEnd)), path.Find(c.nameEnd))
            << c.picture << " -> " << path;
    }
}

TEST(TextFormatting, YesNoTextIntsToTextAndNumberTexts) {
    EXPECT_EQ(CString("Ano"), YesNoText(1));
    EXPECT_EQ(CString("Ano"), YesNoText(5));
    EXPECT_EQ(CString("Ne"), YesNoText(0));
    // Only positive numbers mean yes; -1 does not.
    EXPECT_EQ(CString("Ne"), YesNoText(-1));

    EXPECT_EQ(CString(""), IntsToText({}));
    // Numbers are filled up to three characters: one character gets " x" and two get a space. So
    // 5, 12 and 123 give "5 x", "12 " and "123" joined together; longer numbers are not cut.
    EXPECT_EQ(CString("5 x12 123"), IntsToText({5, 12, 123}));
    EXPECT_EQ(CString("1234"), IntsToText({1234}));
    EXPECT_EQ(CString("-5 0 x"), IntsToText({-5, 0}));

    EXPECT_EQ(CString("-42"), QuorvelText::GetIntCStr(-42));
    // Indexed by the number of decimals; the last digit is rounded, so 3 decimals give 1.235.
    const char* expected[] = {"1", "1.2", "1.23", "1.235", "1.2346", "1.23456", "1.234560"};
    for (int decimals = 0; decimals <= 6; ++decimals) {
        EXPECT_EQ(CString(expected[decimals]), QuorvelText::GetDoubleCStr(1.23456, decimals)) << decimals;
    }
    // A negative count means six decimals.
    EXPECT_EQ(CString("1.234560"), QuorvelText::GetDoubleCStr(1.23456, -1));
}

TEST_F(TextFileTest, TextFilesRoundTripWithCrLfOnDisk) {
    struct Case {
        const char* text;
        const char* disk;
        const char* readBack;
    } cases[] = {
        {"prvni\ndruhy", "prvni\r\ndruhy", "prvni\ndruhy"},
        {"a\nb\n", "a\r\nb\r\n", "a\nb"}, // the final line end is not kept
        {"a\n\nb", "a\r\n\r\nb", "a\n\nb"},
        {"Uložit\nŽluťoučký", "Uložit\r\nŽluťoučký", "Uložit\nŽluťoučký"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, WriteTextFile("text.txt", c.text)) << c.text;
        EXPECT_EQ(std::string(c.disk), ReadBytes("text.txt")) << c.text;
        EXPECT_EQ(CString(c.readBack), ReadTextFile("text.txt")) << c.text;
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(TextFileTest, TextFileFailuresAreQuiet) {
    // A missing file reads as empty text, so a caller cannot tell it from an empty file.
    EXPECT_EQ(CString(), ReadTextFile("chybi.txt"));
    EXPECT_EQ(-1, WriteTextFile("neni\\slozka\\text.txt", "x"));
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(TextFileTest, IntFilesHoldLittleEndianValues) {
    ASSERT_EQ(0, WriteIntFile("cisla.bin", {1, -2, 0x01020304}));
    // The length 12 is given because the bytes contain zeros, at which a plain literal would end.
    // -2 is stored as FE FF FF FF and 0x01020304 starts with its lowest byte, 04.
    EXPECT_EQ(std::string("\x01\0\0\0\xfe\xff\xff\xff\x04\x03\x02\x01", 12), ReadBytes("cisla.bin"));
    EXPECT_EQ((std::vector<int>{1, -2, 0x01020304}), ReadIntFile("cisla.bin"));

    ASSERT_EQ(0, WriteIntFile("prazdny.bin", {}));
    EXPECT_EQ(std::string(), ReadBytes("prazdny.bin"));
    EXPECT_TRUE(ReadIntFile("prazdny.bin").empty());
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(TextFileTest, IntFileTrailingBytesAreIgnored) {
    // Ten bytes are two whole values of four bytes and two bytes left over, which must not become
    // a third value.
    WriteBytes("deset.bin", std::string("\x07\0\0\0\x08\0\0\0\x09\0", 10));
    EXPECT_EQ((std::vector<int>{7, 8}), ReadIntFile("deset.bin"));
}

// A failed read returns one zero, not an empty list, so the result looks like a file holding a
// single 0; only the box tells them apart. The responder keeps all boxes, hence the counts 1, 2
// and 3.
TEST_F(TextFileTest, IntFileErrorsShowTheFileErrorBox) {
    responder.Answer("chybi.bin", IDOK);
    EXPECT_EQ(std::vector<int>{0}, ReadIntFile("chybi.bin"));
    ASSERT_EQ(1u, responder.Boxes().size());

    responder.Answer("cisla.bin", IDOK);
    EXPECT_EQ(-1, WriteIntFile("neni\\slozka\\cisla.bin", {1}));
    EXPECT_EQ(2u, responder.Boxes().size());

    // A folder cannot be opened for reading and writing.
    ASSERT_TRUE(CreateDirectory("hodnoty"));
    responder.Answer("hodnoty", IDOK);
    EXPECT_EQ(std::vector<int>{0}, ReadIntFile("hodnoty"));
    EXPECT_EQ(3u, responder.Boxes().size());
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

TEST_F(TextFileTest, StoredTextsRoundTripThroughAFile) {
    {
        CFile out("texty.bin", CFile::modeCreate | CFile::modeWrite);
        WriteCStringToFile("Faktura č. 1", out);
        WriteCStringToFile("", out);
        WriteCStringToFile("x", out);
        out.Close();
    }
    // Each text is a four-byte length followed by its bytes, with no terminator. The sum is 12
    // characters, 4 bytes of their length, 4 of the empty text's length and 5 for "x" with its
    // length: 25 bytes.
    EXPECT_EQ(std::string("\x0c\0\0\0Faktura \xe8. 1\0\0\0\0\x01\0\0\0x", 12 + 4 + 4 + 5),
              ReadBytes("texty.bin"));

    CFile in("texty.bin", CFile::modeRead);
    const char* expected[] = {"Faktura č. 1", "", "x"};
    for (const char* text : expected) {
        StoredText record;
        EXPECT_TRUE(ReadCStringFromFile(record, in));
        EXPECT_EQ(CString(text).GetLength(), record.length);
        EXPECT_EQ(CString(text), record.text);
    }
    // Reading at the end of the file is a plain false with an empty record, which lets a caller
    // loop until it fails.
    StoredText atEnd;
    EXPECT_FALSE(ReadCStringFromFile(atEnd, in));
    EXPECT_EQ(0, atEnd.length);
    EXPECT_TRUE(atEnd.text.IsEmpty());
}

// A length is believed only if that many bytes are left: 4 with three bytes left is refused just
// like 0x7FFFFFFF. A refused record has length 0 and no text, not the bytes that were there.
TEST_F(TextFileTest, StoredTextLengthsBeyondTheFileAreRejected) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short length", std::string("\x05\0", 2)},
        {"truncated text", std::string("\x0a\0\0\0abc", 7)},
        {"huge length", std::string("\xff\xff\xff\x7f"
                                    "abc",
                                    7)},
        {"length one past the end", std::string("\x04\0\0\0abc", 7)},
    };
    for (const Case& c : cases) {
        WriteBytes("poskozeny.bin", c.bytes);
        CFile in("poskozeny.bin", CFile::modeRead);
        StoredText record;
        EXPECT_FALSE(ReadCStringFromFile(record, in)) << c.name;
        EXPECT_EQ(0, record.length) << c.name;
        EXPECT_TRUE(record.text.IsEmpty()) << c.name;
        // Nothing of the damaged rest is read as a further text.
        StoredText next;
        EXPECT_FALSE(ReadCStringFromFile(next, in)) << c.name;
        EXPECT_TRUE(next.text.IsEmpty()) << c.name;
    }
}

TEST_F(TextFileTest, StoredTextNonPositiveLengthReadsNothingMore) {
    // The first length, FB FF FF FF, is -5. Unlike a damaged record, it counts as read and keeps
    // its length, and only its four bytes are consumed, so the next record starts at the length 2
    // of "ok".
    WriteBytes("zaporny.bin", std::string("\xfb\xff\xff\xff\x02\0\0\0ok", 10));
    CFile in("zaporny.bin", CFile::modeRead);
    StoredText negative;
    EXPECT_TRUE(ReadCStringFromFile(negative, in));
    EXPECT_EQ(-5, negative.length);
    EXPECT_TRUE(negative.text.IsEmpty());
    StoredText next;
    EXPECT_TRUE(ReadCStringFromFile(next, in));
    EXPECT_EQ(CString("ok"), next.text);
}

TEST_F(TextFileTest, FileExistsFindsFilesButNotFolders) {
    // With wildcards only the first match decides, so the folder a.dat hides the file b.dat from
    // "*.dat", while "b.*" finds it.
    ASSERT_EQ(0, WriteTextFile("existuje.txt", "x"));
    ASSERT_TRUE(CreateDirectory("slozka"));
    ASSERT_TRUE(CreateDirectory("a.dat"));
    ASSERT_EQ(0, WriteTextFile("b.dat", "x"));
    struct Case {
        const char* path;
        int result;
    } cases[] = {
        {"existuje.txt", 1}, {"slozka", 0},       {"chybi.txt", 0}, {"exist*.txt", 1},
        {"*.none", 0},       {"existuj?.txt", 1}, {"*.dat", 0}, // the first match is the folder a.dat
        {"b.*", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, FileExists(c.path)) << c.path;
}

} // namespace
