// The three outputs of a KMX document agree: the viewer's screen, the paper of a print job and
// the PDF writer draw texts and pictures at the same size, and the PDF writer, used without a
// viewer, draws every kind of picture file like the picture.
#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/print.h"
#include "plat/testing.h"
#include "plat/testtools.h"
#include "plat/ui.h"

#include "document/KmxPdfWriter.h"
#include "document/QuorvelDocument.h"

#include "OutputPaths.h"
#include "PageCollisions.h"
#include "PdfPages.h"
#include "TestPictures.h"

namespace {

const double kMmPerPoint = 25.4 / 72.0;
const double kMmPerScreenPixel = 0.26; // the viewer's 2.6 document units a pixel

std::string Native(const CString& programPath) {
    return plat::NativePath(programPath);
}

// The leftmost and rightmost ink columns of a band of rows of a rendered page; -1 when none.
void InkColumns(const PageImage& page, int y0, int y1, int& left, int& right) {
    left = right = -1;
    for (int x = 0; x < page.width; ++x) {
        if (page.InkIn(x, y0, x + 1, y1) == 0)
            continue;
        if (left < 0)
            left = x;
        right = x;
    }
}

class OutputsTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (viewer)
            viewer->DestroyWindow();
        plat::PumpMessages();
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    }

    // The document in a viewer on the screen, painted.
    plat::Pixels Screen(const CString& text) {
        QuorvelDocument::DefiniceDokumentu d;
        d.text = text;
        viewer = new QuorvelDocument(text, nullptr, d);
        viewer->ShowWindow(SW_SHOWNORMAL);
        viewer->UpdateWindow();
        plat::PumpMessages();
        return plat::Grab(viewer);
    }

    // The viewer's print pass into a PDF file standing in for the printer; the file's path.
    std::string Paper(const char* name) {
        const std::string pdf = std::string(QV_TEST_OUTPUT_DIR) + "/" + name;
        std::remove(pdf.c_str());
        plat::PrintChoice choice;
        choice.accepted = true;
        choice.pdfPath = pdf;
        CDC dc;
        EXPECT_TRUE(dc.Attach(plat::CreatePrinterDC(choice)));
        KmxDcSurface surface(&dc, viewer->gdi->logPixelsX, viewer->gdi->logPixelsY);
        EXPECT_TRUE(viewer->PrintPages(surface));
        dc.DeleteDC();
        return pdf;
    }

    // The document through a PDF writer of its own, without a viewer; the file's path.
    std::string Pdf(const CString& text, const char* file) {
        KmxPdfSource source;
        source.text = text;
        KmxPdfWriter writer;
        EXPECT_TRUE(writer.CreatePdf(source, "C:\\Vystupy", "Pdf", file));
        return Native(CString("C:\\Vystupy\\Pdf\\") + file);
    }

    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
    QuorvelDocument* viewer = nullptr;
};

