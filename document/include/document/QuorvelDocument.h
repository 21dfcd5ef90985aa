#pragma once
// The document viewer: a frame that shows the pages of a KMX document one below the other,
// scrolls through them, prints them and saves them as PDF, with a floating tool panel. It reports
// to its owner by posting WM_UNICHAR codes the owner chose (print, close, menu commands).

#include <memory>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/gdi.h"
#include "plat/wnd.h"

#include "ui/QuorvelGDI.h"

#include "document/KmxMarkerTable.h"
#include "document/KmxPageRenderer.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxSurface.h"

class QuorvelDocument : public CFrameWnd, public KmxPageRenderer {
public:
    // What the viewer shows: the page geometry, the text and its title.
    struct DefiniceDokumentu {
        DefiniceDokumentu() = default;
        DefiniceDokumentu(const DefiniceDokumentu&) = default;
        DefiniceDokumentu& operator=(const DefiniceDokumentu&) = default;
        ~DefiniceDokumentu() = default;

        int pageWidth = 0;
        int pageHeight = 0;
        int shadowOffset = 3;
        int scrollStep = 40;
        int pageCount = 520;
        int leftMargin = 100;
        int rightMargin = 0;
        int gap = 100;
        int ninthValue = 0;
        int totalHeight = 0;
        int totalWidth = 0;
        int pageIndex = 0;
        int pageTop = 0;
        CString text;
        CString title = "Dokument";
        int pageFormat = 4;
        CString furtherText;
        int furtherValue = -1;
        long long wideValue = 0;
    };

    // The floating tool panel with "Tisk", "PDF" and "Zavřít".
    class PanelNastroju;

    // Creates the window, owned by owner; the caller shows it.
    QuorvelDocument(CString documentText, CWnd* owner, DefiniceDokumentu definition);
    ~QuorvelDocument() override;

    // Replaces the text and repaints. A changed page count resizes the document and its scroll
    // range; an unchanged one keeps the scroll position.
    void SetDocumentText(CString text);
    // Page count of the definition's text; a message when PAGE and ENDPAGE counts differ.
    static int GetPocetStranek(DefiniceDokumentu definition);
    void SetDefaults();
    // Page size of the A-series format 0 to 8; any other number gives A4 after a message.
    void SetPageFormat(int format);
    // The print command: print dialog, then every page on the chosen printer.
    void OnPrint();
    void BuildMenu();
    // Opens the tool panel unless it is open; while the viewer is not yet on the screen the panel
    // is shown after it.
    void ShowToolbar();

    // Rendering (KmxPageRenderer). Each pass reads the document once and executes every marker
    // on the surface.
    void PaintScreen(KmxSurface& dc);
    void PaintPageFrames(KmxSurface& dc);
    void PaintPages(KmxSurface& dc);
    // The printer pass; true when the job began and ended and every page was accepted.
    bool PrintPages(KmxSurface& dc);

    // PDF output of the shown document into rootFolder\subFolder\fileName.
    bool CreatePdf(CString rootFolder, CString subFolder, CString fileName);
    // What the PDF writer takes of the shown document.
    KmxPdfSource PdfSource();

    // Totals and limits from the definition and the screen.
    void ComputeTotals();
    // Moves the vertical or horizontal position by d, within 0 and total - page size.
    void ScrollBy(int bar, int d);

    // Owner settings: codes posted to the owner (0: none).
    int printCode = 0;
    int closeCode = 0;
    int commandCodes[6] = {0, 0, 0, 0, 0, 0}; // menu commands 100 to 105

    DefiniceDokumentu definition;
    KmxPdfWriter pdfWriter;
    CString pdfFileName = "qv_dokument.pdf";

    CWnd* owner = nullptr;
    HWND ownerHwnd = nullptr;

    // Scroll state: positions in document units, page sizes in pixels.
    int hPos = 0;
    int vPos = 0;
    int hPage = 0;
    int vPage = 0;
    int lineStep = 0;
    int hLimit = 0;

    HWND panel = nullptr;
    int panelOpen = 0;
    int panelHeight = 40;
    CMenu menuBar;
    CMenu menuSoubor;
    CMenu ownerPopup; // a popup the owner adds to the menu bar

    // Text of the box shown for the unfinished command of the current text, empty when none.
    CString unfinishedMessage;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnShowWindow(BOOL show, UINT status) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Checks a newly set text once: an argument list left open at its end is reported here, so
    // that repaints draw what comes before it without a box each time.
    void CheckDocumentText();
    void ApplyScrollBars();
    void PostToOwner(int code);
};

// Name of an unfinished command in the viewer's messages ("RECT", "COLOR" ...).
CString KmxUnfinishedCommandMessage(int slot);
