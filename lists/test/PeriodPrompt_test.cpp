// The period prompt, opened for any window and by the grid's F5, over ".dw" files and SQL-mode
// stores on embedded databases made by the test.
#include <memory>

#include "FbTestSupport.h"
#include "GridWindowFixture.h"
#include "fb/ibpp.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;
using namespace gridtest;

namespace {

// Drives the period prompt and checks what it leaves behind. A test writes a period file or table,
// opens the prompt on one record, types the two dates into cells[0] and cells[1], then sets or
// leaves the period. The results are read in three places: the codes the owner received, the cells
// of the store in memory, and the file or table itself. The grid tests reach the same kind of
// window through F5 and also count the records the grid still shows. Answers for message boxes are
// queued before the command that opens them.
class PeriodPromptTest : public GridWindowTest {
protected:
    QuorvelWndMriz* Open(QuorvelDw* periods, int index, int closeCode = 99999) {
        // The new window comes back through the holder, which a test reuses for each prompt it
        // opens; a pointer returned by an earlier call keeps pointing at the earlier window.
        OpenPeriodWindow(owner, &holder, periods, index, closeCode);
        Pump();
        opened.push_back(holder.prompt->m_hWnd);
        return holder.prompt;
    }
    // Reads the period file again after its background saves.
    static std::pair<int, int> SavedPeriod(const std::string& path, int index) {
        // Saves run in the background, so without this wait the file could still hold the old
        // dates.
        dwtest::FinishSaves();
        QuorvelDw reread(CString(path.c_str()), -1);
        const QuorvelDwRecord& r = *reread.viewOrder[index];
        return {r.cells[1].lVal, r.cells[2].lVal};
    }
    PeriodPromptHolder holder;
};

TEST_F(PeriodPromptTest, ShowsTheRecordsDatesWithTheFirstSelected) {
    // Dates are stored as whole numbers, year first: 20240101 is shown as 01.01.2024. Record 1 is
    // opened first, so the expected texts cannot come from record 0.
    const std::string path =
        WritePeriodFile("obdobi", {{20230101, 20231231}, {20240101, 20241231}, {NO_DATE, NO_DATE}});
    QuorvelDw* periods = Keep(OpenGridFile(path));
    QuorvelWndMriz* prompt = Open(periods, 1);
    EXPECT_EQ("01.01.2024", Text(prompt->cells[0]));
    EXPECT_EQ("31.12.2024", Text(prompt->cells[1]));
    long start = -1, end = -1;
    // A selection from 0 to 10 covers all ten characters of 01.01.2024, so typing replaces the
    // date.
    prompt->cells[0].GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(10, end);
    EXPECT_EQ("Období", Title(prompt));
    EXPECT_EQ("Období od:", Text(prompt->headerFields[0]));
    EXPECT_EQ("Nastavit", Title(&prompt->nastavitButton));
    RECT r;
    prompt->nastavitButton.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates; converted to the prompt's own, the button runs from
    // 30 to 190 wherever the window stands.
    prompt->ScreenToClient(&r);
    EXPECT_EQ(30, r.left);
    EXPECT_EQ(190, r.right);
    EXPECT_EQ(28, r.bottom - r.top);
    // Opened this way, the prompt leaves the owner enabled, unlike the grid's F5, which holds the
    // grid in modal state.
    EXPECT_FALSE(owner->InModalState());
    prompt->DestroyWindow();
    Pump();
    QuorvelWndMriz* empty = Open(periods, 2);
    EXPECT_EQ("", Text(empty->cells[0]));
}

TEST_F(PeriodPromptTest, APeriodNeverSetShowsEmptyCellsNotMinusOne) {
    // A new company's station file holds 0 for a period never set; bad dates up to 19000100 alike.
    QuorvelDw* periods = Keep(OpenGridFile(WritePeriodFile("obdobi", {{0, 0}, {19000100, 20240131}})));
    QuorvelWndMriz* prompt = Open(periods, 0);
    EXPECT_EQ("", Text(prompt->cells[0]));
    EXPECT_EQ("", Text(prompt->cells[1]));
    prompt->DestroyWindow();
    Pump();
    // Each date is judged by itself: the start 19000100 gives an empty cell while the end 20240131
    // of the same record is still shown.
    prompt = Open(periods, 1);
    EXPECT_EQ("", Text(prompt->cells[0]));
    EXPECT_EQ("31.01.2024", Text(prompt->cells[1]));
}

TEST_F(PeriodPromptTest, NastavitStoresBothDatesAndPostsTheCodesInOrder) {
    const std::string path = WritePeriodFile("obdobi", {{20230101, 20231231}, {20240101, 20241231}});
    QuorvelDw* periods = Keep(OpenGridFile(path));
    QuorvelWndMriz* prompt = Open(periods, 1, 4321);
    // Kept as a plain handle, so the check after the command does not have to go through the
    // window object that the command closes.
    const HWND h = prompt->m_hWnd;
    // Day and month need no leading zeros: 1.2.2024 is stored as 20240201. An emptied cell is a
    // valid entry and is stored as NO_DATE.
    prompt->cells[0].SetWindowText("1.2.2024");
    prompt->cells[1].SetWindowText("");
    Command(prompt, GRID_CMD_SET_PERIOD);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ((std::vector<UINT>{QN_PERIOD_ENTERED, 4321}), owner->codes);
    EXPECT_EQ(std::make_pair(20240201, int(NO_DATE)), SavedPeriod(path, 1));
    // The record beside the edited one must come through the save unchanged.
    EXPECT_EQ(std::make_pair(20230101, 20231231), SavedPeriod(path, 0));
}

TEST_F(PeriodPromptTest, EscPostsOnlyTheCloseCodeAndFunctionKeysDoNothing) {
    QuorvelDw* periods = Keep(OpenGridFile(WritePeriodFile("obdobi", {{20240101, 20241231}})));
    QuorvelWndMriz* prompt = Open(periods, 0, 777);
    // Some of these keys act on an ordinary grid, such as F5 for the period and F4 to end a
    // search; in the prompt they must neither add or delete a record nor post a code.
    for (UINT key : {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_PRIOR, VK_NEXT, VK_DELETE})
        Key(prompt, key);
    EXPECT_EQ(1, periods->recordCount);
    EXPECT_TRUE(owner->codes.empty());
    // Esc is pressed in a cell, where the focus is while typing. Only the close code arrives;
    // QN_PERIOD_ENTERED would tell the owner that a period was set.
    plat::KeyPress(&prompt->cells[0], VK_ESCAPE);
    Pump();
    EXPECT_EQ((std::vector<UINT>{777}), owner->codes);
}

// Return moves on from the first field and sets the period from the last; Tab goes from the last
// field to the button and on to the first field, Shift+Tab back to the last; Return on the button
// sets the period and Esc there closes the prompt without it.
TEST_F(PeriodPromptTest, ReturnInTheLastFieldSetsThePeriodAndTabReachesTheButton) {
    const std::string path = WritePeriodFile("obdobi", {{20240101, 20241231}});
    QuorvelDw* periods = Keep(OpenGridFile(path));
    QuorvelWndMriz* prompt = Open(periods, 0, 4321);
    prompt->cells[0].SetFocus();
    plat::KeyPress(&prompt->cells[0], VK_RETURN);
    Pump();
    EXPECT_EQ(prompt->cells[1].m_hWnd, ::GetFocus());
    EXPECT_TRUE(owner->codes.empty());
    prompt->cells[1].SetWindowText("31.3.2024");
    plat::KeyPress(&prompt->cells[1], VK_RETURN);
    Pump();
    EXPECT_EQ((std::vector<UINT>{QN_PERIOD_ENTERED, 4321}), owner->codes);
    // Only the end was typed, so the start is written back as it was, 20240101.
    EXPECT_EQ(std::make_pair(20240101, 20240331), SavedPeriod(path, 0));

    for (const UINT last : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
        // Codes pile up in the owner, so each pass starts from an empty list.
        owner->codes.clear();
        prompt = Open(periods, 0, 4321);
        prompt->cells[1].SetFocus();
        plat::KeyPress(&prompt->cells[1], VK_TAB);
        Pump();
        ASSERT_EQ(prompt->nastavitButton.m_hWnd, ::GetFocus());
        plat::KeyPress(&prompt->nastavitButton, VK_TAB);
        EXPECT_EQ(prompt->cells[0].m_hWnd, ::GetFocus());
        prompt->nastavitButton.SetFocus();
        // The last argument holds Shift down, which turns the step from the button back to the
        // last field.
        plat::KeyPress(&prompt->nastavitButton, VK_TAB, nullptr, false, false, true);
        EXPECT_EQ(prompt->cells[1].m_hWnd, ::GetFocus());
        prompt->cells[1].SetWindowText("30.4.2024");
        prompt->nastavitButton.SetFocus();
        plat::KeyPress(&prompt->nastavitButton, last);
        Pump();
        // The close code comes in both cases; QN_PERIOD_ENTERED before it is what tells setting
        // the period from leaving it.
        const std::vector<UINT> codes =
            last == VK_RETURN ? std::vector<UINT>{QN_PERIOD_ENTERED, 4321} : std::vector<UINT>{4321};
        EXPECT_EQ(codes, owner->codes);
    }
    EXPECT_EQ(std::make_pair(20240101, 20240430), SavedPeriod(path, 0));
}

TEST_F(PeriodPromptTest, ADateThatIsNoRealDayIsRefusedAndNothingStored) {
    const std::string path = WritePeriodFile("obdobi", {{20240101, 20241231}});
    QuorvelDw* periods = Keep(OpenGridFile(path));
    // One text for each way to fail: a day past the end of its month, a month past 12, and no date
    // at all.
    for (const char* bad : {"31.2.2024", "1.13.2024", "x"}) {
        QuorvelWndMriz* prompt = Open(periods, 0);
        prompt->cells[1].SetWindowText(bad);
        // The box quotes the text as it was typed, so the expected message is built anew for each
        // one.
        responder.Answer(plat::Cp1250ToUtf8(std::string("Zadané datum ") + bad + " není platné."), IDOK);
        Command(prompt, GRID_CMD_SET_PERIOD);
        EXPECT_TRUE(::IsWindow(prompt->m_hWnd)) << bad;
        EXPECT_EQ(20241231, periods->viewOrder[0]->cells[2].lVal) << bad;
        EXPECT_TRUE(owner->codes.empty()) << bad;
        EXPECT_EQ(u8"Období", responder.Boxes().back().captionUtf8);
        // Without a close code the closing posts nothing to the owner; a code left there would
        // fail the next pass, which expects an empty list.
        prompt->closeCode = 0;
        prompt->DestroyWindow();
        Pump();
    }
    EXPECT_EQ(std::make_pair(20240101, 20241231), SavedPeriod(path, 0));
}

TEST_F(PeriodPromptTest, GridSearchWithoutHitKeepsThePeriodAndF5SetsANewOne) {
    // Record n is dated the nth of January 2024, so a period's length in days is also the number
    // of records it shows.
    QuorvelDw* store = GridStore(NumberedRows(28));
    const std::string path = WritePeriodFile("obdobi", {{20240101, 20240110}});
    QuorvelDw* periods = Keep(OpenGridFile(path));
    QuorvelWndMriz* grid = OpenGrid(store, 15, nullptr, periods);
    EXPECT_EQ("Faktury od: 01.01.2024 do: 10.01.2024", Title(grid));
    // Both ends of the period count: the 1st to the 10th shows 10 of the 28 records, and the
    // eleventh of the 15 lines stays empty.
    EXPECT_EQ(10, ShownCount(*store));
    EXPECT_EQ("", Text(grid->lineNumbers[10]));

    responder.Answer(u8"Pro výraz: zzz nebyl nalezen žádný odpovídající záznam.", IDOK);
    // A search without a hit returns 0 and must leave the period's filter as it was, not show all
    // 28 records or none.
    EXPECT_EQ(0, grid->hledatText("zzz"));
    EXPECT_EQ(0, grid->searchActive);
    EXPECT_EQ(10, ShownCount(*store));

    Key(grid, VK_F5);
    QuorvelWndMriz* prompt = grid->periodPrompt;
    ASSERT_NE(nullptr, prompt);
    // This prompt was opened by the grid and not by Open, so the test adds it to the list of
    // opened windows itself.
    opened.push_back(prompt->m_hWnd);
    EXPECT_TRUE(grid->InModalState());
    EXPECT_EQ("01.01.2024", Text(prompt->cells[0]));
    prompt->cells[0].SetWindowText("5.1.2024");
    prompt->cells[1].SetWindowText("6.1.2024");
    Command(prompt, GRID_CMD_SET_PERIOD);
    EXPECT_FALSE(grid->InModalState());
    EXPECT_EQ(2, ShownCount(*store));
    // Lines carry the records' own numbers, 5 and 6, and are not counted anew from 1.
    EXPECT_EQ("5", Text(grid->lineNumbers[0]));
    EXPECT_EQ("6", Text(grid->lineNumbers[1]));
    EXPECT_EQ("Faktury od: 05.01.2024 do: 06.01.2024", Title(grid));
    EXPECT_EQ(std::make_pair(20240105, 20240106), SavedPeriod(path, 0));

    // A search inside the period shows only its hits there.
    store->viewOrder[20]->cells[0].strVal = "Záznam 5 bis"; // a second hit, dated 21.1.2024
    // The return value counts hits in the whole store, here the records of 5 and 21 January. Only
    // the first lies within 5 to 6 January, so one is shown.
    EXPECT_EQ(2, grid->hledatText("znam 5"));
    EXPECT_EQ(1, ShownCount(*store));
    EXPECT_EQ("5", Text(grid->lineNumbers[0]));
    // Ending the search brings back the period's two records, not the whole store.
    Key(grid, VK_F4);
    EXPECT_EQ(2, ShownCount(*store));
}

// --- SQL mode

class SqlPeriodTest : public PeriodPromptTest {
protected:
    void SetUp() override {
        PeriodPromptTest::SetUp();
        file = folder.File("firma.fdb");
        db = fbtest::CreateEmbedded(file);
        // Both tables share one layout, so cells 1 and 2 of a record are OD and DOO, the same
        // places the dates have in the period files.
        for (const char* table : {"OBDOBI", "FAKTURY"}) {
            fbtest::Exec(db,
                         std::string("CREATE TABLE ") + table +
                             " (NAZEV VARCHAR(20), OD INTEGER, DOO INTEGER, VYBERZAZNAMU INTEGER DEFAULT 0, "
                             "INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY)");
            fbtest::Exec(db, std::string("CREATE SEQUENCE SI_") + table);
        }
        fbtest::Exec(db, "INSERT INTO OBDOBI VALUES ('rok', 20240101, 20241231, 0, 1)");
        // The row number is also the last digit of the date: for 2 the row is F2, 20240102, index
        // 2. This holds only up to 9.
        for (int i = 1; i <= 3; ++i)
            fbtest::Exec(db, "INSERT INTO FAKTURY VALUES ('F" + std::to_string(i) + "', 2024010" +
                                 std::to_string(i) + ", 0, 0, " + std::to_string(i) + ")");
        // The triggers made later in the tests raise this exception, so it has to exist before
        // them; its text is what the error box is expected to show.
        fbtest::Exec(db, "CREATE EXCEPTION REFUSED 'refused by the database'");
    }
    void TearDown() override {
        PeriodPromptTest::TearDown();
        if (db)
            db->Disconnect();
    }
    std::unique_ptr<QuorvelDw> Table(const char* name) {
        // Sorting by index fixes the positions: the row with index 1 is viewOrder[0].
        return std::make_unique<QuorvelDw>(name, CString("SELECT * FROM ") + name + " ORDER BY INDEXZAZNAMU",
                                           "UCETNI", "", "", file.c_str(), DB_KIND_COMPANY, true);
    }
    // Declared before db and therefore destroyed after it, so the folder outlives the connection
    // to the file in it.
    fbtest::TempFolder folder;
    std::string file;
    IBPP::Database db;
};

TEST_F(SqlPeriodTest, NastavitUpdatesTheRowAndARefusedUpdateRestoresTheCells) {
    QuorvelDw* periods = Keep(Table("OBDOBI"));
    QuorvelWndMriz* prompt = Open(periods, 0);
    prompt->cells[0].SetWindowText("1.3.2024");
    prompt->cells[1].SetWindowText("31.3.2024");
    Command(prompt, GRID_CMD_SET_PERIOD);
    // Read over the test's own connection, so the value has reached the database and not just the
    // store's memory.
    EXPECT_EQ("20240301", fbtest::Scalar(db, "SELECT OD FROM OBDOBI WHERE INDEXZAZNAMU = 1"));
    EXPECT_EQ("20240331", fbtest::Scalar(db, "SELECT DOO FROM OBDOBI WHERE INDEXZAZNAMU = 1"));
    EXPECT_EQ((std::vector<UINT>{QN_PERIOD_ENTERED, 99999}), owner->codes);

    owner->codes.clear();
    // Made only after the first update went through; from here on the database refuses each update
    // of a period.
    fbtest::Exec(db, "CREATE TRIGGER NOUPD FOR OBDOBI BEFORE UPDATE AS BEGIN EXCEPTION REFUSED; END");
    prompt = Open(periods, 0);
    prompt->cells[0].SetWindowText("1.4.2024");
    responder.Answer(u8"refused by the database", IDOK);
    Command(prompt, GRID_CMD_SET_PERIOD);
    EXPECT_TRUE(::IsWindow(prompt->m_hWnd));
    EXPECT_TRUE(owner->codes.empty());
    // The store must agree with the table again: the start goes back from the typed 1.4.2024 to
    // 20240301, and the prompt stays open with no code posted.
    EXPECT_EQ(20240301, periods->viewOrder[0]->cells[1].lVal);
    EXPECT_EQ(20240331, periods->viewOrder[0]->cells[2].lVal);
    EXPECT_EQ("20240301", fbtest::Scalar(db, "SELECT OD FROM OBDOBI WHERE INDEXZAZNAMU = 1"));
    prompt->DestroyWindow();
}

TEST_F(SqlPeriodTest, ADeleteRefusedByTheDatabaseKeepsTheRecord) {
    QuorvelDw* store = Keep(Table("FAKTURY"));
    QuorvelWndMriz* grid = OpenGrid(store);
    // With three cells to a line, cell 3 is the first cell of the second line, which makes the
    // second record the current one.
    grid->cells[3].SetFocus();
    Pump();
    responder.Answer(u8"Opravdu", IDYES);
    responder.Answer(u8"Záznam byl odstraněn", IDOK);
    Command(grid, GRID_CMD_DELETE);
    EXPECT_EQ("2", fbtest::Scalar(db, "SELECT COUNT(*) FROM FAKTURY"));
    EXPECT_EQ(2, store->recordCount);

    fbtest::Exec(db, "CREATE TRIGGER NODEL FOR FAKTURY BEFORE DELETE AS BEGIN EXCEPTION REFUSED; END");
    // The user still confirms first; then the database's error comes in place of the notice that
    // the record was deleted, and both counts stay at 2.
    responder.Answer(u8"Opravdu", IDYES);
    responder.Answer(u8"refused by the database", IDOK);
    Command(grid, GRID_CMD_DELETE);
    EXPECT_EQ("2", fbtest::Scalar(db, "SELECT COUNT(*) FROM FAKTURY"));
    EXPECT_EQ(2, store->recordCount);
    EXPECT_EQ(u8"Chyba databáze", responder.Boxes().back().captionUtf8);
}

} // namespace

