/*
 * Checks the rules of an input field without the control: which typed characters it takes, how its
 * text is rewritten or refused on leaving, how much of a paste fits, and where the keys move the
 * focus within a group. Typing tests feed characters one by one through a filter and hand the
 * resulting text to the leave rule, as a user's input would go. The older kind of field has its
 * own filter, leave and navigation functions, whose different results are pinned separately. Dates
 * depend on today, so the tests that complete them fix the local time first and release it at the
 * end.
 */
#include "ui/LabelRules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/thread.h"

namespace {

// Types the characters into a field whose caret stays at the end of its text, as the control
// would apply the filter's answers, and returns the text shown.
template <typename Filter> CString TypeInto(const char* typed, Filter filter) {
    // The filter sees the text as it was before the character, so its answer for one character can
    // depend on what was accepted earlier, such as a point already typed.
    CString text;
    for (const char* p = typed; *p; ++p) {
        // Plain char may be signed; without the cast a letter such as "ř" could reach the filter
        // as a negative number.
        const unsigned char c = static_cast<unsigned char>(*p);
        const LabelCharAction a = filter(text, c);
        switch (a.action) {
        // The text stays as it is and typing goes on with the next character, so "7x y" ends as
        // "7".
        case LabelCharAction::Refuse:
            break;
        case LabelCharAction::Insert:
            text += a.text;
            break;
        // The answer stands for the whole field and not just the new character: "01.02.2024"
        // followed by "5" becomes "5".
        case LabelCharAction::ReplaceAll:
            text = a.text;
            break;
        // The control itself would handle the character. Here 8 is Backspace and takes the last
        // character away, other codes are appended: "12", Backspace, "3" gives "13".
        case LabelCharAction::Pass:
            if (c == 8)
                text = text.Left(text.GetLength() - 1);
            else
                text += static_cast<char>(c);
            break;
        }
    }
    return text;
}

// One round of typing and leaving, for both the current and the older field. `shown` is the text
// after the last key and is also the input of the leave step that must give `afterLeave`.
struct TypingCase {
    QuorvelLabelKind kind;
    const char* typed;
    const char* shown;
    const char* afterLeave;
};

TEST(LabelRulesTest, TypingFiltersAndLeaveReformatByKind) {
    const TypingCase cases[] = {
        {QLK_AMOUNT, ",", "", ""},
        {QLK_AMOUNT, "12,5", "12.5", "12.50"},
        {QLK_AMOUNT, "12,5,3.", "12.53", "12.53"},
        {QLK_AMOUNT, "-3", "-3", "-3.00"},
        {QLK_AMOUNT, "1-2", "1-2", "1.00"},
        {QLK_AMOUNT, "2.345", "2.345", "2.35"},
        {QLK_AMOUNT, "7x y", "7", "7.00"},
        {QLK_AMOUNT, "12\b3", "13", "13.00"},
        {QLK_AMOUNT_3, "2.1234", "2.1234", "2.123"},
        {QLK_WHOLE_NUMBER, "12.7", "12.7", "12"},
        {QLK_WHOLE_NUMBER, "-", "-", "0"},
        {QLK_VAT_CODE, "s", "S", "S"},
        {QLK_VAT_CODE, "p", "p", "p"},
        {QLK_VAT_CODE, "P", "P", "P"},
        {QLK_VAT_CODE, "zd", "D", "D"},
        {QLK_VAT_CODE, "n0", "0", "0"},
        {QLK_VAT_CODE, "x1", "", ""},
        {QLK_DATE, "1.2.24", "1.2.24", "01.02.2024"},
        {QLK_DATE, "1,2,24", "1.2.24", "01.02.2024"},
        {QLK_DATE, "01.02.20245", "5", "05.06.2025"},
        {QLK_DATE, "01.02.2024.", ".", "05.06.2025"},
        {QLK_DATE, "1.2.3.4", "1.2.34", "01.02.2034"},
        {QLK_DATE, "1..2", "1.2", "01.02.2025"},
        {QLK_DATE, ".5", "5", "05.06.2025"},
        {QLK_DATE, "3a-b.4", "3.4", "03.04.2025"},
        {QLK_DATE, "31.4.2024", "31.4.2024", "30.04.2024"},
        {QLK_TEXT, "a\tb", "ab", "ab"},
        {QLK_TEXT_4, "ř č", "ř č", "ř č"},
        {QLK_EMAIL, "a@b.cz", "a@b.cz", "a@b.cz"},
        {QLK_PASSWORD, "tajne", "tajne", "tajne"},
        {10, "abc", "", ""},
        {QLK_SKIPPED, "abc", "", ""},
    };
    // Fixes today at 5 June 2025, which supplies the month and year of "5" as 05.06.2025. With the
    // real clock these rows would fail in another month.
    const plat::LocalTime now{2025, 6, 5, 10, 0, 0, 4};
    plat::SetFixedLocalTimeForTesting(&now);
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " typed \"" << c.typed << "\"");
        // The last argument is the switch that lets a date field take any character; it is off
        // here so that the date filter is at work.
        const CString shown = TypeInto(c.typed, [&](const CString& t, unsigned char ch) {
            return FilterLabelChar(c.kind, t, ch, false);
        });
        EXPECT_EQ(CString(c.shown), shown);
        // Works on the text left by the filter and not on the typed one, so a wrong filter answer
        // can make this check fail as well.
        EXPECT_EQ(CString(c.afterLeave), ReformatLabelOnLeave(c.kind, shown, false));
    }
    // Ends the fixed date so that it does not carry over into later tests. The checks above are
    // EXPECT ones, which do not leave the test, so this line is reached after a failed row too; an
    // ASSERT there could skip it.
    plat::SetFixedLocalTimeForTesting(nullptr);
}

