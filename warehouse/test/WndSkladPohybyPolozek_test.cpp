// The stock movement window on a seeded company: the period and its filters, keys, the entry of
// receipt and issue rows with their look-ups, document numbers and the card updates they cause.
#include <gtest/gtest.h>

#include "PageListCommands.h"
#include "WarehouseWindowFixture.h"
#include "plat/testing.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/WndSkladPohybyPolozek.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;

class MovementWindowTest : public WarehouseWindowTest {
protected:
    void SetUp() override {
        WarehouseWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        cards = OpenCards();
        ASSERT_NE(nullptr, cards);
        SetWarehousePeriod(20260101, 20260228);
        // Enter in a barcode-mode list searches the code read; these tests choose lines.
        BarcodeReaderOff();
    }
    WndSkladPohybyPolozek* Open(UINT command) {
        cards->SendMessage(WM_COMMAND, command, 0);
        Pump();
        window = plat::FindWindowOfType<WndSkladPohybyPolozek>();
        return window;
    }
    std::string Field(int row) { return U(window->valueFields[row].GetText()); }
    std::string Caption() {
        CString text;
        window->GetWindowText(text);
        return U(text);
    }
    // F2 in the list: a new row, filled by the window.
    int NewRow() {
        plat::KeyPress(&window->list, VK_F2);
        Pump();
        return window->store->GetCurrentIndex();
    }
    // Types the text into a field and leaves it for the list.
    void Enter(int row, const char* text) {
        window->valueFields[row].SetFocus();
        Pump();
        window->valueFields[row].SetWindowText("");
        plat::TypeText(&window->valueFields[row], text);
        window->list.SetFocus();
        Pump();
    }
    std::string Db(const std::string& column, int key, const char* table = "SKLADPRIJEM") {
        return Scalar("SELECT " + column + " FROM " + table + " WHERE INDEXZAZNAMU = " + std::to_string(key));
    }
    WndSeznamSkladovychPolozek* cards = nullptr;
    WndSkladPohybyPolozek* window = nullptr;
};

TEST_F(MovementWindowTest, ReceiptsOfThePeriodWithBoundsAndANewPeriodReopens) {
    SetWarehousePeriod(20260105, 20260206);
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    EXPECT_EQ(2, window->list.GetCount()) << "both bounds belong to the period";
    EXPECT_EQ(U("Příjem skladových položek za období od: 05.01.2026 do: 06.02.2026"), Caption());
    const std::string header = U(window->headerLine.GetText());
    EXPECT_EQ(0u, header.find(" Datum"));

    // A confirmed period closes the window; the card window opens it with the new dates.
    SetWarehousePeriod(20260201, 20260228);
    window->PostMessage(WM_UNICHAR, QN_PERIOD_ENTERED, 0);
    Pump();
    window = plat::FindWindowOfType<WndSkladPohybyPolozek>();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(U("Příjem skladových položek za období od: 01.02.2026 do: 28.02.2026"), Caption());
    EXPECT_EQ(1, window->list.GetCount());
}

TEST_F(MovementWindowTest, FiltersStayWithinThePeriod) {
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    ASSERT_EQ(2, window->list.GetCount());
    // The store still holds February's receipt; the period now ends before it.
    SetWarehousePeriod(20260101, 20260205);
    window->SendMessage(WM_COMMAND, MOVE_FILTER_ITEM, 0);
    Choose("Cihla");
    EXPECT_EQ(1, window->list.GetCount());
    SetWarehousePeriod(20260101, 20260206);
    window->SendMessage(WM_COMMAND, MOVE_FILTER_FIRM, 0);
    Choose("Cihelna Brno");
    EXPECT_EQ(2, window->list.GetCount()) << "the last day belongs to the period";

    Sql("UPDATE SKLADPRIJEM SET CISLODOKLADU = 7 WHERE INDEXZAZNAMU = 51");
    window->store->viewOrder[window->store->FindPosition(51)]->cells[POH_CISLODOKLADU].lVal = 7;
    struct {
        const char* number;
        int lines;
    } documents[] = {{"7", 1}, {"999", 0}};
    for (const auto& d : documents) {
        window->SendMessage(WM_COMMAND, MOVE_FILTER_DOCUMENT, 0);
        Pump();
        auto* box = plat::FindWindowOfType<QuorvelInputBox>();
        ASSERT_NE(nullptr, box);
        box->field.SetWindowText(d.number);
        box->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
        Pump();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<QuorvelInputBox>());
        EXPECT_EQ(d.lines, window->list.GetCount()) << d.number;
    }
    window->SendMessage(WM_COMMAND, MOVE_SHOW_ALL, 0);
    Pump();
    EXPECT_EQ(2, window->list.GetCount());
}

