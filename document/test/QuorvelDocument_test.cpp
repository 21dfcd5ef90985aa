// The document viewer: page formats, scrolling, the codes it posts to its owner, printing through
// the print dialog, the PDF command, the tool panel and warnings of unfinished commands.
#include "document/QuorvelDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/files.h"
#include "plat/picture.h"
#include "plat/testing.h"
#include "plat/testtools.h"
#include "plat/ui.h"

#include "store/TextHelpers.h"
#include "ui/QuorvelBitmap.h"
#include "ui/QuorvelNotifyCode.h"

#include "document/KmxDocumentBuilder.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxSurface.h"

#include "document/QuorvelDocumentPanel.h"

#include "KmxSampleDocument.h"
#include "PageCollisions.h"
#include "PrintResponder.h"

namespace {

using namespace QuorvelUniDLL;

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The page count that pdfinfo reports, or -1.
int PageCount(const std::string& pdf) {
    const std::string info = plat::RunToolOutput({"pdfinfo", pdf});
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The viewer's open tool panel, or nullptr.
QuorvelDocument::PanelNastroju* PanelOf(QuorvelDocument* viewer) {
    return dynamic_cast<QuorvelDocument::PanelNastroju*>(CWnd::FromHandle(viewer->panel));
}

// A 2 x 2 pixel, 24-bit bitmap file.
void WriteSmallBmp(const char* path) {
    std::string s(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B';
    s[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    s[26] = 1;
    s[28] = 24;
    put32(38, 3780);
    put32(42, 3780);
    s += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 16);
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    f.Write(s.data(), static_cast<UINT>(s.size()));
    f.Close();
}

// Scripts the print dialog; a dialog with nothing scripted is cancelled and counted. A box may
// run what a modal box's own message loop runs while it waits for the user.
class Responder : public PrintResponder {
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        if (whileShown)
            whileShown();
        return PrintResponder::MessageBox(owner, text, caption, type);
    }
    std::function<void()> whileShown;
};

// The viewer's PDF folder in the test output for the scope of a test.
class PdfFolderScope {
public:
    explicit PdfFolderScope(const char* name) : savedRoot_(gPdfFolderRoot), savedName_(gPdfFolderName) {
        gPdfFolderRoot = QV_TEST_OUTPUT_DIR;
        gPdfFolderName = name;
    }
    ~PdfFolderScope() {
        gPdfFolderRoot = savedRoot_;
        gPdfFolderName = savedName_;
    }

private:
    CString savedRoot_, savedName_;
};

// The window that opens viewers; it records the codes they post.
class OwnerWnd : public CFrameWnd {
public:
    OwnerWnd() { Create(nullptr, "Vlastník", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)); }
    void OnUniChar(UINT ch, UINT, UINT) override { codes.push_back(static_cast<int>(ch)); }
    std::vector<int> codes;
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { owner = new OwnerWnd; }
    void TearDown() override {
        owner->DestroyWindow();
        plat::PumpMessages();
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    }

    QuorvelDocument* Open(const CString& text, int format = 4) {
        QuorvelDocument::DefiniceDokumentu d;
        d.title = "Zkušební dokument";
        d.text = text;
        d.pageFormat = format;
        auto* viewer = new QuorvelDocument(text, owner, d);
        viewer->ShowWindow(SW_SHOWNORMAL);
        viewer->UpdateWindow();
        plat::PumpMessages();
        return viewer;
    }
    static CString Sample() { return BuildKmxSampleDocument(QV_TEST_DATA_DIR "/logo96.png"); }
    static std::string Output(const char* name) { return std::string(QV_TEST_OUTPUT_DIR) + "/" + name; }
    int CountCode(int code) const {
        int n = 0;
        for (int c : owner->codes)
            n += c == code;
        return n;
    }

    Responder responder;
    plat::ScopedResponder scoped{responder};
    OwnerWnd* owner = nullptr;
};

TEST_F(ViewerTest, PageFormatsGiveIsoSizesAndAnUnknownOneFallsBackToA4) {
    struct Case {
        int format, width, height;
        const char* message;
    };
    const Case cases[] = {{4, 2100, 2970, nullptr},
                          {0, 8410, 11890, nullptr},
                          {8, 520, 740, nullptr},
                          {9, 2100, 2970, u8"Formát stránky A9 neexistuje, nastavím tedy A4 (Err 0001)"}};
    for (const Case& c : cases) {
        if (c.message)
            responder.Answer(c.message, IDOK);
        QuorvelDocument* viewer = Open(Sample(), c.format);
        EXPECT_EQ(viewer->definition.pageWidth, c.width) << c.format;
        EXPECT_EQ(viewer->definition.pageHeight, c.height) << c.format;
        viewer->DestroyWindow();
    }
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

TEST_F(ViewerTest, ScrollKeysMoveWithinTheThreePageTotals) {
    QuorvelDocument* viewer = Open(Sample());
    EXPECT_EQ(viewer->definition.pageCount, 3);
    EXPECT_EQ(viewer->definition.totalHeight, 9210);
    EXPECT_EQ(viewer->definition.totalWidth, 2200);
    RECT client;
    viewer->GetClientRect(&client);
    EXPECT_EQ(viewer->vPage, client.bottom) << "the client height";

    struct Step {
        UINT key;
        int position;
    };
    const Step steps[] = {
        {VK_UP, 0},     // nothing above the top
        {VK_END, 6240}, // the top of the third page
        {VK_HOME, 0},
        {VK_DOWN, 40},
        {VK_DOWN, 80},
        {VK_UP, 40},
        {VK_NEXT, 40 + client.bottom},
        {VK_PRIOR, 40},
        {VK_END, 6280},
        {VK_END, 9210 - client.bottom}, // limited by the last page
    };
    for (const Step& s : steps) {
        plat::KeyPress(viewer, s.key);
        plat::PumpMessages();
        EXPECT_EQ(viewer->vPos, s.position) << "key " << s.key;
    }
    // The scroll bar: a page down and a page up by the client height.
    const int before = viewer->vPos;
    viewer->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
    EXPECT_EQ(viewer->vPos, before - client.bottom);
    viewer->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(viewer->vPos, before);
    // The wheel: away from the user is one Up.
    viewer->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(viewer->vPos, 9210 - client.bottom - 40);
    viewer->DestroyWindow();
}

// Three A4 pages; with mark, a cyan rectangle near the top of the third page.
CString ThreePages(bool mark) {
    KmxDocumentBuilder b;
    for (int page = 0; page < 3; ++page) {
        b.Text += b.Markers[KMX_PAGE];
        if (mark && page == 2) {
            b.SetBrushColor(0);
            b.AddRect(100, 100, 500, 300);
        }
        b.Text += b.Markers[KMX_ENDPAGE];
    }
    return b.Text;
}

TEST_F(ViewerTest, ANewTextOfTheSamePagesKeepsTheScrollPosition) {
    QuorvelDocument* viewer = Open(ThreePages(false));
    plat::KeyPress(viewer, VK_END);
    plat::PumpMessages();
    ASSERT_EQ(viewer->vPos, 6240) << "the top of the third page";
    viewer->SetDocumentText(ThreePages(true));
    const plat::Pixels px = plat::Grab(viewer);
    EXPECT_EQ(viewer->vPos, 6240);
    EXPECT_EQ(viewer->GetScrollPos(SB_VERT), 6240);
    // The third page's top is the window's top edge: its rectangle at (100, 100) to (500, 300)
    // units shows at pixels (77, 38) to (230, 115); the first page has nothing there.
    EXPECT_EQ(px.At(150, 75), RGB(0, 255, 255));
    EXPECT_EQ(px.At(150, 20), RGB(255, 255, 255)) << "the page above the rectangle";
    viewer->DestroyWindow();
}

// The page of 210 mm is 793 pixels wide on the 96-dpi screen: the 925-pixel viewer shows it
// whole and has no horizontal bar; a narrower viewer has one over the total width.
TEST_F(ViewerTest, HorizontalBarOnlyWhileThePageIsWiderThanTheWindow) {
    QuorvelDocument* viewer = Open(ThreePages(false));
    EXPECT_NEAR(viewer->hLimit, 793, 1);
    struct Case {
        int width;
        bool bar;
        int max;
    };
    const Case cases[] = {{925, false, 0}, {600, true, 2200}, {925, false, 0}};
    for (const Case& c : cases) {
        viewer->MoveWindow(0, 0, c.width, 700);
        plat::PumpMessages();
        EXPECT_EQ((viewer->GetStyle() & WS_HSCROLL) != 0, c.bar) << c.width;
        int low = -1, high = -1;
        viewer->GetScrollRange(SB_HORZ, &low, &high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, c.max) << c.width;
        RECT client;
        viewer->GetClientRect(&client);
        const plat::Pixels px = plat::Grab(viewer);
        EXPECT_EQ(px.Height(), client.bottom);
        // The desk reaches the window's bottom edge when the bar has gone.
        if (!c.bar) {
            EXPECT_NE(px.At(5, client.bottom - 2), RGB(255, 255, 255)) << "hatched desk, not a bar";
        }
    }
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, PanelPrintPostsThePrintCodeAfterEveryPageWasPrinted) {
    QuorvelDocument* viewer = Open(Sample());
    viewer->printCode = 4711;
    const std::string pdf = Output("viewer_print.pdf");
    std::remove(pdf.c_str());
    responder.PrintTo(pdf);
    responder.Answer(u8"Dokument byl uložen do souboru " + pdf, IDOK);
    QuorvelDocument::PanelNastroju* panel = PanelOf(viewer);
    ASSERT_NE(panel, nullptr);
    plat::Click(&panel->buttons[0], 20, 15); // "Tisk"
    plat::PumpMessages(50);
    plat::PumpMessages();
    EXPECT_EQ(CountCode(4711), 1);
    ASSERT_TRUE(FileExists(pdf));
    EXPECT_EQ(PageCount(pdf), 3);
    const std::string text = plat::RunToolOutput({"pdftotext", "-layout", pdf, "-"});
    EXPECT_NE(text.find(u8"Žluťoučký kůň"), std::string::npos) << text;
    EXPECT_NE(text.find(u8"Poznámky"), std::string::npos);
    viewer->DestroyWindow();
}

// Without a printer the user takes the file the dialog proposes: the job's name, made safe, in
// the viewer's PDF folder; an information box then names the file.
TEST_F(ViewerTest, PrintingToAFileProposesTheDocumentsNameInThePdfFolderAndNamesTheFile) {
    const PdfFolderScope folder("viewer_print_file");
    const std::string pdf = Output("viewer_print_file/Faktura 2026_001.pdf");
    std::remove(pdf.c_str());
    QuorvelDocument* viewer = Open(Sample());
    viewer->definition.title = "Faktura 2026/001";
    responder.PrintToProposedFile();
    responder.Answer(u8"Dokument byl uložen do souboru " + pdf, IDOK);
    // The owner hears of the print (and asks its own question) only after the box was answered.
    viewer->printCode = 4711;
    int codesWhileShown = -1;
    responder.whileShown = [&] {
        plat::PumpMessages();
        codesWhileShown = CountCode(4711);
    };
    viewer->OnPrint();
    responder.whileShown = nullptr;
    plat::PumpMessages();
    EXPECT_EQ(codesWhileShown, 0);
    EXPECT_EQ(CountCode(4711), 1);
    const std::vector<plat::PrintRequest> requests = responder.PrintRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(plat::NativePath(requests[0].pdfProposal), pdf);
    ASSERT_TRUE(FileExists(pdf));
    EXPECT_EQ(PageCount(pdf), 3);
    const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textUtf8, u8"Dokument byl uložen do souboru " + pdf);
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].owner, viewer->m_hWnd);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, NoPrintCodeWhenTheDialogIsCancelledOrTheJobFails) {
    QuorvelDocument* viewer = Open(Sample());
    viewer->printCode = 4711;
    viewer->OnPrint(); // cancelled
    EXPECT_EQ(responder.dialogs, 1);
    responder.PrintTo("/nonexistent-folder/quorvel/tisk.pdf");
    responder.Answer(u8"složka /nonexistent-folder/quorvel neexistuje", IDOK);
    viewer->SendMessage(WM_UNICHAR, QN_DOC_PRINT, 0);
    plat::PumpMessages();
    EXPECT_EQ(CountCode(4711), 0);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    viewer->DestroyWindow();
}

