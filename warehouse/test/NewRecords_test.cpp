// New records in every window that makes them, on a seeded company: a record the user leaves
// without input (F2 then Esc, F2 again, the close box) leaves the table as it was, what is typed
// before Esc is kept, and text typed into a look-up field opens its list on that text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PageListCommands.h"
#include "WarehouseWindowFixture.h"
#include "codelists/AdresyLumoWnd.h"
#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CodeListWindows.h"
#include "invoice/CHlavniOkno.h"
#include "plat/testing.h"
#include "warehouse/WndLogistikaMenu.h"
#include "warehouse/WndLogistikaSkladPolozky.h"
#include "warehouse/WndSkladPohybyPolozek.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class NewRecordsTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        SetWarehousePeriod(20260101, 20260228);
        BarcodeReaderOff();
        Sql("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Odběratel', 71)");
    }
    // The stock card window, opened when it is not.
    WndSeznamSkladovychPolozek* Cards() {
        if (auto* open = plat::FindWindowOfType<WndSeznamSkladovychPolozek>())
            return open;
        return OpenCards();
    }
    template <class W> W* Child(UINT command) {
        Cards()->SendMessage(WM_COMMAND, command, 0);
        Pump();
        return plat::FindWindowOfType<W>();
    }
    // The code-list editor behind a pick list that the window opens with the command.
    QuorvelWndPageList* Editor(CWnd* window, UINT command) {
        window->SendMessage(WM_COMMAND, command, 0);
        Pump();
        if (QuorvelDataComboWnd* pick = Pick())
            plat::KeyPress(&pick->list, VK_F7);
        Pump();
        if (auto* book = plat::FindWindowOfType<AdresyMorvanikaWndModul>())
            return book;
        return plat::FindWindowOfType<CodeListWndModul>();
    }
    // Closes the pick lists and windows left over the stock card window.
    void CloseChildren() {
        for (int i = 0; i < 4; ++i) {
            if (QuorvelDataComboWnd* pick = Pick())
                plat::KeyPress(&pick->list, VK_ESCAPE);
            else if (auto* book = plat::FindWindowOfType<AdresyMorvanikaWndModul>())
                book->DestroyWindow();
            else if (auto* movements = plat::FindWindowOfType<WndSkladPohybyPolozek>())
                movements->DestroyWindow();
            else if (auto* menu = plat::FindWindowOfType<WndLogistikaMenu>())
                menu->DestroyWindow();
            Pump();
        }
    }
    // The table's rows by key: what "as it was" compares.
    std::string Rows(const std::string& table) {
        return Scalar(
            "SELECT CAST(COUNT(*) || ':' || COALESCE(LIST(INDEXZAZNAMU, ','), '') AS VARCHAR(8000)) "
            "FROM (SELECT INDEXZAZNAMU FROM " +
            table + " ORDER BY INDEXZAZNAMU)");
    }
    static void KeyInFocus(UINT key, CWnd* fallback) {
        CWnd* focus = CWnd::GetFocus();
        plat::KeyPress(focus ? focus : fallback, key);
        Pump();
    }
};

