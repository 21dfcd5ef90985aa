// The database manager's window offscreen: the set-up wizard's boxes and what they store, the
// help page, the refusal of the uninstaller, and the progress window of a backup.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <filesystem>
#include <fstream>

#include "FbTestSupport.h"
#include "app/QuorvelFBManager.h"
#include "app/QuorvelServiceProgressWnd.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "plat/uithread.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelServiceJob.h"
#include "store/TextHelpers.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"

namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

QuorvelServiceProgressWnd* gOpenedWindow = nullptr;

const char kConf[] =
    "admin_user=SYSDBA\nadmin_password=spravceheslo\napp_user=QVUCETN\napp_password=ucetniheslo\n"
    "key_admin_password=Jd8Tk3Wp6Zm\ndefault_server=\n";

class ManagerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        before = fs::current_path();
        plat::SetDataFolder(data.Path());
        fs::current_path(data.Path());
        LoadQuorvelConfText(kConf);
        manager = new QuorvelFBManager(data.Path().c_str(), "FIRMA.FDB");
        handle = manager->m_hWnd;
    }
    void TearDown() override {
        Pump();
        if (::IsWindow(handle))
            manager->DestroyWindow();
        Pump();
        SetServiceJobRunner(nullptr);
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            for (const char* secret : {"spravceheslo", "ucetniheslo", "tajne"})
                EXPECT_EQ(std::string::npos, box.textUtf8.find(secret)) << box.textUtf8;
        for (const plat::ShellRecord& call : responder.ShellCalls())
            for (const std::string& arg : call.argsUtf8)
                EXPECT_EQ(std::string::npos, arg.find("heslo"));
        EXPECT_TRUE(responder.Unexpected().empty()) << responder.Unexpected().front().textUtf8;
        EXPECT_TRUE(responder.PendingAnswers().empty());
        fs::current_path(before);
        plat::SetDataFolder("");
        plat::SetFixedLocalTimeForTesting(nullptr);
    }
    static void Pump() { plat::PumpMessages(0); }
    // The company database FIRMA.FDB with its table PARAMETRY, and the clock fixed at
    // 3 Feb 2025 9:05:07 (the names of backups and restored files come from it).
    void MakeCompanyAtFixedTime() {
        fixedTime.year = 2025, fixedTime.month = 2, fixedTime.day = 3;
        fixedTime.hour = 9, fixedTime.minute = 5, fixedTime.second = 7;
        plat::SetFixedLocalTimeForTesting(&fixedTime);
        IBPP::Database db = fbtest::CreateEmbedded(data.File("FIRMA.FDB"));
        fbtest::Exec(db, "CREATE TABLE PARAMETRY (NAZEVPARAMETRU VARCHAR(30), HODNOTA VARCHAR(100), "
                         "VYBERZAZNAMU INTEGER DEFAULT 0, INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY)");
        db->Disconnect();
    }
    plat::LocalTime fixedTime;
    void Post(int code) {
        ::PostMessage(handle, WM_UNICHAR, static_cast<WPARAM>(code), 0);
        Pump();
    }
    // Types the text into the box opened last and accepts it with Enter.
    void Enter(const char* text) {
        QuorvelInputBox* box = manager->inputBox;
        ASSERT_NE(nullptr, box);
        plat::TypeText(&box->field, text);
        plat::KeyPress(&box->field, VK_RETURN);
        Pump();
        Pump();
    }

    fbtest::TempFolder data;
    fs::path before;
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
    QuorvelFBManager* manager = nullptr;
    HWND handle = nullptr;
};

TEST_F(ManagerWindowTest, ManagerIsAHiddenFrameNamedQuorvel) {
    CString title;
    manager->GetWindowText(title);
    EXPECT_EQ(CString("Quorvel"), title);
    EXPECT_FALSE(manager->IsWindowVisible());
    RECT r;
    manager->GetWindowRect(&r);
    EXPECT_EQ(380, r.right - r.left);
    EXPECT_EQ(245, r.bottom - r.top);
}

