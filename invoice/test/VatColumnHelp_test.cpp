// Button 166 "?" of the invoice form: the help text on the VAT column in a box over the form.
#include <gtest/gtest.h>

#include <filesystem>

#include "CompanyFormFixture.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "ui/QuorvelWnd.h"

namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

using formtest::CompanyFormTest;

TEST_F(CompanyFormTest, VatColumnHelpShowsTheProgramsTextInItsBox) {
    // The help text is copied from the source tree into the test's folder before the command runs,
    // so that the box has a text to load.
    fs::create_directories(folder.File("RTFMsg"));
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "ui/resources/RTFMsg/SloupecDph.rtf",
                  folder.File("RTFMsg/SloupecDph.rtf"));
    // Posted, not sent: the command runs within the message pump on the next line.
    Form().PostMessage(WM_COMMAND, CMD_VAT_COLUMN_HELP, 0);
    plat::PumpMessages();
    QuorvelWndMsgBox* box = nullptr;
    // The command hands back no pointer, so the box is looked up by its type among the existing
    // windows.
    for (CWnd* w : plat::ExistingWindows())
        if (auto* b = dynamic_cast<QuorvelWndMsgBox*>(w))
            box = b;
    ASSERT_NE(nullptr, box);
    CString caption;
    box->GetWindowText(caption);
    EXPECT_STREQ("Sloupec DPH", caption.GetString());
    EXPECT_EQ(static_cast<CWnd*>(&Form()), box->GetOwner());
    RECT r;
    box->GetWindowRect(&r);
    EXPECT_EQ(850, r.right - r.left);
    EXPECT_EQ(800, r.bottom - r.top);
    EXPECT_FALSE(box->textField.GetText().IsEmpty());
    // Closed here so that the box does not stay open after the test.
    box->DestroyWindow();
    plat::PumpMessages();
}

} // namespace
