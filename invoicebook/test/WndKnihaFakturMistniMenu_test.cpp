// The overview panel on a running company: command 162 and its right, the period file, the
// prompt and the reports it opens, the layout and Esc.
#include <filesystem>

#include <gtest/gtest.h>

#include "CompanyFormFixture.h"
#include "DwFixture.h"
#include "FbTestSupport.h"
#include "OverviewFixture.h"
#include "app/UserRights.h"
#include "document/QuorvelDocument.h"
#include "invoicebook/WndKnihaFakturMistniMenu.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "ui/GridRules.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;
namespace fs = std::filesystem;

// Each test gets the base fixture's company with a seeded book and the right granted. Open brings
// up the panel, Press uses one of its buttons to get a period prompt, and the tests then look at
// the windows, the report text and the period file on disk.
class OverviewPanelTest : public formtest::CompanyFormTest {
protected:
    void SetUp() override {
        formtest::CompanyFormTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before folder and app are used.
        if (HasFatalFailure())
            return;
        // The seeding goes through a connection of its own to the database file in the test
        // folder, closed again before the store below is reloaded.
        IBPP::Database db = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA",
                                                  "", "", "WIN1250", "");
        db->Connect();
        overviewtest::SeedBook(db);
        db->Disconnect();
        ReloadGlobalStore(app->tables, app->tables.gStoreSazbyDph);
        // The right is a global that outlives a test, and one test sets it to 0, so it is set
        // again for each test.
        gRightKnihaPohledavekRW = 1;
    }
    void TearDown() override {
        // A test can end with the panel still open, through a failed ASSERT or by design. The
        // panel goes first, then the queued messages and pending saves are dealt with, and only
        // then is the company under them taken down.
        if (auto* panel = plat::FindWindowOfType<WndKnihaFakturMistniMenu>())
            panel->DestroyWindow();
        Pump();
        dwtest::FinishSaves();
        formtest::CompanyFormTest::TearDown();
    }
    static void Pump() { plat::PumpMessages(); }
    // A file of the company data folder, natively.
    std::string CompanyFile(const char* name) const {
        return plat::NativePath(app->data.gLocalDataFolder + name);
    }
    WndKnihaFakturMistniMenu* Open() {
        // The command is posted, so it runs inside Pump. The result is null when the command
        // opened no panel.
        Form().PostMessage(WM_COMMAND, CMD_OVERVIEWS, 0);
        Pump();
        return plat::FindWindowOfType<WndKnihaFakturMistniMenu>();
    }
    // Presses the panel's button and returns the prompt it opened.
    QuorvelWndMriz* Press(WndKnihaFakturMistniMenu* panel, UINT id) {
        // The button's handler has run when SendMessage returns; Pump then delivers whatever it
        // posted. A panel without a prompt gives null, which the callers must check.
        panel->SendMessage(WM_COMMAND, id, 0);
        Pump();
        return panel->promptHolder ? panel->promptHolder->prompt : nullptr;
    }
    static std::string Title(CWnd* wnd) {
        CString text;
        wnd->GetWindowText(text);
        // The window text goes through U just as the Czech literals in the tests do, so both sides
        // of a comparison are in the same form.
        return U(text.GetString());
    }
};

TEST_F(OverviewPanelTest, Command162WithoutTheReceivablesRightIsRefused) {
    gRightKnihaPohledavekRW = 0;
    // The answer must be registered before Open, because the box comes up while Open pumps
    // messages.
    responder.Answer(U("nemá povolen vstup do modulu Pohledávky."), IDOK);
    EXPECT_EQ(nullptr, Open());
    // ASSERT rather than EXPECT, since back() on an empty list is undefined.
    ASSERT_FALSE(responder.Boxes().empty());
    EXPECT_EQ(U("Modul správy uživatelských práv"), responder.Boxes().back().captionUtf8);
    EXPECT_TRUE(Form().IsWindowEnabled());
}

