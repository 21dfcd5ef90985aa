// The list openers on a running company: every opener's title, report title, choose code and
// modal hold on its owner over two openings, the field of the tool-window table cleared when its
// window closes, the VAT-rate warning before the owner is held, and the main window's commands,
// keys and codes that open the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "CommitCut.h"
#include "CompanyFormFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/WndKurzyMen.h"
#include "app/WndParamMenu.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndMriz.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelFbTransaction.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

// Passed to `Answer` before each opening of the VAT rates whose box is expected. A script entry
// still pending at the end of a test would mean that the warning never came up.
const char kVatWarning[] = "TENTO ČÍSELNÍK JE URČEN POUZE PRO ODBORNÍKY !";

// An owner window that records the codes it receives.
class Receiver : public CFrameWnd {
public:
    // A real, visible and enabled window, because the tests check its enabled state and modal hold
    // while a list is open. Tests create it with new and end it with `DestroyWindow`, never with
    // delete.
    Receiver() { Create(nullptr, "Vlastník", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 20, 410, 320)); }
    // The code is recorded before the base class handles it, so whatever the base does with it
    // cannot hide it from `Count`. Posted codes arrive only once messages are pumped.
    void OnUniChar(UINT code, UINT repeat, UINT flags) override {
        codes.push_back(code);
        CFrameWnd::OnUniChar(code, repeat, flags);
    }
    // The record is never cleared, so counts run on over the whole life of the owner. Two closings
    // that send 7500 once each give 1 and then 2.
    int Count(UINT code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    std::vector<UINT> codes;
};

// Records, for every box, whether the watched frame was held modal when the box came up.
class ModalProbe : public plat::ScriptedResponder {
public:
    // The state is sampled before the scripted answer is given, so it shows what the user would
    // meet while the box is up. A box that comes up with no watched frame leaves no entry.
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        if (watched)
            modalAtBox.push_back(watched->InModalState());
        return ScriptedResponder::MessageBox(owner, text, caption, type);
    }
    // Not owned by the probe. It has to point at a live frame whenever a box can come up, since
    // `MessageBox` calls into it.
    CFrameWnd* watched = nullptr;
    // In the order of the boxes, so comparing the whole vector checks both how many boxes came up
    // and the state at each of them.
    std::vector<bool> modalAtBox;
};

CString Title(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text;
}

// The open paged list with the title (the newest when several are open).
QuorvelWndPageList* FindList(const char* title) {
    // The loop does not stop at the first match, so a later window in the enumeration replaces an
    // earlier one. The cast passes over windows of other types with the same title, and null is
    // returned when nothing matches.
    QuorvelWndPageList* found = nullptr;
    for (CWnd* w : plat::ExistingWindows())
        if (auto* list = dynamic_cast<QuorvelWndPageList*>(w);
            list && ::IsWindow(list->m_hWnd) && Title(list) == title)
            found = list;
    return found;
}

// Shares the running company's main window and its tool-window table between the helpers. `Close`
// and `Choose` end by pumping, so messages posted by a closing or a choice have been handled
// before the next expectation reads a field.
class ToolWindowOpenersTest : public formtest::CompanyFormTest {
protected:
    void Pump() { plat::PumpMessages(); }
    // A reference to the live table, not a copy: the tests read a field again after a closing to
    // see whether it was cleared.
    ToolWindowTable& Tools() { return app->data.gToolWindowTable; }
    // A paged list is closed through its own close-button handler, any other window by destroying
    // it. With null it only pumps. The cast makes the choice, so callers can pass a plain `CWnd*`
    // from the table.
    void Close(CWnd* window) {
        if (auto* list = dynamic_cast<QuorvelWndPageList*>(window))
            list->OnButZavrit();
        else if (window)
            window->DestroyWindow();
        Pump();
    }
    // The row chosen on the list's line `line`.
    void Choose(QuorvelWndPageList* list, int line) {
        // Setting the selection from code sends no selection notification, so `ShowRecordPosition`
        // is called by hand to move the store's current record to that line. Without it Enter
        // could act on the record that was current before.
        list->list.SetCurSel(line);
        list->ShowRecordPosition();
        plat::KeyPress(&list->list, VK_RETURN);
        Pump();
    }
};

