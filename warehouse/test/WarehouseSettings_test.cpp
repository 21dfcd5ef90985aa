// The valuation-method and selling-price settings windows opened from the prices menu codes of the
// stock card window: what each control writes, and the recalculations they hand to the card window.
#include <gtest/gtest.h>

#include <functional>

#include "WarehouseWindowFixture.h"
#include "plat/testing.h"
#include "warehouse/WndNastaveniOceneniSkladovychPolozek.h"
#include "warehouse/WndNastaveniProdejnichCen.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

// Each test starts with the card window open and reaches a settings window by sending that window
// a menu code, without showing the menu itself.
class SettingsWindowTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
    }
    // The code is sent directly, so its handler has run before the lookup; the result is null when
    // no window of type W is open.
    template <class W> W* Open(UINT code) {
        cards->SendMessage(WM_UNICHAR, code, 0);
        Pump();
        return plat::FindWindowOfType<W>();
    }
    std::string Valuation(const char* column, int key) {
        return Scalar(std::string("SELECT ") + column +
                      " FROM PARAMSKLADCEN WHERE INDEXZAZNAMU = " + std::to_string(key));
    }
    WndSeznamSkladovychPolozek* cards = nullptr;
};

TEST_F(SettingsWindowTest, AMethodIsStoredAndNothingIsRecomputed) {
    // The value 7 serves as a mark: the seeded receipts of card 21 cost 8 and 9, so a valuation
    // taken from them would replace it.
    Sql("UPDATE SKLADI SET JEDNOTKOVEOCENENI = 7 WHERE INDEXZAZNAMU = 21");
    auto* window = Open<WndNastaveniOceneniSkladovychPolozek>(EV_VALUATION_SETTINGS);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(BST_CHECKED, window->radios[0].GetCheck());
    // The command number is the method itself, so command 3 must store 3 and check radios[3].
    window->SendMessage(WM_COMMAND, 3, 0);
    EXPECT_EQ("3", Valuation("STOCKVALUATIONMETHOD", 1));
    EXPECT_EQ(3, app->settings.gStockValuationMethod);
    EXPECT_EQ(BST_CHECKED, window->radios[3].GetCheck());
    EXPECT_EQ("7", Scalar("SELECT CAST(JEDNOTKOVEOCENENI AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 21"));

    // A period prompt that closes writes the row back by its key and copies it into the global.
    Sql("UPDATE PARAMSKLADCEN SET OBDOBIOD = 1 WHERE INDEXZAZNAMU = 2");
    // The second record of the store is the row with key 2, and cell 1 is its OBDOBIOD. The table
    // holds 1 at this point, so finding 20260101 there proves that the message wrote the row.
    window->store->viewOrder[1]->cells[1].lVal = 20260101;
    window->SendMessage(WM_UNICHAR, PERIOD_SELLING_CLOSED, 0);
    EXPECT_EQ("20260101", Valuation("OBDOBIOD", 2));
    EXPECT_EQ(20260101, app->settings.gSellingAveragePeriod[0]);

    // The revaluation is the card window's, after its own question.
    responder.Answer(U("Přepočítat všechna nákupní ocenění"), IDNO);
    // An answer left in the queue would mean that the question was never asked; the empty queue is
    // the proof that the command reached the card window.
    window->SendMessage(WM_COMMAND, VALUATION_REVALUE_ALL, 0);
    Pump();
    EXPECT_TRUE(responder.PendingAnswers().empty());
    // The window is closed so that the next Open creates a new one, which reads the changed row.
    window->SendMessage(WM_COMMAND, VALUATION_CLOSE, 0);
    Pump();

    // A method outside 0-8 marks no radio.
    Sql("UPDATE PARAMSKLADCEN SET STOCKVALUATIONMETHOD = 9 WHERE INDEXZAZNAMU = 1");
    window = Open<WndNastaveniOceneniSkladovychPolozek>(EV_VALUATION_SETTINGS);
    ASSERT_NE(nullptr, window);
    for (const CButton& radio : window->radios)
        EXPECT_EQ(BST_UNCHECKED, radio.GetCheck());
}

