#pragma once
// Grid test stores: a ".dw" file of records with a name, a DateInt date and an amount, written
// byte by byte, and opened as a file-mode store.

#include <memory>
#include <string>
#include <vector>

#include "DwFixture.h"

namespace gridtest {

using namespace QuorvelUniDLL;

struct GridRow {
    std::string name; // code page 1250, as the test's literals are compiled
    int date;
    double amount;
};

// Writes the records as "data\<name>.dw" (indexes 1, 2, ...) and returns the program path.
inline std::string WriteGridFile(const std::string& name, const std::vector<GridRow>& rows) {
    dwtest::DwBytes bytes;
    bytes.Head(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows.size()),
               {{"NAZEV", DW_INTCSTRING}, {"DATUM", DW_INT}, {"CENA", DW_DOUBLE}});
    int index = 1;
    for (const GridRow& row : rows)
        bytes.I32(index++).U32(DW_REC_SHOWN).Text(row.name).I32(row.date).F64(row.amount);
    const std::string path = "data\\" + name + ".dw";
    dwtest::WriteFile(path.c_str(), bytes.str());
    return path;
}

inline std::unique_ptr<QuorvelDw> OpenGridFile(const std::string& path) {
    return std::make_unique<QuorvelDw>(CString(path.c_str()), -1);
}

// n records "Záznam i" dated one day apart from 1.1.2024 (wrapping inside January).
inline std::vector<GridRow> NumberedRows(int n) {
    std::vector<GridRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({"Záznam " + std::to_string(i + 1), 20240101 + i % 28, 10.5 * (i + 1)});
    return rows;
}

// A period store: records holding a period in cells 1 and 2 (cell 0 a name).
inline std::string WritePeriodFile(const std::string& name, const std::vector<std::pair<int, int>>& periods) {
    dwtest::DwBytes bytes;
    bytes.Head(static_cast<int32_t>(periods.size()), static_cast<int32_t>(periods.size()),
               {{"NAZEV", DW_INTCSTRING}, {"OD", DW_INT}, {"DO", DW_INT}});
    int index = 1;
    for (const auto& period : periods)
        bytes.I32(index++).U32(DW_REC_SHOWN).Text("obdobi").I32(period.first).I32(period.second);
    const std::string path = "data\\" + name + ".dw";
    dwtest::WriteFile(path.c_str(), bytes.str());
    return path;
}

} // namespace gridtest
