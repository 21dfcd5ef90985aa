// The start-up offscreen on a data folder of its own with the embedded engine: the first start,
// a second start that writes nothing, damaged station files, and the set-up paths of the
// connection check.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "AppFixture.h"
#include "DwFixture.h"
#include "FbTestSupport.h"
#include "PageListCommands.h"
#include "SqlFixture.h"
#include "StartFixture.h"
#include "app/AppGlobals.h"
#include "app/CFakturaAplikace.h"
#include "app/CompanyDatabase.h"
#include "app/OwnPictures.h"
#include "app/PasswordHash.h"
#include "app/QuorvelFBManager.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "app/UserRights.h"
#include "app/UvodniScreen.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceFormFields.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/files.h"
#include "plat/folderlock.h"
#include "plat/testing.h"
#include "plat/testtools.h"
#include "plat/ui.h"
#include "plat/uithread.h"
#include "store/EnginePageScan.h"
#include "store/EngineSession.h"
#include "store/QuorvelConf.h"
#include "ui/QuorvelInputBox.h"
#include "ui/Resources.h"

extern char** environ;

namespace apptest {
namespace {

// The splash as a user sees it: 382 x 249 pixels, its progress band inside the window, every
// progress line of the start-up narrower than the band's text room, and the line staying in its band
// when the window paints its picture again.
TEST_F(StartTest, TheSplashKeepsItsProgressLineOverItsPicture) {
    std::ofstream(SPLASH_PICTURE_FILE, std::ios::binary) << SplashPictureBmp();
    auto* splash = new UvodniScreen();
    const HWND handle = splash->m_hWnd;
    splash->ShowWindow(SW_SHOWNORMAL);
    plat::PumpMessages();
    EXPECT_EQ("", plat::LayoutFaultText(splash));
    RECT outer, client;
    splash->GetWindowRect(&outer);
    splash->GetClientRect(&client);
    EXPECT_EQ(382, outer.right - outer.left);
    EXPECT_EQ(249, outer.bottom - outer.top);
    EXPECT_LE(370, client.right);
    EXPECT_LE(235, client.bottom);
    {
        CClientDC dc(splash);
        for (const char* line : {"Inicializace prostředí", "Inicializace globálních datových souborů"})
            EXPECT_LT(dc.GetTextExtent(CString(line)).cx, 355 - 15) << line;
    }
    splash->WriteProgress("Inicializace prostředí", RECT{10, 210, 370, 235}, RECT{15, 215, 355, 235});
    splash->Invalidate(TRUE);
    const plat::Pixels image = plat::Grab(splash);
    EXPECT_GT(image.CountColor(RECT{15, 215, 200, 235}, RGB(0, 0, 0), 60), 40) << "the text in the band";
    if (::IsWindow(handle))
        splash->DestroyWindow();
}

TEST_F(StartTest, FirstStartOpensTheMainWindowOnNewDatabasesAndASecondStartWritesNothing) {
    CFakturaAplikace& first = Start();
    ASSERT_NE(nullptr, first.gMainWindow);
    EXPECT_EQ(first.gMainWindow, first.m_pMainWnd);
    EXPECT_EQ(U("Data: Hlavní firma"), Caption());
    EXPECT_EQ(nullptr, first.data.gToolWindowTable.splash);
    EXPECT_EQ(U("Hlavní firma"), U(gCompanyName));
    for (QuorvelDw* GlobalTables::*member : kGlobalStoreMembers)
        EXPECT_NE(nullptr, first.tables.*member);
    EXPECT_NE(-1, first.settings.gVatPayer);
    EXPECT_TRUE(fs::is_regular_file(folder.File("DataQuorvel/Source/DATAQUORVELSOURCE.FDB")));
    EXPECT_TRUE(fs::is_regular_file(folder.File("quorvel.bmp")));
    // The first company finds a working invoice file copied from the template, and its form keeps
    // the next number of the invoice series there.
    InvoiceFormRecord numbered = NewCompanyInvoice();
    EXPECT_EQ(WorkingInvoiceFileBytes(numbered), FileBytes(folder.File("Data/source/zodedev.dtw")));
    numbered.number = 1;
    numbered.seriesCode = MakeStoredText("FA");
    numbered.numberShown = true; // shown, not taken
    EXPECT_EQ(WorkingInvoiceFileBytes(numbered), FileBytes(folder.File(U("Data/Hlavní firma/zodedev.dtw"))));
    // The application login reads the company's tables: the first start granted its rights.
    EXPECT_GT(first.tables.gPrintTexts->recordCount, 0);
    EXPECT_FALSE(first.tables.gStoreAdresy->fbSql->readFailed);
    Stop();

    const auto files = StationFiles(folder.Path());
    IBPP::Database list = IBPP::DatabaseFactory("", folder.File("DataQuorvel/SEZNAMUCETNICHJEDNOTEK.FDB"),
                                                "SYSDBA", "", "", "WIN1250", "");
    list->Connect();
    const auto companies = Rows(list, "SELECT * FROM SEZNAMUJ ORDER BY INDEXZAZNAMU");
    list->Disconnect();
    EXPECT_EQ(1u, companies.size());
    IBPP::Database company = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA",
                                                   "", "", "WIN1250", "");
    company->Connect();
    const auto parameters = Rows(company, "SELECT * FROM PARAMETRY ORDER BY INDEXZAZNAMU");
    const auto valuation = Rows(company, "SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU");
    company->Disconnect();

