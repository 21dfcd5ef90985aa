/*
 * Checks that shipped resources are copied into the data folder without overwriting what is there,
 * and that the shipped message texts load as RTF. The copy functions return the number of files
 * copied, 0 when nothing was missing and -1 when the source does not exist.
 */
#include "ui/Resources.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/rtf.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the comparison sees the exact bytes, without line end conversion.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResourcesTest, MissingFilesAreCopiedAndChangedOnesKept) {
    const fs::path installed = fs::current_path() / "installed";
    const fs::path data = fs::current_path() / "data";
    fs::create_directories(installed / "RTFMsg");
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the copy starts.
    std::ofstream(installed / "RTFMsg" / "A.rtf") << "{\\rtf1 A}";
    std::ofstream(installed / "RTFMsg" / "B.rtf") << "{\\rtf1 B}";
    fs::create_directories(data / "RTFMsg");
    std::ofstream(data / "RTFMsg" / "B.rtf") << "{\\rtf1 users own}";

    // Of the two installed files only A.rtf is missing in the data folder; B.rtf is there with
    // other content, is kept and does not count.
    EXPECT_EQ(1, CopyMissingResources(installed.string(), data.string(), "RTFMsg"));
    EXPECT_EQ("{\\rtf1 A}", ReadAll(data / "RTFMsg" / "A.rtf"));
    EXPECT_EQ("{\\rtf1 users own}", ReadAll(data / "RTFMsg" / "B.rtf"));
    EXPECT_EQ(0, CopyMissingResources(installed.string(), data.string(), "RTFMsg"));
    EXPECT_EQ(-1, CopyMissingResources(installed.string(), data.string(), "Chybi"));

    std::ofstream(installed / "lumo.bmp") << "BM logo";
    EXPECT_EQ(1, CopyMissingResourceFile(installed.string(), data.string(), "lumo.bmp"));
    EXPECT_EQ("BM logo", ReadAll(data / "lumo.bmp"));
    // Replaces the copy with the user's own content, which the next call must leave alone.
    std::ofstream(data / "lumo.bmp") << "BM own";
    EXPECT_EQ(0, CopyMissingResourceFile(installed.string(), data.string(), "lumo.bmp"));
    EXPECT_EQ("BM own", ReadAll(data / "lumo.bmp"));
    EXPECT_EQ(-1, CopyMissingResourceFile(installed.string(), data.string(), "chybi.bmp"));
}

TEST(ResourcesTest, ShippedMessageTextsAreReadableRtf) {
    const char* names[] = {"Uvitaci.rtf",     "SloupecDph.rtf",  "UsersAdmin.rtf",
                           "GrantsAdmin.rtf", "ManualAdmin.rtf", "Logistika.rtf"};
    for (const char* name : names) {
        plat::RtfDocument doc;
        const std::string path = std::string(QV_SOURCE_DIR) + "/ui/resources/RTFMsg/" + name;
        // Ends the test at the first text that does not load, because the checks below read its
        // paragraphs.
        ASSERT_TRUE(plat::LoadRtf(CString(path.c_str()), doc)) << name;
        EXPECT_GT(doc.paragraphs.size(), 2u) << name;
        // Each text has to open with a bold run, its heading.
        EXPECT_TRUE(doc.paragraphs[0].runs.at(0).bold) << name;
    }
}

} // namespace