TEST_F(MovementWindowTest, F7KeysOnAnEmptyWindowAndOnAnOpenPickList) {
    SetWarehousePeriod(20250101, 20250131);
    ASSERT_NE(nullptr, Open(CARD_ISSUES));
    ASSERT_EQ(0, window->store->recordCount);
    window->valueFields[POH_DATUMPOHYBU].SetFocus();
    plat::KeyPress(&window->valueFields[POH_DATUMPOHYBU], VK_F7);
    Pump();
    EXPECT_EQ("", Field(POH_DATUMPOHYBU));
    EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM SKLADVYDEJ WHERE DATUMPOHYBU < 20260101"));

    NewRow();
    window->valueFields[POH_INDEXPOLOZKY].SetFocus();
    plat::KeyPress(&window->valueFields[POH_INDEXPOLOZKY], VK_F7);
    Pump();
    ASSERT_NE(nullptr, Pick());
    window->SendMessage(WM_COMMAND, MOVE_PICK_ITEM, 0);
    Pump();
    int picks = 0;
    for (CWnd* w : plat::ExistingWindows())
        if (dynamic_cast<QuorvelDataComboWnd*>(w))
            ++picks;
    EXPECT_EQ(1, picks);
    plat::KeyPress(&Pick()->list, VK_ESCAPE);
    Pump();
    EXPECT_EQ(0, window->itemPickOpen);
    plat::KeyPress(&window->list, VK_F2);
    Pump();
}

