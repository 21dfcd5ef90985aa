// The report window: layout constants, scrolling by keys, wheel and scroll bar, the closing
// protocol with its owner, painting, and printing through the print dialog into a PDF.
#include "document/QuorvelSestava.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PageCollisions.h"
#include "PdfPages.h"
#include "PrintResponder.h"

#include "plat/testing.h"
#include "plat/testtools.h"
#include "plat/ui.h"
#include "ui/QuorvelNotifyCode.h"

namespace {

using namespace QuorvelUniDLL;

class OwnerWnd : public CFrameWnd {
public:
    OwnerWnd() { Create(nullptr, "Vlastník", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)); }
    void OnUniChar(UINT ch, UINT, UINT) override { codes.push_back(static_cast<int>(ch)); }
    std::vector<int> codes;
};

// Rows 1 .. n - 1 below the header "Nazev Cena", each ended by an empty cell in column 45.
CString Markup(int rows) {
    std::string m = "<P><S00>Nazev<S10>Cena<S45></P>";
    for (int r = 1; r < rows; ++r)
        m += "<P><S00>" + std::to_string(r) + "<S10>" + std::to_string(r) + ".50<S45></P>";
    return CString(m.c_str());
}

// Cancels a print dialog that nothing was scripted for.
using Responder = PrintResponder;

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { owner = new OwnerWnd; }
    void TearDown() override {
        if (::IsWindow(owner->m_hWnd))
            owner->DestroyWindow();
        plat::PumpMessages();
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    }
    QuorvelSestava* Open(int rows, int offset = 0) {
        auto* report = new QuorvelSestava("Tisk seznamu", "Seznam faktur", Markup(rows), offset, owner);
        report->ShowWindow(SW_SHOWNORMAL);
        report->UpdateWindow();
        owner->BeginModalState();
        plat::PumpMessages();
        return report;
    }
    static std::string Output(const char* name) { return std::string(QV_TEST_OUTPUT_DIR) + "/" + name; }

    Responder responder;
    plat::ScopedResponder scoped{responder};
    OwnerWnd* owner = nullptr;
};

TEST_F(ReportTest, ParsesAndLaysOutTheGivenRowsPlusTheAppendedOne) {
    QuorvelSestava* report = Open(2);
    EXPECT_EQ(3, report->rowCount);
    EXPECT_EQ(1, report->pageCount);
    EXPECT_EQ(CString("Cena"), report->table.Cell(10, 0));
    EXPECT_EQ(CString("1.50"), report->table.Cell(10, 1));
    EXPECT_EQ(3080 - 600, report->scrollRange);
    EXPECT_EQ((50 * 50 + 330) + 40, report->deskHeight);
    CString title;
    report->GetWindowText(title);
    EXPECT_EQ(CString("Tisk seznamu"), title);
    ASSERT_NE(nullptr, report->GetMenu());
    EXPECT_EQ(2, report->GetMenu()->GetMenuItemCount());
    EXPECT_EQ(40001u, report->GetMenu()->GetSubMenu(0)->GetMenuItemID(0));
    EXPECT_EQ(40002u, report->GetMenu()->GetSubMenu(1)->GetMenuItemID(0));
    EXPECT_TRUE(report->toolBar.IsWindowVisible());
    EXPECT_EQ(CString("Tisk"), report->toolBar.GetButtonText(0));
    EXPECT_EQ(40003u, report->toolBar.GetItemID(1));
    report->DestroyWindow();
}