    CFakturaAplikace& second = Start();
    ASSERT_NE(nullptr, second.gMainWindow);
    EXPECT_EQ(U("Data: Hlavní firma"), Caption());
    Stop();
    EXPECT_EQ(files, StationFiles(folder.Path()));
    list->Connect();
    EXPECT_EQ(companies, Rows(list, "SELECT * FROM SEZNAMUJ ORDER BY INDEXZAZNAMU"));
    list->Disconnect();
    company->Connect();
    EXPECT_EQ(parameters, Rows(company, "SELECT * FROM PARAMETRY ORDER BY INDEXZAZNAMU"));
    EXPECT_EQ(valuation, Rows(company, "SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU"));
    company->Disconnect();
}

TEST_F(StartTest, ADeletedStationFileIsCopiedAgainFromTheTemplates) {
    CopyPrepared();
    const fs::path quick = folder.File(U("Data/Hlavní firma/rychlotisk.dw"));
    fs::remove(quick);
    ASSERT_NE(nullptr, Start().gMainWindow);
    EXPECT_EQ(FileBytes(folder.File("Data/source/rychlotisk.dw")), FileBytes(quick));
}

// A working file of the form that cannot be read whole (cut short, damaged, empty): the start
// tells it in one box that names the file and where it is kept, keeps it beside with its bytes
// under a name no later damaged copy takes, and the form starts empty in a fresh working file.
TEST_F(StartTest, AWorkingFileThatCannotBeReadWholeIsToldKeptBesideAndTheFormStartsEmpty) {
    CopyPrepared();
    const fs::path companyFolder = folder.File(U("Data/Hlavní firma"));
    const std::string working = (companyFolder / "zodedev.dtw").string();
    InvoiceFormRecord left = NewCompanyInvoice();
    left.number = 2024017;
    left.customerText = MakeStoredText("Pila a syn - Brno");
    left.items[0].name = MakeStoredText("Pila");
    left.items[0].flags = ITEM_SELECTED;
    const std::string whole = WorkingInvoiceFileBytes(left);
    const struct {
        const char* what;
        std::string bytes;
        const char* found; // what the box says of the file
    } cases[] = {
        {"cut inside the items", whole.substr(0, whole.size() / 2), "je poškozený nebo zkrácený"},
        {"a text longer than the file", std::string("\xFF\xFF\xFF\x7F", 4) + whole.substr(4),
         "je poškozený nebo zkrácený"},
        {"empty", "", "je prázdný"},
    };
    std::set<fs::path> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(working, std::ios::binary | std::ios::trunc) << c.bytes;
        responder.Answer(U("Pracovní soubor hlavního formuláře"), IDOK);
        CFakturaAplikace& started = Start();
        ASSERT_NE(nullptr, started.gMainWindow);
        ASSERT_EQ(1u, responder.Boxes().size());
        const std::string box = responder.Boxes()[0].textUtf8;
        responder.Clear();
        EXPECT_EQ(0u, box.find(U("Pracovní soubor hlavního formuláře ") + working + " " + U(c.found))) << box;
        // The file kept beside with its bytes, under a name of its own.
        fs::path now;
        for (const auto& entry : fs::directory_iterator(companyFolder))
            if (entry.path().filename().string().rfind(std::string("zodedev.dtw") + DAMAGED_WORKING_FILE_MARK,
                                                       0) == 0 &&
                !kept.count(entry.path()))
                now = entry.path();
        ASSERT_FALSE(now.empty()) << "no file kept beside";
        kept.insert(now);
        EXPECT_EQ(c.bytes, FileBytes(now));
        EXPECT_NE(std::string::npos, box.find(U("uschován beze změny jako ") + now.string() + ".")) << box;
        // The form starts empty, as a new invoice that only shows its series' number, and so does
        // its working file.
        const InvoiceFormRecord& shown = started.data.gCurrentInvoice;
        EXPECT_TRUE(shown.numberShown);
        EXPECT_EQ("", shown.customerText.text.str());
        EXPECT_EQ("", shown.items[0].name.text.str());
        EXPECT_EQ("", started.gMainWindow->FieldText(ItemNameField(1)).str());
        InvoiceFormRecord read;
        ASSERT_EQ(0, LoadWorkingInvoiceFile(read, started.data.gLocalDataFolder));
        EXPECT_TRUE(read.numberShown);
        EXPECT_EQ("", read.customerText.text.str());
        EXPECT_EQ("", read.items[0].name.text.str());
        Stop();
    }
    EXPECT_EQ(3u, kept.size());
}

