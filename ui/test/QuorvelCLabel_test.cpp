#include "ui/QuorvelCLabel.h"

#include <memory>
#include <vector>

#include "TestOwner.h"
#include "plat/thread.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;

namespace {

// A group of fields in one row of the owner, positions 1..n.
class LabelTest : public WindowTest {
protected:
    void MakeGroup(int n, QuorvelLabelKind kind = QLK_TEXT) {
        for (int i = 0; i < n; ++i) {
            auto f = std::make_unique<QuorvelCLabel>();
            f->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10 + 110 * i, 10, 110 + 110 * i, 32}, owner,
                      100 + i);
            f->owner = owner;
            f->kind = kind;
            f->position = i + 1;
            f->groupSize = n;
            fields.push_back(std::move(f));
        }
        array.clear();
        for (auto& f : fields)
            array.push_back(f.get());
        for (auto& f : fields)
            f->group = array.data();
    }
    void TearDown() override {
        fields.clear();
        WindowTest::TearDown();
    }
    QuorvelCLabel& F(int position) { return *fields[position - 1]; }
    void Focus(int position) {
        F(position).SetFocus();
        Pump();
    }
    void Type(int position, const char* utf8) {
        plat::TypeText(&F(position), utf8);
        Pump();
    }
    CWnd* Focused() { return CWnd::GetFocus(); }

    std::vector<std::unique_ptr<QuorvelCLabel>> fields;
    std::vector<QuorvelCLabel*> array;
};

TEST_F(LabelTest, TypedKeysAreFilteredAndReformattedOnLeaving) {
    struct Case {
        QuorvelLabelKind kind;
        const char* typed;
        const char* shown;
        const char* left;
    } cases[] = {
        {QLK_AMOUNT, "12,5", "12.5", "12.50"},
        {QLK_AMOUNT, ",-3", "-3", "-3.00"},
        {QLK_AMOUNT_3, "2.1234", "2.1234", "2.123"},
        {QLK_WHOLE_NUMBER, "12.0", "12.0", "12"},
        {QLK_VAT_CODE, "s", "S", "S"},
        {QLK_VAT_CODE, "p", "p", "p"},
        {QLK_DATE, "1.2.24", "1.2.24", "01.02.2024"},
        {QLK_DATE, "01.02.20245", "5", nullptr},
        {QLK_DATE, "1.2.3.4", "1.2.34", "01.02.2034"},
        {QLK_TEXT, "Text 1", "Text 1", "Text 1"},
    };
    MakeGroup(2);
    for (const Case& c : cases) {
        F(1).kind = c.kind;
        F(1).SetWindowText("");
        Focus(1);
        Type(1, c.typed);
        EXPECT_EQ(plat::FromUtf8(c.shown), F(1).GetText()) << c.typed;
        Focus(2);
        if (c.left) {
            EXPECT_EQ(plat::FromUtf8(c.left), F(1).GetText()) << c.typed;
        }
    }
}

TEST_F(LabelTest, CzechCharactersAreTypedInCodePage1250) {
    MakeGroup(1);
    Focus(1);
    const CString text = plat::FromUtf8(u8"Řeřicha žluťoučká");
    for (int i = 0; i < text.GetLength(); ++i)
        F(1).PostMessage(WM_CHAR, static_cast<unsigned char>(text[i]), 0);
    Pump();
    EXPECT_EQ(text, F(1).GetText());
}

TEST_F(LabelTest, VatFieldDeleteBackspaceAndPasteGiveZ) {
    MakeGroup(1, QLK_VAT_CODE);
    Focus(1);
    Type(1, "s");
    plat::KeyPress(&F(1), VK_BACK);
    Pump();
    EXPECT_EQ(CString("Z"), F(1).GetText());
    Type(1, "n");
    plat::KeyPress(&F(1), 'V', nullptr, true);
    Pump();
    EXPECT_EQ(CString("Z"), F(1).GetText());
}

