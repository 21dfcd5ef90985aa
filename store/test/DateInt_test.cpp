/*
 * Checks dates held as one whole number (year, then two digits each for month and day), the texts
 * made from and read into them, day arithmetic, and the rounding of amounts that currency
 * conversion also needs. Cases sit in tables that a loop walks, printing the input when an
 * expectation fails. Tests whose results depend on today run in a fixture that fixes the local
 * time; the others are plain tests without a fixed clock. The tables also pin results for
 * impossible or unreadable input, so a changed fallback shows up here as a failure.
 */
#include "store/DateInt.h"

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "plat/thread.h"

namespace {

// The clock stands at Monday 14 December 2026, 9:05:07 (2026 is not a leap year).
class DateIntTest : public ::testing::Test {
protected:
    // The expected texts of the fixture's tests depend on these values. The one-digit hour, minute
    // and second make a missing leading zero visible, and the common year turns 29 February with a
    // replaced year into the 28th.
    void SetUp() override {
        plat::LocalTime now;
        now.year = 2026;
        now.month = 12;
        now.day = 14;
        now.hour = 9;
        now.minute = 5;
        now.second = 7;
        // Stands for Monday and has to be changed together with the date above.
        now.dayOfWeek = 1;
        plat::SetFixedLocalTimeForTesting(&now);
    }
    void TearDown() override { plat::SetFixedLocalTimeForTesting(nullptr); }
};

TEST_F(DateIntTest, ClockTextsComeFromTheLocalTimeWithoutLeadingZeros) {
    EXPECT_EQ(20261214, TodayInt());
    const DateParts today = TodayParts();
    EXPECT_EQ(14, today.day);
    EXPECT_EQ(12, today.month);
    // Only two digits of the year here, while TodayInt carries all four and SplitDateInt also
    // gives four; the parts of the two sources are not directly comparable.
    EXPECT_EQ(26, today.year);
    EXPECT_EQ(CString("9_5_7"), TimeStampText());
    EXPECT_EQ(CString("9:5"), TimeText());
}

// 19000101 is the smallest value accepted; the one before it already gives "-1". NO_DATE gets an
// empty text instead, so callers can tell a missing date from an invalid one. Above the limit the
// digits are only cut apart: 20241399 is 2024, 13 and 99.
TEST(DateIntFormat, FormatDateIntCutsTheDigitsAndMarksInvalidValues) {
    struct Case {
        DateInt date;
        const char* text;
    } cases[] = {
        {NO_DATE, ""},
        {19000100, "-1"},
        {0, "-1"},
        {-20240512, "-1"},
        {19000101, "01.01.1900"},
        {20240512, "12.05.2024"},
        {20241399, "99.13.2024"}, // no check of the parts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), FormatDateInt(c.date)) << c.date;
    }
}

// The lower limit is the same as in FormatDateInt, but an invalid value turns into a real date
// here, so the caller cannot see from the parts that it was invalid. NO_DATE is not treated as
// invalid: it keeps day 0 and month 0.
TEST(DateIntFormat, SplitDateIntGivesTheFirstOfJanuary2000ForInvalidValues) {
    struct Case {
        DateInt date;
        int day, month, year;
    } cases[] = {
        {19000100, 1, 1, 2000},  {-1, 1, 1, 2000},      {19000101, 1, 1, 1900},
        {20240512, 12, 5, 2024}, {NO_DATE, 0, 0, 2000}, {20241399, 99, 13, 2024},
    };
    for (const Case& c : cases) {
        const DateParts p = SplitDateInt(c.date);
        EXPECT_EQ(c.day, p.day) << c.date;
        EXPECT_EQ(c.month, p.month) << c.date;
        EXPECT_EQ(c.year, p.year) << c.date;
    }
}

// The argument is year * 100 + month without a day; month 5 keeps its leading zero in the text.
TEST(DateIntFormat, FormatYearMonthTextJoinsYearAndMonth) {
    EXPECT_EQ(CString("2024/05"), FormatYearMonthText(202405));
    EXPECT_EQ(CString("2024/12"), FormatYearMonthText(202412));
}

TEST(DateIntParse, ParseDateIntReadsDottedAndLooseTexts) {
    struct Case {
        // Mode 2 splits the text at the dots, mode 1 gives the results that fit the parts of
        // ParseDateLoose, and the other modes tried give 1 January 2000 whatever the text says.
        int mode;
        const char* text;
        // The number is (2000 + short year) * 10000 + month * 100 + day, even when parts are
        // negative. With -1 for all three, 19990000 - 100 - 1 gives 19989899; with day 12 and the
        // rest missing, 19990000 - 100 + 12 gives 19989912.
        DateInt date;
    } cases[] = {
        {2, "", NO_DATE},
        {2, "5.3.24", 20240305},
        {2, "31.2.2023", 20230231}, // unchecked
        {2, "12.05.2024", 20240512},
        {2, "1..2.2024", 20240201},    // empty pieces skipped
        {2, "2024.05.12", 20120520},   // pieces cut to 2, 2 and 4 characters
        {2, "12.05.2024.7", 20240512}, // pieces after the third ignored
        {2, "123.456.20245", 20244512},
        {2, "ab.cd.ef", NO_DATE},
        {2, "-1.-1.-1", 19989899}, // year -1 is 1999
        {1, "5.3.24", 20240305},
        {1, "12.5.2024", 20200512}, // only two characters of the year
        {1, "12.", 19989912},       // month and year missing: -1 each
        {1, "", 19989899},
        {3, "12.5.2024", 20000101},
        {0, "", 20000101},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date, ParseDateInt(c.mode, c.text)) << c.mode << " '" << c.text << "'";
    }
}

