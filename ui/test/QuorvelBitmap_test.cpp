/*
 * Runs QuorvelBitmap on small files written by WriteBmp: loading and painting in a window, copying
 * to JPEG, and drawing by the stated resolution. PictureWnd paints its picture whenever it is
 * asked to repaint, and the test reads the result back from a grab of the window.
 */
#include "ui/QuorvelBitmap.h"

#include <string>

#include "TestOwner.h"
#include "plat/files.h"
#include "plat/image.h"
#include "store/TextHelpers.h"
#include "ui/PictureFiles.h"

using namespace QuorvelUniDLL;

namespace {

// A 2 x 2 bitmap file: 8-bit palette, top row red and green, bottom row blue and white; the
// resolution in pixels per metre (0: none stated).
void WriteBmp(const char* path, int pelsPerMeter) {
    std::string s(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B';
    s[1] = 'M';
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    // Plane count and bit count are 16-bit fields; the values 1 and 8 fit the low byte and the
    // high one is already zero.
    s[26] = 1;
    s[28] = 8;
    put32(38, static_cast<uint32_t>(pelsPerMeter));
    put32(42, static_cast<uint32_t>(pelsPerMeter));
    put32(46, 4);
    // Four entries in blue, green, red, zero order: index 0 is red, 1 green, 2 blue, 3 white.
    const unsigned char palette[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    s.append(reinterpret_cast<const char*>(palette), 16);
    // 54 header bytes + 16 palette bytes = offset 70.
    put32(10, static_cast<uint32_t>(s.size()));
    s += std::string("\x02\x03\x00\x00\x00\x01\x00\x00", 8);
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    f.Write(s.data(), static_cast<UINT>(s.size()));
    f.Close();
}

class PictureWnd : public CFrameWnd {
public:
    PictureWnd() { Create(nullptr, "Obrázek", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{30, 30, 330, 230}); }
    QuorvelBitmap picture;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        picture.PaintScaled(&dc);
    }
};

class BitmapTest : public WindowTest {};

TEST_F(BitmapTest, LoadedBitmapPaintsItsPixelsAtTheOrigin) {
    WriteBmp("logo.bmp", 0);
    auto* wnd = new PictureWnd();
    CClientDC dc(wnd);
    ASSERT_EQ(1, wnd->picture.LoadBmpFile(nullptr, dc.m_hDC, "logo.bmp"));
    EXPECT_EQ(2, wnd->picture.width);
    // The window was created visible before it had a picture, so it needs a repaint to show the
    // loaded one.
    wnd->Invalidate();
    plat::Pixels px = plat::Grab(wnd);
    EXPECT_EQ(RGB(255, 0, 0), px.At(0, 0));
    EXPECT_EQ(RGB(0, 255, 0), px.At(1, 0));
    EXPECT_EQ(RGB(0, 0, 255), px.At(0, 1));
    EXPECT_EQ(RGB(255, 255, 255), px.At(1, 1));
    // A failed load also drops the picture loaded before.
    EXPECT_EQ(0, wnd->picture.LoadBmpFile(nullptr, dc.m_hDC, "chybi.bmp"));
    EXPECT_EQ(nullptr, wnd->picture.section);
    wnd->DestroyWindow();
}

TEST_F(BitmapTest, JpegCopiesGoToTheCacheAndJpegsAreLeftAlone) {
    QuorvelBitmap b;
    // The dot in the directory name is the point: cutting the path at its first dot would produce
    // "j.jpg", which is checked below.
    CreateDirectory("j.novak");
    // 3780 pixels per metre x 0.0254 = 96 dots per inch.
    WriteBmp("j.novak\\logo.bmp", 3780);
    EXPECT_EQ(0, b.KonversionImgToJpg("j.novak\\logo.bmp"));
    const CString copy = JpegCopyPath("j.novak\\logo.bmp");
    EXPECT_EQ(1, FileExists(copy)) << copy;
    EXPECT_EQ(0, FileExists("j.jpg"));
    EXPECT_EQ(0, FileExists("j.novak\\logo.jpg"));
    // Decided by the extension; this test writes no such file.
    EXPECT_EQ(2, b.KonversionImgToJpg("logo.JPG"));
    EXPECT_EQ(-1, b.KonversionImgToJpg("chybi.png"));
}

TEST_F(BitmapTest, PictureWithoutResolutionIsNotDrawn) {
    QuorvelBitmap b;
    WriteBmp("bez.bmp", 0);
    WriteBmp("s96.bmp", 3780);
    auto* wnd = new PictureWnd();
    CClientDC dc(wnd);
    // With 0 pixels per metre there is nothing to scale by, so the call reports 0.
    EXPECT_EQ(0, b.DrawImageFile(dc.m_hDC, "bez.bmp", 10, 10));
    EXPECT_EQ(1, b.DrawImageFile(dc.m_hDC, "s96.bmp", 10, 10));
    wnd->DestroyWindow();
}

} // namespace