TEST_F(MovementWindowTest, EntryCopiesTheRowBeforeAndTheSeriesHandsOutNumbersInTurn) {
    SetWarehousePeriod(20250101, 20250131);
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    const int first = NewRow();
    ASSERT_GT(first, 0);
    EXPECT_EQ(std::to_string(TodayInt()), Db("DATUMPOHYBU", first));
    EXPECT_EQ("", Field(POH_CISLODOKLADU));
    EXPECT_EQ("P", Db("DRUHPOHYBU", first));
    window->SendMessage(WM_COMMAND, MOVE_PICK_SERIES, 0);
    Choose(U("Příjemka").c_str());
    EXPECT_EQ("1", Field(POH_CISLODOKLADU));
    EXPECT_EQ("1", Db("CISLODOKLADU", first));
    EXPECT_EQ("PR", Db("KODDOKLADU", first));
    EXPECT_EQ("2", Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE INDEXZAZNAMU = 1"));
    window->SendMessage(WM_COMMAND, MOVE_PICK_FIRM, 0);
    Choose("Cihelna Brno");
    Enter(POH_FAKTURA, "FA-1");
    Enter(POH_TEXT, "Nákup");
    plat::KeyPress(&window->list, VK_F2); // ends the entry of the row
    Pump();

    const int second = NewRow();
    ASSERT_NE(first, second);
    for (const char* column : {"DATUMPOHYBU", "KODDOKLADU", "CISLODOKLADU", "FAKTURA", "INDEXADRESY", "TEXT"})
        EXPECT_EQ(Db(column, first), Db(column, second)) << column;
    EXPECT_EQ("Cihelna Brno", Field(POH_INDEXADRESY));
    EXPECT_EQ("1", Field(POH_CISLODOKLADU));
    window->SendMessage(WM_COMMAND, MOVE_PICK_SERIES, 0);
    Choose(U("Příjemka").c_str());
    EXPECT_EQ("2", Db("CISLODOKLADU", second));
    EXPECT_EQ("3", Scalar("SELECT CISLODOKLADU FROM CISELNIKDOKLADUSKLAD WHERE INDEXZAZNAMU = 1"));
    plat::KeyPress(&window->list, VK_F2);
    Pump();
}

TEST_F(MovementWindowTest, TotalsRoundAndOnlyChangesReachTheCards) {
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    ASSERT_TRUE(window->SelectRecordByIndex(51));
    // The user passes date and item on the way to the quantity: their texts on entry are shown.
    for (int row : {POH_DATUMPOHYBU, POH_INDEXPOLOZKY, POH_MNOZSTVIMJ}) {
        window->valueFields[row].SetFocus();
        Pump();
    }
    window->valueFields[POH_MNOZSTVIMJ].SetWindowText("1.2345");
    window->valueFields[POH_CENAZAMJNAKUP].SetWindowText("3");
    EXPECT_EQ(1, window->RecalcTotal());
    EXPECT_EQ("3.71", Field(POH_CENACELKEM));
    EXPECT_EQ("371", Db("CAST(CENACELKEM * 100 AS INTEGER)", 51));
    // Unchanged, with the total stored and not 0: nothing is written or sent.
    EXPECT_EQ(0, window->RecalcTotal());
    EXPECT_EQ(0, window->DateOrItemChanged());
    // A total of 0 is written each time.
    window->valueFields[POH_MNOZSTVIMJ].SetWindowText("0");
    EXPECT_EQ(1, window->RecalcTotal());
    EXPECT_EQ(1, window->RecalcTotal());
}

TEST_F(MovementWindowTest, AReplacedItemRecomputesBothCardsAndADeletionItsCard) {
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    ASSERT_TRUE(window->SelectRecordByIndex(52));
    window->valueFields[POH_INDEXPOLOZKY].SetFocus();
    Pump();
    window->SendMessage(WM_COMMAND, MOVE_PICK_ITEM, 0);
    Choose("Malta");
    Pump();
    EXPECT_EQ("Malta", Field(POH_INDEXPOLOZKY));
    EXPECT_EQ("kg", Db("MJ", 52));
    EXPECT_EQ("100", Scalar("SELECT CAST(NAKOUPENOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 21"));
    EXPECT_EQ("50", Scalar("SELECT CAST(NAKOUPENOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 22"));

    responder.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    plat::KeyPress(&window->list, VK_DELETE);
    Pump();
    EXPECT_EQ("0", Scalar("SELECT CAST(NAKOUPENOMJ AS INTEGER) FROM SKLADI WHERE INDEXZAZNAMU = 22"));
}

TEST_F(MovementWindowTest, IssuePriceFollowsTheCustomersCategory) {
    Sql("UPDATE SKLADI SET PRODCENA2 = 11, PRODCENA3 = 10 WHERE INDEXZAZNAMU = 21");
    const struct {
        const char* name;
        const char* category;
        const char* price;
    } customers[] = {
        {"Alfa", "S", "12.50"}, {"Beta", "D1", "11.00"}, {"Gama", "D2", "10.00"}, {"Delta", "s", "7.00"}};
    int key = 71;
    for (const auto& c : customers)
        Sql(std::string("INSERT INTO ADRESY (NAZEVFIRMY, CENOVAKATEGORIE, INDEXZAZNAMU) VALUES ('") + c.name +
            "', '" + c.category + "', " + std::to_string(key++) + ")");
    ASSERT_NE(nullptr, Open(CARD_ISSUES));
    ASSERT_TRUE(window->SelectRecordByIndex(61));
    window->SendMessage(WM_COMMAND, MOVE_PICK_ITEM, 0);
    Choose("Cihla");
    for (const auto& c : customers) {
        window->valueFields[POH_CENAZAMJNAKUP].SetWindowText("7.00");
        window->store->SetCurrentRecordTexts({"7"}, {POH_CENAZAMJNAKUP});
        window->SendMessage(WM_COMMAND, MOVE_PICK_FIRM, 0);
        Choose(c.name);
        EXPECT_EQ(c.price, Field(POH_CENAZAMJNAKUP)) << c.category;
    }
    EXPECT_EQ("1000", Db("CAST(CENAZAMJNAKUP * 100 AS INTEGER)", 61, "SKLADVYDEJ")) << "the D2 price stays";
}

// A box as the desktop shows it: it takes the keyboard from the window while the user reads it,
// the window works off what that queued, and the keyboard comes back to the control that had it.
class KeyboardTakingResponder : public plat::ScriptedResponder {
public:
    explicit KeyboardTakingResponder(CWnd* standIn) : standIn_(standIn) {}
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        CWnd* before = CWnd::GetFocus();
        standIn_->SetFocus();
        plat::PumpMessages();
        const int answer = ScriptedResponder::MessageBox(owner, text, caption, type);
        if (before && ::IsWindow(before->m_hWnd))
            before->SetFocus();
        return answer;
    }

private:
    CWnd* standIn_;
};

