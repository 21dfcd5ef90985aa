/*
 * Builds a fixed set of colours, brushes, fonts and pens from tables, and puts names to Windows
 * version numbers. One constructor measures the display through a device context, the other takes
 * a screen size, and both finish in Build. Build fills the colours first because brushes and pens
 * are made from them, then scales the screen fonts to the display while the print fonts keep their
 * table sizes. Table position is the index of an object, so reordering rows changes what an index
 * yields.
 */
#include "ui/QuorvelGDI.h"

#include <cstring>
#include <memory>

#include "plat/shell.h"
#include "plat/wnd.h"

namespace QuorvelUniDLL {

namespace {

struct FontSpec {
    int height; // tenths of a point, before the factor
    // Zero is FW_DONTCARE, which leaves the weight to GDI.
    int weight; // before the factor when scaled
    bool scaledWeight;
    bool italic;
    bool underline;
    const char* face;
};

// Build picks out entries 16 to 19 by index, so a row inserted before them shifts that range. The
// row count must match SCREEN_FONTS: a missing row would be zero-filled, and its null face would
// reach strncpy.
const FontSpec kScreenFonts[QuorvelGDI::SCREEN_FONTS] = {
    {80, 700, false, true, false, "Times New Roman"}, {90, 700, false, true, false, "Times New Roman CE"},
    {100, 500, true, false, false, "Arial CE"},       {100, 500, true, false, true, "Arial CE"},
    {110, 500, true, false, false, "Arial CE"},       {80, 80, true, false, false, "Arial CE"},
    {100, 700, true, false, false, "Arial CE"},       {90, 90, true, false, false, "Arial CE"},
    {100, 700, true, false, true, "Arial CE"},        {140, 500, true, false, false, "Arial CE"},
    {140, 500, true, false, true, "Arial CE"},        {140, 700, true, false, false, "Arial CE"},
    {160, 700, false, false, false, "Arial CE"},      {180, 800, false, false, false, "Arial CE"},
    {80, 0, false, true, false, "Arial CE"},          {100, 0, false, true, false, "Arial CE"},
    {80, 0, false, false, false, "Arial CE"},         {100, 0, false, false, false, "Arial CE"},
    {110, 0, false, false, false, "Arial CE"},        {120, 0, false, false, false, "Arial CE"},
    {90, 0, false, false, false, "Arial CE"},         {100, 800, false, false, false, "Arial CE"},
    {280, 700, true, false, false, "Arial CE"},       {240, 600, true, false, false, "Arial CE"},
    {280, 700, true, false, false, "Courier"},
};

// Heights are again tenths of a point, so 200 is a 20-point font whatever the screen factor.
const FontSpec kPrintFonts[QuorvelGDI::PRINT_FONTS] = {
    {160, 700, false, true, false, "Times New Roman"}, {180, 700, false, true, false, "Times New Roman"},
    {200, 0, false, false, false, "Arial CE"},         {200, 0, false, false, true, "Arial CE"},
    {220, 0, false, false, false, "Arial CE"},         {160, 0, false, false, false, "Arial CE"},
    {200, 0, false, false, false, "Arial CE"},         {200, 0, false, false, true, "Arial CE"},
    {280, 0, false, false, false, "Arial CE"},         {280, 0, false, false, true, "Arial CE"},
    {280, 0, false, false, false, "Arial CE"},         {320, 700, false, false, false, "Arial CE"},
    {360, 800, false, false, false, "Arial CE"},
};

// Brushes and pens refer to these entries by position; the pens, for instance, use 8 and 20. A new
// colour belongs at the end, together with a larger COLORS.
const COLORREF kColors[QuorvelGDI::COLORS] = {
    0, // the button face, read at construction
    RGB(150, 150, 150),
    RGB(241, 239, 226),
    RGB(102, 204, 255),
    RGB(255, 255, 255),
    RGB(0, 0, 255),
    RGB(0, 0, 0),
    RGB(51, 51, 0),
    RGB(172, 168, 153),
    RGB(240, 240, 255),
    RGB(122, 138, 147),
    RGB(245, 197, 146),
    RGB(149, 129, 103),
    RGB(219, 33, 77),
    RGB(87, 215, 20),
    RGB(247, 225, 225),
    RGB(218, 223, 230),
    RGB(227, 227, 227),
    RGB(223, 223, 222),
    RGB(176, 237, 220),
    RGB(237, 236, 176),
    RGB(243, 242, 201),
    RGB(248, 248, 248),
    RGB(206, 214, 233),
    RGB(51, 153, 255),
    RGB(151, 217, 252),
    RGB(252, 201, 33),
    RGB(221, 19, 73),
    RGB(19, 221, 75),
    RGB(156, 75, 26),
    RGB(239, 240, 183),
    RGB(255, 226, 180),
    RGB(0, 147, 221),
    RGB(93, 158, 58),
};

// The colour index of each solid brush; -1 a hatch, -2 no brush, -3 RGB(150, 150, 150).
const int kBrushColors[QuorvelGDI::BRUSHES] = {0,  -1, -3, -1, 0,  4,  -2, 13, 6,  14, 32, 33, 5,  7, 19,
                                               16, 15, 20, 30, 21, 18, 17, 31, 23, 25, 26, 28, 27, 29};

// The height stays in tenths of a point because CreatePointFontIndirect converts it to logical
// units. Clearing the structure gives the remaining fields their zero defaults and also ends the
// face name, as strncpy copies at most LF_FACESIZE - 1 characters.
LOGFONT Description(const FontSpec& spec, int height, int weight) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = spec.italic ? 1 : 0;
    lf.lfUnderline = spec.underline ? 1 : 0;
    std::strncpy(lf.lfFaceName, spec.face, LF_FACESIZE - 1);
    return lf;
}

} // namespace

