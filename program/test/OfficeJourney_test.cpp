// The office network as the README sets it up, on the loopback server that scripts/test.sh starts
// (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DIR): the server command makes the
// company databases, two stations are connected only through the program's own steps, both issue
// invoices by turns, a second company is made and switched to, and the data are backed up and
// restored. Each start of a station is a run of the application object in its data folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "AppFixture.h"
#include "BookableInvoice.h"
#include "BookingStation.h"
#include "FbTestSupport.h"
#include "StartFixture.h"
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/CompanySwitch.h"
#include "app/DataMenuCommands.h"
#include "app/QuorvelFBManager.h"
#include "app/UserRights.h"
#include "app/WndMenuZmenitFirmu.h"
#include "invoice/CHlavniOkno.h"
#include "plat/files.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelFbTransaction.h"
#include "store/QuorvelServiceJob.h"
#include "ui/QuorvelInputBox.h"

namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;
using apptest::Rows;

// Runs the server command with the passwords on its standard input; its output, or "" and a
// failed test when it fails. One command at a time on the machine: the command sets the SYSDBA
// password, and two tests setting it at once on the shared server meet an update conflict in the
// server's security database.
std::string RunServerCommand(const std::vector<std::string>& args, const std::string& input) {
    const std::string lockPath = (fs::temp_directory_path() / "quorvel-office-server-test.lock").string();
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_LE(0, lock) << lockPath;
    if (lock >= 0) {
        EXPECT_EQ(0, flock(lock, LOCK_EX));
    }
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0)
                close(fd); // releases the lock
        }
    } unlock{lock};
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return "";
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/bin/bash", argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    EXPECT_EQ(static_cast<ssize_t>(input.size()), write(in[1], input.data(), input.size()));
    close(in[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return output;
}

// The value after "label" on its line of the command's output.
std::string Printed(const std::string& output, const std::string& label) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(label);
        if (at != std::string::npos) {
            std::string value = line.substr(at + label.size());
            return value.substr(value.find_first_not_of(' '));
        }
    }
    return "";
}

class OfficeJourney : public apptest::StartTest {
protected:
    void SetUp() override {
        server = dwtest::Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        if (geteuid() != 0) {
            server.clear(); // nothing to tear down
            GTEST_SKIP() << "the server command runs as root only (scripts/test.sh runs as root)";
        }
        StartTest::SetUp();
        admin = dwtest::Env("FB_TEST_USER");
        password = dwtest::Env("FB_TEST_PASSWORD");
        suffix = std::to_string(getpid() % 100000);
        folderOnServer = dwtest::Env("FB_TEST_DIR") + "/office_" + suffix;
        // The stations' installation: their own logins, an administrator password the server
        // does not have.
        conf = "admin_user=SYSDBA\nadmin_password=z-instalace-1\ninitial_admin_password=z-instalace-0\n"
               "app_user=QVO" + suffix + "\napp_password=ucetni-o1\nsecond_user=QVP" + suffix +
               "\nsecond_password=ctenar-o1\ndefault_server=\nmaker_web_address=www.quorvel.cz\n"
               "download_page=https://www.quorvel.cz/stazeni\n";
    }
    void TearDown() override {
        if (server.empty())
            return;
        Stop();
        SetServiceJobRunner(nullptr);
        try {
            IBPP::Service service = IBPP::ServiceFactory(server, admin, password);
            service->Connect();
            for (const std::string& user : {"QVO" + suffix, "QVP" + suffix})
                try {
                    service->RemoveUser(user);
                } catch (const IBPP::Exception&) {
                }
        } catch (const IBPP::Exception&) {
        }
        std::error_code ignored;
        fs::remove_all(folderOnServer, ignored);
        StartTest::TearDown();
        for (const plat::MessageBoxRecord& box : responder.Boxes())
            EXPECT_EQ(std::string::npos, box.textUtf8.find(password)) << box.textUtf8;
    }

