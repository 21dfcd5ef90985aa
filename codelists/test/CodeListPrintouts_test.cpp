// The own printouts of the warehouse-side lists: golden KMX text of a two-row customer list, the
// page break after 70 rows, the empty list, the found rows of a search and each kind as a PDF.
#include "codelists/CodeListPrintouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DwFixture.h"
#include "document/KmxPdfWriter.h"
#include "plat/testing.h"
#include "plat/ui.h"

namespace {

using namespace dwtest;
using namespace QuorvelUniDLL;

constexpr DateInt kToday = 20241105;

std::string Golden(const char* name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How many times a piece occurs in the text (both in code page 1250).
int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

class PrintoutTest : public StoreTest {
protected:
    // ADRESY's sixteen text cells per row: name, contact (3), phone (7) and town (6) filled.
    std::unique_ptr<QuorvelDw> Addresses(int rows, uint32_t flags = DW_REC_SHOWN) {
        std::vector<std::pair<std::string, int>> heads;
        for (int c = 0; c < 16; ++c)
            heads.push_back({"C" + std::to_string(c), DW_INTCSTRING});
        DwBytes b;
        b.Head(rows, rows, heads);
        for (int r = 0; r < rows; ++r) {
            b.I32(r + 1).U32(flags);
            for (int c = 0; c < 16; ++c) {
                std::string cell;
                if (c == 0)
                    cell = r == 0 ? "Alfa s.r.o."
                                  : "Beta <\xF0"
                                    "B\xD0> a syn " +
                                        std::to_string(r);
                else if (c == 3)
                    cell = "Jan Novák";
                else if (c == 6)
                    cell = "Brno";
                else if (c == 7)
                    cell = "545 111 222";
                b.Text(cell);
            }
        }
        WriteFile("data\\ADRESY.dw", b.str());
        return std::make_unique<QuorvelDw>("data\\ADRESY.dw", -1);
    }
    std::unique_ptr<QuorvelDw> Series() {
        DwBytes b;
        b.Head(2, 2,
               {{"NAZEV", DW_INTCSTRING}, {"KOD", DW_INTCSTRING}, {"CISLO", DW_INT}, {"TYP", DW_INTCSTRING}});
        b.I32(1).U32(DW_REC_SHOWN).Text("Příjemka").Text("PR").I32(120).Text("NSP");
        b.I32(2).U32(DW_REC_SHOWN).Text("Výdejka").Text("VY").I32(7).Text("NSV");
        WriteFile("data\\CISELNIKDOKLADUSKLAD.dw", b.str());
        return std::make_unique<QuorvelDw>("data\\CISELNIKDOKLADUSKLAD.dw", -1);
    }
};

TEST_F(PrintoutTest, TwoRowAddressListMatchesItsGoldenText) {
    auto store = Addresses(2);
    // The marker bytes in the second name are neutralised, so the name cannot start a command.
    EXPECT_EQ(Golden("address_list.kmx"),
              plat::Cp1250ToUtf8(BuildAddressListPrintout(*store, false, kToday)));
}

TEST_F(PrintoutTest, SeventyFirstRowOpensPageTwo) {
    auto store = Addresses(71);
    const std::string text(BuildAddressListPrintout(*store, false, kToday));
    EXPECT_EQ(2, Count(text, "<đPAGEĐ>"));
    // Row 70 at y 2673, then the rule at 2708 and the number below it; page 2 has its heads at
    // y 85 (15 above their place, clear of the rule at 135) and its first row at 152.
    EXPECT_NE(std::string::npos, text.find("<đTEXT(100,2673,680,2708,1)"));
    EXPECT_NE(std::string::npos, text.find("<đLINE(100,2708,1970,2708)"));
    EXPECT_NE(std::string::npos, text.find("<đTEXT(1000,2725,0,0)-1-"));
    EXPECT_NE(std::string::npos, text.find("<đTEXT(100,85,0,0)Název firmy"));
    EXPECT_NE(std::string::npos, text.find("<đLINE(100,135,1970,135)"));
    EXPECT_NE(std::string::npos, text.find("<đTEXT(100,152,680,187,1)"));
    EXPECT_NE(std::string::npos, text.find("<đTEXT(1000,204,0,0)-2-"));
}

TEST_F(PrintoutTest, EmptyListIsOnePageWithItsNumber) {
    auto store = Addresses(0);
    const std::string text(BuildAddressListPrintout(*store, false, kToday));
    EXPECT_EQ(1, Count(text, "<đPAGEĐ>"));
    EXPECT_NE(std::string::npos, text.find("<đTEXT(1000,275,0,0)-1-"));
}

TEST_F(PrintoutTest, SearchPrintsOnlyTheFoundRows) {
    auto store = Addresses(3);
    store->viewOrder[1]->flags |= DW_REC_FOUND;
    const std::string found(BuildAddressListPrintout(*store, true, kToday));
    EXPECT_EQ(1, Count(found, "Jan Novák"));
    EXPECT_EQ(3, Count(std::string(BuildAddressListPrintout(*store, false, kToday)), "Jan Novák"));
}

TEST_F(PrintoutTest, SeriesListHasItsTitleHeadsAndBoxes) {
    auto store = Series();
    const std::string text(BuildSeriesListPrintout(*store, false, kToday));
    for (const char* piece : {"<đTEXT(100,100,0,0)Seznam dokladů:     05.11.2024",
                              "<đTEXT(1460,190,0,0)Typ úhrady", "<đTEXT(1100,190,0,0)Číslo dokladu",
                              "<đTEXT(1100,258,1380,293,1)120", "<đTEXT(1400,293,1580,328,1)NSV"})
        EXPECT_NE(std::string::npos, text.find(piece)) << piece;
}

TEST_F(PrintoutTest, EachKindIsWrittenAsPdf) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder scope{responder};
    auto addresses = Addresses(2);
    auto series = Series();
    const struct {
        CString text;
        const char* file;
    } kinds[] = {{BuildAddressListPrintout(*addresses, false, kToday), "seznam_odberatelu.pdf"},
                 {BuildSeriesListPrintout(*series, false, kToday), "seznam_dokladu.pdf"}};
    for (const auto& kind : kinds) {
        KmxPdfWriter writer;
        KmxPdfSource source;
        source.text = kind.text;
        ASSERT_TRUE(writer.CreatePdf(source, QV_TEST_OUTPUT_DIR, "codelists", kind.file)) << kind.file;
        EXPECT_GT(
            std::filesystem::file_size(std::filesystem::path(QV_TEST_OUTPUT_DIR) / "codelists" / kind.file),
            1000u);
    }
    EXPECT_TRUE(responder.Unexpected().empty());
}

} // namespace
