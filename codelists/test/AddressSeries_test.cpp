// The address books and the document-series lists on a running company: new-record defaults,
// the delete warning, code look-ups with exact descriptions, the main window's openers, the
// series pick lists' filters, the renumbering-only list and the stock series list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ClosingWithEditOnItsWay.h"
#include "CodeListFixture.h"
#include "PageListCommands.h"
#include "app/CFakturaAplikace.h"
#include "codelists/AdresyLumoWnd.h"
#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CiselnikDokladuLumo.h"
#include "codelists/CodeListWindows.h"
#include "invoice/CHlavniOkno.h"
#include "lists/QuorvelDataComboWnd.h"
#include "ui/QuorvelLabelKind.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

const char kDeleteWarning[] = "Smazáním adresy, která byla použita při vystavení faktury";
const char kMenuWarning[] = "POZOR, NESPRÁVNÉ ZÁSAHY DO ČÍSELNÍKU";
const char kListWarning[] = "POZOR!\nČíselník dokladů slouží";

class AddressSeriesTest : public codelisttest::CodeListTest {
protected:
    AdresyMorvanikaWndModul* WarehouseBook(QuorvelDw* addresses) {
        const auto* settings = T().gFbManager->settings.get();
        CString folder = settings->GetDatabaseFile(), file;
        const int slash = folder.ReverseFind('\\');
        file = folder.Mid(slash + 1);
        folder = folder.Left(slash);
        AdresyMorvanikaWndModul* book = OpenWarehouseAddressBook(&Form(), addresses, folder, file);
        Pump();
        return book;
    }
    std::string NewestAddress(const char* column) {
        return Value((std::string("SELECT ") + column +
                      " FROM ADRESY WHERE INDEXZAZNAMU = (SELECT MAX(INDEXZAZNAMU) FROM ADRESY)")
                         .c_str());
    }
};

TEST_F(AddressSeriesTest, NewRecordDefaultsOfBothBooks) {
    Sql("UPDATE PARAMFAKTURA SET SPLATNOSTDNU = 21");
    ReloadStoreParamFaktura(T());
    // The invoicing-side book: "S" in the record while its row stays hidden.
    Form().OpenCustomerAddressBook();
    Pump();
    auto* book = dynamic_cast<AdresyLumoWnd*>(Form().AddressBookWindow());
    ASSERT_NE(nullptr, book);
    Key(book, VK_F2);
    EXPECT_EQ("S", NewestAddress("CENOVAKATEGORIE"));
    EXPECT_EQ("21", NewestAddress("SPLATNOSTDNI"));
    EXPECT_EQ("CZK", NewestAddress("MENAODB"));
    EXPECT_EQ("ČR", NewestAddress("STAT"));
    EXPECT_STREQ("", book->valueFields[8].GetText().GetString());
    book->DestroyWindow();
    Pump();

    // The warehouse-side book over an empty KATEGORIECEN: an empty category, shown.
    Sql("DELETE FROM KATEGORIECEN");
    QuorvelDw* addresses = Store("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    AdresyMorvanikaWndModul* warehouse = WarehouseBook(addresses);
    Key(warehouse, VK_F2);
    EXPECT_EQ("", NewestAddress("CENOVAKATEGORIE"));
    EXPECT_EQ("21", NewestAddress("SPLATNOSTDNI"));
    EXPECT_STREQ("21", warehouse->valueFields[9].GetText().GetString());
    EXPECT_STREQ("CZK", warehouse->valueFields[12].GetText().GetString());
    EXPECT_STREQ(U("Česká koruna").c_str(), plat::Cp1250ToUtf8(warehouse->currencyLabel.GetText()).c_str());
}

TEST_F(AddressSeriesTest, DeleteWarningComesBeforeTheDeleteQuestion) {
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Alfa', NEXT VALUE FOR SI_ADRESY)");
    Form().OpenCustomerAddressBook();
    Pump();
    auto* book = dynamic_cast<AdresyLumoWnd*>(Form().AddressBookWindow());
    ASSERT_NE(nullptr, book);
    responder.Answer(U(kDeleteWarning), IDOK);
    responder.Answer(U("Odstranit aktuální záznam ?"), IDNO);
    responder.Answer(U("Záznam nebyl odstraněn"), IDOK);
    Key(book, VK_DELETE);
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find(U(kDeleteWarning)));
    EXPECT_EQ(U("Odstranit aktuální záznam ?"), boxes[1]);
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM ADRESY"));
}