// Every window that makes records, each way of leaving a new record without input.
TEST_F(NewRecordsTest, ANewRecordLeftWithoutInputLeavesTheTableAsItWas) {
    struct Window {
        const char* what;
        const char* table;
        std::function<QuorvelWndPageList*()> open;
    };
    const Window windows[] = {
        {"stock cards", "SKLADI", [&] { return Cards(); }},
        {"receipts", "SKLADPRIJEM", [&] { return Child<WndSkladPohybyPolozek>(CARD_RECEIPTS); }},
        {"issues", "SKLADVYDEJ", [&] { return Child<WndSkladPohybyPolozek>(CARD_ISSUES); }},
        {"logistics: shop transfers", "LOGIST_PRODEJNA",
         [&]() -> QuorvelWndPageList* {
             auto* menu = Child<WndLogistikaMenu>(CARD_LOGISTICS);
             if (!menu)
                 return nullptr;
             menu->SendMessage(WM_COMMAND, 3, 0);
             Pump();
             return plat::FindWindowOfType<WndLogistikaSkladPolozky>();
         }},
        {"code list: units", "MJ", [&] { return Editor(Cards(), CARD_PICK_UNIT); }},
        {"code list: suppliers", "VYROBCI", [&] { return Editor(Cards(), CARD_PICK_SUPPLIER); }},
        {"code list: stock categories", "CISELNIKKATEGORIISKLAD",
         [&] { return Editor(Cards(), CARD_PICK_CATEGORY); }},
        {"warehouse customer address book", "ADRESY",
         [&]() -> QuorvelWndPageList* {
             auto* issues = Child<WndSkladPohybyPolozek>(CARD_ISSUES);
             return issues ? Editor(issues, MOVE_PICK_FIRM) : nullptr;
         }},
        {"invoice customer address book", "ADRESY",
         [&]() -> QuorvelWndPageList* {
             Form().OpenCustomerAddressBook();
             Pump();
             return dynamic_cast<QuorvelWndPageList*>(Form().AddressBookWindow());
         }},
    };
    enum Way { F2_ESC, F2_F2, F2_CLOSE_BOX };
    for (const Window& w : windows) {
        for (Way way : {F2_ESC, F2_F2, F2_CLOSE_BOX}) {
            SCOPED_TRACE(std::string(w.what) + (way == F2_ESC  ? ": F2, Esc"
                                                : way == F2_F2 ? ": F2, F2"
                                                               : ": F2, close box"));
            const std::string before = Rows(w.table);
            QuorvelWndPageList* window = w.open();
            ASSERT_NE(nullptr, window);
            const int lines = window->list.GetCount();
            plat::KeyPress(&window->list, VK_F2);
            Pump();
            ASSERT_EQ(1, window->newRecordEntry);
            EXPECT_EQ(lines + 1, window->list.GetCount());
            switch (way) {
            case F2_ESC:
                KeyInFocus(VK_ESCAPE, &window->list);
                break;
            case F2_F2:
                KeyInFocus(VK_F2, &window->list);
                EXPECT_EQ(0, window->newRecordEntry);
                EXPECT_EQ(lines, window->list.GetCount());
                EXPECT_EQ(before, Rows(w.table));
                plat::KeyPress(&window->list, VK_ESCAPE);
                Pump();
                break;
            case F2_CLOSE_BOX:
                window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
                Pump();
                break;
            }
            EXPECT_EQ(before, Rows(w.table));
            CloseChildren();
            EXPECT_TRUE(responder.Unexpected().empty());
        }
    }
}

// A name typed into an existing record, then F2 in its field: the name is the existing record's;
// the new record F2 made has no input of its own, so Esc leaves no record behind.
TEST_F(NewRecordsTest, ANewRecordMadeAfterAnEditOfAnotherGoesOnEsc) {
    const struct {
        const char* what;
        const char* table;
        const char* name; // the name column
        int key;          // the existing record typed into
        std::function<QuorvelWndPageList*()> open;
    } windows[] = {
        {"stock cards", "SKLADI", "NAZEV", 22, [&] { return Cards(); }},
        {"warehouse customer address book", "ADRESY", "NAZEVFIRMY", 71,
         [&]() -> QuorvelWndPageList* {
             auto* issues = Child<WndSkladPohybyPolozek>(CARD_ISSUES);
             return issues ? Editor(issues, MOVE_PICK_FIRM) : nullptr;
         }},
        {"invoice customer address book", "ADRESY", "NAZEVFIRMY", 71,
         [&]() -> QuorvelWndPageList* {
             Form().OpenCustomerAddressBook();
             Pump();
             return dynamic_cast<QuorvelWndPageList*>(Form().AddressBookWindow());
         }},
    };
    int round = 0;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        const std::string typed = "Novy nazev " + std::to_string(++round);
        const std::string before = Rows(w.table);
        QuorvelWndPageList* window = w.open();
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(window->SelectRecordByIndex(w.key));
        QuorvelCLabel& name = window->valueFields[0];
        ASSERT_TRUE(formtest::TypeIntoPanelField(*window, name, typed.c_str()));
        plat::KeyPress(&name, VK_F2);
        Pump();
        EXPECT_EQ(1, window->newRecordEntry);
        KeyInFocus(VK_ESCAPE, &window->list);
        EXPECT_EQ(before, Rows(w.table));
        EXPECT_EQ(typed, Scalar(std::string("SELECT ") + w.name + " FROM " + w.table +
                                " WHERE INDEXZAZNAMU = " + std::to_string(w.key)));
        CloseChildren();
        EXPECT_TRUE(responder.Unexpected().empty());
    }
}

