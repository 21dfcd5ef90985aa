// The sign-in window and the administration menu on screen. Run with QV_DEMO_SHOW_MS set
// (scripts/screenshot.sh does) they stay up that long:
//   scripts/screenshot.sh signin.png build/app/app_tests --gtest_filter=AppDemo.SignIn
//   scripts/screenshot.sh admin.png build/app/app_tests --gtest_filter=AppDemo.AdminMenu
#include <cstdlib>

#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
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

} // namespace
