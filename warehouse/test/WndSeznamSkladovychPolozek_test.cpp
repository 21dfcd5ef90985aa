// The stock card window on a seeded company: the receipts and issues guards, new cards, the
// look-ups and filters with their pick lists, failed writes, and deleting a card with and
// without movements.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "PageListCommands.h"
#include "WarehouseWindowFixture.h"
#include "app/UserRights.h"
#include "plat/testing.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/WndNastaveniOceneniSkladovychPolozek.h"
#include "warehouse/WndSkladPohybyPolozek.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class CardWindowTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
    }
    std::string Field(int row) { return U(cards->valueFields[row].GetText()); }
    std::string Cell(int key, int position) {
        const int p = cards->store->FindPosition(key);
        return p < 0 ? "<none>" : U(cards->store->GetRecordTexts(p)[position]);
    }
    // The receipts or issue notes of January and February 2026.
    WndSkladPohybyPolozek* OpenMovements(UINT command) {
        QuorvelDw* station = app->tables.gStoreObdobiSklad;
        if (!WarehouseStationRecordOf(station, STATION_OBDOBI_SKLAD))
            return nullptr;
        station->currentPosition = STATION_OBDOBI_SKLAD;
        station->SetCurrentRecordTexts({"20260101", "20260228"}, {1, 2});
        cards->SendMessage(WM_COMMAND, command, 0);
        Pump();
        return plat::FindWindowOfType<WndSkladPohybyPolozek>();
    }
    WndSeznamSkladovychPolozek* cards = nullptr;
};

TEST_F(CardWindowTest, ReceiptsNeedTheRightACardAndAShownCard) {
    gRightSkladovaPrijemkaRW = 0;
    responder.Answer(U("nemá povoleny příjmy do skladu."), IDOK);
    cards->SendMessage(WM_COMMAND, CARD_RECEIPTS, 0);
    EXPECT_EQ(0, cards->movementMode);
    gRightSkladovaPrijemkaRW = 1;

    // A filter that shows no card: the receipts show every card again and read the period.
    Sql("UPDATE SKLADI SET INDEXVYROBCE = 13 WHERE INDEXZAZNAMU = 24");
    cards->FilterByColumnValue("nikdo", SKL_VYROBCE);
    ASSERT_EQ(0, cards->list.GetCount());
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    station->currentPosition = STATION_OBDOBI_SKLAD;
    station->SetCurrentRecordTexts({"20260101", "20260131"}, {1, 2});
    cards->PostMessage(WM_UNICHAR, EV_REOPEN_RECEIPTS, 0);
    Pump();
    EXPECT_EQ(4, cards->list.GetCount());
    EXPECT_EQ(1, cards->movementMode);
    ASSERT_NE(nullptr, cards->receiptsStore);
    EXPECT_EQ(1, cards->receiptsStore->recordCount) << "only the January receipt";
    cards->PostMessage(WM_UNICHAR, EV_LOGISTICS_STOCK_ISSUE, 0);
    Pump();
    EXPECT_EQ(2, cards->movementMode);
    EXPECT_EQ(0, cards->issuesStore->recordCount);

    // Without cards.
    for (int key : {21, 22, 23, 24})
        ASSERT_TRUE(cards->store->FindPosition(key) >= 0);
    while (cards->store->recordCount > 0)
        cards->store->RemoveRecord(cards->store->viewOrder[0]->index);
    responder.Answer(U("Ve skladu není evidována ani jedna položka"), IDOK);
    cards->SendMessage(WM_COMMAND, CARD_ISSUES, 0);
    EXPECT_EQ(U("Průvodce - upozornění"), responder.Boxes().back().captionUtf8);
}

// The captions of the two balances stand right against their fields; the others begin on the left.
TEST_F(CardWindowTest, TheBalanceCaptionsAreRightAligned) {
    plat::PumpMessages();
    for (int row : {SKL_NAKOUPENOKC, SKL_ZUSTATEKNASKLADEMJ, SKL_ZUSTATEKNASKLADECENA}) {
        const plat::Pixels image = plat::Grab(&cards->nameLabels[row]);
        ASSERT_FALSE(image.Empty()) << row;
        const RECT all{0, 0, image.Width(), image.Height()};
        const RECT ink = image.InkBounds(all, image.At(1, 1));
        ASSERT_LT(ink.left, ink.right) << row;
        const bool right = row != SKL_NAKOUPENOKC;
        EXPECT_EQ(right, image.Width() - ink.right < ink.left)
            << row << " ink " << ink.left << "-" << ink.right;
    }
}

TEST_F(CardWindowTest, NewCardTakesTheVatLetterOfThePayerAndOfTheNonPayer) {
    for (int payer : {1, 0}) {
        app->settings.gVatPayer = payer;
        const char* letter = payer ? "Z" : "N";
        plat::KeyPress(&cards->list, VK_F2);
        Pump();
        const int key = cards->store->GetCurrentIndex();
        ASSERT_GT(key, 0);
        ASSERT_TRUE(key < 21 || key > 24) << "a new card";
        EXPECT_EQ(letter, Field(SKL_SAZBA_DPH));
        EXPECT_EQ(letter, Cell(key, SKL_SAZBA_DPH));
        EXPECT_EQ(letter,
                  Scalar("SELECT SAZBASKLAD FROM SKLADI WHERE INDEXZAZNAMU = " + std::to_string(key)));
        plat::KeyPress(&cards->list, VK_F2); // ends the entry of the new card
        Pump();
        cards->SelectRecordByIndex(21);
    }
}

