// The background save: its results, the ".dwb" cadence, the mutex, the file never left short,
// the saves' count, boxes queued to the GUI thread, and saves racing the GUI thread's edits.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "DwFixture.h"
#include "plat/testtools.h"

namespace {

using namespace dwtest;

class DwSaveTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        WriteFile("data\\S.dw", DwBytes()
                                    .Head(1, 1, {{"N", DW_INT}, {"T", DW_INTCSTRING}})
                                    .I32(1)
                                    .U32(DW_REC_SHOWN)
                                    .I32(10)
                                    .Text("a")
                                    .str());
    }
    void TearDown() override {
        SetDwSaveWaitsForTesting(500, 50, 100, 250);
        StoreTest::TearDown();
    }
    // Adds a record with the number and text to the store.
    static void Add(QuorvelDw& store, int n, const char* text) {
        ASSERT_EQ(0, store.NewRecord());
        store.SetCurrentRecordTexts({std::to_string(n).c_str(), text}, {0, 1});
    }
    static int Count(const char* path) {
        QuorvelDw store(path, -1);
        return store.recordCount;
    }
};

TEST_F(DwSaveTest, SaveWritesTheStateTakenWhenItWasStarted) {
    auto store = std::make_unique<QuorvelDw>("data\\S.dw", -1);
    Add(*store, 20, "b");
    EXPECT_EQ(0, store->Save());
    // Changes after the start belong to the next save.
    Add(*store, 30, "c");
    FinishSaves();
    EXPECT_EQ(2, Count("data\\S.dw"));
    store->Save();
    FinishSaves();
    EXPECT_EQ(3, Count("data\\S.dw"));
}

TEST_F(DwSaveTest, ResultZeroWhenWrittenAndTheFlagDropsAfterwards) {
    QuorvelDw store("data\\S.dw", -1);
    Add(store, 20, "b");
    QuorvelDw::SaveJob* job = store.PrepareSave();
    EXPECT_EQ(1, static_cast<int>(gDwSaveRunning));
    EXPECT_EQ(0u, QuorvelDw::SaveThreadProc(job));
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
    EXPECT_EQ(0, store.saveState->saveBusy.load());
    EXPECT_EQ(2, Count("data\\S.dw"));
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\S.dw"));
    // The mutex is free again.
    plat::NamedMutex mutex("QuorvelDwMutex");
    plat::NamedMutexLock lock(mutex, 10000);
    EXPECT_TRUE(lock.Held());
}

TEST_F(DwSaveTest, ResultOneWhenTheFileIsGoneWithTheBoxQueuedToTheGuiThread) {
    responder.Answer(u8"Soubor S.dw nebyl uložen", IDOK);
    QuorvelDw store("data\\S.dw", -1);
    DeleteFile("data\\S.dw");
    EXPECT_EQ(1u, QuorvelDw::SaveThreadProc(store.PrepareSave()));
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
    // The worker did not wait for the box: it is shown when the GUI thread runs its tasks.
    EXPECT_TRUE(responder.Boxes().empty());
    EXPECT_EQ(1, plat::RunQueuedUiTasks());
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_EQ("QuorvelDw", responder.Boxes()[0].captionUtf8);
    EXPECT_FALSE(Exists("data\\S.dw"));
}

TEST_F(DwSaveTest, AFailedWriteLeavesTheOldFileWholeAndIsReported) {
    responder.Answer(u8"Soubor S.dw nebyl uložen", IDOK);
    std::string before = ReadFile("data\\S.dw");
    QuorvelDw store("data\\S.dw", -1);
    Add(store, 20, "b");
    {
        plat::ScopedFailingWrites failing;
        EXPECT_EQ(1u, QuorvelDw::SaveThreadProc(store.PrepareSave()));
    }
    plat::RunQueuedUiTasks();
    EXPECT_EQ(before, ReadFile("data\\S.dw"));
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\S.dw"));
    // A later save tries again.
    store.SaveNewRecord();
    FinishSaves();
    EXPECT_EQ(2, Count("data\\S.dw"));
}

