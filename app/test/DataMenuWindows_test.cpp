// The "Data" and "Síť" commands, the conversion windows and the folder tree with its pickers,
// driven offscreen on a copy of the template database and temporary folder trees.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "AdminWindowFixture.h"
#include "DwFixture.h"
#include "app/Conversion.h"
#include "app/ConversionWindows.h"
#include "app/DataMenuCommands.h"
#include "app/FolderTree.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/thread.h"
#include "store/QuorvelFBManagerCore.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;
using apptest::Read;
using apptest::Write;

namespace {

// Runs the menu commands against an embedded copy of the database. A test that has to get past the
// access check sets gRightZalohovani to 1 itself, and the boxes a command shows are announced with
// Expect before the command is called.
class DataMenuTest : public apptest::AdminWindowTest {
protected:
    // The base goes first because the folder, the main window and the company store used here come
    // from it.
    void SetUp() override {
        AdminWindowTest::SetUp();
        manager = std::make_unique<QuorvelFBManagerCore>(folder.Path().c_str(), "firma.fdb");
        // An empty server name stands for the embedded engine, so this station counts as the
        // server and may both back up and restore.
        manager->settings->server = "";
        context.frame = mainWindow;
        context.manager = manager.get();
        context.companyStore = Company();
        context.databaseFileName = "firma.fdb";
        gUserName = "Eva";
    }
    // The conversion globals outlive a test. In ConversionWindowTest they hold a pointer to a
    // member and lambdas that capture the fixture, so they are emptied before the object goes
    // away.
    void TearDown() override {
        gConversionContext = ConversionContext();
        gConversionSource = CONVERSION_NONE;
        AdminWindowTest::TearDown();
    }
    // Runs one query on a connection of its own, closed again (a restore counts attachments).
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        // The rows are plain strings held by the vector, so they stay usable after the connection
        // is closed on the next line.
        auto rows = apptest::Rows(Db(), sql);
        db->Disconnect();
        db = nullptr;
        return rows;
    }
    // Same rule as Query: the connection is closed at once, so a restore later in the test does
    // not meet an attachment left by the test itself.
    void Run(const std::string& sql) {
        fbtest::Exec(Db(), sql);
        db->Disconnect();
        db = nullptr;
    }

    std::unique_ptr<QuorvelFBManagerCore> manager;
    // Handed to each command by reference and changed by tests between calls. Its manager pointer
    // is borrowed from the unique_ptr above.
    DataMenuContext context;
};

TEST_F(DataMenuTest, GuardedCommandsRefuseWithoutTheDataRightAndTheNetworkOnesWorkForEveryone) {
    using Command = void (*)(const DataMenuContext&);
    // OnBackupSettings returns its box instead of void, so it does not match Command. The lambda
    // drops the result and, having no captures, converts to a plain function pointer.
    const Command guarded[] = {OnBackupData,       OnRestoreData,
                               OnBackupStation,    OnRestoreStation,
                               OnServerConnection, OnConvertFromVersion5,
                               OnConvertFromLumo1, [](const DataMenuContext& c) { OnBackupSettings(c); }};
    // One refusal is queued per command, with gRightZalohovani left as the fixture set it up.
    for (Command command : guarded) {
        Expect("nemá povolen vstup do modulu Správa dat.");
        command(context);
        Pump();
    }
    // Eight commands and eight boxes: a command that went on after its refusal and showed a
    // question would raise the count.
    EXPECT_EQ(8u, responder.Boxes().size());
    // The two conversion commands must check the right before they record their source.
    EXPECT_EQ(CONVERSION_NONE, gConversionSource);

    Expect("IP adresa je: ");
    Expect("Síťový název je: ");
    // The extra box is expected just on a machine without a local IPv4 address, so the test also
    // passes on a host that has no network.
    if (plat::LocalIPv4().empty())
        Expect("HostEnt is NULL. GetIPAdresLocal()");
    Expect("Tento program je možné sdílet v počítačové síti.");
    OnShowIpAddress(context);
    OnShowStationName(context);
    OnNetworkInfo(context);
    EXPECT_EQ(u8"Průvodce", responder.Boxes().back().captionUtf8);
}

