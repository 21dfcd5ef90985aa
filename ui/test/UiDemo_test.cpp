// The input box and the information box on screen together. Run with QV_DEMO_SHOW_MS set
// (scripts/screenshot.sh does) they stay up that long:
//   scripts/screenshot.sh boxes.png build/ui/ui_tests --gtest_filter=UiDemo.*
#include <cstdlib>

#include "TestOwner.h"
#include "plat/files.h"
#include "ui/FrameworkIcons.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/QuorvelWnd.h"
#include "ui/Resources.h"

using namespace QuorvelUniDLL;

namespace {

class UiDemo : public WindowTest {};

TEST_F(UiDemo, InputBoxAndInformationBox) {
    // The texts must be in the data folder before the information box is constructed, as it reads
    // its file from there. A result of 0 is fine: the files were copied earlier.
    for (const char* folder : RESOURCE_FOLDERS)
        ASSERT_GE(
            CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(), folder),
            0);
    EXPECT_TRUE(RegisterFrameworkIcons());
    auto* info = new QuorvelWndMsgBox("Úvodní nastavení fakturačních údajů", owner, "RTFMsg\\Uvitaci.rtf",
                                      RECT{0, 0, 750, 520});
    info->ShowWindow(SW_SHOW);
    info->UpdateWindow();
    // Starts at x 780, to the right of the information box that ends at 750, so that neither
    // covers the other.
    auto* box = new QuorvelInputBox("Hledat", "Hledaný text:", owner, QN_SEARCH_TEXT_ENTERED, false,
                                    CString(), RECT{780, 50, 1030, 250}, 30, 30, 220, 55);
    box->ShowWindow(SW_SHOW);
    box->field.kind = QLK_TEXT;
    box->SetInputText("Novák");
    box->field.SetFocus();
    Pump();
    EXPECT_NE(-1, info->textField.GetText().Find("Vítejte"));
    // Without the variable the test goes on at once, so an ordinary run does not wait.
    if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
        plat::PumpMessages(std::atoi(hold));
    // Both windows go before the fixture's TearDown destroys their owner.
    box->DestroyWindow();
    info->DestroyWindow();
}

} // namespace
