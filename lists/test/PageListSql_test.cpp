// The paged list over SQL-mode stores on embedded databases made by the test: detail edits
// write only the changed columns, refused writes and deletes keep what the table holds, the
// chosen box writes through, and stores made without loading are read into a private copy.
#include <unistd.h>

#include "ClosingWithEditOnItsWay.h"
#include "PageListWindowFixture.h"
#include "SqlFixture.h"
#include "lists/QuorvelDataComboWnd.h"

using namespace QuorvelUniDLL;
using namespace pagelisttest;
using dwtest::MakeTable;
using fbtest::Exec;
using fbtest::Scalar;

namespace {

class PageListSqlTest : public PageListWindowTest {
protected:
    void SetUp() override {
        PageListWindowTest::SetUp();
        file = folder.File("firma.fdb");
        db = fbtest::CreateEmbedded(file);
        MakeTable(db, "ZBOZI", "NAZEV VARCHAR(10), MESTO VARCHAR(20), POCET INTEGER");
        Exec(db, "INSERT INTO ZBOZI VALUES ('Šroub', 'Brno', 5, 0, 1)");
        Exec(db, "INSERT INTO ZBOZI VALUES ('Matice', 'Praha', 7, 0, 2)");
    }
    void TearDown() override {
        PageListWindowTest::TearDown();
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(0, gFbDatabaseUsers[kind]) << "kind " << kind;
        if (db)
            db->Disconnect();
    }
    QuorvelDw* Goods(bool load, int kind = DB_KIND_COMPANY, const std::string& path = "") {
        return Keep(std::make_unique<QuorvelDw>("ZBOZI", "SELECT * FROM ZBOZI ORDER BY INDEXZAZNAMU",
                                                "UCETNI", "", "", (path.empty() ? file : path).c_str(), kind,
                                                load));
    }
    RecordingList* OpenGoods(QuorvelDw* store) {
        auto* list = new RecordingList(100, 150, 300, 99999, store, owner, {"Název", "Město", "Počet"},
                                       {QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER}, {});
        Track(list);
        return list;
    }
    // Types a new text into a detail field and leaves it for the list.
    void Edit(RecordingList* list, int row, const char* text) {
        list->valueFields[row].SetFocus();
        Pump();
        list->valueFields[row].SetWindowText("");
        Type(list->valueFields[row], text);
        list->list.SetFocus();
        Pump();
    }
    std::string Cell(const char* column, int index) {
        return plat::Utf8ToCp1250(
            Scalar(db, std::string("SELECT ") + column +
                           " FROM ZBOZI WHERE INDEXZAZNAMU = " + std::to_string(index)));
    }