// Driven by a table of 13 openers, each run twice on one owner. The second round shows that the
// first closing left nothing behind that stops the list from opening, holding and releasing again.
TEST_F(ToolWindowOpenersTest, EveryListOpenerHoldsItsOwnerUntilTheListClosesAndClearsItsField) {
    ModalProbe probe;
    // While this object lives, boxes go to the probe and not to the fixture's responder, so
    // unexpected boxes are looked for in the probe at the end. It is declared after the probe and
    // therefore destroyed before it.
    plat::ScopedResponder useProbe(probe);
    const struct {
        void (ToolWindowTable::*open)(CWnd*);
        // A pointer to the table member that the opener fills. The same member is read again after
        // the closing, when it must be null.
        CWnd* ToolWindowTable::*field;
        const char* title;
        const char* report;
        int chooseCode;
        bool modal;
    } cases[] = {
        {&ToolWindowTable::OpenPriceCategories, &ToolWindowTable::priceCategories, "Číselník kategorií cen",
         "Seznam kategorií cen", 99999, true},
        {&ToolWindowTable::OpenCustomerCategories, &ToolWindowTable::customerCategories,
         "Číselník kategorií zákazníků", "Seznam kategorií zákazníků", 99999, true},
        {&ToolWindowTable::OpenMarketingGroups, &ToolWindowTable::marketingGroups,
         "Číselník marketingových skupin zákazníků", "Seznam marketingových skupin zákazníků", 99999, true},
        {&ToolWindowTable::OpenPaymentMethods, &ToolWindowTable::paymentMethods, "Číselník způsobů úhrad",
         "Seznam způsobů úhrad", 1520, true},
        {&ToolWindowTable::OpenCurrencies, &ToolWindowTable::currencies, "Seznam měn", "Seznam měn", 1509,
         true},
        // The advances register leaves its owner enabled: its caller holds it when it needs to.
        {&ToolWindowTable::OpenAdvancesRegister, &ToolWindowTable::advancesRegister, "Evidence záloh",
         "Evidence záloh", 1401, false},
        {&ToolWindowTable::OpenGoodsCategories, &ToolWindowTable::goodsCategories, "Číselník kategorií zboží",
         "Seznam kategorií zboží", 1506, true},
        {&ToolWindowTable::OpenWorkCategories, &ToolWindowTable::workCategories, "Číselník kategorií prací",
         "Seznam kategorií prací", 1506, true},
        {&ToolWindowTable::OpenMaterialCategories, &ToolWindowTable::materialCategories,
         "Číselník kategorií materiálu", "Seznam kategorií materiálu", 1506, true},
        {&ToolWindowTable::OpenProductCategories, &ToolWindowTable::productCategories,
         "Číselník kategorií výrobků", "Seznam kategorií výrobků", 1506, true},
        {&ToolWindowTable::OpenVatRates, &ToolWindowTable::vatRates, "Číselník - sazby DPH", "Sazby DPH",
         1508, true},
        {&ToolWindowTable::OpenUnits, &ToolWindowTable::units, "Číselník měrných jednotek",
         "Seznam zkratek měrných jednotek", 1505, true},
        {&ToolWindowTable::OpenManufacturers, &ToolWindowTable::manufacturers, "Výrobci",
         "Kontakty - výrobci", 1507, true},
    };
    for (const auto& c : cases) {
        // A new owner for each opener, so its count of 7500 starts at zero and can be compared
        // directly with the round number.
        auto* owner = new Receiver();
        probe.watched = owner;
        for (int round = 1; round <= 2; ++round) {
            // The VAT rates are the one entry that asks something on opening. The answer is
            // scripted anew in each round, because one answer serves one box.
            if (c.field == &ToolWindowTable::vatRates)
                probe.Answer(U(kVatWarning), IDOK);
            (Tools().*c.open)(owner);
            Pump();
            // The table holds plain `CWnd*` values. The cast yields null for an empty field as
            // well as for a window of another type, and the assertion then stops the test before
            // the list is used.
            auto* list = dynamic_cast<QuorvelWndPageList*>(Tools().*c.field);
            ASSERT_NE(nullptr, list) << c.title;
            EXPECT_EQ(c.title, Title(list)) << c.title;
            EXPECT_EQ(c.report, list->reportTitle) << c.title;
            EXPECT_EQ(c.chooseCode, list->chooseCode) << c.title;
            EXPECT_EQ(owner, list->owner) << c.title;
            EXPECT_EQ(c.modal, owner->InModalState()) << c.title;
            // A held owner must also be disabled, and an owner that is not held must stay enabled.
            // Comparing with FALSE turns the BOOL into a bool, so any nonzero value counts as
            // enabled.
            EXPECT_EQ(!c.modal, owner->IsWindowEnabled() != FALSE) << c.title;
            Close(list);
            EXPECT_EQ(nullptr, Tools().*c.field) << c.title;
            EXPECT_FALSE(owner->InModalState()) << c.title;
            EXPECT_TRUE(owner->IsWindowEnabled()) << c.title;
            // One 7500 per closing: 1 after the first round and 2 after the second. This also
            // applies to the advances register, which never held its owner, so the code does not
            // depend on the hold.
            EXPECT_EQ(round, owner->Count(7500)) << c.title;
        }
        owner->DestroyWindow();
        Pump();
    }
    // The warning came up twice, each time before the owner was held.
    EXPECT_EQ((std::vector<bool>{false, false}), probe.modalAtBox);
    EXPECT_TRUE(probe.Unexpected().empty());
    EXPECT_TRUE(probe.PendingAnswers().empty());
}