    // One start of the program in the station's data folder.
    CFakturaAplikace& Start(const fbtest::TempFolder& station) {
        Stop();
        plat::SetDataFolder(station.Path());
        fs::current_path(station.Path());
        LoadQuorvelConfText(conf.c_str());
        gDbUserName = "0x2";
        gDbPassword = "0x6";
        app = std::make_unique<CFakturaAplikace>();
        EXPECT_TRUE(app->InitInstance());
        // Backups and restores run at once here, not in their progress window.
        SetServiceJobRunner(nullptr);
        plat::PumpMessages();
        return *app;
    }
    void Expect(const char* textUtf8, int answer = IDOK) { responder.Answer(textUtf8, answer); }
    // Types into the input box the wizard opened last and accepts it.
    void Accept(QuorvelInputBox* box, const std::string& text) {
        ASSERT_NE(nullptr, box);
        box->field.SetWindowText("");
        plat::TypeText(&box->field, text.c_str());
        plat::KeyPress(&box->field, VK_RETURN);
        plat::PumpMessages();
        plat::PumpMessages();
    }
    // The station's step of the README, from the first start to the main window on the server.
    void ConnectStation(const fbtest::TempFolder& station, const std::string& serverName,
                        const std::string& databaseFolder) {
        // The first start: the station's own first company.
        CFakturaAplikace& first = Start(station);
        ASSERT_NE(nullptr, first.gMainWindow);
        EXPECT_EQ(u8"Data: Hlavní firma", Caption());
        // Síť > "Nastavit připojení k  serveru": the server's name, then its database folder.
        first.gMainWindow->SendMessage(WM_COMMAND, ID_NET_SERVER_CONNECTION, 0);
        plat::PumpMessages();
        Accept(gFbManager->inputBox, serverName);
        Expect((u8"Při dalším spuštění se program připojí k serveru " + serverName + ".").c_str());
        Accept(gFbManager->inputBox, databaseFolder);
        EXPECT_EQ(nullptr, first.gMainWindow); // the program ended
        Stop();

        // The next start: the server refuses the installation's administrator password, the
        // manager asks for the server's and the program ends.
        Expect(u8"Chybné uživatelské jméno nebo heslo.");
        CFakturaAplikace& second = Start(station);
        ASSERT_EQ(nullptr, second.gMainWindow);
        ASSERT_NE(nullptr, gFbManager);
        Expect(u8"Aplikace bude nyní ukončena.");
        Accept(gFbManager->inputBox, password);
        EXPECT_EQ(nullptr, gFbManager);
        Stop();

        // From now on the station opens the server's company.
        CFakturaAplikace& third = Start(station);
        ASSERT_NE(nullptr, third.gMainWindow);
        EXPECT_EQ(u8"Data: Hlavní firma", Caption()); // the loopback server is this computer
        EXPECT_EQ(CString(server.c_str()), third.tables.gFbManager->settings->GetServer());
        EXPECT_EQ(CString((databaseFolder + "\\DATAQUORVEL.FDB").c_str()),
                  third.tables.gFbManager->settings->GetDatabaseFile());
        Stop();
    }

    // An invoice of the running station: the next number of series FA, one item, booked.
    int IssueInvoice(double price) {
        CHlavniOkno& main = *app->gMainWindow;
        app->tables.gStoreCiselnikDokladu->currentPosition = 0;
        main.OnInvoiceSeriesChosen();
        InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
        const int number = invoice.number;
        formtest::PrepareBookableInvoice(invoice, number, price);
        main.ShowInvoiceRecord();
        const std::string label = "FA/" + std::to_string(number);
        Expect((u8"Zapsat fakturu " + label + u8" do knihy faktur?").c_str(), IDYES);
        Expect((u8"Faktura " + label + u8" byla zaúčtována do knihy faktur.").c_str());
        main.SaveInvoiceToBook();
        plat::PumpMessages();
        return number;
    }
    // The invoice numbers of the running station's book.
    std::multiset<int> BookNumbers() const {
        std::multiset<int> numbers;
        QuorvelDw& book = *app->tables.gStoreKnihaFaktur;
        for (int i = 0; i < book.recordCount; ++i)
            numbers.insert(std::atoi(book.GetRecordTexts(i)[0].GetString()));
        return numbers;
    }

