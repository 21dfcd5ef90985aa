#pragma once
// The grid window's test fixture: an owner window, a scripted responder, a fresh "data" folder
// with the icons, and grids opened on stores the test writes.

#include <memory>
#include <string>
#include <vector>

#include "GridStoreFixture.h"
#include "StoreWindowFixture.h"
#include "lists/QuorvelWndMriz.h"
#include "ui/FrameworkIcons.h"

namespace gridtest {

class GridWindowTest : public StoreWindowTest {
protected:
    QuorvelDw* GridStore(const std::vector<GridRow>& rows, const char* name = "g") {
        return Keep(OpenGridFile(WriteGridFile(name, rows)));
    }
    // A full grid of name, date and amount over the store: lines x 3 cells, bottom panel, paging
    // buttons and report set-up. A derived window may be given.
    QuorvelWndMriz* OpenGrid(QuorvelDw* store, int lineCount = 15, QuorvelWndMriz* grid = nullptr,
                             QuorvelDw* periods = nullptr) {
        grid = BuildGrid(store, lineCount, grid, periods);
        Pump();
        return grid;
    }
    // The same, with nothing posted meanwhile handled yet, as the opener's own code goes on.
    QuorvelWndMriz* BuildGrid(QuorvelDw* store, int lineCount = 15, QuorvelWndMriz* grid = nullptr,
                              QuorvelDw* periods = nullptr) {
        if (!grid)
            grid = new QuorvelWndMriz(store, RECT{20, 20, 720, 620});
        opened.push_back(grid->m_hWnd);
        grid->ShowWindow(SW_SHOWNORMAL);
        grid->owner = owner;
        grid->windowTitle = "Faktury";
        if (periods) {
            grid->periodFilterOn = 1;
            grid->periodStore = periods;
            grid->dateColumn = 1;
        }
        grid->createGrid(0, 0, lineCount, 40, 60, 60, {200, 100, 100}, {0, 1, 2},
                         {QLK_TEXT, QLK_DATE, QLK_AMOUNT}, {0, 0, 3, 1});
        grid->headerFields[0].SetWindowText("Název");
        grid->headerFields[1].SetWindowText("Datum");
        grid->headerFields[2].SetWindowText("Cena");
        grid->createBottomPanel();
        grid->createPagingButtons(480, 60, 520, 60 + 22 * lineCount);
        grid->setSestava("Seznam faktur", {"Název", "Datum", "Cena"}, {1, 2, 3}, 7);
        return grid;
    }
    // Texts in code page 1250, like the test's literals.
    static std::string Text(const QuorvelCLabel& field) { return field.GetText().str(); }
    static std::string Title(CWnd* wnd) {
        CString t;
        wnd->GetWindowText(t);
        return t.str();
    }
    static int ShownCount(const QuorvelDw& store) {
        int n = 0;
        for (const QuorvelDwRecord* r : store.viewOrder)
            n += (r->flags & DW_REC_SHOWN) != 0;
        return n;
    }
};

} // namespace gridtest