// Tab leaves the field first and then brings its character, which types nothing: the field left
// holds no edit to take again (a close of its window would store it a second time).
TEST_F(LabelTest, TheTabThatLeftAFieldLeavesNoEditBehind) {
    MakeGroup(2);
    QuorvelCLabel& f = F(1);
    f.editTracking = 1;
    Focus(1);
    Type(1, "Kolin");
    plat::KeyPress(&f, VK_TAB);
    Pump();
    EXPECT_EQ(&F(2), Focused());
    EXPECT_FALSE(f.EditPending());
    EXPECT_EQ(QuorvelCLabel::EditTaken::Unchanged, f.TakeEdit(false, false));
}

TEST_F(LabelTest, LeavingAChangedFieldPostsItsCodesInOrder) {
    MakeGroup(2);
    QuorvelCLabel& f = F(1);
    f.editTracking = 1;
    f.lastFieldSwitch = 1;
    f.thirdLeaveSwitch = 1;
    f.extraLeaveCode = 7777;
    f.SetWindowText("abc");
    Focus(1);
    owner->codes.clear();
    plat::KeyPress(&f, VK_END);
    Type(1, "d");
    Focus(2);
    const std::vector<UINT> expected = {QN_FIELD_CHANGED,    QN_FIELD_LEFT, QN_FIELD_LEFT_LAST,
                                        QN_FIELD_LEFT_EXTRA, 7777,          QN_FIELD_FOCUSED};
    EXPECT_EQ(expected, owner->codes);
    EXPECT_EQ(1, f.changeReported);
    EXPECT_EQ(0, f.changed);
}

TEST_F(LabelTest, ChangeUndoneBeforeLeavingIsNotReported) {
    MakeGroup(2);
    F(1).editTracking = 1;
    F(1).SetWindowText("ab");
    Focus(1);
    plat::KeyPress(&F(1), VK_END);
    Type(1, "c");
    plat::KeyPress(&F(1), VK_BACK);
    Pump();
    owner->codes.clear();
    Focus(2);
    EXPECT_EQ((std::vector<UINT>{QN_FIELD_LEFT, QN_FIELD_FOCUSED}), owner->codes);
}

TEST_F(LabelTest, FocusSelectsTheTextAndColoursTheField) {
    MakeGroup(2);
    F(1).SetWindowText("text");
    owner->codes.clear();
    Focus(1);
    long s = -1, e = -1;
    F(1).GetSel(s, e);
    EXPECT_EQ(0, s);
    EXPECT_EQ(4, e);
    EXPECT_EQ(RGB(102, 204, 255), F(1).backgroundColor);
    EXPECT_EQ((std::vector<UINT>{QN_FIELD_FOCUSED}), owner->codes);
    Focus(2);
    EXPECT_EQ(RGB(255, 255, 255), F(1).backgroundColor);
}

TEST_F(LabelTest, NavigationSkipsReadOnlyFieldsAndStaysInTheGroup) {
    MakeGroup(4);
    F(1).readOnly = 1;
    Focus(4);
    plat::KeyPress(&F(4), VK_RETURN);
    Pump();
    EXPECT_EQ(&F(2), Focused());
    Focus(4);
    plat::KeyPress(&F(4), VK_TAB);
    Pump();
    EXPECT_EQ(&F(2), Focused());
    F(2).readOnly = 1;
    F(3).readOnly = 1;
    Focus(4);
    plat::KeyPress(&F(4), VK_TAB, nullptr, false, false, true);
    Pump();
    EXPECT_EQ(&F(1), Focused());
    EXPECT_EQ(owner->keys, (std::vector<UINT>{VK_TAB}));
}

TEST_F(LabelTest, CommandKeysGoToTheOwner) {
    MakeGroup(1);
    F(1).lookupSwitch = 1;
    F(1).position = 1;
    Focus(1);
    for (UINT vk : {VK_ESCAPE, VK_F2, VK_F7, VK_NEXT})
        plat::KeyPress(&F(1), vk);
    Pump();
    EXPECT_EQ((std::vector<UINT>{VK_ESCAPE, VK_F2, VK_F7, VK_NEXT}), owner->keys);
    EXPECT_EQ(0, F(1).lookupIndex);
    owner->codes.clear();
    plat::KeyPress(&F(1), VK_F3, nullptr, false, false, true);
    Pump();
    EXPECT_EQ((std::vector<UINT>{QN_FIELD_SHIFT_F3}), owner->codes);
}

