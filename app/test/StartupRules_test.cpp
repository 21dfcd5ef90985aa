// The window-free rules of the start-up: the settings file's name, the remote installation's
// completion, the data caption, the company's folder name and the problems that stop the
// program before it starts.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "AppFixture.h"
#include "DwFixture.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "plat/files.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/TextHelpers.h"

namespace apptest {
namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

// Tests the start-up rules that need no window, with tables of inputs whose expected texts are
// spelled out in full. The caption, database and folder-name tests pass plain values, while the
// others arrange real files in a temporary data folder and then call the rule. The
// remote-installation tests save through QuorvelDw and open the file anew, so the rows they
// compare come from disk. The ProgramStartTest cases compare snapshots taken around
// PrepareProgramStart to show that a refused start changes nothing. The data folder is a
// process-wide setting, so that fixture remembers it and puts it back.
class SettingsFileNameTest : public DataFolderTest {
protected:
    // The stream is a temporary, so the file is closed with its one byte on disk before the next
    // statement looks for it.
    void Touch(const std::string& name) { std::ofstream(folder.File(name)) << "x"; }
};

TEST_F(SettingsFileNameTest, OnlyThreeRemoteFilesSelectTheRemoteSettingsFile) {
    struct Case {
        const char* what;
        bool remote, user, password, userIsFolder;
        const char* expected;
    } cases[] = {
        {"none", false, false, false, false, "globParam.dw"},
        {"all three files", true, true, true, false, "globParOl.dw"},
        {"the password file missing", true, true, false, false, "globParam.dw"},
        {"remote.dat missing", false, true, true, false, "globParam.dw"},
        {"the user file a folder", true, false, true, true, "globParam.dw"},
    };
    for (const Case& c : cases) {
        // The rows share one folder, so each starts by clearing all three names. remove_all also
        // takes away a folder of that name and does not mind a missing one. Without this the files
        // of the second row would make the third row look complete.
        for (const char* name : {"remote.dat", "rmtrsurw.dat", "rmtqvprw.dat"})
            fs::remove_all(folder.File(name));
        if (c.remote)
            Touch("remote.dat");
        if (c.user)
            Touch("rmtrsurw.dat");
        // A folder satisfies a plain existence check, so this row shows that a regular file is
        // required. Its user flag stays false, because a file made by Touch under the same name
        // would make create_directory fail.
        if (c.userIsFolder)
            fs::create_directory(folder.File("rmtrsurw.dat"));
        if (c.password)
            Touch("rmtqvprw.dat");
        EXPECT_STREQ(c.expected, SettingsFileName().GetString()) << c.what;
    }
}

TEST(DataCaptionTest, LocalServersShowTheCompanyAloneAndRemoteFilesGoOnline) {
    struct Case {
        const char* server;
        int remoteFiles;
        const char* expected;
    } cases[] = {
        {"", 0, "Data: Hlavní firma"},
        {"localhost", 0, "Data: Hlavní firma"},
        {"127.0.0.1", 0, "Data: Hlavní firma"},
        // Exact names only: another spelling or the station's own name is a named server.
        {"LOCALHOST", 0, "Data: Hlavní firma na LOCALHOST"},
        // The loopback server on a port of its own is still this station's.
        {"127.0.0.1/3051", 0, "Data: Hlavní firma"},
        {"localhost/3051", 0, "Data: Hlavní firma"},
        {"127.0.0.10/3051", 0, "Data: Hlavní firma na 127.0.0.10/3051"},
        {"server-kancelar", 0, "Data: Hlavní firma na server-kancelar"},
        {"server-kancelar", 1, "Online Hlavní firma"},
        {"localhost", 1, "Online Hlavní firma"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, DataCaption("Hlavní firma", c.server, c.remoteFiles).GetString())
            << c.server;
}

// A database another program has open is named where it lies: inside the data folder the folder
// is in use; in a shared folder of databases elsewhere the database, its folder and its holder are.
TEST(DatabaseInUseProblemTest, NamesTheDataFolderOnlyWhenTheDatabaseLiesInIt) {
    const std::string data = "/home/eva/kopie3", shared = "/home/eva/puvodni/DataQuorvel";
    // The text for the shared folder and the holder's words.
    const auto sharedText = [&data](const std::string& folder, const std::string& holder) {
        // The holder's words follow "program" directly, so they bring their own leading space and
        // brackets. With an empty holder the sentence simply ends at its full stop.
        return u8"Databázi " + folder + u8"/DATAQUORVEL.FDB už používá jiný spuštěný program" + holder +
               u8".\n\nDatabáze leží ve sdílené složce databází " + folder +
               u8", kterou uvádí nastavení datové složky " + data +
               u8"; datovou složku samotnou žádný jiný program nepoužívá. Ukončete nejdříve program, "
               u8"který databázi používá, a tento program pak spusťte znovu.";
    };
    // The fourth value of a holder, true for evince, marks a process of another program. Alone it
    // gets a text naming the process; as soon as a holder without the mark stands beside it, the
    // plain text about the data folder wins, whatever their order in the list.
    const struct {
        const char* what;
        std::string database;
        std::vector<plat::FileHolder> holders;
        std::string text;
    } cases[] = {
        {"in the data folder",
         data + "/DataQuorvel/DATAQUORVEL.FDB",
         {{4711, "quorvel", "/home/eva/jinde"}},
         u8"Datovou složku " + data + u8" už používá jiný spuštěný program."},
        // A process of another program alone (a viewer that kept the program's files) is named.
        {"in the data folder, held by another program",
         data + "/DataQuorvel/DATAQUORVEL.FDB",
         {{4712, "evince", "/home/eva", true}},
         u8"Databázi " + data + u8"/DataQuorvel/DATAQUORVEL.FDB v datové složce " + data +
             u8" má otevřenou jiný proces než tento program (evince, proces 4712, pracovní složka "
             u8"/home/eva). Ukončete nejdříve tento proces a program pak spusťte znovu."},
        // Beside a copy of this program the folder is in use by it.
        {"in the data folder, held by this program and another",
         data + "/DataQuorvel/DATAQUORVEL.FDB",
         {{4712, "evince", "/home/eva", true}, {4711, "quorvel", "/home/eva/jinde"}},
         u8"Datovou složku " + data + u8" už používá jiný spuštěný program."},
        {"shared, its holder known",
         shared + "/DATAQUORVEL.FDB",
         {{4711, "quorvel", "/home/eva/puvodni"}},
         sharedText(shared, u8" (quorvel, proces 4711, pracovní složka /home/eva/puvodni)")},
        {"shared, the holder's folder not told",
         shared + "/DATAQUORVEL.FDB",
         {{815, "isql-fb", ""}},
         sharedText(shared, " (isql-fb, proces 815)")},
        {"shared, no holder seen", shared + "/DATAQUORVEL.FDB", {}, sharedText(shared, "")},
        // A name that only begins as the data folder's is another folder.
        {"a folder beside the data folder", data + "b/DATAQUORVEL.FDB", {}, sharedText(data + "b", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // None of these databases or processes is created here. The last row passes
        // /home/eva/kopie3b/DATAQUORVEL.FDB, which begins with the data folder's characters but
        // not with the folder followed by a slash, so it has to get the shared text.
        const StartProblem problem = DatabaseInUseProblem(data, c.database, c.holders);
        EXPECT_EQ(1, problem.exitCode);
        EXPECT_STREQ("Poradce", problem.caption);
        // The box text is in code page 1250 and the expected text in UTF-8, so comparing them
        // unconverted would fail at the first accented letter.
        EXPECT_EQ(c.text, plat::Cp1250ToUtf8(problem.text.GetString()));
    }
}

// Separators and colons turn into underscores, and the second dot of a pair does too, so no part
// can mean the parent folder: three dots become "._.". A single dot inside or at the end of a name
// stays, as in "Firma s.r.o.". An empty name or a lone dot becomes one underscore, so there is
// still a folder name to use.
TEST(SafeFolderNameTest, NamesNeverLeaveTheDataFolder) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Hlavní firma", "Hlavní firma"},
        {"Firma s.r.o.", "Firma s.r.o."},
        {"..\\..\\etc", "._\\._\\etc"},
        {"a/b:c\\d", "a_b_c_d"},
        {"..", "._"},
        {"...", "._."},
        {"", "_"},
        {".", "_"},
    };
    for (Case& c : cases) {
        std::string expected = c.expected;
        // The table keeps the backslashes of the input so that the parts stay readable; here they
        // become the underscores really expected. The third row is thus compared with ".__.__etc".
        for (char& ch : expected)
            if (ch == '\\')
                ch = '_';
        EXPECT_EQ(expected, SafeFolderName(c.name).str()) << c.name;
    }
    // The slash within the company's name must not add a folder level, so the result has one
    // folder under Data and ends in a backslash.
    EXPECT_STREQ("Data\\a_b\\", LocalDataFolderFor("a/b").GetString());
}

using RemoteCompletionTest = DataFolderTest;

TEST_F(RemoteCompletionTest, WritesTheSettingsOnceThenMarksTheFile) {
    CString error;
    ASSERT_TRUE(WriteFirstSettingsFile("globParam.dw", error));
    {
        // The block ends this object before the next one opens the same file, so what later
        // objects show was read from the saved file and not from memory.
        QuorvelDw settings("globParam.dw", -1);
        settings.currentPosition = 0;
        // The first list holds the texts and the second the columns they go to, here column 0 of
        // the record chosen by currentPosition. The changed company name lets the test see that
        // the completion puts the default back.
        settings.SetCurrentRecordTexts({"Jiná firma"}, {0});
        // The save procedure is called directly on this thread, so the file is written and the
        // result known before the next step.
        ASSERT_EQ(0u, QuorvelDw::SaveThreadProc(settings.PrepareSave()));
    }
    std::ofstream(folder.File("remote.dat")) << "\\\\server\\DataQuorvel\n";
    {
        QuorvelDw settings("globParam.dw", -1);
        EXPECT_EQ(RemoteCompletion::done, CompleteRemoteInstallation(settings));
    }
    QuorvelDw settings("globParam.dw", -1);
    EXPECT_EQ(U("Hlavní firma"), dwtest::Row(settings, 0)[0]);
    EXPECT_EQ("DATAQUORVEL.FDB", dwtest::Row(settings, 1)[0]);
    EXPECT_EQ("\\\\server\\DataQuorvel", dwtest::Row(settings, 2)[0]);
    // The mark takes the place of the server path in remote.dat, so the path is now kept only in
    // row 2 of the settings.
    EXPECT_STREQ("Status remote instal: OK", ReadTextFile("remote.dat").GetString());

    // Marked: the step does not run again.
    settings.currentPosition = 0;
    // The changed name works as a probe: a second completion would turn it back into the default
    // name, so finding it unchanged at the end proves that the step was left out.
    settings.SetCurrentRecordTexts({"Jiná firma"}, {0});
    ASSERT_EQ(0u, QuorvelDw::SaveThreadProc(settings.PrepareSave()));
    QuorvelDw again("globParam.dw", -1);
    EXPECT_EQ(RemoteCompletion::notNeeded, CompleteRemoteInstallation(again));
    EXPECT_EQ(U("Jiná firma"), dwtest::Row(again, 0)[0]);
}

TEST_F(RemoteCompletionTest, AFailedSaveLeavesTheFileUnmarked) {
    CString error;
    ASSERT_TRUE(WriteFirstSettingsFile("globParam.dw", error));
    std::ofstream(folder.File("remote.dat")) << "D:\\Data\n";
    // The settings have to be loaded before their file gives way to a folder, so that only the
    // save fails and not the reading.
    QuorvelDw settings("globParam.dw", -1);
    fs::remove(folder.File("globParam.dw"));
    fs::create_directory(folder.File("globParam.dw")); // the save cannot write over a folder
    EXPECT_EQ(RemoteCompletion::failed, CompleteRemoteInstallation(settings));
    // Boxes may still wait in the queue for the window thread; they have to run before the
    // responder is asked for them.
    plat::RunQueuedUiTasks();
    // The path survives the failed save. Had the mark been written first, the path would be lost
    // and a later run would find nothing to do.
    EXPECT_STREQ("D:\\Data", ReadTextFile("remote.dat").GetString());
    for (const auto& box : responder.Boxes())
        EXPECT_NE(std::string::npos, box.textUtf8.find("globParam")) << box.textUtf8;
    responder.Clear();
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

// Every entry under the folder with its size, mode and bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    // The error-code forms end the walk on an error instead of throwing, so a missing root gives
    // an empty map.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        // The mode holds the entry's type and permissions: a regular file with rights 0600 gives
        // 33152, followed by a colon and its bytes. Times are left out, so merely reading or
        // touching a file is no difference. lstat describes a link itself and not its target.
        std::string value = std::to_string(st.st_mode);
        if (S_ISREG(st.st_mode))
            value += ":" + Read(it->path().string());
        entries[it->path().string()] = value;
    }
    return entries;
}

// Mounts the folder read-only over what it holds, in a mount namespace of this (child) process.
bool RemountReadOnly(const std::string& folder) {
    // A new mount namespace needs privileges, so false here is an ordinary outcome on many
    // machines. Making every mount private keeps the read-only mount from spreading back to the
    // parent process.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    // Two calls are needed because Linux ignores the read-only flag when a bind mount is first
    // made; only the remount applies it.
    return mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        before = plat::DataFolder();
        // The program's folder carries the default settings. The last test expects their app_user
        // from the settings file of a newly made data folder.
        Write(program.File(QUORVEL_CONF_NAME), "# výchozí\napp_user = QVAPP\n");
    }
    void TearDown() override { plat::PrepareDataFolder(before); }

