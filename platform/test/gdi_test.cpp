// Drawing: mapping modes, text placement, pens, brushes, fonts and the paint protocol.
#include "plat/gdi.h"

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "plat/testing.h"
#include "plat/wnd.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A frame that paints with a given function on a white background.
class PaintFrame : public CFrameWnd {
public:
    // paint_ is set before Create runs, so a paint during creation already finds its function. The
    // popup has no caption.
    explicit PaintFrame(std::function<void(CDC&)> paint) : paint_(std::move(paint)) {
        Create(nullptr, "Kreslení", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400));
    }
    // Counts the paint, clears the client area to white, then runs the two callbacks while the
    // CPaintDC still exists. An Invalidate made in duringPaint therefore falls inside the paint,
    // which the invalidation test relies on.
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        RECT r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, kWhite);
        // Tests that only count paints pass nullptr and get a plain white frame.
        if (paint_)
            paint_(dc);
        if (duringPaint)
            duringPaint();
    }
    int paints = 0;
    std::function<void()> duringPaint;

private:
    std::function<void(CDC&)> paint_;
};

// Shows a frame, pumps messages so that its paint has run, and copies its pixels before the window
// goes. The callback runs only within this call, so a lambda may capture the caller's locals by
// reference.
plat::Pixels PaintAndGrab(std::function<void(CDC&)> paint) {
    // The frame is made with new because an MFC frame window deletes itself when destroyed; f must
    // not be used after DestroyWindow.
    auto* f = new PaintFrame(std::move(paint));
    plat::PumpMessages();
    plat::Pixels px = plat::Grab(f);
    f->DestroyWindow();
    return px;
}

// Ink rows of a glyph box: the count in its top and bottom rows tells upright from mirrored.
int RowInk(const plat::Pixels& px, const RECT& box, int y) {
    // The rectangle leaves out its bottom edge, so y to y + 1 is exactly one row.
    return px.CountInk(RECT{box.left, y, box.right, y + 1}, kWhite);
}

TEST(Gdi, TextModePutsLinesAndTextAtThePixelsGiven) {
    plat::Pixels px = PaintAndGrab([](CDC& dc) {
        dc.MoveTo(10, 50);
        dc.LineTo(110, 50);
        CFont font;
        // A negative height asks for the em size rather than the cell height, here an em of 40
        // pixels.
        font.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial CE");
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(20, 100, "L");
    });
    EXPECT_EQ(px.At(10, 50), kBlack);
    EXPECT_EQ(px.At(109, 50), kBlack);
    EXPECT_EQ(px.At(110, 50), kWhite) << "LineTo leaves out the end point";
    EXPECT_EQ(px.At(60, 49), kWhite);
    // The search starts at y 60 to keep the line at y 50 out of the ink box.
    RECT ink = px.InkBounds(RECT{0, 60, 400, 400}, kWhite);
    // "L" at em 40: its stem starts about 0.08 em right of x, its top about 0.2 em below the cell top.
    EXPECT_NEAR(ink.left, 20 + 3, 2);
    EXPECT_NEAR(ink.top, 100 + 8, 3);
    // ink.bottom lies one past the last inked row, hence the - 1. The bottom row crosses the whole
    // bar of the L and the top row only its stem, so a mirrored glyph would reverse the
    // comparison.
    EXPECT_GT(RowInk(px, ink, ink.bottom - 1), 2 * RowInk(px, ink, ink.top))
        << "upright: the bar is at the bottom";
}

