// Lines, shapes, fills and bitmap transfers of the drawing layer.
#include "plat/gdi.h"

#include <algorithm>
#include <cmath>

#include <QPainterPath>

#include "gdidraw.h"
#include "gdiimpl.h"
#include "qtbridge.h"

using Data = CGdiObject::Data;
using namespace plat::detail;

namespace {

// The width in device pixels is the logical width times the absolute x scale, rounded and held at
// 1 or more. A missing pen or a width of 0 gives 1 at whatever scale. A width of 3 at a scale of
// 1.5 is 4.5 and becomes 5; at 0.1 it is 0.3, rounds to 0 and is raised to 1.
int PenDeviceWidth(const CDC::State* s, const Data* pen) {
    if (!pen || pen->penWidth == 0)
        return 1;
    return std::max(1, static_cast<int>(std::lround(pen->penWidth * std::fabs(ScaleX(s)))));
}

// The pen comes out in device pixels, so it belongs with coordinates already mapped by ToDev or
// DevRect. No pen or PS_NULL gives Qt::NoPen, which LineTo and Shape test for to leave out the
// stroke.
QPen MakeQPen(const CDC::State* s) {
    const Data* d = s->pen.get();
    if (!d || (d->penStyle & PS_STYLE_MASK) == PS_NULL)
        return QPen(Qt::NoPen);
    const int width = PenDeviceWidth(s, d);
    QPen pen(plat::ToQColor(d->color));
    pen.setWidth(width);
    const bool geometric = d->penStyle & PS_GEOMETRIC;
    Qt::PenStyle style = Qt::SolidLine;
    // A cosmetic pen wider than one device pixel is drawn solid, while a geometric pen keeps its
    // dashes. The scaled width decides: a dashed cosmetic pen of width 1 turns solid at a scale of
    // 2.
    if (width <= 1 || geometric) {
        switch (d->penStyle & PS_STYLE_MASK) {
        case PS_DASH:
            style = Qt::DashLine;
            break;
        case PS_DOT:
            style = Qt::DotLine;
            break;
        case PS_DASHDOT:
            style = Qt::DashDotLine;
            break;
        case PS_DASHDOTDOT:
            style = Qt::DashDotDotLine;
            break;
        default:
            break;
        }
    }
    pen.setStyle(style);
    // A one-pixel pen takes the flat cap whatever its flags say, which LineTo needs to leave out
    // the end point. Wider pens follow their cap and join flags and are round by default.
    if (width <= 1) {
        pen.setCapStyle(Qt::FlatCap);
    } else {
        switch (d->penStyle & PS_ENDCAP_MASK) {
        case PS_ENDCAP_FLAT:
            pen.setCapStyle(Qt::FlatCap);
            break;
        case PS_ENDCAP_SQUARE:
            pen.setCapStyle(Qt::SquareCap);
            break;
        default:
            pen.setCapStyle(Qt::RoundCap);
            break;
        }
        switch (d->penStyle & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case PS_JOIN_MITER:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
        }
    }
    return pen;
}

// A hatch paints just its pattern lines and leaves the gaps alone, so FillArea and FillRectDev
// have to lay the background themselves. A hatch value without a case becomes the diagonal cross.
QBrush BrushOf(const Data* d) {
    if (!d || d->brushStyle == BS_NULL)
        return QBrush(Qt::NoBrush);
    if (d->brushStyle == BS_HATCHED) {
        Qt::BrushStyle st = Qt::DiagCrossPattern;
        switch (d->hatch) {
        case HS_HORIZONTAL:
            st = Qt::HorPattern;
            break;
        case HS_VERTICAL:
            st = Qt::VerPattern;
            break;
        case HS_FDIAGONAL:
            st = Qt::FDiagPattern;
            break;
        case HS_BDIAGONAL:
            st = Qt::BDiagPattern;
            break;
        case HS_CROSS:
            st = Qt::CrossPattern;
            break;
        default:
            break;
        }
        return QBrush(plat::ToQColor(d->color), st);
    }
    return QBrush(plat::ToQColor(d->color));
}

// Fills a device area with a brush; a hatch gets the background colour first in opaque mode.
void FillArea(CDC::State* s, QPainter* p, const QPainterPath& path, const Data* brush) {
    if (!brush || brush->brushStyle == BS_NULL)
        return;
    // The background must go down before the pattern or it would cover the hatch. In transparent
    // mode the gaps keep what was there.
    if (brush->brushStyle == BS_HATCHED && s->bkMode == OPAQUE)
        p->fillPath(path, plat::ToQColor(s->bkColor));
    p->fillPath(path, BrushOf(brush));
}

// The rules of FillArea for a plain rectangle in device pixels. FrameRect depends on the device
// units to get strips exactly one pixel thick.
void FillRectDev(CDC::State* s, QPainter* p, const QRect& r, const Data* brush) {
    if (r.isEmpty())
        return;
    if (!brush || brush->brushStyle == BS_NULL)
        return;
    if (brush->brushStyle == BS_HATCHED && s->bkMode == OPAQUE)
        p->fillRect(r, plat::ToQColor(s->bkColor));
    p->fillRect(r, BrushOf(brush));
}

} // namespace

