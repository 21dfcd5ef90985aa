#pragma once
// Pictures (BMP, JPEG, GIF, PNG): loading, their stored resolution, JPEG copies and drawing
// into a DC.

#include <memory>

#include "plat/afx.h"

class CDC;

namespace plat {

// Makes the image layer the picture converter of the core libraries' writers (InitPlatform
// calls it).
void InstallPictureConverter();

class Image {
public:
    Image();
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Loads a picture file (a program path, code page 1250); false when it cannot be read.
    bool Load(const char* path);
    bool IsNull() const;
    int Width() const;
    int Height() const;
    // Horizontal resolution stored in the file (BMP header, JFIF density, PNG pHYs), rounded to
    // dots per inch; 0 when the file states none.
    int ResolutionDpi() const;
    // Writes the picture as a JPEG file; false on failure.
    bool SaveJpeg(const char* path, int quality = 90) const;
    // Draws the picture stretched into the logical rectangle (x, y, w, h) of the DC; flip turns
    // it upside down (for DCs whose y axis points up).
    void Draw(CDC* dc, int x, int y, int w, int h, bool flip = false) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