TEST_F(ManagerWindowTest, TypedAdministratorPasswordIsStoredPrivateAndEndsTheRun) {
    Post(QN_ASK_ADMIN_PASSWORD);
    QuorvelInputBox* box = manager->inputBox;
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->field.IsPassword());
    EXPECT_TRUE(box->GetEditText().IsEmpty());
    EXPECT_FALSE(::IsWindow(box->napovedaButton.m_hWnd));
    const HWND boxHandle = box->m_hWnd;
    responder.Answer(u8"Aplikace bude nyní ukončena.\nZměna hesla se projeví při příštím spuštění", IDOK);
    Enter("tajne");
    EXPECT_FALSE(::IsWindow(boxHandle));
    EXPECT_FALSE(::IsWindow(handle));
    struct stat st;
    ASSERT_EQ(0, ::stat(data.File("uspasys.dat").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(CString("tajne"), DescrambleText(ReadIntFile(StationFilePath("uspasys.dat")), "Jd8Tk3Wp6Zm"));
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(u8"Upozornění", responder.Boxes()[0].captionUtf8);
}

// The station's step: the server's name, then the folder of its databases; refused answers ask
// again, and only the accepted pair is stored, for the next start, which the run ends for.
TEST_F(ManagerWindowTest, ServerNameAndDatabaseFolderAreAskedAndStoredForTheNextStart) {
    struct Case {
        const char* typed; // nullptr: accept the prefilled text
        const char* box;
        bool ends;
    };
    const Case cases[] = {
        {"ab", u8"Neplatný název serveru", false},
        {"abc", nullptr, false}, // the folder box comes, prefilled with the settings' server folder
        {"", u8"Neplatná složka databází", false},
        {"  /srv/firmy ", u8"Při dalším spuštění se program připojí k serveru abc.", true},
    };
    manager->AskServerName(SERVER_NAME_HELP_FILE, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const HWND boxHandle = manager->inputBox->m_hWnd;
        if (c.box)
            responder.Answer(c.box, IDOK);
        manager->inputBox->field.SetWindowText("");
        Enter(c.typed);
        EXPECT_FALSE(::IsWindow(boxHandle));
        EXPECT_EQ(c.ends, fs::exists(data.File("IPAdress.cfg")));
        EXPECT_EQ(c.ends, fs::exists(data.File("remote.dat")));
        EXPECT_EQ(!c.ends, ::IsWindow(handle) == TRUE);
        if (!c.ends) {
            ASSERT_TRUE(::IsWindow(manager->inputBox->m_hWnd));
            EXPECT_NE(boxHandle, manager->inputBox->m_hWnd);
        }
        if (std::string(c.typed) == "abc") {
            CString title;
            manager->inputBox->GetWindowText(title);
            EXPECT_NE(std::string::npos, title.str().find("na serveru abc uloženy databáze")) << title.str();
            EXPECT_EQ(CString(data.Path().c_str()), manager->inputBox->GetEditText());
        }
    }
    EXPECT_EQ(CString("abc"), ReadTextFile(StationFilePath("IPAdress.cfg")));
    EXPECT_EQ(CString("/srv/firmy"), ReadTextFile(StationFilePath("remote.dat")));
    for (const plat::MessageBoxRecord& box : responder.Boxes())
        EXPECT_EQ(u8"Průvodce", box.captionUtf8);
}

TEST_F(ManagerWindowTest, AStationFolderIsNotOfferedAsTheServersFolder) {
    manager->settings->DatabasePath = "C:\\DataQuorvel";
    manager->enteredServer = "kancelar";
    manager->AskDatabaseFolder();
    EXPECT_EQ(CString(DEFAULT_SERVER_DATABASE_FOLDER), manager->inputBox->GetEditText());
    // Storno stores nothing; the user may give the server again.
    plat::KeyPress(&manager->inputBox->field, VK_ESCAPE);
    Pump();
    Pump();
    EXPECT_TRUE(::IsWindow(handle));
    EXPECT_FALSE(fs::exists(data.File("IPAdress.cfg")));
    EXPECT_FALSE(fs::exists(data.File("remote.dat")));
}

TEST_F(ManagerWindowTest, HelpButtonOpensTheHelpPageWhenItExists) {
    manager->AskServerName(SERVER_NAME_HELP_FILE, true);
    EXPECT_FALSE(::IsWindow(manager->inputBox->napovedaButton.m_hWnd));
    EXPECT_EQ(CString("localhost"), manager->inputBox->GetEditText());
    manager->inputBox->DestroyWindow();

    fs::create_directories(data.File("Help/Morvanika"));
    std::ofstream(data.File("Help/Morvanika/instalaceProgramu.htm")) << "<html></html>";
    manager->AskServerName(SERVER_NAME_HELP_FILE, false);
    QuorvelInputBox* box = manager->inputBox;
    ASSERT_TRUE(::IsWindow(box->napovedaButton.m_hWnd));
    EXPECT_TRUE(box->GetEditText().IsEmpty());
    plat::Click(&box->napovedaButton, 5, 5);
    Pump();
    ASSERT_EQ(1u, responder.ShellCalls().size());
    EXPECT_EQ("Help\\Morvanika\\instalaceProgramu.htm", responder.ShellCalls()[0].fileUtf8);
    box->DestroyWindow();
}

TEST_F(ManagerWindowTest, StornoClosesTheBoxAndTheManagerStays) {
    manager->AskServerName(SERVER_NAME_HELP_FILE, false);
    const HWND boxHandle = manager->inputBox->m_hWnd;
    plat::KeyPress(&manager->inputBox->field, VK_ESCAPE);
    Pump();
    Pump();
    EXPECT_FALSE(::IsWindow(boxHandle));
    EXPECT_TRUE(::IsWindow(handle));
    EXPECT_FALSE(manager->InModalState());
    EXPECT_FALSE(fs::exists(data.File("IPAdress.cfg")));
}

TEST_F(ManagerWindowTest, StornoAtAFailedStartEndsTheProgramWithoutAnEmptyWindow) {
    // The start that found no server shows the manager as the main window with the server's box.
    CWinApp app("quorvel");
    app.m_pMainWnd = manager;
    manager->ShowWindow(SW_SHOWNORMAL);
    manager->AskServerName(SERVER_NAME_HELP_FILE, false);
    plat::KeyPress(&manager->inputBox->field, VK_ESCAPE);
    Pump();
    Pump();
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_FALSE(fs::exists(data.File("IPAdress.cfg")));
}

TEST_F(ManagerWindowTest, TheWizardBoxAndTheManagerBehindItPaintNoWhitePage) {
    manager->ShowWindow(SW_SHOWNORMAL);
    manager->AskServerName(SERVER_NAME_HELP_FILE, true);
    Pump();
    QuorvelInputBox* box = manager->inputBox;
    ASSERT_NE(nullptr, box);
    // The box is lower than the manager, so the manager shows above and below it.
    RECT boxFrame, managerFrame;
    box->GetWindowRect(&boxFrame);
    manager->GetWindowRect(&managerFrame);
    ASSERT_LT(managerFrame.top, boxFrame.top);
    ASSERT_GT(managerFrame.bottom, boxFrame.bottom);
    // Neither window leaves white: the manager paints all of its client, the box all of it above
    // its field and below its buttons (the field and the buttons' light edges are white).
    const COLORREF white = RGB(255, 255, 255);
    RECT client;
    manager->GetClientRect(&client);
    plat::Pixels pixels = plat::Grab(manager);
    ASSERT_EQ(client.right, pixels.Width());
    ASSERT_EQ(client.bottom, pixels.Height());
    EXPECT_EQ(0, pixels.CountColor(client, white));
    RECT buttons;
    box->stornoButton.GetWindowRect(&buttons);
    box->ScreenToClient(&buttons);
    box->GetClientRect(&client);
    pixels = plat::Grab(box);
    ASSERT_EQ(client.bottom, pixels.Height());
    EXPECT_EQ(0, pixels.CountColor(RECT{0, 0, client.right, box->fieldRect.top}, white));
    EXPECT_EQ(0, pixels.CountColor(RECT{0, buttons.bottom, client.right, client.bottom}, white));
}

TEST_F(ManagerWindowTest, OldServerIsNeverUninstalledHere) {
    responder.Answer(u8"Aktualizujte databázový server Firebird na tomto počítači správcem balíčků systému.",
                     IDOK);
    EXPECT_EQ(-1, manager->UninstallOldServer());
    manager->settings->server = "localhost";
    responder.Answer(u8"Aktualizujte databázový server Firebird", IDOK);
    EXPECT_EQ(-1, manager->UninstallOldServer());
    EXPECT_TRUE(responder.ShellCalls().empty());
    if (plat::LocalIPv4().empty() || plat::LocalHostName().empty())
        GTEST_SKIP() << "the station has no network address to tell another server from";
    manager->settings->server = "jiny-server.example";
    responder.Answer(u8"V tomto případě je to server s názvem jiny-server.example.", IDOK);
    EXPECT_EQ(-2, manager->UninstallOldServer());
}

TEST_F(ManagerWindowTest, BackupShowsTheEngineLinesAndItsResultInItsWindow) {
    IBPP::Database db = fbtest::CreateEmbedded(data.File("FIRMA.FDB"));
    fbtest::Exec(db, "CREATE TABLE PARAMETRY (NAZEVPARAMETRU VARCHAR(30), HODNOTA VARCHAR(100), "
                     "VYBERZAZNAMU INTEGER DEFAULT 0, INDEXZAZNAMU INTEGER NOT NULL PRIMARY KEY)");
    db->Disconnect();
    SetServiceJobRunner(
        [](std::shared_ptr<QuorvelServiceJob> job) { gOpenedWindow = RunInProgressWindow(job); });
    {
        QuorvelDw store("PARAMETRY", "SELECT * FROM PARAMETRY", "SYSDBA", "", "",
                        data.File("FIRMA.FDB").c_str(), DB_KIND_COMPANY, true);
        responder.Answer(u8"Zálohovat data do složky", IDYES);
        EXPECT_EQ(0, store.fbSql->BackupDatabase("C:\\Zaloha", "Zaloha_Fakt_FIRMA", false));
    }
    QuorvelServiceProgressWnd* window = gOpenedWindow;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (plat::RunningBackgroundWork() > 0 && std::chrono::steady_clock::now() < deadline)
        plat::PumpMessages(20);
    Pump();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window->Finished());
    EXPECT_GT(window->lines.GetCount(), 0);
    EXPECT_EQ(0, window->ResultText().Find(CString("Záloha dat byla uložena do souboru ") +
                                           data.Path().c_str() + "/Zaloha/Zaloha_Fakt_FIRMA_"));
    // The result line is drawn under the engine's lines.
    const plat::Pixels pixels = plat::Grab(window);
    EXPECT_GT(pixels.CountInk(window->resultRect, RGB(240, 240, 240)), 100);
    // Esc closes the window while its close button has the focus, as the job's end leaves it.
    const HWND w = window->m_hWnd;
    EXPECT_EQ(&window->closeButton, CWnd::GetFocus());
    plat::KeyPress(&window->closeButton, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(w));
}