// A missing part is -1, not 0. Two characters count as tens and ones by their distance from '0',
// so "1a" is 10 + 49 = 59. The year also stops after two characters, which makes 2024 into 20.
TEST(DateIntParse, ParseDateLooseTakesOneOrTwoCharactersPerPart) {
    struct Case {
        const char* text;
        int day, month, year;
    } cases[] = {
        {"", -1, -1, -1},     {"7", 7, -1, -1},       {"12.5", 12, 5, -1}, {"12.05.2024", 12, 5, 20},
        {"1.2.3", 1, 2, 3},   {"1.2.3.45", 1, 2, 45}, // the year follows the last dot
        {"12.5.", 12, 5, -1},                         // nothing after the final dot
        {"1a.2.3", 59, 2, 3},                         // characters are not checked to be digits
    };
    for (const Case& c : cases) {
        const DateParts p = ParseDateLoose(c.text);
        EXPECT_EQ(c.day, p.day) << c.text;
        EXPECT_EQ(c.month, p.month) << c.text;
        EXPECT_EQ(c.year, p.year) << c.text;
    }
}

// Missing or unreadable pieces give 0 here, where ParseDateLoose gives -1. Leading blanks and a
// plus sign are accepted, and a short year stays as read: 12 is not raised to 2012 as in
// ParseDateInt.
TEST(DateIntParse, ParseDateDottedReadsPiecesLikeAtoi) {
    struct Case {
        const char* text;
        int day, month, year;
    } cases[] = {
        {"", 0, 0, 0},        {"1..2.2024", 1, 2, 2024}, {"2024.05.12", 20, 5, 12},
        {" 7.x.+9", 7, 0, 9}, {"...", 0, 0, 0},          {"15", 15, 0, 0},
    };
    for (const Case& c : cases) {
        const DateParts p = ParseDateDotted(c.text);
        EXPECT_EQ(c.day, p.day) << c.text;
        EXPECT_EQ(c.month, p.month) << c.text;
        EXPECT_EQ(c.year, p.year) << c.text;
    }
}