// The server name is compared exactly, so "LOCALHOST" counts as another station. With remoteFiles
// set to 1 the backup is no longer refused, while the restore still is. A false in the table skips
// the call; it does not check that the command succeeds.
TEST_F(DataMenuTest, DatabaseCommandsOfAnotherStationNameTheServer) {
    gRightZalohovani = 1;
    struct Case {
        const char* server;
        int remoteFiles;
        bool backupRefused, restoreRefused;
    } cases[] = {{"LOCALHOST", 0, true, true},
                 {"server-kancelar", 0, true, true},
                 {"server-kancelar", 1, false, true}};
    for (const Case& c : cases) {
        manager->settings->server = c.server;
        manager->remoteFiles = c.remoteFiles;
        if (c.backupRefused) {
            // The expected text ends with the server name as it is set, so the user learns which
            // computer to go to.
            Expect((std::string(
                        "Zálohování dat je třeba provést na počítači, který slouží jako server. Ve vašem "
                        "případě se jedná o počítač se síťovým názvem: ") +
                    c.server)
                       .c_str());
            OnBackupData(context);
        }
        if (c.restoreRefused) {
            Expect((std::string("Obnovu dat je třeba provést na počítači, který slouží jako server. Ve vašem "
                                "případě se jedná o počítač se síťovým názvem: ") +
                    c.server)
                       .c_str());
            OnRestoreData(context);
        }
    }
}

TEST_F(DataMenuTest, BackupFolderBoxStoresTheTextUnchangedAndStornoStoresNothing) {
    gRightZalohovani = 1;
    // The stored "C:\..." folder and the example are shown as this system's paths: in the data
    // folder, where the backup goes.
    const CString shown = plat::FromUtf8(plat::DataFolder()) + "/Zaloha_Data_Morvanika";
    QuorvelInputBox* box = OnBackupSettings(context);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(shown, box->GetEditText());
    EXPECT_EQ("Zde lze nastavení změnit dle vzoru: " + shown, box->prompt);
    // The main window stays blocked while the box is open; the later check after SaveBackupPath
    // shows that it is released again.
    EXPECT_TRUE(mainWindow->InModalState());
    // Taken unchanged, the stored folder stays as it was stored.
    plat::KeyPress(&box->field, VK_RETURN);
    Pump();
    // Return does not store anything by itself. It posts EV_BACKUP_PATH_ENTERED to the main
    // window, and the test then makes the call that stores the text and closes the box.
    SaveBackupPath(context, box);
    Pump();
    EXPECT_EQ(std::string("C:\\Zaloha_Data_Morvanika"),
              Query("SELECT HodnotaText FROM PARAMETRY WHERE NazevParametru = 'BakPath'")[0][0]);
    // Drops the event of the first box, so that the exact comparison below sees just the one from
    // the second.
    mainWindow->codes.clear();

    box = OnBackupSettings(context);
    ASSERT_NE(nullptr, box);
    // The apostrophes would end an SQL text literal early if they were pasted into the statement
    // as they are, and the accented letter checks the character conversion on the way to the
    // database.
    box->SetInputText("D:\\Záloha 'firma'");
    plat::KeyPress(&box->field, VK_RETURN);
    Pump();
    ASSERT_EQ((std::vector<UINT>{EV_BACKUP_PATH_ENTERED}), mainWindow->codes);
    // The handle is taken beforehand because SaveBackupPath destroys the window, after which the
    // box pointer must not be used.
    const HWND h = box->m_hWnd;
    SaveBackupPath(context, box);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(mainWindow->InModalState());
    EXPECT_EQ(std::string("D:\\Záloha 'firma'"),
              Query("SELECT HodnotaText FROM PARAMETRY WHERE NazevParametru = 'BakPath'")[0][0]);

    box = OnBackupSettings(context);
    ASSERT_NE(nullptr, box);
    // This text must not reach the database: Escape closes the box on its own, and the stored row
    // keeps the value from the previous step.
    box->SetInputText("E:\\Jinam");
    const HWND escaped = box->m_hWnd;
    plat::KeyPress(&box->field, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(escaped));
    EXPECT_EQ(std::string("D:\\Záloha 'firma'"),
              Query("SELECT HodnotaText FROM PARAMETRY WHERE NazevParametru = 'BakPath'")[0][0]);

    // Without the row the box shows an empty folder, saving changes nothing and still closes it.
    Run("DELETE FROM PARAMETRY WHERE NazevParametru = 'BakPath'");
    // Counted after the delete. The same count after saving shows that the row is updated where it
    // exists and not inserted where it is missing.
    const int rowsBefore = std::stoi(Query("SELECT COUNT(*) FROM PARAMETRY")[0][0]);
    box = OnBackupSettings(context);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(CString(), box->GetEditText());
    box->SetInputText("F:\\Nikam");
    plat::KeyPress(&box->field, VK_RETURN);
    Pump();
    const HWND h2 = box->m_hWnd;
    SaveBackupPath(context, box);
    Pump();
    EXPECT_FALSE(::IsWindow(h2));
    EXPECT_EQ(rowsBefore, std::stoi(Query("SELECT COUNT(*) FROM PARAMETRY")[0][0]));
}

