#pragma once
// Picture files without a window: the reader of uncompressed Windows bitmap files that
// QuorvelBitmap paints from, which picture files already are JPEGs, and the size pictures are
// drawn at.

#include <cstdint>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

// A loaded bitmap: its palette and its pixel rows as the file holds them.
struct BmpImage {
    int width = 0;
    int height = 0;       // always positive
    int bitCount = 0;     // 1, 4, 8, 16, 24 or 32
    bool topDown = false; // the file stored the top row first
    int stride = 0;       // bytes per row, a multiple of 4
    std::vector<COLORREF> palette;
    std::vector<uint8_t> bits; // height * stride bytes

    // The colour of pixel (x, y), y = 0 the top row; 0 (black) outside the picture or for a
    // palette index beyond the palette.
    COLORREF PixelAt(int x, int y) const;
};

// Reads an uncompressed bitmap file ("BM", information header of 40 bytes or more). A palette
// stated with 0 used colours has 1 << bitCount entries (at most 256); an image size of 0 means
// the rows' full size; pixel data the file lacks stays black. Returns false for a file that is
// missing, shorter than its headers, not "BM", compressed, of an unknown bit count or of
// unreasonable dimensions; then out is left empty.
bool ReadBmpFile(const CString& path, BmpImage& out);

// True when the extension of the path's file name (after its last dot) is "jpg" or "jpeg" in
// any case.
bool HasJpegExtension(const CString& path);

// The drawn extent of a picture side in tenths of a millimetre: pixels x 0.352604 mm / k x 10,
// truncated, where k is the drawing resolution divided by the picture's (a picture whose stated
// resolution equals the screen's is drawn 0.352604 mm per pixel, as one pixel is one point in
// the PDF output).
int PictureExtent(int pixels, double k);