// The third argument is the today switch. It fills an empty date only: an empty amount stays empty
// even with the switch on.
TEST(LabelRulesTest, EmptyDateGetsTodayOnlyWithTodaySwitch) {
    const plat::LocalTime now{2026, 12, 14, 8, 0, 0, 1};
    plat::SetFixedLocalTimeForTesting(&now);
    EXPECT_EQ(CString("14.12.2026"), ReformatLabelOnLeave(QLK_DATE, "", true));
    EXPECT_EQ(CString(""), ReformatLabelOnLeave(QLK_DATE, "", false));
    EXPECT_EQ(CString(""), ReformatLabelOnLeave(QLK_AMOUNT, "", true));
    plat::SetFixedLocalTimeForTesting(nullptr);
}

// Leaving a field the user edited: the text it shows is the value stored, or the text is
// refused (null) when it is no value of the kind as a whole, when a non-zero number would be
// stored as zero or beyond its column's range, or when a date part typed would be corrected.
TEST(LabelRulesTest, LeavingShowsTheStoredValueOrRefusesTheText) {
    // 13 digits with 5 of them decimals leave 8 before the point, hence the limit of eight nines
    // and five decimals.
    const LabelValueRange NUMERIC_13_5{-99999999.99999, 99999999.99999};
    const LabelValueRange SMALLINT{-32768, 32767};
    // An empty `range` sets no column limit, but the kind's own limits remain: whole numbers must
    // fit 32 bits, and amounts may have 15 significant digits including the decimals shown. For
    // `QLK_AMOUNT_3`, 999999999999.999 has 12 + 3 = 15 and passes, while 1000000000000 needs 13 +
    // 3 = 16 and is refused. Rounding comes before the column check, so -99999999.996 is refused
    // although the typed number itself lies inside the range.
    struct Case {
        QuorvelLabelKind kind;
        const char* text;
        const char* shown;     // nullptr: refused
        LabelValueRange range; // of the field's column
    } const cases[] = {
        {QLK_AMOUNT, "120", "120.00", {}},
        {QLK_AMOUNT, "12,5", "12.50", {}},
        {QLK_AMOUNT, " -3 ", "-3.00", {}},
        {QLK_AMOUNT, "2.345", "2.35", {}},
        {QLK_AMOUNT, "0", "0.00", {}},
        {QLK_AMOUNT, "-0.001", nullptr, {}}, // non-zero stored as zero (not "-0.00")
        {QLK_AMOUNT, "0.00120", nullptr, {}},
        {QLK_AMOUNT, "0.005", "0.01", {}},
        {QLK_AMOUNT, "1-2", nullptr, {}}, // the old reading stopped at '-' and gave 1.00
        {QLK_AMOUNT, "-", nullptr, {}},
        {QLK_AMOUNT, ".", nullptr, {}},
        {QLK_AMOUNT, "1.2.3", nullptr, {}},
        {QLK_AMOUNT, "12 500", nullptr, {}},
        {QLK_AMOUNT, "abc", nullptr, {}},
        {QLK_AMOUNT, "", "", {}},
        {QLK_AMOUNT, "9999999999999.99", "9999999999999.99", {}}, // 15 significant digits
        {QLK_AMOUNT, "-0012345678901234", nullptr, {}},           // 16 with the decimals
        {QLK_AMOUNT, "123456789012345678901234567890", nullptr, {}},
        {QLK_AMOUNT_3, "999999999999.999", "999999999999.999", {}},
        {QLK_AMOUNT_3, "1000000000000", nullptr, {}},
        {QLK_AMOUNT_3, "2.1234", "2.123", {}},
        {QLK_AMOUNT_3, "0.0004", nullptr, {}},
        {QLK_WHOLE_NUMBER, "14", "14", {}},
        {QLK_WHOLE_NUMBER, "-7", "-7", {}},
        {QLK_WHOLE_NUMBER, "12.", "12", {}},
        {QLK_WHOLE_NUMBER, "12.00", "12", {}},
        {QLK_WHOLE_NUMBER, "12.7", nullptr, {}},
        {QLK_WHOLE_NUMBER, "2147483647", "2147483647", {}},
        {QLK_WHOLE_NUMBER, "3000000000", nullptr, {}},
        {QLK_WHOLE_NUMBER, "-2147483648", "-2147483648", {}},
        {QLK_WHOLE_NUMBER, "-2147483649", nullptr, {}},
        // NUMERIC(13,5) stores less than 10^8 in magnitude; SMALLINT -32768 to 32767.
        {QLK_AMOUNT, "99999999.99", "99999999.99", NUMERIC_13_5},
        {QLK_AMOUNT, "-99999999.996", nullptr, NUMERIC_13_5}, // shown as -100000000.00
        {QLK_AMOUNT_3, "100000000", nullptr, NUMERIC_13_5},
        {QLK_AMOUNT_3, "-99999999.999", "-99999999.999", NUMERIC_13_5},
        {QLK_WHOLE_NUMBER, "32767", "32767", SMALLINT},
        {QLK_WHOLE_NUMBER, "-32768", "-32768", SMALLINT},
        {QLK_WHOLE_NUMBER, "32768", nullptr, SMALLINT},
        {QLK_WHOLE_NUMBER, "-32769.0", nullptr, SMALLINT},
        {QLK_DATE, "1.2.24", "01.02.2024", SMALLINT}, // a date is no number of its column
        {QLK_DATE, "1.2.24", "01.02.2024", {}},
        {QLK_DATE, "29.2.2024", "29.02.2024", {}},
        {QLK_DATE, "5", "05.06.2025", {}},    // month and year of today
        {QLK_DATE, "5.3", "05.03.2025", {}},  // the year of today
        {QLK_DATE, "5.3.", "05.03.2025", {}}, // the year of today
        {QLK_DATE, "29.2.2025", nullptr, {}},
        {QLK_DATE, "31.4.2024", nullptr, {}},
        {QLK_DATE, "0.4.2024", nullptr, {}},
        {QLK_DATE, "1.13.2024", nullptr, {}},
        {QLK_DATE, "123.4.2024", nullptr, {}},
        {QLK_DATE, ".5", nullptr, {}},
        {QLK_DATE, "1..2", nullptr, {}},
        {QLK_DATE, "1.2.3.4", nullptr, {}},
        {QLK_DATE, "zítra", nullptr, {}},
        {QLK_TEXT, "1-2", "1-2", {}},
        {QLK_VAT_CODE, "S", "S", {}},
    };
    // The rows "5", "5.3" and "5.3." take their missing parts from this date.
    const plat::LocalTime now{2025, 6, 5, 10, 0, 0, 4};
    plat::SetFixedLocalTimeForTesting(&now);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " text \"" << c.text << "\"");
        // Stricter than `ReformatLabelOnLeave`: that one turns 31.4.2024 into 30.04.2024 and 12.7
        // into 12, while this one refuses both, so the user does not find a changed value.
        const LabelLeaveResult r = CheckLabelOnLeave(c.kind, CString(c.text), false, c.range);
        // A null `shown` is the only mark of an expected refusal. An empty `shown` is an accepted
        // empty text, as in the row for an empty amount.
        EXPECT_EQ(c.shown == nullptr, r.refused);
        if (c.shown)
            EXPECT_EQ(CString(c.shown), r.text);
        else
            EXPECT_FALSE(r.message.IsEmpty());
    }
    // The message quotes the typed text and names the value that would have been stored. The
    // expected texts are UTF-8 literals, so they are converted before the comparison.
    EXPECT_EQ(plat::FromUtf8(
                  u8"Číslo \"0.00120\" by bylo na 2 desetinná místa uloženo jako 0.00. Zadejte ho znovu."),
              CheckLabelOnLeave(QLK_AMOUNT, "0.00120", false).message);
    // The limits are written with the field's two decimals and cut, not rounded: 99999999.99999
    // appears as 99999999.99, as rounding up would name 100000000.00, which is itself refused. The
    // leading space of the typed text is not quoted.
    EXPECT_EQ(plat::FromUtf8(u8"Číslo \"100000000\" je mimo rozsah, který lze uložit (od -99999999.99 do "
                             u8"99999999.99). Zadejte číslo z tohoto rozsahu."),
              CheckLabelOnLeave(QLK_AMOUNT, " 100000000", false, NUMERIC_13_5).message);
    // No range is passed, so the limits named are those of a 32-bit whole number.
    EXPECT_EQ(plat::FromUtf8(u8"Číslo \"3000000000\" je mimo rozsah, který lze uložit (od -2147483648 do "
                             u8"2147483647). Zadejte číslo z tohoto rozsahu."),
              CheckLabelOnLeave(QLK_WHOLE_NUMBER, "3000000000", false).message);
    plat::SetFixedLocalTimeForTesting(nullptr);
}

