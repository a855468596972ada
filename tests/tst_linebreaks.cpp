// Menu "程序 › 换行符": published texts exactly as stored, or with every line
// break one LF, through the real window; the choice survives a restart.
#include <QActionGroup>
#include <QMenu>

#include "breaks.h"
#include "core/catalog.h"
#include "core/headless.h"
#include "fixture.h"

namespace {

QAction* action(const zt::MainWindow& w, const char* name) {
  auto* a = w.findChild<QAction*>(name);
  if (!a) qFatal("no action %s", name);
  return a;
}

// The text with each break the output box knows replaced by LF, through the
// box's own splitter rather than the conversion under test.
QString everyBreakLf(const QString& text) { return splitLines(text).lines.join(u'\n'); }

}  // namespace

class TestLineBreaks : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void menuEntries() {
    Window t;
    auto* menu = t.w.findChild<QMenu*>("lineBreaks");
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("换行符"));
    QVERIFY(t.w.findChild<QMenu*>("菜单_程序")->actions().contains(menu->menuAction()));
    QAction* asStored = action(t.w, "lineBreaksAsStored");
    QAction* lf = action(t.w, "lineBreaksUnix");
    QCOMPARE(menu->actions(), (QList<QAction*>{asStored, lf}));
    QCOMPARE(asStored->text(), QStringLiteral("原样"));
    QCOMPARE(lf->text(), QStringLiteral("Unix (LF)"));
    QVERIFY(asStored->isCheckable() && lf->isCheckable());
    QVERIFY(asStored->isChecked());  // the default: as stored
    QVERIFY(!lf->isChecked());
    lf->trigger();
    QVERIFY(lf->isChecked() && !asStored->isChecked());
    lf->trigger();  // exclusive: a checked entry stays checked
    QVERIFY(lf->isChecked() && !asStored->isChecked());
    asStored->trigger();
    QVERIFY(asStored->isChecked() && !lf->isChecked());
  }

  // Every stored snippet, clicked in the window in both modes.
  void storedSnippets_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lf");
    QTest::addColumn<QString>("expected");
    int withBreaks = 0;
    for (const zt::Generator& g : zt::generators()) {
      if (g.row->onClick.kind != zt::Publishes::Stored) continue;
      const zt::Outcome core = zt::runGenerator(g, zt::PageValues(zt::pages()[g.page]));
      QVERIFY(core.copied);
      const QString stored = zt::qs(core.clipboard);
      if (stored.contains(u'\r')) ++withBreaks;
      const QString lf = everyBreakLf(stored);
      // Only the breaks differ: the same characters once breaks are left out.
      QString bare = stored;
      bare.remove(u'\r').remove(u'\n');
      QCOMPARE(QString(lf).remove(u'\n'), bare);
      QVERIFY(!lf.contains(u'\r'));
      const QString name = zt::qs(g.row->name);
      QTest::addRow("%s as stored", g.row->name.c_str()) << name << false << stored;
      QTest::addRow("%s LF", g.row->name.c_str()) << name << true << lf;
    }
    QVERIFY(withBreaks >= 10);
    // clang-format on
  }
  void storedSnippets() {
    QFETCH(QString, name);
    QFETCH(bool, lf);
    QFETCH(QString, expected);
    Window t;
    action(t.w, lf ? "lineBreaksUnix" : "lineBreaksAsStored")->trigger();
    t.click(name);
    QCOMPARE(t.box(), expected);
    QCOMPARE(Window::clipboard(), expected);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("text/plain"), expected.toUtf8());
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
    // "复制标签" copies the same text again.
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), expected);
  }

  // Composed texts take the same breaks; a blank, a tab or a lone CR LF
  // inside a value is a break like any other.
  void composedAndWritten_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lf");
    QTest::newRow("crlf") << "a\r\nb" << "a\nb";
    QTest::newRow("mixed") << "\ta \r\r\n b\rc\n\r" << "\ta \n b\nc\n\n";
    QTest::newRow("no break") << "{$v['title']}" << "{$v['title']}";
    // clang-format on
  }
  void composedAndWritten() {
    QFETCH(QString, text);
    QFETCH(QString, lf);
    Window t;
    action(t.w, "lineBreaksUnix")->trigger();
    t.publish(text);
    QCOMPARE(t.box(), lf);
    QCOMPARE(Window::clipboard(), lf);
    action(t.w, "lineBreaksAsStored")->trigger();
    t.publish(text);
    QCOMPARE(t.box(), text);
    QCOMPARE(Window::clipboard(), text);
  }

  // A field generator through its input, and a composer.
  void generatorsFollowTheChoice() {
    Window t;
    action(t.w, "lineBreaksUnix")->trigger();
    t.setText("编辑框8", QStringLiteral("art"));
    t.click("单选框35");
    QCOMPARE(t.box(), QStringLiteral("{$art['title']}"));
    t.click("单选框13");  // CR LF as stored
    QVERIFY(t.box().contains(QStringLiteral("</title>\n<meta")));
    QVERIFY(!t.box().contains(u'\r'));
  }

  // With LF chosen, a break the user types also reads back as LF, and the
  // lines already in the box keep theirs.
  void typedBreaks() {
    Window t;
    t.publish(QStringLiteral("one\r\ntwo"));
    action(t.w, "lineBreaksUnix")->trigger();
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("x"));
    QCOMPARE(t.box(), QStringLiteral("one\r\ntwo\nx"));
    action(t.w, "lineBreaksAsStored")->trigger();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(t.box(), QStringLiteral("one\r\ntwo\nx\r\n"));
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), t.box());
  }

  void choiceSurvivesARestart() {
    {
      Window t;
      action(t.w, "lineBreaksUnix")->trigger();
    }
    FakeClipboard clip;
    zt::MainWindow again(&clip);
    // The choice holds from the start, before the menus have their entries.
    again.output().publish("a\r\r\nb");
    QCOMPARE(again.output().boxText(), QStringLiteral("a\nb"));
    again.finishBuilding();
    QVERIFY(action(again, "lineBreaksUnix")->isChecked());
    QVERIFY(!action(again, "lineBreaksAsStored")->isChecked());
    action(again, "lineBreaksAsStored")->trigger();
    zt::MainWindow third(&clip);
    third.finishBuilding();
    QVERIFY(action(third, "lineBreaksAsStored")->isChecked());
    third.output().publish("a\r\r\nb");
    QCOMPARE(third.output().boxText(), QStringLiteral("a\r\r\nb"));
  }
};

QTEST_MAIN(TestLineBreaks)
#include "tst_linebreaks.moc"