// A command key pressed in a field the user typed into, through the boxes' own modal loops: the
// owner hears the change before the key, the field showing what leaving would show (and keeping
// the focus), or the field refuses the text with its box and the key never reaches the owner.
TEST_F(LabelTest, CommandKeyTakesThePendingEditFirstOrIsRefused) {
    struct Case {
        QuorvelLabelKind kind;
        const char* typed;
        const char* shown; // nullptr: refused
        const char* box;
        LabelValueRange range; // of the field's column
    } const cases[] = {
        {QLK_TEXT, "Klik test", "Klik test", nullptr, {}},
        {QLK_AMOUNT, "250", "250.00", nullptr, {}},
        {QLK_AMOUNT, "1-2", nullptr, u8"není částka", {}},
        {QLK_AMOUNT, "1234567890123456", nullptr, u8"více než 15 platných číslic", {}},
        {QLK_AMOUNT_3, "99999999.999", "99999999.999", nullptr, {-99999999.99999, 99999999.99999}},
        {QLK_AMOUNT_3, "100000000", nullptr, u8"mimo rozsah", {-99999999.99999, 99999999.99999}},
        {QLK_DATE, "1.2.24", "01.02.2024", nullptr, {}},
        {QLK_DATE, "1.13.2024", nullptr, u8"není platné datum", {}},
        {QLK_WHOLE_NUMBER, "12.7", nullptr, u8"není celé číslo", {}},
        {QLK_WHOLE_NUMBER, "-32769", nullptr, u8"mimo rozsah", {-32768, 32767}},
    };
    const UINT keys[] = {VK_F2, VK_F5, VK_F6, VK_F8, VK_F9, VK_NEXT, VK_PRIOR, VK_ESCAPE};
    responder.AnswerInsideModalLoop();
    MakeGroup(2);
    QuorvelCLabel& f = F(1);
    f.editTracking = 1;
    for (const Case& c : cases) {
        for (UINT key : keys) {
            SCOPED_TRACE(std::string(c.typed) + " key " + std::to_string(key));
            f.kind = c.kind;
            f.valueRange = c.range;
            f.SetWindowText("");
            Focus(2);
            Focus(1);
            Type(1, c.typed);
            owner->sequence.clear();
            const size_t boxes = responder.Boxes().size();
            if (c.box)
                responder.Answer(c.box, IDOK);
            plat::KeyPress(&f, key);
            Pump();
            EXPECT_EQ(&f, Focused());
            if (c.shown) {
                EXPECT_EQ(CString(c.shown), f.GetText());
                EXPECT_EQ((std::vector<UINT>{QN_FIELD_CHANGED, QN_FIELD_LEFT, TestOwner::KEY_MARK + key}),
                          owner->sequence);
                EXPECT_EQ(boxes, responder.Boxes().size());
                // Taken once: leaving afterwards reports no change again.
                owner->sequence.clear();
                Focus(2);
                EXPECT_EQ((std::vector<UINT>{QN_FIELD_LEFT, QN_FIELD_FOCUSED}), owner->sequence);
                continue;
            }
            ASSERT_EQ(boxes + 1, responder.Boxes().size());
            EXPECT_NE(std::string::npos, responder.Boxes().back().textUtf8.find(c.box));
            EXPECT_EQ(CString(c.typed), f.GetText());
            EXPECT_TRUE(owner->sequence.empty());
            EXPECT_TRUE(responder.PendingAnswers().empty());
        }
    }
}