// With the switch on, letters and "?" pass in a date field, where the filter would otherwise
// refuse them.
TEST(LabelRulesTest, FreeDateSwitchAcceptsAnyCharacter) {
    EXPECT_EQ(CString("zítra?"), TypeInto("zítra?", [](const CString& t, unsigned char ch) {
                  return FilterLabelChar(QLK_DATE, t, ch, true);
              }));
}

TEST(LabelRulesTest, OlderFieldTypingAndLeave) {
    // Differences to keep: an empty amount becomes 0.00 and an empty whole number 0, where the
    // current field leaves an empty amount alone. A date stops at 8 characters, so "12.12.2024"
    // ends as "12.12.20", and at that length Backspace is refused too. Leaving does not reformat a
    // date. A lower-case "p" is refused, and `QLK_AMOUNT_3` and `QLK_EMAIL` take no character.
    const TypingCase cases[] = {
        {QLK_VAT_CODE, "p", "", ""},
        {QLK_VAT_CODE, "s", "S", "S"},
        {QLK_VAT_CODE, "Z0", "0", "0"},
        {QLK_VAT_CODE, "d", "", ""},
        {QLK_DATE, "12.12.2024", "12.12.20", "12.12.20"},
        {QLK_DATE, "1.2.2024\b", "1.2.2024", "1.2.2024"},
        {QLK_DATE, ",1..2.3.", "1.2.3", "1.2.3"},
        {QLK_AMOUNT, "", "", "0.00"},
        {QLK_AMOUNT, "2.345", "2.345", "2.35"},
        {QLK_AMOUNT, "1,5", "1.5", "1.50"},
        {QLK_WHOLE_NUMBER, "", "", "0"},
        {QLK_WHOLE_NUMBER, "8.9", "8.9", "8"},
        {QLK_TEXT, "a\tb", "ab", "ab"},
        {QLK_AMOUNT_3, "1", "", ""},
        {QLK_EMAIL, "a", "", ""},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " typed \"" << c.typed << "\"");
        // Shares `TypeInto` with the current field, so both filters must answer with the same set
        // of actions.
        const CString shown = TypeInto(
            c.typed, [&](const CString& t, unsigned char ch) { return FilterLabelV1Char(c.kind, t, ch); });
        EXPECT_EQ(CString(c.shown), shown);
        EXPECT_EQ(CString(c.afterLeave), ReformatLabelV1OnLeave(c.kind, shown));
    }
}

