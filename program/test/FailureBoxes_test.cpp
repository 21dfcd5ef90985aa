// Failures a user meets through the program's windows, each told in one clear box that names the
// file, the folder or the server and the reason: a connection cut under the running program, a
// full disk while booking or exporting, a server that stopped, a company database the program may
// not open. Nothing is written, and no window opens on a list that could not be read. Keys and
// clicks go to the windows and every box is answered from inside its own modal loop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BookableInvoice.h"
#include "CommitCut.h"
#include "DwFixture.h"
#include "PrivateServer.h"
#include "SqlFixture.h"
#include "StartFixture.h"
#include "app/CFakturaAplikace.h"
#include "app/DataMenuCommands.h"
#include "app/StartupRules.h"
#include "app/UserRights.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "invoicebook/WndZalohyMenu.h"
#include "lists/QuorvelDwExportDatWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "plat/testtools.h"
#include "plat/thread.h"
#include "store/QuorvelFbTransaction.h"
#include "warehouse/WndSkladPanel.h"

namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;
using apptest::U;

// Every file of the data folder with its bytes, but the file that fills the disk and, unless asked
// for, the databases (the engine writes their pages in place as it reads them).
std::map<std::string, std::string> FolderFiles(const fs::path& root, bool databases = false) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == ".full" || (!databases && entry.path().extension() == ".FDB"))
            continue;
        files[fs::relative(entry.path(), root).string()] = apptest::FileBytes(entry.path());
    }
    return files;
}

// The company database takes new rows until no page of it has room: what the engine still needs
// then is room on the disk. A hundred rows a transaction while they fit, then one, then smaller
// ones for what is left in the pages: few commits, each written through.
void UseTheDatabasesFreePages(const std::string& file) {
    IBPP::Database db = IBPP::DatabaseFactory("", file, "SYSDBA", "", "", "WIN1250", "");
    db->Connect();
    fbtest::Exec(db, "CREATE TABLE PLNYDISK (T VARCHAR(4000))");
    const struct {
        int rows, bytes;
    } steps[] = {{100, 4000}, {1, 4000}, {1, 1000}, {1, 250}, {1, 60}, {1, 15}};
    for (const auto& step : steps) {
        const std::string block = "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
                                  std::to_string(step.rows) +
                                  ") DO BEGIN INSERT INTO PLNYDISK VALUES (LPAD('', " +
                                  std::to_string(step.bytes) + ", 'x')); I = I + 1; END END";
        try {
            for (int i = 0; i < 100000; ++i)
                fbtest::Exec(db, block);
        } catch (const IBPP::Exception&) {
        }
    }
    db->Disconnect();
}

