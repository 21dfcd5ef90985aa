// The company menu on a started program with two company databases: new companies and the
// switch in each of its sign-in cases, the refusals and the failing re-load.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "StartFixture.h"
#include "app/AppEventCode.h"
#include "app/CompanySwitch.h"
#include "app/PasswordHash.h"
#include "app/StartupRules.h"
#include "app/UserRights.h"
#include "app/WndAdminMenu.h"
#include "app/WndMenuZmenitFirmu.h"
#include "app/WndParamMenu.h"
#include "ui/Resources.h"

namespace apptest {
namespace {

class CompanySwitchTest : public StartTest {
protected:
    void SetUp() override {
        StartTest::SetUp();
        CopyPrepared();
    }
    std::string DbFile(const std::string& name) const { return folder.File("DataQuorvel/" + name); }
    void Exec(const std::string& file, const std::string& sql) {
        IBPP::Database db = IBPP::DatabaseFactory("", DbFile(file), "SYSDBA", "", "", "WIN1250", "");
        db->Connect();
        fbtest::Exec(db, sql);
        db->Disconnect();
    }
    std::vector<std::vector<std::string>> Query(const std::string& file, const std::string& sql) {
        IBPP::Database db = IBPP::DatabaseFactory("", DbFile(file), "SYSDBA", "", "", "WIN1250", "");
        db->Connect();
        auto rows = Rows(db, sql);
        db->Disconnect();
        return rows;
    }
    // A second company "Druhá firma" on a copy of the first database, with a marker customer.
    void AddSecondCompany() {
        fs::copy_file(DbFile("DATAQUORVEL.FDB"), DbFile("DATAQUORVEL2.FDB"));
        Exec("DATAQUORVEL2.FDB",
             "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Jen ve druhe', 777777)");
        Exec("SEZNAMUCETNICHJEDNOTEK.FDB",
             "INSERT INTO SEZNAMUJ VALUES ('Druhá firma', 'DATAQUORVEL2.FDB', 0, 2)");
    }
    void SetPassword(const std::string& file, const char* password) {
        Exec(file, "UPDATE USERS_QV SET PASSWORD = '" + HashPassword(password).str() +
                       "' WHERE USERNAME = 'Admin'");
    }
    SwitchOutcome SwitchTo(const char* name) {
        QuorvelDw* list = app->tables.gStoreSeznamUJ;
        list->currentPosition = -1;
        for (int i = 0; i < list->recordCount; ++i)
            if (list->GetRecordTexts(i)[0] == name)
                list->currentPosition = i;
        EXPECT_GE(list->currentPosition, 0) << name;
        const SwitchOutcome outcome = SwitchToListedCompany(*list, app->gMainWindow->m_hWnd);
        plat::PumpMessages();
        return outcome;
    }
    // Record 0 of the settings file on disk.
    std::string SavedCompany() {
        QuorvelDw saved("globParam.dw", -1);
        return saved.GetRecordTexts(0)[0].str();
    }
    void Expect(const char* text, int answer = IDOK) { responder.Answer(U(text), answer); }
    std::array<int32_t, 8> Rights() const {
        return {
            gRightSkladRW,           gRightKasaRW,     gRightKnihaPohledavekRW, gRightSkladovaPrijemkaRW,
            gRightSkladovaVydejkaRW, gRightZalohovani, gRightAdministrace,      gRightPrepnutiUcetniJednotky};
    }
    void ExpectFirstCompanyKept() {
        EXPECT_EQ(U("Data: Hlavní firma"), Caption());
        EXPECT_EQ("Hlavní firma", gCompanyName.str());
        EXPECT_EQ("Hlavní firma", SavedCompany());
        EXPECT_LT(app->tables.gStoreAdresy->FindPosition(777777), 0);
    }
};

TEST_F(CompanySwitchTest, TargetWithoutSignInSwitchesEveryStoreAndKeepsTheRights) {
    AddSecondCompany();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    const auto rights = Rights();
    // A customer of the first company on the form; the second company has no stored customer.
    app->gMainWindow->SetFieldText(INVOICE_FIELD_CUSTOMER, "Jen v prvni - Brno");
    app->gMainWindow->SetFieldText(INVOICE_FIELD_RECIPIENT, "Jen v prvni - Brno");
    Expect("Přejít na firmu Druhá firma? ", IDYES);
    Expect("Nyní pracujete s firmou Druhá firma.\nNázev nově založené firmy");
    EXPECT_EQ(SwitchOutcome::switched, SwitchTo("Druhá firma"));
    EXPECT_EQ("", app->gMainWindow->FieldText(INVOICE_FIELD_CUSTOMER).str());
    EXPECT_EQ("", app->gMainWindow->FieldText(INVOICE_FIELD_RECIPIENT).str());
    // The main window stays shown, not minimised with the splash of the re-load.
    EXPECT_TRUE(app->gMainWindow->IsWindowVisible());
    EXPECT_FALSE(app->gMainWindow->IsIconic());
    EXPECT_EQ(U("Data: Druhá firma"), Caption());
    EXPECT_EQ("Druhá firma", gCompanyName.str());
    EXPECT_EQ("Druhá firma", SavedCompany());
    EXPECT_GE(app->tables.gStoreAdresy->FindPosition(777777), 0);
    EXPECT_EQ(LocalDataFolderFor("Druhá firma"), app->data.gLocalDataFolder);
    EXPECT_TRUE(fs::is_regular_file(folder.File(U("Data/Druhá firma/obdobi.dw"))));
    EXPECT_TRUE(fs::is_regular_file(folder.File(U("Data/Druhá firma/Sklad/ObdobiSklad.dw"))));
    EXPECT_EQ(rights, Rights());
}

TEST_F(CompanySwitchTest, SignInCasesOfTheTarget) {
    AddSecondCompany();
    SetPassword("DATAQUORVEL2.FDB", "heslo1");
    Exec("DATAQUORVEL2.FDB", "UPDATE USERS_GRANTS SET SKLADRW = 0 WHERE USERNAME = 'Admin'");
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    ASSERT_EQ(1, gRightSkladRW);

    // No such user there: refused with the target's administrators, nothing changes.
    gUserName = "Nikdo";
    Expect("Uživatel Nikdo nemá oprávnění ke vstupu do účetní jednotky Druhá firma.\n\nOprávnění vám může "
           "přidělit administrátor Admin");
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Druhá firma"));
    ExpectFirstCompanyKept();

    // The same password: switched with the target's rights.
    gUserName = "Admin";
    KeepSignedInPassword("heslo1");
    Expect("Přejít na firmu Druhá firma? ", IDYES);
    Expect("Nyní pracujete s firmou Druhá firma");
    EXPECT_EQ(SwitchOutcome::switched, SwitchTo("Druhá firma"));
    EXPECT_EQ(0, gRightSkladRW);
    EXPECT_EQ(1, gRightAdministrace);
}

// The caption after each switch names the user as a sign-in would: not after a start that signed
// Admin in without a password, but after the switch that signs in silently by the same password,
// and after one into a company without signing in by a user who signed in with his password.
TEST_F(CompanySwitchTest, TheCaptionNamesTheSignedInUserAfterEverySwitch) {
    AddSecondCompany();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    ASSERT_EQ(U("Data: Hlavní firma"), Caption());
    gUserName = "Admin";
    const struct {
        const char* what;
        const char* target;
        const char* firstPassword; // Admin's password in each company ("" none)
        const char* secondPassword;
        const char* keptPassword; // the password the user signed in with ("" none)
        const char* caption;
    } cases[] = {
        {"no sign-in anywhere", "Druhá firma", "", "", "", "Data: Druhá firma"},
        {"the same password signs in silently", "Hlavní firma", "heslo1", "heslo1", "heslo1",
         "Data: Hlavní firma, přihlášen: Admin"},
        {"a target without sign-in keeps the user signed in", "Druhá firma", "heslo1", "", "heslo1",
         "Data: Druhá firma, přihlášen: Admin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [file, password] :
             {std::pair{"DATAQUORVEL.FDB", c.firstPassword}, std::pair{"DATAQUORVEL2.FDB", c.secondPassword}})
            if (*password)
                SetPassword(file, password);
            else
                Exec(file, "UPDATE USERS_QV SET PASSWORD = '' WHERE USERNAME = 'Admin'");
        KeepSignedInPassword(c.keptPassword);
        responder.Clear();
        Expect((std::string("Přejít na firmu ") + c.target + "? ").c_str(), IDYES);
        Expect((std::string("Nyní pracujete s firmou ") + c.target).c_str());
        EXPECT_EQ(SwitchOutcome::switched, SwitchTo(c.target));
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_EQ(U(c.caption), Caption());
        EXPECT_FALSE(app->gMainWindow->InModalState()); // no sign-in window
    }
    KeepSignedInPassword("");
}

TEST_F(CompanySwitchTest, AnotherPasswordClearsTheRightsAndOpensTheTargetsSignIn) {
    AddSecondCompany();
    SetPassword("DATAQUORVEL2.FDB", "heslo1");
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    KeepSignedInPassword("jine");
    Expect("Přejít na firmu Druhá firma? ", IDYES);
    Expect("Nyní pracujete s firmou Druhá firma");
    EXPECT_EQ(SwitchOutcome::switched, SwitchTo("Druhá firma"));
    EXPECT_EQ((std::array<int32_t, 8>{}), Rights());
    EXPECT_TRUE(app->gMainWindow->InModalState()); // held by the sign-in window
}

// The switch chosen in the company menu by keys, both boxes answered in their own loops: the keys
// typed after the last box reach the target's user list, and the main window stays held under it
// when the company menu closes.
TEST_F(CompanySwitchTest, TheSignInAfterASwitchTakesTheKeysTypedAfterItsBox) {
    AddSecondCompany();
    SetPassword("DATAQUORVEL2.FDB", "heslo1");
    Start();
    CHlavniOkno* main = app->gMainWindow;
    ASSERT_NE(nullptr, main);
    KeepSignedInPassword("jine");
    responder.AnswerInsideModalLoop();
    Expect("Přejít na firmu Druhá firma? ", IDYES);
    Expect("Nyní pracujete s firmou Druhá firma");
    main->SendMessage(WM_COMMAND, CMD_SWITCH_COMPANY, 0);
    plat::PumpMessages();
    ASSERT_NE(nullptr, main->companyMenu);
    plat::QueueKey(main->companyMenu, 'P', "p");
    plat::QueueKey(main->companyMenu, VK_HOME); // the list is by name: Druhá firma first
    plat::QueueKey(main->companyMenu, VK_RETURN);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, main->companyMenu);
    EXPECT_EQ("Druhá firma", gCompanyName.str());
    WndAdminMenu* signIn = nullptr;
    for (CWnd* w : plat::ExistingWindows())
        if (auto* found = dynamic_cast<WndAdminMenu*>(w))
            signIn = found;
    ASSERT_NE(nullptr, signIn);
    ASSERT_NE(nullptr, signIn->pickList);
    EXPECT_TRUE(main->InModalState());
    EXPECT_FALSE(main->IsWindowEnabled());
    // Return picks the listed user: the password prompt asks for that user's password.
    plat::QueueKey(main, VK_RETURN);
    plat::PumpMessages();
    ASSERT_NE(nullptr, signIn->passwordPrompt) << "the Return reached the user list";
    EXPECT_EQ(signIn->passwordPrompt->field.m_hWnd, ::GetFocus());
    Expect("byl úspěšně přihlášen");
    plat::QueueText(main, "heslo1");
    plat::QueueKey(main, VK_RETURN);
    plat::PumpMessages();
    EXPECT_EQ(1, gRightAdministrace);
    EXPECT_FALSE(main->InModalState());
    EXPECT_EQ(U("Data: Druhá firma, přihlášen: Admin"), Caption());
}

TEST_F(CompanySwitchTest, RefusalsChangeNothing) {
    AddSecondCompany();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    // The company in use: the placeholder text of a company never filled in.
    Expect("Požadujete přepnutí na firmu ve které se právě nacházíte.");
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Hlavní firma"));
    Exec("DATAQUORVEL.FDB", "UPDATE PARAMFIRMA SET NAZEVFIRMY = 'Moje s.r.o.'");
    ReloadGlobalStore(app->tables, app->tables.gStoreParamFirma);
    Expect("Hlavní firma je právě zpracovávaná firma.");
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Hlavní firma"));
    // No answers "No".
    Expect("Přejít na firmu Druhá firma? ", IDNO);
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Druhá firma"));
    ExpectFirstCompanyKept();
    // A database of another program in the target's place: its box, and nothing written into it.
    fs::remove(DbFile("DATAQUORVEL2.FDB"));
    fbtest::CreateEmbedded(DbFile("DATAQUORVEL2.FDB"))->Disconnect();
    Exec("DATAQUORVEL2.FDB", "CREATE TABLE PARAMETRY (NAZEV VARCHAR(40), INDEXZAZNAMU INTEGER)");
    const char* const tables = "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0";
    const auto foreign = Query("DATAQUORVEL2.FDB", tables);
    Expect("DATAQUORVEL2.FDB není databáze firmy tohoto programu");
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Druhá firma"));
    EXPECT_EQ(foreign, Query("DATAQUORVEL2.FDB", tables));
    ExpectFirstCompanyKept();
    // The target's file is gone: its store's error, then nothing.
    fs::remove(DbFile("DATAQUORVEL2.FDB"));
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Druhá firma"));
    EXPECT_GE(TakeBoxes(""), 1);
    ExpectFirstCompanyKept();
}

TEST_F(CompanySwitchTest, AFolderThatCannotBeMadeStopsTheSwitch) {
    AddSecondCompany();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    fs::create_directories(folder.File(U("Data/Druhá firma")));
    std::ofstream(folder.File(U("Data/Druhá firma/Sklad"))) << "soubor, ne složka";
    Expect(
        (std::string("Soubor ") + folder.Path() + "/Data/Druhá firma/Sklad").c_str()); // this system's path
    EXPECT_EQ(SwitchOutcome::stopped, SwitchTo("Druhá firma"));
    ExpectFirstCompanyKept();
}

TEST_F(CompanySwitchTest, AFailingReloadKeepsThePreviousCompany) {
    AddSecondCompany();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    // A damaged station file in the target's folder makes its load fail.
    fs::create_directories(folder.File(U("Data/Druhá firma/Sklad")));
    std::ofstream(folder.File(U("Data/Druhá firma/obdobi.dw")), std::ios::binary) << "poškozeno";
    Expect("Přejít na firmu Druhá firma? ", IDYES);
    Expect("Firmu Druhá firma se nepodařilo otevřít. Pracujete dál s firmou Hlavní firma.");
    EXPECT_EQ(SwitchOutcome::keptOld, SwitchTo("Druhá firma"));
    EXPECT_GE(TakeBoxes(""), 1); // the damaged file's own box
    ExpectFirstCompanyKept();
    EXPECT_EQ(LocalDataFolderFor("Hlavní firma"), app->data.gLocalDataFolder);
}

TEST_F(CompanySwitchTest, ANewCompanyIsCreatedAndSwitchedTo) {
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    gRightZalohovani = 1;
    auto* menu = new WndMenuZmenitFirmu(app->gMainWindow);
    plat::PumpMessages();
    // Refused names keep the prompt open.
    menu->OnNewCompany();
    ASSERT_NE(nullptr, menu->namePrompt);
    QuorvelInputBox* prompt = menu->namePrompt;
    for (const char* bad : {"A/B", ".."}) {
        Expect("Název účetní jednotky nesmí obsahovat znaky");
        prompt->field.SetWindowText(bad);
        plat::KeyPress(&prompt->field, VK_RETURN);
        plat::PumpMessages();
        EXPECT_EQ(prompt, menu->namePrompt);
    }
    Expect("Název Hlavní firma již byl použit.");
    prompt->field.SetWindowText("Hlavní firma");
    const HWND refused = prompt->m_hWnd;
    plat::KeyPress(&prompt->field, VK_RETURN);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(refused));