// Follows one parameter row through a backup, a change and a restore. The row is altered in
// between so that its old value can come from nowhere but the backup file.
TEST_F(DataMenuTest, EmbeddedDatabaseBackupChangeRestoreBringsTheRowBackAndKeepsTheOldFile) {
    gRightZalohovani = 1;
    plat::LocalTime t;
    // Gives the stamp 20250203_9_5_7: the date is padded to eight digits, the parts of the time
    // are not padded.
    t.year = 2025, t.month = 2, t.day = 3, t.hour = 9, t.minute = 5, t.second = 7;
    plat::SetFixedLocalTimeForTesting(&t);
    Run("UPDATE PARAMETRY SET HodnotaText = 'C:\\Zaloha_menu' WHERE NazevParametru = 'BakPath'");
    Expect((CString("Zálohovat data do složky ") + plat::FromUtf8(plat::DataFolder()) + "/Zaloha_menu?")
               .GetString(),
           IDYES);
    OnBackupData(context);
    // The name is put together from "Zaloha_Fakt_", the database file name without its extension,
    // and the date and time stamp.
    const std::string backup = plat::DataFolder() + "/Zaloha_menu/Zaloha_Fakt_firma_20250203_9_5_7.FBK";
    ASSERT_TRUE(fs::exists(backup));

    Run("UPDATE PARAMETRY SET HodnotaText = 'zmeneno' WHERE NazevParametru = 'BakPath'");
    // The company store holds a connection to the database that is about to be replaced. The
    // restore counts attachments, so the store is closed and taken out of the context first.
    company.reset();
    context.companyStore = nullptr;
    Expect("Spustit obnovu dat?", IDYES);
    responder.ChooseFile(backup);
    Expect("Po obnově dat je třeba aplikaci ukončit a znovu spustit.");
    OnRestoreData(context);
    // The file dialog opened in the backup folder of the moment.
    ASSERT_EQ(1u, responder.FileRequests().size());
    // The folder comes from the row as it is now, "zmeneno", and not from the folder the backup
    // was written to.
    EXPECT_EQ(CString("zmeneno\\*.fbk"), responder.FileRequests()[0].fileName);
    // The clock setting is shared by the whole process, so it is given back once the stamped names
    // have been made.
    plat::SetFixedLocalTimeForTesting(nullptr);
    // The replaced database is not deleted: it is put aside under its old name with "_puvodni_"
    // and the stamp of the restore.
    EXPECT_TRUE(fs::exists(folder.File("firma_puvodni_20250203_9_5_7.FDB")));
    // After a restart the restored file holds the row as it was backed up.
    EXPECT_EQ("C:\\Zaloha_menu",
              Query("SELECT HodnotaText FROM PARAMETRY WHERE NazevParametru = 'BakPath'")[0][0]);
    fs::remove_all(plat::DataFolder() + "/Zaloha_menu");
}

