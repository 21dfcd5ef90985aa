// Passwords, right flags, the administrators' names and the refusal texts, on copies of the
// template database.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/PasswordHash.h"
#include "app/SignInRules.h"
#include "app/UserRights.h"

using namespace QuorvelUniDLL;
using fbtest::Exec;

namespace {

// The salt makes two hashes of one password differ, so a check must go through VerifyPassword and
// can never compare two hashes as text.
TEST(PasswordHash, HashesAreSaltedYescryptAndVerifyOnlyTheirPassword) {
    const CString first = HashPassword("tajne123");
    const CString second = HashPassword("tajne123");
    EXPECT_EQ(0, first.str().rfind("$y$", 0)) << first.str();
    EXPECT_NE(first.str(), second.str()) << "a fresh salt for every hash";
    EXPECT_TRUE(VerifyPassword("tajne123", first));
    EXPECT_TRUE(VerifyPassword("tajne123", second));
    EXPECT_FALSE(VerifyPassword("tajne124", first));
    // A typed text that is only the beginning of the password is refused, as is one with a
    // different last character.
    EXPECT_FALSE(VerifyPassword("tajne12", first));
    EXPECT_FALSE(VerifyPassword("", first));
    // Czech letters are hashed as their code page 1250 bytes.
    EXPECT_TRUE(VerifyPassword("žluťoučký", HashPassword("žluťoučký")));
}

TEST(PasswordHash, AnEmptyPasswordMeansNoneAndANonHashNeverVerifies) {
    // An empty password is stored as an empty string and not as a hash of nothing. Other code can
    // therefore tell that a user has no password by looking at the cell.
    EXPECT_EQ("", HashPassword("").str());
    EXPECT_TRUE(VerifyPassword("", ""));
    EXPECT_FALSE(VerifyPassword("heslo", ""));
    // Each stored value is non-empty but no yescrypt hash, so it must refuse even the text it
    // equals. The bare prefix "$y$" matches neither an empty password nor itself.
    const struct {
        const char* stored;
        const char* typed;
    } nonHashes[] = {
        {"heslo", "heslo"},                          // plain text
        {"112x 97x 115x", "pas"},                    // the old scrambled numbers
        {"$1$abcdefgh$abcdefghijklmnopqrstuv", "x"}, // another method
        {"$y$", ""},
        {"$y$", "$y$"},
    };
    for (const auto& c : nonHashes)
        EXPECT_FALSE(VerifyPassword(c.typed, c.stored)) << c.stored;
}

TEST(PasswordHash, TheKeptPasswordIsWiped) {
    KeepSignedInPassword("abcd");
    EXPECT_EQ("abcd", SignedInPassword().str());
    // A second call replaces the kept text entirely; nothing of "abcd" remains in what is
    // returned.
    KeepSignedInPassword("efgh");
    EXPECT_EQ("efgh", SignedInPassword().str());
    WipeSignedInPassword();
    EXPECT_EQ("", SignedInPassword().str());
}

// The text is the user's name, the phrase of the module, the fixed reason and the administrators.
// The expected string is assembled in full, so a changed space or line break fails too.
TEST(AccessDenied, EveryModuleHasItsPhraseAndTheAdministrators) {
    const struct {
        AccessModule module;
        const char* phrase;
    } cases[] = {
        {ACCESS_WAREHOUSE, "nemá povolen vstup do správy skladu."},
        {ACCESS_RECEIVABLES, "nemá povolen vstup do modulu Pohledávky."},
        {ACCESS_STOCK_RECEIPTS, "nemá povoleny příjmy do skladu."},
        {ACCESS_STOCK_ISSUES, "nemá povoleny výdeje ze skladu."},
        {ACCESS_INVOICE_FROM_WAREHOUSE, "nemá povoleny výdeje ze skladu. Můžete fakturovat pouze z ceníku"},
        {ACCESS_DATA, "nemá povolen vstup do modulu Správa dat."},
        {ACCESS_USERS, "nemá povolen vstup do modulu Správa uživatelů."},
        {ACCESS_COMPANY_SWITCH, "nemá povoleno přepínání na jinou účetní jednotku."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string("Přihlášený uživatel Novák ") + c.phrase +
                      "\n\nDŮVOD: Administrátor vám prozatím nepovolil přístup pro tuto funkci programu."
                      "\n\nVašimi administrátory jsou: Admin, Eva",
                  AccessDeniedText(c.module, "Novák", "Admin, Eva").str());
    // Without administrators the last label stays, with its closing space and nothing after it.
    EXPECT_EQ(std::string("Přihlášený uživatel Novák nemá povolen vstup do správy skladu.\n\nDŮVOD: "
                          "Administrátor vám prozatím nepovolil přístup pro tuto funkci programu.\n\n"
                          "Vašimi administrátory jsou: "),
              AccessDeniedText(ACCESS_WAREHOUSE, "Novák", "").str());
}

class UserRightsTest : public apptest::CompanyTest {
protected:
    // 7 is a value that no rights row here holds. A flag that loading forgets to set therefore
    // shows up as 7 instead of passing for a 0 or 1.
    void SetUp() override {
        CompanyTest::SetUp();
        gUserName = " ";
        SetFlags(7);
    }
    // An empty path means the test's own database. Another path opens a store on a copy, as the
    // sign-in test at the end needs.
    std::unique_ptr<QuorvelDw> Store(const char* table, const char* select, int kind = DB_KIND_COMPANY,
                                     const std::string& path = "") {
        return std::make_unique<QuorvelDw>(table, select, "SYSDBA", "", "",
                                           (path.empty() ? file : path).c_str(), kind, true);
    }
    static void SetFlags(int value) {
        for (int32_t* f : Flags())
            *f = value;
    }
    // The order is that of the rights columns in USERS_GRANTS, so the values of an INSERT after
    // the name can be compared with FlagValues position by position. A new flag must be put in its
    // column's place.
    static std::vector<int32_t*> Flags() {
        return {&gRightSkladRW,           &gRightKasaRW,
                &gRightKnihaPohledavekRW, &gRightSkladovaPrijemkaRW,
                &gRightSkladovaVydejkaRW, &gRightZalohovani,
                &gRightAdministrace,      &gRightPrepnutiUcetniJednotky};
    }
    static std::vector<int> FlagValues() {
        std::vector<int> v;
        for (int32_t* f : Flags())
            v.push_back(*f);
        return v;
    }
};

// The result is 0 when the user has a rights row and 1 when not. The rights come from USERS_GRANTS
// even though the store passed in is one of USERS_QV.
TEST_F(UserRightsTest, LoadUserRightsTakesTheRowAndClearsEveryFlagWithoutOne) {
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Eva', 1, 0, 1, 0, 1, 0, 1, 0, 0, 2)");
    auto anyStore = Store("USERS_QV", "SELECT * FROM USERS_QV");
    EXPECT_EQ(0, LoadUserRights(anyStore.get(), "Eva"));
    EXPECT_EQ("Eva", gUserName.str());
    // The first eight values of the INSERT above. The last two, a further column and the key, have
    // no flag.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}), FlagValues());

    EXPECT_EQ(0, LoadUserRights(anyStore.get(), "Admin"));
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}), FlagValues());
    // A user without a rights row keeps nothing of the user before.
    EXPECT_EQ(1, LoadUserRights(anyStore.get(), "Karel"));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}), FlagValues());
    // The signed-in name changes only when a row was found; here it is still that of the last
    // successful load.
    EXPECT_EQ("Admin", gUserName.str());
    // The name is a bound value, never part of the statement.
    EXPECT_EQ(1, LoadUserRights(anyStore.get(), "x' OR '1'='1"));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}), FlagValues());
}

