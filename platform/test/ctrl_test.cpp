#include "plat/ctrl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "plat/gdi.h"
#include "plat/kbd.h"
#include "plat/rtf.h"
#include "plat/testing.h"
#include "plat/wnd.h"

namespace {

// A parent that records the notifications its controls send.
class Parent : public CFrameWnd {
public:
    Parent() { Create(nullptr, "Rodič", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 510, 410}); }
    std::vector<WPARAM> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(wParam);
        return TRUE;
    }
    void PostNcDestroy() override {}
};

class CtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = new Parent();
        plat::PumpMessages(0);
    }
    void TearDown() override {
        if (::IsWindow(parent->m_hWnd))
            parent->DestroyWindow();
        delete parent;
    }
    Parent* parent = nullptr;
};

TEST_F(CtrlTest, EditFieldTypesEditsAndReportsUpdates) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 32}, parent, 5));
    edit.SetFocus();
    // Characters are posted as the keyboard types them; each step is pumped as a person's pace
    // would allow.
    plat::TypeText(&edit, "abcd");
    plat::KeyPress(&edit, VK_BACK);
    plat::PumpMessages(0);
    plat::KeyPress(&edit, VK_HOME);
    plat::KeyPress(&edit, VK_DELETE);
    plat::KeyPress(&edit, VK_TAB); // Tab types nothing
    plat::PumpMessages(0);
    EXPECT_EQ(CString("bc"), edit.GetText());
    CString viaWindow;
    static_cast<CWnd&>(edit).GetWindowText(viaWindow);
    EXPECT_EQ(CString("bc"), viaWindow);
    EXPECT_NE(parent->commands.end(),
              std::find(parent->commands.begin(), parent->commands.end(), MAKEWPARAM(5, EN_UPDATE)));
    edit.SetSel(0, -1);
    edit.ReplaceSel("xyz");
    long s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(3, s);
    EXPECT_EQ(3, e);
    edit.SetReadOnly(TRUE);
    plat::TypeText(&edit, "q");
    plat::PumpMessages(0);
    EXPECT_EQ(CString("xyz"), edit.GetText());
}

TEST_F(CtrlTest, WhatAFieldPaintsAsSelectedIsWhatTypingReplaces) {
    // Fields that select their whole text when they get the focus, as the program's fields do.
    class SelectingEdit : public CRichEditCtrl {
    protected:
        void OnSetFocus(CWnd* old) override {
            SetSel(0, -1);
            CRichEditCtrl::OnSetFocus(old);
        }
    };
    struct Case {
        const char* name;
        DWORD style;
    } cases[] = {{"single line", 0}, {"multi line", ES_MULTILINE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectingEdit a, b;
        ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, RECT{10, 10, 150, 32}, parent, 1));
        ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, RECT{10, 50, 150, 72}, parent, 2));
        a.SetWindowText("15.00");
        b.SetWindowText("15.00");
        const COLORREF highlight = [] {
            const QColor q = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
            return RGB(q.red(), q.green(), q.blue());
        }();
        const COLORREF inactiveHighlight = [] {
            const QColor q = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
            return RGB(q.red(), q.green(), q.blue());
        }();
        auto selectionPainted = [&](CWnd& field) {
            RECT r;
            field.GetWindowRect(&r);
            parent->ScreenToClient(&r);
            const plat::Pixels px = plat::Grab(parent);
            return px.CountColor(r, highlight, 8) + px.CountColor(r, inactiveHighlight, 8);
        };
        a.SetFocus();
        plat::PumpMessages();
        EXPECT_GT(selectionPainted(a), 0) << "the focused field shows its whole text selected";

        // Another window takes the keyboard (a box or pick list over the form): the field keeps
        // no selection in sight, since typing no longer goes to it.
        auto* other = new CFrameWnd();
        ASSERT_TRUE(other->Create(nullptr, "Jiné", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 10, 800, 200},
                                  parent));
        other->SetFocus();
        plat::PumpMessages();
        EXPECT_EQ(selectionPainted(a), 0);
        other->DestroyWindow();
        plat::PumpMessages();

        // A click into the other field places the caret there and selects nothing: typing goes
        // in at the caret, and nothing shows selected.
        RECT br;
        b.GetWindowRect(&br);
        parent->ScreenToClient(&br);
        plat::Click(parent, br.right - 10, (br.top + br.bottom) / 2);
        plat::PumpMessages();
        EXPECT_EQ(CWnd::GetFocus(), &b);
        EXPECT_EQ(selectionPainted(a), 0);
        EXPECT_EQ(selectionPainted(b), 0);
        plat::TypeText(&b, "12");
        plat::PumpMessages();
        EXPECT_EQ(CString("15.0012"), b.GetText());

        // Back in the first field by the program: whole text selected and shown so; typing replaces.
        a.SetFocus();
        plat::PumpMessages();
        EXPECT_GT(selectionPainted(a), 0);
        EXPECT_EQ(selectionPainted(b), 0);
        plat::TypeText(&a, "12");
        plat::PumpMessages();
        EXPECT_EQ(CString("12"), a.GetText());
    }
}

