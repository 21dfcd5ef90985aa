/*
 * Tests the helpers around a finished KMX document: counting its pages, saving it under a root and
 * subfolder, and making archive and PDF file names from a title. The fixture's scripted responder
 * stands in for the user, so a test that expects a message box registers the answer before the
 * call and afterwards compares the recorded text. Files are written for real and read back through
 * native paths, which lets the tests check bytes and folders and not just return values.
 */
#include "document/KmxDocument.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/testtools.h"
#include "plat/thread.h"
#include "plat/ui.h"

namespace {

// Binary mode keeps each \r\n as it is stored. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string ReadBytes(const char* programPath) {
    std::ifstream in(plat::NativePath(programPath), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// False both for a missing path and for one that is a plain file.
bool IsFolder(const char* programPath) {
    struct stat st;
    return ::stat(plat::NativePath(programPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class KmxDocumentTest : public ::testing::Test {
protected:
    // A box that no test announced fails the test here, even when the return values were right.
    void TearDown() override { EXPECT_TRUE(responder.Unexpected().empty()); }
    plat::ScriptedResponder responder;
    // Holds on to responder, so it must be declared after it; it is then also destroyed first.
    plat::ScopedResponder scope{responder};
};

// The box names the difference of the two counts: one PAGE and three ENDPAGE give 3 pages and 2
// missing PAGE markers. Equal counts show no box.
TEST_F(KmxDocumentTest, PageCountIsTheLargerMarkerCount) {
    struct Case {
        const char* name;
        const char* text;
        int pages;
        const char* box; // UTF-8, or nullptr when none is shown
    } cases[] = {
        {"empty text", "", 0, nullptr},
        {"two whole pages", "<đPAGEĐ>a<đENDPAGEĐ><đPAGEĐ>b<đENDPAGEĐ>", 2, nullptr},
        {"two copies", "<đDOCĐ><đPAGEĐ><đENDPAGEĐ><đDOCENDĐ><đDOCĐ><đPAGEĐ><đENDPAGEĐ><đDOCENDĐ>", 2,
         nullptr},
        {"ENDPAGE missing", "<đPAGEĐ><đPAGEĐ><đENDPAGEĐ>", 2, u8"Chybí 1 znaků ENDPAGE"},
        {"PAGE missing", "<đENDPAGEĐ><đENDPAGEĐ><đENDPAGEĐ><đPAGEĐ>", 3, u8"Chybí 2 znaků PAGE"},
        {"ENDPAGE as the very last bytes", "<đPAGEĐ>x<đENDPAGEĐ>", 1, nullptr},
    };
    for (const auto& c : cases) {
        // Drops the boxes of the case before, so the size check below counts this case alone.
        responder.Clear();
        if (c.box)
            responder.Answer(c.box, IDOK);
        EXPECT_EQ(GetPocetStranek(c.text), c.pages) << c.name;
        const auto boxes = responder.Boxes();
        // Stops the test on a wrong count, before boxes[0] could be read from an empty list.
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.name;
        if (c.box) {
            EXPECT_EQ(boxes[0].textUtf8, c.box) << c.name;
        }
    }
}

TEST_F(KmxDocumentTest, SaveCreatesRootAndSubfolderAndWritesTextMode) {
    // Proves that the save below makes the root itself, not just the subfolder.
    ASSERT_FALSE(IsFolder("C:\\Archiv"));
    EXPECT_TRUE(
        SaveKmxDocument("C:\\Archiv", "Sklad", "prijemka.kmx", "<đPAGEĐ>Řádek 1\nŘádek 2<đENDPAGEĐ>"));
    EXPECT_TRUE(IsFolder("C:\\Archiv\\Sklad"));
    EXPECT_EQ(ReadBytes("C:\\Archiv\\Sklad\\prijemka.kmx"),
              std::string("<đPAGEĐ>Řádek 1\r\nŘádek 2<đENDPAGEĐ>"));
    EXPECT_TRUE(responder.Boxes().empty());
    // An existing file is overwritten.
    EXPECT_TRUE(SaveKmxDocument("C:\\Archiv", "Sklad", "prijemka.kmx", "x"));
    // The new content is shorter than the old, so leftover bytes would show.
    EXPECT_EQ(ReadBytes("C:\\Archiv\\Sklad\\prijemka.kmx"), "x");
}

TEST_F(KmxDocumentTest, SaveReportsWhatItCannotCreateOrWrite) {
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // second case needs its name for a folder.
    std::ofstream(plat::NativePath("C:\\Soubor")) << "not a folder";
    ASSERT_TRUE(SaveKmxDocument("C:\\Dokumenty", "Adresar", "x", "y"));
    // The three cases fail at successive steps: the root's parent is missing, the subfolder's name
    // belongs to a file, and an empty file name leaves a path ending in a backslash. The doubled
    // backslash in the second text comes from a root that already ends in one.
    struct Case {
        const char* root;
        const char* sub;
        const char* file;
        const char* text;    // UTF-8
        const char* caption; // UTF-8
    } cases[] = {
        {"C:\\Chybi\\Archiv", "Sklad", "a.kmx",
         u8"Složku C:\\Chybi\\Archiv se nepodařilo vytvořit, dokument nelze uložit", u8"Ověření cesty"},
        {"C:\\", "Soubor", "a.kmx", u8"Složku C:\\\\Soubor nelze vytvořit", u8"Uložení souboru"},
        {"C:\\Dokumenty", "Adresar", "", u8"Dokument C:\\Dokumenty\\Adresar\\ se nepodařilo uložit",
         u8"Uložení souboru"},
    };
    for (const auto& c : cases) {
        responder.Clear();
        responder.Answer(c.text, IDOK);
        EXPECT_FALSE(SaveKmxDocument(c.root, c.sub, c.file, "<đPAGEĐ>")) << c.text;
        const auto boxes = responder.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].textUtf8, c.text);
        EXPECT_EQ(boxes[0].captionUtf8, c.caption);
    }
    // Only the last folder of the root may be created; a missing parent stays missing.
    EXPECT_FALSE(IsFolder("C:\\Chybi"));
}

TEST_F(KmxDocumentTest, ArchiveFileNameHoldsDateAndTime) {
    plat::LocalTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 4;
    t.hour = 7;
    t.minute = 5;
    t.second = 0;
    plat::SetFixedLocalTimeForTesting(&t);
    // The date is padded to two digits, 4 becoming 04, but the time is not: 7:05:00 gives 7_5_0.
    EXPECT_EQ(KmxDocumentFileName("Inventura"), CString("Inventura_20261204_7_5_0.kmx"));
    // Gives later tests the real clock back. The check above is an EXPECT, so this runs even if it
    // fails.
    plat::SetFixedLocalTimeForTesting(nullptr);
}

// Each forbidden or control character becomes one underscore, so a final line end stays as "_",
// while spaces and dots are trimmed from both ends. If nothing is left, the name is Dokument.
TEST_F(KmxDocumentTest, PdfFileNameIsTheDocumentsNameMadeSafe) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Faktura 2026001", "Faktura 2026001.pdf"},
        {"Dodací list č. 12/2026", "Dodací list č. 12_2026.pdf"},
        {"A\\B:C*D?E\"F<G>H|I", "A_B_C_D_E_F_G_H_I.pdf"},
        {"Řádek\tdruhý\n", "Řádek_druhý_.pdf"},
        {" ..Ceník.. ", "Ceník.pdf"},
        {"..", "Dokument.pdf"},
        {"", "Dokument.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KmxPdfFileName(c.name), CString(c.file)) << c.name;
}

// A report title of 300 bytes (a long company name in the heading) gives a name the file system
// takes: within 255 bytes of UTF-8 with ".pdf", cut after a whole character, and a file of that
// name can be written beside the others.
TEST_F(KmxDocumentTest, PdfFileNameOfALongTitleFitsTheFileSystemCutAtACharacter) {
    CString title = "Ceník";
    // "Ceník" takes 6 bytes in UTF-8 and each ž 2, so 147 of them reach 300. With 4 bytes for
    // ".pdf", 251 remain: 122 ž make 250, and the name has 254 bytes.
    while (plat::Cp1250ToUtf8(title.str()).size() < 300)
        title += "ž"; // two bytes in UTF-8: the limit falls inside one
    const CString name = KmxPdfFileName(title);
    const std::string utf8 = plat::Cp1250ToUtf8(name.str());
    EXPECT_LE(utf8.size(), 255u);
    EXPECT_GE(utf8.size(), 253u); // no more cut than a character
    ASSERT_EQ(".pdf", utf8.substr(utf8.size() - 4));
    // Lengths here count code page 1250 bytes, one a character, so taking off 4 removes just
    // ".pdf".
    EXPECT_EQ(title.Left(name.GetLength() - 4), name.Left(name.GetLength() - 4));
    EXPECT_EQ(CString("ž"), name.Mid(name.GetLength() - 5, 1));
    const CString path = CString(QV_TEST_OUTPUT_DIR) + "/" + name;
    ASSERT_TRUE(plat::WriteFileAtomically(path, "%PDF-1.4"));
    EXPECT_EQ("%PDF-1.4", ReadBytes(path));
    // The atomic write must leave no temporary file behind, even beside a name this long.
    EXPECT_EQ(0, plat::TemporaryFilesBeside(path));
    DeleteFile(path);
}

} // namespace
