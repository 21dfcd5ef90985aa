#pragma once
// Helpers the drawing layer's files share: logical to device mapping of a DC state and the
// painter that draws on its device.

#include <QPainter>
#include <QPoint>
#include <QRect>

#include "gdiimpl.h"

namespace plat {
namespace detail {

// A font description of a face, height and weight, every other field 0.
LOGFONT FaceFont(int height, int weight, const char* face);

// Device pixels per logical unit (negative when the axis is flipped).
double ScaleX(const CDC::State* s);
double ScaleY(const CDC::State* s);
QPointF ToDevF(const CDC::State* s, double x, double y);
QPoint ToDev(const CDC::State* s, int x, int y);
QPointF ToLogF(const CDC::State* s, double x, double y);
// A logical rectangle in device pixels, normalised (left/top inclusive, right/bottom exclusive).
QRect DevRect(const CDC::State* s, int l, int t, int r, int b);
void FixIsotropic(CDC::State* s);
// The device a DC draws on, or nullptr when it has none.
QPaintDevice* Device(CDC::State* s);
// The painter for an operation with the DC's clip applied, or nullptr when nothing can be drawn.
QPainter* Begin(CDC::State* s);

} // namespace detail
} // namespace plat
