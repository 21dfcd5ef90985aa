// The users-and-rights menu, the users window and the rights window offscreen, over a copy of the
// template database: passwords, unique sign-in names, deleting, the rights rows added on
// closing, flipping rights and switching signing in off.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AdminWindowFixture.h"
#include "app/SignIn.h"
#include "app/UserAdminRules.h"
#include "app/WndAdminMenu.h"
#include "app/WndAdminPrava.h"
#include "app/WndAdminUzivatele.h"
#include "lists/QuorvelDwExportDatWnd.h"
#include "plat/files.h"
#include "store/DateInt.h"
#include "store/TableExport.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;
using apptest::Rows;

namespace {

// Runs the menu, users and rights windows through posted commands and keys, then compares what
// they show with the rows read back by SQL. SetUp signs in as Admin, Menu and Track open the
// windows and record their handles for TearDown, and Select and Edit work the open list. The
// message boxes are scripted beforehand with Expect, so a test queues its answers first, sends the
// command second and pumps messages before it looks at the result. The signed-in user and his
// rights are globals shared with the windows, and several tests change them midway.
class AdminWindowsTest : public apptest::AdminWindowTest {
protected:
    // The base class has just blanked the user name and zeroed the rights, so these two lines must
    // come after its call. Without them OpenAdminMenu would refuse.
    void SetUp() override {
        AdminWindowTest::SetUp();
        gUserName = "Admin";
        gRightAdministrace = 1;
    }
    // The menu's handle goes to the back of the opened list, behind the windows opened from it. A
    // refusal is recorded as a failure but does not stop the test; the null pointer is still
    // returned to the caller.
    WndAdminMenu* Menu() {
        WndAdminMenu* menu = OpenAdminMenu(Company(), mainWindow);
        EXPECT_NE(nullptr, menu);
        if (menu)
            opened.push_back(menu->m_hWnd);
        Pump();
        return menu;
    }
    // Puts the window at the front of the opened list, because TearDown destroys from the front:
    // with the menu opened first and the users window second, the users window goes first and the
    // menu under it afterwards. Handles are kept, not pointers, so TearDown can pass over windows
    // the test has already closed.
    template <class W> W* Track(W* window) {
        EXPECT_NE(nullptr, window);
        if (window)
            opened.insert(opened.begin(), window->m_hWnd);
        Pump();
        return window;
    }
    // The index is the record's key, not its line: after key 2 is deleted in the deletion test,
    // key 3 is still selected with 3 although only two lines remain. A failing ASSERT leaves this
    // helper only, and the test goes on.
    static void Select(QuorvelWndPageList* list, int index) {
        ASSERT_TRUE(list->SelectRecordByIndex(index)) << index;
        Pump();
    }
    // Types a new text into a detail field and leaves it for the list.
    static void Edit(QuorvelWndPageList* list, int row, const char* text) {
        // The field must have the focus before typing, since it is the later move of the focus to
        // the list that makes the window check and store the new text.
        list->valueFields[row].SetFocus();
        Pump();
        list->valueFields[row].SetWindowText("");
        // The cast keeps letters above 127 positive: á is 0xE1 in CP1250 and must arrive as 225,
        // not as a negative number where char is signed.
        for (const char* c = text; *c; ++c)
            list->valueFields[row].SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
        list->list.SetFocus();
        Pump();
    }
    // Reads the stored form, not a password in clear; an unset one comes back as an empty string.
    // The row must exist, as the first cell is taken without a check.
    std::string Password(int key) {
        return Rows(Db(), "SELECT PASSWORD FROM USERS_QV WHERE INDEXZAZNAMU = " + std::to_string(key))[0][0];
    }
    // The argument is everything after FROM, so a WHERE clause can be part of it. The count comes
    // back as text, hence the comparisons with "1" and "0".
    std::string Count(const std::string& sql) { return Rows(Db(), "SELECT COUNT(*) FROM " + sql)[0][0]; }
    // The name is element 0 and the eight rights follow, so the right at position i of the toggles
    // is element i + 1 here. A user without a row gives an empty vector, which makes a comparison
    // fail instead of reading past the end.
    std::vector<std::string> Grants(const std::string& user) {
        auto rows = Rows(Db(), "SELECT USERNAME, SKLADRW, KASARW, KNIHAPOHLEDAVEKRW, SKLADOVAPRIJEMKARW, "
                               "SKLADOVAVYDEJKARW, ZALOHOVANI, ADMINISTRACE, PREPNUTIUCETNIJEDNOTKY FROM "
                               "USERS_GRANTS WHERE USERNAME = '" +
                                   user + "'");
        return rows.empty() ? std::vector<std::string>{} : rows[0];
    }
};

TEST_F(AdminWindowsTest, TheMenuNeedsTheAdministrationRightAndReleasesItsOpener) {
    gRightAdministrace = 0;
    gUserName = "Eva";
    // The refusal names the signed-in user, so this box appears only if the window took Eva from
    // gUserName.
    Expect("Přihlášený uživatel Eva nemá povolen vstup do modulu Správa uživatelů.");
    EXPECT_EQ(nullptr, OpenAdminMenu(Company(), mainWindow));
    gRightAdministrace = 1;
    WndAdminMenu* menu = Menu();
    EXPECT_EQ("Quorvel Admin - správa uživatelů", Text(*menu));
    EXPECT_EQ("Zapnout přihlašování", Text(menu->switchButton)) << "Admin has no password";
    EXPECT_TRUE(mainWindow->InModalState());
    // Taken before Escape, so that the check afterwards needs nothing from the menu object itself.
    const HWND handle = menu->m_hWnd;
    plat::KeyPress(menu, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_FALSE(mainWindow->InModalState());
    EXPECT_TRUE(::IsWindow(mainWindow->m_hWnd));
}

// The cases run in one users window and build on each other: the third stores "abcd", the fourth
// must leave it in place after a wrong repeat, and the fifth replaces it. In the first two the
// prompt does open, but the sign-in name is missing or too short and nothing is stored.
TEST_F(AdminWindowsTest, SettingAPasswordTakesTwoEqualEntriesOfFourCharacters) {
    AddUser(2, "Eva Malá", "Eva", "");
    AddUser(3, "Ota Krátký", "Ot", "");
    AddUser(4, "Bez Jména", "", "");
    const struct {
        const char* name;
        int key;
        std::vector<const char*> entries; // nullptr: cancel the prompt
        // One caption for each entry, in the same order, because the loop reads both with the same
        // index.
        std::vector<std::string> prompts;
        std::vector<std::string> boxes;
        const char* stored; // the password that verifies afterwards; nullptr: none stored
    } cases[] = {
        {"no sign-in name",
         4,
         {"heslo"},
         {"Zadejte nové heslo"},
         {"Nejdříve vyplňte přihlašovací jméno"},
         nullptr},
        {"a 2-character sign-in name",
         3,
         {"heslo"},
         {"Zadejte nové heslo"},
         {"Uživatelské jméno je krátké. Zadejte alespoň 3 znaky."},
         nullptr},
        {"3 characters, then 4 twice",
         2,
         {"abc", "abcd", "abcd"},
         {"Zadejte nové heslo", "Zadejte nové heslo", "Opakujte zadání hesla"},
         {"Heslo je krátké. Zadejte alespoň 4 znaky."},
         "abcd"},
        {"a different repeat",
         2,
         {"wxyz", "wxyq", nullptr},
         {"Zadejte nové heslo", "Opakujte zadání hesla", "Zadejte nové heslo"},
         {"Hesla nejsou stejná. Heslo nebude uloženo.\n\nZadejte nové heslo znovu."},
         "abcd"},
        {"a new password over a stored hash",
         2,
         {"žluťoučký", "žluťoučký"},
         {"Zadejte nové heslo", "Opakujte zadání hesla"},
         {},
         "žluťoučký"},
    };
    WndAdminUzivatele* users = Track(Menu()->OpenUsersWindow());
    ASSERT_NE(nullptr, users);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes of the previous case, as BoxTexts is compared with this case's list as a
        // whole.
        responder.Clear();
        for (const std::string& box : c.boxes)
            Expect(box.c_str());
        Select(users, c.key);
        users->SendMessage(WM_COMMAND, ADMIN_LIST_SET, 0);
        Pump();
        // The prompt is read from the window anew on each pass, since an entry can bring up
        // another one. In the third case "abc" is too short and the first prompt returns, "abcd"
        // leads to the repeat prompt, and the second "abcd" ends the dialogue.
        for (size_t i = 0; i < c.entries.size(); ++i) {
            ASSERT_NE(nullptr, users->passwordPrompt) << i;
            EXPECT_EQ(c.prompts[i], Text(*users->passwordPrompt)) << i;
            if (c.entries[i])
                Answer(users->passwordPrompt, c.entries[i]);
            else
                users->passwordPrompt->SendMessage(WM_COMMAND, 2, 0); // Storno
            Pump();
        }
        EXPECT_EQ(nullptr, users->passwordPrompt);
        EXPECT_EQ(c.boxes, BoxTexts());
        const std::string stored = Password(c.key);
        if (c.stored) {
            EXPECT_EQ(0u, stored.rfind("$y$", 0));
            // The row is checked by verifying the password against it. The text read from the
            // database is turned back to CP1250 first, the encoding of the clear text here.
            EXPECT_TRUE(VerifyPassword(c.stored, plat::Utf8ToCp1250(stored).c_str()));
            // The mask has a fixed length: the four characters of "abcd" and the nine of
            // "žluťoučký" both show eight stars, so the field does not tell how long the password
            // is.
            EXPECT_EQ("********", users->valueFields[UQ_PASSWORD].GetText().str());
        } else {
            EXPECT_EQ("", stored);
            EXPECT_EQ("", users->valueFields[UQ_PASSWORD].GetText().str());
        }
        // The first entry is held only until the repeat has been compared. It must be gone however
        // the dialogue ended, after a cancel as well.
        EXPECT_EQ("", users->firstEntry.str());
        // An answer still pending would mean that an expected box never came up.
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }
    // The list lines never carry the stored form.
    for (int i = 0; i < users->list.GetCount(); ++i) {
        CString line;
        users->list.GetText(i, line);
        EXPECT_EQ(std::string::npos, line.str().find("$y$")) << line.str();
    }
}

TEST_F(AdminWindowsTest, SignInNamesStayUniqueAdminsCannotChangeAndThePanelNeverWritesThePassword) {
    AddUser(2, "Eva Malá", "Eva", "heslo1");
    AddUser(3, "Karel Dub", "Karel", "");
    // Taken before the edits, as the value the row must still hold after them.
    const std::string evaHash = Password(2);
    WndAdminUzivatele* users = Track(Menu()->OpenUsersWindow());
    ASSERT_NE(nullptr, users);
    Select(users, 1);
    EXPECT_EQ(1, users->valueFields[UQ_USERNAME].readOnly) << "Admin's sign-in name";
    Select(users, 2);
    EXPECT_EQ(0, users->valueFields[UQ_USERNAME].readOnly);
    EXPECT_EQ("********", users->valueFields[UQ_PASSWORD].GetText().str());
    // Karel belongs to key 3, so leaving the field with that name must bring this box, put Eva
    // back into the field and write nothing.
    Expect("Přihlašovací jméno Karel již používá jiný uživatel.");
    Edit(users, UQ_USERNAME, "Karel");
    EXPECT_EQ("Eva", users->valueFields[UQ_USERNAME].GetText().str());
    EXPECT_EQ("Eva", Rows(Db(), "SELECT USERNAME FROM USERS_QV WHERE INDEXZAZNAMU = 2")[0][0]);
    // ASSERT, because the next line reads the first box and needs it to exist.
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(plat::Cp1250ToUtf8("Průvodce"), responder.Boxes()[0].captionUtf8);
    // Another name and the full name are written; the password stays the hash.
    Edit(users, UQ_USERNAME, "Evka");
    Edit(users, UQ_JMENOPRIJMENI, "Eva Nová");
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"Eva Nová", "Evka", evaHash}}),
              Rows(Db(), "SELECT JMENOPRIJMENI, USERNAME, PASSWORD FROM USERS_QV WHERE INDEXZAZNAMU = 2"));
    // Records count from zero, so key 2 is record 1. The store keeps the real hash while the field
    // shows stars; if the panel wrote its field back, the stars would replace the password.
    EXPECT_EQ(evaHash, users->store->records[1].cells[UQ_PASSWORD].strVal.str());
}

