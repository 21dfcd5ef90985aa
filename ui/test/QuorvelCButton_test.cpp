/*
 * Drives an owner-drawn button through real window messages and checks its look in grabs of the
 * parent window, and its clicks and keys in the lists the owner records. Each test starts with a
 * freshly created and painted button. Blinking runs beside the message loop, so that test has to
 * keep pumping messages.
 */
#include "ui/QuorvelCButton.h"

#include "TestOwner.h"

using namespace QuorvelUniDLL;

namespace {

class ButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The last argument, 7, is the control id that comes back in the click command.
        button.Create("Uložit", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{20, 20, 140, 50}, owner, 7);
        button.backgroundColor = RGB(176, 237, 220);
        Pump();
    }
    void TearDown() override {
        // The button goes before the base class tears down the window that holds it.
        button.DestroyWindow();
        WindowTest::TearDown();
    }
    // Pixels of the button's fill colour in the grab of its parent.
    int FillPixels() {
        plat::Pixels px = plat::Grab(owner);
        return px.CountColor(RECT{20, 20, 140, 50}, RGB(176, 237, 220), 2);
    }
    QuorvelCButton button;
};

TEST_F(ButtonTest, DrawsItsBackgroundFrameAndCaption) {
    plat::Pixels px = plat::Grab(owner);
    // The button's rectangle less 4 pixels on each side, which keeps the frame out of the counts.
    // It has 112 x 22 = 2464 pixels, so 1500 leaves room for the caption.
    const RECT inner{24, 24, 136, 46};
    EXPECT_GT(px.CountColor(inner, RGB(176, 237, 220), 2), 1500);
    EXPECT_GT(px.CountInk(inner, RGB(176, 237, 220)), 30); // the caption
    EXPECT_EQ(1, button.painted);
}

TEST_F(ButtonTest, PressedAndFocusedLooksDifferFromTheNormalOne) {
    plat::Pixels normal = plat::Grab(owner);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Pump();
    EXPECT_TRUE(button.IsPressedLook());
    plat::Pixels pressed = plat::Grab(owner);
    // x = 200 lies outside the 120-pixel width, so the press is given up without a command but the
    // focus stays, which the third grab shows.
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 10)); // released outside: no click
    Pump();
    plat::Pixels focused = plat::Grab(owner);
    int pressedDiff = 0, focusDiff = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 140; ++x) {
            if (pressed.At(x, y) != normal.At(x, y))
                ++pressedDiff;
            if (focused.At(x, y) != normal.At(x, y))
                ++focusDiff;
        }
    EXPECT_GT(pressedDiff, 50);
    EXPECT_GT(focusDiff, 50); // the dotted focus rectangle
    EXPECT_TRUE(owner->commands.empty());
    plat::Click(&button, 10, 10);
    Pump();
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(7, BN_CLICKED)}), owner->commands);
}

TEST_F(ButtonTest, CommandKeysGoToTheParentAndSpaceDoesNotPress) {
    button.SetFocus();
    Pump();
    plat::KeyPress(&button, VK_ESCAPE);
    plat::KeyPress(&button, VK_F5);
    plat::KeyPress(&button, VK_SPACE);
    plat::KeyPress(&button, VK_LEFT);
    Pump();
    // Only Escape and F5 arrive; Space and Left are not passed on, and Space gives no click
    // either.
    EXPECT_EQ((std::vector<UINT>{VK_ESCAPE, VK_F5}), owner->keys);
    EXPECT_TRUE(owner->commands.empty());
    button.SendMessage(WM_UNICHAR, 4321, 0);
    Pump();
    EXPECT_EQ((std::vector<UINT>{4321}), owner->codes);
}

TEST_F(ButtonTest, BlinkSwitchesBrushesThroughTheHandleAndSurvivesTheButton) {
    CBrush red(RGB(255, 0, 0)), green(RGB(0, 255, 0));
    button.firstBlinkBrush = static_cast<HBRUSH>(red.m_hObject);
    button.secondBlinkBrush = static_cast<HBRUSH>(green.m_hObject);
    button.blinkCount = 1;
    button.firstPause = 1;
    button.secondPause = 200;
    button.StartBlink();
    // Waits for the first switch for at most 100 rounds, as the moment it comes is not fixed; the
    // check below fails if it never does.
    for (int i = 0; i < 100 && button.backgroundBrush != button.firstBlinkBrush; ++i)
        plat::PumpMessages(5);
    EXPECT_EQ(button.firstBlinkBrush, button.backgroundBrush);
    EXPECT_GT(plat::Grab(owner).CountColor(RECT{20, 20, 140, 50}, RGB(255, 0, 0), 2), 1000);
    // The button goes while the worker sleeps; its last switch is dropped with the handle.
    button.DestroyWindow();
    // Pumping goes on so that the late switch falls within this test, while the brushes it refers
    // to still exist.
    plat::PumpMessages(300);
}

} // namespace