// Tab at the end of a receipt row asks for the next row once, whether Tab left the armed last
// field or came into it, and whether the answer is Yes or No.
TEST_F(MovementWindowTest, TabAtTheEndOfARowAsksOnce) {
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    const struct {
        int from; // the field Tab is pressed in: the note is the last of the row, the text before it
        int answer;
    } cases[] = {{POH_POZNAMKA, IDYES}, {POH_TEXT, IDYES}, {POH_TEXT, IDNO}, {POH_POZNAMKA, IDNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.answer == IDYES ? " yes" : " no"));
        if (!window->newRecordEntry)
            NewRow();
        window->valueFields[c.from].SetFocus();
        Pump();
        // A row with input: a row without any goes when the entry ends.
        plat::TypeText(&window->valueFields[c.from], "x");
        KeyboardTakingResponder box(&window->list);
        plat::ScopedResponder use(box);
        box.Answer(U("Další nový záznam ?"), c.answer);
        const int rows = window->store->recordCount;
        plat::KeyPress(&window->valueFields[c.from], VK_TAB);
        Pump();
        EXPECT_EQ(1u, box.Boxes().size());
        EXPECT_EQ(c.answer == IDYES ? rows + 1 : rows, window->store->recordCount);
        EXPECT_EQ(c.answer == IDYES ? 1 : 0, window->newRecordEntry);
    }
}

// Each heading of the header line stands where the list lays out its column, on every line of
// receipts and issue notes alike: over text at its beginning, over right-aligned numbers ending
// with their digits; the firm's column ends inside the list, the columns after it begin out of
// sight. Places count from the text's beginning in the header and in the list.
TEST_F(MovementWindowTest, HeadingsStandOverTheirColumns) {
    for (UINT command : {CARD_RECEIPTS, CARD_ISSUES}) {
        SCOPED_TRACE(command == CARD_RECEIPTS ? "receipts" : "issues");
        ASSERT_NE(nullptr, Open(command));
        ASSERT_GT(window->list.GetCount(), 0);
        const CString header = window->headerLine.GetText();
        CClientDC dc(&window->headerLine);
        dc.SelectObject(window->headerLine.GetFont());
        const struct {
            std::string heading;
            size_t cell;  // the list column under it: the unit column (3) has no heading
            bool numbers; // right-aligned
        } columns[] = {
            {"Datum", 0, false},   {"Položka", 1, false},
            {"Množství", 2, true}, {"Jednotková cena", 4, true},
            {"Celkem", 5, true},   {"Číslo dokladu", 6, true},
            {"Faktura", 7, false}, {command == CARD_RECEIPTS ? "Dodavatel" : "Odběratel", 8, false}};
        for (int line = 0; line < window->list.GetCount(); ++line) {
            const std::vector<plat::ListCell> cells = plat::ListLineCells(&window->list, line);
            ASSERT_GT(cells.size(), size_t(9));
            for (const auto& c : columns) {
                const int at = header.Find(CString(c.heading.c_str()));
                ASSERT_GE(at, 0) << c.heading;
                const double place = c.cell == 0 ? 0 : dc.GetTextExtent(header.Left(at), at).cx;
                const int width = static_cast<int>(c.heading.size());
                if (c.numbers)
                    EXPECT_NEAR(cells[c.cell].right, place + dc.GetTextExtent(c.heading.c_str(), width).cx,
                                6.0)
                        << c.heading << " line " << line;
                else
                    EXPECT_NEAR(cells[c.cell].left, place, 4.0) << c.heading << " line " << line;
            }
            EXPECT_LE(cells[8].right, cells[8].room) << "line " << line;
            EXPECT_GE(cells[9].left, cells[9].room) << "line " << line;
        }
        window->DestroyWindow();
        Pump();
    }
}