    menu->OnNewCompany();
    Expect("Přejít na firmu Nová? ", IDNO);
    // The box takes any text: letters, and digits that stay digits.
    menu->namePrompt->field.SetFocus();
    plat::PumpMessages();
    plat::TypeText(menu->namePrompt, "Firma 2026");
    plat::PumpMessages();
    EXPECT_EQ("Firma 2026", std::string(menu->namePrompt->GetEditText()));
    menu->namePrompt->field.SetWindowText("Nová");
    plat::KeyPress(&menu->namePrompt->field, VK_RETURN);
    plat::PumpMessages();
    const auto rows = Query("SEZNAMUCETNICHJEDNOTEK.FDB",
                            "SELECT NAZEVUJ, INDEXZAZNAMU FROM SEZNAMUJ WHERE NAZEVUJ = 'Nová'");
    ASSERT_EQ(1u, rows.size());
    const std::string file = "DATAQUORVEL" + rows[0][1] + ".FDB";
    EXPECT_TRUE(fs::is_regular_file(DbFile(file)));
    EXPECT_TRUE(fs::is_regular_file(folder.File(U("Data/Nová/rychlotisk.dw"))));
    EXPECT_EQ("Hlavní firma", SavedCompany()); // No leaves the settings on the old company

    // Yes in the switch after choosing it from the list of companies, read again.
    menu->OnListCompanies();
    plat::PumpMessages();
    ASSERT_NE(nullptr, menu->pickList);
    QuorvelDataComboWnd* pick = menu->pickList;
    int line = -1;
    for (int i = 0; i < pick->list.GetCount(); ++i) {
        CString text;
        pick->list.GetText(i, text);
        if (text == "Nová\t") // one column shown, then its tab
            line = i;
    }
    ASSERT_GE(line, 0);
    pick->list.SetCurSel(line);
    const HWND menuHandle = menu->m_hWnd;
    Expect("Přejít na firmu Nová? ", IDYES);
    Expect("Nyní pracujete s firmou Nová");
    plat::KeyPress(&pick->list, VK_RETURN);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(menuHandle)); // a completed switch closes the menu
    EXPECT_EQ(U("Data: Nová"), Caption());
    EXPECT_EQ("Nová", SavedCompany());
    EXPECT_EQ("Nová", gCompanyName.str());
    EXPECT_EQ(1u, Query(file, "SELECT * FROM PARAMFIRMA").size());
}