TEST_F(DataMenuTest, StationBackupFailureIsReportedWithoutTheSuccessBoxAndAWrongFileIsRefused) {
    gRightZalohovani = 1;
    // A plain file stands where the backup folder should be, so a folder below it cannot be
    // created, whatever rights the test runs with.
    Write(plat::DataFolder() + "/obsazeno", "a file, not a folder");
    Run("UPDATE PARAMETRY SET HodnotaText = 'C:\\obsazeno' WHERE NazevParametru = 'BakPath'");
    // The text stops at "local_" because the date and time behind it come from the real clock in
    // this test.
    const CString shown = plat::FromUtf8(plat::DataFolder()) + "/obsazeno/local_";
    Expect((CString("Nyní bude vytvořena záložní kopie nastavení pro tuto instalaci programu do složky ") +
            shown)
               .GetString(),
           IDYES);
    Expect((CString("Záložní kopii do složky ") + shown).GetString());
    OnBackupStation(context);
    // The question and the failure report make two; a success box after the failure would be the
    // third.
    EXPECT_EQ(2u, responder.Boxes().size());

    // The file has the right name but no "Data" folder beside it, so the name alone must not be
    // enough for a restore.
    Write(folder.File("jinde/globParam.dw"), "x");
    Expect("Nyní bude zahájena obnova lokálních dat", IDYES);
    responder.ChooseFile(folder.File("jinde/globParam.dw"));
    Expect("Vybraný soubor není záloha stanice.");
    OnRestoreStation(context);
    // A refused restore must leave the program running.
    EXPECT_TRUE(::IsWindow(mainWindow->m_hWnd));
    // The file dialog opened in the backup folder, where the station backups are.
    ASSERT_EQ(1u, responder.FileRequests().size());
    // The dialog gets the folder as it is stored, with "C:\", while the question boxes above show
    // it as a path of this system.
    EXPECT_EQ(CString("C:\\obsazeno\\*.dw"), responder.FileRequests()[0].fileName);
    fs::remove(plat::DataFolder() + "/obsazeno");
}

// ---------------------------------------------------------------------------------------------
// The folder tree and its pickers, with the home folder set to a temporary tree.

class FolderTreeTest : public DataMenuTest {
protected:
    // Lays out one folder for each case of the tree: nested folders, an empty one, one with files
    // only, and one with pictures in both letter cases beside another file and a subfolder. HOME
    // has to point here before a test creates a picker.
    void SetUp() override {
        DataMenuTest::SetUp();
        const char* home = std::getenv("HOME");
        // getenv returns null when HOME is not set, and a std::string must not be built from null.
        // The value is copied because the setenv below may invalidate the pointer.
        savedHome = home ? home : "";
        setenv("HOME", tree.Path().c_str(), 1);
        fs::create_directories(tree.File("a/b/c"));
        fs::create_directories(tree.File("prazdna"));
        Write(tree.File("jen_soubory/x.txt"), "x");
        Write(tree.File("obrazky/a.bmp"), "BM");
        Write(tree.File("obrazky/B.BMP"), "BM");
        Write(tree.File("obrazky/c.txt"), "x");
        fs::create_directories(tree.File("obrazky/podslozka"));
        // Not part of the temporary tree: the data folder is what the pickers show as the "C:\"
        // drive.
        fs::create_directories(plat::DataFolder() + "/Slozka_stromu/Vnorena");
    }
    // The folder made inside the data folder lies outside the temporary tree, so it is removed by
    // name here.
    void TearDown() override {
        setenv("HOME", savedHome.c_str(), 1);
        fs::remove_all(plat::DataFolder() + "/Slozka_stromu");
        DataMenuTest::TearDown();
    }
    // The child of the item with the text, nullptr when none.
    static HTREEITEM Child(const CTreeCtrl& t, HTREEITEM item, const CString& text) {
        // Looks at direct children and returns the first match. A branch has its real children
        // only after it was expanded, so tests expand the parent before they ask.
        for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c))
            if (t.GetItemText(c) == text)
                return c;
        return nullptr;
    }
    // A set leaves out the order and hides duplicates; where the order matters, a test checks the
    // first child separately.
    static std::set<std::string> Children(const CTreeCtrl& t, HTREEITEM item) {
        std::set<std::string> names;
        for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c))
            names.insert(t.GetItemText(c).str());
        return names;
    }
    HTREEITEM Top(const CTreeCtrl& t, const CString& text) const { return Child(t, TVI_ROOT, text); }

    fbtest::TempFolder tree;
    std::string savedHome;
};