// Three deletions in one window: Admin refused, Eva deleted with her rights row, and Karel stopped
// by the database. The line count after each one shows whether the list followed the tables.
TEST_F(AdminWindowsTest, DeletingAdminIsRefusedAnotherUserTakesHisRightsRowAFailureKeepsBoth) {
    AddUser(2, "Eva Malá", "Eva", "", "0, 0, 0, 0, 0, 0, 0, 0");
    AddUser(3, "Karel Dub", "Karel", "", "0, 0, 0, 0, 0, 0, 0, 0");
    WndAdminUzivatele* users = Track(Menu()->OpenUsersWindow());
    ASSERT_NE(nullptr, users);
    Select(users, 1);
    // The question comes for Admin too; the refusal follows only after Yes, so two answers are
    // queued.
    Expect("Odstranit aktuální záznam ?", IDYES);
    Expect("Uživatel Admin nesmí být smazán.");
    plat::KeyPress(&users->list, VK_DELETE);
    Pump();
    EXPECT_EQ("1", Count("USERS_QV WHERE USERNAME = 'Admin'"));
    EXPECT_EQ(3, users->list.GetCount());

    Select(users, 2);
    Expect("Odstranit aktuální záznam ?", IDYES);
    plat::KeyPress(&users->list, VK_DELETE);
    Pump();
    EXPECT_EQ("0", Count("USERS_QV WHERE INDEXZAZNAMU = 2"));
    EXPECT_EQ("0", Count("USERS_GRANTS WHERE USERNAME = 'Eva'"));
    EXPECT_EQ(2, users->list.GetCount());

    // The exception has to exist before the trigger that names it. Both are created only now,
    // since the trigger would also have stopped the deletion of Eva's rights row above.
    fbtest::Exec(Db(), "CREATE EXCEPTION NO_DELETE 'zamceno'");
    fbtest::Exec(
        Db(), "CREATE TRIGGER KEEP_GRANTS FOR USERS_GRANTS BEFORE DELETE AS BEGIN EXCEPTION NO_DELETE; END");
    Select(users, 3);
    Expect("Odstranit aktuální záznam ?", IDYES);
    // The text raised by the trigger must reach the user in the error box.
    responder.Answer("zamceno", IDOK);
    plat::KeyPress(&users->list, VK_DELETE);
    Pump();
    // The failure strikes at the rights row, yet the user row must survive as well: both are
    // deleted or neither is.
    EXPECT_EQ("1", Count("USERS_QV WHERE INDEXZAZNAMU = 3"));
    EXPECT_EQ("1", Count("USERS_GRANTS WHERE USERNAME = 'Karel'"));
    EXPECT_EQ(2, users->list.GetCount());
}

