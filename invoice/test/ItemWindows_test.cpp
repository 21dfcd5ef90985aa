// The item search and operations through the main window's codes and keys, the item pages window
// (paging, edits kept, modes), the operations window's buttons and the print selection window,
// offscreen on a main window over an invoice in a data folder (no company database).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "DwFixture.h"
#include "InvoiceTestSupport.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemEventCode.h"
#include "invoice/OperaceCFrameWnd.h"
#include "invoice/OperaceTiskoveLumoWnd.h"
#include "invoice/PrintEventCode.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelInputBox.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;
namespace fs = std::filesystem;

// A frame that records the codes and keys posted to it.
class Recorder : public CFrameWnd {
public:
    // A real window is created because posted messages need a handle to be delivered to. The tests
    // never delete the object; both fixtures destroy leftover recorders in TearDown.
    Recorder() { Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}, nullptr); }
    // Entries stay in order of arrival. The message is kept beside the number because a code and a
    // virtual key are both plain UINTs and could be equal. Tests clear the list before an action,
    // so that what follows belongs to that action.
    std::vector<std::pair<UINT, UINT>> got; // message, code or key

protected:
    // Neither handler calls its base class, so a recorded code or key has no further effect and a
    // window under test can be driven without a main window reacting to it.
    void OnUniChar(UINT code, UINT, UINT) override { got.push_back({WM_UNICHAR, code}); }
    void OnKeyDown(UINT key, UINT, UINT) override { got.push_back({WM_KEYDOWN, key}); }
};

// Main window over a filled invoice, with message boxes answered from a script. The member order
// matters: useResponder refers to responder and so is declared after it, and app goes away before
// both when the fixture is destroyed.
class ItemFormTest : public apptest::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        app.data.productData.gProgramCaption = "Morvanika Quorvel";
        app.settings.gVatPayer = 1;
        fs::create_directories(folder.File("Data/form"));
        // A changed field rewrites the working file, which must exist.
        const std::string empty = WorkingInvoiceFileBytes(InvoiceFormRecord());
        // The stream is a temporary, so it is closed at the end of this statement and the whole
        // record is on disk before the main window is created.
        std::ofstream(folder.File("Data/form/zodedev.dtw"), std::ios::binary)
            .write(empty.data(), empty.size());
        // A relative path to the directory created above. The tests that read the working file
        // back pass the same text.
        app.data.gLocalDataFolder = "Data\\form\\";
        frame = new CHlavniOkno();
        // The handle is kept apart from the pointer so that TearDown can ask whether the window
        // still exists without touching a frame that may already be gone.
        handle = frame->m_hWnd;
        // Rows 1-350 named "r1" ...; price 10, quantity 2; odd rows selected.
        InvoiceFormRecord& invoice = app.data.gCurrentInvoice;
        // The loop ends one short of INVOICE_ITEM_COUNT, so row 351 stays as a default record. An
        // even index is an odd row number: index 0 gives "r1", selected, and index 349 gives
        // "r350", not selected.
        for (int i = 0; i < INVOICE_ITEM_COUNT - 1; ++i)
            invoice.items[i] = invoicetest::Item('Z', 10, 2, i % 2 == 0 ? ITEM_SELECTED : 0,
                                                 ("r" + std::to_string(i + 1)).c_str());
        // The rows were written straight into the record, so the form has to be told to show them.
        // Its own fields carry rows 1 to 10, and field 10 is the name of row 1.
        frame->ShowInvoiceRecord();
        frame->ShowWindow(SW_SHOWNORMAL);
        plat::PumpMessages();
    }
    void TearDown() override {
        // Secondary windows go first, while the main window that owns them still exists.
        plat::DestroyWindowsWhere([](CWnd* w) {
            return dynamic_cast<PolozkyCFrameWnd*>(w) || dynamic_cast<OperaceCFrameWnd*>(w) ||
                   dynamic_cast<OperaceTiskoveLumoWnd*>(w) || dynamic_cast<Recorder*>(w);
        });
        if (::IsWindow(handle))
            frame->DestroyWindow();
        plat::PumpMessages();
        // Pending saves are completed before the base fixture's TearDown, so that no write is
        // still under way when the data folder is dealt with.
        dwtest::FinishSaves();
        for (const auto& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        // A scripted answer left over means that an expected box never appeared. With the check
        // for unexpected boxes above, this lets a test prove that a question was or was not asked
        // just by listing its answers.
        EXPECT_TRUE(responder.PendingAnswers().empty());
        DataFolderTest::TearDown();
    }
    InvoiceFormRecord& Invoice() { return app.data.gCurrentInvoice; }
    // Takes the row number the user sees, from 1, while the array counts from 0: Row(1) is
    // items[0]. The reference is to the live record, so it shows later changes.
    const InvoiceItemRecord& Row(int row) { return Invoice().items[row - 1]; }
    // Posts the code as the tool windows do, then pumps, so that the operation and whatever it
    // posted in turn are finished on return.
    void Post(UINT code) {
        frame->PostMessage(WM_UNICHAR, code, 0);
        plat::PumpMessages();
    }
    // Sends the key straight to the given window, whatever has the focus. A key that closes the
    // window leaves the caller's pointer unusable, which is why tests look the window up again
    // afterwards.
    void Key(CWnd* wnd, UINT key) {
        wnd->SendMessage(WM_KEYDOWN, key, 0);
        plat::PumpMessages();
    }
    // Searched for anew on every call and null when no such window is open, so it serves to check
    // both opening and closing.
    PolozkyCFrameWnd* Pages() { return plat::FindWindowOfType<PolozkyCFrameWnd>(); }
    std::string Caption(CWnd* wnd) {
        CString text;
        wnd->GetWindowText(text);
        return plat::Cp1250ToUtf8(text);
    }
    // The rows whose flag is set.
    std::vector<int> RowsWith(int flag) {
        std::vector<int> rows;
        // Goes through all 351 rows, including the last one that SetUp leaves unfilled, and
        // returns row numbers in ascending order.
        for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
            if (Invoice().items[i].flags & flag)
                rows.push_back(i + 1);
        return rows;
    }

    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    CFakturaAplikace app;
    CHlavniOkno* frame = nullptr;
    HWND handle = nullptr;
};