TEST_F(CardWindowTest, UnitTakeChangesRowBothUnitFieldsAndTheTable) {
    ASSERT_TRUE(cards->SelectRecordByIndex(21));
    cards->valueFields[SKL_MERNAJEDNOTKA].SetFocus();
    Pump();
    plat::KeyPress(&cards->valueFields[SKL_MERNAJEDNOTKA], VK_F7);
    Pump();
    ASSERT_NE(nullptr, Pick());
    Choose("bal");
    EXPECT_EQ(nullptr, Pick());
    EXPECT_EQ("bal", Field(SKL_MERNAJEDNOTKA));
    EXPECT_EQ("bal", U(cards->minimumUnit.GetText()));
    EXPECT_EQ("bal", U(cards->ratioUnit.GetText()));
    EXPECT_EQ("bal", Cell(21, SKL_MERNAJEDNOTKA));
    EXPECT_EQ("bal", Scalar("SELECT MERNAJEDNOTKA FROM SKLADI WHERE INDEXZAZNAMU = 21"));
    EXPECT_EQ(static_cast<CWnd*>(&cards->valueFields[SKL_MERNAJEDNOTKA]), CWnd::GetFocus());
}

TEST_F(CardWindowTest, SupplierAndCategoryTakesWriteAndTheCategoryStoreIsReleased) {
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    cards->SendMessage(WM_COMMAND, CARD_PICK_SUPPLIER, 0);
    Choose("Cihelna Brno");
    EXPECT_EQ("Cihelna Brno", Field(SKL_VYROBCE));
    EXPECT_EQ("11", Scalar("SELECT INDEXVYROBCE FROM SKLADI WHERE INDEXZAZNAMU = 22"));

    cards->SendMessage(WM_COMMAND, CARD_PICK_CATEGORY, 0);
    ASSERT_NE(nullptr, cards->categoryPickStore);
    Choose(U("Nářadí").c_str());
    EXPECT_EQ(nullptr, cards->categoryPickStore);
    EXPECT_EQ(U("Nářadí"), Field(SKL_KATEGORIE));
    EXPECT_EQ("Nářadí", Scalar("SELECT KATEGORIESKLAD FROM SKLADI WHERE INDEXZAZNAMU = 22"));
}

TEST_F(CardWindowTest, FailedWriteKeepsCellFieldAndLine) {
    Sql("INSERT INTO NAZVYSAZEBDPH VALUES ('Dvě písmena', 'ZZ', 0, 9)");
    // The window read the VAT names when it opened: reopen it through F5.
    plat::KeyPress(&cards->list, VK_F5);
    Pump();
    cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    ASSERT_NE(nullptr, cards);
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    cards->SendMessage(WM_COMMAND, CARD_PICK_VAT, 0);
    responder.Answer("truncation", IDOK);
    Choose(U("Dvě písmena").c_str());
    EXPECT_EQ("Z", Field(SKL_SAZBA_DPH));
    EXPECT_EQ("Z", Cell(22, SKL_SAZBA_DPH));
    EXPECT_EQ("Z", Scalar("SELECT SAZBASKLAD FROM SKLADI WHERE INDEXZAZNAMU = 22"));
}

TEST_F(CardWindowTest, VatPickListEditDoesNothing) {
    cards->SendMessage(WM_COMMAND, CARD_PICK_VAT, 0);
    QuorvelDataComboWnd* pick = Pick();
    ASSERT_NE(nullptr, pick);
    const size_t windows = plat::ExistingWindows().size();
    plat::KeyPress(&pick->list, VK_F7);
    Pump();
    EXPECT_EQ(windows, plat::ExistingWindows().size());
    EXPECT_TRUE(responder.Boxes().empty());
    plat::KeyPress(&pick->list, VK_ESCAPE);
    Pump();
}

TEST_F(CardWindowTest, SupplierFilterIsByteExactAndShowAllUndoesIt) {
    const struct {
        std::string supplier;
        std::vector<std::string> names;
    } cases[] = {
        {"Cihelna Brno", {"Cihla", U("Písek")}},
        {"Cihelna", {}}, // another supplier whose name starts the same
        {U("Maltárna Zlín"), {"Malta"}},
    };
    for (const auto& c : cases) {
        cards->SendMessage(WM_COMMAND, CARD_FILTER_SUPPLIER, 0);
        Choose(c.supplier.c_str());
        std::vector<std::string> shown;
        for (const std::string& line : Lines(cards))
            shown.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(c.names, shown) << c.supplier;
        cards->SendMessage(WM_COMMAND, CARD_SHOW_ALL, 0);
        EXPECT_EQ(4, cards->list.GetCount());
    }
}

TEST_F(CardWindowTest, EmptyStoreLookupsShowTheTip) {
    while (cards->store->recordCount > 0)
        cards->store->RemoveRecord(cards->store->viewOrder[0]->index);
    const struct {
        UINT command;
        const char* tip;
    } cases[] = {
        {CARD_PICK_UNIT, "Pro pořízení karty výrobku stiskněte klávesu F2"},
        {CARD_PICK_SECOND_UNIT, "Pro pořízení karty výrobku stiskněte klávesu F2"},
        {CARD_PICK_CATEGORY, "Pro pořízení záznamu stiskněte klávesu F2"},
        {CARD_PICK_SUPPLIER, "Pro pořízení záznamu stiskněte klávesu F2"},
        {CARD_FILTER_SUPPLIER, "Pro pořízení záznamu stiskněte klávesu F2"},
        {CARD_FILTER_UNIT, "Pro pořízení karty výrobku stiskněte klávesu F2"},
        {CARD_FILTER_CATEGORY, "Pro pořízení záznamu stiskněte klávesu F2"},
    };
    for (const auto& c : cases) {
        responder.Answer(U(c.tip), IDOK);
        cards->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ("TIP", responder.Boxes().back().captionUtf8);
        EXPECT_EQ(nullptr, Pick()) << c.command;
    }
    responder.Answer(U("Pro pořízení skladové karty stiskněte klávesu F2"), IDOK);
    cards->SendMessage(WM_UNICHAR, EV_VAT_CHOSEN, 0);
}