TEST(Gdi, LometricMapsTenthsOfMillimetresUpwardsWithoutMirroringText) {
    plat::Pixels px = PaintAndGrab([](CDC& dc) {
        // In this mode y grows upwards from the top left corner, so every visible point has a
        // negative y.
        dc.SetMapMode(MM_LOMETRIC);
        dc.MoveTo(0, -254);
        dc.LineTo(254, -254);
        CFont font;
        font.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial CE");
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        // 254 units right and 508 down are 96 and 192 pixels, the base of the expected ink
        // position below.
        dc.TextOut(254, -508, "L");
    });
    // 96 dpi: 254 units are one inch, 96 pixels.
    EXPECT_EQ(px.At(50, 96), kBlack);
    EXPECT_EQ(px.At(50, 95), kWhite);
    EXPECT_EQ(px.At(50, 97), kWhite);
    // Starting at row 150 leaves out the line drawn at row 96.
    RECT ink = px.InkBounds(RECT{0, 150, 400, 400}, kWhite);
    const int em = 38; // 100 units = 37.8 pixels
    // In whole numbers 38 * 8 / 100 is 3, so the stem is expected near x 99; the top likewise near
    // 192 + 7 = 199.
    EXPECT_NEAR(ink.left, 96 + em * 8 / 100, 2);
    EXPECT_NEAR(ink.top, 192 + em * 20 / 100, 3);
    EXPECT_GT(RowInk(px, ink, ink.bottom - 1), 2 * RowInk(px, ink, ink.top));
}

TEST(Gdi, AnisotropicMappingFollowsTheExtents) {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    // The mode is set before the extents because GDI ignores extents given in a fixed mode such as
    // MM_TEXT.
    mem.SetMapMode(MM_ANISOTROPIC);
    mem.SetWindowExt(26, 26);
    mem.SetViewportExt(10, -10);
    POINT p{260, 260};
    // x becomes 260 * 10 / 26 = 100 and y, with its negative viewport extent, -100. Both divide
    // evenly, so the way back must return exactly 260.
    mem.LPtoDP(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, -100);
    mem.DPtoLP(&p);
    EXPECT_EQ(p.x, 260);
    EXPECT_EQ(p.y, 260);
}

TEST(Gdi, TextAlignmentPlacesTheTextBox) {
    struct Case {
        UINT align;
        int x, y;
        int left, right, top, bottom; // expected ink box, -1: do not check
    };
    // Em 40 px of Liberation Sans: ascent 36, descent 9 (cell 45).
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 100, 100, 101, -1, 100, 146},
        {TA_RIGHT | TA_TOP, 300, 100, -1, 300, 100, 146},
        {TA_CENTER | TA_BASELINE, 200, 200, -1, -1, 164, 210},
        {TA_LEFT | TA_BOTTOM, 100, 300, 101, -1, 254, 300},
    };
    // The expected boxes follow from the cell: with the baseline at 200 it runs from 200 - 36 =
    // 164 to 200 + 9 = 209, and with the bottom at 300 it starts at 255. The table allows a pixel
    // around these.
    for (const Case& c : cases) {
        plat::Pixels px = PaintAndGrab([&](CDC& dc) {
            CFont font;
            font.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial CE");
            dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(c.align);
            dc.TextOut(c.x, c.y, "Žluť");
        });
        RECT ink = px.InkBounds(RECT{0, 0, 400, 400}, kWhite);
        if (c.left >= 0) {
            EXPECT_NEAR(ink.left, c.left, 3) << c.align;
        }
        if (c.right >= 0) {
            EXPECT_NEAR(ink.right, c.right, 3) << c.align;
        }
        // Vertically the ink only has to stay inside the cell, since glyphs need not fill it from
        // edge to edge.
        EXPECT_GE(ink.top, c.top - 1) << c.align;
        EXPECT_LE(ink.bottom, c.bottom + 1) << c.align;
        // A centred text has no fixed left or right edge in the table, so its middle is compared
        // with x instead.
        if (c.align == (TA_CENTER | TA_BASELINE)) {
            EXPECT_NEAR((ink.left + ink.right) / 2, 200, 4);
        }
    }
}

TEST(Gdi, FacesResolveToLiberationFamilies) {
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {{"Arial CE", "Liberation Sans"},
                          {"Arial", "Liberation Sans"},
                          {"Times New Roman CE", "Liberation Serif"},
                          {"Times New Roman", "Liberation Serif"},
                          {"Courier", "Liberation Mono"},
                          {"Courier New", "Liberation Mono"},
                          {"System", "Liberation Sans"}};
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    for (const Case& c : cases) {
        CFont font;
        // The size is in tenths of a point, so 100 means 10 points.
        ASSERT_TRUE(font.CreatePointFont(100, c.face));
        mem.SelectObject(&font);
        EXPECT_EQ(mem.GetResolvedFaceName(), CString(c.family)) << c.face;
        // Puts the stock font back before this pass destroys its own font, since mem outlives it.
        mem.SelectStockObject(SYSTEM_FONT);
    }
}

