// The skin's box painter alone: boxes painted into pictures at device pixel
// ratio 1 and 2, looked at where a fault would show (each side's border
// inside the rectangle, the fill, the corners), and the cached path against
// drawing directly.
#include <QPainter>
#include <QtTest>
#include <array>
#include <optional>

#include "gui/skin/boxpainter.h"

Q_DECLARE_METATYPE(zt::skin::Box)

using namespace zt::skin;

namespace {

const QColor kNothing(Qt::transparent);  // a pixel the box left untouched

// Just outside a side, at ratio 1, the square cap of a corner's arc may
// leave a trace where it meets the side's straight part (12 in 255 in a
// radio indicator, whose sides are all corner); a border out of place would
// cover half the pixel or more.
constexpr int kTrace = 16;

// A see-through canvas of 40 x 32 logical pixels, with the box painted on it
// directly (drawBox) or through the cache (paintBox).
QImage painted(const QRect& rect, const Box& box, qreal dpr, bool cached) {
  QImage image(QSize(40, 32) * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  if (cached) paintBox(&p, rect, box);
  else drawBox(&p, rect, box);
  return image;
}

// The colour of logical pixel p: that of its device pixels if they all
// have it, else none.
QColor at(const QImage& image, QPoint p) {
  const int r = qRound(image.devicePixelRatio());
  const QColor c = image.pixelColor(p * r);
  for (int dy = 0; dy < r; ++dy)
    for (int dx = 0; dx < r; ++dx)
      if (image.pixelColor(p * r + QPoint(dx, dy)) != c) return {};
  return c;
}

// The most opaque of the device pixels of logical pixel p.
int alphaAt(const QImage& image, QPoint p) {
  const int r = qRound(image.devicePixelRatio());
  int most = 0;
  for (int dy = 0; dy < r; ++dy)
    for (int dx = 0; dx < r; ++dx) most = qMax(most, image.pixelColor(p * r + QPoint(dx, dy)).alpha());
  return most;
}

QString nameOf(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("mixed"); }

// The pixel at depth d from the middle of a side of r, counted inwards from
// the rectangle's edge (-1: just outside it).
QPoint inFrom(const QRect& r, Side side, int d) {
  switch (side) {
    case Top: return {r.center().x(), r.top() + d};
    case Right: return {r.right() - d, r.center().y()};
    case Bottom: return {r.center().x(), r.bottom() - d};
    case Left: return {r.left() + d, r.center().y()};
  }
  return {};
}

QBrush radial(const QColor& inner, const QColor& outer) {
  QRadialGradient g(0.5, 0.5, 0.5, 0.5, 0.5);
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, inner);
  g.setColorAt(1, outer);
  return g;
}

}  // namespace

class TestBoxPainter : public QObject {
  Q_OBJECT
 private slots:
  // Each case at device pixel ratio 1 and 2; corners: the expected colour of
  // the rectangle's outermost pixel at each Corner (kNothing where rounded).
  void box_data() {
    // clang-format off
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<Box>("box");
    QTest::addColumn<QList<QColor>>("corners");
    QTest::addColumn<qreal>("dpr");
    const QColor fill(250, 240, 200), line(40, 90, 160);
    const QColor red(200, 0, 0), green(0, 150, 0), blue(0, 0, 220), magenta(180, 0, 180);
    struct Case {
      const char* name;
      QRect rect;
      Box box;
      QList<QColor> corners;
    };
    const Case cases[] = {
        // Square corners: where two sides meet, the later of Bottom, Right,
        // Left, Top is drawn over the earlier.
        {"widths by side", QRect(5, 4, 24, 18), Box{fill, {3, 1, 2, 4}, {red, green, blue, magenta}, {}},
         {red, red, green, magenta}},
        {"rounded", QRect(4, 3, 28, 20), framed(fill, line, 4), {kNothing, kNothing, kNothing, kNothing}},
        {"radio indicator", QRect(6, 7, 13, 13), framed(radial(blue, Qt::white), line, 6),
         {kNothing, kNothing, kNothing, kNothing}},
        // A selected tab: a wide top, rounded above, no bottom border.
        {"tab", QRect(3, 5, 30, 16), Box{fill, {2, 1, 0, 1}, {red, line, line, line}, {4, 4, 0, 0}},
         {kNothing, kNothing, line, line}},
        {"one side", QRect(7, 6, 14, 20), edged(fill, Left, line), {line, fill, fill, line}},
        // Corners larger than the box are drawn square; no fill, see-through.
        {"too round, no fill", QRect(4, 4, 26, 7), framed(Qt::NoBrush, line, 4), {line, line, line, line}},
    };
    for (const Case& c : cases)
      for (qreal dpr : {1.0, 2.0})
        QTest::addRow("%s, x%g", c.name, dpr) << c.rect << c.box << c.corners << dpr;
    // clang-format on
  }

