/*
 * Feeds RTF text to plat::ParseRtf, and one file to plat::LoadRtf, and checks the paragraphs,
 * their runs of equally formatted text and the UTF-8 text joined from them. Text outside ASCII
 * reaches the parser as code page bytes or as Unicode escapes, and both must end up as the same
 * kind of UTF-8. Text that does not start as RTF is refused, while damaged text behind a valid
 * header still parses to whatever can be read.
 */
#include "plat/rtf.h"

#include <string>

#include <gtest/gtest.h>

#include "plat/files.h"

namespace {

TEST(RtfTest, ParagraphsAndCharacterFormatting) {
    // Bytes written as \'xx are read in code page 1250, so 9e is ž and c8 is Č. The colour table
    // opens with an empty entry, so \cf1 means red, \cf2 dark blue and \cf0 no colour of its own.
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial CE;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                            "\\pard\\fs28\\b Nadpis\\b0\\par\n"
                            "Text \\i kurz\\i0  a {\\ul podtr\\'9e\\'ed}.\\par\n"
                            "\\cf1 \\'c8erven\\'e9\\cf2  modr\\'e9\\cf0  b\\'ec\\'9en\\'e9\\par}";
    plat::RtfDocument doc;
    ASSERT_TRUE(plat::ParseRtf(rtf, doc));
    ASSERT_EQ(3u, doc.paragraphs.size());
    EXPECT_EQ(u8"Nadpis\nText kurz a podtrží.\nČervené modré běžné", doc.TextUtf8());

    const auto& title = doc.paragraphs[0].runs;
    ASSERT_EQ(1u, title.size());
    EXPECT_TRUE(title[0].bold);
    EXPECT_EQ(28, title[0].fontSizeHalfPoints);

    const auto& second = doc.paragraphs[1].runs;
    // A run ends wherever the formatting changes: "Text ", "kurz", " a ", "podtrží" and the full
    // stop. One blank after \i0 only ends the control word; the second one is text.
    ASSERT_EQ(5u, second.size());
    EXPECT_EQ("Text ", second[0].textUtf8);
    EXPECT_FALSE(second[0].bold);
    EXPECT_TRUE(second[1].italic);
    EXPECT_EQ(u8"podtrží", second[3].textUtf8);
    EXPECT_TRUE(second[3].underline);
    EXPECT_FALSE(second[4].underline); // the group ended

    const auto& third = doc.paragraphs[2].runs;
    ASSERT_EQ(3u, third.size());
    EXPECT_TRUE(third[0].hasColor);
    EXPECT_EQ(RGB(255, 0, 0), third[0].color);
    EXPECT_EQ(RGB(0, 0, 128), third[1].color);
    EXPECT_FALSE(third[2].hasColor);
}

TEST(RtfTest, UnicodeEscapesSkipTheirFallbackCharacters) {
    plat::RtfDocument doc;
    ASSERT_TRUE(plat::ParseRtf("{\\rtf1 \\u345?\\u269\\'e8\\uc2\\u8364??x\\uc0\\u-3998 y}", doc));
    EXPECT_EQ(u8"řč€x\uF062y", doc.TextUtf8());
}

TEST(RtfTest, SymbolsTabsAndLineBreaks) {
    plat::RtfDocument doc;
    ASSERT_TRUE(plat::ParseRtf("{\\rtf1 a\\tab b\\line c\\~d \\{x\\}\\\\ \\emdash\\par\\par}", doc));
    // The second \par ends an empty paragraph, and the closing brace after it adds no third one.
    ASSERT_EQ(2u, doc.paragraphs.size());
    EXPECT_EQ(u8"a\tb\nc\u00A0d {x}\\ \u2014", doc.paragraphs[0].TextUtf8());
    EXPECT_TRUE(doc.paragraphs[1].runs.empty());
}

TEST(RtfTest, SkipsDestinationsAndBinaryData) {
    plat::RtfDocument doc;
    // A group marked \* with an unknown word is dropped whole, its \par included. \bin3 takes the
    // next three bytes raw, so these braces close no group and B still belongs to the document.
    ASSERT_TRUE(
        plat::ParseRtf("{\\rtf1{\\info{\\title Tajne}}{\\*\\generator Msftedit;}{\\stylesheet{\\s0 Normal;}}"
                       "{\\pict\\wmetafile8 0102ff}A{\\*\\unknown x\\par y}\\bin3 }}}B\\plain\\b0 C}",
                       doc));
    EXPECT_EQ("ABC", doc.TextUtf8());
}

TEST(RtfTest, RefusesWhatIsNotRtfOrNestsTooDeep) {
    plat::RtfDocument doc;
    EXPECT_FALSE(plat::ParseRtf("Obycejny text", doc));
    EXPECT_FALSE(plat::ParseRtf("", doc));
    // The header is valid here, so it is the depth of the open groups alone that makes the parser
    // refuse.
    EXPECT_FALSE(plat::ParseRtf("{\\rtf1 " + std::string(100000, '{') + "x", doc));
    EXPECT_TRUE(doc.paragraphs.empty());
}

TEST(RtfTest, SurvivesBrokenInput) {
    // Each text starts with a valid header and then breaks off, closes too many groups or carries
    // a number or hex code that cannot be used. \bin announces far more bytes than follow, so the
    // count must be held to the end of the text.
    const char* broken[] = {"{\\rtf1 \\'",
                            "{\\rtf1 \\'4",
                            "{\\rtf1 \\'zz ok",
                            "{\\rtf1 \\u",
                            "{\\rtf1 \\fs99999999999999 x",
                            "{\\rtf1 }}}} after",
                            "{\\rtf1 \\bin999999999",
                            "{\\rtf1 {\\colortbl \\red999;",
                            "{\\rtf1 \\"};
    for (const char* text : broken) {
        plat::RtfDocument doc;
        EXPECT_TRUE(plat::ParseRtf(text, doc)) << text;
    }
    plat::RtfDocument doc;
    ASSERT_TRUE(plat::ParseRtf("{\\rtf1 \\fs99999999999999 x}", doc));
    // A number too large to hold gives size 0, and the text after it is still kept.
    EXPECT_EQ(0, doc.paragraphs.at(0).runs.at(0).fontSizeHalfPoints);
}

TEST(RtfTest, LoadsAFileAndReportsAMissingOne) {
    CFile f;
    ASSERT_TRUE(f.Open("zprava.rtf", CFile::modeCreate | CFile::modeWrite));
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1250 V\\'edtejte\\par}";
    f.Write(rtf.data(), static_cast<UINT>(rtf.size()));
    f.Close();
    plat::RtfDocument doc;
    // The file was written in lower case: the name is found whatever its case, also on a file
    // system that tells cases apart.
    ASSERT_TRUE(plat::LoadRtf("ZPRAVA.RTF", doc));
    EXPECT_EQ(u8"Vítejte", doc.TextUtf8());
    EXPECT_FALSE(plat::LoadRtf("chybi.rtf", doc));
    // The document still held the first file's text, so a failed load has to empty it.
    EXPECT_TRUE(doc.paragraphs.empty());
}

} // namespace
