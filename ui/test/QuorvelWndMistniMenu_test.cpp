/*
 * Opens the context menu window over a test owner and checks where its buttons stand, which codes
 * they post and how it closes. The fixture builds a menu with numbered captions and codes; the
 * tests then click its buttons and read what reached the owner. While the menu is open the owner
 * is disabled and in its modal state, and closing the menu ends that and posts QN_MENU_CLOSED.
 * Posted codes arrive only after Pump, so the checks on the owner's list follow it.
 */
#include "ui/QuorvelWndMistniMenu.h"

#include "TestOwner.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;

namespace {

class MistniMenuTest : public WindowTest {
protected:
    // Builds n entries with a button width of 100. The first gets the heading code 9999 and entry
    // i gets 6000 + i, so the second posts 6002 and the third 6003.
    QuorvelWndMistniMenu* Open(int n, int layout) {
        std::vector<CString> captions;
        std::vector<int> codes;
        for (int i = 1; i <= n; ++i) {
            CString c;
            c.Format("Položka %d", i);
            captions.push_back(c);
            codes.push_back(i == 1 ? 9999 : 6000 + i);
        }
        auto* menu = new QuorvelWndMistniMenu("Místní nabídka", 100, layout, owner, "default", "default",
                                              captions, codes);
        menu->ShowWindow(SW_SHOW);
        Pump();
        return menu;
    }
    // Button position in the parent's client coordinates, the system the layout numbers use;
    // GetWindowRect alone would include the place of the menu on the screen.
    static RECT ChildRect(CWnd* parent, CWnd& child) {
        RECT r;
        child.GetWindowRect(&r);
        parent->ScreenToClient(&r);
        return r;
    }
};

// With 12 rows the first two columns take 24 entries and the third the other 10. Entry 34 is then
// in row 9 at top 258, and the close button below it at 285, both with left 245.
TEST_F(MistniMenuTest, ThirtyFourEntriesPutTheCloseButtonEleventhInTheThirdColumn) {
    QuorvelWndMistniMenu* menu = Open(34, 3);
    const RECT close = ChildRect(menu, menu->closeButton);
    EXPECT_EQ(2 * 100 + 45, close.left);
    EXPECT_EQ(15 + 10 * 27, close.top);
    const RECT last = ChildRect(menu, menu->entryButtons[33]);
    EXPECT_EQ(2 * 100 + 45, last.left);
    EXPECT_EQ(15 + 9 * 27, last.top);
    RECT outer;
    menu->GetWindowRect(&outer);
    EXPECT_EQ(3 * 100 + 70, outer.right - outer.left);
    EXPECT_EQ(12 * 27 + 70, outer.bottom - outer.top);
    menu->DestroyWindow();
}

TEST_F(MistniMenuTest, EntriesPostTheirCodesWhileTheOwnerWaitsDisabled) {
    QuorvelWndMistniMenu* menu = Open(3, 1);
    EXPECT_TRUE(owner->InModalState());
    EXPECT_FALSE(owner->IsWindowEnabled());
    plat::Click(&menu->entryButtons[1], 5, 5);
    plat::Click(&menu->entryButtons[0], 5, 5); // a heading posts its 9999 like any entry
    Pump();
    EXPECT_EQ((std::vector<UINT>{6002, 9999}), owner->codes);
    ASSERT_TRUE(::IsWindow(menu->m_hWnd));
    menu->entryButtons[2].SendMessage(WM_UNICHAR, 4242, 0); // a button passes codes on
    Pump();
    EXPECT_EQ(4242u, owner->codes.back());
    const HWND h = menu->m_hWnd;
    // The focus is on a child button, so Escape has to get from the button to the menu to close
    // it.
    menu->closeButton.SetFocus();
    plat::KeyPress(&menu->closeButton, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(QN_MENU_CLOSED, owner->codes.back());
    EXPECT_TRUE(owner->IsWindowEnabled());
}

TEST_F(MistniMenuTest, HeadingsTakeTheSchemeBrush) {
    QuorvelWndMistniMenu* menu = Open(2, 2);
    plat::Pixels px = plat::Grab(menu);
    const RECT heading = ChildRect(menu, menu->entryButtons[0]);
    const RECT entry = ChildRect(menu, menu->entryButtons[1]);
    // A button covers about 100 by 27, or 2700 pixels; the limit of 1000 leaves room for the
    // caption and the edges.
    EXPECT_GT(px.CountColor(heading, RGB(255, 226, 180), 2), 1000);
    EXPECT_GT(px.CountColor(entry, RGB(237, 236, 176), 2), 1000);
    menu->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); // the title bar's close box
    Pump();
    EXPECT_EQ(QN_MENU_CLOSED, owner->codes.back());
    EXPECT_FALSE(owner->InModalState());
}

} // namespace
