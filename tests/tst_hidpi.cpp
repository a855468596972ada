// The window at QT_SCALE_FACTOR 1.5 and 2: every caption drawn whole and no
// control overlapping another more than at 1. The program runs itself once
// per factor and reports each control's place and whether its caption fits.
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <cstdio>

#include "fixture.h"

namespace {

// Why the caption of w is not drawn whole, or nothing.
QString cut(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  auto tooNarrow = [](const QString& what, int need, int have) {
    return need > have ? QStringLiteral("%1 needs %2, has %3").arg(what).arg(need).arg(have) : QString();
  };
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty()) return {};
    const QRect r = l->contentsRect();
    if (l->wordWrap()) return tooNarrow("height", l->heightForWidth(r.width()), r.height());
    QString why = tooNarrow("width", fm.horizontalAdvance(l->text()), r.width());
    return why.isEmpty() ? tooNarrow("height", fm.height(), r.height()) : why;
  }
  if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
    QString why = tooNarrow("width", w->sizeHint().width(), w->width());
    return why.isEmpty() ? tooNarrow("height", fm.height(), w->height()) : why;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    QString why = tooNarrow("width", fm.horizontalAdvance(b->text()) + 4, b->width());
    return why.isEmpty() ? tooNarrow("height", fm.height(), b->height()) : why;
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    QString why = tooNarrow("title width", fm.horizontalAdvance(g->title()), label.intersected(g->rect()).width());
    return why.isEmpty() ? tooNarrow("title height", fm.height(), label.intersected(g->rect()).height()) : why;
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    return tooNarrow("item width", fm.horizontalAdvance(c->currentText()), field.width());
  }
  if (auto* t = qobject_cast<QTabWidget*>(w)) {
    QTabBar* bar = t->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
      QString why = tooNarrow(QStringLiteral("tab %1").arg(i), bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                              bar->tabRect(i).width());
      if (!why.isEmpty()) return why;
    }
    return tooNarrow("tab strip", bar->tabRect(bar->count() - 1).right() + 1, t->width());
  }
  return {};
}

// The child: every named control of every page, as JSON on standard output.
int report() {
  zt::setupApplication();
  freshSettings();
  FakeClipboard clip;
  zt::MainWindow w(&clip);
  w.show();
  w.finishBuilding();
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
                             {"x", g.x()}, {"y", g.y()}, {"w", g.width()}, {"h", g.height()},
                             {"cut", cut(c)}});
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
  std::fputs(QJsonDocument(all).toJson(QJsonDocument::Compact).constData(), stdout);
  return 0;
}

struct Place {
  QString parent;
  QRect rect;
  QString cut;
};
using Layout = QHash<QString, Place>;

Layout layoutAt(const QString& factor) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_SCALE_FACTOR", factor);
  env.insert("ZT_REPORT_LAYOUT", "1");
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(), {});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) qFatal("the layout report at %s failed", qPrintable(factor));
  Layout out;
  for (const QJsonValue& v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    const QJsonObject o = v.toObject();
    out.insert(o["name"].toString(), {o["parent"].toString(),
                                      QRect(o["x"].toInt(), o["y"].toInt(), o["w"].toInt(), o["h"].toInt()),
                                      o["cut"].toString()});
  }
  return out;
}

int overlap(const QRect& a, const QRect& b) {
  const QRect i = a.intersected(b);
  return i.isEmpty() ? 0 : i.width() * i.height();
}

}  // namespace

class TestHiDpi : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    base_ = layoutAt("1");
    QVERIFY(base_.size() > 250);
    QVERIFY(base_.contains("单选框35") && base_.contains("按钮4") && base_.contains("单选框16"));
  }

  void atScale_data() {
    QTest::addColumn<QString>("factor");
    QTest::newRow("1") << "1";
    QTest::newRow("1.5") << "1.5";
    QTest::newRow("2") << "2";
  }
  void atScale() {
    QFETCH(QString, factor);
    const Layout at = layoutAt(factor);
    QCOMPARE(at.keys().size(), base_.size());
    QStringList cuts, overlaps;
    // A caption that fills its place at 1 to within its own blank (the
    // frame's "输出标签：" ends in a full-width colon) is judged against 1.
    for (auto it = at.begin(); it != at.end(); ++it)
      if (!it->cut.isEmpty() && base_[it.key()].cut.isEmpty()) cuts << it.key() + QStringLiteral(": ") + it->cut;
    const QStringList names = at.keys();
    for (const QString& a : names) {
      for (const QString& b : names) {
        if (a >= b || at[a].parent != at[b].parent) continue;
        const int now = overlap(at[a].rect, at[b].rect), before = overlap(base_[a].rect, base_[b].rect);
        if (now > before) overlaps << QStringLiteral("%1/%2: %3 > %4").arg(a, b).arg(now).arg(before);
      }
    }
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(u'\n')));
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
  }

 private:
  Layout base_;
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