    fbtest::TempFolder folder;
    std::string file;
    IBPP::Database db;
};

TEST_F(PageListSqlTest, DetailEditWritesOnlyChangedColumnsAndARefusedTextKeepsTheStoredOne) {
    QuorvelDw* store = Goods(true);
    RecordingList* list = OpenGoods(store);
    ASSERT_EQ(2, list->list.GetCount());
    EXPECT_EQ(nullptr, list->tableSource->privateCopy ? list->store : nullptr);
    // A second connection changes the town meanwhile; the name edit leaves it alone.
    Exec(db, "UPDATE ZBOZI SET MESTO = 'Ostrava' WHERE INDEXZAZNAMU = 1");
    EXPECT_EQ(1, list->list.GetCurSel()) << "the store's current record, its last";
    Select(list, 0);
    Edit(list, 0, "Vrut");
    EXPECT_EQ("Vrut", Cell("NAZEV", 1));
    EXPECT_EQ("Ostrava", Cell("MESTO", 1));
    EXPECT_EQ(0, Line(list, 0).find("Vrut\xA4"));
    // A text the table refuses: the field shows what the table holds.
    Exec(db, "ALTER TABLE ZBOZI ADD CONSTRAINT ZBOZI_NAZEV CHECK (NAZEV <> 'Hřebík')");
    responder.Answer("ZBOZI_NAZEV", IDOK);
    Edit(list, 0, "Hřebík");
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ("Vrut", Cell("NAZEV", 1));
    EXPECT_EQ("Vrut", Text(list->valueFields[0]));
    EXPECT_EQ("Ostrava", Text(list->valueFields[1]));
    // A mouse press on the list reads the current row again.
    Exec(db, "UPDATE ZBOZI SET POCET = 99 WHERE INDEXZAZNAMU = 1");
    list->SendMessage(WM_UNICHAR, QN_LIST_MOUSE_DOWN, 0);
    EXPECT_EQ("99", store->GetRecordTexts(0)[2].str());
}

TEST_F(PageListSqlTest, TextFieldsTakeNoMoreThanTheirColumnsHold) {
    QuorvelDw* store = Goods(true);
    RecordingList* list = OpenGoods(store);
    EXPECT_EQ(10, list->valueFields[0].maxLength);
    EXPECT_EQ(20, list->valueFields[1].maxLength);
    EXPECT_EQ(0, list->valueFields[2].maxLength); // a number
    Select(list, 0);
    // Typed past VARCHAR(10): each further letter is refused with the field's box.
    for (int i = 0; i < 8; ++i)
        responder.Answer("je 10.", IDOK);
    Edit(list, 0, "Velmi dlouhý název");
    EXPECT_EQ(8u, responder.Boxes().size());
    EXPECT_EQ("Velmi dlou", Cell("NAZEV", 1));
    EXPECT_EQ("Velmi dlou", Text(list->valueFields[0]));
}

TEST_F(PageListSqlTest, NewRecordGetsItsRowWholeWithItsFirstWrite) {
    Exec(db, "ALTER SEQUENCE SI_ZBOZI RESTART WITH 2");
    QuorvelDw* store = Goods(true);
    RecordingList* list = OpenGoods(store);
    Key(list, VK_F2);
    EXPECT_EQ(3, list->list.GetCount());
    EXPECT_EQ("2", Scalar(db, "SELECT COUNT(*) FROM ZBOZI"));
    Edit(list, 1, "Olomouc");
    EXPECT_EQ("3", Scalar(db, "SELECT COUNT(*) FROM ZBOZI"));
    EXPECT_EQ("Olomouc 0", Cell("MESTO || ' ' || POCET", store->lastAddedIndex));
    // A new record left without a word gets no row.
    Key(list, VK_F2);
    Key(list, VK_F2);
    Key(list, VK_F2);
    EXPECT_EQ("3", Scalar(db, "SELECT COUNT(*) FROM ZBOZI"));
}

TEST_F(PageListSqlTest, RefusedDeleteKeepsRecordAndLineInsDoesNothingChosenBoxWrites) {
    Exec(db, "CREATE TABLE POLOZKY (ZBOZI INTEGER REFERENCES ZBOZI (INDEXZAZNAMU))");
    Exec(db, "INSERT INTO POLOZKY VALUES (1)");
    QuorvelDw* store = Goods(true);
    RecordingList* list = OpenGoods(store);
    Expect("Odstranit aktuální záznam ?", IDYES);
    responder.Answer("FOREIGN KEY", IDOK);
    list->rememberedIndex = 1;
    EXPECT_EQ(0, list->DeleteCurrentRecord());
    EXPECT_EQ(2, store->recordCount);
    EXPECT_EQ(2, list->list.GetCount());
    EXPECT_EQ((std::vector<std::string>{"BeforeDeleteRecord"}), list->hooks);
    EXPECT_EQ("2", Scalar(db, "SELECT COUNT(*) FROM ZBOZI"));
    // The second record has no items: it goes.
    Select(list, 1);
    Expect("Odstranit aktuální záznam ?", IDYES);
    Key(list, VK_DELETE);
    EXPECT_EQ("1", Scalar(db, "SELECT COUNT(*) FROM ZBOZI"));
    EXPECT_EQ(1, list->list.GetCount());
    EXPECT_EQ(-1, list->AppendEmptyRecord());
    Key(list, VK_INSERT);
    EXPECT_EQ(1, store->recordCount);
    list->chosenBox.SetCheck(1);
    Command(list, 8);
    EXPECT_EQ("1", Scalar(db, "SELECT VYBERZAZNAMU FROM ZBOZI WHERE INDEXZAZNAMU = 1"));
    // The row went meanwhile: the write fails, the flag and the tick go back.
    Exec(db, "DELETE FROM POLOZKY");
    Exec(db, "DELETE FROM ZBOZI");
    responder.Answer("", IDOK);
    list->chosenBox.SetCheck(0);
    Command(list, 8);
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes().back().captionUtf8);
    EXPECT_EQ(1, list->chosenBox.GetCheck());
    EXPECT_TRUE(store->viewOrder[0]->flags & DW_REC_SELECTED);
}