// Both ends are included, so Range(1, 351) has 351 entries; from greater than to gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> rows;
    for (int r = from; r <= to; ++r)
        rows.push_back(r);
    return rows;
}

// The three names pin down the matching: "ab" lies inside "Tabulka" and at the end of "cab", while
// "AB" differs in case. Rows 1 and 3 are therefore found, row 2 is not, and the remaining names
// such as "r4" hold no such text.
TEST_F(ItemFormTest, F3SearchesAllRowsAndReportsTheCount) {
    Invoice().items[0].name = MakeStoredText("Tabulka");
    Invoice().items[1].name = MakeStoredText("AB");
    Invoice().items[2].name = MakeStoredText("cab");
    Key(frame, VK_F3);
    ASSERT_NE(nullptr, frame->searchBox);
    EXPECT_EQ(U("Zadejte hledaný text"), Caption(frame->searchBox));
    frame->searchBox->field.SetWindowText("ab");
    responder.Answer(U("Bylo nalezeno 2 položek."), IDOK);
    frame->searchBox->SendMessage(WM_COMMAND, 3, 0); // "Použít"
    plat::PumpMessages();
    EXPECT_EQ((std::vector<int>{1, 3}), RowsWith(ITEM_FOUND));
    EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelInputBox>());
    EXPECT_EQ("ab", std::string(frame->lastSearchText));
    // The marks are in the working file.
    auto saved = std::make_unique<InvoiceFormRecord>();
    // Read into a fresh record, so the mark checked below can have come from the file alone and
    // not from the invoice in memory.
    LoadWorkingInvoiceFile(*saved, "Data\\form\\");
    EXPECT_TRUE(saved->items[2].flags & ITEM_FOUND);

    // The next box is prefilled; an empty text finds nothing and clears the marks.
    Key(frame, VK_F3);
    EXPECT_EQ("ab", std::string(frame->searchBox->GetEditText()));
    // Although an empty text is contained in any name, it must match no row; the earlier marks on
    // rows 1 and 3 have to go as well.
    frame->searchBox->field.SetWindowText("");
    responder.Answer(U("Bylo nalezeno 0 položek."), IDOK);
    frame->searchBox->SendMessage(WM_COMMAND, 3, 0);
    plat::PumpMessages();
    EXPECT_TRUE(RowsWith(ITEM_FOUND).empty());
}

// Each operation runs on what the previous one left, so the order of the cases matters. On rows 31
// to 50, selecting changes the ten even rows, deselecting then changes all twenty, and inverting
// selects all twenty again. Run after the inversion, a deselection would leave the same end state
// for a different reason.
TEST_F(ItemFormTest, PageOperationsActOnThePagesWindowPageOrTheFormRows) {
    struct Case {
        UINT code;
        // Tells whether a row that did change ended in the state the operation promises. The
        // lambdas capture nothing, which is what allows them to be stored as plain function
        // pointers.
        bool (*changed)(const InvoiceItemRecord& before, const InvoiceItemRecord& after);
    } const cases[] = {
        {EV_OP_SELECT_PAGE, [](auto&, auto& a) { return (a.flags & ITEM_SELECTED) != 0; }},
        {EV_OP_DESELECT_PAGE, [](auto&, auto& a) { return (a.flags & ITEM_SELECTED) == 0; }},
        {EV_OP_INVERT_PAGE,
         [](auto& b, auto& a) { return (a.flags & ITEM_SELECTED) != (b.flags & ITEM_SELECTED); }},
        {EV_OP_ZERO_PRICE_PAGE, [](auto&, auto& a) { return a.unitPrice == 0 && a.total == 0; }},
        {EV_OP_ZERO_QUANTITY_PAGE, [](auto&, auto& a) { return a.quantity == 0 && a.total == 0; }},
    };
    // Collects the rows that differ from the copy taken before the operation and checks every one
    // with the case's predicate. Rows outside the page are compared too, so a change that reaches
    // too far shows up in the result.
    auto reached = [&](const std::vector<InvoiceItemRecord>& before, const Case& c) {
        std::vector<int> rows;
        for (int i = 0; i < INVOICE_ITEM_COUNT - 1; ++i) {
            const InvoiceItemRecord& a = Invoice().items[i];
            const InvoiceItemRecord& b = before[i];
            // The total is left out of the comparison; the two zeroing predicates check it on rows
            // whose price or quantity changed.
            const bool same = a.flags == b.flags && a.unitPrice == b.unitPrice && a.quantity == b.quantity;
            if (!same) {
                EXPECT_TRUE(c.changed(b, a)) << c.code << " row " << i + 1;
                rows.push_back(i + 1);
            }
        }
        return rows;
    };
    // The pass with the pages window comes first and touches rows 31 to 50, so rows 1 to 10 still
    // hold their original values when the second pass works on the form.
    for (bool pagesOpen : {true, false}) {
        if (pagesOpen) {
            // The first Page Down opens the window on rows 11 to 30. The second goes to that
            // window and moves it on by its twenty rows, to 31.
            Key(frame, VK_NEXT);
            ASSERT_NE(nullptr, Pages());
            Key(Pages(), VK_NEXT); // rows 31-50
        }
        for (const Case& c : cases) {
            // A copy by value, taken again for each case, so that the comparison shows the effect
            // of this one operation and not of those before it.
            const std::vector<InvoiceItemRecord> before(Invoice().items.begin(), Invoice().items.end());
            Post(c.code);
            const std::vector<int> rows = reached(before, c);
            // Zeroing a zeroed row or deselecting an unselected one changes nothing: only a subset.
            for (int r : rows) {
                EXPECT_TRUE(pagesOpen ? r >= 31 && r <= 50 : r >= 1 && r <= 10) << c.code << " row " << r;
            }
            // These two must change something: selection meets unselected even rows in both
            // passes, and inversion changes any row it reaches. The other cases may validly find
            // nothing to do, for which the range check alone suffices.
            if (c.code == EV_OP_INVERT_PAGE || c.code == EV_OP_SELECT_PAGE) {
                EXPECT_FALSE(rows.empty()) << c.code;
            }
        }
        if (pagesOpen) {
            // The pages window shows what the operations did.
            EXPECT_EQ("0.00", plat::Cp1250ToUtf8(Pages()->fields[5].GetText()));
            // The window has to be closed before the second pass, since the page operations turn
            // to the form's own rows once no pages window is open.
            Key(Pages(), VK_ESCAPE);
            EXPECT_EQ(nullptr, Pages());
            EXPECT_EQ(0, frame->itemPagesOpen);
        }
    }
}

