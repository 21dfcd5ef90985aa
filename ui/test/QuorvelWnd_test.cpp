/*
 * Checks the framework's plain window and the message box built on it: the text read from an RTF
 * file, the painting, and closing by Escape or the close button. The windows are created over the
 * fixture's owner and driven with real key presses, clicks and messages. A missing text file
 * raises a box, so a test that expects one must script the answer before it constructs the window.
 */
#include "ui/QuorvelWnd.h"

#include "TestOwner.h"
#include "plat/files.h"

using namespace QuorvelUniDLL;

namespace {

class MsgBoxTest : public WindowTest {};

// Counts the requests and does not call the base class, so the window stays open until the test
// destroys it itself.
class KeepOpen : public QuorvelWnd {
public:
    using QuorvelWnd::QuorvelWnd;
    int closeRequests = 0;
    void CloseWindow() override { ++closeRequests; }
};

TEST_F(MsgBoxTest, ShowsTheRtfTextAndClosesOnEsc) {
    CreateDirectory("RTFMsg");
    CFile f;
    ASSERT_TRUE(f.Open("RTFMsg\\Uvitaci.rtf", CFile::modeCreate | CFile::modeWrite));
    // The hex escapes are code page 1250 bytes, such as ed for í and f8 for ř. The first \par
    // becomes the line break in the expected text, while the last one adds nothing.
    const char rtf[] = "{\\rtf1\\ansi\\ansicpg1250{\\b V\\'edtejte}\\par Druh\\'fd \\'f8\\'e1dek\\par}";
    // One byte less than the array, to leave the terminating zero out of the file.
    f.Write(rtf, sizeof rtf - 1);
    // Closed by hand because f lives to the end of the test, and the box has to read the finished
    // file before that.
    f.Close();
    auto* box = new QuorvelWndMsgBox("Úvod", owner, "RTFMsg\\Uvitaci.rtf", RECT{0, 0, 750, 520});
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    Pump();
    EXPECT_EQ(plat::FromUtf8(u8"Vítejte\nDruhý řádek"), box->textField.GetText());
    const HWND h = box->m_hWnd;
    box->closeButton.SetFocus();
    Pump();
    plat::KeyPress(&box->closeButton, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(MsgBoxTest, MissingFileIsReportedOnceAndTheBoxStillWorks) {
    responder.Answer(u8"Nelze načíst soubor RTFMsg\\Chybi.rtf", IDOK);
    auto* box = new QuorvelWndMsgBox("Nápověda", owner, "RTFMsg\\Chybi.rtf", RECT{0, 0, 850, 800});
    box->ShowWindow(SW_SHOW);
    Pump();
    // The scripted answer was used, so the box did appear; a second one would be unexpected and
    // fail in TearDown.
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(box->textField.GetText().IsEmpty());
    const HWND h = box->m_hWnd;
    box->SendMessage(WM_UNICHAR, 1234, 0);
    // The click lands at 690, 725, five pixels inside the button's top left corner.
    plat::Click(box, 850 - 165 + 5, 800 - 80 + 5); // "Zavřít (Esc)", moved 15 pixels left
    Pump();
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(MsgBoxTest, PaintsHatchedBackgroundAndTheLightPanel) {
    auto* wnd = new QuorvelWnd("Okno", RECT{0, 0, 400, 300}, owner);
    wnd->ShowWindow(SW_SHOW);
    Pump();
    plat::Pixels px = plat::Grab(wnd);
    // The area is 180 by 130, or 23400 pixels, so the panel colour must fill nearly all of it.
    EXPECT_GT(px.CountColor(RECT{20, 20, 200, 150}, RGB(243, 242, 201), 2), 20000); // brush 19
    // A strip of 1800 pixels at the left edge; the hatch lines cover just a part of it, hence the
    // low limit.
    EXPECT_GT(px.CountColor(RECT{0, 0, 9, 200}, RGB(200, 200, 200), 2), 100);       // the hatch
    EXPECT_EQ(plat::FromUtf8(u8"Zavře okno"), wnd->toolTip.GetToolText(&wnd->closeButton));
    wnd->DestroyWindow();
}

TEST_F(MsgBoxTest, DerivedWindowCanRefuseToClose) {
    auto* wnd = new KeepOpen("Okno", RECT{0, 0, 400, 300}, owner);
    wnd->ShowWindow(SW_SHOW);
    Pump();
    wnd->SetFocus();
    plat::KeyPress(wnd, VK_ESCAPE);
    plat::Click(wnd, 400 - 150 + 5, 300 - 80 + 5);
    Pump();
    // One request came from Escape and one from the click on the close button, so both go through
    // the virtual CloseWindow.
    EXPECT_EQ(2, wnd->closeRequests);
    EXPECT_TRUE(::IsWindow(wnd->m_hWnd));
    wnd->DestroyWindow();
}

TEST_F(MsgBoxTest, TwoBoxesCloseIndependently) {
    responder.Answer(u8"Nelze načíst soubor a.rtf", IDOK);
    responder.Answer(u8"Nelze načíst soubor b.rtf", IDOK);
    auto* first = new QuorvelWndMsgBox("A", owner, "a.rtf", RECT{0, 0, 400, 300});
    auto* second = new QuorvelWndMsgBox("B", owner, "b.rtf", RECT{0, 0, 400, 300});
    first->ShowWindow(SW_SHOW);
    second->ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(plat::TransientOwner(first), owner->m_hWnd) << "both stay above their owner";
    EXPECT_EQ(plat::TransientOwner(second), owner->m_hWnd);
    const HWND b = second->m_hWnd;
    first->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_TRUE(::IsWindow(b));
    // The owner takes input while the second box is still open.
    EXPECT_TRUE(owner->IsWindowEnabled());
    second->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(b));
}

} // namespace