TEST_F(PageListSqlTest, UnloadedStoreIsReadIntoAPrivateCopyWithItsRelations) {
    QuorvelDw* given = Goods(false);
    QuorvelDw* related1 = ListStore(ListRows(2), "r1");
    QuorvelDw* related3 = ListStore(ListRows(3), "r3");
    given->relatedStore[0] = related1;
    given->relationShownColumn[0] = 0;
    given->relationKeyColumn[0] = 2;
    given->relationOn[0] = 1;
    given->relatedStore[2] = related3;
    given->relationShownColumn[2] = 1;
    given->relationKeyColumn[2] = 2;
    given->relationOn[2] = 1;
    // The store reads its rows whatever its load flag: the flag only asks for a private copy.
    ASSERT_EQ(2, given->recordCount);
    const int usersBefore = gFbDatabaseUsers[DB_KIND_COMPANY];
    RecordingList* list = OpenGoods(given);
    ASSERT_NE(given, list->store);
    EXPECT_TRUE(list->tableSource->privateCopy);
    EXPECT_EQ("ZBOZI", list->tableSource->tableName.str());
    EXPECT_EQ(file, list->tableSource->databaseFile.str());
    EXPECT_EQ(2, list->store->recordCount);
    EXPECT_EQ(2, list->list.GetCount());
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(k == 0 || k == 2 ? 1 : 0, list->store->relationOn[k]) << "slot " << k + 1;
    EXPECT_EQ(related3, list->store->relatedStore[2]);
    EXPECT_EQ(1, list->store->relationShownColumn[2]);
    EXPECT_EQ(usersBefore + 1, gFbDatabaseUsers[DB_KIND_COMPANY]);
    Key(list, VK_ESCAPE);
    EXPECT_EQ(usersBefore, gFbDatabaseUsers[DB_KIND_COMPANY]) << "the copy is deleted with the window";
    EXPECT_EQ(2, given->recordCount);
    // A loaded store is shown itself and survives the window.
    QuorvelDw* loaded = Goods(true);
    RecordingList* second = OpenGoods(loaded);
    EXPECT_EQ(loaded, second->store);
    EXPECT_FALSE(second->tableSource->privateCopy);
    Key(second, VK_ESCAPE);
    EXPECT_EQ(2, loaded->recordCount);
}

TEST_F(PageListSqlTest, ACopyOfAUsersStoreReadsItsOwnDatabase) {
    const std::string usersFile = folder.File("uzivatele.fdb");
    IBPP::Database users = fbtest::CreateEmbedded(usersFile);
    MakeTable(users, "ZBOZI", "NAZEV VARCHAR(10), MESTO VARCHAR(20), POCET INTEGER");
    Exec(users, "INSERT INTO ZBOZI VALUES ('Admin', 'Zlín', 1, 0, 7)");
    QuorvelDw* given = Goods(false, DB_KIND_USERS, usersFile);
    RecordingList* list = OpenGoods(given);
    ASSERT_EQ(1, list->store->recordCount);
    EXPECT_EQ(DB_KIND_USERS, list->store->fbSql->kind);
    EXPECT_EQ("Admin", Text(list->valueFields[0]));
    Key(list, VK_ESCAPE);
    users->Disconnect();
}

TEST_F(PageListSqlTest, APickListOverAnUnloadedStoreChoosesInItsCopyAndStaysOpen) {
    QuorvelDw* given = Goods(false);
    auto* pick = new QuorvelDataComboWnd("Zboží", owner, 4242, given, false, -1, RECT{480, 230, 780, 545}, 20,
                                         20, 270, 230);
    opened.push_back(pick->m_hWnd);
    pick->ShowWindow(SW_SHOW);
    Pump();
    ASSERT_NE(given, pick->store);
    EXPECT_TRUE(pick->tableSource->privateCopy);
    ASSERT_EQ(2, pick->list.GetCount());
    pick->list.SetCurSel(0); // "Matice" sorts first
    pick->SendMessage(WM_UNICHAR, QN_LIST_CHOOSE, 0);
    Pump();
    EXPECT_EQ(1, static_cast<int>(std::count(owner->codes.begin(), owner->codes.end(), 4242u)));
    EXPECT_TRUE(::IsWindow(pick->m_hWnd)) << "the owner closes a pick list over a copy";
    EXPECT_EQ(1, pick->store->currentPosition);
    EXPECT_EQ(1, given->currentPosition) << "the given store is untouched";
    Command(pick, 359);
}

