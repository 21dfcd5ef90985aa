#!/bin/bash
# Draws the form's logo picture ui/resources/lumo.bmp (100 x 60, 24-bit Windows bitmap): a blue
# gradient, the ring with its yellow dot and the word "Lumo", which must end inside the picture.
# Needs the Qt 5 development files and a bold sans font (DejaVu Sans); run from anywhere.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/logo.cpp" <<'EOF'
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int width = 100, height = 60;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, height - 1);
    sky.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    sky.setColorAt(1, QColor(0x5f, 0xb0, 0xe6));
    p.fillRect(image.rect(), sky);
    const QPointF centre(20.5, 30);
    p.setPen(Qt::NoPen);
    for (const auto& [radius, colour] : {std::pair<double, QColor>{18.5, Qt::white},
                                         {10.5, QColor(0x1f, 0x5f, 0xa8)},
                                         {5.5, QColor(0xf2, 0xc9, 0x4c)}}) {
        p.setBrush(colour);
        p.drawEllipse(centre, radius, radius);
    }
    // The word from x 43 to at most 4 pixels before the right edge, at the largest size that fits.
    const double left = 43, right = width - 4;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    int size = 20;
    for (; size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(QStringLiteral("Lumo")) <= right - left)
            break;
    }
    font.setPixelSize(size);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(left, centre.y() + fm.capHeight() / 2), QStringLiteral("Lumo"));
    p.end();
    const QImage out = image.convertToFormat(QImage::Format_RGB888);
    if (!out.save(QString::fromLocal8Bit(argv[1]), "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: word at %d px, ends at %.1f of %d\n", argv[1], size, left + fm.horizontalAdvance("Lumo"),
                width);
    return 0;
}
EOF
g++ -std=c++17 -fPIC -o "$work/logo" "$work/logo.cpp" $(pkg-config --cflags --libs Qt5Gui)
QT_QPA_PLATFORM=offscreen "$work/logo" "$here/ui/resources/lumo.bmp"
