// The window at QT_SCALE_FACTOR 1, 1.5 and 2: every caption drawn whole and
// no control overlapping another more than at 1. The program runs itself
// once per factor and reports each control's place and whether the ink of
// its caption, drawn at that scale, lies within the room its style gives it,
// in device pixels.
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <cstdio>

#include "fixture.h"

namespace {

// Whether text drawn with font in room (a rectangle in the control's
// coordinates) with the given alignment at the device pixel ratio dpr shows
// whole, the way the screen shows it: nothing when it does, else where its
// ink lies against what is visible, in device pixels. A painter clips text
// to its room only when the text's advance does not fit there; otherwise
// the control's own rectangle (whole) is the limit. The text is drawn
// unclipped on a canvas of its own exactly as the control's painter draws
// it (scaled by dpr, glyphs rasterised at the device size), and its ink
// found from the pixels.
QString inkOutside(const QString& text, const QFont& font, const QRectF& room, Qt::Alignment align, qreal dpr,
                   const QRectF& whole) {
  if (text.trimmed().isEmpty()) return {};
  const QFontMetricsF fm(font);
  const qreal margin = fm.horizontalAdvance(text) + fm.height() + 8;
  const QPointF shift = QPointF(margin, margin) - whole.topLeft();  // control to canvas
  const QSizeF logical = whole.size() + QSizeF(2 * margin, 2 * margin);
  QImage canvas(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(dpr);
  canvas.fill(Qt::transparent);
  const int flags = int(align) | Qt::TextDontClip;
  QRectF advance;
  {
    QPainter p(&canvas);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(room.translated(shift), flags, text, &advance);
  }
  const QRectF visible = room.contains(advance.translated(-shift)) ? whole : room & whole;
  int x0 = canvas.width(), x1 = -1, y0 = canvas.height(), y1 = -1;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      if (qAlpha(line[x]) < 48) continue;  // the faintest edge of antialiasing
      x0 = qMin(x0, x), x1 = qMax(x1, x + 1), y0 = qMin(y0, y), y1 = qMax(y1, y + 1);
    }
  }
  if (x1 < 0) return {};
  const QRectF v = visible.translated(shift);
  const QRectF device(v.x() * dpr, v.y() * dpr, v.width() * dpr, v.height() * dpr);
  // The edges fall between device pixels at 1.5: one pixel either way.
  if (x0 >= device.left() - 1 && x1 <= device.right() + 1 && y0 >= device.top() - 1 && y1 <= device.bottom() + 1)
    return {};
  return QStringLiteral("ink %1..%2 × %3..%4 outside 0..%5 × 0..%6 device px")
      .arg(x0 - device.left(), 0, 'f', 1)
      .arg(x1 - device.left(), 0, 'f', 1)
      .arg(y0 - device.top(), 0, 'f', 1)
      .arg(y1 - device.top(), 0, 'f', 1)
      .arg(device.width(), 0, 'f', 1)
      .arg(device.height(), 0, 'f', 1);
}

// Why the caption of w is not drawn whole at the device pixel ratio dpr, or
// nothing: the ink of its text against the room its style draws it in.
QString cut(QWidget* w, qreal dpr) {
  const QFont font = w->font();
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty()) return {};
    const QRect r = l->contentsRect();
    if (l->wordWrap()) {  // lines laid out by the label itself
      const int need = l->heightForWidth(r.width());
      return need > r.height() ? QStringLiteral("needs %1 px height, has %2").arg(need).arg(r.height()) : QString();
    }
    return inkOutside(l->text(), font, r, l->alignment(), dpr, w->rect());
  }
  if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
    auto* b = static_cast<QAbstractButton*>(w);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const auto element = qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
    const QRect room = w->style()->subElementRect(element, &opt, w);
    return inkOutside(b->text(), font, room, Qt::AlignLeft | Qt::AlignVCenter, dpr, w->rect());
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
    return inkOutside(b->text(), font, room, Qt::AlignCenter, dpr, w->rect());
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return inkOutside(g->title(), font, label.intersected(g->rect()), Qt::AlignLeft | Qt::AlignVCenter, dpr, w->rect());
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    return inkOutside(c->currentText(), font, field, Qt::AlignLeft | Qt::AlignVCenter, dpr, w->rect());
  }
  if (auto* t = qobject_cast<QTabWidget*>(w)) {
    QTabBar* bar = t->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
      const QString why = inkOutside(bar->tabText(i), bar->font(), bar->tabRect(i), Qt::AlignCenter, dpr, bar->rect());
      if (!why.isEmpty()) return QStringLiteral("tab %1: ").arg(i) + why;
    }
    const int strip = bar->mapTo(t, bar->tabRect(bar->count() - 1).topRight()).x() + 1;
    return strip > t->width() ? QStringLiteral("tab strip needs %1 px, has %2").arg(strip).arg(t->width()) : QString();
  }
  return {};
}

// Controls made to be too narrow for their captions, and the same with room
// enough: the check must find the first cut and the second whole.
QJsonArray probes(qreal dpr) {
  QWidget host;
  struct Probe {
    QWidget* w;
    int width;
  };
  const Probe all[] = {
      {new QLabel(QStringLiteral("指定关键字"), &host), 50},
      {new QRadioButton(QStringLiteral("分页CSS"), &host), 50},
      {new QCheckBox(QStringLiteral("无下级则调用同级"), &host), 100},
      {new QPushButton(QStringLiteral("清空内容"), &host), 40},
  };
  host.resize(400, 400);
  host.show();
  QJsonArray out;
  int y = 0;
  for (const Probe& p : all) {
    for (int width : {p.width, p.w->sizeHint().width() + 12}) {
      p.w->setGeometry(0, y, width, 24);
      out.append(QJsonObject{{"width", width}, {"class", p.w->metaObject()->className()}, {"cut", cut(p.w, dpr)}});
    }
    y += 30;
  }
  return out;
}

