/*
 * Builds input rows and settings for the printout tests and reads the finished KMX text back as
 * positioned texts. Texts does the parsing; BoxesAt and Find filter its result, so a test can ask
 * for a column or a caption without knowing the command syntax. ExpectCleanPages takes the other
 * way, through a PDF whose words are checked for collisions, and Golden runs it before it reads
 * the golden file.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include "PageCollisions.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace reporttest {

// All cells exist and are empty until set, so a report may read any of them. The indexes are not
// checked and must be below cellCount.
StockRow Row(std::initializer_list<std::pair<int, const char*>> cells, int key, int cellCount) {
    StockRow row;
    row.key = key;
    row.cells.assign(cellCount, CString());
    for (const auto& cell : cells)
        row.cells[cell.first] = cell.second;
    return row;
}

StockReportSettings FixedSettings() {
    StockReportSettings settings;
    settings.companyName = "Firma s.r.o.";
    settings.currencyText = "Kč";
    settings.clock = StockReportClock{20251231, 14, 3, 9};
    return settings;
}

// Walks the text from marker to marker and takes whichever comes next, a page start or a text
// command, so each text gets the number of the page it lies on.
std::vector<KmxText> Texts(const std::string& kmx) {
    const std::string page = "<\xF0PAGE\xD0>";
    const std::string marker = "<\xF0TEXT(";
    std::vector<KmxText> texts;
    int pageNumber = 0;
    size_t at = 0;
    while (at < kmx.size()) {
        const size_t nextText = kmx.find(marker, at);
        const size_t nextPage = kmx.find(page, at);
        // Counts a page only when it starts before the next text; otherwise that text would be
        // given to the following page.
        if (nextPage != std::string::npos && (nextText == std::string::npos || nextPage < nextText)) {
            ++pageNumber;
            at = nextPage + page.size();
            continue;
        }
        if (nextText == std::string::npos)
            break;
        KmxText text;
        text.page = pageNumber;
        size_t p = nextText + marker.size();
        const size_t close = kmx.find(')', p);
        std::stringstream args(kmx.substr(p, close - p));
        // "100,405,480,445,1" becomes five numbers; their count tells a box from a plain text
        // position.
        for (std::string n; std::getline(args, n, ',');)
            text.args.push_back(std::atoi(n.c_str()));
        p = close + 1;
        // The text has no end mark of its own: it runs to the next command, or to the end for the
        // last one.
        const size_t end = kmx.find("<\xF0", p);
        text.text = kmx.substr(p, end == std::string::npos ? std::string::npos : end - p);
        texts.push_back(text);
        at = p;
    }
    return texts;
}

// Keeps the order of printing, so back() is the lowest box of a column, usually its total.
std::vector<KmxText> BoxesAt(const std::string& kmx, int x1) {
    std::vector<KmxText> boxes;
    for (const KmxText& text : Texts(kmx))
        if (text.args.size() == 5 && text.args[0] == x1)
            boxes.push_back(text);
    return boxes;
}

// Compares the whole text. When nothing matches, the returned text is empty, so a test that
// compares it with the wanted caption fails.
KmxText Find(const std::string& kmx, const std::string& wanted) {
    for (const KmxText& text : Texts(kmx))
        if (text.text == wanted)
            return text;
    return KmxText{};
}

// Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string PagesPdfPath(const std::string& name) {
    // Drops the extension if there is one: "recapitulation.kmx" and "recapitulation" both give
    // recapitulation.pdf.
    return std::string(QV_TEST_OUTPUT_DIR) + "/warehouseprint/" + name.substr(0, name.rfind('.')) + ".pdf";
}

void ExpectCleanPages(const std::string& name, const CString& kmx) {
    const std::string pdf = WriteKmxPdf(kmx, std::string(QV_TEST_OUTPUT_DIR) + "/warehouseprint",
                                        name.substr(0, name.rfind('.')) + ".pdf");
    EXPECT_EQ(PagesPdfPath(name), pdf) << name;
    // Without a file there are no words to read, so the check ends here for this printout.
    ASSERT_FALSE(pdf.empty()) << name;
    const std::vector<PageMark> words = PdfWords(pdf);
    EXPECT_FALSE(words.empty()) << name;
    // Each collision is its own failure, so one run shows them all.
    for (const std::string& collision : PageCollisions(words, KmxRules(kmx)))
        ADD_FAILURE() << name << ", " << collision;
}

// Only returns the expected bytes; the comparison is left to the caller. With QV_UPDATE_GOLDEN set
// it reads back what it has just written, so that run cannot show a difference. Binary mode keeps
// the line ends as they are.
std::string Golden(const std::string& name, const std::string& text) {
    ExpectCleanPages(name, CString(text.c_str()));
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
    if (std::getenv("QV_UPDATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace reporttest
