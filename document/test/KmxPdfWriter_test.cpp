/*
 * Converts small marker documents to PDF and judges the result three ways: by the drawing state
 * left in the writer, by what command-line PDF tools read from the file, and by the ink on a
 * rendered page. In the fixture, Run puts the text into the shared source and calls CreatePdf, and
 * RunPath names the file it wrote. The responder stands in for message boxes and the shell, so a
 * test scripts an answer before the step that raises the box, and an unscripted box fails the test
 * at teardown. Tests that convert several times reuse one writer, so they also rely on each run
 * starting afresh.
 */
#include "document/KmxPdfWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/files.h"
#include "plat/picture.h"
#include "plat/testtools.h"
#include "plat/ui.h"
#include "store/TextHelpers.h"

#include "KmxSampleDocument.h"
#include "PageCollisions.h"
#include "PdfPages.h"
#include "TestPictures.h"

namespace {

std::string Native(const CString& programPath) {
    return plat::NativePath(programPath);
}

// Succeeds for folders as well as files, which the failed-save test needs when it checks that no
// folder was made.
bool Exists(const CString& programPath) {
    struct stat st;
    return ::stat(Native(programPath).c_str(), &st) == 0;
}

// Reports no failure: with a missing source the target is still created, but empty, and the error
// shows only in later checks.
void CopyFileBytes(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// Opens files as the responder's shell result says: a value up to 32 is a failure.
class ShellResponder : public plat::ScriptedResponder {
public:
    INT_PTR Shell(const plat::ShellRequest& request) override {
        // The base class still sees the request, which is how ShellCalls() can list it; its own
        // return value is dropped in favour of result, so a test can switch from success (42) to
        // failure (31) between two calls.
        plat::ScriptedResponder::Shell(request);
        return result;
    }
    INT_PTR result = 42;
};

class KmxPdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The author is a global of the program, so it is saved here and put back in TearDown;
        // otherwise the test of the load-time values would depend on the order in which tests run.
        savedAuthor = gPdfAuthor;
        gPdfAuthor = "Quorvel Fakturace 3.2 - účetní jednotka";
    }
    void TearDown() override {
        gPdfAuthor = savedAuthor;
        // Converters installed by the tests are lambdas that capture local variables by reference.
        // They must be gone before another test converts a picture, or they would write into
        // variables that no longer exist.
        plat::SetPictureConverter(nullptr);
        for (const auto& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    }
    // Converts a document into C:\PdfTest\Run\<file>; the result of CreatePdf.
    bool Run(const CString& text, const char* file = "run.pdf") {
        source.text = text;
        return writer.CreatePdf(source, "C:\\PdfTest", "Run", file);
    }
    std::string RunPath(const char* file = "run.pdf") { return Native(CString("C:\\PdfTest\\Run\\") + file); }
    std::string Text(const std::string& pdf) {
        return plat::RunToolOutput({"pdftotext", "-layout", pdf, "-"});
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : responder.Boxes())
            texts.push_back(b.textUtf8);
        return texts;
    }

    CString savedAuthor;
    ShellResponder responder;
    // Declared after responder because it holds a reference to it: members are destroyed in
    // reverse order, so the scope ends while the responder still exists.
    plat::ScopedResponder scope{responder};
    KmxPdfSource source;
    KmxPdfWriter writer;
};

