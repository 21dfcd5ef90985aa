// The grid window offscreen over ".dw" stores: the matrix and its limits, paging, keys, search,
// deletion with its hooks, new records, the period filter with its prompt, and the report.
#include "lists/QuorvelWndMriz.h"

#include <functional>

#include "GridFocus.h"
#include "GridWindowFixture.h"
#include "document/QuorvelDocument.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;
using namespace gridtest;

namespace {

class GridTest : public GridWindowTest {};

// The page has 15 lines of 3 cells, and cell k stands on line k / 3 in column k % 3. Five records
// fill cells 0 to 14. Cell 15 begins the first empty line and cell 44 is the last of the page, and
// both are locked.
TEST_F(GridTest, APageShowsEachKindAndLocksTheEmptyLines) {
    QuorvelDw* store = GridStore(NumberedRows(5));
    QuorvelWndMriz* grid = OpenGrid(store);
    EXPECT_EQ("Záznam 1", Text(grid->cells[0]));
    EXPECT_EQ("01.01.2024", Text(grid->cells[1]));
    EXPECT_EQ("10.50", Text(grid->cells[2]));
    EXPECT_EQ("5", Text(grid->lineNumbers[4]));
    EXPECT_EQ("", Text(grid->lineNumbers[5]));
    EXPECT_EQ(0, grid->cells[14].readOnly);
    // The group covers the filled cells alone: 5 records of 3 columns make 15, not the 45 cells
    // that were built.
    EXPECT_EQ(15, grid->cells[0].groupSize);
    EXPECT_EQ(1, grid->cells[15].readOnly);
    EXPECT_EQ(RGB(248, 248, 248), grid->cells[44].backgroundColor);
    EXPECT_EQ("Počet záznamů v databázi: 5", Text(grid->statusLine));
    // One line down and the last page need a full page.
    Command(grid, GRID_CMD_LINE_DOWN);
    Command(grid, GRID_CMD_LAST_PAGE);
    EXPECT_EQ(0, grid->firstPosition);
    EXPECT_EQ("1", Text(grid->lineNumbers[0]));
}

// Two limits meet here, 50 columns and 300 cells. 20 x 15 is exactly 300 and is accepted. 43 x 7
// would be 301, so building stops at 300 with a message, and the cells stay without texts. 51
// columns are refused before a cell is built.
TEST_F(GridTest, ColumnAndCellLimits) {
    QuorvelDw* store = GridStore(NumberedRows(3));
    struct Case {
        int columns;
        int lines;
        const char* box;
        int built;
        const char* firstCell;
    } cases[] = {
        {50, 1, nullptr, 50, "Záznam 1"},
        {51, 1, "Sloupců může být maximálně 50", 0, ""},
        {20, 15, nullptr, 300, "Záznam 1"},
        {43, 7, "Byl dosažen maximální počet labelů", 300, ""},
    };
    for (const Case& c : cases) {
        if (c.box)
            responder.Answer(plat::Cp1250ToUtf8(c.box), IDOK);
        auto* grid = new QuorvelWndMriz(store, RECT{0, 0, 1200, 600});
        grid->createGrid(0, 0, c.lines, 30, 40, 40, std::vector<int>(c.columns, 10),
                         std::vector<int>(c.columns, 0), std::vector<int>(c.columns, 0), {});
        EXPECT_EQ(c.built, grid->builtCells) << c.columns << " x " << c.lines;
        // With 51 columns there is no first cell to ask for its text.
        if (c.built > 0) {
            EXPECT_EQ(c.firstCell, Text(grid->cells[0])) << c.columns << " x " << c.lines;
        }
        // An answer still waiting here would mean that the expected message did not come up.
        EXPECT_TRUE(responder.PendingAnswers().empty()) << c.columns << " x " << c.lines;
        grid->DestroyWindow();
        Pump();
    }
}

TEST_F(GridTest, PagingByKeysAndButtons) {
    QuorvelDw* store = GridStore(NumberedRows(40));
    QuorvelWndMriz* grid = OpenGrid(store);
    // The page goes on by 14 and not 15, so record 15, the last line of the first page, becomes
    // the first line of the next one.
    plat::KeyPress(&grid->cells[0], VK_NEXT);
    Pump();
    EXPECT_EQ(14, grid->firstPosition) << "the old last line stays visible";
    EXPECT_EQ("15", Text(grid->lineNumbers[0]));
    // Less than a page from the beginning: going back from position 10 has to stop at 0 and not
    // run below it.
    grid->DataSrcRecord(10);
    Key(grid, VK_PRIOR);
    EXPECT_EQ(0, grid->firstPosition);
    Command(grid, GRID_CMD_LAST_PAGE);
    // The last page is a full one: 40 records less 15 lines begin it at position 25.
    EXPECT_EQ(25, grid->firstPosition);
    Command(grid, GRID_CMD_LINE_UP);
    EXPECT_EQ(24, grid->firstPosition);
    Command(grid, GRID_CMD_FIRST_PAGE);
    Command(grid, GRID_CMD_LINE_DOWN);
    EXPECT_EQ(1, grid->firstPosition);
    plat::Click(&grid->pagingButtons[1], 5, 5); // 5108, previous page
    Pump();
    EXPECT_EQ(0, grid->firstPosition);
}

TEST_F(GridTest, RecordsOutsideTheFilterArePassedOverAndNumbersJump) {
    QuorvelDw* store = GridStore(NumberedRows(6));
    // Positions 1 and 2 leave the view, so the second line takes position 3. Its number is the
    // position plus one, 4, and not the count of lines. The name of that record is in cell 3, the
    // first cell of the second line.
    store->viewOrder[1]->flags &= ~DW_REC_SHOWN;
    store->viewOrder[2]->flags &= ~DW_REC_SHOWN;
    QuorvelWndMriz* grid = OpenGrid(store);
    EXPECT_EQ("1", Text(grid->lineNumbers[0]));
    EXPECT_EQ("4", Text(grid->lineNumbers[1]));
    EXPECT_EQ("Záznam 4", Text(grid->cells[3]));
}

TEST_F(GridTest, PromptKeysSwitchOffFunctionAndPagingKeysButNotEsc) {
    QuorvelDw* store = GridStore(NumberedRows(40));
    QuorvelWndMriz* grid = OpenGrid(store);
    // Set after opening, and the keys obey it from then on. An unchanged count, page and modal
    // state show that no key added or deleted a record, turned the page or opened a window.
    grid->promptKeys = 1;
    for (UINT key : {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_PRIOR, VK_NEXT, VK_DELETE})
        Key(grid, key);
    EXPECT_EQ(40, store->recordCount);
    EXPECT_EQ(0, grid->firstPosition);
    EXPECT_FALSE(grid->InModalState());
    // The window is gone after Esc, so its handle is kept for the check.
    const HWND h = grid->m_hWnd;
    Key(grid, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(h));
}

// "abc" is looked for anywhere in the text and with its case: records 1 and 3 match, "ABC" does
// not. The hits move up to the first two lines but keep their own numbers, 1 and 3.
TEST_F(GridTest, SearchIsCaseSensitiveColoursHitsAndF4ShowsAll) {
    QuorvelDw* store = GridStore(
        {{"abc jedna", 20240101, 1}, {"ABC", 20240102, 2}, {"xabc", 20240103, 3}, {"nic", 20240104, 4}});
    QuorvelWndMriz* grid = OpenGrid(store);
    // Through the search box: F3, the text, Enter.
    Key(grid, VK_F3);
    ASSERT_NE(nullptr, grid->searchBox);
    plat::TypeText(&grid->searchBox->field, "abc");
    plat::KeyPress(&grid->searchBox->field, VK_RETURN);
    Pump();
    // The grid clears its pointer when the box closes, so a null here also tells that Enter ended
    // the input.
    EXPECT_EQ(nullptr, grid->searchBox);
    EXPECT_EQ(1, grid->searchActive);
    EXPECT_EQ("Počet nalezených záznamů:2,  hledaný výraz: abc", Text(grid->statusLine));
    EXPECT_EQ("1", Text(grid->lineNumbers[0]));
    EXPECT_EQ("3", Text(grid->lineNumbers[1]));
    EXPECT_EQ("", Text(grid->lineNumbers[2]));
    // The first hit has the focus: its colour comes back when it is left.
    EXPECT_EQ(&grid->cells[0], CWnd::FromHandle(::GetFocus()));
    // The focused cell wears the colour of the current line, so its hit colour is found in
    // savedBackground. Cell 3, the hit on the second line, shows it directly, and the date beside
    // the first hit stays white.
    EXPECT_EQ(RGB(245, 197, 146), grid->cells[0].savedBackground);
    EXPECT_EQ(RGB(245, 197, 146), grid->cells[3].backgroundColor);
    EXPECT_EQ(RGB(255, 255, 255), grid->cells[1].backgroundColor);
    Key(grid, VK_F4);
    EXPECT_EQ(0, grid->searchActive);
    EXPECT_EQ(4, ShownCount(*store));
    EXPECT_EQ("Počet záznamů v databázi: 4", Text(grid->statusLine));
    // With the search over, the second line belongs to "ABC" again, which the search had left out.
    EXPECT_EQ("ABC", Text(grid->cells[3]));
}

TEST_F(GridTest, AnEmptyStoreRefusesTheSearch) {
    QuorvelDw* store = GridStore({});
    QuorvelWndMriz* grid = OpenGrid(store);
    EXPECT_EQ(1, grid->cells[0].readOnly);
    // The refusal comes as a message in place of the search box. The answer has to be ready before
    // the key, because the message waits for it inside the key's handling.
    responder.Answer(u8"Tabulka je prázdná", IDOK);
    Key(grid, VK_F3);
    EXPECT_EQ(nullptr, grid->searchBox);
}

// A grid that records the calls of its delete hooks, and can refuse the deletion.
class HookGrid : public QuorvelWndMriz {
public:
    HookGrid(QuorvelDw* store) : QuorvelWndMriz(store, RECT{20, 20, 720, 620}) {}
    void BeforeDeleteRecord() override { calls->push_back("before"); }
    bool DeleteStoreRecord(int index) override {
        calls->push_back("delete");
        // A refusal returns false without calling the grid's own deletion, so the store keeps its
        // record and the grid has to stop before the hook that follows a deletion.
        return refuse ? false : QuorvelWndMriz::DeleteStoreRecord(index);
    }
    void AfterDeleteRecord() override { calls->push_back("after"); }
    void OnNewRecord() override { calls->push_back("new"); }
    // Belongs to the test, which can so read the calls after the grid is gone. It has to be set
    // before the first deletion or new record, as the hooks use it unchecked.
    std::vector<std::string>* calls = nullptr;
    bool refuse = false;
};

// With Yes the three hooks run in order and the message reports the removal. A refusal by the
// store ends the run after "delete" with no message. With No not even the first hook runs, and the
// message says that the record stayed.
TEST_F(GridTest, DeletionRunsItsHooksInOrderAndReportsOnlyARemovedRecord) {
    struct Case {
        bool refuse;
        int answer;
        std::vector<std::string> calls;
        const char* message;
        int countAfter;
    } cases[] = {
        {false, IDYES, {"before", "delete", "after"}, "Záznam byl odstraněn", 2},
        {true, IDYES, {"before", "delete"}, nullptr, 3},
        {false, IDNO, {}, "Záznam nebyl odstraněn", 3},
    };
    for (const Case& c : cases) {
        QuorvelDw* store = GridStore(NumberedRows(3));
        std::vector<std::string> calls;
        auto* grid = new HookGrid(store);
        grid->calls = &calls;
        grid->refuse = c.refuse;
        OpenGrid(store, 15, grid);
        // Cell 3 is the first cell of the second line, so the focus picks record 2 for deletion.
        grid->cells[3].SetFocus();
        Pump();
        // The answers are lined up in the order of the boxes: first the question, then the
        // message, if the case has one.
        responder.Answer(u8"Opravdu požadujete odstranění záznamu", c.answer);
        if (c.message)
            responder.Answer(plat::Cp1250ToUtf8(c.message), IDOK);
        plat::KeyPress(&grid->cells[3], VK_DELETE);
        Pump();
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(c.countAfter, store->recordCount);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        if (c.countAfter == 2) {
            // The search for record 2 fails, which shows that the focused record was taken and not
            // just some record that brings the count to 2.
            EXPECT_EQ(-2, store->FindPosition(2)) << "the record of the focused line is gone";
        }
        grid->DestroyWindow();
        Pump();
        // The deletion changed the store, so its saving is finished before the next case builds a
        // store of its own.
        dwtest::FinishSaves();
    }
}

TEST_F(GridTest, DeletingTheLastRecordLeavesEveryCellEmptyAndLocked) {
    QuorvelDw* store = GridStore(NumberedRows(1));
    QuorvelWndMriz* grid = OpenGrid(store);
    grid->cells[0].SetFocus();
    Pump();
    responder.Answer(u8"Opravdu", IDYES);
    responder.Answer(u8"Záznam byl odstraněn", IDOK);
    Command(grid, GRID_CMD_DELETE);
    EXPECT_EQ(0, store->recordCount);
    // Both ends of the line that held the record, and the last cell of the page. The first line
    // has to be cleared and locked like the lines that were empty before.
    for (int k : {0, 2, 44}) {
        EXPECT_EQ("", Text(grid->cells[k]));
        EXPECT_EQ(1, grid->cells[k].readOnly);
    }
    EXPECT_EQ(0, grid->cells[0].groupSize);
}

// The first F2 adds a record and turns the button into "Stop", the second one gives the button its
// old caption back and adds nothing.
TEST_F(GridTest, NewRecordTogglesTheButtonAndARefusedAddChangesNothing) {
    QuorvelDw* store = GridStore(NumberedRows(20));
    std::vector<std::string> calls;
    auto* grid = new HookGrid(store);
    grid->calls = &calls;
    OpenGrid(store, 15, grid);
    Key(grid, VK_F2);
    EXPECT_EQ(21, store->recordCount);
    EXPECT_EQ(std::vector<std::string>{"new"}, calls);
    // The page begins 7 before the new count, at 14, so the new record at position 20 stands on
    // the seventh line with empty lines left below it.
    EXPECT_EQ(21 - 7, grid->firstPosition);
    EXPECT_EQ("Stop (F2)", Title(&grid->newButton));
    Key(grid, VK_F2);
    EXPECT_EQ("Nový (F2)", Title(&grid->newButton));
    EXPECT_EQ(21, store->recordCount);

    // With no reserve the store refuses a new record and the grid apologises. Page 3 is set first,
    // so that a jump to the end of the store would show as a changed position.
    store->newRecordReserve = 0;
    grid->DataSrcRecord(3);
    responder.Answer(u8"Omlouváme se", IDOK);
    grid->addZaznamNovy();
    EXPECT_EQ(21, store->recordCount);
    EXPECT_EQ(std::vector<std::string>{"new"}, calls) << "no hook without a record";
    EXPECT_EQ(3, grid->firstPosition) << "no redraw";
}

TEST_F(GridTest, ReadOnlyGridHidesNewAndRefusesRecords) {
    QuorvelDw* store = GridStore(NumberedRows(3));
    auto* grid = new QuorvelWndMriz(store, RECT{20, 20, 720, 620});
    // Set before the grid is built, because the locking of the cells and the hiding of the button
    // are checked right after the opening.
    grid->readOnly = 1;
    OpenGrid(store, 15, grid);
    EXPECT_TRUE(grid->cells[0].IsReadOnly());
    RECT r;
    grid->newButton.GetClientRect(&r);
    EXPECT_EQ(0, r.right);
    // Hiding the button is not enough: the key leads to the same command and has to be refused
    // too.
    Key(grid, VK_F2);
    EXPECT_EQ(3, store->recordCount);
}

TEST_F(GridTest, ReportOpensModalAndItsClosingClearsTheFlag) {
    QuorvelDw* store = GridStore(NumberedRows(3));
    QuorvelWndMriz* grid = OpenGrid(store);
    // Text given by the test, not a sum made by the grid. The report puts it behind the number of
    // records as it stands.
    grid->totalLineSuffix = " Celkem: 63.00";
    Key(grid, VK_F6);
    EXPECT_EQ(1, grid->reportOpen);
    EXPECT_TRUE(grid->InModalState());
    EXPECT_EQ(CString("Seznam faktur"), grid->reportHeading);
    // The report is a document in the viewer, as a paged list's is.
    auto* report = dynamic_cast<QuorvelDocument*>(CWnd::GetActiveWindow());
    ASSERT_NE(nullptr, report);
    EXPECT_NE(-1, report->definition.text.Find("Celkem záznamů: 3  Celkem: 63.00"));
    EXPECT_NE(-1, report->definition.text.Find("Seznam faktur"));
    // The report tells the grid of its closing. Both the flag and the modal state have to go, or
    // the grid would stay blocked.
    Key(report, VK_ESCAPE);
    EXPECT_EQ(0, grid->reportOpen);
    EXPECT_FALSE(grid->InModalState());
}

} // namespace

