// The company menu's rules: name checks, the switch decision and the box texts.
#include "app/CompanyRules.h"

#include <string>

#include <gtest/gtest.h>

using namespace QuorvelUniDLL;

// The cases lie on both sides of each limit: 100 characters pass and 101 are too long; a dot at
// the start is refused, dots further inside are not.
TEST(CompanyRules, NameChecks) {
    const struct {
        std::string name;
        CompanyNameCheck expected;
    } cases[] = {
        {"", CompanyNameCheck::empty},
        {std::string(100, 'a'), CompanyNameCheck::ok}, // the longest name
        {std::string(101, 'a'), CompanyNameCheck::tooLong},
        {"A/B", CompanyNameCheck::notAFolderName},
        {"A\\B", CompanyNameCheck::notAFolderName},
        {"..", CompanyNameCheck::notAFolderName},
        {".skryta", CompanyNameCheck::notAFolderName},
        {"Firma \"X\"", CompanyNameCheck::notAFolderName},
        {"a:b", CompanyNameCheck::notAFolderName},
        {"a*b?c<d>e|f", CompanyNameCheck::notAFolderName},
        {"Nová firma s.r.o.", CompanyNameCheck::ok}, // dots inside are fine
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CheckCompanyName(c.name.c_str())) << c.name;
    EXPECT_EQ(
        "Název účetní jednotky nesmí obsahovat znaky \\ / : * ? < > | ani uvozovky a nesmí začínat tečkou.",
        CompanyNameRefusalText(CompanyNameCheck::notAFolderName));
    EXPECT_EQ("", CompanyNameRefusalText(CompanyNameCheck::ok));
}

// Case and trailing blanks count, so the caller gets "not used" for a name that differs in nothing
// else.
TEST(CompanyRules, UsedNameComparesExactly) {
    const std::vector<CString> names = {"Hlavní firma", "Druhá"};
    EXPECT_TRUE(IsCompanyNameUsed(names, "Druhá"));
    EXPECT_FALSE(IsCompanyNameUsed(names, "druhá")); // differs in case: accepted
    EXPECT_FALSE(IsCompanyNameUsed(names, "Druhá "));
}

// The number goes into the name without leading zeros, and the path gets one backslash between
// folder and file.
TEST(CompanyRules, FileNames) {
    EXPECT_EQ("DATAQUORVEL7.FDB", CompanyDatabaseFileName(7));
    EXPECT_EQ("C:\\DataQuorvel\\DATAQUORVEL7.FDB",
              CompanyDatabasePath("C:\\DataQuorvel", "DATAQUORVEL7.FDB"));
}

// With false as the first argument the second one does not matter. With true it decides: 2 loads
// the target's rights, 1 asks for a new sign-in and 0 refuses.
TEST(CompanyRules, SwitchDecision) {
    EXPECT_EQ(SwitchSignIn::keepRights, DecideSwitchSignIn(false, 0));
    EXPECT_EQ(SwitchSignIn::keepRights, DecideSwitchSignIn(false, 1));
    EXPECT_EQ(SwitchSignIn::loadTargetRights, DecideSwitchSignIn(true, 2));
    EXPECT_EQ(SwitchSignIn::newSignIn, DecideSwitchSignIn(true, 1));
    EXPECT_EQ(SwitchSignIn::refused, DecideSwitchSignIn(true, 0));
}

TEST(CompanyRules, BoxTextsFollowThePlaceholder) {
    EXPECT_EQ("Druhá je právě zpracovávaná firma.", SameCompanyText("Druhá", "Druhá s.r.o."));
    // Find returns the position of the match, so 0 means that the text begins with these words; a
    // text without them gives -1 and fails as well. The placeholder as second argument selects
    // another text than a real company name does.
    EXPECT_EQ(0, SameCompanyText("Druhá", OWN_COMPANY_PLACEHOLDER).Find("Požadujete přepnutí"));
    EXPECT_EQ("Nyní pracujete s firmou Druhá", SwitchedText("Druhá", "Druhá s.r.o."));
    EXPECT_EQ(0,
              SwitchedText("Druhá", OWN_COMPANY_PLACEHOLDER).Find("Nyní pracujete s firmou Druhá.\nNázev"));
}