namespace {

TEST_F(PeriodPromptTest, TheGridsPromptEditsTheRecordTheGridFiltersBy) {
    QuorvelDw* store = GridStore(NumberedRows(28));
    const std::string path = WritePeriodFile("obdobi", {{20230101, 20231231}, {20240101, 20240110}});
    QuorvelDw* periods = Keep(OpenGridFile(path));
    auto* grid = new QuorvelWndMriz(store, RECT{20, 20, 720, 620});
    // The grid filters by the second period. Were position 0 used, the year 2023 would show none
    // of the January 2024 records.
    grid->periodPosition = 1;
    grid->periodStore = periods;
    grid->periodFilterOn = 1;
    grid->dateColumn = 1;
    // No period store is passed here, so BuildGrid leaves the period fields set above as they are.
    OpenGrid(store, 15, grid);
    EXPECT_EQ(10, ShownCount(*store));
    Key(grid, VK_F5);
    QuorvelWndMriz* prompt = grid->periodPrompt;
    ASSERT_NE(nullptr, prompt);
    opened.push_back(prompt->m_hWnd);
    EXPECT_EQ("01.01.2024", Text(prompt->cells[0]));
    EXPECT_EQ("10.01.2024", Text(prompt->cells[1]));
    prompt->cells[1].SetWindowText("3.1.2024");
    Command(prompt, GRID_CMD_SET_PERIOD);
    EXPECT_EQ(3, ShownCount(*store));
    // The new end went to the record at periodPosition, and the first record kept its dates.
    EXPECT_EQ(std::make_pair(20240101, 20240103), SavedPeriod(path, 1));
    EXPECT_EQ(std::make_pair(20230101, 20231231), SavedPeriod(path, 0));
}

} // namespace