TEST_F(CardWindowTest, DeletingACardAsksAboutItsMovementsBeforeAnythingGoes) {
    const std::string question = U("Sklad příjem obsahuje 2 pohybů a sklad výdej 1 pohybů");
    auto count = [&](const char* table) {
        return Scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE INDEXPOLOZKY = 21");
    };
    // No: nothing is deleted.
    ASSERT_TRUE(cards->SelectRecordByIndex(21));
    responder.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    responder.Answer(question, IDNO);
    plat::KeyPress(&cards->list, VK_DELETE);
    Pump();
    EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM SKLADI WHERE INDEXZAZNAMU = 21"));
    EXPECT_EQ("2", count("SKLADPRIJEM"));
    EXPECT_EQ("1", count("SKLADVYDEJ"));
    EXPECT_EQ(4, cards->list.GetCount());
    EXPECT_EQ("Cihla", Cell(21, SKL_NAZEV));

    // Yes: the card and its movements go together.
    ASSERT_TRUE(cards->SelectRecordByIndex(21));
    responder.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    responder.Answer(question, IDYES);
    responder.Answer(U("Všechny související záznamy byly odstraněny"), IDOK);
    plat::KeyPress(&cards->list, VK_DELETE);
    Pump();
    EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM SKLADI WHERE INDEXZAZNAMU = 21"));
    EXPECT_EQ("0", count("SKLADPRIJEM"));
    EXPECT_EQ("0", count("SKLADVYDEJ"));
    EXPECT_EQ(3, cards->list.GetCount());
    EXPECT_EQ("<none>", Cell(21, SKL_NAZEV));

    // Without movements: only the list's own question.
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    responder.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    plat::KeyPress(&cards->list, VK_DELETE);
    Pump();
    EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM SKLADI WHERE INDEXZAZNAMU = 22"));
    EXPECT_EQ(2, cards->list.GetCount());
}

TEST_F(CardWindowTest, BadInputsAreRefusedByTheFieldOrTheTable) {
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    // Letters in a price: the amount field types none of them.
    cards->valueFields[SKL_PRODCENA1].SetFocus();
    Pump();
    cards->valueFields[SKL_PRODCENA1].SetWindowText("");
    plat::TypeText(&cards->valueFields[SKL_PRODCENA1], "abc");
    Pump();
    EXPECT_EQ(std::string::npos, Field(SKL_PRODCENA1).find_first_of("abc"));

    // A note pasted longer than its column: the field takes the first 1,000 characters with its
    // own message, and the table gets them.
    QuorvelCLabel& note = cards->valueFields[SKL_POZNAMKA];
    note.SetFocus();
    Pump();
    plat::TypeText(&note, "z");
    Pump();
    responder.Answer(U("Maximální délka textu pro toto pole je 1000"), IDOK);
    note.SetSel(0, -1);
    plat::SetClipboardText(std::string(1001, 'x').c_str());
    plat::KeyPress(&note, 'V', nullptr, true);
    Pump();
    EXPECT_EQ(1000, note.GetText().GetLength());
    cards->valueFields[SKL_NAZEV].SetFocus();
    Pump();
    EXPECT_EQ(std::string(1000, 'x'), Scalar("SELECT POZNAMKA FROM SKLADI WHERE INDEXZAZNAMU = 22"));
    EXPECT_EQ(std::string(1000, 'x'), Cell(22, SKL_POZNAMKA));
}

TEST_F(CardWindowTest, BarcodeSupportPutsTheCodeFieldOnTheUsLayoutAndTheListReadsCodes) {
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    for (const char* support : {"1", "0"}) {
        ASSERT_NE(nullptr, WarehouseStationRecordOf(station, STATION_BARCODE_READER));
        station->currentPosition = STATION_BARCODE_READER;
        station->SetCurrentRecordTexts({support}, {1});
        // The window reads the setting when it opens: F5 opens a fresh one.
        plat::KeyPress(&cards->list, VK_F5);
        Pump();
        cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
        ASSERT_NE(nullptr, cards);
        const bool on = support[0] == '1';
        EXPECT_EQ(on ? 1 : 0, cards->list.barcodeMode);
        // The field switches to the US layout when it gets the focus and gives back the layout
        // the window found when it left; the list's own reader mode may switch it meanwhile.
        ActivateKeyboardLayout(plat::SystemKeyboardLayout());
        cards->valueFields[SKL_NAZEV].SetFocus();
        Pump();
        ActivateKeyboardLayout(plat::SystemKeyboardLayout());
        cards->valueFields[SKL_KODPOLOZKY].SetFocus();
        Pump();
        EXPECT_EQ(on, plat::UsLayoutActive()) << support;
        EXPECT_EQ(on ? plat::SystemKeyboardLayout() : nullptr, cards->savedLayout) << support;
        EXPECT_EQ(on ? 1 : 0, cards->valueFields[SKL_KODPOLOZKY].usLayout) << support;
    }
    // A reader's burst in the list selects the card by its code.
    station->SetCurrentRecordTexts({"1"}, {1});
    plat::KeyPress(&cards->list, VK_F5);
    Pump();
    cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    ASSERT_NE(nullptr, cards);
    DWORD clock = 1000;
    cards->list.keystrokeClock = [&clock] { return clock += 5; };
    for (const char* c = "8594004"; *c; ++c)
        cards->list.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    cards->list.SendMessage(WM_CHAR, 13, 0);
    Pump();
    EXPECT_EQ(24, cards->store->GetCurrentIndex());
}

