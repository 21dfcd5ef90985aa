/*
 * Builds complete PNG and GIF files in memory, byte by byte, so that the tests need no picture
 * files of their own. A PNG is assembled from checksummed chunks around one zlib stream of pixel
 * rows; a GIF gets hand-packed LZW codes that hardly compress. Both colour a pixel by whether its
 * column lies in the left or right half. PngPictureCommand writes such a PNG to disk and returns
 * the command that draws it.
 */
#include "TestPictures.h"

#include <fstream>
#include <vector>

#include <zlib.h>

#include "plat/files.h"

namespace {

// Appends the highest byte first, the order PNG requires for its numbers.
void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
// IEND therefore has length 0 but still a checksum over its name.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The samples of one pixel in the file's layout.
void AppendPixel(std::string& row, const PngSpec& s, const Rgba& c, bool rightHalf) {
    auto sample = [&](uint8_t v) {
        row += static_cast<char>(v);
        if (s.bitDepth == 16)
            row += static_cast<char>(v); // v * 257
    };
    switch (s.colourType) {
    case 0:
        sample(c.r);
        break;
    case 2:
        sample(c.r), sample(c.g), sample(c.b);
        break;
    case 3:
        // A palette pixel is one index byte whatever the bit depth, so a palette spec needs a
        // bitDepth of 8.
        row += static_cast<char>(rightHalf ? 1 : 0);
        break;
    case 4:
        sample(c.r), sample(c.a);
        break;
    default:
        sample(c.r), sample(c.g), sample(c.b), sample(c.a);
        break;
    }
}

// Filter-0 rows of the pixels (x0 + i * dx, y0 + j * dy) inside the picture.
void AppendRows(std::string& raw, const PngSpec& s, int x0, int y0, int dx, int dy) {
    // An interlace pass without pixels must add nothing, not even filter bytes. In a picture 4
    // pixels wide, the pass starting at column 4 is such a pass.
    if (x0 >= s.width || y0 >= s.height)
        return;
    for (int y = y0; y < s.height; y += dy) {
        raw += '\0';
        for (int x = x0; x < s.width; x += dx) {
            // The half is chosen by the column in the whole picture, not within the pass, so
            // interlaced and plain files show the same image.
            const bool right = x >= s.width / 2;
            AppendPixel(raw, s, right ? s.right : s.left, right);
        }
    }
}

} // namespace

PngSpec PngOf(int bitDepth, int colourType, bool interlaced, Rgba left, Rgba right) {
    PngSpec spec;
    spec.bitDepth = bitDepth;
    spec.colourType = colourType;
    spec.interlaced = interlaced;
    spec.left = left;
    spec.right = right;
    return spec;
}

std::string PngBytes(const PngSpec& s) {
    std::string out("\x89PNG\r\n\x1A\n", 8);
    std::string ihdr;
    Put32(ihdr, static_cast<uint32_t>(s.width));
    Put32(ihdr, static_cast<uint32_t>(s.height));
    ihdr += static_cast<char>(s.bitDepth);
    ihdr += static_cast<char>(s.colourType);
    ihdr += std::string(2, '\0');
    ihdr += static_cast<char>(s.interlaced ? 1 : 0);
    Chunk(out, "IHDR", ihdr);
    if (s.dpi > 0) {
        std::string phys;
        // PNG states resolution in pixels per metre, rounded here: 96 / 0.0254 is about 3779.5 and
        // becomes 3780.
        const uint32_t perMetre = static_cast<uint32_t>(s.dpi / 0.0254 + 0.5);
        Put32(phys, perMetre);
        Put32(phys, perMetre);
        phys += '\1';
        Chunk(out, "pHYs", phys);
    }
    // Index 0 is the left colour and index 1 the right, matching the indices AppendPixel writes.
    // PLTE must come before tRNS, and both before IDAT.
    if (s.colourType == 3) {
        const std::string plte{static_cast<char>(s.left.r),  static_cast<char>(s.left.g),
                               static_cast<char>(s.left.b),  static_cast<char>(s.right.r),
                               static_cast<char>(s.right.g), static_cast<char>(s.right.b)};
        Chunk(out, "PLTE", plte);
        if (s.right.a != 255 || s.left.a != 255)
            Chunk(out, "tRNS", std::string{static_cast<char>(s.left.a), static_cast<char>(s.right.a)});
    }
    std::string raw;
    if (!s.interlaced) {
        AppendRows(raw, s, 0, 0, 1, 1);
    } else {
        // The seven passes of Adam7: start column and row, column and row steps.
        static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        // All passes go one after another into the same buffer and are compressed as one stream.
        for (const auto& p : kPasses)
            AppendRows(raw, s, p[0], p[1], p[2], p[3]);
    }
    // compress needs room for the worst case and then sets size to the bytes really used; the
    // resize below cuts off the unused rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", std::string());
    return out;
}

std::string GifBytes(int width, int height, Rgba left, Rgba right) {
    std::string out = "GIF87a";
    auto put16 = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(width);
    put16(height);
    out += static_cast<char>(0x81); // a global table of 4 colours
    out += std::string(2, '\0');
    // The table was announced with 4 entries, so two black ones fill it up behind the two colours
    // in use.
    for (const Rgba& c : {left, right, Rgba{0, 0, 0, 255}, Rgba{0, 0, 0, 255}}) {
        out += static_cast<char>(c.r);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.b);
    }
    out += ',';
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    out += '\0';
    // Codes of 3 bits, the minimum code size 2: a clear code before every two pixels keeps the
    // table from growing to 4-bit codes.
    const int clear = 4, end = 5;
    std::vector<int> codes;
    for (int i = 0; i < width * height; ++i) {
        if (i % 2 == 0)
            codes.push_back(clear);
        codes.push_back(i % width >= width / 2 ? 1 : 0);
    }
    codes.push_back(end);
    std::string data;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        // Codes are packed from the lowest bit up. Starting empty, the codes 4, 1, 1 give 4 + 8 +
        // 64 = 76 in 9 bits: byte 76 goes out and one bit waits for the next code.
        acc |= static_cast<uint32_t>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            data += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        data += static_cast<char>(acc & 0xFF);
    out += '\2';
    // GIF data comes in blocks of at most 255 bytes, each after its length. A 40 x 20 picture has
    // 1201 codes, or 451 bytes, split into 255 and 196; the zero byte after the loop ends the
    // list.
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    out += ';';
    return out;
}

// A file that cannot be opened leaves the stream failed, so the write does nothing and the result
// is false.
bool WriteBytes(const std::string& nativePath, const std::string& bytes) {
    std::ofstream f(nativePath, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

CString PngPictureCommand(const CString& folder, const char* name, const PngSpec& spec, int x, int y) {
    // The command keeps this program path with its backslash; only the write goes through
    // NativePath.
    const CString path = folder + "\\" + name + ".png";
    if (!WriteBytes(plat::NativePath(path), PngBytes(spec)))
        return CString();
    CString command;
    command.Format("<đPICTURE(%d,%d,0,0=%s)", x, y, path.GetString());
    return command;
}
