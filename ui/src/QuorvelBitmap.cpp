/*
 * Holds one BMP picture as a 32-bit DIB section and paints it, and separately converts and draws
 * image files through plat::Image. LoadBmpFile has to succeed before the paint methods show
 * anything; they all end in PaintAt, which does nothing without a section. The conversion and
 * DrawImageFile work from a path and leave the loaded section alone.
 */
#include "ui/QuorvelBitmap.h"

#include <cstring>

#include "plat/files.h"
#include "plat/image.h"
#include "store/TextHelpers.h"
#include "ui/PictureFiles.h"

namespace QuorvelUniDLL {

QuorvelBitmap::QuorvelBitmap() = default;

QuorvelBitmap::~QuorvelBitmap() {
    FreeBitmap();
}

void QuorvelBitmap::FreeBitmap() {
    if (section)
        sectionObject_.DeleteObject();
    section = nullptr;
    bitmap = BITMAP{};
}

int QuorvelBitmap::LoadBmpFile(QuorvelGDI* g, HDC dc, const char* path) {
    gdi = g;
    // The old section goes before the new file is tried, so a failed load leaves nothing to paint.
    FreeBitmap();
    BmpImage img;
    if (!path || !ReadBmpFile(path, img))
        return 0;
    // The section is always 32 bits per pixel, top row first; the reader gives every pixel's
    // colour whatever the file's depth and row order.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = img.width;
    info.bmiHeader.biHeight = -img.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!made || !bits) {
        if (made)
            ::DeleteObject(made);
        return 0;
    }
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const COLORREF c = img.PixelAt(x, y);
            // Each pixel is packed as alpha, red, green, blue from the top byte down: RGB(10, 20,
            // 30) becomes 0xFF0A141E. Rows of 32-bit pixels need no padding, so y * width finds
            // the row.
            px[static_cast<size_t>(y) * img.width + x] =
                0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    // From here sectionObject_ owns the handle, and FreeBitmap deletes it.
    sectionObject_.Attach(made);
    section = made;
    width = img.width;
    height = img.height;
    sectionObject_.GetBitmap(&bitmap);
    return 1;
}

void QuorvelBitmap::PaintAt(CDC* dc, POINT devicePoint, bool fullMapping) {
    if (!dc || !section)
        return;
    SIZE size{width, height};
    dc->DPtoLP(&size);
    POINT origin = devicePoint;
    dc->DPtoLP(&origin);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    // BitBlt reads the source size in the memory DC's own units, so both DCs need the same
    // mapping. The map mode alone does not carry the extents of a scalable mode; fullMapping
    // copies those too, window before viewport as the isotropic mode requires.
    memory.SetMapMode(dc->GetMapMode());
    if (fullMapping) {
        memory.SetWindowExt(dc->GetWindowExt());
        memory.SetViewportExt(dc->GetViewportExt());
        memory.SetWindowOrg(0, 0);
    }
    CBitmap* old = memory.SelectObject(&sectionObject_);
    dc->BitBlt(origin.x, origin.y, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC can be neither deleted nor selected into another one.
    if (old)
        memory.SelectObject(old);
}

void QuorvelBitmap::PaintScaled(CDC* dc) {
    PaintAt(dc, POINT{0, 0}, true);
}

void QuorvelBitmap::DrawAtLogoPosition(CDC* dc) {
    DrawAtDevicePoint(dc, POINT{800, 25});
}

void QuorvelBitmap::DrawAtDevicePoint(CDC* dc, POINT devicePoint) {
    PaintAt(dc, devicePoint, false);
}

int QuorvelBitmap::GetKodekClass(void* classId16) {
    // The JPEG encoder of the picture layer; its identifier is the image/jpeg encoder's.
    static const unsigned char jpegEncoder[16] = {0x01, 0xF4, 0x7C, 0x55, 0x04, 0x1A, 0xD3, 0x11,
                                                  0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E};
    // The buffer must hold 16 bytes; with null nothing is copied and the result is still 1.
    if (classId16)
        std::memcpy(classId16, jpegEncoder, sizeof jpegEncoder);
    return 1;
}

int QuorvelBitmap::KonversionImgToJpg(const CString& path) {
    if (HasJpegExtension(path))
        return 2;
    plat::Image image;
    if (!image.Load(path))
        return -1;
    const CString copy = JpegCopyPath(path);
    // The result is not looked at, since the call also fails when the directory exists; SaveJpeg
    // decides the outcome.
    CreateDirectory("C:\\Cache");
    return image.SaveJpeg(copy) ? 0 : -1;
}

int QuorvelBitmap::DrawImageFile(HDC hdc, const CString& path, int x, int y) {
    KonversionImgToJpg(path);
    CDC* dc = CDC::FromHandle(hdc);
    plat::Image image;
    if (!dc || !image.Load(path))
        return 0;
    const int pictureDpi = image.ResolutionDpi();
    if (pictureDpi == 0)
        return 0;
    const int dcDpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dcDpiY = dc->GetDeviceCaps(LOGPIXELSY);
    if (dcDpiX == 0 || dcDpiY == 0)
        return 0;
    const double k = static_cast<double>(dcDpiX) / pictureDpi;
    const double g = static_cast<double>(dcDpiY) / pictureDpi;
    const int w = PictureExtent(image.Width(), k);
    const int h = PictureExtent(image.Height(), g);
    // With a 600 dpi DC and a 300 dpi picture both ratios are 2: x 1000 gives left 500, and y 2000
    // with h 528 gives top 472, so y marks the edge at top + h.
    const int left = static_cast<int>(x / k);
    const int top = static_cast<int>(y / g - h);
    image.Draw(dc, left, top, w, h, true);
    return 1;
}

} // namespace QuorvelUniDLL