TEST_F(PageListSqlTest, APrivateCopyThroughTheLoopbackServer) {
    const std::string server = dwtest::Env("FB_TEST_SERVER");
    if (server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    const std::string user = dwtest::Env("FB_TEST_USER"), password = dwtest::Env("FB_TEST_PASSWORD");
    const std::string remoteFile =
        dwtest::Env("FB_TEST_DIR") + "/pagelist_" + std::to_string(getpid()) + ".fdb";
    IBPP::Database remote = IBPP::DatabaseFactory(server, remoteFile, user, password, "", "WIN1250",
                                                  "PAGE_SIZE = 4096 DEFAULT CHARACTER SET WIN1250");
    remote->Create(3);
    MakeTable(remote, "ZBOZI", "NAZEV VARCHAR(10), MESTO VARCHAR(20), POCET INTEGER");
    Exec(remote, "INSERT INTO ZBOZI VALUES ('Síť', 'Brno', 3, 0, 4)");
    {
        QuorvelDw* given =
            Keep(std::make_unique<QuorvelDw>("ZBOZI", "SELECT * FROM ZBOZI", user.c_str(), password.c_str(),
                                             server.c_str(), remoteFile.c_str(), DB_KIND_COMPANY, false));
        RecordingList* list = OpenGoods(given);
        ASSERT_EQ(1, list->list.GetCount());
        EXPECT_EQ(server, list->tableSource->server.str());
        Edit(list, 1, "Jihlava");
        Key(list, VK_ESCAPE);
    }
    EXPECT_EQ("Jihlava", plat::Utf8ToCp1250(Scalar(remote, "SELECT MESTO FROM ZBOZI")));
    stores.clear();
    remote->Drop();
}

} // namespace

// Two stations on one company database: each its own connection (kinds 0 and 3), its own store
// read when its list opened, and its own list window.
class PageListTwoStationsTest : public PageListSqlTest {
protected:
    void SetUp() override {
        PageListSqlTest::SetUp();
        a = OpenGoods(Goods(true, DB_KIND_COMPANY));
        b = OpenGoods(Goods(true, 3));
        Select(a, 0);
        Select(b, 0);
    }
    // Types a text into a detail field and leaves it with Tab, as the user does.
    void TypeAndTab(RecordingList* list, int row, const char* text) {
        QuorvelCLabel& field = list->valueFields[row];
        field.SetFocus();
        Pump();
        field.SetWindowText("");
        Type(field, text);
        plat::KeyPress(&field, VK_TAB);
        Pump();
    }

    // Station B's list opened afresh over the record whose town is "Brno" again.
    void ReopenB() {
        if (b && ::IsWindow(b->m_hWnd))
            b->DestroyWindow();
        Pump();
        Exec(db, "UPDATE ZBOZI SET MESTO = 'Brno' WHERE INDEXZAZNAMU = 1");
        b = OpenGoods(Goods(true, 3));
        Select(b, 0);
    }
    // What a company switch does to station B's list: its window goes and its store is deleted.
    std::function<void()> SwitchCompanyUnderB() {
        const HWND closed = b->m_hWnd;
        QuorvelDw* const bStore = b->store;
        return [this, closed, bStore]() {
            if (CWnd* w = CWnd::FromHandle(closed))
                w->DestroyWindow();
            for (auto& kept : stores)
                if (kept.get() == bStore)
                    kept.reset();
        };
    }

    RecordingList* a = nullptr;
    RecordingList* b = nullptr;
};

TEST_F(PageListTwoStationsTest, AnotherStationsChangeIsNeverWrittenOverWithoutTheBox) {
    const char kChanged[] = "mezitím změnila jiná stanice";
    TypeAndTab(a, 1, "Plzen");
    EXPECT_EQ("Plzen", Cell("MESTO", 1));
    ASSERT_TRUE(responder.Boxes().empty());
    // B saw "Brno": its "Kolin" would go over A's "Plzen". B keeps its own.
    Expect(kChanged, IDYES);
    TypeAndTab(b, 1, "Kolin");
    ASSERT_EQ(1u, responder.Boxes().size());
    const std::string question = BoxTexts()[0];
    EXPECT_NE(std::string::npos, question.find("\"Město\"")) << question;
    EXPECT_NE(std::string::npos, question.find("nyní: Plzen\n")) << question;
    EXPECT_NE(std::string::npos, question.find("hodnota: Kolin\n")) << question;
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, responder.Boxes()[0].type & 0xFFF);
    EXPECT_EQ("Kolin", Cell("MESTO", 1));
    // A's stored field is not written again by Esc or by the close.
    const HWND closed = a->m_hWnd; // the window deletes itself when Esc closes it
    plat::KeyPress(a, VK_ESCAPE);
    Pump();
    a = nullptr;
    EXPECT_FALSE(::IsWindow(closed));
    EXPECT_EQ("Kolin", Cell("MESTO", 1)) << "Esc after a stored field writes nothing";
    EXPECT_EQ(1u, responder.Boxes().size());
}