TEST_F(FolderTreeTest, PathsOpeningAndClosingFollowTheDisk) {
    auto* picker = new zmenaAdrWinLogo(mainWindow, PICTURE_LOGO);
    opened.push_back(picker->m_hWnd);
    CTreeCtrlAdresareSystemu& t = picker->tree;
    const CString home(tree.Path().c_str());
    // Three top items are expected: the drive, which stands for the data folder, the home folder
    // and the root "/".
    HTREEITEM drive = Top(t, "C:\\");
    HTREEITEM homeItem = Top(t, home);
    ASSERT_NE(nullptr, drive);
    ASSERT_NE(nullptr, homeItem);
    ASSERT_NE(nullptr, Top(t, "/"));

    // Path table: the drive keeps its backslash, deeper paths end without one.
    t.SelectItem(drive);
    EXPECT_EQ(CString("C:\\"), picker->GetChosenText());
    // Expanding reads the folder from the disk, so Slozka_stromu can be found under the drive only
    // after this step.
    ASSERT_TRUE(t.Expand(drive, TVE_EXPAND));
    HTREEITEM slozka = Child(t, drive, "Slozka_stromu");
    ASSERT_NE(nullptr, slozka);
    ASSERT_TRUE(t.Expand(slozka, TVE_EXPAND));
    t.SelectItem(Child(t, slozka, "Vnorena"));
    EXPECT_EQ(CString("C:\\Slozka_stromu\\Vnorena"), picker->GetChosenText());
    // The path is worked out from the item and its parents, and must agree with the text that
    // selecting the item put into the picker.
    EXPECT_EQ(CString("C:\\Slozka_stromu\\Vnorena"), t.GetItemPath(Child(t, slozka, "Vnorena")));

    ASSERT_TRUE(t.Expand(homeItem, TVE_EXPAND));
    HTREEITEM a = Child(t, homeItem, "a");
    ASSERT_TRUE(t.Expand(a, TVE_EXPAND));
    HTREEITEM b = Child(t, a, "b");
    ASSERT_TRUE(t.Expand(b, TVE_EXPAND));
    t.SelectItem(Child(t, b, "c"));
    // Below the home folder the real path with slashes is given, unlike the backslashes below the
    // drive.
    EXPECT_EQ(home + "/a/b/c", picker->GetChosenText());

    // An empty folder and one with files only have no button and do not open.
    for (const char* name : {"prazdna", "jen_soubory"}) {
        HTREEITEM item = Child(t, homeItem, name);
        ASSERT_NE(nullptr, item) << name;
        EXPECT_FALSE(t.ItemHasChildren(item)) << name;
        EXPECT_FALSE(t.Expand(item, TVE_EXPAND)) << name;
    }
    // The filter lists "*.bmp" in any letter case after the folders.
    HTREEITEM pictures = Child(t, homeItem, "obrazky");
    ASSERT_TRUE(t.Expand(pictures, TVE_EXPAND));
    EXPECT_EQ((std::set<std::string>{"podslozka", "a.bmp", "B.BMP"}), Children(t, pictures));
    // "a.bmp" would come before "podslozka" by letter, so a folder in first place shows that
    // folders are listed ahead of files.
    EXPECT_EQ(CString("podslozka"), t.GetItemText(t.GetChildItem(pictures)));

    // Closing forgets the branch; opening it again reads the disk again.
    fs::create_directories(tree.File("a/nova"));
    ASSERT_TRUE(t.Expand(a, TVE_COLLAPSE));
    // A closed branch keeps a child with an empty text, so the item still has something to open.
    EXPECT_EQ((std::set<std::string>{""}), Children(t, a));
    ASSERT_TRUE(t.Expand(a, TVE_EXPAND));
    // "nova" was created while the branch was open and appears just now, after the second reading.
    EXPECT_EQ((std::set<std::string>{"b", "nova"}), Children(t, a));
}

