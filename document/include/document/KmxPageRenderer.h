#pragma once
// Draws the pages of a KMX document on a device surface: on the screen each page at its own top
// (document units, y upwards, the caller's mapping), on a printer in the PDF writer's points from
// the paper's corner. Every text stands where KmxPlaceText puts it, so the screen, the paper and
// the PDF writer show the same words at the same places. The document viewer draws through it,
// and so does any window that shows a document of its own. GUI thread.

#include <memory>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/gdi.h"

#include "store/TextHelpers.h"
#include "ui/QuorvelGDI.h"

#include "document/KmxMarkerTable.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxSurface.h"

class KmxPageRenderer {
public:
    KmxPageRenderer() = default;
    virtual ~KmxPageRenderer() = default;
    KmxPageRenderer(const KmxPageRenderer&) = delete;
    KmxPageRenderer& operator=(const KmxPageRenderer&) = delete;

    // The screen pass over the text: page i at x screenLeft and y pageTops[i] (further pages stay
    // on the last one); the caller has set the mapping. The drawing state starts afresh.
    void DrawScreenPages(KmxSurface& dc, const CString& text);
    // The printer pass: a job named title, every page of the text; true when the job began and
    // ended and every page was accepted. An unfinished command is told in a box owned by boxOwner.
    bool PrintDocument(KmxSurface& dc, const CString& text, const CString& title);

    void ExecuteScreenCommand(KmxSurface& dc, const CString& marker, const CString& arguments);
    void ExecutePrintCommand(KmxSurface& dc, const CString& marker, const CString& arguments);
    void ApplyFont(KmxSurface& dc);
    void ResetFont(KmxSurface& dc);
    // The printer's mapping: hundredths of the PDF writer's points from the paper's corner.
    void ApplyPrintMapping(KmxSurface& dc);
    // The printer's window origin for a mapping of that many units an inch.
    void ApplyPrintOrigin(KmxSurface& dc, int unitsPerInch);
    static int PrintPenWidth(int lometricWidth);
    // The current text where KmxPlaceText puts it, word by word.
    void DrawPlacedText(KmxSurface& dc, const RectArgs& a, bool printer);

    KmxMarkerTable markers;
    std::unique_ptr<QuorvelUniDLL::QuorvelGDI> gdi;

    // Drawing state shared by the passes.
    LOGFONT fontDescription{};
    CFont font;
    CPen pen;
    CBrush brush;
    COLORREF textColor = RGB(0, 0, 0);
    int alignment = 0;
    float textSize = 10.0f; // the PDF writer's size of the texts, points
    CString currentText;

    // Where the screen pass puts the pages.
    int screenLeft = 100;
    std::vector<int> pageTops;
    int screenPageIndex = 0;
    int screenPageTop = 0;
    HWND boxOwner = nullptr;

protected:
    void Execute(KmxSurface& dc, const CString& marker, const CString& arguments, bool printer);
    void ReplacePen(KmxSurface& dc, int width, COLORREF color);
    void ReplaceBrush(KmxSurface& dc, COLORREF color);

private:
    class Pass;
    int pagesRefused_ = 0;
};

class CWnd;

// A document printed through the print dialog (flags PD_..., owned by parent): a PDF file is
// proposed in the folder of the PDF files under the document's title; a file chosen is written by
// the PDF writer, a printer gets the renderer's printer pass. A job that fails is told in a box
// owned by the source's owner, a file written by its name. Returns true for a finished job, false
// when the dialog was cancelled or the job failed.
bool PrintKmxDocument(CWnd* parent, DWORD flags, KmxPageRenderer& renderer, KmxPdfWriter& writer,
                      const KmxPdfSource& source);
