// The paged list window offscreen over ".dw" stores: layout and display, new-record entry,
// deleting, searching, the chosen box and chosen-only, copy and paste, closing and the printout.
#include "lists/QuorvelWndPageList.h"

#include "PageListWindowFixture.h"
#include "document/QuorvelDocument.h"
#include "document/QuorvelSestava.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelDwExportDatWnd.h"
#include "plat/testing.h"

using namespace QuorvelUniDLL;
using namespace pagelisttest;

namespace {

class PageListTest : public PageListWindowTest {};

// Tells how often a code was received, so a test can require exactly one notification; the cast
// brings the count to the int that the expectations compare with.
int Count(const std::vector<UINT>& codes, UINT code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

TEST_F(PageListTest, LayoutLinesDetailAndPosition) {
    QuorvelDw* store = ListStore(ListRows(10));
    RecordingList* list = OpenList(store);
    RECT r;
    list->GetWindowRect(&r);
    // Width is 844: the three widths 120, 200 and 420 plus a fixed 104. Height is 315: 25 for each
    // of the five detail rows plus 190.
    EXPECT_EQ(120 + 200 + 420 + 104, r.right - r.left);
    EXPECT_EQ(25 * 5 + 190, r.bottom - r.top);
    ASSERT_EQ(10, list->list.GetCount());
    // The INT amount column shows its value as an amount.
    EXPECT_EQ((PadNumberText(20, "Položka 2") + "\t" + PadNumberText(10, "02.01.2024") + "\t" +
               PadTextToWidth(10, "21.00") + "\t" + PadTextToWidth(8, "6.00") + "\t" +
               PadTextToWidth(8, "1.000") + "\t2")
                  .str(),
              Line(list, 1));
    EXPECT_EQ("Položka 1", Text(list->valueFields[0]));
    EXPECT_EQ("01.01.2024", Text(list->valueFields[1]));
    EXPECT_EQ("3.00", Text(list->valueFields[3]));
    EXPECT_EQ("0.500", Text(list->valueFields[4]));
    // Codes from opening the list are dropped here, so the single QN_RECORD_POSITION_SHOWN
    // expected below comes from this one selection.
    list->codes.clear();
    Select(list, 2);
    EXPECT_EQ("3. záznam z 10 záznamů", Text(list->statusLine));
    EXPECT_EQ(1, Count(list->codes, QN_RECORD_POSITION_SHOWN));
    EXPECT_EQ(3, store->lastAddedIndex);
    EXPECT_EQ("Položka 3", Text(list->valueFields[0]));
    EXPECT_FALSE(list->SelectRecordByIndex(99));
    EXPECT_EQ(0, list->list.GetCurSel());
    EXPECT_TRUE(list->SelectRecordByIndex(7));
    EXPECT_EQ(6, list->list.GetCurSel());
    EXPECT_EQ("Položka 7", Text(list->valueFields[0]));
}

// The paged list, a pick list and the export window as a user sees them: each window at its size,
// whole texts, nothing out of its window or under another; the list keeps its dark text while a
// pick list holds the window; the export window's heading stands inside its panel.
TEST_F(PageListTest, TheListItsPickListAndExportShowWholeTextsAndLines) {
    QuorvelDw* store = ListStore(ListRows(24));
    // The list shows name, date and price; the detail all five fields.
    auto* list = new RecordingList(120, 200, 430, 4711, store, owner, {"Název", "Datum", "Cena", "Množství", "Váha"},
                                   {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_AMOUNT, QLK_AMOUNT_3}, {}, {18, 10, 10},
                                   {0, 1, 2}, {QLK_TEXT, QLK_DATE, QLK_AMOUNT});
    Track(list);
    // The record's hidden columns after the price stand past the list's edge, as in the program's lists.
    const int stops[] = {95, 190, 400};
    list->list.SetTabStops(3, stops);
    // The rectangle from 600,40 to 900,355 gives the 300 by 315 size checked in the table below.
    auto* pick = new QuorvelDataComboWnd("Měrné jednotky", 0, -1, 40, list, 99999, ListStore(ListRows(5), "u"),
                                         false, -1, RECT{600, 40, 900, 355}, 20, 20, 270, 230);
    opened.push_back(pick->m_hWnd);
    pick->ShowWindow(SW_SHOW);
    auto* exportWindow = new QuorvelDwExportDatWnd(store, list);
    opened.push_back(exportWindow->m_hWnd);
    exportWindow->ShowWindow(SW_SHOW);
    // The modal state must begin before the window is grabbed, as the ink check is about a held
    // list; EndModalState at the end of the test pairs with it.
    list->BeginModalState(); // as a pick list opened from the list holds it
    Pump();
    const struct {
        const char* name;
        CWnd* window;
        int width, height;
    } rows[] = {{"page list", list, 120 + 200 + 430 + 104, 25 * 5 + 190},
                {"pick list", pick, 300, 315},
                {"export", exportWindow, 175, 240}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ("", plat::LayoutFaultText(row.window));
        RECT outer;
        row.window->GetWindowRect(&outer);
        EXPECT_EQ(row.width, outer.right - outer.left);
        EXPECT_EQ(row.height, outer.bottom - outer.top);
    }
    // The held list's lines in near-black ink, not greyed.
    const plat::Pixels px = plat::Grab(&list->list);
    // The rectangle leaves out a 2-pixel rim at the left, top and bottom, so the list's border
    // does not count as ink.
    EXPECT_GT(px.CountColor(RECT{2, 2, 150, px.Height() - 2}, RGB(0, 0, 0), 60), 200) << "dark text";
    // "DATOVÝ FORMÁT" from 5 pixels into the panel, which ends 20 pixels left of the client's edge.
    RECT client;
    exportWindow->GetClientRect(&client);
    CClientDC dc(exportWindow);
    const int heading = dc.GetTextExtent(CString("DATOVÝ FORMÁT")).cx;
    // The heading starts at 25, which is the panel's left edge at 20 plus the 5 pixels inside it,
    // and its measured width must end before the panel's right edge.
    EXPECT_LT(25 + heading, client.right - 20) << heading << " pixels";
    list->EndModalState();
}

TEST_F(PageListTest, DatesOutsideTheRangeShowEmptyAndTheShortFormUsesItsSeparator) {
    // Neither date can be shown: one is NO_DATE, the other has day 00. Both must come out as empty
    // text, not as a malformed date.
    QuorvelDw* store = ListStore({{"a", NO_DATE, 1, 1, 1}, {"b", 19000100, 2, 2, 2}});
    auto* list = new RecordingList(100, 150, 300, 99999, store, owner, {"N", "D", "C", "M", "V"},
                                   {QLK_TEXT, QLK_DATE, QLK_AMOUNT, QLK_WHOLE_NUMBER, QLK_TEXT}, {});
    Track(list);
    // With no column widths given, the values are unpadded and parted by the byte A4; the empty
    // date leaves two separators side by side. The literal is cut after each separator that a
    // digit follows, because a hex escape takes in every hex digit after it and "\xA41" would be
    // read as one escape. The same stored 1 appears as 1.00, 1 or 1.000000 according to the
    // column's kind and type.
    EXPECT_EQ("a\xA4\xA4"
              "1.00\xA4"
              "1\xA4"
              "1.000000\xA4"
              "1",
              Line(list, 0));
    EXPECT_EQ("", Text(list->valueFields[1]));
    Select(list, 1);
    EXPECT_EQ("", Text(list->valueFields[1]));
}

TEST_F(PageListTest, NewRecordEntryWithF2FieldsAndQuestions) {
    QuorvelDw* store = ListStore(ListRows(3));
    RecordingList* list = OpenList(store);
    Key(list, VK_F2);
    EXPECT_EQ("Stop nový (F2)", Caption(list->newButton));
    // BeforeNewRecord runs once when entry starts and OnNewRecord once for each record created, so
    // the second record below adds only another OnNewRecord.
    EXPECT_EQ((std::vector<std::string>{"BeforeNewRecord", "OnNewRecord"}), list->hooks);
    EXPECT_EQ(4, store->recordCount);
    EXPECT_EQ(4, list->list.GetCount());
    EXPECT_EQ("", Text(list->valueFields[0]));
    EXPECT_EQ(&list->valueFields[0], CWnd::FromHandle(::GetFocus()));
    // Typing and Enter through the fields; leaving the armed last field asks for another record.
    Type(list->valueFields[0], "Nový kus");
    // Each Enter goes to whichever field has the focus at that moment, so four of them walk from
    // field 0 to field 4 and prove the chain between the fields.
    for (int i = 0; i < 4; ++i) {
        plat::KeyPress(CWnd::FromHandle(::GetFocus()), VK_RETURN);
        Pump();
    }
    EXPECT_EQ(&list->valueFields[4], CWnd::FromHandle(::GetFocus()));
    // Queued before the key press, because the question comes up while Enter is being handled.
    Expect("Další nový záznam ?", IDYES);
    plat::KeyPress(&list->valueFields[4], VK_RETURN);
    Pump();
    EXPECT_EQ(5, store->recordCount);
    EXPECT_EQ("", Text(list->valueFields[0]));
    EXPECT_EQ((std::vector<std::string>{"BeforeNewRecord", "OnNewRecord", "OnNewRecord"}), list->hooks);
    // Position 3 is the fourth record, the one just typed; the fifth, opened by the Yes, is still
    // blank.
    EXPECT_EQ("Nový kus", store->GetRecordTexts(3)[0].str());
    // A find result of 0 means the line begins with the padded name, so the list line was
    // refreshed and not only the store.
    EXPECT_EQ(0, Line(list, 3).find(PadNumberText(20, "Nový kus").str()));
    // Tab from the list asks too; No ends the entry.
    Expect("Další nový záznam ?", IDNO);
    Key(list, VK_TAB);
    EXPECT_EQ("Nový (F2)", Caption(list->newButton));
    EXPECT_EQ(0, list->newRecordEntry);
    EXPECT_EQ(&list->list, CWnd::FromHandle(::GetFocus()));
    Key(list, VK_ESCAPE);
    dwtest::FinishSaves();
    auto saved = Reload();
    // Three original records plus two from the entry: the blank fifth record is kept and saved
    // although the entry ended with No.
    ASSERT_EQ(5, saved->recordCount);
    EXPECT_EQ("Nový kus", saved->GetRecordTexts(3)[0].str());
}

TEST_F(PageListTest, F2TwiceSavesAndEndsTheEntry) {
    QuorvelDw* store = ListStore(ListRows(2));
    RecordingList* list = OpenList(store);
    Key(list, VK_F2);
    list->valueFields[0].SetWindowText("Druhý F2");
    // The text was set directly rather than typed, so the test sends the field-changed code
    // itself.
    list->SendMessage(WM_UNICHAR, QN_FIELD_CHANGED, 0);
    Pump();
    // No answer is queued here: a second F2 ends the entry without the question that Enter in the
    // last field raises. The record count stays at 3, so it adds no further record either.
    Key(list, VK_F2);
    EXPECT_EQ("Nový (F2)", Caption(list->newButton));
    EXPECT_EQ(&list->valueFields[4], CWnd::FromHandle(::GetFocus()));
    dwtest::FinishSaves();
    auto saved = Reload();
    ASSERT_EQ(3, saved->recordCount);
    EXPECT_EQ("Druhý F2", saved->GetRecordTexts(2)[0].str());
}

TEST_F(PageListTest, ANewRecordThatTheStoreRefusesEndsTheEntry) {
    QuorvelDw* store = ListStore(ListRows(2));
    RecordingList* list = OpenList(store);
    store->newRecordReserve = 10; // used up
    Expect("umožňuje jednorázově pořídit", IDOK);
    Key(list, VK_F2);
    EXPECT_EQ(2, store->recordCount);
    EXPECT_EQ("Nový (F2)", Caption(list->newButton));
    EXPECT_EQ(0, list->newRecordEntry);
    EXPECT_EQ(0, list->newRecordPending);
    // The refusal falls between the two hooks: BeforeNewRecord has already run, but OnNewRecord
    // must not, since there is no record to fill in. Both entry flags are back at 0, so the window
    // is not left in entry mode.
    EXPECT_EQ((std::vector<std::string>{"BeforeNewRecord"}), list->hooks);
    EXPECT_EQ(2, list->list.GetCount());
}

TEST_F(PageListTest, TypingIntoAnEmptyListOpensANewRecord) {
    QuorvelDw* store = ListStore({});
    RecordingList* list = OpenList(store);
    EXPECT_EQ(0, list->list.GetCount());
    // No F2 comes first. The change alone creates the record, and the text already in the field
    // must survive that and reach record 0.
    list->valueFields[0].SetWindowText("První");
    list->SendMessage(WM_UNICHAR, QN_FIELD_CHANGED, 0);
    Pump();
    ASSERT_EQ(1, store->recordCount);
    EXPECT_EQ("První", store->GetRecordTexts(0)[0].str());
    EXPECT_EQ(0, std::string(Line(list, 0)).find(PadNumberText(20, "První").str()));
}

TEST_F(PageListTest, DeleteNoThenYesAndTheLineAfter) {
    QuorvelDw* store = ListStore(ListRows(10));
    RecordingList* list = OpenList(store);
    Select(list, 7);
    // Answering No raises a second box, so two answers are queued in the order in which the boxes
    // appear.
    Expect("Odstranit aktuální záznam ?", IDNO);
    Expect("Záznam nebyl odstraněn", IDOK);
    Key(list, VK_DELETE);
    EXPECT_EQ(10, store->recordCount);
    // The delete hooks run only after a Yes; a refused deletion leaves no trace in them.
    EXPECT_TRUE(list->hooks.empty());
    Expect("Odstranit aktuální záznam ?", IDYES);
    Key(list, VK_DELETE);
    EXPECT_EQ(9, store->recordCount);
    EXPECT_EQ(9, list->list.GetCount());
    // The selection moves to the line before the deleted one: from 7 to 6 here, and from 1 to 0
    // below.
    EXPECT_EQ(6, list->list.GetCurSel());
    EXPECT_EQ((std::vector<std::string>{"BeforeDeleteRecord", "AfterDeleteRecord"}), list->hooks);
    Select(list, 1);
    Expect("Odstranit aktuální záznam ?", IDYES);
    Command(list, 5);
    EXPECT_EQ(0, list->list.GetCurSel());
    Key(list, VK_ESCAPE);
    dwtest::FinishSaves();
    auto saved = Reload();
    EXPECT_EQ(8, saved->recordCount);
    EXPECT_EQ(-2, saved->FindPosition(8));
    EXPECT_EQ(-2, saved->FindPosition(2));
}

TEST_F(PageListTest, SearchMissHitAndF4) {
    std::vector<ListRow> rows = ListRows(6);
    rows[1].name = "abc jedna";
    rows[4].name = "xabc";
    QuorvelDw* store = ListStore(rows);
    RecordingList* list = OpenList(store);
    Select(list, 5);
    Key(list, VK_F3);
    ASSERT_NE(nullptr, list->searchBox);
    EXPECT_EQ(1, list->searchMode);
    // Search is case-sensitive, so ABC misses both names; the miss leaves all six lines in place.
    // The text abc matches anywhere in a name and finds both "abc jedna" and "xabc".
    plat::TypeText(&list->searchBox->field, "ABC");
    Expect("Nebyl nalezen žádný vyhovující záznam.", IDOK);
    plat::KeyPress(&list->searchBox->field, VK_RETURN);
    Pump();
    ASSERT_NE(nullptr, list->searchBox) << "the box stays open for another text";
    EXPECT_EQ(6, list->list.GetCount());
    list->searchBox->SetInputText("abc");
    plat::KeyPress(&list->searchBox->field, VK_RETURN);
    Pump();
    EXPECT_EQ(nullptr, list->searchBox);
    EXPECT_EQ(2, list->list.GetCount());
    EXPECT_EQ("Pro výraz: abc - bylo nalezeno 2 odpovídajících záznamů", Text(list->statusLine));
    EXPECT_EQ(&list->list, CWnd::FromHandle(::GetFocus()));
    EXPECT_EQ("abc jedna", Text(list->valueFields[0]));
    // The report lists the found records under the search heading.
    const std::string markup = list->BuildSestavaText().str();
    EXPECT_NE(std::string::npos, markup.find("Celkem záznamů: 2 "));
    EXPECT_EQ("Seznam - výběr dle 'abc' ", list->reportTitle.str());
    Select(list, 1);
    Key(list, VK_F4);
    EXPECT_EQ(6, list->list.GetCount());
    EXPECT_EQ(4, list->list.GetCurSel()) << "the current record stays selected";
    EXPECT_EQ(0, list->searchMode);
    // OnSearchChanged runs twice in all across the missed search, the successful one and the F4
    // reset.
    EXPECT_EQ(2, Count(std::vector<UINT>(), 0) +
                     static_cast<int>(
                         std::count(list->hooks.begin(), list->hooks.end(), std::string("OnSearchChanged"))));
    // The next search offers the last text.
    Key(list, VK_F3);
    EXPECT_EQ("abc", list->searchBox->GetEditText().str());
    list->searchBox->DestroyWindow();
}

TEST_F(PageListTest, ChosenBoxAndF8TwiceInFileMode) {
    QuorvelDw* store = ListStore(ListRows(6));
    RecordingList* list = OpenList(store);
    // With nothing chosen, F8 only shows a message; switching anyway would leave an empty list.
    Expect("Nejdříve vyberte požadované záznamy", IDOK);
    Key(list, VK_F8);
    EXPECT_EQ(6, list->list.GetCount());
    for (int line : {1, 4}) {
        Select(list, line);
        // Setting the check from code sends no click notification, so the command that marks the
        // record has to be sent separately.
        list->chosenBox.SetCheck(1);
        Command(list, 8);
    }
    store->viewOrder[5]->flags &= ~DW_REC_SHOWN; // hidden by an opener's filter
    Key(list, VK_F8);
    EXPECT_EQ(2, list->list.GetCount());
    EXPECT_EQ("Zobrazit vše (F8)", Caption(list->chosenOnlyButton));
    // Record 0 becomes chosen while only chosen records are shown. Going back must bring up the
    // five records that were visible before, with record 5 still hidden, whatever the marks have
    // become meanwhile.
    store->viewOrder[0]->flags |= DW_REC_SELECTED;
    Key(list, VK_F8);
    EXPECT_EQ(5, list->list.GetCount()) << "exactly the records shown before";
    EXPECT_EQ("Jen vybrané (F8)", Caption(list->chosenOnlyButton));
    store->viewOrder[0]->flags &= ~DW_REC_SELECTED;
    // The marks are in the file after closing.
    Key(list, VK_ESCAPE);
    dwtest::FinishSaves();
    auto saved = Reload();
    std::vector<int> chosen;
    // Reduces each record's flags to 0 or 1, so other flag bits do not disturb the comparison.
    for (const QuorvelDwRecord* r : saved->viewOrder)
        chosen.push_back((r->flags & DW_REC_SELECTED) != 0);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 1, 0}), chosen);
}

