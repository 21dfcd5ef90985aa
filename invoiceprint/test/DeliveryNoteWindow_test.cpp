// The directly drawn delivery note printed to PDF (pages, page numbers, closing lines, the print
// language), its repaint without a selected item, and the scrolling of the preview frame.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "DwFixture.h"
#include "PageCollisions.h"
#include "PrintFormFixture.h"
#include "invoice/PrintEventCode.h"
#include "invoiceprint/CPrintOknoDodL.h"
#include "invoiceprint/SestavaPanelFA.h"
#include "plat/testtools.h"
#include "store/QuorvelDw.h"

namespace formtest {

namespace {

using namespace QuorvelUniDLL;

class DeliveryNoteTest : public PrintFormTest {
protected:
    CPrintOknoDodL* Open() {
        Form().SendMessage(WM_COMMAND, CMD_DELIVERY_NOTE_WINDOW, 0);
        plat::PumpMessages();
        auto* note = plat::FindWindowOfType<CPrintOknoDodL>();
        EXPECT_EQ(note, Form().DeliveryNoteWindow());
        return note;
    }
    // The note printed to PDF; the text of each page.
    std::vector<std::string> PrintedPages(CPrintOknoDodL* note) {
        const std::string pdf = folder.File("dodaci.pdf");
        responder.PrintTo(pdf);
        responder.Answer("Dokument byl ulo", IDOK);
        note->SendMessage(WM_KEYDOWN, VK_F6, 0);
        plat::PumpMessages();
        std::vector<std::string> pages;
        const std::string info = plat::RunToolOutput({"pdfinfo", pdf});
        const size_t at = info.find("Pages:");
        const int count = at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
        for (int p = 1; p <= count; ++p)
            pages.push_back(plat::RunToolOutput(
                {"pdftotext", "-f", std::to_string(p), "-l", std::to_string(p), "-layout", pdf, "-"}));
        return pages;
    }
    // Print text n in the column.
    std::string PrintText(int n, int column = 0) {
        return plat::Cp1250ToUtf8(app->tables.gPrintTexts->GetRecordTexts(n)[column].str());
    }
    static bool Has(const std::string& page, const std::string& text) {
        return page.find(text) != std::string::npos;
    }
};

TEST_F(DeliveryNoteTest, PagesNumbersAndClosingLinesOnPaper) {
    struct Case {
        int items;
        int pages;
        int lastItemPage;
        int closingPage;
    } const cases[] = {
        {3, 1, 1, 1},
        {34, 2, 1, 2}, // the last item on row 45: the closing lines alone on the next page
        {40, 2, 1, 2}, // 40 items fill the first page
        {41, 2, 2, 2}, // the 41st opens page 2
    };
    for (const Case& c : cases) {
        SelectedItems(c.items);
        CPrintOknoDodL* note = Open();
        ASSERT_NE(nullptr, note);
        const std::vector<std::string> pages = PrintedPages(note);
        ASSERT_EQ(static_cast<size_t>(c.pages), pages.size()) << c.items;
        const std::string last = U("Položka ") + std::to_string(c.items) + " ";
        EXPECT_TRUE(Has(pages[c.lastItemPage - 1], last)) << c.items;
        EXPECT_TRUE(Has(pages[c.closingPage - 1], PrintText(40))) << c.items;
        EXPECT_TRUE(Has(pages[0], PrintText(38))) << c.items;
        EXPECT_FALSE(Has(pages[0], "Strana 1")) << c.items; // the first page has no number
        if (c.pages == 2) {
            EXPECT_TRUE(Has(pages[1], "Strana 2")) << c.items;
            EXPECT_EQ(c.lastItemPage == 2, Has(pages[1], U("Položka"))) << c.items;
        }
        CloseDocuments();
    }
}

// On paper each value of the identification line keeps a blank before the label that follows it
// on its line, also values longer than the room the line gives them (IČ 1234567890 and DIČ
// CZ1234567890 run 4 mm past the next label's place).
TEST_F(DeliveryNoteTest, IdentificationLineKeepsEachValueApartFromTheNextLabel) {
    QuorvelDw* own = app->tables.gStoreParamFirma;
    own->currentPosition = 0;
    own->SetCurrentRecordTexts({"1234567890", "CZ1234567890"}, {1, 2});
    SelectedItems(3);
    CPrintOknoDodL* note = Open();
    ASSERT_NE(nullptr, note);
    const std::string pdf = folder.File("ids.pdf");
    responder.PrintTo(pdf);
    responder.Answer("Dokument byl ulo", IDOK);
    note->SendMessage(WM_KEYDOWN, VK_F6, 0);
    plat::PumpMessages();
    const std::vector<PageMark> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    for (const char* value : {"1234567890", "CZ1234567890"}) {
        const PageMark* found = nullptr;
        for (const PageMark& w : words)
            if (w.page == 1 && w.text == value && !found)
                found = &w;
        ASSERT_NE(nullptr, found) << value;
        // The nearest word right of the value on its line.
        const PageMark* next = nullptr;
        for (const PageMark& w : words)
            if (w.page == 1 && w.x0 >= found->x0 + 1 && std::abs(w.y0 - found->y0) < 2 &&
                (!next || w.x0 < next->x0))
                next = &w;
        ASSERT_NE(nullptr, next) << value;

        EXPECT_GE(next->x0 - found->x1, 2.5) << value << " / " << next->text; // a blank
    }
}

// A new company's note captions its two lower signature lines as the stamp and signature they
// are for, not as a page; the only page carries no page word.
TEST_F(DeliveryNoteTest, ANewCompanysLowerSignatureLinesAskForStampAndSignature) {
    SelectedItems(3);
    CPrintOknoDodL* note = Open();
    ASSERT_NE(nullptr, note);
    const std::vector<std::string> pages = PrintedPages(note);
    ASSERT_EQ(1u, pages.size());
    // Kept for a look at the note as a user prints it.
    std::error_code ignored;
    std::filesystem::create_directories(std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint", ignored);
    std::filesystem::copy_file(folder.File("dodaci.pdf"),
                               std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint/direct_delivery_note.pdf",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    EXPECT_EQ(u8"Razítko a podpis", PrintText(42));
    size_t captions = 0;
    for (size_t at = pages[0].find(u8"Razítko a podpis"); at != std::string::npos;
         at = pages[0].find(u8"Razítko a podpis", at + 1))
        ++captions;
    EXPECT_EQ(2u, captions) << pages[0];
    EXPECT_FALSE(Has(pages[0], "Strana")) << pages[0];
    EXPECT_TRUE(Has(pages[0], u8"Vydal:")) << pages[0];
    EXPECT_TRUE(Has(pages[0], u8"Převzal:")) << pages[0];
}

TEST_F(DeliveryNoteTest, AnotherLanguageRepaintsPrintsAndIsKept) {
    CPrintOknoDodL* note = Open();
    ASSERT_NE(nullptr, note);
    QuorvelDw* languages = app->tables.gPrintLanguages;
    for (int i = 0; i < languages->recordCount; ++i)
        if (languages->GetRecordTexts(i)[2] == "1")
            languages->currentPosition = i;
    note->PostMessage(WM_UNICHAR, EV_PRINT_LANGUAGE_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ(1, app->settings.gPrintLanguage);
    const std::vector<std::string> pages = PrintedPages(note);
    ASSERT_EQ(1u, pages.size());
    EXPECT_TRUE(Has(pages[0], PrintText(38, 1)));
    EXPECT_FALSE(Has(pages[0], PrintText(38, 0)));
    dwtest::FinishSaves();
    QuorvelDw saved(app->tables.gStoreObdobi->path, -1);
    EXPECT_EQ("1", saved.GetRecordTexts(STATION_RECORD_PRINT_LANGUAGE)[1].str());
}

TEST_F(DeliveryNoteTest, NothingSelectedRefusesPaperAndClosesOnRepaint) {
    CPrintOknoDodL* note = Open();
    ASSERT_NE(nullptr, note);
    const HWND handle = note->m_hWnd;
    SelectedItems(0);
    responder.Answer(U("Nejsou vybrány žádné položky."), IDOK);
    note->SendMessage(WM_KEYDOWN, VK_F6, 0);
    plat::PumpMessages();
    EXPECT_TRUE(responder.PrintRequests().empty()); // no dialog, no job
    note->Invalidate(TRUE);
    plat::Grab(note);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(nullptr, Form().DeliveryNoteWindow());
}

TEST_F(DeliveryNoteTest, TheFrameScrollsWithinTheDocument) {
    auto* frame = new CSestava();
    frame->ShowWindow(SW_SHOWNORMAL);
    plat::PumpMessages(200); // the window's own sizing first
    // Resizes the window; the client height it got.
    auto resize = [&](int height) {
        frame->MoveWindow(0, 0, 800, height);
        plat::PumpMessages();
        RECT client;
        frame->GetClientRect(&client);
        return static_cast<int>(client.bottom - client.top);
    };
    auto key = [&](UINT vk) { frame->SendMessage(WM_KEYDOWN, vk, 0); };
    // A client taller than the document: no page, but the arrows, Home and End still move.
    ASSERT_GT(resize(3200), 2600);
    EXPECT_EQ(0, frame->PageSize);
    key(VK_NEXT);
    EXPECT_EQ(0, frame->ScrollPosition);
    key(VK_DOWN);
    EXPECT_EQ(50, frame->ScrollPosition);
    key(VK_END);
    EXPECT_EQ(2600, frame->ScrollPosition);
    key(VK_HOME);
    EXPECT_EQ(0, frame->ScrollPosition);
    // A smaller client is the page: Page Down near the end stops at the document's height less it.
    const int page = resize(900);
    ASSERT_LT(page, 2600 / 2);
    EXPECT_EQ(page, frame->PageSize);
    key(VK_NEXT);
    EXPECT_EQ(page, frame->ScrollPosition);
    key(VK_NEXT);
    EXPECT_EQ(2 * page, frame->ScrollPosition);
    key(VK_END);
    key(VK_NEXT);
    EXPECT_EQ(2600 - page, frame->ScrollPosition);
    // Only thumb tracking moves; the thumb's release does not.
    frame->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 300), 0);
    EXPECT_EQ(2600 - page, frame->ScrollPosition);
    frame->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), 0);
    EXPECT_EQ(300, frame->ScrollPosition);
    // A resize returns to the top.
    resize(800);
    EXPECT_EQ(0, frame->ScrollPosition);
    frame->DestroyWindow();
    plat::PumpMessages();
}

} // namespace

} // namespace formtest
