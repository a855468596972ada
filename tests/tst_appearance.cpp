// The skin, page "使用说明" and the two small windows.
#include <QDesktopServices>
#include <QGroupBox>
#include <cmath>

#include <QMenuBar>
#include <QTabBar>
#include "fixture.h"
#include "gui/pictures.h"
#include "gui/skin/style.h"
#include "gui/skin/theme.h"
#include "gui/windows.h"

// Closes the modal windows still open, each a failure of the test.
static void closeLeftOpen() {
  for (int i = 0; i < 10; ++i) {
    auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!left) return;
    QTest::qFail(qPrintable(QStringLiteral("window \"%1\" left open").arg(left->windowTitle())), __FILE__, __LINE__);
    left->reject();
    if (QApplication::activeModalWidget() == left) left->hide();  // a message box without an Esc button
  }
}

// Runs action, which opens a modal window; hands that window to inspect,
// then presses Esc in it. Whatever inspect does, action returns: a window
// left open (Esc did not close it, or inspect opened another and left it
// waiting, closed after 10 seconds) fails the test and is closed. A check
// that fails inside inspect only returns from inspect: the caller sees it
// in QTest::currentTestFailed().
static bool withModal(const std::function<void()>& action, const std::function<void(QDialog*)>& inspect) {
  bool seen = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setInterval(10000);
  QObject::connect(&deadline, &QTimer::timeout, closeLeftOpen);
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || seen) return;
    seen = true;
    deadline.start();
    inspect(dialog);
    if (QApplication::activeModalWidget() == dialog) QTest::keyClick(dialog, Qt::Key_Escape);
    closeLeftOpen();
    deadline.stop();
  });
  timer.start();
  action();
  return seen;
}