// A paste or drop into a one-line field turns line breaks and tabs into blanks; a wrapping text
// keeps its lines. A second decimal separator typed into an amount is refused with a beep.
TEST_F(LabelTest, OneLineFieldTakesLineBreaksAsBlanksAndAmountsOneSeparator) {
    MakeGroup(1);
    Focus(1);
    plat::SetClipboardText("Line one\r\nLine two\tTabbed\nend");
    plat::KeyPress(&F(1), 'V', nullptr, true);
    Pump();
    EXPECT_EQ(CString("Line one Line two Tabbed end"), F(1).GetText());
    F(1).SetWindowText("");
    plat::DropText(&F(1), "a\nb");
    Pump();
    EXPECT_EQ(CString("a b"), F(1).GetText());

    QuorvelCLabel wrapping;
    wrapping.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 40, 300, 140}, owner, 300);
    wrapping.owner = owner;
    wrapping.SetFocus();
    Pump();
    plat::KeyPress(&wrapping, 'V', nullptr, true);
    Pump();
    EXPECT_NE(-1, wrapping.GetText().Find('\n'));

    F(1).kind = QLK_AMOUNT;
    F(1).SetWindowText("");
    Focus(1);
    const int beeps = plat::BeepCount();
    Type(1, "31.4.2024");
    EXPECT_EQ(CString("31.42024"), F(1).GetText());
    EXPECT_EQ(beeps + 1, plat::BeepCount());
}

// A text the program puts into a field (a unit picked from a price list, a loaded record) stays
// whole however long; the limit refuses only what the user types or pastes beyond it, with the
// field's box. The limit is the field's maximum length, or the control's own (LimitText, the
// invoice row's unit) where that is smaller; a VAT code's one letter replaces the text it holds.
TEST_F(LabelTest, TheProgramsTextStaysWholeAndOnlyTypingAndPastingMeetTheLimit) {
    enum Way { NONE, TYPE, PASTE };
    const struct {
        const char* what;
        QuorvelLabelKind kind;
        int maxLength;
        long controlLimit; // 0: the control's default
        const char* programText;
        bool selectAll; // else the caret at the end
        Way way;
        const char* input;
        const char* shown; // and what leaving keeps
        const char* box;   // "" when none comes
    } cases[] = {
        {"the program's text over the maximum", QLK_TEXT, 10, 0, "1234567890ABC", false, NONE, "",
         "1234567890ABC", ""},
        {"typing at the maximum", QLK_TEXT, 10, 0, "1234567890", false, TYPE, "x", "1234567890",
         u8"Maximální počet znaků povolených pro toto pole je 10."},
        {"the program's longer unit", QLK_TEXT, 255, 5, u8"balení po 12", false, NONE, "", u8"balení po 12",
         ""},
        {"typing after the program's longer unit", QLK_TEXT, 255, 5, u8"balení po 12", false, TYPE, "x",
         u8"balení po 12", u8"Maximální počet znaků povolených pro toto pole je 5."},
        {"typing over the program's longer unit selected", QLK_TEXT, 255, 5, u8"balení po 12", true, TYPE,
         "ks", "ks", ""},
        {"typing beyond the control's limit", QLK_TEXT, 255, 5, "", false, TYPE, "baleni", "balen",
         u8"Maximální počet znaků povolených pro toto pole je 5."},
        {"a paste beyond the control's limit", QLK_TEXT, 255, 5, "", false, PASTE, u8"balení po 12", "balen",
         u8"Maximální délka textu pro toto pole je 5 znaků. Text bude zkrácen o 7 znaků."},
        {"a paste beside the program's text over the maximum", QLK_TEXT, 4, 0, u8"balení", false, PASTE, "x",
         u8"balení", u8"Maximální délka textu pro toto pole je 4 znaky. Text bude zkrácen o 1 znak."},
        {"a VAT code at its one letter", QLK_VAT_CODE, 0, 1, "Z", false, TYPE, "s", "S", ""},
    };
    responder.AnswerInsideModalLoop();
    MakeGroup(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuorvelCLabel& f = F(1);
        f.kind = c.kind;
        f.maxLength = c.maxLength;
        f.LimitText(c.controlLimit);
        f.SetWindowText(plat::FromUtf8(c.programText));
        Focus(1);
        if (!c.selectAll)
            plat::KeyPress(&f, VK_END);
        const size_t boxes = responder.Boxes().size();
        if (*c.box)
            responder.Answer(c.box, IDOK);
        switch (c.way) {
        case NONE:
            break;
        case TYPE:
            Type(1, c.input);
            break;
        case PASTE:
            plat::SetClipboardText(c.input);
            plat::KeyPress(&f, 'V', nullptr, true);
            Pump();
            break;
        }
        EXPECT_EQ(plat::FromUtf8(c.shown), f.GetText());
        EXPECT_EQ(boxes + (*c.box ? 1 : 0), responder.Boxes().size());
        EXPECT_EQ(&f, Focused());
        Focus(2);
        EXPECT_EQ(plat::FromUtf8(c.shown), f.GetText()) << "after leaving";
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }
}

