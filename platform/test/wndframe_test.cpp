// Frames: the menu bar reached from the keyboard.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QWidget>

#include "plat/ctrl.h"
#include "plat/testing.h"
#include "plat/wnd.h"

namespace {

// An edit field that selects its text when it gains the focus, as the program's typed fields do,
// and counts the focus messages it gets.
class FocusField : public CRichEditCtrl {
public:
    int focusMessages = 0;
    std::vector<std::string>* log = nullptr; // "<id> set" and "<id> kill", in their order

protected:
    void OnSetFocus(CWnd* old) override {
        Note("set");
        SetSel(0, -1);
        CRichEditCtrl::OnSetFocus(old);
    }
    void OnKillFocus(CWnd* next) override {
        Note("kill");
        CRichEditCtrl::OnKillFocus(next);
    }

private:
    void Note(const char* what) {
        ++focusMessages;
        if (log)
            log->push_back(std::to_string(GetDlgCtrlID()) + " " + what);
    }
};

// A frame with a menu bar and an edit field that has the focus, as a form with its menu.
class MenuFrame : public CFrameWnd {
public:
    MenuFrame() {
        Create(nullptr, "Faktura", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440));
        bar.CreateMenu();
        invoice.CreatePopupMenu();
        invoice.AppendMenu(MF_STRING, 40005, "Nová - F2");
        invoice.AppendMenu(MF_STRING, 40006, "Uložit");
        texts.CreatePopupMenu();
        texts.AppendMenu(MF_STRING, 40041, "Názvy faktur");
        texts.AppendMenu(MF_STRING, 154, "Seznam měn");
        lists.CreatePopupMenu();
        lists.AppendMenu(MF_STRING, 40008, "Adresář odběratelů");
        lists.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(texts.m_hMenu), "Texty");
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(invoice.m_hMenu), "Faktura");
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(lists.m_hMenu), "Číselníky");
        SetMenu(&bar);
        field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 20, 220, 44), this, 1);
        SetActiveWindow();
        field.SetFocus();
    }
    std::string FieldText() {
        CString text;
        field.GetWindowText(text);
        return text.GetString();
    }

    std::vector<UINT> commands;
    std::vector<UINT> frameKeys; // keys that reached the frame itself
    CMenu bar, invoice, lists, texts;
    FocusField field;

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override {
        frameKeys.push_back(vk);
        CFrameWnd::OnKeyDown(vk, repeat, flags);
    }
    BOOL OnCommand(WPARAM w, LPARAM control) override {
        if (!control) // a menu's command, not the field's notification
            commands.push_back(LOWORD(w));
        return TRUE;
    }
};

// Pumps until done() holds, at most a few seconds.
template <class Done> bool WaitFor(Done done) {
    for (int i = 0; i < 500 && !done(); ++i)
        plat::PumpMessages(10);
    return done();
}