// The year is settled before the day is held to the month's length: 29.2. with year 0 becomes 2026
// first and only then the 28th. A day below 1 replaces the whole date by today, while a wrong
// month replaces only month and year.
TEST_F(DateIntTest, FormatDatum2CorrectsDaysByGregorianRules) {
    struct Case {
        int day, month, year;
        const char* text;
    } cases[] = {
        {5, 3, 2024, "05.03.2024"},   {10, 10, 2024, "10.10.2024"},
        {29, 2, 2000, "29.02.2000"}, // divisible by 400: leap
        {29, 2, 2052, "29.02.2052"},  {29, 2, 2028, "29.02.2028"},
        {30, 2, 2024, "29.02.2024"},  {29, 2, 2023, "28.02.2023"},
        {29, 2, 1900, "28.02.1900"},                            // divisible by 100 only: common
        {29, 2, 2100, "28.02.2100"},  {29, 2, 4, "29.02.2004"}, // 4 is 2004
        {29, 2, 100, "28.02.2100"},                             // 100 is 2100
        {31, 4, 2024, "30.04.2024"},  {40, 1, 2024, "31.01.2024"},
        {15, 13, 2024, "15.12.2026"}, // month 13: current month and year, day kept
        {15, 0, 2024, "15.12.2026"},  {0, 5, 2024, "14.12.2026"}, // day 0: today
        {-3, 2, 2024, "14.12.2026"},  {5, 3, 24, "05.03.2024"},
        {5, 3, 0, "05.03.2026"},     // year 0: current year
        {5, 3, 10000, "05.03.2026"}, // past 9999: current year
        {29, 2, 0, "28.02.2026"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), formatDatum2(c.day, c.month, c.year))
            << c.day << "." << c.month << "." << c.year;
    }
}

// Differs from formatDatum2 in two ways: year 100 falls back to the current year instead of 2100,
// and day 40 in January is left alone. Day 31 in September is still lowered to 30.
TEST_F(DateIntTest, FormatDateShortYearCorrectsDaysByGregorianRules) {
    struct Case {
        int day, month, year;
        const char* text;
    } cases[] = {
        {29, 2, 12, "29.02.2012"},  {29, 2, 28, "29.02.2028"},
        {29, 2, 96, "29.02.2096"},  {30, 2, 24, "29.02.2024"},
        {29, 2, 25, "28.02.2025"},  {29, 2, 0, "28.02.2026"}, // year 0: the current year, not a leap year
        {29, 2, 100, "28.02.2026"},                           // past 99: the current year
        {3, 7, 5, "03.07.2005"},    {1, 1, 9, "01.01.2009"},
        {40, 1, 24, "40.01.2024"}, // days above 31 stay
        {31, 9, 24, "30.09.2024"},  {15, 13, 24, "15.12.2026"},
        {0, 5, 24, "14.12.2026"},   {15, 3, 0, "15.03.2026"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), FormatDateShortYear(c.day, c.month, c.year))
            << c.day << "." << c.month << "." << c.year;
    }
}

// Zero days return the value unchanged, even NO_DATE. Leap days decide the long steps: 1461 days
// are 4 * 365 + 1, so 1 March 2024 leads back to 1 March 2020, and 366 days from 12 May 2024 reach
// 13 May 2025 because no 29 February lies between.
TEST(DateIntArithmetic, AddDaysToDateIntCountsRealCalendarDays) {
    struct Case {
        DateInt date;
        int days;
        DateInt result;
    } cases[] = {
        {20240512, 0, 20240512},     {NO_DATE, 0, NO_DATE},
        {20241130, 1, 20241201},     {20240301, -1, 20240229},
        {20230301, -1, 20230228},    {20241231, 1, 20250101},
        {20250101, -1, 20241231},    {20520228, 1, 20520229},
        {20000228, 1, 20000229},                                 // 2000 is a leap year
        {21000228, 1, 21000301},                                 // 2100 is not
        {20280228, 1, 20280229},     {20240101, 1500, 20280209}, // beyond four years
        {20240512, 2000, 20291102},  {20240512, -2000, 20181120},
        {20240301, -1461, 20200301}, {20240512, 366, 20250513},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, AddDaysToDateInt(c.date, c.days)) << c.date << " + " << c.days;
    }
}