TEST_F(PageListTest, CtrlCopyPasteAndCut) {
    QuorvelDw* store = ListStore(ListRows(4));
    RecordingList* list = OpenList(store);
    Select(list, 2);
    plat::KeyPress(&list->list, 'C', "c", true);
    Pump();
    plat::KeyPress(&list->list, 'V', "v", true);
    Pump();
    EXPECT_EQ(5, store->recordCount);
    EXPECT_EQ(5, list->list.GetCount());
    EXPECT_EQ(2, list->dataChanged);
    // Pasting runs its own hook and not the new-record hooks.
    EXPECT_EQ((std::vector<std::string>{"BeforePasteRecord"}), list->hooks);
    Select(list, 0);
    Expect("Odstranit aktuální záznam ?", IDYES);
    plat::KeyPress(&list->list, 'X', "x", true);
    Pump();
    EXPECT_EQ(4, store->recordCount);
    EXPECT_EQ(-2, store->FindPosition(1));
    Key(list, VK_ESCAPE);
    dwtest::FinishSaves();
    auto saved = Reload();
    ASSERT_EQ(4, saved->recordCount);
    // Two copies are expected: the original "Položka 3" and the pasted one. Four records minus
    // none copied, plus one pasted, minus one cut leaves four to look through.
    int copies = 0;
    for (int p = 0; p < 4; ++p)
        copies += saved->GetRecordTexts(p)[0] == "Položka 3";
    EXPECT_EQ(2, copies);
}