TEST_F(SettingsWindowTest, LeavingOneMarkupWritesAllThreeAndTheModeFocusesTheFirst) {
    auto* window = Open<WndNastaveniProdejnichCen>(EV_PRICE_SETTINGS);
    ASSERT_NE(nullptr, window);
    // Changed behind the open window, so that 99 would survive if only the first markup were
    // written. All three fields are stored instead: "20" as 20, "x" as 0 and "30.5" as 30.5.
    Sql("UPDATE PARAMPRODEJCEN SET PRIRAZKA2 = 99");
    window->markups[0].SetWindowText("20");
    window->markups[1].SetWindowText("x");
    window->markups[2].SetWindowText("30.5");
    window->SendMessage(WM_UNICHAR, MARKUP_FIELD_CHANGED, 0);
    EXPECT_EQ("20|0|30.5",
              Scalar("SELECT CAST(PRIRAZKA1 AS INTEGER) || '|' || CAST(PRIRAZKA2 AS INTEGER) || '|' || "
                     "CAST(PRIRAZKA3 AS NUMERIC(9,1)) FROM PARAMPRODEJCEN"));
    // Commands are a base plus the choice. The "4|2" below follows from PRICE_MODE_MARKUP being 4
    // and from the rounding offset 2.
    window->SendMessage(WM_COMMAND, PRICES_MODE_FIRST + PRICE_MODE_MARKUP, 0);
    window->SendMessage(WM_COMMAND, PRICES_ROUNDING_FIRST + 2, 0);
    EXPECT_EQ("4|2", Scalar("SELECT SELLINGPRICEMODE || '|' || PRICEROUNDING FROM PARAMPRODEJCEN"));
    EXPECT_EQ(PRICE_MODE_MARKUP, app->settings.gSellingPriceMode);
    // The cast gives both sides the same pointer type, which the comparison needs.
    EXPECT_EQ(static_cast<CWnd*>(&window->markups[0]), CWnd::GetFocus());

    responder.Answer(U("Přepočítat všechny prodejní ceny"), IDNO);
    window->SendMessage(WM_COMMAND, PRICES_RECALC_ALL, 0);
    Pump();
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

TEST_F(SettingsWindowTest, AMissingPriceRowIsAddedBackWithTheStartUpMessage) {
    Sql("DELETE FROM PARAMPRODEJCEN");
    // The answer is queued before the window is opened, because the message comes up during the
    // opening.
    responder.Answer(U("Bylo zjištěno odstranění konfiguračních záznamů tvorby cen pro sklad."), IDOK);
    auto* window = Open<WndNastaveniProdejnichCen>(EV_PRICE_SETTINGS);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(U("Zjištěna chyba"), responder.Boxes().back().captionUtf8);
    EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM PARAMPRODEJCEN"));
    // The mode is an update of an existing row, so it can be stored only if the added row is
    // really there.
    window->SendMessage(WM_COMMAND, PRICES_MODE_FIRST + 1, 0);
    EXPECT_EQ("1", Scalar("SELECT SELLINGPRICEMODE FROM PARAMPRODEJCEN"));
}

// Esc closes a settings window also after a click on one of its radio buttons gave that radio
// the keyboard; the card window is then free again.
TEST_F(SettingsWindowTest, EscClosesTheWindowFromItsRadioButtons) {
    // Each row holds a function rather than a radio, so its window opens only when the loop
    // reaches it, after the previous one has closed.
    const struct {
        const char* name;
        std::function<CButton*()> openRadio;
    } rows[] = {
        {"valuation",
         [&]() -> CButton* {
             auto* w = Open<WndNastaveniOceneniSkladovychPolozek>(EV_VALUATION_SETTINGS);
             return w ? &w->radios[1] : nullptr;
         }},
        {"selling prices",
         [&]() -> CButton* {
             auto* w = Open<WndNastaveniProdejnichCen>(EV_PRICE_SETTINGS);
             return w ? &w->roundings[2] : nullptr;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CButton* radio = row.openRadio();
        ASSERT_NE(nullptr, radio);
        CWnd* window = radio->GetParent();
        // The handle is copied while the window exists; after Esc the object may be gone, and only
        // the handle can still be asked about.
        const HWND handle = window->m_hWnd;
        plat::Click(radio, 8, 8);
        Pump();
        // Without the focus on the radio, the Esc below would not test the case this test is
        // about.
        ASSERT_EQ(static_cast<CWnd*>(radio), CWnd::GetFocus());
        EXPECT_EQ(BST_CHECKED, radio->GetCheck());
        // The key goes to the radio, not to the window, so the window must catch Esc on behalf of
        // its child.
        plat::KeyPress(radio, VK_ESCAPE);
        Pump();
        EXPECT_FALSE(::IsWindow(handle));
        EXPECT_FALSE(cards->InModalState());
    }
}

} // namespace
