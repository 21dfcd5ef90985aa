// The price lists and the main window's code lists: a new record the user leaves without input
// (F2 then Esc, F2 again, the close box) leaves its table as it was and the list as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CodeListFixture.h"
#include "codelists/CenikWnd.h"
#include "invoice/CHlavniOkno.h"

namespace {

using namespace QuorvelUniDLL;

// Gives the test two helpers: one turns the keys of a table into a text that can be compared
// before and after a window was used, the other opens a code list the way the menu does.
class NewCodeListRecordsTest : public codelisttest::CodeListTest {
protected:
    // The text is the row count, a colon and the keys in ascending order: keys 3 and 7 give
    // "2:3,7". LIST over no rows is NULL, so COALESCE is needed to make an empty table read "0:"
    // instead of NULL. Only keys are compared, not the other columns.
    std::string Rows(const CString& table) {
        const std::string query =
            "SELECT CAST(COUNT(*) || ':' || COALESCE(LIST(INDEXZAZNAMU, ','), '') AS VARCHAR(8000)) FROM "
            "(SELECT INDEXZAZNAMU FROM " +
            std::string(table.GetString()) + " ORDER BY INDEXZAZNAMU)";
        return Value(query.c_str());
    }
    // Finds the window by its type and not by the command, so no other page list may be open when
    // this is called.
    QuorvelWndPageList* ByCommand(UINT command) {
        Form().SendMessage(WM_COMMAND, command, 0);
        Pump();
        return plat::FindWindowOfType<QuorvelWndPageList>();
    }
};

TEST_F(NewCodeListRecordsTest, ANewRecordLeftWithoutInputLeavesTheTableAsItWas) {
    Sql("INSERT INTO ZBOZI (NAZEV, INDEXZAZNAMU) VALUES ('Cihla', NEXT VALUE FOR SI_ZBOZI)");
    struct Window {
        const char* what;
        std::function<QuorvelWndPageList*()> open;
    };
    // The returned function runs long after this lambda's parameter is gone, so kind has to be
    // captured by value.
    auto priceList = [&](PriceListKind kind) {
        return [&, kind]() -> QuorvelWndPageList* {
            PriceListWnd* list = OpenPriceList(kind, &Form());
            Pump();
            return list;
        };
    };
    const Window windows[] = {
        {"goods", priceList(PRICE_LIST_GOODS)},
        {"material", priceList(PRICE_LIST_MATERIAL)},
        {"products", priceList(PRICE_LIST_PRODUCTS)},
        {"work", priceList(PRICE_LIST_WORK)},
        {"currencies", [&] { return ByCommand(40059); }},
        {"units", [&] { return ByCommand(40050); }},
        {"suppliers", [&] { return ByCommand(40054); }},
        {"price categories", [&] { return ByCommand(40074); }},
        {"customer categories", [&] { return ByCommand(40075); }},
        {"payment methods", [&] { return ByCommand(40086); }},
    };
    enum Way { F2_ESC, F2_F2, F2_CLOSE_BOX };
    for (const Window& w : windows) {
        for (Way way : {F2_ESC, F2_F2, F2_CLOSE_BOX}) {
            SCOPED_TRACE(std::string(w.what) + (way == F2_ESC  ? ": F2, Esc"
                                                : way == F2_F2 ? ": F2, F2"
                                                               : ": close box"));
            QuorvelWndPageList* list = w.open();
            ASSERT_NE(nullptr, list);
            ASSERT_NE(nullptr, list->store);
            // The table name comes from the store of the opened list, so the same checks serve all
            // ten windows without a table name in the case list.
            const CString table = list->store->GetTableName();
            const std::string before = Rows(table);
            const int lines = list->list.GetCount();
            Key(&list->list, VK_F2);
            // Without this check the test would also pass if F2 did nothing, since the table would
            // then be unchanged anyway.
            ASSERT_EQ(1, list->newRecordEntry);
            // Read after F2, because starting the record may move the focus away from the list.
            CWnd* focus = CWnd::GetFocus();
            switch (way) {
            case F2_ESC:
                Key(focus ? focus : &list->list, VK_ESCAPE);
                break;
            // The second F2 ends the entry but leaves the window open, so lines and rows are
            // checked here first and Esc then closes the list.
            case F2_F2:
                Key(focus ? focus : &list->list, VK_F2);
                EXPECT_EQ(lines, list->list.GetCount());
                EXPECT_EQ(before, Rows(table));
                Key(&list->list, VK_ESCAPE);
                break;
            case F2_CLOSE_BOX:
                list->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
                Pump();
                break;
            }
            // All three ways must end with the window closed. The next round relies on it too, as
            // ByCommand would otherwise find the old window.
            EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelWndPageList>());
            EXPECT_EQ(before, Rows(table));
        }
    }
    EXPECT_TRUE(responder.Unexpected().empty());
}

} // namespace