// A full disk: the box names the file, its disk (by the folder) and what to do; the file keeps
// every record it held.
TEST_F(DwSaveTest, AFullDiskIsNamedInTheBoxAndTheFileKeepsItsRecords) {
    const std::string before = ReadFile("data\\S.dw");
    QuorvelDw store("data\\S.dw", -1);
    for (int n = 20; n < 2000; ++n) // an image larger than the page the disk has left
        Add(store, n, "záznam, který se na plný disk nevejde");
    const int result = plat::RunWithFolderOnFullDisk("data", [&] {
        plat::ScriptedResponder child;
        plat::ScopedResponder use(child);
        child.Answer(u8"Soubor S.dw nebyl uložen", IDOK);
        if (QuorvelDw::SaveThreadProc(store.PrepareSave()) != 1)
            return 1;
        plat::RunQueuedUiTasks();
        const auto boxes = child.Boxes();
        if (boxes.size() != 1)
            return 2;
        const std::string folder = plat::ShownPath("data").str();
        for (const std::string& fragment :
             {std::string("/data/S.dw"), u8"na disku se složkou " + folder + u8" není volné místo (disk je plný)",
              std::string(u8"Uvolněte místo na disku a akci opakujte")})
            if (boxes[0].textUtf8.find(fragment) == std::string::npos)
                return 4;
        if (ReadFile("data\\S.dw") != before || plat::TemporaryFilesBeside("data\\S.dw") != 0)
            return 3;
        return 0;
    });
    if (result == -1)
        GTEST_SKIP() << "no private mount on this system";
    EXPECT_EQ(0, result);
    EXPECT_EQ(before, ReadFile("data\\S.dw"));
}

TEST_F(DwSaveTest, ResultTwoWhenAnotherSaveOfTheStoreHoldsItAndTheChangeIsKept) {
    SetDwSaveWaitsForTesting(3, 1, 100, 250);
    QuorvelDw store("data\\S.dw", -1);
    Add(store, 20, "b");
    store.saveState->saveBusy = 1;
    std::string before = ReadFile("data\\S.dw");
    EXPECT_EQ(2u, QuorvelDw::SaveThreadProc(store.PrepareSave()));
    EXPECT_EQ(before, ReadFile("data\\S.dw"));
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
    // The image stays pending: the store's next save writes it even with nothing new.
    store.saveState->saveBusy = 0;
    QuorvelDw::SaveJob* job = store.PrepareSave();
    EXPECT_EQ(0u, QuorvelDw::SaveThreadProc(job));
    EXPECT_EQ(2, Count("data\\S.dw"));
}

TEST_F(DwSaveTest, RunningFlagStaysUpWhileAnySaveRuns) {
    QuorvelDw first("data\\S.dw", -1);
    WriteFile("data\\R.dw", ReadFile("data\\S.dw"));
    QuorvelDw second("data\\R.dw", -1);
    QuorvelDw::SaveJob* a = first.PrepareSave();
    QuorvelDw::SaveJob* b = second.PrepareSave();
    EXPECT_EQ(0u, QuorvelDw::SaveThreadProc(a));
    EXPECT_EQ(1, static_cast<int>(gDwSaveRunning));
    EXPECT_EQ(0u, QuorvelDw::SaveThreadProc(b));
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
}

TEST_F(DwSaveTest, BackupCopyIsMadeBeforeTheSixthAndEleventhSave) {
    QuorvelDw store("data\\S.dw", -1);
    for (int save = 1; save <= 11; ++save) {
        SCOPED_TRACE(save);
        std::string before = ReadFile("data\\S.dw");
        Add(store, save, "x");
        EXPECT_EQ(0u, QuorvelDw::SaveThreadProc(store.PrepareSave()));
        if (save < 6) {
            EXPECT_FALSE(Exists("data\\S.dwb"));
        } else if (save == 6 || save == 11) {
            EXPECT_EQ(before, ReadFile("data\\S.dwb"));
        } else {
            EXPECT_NE(ReadFile("data\\S.dw"), ReadFile("data\\S.dwb"));
        }
    }
    EXPECT_EQ(12, Count("data\\S.dw"));
}

TEST_F(DwSaveTest, SaveWaitsForTheMutexAndOutlivesItsStore) {
    plat::NamedMutex mutex("QuorvelDwMutex");
    std::string before = ReadFile("data\\S.dw");
    {
        plat::NamedMutexLock hold(mutex);
        auto store = std::make_unique<QuorvelDw>("data\\S.dw", -1);
        Add(*store, 20, "b");
        store->Save();
        Add(*store, 30, "c");
        store->Save();
        store.reset(); // the owner deletes the store at once
        Sleep(50);
        EXPECT_EQ(1, static_cast<int>(gDwSaveRunning));
        EXPECT_EQ(before, ReadFile("data\\S.dw"));
    }
    FinishSaves();
    EXPECT_EQ(3, Count("data\\S.dw"));
}

