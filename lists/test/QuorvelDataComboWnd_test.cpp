// The pick list offscreen over ".dw" stores: layout, alphabetical lines, choosing by index,
// filtering, refilling, the edit code, barcode input with the keyboard layout, and closing.
#include "lists/QuorvelDataComboWnd.h"

#include <fstream>
#include <sstream>

#include "PageListStoreFixture.h"
#include "StoreWindowFixture.h"
#include "lists/QuorvelDwExportDatWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;
using namespace pagelisttest;

namespace {

// The code the pick list is told to report a choice with. The tests count it in the owner's
// recorded codes, and 4242 differs from the other codes they look for there, such as 777 and
// 50001.
constexpr int CHOSEN = 4242;

class PickListTest : public StoreWindowTest {
protected:
    // Writes the names in the given order, so a name's index here is its record position in the
    // store. The rows differ in nothing but the name. A test with two stores gives the second one
    // its own file name.
    QuorvelDw* Names(const std::vector<std::string>& names, const char* name = "p") {
        std::vector<ListRow> rows;
        for (const std::string& n : names)
            rows.push_back({n, 20240101, 1, 1, 1});
        return Keep(std::make_unique<QuorvelDw>(CString(WriteListFile(name, rows).c_str()), -1));
    }
    // The handle goes to opened straight away, because the window deletes itself when it closes
    // and the returned pointer is then dead. A second of -1 gives lines of one column, and
    // listRight sets the width of the button row.
    QuorvelDataComboWnd* Open(QuorvelDw* store, int listRight = 270, bool barcode = false, int second = 1) {
        auto* pick = new QuorvelDataComboWnd("Seznam měn", 0, second, 60, owner, CHOSEN, store, barcode, 0,
                                             RECT{480, 230, 780, 545}, 20, 20, listRight, 230);
        opened.push_back(pick->m_hWnd);
        pick->ShowWindow(SW_SHOW);
        pick->UpdateWindow();
        Pump();
        return pick;
    }
    static std::string Line(QuorvelDataComboWnd* pick, int i) {
        CString t;
        pick->list.GetText(i, t);
        return t.str();
    }
    // The window rectangle comes in screen coordinates. It is turned into the pick list's client
    // coordinates, so that it compares directly with the numbers given to the constructor.
    static RECT Placement(QuorvelDataComboWnd* pick, CWnd& control) {
        RECT r;
        control.GetWindowRect(&r);
        pick->ScreenToClient(&r);
        return r;
    }
    static std::string Caption(CWnd& wnd) {
        CString t;
        wnd.GetWindowText(t);
        return t.str();
    }
    // The codes add up over the whole test, so a count covers what earlier windows of the same
    // test sent too, unless the test clears them.
    int Codes(UINT code) const {
        return static_cast<int>(std::count(owner->codes.begin(), owner->codes.end(), code));
    }
};

TEST_F(PickListTest, ButtonRowAndCaptionsByWidth) {
    QuorvelDw* store = Names({"CZK", "EUR"});
    struct Case {
        int right;
        const char* edit;
        const char* use;
        const char* storno;
        // The width of one of the three buttons, a third of the row in whole pixels: (270 - 20) /
        // 3 = 83 and (350 - 20) / 3 = 110. The middle button of the narrow row so runs from 103 to
        // 186.
        int t;
    } cases[] = {{270, "Editace", "Použít", "Storno", 83},
                 {350, "Editace (F7)", "Použít (Enter)", "Storno (Esc)", 110}};
    for (const Case& c : cases) {
        QuorvelDataComboWnd* pick = Open(store, c.right);
        EXPECT_EQ(c.edit, Caption(pick->editButton));
        EXPECT_EQ(c.use, Caption(pick->useButton));
        EXPECT_EQ(c.storno, Caption(pick->stornoButton));
        const RECT use = Placement(pick, pick->useButton);
        EXPECT_EQ(20 + c.t, use.left);
        EXPECT_EQ(20 + 2 * c.t, use.right);
        EXPECT_EQ(230, use.top);
        EXPECT_EQ(255, use.bottom);
        EXPECT_TRUE(owner->InModalState());
        pick->HideEditButton();
        const RECT e = Placement(pick, pick->editButton), u = Placement(pick, pick->useButton),
                   s = Placement(pick, pick->stornoButton);
        EXPECT_EQ(0, e.right - e.left);
        // Without the edit button the other two share the row: 250 / 2 = 125 puts them at 20 to
        // 145 and 145 to 270 in the narrow case, 165 pixels wide in the wide one.
        const int half = (c.right - 20) / 2;
        EXPECT_EQ(20, u.left);
        EXPECT_EQ(20 + half, u.right);
        EXPECT_EQ(20 + half, s.left);
        EXPECT_EQ(20 + 2 * half, s.right);
        // The pick list holds the owner in the modal state until it closes, so it is closed before
        // the next case opens another one on the same owner.
        Key(pick, VK_ESCAPE);
        EXPECT_FALSE(owner->InModalState());
    }
}

TEST_F(PickListTest, AlphabeticalLinesChooseTheirRecordByIndex) {
    QuorvelDw* store = Names({"Žába", "adam", "Česko", "Bára"});
    QuorvelDataComboWnd* pick = Open(store);
    ASSERT_EQ(4, pick->list.GetCount());
    EXPECT_EQ("adam\t20240101\t", Line(pick, 0));
    EXPECT_EQ("Bára\t20240101\t", Line(pick, 1));
    EXPECT_EQ("Česko\t20240101\t", Line(pick, 2));
    EXPECT_EQ("Žába\t20240101\t", Line(pick, 3));
    // Kept before the choice, because choosing closes the window and the pointer may not be used
    // to ask for it afterwards.
    const HWND h = pick->m_hWnd;
    pick->list.SetCurSel(2);
    Command(pick, 361); // "Použít"
    EXPECT_EQ(1, Codes(CHOSEN));
    EXPECT_EQ(2, store->currentPosition);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(1, Codes(QN_PICK_LIST_CLOSED));
    EXPECT_FALSE(owner->InModalState());
    // One column: the text and one Tab. An empty store chooses nothing.
    QuorvelDataComboWnd* single = Open(store, 270, false, -1);
    EXPECT_EQ("adam\t", Line(single, 0));
    Key(single, VK_ESCAPE);
    QuorvelDw* empty = Names({}, "e");
    QuorvelDataComboWnd* none = Open(empty);
    // The choice made earlier in this test is still recorded, so the list is emptied to make the
    // count of 0 below speak of the empty pick list alone.
    owner->codes.clear();
    none->SendMessage(WM_UNICHAR, QN_LIST_CHOOSE, 0);
    Pump();
    EXPECT_EQ(0, Codes(CHOSEN));
    EXPECT_TRUE(::IsWindow(none->m_hWnd));
}

TEST_F(PickListTest, EnterChoosesWhenThePickListItselfWasGivenTheFocus) {
    // Openers give the pick list the focus, and so does the closing of its editing window: the
    // list takes it, so that Enter chooses and Esc closes, and afterwards the owner has the keyboard.
    QuorvelDw* store = Names({"CZK", "EUR"});
    QuorvelDataComboWnd* pick = Open(store);
    // The owner takes the focus first, so that the next call really moves it and the pick list
    // gets its chance to hand it on to the list.
    owner->SetFocus();
    pick->SetFocus();
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &pick->list);
    pick->list.SetCurSel(1);
    plat::KeyPress(pick, VK_RETURN);
    Pump();
    EXPECT_EQ(1, Codes(CHOSEN));
    EXPECT_EQ(1, store->currentPosition);
    EXPECT_EQ(CWnd::GetActiveWindow(), owner);
    EXPECT_EQ(CWnd::GetFocus(), owner);
}