class FailureBoxTest : public apptest::StartTest {
protected:
    // The main window of a copy of the prepared data folder.
    CHlavniOkno& StartCompany() {
        CopyPrepared();
        responder.AnswerInsideModalLoop();
        Start();
        EXPECT_NE(nullptr, app->gMainWindow);
        return *app->gMainWindow;
    }
    CHlavniOkno& Main() { return *app->gMainWindow; }
    // A click in the middle of a control, as the user gives it.
    static void ClickOn(CWnd& control) {
        RECT r;
        control.GetClientRect(&r);
        plat::Click(&control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
        plat::PumpMessages();
        plat::PumpMessages();
    }
    static void Key(CWnd* window, UINT key, const char* text = nullptr) {
        plat::KeyPress(window, key, text);
        plat::PumpMessages();
        plat::PumpMessages();
    }
    // The first cell of a query on the company database ("" for no row).
    std::string Query(const std::string& sql) {
        QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
        std::vector<std::vector<QuorvelFbValue>> rows;
        if (tr.Query(sql.c_str(), {}, rows) < 1 || rows[0].empty())
            return "";
        const QuorvelFbValue& v = rows[0][0];
        return v.kind == QuorvelFbValue::FB_TEXT ? v.text.str() : std::to_string(v.number);
    }
    void Exec(const std::string& statement) {
        QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
        ASSERT_GE(tr.Execute(statement.c_str()), 0) << statement;
        ASSERT_TRUE(tr.Commit());
    }
    // The rows an action that failed must leave as they were.
    std::string Rows() {
        std::string counts;
        for (const char* table :
             {"KNIHAFAKTUR", "KNIHAFAKTURPOLOZKY", "ODBERATELE_311", "EVIDENCEZALOH", "ADRESY"})
            counts += std::string(table) + "=" + Query(std::string("SELECT COUNT(*) FROM ") + table) + " ";
        return counts;
    }
    // Another attachment cuts every other one as the station's next transaction has begun, before
    // its first statement: the server stops in the middle of the action.
    void CutAsTheNextTransactionBegins() {
        startCut.reset();
        startCut = std::make_unique<invoicetest::CommitCut>(*app->tables.gStoreKnihaFaktur->fbSql);
        startCut->Arm(FB_AFTER_START);
    }
    std::unique_ptr<invoicetest::CommitCut> startCut;
    // The boxes shown since `from`: exactly one, with every fragment (UTF-8), none of the engine's
    // raw boxes; the record is cleared.
    void ExpectOneBox(size_t from, const std::vector<std::string>& fragments) {
        const auto boxes = responder.Boxes();
        std::string shown;
        for (size_t i = from; i < boxes.size(); ++i)
            shown += "[" + boxes[i].captionUtf8 + "] " + boxes[i].textUtf8 + "\n";
        ASSERT_EQ(from + 1, boxes.size()) << shown;
        for (const std::string& fragment : fragments)
            EXPECT_NE(std::string::npos, boxes[from].textUtf8.find(fragment)) << fragment << " in " << shown;
        EXPECT_NE("FB ERR", boxes[from].captionUtf8) << shown;
        EXPECT_EQ(std::string::npos, boxes[from].textUtf8.find("SQL code")) << shown;
        responder.Clear();
    }
    // The page list windows with the title (a program text, code page 1250).
    static int ListWindows(const char* title1250) {
        int found = 0;
        for (CWnd* w : plat::ExistingWindows()) {
            if (!dynamic_cast<QuorvelWndPageList*>(w))
                continue;
            CString title;
            w->GetWindowText(title);
            found += std::string(title.GetString()) == title1250;
        }
        return found;
    }
};

// A connection cut under the running program as the action began (as a stopping server cuts
// it): the action that meets the cut says so in one box and opens no window on a list it could not
// read; the repeat works and lists what the database holds.
TEST_F(FailureBoxTest, AListThatCouldNotBeReadAfterACutOpensNoWindowAndTheRepeatListsIt) {
    StartCompany();
    ASSERT_NE(nullptr, app->gMainWindow);
    Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, DATUMUHRADYZAL, INDEXZAZNAMU) "
         "VALUES ('ZF-7', 1500, -1, 900007)");
    Exec("INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Cyril Vrba', 900008)");
    const std::string rows = Rows();
    const std::string lost = U("Spojení se serverem databáze bylo přerušeno");

    struct Row {
        const char* what;
        const char* title;                // the list's window
        std::function<CFrameWnd*()> open; // the user's way to it; the window acted in
        std::function<bool()> lists;      // the repeat shows the rows added above
    } const table[] = {
        {"Zálohy > V: the advances register", "Evidence záloh",
         [this] {
             if (!plat::FindWindowOfType<WndZalohyMenu>())
                 ClickOn(Main().advancesButton);
             auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
             EXPECT_NE(nullptr, menu);
             if (menu)
                 Key(menu, 'V', "v");
             return menu;
         },
         [this] { return app->tables.gStoreEvidenceZaloh->FindPosition(900007) >= 0; }},
        {"the customer address book", "Adresář odběratelů",
         [this]() -> CFrameWnd* {
             ClickOn(Main().addressBookButton);
             return &Main();
         },
         [this] { return app->tables.gStoreAdresy->FindPosition(900008) >= 0; }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        CutAsTheNextTransactionBegins();
        responder.Answer(lost, IDOK);
        CFrameWnd* actedIn = row.open();
        ASSERT_NO_FATAL_FAILURE(
            ExpectOneBox(0, {lost, U("Databáze: ") + folder.File("DataQuorvel/DATAQUORVEL.FDB")}));
        EXPECT_EQ(0, ListWindows(row.title));
        // Nothing waits for a window that did not open: the window acted in takes keys again.
        ASSERT_NE(nullptr, actedIn);
        EXPECT_FALSE(actedIn->InModalState());
        EXPECT_EQ(nullptr, plat::FindWindowOfType<PolozkyCFrameWnd>());

        row.open();
        EXPECT_EQ(1, ListWindows(row.title));
        EXPECT_TRUE(row.lists());
        EXPECT_TRUE(responder.Boxes().empty()) << responder.Boxes()[0].textUtf8;
        plat::DestroyWindowsWhere([](CWnd* w) {
            return dynamic_cast<QuorvelWndPageList*>(w) || dynamic_cast<PolozkyCFrameWnd*>(w) ||
                   dynamic_cast<WndZalohyMenu*>(w);
        });
        plat::PumpMessages();
        EXPECT_FALSE(Main().InModalState());
    }
    EXPECT_EQ(rows, Rows());

    // F2 (a new record) in the address book cut as it began: one box, no record added to the list.
    ClickOn(Main().addressBookButton);
    auto* book = plat::FindWindowOfType<QuorvelWndPageList>();
    ASSERT_NE(nullptr, book);
    const int listed = app->tables.gStoreAdresy->recordCount;
    CutAsTheNextTransactionBegins();
    responder.Answer(lost, IDOK);
    Key(book, VK_F2);
    ASSERT_NO_FATAL_FAILURE(ExpectOneBox(0, {lost}));
    EXPECT_EQ(listed, app->tables.gStoreAdresy->recordCount);
    EXPECT_EQ(listed, book->list.GetCount());
    book->DestroyWindow();
    plat::PumpMessages();
}

} // namespace

