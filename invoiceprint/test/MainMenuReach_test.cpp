// Every window the main window opens on a command no button of the form carries is reached from
// the menu: each entry is chosen as a user chooses it, and the window it names opens.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrintFormFixture.h"
#include "app/ConversionWindows.h"
#include "document/QuorvelDocument.h"

namespace formtest {

namespace {

using namespace QuorvelUniDLL;

using MainMenuReachTest = PrintFormTest;

// The open windows that are not controls.
std::set<CWnd*> TopLevelWindows() {
    std::set<CWnd*> windows;
    for (CWnd* w : plat::ExistingWindows())
        if (!(w->GetStyle() & WS_CHILD))
            windows.insert(w);
    return windows;
}

TEST_F(MainMenuReachTest, EveryCommandWithoutAButtonOpensItsWindowFromTheMenu) {
    struct Case {
        std::vector<std::string> path; // the menu's captions
        const char* title;             // the window the entry opens
        const char* question;          // a question the command asks first, answered Yes
    } const cases[] = {
        {{"Faktura", "Dodací list - přímý tisk"}, "Tiskové sestavy", nullptr},
        {{"Faktura", "Ukázka stvrzenky"}, nullptr, nullptr},
        {{"Faktura", "Slevy"}, "Slevy", nullptr},
        {{"Faktura", "Sklad"}, "Sklad - ovládací panel", nullptr},
        {{"Číselníky", "Ceníky"}, "Ceník zboží LUMO", nullptr},
        {{"Číselníky", "Ceník výrobků"}, "Ceník výrobků", nullptr},
        {{"Číselníky", "Ceník prací"}, "Ceník prací", nullptr},
        {{"Číselníky", "Ceník materiálu"}, "Ceník materiálu", nullptr},
        {{"Číselníky", "Výrobci"}, "Výrobci", nullptr},
        {{"Číselníky", "Kategorie", "Kategorie zboží"}, "Číselník kategorií zboží", nullptr},
        {{"Číselníky", "Kategorie", "Kategorie výrobků"}, "Číselník kategorií výrobků", nullptr},
        {{"Číselníky", "Kategorie", "Kategorie prací"}, "Číselník kategorií prací", nullptr},
        {{"Číselníky", "Kategorie", "Kategorie materiálu"}, "Číselník kategorií materiálu", nullptr},
        {{"Číselníky", "Kategorie", "Kategorie cen"}, "Číselník kategorií cen", nullptr},
        {{"Číselníky", "Kategorie", "Kategorie zákazníků"}, "Číselník kategorií zákazníků", nullptr},
        {{"Číselníky", "Kategorie", "Marketingové skupiny zákazníků"},
         "Číselník marketingových skupin zákazníků",
         nullptr},
        {{"Číselníky", "Texty", "Seznam měn"}, "Seznam měn", nullptr},
        {{"Číselníky", "Texty", "Číselník měn"}, "Seznam měn", nullptr},
        {{"Číselníky", "Texty", "Kurzy měn"}, "Seznam kurzů měn", nullptr},
        {{"Číselníky", "Texty", "Texty tisku"}, "Jazyky", nullptr},
        {{"Číselníky", "Texty", "Jazyky tisku"}, "Jazyky", nullptr},
        {{"Číselníky", "Nastavení", "Účtovaná firma"}, "Účtovaná firma", nullptr},
        {{"Data", "Převod dat z verze 5 do verze 6"},
         "Převod dat z nižších verzí",
         "Opravdu pokračovat v převodu dat?"},
        {{"Data", "Převod dat z verze Lumo do verze 6"},
         "Převod dat z nižších verzí",
         "Opravdu pokračovat v převodu dat?"},
    };
    for (const Case& c : cases) {
        const std::string name = U(c.path.back().c_str());
        const std::set<CWnd*> before = TopLevelWindows();
        if (c.question)
            responder.Answer(U(c.question), IDYES);
        ASSERT_TRUE(plat::ChooseMenuEntry(&Form(), c.path)) << name;
        plat::PumpMessages();
        bool opened = false;
        for (CWnd* w : TopLevelWindows())
            if (!before.count(w) && w->IsWindowVisible() &&
                (c.title ? Title(w) == U(c.title) : dynamic_cast<QuorvelDocument*>(w) != nullptr))
                opened = true;
        EXPECT_TRUE(opened) << name;
        EXPECT_TRUE(responder.PendingAnswers().empty()) << name;
        // The conversion window is left by its own button, which gives the main window back.
        if (auto* conversion = plat::FindWindowOfType<vyberAdrWin>())
            conversion->OnEndConversion();
        plat::DestroyWindowsWhere([&](CWnd* w) { return !(w->GetStyle() & WS_CHILD) && !before.count(w); });
        plat::PumpMessages();
        EXPECT_TRUE(Form().IsWindowEnabled()) << name;
    }
}

} // namespace

} // namespace formtest
