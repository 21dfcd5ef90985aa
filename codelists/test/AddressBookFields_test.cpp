// The customer address book's name field on a running company: text pasted (keys, menu, drop)
// or typed reaches the table as the field shows it, characters code page 1250 cannot hold are
// refused with a beep, a name longer than its column is cut by the field with its message, and
// a new record the table refuses leaves no row behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CodeListFixture.h"
#include "PageListCommands.h"
#include "codelists/AdresyLumoWnd.h"
#include "codelists/CodeListWindows.h"
#include "invoice/CHlavniOkno.h"

namespace {

using namespace QuorvelUniDLL;
using apptest::U;

const char kNextRecord[] = "Další nový záznam ?";

class AddressBookFieldsTest : public codelisttest::CodeListTest {
protected:
    AdresyLumoWnd* OpenBook() {
        Form().OpenCustomerAddressBook();
        Pump();
        return dynamic_cast<AdresyLumoWnd*>(Form().AddressBookWindow());
    }
    std::string NewestName() {
        // The table's text, code page 1250, as UTF-8.
        return U(Value("SELECT NAZEVFIRMY FROM ADRESY WHERE INDEXZAZNAMU = (SELECT MAX(INDEXZAZNAMU) FROM "
                       "ADRESY)")
                     .c_str());
    }
};

TEST_F(AddressBookFieldsTest, NamePastedOrTypedReachesTheTableAsTheFieldShowsIt) {
    enum Way { CTRL_V, SHIFT_INSERT, MENU, DROP, TYPE };
    const std::string cut255a(255, 'a'), cut255b(255, 'b'), cut255c(255, 'c'), cut255d(255, 'd');
    const std::string cut256 =
        u8"Maximální délka textu pro toto pole je 255 znaků. Text bude zkrácen o 1 znak.";
    const std::string cut4000 =
        u8"Maximální délka textu pro toto pole je 255 znaků. Text bude zkrácen o 3745 znaků.";
    const std::string full = u8"Maximální počet znaků povolených pro toto pole je 255.";
    struct Case {
        const char* what;
        Way way;
        std::string text;  // UTF-8, what the user pastes or types
        std::string shown; // UTF-8, the field and the table afterwards
        std::string box;   // the length box, empty for none
        int boxes;         // how often it shows
        bool beep;
    } const cases[] = {
        {"Ctrl+V of a plain name alone", CTRL_V, "Alfa s.r.o.", "Alfa s.r.o.", "", 0, false},
        {"the menu's paste of a Czech name", MENU, u8"Dvořák a syn", u8"Dvořák a syn", "", 0, false},
        {"a dropped name", DROP, u8"Čížek", u8"Čížek", "", 0, false},
        {"Shift+Insert of Chinese and an emoji", SHIFT_INSERT, u8"Obchod 北京 😀 s.r.o.", "Obchod   s.r.o.",
         "", 0, true},
        {"typed Chinese", TYPE, u8"Ob北", "Ob", "", 0, true},
        {"a paste of 256 characters", CTRL_V, std::string(256, 'a'), cut255a, cut256, 1, false},
        {"a paste of 4,000 characters", CTRL_V, std::string(4000, 'b'), cut255b, cut4000, 1, false},
        {"256 typed characters", TYPE, std::string(256, 'c'), cut255c, full, 1, false},
        {"4,000 typed characters", TYPE, std::string(4000, 'd'), cut255d, full, 3745, false},
    };
    AdresyLumoWnd* book = OpenBook();
    ASSERT_NE(nullptr, book);
    QuorvelCLabel& name = book->valueFields[0];
    EXPECT_EQ(255, name.maxLength);
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Key(book, VK_F2);
        ASSERT_EQ(&name, CWnd::GetFocus());
        const int beeps = plat::BeepCount();
        plat::SetClipboardText(c.way == DROP ? "" : c.text.c_str());
        switch (c.way) {
        case CTRL_V:
            Key(&name, 'V', true);
            break;
        case SHIFT_INSERT:
            plat::KeyPress(&name, VK_INSERT, nullptr, false, false, true);
            break;
        case MENU:
            plat::ChooseFromContextMenu(&name, "edit-paste");
            break;
        case DROP:
            plat::DropText(&name, c.text.c_str());
            break;
        case TYPE:
            plat::TypeText(&name, c.text.c_str());
            break;
        }
        Pump();
        EXPECT_EQ(c.shown, plat::Cp1250ToUtf8(name.GetText()));
        EXPECT_EQ(beeps + (c.beep ? 1 : 0), plat::BeepCount());
        // Leaving the field stores it.
        responder.Answer(U(kNextRecord), IDNO);
        Key(&name, VK_TAB);
        ++rows;
        EXPECT_EQ(c.shown, NewestName());
        EXPECT_EQ(std::to_string(rows), Value("SELECT COUNT(*) FROM ADRESY"));
        int lengthBoxes = 0;
        for (const std::string& box : TakeBoxes()) {
            if (!c.box.empty() && box == c.box)
                ++lengthBoxes;
            else
                EXPECT_EQ(U(kNextRecord), box);
        }
        EXPECT_EQ(c.boxes, lengthBoxes);
        EXPECT_TRUE(responder.Unexpected().empty());
    }
}

