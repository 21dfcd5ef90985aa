// The input box and the information box on screen together. Run with QV_DEMO_SHOW_MS set
// (scripts/screenshot.sh does) they stay up that long:
//   scripts/screenshot.sh boxes.png build/lists/lists_tests --gtest_filter=UiDemo.InputBox*
#include <cstdlib>

#include "GridStoreFixture.h"
#include "PageListStoreFixture.h"
#include "TestOwner.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelDwExportDatWnd.h"
#include "lists/QuorvelWndMriz.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/files.h"
#include "ui/FrameworkIcons.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/QuorvelWnd.h"
#include "ui/Resources.h"

using namespace QuorvelUniDLL;

namespace {

// Derives straight from WindowTest and not from StoreWindowTest, so the tests do by hand what that
// fixture would do: make the "data" folder, keep the stores alive, destroy the windows and finish
// the saves. Each test builds real windows side by side, pumps messages, checks a little and then
// tears down.
class UiDemo : public WindowTest {};

TEST_F(UiDemo, InputBoxAndInformationBox) {
    for (const char* folder : RESOURCE_FOLDERS)
        ASSERT_GE(
            CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(), folder),
            0);
    EXPECT_TRUE(RegisterFrameworkIcons());
    // The rectangle ends at x 750 and the input box below starts at 780, so the two stay side by
    // side in a screenshot.
    auto* info = new QuorvelWndMsgBox("Úvodní nastavení fakturačních údajů", owner, "RTFMsg\\Uvitaci.rtf",
                                      RECT{0, 0, 750, 520});
    info->ShowWindow(SW_SHOW);
    info->UpdateWindow();
    auto* box = new QuorvelInputBox("Hledat", "Hledaný text:", owner, QN_SEARCH_TEXT_ENTERED, false,
                                    CString(), RECT{780, 50, 1030, 250}, 30, 30, 220, 55);
    box->ShowWindow(SW_SHOW);
    box->field.kind = QLK_TEXT;
    box->SetInputText("Novák");
    box->field.SetFocus();
    Pump();
    // Find gives -1 when the word is absent, so any position passes. The check shows that text has
    // reached the field, not where it stands.
    EXPECT_NE(-1, info->textField.GetText().Find("Vítejte"));
    // Without the variable getenv returns null and the test goes on at once; text that is no
    // number becomes 0 through atoi.
    if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
        plat::PumpMessages(std::atoi(hold));
    box->DestroyWindow();
    info->DestroyWindow();
}

} // namespace

namespace {

// The grid over 40 records beside its period prompt:
//   scripts/screenshot.sh grid.png build/lists/lists_tests --gtest_filter=UiDemo.Grid*
TEST_F(UiDemo, GridWithPeriodPrompt) {
    ASSERT_GE(CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(), "Icons"),
              0);
    EXPECT_TRUE(RegisterFrameworkIcons());
    CreateDirectory("data");
    std::vector<gridtest::GridRow> rows;
    // The remainder keeps the day between 1 and 28: record 28 gets 20240128 and record 29 starts
    // again at 20240101. The amounts run from 1250.5 to 50020.
    for (int i = 1; i <= 40; ++i)
        rows.push_back({"Odběratel " + std::to_string(i), 20240101 + (i - 1) % 28, 1250.5 * i});
    // The grid gets bare pointers to both stores, so these locals must outlive it; they are
    // released only at the end of the test, after the grid is destroyed.
    auto store = gridtest::OpenGridFile(gridtest::WriteGridFile("demo_faktury", rows));
    auto periods = gridtest::OpenGridFile(gridtest::WritePeriodFile("demo_obdobi", {{20240101, 20241231}}));
    auto* grid = new QuorvelWndMriz(store.get(), RECT{20, 20, 740, 560});
    grid->ShowWindow(SW_SHOWNORMAL);
    // AfxGetApp may give null in a test program; the window then gets a null icon.
    grid->SetIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(APPLICATION_ICON_ID) : nullptr, TRUE);
    grid->owner = owner;
    grid->windowTitle = "Kniha faktur";
    grid->periodStore = periods.get();
    grid->periodFilterOn = 1;
    // Counts from zero: column 1 is the one given QLK_DATE in createGrid.
    grid->dateColumn = 1;
    grid->createGrid(0, 0, 15, 40, 60, 50, {220, 100, 110}, {0, 1, 2}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT},
                     {0, 0, 3, 1});
    grid->headerFields[0].SetWindowText("Odběratel");
    grid->headerFields[1].SetWindowText("Datum");
    grid->headerFields[2].SetWindowText("Částka");
    grid->createBottomPanel();
    grid->createPagingButtons(560, 50, 600, 50 + 22 * 15);
    // The column numbers here count from one, while those given to createGrid count from zero: 1,
    // 2, 3 stand for columns 0, 1, 2.
    grid->setSestava("Kniha faktur", {"Odběratel", "Datum", "Částka"}, {1, 2, 3}, 7);
    PeriodPromptHolder holder;
    // Fills holder.prompt, which the next line uses, so the order matters.
    OpenPeriodWindow(grid, &holder, periods.get(), 0, 99999);
    holder.prompt->MoveWindow(780, 60, 250, 150);
    Pump();
    // The period covers the whole of 2024 and every record is dated in January, so the first
    // record stays in view with the filter on.
    EXPECT_EQ(CString("Odběratel 1"), grid->cells[0].GetText());
    if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
        plat::PumpMessages(std::atoi(hold));
    // The prompt goes before the grid it was opened for. Pumping and finishing the saves come
    // last, while both stores still exist.
    holder.prompt->DestroyWindow();
    grid->DestroyWindow();
    Pump();
    dwtest::FinishSaves();
}

