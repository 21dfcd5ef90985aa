#include "document/KmxPageRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plat/files.h"
#include "plat/print.h"
#include "plat/ui.h"
#include "plat/wnd.h"

#include "store/TextHelpers.h"

#include "document/KmxDocument.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxScanner.h"
#include "document/KmxTextModel.h"
#include "document/QuorvelDocument.h" // KmxUnfinishedCommandMessage

namespace {

struct FontSize {
    int height; // tenths of a point
    int width;  // document units
};
const FontSize kSizes[] = {{120, 5}, {150, 7}, {200, 10}, {250, 14}, {300, 17}, {400, 22}, {500, 26}};

void SetFace(LOGFONT& lf, const char* face) {
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
}

// The font description a pass begins with; the width is kept.
void ResetDescription(LOGFONT& lf) {
    SetFace(lf, "Times New Roman CE");
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfHeight = 200;
    lf.lfWeight = FW_NORMAL;
}

// The printer's logical units: hundredths of the PDF writer's points, so paper carries every
// word where the PDF has it.
constexpr double PRINT_UNITS_PER_POINT = 100.0;
// The screen's: document units, the PDF writer's 0.294 points across and 0.291 down.
constexpr double SCREEN_UNITS_PER_POINT_X = 1 / 0.294;
constexpr double SCREEN_UNITS_PER_POINT_Y = 1 / 0.291;

int PrintX(int x) {
    return static_cast<int>(std::lround(KmxToPdfX(x) * PRINT_UNITS_PER_POINT));
}
int PrintY(int negatedY) {
    return -static_cast<int>(std::lround(KmxPdfTop(negatedY) * PRINT_UNITS_PER_POINT));
}

int SlotOfMarker(const KmxMarkerTable& markers, const CString& marker) {
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot)
        if (markers[slot] == marker)
            return slot;
    return -1;
}

} // namespace

CString KmxUnfinishedCommandMessage(int slot) {
    const char* name = "COLOR";
    switch (slot) {
    case KMX_RECT:
        name = "RECT";
        break;
    case KMX_LINE:
        name = "LINE";
        break;
    case KMX_TEXT:
        name = "TEXT";
        break;
    case KMX_PICTURE:
        name = "PICTURE";
        break;
    default:
        break;
    }
    CString message;
    message.Format("QuorvelDocument: Nedokončený příkaz %s", name);
    return message;
}

// Hands the markers of one pass to the screen or the printer executor.
class KmxPageRenderer::Pass : public KmxReader {
public:
    Pass(KmxPageRenderer& renderer, KmxSurface& dc, bool printer)
        : renderer_(renderer), dc_(dc), printer_(printer) {}

    bool OnSwitch(KmxMarkerSlot, const CString& marker) override {
        Dispatch(marker, CString());
        return true;
    }
    bool OnCommand(KmxMarkerSlot slot, const CString& marker, const CString& arguments,
                   const CString& run) override {
        if (slot == KMX_TEXT)
            renderer_.currentText = run;
        Dispatch(marker, arguments);
        return true;
    }
    void OnUnfinishedCommand(KmxMarkerSlot slot, const CString&) override {
        // On the screen the box was shown once when the text was set; a repaint stays silent.
        if (printer_)
            MessageBox(renderer_.boxOwner, KmxUnfinishedCommandMessage(slot), plat::ApplicationTitle(),
                       MB_OK);
    }

private:
    void Dispatch(const CString& marker, const CString& arguments) {
        if (printer_)
            renderer_.ExecutePrintCommand(dc_, marker, arguments);
        else
            renderer_.ExecuteScreenCommand(dc_, marker, arguments);
    }

    KmxPageRenderer& renderer_;
    KmxSurface& dc_;
    bool printer_;
};

void KmxPageRenderer::DrawScreenPages(KmxSurface& dc, const CString& text) {
    screenPageIndex = 0;
    screenPageTop = 0;
    // Every pass starts left-aligned: a document that sets no alignment before its first texts
    // shows them where its PDF has them, not as the previous pass's last switch left it.
    alignment = 0;
    ResetDescription(fontDescription);
    textSize = 10.0f;
    textColor = RGB(0, 0, 0);
    dc.SetTextColor(textColor);
    ApplyFont(dc);
    dc.SelectFont(&gdi->printFonts[8]);
    dc.SelectPen(&gdi->pens[0]);
    dc.SetBkMode(TRANSPARENT);
    Pass pass(*this, dc, false);
    ScanKmxDocument(text, markers, pass);
}