TEST_F(ItemFormTest, DeletionsAskTwiceAndNonPayersDeleteAllGivesN) {
    const std::string first = U(" Smazat vybrané položky faktury ? ");
    const std::string second = U(" POZOR ! Opravdu smazat vybrané položky faktury ? ");
    // No to the first question must end the operation. If the second question still came, it would
    // have no scripted answer and TearDown would report it.
    responder.Answer(first, IDNO);
    Post(EV_OP_DELETE_SELECTED);
    responder.Answer(first, IDYES);
    responder.Answer(second, IDNO);
    Post(EV_OP_DELETE_SELECTED);
    EXPECT_EQ("r1", std::string(Row(1).name.text));

    // Both questions answered Yes. Row 1 is selected and gets emptied with the VAT code Z of a
    // payer; row 2 is not selected and must neither vanish nor move up.
    responder.Answer(first, IDYES);
    responder.Answer(second, IDYES);
    Post(EV_OP_DELETE_SELECTED);
    EXPECT_EQ("", std::string(Row(1).name.text));
    EXPECT_EQ('Z', Row(1).vatCode);
    EXPECT_EQ("r2", std::string(Row(2).name.text)); // rows stay in place
    EXPECT_EQ("", plat::Cp1250ToUtf8(frame->FieldText(10)));

    // The page of the pages window on rows 31-50: exactly those rows, shown empty at once.
    Key(frame, VK_NEXT);
    ASSERT_NE(nullptr, Pages());
    Key(Pages(), VK_NEXT);
    responder.Answer(U(" Smazat položky na této stránce formuláře faktury ? "), IDYES);
    responder.Answer(U(" POZOR ! Opravdu smazat položky na této stránce formuláře faktury ? "), IDYES);
    Post(EV_OP_DELETE_PAGE);
    // The neighbours checked are even rows, 30 and 52, because the odd ones 29 and 51 were emptied
    // with the selected rows and would prove nothing about the limits of the page.
    EXPECT_EQ("r30", std::string(Row(30).name.text));
    // (odd rows were selected and are empty already)
    EXPECT_EQ("", std::string(Row(32).name.text));
    EXPECT_EQ("", std::string(Row(50).name.text));
    EXPECT_EQ("r52", std::string(Row(52).name.text));
    // A page holds twenty rows of seven fields, the name at offset 1. Field 19 * 7 + 1 = 134 is
    // therefore the name in the last shown row, which is row 50 here.
    EXPECT_EQ("", plat::Cp1250ToUtf8(Pages()->fields[19 * 7 + 1].GetText()));
    Key(Pages(), VK_ESCAPE);
    EXPECT_EQ("", std::string(Row(32).name.text)); // closing stores the emptied page, not the old one

    app.settings.gVatPayer = 0;
    // Row 2 still has its name, so it gives the deletion of found rows something to delete. Even
    // for a non-payer this deletion leaves the code Z; the switch to N belongs to deleting all
    // rows.
    Invoice().items[1].flags |= ITEM_FOUND;
    responder.Answer(U(" Smazat nalezené položky faktury ? "), IDYES);
    responder.Answer(U(" POZOR ! Opravdu smazat nalezené položky faktury ? "), IDYES);
    Post(EV_OP_DELETE_FOUND);
    EXPECT_EQ('Z', Row(2).vatCode);
    responder.Answer(U(" Smazat všechny položky faktury ? "), IDYES);
    responder.Answer(U(" POZOR ! Opravdu smazat všechny položky faktury ? "), IDYES);
    Post(EV_OP_DELETE_ALL);
    // Runs over the whole array, so row 351, which SetUp never filled, must get the code N too.
    for (const InvoiceItemRecord& item : Invoice().items) {
        EXPECT_EQ('N', item.vatCode);
        EXPECT_EQ("", std::string(item.name.text));
    }
}

