#pragma once
// The filter palette "  Zobrazit" at the invoice book's right edge: the period prompt, the payment
// states, the series, currency and customer filters, each group under a caption that shows the
// active filter.
//
// GUI thread. Created with new by the book; it deletes itself when its window is destroyed.
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"

namespace QuorvelUniDLL {

class WndKnihaFaktur;

enum PaletteCaption {
    PALETTE_PERIOD = 0,
    PALETTE_PAYMENT,
    PALETTE_SERIES,
    PALETTE_CURRENCY,
    PALETTE_CUSTOMER
};

// The caption colours: each group's own and the one of an active filter.
COLORREF PaletteGroupColour(int group);
constexpr COLORREF PALETTE_ACTIVE_COLOUR = RGB(255, 200, 120);

class WndPaletkaKnihaFaktur : public CFrameWnd {
public:
    explicit WndPaletkaKnihaFaktur(WndKnihaFaktur* book);

    // A caption's text in its group's colour, or in the active colour.
    void ShowCaption(int group, const CString& text, bool active);

    WndKnihaFaktur* book = nullptr;
    QuorvelCButton buttons[12];
    QuorvelCLabel captions[5];

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnDestroy() override;
};

} // namespace QuorvelUniDLL
