#pragma once
// What the warehouse printout tests share: cards built from cells, the fixed clock and settings,
// reading row boxes back out of a KMX text, and golden files.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "warehouseprint/StockReports.h"

namespace reporttest {

using namespace QuorvelUniDLL;

// A row of n cells, those given set.
StockRow Row(std::initializer_list<std::pair<int, const char*>> cells, int key = 1,
             int cellCount = SKL_CELL_COUNT);
// Company "Firma s.r.o.", currency "Kč", the clock at 31.12.2025 14:03:09.
StockReportSettings FixedSettings();

// One text command of a KMX text.
struct KmxText {
    int page = 0; // 1-based
    std::vector<int> args;
    std::string text; // code page 1250
};
// Every text command in order.
std::vector<KmxText> Texts(const std::string& kmx);
// The text commands whose first argument is x and that are boxes (five arguments).
std::vector<KmxText> BoxesAt(const std::string& kmx, int x1);
// The first text command whose text equals the text; a command with page 0 when none does.
KmxText Find(const std::string& kmx, const std::string& text);
int Count(const std::string& text, const std::string& part);

// The golden file's bytes; written first when QV_UPDATE_GOLDEN is set. The text is also written as
// a PDF under the test output (ExpectCleanPages).
std::string Golden(const std::string& name, const std::string& text);
// Writes the printout as a PDF under the test output, named after the golden, and expects that no
// word of its pages runs into another word or is crossed by a rule.
void ExpectCleanPages(const std::string& name, const CString& kmx);
// An own company's name of 60 characters, as long as a user's may be.
constexpr const char* LONG_COMPANY_NAME = "Stavební a obchodní společnost Příbram-Hořovice, spol. s r.o";
// The PDF file that ExpectCleanPages writes for the name.
std::string PagesPdfPath(const std::string& name);

} // namespace reporttest
