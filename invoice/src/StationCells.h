#pragma once
// Cell access by view position for the invoice core's reads of stores and writes of station
// files.

#include <cstdlib>
#include <vector>

#include "plat/cstring.h"
#include "store/QuorvelDw.h"

namespace invoicecore {

// The cell's text; "" for a missing store, record or column.
inline CString CellText(QuorvelUniDLL::QuorvelDw* store, int position, int column) {
    if (!store)
        return CString();
    const std::vector<CString>& cells = store->GetRecordTexts(position);
    return column < static_cast<int>(cells.size()) ? cells[column] : CString();
}

inline int CellInt(QuorvelUniDLL::QuorvelDw* store, int position, int column) {
    return std::atoi(CellText(store, position, column).GetString());
}

// Writes texts into cells of one record by the columns' types; the current record stays.
inline void SetStationCells(QuorvelUniDLL::QuorvelDw& store, int position, const std::vector<CString>& texts,
                            const std::vector<int>& columns) {
    const int current = store.currentPosition;
    store.currentPosition = position;
    store.SetCurrentRecordTexts(texts, columns);
    store.currentPosition = current;
}

} // namespace invoicecore
