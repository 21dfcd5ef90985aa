#pragma once
// Small helpers of the code-list windows: a control's place in its parent and a cell's text.
#include <vector>

#include "plat/wnd.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL::codelists {

// The control's rectangle in the parent's client coordinates.
inline RECT PlaceOf(CWnd& parent, CWnd& control) {
    RECT r;
    control.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// The text of a cell at a view position; empty without a store, record or column.
inline CString CellText(QuorvelDw* store, int position, int column) {
    if (!store || position < 0 || position >= store->recordCount)
        return CString();
    const std::vector<CString>& cells = store->GetRecordTexts(position);
    return column >= 0 && column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : CString();
}

} // namespace QuorvelUniDLL::codelists