// F10, and Alt pressed and released alone, enter the menu bar with its first entry highlighted;
// the arrows and Return choose an entry, Esc leaves, and the field takes the keys again. All keys
// are typed before the program reads any, so each must go where the one before it left the
// keyboard. A key typed with Alt held (Alt+Down looks a field's value up) enters nothing. A key the
// bar does not use while it has the keyboard (a letter no entry begins with, F2) reaches no window:
// the bar beeps and keeps the keyboard, as a menu loop does.
TEST(FrameMenuKeys, F10AndAltAloneEnterTheMenuBarWhereArrowsAndReturnChoose) {
    const UINT alt = VK_MENU, f10 = VK_F10, down = VK_DOWN, right = VK_RIGHT, esc = VK_ESCAPE,
               enter = VK_RETURN;
    const struct Case {
        const char* what;
        std::vector<UINT> keys; // 0: Alt+Down, 1: the letter q
        std::vector<UINT> commands;
        int beeps = 0;
    } cases[] = {
        {"F10, Down, Return: the first entry", {f10, down, enter}, {40005}},
        {"Alt alone, Down, Return", {alt, down, enter}, {40005}},
        {"to an entry of a sub-menu", {f10, right, down, down, right, down, enter}, {154}},
        {"Down to the second entry", {alt, down, down, enter}, {40006}},
        {"Esc leaves the bar", {f10, esc}, {}},
        {"Esc closes the open menu, a second Esc leaves the bar", {f10, down, esc, esc}, {}},
        {"F10 again leaves the bar", {f10, f10}, {}},
        {"after a menu closed by Esc and the bar left, F10 and the keys choose again",
         {f10, down, esc, esc, f10, down, enter},
         {40005}},
        {"Alt again leaves the bar", {alt, right, alt}, {}},
        {"a key typed with Alt held enters nothing", {0, down, enter}, {}},
        {"a letter and F2 the bar does not use reach no window",
         {f10, 1, VK_F2, right, down, enter},
         {40008},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* frame = new MenuFrame();
        ASSERT_TRUE(WaitFor([&]() { return QApplication::activeWindow() != nullptr; }));
        const int beepsBefore = plat::BeepCount();
        for (UINT key : c.keys) {
            if (key == 0)
                plat::QueueAltKey(&frame->field, VK_DOWN);
            else if (key == 1)
                plat::QueueKey(&frame->field, 'Q', "q");
            else
                plat::QueueKey(&frame->field, key);
        }
        plat::QueueKey(&frame->field, 'X', "x");
        EXPECT_TRUE(WaitFor([&]() { return frame->FieldText() == "x"; }))
            << "the field got \"" << frame->FieldText() << "\"";
        plat::PumpMessages();
        EXPECT_EQ(c.commands, frame->commands);
        EXPECT_EQ(std::vector<UINT>{}, frame->frameKeys);
        EXPECT_EQ(c.beeps, plat::BeepCount() - beepsBefore);
        EXPECT_EQ(nullptr, QApplication::activePopupWidget());
        frame->DestroyWindow();
        plat::PumpMessages();
    }
}

// Entering the menu bar and leaving it moves no keyboard focus, as a desktop's menu mode: the
// field keeps its text, caret and selection and gets no focus message, and the keys typed after
// the bar was left go to it as typed. "12" is typed and "2" selected by Shift+Left, then the menu
// keys, then "3", which takes the place of the kept selection; all typed before the program reads
// any. Shift alone never enters the bar and shows what the others must equal. Then Ctrl+A and
// Ctrl+C, typed at once after the menu keys, copy the whole text.
TEST(FrameMenuKeys, LeavingTheMenuBarKeepsTheFieldAsItWas) {
    const UINT alt = VK_MENU, f10 = VK_F10, down = VK_DOWN, esc = VK_ESCAPE;
    const struct Case {
        const char* what;
        std::vector<UINT> keys;
    } cases[] = {
        {"F10, Esc", {f10, esc}},
        {"Alt, Alt", {alt, alt}},
        {"Alt, Esc", {alt, esc}},
        {"F10, F10", {f10, f10}},
        {"F10, Down, Esc, Esc", {f10, down, esc, esc}},
        {"Shift alone", {VK_SHIFT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* frame = new MenuFrame();
        ASSERT_TRUE(WaitFor([&]() { return QApplication::activeWindow() != nullptr; }));
        plat::PumpMessages();
        frame->field.focusMessages = 0;
        plat::QueueText(&frame->field, "12");
        plat::QueueKey(&frame->field, VK_LEFT, nullptr, true);
        for (UINT key : c.keys)
            plat::QueueKey(&frame->field, key);
        plat::QueueText(&frame->field, "3");
        EXPECT_TRUE(WaitFor([&]() { return frame->FieldText().find('3') != std::string::npos; }));
        plat::PumpMessages();
        EXPECT_EQ("13", frame->FieldText());
        long start = -1, end = -1;
        frame->field.GetSel(start, end);
        EXPECT_EQ(2, start);
        EXPECT_EQ(2, end);
        EXPECT_EQ(0, frame->field.focusMessages);

        plat::SetClipboardText("");
        for (UINT key : c.keys)
            plat::QueueKey(&frame->field, key);
        plat::QueueCtrlKey(&frame->field, 'A');
        plat::QueueCtrlKey(&frame->field, 'C');
        EXPECT_TRUE(WaitFor([&]() { return plat::ClipboardText() == "13"; }))
            << "the clipboard holds \"" << plat::ClipboardText() << "\"";
        EXPECT_EQ(0, frame->field.focusMessages);
        EXPECT_TRUE(frame->commands.empty());
        frame->DestroyWindow();
        plat::PumpMessages();
    }
}

// The focus that goes from the entered bar elsewhere leaves the field then, as a desktop's menu
// mode ends with the focus where the user put it: a click in another field gives the field its
// focus-out before the other one its focus-in; a click in the field itself keeps it, without
// messages; another window activated takes the focus from the field, and coming back gives it to
// the field again, not to the bar, which would keep the keys typed next.
TEST(FrameMenuKeys, FocusLeavingTheBarElsewhereLeavesTheFieldFirst) {
    const struct Case {
        const char* what;
        int clickY; // in the frame's client; 0: another window activated and left instead
        std::vector<std::string> log;
        const char* texts; // the field's and the other field's after "x" is typed
    } cases[] = {
        {"a click in another field", 70, {"1 kill", "2 set"}, "ab|x"},
        {"a click in the field", 30, {}, "abx|"},
        {"another window activated", 0, {"1 kill", "1 set"}, "x|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* frame = new MenuFrame();
        FocusField other;
        other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 60, 220, 84), frame, 2);
        ASSERT_TRUE(WaitFor([&]() { return QApplication::activeWindow() != nullptr; }));
        plat::QueueText(&frame->field, "ab");
        plat::QueueKey(&frame->field, VK_F10);
        ASSERT_TRUE(
            WaitFor([&]() { return qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr; }));
        std::vector<std::string> log;
        frame->field.log = other.log = &log;
        if (c.clickY) {
            plat::Click(frame, 100, c.clickY);
        } else {
            auto* elsewhere = new MenuFrame();
            ASSERT_TRUE(WaitFor([&]() { return CWnd::GetActiveWindow() == elsewhere; }));
            elsewhere->DestroyWindow();
            frame->SetActiveWindow();
            ASSERT_TRUE(WaitFor([&]() { return CWnd::GetActiveWindow() == frame; }));
        }
        plat::QueueText(&frame->field, "x");
        const auto texts = [&]() { return frame->FieldText() + "|" + other.GetText().GetString(); };
        EXPECT_TRUE(WaitFor([&]() { return texts() != "ab|"; }));
        EXPECT_EQ(c.texts, texts());
        EXPECT_EQ(c.log, log);
        frame->field.log = other.log = nullptr;
        other.DestroyWindow();
        frame->DestroyWindow();
        plat::PumpMessages();
    }
}

// The pointer grab of a menu opening tells it that the pointer left it, the pointer unmoved: the
// entry the keyboard marked stays, and Return chooses it.
TEST(FrameMenuKeys, ACrossingThePointerDidNotMakeKeepsTheMarkedEntry) {
    auto* frame = new MenuFrame();
    ASSERT_TRUE(WaitFor([&]() { return QApplication::activeWindow() != nullptr; }));
    plat::QueueKey(&frame->field, VK_F10);
    plat::QueueKey(&frame->field, VK_DOWN);
    ASSERT_TRUE(WaitFor([&]() { return QApplication::activePopupWidget() != nullptr; }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(QApplication::activePopupWidget(), &leave);
    plat::QueueKey(&frame->field, VK_RETURN);
    EXPECT_TRUE(WaitFor([&]() { return !frame->commands.empty(); }));
    EXPECT_EQ(std::vector<UINT>{40005}, frame->commands);
    frame->DestroyWindow();
    plat::PumpMessages();
}

} // namespace
