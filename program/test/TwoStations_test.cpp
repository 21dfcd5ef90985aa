// Two stations of one office on a loopback server of the test's own, each a run of the program in
// a data folder of its own with a connection of its own: station A in this process, station B in a
// process of its own started for each of its steps. The server is restarted in the middle of A's
// commits, as an office server that restarts: before the server committed, or after it committed
// and before A heard so. Skipped without FB_TEST_SERVER (the test servers' script runs) or when
// not run as root (a server of the test's own is started as root only).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BookableInvoice.h"
#include "FbTestSupport.h"
#include "PrivateServer.h"
#include "StartFixture.h"
#include "WarehouseWindowFixture.h"
#include "app/CompanyDatabase.h"
#include "app/GlobalTables.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "app/UserRights.h"
#include "app/WorkingInvoiceFile.h"
#include "codelists/AdresyLumoWnd.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "invoice/InvoiceNumber.h"
#include "invoicebook/WndZalohyMenu.h"
#include "lists/QuorvelDataComboWnd.h"
#include "store/QuorvelFbTransaction.h"

namespace apptest {
namespace {

// What a station process is told through its environment.
const char kFolderVar[] = "QV_STATION_FOLDER";
const char kStepsVar[] = "QV_STATION_STEPS";
const char kItemVar[] = "QV_STATION_ITEM";
const char kAdvanceVar[] = "QV_STATION_ADVANCE";
const char kNumberVar[] = "QV_STATION_NUMBER";
const char kServerVar[] = "QV_STATION_SERVER";
const char kAdminVar[] = "QV_STATION_ADMIN";
const char kPasswordVar[] = "QV_STATION_PASSWORD";
const char kStationTest[] = "StationStep.DISABLED_RunsTheStepsOfItsEnvironment";

// The station's logins: the server's administrator, the application's two logins of the test.
void UseServerLogins(const std::string& admin, const std::string& password) {
    LoadQuorvelConfText(("admin_user=" + admin + "\nadmin_password=" + password +
                         "\ninitial_admin_password=" + password +
                         "\napp_user=QVSTANICE\napp_password=stanice-1\nsecond_user=QVCTENAR\n"
                         "second_password=ctenar-1\n")
                            .c_str());
    gDbUserName = "QVSTANICE";
    gDbPassword = "stanice-1";
}

// A new invoice in the form as the user starts one: the series' next number shown, a bookable
// first row named `item`.
void ShowNewInvoice(CFakturaAplikace& app, const std::string& item, double price) {
    InvoiceFormRecord& invoice = app.data.gCurrentInvoice;
    ASSERT_TRUE(formtest::ShowNewFormInvoice(app));
    formtest::PrepareBookableInvoice(invoice, invoice.number, price);
    invoice.items[0].name = MakeStoredText(item.c_str());
    app.gMainWindow->ShowInvoiceRecord();
}

// A key the user presses: an action of its own.
void Press(CWnd* window, UINT key) {
    plat::NoteUserAction();
    window->SendMessage(WM_KEYDOWN, key, 0);
    plat::PumpMessages();
}

// The advances menu's "z": the invoice into the register of advances, not booked yet.
void WriteAdvance(CFakturaAplikace& app, plat::ScriptedResponder& responder) {
    app.gMainWindow->SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
    plat::PumpMessages();
    auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
    ASSERT_NE(nullptr, menu);
    responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
    responder.Answer(U(" byla zařazena do evidence přijatých záloh."), IDOK);
    responder.Answer(U(" do knihy faktur?"), IDNO);
    responder.Answer(U(" nebyla uložena do knihy faktur."), IDOK);
    menu->SendMessage(WM_CHAR, 'z', 0);
    plat::PumpMessages();
    if ((menu = plat::FindWindowOfType<WndZalohyMenu>()))
        Press(menu, VK_ESCAPE);
}

// The new-invoice wizard (F2) with the first issued-invoice series chosen: the form takes the
// series' next number; the items stay, and the address book the wizard opens is closed.
void TakeNumberInWizard(CFakturaAplikace& app, plat::ScriptedResponder& responder) {
    responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
    Press(app.gMainWindow, VK_F2);
    auto* series = plat::FindWindowOfType<QuorvelDataComboWnd>();
    ASSERT_NE(nullptr, series);
    series->list.SetCurSel(0);
    responder.Answer(U("Smazat všechny položky faktury ?"), IDNO);
    series->SendMessage(WM_COMMAND, 361, 0); // "Použít"
    plat::PumpMessages();
    while (CWnd* open = plat::FindWindowOfType<AdresyLumoWnd>())
        Press(open, VK_ESCAPE);
}

// The user types the number over the form's and leaves the field.
void TypeNumber(CHlavniOkno& form, int number) {
    form.SetFieldText(INVOICE_FIELD_NUMBER, std::to_string(number).c_str());
    form.OnFieldChanged();
}

// Runs the action once, when the first box whose text holds the fragment is shown (as another
// station acts while the user reads the box), then answers every box as the inner responder does.
class ActWhileBoxOpen : public plat::UiResponder {
public:
    ActWhileBoxOpen(plat::UiResponder& inner, std::string fragment, std::function<void()> action)
        : inner(inner), fragment(std::move(fragment)), action(std::move(action)), use(*this) {}
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        if (action && plat::Cp1250ToUtf8(text).find(fragment) != std::string::npos)
            std::exchange(action, nullptr)();
        return inner.MessageBox(owner, text, caption, type);
    }
    plat::PrintChoice PrintDialog(const plat::PrintRequest& request) override {
        return inner.PrintDialog(request);
    }
    bool FileDialog(const plat::FileRequest& request, CString& path) override {
        return inner.FileDialog(request, path);
    }
    INT_PTR Shell(const plat::ShellRequest& request) override { return inner.Shell(request); }
    bool Acted() const { return !action; }

private:
    plat::UiResponder& inner;
    std::string fragment;
    std::function<void()> action;
    plat::ScopedResponder use;
};

// The station's data folder as the office's step sets it up: the station files, the settings
// naming the database folder on the server, and the server's name.
void PrepareStation(const fs::path& path, const std::string& server, const std::string& databaseFolder) {
    StartTest::Enter(path);
    PrepareServerStationFolder(path, server, databaseFolder);
}

// What a step of station B showed: its boxes (lines of a box joined by " | ") and the number its
// form holds afterwards.
struct StationRun {
    bool ran = false;
    std::vector<std::string> boxes;
    int number = 0;
    bool shown = false;
    std::string output;
};

class TwoStationsTest : public StartTest {
protected:
    void SetUp() override {
        if (dwtest::Env("FB_TEST_SERVER").empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        if (getuid() != 0)
            GTEST_SKIP() << "a test server of its own is started as root only";
        StartTest::SetUp();
        setUp = true;
        ASSERT_TRUE(server.Start()) << "the test server did not start";
        file = server.dir + "/" + FIRST_DATABASE_FILE;
        ASSERT_NO_FATAL_FAILURE(MakeServerDatabases(server.server, server.user, server.password, server.dir));
        {
            IBPP::Database db = Connect();
            whgui::SeedWarehouse(db);
            db->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(PrepareStation(stationB.Path(), server.server, server.dir));
        ASSERT_NO_FATAL_FAILURE(PrepareStation(folder.Path(), server.server, server.dir));
        UseServerLogins(server.user, server.password);
        responder.AnswerInsideModalLoop();
        ASSERT_NE(nullptr, Start().gMainWindow); // station A; its first start makes the logins
        EXPECT_EQ(U("Data: Hlavní firma"), Caption());
        responder.Clear();
    }
    void TearDown() override {
        if (setUp)
            StartTest::TearDown();
    }

    IBPP::Database Connect() {
        IBPP::Database db =
            IBPP::DatabaseFactory(server.server, file, server.user, server.password, "", "WIN1250", "");
        db->Connect();
        return db;
    }
    // A value read by a connection of the test's own.
    std::string Value(const std::string& query) {
        IBPP::Database db = Connect();
        std::string value = fbtest::Scalar(db, query);
        db->Disconnect();
        return value;
    }
    // Every booked number of series FA with the name of its first item, in number order.
    std::string Book() {
        return Value(
            "SELECT COALESCE(CAST(LIST(K.CISLOFA || ' ' || P.NAZEVPOLOZKY, ', ') AS VARCHAR(500)), '') "
            "FROM (SELECT * FROM KNIHAFAKTUR ORDER BY CISLOFA) K LEFT JOIN KNIHAFAKTURPOLOZKY P ON "
            "P.CISLOZODEDEV = K.CISLOFA AND P.CISLORADKU = 0");
    }
    // Runs station B's steps ("new", "wizard", "moved", "issue", "advance", "settle", "number",
    // "overwrite", "book", in the order given) in a process of its own, its new invoice's first
    // item named `item`, its
    // second row settling the advance of the key `advance`, the number its step "number" types.
    StationRun RunStationB(const std::string& steps, const std::string& item = "", int advance = 0,
                           int number = 0) {
        const std::pair<const char*, std::string> vars[] = {{kFolderVar, stationB.Path()},
                                                            {kStepsVar, steps},
                                                            {kItemVar, item},
                                                            {kAdvanceVar, std::to_string(advance)},
                                                            {kServerVar, server.server},
                                                            {kAdminVar, server.user},
                                                            {kPasswordVar, server.password},
                                                            {kNumberVar, std::to_string(number)}};
        for (const auto& var : vars)
            setenv(var.first, var.second.c_str(), 1);
        StationRun run;
        run.output = plat::RunToolOutput({"/proc/self/exe", std::string("--gtest_filter=") + kStationTest,
                                          "--gtest_also_run_disabled_tests"},
                                         &run.ran);
        for (const auto& var : vars)
            unsetenv(var.first);
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("STATION box ", 0) == 0)
                run.boxes.push_back(line.substr(12));
            else if (line.rfind("STATION form ", 0) == 0) {
                std::istringstream form(line.substr(13));
                form >> run.number >> run.shown;
            }
        }
        return run;
    }
    CHlavniOkno& Form() { return *app->gMainWindow; }
    InvoiceFormRecord& Invoice() { return app->data.gCurrentInvoice; }
    // F5 on A's form books FA/n after its question, nothing else asked or told.
    void BookAs(const std::string& n) {
        responder.Clear();
        responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
        responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
        Press(&Form(), VK_F5);
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.Unexpected().empty());
    }