    std::string before;
    fbtest::TempFolder program, data;
};

// Each problem before the start: its box text, exit status 1, and the data folder as it was.
TEST_F(ProgramStartTest, EachProblemNamesItsFolderOrFileAndChangesNothing) {
    Write(data.File("blocker"), "a file where a folder should be");
    struct Case {
        const char* what;
        std::string folder;
        std::function<void()> prepare;
        std::string text; // the start of the box text
    };
    const std::string sound = data.File("sound");
    const std::string conf = sound + "/" + QUORVEL_CONF_NAME;
    // The order of the last two rows matters: both use the folder "sound", and the second of them
    // must first remove the folder that the first left under the settings file's name.
    const Case cases[] = {
        {"a folder under a file", data.File("blocker/data"), [] {},
         u8"Datovou složku " + data.File("blocker/data") + u8" nelze vytvořit ani otevřít: část cesty není složka."},
        {"a settings file that is a folder", sound, [&] { fs::create_directories(conf); },
         u8"Soubor nastavení " + conf + u8" nelze přečíst: není to obyčejný soubor."},
        {"a settings file with a line that is no setting", sound,
         [&] {
             fs::remove_all(conf);
             // The first line is a comment and the second a setting, so the third, which has no
             // equals sign, is the one the message must count.
             Write(conf, "# nastavení\napp_user=QVAPP\n\x01\x02 binary\n");
             ::chmod(conf.c_str(), 0600);
         },
         u8"Soubor nastavení " + conf + u8" nelze přečíst: řádek 3 není ve tvaru klíč = hodnota."},
    };
    for (const Case& c : cases) {
        fs::create_directories(sound);
        c.prepare();
        // The snapshot is taken after the row's own preparation, so a difference can come only
        // from PrepareProgramStart.
        const auto was = Snapshot(data.Path());
        const StartProblem problem = PrepareProgramStart(c.folder, program.Path());
        EXPECT_EQ(1, problem.exitCode) << c.what;
        EXPECT_EQ(c.text, plat::Cp1250ToUtf8(problem.text.str())) << c.what;
        EXPECT_EQ(was, Snapshot(data.Path())) << c.what;
        // The start may already have switched the data folder, so it is put back before the next
        // row and not only at the end of the test.
        plat::PrepareDataFolder(before);
    }
}