TEST_F(PageListTest, InsAppendsInFileMode) {
    QuorvelDw* store = ListStore(ListRows(3));
    RecordingList* list = OpenList(store);
    Select(list, 1);
    Key(list, VK_INSERT);
    EXPECT_EQ(4, store->recordCount);
    EXPECT_EQ(4, list->list.GetCount());
    // Ins appends at once without the entry mode of F2, so OnRecordAppended is the only hook that
    // runs.
    EXPECT_EQ((std::vector<std::string>{"OnRecordAppended"}), list->hooks);
}

TEST_F(PageListTest, EscWithCanCloseRefusingSavesAndStaysTheCloseBoxCloses) {
    QuorvelDw* store = ListStore(ListRows(3));
    RecordingList* list = OpenList(store);
    // A negative canClose makes the window refuse Esc and the close button's handler, but the
    // pending edit is still written to the file.
    list->canClose = -1;
    list->valueFields[0].SetWindowText("Změněno");
    list->SendMessage(WM_UNICHAR, QN_FIELD_CHANGED, 0);
    Pump();
    // The handle is kept by value so that it can be tested with IsWindow after the window has
    // closed, without going through the list pointer.
    const HWND h = list->m_hWnd;
    Key(list, VK_ESCAPE);
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(-1, list->OnButZavrit());
    dwtest::FinishSaves();
    EXPECT_EQ("Změněno", Reload()->GetRecordTexts(0)[0].str());
    // The close box does not ask.
    list->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(owner->InModalState());
    // The owner's codes are not cleared in this test, so exactly one refill covers the refused
    // closes as well: those must not send any.
    EXPECT_EQ(1, static_cast<int>(std::count(owner->codes.begin(), owner->codes.end(), QN_LIST_REFILL)));
}