// =============================================================================================
// --- lines and shapes ---------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    State* s = GetState();
    if (!s)
        return CPoint();
    CPoint old(s->curPos.x(), s->curPos.y());
    // The position is stored in logical units and mapped when LineTo or TextOut uses it, so a
    // change of mapping in between moves the device point where drawing starts.
    s->curPos = QPoint(x, y);
    return old;
}

CPoint CDC::GetCurrentPosition() const {
    State* s = GetState();
    return s ? CPoint(s->curPos.x(), s->curPos.y()) : CPoint();
}

BOOL CDC::LineTo(int x, int y) {
    State* s = GetState();
    if (!s)
        return FALSE;
    // The start is mapped before the current position is overwritten with the new end. The
    // position moves on even if there is no painter or the pen is null, so a chain of LineTo calls
    // keeps its shape.
    QPoint a = ToDev(s, s->curPos.x(), s->curPos.y()), b = ToDev(s, x, y);
    s->curPos = QPoint(x, y);
    QPainter* p = Begin(s);
    if (!p)
        return FALSE;
    QPen pen = MakeQPen(s);
    if (pen.style() == Qt::NoPen)
        return TRUE;
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // A one-pixel pen with a flat cap leaves out the end point, as LineTo does.
    if (a != b)
        p->drawLine(a, b);
    return TRUE;
}