TEST_F(DwSaveTest, SaveNewRecordDoesNotAppendWhileAnEarlierSaveIsPending) {
    plat::NamedMutex mutex("QuorvelDwMutex");
    {
        plat::NamedMutexLock hold(mutex);
        QuorvelDw store("data\\S.dw", -1);
        Add(store, 20, "b");
        store.Save(); // waits for the mutex with two records
        Add(store, 30, "c");
        // An append now would be undone when the pending save renames its older image.
        store.SaveNewRecord();
    }
    FinishSaves();
    EXPECT_EQ(3, Count("data\\S.dw"));
}

TEST_F(DwSaveTest, AnotherProcessHoldingTheMutexHoldsTheSaveBack) {
    int toChild[2], toParent[2];
    ASSERT_EQ(0, pipe(toChild));
    ASSERT_EQ(0, pipe(toParent));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::NamedMutex mutex("QuorvelDwMutex");
        mutex.Lock(INFINITE);
        char c = 'L';
        if (write(toParent[1], &c, 1) != 1)
            _exit(2);
        if (read(toChild[0], &c, 1) != 1)
            _exit(3);
        mutex.Unlock();
        _exit(0);
    }
    char c;
    ASSERT_EQ(1, read(toParent[0], &c, 1));
    std::string before = ReadFile("data\\S.dw");
    {
        QuorvelDw store("data\\S.dw", -1);
        Add(store, 20, "b");
        store.Save();
    }
    Sleep(100);
    EXPECT_EQ(before, ReadFile("data\\S.dw"));
    EXPECT_EQ(1, static_cast<int>(gDwSaveRunning));
    c = 'U';
    ASSERT_EQ(1, write(toChild[1], &c, 1));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    FinishSaves();
    EXPECT_EQ(2, Count("data\\S.dw"));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

TEST_F(DwSaveTest, ManySavesWhileTheStoreChangesLeaveOnlyWholeFilesAndTheLastState) {
    std::atomic<bool> done{false};
    std::atomic<int> damaged{0}, reads{0};
    // A reader checks the bytes on disk all the time: each must be a whole table.
    std::thread reader([&] {
        while (!done) {
            std::string bytes = ReadFile("data\\S.dw");
            if (bytes.size() < 116) {
                ++damaged;
                continue;
            }
            int32_t count;
            std::memcpy(&count, bytes.data(), 4);
            // Head of this table: 116 + 5 ("N") + 5 ("T"); each record 8 + 4 + 4 + text.
            size_t pos = 126;
            bool whole = true;
            for (int32_t r = 0; r < count && whole; ++r) {
                pos += 12;
                int32_t length;
                if (pos + 4 > bytes.size()) {
                    whole = false;
                    break;
                }
                std::memcpy(&length, bytes.data() + pos, 4);
                pos += 4 + static_cast<size_t>(length);
                whole = pos <= bytes.size();
            }
            if (!whole || pos != bytes.size())
                ++damaged;
            ++reads;
        }
    });
    auto store = std::make_unique<QuorvelDw>("data\\S.dw", 1);
    for (int i = 0; i < 300; ++i) {
        Add(*store, i, i % 2 ? "lichy" : "sudy");
        if (i % 7 == 3)
            store->RemoveRecord(store->viewOrder[0]->index);
        if (i % 11 == 5) {
            store->currentPosition = 0;
            store->CopyCurrentRecord();
            store->PasteCopiedRecord();
        }
        store->Save();
    }
    int expected = store->recordCount;
    std::vector<std::pair<int, std::string>> lastRecords;
    for (const QuorvelDwRecord& r : store->records)
        lastRecords.push_back({r.index, r.cells[1].strVal.str()});
    store.reset();
    FinishSaves();
    done = true;
    reader.join();
    EXPECT_EQ(0, damaged.load());
    EXPECT_GT(reads.load(), 0);
    QuorvelDw again("data\\S.dw", 1);
    ASSERT_EQ(expected, again.recordCount);
    std::vector<std::pair<int, std::string>> onDisk;
    for (const QuorvelDwRecord& r : again.records)
        onDisk.push_back({r.index, r.cells[1].strVal.str()});
    EXPECT_EQ(lastRecords, onDisk);
}