TEST_F(ItemFormTest, WizardAfterTheSeriesDeletesTheRowsAndPicksForRowOne) {
    // Static so that the lambda below can write to it without capturing it. It keeps its value
    // between runs of the test in one process, hence the separate reset on the next line.
    static CWnd* pickOwner = nullptr;
    pickOwner = nullptr;
    gItemPagesOpeners.pickSourceForRow = [](CHlavniOkno&, CWnd* owner) { pickOwner = owner; };
    const std::string question = U(" Smazat všechny položky faktury ? ");
    const std::string again = U(" POZOR ! Opravdu smazat všechny položky faktury ? ");

    // No: the wizard ends with today's dates set and the rows as they were.
    app.data.gNewInvoiceWizard = 1;
    Invoice().issueDate = 20200101;
    responder.Answer(question, IDNO);
    Post(1022);
    EXPECT_EQ(0, app.data.gNewInvoiceWizard);
    EXPECT_EQ(TodayInt(), Invoice().issueDate);
    EXPECT_EQ("r1", std::string(Row(1).name.text));
    EXPECT_EQ(nullptr, pickOwner);

    // With both questions answered Yes the wizard stays on, and the source for a row is requested
    // with the main window as owner. The target is field 10, the name of row 1.
    app.data.gNewInvoiceWizard = 1;
    responder.Answer(question, IDYES);
    responder.Answer(again, IDYES);
    Post(1022);
    EXPECT_EQ(1, app.data.gNewInvoiceWizard);
    EXPECT_EQ("", std::string(Row(1).name.text));
    EXPECT_EQ(1, app.data.gRowPickMode);
    EXPECT_EQ(10, frame->pickTargetField);
    EXPECT_EQ(static_cast<CWnd*>(frame), pickOwner);
    // The hook is global and would otherwise stay in place for the tests that follow. The test
    // uses EXPECT checks throughout, so a failed one does not skip this line.
    gItemPagesOpeners.pickSourceForRow = nullptr;
}

TEST_F(ItemFormTest, ZeroingTheSelectedPricesLowersTheTotalAtOnce) {
    frame->ShowInvoiceRecord();
    const double before = Invoice().total;
    EXPECT_GT(before, 0);
    // Row 1 is selected and falls from 10 x 2 = 20 to 0, while the unselected row 2 keeps its 20.
    // The invoice total is checked straight after the code, with no ShowInvoiceRecord call from
    // the test in between.
    Post(EV_OP_ZERO_PRICE_SELECTED);
    EXPECT_EQ(0, Row(1).total);
    EXPECT_EQ(20, Row(2).total);
    EXPECT_LT(Invoice().total, before);
    EXPECT_EQ("0.00", plat::Cp1250ToUtf8(frame->FieldText(14))); // row 1's total on the form
    Post(EV_OP_ZERO_QUANTITY_ALL);
    EXPECT_EQ(0, Invoice().total);
}

