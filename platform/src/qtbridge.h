#pragma once
// Conversions at the Qt boundary: code page 1250 texts, colours and rectangles.

#include <QColor>
#include <QRect>
#include <QString>

#include "plat/afx.h"
#include "plat/cstring.h"

class QFont;
struct LOGFONT;

namespace plat {

inline QString ToQt(const char* text, int length = -1) {
    QString out;
    if (!text)
        return out;
    if (length < 0)
        length = static_cast<int>(std::char_traits<char>::length(text));
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(QChar(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(text[i])))));
    return out;
}
inline QString ToQt(const CString& text) {
    return ToQt(text.GetString(), text.GetLength());
}
inline QString Utf8ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), int(text.size()));
}
inline std::string QtToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Characters without a code page 1250 byte become replacement.
inline CString FromQt(const QString& text, char replacement = '?') {
    std::string out;
    out.reserve(text.size());
    for (QChar ch : text) {
        int b = UnicodeToCp1250(ch.unicode());
        out += b < 0 ? replacement : static_cast<char>(b);
    }
    return CString(std::move(out));
}

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
// A Win32 rectangle (right and bottom exclusive) as a Qt one.
inline QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
inline RECT FromQRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The Qt font in which a window DC of the screen draws a logical font.
QFont ScreenQFont(const LOGFONT& lf);
// The font a control shows its text in: its own font, or for a control that got none the
// default font of controls. What the program measures with the same font in a DC is what the
// control draws.
QFont ControlQFont(HFONT font);
// The average character width in pixels of a control's font, as GetTextMetrics gives it.
double ControlAverageCharWidth(HFONT font);

} // namespace plat