TEST_F(OverviewPanelTest, LayoutAndEscReenablesTheOwner) {
    WndKnihaFakturMistniMenu* panel = Open();
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(Form().IsWindowEnabled());
    EXPECT_EQ(U("Přehledy a tiskové sestavy"), Title(panel));
    RECT window;
    panel->GetWindowRect(&window);
    // The panel's size is the outer one, frame included, while the places below are in client
    // coordinates.
    EXPECT_EQ(445, window.right - window.left);
    EXPECT_EQ(399, window.bottom - window.top);
    struct Place {
        CWnd* control;
        RECT rect;
        const char* text;
    };
    // The sample covers both columns, at x 35 and 235. Its buttons are all 165 by 28 pixels, for
    // example 35 to 200 across and 217 to 245 down.
    const Place places[] = {{&panel->receivablesLabel, {35, 25, 185, 47}, "POHLEDÁVKY"},
                            {&panel->buttons[5], {35, 217, 200, 245}, "Soupis dlužníků"},
                            {&panel->vatLabel, {235, 25, 400, 47}, "MORVANIKA DLE DPH"},
                            {&panel->buttons[8], {235, 118, 400, 146}, "2.snížená sazba"},
                            {&panel->buttons[12], {235, 250, 400, 278}, "Přenesení snížená"},
                            {&panel->buttons[13], {235, 321, 400, 349}, "Zavřít (Esc)"}};
    for (const Place& p : places) {
        RECT r;
        p.control->GetWindowRect(&r);
        panel->ScreenToClient(&r);
        EXPECT_EQ(p.rect.left, r.left) << p.text;
        EXPECT_EQ(p.rect.top, r.top) << p.text;
        EXPECT_EQ(p.rect.right, r.right) << p.text;
        EXPECT_EQ(p.rect.bottom, r.bottom) << p.text;
        EXPECT_EQ(U(p.text), Title(p.control));
    }
    // The handle is kept because the panel object may not be touched once Esc has closed the
    // window; IsWindow needs only the handle.
    const HWND handle = panel->m_hWnd;
    plat::KeyPress(panel, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_TRUE(Form().IsWindowEnabled());
}

TEST_F(OverviewPanelTest, FirstUseCopiesTheStationPeriodsAndAShortFileGetsRecordTwo) {
    fs::remove(CompanyFile("obdSesKP.dw"));
    WndKnihaFakturMistniMenu* panel = Open();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(apptest::FileBytes(CompanyFile("obdobi.dw")), apptest::FileBytes(CompanyFile("obdSesKP.dw")));
    // Closing the panel makes the second Open start from the short file written below.
    panel->DestroyWindow();
    Pump();

    // Two records fill positions 0 and 1 only, while button 307 works with position 2, so that
    // record has to be added.
    apptest::Write(CompanyFile("obdSesKP.dw"), apptest::StationFile(2, {"a", "b"}));
    panel = Open();
    ASSERT_NE(nullptr, panel);
    QuorvelWndMriz* prompt = Press(panel, 307);
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(U("Zadej období"), Title(prompt));
    EXPECT_EQ("01.01.2000", std::string(prompt->cells[0].GetText().GetString()));
    dwtest::FinishSaves();
    QuorvelDw reread(app->data.gLocalDataFolder + "obdSesKP.dw", -1);
    // Two records written plus the one added. ASSERT guards the access to position 2 below.
    ASSERT_EQ(3, reread.recordCount);
    EXPECT_EQ("Obdobi sestav", std::string(reread.GetRecordTexts(2)[0].GetString()));
    // Dates are stored as year, month and day in one integer, so 01.01.2000 is 20000101. Cell 1
    // holds the start of the period and cell 2 its end.
    EXPECT_EQ(20000101, reread.viewOrder[2]->cells[1].lVal);
    EXPECT_EQ(20000101, reread.viewOrder[2]->cells[2].lVal);
}

// "Pokračovat", Return in the prompt's last field and Return on the button reached by Tab store the
// period and run the report over it; Esc cancels: no report, the period stays.
TEST_F(OverviewPanelTest, ContinueOrReturnRunsTheReportOverTheTypedPeriodAndEscCancelsIt) {
    WndKnihaFakturMistniMenu* panel = Open();
    ASSERT_NE(nullptr, panel);
    QuorvelWndMriz* prompt = Press(panel, 301);
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(U("Období DPH"), Title(prompt));
    EXPECT_EQ(U("Pokračovat"), Title(&prompt->nastavitButton));
    // Typed without leading zeros on purpose: 1.3.2024 comes back as 01.03.2024 in the title and
    // as 20240301 in the file.
    prompt->cells[0].SetWindowText("1.3.2024");
    prompt->cells[1].SetWindowText("31.3.2024");
    prompt->SendMessage(WM_COMMAND, GRID_CMD_SET_PERIOD, 0);
    Pump();
    QuorvelDocument* viewer = panel->lastViewer;
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(U("Kniha pohledávek dle období DPH od: 01.03.2024 do: 31.03.2024"),
              U(viewer->definition.title));
    // Find returns -1 for text that is absent, so anything else means the count is in the report.
    EXPECT_NE(-1, viewer->definition.text.Find("Počet záznamů: 8"));
    EXPECT_EQ(nullptr, panel->promptHolder);
    dwtest::FinishSaves();
    {
        QuorvelDw reread(app->data.gLocalDataFolder + "obdSesKP.dw", -1);
        EXPECT_EQ(20240301, reread.viewOrder[1]->cells[1].lVal);
        EXPECT_EQ(20240331, reread.viewOrder[1]->cells[2].lVal);
    }
    // The viewer must be gone before the loop below, which takes any open document as a sign that
    // Esc ran a report.
    viewer->DestroyWindow();
    Pump();

    // Esc in the prompt, in a field or on the button: nothing is reported, nothing stored.
    for (const bool onButton : {false, true}) {
        // Button 310 shares its period with 301, as the March dates found in its prompt after this
        // loop show.
        prompt = Press(panel, 310);
        ASSERT_NE(nullptr, prompt);
        // This date must be lost with the cancel; the next prompt still has to show 01.03.2024.
        prompt->cells[0].SetWindowText("1.1.2023");
        prompt->cells[1].SetFocus();
        if (onButton) {
            plat::KeyPress(&prompt->cells[1], VK_TAB);
            Pump();
            // Without this check Esc could go to a control that Tab never reached, and the
            // button's own handling would stay untested.
            ASSERT_EQ(prompt->nastavitButton.m_hWnd, ::GetFocus());
            plat::KeyPress(&prompt->nastavitButton, VK_ESCAPE);
        } else {
            plat::KeyPress(&prompt->cells[1], VK_ESCAPE);
        }
        Pump();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelWndMriz>());
        EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelDocument>());
        EXPECT_EQ(nullptr, panel->promptHolder);
    }

    // Return in the last field.
    prompt = Press(panel, 310);
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ("01.03.2024", std::string(prompt->cells[0].GetText().GetString()));
    prompt->cells[1].SetFocus();
    plat::KeyPress(&prompt->cells[1], VK_RETURN);
    Pump();
    ASSERT_NE(nullptr, plat::FindWindowOfType<QuorvelDocument>());
    EXPECT_EQ(U("Uskutečněná zdanitelná plnění v období od: 01.03.2024 do: 31.03.2024 v základní sazbě DPH "
                "23.00%"),
              U(panel->lastViewer->definition.title));
    EXPECT_NE(-1, panel->lastViewer->definition.text.Find("Počet záznamů: 3"));
    panel->lastViewer->DestroyWindow();
    Pump();

    // Tab from the last field reaches "Pokračovat"; Return there continues.
    prompt = Press(panel, 301);
    ASSERT_NE(nullptr, prompt);
    // Only the end is retyped. The start comes from the stored period, so the report runs from
    // 01.03.2024 to 15.03.2024.
    prompt->cells[1].SetWindowText("15.3.2024");
    prompt->cells[1].SetFocus();
    plat::KeyPress(&prompt->cells[1], VK_TAB);
    Pump();
    ASSERT_EQ(prompt->nastavitButton.m_hWnd, ::GetFocus());
    plat::KeyPress(&prompt->nastavitButton, VK_RETURN);
    Pump();
    ASSERT_NE(nullptr, plat::FindWindowOfType<QuorvelDocument>());
    EXPECT_EQ(U("Kniha pohledávek dle období DPH od: 01.03.2024 do: 15.03.2024"),
              U(panel->lastViewer->definition.title));
}