// Grouping has to be stable: the found rows 2 and 5 come first in their old order, and the others
// follow in theirs.
TEST_F(ItemFormTest, FoundRowsMoveFirstAndSelectionsByScope) {
    Invoice().items[1].flags |= ITEM_FOUND;
    Invoice().items[4].flags |= ITEM_FOUND;
    Post(EV_OP_GROUP_FOUND);
    const char* order[] = {"r2", "r5", "r1", "r3", "r4", "r6"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(order[i], std::string(Invoice().items[i].name.text));
    EXPECT_EQ("r2", plat::Cp1250ToUtf8(frame->FieldText(10)));

    // Select all reaches the unfilled row 351 as well. The marks moved with their rows, so
    // deselecting the found ones takes away exactly two: 351 - 2 = 349.
    Post(EV_OP_SELECT_ALL);
    EXPECT_EQ(Range(1, 351), RowsWith(ITEM_SELECTED));
    Post(EV_OP_DESELECT_FOUND);
    EXPECT_EQ(349u, RowsWith(ITEM_SELECTED).size());
    Post(EV_CLEAR_FOUND_MARKS);
    EXPECT_TRUE(RowsWith(ITEM_FOUND).empty());
}

// The form shows rows 1 to 10 itself, so paging starts at row 11. Fifteen pages of twenty rows end
// at 310, and the last one starts at 11 + 14 * 20 = 291. Advances and discounts use the rows from
// 311 and 331 on.
TEST_F(ItemFormTest, PagingShowsItsCaptionAndRefusesBeyondTheEnds) {
    frame->SendMessage(WM_COMMAND, CMD_ITEM_PAGES_BUTTON, 0);
    plat::PumpMessages();
    PolozkyCFrameWnd* pages = Pages();
    ASSERT_NE(nullptr, pages);
    EXPECT_EQ(1, frame->itemPagesOpen);
    EXPECT_TRUE(frame->InModalState());
    EXPECT_EQ(U("Fakturační položky 11 až 30"), Caption(pages));
    EXPECT_EQ("r11", plat::Cp1250ToUtf8(pages->fields[1].GetText()));
    EXPECT_EQ(11, pages->FirstShownRow());

    // Both Previous and First are refused on the first page, each with the same box, so the answer
    // is scripted twice. The last page below behaves alike.
    responder.Answer(U("Toto je první stránka položek"), IDOK);
    pages->SendMessage(WM_COMMAND, PAGES_PREVIOUS, 0);
    responder.Answer(U("Toto je první stránka položek"), IDOK);
    pages->SendMessage(WM_COMMAND, PAGES_FIRST, 0);
    pages->SendMessage(WM_COMMAND, PAGES_LAST, 0);
    EXPECT_EQ(U("Fakturační položky 291 až 310"), Caption(pages));
    EXPECT_EQ("r310", plat::Cp1250ToUtf8(pages->fields[19 * 7 + 1].GetText()));
    responder.Answer(U("Toto je poslední stránka položek"), IDOK);
    pages->SendMessage(WM_COMMAND, PAGES_NEXT, 0);
    responder.Answer(U("Toto je poslední stránka položek"), IDOK);
    pages->SendMessage(WM_COMMAND, PAGES_LAST, 0);
    EXPECT_EQ(U("Fakturační položky 291 až 310"), Caption(pages));
    Key(pages, VK_PRIOR);
    EXPECT_EQ(U("Fakturační položky 271 až 290"), Caption(pages));
    // A second PgDn on the main window opens no second window.
    Key(frame, VK_NEXT);
    EXPECT_EQ(pages, Pages());
}

TEST_F(ItemFormTest, AnEditIsKeptByPagingAndByClosing) {
    Key(frame, VK_NEXT);
    PolozkyCFrameWnd* pages = Pages();
    ASSERT_NE(nullptr, pages);
    // Edits that no field has reported yet.
    pages->fields[1].SetWindowText("Nový název");
    pages->fields[2].SetWindowText("12.50");
    pages->fields[3].SetWindowText("3");
    // Nothing has told the window of the edits, so paging must itself read the fields into the
    // rows before it shows the next page.
    Key(pages, VK_NEXT);
    EXPECT_EQ(U("Nový název"), plat::Cp1250ToUtf8(Row(11).name.text));
    EXPECT_DOUBLE_EQ(37.5, Row(11).total); // price x quantity, not the shown text
    // Field 7 * 4 + 3 = 31 is the quantity in the fifth shown row. On the page from 31 that is row
    // 35, whose total must become 10 x 7 = 70 when the window closes.
    pages->fields[7 * 4 + 3].SetWindowText("7");
    Key(pages, VK_ESCAPE);
    EXPECT_EQ(nullptr, Pages());
    EXPECT_DOUBLE_EQ(7, Row(35).quantity);
    EXPECT_DOUBLE_EQ(70, Row(35).total);
    EXPECT_FALSE(frame->InModalState());
    // Closing must also write the working file, not just the record in memory, so the quantity is
    // read back from disk.
    auto saved = std::make_unique<InvoiceFormRecord>();
    LoadWorkingInvoiceFile(*saved, "Data\\form\\");
    EXPECT_DOUBLE_EQ(7, saved->items[34].quantity);
}

TEST_F(ItemFormTest, ARowCheckStoresThePageAndWhitensTheRow) {
    Key(frame, VK_NEXT);
    PolozkyCFrameWnd* pages = Pages();
    ASSERT_NE(nullptr, pages);
    // An edit in the same row that nothing has reported yet. Ticking the box has to store this
    // name along with the flag, or the edit would be lost.
    pages->fields[7 + 1].SetWindowText("Druhý");
    // Row 2 (item 12) is not selected; its box is ticked.
    pages->checkBoxes[1].SetCheck(BST_CHECKED);
    // Setting the check state by program sends no click notification, so the command is sent by
    // hand. Its number is the first check's plus 1 for the second shown row, item 12.
    pages->SendMessage(WM_COMMAND, PAGES_FIRST_CHECK + 1, 0);
    plat::PumpMessages();
    EXPECT_TRUE(Row(12).flags & ITEM_SELECTED);
    EXPECT_EQ(U("Druhý"), plat::Cp1250ToUtf8(Row(12).name.text));
    EXPECT_EQ(RGB(255, 255, 255), pages->fields[7 + 4].backgroundColor);
    EXPECT_EQ(static_cast<CWnd*>(&pages->fields[7 + 3]), CWnd::GetFocus());
}

TEST_F(ItemFormTest, DiscountAndAdvanceModesShowOnlyTheCloseButton) {
    for (int mode : {ITEM_PAGES_DISCOUNTS, ITEM_PAGES_ADVANCES}) {
        // The window starts at the first row of the block for its mode: 331 for discounts, 311 for
        // advances.
        auto* pages = new PolozkyCFrameWnd(mode == ITEM_PAGES_DISCOUNTS ? 331 : 311, mode, "Z");
        pages->ShowWindow(SW_SHOW);
        pages->owner = frame;
        plat::PumpMessages();
        for (QuorvelCButton& b : pages->bottomButtons) {
            RECT r;
            b.GetWindowRect(&r);
            // A button counts as visible when its rectangle has a width, so the unwanted ones must
            // be reduced to no width at all.
            const bool visible = r.right > r.left;
            EXPECT_EQ(b.GetDlgCtrlID() == PAGES_CLOSE, visible) << mode << " " << b.GetDlgCtrlID();
        }
        const std::string caption = Caption(pages);
        // Page Down and F4 must be ignored here: the caption stays the same and no operations
        // window opens.
        Key(pages, VK_NEXT);
        Key(pages, VK_F4);
        EXPECT_EQ(caption, Caption(pages));
        EXPECT_EQ(nullptr, plat::FindWindowOfType<OperaceCFrameWnd>());
        // F3 still reaches the main window's search.
        Key(pages, VK_F3);
        ASSERT_NE(nullptr, frame->searchBox);
        // The box is removed without an answer and the pointer cleared by hand, so that the check
        // in the next mode can succeed only through a box opened by its own F3.
        frame->searchBox->DestroyWindow();
        frame->searchBox = nullptr;
        pages->DestroyWindow();
        plat::PumpMessages();
    }
}

TEST_F(ItemFormTest, OperationsButtonsPostTheirCodesAndF4OpensOneWindow) {
    Key(frame, VK_F4);
    auto* ops = plat::FindWindowOfType<OperaceCFrameWnd>();
    ASSERT_NE(nullptr, ops);
    // Every caption whole ("Zrušit hledání (SHIFT+F3)" the longest), no control out or under another.
    EXPECT_EQ("", plat::LayoutFaultText(ops));
    EXPECT_EQ(1, app.data.gOperationsWindowOpen);
    Key(frame, VK_F4);
    int count = 0;
    for (CWnd* w : plat::ExistingWindows())
        count += dynamic_cast<OperaceCFrameWnd*>(w) != nullptr;
    EXPECT_EQ(1, count);
    EXPECT_EQ(ops, frame->operationsWindow);

    // Every button on a recording owner: its code, or the key F3 for "Hledat (F3)".
    auto* owner = new Recorder();
    // The recorder takes the main window's place, so the codes are seen but not carried out. No
    // search box opens either, which means that any modal state found below was set by the
    // operations window itself.
    ops->owner = owner;
    for (const OperationButtonSpec& b : kOperationButtons) {
        owner->got.clear();
        ops->SendMessage(WM_COMMAND, b.id, 0);
        plat::PumpMessages();
        // A code of 0 in the button table marks the button that sends the F3 key; the others post
        // their own code.
        const std::pair<UINT, UINT> expected =
            b.code ? std::make_pair(UINT(WM_UNICHAR), b.code) : std::make_pair(UINT(WM_KEYDOWN), UINT(VK_F3));
        // Exactly one message per button, asserted before the first entry is read.
        ASSERT_EQ(1u, owner->got.size()) << b.id;
        EXPECT_EQ(expected, owner->got[0]) << b.id;
        EXPECT_EQ(b.code == 0, ops->InModalState() != 0) << b.id;
        // No search box exists to end the modal state, so it is ended here; otherwise the check
        // for the next button would begin with the window still held.
        if (ops->InModalState()) {
            ops->EndModalState();
        }
    }
    // The cancel-search button and Shift+F3 clear the found marks; F3 searches all rows.
    owner->got.clear();
    ops->SendMessage(WM_COMMAND, OPERATIONS_CLEAR_FOUND_ID, 0);
    plat::KeyPress(ops, VK_F3, nullptr, false, false, true);
    plat::PumpMessages();
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{WM_UNICHAR, EV_CLEAR_FOUND_MARKS},
                                                  {WM_UNICHAR, EV_CLEAR_FOUND_MARKS}}),
              owner->got);
    EXPECT_FALSE(ops->InModalState());
    plat::KeyPress(ops, VK_F3);
    plat::PumpMessages();
    EXPECT_EQ(std::make_pair(UINT(WM_KEYDOWN), UINT(VK_F3)), owner->got.back());
    EXPECT_TRUE(ops->InModalState());
    ops->EndModalState();
    // The main window becomes the owner again before the close, because the checks below expect
    // its pointer to the operations window and the open flag to be cleared.
    ops->owner = frame;
    ops->SendMessage(WM_COMMAND, OPERATIONS_CLOSE_ID, 0);
    plat::PumpMessages();
    EXPECT_EQ(0, app.data.gOperationsWindowOpen);
    EXPECT_EQ(nullptr, frame->operationsWindow);
}

