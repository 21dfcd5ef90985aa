/*
 * Exercises an input box and a text edit window through keys and clicks, and checks the codes
 * their owner receives. Accepting a text sends the code given at construction but leaves the box
 * open, so the owner can fetch the result and then close the box by posting the same code back.
 * Esc closes either window at once. The owner is in its modal state while a window is open and
 * must be out of it afterwards.
 */
#include "ui/QuorvelInputBox.h"

#include "TestOwner.h"
#include "plat/files.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;

namespace {

class InputBoxTest : public WindowTest {
protected:
    // No test deletes the returned box; each ends by closing its window.
    QuorvelInputBox* Open(const CString& help = CString(), bool password = false) {
        auto* box = new QuorvelInputBox("Hledat", "Hledaný text:", owner, QN_SEARCH_TEXT_ENTERED, password,
                                        help, RECT{100, 50, 350, 250}, 30, 30, 220, 55);
        box->ShowWindow(SW_SHOW);
        box->UpdateWindow();
        box->field.kind = QLK_TEXT;
        box->field.SetFocus();
        Pump();
        return box;
    }
    // GetWindowRect answers in screen coordinates; converting them makes the expected numbers
    // independent of where the box stands.
    static RECT ChildRect(QuorvelInputBox* box, CWnd& child) {
        RECT r;
        child.GetWindowRect(&r);
        box->ScreenToClient(&r);
        return r;
    }
};

TEST_F(InputBoxTest, TwoButtonsShareTheFieldWidth) {
    QuorvelInputBox* box = Open();
    const RECT storno = ChildRect(box, box->stornoButton);
    const RECT pouzit = ChildRect(box, box->pouzitButton);
    // The field runs from 30 to 220, so half its width is 95: the second button starts at 125, and
    // the first ends 5 pixels before it.
    EXPECT_EQ(30, storno.left);
    EXPECT_EQ(120, storno.right);
    EXPECT_EQ(125, pouzit.left);
    EXPECT_EQ(220, pouzit.right);
    EXPECT_EQ(110, pouzit.top);
    EXPECT_EQ(140, pouzit.bottom);
    EXPECT_FALSE(::IsWindow(box->napovedaButton.m_hWnd));
    EXPECT_TRUE(owner->InModalState());
    EXPECT_EQ(plat::TransientOwner(box), owner->m_hWnd) << "the box stays above its owner";
    box->DestroyWindow();
    EXPECT_FALSE(owner->InModalState());
}

TEST_F(InputBoxTest, ExistingHelpFileAddsAThirdButton) {
    // The button depends on the file being there, so it is created before the box is opened; empty
    // content is enough.
    CFile f;
    ASSERT_TRUE(f.Open("napoveda.htm", CFile::modeCreate | CFile::modeWrite));
    f.Close();
    QuorvelInputBox* box = Open("napoveda.htm");
    ASSERT_TRUE(::IsWindow(box->napovedaButton.m_hWnd));
    const RECT help = ChildRect(box, box->napovedaButton);
    // With three buttons the width is 190 / 3, truncated to 63, which puts this one's left edge at
    // 161.
    EXPECT_EQ(30 + 2 * 63 + 5, help.left);
    EXPECT_EQ(30 + 3 * 63 + 5, help.right);
    plat::Click(&box->napovedaButton, 5, 5);
    Pump();
    ASSERT_EQ(1u, responder.ShellCalls().size());
    box->DestroyWindow();
}

TEST_F(InputBoxTest, EnterAcceptsAndTheOwnersCodeClosesTheBox) {
    QuorvelInputBox* box = Open();
    EXPECT_TRUE(box->GetResultText().IsEmpty());
    plat::TypeText(&box->field, "Novak");
    plat::KeyPress(&box->field, VK_RETURN);
    Pump();
    ASSERT_EQ((std::vector<UINT>{QN_SEARCH_TEXT_ENTERED}), owner->codes);
    // The handle is kept because the box object must not be touched once its window has closed.
    const HWND h = box->m_hWnd;
    ASSERT_TRUE(::IsWindow(h));
    // The result was empty before Enter: it is filled by accepting, not by typing.
    EXPECT_EQ(CString("Novak"), box->GetResultText());
    ::PostMessage(h, WM_UNICHAR, QN_SEARCH_TEXT_ENTERED, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(InputBoxTest, EscCancelsWith9999AndCloses) {
    QuorvelInputBox* box = Open();
    const HWND h = box->m_hWnd;
    plat::TypeText(&box->field, "x");
    // The point lies inside the second button, which spans 125 to 220 across and 110 to 140 down.
    plat::Click(box, 170, 125); // "Použít"
    Pump();
    plat::KeyPress(&box->field, VK_ESCAPE);
    Pump();
    // Accepting first does not rule out cancelling: the box was still open, so the owner gets both
    // codes in this order.
    EXPECT_EQ((std::vector<UINT>{QN_SEARCH_TEXT_ENTERED, QN_INPUT_CANCELLED}), owner->codes);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(owner->InModalState());
}

TEST_F(InputBoxTest, PasswordBoxHidesWhatIsTyped) {
    QuorvelInputBox* box = Open(CString(), true);
    EXPECT_TRUE(box->field.IsPassword());
    plat::TypeText(&box->field, "tajne");
    Pump();
    // The text is hidden on screen only, and it can be read without accepting first.
    EXPECT_EQ(CString("tajne"), box->GetEditText());
    box->DestroyWindow();
}

TEST_F(InputBoxTest, TextEditWindowAcceptsWithEnterAndRefusesTheCharacterPastItsLimit) {
    auto* wnd = new QuorvelEditTextWnd("Text", "abc", 500, 300, 4444, 5);
    wnd->owner = owner;
    wnd->ShowWindow(SW_SHOW);
    // Unlike the input box, this window has its owner set and the modal state begun by the caller,
    // yet closing it ends that state.
    owner->BeginModalState();
    wnd->field.SetFocus();
    Pump();
    // Moves the caret behind "abc", so that "de" makes "abcde" and fills the limit of 5 exactly;
    // the next character is the first one refused.
    plat::KeyPress(&wnd->field, VK_END);
    plat::TypeText(&wnd->field, "de");
    responder.Answer(u8"Maximální počet znaků povolených pro toto pole je 5.", IDOK);
    plat::TypeText(&wnd->field, "f");
    plat::KeyPress(&wnd->field, VK_RETURN);
    Pump();
    EXPECT_EQ(CString("abcde"), wnd->field.GetText());
    EXPECT_EQ((std::vector<UINT>{4444}), owner->codes);
    const HWND h = wnd->m_hWnd;
    // Esc types its character before the window closes, which the full field refuses too.
    responder.Answer(u8"Maximální počet znaků povolených pro toto pole je 5.", IDOK);
    plat::KeyPress(&wnd->field, VK_ESCAPE); // the field forwards Esc to the window
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(owner->InModalState());
}

} // namespace