namespace {

// The outline and fill of a closed shape given in device pixels, Win32 style: the right and
// bottom edges lie outside.
void Shape(CDC::State* s, const QRect& r, int kind, QSizeF ellipse = QSizeF()) {
    QPainter* p = Begin(s);
    // An empty area or a missing painter ends the call silently. The callers still return TRUE,
    // which tells that the DC has a state and not that pixels were painted.
    if (!p || r.width() <= 0 || r.height() <= 0)
        return;
    QPen pen = MakeQPen(s);
    // w is 0 for a null pen and at least 1 otherwise. The box is pulled in by half the pen so that
    // the stroke stays inside r. For r at x 10 and 20 wide, w 1 gives a box at 10 with width 19, w
    // 2 one at 11 with width 18, and w 3 one at 11 with width 17.
    const int w = pen.style() == Qt::NoPen ? 0 : pen.width();
    // The area inside the outline's centre line.
    QRectF box = w == 0 ? QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1)
                        : QRectF(r.x() + w / 2.0 - 0.5 + (w % 2 ? 0 : 0.5),
                                 r.y() + w / 2.0 - 0.5 + (w % 2 ? 0 : 0.5), r.width() - w, r.height() - w);
    QPainterPath path;
    // Kind 0 is a rectangle, 1 a rounded rectangle, and other values an ellipse. The corner
    // ellipse arrives as a full size, so it is halved into radii.
    if (kind == 0)
        path.addRect(box);
    else if (kind == 1)
        path.addRoundedRect(box, ellipse.width() / 2, ellipse.height() / 2);
    else
        path.addEllipse(box);
    // Without an outline the fill leaves out the last column and row: an area of 20 by 10 pixels
    // is filled as 19 by 9.
    if (w == 0) {
        QPainterPath fill;
        if (kind == 0)
            fill.addRect(QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
        else
            fill = path;
        FillArea(s, p, fill, s->brush.get());
        return;
    }
    // The fill goes first so that the stroke lies over its edge. The painter's brush is then
    // cleared, or drawing the outline would fill the shape a second time.
    FillArea(s, p, path, s->brush.get());
    p->setBrush(Qt::NoBrush);
    p->setPen(pen);
    // A one-pixel stroke covers one pixel more than the size passed to drawRect, so 19 by 9 is
    // passed to cover an area of 20 by 10.
    if (kind == 0 && w == 1)
        p->drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    else
        p->drawPath(path);
}

} // namespace

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    State* s = GetState();
    if (!s)
        return FALSE;
    Shape(s, DevRect(s, left, top, right, bottom), 0);
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT r) {
    return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ew, int eh) {
    State* s = GetState();
    if (!s)
        return FALSE;
    // The corner size is scaled without its sign, because a mapping with a reversed axis would
    // otherwise give negative radii. A corner width of 10 at a scale of 2 is 20 pixels and ends as
    // a radius of 10.
    QSizeF e(std::fabs(ew * ScaleX(s)), std::fabs(eh * ScaleY(s)));
    Shape(s, DevRect(s, left, top, right, bottom), 1, e);
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT r, POINT e) {
    return r ? RoundRect(r->left, r->top, r->right, r->bottom, e.x, e.y) : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    State* s = GetState();
    if (!s)
        return FALSE;
    Shape(s, DevRect(s, left, top, right, bottom), 2);
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT r) {
    return r ? Ellipse(r->left, r->top, r->right, r->bottom) : FALSE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    State* s = GetState();
    if (!s || !points || count < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << ToDev(s, points[i].x, points[i].y);
    QPainter* p = Begin(s);
    if (!p)
        return FALSE;
    // Fill and outline are painted separately so that FillArea can put the background colour under
    // a hatch. Overlapping parts follow the odd-even rule, the default of QPainterPath.
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    FillArea(s, p, path, s->brush.get());
    p->setBrush(Qt::NoBrush);
    p->setPen(MakeQPen(s));
    p->drawPolygon(poly);
    return TRUE;
}

// The line stays open and nothing is filled. The current position is neither read nor moved.
BOOL CDC::Polyline(const POINT* points, int count) {
    State* s = GetState();
    if (!s || !points || count < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << ToDev(s, points[i].x, points[i].y);
    QPainter* p = Begin(s);
    if (!p)
        return FALSE;
    p->setBrush(Qt::NoBrush);
    p->setPen(MakeQPen(s));
    p->drawPolyline(poly);
    return TRUE;
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    State* s = GetState();
    if (!s || !rect || !brush || !brush->GetData())
        return;
    if (QPainter* p = Begin(s))
        FillRectDev(s, p, DevRect(s, rect->left, rect->top, rect->right, rect->bottom),
                    brush->GetData().get());
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    State* s = GetState();
    if (!s || !rect)
        return;
    // The colour stays behind as the background colour of the DC, so later opaque text and hatch
    // fills use it. It is set even when there is no painter. A caller that needs the old colour
    // must save it first.
    s->bkColor = color;
    if (QPainter* p = Begin(s))
        p->fillRect(DevRect(s, rect->left, rect->top, rect->right, rect->bottom), plat::ToQColor(color));
}

// A negative size gives a rectangle with its edges in reverse order, a form Draw3dRect uses to
// name a strip by its outer edge.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    State* s = GetState();
    if (!s || !rect || !brush || !brush->GetData())
        return;
    QRect r = DevRect(s, rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    QPainter* p = Begin(s);
    if (!p)
        return;
    const Data* b = brush->GetData().get();
    // The strips are one device pixel thick at whatever scale. QRect counts right() and bottom()
    // as inside, so with a left edge of 10 and a width of 20 the right strip lies at 29.
    FillRectDev(s, p, QRect(r.left(), r.top(), r.width(), 1), b);
    FillRectDev(s, p, QRect(r.left(), r.bottom(), r.width(), 1), b);
    FillRectDev(s, p, QRect(r.left(), r.top(), 1, r.height()), b);
    FillRectDev(s, p, QRect(r.right(), r.top(), 1, r.height()), b);
}

void CDC::InvertRect(LPCRECT rect) {
    State* s = GetState();
    if (!s || !rect)
        return;
    if (QPainter* p = Begin(s)) {
        // This operation flips the destination bits and ignores the source colour, so black has no
        // effect of its own. Inverting the same area twice brings the old pixels back.
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(DevRect(s, rect->left, rect->top, rect->right, rect->bottom), Qt::black);
        // The mode stays with the painter, so without this line the next fill through it would
        // invert as well.
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void CDC::DrawFocusRect(LPCRECT rect) {
    State* s = GetState();
    if (!s || !rect)
        return;
    QRect r = DevRect(s, rect->left, rect->top, rect->right, rect->bottom);
    QPainter* p = Begin(s);
    if (!p || r.isEmpty())
        return;
    // The dots invert what lies below, so a second call with the same rectangle and mapping
    // removes the frame. Callers must pair the calls.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    if (r)
        Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    // The top and left strips stop one unit short, which leaves the two shared corners to br. With
    // x 0 and cx 20 the top strip covers 0 to 18, and the right strip runs between the edges 20
    // and 19, which is column 19. DevRect has to put such reversed edges in order. The background
    // colour of the DC ends up as br.
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT) {
    if (!rect)
        return FALSE;
    // Both bits of the mask must be set for a sunken edge; other values take the raised colours.
    const bool sunken = (edge & 0x000A) == EDGE_SUNKEN;
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    CRect r(rect);
    Draw3dRect(&r, sunken ? dark : light, sunken ? light : dark);
    // The second ring lies one logical unit inside the first. r is a copy, so the caller's
    // rectangle stays as it was.
    r.DeflateRect(1, 1);
    Draw3dRect(&r, sunken ? GetSysColor(COLOR_3DDKSHADOW) : GetSysColor(COLOR_3DLIGHT),
               sunken ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_3DDKSHADOW));
    return TRUE;
}

BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) {
    if (!rect || type != DFC_BUTTON)
        return FALSE;
    CRect r(rect);
    // The order of the tests matters: push button first, then radio button, and what is left is
    // drawn as a check box.
    if (state & DFCS_BUTTONPUSH) {
        FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        DrawEdge(&r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return TRUE;
    }
    if (state & DFCS_BUTTONRADIO) {
        // The circle sits at the left edge, centred in height. In a control 20 units high, (20 -
        // 12) / 2 puts it from 4 to 16.
        CRect box(r.left, r.top + (r.Height() - 12) / 2, r.left + 12, r.top + (r.Height() - 12) / 2 + 12);
        State* s = GetState();
        if (QPainter* p = s ? Begin(s) : nullptr) {
            const QRect d = DevRect(s, box.left, box.top, box.right, box.bottom);
            // Smoothing is meant for the circle alone. It is switched off again below because the
            // hint stays with the painter and would blur the straight edges drawn later.
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(QPen(plat::ToQColor(GetSysColor(COLOR_3DDKSHADOW))));
            p->setBrush(
                plat::ToQColor((state & DFCS_INACTIVE) ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255)));
            p->drawEllipse(d.adjusted(0, 0, -1, -1));
            if (state & DFCS_CHECKED) {
                p->setBrush(Qt::black);
                // In a circle area 12 pixels wide the dot starts at 3 and is 5 wide, which leaves
                // a ring of background around it.
                p->drawEllipse(d.adjusted(3, 3, -4, -4));
            }
            p->setBrush(Qt::NoBrush);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        return TRUE;
    }
    // Check box.
    CRect box(r.left, r.top + (r.Height() - 13) / 2, r.left + 13, r.top + (r.Height() - 13) / 2 + 13);
    // The background goes first because the sunken edge is drawn inside the same box. In a control
    // 20 units high, (20 - 13) / 2 gives 3, so the box runs from 3 to 16.
    FillSolidRect(&box, (state & DFCS_INACTIVE) ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255));
    DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
    if (state & DFCS_CHECKED) {
        State* s = GetState();
        if (QPainter* p = s ? Begin(s) : nullptr) {
            // The points of the tick are device pixels counted from the corner of the mapped box,
            // and fit a box 13 pixels wide.
            QRect d = DevRect(s, box.left, box.top, box.right, box.bottom);
            QPen pen(Qt::black);
            pen.setWidth(2);
            p->setPen(pen);
            p->drawPolyline(QPolygon({QPoint(d.left() + 3, d.top() + 6), QPoint(d.left() + 5, d.top() + 9),
                                      QPoint(d.left() + 10, d.top() + 3)}));
        }
    }
    return TRUE;
}

// Success returns the colour asked for and not the one the surface stored. COLORREF(-1) means
// there was no state or no painter.
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    State* s = GetState();
    if (!s)
        return COLORREF(-1);
    QPainter* p = Begin(s);
    if (!p)
        return COLORREF(-1);
    p->fillRect(QRect(ToDev(s, x, y), QSize(1, 1)), plat::ToQColor(color));
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const {
    State* s = GetState();
    // Pixels are read straight from the image of the surface. A DC without one gives COLORREF(-1),
    // as does a point outside the image.
    if (!s || !s->surface || s->surface->image.isNull())
        return COLORREF(-1);
    QPoint d = ToDev(s, x, y);
    if (!s->surface->image.rect().contains(d))
        return COLORREF(-1);
    return plat::FromQColor(s->surface->image.pixelColor(d));
}

// --- bitmaps ------------------------------------------------------------------------------

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    State* s = GetState();
    if (!s)
        return FALSE;
    QRect dest = DevRect(s, x, y, x + width, y + height);
    QPainter* p = nullptr;
    // These four operations need no source, so they are settled before src is looked at. PatBlt
    // relies on this when it passes a null source.
    if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == DSTINVERT) {
        p = Begin(s);
        if (!p)
            return FALSE;
        if (rop == BLACKNESS)
            p->fillRect(dest, Qt::black);
        if (rop == WHITENESS)
            p->fillRect(dest, Qt::white);
        if (rop == PATCOPY)
            FillRectDev(s, p, dest, s->brush.get());
        // InvertRect maps its rectangle itself, so it gets the logical one and not dest.
        if (rop == DSTINVERT)
            InvertRect(CRect(x, y, x + width, y + height));
        return TRUE;
    }
    State* ss = src ? src->GetState() : nullptr;
    if (!ss || !ss->surface || ss->surface->image.isNull())
        return FALSE;
    QRect from = DevRect(ss, xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
    // Two negative widths cancel out; the picture is mirrored when just one of them is negative.
    const bool flipX = (width < 0) != (srcWidth < 0);
    // A difference in the direction of the two y axes counts as one more reversal. Heights of 50
    // and 50 with y up in the destination and down in the source give one reversal, so the picture
    // is flipped.
    const bool flipY = ((height < 0) != (srcHeight < 0)) != ((ScaleY(s) < 0) != (ScaleY(ss) < 0));
    // The source pixels are copied before painting starts, so a transfer within one bitmap does
    // not read pixels it has already written.
    QImage piece = ss->surface->image.copy(from);
    if (flipX || flipY)
        piece = piece.mirrored(flipX, flipY);
    p = Begin(s);
    if (!p)
        return FALSE;
    // SRCCOPY, like other codes without a case, is drawn in the painter's standing mode.
    switch (rop) {
    case SRCAND:
        p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case SRCPAINT:
        p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case SRCINVERT:
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    // The hint is set on each transfer, on or off, because it would otherwise carry over from the
    // one before.
    p->setRenderHint(QPainter::SmoothPixmapTransform, s->stretchMode == HALFTONE);
    p->drawImage(QRectF(dest), piece);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    State* s = GetState();
    State* ss = src ? src->GetState() : nullptr;
    if (!s)
        return FALSE;
    // The source area covers the same device size as the destination.
    int sw = width, sh = height;
    // The source size is worked out from device pixels because the two DCs may be scaled
    // differently. A width of 10 at a scale of 2 covers 20 pixels, which is 20 units in a source
    // at a scale of 1. Without a source the sizes stay as given.
    if (ss) {
        QRect dest = DevRect(s, x, y, x + width, y + height);
        SIZE sz{dest.width(), dest.height()};
        src->DPtoLP(&sz);
        sw = sz.cx, sh = sz.cy;
        if (ScaleY(ss) < 0)
            sh = -sh;
        if (height < 0)
            sh = -sh;
    }
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, sw, sh, rop);
}

// With no source, the four operations StretchBlt handles first can succeed; other codes return
// FALSE.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    return StretchBlt(x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

// StretchBlt asks just whether the mode is HALFTONE, which turns smoothing on. A return of 0 means
// the DC has no state.
int CDC::SetStretchBltMode(int mode) {
    State* s = GetState();
    if (!s)
        return 0;
    int old = s->stretchMode;
    s->stretchMode = mode;
    return old;
}