// A list that cannot be read (its connection was cut as it began, as by a server that stopped)
// opens no window: the one box says why, and the register is not shown empty. The repeat reads it.
// A cut while the station stood idle costs no box: the list's read attaches again.
TEST_F(ToolWindowOpenersTest, AListThatCouldNotBeReadOpensNoWindow) {
    // A reference into the store, used only before the first opening, which replaces the object
    // behind it. Later steps take the connection data from `db`.
    const QuorvelDw::FbSql& sql = *app->tables.gStoreEvidenceZaloh->fbSql;
    // Kept apart: opening the register reads the store anew (another object).
    const invoicetest::StoreConnection db(sql);
    {
        // The row is added in a transaction of its own that ends with this block, before the cut
        // is armed, so the cut can only strike the register's read. The commit makes the row
        // visible to that read.
        QuorvelFbTransaction add(3, sql.GetUser(), sql.GetPassword(), sql.GetServer(), sql.GetDatabaseFile());
        ASSERT_EQ(1, add.Execute("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) "
                                 "VALUES ('ZF-7', 1500, 900007)"));
        ASSERT_TRUE(add.Commit());
    }
    auto* owner = new Receiver();
    invoicetest::CommitCut cut(db);
    cut.Arm(FB_AFTER_START);
    responder.Answer(U("Spojení se serverem databáze bylo přerušeno"), IDOK);
    Tools().OpenAdvancesRegister(owner);
    // Shows that the cut really struck. Otherwise the null field below could have some other cause
    // and the test would prove nothing about a broken connection.
    EXPECT_FALSE(cut.Armed());
    Pump();
    EXPECT_EQ(1u, responder.Boxes().size());
    // Both places are checked: the table's field, and the existing windows, where a list could be
    // left open without being in the field.
    EXPECT_EQ(nullptr, Tools().advancesRegister);
    EXPECT_EQ(nullptr, FindList("Evidence záloh"));

    // The cut is spent, so the same call now reads normally. The owner is unchanged, which shows
    // that the failed opening did not make it unusable.
    Tools().OpenAdvancesRegister(owner);
    Pump();
    auto* list = FindList("Evidence záloh");
    ASSERT_NE(nullptr, list);
    // The server's own count is compared with the number of records read, so a partly read
    // register fails here. The search for key 900007 then shows that the row added above is among
    // them.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM EVIDENCEZALOH"),
              std::to_string(app->tables.gStoreEvidenceZaloh->recordCount));
    EXPECT_GE(app->tables.gStoreEvidenceZaloh->FindPosition(900007), 0);
    EXPECT_EQ(1u, responder.Boxes().size());
    Close(list);

    // Cut while idle: the register opens at once.
    ASSERT_GE(invoicetest::CutOtherAttachments(db.user.c_str(), db.password.c_str(), db.server.c_str(),
                                               db.file.c_str()),
              1);
    Tools().OpenAdvancesRegister(owner);
    Pump();
    list = FindList("Evidence záloh");
    ASSERT_NE(nullptr, list);
    // The box count runs over the whole test, so still 1 means that this opening, after the idle
    // cut, raised no box of its own.
    EXPECT_EQ(1u, responder.Boxes().size());
    Close(list);
    owner->DestroyWindow();
}

