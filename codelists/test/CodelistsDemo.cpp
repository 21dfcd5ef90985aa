// Shows a code-list window over a small sample for a while (QV_DEMO_SHOW_MS, 8000 ms by
// default), so that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh meny.png build/codelists/codelists_demo currencies
//   scripts/screenshot.sh meny-sestava.png build/codelists/codelists_demo currencies-printout
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "DwFixture.h"
#include "FbTestSupport.h"
#include "codelists/CodeListWindows.h"
#include "plat/files.h"
#include "plat/wnd.h"
#include "ui/SharedGdi.h"

using namespace QuorvelUniDLL;

namespace {

// A SEZNAMMEN record file of five currencies.
void WriteCurrencies(const char* path) {
    const struct {
        const char* code;
        const char* name;
        double quantity;
        const char* country;
    } rows[] = {{"CZK", "Česká koruna", 1, "ČR"},
                {"EUR", "Euro", 1, "EU"},
                {"HUF", "Maďarský forint", 100, "Maďarsko"},
                {"PLN", "Polský zlotý", 1, "Polsko"},
                {"USD", "Americký dolar", 1, "USA"}};
    dwtest::DwBytes b;
    b.Head(5, 5,
           {{"KOD", DW_INTCSTRING},
            {"NAZEVMENY", DW_INTCSTRING},
            {"MNOZSTVIMENY", DW_DOUBLE},
            {"ZEMEMENY", DW_INTCSTRING}});
    int key = 1;
    for (const auto& r : rows)
        b.I32(key++).U32(DW_REC_SHOWN).Text(r.code).Text(r.name).F64(r.quantity).Text(r.country);
    dwtest::WriteFile(path, b.str());
}

} // namespace

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string mode = argc > 1 ? argv[1] : "currencies";
    if (mode != "currencies" && mode != "currencies-printout") {
        std::cerr << "modes: currencies, currencies-printout\n";
        return 2;
    }
    fbtest::TempFolder data;
    plat::PrepareDataFolder(data.Path());
    std::filesystem::create_directories("data");
    gSharedGdi = new QuorvelGDI();
    WriteCurrencies("data\\SEZNAMMEN.dw");
    {
        QuorvelDw currencies("data\\SEZNAMMEN.dw", -1);
        auto* owner = new CFrameWnd();
        owner->Create(nullptr, "Adresář odběratelů", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700));
        CodeListWndModul* window = OpenCodeListWindow(CODE_LIST_CURRENCIES, &currencies, owner);
        const HWND list = window->m_hWnd;
        if (mode == "currencies-printout")
            window->OnButSestava();
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        plat::ProcessEvents(ms ? std::atoi(ms) : 8000);
        // The list goes before its store.
        if (CWnd* open = ::IsWindow(list) ? CWnd::FromHandle(list) : nullptr)
            open->DestroyWindow();
        if (::IsWindow(owner->m_hWnd))
            owner->DestroyWindow();
        plat::ProcessEvents(0);
    }
    delete gSharedGdi;
    gSharedGdi = nullptr;
    plat::ShutdownPlatform();
    return 0;
}
