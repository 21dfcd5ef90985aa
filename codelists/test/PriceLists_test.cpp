// The price lists on a running company: the prices of customer categories 1 and 2, the VAT code
// of a new record, the unit pick list following a re-read of its store, the openers'
// configuration and a choice taken into a form row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "CodeListFixture.h"
#include "DwFixture.h"
#include "app/CFakturaAplikace.h"
#include "codelists/CenikWnd.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "lists/QuorvelDataComboWnd.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

// The helpers write and read the tables directly by SQL and drive the windows by keys. A test can
// therefore compare what a list shows with what the database really holds.
class PriceListTest : public codelisttest::CodeListTest {
protected:
    // A material record with its base price (CENA1); its key.
    int AddMaterial(const char* name, double basePrice) {
        // The name goes between quotes unescaped, so it must not contain an apostrophe. Three
        // decimals are kept so that a base price of 0.004 reaches the table as it is.
        CString sql;
        sql.Format(
            "INSERT INTO MATERIAL (NAZEV, MJCENIK, SAZBACENIK, CENA1, INDEXZAZNAMU) VALUES ('%s', 'ks', "
            "'Z', %.3f, NEXT VALUE FOR SI_MATERIAL)",
            name, basePrice);
        Sql(sql.GetString());
        // The key is drawn from a rising sequence, so the highest key is that of the record just
        // inserted.
        return std::atoi(Value("SELECT MAX(INDEXZAZNAMU) FROM MATERIAL").c_str());
    }
    // Updates existing categories only: if D1 or D2 has been deleted, its statement changes no
    // row.
    void SetDiscounts(double d1, double d2) {
        CString sql;
        sql.Format("UPDATE KATEGORIECEN SET SLEVAPROCENTA = %.3f WHERE NAZEVKATEGORIE = 'D1'", d1);
        Sql(sql.GetString());
        sql.Format("UPDATE KATEGORIECEN SET SLEVAPROCENTA = %.3f WHERE NAZEVKATEGORIE = 'D2'", d2);
        Sql(sql.GetString());
    }
    double Price(int key, int category) {
        CString sql;
        // The columns are one ahead of the categories: category 1 is in CENA2 and category 2 in
        // CENA3, because CENA1 holds the base price.
        sql.Format("SELECT CENA%d FROM MATERIAL WHERE INDEXZAZNAMU = %d", category + 1, key);
        return std::atof(Value(sql.GetString()).c_str());
    }
    // The material list on the record with F7 on its unit: the unit pick list (nullptr for none).
    QuorvelDataComboWnd* OpenUnitPick(int key, PriceListWnd*& list) {
        // The list is handed back through the reference even when the result is nullptr, so a
        // caller can still use the open window.
        list = Open(PRICE_LIST_MATERIAL);
        if (!list->SelectRecordByIndex(key))
            return nullptr;
        // The same F7 serves several fields, so the focus is put on the unit field (index 1)
        // before the key is sent.
        list->valueFields[1].SetFocus();
        Key(&list->valueFields[1], VK_F7);
        return plat::FindWindowOfType<QuorvelDataComboWnd>();
    }
    // Enter on the first line of the pick list that starts with the text; true when the pick
    // list then closed.
    static bool ChooseLine(QuorvelDataComboWnd* pick, const char* start) {
        const int line = LineStarting(pick, start);
        if (line < 0)
            return false;
        pick->list.SetCurSel(line);
        // The handle is saved before Enter because the pick list may be destroyed by it;
        // afterwards only the handle may be used, not the pointer.
        const HWND handle = pick->m_hWnd;
        Key(&pick->list, VK_RETURN);
        return !::IsWindow(handle);
    }
    // The first line of a pick list that starts with the text, -1 for none.
    static int LineStarting(QuorvelDataComboWnd* pick, const char* start) {
        // The comparison is case-sensitive and looks at the start only, so "bal" also accepts a
        // line in which the description follows the code. A line shorter than the prefix cannot
        // match.
        const CString prefix(start);
        for (int i = 0; i < pick->list.GetCount(); ++i) {
            CString text;
            pick->list.GetText(i, text);
            if (text.Left(prefix.GetLength()) == prefix)
                return i;
        }
        return -1;
    }
    PriceListWnd* Open(PriceListKind kind) {
        PriceListWnd* list = OpenPriceList(kind, &Form());
        Pump();
        return list;
    }
};