// Tenths are cut to whole millimetres before scaling, by 2.94 points across and 2.91 down. So 105
// becomes 10 and gives x 29.4, the same as 100, and 9 gives 0. The cut goes towards zero: -15
// becomes -1, not -2, hence x -2.94. Document y grows downwards and PDF y upwards from the bottom
// edge, so y is taken from the page height: 105 gives 841 - 29.1 = 811.9. KmxToPdfY expects the
// document's y negated.
TEST(KmxPdfCoordinates, ConvertTenthsOfMillimetresToPoints) {
    struct Case {
        int value;
        float x, y; // on a page 841 points high
    } cases[] = {
        {105, 29.4f, 841.0f - 29.1f},
        {-15, -2.94f, 841.0f + 2.91f},
        {100, 29.4f, 811.9f},
        {9, 0.0f, 841.0f},
        {2100, 617.4f, 841.0f - 611.1f},
        {2970, 873.18f, 841.0f - 864.27f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(KmxToPdfX(c.value), c.x) << c.value;
        EXPECT_FLOAT_EQ(KmxToPdfY(841.0f, -c.value), c.y) << c.value;
    }
}

// The estimate is a per-size figure for the family, divided by 42, times the weighted character
// count, times 2.94. A lower-case letter counts 1 and a capital 1.45, so "ABC" counts 4.35; in
// "Čú1" two of the three characters carry the extra 0.45, making 3.9. A family or size with no
// figure, such as Courier or Times at 5 points, gives 0, so a caller can't take the result for a
// real width there.
TEST(KmxPdfWriterWidth, EstimatesTextWidthFromFamilyAndSize) {
    struct Case {
        const char* family;
        float size;
        const char* text;
        double width;
    } cases[] = {
        {"Times", 10.0f, "abc", 60.0 / 42 * 3 * 2.94},
        {"Times", 10.0f, "ABC", 60.0 / 42 * 4.35 * 2.94},
        {"Helvetica", 10.0f, "abc", 56.0 / 42 * 3 * 2.94},
        {"Times", 12.0f, "Čú1", 73.0 / 42 * (2 * 0.45 + 3) * 2.94},
        {"Helvetica", 18.5f, "x", 108.0 / 42 * 2.94},
        {"Times", 5.0f, "Cokoli", 0.0},
        {"Courier", 10.0f, "abc", 0.0},
    };
    KmxPdfWriter writer;
    for (const Case& c : cases) {
        writer.family = c.family;
        writer.size = c.size;
        EXPECT_NEAR(writer.EstimateTextWidth(c.text), c.width, 1e-9)
            << c.family << " " << c.size << " " << c.text;
    }
    // Ties the formula to a plain number: "abc" in Times at 10 points is 12.6 points wide.
    EXPECT_NEAR(60.0 / 42 * 3 * 2.94, 12.6, 1e-9);
}

// Bold and italic are flags of their own that survive a change of family, so ARIAL, B, C, TIMES
// ends in Times-BoldItalic. DEFAULT brings back the family only: bold and 18.5 points stay. The
// underline offset is set by a family switch, not by a size switch: Helvetica takes a fixed 1.25,
// Times a tenth of the current size (1.85 at 18.5). Until the first family switch it stays 0, as
// the SIZE5 case shows.
TEST_F(KmxPdfWriterTest, FontSwitchesFollowFamilyBoldAndItalic) {
    struct Case {
        const char* switches;
        const char* fontName;
        float size;
        double underlineOffset;
    } cases[] = {
        {"", "Times-Roman", 10.0f, 0.0},
        {"<đARIALĐ><đBĐ><đCĐ>", "Helvetica-BoldOblique", 10.0f, 1.25},
        {"<đARIALĐ><đBĐ><đCĐ><đTIMESĐ>", "Times-BoldItalic", 10.0f, 1.0},
        {"<đARIALĐ><đBĐ><đCĐ><đTIMESĐ><đBNĐ><đCNĐ>", "Times-Roman", 10.0f, 1.0},
        {"<đCĐ><đARIALĐ>", "Helvetica-Oblique", 10.0f, 1.25},
        {"<đBĐ><đSIZE6Đ><đDEFAULTĐ>", "Times-Bold", 18.5f, 1.85},
        {"<đARIALĐ><đSIZE6Đ>", "Helvetica", 18.5f, 1.25},
        {"<đSIZE0Đ>", "Times-Roman", 5.0f, 0.0},
        {"<đSIZE1Đ><đSIZE2Đ><đSIZE3Đ><đSIZE4Đ>", "Times-Roman", 12.0f, 0.0},
        {"<đSIZE5Đ><đCĐ>", "Times-Italic", 15.0f, 0.0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(CString("<đPAGEĐ>") + c.switches + "<đTEXT(100,100,0,0)x<đENDPAGEĐ>")) << c.switches;
        // The fields are read after the page has ended, which works because the writer keeps its
        // last state until the next run.
        EXPECT_EQ(writer.fontName, CString(c.fontName)) << c.switches;
        EXPECT_FLOAT_EQ(writer.size, c.size) << c.switches;
        EXPECT_DOUBLE_EQ(writer.underlineOffset, c.underlineOffset) << c.switches;
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// Components are clamped to 0..255 and divided by 255: 51 gives 0.2, -5 gives 0 and 300 gives 1.
// For brush and pen a first component of -1 means none: it sets noFill or noOutline and leaves the
// stored colour or line width alone, so the brush case still holds 200/255 and the pen case still
// 0.5. Any drawable brush colour clears noFill, which is on at the start.
TEST_F(KmxPdfWriterTest, ColourAndPenCommandsSetTheDrawingState) {
    // Pen widths are turned into line widths with this screen scale, so the 0.5 expected for width
    // 3 holds just for 0.25. Widths 0 and 1 both give line width 0.
    source.horzMmPerPixel = 0.25;
    struct Case {
        const char* command;
        float text0, text1, fill0;
        bool noFill, noOutline;
        float lineWidth;
    } cases[] = {
        {"", 0.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đFONTCOLOR(255,0,0,0)", 1.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đFONTCOLOR(-5,0,0,0)", 0.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đFONTCOLOR(300,0,0,0)", 1.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đFONTCOLOR(0,255,0,0)", 0.0f, 1.0f, 1.0f, true, false, 0.0f},
        {"<đFONTCOLOR(0,-7,0,0)", 0.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đFONTCOLOR(51,0,0,0)", 0.2f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đBRUSHCOLOR(200,255,255,0)", 0.0f, 0.0f, 200 / 255.0f, false, false, 0.0f},
        {"<đBRUSHCOLOR(200,255,255,0)<đBRUSHCOLOR(-1,255,255,0)", 0.0f, 0.0f, 200 / 255.0f, true, false,
         0.0f},
        {"<đPENCOLOR(0,0,0,1)", 0.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đPENCOLOR(0,0,0,0)", 0.0f, 0.0f, 1.0f, true, false, 0.0f},
        {"<đPENCOLOR(0,0,0,3)", 0.0f, 0.0f, 1.0f, true, false, 0.5f},
        {"<đPENCOLOR(0,0,0,3)<đPENCOLOR(-1,255,255,0)", 0.0f, 0.0f, 1.0f, true, true, 0.5f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(CString("<đPAGEĐ>") + c.command + "<đENDPAGEĐ>")) << c.command;
        EXPECT_FLOAT_EQ(writer.textColor[0], c.text0) << c.command;
        EXPECT_FLOAT_EQ(writer.textColor[1], c.text1) << c.command;
        EXPECT_FLOAT_EQ(writer.fillColor[0], c.fill0) << c.command;
        EXPECT_EQ(writer.noFill, c.noFill) << c.command;
        EXPECT_EQ(writer.noOutline, c.noOutline) << c.command;
        EXPECT_FLOAT_EQ(writer.lineWidth, c.lineWidth) << c.command;
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(KmxPdfWriterTest, SampleDocumentBecomesAnA4PdfWithCzechText) {
    // The picture must be in place before the run, because the document names it by path.
    CopyFileBytes(QV_TEST_DATA_DIR "/logo.png", Native("C:\\logo.png"));
    source.title = "Faktura č. 2026001";
    ASSERT_TRUE(Run(BuildKmxSampleDocument("C:\\logo.png"), "qv_dokument.pdf"));
    EXPECT_TRUE(responder.Boxes().empty());
    const std::string pdf = RunPath("qv_dokument.pdf");
    EXPECT_EQ(writer.path, CString("C:\\PdfTest\\Run\\qv_dokument.pdf"));
    // A copy is left in the output folder so that the result can be looked at by eye.
    CopyFileBytes(pdf, QV_TEST_OUTPUT_DIR "/kmx_sample.pdf");

    const std::string info = plat::RunToolOutput({"pdfinfo", pdf});
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595 x 841 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find(u8"Author:          Quorvel Fakturace 3.2 - účetní jednotka"), std::string::npos)
        << info;
    EXPECT_NE(info.find(u8"Title:           Faktura č. 2026001"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         QuorvelDocument PDF Utility"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Dokument aplikace Quorvel"), std::string::npos) << info;
    EXPECT_NE(info.find("Keywords:        PDF dokument"), std::string::npos) << info;

    // The samples cover accented letters, literal angle brackets inside a text, and "-3-", which
    // shows that conversion reached the last page.
    const std::string text = Text(pdf);
    for (const char* expected :
         {u8"Faktura - daňový doklad č. 2026001", u8"Dodavatel: Žluťoučký kůň s.r.o., Příčná 12, Brno",
          u8"Odběratel: Šárka Řeháčková, Úvoz 7, Plzeň", u8"Celkem k úhradě: 12 345,60 Kč", u8"Červený text",
          u8"<Ceník> (platný od 1. 1.)", u8"Zboží číslo 10", u8"1000,00 Kč", u8"Děkujeme za Vaši objednávku.",
          u8"-3-"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }

    const std::string fonts = plat::RunToolOutput({"pdffonts", pdf});
    // The base fonts the writer names are set in embedded Liberation faces: the bold Arial heading
    // shows up as LiberationSans-Bold, the italic Times line as LiberationSerif-Italic.
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif-Italic"), std::string::npos) << fonts;

    // Positions: left texts start at x 29.4; right-aligned ones end at x 579.18 (1970).
    const std::string bbox = plat::RunToolOutput({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // Here index 0 is the word's left edge and index 2 its right edge, in points. The
    // right-aligned texts are anchored at 1970, which is 197 * 2.94 = 579.18.
    double box[4];
    ASSERT_TRUE(WordBox(bbox, "Dodavatel:", box)) << bbox;
    EXPECT_NEAR(box[0], 29.4, 0.5);
    ASSERT_TRUE(WordBox(bbox, u8"Kč", box)) << bbox;
    EXPECT_NEAR(box[2], 579.18, 1.0);
    ASSERT_TRUE(WordBox(bbox, "vpravo", box)) << bbox;
    EXPECT_NEAR(box[2], 579.18, 1.0);

    // The first page renders with the expected ink: heading, rule, fill colour, picture, footer line.
    plat::RunToolOutput({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
                         QV_TEST_OUTPUT_DIR "/kmx_sample_p1"});
    const PageImage page = RenderPage(pdf, 1);
    // With the image exactly 595 by 841, one pixel is one point, so the areas below can be worked
    // out from document coordinates. The rule at y 240 lies 24 * 2.91 = 69.84 points from the top,
    // inside rows 68 to 72; the footer line at 2800 lies at 814.8.
    ASSERT_EQ(page.width, 595);
    ASSERT_EQ(page.height, 841);
    EXPECT_GT(page.InkIn(29, 29, 400, 60), 500);   // the heading in 18.5 points
    EXPECT_GE(page.InkIn(100, 68, 500, 72), 400);  // the rule at y 240
    // The filled rectangle covers x 308.7 to 579.18 and rows 130.95 to 232.8, and this point also
    // keeps clear of the text centred inside it.
    const unsigned char* fill = page.At(350, 150); // inside the rectangle filled (200, 255, 255)
    EXPECT_NEAR(fill[0], 200, 2);
    EXPECT_NEAR(fill[1], 255, 2);
    EXPECT_NEAR(fill[2], 255, 2);
    const unsigned char* red = page.At(35, 330); // left half of the picture, 40 x 20 points at (29.4, 320.1)
    EXPECT_GT(red[0], 180);
    EXPECT_LT(red[1], 80);
    const unsigned char* blue = page.At(63, 330); // right half
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 150);
    EXPECT_EQ(page.InkIn(29, 350, 60, 360), 0);    // nothing below the picture
    EXPECT_GT(page.InkIn(29, 812, 580, 817), 500); // the grey footer line at y 2800
}

TEST_F(KmxPdfWriterTest, AlignmentComesFromTheViewerAndGoesBackToIt) {
    // The alignment is shared with the caller through a pointer: the run begins with the caller's
    // value, here 2 for right, and an alignment switch writes back through it, so centre leaves 1
    // behind. A document without such a switch leaves the value unchanged.
    int alignment = 2;
    source.alignment = &alignment;
    ASSERT_TRUE(Run("<đPAGEĐ><đTEXT(1970,200,0,0)Vpravo<đENDPAGEĐ>"));
    double box[4];
    ASSERT_TRUE(WordBox(plat::RunToolOutput({"pdftotext", "-bbox", RunPath(), "-"}), "Vpravo", box));
    EXPECT_NEAR(box[2], 579.18, 1.0);
    EXPECT_EQ(alignment, 2);
    ASSERT_TRUE(Run("<đPAGEĐ><đALIGNCENTERĐ><đTEXT(1000,200,0,0)Střed<đENDPAGEĐ>"));
    ASSERT_TRUE(WordBox(plat::RunToolOutput({"pdftotext", "-bbox", RunPath(), "-"}), u8"Střed", box));
    // A centred text has its middle on the given x: 1000 becomes 100 * 2.94 = 294.
    EXPECT_NEAR((box[0] + box[2]) / 2, 294.0, 1.0);
    EXPECT_EQ(alignment, 1);
}

// A box narrower than a word of its text still shows the whole text, a little smaller, inside the
// box; a box that fits keeps its size; a box too narrow for any letter still shows the word's cut.
TEST_F(KmxPdfWriterTest, ABoxNarrowerThanAWordShowsItSmallerInsideTheBox) {
    // The fifth argument, 1, makes the first four a box with wrapped text. Its right edge 225 is
    // cut to 22 mm, so the narrow box ends at 22 * 2.94 = 64.68 points. The wide box beside it
    // gives the normal letter height to compare with, and the third box has to wrap three words,
    // of which only the date is too wide.
    ASSERT_TRUE(Run("<đPAGEĐ><đSIZE2Đ><đTEXT(100,200,225,235,1)15.03.2024<đTEXT(100,300,600,335,1)15.03.2024"
                    "<đTEXT(100,400,225,540,1)Předáno 15.03.2024 ks<đENDPAGEĐ>"));
    const std::vector<PageMark> words = PdfWords(RunPath());
    std::vector<double> rights, heights;
    std::vector<std::string> texts;
    for (const PageMark& word : words) {
        texts.push_back(word.text);
        if (word.text == "15.03.2024") {
            rights.push_back(word.x1);
            heights.push_back(word.y1 - word.y0);
        }
    }
    // Finding the whole date three times proves that shrinking neither cut it nor split it over
    // two lines.
    ASSERT_EQ(3u, rights.size()) << ::testing::PrintToString(texts);
    EXPECT_LE(rights[0], 22 * 2.94 + 0.5); // inside the narrow box
    EXPECT_LT(heights[0], heights[1]);     // smaller than the same date in a wide box
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), u8"Předáno"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "ks"));

    // A 2.5 mm box holds no letter of a unit even at half the size: smaller still, cut with "…".
    ASSERT_TRUE(Run("<đPAGEĐ><đSIZE2Đ><đTEXT(1020,260,1045,295,1)kartonů<đENDPAGEĐ>"));
    const std::vector<PageMark> unit = PdfWords(RunPath());
    ASSERT_EQ(1u, unit.size());
    EXPECT_EQ(u8"k…", unit[0].text);
    // The edges 1020 and 1045 become 102 and 104 mm, which leaves 5.88 points for the word.
    EXPECT_GE(unit[0].x0, 102 * 2.94 - 0.5);
    EXPECT_LE(unit[0].x1, 104 * 2.94 + 0.5);
}

// Helvetica lines are set 0.45 points a character tighter; their placement and underline follow
// the embedded font's widths with that spacing, not an estimate.
TEST_F(KmxPdfWriterTest, AlignedArialLinesEndAtTheirPointAndAreUnderlinedAlongTheText) {
    ASSERT_TRUE(Run("<đPAGEĐ><đARIALĐ><đSIZE3Đ><đUĐ><đALIGNRIGHTĐ>"
                    "<đTEXT(1970,200,0,0)Celkem k úhradě za dodané zboží a služby"
                    "<đALIGNCENTERĐ><đTEXT(1000,400,0,0)Uprostřed stojí dlouhý řádek textu"
                    "<đALIGNLEFTĐ><đTEXT(100,600,0,0)Vlevo začíná řádek s podtržením<đENDPAGEĐ>"));
    const std::string bbox = plat::RunToolOutput({"pdftotext", "-bbox", RunPath(), "-"});
    struct Case {
        const char *first, *last;
        double y;        // the underline, points from the top
        double expected; // where the line must end (right), be centred or begin (left)
        int align;
    };
    // The underline rows come from the text's y: 200 gives 841 - 20 * 2.91 = 782.8, less 10 and
    // the Helvetica underline offset of 1.25, which is 771.55 from the bottom or 69.45 from the
    // top, so row 69. The other two lines follow in the same way from y 400 and 600.
    const Case cases[] = {{"Celkem", u8"služby", 841 - (782.8 - 10 - 1.25), 579.18, 2},
                          {u8"Uprostřed", "textu", 841 - (724.6 - 10 - 1.25), 294.0, 1},
                          {"Vlevo", u8"podtržením", 841 - (666.4 - 10 - 1.25), 29.4, 0}};
    const PageImage page = RenderPage(RunPath(), 1);
    ASSERT_EQ(page.width, 595);
    for (const Case& c : cases) {
        double left = 0, right = 0;
        ASSERT_TRUE(LineEnds(bbox, c.first, c.last, left, right)) << c.first << "\n" << bbox;
        const double at = c.align == 2 ? right : (c.align == 1 ? (left + right) / 2 : left);
        EXPECT_NEAR(at, c.expected, 0.5) << c.first;
        // The underline's row: ink along the text and none beyond it.
        const int row = static_cast<int>(c.y);
        const int l = static_cast<int>(std::floor(left)), r = static_cast<int>(std::ceil(right));
        // The best of three neighbouring rows counts, since rendering may place the thin line one
        // row higher or lower. Four fifths of the length is enough, which leaves room for soft
        // ends.
        int along = 0;
        for (int y = row - 1; y <= row + 1; ++y)
            along = std::max(along, page.InkIn(l, y, r, y + 1));
        EXPECT_GT(along, (r - l) * 8 / 10) << c.first;
        // An underline drawn from an estimated width would run past the text here or on the other
        // side; the one-pixel gap allows for rounding.
        EXPECT_EQ(page.InkIn(l - 15, row - 1, l - 1, row + 2), 0) << c.first << " overhangs on the left";
        EXPECT_EQ(page.InkIn(r + 1, row - 1, r + 15, row + 2), 0) << c.first << " overhangs on the right";
    }
}

// libharu draws 8-bit PNG files that are not interlaced and have no transparency chunk; every
// other PNG file reaches it as an 8-bit copy in the cache, made once.
TEST_F(KmxPdfWriterTest, PngFilesLibharuMisdrawsAreDrawnFromEightBitCopies) {
    const Rgba clear{0, 0, 255, 0};
    struct Case {
        const char* name;
        PngSpec spec;
        bool copied;
    };
    // PngOf takes the bit depth, the PNG colour type and whether the file is interlaced. Besides
    // the 16-bit, interlaced and transparent palette files, grey with alpha (type 4) is also
    // copied at 8 bits, while colour with alpha (type 6) is drawn directly.
    const Case cases[] = {
        {"rgb8", PngOf(8, 2, false), false},
        {"rgba8", PngOf(8, 6, false), false},
        {"grey8", PngOf(8, 0, false), false},
        {"paleta", PngOf(8, 3, false), false},
        {"rgb16", PngOf(16, 2, false), true},
        {"rgba16", PngOf(16, 6, false), true},
        {"grey16", PngOf(16, 0, false), true},
        {"paleta_pruhledna", PngOf(8, 3, false, Rgba{255, 0, 0, 255}, clear), true},
        {"sedá_alfa", PngOf(8, 4, false, Rgba{255, 0, 0, 255}, clear), true},
        {"prokladany", PngOf(8, 2, true), true},
    };
    CreateDirectory("C:\\Png");
    CString page = "<đPAGEĐ>";
    std::vector<CString> expected;
    int y = 100;
    for (const Case& c : cases) {
        const CString picture = PngPictureCommand("C:\\Png", c.name, c.spec, 100, y);
        ASSERT_FALSE(picture.IsEmpty()) << c.name;
        page += picture;
        y += 100;
        if (c.copied)
            expected.push_back(CString("C:\\Png\\") + c.name + ".png");
    }
    page += "<đENDPAGEĐ>";
    std::vector<CString> converted;
    plat::SetPictureConverter([&](const CString& from, const CString& to, plat::PictureFormat format) {
        converted.push_back(from);
        EXPECT_EQ(format, plat::PictureFormat::Png8);
        EXPECT_EQ(to, PictureCopyPath(from, "png"));
        // The copy has to exist on disk afterwards, as the second run is expected to find it there
        // and not convert again.
        return WriteBytes(Native(to), PngBytes(PngSpec()));
    });
    ASSERT_TRUE(Run(page));
    ASSERT_TRUE(Run(page));
    // After two runs the list still holds each copied file once, in document order, which proves
    // both the choice of files and the reuse of the copies.
    EXPECT_EQ(converted, expected);
    EXPECT_TRUE(responder.Boxes().empty());
}

// Commands ahead of the first PAGE have no page to draw on; they are passed over without a message
// and the page that follows is unaffected.
TEST_F(KmxPdfWriterTest, TextBeforeTheFirstPageDrawsNothing) {
    ASSERT_TRUE(Run("<đTEXT(100,100,0,0)Nikde<đLINE(1,2,3,4)<đPAGEĐ><đTEXT(100,100,0,0)Tady<đENDPAGEĐ>"));
    const std::string text = Text(RunPath());
    EXPECT_EQ(text.find("Nikde"), std::string::npos);
    EXPECT_NE(text.find("Tady"), std::string::npos);
    EXPECT_TRUE(responder.Boxes().empty());
}

// The LINE has no closing bracket and the document ends inside it, without ENDPAGE. The message
// names the command, yet CreatePdf succeeds and the open page keeps what was already drawn.
TEST_F(KmxPdfWriterTest, UnfinishedLastCommandIsReportedAndThePdfStillSaved) {
    responder.Answer(u8"QuorvelDocument: Nedokončený příkaz PDF - LINE", IDOK);
    ASSERT_TRUE(Run("<đPAGEĐ><đTEXT(100,100,0,0)Ahoj<đLINE(1,2,3"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{u8"QuorvelDocument: Nedokončený příkaz PDF - LINE"});
    EXPECT_NE(Text(RunPath()).find("Ahoj"), std::string::npos);
}

// A text of 70,000 characters makes its TEXT command fail. One message is expected, not one for
// each later command, so the error must be cleared before the run goes on: the second page still
// gets its bold text, and the failed page still counts as a page.
TEST_F(KmxPdfWriterTest, CommandErrorIsReportedOnceAndTheRunGoesOn) {
    responder.Answer(u8"QuorvelDocument: Nedokončený příkaz TEXT", IDOK);
    const CString tooLong(CString('x', 70000));
    ASSERT_TRUE(Run("<đPAGEĐ><đTEXT(100,100,0,0)" + tooLong +
                    "<đENDPAGEĐ><đPAGEĐ><đBĐ><đTEXT(100,100,0,0)Druhá strana<đENDPAGEĐ>"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{u8"QuorvelDocument: Nedokončený příkaz TEXT"});
    EXPECT_NE(plat::RunToolOutput({"pdfinfo", RunPath()}).find("Pages:           2\n"), std::string::npos);
    EXPECT_NE(Text(RunPath()).find(u8"Druhá strana"), std::string::npos);
}

// Empty texts in each alignment and in a box, a box of no width and a line break within a
// single-line text must all pass without a message. The fifth argument 7 is not a known kind of
// text, so "nic" is left out silently.
TEST_F(KmxPdfWriterTest, EmptyAndOddTextsRaiseNoError) {
    ASSERT_TRUE(
        Run("<đPAGEĐ><đTEXT(100,100,0,0)<đALIGNRIGHTĐ><đTEXT(1000,100,0,0)<đALIGNCENTERĐ>"
            "<đTEXT(1000,200,0,0)<đTEXT(100,300,900,400,1)<đTEXT(100,300,900,400,7)nic"
            "<đTEXT(100,500,100,500,1)Krabice bez místa<đTEXT(100,600,0,0)řádek\r\ndruhý<đENDPAGEĐ>"));
    EXPECT_TRUE(responder.Boxes().empty());
    const std::string text = Text(RunPath());
    EXPECT_EQ(text.find("nic"), std::string::npos);
    EXPECT_NE(text.find(u8"řádek"), std::string::npos);
}

// With neither fill nor outline a rectangle has nothing to paint, but its path still has to be
// closed off: libharu refuses text while a path is under construction. "Potom" on the page shows
// that the writer got back to a state where text works, also after a negative corner radius.
TEST_F(KmxPdfWriterTest, RectanglesWithNothingToPaintLeaveTheNextCommandsWorking) {
    ASSERT_TRUE(Run("<đPAGEĐ><đBRUSHCOLOR(-1,255,255,0)<đPENCOLOR(-1,255,255,0)<đRECT(100,100,500,500,100)"
                    "<đRECT(100,100,500,500)<đRECT(1,1,2,2,-1)<đTEXT(100,600,0,0)Potom<đENDPAGEĐ>"));
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_NE(Text(RunPath()).find("Potom"), std::string::npos);
}

TEST_F(KmxPdfWriterTest, NextRunStartsFromTheInitialState) {
    ASSERT_TRUE(Run("<đPAGEĐ><đBĐ><đCĐ><đUĐ><đSIZE6Đ><đBRUSHCOLOR(0,0,0,0)<đENDPAGEĐ>"));
    EXPECT_EQ(writer.fontName, CString("Times-BoldItalic"));
    // TIMES makes the writer build the font name again from its bold and italic flags, so a flag
    // left over from the first run would show up as Times-BoldItalic.
    ASSERT_TRUE(Run("<đPAGEĐ><đTIMESĐ><đENDPAGEĐ>"));
    EXPECT_EQ(writer.fontName, CString("Times-Roman"));
    EXPECT_FLOAT_EQ(writer.size, 10.0f);
    EXPECT_FALSE(writer.underline);
    EXPECT_TRUE(writer.noFill);
}

// Three pictures, three outcomes: the JPEG is drawn, the missing PNG is skipped without a message,
// and the bitmap needs a converter. The dot in the folder name "j.novak" is deliberate: cutting
// the path at its first dot would make the copy C:\j.jpg, which is ruled out further down.
TEST_F(KmxPdfWriterTest, PicturesAreDrawnSkippedOrReported) {
    CopyFileBytes(QV_TEST_DATA_DIR "/logo.jpg", Native("C:\\foto.jpeg"));
    CreateDirectory("C:\\j.novak");
    std::ofstream(Native("C:\\j.novak\\obrazek.bmp")) << "BM not a real bitmap";
    const CString page =
        "<đPAGEĐ><đPICTURE(100,100,0,0=C:\\foto.jpeg)<đPICTURE(100,500,0,0=C:\\chybi.png)"
        "<đPICTURE(1000,100,0,0=C:\\j.novak\\obrazek.bmp)<đTEXT(100,900,0,0)Konec<đENDPAGEĐ>";

    // No converter for the bitmap yet: the PICTURE message, and the rest of the page is drawn.
    responder.Answer(u8"QuorvelDocument: Nedokončený příkaz PICTURE", IDOK);
    ASSERT_TRUE(Run(page));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{u8"QuorvelDocument: Nedokončený příkaz PICTURE"});
    EXPECT_NE(Text(RunPath()).find("Konec"), std::string::npos);
    EXPECT_NE(plat::RunToolOutput({"pdfimages", "-list", RunPath()}).find("   40    20  rgb"),
              std::string::npos);

    // With a converter the bitmap's JPEG copy is written once, into the cache, and reused.
    int conversions = 0;
    plat::SetPictureConverter([&](const CString& picture, const CString& jpeg, plat::PictureFormat format) {
        ++conversions;
        EXPECT_EQ(format, plat::PictureFormat::Jpeg);
        EXPECT_EQ(picture, CString("C:\\j.novak\\obrazek.bmp"));
        EXPECT_EQ(jpeg, JpegCopyPath(picture));
        EXPECT_EQ(jpeg.Find("C:\\Cache\\"), 0) << jpeg;
        CopyFileBytes(QV_TEST_DATA_DIR "/logo.jpg", Native(jpeg));
        return true;
    });
    // Forgets the first run's message, so that the later check for no boxes covers just the two
    // runs with a converter.
    responder.Clear();
    ASSERT_TRUE(Run(page));
    ASSERT_TRUE(Run(page));
    // Two runs and one conversion: the failure of the first run was not remembered, while the
    // finished copy is.
    EXPECT_EQ(conversions, 1);
    EXPECT_FALSE(Exists("C:\\j.novak\\obrazek.jpg"));
    EXPECT_FALSE(Exists("C:\\j.jpg"));
    EXPECT_TRUE(responder.Boxes().empty());
    const std::string images = plat::RunToolOutput({"pdfimages", "-list", RunPath()});
    // Different first and last matches mean that the image list has at least two entries of 40 by
    // 20, the JPEG and the converted bitmap.
    EXPECT_NE(images.find("   40    20  rgb"), images.rfind("   40    20  rgb")) << "two pictures expected\n"
                                                                                 << images;
}

TEST_F(KmxPdfWriterTest, FailedSavesAreReportedAndNothingIsOpened) {
    responder.Answer(u8"Nebyla inicializována cesta a název PDF souboru", IDOK);
    // Before anything has been saved there is no path to open, so the user gets a message and the
    // shell is not called.
    writer.OpenPdf();

    ASSERT_EQ(mkdir(Native("C:\\PdfFail").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Native("C:\\PdfFail\\Run").c_str(), 0700), 0);
    // A folder that bears the PDF's own name makes the save fail.
    ASSERT_EQ(mkdir(Native("C:\\PdfFail\\Run\\slozka.pdf").c_str(), 0700), 0);
    responder.Answer(u8"slozka.pdf nelze zapsat: pod tímto názvem je složka.", IDOK);
    source.text = "<đPAGEĐ><đENDPAGEĐ>";
    EXPECT_FALSE(writer.CreatePdf(source, "C:\\PdfFail", "Run", "slozka.pdf"));
    // The path is emptied on failure, so OpenPdf can't offer a file that was not written.
    EXPECT_TRUE(writer.path.IsEmpty());

    responder.Answer(u8"Složku C:\\Chybi\\Koren se nepodařilo vytvořit, dokument nelze uložit", IDOK);
    source.text = "<đPAGEĐ><đENDPAGEĐ>";
    // The root's parent folder is missing too. The writer reports this and must not leave C:\Chybi
    // behind.
    EXPECT_FALSE(writer.CreatePdf(source, "C:\\Chybi\\Koren", "PDF", "a.pdf"));
    EXPECT_FALSE(Exists("C:\\Chybi"));

    responder.Answer(u8"Nebyla inicializována cesta a název PDF souboru", IDOK);
    writer.OpenPdf();
    EXPECT_TRUE(responder.ShellCalls().empty());
    const auto boxes = responder.Boxes();
    // In order: nothing saved yet, name taken by a folder, root folder not created, and again
    // nothing to open.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[1].captionUtf8, "QuorvelDocument");
    EXPECT_EQ(boxes[2].captionUtf8, u8"Ověření cesty");
}

TEST_F(KmxPdfWriterTest, OpenPdfOpensTheSavedFileWithTheShell) {
    source.owner = reinterpret_cast<HWND>(0x1234);
    ASSERT_TRUE(Run("<đPAGEĐ><đENDPAGEĐ>", "qv_dokument.pdf"));
    writer.OpenPdf();
    const auto calls = responder.ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verbUtf8, "open");
    EXPECT_EQ(calls[0].fileUtf8, "C:\\PdfTest\\Run\\qv_dokument.pdf");
    EXPECT_EQ(calls[0].show, SW_SHOW);

    // No program opens it: the user is told where the file is.
    responder.result = 31;
    // The box names the file where it lies on this system.
    responder.Answer(u8"Dokument byl uložen do souboru " + RunPath("qv_dokument.pdf"), IDOK);
    writer.OpenPdf();
    EXPECT_EQ(responder.ShellCalls().size(), 2u);
    EXPECT_TRUE(responder.PendingAnswers().empty());

    responder.Clear();
    // OpenPdf looks for the file before it calls the shell: once the file is gone, the user sees a
    // message with the program's own path and no shell call is made.
    ASSERT_EQ(unlink(RunPath("qv_dokument.pdf").c_str()), 0);
    responder.Answer(u8"Soubor C:\\PdfTest\\Run\\qv_dokument.pdf nebyl nalezen", IDOK);
    writer.OpenPdf();
    EXPECT_TRUE(responder.ShellCalls().empty());
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{u8"Soubor C:\\PdfTest\\Run\\qv_dokument.pdf nebyl nalezen"});
}

// Relies on the fixture putting the author back, since both kinds of test share one process and
// the same globals.
TEST(KmxPdfGlobals, HoldTheirLoadTimeValues) {
    EXPECT_EQ(gPdfAuthor, CString("QuorvelDocument Utility"));
    EXPECT_EQ(gPdfFolderRoot, CString("C:\\"));
    EXPECT_EQ(gPdfFolderName, CString("QuorvelPDF"));
}

} // namespace