  // Each side's border lies inside the rectangle at its own width and
  // colour, the fill within it; nothing outside but a trace.
  void box() {
    QFETCH(QRect, rect);
    QFETCH(Box, box);
    QFETCH(QList<QColor>, corners);
    QFETCH(qreal, dpr);
    const QImage image = painted(rect, box, dpr, false);
    QStringList faults;
    const auto expect = [&](QPoint p, const QColor& want, const QString& where) {
      if (const QColor seen = at(image, p); seen != want)
        faults << QStringLiteral("%1 (%2, %3): %4, not %5")
                      .arg(where)
                      .arg(p.x())
                      .arg(p.y())
                      .arg(nameOf(seen), nameOf(want));
    };
    // A gradient's colour inside is not checked; a box without fill shows
    // what is behind it.
    const std::optional<QColor> fill = box.fill.style() == Qt::NoBrush        ? kNothing
                                       : box.fill.style() == Qt::SolidPattern ? std::optional(box.fill.color())
                                                                              : std::nullopt;
    const char* const sideName[] = {"top", "right", "bottom", "left"};
    for (Side side : {Top, Right, Bottom, Left}) {
      const int width = box.width[side];
      const QString where = QStringLiteral("%1 side, depth %2").arg(QLatin1String(sideName[side]));
      const QPoint outside = inFrom(rect, side, -1);
      if (const int alpha = alphaAt(image, outside); alpha > kTrace)
        faults
            << QStringLiteral("%1 (%2, %3): alpha %4").arg(where.arg(-1)).arg(outside.x()).arg(outside.y()).arg(alpha);
      for (int d = 0; d < width; ++d) expect(inFrom(rect, side, d), box.color[side], where.arg(d));
      if (fill) expect(inFrom(rect, side, width), *fill, where.arg(width));
    }
    if (fill) expect(rect.center(), *fill, QStringLiteral("centre"));
    const char* const cornerName[] = {"top left", "top right", "bottom right", "bottom left"};
    const QPoint corner[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    for (Corner c : {TopLeft, TopRight, BottomRight, BottomLeft})
      expect(corner[c], corners[c], QStringLiteral("%1 corner").arg(QLatin1String(cornerName[c])));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The cache copies what drawBox draws, pixel for pixel, the first time
  // (when the box is drawn into the cache) and the next. Boxes of the same
  // size that differ in one thing each are painted first: a key that missed
  // that thing would hand back their picture.
  void paintBoxAsDrawBox_data() { box_data(); }
  void paintBoxAsDrawBox() {
    QFETCH(QRect, rect);
    QFETCH(Box, box);
    QFETCH(qreal, dpr);
    const QColor other(1, 2, 3);
    std::array<Box, 4> others{box, box, box, box};
    others[0].width[Top] += 1;
    others[1].color[Left] = other;
    others[2].radius[TopLeft] += 4;
    others[3].fill = other;
    for (const Box& b : others) painted(rect, b, dpr, true);
    const QImage direct = painted(rect, box, dpr, false);
    QCOMPARE(painted(rect, box, dpr, true), direct);
    QCOMPARE(painted(rect, box, dpr, true), direct);
  }
};

QTEST_MAIN(TestBoxPainter)
#include "tst_boxpainter.moc"