TEST(Gdi, AdvancesEqualDesignUnitsWithoutKerning) {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CFont font;
    // An em of 2048 pixels matches the 2048 design units of the font, so one unit is one pixel and
    // the widths can be compared exactly.
    font.CreateFont(-2048, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial CE");
    mem.SelectObject(&font);
    struct Case {
        const char* text;
        int width;
    };
    // The last width is the plain sum 1933 + 1139 + 1706 + 455 + 569 = 5802; kerning between W and
    // a would make it smaller.
    const Case cases[] = {{"W", 1933}, {"a", 1139}, {"m", 1706}, {"i", 455}, {" ", 569}, {"Wami ", 5802}};
    for (const Case& c : cases)
        EXPECT_EQ(mem.GetTextExtent(c.text).cx, c.width) << c.text;
    // A positive height is the cell (ascent 1854 + descent 434 at em 2048).
    CFont cell;
    // A cell of 2288 must give the same em of 2048 as above, so W comes out at about 1933 again.
    cell.CreateFont(2288, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial CE");
    mem.SelectObject(&cell);
    EXPECT_NEAR(mem.GetTextExtent("W").cx, 1933, 2);
    EXPECT_NEAR(mem.GetTextExtent("W").cy, 2288, 2);
}

// A font's width is the average width of text with the letter frequencies the faces' stored
// average assumes (Arial 904 and Times New Roman 821 units at em 2048), not the average over
// all glyphs of the Liberation files, which is about a third wider.
TEST(Gdi, FontWidthIsTheWeightedAverageOfLowerCaseLettersAndSpace) {
    // Weights for a to z and then the space. They add up to 1000, so the width of the built string
    // divided by 1000 is the weighted average; a changed weight must keep that sum.
    static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                     56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    std::string weighted; // 1000 characters: each letter, then the space, as often as its weight
    for (int i = 0; i < 27; ++i)
        weighted.append(static_cast<size_t>(kWeights[i]), i < 26 ? static_cast<char>('a' + i) : ' ');
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    struct Case {
        const char* face;
        int weight, natural; // natural: the average width at em 2048
    };
    const Case cases[] = {{"Arial CE", FW_NORMAL, 904},
                          {"Times New Roman CE", FW_NORMAL, 821},
                          {"Times New Roman CE", FW_BOLD, 0},
                          {"Arial CE", FW_BOLD, 0}};
    for (const Case& c : cases) {
        // A natural width of 0 marks a case without a reference value; it goes straight to the
        // requested widths.
        if (c.natural != 0) {
            CFont natural;
            // Width 0 leaves the face at its own proportions.
            natural.CreateFont(-2048, 0, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
            mem.SelectObject(&natural);
            EXPECT_NEAR(mem.GetTextExtent(weighted.c_str()).cx / 1000.0, c.natural, 6) << c.face;
            TEXTMETRIC tm;
            ASSERT_TRUE(mem.GetTextMetrics(&tm));
            EXPECT_NEAR(tm.tmAveCharWidth, c.natural, 6) << c.face;
            mem.SelectStockObject(SYSTEM_FONT); // before the font goes
        }
        // At em 27 the natural average of Arial is about 904 * 27 / 2048 = 11.9 pixels, so 10
        // narrows the letters while 14 and 26 stretch them.
        for (int width : {10, 14, 26}) {
            CFont font;
            font.CreateFont(-27, width, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
            mem.SelectObject(&font);
            // The tolerance is one percent: for width 14 the string must measure 14000 within 140
            // pixels.
            EXPECT_NEAR(mem.GetTextExtent(weighted.c_str()).cx, 1000 * width, 10 * width)
                << c.face << " " << c.weight << " width " << width;
            TEXTMETRIC tm;
            ASSERT_TRUE(mem.GetTextMetrics(&tm));
            EXPECT_EQ(tm.tmAveCharWidth, width) << c.face;
            mem.SelectStockObject(SYSTEM_FONT);
        }
    }
}
TEST(Gdi, PointFontHeightFollowsTheResolution) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, "Arial CE"));
    LOGFONT lf;
    // The negative sign marks an em height; 720 is the number of tenths of a point in an inch.
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -13); // 96 * 100 / 720, truncated
}