TEST_F(PageListTwoStationsTest, NoKeepsTheStoredValueAndFieldsOfEachStationAreKept) {
    TypeAndTab(a, 1, "Plzen");
    TypeAndTab(a, 2, "11");
    TypeAndTab(b, 0, "Vrut");
    EXPECT_TRUE(responder.Boxes().empty()) << "a field changed only by one station asks nothing";
    Expect("mezitím změnila jiná stanice", IDNO);
    TypeAndTab(b, 1, "Kolin");
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ("Vrut", Cell("NAZEV", 1));
    EXPECT_EQ("Plzen", Cell("MESTO", 1));
    EXPECT_EQ("11", Cell("POCET", 1));
    EXPECT_EQ("Plzen", Text(b->valueFields[1])) << "B shows the value it kept";
    EXPECT_EQ("Plzen", b->store->GetRecordTexts(0)[1].str());
    // B's edit of the number told against what it read: A's 11 is asked about, not overwritten.
    Expect("mezitím změnila jiná stanice", IDNO);
    TypeAndTab(b, 2, "12");
    EXPECT_EQ("11", Cell("POCET", 1));
    // Another station writing the same value asks nothing; a value kept is written over later.
    Exec(db, "UPDATE ZBOZI SET NAZEV = 'Kolik' WHERE INDEXZAZNAMU = 1");
    TypeAndTab(a, 0, "Kolik");
    EXPECT_EQ(2u, responder.Boxes().size());
    TypeAndTab(b, 1, "Tabor");
    EXPECT_EQ("Tabor", Cell("MESTO", 1));
    Key(a, VK_ESCAPE);
    Key(b, VK_ESCAPE);
    EXPECT_EQ("Kolik Tabor 11", Cell("NAZEV || ' ' || MESTO || ' ' || POCET", 1));
    EXPECT_EQ(2u, responder.Boxes().size());
}

TEST_F(PageListTwoStationsTest, AListClosedByItsOwnerAsksNothingAndKeepsTheOtherStationsValue) {
    // A types a town and leaves it pending (the focus stays in it); another station stores its
    // town meanwhile; A's owner closes A.
    QuorvelCLabel& town = a->valueFields[1];
    town.SetFocus();
    Pump();
    town.SetWindowText("");
    Type(town, "Plzen");
    Exec(db, "UPDATE ZBOZI SET MESTO = 'Kolin', POCET = 9 WHERE INDEXZAZNAMU = 1");
    a->DestroyWindow();
    Pump();
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ("Kolin 9", Cell("MESTO || ' ' || POCET", 1));
}

// A town typed and left (Return, Tab) whose change notice the list has not yet heard when its
// owner closes it: the close stores it.
TEST_F(PageListTwoStationsTest, ATownLeftJustBeforeTheOwnerClosesTheListIsStored) {
    for (UINT key : {VK_RETURN, VK_TAB}) {
        SCOPED_TRACE(key == VK_RETURN ? "Return" : "Tab");
        ReopenB();
        QuorvelCLabel& town = b->valueFields[1];
        town.SetFocus();
        Pump();
        town.SetWindowText("");
        Type(town, "Kolin");
        plat::KeyPress(&town, key);
        ASSERT_TRUE(town.changeReported) << "the change notice is on its way";
        b->DestroyWindow();
        Pump();
        b = nullptr;
        EXPECT_EQ("Kolin", Cell("MESTO", 1));
        EXPECT_TRUE(responder.Boxes().empty());
    }
}

