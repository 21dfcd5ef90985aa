/*
 * Decides what a label field does with a typed character, a paste, a move to another field and the
 * moment it is left, and hands the decision back for the caller to carry out. The typing filters
 * see only the present text and the new character, so half-finished or odd values can get past
 * them. The leave functions then read the whole text: the reformatting ones write it in its fixed
 * form whatever it holds, while the checking one may refuse it with a message. Navigation counts
 * fields from 1 and answers 0 when there is no target. Nothing is kept between calls, so each
 * answer rests on the arguments and, for dates, on today.
 */
#include "ui/LabelRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "store/DateInt.h"

namespace {

// Backspace reaches the filters as a character like any other, so a filter with a list of allowed
// characters has to name it, or the key does nothing in that field.
constexpr unsigned char CH_BACKSPACE = 8;
constexpr unsigned char CH_TAB = 9;
constexpr unsigned char CH_ENTER = 13;

// The parameter is unsigned so that bytes above 127 compare as large numbers, not negative ones;
// only the ASCII digits count, whatever the locale.
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// Typing accepts both signs, but the filters write a comma as a dot, so text typed through them
// holds one kind of separator.
bool IsSeparator(unsigned char c) {
    return c == ',' || c == '.';
}

// beep keeps its default here; a caller that wants the sound sets it on the returned value, as
// FilterNumberChar does.
LabelCharAction Act(LabelCharAction::Action action, const char* text = "") {
    LabelCharAction a;
    a.action = action;
    a.text = text;
    return a;
}

int CountChar(const CString& text, char ch) {
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == ch)
            ++n;
    return n;
}

// Amounts and whole numbers: digits, Backspace, '-' and one separator after the first character.
LabelCharAction FilterNumberChar(const CString& text, unsigned char c) {
    // Only the character is judged here. The place of '-' is left open, and the text as a whole is
    // read when the field is left.
    if (!IsDigit(c) && c != CH_BACKSPACE && c != '-' && !IsSeparator(c))
        return Act(LabelCharAction::Refuse);
    if (IsSeparator(c)) {
        // A number cannot start with its separator: one half has to be typed as "0.5", not ".5".
        if (text.IsEmpty())
            return Act(LabelCharAction::Refuse);
        // A second separator would join two numbers into one ("31.4.2024" into 31.42024).
        if (text.Find('.', 1) >= 0) {
            // The only refusal in these filters that asks for a sound; the others give just the
            // action.
            LabelCharAction refused = Act(LabelCharAction::Refuse);
            refused.beep = true;
            return refused;
        }
        // The comma goes in as a dot, because the search for a second separator above looks for
        // dots only and the amounts are written with one.
        if (c == ',')
            return Act(LabelCharAction::Insert, ".");
    }
    return Act(LabelCharAction::Pass);
}

// Separators of a date below its full length: none first, none right after a dot, two at most.
LabelCharAction FilterDateSeparator(const CString& text, unsigned char c) {
    // Looking at the first dot is enough for the "right after a dot" test: in "15." it is the last
    // character and the separator is refused, in "15.3" it is not and the separator is taken, and
    // "15.3." is stopped by the count of two.
    const int firstDot = text.Find('.');
    if (text.IsEmpty() || (firstDot >= 0 && firstDot == text.GetLength() - 1) || CountChar(text, '.') >= 2)
        return Act(LabelCharAction::Refuse);
    if (c == ',')
        return Act(LabelCharAction::Insert, ".");
    return Act(LabelCharAction::Pass);
}

