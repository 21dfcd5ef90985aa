// The posting convention of the framework's event codes.
#include "ui/QuorvelNotifyCode.h"

#include <vector>

#include <gtest/gtest.h>

#include "plat/testing.h"
#include "plat/ui.h"

namespace {

using namespace QuorvelUniDLL;

// Records every code and character it receives; codes then get the frame's default handling.
class Receiver : public CFrameWnd {
public:
    // The window exists and is visible once the constructor returns, so m_hWnd can be posted to at
    // once.
    Receiver() { Create(nullptr, "Příjemce", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 20, 410, 320)); }
    // The code is recorded before the base class sees it, so the record stands whatever the
    // default handling then does.
    void OnUniChar(UINT code, UINT repeat, UINT flags) override {
        codes.push_back(code);
        // The repeat count and the flags are the two halves of lParam. Their OR is 0 only when
        // both are 0, so one stored number shows that the whole lParam was zero.
        lParams.push_back(repeat | flags);
        CFrameWnd::OnUniChar(code, repeat, flags);
    }
    // A character that the default handling made out of a code would land here, which is how the
    // test of the unknown code notices it.
    void OnChar(UINT ch, UINT, UINT) override { chars.push_back(ch); }
    std::vector<UINT> codes;
    std::vector<UINT> lParams;
    std::vector<UINT> chars;
};

// QN_PERIOD_ENTERED is absent from the value table at the end, so its number 5993 is checked here.
TEST(QuorvelNotifyCode, CodesArriveInPostingOrderWithZeroLParam) {
    auto* r = new Receiver();
    EXPECT_TRUE(PostNotifyCode(r->m_hWnd, QN_PERIOD_ENTERED));
    EXPECT_TRUE(PostNotifyCode(r->m_hWnd, QN_REPORT_CLOSED));
    // A sent message would have run OnUniChar inside PostNotifyCode; a posted one waits until the
    // queue is pumped.
    EXPECT_TRUE(r->codes.empty()) << "posted, never sent";
    plat::PumpMessages();
    EXPECT_EQ(r->codes, (std::vector<UINT>{5993, 3210}));
    EXPECT_EQ(r->lParams, (std::vector<UINT>{0, 0}));
    r->DestroyWindow();
}

// A code that means nothing to its receiver reaches it and leaves the window as it was: no
// character, no box, no close, no move.
TEST(QuorvelNotifyCode, UnknownCodeChangesNothingAndADeadReceiverGetsNothing) {
    // Set up before the window is created, so that a box raised while the code is handled is
    // collected and can be checked below.
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped(responder);
    auto* r = new Receiver();
    // Kept by value because the last part of the test posts to this handle after the window is
    // destroyed, when r may no longer be used.
    const HWND h = r->m_hWnd;
    RECT before;
    r->GetWindowRect(&before);
    EXPECT_TRUE(PostNotifyCode(h, 4242));
    plat::PumpMessages();
    // An assertion that ends the test, since the checks after it call through r and need a living
    // window.
    ASSERT_TRUE(::IsWindow(h));
    EXPECT_EQ(r->codes, (std::vector<UINT>{4242}));
    EXPECT_TRUE(r->chars.empty());
    EXPECT_TRUE(r->IsWindowVisible());
    EXPECT_TRUE(r->IsWindowEnabled());
    RECT after;
    r->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    CString title;
    r->GetWindowText(title);
    EXPECT_EQ(title, CString("Příjemce"));
    EXPECT_TRUE(responder.Boxes().empty());

    r->DestroyWindow();
    // With the window gone the post itself fails and returns false, so the caller learns that
    // nobody will get the code.
    EXPECT_FALSE(PostNotifyCode(h, QN_FIELD_CHANGED));
    plat::PumpMessages();
}

// The numbers are written out as literals, so renumbering a constant fails here even if senders
// and receivers still agree with each other.
TEST(QuorvelNotifyCode, ValuesAreTheFrameworksNumbers) {
    const std::pair<int, int> cases[] = {{QN_LIST_MOUSE_DOWN, 1402},
                                         {QN_MENU_CLOSED, 1500},
                                         {QN_LIST_CHOOSE, 1501},
                                         {QN_LIST_TAB, 2501},
                                         {QN_DOC_PDF, 3021},
                                         {QN_REPORT_CLOSED, 3210},
                                         {QN_FIELD_ADVANCED, 5017},
                                         {QN_PICK_LIST_CLOSED, 5050},
                                         {QN_FIELD_CHANGED, 5994},
                                         {QN_FIELD_LEFT_EXTRA, 6000},
                                         {QN_LIST_REFILL, 7500},
                                         {QN_INPUT_CANCELLED, 9999},
                                         {QN_ADMIN_PASSWORD_ENTERED, 6300},
                                         {QN_ASK_ADMIN_PASSWORD, 6301},
                                         {QN_SERVER_NAME_ENTERED, 6302}};
    for (auto& c : cases)
        EXPECT_EQ(c.first, c.second);
}

} // namespace