// The report and its floating bar as a user sees them: the report's 800 x 600 window and the bar's
// 48 x 42 buttons, whole texts, nothing out of its window or under another, and each bar button's
// picture above its text: a printer, a red cross.
TEST_F(ReportTest, TheReportAndItsBarShowWholeTextsAndPictures) {
    QuorvelSestava* report = Open(5);
    const struct {
        const char* name;
        CWnd* window;
        int width, height;
    } rows[] = {{"report", report, 800, 600},
                {"Tisk", report->toolBar.GetButton(0), 48, 42},
                {"Zavřít", report->toolBar.GetButton(1), 48, 42},
                {"bar", &report->toolBar, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(nullptr, row.window);
        EXPECT_EQ("", plat::LayoutFaultText(row.window));
        RECT outer;
        row.window->GetWindowRect(&outer);
        if (row.width) {
            EXPECT_EQ(row.width, outer.right - outer.left);
            EXPECT_EQ(row.height, outer.bottom - outer.top);
        }
    }
    const struct {
        COLORREF ink;
        int least;
    } pictures[] = {{RGB(0, 0, 0), 20}, {RGB(200, 0, 0), 15}};
    for (int i = 0; i < 2; ++i) {
        const plat::Pixels image = plat::Grab(report->toolBar.GetButton(i));
        ASSERT_FALSE(image.Empty());
        const RECT picture{image.Width() / 2 - 8, 4, image.Width() / 2 + 8, 19};
        EXPECT_GE(image.CountColor(picture, pictures[i].ink), pictures[i].least) << i;
        const RECT text{0, 20, image.Width(), image.Height() - 2};
        EXPECT_GT(image.CountColor(text, GetSysColor(COLOR_BTNTEXT), 80), 10) << i << ": the caption below";
    }
    report->DestroyWindow();
}

TEST_F(ReportTest, ClosingPostsTheCodeAndEndsExactlyOneModalLevel) {
    owner->BeginModalState(); // a level held by another window of the owner
    QuorvelSestava* report = Open(5);
    plat::KeyPress(report, VK_ESCAPE);
    plat::PumpMessages();
    EXPECT_EQ((std::vector<int>{QN_REPORT_CLOSED}), owner->codes);
    EXPECT_TRUE(owner->InModalState());
    owner->EndModalState();
    EXPECT_FALSE(owner->InModalState());
}

TEST_F(ReportTest, ToolBarCloseButtonClosesTheReport) {
    QuorvelSestava* report = Open(5);
    const HWND h = report->m_hWnd;
    plat::Click(report->toolBar.GetButton(1), 5, 5);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(owner->InModalState());
}

TEST_F(ReportTest, KeysWheelAndScrollBarMoveWithinTheRange) {
    QuorvelSestava* report = Open(120);
    ASSERT_EQ(3, report->pageCount);
    ASSERT_GT(report->pageStep, 0);
    const int last = report->scrollRange - report->pageStep;
    struct Step {
        UINT message;
        WPARAM wParam;
        int expected;
        const char* what;
    } steps[] = {
        {WM_KEYDOWN, VK_DOWN, 50, "Down"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 100, "one notch down"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 100, "a delta of -240 does not scroll"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 50, "one notch up"},
        {WM_KEYDOWN, VK_NEXT, 50 + report->pageStep, "PgDn"},
        {WM_KEYDOWN, VK_END, last, "End: the last position"},
        {WM_KEYDOWN, VK_DOWN, last, "nothing below the last position"},
        {WM_VSCROLL, SB_PAGEUP, last - report->pageStep, "page up"},
        {WM_KEYDOWN, VK_HOME, 0, "Home"},
        {WM_KEYDOWN, VK_UP, 0, "nothing above the top"},
        {WM_VSCROLL, SB_LINEDOWN, 50, "line down"},
        {WM_KEYDOWN, VK_LEFT, 50, "Left does nothing"},
    };
    for (const Step& s : steps) {
        report->SendMessage(s.message, s.wParam, 0);
        plat::PumpMessages();
        EXPECT_EQ(s.expected, report->scrollPosition) << s.what;
    }
    report->DestroyWindow();
}

TEST_F(ReportTest, AWindowHigherThanTheDeskHasNoScrolling) {
    QuorvelSestava* report = Open(2);
    report->MoveWindow(0, 0, 800, 1000);
    plat::PumpMessages();
    report->scrollRange = 500;
    report->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 900));
    EXPECT_EQ(0, report->pageStep);
    int low = -1, high = -1;
    report->GetScrollRange(SB_VERT, &low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(0, high);
    report->DestroyWindow();
}

TEST_F(ReportTest, PaintShowsTheDeskASheetAndTheHeading) {
    QuorvelSestava* report = Open(3);
    const plat::Pixels pixels = plat::Grab(report);
    ASSERT_FALSE(pixels.Empty());
    // The grey desk beside the sheet, the white sheet, ink of the heading near its top left.
    EXPECT_GT(pixels.CountColor(RECT{pixels.Width() - 20, 0, pixels.Width(), 200}, RGB(150, 150, 150), 2), 0);
    EXPECT_GT(pixels.CountColor(RECT{300, 200, 500, 300}, RGB(255, 255, 255)), 1000);
    EXPECT_GT(pixels.CountInk(RECT{35, 45, 200, 80}, RGB(255, 255, 255)), 20);
    report->DestroyWindow();
}