// A paste takes the room the maximum leaves beside the text it does not replace; what it leaves
// out is told with counted words. A text the program put in longer than the maximum stays whole
// and takes nothing more.
TEST(LabelRulesTest, APasteTakesTheRoomTheMaximumLeavesAndTellsWhatItLeftOut) {
    // The room is max - (length - selected), held at 0. With 3 characters, none selected and a
    // maximum of 5, two fit: "ab" is taken and 4 are left out. With 4 characters and 2 selected, 5
    // - 2 = 3 fit, so "abc" goes in whole. A maximum of 0 means no limit, as the row with 300
    // characters shows.
    const struct {
        int length, selected;
        const char* pasted;
        int max;
        const char* taken;
        const char* message; // "" when nothing is left out
    } cases[] = {
        {0, 0, "1234567890ABC", 10, "1234567890",
         "Maximální délka textu pro toto pole je 10 znaků. Text bude zkrácen o 3 znaky."},
        {3, 0, "abcdef", 5, "ab",
         "Maximální délka textu pro toto pole je 5 znaků. Text bude zkrácen o 4 znaky."},
        {5, 5, "abcdef", 5, "abcde",
         "Maximální délka textu pro toto pole je 5 znaků. Text bude zkrácen o 1 znak."},
        {12, 0, "x", 5, "", "Maximální délka textu pro toto pole je 5 znaků. Text bude zkrácen o 1 znak."},
        {12, 12, "karton", 5, "karto",
         "Maximální délka textu pro toto pole je 5 znaků. Text bude zkrácen o 1 znak."},
        {0, 0, "1234567890", 10, "1234567890", ""},
        {4, 2, "abc", 5, "abc", ""},
        {300, 0, "abcdef", 0, "abcdef", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " characters, " << c.selected << " selected, \""
                                        << c.pasted << "\" pasted, maximum " << c.max);
        const LabelPasteFit fit = FitPasteToLength(c.length, c.selected, c.pasted, c.max);
        EXPECT_EQ(CString(c.taken), fit.text);
        // An empty expected message doubles as the sign that nothing was cut, so the flag and the
        // message must agree.
        EXPECT_EQ(*c.message != 0, fit.cut);
        EXPECT_EQ(CString(c.message), fit.message);
    }
}

