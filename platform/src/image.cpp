/*
 * Loads picture files through Qt, keeps the pixels as 32-bit RGB with the resolution the file's
 * header states, and writes them as JPEG or draws them on a DC. Load reads the file once and uses
 * the same bytes twice: Qt decodes the pixels, while StatedDpi parses the density fields itself. A
 * failed load leaves the Image null, and saving and drawing then do nothing. File-to-file
 * conversion shares the read, decode and write helpers but bypasses Image, and ConvertPicture
 * reaches it only after InstallPictureConverter has run.
 */
#include "plat/image.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "gdiimpl.h"
#include "plat/files.h"
#include "plat/gdi.h"
#include "plat/picture.h"
#include "qtbridge.h"

namespace plat {

struct Image::Impl {
    QImage image;
    int dpi = 0;
};

namespace {

// Big-endian, as PNG stores its numbers; BMP needs Le32 instead. The caller checks that four bytes
// are there.
uint32_t Be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The resolution a picture file states in its header, in dots per inch; 0 when none.
int StatedDpi(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n >= 46 && b[0] == 'B' && b[1] == 'M') {
        // Signed, so a negative density counts as none. 2835 pixels per metre gives 2835 * 0.0254
        // = 72.009, hence 72.
        const double perMeter = static_cast<int32_t>(Le32(b + 38));
        return perMeter > 0 ? static_cast<int>(std::lround(perMeter * 0.0254)) : 0;
    }
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) {
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes are
        // the least one can take.
        for (size_t i = 8; i + 12 <= n;) {
            const uint32_t len = Be32(b + i);
            if (std::memcmp(b + i + 4, "pHYs", 4) == 0 && len >= 9 && i + 8 + 9 <= n) {
                const uint32_t x = Be32(b + i + 8);
                // The data holds x at 0, y at 4 and the unit at 8. Unit 1 is the metre (3780 gives
                // 96); otherwise the values are only an aspect ratio.
                return b[i + 16] == 1 ? static_cast<int>(std::lround(x * 0.0254)) : 0;
            }
            // pHYs has to come before the pixel data, so the search can end here.
            if (std::memcmp(b + i + 4, "IDAT", 4) == 0)
                break;
            i += 12 + static_cast<size_t>(len);
        }
        return 0;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        for (size_t i = 2; i + 4 <= n;) {
            if (b[i] != 0xFF)
                break;
            const unsigned marker = b[i + 1];
            const size_t len = (size_t(b[i + 2]) << 8) | b[i + 3];
            // The five bytes compared include the zero that ends the JFIF identifier. The two
            // version bytes follow, then the unit at i + 11 and the horizontal density at i + 12.
            if (marker == 0xE0 && i + 4 + 12 <= n && std::memcmp(b + i + 4, "JFIF", 5) == 0) {
                const unsigned units = b[i + 11];
                const unsigned x = (unsigned(b[i + 12]) << 8) | b[i + 13];
                if (units == 1)
                    return static_cast<int>(x);
                // Dots per centimetre: 118 * 2.54 = 299.72, hence 300.
                if (units == 2)
                    return static_cast<int>(std::lround(x * 2.54));
                return 0;
            }
            // Compressed data follows the start of scan, where segments can no longer be stepped
            // over by length.
            if (marker == 0xDA)
                break;
            // The length counts its own two bytes but not the two of the marker.
            i += 2 + len;
        }
    }
    return 0;
}

// The bytes of a picture file (a program path); false when it cannot be read.
bool ReadPictureBytes(const char* path, std::string& bytes) {
    if (!path)
        return false;
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// No format is passed, so Qt recognises it from the content and the file's extension plays no
// part.
bool Decode(const std::string& bytes, QImage& image) {
    return image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

bool WriteImage(const QImage& image, const CString& path, const char* format, int quality) {
    QImageWriter writer(QString::fromUtf8(NativePath(path).c_str()), QByteArray(format));
    writer.setQuality(quality);
    return writer.write(image);
}

// The converter the core libraries' writers use: JPEG copies as Image writes them, and 8-bit
// PNG copies that keep the picture's transparency.
bool ConvertPictureFile(const CString& from, const CString& to, PictureFormat format) {
    std::string bytes;
    QImage image;
    if (!ReadPictureBytes(from, bytes) || !Decode(bytes, image))
        return false;
    if (format == PictureFormat::Jpeg)
        return WriteImage(image.convertToFormat(QImage::Format_RGB32), to, "jpg", 90);
    // Either format has 8 bits per channel, so deeper pictures are reduced. The -1 below selects
    // Qt's default quality.
    const QImage::Format eight = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return WriteImage(image.convertToFormat(eight), to, "png", -1);
}

} // namespace

void InstallPictureConverter() {
    SetPictureConverter(&ConvertPictureFile);
}

Image::Image() : impl_(std::make_unique<Impl>()) {}
Image::~Image() = default;

bool Image::Load(const char* path) {
    // Cleared first, so a failed load does not leave the previous picture or its resolution
    // behind.
    impl_->image = QImage();
    impl_->dpi = 0;
    std::string bytes;
    QImage img;
    if (!ReadPictureBytes(path, bytes) || !Decode(bytes, img))
        return false;
    // The fixed format drops any alpha channel.
    impl_->image = img.convertToFormat(QImage::Format_RGB32);
    impl_->dpi = StatedDpi(bytes);
    return true;
}

bool Image::IsNull() const {
    return impl_->image.isNull();
}
int Image::Width() const {
    return impl_->image.width();
}
int Image::Height() const {
    return impl_->image.height();
}
int Image::ResolutionDpi() const {
    return impl_->dpi;
}

bool Image::SaveJpeg(const char* path, int quality) const {
    if (impl_->image.isNull() || !path)
        return false;
    return WriteImage(impl_->image, path, "jpg", quality);
}

void Image::Draw(CDC* dc, int x, int y, int w, int h, bool flip) const {
    if (!dc || impl_->image.isNull())
        return;
    // Through a memory DC, so the destination's mapping applies as for any bitmap.
    CDC mem;
    if (!mem.CreateCompatibleDC(dc))
        return;
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(dc, Width(), Height()))
        return;
    // The bitmap was created at the picture's own size, so replacing its pixels keeps the source
    // rectangle below valid. The flip swaps top and bottom.
    bmp.GetData()->surface->image = flip ? impl_->image.mirrored(false, true) : impl_->image;
    CBitmap* old = mem.SelectObject(&bmp);
    dc->StretchBlt(x, y, w, h, &mem, 0, 0, Width(), Height(), SRCCOPY);
    // bmp is declared after mem and so destroyed before it; it must not still be selected then.
    mem.SelectObject(old);
}

} // namespace plat