// The data folder on a disk that fills up under the running program: a booking through the
// invoice form (F5), a list's export through the export window and the program's end asked from
// outside with a field of the form edited each give one box that names the file, its disk (by its
// folder) and what to do (at the end: what becomes of the form), with no internal number; the book,
// the database's rows and the folder's files stay as they were.
TEST_F(FailureBoxTest, AFullDiskWhileBookingExportingOrEndingIsToldOnceAndWritesNothing) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    struct Row {
        const char* what;
        bool mountOnly;                // the row needs a file system of its own (see below)
        size_t questions;              // boxes the user answers before the failure
        std::function<void()> prepare; // before the disk fills
        std::function<void()> act;
        std::vector<std::string> fragments;
    } const table[] = {
        // The booking's database must have no page free inside it: the engine's pages on a small
        // file system of its own are so; under the write filter the engine finds room for the
        // booking in its file (the booking is then done, and only the form's box is shown).
        {"F5 in the invoice form",
         true,
         1,
         [this] {
             InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
             formtest::PrepareBookableInvoice(invoice, invoice.number, 100);
             Main().ShowInvoiceRecord();
         },
         [this] {
             const int number = app->data.gCurrentInvoice.number;
             responder.Answer(U("Zapsat fakturu FA/") + std::to_string(number) + " do knihy faktur?", IDYES);
             responder.Answer(U("disk je plný"), IDOK);
             Key(&Main(), VK_F5);
         },
         // The form is saved before the booking: its working file on the same disk is the first
         // write that finds no room, and the booking's own writes say nothing more.
         {folder.File(U("Data/Hlavní firma/zodedev.dtw")),
          U("na disku se složkou ") + folder.File(U("Data/Hlavní firma")) +
              U(" není volné místo (disk je plný)"),
          U("Uvolněte místo na disku a akci opakujte")}},
        {"CSV export of the address book",
         false,
         0,
         [] {},
         [this] {
             ClickOn(Main().addressBookButton);
             auto* book = plat::FindWindowOfType<QuorvelWndPageList>();
             ASSERT_NE(nullptr, book);
             ClickOn(book->exportButton);
             auto* exporter = plat::FindWindowOfType<QuorvelDwExportDatWnd>();
             ASSERT_NE(nullptr, exporter);
             responder.Answer(U("se nepodařilo uložit"), IDOK);
             ClickOn(exporter->csvButton);
         },
         {U("Soubor ") + folder.File("Adresy.csv") + U(" se nepodařilo uložit"),
          U("na disku se složkou ") + folder.Path() + U(" není volné místo (disk je plný)"),
          U("Uvolněte místo na disku a akci opakujte")}},
        // The field is left by no key: only the end's save reads it. The end asked from outside
        // (EndOnRequest) saves the form so, then destroys the window and the tables this test
        // still reads.
        {"the end's save after an edit",
         false,
         0,
         [this] { Main().SetFieldText(INVOICE_FIELD_TEXT1, "Změna před koncem"); },
         [this] {
             responder.Answer(U("Program se ukončuje"), IDOK);
             Main().KeepFormInWorkingFile();
         },
         {folder.File(U("Data/Hlavní firma/zodedev.dtw")),
          U("na disku se složkou ") + folder.File(U("Data/Hlavní firma")) +
              U(" není volné místo (disk je plný)"),
          U("Program se ukončuje: změny formuláře od jeho posledního uložení se ztratí"),
          U("Před příštím spuštěním programu uvolněte místo na disku.")}},
    };
    const std::uintmax_t disk = apptest::FolderSize(folder.Path()) + (2 << 20);
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        const int result = plat::RunWithFolderOnOwnDisk(
            folder.Path().c_str(),
            [&] {
                const int failedBefore = apptest::FailedParts();
                responder.AnswerInsideModalLoop();
                Start();
                if (!app->gMainWindow)
                    return 2;
                row.prepare();
                UseTheDatabasesFreePages(company);
                if (!plat::FillDisk(folder.Path().c_str()))
                    return 3;
                const std::string rows = Rows();
                const auto files = FolderFiles(folder.Path());
                responder.Clear();
                row.act();
                // The box tells the user what to do, not an internal number.
                for (const auto& box : responder.Boxes()) {
                    EXPECT_EQ(std::string::npos, box.textUtf8.find("578412")) << box.textUtf8;
                    EXPECT_EQ(std::string::npos, box.textUtf8.find(U("Chyba číslo"))) << box.textUtf8;
                }
                ExpectOneBox(row.questions, row.fragments);
                EXPECT_EQ(rows, Rows());
                EXPECT_EQ(files, FolderFiles(folder.Path()));
                EXPECT_TRUE(responder.Unexpected().empty());
                std::fflush(nullptr);
                return apptest::FailedParts() > failedBefore ? 1 : 0;
            },
            disk, !row.mountOnly);
        if (result == -1) {
            std::printf("%s: no private mount on this system, the row is not run\n", row.what);
            continue;
        }
        EXPECT_EQ(0, result) << "the child's failures are above";
    }
}

