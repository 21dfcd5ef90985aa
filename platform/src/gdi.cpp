/*
 * Provides GDI objects and device contexts in the manner of MFC on top of Qt. A pen, brush, font
 * or bitmap wraps a shared Data description and a DC wraps a State; their addresses serve as
 * handles, and the mutex-guarded tables gObjects, gLooseBitmaps and gDCs tell which handles are
 * live. Selecting an object shares its Data with the State, so the description outlives the
 * wrapper if need be. ToDev maps logical points to pixels, and Begin hands out a painter with the
 * DC's clip. A printer DC paints through its job and needs StartDoc first; the other DCs paint on
 * a surface.
 */
#include "plat/gdi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>

#include <unistd.h>

#include <QApplication>
#include <QPrinter>
#include <QWidget>

#include "gdidraw.h"
#include "gdiimpl.h"
#include "plat/wnd.h"
#include "qtbridge.h"

using Data = CGdiObject::Data;
using plat::detail::Surface;
using namespace plat::detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Handles of GDI objects and DCs.

std::mutex gObjectsMutex;
// From handle to the wrapper that currently owns it. The pointers are not owning: Attach enters
// them, DeleteObject and CBitmap::Detach take them out.
std::unordered_map<HGDIOBJ, CGdiObject*> gObjects;
// Handles of the states that still exist. A handle is cast back to a State only after it was found
// here.
std::set<HDC> gDCs;

// The handle is the address of the description, so it stays unique for as long as someone holds a
// reference to the Data.
HGDIOBJ HandleOf(const std::shared_ptr<Data>& d) {
    return reinterpret_cast<HGDIOBJ>(d.get());
}

// Stock objects live for the whole process; they hold no Qt object.
CGdiObject* Stock(int index);

std::shared_ptr<Data> MakePenData(int style, int width, COLORREF color) {
    auto d = std::make_shared<Data>();
    d->kind = Data::Pen;
    d->penStyle = style;
    // A negative width counts as 0, the same width the stock pens have.
    d->penWidth = std::max(0, width);
    d->color = color;
    return d;
}

std::shared_ptr<Data> MakeBrushData(int style, int hatch, COLORREF color) {
    auto d = std::make_shared<Data>();
    d->kind = Data::Brush;
    d->brushStyle = style;
    d->hatch = hatch;
    d->color = color;
    return d;
}

std::shared_ptr<Data> MakeFontData(const LOGFONT& lf) {
    auto d = std::make_shared<Data>();
    d->kind = Data::Font;
    d->lf = lf;
    return d;
}

} // namespace

