/*
 * Converts, formats and parses calendar dates held as one yyyymmdd integer, and also rounds
 * amounts and converts currencies. SplitDateInt takes the integer apart by digit position and
 * ParseDateInt builds it from text, so both rely on a four-digit year. Day arithmetic goes through
 * a serial day count: AddDaysToDateInt splits the date, repairs impossible days, adds to the count
 * and converts back. The two date formatters share a clamping scheme that substitutes today's
 * values for unusable parts. ConvertCurrencyText leaves its rounding to RoundAmount, which works
 * on decimal text instead of binary fractions.
 */
#include "store/DateInt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat/thread.h"

#include "ParseInt.h"

namespace {

bool IsLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table directly, so callers must have checked that it is 1 to 12.
int DaysInMonth(long long year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kDays[month - 1];
}

// Days since 1 January 1970 of a Gregorian date (proleptic; month 1-12, day 1-31).
long long DaysFromCivil(long long y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to get the floor: year
    // -1 falls in era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Day of the March-based year: 1 March gives 0, 1 April 31, 1 January 306.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 moves day 0 from 1 March of year 0 to 1 January
    // 1970.
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil; the two must keep the same day offset and the same March-based year.
void CivilFromDays(long long z, long long& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The corrections take out the leap days gathered so far, so that the last day of a leap year
    // isn't counted into the next year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsThirtyDayMonth(int month) {
    return month == 4 || month == 6 || month == 9 || month == 11;
}

bool IsThirtyOneDayMonth(int month) {
    return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 || month == 12;
}

// Day and month as "0%d." below 10, else "%d.".
CString DayMonthText(int day, int month) {
    CString text;
    text.Format(day < 10 ? "0%d." : "%d.", day);
    text.AppendFormat(month < 10 ? "0%d." : "%d.", month);
    return text;
}

} // namespace

DateInt TodayInt() {
    const plat::LocalTime now = plat::LocalNow();
    // 5 March 2024 gives 20240305, so comparing two such integers compares the dates.
    return now.year * 10000 + now.month * 100 + now.day;
}

DateParts TodayParts() {
    const plat::LocalTime now = plat::LocalNow();
    DateParts parts;
    parts.day = now.day;
    parts.month = now.month;
    // The year here counts from 2000, unlike the full year that SplitDateInt returns.
    parts.year = now.year - 2000;
    return parts;
}

CString TimeStampText() {
    const plat::LocalTime now = plat::LocalNow();
    CString text;
    // Parts aren't padded: 9:05:03 gives "9_5_3".
    text.Format("%d_%d_%d", now.hour, now.minute, now.second);
    return text;
}

CString TimeText() {
    const plat::LocalTime now = plat::LocalNow();
    CString text;
    text.Format("%d:%d", now.hour, now.minute);
    return text;
}

CString FormatDateInt(DateInt date) {
    if (date <= LAST_INVALID_DATE)
        return CString("-1");
    if (date == NO_DATE)
        return CString();
    CString digits;
    digits.Format("%d", date);
    // Cuts by fixed position, which needs eight digits: 20240305 gives "05.03.2024".
    return digits.Right(2) + "." + digits.Mid(4, 2) + "." + digits.Left(4);
}

DateParts SplitDateInt(DateInt date) {
    DateParts parts;
    // An invalid date is read as 1 January 2000, so callers such as AddDaysToDateInt go on
    // counting from there.
    if (date <= LAST_INVALID_DATE) {
        parts.day = 1;
        parts.month = 1;
        parts.year = 2000;
        return parts;
    }
    CString digits;
    digits.Format("%d", date);
    parts.day = ParseIntLikeAtoi(digits.Right(2));
    parts.month = ParseIntLikeAtoi(digits.Mid(4, 2));
    parts.year = ParseIntLikeAtoi(digits.Left(4));
    return parts;
}

DateInt ParseDateInt(int mode, const CString& text) {
    DateParts parts;
    if (mode == 1) {
        parts = ParseDateLoose(text);
    } else if (mode == 2) {
        parts = ParseDateDotted(text);
    } else {
        parts.day = 1;
        parts.month = 1;
        parts.year = 0;
    }
    // Short years belong to the 2000s: 24 becomes 2024, while 1987 stays. The fallback for other
    // modes, with year 0, thus ends as 20000101.
    if (parts.year < 1000)
        parts.year += 2000;
    return parts.year * 10000 + parts.month * 100 + parts.day;
}

DateParts ParseDateLoose(const CString& text) {
    const int length = text.GetLength();
    // One or two characters from position pos taken as digits; -1 when pos is past the end.
    auto partAt = [&](int pos) {
        if (pos >= length)
            return -1;
        const int first = text[pos] - '0';
        // A second character joins the number unless it is a dot, so "5.3.24" and "05.03.24" both
        // give 5, 3 and 24. Characters aren't checked to be digits.
        if (pos + 1 < length && text[pos + 1] != '.')
            return first * 10 + (text[pos + 1] - '0');
        return first;
    };
    DateParts parts;
    parts.day = partAt(0);
    const int firstDot = text.Find('.');
    parts.month = firstDot < 0 ? -1 : partAt(firstDot + 1);
    const int lastDot = text.ReverseFind('.');
    // With a single dot there is no year part, and it stays -1.
    parts.year = (firstDot < 0 || lastDot == firstDot) ? -1 : partAt(lastDot + 1);
    return parts;
}

DateParts ParseDateDotted(const CString& text) {
    CString pieces[3];
    int count = 0;
    int start = 0;
    while (count < 3) {
        const CString piece = text.Tokenize(".", start);
        // A negative start means that no piece was left, so this call's piece isn't stored and the
        // remaining entries stay empty.
        if (start < 0)
            break;
        pieces[count++] = piece;
    }
    DateParts parts;
    parts.day = ParseIntLikeAtoi(pieces[0].Left(2));
    parts.month = ParseIntLikeAtoi(pieces[1].Left(2));
    parts.year = ParseIntLikeAtoi(pieces[2].Left(4));
    return parts;
}

CString formatDatum2(int day, int month, int year) {
    const plat::LocalTime now = plat::LocalNow();
    // A day below 1 discards the whole date passed in and takes today's instead.
    if (day < 1) {
        day = now.day;
        month = now.month;
        year = now.year;
    }
    if (IsThirtyDayMonth(month)) {
        if (day > 30)
            day = 30;
    } else if (IsThirtyOneDayMonth(month)) {
        if (day > 31)
            day = 31;
    }
    if (year < 1 || year > 9999)
        year = now.year;
    // Must come before the February check, which needs the full year for the leap rule: 30
    // February becomes 29 in 2024 and 28 in 2023.
    if (year < 1000)
        year += 2000;
    if (month == 2 && day > 28) {
        day = IsLeapYear(year) ? 29 : 28;
    } else if (month < 1 || month > 12) {
        month = now.month;
        year = now.year;
    }
    CString text = DayMonthText(day, month);
    text.AppendFormat("%d", year);
    return text;
}

CString FormatDateShortYear(int day, int month, int shortYear) {
    const plat::LocalTime now = plat::LocalNow();
    const int currentShortYear = now.year - 2000;
    if (day < 1) {
        day = now.day;
        month = now.month;
        shortYear = currentShortYear;
    }
    if (IsThirtyDayMonth(month) && day > 30)
        day = 30;
    // The year is settled before the February check, so that 29 February follows the year
    // that is written.
    if (shortYear < 1 || shortYear > 99)
        shortYear = currentShortYear;
    if (month == 2 && day > 28) {
        day = IsLeapYear(2000 + shortYear) ? 29 : 28;
    } else if (month < 1 || month > 12) {
        month = now.month;
        shortYear = currentShortYear;
    }
    CString text = DayMonthText(day, month);
    text.AppendFormat(shortYear < 10 ? "200%d" : "20%d", shortYear);
    return text;
}

CString FormatYearMonthText(int period) {
    CString digits;
    digits.Format("%d", period);
    CString text;
    text.Format("%s/%s", digits.Left(4).GetString(), digits.Right(2).GetString());
    return text;
}

DateInt AddDaysToDateInt(DateInt date, int days) {
    if (days == 0)
        return date;
    const DateParts parts = SplitDateInt(date);
    const bool forwards = days > 0;
    // Result for a sum outside years 1 to 9999: the first day of the date's own year when counting
    // forwards, the last when counting backwards.
    const DateInt fallback = parts.year * 10000 + (forwards ? 101 : 1231);

    long long start;
    if (parts.day < 1 || parts.day > 31 || parts.month < 1 || parts.month > 12) {
        start = forwards ? DaysFromCivil(parts.year, 1, 1) : DaysFromCivil(parts.year, 12, 31);
    } else {
        const int lastDay = DaysInMonth(parts.year, parts.month);
        // With 20230230, one day forwards starts from 28 February and gives 1 March; one day
        // backwards starts from 1 March and gives 28 February.
        if (parts.day <= lastDay) {
            start = DaysFromCivil(parts.year, parts.month, parts.day);
        } else {
            // A day past the month's end sits between its last day and the next month's first.
            start = DaysFromCivil(parts.year, parts.month, lastDay) + (forwards ? 0 : 1);
        }
    }

    long long year;
    int month;
    int day;
    CivilFromDays(start + days, year, month, day);
    if (year < 1 || year > 9999)
        return fallback;
    return static_cast<DateInt>(year * 10000 + month * 100 + day);
}

bool IsValidRoundingMode(RoundingMode mode) {
    switch (mode) {
    case ROUND_UNITS:
    case ROUND_1_DECIMAL:
    case ROUND_2_DECIMALS:
    case ROUND_3_DECIMALS:
    case ROUND_4_DECIMALS:
    case ROUND_TENS:
    case ROUND_HALVES:
    case ROUND_HUNDREDS:
    case ROUND_THOUSANDS:
        return true;
    default:
        return false;
    }
}

// Rounds halves away from zero by looking at printed decimals. 1.005 is stored slightly too low,
// but prints as "1.005000" and so gives 1.01 at two places.
double RoundAmount(double value, RoundingMode mode, bool* ok) {
    const bool valid = IsValidRoundingMode(mode);
    // Reports only whether the mode is known; zero and non-finite values return 0 with ok still
    // true.
    if (ok)
        *ok = valid;
    if (!valid || value == 0 || !std::isfinite(value))
        return 0;

    if (mode == ROUND_TENS || mode == ROUND_HUNDREDS || mode == ROUND_THOUSANDS) {
        // The mode's own number is the factor, so renumbering these enumerators would change the
        // results.
        const double factor = mode;
        return RoundAmount(value / factor, ROUND_UNITS) * factor;
    }

    // The digits come from the six-place text, so the value is first rounded to six places.
    char buffer[400];
    // The longest finite double prints in under 320 characters here, so the buffer can't cut it
    // short.
    std::snprintf(buffer, sizeof buffer, "%f", value);
    const std::string text(buffer);
    const size_t point = text.find('.');
    if (point == std::string::npos || text.size() < point + 6)
        return 0;
    const double whole = std::strtod(text.substr(0, point).c_str(), nullptr);
    int digit[6]; // digit[1] to digit[5]: the first five decimals
    for (int i = 1; i <= 5; ++i)
        digit[i] = text[point + i] - '0';
    // The sign comes from the value, because a whole part of "-0" doesn't compare below zero: -0.7
    // must still round to -1.
    const bool negative = value < 0;

    double result = whole;
    if (mode == ROUND_UNITS) {
        if (digit[1] >= 5)
            result = negative ? whole - 1 : whole + 1;
    } else if (mode == ROUND_HALVES) {
        // Two decimals decide the half: 2.24 gives 2, 2.25 gives 2.5 and 2.75 gives 3.
        const int hundredths = 10 * digit[1] + digit[2];
        double step = 0;
        if (hundredths >= 75) {
            step = 1;
        } else if (hundredths >= 25) {
            step = 0.5;
        }
        result = negative ? whole - step : whole + step;
    } else {
        // Relies on the decimal modes following ROUND_UNITS consecutively.
        const int places = mode - ROUND_UNITS; // 1 to 4
        // The digit may become 10 without a carry, since the sum below absorbs it: 1.996 at two
        // places adds 0.9 and 0.10 to 1, giving 2.
        if (digit[places + 1] >= 5)
            ++digit[places];
        double fraction = 0;
        double divisor = 10;
        for (int i = 1; i <= places; ++i) {
            fraction += digit[i] / divisor;
            divisor *= 10;
        }
        result = negative ? whole - fraction : whole + fraction;
    }
    return result == 0 ? 0.0 : result; // no negative zero
}

// The rate is the price of the given number of units. With 100 units at rate 20, an amount of 50
// gives "250.00" in direction 1 and "10.00" in direction 2; other directions give an empty text.
CString ConvertCurrencyText(int direction, double units, double rate, double amount) {
    double converted;
    if (direction == 1) {
        converted = amount * (units / rate);
    } else if (direction == 2) {
        converted = amount * (rate / units);
    } else {
        return CString();
    }
    CString text;
    text.Format("%.2f", RoundAmount(converted, ROUND_2_DECIMALS));
    return text;
}