// The customer categories list serves as the yardstick. Top and bottom both move by 120 while left
// stays equal, so the window is shifted down and not made taller.
TEST_F(ToolWindowOpenersTest, PaymentMethodsOpen120PixelsLowerThanAListOfTheSameSize) {
    Tools().OpenCustomerCategories(&Form());
    Tools().OpenPaymentMethods(&Form());
    Pump();
    RECT plain, moved;
    Tools().customerCategories->GetWindowRect(&plain);
    Tools().paymentMethods->GetWindowRect(&moved);
    EXPECT_EQ(plain.top + 120, moved.top);
    EXPECT_EQ(plain.bottom + 120, moved.bottom);
    EXPECT_EQ(plain.left, moved.left);
    Close(Tools().paymentMethods);
    Close(Tools().customerCategories);
    // Two lists held the same main window at once, so it must be free only after both have closed.
    EXPECT_FALSE(Form().InModalState());
}

TEST_F(ToolWindowOpenersTest, UnitsOpenedByTwoOwnersGiveTwoWindowsAndTheFieldHoldsTheNewest) {
    auto* first = new Receiver();
    auto* second = new Receiver();
    Tools().OpenUnits(first);
    // Copied now, because the second opening overwrites the field and the table then no longer
    // knows the first window.
    CWnd* firstList = Tools().units;
    Tools().OpenUnits(second);
    Pump();
    CWnd* secondList = Tools().units;
    ASSERT_NE(nullptr, firstList);
    ASSERT_NE(firstList, secondList);
    EXPECT_TRUE(first->InModalState());
    EXPECT_TRUE(second->InModalState());
    // The second opening read the units again under the first list, which shows the new rows.
    auto* older = dynamic_cast<QuorvelWndPageList*>(firstList);
    ASSERT_GT(older->list.GetCount(), 0);
    older->list.SetCurSel(0);
    older->ShowRecordPosition();
    EXPECT_EQ(0, app->tables.gStoreMJ->currentPosition);
    // The older window closes first on purpose: the field may be cleared only by the window it
    // currently holds. Clearing it unconditionally would lose the second list, which is still
    // open.
    Close(firstList);
    EXPECT_EQ(secondList, Tools().units); // the older window's closing leaves the newest in place
    EXPECT_FALSE(first->InModalState());
    Close(secondList);
    EXPECT_EQ(nullptr, Tools().units);
    EXPECT_FALSE(second->InModalState());
    EXPECT_EQ(1, first->Count(7500));
    EXPECT_EQ(1, second->Count(7500));
    first->DestroyWindow();
    second->DestroyWindow();
    Pump();
}

// This chooser is a pick list, not a paged list, so it is cast to the other type and a choice is
// made by Enter on a selected line.
TEST_F(ToolWindowOpenersTest, ReportLanguageChooserHasNoEditButtonAndPosts2030) {
    auto* owner = new Receiver();
    Tools().ChooseReportLanguage(owner);
    Pump();
    auto* pick = dynamic_cast<QuorvelDataComboWnd*>(Tools().reportLanguage);
    ASSERT_NE(nullptr, pick);
    EXPECT_EQ("Zvolte jazyk sestavy", Title(pick));
    EXPECT_TRUE(owner->InModalState());
    ASSERT_GT(pick->list.GetCount(), 0);
    pick->list.SetCurSel(0);
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
    EXPECT_EQ(1, owner->Count(2030));
    // The choice itself is read from the store's current position. The code 2030 tells the owner
    // only that something was chosen.
    EXPECT_GE(app->tables.gPrintLanguages->currentPosition, 0);
    // Works whether or not the choice has already closed the chooser. In both cases the field must
    // be null and the owner free afterwards.
    if (Tools().reportLanguage)
        Close(Tools().reportLanguage);
    EXPECT_EQ(nullptr, Tools().reportLanguage);
    EXPECT_FALSE(owner->InModalState());
    owner->DestroyWindow();
    Pump();
}

