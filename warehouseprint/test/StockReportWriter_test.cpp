// The report frame (rows, page breaks, feet, document end), the listed-cards rule and the
// archive that never overwrites.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <string>

#include "WarehouseFixture.h"
#include "plat/files.h"
#include "warehouseprint/StockReportArchive.h"
#include "warehouseprint/StockReportWriter.h"

namespace {

using namespace QuorvelUniDLL;

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A frame of n one-cell rows, as a price list writes it.
std::string FrameOf(int rows) {
    StockReportWriter w{PrintLayout{}};
    w.columnCaptions = [](StockReportWriter& writer, int y) {
        writer.AddText(writer.layout.left, y, "Název");
    };
    w.Head("Titul", "Firma", "(tisk)");
    w.BeginRows(w.layout.top + 122);
    for (int i = 0; i < rows; ++i) {
        w.NextRow();
        w.M({KMX_SIZE2});
        CString text;
        text.Format("r%d", i + 1);
        w.Cell(100, 680, text);
    }
    w.End();
    return w.Text.str();
}

TEST(StockReportFrame, SeventyRowsFillPageOneAndTheSeventyFirstOpensPageTwo) {
    const std::string seventy = FrameOf(70);
    EXPECT_EQ(1, Count(seventy, "<đPAGEĐ>"));
    EXPECT_NE(std::string::npos, seventy.find("<đTEXT(100,2670,680,2705,1)r70"));
    EXPECT_NE(std::string::npos,
              seventy.find("<đLINE(100,2710,1970,2710)<đALIGNCENTERĐ><đCĐ><đSIZE2Đ>"
                           "<đTEXT(1000,2722,0,0)-1-<đCNĐ><đALIGNLEFTĐ><đENDPAGEĐ><đDOCENDĐ>"));

    const std::string more = FrameOf(71);
    EXPECT_EQ(2, Count(more, "<đPAGEĐ>"));
    // Page 1 closes under row 70 with its rule (5 below the next row's y, clear of row 70) and
    // number; page 2 repeats the column head, lifted above Top.
    const std::string pageBreak =
        "<đLINE(100,2710,1970,2710)<đALIGNCENTERĐ><đCĐ><đSIZE2Đ><đTEXT(1000,2722,0,0)-1-"
        "<đCNĐ><đALIGNLEFTĐ><đENDPAGEĐ><đPAGEĐ><đSIZE3Đ><đBĐ><đCĐ><đTEXT(100,65,0,0)Název"
        "<đCNĐ><đBNĐ><đLINE(100,115,1970,115)<đSIZE2Đ><đTEXT(100,132,680,167,1)r71";
    EXPECT_NE(std::string::npos, more.find(pageBreak));
    EXPECT_NE(std::string::npos,
              more.find("<đLINE(100,172,1970,172)<đALIGNCENTERĐ><đCĐ><đSIZE2Đ><đTEXT(1000,184,0,0)-2-"));
}

TEST(StockReportFrame, EmptyReportIsHeadColumnHeadRuleAndPageOne) {
    const std::string text = FrameOf(0);
    EXPECT_EQ(
        "<đDOCĐ><đPAGEĐ><đSIZE4Đ><đBĐ><đTEXT(100,80,0,0)Titul<đALIGNRIGHTĐ><đUĐ><đTEXT(1970,80,0,0)Firma"
        "<đUNĐ><đALIGNLEFTĐ><đBNĐ><đSIZE2Đ><đCĐ><đTEXT(100,132,0,0)(tisk)<đCNĐ>"
        "<đSIZE3Đ><đBĐ><đCĐ><đTEXT(100,187,0,0)Název<đCNĐ><đBNĐ><đLINE(100,237,1970,237)"
        "<đLINE(100,260,1970,260)<đALIGNCENTERĐ><đCĐ><đSIZE2Đ><đTEXT(1000,272,0,0)-1-<đCNĐ><đALIGNLEFTĐ>"
        "<đENDPAGEĐ><đDOCENDĐ>",
        text);
}

// An amount box holds "%.2f %s" of the value and the suffix exactly as printf writes it, cut to
// 127 characters.
TEST(StockReportFrame, AmountCellWritesWhatPrintfWrites) {
    const std::string longSuffix(200, 'x');
    const struct {
        double value;
        const char* suffix;
    } cases[] = {
        {0.0, "Kč"},
        {-0.0, "Kč"},
        {0.125, "Kč"}, // an exact half goes to the even digit: 0.12
        {2.675, "Kč"}, // held as 2.67499...: 2.67
        {-0.005, "EUR"},
        {1234567.891, ""},
        {-98765.4321, "Kč"},
        {1e300, "Kč"}, // more digits than the box's room for them
        {std::numeric_limits<double>::infinity(), "Kč"},
        {std::numeric_limits<double>::quiet_NaN(), "Kč"},
        {12.5, longSuffix.c_str()},
    };
    for (const auto& c : cases) {
        StockReportWriter amount{PrintLayout{}};
        amount.AmountCell(950, 1130, c.value, c.suffix);
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.2f %s", c.value, c.suffix);
        StockReportWriter text{PrintLayout{}};
        text.Cell(950, 1130, expected);
        EXPECT_EQ(text.Text.str(), amount.Text.str()) << expected;
    }
}

TEST(StockReportFrame, PrintingLineAndStampHaveNoLeadingZeros) {
    const StockReportClock clock{20250105, 9, 5, 7};
    EXPECT_EQ("(tisk 05.01.2025 9:5)", clock.PrintingLine().str());
    EXPECT_EQ("9_5_7", clock.Stamp().str());
}

class ListedCardsTest : public whtest::WarehouseTest {};

TEST_F(ListedCardsTest, SearchModeTakesFoundCardsElseShownOnesInViewOrder) {
    const int a = Card("A"), b = Card("B"), c = Card("C");
    std::unique_ptr<QuorvelDw> store(source.OpenSkladI("SELECT * FROM SKLADI ORDER BY NAZEV DESC"));
    ASSERT_EQ(3, store->recordCount);
    // View order C, B, A: C and A shown, B found by a search.
    for (QuorvelDwRecord* record : store->viewOrder)
        record->flags &= ~(DW_REC_SHOWN | DW_REC_FOUND);
    store->viewOrder[0]->flags |= DW_REC_SHOWN;
    store->viewOrder[2]->flags |= DW_REC_SHOWN;
    store->viewOrder[1]->flags |= DW_REC_FOUND;
    const std::vector<StockRow> shown = ListedRows(*store, false);
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(c, shown[0].key);
    EXPECT_EQ("C", shown[0].Text(SKL_NAZEV).str());
    EXPECT_EQ(a, shown[1].key);
    const std::vector<StockRow> found = ListedRows(*store, true);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(b, found[0].key);
    EXPECT_EQ(3u, AllRows(*store).size());
}

class StockReportArchiveTest : public apptest::DataFolderTest {};

TEST_F(StockReportArchiveTest, TwoSavesInOneSecondKeepBothFiles) {
    const StockReportClock clock{20251231, 14, 3, 9};
    const CString documents = "Data\\Firma\\Sklad\\Dokumenty\\";
    apptest::Write("Data/Firma/Sklad/keep", ""); // the warehouse folder exists; its documents folder not yet
    EXPECT_EQ("Ceník položek_20251231_14_3_9.kmx",
              (ArchiveStockReport(documents, "\\Ceníky kompletní\\", "Ceník položek", "first", clock).str()));
    EXPECT_EQ(
        "Ceník položek_20251231_14_3_9_2.kmx",
        (ArchiveStockReport(documents, "\\Ceníky kompletní\\", "Ceník položek", "second", clock).str()));
    EXPECT_EQ("Ceník položek_20251231_14_3_9_3.kmx",
              (ArchiveStockReport(documents, "\\Ceníky kompletní\\", "Ceník položek", "third", clock).str()));
    const char* folder = "Data\\Firma\\Sklad\\Dokumenty\\Ceníky kompletní\\Ceník položek_20251231_14_3_9";
    EXPECT_EQ("first", apptest::Read(plat::NativePath((std::string(folder) + ".kmx").c_str())));
    EXPECT_EQ("second", apptest::Read(plat::NativePath((std::string(folder) + "_2.kmx").c_str())));
}

} // namespace