// A report title of 300 bytes (a price list's heading with a long company name) gives the print
// dialog a file name the file system takes, and printing to it writes the document.
TEST_F(ViewerTest, ALongTitleProposesANameTheFileSystemTakes) {
    const PdfFolderScope folder("viewer_long_title");
    plat::DeleteFolder(CString(QV_TEST_OUTPUT_DIR) + "/viewer_long_title");
    QuorvelDocument* viewer = Open(Sample());
    CString title = "Ceník zboží – ";
    while (plat::Cp1250ToUtf8(title.str()).size() < 300)
        title += "Žluťoučký kůň s.r.o. ";
    viewer->definition.title = title;
    responder.PrintToProposedFile();
    responder.Answer(u8"Dokument byl uložen do souboru", IDOK);
    viewer->OnPrint();
    const std::vector<plat::PrintRequest> requests = responder.PrintRequests();
    ASSERT_EQ(1u, requests.size());
    const std::string proposal = plat::NativePath(requests[0].pdfProposal);
    const std::string name = proposal.substr(proposal.rfind('/') + 1);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(".pdf", name.substr(name.size() - 4));
    EXPECT_EQ(0u, plat::Cp1250ToUtf8(title.str()).find(name.substr(0, name.size() - 4))) << name;
    EXPECT_EQ(3, PageCount(proposal));
    EXPECT_TRUE(responder.PendingAnswers().empty());
    viewer->DestroyWindow();
}

