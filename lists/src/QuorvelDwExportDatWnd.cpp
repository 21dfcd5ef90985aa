/*
 * Offers the export of a store to CSV, HTML or XML from a small window with one button per format.
 * A button's id travels through OnCommand to Export, which finds its row in FORMATS, asks before
 * replacing a file, writes it and offers to open it. The colours, brushes and fonts come from one
 * QuorvelGDI object that the window owns for its whole life.
 */
#include "lists/QuorvelDwExportDatWnd.h"

#include <algorithm>

#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "store/TableExport.h"
#include "store/TextHelpers.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

namespace {

// Ties a button id to the file extension and to the title of the message boxes; the ids must match
// those given to the buttons in OnCreate.
struct Format {
    int command;
    const char* extension;
    const char* caption;
};

const Format FORMATS[] = {
    {2, "csv", "Export dat do formátu Excel"},
    {3, "htm", "Export dat do formátu www ( HTML )"},
    {4, "xml", "Export dat do formátu XML"},
};

// The panel's heading, 5 px right of and below its top-left corner, in the device context's
// default face. Where that face draws it wider than the panel leaves with the same 5 px on the
// right, the same face is condensed to fit.
void DrawHeading(CDC& dc, const RECT& panel) {
    const CString heading("DATOVÝ FORMÁT");
    const int x = panel.left + 5;
    const int room = panel.right - 5 - x;
    const int wide = dc.GetTextExtent(heading).cx;
    CFont* face = dc.GetCurrentFont();
    if (!face)
        face = CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    LOGFONT lf;
    TEXTMETRIC tm;
    CFont condensed;
    CFont* old = nullptr;
    if (wide > room && face && face->GetLogFont(&lf) && dc.GetTextMetrics(&tm) && tm.tmAveCharWidth > 0) {
        // Scales the average character width by the share of the room available: with a width of
        // 8, room for 100 px and a text of 125 px the result is 6. The lower bound of 1 matters
        // because a width of 0 would ask for the face's default width again.
        lf.lfWidth = std::max<LONG>(1, tm.tmAveCharWidth * room / wide);
        if (condensed.CreateFontIndirect(&lf))
            old = dc.SelectObject(&condensed);
    }
    dc.TextOut(x, panel.top + 5, heading);
    // The condensed font is a local object and must be out of the device context before it is
    // destroyed.
    if (old)
        dc.SelectObject(old);
}

} // namespace

QuorvelDwExportDatWnd::QuorvelDwExportDatWnd(QuorvelDw* storeIn, CWnd* ownerIn)
    : store(storeIn), owner(ownerIn) {
    // Create runs OnCreate at once, and that takes fonts and brushes from gdi, so gdi has to exist
    // first.
    gdi = new QuorvelGDI();
    Create(nullptr, "Export dat", WS_BORDER | WS_SYSMENU, RECT{50, 50, 225, 290}, owner);
}

QuorvelDwExportDatWnd::~QuorvelDwExportDatWnd() {
    delete gdi;
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->SetFocus();
}

int QuorvelDwExportDatWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        int id;
        RECT rect;
    } buttons[] = {
        {&csvButton, "Excel ( CSV )", 2, {25, 43, 140, 71}},
        {&xmlButton, "XML", 4, {25, 71, 140, 99}},
        {&htmlButton, "HTML ( www )", 3, {25, 99, 140, 127}},
        {&closeButton, "Zavřít ( ESC )", 1, {25, 155, 140, 183}},
    };
    // The buttons are owner-drawn, so each gets its font and background brush before it is painted
    // for the first time.
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.rect, this,
                         static_cast<UINT>(b.id));
        b.button->SetFont(&gdi->screenFonts[17]);
        b.button->backgroundBrush = static_cast<HBRUSH>(gdi->brushes[19].m_hObject);
        b.button->Invalidate(TRUE);
        b.button->UpdateWindow();
    }
    return 0;
}

void QuorvelDwExportDatWnd::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    // Only this first call returns the brush that belongs to the context, so its result is the one
    // kept for the end.
    CBrush* old = dc.SelectObject(&gdi->brushes[1]);
    dc.SetBkColor(gdi->colors[1]);
    dc.Rectangle(&r);
    dc.SetBkMode(TRANSPARENT);
    // Each frame is measured from the one before. A client area of 170 by 210 gives 5,5,165,205
    // here and 20,20,150,145 for the inner panel, whose larger bottom margin is 60 px.
    r = RECT{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    dc.SelectObject(&gdi->brushes[4]);
    dc.Rectangle(&r);
    r = RECT{r.left + 15, r.top + 15, r.right - 15, r.bottom - 60};
    dc.SelectObject(&gdi->brushes[17]);
    dc.Rectangle(&r);
    DrawHeading(dc, r);
    if (old)
        dc.SelectObject(old);
}

BOOL QuorvelDwExportDatWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == 1) {
        DestroyWindow();
        return TRUE;
    }
    if (id >= 2 && id <= 4) {
        Export(id);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void QuorvelDwExportDatWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

// Does nothing without a store. Each way out after the matching row is a return, so one command
// writes at most one file.
void QuorvelDwExportDatWnd::Export(int command) {
    if (!store)
        return;
    for (const Format& format : FORMATS) {
        if (format.command != command)
            continue;
        CWaitCursor wait;
        const CString fileName = ExportFileName(store->path, format.extension);
        // Messages name the file as the user finds it: the whole path (a table's export lies in
        // the data folder).
        const CString shown = plat::ShownPath(fileName);
        CString message;
        // An export of the same name is replaced only when the user says so.
        if (FileExists(fileName)) {
            message.Format("Soubor %s již existuje. Přepsat ho?", shown.GetString());
            if (::MessageBox(m_hWnd, message, format.caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
        CString reason;
        // Only the CSV export takes the separator; all three leave out the same columns and report
        // a failure through reason.
        const int written = command == 2
                                ? QuorvelDw::ExportCsv(store, fileName, separator, leftOutColumns, &reason)
                            : command == 3 ? QuorvelDw::ExportHtml(store, fileName, leftOutColumns, &reason)
                                           : QuorvelDw::ExportXml(store, fileName, leftOutColumns, &reason);
        // Zero means the file was written; any other result shows the reason and skips the offer
        // to open the file.
        if (written != 0) {
            message.Format("Soubor %s se nepodařilo uložit.\n\n%s", shown.GetString(), reason.GetString());
            ::MessageBox(m_hWnd, message, format.caption, MB_OK | MB_ICONWARNING);
            return;
        }
        if (::MessageBox(m_hWnd, CString("Na disku byl vytvořen soubor ") + shown + ". Otevřít tento soubor?",
                         format.caption, MB_YESNO) == IDYES)
            ShellExecute(m_hWnd, "open", fileName, nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
}

} // namespace QuorvelUniDLL
