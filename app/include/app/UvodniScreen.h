#pragma once
// The start-up splash window: a borderless frame that paints the picture "quorvel.bmp" of the
// working folder and on which each start-up step writes one progress line. GUI thread only.
#include "plat/wnd.h"

namespace QuorvelUniDLL {

class QuorvelGDI;

class UvodniScreen : public CFrameWnd {
public:
    // Creates the window (not shown) at (250, 250)-(632, 499) with its own drawing objects.
    UvodniScreen();
    ~UvodniScreen() override;

    // Writes the text on the splash of the application's tool-window slot 0: the frame band is
    // filled and the text drawn into the text rectangle, replacing the line before. Nothing
    // happens without a splash.
    static void ShowProgress(const CString& text);
    // The same on this window with the given band and text rectangle; the line stays there when
    // the window is painted again.
    void WriteProgress(const CString& text, const RECT& frame, const RECT& textRect);

    QuorvelGDI* gdi = nullptr;

protected:
    void DrawProgress(CDC* dc);
    CString progressText;
    RECT progressFrame{0, 0, 0, 0}, progressTextRect{0, 0, 0, 0};

    void OnPaint() override;
    void PostNcDestroy() override;
};

} // namespace QuorvelUniDLL