// A PDF file that cannot be opened or written is told by its real reason in the one box of the
// job, and nothing of it stays: never "write-protected" for a name too long or a missing folder.
TEST_F(ViewerTest, APdfFileThatCannotBeWrittenSaysWhyInOneBox) {
    const std::string folder = Output("pdf_reasons");
    plat::DeleteFolder(plat::FromUtf8(folder));
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((folder + "/jen_cteni").c_str(), 0500));
    ASSERT_EQ(0, ::mkdir((folder + "/slozka.pdf").c_str(), 0700));
    std::string longName;
    while (longName.size() < 296)
        longName += u8"ž";
    const struct {
        std::string path;
        std::string reason;
        bool needsNonRoot; // root writes where the permissions forbid it
    } cases[] = {
        {folder + "/" + longName + ".pdf", u8"název souboru je příliš dlouhý (nejvýše 255 bajtů)", false},
        {folder + "/chybi/tisk.pdf", u8"složka " + folder + "/chybi neexistuje", false},
        {folder + "/jen_cteni/tisk.pdf", u8"nemáte právo zapisovat do složky " + folder + "/jen_cteni", true},
        {folder + "/slozka.pdf", u8"pod tímto názvem je složka", false},
    };
    QuorvelDocument* viewer = Open(Sample());
    for (const auto& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;
        responder.Clear();
        responder.PrintTo(c.path);
        const std::string box = u8"Soubor " + c.path + u8" nelze zapsat: " + c.reason + ".";
        responder.Answer(box, IDOK);
        viewer->OnPrint();
        const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
        ASSERT_EQ(1u, boxes.size()) << c.reason;
        EXPECT_EQ(box, boxes[0].textUtf8);
        EXPECT_EQ(std::string::npos, boxes[0].textUtf8.find(u8"chráněn proti zápisu"));
        EXPECT_EQ(0, plat::TemporaryFilesBeside(plat::FromUtf8(c.path)));
    }
    // Nothing was left in the folder, not even a temporary file of the long name.
    std::vector<std::string> names;
    for (const FindEntry& e : plat::FindFiles(plat::FromUtf8(folder + "/*")))
        names.push_back(plat::Cp1250ToUtf8(e.name.str()));
    EXPECT_EQ(std::vector<std::string>({"jen_cteni", "slozka.pdf"}), names);
    viewer->DestroyWindow();
}

