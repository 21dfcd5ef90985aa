// The data menu's rules without windows: server checks, backup names, the backup folder row, the
// station backup and restore on temporary trees, and the conversion of older-release data on
// fixture trees of ".dw" files.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "DwFixture.h"
#include "app/Conversion.h"
#include "app/DataMenuRules.h"
#include "plat/files.h"
#include "plat/thread.h"
#include "store/QuorvelFBManagerCore.h"

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;
using apptest::Read;
using apptest::Write;

namespace {

// A station file of `records` records keyed from firstKey, each with a label and a value.
std::string StationDw(int records, int firstKey, uint32_t flags, const std::string& label, int value) {
    dwtest::DwBytes bytes;
    // The header takes the number of records and the highest key: 10 records from key 41 give 50.
    bytes.Head(records, firstKey + records - 1, {{"Popis", DW_INTCSTRING}, {"H1", DW_INT}});
    // Key, label and value grow together. With 10 records from 41, "stary" and 100, the last
    // record has key 50, "stary9" and 109.
    for (int i = 0; i < records; ++i)
        bytes.I32(firstKey + i).U32(flags).Text(label + std::to_string(i)).I32(value + i);
    return bytes.str();
}

} // namespace

// The restore check takes no remoteFiles argument, so remote mode can widen the backup but not the
// restore. The table compares both answers for each server name.
TEST(DataMenuRules, ServerChecksAndNames) {
    struct Case {
        const char* server;
        int remoteFiles;
        bool backup, restore;
    } cases[] = {
        {"", 0, true, true}, // the embedded engine is this station
        {"localhost", 0, true, true},
        {"127.0.0.1", 0, true, true},
        {"127.0.0.1/3051", 0, true, true}, // the loopback server on its own port
        {"LOCALHOST", 0, false, false},    // compared exactly
        {"server-kancelar", 0, false, false},
        {"server-kancelar", 1, true, false}, // remote mode backs up, never restores
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.backup, MayBackUpDatabase(c.server, c.remoteFiles)) << c.server;
        EXPECT_EQ(c.restore, MayRestoreDatabase(c.server)) << c.server;
    }
    plat::LocalTime t;
    t.year = 2025, t.month = 2, t.day = 3, t.hour = 9, t.minute = 5, t.second = 7;
    plat::SetFixedLocalTimeForTesting(&t);
    // The day is a padded number, while hour, minute and second are joined without leading zeros,
    // so 09:05:07 becomes 9_5_7.
    EXPECT_EQ(CString("D:\\Zal\\local_20250203_9_5_7"),
              StationBackupFolder("D:\\Zal", TodayInt(), TimeStampText()));
    plat::SetFixedLocalTimeForTesting(nullptr);
    // The extension is cut off and the rest of the database name follows the fixed prefix.
    EXPECT_EQ(CString("Zaloha_Fakt_DATAQUORVEL2"), DatabaseBackupBaseName("DATAQUORVEL2.FDB"));
}

// Adds nothing to the base; it gives these tests a name of their own on a copy of the company
// database.
class BackupPathTest : public apptest::CompanyTest {};