TEST_F(UserRightsTest, AdministratorNamesInTableOrderJoinedOrEmpty) {
    auto anyStore = Store("USERS_QV", "SELECT * FROM USERS_QV");
    EXPECT_EQ("Admin", GetAdministratorNames(anyStore.get()).str());
    // Administration is the seventh value. Eva's 2 counts as well as a 1, while Karel below has
    // nearly every other right but 0 here and is left out.
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Eva', 0, 0, 0, 0, 0, 0, 2, 0, 0, 2)");
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Karel', 1, 1, 1, 1, 1, 1, 0, 1, 0, 3)");
    Exec(Db(), "INSERT INTO USERS_GRANTS VALUES ('Šárka', 0, 0, 0, 0, 0, 0, 1, 0, 0, 4)");
    EXPECT_EQ("Admin, Eva, Šárka", GetAdministratorNames(anyStore.get()).str());
    Exec(Db(), "UPDATE USERS_GRANTS SET ADMINISTRACE = 0");
    EXPECT_EQ("", GetAdministratorNames(anyStore.get()).str());
}

// A right of 1 or more passes silently, and 0 refuses with one message box.
TEST_F(UserRightsTest, CheckAccessRightShowsTheRefusalOnlyBelowOne) {
    auto anyStore = Store("USERS_QV", "SELECT * FROM USERS_QV");
    gUserName = "Eva";
    EXPECT_TRUE(CheckAccessRight(1, ACCESS_DATA, anyStore.get(), nullptr));
    EXPECT_TRUE(CheckAccessRight(2, ACCESS_DATA, anyStore.get(), nullptr));
    EXPECT_TRUE(responder.Boxes().empty());
    responder.Answer(plat::Cp1250ToUtf8("Přihlášený uživatel Eva nemá povolen vstup do modulu Správa dat."),
                     IDOK);
    EXPECT_FALSE(CheckAccessRight(0, ACCESS_DATA, anyStore.get(), nullptr));
    // Stops the test here when no box came up, since the lines below read the first one.
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(plat::Cp1250ToUtf8("Modul správy uživatelských práv"), responder.Boxes()[0].captionUtf8);
    EXPECT_EQ(MB_OK | MB_ICONINFORMATION, responder.Boxes()[0].type);
    // The names come from the database during the refusal, and the template holds only Admin as
    // administrator.
    EXPECT_NE(std::string::npos,
              responder.Boxes()[0].textUtf8.find(plat::Cp1250ToUtf8("Vašimi administrátory jsou: Admin")));
}