TEST_F(CtrlTest, MultiLineFieldBreaksLinesOnlyOnEnterKey) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 200, 100}, parent, 6));
    edit.SetFocus();
    plat::TypeText(&edit, "ab");
    plat::PumpMessages(0);
    plat::KeyPress(&edit, VK_RETURN);
    plat::PumpMessages(0);
    plat::TypeText(&edit, "c");
    edit.PostMessage(WM_CHAR, 13, 0); // a character 13 alone breaks no line
    plat::PumpMessages(0);
    EXPECT_EQ(CString("ab\nc"), edit.GetText());
}

// An edit control that counts the pastes reaching its WindowProc.
class PasteCountingEdit : public CRichEditCtrl {
public:
    int pastes = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PASTE)
            ++pastes;
        return CRichEditCtrl::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CtrlTest, EveryPasteAndDropReachesTheControlWithoutCharactersTheCodePageCannotHold) {
    enum Way { CTRL_V, SHIFT_INSERT, MENU, DROP };
    struct Case {
        const char* what;
        DWORD style;
        Way way;
        const char* text; // UTF-8
        const char* shown;
        bool beep;
    } const cases[] = {
        {"single line, Ctrl+V", 0, CTRL_V, u8"Dvořák s.r.o.", u8"Dvořák s.r.o.", false},
        {"single line, Shift+Insert", 0, SHIFT_INSERT, u8"Dvořák 北京 s.r.o.", u8"Dvořák  s.r.o.", true},
        {"single line, menu", 0, MENU, u8"A😀B", u8"AB", true},
        {"single line, drop", 0, DROP, u8"Čáp 京", u8"Čáp ", true},
        {"multi-line, Ctrl+V", ES_MULTILINE, CTRL_V, u8"Dvořák 北京 s.r.o.", u8"Dvořák  s.r.o.", true},
        {"multi-line, Shift+Insert", ES_MULTILINE, SHIFT_INSERT, u8"Eva", u8"Eva", false},
        {"multi-line, menu", ES_MULTILINE, MENU, u8"A😀B", u8"AB", true},
        {"multi-line, drop", ES_MULTILINE, DROP, u8"Čáp 京", u8"Čáp ", true},
        {"only foreign characters", ES_MULTILINE, CTRL_V, u8"北京", u8"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasteCountingEdit edit;
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, RECT{10, 10, 300, 60}, parent, 5));
        edit.SetFocus();
        plat::PumpMessages(0);
        const int beeps = plat::BeepCount();
        plat::SetClipboardText(c.text);
        switch (c.way) {
        case CTRL_V:
            plat::KeyPress(&edit, 'V', nullptr, true);
            break;
        case SHIFT_INSERT:
            plat::KeyPress(&edit, VK_INSERT, nullptr, false, false, true);
            break;
        case MENU:
            plat::ChooseFromContextMenu(&edit, "edit-paste");
            break;
        case DROP:
            plat::SetClipboardText("");
            plat::DropText(&edit, c.text);
            break;
        }
        plat::PumpMessages(0);
        EXPECT_EQ(plat::FromUtf8(c.shown), edit.GetText());
        EXPECT_EQ(*c.shown ? 1 : 0, edit.pastes);
        EXPECT_EQ(beeps + (c.beep ? 1 : 0), plat::BeepCount());
    }
}