TEST_F(StartTest, AfterARestartTheRowButtonsShowTheWarehouseTheRowsActIn) {
    CopyPrepared();
    CFakturaAplikace& first = Start();
    ASSERT_NE(nullptr, first.gMainWindow);
    first.gMainWindow->SendMessage(WM_COMMAND, CMD_ITEM_SOURCE_WAREHOUSE, 0);
    plat::PumpMessages();
    dwtest::FinishSaves();
    Stop();
    CFakturaAplikace& second = Start();
    ASSERT_NE(nullptr, second.gMainWindow);
    CHlavniOkno& form = *second.gMainWindow;
    EXPECT_EQ("S", form.itemSourceLetter.str());
    for (QuorvelCButton& row : form.rowButtons) {
        CString caption;
        row.GetWindowText(caption);
        EXPECT_EQ("S", caption.str());
    }
    // The warehouse's source button is the lit one.
    EXPECT_EQ(RGB(243, 242, 201), form.stockSourceButton.backgroundColor);
    EXPECT_EQ(RGB(176, 237, 220), form.priceListSourceButton.backgroundColor);
}

TEST_F(StartTest, AdminWithoutPasswordIsSignedInAtOnceOtherwiseTheSignInHoldsTheMainWindow) {
    CopyPrepared();
    gUserName = " ";
    CFakturaAplikace& plain = Start();
    ASSERT_NE(nullptr, plain.gMainWindow);
    EXPECT_EQ("Admin", gUserName.str());
    EXPECT_EQ(1, gRightAdministrace);
    EXPECT_FALSE(plain.gMainWindow->InModalState());
    Stop();

    IBPP::Database company = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA",
                                                   "", "", "WIN1250", "");
    company->Connect();
    fbtest::Exec(company, "UPDATE USERS_QV SET PASSWORD = '" + HashPassword("heslo1").str() +
                              "' WHERE USERNAME = 'Admin'");
    company->Disconnect();
    gUserName = " ";
    CFakturaAplikace& guarded = Start();
    ASSERT_NE(nullptr, guarded.gMainWindow);
    EXPECT_EQ(" ", gUserName.str());
    // The sign-in window holds the main window until a user signs in.
    EXPECT_TRUE(guarded.gMainWindow->InModalState());
}

// A station file or the settings file cut short or overwritten: one box names the file, what was
// found, that the program ends and what to do; the start ends with status 1, the file untouched.
TEST_F(StartTest, ADamagedFileShowsItsMessageAndTheProgramEndsWithTheFileUntouched) {
    struct Case {
        const char* file;
        bool managerMade;
        bool cut;          // cut short, else its head's column count overwritten
        const char* found; // UTF-8
    } cases[] = {{"Data/Hlavní firma/obdobi.dw", true, true, "je zkrácený"},
                 {"Data/Hlavní firma/obdobi.dw", true, false, "není hlavička tabulky"},
                 {"Data/Hlavní firma/Sklad/ObdobiSklad.dw", true, true, "je zkrácený"},
                 {"globParam.dw", false, true, "je zkrácený"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.cut ? " cut" : " overwritten"));
        fs::remove_all(folder.Path() + "/Data");
        fs::remove(folder.File("globParam.dw"));
        fs::copy(PreparedFolder(), folder.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path path = folder.File(U(c.file));
        std::string bytes = FileBytes(path);
        if (c.cut)
            bytes.resize(bytes.size() - 3);
        else
            bytes.replace(112, 4, "\xff\xff\xff\x7f");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        CFakturaAplikace& started = Start();
        EXPECT_EQ(nullptr, started.gMainWindow);
        EXPECT_EQ(nullptr, started.m_pMainWnd);
        EXPECT_EQ(1, started.endStatus);
        EXPECT_EQ(c.managerMade, gFbManager != nullptr);
        EXPECT_EQ(bytes, FileBytes(path));
        const auto boxes = responder.Boxes();
        ASSERT_EQ(1u, boxes.size());
        for (const std::string& fragment :
             {path.filename().string(), U(c.found), U("Program se nyní ukončí a soubor nezmění"),
              U("zálohy stanice")})
            EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(fragment))
                << fragment << " in " << boxes[0].textUtf8;
        responder.Clear();
        Stop();
    }
}

