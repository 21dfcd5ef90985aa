// The customer address book's name field on a running company: text pasted (keys, menu, drop)
// or typed reaches the table as the field shows it, characters code page 1250 cannot hold are
// refused with a beep, a name longer than its column is cut by the field with its message, and
// a new record the table refuses leaves no row behind.
#include <gtest/gtest.h>

#include <string>

#include "CodeListFixture.h"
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

} // namespace