// The movement window shares the receipts store; any open window stands in for it here.
TEST_F(CardWindowTest, MovementCodesReloadTheCardAndTakeTheLatestReceiptsSupplier) {
    Sql("UPDATE SKLADPRIJEM SET INDEXADRESY = 13 WHERE INDEXZAZNAMU = 52");
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    station->currentPosition = STATION_OBDOBI_SKLAD;
    station->SetCurrentRecordTexts({"20260101", "20261231"}, {1, 2});
    cards->SendMessage(WM_COMMAND, CARD_RECEIPTS, 0);
    Pump();
    ASSERT_EQ(2, cards->receiptsStore->recordCount);
    // Without the movement window the codes change nothing.
    auto* movements = plat::FindWindowOfType<WndSkladPohybyPolozek>();
    ASSERT_NE(nullptr, movements);
    movements->DestroyWindow();
    Pump();
    cards->receiptsStore->currentPosition = 0;
    cards->SendMessage(WM_UNICHAR, EV_MOVEMENT_FIRM_CHOSEN, 0);
    EXPECT_EQ("11", Scalar("SELECT INDEXVYROBCE FROM SKLADI WHERE INDEXZAZNAMU = 21"));

    cards->SendMessage(WM_COMMAND, CARD_RECEIPTS, 0);
    Pump();
    ASSERT_NE(nullptr, plat::FindWindowOfType<WndSkladPohybyPolozek>());
    cards->receiptsStore->currentPosition = 0;
    ASSERT_TRUE(cards->SelectRecordByIndex(23));
    Sql("UPDATE SKLADI SET NAKOUPENOMJ = 150, ZUSTATEKNASKLADEMJ = 120 WHERE INDEXZAZNAMU = 21");
    cards->SendMessage(WM_UNICHAR, EV_MOVEMENT_CHOSEN, 0);
    EXPECT_EQ(21, cards->store->GetCurrentIndex());
    EXPECT_EQ("120.000", Field(SKL_ZUSTATEKNASKLADEMJ));

    cards->SendMessage(WM_UNICHAR, EV_MOVEMENT_FIRM_CHOSEN, 0);
    EXPECT_EQ("13", Scalar("SELECT INDEXVYROBCE FROM SKLADI WHERE INDEXZAZNAMU = 21"));
    EXPECT_EQ("Cihelna", Field(SKL_VYROBCE));
}