bool KmxPageRenderer::PrintDocument(KmxSurface& dc, const CString& text, const CString& title) {
    // The font description starts afresh, but text before the first font switch uses the shared
    // 28-point font, as on the screen.
    ResetDescription(fontDescription);
    textSize = 10.0f;
    alignment = 0;
    textColor = RGB(0, 0, 0);
    dc.SetTextColor(textColor);
    ApplyFont(dc);
    dc.SelectFont(&gdi->printFonts[8]);
    dc.SetBkMode(TRANSPARENT);
    ApplyPrintMapping(dc);
    // A tenth of a millimetre, the pen the document's rules had in millimetre units.
    ReplacePen(dc, PrintPenWidth(1), RGB(0, 0, 0));
    bool ok = dc.StartDoc(title) > 0;
    if (ok) {
        // A page the printer refuses makes the job a failure, so nobody is told it was printed.
        Pass pass(*this, dc, true);
        pagesRefused_ = 0;
        ScanKmxDocument(text, markers, pass);
        ok = pagesRefused_ == 0;
        if (dc.EndDoc() <= 0)
            ok = false;
    }
    return ok;
}

void KmxPageRenderer::ExecuteScreenCommand(KmxSurface& dc, const CString& marker, const CString& arguments) {
    Execute(dc, marker, arguments, false);
}

void KmxPageRenderer::ExecutePrintCommand(KmxSurface& dc, const CString& marker, const CString& arguments) {
    Execute(dc, marker, arguments, true);
}

void KmxPageRenderer::Execute(KmxSurface& dc, const CString& marker, const CString& arguments, bool printer) {
    const int slot = SlotOfMarker(markers, marker);
    if (slot < 0)
        return;
    const bool command = KmxMarkerTable::IsCommand(slot);
    const RectArgs a = command ? ParseRectText(arguments) : RectArgs();
    const int* v = a.values;
    const int ox = printer ? 0 : screenLeft;
    const int oy = printer ? 0 : screenPageTop;

    switch (slot) {
    case KMX_PAGE:
        if (printer) {
            if (dc.StartPage() <= 0)
                ++pagesRefused_;
            ApplyPrintMapping(dc);
        } else {
            // A replacement text may hold more pages than were counted: those stay where the
            // last counted page is.
            if (screenPageIndex < static_cast<int>(pageTops.size()))
                screenPageTop = pageTops[screenPageIndex];
            ++screenPageIndex;
        }
        break;
    case KMX_ENDPAGE:
        if (printer && dc.EndPage() <= 0)
            ++pagesRefused_;
        break;
    case KMX_LINE:
        if (printer) {
            dc.MoveTo(PrintX(v[0]), PrintY(v[1]));
            dc.LineTo(PrintX(v[2]), PrintY(v[3]));
        } else {
            dc.MoveTo(v[0] + ox, v[1] + oy);
            dc.LineTo(v[2] + ox, v[3] + oy);
        }
        break;
    case KMX_RECT:
        if (v[4] < 0)
            break;
        if (printer) {
            const int r = static_cast<int>(v[4] * PRINT_UNITS_PER_POINT / 10);
            if (v[4] == 0)
                dc.Rectangle(PrintX(v[0]), PrintY(v[1]), PrintX(v[2]), PrintY(v[3]));
            else
                dc.RoundRect(PrintX(v[0]), PrintY(v[1]), PrintX(v[2]), PrintY(v[3]), r, r);
        } else if (v[4] == 0) {
            dc.Rectangle(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
        } else {
            dc.RoundRect(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4], v[4]);
        }
        break;
    case KMX_TEXT:
        DrawPlacedText(dc, a, printer);
        break;
    case KMX_ALIGN_LEFT:
        alignment = 0;
        break;
    case KMX_ALIGN_CENTER:
        alignment = 1;
        break;
    case KMX_ALIGN_RIGHT:
        alignment = 2;
        break;
    case KMX_ITALIC:
    case KMX_ITALIC_OFF:
        fontDescription.lfItalic = slot == KMX_ITALIC ? 1 : 0;
        ApplyFont(dc);
        break;
    case KMX_BOLD:
    case KMX_BOLD_OFF:
        fontDescription.lfWeight = slot == KMX_BOLD ? FW_BOLD : FW_NORMAL;
        ApplyFont(dc);
        break;
    case KMX_UNDERLINE:
    case KMX_UNDERLINE_OFF:
        fontDescription.lfUnderline = slot == KMX_UNDERLINE ? 1 : 0;
        ApplyFont(dc);
        break;
    case KMX_SIZE0:
    case KMX_SIZE1:
    case KMX_SIZE2:
    case KMX_SIZE3:
    case KMX_SIZE4:
    case KMX_SIZE5:
    case KMX_SIZE6:
        textSize = KmxPointSize(slot);
        fontDescription.lfHeight = kSizes[slot - KMX_SIZE0].height;
        fontDescription.lfWidth = kSizes[slot - KMX_SIZE0].width;
        ApplyFont(dc);
        break;
    case KMX_ARIAL:
        SetFace(fontDescription, "Arial CE");
        ApplyFont(dc);
        break;
    case KMX_TIMES:
        SetFace(fontDescription, "Times New Roman CE");
        ApplyFont(dc);
        break;
    case KMX_DEFAULT:
        // As in the PDF: the default face, the rest of the font kept.
        SetFace(fontDescription, "Times New Roman CE");
        ApplyFont(dc);
        break;
    case KMX_FONTCOLOR:
        // The colour commands use the numbers as written: the parser negated the second.
        textColor = RGB(v[0] & 0xFF, (-v[1]) & 0xFF, v[2] & 0xFF);
        dc.SetTextColor(textColor);
        break;
    case KMX_BRUSHCOLOR:
        if (v[0] == -1)
            dc.SelectStockObject(HOLLOW_BRUSH);
        else
            ReplaceBrush(dc, RGB(v[0] & 0xFF, (-v[1]) & 0xFF, v[2] & 0xFF));
        break;
    case KMX_PENCOLOR: {
        int width = -v[3];
        if (width < 0)
            width = printer ? 1 : 0;
        if (printer)
            width = PrintPenWidth(width);
        ReplacePen(dc, width, RGB(v[0] & 0xFF, (-v[1]) & 0xFF, v[2] & 0xFF));
        break;
    }
    case KMX_PICTURE: {
        const int eq = arguments.Find('=');
        const CString path = eq >= 0 ? arguments.Mid(eq + 1) : CString();
        if (printer) {
            // Pictures keep their millimetre size on paper, their corner where the PDF has it.
            dc.SetMapMode(MM_LOMETRIC);
            ApplyPrintOrigin(dc, 254);
            dc.DrawPicture(path, static_cast<int>(std::lround(KmxToPdfX(v[0]) * 254 / 72)),
                           -static_cast<int>(std::lround(KmxPdfTop(v[1]) * 254 / 72)));
            ApplyPrintMapping(dc);
        } else {
            dc.DrawPicture(path, v[0] + ox, v[1] + oy);
        }
        break;
    }
    default:
        break;
    }
}