TEST_F(BackupPathTest, RowIsReadAndWrittenUnchangedAndAMissingRowChangesNothing) {
    QuorvelFBManagerCore manager(folder.Path().c_str(), "firma.fdb");
    manager.settings->server = "";
    {
        // Each store lives in its own block and is closed before the next one opens, so the second
        // read gets the value from the database and not from the memory of the first store.
        std::unique_ptr<QuorvelDw> store = OpenBackupPathStore(manager);
        EXPECT_EQ(CString("C:\\Zaloha_Data_Morvanika"), ReadBackupPath(*store));
        EXPECT_EQ(FB_EXECUTE_DONE, WriteBackupPath(*store, "D:\\Zaloha 'firma'"));
    }
    {
        std::unique_ptr<QuorvelDw> store = OpenBackupPathStore(manager);
        EXPECT_EQ(CString("D:\\Zaloha 'firma'"), ReadBackupPath(*store));
        // The row is deleted behind a store that has already loaded it, which leaves the write
        // below without a row to change.
        ASSERT_EQ(FB_EXECUTE_DONE,
                  store->fbSql->Execute("DELETE FROM PARAMETRY WHERE NazevParametru = 'BakPath'"));
        // An update that matches no row still counts as done, so success here does not mean that
        // the path was stored.
        EXPECT_EQ(FB_EXECUTE_DONE, WriteBackupPath(*store, "E:\\Jinam"));
    }
    std::unique_ptr<QuorvelDw> store = OpenBackupPathStore(manager);
    // The fresh store finds no record: the write did not bring the row back, and reading then
    // gives an empty path.
    EXPECT_EQ(0, store->recordCount);
    EXPECT_EQ(CString(), ReadBackupPath(*store));
}

class StationBackupTest : public ::testing::Test {
protected:
    // The station lives in a subfolder of the root, so backups can be written beside it without
    // becoming part of what is copied. A "Data" tree and one settings file are the smallest
    // station that can be backed up.
    void SetUp() override {
        root = folder.Path();
        current = root + "/program";
        Write(current + "/Data/Firma/obdobi.dw", "puvodni");
        Write(current + "/globParam.dw", "nastaveni");
    }
    CString Cp(const std::string& path) const { return CString(path.c_str()); }

    fbtest::TempFolder folder;
    std::string root, current;
};

TEST_F(StationBackupTest, BackupChangeRestoreRoundTripKeepsThePreviousData) {
    const std::string target = root + "/zaloha/local_20250203_9_5_7";
    // The station's files as others may read them (0644).
    for (const auto& e : fs::recursive_directory_iterator(current))
        if (e.is_regular_file())
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
    // Neither "zaloha" nor the folder inside it exists yet; the backup creates both.
    ASSERT_TRUE(MakeStationBackup(Cp(current), Cp(target), "globParam.dw"));
    EXPECT_EQ("puvodni", Read(target + "/Data/Firma/obdobi.dw"));
    EXPECT_EQ("nastaveni", Read(target + "/globParam.dw"));
    // The folders and files the backup made are its owner's only.
    for (const std::string& made : {root + "/zaloha", target}) {
        EXPECT_EQ(fs::perms::owner_all, fs::status(made).permissions()) << made;
    }
    // Counted so that the loop cannot pass on an empty backup: the data file and the settings file
    // make at least two.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(target)) {
        const bool folder = e.is_directory();
        files += folder ? 0 : 1;
        // The sources were set to 0644, so 0600 on the copies shows that the rights are not
        // carried over from the original.
        EXPECT_EQ(folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                  e.status().permissions())
            << e.path();
    }
    EXPECT_GE(files, 2);

    // Both files are changed after the backup; otherwise a restore that did nothing would look the
    // same as a successful one.
    Write(current + "/Data/Firma/obdobi.dw", "zmeneno");
    Write(current + "/globParam.dw", "jine");
    // The user picks the settings file, and the folder it lies in is taken as the backup. The date
    // and time passed in become the suffix of the folders made on the way.
    EXPECT_EQ(STATION_RESTORED,
              RestoreStationBackup(Cp(current), Cp(target + "/globParam.dw"), 20250204, "10_0_0"));
    EXPECT_EQ("puvodni", Read(current + "/Data/Firma/obdobi.dw"));
    EXPECT_EQ("nastaveni", Read(current + "/globParam.dw"));
    // The data from before the restore are kept, moved aside under a stamped name.
    EXPECT_EQ("zmeneno", Read(current + "/Data_puvodni_20250204_10_0_0/Firma/obdobi.dw"));
    // The backup is first copied to this stamped folder and then renamed to "Data", so nothing of
    // it remains after a success.
    EXPECT_FALSE(fs::exists(current + "/Data_obnova_20250204_10_0_0"));
}