// A company database whose data page was overwritten (its header whole, so it carries the
// program's mark): the check reads every page first and refuses it in one box that names the file,
// the page, that nothing was written and the backup to restore; the start ends with status 1 and
// the file keeps its bytes (no attachment ever wrote into it).
TEST_F(StartTest, ACompanyDatabaseWithADamagedPageIsRefusedBeforeAnythingWritesIntoIt) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    std::string bytes = FileBytes(company);
    const size_t pageSize = 4096;
    // The last data page (type 5) of the file: a table the start reads.
    size_t damaged = 0;
    for (size_t page = 1; (page + 1) * pageSize <= bytes.size(); ++page)
        if (bytes[page * pageSize] == 5)
            damaged = page;
    ASSERT_GT(damaged, 0u);
    for (size_t i = 0; i < pageSize; ++i)
        bytes[damaged * pageSize + i] = static_cast<char>(0x5a ^ (i * 7));
    std::ofstream(company, std::ios::binary | std::ios::trunc) << bytes;

    CFakturaAplikace& started = Start();
    EXPECT_EQ(nullptr, started.gMainWindow);
    EXPECT_EQ(nullptr, started.m_pMainWnd);
    EXPECT_EQ(1, started.endStatus);
    EXPECT_TRUE(bytes == FileBytes(company));
    const auto boxes = responder.Boxes();
    ASSERT_EQ(1u, boxes.size());
    for (const std::string& fragment : {company, U("stránka č. ") + std::to_string(damaged),
                                        U("do souboru nic nezapíše"), U("obnovte poslední zálohu")})
        EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(fragment))
            << fragment << " in " << boxes[0].textUtf8;
    EXPECT_EQ(std::string::npos, boxes[0].textUtf8.find("corrupt")) << boxes[0].textUtf8;
    responder.Clear();
}

// Damage inside a data page that leaves the page's header whole (its record slots overwritten):
// the engine meets it when the start reads the tables. One box tells the damaged database in
// Czech, nothing is upgraded and the start ends with status 1 and no window.
TEST_F(StartTest, ADamagedTableFoundWhileTheStartReadsEndsTheStartInOneBox) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    // The payment methods: a table the start reads whole, with records in every new company.
    IBPP::Database db = fbtest::AttachEmbedded(company);
    const int relation = std::stoi(fbtest::Scalar(
        db, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ZPUSOBUHRADY'"));
    db->Disconnect();
    ASSERT_TRUE(fbtest::WaitUntilClosedHere(company));
    std::string bytes = FileBytes(company);
    const size_t pageSize = 4096;
    // The table's first data page with records; its slots (offset and length of each record) from
    // byte 24. Each slot keeps its offset, its length is cut to the 13 bytes of the record's
    // header: every record then unpacks shorter than its format, which the engine reports when it
    // reads the record. (A slot pointing outside the page is no sure damage: the engine reads its
    // record header from whatever memory lies there and may skip the record without a word.)
    size_t damaged = 0;
    for (size_t page = 1; (page + 1) * pageSize <= bytes.size() && damaged == 0; ++page) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&bytes[page * pageSize]);
        if (p[0] == 5 && (p[20] | p[21] << 8) == relation && (p[22] | p[23] << 8) > 0)
            damaged = page;
    }
    ASSERT_GT(damaged, 0u);
    char* page = &bytes[damaged * pageSize];
    const int records = static_cast<unsigned char>(page[22]) | static_cast<unsigned char>(page[23]) << 8;
    for (int slot = 0; slot < records; ++slot) {
        page[24 + 4 * slot + 2] = 13;
        page[24 + 4 * slot + 3] = 0;
    }
    std::ofstream(company, std::ios::binary | std::ios::trunc) << bytes;

    responder.Answer(U("je poškozená"), IDOK);
    CFakturaAplikace& started = Start();
    EXPECT_EQ(nullptr, started.gMainWindow);
    EXPECT_EQ(nullptr, started.m_pMainWnd);
    EXPECT_EQ(1, started.endStatus);
    const auto boxes = responder.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(U("Chyba databáze"), boxes[0].captionUtf8);
    EXPECT_NE(std::string::npos, boxes[0].textUtf8.find(U("Databáze ") + company + U(" je poškozená")))
        << boxes[0].textUtf8;
    responder.Clear();
}