TEST_F(CompanySwitchTest, AnExistingTargetFileIsRefusedAndTheRowRemoved) {
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    const int next =
        std::atoi(
            Query("SEZNAMUCETNICHJEDNOTEK.FDB", "SELECT MAX(INDEXZAZNAMU) FROM SEZNAMUJ")[0][0].c_str()) +
        1;
    std::ofstream(DbFile("DATAQUORVEL" + std::to_string(next) + ".FDB")) << "jiný soubor";
    Expect("se nepodařilo vytvořit.");
    EXPECT_FALSE(CreateCompany(*app->tables.gStoreSeznamUJ, "Nová", app->gMainWindow->m_hWnd));
    EXPECT_TRUE(Query("SEZNAMUCETNICHJEDNOTEK.FDB", "SELECT * FROM SEZNAMUJ WHERE NAZEVUJ = 'Nová'").empty());
    EXPECT_LT(app->tables.gStoreSeznamUJ->FindInColumn("Nová", 0), 0);
}

TEST_F(CompanySwitchTest, ANamedServerRefusesANewCompanyWithItsName) {
    // A station in the network names its server; the loopback server is this station's own.
    const std::string server = "kancelar/3050";
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    gRightZalohovani = 1;
    app->tables.gFbManager->settings->server = server.c_str();
    auto* menu = new WndMenuZmenitFirmu(app->gMainWindow);
    responder.Answer(U("se jedná o počítač se síťovým názvem: ") + server + ". ", IDOK);
    menu->OnNewCompany();
    EXPECT_EQ(nullptr, menu->namePrompt);
    menu->DestroyWindow();
    app->tables.gFbManager->settings->server = "";
}