// The sign of the step picks the starting day when month or day is out of range: 20241340 counts
// from 1 January for +1 and from 31 December for -1, both in 2024. The INT_MAX and INT_MIN rows
// require the sum to be formed without overflow; INT_MIN has no positive counterpart in an int.
TEST(DateIntArithmetic, AddDaysToDateIntStartsSensiblyFromImpossibleDates) {
    struct Case {
        DateInt date;
        int days;
        DateInt result;
    } cases[] = {
        // A day past the month's end lies between its last day and the next month's first.
        {20240230, 1, 20240301},
        {20240230, -1, 20240229},
        {20230229, 1, 20230301},
        {20230229, -1, 20230228},
        {20240431, 1, 20240501},
        {20240431, -1, 20240430},
        // Day or month outside 1-31 / 1-12: from 1 January forwards, 31 December backwards.
        {20241340, 1, 20240102},
        {20241340, -1, 20241230},
        {20240500, 1, 20240102},
        {20240532, -1, 20241230},
        {NO_DATE, 5, 20000106},
        // Invalid values count from 1 January 2000.
        {19000100, 1, 20000102},
        // Results outside the years 1-9999 give the starting day of the year.
        {99991231, 1, 99990101},
        {19000101, -700000, 19001231},
        {20240512, INT_MAX, 20240101},
        {20240512, INT_MIN, 20241231},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, AddDaysToDateInt(c.date, c.days)) << c.date << " + " << c.days;
    }
}

// Rounding goes by the value's six-place decimal text, not by the binary double. So 2.675, stored
// slightly too low, still gives 2.68, and 2.3449996 rises to 2.35. ROUND_HALVES goes to multiples
// of 0.5: 1.249 falls to 1.0, 1.25 rises to 1.5.
TEST(RoundAmountTest, RoundsHalfAwayFromZeroInEveryMode) {
    struct Case {
        double value;
        RoundingMode mode;
        double result;
    } cases[] = {
        {2.345, ROUND_2_DECIMALS, 2.35},
        {-2.345, ROUND_2_DECIMALS, -2.35},
        {2.3449996, ROUND_2_DECIMALS, 2.35}, // six-place text 2.345000
        {2.675, ROUND_2_DECIMALS, 2.68},     // the double lies just below 2.675
        {2.3449, ROUND_2_DECIMALS, 2.34},
        {1.9999996, ROUND_2_DECIMALS, 2.0},
        {12.7, ROUND_UNITS, 13},
        {-12.7, ROUND_UNITS, -13},
        {-0.7, ROUND_UNITS, -1},
        {0.5, ROUND_UNITS, 1},
        {-0.5, ROUND_UNITS, -1},
        {0.3, ROUND_UNITS, 0},
        {-0.3, ROUND_UNITS, 0},
        {12.4999, ROUND_UNITS, 12},
        {1.05, ROUND_1_DECIMAL, 1.1},
        {-1.05, ROUND_1_DECIMAL, -1.1},
        {1.04, ROUND_1_DECIMAL, 1.0},
        {1.23456, ROUND_3_DECIMALS, 1.235},
        {1.23456, ROUND_4_DECIMALS, 1.2346},
        {-1.23454, ROUND_4_DECIMALS, -1.2345},
        {0.99999, ROUND_4_DECIMALS, 1.0}, // the raised digit carries
        {1.249, ROUND_HALVES, 1.0},
        {1.25, ROUND_HALVES, 1.5},
        {1.7499, ROUND_HALVES, 1.5},
        {1.75, ROUND_HALVES, 2.0},
        {-1.25, ROUND_HALVES, -1.5},
        {-1.8, ROUND_HALVES, -2.0},
        {-0.2, ROUND_HALVES, 0},
        {125, ROUND_TENS, 130},
        {-125, ROUND_TENS, -130},
        {124, ROUND_TENS, 120},
        {1250, ROUND_HUNDREDS, 1300},
        {-1249, ROUND_HUNDREDS, -1200},
        {1499, ROUND_THOUSANDS, 1000},
        {1500, ROUND_THOUSANDS, 2000},
        {1234567.891, ROUND_2_DECIMALS, 1234567.89},
    };
    for (const Case& c : cases) {
        // The comparison allows a few units in the last place and takes -0.0 as equal to 0.0, so
        // the sign of a zero result is not tested here.
        EXPECT_DOUBLE_EQ(c.result, RoundAmount(c.value, c.mode)) << c.value << " mode " << c.mode;
    }
}

