// Shows the sample document in the viewer for a while (QV_DEMO_SHOW_MS, 3000 ms by default), so
// that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh viewer.png build/document/document_demo
// With --report it shows the report window over 120 rows instead, with --price-list a goods price
// list of a company with a long name and long goods names, and with --kmx FILE a document file
// (code page 1250) in the viewer:
//   scripts/screenshot.sh report.png build/document/document_demo --report
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/ui.h"
#include "plat/wnd.h"

#include "document/QuorvelDocument.h"
#include "document/QuorvelSestava.h"

#include "KmxSampleDocument.h"

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    plat::SetApplicationTitle("Quorvel");
    const bool priceList = argc > 1 && std::strcmp(argv[1], "--price-list") == 0;
    if (argc > 1 && (std::strcmp(argv[1], "--report") == 0 || priceList)) {
        std::string markup = "<P><S00>Číslo<S05>Odběratel<S25>Datum<S35>Částka<S45></P><P><S00></P>";
        for (int r = 1; r < 119; ++r)
            markup += "<P><S00>" + std::to_string(r) + "<S05>Odběratel " + std::to_string(r) + "<S25>" +
                      std::to_string(1 + r % 28) + ".01.2024<S35>" + std::to_string(r * 125) + ".50<S45></P>";
        CString heading = "Kniha faktur od: 01.01.2024 do: 31.01.2024";
        if (priceList) {
            heading = "CENÍK ZBOŽÍ: Stavební a obchodní společnost Morvanika Brno, spol. s r.o., Vídeňská "
                      "1024/87, Brno, 602 00, IČ: 12345678";
            markup = "<P><S00>Položka<S31>Cena Kč s DPH<S40>MJ<S45></P>";
            const char* names[] = {"Trubka PVC KG 125x2000 mm, hrdlo s těsněním, stavební řada",
                                   "Šroub samořezný zápustný 4,2 x 38 mm, pozinkovaný, balení", "Cihla"};
            for (int r = 1; r < 60; ++r)
                markup += std::string("<P><S00>") + names[r % 3] + "<S31>" + std::to_string(r * 1245) +
                          ".50<S40>ks<S45></P>";
        }
        auto* report = new QuorvelUniDLL::QuorvelSestava(priceList ? "Ceník zboží" : "Tisk sestavy", heading,
                                                         CString(markup.c_str()), nullptr);
        report->ShowWindow(SW_SHOWNORMAL);
        report->UpdateWindow();
        // Without a window manager the floating bar is not kept above its report: put it beside.
        report->toolBar.MoveWindow(820, 60, 110, 70);
        const char* ms = std::getenv("QV_DEMO_SHOW_MS");
        plat::ProcessEvents(ms ? std::atoi(ms) : 3000);
        plat::ShutdownPlatform();
        return 0;
    }
    QuorvelDocument::DefiniceDokumentu definition;
    definition.title = "Ukázkový dokument";
    // A picture that states its resolution (96 dpi), so the viewer draws it at its real size.
    CString text = BuildKmxSampleDocument(QV_TEST_DATA_DIR "/logo96.png");
    if (argc > 2 && std::strcmp(argv[1], "--kmx") == 0) {
        std::ifstream file(argv[2], std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        text = CString(bytes.str().c_str());
        definition.title = argv[2];
    }
    auto* viewer = new QuorvelDocument(text, nullptr, definition);
    viewer->ShowWindow(SW_SHOWNORMAL);
    viewer->UpdateWindow();
    // A right click in the page moves the tool panel there, in front of the viewer (once the
    // viewer has heard that its panel is open).
    plat::ProcessEvents(200);
    viewer->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(300, 200));
    const char* ms = std::getenv("QV_DEMO_SHOW_MS");
    plat::ProcessEvents(ms ? std::atoi(ms) : 3000);
    plat::ShutdownPlatform();
    return 0;
}
