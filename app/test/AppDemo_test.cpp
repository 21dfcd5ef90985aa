// The sign-in window and the administration menu on screen. Run with QV_DEMO_SHOW_MS set
// (scripts/screenshot.sh does) they stay up that long:
//   scripts/screenshot.sh signin.png build/app/app_tests --gtest_filter=AppDemo.SignIn
//   scripts/screenshot.sh admin.png build/app/app_tests --gtest_filter=AppDemo.AdminMenu
//   scripts/screenshot.sh conv.png build/app/app_tests --gtest_filter=AppDemo.Conversion
//   scripts/screenshot.sh picker.png build/app/app_tests --gtest_filter=AppDemo.FolderPicker
// The settings windows (settings menu and invoice parameters; company menu and own company; bank
// accounts; exchange rates):
//   scripts/screenshot.sh settings.png build/app/app_tests --gtest_filter=AppDemo.Settings
//   scripts/screenshot.sh company.png build/app/app_tests --gtest_filter=AppDemo.Company
//   scripts/screenshot.sh bank.png build/app/app_tests --gtest_filter=AppDemo.BankAccounts
//   scripts/screenshot.sh rates.png build/app/app_tests --gtest_filter=AppDemo.ExchangeRates
#include <cstdlib>

#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
#include "app/BankaWnd.h"
#include "app/CFakturaAplikace.h"
#include "app/Conversion.h"
#include "app/ConversionWindows.h"
#include "app/FolderTree.h"
#include "app/SignIn.h"
#include "app/StationTemplates.h"
#include "app/WndAdminMenu.h"
#include "app/WndKurzyMen.h"
#include "app/WndMenuZmenitFirmu.h"
#include "app/WndParamMenu.h"
#include "app/WndSettingsWindows.h"
#include "plat/files.h"
#include "ui/FrameworkIcons.h"
#include "ui/Resources.h"
#include "ui/SharedGdi.h"

using namespace QuorvelUniDLL;

namespace {

// Puts the application's real windows on the screen, each test opening one or two of them over a
// prepared company database. SetUp gives the main window its place and size and adds an
// administrator password and two users. A test records its window handles in opened, directly or
// through Show, and ends with Hold, which keeps the picture up. Tests that need the settings
// tables call App first. TearDown destroys what opened lists, whatever state the test ended in.
class AppDemo : public apptest::AdminWindowTest {
protected:
    void SetUp() override {
        AdminWindowTest::SetUp();
        // A result below zero ends the set-up here, before the icons are registered and the users
        // are added.
        for (const char* folder : RESOURCE_FOLDERS)
            ASSERT_GE(CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(),
                                           folder),
                      0);
        RegisterFrameworkIcons();
        mainWindow->SetWindowText("Quorvel");
        mainWindow->MoveWindow(60, 40, 1000, 800);
        SetAdminPassword("admin1");
        // The two flag lists never overlap: this user has the 1st, 3rd and 5th flags set, the next
        // one the 2nd, 4th, 6th and 8th.
        AddUser(2, "Eva Malá", "Eva", "heslo1", "1, 0, 1, 0, 1, 0, 0, 0");
        AddUser(3, "Karel Dub", "Karel", "heslo1", "0, 1, 0, 1, 0, 1, 0, 1");
    }
    void TearDown() override {
        // Handles are kept instead of object pointers, so a window that closed during the test is
        // recognised by IsWindow and skipped.
        for (HWND h : opened)
            if (::IsWindow(h))
                CWnd::FromHandle(h)->DestroyWindow();
        opened.clear();
        Pump();
        // The windows go first and their messages are pumped, and only then the application object
        // goes. It is detached from the main window before its destructor runs. The shared GDI
        // object follows, and the base fixture is taken down last.
        if (app) {
            app->m_pMainWnd = nullptr;
            app.reset();
        }
        // Tests that never called App have a null pointer here, which delete accepts.
        delete gSharedGdi;
        gSharedGdi = nullptr;
        AdminWindowTest::TearDown();
    }
    // The application object with the settings tables on the test's database.
    CFakturaAplikace& App() {
        // Call this once in a test and before opening a window that reads the settings: gSharedGdi
        // is assigned below without deleting an earlier object.
        app = std::make_unique<CFakturaAplikace>();
        app->m_pMainWnd = mainWindow;
        gSharedGdi = new QuorvelGDI();
        // Pairs a member of the tables object with the name of its database table; the name also
        // completes the query, so "KURZY" gives "SELECT * FROM KURZY". The first entry spells out
        // std::pair because the element type of the list is deduced from it.
        for (auto [member, table] : {std::pair{&GlobalTables::gStoreParamFirma, "PARAMFIRMA"},
                                     {&GlobalTables::gStoreParamFaktura, "PARAMFAKTURA"},
                                     {&GlobalTables::gStoreBankovniUcty, "BANKOVNIUCTY"},
                                     {&GlobalTables::gStoreKurzy, "KURZY"},
                                     {&GlobalTables::gStoreSeznamMen, "SEZNAMMEN"}})
            app->tables.*member = new QuorvelDw(table, CString("SELECT * FROM ") + table, "SYSDBA", "", "",
                                                file.c_str(), DB_KIND_COMPANY, true);
        app->settings.gVatPayer = 1;
        return *app;
    }
    // Moves a window without changing its size: width and height are the differences of the
    // current rectangle's edges. A null window fails the test but returns only from Show, so the
    // caller carries on. The handle is recorded before the move so that TearDown finds it.
    void Show(CWnd* window, int x, int y) {
        ASSERT_NE(nullptr, window);
        opened.push_back(window->m_hWnd);
        RECT r;
        window->GetWindowRect(&r);
        window->MoveWindow(x, y, r.right - r.left, r.bottom - r.top);
        Pump();
    }
    std::unique_ptr<CFakturaAplikace> app;

