// The own company window offscreen on a copy of the template: the VAT-payer radios and the keys
// that must not add or remove its one record.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
#include "app/AppEventCode.h"
#include "app/BankaWnd.h"
#include "app/CFakturaAplikace.h"
#include "app/StationTemplates.h"
#include "app/UserRights.h"
#include "app/WndKurzyMen.h"
#include "app/WndMenuZmenitFirmu.h"
#include "app/WndParamMenu.h"
#include "app/WndSettingsWindows.h"
#include "app/WorkingInvoiceFile.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "store/QuorvelConf.h"
#include "ui/QuorvelNotifyCode.h"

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
    QuorvelDw* Open(const char* table) {
        return new QuorvelDw(table, CString("SELECT * FROM ") + table, "SYSDBA", "", "", file.c_str(),
                             DB_KIND_COMPANY, true);
    }
    std::unique_ptr<CFakturaAplikace> app;
};

TEST_F(SettingsWindowTest, MenusPostTheirCodesToTheOwner) {
    // The settings menu: F1 asks the owner for the help; closing ends the owner's modal state.
    auto* settings = new WndParamMenu(mainWindow);
    mainWindow->BeginModalState();
    Pump();
    plat::KeyPress(settings, VK_F1);
    Pump();
    EXPECT_EQ(1, Posted(EV_HELP_REQUESTED));
    plat::KeyPress(settings, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(mainWindow->InModalState());

    // The company menu: "n" without the data right is refused; Esc closes it with 4000.
    gRightZalohovani = 0;
    auto* company = new WndMenuZmenitFirmu(mainWindow);
    mainWindow->BeginModalState();
    Pump();
    Expect("nemá povolen vstup do modulu Správa dat.");
    plat::KeyPress(company, 'N', "n");
    Pump();
    EXPECT_EQ(nullptr, company->namePrompt);
    const HWND menu = company->m_hWnd;
    plat::KeyPress(company, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(menu));
    EXPECT_EQ(1, Posted(EV_TOOL_WINDOW_CLOSED));
    // The menu leaves its level of the modal state to the owner, which ends it on reading 4000
    // (this owner only records it): a level begun meanwhile by another window stays.
    EXPECT_TRUE(mainWindow->InModalState());
    mainWindow->EndModalState();
}

// The settings windows as a user sees them: the size their window has, whole texts and no
// control out of its window or under another.
TEST_F(SettingsWindowTest, WindowsShowTheirSizeAndWholeTexts) {
    app->tables.gStoreParamFaktura = Open("PARAMFAKTURA");
    struct Row {
        const char* name;
        std::function<CWnd*()> open;
        int width, height; // the outer size, 0 when the window sizes itself
    } const rows[] = {
        {"settings menu", [&]() -> CWnd* { return new WndParamMenu(mainWindow); }, 230, 205},
        {"company menu", [&]() -> CWnd* { return new WndMenuZmenitFirmu(mainWindow); }, 0, 0},
        {"own company", [&]() { return OpenOwnCompanyWindow(mainWindow); }, 449, 440},
        {"invoice parameters", [&]() { return OpenInvoiceParametersWindow(mainWindow); }, 584, 515},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* window = row.open();
        ASSERT_NE(nullptr, window);
        opened.push_back(window->m_hWnd);
        Pump();
        EXPECT_EQ("", plat::LayoutFaultText(window));
        if (row.width) {
            RECT outer;
            window->GetWindowRect(&outer);
            EXPECT_EQ(row.width, outer.right - outer.left);
            EXPECT_EQ(row.height, outer.bottom - outer.top);
        }
    }
    // The menu's frame line runs 50 pixels above the bottom, below its last button.
    auto* menu = static_cast<WndParamMenu*>(CWnd::FromHandle(opened.front()));
    RECT client, last;
    menu->GetClientRect(&client);
    menu->buttons[4].GetWindowRect(&last);
    menu->ScreenToClient(&last);
    EXPECT_LT(last.bottom, client.bottom - 50);

    const auto place = [](CWnd* window, CWnd& control) {
        RECT r;
        control.GetWindowRect(&r);
        window->ScreenToClient(&r);
        return r;
    };
    const auto text = [](const RECT& r) {
        return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
               ", " + std::to_string(r.bottom) + ")";
    };
    const auto inside = [](const RECT& outer, const RECT& r) {
        return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
               r.bottom <= outer.bottom;
    };
    // The own company: the etched frame from 20 pixels below the top holds the rows and the close
    // button, which stands 45 pixels left of its usual place.
    auto* own = static_cast<WndAdresaVlastniFirmy*>(CWnd::FromHandle(opened[2]));
    const RECT ownFrame = place(own, own->buttonFrame);
    EXPECT_EQ("(20, 20)-(417, 380)", text(ownFrame));
    EXPECT_EQ("(302, 340)-(392, 370)", text(place(own, own->closeButton)));
    for (int row = 0; row < 10; ++row)
        if (row != 6) {
            EXPECT_TRUE(inside(ownFrame, place(own, own->valueFields[row]))) << row;
        }
    EXPECT_TRUE(inside(ownFrame, place(own, own->noRadio)));
    // The invoice parameters: the two texts are three lines tall and wrap their lines; the close
    // button moved 150 pixels down inside the grown frame, which holds the choice rows.
    auto* parameters = static_cast<WndParametryZodedev*>(CWnd::FromHandle(opened[3]));
    const RECT upper = place(parameters, parameters->valueFields[2]);
    const RECT lower = place(parameters, parameters->valueFields[3]);
    EXPECT_EQ("(172, 100)-(542, 175)", text(upper));
    EXPECT_EQ("(172, 175)-(542, 250)", text(lower));
    EXPECT_EQ("(232, 50)-(282, 75)", text(place(parameters, parameters->valueFields[0])));
    const RECT parametersFrame = place(parameters, parameters->buttonFrame);
    EXPECT_EQ("(30, 255)-(552, 455)", text(parametersFrame));
    EXPECT_EQ("(452, 415)-(542, 445)", text(place(parameters, parameters->closeButton)));
    for (const auto& radio : parameters->radios)
        EXPECT_TRUE(inside(parametersFrame, place(parameters, *radio))) << radio->GetDlgCtrlID();
    parameters->valueFields[2].SetWindowText(CString('x', 30) + " " + CString('y', 30) + " " +
                                             CString('z', 30));
    Pump();
    const plat::Pixels shot = plat::Grab(parameters);
    const RECT ink = shot.InkBounds(RECT{upper.left + 2, upper.top + 2, upper.right - 2, upper.bottom - 2},
                                    shot.At(upper.right - 4, upper.bottom - 4));
    EXPECT_GT(ink.bottom - ink.top, 30) << "the text wraps to further lines";
}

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

TEST_F(SettingsWindowTest, EnterWalksTheRowsAndWraps) {
    app->tables.gStoreParamFaktura = Open("PARAMFAKTURA");
    auto* own = static_cast<WndAdresaVlastniFirmy*>(OpenOwnCompanyWindow(mainWindow));
    ASSERT_NE(nullptr, own);
    opened.push_back(own->m_hWnd);
    Pump();
    own->valueFields[5].SetFocus();
    plat::KeyPress(&own->valueFields[5], VK_RETURN);
    Pump();
    EXPECT_EQ(own->valueFields[7].m_hWnd, ::GetFocus()); // the VAT-payer row is skipped
    own->valueFields[9].SetFocus();
    plat::KeyPress(&own->valueFields[9], VK_RETURN); // IBAN returns to the name
    Pump();
    EXPECT_EQ(own->valueFields[0].m_hWnd, ::GetFocus());

    auto* parameters = static_cast<WndParametryZodedev*>(OpenInvoiceParametersWindow(mainWindow));
    ASSERT_NE(nullptr, parameters);
    opened.push_back(parameters->m_hWnd);
    Pump();
    const int walk[] = {0, 2, 3, 0}; // due period, upper text, lower text and back
    parameters->valueFields[0].SetFocus();
    for (int i = 0; i + 1 < 4; ++i) {
        plat::KeyPress(&parameters->valueFields[walk[i]], VK_RETURN);
        Pump();
        EXPECT_EQ(parameters->valueFields[walk[i + 1]].m_hWnd, ::GetFocus()) << walk[i];
    }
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

TEST_F(SettingsWindowTest, InvoiceChoicesWriteTheRecordThenTheInvoiceAndItsFile) {
    app->tables.gStoreParamFaktura = Open("PARAMFAKTURA");
    app->data.gLocalDataFolder = (folder.Path() + "/").c_str();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    ResetCurrentInvoice(invoice);
    invoice.pricesIncludeVat = 1;
    invoice.vatRounding = 0; // a new company's: the invoices round by neither
    invoice.totalRounding = 0;
    ASSERT_TRUE(plat::WriteFileAtomically(app->data.gLocalDataFolder + WORKING_INVOICE_FILE_NAME,
                                          WorkingInvoiceFileBytes(invoice)));
    auto* parameters = static_cast<WndParametryZodedev*>(OpenInvoiceParametersWindow(mainWindow));
    ASSERT_NE(nullptr, parameters);
    opened.push_back(parameters->m_hWnd);
    Pump();
    const auto checked = [&]() {
        std::vector<int> ids;
        for (size_t i = 0; i < InvoiceChoiceRadios().size(); ++i)
            if (parameters->radios[i]->GetCheck() == BST_CHECKED)
                ids.push_back(InvoiceChoiceRadios()[i].id);
        return ids;
    };
    EXPECT_EQ((std::vector<int>{203, 200, 205}), checked()) << "stored 0 shows Nezaokrouhlovat";
    const auto radio = [&](int id) -> CButton& {
        for (size_t i = 0; i < InvoiceChoiceRadios().size(); ++i)
            if (InvoiceChoiceRadios()[i].id == id)
                return *parameters->radios[i];
        return *parameters->radios[0];
    };
    const auto stored = [&]() {
        return apptest::Rows(Db(), "SELECT CENYSDPHPARAM, VATROUNDING, TOTALROUNDING FROM PARAMFAKTURA")[0];
    };

    // "na 0.50": the total rounding changes, the VAT rounding takes the "Nezaokrouhlovat" it shows
    // (the same rounding as its 0), in the table and the file.
    plat::Click(&radio(207), 5, 5);
    Pump();
    EXPECT_EQ((std::vector<int>{203, 200, 207}), checked());
    EXPECT_EQ(50, invoice.totalRounding);
    EXPECT_EQ(3, invoice.vatRounding);
    EXPECT_EQ((std::vector<std::string>{"0", "3", "50"}), stored());
    InvoiceFormRecord reread;
    ResetCurrentInvoice(reread);
    ASSERT_EQ(0, LoadWorkingInvoiceFile(reread, app->data.gLocalDataFolder));
    EXPECT_EQ(50, reread.totalRounding);

    plat::Click(&radio(203), 5, 5); // already checked: written again
    Pump();
    EXPECT_EQ((std::vector<std::string>{"1", "3", "50"}), stored());

    // A refused write leaves the invoice, the file and the radios as they were.
    app->tables.gStoreParamFaktura->fbSql->readFailed = true;
    plat::Click(&radio(204), 5, 5);
    plat::Click(&radio(202), 5, 5);
    Pump();
    EXPECT_EQ(1, invoice.pricesIncludeVat);
    EXPECT_EQ(3, invoice.vatRounding);
    EXPECT_EQ((std::vector<int>{203, 200, 207}), checked());
    ASSERT_EQ(0, LoadWorkingInvoiceFile(reread, app->data.gLocalDataFolder));
    EXPECT_EQ(1, reread.pricesIncludeVat);
    EXPECT_EQ(3, reread.vatRounding);
    app->tables.gStoreParamFaktura->fbSql->readFailed = false;
}

TEST_F(SettingsWindowTest, BankAccountsStoreTheRealKeyAndEveryRecord) {
    // Keys other than the template's, and only three accounts: the rest are added on opening.
    fbtest::Exec(Db(), "UPDATE BANKOVNIUCTY SET INDEXZAZNAMU = INDEXZAZNAMU + 10");
    fbtest::Exec(Db(), "DELETE FROM BANKOVNIUCTY WHERE INDEXZAZNAMU > 13");
    fbtest::Exec(Db(), "ALTER SEQUENCE SI_BANKOVNIUCTY RESTART WITH 20");
    CString error;
    const CString station = (folder.Path() + "/st/").c_str();
    ASSERT_TRUE(WriteStationTemplates(station, error)) << error.str();
    app->tables.gStoreObdobi = new QuorvelDw(station + "obdobi.dw", -1);
    app->tables.gStoreBankovniUcty = Open("BANKOVNIUCTY");

    BankaWnd* bank = OpenBankAccounts(mainWindow, 1);
    opened.push_back(bank->m_hWnd);
    Pump();
    EXPECT_EQ(6u, apptest::Rows(Db(), "SELECT * FROM BANKOVNIUCTY").size());
    EXPECT_TRUE(mainWindow->InModalState());

    bank->SendMessage(WM_COMMAND, BANK_SET_FIRST + 2, 0); // "Nastav" of account 3
    Pump();
    EXPECT_EQ("13", app->tables.gStoreObdobi->GetRecordTexts(12)[1].str());
    EXPECT_EQ("10", apptest::Rows(Db(), "SELECT NAZEVUCTU FROM BANKOVNIUCTY ORDER BY INDEXZAZNAMU")[5][0]);
    for (int i = 0; i < BANK_FIELDS; ++i)
        EXPECT_EQ(i / 5 == 2 ? RGB(255, 255, 190) : RGB(255, 255, 255), bank->fields[i].backgroundColor) << i;
    EXPECT_EQ(1, Posted(EV_BANK_ACCOUNT_CHOSEN));

    // Leaving a field rewrites the records with the fields' texts.
    bank->fields[7].SetWindowText("123456789/0800");
    bank->SendMessage(WM_UNICHAR, QN_FIELD_LEFT_LAST, 0);
    EXPECT_EQ("123456789/0800",
              apptest::Rows(Db(), "SELECT CISLOUCTU FROM BANKOVNIUCTY ORDER BY INDEXZAZNAMU")[1][0]);
    plat::KeyPress(bank, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(mainWindow->InModalState());
}

TEST_F(SettingsWindowTest, ExchangeRatesDatePrefillAndTheBanksAddress) {
    LoadQuorvelConfText("exchange_rate_page=https://banka.example/kurzy.jsp\n");
    app->tables.gStoreKurzy = Open("KURZY");
    app->tables.gStoreSeznamMen = Open("SEZNAMMEN");
    WndKurzyMen* rates = OpenWndKurzyMen(mainWindow);
    opened.push_back(rates->m_hWnd);
    Pump();

    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const struct {
        int vatDate;
        const char* prefill;
    } prefills[] = {{NO_DATE, ""}, {0, "05.01.2024"}, {20240203, "03.02.2024"}};
    invoice.issueDate = 20240105;
    for (const auto& p : prefills) {
        invoice.vatDate = p.vatDate;
        rates->SendMessage(WM_COMMAND, RATES_BANK_BUTTON, 0);
        Pump();
        ASSERT_NE(nullptr, rates->datePrompt);
        EXPECT_EQ(p.prefill, rates->datePrompt->GetEditText().str());
        rates->datePrompt->DestroyWindow();
        rates->datePrompt = nullptr;
        Pump();
    }
    rates->SendMessage(WM_COMMAND, RATES_BANK_BUTTON, 0);
    Pump();
    rates->datePrompt->field.SetWindowText("");
    Answer(rates->datePrompt, "31.4.2013");
    ASSERT_EQ(1u, responder.ShellCalls().size());
    EXPECT_EQ("https://banka.example/kurzy.jsp?date=30.04.2013", responder.ShellCalls()[0].fileUtf8);
    EXPECT_TRUE(responder.ShellCalls()[0].argsUtf8.empty());

    // F7 in the currency-code field opens the pick list; a currency chosen there shows in the
    // record's list line at once.
    rates->valueFields[0].SetFocus();
    plat::KeyPress(&rates->valueFields[0], VK_F7);
    Pump();
    ASSERT_NE(nullptr, rates->currencyList);
    Pick(rates->currencyList, "EUR");
    Pump();
    CString line;
    rates->list.GetText(rates->list.GetCurSel(), line);
    EXPECT_EQ(0, line.Find("EUR")) << line.str();
    EXPECT_EQ("EUR", apptest::Rows(Db(), "SELECT KODMENY FROM KURZY")[0][0]);
}

} // namespace
