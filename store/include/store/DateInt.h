#pragma once
// Dates held as integers (year * 10000 + month * 100 + day), date and time texts, the rounding
// of amounts and currency conversion. No state; the clock is read through plat::LocalNow().
// None of these functions shows a message or fails: bad input gives the value stated below.

#include "plat/cstring.h"

// A date as year * 10000 + month * 100 + day (12 May 2024 is 20240512).
typedef int DateInt;

// The date that means "no date set"; it shows as an empty text.
constexpr DateInt NO_DATE = 20000000;
// Every value up to and including this one is an invalid date: it shows as "-1" and splits into
// 1 January 2000.
constexpr DateInt LAST_INVALID_DATE = 19000100;

struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0;
};

// The second argument of RoundAmount.
typedef int RoundingMode;
constexpr RoundingMode ROUND_UNITS = 1;
constexpr RoundingMode ROUND_1_DECIMAL = 2;
constexpr RoundingMode ROUND_2_DECIMALS = 3; // money
constexpr RoundingMode ROUND_3_DECIMALS = 4;
constexpr RoundingMode ROUND_4_DECIMALS = 5;
constexpr RoundingMode ROUND_TENS = 10;
constexpr RoundingMode ROUND_HALVES = 50;
constexpr RoundingMode ROUND_HUNDREDS = 100;
constexpr RoundingMode ROUND_THOUSANDS = 1000;

// Today's local date.
DateInt TodayInt();
// Today as day 1-31, month 1-12 and year - 2000.
DateParts TodayParts();
// Local time as "hour_minute_second" without leading zeros (file names).
CString TimeStampText();
// Local time as "hour:minute" without leading zeros.
CString TimeText();

// DD.MM.YYYY cut from the number's digits without any check; "" for NO_DATE, "-1" for values up
// to 19000100.
CString FormatDateInt(DateInt date);
// Day, month and year cut from the number's digits; 1, 1, 2000 for values up to 19000100.
DateParts SplitDateInt(DateInt date);
// Date read from a text: mode 1 by ParseDateLoose, mode 2 by ParseDateDotted, any other mode
// 1.1.2000. Years below 1000 get 2000 added; day and month are not checked; "" in mode 2 gives
// NO_DATE.
DateInt ParseDateInt(int mode, const CString& text);
// Day from the first character, month after the first dot, year after the last dot, one or two
// characters each taken as digits unchecked; -1 for a missing part (a text ending in a dot
// leaves the part after that dot missing).
DateParts ParseDateLoose(const CString& text);
// Dot-separated day, month and year (empty pieces skipped; cut to 2, 2 and 4 characters), read
// as atoi does; 0 for a missing or non-numeric piece.
DateParts ParseDateDotted(const CString& text);

// The date corrected into a valid-looking DD.MM.YYYY text: a day below 1 means today, days
// beyond the month's end are cut back (29 February only in Gregorian leap years), a year
// outside 1-9999 means the current year, years below 1000 get 2000 added, and a month outside
// 1-12 means the current month and year.
CString formatDatum2(int day, int month, int year);
// Like formatDatum2 for a two-digit year, written DD.MM.20YY; days above 31 are not corrected
// and a year outside 1-99 means the current one.
CString FormatDateShortYear(int day, int month, int shortYear);
// A period YYYYMM as the text YYYY/MM.
CString FormatYearMonthText(int period);

// The date moved by a number of calendar days (negative: backwards). A day that does not exist
// (30 February) lies after the month's last day and before the next month's first. A date whose
// day or month is outside 1-31 or 1-12 counts from 1 January of its year forwards and from
// 31 December backwards. A result outside the years 1-9999 gives that starting date instead.
DateInt AddDaysToDateInt(DateInt date, int days);

// True for the nine modes RoundAmount knows.
bool IsValidRoundingMode(RoundingMode mode);
// The value rounded half away from zero by the digits of its six-place "%f" text. 0 for a value
// of 0, not a number or infinite, and 0 for an unknown mode; *ok (when given) is false only for
// an unknown mode.
double RoundAmount(double value, RoundingMode mode, bool* ok = nullptr);

// Converts an amount between the home currency and a foreign one, rounded to two decimals and
// written "%.2f". Direction 1: home to foreign (amount * units / rate); 2: foreign to home
// (amount * rate / units); any other direction gives "".
CString ConvertCurrencyText(int direction, double units, double rate, double amount);