// A field's limit (LimitText) refuses what the user types or pastes beyond it, as a Win32 edit
// field's does; a text the program puts in stays whole, however long (a unit picked from a price
// list into a field that takes five typed letters).
TEST_F(CtrlTest, ALimitRefusesTypingAndPastingBeyondItAndKeepsTheProgramsTextWhole) {
    enum Way { SET_TEXT, STREAM_IN, TYPE, CTRL_V, DROP, INPUT_METHOD, REPLACE_SEL };
    struct Case {
        const char* what;
        const char* before; // set by the program before the input; UTF-8
        bool selectAll;     // else the caret at the end
        Way way;
        const char* input; // UTF-8
        const char* shown;
    } const cases[] = {
        {"the program's text", "", false, SET_TEXT, u8"balení po 12", u8"balení po 12"},
        {"the program's streamed text", "", false, STREAM_IN, u8"balení po 12", u8"balení po 12"},
        {"typing up to the limit", "", false, TYPE, "kusyx", "kusyx"},
        {"typing beyond the limit", "", false, TYPE, "baleni", "balen"},
        {"typing after the program's longer text", u8"balení po 12", false, TYPE, "x", u8"balení po 12"},
        {"typing over the program's longer text selected", u8"balení po 12", true, TYPE, "ks", "ks"},
        {"a paste beyond the limit", "ab", false, CTRL_V, "cdefgh", "abcde"},
        {"a paste over the whole text", u8"balení po 12", true, CTRL_V, "karton", "karto"},
        {"a paste after the program's longer text", u8"balení po 12", false, CTRL_V, "x", u8"balení po 12"},
        {"a drop beyond the limit", "", false, DROP, "baleni", "balen"},
        {"an input method's text beyond the limit", "abc", false, INPUT_METHOD, "def", "abcde"},
        {"a replaced selection beyond the limit", "abc", false, REPLACE_SEL, "def", "abcde"},
    };
    for (DWORD style : {DWORD{0}, DWORD{ES_MULTILINE}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (style ? ", multi-line" : ", single line"));
            CRichEditCtrl edit;
            ASSERT_TRUE(
                edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, RECT{10, 10, 300, 60}, parent, 5));
            edit.LimitText(5);
            EXPECT_EQ(5, edit.GetLimitText());
            edit.SetWindowText(plat::FromUtf8(c.before));
            edit.SetFocus();
            plat::PumpMessages(0);
            if (c.selectAll)
                edit.SetSel(0, -1);
            else
                plat::KeyPress(&edit, VK_END);
            const CString input = plat::FromUtf8(c.input);
            switch (c.way) {
            case SET_TEXT:
                edit.SetWindowText(input);
                break;
            case STREAM_IN: {
                struct Reader {
                    static DWORD Read(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* read) {
                        auto* rest = reinterpret_cast<std::string*>(cookie);
                        *read = static_cast<LONG>(std::min<size_t>(static_cast<size_t>(count), rest->size()));
                        std::memcpy(buffer, rest->data(), static_cast<size_t>(*read));
                        rest->erase(0, static_cast<size_t>(*read));
                        return 0;
                    }
                };
                std::string rest = input.GetString();
                EDITSTREAM stream{};
                stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rest);
                stream.pfnCallback = &Reader::Read;
                edit.StreamIn(SF_TEXT, stream);
                break;
            }
            case TYPE:
                plat::TypeText(&edit, c.input);
                break;
            case CTRL_V:
                plat::SetClipboardText(c.input);
                plat::KeyPress(&edit, 'V', nullptr, true);
                break;
            case DROP:
                plat::DropText(&edit, c.input);
                break;
            case INPUT_METHOD:
                plat::CommitInputMethodText(&edit, c.input);
                break;
            case REPLACE_SEL:
                edit.ReplaceSel(input);
                break;
            }
            plat::PumpMessages(0);
            EXPECT_EQ(plat::FromUtf8(c.shown), edit.GetText());
        }
    }
}

TEST_F(CtrlTest, TypedCharactersTheCodePageCannotHoldBeepAndTypeNothing) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 300, 32}, parent, 5));
    edit.SetFocus();
    const int beeps = plat::BeepCount();
    plat::TypeText(&edit, u8"ř北");
    plat::KeyPress(&edit, 0, u8"😀");
    plat::PumpMessages(0);
    plat::CommitInputMethodText(&edit, u8"a京b");
    plat::PumpMessages(0);
    EXPECT_EQ(plat::FromUtf8(u8"řab"), edit.GetText());
    EXPECT_EQ(beeps + 3, plat::BeepCount());
    // A read-only field takes nothing pasted.
    edit.SetReadOnly(TRUE);
    plat::SetClipboardText("x");
    plat::KeyPress(&edit, 'V', nullptr, true);
    plat::PumpMessages(0);
    EXPECT_EQ(plat::FromUtf8(u8"řab"), edit.GetText());
}

TEST_F(CtrlTest, StreamedRtfIsShownAsText) {
    CRichEditCtrl edit;
    ASSERT_TRUE(
        edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, RECT{10, 10, 200, 100}, parent, 7));
    struct Source {
        const char* text;
        size_t at;
    } src{"{\\rtf1 {\\b Tu\\'e8n\\'e9}\\par dal\\'9a\\'ed}", 0};
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
    es.pfnCallback = [](DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* read) -> DWORD {
        auto* s = reinterpret_cast<Source*>(cookie);
        LONG n = 0;
        while (n < cb && s->text[s->at])
            buf[n++] = static_cast<BYTE>(s->text[s->at++]);
        *read = n;
        return 0;
    };
    edit.StreamIn(SF_RTF, es);
    EXPECT_EQ(plat::FromUtf8(u8"Tučné\ndalší"), edit.GetText());
}

TEST_F(CtrlTest, CheckBoxTogglesAndReportsClicks) {
    CButton box;
    ASSERT_TRUE(
        box.Create("Vybrat", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 50, 120, 70}, parent, 9));
    plat::Click(&box, 5, 5);
    plat::PumpMessages(0);
    EXPECT_EQ(BST_CHECKED, box.GetCheck());
    box.SetFocus();
    plat::KeyPress(&box, VK_SPACE);
    plat::PumpMessages(0);
    EXPECT_EQ(BST_UNCHECKED, box.GetCheck());
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(9, BN_CLICKED), MAKEWPARAM(9, BN_CLICKED)}), parent->commands);
}

TEST_F(CtrlTest, AutoRadioButtonsClearTheirGroupOnly) {
    // Two groups: 20-22 and 23-24; a click checks one button of its own group.
    CButton radios[5];
    for (int i = 0; i < 5; ++i) {
        const DWORD group = (i == 0 || i == 3) ? WS_GROUP : 0;
        ASSERT_TRUE(radios[i].Create("R", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | group,
                                     RECT{10 + 60 * i, 50, 60 + 60 * i, 70}, parent,
                                     static_cast<UINT>(20 + i)));
    }
    radios[0].SetCheck(BST_CHECKED);
    radios[3].SetCheck(BST_CHECKED);
    plat::Click(&radios[2], 5, 5);
    plat::PumpMessages(0);
    const int expected[5] = {BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], radios[i].GetCheck()) << i;
    plat::Click(&radios[4], 5, 5);
    plat::PumpMessages(0);
    EXPECT_EQ(BST_CHECKED, radios[2].GetCheck());
    EXPECT_EQ(BST_UNCHECKED, radios[3].GetCheck());
    EXPECT_EQ(BST_CHECKED, radios[4].GetCheck());
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(22, BN_CLICKED), MAKEWPARAM(24, BN_CLICKED)}),
              parent->commands);
}