    std::string server, admin, password, suffix, folderOnServer, conf;
    fbtest::TempFolder stationA, stationB;
};

TEST_F(OfficeJourney, ServerCommandStationStepsInvoicesCompanyBackupAndRestore) {
    // The server: the README's one command, here against the running loopback server.
    const std::string output =
        RunServerCommand({"bash", QV_SOURCE_DIR "/scripts/office-server.sh", "--server", server, "--folder",
                          folderOnServer},
                         password + "\n" + password + "\n");
    const std::string serverName = Printed(output, "server:");
    const std::string databaseFolder = Printed(output, "database folder:");
    ASSERT_EQ(server, serverName) << output;
    ASSERT_EQ(folderOnServer, databaseFolder) << output;

    // Two stations, each through its one step.
    ConnectStation(stationA, serverName, databaseFolder);
    ConnectStation(stationB, serverName, databaseFolder);
    // Run again, the server command keeps the SYSDBA password and the logins the stations know.
    const std::string again =
        RunServerCommand({"bash", QV_SOURCE_DIR "/scripts/office-server.sh", "--server", server, "--folder",
                          folderOnServer},
                         password + "\nn\n");
    EXPECT_NE(std::string::npos, again.find("Change the SYSDBA password? [y/N]")) << again;
    EXPECT_NE(std::string::npos, again.find("kept as it was")) << again;

    // Invoices by turns: each station takes the next number of the shared series.
    std::multiset<int> issued;
    for (int round = 0; round < 2; ++round)
        for (const fbtest::TempFolder* station : {&stationA, &stationB}) {
            Start(*station);
            ASSERT_NE(nullptr, app->gMainWindow);
            issued.insert(IssueInvoice(100 + round));
        }
    EXPECT_EQ((std::multiset<int>{1, 2, 3, 4}), issued);
    // Each station's book, opened again, shows them all.
    for (const fbtest::TempFolder* station : {&stationA, &stationB}) {
        Start(*station);
        ASSERT_NE(nullptr, app->gMainWindow);
        EXPECT_EQ(issued, BookNumbers());
    }

    // A second company, made on the server by its engine, and the switch to it.
    Start(stationA);
    ASSERT_NE(nullptr, app->gMainWindow);
    gRightZalohovani = 1;
    auto* menu = new WndMenuZmenitFirmu(app->gMainWindow);
    plat::PumpMessages();
    menu->OnNewCompany();
    ASSERT_NE(nullptr, menu->namePrompt);
    Expect(u8"Přejít na firmu Pobočka? ", IDYES);
    Expect(u8"Nyní pracujete s firmou Pobočka");
    menu->namePrompt->field.SetWindowText("Pobočka");
    plat::KeyPress(&menu->namePrompt->field, VK_RETURN);
    plat::PumpMessages();
    EXPECT_EQ(u8"Data: Pobočka", Caption());
    EXPECT_EQ(0, app->tables.gStoreKnihaFaktur->recordCount);
    Stop();
    // Station B finds it in the list and switches to it as well.
    Start(stationB);
    ASSERT_NE(nullptr, app->gMainWindow);
    QuorvelDw* list = app->tables.gStoreSeznamUJ;
    ASSERT_EQ(2, list->recordCount);
    const int second = list->FindInColumn("Pobočka", 0);
    ASSERT_GE(second, 0);
    list->currentPosition = second;
    Expect(u8"Přejít na firmu Pobočka? ", IDYES);
    Expect(u8"Nyní pracujete s firmou Pobočka");
    EXPECT_EQ(SwitchOutcome::switched, SwitchToListedCompany(*list, app->gMainWindow->m_hWnd));
    plat::PumpMessages();
    issued = {IssueInvoice(300)};
    Stop();

    // A backup of the second company on the server's station, a change, and the restore.
    Start(stationA);
    ASSERT_NE(nullptr, app->gMainWindow);
    ASSERT_EQ(u8"Data: Pobočka", Caption());
    gRightZalohovani = 1;
    plat::LocalTime t;
    t.year = 2026, t.month = 12, t.day = 14, t.hour = 9, t.minute = 5, t.second = 7;
    plat::SetFixedLocalTimeForTesting(&t);
    Expect((u8"Zálohovat data do složky " + stationA.Path() + "/Zaloha_Data_Morvanika?").c_str(), IDYES);
    app->gMainWindow->SendMessage(WM_COMMAND, ID_DATA_BACKUP, 0);
    plat::PumpMessages();
    const std::string backup = stationA.Path() + "/Zaloha_Data_Morvanika/Zaloha_Fakt_DATAQUORVEL2_20261214_9_5_7.FBK";
    EXPECT_TRUE(fs::is_regular_file(backup));
    EXPECT_EQ(issued, BookNumbers());
    IssueInvoice(400); // after the backup: gone again after the restore
    EXPECT_EQ(2u, BookNumbers().size());
    Expect(u8"Spustit obnovu dat?", IDYES);
    responder.ChooseFile(backup);
    Expect(u8"Po obnově dat je třeba aplikaci ukončit a znovu spustit.");
    app->gMainWindow->SendMessage(WM_COMMAND, ID_DATA_RESTORE, 0);
    plat::PumpMessages();
    plat::SetFixedLocalTimeForTesting(nullptr);
    Stop();
    Start(stationA);
    ASSERT_NE(nullptr, app->gMainWindow);
    EXPECT_EQ(issued, BookNumbers());
}

