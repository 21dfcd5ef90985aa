// Shows the sample document in the viewer for a while (QV_DEMO_SHOW_MS, 3000 ms by default), so
// that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh viewer.png build/document/document_demo
// With --report it shows the report window over 120 rows instead:
//   scripts/screenshot.sh report.png build/document/document_demo --report
#include <clocale>
#include <cstdlib>
#include <cstring>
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
    if (argc > 1 && std::strcmp(argv[1], "--report") == 0) {
        std::string markup = "<P><S00>Číslo<S05>Odběratel<S25>Datum<S35>Částka<S45></P><P><S00></P>";
        for (int r = 1; r < 119; ++r)
            markup += "<P><S00>" + std::to_string(r) + "<S05>Odběratel " + std::to_string(r) + "<S25>" +
                      std::to_string(1 + r % 28) + ".01.2024<S35>" + std::to_string(r * 125) + ".50<S45></P>";
        auto* report = new QuorvelUniDLL::QuorvelSestava(
            "Tisk sestavy", "Kniha faktur od: 01.01.2024 do: 31.01.2024", CString(markup.c_str()), nullptr);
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
    const CString text = BuildKmxSampleDocument(QV_TEST_DATA_DIR "/logo96.png");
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