TEST_F(PageListTest, RestoreShownOnCloseAndChoosing) {
    // Each pass uses its own store name, so the second does not meet the file of the first.
    for (int restore : {0, 1}) {
        QuorvelDw* store = ListStore(ListRows(4), restore ? "r1" : "r0");
        // Hides the fourth record by hand; shownCount is lowered to 3 to keep it in step with the
        // flags.
        store->viewOrder[3]->flags &= ~DW_REC_SHOWN;
        store->shownCount = 3;
        RecordingList* list = OpenList(store);
        list->restoreShownOnClose = restore;
        list->closeAfterChoose = 1;
        owner->codes.clear();
        // Choosing sends the owner code 4711 once and, with closeAfterChoose set, closes the
        // window. The hidden record becomes visible again only in the pass with
        // restoreShownOnClose at 1.
        list->SendMessage(WM_UNICHAR, QN_LIST_CHOOSE, 0);
        Pump();
        EXPECT_EQ(1, Count(owner->codes, 4711));
        EXPECT_EQ(restore, (store->viewOrder[3]->flags & DW_REC_SHOWN) != 0 ? 1 : 0);
    }
    // An empty list posts nothing.
    QuorvelDw* empty = ListStore({}, "e");
    RecordingList* list = OpenList(empty);
    owner->codes.clear();
    list->SendMessage(WM_UNICHAR, QN_LIST_CHOOSE, 0);
    Pump();
    EXPECT_EQ(0, Count(owner->codes, 4711));
}

