// The logistics menu and records window on a seeded company: opening from the stock card window
// with the application login, the captions per register, the period's records, new records,
// document numbering, the exact document filter, the number and date prompts, and a period change.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "PageListCommands.h"
#include "WarehouseWindowFixture.h"
#include "plat/testing.h"
#include "ui/PageListRules.h"
#include "warehouse/WndLogistikaMenu.h"
#include "warehouse/WndLogistikaSkladPolozky.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class LogisticsWindowTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        QuorvelDw* station = app->tables.gStoreObdobiSklad;
        WarehouseStationRecordOf(station, STATION_OBDOBI_SKLAD);
        station->currentPosition = STATION_OBDOBI_SKLAD;
        station->SetCurrentRecordTexts({"20250101", "20250131"}, {1, 2});
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
        cards->SendMessage(WM_COMMAND, CARD_LOGISTICS, 0);
        Pump();
        menu = plat::FindWindowOfType<WndLogistikaMenu>();
        ASSERT_NE(nullptr, menu);
    }
    // Opens a register through its menu button.
    WndLogistikaSkladPolozky* Register(UINT button) {
        menu->SendMessage(WM_COMMAND, button, 0);
        Pump();
        return plat::FindWindowOfType<WndLogistikaSkladPolozky>();
    }
    void Add(const char* table, int key, const std::string& document, int date) {
        Sql(std::string("INSERT INTO ") + table +
            " (INDEXZAZNAMU, DOKLADODESLANI, DATUMODESLANI, INDEXPOLOZKY) " + "VALUES (" +
            std::to_string(key) + ", '" + document + "', " + std::to_string(date) + ", 21)");
    }
    std::vector<int> ListedKeys(WndLogistikaSkladPolozky* w) {
        std::vector<int> keys;
        for (int i = 0; i < w->list.GetCount(); ++i)
            keys.push_back(static_cast<QuorvelDwRecord*>(w->list.GetItemDataPtr(i))->index);
        return keys;
    }
    // Chooses the first line of the window's open pick list.
    void ChooseFirst(WndLogistikaSkladPolozky* w) {
        auto* pick = dynamic_cast<QuorvelDataComboWnd*>(CWnd::FromHandle(w->pickList));
        ASSERT_NE(nullptr, pick);
        pick->list.SetCurSel(0);
        plat::KeyPress(&pick->list, VK_RETURN);
        Pump();
    }
    // Types the text into the input box and accepts it.
    void Enter(HWND box, const char* text) {
        auto* prompt = dynamic_cast<QuorvelInputBox*>(CWnd::FromHandle(box));
        ASSERT_NE(nullptr, prompt);
        prompt->SetInputText(text);
        prompt->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
        Pump();
    }
    std::string Cell(WndLogistikaSkladPolozky* w, int column) {
        return U(w->store->GetCurrentRecord()[column]);
    }

    WndSeznamSkladovychPolozek* cards = nullptr;
    WndLogistikaMenu* menu = nullptr;
};

TEST_F(LogisticsWindowTest, EachRegisterOpensWithItsCaptionsOnTheApplicationLogin) {
    EXPECT_TRUE(cards->InModalState());
    struct Case {
        UINT button;
        int kind;
        const char* table;
        const char* saleDate;
        const char* salePartner;
    } cases[] = {{3, 3, "LOGIST_PRODEJNA", "Prodáno dne:", "komu:"},
                 {4, 4, "LOGIST_SKLAD", "Prodáno dne:", "komu:"},
                 {5, 2, "LOGIST_OBAL", "Vyřazeno dne:", "kde:"},
                 {6, 1, "LOGIST_KOMISE_V", "Prodáno dne:", "komu:"},
                 {7, 0, "LOGIST_KOMISE_P", "Prodáno dne:", "komu:"}};
    for (const Case& c : cases) {
        WndLogistikaSkladPolozky* w = Register(c.button);
        ASSERT_NE(nullptr, w) << c.table;
        EXPECT_EQ(c.kind, w->registerKind);
        EXPECT_EQ(c.table, U(w->store->GetTableName()));
        CString label;
        w->nameLabels[LG_DATUMVYDEJE].GetWindowText(label);
        EXPECT_EQ(U(c.saleDate), U(label)) << c.table;
        w->nameLabels[LG_ADRESAVYDEJ].GetWindowText(label);
        EXPECT_EQ(U(c.salePartner), U(label)) << c.table;
        for (QuorvelDw* s : {w->store, w->itemStore, w->addressStore, w->seriesStore, menu->itemStore})
            EXPECT_EQ(GetDbUserName().str(), s->fbSql->GetUser().str());
        CString caption;
        w->GetWindowText(caption);
        EXPECT_NE(std::string::npos, caption.str().find("za období od: 01.01.2025 do: 31.01.2025"));
        EXPECT_TRUE(menu->InModalState());
        w->DestroyWindow();
        Pump();
        EXPECT_FALSE(menu->InModalState());
    }
    menu->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(cards->InModalState());
}