// A station on a loopback server of the test's own (the tests have one when FB_TEST_SERVER is
// set; it is started as root only), stopped under the running program.
class ServerDownTest : public FailureBoxTest {
protected:
    void SetUp() override {
        if (dwtest::Env("FB_TEST_SERVER").empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        if (geteuid() != 0)
            GTEST_SKIP() << "a test server of its own is started as root only";
        FailureBoxTest::SetUp();
        ASSERT_TRUE(server.Start()) << "the test server did not start";
        const std::string suffix = std::to_string(getpid() % 100000);
        ASSERT_NO_FATAL_FAILURE(
            apptest::PrepareServerStation(folder, server.server, server.user, server.password, server.dir));
        apptest::UseServerLogins(server.user, server.password, "QVD" + suffix, "QVE" + suffix);
    }

    dwtest::PrivateServer server;
};

// The first action after the stop meets the dropped attachment, attaches again and finds the
// server not there; every action says in its one box that the server does not answer. Each box names the
// server. Nothing is written, no window opens on a list that could not be read, and once the server runs
// again the lists show what it holds.
TEST_F(ServerDownTest, EveryActionTellsTheStoppedServerOnceAndWritesNothing) {
    responder.AnswerInsideModalLoop();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    Exec("INSERT INTO EVIDENCEZALOH (DOKLADZALOHY, CASTKAZALOHY, DATUMUHRADYZAL, INDEXZAZNAMU) "
         "VALUES ('ZF-7', 1500, -1, 900007)");
    const std::string rows = Rows();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    formtest::PrepareBookableInvoice(invoice, invoice.number, 100);
    Main().ShowInvoiceRecord();
    const int number = invoice.number;
    ASSERT_TRUE(server.Halt());

    const std::string lost = U("Spojení se serverem databáze bylo přerušeno");
    const std::string down = "Server " + server.server + U(" není dostupný");
    auto openAddressBook = [this] { ClickOn(Main().addressBookButton); };
    auto book = [this, number] {
        responder.Answer(U("Zapsat fakturu FA/") + std::to_string(number) + " do knihy faktur?", IDYES);
        Key(&Main(), VK_F5);
    };
    auto settleAdvance = [this] {
        if (!plat::FindWindowOfType<WndZalohyMenu>())
            ClickOn(Main().advancesButton);
        auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
        ASSERT_NE(nullptr, menu);
        Key(menu, 'V', "v");
    };
    const struct {
        const char* what;
        const std::string& box;
        size_t questions; // boxes the user answers before the failure
        std::function<void()> act;
    } actions[] = {
        {"1: the address book", down, 0, openAddressBook},
        {"2: the address book", down, 0, openAddressBook},
        {"3: F5 in the invoice form", down, 1, book},
        {"4: Zálohy > V", down, 0, settleAdvance},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.what);
        responder.Answer(action.box, IDOK);
        action.act();
        ASSERT_NO_FATAL_FAILURE(ExpectOneBox(action.questions, {action.box, server.server}));
        EXPECT_EQ(0, ListWindows("Evidence záloh"));
        EXPECT_EQ(0, ListWindows("Adresář odběratelů"));
        EXPECT_EQ(nullptr, plat::FindWindowOfType<PolozkyCFrameWnd>());
        if (auto* menu = plat::FindWindowOfType<WndZalohyMenu>()) {
            EXPECT_FALSE(menu->InModalState());
        }
    }