TEST_F(StationBackupTest, UnwritableTargetFailsAndLeavesNoPartialFolder) {
    Write(root + "/soubor", "not a folder");
    // A folder cannot be created below a plain file, so the backup fails at its first step.
    EXPECT_FALSE(MakeStationBackup(Cp(current), Cp(root + "/soubor/local_1_2"), "globParam.dw"));
    // A missing settings file fails after the data were copied: the partial folder goes.
    EXPECT_FALSE(MakeStationBackup(Cp(current), Cp(root + "/zaloha/local_3_4"), "chybi.dw"));
    EXPECT_FALSE(fs::exists(root + "/zaloha/local_3_4"));
}

TEST_F(StationBackupTest, EmptyBackupFolderLandsInTheDataFolder) {
    const std::string before = plat::DataFolder();
    plat::SetDataFolder(root);
    // An empty backup folder leaves just a backslash in front of the name, which looks like a path
    // from the root.
    const CString target = StationBackupFolder("", 20250203, "9_5_7");
    EXPECT_EQ(CString("\\local_20250203_9_5_7"), target);
    EXPECT_TRUE(MakeStationBackup(Cp(current), target, "globParam.dw"));
    // The data folder is a setting of the whole process; it is put back before the results are
    // checked.
    plat::SetDataFolder(before);
    EXPECT_EQ("nastaveni", Read(root + "/local_20250203_9_5_7/globParam.dw"));
    // Reading the leading backslash as a plain slash would have put the backup into the root of
    // the file system.
    EXPECT_FALSE(fs::exists("/local_20250203_9_5_7"));
}

TEST_F(StationBackupTest, WrongPickedFileIsRefusedAndAFailingRenameLeavesTheDataIntact) {
    const std::string target = root + "/zaloha/local_1_1";
    ASSERT_TRUE(MakeStationBackup(Cp(current), Cp(target), "globParam.dw"));
    Write(root + "/jinde/globParam.dw", "x"); // no "Data" beside it
    // This file lies beside "Data" but has the wrong name, the reverse of the file above. A backup
    // is accepted on both conditions together.
    Write(target + "/obdobi.dw", "x");
    EXPECT_EQ(STATION_NOT_A_BACKUP,
              RestoreStationBackup(Cp(current), Cp(root + "/jinde/globParam.dw"), 1, "1"));
    EXPECT_EQ(STATION_NOT_A_BACKUP, RestoreStationBackup(Cp(current), Cp(target + "/obdobi.dw"), 1, "1"));

    // Makes the current data differ from the backup, so the check in the loop can tell which of
    // the two is in place after a failure.
    Write(current + "/Data/Firma/obdobi.dw", "zmeneno");
    struct Case {
        int failingCall; // 1 the current "Data" aside, 2 the copy in
    } cases[] = {{1}, {2}};
    // In case 1 nothing has moved yet. In case 2 the current "Data" is already aside when the copy
    // cannot take its place, so it has to be moved back.
    for (const Case& c : cases) {
        int calls = 0;
        auto rename = [&](const CString& from, const CString& to) {
            // The chosen call reports failure without touching the disk, because && stops before
            // MoveFile. Calls before and after it really move, so undoing the first step can
            // succeed.
            return ++calls != c.failingCall && MoveFile(from, to);
        };
        EXPECT_EQ(STATION_RESTORE_FAILED,
                  RestoreStationBackup(Cp(current), Cp(target + "/globParam.dw"), 2, "2", rename));
        EXPECT_EQ("zmeneno", Read(current + "/Data/Firma/obdobi.dw")) << c.failingCall;
        EXPECT_EQ("nastaveni", Read(current + "/globParam.dw"));
        // Exactly these two names may remain: neither the folder put aside nor the unfinished copy
        // is left over. The names are sorted because a directory is listed in no particular order.
        EXPECT_EQ(std::vector<std::string>({"Data", "globParam.dw"}), [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(current))
                names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        }());
    }
}