TEST_F(UserRightsTest, TheHandOffSignsAdminInAtOnceOnlyWithAnEmptyPassword) {
    auto admin = Store("USERS_QV", ADMIN_ROW_SELECT);
    EXPECT_TRUE(AdminSignsInAtOnce(*admin)) << "the template's Admin has no password";
    // Any non-empty cell blocks the immediate sign-in, even one that is no valid hash.
    Exec(Db(), "UPDATE USERS_QV SET PASSWORD = 'x' WHERE USERNAME = 'Admin'");
    // A new store is opened for each check, because the first one still holds the row as it was
    // read before the update.
    EXPECT_FALSE(AdminSignsInAtOnce(*Store("USERS_QV", ADMIN_ROW_SELECT)));
    Exec(Db(), "DELETE FROM USERS_QV WHERE USERNAME = 'Admin'");
    // With no Admin row there is nobody to sign in, so a missing row must not be taken for an
    // empty password.
    EXPECT_FALSE(AdminSignsInAtOnce(*Store("USERS_QV", ADMIN_ROW_SELECT)));
}

// Both users share one password but have different hashes. The result is the position in the
// store, with Admin at 0, Eva at 1 and Karel at 2, or -1. Asking for Karel must pass over Eva's
// row although her password matches too.
TEST_F(UserRightsTest, ASignInRowNeedsTheNameAndThePassword) {
    const std::string hash = HashPassword("spolecne").str();
    Exec(Db(), "INSERT INTO USERS_QV VALUES ('Eva Malá', '', 'Eva', '" + hash + "', 0, 2)");
    Exec(Db(), "INSERT INTO USERS_QV VALUES ('Karel Velký', '', 'Karel', '" + HashPassword("spolecne").str() +
                   "', 0, 3)");
    auto users = Store("USERS_QV", "SELECT * FROM USERS_QV ORDER BY INDEXZAZNAMU");
    EXPECT_EQ(2, FindSignInRow(*users, "Karel", "spolecne"));
    EXPECT_EQ(1, FindSignInRow(*users, "Eva", "spolecne"));
    EXPECT_EQ(-1, FindSignInRow(*users, "Eva", "jine"));
    EXPECT_EQ(-1, FindSignInRow(*users, "eva", "spolecne")) << "names are compared exactly";
    // Admin's stored password is empty, and a typed password does not match it.
    EXPECT_EQ(-1, FindSignInRow(*users, "Admin", "spolecne"));
}