    ASSERT_TRUE(server.Restart());
    EXPECT_EQ(rows, Rows());
    EXPECT_EQ("0", Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + std::to_string(number)));
    settleAdvance();
    EXPECT_EQ(1, ListWindows("Evidence záloh"));
    EXPECT_GE(app->tables.gStoreEvidenceZaloh->FindPosition(900007), 0);
    EXPECT_TRUE(responder.Boxes().empty());
}

// With the server stopped, a command that needs it stops after the box that says nothing was done:
// "Sklad" opens no panel and leaves the main window free. The station's backup of its own files
// needs no server: it shows no server box, asks, and makes the backup (in the data folder, as
// without a backup folder, which only the database knows). Once the server runs again "Sklad"
// opens its panel.
TEST_F(ServerDownTest, AnActionToldUndoneEndsAndTheStationBackupNeedsNoServer) {
    responder.AnswerInsideModalLoop();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    gRightZalohovani = 1;
    gRightSkladRW = 1;
    plat::LocalTime t;
    t.year = 2025, t.month = 2, t.day = 3, t.hour = 9, t.minute = 5, t.second = 7;
    plat::SetFixedLocalTimeForTesting(&t);
    ASSERT_TRUE(server.Halt());
    const std::string down = "Server " + server.server + U(" není dostupný");

    const std::string target = folder.File("local_20250203_9_5_7");
    responder.Answer(U("Nyní bude vytvořena záložní kopie nastavení pro tuto instalaci programu do složky ") +
                         target,
                     IDYES);
    responder.Answer(U("Byla úspěšně vytvořena záložní kopie lokálních dat a nastavení pro tuto instalaci "
                       "programu do složky ") +
                         target,
                     IDOK);
    plat::NoteUserAction();
    Main().SendMessage(WM_COMMAND, ID_DATA_BACKUP_STATION, 0);
    plat::PumpMessages();
    plat::SetFixedLocalTimeForTesting(nullptr);
    {
        std::string shown;
        for (const auto& box : responder.Boxes())
            shown += "[" + box.captionUtf8 + "] " + box.textUtf8 + "\n";
        EXPECT_EQ(2u, responder.Boxes().size()) << shown;
        EXPECT_EQ(std::string::npos, shown.find(down)) << shown;
        EXPECT_TRUE(responder.PendingAnswers().empty()) << shown;
    }
    responder.Clear();
    EXPECT_TRUE(fs::is_regular_file(target + "/globParam.dw"));
    EXPECT_TRUE(fs::is_directory(target + "/Data"));

    responder.Answer(down, IDOK);
    plat::NoteUserAction();
    Main().SendMessage(WM_COMMAND, CMD_WAREHOUSE, 0);
    plat::PumpMessages();
    ASSERT_NO_FATAL_FAILURE(ExpectOneBox(0, {down}));
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSkladPanel>());
    EXPECT_FALSE(Main().InModalState());
    EXPECT_TRUE(Main().IsWindowEnabled());

    ASSERT_TRUE(server.Restart());
    plat::NoteUserAction();
    Main().SendMessage(WM_COMMAND, CMD_WAREHOUSE, 0);
    plat::PumpMessages();
    EXPECT_TRUE(responder.Boxes().empty()) << responder.Boxes()[0].textUtf8;
    auto* panel = plat::FindWindowOfType<WndSkladPanel>();
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(Main().InModalState());
    panel->DestroyWindow();
    plat::PumpMessages();
    EXPECT_FALSE(Main().InModalState());
}