// Two stations of the office whose forms both show FA/1, the next number of the shared series,
// without taking it: the first books FA/1; the other, started again, shows FA/2, where the
// series stands now, and books it; nobody is asked to overwrite. Then two stations book the
// numbers their forms show at the same moment while a third takes numbers from the series and
// books them: nothing is refused.
TEST_F(OfficeJourney, TwoStationsBookTheNumbersTheirFormsShow) {
    const std::string output = RunServerCommand(
        {"bash", QV_SOURCE_DIR "/scripts/office-server.sh", "--server", server, "--folder", folderOnServer},
        password + "\n" + password + "\n");
    const std::string serverName = Printed(output, "server:");
    const std::string databaseFolder = Printed(output, "database folder:");
    ASSERT_EQ(server, serverName) << output;
    ConnectStation(stationA, serverName, databaseFolder);
    ConnectStation(stationB, serverName, databaseFolder);

    // Both forms show FA/1 and are filled in, A's first.
    struct Form {
        const fbtest::TempFolder* station;
        const char* item;
    } const forms[] = {{&stationA, "Cihla A"}, {&stationB, "Cihla B"}};
    for (const Form& form : forms) {
        Start(*form.station);
        ASSERT_NE(nullptr, app->gMainWindow);
        InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
        EXPECT_EQ(1, invoice.number);
        EXPECT_TRUE(invoice.numberShown);
        formtest::PrepareBookableInvoice(invoice, invoice.number, 100);
        invoice.items[0].name = MakeStoredText(form.item);
        app->gMainWindow->ShowInvoiceRecord(); // kept in the station's working file
    }
    // B books first, then A.
    Start(stationB);
    Expect(u8"Zapsat fakturu FA/1 do knihy faktur?", IDYES);
    Expect(u8"Faktura FA/1 byla zaúčtována do knihy faktur.");
    app->gMainWindow->SaveInvoiceToBook();
    Start(stationA);
    EXPECT_TRUE(app->data.gCurrentInvoice.numberShown);
    EXPECT_EQ(2, app->data.gCurrentInvoice.number);
    Expect(u8"Zapsat fakturu FA/2 do knihy faktur?", IDYES);
    Expect(u8"Faktura FA/2 byla zaúčtována do knihy faktur.");
    app->gMainWindow->SaveInvoiceToBook();
    EXPECT_EQ(2, app->data.gCurrentInvoice.number);
    EXPECT_EQ((std::multiset<int>{1, 2}), BookNumbers());
    for (const plat::MessageBoxRecord& box : responder.Boxes())
        EXPECT_EQ(std::string::npos, box.textUtf8.find(u8"Přepsat")) << box.textUtf8;

    // The stations' connections with the application login, three at once.
    const QuorvelDw::FbSql& sql = *app->tables.gStoreKnihaFaktur->fbSql;
    const std::string user = sql.GetUser().str(), login = sql.GetPassword().str(),
                      remoteServer = sql.GetServer().str(), file = sql.GetDatabaseFile().str();
    Stop();
    const int kInvoices = 15;
    const invoicetest::SimultaneousBookings bookings =
        invoicetest::BookOnThreeStations(user, login, remoteServer, file, kInvoices, "");
    EXPECT_EQ(std::vector<int>(3, 0), bookings.refused);

    // Each station's book, opened again, holds every invoice once with its own rows.
    std::map<int, std::string> all = {{1, "Cihla B"}, {2, "Cihla A"}};
    for (const auto& station : bookings.booked)
        all.insert(station.begin(), station.end());
    EXPECT_EQ(2u + 3 * kInvoices, all.size());
    std::multiset<int> numbers;
    for (const auto& invoice : all)
        numbers.insert(invoice.first);
    for (const fbtest::TempFolder* station : {&stationA, &stationB}) {
        Start(*station);
        ASSERT_NE(nullptr, app->gMainWindow);
        EXPECT_EQ(numbers, BookNumbers());
    }
    QuorvelFbTransaction tr(*app->tables.gStoreKnihaFaktur);
    std::vector<std::vector<QuorvelFbValue>> rows;
    tr.Query("SELECT CISLOZODEDEV, NAZEVPOLOZKY FROM KNIHAFAKTURPOLOZKY WHERE CISLORADKU = 0", {}, rows);
    std::map<int, std::string> items;
    for (const auto& row : rows)
        items[static_cast<int>(row[0].number)] = row[1].text.str();
    EXPECT_EQ(all, items);
}