TEST_F(PickListTest, FilterLeavesTheSearchFlagSoTheExportWritesTheShownRecords) {
    QuorvelDw* store = Names({"Kč", "EUR", "Kč", "USD"});
    QuorvelDataComboWnd* pick = Open(store);
    // A value that no record has empties the list. The next filter still finds both "Kč" records,
    // so a filter starts from the whole store and not from what the last one left.
    EXPECT_EQ(0, pick->FilterByColumnValue("nic", 0));
    EXPECT_EQ(0, pick->list.GetCount());
    EXPECT_EQ(2, pick->FilterByColumnValue("Kč", 0));
    EXPECT_EQ(2, pick->list.GetCount());
    // Filtering narrows what is shown without marking a search: two records are shown while the
    // flag stays 0. The export below has to go by the shown records.
    EXPECT_EQ(0, store->searchActive);
    EXPECT_EQ(2, store->shownCount);
    auto* exportWindow = new QuorvelDwExportDatWnd(store, owner);
    opened.push_back(exportWindow->m_hWnd);
    responder.Answer("", IDNO);
    Command(exportWindow, 2);
    // Read in binary so that the line ends are compared as written. The rows hold 1 in the last
    // three columns, which come out as 1.000000, 1 and 1.000000.
    std::ifstream in(plat::NativePath("data\\p.csv"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("NAZEV,DATUM,CENA,MNOZSTVI,VAHA\r\nKč,20240101,1.000000,1,1.000000\r\nKč,20240101,1.000000,1,"
              "1.000000\r\n",
              text.str());
}

TEST_F(PickListTest, EditCodeRefillAndCloseCode) {
    QuorvelDw* store = Names({"a", "b"});
    QuorvelDataComboWnd* pick = Open(store);
    // F7 and the button with command 360 are two ways to the same code, which makes two of them.
    // Asking for editing leaves the pick list open.
    Key(pick, VK_F7);
    Command(pick, 360);
    EXPECT_EQ(2, Codes(50001));
    EXPECT_TRUE(::IsWindow(pick->m_hWnd));
    // The editing window adds a record and closes: the refill shows it.
    store->NewRecord();
    store->SetCurrentRecordTexts({"c"}, {0});
    // Stands in for an open editing window. The refill has to end this state as well as reread the
    // store, or the pick list would stay blocked.
    pick->BeginModalState();
    pick->SendMessage(WM_UNICHAR, QN_LIST_REFILL, 0);
    Pump();
    EXPECT_EQ(3, pick->list.GetCount());
    EXPECT_FALSE(pick->InModalState());
    // A close code set after opening is still used: command 359 sends it to the owner beside the
    // usual code for a closed pick list.
    pick->closeCode = 777;
    Command(pick, 359);
    EXPECT_EQ(1, Codes(777));
    EXPECT_EQ(1, Codes(QN_PICK_LIST_CLOSED));
}

TEST_F(PickListTest, TheEditingWindowsClosingRefillsThePickList) {
    QuorvelDw* store = Names({"kg", "ks"});
    QuorvelDataComboWnd* pick = Open(store);
    // The owner opens the table's editing window over the pick list on its edit code.
    auto* editor = new QuorvelWndPageList(100, 150, 300, 99999, store, pick, {"N", "D", "C", "M", "V"},
                                          {0, 3, 1, 1, 7}, {});
    editor->ShowWindow(SW_SHOW);
    // The test plays the owner here, so it blocks the pick list itself. The closing of the editor
    // is what has to release it.
    pick->BeginModalState();
    Pump();
    Key(editor, VK_F2);
    editor->valueFields[0].SetWindowText("m");
    // The text was put in by the program and not typed, so the editor is told about the change by
    // hand before Esc closes it.
    editor->SendMessage(WM_UNICHAR, QN_FIELD_CHANGED, 0);
    Pump();
    Key(editor, VK_ESCAPE);
    dwtest::FinishSaves();
    EXPECT_FALSE(pick->InModalState());
    ASSERT_EQ(3, pick->list.GetCount());
    EXPECT_EQ("m\t20000000\t", Line(pick, 2));
}

// An owner that records the keyboard layout requests posted to it.
class LayoutOwner : public TestOwner {
public:
    // In the order of arrival. The message carries the requested layout in lParam.
    std::vector<HKL> layouts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INPUTLANGCHANGEREQUEST)
            layouts.push_back(reinterpret_cast<HKL>(lParam));
        return TestOwner::WindowProc(message, wParam, lParam);
    }
};