TEST_F(AddressBookFieldsTest, NewAddressTheTableRefusesLeavesNoRowUntilItIsWhole) {
    Sql("ALTER TABLE ADRESY ADD CONSTRAINT ADRESY_NAZEV CHECK (NAZEVFIRMY <> '')");
    AdresyLumoWnd* book = OpenBook();
    ASSERT_NE(nullptr, book);
    // The new record's defaults come without a name: the table refuses them, nothing stays.
    responder.Answer("ADRESY_NAZEV", IDOK);
    Key(book, VK_F2);
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ADRESY"));
    // With its name the record goes in whole.
    QuorvelCLabel& name = book->valueFields[0];
    plat::SetClipboardText("Beta a.s.");
    Key(&name, 'V', true);
    responder.Answer(U(kNextRecord), IDNO);
    Key(&name, VK_TAB);
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ("Beta a.s.", NewestName());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(responder.Unexpected().empty());
}

// The status line counts the lines as they are: after a new record, after a new record that
// went without input, and after the only customer was deleted.
TEST_F(AddressBookFieldsTest, StatusLineFollowsInsertsAndDeletes) {
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Alfa', NEXT VALUE FOR SI_ADRESY)");
    AdresyLumoWnd* book = OpenBook();
    ASSERT_NE(nullptr, book);
    auto status = [&] { return U(book->statusLine.GetText()); };
    const std::string oneOfOne = U("1. záznam z 1 záznamů");
    EXPECT_EQ(oneOfOne, status());
    Key(&book->list, VK_F2);
    EXPECT_EQ(U("2. záznam z 2 záznamů"), status());
    Key(CWnd::GetFocus(), VK_F2); // ends the entry: the record without input goes
    EXPECT_EQ(oneOfOne, status());
    EXPECT_EQ(1, book->list.GetCount());

    responder.Answer(U("Smazáním adresy"), IDOK);
    responder.Answer(U("Odstranit aktuální záznam ?"), IDYES);
    Key(&book->list, VK_DELETE);
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ADRESY"));
    EXPECT_EQ(0, book->list.GetCount());
    EXPECT_EQ("", status());

    Key(&book->list, VK_F2);
    EXPECT_EQ(oneOfOne, status());
    Key(CWnd::GetFocus(), VK_F2);
    EXPECT_EQ("", status());
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ADRESY"));
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(responder.Unexpected().empty());
}

// Through the boxes' own modal loops (the field's handlers live while a box is open): a paste
// over the limit into a new customer's name shows its box once and the row holds the 255
// characters the field shows.
TEST_F(AddressBookFieldsTest, NewNamePastedOverTheLimitThroughTheRealBoxIsStoredAsShown) {
    enum Way { CTRL_V, SHIFT_INSERT, DROP };
    struct Case {
        Way way;
        int length;
        char letter;
    } const cases[] = {{CTRL_V, 256, 'a'}, {SHIFT_INSERT, 4000, 'b'}, {DROP, 300, 'c'}};
    responder.AnswerInsideModalLoop();
    AdresyLumoWnd* book = OpenBook();
    ASSERT_NE(nullptr, book);
    QuorvelCLabel& name = book->valueFields[0];
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Key(book, VK_F2);
        ASSERT_EQ(&name, CWnd::GetFocus());
        const std::string text(c.length, c.letter);
        const std::string box = u8"Maximální délka textu pro toto pole je 255 znaků. Text bude zkrácen o " +
                                std::to_string(c.length - 255);
        responder.Answer(box, IDOK);
        plat::SetClipboardText(text.c_str());
        if (c.way == CTRL_V)
            Key(&name, 'V', true);
        else if (c.way == SHIFT_INSERT)
            plat::KeyPress(&name, VK_INSERT, nullptr, false, false, true);
        else
            plat::DropText(&name, text.c_str());
        Pump();
        EXPECT_EQ(std::string(255, c.letter), plat::Cp1250ToUtf8(name.GetText()));
        EXPECT_EQ(&name, CWnd::GetFocus());
        responder.Answer(U(kNextRecord), IDNO);
        Key(&name, VK_TAB);
        ++rows;
        EXPECT_EQ(std::string(255, c.letter), NewestName());
        EXPECT_EQ(std::to_string(rows), Value("SELECT COUNT(*) FROM ADRESY"));
        const std::vector<std::string> boxes = TakeBoxes();
        EXPECT_EQ(1, std::count_if(boxes.begin(), boxes.end(),
                                   [](const std::string& b) { return b.find(u8"Maximální délka") == 0; }));
        EXPECT_TRUE(responder.Unexpected().empty());
    }
}

