// The export window offscreen: its buttons, the three formats beside the store's file, the
// question naming the whole path and the shell's open, the question before an earlier export is
// replaced, a list's password column left out, a file that cannot be written, Esc and the page
// list's button.
#include "lists/QuorvelDwExportDatWnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "PageListWindowFixture.h"

using namespace QuorvelUniDLL;
using namespace pagelisttest;

namespace {

class ExportWindowTest : public PageListWindowTest {
protected:
    QuorvelDwExportDatWnd* OpenExport(QuorvelDw* store) {
        auto* window = new QuorvelDwExportDatWnd(store, owner);
        opened.push_back(window->m_hWnd);
        EXPECT_FALSE(window->IsWindowVisible()) << "created hidden";
        window->ShowWindow(SW_SHOW);
        Pump();
        return window;
    }
    static std::string Read(const char* programPath) {
        std::ifstream in(plat::NativePath(programPath), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ExportWindowTest, ButtonsAndWindow) {
    QuorvelDwExportDatWnd* window = OpenExport(ListStore(ListRows(1)));
    RECT r;
    window->GetWindowRect(&r);
    EXPECT_EQ(175, r.right - r.left);
    EXPECT_EQ(240, r.bottom - r.top);
    struct Case {
        QuorvelCButton* button;
        const char* caption;
        RECT rect;
    } cases[] = {
        {&window->csvButton, "Excel ( CSV )", {25, 43, 140, 71}},
        {&window->xmlButton, "XML", {25, 71, 140, 99}},
        {&window->htmlButton, "HTML ( www )", {25, 99, 140, 127}},
        {&window->closeButton, "Zavřít ( ESC )", {25, 155, 140, 183}},
    };
    for (const Case& c : cases) {
        CString caption;
        c.button->GetWindowText(caption);
        EXPECT_EQ(c.caption, caption.str());
        RECT b;
        c.button->GetWindowRect(&b);
        window->ScreenToClient(&b);
        EXPECT_EQ(c.rect.left, b.left) << c.caption;
        EXPECT_EQ(c.rect.top, b.top) << c.caption;
        EXPECT_EQ(c.rect.bottom, b.bottom) << c.caption;
    }
    // The pale yellow panel behind the buttons, the heading on it.
    const plat::Pixels pixels = plat::Grab(window);
    RECT client;
    window->GetClientRect(&client);
    const RECT panel{20, 20, client.right - 20, client.bottom - 65};
    EXPECT_GT(pixels.CountColor(RECT{panel.left + 2, 140, panel.right - 2, panel.bottom - 2},
                                RGB(237, 236, 176), 2),
              50);
    EXPECT_GT(pixels.CountInk(RECT{25, 25, 140, 42}, RGB(237, 236, 176)), 20) << "DATOVÝ FORMÁT";
    // The heading stands inside its panel with room to the right: its ink ends at least as far
    // from the panel's outline as it begins from the left one, and it keeps its size.
    const RECT heading = pixels.InkBounds(RECT{panel.left + 1, 22, panel.right - 1, 42}, RGB(237, 236, 176));
    EXPECT_GE(heading.left - panel.left, 5);
    EXPECT_GE(panel.right - 1 - heading.right, heading.left - panel.left)
        << "the heading ends at " << heading.right << ", the panel's outline at " << panel.right - 1;
    EXPECT_GE(heading.right - heading.left, 95);
    EXPECT_GE(heading.bottom - heading.top, 10);
}

// The question names the file's whole path, as the user finds it.
std::string CreatedQuestion(const char* file) {
    return plat::Cp1250ToUtf8("Na disku byl vytvořen soubor " + plat::ShownPath(file).str() +
                              ". Otevřít tento soubor?");
}

TEST_F(ExportWindowTest, EachFormatIsWrittenBesideTheStoreAndOpenedOnYes) {
    std::vector<ListRow> rows = ListRows(3);
    rows[0].name = "1,5 kg";
    rows[1].name = "a<b&c";
    QuorvelDw* store = ListStore(rows);
    store->viewOrder[2]->flags &= ~DW_REC_SHOWN;
    QuorvelDwExportDatWnd* window = OpenExport(store);
    struct Case {
        int command;
        const char* file;
        const char* caption;
        int answer;
        const char* part;
    } cases[] = {
        {2, "data\\p.csv", "Export dat do formátu Excel", IDYES,
         "\r\n\"1,5 kg\",20240101,10.500000,3,0.500000\r\n"},
        {3, "data\\p.htm", "Export dat do formátu www ( HTML )", IDNO, "<TD>a&lt;b&amp;c<TD>"},
        {4, "data\\p.xml", "Export dat do formátu XML", IDNO, "<NAZEV>a&lt;b&amp;c</NAZEV>"},
    };
    for (const Case& c : cases) {
        const std::string question = CreatedQuestion(c.file);
        ASSERT_NE(std::string::npos, question.find("/data/p.")) << question;
        responder.Answer(question, c.answer);
        Command(window, c.command);
        ASSERT_FALSE(responder.Boxes().empty());
        EXPECT_EQ(question, responder.Boxes().back().textUtf8);
        EXPECT_EQ(plat::Cp1250ToUtf8(c.caption), responder.Boxes().back().captionUtf8);
        const std::string text = Read(c.file);
        EXPECT_NE(std::string::npos, text.find(c.part)) << c.file << "\n" << text;
        EXPECT_EQ(std::string::npos, text.find("Položka 3")) << "a hidden record stays out";
        struct stat st {};
        ASSERT_EQ(0, ::stat(plat::NativePath(c.file).c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777) << c.file;
    }
    const auto calls = responder.ShellCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("open", calls[0].verbUtf8);
    EXPECT_NE(std::string::npos, calls[0].fileUtf8.find("p.csv"));
    // With a search result only the found records are exported. The file of the first export is
    // there: it is replaced only when the user says so.
    EXPECT_EQ(1, store->SearchText("kg"));
    const std::string replace =
        plat::Cp1250ToUtf8("Soubor " + plat::ShownPath("data\\p.csv").str() + " již existuje. Přepsat ho?");
    responder.Answer(replace, IDNO);
    Command(window, 2);
    EXPECT_EQ(replace, responder.Boxes().back().textUtf8) << "no question after the refusal";
    EXPECT_NE(std::string::npos, Read("data\\p.csv").find("a<b&c")) << "the first export stays";
    responder.Answer(replace, IDYES);
    responder.Answer(CreatedQuestion("data\\p.csv"), IDNO);
    Command(window, 2);
    EXPECT_EQ(std::string::npos, Read("data\\p.csv").find("a<b&c"));
    EXPECT_NE(std::string::npos, Read("data\\p.csv").find("1,5 kg"));
}

// A list's password column (its stored hash) is in none of the three files.
TEST_F(ExportWindowTest, AListsPasswordColumnStaysOutOfTheFiles) {
    std::vector<ListRow> rows = ListRows(2);
    rows[0].name = "$6$sul$tajnyOtisk1";
    rows[1].name = "$6$sul$tajnyOtisk2";
    QuorvelDw* store = ListStore(rows);
    auto* list = new RecordingList(
        120, 200, 420, 4711, store, owner, {"Heslo", "Datum", "Cena", "Množství", "Váha"},
        {QLK_PASSWORD, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3}, {}, {20, 10, 10, 8, 8},
        {0, 1, 2, 3, 4}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3});
    Track(list);
    Command(list, 11);
    auto* window = dynamic_cast<QuorvelDwExportDatWnd*>(CWnd::GetActiveWindow());
    ASSERT_NE(nullptr, window);
    opened.push_back(window->m_hWnd);
    for (int command : {2, 3, 4}) {
        responder.Answer("", IDNO);
        Command(window, command);
    }
    for (const char* file : {"data\\p.csv", "data\\p.htm", "data\\p.xml"}) {
        const std::string text = Read(file);
        EXPECT_NE(std::string::npos, text.find("MNOZSTVI")) << file;
        EXPECT_EQ(std::string::npos, text.find("NAZEV")) << file;
        EXPECT_EQ(std::string::npos, text.find("tajnyOtisk")) << file;
    }
}

TEST_F(ExportWindowTest, AFileThatCannotBeWrittenIsReportedWithoutTheQuestion) {
    QuorvelDw* store = ListStore(ListRows(2));
    CreateDirectory("data\\ro");
    store->path = "data\\ro\\p.dw";
    const std::string folder = plat::NativePath("data\\ro");
    chmod(folder.c_str(), 0555);
    if (geteuid() == 0)
        CreateDirectory("data\\ro\\p.csv"); // the superuser writes into any folder: a folder is in the way
    QuorvelDwExportDatWnd* window = OpenExport(store);
    responder.Answer("", IDOK);
    Command(window, 2);
    ASSERT_EQ(1u, responder.Boxes().size());
    // The file and then the reason, which names the file too (never the temporary one).
    const std::string shown = plat::Cp1250ToUtf8(plat::ShownPath("data\\ro\\p.csv").str());
    const std::string text = responder.Boxes()[0].textUtf8;
    const std::string head = "Soubor " + shown + u8" se nepodařilo uložit.\n\n";
    EXPECT_EQ(head, text.substr(0, head.size()));
    EXPECT_NE(std::string::npos, text.find(shown, head.size())) << text;
    EXPECT_EQ(std::string::npos, text.find(".tmp.")) << text;
    EXPECT_EQ(plat::Cp1250ToUtf8("Export dat do formátu Excel"), responder.Boxes()[0].captionUtf8);
    chmod(folder.c_str(), 0755);
}

TEST_F(ExportWindowTest, EscClosesFromTheWindowOrAButtonAndThePageListOpensIt) {
    QuorvelDw* store = ListStore(ListRows(2));
    for (bool fromButton : {false, true}) {
        QuorvelDwExportDatWnd* window = OpenExport(store);
        const HWND h = window->m_hWnd;
        if (fromButton)
            plat::KeyPress(&window->csvButton, VK_ESCAPE);
        else
            Key(window, VK_ESCAPE);
        Pump();
        EXPECT_FALSE(::IsWindow(h)) << fromButton;
        EXPECT_EQ(owner, CWnd::FromHandle(::GetFocus())) << fromButton;
    }
    RecordingList* list = OpenList(store);
    Command(list, 11);
    auto* shown = dynamic_cast<QuorvelDwExportDatWnd*>(CWnd::GetActiveWindow());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(store, shown->store);
    EXPECT_TRUE(shown->IsWindowVisible());
    shown->DestroyWindow();
}

} // namespace