TEST_F(PageListTest, FilterByColumnValueAndShowEveryRecord) {
    std::vector<ListRow> rows = ListRows(5);
    rows[0].name = rows[3].name = "Stejné";
    QuorvelDw* store = ListStore(rows);
    RecordingList* list = OpenList(store);
    EXPECT_EQ(0, list->FilterByColumnValue("nic", 0));
    EXPECT_EQ(0, list->list.GetCount());
    // Filtering starts from all records and not from those still shown: the first filter left
    // none, yet this one finds two. The result is the number of lines shown.
    EXPECT_EQ(2, list->FilterByColumnValue("Stejné", 0));
    EXPECT_EQ(2, list->list.GetCount());
    // Filtering by a column value does not count as a search, so the store's search state stays
    // off.
    EXPECT_EQ(0, store->searchActive);
    EXPECT_EQ(5, list->ShowEveryRecord());
    EXPECT_EQ(5, list->list.GetCount());
}

TEST_F(PageListTest, ReportWindowOwnPrintoutAndDefinitionErrors) {
    QuorvelDw* store = ListStore(ListRows(3));
    RecordingList* list = OpenList(store);
    Expect("Nejdříve je nutné volat SetSestava !", IDOK);
    auto* fresh =
        new RecordingList(100, 150, 300, 99999, store, owner, {"N", "D", "C", "M", "V"}, {0, 3, 1, 1, 7}, {});
    opened.push_back(fresh->m_hWnd);
    // This window was built directly and never given a report definition, so setting offsets on it
    // brings up the message queued above.
    fresh->SetSestavaOffsets({2});
    Expect("Chyba 45789 if(sizeVector>=GRANULARITA_SLOUPCU)", IDOK);
    // Fifty columns are too many. The definition is refused as a whole and the earlier one with
    // three columns remains in force.
    list->setSestava("Moc", std::vector<CString>(50, "x"), std::vector<int>(50, 1), 7);
    EXPECT_EQ(3, list->report.columnCount);
    list->hooks.clear();
    Key(list, VK_F6);
    ASSERT_NE(nullptr, list->reportWindow);
    // The report window holds the list in a modal state until it is destroyed, which the check
    // after DestroyWindow confirms.
    EXPECT_TRUE(list->InModalState());
    EXPECT_EQ((std::vector<std::string>{"BeforeSearchOrReport", "AfterReportShown"}), list->hooks);
    list->reportWindow->DestroyWindow();
    Pump();
    EXPECT_FALSE(list->InModalState());
    // An own printout never builds the generic report.
    list->hooks.clear();
    list->ownPrintoutText = "Ano";
    Command(list, 7);
    EXPECT_EQ((std::vector<std::string>{"BuildOwnPrintout"}), list->hooks);
    ASSERT_NE(nullptr, list->documentViewer);
    EXPECT_EQ("Vlastní sestava", list->documentViewer->definition.text.str());
    list->documentViewer->DestroyWindow();
    Pump();
}

