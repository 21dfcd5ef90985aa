// The item pages window meeting the code lists on a running company: the advance rows opened by
// the tool-window table settle an advance chosen in the register that their row pick opens, and a
// price-list choice for a row of the pages fills that row.
#include <gtest/gtest.h>

#include <string>

#include "CodeListFixture.h"
#include "app/CFakturaAplikace.h"
#include "codelists/CenikWnd.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemPages.h"
#include "invoice/PolozkyCFrameWnd.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

class AdvanceRowsTest : public codelisttest::CodeListTest {
protected:
    void TearDown() override {
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<PolozkyCFrameWnd*>(w) != nullptr; });
        CodeListTest::TearDown();
    }
    ToolWindowTable& Tools() { return app->data.gToolWindowTable; }
    static std::string Title(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return plat::Cp1250ToUtf8(text);
    }
    static std::string Text(PolozkyCFrameWnd* pages, int field) {
        return plat::Cp1250ToUtf8(pages->fields[field].GetText());
    }
    InvoiceItemRecord& Item(int row) { return app->data.gCurrentInvoice.items[static_cast<size_t>(row - 1)]; }
};

TEST_F(AdvanceRowsTest, AdvanceRowsPickFromTheRegisterAndClearTheirFieldWhenClosed) {
    Sql("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
        "CASTKAZALOHY, INDEXZAZNAMU) VALUES (20260105, 20260120, 0, 'ZF7', 400, 701)");
    Tools().OpenAdvanceItems(&Form());
    Pump();
    auto* pages = dynamic_cast<PolozkyCFrameWnd*>(Tools().advanceItems);
    ASSERT_NE(nullptr, pages);
    EXPECT_EQ(U("Zálohy"), Title(pages));
    EXPECT_EQ(ITEM_PAGES_ADVANCES, pages->mode);
    EXPECT_EQ(&Form(), pages->owner);
    EXPECT_EQ("311 ", Text(pages, 0));
    EXPECT_FALSE(Form().InModalState()); // the caller holds the windows it needs

    // The row pick of the advance rows opens the register over the pages, not modal.
    Command(pages, PAGES_FIRST_ROW_BUTTON);
    auto* advances = dynamic_cast<QuorvelWndPageList*>(Tools().advancesRegister);
    ASSERT_NE(nullptr, advances);
    EXPECT_EQ(U("Evidence záloh"), Title(advances));
    EXPECT_EQ(static_cast<CWnd*>(pages), advances->owner);
    EXPECT_EQ(2, app->data.gRowPickMode);
    EXPECT_TRUE(pages->IsWindowEnabled());

    // Its choice reaches the pages, which settle the advance and close the register.
    ASSERT_EQ(1, advances->list.GetCount());
    advances->list.SetCurSel(0);
    advances->ShowRecordPosition();
    responder.Answer(U("Přesunout zálohu do faktury ?"), IDYES);
    Key(&advances->list, VK_RETURN);
    EXPECT_EQ(nullptr, Tools().advancesRegister);
    EXPECT_EQ(U("Záloha ze dne 05.01.2026, dle faktury ZF7"), plat::Cp1250ToUtf8(Item(311).name.text));
    EXPECT_DOUBLE_EQ(-400, Item(311).unitPrice);
    // The register keeps it until the invoice is booked; the row names it.
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM EVIDENCEZALOH"));
    EXPECT_EQ(701, Item(311).settledAdvance);

    Key(pages, VK_ESCAPE);
    EXPECT_EQ(nullptr, Tools().advanceItems);
    EXPECT_TRUE(Form().IsWindowEnabled());
}

TEST_F(AdvanceRowsTest, GoodsChosenForARowOfThePagesFillsThatRow) {
    Sql("INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA3, INDEXZAZNAMU) VALUES ('Hřebík', 'kg', 'S', "
        "40, NEXT VALUE FOR SI_ZBOZI)");
    Sql("INSERT INTO KURZY VALUES ('EUR', 19000101, 22001231, 25, 0, NEXT VALUE FOR SI_KURZY)");
    app->data.gCurrentInvoice.currency.text = "EUR";
    app->data.gCurrentInvoice.issueDate = app->data.gCurrentInvoice.vatDate = 20240115;
    Form().OpenItemPages();
    Pump();
    PolozkyCFrameWnd* pages = Form().itemPagesWindow;
    ASSERT_NE(nullptr, pages);
    ASSERT_EQ("11 ", Text(pages, 0));
    pages->PickForRow(2);
    EXPECT_EQ(2, app->data.gRowPickMode);

    OpenPriceList(PRICE_LIST_GOODS, &Form());
    Pump();
    auto* list = dynamic_cast<PriceListWnd*>(Form().PriceListWindow(PRICE_LIST_GOODS));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1, list->list.GetCount());
    list->list.SetCurSel(0);
    Code(list, 1502);
    Key(&list->list, VK_RETURN);
    EXPECT_EQ(nullptr, Form().PriceListWindow(PRICE_LIST_GOODS));
    EXPECT_EQ(0, app->data.gRowPickMode);

    // Row 2 of the page is item 12: 40 CZK at 25 CZK per euro.
    const int f = PAGE_ROW_FIELDS;
    EXPECT_EQ(U("Hřebík"), Text(pages, f + 1));
    EXPECT_EQ("1.60", Text(pages, f + 2));
    EXPECT_EQ("1.00", Text(pages, f + 3));
    EXPECT_EQ("kg", Text(pages, f + 4));
    EXPECT_EQ("S", Text(pages, f + 6));
    EXPECT_EQ(BST_CHECKED, pages->checkBoxes[1].GetCheck());
    EXPECT_EQ(U("Hřebík"), plat::Cp1250ToUtf8(Item(12).name.text));
    EXPECT_DOUBLE_EQ(1.6, Item(12).unitPrice);
    EXPECT_TRUE(Item(12).flags & ITEM_SELECTED);
    EXPECT_STREQ("", Form().FieldText(10).GetString()); // the form's first row is untouched
}

} // namespace