TEST_F(CtrlTest, ListBoxSortsKeepsItemDataAndNotifies) {
    CListBox list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, RECT{10, 80, 200, 200}, parent, 11));
    int data[3] = {1, 2, 3};
    const char* names[3] = {"pivo", "Ananas", "citron"};
    for (int i = 0; i < 3; ++i)
        list.SetItemDataPtr(list.AddString(names[i]), &data[i]);
    CString first;
    list.GetText(0, first);
    EXPECT_EQ(CString("Ananas"), first);
    EXPECT_EQ(&data[0], list.GetItemDataPtr(2));
    EXPECT_EQ(LB_ERR, list.SetCurSel(5));
    EXPECT_EQ(LB_ERR, list.GetCurSel());
    list.SetCurSel(0);
    EXPECT_TRUE(parent->commands.empty()); // a program's selection notifies nothing
    list.SetFocus();
    plat::KeyPress(&list, VK_DOWN);
    list.PostMessage(WM_CHAR, 'p', 0);
    plat::PumpMessages(0);
    EXPECT_EQ(2, list.GetCurSel());
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(11, LBN_SELCHANGE), MAKEWPARAM(11, LBN_SELCHANGE)}),
              parent->commands);
    list.DeleteString(0);
    EXPECT_EQ(2, list.GetCount());
}

// Controls with WS_VSCROLL show their own widget's bars; the frame bars are only for frames
// (a stray bar once stood at the parent's top left corner).
TEST_F(CtrlTest, ScrollingControlsPutNoBarIntoTheirParent) {
    const plat::Pixels before = plat::Grab(parent);
    // Created while the parent is hidden, as a window creates its controls in OnCreate.
    parent->ShowWindow(SW_HIDE);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_DISABLENOSCROLL,
                            RECT{200, 200, 300, 300}, parent, 12));
    CRichEditCtrl edit;
    ASSERT_TRUE(
        edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, RECT{320, 200, 420, 300}, parent, 13));
    parent->ShowWindow(SW_SHOW);
    const plat::Pixels after = plat::Grab(parent);
    int changed = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x)
            changed += before.At(x, y) != after.At(x, y);
    EXPECT_EQ(0, changed);
    EXPECT_GT(after.CountInk(RECT{200, 200, 300, 300}, after.At(5, 5)), 0) << "the list is there";
}

// A list box moved to a larger size takes its lines along: a click in the new part picks a line.
TEST_F(CtrlTest, AResizedListBoxFillsItsNewSize) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL,
                            RECT{10, 80, 110, 180}, parent, 14));
    list.AddString("první");
    list.AddString("druhá");
    list.MoveWindow(10, 80, 400, 200);
    plat::PumpMessages(0);
    plat::Click(&list, 300, 5);
    plat::PumpMessages(0);
    EXPECT_EQ(0, list.GetCurSel());
}

// A list box shows whole lines only: whatever height it is given, the text of its last visible
// line ends as low in its line as the text of the second line does (a cut line ends higher or
// shows nothing). The selected first line gives a line's height.
TEST_F(CtrlTest, AListBoxShowsOnlyWholeLines) {
    for (int height : {100, 103, 107, 111}) {
        CListBox list;
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 210, 10 + height}, parent, 15));
        for (int i = 0; i < 30; ++i)
            list.AddString("řádek Ýgj");
        list.SetCurSel(0);
        plat::PumpMessages(0);
        const plat::Pixels px = plat::Grab(parent);
        const COLORREF selected = px.At(11, 11);
        int line = 0;
        while (px.At(11, 10 + line) == selected)
            ++line;
        ASSERT_GT(line, 0);
        const COLORREF base = px.At(11, 10 + line + 1);
        int lastInk = -1;
        for (int y = 10 + line; y < 10 + height; ++y)
            if (px.CountInk(RECT{10, y, 180, y + 1}, base) > 0)
                lastInk = y - 10;
        int secondInk = -1;
        for (int y = line; y < 2 * line; ++y)
            if (px.CountInk(RECT{10, 10 + y, 180, 11 + y}, base) > 0)
                secondInk = y - line;
        EXPECT_EQ(secondInk, lastInk % line) << "height " << height << ", line " << line;
    }
}