TEST_F(PageListTest, TabOrderAndLocalMenus) {
    QuorvelDw* store = ListStore(ListRows(3));
    RecordingList* list = OpenList(store);
    // Only rows 2 and 0 take part, in that order, and the order is a ring. With two fields, the
    // one before and the one after field 0 are both field 2. Row 0 comes last and is therefore the
    // armed one.
    list->SetDetailTabOrder({2, 0});
    EXPECT_EQ(&list->valueFields[2], list->valueFields[0].previousField);
    EXPECT_EQ(&list->valueFields[2], list->valueFields[0].nextField);
    EXPECT_EQ(1, list->valueFields[0].lastFieldSwitch);
    EXPECT_EQ(0, list->lastArmedRow);
    list->SetOverviewMenu("Přehledy", 200, 1, {"Tisk"}, {VK_F8});
    EXPECT_EQ(2, list->printoutKeyMode);
    // With an overview menu set, F6 opens that menu instead of the report; closing it gives the
    // focus back to the list.
    Key(list, VK_F6);
    ASSERT_NE(nullptr, list->overviewMenu);
    list->overviewMenu->DestroyWindow();
    Pump();
    EXPECT_EQ(&list->list, CWnd::FromHandle(::GetFocus()));
}

TEST_F(PageListTest, SetUpOperationsToolTipsAndPainting) {
    QuorvelDw* store = ListStore(ListRows(3));
    RecordingList* list = OpenList(store);
    // Converts to the list window's client coordinates, so the comparisons do not depend on where
    // the window stands on the screen.
    const auto placement = [list](CWnd& control) {
        RECT r;
        control.GetWindowRect(&r);
        list->ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ("Zavře okno", list->toolTip.GetToolText(&list->closeButton).str());
    EXPECT_EQ("Pořízení nového záznamu", list->toolTip.GetToolText(&list->newButton).str());
    Key(list, VK_F2);
    EXPECT_EQ("Ukončení pořizování nových záznamu", list->toolTip.GetToolText(&list->newButton).str());
    Key(list, VK_F2);
    // Taken before the export button mode changes, as the expected shifts are measured from this
    // position.
    const RECT listBefore = placement(list->list);
    list->SetExportButtonMode(2);
    // The button is hidden by giving it no width. The list's top moves down 20 pixels, and the
    // chosen box starts 80 pixels left of the list's former right edge.
    EXPECT_EQ(0, placement(list->exportButton).right - placement(list->exportButton).left);
    EXPECT_EQ(listBefore.top + 20, placement(list->list).top);
    EXPECT_EQ(listBefore.right - 80, placement(list->chosenBox).left);
    list->HideDetailRow(1);
    // A hidden row keeps its field object, with no width and read-only, so the indexes of the
    // other rows do not shift.
    EXPECT_EQ(0, placement(list->valueFields[1]).right - placement(list->valueFields[1]).left);
    EXPECT_EQ(1, list->valueFields[1].readOnly);
    list->SetDetailRowReadOnly(2);
    EXPECT_EQ(1, list->valueFields[2].readOnly);
    list->SetExtraMenu("Další", 150, 2, {"Jen vybrané"}, {VK_F8});
    const RECT extra = placement(list->extraButton), close = placement(list->closeButton);
    // The extra button ends exactly where the close button begins and is 30 pixels wider than it.
    EXPECT_EQ(close.left, extra.right);
    EXPECT_EQ(close.right - close.left + 30, extra.right - extra.left);
    list->SetDetailPanelFrame(20, 40, 380, 180);
    list->paints = 0;
    list->Invalidate(TRUE);
    // Forces the paint at once. At least one is required rather than exactly one, since further
    // paints may follow.
    list->UpdateWindow();
    Pump();
    EXPECT_GE(list->paints, 1);
}

TEST_F(PageListTest, ShowDocumentWindowOpensTheViewerOnTheText) {
    QuorvelDw* store = ListStore(ListRows(1));
    RecordingList* list = OpenList(store);
    ShowDocumentWindow("Příjemka", "<kmx>", list);
    Pump();
    // The viewer is found as the active window, so this also checks that it opened in front; any
    // other window makes the cast give null.
    auto* viewer = dynamic_cast<QuorvelDocument*>(CWnd::GetActiveWindow());
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ("Příjemka", viewer->definition.title.str());
    EXPECT_EQ(4, viewer->definition.pageFormat);
    EXPECT_EQ("<kmx>", viewer->definition.text.str());
    // The viewer takes its icon from the window that opened it.
    EXPECT_EQ(list->GetIcon(TRUE), viewer->GetIcon(TRUE));
    viewer->DestroyWindow();
    Pump();
}

TEST_F(PageListTest, TabInTheArmedLastFieldAsksOnce) {
    for (int answer : {IDYES, IDNO}) {
        QuorvelDw* store = ListStore(ListRows(3), answer == IDYES ? "y" : "n");
        RecordingList* list = OpenList(store);
        Key(list, VK_F2);
        list->valueFields[4].SetFocus();
        Pump();
        Expect("Další nový záznam ?", answer);
        plat::KeyPress(&list->valueFields[4], VK_TAB);
        Pump();
        // Tab both is a key and takes the focus out of the armed field, yet only one question may
        // appear. Clearing the responder at the end of the pass keeps this count per answer.
        EXPECT_EQ(1u, responder.Boxes().size()) << answer;
        // F2 raises three records to four; Yes adds a fifth and moves to the first field, while No
        // stays at four and returns to the list.
        EXPECT_EQ(answer == IDYES ? 5 : 4, store->recordCount) << answer;
        EXPECT_EQ(answer == IDYES ? &list->valueFields[0] : static_cast<CWnd*>(&list->list),
                  CWnd::FromHandle(::GetFocus()))
            << answer;
        responder.Clear();
    }
}

} // namespace