TEST(LabelRulesTest, CountWordFollowsCzechPlurals) {
    // 1 has its own form, 2 to 4 share one, and 0 and 5 take the third. 22 takes the third as
    // well, so the choice goes by the whole number and not by its last digit.
    const std::pair<int, const char*> cases[] = {{0, "znaků"}, {1, "znak"},  {2, "znaky"},
                                                 {4, "znaky"}, {5, "znaků"}, {22, "znaků"}};
    for (const auto& [n, word] : cases)
        EXPECT_EQ(CString(word), CharCountWord(n)) << n;
}

// A typed character is refused where the text would grow beyond the maximum: at the maximum, and
// after a longer text the program put in, unless it replaces a selection that leaves it room.
TEST(LabelRulesTest, TypingBeyondTheMaximumIsRefusedExceptControlCharacters) {
    // A character is refused when length - selected + 1 exceeds the maximum: 12 - 6 + 1 = 7 is
    // over 5, but 10 - 1 + 1 = 10 still fits 10. A maximum of 0 sets no limit. The 0xE1 row makes
    // sure that codes above 127 count as characters, while 127 itself is a control code.
    const struct {
        int length, selected, max;
        unsigned char c;
        bool refused;
    } cases[] = {
        {10, 0, 10, 'x', true},
        {10, 0, 10, 0xE1, true}, // á
        {12, 0, 5, 'x', true},
        {12, 6, 5, 'x', true},
        {12, 12, 5, 'x', false},
        {10, 1, 10, 'x', false},
        {9, 0, 10, 'x', false},
        {10, 0, 0, 'x', false},
        // Enter, Tab, Backspace, Ctrl+V (22) and Ctrl+Backspace add no character.
        {10, 0, 10, 13, false},
        {10, 0, 10, 9, false},
        {10, 0, 10, 8, false},
        {12, 0, 5, 22, false},
        {10, 0, 10, 127, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " characters, " << c.selected << " selected, maximum "
                                        << c.max << ", typed " << int(c.c));
        // Starts empty for each row, so the comparison below also proves that an accepted
        // character leaves the message unwritten.
        CString message;
        EXPECT_EQ(c.refused, RefusedAtMaximumLength(c.length, c.selected, c.max, c.c, &message));
        EXPECT_EQ(c.refused ? CString("Maximální počet znaků povolených pro toto pole je ") +
                                  CString(std::to_string(c.max).c_str()) + CString(".")
                            : CString(),
                  message);
    }
}