// The server restarts while the station stands idle, after the user worked in each kind of window
// (the address book, the advances register, the invoice book, a booking): afterwards each of them
// reads and books as before, without a box but the booking's own two, however often the server
// restarted.
TEST_F(ServerDownTest, AServerRestartedWhileTheStationStoodIdleCostsNoBox) {
    responder.AnswerInsideModalLoop();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    const std::string file = server.dir + "/" + FIRST_DATABASE_FILE;
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    int number = invoice.number;
    const auto book = [&] {
        invoice = NewCompanyInvoice();
        invoice.number = number;
        invoice.numberShown = true;
        formtest::PrepareBookableInvoice(invoice, number, 100);
        Main().ShowInvoiceRecord();
        const std::string label = "FA/" + std::to_string(number);
        responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
        responder.Answer("Faktura " + label + U(" byla zaúčtována do knihy faktur."), IDOK);
        Key(&Main(), VK_F5);
        EXPECT_EQ(2u, responder.Boxes().size());
        for (const auto& box : responder.Boxes())
            EXPECT_TRUE(box.expected) << box.captionUtf8 << ": " << box.textUtf8;
        responder.Clear();
        EXPECT_EQ("1", Query("SELECT COUNT(*) FROM KNIHAFAKTUR WHERE CISLOFA = " + std::to_string(number)));
        ++number;
    };
    const struct {
        const char* what;
        std::function<void()> open;
        std::function<CWnd*()> window;
    } lists[] = {
        {"the address book", [this] { ClickOn(Main().addressBookButton); },
         [] { return plat::FindWindowOfType<QuorvelWndPageList>(); }},
        {"Zálohy > V",
         [this] {
             ClickOn(Main().advancesButton);
             auto* menu = plat::FindWindowOfType<WndZalohyMenu>();
             ASSERT_NE(nullptr, menu);
             Key(menu, 'V', "v");
         },
         [] { return plat::FindWindowOfType<QuorvelWndPageList>(); }},
        {"F8, the invoice book", [this] { Key(&Main(), VK_F8); },
         [] { return plat::FindWindowOfType<WndKnihaFaktur>(); }},
    };
    for (int restart = 0; restart <= 2; ++restart) {
        SCOPED_TRACE("after " + std::to_string(restart) + " restarts");
        for (const auto& list : lists) {
            SCOPED_TRACE(list.what);
            plat::NoteUserAction();
            list.open();
            CWnd* window = list.window();
            EXPECT_NE(nullptr, window);
            EXPECT_TRUE(responder.Boxes().empty()) << responder.Boxes()[0].textUtf8;
            responder.Clear();
            plat::DestroyWindowsWhere([](CWnd* w) {
                return dynamic_cast<QuorvelWndPageList*>(w) || dynamic_cast<WndZalohyMenu*>(w) ||
                       dynamic_cast<WndKnihaFaktur*>(w);
            });
            plat::PumpMessages();
            EXPECT_FALSE(Main().InModalState());
        }
        plat::NoteUserAction();
        book();
        if (restart == 2)
            break;
        ASSERT_TRUE(server.Restart());
        // The station stands idle until the server is back.
        ASSERT_TRUE(server.WaitUntilItAnswers(file));
    }
}

