#pragma once
// The window-free rules of the typed input fields (QuorvelCLabel and the older QuorvelCLabelV1):
// what a typed character does to the text, the maximum length, the reformatting on leaving and
// the focus moves inside a group of fields. The fields apply the results to their controls.

#include <cmath>
#include <functional>

#include "plat/cstring.h"
#include "ui/QuorvelLabelKind.h"

// What a typed character (WM_CHAR) does to a field.
struct LabelCharAction {
    enum Action {
        Refuse,     // dropped
        Pass,       // the control's own handling
        Insert,     // text replaces the selection
        ReplaceAll, // text becomes the whole text, caret at its end
    };
    Action action = Refuse;
    CString text;
    bool beep = false; // a refusal the user is to notice (a second decimal separator)
};

// The typing filter of QuorvelCLabel for a character c typed into a field holding text.
// Tab is always refused; Enter is filtered like any other character.
LabelCharAction FilterLabelChar(QuorvelLabelKind kind, const CString& text, unsigned char c, bool freeDate);
// The typing filter of QuorvelCLabelV1 (Enter and Tab are handled by the field before it).
LabelCharAction FilterLabelV1Char(QuorvelLabelKind kind, const CString& text, unsigned char c);

// "znak" for 1, "znaky" for 2 to 4, "znaků" for any other count.
CString CharCountWord(int count);

// The length limit of a field with a maximum length (0 or less: no limit) refuses only what the
// user types or pastes beyond it: a text the program put in stays whole, however long.
//
// True when a typed character c, replacing `selected` of the text's `length` characters, would
// make the text longer than the maximum (control characters such as Enter, Tab and Backspace
// never are); the maximum-count warning goes to *message.
bool RefusedAtMaximumLength(int length, int selected, int maxLength, unsigned char c, CString* message);
// What a field takes of a pasted text that replaces `selected` of its `length` characters: the
// text cut to the room the maximum leaves (none when the text is full or longer), with the
// truncation warning when it was cut.
struct LabelPasteFit {
    bool cut = false; // part of the pasted text is left out
    CString text;     // what the field takes
    CString message;  // the truncation warning when cut
};
LabelPasteFit FitPasteToLength(int length, int selected, const CString& pasted, int maxLength);

// The text a one-line field takes from a paste or drop: each line break (CR LF, CR or LF) and
// each tab becomes one blank.
CString OneLineText(const CString& text);

// The text QuorvelCLabel shows after the user left it: numbers and dates reformatted by kind;
// an empty date field gets today's date when todaySwitch is set; other texts unchanged.
CString ReformatLabelOnLeave(QuorvelLabelKind kind, const CString& text, bool todaySwitch);
// What leaving a QuorvelCLabel does with a text the user typed or pasted: the text the field
// then shows, which is exactly what its record stores, or a refusal with the message of the
// field's box. An amount, whole number or date is refused when the text is not a value of that
// kind as a whole (a reading that would stop early, a date part out of range or corrected), and
// a non-zero number that would be stored as zero; other kinds take every text as it is.
// An amount or whole number outside the range of the column the field is stored in (the value
// as shown, after rounding) is refused too.
struct LabelLeaveResult {
    bool refused = false;
    CString text;    // the text shown after leaving (the input when refused)
    CString message; // the box's text when refused
};
// The values an amount or whole-number field's column stores; unbounded by default.
struct LabelValueRange {
    double lowest = -HUGE_VAL;
    double highest = HUGE_VAL;
};
LabelLeaveResult CheckLabelOnLeave(QuorvelLabelKind kind, const CString& text, bool todaySwitch,
                                   const LabelValueRange& range = LabelValueRange());
// The same for QuorvelCLabelV1: amounts and whole numbers only, an empty text included.
CString ReformatLabelV1OnLeave(QuorvelLabelKind kind, const CString& text);

// A field's place in its group; positions run from 1 to size.
struct LabelGroupPlace {
    int position = 1;
    int size = 1;
    int rowLength = 1;                          // fields per row: Down moves on by this many
    int upStep = 1;                             // fields that Up moves back
    int firstPosition = 1;                      // the group's first field (where wrapping forward lands)
    std::function<bool(int position)> readOnly; // null: no field is read-only
};

enum class LabelMove { Enter, Tab, ShiftTab, Up, Down };

// The position QuorvelCLabel's group navigation focuses; 0 when the key gets the control's
// default processing instead (Up within the first up step).
int LabelNavigationTarget(LabelMove move, const LabelGroupPlace& place);
// The position QuorvelCLabelV1 focuses: Enter and Tab forward, Shift+Tab back (wrapping, one
// skipped field passed over), Up and Down by the row step (wrapping between first and last row).
int LabelV1NavigationTarget(LabelMove move, int position, int size, int rowStep,
                            const std::function<bool(int position)>& skipped);
