#pragma once
// A surface that records the drawing calls of a pass together with the font, pen, brush and text
// colour in force at each call.

#include <string>
#include <vector>

#include "document/KmxSurface.h"

struct DrawCall {
    std::string op;     // "Rectangle", "TextOut", "MapMode", "StartPage" ...
    std::vector<int> v; // the call's numbers
    std::string text;   // text of TextOut and DrawText, path of DrawPicture (code page 1250)
    LOGFONT font{};     // the selected font
    int penWidth = -1;  // the selected pen's width, -1 before any pen
    COLORREF penColor = 0;
    int brush = -1; // the selected brush's colour, -2 for the hollow stock brush
    COLORREF textColor = 0;
};

class RecordingSurface : public KmxSurface {
public:
    void SetMapMode(int mode) override { Add("MapMode", {mode}); }
    void SetWindowOrg(int x, int y) override { Add("WindowOrg", {x, y}); }
    void SetWindowExt(int cx, int cy) override { Add("WindowExt", {cx, cy}); }
    void SetViewportExt(int cx, int cy) override { Add("ViewportExt", {cx, cy}); }
    void SelectFont(CFont* font) override;
    void SelectPen(CPen* pen) override;
    void SelectBrush(CBrush* brush) override;
    void SelectStockObject(int index) override;
    void SetTextColor(COLORREF color) override { textColor_ = color; }
    COLORREF GetBkColor() const override { return bkColor_; }
    void SetBkColor(COLORREF color) override {
        bkColor_ = color;
        Add("BkColor", {static_cast<int>(color)});
    }
    void SetBkMode(int mode) override { Add("BkMode", {mode}); }
    void SetTextAlign(UINT flags) override { Add("TextAlign", {static_cast<int>(flags)}); }
    int GetDeviceCaps(int index) const override {
        return index == LOGPIXELSX || index == LOGPIXELSY ? 600 : 0;
    }
    void MoveTo(int x, int y) override { Add("MoveTo", {x, y}); }
    void LineTo(int x, int y) override { Add("LineTo", {x, y}); }
    void Rectangle(int l, int t, int r, int b) override { Add("Rectangle", {l, t, r, b}); }
    void RoundRect(int l, int t, int r, int b, int w, int h) override {
        Add("RoundRect", {l, t, r, b, w, h});
    }
    void TextOut(int x, int y, const CString& text) override { Add("TextOut", {x, y}, text.str()); }
    void DrawText(const CString& text, const RECT& r, UINT format) override {
        Add("DrawText", {r.left, r.top, r.right, r.bottom, static_cast<int>(format)}, text.str());
    }
    int DrawPicture(const CString& path, int x, int y) override {
        Add("DrawPicture", {x, y}, path.str());
        return 1;
    }
    int StartDoc(const CString& name) override {
        Add("StartDoc", {}, name.str());
        return 1;
    }
    int StartPage() override {
        Add("StartPage", {});
        return 1;
    }
    int EndPage() override {
        Add("EndPage", {});
        return 1;
    }
    int EndDoc() override {
        Add("EndDoc", {});
        return 1;
    }

    // The calls of one kind, in order.
    std::vector<DrawCall> Calls(const std::string& op) const;
    // The first call of a kind whose text is the given one (UTF-8 converted), or nullptr.
    const DrawCall* TextCall(const std::string& textUtf8) const;

    std::vector<DrawCall> calls;

private:
    void Add(const char* op, std::vector<int> v, std::string text = std::string());

    LOGFONT font_{};
    int penWidth_ = -1;
    COLORREF penColor_ = 0;
    int brush_ = -1;
    COLORREF textColor_ = 0;
    COLORREF bkColor_ = RGB(255, 255, 255);
};