// A station works on the server's company; on the server machine a new data folder, whose folder
// of databases is a link to the server's, is started (with its own embedded engine). Its box names
// the company database and the server's process that holds it, and nothing is written into the
// server's folder: its first start rebuilt the template database there (owned by root) and
// granted the logins in the server's list of companies before the engine refused the company.
TEST_F(OfficeJourney, ADataFolderLinkedToTheServersFolderWritesNothingThere) {
    const std::string output = RunServerCommand(
        {"bash", QV_SOURCE_DIR "/scripts/office-server.sh", "--server", server, "--folder", folderOnServer},
        password + "\n" + password + "\n");
    ASSERT_EQ(folderOnServer, Printed(output, "database folder:")) << output;
    const std::string company = folderOnServer + "/DATAQUORVEL.FDB";
    IBPP::Database working = IBPP::DatabaseFactory(server, company, admin, password, "", "WIN1250", "");
    working->Connect();
    const auto filesWere = apptest::FilesAndTimes(folderOnServer);
    const auto bytesWere = apptest::FolderFiles(folderOnServer);

    fbtest::TempFolder linked;
    fs::create_directory_symlink(folderOnServer, linked.File("DataQuorvel"));
    Expect(u8"už používá jiný spuštěný program");
    CFakturaAplikace& started = Start(linked);
    EXPECT_EQ(nullptr, started.gMainWindow);
    EXPECT_EQ(1, started.endStatus);
    EXPECT_EQ(1u, responder.Boxes().size());
    const std::string text = responder.Boxes().empty() ? std::string() : responder.Boxes()[0].textUtf8;
    EXPECT_EQ(0u, text.find(u8"Databázi " + fs::canonical(company).string() +
                            u8" už používá jiný spuštěný program (firebird, proces "))
        << text;
    responder.Clear();
    Stop();

    EXPECT_EQ(filesWere, apptest::FilesAndTimes(folderOnServer));
    EXPECT_TRUE(bytesWere == apptest::FolderFiles(folderOnServer)) << "the server's folder was written";
    EXPECT_FALSE(fs::exists(linked.File("globParam.dw")));
    working->Disconnect();
}

} // namespace
