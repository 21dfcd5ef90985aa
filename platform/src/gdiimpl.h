#pragma once
// Internals of the drawing layer: GDI object descriptions and DC state.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QRegion>

#include "plat/gdi.h"
#include "wndimpl.h"

class QPrinter;

struct CGdiObject::Data {
    enum Kind { Pen, Brush, Font, Bitmap } kind = Pen;
    CGdiObject* owner = nullptr;
    // Pen.
    int penStyle = PS_SOLID;
    int penWidth = 0;
    // Pen and brush colour.
    COLORREF color = 0;
    // Brush.
    int brushStyle = BS_SOLID;
    int hatch = 0;
    // Font.
    LOGFONT lf{};
    // Bitmap.
    std::shared_ptr<plat::detail::Surface> surface;
    bool bottomUp = false;
};

namespace plat {
namespace detail {

// A print job on a QPrinter: the painter runs from StartDoc to EndDoc. A job into a PDF file
// writes a temporary file beside it (pdfTemp) that EndDoc checks and renames over the chosen
// file (pdfTarget); a job that does not end so removes it.
struct PrintJob {
    ~PrintJob();
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    int pages = 0;
    bool started = false;
    std::string pdfTarget; // native paths
    std::string pdfTemp;
};

// A new printer DC owning the printer; the caller attaches it to a CDC.
HDC NewPrinterDC(std::unique_ptr<QPrinter> printer, const std::string& pdfTarget = std::string(),
                 const std::string& pdfTemp = std::string());
// Moves a finished job's PDF file over the chosen one once it is whole (0), else removes it and
// gives the system's error (ENOSPC for a file the disk cut short); records it for LastPrintFileError.
int CompletePdfJob(PrintJob& job);
// Records the error of a print job into a file (0: none) for LastPrintFileError.
void SetPrintFileError(int error, const std::string& target);

} // namespace detail
} // namespace plat

struct CDC::State {
    enum Kind { None, Window, Memory, Printer } kind = None;
    std::shared_ptr<plat::detail::Surface> surface;
    bool usingSurface = false;
    std::shared_ptr<plat::detail::PrintJob> job;
    HWND hwnd = nullptr;
    QPoint surfaceOffset; // nothing yet; reserved for DCs on part of a surface

    int dpiX = 96, dpiY = 96;
    int horzRes = 0, vertRes = 0, horzSizeMm = 0, vertSizeMm = 0;
    int physWidth = 0, physHeight = 0, physOffsetX = 0, physOffsetY = 0;

    QRegion baseClip; // device; the update region of a paint DC
    bool hasBaseClip = false;
    QRegion userClip;
    bool hasUserClip = false;

    int mapMode = MM_TEXT;
    QPoint winOrg, vpOrg;
    QSize winExt{1, 1}, vpExt{1, 1};

    std::shared_ptr<CGdiObject::Data> pen, brush, font, bitmap;
    CGdiObject* penObj = nullptr;
    CGdiObject* brushObj = nullptr;
    CGdiObject* fontObj = nullptr;
    CGdiObject* bitmapObj = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    QPoint curPos;
    int stretchMode = COLORONCOLOR;

    struct Saved;
    std::vector<std::shared_ptr<Saved>> saved;
    std::unique_ptr<CDC> wrapper;

    ~State();
};