TEST_F(AddressSeriesTest, WarehouseBookTakesAChosenCodeWithItsExactDescription) {
    // "DS" would contain "S": the description is that of "S" itself.
    Sql("UPDATE KATEGORIECEN SET NAZEVKATEGORIE = 'DS', POPISKATEGORIE = 'Dealer S' WHERE NAZEVKATEGORIE = "
        "'S'");
    Sql("INSERT INTO KATEGORIECEN VALUES ('S', 'Standardní cena', 0, 0, NEXT VALUE FOR SI_KATEGORIECEN)");
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Alfa', NEXT VALUE FOR SI_ADRESY)");
    QuorvelDw* addresses = Store("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    AdresyMorvanikaWndModul* book = WarehouseBook(addresses);
    book->valueFields[8].SetFocus();
    Key(&book->valueFields[8], VK_F7);
    auto* pick = plat::FindWindowOfType<QuorvelDataComboWnd>();
    ASSERT_NE(nullptr, pick);
    QuorvelDw* categories = book->priceCategories.get();
    categories->currentPosition = categories->FindInColumn("Standardní", 1);
    ASSERT_GE(categories->currentPosition, 0);
    Code(book, EV_ADDRESS_PRICE_CATEGORY_CHOSEN);
    EXPECT_EQ("S", Value("SELECT CENOVAKATEGORIE FROM ADRESY"));
    EXPECT_STREQ("S", book->valueFields[8].GetText().GetString());
    EXPECT_EQ(U("Standardní cena"), plat::Cp1250ToUtf8(book->priceCategoryLabel.GetText()));
    pick->DestroyWindow();
    Pump();
    EXPECT_EQ(&book->valueFields[8], CWnd::GetFocus());
    EXPECT_TRUE(book->IsWindowEnabled());

    // A code removed from its list leaves the description empty.
    Sql("UPDATE ADRESY SET CENOVAKATEGORIE = 'X'");
    addresses->fbSql->ReloadCurrentRecord();
    book->ShowCurrentRecord();
    book->RefreshDescriptions();
    EXPECT_STREQ("", book->priceCategoryLabel.GetText().GetString());
}

TEST_F(AddressSeriesTest, WarehouseBookPickListsEditTheBooksOwnStoresForItsOwner) {
    using B = AdresyMorvanikaWndModul;
    struct Case {
        UINT button;
        CodeListKind kind;
        std::unique_ptr<QuorvelDw> B::*store;
        const char* title;
    } const cases[] = {
        {ADDRESS_PRICE_CATEGORY_BUTTON, CODE_LIST_PRICE_CATEGORIES, &B::priceCategories,
         "Číselník kategorií cen"},
        {ADDRESS_CUSTOMER_CATEGORY_BUTTON, CODE_LIST_CUSTOMER_CATEGORIES, &B::customerCategories,
         "Číselník kategorií zákazníků"},
        {ADDRESS_MARKETING_GROUP_BUTTON, CODE_LIST_MARKETING_GROUPS, &B::marketingGroups,
         "Číselník marketingových skupin zákazníků"},
        {ADDRESS_CURRENCY_BUTTON, CODE_LIST_CURRENCIES, &B::currencies, "Seznam měn"},
    };
    QuorvelDw* addresses = Store("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    AdresyMorvanikaWndModul* book = WarehouseBook(addresses);
    for (const Case& c : cases) {
        Command(book, c.button);
        auto* pick = plat::FindWindowOfType<QuorvelDataComboWnd>();
        ASSERT_NE(nullptr, pick) << c.title;
        Key(pick, VK_F7);
        auto* window = plat::FindWindowOfType<CodeListWndModul>();
        ASSERT_NE(nullptr, window) << c.title;
        EXPECT_EQ(c.kind, window->kind) << c.title;
        EXPECT_EQ((book->*c.store).get(), window->store) << c.title;
        EXPECT_EQ(&Form(), window->owner) << c.title;
        CString title;
        window->GetWindowText(title);
        EXPECT_STREQ(c.title, title.GetString());
        Key(window, VK_ESCAPE);
        EXPECT_EQ(nullptr, plat::FindWindowOfType<CodeListWndModul>()) << c.title;
        Key(pick, VK_ESCAPE);
        EXPECT_FALSE(Form().IsWindowEnabled()) << c.title; // still held by the book
    }
    Key(book, VK_ESCAPE);
    EXPECT_TRUE(Form().IsWindowEnabled());
}

TEST_F(AddressSeriesTest, ChoiceInAnEmptyWarehouseBookAsksForANewRecord) {
    QuorvelDw* addresses = Store("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    AdresyMorvanikaWndModul* book = WarehouseBook(addresses);
    responder.Answer(U("Pro pořízení nové věty stiskněte klávesu F2"), IDOK);
    Code(book, EV_ADDRESS_CURRENCY_CHOSEN);
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ADRESY"));
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

TEST_F(AddressSeriesTest, MainWindowOpenersHoldTheFormModalUntilClosed) {
    struct Case {
        UINT command;
        const char* title;
        const char* reportTitle;
        const char* box; // the warning shown after opening, or nullptr
    } const cases[] = {
        {37, "Adresář odběratelů", "Kontakty - odběratelé", nullptr},
        {40008, "Adresář odběratelů", "Kontakty - odběratelé", nullptr},
        {46, "Adresář odběratelů", "Kontakty - odběratelé", nullptr},
        {40087, "Číselník dokladů", "Seznam zkratek a číselných řad dokladů", kMenuWarning},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 2; ++round) {
            if (c.box)
                responder.Answer(U(c.box), IDOK);
            Command(&Form(), c.command);
            auto* list = plat::FindWindowOfType<QuorvelWndPageList>();
            ASSERT_NE(nullptr, list) << c.command;
            CString title;
            list->GetWindowText(title);
            EXPECT_STREQ(c.title, title.GetString());
            EXPECT_STREQ(c.reportTitle, list->reportTitle.GetString());
            EXPECT_FALSE(Form().IsWindowEnabled()) << c.command;
            Key(list, VK_ESCAPE);
            EXPECT_TRUE(Form().IsWindowEnabled()) << c.command;
            EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelWndPageList>());
        }
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

TEST_F(AddressSeriesTest, SeriesPickListsShowTheirTypeInEitherCase) {
    Sql("INSERT INTO CISELNIKDOKLADU VALUES ('Malá faktura', 'mf', 5, 'n', 0, NEXT VALUE FOR "
        "SI_CISELNIKDOKLADU)");
    Sql("INSERT INTO CISELNIKDOKLADU VALUES ('Hotově', 'ho', 3, 'h', 0, NEXT VALUE FOR SI_CISELNIKDOKLADU)");
    struct Case {
        bool (CHlavniOkno::*open)();
        int chooseCode;
        std::vector<const char*> names;
    } const cases[] = {
        {&CHlavniOkno::PickDocumentSeriesTypeN, EV_INVOICE_SERIES_CHOSEN_CODE, {"Faktura", "Malá faktura"}},
        {&CHlavniOkno::PickDocumentSeriesTypeH, EV_PAYMENT_SERIES_CHOSEN_CODE, {"Hotově", "Pokladna"}},
    };
    for (const Case& c : cases) {
        (Form().*c.open)();
        Pump();
        auto* pick = dynamic_cast<QuorvelDataComboWnd*>(Form().SeriesPickWindow());
        ASSERT_NE(nullptr, pick);
        EXPECT_EQ(c.chooseCode, pick->eventCode);
        EXPECT_EQ(EV_SERIES_LIST_REQUESTED, pick->editCode);
        ASSERT_EQ(static_cast<int>(c.names.size()), pick->list.GetCount());
        for (int i = 0; i < pick->list.GetCount(); ++i) {
            CString line;
            pick->list.GetText(i, line);
            EXPECT_EQ(0, line.Find(CString(c.names[static_cast<size_t>(i)])));
        }
        // F7 opens the series list over the pick list, with the pick list's filter kept.
        responder.Answer(U(kListWarning), IDOK);
        Code(&Form(), EV_SERIES_LIST_REQUESTED);
        auto* series = dynamic_cast<CiselnikDokladuLumo*>(Form().SeriesListWindow());
        ASSERT_NE(nullptr, series);
        EXPECT_EQ(2, series->list.GetCount());
        EXPECT_STREQ("Seznam zkratek a číselných řad vydaných faktur", series->reportTitle.GetString());
        EXPECT_FALSE(pick->IsWindowEnabled());
        Key(series, VK_ESCAPE);
        EXPECT_TRUE(pick->IsWindowEnabled());
        EXPECT_EQ(static_cast<int>(c.names.size()), pick->list.GetCount());
        pick->DestroyWindow();
        Pump();
    }
    // From the menu the list shows every series again.
    responder.Answer(U(kMenuWarning), IDOK);
    Command(&Form(), 40087);
    auto* all = dynamic_cast<CiselnikDokladuLumo*>(Form().SeriesListWindow());
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(6, all->list.GetCount());
}

TEST_F(AddressSeriesTest, SeriesListOnlyRenumbers) {
    responder.Answer(U(kMenuWarning), IDOK);
    Command(&Form(), 40087);
    auto* series = dynamic_cast<CiselnikDokladuLumo*>(Form().SeriesListWindow());
    ASSERT_NE(nullptr, series);
    const std::string count = Value("SELECT COUNT(*) FROM CISELNIKDOKLADU");
    // Keys that would add, copy, delete, search or print a series do nothing.
    const struct {
        UINT key;
        bool ctrl;
    } keys[] = {{VK_DELETE, false}, {VK_F2, false}, {VK_F3, false}, {VK_F4, false}, {VK_F6, false},
                {VK_F8, false},     {'C', true},    {'V', true},    {'X', true},    {VK_INSERT, false}};
    for (const auto& k : keys) {
        Key(series, k.key, k.ctrl);
        EXPECT_EQ(count, Value("SELECT COUNT(*) FROM CISELNIKDOKLADU")) << k.key;
        EXPECT_TRUE(series->IsWindowEnabled()) << k.key;
    }
    EXPECT_EQ(nullptr, series->reportWindow);
    EXPECT_EQ(nullptr, series->documentViewer);
    EXPECT_TRUE(series->valueFields[0].readOnly);

    // The number field takes digits only; leaving it stores the number at once.
    series->list.SetCurSel(0);
    Code(series, 1502);
    const int key = series->store->GetCurrentIndex();
    series->valueFields[2].SetFocus();
    series->valueFields[2].SetWindowText("");
    plat::TypeText(&series->valueFields[2], "4x2");
    Pump();
    EXPECT_STREQ("42", series->valueFields[2].GetText().GetString());
    series->list.SetFocus();
    Pump();
    CString sql;
    sql.Format("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE INDEXZAZNAMU = %d", key);
    EXPECT_EQ("42", Value(sql.GetString()));
}

TEST_F(AddressSeriesTest, StockSeriesListShowsItsTypeAndKeepsANewSeriesVisible) {
    Sql("INSERT INTO CISELNIKDOKLADUSKLAD VALUES ('Příjemka B', 'PB', 1, 'NSP', 0, NEXT VALUE FOR "
        "SI_CISELNIKDOKLADUSKLAD)");
    Sql("INSERT INTO CISELNIKDOKLADUSKLAD VALUES ('Výdejka B', 'VB', 1, 'NSV', 0, NEXT VALUE FOR "
        "SI_CISELNIKDOKLADUSKLAD)");
    const int issues =
        std::atoi(Value("SELECT COUNT(*) FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = 'NSV'").c_str());
    ASSERT_LT(issues, std::atoi(Value("SELECT COUNT(*) FROM CISELNIKDOKLADUSKLAD").c_str()));
    QuorvelDw* store = Store("CiselnikDokladuSklad", "SELECT * FROM CISELNIKDOKLADUSKLAD");
    auto* window = new CiselnikDokladuSklad(&Form(), 130, 200, 340, 9999, store, 502, SeriesListLabels(),
                                            SeriesListKinds(), {}, {22, 6, 12, 3}, {0, 1, 2, 3},
                                            {QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER, QLK_TEXT});
    window->restoreShownOnClose = 0;
    window->ShowWindow(SW_SHOW);
    Pump();
    EXPECT_STREQ("NSV", window->SeriesTypeText.GetString());
    EXPECT_EQ(issues, window->list.GetCount());
    EXPECT_FALSE(Form().IsWindowEnabled());
    Key(window, VK_F2);
    EXPECT_EQ("NSV", Value("SELECT TYPUHRADY FROM CISELNIKDOKLADUSKLAD WHERE INDEXZAZNAMU = (SELECT "
                           "MAX(INDEXZAZNAMU) FROM CISELNIKDOKLADUSKLAD)"));
    EXPECT_EQ(issues + 1, window->list.GetCount());
    window->BuildOwnPrintout();
    EXPECT_NE(-1, window->ownPrintoutText.Find("Výdejka B"));
    EXPECT_EQ(-1, window->ownPrintoutText.Find("Příjemka B"));
    window->DestroyWindow();
    Pump();
    EXPECT_TRUE(Form().IsWindowEnabled());
}

} // namespace

// Two stations on the company database: A the invoicing-side book over the global addresses, B the
// warehouse-side book over a store of a connection of its own; both opened before either edits.
class AddressBookTwoStationsTest : public AddressSeriesTest {
protected:
    void SetUp() override {
        AddressSeriesTest::SetUp();
        Sql("INSERT INTO ADRESY (NAZEVFIRMY, PSCODB, OBEC, INDEXZAZNAMU) VALUES ('Alfa', '60200', 'Brno', "
            "41)");
        OpenStations();
    }
    // Opens both books on customer 41, each reading it now.
    void OpenStations() {
        Form().OpenCustomerAddressBook();
        Pump();
        a = dynamic_cast<AdresyLumoWnd*>(Form().AddressBookWindow());
        ASSERT_NE(nullptr, a);
        const CompanyLogin login(T());
        ownedStores.push_back(
            std::make_unique<QuorvelDw>("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY", login.user,
                                        login.password, login.server, login.databaseFile, 3, true));
        // The other station's own desktop: its book is no child of this station's main window.
        station = new CFrameWnd;
        station->Create(nullptr, "Stanice B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 700, 600});
        const auto* settings = T().gFbManager->settings.get();
        const CString path = settings->GetDatabaseFile();
        const int slash = path.ReverseFind('\\');
        b = OpenWarehouseAddressBook(station, ownedStores.back().get(), path.Left(slash),
                                     path.Mid(slash + 1));
        Pump();
        ASSERT_NE(nullptr, b);
        ASSERT_TRUE(a->IsWindowEnabled());
        a->SelectRecordByIndex(41);
        b->SelectRecordByIndex(41);
    }
    // Types a text into a detail field, entered by a click, and leaves it with Tab.
    void TypeAndTab(QuorvelWndPageList* book, int row, const char* text) {
        ASSERT_TRUE(formtest::TypeIntoPanelField(*book, book->valueFields[row], text));
        Key(&book->valueFields[row], VK_TAB);
    }
    std::string Stored(const char* column) {
        return Value((std::string("SELECT ") + column + " FROM ADRESY WHERE INDEXZAZNAMU = 41").c_str());
    }

    void TearDown() override {
        CloseStations();
        AddressSeriesTest::TearDown();
    }
    void CloseStations() {
        // The book goes before the frame that owns it.
        plat::DestroyWindowsWhere([](CWnd* w) {
            return dynamic_cast<AdresyMorvanikaWndModul*>(w) != nullptr || dynamic_cast<AdresyLumoWnd*>(w);
        });
        Pump();
        if (station && ::IsWindow(station->m_hWnd))
            station->DestroyWindow();
        station = nullptr;
        a = nullptr;
        b = nullptr;
    }

    AdresyLumoWnd* a = nullptr;
    AdresyMorvanikaWndModul* b = nullptr;
    CFrameWnd* station = nullptr;
};

TEST_F(AddressBookTwoStationsTest, AnotherStationsChangeIsNeverWrittenOverWithoutTheBox) {
    const char kChanged[] = u8"mezitím změnila jiná stanice";
    TypeAndTab(a, 6, "Plzen");
    EXPECT_EQ("Plzen", Stored("OBEC"));
    // B read "Brno": its town goes over A's only when its user says so.
    responder.Answer(kChanged, IDYES);
    TypeAndTab(b, 6, "Kolin");
    std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find(u8"Údaj \"Obec\"")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("Plzen")) << boxes[0];
    EXPECT_EQ("Kolin", Stored("OBEC"));
    // The post code: B keeps the stored one (No, the preselected answer) and shows it.
    TypeAndTab(a, 5, "30100");
    responder.Answer(kChanged, IDNO);
    TypeAndTab(b, 5, "28002");
    EXPECT_EQ(1u, TakeBoxes().size());
    EXPECT_EQ("30100", Stored("PSCODB"));
    EXPECT_STREQ("30100", b->valueFields[5].GetText().GetString());
    // A field changed by each station is kept; Esc after stored fields writes nothing.
    TypeAndTab(b, 7, "777 123 456");
    TypeAndTab(a, 15, "VIP");
    Key(a, VK_ESCAPE);
    Key(b, VK_ESCAPE);
    EXPECT_EQ(nullptr, plat::FindWindowOfType<AdresyLumoWnd>());
    EXPECT_EQ("Kolin 30100 777 123 456 VIP",
              Stored("OBEC || ' ' || PSCODB || ' ' || TELEFONMAIL || ' ' || POZNAMKAODB"));
    EXPECT_TRUE(TakeBoxes().empty());
}

// Station A (the form's book over the company's global addresses) types the town and closes its
// book at once, its edit still on its way, after station B stored the town or the post code,
// through the event loop: A's town is stored, or the question about B's town comes before the close
// and its answer is carried out. So it is when the book's owner closes it, or a company switch
// reads the company's tables into new stores and deletes the one A's book shows, while the
// question is open; where B changed the town once more meanwhile, A is told its town was not
// stored.
TEST_F(AddressBookTwoStationsTest, ABookClosedWithItsEditOnItsWayStoresItOrAsksAboutIt) {
    responder.AnswerInsideModalLoop();
    for (const closingtest::Case& c : closingtest::Cases()) {
        SCOPED_TRACE(c.what);
        CloseStations();
        Sql("UPDATE ADRESY SET OBEC = 'Brno', PSCODB = '60200' WHERE INDEXZAZNAMU = 41");
        OpenStations();
        if (c.sameField)
            TypeAndTab(b, 6, "Plzen");
        else
            TypeAndTab(b, 5, "30100");
        TakeBoxes();
        if (c.answer)
            responder.Answer(u8"mezitím změnila jiná stanice", c.answer);
        if (c.changedAgain)
            responder.Answer(closingtest::KEPT_NOT_STORED, IDOK);
        const HWND closed = a->m_hWnd;
        closingtest::TypeAndClose(
            a, a->valueFields[6], "Kolin", c.close,
            [this, closed]() {
                // The switch reads every table of the company again into new stores; Esc comes after.
                EXPECT_TRUE(app->ReloadGlobalTables());
                ::PostMessage(closed, WM_KEYDOWN, VK_ESCAPE, 0);
            },
            c.changedAgain ? std::function<void()>(
                                 [this] { Sql("UPDATE ADRESY SET OBEC = 'Tabor' WHERE INDEXZAZNAMU = 41"); })
                           : nullptr,
            c.leave, c.answer != 0);
        Pump();
        EXPECT_FALSE(::IsWindow(closed));
        EXPECT_EQ(c.ownStored ? "Kolin" : c.changedAgain ? "Tabor" : "Plzen", Stored("OBEC"));
        EXPECT_EQ(c.sameField ? "60200" : "30100", Stored("PSCODB"));
        const std::vector<std::string> boxes = TakeBoxes();
        EXPECT_EQ(c.answer ? 1 : 0, std::count_if(boxes.begin(), boxes.end(),
                                                  [](const std::string& box) {
                                                      return box.find(u8"mezitím změnila jiná stanice") !=
                                                             std::string::npos;
                                                  }))
            << "asked once about the town B changed, else never";
        EXPECT_EQ(c.changedAgain ? 1 : 0,
                  std::count_if(boxes.begin(), boxes.end(), [](const std::string& box) {
                      return box.find(closingtest::KEPT_NOT_STORED) != std::string::npos;
                  }));
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.Unexpected().empty());
    }
}
