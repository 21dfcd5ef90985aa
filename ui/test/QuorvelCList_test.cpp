/*
 * Drives a list of three records with simulated keystrokes and clicks, then checks the selected
 * line and the codes and keys that reach its owner. A substitute clock sets the gap between
 * characters, which separates a reader's burst, looked up in the records, from a person's typing,
 * which leaves the selection alone. The owner collects codes and keys until cleared, so a test
 * that compares a later step empties them first.
 */
#include "ui/QuorvelCList.h"

#include "TestOwner.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;

namespace {

class ListTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, RECT{10, 10, 310, 210}, owner, 358);
        const char* names[] = {"Alfa", "Beta", "Gama"};
        const char* codes[] = {"8594001111111", "8594002222222", "8594003333333"};
        for (int i = 0; i < 3; ++i) {
            records[i].cells = {COleVariant(CString(names[i])), COleVariant(CString(codes[i]))};
            const int line = list.AddString(names[i]);
            // The record is attached at the index AddString returned, so a line leads back to its
            // cells; cell 1 holds the code that barcodeColumn 1 refers to.
            list.SetItemDataPtr(line, &records[i]);
        }
        list.SetCurSel(0);
        list.barcodeMode = 1;
        list.barcodeColumn = 1;
        // Each reading moves the time on by step, so consecutive readings differ by exactly step
        // and no real time enters the tests.
        list.keystrokeClock = [this] { return now += step; };
        list.SetFocus();
        Pump();
        // Selecting and focusing may already have notified the owner, and the tests compare whole
        // vectors of codes.
        owner->codes.clear();
    }
    void TearDown() override {
        list.DestroyWindow();
        WindowTest::TearDown();
    }
    void Scan(const char* code, DWORD spacing) {
        step = spacing;
        plat::TypeText(&list, code);
        plat::KeyPress(&list, VK_RETURN);
        Pump();
    }
    // The list's lines point into this array; being declared before list, it is destroyed after
    // it.
    QuorvelDwRecord records[3];
    QuorvelCList list;
    DWORD now = 1000;
    DWORD step = 5;
};

TEST_F(ListTest, ReaderBurstSelectsTheMatchingLineAndChoosesIt) {
    Scan("8594003333333", 5);
    EXPECT_EQ(2, list.GetCurSel());
    EXPECT_EQ((std::vector<UINT>{QN_LIST_SELECTION_CHANGED, QN_LIST_CHOOSE}), owner->codes);
    EXPECT_EQ((std::vector<UINT>{VK_RETURN}), owner->keys);
    EXPECT_TRUE(list.barcode.Typed().IsEmpty());
}

TEST_F(ListTest, PersonTypingChoosesTheSelectedLine) {
    list.SetCurSel(1);
    Scan("8594003333333", 150);
    EXPECT_EQ(1, list.GetCurSel());
    EXPECT_EQ((std::vector<UINT>{QN_LIST_CHOOSE}), owner->codes);
}

// Speed alone is not enough: a gap of 1 is shorter than the burst's 5, yet two characters are too
// few to count as a scan.
TEST_F(ListTest, TwoFastCharactersAreAPerson) {
    list.SetCurSel(1);
    Scan("85", 1);
    EXPECT_EQ(1, list.GetCurSel());
    EXPECT_EQ((std::vector<UINT>{QN_LIST_CHOOSE}), owner->codes);
}

TEST_F(ListTest, UnknownCodeIsReportedAndTheFirstLineSelected) {
    list.SetCurSel(2);
    // Queued before the scan because the message comes up during it; the empty queue at the end
    // shows that the answer was used.
    responder.Answer(u8"Kód 1234567 nebyl nalezen.", IDOK);
    Scan("1234567", 5);
    EXPECT_EQ(0, list.GetCurSel());
    EXPECT_TRUE(owner->codes.empty());
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// The barcode column of the store decides: a text column is searched; any other column, or one
// the records do not have, gives the column message and selects nothing.
TEST_F(ListTest, BarcodeColumnThatIsNotATextColumnIsReported) {
    QuorvelDw store;
    store.columnCount = 2;
    list.store = &store;
    const char* columnMessage = u8"Err: QuorvelCList::FindRecordBarcodeImput - Chybný počet sloupců";
    struct Case {
        unsigned secondColumnType;
        int column;
        const char* message; // nullptr: the code is found
    };
    const Case cases[] = {
        {DW_INTCSTRING, 1, nullptr},
        {DW_INT, 1, columnMessage},
        {DW_LONG_INT, 1, columnMessage},
        {DW_INTCSTRING, 2, columnMessage}, // beyond the records' cells
    };
    for (const Case& c : cases) {
        store.typeWords[0] = DW_INTCSTRING | (c.secondColumnType << 4); // four bits per column
        list.barcodeColumn = c.column;
        list.SetCurSel(2);
        owner->codes.clear();
        // Boxes accumulate over the cases, so each case is judged by the growth from this count.
        const size_t boxesBefore = responder.Boxes().size();
        if (c.message)
            responder.Answer(c.message, IDOK);
        Scan("8594002222222", 5);
        const std::vector<plat::MessageBoxRecord> boxes = responder.Boxes();
        if (!c.message) {
            EXPECT_EQ(boxes.size(), boxesBefore);
            EXPECT_EQ(1, list.GetCurSel());
            continue;
        }
        ASSERT_EQ(boxes.size(), boxesBefore + 1) << c.secondColumnType;
        EXPECT_EQ(boxes.back().textUtf8, c.message);
        EXPECT_EQ(2, list.GetCurSel()) << "selection kept";
        EXPECT_TRUE(owner->codes.empty());
    }
    EXPECT_TRUE(responder.PendingAnswers().empty());
    // The store is local to this test while the list lives until TearDown, so the pointer is
    // dropped first.
    list.store = nullptr;
}

TEST_F(ListTest, CommandKeysAndSelectionChangesReachTheParent) {
    plat::KeyPress(&list, VK_DOWN);
    plat::KeyPress(&list, VK_TAB);
    plat::KeyPress(&list, VK_F2);
    Pump();
    EXPECT_EQ(1, list.GetCurSel());
    // Down gives a code but no key, Tab gives both, and F2 arrives as a key only.
    EXPECT_EQ((std::vector<UINT>{QN_LIST_SELECTION_CHANGED, QN_LIST_TAB}), owner->codes);
    EXPECT_EQ((std::vector<UINT>{VK_TAB, VK_F2}), owner->keys);
    owner->codes.clear();
    plat::Click(&list, 20, 5, false, true);
    Pump();
    EXPECT_EQ(0, list.GetCurSel());
    // Searched for rather than compared whole, which leaves the order of the click's codes and any
    // further ones open.
    EXPECT_NE(owner->codes.end(), std::find(owner->codes.begin(), owner->codes.end(), QN_LIST_MOUSE_DOWN));
    EXPECT_NE(owner->codes.end(), std::find(owner->codes.begin(), owner->codes.end(), QN_LIST_CHOOSE));
}

} // namespace
