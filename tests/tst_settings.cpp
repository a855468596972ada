// What the window remembers between runs: the tab page it was closed on.
#include "fixture.h"

class TestSettings : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void firstStartOpensTheHomePage() {
    freshSettings();
    FakeClipboard clip;
    zt::MainWindow w(&clip);
    QCOMPARE(w.findChild<QTabWidget*>("选择夹1")->currentIndex(), 0);
    QCOMPARE(w.findChild<QTabWidget*>("选择夹1")->tabText(0), QStringLiteral("首页调用"));
    QVERIFY(w.findChild<QWidget*>("单选框35"));
  }

  void opensOnThePageItWasClosedOn_data() {
    // clang-format off
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");  // a control of that page
    QTest::newRow("系统调用") << 1 << "单选框22";
    QTest::newRow("网站特效") << 5 << "按钮18";
    QTest::newRow("使用说明") << 6 << "按钮4";
    QTest::newRow("back to 首页调用") << 0 << "单选框35";
    // clang-format on
  }
  void opensOnThePageItWasClosedOn() {
    QFETCH(int, page);
    QFETCH(QString, control);
    {
      Window t;
      t.find<QTabWidget>("选择夹1")->setCurrentIndex(3);  // turned to, then away from
      t.find<QTabWidget>("选择夹1")->setCurrentIndex(page);
      QVERIFY(t.w.close());
    }
    FakeClipboard clip;
    zt::MainWindow again(&clip);
    auto* tabs = again.findChild<QTabWidget*>("选择夹1");
    QCOMPARE(tabs->currentIndex(), page);
    // The page shown first is built with the window, before it is shown.
    QVERIFY(again.findChild<QWidget*>(control));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(tabs->currentIndex(), page);
    again.close();
  }

  void aPageNotClosedOnIsNotRemembered() {
    {
      Window t;
      t.find<QTabWidget>("选择夹1")->setCurrentIndex(4);
    }  // never closed: destroyed as a crash or kill would leave it
    FakeClipboard clip;
    zt::MainWindow again(&clip);
    QCOMPARE(again.findChild<QTabWidget*>("选择夹1")->currentIndex(), 0);
  }

  void aBrokenValueOpensTheHomePage_data() {
    // clang-format off
    QTest::addColumn<QVariant>("value");
    QTest::newRow("past the last page") << QVariant(7);
    QTest::newRow("negative") << QVariant(-1);
    QTest::newRow("not a number") << QVariant("列表页");
    // clang-format on
  }
  void aBrokenValueOpensTheHomePage() {
    QFETCH(QVariant, value);
    freshSettings();
    QSettings().setValue(zt::kSettingPage, value);
    FakeClipboard clip;
    zt::MainWindow w(&clip);
    QCOMPARE(w.findChild<QTabWidget*>("选择夹1")->currentIndex(), 0);
    QVERIFY(w.findChild<QWidget*>("单选框35"));
  }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