TEST_F(CtrlTest, SortedListBoxPutsLinesInCzechOrder) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, RECT{10, 80, 200, 200}, parent, 11));
    // "ADAM" equals "Adam" but for case: it goes after it, as added.
    for (const char* name : {"Adam", "Ábel", "Čech", "Chalupa", "Hora", "Dvořák", "dům", "Řezník", "Šťastný",
                             "Úhel", "Zeman", "Žába", "zebra", "ĚMĚ", "ADAM"})
        list.AddString(name);
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString t;
        list.GetText(i, t);
        lines.push_back(plat::Cp1250ToUtf8(t.str()));
    }
    EXPECT_EQ(
        (std::vector<std::string>{u8"Ábel", "Adam", "ADAM", u8"Čech", u8"dům", u8"Dvořák", u8"ĚMĚ", "Hora",
                                  "Chalupa", u8"Řezník", u8"Šťastný", u8"Úhel", "zebra", "Zeman", u8"Žába"}),
        lines);
}

TEST_F(CtrlTest, ToolTipTextIsRegisteredByTheControlsHandle) {
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(parent));
    CButton b;
    b.Create("OK", WS_CHILD | WS_VISIBLE, RECT{300, 10, 380, 40}, parent, 12);
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.uId = reinterpret_cast<UINT_PTR>(b.m_hWnd);
    char text[] = "Potvrdí volbu";
    ti.lpszText = text;
    EXPECT_TRUE(tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(CString("Potvrdí volbu"), tip.GetToolText(&b));
}

TEST(KeyboardLayoutTest, UsLayoutTypesByKeyPosition) {
    const HKL before = GetKeyboardLayout(0);
    EXPECT_FALSE(plat::UsLayoutActive());
    const HKL us = LoadKeyboardLayout("00000409", KLF_REPLACELANG);
    ASSERT_NE(nullptr, us);
    EXPECT_EQ(before, GetKeyboardLayout(0)); // loading alone changes nothing
    EXPECT_EQ(before, ActivateKeyboardLayout(us));
    EXPECT_TRUE(plat::UsLayoutActive());
    // The top row of a Czech keyboard types digits on the US layout.
    const char digits[] = "1234567890";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(digits[i], plat::UsLayoutChar(10 + i, false));
    EXPECT_EQ('!', plat::UsLayoutChar(10, true));
    EXPECT_EQ('y', plat::UsLayoutChar(29, false));
    EXPECT_EQ('z', plat::UsLayoutChar(52, false));
    EXPECT_EQ(-1, plat::UsLayoutChar(9, false)); // Esc types nothing
    ActivateKeyboardLayout(before);
    EXPECT_FALSE(plat::UsLayoutActive());
    EXPECT_EQ(nullptr, LoadKeyboardLayout("409", 0));
}

// The key left of "2" on a Czech keyboard types "+"; on the US layout it types "1".
TEST_F(CtrlTest, FieldOnTheUsLayoutTypesByKeyPosition) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 32}, parent, 5));
    edit.SetFocus();
    plat::PumpMessages(0);
    auto press = [] {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(nullptr, target);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, 10, 0, 0, QStringLiteral("+"));
        QApplication::sendEvent(target, &down);
        plat::PumpMessages(0);
    };
    press();
    const HKL us = LoadKeyboardLayout("00000409", KLF_REPLACELANG);
    edit.PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(us));
    plat::PumpMessages(0);
    press();
    parent->PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(plat::SystemKeyboardLayout()));
    plat::PumpMessages(0);
    press();
    EXPECT_EQ(CString("+1+"), edit.GetText());
    EXPECT_FALSE(plat::UsLayoutActive());
}

TEST_F(CtrlTest, RightAlignedFieldDrawsItsTextAtTheRightEdge) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 210, 32}, parent, 8));
    edit.SetWindowText("12.50");
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_RIGHT;
    edit.SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    plat::PumpMessages(0);
    const RECT ink = plat::Grab(parent).InkBounds(RECT{10, 10, 210, 32}, RGB(255, 255, 255));
    EXPECT_GT(ink.left, 110);
    EXPECT_GT(ink.right, 170);
}

// The text a control draws is as wide as the program measures it in the control's font (the
// default font of controls when it got none), within one character.
TEST_F(CtrlTest, ControlsDrawTheirTextAsWideAsTheProgramMeasuresIt) {
    CFont pointFont, systemLike;
    pointFont.CreatePointFont(90, "Arial CE");
    LOGFONT bold{};
    bold.lfHeight = -13;
    bold.lfWeight = FW_BOLD;
    std::strcpy(bold.lfFaceName, "Times New Roman CE");
    systemLike.CreateFontIndirect(&bold);
    CFont* const fonts[] = {nullptr, &pointFont, &systemLike};
    const char* const text = "Zrušit hledání (SHIFT+F3) Prodejní cena";
    const RECT box{10, 10, 480, 40};
    for (CFont* font : fonts) {
        for (int kind = 0; kind < 2; ++kind) {
            SCOPED_TRACE(std::string(font ? "own font" : "no font") + (kind ? ", label" : ", field"));
            CRichEditCtrl field;
            CStatic label;
            CWnd* control = &field;
            if (kind == 0) {
                ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, box, parent, 20));
            } else {
                ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, box, parent, 21));
                control = &label;
            }
            if (font)
                control->SetFont(font);
            if (kind == 0)
                field.SetWindowText(text);
            else
                label.SetWindowText(text);
            plat::PumpMessages(0);
            const plat::Pixels shot = plat::Grab(parent);
            const RECT ink = shot.InkBounds(box, shot.At(box.right - 2, box.bottom - 2));
            int measured = 0;
            TEXTMETRIC tm{};
            {
                CClientDC dc(parent);
                CFont* old = dc.SelectObject(
                    font ? font : CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
                measured = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
                dc.GetTextMetrics(&tm);
                dc.SelectObject(old);
            }
            EXPECT_NEAR(measured, ink.right - ink.left, tm.tmAveCharWidth);
            control->DestroyWindow();
        }
    }
}