TEST_F(OverviewPanelTest, ReturnOnAPeriodNeverSetNamesTheWholePeriodAndNeverShowsMinusOne) {
    // First use: the periods are the station file's records, whose cells hold no dates.
    fs::remove(CompanyFile("obdSesKP.dw"));
    WndKnihaFakturMistniMenu* panel = Open();
    ASSERT_NE(nullptr, panel);
    QuorvelWndMriz* prompt = Press(panel, 307);
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(U("Zadej období"), Title(prompt));
    EXPECT_EQ("", std::string(prompt->cells[0].GetText().GetString()));
    EXPECT_EQ("", std::string(prompt->cells[1].GetText().GetString()));
    prompt->cells[1].SetFocus();
    // Return is pressed with both fields empty, so the report has no dates to limit it.
    plat::KeyPress(&prompt->cells[1], VK_RETURN);
    Pump();
    QuorvelDocument* viewer = panel->lastViewer;
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(U("Soupis dlužníků dne splatnosti za celé období"), U(viewer->definition.title));
    // Here -1 is the wanted result: the text must not occur. The next line likewise rules out a
    // report with no records.
    EXPECT_EQ(-1, viewer->definition.text.Find("od: -1"));
    EXPECT_EQ(-1, viewer->definition.text.Find("Počet záznamů: 0"));
    dwtest::FinishSaves();
    QuorvelDw reread(app->data.gLocalDataFolder + "obdSesKP.dw", -1);
    // Continuing with empty fields leaves the record without dates instead of storing some
    // default.
    EXPECT_EQ(NO_DATE, reread.viewOrder[2]->cells[1].lVal);
    EXPECT_EQ(NO_DATE, reread.viewOrder[2]->cells[2].lVal);
}

TEST_F(OverviewPanelTest, WithoutAnyPeriodFileThereIsNoPanelAndTheOwnerStaysEnabled) {
    fs::remove(CompanyFile("obdSesKP.dw"));
    // With the panel's own file removed and the station file renamed, there is nothing to read and
    // nothing to copy from.
    fs::rename(CompanyFile("obdobi.dw"), CompanyFile("obdobi.keep"));
    responder.Answer("nebyl nalezen", IDOK);
    EXPECT_EQ(nullptr, Open());
    EXPECT_TRUE(Form().IsWindowEnabled());
    // The checks above are EXPECT, so this line is reached even when they fail and the station
    // file is back before TearDown.
    fs::rename(CompanyFile("obdobi.keep"), CompanyFile("obdobi.dw"));
}

} // namespace