// The result is 2 when name and kept password both match, 1 when the name exists but the password
// differs, and 0 when the other company has no such user.
TEST_F(UserRightsTest, CheckUserPasswordComparesTheKeptPasswordWithTheOtherCompanysHash) {
    const std::string other = folder.File("druha.fdb");
    std::filesystem::copy_file(file, other);
    {
        auto db2 = IBPP::DatabaseFactory("", other, "SYSDBA", "", "", "WIN1250", "");
        db2->Connect();
        Exec(db2,
             "INSERT INTO USERS_QV VALUES ('Eva', '', 'Eva', '" + HashPassword("heslo1").str() + "', 0, 2)");
        Exec(db2, "INSERT INTO USERS_QV VALUES ('Jan', '', 'Jan', '', 0, 3)");
        db2->Disconnect();
    }
    auto anyStore = Store("USERS_QV", "SELECT * FROM USERS_QV");
    KeepSignedInPassword("heslo1");
    EXPECT_EQ(2, CheckUserPassword("Eva", other.c_str(), anyStore.get()));
    EXPECT_EQ(1, CheckUserPassword("Jan", other.c_str(), anyStore.get()));
    EXPECT_EQ(0, CheckUserPassword("Petr", other.c_str(), anyStore.get()));
    // Eva was added to the copy only. The path decides which company is searched, not the store.
    EXPECT_EQ(0, CheckUserPassword("Eva", file.c_str(), anyStore.get())) << "not in this company";
    KeepSignedInPassword("heslo2");
    EXPECT_EQ(1, CheckUserPassword("Eva", other.c_str(), anyStore.get()));
    WipeSignedInPassword();
    // Jan has no password. He gave 1 while "heslo1" was kept and gives 2 now that the kept text is
    // empty.
    EXPECT_EQ(2, CheckUserPassword("Jan", other.c_str(), anyStore.get())) << "empty matches only empty";
    EXPECT_EQ(1, CheckUserPassword("Eva", other.c_str(), anyStore.get()));

    // Only Admin's password counts: the copy asks for no sign-in although Eva has a hash there.
    EXPECT_FALSE(IsLoginRequired(other.c_str(), anyStore.get()));
    Exec(Db(),
         "UPDATE USERS_QV SET PASSWORD = '" + HashPassword("x1234").str() + "' WHERE USERNAME = 'Admin'");
    EXPECT_TRUE(IsLoginRequired(file.c_str(), anyStore.get()));
    // The update reached only the first database, so the copy still answers no while the store
    // passed in is the same.
    EXPECT_FALSE(IsLoginRequired(other.c_str(), anyStore.get()));

    // A database without the users table asks for no sign-in, and says nothing.
    const std::string old = folder.File("stara.fdb");
    // The copy is made after Admin got a password, so it would ask for a sign-in if the table were
    // still there. The answer below comes from the missing table alone.
    std::filesystem::copy_file(file, old);
    {
        auto db3 = IBPP::DatabaseFactory("", old, "SYSDBA", "", "", "WIN1250", "");
        db3->Connect();
        Exec(db3, "DROP TABLE USERS_QV");
        db3->Disconnect();
    }
    // Opened on another table, since a store of USERS_QV could no longer read its rows from this
    // database.
    auto oldStore = Store("ADRESY", "SELECT * FROM ADRESY", DB_KIND_COMPANY, old);
    EXPECT_FALSE(IsLoginRequired(old.c_str(), oldStore.get()));
    EXPECT_TRUE(responder.Boxes().empty());
}

} // namespace
