// Fonts and text of the drawing layer: faces mapped to the Liberation families, fonts realised
// for a DC's mapping, text output and measuring.
#include "plat/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include "gdidraw.h"
#include "gdiimpl.h"
#include "qtbridge.h"

using namespace plat::detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Fonts.

struct FaceMap {
    // The name asked for, matched as a whole, so each CE variant needs its own row.
    const char* face;
    const char* family;
    // Makes the face bold when the logical font leaves its weight at 0; a stated weight wins over
    // it.
    bool bold;
};
const FaceMap kFaces[] = {
    {"Arial CE", "Liberation Sans", false},
    {"Arial", "Liberation Sans", false},
    {"MS Sans Serif", "Liberation Sans", false},
    {"MS Shell Dlg", "Liberation Sans", false},
    {"Times New Roman CE", "Liberation Serif", false},
    {"Times New Roman", "Liberation Serif", false},
    {"Courier", "Liberation Mono", false},
    {"Courier New", "Liberation Mono", false},
    {"Courier New CE", "Liberation Mono", false},
    {"System", "Liberation Sans", true},
};

// The result points into the static table, so it stays valid and must not be freed. A null, empty
// or unknown name gives null, and callers then fall back to the name itself.
const FaceMap* FindFace(const char* face) {
    if (!face || !*face)
        return nullptr;
    for (const FaceMap& f : kFaces)
        if (plat::CompareNoCaseCp1250(f.face, face) == 0)
            return &f;
    return nullptr;
}

// Turns a GDI weight into Qt's scale of 0 to 99 by linear interpolation between the steps. A
// weight of 450 lies between 400 and 500, so 50 + 7 * 50 / 100 gives 53 in whole numbers. A weight
// of 0 or less means unspecified.
int QtWeight(LONG weight, bool boldFace) {
    if (weight <= 0)
        return boldFace ? QFont::Bold : QFont::Normal;
    struct Step {
        int gdi, qt;
    };
    static const Step steps[] = {{100, 0},  {200, 12}, {300, 25}, {400, 50}, {500, 57},
                                 {600, 63}, {700, 75}, {800, 81}, {900, 87}, {1000, 99}};
    // Light weights are settled here, so the loop can start at the second step and look back at
    // the one before. Weights above 1000 fall through to 99.
    if (weight <= 100)
        return 0;
    for (size_t i = 1; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        if (weight <= steps[i].gdi) {
            const Step& a = steps[i - 1];
            const Step& b = steps[i];
            return a.qt + (b.qt - a.qt) * (weight - a.gdi) / (b.gdi - a.gdi);
        }
    }
    return 99;
}

// The key of the per-face caches: family, weight and italic.
std::pair<QString, int> FaceKey(const QFont& base) {
    // Doubling the weight leaves the lowest bit free for italic: weight 75 gives 150 upright and
    // 151 italic. Size and stretch are not part of the key, so cached values must not depend on
    // them.
    return std::make_pair(base.family(), base.weight() * 2 + (base.italic() ? 1 : 0));
}

// (ascent + descent) / em of a family and weight, for cell heights.
double CellRatio(const QFont& base) {
    static std::map<std::pair<QString, int>, double> cache;
    const auto key = FaceKey(base);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QFont probe(base);
    // Measured at 1000 pixels so that the ratio does not suffer from rounding at small sizes; the
    // result is then good for other sizes too.
    probe.setPixelSize(1000);
    QFontMetricsF fm(probe);
    double r = (fm.ascent() + fm.descent()) / 1000.0;
    // A font without usable metrics would give a ratio near 0, and RealizeLogFont divides by it.
    if (r <= 0.1)
        r = 1.15;
    cache[key] = r;
    return r;
}

