/*
 * Selections are not recorded as calls of their own: they update the current state, which Add
 * copies into each later call, so earlier records keep theirs. Calls and TextCall then search that
 * list.
 */
#include "RecordingSurface.h"

void RecordingSurface::SelectFont(CFont* font) {
    // A null or handleless font leaves the previous one in force; pens and brushes behave alike.
    if (font && font->GetSafeHandle())
        font->GetLogFont(&font_);
}

void RecordingSurface::SelectPen(CPen* pen) {
    LOGPEN lp{};
    if (pen && pen->GetSafeHandle() && pen->GetLogPen(&lp)) {
        penWidth_ = lp.lopnWidth.x;
        penColor_ = lp.lopnColor;
    }
}

void RecordingSurface::SelectBrush(CBrush* brush) {
    LOGBRUSH lb{};
    if (brush && brush->GetSafeHandle() && brush->GetLogBrush(&lb))
        brush_ = static_cast<int>(lb.lbColor);
}

void RecordingSurface::SelectStockObject(int index) {
    // An RGB colour is never negative as an int, so -2 cannot match a real brush; other stock
    // objects change nothing.
    if (index == HOLLOW_BRUSH)
        brush_ = -2;
}

void RecordingSurface::Add(const char* op, std::vector<int> v, std::string text) {
    DrawCall c;
    c.op = op;
    c.v = std::move(v);
    c.text = std::move(text);
    c.font = font_;
    c.penWidth = penWidth_;
    c.penColor = penColor_;
    c.brush = brush_;
    c.textColor = textColor_;
    calls.push_back(std::move(c));
}

std::vector<DrawCall> RecordingSurface::Calls(const std::string& op) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

const DrawCall* RecordingSurface::TextCall(const std::string& textUtf8) const {
    const std::string cp = plat::Utf8ToCp1250(textUtf8, '?');
    for (const DrawCall& c : calls)
        if ((c.op == "TextOut" || c.op == "DrawText") && c.text == cp)
            return &c;
    return nullptr;
}
