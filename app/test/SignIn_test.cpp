// The sign-in offscreen: the hand-off at start-up, the pick list and the password prompt driven by
// keys, the three-attempt rule and every way out.
#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
#include "app/SignIn.h"
#include "app/SignInRules.h"
#include "app/WndAdminMenu.h"

using namespace QuorvelUniDLL;

namespace {

// Drives the sign-in window through its pick list and password prompt and checks what is left
// behind: the global user name, the rights flags, the kept password and the code posted to the
// main window. SetUp stores the users, Open starts the sign-in, and the helpers read the outcome.
// Expected message boxes are queued before the steps that raise them. An ended program shows as a
// destroyed main window, so the looping tests create a new one before the next case.
class SignInTest : public apptest::AdminWindowTest {
protected:
    // Eva and Karel share one password, which lets a case tell the picked user from another one
    // whose password also matches. Jan is added without rights, so he has no rights row.
    void SetUp() override {
        AdminWindowTest::SetUp();
        SetAdminPassword("admin1");
        AddUser(2, "Eva Malá", "Eva", "heslo1", "1, 0, 1, 0, 1, 0, 0, 0");
        AddUser(3, "Karel Dub", "Karel", "heslo1", "0, 1, 0, 1, 0, 1, 0, 1");
        AddUser(4, "Jan Bez Práv", "Jan", "jan123");
    }
    // Opens the sign-in window as start-up does.
    WndAdminMenu* Open() {
        // RunSignIn returns false when the user still has to sign in through the window, and true
        // when Admin was signed in at once; then it sets the pointer to null.
        WndAdminMenu* window = nullptr;
        EXPECT_FALSE(RunSignIn(Company(), mainWindow, "Moje firma", &window));
        Pump();
        if (window)
            opened.push_back(window->m_hWnd);
        return window;
    }
    bool MainWindowAlive() const { return ::IsWindow(mainWindow->m_hWnd); }
    bool LoggedInPosted() const {
        for (UINT c : mainWindow->codes)
            if (c == EV_USER_LOGGED_IN)
                return true;
        return false;
    }
    // The order matches the eight digits given to AddUser and the flags lists of the cases, so
    // they must change together.
    std::vector<int> Flags() const {
        return {
            gRightSkladRW,           gRightKasaRW,     gRightKnihaPohledavekRW, gRightSkladovaPrijemkaRW,
            gRightSkladovaVydejkaRW, gRightZalohovani, gRightAdministrace,      gRightPrepnutiUcetniJednotky};
    }
};

TEST_F(SignInTest, TheWindowLaysOverTheMainWindowWithThePickListOfNames) {
    WndAdminMenu* window = Open();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("Quorvel Admin - Přihlášení uživatele", Text(*window));
    EXPECT_EQ("\n   Přihlašujete se do účetní jednotky Moje firma", window->upperText.GetText().str());
    EXPECT_TRUE(mainWindow->InModalState()) << "the main window takes no input";
    QuorvelDataComboWnd* pickList = window->pickList;
    ASSERT_NE(nullptr, pickList);
    EXPECT_EQ("Vyberte uživatele pro přihlášení", Text(*pickList));
    EXPECT_EQ("Přihlásit", Text(pickList->useButton));
    EXPECT_EQ("Zavřít", Text(pickList->stornoButton));
    // The lines come sorted by name, not by key: Jan (4) stands before Karel (3).
    std::vector<std::string> lines;
    for (int i = 0; i < pickList->list.GetCount(); ++i) {
        CString t;
        pickList->list.GetText(i, t);
        lines.push_back(t.str());
    }
    // Names only, without the full names.
    EXPECT_EQ((std::vector<std::string>{"Admin\t\t", "Eva\t\t", "Jan\t\t", "Karel\t\t"}), lines);
}

// One sign-in: each step picks a user and types a password (nullptr: the step is only the pick).
struct Attempt {
    // With a null user nothing is picked and the password goes into the prompt already open, as
    // after an empty password.
    const char* user;
    const char* password;
};

TEST_F(SignInTest, SequencesOfPicksAndPasswords) {
    // Wrong passwords are counted per sign-in, not per user: Eva, Karel, Eva makes three and ends
    // the program. Two wrong ones and an empty one still leave an attempt, so the right password
    // then signs Eva in.
    const struct {
        const char* name;
        std::vector<Attempt> attempts;
        bool signedIn;
        // The name expected in gUserName, also after a failed sign-in: the user picked last.
        const char* user;
        std::vector<std::string> boxes;
        std::vector<int> flags;
    } cases[] = {
        {"wrong, wrong, right",
         {{"Eva", "x1"}, {"Eva", "x2"}, {"Eva", "heslo1"}},
         true,
         "Eva",
         {"Nesprávné heslo uživatele Eva", "Nesprávné heslo uživatele Eva",
          "Uživatel Eva byl úspěšně přihlášen."},
         {1, 0, 1, 0, 1, 0, 0, 0}},
        {"three wrong end the program",
         {{"Eva", "x1"}, {"Karel", "x2"}, {"Eva", "x3"}},
         false,
         "Eva",
         {"Nesprávné heslo uživatele Eva", "Nesprávné heslo uživatele Karel", "Nesprávné heslo uživatele Eva",
          "Uživatel Eva se pokusil třikrát neúspěšně přihlásit, aplikace bude ukončena"},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"an empty password is not counted",
         {{"Eva", "x1"}, {"Eva", "x2"}, {"Eva", ""}, {nullptr, "heslo1"}},
         true,
         "Eva",
         {"Nesprávné heslo uživatele Eva", "Nesprávné heslo uživatele Eva", "Zadejte heslo uživatele Eva",
          "Uživatel Eva byl úspěšně přihlášen."},
         {1, 0, 1, 0, 1, 0, 0, 0}},
        {"one password of two users signs in the picked one",
         {{"Karel", "heslo1"}},
         true,
         "Karel",
         {"Uživatel Karel byl úspěšně přihlášen."},
         {0, 1, 0, 1, 0, 1, 0, 1}},
        {"another user's password is wrong",
         {{"Jan", "heslo1"}, {"Jan", "jan123"}},
         true,
         "Jan",
         {"Nesprávné heslo uživatele Jan", "Uživatel Jan byl úspěšně přihlášen."},
         {0, 0, 0, 0, 0, 0, 0, 0}}, // no rights row: every flag 0
        {"Admin",
         {{"Admin", "admin1"}},
         true,
         "Admin",
         {"Uživatel Admin byl úspěšně přihlášen."},
         {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        responder.Clear();
        // Codes kept from the case before would make LoggedInPosted true for a sign-in that
        // failed.
        mainWindow->codes.clear();
        // The flags of a user signed in before.
        gRightSkladRW = gRightKasaRW = gRightAdministrace = 7;
        // Three wrong passwords destroy the window but not its C++ object, so the object is
        // deleted before a new owner takes its place.
        if (!::IsWindow(mainWindow->m_hWnd)) {
            delete mainWindow;
            mainWindow = new TestOwner();
            mainWindow->ShowWindow(SW_SHOW);
        }
        for (const std::string& box : c.boxes)
            Expect(box.c_str());
        WndAdminMenu* window = Open();
        ASSERT_NE(nullptr, window);
        // The window closes itself during the attempts; IsWindow can test the kept handle after
        // that without touching the object.
        const HWND handle = window->m_hWnd;
        for (const Attempt& a : c.attempts) {
            ASSERT_TRUE(::IsWindow(handle));
            if (a.user)
                Pick(window->pickList, a.user);
            ASSERT_NE(nullptr, window->passwordPrompt);
            EXPECT_EQ("Přihlášení do aplikace", Text(*window->passwordPrompt));
            Answer(window->passwordPrompt, a.password);
        }
        Pump();
        EXPECT_EQ(c.boxes, BoxTexts());
        EXPECT_FALSE(::IsWindow(handle)) << "the sign-in window closed";
        EXPECT_EQ(c.signedIn, MainWindowAlive());
        EXPECT_EQ(c.signedIn, LoggedInPosted());
        EXPECT_EQ(c.user, gUserName.str());
        if (c.signedIn) {
            EXPECT_EQ(c.flags, Flags());
            // The last attempt is the one that succeeded, so its password must match both the
            // encoded and the plain kept one.
            EXPECT_TRUE(VerifyPassword(c.attempts.back().password, gUserPasswordEnc));
            EXPECT_EQ(c.attempts.back().password, SignedInPassword().str());
            EXPECT_FALSE(mainWindow->InModalState());
        }
        // A leftover answer means that an expected box did not appear.
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }
}

TEST_F(SignInTest, EveryOtherWayOutEndsTheProgram) {
    const struct {
        const char* name;
        void (*act)(WndAdminMenu*);
    } cases[] = {
        {"Storno of the password prompt",
         [](WndAdminMenu* w) {
             Pick(w->pickList, "Eva");
             plat::KeyPress(&w->passwordPrompt->field, VK_ESCAPE);
         }},
        {"F7 in the pick list", [](WndAdminMenu* w) { plat::KeyPress(&w->pickList->list, VK_F7); }},
        {"Zavřít of the pick list", [](WndAdminMenu* w) { w->pickList->SendMessage(WM_COMMAND, 359, 0); }},
        {"Esc in the pick list", [](WndAdminMenu* w) { plat::KeyPress(&w->pickList->list, VK_ESCAPE); }},
        {"Esc in the sign-in window", [](WndAdminMenu* w) { w->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way out destroys the main window, so from the second case on a new owner is needed.
        if (!::IsWindow(mainWindow->m_hWnd)) {
            delete mainWindow;
            mainWindow = new TestOwner();
            mainWindow->ShowWindow(SW_SHOW);
        }
        WndAdminMenu* window = Open();
        ASSERT_NE(nullptr, window);
        const HWND handle = window->m_hWnd;
        c.act(window);
        Pump();
        Pump();
        EXPECT_FALSE(::IsWindow(handle));
        EXPECT_FALSE(MainWindowAlive());
        EXPECT_FALSE(LoggedInPosted());
    }
    // The responder isn't cleared between the cases, so this covers all five: none of them shows a
    // box.
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(SignInTest, TheHandOffSignsAdminInAtOnceWithoutAPassword) {
    fbtest::Exec(Db(), "UPDATE USERS_QV SET PASSWORD = '' WHERE USERNAME = 'Admin'");
    // Stands for a password kept from an earlier sign-in, which the hand-off must replace.
    KeepSignedInPassword("stare");
    // Not null and not dereferenced: finding null afterwards proves that RunSignIn wrote the
    // pointer.
    WndAdminMenu* none = reinterpret_cast<WndAdminMenu*>(1);
    EXPECT_TRUE(RunSignIn(Company(), mainWindow, "Moje firma", &none));
    Pump();
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ("Admin", gUserName.str());
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}), Flags());
    EXPECT_EQ("", gUserPasswordEnc.str());
    EXPECT_EQ("", SignedInPassword().str());
    EXPECT_FALSE(mainWindow->InModalState());

    // Without an Admin row the window opens.
    fbtest::Exec(Db(), "DELETE FROM USERS_QV WHERE USERNAME = 'Admin'");
    WndAdminMenu* window = Open();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(::IsWindow(window->m_hWnd));
}

TEST_F(SignInTest, SetUpSignInRunsOnlyInSignInMode) {
    auto* holder = new QuorvelDw("USERS_QV_LOG", SIGNIN_HOLDER_SELECT, "SYSDBA", "", "", file.c_str(),
                                 DB_KIND_COMPANY, true);
    auto* menu = new WndAdminMenu(holder, mainWindow, WAM_SPRAVA);
    opened.push_back(menu->m_hWnd);
    // Queued before the call because the box appears inside SetUpSignIn.
    Expect("Tuto funkci lze volat pouze v módu WAM_AUTORIZACE");
    menu->SetUpSignIn();
    EXPECT_EQ(nullptr, menu->pickList);
    // Closing the window in this mode leaves the main window alone; in sign-in mode, closing
    // without a sign-in destroys it.
    menu->DestroyWindow();
    Pump();
    EXPECT_TRUE(MainWindowAlive()) << "the administration menu never ends the program";
}

} // namespace