// Sets everything but size and stretch, which RealizeLogFont adds. An unknown face goes to Qt
// under its own name, and an empty one becomes Liberation Sans.
QFont BaseQFont(const LOGFONT& lf) {
    const FaceMap* map = FindFace(lf.lfFaceName);
    QString family = map ? QString::fromLatin1(map->family) : plat::ToQt(lf.lfFaceName);
    if (family.isEmpty())
        family = QStringLiteral("Liberation Sans");
    QFont f(family);
    // Without kerning and hinting, widths grow evenly with the size, which the ratios cached from
    // one large probe depend on.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setWeight(QtWeight(lf.lfWeight, map && map->bold));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

// The average character width of a face as a fraction of its em: the average of the lower-case
// letters and the space weighted by their frequency in text. The named faces state their average
// width by this measure; newer font files average over all glyphs, which would make fonts of a
// given width about a quarter narrower than the faces they stand for.
double AverageWidthRatio(const QFont& base) {
    // The letter weights add up to 834 and the space adds 166, 1000 in all, which is the divisor
    // below. A change to one weight must keep that sum.
    static const int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                           56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    static const int kSpaceWeight = 166;
    static std::map<std::pair<QString, int>, double> cache;
    const auto key = FaceKey(base);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QFont probe(base);
    // The font passed in may already be stretched. AverageCharWidth applies the stretch itself, so
    // it would count twice if it were left in the probe, and the cache would hold a wrong value.
    probe.setStretch(100);
    probe.setPixelSize(2048);
    QFontMetricsF fm(probe);
    double sum = kSpaceWeight * fm.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += kLetterWeights[i] * fm.horizontalAdvance(QLatin1Char(static_cast<char>('a' + i)));
    // Divides by the sum of the weights and by the probe's size. If each glyph were 1024 pixels
    // wide, the result would be 0.5.
    double r = sum / 1000.0 / 2048.0;
    if (r <= 0.01)
        r = 0.5;
    cache[key] = r;
    return r;
}

// The average character width of a realised font in device pixels at a vertical resolution.
double AverageCharWidth(double dpiY, const QFont& f) {
    // A stretch of 0 means none was set and counts as 100 percent. With a ratio of 0.5, 12 points
    // at 96 dpi is an em of 16 pixels and an average width of 8; a stretch of 150 makes it 12.
    const double stretch = f.stretch() > 0 ? f.stretch() / 100.0 : 1.0;
    return AverageWidthRatio(f) * f.pointSizeF() * dpiY / 72.0 * stretch;
}

// A logical font realised for device pixels sx and sy per logical unit at a resolution.
QFont RealizeLogFont(const LOGFONT& lf, double sx, double sy, double dpiY) {
    QFont f = BaseQFont(lf);
    double em;
    // A negative height is the em itself, while a positive one is the whole cell and has to be
    // divided by the cell ratio. At a scale of 1, -20 gives an em of 20, and 23 with a ratio of
    // 1.15 gives 20 as well. A height of 0 takes a cell of 16 pixels at 96 dpi and ignores the
    // scale.
    if (lf.lfHeight < 0)
        em = -lf.lfHeight * sy;
    else if (lf.lfHeight > 0)
        em = lf.lfHeight * sy / CellRatio(f);
    else
        em = 16.0 * dpiY / 96.0 / CellRatio(f);
    // Keeps the size above zero, since Qt refuses a point size of 0 or less.
    em = std::max(em, 0.5);
    f.setPointSizeF(em * 72.0 / dpiY);
    if (lf.lfWidth > 0) {
        // The size must be set first, because the natural width is measured from it. A wanted
        // width of 6 against a natural 8 gives a stretch of 75. The limits 1 and 4000 are those of
        // QFont::setStretch.
        const double avg = AverageCharWidth(dpiY, f);
        int stretch = static_cast<int>(std::lround(100.0 * lf.lfWidth * sx / avg));
        f.setStretch(std::max(1, std::min(4000, stretch)));
    }
    return f;
}

// Built anew on each call from the current mapping, so a change of scale takes effect at once. The
// scales lose their sign because a reversed axis must not turn the font size negative.
QFont RealizeFont(CDC::State* s) {
    const LOGFONT lf = s->font ? s->font->lf : FaceFont(16, FW_BOLD, "System");
    return RealizeLogFont(lf, std::fabs(ScaleX(s)), std::fabs(ScaleY(s)), s->dpiY);
}

// Fonts carry point sizes, so their pixel metrics depend on the resolution of the device measured
// on. Measuring and drawing must agree on it.
QFontMetricsF MetricsOf(CDC::State* s, const QFont& f) {
    QPaintDevice* dev = Device(s);
    if (dev)
        return QFontMetricsF(f, dev);
    // No device (a memory DC without a bitmap): measure at the DC's resolution.
    QImage probe(1, 1, QImage::Format_RGB32);
    // Qt wants dots per metre: 96 dpi is 96 / 0.0254, rounded to 3780.
    const int dpm = qRound(s->dpiY / 0.0254);
    probe.setDotsPerMeterX(dpm);
    probe.setDotsPerMeterY(dpm);
    return QFontMetricsF(f, &probe);
}

QString TextOf(const char* text, int count) {
    if (!text)
        return QString();
    // A negative count means the text runs up to its terminating zero.
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    return plat::ToQt(text, count);
}

// Text drawn at a device point with the DC's alignment; returns the advance in device pixels.
double DrawTextAt(CDC::State* s, QPointF at, const QString& text) {
    QFont f = RealizeFont(s);
    QFontMetricsF fm = MetricsOf(s, f);
    const double w = fm.horizontalAdvance(text);
    const double asc = fm.ascent(), desc = fm.descent();
    double x = at.x(), baseline;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole value is compared first; testing for
    // right first would catch centred text. TA_BASELINE and TA_BOTTOM below share a bit in the
    // same way.
    if ((s->textAlign & TA_CENTER) == TA_CENTER)
        x -= w / 2;
    else if (s->textAlign & TA_RIGHT)
        x -= w;
    // Qt draws from the baseline. With y 100, an ascent of 12 and a descent of 3, the baseline is
    // 100 for TA_BASELINE, 97 for TA_BOTTOM and 112 for the top.
    if ((s->textAlign & TA_BASELINE) == TA_BASELINE)
        baseline = at.y();
    else if (s->textAlign & TA_BOTTOM)
        baseline = at.y() - desc;
    else
        baseline = at.y() + asc;
    // Without a painter the width is still returned, so TextOut can move the current position.
    if (QPainter* p = Begin(s)) {
        if (s->bkMode == OPAQUE)
            p->fillRect(QRectF(x, baseline - asc, w, asc + desc), plat::ToQColor(s->bkColor));
        p->setFont(f);
        p->setPen(plat::ToQColor(s->textColor));
        p->drawText(QPointF(x, baseline), text);
    }
    return w;
}

} // namespace