TEST_F(FolderTreeTest, LogoPickerPostsItsChoiceAndStaysOpenUntilZpet) {
    auto* picker = new zmenaAdrWinLogo(mainWindow, PICTURE_STAMP);
    const HWND h = picker->m_hWnd;
    opened.push_back(h);
    EXPECT_EQ(PICTURE_STAMP, picker->pictureKind);
    // The path is typed straight into the field and no such file is created: the picker passes the
    // text on without looking for the file.
    picker->pathField.SetWindowText("C:\\logo.bmp");
    plat::Click(&picker->chooseButton, 5, 5);
    Pump();
    EXPECT_EQ((std::vector<UINT>{EV_PICTURE_FILE_CHOSEN}), mainWindow->codes);
    ASSERT_TRUE(::IsWindow(h));
    // The event carries no path, so the receiver asks the picker for the text. That is why the
    // window must still exist after the choice.
    EXPECT_EQ(CString("C:\\logo.bmp"), picker->GetChosenText());
    plat::Click(&picker->backButton, 5, 5);
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    // Still the one event from the choice: going back closes the picker without posting another.
    EXPECT_EQ(1u, mainWindow->codes.size());
}

// ---------------------------------------------------------------------------------------------
// The conversion through its windows.

class ConversionWindowTest : public FolderTreeTest {
protected:
    void SetUp() override {
        FolderTreeTest::SetUp();
        // The list is read by position: slot 2 is the folder of version 5 and slot 7 that of Lumo
        // 1. The other slots stay empty.
        folders.assign(10, CString());
        folders[2] = "C:\\Morvanika5_0";
        folders[7] = "C:\\MorvanikaLumo1";
        gConversionContext.mainWindow = mainWindow;
        // The windows work on this very vector, and a folder chosen in the picker is written back
        // into its slot.
        gConversionContext.priorReleaseFolders = &folders;
        gConversionContext.focusInvoiceNumber = [this] { ++focused; };
        // Stands in for the end of the program by counting, so the windows can still be examined
        // afterwards.
        gConversionContext.endProgram = [this] { ++ended; };
        gRightZalohovani = 1;
    }
    // Finds the window that is open now, or nullptr. Tests ask again after each step because a
    // step may have closed the window they held.
    template <class W> static W* Open() { return plat::FindWindowOfType<W>(); }

    std::vector<CString> folders;
    int focused = 0, ended = 0;
};

TEST_F(ConversionWindowTest, NoChangesNothingAndGivingUpAfterThePickerFreesTheMainWindow) {
    Expect("Opravdu pokračovat v převodu dat?", IDNO);
    Expect("Převod dat nebyl proveden.\nData nebyla změněna.");
    OnConvertFromVersion5(context);
    // Answering no returns the user to the invoice number field, and no conversion source is left
    // behind.
    EXPECT_EQ(1, focused);
    EXPECT_EQ(CONVERSION_NONE, gConversionSource);
    EXPECT_EQ(u8"Převod dat z verze 5 do verze 6", responder.Boxes()[0].captionUtf8);

    Expect("Opravdu pokračovat v převodu dat?", IDYES);
    OnConvertFromLumo1(context);
    // The source stays set while the windows are open; the check after the end button shows that
    // closing clears it.
    EXPECT_EQ(CONVERSION_FROM_LUMO1, gConversionSource);
    auto* window = Open<vyberAdrWin>();
    ASSERT_NE(nullptr, window);
    // The stored "C:\MorvanikaLumo1" as this system's path.
    const CString shown = plat::FromUtf8(plat::DataFolder()) + "/MorvanikaLumo1";
    EXPECT_EQ(shown, window->folderField.GetText());
    EXPECT_TRUE(mainWindow->InModalState());
    // Two rounds show that coming back from the picker leaves a selection window from which the
    // picker can be opened again.
    for (int round = 0; round < 2; ++round) {
        plat::Click(&Open<vyberAdrWin>()->changeButton, 5, 5);
        Pump();
        auto* picker = Open<zmenaAdrWin>();
        ASSERT_NE(nullptr, picker);
        EXPECT_EQ(shown, picker->pathField.GetText());
        plat::Click(&picker->backButton, 5, 5);
        Pump();
    }
    ASSERT_NE(nullptr, Open<vyberAdrWin>());
    plat::Click(&Open<vyberAdrWin>()->endButton, 5, 5);
    Pump();
    EXPECT_EQ(nullptr, Open<vyberAdrWin>());
    EXPECT_FALSE(mainWindow->InModalState());
    EXPECT_EQ(CONVERSION_NONE, gConversionSource);
    // The event list was not cleared in this test, so neither the refused first attempt nor the
    // two returns from the picker posted anything.
    EXPECT_EQ((std::vector<UINT>{EV_CONVERSION_CLOSED}), mainWindow->codes);
}