TEST_F(LabelTest, AddressFieldsOpenOnlySafeAddresses) {
    MakeGroup(2);
    F(1).kind = QLK_EMAIL;
    F(1).SetWindowText("Jan Novák, a@b.cz?bcc=x@y.cz");
    Focus(1);
    plat::Click(&F(1), 5, 5);
    Pump();
    F(2).kind = QLK_WEB;
    F(2).SetWindowText("file:///etc/passwd");
    Focus(2);
    plat::Click(&F(2), 5, 5);
    F(2).SetWindowText("www.firma.cz");
    plat::Click(&F(2), 5, 5);
    Pump();
    const auto calls = responder.ShellCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("mailto:a@b.cz%3Fbcc%3Dx@y.cz?subject=&body=", calls[0].fileUtf8);
    EXPECT_EQ("http://www.firma.cz", calls[1].fileUtf8);
}

TEST_F(LabelTest, ClearedFieldGetsItsTextBackWhenLeftEmpty) {
    MakeGroup(2);
    F(1).clearOnFocus = 1;
    F(1).SetWindowText("puvodni");
    Focus(1);
    EXPECT_TRUE(F(1).GetText().IsEmpty());
    Focus(2);
    EXPECT_EQ(CString("puvodni"), F(1).GetText());
    Focus(1);
    Type(1, "nove");
    Focus(2);
    EXPECT_EQ(CString("nove"), F(1).GetText());
}

// The click that gives an amount field the focus keeps its whole text selected, so typing
// replaces it; a click in the field that already has the focus places the caret.
TEST_F(LabelTest, ClickThatGivesTheFocusKeepsTheWholeTextSelected) {
    MakeGroup(2, QLK_AMOUNT);
    F(1).SetWindowText("0.00");
    F(2).SetWindowText("5");
    Focus(2);
    plat::Click(&F(1), 5, 5);
    Pump();
    ASSERT_EQ(&F(1), Focused());
    Type(1, "120");
    EXPECT_EQ(CString("120"), F(1).GetText());
    plat::KeyPress(&F(1), VK_RETURN);
    Pump();
    EXPECT_EQ(CString("120.00"), F(1).GetText());
    ASSERT_EQ(&F(2), Focused());
    plat::Click(&F(2), 90, 5);
    Pump();
    Type(2, "0");
    EXPECT_EQ(CString("5.000"), F(2).GetText()); // "5" shown as "5.00" when it was left

    // A wrapping text of several lines (the text-edit window's) is edited where the click lands.
    QuorvelCLabel note;
    note.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, RECT{10, 50, 300, 120}, owner, 200);
    note.owner = owner;
    note.SetWindowText("abc");
    plat::Click(&note, 200, 8);
    Pump();
    ASSERT_EQ(&note, Focused());
    plat::TypeText(&note, "d");
    Pump();
    EXPECT_EQ(CString("abcd"), note.GetText());
}