TEST_F(AdminWindowsTest, ClosingAddsTheRightsRowsAndWarnsOnlyWhileSigningInIsOn) {
    // Both passes use the same database, so each begins by emptying the rights, removing the other
    // users and clearing Admin's password.
    for (const bool signInOn : {false, true}) {
        SCOPED_TRACE(signInOn ? "Admin has a password" : "Admin has none");
        fbtest::Exec(Db(), "DELETE FROM USERS_GRANTS");
        fbtest::Exec(Db(), "DELETE FROM USERS_QV WHERE USERNAME <> 'Admin'");
        fbtest::Exec(Db(), "UPDATE USERS_QV SET PASSWORD = '' WHERE USERNAME = 'Admin'");
        if (signInOn)
            SetAdminPassword("admin1");
        // One user for each outcome: Eva is complete, Jan has no password, Ota has a two-character
        // name but a password, and the last row is empty. Each warning therefore names one person,
        // and the empty row appears in neither.
        AddUser(2, "Eva Malá", "Eva", "heslo1");
        AddUser(3, "Jan Dub", "Jan", "");
        AddUser(4, "Ota Krátký", "Ot", "heslo2");
        AddUser(5, "", "", "");
        responder.Clear();
        if (signInOn) {
            Expect("mají přihlašovací jméno kratší než tři znaky a nebudou se moci do aplikace "
                   "přihlásit:\n\nOta "
                   "Krátký\n\n\nUpravte");
            Expect("nemají nastavené heslo a nebudou se moci do aplikace přihlásit:\n\nJan Dub, uživatelské "
                   "jméno: "
                   "Jan\n\n\nHesla nastavíte");
        }
        WndAdminMenu* menu = Menu();
        WndAdminUzivatele* users = Track(menu->OpenUsersWindow());
        ASSERT_NE(nullptr, users);
        // Admin and the four added rows; the empty one is still listed here and goes when the
        // window closes.
        EXPECT_EQ(5, users->list.GetCount());
        users->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        Pump();
        EXPECT_FALSE(menu->InModalState());
        EXPECT_EQ(signInOn ? 2u : 0u, responder.Boxes().size());
        EXPECT_EQ("4", Count("USERS_QV")) << "the empty row dropped";
        // All rights rows were deleted at the start of the pass, so these were written on closing:
        // Admin gets every right, the others none.
        EXPECT_EQ((std::vector<std::string>{"Admin", "1", "1", "1", "1", "1", "1", "1", "1"}),
                  Grants("Admin"));
        for (const char* user : {"Eva", "Jan", "Ot"})
            EXPECT_EQ((std::vector<std::string>{user, "0", "0", "0", "0", "0", "0", "0", "0"}), Grants(user));
        // The rights window opened now shows them.
        WndAdminPrava* rights = Track(menu->OpenRightsWindow());
        EXPECT_EQ(4, rights->list.GetCount());
        // Closed within the pass, so that the next one starts with a menu of its own.
        rights->DestroyWindow();
        menu->DestroyWindow();
        Pump();
    }
}

