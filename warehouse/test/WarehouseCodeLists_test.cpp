// The code-list windows the warehouse opens: the editors behind the stock card window's pick
// lists ("Editace (F7)") and the panel's customer address book.
#include <gtest/gtest.h>

#include <functional>

#include "WarehouseWindowFixture.h"
#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CodeListWindows.h"
#include "plat/testing.h"
#include "plat/wnd.h"
#include "ui/FrameworkIcons.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

// Adds the window title as UTF-8 text, so that it can be compared with the Czech literals.
class WarehouseCodeListTest : public WarehouseWindowTest {
protected:
    static std::string Title(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return U(text);
    }
};

// Walks each pick list through the same round: open it by its command, press F7 for the editor,
// then close both with Escape. The editor must work on the very store the pick list shows, not on
// a copy.
TEST_F(WarehouseCodeListTest, PickListEditorsOpenTheirCodeListOverThePickListsTable) {
    WndSeznamSkladovychPolozek* cards = OpenCards();
    ASSERT_NE(nullptr, cards);
    ASSERT_TRUE(cards->SelectRecordByIndex(21));
    struct Case {
        UINT command; // the look-up or filter whose pick list asks
        std::function<bool(CWnd*)> isClass;
        std::function<QuorvelDw*()> store; // read after the pick list opened
        const char* title;
    };
    // The stores are fetched through functions because their pointers are meant to be read after
    // the pick list has opened; a value taken here could be out of date by then.
    const auto unitStore = [&] { return cards->source.unitStore; };
    const auto supplierStore = [&] { return cards->source.supplierStore; };
    const auto isUnits = [](CWnd* w) { return dynamic_cast<CiselnikMJWndModul*>(w) != nullptr; };
    const auto isCategories = [](CWnd* w) { return dynamic_cast<CiselnikKategoriiWndModul*>(w) != nullptr; };
    const auto isSuppliers = [](CWnd* w) { return dynamic_cast<CiselnikDodavateluWndModul*>(w) != nullptr; };
    const Case cases[] = {
        {CARD_PICK_UNIT, isUnits, unitStore, "Číselník měrných jednotek"},
        {CARD_FILTER_UNIT, isUnits, unitStore, "Číselník měrných jednotek"},
        {CARD_PICK_SECOND_UNIT, isUnits, unitStore, "Číselník měrných jednotek"},
        // The category look-up and the category filter each list a store of their own.
        {CARD_PICK_CATEGORY, isCategories, [&] { return cards->categoryPickStore; }, "Číselník kategorií"},
        {CARD_FILTER_CATEGORY, isCategories, [&] { return cards->source.categoryStore; },
         "Číselník kategorií"},
        {CARD_PICK_SUPPLIER, isSuppliers, supplierStore, "Výrobci"},
        {CARD_FILTER_SUPPLIER, isSuppliers, supplierStore, "Výrobci"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        cards->SendMessage(WM_COMMAND, c.command, 0);
        Pump();
        auto* pick = plat::FindWindowOfType<QuorvelDataComboWnd>();
        ASSERT_NE(nullptr, pick);
        ASSERT_NE(nullptr, c.store());
        // F7 goes to the list inside the pick window, which holds the key handling under test.
        plat::KeyPress(&pick->list, VK_F7);
        Pump();
        auto* editor = plat::FindWindowOfType<CodeListWndModul>();
        ASSERT_NE(nullptr, editor);
        EXPECT_TRUE(c.isClass(editor));
        // Same pointer, so an edit made in the code list is made in the pick list's own data.
        EXPECT_EQ(c.store(), editor->store);
        EXPECT_EQ(c.store()->recordCount, editor->list.GetCount());
        EXPECT_EQ(U(c.title), Title(editor));
        EXPECT_EQ(static_cast<CWnd*>(pick), editor->owner);
        // While the editor is open its owner is disabled, so the pick list cannot be used or
        // closed underneath it.
        EXPECT_FALSE(pick->IsWindowEnabled());

        // Closed from the inside out: the editor first, which must give the pick list back
        // enabled, then the pick list itself.
        plat::KeyPress(&editor->list, VK_ESCAPE);
        Pump();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<CodeListWndModul>());
        ASSERT_EQ(pick, plat::FindWindowOfType<QuorvelDataComboWnd>());
        EXPECT_TRUE(pick->IsWindowEnabled());
        plat::KeyPress(&pick->list, VK_ESCAPE);
        Pump();
        // An assertion that ends the test, because a pick list left open would be found by the
        // next round and taken for its own.
        ASSERT_EQ(nullptr, plat::FindWindowOfType<QuorvelDataComboWnd>());
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// The book is opened over the panel's customer store and takes over its icon and database
// location.
TEST_F(WarehouseCodeListTest, PanelKeyOOpensTheCustomerAddressBookAndHoldsThePanel) {
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Odběratel', NEXT VALUE FOR SI_ADRESY)");
    // The panel's icon, which the book shows too.
    ASSERT_TRUE(plat::RegisterIcon(WAREHOUSE_ICON_ID, QV_SOURCE_DIR "/ui/resources/Icons/sklad.png"));
    ASSERT_NE(nullptr, OpenPanel());
    panel->PostMessage(WM_CHAR, 'o', 0);
    Pump();
    auto* book = plat::FindWindowOfType<AdresyMorvanikaWndModul>();
    ASSERT_NE(nullptr, book);
    EXPECT_EQ(static_cast<CWnd*>(book), panel->customerList);
    EXPECT_EQ(panel->dataSource.customerStore, book->store);
    EXPECT_EQ(1, book->list.GetCount());
    EXPECT_EQ(U("Adresář odběratelů"), Title(book));
    // Checked before the comparison, since two missing icons would compare equal.
    ASSERT_NE(nullptr, panel->GetIcon(TRUE));
    EXPECT_EQ(panel->GetIcon(TRUE), book->GetIcon(TRUE));
    EXPECT_EQ(panel->databasePath, book->databaseFolder);
    EXPECT_EQ(panel->databaseName, book->databaseFile);
    // The panel stays disabled as long as the book is open, and closing the book must enable it
    // again.
    EXPECT_FALSE(panel->IsWindowEnabled());

    plat::KeyPress(&book->list, VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<AdresyMorvanikaWndModul>());
    EXPECT_TRUE(panel->IsWindowEnabled());
}

} // namespace