namespace plat {
namespace detail {

// The structure starts zeroed and the copy stops one short of LF_FACESIZE, so a face name that is
// too long is cut but still terminated.
LOGFONT FaceFont(int height, int weight, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace detail
} // namespace plat

namespace {

// ---------------------------------------------------------------------------------------------
// System colours.

COLORREF SysColor(int index) {
    // A fixed palette, independent of the desktop's theme. An index that is not listed gives
    // black, so a caller cannot tell it from a colour that really is black.
    switch (index) {
    case COLOR_BTNFACE:
    case COLOR_MENU:
        return RGB(240, 240, 240);
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_BACKGROUND:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_3DDKSHADOW:
        return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
        return RGB(227, 227, 227);
    case COLOR_SCROLLBAR:
        return RGB(200, 200, 200);
    case COLOR_ACTIVECAPTION:
        return RGB(153, 180, 209);
    case COLOR_WINDOWFRAME:
        return RGB(100, 100, 100);
    default:
        return RGB(0, 0, 0);
    }
}

CDC::State* StateOf(HDC dc) {
    return reinterpret_cast<CDC::State*>(dc);
}

// Registers the state and returns its address as the handle. From here on DeleteDC frees the
// state, so the handle has to reach a CDC that owns it.
HDC NewDC(CDC::State* s) {
    HDC h = reinterpret_cast<HDC>(s);
    std::lock_guard<std::mutex> lock(gObjectsMutex);
    gDCs.insert(h);
    return h;
}

// The mutex covers the lookup only; it does not keep the DC alive after the return.
bool LiveDC(HDC h) {
    std::lock_guard<std::mutex> lock(gObjectsMutex);
    return gDCs.count(h) != 0;
}

// Sets the description and the wrapper of each slot together: the description is what the State
// keeps alive, the wrapper is what SelectObject later returns as the previous object.
void SelectDefaults(CDC::State* s) {
    CGdiObject* pen = Stock(BLACK_PEN);
    CGdiObject* brush = Stock(WHITE_BRUSH);
    CGdiObject* font = Stock(SYSTEM_FONT);
    s->pen = pen->GetData(), s->penObj = pen;
    s->brush = brush->GetData(), s->brushObj = brush;
    s->font = font->GetData(), s->fontObj = font;
}

void ScreenCaps(CDC::State* s) {
    plat::ScreenMetrics m = plat::Screen();
    s->dpiX = m.dpiX;
    s->dpiY = m.dpiY;
    s->horzRes = m.width;
    s->vertRes = m.height;
    // Pixels to millimetres through inches: 1920 pixels at 96 dpi are 1920 * 25.4 / 96 = 508 mm.
    s->horzSizeMm = static_cast<int>(std::lround(m.width * 25.4 / m.dpiX));
    s->vertSizeMm = static_cast<int>(std::lround(m.height * 25.4 / m.dpiY));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Saved DC states.

struct CDC::State::Saved {
    // SaveDC fills this by position, so a field added or moved here has to be added or moved
    // there, and RestoreDC must copy it back. The base clip, the bitmap and the surface are not
    // part of a saved state.
    QRegion userClip;
    bool hasUserClip;
    int mapMode;
    QPoint winOrg, vpOrg;
    QSize winExt, vpExt;
    std::shared_ptr<Data> pen, brush, font;
    CGdiObject *penObj, *brushObj, *fontObj;
    COLORREF textColor, bkColor;
    int bkMode;
    UINT textAlign;
    QPoint curPos;
};

// Gives back the Use that Begin took on the surface, and ends a painter still running on a
// printer, which must happen while the printer exists.
CDC::State::~State() {
    if (usingSurface && surface)
        surface->Unuse();
    if (job && job->painter && job->painter->isActive())
        job->painter->end();
}

namespace plat {
namespace detail {

// ---------------------------------------------------------------------------------------------
// Drawing helpers on a DC state.

double ScaleX(const CDC::State* s) {
    // Pixels per logical unit. A window extent of 0 counts as 1 to avoid dividing by zero, and a
    // negative result means that the axis runs the other way.
    return double(s->vpExt.width()) / (s->winExt.width() ? s->winExt.width() : 1);
}
double ScaleY(const CDC::State* s) {
    return double(s->vpExt.height()) / (s->winExt.height() ? s->winExt.height() : 1);
}

// Shifts by the window origin, scales, then shifts by the viewport origin. In MM_LOMETRIC at 96
// dpi with both origins at 0, the logical y 254 gives 254 * (-96 / 254) = -96, that is, 96 pixels
// above the origin.
QPointF ToDevF(const CDC::State* s, double x, double y) {
    return QPointF((x - s->winOrg.x()) * ScaleX(s) + s->vpOrg.x(),
                   (y - s->winOrg.y()) * ScaleY(s) + s->vpOrg.y());
}

// Rounds to the nearest pixel instead of cutting, so that negative coordinates do not lean towards
// zero.
QPoint ToDev(const CDC::State* s, int x, int y) {
    QPointF p = ToDevF(s, x, y);
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

// The inverse of ToDevF: the same steps undone in the opposite order. It divides by the scale, so
// it relies on viewport extents that are not 0.
QPointF ToLogF(const CDC::State* s, double x, double y) {
    return QPointF((x - s->vpOrg.x()) / ScaleX(s) + s->winOrg.x(),
                   (y - s->vpOrg.y()) / ScaleY(s) + s->winOrg.y());
}

// A logical rectangle in device pixels, normalised (left/top inclusive, right/bottom exclusive).
QRect DevRect(const CDC::State* s, int l, int t, int r, int b) {
    // Where the y axis points up, the logical top and bottom can change places in pixels, hence
    // the sorting. In MM_LOENGLISH at 96 dpi the rectangle 0, -100, 100, 0 has its corners at (0,
    // 96) and (96, 0) and becomes x 0, y 0, 96 wide and 96 high.
    QPoint a = ToDev(s, l, t), c = ToDev(s, r, b);
    int x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x());
    int y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y());
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Makes both axes scale alike by shrinking the viewport on the axis with the larger scale; the
// signs, and so the directions, are kept. A window of 100 x 100 with a viewport of 200 x 100
// scales by 2 and 1, so the viewport width becomes 100 * 1 = 100.
void FixIsotropic(CDC::State* s) {
    if (s->mapMode != MM_ISOTROPIC || s->winExt.width() == 0 || s->winExt.height() == 0)
        return;
    double sx = std::fabs(ScaleX(s)), sy = std::fabs(ScaleY(s));
    if (sx > sy) {
        int w = static_cast<int>(std::lround(std::fabs(s->winExt.width()) * sy));
        s->vpExt.setWidth(s->vpExt.width() < 0 ? -w : w);
    } else if (sy > sx) {
        int h = static_cast<int>(std::lround(std::fabs(s->winExt.height()) * sx));
        s->vpExt.setHeight(s->vpExt.height() < 0 ? -h : h);
    }
}

// The paint device behind the DC, or nullptr for a printer DC without a job and for a surface that
// has no image yet.
QPaintDevice* Device(CDC::State* s) {
    if (s->kind == CDC::State::Printer)
        return s->job ? static_cast<QPaintDevice*>(s->job->printer.get()) : nullptr;
    return s->surface && !s->surface->image.isNull() ? &s->surface->image : nullptr;
}

// The painter for an operation with the DC's clip applied, or nullptr when nothing can be drawn.
QPainter* Begin(CDC::State* s) {
    QPainter* p = nullptr;
    // A printer has a running painter only between StartDoc and EndDoc or AbortDoc; outside of
    // that nothing is drawn.
    if (s->kind == CDC::State::Printer) {
        if (!s->job || !s->job->painter || !s->job->painter->isActive())
            return nullptr;
        p = s->job->painter.get();
    } else {
        if (!s->surface)
            return nullptr;
        // Use is called once per state and surface, however many operations follow. The flag tells
        // the destructor and SelectObject that one Unuse is due.
        if (!s->usingSurface) {
            s->surface->Use();
            s->usingSurface = true;
        }
        p = s->surface->Painter();
        if (!p)
            return nullptr;
    }
    // Several DCs can share a surface and thereby its painter, so the settings are made anew for
    // each operation rather than trusted from the last one.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setBrushOrigin(0, 0);
    // The base clip is the update region of a paint DC, the user clip is what the caller asked
    // for. With both present only their common part is drawn; with neither, clipping has to be
    // switched off because the painter may still carry another DC's region.
    if (s->hasBaseClip && s->hasUserClip)
        p->setClipRegion(s->baseClip.intersected(s->userClip));
    else if (s->hasBaseClip)
        p->setClipRegion(s->baseClip);
    else if (s->hasUserClip)
        p->setClipRegion(s->userClip);
    else
        p->setClipping(false);
    return p;
}

} // namespace detail
} // namespace plat

// =============================================================================================
// GDI objects

CGdiObject::~CGdiObject() {
    // Takes the handle out of gObjects, so that FromHandle cannot return a wrapper that has been
    // destroyed.
    DeleteObject();
}

// Takes over a description, which must not be null, after dropping the one held before. The mutex
// is locked only at the end, since DeleteObject locks it too and it is not recursive.
void CGdiObject::Attach(std::shared_ptr<Data> data) {
    DeleteObject();
    data_ = std::move(data);
    data_->owner = this;
    m_hObject = HandleOf(data_);
    std::lock_guard<std::mutex> lock(gObjectsMutex);
    gObjects[m_hObject] = this;
}

// Returns FALSE when there is nothing to delete, so a second call does no harm and the destructor
// can call it in any case.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(gObjectsMutex);
        gObjects.erase(m_hObject);
    }
    // DCs that still have it selected keep their own reference to the description.
    data_->owner = nullptr;
    data_.reset();
    m_hObject = nullptr;
    return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index) {
    CGdiObject* s = Stock(index);
    if (!s)
        return FALSE;
    // A copy of the description gives the new object a handle of its own; deleting it then leaves
    // the shared stock object as it was.
    auto copy = std::make_shared<Data>(*s->GetData());
    Attach(copy);
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    // As in the other create methods, an object that already has a handle is refused; the caller
    // has to delete it first.
    if (m_hObject)
        return FALSE;
    Attach(MakePenData(style, width, color));
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int, const DWORD*) {
    if (m_hObject || !brush)
        return FALSE;
    // Of the brush only the colour is used, and the custom dash array is ignored. PS_GEOMETRIC is
    // added even if the caller left it out.
    Attach(MakePenData(style | PS_GEOMETRIC, width, brush->lbColor));
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
    // The width of a LOGPEN is a point of which only x counts; GetLogPen likewise fills y with 0.
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : FALSE;
}

// Returns the size of the structure on success and 0 otherwise, leaving the structure untouched in
// that case. GetLogBrush and GetLogFont do the same.
int CPen::GetLogPen(LOGPEN* pen) const {
    if (!pen || !GetData())
        return 0;
    pen->lopnStyle = static_cast<UINT>(GetData()->penStyle);
    pen->lopnWidth = POINT{GetData()->penWidth, 0};
    pen->lopnColor = GetData()->color;
    return sizeof(LOGPEN);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (m_hObject)
        return FALSE;
    Attach(MakeBrushData(BS_SOLID, 0, color));
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    // The hatch styles form one range of numbers, so comparing with the first and the last is
    // enough.
    if (m_hObject || hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return FALSE;
    Attach(MakeBrushData(BS_HATCHED, hatch, color));
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* b) {
    if (m_hObject || !b)
        return FALSE;
    // The style and the hatch are stored as given, without the range check of CreateHatchBrush.
    // Stock uses this way to make its hollow brush.
    Attach(MakeBrushData(static_cast<int>(b->lbStyle), static_cast<int>(b->lbHatch), b->lbColor));
    return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int index) {
    return CreateSolidBrush(SysColor(index));
}

int CBrush::GetLogBrush(LOGBRUSH* b) const {
    if (!b || !GetData())
        return 0;
    b->lbStyle = static_cast<UINT>(GetData()->brushStyle);
    b->lbColor = GetData()->color;
    b->lbHatch = static_cast<ULONG_PTR>(GetData()->hatch);
    return sizeof(LOGBRUSH);
}

// The dynamic_cast makes the lookup type-safe: the handle of a pen asked for as a brush gives
// nullptr, just like an unknown handle. The caller does not own the result.
template <class T> static T* FromHandleOf(HGDIOBJ h) {
    std::lock_guard<std::mutex> lock(gObjectsMutex);
    auto it = gObjects.find(h);
    return it == gObjects.end() ? nullptr : dynamic_cast<T*>(it->second);
}

CBrush* CBrush::FromHandle(HBRUSH b) {
    return b ? FromHandleOf<CBrush>(b) : nullptr;
}
CFont* CFont::FromHandle(HFONT f) {
    return f ? FromHandleOf<CFont>(f) : nullptr;
}
CBitmap* CBitmap::FromHandle(HBITMAP b) {
    return b ? FromHandleOf<CBitmap>(b) : nullptr;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    if (m_hObject || !font)
        return FALSE;
    Attach(MakeFontData(*font));
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    // Zeroed first, so that without a face name lfFaceName is an empty string, and a name that is
    // cut still ends in a zero.
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The size in tenths of a point travels in lfHeight; CreatePointFontIndirect replaces it by a
    // height in logical units.
    lf.lfHeight = pointSize;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
    if (!font)
        return FALSE;
    LOGFONT lf = *font;
    // Tenths of a point to logical units of the DC, truncated as MFC does.
    const int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : plat::Screen().dpiY;
    // 720 is 72 points to the inch times ten. For 12 points (120) at 96 dpi this gives 96 * 120 /
    // 720 = 16 pixels; for 8 points (80) 10.67 is cut to 10.
    POINT pt{0, dpiY * lf.lfHeight / 720};
    // The origin is converted as well and subtracted below, which removes the shift by the window
    // and viewport origins and leaves the scale alone.
    POINT org{0, 0};
    if (dc) {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&org);
    }
    // A negative height asks GDI for the height of the characters rather than of the cell. The
    // absolute value comes first because the mapping may have turned the sign around.
    lf.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const {
    if (!font || !GetData())
        return 0;
    *font = GetData()->lf;
    return sizeof(LOGFONT);
}

static std::shared_ptr<Data> MakeBitmapData(int w, int h, int dpi) {
    auto d = std::make_shared<Data>();
    d->kind = Data::Bitmap;
    d->surface = std::make_shared<Surface>();
    // At least one pixel each way, so that the surface is never asked for an empty image.
    d->surface->Resize(std::max(1, w), std::max(1, h), dpi);
    return d;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // The pixels live in a Qt image, so bitmaps are made only while the platform runs; pens,
    // brushes and fonts have no such condition.
    if (m_hObject || width <= 0 || height <= 0 || !plat::PlatformRunning())
        return FALSE;
    // The base class has to be named: CBitmap::Attach takes a handle and hides the one that takes
    // a description.
    CGdiObject::Attach(
        MakeBitmapData(width, height, dc ? dc->GetDeviceCaps(LOGPIXELSY) : plat::Screen().dpiY));
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    if (m_hObject || width <= 0 || height <= 0 || !plat::PlatformRunning())
        return FALSE;
    auto d = MakeBitmapData(width, height, plat::Screen().dpiY);
    // Initial pixels are taken over for 32 bits only. The source rows are expected without
    // padding, so row y starts at y * width * 4: with a width of 3, row 2 starts at byte 24.
    if (bits && bitsPerPixel == 32) {
        const uchar* src = static_cast<const uchar*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(d->surface->image.scanLine(y), src + y * width * 4, width * 4);
    }
    CGdiObject::Attach(d);
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* bm) const {
    if (!bm || !GetData() || !GetData()->surface)
        return 0;
    // A reference, not a copy: QImage shares its pixels until someone writes, and bits() on a copy
    // would detach and return the address of a temporary buffer.
    QImage& img = GetData()->surface->image;
    bm->bmType = 0;
    bm->bmWidth = img.width();
    bm->bmHeight = img.height();
    bm->bmWidthBytes = static_cast<LONG>(img.bytesPerLine());
    bm->bmPlanes = 1;
    bm->bmBitsPixel = static_cast<WORD>(img.depth());
    bm->bmBits = img.bits();
    return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const {
    if (!GetData() || !GetData()->surface)
        return CSize();
    return CSize(GetData()->surface->image.width(), GetData()->surface->image.height());
}

namespace {
std::mutex gDibMutex;
// Bitmaps that have a handle but no wrapper, made by CreateDIBSection or let go by Detach. Here
// the map itself owns the description and keeps the handle valid until Attach or DeleteObject
// takes it out. It has its own mutex, gDibMutex.
std::map<HGDIOBJ, std::shared_ptr<Data>> gLooseBitmaps;
} // namespace

// Accepts only handles without a wrapper and removes them from the map, so that a handle cannot
// end up in two CBitmap objects; a second Attach of the same handle returns FALSE.
BOOL CBitmap::Attach(HGDIOBJ bitmap) {
    std::shared_ptr<Data> d;
    {
        std::lock_guard<std::mutex> lock(gDibMutex);
        auto it = gLooseBitmaps.find(bitmap);
        if (it == gLooseBitmaps.end())
            return FALSE;
        d = it->second;
        gLooseBitmaps.erase(it);
    }
    CGdiObject::Attach(d);
    return TRUE;
}

HGDIOBJ CBitmap::Detach() {
    if (!m_hObject)
        return nullptr;
    // This reference keeps the description alive, and with it the address that serves as the
    // handle, while it moves from gObjects to gLooseBitmaps.
    std::shared_ptr<Data> d = GetData();
    HGDIOBJ h = m_hObject;
    {
        std::lock_guard<std::mutex> lock(gObjectsMutex);
        gObjects.erase(h);
    }
    {
        std::lock_guard<std::mutex> lock(gDibMutex);
        gLooseBitmaps[h] = d;
    }
    // Attaching a tiny placeholder makes the wrapper let go of the old description and clears its
    // owner; deleting the placeholder then leaves the wrapper empty. The old description lives on
    // in gLooseBitmaps.
    CGdiObject::Attach(MakeBitmapData(1, 1, 96));
    CGdiObject::DeleteObject();
    return h;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Cleared before the checks, so the caller finds nullptr here after any of the failures below.
    if (bits)
        *bits = nullptr;
    if (!info || !plat::PlatformRunning())
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The sign of the height tells the order of the rows and not the size: -200 means 200 rows
    // from the top down, 200 means 200 rows from the bottom up.
    const int w = h.biWidth, ht = std::abs(h.biHeight);
    if (w <= 0 || ht <= 0 || h.biCompression != BI_RGB)
        return nullptr;
    QImage::Format fmt;
    // Formats whose bytes lie in memory as in a DIB, blue first, so the caller can write DIB
    // pixels straight into the image. QImage also pads rows to 4 bytes as a DIB does: 3 pixels of
    // 24 bits take 12 bytes, not 9.
    switch (h.biBitCount) {
    case 24:
        fmt = QImage::Format_BGR888;
        break;
    case 32:
        fmt = QImage::Format_RGB32;
        break;
    default:
        return nullptr;
    }
    auto d = std::make_shared<Data>();
    d->kind = Data::Bitmap;
    d->surface = std::make_shared<Surface>();
    d->surface->image = QImage(w, ht, fmt);
    d->surface->image.fill(0);
    // Only noted here, since the caller has yet to write the pixels. SelectObject turns the rows
    // around when the bitmap is first selected.
    d->bottomUp = h.biHeight > 0;
    if (bits)
        *bits = d->surface->image.bits();
    // The handle is entered in gLooseBitmaps until a CBitmap attaches it or DeleteObject frees it.
    HGDIOBJ handle = HandleOf(d);
    std::lock_guard<std::mutex> lock(gDibMutex);
    gLooseBitmaps[handle] = d;
    return handle;
}

// Tries the bitmaps without a wrapper first, then the wrapped objects. A handle found in neither
// table gives FALSE.
BOOL DeleteObject(HGDIOBJ object) {
    {
        std::lock_guard<std::mutex> lock(gDibMutex);
        if (gLooseBitmaps.erase(object))
            return TRUE;
    }
    CGdiObject* o = nullptr;
    {
        std::lock_guard<std::mutex> lock(gObjectsMutex);
        auto it = gObjects.find(object);
        if (it != gObjects.end())
            o = it->second;
    }
    // Called after the lock is gone, because the object's own DeleteObject locks gObjectsMutex
    // again.
    return o ? o->DeleteObject() : FALSE;
}

namespace {

// Builds the whole set on first use, once even if several threads ask together. The table keeps
// ownership; callers get plain pointers. A slot that is not filled below stays null, and so does
// the answer for an index outside the table.
CGdiObject* Stock(int index) {
    static std::once_flag once;
    static std::array<std::unique_ptr<CGdiObject>, 18> objects;
    std::call_once(once, []() {
        auto brush = [](COLORREF c) {
            auto* b = new CBrush();
            b->CreateSolidBrush(c);
            return b;
        };
        objects[WHITE_BRUSH].reset(brush(RGB(255, 255, 255)));
        objects[LTGRAY_BRUSH].reset(brush(RGB(192, 192, 192)));
        objects[GRAY_BRUSH].reset(brush(RGB(128, 128, 128)));
        objects[DKGRAY_BRUSH].reset(brush(RGB(64, 64, 64)));
        objects[BLACK_BRUSH].reset(brush(RGB(0, 0, 0)));
        auto* hollow = new CBrush();
        LOGBRUSH lb{BS_NULL, 0, 0};
        hollow->CreateBrushIndirect(&lb);
        objects[NULL_BRUSH].reset(hollow);
        objects[WHITE_PEN].reset(new CPen(PS_SOLID, 0, RGB(255, 255, 255)));
        objects[BLACK_PEN].reset(new CPen(PS_SOLID, 0, RGB(0, 0, 0)));
        objects[NULL_PEN].reset(new CPen(PS_NULL, 0, RGB(0, 0, 0)));
        auto font = [](const LOGFONT& lf) {
            auto* f = new CFont();
            f->CreateFontIndirect(&lf);
            return f;
        };
        objects[OEM_FIXED_FONT].reset(font(FaceFont(12, FW_NORMAL, "Courier")));
        objects[ANSI_FIXED_FONT].reset(font(FaceFont(13, FW_NORMAL, "Courier New")));
        objects[ANSI_VAR_FONT].reset(font(FaceFont(13, FW_NORMAL, "MS Sans Serif")));
        objects[SYSTEM_FONT].reset(font(FaceFont(16, FW_BOLD, "System")));
        objects[DEVICE_DEFAULT_FONT].reset(font(FaceFont(16, FW_BOLD, "System")));
        objects[SYSTEM_FIXED_FONT].reset(font(FaceFont(15, FW_NORMAL, "Courier New")));
        objects[DEFAULT_GUI_FONT].reset(font(FaceFont(-11, FW_NORMAL, "MS Shell Dlg")));
    });
    if (index < 0 || index >= int(objects.size()))
        return nullptr;
    return objects[index].get();
}

} // namespace

HGDIOBJ GetStockObject(int index) {
    CGdiObject* o = Stock(index);
    return o ? o->m_hObject : nullptr;
}

COLORREF GetSysColor(int index) {
    return SysColor(index);
}

HBRUSH GetSysColorBrush(int index) {
    // One brush per index is made on demand and kept, so asking again for the same index returns
    // the same handle. The lock covers both the lookup and the creation.
    static std::mutex m;
    static std::map<int, std::unique_ptr<CBrush>> brushes;
    std::lock_guard<std::mutex> lock(m);
    auto& b = brushes[index];
    if (!b) {
        b = std::make_unique<CBrush>();
        b->CreateSolidBrush(SysColor(index));
    }
    return b->m_hObject;
}

// =============================================================================================
// CDC

CDC::CDC() = default;

CDC::~CDC() {
    // A wrapper made by FromHandle does not own its DC, so its destruction leaves the state alone.
    if (owned_)
        DeleteDC();
}

// Most methods below start here. With no DC, or one that has been deleted through another object,
// the result is nullptr and they return a neutral value instead of touching freed memory.
CDC::State* CDC::GetState() const {
    return m_hDC && LiveDC(m_hDC) ? StateOf(m_hDC) : nullptr;
}

void CDC::Own(HDC dc) {
    m_hDC = dc;
    owned_ = true;
}

// Takes over a live handle together with the duty to delete it. An object that already has a DC is
// refused, so its DC cannot get lost.
BOOL CDC::Attach(HDC dc) {
    if (m_hDC || !dc || !LiveDC(dc))
        return FALSE;
    m_hDC = dc;
    owned_ = true;
    return TRUE;
}

// The DC remains live and registered; whoever receives the handle now has to see to its deletion.
HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = nullptr;
    owned_ = false;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // The members are cleared first, so the destructor that runs later finds nothing left to
    // delete.
    HDC h = m_hDC;
    m_hDC = nullptr;
    owned_ = false;
    {
        std::lock_guard<std::mutex> lock(gObjectsMutex);
        // Erasing decides who frees the state: only the call that actually removes the handle goes
        // on to the delete below.
        if (!gDCs.erase(h))
            return FALSE;
    }
    State* s = StateOf(h);
    // The state owns the wrapper from FromHandle, and this method may be running on that very
    // wrapper. It is moved out, and released in that case, so that deleting the state does not
    // destroy the object in use.
    std::unique_ptr<CDC> wrapper = std::move(s->wrapper);
    if (wrapper.get() == this)
        wrapper.release();
    if (wrapper)
        wrapper->m_hDC = nullptr;
    delete s;
    return TRUE;
}

// Returns a wrapper stored in the state: created on the first call, the same pointer afterwards,
// and gone with the DC. It is a different object from the CDC that owns the handle, though both
// work on one state.
CDC* CDC::FromHandle(HDC dc) {
    if (!dc || !LiveDC(dc))
        return nullptr;
    State* s = StateOf(dc);
    if (!s->wrapper) {
        s->wrapper = std::make_unique<CDC>();
        s->wrapper->m_hDC = dc;
    }
    return s->wrapper.get();
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC || !plat::PlatformRunning())
        return FALSE;
    auto* s = new State();
    s->kind = State::Memory;
    State* ref = dc ? dc->GetState() : nullptr;
    // The new DC measures like the one it is made from, so a memory DC made from a printer DC has
    // the printer's resolution. Without a live model the screen's values apply.
    if (ref) {
        s->dpiX = ref->dpiX, s->dpiY = ref->dpiY;
        s->horzRes = ref->horzRes, s->vertRes = ref->vertRes;
        s->horzSizeMm = ref->horzSizeMm, s->vertSizeMm = ref->vertSizeMm;
    } else {
        ScreenCaps(s);
    }
    SelectDefaults(s);
    // A bitmap of one pixel, so that the DC has a surface from the start; drawing of real size
    // needs a bitmap to be selected first.
    s->bitmap = MakeBitmapData(1, 1, s->dpiY);
    s->surface = s->bitmap->surface;
    Own(NewDC(s));
    return TRUE;
}

BOOL CDC::IsPrinting() const {
    State* s = GetState();
    return s && s->kind == State::Printer;
}

int CDC::GetDeviceCaps(int index) const {
    State* s = GetState();
    if (!s)
        return 0;
    switch (index) {
    case LOGPIXELSX:
        return s->dpiX;
    case LOGPIXELSY:
        return s->dpiY;
    case HORZRES:
        return s->horzRes;
    case VERTRES:
        return s->vertRes;
    case HORZSIZE:
        return s->horzSizeMm;
    case VERTSIZE:
        return s->vertSizeMm;
    // Paper size and margins exist for a printer only; other DCs answer 0.
    case PHYSICALWIDTH:
        return s->kind == State::Printer ? s->physWidth : 0;
    case PHYSICALHEIGHT:
        return s->kind == State::Printer ? s->physHeight : 0;
    case PHYSICALOFFSETX:
        return s->kind == State::Printer ? s->physOffsetX : 0;
    case PHYSICALOFFSETY:
        return s->kind == State::Printer ? s->physOffsetY : 0;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // GDI's answer for devices with more than 8 bits per pixel, where there is no colour table
        // to count.
        return -1;
    case TECHNOLOGY:
        return s->kind == State::Printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    default:
        return 0;
    }
}

// --- mapping -------------------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    State* s = GetState();
    if (!s || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int old = s->mapMode;
    s->mapMode = mode;
    // Maps one inch of logical units to one inch of pixels, with y pointing up because of the
    // negative extent. MM_LOMETRIC has 254 units of 0.1 mm to the inch: at 96 dpi the scale is 96
    // / 254 across and -96 / 254 down.
    auto metric = [s](int unitsPerInch) {
        s->winExt = QSize(unitsPerInch, unitsPerInch);
        s->vpExt = QSize(s->dpiX, -s->dpiY);
    };
    switch (mode) {
    case MM_TEXT:
        s->winExt = QSize(1, 1);
        s->vpExt = QSize(1, 1);
        break;
    case MM_LOMETRIC:
        metric(254);
        break;
    case MM_HIMETRIC:
        metric(2540);
        break;
    case MM_LOENGLISH:
        metric(100);
        break;
    case MM_HIENGLISH:
        metric(1000);
        break;
    case MM_TWIPS:
        metric(1440);
        break;
    case MM_ISOTROPIC:
        // Starts out like MM_LOMETRIC; SetWindowExt and SetViewportExt may then change the
        // extents.
        metric(254);
        break;
    default:
        break; // MM_ANISOTROPIC keeps the extents it had
    }
    return old;
}

int CDC::GetMapMode() const {
    State* s = GetState();
    return s ? s->mapMode : 0;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    State* s = GetState();
    if (!s)
        return CPoint();
    CPoint old(s->winOrg.x(), s->winOrg.y());
    s->winOrg = QPoint(x, y);
    return old;
}

CPoint CDC::GetWindowOrg() const {
    State* s = GetState();
    return s ? CPoint(s->winOrg.x(), s->winOrg.y()) : CPoint();
}

CSize CDC::SetWindowExt(int cx, int cy) {
    State* s = GetState();
    if (!s)
        return CSize();
    CSize old(s->winExt.width(), s->winExt.height());
    // In the other modes the extents are fixed by SetMapMode and the call changes nothing, yet
    // still returns the current extent. Zero is refused because the extents end up as divisors.
    if ((s->mapMode == MM_ISOTROPIC || s->mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        s->winExt = QSize(cx, cy);
        FixIsotropic(s);
    }
    return old;
}

CSize CDC::GetWindowExt() const {
    State* s = GetState();
    return s ? CSize(s->winExt.width(), s->winExt.height()) : CSize();
}

CPoint CDC::SetViewportOrg(int x, int y) {
    State* s = GetState();
    if (!s)
        return CPoint();
    CPoint old(s->vpOrg.x(), s->vpOrg.y());
    s->vpOrg = QPoint(x, y);
    return old;
}

CPoint CDC::GetViewportOrg() const {
    State* s = GetState();
    return s ? CPoint(s->vpOrg.x(), s->vpOrg.y()) : CPoint();
}

CSize CDC::SetViewportExt(int cx, int cy) {
    State* s = GetState();
    if (!s)
        return CSize();
    CSize old(s->vpExt.width(), s->vpExt.height());
    if ((s->mapMode == MM_ISOTROPIC || s->mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        s->vpExt = QSize(cx, cy);
        // In MM_ISOTROPIC the window extent belongs before the viewport extent, since the viewport
        // is shrunk at each call. Window 200 x 100, then viewport 300 x 150 scales both axes by
        // 1.5 and keeps 300 x 150. In the opposite order the viewport is first cut to 150 x 150
        // against the initial square window and then to 150 x 75.
        FixIsotropic(s);
    }
    return old;
}

CSize CDC::GetViewportExt() const {
    State* s = GetState();
    return s ? CSize(s->vpExt.width(), s->vpExt.height()) : CSize();
}

void CDC::LPtoDP(LPPOINT points, int count) const {
    State* s = GetState();
    if (!s || !points)
        return;
    for (int i = 0; i < count; ++i) {
        QPoint p = ToDev(s, points[i].x, points[i].y);
        points[i].x = p.x(), points[i].y = p.y();
    }
}

void CDC::LPtoDP(LPRECT r) const {
    // A RECT is laid out like two points, left/top and right/bottom. The corners are converted one
    // by one and not sorted, so top may be greater than bottom afterwards.
    LPtoDP(reinterpret_cast<LPPOINT>(r), 2);
}

void CDC::LPtoDP(LPSIZE size) const {
    State* s = GetState();
    if (!s || !size)
        return;
    // A size has no position and no direction: the origins are left out and the scale is taken
    // without its sign, so 254 units in MM_LOMETRIC at 96 dpi give 96 in both directions.
    size->cx = static_cast<LONG>(std::lround(size->cx * std::fabs(ScaleX(s))));
    size->cy = static_cast<LONG>(std::lround(size->cy * std::fabs(ScaleY(s))));
}

void CDC::DPtoLP(LPPOINT points, int count) const {
    State* s = GetState();
    if (!s || !points)
        return;
    for (int i = 0; i < count; ++i) {
        // Computed in floating point and rounded only at the end; the way back through LPtoDP can
        // still differ where several logical units share a pixel.
        QPointF p = ToLogF(s, points[i].x, points[i].y);
        points[i].x = static_cast<LONG>(std::lround(p.x())),
        points[i].y = static_cast<LONG>(std::lround(p.y()));
    }
}

void CDC::DPtoLP(LPRECT r) const {
    DPtoLP(reinterpret_cast<LPPOINT>(r), 2);
}

void CDC::DPtoLP(LPSIZE size) const {
    State* s = GetState();
    if (!s || !size)
        return;
    size->cx = static_cast<LONG>(std::lround(size->cx / std::fabs(ScaleX(s))));
    size->cy = static_cast<LONG>(std::lround(size->cy / std::fabs(ScaleY(s))));
}

// --- objects and attributes ---------------------------------------------------------------

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    State* s = GetState();
    if (!s || !object || !object->m_hObject || !object->GetData())
        return nullptr;
    // The kind stored in the description chooses the slot, not the C++ type of the pointer. The
    // state takes its own reference, so the description survives a DeleteObject of the wrapper.
    const std::shared_ptr<Data>& d = object->GetData();
    CGdiObject* previous = nullptr;
    switch (d->kind) {
    case Data::Pen:
        previous = s->penObj;
        s->pen = d, s->penObj = object;
        break;
    case Data::Brush:
        previous = s->brushObj;
        s->brush = d, s->brushObj = object;
        break;
    case Data::Font:
        previous = s->fontObj;
        s->font = d, s->fontObj = object;
        break;
    case Data::Bitmap:
        // Window and printer DCs draw on a fixed target; only a memory DC can change its bitmap.
        if (s->kind != State::Memory)
            return nullptr;
        previous = s->bitmapObj;
        if (d->bottomUp && d->surface) {
            // A DIB filled bottom-up becomes an ordinary top-down picture once it is used.
            d->surface->image = d->surface->image.mirrored(false, true);
            // Cleared so that selecting the bitmap again does not turn it upside down once more.
            d->bottomUp = false;
        }
        // The old surface is released while s->surface still points to it. Clearing the flag makes
        // the next Begin call Use on the new one; without that the counts of both would go wrong.
        if (s->usingSurface && s->surface)
            s->surface->Unuse();
        s->usingSurface = false;
        s->bitmap = d, s->bitmapObj = object;
        s->surface = d->surface;
        break;
    }
    return previous;
}

CPen* CDC::SelectObject(CPen* pen) {
    // The cast to the base picks the general overload, without it the method would call itself.
    // The cast back fits because the pen slot is filled only with objects whose description is a
    // pen.
    return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen)));
}
CBrush* CDC::SelectObject(CBrush* b) {
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(b)));
}
CFont* CDC::SelectObject(CFont* f) {
    return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(f)));
}
CBitmap* CDC::SelectObject(CBitmap* b) {
    return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(b)));
}