// Fixture trees of an older installation (release 5 or Lumo 1) and the current one.
class ConversionTest : public dwtest::StoreTest {
protected:
    // The template has 13 periods, while Firma has 10 and Druha 15, so the merge is tried with a
    // file shorter and a file longer than the template. The text files differ between the two
    // source folders and show later which template survived.
    void SetUp() override {
        StoreTest::SetUp();
        root = folder.Path();
        current = root + "/program";
        older = root + "/starsi";
        Write(current + "/data/source/obdobi.dw", StationDw(13, 1, DW_REC_SHOWN, "sablona", 500));
        Write(current + "/data/source/sklad/ObdobiSklad.dw", "sklad sablony");
        Write(current + "/data/source/aktualni.txt", "aktualni sablona");
        // The selected flag is set on these records and not on those of the template, so the test
        // can see that flags travel with the older records.
        Write(older + "/Data/Firma/obdobi.dw",
              StationDw(10, 41, DW_REC_SHOWN | DW_REC_SELECTED, "stary", 100));
        Write(older + "/Data/Druha/obdobi.dw", StationDw(15, 61, DW_REC_SHOWN, "druhy", 200));
        Write(older + "/Data/Source/obdobi.dw", "sablona stare verze");
        Write(older + "/Data/Source/stara.txt", "stara sablona");
        Write(older + "/uctovaneFirmy.dw", "firmy");
    }
    // Converts from the older tree into the current one, checks the result against the expected
    // one and returns the collected messages; a successful run is expected to leave none.
    std::vector<CString> Run(int source, bool expectOk = true) {
        std::vector<CString> messages;
        EXPECT_EQ(expectOk, RunConversion(source, older.c_str(), current.c_str(), messages));
        return messages;
    }

    fbtest::TempFolder folder;
    std::string root, current, older;
};

TEST_F(ConversionTest, Release5MergesStationFilesKeepsTheTemplateAndCopiesTheCompanyList) {
    EXPECT_TRUE(Run(CONVERSION_FROM_VERSION5).empty());
    QuorvelDw firma(CString((current + "/data/Firma/obdobi.dw").c_str()), -1);
    // The merge goes by position and not by key: the 10 older records take positions 0 to 9, and
    // positions 10 to 12 keep the template's keys 11 to 13.
    ASSERT_EQ(13, static_cast<int>(firma.records.size()));
    EXPECT_EQ(41, firma.records[0].index);
    EXPECT_EQ(DW_REC_SHOWN | DW_REC_SELECTED, firma.records[9].flags);
    EXPECT_EQ(CString("stary9"), firma.GetRecordTexts(9)[0]);
    // The last older record has the value 100 + 9, so the other columns come across together with
    // the label.
    EXPECT_EQ(CString("109"), firma.GetRecordTexts(9)[1]);
    EXPECT_EQ(11, firma.records[10].index); // the template's own records after the old ones
    EXPECT_EQ(CString("sablona12"), firma.GetRecordTexts(12)[0]);
    QuorvelDw druha(CString((current + "/data/Druha/obdobi.dw").c_str()), -1);
    ASSERT_EQ(13, static_cast<int>(druha.records.size())); // old records beyond the template dropped
    // Position 12 of the older file, 61 + 12; the records with keys 74 and 75 had no place in the
    // template.
    EXPECT_EQ(73, druha.records[12].index);
    // The older file is set aside under this name for the merge and removed once the merge has
    // succeeded.
    EXPECT_FALSE(fs::exists(current + "/data/Firma/obdobiOld.dw"));
    // The older company had no "sklad" folder, so it is supplied from the current template.
    EXPECT_EQ("sklad sablony", Read(current + "/data/Firma/sklad/ObdobiSklad.dw"));
    // "Source" of the older release is not a company; the current template stays as it was.
    EXPECT_FALSE(fs::exists(current + "/data/Source/sklad"));
    EXPECT_EQ("aktualni sablona", Read(current + "/data/source/aktualni.txt"));
    // This file exists just in the older release's source folder, so its absence shows that the
    // older template was not copied over.
    EXPECT_FALSE(fs::exists(current + "/data/source/stara.txt"));
    EXPECT_EQ("firmy", Read(current + "/uctovaneFirmy.dw"));
}