// Amounts, whole numbers and dates typed after a click, Tab or Enter, through the boxes' own
// modal loops: leaving shows the value the record is to store and reports the change, or the
// field refuses the text with its box, keeps the focus and the text and reports nothing until
// the text is mended.
TEST_F(LabelTest, TypedNumberIsShownAsItWillBeStoredOrRefusedWithItsBox) {
    enum Way { CLICK, TAB, ENTER };
    struct Case {
        QuorvelLabelKind kind;
        Way way; // how the field is entered and left
        const char* typed;
        const char* left; // the text after leaving; nullptr: refused
        const char* box;  // UTF-8 fragment of the refusal's box
        const char* mended;
    } const cases[] = {
        {QLK_AMOUNT, CLICK, "120", "120.00", nullptr, nullptr},
        {QLK_AMOUNT, TAB, "12,5", "12.50", nullptr, nullptr},
        {QLK_AMOUNT, ENTER, "-3", "-3.00", nullptr, nullptr},
        {QLK_AMOUNT, CLICK, "1-2", nullptr, u8"Text \"1-2\" není částka", "5.00"},
        {QLK_AMOUNT, TAB, "0.004", nullptr, u8"uloženo jako 0.00", "5.00"},
        {QLK_AMOUNT, ENTER, "-", nullptr, u8"není částka", "5.00"},
        {QLK_AMOUNT_3, CLICK, "2.1234", "2.123", nullptr, nullptr},
        {QLK_AMOUNT_3, ENTER, "0.0004", nullptr, u8"uloženo jako 0.000", "5.000"},
        {QLK_WHOLE_NUMBER, ENTER, "14", "14", nullptr, nullptr},
        {QLK_WHOLE_NUMBER, CLICK, "12.7", nullptr, u8"není celé číslo", "5"},
        {QLK_WHOLE_NUMBER, TAB, "3000000000", nullptr, u8"je mimo rozsah", "5"},
        {QLK_DATE, CLICK, "1.2.24", "01.02.2024", nullptr, nullptr},
        {QLK_DATE, TAB, "31.4.2024", nullptr, u8"není platné datum", "05.06.2025"},
        {QLK_DATE, ENTER, "1.13.2024", nullptr, u8"není platné datum", "05.06.2025"},
    };
    const plat::LocalTime now{2025, 6, 5, 10, 0, 0, 4};
    plat::SetFixedLocalTimeForTesting(&now);
    responder.AnswerInsideModalLoop();
    MakeGroup(2);
    QuorvelCLabel& f = F(1);
    f.editTracking = 1;
    auto count = [this](UINT code) {
        int n = 0;
        for (UINT c : owner->codes)
            n += c == code;
        return n;
    };
    auto move = [&](Way way, int from, int to) {
        if (way == CLICK)
            plat::Click(&F(to), 5, 5);
        else
            plat::KeyPress(&F(from), way == TAB ? VK_TAB : VK_RETURN);
        Pump();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f.kind = c.kind;
        f.SetWindowText(c.kind == QLK_DATE ? "01.01.2024" : "0");
        Focus(2);
        move(c.way, 2, 1);
        ASSERT_EQ(&f, Focused());
        Type(1, c.typed);
        owner->codes.clear();
        const size_t boxes = responder.Boxes().size();
        if (c.box)
            responder.Answer(c.box, IDOK);
        move(c.way, 1, 2);
        if (c.left) {
            EXPECT_EQ(CString(c.left), f.GetText());
            EXPECT_EQ(&F(2), Focused());
            EXPECT_EQ(1, count(QN_FIELD_CHANGED));
            EXPECT_EQ(boxes, responder.Boxes().size());
            continue;
        }
        ASSERT_EQ(boxes + 1, responder.Boxes().size());
        EXPECT_NE(std::string::npos, responder.Boxes().back().textUtf8.find(c.box));
        EXPECT_EQ(&f, Focused());
        EXPECT_EQ(CString(c.typed), f.GetText());
        EXPECT_EQ(0, count(QN_FIELD_CHANGED));
        EXPECT_EQ(0, count(QN_FIELD_LEFT));
        // The refused text is selected: the mend replaces it, and leaving reports it once.
        Type(1, "5");
        move(c.way == CLICK ? CLICK : TAB, 1, 2);
        EXPECT_EQ(CString(c.mended), f.GetText());
        EXPECT_EQ(1, count(QN_FIELD_CHANGED));
    }
    plat::SetFixedLocalTimeForTesting(nullptr);
}