// Positions count from 1 within the group, and `readOnly` lists positions, not fields. An
// `expected` of 0 means that the rule names no target and leaves the key to the control.
struct NavCase {
    const char* what;
    LabelMove move;
    int position;
    int size;
    int rowLength;
    int upStep;
    std::vector<int> readOnly;
    int expected;
};

TEST(LabelRulesTest, GroupNavigationSkipsReadOnlyFieldsAndNeverLeavesTheGroup) {
    // Enter passes a whole run of read-only fields but Tab only one: from 1 with 2 and 3
    // read-only, Enter gives 4 and Tab gives 3, itself read-only. Up from the first row keeps the
    // column: 2 in 9 fields of 3 per row gives 2 + 9 - 3 = 8. Down from 8 would be 11, past the
    // end, so it stops at the last field, 9. Some rows land on a read-only field, so a rule that
    // always looked for an editable one would fail.
    const NavCase cases[] = {
        {"Enter from the last field, first read-only", LabelMove::Enter, 4, 4, 1, 1, {1}, 2},
        {"Tab from the last field, first read-only", LabelMove::Tab, 4, 4, 1, 1, {1}, 2},
        {"Enter skips several read-only fields", LabelMove::Enter, 1, 5, 1, 1, {2, 3}, 4},
        {"Enter stops at the last field when all after are read-only",
         LabelMove::Enter,
         2,
         4,
         1,
         1,
         {3, 4},
         4},
        {"Tab passes over one read-only field only", LabelMove::Tab, 1, 5, 1, 1, {2, 3}, 3},
        {"Shift+Tab from 4, 1 to 3 read-only", LabelMove::ShiftTab, 4, 5, 1, 1, {1, 2, 3}, 1},
        {"Shift+Tab from 3, 1 and 2 read-only", LabelMove::ShiftTab, 3, 5, 1, 1, {1, 2}, 5},
        {"Shift+Tab from 3, 1, 2 and 5 read-only", LabelMove::ShiftTab, 3, 5, 1, 1, {1, 2, 5}, 4},
        {"Shift+Tab from the first field wraps", LabelMove::ShiftTab, 1, 5, 1, 1, {}, 5},
        {"Up from the first row goes to the last row", LabelMove::Up, 2, 9, 3, 3, {}, 8},
        {"Up from a single column's first field", LabelMove::Up, 1, 3, 1, 1, {}, 3},
        {"Up within the up step is the control's own", LabelMove::Up, 2, 6, 1, 2, {}, 0},
        {"Up one row", LabelMove::Up, 5, 9, 3, 3, {}, 2},
        {"Up onto a read-only field steps once more", LabelMove::Up, 4, 5, 1, 1, {3}, 2},
        {"Up onto a read-only first field goes last", LabelMove::Up, 3, 5, 1, 1, {1, 2}, 5},
        {"Down one row", LabelMove::Down, 5, 9, 3, 3, {}, 8},
        {"Down reaching the last field focuses it read-only", LabelMove::Down, 8, 9, 3, 3, {9}, 9},
        {"Down skips read-only fields", LabelMove::Down, 1, 6, 1, 1, {2, 3}, 4},
        {"Down from the last field wraps to the first editable", LabelMove::Down, 6, 6, 1, 1, {1}, 2},
    };
    for (const NavCase& c : cases) {
        // A new place for each row, so no setting is carried over; `firstPosition` keeps its
        // default here.
        LabelGroupPlace place;
        place.position = c.position;
        place.size = c.size;
        place.rowLength = c.rowLength;
        place.upStep = c.upStep;
        const std::vector<int> ro = c.readOnly;
        // The function keeps its own copy of the list and is asked by position. An empty list
        // makes it answer false for each position, so no field is skipped.
        place.readOnly = [ro](int p) {
            for (int r : ro)
                if (r == p)
                    return true;
            return false;
        };
        EXPECT_EQ(c.expected, LabelNavigationTarget(c.move, place)) << c.what;
    }
}