TEST_F(ConversionTest, Lumo1CopiesTheOlderDataWhole) {
    // With the current template gone, the template has to arrive with the older data.
    fs::remove_all(current + "/data/source");
    Write(older + "/Data/source/obdobi.dw", StationDw(13, 1, DW_REC_SHOWN, "lumo", 0));
    Write(older + "/Data/source/sklad/ObdobiSklad.dw", "sklad lumo");
    // The names "Source" and "source" can exist side by side here, so the first is removed to
    // leave a single template.
    fs::remove_all(older + "/Data/Source");
    EXPECT_TRUE(Run(CONVERSION_FROM_LUMO1).empty());
    QuorvelDw druha(CString((current + "/data/Druha/obdobi.dw").c_str()), -1);
    // Druha had 15 records and is cut to the 13 of the template that came with the older data.
    EXPECT_EQ(13, static_cast<int>(druha.records.size()));
    EXPECT_EQ("sklad lumo", Read(current + "/data/Druha/sklad/ObdobiSklad.dw"));
    // The older tree does contain a company list, but this kind of conversion does not bring it
    // over.
    EXPECT_FALSE(fs::exists(current + "/uctovaneFirmy.dw"));
}

TEST_F(ConversionTest, MissingSourceOrFailingTemplateRenameChangesNothing) {
    const std::string before = Read(current + "/data/source/obdobi.dw");
    fs::rename(older + "/Data", older + "/Jinde");
    std::vector<CString> messages = Run(CONVERSION_FROM_VERSION5, false);
    ASSERT_EQ(1u, messages.size());
    // Position 0 means that the message starts with this text; the remainder is left open because
    // it depends on the path.
    EXPECT_EQ(0,
              messages[0].Find("zjištění názvů složek v adresáři data předchozí verze  - Složku source nelze "
                               "otevřít Soubor"));
    // Put back so that the second run has one cause of failure, the rename.
    fs::rename(older + "/Jinde", older + "/Data");
    // A left-over "sourceBak" makes the rename of the template fail: nothing is copied or deleted.
    fs::create_directories(current + "/data/sourceBak/x");
    // The subfolder inside "sourceBak" matters: a rename may replace an empty folder, but not one
    // with something in it.
    messages = Run(CONVERSION_FROM_VERSION5, false);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(0, messages[0].Find("přejmenování složky source na sourceBak - Složku source nelze otevřít "));
    EXPECT_EQ(before, Read(current + "/data/source/obdobi.dw"));
    // The rename of the template comes before the copying, so its failure stops the run before a
    // company folder is created.
    EXPECT_FALSE(fs::exists(current + "/data/Firma"));
}

TEST_F(ConversionTest, UnreadableOldStationFileKeepsItAndFailsTheRun) {
    // Plain text in place of a table header: the copying succeeds and the failure appears when the
    // file is opened for the merge.
    Write(older + "/Data/Firma/obdobi.dw", "poskozeno");
    // The store's own box.
    responder.Answer(u8"obdobiOld.dw je poškozený: jeho začátek není hlavička tabulky", IDOK);
    // The run goes on to the other company but still reports failure as a whole, with one message
    // for the one damaged file.
    std::vector<CString> messages = Run(CONVERSION_FROM_VERSION5, false);
    ASSERT_EQ(1u, messages.size());
    // The unreadable file is not deleted as after a successful merge, so the user's older data
    // remain under this name.
    EXPECT_EQ("poskozeno", Read(current + "/data/Firma/obdobiOld.dw"));
    QuorvelDw druha(CString((current + "/data/Druha/obdobi.dw").c_str()), -1);
    EXPECT_EQ(13, static_cast<int>(druha.records.size())); // the other company is still merged
}
