#pragma once
// A picture holder: reads Windows bitmap files with its own reader into a section and paints
// them; converts other picture files to JPEG copies and paints picture files sized by their
// stored resolution.

#include "plat/gdi.h"

namespace QuorvelUniDLL {

class QuorvelGDI;

class QuorvelBitmap : public CBitmap {
public:
    QuorvelBitmap();
    ~QuorvelBitmap() override;

    // Reads an uncompressed bitmap file into a section: 1 loaded, 0 failed (no section held).
    int LoadBmpFile(QuorvelGDI* gdi, HDC dc, const char* path);
    // Paints the section at the device origin in the DC's mapping.
    void PaintScaled(CDC* dc);
    // Paints the section with its top left corner at device point (800, 25).
    void DrawAtLogoPosition(CDC* dc);
    // Paints the section with its top left corner at a device point.
    void DrawAtDevicePoint(CDC* dc, POINT devicePoint);
    void FreeBitmap();
    // The JPEG encoder's class identifier (16 bytes) and index; the encoder always exists here.
    int GetKodekClass(void* classId16);
    // Writes a JPEG copy of a picture into the data folder's cache (JpegCopyPath): 2 when the
    // file already is a JPEG, 0 when the copy was written, -1 on failure.
    int KonversionImgToJpg(const CString& path);
    // Paints a picture file at (x, y) of a DC whose y axis points up, sized by the picture's
    // stored resolution: 1 drawn, 0 when the picture or the DC has no resolution.
    int DrawImageFile(HDC dc, const CString& path, int x, int y);

    int width = 0;
    int height = 0;
    BITMAP bitmap{};
    HBITMAP section = nullptr;
    QuorvelGDI* gdi = nullptr;

private:
    void PaintAt(CDC* dc, POINT devicePoint, bool fullMapping);
    CBitmap sectionObject_; // the section as a selectable object
};

} // namespace QuorvelUniDLL
