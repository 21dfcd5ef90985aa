#pragma once
// The shared drawing objects: screen and print fonts, colours, pens and brushes named by index,
// and the screen's measurements. Screen fonts shrink with the screen factor on small or dense
// screens. An instance never changes after construction; windows read its members directly.

#include "plat/cstring.h"
#include "plat/gdi.h"

namespace QuorvelUniDLL {

class QuorvelGDI {
public:
    enum { SCREEN_FONTS = 25, PRINT_FONTS = 13, COLORS = 34, PENS = 6, BRUSHES = 29 };

    // Reads the screen through the main window (the screen itself when there is none).
    QuorvelGDI();
    // For the splash window before the main window exists: the size is given, both resolutions
    // are 1 and the millimetre measurements and the scale stay zero.
    QuorvelGDI(int screenWidth, int screenHeight);
    virtual ~QuorvelGDI();
    QuorvelGDI(const QuorvelGDI&) = delete;
    QuorvelGDI& operator=(const QuorvelGDI&) = delete;

    // The screen factor: 1.0, 0.75 or 0.65 by horizontal resolution (up to 110, up to 130,
    // above), times 0.75 on screens at most 1000 pixels wide.
    static double ScreenFactor(int logPixelsX, int screenWidth);

    CFont screenFonts[SCREEN_FONTS];
    CFont printFonts[PRINT_FONTS];
    COLORREF colors[COLORS];
    CPen pens[PENS];
    // Brush 6 is never created and has no handle.
    CBrush brushes[BRUSHES];
    int screenWidth = 0;
    int screenHeight = 0;
    int baseFontSize = 0;
    double mmPerPixelY = 0;
    double mmPerPixelX = 0;
    int logPixelsX = 0;
    int logPixelsY = 0;
    int screenWidthMm = 0;
    int screenHeightMm = 0;
    double scale = 0;

private:
    void Build();
};

// The operating system's name. On this platform a fixed text that names no Windows version, so
// code that looks for one takes its other path.
CString GetSystemVersionName();
// The name of a Windows version by its major and minor number; versions without a name give
// "nepodařilo se zjistit verzi opeačního systému".
CString SystemVersionName(int major, int minor);

} // namespace QuorvelUniDLL