int KmxPageRenderer::PrintPenWidth(int lometricWidth) {
    return static_cast<int>(std::lround(lometricWidth * 72 / 254.0 * PRINT_UNITS_PER_POINT));
}

void KmxPageRenderer::ApplyPrintOrigin(KmxSurface& dc, int unitsPerInch) {
    // The printer's origin is its printable area's corner; the document's is the paper's.
    const int dpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX)),
              dpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    dc.SetWindowOrg(
        static_cast<int>(std::lround(dc.GetDeviceCaps(PHYSICALOFFSETX) * double(unitsPerInch) / dpiX)),
        -static_cast<int>(std::lround(dc.GetDeviceCaps(PHYSICALOFFSETY) * double(unitsPerInch) / dpiY)));
}

void KmxPageRenderer::ApplyPrintMapping(KmxSurface& dc) {
    // The PDF writer's page: 2.94 points a millimetre across, 2.91 down.
    const int dpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX)),
              dpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    const int perInch = static_cast<int>(72 * PRINT_UNITS_PER_POINT);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(perInch, perInch);
    dc.SetViewportExt(dpiX, -dpiY);
    ApplyPrintOrigin(dc, perInch);
}

void KmxPageRenderer::DrawPlacedText(KmxSurface& dc, const RectArgs& a, bool printer) {
    const KmxTextFace face{std::strcmp(fontDescription.lfFaceName, "Arial CE") == 0,
                           fontDescription.lfWeight >= FW_BOLD, fontDescription.lfItalic != 0};
    const KmxPlacedText placed = KmxPlaceText(currentText, face, textSize, alignment, a);
    if (placed.lines.empty())
        return;
    const double ux = printer ? PRINT_UNITS_PER_POINT : SCREEN_UNITS_PER_POINT_X;
    const double uy = printer ? PRINT_UNITS_PER_POINT : SCREEN_UNITS_PER_POINT_Y;
    const int ox = printer ? 0 : screenLeft;
    const int oy = printer ? 0 : screenPageTop;
    // The font at the size the PDF sets the text in, its natural width; every word at its place,
    // and in a face the PDF spaces closer (Arial) every character.
    dc.SelectFont(&gdi->screenFonts[9]);
    font.DeleteObject();
    LOGFONT lf = fontDescription;
    lf.lfHeight = -static_cast<LONG>(std::lround(placed.size * uy));
    lf.lfWidth = 0;
    font.CreateFontIndirect(&lf);
    dc.SelectFont(&font);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    const bool spaced = KmxCharSpace(face) != 0;
    for (const KmxPlacedLine& line : placed.lines) {
        const int y = oy - static_cast<int>(std::lround(line.baseline * uy));
        if (!spaced) {
            for (const KmxPlacedWord& word : line.words)
                dc.TextOut(ox + static_cast<int>(std::lround(word.x * ux)), y, word.text);
            continue;
        }
        // Character by character, the blanks too, so a reader still sees the words apart.
        double x = line.x;
        for (int i = 0; i < line.text.GetLength(); ++i) {
            const CString c = line.text.Mid(i, 1);
            dc.TextOut(ox + static_cast<int>(std::lround(x * ux)), y, c);
            x += KmxPointWidth(c, face, placed.size);
        }
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

void KmxPageRenderer::ApplyFont(KmxSurface& dc) {
    dc.SelectFont(&gdi->screenFonts[9]);
    font.DeleteObject();
    LOGFONT lf = fontDescription;
    // A point size measured on the screen, in document units (tenths of a millimetre).
    lf.lfHeight = -static_cast<LONG>(std::lround(fontDescription.lfHeight * gdi->logPixelsY / 720.0));
    font.CreateFontIndirect(&lf);
    dc.SelectFont(&font);
}

void KmxPageRenderer::ResetFont(KmxSurface& dc) {
    ResetDescription(fontDescription);
    textColor = RGB(0, 0, 0);
    dc.SetTextColor(textColor);
    ApplyFont(dc);
}

void KmxPageRenderer::ReplacePen(KmxSurface& dc, int width, COLORREF color) {
    dc.SelectPen(&gdi->pens[0]);
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, width, color);
    dc.SelectPen(&pen);
}

void KmxPageRenderer::ReplaceBrush(KmxSurface& dc, COLORREF color) {
    dc.SelectBrush(&gdi->brushes[0]);
    brush.DeleteObject();
    brush.CreateSolidBrush(color);
    dc.SelectBrush(&brush);
}

bool PrintKmxDocument(CWnd* parent, DWORD flags, KmxPageRenderer& renderer, KmxPdfWriter& writer,
                      const KmxPdfSource& source) {
    CPrintDialog dialog(FALSE, flags, parent);
    // Printing to a file proposes the job's name in the folder of the PDF files.
    CString folder;
    if (EnsureDocumentFolder(gPdfFolderRoot, gPdfFolderName, folder))
        dialog.SetPdfProposal(folder + "\\" + KmxPdfFileName(source.title));
    if (dialog.DoModal() != IDOK)
        return false;
    const CString pdf = dialog.GetPdfPath();
    CDC dc;
    bool printed = false;
    CString failure;
    if (!pdf.IsEmpty()) {
        // A print job to a file is the document's PDF, as the viewer's "PDF" button writes it.
        printed = writer.CreatePdfFile(source, pdf, &failure);
    } else if (dc.Attach(dialog.CreatePrinterDC())) {
        KmxDcSurface surface(&dc, renderer.gdi->logPixelsX, renderer.gdi->logPixelsY);
        printed = renderer.PrintDocument(surface, source.text, source.title);
        dc.DeleteDC();
    }
    if (!printed) {
        // A file that could not be written says why, in the one box of the job.
        MessageBox(source.owner, failure.IsEmpty() ? CString("Dokument se nepodařilo vytisknout.") : failure,
                   plat::ApplicationTitle(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!pdf.IsEmpty()) {
        CString message;
        message.Format("Dokument byl uložen do souboru %s", plat::ShownPath(pdf).GetString());
        MessageBox(source.owner, message, plat::ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
    }
    return true;
}
