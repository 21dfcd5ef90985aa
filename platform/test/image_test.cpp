// Pictures: loading, the resolution a file states, JPEG copies and drawing upright or flipped.
#include "plat/image.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/gdi.h"

namespace {

// Writes v at offset at with the lowest byte first, as BMP headers need: 3780 becomes C4 0E 00 00.
// The buffer must already hold at + 4 bytes, as the index is not checked.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A 2 x 2 BMP, 24 bits, rows bottom-up: top row red, bottom row blue.
void WriteBmp(const std::string& path, int32_t pixelsPerMeter) {
    // 54 bytes of headers, then two rows of 2 * 3 = 6 bytes, each padded to 8 because BMP rows end
    // on a multiple of four.
    std::vector<unsigned char> b(54 + 2 * 8, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    // A positive height means that the rows are stored bottom-up.
    Put32(b, 22, 2);
    b[26] = 1;
    b[28] = 24;
    Put32(b, 34, 16);
    Put32(b, 38, static_cast<uint32_t>(pixelsPerMeter));
    Put32(b, 42, static_cast<uint32_t>(pixelsPerMeter));
    // BMP stores a pixel as blue, green, red.
    const unsigned char blue[3] = {255, 0, 0}, red[3] = {0, 0, 255};
    for (int x = 0; x < 2; ++x) {
        std::copy(blue, blue + 3, b.begin() + 54 + x * 3); // bottom row first
        std::copy(red, red + 3, b.begin() + 54 + 8 + x * 3);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(Image, LoadsBmpWithTheResolutionItStates) {
    struct Case {
        int32_t perMeter;
        int dpi;
    };
    // 11811 pixels per metre * 0.0254 is 299.9994, so the result must be rounded, not cut, to
    // reach 300. A file that states 0 gives 0.
    const Case cases[] = {{3780, 96}, {11811, 300}, {0, 0}};
    for (const Case& c : cases) {
        WriteBmp("obrazek.bmp", c.perMeter);
        plat::Image img;
        ASSERT_TRUE(img.Load("obrazek.bmp"));
        EXPECT_EQ(img.Width(), 2);
        EXPECT_EQ(img.Height(), 2);
        EXPECT_EQ(img.ResolutionDpi(), c.dpi) << c.perMeter;
    }
}

TEST(Image, MissingOrBrokenFileFailsToLoad) {
    plat::Image img;
    EXPECT_FALSE(img.Load("neni.bmp"));
    std::ofstream("rozbity.png", std::ios::binary) << "not a picture";
    EXPECT_FALSE(img.Load("rozbity.png"));
    // After two failed loads the image is still empty, and saving it must fail as well.
    EXPECT_TRUE(img.IsNull());
    EXPECT_FALSE(img.SaveJpeg("nic.jpg"));
}

TEST(Image, JpegCopyLoadsAgainWithItsResolution) {
    WriteBmp("logo.bmp", 3780);
    plat::Image img;
    ASSERT_TRUE(img.Load("logo.bmp"));
    ASSERT_TRUE(img.SaveJpeg("logo kopie.jpg"));
    plat::Image copy;
    ASSERT_TRUE(copy.Load("logo kopie.jpg"));
    EXPECT_EQ(copy.Width(), 2);
    // The 3780 pixels per metre of the BMP, about 96 dpi, must survive the JPEG copy.
    EXPECT_EQ(copy.ResolutionDpi(), 96);
}

TEST(Image, DrawsUprightOrFlippedThroughTheDcMapping) {
    WriteBmp("barvy.bmp", 0);
    plat::Image img;
    ASSERT_TRUE(img.Load("barvy.bmp"));
    struct Case {
        bool flip;
        int mode; // 0 MM_TEXT; 1 MM_LOMETRIC, height downwards; 2 MM_LOMETRIC, height upwards
        COLORREF top;
    };
    // A height that points up on the device mirrors the picture, as StretchBlt does; flip undoes it.
    const Case cases[] = {{false, 0, RGB(255, 0, 0)}, {true, 0, RGB(0, 0, 255)},  {false, 1, RGB(255, 0, 0)},
                          {true, 1, RGB(0, 0, 255)},  {false, 2, RGB(0, 0, 255)}, {true, 2, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 40, 40));
        mem.SelectObject(&bmp);
        if (c.mode == 0)
            img.Draw(&mem, 0, 0, 38, 38, c.flip);
        mem.SetMapMode(MM_LOMETRIC); // 100 units = 38 pixels
        if (c.mode == 1)
            img.Draw(&mem, 0, 0, 100, -100, c.flip);
        // Starts at the lower edge and goes up 100 units, which covers the same device area as the
        // other modes.
        if (c.mode == 2)
            img.Draw(&mem, 0, -100, 100, 100, c.flip);
        // GetPixel takes logical coordinates, so the mapping returns to pixels before the checks.
        mem.SetMapMode(MM_TEXT);
        // Each source row fills about 19 of the 38 rows, so y 3 lies in the upper one and y 34 in
        // the lower.
        EXPECT_EQ(mem.GetPixel(10, 3), c.top) << c.flip << c.mode;
        EXPECT_NE(mem.GetPixel(10, 34), c.top) << c.flip << c.mode;
    }
}

} // namespace