TEST_F(ConversionWindowTest, PickedFolderIsConvertedAndTheProgramEnds) {
    const std::string older = tree.File("Morvanika5");
    dwtest::DwBytes old, tpl;
    // The second number is the highest key in the file: ten records keyed from 41 end at 50.
    old.Head(10, 50, {{"Popis", DW_INTCSTRING}});
    for (int i = 0; i < 10; ++i)
        old.I32(41 + i).U32(DW_REC_SHOWN).Text("stary");
    tpl.Head(13, 13, {{"Popis", DW_INTCSTRING}});
    for (int i = 0; i < 13; ++i)
        tpl.I32(1 + i).U32(DW_REC_SHOWN).Text("sablona");
    Write(older + "/Data/Firma/obdobi.dw", old.str());
    Write(older + "/uctovaneFirmy.dw", "firmy");
    // Relative paths: the working directory plays the installation that receives the converted
    // data.
    Write("data/source/obdobi.dw", tpl.str());
    Write("data/source/sklad/ObdobiSklad.dw", "sklad");

    Expect("Opravdu pokračovat v převodu dat?", IDYES);
    OnConvertFromVersion5(context);
    plat::Click(&Open<vyberAdrWin>()->changeButton, 5, 5);
    Pump();
    auto* picker = Open<zmenaAdrWin>();
    ASSERT_NE(nullptr, picker);
    HTREEITEM homeItem = Top(picker->tree, tree.Path().c_str());
    ASSERT_TRUE(picker->tree.Expand(homeItem, TVE_EXPAND));
    picker->tree.SelectItem(Child(picker->tree, homeItem, "Morvanika5"));
    plat::Click(&picker->chooseButton, 5, 5);
    Pump();
    // The choice replaces the preset version 5 folder in the shared list, and the reopened window
    // shows it.
    EXPECT_EQ(CString(older.c_str()), folders[2]);
    ASSERT_NE(nullptr, Open<vyberAdrWin>());
    EXPECT_EQ(CString(older.c_str()), Open<vyberAdrWin>()->folderField.GetText());
    plat::Click(&Open<vyberAdrWin>()->continueButton, 5, 5);
    Pump();
    // The main window is free again before the copying starts, although the copy window is open.
    EXPECT_FALSE(mainWindow->InModalState());
    auto* copy = Open<copyAdrWin>();
    ASSERT_NE(nullptr, copy);
    Expect("Program bude nyní ukončen. Při dalším spuštění budete pracovat již s převedenými daty.");
    plat::Click(&copy->beginButton, 5, 5);
    Pump();
    EXPECT_EQ(1, ended);
    EXPECT_EQ(CString("Převod dat z verze 5.0 byl úspěšně dokončen"), copy->textField.GetText());
    QuorvelDw merged("data\\Firma\\obdobi.dw", -1);
    // Ten records of the older file, keyed from 41, followed by the last three of the thirteen in
    // the template.
    ASSERT_EQ(13, static_cast<int>(merged.records.size()));
    EXPECT_EQ(41, merged.records[0].index);
    EXPECT_TRUE(fs::exists("data/Firma/sklad/ObdobiSklad.dw"));
    EXPECT_TRUE(fs::exists("uctovaneFirmy.dw"));
    // Ending the program is just counted here, so the copy window is still open and is closed by
    // hand.
    copy->DestroyWindow();
    // The company list was copied into the working directory, outside the temporary tree, and
    // would otherwise stay there for later tests.
    fs::remove("uctovaneFirmy.dw");
}

} // namespace