// Texts as wide on paper as in the PDF, and on the screen as wide against the page's millimetres
// as the PDF sets them against its own (2.94 points a millimetre across); a picture of 240 x 120
// pixels at 96 dpi, 84.6 mm wide everywhere.
TEST_F(OutputsTest, ScreenPaperAndPdfShowTextsAndPicturesAtOneSize) {
    CreateDirectory("C:\\Obrazky");
    PngSpec spec;
    spec.width = 240;
    spec.height = 120;
    ASSERT_TRUE(WriteBytes(Native("C:\\Obrazky\\obrazek.png"), PngBytes(spec)));
    const CString text =
        "<đPAGEĐ><đSIZE3Đ><đARIALĐ>"
        "<đTEXT(200,300,0,0)dodavatel neodpovida za skody vznikle nespravnym pouzitim zbozi"
        "<đTIMESĐ><đTEXT(200,500,0,0)platba bude provedena prevodem na ucet uvedeny v zahlavi"
        "<đPICTURE(200,800,0,0=C:\\Obrazky\\obrazek.png)<đENDPAGEĐ>";
    struct Line {
        const char *first, *last;
        int top; // document y of the line
    };
    const Line lines[] = {{"dodavatel", "zbozi", 300}, {"platba", "zahlavi", 500}};

    // The PDF: word boxes and the picture's ink in points.
    const std::string pdf = Pdf(text, "velikosti.pdf");
    const std::string pdfBoxes = plat::RunToolOutput({"pdftotext", "-bbox", pdf, "-"});
    double pdfWidth[2], pdfDocumentWidth[2];
    for (int i = 0; i < 2; ++i) {
        double left = 0, right = 0;
        ASSERT_TRUE(LineEnds(pdfBoxes, lines[i].first, lines[i].last, left, right)) << pdfBoxes;
        pdfWidth[i] = (right - left) * kMmPerPoint;
        pdfDocumentWidth[i] = (right - left) / 2.94;
    }
    const PageImage pdfPage = RenderPage(pdf, 1);
    int left = 0, right = 0;
    InkColumns(pdfPage, 250, 300, left, right); // the picture spans y 232.8 to 352.8 points
    EXPECT_NEAR((right - left + 1) * kMmPerPoint, 84.6, 0.5) << "PDF";

    // The screen: ink of each line and of the picture, at 2.6 units a pixel.
    const plat::Pixels px = Screen(text);
    for (int i = 0; i < 2; ++i) {
        const int top = (lines[i].top + 100) * 10 / 26; // page 1 begins 100 units down
        const RECT band{40, top, 840, top + 14};        // inside the page, which ends at 846
        const RECT ink = px.InkBounds(band, RGB(255, 255, 255));
        const double mm = (ink.right - ink.left) * kMmPerScreenPixel;
        EXPECT_NEAR(mm / pdfDocumentWidth[i], 1.0, 0.03)
            << lines[i].first << ": screen " << mm << " mm, PDF " << pdfDocumentWidth[i] << " mm";
    }
    const RECT pictureBand{40, 360, 840, 400}; // the picture's rows begin at 900 / 2.6 = 346
    const RECT picture = px.InkBounds(pictureBand, RGB(255, 255, 255));
    EXPECT_NEAR((picture.right - picture.left) * kMmPerScreenPixel, 84.6, 0.6) << "screen";

    // The paper.
    const std::string paper = Paper("velikosti_tisk.pdf");
    const std::string paperBoxes = plat::RunToolOutput({"pdftotext", "-bbox", paper, "-"});
    for (int i = 0; i < 2; ++i) {
        double l = 0, r = 0;
        ASSERT_TRUE(LineEnds(paperBoxes, lines[i].first, lines[i].last, l, r)) << paperBoxes;
        const double mm = (r - l) * kMmPerPoint;
        EXPECT_NEAR(mm / pdfWidth[i], 1.0, 0.01)
            << lines[i].first << ": paper " << mm << " mm, PDF " << pdfWidth[i] << " mm";
    }
    const PageImage paperPage = RenderPage(paper, 1);
    InkColumns(paperPage, 270, 300, left, right); // 5 mm margin + 83.2 mm down
    EXPECT_NEAR((right - left + 1) * kMmPerPoint, 84.6, 0.5) << "paper";
}

// Texts that libharu's box and the printer's word break each treated their own way: a name
// wider than its one-line box, a unit wider than its column, a box's line ends, centred and
// right-aligned lines in Arial and Times, on two pages. The viewer's PDF, the printed one and the
// paper show the same words as the writer's PDF, each within 2 points of it; none is lost.
TEST_F(OutputsTest, EveryOutputShowsEveryWordWhereThePdfWriterPutsIt) {
    const CString kmx =
        "<đDOCĐ><đPAGEĐ><đARIALĐ><đSIZE4Đ><đBĐ><đTEXT(100,80,0,0)FAKTURA - daňový doklad<đBNĐ>"
        "<đSIZE3Đ><đTEXT(1230,523,1900,573,1)Městská správa nemovitostí a bytového fondu Dobříš, p.o. Říp"
        "<đTEXT(1230,600,1900,800,1)DIČ: CZ12345678\nNábřeží Kapitána Jaroše 1024/8\n591 01 Žďár nad "
        "Sázavou\n"
        "Česká republika"
        "<đTIMESĐ><đSIZE2Đ><đTEXT(1500,900,1600,935,1)balení12ks<đALIGNRIGHTĐ><đTEXT(1950,900,0,0)12 345,50 "
        "Kč"
        "<đALIGNCENTERĐ><đTEXT(1000,1000,0,0)Převzal dne 12. 3. 2025, razítko a podpis"
        "<đALIGNLEFTĐ><đLINE(100,1100,1950,1100)<đENDPAGEĐ>"
        "<đPAGEĐ><đARIALĐ><đSIZE2Đ><đTEXT(100,100,1950,400,1)Fakturujeme Vám za dodávku materiálu na stavbu "
        "kanalizační přípojky podle smlouvy o dílo číslo 2025/0042 ze dne 3. března, dodací podmínky a "
        "záruka podle obchodních podmínek dodavatele platných ke dni uzavření smlouvy"
        "<đENDPAGEĐ><đDOCENDĐ>";
    for (const std::string& fault :
         OutputPathFaults(kmx, std::string(QV_TEST_OUTPUT_DIR) + "/document", "tri-vystupy"))
        ADD_FAILURE() << fault;
}