// Denser displays get a smaller factor, and widths up to 1000 pixels cut it by a further quarter.
// At 96 dpi and 1920 pixels it is 1.0; at 120 dpi and 800 pixels it is 0.75 * 0.75 = 0.5625. The
// limits 110, 130 and 1000 belong to the lower range.
double QuorvelGDI::ScreenFactor(int logPixelsX, int width) {
    const double d = logPixelsX <= 110 ? 1.0 : logPixelsX <= 130 ? 0.75 : 0.65;
    return width <= 1000 ? d * 0.75 : d;
}

QuorvelGDI::QuorvelGDI() {
    // A DC of the main window, or of the screen when there is none yet.
    std::unique_ptr<CDC> dc;
    if (CWnd* main = AfxGetMainWnd())
        dc = std::make_unique<CClientDC>(main);
    // Also covers a main window whose device context could not be obtained. A null argument makes
    // a memory context compatible with the screen, which answers the same capability queries.
    if (!dc || !dc->GetSafeHdc()) {
        dc = std::make_unique<CDC>();
        dc->CreateCompatibleDC(nullptr);
    }
    screenHeight = dc->GetDeviceCaps(VERTRES);
    screenWidth = dc->GetDeviceCaps(HORZRES);
    baseFontSize = screenWidth < 1000 ? 7 : 10;
    screenWidthMm = dc->GetDeviceCaps(HORZSIZE);
    screenHeightMm = dc->GetDeviceCaps(VERTSIZE);
    // The guard avoids dividing by zero when the device reports no size. A height of 270 mm over
    // 1080 pixels gives 0.25 mm per pixel.
    mmPerPixelY = screenHeight > 0 ? double(screenHeightMm) / screenHeight : 0;
    mmPerPixelX = screenWidth > 0 ? double(screenWidthMm) / screenWidth : 0;
    logPixelsX = dc->GetDeviceCaps(LOGPIXELSX);
    logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
    scale = 1.0;
    dc.reset();
    Build();
}

QuorvelGDI::QuorvelGDI(int width, int height) {
    screenWidth = width;
    screenHeight = height;
    baseFontSize = width < 1000 ? 7 : 10;
    // A density of 1 always falls in the lowest range of ScreenFactor, so the fonts depend on the
    // width alone: 800 gives 0.75 and 1920 gives 1.0.
    logPixelsX = 1;
    logPixelsY = 1;
    Build();
}