TEST_F(AdminWindowsTest, EachToggleFlipsItsOwnColumnAndOwnRightsFollowAtOnce) {
    // The 1 is the seventh right, administration, which matches toggles[6] and valueFields[7]. She
    // is also the signed-in user, so the changes must reach the global rights.
    AddUser(2, "Eva Malá", "Eva", "heslo1", "0, 0, 0, 0, 0, 0, 1, 0");
    gUserName = "Eva";
    gRightAdministrace = 1;
    WndAdminPrava* rights = Track(Menu()->OpenRightsWindow());
    ASSERT_NE(nullptr, rights);
    EXPECT_EQ("Quorvel Admin - Nastavení uživatelských práv", Text(*rights));
    Select(rights, 2);
    EXPECT_EQ("Zakázáno", rights->valueFields[1].GetText().str());
    EXPECT_EQ("Povolit", Text(rights->toggles[0]));
    EXPECT_EQ("Povoleno", rights->valueFields[7].GetText().str());
    EXPECT_EQ("Zakázat", Text(rights->toggles[6]));
    std::vector<std::string> expected{"Eva", "0", "0", "0", "0", "0", "0", "1", "0"};
    // The whole row is compared after each press, so a toggle that wrote a neighbour's column
    // would show. At i = 6 element 7 goes from "1" to "0" and Eva loses administration, yet the
    // last toggle must still work in the window already open.
    for (int i = 0; i < 8; ++i) {
        // All eight buttons share one command; the focus tells the window which right is meant.
        rights->toggles[i].SetFocus();
        rights->SendMessage(WM_COMMAND, ADMIN_LIST_SET, 0);
        Pump();
        expected[i + 1] = expected[i + 1] == "1" ? "0" : "1";
        EXPECT_EQ(expected, Grants("Eva")) << "toggle " << i;
        EXPECT_EQ(expected[i + 1] == "1" ? "Povoleno" : "Zakázáno",
                  rights->valueFields[i + 1].GetText().str());
        EXPECT_EQ(expected[i + 1] == "1" ? "Zakázat" : "Povolit", Text(rights->toggles[i]));
    }
    EXPECT_EQ(0, gRightAdministrace) << "her own administration right went at once";
    // The fixture set it to 0 and the first toggle turned it on, so a granted right takes effect
    // at once just like a withdrawn one.
    EXPECT_EQ(1, gRightSkladRW);
    // A write that fails keeps the old value on screen and in memory.
    fbtest::Exec(Db(), "DELETE FROM USERS_GRANTS WHERE USERNAME = 'Eva'");
    // Her row is gone behind the window's back, so the update finds nothing to change and must be
    // reported instead of passing as done.
    Expect("v databázi již není");
    rights->toggles[0].SetFocus();
    rights->SendMessage(WM_COMMAND, ADMIN_LIST_SET, 0);
    Pump();
    EXPECT_EQ("Povoleno", rights->valueFields[1].GetText().str());
    EXPECT_EQ(1, gRightSkladRW);
    // Admin's rights never change; Del and F2 only advise.
    Select(rights, 1);
    Expect("Pro uživatele Admin nelze změnit uživatelská práva");
    rights->toggles[0].SetFocus();
    rights->SendMessage(WM_COMMAND, ADMIN_LIST_SET, 0);
    Expect("Uživatele smažete ve Správě uživatelů. Všechna nastavení práv odstraněného uživatele budou "
           "automaticky smazána.");
    plat::KeyPress(&rights->list, VK_DELETE);
    Expect("Nového uživatele založíte ve Správě uživatelů. Všechna práva nového uživatele budou prvotně "
           "nastavena na hodnotu zakázáno.");
    plat::KeyPress(&rights->list, VK_F2);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"Admin", "1", "1", "1", "1", "1", "1", "1", "1"}), Grants("Admin"));
    // Only Admin's row is left, so neither the failed toggle nor F2 added one.
    EXPECT_EQ("1", Count("USERS_GRANTS"));
    for (const auto& box : responder.Boxes()) {
        // The failed write above is a database error with its own caption; the other boxes are
        // advice.
        if (box.captionUtf8 != u8"Chyba databáze") {
            EXPECT_EQ("Poradce", box.captionUtf8) << box.textUtf8;
        }
    }
}

