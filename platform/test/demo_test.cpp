// A small window drawn the way the program's windows draw: a hatched desk, a panel, Czech texts
// in both faces, a right-aligned amount, lines and a rounded rectangle. Run with
// QV_DEMO_SHOW_MS set (scripts/screenshot.sh does) it stays on screen that long.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/wnd.h"

namespace {

const COLORREF kDesk = RGB(255, 255, 255);
const COLORREF kHatch = RGB(200, 200, 200);
const COLORREF kPanel = RGB(243, 242, 201);
const COLORREF kLine = RGB(237, 236, 176);
const COLORREF kFrame = RGB(172, 168, 153);
const COLORREF kBox = RGB(102, 204, 255);
const RECT kPanelRect{20, 20, 500, 260};
const RECT kAmountBox{260, 150, 480, 180};
const RECT kRound{40, 200, 240, 245};

class DemoWnd : public CFrameWnd {
public:
    DemoWnd() {
        hatch_.CreateHatchBrush(HS_DIAGCROSS, kHatch);
        panel_.CreateSolidBrush(kPanel);
        box_.CreateSolidBrush(kBox);
        thick_.CreatePen(PS_SOLID, 3, kLine);
        frame_.CreatePen(PS_SOLID, 1, kFrame);
        LOGFONT lf{};
        lf.lfHeight = 140;
        lf.lfWeight = 700;
        std::strcpy(lf.lfFaceName, "Times New Roman CE");
        title_.CreatePointFontIndirect(&lf);
        text_.CreatePointFont(100, "Arial CE");
        Create(nullptr, "Ukázka kreslení", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
               CRect(40, 40, 566, 346));
    }

    BOOL OnEraseBkgnd(CDC* dc) override {
        RECT r;
        GetClientRect(&r);
        dc->SetBkColor(kDesk);
        dc->SetBkMode(OPAQUE);
        dc->FillRect(&r, &hatch_);
        return TRUE;
    }

    void OnPaint() override {
        CPaintDC dc(this);
        CPen* oldPen = dc.SelectObject(&frame_);
        CBrush* oldBrush = dc.SelectObject(&panel_);
        dc.Rectangle(&kPanelRect);

        dc.SetBkMode(TRANSPARENT);
        CFont* oldFont = dc.SelectObject(&title_);
        dc.SetTextColor(RGB(51, 51, 0));
        dc.TextOut(40, 35, CString("Faktura – daňový doklad"));
        dc.SelectObject(&text_);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(40, 90, CString("Odběratel: Žluťoučký kůň, s. r. o."));
        dc.TextOut(40, 115, CString("Příliš úpěl ďábelské ódy"));

        dc.SelectObject(&thick_);
        dc.MoveTo(40, 80);
        dc.LineTo(480, 80);
        dc.SelectObject(&frame_);
        dc.MoveTo(260, 185);
        dc.LineTo(480, 185);

        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&kAmountBox);
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        dc.TextOut(kAmountBox.right - 6, kAmountBox.top + 6, CString("Celkem: 12 345,67 Kč"));
        dc.SetTextAlign(TA_LEFT | TA_TOP);

        dc.SelectObject(&box_);
        dc.RoundRect(kRound.left, kRound.top, kRound.right, kRound.bottom, 16, 16);
        dc.DrawText(CString("Uložit (F5)"), const_cast<RECT*>(&kRound),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);

        dc.SelectObject(oldFont);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }

private:
    CBrush hatch_, panel_, box_;
    CPen thick_, frame_;
    CFont title_, text_;
};

TEST(Demo, WindowDrawsLikeTheProgramsWindows) {
    auto* w = new DemoWnd();
    plat::PumpMessages();
    plat::Pixels px = plat::Grab(w);
    ASSERT_FALSE(px.Empty());
    EXPECT_TRUE(px.SavePng(std::string(QV_TEST_OUTPUT_DIR) + "/demo.png"));

    // The desk outside the panel is hatched on white.
    const RECT desk{0, 265, px.Width(), px.Height()};
    EXPECT_GT(px.CountColor(desk, kHatch), 100);
    EXPECT_GT(px.CountColor(desk, kDesk), 1000);
    // The panel is filled and framed.
    EXPECT_EQ(px.At(30, 180), kPanel);
    EXPECT_EQ(px.At(kPanelRect.left, 150), kFrame);
    EXPECT_EQ(px.At(kPanelRect.right - 1, 150), kFrame);
    // Texts in both faces leave ink on the panel.
    EXPECT_GT(px.CountInk(RECT{40, 35, 480, 75}, kPanel), 300);
    EXPECT_GT(px.CountInk(RECT{40, 90, 480, 135}, kPanel), 300);
    // The 3-pixel line.
    EXPECT_EQ(px.CountColor(RECT{100, 75, 101, 86}, kLine), 3);
    // The amount ends 6 pixels inside its box.
    RECT amount = px.InkBounds(
        RECT{kAmountBox.left + 2, kAmountBox.top + 2, kAmountBox.right - 2, kAmountBox.bottom - 2}, kPanel);
    EXPECT_NEAR(amount.right, kAmountBox.right - 6, 2);
    // The rounded rectangle: filled, its corner left to the panel, its caption centred.
    EXPECT_EQ(px.At(kRound.left + 20, kRound.top + 3), kBox);
    EXPECT_EQ(px.At(kRound.left, kRound.top), kPanel);
    RECT caption =
        px.InkBounds(RECT{kRound.left + 2, kRound.top + 2, kRound.right - 2, kRound.bottom - 2}, kBox);
    EXPECT_NEAR((caption.left + caption.right) / 2, (kRound.left + kRound.right) / 2, 3);

    if (const char* hold = std::getenv("QV_DEMO_SHOW_MS"))
        plat::PumpMessages(std::atoi(hold));
    w->DestroyWindow();
}

} // namespace