TEST_F(ManagerWindowTest, RestoreKeepsTheMainWindowModalAndEndsTheRunWhenClosed) {
    MakeCompanyAtFixedTime();
    QuorvelDw store("PARAMETRY", "SELECT * FROM PARAMETRY", "SYSDBA", "", "", data.File("FIRMA.FDB").c_str(),
                    DB_KIND_COMPANY, true);
    responder.Answer(u8"Zálohovat data do složky", IDYES);
    ASSERT_EQ(0, store.fbSql->BackupDatabase("C:\\Zaloha", "Zaloha_Fakt_FIRMA", false));

    CWinApp app("quorvel");
    app.m_pMainWnd = manager;
    SetServiceJobRunner(
        [](std::shared_ptr<QuorvelServiceJob> job) { gOpenedWindow = RunInProgressWindow(job); });
    responder.Answer(u8"Spustit obnovu dat?", IDYES);
    responder.ChooseFile(data.File("Zaloha/Zaloha_Fakt_FIRMA_20250203_9_5_7.FBK"));
    responder.Answer(u8"Po obnově dat je třeba aplikaci ukončit a znovu spustit.", IDOK);
    EXPECT_EQ(0, store.fbSql->RestoreDatabase());
    EXPECT_TRUE(manager->InModalState());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (plat::RunningBackgroundWork() > 0 && std::chrono::steady_clock::now() < deadline)
        plat::PumpMessages(20);
    Pump();
    QuorvelServiceProgressWnd* window = gOpenedWindow;
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(window->Finished());
    EXPECT_TRUE(manager->InModalState());
    EXPECT_TRUE(fs::exists(data.File("FIRMA_puvodni_20250203_9_5_7.FDB")));
    window->SetFocus();
    plat::KeyPress(window, VK_ESCAPE);
    Pump();
    Pump();
    EXPECT_FALSE(::IsWindow(handle));
}

