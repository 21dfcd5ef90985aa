#pragma once
// Small picture files written by the tests: PNG files of every colour type, depth and
// interlacing, and GIF files, each split into a left and a right half of two colours.

#include <cstdint>
#include <string>

#include "plat/cstring.h"

struct Rgba {
    uint8_t r, g, b, a;
};

struct PngSpec {
    int width = 40, height = 20;
    int bitDepth = 8;   // 8 or 16
    int colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha
    bool interlaced = false;
    int dpi = 96; // stated in a pHYs chunk; 0 writes none
    Rgba left{255, 0, 0, 255}, right{0, 0, 255, 255};
};

// A 40 x 20 PNG at 96 dpi of the depth, colour type and interlacing, red left and blue right
// unless told.
PngSpec PngOf(int bitDepth, int colourType, bool interlaced, Rgba left = Rgba{255, 0, 0, 255},
              Rgba right = Rgba{0, 0, 255, 255});

// The bytes of a PNG file; grey types take the red component as the grey value, a palette
// holds the two colours (with a tRNS chunk when the right one is not opaque).
std::string PngBytes(const PngSpec& spec);
// The bytes of a GIF file of two palette colours, without transparency.
std::string GifBytes(int width, int height, Rgba left, Rgba right);
// Writes bytes to a file of the disk; false when it cannot.
bool WriteBytes(const std::string& nativePath, const std::string& bytes);
// Writes the PNG file <folder>\<name>.png (program paths) and returns the PICTURE command that
// draws it with its top-left corner at (x, y); empty when the file cannot be written.
CString PngPictureCommand(const CString& folder, const char* name, const PngSpec& spec, int x, int y);