// The server restarts a dozen times while the user books invoices: F5 again and again all
// through each restart, each invoice until the form says it is booked, then the next one. Whatever
// the engine answers while the server stops and starts (the cut connection, a refused connection, a
// login it cannot check, no answer), each F5 shows the booking's question and then one box of the
// program's own: the cut connection or the server not there (the booking cut so keeps its try and
// the number stays only shown), or the booking done. The repeat books each invoice once, under
// the number it showed, with its own item.
TEST_F(ServerDownTest, BookingsWhileTheServerRestartsShowOnlyOwnBoxesAndRepeatAsALostConnection) {
    responder.AnswerInsideModalLoop();
    Start();
    ASSERT_NE(nullptr, app->gMainWindow);
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const int first = invoice.number;
    int number = first;
    // The next invoice with the next number shown, its item named after it; nothing is read.
    auto showInvoice = [&] {
        invoice = NewCompanyInvoice();
        invoice.number = number;
        invoice.numberShown = true;
        formtest::PrepareBookableInvoice(invoice, number, 100);
        invoice.items[0].name = MakeStoredText(("Cihla " + std::to_string(number)).c_str());
        Main().ShowInvoiceRecord();
    };
    showInvoice();
    const std::string lost = U("Spojení se serverem databáze bylo přerušeno");
    const std::string down = "Server " + server.server + U(" není dostupný");
    int cut = 0;
    for (int restart = 1; restart <= 12; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        dwtest::BackgroundRestart restarting(server);
        // F5 all through the restart, and after it until an invoice is booked.
        for (int presses = 0, after = 0; presses < 10000; ++presses) {
            const bool during = !restarting.Done();
            const std::string label = "FA/" + std::to_string(number);
            responder.Answer("Zapsat fakturu " + label + " do knihy faktur?", IDYES);
            Key(&Main(), VK_F5);
            const auto boxes = responder.Boxes();
            std::string shown;
            for (const auto& box : boxes)
                shown += "[" + box.captionUtf8 + "] " + box.textUtf8 + "\n";
            ASSERT_EQ(2u, boxes.size()) << shown;
            EXPECT_TRUE(boxes[0].expected) << shown;
            const std::string& outcome = boxes[1].textUtf8;
            const bool booked = outcome == "Faktura " + label + U(" byla zaúčtována do knihy faktur.");
            if (booked) {
                EXPECT_EQ(number, invoice.number);
                EXPECT_FALSE(invoice.numberShown);
                EXPECT_EQ(TRY_NONE, invoice.pendingKind);
                ++number;
                showInvoice();
            } else {
                ASSERT_TRUE(outcome.rfind(lost, 0) == 0 || outcome.find(down) != std::string::npos) << shown;
                ++cut;
                EXPECT_EQ(number, invoice.number);
                EXPECT_TRUE(invoice.numberShown);
                EXPECT_EQ(TRY_BOOKING, invoice.pendingKind);
            }
            responder.Clear();
            if (!during && (booked || ++after >= 10))
                break;
            if (during)
                Sleep(20);
        }
        ASSERT_TRUE(restarting.Join());
    }
    EXPECT_GT(cut, 0);
    // Every invoice once, under its number, with its own item.
    const int count = number - first;
    EXPECT_EQ(std::to_string(count), Query("SELECT COUNT(*) FROM KNIHAFAKTUR"));
    EXPECT_EQ(std::to_string(count), Query("SELECT COUNT(*) FROM ODBERATELE_311"));
    EXPECT_EQ(std::to_string(count),
              Query("SELECT COUNT(*) FROM KNIHAFAKTUR K JOIN KNIHAFAKTURPOLOZKY P ON P.CISLOZODEDEV = "
                    "K.CISLOFA AND P.CISLORADKU = 0 WHERE K.CISLOFA BETWEEN " +
                    std::to_string(first) + " AND " + std::to_string(number - 1) +
                    " AND P.NAZEVPOLOZKY = 'Cihla ' || K.CISLOFA"));
}

