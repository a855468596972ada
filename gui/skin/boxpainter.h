#pragma once
#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <array>

class QPainter;

namespace zt::skin {

// ---- boxes ------------------------------------------------------------------
//
// Most of the skin is boxes: a fill inside a border of its own width and
// colour on each side, with rounded corners. The border lies inside the
// box's rectangle; a rounded corner is an arc of the width of the side it
// ends, and the fill follows the middle of the border round the corners.

enum Side { Top, Right, Bottom, Left };
enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

struct Box {
  QBrush fill;                  // Qt::NoBrush: see-through
  std::array<int, 4> width{};   // by Side
  std::array<QColor, 4> color;  // by Side
  std::array<int, 4> radius{};  // by Corner
};

// A box with a one-pixel border of one colour and the same radius at every
// corner.
Box framed(const QBrush& fill, const QColor& color, int radius);

// A box with a border on one side only.
Box edged(const QBrush& fill, Side side, const QColor& color);

// Corners too large for the box are drawn square, in pairs, as CSS does.
std::array<int, 4> fittedRadii(const QRect& r, std::array<int, 4> rad);

// The line along the middle of the border, round the corners.
QPainterPath middleOfBorder(const QRectF& r, const std::array<int, 4>& w, const std::array<int, 4>& rad);

// Draws the box over rect; nothing for an invalid rect.
void drawBox(QPainter* p, const QRect& rect, const Box& box);

// As drawBox, but small boxes are drawn once for each look and size and
// then copied: the window holds many alike (indicators, edit boxes,
// drop-down lists, buttons), and their antialiased corners are the dear
// part of drawing.
void paintBox(QPainter* p, const QRect& rect, const Box& box);

// A fill from top to bottom over whatever it fills.
QBrush gradient(const QColor& top, const QColor& bottom);

}  // namespace zt::skin
