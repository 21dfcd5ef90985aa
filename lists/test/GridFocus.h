#pragma once
// What a user sees of a grid's current line: the cell that has the focus, the record on its line
// and whether that line is painted in the line colour.
#include "lists/QuorvelWndMriz.h"
#include "plat/testing.h"

namespace gridtest {

constexpr COLORREF GRID_LINE_COLOUR = RGB(240, 240, 255);

struct FocusedGridLine {
    int cell = -1;     // the focused cell, -1 when the focus is on no cell (the frame, another window)
    int position = -1; // the store position shown on its line, -1 for an empty line
    bool coloured = false;
};

// The focused cell of the grid and its line; the line counts as coloured when the cell beside the
// focused one shows the line colour (the focused cell shows the field's own focus colour).
inline FocusedGridLine FocusedLineOf(QuorvelUniDLL::QuorvelWndMriz& grid) {
    FocusedGridLine line;
    CWnd* focus = CWnd::GetFocus();
    for (int k = 0; focus && k < grid.builtCells; ++k)
        if (grid.cells[k].m_hWnd == focus->m_hWnd)
            line.cell = k;
    if (line.cell < 0 || grid.columns < 2)
        return line;
    const int row = line.cell / grid.columns;
    line.position = std::atoi(grid.lineNumbers[row].GetText()) - 1;
    const int beside = row * grid.columns + (line.cell % grid.columns + 1) % grid.columns;
    RECT r;
    grid.cells[beside].GetWindowRect(&r);
    grid.ScreenToClient(&r);
    line.coloured = plat::Grab(&grid).At(r.left + 1, r.bottom - 2) == GRID_LINE_COLOUR;
    return line;
}

} // namespace gridtest
