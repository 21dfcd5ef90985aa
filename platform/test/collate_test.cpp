#include "plat/collate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/cstring.h"

namespace {

std::vector<std::string> Sorted(const std::vector<const char*>& texts) {
    std::vector<std::string> out;
    for (size_t i : plat::CollationOrderCp1250(texts))
        out.push_back(plat::Cp1250ToUtf8(texts[i]));
    return out;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(CzechOrder, NamesSortAsInACzechDirectory) {
    const std::vector<const char*> names = {"Adam",   "Ábel",    "Čech", "Chalupa", "Hora", "Dvořák", "dům",
                                            "Řezník", "Šťastný", "Úhel", "Zeman",   "Žába", "zebra",  "ĚMĚ"};
    EXPECT_EQ(
        (std::vector<std::string>{u8"Ábel", "Adam", u8"Čech", u8"dům", u8"Dvořák", u8"ĚMĚ", "Hora", "Chalupa",
                                  u8"Řezník", u8"Šťastný", u8"Úhel", "zebra", "Zeman", u8"Žába"}),
        Sorted(names));
}

TEST(CzechOrder, TextsEqualButForCaseKeepTheirOrder) {
    // "Novak" differs by its accent; the others only by case, so they stay as stored.
    EXPECT_EQ((std::vector<std::string>{u8"ČAJ", u8"čaj", "Novak", u8"novák", u8"NOVÁK", u8"Novák"}),
              Sorted({"novák", "ČAJ", "NOVÁK", "Novak", "Novák", "čaj"}));
    EXPECT_TRUE(plat::CollationOrderCp1250({}).empty());
}

TEST(CzechOrder, PairsCompareLikeTheSortedOrder) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"hrad", "chata", -1}, // "ch" is one letter after "h"
        {"cukr", "čaj", -1},   // "č" after every "c"
        {"rz", "řa", -1},      // "ř" after every "r"
        {"arb", "ára", 1},     // "á" counts as "a" until the rest is equal
        {"a", "á", -1},        // then the accent decides
        {"ÁBEL", "ábel", 0},   // case never decides
        {"Šťastný", "ŠŤASTNÝ", 0},
        {"zebra", "Žába", -1},
        {"", "a", -1},
        {nullptr, "", 0},
        {"Dům", "dum", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Cp1250ToUtf8(c.a ? c.a : "(null)") + " / " + plat::Cp1250ToUtf8(c.b));
        EXPECT_EQ(c.sign, Sign(plat::CollateNoCaseCp1250(c.a, c.b)));
        EXPECT_EQ(-c.sign, Sign(plat::CollateNoCaseCp1250(c.b, c.a)));
        if (c.a) {
            EXPECT_EQ(c.sign, Sign(CString(c.a).CollateNoCase(c.b)));
            const std::vector<size_t> order = plat::CollationOrderCp1250({c.a, c.b});
            EXPECT_EQ(c.sign > 0 ? 1u : 0u, order[0]);
        }
    }
}

} // namespace