// The average character width the program measures for a font.
int AverageCharWidth(CWnd* window, CFont& font) {
    TEXTMETRIC tm{};
    {
        CClientDC dc(window);
        CFont* old = dc.SelectObject(&font);
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
    }
    return tm.tmAveCharWidth;
}

// Lists place their tab stops by the average character width the program measures.
TEST_F(CtrlTest, ListTabStopsFollowTheMeasuredCharacterWidth) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, RECT{10, 10, 480, 200}, parent, 22));
    CFont font;
    font.CreatePointFont(90, "Arial CE");
    list.SetFont(&font);
    list.SetTabStops(200);
    list.AddString("a\tX");
    plat::PumpMessages(0);
    const plat::Pixels shot = plat::Grab(parent);
    const RECT ink = shot.InkBounds(RECT{40, 10, 480, 40}, RGB(255, 255, 255));
    // The text area starts 2 pixels inside the list; the stop is 200 quarters of a character.
    EXPECT_NEAR(10 + 2 + 200 * AverageCharWidth(parent, font) / 4, ink.left, 3);
}

// A list line's cells stand at their tab stops whatever the texts before them: a text longer than
// its column is cut at whole characters one blank before the next stop, the padding blanks are not
// drawn; past the last stop cells follow the text before them. A cell that begins inside the list
// and runs past its edge is named by the layout check, one that begins past the edge is not.
TEST_F(CtrlTest, ListCellsStandAtTheirStopsAndCutsAreNamed) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, RECT{10, 10, 310, 200}, parent, 40));
    CFont font;
    font.CreatePointFont(100, "Arial CE");
    list.SetFont(&font);
    const int stops[] = {40, 80, 2000}; // quarters of the average character
    list.SetTabStops(3, stops);
    const double quarter = AverageCharWidth(parent, font) / 4.0;
    int blank = 0;
    {
        CClientDC dc(parent);
        CFont* old = dc.SelectObject(&font);
        blank = dc.GetTextExtent(" ").cx;
        dc.SelectObject(old);
    }
    const struct {
        const char* line;
        std::vector<double> lefts; // in quarters of a character; 0: past the last stop
        std::vector<const char*> drawn;
        std::vector<bool> cut;
    } rows[] = {
        {"ab                              \tcd        \t9.50\t7",
         {0, 40, 80, 2000},
         {"ab", "cd", "9.50", "7"},
         {false, false, false, false}},
        {"a text much longer than its column\tcd\t1.00",
         {0, 40, 80},
         {nullptr, "cd", "1.00"},
         {true, false, false}},
        {"ab\tWWWWWWWWWWWWWWWWWWWW\t    1279.90",
         {0, 40, 80},
         {"ab", nullptr, "    1279.90"},
         {false, true, false}},
        {"ab\tcd\t9.50\tthe last stop's text\tx",
         {0, 40, 80, 2000, 0},
         {"ab", "cd", "9.50", nullptr, "x"},
         {false, false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        list.ResetContent();
        list.AddString(row.line);
        const std::vector<plat::ListCell> cells = plat::ListLineCells(&list, 0);
        ASSERT_EQ(row.lefts.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0 && row.lefts[i] > 0) {
                EXPECT_NEAR(row.lefts[i] * quarter, cells[i].left, 1) << i;
            } else if (i > 0) {
                EXPECT_GT(cells[i].left, cells[i - 1].right) << i;
            }
            if (row.drawn[i]) {
                EXPECT_EQ(CString(row.drawn[i]), cells[i].text) << i;
            }
            EXPECT_EQ(row.cut[i], cells[i].cut) << i;
            // One blank stays between a cell and the next one at its stop.
            if (i + 1 < cells.size()) {
                EXPECT_LE(cells[i].right, cells[i + 1].left - blank + 0.5) << i;
            }
        }
        EXPECT_TRUE(plat::LayoutFaults(parent).empty());
        // As painted: no ink between the first cell's end and the second cell's stop, and the
        // second cell's ink begins at its stop.
        plat::PumpMessages(0);
        const plat::Pixels shot = plat::Grab(parent);
        const RECT gap{12 + int(cells[0].right) + 1, 12, 12 + int(cells[1].left) - 1, 26};
        if (gap.right > gap.left) {
            const RECT ink = shot.InkBounds(gap, RGB(255, 255, 255));
            EXPECT_GE(ink.left, ink.right) << "ink in the gap before the second cell";
        }
        const RECT ink = shot.InkBounds(RECT{12 + int(cells[1].left), 10, 12 + int(cells[1].right) + 2, 26},
                                        RGB(255, 255, 255));
        EXPECT_NEAR(12 + cells[1].left, ink.left, 2);
    }
    // A cut text is set at half the size, ends in "…" where a blank before the next stop allows,
    // at whole characters.
    list.ResetContent();
    list.AddString("a text much longer than its column\tcd");
    const std::vector<plat::ListCell> cut = plat::ListLineCells(&list, 0);
    ASSERT_EQ(2u, cut.size());
    ASSERT_EQ(CString("…"), cut[0].text.Right(1));
    EXPECT_EQ(
        0, CString("a text much longer than its column").Find(cut[0].text.Left(cut[0].text.GetLength() - 1)));
    EXPECT_GT(cut[0].text.GetLength(), 3);
    EXPECT_NEAR(0.5, cut[0].scale, 0.1);
    EXPECT_GT(cut[0].right, cut[1].left - 3 * blank);
    // A padded cell whose text ends just before a stop keeps a blank before the next cell.
    for (int n = 1; n <= 12; ++n) {
        list.ResetContent();
        list.AddString((std::string(n, 'n') + "      \tcd").c_str());
        const std::vector<plat::ListCell> cells = plat::ListLineCells(&list, 0);
        ASSERT_EQ(2u, cells.size());
        EXPECT_NEAR(40 * quarter, cells[1].left, 1) << n << " letters";
        EXPECT_GE(cells[1].left - cells[0].right, blank - 1) << n << " letters";
    }
    list.ResetContent();
    list.AddString("ab\tcd\tPrice that runs past the edge of the list");
    const std::vector<std::string> faults = plat::LayoutFaults(parent);
    ASSERT_EQ(1u, faults.size());
    EXPECT_NE(std::string::npos, faults[0].find("cuts line 1 at \"Price that runs")) << faults[0];
}