// What is typed into a new record's field before Esc is what the record keeps.
TEST_F(NewRecordsTest, TextTypedIntoANewRecordBeforeEscIsKept) {
    WndSeznamSkladovychPolozek* cards = Cards();
    ASSERT_NE(nullptr, cards);
    plat::KeyPress(&cards->list, VK_F2);
    Pump();
    ASSERT_EQ(&cards->valueFields[SKL_NAZEV], CWnd::GetFocus());
    plat::TypeText(&cards->valueFields[SKL_NAZEV], u8"Hřebík");
    plat::KeyPress(&cards->valueFields[SKL_NAZEV], VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSeznamSkladovychPolozek>());
    EXPECT_EQ("Z", Scalar("SELECT SAZBASKLAD FROM SKLADI WHERE NAZEV = 'Hřebík'"));
    EXPECT_EQ("5", Scalar("SELECT COUNT(*) FROM SKLADI"));

    // Text typed into a look-up field is no value of the record but a search: Esc opens the
    // look-up on it as leaving does; closed without a choice, the row without input goes.
    auto* receipts = Child<WndSkladPohybyPolozek>(CARD_RECEIPTS);
    ASSERT_NE(nullptr, receipts);
    plat::KeyPress(&receipts->list, VK_F2);
    Pump();
    QuorvelCLabel& firm = receipts->valueFields[POH_INDEXADRESY];
    firm.SetFocus();
    const std::string shown = U(firm.GetText());
    plat::TypeText(&firm, "Acme");
    plat::KeyPress(&firm, VK_ESCAPE);
    Pump();
    QuorvelDataComboWnd* firms = Pick();
    ASSERT_NE(nullptr, firms);
    plat::KeyPress(&firms->list, VK_ESCAPE);
    Pump();
    EXPECT_EQ(shown, U(firm.GetText()));
    plat::KeyPress(&firm, VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSkladPohybyPolozek>());
    EXPECT_EQ("2", Scalar("SELECT COUNT(*) FROM SKLADPRIJEM"));

    // A text its field refuses keeps the window open with the field's box, and stores nothing
    // ("1.00" for "1-2" once); the mended price is stored on Esc.
    cards = Cards();
    ASSERT_NE(nullptr, cards);
    plat::KeyPress(&cards->list, VK_F2);
    Pump();
    QuorvelCLabel& price = cards->valueFields[SKL_PRODCENA1];
    price.SetFocus();
    Pump();
    plat::TypeText(&price, "1-2");
    responder.Answer(u8"Text \"1-2\" není částka", IDOK);
    plat::KeyPress(&price, VK_ESCAPE);
    Pump();
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(cards, plat::FindWindowOfType<WndSeznamSkladovychPolozek>());
    EXPECT_EQ(&price, CWnd::GetFocus());
    EXPECT_EQ("1-2", U(price.GetText()));
    // The new card is the one without a name.
    const char newest[] =
        "SELECT CAST(PRODCENA1 AS NUMERIC(12, 2)) FROM SKLADI WHERE COALESCE(NAZEV, '') = ''";
    EXPECT_NE("1.00", Scalar(newest));
    price.SetWindowText("7");
    plat::KeyPress(&price, VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSeznamSkladovychPolozek>());
    EXPECT_EQ("7.00", Scalar(newest));
}