// The order matters: the first case needs Admin without a password, the next two must leave his
// hash untouched, and the last one clears it. Each case opens and destroys its own menu.
TEST_F(AdminWindowsTest, SwitchingSigningInOffInItsFourCases) {
    {
        SCOPED_TRACE("Admin has no password: the button leads to the users window");
        WndAdminMenu* menu = Menu();
        Expect(
            "Pro zapnutí přihlašování do aplikace nastavte heslo pro uživatele s uživatelským jménem Admin "
            "tlačítkem Nastavit heslo.");
        menu->SendMessage(WM_COMMAND, ADMIN_SIGNIN_SWITCH, 0);
        Pump();
        EXPECT_TRUE(menu->InModalState()) << "the users window is open over it";
        menu->DestroyWindow();
        Pump();
    }
    SetAdminPassword("admin1");
    const std::string hash = Password(1);
    {
        SCOPED_TRACE("another user");
        // The administration right alone is not enough: Eva can open the menu, but the switch
        // looks at the user name.
        gUserName = "Eva";
        WndAdminMenu* menu = Menu();
        EXPECT_EQ("Vypnout přihlašování", Text(menu->switchButton));
        Expect("Přihlašování může vypnout pouze uživatel s uživatelským jménem Admin.\n\nNyní jste přihlášen "
               "jako "
               "Eva. \n\nPro vypnutí");
        menu->SendMessage(WM_COMMAND, ADMIN_SIGNIN_SWITCH, 0);
        menu->DestroyWindow();
        Pump();
        EXPECT_EQ(hash, Password(1));
    }
    gUserName = "Admin";
    // Makes the session look like Admin's after signing in. The fixture leaves this empty, so
    // without the line the last check of the Yes case would prove nothing.
    gUserPasswordEnc = hash.c_str();
    {
        SCOPED_TRACE("Admin says No");
        WndAdminMenu* menu = Menu();
        Expect("Opravdu vypnout povinost přihlašování do aplikace?", IDNO);
        Expect(
            "Povinnost přihlašování do aplikace nebyla vypnuta. Všechna nastavení hesel i uživatelských práv "
            "byla zachována.");
        menu->SendMessage(WM_COMMAND, ADMIN_SIGNIN_SWITCH, 0);
        menu->DestroyWindow();
        Pump();
        EXPECT_EQ(hash, Password(1));
    }
    {
        SCOPED_TRACE("Admin says Yes");
        WndAdminMenu* menu = Menu();
        Expect("Opravdu vypnout povinost přihlašování do aplikace?", IDYES);
        Expect("Přihlašování do aplikace bylo vypnuto uživatelem s uživatelským jménem Admin.");
        menu->SendMessage(WM_COMMAND, ADMIN_SIGNIN_SWITCH, 0);
        menu->DestroyWindow();
        Pump();
        EXPECT_EQ("", Password(1));
        // The session's copy must be emptied together with the row, or the two would disagree
        // about whether Admin has a password.
        EXPECT_EQ("", gUserPasswordEnc.str());
    }
    // The boxes are not cleared between the cases, so this covers all four.
    for (const auto& box : responder.Boxes())
        EXPECT_EQ(plat::Cp1250ToUtf8("Modul správy uživatelských práv"), box.captionUtf8) << box.textUtf8;
}