// A PDF printed to a file, or written by the viewer's PDF button, on a disk with little room left
// is either whole under the chosen name, and only then called saved (or opened), or not there at
// all: the name keeps the file it had, no part of the new one stays, and one box says the disk is
// full.
TEST_F(ViewerTest, APdfOnAFullDiskIsWholeOrTheOldFileStays) {
    const PdfFolderScope pdfFolder("pdf_full_disk");
    const std::string folder = Output("pdf_full_disk");
    plat::DeleteFolder(plat::FromUtf8(folder));
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    // The folder goes at the end: the old file it keeps is no PDF for the check of the test PDFs.
    const struct Gone {
        std::string folder;
        ~Gone() { plat::DeleteFolder(plat::FromUtf8(folder)); }
    } gone{folder};
    const std::string pdf = folder + "/FAKTURA.pdf";
    QuorvelDocument* viewer = Open(Sample());
    viewer->pdfFileName = "FAKTURA.pdf";
    // The document's size, written where there is room.
    responder.PrintTo(pdf);
    responder.Answer(u8"Dokument byl uložen do souboru " + pdf, IDOK);
    viewer->OnPrint();
    struct stat st;
    ASSERT_EQ(0, ::stat(pdf.c_str(), &st));
    const size_t size = static_cast<size_t>(st.st_size);
    ASSERT_GT(size, 16384u);
    const std::string old = "stary dokument";
    {
        CFile f;
        ASSERT_TRUE(f.Open(plat::FromUtf8(pdf), CFile::modeCreate | CFile::modeWrite));
        f.Write(old.data(), static_cast<UINT>(old.size()));
        f.Close();
    }
    const std::string full = u8"Soubor " + pdf + u8" nelze zapsat: na disku se složkou " + folder +
                             u8" není volné místo (disk je plný). Uvolněte místo na disku a akci opakujte.";
    const std::string saved = u8"Dokument byl uložen do souboru " + pdf;
    // Free room: none, a third, two thirds, one byte short of the document, and room for it.
    const size_t rooms[] = {0, size / 3, 2 * size / 3, size - 1, 2 * size + 65536};
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "the PDF button" : "printing to a file");
        std::vector<int> results;
        for (size_t room : rooms) {
            responder.Clear();
            const int result = plat::RunWithFolderOnOwnDisk(
                plat::FromUtf8(folder),
                [&] {
                    if (button) {
                        viewer->SendMessage(WM_UNICHAR, QN_DOC_PDF, 0);
                    } else {
                        responder.PrintTo(pdf);
                        viewer->OnPrint();
                    }
                    const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
                    if (plat::TemporaryFilesBeside(plat::FromUtf8(pdf)) != 0)
                        return 10;
                    std::ifstream in(pdf, std::ios::binary);
                    const std::string now((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
                    // Written: the print job says so; the button opens the file instead.
                    const bool told = button ? boxes.empty() && responder.ShellCalls().size() == 1
                                             : boxes.size() == 1 && boxes[0].textUtf8 == saved;
                    if (told)
                        return now.size() == size && now.rfind("%%EOF") != std::string::npos ? 0 : 11;
                    if (boxes.size() == 1 && boxes[0].textUtf8 == full && responder.ShellCalls().empty())
                        return now == old ? 1 : 12;
                    return 13;
                },
                4096 * ((old.size() + room) / 4096 + 2));
            if (result == -1)
                GTEST_SKIP() << "no disk of its own on this system";
            results.push_back(result);
        }
        // With no room it fails, with room it is written; in between only those two outcomes.
        EXPECT_EQ(1, results.front());
        EXPECT_EQ(0, results.back());
        for (int r : results)
            EXPECT_TRUE(r == 0 || r == 1) << r;
    }
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, ClosingPostsTheCloseCodeOnlyAboveOne) {
    const struct {
        int code;
        bool posted;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3456, true}};
    for (const auto& c : cases) {
        QuorvelDocument* viewer = Open(Sample());
        viewer->closeCode = c.code;
        const HWND hwnd = viewer->m_hWnd;
        plat::KeyPress(viewer, VK_ESCAPE);
        plat::PumpMessages();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(CountCode(c.code), c.posted ? 1 : 0) << c.code;
    }
}