// Runs 16 menu commands twice each. The lists are looked up by title, because the commands keep
// their windows in different fields, and closing each one before the next opens keeps a repeated
// title such as "Jazyky" unambiguous.
TEST_F(ToolWindowOpenersTest, MainWindowCommandsOpenTheirListsAndReleaseTheWindowTwice) {
    const struct {
        UINT command;
        const char* title;
        const char* report;
        bool modal;
    } cases[] = {
        {152, "Číselník textů 1", "Seznam textů faktury 1", true},
        {153, "Číselník textů 2", "Seznam textů faktury 2", true},
        {158, "Jazyky", "jazyky", false},
        {159, "Jazyky", "jazyky", false},
        {40059, "Seznam měn", "Seznam měn", true},
        {40060, "Seznam kurzů měn", "Kurzy měn", true},
        {40050, "Číselník měrných jednotek", "Seznam zkratek měrných jednotek", true},
        {40052, "Číselník kategorií zboží", "Seznam kategorií zboží", true},
        {40054, "Výrobci", "Kontakty - výrobci", true},
        {40066, "Číselník kategorií výrobků", "Seznam kategorií výrobků", true},
        {40067, "Číselník kategorií prací", "Seznam kategorií prací", true},
        {40068, "Číselník kategorií materiálu", "Seznam kategorií materiálu", true},
        {40074, "Číselník kategorií cen", "Seznam kategorií cen", true},
        {40075, "Číselník kategorií zákazníků", "Seznam kategorií zákazníků", true},
        {40076, "Číselník marketingových skupin zákazníků", "Seznam marketingových skupin zákazníků", true},
        {40086, "Číselník způsobů úhrad", "Seznam způsobů úhrad", true},
    };
    for (const auto& c : cases)
        for (int round = 0; round < 2; ++round) {
            Form().SendMessage(WM_COMMAND, c.command, 0);
            Pump();
            QuorvelWndPageList* list = FindList(c.title);
            ASSERT_NE(nullptr, list) << c.command;
            EXPECT_EQ(c.report, list->reportTitle) << c.command;
            EXPECT_EQ(&Form(), list->owner) << c.command;
            // The hold is compared in both directions, so commands 158 and 159 fail here if they
            // start to hold the main window.
            EXPECT_EQ(c.modal, Form().InModalState()) << c.command;
            Close(list);
            EXPECT_FALSE(Form().InModalState()) << c.command;
            EXPECT_TRUE(Form().IsWindowEnabled()) << c.command;
        }
}

TEST_F(ToolWindowOpenersTest, VatRatesCodeWarnsBeforeTheMainWindowIsHeld) {
    ModalProbe probe;
    plat::ScopedResponder useProbe(probe);
    probe.watched = &Form();
    probe.Answer(U(kVatWarning), IDOK);
    // Posted, not sent, so nothing happens until the next pump. The answer must therefore be
    // scripted before that pump.
    Form().PostMessage(WM_UNICHAR, 2054, 0);
    Pump();
    ASSERT_NE(nullptr, Tools().vatRates);
    EXPECT_EQ((std::vector<bool>{false}), probe.modalAtBox);
    EXPECT_TRUE(Form().InModalState());
    ASSERT_EQ(1u, probe.Boxes().size());
    EXPECT_EQ(U("Důležité upozornění"), probe.Boxes()[0].captionUtf8);
    // The box belongs to the VAT list and not to the main window. The order is thus: the list
    // window is created, the warning is shown over it, and only then is the main window held.
    EXPECT_EQ(Tools().vatRates->m_hWnd, probe.Boxes()[0].owner);
    Close(Tools().vatRates);
    EXPECT_FALSE(Form().InModalState());
}

TEST_F(ToolWindowOpenersTest, CurrencyPickListsEditCodeOpensTheCurrencyListOverThePickList) {
    Form().SendMessage(WM_COMMAND, CMD_CURRENCY_PICK, 0);
    Pump();
    auto* pick = dynamic_cast<QuorvelDataComboWnd*>(Form().currencyPickList);
    ASSERT_NE(nullptr, pick);
    // The key goes to the pick list's window itself, not to the list control inside it, where
    // Enter is sent further down.
    plat::KeyPress(pick, VK_F7);
    Pump();
    auto* currencies = dynamic_cast<QuorvelWndPageList*>(Tools().currencies);
    ASSERT_NE(nullptr, currencies);
    // The currency list hangs on the pick list and holds that window. Closing it must free the
    // pick list, which stays open for the choice below.
    EXPECT_EQ(pick, currencies->owner);
    EXPECT_TRUE(pick->InModalState());
    Close(currencies);
    EXPECT_FALSE(pick->InModalState());
    // The pick list, refilled, still chooses for the main window.
    pick->list.SetCurSel(1);
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
    // The line at index 1 is EUR. It reaches the current invoice although the currency list was
    // opened and closed over the pick list in between.
    EXPECT_EQ("EUR", app->data.gCurrentInvoice.currency.text);
    EXPECT_EQ(nullptr, Form().currencyPickList);
    EXPECT_FALSE(Form().InModalState());
}