TEST_F(CompanySwitchTest, CommandsOfTheMainWindowOpenTheMenusOrRefuse) {
    Start();
    CHlavniOkno* main = app->gMainWindow;
    ASSERT_NE(nullptr, main);
    // Without the company-switch right: the access-denied text naming the administrators.
    gRightPrepnutiUcetniJednotky = 0;
    Expect("nemá povoleno přepínání na jinou účetní jednotku.");
    main->SendMessage(WM_COMMAND, CMD_SWITCH_COMPANY, 0);
    EXPECT_EQ(nullptr, main->companyMenu);
    gRightPrepnutiUcetniJednotky = 1;
    main->SendMessage(WM_COMMAND, CMD_SWITCH_COMPANY, 0);
    ASSERT_NE(nullptr, main->companyMenu);
    EXPECT_TRUE(main->InModalState());
    plat::KeyPress(main->companyMenu, VK_ESCAPE);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, main->companyMenu);
    EXPECT_FALSE(main->InModalState());

    for (UINT command : {CMD_SETTINGS_BUTTON, CMD_MAIN_SETTINGS}) {
        main->SendMessage(WM_COMMAND, command, 0);
        plat::PumpMessages();
        ASSERT_NE(nullptr, main->settingsMenu) << command;
        EXPECT_TRUE(main->InModalState());
        auto* settings = static_cast<WndParamMenu*>(main->settingsMenu);
        // Without the administration right "a" shows the refusal; the menu stays.
        gRightAdministrace = 0;
        Expect("nemá povolen vstup do modulu Správa uživatelů.");
        plat::KeyPress(settings, 'A', "a");
        plat::PumpMessages();
        EXPECT_EQ(settings, main->settingsMenu);
        plat::KeyPress(settings, VK_ESCAPE);
        plat::PumpMessages();
        EXPECT_EQ(nullptr, main->settingsMenu);
        EXPECT_FALSE(main->InModalState());
    }
}