CGdiObject* CDC::SelectStockObject(int index) {
    // An index without a stock object yields nullptr, which SelectObject refuses without changing
    // the DC.
    return SelectObject(Stock(index));
}

CFont* CDC::GetCurrentFont() const {
    State* s = GetState();
    return s ? dynamic_cast<CFont*>(s->fontObj) : nullptr;
}
CPen* CDC::GetCurrentPen() const {
    State* s = GetState();
    return s ? dynamic_cast<CPen*>(s->penObj) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
    State* s = GetState();
    return s ? dynamic_cast<CBrush*>(s->brushObj) : nullptr;
}

COLORREF CDC::SetTextColor(COLORREF c) {
    State* s = GetState();
    if (!s)
        return 0;
    // Like the other attribute setters, returns the former value so that the caller can put it
    // back. Without a DC the answer is 0, which is also the value of black.
    COLORREF old = s->textColor;
    s->textColor = c;
    return old;
}
COLORREF CDC::GetTextColor() const {
    State* s = GetState();
    return s ? s->textColor : 0;
}
COLORREF CDC::SetBkColor(COLORREF c) {
    State* s = GetState();
    if (!s)
        return 0;
    COLORREF old = s->bkColor;
    s->bkColor = c;
    return old;
}
COLORREF CDC::GetBkColor() const {
    State* s = GetState();
    return s ? s->bkColor : 0;
}
int CDC::SetBkMode(int mode) {
    State* s = GetState();
    if (!s)
        return 0;
    int old = s->bkMode;
    s->bkMode = mode;
    return old;
}
int CDC::GetBkMode() const {
    State* s = GetState();
    return s ? s->bkMode : 0;
}
UINT CDC::SetTextAlign(UINT flags) {
    State* s = GetState();
    if (!s)
        return 0;
    UINT old = s->textAlign;
    s->textAlign = flags;
    return old;
}
UINT CDC::GetTextAlign() const {
    State* s = GetState();
    return s ? s->textAlign : 0;
}

