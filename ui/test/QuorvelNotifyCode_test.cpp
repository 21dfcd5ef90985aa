// The posting convention of the framework's event codes.
#include "ui/QuorvelNotifyCode.h"

#include <vector>

#include <gtest/gtest.h>

#include "plat/testing.h"

namespace {

using namespace QuorvelUniDLL;

class Receiver : public CFrameWnd {
public:
    Receiver() { Create(nullptr, "Příjemce", WS_OVERLAPPEDWINDOW | WS_VISIBLE); }
    void OnUniChar(UINT code, UINT repeat, UINT flags) override {
        codes.push_back(code);
        lParams.push_back(repeat | flags);
        if (code == QN_PERIOD_ENTERED)
            ++periods;
    }
    std::vector<UINT> codes;
    std::vector<UINT> lParams;
    int periods = 0;
};

TEST(QuorvelNotifyCode, CodesArriveInPostingOrderWithZeroLParam) {
    auto* r = new Receiver();
    EXPECT_TRUE(PostNotifyCode(r->m_hWnd, QN_PERIOD_ENTERED));
    EXPECT_TRUE(PostNotifyCode(r->m_hWnd, QN_REPORT_CLOSED));
    EXPECT_TRUE(r->codes.empty()) << "posted, never sent";
    plat::PumpMessages();
    EXPECT_EQ(r->codes, (std::vector<UINT>{5993, 3210}));
    EXPECT_EQ(r->lParams, (std::vector<UINT>{0, 0}));
    r->DestroyWindow();
}

TEST(QuorvelNotifyCode, UnknownCodeChangesNothingAndADeadReceiverGetsNothing) {
    auto* r = new Receiver();
    PostNotifyCode(r->m_hWnd, 4242);
    plat::PumpMessages();
    EXPECT_EQ(r->periods, 0);
    const HWND gone = r->m_hWnd;
    r->DestroyWindow();
    EXPECT_FALSE(PostNotifyCode(gone, QN_FIELD_CHANGED));
    plat::PumpMessages();
}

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