TEST_F(ViewerTest, OwnerMenuCommandsPostTheirCodesWhenSet) {
    QuorvelDocument* viewer = Open(Sample());
    viewer->commandCodes[4] = 777;
    viewer->SendMessage(WM_COMMAND, 104, 0);
    viewer->SendMessage(WM_COMMAND, 100, 0); // code 0: nothing
    plat::PumpMessages();
    EXPECT_EQ(owner->codes, std::vector<int>({777}));
    const HWND hwnd = viewer->m_hWnd;
    viewer->SendMessage(WM_COMMAND, 3, 0); // "&Zavřít"
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ViewerTest, PdfCommandWritesTheFileAndOpensItWithTheShell) {
    const PdfFolderScope folder("viewer_pdf");
    const std::string pdf = Output("viewer_pdf/qv_dokument.pdf");
    std::remove(pdf.c_str());
    QuorvelDocument* viewer = Open(Sample());
    QuorvelDocument::PanelNastroju* panel = PanelOf(viewer);
    ASSERT_NE(panel, nullptr);
    plat::Click(&panel->buttons[1], 20, 15); // "PDF"
    plat::PumpMessages(50);
    plat::PumpMessages();
    ASSERT_TRUE(FileExists(pdf));
    const std::vector<plat::ShellRecord> calls = responder.ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verbUtf8, "open");
    EXPECT_NE(calls[0].fileUtf8.find("qv_dokument.pdf"), std::string::npos) << calls[0].fileUtf8;
    EXPECT_NE(plat::RunToolOutput({"pdfinfo", pdf}).find(u8"Zkušební dokument"), std::string::npos)
        << "title entry";
    EXPECT_NE(plat::RunToolOutput({"pdftotext", pdf, "-"}).find(u8"Řeháčková"), std::string::npos);
    viewer->DestroyWindow();
}

