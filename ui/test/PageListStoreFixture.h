#pragma once
// Paged list test stores: ".dw" files of records with a name, a DateInt date, a DW_DOUBLE price,
// a DW_INT amount and a DW_FLOAT weight, written byte by byte.

#include <string>
#include <vector>

#include "DwFixture.h"

namespace pagelisttest {

using namespace QuorvelUniDLL;

struct ListRow {
    std::string name; // code page 1250, as the test's literals are compiled
    int date;
    double price;
    int amount;
    float weight;
    uint32_t flags = DW_REC_SHOWN;
};

// Writes "data\<name>.dw" with indexes 1, 2, ... and returns the program path.
inline std::string WriteListFile(const std::string& name, const std::vector<ListRow>& rows) {
    dwtest::DwBytes bytes;
    bytes.Head(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows.size()),
               {{"NAZEV", DW_INTCSTRING},
                {"DATUM", DW_INT},
                {"CENA", DW_DOUBLE},
                {"MNOZSTVI", DW_INT},
                {"VAHA", DW_FLOAT}});
    int index = 1;
    for (const ListRow& row : rows)
        bytes.I32(index++)
            .U32(row.flags)
            .Text(row.name)
            .I32(row.date)
            .F64(row.price)
            .I32(row.amount)
            .F32(row.weight);
    const std::string path = "data\\" + name + ".dw";
    dwtest::WriteFile(path.c_str(), bytes.str());
    return path;
}

// n records "Položka i" dated 1.1.2024 on, price 10.5 x i, amount 3 x i, weight i / 2.
inline std::vector<ListRow> ListRows(int n) {
    std::vector<ListRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({"Položka " + std::to_string(i + 1), 20240101 + i % 28, 10.5 * (i + 1), 3 * (i + 1),
                        static_cast<float>(i + 1) / 2});
    return rows;
}

} // namespace pagelisttest