// A customer's name (text) and due days (whole number) entered by a click, Tab or Enter and
// typed, pasted or dropped into, through the boxes' own modal loops: after leaving, the row holds
// what the field shows, or the field refused the text with its box and the row is as it was.
TEST_F(AddressBookFieldsTest, RowHoldsWhatTheFieldShowsOrTheFieldRefusedIt) {
    enum Way { CLICK, TAB, ENTER, PASTE, PASTE_OVER, DROP };
    struct Case {
        int row; // 0 name, 9 due days
        Way way;
        std::string input; // UTF-8
        std::string shown; // UTF-8; empty: refused with the box
        const char* box;   // UTF-8 fragment of the box
    } const cases[] = {
        {0, CLICK, u8"Beta s.r.o.", u8"Beta s.r.o.", nullptr},
        {0, TAB, u8"Gama a.s.", u8"Gama a.s.", nullptr},
        {0, ENTER, u8"Delta", u8"Delta", nullptr},
        {0, PASTE, u8"Dvořák a syn", u8"Dvořák a syn", nullptr},
        {0, PASTE_OVER, std::string(300, 'e'), std::string(255, 'e'), u8"Text bude zkrácen o 45 znaků."},
        {0, DROP, u8"Čížek", u8"Čížek", nullptr},
        {9, CLICK, "30", "30", nullptr},
        {9, TAB, "12.7", "", u8"není celé číslo"},
        {9, ENTER, "7", "7", nullptr},
        {9, PASTE, "abc", "", u8"není celé číslo"},
        {9, PASTE_OVER, "45", "45", nullptr},
        {9, DROP, "60", "60", nullptr},
    };
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, SPLATNOSTDNI, INDEXZAZNAMU) VALUES ('Alfa', 14, 1)");
    responder.AnswerInsideModalLoop();
    AdresyLumoWnd* book = OpenBook();
    ASSERT_NE(nullptr, book);
    ASSERT_TRUE(book->SelectRecordByIndex(1));
    auto stored = [this](int row) {
        return U(Value(row == 0 ? "SELECT NAZEVFIRMY FROM ADRESY WHERE INDEXZAZNAMU = 1"
                                : "SELECT SPLATNOSTDNI FROM ADRESY WHERE INDEXZAZNAMU = 1")
                     .c_str());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20) + " way " + std::to_string(c.way));
        QuorvelCLabel& field = book->valueFields[c.row];
        // Enter comes from the field before it (the last for the name, the first field), Tab as
        // Shift+Tab from the field after it (a Tab forwarded to the list window moves the focus
        // between the list and the panel); the hidden rows are passed over.
        const bool backTab = c.way == TAB;
        QuorvelCLabel& before = book->valueFields[c.row == 0 ? (backTab ? 1 : 15) : (backTab ? 13 : 7)];
        before.SetFocus();
        Pump();
        if (c.way == TAB || c.way == ENTER)
            plat::KeyPress(&before, c.way == TAB ? VK_TAB : VK_RETURN, nullptr, false, false, backTab);
        else
            plat::Click(&field, 5, 5);
        Pump();
        ASSERT_EQ(&field, CWnd::GetFocus());
        const std::string before_ = stored(c.row);
        if (c.box)
            responder.Answer(c.box, IDOK);
        plat::SetClipboardText(c.input.c_str());
        if (c.way == PASTE || c.way == PASTE_OVER)
            Key(&field, 'V', true);
        else if (c.way == DROP) {
            // A drop goes where it lands: the whole text selected by the click is deleted first.
            Key(&field, VK_DELETE);
            plat::DropText(&field, c.input.c_str());
        } else {
            plat::TypeText(&field, c.input.c_str());
        }
        Pump();
        Key(&field, VK_TAB);
        if (c.shown.empty()) {
            EXPECT_EQ(&field, CWnd::GetFocus());
            EXPECT_EQ(c.input, plat::Cp1250ToUtf8(field.GetText()));
            EXPECT_EQ(before_, stored(c.row));
            // The mend replaces the selected refused text.
            plat::TypeText(&field, "21");
            Pump();
            Key(&field, VK_TAB);
            EXPECT_EQ("21", plat::Cp1250ToUtf8(field.GetText()));
            EXPECT_EQ("21", stored(c.row));
        } else {
            EXPECT_EQ(c.shown, plat::Cp1250ToUtf8(field.GetText()));
            EXPECT_EQ(c.shown, stored(c.row));
        }
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.Unexpected().empty());
    }
}

