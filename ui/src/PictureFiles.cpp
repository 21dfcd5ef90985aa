/*
 * Loads uncompressed BMP files into a BmpImage and answers small questions about picture paths and
 * sizes. ReadBmpFile opens the file and lets ReadBmp check the headers, load the palette and copy
 * the raw rows. The rows keep the file's own depth and order, and PixelAt decodes a single pixel
 * on demand. The wrappers around CFile turn its exceptions into return values.
 */
#include "ui/PictureFiles.h"

#include <cstring>

#include "plat/files.h"

namespace {

constexpr uint64_t MAX_BMP_BYTES = 256ull << 20;
constexpr int MAX_BMP_SIDE = 65535;

uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads up to count bytes; the number read, or -1 on a read error.
long ReadSome(CFile& file, void* buffer, UINT count) {
    try {
        return static_cast<long>(file.Read(buffer, count));
    } catch (CFileException&) {
        return -1;
    }
}

bool SeekTo(CFile& file, ULONGLONG offset) {
    try {
        file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
        return true;
    } catch (CFileException&) {
        return false;
    }
}

bool ReadBmp(CFile& file, BmpImage& img) {
    uint8_t fileHeader[14];
    if (ReadSome(file, fileHeader, sizeof fileHeader) != static_cast<long>(sizeof fileHeader))
        return false;
    if (U16(fileHeader) != 19778)
        return false; // "BM"
    const uint32_t pixelOffset = U32(fileHeader + 10);

    uint8_t info[40];
    if (ReadSome(file, info, sizeof info) != static_cast<long>(sizeof info))
        return false;
    const uint32_t headerSize = U32(info);
    const int32_t width = static_cast<int32_t>(U32(info + 4));
    const int32_t height = static_cast<int32_t>(U32(info + 8));
    const int bitCount = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const uint32_t imageSize = U32(info + 20);
    const uint32_t colorsUsed = U32(info + 32);
    if (headerSize < 40)
        return false;
    if (compression != 0)
        return false; // only uncompressed rows
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // A negative height marks rows stored top first. Bounding it on both sides also keeps the
    // negation below from overflowing.
    if (width <= 0 || width > MAX_BMP_SIDE || height == 0 || height < -MAX_BMP_SIDE || height > MAX_BMP_SIDE)
        return false;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // gives 4 units, so 16 bytes. 64-bit arithmetic keeps the total exact until the limit is
    // checked.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const int rows = height < 0 ? -height : height;
    const uint64_t sectionSize = stride * static_cast<uint64_t>(rows);
    if (sectionSize > MAX_BMP_BYTES)
        return false;
    if (headerSize > 40 && !SeekTo(file, 14ull + headerSize))
        return false;

    // Zero means the full table for the depth, so 4 bits give 16 entries; the cap at 256 bounds
    // the read.
    uint32_t paletteCount = colorsUsed;
    if (paletteCount == 0 && bitCount <= 8)
        paletteCount = 1u << bitCount;
    if (paletteCount > 256)
        paletteCount = 256;
    std::vector<uint8_t> palette(paletteCount * 4u);
    if (paletteCount > 0 && ReadSome(file, palette.data(), static_cast<UINT>(palette.size())) !=
                                static_cast<long>(palette.size()))
        return false;

    img.width = width;
    img.height = rows;
    img.bitCount = bitCount;
    img.topDown = height < 0;
    img.stride = static_cast<int>(stride);
    img.palette.clear();
    for (uint32_t i = 0; i < paletteCount; ++i)
        img.palette.push_back(RGB(palette[i * 4 + 2], palette[i * 4 + 1], palette[i * 4]));
    // The zero fill matters because the last read may come up short and still count as success:
    // pixels not read keep zero bits.
    img.bits.assign(static_cast<size_t>(sectionSize), 0);

    // The size in the header may be zero or too large; the cap keeps the read inside bits.
    uint64_t toRead = imageSize == 0 ? sectionSize : imageSize;
    if (toRead > sectionSize)
        toRead = sectionSize;
    if (!SeekTo(file, pixelOffset))
        return false;
    return ReadSome(file, img.bits.data(), static_cast<UINT>(toRead)) >= 0;
}

} // namespace

COLORREF BmpImage::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || bits.empty())
        return 0;
    // Bottom-up files hold the last row first: with height 10, y 0 is stored row 9.
    const int row = topDown ? y : height - 1 - y;
    const uint8_t* p = bits.data() + static_cast<size_t>(row) * stride;
    auto fromPalette = [&](unsigned index) -> COLORREF {
        return index < palette.size() ? palette[index] : 0;
    };
    switch (bitCount) {
    case 1:
        return fromPalette((p[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return fromPalette((p[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    case 8:
        return fromPalette(p[x]);
    case 16: {
        const unsigned v = U16(p + x * 2);
        // Repeating the top bits at the low end spreads 0..31 over 0..255: 31 gives 248 | 7 = 255,
        // and 16 gives 128 | 4 = 132.
        auto widen = [](unsigned five) { return static_cast<BYTE>((five << 3) | (five >> 2)); };
        return RGB(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
    }
    case 24:
        return RGB(p[x * 3 + 2], p[x * 3 + 1], p[x * 3]);
    case 32:
        return RGB(p[x * 4 + 2], p[x * 4 + 1], p[x * 4]);
    default:
        return 0;
    }
}

bool ReadBmpFile(const CString& path, BmpImage& out) {
    // Emptied first and filled only on success, so a failed call leaves neither an earlier nor a
    // half-read picture in out.
    out = BmpImage();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    BmpImage img;
    const bool ok = ReadBmp(file, img);
    file.Abort();
    if (ok)
        out = std::move(img);
    return ok;
}

namespace {

int FileNameStart(const CString& path) {
    const int slash = path.ReverseFind('/');
    const int backslash = path.ReverseFind('\\');
    const int colon = path.ReverseFind(':');
    int last = slash > backslash ? slash : backslash;
    if (colon > last)
        last = colon;
    return last + 1;
}

// The extension of the file name after its last dot; "" when the name has none.
CString FileNameExtension(const CString& path) {
    const CString name = path.Mid(FileNameStart(path));
    const int dot = name.ReverseFind('.');
    // A dot at position 0 starts no extension, so a file named .jpg has none.
    return dot > 0 ? name.Mid(dot + 1) : CString();
}

} // namespace

bool HasJpegExtension(const CString& path) {
    CString ext = FileNameExtension(path);
    ext.MakeLower();
    return ext == "jpg" || ext == "jpeg";
}

int PictureExtent(int pixels, double k) {
    // The cast drops the fraction: 300 pixels with k 2 give 528.906, so 528. The caller must keep
    // k from being zero.
    return static_cast<int>(pixels * 0.352604 / k * 10);
}