TEST(LabelRulesTest, FirstFieldMemberIsWhereForwardWrappingLands) {
    // `readOnly` is left unset, so the rule must cope with a place that has no such function.
    LabelGroupPlace place;
    place.position = 5;
    place.size = 5;
    // Both Enter and Tab from the last field land here instead of on position 1.
    place.firstPosition = 3;
    EXPECT_EQ(3, LabelNavigationTarget(LabelMove::Enter, place));
    EXPECT_EQ(3, LabelNavigationTarget(LabelMove::Tab, place));
}

TEST(LabelRulesTest, OlderFieldNavigationWrapsAndPassesOneSkippedField) {
    // Position 3 is the last of three, so Tab from 2 must skip it and wrap to 1, and Shift+Tab
    // from 1 wraps onto it and goes on to 2.
    auto skipped = [](int p) { return p == 3; };
    EXPECT_EQ(1, LabelV1NavigationTarget(LabelMove::Tab, 2, 3, 1, skipped));
    EXPECT_EQ(1, LabelV1NavigationTarget(LabelMove::Enter, 2, 3, 1, skipped));
    EXPECT_EQ(2, LabelV1NavigationTarget(LabelMove::ShiftTab, 1, 3, 1, skipped));
    EXPECT_EQ(2, LabelV1NavigationTarget(LabelMove::Tab, 1, 3, 1, skipped));
    // The fourth argument is the step of Up and Down, and a null function means that nothing is
    // skipped. Up from 1 wraps to 1 - 2 + 6 = 5, and Down from 5 reaches 7 and wraps to 1.
    EXPECT_EQ(5, LabelV1NavigationTarget(LabelMove::Up, 1, 6, 2, nullptr));
    EXPECT_EQ(1, LabelV1NavigationTarget(LabelMove::Down, 5, 6, 2, nullptr));
    EXPECT_EQ(4, LabelV1NavigationTarget(LabelMove::Down, 2, 6, 2, nullptr));
}

} // namespace
