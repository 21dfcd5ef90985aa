/*
 * Tests a row of three fields of the V1 label: an amount, a skipped field and a VAT code. The
 * fields find one another through a shared pointer array and their positions, and tell the owner
 * what happened by codes it records. The shared GDI object must exist before the fields are
 * created and outlive them.
 */
#include "ui/QuorvelCLabelV1.h"

#include <memory>

#include "TestOwner.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

using namespace QuorvelUniDLL;

namespace {

class LabelV1Test : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        gSharedGdi = new QuorvelGDI();
        const QuorvelLabelKind kinds[3] = {QLK_AMOUNT, QLK_SKIPPED, QLK_VAT_CODE};
        for (int i = 0; i < 3; ++i) {
            f[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10 + 110 * i, 10, 110 + 110 * i, 32}, owner,
                        200 + i);
            f[i].owner = owner;
            f[i].kind = kinds[i];
            // Positions count from 1, so the field at position p is array[p - 1].
            f[i].position = i + 1;
            f[i].groupSize = 3;
            f[i].group = array;
            array[i] = &f[i];
        }
        // Makes leaving the first field also post QN_FIELD_LEFT_LAST, expected in the first test.
        f[0].lastFieldSwitch = 1;
    }
    void TearDown() override {
        for (auto& field : f)
            field.DestroyWindow();
        delete gSharedGdi;
        gSharedGdi = nullptr;
        WindowTest::TearDown();
    }
    QuorvelCLabelV1 f[3];
    QuorvelCLabelV1* array[3] = {};
};

TEST_F(LabelV1Test, EnterPassesTheSkippedFieldAndLeavingFormatsTheAmount) {
    f[0].SetFocus();
    Pump();
    EXPECT_EQ(RGB(102, 204, 255), f[0].backgroundColor);
    plat::KeyPress(&f[0], VK_RETURN);
    Pump();
    EXPECT_EQ(&f[2], CWnd::GetFocus());
    // The amount was left empty and is shown as zero with two decimals.
    EXPECT_EQ(CString("0.00"), f[0].GetText());
    EXPECT_EQ(RGB(255, 255, 255), f[0].backgroundColor);
    EXPECT_EQ((std::vector<UINT>{QN_FIELD_ADVANCED, QN_FIELD_LEFT_LAST}), owner->codes);
}

TEST_F(LabelV1Test, VatFieldTakesOnlyZeroSAndZ) {
    f[2].SetFocus();
    Pump();
    plat::TypeText(&f[2], "p");
    Pump();
    EXPECT_TRUE(f[2].GetText().IsEmpty());
    plat::TypeText(&f[2], "s");
    Pump();
    EXPECT_EQ(CString("S"), f[2].GetText());
    plat::KeyPress(&f[2], VK_DELETE);
    Pump();
    EXPECT_EQ(CString("0"), f[2].GetText());
    // Tab on the last position goes round to the first.
    plat::KeyPress(&f[2], VK_TAB);
    Pump();
    EXPECT_EQ(&f[0], CWnd::GetFocus());
}

} // namespace