TEST_F(ItemFormTest, EverySearchBoxOfTheFormTakesAnyText) {
    using Ask = void (CHlavniOkno::*)();
    // All five ways of starting a search share the box under test. A box that accepted digits
    // alone would lose part of the typed text, which mixes letters, digits, a dot, a space and a
    // capital.
    for (Ask ask : {&CHlavniOkno::AskSearchAll, &CHlavniOkno::AskSearchOnPage, &CHlavniOkno::AskSearchInFound,
                    &CHlavniOkno::AskSearchInUnselected, &CHlavniOkno::AskSearchInSelected}) {
        // Called through a local pointer: GCC 12's UBSan misreads a member-function call through
        // the fixture's own member as a misaligned access.
        CHlavniOkno* form = frame;
        (form->*ask)();
        plat::PumpMessages();
        ASSERT_NE(nullptr, frame->searchBox);
        frame->searchBox->field.SetWindowText("");
        frame->searchBox->field.SetFocus();
        plat::PumpMessages();
        plat::TypeText(frame->searchBox, "a1b2.5 Cep");
        plat::PumpMessages();
        EXPECT_EQ("a1b2.5 Cep", std::string(frame->searchBox->GetEditText()));
        // Escape closes the box, so the next search in the list opens one of its own.
        frame->searchBox->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        plat::PumpMessages();
    }
}

TEST_F(ItemFormTest, ASearchFromTheOperationsWindowHoldsItUntilAnswered) {
    Key(frame, VK_F4);
    auto* ops = plat::FindWindowOfType<OperaceCFrameWnd>();
    ASSERT_NE(nullptr, ops);
    ops->SendMessage(WM_COMMAND, 3, 0); // "Hledat" in STRÁNKA
    plat::PumpMessages();
    ASSERT_NE(nullptr, frame->searchBox);
    EXPECT_TRUE(ops->InModalState());
    // With no pages window open, the page is the form's rows 1 to 10, where "r1" fits r1 and r10.
    // A search of all rows would find 111: r1, r10 to r19 and r100 to r199.
    frame->searchBox->field.SetWindowText("r1");
    responder.Answer(U("Bylo nalezeno 2 položek."), IDOK); // r1 and r10 of the form's rows
    frame->searchBox->SendMessage(WM_COMMAND, 3, 0);
    plat::PumpMessages();
    EXPECT_FALSE(ops->InModalState());
    EXPECT_EQ((std::vector<int>{1, 10}), RowsWith(ITEM_FOUND));

    // Cancelling the box of another search ends the modal state too.
    ops->SendMessage(WM_COMMAND, 101, 0);
    plat::PumpMessages();
    EXPECT_TRUE(ops->InModalState());
    frame->searchBox->SendMessage(WM_COMMAND, 2, 0); // "Storno"
    plat::PumpMessages();
    EXPECT_FALSE(ops->InModalState());
}

