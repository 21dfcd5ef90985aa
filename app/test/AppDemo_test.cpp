// The sign-in window and the administration menu on screen. Run with QV_DEMO_SHOW_MS set
// (scripts/screenshot.sh does) they stay up that long:
//   scripts/screenshot.sh signin.png build/app/app_tests --gtest_filter=AppDemo.SignIn
//   scripts/screenshot.sh admin.png build/app/app_tests --gtest_filter=AppDemo.AdminMenu
//   scripts/screenshot.sh conv.png build/app/app_tests --gtest_filter=AppDemo.Conversion
//   scripts/screenshot.sh picker.png build/app/app_tests --gtest_filter=AppDemo.FolderPicker
#include <cstdlib>

#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
#include "app/Conversion.h"
#include "app/ConversionWindows.h"
#include "app/FolderTree.h"
#include "app/SignIn.h"
#include "app/WndAdminMenu.h"
#include "plat/files.h"
#include "ui/FrameworkIcons.h"
#include "ui/Resources.h"

using namespace QuorvelUniDLL;

namespace {

class AppDemo : public apptest::AdminWindowTest {
protected:
    void SetUp() override {
        AdminWindowTest::SetUp();
        for (const char* folder : RESOURCE_FOLDERS)
            ASSERT_GE(CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(),
                                           folder),
                      0);
        RegisterFrameworkIcons();
        mainWindow->SetWindowText("Quorvel");
        mainWindow->MoveWindow(60, 40, 1000, 800);
        SetAdminPassword("admin1");
        AddUser(2, "Eva Malá", "Eva", "heslo1", "1, 0, 1, 0, 1, 0, 0, 0");
        AddUser(3, "Karel Dub", "Karel", "heslo1", "0, 1, 0, 1, 0, 1, 0, 1");
    }
    static void Hold() {
        if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
            plat::PumpMessages(std::atoi(hold));
    }
};

TEST_F(AppDemo, SignIn) {
    WndAdminMenu* window = nullptr;
    EXPECT_FALSE(RunSignIn(Company(), mainWindow, "Moje firma", &window));
    ASSERT_NE(nullptr, window);
    opened.push_back(window->m_hWnd);
    Pump();
    ASSERT_NE(nullptr, window->pickList);
    Hold();
}

TEST_F(AppDemo, AdminMenu) {
    gUserName = "Admin";
    gRightAdministrace = 1;
    WndAdminMenu* menu = OpenAdminMenu(Company(), mainWindow);
    ASSERT_NE(nullptr, menu);
    opened.push_back(menu->m_hWnd);
    Pump();
    EXPECT_EQ("Vypnout přihlašování", Text(menu->switchButton));
    Hold();
}

// The conversion window of release 5 and the copy window beside it.
TEST_F(AppDemo, Conversion) {
    std::vector<CString> folders(10);
    folders[2] = "C:\\Morvanika5_0";
    gConversionContext.mainWindow = mainWindow;
    gConversionContext.priorReleaseFolders = &folders;
    gConversionSource = CONVERSION_FROM_VERSION5;
    OpenConversionWindow(nullptr);
    auto* choose = plat::FindWindowOfType<vyberAdrWin>();
    ASSERT_NE(nullptr, choose);
    opened.push_back(choose->m_hWnd);
    choose->MoveWindow(120, 200, 500, 200);
    auto* copy = new copyAdrWin();
    opened.push_back(copy->m_hWnd);
    copy->MoveWindow(660, 200, 350, 250);
    copy->ShowWindow(SW_SHOWNORMAL);
    Pump();
    EXPECT_EQ(CString("C:\\Morvanika5_0"), choose->folderField.GetText());
    Hold();
    gConversionSource = CONVERSION_NONE;
    gConversionContext = ConversionContext();
}

// The picture picker with the data folder opened and a picture selected.
TEST_F(AppDemo, FolderPicker) {
    CreateDirectory("Obrazky");
    CFile("Obrazky\\logo.bmp", CFile::modeCreate | CFile::modeWrite).Close();
    CFile("Obrazky\\razitko.BMP", CFile::modeCreate | CFile::modeWrite).Close();
    CreateDirectory("Obrazky\\Archiv");
    auto* picker = new zmenaAdrWinLogo(mainWindow, PICTURE_LOGO);
    opened.push_back(picker->m_hWnd);
    picker->CenterWindow(mainWindow);
    picker->ShowWindow(SW_SHOWNORMAL);
    CTreeCtrlAdresareSystemu& tree = picker->tree;
    HTREEITEM drive = tree.GetRootItem();
    ASSERT_TRUE(tree.Expand(drive, TVE_EXPAND));
    HTREEITEM pictures = nullptr;
    for (HTREEITEM c = tree.GetChildItem(drive); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == "Obrazky")
            pictures = c;
    ASSERT_NE(nullptr, pictures);
    ASSERT_TRUE(tree.Expand(pictures, TVE_EXPAND));
    tree.SelectItem(tree.GetNextSiblingItem(tree.GetChildItem(pictures)));
    Pump();
    EXPECT_EQ(CString("C:\\Obrazky\\logo.bmp"), picker->GetChosenText());
    Hold();
    plat::DeleteFolder("Obrazky");
}

} // namespace
