// The window without a mouse: Ctrl+1 … Ctrl+7 and Ctrl+PgDown/PgUp turn
// the pages, Tab follows each page's reading order, arrow keys on a radio
// button move the focus only, Space publishes like a click, Enter does
// nothing, Ctrl+Tab leaves the output box, and every menu entry shows its
// shortcut.
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>

#include "core/catalog.h"
#include "fixture.h"

namespace {

// The page-level group a control stands in (itself when it stands on the
// page directly).
QWidget* topGroup(QWidget* w, QWidget* page) {
  while (w->parentWidget() && w->parentWidget() != page) w = w->parentWidget();
  return w;
}

void keyToFocus(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* f = QApplication::focusWidget();
  QVERIFY(f);
  QTest::keyClick(f, Qt::Key(key), mods);
}

QList<QAction*> entries(QMenu* menu) {
  QList<QAction*> all;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (a->menu()) all << entries(a->menu());
    else all << a;
  }
  return all;
}

}  // namespace

class TestKeyboard : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void ctrlDigitTurnsThePage_data() {
    // clang-format off
    QTest::addColumn<int>("page");
    for (int i = 6; i >= 0; --i) QTest::addRow("Ctrl+%d", i + 1) << i;
    // clang-format on
  }
  void ctrlDigitTurnsThePage() {
    QFETCH(int, page);
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    tabs->setCurrentIndex(page == 3 ? 2 : 3);
    t.find("编辑框1")->setFocus();  // from the output box, outside the pages
    keyToFocus(Qt::Key_1 + page, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), page);
    auto* entry = t.w.findChild<QAction*>(QStringLiteral("page%1").arg(page + 1));
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + page)));
    QCOMPARE(entry->text(), tabs->tabText(page).trimmed());
    QCOMPARE(t.clip.puts, 0);
  }

  void ctrlPageDownAndUp() {
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    t.find("单选框35")->setFocus();
    keyToFocus(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    t.find("单选框22")->setFocus();
    keyToFocus(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 2);
    keyToFocus(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    // From the output box as well, and round the ends.
    t.find("编辑框1")->setFocus();
    tabs->setCurrentIndex(6);
    keyToFocus(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    keyToFocus(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 6);
    QCOMPARE(t.w.findChild<QAction*>("nextPage")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QCOMPARE(t.w.findChild<QAction*>("previousPage")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QCOMPARE(t.clip.puts, 0);
  }

  // Ctrl+Tab inside a page, as the tab control gives it.
  void ctrlTab() {
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    t.find("编辑框3")->setFocus();
    keyToFocus(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
  }

  // Tab from the page strip walks every control of the page once, group by
  // group, each group's controls line by line and left to right.
  void tabFollowsTheReadingOrder_data() {
    // clang-format off
    QTest::addColumn<int>("page");
    for (int i = 0; i < int(zt::pages().size()); ++i) QTest::addRow("%s", zt::pages()[i].caption.c_str()) << i;
    // clang-format on
  }
  void tabFollowsTheReadingOrder() {
    QFETCH(int, page);
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    tabs->setCurrentIndex(page);
    QWidget* pageWidget = tabs->widget(page);
    QList<QWidget*> reachable;
    for (QWidget* w : pageWidget->findChildren<QWidget*>())
      if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) reachable << w;

    tabs->tabBar()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked;
    for (int i = 0; i < 400; ++i) {
      keyToFocus(Qt::Key_Tab);
      QWidget* f = QApplication::focusWidget();
      if (!pageWidget->isAncestorOf(f) || walked.contains(f)) break;
      walked << f;
    }
    QStringList names;
    for (QWidget* w : walked) names << w->objectName();
    QCOMPARE(walked.size(), reachable.size());
    for (QWidget* w : reachable) QVERIFY2(walked.contains(w), qPrintable(w->objectName()));

    // Shift+Tab walks the same controls back.
    walked.last()->setFocus(Qt::TabFocusReason);
    for (qsizetype i = walked.size() - 2; i >= 0; --i) {
      keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), walked[i]);
    }

    QList<QWidget*> groupsLeft;
    for (qsizetype i = 1; i < walked.size(); ++i) {
      QWidget *a = walked[i - 1], *b = walked[i];
      const QString pair =
          a->objectName() + QStringLiteral(" → ") + b->objectName() + QStringLiteral(" in ") + names.join(u' ');
      QWidget *ga = topGroup(a, pageWidget), *gb = topGroup(b, pageWidget);
      if (ga != gb) {
        QVERIFY2(!groupsLeft.contains(gb), qPrintable(QStringLiteral("back into a group: ") + pair));
        groupsLeft << ga;
      }
      if (a->parentWidget() != b->parentWidget()) continue;
      const QRect ra = a->geometry(), rb = b->geometry();
      QVERIFY2(rb.bottom() >= ra.top(), qPrintable(QStringLiteral("up a line: ") + pair));
      const bool sameLine = rb.top() <= ra.bottom() && ra.top() <= rb.bottom();
      if (sameLine && rb.center().y() <= ra.bottom())
        QVERIFY2(rb.left() > ra.left(), qPrintable(QStringLiteral("right to left: ") + pair));
    }
  }

  void spacePublishesLikeAClick_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("radio button") << "单选框35" << "{$v['title']}";
    QTest::newRow("radio button of another page") << "单选框22" << "{$positions}";
    QTest::newRow("button") << "按钮5" << "{loop table=\"article\"}";
    // clang-format on
  }
  void spacePublishesLikeAClick() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    Window t;
    auto* b = t.find<QAbstractButton>(name);
    t.reveal(b);
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(t.box(), text);
    QCOMPARE(Window::clipboard(), text);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
    // Again on a radio button already selected: it publishes again.
    t.publish(QStringLiteral("other"));
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(t.box(), text);
    QCOMPARE(QApplication::focusWidget(), b);
  }

  // An arrow key on a radio button moves the focus where Tab (Right, Down)
  // or Shift+Tab (Left, Up) would; it selects nothing and publishes
  // nothing, not even from a radio button just published, whose neighbour
  // Qt would select. Walked from radio button to radio button.
  void arrowsOnlyMoveTheFocus_data() {
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("forward");
    QTest::newRow("Right") << "单选框35" << int(Qt::Key_Right) << 0 << true;
    QTest::newRow("Down, past a warning generator") << "单选框35" << int(Qt::Key_Down) << 0 << true;
    QTest::newRow("Left") << "单选框41" << int(Qt::Key_Left) << 0 << false;
    QTest::newRow("Up") << "单选框41" << int(Qt::Key_Up) << 0 << false;
    QTest::newRow("keypad Right") << "单选框35" << int(Qt::Key_Right) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Down in a nested page") << "单选框22" << int(Qt::Key_Down) << 0 << true;
    // clang-format on
  }
  void arrowsOnlyMoveTheFocus() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, forward);
    Window t;
    auto* first = t.find<QRadioButton>(start);
    t.reveal(first);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(first->isChecked());
    const QString box = t.box(), status = t.status();
    const int puts = t.clip.puts;

    // Where Tab or Shift+Tab goes, while it stays on radio buttons.
    QList<QWidget*> tabbed;
    for (int i = 0; i < 12; ++i) {
      keyToFocus(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
      tabbed << QApplication::focusWidget();
      if (!qobject_cast<QRadioButton*>(tabbed.last())) break;
    }
    QVERIFY(tabbed.size() > 1);

    first->setFocus(Qt::TabFocusReason);
    const SeenMessage seen = t.warned([&] {
      for (QWidget* expected : tabbed) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(QApplication::focusWidget(), expected);
        if (auto* r = qobject_cast<QRadioButton*>(expected)) QVERIFY2(!r->isChecked(), qPrintable(r->objectName()));
      }
    });
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QCOMPARE(t.clip.puts, puts);
    QCOMPARE(t.box(), box);
    QCOMPARE(Window::clipboard(), box);
    QCOMPARE(t.status(), status);
    QVERIFY(first->isChecked());
  }

  // With Ctrl, Alt or Shift an arrow key on a radio button selects nothing.
  void modifiedArrowsPublishNothing() {
    Window t;
    auto* first = t.find<QRadioButton>("单选框35");
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Space);
    const int puts = t.clip.puts;
    const SeenMessage seen = t.warned([] {
      for (auto mods : {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier})
        for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
          QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    });
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    QCOMPARE(t.clip.puts, puts);
    QVERIFY(first->isChecked());
  }

  // Tab types a tab in the output box; Ctrl+Tab and Ctrl+Shift+Tab leave it
  // for the next and previous control, from which Tab and Shift+Tab come back.
  void ctrlTabLeavesTheOutputBox() {
    Window t;
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(t.box(), QStringLiteral("\t"));
    QCOMPARE(QApplication::focusWidget(), box);

    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), t.find("按钮1"));
    keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box);

    const auto back = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::keyClick(box, Qt::Key_Tab, back);
    QWidget* previous = QApplication::focusWidget();
    QVERIFY(previous && previous != box);
    keyToFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    // Shift+Tab comes as Backtab from most keyboards.
    QTest::keyClick(box, Qt::Key_Backtab, back);
    QCOMPARE(QApplication::focusWidget(), previous);
    QCOMPARE(t.box(), QStringLiteral("\t"));
    QCOMPARE(t.clip.puts, 0);
  }

  void enterMovesNoFocusAndPressesNothing_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::newRow("radio button") << "单选框35";
    QTest::newRow("generate button") << "按钮5";
    QTest::newRow("edit box") << "编辑框7";
    QTest::newRow("drop-down list") << "组合框13";
    QTest::newRow("check box") << "选择框1";
    // clang-format on
  }
  void enterMovesNoFocusAndPressesNothing() {
    QFETCH(QString, name);
    Window t;
    QWidget* w = t.find(name);
    w->setFocus(Qt::TabFocusReason);
    const bool wasChecked = qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isChecked();
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(w, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), w);
    QCOMPARE(t.clip.puts, 0);
    QCOMPARE(t.box(), QString());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->isChecked(), wasChecked);
  }

  // Every entry of every menu has a shortcut, shown beside its caption, and
  // no two entries share one (a shared one would start neither).
  void everyMenuEntryShowsItsShortcut() {
    Window t;
    QList<QAction*> all;
    for (QAction* top : t.w.menuBar()->actions()) {
      QVERIFY(top->menu());
      all << entries(top->menu());
    }
    QVERIFY(all.size() >= 14);
    QSet<QString> seen;
    for (QAction* a : all) {
      QVERIFY2(!a->shortcut().isEmpty(), qPrintable(a->text()));
      const QString key = a->shortcut().toString();
      QVERIFY2(!seen.contains(key), qPrintable(key));
      seen.insert(key);
    }
  }

  void shortcutsReachTheirEntries_data() {
    // clang-format off
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+Shift+L") << "lineBreaksUnix";
    QTest::newRow("Ctrl+Shift+R") << "lineBreaksAsStored";
    QTest::newRow("Ctrl+Q") << "关闭";
    // clang-format on
  }
  void shortcutsReachTheirEntries() {
    QFETCH(QString, action);
    Window t;
    auto* a = t.w.findChild<QAction*>(action);
    QSignalSpy triggered(a, &QAction::triggered);
    t.find("编辑框3")->setFocus();
    const QKeyCombination key = a->shortcut()[0];
    keyToFocus(key.key(), key.keyboardModifiers());
    QCOMPARE(triggered.count(), 1);
  }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