    bool setUp = false;
    dwtest::PrivateServer server;
    std::string file;
    fbtest::TempFolder stationB;
};

const std::string kLost = U("Spojení se serverem databáze bylo přerušeno. Opakujte prosím akci.");

std::vector<std::string> BookedBoxes(int number) {
    const std::string n = std::to_string(number);
    return {"Zapsat fakturu FA/" + n + " do knihy faktur?",
            "Faktura FA/" + n + U(" byla zaúčtována do knihy faktur.")};
}

// A restarts the server in the middle of booking the number its form shows, before the server
// committed or after it committed; A's box tells the lost connection once. B then books the number
// its form shows. A repeats as the box tells: not committed, the number B booked gives way to the
// next free one, told in the booking's box, and B's invoice stays as it was; committed, A is told
// the invoice is booked, asked nothing, and nothing is written again. Each invoice is in the book
// once with its items, and the advance A's invoice settles left the register with it. The same when
// A's program ends before the repeat and starts again.
TEST_F(TwoStationsTest, ABookingCutByAServerRestartIsRepeatedWithoutOverwriting) {
    dwtest::RestartAtCommit restart(server);
    struct Case {
        const char* what;
        FbCommitPoint point;
        bool startedAgain; // A's program ends and starts again before the repeat
        int mine, theirs;  // the numbers A and B get
        const char* book;  // afterwards
    } const cases[] = {
        {"before the commit", FB_BEFORE_COMMIT, false, 2, 1, "1 Cihla B1, 2 Cihla A1"},
        {"after the commit", FB_AFTER_COMMIT, false, 3, 4, "1 Cihla B1, 2 Cihla A1, 3 Cihla A2, 4 Cihla B2"},
        {"before the commit, A started again", FB_BEFORE_COMMIT, true, 6, 5,
         "1 Cihla B1, 2 Cihla A1, 3 Cihla A2, 4 Cihla B2, 5 Cihla B3, 6 Cihla A3"},
        {"after the commit, A started again", FB_AFTER_COMMIT, true, 7, 8,
         "1 Cihla B1, 2 Cihla A1, 3 Cihla A2, 4 Cihla B2, 5 Cihla B3, 6 Cihla A3, 7 Cihla A4, 8 Cihla B4"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const std::string advance = std::to_string(900 + round);
        {
            IBPP::Database db = Connect();
            fbtest::Exec(
                db, "INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', 10, " +
                        advance + ")");
            db->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A" + std::to_string(round), 100));
        const int shown = Invoice().number;
        formtest::SettleAdvanceInSecondRow(Invoice(), 900 + round);
        Form().ShowInvoiceRecord();

        responder.Clear();
        restart.Arm(c.point);
        responder.Answer("Zapsat fakturu FA/" + std::to_string(shown) + " do knihy faktur?", IDYES);
        responder.Answer(kLost, IDOK);
        Press(&Form(), VK_F5);
        ASSERT_TRUE(dwtest::RestartAtCommit::Restarted()) << dwtest::RestartAtCommit::Why();
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_EQ(shown, Invoice().number);
        EXPECT_TRUE(Invoice().numberShown);

        // B books the number its form shows.
        const StationRun b = RunStationB("new book", "Cihla B" + std::to_string(round));
        ASSERT_TRUE(b.ran) << b.output;
        EXPECT_EQ(BookedBoxes(c.theirs), b.boxes) << b.output;
        EXPECT_EQ(c.theirs, b.number);

        // A repeats, in the same run or after its program ended and started again: the try waits in
        // the station's working file.
        if (c.startedAgain) {
            ASSERT_NE(nullptr, Start().gMainWindow);
            EXPECT_EQ(shown, Invoice().number);
            EXPECT_TRUE(Invoice().numberShown);
            EXPECT_EQ(TRY_BOOKING, Invoice().pendingKind);
        }
        const std::string mine = "FA/" + std::to_string(c.mine);
        responder.Clear();
        responder.Answer("Zapsat fakturu FA/" + std::to_string(shown) + " do knihy faktur?", IDYES);
        responder.Answer(c.mine == shown
                             ? U("Faktura ") + mine + U(" byla zaúčtována do knihy faktur.")
                             : U("Číslo faktury FA/") + std::to_string(shown) +
                                   U(" bylo mezitím použito, faktura dostala další volné číslo ") + mine +
                                   U(".\nFaktura ") + mine + U(" byla zaúčtována do knihy faktur."),
                         IDOK);
        Press(&Form(), VK_F5);
        EXPECT_EQ(2u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.Unexpected().empty());
        EXPECT_EQ(c.mine, Invoice().number);
        EXPECT_FALSE(Invoice().numberShown);
        EXPECT_EQ(TRY_NONE, Invoice().pendingKind);

        EXPECT_EQ(U(c.book), U(Book().c_str()));
        const std::string n = std::to_string(c.mine);
        EXPECT_EQ(U("Cihla A") + std::to_string(round) + U(", Záloha"),
                  U(Value("SELECT CAST(LIST(NAZEVPOLOZKY, ', ') AS VARCHAR(100)) FROM (SELECT * FROM "
                          "KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " +
                          n + " ORDER BY CISLORADKU)")
                        .c_str()));
        EXPECT_EQ("1", Value("SELECT COUNT(*) FROM ODBERATELE_311 WHERE CISLODOKLADU = " + n));
        EXPECT_EQ("0", Value("SELECT COUNT(*) FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = " + advance));
        EXPECT_EQ(n, Value("SELECT CISLOFA FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = " + advance));
    }
    for (const plat::MessageBoxRecord& box : responder.Boxes())
        EXPECT_EQ(std::string::npos, box.textUtf8.find(U("Přepsat"))) << box.textUtf8;
}

// A's booking, whose second row settles advance X, commits, and the server restarts before A
// hears so. A adds a row settling advance Y; B then books an invoice that settles Y. A's repeat
// writes over its booking, X settled by it already, and is refused in one box for Y: Y is deducted
// by B's invoice only, and A's booking stays as it committed.
TEST_F(TwoStationsTest, AnAdvanceAnotherStationSettledAfterAnUnheardCommitIsDeductedOnce) {
    dwtest::RestartAtCommit restart(server);
    const int x = 931, y = 932;
    {
        IBPP::Database db = Connect();
        for (int key : {x, y})
            fbtest::Exec(db,
                         "INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, INDEXZAZNAMU) VALUES ('Z', "
                         "10, " +
                             std::to_string(key) + ")");
        db->Disconnect();
    }
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int shown = Invoice().number;
    const std::string n = std::to_string(shown), theirs = std::to_string(shown + 1);
    formtest::SettleAdvanceInSecondRow(Invoice(), x);
    Form().ShowInvoiceRecord();
    restart.Arm(FB_AFTER_COMMIT);
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(kLost, IDOK);
    Press(&Form(), VK_F5);
    ASSERT_TRUE(dwtest::RestartAtCommit::Restarted()) << dwtest::RestartAtCommit::Why();
    EXPECT_EQ(2u, responder.Boxes().size());

    Invoice().items[2] = Invoice().items[1];
    Invoice().items[2].settledAdvance = y;
    Form().ShowInvoiceRecord();
    const StationRun b = RunStationB("new settle book", "Cihla B", y);
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(BookedBoxes(shown + 1), b.boxes) << b.output;

    responder.Clear();
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(U("Zálohu z řádku 3 (Záloha) již evidence záloh neobsahuje, byla vyúčtována jinou "
                       "fakturou."),
                     IDOK);
    Press(&Form(), VK_F5);
    EXPECT_EQ(2u, responder.Boxes().size());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(responder.Unexpected().empty());
    EXPECT_EQ(n + " Cihla A, " + theirs + " Cihla B", Book());
    EXPECT_EQ(U("Cihla A, Záloha"),
              U(Value("SELECT CAST(LIST(NAZEVPOLOZKY, ', ') AS VARCHAR(100)) FROM (SELECT * FROM "
                      "KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " +
                      n + " ORDER BY CISLORADKU)")
                    .c_str()));
    // Each advance deducted by one invoice's row.
    EXPECT_EQ("2", Value("SELECT COUNT(*) FROM KNIHAFAKTURPOLOZKY WHERE CENAZAMJ < 0"));
    EXPECT_EQ(n, Value("SELECT CISLOFA FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = " + std::to_string(x)));
    EXPECT_EQ(theirs,
              Value("SELECT CISLOFA FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = " + std::to_string(y)));
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM EVIDENCEZALOH"));
}

// Both forms show the same number on the same day for the same customer. B writes a stock issue
// and an advance under it (its first use takes the number; no booking yet); A books and gets the
// next free number; B's records keep naming B's number, and stay so when B books it.
TEST_F(TwoStationsTest, AnotherStationsIssueAndAdvanceStayWithItsNumber) {
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int shown = Invoice().number;
    const std::string n = std::to_string(shown), next = std::to_string(shown + 1);

    const StationRun b = RunStationB("new issue advance", "Cihla B");
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(shown, b.number);
    EXPECT_FALSE(b.shown);
    const char kIssues[] = "SELECT COALESCE(CAST(LIST(FAKTURA) AS VARCHAR(100)), '') FROM SKLADVYDEJ WHERE "
                           "FAKTURA LIKE 'FA/%'";
    const char kAdvances[] =
        "SELECT COALESCE(CAST(LIST(DOKLADZALOHY) AS VARCHAR(100)), '') FROM EVIDENCEZALOH";
    ASSERT_EQ("FA/" + n, Value(kIssues)) << b.output;
    ASSERT_EQ(n, Value(kAdvances)) << b.output;

    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(U("Číslo faktury FA/") + n +
                         U(" bylo mezitím použito, faktura dostala další volné číslo FA/") + next +
                         U(".\nFaktura FA/") + next + U(" byla zaúčtována do knihy faktur."),
                     IDOK);
    Press(&Form(), VK_F5);
    EXPECT_EQ(2u, responder.Boxes().size());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(shown + 1, Invoice().number);
    EXPECT_EQ("FA/" + n, Value(kIssues));
    EXPECT_EQ(n, Value(kAdvances));

    // B books the number it took: its records name it still.
    const StationRun booked = RunStationB("book");
    ASSERT_TRUE(booked.ran) << booked.output;
    EXPECT_EQ(BookedBoxes(shown), booked.boxes) << booked.output;
    EXPECT_EQ(n + " Cihla, " + next + " Cihla A", Book()); // B's first row is the card issued
    EXPECT_EQ("FA/" + n, Value(kIssues));
    EXPECT_EQ(n, Value(kAdvances));
}

// A's advance takes the number the form shows; the server restarts after the take committed and
// before A heard so: one box, no advance. B then books the number its form shows, the next one. A
// repeats the advance: the take is found by its mark, the form keeps its number without a word,
// the advance and A's invoice name it, and the series has no hole.
TEST_F(TwoStationsTest, ATakeCutByAServerRestartAfterItsCommitKeepsItsNumber) {
    dwtest::RestartAtCommit restart(server);
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int shown = Invoice().number;
    const std::string n = std::to_string(shown);
    Form().SendMessage(WM_COMMAND, CMD_ADVANCES_BUTTON, 0);
    plat::PumpMessages();
    auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
    ASSERT_NE(nullptr, menu);
    restart.Arm(FB_AFTER_COMMIT);
    responder.Answer(U("Zapsat fakturu do evidence záloh ?"), IDYES);
    responder.Answer(kLost, IDOK);
    menu->SendMessage(WM_CHAR, 'z', 0);
    plat::PumpMessages();
    ASSERT_TRUE(dwtest::RestartAtCommit::Restarted()) << dwtest::RestartAtCommit::Why();
    EXPECT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM EVIDENCEZALOH"));
    EXPECT_EQ(TRY_TAKE, Invoice().pendingKind);
    if ((menu = plat::FindWindowOfType<WndZalohyMenu>()))
        Press(menu, VK_ESCAPE);

    const StationRun b = RunStationB("new book", "Cihla B");
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(BookedBoxes(shown + 1), b.boxes) << b.output;

    responder.Clear();
    ASSERT_NO_FATAL_FAILURE(WriteAdvance(*app, responder));
    EXPECT_EQ(shown, Invoice().number);
    EXPECT_FALSE(Invoice().numberShown);
    EXPECT_EQ(n, Value("SELECT CAST(LIST(DOKLADZALOHY) AS VARCHAR(100)) FROM EVIDENCEZALOH"));
    // The advance's own four boxes, no word of a used number.
    EXPECT_EQ(4u, responder.Boxes().size());
    EXPECT_TRUE(responder.Unexpected().empty());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    responder.Clear();
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
    Press(&Form(), VK_F5);
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(n + " Cihla A, " + std::to_string(shown + 1) + " Cihla B", Book());
    EXPECT_EQ(std::to_string(shown + 2),
              Value("SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
}

// A's booking committed and the server restarted before A heard so; then the server stops. The
// user starts a new invoice: the booking's look-up cannot reach the server, says so in one box, and
// the form keeps its invoice and the try (no wizard). With the server up again, the new invoice
// first tells that the booking was booked, then the wizard gives the series' next number.
TEST_F(TwoStationsTest, ANewInvoiceWhileTheServerIsDownKeepsTheInvoiceAndItsTry) {
    dwtest::RestartAtCommit restart(server);
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int shown = Invoice().number;
    const std::string n = std::to_string(shown);
    restart.Arm(FB_AFTER_COMMIT);
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(kLost, IDOK);
    Press(&Form(), VK_F5);
    ASSERT_TRUE(dwtest::RestartAtCommit::Restarted()) << dwtest::RestartAtCommit::Why();
    ASSERT_TRUE(server.Halt());

    const auto newInvoice = [&] {
        responder.Clear();
        responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
        Press(&Form(), VK_F2);
        auto* series = plat::FindWindowOfType<QuorvelDataComboWnd>();
        if (!series)
            return false;
        series->list.SetCurSel(0);
        // The wizard ends where it asks whether to clear the items, and the address book it opened
        // is closed here.
        responder.Answer(U("Smazat všechny položky faktury ?"), IDNO);
        series->SendMessage(WM_COMMAND, 361, 0); // "Použít": FA
        plat::PumpMessages();
        while (CWnd* open = plat::FindWindowOfType<AdresyLumoWnd>())
            Press(open, VK_ESCAPE);
        return true;
    };
    EXPECT_FALSE(newInvoice());
    ASSERT_EQ(2u, responder.Boxes().size());
    const std::string told = responder.Boxes()[1].textUtf8;
    EXPECT_TRUE(told.rfind(kLost, 0) == 0 || told.find(U(" není dostupný")) != std::string::npos) << told;
    EXPECT_EQ(shown, Invoice().number);
    EXPECT_EQ(TRY_BOOKING, Invoice().pendingKind);
    EXPECT_FALSE(Form().InModalState());

    ASSERT_TRUE(server.Restart());
    responder.Answer(U("Faktura FA/") + n + U(" byla zaúčtována do knihy faktur."), IDOK);
    EXPECT_TRUE(newInvoice());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(responder.Unexpected().empty());
    EXPECT_EQ(shown + 1, Invoice().number);
    EXPECT_FALSE(Invoice().numberShown);
    EXPECT_EQ(TRY_NONE, Invoice().pendingKind);
    EXPECT_FALSE(Form().InModalState());
    EXPECT_EQ(n + " Cihla A", Book());
}

// B takes a number in the new-invoice wizard. A types that number over its own: A is asked first
// (No preselected), and No books nothing; Yes books A's invoice under it. B's stock issue then finds
// the number the series gave it booked by A: the form takes the series' next free number, told in
// one box, and the issue and B's booking go under it, asked nothing; A's invoice stays. Each
// invoice is in the book once.
TEST_F(TwoStationsTest, ANumberTheWizardTookIsAskedAboutAndGivesWayWhenBookedElsewhere) {
    const StationRun took = RunStationB("new wizard", "Cihla B");
    ASSERT_TRUE(took.ran) << took.output;
    EXPECT_EQ(2u, took.boxes.size()) << took.output; // the wizard's own questions
    EXPECT_FALSE(took.shown);
    const std::string n = std::to_string(took.number), label = "FA/" + n;

    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    Form().SetFieldText(INVOICE_FIELD_NUMBER, n.c_str());
    Form().OnFieldChanged();
    ASSERT_EQ(took.number, Invoice().number);
    const std::string question =
        U("Číslo ") + label +
        U(" si už vzala jiná stanice pro fakturu, kterou dosud nezaúčtovala. Použít je přesto?");
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        responder.Clear();
        responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
        responder.Answer(question, answer);
        responder.Answer(answer == IDYES ? U("Faktura ") + label + U(" byla zaúčtována do knihy faktur.")
                                         : U("Faktura ") + label + U(" nebyla uložena do knihy faktur."),
                         IDOK);
        Press(&Form(), VK_F5);
        EXPECT_EQ(3u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        EXPECT_TRUE(responder.Unexpected().empty());
        ASSERT_GE(responder.Boxes().size(), 2u);
        EXPECT_EQ(MB_DEFBUTTON2, responder.Boxes()[1].type & MB_DEFMASK);
        EXPECT_EQ(answer == IDYES ? n + " Cihla A" : "", Book());
    }

    // B issues stock for its invoice, then books it: the issue already follows the series' free
    // number, and so does the booking, asked nothing.
    const std::string next = std::to_string(took.number + 1);
    const StationRun booked = RunStationB("moved issue book");
    ASSERT_TRUE(booked.ran) << booked.output;
    const auto told = [&](const std::string& text) {
        return std::find(booked.boxes.begin(), booked.boxes.end(), text) != booked.boxes.end();
    };
    EXPECT_TRUE(told(U("Číslo faktury ") + label +
                     U(" bylo mezitím použito, faktura dostala další volné číslo FA/") + next + "."))
        << booked.output;
    EXPECT_TRUE(told("Zapsat fakturu FA/" + next + " do knihy faktur?")) << booked.output;
    EXPECT_TRUE(told(U("Faktura FA/") + next + U(" byla zaúčtována do knihy faktur."))) << booked.output;
    for (const std::string& box : booked.boxes)
        EXPECT_EQ(std::string::npos, box.find(U("Přepsat"))) << box;
    EXPECT_EQ(took.number + 1, booked.number);
    EXPECT_EQ(n + " Cihla A, " + next + " Cihla", Book()); // B's first row is the card issued
    EXPECT_EQ("FA/" + next, Value("SELECT CAST(LIST(FAKTURA) AS VARCHAR(100)) FROM SKLADVYDEJ WHERE FAKTURA "
                                  "LIKE 'FA/%'"));
}

// B types the number after the one the series shows and books it: the series stays. A's wizard
// then takes the series' number, and again: the second take passes over B's booked number to the
// next free one, and A's booking goes under it, asked nothing; B's invoice stays.
TEST_F(TwoStationsTest, ATakeFromTheSeriesNeverHandsOutANumberBookedByTyping) {
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int shown = Invoice().number;
    const StationRun b = RunStationB("new number book", "Cihla B", 0, shown + 1);
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(BookedBoxes(shown + 1), b.boxes) << b.output;

    ASSERT_NO_FATAL_FAILURE(TakeNumberInWizard(*app, responder));
    EXPECT_EQ(shown, Invoice().number);
    ASSERT_NO_FATAL_FAILURE(TakeNumberInWizard(*app, responder));
    const std::string mine = std::to_string(shown + 2);
    ASSERT_EQ(shown + 2, Invoice().number);
    BookAs(mine);
    EXPECT_EQ(std::to_string(shown + 1) + " Cihla B, " + mine + " Cihla A", Book());
}

// A books a number it typed; the server restarts after the commit and before A heard so. B's
// wizard then takes numbers twice, never A's booked one. A repeats: its booking is found by its
// key and written over once more, at its own version; the invoice is booked once.
TEST_F(TwoStationsTest, ARepeatAfterAnotherFormsTakesBooksTheInvoiceOnce) {
    dwtest::RestartAtCommit restart(server);
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int typed = Invoice().number + 1;
    const std::string n = std::to_string(typed);
    TypeNumber(Form(), typed);
    restart.Arm(FB_AFTER_COMMIT);
    responder.Answer("Zapsat fakturu FA/" + n + " do knihy faktur?", IDYES);
    responder.Answer(kLost, IDOK);
    Press(&Form(), VK_F5);
    ASSERT_TRUE(dwtest::RestartAtCommit::Restarted()) << dwtest::RestartAtCommit::Why();

    const StationRun b = RunStationB("new wizard wizard", "Cihla B");
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(typed + 1, b.number) << b.output;

    BookAs(n);
    EXPECT_EQ(typed, Invoice().number);
    EXPECT_EQ(n + " Cihla A", Book());
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM ODBERATELE_311"));
}

const std::string kChanged = U(" změnila jiná stanice poté, co ji tento formulář načetl.");

// A books its invoice, changes it and saves: "Přepsat ?". While the box is open B writes its own
// invoice over that number. A's "Ano" writes nothing: one box tells that another station changed
// it; B's invoice stays, and A's form keeps its edits.
TEST_F(TwoStationsTest, AnOverwriteAgreedToAfterAnotherStationsWriteWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int number = Invoice().number;
    const std::string n = std::to_string(number), label = "FA/" + n;
    responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
    responder.Answer(U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."), IDOK);
    Press(&Form(), VK_F5);
    ASSERT_EQ(n + " Cihla A", Book());

    Invoice().items[0].name = MakeStoredText("Cihla A2");
    Form().ShowInvoiceRecord();
    responder.Clear();
    StationRun b;
    ActWhileBoxOpen other(responder, U("Přepsat ?"),
                          [&] { b = RunStationB("new number overwrite book", "Cihla B", 0, number); });
    responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
    responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
    responder.Answer(U("Fakturu ") + label + kChanged, IDOK);
    Press(&Form(), VK_F5);
    ASSERT_TRUE(other.Acted());
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(3u, b.boxes.size()) << b.output;
    EXPECT_EQ(3u, responder.Boxes().size());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(responder.Unexpected().empty());
    EXPECT_EQ(n + " Cihla B", Book());
    EXPECT_EQ("Cihla A2", Invoice().items[0].name.text.str());
}

// A corrects its booked invoice and agrees to "Přepsat ?"; the server restarts before the commit.
// B writes its own invoice over that number. A repeats: nothing is written, one box tells that
// another station changed it; no new invoice is booked under another number.
TEST_F(TwoStationsTest, ARepeatedCorrectionAfterAnotherStationsWriteBooksNoNewInvoice) {
    dwtest::RestartAtCommit restart(server);
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    const int number = Invoice().number;
    const std::string n = std::to_string(number), label = "FA/" + n;
    responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
    responder.Answer(U("Faktura ") + label + U(" byla zaúčtována do knihy faktur."), IDOK);
    Press(&Form(), VK_F5);
    ASSERT_EQ(n + " Cihla A", Book());

    Invoice().items[0].name = MakeStoredText("Cihla A2");
    Form().ShowInvoiceRecord();
    responder.Clear();
    restart.Arm(FB_BEFORE_COMMIT);
    responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
    responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
    responder.Answer(kLost, IDOK);
    Press(&Form(), VK_F5);
    ASSERT_TRUE(dwtest::RestartAtCommit::Restarted()) << dwtest::RestartAtCommit::Why();
    EXPECT_EQ(TRY_BOOKING, Invoice().pendingKind);

    const StationRun b = RunStationB("new number overwrite book", "Cihla B", 0, number);
    ASSERT_TRUE(b.ran) << b.output;
    EXPECT_EQ(3u, b.boxes.size()) << b.output;

    responder.Clear();
    responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
    responder.Answer(U("Fakturu ") + label + kChanged, IDOK);
    Press(&Form(), VK_F5);
    EXPECT_EQ(2u, responder.Boxes().size());
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_TRUE(responder.Unexpected().empty());
    EXPECT_EQ(n + " Cihla B", Book());
    EXPECT_EQ("1", Value("SELECT COUNT(*) FROM ODBERATELE_311"));
    EXPECT_EQ(number, Invoice().number);
}

// A's wizard takes a number; the user types another one and then the taken one again: the form
// knows its own take and books it, asked nothing about another station's take.
TEST_F(TwoStationsTest, TheFormsOwnTakeTypedAgainIsNotAskedAbout) {
    ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Cihla A", 100));
    ASSERT_NO_FATAL_FAILURE(TakeNumberInWizard(*app, responder));
    const int taken = Invoice().number;
    const std::string n = std::to_string(taken);
    TypeNumber(Form(), taken + 50);
    TypeNumber(Form(), taken);
    BookAs(n);
    EXPECT_EQ(n + " Cihla A", Book());
}

// A's form holds its booked invoice (Pila). A take of the next number meets a server restart, before
// the server committed or after it committed and before A heard so; one box tells the lost
// connection. In the new-invoice wizard the wizard stops there (no question about the rows, no price
// list), its box says that the new invoice was not begun and the wizard is to be started again, and
// the form is the booked invoice again under its own number, never its rows under the new one; the
// user runs the wizard again, fills the new invoice (Kladivo) and saves. A series chosen by F7 on
// the number is the form's own choice: the form shows the series' number without holding it and its
// save settles the take. Either way the invoice is booked under the next number, asked nothing about
// an invoice in the book; the booked one keeps its row, and the series goes on after the number
// booked, without a hole.
TEST_F(TwoStationsTest, ATakeWhoseReplyIsLostNeverBooksOverTheFormsBookedInvoice) {
    dwtest::RestartAtCommit restart(server);
    struct Case {
        const char* what;
        FbCommitPoint point;
        bool wizard; // the take is the wizard's (else F7 on the number)
    } const cases[] = {
        {"the wizard's take, before the commit", FB_BEFORE_COMMIT, true},
        {"the wizard's take, after the commit", FB_AFTER_COMMIT, true},
        {"F7 on the number, before the commit", FB_BEFORE_COMMIT, false},
        {"F7 on the number, after the commit", FB_AFTER_COMMIT, false},
    };
    const std::string kWizardLost =
        U("Spojení se serverem databáze bylo přerušeno. Nová faktura nebyla založena, formulář je takový, "
          "jaký byl před spuštěním průvodce. Až bude spojení se serverem opět v pořádku, spusťte průvodce "
          "novou fakturou znovu (F2).");
    const char kNext[] = "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(*app, "Pila", 605));
        const int booked = Invoice().number;
        const std::string b = std::to_string(booked), mine = std::to_string(booked + 1);
        BookAs(b);
        ASSERT_EQ("Pila", Value("SELECT NAZEVPOLOZKY FROM KNIHAFAKTURPOLOZKY WHERE CISLOZODEDEV = " + b));

        responder.Clear();
        restart.Arm(c.point);
        if (c.wizard) {
            responder.Answer(U("Spustit průvodce pro vytvoření nové faktury ?"), IDYES);
            responder.Answer(kWizardLost, IDOK);
            Press(&Form(), VK_F2);
        } else {
            responder.Answer(kLost, IDOK);
            Form().PickDocumentSeriesTypeN();
            plat::PumpMessages();
        }
        auto* series = plat::FindWindowOfType<QuorvelDataComboWnd>();
        ASSERT_NE(nullptr, series);
        series->list.SetCurSel(0);
        series->SendMessage(WM_COMMAND, 361, 0); // "Použít": FA
        plat::PumpMessages();
        ASSERT_TRUE(dwtest::RestartAtCommit::Restarted());
        EXPECT_EQ(c.wizard ? 2u : 1u, responder.Boxes().size());
        EXPECT_TRUE(responder.Unexpected().empty());
        EXPECT_EQ(0, app->data.gNewInvoiceWizard);
        for (const HWND priceList : Form().priceListWindows)
            EXPECT_FALSE(priceList && ::IsWindow(priceList));
        EXPECT_EQ("Pila", Invoice().items[0].name.text.str());
        EXPECT_EQ("Pila", Form().FieldText(ItemNameField(1)).str());
        EXPECT_EQ(TRY_SERIES_TAKE, Invoice().pendingKind);
        while (CWnd* open = plat::FindWindowOfType<AdresyLumoWnd>())
            Press(open, VK_ESCAPE);
        EXPECT_FALSE(Form().InModalState());

        if (c.wizard) {
            // The booked invoice again, under its own number, as the wizard found it.
            EXPECT_FALSE(Invoice().numberShown);
            EXPECT_EQ(booked, Invoice().number);
            EXPECT_EQ(b, Form().FieldText(INVOICE_FIELD_NUMBER).str());
            // The working file holds it too, with the take waiting under its key.
            InvoiceFormRecord kept;
            ASSERT_EQ(0, LoadWorkingInvoiceFile(kept, app->data.gLocalDataFolder));
            EXPECT_EQ(TRY_SERIES_TAKE, kept.pendingKind);
            EXPECT_EQ(booked, kept.number);
            EXPECT_FALSE(kept.numberShown);
            EXPECT_EQ("Pila", kept.items[0].name.text.str());
            // As its box says, the user starts the wizard again: it takes the next number.
            responder.Clear();
            ASSERT_NO_FATAL_FAILURE(TakeNumberInWizard(*app, responder));
            EXPECT_EQ(booked + 1, Invoice().number);
            EXPECT_FALSE(Invoice().numberShown);
        } else {
            EXPECT_TRUE(Invoice().numberShown);
            EXPECT_EQ(booked + 1, Invoice().number);
            EXPECT_EQ(mine, Form().FieldText(INVOICE_FIELD_NUMBER).str());
        }
        Invoice().items[0].name = MakeStoredText("Kladivo");
        Invoice().items[0].unitPrice = Invoice().items[0].total = 363;
        Form().ShowInvoiceRecord();
        BookAs(mine);
        EXPECT_EQ(booked + 1, Invoice().number);
        EXPECT_EQ(TRY_NONE, Invoice().pendingKind);
        EXPECT_EQ(
            b + " Pila, " + mine + " Kladivo",
            Value("SELECT CAST(LIST(CISLOFA || ' ' || NAZEVPOLOZKY, ', ') AS VARCHAR(200)) FROM (SELECT "
                  "K.CISLOFA, P.NAZEVPOLOZKY FROM KNIHAFAKTUR K JOIN KNIHAFAKTURPOLOZKY P ON "
                  "P.CISLOZODEDEV = K.CISLOFA WHERE K.CISLOFA IN (" +
                  b + ", " + mine + ") ORDER BY K.CISLOFA)"));
        EXPECT_EQ(std::to_string(booked + 2), Value(kNext));
        if (HasFailure())
            return;
    }
}

// --- Station B: one run of the program in its data folder, the steps of its environment

class StationStep : public StartTest {
protected:
    void SetUp() override {
        if (dwtest::Env(kFolderVar).empty())
            GTEST_SKIP() << "run by the two-station tests only";
        StartTest::SetUp();
        Enter(dwtest::Env(kFolderVar));
        UseServerLogins(dwtest::Env(kAdminVar), dwtest::Env(kPasswordVar));
        responder.AnswerInsideModalLoop();
    }
};

TEST_F(StationStep, DISABLED_RunsTheStepsOfItsEnvironment) {
    CFakturaAplikace& station = Start();
    ASSERT_NE(nullptr, station.gMainWindow);
    responder.Clear();
    std::istringstream steps(dwtest::Env(kStepsVar));
    for (std::string step; steps >> step;) {
        SCOPED_TRACE(step);
        if (step == "new") {
            ASSERT_NO_FATAL_FAILURE(ShowNewInvoice(station, dwtest::Env(kItemVar), 300));
        } else if (step == "book") {
            responder.Answer(" do knihy faktur?", IDYES);
            responder.Answer(U(" byla zaúčtována do knihy faktur."), IDOK);
            Press(station.gMainWindow, VK_F5);
        } else if (step == "settle") {
            formtest::SettleAdvanceInSecondRow(station.data.gCurrentInvoice,
                                               std::stoi(dwtest::Env(kAdvanceVar)));
            station.gMainWindow->ShowInvoiceRecord();
        } else if (step == "moved") { // the next action finds the form's number booked elsewhere
            responder.Answer(U(" bylo mezitím použito, faktura dostala další volné číslo "), IDOK);
        } else if (step == "number") { // the user types the number over the form's
            TypeNumber(*station.gMainWindow, std::stoi(dwtest::Env(kNumberVar)));
        } else if (step == "overwrite") { // the next booking writes over the booked invoice
            responder.Answer(U("Tato faktura je již v  knize faktur. Přepsat ?"), IDYES);
        } else if (step == "wizard") {
            ASSERT_NO_FATAL_FAILURE(TakeNumberInWizard(station, responder));
        } else if (step == "advance") {
            ASSERT_NO_FATAL_FAILURE(WriteAdvance(station, responder));
        } else if (step == "issue") {
            gRightSkladRW = gRightSkladovaVydejkaRW = 1;
            ASSERT_NO_FATAL_FAILURE(whgui::BarcodeReaderOffIn(station.tables.gStoreObdobiSklad));
            station.gMainWindow->SendMessage(WM_COMMAND, CMD_ITEM_SOURCE_WAREHOUSE, 0);
            plat::PumpMessages();
            responder.Answer(U("ZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?"), IDYES);
            ASSERT_NO_FATAL_FAILURE(whgui::PickCardFor(*station.gMainWindow, 21));
            ASSERT_NO_FATAL_FAILURE(whgui::AnswerInputBox("1"));
            ASSERT_NO_FATAL_FAILURE(whgui::AnswerInputBox("10"));
            ASSERT_NO_FATAL_FAILURE(whgui::AnswerInputBox("14.12.2026"));
        } else {
            FAIL() << "unknown step";
        }
    }
    for (const plat::MessageBoxRecord& box : responder.Boxes()) {
        std::string text = box.textUtf8;
        std::replace(text.begin(), text.end(), '\n', '|');
        std::printf("STATION box %s\n", text.c_str());
    }
    const InvoiceFormRecord& invoice = station.data.gCurrentInvoice;
    std::printf("STATION form %d %d\n", invoice.number, invoice.numberShown ? 1 : 0);
    std::fflush(stdout);
}

} // namespace
} // namespace apptest