// The child, run at one QT_SCALE_FACTOR: its device pixel ratio, every
// named control of every page with its place and whether its caption is
// drawn whole, and the probes, as JSON on standard output.
int report() {
  zt::setupApplication();
  freshSettings();
  FakeClipboard clip;
  zt::MainWindow w(&clip);
  w.show();
  w.finishBuilding();
  const qreal dpr = w.devicePixelRatio();
  auto* tabs = w.findChild<QTabWidget*>("选择夹1");
  QJsonArray all;
  QSet<QWidget*> seen;
  auto visit = [&](QWidget* root) {
    for (QWidget* c : root->findChildren<QWidget*>()) {
      if (c->objectName().isEmpty() || c->objectName().startsWith(u"qt_") || !c->isVisible() || seen.contains(c))
        continue;
      seen.insert(c);
      const QRect g = c->geometry();
      all.append(QJsonObject{{"name", c->objectName()},
                             {"parent", c->parentWidget()->objectName()},
                             {"x", g.x()},
                             {"y", g.y()},
                             {"w", g.width()},
                             {"h", g.height()},
                             {"cut", cut(c, dpr)}});
    }
  };
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    // The nested tab controls, each of their pages in turn.
    for (auto* inner : tabs->widget(i)->findChildren<QTabWidget*>()) {
      for (int j = 0; j < inner->count(); ++j) {
        inner->setCurrentIndex(j);
        QApplication::processEvents();
        visit(inner->widget(j));
      }
      inner->setCurrentIndex(0);
    }
    QApplication::processEvents();
    visit(&w);
  }
  const QJsonObject out{{"dpr", dpr}, {"controls", all}, {"probes", probes(dpr)}};
  std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
  return 0;
}

struct Place {
  QString parent;
  QRect rect;  // in device-independent pixels, as the widget has it
  QString cut;
};
struct Report {
  qreal dpr = 0;
  QHash<QString, Place> controls;
  QJsonArray probes;
};

Report reportAt(const QString& factor) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_SCALE_FACTOR", factor);
  env.insert("ZT_REPORT_LAYOUT", "1");
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) qFatal("the layout report at %s failed", qPrintable(factor));
  const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  Report out;
  out.dpr = o["dpr"].toDouble();
  out.probes = o["probes"].toArray();
  for (const QJsonValue& v : o["controls"].toArray()) {
    const QJsonObject c = v.toObject();
    out.controls.insert(c["name"].toString(),
                        {c["parent"].toString(), QRect(c["x"].toInt(), c["y"].toInt(), c["w"].toInt(), c["h"].toInt()),
                         c["cut"].toString()});
  }
  return out;
}

// The area two controls share on the screen, in device pixels.
qreal overlap(const QRect& a, const QRect& b, qreal dpr) {
  const QRect i = a.intersected(b);
  return i.isEmpty() ? 0 : i.width() * dpr * i.height() * dpr;
}

}  // namespace

class TestHiDpi : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    base_ = reportAt("1");
    QVERIFY(base_.controls.size() > 250);
    for (const char* name : {"单选框35", "按钮4", "单选框16", "标签1", "编辑框1"})
      QVERIFY2(base_.controls.contains(name), name);
  }

  void atScale_data() {
    // clang-format off
    QTest::addColumn<QString>("factor");
    QTest::newRow("1") << "1";
    QTest::newRow("1.5") << "1.5";
    QTest::newRow("2") << "2";
    // clang-format on
  }
  void atScale() {
    QFETCH(QString, factor);
    const Report at = reportAt(factor);
    // The window was drawn at that scale.
    QCOMPARE(at.dpr, factor.toDouble());
    QCOMPARE(at.controls.size(), base_.controls.size());

    // The check finds a caption cut and passes one with room.
    QCOMPARE(at.probes.size(), 8);
    for (qsizetype i = 0; i < at.probes.size(); ++i) {
      const QJsonObject p = at.probes[i].toObject();
      const QString what = p["class"].toString() + QStringLiteral(" %1 px wide").arg(p["width"].toInt());
      QVERIFY2(p["cut"].toString().isEmpty() == (i % 2 == 1), qPrintable(what + u' ' + p["cut"].toString()));
    }

    // Every caption drawn whole.
    QStringList cuts, overlaps;
    for (auto it = at.controls.begin(); it != at.controls.end(); ++it)
      if (!it->cut.isEmpty()) cuts << it.key() + QStringLiteral(": ") + it->cut;
    // No two controls sharing more of the screen than at 1.
    const QStringList names = at.controls.keys();
    for (const QString& a : names) {
      for (const QString& b : names) {
        if (a >= b || at.controls[a].parent != at.controls[b].parent) continue;
        const qreal now = overlap(at.controls[a].rect, at.controls[b].rect, at.dpr);
        const qreal before = overlap(base_.controls[a].rect, base_.controls[b].rect, 1) * at.dpr * at.dpr;
        if (now > before + 0.5) overlaps << QStringLiteral("%1/%2: %3 > %4 device px²").arg(a, b).arg(now).arg(before);
      }
    }
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(u'\n')));
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
  }

 private:
  Report base_;
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("ZT_REPORT_LAYOUT")) {
    QApplication app(argc, argv);
    return report();
  }
  QApplication app(argc, argv);
  TestHiDpi test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
