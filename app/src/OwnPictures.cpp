// The program's own pictures as bitmap files.
#include "app/OwnPictures.h"

#include <cstdint>
#include <functional>

namespace QuorvelUniDLL {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A bottom-up 24-bit bitmap file whose pixel (x, y), y counted from the top, is pixel(x, y).
std::string BitmapFile(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    std::string out;
    out.reserve(54 + dataBytes);
    out += "BM";
    Put32(out, 54 + dataBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, dataBytes);
    Put32(out, 3780); // 96 dpi in pixels per metre
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            out.push_back(static_cast<char>(c.b));
            out.push_back(static_cast<char>(c.g));
            out.push_back(static_cast<char>(c.r));
        }
        out.append(rowBytes - static_cast<uint32_t>(width) * 3, '\0');
    }
    return out;
}

// The letters of the name, 5 x 7 cells each, one row a line of text.
const char* const kName[7][7] = {
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}, // Q
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // U
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // O
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, // R
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}, // V
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, // E
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}, // L
};

// True when (x, y) lies on the name drawn with its top left corner at (left, top) in cells of
// `cell` pixels, one blank column between the letters.
bool OnName(int x, int y, int left, int top, int cell) {
    if (x < left || y < top)
        return false;
    const int column = (x - left) / cell, row = (y - top) / cell;
    const int letter = column / 6, inLetter = column % 6;
    if (letter >= 7 || row >= 7 || inLetter >= 5)
        return false;
    return kName[letter][row][inLetter] == '#';
}

uint8_t Mix(int from, int to, int step, int steps) {
    return static_cast<uint8_t>(from + (to - from) * step / (steps > 0 ? steps : 1));
}

} // namespace

std::string SplashPictureBmp() {
    const int width = 382, height = 249, cell = 7;
    const int nameLeft = (width - 41 * cell) / 2, nameTop = 70;
    return BitmapFile(width, height, [&](int x, int y) -> Rgb {
        if (y >= 205 && y < 240)
            return {255, 255, 255};
        if (OnName(x, y, nameLeft, nameTop, cell))
            return {255, 255, 255};
        if (OnName(x - 3, y - 3, nameLeft, nameTop, cell))
            return {10, 30, 70};
        if (y >= 150 && y < 153 && x >= nameLeft && x < width - nameLeft)
            return {240, 180, 40};
        return {Mix(20, 70, y, height), Mix(60, 130, y, height), Mix(130, 200, y, height)};
    });
}

std::string LogoPictureBmp() {
    const int width = 160, height = 60, cell = 3;
    const int nameLeft = (width - 41 * cell) / 2, nameTop = 12;
    return BitmapFile(width, height, [&](int x, int y) -> Rgb {
        if (OnName(x, y, nameLeft, nameTop, cell))
            return {20, 60, 130};
        if (y >= 42 && y < 45 && x >= nameLeft && x < width - nameLeft)
            return {240, 180, 40};
        return {255, 255, 255};
    });
}

} // namespace QuorvelUniDLL