TEST_F(ItemFormTest, PrintCommandChecksThenHoldsTheFormUnderOnePrintSelection) {
    // The unique_ptr gives up its ownership here: the print selection window reads this store
    // through the table pointer, so it must outlive this statement.
    app.tables.gQuickPrintTable =
        invoicetest::StationStore("rychlotisk.dw", {{0, 1}, {0, 1}, {0, 1}}).release();
    Invoice().issueDate = Invoice().dueDate = TodayInt();
    Invoice().vatDate = NO_DATE; // a non-payer's invoice has no VAT date
    frame->ShowInvoiceRecord();
    // A non-payer with items at a VAT rate: No twice opens nothing; No and Yes goes on unchanged.
    app.settings.gVatPayer = 0;
    const std::string recode = U("Nejste plátce DPH a máte použitu některou sazbu DPH.");
    const std::string anyway = U("Pozor faktura je chybná!");
    // No to recoding and No to printing anyway stops the command. No followed by Yes continues,
    // and row 1 must keep its code Z, since only the recoding was declined.
    responder.Answer(recode, IDNO);
    responder.Answer(anyway, IDNO);
    Key(frame, VK_F6);
    EXPECT_EQ(nullptr, plat::FindWindowOfType<OperaceTiskoveLumoWnd>());
    responder.Answer(recode, IDNO);
    responder.Answer(anyway, IDYES);
    frame->SendMessage(WM_COMMAND, CMD_PRINT_BUTTON, 0);
    plat::PumpMessages();
    auto* print = plat::FindWindowOfType<OperaceTiskoveLumoWnd>();
    ASSERT_NE(nullptr, print);
    EXPECT_EQ('Z', Row(1).vatCode);
    EXPECT_TRUE(frame->InModalState());
    EXPECT_EQ(1, app.data.gToolWindowTable.gPrintSelectionOpen);

    // A second print command only focuses it (the checks are asked again).
    responder.Answer(recode, IDNO);
    responder.Answer(anyway, IDYES);
    Key(frame, VK_F6);
    int count = 0;
    for (CWnd* w : plat::ExistingWindows())
        count += dynamic_cast<OperaceTiskoveLumoWnd*>(w) != nullptr;
    EXPECT_EQ(1, count);

    // Closing makes the form usable again.
    print->SendMessage(WM_COMMAND, PRINT_SELECTION_CLOSE_ID, 0);
    plat::PumpMessages();
    EXPECT_FALSE(frame->InModalState());
    EXPECT_EQ(0, app.data.gToolWindowTable.gPrintSelectionOpen);
    EXPECT_EQ(nullptr, frame->printSelectionWindow);
}

// The print selection window on its own, with a recorder as its owner and no main window. The
// store is held by the fixture because the windows are given a bare pointer to it and must not
// outlive it.
class PrintSelectionTest : public apptest::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The first three records supply the copy counts, the second number in each being the
        // count. The fourth, with 9, is there to show that the window leaves records beyond its
        // own alone.
        table = invoicetest::StationStore("rychlotisk.dw", {{0, 1}, {0, 3}, {0, 1}, {1, 9}});
    }
    void TearDown() override {
        plat::DestroyWindowsWhere([](CWnd* w) {
            return dynamic_cast<OperaceTiskoveLumoWnd*>(w) || dynamic_cast<Recorder*>(w);
        });
        plat::PumpMessages();
        dwtest::FinishSaves();
        DataFolderTest::TearDown();
    }
    std::unique_ptr<QuorvelDw> table;
};

TEST_F(PrintSelectionTest, CopyCountsAreStoredAndShownAgain) {
    auto* owner = new Recorder();
    auto* print = new OperaceTiskoveLumoWnd(owner, table.get(), nullptr);
    print->ShowWindow(SW_SHOW);
    plat::PumpMessages();
    CString caption;
    print->GetWindowText(caption);
    EXPECT_EQ(U("Tisk dokladů"), plat::Cp1250ToUtf8(caption));
    EXPECT_EQ("3", std::string(print->copyFields[1].GetText()));
    EXPECT_EQ(static_cast<CWnd*>(&print->copyFields[0]), CWnd::GetFocus());

    // Typed and left: stored in record 0 and written to the file.
    print->copyFields[0].SetWindowText("");
    plat::TypeText(&print->copyFields[0], "2");
    // Moving the focus away is what stores the typed 2; the test sends no save command for it.
    print->copyFields[1].SetFocus();
    plat::PumpMessages();
    print->copyFields[2].SetWindowText("x");
    print->PostMessage(WM_UNICHAR, 5994, 0);
    plat::PumpMessages();
    // The saves must be finished before the file is opened again below, or the second store could
    // read the old contents.
    dwtest::FinishSaves();
    {
        // A second store opened by name shows what reached the disk, not what the window's store
        // holds in memory. In the third field the text "x" is no number and must be stored as 0.
        QuorvelDw reread("rychlotisk.dw", -1);
        EXPECT_EQ("2", std::string(reread.GetRecordTexts(0)[2]));
        EXPECT_EQ("0", std::string(reread.GetRecordTexts(2)[2]));
        EXPECT_EQ("9", std::string(reread.GetRecordTexts(3)[2])); // not its record
    }

    // F6, F5, F4 and F3 (the currency clause) from a copy field; closing posts 4000.
    owner->got.clear();
    for (UINT key : {VK_F6, VK_F5, VK_F4, VK_F3})
        plat::KeyPress(&print->copyFields[0], key);
    plat::PumpMessages();
    std::vector<std::pair<UINT, UINT>> codes;
    // These two codes may arrive among the others and are left out, so that the four print codes
    // can be compared in exact order.
    for (const auto& g : owner->got)
        if (g.second != 5998 && g.second != 5997)
            codes.push_back(g);
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{WM_UNICHAR, EV_PRINT_INVOICE_FRAMED},
                                                  {WM_UNICHAR, EV_PRINT_DELIVERY_NOTE_FRAMED},
                                                  {WM_UNICHAR, EV_PRINT_RECEIPT_FRAMED},
                                                  {WM_UNICHAR, EV_PRINT_CURRENCY_CLAUSE}}),
              codes);
    owner->got.clear();
    plat::KeyPress(print, VK_ESCAPE);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, plat::FindWindowOfType<OperaceTiskoveLumoWnd>());
    // Asserted first because back() on an empty vector is undefined.
    ASSERT_FALSE(owner->got.empty());
    EXPECT_EQ(std::make_pair(UINT(WM_UNICHAR), UINT(EV_TOOL_WINDOW_CLOSED)), owner->got.back());

    // Never shown and no messages pumped: the stored count must already be in the field when the
    // constructor returns.
    auto* again = new OperaceTiskoveLumoWnd(owner, table.get(), nullptr);
    EXPECT_EQ("2", std::string(again->copyFields[0].GetText()));
    again->DestroyWindow();
}