// PNG files of every kind, a BMP and a GIF through a writer that no viewer made: each is drawn
// with its colours, transparent parts showing the white page.
TEST_F(OutputsTest, PdfWriterWithoutViewerDrawsEveryKindOfPictureLikeThePicture) {
    CreateDirectory("C:\\Obrazky");
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 255, 0};
    const Rgba dark{60, 60, 60, 255}, light{200, 200, 200, 255};
    struct Case {
        const char* name;
        PngSpec spec;
    };
    const Case cases[] = {
        {"rgb16", PngOf(16, 2, false)},
        {"rgba16", PngOf(16, 6, false, red, clear)},
        {"sedy16", PngOf(16, 0, false, dark, light)},
        {"paleta_pruhledna", PngOf(8, 3, false, red, clear)},
        {"seda_alfa", PngOf(8, 4, false, dark, Rgba{200, 200, 200, 0})},
        {"prokladany", PngOf(8, 2, true)},
        {"rgba8", PngOf(8, 6, false, red, clear)},
    };
    CString text = "<đPAGEĐ>";
    int y = 100;
    for (const Case& c : cases) {
        const CString picture = PngPictureCommand("C:\\Obrazky", c.name, c.spec, 100, y);
        ASSERT_FALSE(picture.IsEmpty()) << c.name;
        text += picture;
        y += 300;
    }
    ASSERT_TRUE(WriteBytes(Native("C:\\Obrazky\\obrazek.gif"), GifBytes(40, 20, red, blue)));
    text += "<đPICTURE(1000,100,0,0=C:\\Obrazky\\obrazek.gif)";
    {
        // A 40 x 20 bitmap of 24 bits, bottom row first: left half red, right half blue.
        std::string bmp(54, '\0');
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        bmp[0] = 'B', bmp[1] = 'M';
        put32(10, 54), put32(14, 40), put32(18, 40), put32(22, 20);
        bmp[26] = 1, bmp[28] = 24;
        put32(38, 3780), put32(42, 3780);
        for (int row = 0; row < 20; ++row)
            for (int x = 0; x < 40; ++x)
                bmp += x < 20 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);
        ASSERT_TRUE(WriteBytes(Native("C:\\Obrazky\\obrazek.bmp"), bmp));
    }
    text += "<đPICTURE(1000,400,0,0=C:\\Obrazky\\obrazek.bmp)<đENDPAGEĐ>";

    const std::string pdf = Pdf(text, "obrazky.pdf");
    EXPECT_TRUE(responder.Boxes().empty());
    const PageImage page = RenderPage(pdf, 1);
    ASSERT_EQ(page.width, 595);
    // Pictures hang 40 x 20 points from (29.4, 29.1 + 87.3 i); the GIF and the BMP from x 294.
    auto expectColour = [&](const char* name, int x, int yTop, const Rgba& c) {
        const unsigned char* p = page.At(x, yTop + 10);
        const Rgba shown = c.a == 0 ? Rgba{255, 255, 255, 255} : c;
        EXPECT_NEAR(p[0], shown.r, 40) << name << " at " << x;
        EXPECT_NEAR(p[1], shown.g, 40) << name << " at " << x;
        EXPECT_NEAR(p[2], shown.b, 40) << name << " at " << x;
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const int top = static_cast<int>(29.1 + 87.3 * i);
        expectColour(cases[i].name, 39, top, cases[i].spec.left);
        expectColour(cases[i].name, 59, top, cases[i].spec.right);
        EXPECT_EQ(page.InkIn(29, top + 22, 70, top + 30), 0) << cases[i].name << " is 20 points high";
    }
    expectColour("gif", 304, 29, red);
    expectColour("gif", 324, 29, blue);
    expectColour("bmp", 304, 116, red);
    expectColour("bmp", 324, 116, blue);
}

} // namespace