// The work of the jobs run by GatedProgressWindow waits until the gate opens.
std::mutex gGateMutex;
std::condition_variable gGateOpened;
bool gGateOpen = false;

void GatedProgressWindow(std::shared_ptr<QuorvelServiceJob> job) {
    auto work = job->work;
    job->work = [work](const QuorvelServiceJob::LineSink& sink, CString& error) {
        std::unique_lock<std::mutex> lock(gGateMutex);
        gGateOpened.wait(lock, [] { return gGateOpen; });
        lock.unlock();
        return work(sink, error);
    };
    gOpenedWindow = RunInProgressWindow(job);
}

// Where a request to end (SIGTERM) meets a restore: while the engine restores, or at a step of
// the finish that comes after the engine.
struct EndMoment {
    const char* name;
    const char* step; // the restore's step where the request comes; empty: see the flags
    bool loopEnded;   // the request was handled and the event loop ended before the engine did
    bool afterBox;    // the request comes once the finish's box has been answered
    bool boxShown;    // the finish's box was shown (closed by the request or answered)
    bool told;        // the next start tells what became of the restore
};

void PrintTo(const EndMoment& moment, std::ostream* out) {
    *out << moment.name;
}

class RequestToEndTest : public ManagerWindowTest, public ::testing::WithParamInterface<EndMoment> {};

