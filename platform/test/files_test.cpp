#include "plat/files.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/folderlock.h"
#include "plat/testtools.h"
#include "plat/ui.h"

namespace {

std::string RawBytes(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteRaw(const std::string& nativePath, const std::string& bytes) {
    std::ofstream out(nativePath, std::ios::binary);
    out << bytes;
}

// Each test works in a fresh folder inside the test program's data folder.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = CString("files_") + info->name();
        plat::DeleteFolder(folder_);
        ASSERT_TRUE(CreateDirectory(folder_));
    }
    void TearDown() override { plat::DeleteFolder(folder_); }
    CString In(const char* name) const { return folder_ + "\\" + name; }
    CString folder_;
};

TEST_F(FilesTest, TextModeWritesCrLfAndReadsLines) {
    {
        CStdioFile f(In("text.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("první řádek\ndruhý\n\nposlední");
        f.Close();
    }
    EXPECT_EQ(plat::Utf8ToCp1250(u8"první řádek\r\ndruhý\r\n\r\nposlední"),
              RawBytes(plat::NativePath(In("text.txt"))));

    CStdioFile f(In("TEXT.TXT"), CFile::modeRead | CFile::typeText); // names resolve ignoring case
    std::vector<CString> lines;
    CString line;
    while (f.ReadString(line))
        lines.push_back(line);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(CString("první řádek"), lines[0]);
    EXPECT_EQ(CString(""), lines[2]);
    EXPECT_EQ(CString("poslední"), lines[3]);
}

TEST_F(FilesTest, TextModeReadKeepsLoneCarriageReturnsAndBinaryModeKeepsBytes) {
    WriteRaw(plat::NativePath(In("mixed.txt")), "a\rb\r\nc\n");
    {
        CStdioFile f(In("mixed.txt"), CFile::modeRead | CFile::typeText);
        char buf[16] = {0};
        UINT n = f.Read(buf, sizeof(buf));
        EXPECT_EQ(std::string("a\rb\nc\n"), std::string(buf, n));
    }
    CStdioFile b(In("mixed.txt"), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(b.ReadString(line));
    EXPECT_EQ(CString("a\rb\r"), line);
}

TEST_F(FilesTest, BinaryFileSeekLengthAndErrors) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(In("missing.bin"), CFile::modeRead, &e));
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
    EXPECT_NE(-1, e.GetErrorMessage().Find("missing.bin"));
    EXPECT_FALSE(f.Open(folder_, CFile::modeRead, &e)); // a folder is not a file
    EXPECT_EQ(CFileException::accessDenied, e.m_cause);

    ASSERT_TRUE(f.Open(In("data.bin"), CFile::modeCreate | CFile::modeReadWrite));
    const char bytes[] = "0123456789";
    f.Write(bytes, 10);
    EXPECT_EQ(10u, f.GetLength());
    f.Seek(4, CFile::begin);
    char two[2];
    EXPECT_EQ(2u, f.Read(two, 2));
    EXPECT_EQ('4', two[0]);
    f.SetLength(3);
    f.SeekToBegin();
    char all[10];
    EXPECT_EQ(3u, f.Read(all, 10));
    f.Close();

    EXPECT_THROW(CFile(In("nope\\deeper.bin"), CFile::modeRead), CFileException);
    EXPECT_THROW(f.Read(all, 1), CFileException);
}

// The big write that starts the flush piece by piece puts every byte where a plain write would,
// after what the file already holds, whatever the size against its pieces of 512 KiB.
TEST_F(FilesTest, AWriteThatStartsTheFlushKeepsEveryByteInPlace) {
    const UINT piece = 512 * 1024;
    const UINT sizes[] = {0, 1, piece - 1, piece, piece + 1, 3 * piece + 12345};
    std::string bytes(3 * piece + 12345, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + i / 7);
    for (UINT size : sizes) {
        CFile f;
        ASSERT_TRUE(f.Open(In("big.bin"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        f.Write("head", 4);
        f.WriteStartingFlush(bytes.data(), size);
        f.Write("tail", 4);
        f.Flush();
        f.Close();
        EXPECT_EQ("head" + bytes.substr(0, size) + "tail", RawBytes(plat::NativePath(In("big.bin")))) << size;
    }
    // A device that has no pages to send to the disk takes the bytes all the same.
    CFile null;
    ASSERT_TRUE(null.Open("/dev/null", CFile::modeWrite | CFile::typeBinary));
    EXPECT_NO_THROW(null.WriteStartingFlush(bytes.data(), static_cast<UINT>(bytes.size())));
    null.Close();
    CFile closed;
    EXPECT_THROW(closed.WriteStartingFlush("x", 1), CFileException);
}

TEST_F(FilesTest, FindMatchesWildcardsIgnoringCaseAndMarksFolders) {
    for (const char* name : {"a.dw", "B.DW", "c.dwb", "noext"}) {
        CFile f(In(name), CFile::modeCreate | CFile::modeWrite);
    }
    ASSERT_TRUE(CreateDirectory(In("sub.dw")));
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.dw", {"B.DW", "a.dw", "sub.dw"}},
        {"*.*", {"B.DW", "a.dw", "c.dwb", "noext", "sub.dw"}},
        {"?.dw*", {"B.DW", "a.dw", "c.dwb"}},
        {"A.DW", {"a.dw"}},
        {"x*", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const FindEntry& e : plat::FindFiles(In(c.pattern)))
            got.push_back(e.name.str());
        EXPECT_EQ(c.names, got) << c.pattern;
    }
    CFileFind find;
    ASSERT_TRUE(find.FindFile(In("sub.*")));
    find.FindNextFile();
    EXPECT_TRUE(find.IsDirectory());
    EXPECT_EQ(In("sub.dw"), find.GetFilePath());
}

TEST_F(FilesTest, CopyMoveDeleteFollowWin32Rules) {
    WriteRaw(plat::NativePath(In("src.txt")), "x");
    EXPECT_TRUE(CopyFile(In("src.txt"), In("copy.txt"), TRUE));
    EXPECT_FALSE(CopyFile(In("src.txt"), In("copy.txt"), TRUE));
    EXPECT_TRUE(CopyFile(In("src.txt"), In("copy.txt"), FALSE));
    EXPECT_FALSE(MoveFile(In("src.txt"), In("copy.txt"))); // target exists
    EXPECT_TRUE(MoveFile(In("src.txt"), In("moved.txt")));
    EXPECT_FALSE(DeleteFile(In("src.txt")));
    EXPECT_TRUE(DeleteFile(In("moved.txt")));
    EXPECT_FALSE(DeleteFile(folder_));
    EXPECT_FALSE(CreateDirectory(folder_)); // exists already
}

// Two processes that share no lock write one file 100 times each: every write that reports
// success is one whole version, the last one stays, and no temporary file is left behind.
TEST_F(FilesTest, AtomicWritesOfTwoProcessesNeverMeet) {
    const CString file = In("shared.dat");
    const auto version = [](char writer, int round) {
        return std::string(1, writer) + std::to_string(round) + std::string(200000, writer);
    };
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = fork();
        if (children[w] == 0) {
            int failed = 0;
            for (int round = 0; round < 100; ++round)
                failed += !plat::WriteFileAtomically(file, version(w ? 'B' : 'A', round));
            _exit(failed > 100 ? 100 : failed);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status)) << "writes reported as failed";
    }
    const std::string bytes = RawBytes(plat::NativePath(file));
    EXPECT_TRUE(bytes == version('A', 99) || bytes == version('B', 99)) << bytes.substr(0, 8);
    EXPECT_EQ(0, plat::TemporaryFilesBeside(file));
}

// The permissions of a written file: those of the file it replaces, else the ones asked for a
// new file, else the usual ones under the umask. A private file is private from its first byte.
TEST_F(FilesTest, AtomicWritesGiveTheFileItsPermissions) {
    struct Case {
        const char* name;
        int existingMode; // -1: no file yet
        int newFileMode;  // -1: none asked
        unsigned expected;
    };
    const mode_t mask = umask(022);
    const Case cases[] = {
        {"new.txt", -1, -1, 0644},
        {"private.conf", -1, 0600, 0600},
        {"kept.txt", 0640, -1, 0640},
        {"kept.conf", 0644, 0600, 0644}, // an existing file keeps what its owner gave it
    };
    for (const Case& c : cases) {
        const std::string native = plat::NativePath(In(c.name));
        if (c.existingMode >= 0) {
            WriteRaw(native, "old");
            chmod(native.c_str(), static_cast<mode_t>(c.existingMode));
        }
        unsigned seen = 0;
        ASSERT_TRUE(plat::ReplaceFileAtomically(
            In(c.name), In(c.name),
            [&](CFile& out) {
                // The temporary file already has its final permissions while it is filled.
                const auto temp = plat::FindFiles(In(c.name) + ".tmp.*");
                struct stat st;
                if (temp.size() == 1 && stat(plat::NativePath(temp[0].path).c_str(), &st) == 0)
                    seen = st.st_mode & 0777;
                out.Write("new", 3);
            },
            {}, nullptr, c.newFileMode))
            << c.name;
        struct stat st;
        ASSERT_EQ(0, stat(native.c_str(), &st));
        EXPECT_EQ(c.expected, st.st_mode & 0777) << c.name;
        EXPECT_EQ(c.expected, seen) << c.name;
        EXPECT_EQ("new", RawBytes(native)) << c.name;
    }
    umask(mask);
}

TEST(NativePath, MapsWindowsPathsIntoTheDataFolder) {
    const std::string root = plat::DataFolder();
    EXPECT_EQ(root + "/QuorvelPDF/x.pdf", plat::NativePath("C:\\QuorvelPDF\\x.pdf"));
    EXPECT_EQ(root, plat::NativePath("c:\\"));
    EXPECT_EQ("Data/Firma", plat::NativePath("Data\\Firma"));
    EXPECT_EQ(u8"Sklad/Dokumenty/účet.kmx", plat::NativePath("Sklad\\Dokumenty\\účet.kmx"));
    EXPECT_EQ("/etc/hostname", plat::NativePath("/etc/hostname"));
    // The root of the current drive is the data folder's drive; "/" stays the native root.
    EXPECT_EQ(root + "/local_20250203_9_5_7", plat::NativePath("\\local_20250203_9_5_7"));
    // A message names the native path, a relative one from the current folder.
    EXPECT_EQ(root + "/QuorvelPDF/x.pdf", plat::ShownPath("C:\\QuorvelPDF\\x.pdf").str());
    EXPECT_EQ(std::filesystem::current_path().string() + "/Data/Firma", plat::ShownPath("Data\\Firma").str());

    ASSERT_TRUE(CreateDirectory("Nápověda"));
    { CFile f("Nápověda\\Úvod.htm", CFile::modeCreate | CFile::modeWrite); }
    EXPECT_EQ(u8"Nápověda/Úvod.htm", plat::NativePath("NÁPOVĚDA\\úvod.HTM"));
    EXPECT_EQ(u8"Nápověda/nový.htm", plat::NativePath("nápověda\\nový.htm"));
    plat::DeleteFolder("Nápověda");
}

TEST(DataFolder, ArgumentOrEnvironmentAndPreparedPrivate) {
    char a0[] = "quorvel", a1[] = "--data", a2[] = "/tmp/qv-data-x";
    char* argv[] = {a0, a1, a2};
    EXPECT_EQ("/tmp/qv-data-x", plat::DataFolderFromArgs(3, argv));
    char eq[] = "--data=/tmp/qv-eq";
    char* argv2[] = {a0, eq};
    EXPECT_EQ("/tmp/qv-eq", plat::DataFolderFromArgs(2, argv2));

    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ("/tmp/xdg-test/quorvel", plat::DataFolderFromArgs(1, argv));
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    const std::string before = plat::DataFolder();
    const std::string fresh = before + "/nested/qv";
    ASSERT_TRUE(plat::PrepareDataFolder(fresh));
    struct stat st;
    ASSERT_EQ(0, stat(fresh.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_EQ(fresh, plat::DataFolder());
    // A relative path is taken against the current folder once, before the folder is entered.
    ASSERT_TRUE(plat::PrepareDataFolder("rel/data"));
    EXPECT_EQ(fresh + "/rel/data", plat::DataFolder());
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    EXPECT_EQ(fresh + "/rel/data", std::string(cwd));
    ASSERT_TRUE(plat::PrepareDataFolder(before));
}

TEST(FileException, ReportErrorShowsTheDescriptionInABox) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder use(responder);
    responder.Answer(u8"nebyl nalezen", IDOK);
    CFileException(CFileException::fileNotFound, 2, "chybí.txt").ReportError();
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find(u8"chybí.txt"));
    EXPECT_TRUE(responder.Unexpected().empty());
}

// The data folder's lock: another holder, in another process or another lock object of this one,
// finds the folder in use until the holder releases it or ends, however it ends; the lock writes
// nothing but its empty file, which only a start that made it and ends at once takes away.
TEST_F(FilesTest, TheFolderLockHasOneHolderAtATimeAcrossProcesses) {
    const std::string folder = plat::NativePath(folder_);
    const std::string lockFile = folder + "/" + plat::FOLDER_LOCK_FILE;
    using R = plat::FolderLock::Result;
    // Another process's attempt (a child that takes the lock and ends): its result.
    const auto elsewhere = [&](bool holdAndWait, int* readyPipe = nullptr) -> pid_t {
        const pid_t child = fork();
        if (child == 0) {
            plat::FolderLock lock;
            const R result = lock.Take(folder);
            if (holdAndWait && readyPipe) {
                const char byte = 1;
                (void)!::write(readyPipe[1], &byte, 1);
                ::pause();
            }
            _exit(static_cast<int>(result));
        }
        return child;
    };
    const auto resultOf = [](pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? static_cast<R>(WEXITSTATUS(status)) : R::unavailable;
    };

    {
        plat::FolderLock first, second;
        EXPECT_EQ(R::held, first.Take(folder));
        EXPECT_EQ(R::held, first.Take(folder)) << "taken again, it stays held";
        EXPECT_TRUE(first.Holds(folder));
        EXPECT_EQ(R::inUse, second.Take(folder));
        EXPECT_EQ(R::inUse, resultOf(elsewhere(false)));
        first.Release();
        EXPECT_EQ(R::held, resultOf(elsewhere(false)));
        EXPECT_EQ(R::held, second.Take(folder));
    }
    // A holder killed while it holds the folder leaves it free.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t holder = elsewhere(true, ready);
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    plat::FolderLock lock;
    EXPECT_EQ(R::inUse, lock.Take(folder));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(R::held, lock.Take(folder));
    EXPECT_EQ(0, std::filesystem::file_size(lockFile));
    struct stat st;
    ASSERT_EQ(0, ::stat(lockFile.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    // The file stays unless this holder made it.
    lock.ReleaseAndRemoveMadeFile();
    EXPECT_TRUE(std::filesystem::exists(lockFile));
    std::filesystem::remove(lockFile);
    EXPECT_EQ(R::held, lock.Take(folder));
    lock.ReleaseAndRemoveMadeFile();
    EXPECT_FALSE(std::filesystem::exists(lockFile));
    // No folder, no lock.
    EXPECT_EQ(R::unavailable, lock.Take(folder + "/chybi"));
}

// The holders of a file tell a copy of this program (a child of the test process) from a process of
// another program (flock(1) and the sleep it runs, which inherited the file): both are found open
// on the file, flock's lock in the system's table of locks, and only the other program's are
// marked as such, with their names.
TEST_F(FilesTest, TheHoldersOfAFileTellACopyOfThisProgramFromAnotherProgram) {
    const std::string file = std::filesystem::absolute(plat::NativePath(folder_) + "/held.fdb").string();
    std::ofstream(file) << "database";
    int ready[2], stop[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(stop));
    const pid_t copy = fork();
    if (copy == 0) {
        ::close(stop[1]);
        const int fd = ::open(file.c_str(), O_RDONLY);
        const char held = fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? 'y' : 'n';
        char end;
        _exit(::write(ready[1], &held, 1) == 1 && ::read(stop[0], &end, 1) >= 0 ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    char held = 'n';
    ASSERT_EQ(1, ::read(ready[0], &held, 1));
    EXPECT_EQ('y', held);
    const char* argv[] = {"flock", "-s", file.c_str(), "sleep", "60", nullptr};
    // In a process group of its own, which ends with its sleep.
    posix_spawnattr_t group;
    posix_spawnattr_init(&group);
    posix_spawnattr_setflags(&group, POSIX_SPAWN_SETPGROUP);
    pid_t other = 0;
    ASSERT_EQ(0, posix_spawnp(&other, "flock", nullptr, &group, const_cast<char**>(argv), environ));
    posix_spawnattr_destroy(&group);
    std::string self;
    std::getline(std::ifstream("/proc/self/comm"), self);
    std::map<std::string, bool> found; // "name pid": whether it runs another program
    const std::map<std::string, bool> expected{{"flock " + std::to_string(other), true},
                                               {self + " " + std::to_string(copy), false}};
    for (int i = 0; i < 500 && found.size() < 3; ++i) {
        ::usleep(10000);
        found.clear();
        for (const plat::FileHolder& h : plat::ProcessesHoldingFile(file))
            found[h.program + " " + std::to_string(h.pid)] = h.otherProgram;
    }
    std::map<std::string, bool> locking;
    for (const plat::FileHolder& h : plat::ProcessesLockingFile(file))
        locking[h.program + " " + std::to_string(h.pid)] = h.otherProgram;
    ::kill(-other, SIGTERM);
    ::close(stop[1]);
    waitpid(copy, nullptr, 0);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(expected, locking);
    ASSERT_EQ(3u, found.size()) << ::testing::PrintToString(found);
    for (const auto& [holder, otherProgram] : found)
        EXPECT_EQ(holder != self + " " + std::to_string(copy), otherProgram) << holder;
    EXPECT_EQ(1u, found.count("flock " + std::to_string(other)));
}

} // namespace