// Bytes of a table of `records` records with a 60-character text each (about 80 bytes a record).
std::string BigTable(int records) {
    DwBytes bytes;
    bytes.Head(records, records, {{"N", DW_INT}, {"T", DW_INTCSTRING}});
    for (int i = 1; i <= records; ++i)
        bytes.I32(i).U32(DW_REC_SHOWN).I32(i).Text(std::string(60, static_cast<char>('a' + i % 26)));
    return bytes.str();
}

// The save that makes the ".dwb" copy gives the old file a second name of its own, and the copy's
// name only once its new file has the path: a kill at any point leaves the path and the copy two
// whole files, so an append to the one leaves the other as it is. The next open removes the
// second name a kill left.
TEST_F(DwSaveTest, AKillDuringTheBackupSaveLeavesTwoWholeFiles) {
    const std::string table = BigTable(3000);
    const std::string previous = BigTable(10);
    const struct {
        DwWritePoint point;
        bool replaced;        // the save's new file has the path
        int leftTemporaryDw;  // "S.dw.tmp.*" the kill leaves
        int leftTemporaryDwb; // "S.dwb.tmp.*" the kill leaves
    } cases[] = {
        {DwWritePoint::beforeRename, false, 1, 0},             // the new file written, no copy yet
        {DwWritePoint::backupLinked, false, 1, 1},             // the old file has its second name
        {DwWritePoint::replacedBeforeBackupNamed, true, 0, 1}, // ... and the new file the path
    };
    const auto sameFile = [](const char* a, const char* b) {
        struct stat sa, sb;
        return ::stat(plat::NativePath(a).c_str(), &sa) == 0 &&
               ::stat(plat::NativePath(b).c_str(), &sb) == 0 && sa.st_ino == sb.st_ino &&
               sa.st_dev == sb.st_dev;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.point));
        for (const auto& entry : plat::FindFiles("data\\S.dw.tmp.*"))
            DeleteFile(entry.path);
        WriteFile("data\\S.dw", table);
        WriteFile("data\\S.dwb", previous);
        KillPoint() = c.point;
        int status = RunInChild([] {
            SetDwWriteHookForTesting(KillAtWritePoint);
            QuorvelDw store("data\\S.dw", -1);
            Add(store, 1, "x");
            store.saveState->saveCounter = 5; // this save makes the copy
            QuorvelDw::SaveThreadProc(store.PrepareSave());
        });
        ASSERT_TRUE(KilledBySigkill(status)) << status;
        EXPECT_FALSE(sameFile("data\\S.dw", "data\\S.dwb"));
        EXPECT_EQ(previous, ReadFile("data\\S.dwb"));
        EXPECT_EQ(c.replaced, table != ReadFile("data\\S.dw"));
        EXPECT_EQ(c.leftTemporaryDw, plat::TemporaryFilesBeside("data\\S.dw"));
        EXPECT_EQ(c.leftTemporaryDwb, plat::TemporaryFilesBeside("data\\S.dwb"));

        QuorvelDw store("data\\S.dw", -1);
        EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\S.dwb"));
        const std::string opened = ReadFile("data\\S.dw");
        Add(store, 3, "z"); // appended in place to the file
        store.SaveNewRecord();
        FinishSaves();
        EXPECT_NE(opened, ReadFile("data\\S.dw"));
        EXPECT_EQ(previous, ReadFile("data\\S.dwb"));
    }
    // Killed saves left their new files' temporary files; once they are old, the next save
    // removes them, and its copy is the file it replaced, a file of its own from then on.
    for (const auto& entry : plat::FindFiles("data\\S.dw.tmp.*")) {
        const struct timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        utimes(plat::NativePath(entry.path).c_str(), hourAgo);
    }
    QuorvelDw store("data\\S.dw", -1);
    const std::string replaced = ReadFile("data\\S.dw");
    Add(store, 2, "y");
    store.saveState->saveCounter = 5;
    EXPECT_EQ(0u, QuorvelDw::SaveThreadProc(store.PrepareSave()));
    EXPECT_EQ(replaced, ReadFile("data\\S.dwb"));
    EXPECT_NE(replaced, ReadFile("data\\S.dw"));
    EXPECT_FALSE(sameFile("data\\S.dw", "data\\S.dwb"));
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\S.dw"));
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\S.dwb"));
    const std::string saved = ReadFile("data\\S.dw");
    Add(store, 3, "z"); // appended in place to the saved file
    store.SaveNewRecord();
    FinishSaves();
    EXPECT_NE(saved, ReadFile("data\\S.dw"));
    EXPECT_EQ(replaced, ReadFile("data\\S.dwb"));
}