// Station B closes its list right after typing a town, after station A stored the same field or
// another one. The question about the town A changed comes before the close and its answer is
// carried out, also when the list's owner closes it while the question is open, or a company
// switch deletes its store meanwhile: "keep my value" stores B's town over A's, unless A changed
// it once more meanwhile, and then B is told its town was not stored.
TEST_F(PageListTwoStationsTest, AListClosedWithItsEditOnItsWayStoresItOrAsksAboutIt) {
    responder.AnswerInsideModalLoop();
    for (const closingtest::Case& c : closingtest::Cases()) {
        SCOPED_TRACE(c.what);
        for (RecordingList* station : {a, b})
            if (station && ::IsWindow(station->m_hWnd))
                station->DestroyWindow();
        Pump();
        Exec(db, "UPDATE ZBOZI SET MESTO = 'Brno', POCET = 5 WHERE INDEXZAZNAMU = 1");
        a = OpenGoods(Goods(true, DB_KIND_COMPANY));
        b = OpenGoods(Goods(true, 3));
        Select(a, 0);
        Select(b, 0);
        if (c.sameField)
            TypeAndTab(a, 1, "Plzen");
        else
            TypeAndTab(a, 2, "11");
        Key(a, VK_ESCAPE);
        a = nullptr; // Esc closed it and the window deleted itself
        const size_t boxesBefore = responder.Boxes().size();
        if (c.answer)
            Expect("mezitím změnila jiná stanice", c.answer);
        if (c.changedAgain)
            responder.Answer(closingtest::KEPT_NOT_STORED, IDOK);
        const HWND closed = b->m_hWnd;
        closingtest::TypeAndClose(b, b->valueFields[1], "Kolin", c.close, SwitchCompanyUnderB(),
                                  c.changedAgain ? std::function<void()>([this] {
                                      Exec(db, "UPDATE ZBOZI SET MESTO = 'Tabor' WHERE INDEXZAZNAMU = 1");
                                  })
                                                 : nullptr,
                                  c.leave, c.answer != 0);
        Pump();
        b = nullptr;
        EXPECT_FALSE(::IsWindow(closed));
        EXPECT_EQ(c.ownStored ? "Kolin" : c.changedAgain ? "Tabor" : "Plzen", Cell("MESTO", 1));
        EXPECT_EQ(c.sameField ? "5" : "11", Cell("POCET", 1));
        EXPECT_EQ((c.answer ? 1u : 0u) + (c.changedAgain ? 1u : 0u), responder.Boxes().size() - boxesBefore)
            << "asked once about the town A changed, else never; told once what was not stored";
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }
}

// The other station emptied the town as NULL (not ""): the question shows it empty, and the answer
// is carried out when the list's owner closes the list or a company switch deletes its store while
// the question stands. NULL and "" are the same value of an empty text: Yes stores B's town and
// tells nothing more.
TEST_F(PageListTwoStationsTest, AnAnswerOverAValueStoredAsNullIsCarriedOut) {
    responder.AnswerInsideModalLoop();
    const struct {
        const char* what;
        closingtest::Close close;
        int answer;
        const char* stored; // "" for NULL
    } cases[] = {
        {"its owner closing it, answered Yes", closingtest::Close::OWNER_CLOSE, IDYES, "Kolin"},
        {"its owner closing it, answered No", closingtest::Close::OWNER_CLOSE, IDNO, ""},
        {"a company switch, answered Yes", closingtest::Close::COMPANY_SWITCH, IDYES, "Kolin"},
        {"a company switch, answered No", closingtest::Close::COMPANY_SWITCH, IDNO, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReopenB();
        Exec(db, "UPDATE ZBOZI SET MESTO = NULL WHERE INDEXZAZNAMU = 1");
        const size_t boxesBefore = responder.Boxes().size();
        Expect("mezitím změnila jiná stanice", c.answer);
        const HWND closed = b->m_hWnd;
        closingtest::TypeAndClose(b, b->valueFields[1], "Kolin", c.close, SwitchCompanyUnderB(), nullptr,
                                  closingtest::Leave::RETURN, true);
        Pump();
        b = nullptr;
        EXPECT_FALSE(::IsWindow(closed));
        EXPECT_EQ(c.stored, Cell("COALESCE(MESTO, '')", 1));
        ASSERT_EQ(1u, responder.Boxes().size() - boxesBefore) << "asked once, told nothing more";
        EXPECT_NE(std::string::npos, BoxTexts().back().find("nyní: \n")) << BoxTexts().back();
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }
}
