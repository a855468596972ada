/*
 * Paints skin boxes, each a fill plus up to four borders with per-corner radii. drawBox paints
 * straight onto the painter. paintBox keeps small, untransformed boxes as cached images keyed by
 * boxKey, and calls drawBox directly when no key can be made. framed and edged build common boxes,
 * and gradient builds a top-to-bottom brush. fittedRadii and middleOfBorder supply the radii and
 * the fill outline that drawBox uses.
 */
#include "gui/skin/boxpainter.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <utility>

namespace zt::skin {
namespace {

// What a box looks like at a size: its key in the cache below. Empty for a
// fill that cannot be described (a picture).
QByteArray boxKey(const QSize& size, qreal dpr, const Box& b) {
  QByteArray k;
  k.reserve(160);
  // The key holds the raw bytes of each value in host order; the cache lives only for one run, so
  // that is enough.
  auto put = [&k](quint32 v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
  // Reals are stored as rounded millionths, so a dpr of 1.25 becomes 1250000.
  auto putReal = [&](qreal v) { put(quint32(qint32(qRound(v * 1e6)))); };
  put(quint32(size.width()));
  put(quint32(size.height()));
  putReal(dpr);
  // The style goes in first, so a solid fill and a gradient whose numbers happen to match still
  // get different keys.
  put(quint32(b.fill.style()));
  if (b.fill.style() == Qt::SolidPattern) {
    put(b.fill.color().rgba());
  } else if (const QGradient* g = b.fill.gradient()) {
    put(quint32(g->type()));
    put(quint32(g->coordinateMode()));
    if (g->type() == QGradient::LinearGradient) {
      const auto* l = static_cast<const QLinearGradient*>(g);
      for (qreal v : {l->start().x(), l->start().y(), l->finalStop().x(), l->finalStop().y()}) putReal(v);
    } else if (g->type() == QGradient::RadialGradient) {
      const auto* r = static_cast<const QRadialGradient*>(g);
      for (qreal v : {r->center().x(), r->center().y(), r->radius(), r->focalPoint().x(), r->focalPoint().y()})
        putReal(v);
    } else {
      // Gradients other than linear and radial give an empty key and are drawn uncached.
      return {};
    }
    for (const QGradientStop& stop : g->stops()) {
      putReal(stop.first);
      put(stop.second.rgba());
    }
  } else if (b.fill.style() != Qt::NoBrush) {
    // Patterned and texture brushes also give an empty key.
    return {};
  }
  // All four borders and corners are included, indexed by the Side and corner enums.
  for (int i = 0; i < 4; ++i) {
    put(quint32(b.width[i]));
    put(b.color[i].rgba());
    put(quint32(b.radius[i]));
  }
  return k;
}

}  // namespace

// Every side is one pixel wide in one color, and every corner has the same radius.
Box framed(const QBrush& fill, const QColor& color, int radius) {
  Box b;
  b.fill = fill;
  b.width = {1, 1, 1, 1};
  b.color = {color, color, color, color};
  b.radius = {radius, radius, radius, radius};
  return b;
}

// Only the named side gets width 1 and the color; the other sides keep what Box starts with.
Box edged(const QBrush& fill, Side side, const QColor& color) {
  Box b;
  b.fill = fill;
  b.width[side] = 1;
  b.color[side] = color;
  return b;
}

// When two radii along one edge add up to more than that edge, both are dropped to 0. For example,
// width 10 with top radii 6 and 6 gives 12 > 10, so both become 0. The checks run in order, so a
// later check can zero a radius an earlier one kept.
std::array<int, 4> fittedRadii(const QRect& r, std::array<int, 4> rad) {
  if (rad[TopLeft] + rad[TopRight] > r.width()) rad[TopLeft] = rad[TopRight] = 0;
  if (rad[BottomLeft] + rad[BottomRight] > r.width()) rad[BottomLeft] = rad[BottomRight] = 0;
  if (rad[TopLeft] + rad[BottomLeft] > r.height()) rad[TopLeft] = rad[BottomLeft] = 0;
  if (rad[TopRight] + rad[BottomRight] > r.height()) rad[TopRight] = rad[BottomRight] = 0;
  return rad;
}

// Traces the middle of each border line, giving the outline that a rounded fill follows. A top
// border of width 2 on a rect whose top is 0 puts the top line at y 1.
QPainterPath middleOfBorder(const QRectF& r, const std::array<int, 4>& w, const std::array<int, 4>& rad) {
  const qreal top = r.top() + w[Top] / 2.0, bottom = r.bottom() - w[Bottom] / 2.0;
  const qreal left = r.left() + w[Left] / 2.0, right = r.right() - w[Right] / 2.0;
  // The ellipse of a corner of radius c, inset by half the two sides' widths.
  auto ellipse = [](qreal x, qreal y, int c, int sideA, int sideB) {
    return QRectF(x, y, 2 * c - sideA, 2 * c - sideB);
  };
  QPainterPath path;
  path.moveTo(r.left() + rad[TopLeft], top);
  path.lineTo(r.right() - rad[TopRight], top);
  path.arcTo(ellipse(right - 2 * rad[TopRight] + w[Right], top, rad[TopRight], w[Right], w[Top]), 90, -90);
  path.lineTo(right, r.bottom() - rad[BottomRight]);
  path.arcTo(ellipse(right - 2 * rad[BottomRight] + w[Right], bottom - 2 * rad[BottomRight] + w[Bottom],
                     rad[BottomRight], w[Right], w[Bottom]),
             0, -90);
  path.lineTo(r.left() + rad[BottomLeft], bottom);
  path.arcTo(ellipse(left, r.bottom() - 2 * rad[BottomLeft] + w[Bottom] / 2.0, rad[BottomLeft], w[Left], w[Bottom]),
             270, -90);
  path.lineTo(left, r.top() + rad[TopLeft]);
  path.arcTo(ellipse(left, top, rad[TopLeft], w[Left], w[Top]), 180, -90);
  path.closeSubpath();
  return path;
}

void drawBox(QPainter* p, const QRect& rect, const Box& box) {
  // A rect with zero or negative size draws nothing.
  if (!rect.isValid()) return;
  const std::array<int, 4> rad = fittedRadii(rect, box.radius);
  const bool rounded = rad[0] || rad[1] || rad[2] || rad[3];
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (box.fill.style() != Qt::NoBrush) {
    // Only rounded boxes need the path; square ones fill the whole rect.
    if (rounded) p->fillPath(middleOfBorder(QRectF(rect), box.width, rad), box.fill);
    else p->fillRect(rect, box.fill);
  }
  const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  const auto& bw = box.width;
  // One side: its straight part between the corners, then the arcs that
  // end it, each half of its corner. Sides later in the list draw over
  // earlier ones.
  auto side = [&](Side s, QRectF straight, std::array<std::pair<QRectF, std::pair<int, int>>, 2> arcs,
                  std::array<int, 2> corners) {
    // A side of width 0 draws neither its straight part nor its arcs.
    if (bw[s] <= 0) return;
    p->setPen(Qt::NoPen);
    p->setBrush(box.color[s]);
    p->drawRect(straight);
    QPen pen(box.color[s], bw[s], Qt::SolidLine, Qt::SquareCap);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // Corner arcs are stroked with the side's width, only where that corner is rounded. Qt takes
    // angles in sixteenths of a degree, so 45 becomes 720.
    for (int i = 0; i < 2; ++i)
      if (rad[corners[i]] > 0) p->drawArc(arcs[i].first, arcs[i].second.first * 16, arcs[i].second.second * 16);
  };
  // The arc's ellipse is inset by half the pen width so the stroke stays inside the box.
  auto arc = [&](qreal ax, qreal ay, int c, qreal pw) {
    return QRectF(ax + pw / 2, ay + pw / 2, 2 * c - pw, 2 * c - pw);
  };
  const int tl = rad[TopLeft], tr = rad[TopRight], br = rad[BottomRight], bl = rad[BottomLeft];
  // Top is drawn last, so at shared corners it lies over left and right, which lie over bottom.
  side(Bottom, QRectF(x + bl, y + h - bw[Bottom], w - bl - br, bw[Bottom]),
       {{{arc(x, y + h - 2 * bl, bl, bw[Bottom]), {-90, -45}},
         {arc(x + w - 2 * br, y + h - 2 * br, br, bw[Bottom]), {-90, 45}}}},
       {BottomLeft, BottomRight});
  side(Right, QRectF(x + w - bw[Right], y + tr, bw[Right], h - tr - br),
       {{{arc(x + w - 2 * tr, y, tr, bw[Right]), {45, -45}},
         {arc(x + w - 2 * br, y + h - 2 * br, br, bw[Right]), {315, 45}}}},
       {TopRight, BottomRight});
  side(Left, QRectF(x, y + tl, bw[Left], h - tl - bl),
       {{{arc(x, y, tl, bw[Left]), {135, 45}}, {arc(x, y + h - 2 * bl, bl, bw[Left]), {180, 45}}}},
       {TopLeft, BottomLeft});
  side(Top, QRectF(x + tl, y, w - tl - tr, bw[Top]),
       {{{arc(x, y, tl, bw[Top]), {135, -45}}, {arc(x + w - 2 * tr, y, tr, bw[Top]), {45, 45}}}}, {TopLeft, TopRight});
  p->restore();
}

void paintBox(QPainter* p, const QRect& rect, const Box& box) {
  constexpr int kMostCachedArea = 64 * 64;
  constexpr int kMostCached = 256;
  static QHash<QByteArray, QImage> cache;
  // Only boxes of at most 4096 square pixels are cached: 64×64 is cached, 65×64 is not.
  const bool small = rect.width() * rect.height() <= kMostCachedArea;
  // A cached image is rendered without rotation or scale, so only translated painters may reuse
  // it.
  const bool plain = p->worldTransform().type() <= QTransform::TxTranslate;
  const qreal dpr = p->device() ? p->device()->devicePixelRatio() : 1.0;
  const QByteArray key = small && plain && rect.isValid() ? boxKey(rect.size(), dpr, box) : QByteArray();
  if (key.isEmpty()) return drawBox(p, rect, box);
  // The corners' square caps reach a little past the box: keep a margin.
  constexpr int kMargin = 2;
  auto it = cache.constFind(key);
  if (it == cache.constEnd()) {
    // When the cache is full it is emptied all at once rather than one entry at a time.
    if (cache.size() >= kMostCached) cache.clear();
    // The image size is in device pixels: a 20×10 box at dpr 2 gives (24×14)×2, which is 48×28.
    QImage image((rect.size() + QSize(2 * kMargin, 2 * kMargin)) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    drawBox(&ip, QRect(QPoint(kMargin, kMargin), rect.size()), box);
    ip.end();
    it = cache.insert(key, image);
  }
  // Drawing the image back by the margin puts the box exactly on rect.
  p->drawImage(rect.topLeft() - QPoint(kMargin, kMargin), *it);
}

QBrush gradient(const QColor& top, const QColor& bottom) {
  QLinearGradient g(0, 0, 0, 1);
  // In ObjectMode, 0 to 1 spans the filled shape's bounding rect, so the gradient runs from the
  // top to the bottom of any box.
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

}  // namespace zt::skin
