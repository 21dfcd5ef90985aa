#pragma once
// What the list benchmarks share: a memory-only store's columns, and the plain append of a
// report's cells that the report mark-up is measured against.

#include <cstdio>
#include <string>
#include <vector>

#include <clocale>
#include <cstdlib>

#include "plat/files.h"
#include "plat/wnd.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"

// Gives a store without records the columns of these types, named SLOUPEC0, SLOUPEC1, ...
inline void SetBenchColumns(QuorvelUniDLL::QuorvelDw& store, const std::vector<int>& types) {
    store.columnCount = static_cast<int32_t>(types.size());
    store.columnTypes = types;
    for (size_t c = 0; c < types.size(); ++c) {
        store.typeWords[c / 8] |= static_cast<uint32_t>(types[c]) << (4 * (c % 8));
        CString name;
        name.Format("SLOUPEC%d", static_cast<int>(c));
        store.columnNames.push_back({name.GetLength(), name});
    }
    store.texts.assign(types.size(), CString());
}

// The cells of a name, a date and an amount column (0 to 2) read from the records and written as
// the mark-up writes them, without its rules.
inline std::string PlainReportAppend(const QuorvelUniDLL::QuorvelDw& store) {
    char buffer[400];
    std::string out;
    int line = 0;
    for (const QuorvelUniDLL::QuorvelDwRecord* r : store.viewOrder) {
        out += "<P><S00>";
        out.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%d ", ++line)));
        out += "<S03>";
        out += r->cells[0].strVal.str();
        out += "<S10>";
        out += FormatDateInt(r->cells[1].lVal).str();
        out += "<S17>";
        out.append(buffer,
                   static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%.2f ", r->cells[2].dblVal)));
        out += "<S45></P>";
    }
    return out;
}

// The offscreen platform on a pinned 1280 x 1024 screen with a data folder of its own, made from
// the pattern (ending in XXXXXX). False when the folder could not be made.
inline bool StartBenchPlatform(int argc, char** argv, char* folderPattern) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setlocale(LC_ALL, "C");
    if (!mkdtemp(folderPattern) || !plat::PrepareDataFolder(folderPattern))
        return false;
    plat::InitPlatform(argc, argv);
    plat::PinScreen(1280, 1024, 96);
    return true;
}