// A receipt's date and document number (whole number) typed after a click, pasted or dropped,
// through the boxes' own modal loops: after leaving, the table holds what the field shows, or
// the field refused the input with its box and the table is as it was.
TEST_F(MovementWindowTest, TableHoldsTheDateAndNumberTheFieldShowsOrTheFieldRefusedThem) {
    enum Way { CLICK, PASTE, DROP };
    struct Case {
        int row;
        Way way;
        const char* input;
        const char* shown;  // nullptr: refused with the box
        const char* stored; // the table's value afterwards
        const char* box;    // UTF-8 fragment of the refusal's box
        const char* mend;   // typed over the refused text, and what the table then holds
        const char* mended;
    } const cases[] = {
        {POH_DATUMPOHYBU, CLICK, "15.1.2026", "15.01.2026", "20260115", nullptr, nullptr, nullptr},
        {POH_DATUMPOHYBU, PASTE, "20.01.2026", "20.01.2026", "20260120", nullptr, nullptr, nullptr},
        {POH_DATUMPOHYBU, DROP, "21.1.26", "21.01.2026", "20260121", nullptr, nullptr, nullptr},
        {POH_DATUMPOHYBU, CLICK, "31.2.2026", nullptr, "20260121", u8"není platné datum", "22.1.2026",
         "20260122"},
        {POH_DATUMPOHYBU, PASTE, "15/1/2026", nullptr, "20260122", u8"není platné datum", "23.1.2026",
         "20260123"},
        {POH_CISLODOKLADU, CLICK, "7", "7", "7", nullptr, nullptr, nullptr},
        {POH_CISLODOKLADU, PASTE, "12.5", nullptr, "7", u8"není celé číslo", "9", "9"},
        {POH_CISLODOKLADU, DROP, "8", "8", "8", nullptr, nullptr, nullptr},
    };
    ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
    ASSERT_TRUE(window->SelectRecordByIndex(51));
    responder.AnswerInsideModalLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QuorvelCLabel& field = window->valueFields[c.row];
        window->valueFields[POH_TEXT].SetFocus();
        Pump();
        plat::Click(&field, 5, 5);
        Pump();
        ASSERT_EQ(&field, CWnd::GetFocus());
        if (c.box)
            responder.Answer(c.box, IDOK);
        PutInto(field, c.way == PASTE ? Input::PASTE : c.way == DROP ? Input::DROP : Input::TYPE, c.input);
        plat::KeyPress(&field, VK_RETURN);
        Pump();
        const std::string column = c.row == POH_DATUMPOHYBU ? "DATUMPOHYBU" : "CISLODOKLADU";
        EXPECT_EQ(c.stored, Db(column, 51));
        if (c.shown) {
            EXPECT_EQ(c.shown, Field(c.row));
        } else {
            EXPECT_EQ(&field, CWnd::GetFocus());
            EXPECT_EQ(c.input, Field(c.row));
            // The refused text is selected: what is typed now replaces it and is stored.
            plat::TypeText(&field, c.mend);
            Pump();
            plat::KeyPress(&field, VK_RETURN);
            Pump();
            EXPECT_EQ(c.mended, Db(column, 51));
        }
        EXPECT_TRUE(responder.PendingAnswers().empty());
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        responder.Clear();
    }
}