// A paste, drop or typing over the limit, through the length box's own modal loop: the field
// keeps the first characters, the box shows once per action, the field is not left while the box
// is open, and leaving afterwards reports the kept text as the change.
TEST_F(LabelTest, OverTheLimitOneBoxAndLeavingReportsTheKeptText) {
    enum Way { CTRL_V, SHIFT_INSERT, DROP, TYPE };
    struct Case {
        Way way;
        const char* text;
        const char* kept;
        const char* box;
    } const cases[] = {
        {CTRL_V, "1234567890ABCDEF", "1234567890", u8"Text bude zkrácen o 6 znaků."},
        {SHIFT_INSERT, "12345678901", "1234567890", u8"Text bude zkrácen o 1 znak."},
        {DROP, "abcdefghijklm", "abcdefghij", u8"Text bude zkrácen o 3 znaky."},
        {TYPE, "abcdefghijk", "abcdefghij", u8"Maximální počet znaků povolených pro toto pole je 10."},
    };
    responder.AnswerInsideModalLoop();
    MakeGroup(2);
    QuorvelCLabel& f = F(1);
    f.maxLength = 10;
    f.editTracking = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f.SetWindowText("");
        Focus(1);
        owner->codes.clear();
        const size_t boxes = responder.Boxes().size();
        responder.Answer(c.box, IDOK);
        plat::SetClipboardText(c.text);
        switch (c.way) {
        case CTRL_V:
            plat::KeyPress(&f, 'V', nullptr, true);
            break;
        case SHIFT_INSERT:
            plat::KeyPress(&f, VK_INSERT, nullptr, false, false, true);
            break;
        case DROP:
            plat::DropText(&f, c.text);
            break;
        case TYPE:
            plat::TypeText(&f, c.text);
            break;
        }
        Pump();
        EXPECT_EQ(CString(c.kept), f.GetText());
        EXPECT_EQ(boxes + 1, responder.Boxes().size());
        EXPECT_EQ(&f, Focused());
        EXPECT_TRUE(owner->codes.empty());
        plat::KeyPress(&f, VK_TAB);
        Pump();
        EXPECT_EQ((std::vector<UINT>{QN_FIELD_CHANGED, QN_FIELD_LEFT, QN_FIELD_FOCUSED}), owner->codes);
        EXPECT_EQ(CString(c.kept), f.GetText());
    }
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// A box that comes while a field has the keyboard (a look-up's tip, a question of its window)
// takes the focus for its own loop only: the field is not left, reports nothing, keeps its entry
// text, and leaving it afterwards reports the change once.
TEST_F(LabelTest, BoxOverAFocusedFieldIsNoLeaving) {
    MakeGroup(2, QLK_AMOUNT);
    QuorvelCLabel& f = F(1);
    f.editTracking = 1;
    f.SetWindowText("0.00");
    Focus(1);
    Type(1, "120");
    owner->codes.clear();
    responder.AnswerInsideModalLoop();
    responder.Answer(u8"Pro pořízení karty", IDOK);
    EXPECT_EQ(IDOK,
              MessageBox(owner->m_hWnd, "Pro pořízení karty výrobku stiskněte klávesu F2", "TIP", MB_OK));
    Pump();
    EXPECT_EQ(&f, Focused());
    EXPECT_EQ(CString("120"), f.GetText());
    EXPECT_TRUE(owner->codes.empty());
    plat::KeyPress(&f, VK_RETURN);
    Pump();
    EXPECT_EQ(CString("120.00"), f.GetText());
    EXPECT_EQ((std::vector<UINT>{QN_FIELD_ADVANCED, QN_FIELD_CHANGED, QN_FIELD_LEFT, QN_FIELD_FOCUSED}),
              owner->codes);
}

} // namespace
