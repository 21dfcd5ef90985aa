#include "tabbedline.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QStringList>

namespace plat {

namespace {

const QChar ELLIPSIS(0x2026);

// The font at a share of its size.
QFont Scaled(const QFont& font, double share) {
    QFont smaller = font;
    if (font.pixelSize() > 0)
        smaller.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * share))));
    else
        smaller.setPointSizeF(std::max(1.0, font.pointSizeF() * share));
    return smaller;
}

double Width(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The cell's text fitted into the room: whole where it fits (its leading blanks given up first),
// else drawn smaller, a number as small as it needs and a text down to half the size; a text that
// does not fit then either is cut at whole characters and ended with "…" (smaller still where not
// even its first letter and "…" fit, so it never vanishes).
void Fit(TabCell& cell, const QFont& font, double room) {
    if (cell.width <= room)
        return;
    QString text = cell.text;
    while (!text.isEmpty() && text.front() == QLatin1Char(' '))
        text.remove(0, 1);
    cell.text = text;
    cell.width = Width(font, text);
    if (cell.width <= room || text.isEmpty())
        return;
    const bool number = IsNumberText(text);
    const double least = number ? 0.05 : 0.5;
    double share = std::max(least, room / cell.width);
    // Sizes are whole pixels: step down until the text fits.
    for (int i = 0; i < 40; ++i) {
        const QFont smaller = Scaled(font, share);
        const double w = Width(smaller, text);
        if (w <= room) {
            cell.font = smaller;
            cell.width = w;
            return;
        }
        if (share <= least)
            break;
        share = std::max(least, share * 0.95);
    }
    const QFont smaller = Scaled(font, least);
    cell.font = smaller;
    if (number) {
        cell.width = Width(smaller, text);
        return;
    }
    QString fitted = text;
    while (!fitted.isEmpty() && Width(smaller, fitted + ELLIPSIS) > room)
        fitted.chop(1);
    while (!fitted.isEmpty() && fitted.back() == QLatin1Char(' '))
        fitted.chop(1);
    if (fitted.isEmpty()) {
        // Not even a letter and "…" at half the size: smaller still, so the text leaves its mark.
        fitted = text.left(1);
        for (double s = least * 0.9; s > 0.05 && Width(cell.font, fitted + ELLIPSIS) > room; s *= 0.9)
            cell.font = Scaled(font, s);
    }
    cell.text = fitted + ELLIPSIS;
    cell.width = Width(cell.font, cell.text);
    cell.cut = true;
}

} // namespace

TabCell FitText(const QString& text, const QFont& font, double room) {
    TabCell cell{0, text, Width(font, text), false, font};
    Fit(cell, font, room);
    return cell;
}

bool IsNumberText(const QString& text) {
    const QString t = text.trimmed();
    bool digit = false;
    for (const QChar c : t) {
        if (c.isDigit())
            digit = true;
        else if (!QStringLiteral("+-.,:/%").contains(c))
            return false;
    }
    return digit;
}

std::vector<TabCell> LayOutTabbedLine(const QString& line, const QFont& font, const std::vector<int>& stops,
                                      double step) {
    std::vector<TabCell> cells;
    const QStringList parts = line.split(QLatin1Char('\t'));
    const double blank = Width(font, QStringLiteral(" "));
    for (int i = 0; i < parts.size(); ++i) {
        QString text = parts[i];
        while (!text.isEmpty() && text.back() == QLatin1Char(' '))
            text.chop(1);
        double left = 0;
        if (i > 0) {
            TabCell& before = cells.back();
            left = -1;
            for (int stop : stops)
                if (stop > before.left) {
                    left = stop;
                    break;
                }
            if (left >= 0) {
                Fit(before, font, left - before.left - blank);
            } else {
                const double last = stops.empty() ? 0 : stops.back();
                const double end = std::max(before.left + before.width + blank, last);
                left = last + step * std::ceil((end - last) / step);
            }
        }
        cells.push_back(TabCell{left, text, Width(font, text), false, font});
    }
    return cells;
}

double DefaultTabStep(const QFont& font) {
    return std::max(1, 8 * QFontMetrics(font).averageCharWidth());
}

} // namespace plat