TEST_F(ProgramStartTest, AReadOnlyDataFolderIsSaidSoAndLeftAsItWas) {
    const std::string folder = data.File("readonly");
    fs::create_directories(folder);
    Write(folder + "/globParam.dw", "sound settings");
    const auto was = Snapshot(data.Path());
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    // The mount change would last as long as the process, so a child makes it and reports through
    // the pipe. It leaves with _exit, which runs none of the exit handlers inherited from the test
    // program.
    const pid_t child = fork();
    if (child == 0) {
        if (!RemountReadOnly(folder))
            _exit(77);
        const StartProblem problem = PrepareProgramStart(folder, program.Path());
        const std::string text = std::to_string(problem.exitCode) + " " + plat::Cp1250ToUtf8(problem.text.str());
        _exit(write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 2);
    }
    // The parent has to close its own writing end, or read would never report the end of the data
    // and the loop below would hang. Reading comes before waitpid so that a child filling the pipe
    // is not left blocked.
    close(pipeEnds[1]);
    std::string text;
    char buffer[1024];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(u8"1 Do datové složky " + folder + u8" nelze zapisovat: systém souborů je jen pro čtení.", text);
    // The parent still sees the folder under its ordinary mount, and both mounts show the same
    // files, so a change made by the child would appear here.
    EXPECT_EQ(was, Snapshot(data.Path()));
}

TEST_F(ProgramStartTest, ASoundFolderGetsItsPrivateSettingsFile) {
    const std::string folder = data.File("new/quorvel");
    const StartProblem problem = PrepareProgramStart(folder, program.Path());
    EXPECT_EQ(0, problem.exitCode) << problem.text.str();
    EXPECT_EQ(folder, plat::DataFolder());
    struct stat st;
    ASSERT_EQ(0, ::stat((folder + "/" + QUORVEL_CONF_NAME).c_str(), &st));
    // The mask drops the file type and keeps the permission bits, so the file must be readable and
    // writable by its owner alone.
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(CString("QVAPP"), QuorvelConfValue("app_user"));
    // No file of the write check stays behind.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("quorvel-write")) << entry.path();
}

} // namespace
} // namespace apptest