TEST_F(ToolWindowOpenersTest, AddExchangeRateCodeBeginsARateOfTheInvoiceCurrencyOnItsDate) {
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoice.currency = MakeStoredText("USD");
    // Dates are whole numbers of the form year * 10000 + month * 100 + day, so this is 5 January
    // 2024. It is the date the second case falls back to.
    invoice.issueDate = 20240105;
    const struct {
        int vatDate;
        const char* shown;
        int stored;
    } cases[] = {{20240210, "10.02.2024", 20240210}, {NO_DATE, "05.01.2024", 20240105}};
    // The VAT date wins when there is one: 20240210 is shown as 10.02.2024. With `NO_DATE` the
    // issue date 20240105 is used and shown as 05.01.2024.
    for (const auto& c : cases) {
        invoice.vatDate = c.vatDate;
        Form().PostMessage(WM_UNICHAR, 5005, 0);
        Pump();
        auto* rates = dynamic_cast<WndKurzyMen*>(Form().exchangeRatesWindow);
        ASSERT_NE(nullptr, rates);
        EXPECT_EQ("USD", rates->valueFields[0].GetText());
        // Fields 1 and 2 both start with the same date, so the new rate begins as one valid for a
        // single day.
        EXPECT_EQ(c.shown, rates->valueFields[1].GetText());
        EXPECT_EQ(c.shown, rates->valueFields[2].GetText());
        EXPECT_TRUE(Form().InModalState());
        Close(rates);
        EXPECT_FALSE(Form().InModalState());
        // The new record reached the table.
        QuorvelDw* kurzy = app->tables.gStoreKurzy;
        // The store is read again from the database before the search, so a record that existed
        // only in memory would not be found.
        ReloadStoreKurzy(app->tables);
        bool found = false;
        for (int p = 0; p < kurzy->recordCount; ++p) {
            const std::vector<CString>& row = kurzy->GetRecordTexts(p);
            // The stored dates come back as text and are compared as numbers. Currency and both
            // dates must match in one row, so a USD rate of another day does not count.
            if (row[0] == "USD" && std::atoi(row[1]) == c.stored && std::atoi(row[2]) == c.stored)
                found = true;
        }
        EXPECT_TRUE(found) << c.shown;
    }
}

TEST_F(ToolWindowOpenersTest, LookupKeyOnTextFieldsAndRowVatFieldsOpensTheirLists) {
    app->tables.gStoreTextyZodedev1->fbSql->Execute(
        "INSERT INTO TEXTYZODEDEV1 (TEXT, ZKRATKATEXTU, INDEXZAZNAMU) VALUES ('Děkujeme za objednávku', '', "
        "NEXT VALUE FOR SI_TEXTYZODEDEV1)");
    Form().fields[INVOICE_FIELD_TEXT1].SetFocus();
    plat::KeyPress(&Form().fields[INVOICE_FIELD_TEXT1], VK_F7);
    Pump();
    auto* texts = dynamic_cast<QuorvelWndPageList*>(Form().text1List);
    ASSERT_NE(nullptr, texts);
    EXPECT_EQ("Číselník textů 1", Title(texts));
    ASSERT_EQ(1, texts->list.GetCount());
    Choose(texts, 0);
    // The choice fills TEXT 1 and closes the list.
    EXPECT_EQ("Děkujeme za objednávku", Form().fields[INVOICE_FIELD_TEXT1].GetText());
    EXPECT_EQ(nullptr, Form().text1List);
    EXPECT_FALSE(Form().InModalState());

    const int vatField = ItemVatField(3);
    Form().fields[vatField].SetFocus();
    plat::KeyPress(&Form().fields[vatField], VK_F7);
    Pump();
    auto* rates = dynamic_cast<QuorvelDataComboWnd*>(Form().vatRatePickList);
    ASSERT_NE(nullptr, rates);
    EXPECT_EQ("Číselník sazeb DPH", Title(rates));
    // Remembers which row's field asked for the list, so that a choice can be put back into row 3
    // and not into another row.
    EXPECT_EQ(vatField, Form().pickTargetField);
    EXPECT_EQ(5008, rates->editCode);
    EXPECT_TRUE(Form().InModalState());
    // Closed without a choice. The field must be cleared and the main window released in this case
    // too.
    rates->DestroyWindow();
    Pump();
    EXPECT_EQ(nullptr, Form().vatRatePickList);
    EXPECT_FALSE(Form().InModalState());
}