TEST(Gdi, RectangleLeavesOutRightAndBottomEdges) {
    plat::Pixels px = PaintAndGrab([](CDC& dc) {
        // With a hollow brush only the outline is drawn, by the DC's default black pen.
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(10, 10, 20, 20);
        CPen thick(PS_SOLID, 3, RGB(255, 0, 0));
        dc.SelectObject(&thick);
        dc.SelectStockObject(BLACK_BRUSH);
        // The edges lie at 50 and 69, and the 3-pixel pen reaches one pixel to each side, covering
        // 49 to 51 and 68 to 70. That is 22 * 22 - 16 * 16 = 228 pixels with square corners, and
        // column 71 stays white.
        dc.Rectangle(50, 50, 70, 70);
    });
    EXPECT_EQ(px.At(10, 10), kBlack);
    EXPECT_EQ(px.At(19, 19), kBlack);
    EXPECT_EQ(px.At(20, 20), kWhite);
    EXPECT_EQ(px.At(20, 10), kWhite);
    EXPECT_EQ(px.At(15, 15), kWhite) << "hollow brush";
    EXPECT_EQ(px.At(60, 60), kBlack);
    EXPECT_GT(px.CountColor(RECT{45, 45, 75, 75}, RGB(255, 0, 0)), 150) << "a 3-pixel outline";
    EXPECT_EQ(px.At(71, 60), kWhite);
}

TEST(Gdi, HatchedBrushInOpaqueModeFillsTheBackgroundFirst) {
    plat::Pixels px = PaintAndGrab([](CDC& dc) {
        CBrush hatch(HS_DIAGCROSS, RGB(200, 0, 0));
        // The background mode is still the default OPAQUE here, so this colour fills the gaps
        // between the hatch lines.
        dc.SetBkColor(RGB(255, 255, 0));
        RECT r{0, 0, 100, 100};
        dc.FillRect(&r, &hatch);
        // From here the gaps keep the frame's white, which the last count looks for.
        dc.SetBkMode(TRANSPARENT);
        RECT r2{100, 0, 200, 100};
        dc.FillRect(&r2, &hatch);
    });
    const RECT opaque{0, 0, 100, 100}, transparent{100, 0, 200, 100};
    EXPECT_GT(px.CountColor(opaque, RGB(200, 0, 0)), 500);
    EXPECT_GT(px.CountColor(opaque, RGB(255, 255, 0)), 5000);
    EXPECT_EQ(px.CountColor(opaque, kWhite), 0);
    EXPECT_GT(px.CountColor(transparent, kWhite), 5000);
}

TEST(Gdi, ObjectWithoutHandleIsNotSelected) {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBrush solid(RGB(1, 2, 3));
    mem.SelectObject(&solid);
    CBrush none;
    // A brush without a handle is refused with a null result and the DC keeps its current one; the
    // next two checks see solid still selected.
    EXPECT_EQ(mem.SelectObject(&none), nullptr);
    EXPECT_EQ(mem.GetCurrentBrush(), &solid);
    EXPECT_EQ(mem.SelectStockObject(WHITE_BRUSH), static_cast<CGdiObject*>(&solid));
}

TEST(Gdi, InvalidationDuringPaintGivesExactlyOneMorePaint) {
    auto* f = new PaintFrame(nullptr);
    plat::PumpMessages();
    const int before = f->paints;
    // Lets only one paint invalidate again; without it each paint would ask for another and the
    // count would never settle.
    bool once = true;
    f->duringPaint = [&]() {
        if (once) {
            once = false;
            f->Invalidate();
        }
    };
    f->Invalidate();
    plat::PumpMessages(50);
    // One paint for the Invalidate below the callback and one for the Invalidate inside it. The
    // second pump shows that no third follows.
    EXPECT_EQ(f->paints, before + 2);
    plat::PumpMessages(50);
    EXPECT_EQ(f->paints, before + 2);
    f->DestroyWindow();
}