// A look-up field takes its value from its list: text typed into it and left by Enter shows the
// list on that text, the field shows its value again and nothing is written until a choice.
TEST_F(NewRecordsTest, TextTypedIntoALookUpFieldOpensItsListOnIt) {
    WndSeznamSkladovychPolozek* cards = Cards();
    ASSERT_NE(nullptr, cards);
    ASSERT_TRUE(cards->SelectRecordByIndex(22)); // "Malta", supplier 12
    QuorvelCLabel& supplier = cards->valueFields[SKL_VYROBCE];
    supplier.SetFocus();
    Pump();
    // It takes the focus with its highlight, as the fields around it.
    EXPECT_EQ(supplier.focusBackground, supplier.backgroundColor);
    plat::TypeText(&supplier, "cihelna b");
    plat::KeyPress(&supplier, VK_RETURN);
    Pump();
    QuorvelDataComboWnd* pick = Pick();
    ASSERT_NE(nullptr, pick);
    EXPECT_EQ(EV_SUPPLIER_CHOSEN, pick->eventCode);
    CString line;
    pick->list.GetText(pick->list.GetCurSel(), line);
    EXPECT_EQ(0u, U(line).find("Cihelna Brno"));
    EXPECT_EQ(U("Maltárna Zlín"), U(supplier.GetText()));
    EXPECT_EQ("12", Scalar("SELECT INDEXVYROBCE FROM SKLADI WHERE INDEXZAZNAMU = 22"));
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
    EXPECT_EQ("11", Scalar("SELECT INDEXVYROBCE FROM SKLADI WHERE INDEXZAZNAMU = 22"));
    EXPECT_EQ("Cihelna Brno", U(supplier.GetText()));

    // The receipt's firm and item, typed on a new row; a text no line holds leaves the list as
    // it opens.
    auto* receipts = Child<WndSkladPohybyPolozek>(CARD_RECEIPTS);
    ASSERT_NE(nullptr, receipts);
    plat::KeyPress(&receipts->list, VK_F2);
    Pump();
    const std::string written =
        "SELECT INDEXPOLOZKY || '|' || INDEXADRESY FROM SKLADPRIJEM WHERE INDEXZAZNAMU = " +
        std::to_string(receipts->store->GetCurrentIndex());
    const std::string before = Scalar(written);
    const struct {
        int field;
        const char* typed;
        int code;
        const char* line; // the line selected, empty: the first line
    } cases[] = {
        {POH_INDEXADRESY, u8"maltárna", EV_MOVE_FIRM_CHOSEN, u8"Maltárna Zlín"},
        {POH_INDEXADRESY, "xyz", EV_MOVE_FIRM_CHOSEN, ""},
        // Last: leaving the empty item field for another field opens the item look-up as well.
        {POH_INDEXPOLOZKY, u8"pís", EV_MOVE_ITEM_CHOSEN, u8"Písek"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QuorvelCLabel& field = receipts->valueFields[c.field];
        const std::string shown = U(field.GetText());
        field.SetFocus();
        Pump();
        plat::TypeText(&field, c.typed);
        plat::KeyPress(&field, VK_RETURN);
        Pump();
        pick = Pick();
        ASSERT_NE(nullptr, pick);
        EXPECT_EQ(c.code, pick->eventCode);
        pick->list.GetText(std::max(0, pick->list.GetCurSel()), line);
        if (*c.line) {
            EXPECT_EQ(0u, U(line).find(c.line));
        }
        EXPECT_EQ(shown, U(field.GetText()));
        plat::KeyPress(&pick->list, VK_ESCAPE);
        Pump();
        EXPECT_EQ(nullptr, Pick());
    }
    // Nothing typed was written, and the row without input goes with the window.
    EXPECT_EQ(before, Scalar(written));
    plat::KeyPress(&receipts->list, VK_ESCAPE);
    Pump();
    EXPECT_EQ("2", Scalar("SELECT COUNT(*) FROM SKLADPRIJEM"));

    // A logistics record's partner.
    auto* menu = Child<WndLogistikaMenu>(CARD_LOGISTICS);
    ASSERT_NE(nullptr, menu);
    menu->SendMessage(WM_COMMAND, 3, 0);
    Pump();
    auto* shop = plat::FindWindowOfType<WndLogistikaSkladPolozky>();
    ASSERT_NE(nullptr, shop);
    plat::KeyPress(&shop->list, VK_F2);
    Pump();
    EXPECT_EQ(&shop->valueFields[LG_INDEXPOLOZKY], CWnd::GetFocus());
    // Leaving the empty item asks for the item first.
    QuorvelCLabel& partner = shop->valueFields[LG_ADRESAODESLANI];
    partner.SetFocus();
    Pump();
    Choose("Cihla");
    partner.SetFocus();
    Pump();
    ASSERT_EQ(nullptr, Pick());
    plat::TypeText(&partner, u8"odb");
    plat::KeyPress(&partner, VK_RETURN);
    Pump();
    pick = Pick();
    ASSERT_NE(nullptr, pick);
    EXPECT_EQ(EVL_PARTNER_CHOSEN, pick->eventCode);
    pick->list.GetText(pick->list.GetCurSel(), line);
    EXPECT_EQ(0u, U(line).find(u8"Odběratel"));
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
    EXPECT_EQ(u8"Odběratel", U(partner.GetText()));
    EXPECT_EQ("71", Scalar("SELECT ADRESAODESLANI FROM LOGIST_PRODEJNA"));
}

} // namespace
