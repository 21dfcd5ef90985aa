/*
 * Checks the BMP reader against files built byte by byte. A test fills a BmpSpec, BuildBmp turns
 * it into bytes, WriteFixture stores them under a relative name and hands that name on to
 * ReadBmpFile. Header fields are written as stated, even where they contradict the data, which is
 * how the damaged and odd files are made. Pixels are then compared through PixelAt, whose y counts
 * from the top row whichever way the file stores its rows. The last two tests need no file and
 * check plain values.
 */
#include "ui/PictureFiles.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/files.h"

namespace {

void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
// Overwrites four bytes, lowest first as BMP stores its integers; at + 3 must already lie inside
// the string, since nothing is appended.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The defaults describe an uncompressed 2 x 2 picture with 24 bits per pixel, so a test sets only
// the fields it is about. The caller keeps palette, pixels and header fields consistent, or leaves
// them inconsistent on purpose.
struct BmpSpec {
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bitCount = 24;
    uint32_t headerSize = 40;
    uint32_t compression = 0;
    uint32_t imageSize = 0;        // written as stated
    uint32_t colorsUsed = 0;       // written as stated
    std::vector<COLORREF> palette; // entries written into the file
    std::string pixels;            // written after the palette
    int32_t pixelOffsetDelta = 0;  // added to the true offset of the pixels
};

std::string BuildBmp(const BmpSpec& b) {
    // Room for at least 40 header bytes is made even when headerSize is smaller, because the
    // writes below reach offset 49. The resize afterwards cuts the surplus: headerSize 12 starts
    // with 54 bytes and ends with 26.
    std::string s(14 + (b.headerSize > 40 ? b.headerSize : 40), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 14, b.headerSize);
    Put32(s, 18, static_cast<uint32_t>(b.width));
    // A negative height keeps its bit pattern: -2 is stored as 0xFFFFFFFE, which marks top-down
    // rows.
    Put32(s, 22, static_cast<uint32_t>(b.height));
    Put16(s, 26, 1);
    Put16(s, 28, b.bitCount);
    Put32(s, 30, b.compression);
    Put32(s, 34, b.imageSize);
    Put32(s, 46, b.colorsUsed);
    s.resize(14 + b.headerSize);
    for (COLORREF c : b.palette) {
        // File entries run blue, green, red, zero, the reverse of COLORREF's byte order, so RED
        // becomes 00 00 FF 00.
        s += static_cast<char>(GetBValue(c));
        s += static_cast<char>(GetGValue(c));
        s += static_cast<char>(GetRValue(c));
        s += '\0';
    }
    // Must come after the palette and before the pixels, as the current size is the pixel offset:
    // with three palette entries 14 + 40 + 12 = 66. The total size at offset 2 has to wait until
    // the pixels are in.
    Put32(s, 10, static_cast<uint32_t>(s.size() + b.pixelOffsetDelta));
    s += b.pixels;
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    return s;
}

CString WriteFixture(const char* name, const std::string& bytes) {
    CFile f;
    EXPECT_TRUE(f.Open(name, CFile::modeCreate | CFile::modeWrite));
    // Empty input still leaves a file of zero length on disk, which the "empty file" case needs.
    if (!bytes.empty())
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    f.Close();
    return CString(name);
}

const COLORREF RED = RGB(255, 0, 0), GREEN = RGB(0, 255, 0), BLUE = RGB(0, 0, 255),
               WHITE = RGB(255, 255, 255);

// 24-bit rows bottom-up, each padded to 4 bytes: pixel (x, y) given top-down.
std::string Rows24(const std::vector<std::vector<COLORREF>>& topDownRows) {
    std::string s;
    // The index is unsigned, so it is tested before it is decremented; a condition of r >= 0 would
    // never end the loop.
    for (size_t r = topDownRows.size(); r-- > 0;) {
        std::string row;
        for (COLORREF c : topDownRows[r]) {
            row += static_cast<char>(GetBValue(c));
            row += static_cast<char>(GetGValue(c));
            row += static_cast<char>(GetRValue(c));
        }
        // Two pixels take 6 bytes and are filled to 8, three take 9 and are filled to 12.
        while (row.size() % 4)
            row += '\0';
        s += row;
    }
    return s;
}

TEST(PictureFilesTest, ReadsEightBitPaletteBitmap) {
    BmpSpec spec;
    spec.bitCount = 8;
    spec.colorsUsed = 3;
    spec.palette = {RED, GREEN, BLUE};
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    spec.pixels = std::string("\x02\x00\x00\x00\x00\x01\x00\x00", 8); // bottom row 2 0, top row 0 1
    BmpImage img;
    ASSERT_TRUE(ReadBmpFile(WriteFixture("pal8.bmp", BuildBmp(spec)), img));
    EXPECT_EQ(2, img.width);
    EXPECT_EQ(2, img.height);
    EXPECT_EQ(3u, img.palette.size());
    EXPECT_EQ(RED, img.PixelAt(0, 0));
    EXPECT_EQ(GREEN, img.PixelAt(1, 0));
    EXPECT_EQ(BLUE, img.PixelAt(0, 1));
    EXPECT_EQ(RED, img.PixelAt(1, 1));
}

TEST(PictureFilesTest, ZeroUsedColoursMeansTheFullPalette) {
    BmpSpec spec;
    spec.bitCount = 8;
    spec.colorsUsed = 0;
    spec.palette.assign(256, WHITE);
    spec.palette[200] = BLUE;
    // 0xC8 is palette index 200 and the first byte of the bottom row, so the blue pixel is
    // expected at (0, 1).
    spec.pixels = std::string("\xC8\x00\x00\x00\x00\x00\x00\x00", 8);
    BmpImage img;
    ASSERT_TRUE(ReadBmpFile(WriteFixture("pal0.bmp", BuildBmp(spec)), img));
    EXPECT_EQ(256u, img.palette.size());
    EXPECT_EQ(BLUE, img.PixelAt(0, 1));
    EXPECT_EQ(WHITE, img.PixelAt(0, 0));
}

TEST(PictureFilesTest, ReadsTwentyFourBitRowsWithZeroImageSize) {
    BmpSpec spec;
    spec.width = 3;
    spec.imageSize = 0;
    spec.pixels = Rows24({{RED, GREEN, BLUE}, {WHITE, BLUE, RED}});
    BmpImage img;
    ASSERT_TRUE(ReadBmpFile(WriteFixture("rgb24.bmp", BuildBmp(spec)), img));
    // 3 pixels x 3 bytes = 9, rounded up to the next multiple of 4.
    EXPECT_EQ(12, img.stride);
    EXPECT_EQ(BLUE, img.PixelAt(2, 0));
    EXPECT_EQ(WHITE, img.PixelAt(0, 1));
    EXPECT_EQ(RED, img.PixelAt(2, 1));
    // Column 3 is one past the right edge and reads as 0, not as an error.
    EXPECT_EQ(0u, img.PixelAt(3, 0));
}

TEST(PictureFilesTest, SkipsTheRestOfALongerInformationHeader) {
    BmpSpec spec;
    // The pixels now start at 14 + 124 = 138, so a reader assuming 40 header bytes would look 84
    // bytes too early.
    spec.headerSize = 124;
    spec.pixels = Rows24({{GREEN, RED}, {BLUE, WHITE}});
    BmpImage img;
    ASSERT_TRUE(ReadBmpFile(WriteFixture("v5.bmp", BuildBmp(spec)), img));
    EXPECT_EQ(GREEN, img.PixelAt(0, 0));
    EXPECT_EQ(WHITE, img.PixelAt(1, 1));
}

TEST(PictureFilesTest, ReadsTopDownRows) {
    BmpSpec spec;
    spec.height = -2;
    // Rows24 reverses the rows it is given, so the bottom row is passed first to get the top row
    // first in the file.
    spec.pixels = Rows24({{BLUE, WHITE}, {GREEN, RED}}); // stored top row first
    BmpImage img;
    ASSERT_TRUE(ReadBmpFile(WriteFixture("topdown.bmp", BuildBmp(spec)), img));
    EXPECT_TRUE(img.topDown);
    EXPECT_EQ(GREEN, img.PixelAt(0, 0));
    EXPECT_EQ(WHITE, img.PixelAt(1, 1));
}

TEST(PictureFilesTest, MissingPixelDataStaysBlack) {
    BmpSpec shortData;
    // One row of two pixels is exactly 8 bytes, where the picture needs 16. Rows are stored
    // bottom-up, so the row present is the bottom one: (0, 1) is red and (0, 0) stays black.
    shortData.pixels = Rows24({{RED, RED}}).substr(0, 8); // half of the two rows
    BmpSpec pastEnd;
    pastEnd.pixels = Rows24({{RED, RED}, {RED, RED}});
    pastEnd.pixelOffsetDelta = 1000;
    BmpSpec hugeImageSize;
    hugeImageSize.imageSize = 0x7FFFFFFF;
    hugeImageSize.pixels = Rows24({{RED, GREEN}, {BLUE, WHITE}});
    for (const auto& [name, spec] : {std::pair<const char*, BmpSpec>{"short.bmp", shortData},
                                     {"pastend.bmp", pastEnd},
                                     {"hugesize.bmp", hugeImageSize}}) {
        BmpImage img;
        ASSERT_TRUE(ReadBmpFile(WriteFixture(name, BuildBmp(spec)), img)) << name;
        // The buffer has its full size, 8 x 2 = 16 bytes, whatever the file really holds or states
        // as its image size.
        EXPECT_EQ(static_cast<size_t>(img.stride * img.height), img.bits.size()) << name;
    }
    BmpImage img;
    // Reads again the files the loop has just written; img is reused, so the second read must
    // replace the first one's result.
    ASSERT_TRUE(ReadBmpFile("short.bmp", img));
    EXPECT_EQ(RED, img.PixelAt(0, 1));
    EXPECT_EQ(0u, img.PixelAt(0, 0));
    ASSERT_TRUE(ReadBmpFile("hugesize.bmp", img));
    EXPECT_EQ(WHITE, img.PixelAt(1, 1));
}

TEST(PictureFilesTest, RefusesFilesItCannotReadSafely) {
    BmpSpec good;
    good.pixels = Rows24({{RED, RED}, {RED, RED}});
    const std::string goodBytes = BuildBmp(good);

    struct Bad {
        const char* what;
        std::string bytes;
    };
    std::vector<Bad> cases;
    cases.push_back({"10 bytes", goodBytes.substr(0, 10)});
    cases.push_back({"file header only", goodBytes.substr(0, 14)});
    // Leaves 26 of the 40 bytes of the information header.
    cases.push_back({"cut information header", goodBytes.substr(0, 40)});
    cases.push_back({"empty file", ""});
    std::string notBm = goodBytes;
    notBm[0] = 'X';
    cases.push_back({"not BM", notBm});
    // Each change works on a fresh copy of the good picture, so a case differs from a readable
    // file only in what its lambda sets.
    auto with = [&](auto change) {
        BmpSpec s = good;
        change(s);
        return BuildBmp(s);
    };
    cases.push_back({"RLE compressed", with([](BmpSpec& s) { s.compression = 1; })});
    cases.push_back({"bit count 7", with([](BmpSpec& s) { s.bitCount = 7; })});
    cases.push_back({"zero width", with([](BmpSpec& s) { s.width = 0; })});
    cases.push_back({"negative width", with([](BmpSpec& s) { s.width = -5; })});
    cases.push_back({"zero height", with([](BmpSpec& s) { s.height = 0; })});
    // A row takes 180000 bytes, so the whole would need 10.8 billion, more than 32 bits can count.
    cases.push_back({"huge dimensions", with([](BmpSpec& s) {
                         s.width = 60000;
                         s.height = 60000;
                     })});
    // This height has no positive counterpart in 32 bits, so it cannot simply be negated as other
    // top-down heights can.
    cases.push_back({"smallest int height", with([](BmpSpec& s) { s.height = INT32_MIN; })});
    cases.push_back({"core header", with([](BmpSpec& s) { s.headerSize = 12; })});
    // 256 entries of 4 bytes are stated and none written; the pixels are cleared so that their
    // bytes cannot pass for entries.
    cases.push_back({"palette cut short", with([](BmpSpec& s) {
                         s.bitCount = 8;
                         s.colorsUsed = 256;
                         s.pixels.clear();
                     })});
    int i = 0;
    for (const Bad& c : cases) {
        const CString name = CString("bad") + CString(std::to_string(i++)) + ".bmp";
        BmpImage img;
        EXPECT_FALSE(ReadBmpFile(WriteFixture(name, c.bytes), img)) << c.what;
        // A refusal must also leave the image empty, not half filled with the header's values.
        EXPECT_TRUE(img.bits.empty()) << c.what;
        EXPECT_EQ(0, img.width) << c.what;
    }
    BmpImage img;
    EXPECT_FALSE(ReadBmpFile("missing.bmp", img));
}

TEST(PictureFilesTest, JpegExtensionIsThatOfTheFileName) {
    EXPECT_TRUE(HasJpegExtension("logo.JPG"));
    EXPECT_TRUE(HasJpegExtension("C:\\obr\\logo.jpeg"));
    // A .jpg in a directory name must not count, nor may a bare "jpg" without its dot.
    EXPECT_FALSE(HasJpegExtension("/home/j.jpg/logo.png"));
    EXPECT_FALSE(HasJpegExtension("C:\\x.jpg\\logo"));
    EXPECT_FALSE(HasJpegExtension("jpg"));
}

} // namespace

TEST(PictureFilesTest, PictureExtentIsPointsPerPixelScaledByTheResolutions) {
    struct Case {
        int pixels;
        double k; // drawing resolution / picture resolution
        int tenthsOfMm;
    };
    // The 141.04 for 40 pixels means 3.526 tenths of a millimetre per point. So 300 / 0.32 = 937.5
    // points give 3305.6, cut to 3305, and 120 / 1.25 = 96 points give 338.5, cut to 338.
    const Case cases[] = {
        {240, 96.0 / 96, 846},   // 84.6 mm, as the PDF draws 240 points
        {40, 96.0 / 96, 141},    // truncated, not rounded (141.04)
        {300, 96.0 / 300, 3305}, // k below 1 enlarges
        {120, 120.0 / 96, 338},  // k above 1 reduces
        {0, 1.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureExtent(c.pixels, c.k), c.tenthsOfMm) << c.pixels << " at " << c.k;
}
