// The list of payment methods from the menu and from the payment-method pick list's edit code:
// the pick list owns it while it is open, else the main window does.
#include <gtest/gtest.h>

#include "CodeListFixture.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"

namespace {

using namespace QuorvelUniDLL;

class PaymentMethodsTest : public codelisttest::CodeListTest {};

TEST_F(PaymentMethodsTest, TheOwnerIsThePickListWhileItIsOpenElseTheMainWindow) {
    ToolWindowTable& tools = app->data.gToolWindowTable;
    Command(&Form(), 40086);
    ASSERT_NE(nullptr, tools.paymentMethods);
    EXPECT_EQ(static_cast<CWnd*>(&Form()), tools.paymentMethods->GetOwner());
    tools.paymentMethods->DestroyWindow();
    Pump();
    EXPECT_EQ(nullptr, tools.paymentMethods);

    Command(&Form(), 65); // the payment-method pick list
    ASSERT_EQ(1, Form().paymentMethodPickOpen);
    CWnd* pick = CWnd::FromHandle(Form().paymentMethodPickList);
    Code(&Form(), 5051);
    ASSERT_NE(nullptr, tools.paymentMethods);
    EXPECT_EQ(pick, tools.paymentMethods->GetOwner());
    tools.paymentMethods->DestroyWindow();
    Pump();
}

} // namespace
