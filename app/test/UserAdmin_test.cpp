// The users and rights rules without windows: new passwords, unique sign-in names, deleting a
// user with the rights row, the rights rows added on closing, flipping rights, switching signing
// in off and the two printouts, on copies of the template database.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "DwFixture.h"
#include "app/AdminPrintouts.h"
#include "app/PasswordHash.h"
#include "app/RightsAdminRules.h"
#include "app/UserAdminRules.h"
#include "app/UserRights.h"

using namespace QuorvelUniDLL;
using apptest::Rows;
using fbtest::Exec;

namespace {

// The shortest values that pass are a name of 3 characters and a password of 4: "Ev" is refused
// and "Eva" accepted, "abc" is refused and "abcd" accepted. A row with two faults pins the order
// of the tests, as "Ž" with an empty password reports the name and not the password.
TEST(UserAdminRules, NewPasswordChecksInOrder) {
    const struct {
        const char* userName;
        const char* password;
        NewPasswordCheck expected;
    } cases[] = {
        {"", "heslo", NEW_PASSWORD_NO_USER_NAME},
        {"", "abc", NEW_PASSWORD_NO_USER_NAME}, // the name is tested first
        {"Ev", "heslo", NEW_PASSWORD_SHORT_USER_NAME},
        {"Ž", "", NEW_PASSWORD_SHORT_USER_NAME},
        {"Eva", "abc", NEW_PASSWORD_SHORT},
        {"Eva", "", NEW_PASSWORD_SHORT},
        {"Eva", "abcd", NEW_PASSWORD_OK},
        {"Šár", "řžčš", NEW_PASSWORD_OK}, // characters of code page 1250, one byte each
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CheckNewPassword(c.userName, c.password)) << c.userName << " " << c.password;
}

// The tests change rows with plain SQL through Db() and then open stores on the same file by path.
// A store is therefore made after the rows it should hold, and what it wrote is read back with
// Rows rather than from its own memory.
class UserAdminTest : public apptest::CompanyTest {
protected:
    // gUserName is a global that outlives a test, and one test below sets it to "Eva". Setting it
    // after the base set-up gives each test the same signed-in user.
    void SetUp() override {
        CompanyTest::SetUp();
        gUserName = "Admin";
    }
    // The order by key makes positions predictable: Admin comes first at index 0, and the user
    // added with key 2 is at index 1. The tests index records and viewOrder on that basis.
    std::unique_ptr<QuorvelDw> Users() {
        return std::make_unique<QuorvelDw>("USERS_QV", "SELECT * FROM USERS_QV ORDER BY INDEXZAZNAMU",
                                           "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
    }
    std::unique_ptr<QuorvelDw> Grants() {
        return std::make_unique<QuorvelDw>("USERS_GRANTS", "SELECT * FROM USERS_GRANTS", "SYSDBA", "", "",
                                           file.c_str(), DB_KIND_COMPANY, true);
    }
    // The values are pasted into the statement, so none may hold an apostrophe. The password is
    // stored as given, and a caller that wants a hash passes one. The mail address is never empty:
    // an empty sign-in name still gives "@firma.cz".
    void AddUser(int key, const std::string& name, const std::string& userName, const std::string& password) {
        Exec(Db(), "INSERT INTO USERS_QV VALUES ('" + name + "', '" + userName + "@firma.cz', '" + userName +
                       "', '" + password + "', 0, " + std::to_string(key) + ")");
    }
    // Cell 0 is the name and cells 1 to 8 are the rights, in the same numbering that FlipRight
    // takes as its column. Sorting by name puts Admin before Eva, so with those two rows Eva is
    // row 1.
    std::vector<std::vector<std::string>> GrantRows() {
        return Rows(Db(),
                    "SELECT USERNAME, SKLADRW, KASARW, KNIHAPOHLEDAVEKRW, SKLADOVAPRIJEMKARW, "
                    "SKLADOVAVYDEJKARW, ZALOHOVANI, ADMINISTRACE, PREPNUTIUCETNIJEDNOTKY FROM USERS_GRANTS "
                    "ORDER BY USERNAME");
    }
    // Must be called before the action under test, because the message box is answered while that
    // action runs. The fragment is converted because the responder works with UTF-8 text while
    // these sources hold code page 1250.
    void Expect(const char* cp1250Fragment) { responder.Answer(plat::Cp1250ToUtf8(cp1250Fragment), IDOK); }
};

TEST_F(UserAdminTest, APasswordIsStoredAsAHashAndAFailedWriteKeepsTheOldCell) {
    AddUser(2, "Eva Malá", "Eva", "");
    auto users = Users();
    // The second argument is the row's key, not its position: key 2 is the record at index 1.
    // Success returns 0.
    ASSERT_EQ(0, StoreUserPassword(*users, 2, "heslo1"));
    const std::string stored = Rows(Db(), "SELECT PASSWORD FROM USERS_QV WHERE INDEXZAZNAMU = 2")[0][0];
    // Searching backwards from position 0 can only match at the very start, so 0 means that the
    // cell begins with the yescrypt prefix.
    EXPECT_EQ(0u, stored.rfind("$y$", 0));
    EXPECT_TRUE(VerifyPassword("heslo1", stored.c_str()));
    EXPECT_EQ(stored, users->records[1].cells[UQ_PASSWORD].strVal.str());
    // The row went meanwhile: the write is refused and memory keeps the stored hash.
    Exec(Db(), "DELETE FROM USERS_QV WHERE INDEXZAZNAMU = 2");
    Expect("Záznam 2 tabulky USERS_QV v databázi již není");
    // The database is written before the cell changes. If memory changed first, this failure would
    // leave the store showing a hash that no row holds.
    EXPECT_EQ(-1, StoreUserPassword(*users, 2, "heslo2"));
    EXPECT_EQ(stored, users->records[1].cells[UQ_PASSWORD].strVal.str());
}

TEST_F(UserAdminTest, ASignInNameOfAnotherRowIsTaken) {
    AddUser(2, "Eva Malá", "Eva", "");
    auto users = Users();
    // The key names the row being edited, which is left out of the search. Admin's name belongs to
    // another row than 2, so it is taken.
    EXPECT_TRUE(UserNameTakenByOther(*users, "Admin", 2));
    EXPECT_FALSE(UserNameTakenByOther(*users, "Eva", 2)) << "its own name";
    EXPECT_TRUE(UserNameTakenByOther(*users, "Eva", 1));
    // The comparison is exact, so "eva" does not collide with the existing "Eva".
    EXPECT_FALSE(UserNameTakenByOther(*users, "eva", 1));
}

TEST_F(UserAdminTest, DeletingAUserTakesBothRowsOrNeither) {
    AddUser(2, "Eva Malá", "Eva", "");
    AddUser(3, "Jan Dub", "Jan", "");
    // After the name come the eight rights in the order of GrantRows, one more column that
    // GrantRows does not read, and the key.
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Eva', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2)");
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Jan', 0, 0, 0, 0, 0, 0, 0, 0, 0, 3)");
    auto users = Users();
    EXPECT_TRUE(DeleteUserAndRights(*users, 2));
    EXPECT_EQ("0", Rows(Db(), "SELECT COUNT(*) FROM USERS_QV WHERE INDEXZAZNAMU = 2")[0][0]);
    EXPECT_EQ("0", Rows(Db(), "SELECT COUNT(*) FROM USERS_GRANTS WHERE USERNAME = 'Eva'")[0][0]);
    // A rights DELETE that fails keeps the user too.
    Exec(Db(), "CREATE EXCEPTION NO_DELETE 'zamceno'");
    // The trigger raises the exception before a rights row goes, which makes the second half of
    // the deletion fail on demand while the user's own row could still be deleted.
    Exec(Db(), "CREATE TRIGGER KEEP_GRANTS FOR USERS_GRANTS BEFORE DELETE AS BEGIN EXCEPTION NO_DELETE; END");
    // The connection that created the trigger is closed and its handle emptied, so the counts
    // below are not read through it.
    Db()->Disconnect();
    db = IBPP::Database();
    responder.Answer("zamceno", IDOK);
    EXPECT_FALSE(DeleteUserAndRights(*users, 3));
    // Both counts must still be 1. A user without rights, or rights without a user, would mean the
    // two deletes were not undone together.
    EXPECT_EQ("1", Rows(Db(), "SELECT COUNT(*) FROM USERS_QV WHERE INDEXZAZNAMU = 3")[0][0]);
    EXPECT_EQ("1", Rows(Db(), "SELECT COUNT(*) FROM USERS_GRANTS WHERE USERNAME = 'Jan'")[0][0]);
}

// The closing step runs twice: first with no rights rows and an Admin without a password, then
// with the rows in place and a password set. The second run shows that it can be repeated without
// resetting what was granted.
TEST_F(UserAdminTest, ClosingAddsRightsRowsDropsEmptyRowsAndListsWhoCannotSignIn) {
    const struct {
        int key;
        const char* name;
        const char* userName;
        bool password;
    } rows[] = {
        {2, "Eva Malá", "Eva", true},
        {3, "Jan Dub", "Jan", false},  // no password
        {4, "Ota Krátký", "Ot", true}, // a short sign-in name
        {5, "", "", false},            // empty: dropped
        {6, "Bez Jména", "", false},   // no sign-in name: no rights row
    };
    for (const auto& r : rows)
        AddUser(r.key, r.name, r.userName, r.password ? HashPassword("heslo").str() : "");
    // AddUser gave this row the address "@firma.cz". With it the row would not be empty and would
    // not show the dropping.
    Exec(Db(), "UPDATE USERS_QV SET EMAIL = '' WHERE INDEXZAZNAMU = 5");
    // Admin's template row goes too, so the closing step has to create it again. Admin gets every
    // right set to 1, any other new row starts with zeros.
    Exec(Db(), "DELETE FROM USERS_GRANTS");
    {
        auto users = Users();
        const UsersClosingReport report = ReconcileUsersOnClose(*users);
        // Admin has no password yet, so signing in counts as off. The two lists are filled all the
        // same, and Admin is not named among those without a password.
        EXPECT_FALSE(report.signInOn);
        EXPECT_EQ("Jan Dub, uživatelské jméno: Jan\nBez Jména, uživatelské jméno: neuvedeno\n",
                  report.withoutPassword.str());
        // The limit is the same 3 characters as for a new password: "Ot" and the empty name are
        // listed, "Jan" is not.
        EXPECT_EQ("Ota Krátký\nBez Jména\n", report.shortNames.str());
        // Admin and the five added rows make 6, and dropping the empty one leaves 5 in memory as
        // well as in the table.
        EXPECT_EQ(5u, users->records.size());
    }
    EXPECT_EQ("0", Rows(Db(), "SELECT COUNT(*) FROM USERS_QV WHERE INDEXZAZNAMU = 5")[0][0]);
    const std::vector<std::vector<std::string>> expected{
        {"Admin", "1", "1", "1", "1", "1", "1", "1", "1"},
        {"Eva", "0", "0", "0", "0", "0", "0", "0", "0"},
        {"Jan", "0", "0", "0", "0", "0", "0", "0", "0"},
        {"Ot", "0", "0", "0", "0", "0", "0", "0", "0"},
    };
    EXPECT_EQ(expected, GrantRows());
    // Keys from the sequence, so the rows are rows of the store like any other.
    EXPECT_EQ("0", Rows(Db(), "SELECT COUNT(*) FROM USERS_GRANTS WHERE INDEXZAZNAMU IS NULL")[0][0]);

    // Admin with a password switches the warnings on; existing rows are left alone.
    Exec(Db(),
         "UPDATE USERS_QV SET PASSWORD = '" + HashPassword("admin1").str() + "' WHERE USERNAME = 'Admin'");
    Exec(Db(), "UPDATE USERS_GRANTS SET SKLADRW = 1 WHERE USERNAME = 'Eva'");
    auto users = Users();
    const UsersClosingReport report = ReconcileUsersOnClose(*users);
    EXPECT_TRUE(report.signInOn);
    // Row 1 is Eva and cell 1 is SKLADRW. A step that rewrote existing rows would have put the 0
    // back.
    EXPECT_EQ("1", GrantRows()[1][1]);
}

TEST_F(UserAdminTest, FlipRightWritesItsColumnRefusesAdminAndKeepsTheOldValueOnFailure) {
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Eva', 0, 0, 0, 0, 0, 0, 1, 0, 0, 2)");
    // Ordered by key, because FlipRight works on the row at currentPosition: Admin with key 1 is
    // position 0 and Eva with key 2 is position 1.
    auto grants =
        std::make_unique<QuorvelDw>("USERS_GRANTS", "SELECT * FROM USERS_GRANTS ORDER BY INDEXZAZNAMU",
                                    "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
    gUserName = "Eva";
    // Eva is the signed-in user here, so flipping her rights must also change the global flags.
    // They start from her row, with only administration set.
    LoadUserRights(grants.get(), "Eva");
    grants->currentPosition = 0;
    EXPECT_EQ(FLIP_ADMIN_REFUSED, FlipRight(*grants, 1));
    EXPECT_EQ("1", GrantRows()[0][1]);
    grants->currentPosition = 1;
    for (int column = 1; column <= 8; ++column) {
        ASSERT_EQ(FLIP_WRITTEN, FlipRight(*grants, column));
        // The flips add up. Columns 1 to the current one are inverted, the rest keep their start
        // values, and column 7 is the one that began at 1. After column 3 the row reads 1 1 1 0 0
        // 0 1 0, which also proves that no neighbouring column was written.
        std::vector<std::string> expected{"Eva", "0", "0", "0", "0", "0", "0", "1", "0"};
        for (int c = 1; c <= column; ++c)
            expected[c] = c == 7 ? "0" : "1";
        EXPECT_EQ(expected, GrantRows()[1]) << "column " << column;
    }
    // Her own administration right went at once.
    EXPECT_EQ(0, gRightAdministrace);
    EXPECT_EQ(1, gRightSkladRW);
    // The row went meanwhile: the cell keeps its value.
    Exec(Db(), "DELETE FROM USERS_GRANTS WHERE USERNAME = 'Eva'");
    Expect("v databázi již není");
    EXPECT_EQ(FLIP_WRITE_FAILED, FlipRight(*grants, 1));
    EXPECT_EQ(1, grants->viewOrder[1]->cells[1].lVal);
    EXPECT_EQ(1, gRightSkladRW) << "nothing reloaded after a failed write";
}

TEST_F(UserAdminTest, SwitchingSignInOffEmptiesAdminsPassword) {
    Exec(Db(),
         "UPDATE USERS_QV SET PASSWORD = '" + HashPassword("admin1").str() + "' WHERE USERNAME = 'Admin'");
    auto users = Users();
    EXPECT_FALSE(SignInIsOff(*users));
    // The password lives in three places: the table, the global with the stored hash and the kept
    // typed text. Both globals are filled first, since otherwise finding them empty afterwards
    // would prove nothing.
    gUserPasswordEnc = users->records[0].cells[UQ_PASSWORD].strVal;
    KeepSignedInPassword("admin1");
    EXPECT_TRUE(SwitchSignInOff(*users));
    EXPECT_EQ("", Rows(Db(), "SELECT PASSWORD FROM USERS_QV WHERE USERNAME = 'Admin'")[0][0]);
    EXPECT_EQ("", gUserPasswordEnc.str());
    EXPECT_EQ("", SignedInPassword().str());
    EXPECT_TRUE(SignInIsOff(*users));
}

using dwtest::ExpectGolden;

TEST_F(UserAdminTest, PrintoutsOfEightyUsersBreakThePageAndNumberIt) {
    Exec(Db(), "DELETE FROM USERS_GRANTS");
    // These 79 users and Admin make 80 rows. The remainders vary the rights from row to row and
    // include the value 2: user5 gets 1 in the first right and 2 in the fourth.
    for (int i = 2; i <= 80; ++i) {
        const std::string n = std::to_string(i);
        AddUser(i, "Uživatel " + n, "user" + n, "");
        Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('user" + n + "', " + std::to_string(i % 2) + ", 0, 1, " +
                       std::to_string(i % 3) + ", 0, 1, 0, 1, 0, " + n + ")");
    }
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Admin', 1, 1, 1, 1, 1, 1, 1, 1, 0, 1)");
    auto users = Users();
    auto grants =
        std::make_unique<QuorvelDw>("USERS_GRANTS", "SELECT * FROM USERS_GRANTS ORDER BY INDEXZAZNAMU",
                                    "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY, true);
    // The fixed last argument keeps the text the same on every run, which the comparison with the
    // stored printouts needs.
    const CString usersText = BuildUsersPrintout(*users, false, 20261214);
    const CString rightsText = BuildRightsPrintout(*grants, false, 20261214);
    // Both printouts must fill exactly two numbered pages, so a change in row height or page
    // length shows here before the full comparison.
    for (const CString* t : {&usersText, &rightsText}) {
        EXPECT_NE(std::string::npos, t->str().find("-1-"));
        EXPECT_NE(std::string::npos, t->str().find("-2-"));
        EXPECT_EQ(std::string::npos, t->str().find("-3-"));
    }
    ExpectGolden("users_printout.kmx", usersText);
    ExpectGolden("rights_printout.kmx", rightsText);
    // While a search is active only the found rows are printed.
    users->viewOrder[4]->flags |= DW_REC_FOUND;
    const std::string found = BuildUsersPrintout(*users, true, 20261214).str();
    EXPECT_NE(std::string::npos, found.find("user5"));
    EXPECT_EQ(std::string::npos, found.find("user6"));
    EXPECT_EQ(std::string::npos, found.find("-2-"));
}

} // namespace
