// Shows the sample document in the viewer for a while (QV_DEMO_SHOW_MS, 3000 ms by default), so
// that scripts/screenshot.sh can take a picture of it:
//   scripts/screenshot.sh viewer.png build/document/document_demo
#include <clocale>
#include <cstdlib>

#include "plat/ui.h"
#include "plat/wnd.h"

#include "document/QuorvelDocument.h"

#include "KmxSampleDocument.h"

int main(int argc, char** argv) {
    plat::InitPlatform(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    plat::SetApplicationTitle("Quorvel");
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