    static void Hold() {
        // Without the variable this returns at once, so an ordinary test run does not wait. With
        // "5000" messages are pumped for 5000 ms, which lets the windows paint while the
        // screenshot is taken.
        if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
            plat::PumpMessages(std::atoi(hold));
    }
};

TEST_F(AppDemo, SignIn) {
    WndAdminMenu* window = nullptr;
    // The call is expected to return false and still hand back an open window, whose pick list is
    // checked below.
    EXPECT_FALSE(RunSignIn(Company(), mainWindow, "Moje firma", &window));
    ASSERT_NE(nullptr, window);
    opened.push_back(window->m_hWnd);
    Pump();
    ASSERT_NE(nullptr, window->pickList);
    Hold();
}

TEST_F(AppDemo, AdminMenu) {
    // No sign-in runs in this test, so the user name and the administration right are set by hand
    // before the menu opens.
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
    // Only slot 2 of the ten holds a folder. The context keeps the address of this local vector,
    // so it is reset at the end of the test, before the vector goes out of scope.
    std::vector<CString> folders(10);
    folders[2] = "C:\\Morvanika5_0";
    gConversionContext.mainWindow = mainWindow;
    gConversionContext.priorReleaseFolders = &folders;
    gConversionSource = CONVERSION_FROM_VERSION5;
    OpenConversionWindow(nullptr);
    // The opening call hands nothing back here, so the window is looked up by its type.
    auto* choose = plat::FindWindowOfType<vyberAdrWin>();
    ASSERT_NE(nullptr, choose);
    opened.push_back(choose->m_hWnd);
    choose->MoveWindow(120, 200, 500, 200);
    auto* copy = new copyAdrWin();
    opened.push_back(copy->m_hWnd);
    copy->MoveWindow(660, 200, 350, 250);
    copy->ShowWindow(SW_SHOWNORMAL);
    Pump();
    // The folder as this system's path: in the data folder.
    EXPECT_EQ(plat::FromUtf8(plat::DataFolder()) + "/Morvanika5_0", choose->folderField.GetText());
    Hold();
    gConversionSource = CONVERSION_NONE;
    gConversionContext = ConversionContext();
}

// The picture picker with the data folder opened and a picture selected.
TEST_F(AppDemo, FolderPicker) {
    CreateDirectory("Obrazky");
    // Closing the new file at once leaves it empty; the test only needs its name in the tree.
    CFile("Obrazky\\logo.bmp", CFile::modeCreate | CFile::modeWrite).Close();
    CFile("Obrazky\\razitko.BMP", CFile::modeCreate | CFile::modeWrite).Close();
    CreateDirectory("Obrazky\\Archiv");
    auto* picker = new zmenaAdrWinLogo(mainWindow, PICTURE_LOGO);
    opened.push_back(picker->m_hWnd);
    picker->CenterWindow(mainWindow);
    picker->ShowWindow(SW_SHOWNORMAL);
    CTreeCtrlAdresareSystemu& tree = picker->tree;
    HTREEITEM drive = tree.GetRootItem();
    // The children are read only after the expansion has succeeded, here for the drive and below
    // for the folder.
    ASSERT_TRUE(tree.Expand(drive, TVE_EXPAND));
    HTREEITEM pictures = nullptr;
    for (HTREEITEM c = tree.GetChildItem(drive); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == "Obrazky")
            pictures = c;
    ASSERT_NE(nullptr, pictures);
    ASSERT_TRUE(tree.Expand(pictures, TVE_EXPAND));
    // Takes the second child. The first is expected to be the subfolder Archiv, with logo.bmp
    // next, which the chosen text below confirms.
    tree.SelectItem(tree.GetNextSiblingItem(tree.GetChildItem(pictures)));
    Pump();
    EXPECT_EQ(CString("C:\\Obrazky\\logo.bmp"), picker->GetChosenText());
    Hold();
    plat::DeleteFolder("Obrazky");
}

TEST_F(AppDemo, Settings) {
    App();
    auto* menu = new WndParamMenu(mainWindow);
    Show(menu, 80, 120);
    // The parameters window gets the menu as its argument, so the menu must exist first.
    Show(OpenInvoiceParametersWindow(menu), 340, 80);
    Hold();
}

TEST_F(AppDemo, Company) {
    App();
    Show(new WndMenuZmenitFirmu(mainWindow), 80, 120);
    Show(OpenOwnCompanyWindow(mainWindow), 300, 80);
    Hold();
}

TEST_F(AppDemo, BankAccounts) {
    App();
    CString error;
    const CString station = (folder.Path() + "/st/").c_str();
    // The templates must be on disk before the next statement loads obdobi.dw from that folder;
    // this table comes from a station file and not from the database.
    ASSERT_TRUE(WriteStationTemplates(station, error));
    app->tables.gStoreObdobi = new QuorvelDw(station + "obdobi.dw", -1);
    BankaWnd* bank = OpenBankAccounts(mainWindow, 0);
    Show(bank, 200, 80);
    bank->fields[2].SetWindowText("123456789/0800");
    // SendMessage returns only after the window has handled the command, so the text has to be in
    // the field before this line.
    bank->SendMessage(WM_COMMAND, BANK_SET_FIRST + 1, 0);
    Pump();
    Hold();
}

TEST_F(AppDemo, ExchangeRates) {
    App();
    Show(OpenWndKurzyMen(mainWindow), 120, 80);
    Hold();
}

} // namespace