// Another station stores the town of a customer after this station's address book read it; the
// user types the town and takes it with Enter or Tab, and while "Změna z jiné stanice" stands the
// program is asked to end (its tables go with the main window, the book with them). The answer is
// carried out all the same: Ano stores the user's town, Ne keeps the other station's.
TEST_F(StartTest, TheAnswerAboutAnotherStationsChangeIsCarriedOutWhenTheProgramEndsMeanwhile) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    const auto sql = [&](const std::string& statement) {
        IBPP::Database db = fbtest::AttachEmbedded(company);
        fbtest::Exec(db, statement);
        db->Disconnect();
    };
    const auto town = [&] {
        IBPP::Database db = fbtest::AttachEmbedded(company);
        const std::string value = fbtest::Scalar(db, "SELECT OBEC FROM ADRESY WHERE INDEXZAZNAMU = 41");
        db->Disconnect();
        return value;
    };
    sql("INSERT INTO ADRESY (NAZEVFIRMY, PSCODB, OBEC, INDEXZAZNAMU) VALUES ('Alfa', '60200', 'Brno', 41)");
    for (const auto& [key, answer] :
         {std::pair<UINT, int>{VK_RETURN, IDYES}, {VK_RETURN, IDNO}, {VK_TAB, IDYES}, {VK_TAB, IDNO}}) {
        SCOPED_TRACE(std::string(key == VK_RETURN ? "Enter, " : "Tab, ") + (answer == IDYES ? "Ano" : "Ne"));
        sql("UPDATE ADRESY SET OBEC = 'Brno' WHERE INDEXZAZNAMU = 41");
        responder.AnswerInsideModalLoop();
        CFakturaAplikace& started = Start();
        ASSERT_NE(nullptr, started.gMainWindow);
        started.gMainWindow->OpenCustomerAddressBook();
        plat::PumpMessages();
        auto* book = dynamic_cast<QuorvelWndPageList*>(started.gMainWindow->AddressBookWindow());
        ASSERT_NE(nullptr, book);
        book->SelectRecordByIndex(41);
        sql("UPDATE ADRESY SET OBEC = 'Plzen' WHERE INDEXZAZNAMU = 41");

        responder.Answer(U("mezitím změnila jiná stanice"), answer);
        ASSERT_TRUE(formtest::TypeIntoPanelField(*book, book->valueFields[6], "Kolin"));
        plat::KeyPress(&book->valueFields[6], key);
        plat::PostToUiThread([&started] { started.EndOnRequest(); });
        plat::PumpMessages();
        plat::PumpMessages();
        EXPECT_EQ(nullptr, plat::FindWindowOfType<CHlavniOkno>());
        EXPECT_EQ(1u, responder.Boxes().size());
        EXPECT_TRUE(responder.PendingAnswers().empty());
        responder.Clear();
        Stop();
        EXPECT_EQ(answer == IDYES ? "Kolin" : "Plzen", town());
    }
}

TEST_F(StartTest, ADatabaseLeftByAKilledProgramIsValidatedBeforeTheTablesAreRead) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    std::ofstream(folder.File(ENGINE_SESSION_MARKER)) << company << "\n";
    CFakturaAplikace& started = Start();
    ASSERT_NE(nullptr, started.gMainWindow);
    EXPECT_FALSE(EngineDatabaseOwesValidation(company));
    // The running program's marker lists what it opened, relative to the data folder; its clean
    // end removes it.
    const std::string listed = FileBytes(folder.File(ENGINE_SESSION_MARKER));
    EXPECT_NE(std::string::npos, listed.find("DataQuorvel/DATAQUORVEL.FDB\n")) << listed;
    EXPECT_EQ(std::string::npos, listed.find(folder.Path())) << listed;
    Stop();
    EXPECT_FALSE(fs::exists(folder.File(ENGINE_SESSION_MARKER)));
}

// A program killed while it wrote into the company database (its marker left listing it) leaves
// pages that the page inventory counts in use but that were never written. The start after the
// crash validates the file and opens it; so does a later start that meets such pages, with no box:
// they are no damage.
TEST_F(StartTest, ACompanyFileLeftWithPagesNeverWrittenOpensAtTheStartAfterTheCrashAndTheNext) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    const std::string insert =
        "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES (LPAD('', 150, 'y'), :I)";
    ASSERT_TRUE(dwtest::KillWriterLeavingPagesUnwritten(company, insert));
    std::ofstream(folder.File(ENGINE_SESSION_MARKER)) << company << "\n";
    for (const char* start : {"after the crash", "the next"}) {
        SCOPED_TRACE(start);
        // The validation after the crash sometimes gives such pages back; the next start then
        // meets those of another killed writer, as a check that left them would leave the file.
        if (ScanEngineFilePages(company).unwrittenInUse == 0) {
            ASSERT_TRUE(dwtest::KillWriterLeavingPagesUnwritten(company, insert));
        }
        CFakturaAplikace& started = Start();
        EXPECT_NE(nullptr, started.gMainWindow);
        EXPECT_FALSE(EngineDatabaseOwesValidation(company));
        Stop();
        EXPECT_FALSE(fs::exists(folder.File(ENGINE_SESSION_MARKER)));
    }
}

