/*
 * Checks a tool bar that floats in a window of its own over its frame. A click on a button posts
 * the button's command to the frame, so nothing arrives before messages are pumped, and a command
 * may even close the frame together with the bar. The second test floats the bar while the frame
 * is still hidden and then shows and hides the frame twice, checking the bar each time.
 */
#include <vector>

#include <gtest/gtest.h>

#include "plat/ctrl.h"
#include "plat/testing.h"
#include "plat/wnd.h"

namespace {

class Frame : public CFrameWnd {
public:
    Frame() { Create(nullptr, "Rám", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 510, 410}); }
    std::vector<WPARAM> commands;
    CToolBar bar;

protected:
    // Command 2000 closes the frame from inside its own handler, which is the hard case for the
    // bar whose button sent it.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(wParam);
        if (wParam == 2000)
            DestroyWindow();
        return TRUE;
    }
    // A CFrameWnd deletes itself at this point by default. These frames live on the stack, so that
    // has to be kept from happening.
    void PostNcDestroy() override {}
};

TEST(ToolBar, FloatingButtonsPostTheirCommandsToTheFrame) {
    Frame frame;
    const UINT ids[] = {2001, 2000};
    ASSERT_TRUE(frame.bar.CreateEx(&frame));
    ASSERT_TRUE(frame.bar.SetButtons(ids, 2));
    frame.bar.SetButtonText(0, "Tisk");
    frame.bar.SetButtonText(1, "Zavřít");
    frame.bar.SetSizes(SIZE{48, 42}, SIZE{16, 15});
    frame.bar.FloatAt(POINT{670, 300});
    plat::PumpMessages(0);
    EXPECT_TRUE(frame.bar.IsWindowVisible());
    EXPECT_EQ(CString("Zavřít"), frame.bar.GetButtonText(1));
    RECT client;
    frame.bar.GetClientRect(&client);
    // Two buttons of 48 side by side make 96, and the height is that of one button. The position
    // given to FloatAt is that of the outer rectangle, checked below.
    EXPECT_EQ(96, client.right);
    EXPECT_EQ(42, client.bottom);
    RECT outer;
    frame.bar.GetWindowRect(&outer);
    EXPECT_EQ(670, outer.left);
    EXPECT_EQ(300, outer.top);

    plat::Click(frame.bar.GetButton(0), 10, 10);
    plat::PumpMessages(0);
    EXPECT_EQ((std::vector<WPARAM>{2001}), frame.commands);

    // A command that closes the frame destroys the bar with it, after the click returned.
    plat::Click(frame.bar.GetButton(1), 10, 10);
    plat::PumpMessages(0);
    EXPECT_EQ((std::vector<WPARAM>{2001, 2000}), frame.commands);
    // Only the windows are gone. Both objects still live on the stack, so their handles can be
    // read.
    EXPECT_FALSE(::IsWindow(frame.m_hWnd));
    EXPECT_FALSE(::IsWindow(frame.bar.m_hWnd));
}

// The bar floats while its frame is created, before the frame shows: it stands above the frame
// once the frame shows, and again after the frame was hidden and shown.
TEST(ToolBar, FloatedBeforeItsFrameShowsItStandsAboveTheFrame) {
    class HiddenFrame : public CFrameWnd {
    public:
        HiddenFrame() { Create(nullptr, "Tiskové sestavy", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1280, 1024}); }
        CToolBar bar;

    protected:
        // Empty for the same reason as in Frame: the object is a local variable.
        void PostNcDestroy() override {}
    } frame;
    const UINT ids[] = {40004, 40003};
    ASSERT_TRUE(frame.bar.CreateEx(&frame));
    ASSERT_TRUE(frame.bar.SetButtons(ids, 2));
    frame.bar.FloatAt(POINT{670, 300});
    ASSERT_FALSE(frame.IsWindowVisible());
    // The second round starts from the frame hidden at the end of the first, so it covers showing
    // the frame again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frame.ShowWindow(SW_SHOWNORMAL);
        plat::PumpMessages(0);
        EXPECT_TRUE(frame.bar.IsWindowVisible());
        EXPECT_EQ(frame.m_hWnd, plat::TransientOwner(&frame.bar));
        frame.ShowWindow(SW_HIDE);
    }
    frame.DestroyWindow();
}

} // namespace
