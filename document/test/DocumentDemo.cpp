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
    // A bare X server has no window manager to keep the owned panel above its viewer: the demo
    // puts the panel beside the viewer.
    if (CWnd* panel = CWnd::FromHandle(viewer->panel))
        panel->MoveWindow(940, 50, 197, 80);
    const char* ms = std::getenv("QV_DEMO_SHOW_MS");
    plat::ProcessEvents(ms ? std::atoi(ms) : 3000);
    plat::ShutdownPlatform();
    return 0;
}