// NaN and the infinities count as handled input: the result is 0 and the flag still reports
// success, because the flag judges the mode and not the value.
TEST(RoundAmountTest, ZeroAndNonFiniteValuesGiveZeroInEveryMode) {
    const RoundingMode modes[] = {ROUND_UNITS,      ROUND_1_DECIMAL,  ROUND_2_DECIMALS,
                                  ROUND_3_DECIMALS, ROUND_4_DECIMALS, ROUND_TENS,
                                  ROUND_HALVES,     ROUND_HUNDREDS,   ROUND_THOUSANDS};
    const double values[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (RoundingMode mode : modes) {
        for (double value : values) {
            // Starts as the opposite of the expected answer, so the test fails if the call leaves
            // it untouched.
            bool ok = false;
            const double result = RoundAmount(value, mode, &ok);
            EXPECT_EQ(0.0, result) << value << " mode " << mode;
            // Needed beside the comparison above, since -0.0 == 0.0 holds; a negative zero could
            // otherwise reach a text as "-0".
            EXPECT_FALSE(std::signbit(result)) << value << " mode " << mode;
            EXPECT_TRUE(ok) << "mode " << mode;
        }
    }
}

// A rounding mode can be initialised from a plain number, so the compiler does not stop unknown
// ones. Zero is also a proper result, which leaves the flag as the way to tell the two apart.
TEST(RoundAmountTest, UnknownModeGivesZeroAndSaysSo) {
    const RoundingMode unknown[] = {0, 6, 7, 9, 11, 49, 51, 99, 101, 999, 1001, -1, -3};
    for (RoundingMode mode : unknown) {
        bool ok = true;
        EXPECT_EQ(0.0, RoundAmount(5.5, mode, &ok)) << mode;
        EXPECT_FALSE(ok) << mode;
        EXPECT_FALSE(IsValidRoundingMode(mode)) << mode;
    }
    bool ok = false;
    EXPECT_DOUBLE_EQ(5.5, RoundAmount(5.5, ROUND_HALVES, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(IsValidRoundingMode(ROUND_2_DECIMALS));
    EXPECT_TRUE(IsValidRoundingMode(ROUND_THOUSANDS));
}

// The rate is the price of the given number of units. Direction 1 computes amount / rate * units:
// 1000 / 18.5 * 100 = 5405.405, shown as 5405.41. Direction 2 computes amount * rate / units: 3 *
// 25.125 = 75.375, shown as 75.38. Directions 0 and 3 give an empty text, not a zero amount.
TEST(ConvertCurrencyTextTest, ConvertsBothWaysRoundedToTwoDecimals) {
    struct Case {
        int direction;
        double units, rate, amount;
        const char* text;
    } cases[] = {
        {1, 1, 25, 250, "10.00"},   {2, 100, 18.5, 1000, "185.00"}, {1, 100, 18.5, 1000, "5405.41"},
        {2, 1, 25.125, 3, "75.38"}, {1, 1, 24.5, -100, "-4.08"},    {3, 1, 25, 250, ""},
        {0, 1, 25, 250, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), ConvertCurrencyText(c.direction, c.units, c.rate, c.amount))
            << c.direction << " " << c.units << " " << c.rate << " " << c.amount;
    }
}

} // namespace