TEST_F(PrintSelectionTest, TheLayoutChoiceSendsItsDocumentsAndIsKeptForTheStation) {
    // Thirteen records, so that the layout record, when it is first written, becomes the
    // fourteenth. The store is local to the test, so windows using it are destroyed before the
    // test ends.
    std::unique_ptr<QuorvelDw> station =
        invoicetest::StationStore("obdobi.dw", std::vector<std::vector<int>>(13, {0, 0}));
    auto* owner = new Recorder();
    auto* print = new OperaceTiskoveLumoWnd(owner, table.get(), station.get());
    print->ShowWindow(SW_SHOW);
    plat::PumpMessages();
    EXPECT_EQ(BST_CHECKED, print->layoutChoices[PRINT_LAYOUT_FRAMED].GetCheck());
    // The keys the copy field passes on: a choice (F7-F9, F11 the prices), then the three documents.
    const struct {
        UINT choice; // 0: none
        UINT invoice, deliveryNote, receipt;
    } cases[] = {
        {0, EV_PRINT_INVOICE_FRAMED, EV_PRINT_DELIVERY_NOTE_FRAMED, EV_PRINT_RECEIPT_FRAMED},
        {VK_F8, EV_PRINT_INVOICE_COMPACT, EV_PRINT_DELIVERY_NOTE_COMPACT, EV_PRINT_RECEIPT_COMPACT},
        {VK_F9, EV_PRINT_INVOICE_PRESENTATION, EV_PRINT_DELIVERY_NOTE_PRESENTATION,
         EV_PRINT_RECEIPT_PRESENTATION},
        {VK_F11, EV_PRINT_INVOICE_PRESENTATION, EV_PRINT_DELIVERY_NOTE_PRESENTATION_NO_PRICES,
         EV_PRINT_RECEIPT_PRESENTATION},
        {VK_F8, EV_PRINT_INVOICE_COMPACT, EV_PRINT_DELIVERY_NOTE_COMPACT_NO_PRICES, EV_PRINT_RECEIPT_COMPACT},
        {VK_F7, EV_PRINT_INVOICE_FRAMED, EV_PRINT_DELIVERY_NOTE_FRAMED_NO_PRICES, EV_PRINT_RECEIPT_FRAMED},
    };
    // The choices add up from case to case. F11 in the fourth case turns the prices off, and this
    // stays in force through F8 and F7, where just the delivery note changes to its variant
    // without prices.
    for (const auto& c : cases) {
        if (c.choice)
            plat::KeyPress(&print->copyFields[0], c.choice);
        owner->got.clear();
        for (UINT key : {VK_F6, VK_F5, VK_F4})
            plat::KeyPress(&print->copyFields[0], key);
        plat::PumpMessages();
        std::vector<UINT> codes;
        for (const auto& g : owner->got)
            if (g.first == WM_UNICHAR && g.second != 5998 && g.second != 5997)
                codes.push_back(g.second);
        EXPECT_EQ((std::vector<UINT>{c.invoice, c.deliveryNote, c.receipt}), codes) << c.choice;
    }
    // A click on a choice takes it, and the keys stay with the copy fields.
    plat::Click(&print->layoutChoices[PRINT_LAYOUT_PRESENTATION], 5, 10);
    plat::PumpMessages();
    EXPECT_EQ(PRINT_LAYOUT_PRESENTATION, print->layout);
    EXPECT_EQ(static_cast<CWnd*>(&print->copyFields[0]), CWnd::GetFocus());
    // The prices were turned off by F11 above, so this click turns them on again.
    plat::Click(&print->noPricesCheck, 5, 10);
    plat::PumpMessages();
    EXPECT_FALSE(print->noPrices);
    print->DestroyWindow();
    plat::PumpMessages();
    dwtest::FinishSaves();
    {
        QuorvelDw reread("obdobi.dw", -1);
        // The layout record was added behind the thirteen existing ones. The count is asserted
        // before that record is read.
        ASSERT_EQ(14, reread.recordCount);
        const std::vector<CString> cells = reread.GetRecordTexts(STATION_RECORD_PRINT_LAYOUT);
        EXPECT_EQ(U(STATION_PRINT_LAYOUT_LABEL), plat::Cp1250ToUtf8(cells[0]));
        EXPECT_EQ("2", std::string(cells[1]));
        EXPECT_EQ("0", std::string(cells[2]));
    }
    // The next window shows the station's choice; a file without the station's thirteen records
    // keeps nothing.
    auto* again = new OperaceTiskoveLumoWnd(owner, table.get(), station.get());
    EXPECT_EQ(BST_CHECKED, again->layoutChoices[PRINT_LAYOUT_PRESENTATION].GetCheck());
    EXPECT_EQ(BST_UNCHECKED, again->layoutChoices[PRINT_LAYOUT_FRAMED].GetCheck());
    again->DestroyWindow();
    // With two records instead of thirteen, an added record would land in third place and not
    // where the layout is looked up. The choice must therefore work in the open window and leave
    // the record count at 2.
    std::unique_ptr<QuorvelDw> shortFile = invoicetest::StationStore("kratky.dw", {{0, 0}, {0, 0}});
    auto* other = new OperaceTiskoveLumoWnd(owner, table.get(), shortFile.get());
    other->ShowWindow(SW_SHOW);
    plat::PumpMessages();
    EXPECT_EQ(BST_CHECKED, other->layoutChoices[PRINT_LAYOUT_FRAMED].GetCheck());
    plat::KeyPress(&other->copyFields[0], VK_F8);
    plat::PumpMessages();
    EXPECT_EQ(PRINT_LAYOUT_COMPACT, other->layout);
    EXPECT_EQ(2, shortFile->recordCount);
    other->DestroyWindow();
}

} // namespace