TEST_F(PriceListTest, ComputeButtonsDiscountTheBasePrice) {
    struct Case {
        double base;
        double d1, d2;
        int button;
        double expected; // read back from the table
    } const cases[] = {
        {99.99, 12.5, 0, PRICE_COMPUTE_1_BUTTON, 87.49}, // 87.49125
        {2.01, 0, 50, PRICE_COMPUTE_2_BUTTON, 1.01},     // on the six-decimal text 1.005000
        {40, 0, 0, PRICE_COMPUTE_1_BUTTON, 40},          // no discount copies the base
        {40, 0, 100, PRICE_COMPUTE_2_BUTTON, 0},         //
        {40, -10, 0, PRICE_COMPUTE_1_BUTTON, 44},        // a negative discount raises the price
        {0.01, 50, 0, PRICE_COMPUTE_1_BUTTON, 0.01},     // 0.01 is a price (0.005 rounds up)
    };
    for (const Case& c : cases) {
        // The discounts are in the table before the list is opened, so the window starts with the
        // values of this case.
        SetDiscounts(c.d1, c.d2);
        const int key = AddMaterial("Cement", c.base);
        PriceListWnd* list = Open(PRICE_LIST_MATERIAL);
        ASSERT_TRUE(list->SelectRecordByIndex(key));
        Command(list, static_cast<UINT>(c.button));
        const int category = c.button == PRICE_COMPUTE_1_BUTTON ? 1 : 2;
        EXPECT_DOUBLE_EQ(c.expected, Price(key, category)) << c.base;
        // Field 6 is the base price, so category 1 is shown in field 7 and category 2 in field 8.
        // The computed price has to reach both the table and the field, and the focus ends on that
        // field.
        CString shown = list->valueFields[6 + category].GetText();
        CString expected;
        expected.Format("%.2f", c.expected);
        EXPECT_STREQ(expected.GetString(), shown.GetString());
        EXPECT_EQ(&list->valueFields[6 + category], CWnd::GetFocus());
        Key(list, VK_ESCAPE);
        // Each case starts again with an empty table and a record of its own.
        Sql("DELETE FROM MATERIAL");
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// The stored 0.004 is above zero but below a cent, so both buttons must treat the base price as
// missing.
TEST_F(PriceListTest, MissingBasePriceOrCategoryChangesNothing) {
    const int key = AddMaterial("Písek", 0.004);
    PriceListWnd* list = Open(PRICE_LIST_MATERIAL);
    ASSERT_TRUE(list->SelectRecordByIndex(key));
    // The answer is queued before the command, since the box comes up while the command is still
    // running. Each button has its own text, so each gets its own answer.
    responder.Answer(U("Zadejte cenu pro odběratele kategorie S"), IDOK);
    Command(list, PRICE_COMPUTE_1_BUTTON);
    EXPECT_EQ(&list->valueFields[6], CWnd::GetFocus());
    responder.Answer(U("Nejdříve zadejte cenu pro odběratele kategorie D1"), IDOK);
    Command(list, PRICE_COMPUTE_2_BUTTON);
    EXPECT_DOUBLE_EQ(0, Price(key, 1));
    EXPECT_DOUBLE_EQ(0, Price(key, 2));
    Key(list, VK_ESCAPE);

    // Fewer categories than the button needs: 0 and 1 refuse category 1, 2 refuse category 2.
    Sql("UPDATE MATERIAL SET CENA1 = 10");
    // The base price is 10 from here on, so a refusal can only come from the missing category.
    struct Case {
        const char* remove;
        int button;
    } const cases[] = {{"DELETE FROM KATEGORIECEN WHERE NAZEVKATEGORIE = 'D2'", PRICE_COMPUTE_2_BUTTON},
                       {"DELETE FROM KATEGORIECEN WHERE NAZEVKATEGORIE = 'D1'", PRICE_COMPUTE_1_BUTTON},
                       {"DELETE FROM KATEGORIECEN", PRICE_COMPUTE_1_BUTTON}};
    // The deletions add up: S and D1 are left in the first round, S alone in the second and none
    // in the third. The list is opened anew after each deletion.
    for (const Case& c : cases) {
        Sql(c.remove);
        list = Open(PRICE_LIST_MATERIAL);
        ASSERT_TRUE(list->SelectRecordByIndex(key));
        responder.Answer(U("Neznámá cenová kategorie"), IDOK);
        Command(list, static_cast<UINT>(c.button));
        EXPECT_DOUBLE_EQ(0, Price(key, c.button == PRICE_COMPUTE_1_BUTTON ? 1 : 2));
        Key(list, VK_ESCAPE);
    }
    // An answer still pending would mean that one of the expected boxes never appeared.
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// The table is queried straight after F2, before any field is filled, so the code must be written
// with the new record and not only shown in the field.
TEST_F(PriceListTest, NewRecordHasTheVatCodeOfThePayerInTheTableAtOnce) {
    for (int payer : {1, 0}) {
        // The flag is set before the list opens and the record is made, as it decides the code
        // under test.
        app->settings.gVatPayer = payer;
        PriceListWnd* list = Open(PRICE_LIST_GOODS);
        Key(list, VK_F2);
        EXPECT_EQ(
            payer == 1 ? "Z" : "N",
            Value("SELECT SAZBACENIK FROM ZBOZI WHERE INDEXZAZNAMU = (SELECT MAX(INDEXZAZNAMU) FROM ZBOZI)"));
        EXPECT_STREQ(payer == 1 ? "Z" : "N", list->valueFields[2].GetText().GetString());
        list->DestroyWindow();
        Pump();
    }
}

TEST_F(PriceListTest, UnitPickListFollowsTheReReadStoreAndWritesTheChoice) {
    PriceListWnd* list = nullptr;
    auto* pick = OpenUnitPick(AddMaterial("Hřebík", 1), list);
    ASSERT_NE(nullptr, pick);
    EXPECT_FALSE(list->IsWindowEnabled());
    // The pointer is kept to show that the re-read refreshes the same store object. A new object
    // would leave the open pick list working on the old one.
    QuorvelDw* const units = T().gStoreMJ;
    // Another window adds a unit and re-reads the store; the refill shows it in the open pick list.
    Sql("INSERT INTO MJ VALUES ('bal', 'balení', 0, NEXT VALUE FOR SI_MJ)");
    ReloadStoreMJ(T());
    EXPECT_EQ(units, T().gStoreMJ);
    // The store already holds the new unit, but the lines of the open pick list are only rebuilt
    // when it gets this code.
    Code(pick, 7500);
    EXPECT_TRUE(ChooseLine(pick, "bal"));
    EXPECT_EQ("bal", Value("SELECT MJCENIK FROM MATERIAL WHERE INDEXZAZNAMU = (SELECT MAX(INDEXZAZNAMU) FROM "
                           "MATERIAL)"));
    EXPECT_STREQ("bal", list->valueFields[1].GetText().GetString());
    EXPECT_EQ(&list->valueFields[1], CWnd::GetFocus());
    EXPECT_TRUE(list->IsWindowEnabled());
}

TEST_F(PriceListTest, UnitAddedThroughThePickListsEditIsChosenIntoTheRecord) {
    const int key = AddMaterial("Vrut", 2);
    PriceListWnd* list = nullptr;
    auto* pick = OpenUnitPick(key, list);
    ASSERT_NE(nullptr, pick);
    // The unit must be absent at first; otherwise choosing it at the end would not prove that the
    // pick list was refilled.
    ASSERT_LT(LineStarting(pick, "bal"), 0);
    // F7 in the pick list: the unit list opens with the pick list as its owner.
    Key(pick, VK_F7);
    auto* units = dynamic_cast<QuorvelWndPageList*>(app->data.gToolWindowTable.units);
    ASSERT_NE(nullptr, units);
    EXPECT_EQ(pick, units->owner);
    EXPECT_EQ(units, list->LastOpenedWindow());
    EXPECT_FALSE(pick->IsWindowEnabled());
    Key(units, VK_F2);
    // Code and description go into fields 0 and 1. The focus is moved and the messages are pumped
    // before typing, so that the text lands in the intended field.
    for (const auto& [row, text] : {std::pair<int, std::string>{0, "bal"}, {1, U("balení")}}) {
        units->valueFields[row].SetFocus();
        Pump();
        plat::TypeText(&units->valueFields[row], text.c_str());
        Pump();
    }
    // Leaving the new record brings up the question whether to add another one. The answer No ends
    // the entry, and it must be queued before the focus moves and Esc is sent.
    responder.Answer(U("Další nový záznam ?"), IDNO);
    units->list.SetFocus();
    Pump();
    const HWND unitsHandle = units->m_hWnd;
    Key(units, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(unitsHandle));
    EXPECT_EQ(nullptr, app->data.gToolWindowTable.units);
    // Once the unit list is closed this is nullptr, although the pick list is still open; it does
    // not fall back to the pick list.
    EXPECT_EQ(nullptr, list->LastOpenedWindow());
    dwtest::FinishSaves();
    EXPECT_EQ("balení", Value("SELECT POPISMJ FROM MJ WHERE ZKRATKAMJ = 'bal'"));
    // The pick list is back, refilled with the new unit, and Enter takes it.
    EXPECT_TRUE(pick->IsWindowEnabled());
    EXPECT_TRUE(ChooseLine(pick, "bal"));
    // The choice must arrive in three places: the table, the current record of the material store
    // and the field on screen.
    EXPECT_EQ("bal",
              Value(("SELECT MJCENIK FROM MATERIAL WHERE INDEXZAZNAMU = " + std::to_string(key)).c_str()));
    EXPECT_STREQ("bal",
                 T().gStoreMaterial->GetRecordTexts(T().gStoreMaterial->currentPosition)[1].GetString());
    EXPECT_STREQ("bal", list->valueFields[1].GetText().GetString());
    EXPECT_TRUE(list->IsWindowEnabled());
}

TEST_F(PriceListTest, EachPickListsEditOpensTheCodeListOfItsTable) {
    using T = ToolWindowTable;
    struct Case {
        PriceListKind kind;
        UINT button;
        // A pointer to member names the slot of ToolWindowTable in which the code list must
        // appear, so one loop can check a different slot for each case.
        CWnd* T::*field;
        const char* title;
    } const cases[] = {
        {PRICE_LIST_GOODS, PRICE_UNIT_BUTTON, &T::units, "Číselník měrných jednotek"},
        {PRICE_LIST_GOODS, PRICE_VAT_BUTTON, &T::vatRates, "Číselník - sazby DPH"},
        {PRICE_LIST_MATERIAL, PRICE_MANUFACTURER_BUTTON, &T::manufacturers, "Výrobci"},
        {PRICE_LIST_MATERIAL, PRICE_CATEGORY_BUTTON, &T::materialCategories, "Číselník kategorií materiálu"},
        {PRICE_LIST_WORK, PRICE_CATEGORY_BUTTON, &T::workCategories, "Číselník kategorií prací"},
        {PRICE_LIST_PRODUCTS, PRICE_CATEGORY_BUTTON, &T::productCategories, "Číselník kategorií výrobků"},
    };
    T& tools = app->data.gToolWindowTable;
    for (const Case& c : cases) {
        PriceListWnd* list = Open(c.kind);
        Command(list, c.button);
        auto* pick = dynamic_cast<QuorvelDataComboWnd*>(list->LastOpenedWindow());
        ASSERT_NE(nullptr, pick) << c.title;
        Key(pick, VK_F7);
        auto* window = dynamic_cast<QuorvelWndPageList*>(tools.*c.field);
        ASSERT_NE(nullptr, window) << c.title;
        CString title;
        window->GetWindowText(title);
        EXPECT_STREQ(c.title, title.GetString());
        EXPECT_EQ(pick, window->owner) << c.title;
        // The same call returned the pick list before F7 and now returns the code list, since that
        // was opened later.
        EXPECT_EQ(window, list->LastOpenedWindow()) << c.title;
        EXPECT_FALSE(pick->IsWindowEnabled()) << c.title;
        // The windows are closed from the innermost outwards, and each one must enable the window
        // beneath it again: the code list the pick list, and the price list the main window.
        Key(window, VK_ESCAPE);
        EXPECT_TRUE(pick->IsWindowEnabled()) << c.title;
        Key(pick, VK_ESCAPE);
        Key(list, VK_ESCAPE);
        EXPECT_TRUE(Form().IsWindowEnabled()) << c.title;
    }
    // Only the VAT rates warn, once.
    EXPECT_EQ(1u, TakeBoxes().size());
}

// A trigger makes the database itself refuse the new unit. The store and the field must then show
// the old value again and not the one that was picked.
TEST_F(PriceListTest, RefusedColumnWriteLeavesTheRecordAsTheTableHoldsIt) {
    const int key = AddMaterial("Drát", 5);
    Sql("CREATE EXCEPTION UNIT_LOCKED 'unit locked'");
    Sql("CREATE TRIGGER MATERIAL_UNIT_LOCK FOR MATERIAL BEFORE UPDATE AS BEGIN IF (NEW.MJCENIK <> "
        "OLD.MJCENIK) "
        "THEN EXCEPTION UNIT_LOCKED; END");
    PriceListWnd* list = Open(PRICE_LIST_MATERIAL);
    ASSERT_TRUE(list->SelectRecordByIndex(key));
    // The list takes the picked unit from the current position of the unit store, so the test sets
    // that position and sends the code itself, without opening a pick list. A negative position
    // would mean that "hod" was not found.
    T().gStoreMJ->currentPosition = T().gStoreMJ->FindInColumn("hod", 0);
    ASSERT_GE(T().gStoreMJ->currentPosition, 0);
    responder.Answer("unit locked", IDOK);
    Code(list, EV_UNIT_PICKED);
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    // The table holds a single record, so the query needs no key.
    EXPECT_EQ("ks", Value("SELECT MJCENIK FROM MATERIAL"));
    EXPECT_STREQ("ks",
                 T().gStoreMaterial->GetRecordTexts(T().gStoreMaterial->currentPosition)[1].GetString());
    EXPECT_STREQ("ks", list->valueFields[1].GetText().GetString());
}

TEST_F(PriceListTest, EveryOpenerConfiguresItsList) {
    struct Case {
        PriceListKind kind;
        const char* title;
        const char* reportTitle;
        int chooseCode;
    } const cases[] = {
        {PRICE_LIST_GOODS, "Ceník zboží LUMO", "CENÍK ZBOŽÍ: ", EV_GOODS_CHOSEN},
        {PRICE_LIST_MATERIAL, "Ceník materiálu", "CENÍK MATERIÁLU: ", EV_MATERIAL_CHOSEN},
        {PRICE_LIST_WORK, "Ceník prací", "CENÍK PRACÍ: ", EV_WORK_CHOSEN},
        {PRICE_LIST_PRODUCTS, "Ceník výrobků", "CENÍK VÝROBKŮ: ", EV_PRODUCT_CHOSEN},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 2; ++round) {
            PriceListWnd* list = Open(c.kind);
            CString title;
            list->GetWindowText(title);
            EXPECT_STREQ(c.title, title.GetString());
            // Only the beginning is compared, since the company's details follow the heading.
            EXPECT_EQ(0, list->reportTitle.Find(c.reportTitle)) << c.title;
            EXPECT_EQ(c.chooseCode, list->chooseCode);
            EXPECT_EQ(list, Form().PriceListWindow(c.kind));
            EXPECT_FALSE(Form().IsWindowEnabled());
            EXPECT_STREQ("S", list->nameLabels[6].GetText().GetString());
            Key(list, VK_ESCAPE);
            EXPECT_TRUE(Form().IsWindowEnabled()) << c.title;
            // The main window must drop its pointer on closing, or the next opening would meet a
            // window that is gone.
            EXPECT_EQ(nullptr, Form().PriceListWindow(c.kind));
        }
}

TEST_F(PriceListTest, ChoiceForAFormRowFillsTheRowAndClosesTheList) {
    Sql("INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA3, INDEXZAZNAMU) VALUES ('Šroub', 'ks', 'Z', "
        "12.5, "
        "NEXT VALUE FOR SI_ZBOZI)");
    Sql("INSERT INTO ZBOZI (NAZEV, MJCENIK, SAZBACENIK, CENA3, INDEXZAZNAMU) VALUES ('Matice', 'bal', 'S', "
        "3, "
        "NEXT VALUE FOR SI_ZBOZI)");
    // Gives the invoice's currency a rate of 1 over a range that covers the invoice date, so the
    // price arrives in the row unchanged.
    Sql("INSERT INTO KURZY VALUES ('CZK', 19000101, 22001231, 1, 0, NEXT VALUE FOR SI_KURZY)");
    app->data.gCurrentInvoice.currency.text = "CZK";
    app->data.gCurrentInvoice.issueDate = app->data.gCurrentInvoice.vatDate = 20240115;
    Form().ShowInvoiceRecord();
    // The pick mode and the target field tell the list where a choice goes, so both are set before
    // the command opens it.
    app->data.gRowPickMode = 1;
    Form().pickTargetField = ItemNameField(1);
    Command(&Form(), 50);
    auto* list = dynamic_cast<PriceListWnd*>(Form().PriceListWindow(PRICE_LIST_GOODS));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->list.GetCount());
    list->list.SetCurSel(0); // by name: "Matice"
    Code(list, 1502);
    Key(&list->list, VK_RETURN);
    Pump();
    EXPECT_EQ(nullptr, Form().PriceListWindow(PRICE_LIST_GOODS));
    EXPECT_STREQ("Matice", Form().FieldText(ItemNameField(1)).GetString());
    // The price comes from CENA3, the only price column filled above, and is shown with two
    // decimals: 3 becomes "3.00".
    EXPECT_STREQ("3.00", Form().FieldText(ItemPriceField(1)).GetString());
    EXPECT_STREQ("bal", Form().FieldText(ItemUnitField(1)).GetString());
    EXPECT_STREQ("S", Form().FieldText(ItemVatField(1)).GetString());
    // The mode must be back at 0, or a list opened later would still be taken as a choice for a
    // row.
    EXPECT_EQ(0, app->data.gRowPickMode);
    // Form rows count from 1 and the invoice's items from 0, so row 1 is items[0].
    EXPECT_TRUE(app->data.gCurrentInvoice.items[0].flags & ITEM_SELECTED);
    EXPECT_TRUE(Form().IsWindowEnabled());
}

} // namespace