// A start on a full disk cannot write the session marker: it says so once, in a box that names the
// marker, its disk and what to do, and goes on to the main window; the marker stays empty. Ended
// then as a killed program ends (the child process goes without the program's end), it leaves
// that empty marker, and the next start checks every database of the data folder: an index that
// was damaged meanwhile is built again, with no box.
TEST_F(StartTest, AMarkerThatCannotBeWrittenIsToldOnceAndItsEmptyFileMakesTheNextStartCheck) {
    CopyPrepared();
    const std::string company = folder.File("DataQuorvel/DATAQUORVEL.FDB");
    const std::string marker = folder.File(ENGINE_SESSION_MARKER);
    const int addresses = FillAddresses(company);
    ASSERT_TRUE(fbtest::WaitUntilClosedHere(company));
    const int child = plat::RunWithFolderOnOwnDisk(
        folder.Path().c_str(),
        [&] {
            const int failedBefore = FailedParts();
            if (!plat::FillDisk(folder.Path().c_str()))
                return 3;
            responder.Answer(u8"nelze zapsat", IDOK);
            CFakturaAplikace& started = Start();
            EXPECT_NE(nullptr, started.gMainWindow);
            std::string shown;
            for (const auto& box : responder.Boxes())
                shown += box.textUtf8 + "\n";
            EXPECT_EQ(1u, responder.Boxes().size()) << shown;
            for (const std::string& fragment :
                 {u8"Soubor " + marker + u8" nelze zapsat",
                  u8"na disku se složkou " + folder.Path() + u8" není volné místo (disk je plný)",
                  std::string(u8"Uvolněte místo na disku")})
                EXPECT_NE(std::string::npos, shown.find(fragment)) << shown;
            EXPECT_TRUE(fs::exists(marker));
            EXPECT_EQ("", FileBytes(marker));
            responder.Clear();
            std::fflush(nullptr);
            return FailedParts() > failedBefore ? 1 : 0;
        },
        FolderSize(folder.Path()) + (2u << 20));
    if (child == -1)
        GTEST_SKIP() << "no private mount and no write filter on this system";
    ASSERT_EQ(0, child) << "the child's failures are above";

    // The killed program's marker as it left it, and an index damaged since.
    std::ofstream(marker, std::ios::trunc).close();
    ASSERT_TRUE(fbtest::DamageIndexPage(company, addresses));
    CString found;
    ASSERT_EQ(ValidationOutcome::damaged, ValidateEmbeddedDatabase(company, found));
    CFakturaAplikace& started = Start();
    ASSERT_NE(nullptr, started.gMainWindow);
    EXPECT_FALSE(EngineDatabaseOwesValidation(company));
    Stop();
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(ValidationOutcome::whole, ValidateEmbeddedDatabase(company, found)) << found.str();
    IBPP::Database db = fbtest::AttachEmbedded(company);
    EXPECT_EQ("Firma 700", fbtest::Scalar(db, "SELECT NAZEVFIRMY FROM ADRESY WHERE INDEXZAZNAMU = 1700"));
    db->Disconnect();
}

TEST_F(StartTest, AProblemBeforeTheStartIsShownInABoxAndEndsWithItsStatus) {
    responder.Answer(U("Do datové složky /srv/data nelze zapisovat"), IDOK);
    char name[] = "quorvel";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(1, EndWithStartProblem(1, argv,
                                     StartProblem{1, "Do datové složky /srv/data nelze zapisovat: "
                                                     "systém souborů je jen pro čtení."}));
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ(U(PROGRAM_CAPTION), responder.Boxes()[0].captionUtf8);
    responder.Clear();
}