// Cells narrower than their values: a date, an amount and a unit are drawn whole in a smaller
// font, each within its column, one blank before the next stop; the ink of every cell stays
// between its stop and the next.
TEST_F(CtrlTest, ListCellsDrawNumbersDatesAndShortTextsWholeWithinTheirColumns) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, RECT{10, 10, 470, 200}, parent, 42));
    CFont font;
    font.CreatePointFont(100, "Arial CE");
    list.SetFont(&font);
    const double quarter = AverageCharWidth(parent, font) / 4.0;
    const struct {
        const char* what;
        std::vector<int> stops; // quarters of the average character
        const char* line;
        std::vector<const char*> drawn;
    } rows[] = {
        {"the widest date in a column of nine characters",
         {36, 1000},
         "28.08.2088\tSazba",
         {"28.08.2088", "Sazba"}},
        {"an amount in a column of eight characters",
         {32, 80, 1000},
         "1234567.89\t   123.00\tx",
         {"1234567.89", "   123.00", "x"}},
        {"a three-letter unit in a column of three",
         {60, 72, 1000},
         "Práce\thod\t350.00",
         {"Práce", "hod", "350.00"}},
        {"a date and an amount in half their room",
         {20, 40, 1000},
         "01.01.2025\t1234567.89\tx",
         {"01.01.2025", "1234567.89", "x"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        list.SetTabStops(static_cast<int>(row.stops.size()), row.stops.data());
        list.ResetContent();
        list.AddString(row.line);
        const std::vector<plat::ListCell> cells = plat::ListLineCells(&list, 0);
        ASSERT_EQ(row.drawn.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(CString(row.drawn[i]), cells[i].text) << i;
            EXPECT_FALSE(cells[i].cut) << i;
            if (i + 1 < cells.size()) {
                EXPECT_LE(cells[i].right, cells[i + 1].left) << i;
            }
        }
        plat::PumpMessages(0);
        const plat::Pixels shot = plat::Grab(parent);
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            EXPECT_NEAR(row.stops[i] * quarter, cells[i + 1].left, 1) << i;
            const RECT own = shot.InkBounds(
                RECT{12 + int(cells[i].left), 11, 12 + int(cells[i].right) + 1, 27}, RGB(255, 255, 255));
            EXPECT_LT(own.left, own.right) << i << ": nothing drawn";
            const RECT gap{12 + int(cells[i].right) + 2, 11, 12 + int(cells[i + 1].left) - 1, 27};
            if (gap.right > gap.left) {
                const RECT ink = shot.InkBounds(gap, RGB(255, 255, 255));
                EXPECT_GE(ink.left, ink.right) << i << ": ink between the cell and the next stop";
            }
        }
    }
}

// A list keeps its text colour while its window is held disabled (a modal state); only a list
// disabled itself greys its lines.
TEST_F(CtrlTest, ListTextStaysDarkInADisabledWindow) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, RECT{10, 10, 310, 200}, parent, 41));
    list.AddString("Položka\t31.50");
    list.AddString("Položka\t42.00");
    list.SetCurSel(1);
    auto darkest = [&]() {
        plat::PumpMessages(0);
        const plat::Pixels shot = plat::Grab(parent);
        int dark = 255;
        for (int y = 12; y < 26; ++y)
            for (int x = 12; x < 300; ++x)
                dark = std::min(dark, int(GetGValue(shot.At(x, y))));
        return dark;
    };
    const struct {
        bool frameOn, listOn;
        bool dark;
    } rows[] = {{true, true, true}, {false, true, true}, {true, false, false}};
    for (const auto& row : rows) {
        parent->EnableWindow(row.frameOn);
        list.EnableWindow(row.listOn);
        EXPECT_EQ(row.dark, darkest() < 80) << row.frameOn << row.listOn;
    }
}

