#pragma once
// The export window: three buttons that write a store's shown records (the found ones while a
// search is active) as CSV, HTML or XML beside the store's file (asking before it replaces an
// earlier export), then name the file's whole path and offer to open it.
// Created hidden with new; the opener shows it; destroying its window deletes it. GUI thread.

#include <vector>

#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

class QuorvelGDI;

class QuorvelDwExportDatWnd : public CFrameWnd {
public:
    QuorvelDwExportDatWnd(QuorvelDw* store, CWnd* owner);
    ~QuorvelDwExportDatWnd() override;

    // Writes the file of a format (2 CSV, 3 HTML, 4 XML) and asks whether to open it.
    void Export(int command);

    QuorvelDw* store = nullptr;
    QuorvelGDI* gdi = nullptr;
    CWnd* owner = nullptr;
    QuorvelCButton closeButton;
    QuorvelCButton csvButton;
    QuorvelCButton htmlButton;
    QuorvelCButton xmlButton;
    CString separator = ",";
    // Store columns the files leave out (the opener's password columns).
    std::vector<int> leftOutColumns;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
};

} // namespace QuorvelUniDLL