// The program itself, asked to end by SIGTERM while it starts or runs on the embedded engine: it
// writes the working file from its form, closes its databases and ends with status 0, as on
// "Konec".
TEST(ProgramEnd, SigtermEndsTheProgramAsKonecDoes) {
    fbtest::PrepareLockFolder();
    fbtest::TempFolder data;
    const std::string marker = data.File(ENGINE_SESSION_MARKER);
    const std::string working = data.File(U("Data/Hlavní firma/zodedev.dtw"));
    const std::string dataArg = "--data=" + data.Path();
    char* argv[] = {const_cast<char*>(QV_PROGRAM), const_cast<char*>(dataArg.c_str()), nullptr};
    pid_t program = -1;
    ASSERT_EQ(0, posix_spawn(&program, QV_PROGRAM, nullptr, nullptr, argv, environ));
    // The company's tables are open once the marker lists the company database; the first start
    // makes the databases first.
    bool open = false;
    for (int wait = 0; wait < 1800 && !open; ++wait) {
        open = FileBytes(marker).find("DATAQUORVEL.FDB") != std::string::npos && fs::exists(working);
        if (!open)
            usleep(100000);
    }
    ASSERT_TRUE(open) << "the program did not open its company";
    const auto asked = fs::file_time_type::clock::now();
    ASSERT_EQ(0, kill(program, SIGTERM));
    int status = -1;
    for (int wait = 0; wait < 600; ++wait) {
        if (waitpid(program, &status, WNOHANG) == program)
            break;
        usleep(100000);
    }
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
        FAIL() << "the program did not end on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The end wrote the working file from the form.
    EXPECT_GE(fs::last_write_time(working), asked);
    // A clean end: no marker asks the next start for a validation.
    EXPECT_FALSE(fs::exists(marker));
    IBPP::Database company =
        IBPP::DatabaseFactory("", data.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA", "", "", "WIN1250", "");
    company->Connect();
    EXPECT_EQ("1", fbtest::Scalar(company, "SELECT COUNT(*) FROM PARAMFIRMA"));
    company->Disconnect();
}

TEST_F(StartTest, AMissingDatabaseAsksForTheServerNameAndCreatesNothing) {
    CopyPrepared();
    fs::remove(folder.File("DataQuorvel/DATAQUORVEL.FDB"));
    responder.Answer("nebyla nalezena", IDOK);
    ExpectManagerPrompt(Start());
    EXPECT_FALSE(fs::exists(folder.File("DataQuorvel/DATAQUORVEL.FDB")));
}

TEST_F(StartTest, AClosedPortShowsTheExtraBoxBeforeTheServerNameQuestion) {
    CopyPrepared();
    std::ofstream(folder.File("IPAdress.cfg")) << "127.0.0.1/1";
    responder.Answer("Server 127.0.0.1/1 ", IDOK);
    responder.Answer(U("Server s názvem 127.0.0.1/1"), IDOK);
    ExpectManagerPrompt(Start());
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_NE(std::string::npos, responder.Boxes()[1].textUtf8.find("https://www.quorvel.cz/stazeni"));
    EXPECT_EQ(U("Připojení klientské části aplikace k datům"), responder.Boxes()[1].captionUtf8);
}

// A company database on a server that takes the connection and never answers: after the
// attach's bound one box names the server, the cause and what to do, and the start ends with
// status 1 and no window. The attach left waiting ends once the server closes.
TEST_F(StartTest, AnAttachThatDoesNotAnswerShowsItsBoxAndEndsTheStart) {
    CopyPrepared();
    fbtest::SilentServer server;
    std::ofstream(folder.File("IPAdress.cfg")) << server.Name();
    const auto before =
        IBPP::SetAttachAnswerBound(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
    responder.Answer(U("neodpověděla"), IDOK);
    CFakturaAplikace& started = Start();
    IBPP::SetAttachAnswerBound(before.first, before.second);
    EXPECT_EQ(nullptr, started.gMainWindow);
    EXPECT_EQ(nullptr, started.m_pMainWnd);
    EXPECT_EQ(1, started.endStatus);
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find("server " + server.Name()));
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(U("Požádejte správce serveru")));
    responder.Clear();
    server.Close();
    for (int wait = 0; wait < 600 && IBPP::AnAttachHangs(); ++wait)
        usleep(100000);
    EXPECT_FALSE(IBPP::AnAttachHangs());
}

// A data folder whose lock the system cannot take (here a folder has the lock file's name) is
// used without it: the start says so in one box and goes on to the main window.
TEST_F(StartTest, AFolderThatCannotBeLockedIsToldOnceAndTheStartGoesOn) {
    CopyPrepared();
    fs::remove(folder.File(plat::FOLDER_LOCK_FILE));
    fs::create_directory(folder.File(plat::FOLDER_LOCK_FILE));
    const StartProblem problem = PrepareProgramStart(folder.Path(), ProgramFolder());
    EXPECT_EQ(0, problem.exitCode);
    Enter(folder.Path()); // the test's settings again
    responder.Answer(U("nelze zamknout"), IDOK);
    CFakturaAplikace& started = Start(problem.notice);
    EXPECT_NE(nullptr, started.gMainWindow);
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(U("Datovou složku ") + folder.Path()));
    responder.Clear();
}