// WCAG's relative luminance of a colour, and the contrast of two.
static double luminance(const QColor& c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
static double contrast(const QColor& a, const QColor& b) {
  const double x = luminance(a), y = luminance(b);
  return (qMax(x, y) + 0.05) / (qMin(x, y) + 0.05);
}

class TestAppearance : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void themeLookup_data() {
    // clang-format off
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("exists");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("10") << 10 << true;
    QTest::newRow("87") << 87 << true;
    QTest::newRow("88") << 88 << false;
    QTest::newRow("-10") << -10 << false;
    // clang-format on
  }
  void themeLookup() {
    QFETCH(int, number);
    QFETCH(bool, exists);
    QCOMPARE(zt::theme(number).has_value(), exists);
  }

  // Every theme can be read: its text and group titles stand out from what
  // they are drawn on by WCAG's 4.5:1 for text; its dark, plain and light
  // colours are in that order; the accent stands out from the face (the
  // selected tab's top, a checked indicator). (Not asked: 3:1 for the
  // accent against the face, WCAG's for controls, which the table does not
  // reach.)
  void themesReadable() {
    for (int n = 1; n <= zt::kThemeCount; ++n) {
      const zt::Theme t = *zt::theme(n);
      const auto why = [n](const QByteArray& what) { return QByteArray::number(n) + ' ' + what; };
      for (const QColor& back : {t.face, t.faceLight, QColor(Qt::white), t.accentLight})
        QVERIFY2(contrast(t.text, back) >= 4.5, why("text on " + back.name().toLatin1()).constData());
      QVERIFY2(contrast(t.titleText, t.face) >= 4.5, why("title").constData());
      QVERIFY2(luminance(t.accentDark) < luminance(t.accent) && luminance(t.accent) < luminance(t.accentLight),
               why("accents").constData());
      QVERIFY2(luminance(t.face) < luminance(t.faceLight), why("faces").constData());
      QVERIFY2(contrast(t.accent, t.face) >= 1.5, why("accent").constData());
    }
  }

  // One accent hue in each of the three finishes: themes 1-29 glossy,
  // 30-58 flat (their accent darker), 59-87 soft (their accent paler);
  // neighbours' hues apart round the colour wheel.
  void themeFinishes() {
    using Finish = zt::Theme::Finish;
    constexpr int kHues = zt::kThemeCount / 3;
    QList<Finish> finishes, expected;
    for (int n = 1; n <= zt::kThemeCount; ++n) finishes << zt::theme(n)->finish;
    for (Finish f : {Finish::Gloss, Finish::Flat, Finish::Soft}) expected << QList<Finish>(kHues, f);
    QCOMPARE(finishes, expected);
    for (int n = 1; n <= kHues; ++n) {
      const zt::Theme gloss = *zt::theme(n), flat = *zt::theme(n + kHues), soft = *zt::theme(n + 2 * kHues);
      const QByteArray name = QByteArray::number(n);
      const int hue = gloss.accent.hsvHue();
      QVERIFY2(flat.accent.hsvHue() == hue && soft.accent.hsvHue() == hue, name.constData());
      QVERIFY2(flat.accent.value() < gloss.accent.value(), name.constData());
      QVERIFY2(soft.accent.hsvSaturation() < gloss.accent.hsvSaturation(), name.constData());
      if (n > 1) {
        const int step = qAbs(hue - zt::theme(n - 1)->accent.hsvHue());
        QVERIFY2(qMin(step, 360 - step) >= 10, name.constData());
      }
    }
  }

  void themesDiffer() {
    QList<zt::Theme> seen;
    for (int n = 1; n <= zt::kThemeCount; ++n) {
      const zt::Theme t = *zt::theme(n);
      QVERIFY2(!seen.contains(t), qPrintable(QString::number(n)));
      seen << t;
    }
  }

  void themeTenAppliedAtStart() {
    QCOMPARE(zt::appliedSkin(), 10);
    QCOMPARE(qApp->style()->objectName(), QStringLiteral("skin"));
    QVERIFY(!zt::applySkin(88));
    QCOMPARE(zt::appliedSkin(), 10);
    QCOMPARE(qApp->palette().color(QPalette::WindowText), zt::theme(10)->text);
  }

  // The window as drawn: the picture behind the frame tiled from the client
  // area's corner, the menu bar's bottom line, the selected tab's top in the
  // accent.
  void skinDrawsTheTheme() {
    Window t;
    const zt::Theme theme = *zt::theme(10);
    const QImage shot = t.w.grab().toImage();
    QWidget* client = t.w.centralWidget();
    const QImage picture = zt::embeddedPicture(QStringLiteral("background.jpg"));
    QVERIFY(!picture.isNull());
    for (QPoint p : {QPoint(3, 41), QPoint(2, 500 - 19)}) {
      const QPoint at = client->mapTo(&t.w, p);
      QCOMPARE(QColor(shot.pixel(at)).name(),
               QColor(picture.pixel(p.x() % picture.width(), p.y() % picture.height())).name());
    }
    const int barBottom = t.w.menuBar()->geometry().bottom();
    QCOMPARE(QColor(shot.pixel(200, barBottom)).name(), theme.border.name());
    auto* bar = t.find<QTabWidget>("选择夹1")->findChild<QTabBar*>();
    const QPoint top = bar->mapTo(&t.w, bar->tabRect(bar->currentIndex()).topLeft() + QPoint(20, 0));
    QCOMPARE(QColor(shot.pixel(top)).name(), theme.accent.name());
    QCOMPARE(QColor(shot.pixel(top + QPoint(0, 1))).name(), theme.accent.name());
  }

  void skinKeepsPlaces() {
    Window t;
    t.reveal(t.find("按钮4"));
    QCOMPARE(t.find("按钮4")->geometry(), QRect(434, 12, 40, 24));
    QCOMPARE(t.find("编辑框1")->geometry(), QRect(73, 16, 335, 48));
  }

  void helpPage() {
    Window t;
    QCOMPARE(t.find<QGroupBox>("分组框6")->title(), QStringLiteral("Tindal说明"));
    QCOMPARE(t.find<QLabel>("标签10")->text(),
             QStringLiteral("样式存放位置：如果你在template中新建的了文件夹用来存放自己做的模板"));
    QCOMPARE(t.find<QLabel>("标签11")->text(),
             QStringLiteral("那么样式就应该放在skin文件夹下同模板文件夹一样名称的文件夹"));
  }

  void exampleWindowTwice() {
    Window t;
    for (int round = 0; round < 2; ++round) {
      QImage shown;
      const bool opened =
          withModal([&] { t.click("按钮4"); },
                    [&](QDialog* d) {
                      QCOMPARE(d->windowTitle(), QStringLiteral("CSS、JS、图片路径"));
                      QCOMPARE(d->size(), QSize(447, 124));
                      QCOMPARE(d->minimumSize(), d->maximumSize());
                      QVERIFY(d->isModal());
                      QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
                      QCOMPARE(d->windowIcon().availableSizes().size(), 5);
                      auto* picture = d->findChild<QLabel*>("图片框1");
                      QVERIFY(picture);
                      QCOMPARE(picture->geometry(), QRect(0, 0, 464, 120));
                      QCOMPARE(picture->pixmap().size(), QSize(460, 94));
                      QCOMPARE(picture->frameShape(), QFrame::NoFrame);
                    });
      if (QTest::currentTestFailed()) return;
      QVERIFY(opened);
      QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
      QVERIFY(t.w.isVisible());  // Esc closed only the small window
    }
    QCOMPARE(t.w.findChildren<QDialog*>().size(), 0);
  }

  void aboutWindowOpensTheSite() {
    Window t;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    const bool opened = withModal([&] { t.w.findChild<QAction*>("版权所有")->trigger(); },
                                  [&](QDialog* d) {
                                    QCOMPARE(d->windowTitle(), QStringLiteral("版权所有"));
                                    QCOMPARE(d->size(), QSize(284, 220));
                                    QCOMPARE(d->minimumSize(), d->maximumSize());
                                    QCOMPARE(d->findChild<QLabel*>("标签2")->text(),
                                             QStringLiteral("官方网站：http://www.zorvan.example/"));
                                    auto* enter = d->findChild<QPushButton*>("按钮1");
                                    QCOMPARE(enter->text(), QStringLiteral("进入官网"));
                                    QCOMPARE(enter->geometry(), QRect(88, 120, 96, 32));
                                    enter->click();
                                  });
    QDesktopServices::unsetUrlHandler("http");
    if (QTest::currentTestFailed()) return;
    QVERIFY(opened);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl("http://www.zorvan.example/")});
    QVERIFY(t.w.isVisible());
    QCOMPARE(t.box(), QString());
    QCOMPARE(t.status(), QString());
  }

  void escapeInAboutLeavesTheMainWindow() {
    Window t;
    QVERIFY(withModal([&] { t.w.findChild<QAction*>("版权所有")->trigger(); }, [](QDialog*) {}));
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(t.w.isVisible());
  }
};

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