// The warehouse windows as a user sees them: the size their window has, whole texts, no control out
// of its window or under another, the list headings inside the painted panel, and the register's
// list marking the record its form shows, its detail rows in three painted groups.
TEST_F(LogisticsWindowTest, WindowsShowTheirSizeAndWholeTexts) {
    Add("LOGIST_KOMISE_P", 1, "PK 1", 20250105);
    Add("LOGIST_KOMISE_P", 2, "PK 1", 20250105);
    Add("LOGIST_KOMISE_P", 3, "PK 2", 20250118);
    struct Row {
        const char* name;
        std::function<QuorvelWndPageList*()> open;
        int width, height; // the outer size, 0 when the window's own rows decide it
        std::vector<CWnd*> headings;
    } const rows[] = {
        {"stock cards",
         [&]() -> QuorvelWndPageList* { return cards; },
         0,
         0,
         {&cards->nameHeading, &cards->unitHeading, &cards->priceHeading}},
        // The registers differ in their captions; the consignment received stays open below.
        {"shop register", [&]() -> QuorvelWndPageList* { return Register(3); }, 1024, 735, {}},
        {"store register", [&]() -> QuorvelWndPageList* { return Register(4); }, 1024, 735, {}},
        {"packaging register", [&]() -> QuorvelWndPageList* { return Register(5); }, 1024, 735, {}},
        {"consignment handed", [&]() -> QuorvelWndPageList* { return Register(6); }, 1024, 735, {}},
        {"consignment received", [&]() -> QuorvelWndPageList* { return Register(7); }, 1024, 735, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuorvelWndPageList* window = row.open();
        ASSERT_NE(nullptr, window);
        Pump();
        EXPECT_EQ("", plat::LayoutFaultText(window));
        RECT outer;
        window->GetWindowRect(&outer);
        if (row.width) {
            EXPECT_EQ(row.width, outer.right - outer.left);
            EXPECT_EQ(row.height, outer.bottom - outer.top);
        }
        std::vector<CWnd*> headings = row.headings;
        if (auto* w = dynamic_cast<WndLogistikaSkladPolozky*>(window))
            headings = {&w->dateHeading, &w->documentHeading, &w->itemHeading, &w->partnerHeading};
        // The panel's grey face begins 10 pixels in; its border must not cross a heading.
        for (CWnd* heading : headings) {
            RECT r;
            heading->GetWindowRect(&r);
            window->ScreenToClient(&r);
            EXPECT_GT(r.top, 10);
        }
        if (window != cards && &row != &rows[std::size(rows) - 1]) {
            window->DestroyWindow();
            Pump();
        }
    }
    auto* w = plat::FindWindowOfType<WndLogistikaSkladPolozky>();
    ASSERT_NE(nullptr, w);
    // The marked line is the record of the form and of the status line.
    const int line = w->list.GetCurSel();
    ASSERT_GE(line, 0);
    EXPECT_EQ(static_cast<QuorvelDwRecord*>(w->list.GetItemDataPtr(line))->index,
              w->store->GetCurrentIndex());
    CString status, document;
    w->statusLine.GetWindowText(status);
    w->valueFields[LG_DOKLADODESLANI].GetWindowText(document);
    EXPECT_EQ(U((std::to_string(line + 1) + ". záznam z 3 záznamů").c_str()), U(status));
    EXPECT_EQ(U(w->store->GetCurrentRecord()[LG_DOKLADODESLANI]), U(document));
    // Delivery, return and sale stand in their own painted groups, the list under them.
    const plat::Pixels image = plat::Grab(w);
    EXPECT_EQ(w->gdi->colors[21], image.At(24, 100));
    EXPECT_EQ(w->gdi->colors[15], image.At(24, 200));
    EXPECT_EQ(w->gdi->colors[16], image.At(24, 320));
    RECT list;
    w->list.GetWindowRect(&list);
    w->ScreenToClient(&list);
    EXPECT_GT(list.top, 371);
}

// The register's headings as painted: the text of "Datum", "Doklad", "Položka" and "Firma" each
// begins where the list paints the beginning of its column.
TEST_F(LogisticsWindowTest, HeadingsStandOverTheBeginningsOfTheirColumns) {
    Add("LOGIST_KOMISE_P", 1, "PK 1", 20250105);
    auto* w = Register(7);
    ASSERT_NE(nullptr, w);
    ASSERT_GT(w->list.GetCount(), 0);
    const plat::Pixels image = plat::Grab(w);
    RECT list;
    w->list.GetWindowRect(&list);
    w->ScreenToClient(&list);
    const std::vector<plat::ListCell> cells = plat::ListLineCells(&w->list, 0);
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ("Cihla", U(cells[2].text));
    CWnd* const headings[] = {&w->dateHeading, &w->documentHeading, &w->itemHeading, &w->partnerHeading};
    for (int i = 0; i < 4; ++i) {
        RECT r;
        headings[i]->GetWindowRect(&r);
        w->ScreenToClient(&r);
        // The first dark pixel of the heading's text, inside the button's frame.
        int text = -1;
        for (int x = r.left + 3; x < r.right - 3 && text < 0; ++x)
            for (int y = r.top + 3; y < r.bottom - 3; ++y) {
                const COLORREF c = image.At(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) {
                    text = x;
                    break;
                }
            }
        // The list paints its lines 3 pixels in from its left edge.
        EXPECT_NEAR(list.left + 3 + cells[i].left, text, 5.0) << "heading " << i;
    }
}

TEST_F(LogisticsWindowTest, ListsThePeriodAndNumbersNewRecordsFromTheSeries) {
    Add("LOGIST_KOMISE_P", 1, "PK 9", 20250131);
    Add("LOGIST_KOMISE_P", 2, "PK 8", 20250101);
    Add("LOGIST_KOMISE_P", 3, "PK 7", 20241231);
    Add("LOGIST_KOMISE_P", 4, "PK 10", 20250131);
    WndLogistikaSkladPolozky* w = Register(7);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ((std::vector<int>{2, 4, 1}), ListedKeys(w)) << "both end days, by date and document text";
    w->DestroyWindow();
    Pump();

    // An empty register: the first record gets today, the next copies document, date and partner.
    WndLogistikaSkladPolozky* obal = Register(5);
    ASSERT_NE(nullptr, obal);
    obal->OnButNovy();
    Pump();
    ASSERT_EQ(1, obal->store->recordCount);
    EXPECT_EQ(std::to_string(TodayInt()), Scalar("SELECT DATUMODESLANI FROM LOGIST_OBAL"));
    obal->PickNumber();
    Pump();
    ChooseFirst(obal);
    EXPECT_EQ("VO 1", Cell(obal, LG_DOKLADODESLANI));
    Sql("UPDATE LOGIST_OBAL SET ADRESAODESLANI = 5");
    obal->store->viewOrder[0]->cells[LG_ADRESAODESLANI].lVal = 5;
    obal->OnButNovy(); // ends the entry of the first record
    obal->OnButNovy();
    Pump();
    ASSERT_EQ(2, obal->store->recordCount);
    EXPECT_EQ("VO 1", Cell(obal, LG_DOKLADODESLANI));
    EXPECT_EQ("2",
              Scalar("SELECT COUNT(*) FROM LOGIST_OBAL WHERE DOKLADODESLANI = 'VO 1' AND ADRESAODESLANI = 5 "
                     "AND DATUMODESLANI = " +
                     std::to_string(TodayInt())));
    // Numbering the same record twice takes two numbers; the record keeps the last.
    obal->PickNumber();
    Pump();
    ChooseFirst(obal);
    obal->PickNumber();
    Pump();
    ChooseFirst(obal);
    EXPECT_EQ("VO 3", Cell(obal, LG_DOKLADODESLANI));
    EXPECT_EQ("4", Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NLGO'"));
}

TEST_F(LogisticsWindowTest, RecomputationFiltersPromptsAndPeriodChange) {
    Add("LOGIST_KOMISE_P", 1, "PK 1", 20250110);
    Add("LOGIST_KOMISE_P", 2, "pk 1", 20250111);
    Add("LOGIST_KOMISE_P", 3, "PK 1 ", 20250112);
    Sql("UPDATE LOGIST_KOMISE_P SET MNOZSTVI_ODESL = 2, CENAMJ_ODESL = 1.5, MNOZSTVI_VRAC = 1, "
        "MNOZSTVI_VYDEJ = 4 WHERE INDEXZAZNAMU = 1");
    WndLogistikaSkladPolozky* w = Register(7);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(w->SelectRecordByIndex(1));
    w->Recompute();
    EXPECT_EQ("-3.000", U(w->valueFields[LG_MNOZSTVI_ZUST].GetText()));
    EXPECT_EQ("-4.50", U(w->valueFields[LG_CENACELK_ZUST].GetText()));
    EXPECT_EQ("-4.50000", Scalar("SELECT CENACELK_ZUST FROM LOGIST_KOMISE_P WHERE INDEXZAZNAMU = 1"));
    EXPECT_EQ("3.00000", Scalar("SELECT CENACELK_ODESL FROM LOGIST_KOMISE_P WHERE INDEXZAZNAMU = 1"));

    // The document filter compares the whole text exactly.
    w->FilterByDocument();
    Pump();
    Enter(w->documentPrompt, "PK 1");
    EXPECT_EQ((std::vector<int>{1}), ListedKeys(w));
    w->ShowEveryRecord();

    // Bad inputs keep their prompts open.
    responder.Answer(U("Zadejte číslo příjemky"), IDOK);
    w->AskDocumentNumber(EVL_PRINT_DETAILED);
    Pump();
    Enter(w->numberPrompt, "");
    responder.Answer(U("Zadaná příjemka číslo PK 1' OR '1'='1 nebyla nalezena"), IDOK);
    Enter(w->numberPrompt, "PK 1' OR '1'='1");
    EXPECT_TRUE(WndLogistikaSkladPolozky::Open(w->numberPrompt));
    CWnd::FromHandle(w->numberPrompt)->DestroyWindow();
    Pump();
    gTodayYmd2 = 20250120;
    responder.Answer(U("Zadejte datum ke dni inventury"), IDOK);
    responder.Answer(U("Zadejte datum ke dni inventury"), IDOK);
    w->AskInventoryDate(EVL_INVENTORY_ALL);
    Pump();
    Enter(w->datePrompt, "31.02.2025");
    Enter(w->datePrompt, "");
    EXPECT_TRUE(WndLogistikaSkladPolozky::Open(w->datePrompt));
    EXPECT_EQ(20250120, gTodayYmd2);
    CWnd::FromHandle(w->datePrompt)->DestroyWindow();
    Pump();

    // A new period reopens the same register.
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    station->currentPosition = STATION_OBDOBI_SKLAD;
    station->SetCurrentRecordTexts({"20250111", "20250112"}, {1, 2});
    w->PeriodChanged();
    Pump();
    WndLogistikaSkladPolozky* again = plat::FindWindowOfType<WndLogistikaSkladPolozky>();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, again->registerKind);
    EXPECT_EQ((std::vector<int>{2, 3}), ListedKeys(again));
}

// Quantities and prices are stored in NUMERIC(13,5) columns, which hold less than 10^8 in
// magnitude: a typed amount beyond that is refused with the field's box on every command, which
// then does not run, and one inside it is stored.
TEST_F(LogisticsWindowTest, AmountBeyondItsColumnsRangeIsRefusedBeforeEveryCommand) {
    struct Field {
        int row;
        const char* column;
        const char* typed;
        const char* stored; // nullptr: refused
    } const fields[] = {
        {LG_MNOZSTVI_ODESL, "MNOZSTVI_ODESL", "99999999.999", "99999999.99900"},
        {LG_MNOZSTVI_ODESL, "MNOZSTVI_ODESL", "100000000", nullptr},
        {LG_CENAMJ_ODESL, "CENAMJ_ODESL", "-123456789", nullptr},
    };
    // Keys above those the table's sequence gives to new records.
    Add("LOGIST_KOMISE_P", 901, "PK 1", 20250110);
    Add("LOGIST_KOMISE_P", 902, "PK 2", 20250111);
    responder.AnswerInsideModalLoop();
    for (const Field& f : fields) {
        for (const formtest::PageListCommand& w : formtest::PageListCommands(false)) {
            SCOPED_TRACE(std::string(f.typed) + " " + w.what);
            Sql("UPDATE LOGIST_KOMISE_P SET MNOZSTVI_ODESL = 1, CENAMJ_ODESL = 1");
            WndLogistikaSkladPolozky* window = Register(7);
            ASSERT_NE(nullptr, window);
            const HWND handle = window->m_hWnd;
            ASSERT_TRUE(window->SelectRecordByIndex(902)); // the list's second line
            QuorvelCLabel& field = window->valueFields[f.row];
            ASSERT_TRUE(formtest::TypeIntoPanelField(*window, field, f.typed));
            const std::string stored =
                "SELECT " + std::string(f.column) + " FROM LOGIST_KOMISE_P WHERE INDEXZAZNAMU = 902";
            if (!f.stored)
                responder.Answer(u8"je mimo rozsah, který lze uložit (od -99999999", IDOK);
            else if (w.box)
                responder.Answer(w.box, IDOK);
            formtest::RunPageListCommand(w, *window, field);
            if (f.stored) {
                EXPECT_EQ(f.stored, Scalar(stored));
            } else {
                ASSERT_TRUE(::IsWindow(handle));
                EXPECT_EQ(&field, CWnd::GetFocus());
                EXPECT_EQ(f.typed, U(field.GetText()));
                EXPECT_EQ(902, PageListCurrentIndex(*window->store));
                EXPECT_EQ("1.00000", Scalar(stored));
                field.SetWindowText("1");
            }
            EXPECT_TRUE(responder.PendingAnswers().empty());
            for (const plat::MessageBoxRecord& box : responder.Unexpected())
                ADD_FAILURE() << "unexpected box: " << box.textUtf8;
            plat::DestroyWindowsWhere([](CWnd* c) { return dynamic_cast<WndLogistikaSkladPolozky*>(c); });
            Pump();
            responder.Clear();
        }
    }
}

// A total is the quantity times the unit price, and what remains at the partner and its value
// follow from the quantities: all stored in NUMERIC(13,5) columns. A typed quantity or price that
// would take one of them beyond its column is refused on leaving with the field's box, which names
// the values the field may take; nothing is written. One within is stored with its totals.
TEST_F(LogisticsWindowTest, AValueThatWouldTakeATotalBeyondItsColumnIsRefusedBeforeAnythingIsWritten) {
    const std::string kRow =
        "SELECT MNOZSTVI_ODESL || ' ' || CENAMJ_ODESL || ' ' || CENACELK_ODESL || ' ' || MNOZSTVI_VRAC || ' ' "
        "|| CENAMJ_VRAC || ' ' || CENACELK_VRAC || ' ' || MNOZSTVI_VYDEJ || ' ' || CENAMJ_VYDEJ || ' ' || "
        "CENACELK_VYDEJ || ' ' || MNOZSTVI_ZUST || ' ' || CENACELK_ZUST FROM LOGIST_KOMISE_P WHERE "
        "INDEXZAZNAMU = 902";
    struct Case {
        const char* what;
        const char* record; // the typed cells set, the others 0
        int row;
        const char* typed;
        const char* range;  // the refusal's range; nullptr: stored
        const char* stored; // the row after a value stored
    } const cases[] = {
        {"a delivered quantity at 10000", "MNOZSTVI_ODESL = 10, CENAMJ_ODESL = 10000", LG_MNOZSTVI_ODESL, "100000",
         "(od -9999.999 do 9999.999)", nullptr},
        {"a delivered quantity within", "MNOZSTVI_ODESL = 10, CENAMJ_ODESL = 10000", LG_MNOZSTVI_ODESL, "9999", nullptr,
         "9999.00000 10000.00000 99990000.00000 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000 9999.00000 "
         "99990000.00000"},
        {"a unit price for 99999999 delivered", "MNOZSTVI_ODESL = 99999999, CENAMJ_ODESL = 1", LG_CENAMJ_ODESL, "99999999",
         "(od -1.00 do 1.00)", nullptr},
        {"a return taking the remaining value beyond", "MNOZSTVI_ODESL = 10000000, CENAMJ_ODESL = 5", LG_MNOZSTVI_VRAC,
         "30000000", "(od -9999999.999 do 29999999.999)", nullptr},
        {"a sale price for 1000 sold", "MNOZSTVI_ODESL = 5000, CENAMJ_ODESL = 1, MNOZSTVI_VYDEJ = 1000", LG_CENAMJ_VYDEJ, "100001",
         "(od -99999.99 do 99999.99)", nullptr},
    };
    Add("LOGIST_KOMISE_P", 901, "PK 1", 20250110);
    Add("LOGIST_KOMISE_P", 902, "PK 2", 20250111);
    responder.AnswerInsideModalLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("UPDATE LOGIST_KOMISE_P SET MNOZSTVI_ODESL = 0, CENAMJ_ODESL = 0, MNOZSTVI_VRAC = 0, CENAMJ_VRAC = 0, "
            "MNOZSTVI_VYDEJ = 0, CENAMJ_VYDEJ = 0");
        Sql(std::string("UPDATE LOGIST_KOMISE_P SET ") + c.record);
        Sql("UPDATE LOGIST_KOMISE_P SET CENACELK_ODESL = MNOZSTVI_ODESL * CENAMJ_ODESL, CENACELK_VRAC = "
            "MNOZSTVI_VRAC * CENAMJ_VRAC, CENACELK_VYDEJ = MNOZSTVI_VYDEJ * CENAMJ_VYDEJ, MNOZSTVI_ZUST = "
            "MNOZSTVI_ODESL - MNOZSTVI_VRAC - MNOZSTVI_VYDEJ");
        Sql("UPDATE LOGIST_KOMISE_P SET CENACELK_ZUST = MNOZSTVI_ZUST * CENAMJ_ODESL");
        const std::string before = Scalar(kRow);
        WndLogistikaSkladPolozky* window = Register(7);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(window->SelectRecordByIndex(902));
        QuorvelCLabel& field = window->valueFields[c.row];
        ASSERT_TRUE(formtest::TypeIntoPanelField(*window, field, c.typed));
        if (c.range)
            responder.Answer(std::string(u8"Číslo \"") + c.typed + u8"\" je mimo rozsah, který lze uložit " +
                                 c.range,
                             IDOK);
        plat::KeyPress(&field, VK_TAB);
        Pump();
        EXPECT_TRUE(responder.PendingAnswers().empty());
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        if (c.range) {
            EXPECT_EQ(&field, CWnd::GetFocus());
            EXPECT_EQ(before, Scalar(kRow));
        } else {
            EXPECT_EQ(c.stored, Scalar(kRow));
        }
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<WndLogistikaSkladPolozky*>(w); });
        Pump();
        EXPECT_EQ(c.range ? before : c.stored, Scalar(kRow));
        responder.Clear();
    }
}

} // namespace
