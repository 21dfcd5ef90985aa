#pragma once
// The owner-drawn push button of every window: its own background colour or brush, a pushed
// frame, a focus rectangle and centred text; it forwards command keys to its parent and can
// blink between two brushes, driven by a worker thread.

#include "plat/ctrl.h"
#include "plat/gdi.h"

namespace QuorvelUniDLL {

class QuorvelCButton : public CButton {
public:
    QuorvelCButton();

    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    // Starts the blink worker at the lowest priority with the blink fields set on the button.
    void StartBlink();
    // The worker's procedure; param is a BlinkJob allocated by StartBlink, deleted here. It
    // touches no window object: it posts the brush switches to the button's handle.
    static UINT BlinkThreadProc(LPVOID param);

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    HBRUSH backgroundBrush = nullptr; // not owned; fills the button instead of the colour
    RECT fillRect{0, 0, 0, 0};
    int keepFillRect = 0; // 1 keeps the fill rectangle between paints
    int painted = 0;
    int blinkCount = 0;
    DWORD secondPause = 0;
    DWORD firstPause = 0;
    HBRUSH firstBlinkBrush = nullptr;
    HBRUSH secondBlinkBrush = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace QuorvelUniDLL