// Where each word of the document stands on a page of the viewer's output, against the PDF
// writer's own file of the same document: the same word, the n-th time on its page. Words missing
// from the output, or further apart than the tolerance, one line each.
std::vector<std::string> WordsAwayFromTheWritersPdf(const std::vector<PageMark>& writer,
                                                    std::vector<PageMark> output, double tolerance) {
    std::vector<std::string> faults;
    for (const PageMark& w : writer) {
        auto at = std::find_if(output.begin(), output.end(),
                               [&](const PageMark& o) { return o.page == w.page && o.text == w.text; });
        if (at == output.end()) {
            faults.push_back("page " + std::to_string(w.page) + ": '" + w.text + "' missing");
            continue;
        }
        if (std::abs(at->x0 - w.x0) > tolerance || std::abs(at->y0 - w.y0) > tolerance)
            faults.push_back("page " + std::to_string(w.page) + ": '" + w.text + "' at " +
                             std::to_string(at->x0) + ", " + std::to_string(at->y0) + " instead of " +
                             std::to_string(w.x0) + ", " + std::to_string(w.y0));
        output.erase(at);
    }
    return faults;
}

// The viewer's PDF command and its printing place every word where the PDF writer places it in
// its own file of the document, after the screen has drawn the document (which leaves its last
// alignment switch, centred, behind): the title and the lines before the document's first
// alignment switch start at the left margin, not half their width further left.
TEST_F(ViewerTest, PdfAndPrintPlaceEveryWordWhereTheWritersOwnPdfHasIt) {
    const PdfFolderScope folder("viewer_words");
    KmxPdfSource source;
    source.text = Sample();
    source.title = "Zkušební dokument";
    KmxPdfWriter writer;
    ASSERT_TRUE(writer.CreatePdf(source, gPdfFolderRoot, gPdfFolderName, "writer.pdf"));
    const std::vector<PageMark> own = PdfWords(Output("viewer_words/writer.pdf"));
    ASSERT_GT(own.size(), 100u);

    QuorvelDocument* viewer = Open(Sample());
    for (int pass = 0; pass < 2; ++pass) // the screen's passes, each ending centred
        plat::Grab(viewer);
    viewer->pdfFileName = "viewer.pdf";
    viewer->SendMessage(WM_UNICHAR, QN_DOC_PDF, 0);
    const std::string printed = Output("viewer_words/printed.pdf");
    std::remove(printed.c_str());
    responder.PrintTo(printed);
    responder.Answer(u8"Dokument byl uložen do souboru " + printed, IDOK);
    viewer->OnPrint();
    plat::PumpMessages();
    // The printer maps true millimetres from its printable area and draws with its own fonts,
    // where the PDF writer uses 2.94 and 2.91 points a millimetre: up to 6 mm apart at the far
    // edge, never the half line a wrong alignment moves a text by.
    const struct {
        const char* name;
        std::string pdf;
        double tolerance;
    } outputs[] = {{"PDF command", Output("viewer_words/viewer.pdf"), 0.5}, {"printing", printed, 18.0}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        const std::vector<PageMark> words = PdfWords(output.pdf);
        ASSERT_FALSE(words.empty()) << output.pdf;
        const std::vector<std::string> away = WordsAwayFromTheWritersPdf(own, words, output.tolerance);
        EXPECT_TRUE(away.empty()) << away.size() << " words, first " << away.front();
        const std::vector<std::string> off = WordsOffPage(words);
        EXPECT_TRUE(off.empty()) << off.size() << " words, first " << off.front();
    }
    viewer->DestroyWindow();
}

// A viewer not yet on the screen keeps its tool panel hidden and shows it after itself, owned by
// it: a window manager keeps a window above the one it belongs to only when that one was on the
// screen first.
TEST_F(ViewerTest, ToolPanelIsShownAfterItsViewerAndOwnedByIt) {
    QuorvelDocument::DefiniceDokumentu d;
    d.text = Sample();
    auto* viewer = new QuorvelDocument(d.text, owner, d);
    plat::PumpMessages();
    QuorvelDocument::PanelNastroju* panel = PanelOf(viewer);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(viewer->panelOpen, 1);
    EXPECT_FALSE(panel->IsWindowVisible()) << "not before its viewer";
    // The opener places the panel before it is shown (the invoice book's reports do).
    panel->MoveWindow(300, 120, 197, 80);
    viewer->ShowWindow(SW_SHOWNORMAL);
    viewer->UpdateWindow();
    plat::PumpMessages();
    ASSERT_EQ(PanelOf(viewer), panel);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(plat::TransientOwner(panel), viewer->m_hWnd);
    RECT r;
    panel->GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(CWnd::GetActiveWindow(), viewer)
        << "the viewer keeps the keyboard " << (void*)panel << " " << (void*)owner;
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, AnUnfinishedCommandIsReportedOnceNotAtEveryRepaint) {
    const CString open("<\xF0PAGE\xD0><\xF0TEXT(100,100,0,0)Ahoj<\xF0"
                       "ENDPAGE\xD0><\xF0TEXT(1,2");
    responder.Answer(u8"QuorvelDocument: Nedokončený příkaz TEXT", IDOK);
    QuorvelDocument* viewer = Open(open);
    for (int i = 0; i < 3; ++i) {
        viewer->Invalidate();
        plat::Grab(viewer);
    }
    responder.Answer(u8"QuorvelDocument: Nedokončený příkaz COLOR", IDOK);
    viewer->SetDocumentText(CString("<\xF0PAGE\xD0><\xF0PENCOLOR(1,2"));
    plat::Grab(viewer);
    viewer->Invalidate();
    plat::Grab(viewer);
    EXPECT_EQ(responder.Boxes().size(), 2u);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    viewer->DestroyWindow();
}