TEST_F(PickListTest, BarcodeChoiceRestoresTheLayoutFirstAndEscRestoresTheOwners) {
    // This owner is not the fixture's, so the test destroys its window and deletes it at the end,
    // after both pick lists have closed.
    auto* layoutOwner = new LayoutOwner();
    layoutOwner->ShowWindow(SW_SHOW);
    QuorvelDw* store = Names({"8590001", "8590002", "8590003"});
    // Read before a barcode pick list exists, since opening one may change the layout. It is the
    // one that Esc has to ask for.
    const HKL before = GetKeyboardLayout(0);
    auto* pick = new QuorvelDataComboWnd("Čtečka", layoutOwner, CHOSEN, store, true, 0,
                                         RECT{480, 230, 780, 545}, 20, 20, 270, 230);
    pick->ShowWindow(SW_SHOW);
    const HWND pickWnd = pick->m_hWnd; // the window deletes itself when it closes
    Pump();
    EXPECT_EQ(1, pick->list.barcodeMode);
    DWORD clock = 1000;
    // Each reading of the clock moves it on by 5, so the characters look evenly and closely spaced
    // however slowly the test runs. The lambda refers to a local variable, which outlives this
    // pick list because the choice closes it.
    pick->list.keystrokeClock = [&clock] { return clock += 5; }; // a reader's fast burst
    for (const char* c = "8590002"; *c; ++c)
        pick->list.SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    // Enter ends the code. The seven characters before it match the second name in full, so record
    // 1 is chosen without a line being selected by hand.
    pick->list.SendMessage(WM_CHAR, 13, 0);
    Pump();
    EXPECT_EQ(1, static_cast<int>(std::count(layoutOwner->codes.begin(), layoutOwner->codes.end(), CHOSEN)));
    EXPECT_EQ(1, store->currentPosition);
    EXPECT_FALSE(::IsWindow(pickWnd)) << "chosen after the layout request, then closed";
    auto* second = new QuorvelDataComboWnd("Čtečka", layoutOwner, CHOSEN, store, true, 0,
                                           RECT{480, 230, 780, 545}, 20, 20, 270, 230);
    second->ShowWindow(SW_SHOW);
    Pump();
    // Drops the requests made up to here, so that the single one expected below comes from the
    // closing with Esc.
    layoutOwner->layouts.clear();
    Key(second, VK_ESCAPE);
    ASSERT_EQ(1u, layoutOwner->layouts.size());
    EXPECT_EQ(before, layoutOwner->layouts[0]);
    EXPECT_FALSE(layoutOwner->InModalState());
    layoutOwner->DestroyWindow();
    delete layoutOwner;
}

} // namespace