TEST_F(ReportTest, HundredAndOneRowsPrintOnThreePagesNumberedUnderTheFirstTwo) {
    QuorvelSestava* report = Open(100);
    ASSERT_EQ(101, report->rowCount);
    const std::string pdf = Output("report_101.pdf");
    std::remove(pdf.c_str());
    responder.PrintTo(pdf);
    report->SendMessage(WM_COMMAND, 40001, 0);
    const std::string info = plat::RunToolOutput({"pdfinfo", pdf});
    EXPECT_NE(std::string::npos, info.find("Pages:           3")) << info;
    std::vector<std::string> pages;
    for (int page = 1; page <= 3; ++page)
        pages.push_back(plat::RunToolOutput(
            {"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}));
    // The page number stands alone on the last text line of the first two pages.
    auto lastLine = [](const std::string& text) {
        std::string line, last;
        for (char c : text) {
            if (c == '\n') {
                if (line.find_first_not_of(" \f") != std::string::npos)
                    last = line;
                line.clear();
            } else {
                line += c;
            }
        }
        const size_t b = last.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : last.substr(b);
    };
    EXPECT_EQ("1", lastLine(pages[0]));
    EXPECT_EQ("2", lastLine(pages[1]));
    EXPECT_NE(std::string::npos, pages[2].find("Seznam faktur"));
    EXPECT_NE("3", lastLine(pages[2]));
    EXPECT_NE(std::string::npos, pages[1].find("Nazev"));
    report->DestroyWindow();
}

// A price list of a company with a long name: its heading is wider than the page, so it wraps
// and the table moves down; names wider than their column are cut with "…" before the price.
// In the PDF every word of the heading stands on each page inside its edges, no word runs into
// another, and the rule above the column heads runs whole under the heads.
TEST_F(ReportTest, ALongHeadingWrapsAndLongNamesStopBeforeThePrice) {
    const CString heading = "CENÍK ZBOŽÍ: Stavební a obchodní společnost Morvanika Brno, spol. s r.o., "
                            "Vídeňská 1024/87, Brno, 602 00, IČ: 12345678";
    const CString name = "Trubka PVC KG 125×2000 mm, hrdlo s těsněním, stavební řada";
    std::string m = "<P><S00>Položka<S25>Cena Kč s DPH<S42>MJ<S45></P>";
    for (int r = 1; r <= 60; ++r)
        m += "<P><S00>" + std::string(name.GetString()) + " " + std::to_string(r) +
             "<S25>12345.00<S42>ks<S45></P>";
    auto* report = new QuorvelSestava("Tisk seznamu", heading, CString(m.c_str()), 0, owner);
    report->ShowWindow(SW_SHOWNORMAL);
    report->UpdateWindow();
    owner->BeginModalState();
    plat::PumpMessages();
    EXPECT_LT(report->rowsPerPage, REPORT_ROWS_PER_PAGE);
    const std::string pdf = Output("report_long_heading.pdf");
    std::remove(pdf.c_str());
    responder.PrintTo(pdf);
    report->SendMessage(WM_COMMAND, 40001, 0);
    const std::vector<PageMark> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    for (const std::string& off : WordsOffPage(words))
        ADD_FAILURE() << off;
    int pages = 0, prices = 0;
    for (const PageMark& w : words) {
        pages = std::max(pages, w.page);
        prices += w.text == "12345.00";
    }
    EXPECT_EQ(2, pages);
    EXPECT_EQ(60, prices);
    for (int page = 1; page <= pages; ++page)
        for (const char* word :
             {"CENÍK", "Morvanika", "r.o.,", "1024/87,", "602", "00,", "IČ:", "12345678"}) {
            int found = 0;
            for (const PageMark& w : words)
                found += w.page == page && w.text == plat::Cp1250ToUtf8(word);
            EXPECT_EQ(1, found) << "page " << page << ": " << word;
        }
    for (const std::string& collision : PageCollisions(words, {}))
        ADD_FAILURE() << collision;
    // The rule above the heads: a row of ink just above "Položka" across the table's width.
    const PageMark* head = nullptr;
    for (const PageMark& w : words)
        if (w.page == 1 && w.text == plat::Cp1250ToUtf8("Položka"))
            head = &w;
    ASSERT_NE(nullptr, head);
    const PageImage image = RenderPage(pdf, 1);
    ASSERT_GT(image.width, 0);
    int widest = 0;
    for (int y = static_cast<int>(head->y0) - 4; y <= static_cast<int>(head->y0) + 1; ++y)
        widest = std::max(widest, image.InkIn(50, y, 500, y + 1));
    EXPECT_GE(widest, 445);
    report->DestroyWindow();
}

// A PDF file that cannot be made is told with its reason.
TEST_F(ReportTest, AFailingPrintJobIsReported) {
    QuorvelSestava* report = Open(10);
    responder.PrintTo("/nonexistent-folder/quorvel/sestava.pdf");
    responder.Answer(u8"Soubor /nonexistent-folder/quorvel/sestava.pdf nelze zapsat: složka "
                     u8"/nonexistent-folder/quorvel neexistuje.",
                     IDOK);
    report->SendMessage(WM_COMMAND, 2001, 0);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    report->DestroyWindow();
}

TEST_F(ReportTest, ACancelledPrintDialogPrintsNothingAndSaysNothing) {
    QuorvelSestava* report = Open(10);
    report->SendMessage(WM_COMMAND, 40004, 0);
    EXPECT_EQ(1, responder.dialogs);
    EXPECT_TRUE(responder.Boxes().empty());
    report->DestroyWindow();
}

} // namespace
