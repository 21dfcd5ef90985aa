// The invoice form's stock pick list: the result record on every close, the keys it refuses,
// the card it opens on, the keyboard layout and a reader's code.
#include <gtest/gtest.h>

#include "WarehouseWindowFixture.h"
#include "app/GlobalTables.h"
#include "plat/testing.h"
#include "warehouse/WndMalySeznamCenikSklad.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

// An owner that records the codes and layout requests it receives.
class PickOwner : public CFrameWnd {
public:
    PickOwner() { Create(nullptr, "Faktura", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 900, 700}); }
    std::vector<UINT> codes;
    int layoutRequests = 0;

protected:
    // Keeps what the pick list reports to its owner, so a test can tell a choice
    // (EV_STOCK_ITEM_CHOSEN among the codes) from a plain close.
    void OnUniChar(UINT code, UINT, UINT) override { codes.push_back(code); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The request is only counted here and still goes on to the base class, whose default
        // handling performs the layout switch.
        if (message == WM_INPUTLANGCHANGEREQUEST)
            ++layoutRequests;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // CFrameWnd deletes itself here by default. The fixture owns this object and reads its handle
    // and codes after the window may be gone, so the deletion is left to TearDown.
    void PostNcDestroy() override {}
};

class PickListTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked before the application's tables are used.
        if (HasFatalFailure())
            return;
        delete app->tables.gStoreSkladI;
        app->tables.gStoreSkladI = OpenStoreSkladIAll(app->tables);
        owner = new PickOwner();
    }
    void TearDown() override {
        if (::IsWindow(owner->m_hWnd))
            owner->DestroyWindow();
        // Messages still queued are handled while the owner object exists; it is deleted only
        // afterwards.
        Pump();
        delete owner;
        WarehouseWindowTest::TearDown();
    }
    WndMalySeznamCenikSklad* Open(BYTE barcode) {
        return whgui::OpenStockPickList(owner, app->tables.gStoreSkladI, &result, barcode);
    }
    PickOwner* owner = nullptr;
    // The pick list fills this through the pointer given at opening, so it must outlive the
    // window: the tests read it after the list has closed.
    StockPickResult result;
};

TEST_F(PickListTest, ClosingWithoutChoiceFillsTheResultAndTheNextOpeningSelectsTheCard) {
    WndMalySeznamCenikSklad* pick = Open(0);
    EXPECT_FALSE(owner->IsWindowEnabled());
    ASSERT_TRUE(pick->SelectRecordByIndex(22));
    // After Escape the window object may no longer exist, so only the saved handle is used to
    // check that it closed.
    const HWND first = pick->m_hWnd;
    plat::KeyPress(&pick->list, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_TRUE(owner->IsWindowEnabled());
    // Escape fills the result with the selected card too; the missing code below is what marks it
    // as no choice.
    EXPECT_EQ(22, result.cardIndex);
    EXPECT_EQ("Malta", std::string(result.name.GetString()));
    EXPECT_EQ("8594002", std::string(result.code.GetString()));
    EXPECT_EQ("kg", std::string(result.unit.GetString()));
    EXPECT_EQ("Z", std::string(result.vatCode.GetString()));
    EXPECT_TRUE(std::find(owner->codes.begin(), owner->codes.end(), EV_STOCK_ITEM_CHOSEN) ==
                owner->codes.end());
    EXPECT_EQ(22, gLastStockCardIndex);
    EXPECT_EQ(0, owner->layoutRequests) << "barcode support off leaves the layout alone";

    pick = Open(0);
    EXPECT_EQ(22, pick->store->GetCurrentIndex());
    plat::KeyPress(&pick->list, VK_ESCAPE);
    Pump();
}

TEST_F(PickListTest, NewAndDeleteKeysDoNothing) {
    WndMalySeznamCenikSklad* pick = Open(0);
    ASSERT_TRUE(pick->SelectRecordByIndex(21));
    for (UINT key : {UINT(VK_F2), UINT(VK_DELETE)}) {
        plat::KeyPress(&pick->list, key);
        Pump();
    }
    plat::KeyPress(&pick->list, 'X', nullptr, true);
    Pump();
    // The loaded store, the entry state and the table are checked separately, as a change could
    // reach one without the others.
    EXPECT_EQ(4, pick->store->recordCount);
    EXPECT_EQ(0, pick->newRecordEntry);
    EXPECT_EQ("4", Scalar("SELECT COUNT(*) FROM SKLADI"));
    EXPECT_TRUE(responder.Boxes().empty());
    plat::KeyPress(&pick->list, VK_ESCAPE);
    Pump();
}

TEST_F(PickListTest, ReaderCodeSelectsTheCardAndChoosesIt) {
    const HKL before = GetKeyboardLayout(0);
    WndMalySeznamCenikSklad* pick = Open(1);
    // Starting on card 21 means that 23 in the result can come only from the code.
    ASSERT_TRUE(pick->SelectRecordByIndex(21));
    DWORD clock = 1000;
    // Each reading is 5 later than the last (1005, 1010, 1015), so the typing speed the list sees
    // does not depend on the machine.
    pick->list.keystrokeClock = [&clock] { return clock += 5; };
    for (const char* c = "8594003"; *c; ++c)
        pick->list.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    // The carriage return ends the code, as Enter would.
    pick->list.SendMessage(WM_CHAR, 13, 0);
    Pump();
    EXPECT_EQ(1,
              static_cast<int>(std::count(owner->codes.begin(), owner->codes.end(), EV_STOCK_ITEM_CHOSEN)));
    EXPECT_EQ(23, result.cardIndex);
    EXPECT_EQ("8594003", std::string(result.code.GetString()));
    EXPECT_GE(owner->layoutRequests, 1) << "the owner gets its layout back";
    EXPECT_EQ(before, GetKeyboardLayout(0));
}

} // namespace