// Units of ten and twelve characters in the card window, the pick list of the invoice form, the
// receipts and the issue notes: on every line the unit stands whole in its cell, drawn smaller
// than the list's letters, before the next cell.
TEST_F(CardWindowTest, ListCellsDrawLongUnitsSmallerAndWhole) {
    const char* const units[] = {"balení12ks", "karton 24 ks"};
    for (const char* set : {"SKLADI SET MERNAJEDNOTKA", "SKLADPRIJEM SET MJ", "SKLADVYDEJ SET MJ"})
        Sql((std::string("UPDATE ") + set + " = CASE WHEN MOD(INDEXZAZNAMU, 2) = 0 THEN '" + units[0] +
             "' ELSE '" + units[1] + "' END")
                .c_str());
    cards->DestroyWindow();
    Pump();
    cards = OpenCards();
    ASSERT_NE(nullptr, cards);
    StockPickResult result;
    const struct {
        const char* name;
        std::function<QuorvelWndPageList*()> open;
    } lists[] = {
        {"stock cards", [&]() -> QuorvelWndPageList* { return cards; }},
        {"stock pick list",
         [&]() -> QuorvelWndPageList* { return whgui::OpenStockPickList(cards, cards->store, &result, 0); }},
        {"receipts", [&]() -> QuorvelWndPageList* { return OpenMovements(CARD_RECEIPTS); }},
        {"issue notes", [&]() -> QuorvelWndPageList* { return OpenMovements(CARD_ISSUES); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        QuorvelWndPageList* list = l.open();
        ASSERT_NE(nullptr, list);
        Pump();
        ASSERT_GT(list->list.GetCount(), 0);
        plat::Grab(list).SavePng(std::string(QV_TEST_OUTPUT_DIR) + "/list-units-" + l.name + ".png");
        for (const std::string& fault : plat::ListTextFaults(&list->list, {units[0], units[1]}, true))
            ADD_FAILURE() << fault;
        if (list != cards)
            list->DestroyWindow();
        Pump();
    }
}

// Long units in the fields that show a unit (the card's unit and second unit, the two small unit
// fields beside the minimum and the ratio, the unit beside a receipt's quantity): each stands
// whole, smaller where the field is narrow; a unit too long even at half the size is cut with "…";
// the field keeps the whole text, and a field being edited shows it as typed.
TEST_F(CardWindowTest, UnitFieldsSetLongUnitsSmallerBeforeTheyCutThem) {
    const struct {
        const char* unit;
        bool whole;
    } cases[] = {{"kartonů", true},
                 {"balení po 12", true},
                 {"m čtvereční", true},
                 {"balení po 12 kusech v kartonech", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        Sql((std::string("UPDATE SKLADI SET MERNAJEDNOTKA = '") + c.unit + "', DRUHAMJ = '" + c.unit + "'")
                .c_str());
        Sql((std::string("UPDATE SKLADPRIJEM SET MJ = '") + c.unit + "'").c_str());
        cards->DestroyWindow();
        Pump();
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
        ASSERT_TRUE(cards->SelectRecordByIndex(21));
        Pump();
        WndSkladPohybyPolozek* receipts = OpenMovements(CARD_RECEIPTS);
        ASSERT_NE(nullptr, receipts);
        ASSERT_GT(receipts->list.GetCount(), 0);
        Pump();
        const struct {
            const char* name;
            CRichEditCtrl* field;
        } fields[] = {{"unit", &cards->valueFields[SKL_MERNAJEDNOTKA]},
                      {"second unit", &cards->valueFields[SKL_DRUHA_MJ]},
                      {"beside the minimum", &cards->minimumUnit},
                      {"beside the ratio", &cards->ratioUnit},
                      {"receipt", &receipts->valueFields[POH_MJ]}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(U(c.unit), U(f.field->GetText()));
            const plat::ListCell shown = plat::EditFieldCell(f.field);
            EXPECT_LE(shown.right, shown.room + 0.5);
            if (U(shown.text) == U(c.unit)) {
                EXPECT_GE(shown.scale, 0.49); // whole, at least half the size
            } else {
                // Cut only where half the size does not hold it, and never to nothing.
                EXPECT_FALSE(c.whole);
                EXPECT_LE(shown.scale, 0.51);
                EXPECT_EQ(u8"…", U(shown.text).substr(U(shown.text).size() - 3));
                EXPECT_GT(shown.text.GetLength(), 1);
            }
        }
        // The small fields are 64 pixels wide: the long units stand there smaller, the longest cut.
        if (std::string(c.unit) != "kartonů") {
            EXPECT_LT(plat::EditFieldCell(&cards->minimumUnit).scale, 1.0);
        }
        EXPECT_EQ(c.whole, !plat::EditFieldCell(&cards->minimumUnit).cut);
        plat::Grab(cards).SavePng(std::string(QV_TEST_OUTPUT_DIR) + "/card-unit-" +
                                  std::to_string(&c - cases) + ".png");
        receipts->DestroyWindow();
        Pump();
    }
    // Being edited, the unit field shows the text as typed, at the field's own size.
    cards->valueFields[SKL_MERNAJEDNOTKA].SetFocus();
    Pump();
    const plat::ListCell edited = plat::EditFieldCell(&cards->valueFields[SKL_MERNAJEDNOTKA]);
    EXPECT_EQ(1.0, edited.scale);
    EXPECT_FALSE(edited.cut);
}

// The card window, the pick list of the invoice form, the valuation settings, the receipts and the
// issue notes as a user sees them: whole captions, list lines whose columns up to the firm stand
// inside the list, no control out of its window or under another; the receipts' selling price
// beside the list, which lies inside the detail panel.
TEST_F(CardWindowTest, WindowsShowWholeTextsAndListColumns) {
    StockPickResult result;
    const struct {
        const char* name;
        std::function<CWnd*()> open;
        int columns; // the list columns every line shows inside the list: name, (code,) unit, price
    } rows[] = {
        {"stock cards", [&]() -> CWnd* { return cards; }, 3},
        {"stock pick list",
         [&]() -> CWnd* { return whgui::OpenStockPickList(cards, cards->store, &result, 0); }, 4},
        {"valuation settings",
         [&]() -> CWnd* {
             cards->OpenValuationSettings();
             Pump();
             return plat::FindWindowOfType<WndNastaveniOceneniSkladovychPolozek>();
         },
         0},
        {"receipts", [&]() -> CWnd* { return OpenMovements(CARD_RECEIPTS); }, 9},
        {"issue notes", [&]() -> CWnd* { return OpenMovements(CARD_ISSUES); }, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* window = row.open();
        ASSERT_NE(nullptr, window);
        Pump();
        EXPECT_EQ("", plat::LayoutFaultText(window));
        if (auto* list = dynamic_cast<QuorvelWndPageList*>(window)) {
            ASSERT_GT(list->list.GetCount(), 0);
            for (int line = 0; line < list->list.GetCount(); ++line) {
                const std::vector<plat::ListCell> cells = plat::ListLineCells(&list->list, line);
                ASSERT_GE(cells.size(), size_t(row.columns));
                for (int c = 0; c < row.columns; ++c)
                    EXPECT_LT(cells[c].left, cells[c].room) << "line " << line << " column " << c;
            }
        }
        if (window == cards) {
            // Every caption's ink ends clear of its field, the longest and the right-aligned ones too.
            const plat::Pixels shot = plat::Grab(cards);
            for (int row = 0; row < cards->rowCount; ++row) {
                RECT label, field;
                cards->nameLabels[row].GetWindowRect(&label);
                cards->ScreenToClient(&label);
                cards->valueFields[row].GetWindowRect(&field);
                cards->ScreenToClient(&field);
                if (label.right <= label.left || field.right <= field.left)
                    continue;
                const RECT ink = shot.InkBounds(RECT{label.left, label.top, field.left, label.bottom},
                                                shot.At(label.left + 1, label.bottom - 2));
                if (ink.right > ink.left) {
                    EXPECT_LE(ink.right, field.left - 3) << "row " << row;
                }
            }
        }
        if (auto* m = dynamic_cast<WndSkladPohybyPolozek*>(window)) {
            RECT list, price;
            m->list.GetWindowRect(&list);
            m->ScreenToClient(&list);
            const RECT panel{20, 20, 985, m->mode == 1 ? 410 : 375};
            EXPECT_TRUE(list.left > panel.left && list.right < panel.right && list.top > panel.top &&
                        list.bottom < panel.bottom);
            m->valueFields[POH_CENAZAMJPRODEJ].GetWindowRect(&price);
            m->ScreenToClient(&price);
            // Shown in receipts only, above the list's header line.
            EXPECT_EQ(m->mode == 1, price.right > price.left && price.bottom <= list.top - 20);
        }
        if (window != cards)
            window->DestroyWindow();
        Pump();
    }
}

// The card's name (text), first selling price (amount), VAT letter and manufacturer (look-up)
// entered by a click, Shift+Tab or Enter and typed, pasted or dropped into, through the
// boxes' own modal loops: after leaving, the table holds what the field shows, or the field
// refused the input with its box and the table is as it was. A click into the price showing
// 0.00 and 120 typed stores 120.00.
TEST_F(CardWindowTest, TableHoldsWhatTheFieldShowsOrTheFieldRefusedIt) {
    enum Way { CLICK, BACK_TAB, ENTER, PASTE, PASTE_OVER, DROP };
    struct Case {
        int row;
        Way way;
        std::string input; // UTF-8
        std::string shown; // UTF-8; empty: refused with the box
        const char* box;   // UTF-8 fragment of the box the input brings
    } const cases[] = {
        {SKL_NAZEV, CLICK, u8"Malta jemná", u8"Malta jemná", nullptr},
        {SKL_NAZEV, BACK_TAB, u8"Malta 25 kg", u8"Malta 25 kg", nullptr},
        {SKL_NAZEV, ENTER, u8"Malta hrubá", u8"Malta hrubá", nullptr},
        {SKL_NAZEV, PASTE, u8"Malta Č. 2", u8"Malta Č. 2", nullptr},
        {SKL_NAZEV, PASTE_OVER, std::string(300, 'm'), std::string(255, 'm'),
         u8"Text bude zkrácen o 45 znaků."},
        {SKL_NAZEV, DROP, u8"Maltovina", u8"Maltovina", nullptr},
        {SKL_PRODCENA1, CLICK, "120", "120.00", nullptr},
        {SKL_PRODCENA1, BACK_TAB, "12,5", "12.50", nullptr},
        {SKL_PRODCENA1, ENTER, "0.001", "", u8"uloženo jako 0.00"},
        {SKL_PRODCENA1, PASTE, "99,90", "99.90", nullptr},
        {SKL_PRODCENA1, PASTE_OVER, "1 299,-", "", u8"není částka"},
        {SKL_PRODCENA1, DROP, "1-2", "", u8"není částka"},
        {SKL_SAZBA_DPH, CLICK, "s", "S", nullptr},
        {SKL_SAZBA_DPH, BACK_TAB, "d", "D", nullptr},
        {SKL_SAZBA_DPH, ENTER, "0", "0", nullptr},
        {SKL_SAZBA_DPH, PASTE, "S", "Z", nullptr}, // a VAT field takes nothing pasted: "Z"
        {SKL_SAZBA_DPH, PASTE_OVER, "PPSZ", "Z", nullptr},
        {SKL_SAZBA_DPH, DROP, "S", "Z", nullptr},
        {SKL_VYROBCE, CLICK, "X", "", nullptr},
        {SKL_VYROBCE, ENTER, "Y", "", nullptr},
        {SKL_VYROBCE, PASTE, "Nikdo", "", nullptr},
        {SKL_VYROBCE, DROP, "Nikdo", "", nullptr},
    };
    // The rows before and after each in the Enter order (0, 19, 1, 2, 11, 3, 4, 6, 7, 8, 5, ...).
    auto before = [](int row) {
        return row == SKL_NAZEV       ? SKL_POCET_V_DRUHE_MJ
               : row == SKL_PRODCENA1 ? SKL_VYROBCE
               : row == SKL_SAZBA_DPH ? SKL_MERNAJEDNOTKA
                                      : SKL_KATEGORIE;
    };
    auto after = [](int row) {
        return row == SKL_NAZEV       ? SKL_KODPOLOZKY
               : row == SKL_PRODCENA1 ? SKL_PRODCENA2
               : row == SKL_SAZBA_DPH ? SKL_JEDNOTKOVEOCENENI
                                      : SKL_PRODCENA1;
    };
    auto stored = [this](int row) {
        const char* column = row == SKL_NAZEV       ? "NAZEV"
                             : row == SKL_PRODCENA1 ? "CAST(PRODCENA1 AS NUMERIC(12, 2))"
                             : row == SKL_SAZBA_DPH
                                 ? "SAZBASKLAD"
                                 : "(SELECT NAZEVVYROBCE FROM VYROBCI V WHERE V.INDEXZAZNAMU = "
                                   "SKLADI.INDEXVYROBCE)";
        return U(Scalar(std::string("SELECT ") + column + " FROM SKLADI WHERE INDEXZAZNAMU = 22").c_str());
    };
    responder.AnswerInsideModalLoop();
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20) + " way " + std::to_string(c.way) + " row " +
                     std::to_string(c.row));
        QuorvelCLabel& field = cards->valueFields[c.row];
        const std::string was = stored(c.row);
        const std::string wasShown = Field(c.row);
        if (c.way == BACK_TAB) {
            cards->valueFields[after(c.row)].SetFocus();
            Pump();
            plat::KeyPress(&cards->valueFields[after(c.row)], VK_TAB, nullptr, false, false, true);
        } else if (c.way == ENTER) {
            cards->valueFields[before(c.row)].SetFocus();
            Pump();
            plat::KeyPress(&cards->valueFields[before(c.row)], VK_RETURN);
        } else {
            cards->valueFields[SKL_POZNAMKA].SetFocus();
            Pump();
            plat::Click(&field, 5, 5);
        }
        Pump();
        ASSERT_EQ(&field, CWnd::GetFocus());
        if (c.box)
            responder.Answer(c.box, IDOK);
        PutInto(field,
                c.way == PASTE || c.way == PASTE_OVER ? Input::PASTE
                : c.way == DROP                       ? Input::DROP
                                                      : Input::TYPE,
                c.input);
        // Left by a click on another field, or by Enter.
        if (c.way == CLICK || c.way == DROP)
            plat::Click(&cards->valueFields[SKL_POZNAMKA], 5, 5);
        else
            plat::KeyPress(&field, VK_RETURN);
        Pump();
        if (c.row == SKL_VYROBCE) {
            // Typing, pasting and dropping do not reach the supplier: the text opens its look-up
            // list, and only a choice there changes the card.
            QuorvelUniDLL::QuorvelDataComboWnd* pick = Pick();
            EXPECT_NE(nullptr, pick);
            if (pick) {
                plat::KeyPress(&pick->list, VK_ESCAPE);
                Pump();
            }
            EXPECT_EQ(wasShown, Field(c.row));
            EXPECT_EQ(was, stored(c.row));
            EXPECT_EQ(Field(c.row), stored(c.row));
            responder.Clear(); // a hint to the look-up is no concern here
            continue;
        }
        if (c.shown.empty()) {
            EXPECT_EQ(&field, CWnd::GetFocus());
            EXPECT_EQ(c.input, Field(c.row));
            EXPECT_EQ(was, stored(c.row));
            // The mend replaces the selected refused text.
            plat::TypeText(&field, "7");
            Pump();
            plat::KeyPress(&field, VK_RETURN);
            Pump();
            EXPECT_EQ("7.00", Field(c.row));
        } else {
            EXPECT_EQ(c.shown, Field(c.row));
        }
        EXPECT_EQ(Field(c.row), stored(c.row));
        // The card in memory (the list's line and the next showing) holds the same.
        const std::string cell = Cell(22, c.row);
        char price[64];
        std::snprintf(price, sizeof price, "%.2f", std::atof(cell.c_str()));
        EXPECT_EQ(Field(c.row), c.row == SKL_PRODCENA1 ? std::string(price) : cell);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        responder.Clear();
    }
}

// A price refused by its field and left by a click on another card in the list: the other card
// shows, neither card's price changes, and the box says that the text was not taken.
TEST_F(CardWindowTest, RefusedPriceLeftForAnotherCardChangesNoCardAndSaysSo) {
    responder.AnswerInsideModalLoop();
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    QuorvelCLabel& price = cards->valueFields[SKL_PRODCENA1];
    cards->valueFields[SKL_POZNAMKA].SetFocus();
    Pump();
    plat::Click(&price, 5, 5);
    plat::TypeText(&price, "1-2");
    Pump();
    responder.Answer(u8"Text \"1-2\" není částka", IDOK);
    plat::Click(&cards->list, 20, 5); // the first line: "Cihla"
    Pump();
    // The click does not move: the field keeps the focus and its text.
    EXPECT_EQ(22, cards->store->GetCurrentIndex());
    EXPECT_EQ(&price, CWnd::GetFocus());
    EXPECT_EQ("1-2", Field(SKL_PRODCENA1));
    EXPECT_EQ(
        "89.90",
        U(Scalar("SELECT CAST(PRODCENA1 AS NUMERIC(12, 2)) FROM SKLADI WHERE INDEXZAZNAMU = 22").c_str()));
    EXPECT_EQ(1u, responder.Boxes().size());
    // Destroyed with the text still refused: no box from inside the destruction, nothing stored.
    cards->DestroyWindow();
    Pump();
    EXPECT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(
        "89.90",
        U(Scalar("SELECT CAST(PRODCENA1 AS NUMERIC(12, 2)) FROM SKLADI WHERE INDEXZAZNAMU = 22").c_str()));
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// A command reached while a field of a new or an existing card holds typed text, through the
// boxes' own modal loops (keys pressed in the field, a click on another line, the close box): the
// table holds what the field showed when the command ran, or the field refused its text with
// its box, keeps the focus and the text, and the command did not run; a supplier typed is a
// search: its look-up opens on it and the command waits.
TEST_F(CardWindowTest, CommandTakesTheTypedTextFirstOrTheFieldRefusesIt) {
    const std::vector<formtest::PageListCommand> ways = formtest::PageListCommands(false);
    enum Outcome { STORED, REFUSED, SEARCHED };
    struct Field {
        int row;
        const char* column;
        const char* typed;
        Outcome outcome;
        const char* stored;
        const char* box;
    } const fields[] = {
        {SKL_NAZEV, "NAZEV", "Klik test", STORED, "Klik test", nullptr},
        {SKL_PRODCENA1, "CAST(PRODCENA1 * 100 AS INTEGER)", "250", STORED, "25000", nullptr},
        {SKL_PRODCENA1, "CAST(PRODCENA1 * 100 AS INTEGER)", "1-2", REFUSED, nullptr, u8"není částka"},
        {SKL_VYROBCE, "INDEXVYROBCE", "Nikdo", SEARCHED, nullptr, nullptr},
    };
    // New cards take keys from the table's sequence: above the seeded cards' keys.
    Sql("ALTER SEQUENCE SI_SKLADI RESTART WITH 100");
    responder.AnswerInsideModalLoop();
    for (const bool newRecord : {false, true}) {
        for (const Field& f : fields) {
            for (const formtest::PageListCommand& w : ways) {
                SCOPED_TRACE(std::string(newRecord ? "new " : "existing ") + f.typed + " " + w.what);
                // A click on the list takes the focus before it reaches the window: the supplier's
                // search is then left as any leaving leaves it (not checked here).
                if (f.outcome == SEARCHED && w.kind == formtest::PageListCommand::CLICK_FIRST_LINE)
                    continue;
                // Each case starts in a new window from other values than those typed.
                Sql("UPDATE SKLADI SET NAZEV = 'Malta', PRODCENA1 = 1 WHERE INDEXZAZNAMU = 22");
                if (!plat::FindWindowOfType<WndSeznamSkladovychPolozek>())
                    cards = OpenCards();
                cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
                ASSERT_NE(nullptr, cards);
                const HWND handle = cards->m_hWnd;
                ASSERT_TRUE(cards->SelectRecordByIndex(22)); // line 1: line 0 is another card
                // The cards in memory outlive the window: the card is read again, so that the
                // field shows the reset values and the typed text is an edit.
                ASSERT_TRUE(cards->store->fbSql->ReloadCurrentRecord());
                cards->ShowCurrentRecord();
                if (newRecord) {
                    plat::KeyPress(&cards->list, VK_F2);
                    Pump();
                }
                const std::string key = newRecord ? std::to_string(cards->store->lastAddedIndex) : "22";
                auto stored = [&] {
                    return U(
                        Scalar("SELECT " + std::string(f.column) + " FROM SKLADI WHERE INDEXZAZNAMU = " + key)
                            .c_str());
                };
                QuorvelCLabel& field = cards->valueFields[f.row];
                if (f.outcome == STORED) {
                    ASSERT_NE(f.typed, U(field.GetText()));
                }
                ASSERT_TRUE(formtest::TypeIntoPanelField(*cards, field, f.typed));
                const int line = cards->list.GetCurSel();
                const std::string before = stored();
                if (f.box)
                    responder.Answer(f.box, IDOK);
                else if (w.box && f.outcome == STORED)
                    responder.Answer(w.box, IDOK);
                if (f.outcome == STORED) {
                    ASSERT_NE(f.stored, before);
                }
                formtest::RunPageListCommand(w, *cards, field);
                if (f.outcome == STORED) {
                    EXPECT_EQ(f.stored, stored());
                } else if (f.outcome != STORED) {
                    ASSERT_TRUE(::IsWindow(handle));
                    EXPECT_EQ(line, cards->list.GetCurSel());
                    EXPECT_EQ(before, stored());
                    if (f.outcome == REFUSED) {
                        EXPECT_EQ(&field, CWnd::GetFocus());
                        EXPECT_EQ(f.typed, U(field.GetText()));
                    } else {
                        QuorvelUniDLL::QuorvelDataComboWnd* pick = Pick();
                        EXPECT_NE(nullptr, pick);
                        if (pick) {
                            plat::KeyPress(&pick->list, VK_ESCAPE);
                            Pump();
                        }
                    }
                }
                EXPECT_TRUE(responder.PendingAnswers().empty());
                if (f.outcome != SEARCHED)
                    for (const plat::MessageBoxRecord& box : responder.Unexpected())
                        ADD_FAILURE() << "unexpected box: " << box.textUtf8;
                // The next case starts from the list again; the refused text is mended first.
                if (f.outcome == REFUSED && ::IsWindow(handle)) {
                    field.SetWindowText("5");
                    cards->list.SetFocus();
                    Pump();
                }
                if (::IsWindow(handle))
                    cards->DestroyWindow();
                Pump();
                responder.Clear();
            }
        }
    }
}

// A look-up's box through its own modal loop: in a list without cards, a unit typed and F7
// bring the tip once; the unit field keeps its text and the focus, and the box's loop makes no card.
TEST_F(CardWindowTest, LookupTipThroughItsOwnLoopMakesNoCardAndKeepsTheField) {
    Sql("DELETE FROM SKLADPRIJEM");
    Sql("DELETE FROM SKLADVYDEJ");
    Sql("DELETE FROM SKLADI");
    plat::KeyPress(&cards->list, VK_F5); // reopened on the empty table
    Pump();
    cards = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    ASSERT_NE(nullptr, cards);
    ASSERT_EQ(0, cards->store->recordCount);
    responder.AnswerInsideModalLoop();
    QuorvelCLabel& unit = cards->valueFields[SKL_MERNAJEDNOTKA];
    unit.SetFocus();
    Pump();
    PutInto(unit, Input::TYPE, "ks");
    responder.Answer(U("Pro pořízení karty výrobku stiskněte klávesu F2"), IDOK);
    plat::KeyPress(&unit, VK_F7);
    Pump();
    EXPECT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(&unit, CWnd::GetFocus());
    EXPECT_EQ("ks", Field(SKL_MERNAJEDNOTKA));
    EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM SKLADI"));
    EXPECT_EQ(nullptr, Pick());
    for (const plat::MessageBoxRecord& box : responder.Unexpected())
        ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    responder.Clear();
}

} // namespace

namespace {

// Station B of the same office: the stock cards read over a connection of its own (read when its
// list opened, before A's edits), its changes written through its store as its list writes them.
class TwoStationsCardTest : public CardWindowTest {
protected:
    void SetUp() override {
        CardWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        other = std::make_unique<QuorvelDw>("SkladI", "SELECT * FROM SKLADI ORDER BY NAZEV", "UCETNI", "", "",
                                            DatabaseFile().c_str(), 3, true);
        other->fbSql->KeepReadImage();
        ASSERT_TRUE(cards->SelectRecordByIndex(22));
    }
    void TearDown() override {
        plat::DestroyWindowsWhere(
            [](CWnd* w) { return dynamic_cast<WndSeznamSkladovychPolozek*>(w) != nullptr; });
        Pump();
        other.reset();
        CardWindowTest::TearDown();
    }
    // B's write of a card field: 1 when B's user would be asked (another station changed it).
    int OtherWrites(int position, const char* text, bool keepOwnWhenAsked = true) {
        other->currentPosition = other->FindPosition(22);
        other->SetCurrentRecordTexts({text}, {position});
        QuorvelDwColumnConflict conflict;
        const int result = other->fbSql->UpdateChangedColumn(22, position, &conflict);
        if (result == 1 && keepOwnWhenAsked) {
            other->fbSql->ResolveConflict(conflict, true);
            EXPECT_EQ(0, other->fbSql->UpdateChangedColumn(22, position, &conflict));
        }
        return result;
    }
    // Types a text into a detail field, entered by a click, and leaves it with Tab.
    void TypeAndTab(int row, const char* text) {
        ASSERT_TRUE(formtest::TypeIntoPanelField(*cards, cards->valueFields[row], text));
        plat::KeyPress(&cards->valueFields[row], VK_TAB);
        Pump();
    }
    std::string Stored(const char* column) {
        return Scalar(std::string("SELECT ") + column + " FROM SKLADI WHERE INDEXZAZNAMU = 22");
    }

    std::unique_ptr<QuorvelDw> other;
};

TEST_F(TwoStationsCardTest, AnotherStationsChangeIsNeverWrittenOverWithoutTheBox) {
    const std::string changed = U("mezitím změnila jiná stanice");
    // A stores its note; B, which read the old one, is asked and keeps its own.
    TypeAndTab(SKL_POZNAMKA, "od A");
    EXPECT_EQ("od A", Stored("POZNAMKA"));
    EXPECT_EQ(1, OtherWrites(SKL_POZNAMKA, "od B"));
    EXPECT_EQ("od B", Stored("POZNAMKA"));
    // B changes the price, then A types another over what it read: A is asked, No keeps B's.
    EXPECT_EQ(0, OtherWrites(SKL_PRODCENA1, "150"));
    responder.Answer(changed, IDNO);
    TypeAndTab(SKL_PRODCENA1, "160");
    ASSERT_EQ(1u, responder.Boxes().size());
    const std::string question = responder.Boxes()[0].textUtf8;
    EXPECT_NE(std::string::npos, question.find(u8"nyní: 150.00\n")) << question;
    EXPECT_NE(std::string::npos, question.find("hodnota: 160.00\n")) << question;
    EXPECT_EQ("150", Stored("PRODCENA1"));
    EXPECT_EQ("150.00", Field(SKL_PRODCENA1));
    // A unit chosen over the one B stored is asked about too.
    EXPECT_EQ(0, OtherWrites(SKL_MERNAJEDNOTKA, "ks"));
    cards->valueFields[SKL_MERNAJEDNOTKA].SetFocus();
    Pump();
    plat::KeyPress(&cards->valueFields[SKL_MERNAJEDNOTKA], VK_F7);
    Pump();
    responder.Answer(changed, IDNO);
    Choose("bal");
    EXPECT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ("ks", Stored("MERNAJEDNOTKA"));
    EXPECT_EQ("ks", Field(SKL_MERNAJEDNOTKA));
    // Fields changed by one station each are kept; Esc after A's stored fields writes nothing.
    TypeAndTab(SKL_MINIMUM, "5");
    EXPECT_EQ(0, OtherWrites(SKL_KODPOLOZKY, "859"));
    plat::KeyPress(cards, VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSeznamSkladovychPolozek>());
    EXPECT_EQ("od B 150 ks 5 859",
              Stored("POZNAMKA || ' ' || CAST(PRODCENA1 AS INTEGER) || ' ' || MERNAJEDNOTKA "
                     "|| ' ' || CAST(MINIMUMSKLAD AS INTEGER) || ' ' || KODPOLOZKY"));
    EXPECT_EQ(2u, responder.Boxes().size());
}

} // namespace