// Wherever the request comes, it ends the program: the main window goes and no box is left that
// nobody may be there to answer (it would hold the end up for good). The restore is completed,
// by the finish or by the end, and the next start tells it unless its box was read.
TEST_P(RequestToEndTest, EndsTheProgramAndLeavesNoBoxUnanswered) {
    const EndMoment& c = GetParam();
    MakeCompanyAtFixedTime();
    {
        QuorvelDw store("PARAMETRY", "SELECT * FROM PARAMETRY", "SYSDBA", "", "",
                        data.File("FIRMA.FDB").c_str(), DB_KIND_COMPANY, true);
        responder.Answer(u8"Zálohovat data do složky", IDYES);
        ASSERT_EQ(0, store.fbSql->BackupDatabase("C:\\Zaloha", "Zaloha_Fakt_FIRMA", false));
    }

    CWinApp app("quorvel");
    app.m_pMainWnd = manager;
    gGateOpen = false;
    SetServiceJobRunner(GatedProgressWindow);
    int ends = 0;
    plat::SetEndRequestHandler([&] {
        ++ends;
        manager->DestroyWindow();
    });
    const std::string step = c.step;
    SetRestoreStepProbe([&](const char* at) {
        if (step != at)
            return;
        if (step != "box") {
            ::raise(SIGTERM);
            return;
        }
        // The box is shown for real, and the request comes once its loop runs.
        responder.AnswerInsideModalLoop();
        plat::PostToUiThread([] { ::raise(SIGTERM); });
    });
    if (c.boxShown)
        responder.Answer(u8"Po obnově dat je třeba aplikaci ukončit a znovu spustit.", IDOK);
    {
        QuorvelDw store("PARAMETRY", "SELECT * FROM PARAMETRY", "SYSDBA", "", "",
                        data.File("FIRMA.FDB").c_str(), DB_KIND_COMPANY, true);
        responder.Answer(u8"Spustit obnovu dat?", IDYES);
        responder.ChooseFile(data.File("Zaloha/Zaloha_Fakt_FIRMA_20250203_9_5_7.FBK"));
        EXPECT_EQ(0, store.fbSql->RestoreDatabase());
    }
    ASSERT_NE(nullptr, gOpenedWindow);
    const HWND progress = gOpenedWindow->m_hWnd;
    if (step.empty() && !c.afterBox) {
        ::raise(SIGTERM);
        for (int i = 0; i < 200 && ends == 0; ++i)
            plat::PumpMessages(10);
        EXPECT_EQ(1, ends);
        EXPECT_TRUE(plat::EndRequested());
        // The end's own loop has returned: nothing runs the request's handler any more.
        if (c.loopEnded)
            app.Run();
    }
    {
        std::lock_guard<std::mutex> lock(gGateMutex);
        gGateOpen = true;
    }
    gGateOpened.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (plat::RunningBackgroundWork() > 0 && std::chrono::steady_clock::now() < deadline)
        plat::PumpMessages(20);
    if (c.afterBox) {
        for (int i = 0; i < 100 && ::IsWindow(progress) && !gOpenedWindow->Finished(); ++i)
            plat::PumpMessages(10);
        ASSERT_TRUE(::IsWindow(progress));
        ASSERT_TRUE(gOpenedWindow->Finished());
        ::raise(SIGTERM);
    }
    for (int i = 0; i < 200 && ends == 0; ++i)
        plat::PumpMessages(10);
    for (int i = 0; i < 5; ++i)
        plat::PumpMessages(20);
    EXPECT_EQ(1, ends);
    // A box nobody expected would be recorded as unexpected (the fixture's end checks); an
    // expected one was shown and answered, by the user or by the request.
    EXPECT_TRUE(responder.PendingAnswers().empty());
    EXPECT_EQ(0, plat::MessageBoxesOpen());
    // The progress window went with the main window.
    EXPECT_FALSE(::IsWindow(progress));
    SetRestoreStepProbe(nullptr);
    plat::SetEndRequestHandler(nullptr);

    // The program's end completes a restore that no finish completed; the next start tells it.
    CompletePendingRestore();
    EXPECT_TRUE(fs::exists(data.File("FIRMA_puvodni_20250203_9_5_7.FDB")));
    EXPECT_FALSE(fs::exists(data.File("FIRMA_obnova_20250203_9_5_7.FDB")));
    UINT icon = 0;
    const CString notice = TakeRestoreNotice(&icon);
    if (c.told) {
        EXPECT_EQ(0, notice.Find("Obnova dat byla dokončena, původní databáze je uložena v souboru "))
            << notice.str();
        EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), icon);
    } else {
        EXPECT_EQ(CString(), notice);
    }
}

const EndMoment kEndMoments[] = {
    {"WhileTheEngineRestores", "", false, false, false, true},
    {"WhenTheEventLoopHasEndedBeforeTheEngine", "", true, false, false, true},
    {"BeforeTheFinishChecksTheRestoredFile", "checks", false, false, false, true},
    {"BeforeTheFinishSwapsTheFiles", "swap", false, false, false, true},
    {"WhileTheFinishsBoxIsUp", "box", false, false, true, true},
    {"AfterTheFinishsBoxWasAnswered", "", false, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Moments, RequestToEndTest, ::testing::ValuesIn(kEndMoments),
                         [](const ::testing::TestParamInfo<EndMoment>& info) { return info.param.name; });

} // namespace