int CDC::SaveDC() {
    State* s = GetState();
    if (!s)
        return 0;
    // The copies of the shared pointers keep the pen, brush and font descriptions alive while they
    // are saved, even if the DC selects others meanwhile.
    auto v = std::make_shared<State::Saved>(
        State::Saved{s->userClip, s->hasUserClip, s->mapMode, s->winOrg, s->vpOrg, s->winExt, s->vpExt,
                     s->pen, s->brush, s->font, s->penObj, s->brushObj, s->fontObj, s->textColor, s->bkColor,
                     s->bkMode, s->textAlign, s->curPos});
    s->saved.push_back(v);
    // Levels count from 1, which leaves 0 to mean failure.
    return static_cast<int>(s->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    State* s = GetState();
    if (!s || s->saved.empty())
        return FALSE;
    // A negative number counts back from the newest: with 3 saved states, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1. Zero ends up below 1 and is refused.
    int level = savedDC < 0 ? static_cast<int>(s->saved.size()) + 1 + savedDC : savedDC;
    if (level < 1 || level > static_cast<int>(s->saved.size()))
        return FALSE;
    // Copied before the list is cut, since the cut drops the entry itself. The restored level and
    // those above it are gone afterwards: restoring 2 out of 3 leaves one.
    State::Saved v = *s->saved[level - 1];
    s->saved.resize(level - 1);
    s->userClip = v.userClip, s->hasUserClip = v.hasUserClip, s->mapMode = v.mapMode;
    s->winOrg = v.winOrg, s->vpOrg = v.vpOrg, s->winExt = v.winExt, s->vpExt = v.vpExt;
    s->pen = v.pen, s->brush = v.brush, s->font = v.font;
    s->penObj = v.penObj, s->brushObj = v.brushObj, s->fontObj = v.fontObj;
    s->textColor = v.textColor, s->bkColor = v.bkColor, s->bkMode = v.bkMode, s->textAlign = v.textAlign;
    s->curPos = v.curPos;
    return TRUE;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    State* s = GetState();
    if (!s)
        return 0;
    // The clip is kept in pixels, converted with the mapping of this moment, so a later change of
    // mode or origin does not move it.
    QRegion r(DevRect(s, left, top, right, bottom));
    s->userClip = s->hasUserClip ? s->userClip.intersected(r) : r;
    s->hasUserClip = true;
    // 1 stands for an empty clip, in which nothing will be drawn, 2 for one with something left; 0
    // is returned when there is no DC.
    return s->userClip.isEmpty() ? 1 : 2;
}

int CDC::IntersectClipRect(LPCRECT r) {
    return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : 0;
}

int CDC::SelectClipRgn(void* region) {
    State* s = GetState();
    if (!s || region)
        return 0;
    // Only nullptr is accepted and removes the user clip. The base clip stays, so a paint DC
    // remains limited to its update region.
    s->hasUserClip = false;
    s->userClip = QRegion();
    return 2;
}

// --- printing -----------------------------------------------------------------------------

int CDC::StartDoc(LPDOCINFO info) {
    return StartDoc(info ? info->lpszDocName : nullptr);
}

int CDC::StartDoc(LPCSTR docName) {
    State* s = GetState();
    // One document at a time: a second StartDoc is refused until EndDoc or AbortDoc has reset the
    // flag.
    if (!s || s->kind != State::Printer || !s->job || s->job->started)
        return SP_ERROR;
    if (docName)
        s->job->printer->setDocName(plat::ToQt(docName));
    s->job->painter = std::make_unique<QPainter>();
    if (!s->job->painter->begin(s->job->printer.get())) {
        // Begin takes an existing, active painter as the sign that it may draw, so none is left
        // behind after a failure.
        s->job->painter.reset();
        return SP_ERROR;
    }
    s->job->started = true;
    s->job->pages = 0;
    return 1;
}

int CDC::StartPage() {
    State* s = GetState();
    if (!s || !s->job || !s->job->started)
        return SP_ERROR;
    // QPrinter is already on its first page when the painter begins; a page break is needed only
    // from the second StartPage on.
    if (s->job->pages > 0 && !s->job->printer->newPage())
        return SP_ERROR;
    ++s->job->pages;
    // Each page starts in MM_TEXT; callers set their mapping again.
    s->mapMode = MM_TEXT;
    s->winOrg = s->vpOrg = QPoint();
    s->winExt = s->vpExt = QSize(1, 1);
    return 1;
}

int CDC::EndPage() {
    State* s = GetState();
    // Ends nothing by itself: the break comes with the next StartPage, so no blank page follows
    // the last one.
    return s && s->job && s->job->started ? 1 : SP_ERROR;
}

int CDC::EndDoc() {
    State* s = GetState();
    if (!s || !s->job || !s->job->started)
        return SP_ERROR;
    // The painter has to end first, as that is when Qt finishes writing the output that
    // CompletePdfJob then works on.
    bool ok = s->job->painter->end();
    s->job->painter.reset();
    s->job->started = false;
    if (!s->job->pdfTemp.empty())
        ok = plat::detail::CompletePdfJob(*s->job) == 0 && ok;
    return ok ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    State* s = GetState();
    if (!s || !s->job)
        return SP_ERROR;
    // Told to the printer before the painter ends, so that ending it does not finish the job as
    // usual. Works for a job that was never started, too.
    s->job->printer->abort();
    if (s->job->painter && s->job->painter->isActive())
        s->job->painter->end();
    s->job->painter.reset();
    s->job->started = false;
    if (!s->job->pdfTemp.empty())
        ::unlink(s->job->pdfTemp.c_str());
    // Emptied so that the destructor of the job does not try to remove the same file again.
    s->job->pdfTemp.clear();
    return 1;
}

plat::detail::PrintJob::~PrintJob() {
    // The painter ends while the printer it draws on still exists. A temporary file whose path is
    // still set belongs to a job that was not finished and is removed.
    if (painter && painter->isActive())
        painter->end();
    if (!pdfTemp.empty())
        ::unlink(pdfTemp.c_str());
}

HDC plat::detail::NewPrinterDC(std::unique_ptr<QPrinter> printer, const std::string& pdfTarget,
                               const std::string& pdfTemp) {
    auto* s = new CDC::State();
    s->kind = CDC::State::Printer;
    s->job = std::make_shared<PrintJob>();
    // Kept because the unique_ptr is moved into the job next, while the measures below still have
    // to be read.
    QPrinter* pr = printer.get();
    s->job->printer = std::move(printer);
    s->job->pdfTarget = pdfTarget;
    s->job->pdfTemp = pdfTemp;
    s->dpiX = pr->logicalDpiX();
    s->dpiY = pr->logicalDpiY();
    const QRect page = pr->pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = pr->paperRect(QPrinter::DevicePixel).toRect();
    s->horzRes = page.width();
    s->vertRes = page.height();
    s->physWidth = paper.width();
    s->physHeight = paper.height();
    // The printable area relative to the paper edge, in pixels. Drawing coordinates start at the
    // printable area, so callers add these offsets to get a position on the sheet.
    s->physOffsetX = page.x() - paper.x();
    s->physOffsetY = page.y() - paper.y();
    const QRectF mm = pr->pageRect(QPrinter::Millimeter);
    s->horzSizeMm = static_cast<int>(std::lround(mm.width()));
    s->vertSizeMm = static_cast<int>(std::lround(mm.height()));
    SelectDefaults(s);
    return NewDC(s);
}

// =============================================================================================
// Window DCs

CPaintDC::CPaintDC(CWnd* wnd) {
    CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
    // Without a window or a surface the object stays without a DC, and its methods then do
    // nothing, as GetState returns nullptr.
    if (!impl || !impl->surface)
        return;
    m_hWnd = wnd->m_hWnd;
    auto* s = new State();
    s->kind = State::Window;
    s->hwnd = m_hWnd;
    s->surface = impl->surface;
    ScreenCaps(s);
    SelectDefaults(s);
    // Like BeginPaint: clip to the update region and validate it at once.
    s->baseClip = impl->updateRegion;
    // Set even for an empty update region, in which case nothing at all is drawn.
    s->hasBaseClip = true;
    const bool erase = impl->erasePending;
    m_ps.rcPaint = plat::FromQRect(impl->updateRegion.boundingRect());
    // Emptied after it was copied into the clip and rcPaint but before any drawing, so that an
    // area invalidated during the painting is kept for the next paint.
    impl->updateRegion = QRegion();
    impl->erasePending = false;
    // Must come before the erase message: its handler receives the handle and can use it only once
    // it is registered as live.
    Own(NewDC(s));
    m_ps.hdc = m_hDC;
    m_ps.fErase = FALSE;
    if (erase)
        m_ps.fErase = ::SendMessage(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0) == 0;
}

CPaintDC::~CPaintDC() {
    DeleteDC();
}

CClientDC::CClientDC(CWnd* wnd) {
    CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
    if (!impl || !impl->surface)
        return;
    m_hWnd = wnd->m_hWnd;
    auto* s = new State();
    s->kind = State::Window;
    s->hwnd = m_hWnd;
    // The same surface a paint DC uses, but with no base clip: drawing may reach the whole of it.
    s->surface = impl->surface;
    ScreenCaps(s);
    SelectDefaults(s);
    Own(NewDC(s));
}

CClientDC::~CClientDC() {
    // Deleted first, so that the surface is released before the window is asked to show it; the
    // destructor of CDC then has nothing left to do.
    DeleteDC();
    // Shows what was drawn with the next blit.
    CWnd* wnd = CWnd::FromHandle(m_hWnd);
    CWnd::Impl* impl = wnd ? wnd->GetImpl() : nullptr;
    // Looked up anew through the handle, as the window may have been destroyed while the DC
    // existed. update() only schedules a repaint, and it is left out while a paint is in progress.
    if (impl && impl->client && !impl->inPaint)
        impl->client->update();
}
