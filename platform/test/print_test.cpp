// Printing: a two-page job in tenths of a millimetre written to a PDF file.
#include "plat/print.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/testing.h"
#include "plat/testtools.h"
#include "plat/ui.h"

namespace {

struct Word {
    double xMin, yMin;
    std::string text;
    int page;
};

// Words of a PDF with their boxes in points from the page's top left (pdftotext -bbox).
std::vector<Word> PdfWords(const std::string& pdf) {
    std::string html = plat::RunToolOutput({"pdftotext", "-bbox", pdf, "-"});
    std::vector<Word> words;
    int page = 0;
    std::regex re("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
        if ((*it)[0].str() == "<page ") {
            ++page;
            continue;
        }
        words.push_back(Word{std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3], page});
    }
    return words;
}

TEST(Print, TwoPageLometricJobPlacesTextInPdfWithinHalfAPoint) {
    const std::string pdf = std::string(QV_TEST_OUTPUT_DIR) + "/print_two_pages.pdf";
    std::remove(pdf.c_str());
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped(responder);
    responder.PrintTo(pdf);

    CPrintDialog dialog(FALSE, PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CDC dc;
    ASSERT_TRUE(dc.Attach(dialog.CreatePrinterDC()));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    DOCINFO di{sizeof(DOCINFO), "Faktura", nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&di), 0);
    const char* texts[] = {"Příliš žluťoučký kůň", "Strana druhá"};
    for (const char* text : texts) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_LOMETRIC);
        CFont font;
        font.CreateFont(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial CE");
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        // 20 mm right and 30 mm down from the printable area, which starts 5 mm in.
        dc.TextOut(200, -300, text);
        dc.MoveTo(200, -400);
        dc.LineTo(1000, -400);
        dc.SelectObject(old);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    dc.DeleteDC();

    std::vector<Word> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty()) << "pdftotext found no words in " << pdf;
    const double mm = 72.0 / 25.4;
    bool first = false, second = false, czech = false;
    for (const Word& w : words) {
        if (w.text == u8"Příliš" && w.page == 1) {
            first = true;
            EXPECT_NEAR(w.xMin, 25 * mm, 0.5);
            EXPECT_NEAR(w.yMin, 35 * mm, 0.5);
        }
        if (w.text == u8"žluťoučký")
            czech = true;
        if (w.text == "Strana" && w.page == 2) {
            second = true;
            EXPECT_NEAR(w.xMin, 25 * mm, 0.5);
            EXPECT_NEAR(w.yMin, 35 * mm, 0.5);
        }
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(czech) << "Czech text is extractable";
    EXPECT_NE(plat::RunToolOutput({"pdfinfo", pdf}).find("(A4)"), std::string::npos) << "A4";
}

// A job of ten pages into the PDF file; EndDoc's result.
int PrintTenPages(const std::string& pdf) {
    plat::PrintChoice choice;
    choice.accepted = true;
    choice.pdfPath = pdf;
    CDC dc;
    if (!dc.Attach(plat::CreatePrinterDC(choice)))
        return -1;
    int result = dc.StartDoc("FAKTURA");
    for (int page = 0; page < 10 && result > 0; ++page) {
        result = dc.StartPage();
        dc.SetMapMode(MM_LOMETRIC);
        for (int line = 0; line < 40; ++line)
            dc.TextOut(100, -100 - 60 * line, "Příliš žluťoučký kůň úpěl ďábelské ódy 0123456789");
        result = result > 0 ? dc.EndPage() : result;
    }
    result = result > 0 ? dc.EndDoc() : result;
    dc.DeleteDC();
    return result;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A job into a PDF file on a disk with little room is either the whole file under the chosen
// name or fails with the disk named full: the chosen name then keeps the file it had, and no part
// of the new one stays.
TEST(Print, APdfJobOnAFullDiskIsWholeOrTheOldFileStays) {
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/print_full_disk";
    plat::DeleteFolder(plat::FromUtf8(folder));
    ASSERT_TRUE(CreateDirectory(plat::FromUtf8(folder)));
    // The folder goes at the end: the old file it keeps is no PDF for the check of the test PDFs.
    const struct Gone {
        std::string folder;
        ~Gone() { plat::DeleteFolder(plat::FromUtf8(folder)); }
    } gone{folder};
    const std::string pdf = folder + "/FAKTURA.pdf";
    ASSERT_GT(PrintTenPages(pdf), 0);
    const size_t size = Bytes(pdf).size();
    ASSERT_GT(size, 8192u);
    const std::string old = "stary dokument";
    std::ofstream(pdf, std::ios::binary | std::ios::trunc) << old;
    const size_t rooms[] = {0, size / 3, 2 * size / 3, size - 1, 2 * size + 65536};
    std::vector<int> results;
    for (size_t room : rooms) {
        const int result = plat::RunWithFolderOnOwnDisk(
            plat::FromUtf8(folder),
            [&] {
                const int printed = PrintTenPages(pdf);
                std::string file;
                const int error = plat::LastPrintFileError(&file);
                if (plat::TemporaryFilesBeside(plat::FromUtf8(pdf)) != 0 || file != pdf)
                    return 10;
                const std::string now = Bytes(pdf);
                if (printed > 0)
                    return error == 0 && now.size() == size && now.rfind("%%EOF") != std::string::npos ? 0
                                                                                                       : 11;
                return error == ENOSPC && now == old ? 1 : 12;
            },
            4096 * ((old.size() + room) / 4096 + 2));
        if (result == -1)
            GTEST_SKIP() << "no disk of its own on this system";
        results.push_back(result);
    }
    EXPECT_EQ(1, results.front());
    EXPECT_EQ(0, results.back());
    for (int r : results)
        EXPECT_TRUE(r == 0 || r == 1) << r;
}

TEST(Print, CancelledDialogGivesNoPrinter) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped(responder);
    CPrintDialog dialog(FALSE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.CreatePrinterDC(), nullptr);
}

} // namespace