// The viewer and its tool panel as a user sees them: each window at its size (the viewer 925
// pixels wide and as tall as the screen, the panel 197 x 80 with its three buttons whole), whole
// texts, nothing out of its window or under another.
TEST_F(ViewerTest, TheViewerAndItsPanelShowTheirSizesAndWholeTexts) {
    QuorvelDocument* viewer = Open(Sample());
    const struct {
        const char* name;
        CWnd* window;
        int width, height;
    } rows[] = {{"viewer", viewer, 925, plat::Screen().height}, {"tool panel", PanelOf(viewer), 197, 80}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(nullptr, row.window);
        EXPECT_EQ("", plat::LayoutFaultText(row.window));
        RECT outer;
        row.window->GetWindowRect(&outer);
        EXPECT_EQ(row.width, outer.right - outer.left);
        EXPECT_EQ(row.height, outer.bottom - outer.top);
    }
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, PanelCloseLeavesTheViewerAndARightClickOpensAPanelThere) {
    QuorvelDocument* viewer = Open(Sample());
    EXPECT_EQ(viewer->panelOpen, 1);
    QuorvelDocument::PanelNastroju* panel = PanelOf(viewer);
    ASSERT_NE(panel, nullptr);
    // Beside the 925-pixel viewer, where it hides nothing of the page.
    RECT r;
    panel->GetWindowRect(&r);
    EXPECT_EQ(r.left, 930);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 197);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ("", plat::LayoutFaultText(panel));
    panel->DestroyWindow();
    plat::PumpMessages();
    EXPECT_TRUE(IsWindow(viewer->m_hWnd));
    EXPECT_EQ(viewer->panelOpen, 0);

    plat::Click(viewer, 300, 200, true);
    plat::PumpMessages();
    EXPECT_EQ(viewer->panelOpen, 1);
    panel = PanelOf(viewer);
    ASSERT_NE(panel, nullptr);
    panel->GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 197) << "all three buttons whole";
    EXPECT_EQ("", plat::LayoutFaultText(panel));

    // A second right click moves the open panel and opens no other.
    const HWND first = viewer->panel;
    plat::Click(viewer, 100, 120, true);
    plat::PumpMessages();
    EXPECT_EQ(viewer->panel, first);

    const HWND hwnd = viewer->m_hWnd;
    plat::Click(&panel->buttons[2], 10, 15); // "Zavřít"
    plat::PumpMessages(50);
    EXPECT_FALSE(IsWindow(hwnd));
}