// Two programs on one data folder whose users have runtime folders of their own: each saves its
// own version of one table 100 times. Every save is told the truth (both programs succeed, as
// nothing stops them), the file is whole and one writer's table, and no temporary file stays.
TEST_F(DwSaveTest, TwoProgramsWithTheirOwnRuntimeFoldersSaveOneFileWithoutLosingASave) {
    // Both programs read the file before either saves: "ready" tells the test, "go" starts them.
    int ready[2], go[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(go));
    const auto writer = [&](const char* runtimeName, int base) {
        const std::string runtime = plat::DataFolder() + "/" + runtimeName;
        ::mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        QuorvelDw store("data\\S.dw", -1);
        // A table of some size, so that the two writes overlap.
        for (int i = 0; i < 400; ++i)
            Add(store, base + i, "text of some length in every record");
        char byte = 1;
        close(go[1]);
        if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 0)
            _exit(101);
        int failed = 0;
        for (int round = 0; round < 100; ++round)
            failed += QuorvelDw::SaveThreadProc(store.PrepareSave()) != 0;
        _exit(failed > 100 ? 100 : failed);
    };
    FinishSaves();
    pid_t first = fork();
    if (first == 0)
        writer("run-a", 1000);
    pid_t second = fork();
    if (second == 0)
        writer("run-b", 5000);
    char bytes[2];
    ASSERT_EQ(1, read(ready[0], bytes, 1));
    ASSERT_EQ(1, read(ready[0], bytes + 1, 1));
    close(go[1]); // both go
    int statusA = -1, statusB = -1;
    waitpid(first, &statusA, 0);
    waitpid(second, &statusB, 0);
    for (int fd : {ready[0], ready[1], go[0]})
        close(fd);
    ASSERT_TRUE(WIFEXITED(statusA) && WIFEXITED(statusB));
    EXPECT_EQ(0, WEXITSTATUS(statusA)) << "saves of the first program reported as failed";
    EXPECT_EQ(0, WEXITSTATUS(statusB)) << "saves of the second program reported as failed";
    QuorvelDw result("data\\S.dw", -1);
    ASSERT_EQ(401, result.recordCount);
    const int firstNumber = std::atoi(result.GetRecordTexts(1)[0].GetString());
    ASSERT_TRUE(firstNumber == 1000 || firstNumber == 5000) << firstNumber;
    for (int i = 1; i < 401; ++i)
        EXPECT_EQ(firstNumber + i - 1, std::atoi(result.GetRecordTexts(i)[0].GetString())) << i;
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\S.dw"));
}

TEST_F(DwSaveTest, ABackupCopyThatRunsOutOfSpaceLeavesThePreviousCopyWhole) {
    // 40 KB of table and 8 KB of previous copy leave 16 KB free on a 64 KB disk: too little for a
    // new copy, though enough for one written over the previous copy's emptied space.
    const std::string table = BigTable(500);
    const std::string previous = BigTable(90);
    ASSERT_GT(table.size(), 36000u);
    ASSERT_LT(previous.size(), 8192u);
    CreateDirectory("data\\full");
    int status = RunInChild([&] {
        bool mounted = plat::MountSmallTmpfs(plat::NativePath("data\\full"), 64 * 1024);
        WriteFile("data\\full\\S.dw", table);
        WriteFile("data\\full\\S.dwb", previous);
        if (ReadFile("data\\full\\S.dw") != table || ReadFile("data\\full\\S.dwb") != previous)
            _exit(10);
        if (!mounted) {
            // Where no tmpfs can be mounted, a limit on the size of written files fails the
            // writes the same way.
            struct rlimit limit = {24 * 1024, 24 * 1024};
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(11);
        }
        QuorvelDw store("data\\full\\S.dw", -1);
        Add(store, 1, "x");
        store.saveState->saveCounter = 5;
        UINT result = QuorvelDw::SaveThreadProc(store.PrepareSave());
        if (ReadFile("data\\full\\S.dwb") != previous)
            _exit(1);
        if (ReadFile("data\\full\\S.dw") != table)
            _exit(2);
        if (plat::TemporaryFilesBeside("data\\full\\S.dwb") || plat::TemporaryFilesBeside("data\\full\\S.dw"))
            _exit(3);
        _exit(result == 1 ? 0 : 4); // the failed save is reported
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
}

} // namespace