// A command reached while a field of a new or an existing customer holds typed text, through the
// boxes' own modal loops (keys pressed in the field, a click on another line, the close box): the
// row holds what the field showed when the command ran, or the field refused its text with its
// box, keeps the focus and the text, and the command did not run.
TEST_F(AddressBookFieldsTest, CommandTakesTheTypedTextFirstOrTheFieldRefusesIt) {
    const std::vector<formtest::PageListCommand> ways = formtest::PageListCommands(true);
    struct Field {
        int row;
        const char* column;
        const char* typed;
        const char* stored; // nullptr: refused
    } const fields[] = {
        {2, "DICO", "CZ12345678", "CZ12345678"},
        {9, "SPLATNOSTDNI", "30", "30"},
        {9, "SPLATNOSTDNI", "12.7", nullptr},
    };
    responder.AnswerInsideModalLoop();
    for (const bool newRecord : {false, true}) {
        for (const Field& f : fields) {
            for (const formtest::PageListCommand& w : ways) {
                SCOPED_TRACE(std::string(newRecord ? "new " : "existing ") + f.column + " " + f.typed + " " +
                             w.what);
                Sql("DELETE FROM ADRESY");
                Sql("INSERT INTO ADRESY (NAZEVFIRMY, SPLATNOSTDNI, INDEXZAZNAMU) VALUES ('Alfa', 14, NEXT "
                    "VALUE "
                    "FOR SI_ADRESY)");
                Sql("INSERT INTO ADRESY (NAZEVFIRMY, SPLATNOSTDNI, INDEXZAZNAMU) VALUES ('Beta', 14, NEXT "
                    "VALUE "
                    "FOR SI_ADRESY)");
                const std::string beta = Value("SELECT MAX(INDEXZAZNAMU) FROM ADRESY");
                AdresyLumoWnd* book = OpenBook();
                ASSERT_NE(nullptr, book);
                const HWND window = book->m_hWnd;
                ASSERT_TRUE(book->SelectRecordByIndex(std::stoi(beta)));
                if (newRecord) {
                    Key(book, VK_F2);
                } else {
                    ASSERT_EQ(1, book->list.GetCurSel());
                }
                QuorvelCLabel& field = book->valueFields[f.row];
                ASSERT_TRUE(formtest::TypeIntoPanelField(*book, field, f.typed));
                const int line = book->list.GetCurSel();
                if (!f.stored)
                    responder.Answer(u8"není celé číslo", IDOK);
                else if (w.box)
                    responder.Answer(w.box, IDOK);
                formtest::RunPageListCommand(w, *book, field);
                const std::string record = newRecord ? "(SELECT MAX(INDEXZAZNAMU) FROM ADRESY)" : beta;
                const std::string stored =
                    Value(("SELECT " + std::string(f.column) + " FROM ADRESY WHERE INDEXZAZNAMU = " + record)
                              .c_str());
                if (f.stored) {
                    EXPECT_EQ(f.stored, stored);
                    // A new record of its own (F2 on an existing one) has its row too.
                    const bool added =
                        newRecord || (w.kind == formtest::PageListCommand::KEY && w.key == VK_F2);
                    EXPECT_EQ(added ? "3" : "2", Value("SELECT COUNT(*) FROM ADRESY"));
                } else {
                    ASSERT_TRUE(::IsWindow(window));
                    EXPECT_EQ(&field, CWnd::GetFocus());
                    EXPECT_EQ(f.typed, plat::Cp1250ToUtf8(field.GetText()));
                    EXPECT_EQ(line, book->list.GetCurSel());
                    EXPECT_NE("12", stored);
                    EXPECT_EQ(1u, responder.Boxes().size());
                }
                EXPECT_TRUE(responder.PendingAnswers().empty());
                EXPECT_TRUE(responder.Unexpected().empty());
                // Destroyed with the refused text (its owner closing): no box from inside the
                // destruction, the text is not stored, and a new record with nothing else typed
                // goes as an untouched one does.
                if (::IsWindow(window))
                    book->DestroyWindow();
                Pump();
                if (!f.stored) {
                    EXPECT_EQ(
                        "14",
                        Value(("SELECT SPLATNOSTDNI FROM ADRESY WHERE INDEXZAZNAMU = " + beta).c_str()));
                    EXPECT_EQ("2", Value("SELECT COUNT(*) FROM ADRESY"));
                }
                EXPECT_TRUE(responder.PendingAnswers().empty());
                for (const plat::MessageBoxRecord& box : responder.Unexpected())
                    ADD_FAILURE() << "unexpected box: " << box.textUtf8;
                responder.Clear();
            }
        }
    }
}

} // namespace
