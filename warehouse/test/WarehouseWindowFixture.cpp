/*
 * Fills a company's warehouse with a small fixed set of data and drives its windows as a user
 * would. A helper sends a command or key, lets the messages run and then finds the opened window
 * by its type, so the pump between the two steps is essential. SQL helpers use a connection of
 * their own beside the application's. Helpers that take a form or a store as an argument also work
 * outside the test class, whose members forward to them. The tear-down fails a test on an
 * unexpected message box or an unused answer.
 */
#include "WarehouseWindowFixture.h"

#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "app/UserRights.h"
#include "plat/kbd.h"
#include "plat/testing.h"

namespace whgui {

using namespace QuorvelUniDLL;

void SeedWarehouse(const std::string& databaseFile) {
    IBPP::Database db = IBPP::DatabaseFactory("", databaseFile, "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    SeedWarehouse(db);
    db->Disconnect();
}

// The keys are fixed because tests name records by them: suppliers 11 to 13, cards 21 to 24,
// receipts 51 and 52, issue 61. "Cihla" has receipts of 100 and 50 and an issue of 30, so 120
// remain. Supplier 13 has no card, and "Vrtačka" names supplier 99, which is not among the seeded
// ones, so both sides of a missing link are covered.
void SeedWarehouse(IBPP::Database& db) {
    const char* statements[] = {
        "INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Cihelna Brno', 'Brno', 11)",
        "INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Maltárna Zlín', 'Zlín', 12)",
        "INSERT INTO VYROBCI (NAZEVVYROBCE, OBEC, INDEXZAZNAMU) VALUES ('Cihelna', 'Olomouc', 13)",
        "INSERT INTO MJ (ZKRATKAMJ, POPISMJ, INDEXZAZNAMU) VALUES ('ks', 'kusy', 31)",
        "INSERT INTO MJ (ZKRATKAMJ, POPISMJ, INDEXZAZNAMU) VALUES ('kg', 'kilogramy', 32)",
        "INSERT INTO MJ (ZKRATKAMJ, POPISMJ, INDEXZAZNAMU) VALUES ('bal', 'balení', 33)",
        "INSERT INTO CISELNIKKATEGORIISKLAD (ZKRATKAKATEGORIEZBOZI, POPISKATEGORIE, INDEXZAZNAMU) "
        "VALUES ('Stavivo', 'stavební materiál', 41)",
        "INSERT INTO CISELNIKKATEGORIISKLAD (ZKRATKAKATEGORIEZBOZI, POPISKATEGORIE, INDEXZAZNAMU) "
        "VALUES ('Nářadí', 'nářadí', 42)",
        "INSERT INTO SKLADI (NAZEV, MERNAJEDNOTKA, SAZBASKLAD, KATEGORIESKLAD, INDEXVYROBCE, PRODCENA1, "
        "KODPOLOZKY, INDEXZAZNAMU) VALUES ('Cihla', 'ks', 'Z', 'Stavivo', 11, 12.5, '8594001', 21)",
        "INSERT INTO SKLADI (NAZEV, MERNAJEDNOTKA, SAZBASKLAD, KATEGORIESKLAD, INDEXVYROBCE, PRODCENA1, "
        "KODPOLOZKY, INDEXZAZNAMU) VALUES ('Malta', 'kg', 'Z', 'Stavivo', 12, 89.9, '8594002', 22)",
        "INSERT INTO SKLADI (NAZEV, MERNAJEDNOTKA, SAZBASKLAD, KATEGORIESKLAD, INDEXVYROBCE, PRODCENA1, "
        "KODPOLOZKY, INDEXZAZNAMU) VALUES ('Písek', 'kg', 'Z', 'Stavivo', 11, 1.2, '8594003', 23)",
        "INSERT INTO SKLADI (NAZEV, MERNAJEDNOTKA, SAZBASKLAD, KATEGORIESKLAD, INDEXVYROBCE, PRODCENA1, "
        "KODPOLOZKY, INDEXZAZNAMU) VALUES ('Vrtačka', 'ks', 'Z', 'Nářadí', 99, 2490, '8594004', 24)",
        "INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, INDEXADRESY, MNOZSTVIMJ, CENAZAMJNAKUP, "
        "DRUHPOHYBU, INDEXZAZNAMU) VALUES (20260105, 21, 11, 100, 8, 'P', 51)",
        "INSERT INTO SKLADPRIJEM (DATUMPOHYBU, INDEXPOLOZKY, INDEXADRESY, MNOZSTVIMJ, CENAZAMJNAKUP, "
        "DRUHPOHYBU, INDEXZAZNAMU) VALUES (20260206, 21, 11, 50, 9, 'P', 52)",
        "INSERT INTO SKLADVYDEJ (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, DRUHPOHYBU, "
        "INDEXZAZNAMU) VALUES (20260210, 21, 30, 12.5, 'V', 61)",
    };
    for (const char* statement : statements)
        fbtest::Exec(db, statement);
}

WndMalySeznamCenikSklad* OpenStockPickList(CWnd* owner, QuorvelDw* cards, StockPickResult* result,
                                           BYTE barcode) {
    const CString categories[3] = {"S", "D1", "D2"};
    WndMalySeznamCenikSklad* pick = CreateStockPickList(owner, cards, result, barcode, categories);
    // The list is returned only after its pending messages have run, so a test can use it at once.
    plat::PumpMessages();
    return pick;
}

void WarehouseWindowTest::SetUp() {
    formtest::CompanyFormTest::SetUp();
    // The seeding needs the database of the base set-up, so a fatal failure there ends this one
    // too.
    if (HasFatalFailure())
        return;
    SeedWarehouse(DatabaseFile());
    // The rights and the last card are globals that live as long as the process, so each test sets
    // them anew; -1 removes the card remembered from an earlier test.
    gRightSkladRW = 1;
    gRightSkladovaPrijemkaRW = 1;
    gRightSkladovaVydejkaRW = 1;
    gLastStockCardIndex = -1;
    // The keyboard layout is the thread's: no earlier test's layout carries over.
    ActivateKeyboardLayout(plat::SystemKeyboardLayout());
}

void WarehouseWindowTest::TearDown() {
    // Boxes nobody planned for are reported with their text, and the queue check below catches the
    // opposite, an answer whose question never came.
    for (const auto& box : responder.Unexpected())
        ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    EXPECT_TRUE(responder.PendingAnswers().empty());
    formtest::CompanyFormTest::TearDown();
}

void WarehouseWindowTest::PrepareStockIssues() {
    // Enter in a barcode-mode list searches the code read; these tests choose lines.
    BarcodeReaderOff();
    // BarcodeReaderOff can fail only with a return from itself, so the failure is checked here
    // before going on.
    if (HasFatalFailure())
        return;
    Command(CMD_ITEM_SOURCE_WAREHOUSE);
    // A known number in the 'NSV' row lets tests expect exact document numbers.
    Sql("UPDATE CISELNIKDOKLADUSKLAD SET CISLODOKLADU = 41 WHERE TYPUHRADY = 'NSV'");
}

// Takes the whole path of a pick: the button of the first row, the list, the card by key, and
// Enter. A failed ASSERT leaves only this function, so a caller that depends on the pick checks
// for it.
void PickCardFor(CHlavniOkno& form, int key) {
    form.OnRowPickButton(0);
    plat::PumpMessages();
    auto* pick = plat::FindWindowOfType<WndMalySeznamCenikSklad>();
    ASSERT_NE(nullptr, pick);
    CString caption;
    pick->GetWindowText(caption);
    EXPECT_EQ("Sklad", plat::Cp1250ToUtf8(caption));
    ASSERT_TRUE(pick->SelectRecordByIndex(key));
    // Enter goes to the list control, which has the lines, not to the window around it.
    plat::KeyPress(&pick->list, VK_RETURN);
    plat::PumpMessages();
}

void AnswerInputBox(const char* text, bool use) {
    auto* box = plat::FindWindowOfType<QuorvelInputBox>();
    ASSERT_NE(nullptr, box) << text;
    box->field.SetWindowText(text);
    // Command 3 uses the text and command 2 closes the box without it; the message has the form of
    // a button click.
    box->SendMessage(WM_COMMAND, MAKEWPARAM(use ? 3 : 2, BN_CLICKED), 0);
    plat::PumpMessages();
}

void BarcodeReaderOffIn(QuorvelDw* station) {
    ASSERT_NE(nullptr, WarehouseStationRecordOf(station, STATION_BARCODE_READER));
    // The record must be current before its cell 1 is set to "0", as the texts go to the current
    // record.
    station->currentPosition = STATION_BARCODE_READER;
    station->SetCurrentRecordTexts({"0"}, {1});
}

void WarehouseWindowTest::PickCard(int key) {
    PickCardFor(Form(), key);
}

void WarehouseWindowTest::Answer(const char* text, bool use) {
    AnswerInputBox(text, use);
}

// Each statement gets a fresh connection that is closed before the return, so no connection stays
// open between the steps of a test.
void WarehouseWindowTest::Sql(const std::string& statement) {
    IBPP::Database db = IBPP::DatabaseFactory("", DatabaseFile(), "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    fbtest::Exec(db, statement);
    db->Disconnect();
}

std::string WarehouseWindowTest::Scalar(const std::string& query) {
    IBPP::Database db = IBPP::DatabaseFactory("", DatabaseFile(), "SYSDBA", "", "", "WIN1250", "");
    // A new connection sees only what the application has committed, so a value read here has
    // really been stored.
    db->Connect();
    std::string value = fbtest::Scalar(db, query);
    db->Disconnect();
    return value;
}

void WarehouseWindowTest::SetWarehousePeriod(int first, int last) {
    QuorvelUniDLL::QuorvelDw* station = app->tables.gStoreObdobiSklad;
    ASSERT_NE(nullptr, QuorvelUniDLL::WarehouseStationRecordOf(station, QuorvelUniDLL::STATION_OBDOBI_SKLAD));
    station->currentPosition = QuorvelUniDLL::STATION_OBDOBI_SKLAD;
    // The temporary strings live until the end of the whole call, so their c_str pointers stay
    // valid while the texts are taken over. The dates are numbers such as 20260101.
    station->SetCurrentRecordTexts({std::to_string(first).c_str(), std::to_string(last).c_str()}, {1, 2});
}

void WarehouseWindowTest::BarcodeReaderOff() {
    BarcodeReaderOffIn(app->tables.gStoreObdobiSklad);
}

void WarehouseWindowTest::Command(UINT id) {
    // The command is posted, so it runs from the message loop in Pump, like one chosen from the
    // menu.
    Form().PostMessage(WM_COMMAND, id, 0);
    Pump();
}

WndSkladPanel* WarehouseWindowTest::OpenPanel() {
    gRightSkladRW = 1;
    Command(CMD_WAREHOUSE);
    // The panel is remembered, and OpenCards opens one only when this pointer is null.
    panel = plat::FindWindowOfType<WndSkladPanel>();
    return panel;
}

WndSeznamSkladovychPolozek* WarehouseWindowTest::OpenCards() {
    if (!panel)
        OpenPanel();
    if (!panel)
        return nullptr;
    // The cards are opened by the panel's key 'S', not by calling its method, so the keyboard path
    // is exercised too.
    panel->PostMessage(WM_CHAR, 'S', 0);
    Pump();
    return plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
}

QuorvelDataComboWnd* WarehouseWindowTest::Pick() {
    return plat::FindWindowOfType<QuorvelDataComboWnd>();
}

// Chooses the first line that begins with the text and confirms it with Enter. Lines are converted
// before the comparison, so lineStart has to be UTF-8.
void WarehouseWindowTest::Choose(const char* lineStart) {
    QuorvelDataComboWnd* pick = Pick();
    ASSERT_NE(nullptr, pick);
    int line = -1;
    for (int i = 0; i < pick->list.GetCount() && line < 0; ++i) {
        CString text;
        pick->list.GetText(i, text);
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // test.
        if (U(text).rfind(lineStart, 0) == 0)
            line = i;
    }
    // The line is still -1 when nothing matched, and the test then fails naming the text it looked
    // for.
    ASSERT_GE(line, 0) << lineStart;
    pick->list.SetCurSel(line);
    plat::KeyPress(&pick->list, VK_RETURN);
    Pump();
}

std::vector<std::string> WarehouseWindowTest::Lines(WndSeznamSkladovychPolozek* window) {
    std::vector<std::string> lines;
    for (int i = 0; i < window->list.GetCount(); ++i) {
        CString text;
        window->list.GetText(i, text);
        lines.push_back(plat::Cp1250ToUtf8(text));
    }
    return lines;
}

std::string WarehouseWindowTest::U(const char* text) {
    return plat::Cp1250ToUtf8(text);
}

void WarehouseWindowTest::PutInto(CWnd& field, Input how, const std::string& textUtf8) {
    // The clipboard is filled for every way of input, but only the paste reads it.
    plat::SetClipboardText(textUtf8.c_str());
    if (how == Input::PASTE) {
        plat::KeyPress(&field, 'V', nullptr, true);
    } else if (how == Input::DROP) {
        // Backspace first removes the selected text, or one character when nothing is selected;
        // typing and pasting replace a selection by themselves.
        plat::KeyPress(&field, VK_BACK);
        Pump();
        plat::DropText(&field, textUtf8.c_str());
    } else {
        plat::TypeText(&field, textUtf8.c_str());
    }
    Pump();
}

} // namespace whgui
