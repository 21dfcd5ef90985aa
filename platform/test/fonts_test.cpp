/*
 * Checks that plat::FontFile turns a face name with bold and italic flags into the path of a
 * readable Liberation font file, and into an empty string when the face is unknown or null.
 */
#include "plat/fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FontFile, MapsTheProgramFacesToLiberationCuts) {
    struct Case {
        const char* face;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {"Arial CE", false, false, "LiberationSans-Regular.ttf"},
        {"Arial", true, false, "LiberationSans-Bold.ttf"},
        {"arial ce", false, true, "LiberationSans-Italic.ttf"},
        {"Times New Roman CE", true, true, "LiberationSerif-BoldItalic.ttf"},
        {"Times New Roman", false, false, "LiberationSerif-Regular.ttf"},
        {"Courier", false, false, "LiberationMono-Regular.ttf"},
        {"Courier New", true, false, "LiberationMono-Bold.ttf"},
    };
    for (const Case& c : cases) {
        const std::string path = plat::FontFile(c.face, c.bold, c.italic);
        SCOPED_TRACE(c.face);
        // Only the end of the path is compared, so the font folder may differ between systems. The
        // size check comes first because substr would throw if the subtraction wrapped around on a
        // shorter path.
        ASSERT_GE(path.size(), std::string(c.file).size());
        EXPECT_EQ(path.substr(path.size() - std::string(c.file).size()), c.file);
        EXPECT_EQ(access(path.c_str(), R_OK), 0) << path;
    }
}

TEST(FontFile, UnknownFaceHasNoFile) {
    EXPECT_EQ(plat::FontFile("Comic Sans MS", false, false), "");
    EXPECT_EQ(plat::FontFile(nullptr, true, true), "");
}

} // namespace