// A company database the program may not read and write (another user's file, or one it may only
// read): the start tells it in one box that names the file and the missing rights, and ends with no window;
// no file of the data folder is written. File modes do not bind root, so the start runs in a
// child of this test program as the user nobody, on a data folder that is nobody's but for the
// database.
TEST_F(FailureBoxTest, ACompanyDatabaseTheProgramMayNotOpenIsToldOnceAndTheStartEnds) {
    const char* const kChildFolder = "QV_TEST_DATA_FOLDER_OF_NOBODY";
    const std::string database = "DataQuorvel/DATAQUORVEL.FDB";
    if (const char* data = std::getenv(kChildFolder)) {
        // The child, as nobody.
        Enter(data);
        responder.AnswerInsideModalLoop();
        responder.Answer(U("nemá oprávnění"), IDOK);
        app = std::make_unique<CFakturaAplikace>();
        app->InitInstance();
        plat::PumpMessages();
        EXPECT_EQ(nullptr, app->gMainWindow);
        EXPECT_EQ(1, app->endStatus);
        const fs::path shown = fs::path(data) / database;
        ExpectOneBox(0, {U("Soubor databáze ") + shown.string(),
                         U("program nemá oprávnění soubor číst a zapisovat"), U("Program se nyní ukončí")});
        return;
    }
    if (geteuid() != 0)
        GTEST_SKIP() << "the start as another user is made by root only";
    CopyPrepared();
    const uid_t nobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
        ASSERT_EQ(0, lchown(entry.path().c_str(), nobody, nobody)) << entry.path();
    ASSERT_EQ(0, chown(folder.Path().c_str(), nobody, nobody));
    ASSERT_EQ(0, chmod(folder.Path().c_str(), 0700));
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
    } table[] = {{"another user's file", 0, 0600}, {"a file it may only read", nobody, 0400}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(0, chown(folder.File(database).c_str(), row.owner, row.owner));
        ASSERT_EQ(0, chmod(folder.File(database).c_str(), row.mode));
        const auto files = FolderFiles(folder.Path(), true);
        setenv(kChildFolder, folder.Path().c_str(), 1);
        bool passed = false;
        const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
        const std::string output =
            plat::RunToolOutput({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                 fs::read_symlink("/proc/self/exe").string(),
                                 std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()},
                                &passed);
        unsetenv(kChildFolder);
        EXPECT_TRUE(passed) << output;
        EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
        EXPECT_EQ(files, FolderFiles(folder.Path(), true));
    }
}