// =============================================================================================
// --- text ---------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
    State* s = GetState();
    if (!s || !text)
        return FALSE;
    const bool updateCp = s->textAlign & TA_UPDATECP;
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    QPointF at = updateCp ? ToDevF(s, s->curPos.x(), s->curPos.y()) : ToDevF(s, x, y);
    const double w = DrawTextAt(s, at, TextOf(text, count));
    // The division keeps the sign of the scale, so the position moves the right way on a reversed
    // axis. An advance of 30 pixels at a scale of 2 adds 15 units.
    if (updateCp)
        s->curPos.rx() += static_cast<int>(std::lround(w / ScaleX(s)));
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT) {
    State* s = GetState();
    if (!s)
        return FALSE;
    // This fill depends on the option alone and happens in transparent mode too. It comes before
    // the clip and the text, and works without text.
    if (rect && (options & ETO_OPAQUE))
        if (QPainter* p = Begin(s))
            p->fillRect(DevRect(s, rect->left, rect->top, rect->right, rect->bottom),
                        plat::ToQColor(s->bkColor));
    const bool clip = rect && (options & ETO_CLIPPED);
    bool hadClip = false;
    QRegion oldClip;
    if (clip) {
        // The clip is saved because IntersectClipRect can just narrow it. Both fields are needed
        // to put it back: the flag and the region.
        hadClip = s->hasUserClip;
        oldClip = s->userClip;
        IntersectClipRect(rect);
    }
    if (text && count > 0)
        TextOut(x, y, text, static_cast<int>(count));
    if (clip)
        s->hasUserClip = hadClip, s->userClip = oldClip;
    return TRUE;
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
    State* s = GetState();
    if (!s || !text || !rect)
        return 0;
    QString str = TextOf(text, count);
    // Pairs are replaced before single returns; the other way round, one line end would become
    // two.
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    str.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QFont f = RealizeFont(s);
    QFontMetricsF fm = MetricsOf(s, f);
    QRect dr = DevRect(s, rect->left, rect->top, rect->right, rect->bottom);
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count for a single line alone; other text starts at
    // the top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    QRectF bound = fm.boundingRect(QRectF(dr), flags, str);
    const double sy = std::fabs(ScaleY(s)), sx = std::fabs(ScaleX(s));
    const int height = static_cast<int>(std::lround(bound.height() / sy));
    if (format & DT_CALCRECT) {
        // Measures without drawing and changes just the right and bottom edges. A wrapped text
        // keeps the width of the rectangle; otherwise 1e6 leaves the width open. The sizes are
        // rounded up so that the text fits.
        QRectF calc = fm.boundingRect(
            QRectF(dr.x(), dr.y(), (format & DT_WORDBREAK) ? dr.width() : 1e6, 1e6),
            (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
                Qt::AlignLeft | Qt::AlignTop,
            str);
        rect->right = rect->left + static_cast<LONG>(std::ceil(calc.width() / sx));
        const LONG h = static_cast<LONG>(std::ceil(calc.height() / sy));
        // With y pointing up, the bottom is the smaller number, so the height is taken off the
        // top. The return value stays positive.
        rect->bottom = ScaleY(s) < 0 ? rect->top - h : rect->top + h;
        return height;
    }
    QPainter* p = Begin(s);
    if (!p)
        return height;
    if (!(format & DT_NOCLIP)) {
        // setClipRegion replaces the old clip, so the two are intersected first; otherwise text
        // could spill outside a clip already set.
        QRegion clip(dr);
        if (p->hasClipping())
            clip = clip.intersected(p->clipRegion());
        p->setClipRegion(clip);
    } else {
        flags |= Qt::TextDontClip;
    }
    // The background covers the bounds of the text and not the whole rectangle.
    if (s->bkMode == OPAQUE)
        p->fillRect(bound, plat::ToQColor(s->bkColor));
    p->setFont(f);
    p->setPen(plat::ToQColor(s->textColor));
    p->drawText(QRectF(dr), flags, str);
    return height;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

// Measures a single line; line breaks are not handled as in DrawText. Both sizes are positive even
// when an axis is reversed.
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    State* s = GetState();
    if (!s || !text)
        return CSize();
    QFont f = RealizeFont(s);
    QFontMetricsF fm = MetricsOf(s, f);
    const double w = fm.horizontalAdvance(TextOf(text, count));
    return CSize(static_cast<int>(std::lround(w / std::fabs(ScaleX(s)))),
                 static_cast<int>(std::lround((fm.ascent() + fm.descent()) / std::fabs(ScaleY(s)))));
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text.GetString(), text.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    State* s = GetState();
    if (!s || !tm)
        return FALSE;
    QFont f = RealizeFont(s);
    QFontMetricsF fm = MetricsOf(s, f);
    const double sy = std::fabs(ScaleY(s)), sx = std::fabs(ScaleX(s));
    auto ly = [sy](double v) { return static_cast<LONG>(std::lround(v / sy)); };
    auto lx = [sx](double v) { return static_cast<LONG>(std::lround(v / sx)); };
    *tm = TEXTMETRIC{};
    tm->tmAscent = ly(fm.ascent());
    tm->tmDescent = ly(fm.descent());
    // Adds the rounded parts so that height equals ascent plus descent exactly. Parts of 11.4 and
    // 3.4 give 11 + 3 = 14, where GetTextExtent rounds their sum of 14.8 to 15.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // Internal leading is the part of the cell beyond the em. Rounding could push it below zero,
    // so it is held at 0.
    tm->tmInternalLeading = std::max<LONG>(
        0, tm->tmHeight - ly(QFontInfo(f).pixelSize() > 0 ? f.pointSizeF() * s->dpiY / 72.0 : 0));
    tm->tmExternalLeading = ly(std::max(0.0, fm.leading()));
    tm->tmAveCharWidth = lx(AverageCharWidth(s->dpiY, f));
    tm->tmMaxCharWidth = lx(fm.maxWidth());
    // The weight comes from the logical font, not from Qt's scale. Without a selected font it is
    // bold, in step with the default in RealizeFont.
    tm->tmWeight = s->font ? (s->font->lf.lfWeight ? s->font->lf.lfWeight : FW_NORMAL) : FW_BOLD;
    tm->tmItalic = f.italic();
    tm->tmUnderlined = f.underline();
    tm->tmStruckOut = f.strikeOut();
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmCharSet = EASTEUROPE_CHARSET;
    tm->tmDigitizedAspectX = s->dpiX;
    tm->tmDigitizedAspectY = s->dpiY;
    return TRUE;
}

CString CDC::GetResolvedFaceName() const {
    State* s = GetState();
    if (!s)
        return CString();
    QFont f = RealizeFont(s);
    // QFontInfo names the font Qt really picked, which may differ from the family asked for.
    return plat::FromQt(QFontInfo(f).family());
}

// =============================================================================================
// Faces

namespace plat {

// An unknown name comes back unchanged and null becomes an empty string.
CString MapFaceName(const char* face) {
    const FaceMap* f = FindFace(face);
    return f ? CString(f->family) : CString(face ? face : "");
}

bool FaceIsBold(const char* face) {
    const FaceMap* f = FindFace(face);
    return f && f->bold;
}

QFont ScreenQFont(const LOGFONT& lf) {
    const double dpiY = Screen().dpiY > 0 ? Screen().dpiY : 96;
    QFont f = RealizeLogFont(lf, 1.0, 1.0, dpiY);
    // A widget turns points into pixels by its screen's resolution, which a pinned screen may
    // differ from: the size in pixels stays what a window DC measures.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double widgetDpi =
        screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : dpiY;
    // The pixel size stays fixed while the points change. An em of 12 pixels at 96 dpi is 9
    // points; for a widget at 72 dpi it becomes 9 * 96 / 72 = 12 points, again 12 pixels.
    f.setPointSizeF(f.pointSizeF() * dpiY / widgetDpi);
    return f;
}

namespace {

// The logical font of a control: its own, or the default font of controls.
LOGFONT ControlLogFont(HFONT handle) {
    LOGFONT lf{};
    // A handle that gives no font falls through to the stock font, and if that fails too, to fixed
    // values, so callers get a usable font in each case.
    CFont* font = handle ? CFont::FromHandle(handle) : nullptr;
    if (font && font->GetLogFont(&lf))
        return lf;
    font = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    if (font && font->GetLogFont(&lf))
        return lf;
    return FaceFont(-11, FW_NORMAL, "MS Shell Dlg");
}

} // namespace

QFont ControlQFont(HFONT font) {
    return ScreenQFont(ControlLogFont(font));
}

double ControlAverageCharWidth(HFONT font) {
    const double dpiY = Screen().dpiY > 0 ? Screen().dpiY : 96;
    // Whole pixels, as GetTextMetrics gives it.
    return std::lround(AverageCharWidth(dpiY, RealizeLogFont(ControlLogFont(font), 1.0, 1.0, dpiY)));
}

} // namespace plat
