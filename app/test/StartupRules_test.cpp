// The window-free rules of the start-up: the settings file's name, the remote installation's
// completion, the data caption and the company's folder name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "DwFixture.h"
#include "app/StartupRules.h"
#include "app/StationTemplates.h"
#include "plat/files.h"
#include "store/QuorvelDw.h"
#include "store/TextHelpers.h"

namespace apptest {
namespace {

using namespace QuorvelUniDLL;
namespace fs = std::filesystem;

class SettingsFileNameTest : public DataFolderTest {
protected:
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
        for (const char* name : {"remote.dat", "rmtrsurw.dat", "rmtqvprw.dat"})
            fs::remove_all(folder.File(name));
        if (c.remote)
            Touch("remote.dat");
        if (c.user)
            Touch("rmtrsurw.dat");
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
        for (char& ch : expected)
            if (ch == '\\')
                ch = '_';
        EXPECT_EQ(expected, SafeFolderName(c.name).str()) << c.name;
    }
    EXPECT_STREQ("Data\\a_b\\", LocalDataFolderFor("a/b").GetString());
}

using RemoteCompletionTest = DataFolderTest;

TEST_F(RemoteCompletionTest, WritesTheSettingsOnceThenMarksTheFile) {
    CString error;
    ASSERT_TRUE(WriteFirstSettingsFile("globParam.dw", error));
    {
        QuorvelDw settings("globParam.dw", -1);
        settings.currentPosition = 0;
        settings.SetCurrentRecordTexts({"Jiná firma"}, {0});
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
    EXPECT_STREQ("Status remote instal: OK", ReadTextFile("remote.dat").GetString());

    // Marked: the step does not run again.
    settings.currentPosition = 0;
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
    QuorvelDw settings("globParam.dw", -1);
    fs::remove(folder.File("globParam.dw"));
    fs::create_directory(folder.File("globParam.dw")); // the save cannot write over a folder
    EXPECT_EQ(RemoteCompletion::failed, CompleteRemoteInstallation(settings));
    plat::RunQueuedUiTasks();
    EXPECT_STREQ("D:\\Data", ReadTextFile("remote.dat").GetString());
    for (const auto& box : responder.Boxes())
        EXPECT_NE(std::string::npos, box.textUtf8.find("globParam")) << box.textUtf8;
    responder.Clear();
}

} // namespace
} // namespace apptest
