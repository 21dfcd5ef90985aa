// The shared drawing objects: the screen factor, the font table, colours, pens and brushes.
#include "ui/QuorvelGDI.h"

#include <gtest/gtest.h>

#include "plat/testing.h"
#include "plat/wnd.h"

namespace {

using namespace QuorvelUniDLL;

// Pins a screen for one test and restores the test screen afterwards.
struct PinnedScreen {
    PinnedScreen(int w, int h, int dpi) { plat::PinScreen(w, h, dpi); }
    // Tests that build a QuorvelGDI without pinning expect the sizes of this 96 dpi screen, so a
    // pin left behind would change their results.
    ~PinnedScreen() { plat::PinScreen(1280, 1024, 96); }
};

// Reads the attributes back from the created font. The structure starts zeroed so that a failed
// read does not compare leftover stack bytes.
LOGFONT FontOf(const CFont& f) {
    LOGFONT lf{};
    f.GetLogFont(&lf);
    return lf;
}

TEST(QuorvelGDI, ScreenFactorFollowsResolutionAndWidth) {
    struct Case {
        int dpi, width;
        double factor;
    };
    // The rows sit on both sides of each limit: up to 110 dpi gives 1.0, up to 130 gives 0.75,
    // above that 0.65. A width of 1000 or less multiplies this by another 0.75, so 144 dpi at 800
    // pixels gives 0.65 * 0.75 = 0.4875.
    const Case cases[] = {{96, 1280, 1.0},   {110, 1280, 1.0},  {111, 1280, 0.75},  {120, 1024, 0.75},
                          {130, 1280, 0.75}, {131, 1280, 0.65}, {144, 800, 0.4875}, {96, 1000, 0.75},
                          {96, 1001, 1.0},   {1, 1280, 1.0},    {1, 800, 0.75}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(QuorvelGDI::ScreenFactor(c.dpi, c.width), c.factor) << c.dpi << " dpi, " << c.width;
}

TEST(QuorvelGDI, ScreenFontTwoScalesWithTheScreen) {
    struct Case {
        int width, height, dpi;
        int lfHeight; // tenths of a point times dpi / 720, truncated
        // The full weight of 500 times the screen factor, truncated: 500 * 0.4875 = 243.75 gives
        // 243.
        int weight;
        int baseFontSize;
    };
    // In the 800 pixel row 100 tenths of a point times 0.4875 leave 48, and 48 * 144 / 720 = 9.6
    // truncates to 9. The sign is negative because Windows then takes the value as character
    // height, not cell height. The base size of 7 plays no part in this height.
    const Case cases[] = {
        {1280, 1024, 96, -13, 500, 10}, // 10.0 points
        {1024, 768, 120, -12, 375, 10}, // 7.5 points
        {800, 600, 144, -9, 243, 7},    // 4.8 points
        {1000, 800, 96, -10, 375, 10},  // exactly 1000 pixels: base 10, factor reduced
    };
    for (const Case& c : cases) {
        // Must come before gdi, whose constructor picks up the pinned size and resolution.
        PinnedScreen pin(c.width, c.height, c.dpi);
        QuorvelGDI gdi;
        EXPECT_EQ(gdi.screenWidth, c.width);
        EXPECT_EQ(gdi.screenHeight, c.height);
        EXPECT_EQ(gdi.logPixelsX, c.dpi);
        EXPECT_EQ(gdi.baseFontSize, c.baseFontSize) << c.width;
        EXPECT_DOUBLE_EQ(gdi.scale, 1.0);
        // An inch is 25.4 mm, so 96 dpi gives about 0.265 mm per pixel.
        EXPECT_NEAR(gdi.mmPerPixelX, 25.4 / c.dpi, 0.01);
        LOGFONT lf = FontOf(gdi.screenFonts[2]);
        EXPECT_EQ(lf.lfHeight, c.lfHeight) << c.width;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.width;
        EXPECT_STREQ(lf.lfFaceName, "Arial CE");
    }
}

TEST(QuorvelGDI, FontTableKeepsFixedWeightsFacesAndStyles) {
    QuorvelGDI gdi;
    struct Case {
        int index;
        int lfHeight, weight;
        bool italic, underline;
        const char* face;
        int charSet;
    };
    // Weight 0 is FW_DONTCARE and character set 1 is DEFAULT_CHARSET, so entry 17 asks for neither
    // a certain weight nor the ANSI set that the other rows request with 0.
    const Case cases[] = {
        {0, -10, 700, true, false, "Times New Roman", 0}, {3, -13, 500, false, true, "Arial CE", 0},
        {5, -10, 80, false, false, "Arial CE", 0},        {12, -21, 700, false, false, "Arial CE", 0},
        {17, -13, 0, false, false, "Arial CE", 1},        {24, -37, 700, false, false, "Courier", 0},
    };
    for (const Case& c : cases) {
        LOGFONT lf = FontOf(gdi.screenFonts[c.index]);
        EXPECT_EQ(lf.lfHeight, c.lfHeight) << c.index;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.index;
        EXPECT_EQ(lf.lfItalic != 0, c.italic) << c.index;
        EXPECT_EQ(lf.lfUnderline != 0, c.underline) << c.index;
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.index;
        EXPECT_EQ(lf.lfCharSet, c.charSet) << c.index;
    }
    // The print table is separate from the screen table: the same index 12 gives height -21 and
    // weight 700 there, but -48 and 800 here.
    LOGFONT big = FontOf(gdi.printFonts[12]);
    EXPECT_EQ(big.lfHeight, -48); // 360 tenths at 96 dpi
    EXPECT_EQ(big.lfWeight, 800);
}

TEST(QuorvelGDI, ColoursPensAndBrushesFollowTheTables) {
    QuorvelGDI gdi;
    // Entry 0 follows the system's button face, so it is compared with the live value, while the
    // next two are fixed.
    EXPECT_EQ(gdi.colors[0], GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(gdi.colors[21], RGB(243, 242, 201));
    EXPECT_EQ(gdi.colors[33], RGB(93, 158, 58));
    EXPECT_EQ(gdi.brushes[6].GetSafeHandle(), nullptr) << "brush 6 is never created";
    for (int i = 0; i < QuorvelGDI::BRUSHES; ++i) {
        if (i != 6) {
            EXPECT_NE(gdi.brushes[i].GetSafeHandle(), nullptr) << i;
        }
    }
    LOGBRUSH lb;
    // Brush and colour indexes do not run in parallel: brush 19 has the colour of entry 21.
    gdi.brushes[19].GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(243, 242, 201));
    gdi.brushes[3].GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    EXPECT_EQ(lb.lbColor, RGB(200, 200, 200));
    LOGPEN lp;
    gdi.pens[3].GetLogPen(&lp);
    // A LOGPEN keeps its width in the x of a POINT; y is not used.
    EXPECT_EQ(lp.lopnWidth.x, 5);
    EXPECT_EQ(lp.lopnColor, gdi.colors[20]);
    gdi.pens[1].GetLogPen(&lp);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
}

// Selecting the brush that was never created returns null and leaves the previous brush in the
// device context, so drawing would go on with that one.
TEST(QuorvelGDI, BrushSixCannotBeSelected) {
    QuorvelGDI gdi;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBrush* before = dc.GetCurrentBrush();
    EXPECT_EQ(dc.SelectObject(&gdi.brushes[6]), nullptr);
    EXPECT_EQ(dc.GetCurrentBrush(), before);
}

// Each instance owns its handles. If they were shared, the end of the inner scope would delete the
// font that the outer instance still uses.
TEST(QuorvelGDI, InstancesHoldSeparateHandles) {
    QuorvelGDI shared;
    HGDIOBJ font = shared.screenFonts[2].GetSafeHandle();
    {
        QuorvelGDI own;
        EXPECT_NE(own.screenFonts[2].GetSafeHandle(), font);
    }
    EXPECT_EQ(shared.screenFonts[2].GetSafeHandle(), font);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // An unchanged handle value does not show that the font still exists; selecting it does.
    EXPECT_NE(dc.SelectObject(&shared.screenFonts[2]), nullptr);
}

// Given a size, the instance works with a resolution of 1 instead of the screen's. That is below
// the first dpi limit, so only the width of 800 reduces the factor, and the weight is 500 * 0.75 =
// 375. Scale and millimetres per pixel are 0 here and cannot serve as divisors.
TEST(QuorvelGDI, SplashInstanceTakesItsSizeAndUnitResolution) {
    QuorvelGDI splash(800, 600);
    EXPECT_EQ(splash.screenWidth, 800);
    EXPECT_EQ(splash.baseFontSize, 7);
    EXPECT_EQ(splash.logPixelsX, 1);
    EXPECT_EQ(splash.logPixelsY, 1);
    EXPECT_DOUBLE_EQ(splash.scale, 0.0);
    EXPECT_DOUBLE_EQ(splash.mmPerPixelX, 0.0);
    EXPECT_EQ(FontOf(splash.screenFonts[2]).lfWeight, 375);
}

TEST(QuorvelGDI, VersionNamesFollowTheRules) {
    struct Case {
        int major, minor;
        const char* name;
    };
    const Case cases[] = {{3, 51, "WIN NT"},
                          {4, 0, "WIN 95"},
                          {4, 10, "WIN 98"},
                          {4, 90, "WIN ME"},
                          {5, 0, "WIN 2000"},
                          {5, 1, "WIN XP"},
                          {5, 2, "nepodařilo se zjistit verzi opeačního systému"},
                          {6, 0, "WIN Vista"},
                          {6, 1, "WIN 7"},
                          {6, 2, "WIN 8"},
                          {6, 3, "WIN 8.1"},
                          {6, 4, "nepodařilo se zjistit verzi opeačního systému"},
                          {10, 0, "nepodařilo se zjistit verzi opeačního systému"}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemVersionName(c.major, c.minor), CString(c.name)) << c.major << "." << c.minor;
    // The running system is expected to give some text, but none of the WIN names in the table.
    EXPECT_EQ(GetSystemVersionName().Find("WIN"), -1);
    EXPECT_FALSE(GetSystemVersionName().IsEmpty());
}

} // namespace