// The tool panel stays above the viewer, and the viewer above its owner: a right click, which
// activates the viewer, leaves the panel in front, whether it was open or opened by the click.
TEST_F(ViewerTest, ToolPanelStaysAboveTheViewerAfterARightClick) {
    QuorvelDocument* viewer = Open(Sample());
    EXPECT_EQ(plat::TransientOwner(viewer), owner->m_hWnd);
    for (int round = 0; round < 2; ++round) {
        plat::Click(viewer, 300, 200, true);
        plat::PumpMessages();
        QuorvelDocument::PanelNastroju* panel = PanelOf(viewer);
        ASSERT_NE(panel, nullptr) << round;
        EXPECT_TRUE(panel->IsWindowVisible()) << round;
        EXPECT_EQ(plat::TransientOwner(panel), viewer->m_hWnd) << round;
        if (round == 0) {
            panel->DestroyWindow();
            plat::PumpMessages();
        }
    }
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, ScreenShowsWhitePagesOnTheGreyDeskWithThePicture) {
    QuorvelDocument* viewer = Open(Sample());
    const plat::Pixels px = plat::Grab(viewer);
    ASSERT_FALSE(px.Empty());
    // Page 1 spans x 100..2200 and y 100..3070 units: 38..846 and 38.. pixels at 2.6 units each.
    EXPECT_EQ(px.At(600, 700), RGB(255, 255, 255));
    const RECT desk{0, 0, 30, 30};
    EXPECT_GT(px.CountColor(desk, RGB(200, 200, 200)), 50) << "hatch lines";
    EXPECT_GT(px.CountColor(desk, RGB(150, 150, 150)), 50) << "the grey between them";
    // The 40 x 20 pixel picture at 96 dpi on a 96-dpi screen is 141 x 70 units (0.352604 mm a
    // pixel, as in the PDF), 54 x 27 pixels on the screen, placed at (100 + 100, 1100 + 100) units.
    const RECT picture{70, 450, 150, 500};
    const RECT ink = px.InkBounds(picture, RGB(255, 255, 255));
    EXPECT_NEAR(ink.left, 77, 2);
    EXPECT_NEAR(ink.top, 461, 2);
    EXPECT_NEAR(ink.right - ink.left, 54, 2);
    EXPECT_NEAR(ink.bottom - ink.top, 27, 2);

    CWnd* panel = CWnd::FromHandle(viewer->panel);
    ASSERT_NE(panel, nullptr);
    const plat::Pixels face = plat::Grab(panel);
    EXPECT_EQ(face.At(2, 60), RGB(237, 236, 176)) << "the panel's ground";
    EXPECT_EQ(face.At(70, 8), RGB(255, 226, 180)) << "the PDF button";
    viewer->DestroyWindow();
}

TEST_F(ViewerTest, PanelButtonsPassEscToThePanelAndSpaceDoesNotPressThem) {
    QuorvelDocument* viewer = Open(Sample());
    QuorvelDocument::PanelNastroju* panel = PanelOf(viewer);
    ASSERT_NE(panel, nullptr);
    panel->buttons[1].SetFocus();
    plat::KeyPress(&panel->buttons[1], VK_SPACE); // would be "PDF"
    plat::PumpMessages(50);
    EXPECT_TRUE(responder.ShellCalls().empty());
    const HWND hwnd = viewer->m_hWnd;
    panel->buttons[1].SendMessage(WM_UNICHAR, 27, 0);
    plat::PumpMessages(50);
    EXPECT_FALSE(IsWindow(hwnd));
    // The Esc key pressed while a button of the panel has the keyboard (after a click on PDF).
    QuorvelDocument* second = Open(Sample());
    QuorvelDocument::PanelNastroju* secondPanel = PanelOf(second);
    ASSERT_NE(secondPanel, nullptr);
    secondPanel->buttons[1].SetFocus();
    const HWND secondHwnd = second->m_hWnd;
    plat::KeyPress(&secondPanel->buttons[1], VK_ESCAPE);
    plat::PumpMessages(50);
    EXPECT_FALSE(IsWindow(secondHwnd));
}

// The picture holder and the PDF writer share one JPEG copy of a picture in the cache: the
// writer, unable to convert on its own, draws the copy the holder made.
TEST_F(ViewerTest, PdfWriterDrawsTheJpegCopyThePictureHolderMade) {
    CreateDirectory("C:\\j.novak");
    WriteSmallBmp("C:\\j.novak\\razitko.bmp");
    QuorvelBitmap holder;
    ASSERT_EQ(holder.KonversionImgToJpg("C:\\j.novak\\razitko.bmp"), 0);
    ASSERT_EQ(::FileExists(JpegCopyPath("C:\\j.novak\\razitko.bmp")), 1);
    EXPECT_EQ(::FileExists("C:\\j.novak\\razitko.jpg"), 0);
    EXPECT_EQ(::FileExists("C:\\j.jpg"), 0);

    const plat::PictureConverter converter = plat::SetPictureConverter(nullptr);
    KmxPdfSource source;
    source.text = "<đPAGEĐ><đPICTURE(100,100,0,0=C:\\j.novak\\razitko.bmp)<đENDPAGEĐ>";
    KmxPdfWriter writer;
    const bool written = writer.CreatePdf(source, "C:\\PdfTest", "Kopie", "kopie.pdf");
    plat::SetPictureConverter(converter);
    ASSERT_TRUE(written);
    const std::string images =
        plat::RunToolOutput({"pdfimages", "-list", plat::NativePath("C:\\PdfTest\\Kopie\\kopie.pdf")});
    EXPECT_NE(images.find("    2     2  rgb"), std::string::npos) << images;
}

} // namespace