// The layout check names cut texts, controls out of their window and controls over each other,
// and passes a window that has none.
TEST_F(CtrlTest, LayoutFaultsNameCutOutlyingAndCoveredControls) {
    CButton fits, cut, outside, under, framed;
    CStatic frame;
    ASSERT_TRUE(fits.Create("OK", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 35}, parent, 30));
    ASSERT_TRUE(frame.Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, RECT{5, 50, 200, 120}, parent, 31));
    ASSERT_TRUE(framed.Create("Uvnitř", WS_CHILD | WS_VISIBLE, RECT{10, 60, 110, 85}, parent, 32));
    EXPECT_TRUE(plat::LayoutFaults(parent).empty());
    ASSERT_TRUE(
        cut.Create("Zrušit hledání (SHIFT+F3)", WS_CHILD | WS_VISIBLE, RECT{10, 150, 60, 175}, parent, 33));
    ASSERT_TRUE(outside.Create("Ven", WS_CHILD | WS_VISIBLE, RECT{450, 300, 600, 325}, parent, 34));
    ASSERT_TRUE(under.Create("Pod", WS_CHILD | WS_VISIBLE, RECT{100, 20, 150, 45}, parent, 35));
    const std::vector<std::string> faults = plat::LayoutFaults(parent);
    auto has = [&](const std::string& start) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(3u, faults.size());
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const std::string& f) {
        return f.find("(SHIFT+F3)\" is cut") != std::string::npos;
    }));
    EXPECT_TRUE(has("\"Ven\" lies outside its window"));
    EXPECT_TRUE(has("\"OK\" and \"Pod\" lie over each other"));
    // As one text: every fault a line; with cutsOnly the cut caption alone.
    EXPECT_EQ(faults[0] + "\n" + faults[1] + "\n" + faults[2] + "\n", plat::LayoutFaultText(parent));
    const std::string cuts = plat::LayoutFaultText(parent, true);
    EXPECT_NE(std::string::npos, cuts.find("(SHIFT+F3)\" is cut")) << cuts;
    EXPECT_EQ(1, std::count(cuts.begin(), cuts.end(), '\n')) << cuts;
}

} // namespace

namespace {

// A tree whose parent refuses to open an item named "zavřeno" and records the notifications.
class TreeParent : public CFrameWnd {
public:
    TreeParent() { Create(nullptr, "Strom", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 410, 410}); }
    CTreeCtrl tree;
    std::vector<UINT> codes;
    HTREEITEM selected = nullptr;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        auto* nm = reinterpret_cast<LPNMTREEVIEW>(lParam);
        codes.push_back(nm->hdr.code);
        if (nm->hdr.code == TVN_SELCHANGED)
            selected = nm->itemNew.hItem;
        if (nm->hdr.code == TVN_ITEMEXPANDING && nm->action == TVE_EXPAND)
            *result = tree.GetItemText(nm->itemNew.hItem) == "zavřeno";
        return TRUE;
    }
    void PostNcDestroy() override {}
};

} // namespace

TEST(TreeCtrlTest, ExpansionAsksTheParentWhichMayRefuseAndSelectionNotifies) {
    TreeParent parent;
    ASSERT_TRUE(parent.tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT,
                                   RECT{10, 10, 300, 300}, &parent, 3));
    HTREEITEM open = parent.tree.InsertItem("otevřeno");
    HTREEITEM closed = parent.tree.InsertItem("zavřeno");
    HTREEITEM child = parent.tree.InsertItem("dítě", open);
    parent.tree.InsertItem("", closed);
    HTREEITEM first = parent.tree.InsertItem("první", open, TVI_FIRST);
    EXPECT_EQ(first, parent.tree.GetChildItem(open));
    EXPECT_EQ(child, parent.tree.GetNextSiblingItem(first));
    EXPECT_EQ(nullptr, parent.tree.GetNextSiblingItem(child));
    EXPECT_EQ(open, parent.tree.GetParentItem(child));
    EXPECT_EQ(5u, parent.tree.GetCount());

    EXPECT_TRUE(parent.tree.Expand(open, TVE_EXPAND));
    EXPECT_TRUE(parent.tree.IsExpanded(open));
    EXPECT_FALSE(parent.tree.Expand(closed, TVE_EXPAND));
    EXPECT_FALSE(parent.tree.IsExpanded(closed));
    EXPECT_EQ((std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDING}), parent.codes);

    parent.tree.SelectItem(child);
    EXPECT_EQ(child, parent.selected);
    EXPECT_EQ(child, parent.tree.GetSelectedItem());
    EXPECT_EQ(CString("dítě"), parent.tree.GetItemText(child));
    EXPECT_TRUE(parent.tree.Expand(open, TVE_COLLAPSE));
    EXPECT_FALSE(parent.tree.IsExpanded(open));
    parent.tree.DeleteItem(open);
    EXPECT_EQ(2u, parent.tree.GetCount());
    parent.DestroyWindow();
}