TEST_F(CompanySwitchTest, SettingsMenuKeysAndTheWelcomePath) {
    Start();
    CHlavniOkno* main = app->gMainWindow;
    ASSERT_NE(nullptr, main);
    ASSERT_GE(
        CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(), "RTFMsg"), 0);
    main->OnSettings();
    plat::PumpMessages();
    auto* settings = static_cast<WndParamMenu*>(main->settingsMenu);
    ASSERT_NE(nullptr, settings);
    // Down and Up walk the buttons with wrap.
    settings->buttons[4].SetFocus();
    plat::KeyPress(settings, VK_DOWN);
    plat::PumpMessages();
    EXPECT_EQ(settings->buttons[0].m_hWnd, ::GetFocus());
    plat::KeyPress(settings, VK_UP);
    plat::PumpMessages();
    EXPECT_EQ(settings->buttons[4].m_hWnd, ::GetFocus());
    settings->buttons[1].SetFocus();
    plat::KeyPress(settings, VK_DOWN);
    plat::PumpMessages();
    EXPECT_EQ(settings->buttons[2].m_hWnd, ::GetFocus());
    // The welcome code opens the own company under the welcome text; the menu is held modal.
    settings->PostMessage(WM_UNICHAR, EV_OWN_COMPANY_WELCOME, 0);
    plat::PumpMessages();
    ASSERT_NE(nullptr, settings->childWindow);
    EXPECT_TRUE(settings->InModalState());
    const HWND own = settings->childWindow->m_hWnd;
    plat::KeyPress(settings->childWindow, VK_ESCAPE);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(own));
    EXPECT_FALSE(settings->InModalState());
    // "u" opens it again; Enter on "Zavřít ( ESC )" closes the menu.
    plat::KeyPress(settings, 'U', "u");
    plat::PumpMessages();
    ASSERT_TRUE(settings->childWindow && ::IsWindow(settings->childWindow->m_hWnd));
    settings->childWindow->DestroyWindow();
    plat::PumpMessages();
    settings->buttons[4].SetFocus();
    plat::KeyPress(settings, VK_RETURN);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, main->settingsMenu);
}

} // namespace
} // namespace apptest