TEST(Gdi, UpdateWindowPaintsAtOnce) {
    auto* f = new PaintFrame(nullptr);
    plat::PumpMessages();
    const int before = f->paints;
    // Pumping has already used up the first paint, so no area is invalid and this call must do
    // nothing.
    f->UpdateWindow();
    EXPECT_EQ(f->paints, before) << "nothing to paint";
    RECT r{0, 0, 10, 10};
    f->InvalidateRect(&r);
    // No messages are pumped between this call and the check, so the paint has to happen inside
    // UpdateWindow itself.
    f->UpdateWindow();
    EXPECT_EQ(f->paints, before + 1);
    f->DestroyWindow();
}

TEST(Gdi, WorkerInvalidationIsQueuedToTheGuiThread) {
    auto* f = new PaintFrame(nullptr);
    plat::PumpMessages();
    const int before = f->paints;
    const HWND h = f->m_hWnd;
    // The worker uses only the window handle, not the frame object. The GUI thread waits in join
    // without pumping messages, so the call must return without waiting for a paint; the paint
    // comes with the pump afterwards.
    std::thread([h]() { InvalidateRect(h, nullptr, TRUE); }).join();
    plat::PumpMessages(50);
    EXPECT_EQ(f->paints, before + 1);
    f->DestroyWindow();
}

TEST(Gdi, MemoryBitmapBlitsThroughBothMappings) {
    plat::Pixels px = PaintAndGrab([](CDC& dc) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dc, 20, 10);
        // The earlier bitmap is kept and selected back below, so that bmp is no longer in use by
        // mem when it is destroyed.
        CBitmap* old = mem.SelectObject(&bmp);
        RECT top{0, 0, 20, 5}, bottom{0, 5, 20, 10};
        mem.FillSolidRect(&top, RGB(255, 0, 0));
        mem.FillSolidRect(&bottom, RGB(0, 0, 255));
        dc.BitBlt(100, 100, 20, 10, &mem, 0, 0, SRCCOPY);
        // Doubles the picture to 40 x 20, so its colours meet at y 110: the checks at y 105 and
        // 115 fall in the red and the blue half.
        dc.StretchBlt(200, 100, 40, 20, &mem, 0, 0, 20, 10, SRCCOPY);
        mem.SelectObject(old);
    });
    EXPECT_EQ(px.At(105, 101), RGB(255, 0, 0));
    EXPECT_EQ(px.At(105, 108), RGB(0, 0, 255));
    // The unscaled copy covers x 100 to 119, so this is the first column past it.
    EXPECT_EQ(px.At(120, 105), kWhite);
    EXPECT_EQ(px.At(235, 105), RGB(255, 0, 0));
    EXPECT_EQ(px.At(235, 115), RGB(0, 0, 255));
}

TEST(Gdi, DrawTextWrapsAndAlignsInItsRectangle) {
    CString text("Příliš žluťoučký kůň úpěl ďábelské ódy");
    int lines = 0, oneLine = 0;
    plat::Pixels px = PaintAndGrab([&](CDC& dc) {
        CFont font;
        font.CreatePointFont(100, "Arial CE");
        dc.SelectObject(&font);
        RECT calc{10, 10, 110, 10};
        // DrawText returns the height of the text, not a number of lines, and with DT_CALCRECT it
        // measures without drawing.
        lines = dc.DrawText(text, &calc, DT_WORDBREAK | DT_CALCRECT);
        RECT single{0, 0, 1000, 0};
        oneLine = dc.DrawText(CString("A"), &single, DT_SINGLELINE | DT_CALCRECT);
        RECT r{10, 10, 110, 200};
        dc.DrawText(text, &r, DT_WORDBREAK);
        RECT right{200, 10, 390, 40};
        dc.DrawText(CString("1 234,50"), &right, DT_RIGHT | DT_SINGLELINE);
    });
    // Both values are heights, so this asks for at least three wrapped lines.
    EXPECT_GE(lines, 3 * oneLine);
    // The search reaches past the limit of 110 so that overflowing text would show, yet stops at
    // 150 before the right-aligned amount.
    RECT wrapped = px.InkBounds(RECT{0, 0, 150, 400}, kWhite);
    EXPECT_LE(wrapped.right, 110);
    RECT amount = px.InkBounds(RECT{150, 0, 400, 60}, kWhite);
    EXPECT_NEAR(amount.right, 390, 2);
}

} // namespace