TEST_F(StartTest, TheReloadReadsTheOtherCompanyUnderANewManagerWhileAStationSaveRuns) {
    CopyPrepared();
    fs::copy_file(folder.File("DataQuorvel/DATAQUORVEL.FDB"), folder.File("DataQuorvel/DATAQUORVEL2.FDB"));
    {
        IBPP::Database second = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL2.FDB"),
                                                      "SYSDBA", "", "", "WIN1250", "");
        second->Connect();
        fbtest::Exec(second, "INSERT INTO ADRESY (NAZEVFIRMY, INDEXZAZNAMU) VALUES ('Jen ve druhe', 777777)");
        second->Disconnect();
    }
    CFakturaAplikace& started = Start();
    ASSERT_NE(nullptr, started.gMainWindow);
    const HWND oldManager = gFbManager->m_hWnd;
    QuorvelDw* settings = started.tables.gStoreGlobParam;
    settings->currentPosition = 0;
    settings->SetCurrentRecordTexts({"Druhá firma"}, {0});
    settings->currentPosition = 1;
    settings->SetCurrentRecordTexts({"DATAQUORVEL2.FDB"}, {0});
    started.data.gLocalDataFolder = LocalDataFolderFor("Druhá firma");
    started.data.gWarehouseDataFolder = started.data.gLocalDataFolder + "Sklad\\";
    started.tables.gStoreObdobi->Save(); // the re-load deletes the store while its save may run

    EXPECT_TRUE(started.ReloadGlobalTables());
    EXPECT_FALSE(::IsWindow(oldManager));
    ASSERT_NE(nullptr, gFbManager);
    EXPECT_EQ(static_cast<QuorvelFBManagerCore*>(gFbManager), started.tables.gFbManager);
    EXPECT_EQ(nullptr, started.data.gToolWindowTable.splash);
    EXPECT_GE(started.tables.gStoreAdresy->FindPosition(777777), 0);
    EXPECT_TRUE(fs::is_regular_file(folder.File(U("Data/Druhá firma/obdobi.dw"))));
}

TEST_F(StartTest, AnOlderServerGetsThePackageManagersAdviceAndNoWindow) {
    LoadQuorvelConfText(kConf);
    app = std::make_unique<CFakturaAplikace>();
    gFbManager = new QuorvelFBManager("C:\\DataQuorvel", "DATAQUORVEL.FDB");
    app->tables.gFbManager = gFbManager;
    responder.Answer(U("správcem balíčků"), IDOK);
    app->FollowConnectionResult(FB_CONNECTION_OLD_SERVER);
    EXPECT_EQ(nullptr, app->m_pMainWnd);
    EXPECT_EQ(nullptr, app->gMainWindow);
    EXPECT_FALSE(gFbManager->IsWindowVisible());
}

// The start on the loopback server (FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD, FB_TEST_DIR);
// skipped without it. The station names the server in "IPAdress.cfg"; the company database and
// the list of companies lie on the server, the application's logins do not exist yet.
class ServerStartTest : public StartTest {
protected:
    void SetUp() override {
        server = dwtest::Env("FB_TEST_SERVER");
        if (server.empty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
        StartTest::SetUp();
        admin = dwtest::Env("FB_TEST_USER");
        password = dwtest::Env("FB_TEST_PASSWORD");
        const std::string top = dwtest::Env("FB_TEST_DIR");
        suffix = std::to_string(getpid() % 100000);
        dir = top + "/start_" + suffix;
        fs::create_directory(dir);
        struct stat owner {};
        stat(top.c_str(), &owner);
        ASSERT_EQ(0, chown(dir.c_str(), owner.st_uid, owner.st_gid));
        appUser = "QVA" + suffix;
        secondUser = "QVB" + suffix;
        ASSERT_NO_FATAL_FAILURE(PrepareServerStation(folder, server, admin, password, dir));
        UseAdminPassword(password);
    }
    void TearDown() override {
        if (server.empty())
            return;
        StartTest::TearDown();
        try {
            IBPP::Service service = IBPP::ServiceFactory(server, admin, password);
            service->Connect();
            for (const std::string& user : {appUser, secondUser})
                try {
                    service->RemoveUser(user);
                } catch (const IBPP::Exception&) {
                }
        } catch (const IBPP::Exception&) {
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void UseAdminPassword(const std::string& adminPassword) {
        UseServerLogins(admin, adminPassword, appUser, secondUser);
    }

    std::string server, admin, password, suffix, dir, appUser, secondUser;
};

TEST_F(ServerStartTest, NewLoginsAreCreatedAndGrantedBeforeTheTablesAreRead) {
    CFakturaAplikace& started = Start();
    ASSERT_NE(nullptr, started.gMainWindow);
    // The loopback server counts as local, on any port.
    EXPECT_EQ(U("Data: Hlavní firma"), Caption());
    // Without the grants the application login could read none of the company's tables.
    for (QuorvelDw* GlobalTables::*member : kGlobalStoreMembers) {
        QuorvelDw* store = started.tables.*member;
        ASSERT_NE(nullptr, store);
        if (store->fbSql) {
            EXPECT_FALSE(store->fbSql->readFailed) << store->GetTableName().str();
        }
    }
    EXPECT_GT(started.tables.gPrintTexts->recordCount, 0);
}

TEST_F(ServerStartTest, AWrongAdministratorPasswordOpensTheManagersPasswordPrompt) {
    UseAdminPassword("chybne-heslo");
    responder.Answer(U("Chybné uživatelské jméno nebo heslo"), IDOK);
    // Code 6301 reached the manager: its password box is open.
    ExpectManagerPrompt(Start());
}

} // namespace
} // namespace apptest