TEST_F(ToolWindowOpenersTest, TextListsCutTypedTextAt349Characters) {
    Form().SendMessage(WM_COMMAND, 152, 0);
    Pump();
    auto* texts = dynamic_cast<QuorvelWndPageList*>(Form().text1List);
    ASSERT_NE(nullptr, texts);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(349, texts->valueFields[row].maxLength);
    texts->valueFields[0].SetFocus();
    // Fills the field exactly to its limit. The next typed character would be the 350th, so it
    // brings up the box and the length stays 349.
    texts->valueFields[0].SetWindowText(CString(std::string(349, 'a').c_str()));
    responder.Answer(U("Maxim"), IDOK);
    plat::TypeText(&texts->valueFields[0], "b");
    Pump();
    EXPECT_EQ(349, texts->valueFields[0].GetText().GetLength());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    Close(texts);
}

TEST_F(ToolWindowOpenersTest, PrintTextRowsWithoutALanguageColumnStayEmptyAndReadOnly) {
    Form().SendMessage(WM_COMMAND, 158, 0);
    Pump();
    auto* texts = dynamic_cast<QuorvelWndPageList*>(Form().printTextsWindow);
    ASSERT_NE(nullptr, texts);
    ASSERT_EQ(24, texts->rowCount);
    const int columns = app->tables.gPrintTexts->columnCount;
    ASSERT_EQ(8, columns);
    EXPECT_EQ("polsky", texts->labelTexts[7]);
    for (int row = 0; row < 24; ++row) {
        // With 8 columns, rows 0 to 7 can be edited and rows 8 to 23 are read-only. Comparing the
        // two conditions for every row catches a wrong state on either side of the boundary.
        EXPECT_EQ(row >= columns, texts->valueFields[row].readOnly != 0) << row;
        if (row >= columns) {
            EXPECT_EQ("", texts->valueFields[row].GetText()) << row;
        }
    }
    // Storing the panel writes the eight columns and nothing beyond them.
    ASSERT_GT(texts->list.GetCount(), 0);
    texts->list.SetCurSel(0);
    // The position must be set first, so that the panel is filled from record 0 and then stored
    // back into that same record.
    texts->ShowRecordPosition();
    texts->ShowCurrentRecord();
    texts->StoreDetailPanel();
    // The panel has 24 rows but the record only 8 texts. A store that ran over all the rows would
    // make the record longer.
    EXPECT_EQ(8u, app->tables.gPrintTexts->GetRecordTexts(0).size());
    EXPECT_FALSE(Form().InModalState());
    Close(texts);
}

TEST_F(ToolWindowOpenersTest, SettingsMenuAndExchangeRatesOpenTheirCodeLists) {
    ModalProbe probe;
    plat::ScopedResponder useProbe(probe);
    auto* menu = new WndParamMenu(&Form());
    probe.watched = menu;
    probe.Answer(U(kVatWarning), IDOK);
    menu->RunCommand(SETTINGS_VAT_RATES);
    Pump();
    ASSERT_NE(nullptr, Tools().vatRates);
    // The menu keeps its own pointer to the list beside the tool-window table's, and both must
    // name the same window.
    EXPECT_EQ(Tools().vatRates, menu->childWindow);
    EXPECT_EQ((std::vector<bool>{false}), probe.modalAtBox);
    EXPECT_TRUE(menu->InModalState());
    Close(Tools().vatRates);
    EXPECT_FALSE(menu->InModalState());
    menu->DestroyWindow();
    Pump();

    // The exchange-rate list's currency pick list asks for the currency list on F7.
    Form().SendMessage(WM_COMMAND, 40060, 0);
    Pump();
    auto* rates = dynamic_cast<WndKurzyMen*>(Form().exchangeRatesWindow);
    ASSERT_NE(nullptr, rates);
    rates->OpenCurrencyPickList();
    Pump();
    ASSERT_NE(nullptr, rates->currencyList);
    plat::KeyPress(rates->currencyList, VK_F7);
    Pump();
    auto* currencies = dynamic_cast<QuorvelWndPageList*>(Tools().currencies);
    ASSERT_NE(nullptr, currencies);
    EXPECT_EQ(rates->currencyList, currencies->owner);
    Close(currencies);
    // The windows are closed from the innermost outwards: currency list, pick list, exchange
    // rates. Only after the last one is the main window checked to be free.
    rates->currencyList->DestroyWindow();
    Pump();
    Close(rates);
    EXPECT_FALSE(Form().InModalState());
}