// A command reached while a field of a new or an existing receipt holds typed text, through the
// boxes' own modal loops (keys pressed in the field, a click on another line, the close box): the
// table holds what the field showed when the command ran, or the field refused its text with
// its box, keeps the focus and the text, and the command did not run.
TEST_F(MovementWindowTest, CommandTakesTheTypedTextFirstOrTheFieldRefusesIt) {
    const std::vector<formtest::PageListCommand> ways = formtest::PageListCommands(false);
    struct Field {
        int row;
        const char* column;
        const char* typed;
        const char* stored; // nullptr: refused
        const char* box;
    } const fields[] = {
        {POH_MNOZSTVIMJ, "CAST(MNOZSTVIMJ * 100 AS INTEGER)", "7", "700", nullptr},
        {POH_CENAZAMJNAKUP, "CAST(CENAZAMJNAKUP * 100 AS INTEGER)", "12,5", "1250", nullptr},
        {POH_DATUMPOHYBU, "DATUMPOHYBU", "15.1.2026", "20260115", nullptr},
        {POH_FAKTURA, "FAKTURA", "Klik test", "Klik test", nullptr},
        {POH_MNOZSTVIMJ, "MNOZSTVIMJ", "1-2", nullptr, u8"není částka"},
        {POH_DATUMPOHYBU, "DATUMPOHYBU", "31.2.2026", nullptr, u8"není platné datum"},
    };
    // New receipts take keys from the table's sequence: above the seeded rows' keys.
    Sql("ALTER SEQUENCE SI_SKLADPRIJEM RESTART WITH 100");
    responder.AnswerInsideModalLoop();
    for (const bool newRecord : {false, true}) {
        for (const Field& f : fields) {
            for (const formtest::PageListCommand& w : ways) {
                SCOPED_TRACE(std::string(newRecord ? "new " : "existing ") + f.typed + " " + w.what);
                // Each case starts from other values than those typed (a new receipt copies the
                // invoice of the line it is made on).
                Sql("UPDATE SKLADPRIJEM SET FAKTURA = 'F0', MNOZSTVIMJ = 1, CENAZAMJNAKUP = 1");
                Sql("UPDATE SKLADPRIJEM SET DATUMPOHYBU = 20260120 WHERE DATUMPOHYBU = 20260115");
                ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
                const HWND handle = window->m_hWnd;
                ASSERT_GE(window->list.GetCount(), 2);
                // Line 0 is another line than the record's.
                const auto* second = static_cast<const QuorvelDwRecord*>(window->list.GetItemDataPtr(1));
                ASSERT_TRUE(window->SelectRecordByIndex(second->index));
                if (newRecord)
                    NewRow();
                const std::string key =
                    std::to_string(newRecord ? window->store->lastAddedIndex : second->index);
                auto stored = [&] {
                    return Scalar("SELECT " + std::string(f.column) +
                                  " FROM SKLADPRIJEM WHERE INDEXZAZNAMU = " + key);
                };
                QuorvelCLabel& field = window->valueFields[f.row];
                ASSERT_TRUE(formtest::TypeIntoPanelField(*window, field, f.typed));
                const int line = window->list.GetCurSel();
                const std::string before = stored();
                if (f.box)
                    responder.Answer(f.box, IDOK);
                else if (w.box)
                    responder.Answer(w.box, IDOK);
                if (f.stored) {
                    ASSERT_NE(f.stored, before);
                }
                formtest::RunPageListCommand(w, *window, field);
                if (f.stored) {
                    EXPECT_EQ(f.stored, stored());
                } else {
                    ASSERT_TRUE(::IsWindow(handle));
                    EXPECT_EQ(&field, CWnd::GetFocus());
                    EXPECT_EQ(f.typed, U(field.GetText()));
                    EXPECT_EQ(line, window->list.GetCurSel());
                    EXPECT_EQ(before, stored());
                }
                EXPECT_TRUE(responder.PendingAnswers().empty());
                for (const plat::MessageBoxRecord& box : responder.Unexpected())
                    ADD_FAILURE() << "unexpected box: " << box.textUtf8;
                // F5 opens the receipts anew: every receipts window goes, the refused text mended first.
                if (f.box && ::IsWindow(handle)) {
                    field.SetWindowText(f.row == POH_DATUMPOHYBU ? "16.1.2026" : "5");
                    window->list.SetFocus();
                    Pump();
                }
                plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<WndSkladPohybyPolozek*>(w); });
                Pump();
                EXPECT_TRUE(responder.PendingAnswers().empty());
                responder.Clear();
            }
        }
    }
}

