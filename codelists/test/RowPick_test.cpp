// The row pick of the invoice form: a row button or F7 in a row's name, price, quantity or unit
// opens the item source for that row; the warehouse source needs the stock-issue right.
#include <gtest/gtest.h>

#include "CodeListFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/UserRights.h"
#include "codelists/CenikWnd.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

class RowPickTest : public codelisttest::CodeListTest {
protected:
    void CloseGoodsList() {
        if (CWnd* list = Form().PriceListWindow(PRICE_LIST_GOODS))
            list->DestroyWindow();
        Pump();
    }
};

TEST_F(RowPickTest, RowButtonsAndLookUpKeyOpenTheGoodsListForTheirRow) {
    Form().UsePriceListForItems();
    struct Case {
        int row;      // 1-10
        int viaField; // F7 in this field, or 0 for the row button
    } const cases[] = {{1, 0},
                       {3, 0},
                       {10, 0},
                       {2, ItemQuantityField(2)},
                       {4, ItemUnitField(4)},
                       {5, ItemNameField(5)},
                       {6, ItemPriceField(6)}};
    for (const Case& c : cases) {
        app->data.gRowPickMode = 0;
        Form().pickTargetField = -1;
        if (c.viaField) {
            Form().fields[c.viaField].SetFocus();
            Pump();
            Key(&Form().fields[c.viaField], VK_F7);
        } else {
            Command(&Form(), 52 + c.row - 1);
        }
        EXPECT_NE(nullptr, Form().PriceListWindow(PRICE_LIST_GOODS)) << c.row;
        EXPECT_EQ(ItemNameField(c.row), Form().pickTargetField) << c.row;
        EXPECT_EQ(1, app->data.gRowPickMode) << c.row;
        EXPECT_EQ(PRICE_LIST_GOODS, Form().priceListKind) << c.row;
        CloseGoodsList();
    }
}

TEST_F(RowPickTest, WarehouseSourceWithoutTheIssueRightIsRefusedAndOpensNothing) {
    Form().UseStockForItems();
    const int32_t right = gRightSkladovaVydejkaRW;
    gRightSkladovaVydejkaRW = 0;
    responder.Answer(U("nemá povoleny výdeje ze skladu. Můžete fakturovat pouze z ceníku"), IDOK);
    Command(&Form(), 52);
    gRightSkladovaVydejkaRW = right;
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(nullptr, Form().PriceListWindow(PRICE_LIST_GOODS));
    Form().UsePriceListForItems();
}

} // namespace