// Reads as atoi does, but with a defined result for numbers that are too large. Leading white
// space and one sign are skipped and reading stops at the first character that is no digit, so
// "12.9" gives 12 and a text without leading digits gives 0.
int ReadWholeNumber(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = (*s++ == '-');
    long long value = 0;
    for (; IsDigit(static_cast<unsigned char>(*s)); ++s) {
        value = value * 10 + (*s - '0');
        // Holding the value at INT_MAX + 1 after each digit keeps a long run of digits from
        // overflowing the long long. The extra one is needed for INT_MIN: 2147483648 with a minus
        // is exactly that.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only a positive number can still be one too large here; it ends as INT_MAX.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

CString FormatWith(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

CString FormatInt(int value) {
    CString s;
    s.Format("%d", value);
    return s;
}

// A place without a readOnly function has no read-only fields.
bool IsReadOnly(const LabelGroupPlace& place, int position) {
    return place.readOnly && place.readOnly(position);
}

// Passes over a whole run of read-only fields but does not go round. It stops at the last field
// even if that one is read-only, so the result is a valid position but not always a writable one.
int SkipReadOnlyForward(const LabelGroupPlace& place, int position) {
    while (IsReadOnly(place, position) && position < place.size)
        ++position;
    return position;
}

// The mirror of SkipReadOnlyForward, with field 1 as the stop.
int SkipReadOnlyBackward(const LabelGroupPlace& place, int position) {
    while (IsReadOnly(place, position) && position > 1)
        --position;
    return position;
}

// One step back as Shift+Tab and Up take it: past a read-only field once, and from a read-only
// first field round to the last.
int StepBackOverReadOnly(const LabelGroupPlace& place, int target) {
    if (IsReadOnly(place, target) && target != 1)
        --target;
    // Tested after the step above, so a step that lands on a read-only first field goes round as
    // well: with fields 1 and 2 read-only, target 2 becomes 1 and then the last. Whether the last
    // is read-only is not looked at here; ShiftTab does that afterwards.
    if (IsReadOnly(place, target) && target == 1)
        target = place.size;
    return target;
}

} // namespace

// Tab is refused before the kind is looked at, so it never enters a text as a character. freeDate
// matters for QLK_DATE alone and lifts every other check there. A kind without a case refuses all
// input.
LabelCharAction FilterLabelChar(QuorvelLabelKind kind, const CString& text, unsigned char c, bool freeDate) {
    if (c == CH_TAB)
        return Act(LabelCharAction::Refuse);
    switch (kind) {
    case QLK_TEXT:
    case QLK_TEXT_4:
    case QLK_EMAIL:
    case QLK_WEB:
    case QLK_PASSWORD:
        return Act(LabelCharAction::Pass);
    case QLK_AMOUNT:
    case QLK_WHOLE_NUMBER:
    case QLK_AMOUNT_3:
        return FilterNumberChar(text, c);
    // The field holds one code, so an accepted letter replaces the whole text instead of joining
    // it. Case is levelled to capitals except for 'p' and 'P', which stay two different codes.
    case QLK_VAT_CODE:
        switch (c) {
        case '0':
            return Act(LabelCharAction::ReplaceAll, "0");
        case 'P':
            return Act(LabelCharAction::ReplaceAll, "P");
        case 'p':
            return Act(LabelCharAction::ReplaceAll, "p");
        case 'd':
        case 'D':
            return Act(LabelCharAction::ReplaceAll, "D");
        case 'n':
        case 'N':
            return Act(LabelCharAction::ReplaceAll, "N");
        case 's':
        case 'S':
            return Act(LabelCharAction::ReplaceAll, "S");
        case 'z':
        case 'Z':
            return Act(LabelCharAction::ReplaceAll, "Z");
        default:
            return Act(LabelCharAction::Refuse);
        }
    case QLK_DATE:
        if (freeDate)
            return Act(LabelCharAction::Pass);
        if (!IsDigit(c) && c != CH_BACKSPACE && !IsSeparator(c))
            return Act(LabelCharAction::Refuse);
        // Ten characters are a full DD.MM.RRRR. Below that, digits are not counted per part, so
        // "123" can be typed and is judged only on leaving.
        if (text.GetLength() >= 10) {
            // A complete date: the next digit or separator starts a new one.
            if (c == CH_BACKSPACE)
                return Act(LabelCharAction::Pass);
            // ReplaceAll needs a text, so the character becomes a string of one, a comma again as
            // a dot. Typing 2 over "15.03.2024" leaves just "2".
            const char first[2] = {c == ',' ? '.' : static_cast<char>(c), '\0'};
            return Act(LabelCharAction::ReplaceAll, first);
        }
        if (IsSeparator(c))
            return FilterDateSeparator(text, c);
        return Act(LabelCharAction::Pass);
    default:
        return Act(LabelCharAction::Refuse);
    }
}

// The narrower variant. QLK_EMAIL, QLK_WEB, QLK_PASSWORD and QLK_AMOUNT_3 have no case and so
// refuse every character, the VAT code knows only 0, S and Z, and a separator or digit no longer
// starts a new date in a full field.
LabelCharAction FilterLabelV1Char(QuorvelLabelKind kind, const CString& text, unsigned char c) {
    if (c == CH_TAB)
        return Act(LabelCharAction::Refuse);
    switch (kind) {
    case QLK_TEXT:
    case QLK_TEXT_4:
        return Act(LabelCharAction::Pass);
    case QLK_AMOUNT:
    case QLK_WHOLE_NUMBER:
        return FilterNumberChar(text, c);
    case QLK_VAT_CODE:
        switch (c) {
        case '0':
            return Act(LabelCharAction::ReplaceAll, "0");
        case 's':
        case 'S':
            return Act(LabelCharAction::ReplaceAll, "S");
        case 'z':
        case 'Z':
            return Act(LabelCharAction::ReplaceAll, "Z");
        default:
            return Act(LabelCharAction::Refuse);
        }
    case QLK_DATE:
        if (!IsDigit(c) && c != CH_BACKSPACE && !IsSeparator(c))
            return Act(LabelCharAction::Refuse);
        if (text.GetLength() >= 8)
            return Act(LabelCharAction::Refuse);
        if (IsSeparator(c))
            return FilterDateSeparator(text, c);
        return Act(LabelCharAction::Pass);
    default:
        return Act(LabelCharAction::Refuse);
    }
}

// Czech has three forms after a number: 1 znak, 2 to 4 znaky, and znaků for 0 and from 5 up, 22
// included.
CString CharCountWord(int count) {
    if (count == 1)
        return "znak";
    if (count >= 2 && count <= 4)
        return "znaky";
    return "znaků";
}

// Counts the selection as free room, since the paste replaces it. With 18 characters, 3 of them
// selected, and a maximum of 20, the room is 5: a paste of 8 is cut to 5 and the message reports 3
// lost. A maximum of 0 or less means no limit.
LabelPasteFit FitPasteToLength(int length, int selected, const CString& pasted, int maxLength) {
    LabelPasteFit r;
    r.text = pasted;
    if (maxLength <= 0)
        return r;
    // A field may already hold more than its maximum; without the lower bound of 0 the room would
    // be negative and go to Left as a count.
    const int room = std::max(0, maxLength - (length - selected));
    const int n = pasted.GetLength();
    if (n <= room)
        return r;
    r.cut = true;
    r.text = pasted.Left(room);
    // The casts are needed because Format takes variable arguments and would otherwise be handed
    // CString objects. The temporary texts live until the call ends.
    r.message.Format("Maximální délka textu pro toto pole je %d %s. Text bude zkrácen o %d %s.", maxLength,
                     static_cast<const char*>(CharCountWord(maxLength)), n - room,
                     static_cast<const char*>(CharCountWord(n - room)));
    return r;
}

// Compares the length the text would have after the character replaced the selection. At a maximum
// of 10, a full field with one character selected stays at 10 and takes it; with nothing selected
// it would reach 11 and refuses. message may be null, and is written only on a refusal.
bool RefusedAtMaximumLength(int length, int selected, int maxLength, unsigned char c, CString* message) {
    // Control characters (Enter, Tab, Backspace, the Ctrl+V that comes with a paste) add no
    // character: a full field still takes them.
    if (maxLength <= 0 || length - selected + 1 <= maxLength || c < 0x20 || c == 0x7F)
        return false;
    if (message)
        message->Format("Maximální počet znaků povolených pro toto pole je %d.", maxLength);
    return true;
}

CString OneLineText(const CString& text) {
    CString out;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        // Skips the '\n' of a Windows line end while c stays '\r', so the pair gives one space and
        // not two.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    return out;
}

// Never refuses: an amount that cannot be read comes out as "0.00". An empty text stays empty,
// except that a date with todaySwitch on becomes today's. CheckLabelOnLeave uses this function for
// empty texts only.
CString ReformatLabelOnLeave(QuorvelLabelKind kind, const CString& text, bool todaySwitch) {
    if (text.IsEmpty()) {
        if (kind == QLK_DATE && todaySwitch) {
            const DateParts today = TodayParts();
            return formatDatum2(today.day, today.month, today.year);
        }
        return text;
    }
    switch (kind) {
    case QLK_DATE: {
        const DateParts parts = ParseDateDotted(text);
        return formatDatum2(parts.day, parts.month, parts.year);
    }
    // Rounding comes before formatting so that halves follow RoundAmount; "%.2f" alone would go by
    // the binary value, which may lie just below the half.
    case QLK_AMOUNT:
        return FormatWith("%.2f", RoundAmount(std::strtod(text, nullptr), ROUND_2_DECIMALS));
    case QLK_AMOUNT_3:
        return FormatWith("%.3f", RoundAmount(std::strtod(text, nullptr), ROUND_3_DECIMALS));
    case QLK_WHOLE_NUMBER:
        return FormatInt(ReadWholeNumber(text));
    default:
        return text;
    }
}

namespace {

// The input as the box quotes it: a long paste is shortened.
CString Quoted(const CString& text) {
    CString q = text.GetLength() > 40 ? text.Left(40) + "..." : text;
    CString out;
    out.Format("\"%s\"", static_cast<const char*>(q));
    return out;
}

CString Trimmed(const CString& text) {
    CString t = text;
    t.Trim();
    return t;
}

// A decimal number as a whole: an optional sign, digits with one optional separator ('.' or
// ','), at least one digit. The value goes to *value.
bool ReadDecimal(const CString& text, double* value) {
    // strtod alone would also accept exponents, hexadecimal, "inf" and trailing rubbish. The text
    // is therefore rebuilt in plain from characters that passed, with a dot for either separator:
    // " -12,50 " becomes "-12.50". A space inside, as in "1 200", is a failure, and *value is then
    // left untouched.
    const CString t = Trimmed(text);
    const int n = t.GetLength();
    int i = 0;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    int digits = 0;
    bool separator = false;
    CString plain = t.Left(i);
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (IsDigit(c)) {
            ++digits;
            plain += static_cast<char>(c);
        } else if (IsSeparator(c) && !separator) {
            separator = true;
            plain += '.';
        } else {
            return false;
        }
    }
    // Catches what the loop lets through without a number: blanks, a lone sign or a lone
    // separator.
    if (digits == 0)
        return false;
    *value = std::strtod(plain, nullptr);
    return true;
}

// The digits of a number's text from its first non-zero digit on.
int SignificantDigits(const CString& number) {
    int count = 0;
    for (int i = 0; i < number.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(number[i]);
        // Zeros count only once another digit has come: "0.050" has 2 digits, "1200.00" has 6.
        if (IsDigit(c) && (count > 0 || c != '0'))
            ++count;
    }
    return count;
}

// The typed text goes back unchanged beside the message, so the user can correct it instead of
// typing it again.
LabelLeaveResult Refused(const CString& text, const CString& message) {
    LabelLeaveResult r;
    r.refused = true;
    r.text = text;
    r.message = message;
    return r;
}

LabelLeaveResult Shown(const CString& text) {
    LabelLeaveResult r;
    r.text = text;
    return r;
}

// A value beyond the range of its column: the refusal names the range, its bounds shown with the
// field's decimals as far as they stay inside it.
bool OutOfRange(double value, const LabelValueRange& range, int decimals, const CString& text,
                LabelLeaveResult* refusal) {
    if (value >= range.lowest && value <= range.highest)
        return false;
    // The lower bound is rounded up and the upper one down, so that the numbers in the message are
    // themselves accepted. A highest value of 99.999 is shown with two decimals as 99.99; plain
    // formatting would say 100.00, which is refused.
    const double unit = std::pow(10.0, decimals);
    const char* format = decimals == 3 ? "%.3f" : decimals == 2 ? "%.2f" : "%.0f";
    CString message;
    message.Format("Číslo %s je mimo rozsah, který lze uložit (od %s do %s). Zadejte číslo z tohoto rozsahu.",
                   static_cast<const char*>(Quoted(Trimmed(text))),
                   static_cast<const char*>(FormatWith(format, std::ceil(range.lowest * unit) / unit)),
                   static_cast<const char*>(FormatWith(format, std::floor(range.highest * unit) / unit)));
    *refusal = Refused(text, message);
    return true;
}

// Reads, rounds and formats, then tests the rounded value, because that is the one the field will
// show. mode and decimals must name the same precision, or the digits shown would not be those
// rounded to.
LabelLeaveResult LeaveAmount(const CString& text, RoundingMode mode, int decimals,
                             const LabelValueRange& range) {
    double value = 0;
    CString message;
    if (!ReadDecimal(text, &value)) {
        message.Format("Text %s není částka. Zadejte číslo, například 120 nebo 120.50.",
                       static_cast<const char*>(Quoted(text)));
        return Refused(text, message);
    }
    // Adding positive zero turns a negative zero into a positive one and leaves other values
    // alone, so "-0" is shown as "0.00".
    const double rounded = RoundAmount(value, mode) + 0.0; // no "-0.00"
    const CString shown = FormatWith(decimals == 3 ? "%.3f" : "%.2f", rounded);
    // A double keeps any 15 significant decimal digits, but not always 16. The count is taken from
    // the formatted text, so the decimals use up part of it: two decimals leave room for 13 digits
    // before the dot.
    if (SignificantDigits(shown) > 15) {
        message.Format(
            "Číslo %s má více než 15 platných číslic a nelze je uložit přesně. Zadejte menší číslo.",
            static_cast<const char*>(Quoted(Trimmed(text))));
        return Refused(text, message);
    }
    LabelLeaveResult refusal;
    if (OutOfRange(rounded, range, decimals, text, &refusal))
        return refusal;
    // A typed zero is fine, but 0.004 at two decimals would silently turn into 0.00, so it is
    // refused.
    if (value != 0 && rounded == 0) {
        message.Format("Číslo %s by bylo na %d desetinná místa uloženo jako %s. Zadejte ho znovu.",
                       static_cast<const char*>(Quoted(Trimmed(text))), decimals,
                       static_cast<const char*>(shown));
        return Refused(text, message);
    }
    return Shown(shown);
}

// A whole number is shown as an int: beyond the int range as beyond its column's.
LabelLeaveResult LeaveWholeNumber(const CString& text, const LabelValueRange& range) {
    double value = 0;
    const CString t = Trimmed(text);
    // ReadDecimal accepts one separator at most, so in an accepted text at least one of the two
    // searches gives -1 and the maximum is the place of the separator, or -1 without one.
    const int dot = std::max(t.Find('.'), t.Find(','));
    bool whole = ReadDecimal(t, &value);
    // "12." and "12.0" are whole numbers; "12.7" is not.
    for (int i = dot + 1; whole && dot >= 0 && i < t.GetLength(); ++i)
        whole = t[i] == '0';
    if (!whole) {
        CString message;
        message.Format("Text %s není celé číslo. Zadejte celé číslo, například 14.",
                       static_cast<const char*>(Quoted(text)));
        return Refused(text, message);
    }
    // The column's range is narrowed to that of int. This keeps the cast at the end defined and
    // makes the refusal name the bound that really applies: a column reaching to 1e12 is reported
    // with 2147483647.
    LabelValueRange stored;
    stored.lowest = std::max<double>(range.lowest, INT_MIN);
    stored.highest = std::min<double>(range.highest, INT_MAX);
    LabelLeaveResult refusal;
    if (OutOfRange(value, stored, 0, text, &refusal))
        return refusal;
    return Shown(FormatInt(static_cast<int>(value)));
}

// A date of one or two digits of day, optionally a dot and one or two digits of month,
// optionally a dot and up to four digits of year; the parts left out are today's. The date
// formatDatum2 writes must keep every part typed.
LabelLeaveResult LeaveDate(const CString& text) {
    const CString t = Trimmed(text);
    // -1 marks a part that was not typed, which has to stay distinct from a typed 0.
    int parts[3] = {-1, -1, -1};
    const int widths[3] = {2, 2, 4};
    int part = 0;
    int digits = 0;
    bool ok = !t.IsEmpty();
    for (int i = 0; ok && i < t.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (IsDigit(c)) {
            // The digit is counted before the test, so a third digit of the day or month, or a
            // fifth of the year, fails.
            ok = ++digits <= widths[part];
            parts[part] = (parts[part] < 0 ? 0 : parts[part] * 10) + (c - '0');
        } else if (IsSeparator(c)) {
            // Each separator needs digits before it, so "15..2024" fails while "15.3." passes with
            // the year left out. A third separator raises part to 3, but ok is false by then and
            // the loop ends before part is used as an index.
            ok = digits > 0 && part < 2;
            ++part;
            digits = 0;
        } else {
            ok = false;
        }
    }
    CString shown;
    if (ok) {
        // A part left out goes to formatDatum2 as 0.
        shown = formatDatum2(parts[0], std::max(parts[1], 0), std::max(parts[2], 0));
        // The written date is read back and compared with every part typed. A date that
        // formatDatum2 changes is thus refused instead of being silently replaced by another.
        const DateParts written = ParseDateDotted(shown);
        // Short years are compared as years of this millennium, 24 as 2024. A year left out stays
        // -1 and is not compared.
        const int year = parts[2] >= 0 && parts[2] < 1000 ? parts[2] + 2000 : parts[2];
        ok = written.day == parts[0] && (parts[1] < 0 || written.month == parts[1]) &&
             (parts[2] < 0 || written.year == year);
    }
    if (!ok) {
        CString message;
        message.Format("Text %s není platné datum. Zadejte datum ve tvaru DD.MM.RRRR, například 15.03.2024.",
                       static_cast<const char*>(Quoted(text)));
        return Refused(text, message);
    }
    return Shown(shown);
}

} // namespace

// An empty text is not an error for any kind. range is used by the three number kinds only, and
// kinds without a check come back as typed.
LabelLeaveResult CheckLabelOnLeave(QuorvelLabelKind kind, const CString& text, bool todaySwitch,
                                   const LabelValueRange& range) {
    if (text.IsEmpty())
        return Shown(ReformatLabelOnLeave(kind, text, todaySwitch));
    switch (kind) {
    case QLK_AMOUNT:
        return LeaveAmount(text, ROUND_2_DECIMALS, 2, range);
    case QLK_AMOUNT_3:
        return LeaveAmount(text, ROUND_3_DECIMALS, 3, range);
    case QLK_WHOLE_NUMBER:
        return LeaveWholeNumber(text, range);
    case QLK_DATE:
        return LeaveDate(text);
    default:
        return Shown(text);
    }
}

// Unlike ReformatLabelOnLeave, this turns an empty amount into "0.00" and an empty whole number
// into "0", does not go through RoundAmount, and leaves dates as typed.
CString ReformatLabelV1OnLeave(QuorvelLabelKind kind, const CString& text) {
    switch (kind) {
    case QLK_AMOUNT:
        return FormatWith("%.2f", std::strtod(text, nullptr));
    case QLK_WHOLE_NUMBER:
        return FormatInt(ReadWholeNumber(text));
    default:
        return text;
    }
}

int LabelNavigationTarget(LabelMove move, const LabelGroupPlace& place) {
    const int pos = place.position;
    const int size = place.size;
    if (size < 1)
        return 0;
    // The field that going forward past the end returns to. A firstPosition outside the group
    // falls back to 1.
    const int first = (place.firstPosition >= 1 && place.firstPosition <= size) ? place.firstPosition : 1;
    switch (move) {
    // Enter passes a whole run of read-only fields, Tab only one. With 5 fields of which 3 and 4
    // are read-only, Enter from 2 goes to 5 and Tab to 4.
    case LabelMove::Enter:
        return SkipReadOnlyForward(place, pos >= size ? first : pos + 1);
    case LabelMove::Tab: {
        int target = pos >= size ? first : pos + 1;
        if (IsReadOnly(place, target))
            target = target >= size ? first : target + 1;
        return target;
    }
    case LabelMove::ShiftTab: {
        const int target = pos <= 1 ? size : StepBackOverReadOnly(place, pos - 1);
        return SkipReadOnlyBackward(place, target);
    }
    case LabelMove::Up: {
        // From the first row Up goes round to the same column of the last one: with 12 fields in
        // rows of 4, field 2 leads to 2 + 12 - 4 = 10. If that lies outside the group, the
        // position stays.
        const int rowLength = place.rowLength > 0 ? place.rowLength : 1;
        if (pos <= rowLength) {
            const int target = pos + size - rowLength;
            return target >= 1 && target <= size ? target : pos;
        }
        // Below the first row the distance is upStep, which may differ from rowLength. Where fewer
        // fields than that lie above, the answer is 0.
        const int upStep = place.upStep > 0 ? place.upStep : 1;
        if (pos <= upStep)
            return 0;
        return StepBackOverReadOnly(place, pos - upStep);
    }
    case LabelMove::Down: {
        if (pos >= size)
            return SkipReadOnlyForward(place, first);
        const int rowLength = place.rowLength > 0 ? place.rowLength : 1;
        // A step past the end stops at the last field: from 7 of 10 in rows of 4, 11 becomes 10.
        // Only from the last field itself does Down go back to the first.
        const int target = pos + rowLength < size ? pos + rowLength : size;
        return target == size ? size : SkipReadOnlyForward(place, target);
    }
    }
    return 0;
}

// Enter and Tab do the same here, and a skipped field is stepped over once, going round at both
// ends; the field after it is taken even if it is skipped too. Up and Down do not ask skipped at
// all. An empty skipped function skips nothing.
int LabelV1NavigationTarget(LabelMove move, int position, int size, int rowStep,
                            const std::function<bool(int position)>& skipped) {
    if (size < 1)
        return 0;
    auto isSkipped = [&](int p) { return skipped && skipped(p); };
    auto next = [&](int p) { return p >= size ? 1 : p + 1; };
    auto previous = [&](int p) { return p <= 1 ? size : p - 1; };
    const int step = rowStep > 0 ? rowStep : 1;
    switch (move) {
    case LabelMove::Enter:
    case LabelMove::Tab: {
        const int target = next(position);
        return isSkipped(target) ? next(target) : target;
    }
    case LabelMove::ShiftTab: {
        const int target = previous(position);
        return isSkipped(target) ? previous(target) : target;
    }
    case LabelMove::Up: {
        // A target above the first row goes round by the whole size: with 12 fields and a step of
        // 4, field 2 gives -2 and then 10. If that is still outside, as with a step larger than
        // the group, the position stays.
        const int target = position - step;
        return target >= 1 ? target
                           : (target + size >= 1 && target + size <= size ? target + size : position);
    }
    case LabelMove::Down: {
        // The same downwards: 10 + 4 = 14 becomes 2.
        const int target = position + step;
        return target <= size ? target : (target - size >= 1 ? target - size : position);
    }
    }
    return 0;
}