namespace {

// The grid counts one report column more than the fields it is given: 49 fields make 50 and are
// accepted, 50 would make 51 and are refused. A refused call leaves the whole earlier setting, so
// the step is still 7 although the call passed 3.
TEST_F(GridTest, FiftyReportFieldsAreRefusedAndTheColumnsStay) {
    QuorvelDw* store = GridStore(NumberedRows(2));
    QuorvelWndMriz* grid = OpenGrid(store);
    EXPECT_EQ(4, grid->reportColumnCount);
    responder.Answer("Chyba 45789 if(sizeVector>=GRANULARITA_SLOUPCU)", IDOK);
    grid->setSestava("Jiná", std::vector<CString>(50, "x"), std::vector<int>(50, 1), 3);
    EXPECT_EQ(4, grid->reportColumnCount);
    EXPECT_EQ(7, grid->columnStep);
    // The titles given from outside begin at index 1, behind the grid's own first column.
    EXPECT_EQ(CString("Název"), grid->reportTitles[1]);
    grid->setSestava("Jiná", std::vector<CString>(49, "x"), std::vector<int>(49, 1), 3);
    EXPECT_EQ(50, grid->reportColumnCount);
}

// The current record is the one on the focused line, painted in the line colour: from the grid's
// opening, whose opener gives the focus to the grid before anything posted is handled, and after
// each key and command that draws or moves the focus.
TEST_F(GridTest, TheFocusedLineIsTheCurrentOneFromTheOpeningOn) {
    QuorvelDw* store = GridStore(NumberedRows(40)); // dated 1 to 28 January, then 1 to 12 again
    QuorvelDw* periods = Keep(OpenGridFile(WritePeriodFile("obdobi", {{20240101, 20241231}})));
    QuorvelWndMriz* grid = BuildGrid(store, 15, nullptr, periods);
    grid->SetFocus();
    Pump();
    // The key goes to whatever has the focus at that moment, as a keyboard's would. A step that
    // loses the focus is so noticed by the steps after it.
    const auto key = [](UINT vk) {
        plat::KeyPress(CWnd::GetFocus(), vk);
        Pump();
    };
    // The steps form one chain: each starts from the page, the line and the filter the one before
    // it left, so a new step in the middle changes the positions expected after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        int position;
    } const steps[] = {
        {"opened", [] {}, 0},
        {"Down", [&] { key(VK_DOWN); }, 1},
        {"PgDn", [&] { key(VK_NEXT); }, 14}, // the page's last line first, focused
        {"Down", [&] { key(VK_DOWN); }, 15},
        {"PgUp", [&] { key(VK_PRIOR); }, 1}, // the first page, the focus still on its second line
        {"Up", [&] { key(VK_UP); }, 0},
        {"a period from 3 January", // records 1, 2, 29 and 30 leave; the page begins at 3
         [&] {
             key(VK_F5);
             // A failed assertion leaves just this lambda and not the test, so it protects the
             // lines below it from a null prompt while the checks of the step still run.
             ASSERT_NE(nullptr, grid->periodPrompt);
             grid->periodPrompt->cells[0].SetWindowText("03.01.2024");
             Command(grid->periodPrompt, GRID_CMD_SET_PERIOD);
         },
         2},
        {"Down", [&] { key(VK_DOWN); }, 3},
        {"a search", // Záznam 3 and 31 to 40 in the period: the first hit's cell takes the focus
         [&] {
             key(VK_F3);
             ASSERT_NE(nullptr, grid->searchBox);
             plat::TypeText(&grid->searchBox->field, u8"Záznam 3");
             plat::KeyPress(&grid->searchBox->field, VK_RETURN);
             Pump();
         },
         2},
        {"Down", [&] { key(VK_DOWN); }, 30},
        {"the end of the search", [&] { key(VK_F4); }, 16}, // the page before 30, its second line
        {"a box",                                           // the deletion refused
         [&] {
             responder.Answer(plat::Cp1250ToUtf8("Opravdu požadujete odstranění záznamu ?"), IDNO);
             responder.Answer(plat::Cp1250ToUtf8("Záznam nebyl odstraněn"), IDOK);
             key(VK_DELETE);
         },
         16},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const FocusedGridLine line = FocusedLineOf(*grid);
        // Stops the whole test, since the later steps have no line to start from once the focus is
        // lost.
        ASSERT_GE(line.cell, 0) << "the focus is on no cell";
        EXPECT_EQ(step.position, line.position);
        // The focus and the store have to agree after every step, because deletion takes its
        // record from the focused line.
        EXPECT_EQ(step.position, store->currentPosition);
        EXPECT_TRUE(line.coloured);
    }
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

TEST_F(GridTest, EndOfSearchWithoutASearchDoesNothing) {
    QuorvelDw* store = GridStore(NumberedRows(20));
    QuorvelWndMriz* grid = OpenGrid(store);
    // The end of a real search draws the page anew. With no search running F4 must leave the page
    // at 5.
    grid->DataSrcRecord(5);
    Key(grid, VK_F4);
    EXPECT_EQ(5, grid->firstPosition);
}

} // namespace