QuorvelGDI::~QuorvelGDI() {
    // The handle checks pass over objects that were not created, such as brush 6, whose table
    // entry is -2. GDI objects must no longer be selected into a device context when they are
    // deleted.
    for (CBrush& b : brushes)
        if (b.GetSafeHandle())
            b.DeleteObject();
    for (CPen& p : pens)
        if (p.GetSafeHandle())
            p.DeleteObject();
    for (CFont& f : printFonts)
        if (f.GetSafeHandle())
            f.DeleteObject();
    for (CFont& f : screenFonts)
        if (f.GetSafeHandle())
            f.DeleteObject();
}

void QuorvelGDI::Build() {
    for (int i = 0; i < COLORS; ++i)
        colors[i] = kColors[i];
    // Replaces the table's placeholder and has to come before the brush loop, since brushes 0 and
    // 4 use colour 0.
    colors[0] = GetSysColor(COLOR_BTNFACE);

    for (int i = 0; i < BRUSHES; ++i) {
        // Negative entries are codes, the rest index colors: brush 5 holds 4 and becomes solid
        // RGB(255, 255, 255). An entry of -2 matches no branch and leaves the brush without a
        // handle.
        const int c = kBrushColors[i];
        if (c == -1)
            brushes[i].CreateHatchBrush(HS_DIAGCROSS, RGB(200, 200, 200));
        else if (c == -3)
            brushes[i].CreateSolidBrush(RGB(150, 150, 150));
        else if (c >= 0)
            brushes[i].CreateSolidBrush(colors[c]);
    }

    const double f = ScreenFactor(logPixelsX, screenWidth);
    for (int i = 0; i < SCREEN_FONTS; ++i) {
        const FontSpec& s = kScreenFonts[i];
        // The cast drops the fraction: 90 at a factor of 0.75 is 67.5 and becomes 67, or 6.7
        // points.
        const int height = static_cast<int>(s.height * f);
        // CreatePointFont takes just a height and a face, so the weight and style columns of these
        // four rows have no effect.
        if (i >= 16 && i <= 19) {
            screenFonts[i].CreatePointFont(height, s.face);
            continue;
        }
        // A scaled weight shrinks along with the height, so 500 at 0.75 becomes 375; the others
        // keep the table value.
        const int weight = s.scaledWeight ? static_cast<int>(s.weight * f) : s.weight;
        LOGFONT lf = Description(s, height, weight);
        screenFonts[i].CreatePointFontIndirect(&lf);
    }
    for (int i = 0; i < PRINT_FONTS; ++i) {
        LOGFONT lf = Description(kPrintFonts[i], kPrintFonts[i].height, kPrintFonts[i].weight);
        printFonts[i].CreatePointFontIndirect(&lf);
    }

    pens[0].CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // Windows draws dashes only for pens of width 1, so a wider pen here would come out solid.
    pens[1].CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    pens[2].CreatePen(PS_SOLID, 2, colors[20]);
    pens[3].CreatePen(PS_SOLID, 5, colors[20]);
    pens[4].CreatePen(PS_SOLID, 2, colors[8]);
    pens[5].CreatePen(PS_SOLID, 1, colors[8]);
}

// The tests run in sequence without returning, so the last match wins. Version 4.10 is first named
// "WIN NT" and then "WIN 98", which is why the tests for major 4 must stay below the general one.
// A pair that matches nothing, such as 10.0, keeps the initial text.
CString SystemVersionName(int major, int minor) {
    CString name("nepodařilo se zjistit verzi opeačního systému");
    if (major <= 4)
        name = "WIN NT";
    if (major == 5 && minor == 0)
        name = "WIN 2000";
    if (major == 5 && minor == 1)
        name = "WIN XP";
    if (major == 6 && minor == 0)
        name = "WIN Vista";
    if (major == 6 && minor == 1)
        name = "WIN 7";
    if (major == 6 && minor == 2)
        name = "WIN 8";
    if (major == 6 && minor == 3)
        name = "WIN 8.1";
    if (major == 4 && minor == 0)
        name = "WIN 95";
    if (major == 4 && minor == 10)
        name = "WIN 98";
    if (major == 4 && minor == 90)
        name = "WIN ME";
    return name;
}

CString GetSystemVersionName() {
    return plat::OsVersionName();
}

} // namespace QuorvelUniDLL