// Admin's password set in the users window of the open menu: once that window closes the switch
// reads "Vypnout přihlašování" and offers to switch signing in off; switched off in the same menu,
// it reads "Zapnout přihlašování" again and leads to setting the password.
TEST_F(AdminWindowsTest, TheSwitchTellsAdminsPasswordAsTheSameMenuLeftIt) {
    WndAdminMenu* menu = Menu();
    ASSERT_EQ("Zapnout přihlašování", Text(menu->switchButton));
    WndAdminUzivatele* users = Track(menu->OpenUsersWindow());
    ASSERT_NE(nullptr, users);
    Select(users, 1); // Admin
    users->SendMessage(WM_COMMAND, ADMIN_LIST_SET, 0);
    Pump();
    Answer(users->passwordPrompt, "admin1");
    Answer(users->passwordPrompt, "admin1");
    ASSERT_EQ(nullptr, users->passwordPrompt);
    ASSERT_NE("", Password(1));
    // Sets the session's copy to the new hash, as if Admin had signed in with it, before the menu
    // is used again.
    gUserPasswordEnc = Password(1).c_str();
    plat::KeyPress(users, VK_ESCAPE);
    Pump();
    ASSERT_FALSE(menu->InModalState()) << "the users window closed";
    // The second case starts where the first one ends, so the caption after the first is the one
    // the second expects before its press.
    const struct {
        const char* what;
        const char* caption; // the switch's caption before it is pressed
        std::vector<std::pair<const char*, int>> boxes;
        const char* after; // its caption afterwards
    } cases[] = {
        {"the password set",
         "Vypnout přihlašování",
         {{"Opravdu vypnout povinost přihlašování do aplikace?", IDYES},
          {"Přihlašování do aplikace bylo vypnuto uživatelem s uživatelským jménem Admin.", IDOK}},
         "Zapnout přihlašování"},
        {"signing in switched off",
         "Zapnout přihlašování",
         {{"Pro zapnutí přihlašování do aplikace nastavte heslo pro uživatele s uživatelským jménem Admin "
           "tlačítkem Nastavit heslo.",
           IDOK}},
         "Zapnout přihlašování"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.Clear();
        EXPECT_EQ(c.caption, Text(menu->switchButton));
        std::vector<std::string> expected;
        for (const auto& [text, answer] : c.boxes) {
            Expect(text, answer);
            expected.push_back(text);
        }
        menu->SendMessage(WM_COMMAND, ADMIN_SIGNIN_SWITCH, 0);
        Pump();
        const std::vector<std::string> shown = BoxTexts();
        // ASSERT, since the loop below indexes both lists with the same counter.
        ASSERT_EQ(expected.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(0u, shown[i].rfind(expected[i], 0)) << shown[i];
        EXPECT_EQ(c.after, Text(menu->switchButton));
    }
    EXPECT_EQ("", Password(1));
    EXPECT_TRUE(menu->InModalState()) << "the users window is open over it";
    menu->DestroyWindow();
    Pump();
}

// The users list's "Export dat" writes the names but none of the stored password hashes.
TEST_F(AdminWindowsTest, TheUsersExportLeavesThePasswordHashesOut) {
    AddUser(2, "Eva Malá", "Eva", "tajne-heslo");
    const std::string hash = Password(2);
    // An empty string is found in any text, so the search for the hash below needs a real one.
    ASSERT_FALSE(hash.empty());
    WndAdminUzivatele* users = Track(Menu()->OpenUsersWindow());
    ASSERT_NE(nullptr, users);
    users->SendMessage(WM_COMMAND, 11, 0); // "Export dat"
    Pump();
    // The command returns no pointer, so the new window is taken as the active one; the cast gives
    // null if that is a window of another type.
    auto* window = dynamic_cast<QuorvelDwExportDatWnd*>(CWnd::GetActiveWindow());
    ASSERT_NE(nullptr, window);
    // At the front, as Track does it, so that it is destroyed before the users window under it.
    opened.insert(opened.begin(), window->m_hWnd);
    for (int format : {2, 3, 4}) {
        responder.Answer("", IDNO);
        window->SendMessage(WM_COMMAND, format, 0);
        Pump();
    }
    for (const char* extension : {"csv", "htm", "xml"}) {
        const CString file = ExportFileName(users->store->path, extension);
        std::ifstream in(plat::NativePath(file), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(std::string::npos, text.find("Eva Malá")) << extension;
        // The column names are written to the files, which gives the next check its meaning:
        // PASSWORD is missing because the column was left out, not because there are no headings.
        EXPECT_NE(std::string::npos, text.find("USERNAME")) << extension;
        EXPECT_EQ(std::string::npos, text.find("PASSWORD")) << extension;
        EXPECT_EQ(std::string::npos, text.find(hash)) << extension;
    }
}

TEST_F(AdminWindowsTest, F6ShowsTheOwnPrintoutsOfBothWindows) {
    // One right granted and seven refused, so the rights printout has a "Ne" to show beside "Ano";
    // Admin has every right and would give only the latter.
    AddUser(2, "Eva Malá", "Eva", "", "1, 0, 0, 0, 0, 0, 0, 0");
    const std::string today = FormatDateInt(TodayInt()).str();
    WndAdminMenu* menu = Menu();
    WndAdminUzivatele* users = Track(menu->OpenUsersWindow());
    ASSERT_NE(nullptr, users);
    plat::KeyPress(&users->list, VK_F6);
    Pump();
    EXPECT_NE(nullptr, users->documentViewer);
    // The heading carries the day of printing, so the expected date is built with the same date
    // functions.
    EXPECT_NE(std::string::npos, users->ownPrintoutText.str().find("Seznam uživatelů:     " + today));
    EXPECT_NE(std::string::npos, users->ownPrintoutText.str().find("Eva Malá"));
    users->DestroyWindow();
    Pump();
    WndAdminPrava* rights = Track(menu->OpenRightsWindow());
    ASSERT_NE(nullptr, rights);
    plat::KeyPress(&rights->list, VK_F6);
    Pump();
    EXPECT_NE(nullptr, rights->documentViewer);
    const std::string text = rights->ownPrintoutText.str();
    EXPECT_NE(std::string::npos, text.find("Seznam uživatelů a nastavených práv:     " + today));
    EXPECT_NE(std::string::npos, text.find("Úč. jedn."));
    EXPECT_NE(std::string::npos, text.find("Ano"));
    EXPECT_NE(std::string::npos, text.find("Ne"));
}

} // namespace