// A paged list of goods with a pick list of units and the export window beside it:
//   scripts/screenshot.sh pagelist.png build/lists/lists_tests --gtest_filter=UiDemo.PageList*
TEST_F(UiDemo, PageListWithPickListAndExport) {
    ASSERT_GE(CopyMissingResources(std::string(QV_SOURCE_DIR) + "/ui/resources", plat::DataFolder(), "Icons"),
              0);
    EXPECT_TRUE(RegisterFrameworkIcons());
    CreateDirectory("data");
    std::vector<pagelisttest::ListRow> rows = pagelisttest::ListRows(24);
    // Set before the rows are written, so the mark is already in the file when the store opens it.
    rows[2].flags |= DW_REC_SELECTED;
    auto goods =
        std::make_unique<QuorvelDw>(CString(pagelisttest::WriteListFile("demo_zbozi", rows).c_str()), -1);
    auto units = std::make_unique<QuorvelDw>(
        CString(pagelisttest::WriteListFile("demo_jednotky", {{"ks", 0, 0, 0, 0},
                                                              {"kg", 0, 0, 0, 0},
                                                              {"m", 0, 0, 0, 0},
                                                              {"balení", 0, 0, 0, 0},
                                                              {"litr", 0, 0, 0, 0}})
                    .c_str()),
        -1);
    // The titles, types, widths and column numbers are parallel lists of five; a column added to
    // one must be added to the others.
    auto* list = new QuorvelWndPageList(
        120, 200, 430, 99999, goods.get(), owner, {"Název", "Datum", "Cena", "Množství", "Váha"},
        {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3}, {}, {18, 10, 10, 7, 7}, {0, 1, 2, 3, 4},
        {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3});
    list->ShowWindow(SW_SHOWNORMAL);
    list->SetWindowText("Ceník zboží");
    list->SetIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(APPLICATION_ICON_ID) : nullptr, TRUE);
    list->list.SetTabStops(95);
    // Counted from one again: 1 and 3 are the name and the price, columns 0 and 2 of the list.
    list->setSestava("Ceník zboží", {"Název", "Cena"}, {1, 3}, 20);
    list->SelectRecordByIndex(3);
    auto* pick = new QuorvelDataComboWnd("Měrné jednotky", 0, -1, 40, owner, 99999, units.get(), false, -1,
                                         RECT{930, 40, 1230, 355}, 20, 20, 270, 230);
    pick->ShowWindow(SW_SHOW);
    auto* exportWindow = new QuorvelDwExportDatWnd(goods.get(), list);
    exportWindow->ShowWindow(SW_SHOW);
    exportWindow->MoveWindow(960, 420, 175, 240);
    Pump();
    EXPECT_EQ(24, list->list.GetCount());
    EXPECT_EQ(5, pick->list.GetCount());
    if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
        plat::PumpMessages(std::atoi(hold));
    // The export window was given the list and its store, so it is destroyed before the list, and
    // the stores outlive all three windows.
    exportWindow->DestroyWindow();
    pick->DestroyWindow();
    list->DestroyWindow();
    Pump();
    dwtest::FinishSaves();
}

} // namespace