// The window destroyed by another way than its commands (its owner closing, the program ending)
// while a field of a new or an existing receipt holds a refused text: no box from inside the
// destruction, the refused text is not stored, a new receipt with nothing else typed goes as an
// untouched one does, and the next new receipt is written under a key of its own.
TEST_F(MovementWindowTest, DestroyedWindowDropsARefusedTextWithoutABox) {
    struct {
        bool newRecord;
        int row;
        const char* column;
        const char* typed;
    } const cases[] = {
        {false, POH_DATUMPOHYBU, "DATUMPOHYBU", "31.4.2026"},
        {false, POH_MNOZSTVIMJ, "CAST(MNOZSTVIMJ * 100 AS INTEGER)", "1-2"},
        {true, POH_DATUMPOHYBU, "DATUMPOHYBU", "31.4.2026"},
        {true, POH_MNOZSTVIMJ, "CAST(MNOZSTVIMJ * 100 AS INTEGER)", "1-2"},
    };
    responder.AnswerInsideModalLoop();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newRecord ? "new " : "existing ") + c.typed);
        const std::string rows = Scalar("SELECT COUNT(*) FROM SKLADPRIJEM");
        ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
        ASSERT_GE(window->list.GetCount(), 2);
        const auto* second = static_cast<const QuorvelDwRecord*>(window->list.GetItemDataPtr(1));
        ASSERT_TRUE(window->SelectRecordByIndex(second->index));
        const int key = c.newRecord ? NewRow() : second->index;
        const std::string before = Db(c.column, key);
        ASSERT_TRUE(formtest::TypeIntoPanelField(*window, window->valueFields[c.row], c.typed));
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<WndSkladPohybyPolozek*>(w); });
        Pump();
        EXPECT_EQ(c.newRecord ? "<none>" : before, Db(c.column, key));
        EXPECT_EQ(rows, Scalar("SELECT COUNT(*) FROM SKLADPRIJEM"));
        // The next new receipt, typed into and left: one more row under a key of its own, no box.
        ASSERT_NE(nullptr, Open(CARD_RECEIPTS));
        NewRow();
        const std::string next = std::to_string(window->store->lastAddedIndex);
        ASSERT_TRUE(formtest::TypeIntoPanelField(*window, window->valueFields[POH_FAKTURA], "Dalsi"));
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<WndSkladPohybyPolozek*>(w); });
        Pump();
        EXPECT_EQ("Dalsi", Scalar("SELECT FAKTURA FROM SKLADPRIJEM WHERE INDEXZAZNAMU = " + next));
        EXPECT_EQ(std::to_string(std::stoi(rows) + 1), Scalar("SELECT COUNT(*) FROM SKLADPRIJEM"));
        Sql("DELETE FROM SKLADPRIJEM WHERE INDEXZAZNAMU = " + next);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        for (const plat::MessageBoxRecord& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        responder.Clear();
    }
}

} // namespace