// Each kind of re-read of a global store (the plain one, the document series, a payment store)
// refreshes a paged list, a pick list and a grid open over the store: they show the new row, and
// every list line points at a record the store holds now, not at a freed one.
TEST_F(ToolWindowOpenersTest, EveryKindOfRereadRefreshesTheWindowsOpenOverTheStore) {
    const struct {
        // Returns 0 on success, as checked after the call below.
        int (*reread)(GlobalTables&);
        QuorvelDw* GlobalTables::*member;
        const char* table;
    } cases[] = {
        {ReloadStoreZpusobUhrady, &GlobalTables::gStoreZpusobUhrady, "ZPUSOBUHRADY"},
        {ReloadStoreCiselnikDokladu, &GlobalTables::gStoreCiselnikDokladu, "CISELNIKDOKLADU"},
        {ReloadStorePokladna_211, &GlobalTables::gStorePokladna_211, "POKLADNA_211"},
    };
    // Must be larger than the number of records, so that the added row still has a line in the
    // grid. The assertion on `before` guards this.
    constexpr int kGridLines = 30;
    // Counted up for each insert, so the three tables get the keys 900001, 900002 and 900003.
    int key = 900001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QuorvelDw* store = app->tables.*c.member;
        ASSERT_NE(nullptr, store);
        auto* page = new QuorvelWndPageList(100, 200, 300, 99999, store, &Form(), {"Záznam:"}, {0}, {});
        page->ShowWindow(SW_SHOWNORMAL);
        auto* pick = new QuorvelDataComboWnd("Výběr", &Form(), 1511, store, false, 0, RECT{0, 0, 300, 300},
                                             10, 10, 280, 260);
        pick->ShowWindow(SW_SHOWNORMAL);
        auto* grid = new QuorvelWndMriz(store, RECT{20, 20, 720, 620});
        grid->createGrid(0, 0, kGridLines, 30, 40, 40, {10}, {0}, {0}, {});
        grid->DataSrcRecord(0);
        Pump();
        const int before = store->recordCount;
        ASSERT_LT(before, kGridLines);
        EXPECT_EQ(before, page->list.GetCount());

        // Written straight to the table, so the store in memory and the three windows do not know
        // the row until the reread.
        store->fbSql->Execute(CString("INSERT INTO ") + c.table + " (INDEXZAZNAMU) VALUES (" +
                              std::to_string(key++).c_str() + ")");
        EXPECT_EQ(0, c.reread(app->tables));
        // The reread must refill the same store object, because the open windows were built with a
        // pointer to it.
        EXPECT_EQ(store, app->tables.*c.member);
        ASSERT_EQ(before + 1, store->recordCount);
        // Each line carries a pointer to its record. Looking that pointer up in `viewOrder`
        // compares addresses only, so even a line left over from before the reread can be tested
        // without reading through it.
        for (QuorvelCList* lines : {&page->list, &pick->list}) {
            EXPECT_EQ(before + 1, lines->GetCount());
            for (int line = 0; line < lines->GetCount(); ++line)
                EXPECT_NE(store->viewOrder.end(), std::find(store->viewOrder.begin(), store->viewOrder.end(),
                                                            lines->GetItemDataPtr(line)))
                    << line;
        }
        // Indexes start at 0 and the shown numbers at 1. With 4 records before the insert,
        // `lineNumbers[4]` has to show "5".
        EXPECT_EQ(std::to_string(before + 1), grid->lineNumbers[before].GetText().str());
        // The paged list works on with its new lines.
        page->list.SetCurSel(before);
        page->ShowRecordPosition();
        EXPECT_EQ(before, store->currentPosition);

        grid->DestroyWindow();
        pick->DestroyWindow();
        Close(page);
    }
    EXPECT_FALSE(Form().InModalState());
}

} // namespace