namespace {

// A grid that records the codes it posts to itself and passes every code on.
class CodeGrid : public QuorvelWndMriz {
public:
    explicit CodeGrid(QuorvelDw* store) : QuorvelWndMriz(store, RECT{20, 20, 720, 620}) {}
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override {
        // Noted before the grid handles the code, and the other codes are left out, so the test
        // compares just the order of these two.
        if (code == QN_GRID_SEARCH_ENDED || code == QN_PERIOD_APPLIED)
            codes.push_back(code);
        QuorvelWndMriz::OnUniChar(code, repCnt, flags);
    }
    std::vector<UINT> codes;
};

TEST_F(GridTest, EndOfSearchAndAnAppliedPeriodAreToldToTheGridItself) {
    QuorvelDw* store = GridStore(NumberedRows(20));
    QuorvelDw* periods = Keep(OpenGridFile(WritePeriodFile("obdobi", {{20240101, 20240105}})));
    auto* grid = new CodeGrid(store);
    OpenGrid(store, 15, grid, periods);
    grid->reportHeadingSuffix = " (filtr)";
    // The period has not been applied yet, so both records count. The search matches the middle of
    // the text, "znam 2" in "Záznam 2".
    EXPECT_EQ(2, grid->hledatText("znam 2")); // Záznam 2 and 20; only the first lies in the period
    Key(grid, VK_F4);
    EXPECT_EQ(CString(), grid->reportHeadingSuffix);
    // Posted by hand in place of the prompt. The grid then applies the period it opened with and
    // posts its own code, which arrives during the pump.
    grid->PostMessage(WM_UNICHAR, QN_PERIOD_ENTERED, 0);
    Pump();
    EXPECT_EQ((std::vector<UINT>{QN_GRID_SEARCH_ENDED, QN_PERIOD_APPLIED}), grid->codes);
}

} // namespace
