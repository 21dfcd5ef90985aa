// The own company window offscreen on a copy of the template: the VAT-payer radios and the keys
// that must not add or remove its one record.
#include <memory>

#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/WndParamMenu.h"
#include "app/WndSettingsWindows.h"

using namespace QuorvelUniDLL;

namespace {

class SettingsWindowTest : public apptest::AdminWindowTest {
protected:
    void SetUp() override {
        AdminWindowTest::SetUp();
        app = std::make_unique<CFakturaAplikace>();
        app->m_pMainWnd = mainWindow;
        app->tables.gStoreParamFirma = new QuorvelDw("PARAMFIRMA", "SELECT * FROM PARAMFIRMA", "SYSDBA", "",
                                                     "", file.c_str(), DB_KIND_COMPANY, true);
        app->settings.gVatPayer = 1;
    }
    void TearDown() override {
        Pump();
        for (HWND h : opened)
            if (::IsWindow(h))
                CWnd::FromHandle(h)->DestroyWindow();
        opened.clear();
        Pump();
        app->m_pMainWnd = nullptr;
        app.reset();
        AdminWindowTest::TearDown();
    }
    int Posted(UINT code) const {
        int n = 0;
        for (UINT c : mainWindow->codes)
            n += c == code;
        return n;
    }
    std::unique_ptr<CFakturaAplikace> app;
};

TEST_F(SettingsWindowTest, VatPayerWritesFirstAndPostsOncePerChange) {
    auto* own = static_cast<WndAdresaVlastniFirmy*>(OpenOwnCompanyWindow(mainWindow));
    ASSERT_NE(nullptr, own);
    opened.push_back(own->m_hWnd);
    Pump();
    EXPECT_EQ(BST_CHECKED, own->yesRadio.GetCheck());
    EXPECT_TRUE(own->SetVatPayer(1)); // already a payer: written again, no notice
    Pump();
    EXPECT_EQ(0, Posted(EV_VAT_MODE_CHANGED));
    EXPECT_TRUE(own->SetVatPayer(0));
    EXPECT_TRUE(own->SetVatPayer(1));
    Pump();
    EXPECT_EQ(2, Posted(EV_VAT_MODE_CHANGED));
    EXPECT_EQ("1", apptest::Rows(Db(), "SELECT STATUSPLATCEDPH FROM PARAMFIRMA")[0][0]);

    // A write the table refuses keeps the old state and posts nothing.
    app->tables.gStoreParamFirma->fbSql->readFailed = true;
    EXPECT_FALSE(own->SetVatPayer(0));
    Pump();
    EXPECT_EQ(1, app->settings.gVatPayer);
    EXPECT_EQ(BST_CHECKED, own->yesRadio.GetCheck());
    EXPECT_EQ(2, Posted(EV_VAT_MODE_CHANGED));
    EXPECT_EQ("1", apptest::Rows(Db(), "SELECT STATUSPLATCEDPH FROM PARAMFIRMA")[0][0]);
}

TEST_F(SettingsWindowTest, RecordKeysChangeNothing) {
    auto* own = static_cast<WndAdresaVlastniFirmy*>(OpenOwnCompanyWindow(mainWindow));
    ASSERT_NE(nullptr, own);
    opened.push_back(own->m_hWnd);
    Pump();
    app->tables.gStoreParamFirma->CopyCurrentRecord();
    const struct {
        UINT key;
        bool ctrl;
    } keys[] = {{VK_F2, false},  {VK_F3, false}, {VK_F4, false}, {VK_DELETE, false},
                {VK_TAB, false}, {'V', true},    {'X', true},    {VK_INSERT, false}};
    for (const auto& k : keys) {
        plat::KeyPress(own, k.key, nullptr, k.ctrl);
        Pump();
    }
    EXPECT_EQ(1u, apptest::Rows(Db(), "SELECT INDEXZAZNAMU FROM PARAMFIRMA").size());
    EXPECT_EQ(1, app->tables.gStoreParamFirma->recordCount);
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace
