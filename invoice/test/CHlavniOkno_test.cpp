// The main window's frame offscreen: its size, menu and data caption field, the exit question of
// the close box and the menu, and the destructor that releases the global tables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FbTestSupport.h"
#include "app/CFakturaAplikace.h"
#include "app/QuorvelFBManager.h"
#include "app/UserRights.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "ui/SharedGdi.h"

namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

// Drives the real main window with messages and queued keys and checks what the user would see:
// size, menu, boxes, field text and the cleanup at the end. Message boxes are answered by a
// scripted responder, so an answer must be registered before the command that raises its box.
// Messages are then pumped until the effect shows. The fixture builds a fresh window in a
// temporary data folder for each test and fails it for an unexpected box or an unused answer.
const std::string kExitQuestion = plat::Cp1250ToUtf8("Ukončit program?");

// The window may be destroyed within a test and its object with it, so the fixture tells by the
// handle, not by the frame pointer, whether it is still there.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        before = fs::current_path();
        // The data folder, the working folder and the program caption are set before the window is
        // created, so that it starts with them.
        plat::SetDataFolder(folder.Path());
        fs::current_path(folder.Path());
        app.data.productData.gProgramCaption = "Morvanika Quorvel";
        frame = new CHlavniOkno();
        handle = frame->m_hWnd;
    }
    void TearDown() override {
        // After a test that closed the window, frame may point to a destroyed object; the handle
        // can still be asked.
        if (::IsWindow(handle))
            frame->DestroyWindow();
        plat::PumpMessages();
        // Leaves the temporary folder before the folder member is destroyed, since Windows does
        // not remove the working folder of a running process.
        fs::current_path(before);
        plat::SetDataFolder("");
        for (const auto& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        // An answer left over means that an expected box never appeared, so tests need not check
        // this for their last step.
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }

    // Shows the frame and waits until it has the keyboard; false if it never gets it.
    bool ShowActive() {
        frame->ShowWindow(SW_SHOW);
        frame->SetActiveWindow();
        // Activation takes effect through messages, so they are pumped for up to 500 rounds; the
        // result is compared again in case the rounds ran out.
        for (int i = 0; i < 500 && CWnd::GetActiveWindow() != frame; ++i)
            plat::PumpMessages(10);
        return CWnd::GetActiveWindow() == frame;
    }

    fbtest::TempFolder folder;
    fs::path before;
    // Declared before app, so the responder is still in place while app is being destroyed.
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    CFakturaAplikace app;
    CHlavniOkno* frame = nullptr;
    HWND handle = nullptr;
};

TEST_F(MainWindowTest, FrameHasItsSizeAndTheReadOnlyDataCaptionField) {
    RECT outer;
    frame->GetWindowRect(&outer);
    EXPECT_EQ(945, outer.right - outer.left);
    EXPECT_EQ(730, outer.bottom - outer.top);
    ASSERT_NE(nullptr, gSharedGdi);

    RECT field;
    frame->dataCaptionField.GetWindowRect(&field);
    // GetWindowRect gives screen coordinates; converted to the client area, the field is 220 wide
    // and 20 high wherever the window stands.
    frame->ScreenToClient(&field);
    EXPECT_EQ((std::vector<LONG>{30, 570, 250, 590}),
              (std::vector<LONG>{field.left, field.top, field.right, field.bottom}));
    // Read-only concerns the user's typing; SetDataCaption still changes the text, as the next
    // lines check.
    EXPECT_TRUE(frame->dataCaptionField.GetStyle() & ES_READONLY);
    frame->SetDataCaption("Data: Hlavní firma");
    CString text;
    frame->dataCaptionField.GetWindowText(text);
    EXPECT_STREQ("Data: Hlavní firma", text.GetString());
}

// Checks the menu from three sides: the popups by position, three submenus of the second popup by
// position, and the commands by id with caption and state.
TEST_F(MainWindowTest, MenuHoldsEveryEntryWithOnlyTheServedOnesEnabled) {
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(nullptr, bar);
    const char* const popups[] = {"Faktura", "Číselníky", "E-mail", "Data", "Síť", "Nápověda", "Konec"};
    ASSERT_EQ(7, bar->GetMenuItemCount());
    for (int i = 0; i < 7; ++i) {
        CString name;
        bar->GetMenuString(i, name, MF_BYPOSITION);
        EXPECT_STREQ(popups[i], name.GetString());
    }
    CMenu* lists = bar->GetSubMenu(1);
    ASSERT_NE(nullptr, lists);
    CString sub;
    // Positions count from zero and include whatever stands between the entries, so an entry
    // inserted above one of these shifts the numbers.
    lists->GetMenuString(3, sub, MF_BYPOSITION);
    EXPECT_STREQ("Texty", sub.GetString());
    lists->GetMenuString(4, sub, MF_BYPOSITION);
    EXPECT_STREQ("Nastavení", sub.GetString());
    lists->GetMenuString(9, sub, MF_BYPOSITION);
    EXPECT_STREQ("Kategorie", sub.GetString());

    struct Case {
        UINT id;
        const char* caption;
        bool enabled;
    } cases[] = {
        {40005, "Nová - F2", true},
        {40006, "Uložit", true},
        {40007, "Kniha faktur", true},
        {40042, "Změnit nadpis", true},
        {74, "Dokumenty", true},
        {156, "Slevy", true},
        {19001, "Sklad", true},
        {19002, "S", true},
        {19003, "C", true},
        {40047, "Dodací list - přímý tisk", true},
        {66, "Ukázka stvrzenky", true},
        {40008, "Adresář odběratelů", true},
        {40081, "Ceníky", true},
        {40087, "Doklady", true},
        {40041, "Názvy faktur", true},
        {40050, "Měrné jednotky", true},
        {40086, "Číselník plateb", true},
        {154, "Seznam měn", true},
        {40060, "Kurzy měn", true},
        {40059, "Číselník měn", true},
        {158, "Texty tisku", true},
        {159, "Jazyky tisku", true},
        {40039, "Nastavení", true},
        {157, "Účtovaná firma", true},
        {40082, "Ceník výrobků", true},
        {40083, "Ceník prací", true},
        {40084, "Ceník materiálu", true},
        {40054, "Výrobci", true},
        {40052, "Kategorie zboží", true},
        {40066, "Kategorie výrobků", true},
        {40067, "Kategorie prací", true},
        {40068, "Kategorie materiálu", true},
        {40074, "Kategorie cen", true},
        {40075, "Kategorie zákazníků", true},
        {40076, "Marketingové skupiny zákazníků", true},
        {40048, "Odeslat fakturu e-mailem", true},
        {40090, "Odeslat fakturu e-mailem ( KMX )", true},
        {40110, "Zálohovat data", true},
        {40111, "Obnovit data ze zálohy", true},
        {40115, "Zálohovat stanici", true},
        {40114, "Obnovit stanici", true},
        {40112, "Parametry zálohování", true},
        {40102, "Převod dat z verze 5 do verze 6", true},
        {40103, "Převod dat z verze Lumo do verze 6", true},
        {40122, "Nastavit připojení k  serveru", true}, // two blanks
        {40121, "Zobrazit síťový název této stanice", true},
        {40120, "Zobrazit IP adresu této stanice", true},
        {40123, "Informace o síťovém připojení", true},
        {40014, "Návod k použití programu (F1)", true},
        {40028, "O programu Morvanika", true},
        {40015, "Konec - Alt+F4", true},
    };
    // The counts must agree, so an entry added to the menu table fails here until it gets a row
    // above.
    ASSERT_EQ(std::size(cases), MainMenuEntries().size());
    for (const Case& c : cases) {
        CString caption;
        // MF_BYCOMMAND searches the submenus too, so a command is found wherever it sits in the
        // menu.
        bar->GetMenuString(c.id, caption, MF_BYCOMMAND);
        EXPECT_STREQ(c.caption, caption.GetString()) << c.id;
        EXPECT_EQ(c.enabled, (bar->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED) == 0) << c.id;
    }
}

TEST_F(MainWindowTest, DataMenuCommandsReachTheirGuardAndTheNetworkOnesWorkForEveryone) {
    // Without this right, the commands in the loop must end in the refusal box.
    gRightZalohovani = 0;
    const std::string refusal = plat::Cp1250ToUtf8("nemá povolen vstup do modulu Správa dat.");
    // Command 40122 sits among the network entries, yet it is refused like the data commands;
    // 40121 below answers without the right.
    for (UINT command : {40110u, 40111u, 40112u, 40114u, 40115u, 40102u, 40103u, 40122u}) {
        responder.Answer(refusal, IDOK);
        frame->SendMessage(WM_COMMAND, command, 0);
        plat::PumpMessages();
        // The answer is used up just when a box with the refusal text appeared, so an empty list
        // proves that the command got as far as its check.
        EXPECT_TRUE(responder.PendingAnswers().empty()) << command;
    }
    // The refused commands must have stopped before opening the box for the backup path.
    EXPECT_EQ(nullptr, frame->backupPathBox);
    responder.Answer(plat::Cp1250ToUtf8("Síťový název je: "), IDOK);
    frame->SendMessage(WM_COMMAND, 40121, 0);
    EXPECT_TRUE(responder.PendingAnswers().empty());
}

// The menu by the keyboard, each path typed before the program reads any key: F10 and the arrows
// to Síť, "Zobrazit síťový název této stanice"; Alt alone, Down and Return to Faktura, "Nová - F2";
// F10 and Esc leave the bar, so that the next F10 enters it again. The invoice number field has the
// focus, as after the start.
TEST_F(MainWindowTest, F10AltAndTheArrowsReachMenuCommands) {
    const std::string stationName = plat::Cp1250ToUtf8("Síťový název je: ");
    const std::string newInvoice = plat::Cp1250ToUtf8("Spustit průvodce pro vytvoření nové faktury ?");
    const struct {
        const char* what;
        std::vector<UINT> keys;
        // A reference to one of the two strings above, which therefore have to outlive the table.
        const std::string& box;
        int answer;
    } cases[] = {
        {"F10 to Síť, its second entry",
         {VK_F10, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN},
         stationName,
         IDOK},
        {"Alt alone, the first entry of Faktura", {VK_MENU, VK_DOWN, VK_RETURN}, newInvoice, IDNO},
        {"F10 and Esc leave the bar", {VK_F10, VK_ESCAPE, VK_F10, VK_DOWN, VK_RETURN}, newInvoice, IDNO},
    };
    ASSERT_TRUE(ShowActive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number of boxes so far, which here hides the fixture's path of the same name. The
        // wait ends when it grows, and exactly one more box is allowed.
        const size_t before = responder.Boxes().size();
        responder.Answer(c.box, c.answer);
        for (UINT key : c.keys)
            plat::QueueKey(frame, key);
        for (int i = 0; i < 500 && responder.Boxes().size() == before; ++i)
            plat::PumpMessages(10);
        EXPECT_TRUE(responder.PendingAnswers().empty());
        ASSERT_EQ(before + 1, responder.Boxes().size());
        EXPECT_NE(std::string::npos, responder.Boxes().back().textUtf8.find(c.box));
        // Lets the command finish its remaining messages, so they do not mix with the keys of the
        // next case.
        plat::PumpMessages();
    }
}

// Leaving the menu bar leaves the focused field as it was: the invoice number and a row's name,
// each typed, then the menu keys, then one more character, all before the program reads any key.
// The field keeps its text and caret (its focus-in would select the text, and the next character
// would replace it), and Ctrl+A and Ctrl+C typed at once after the menu keys copy the whole text.
// Shift alone never enters the bar and shows what the others must equal.
TEST_F(MainWindowTest, LeavingTheMenuBarKeepsTheFocusedFieldsText) {
    // Each sequence enters the bar and leaves it again without choosing a command, except for
    // Shift alone, the comparison case.
    const UINT alt = VK_MENU, f10 = VK_F10, esc = VK_ESCAPE;
    const struct {
        const char* what;
        std::vector<UINT> keys;
    } sequences[] = {
        {"F10, Esc", {f10, esc}},
        {"Alt, Alt", {alt, alt}},
        {"Alt, Esc", {alt, esc}},
        {"F10, F10", {f10, f10}},
        {"F10, Down, Esc, Esc", {f10, VK_DOWN, esc, esc}},
        {"Shift alone", {VK_SHIFT}},
    };
    const struct {
        int field;
        const char* typed;
        const char* next;
    } fields[] = {{INVOICE_FIELD_NUMBER, "12", "3"}, {ItemNameField(1), "abc", "d"}};
    // A field left writes the working file.
    const std::string empty = WorkingInvoiceFileBytes(InvoiceFormRecord());
    // Written in binary mode and with its size, so that line ends are not changed and zero bytes
    // do not cut the file short.
    std::ofstream(folder.File("zodedev.dtw"), std::ios::binary).write(empty.data(), empty.size());
    ASSERT_TRUE(ShowActive());
    for (const auto& f : fields) {
        QuorvelCLabel& field = frame->fields[f.field];
        const std::string whole = std::string(f.typed) + f.next;
        for (const auto& c : sequences) {
            SCOPED_TRACE(whole + ", " + c.what);
            field.SetFocus();
            field.SetWindowText("");
            // Handles the messages of the focus change first, so that whatever they select or
            // redraw is over before the typing is queued.
            plat::PumpMessages();
            // Text, menu keys and the next character are queued without pumping in between. That
            // is how a fast typist gets ahead of the program.
            plat::QueueText(&field, f.typed);
            for (UINT key : c.keys)
                plat::QueueKey(&field, key);
            plat::QueueText(&field, f.next);
            // Waits for the last character, not for the whole text: if "3" had replaced "12", the
            // wait would end at once and the comparison with "123" would fail.
            for (int i = 0; i < 500 && frame->FieldText(f.field).Find(f.next) < 0; ++i)
                plat::PumpMessages(10);
            plat::PumpMessages();
            EXPECT_EQ(whole, frame->FieldText(f.field).GetString());
            long start = -1, end = -1;
            field.GetSel(start, end);
            // Equal start and end mean that nothing is selected; for "123" both must be 3, the
            // caret after the last character.
            EXPECT_EQ(static_cast<long>(whole.size()), start);
            EXPECT_EQ(static_cast<long>(whole.size()), end);

            // The sequences for a field expect the same text, so without clearing it a copy left
            // by the previous one would pass.
            plat::SetClipboardText("");
            for (UINT key : c.keys)
                plat::QueueKey(&field, key);
            plat::QueueCtrlKey(&field, 'A');
            plat::QueueCtrlKey(&field, 'C');
            for (int i = 0; i < 500 && plat::ClipboardText() != whole; ++i)
                plat::PumpMessages(10);
            EXPECT_EQ(whole, plat::ClipboardText());
            // The menu keys must also give the focus back to the field they took it from.
            EXPECT_EQ(static_cast<CWnd*>(&field), CWnd::GetFocus());
        }
    }
}

// SC_CLOSE is what the close box sends. No keeps the window and Yes destroys it, so the No case
// has to come first.
TEST_F(MainWindowTest, CloseBoxAsksAndOnlyYesDestroysTheWindow) {
    responder.Answer(kExitQuestion, IDNO);
    frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    plat::PumpMessages();
    EXPECT_TRUE(::IsWindow(handle));

    responder.Answer(kExitQuestion, IDYES);
    frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(handle));
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ("Morvanika Quorvel", responder.Boxes()[0].captionUtf8);
    // The low four bits of the type hold the set of buttons; the mask drops the icon and other
    // flags.
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), responder.Boxes()[0].type & 0xF);
}

TEST_F(MainWindowTest, ExitCommandAsksTheSameQuestion) {
    // Command 36 has no row in the menu table above but must ask the same question as 40015.
    for (UINT command : {40015u, 36u}) {
        responder.Answer(kExitQuestion, IDNO);
        frame->SendMessage(WM_COMMAND, command, 0);
        EXPECT_TRUE(::IsWindow(handle)) << command;
    }
    responder.Answer(kExitQuestion, IDYES);
    frame->SendMessage(WM_COMMAND, 40015, 0);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(handle));
}

// Fills the tables with real objects, destroys the window and expects that nothing of them is
// left.
TEST_F(MainWindowTest, DestructorEmptiesEveryMemberAndDestroysTheManager) {
    LoadQuorvelConfText("admin_user=SYSDBA\n");
    // Goes through the list of member pointers, so a store added to that list is covered without a
    // change here.
    for (QuorvelDw* GlobalTables::*member : kGlobalStoreMembers)
        app.tables.*member = new QuorvelDw();
    gFbManager = new QuorvelFBManager("C:\\DataQuorvel", "DATAQUORVEL.FDB");
    // The global pointer and the table member name the same manager, and both must be cleared with
    // it.
    app.tables.gFbManager = gFbManager;
    // The handle is kept because the manager object is gone by the time it is checked.
    const HWND manager = gFbManager->m_hWnd;

    // Destroys the window directly, past the exit question, so no answer is scripted.
    frame->DestroyWindow();
    plat::PumpMessages();
    EXPECT_EQ(nullptr, gSharedGdi);
    const GlobalTables empty;
    // Compares the whole structure byte by byte with an empty one, which also covers members of
    // another type than the stores, such as gFbManager.
    EXPECT_EQ(0, std::memcmp(&empty, &app.tables, sizeof empty));
    EXPECT_FALSE(::IsWindow(manager));
    EXPECT_EQ(nullptr, gFbManager);
}

} // namespace
