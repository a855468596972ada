// The window "检查模板" through its widgets: opened from the menu, a
// folder of templates checked as the core checks it, the lines around a
// finding, checking again, paths that cannot be checked, drops, Esc, and a
// folder of thousands checked off the GUI thread.
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTreeWidget>

#include "core/template/files.h"
#include "fixture.h"
#include "gui/templatecheck.h"

namespace {

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

// A few templates: faults in two UTF-8 files and in a GBK file, one clean
// file and a file that is no template.
struct Templates {
  QTemporaryDir dir;
  Templates() {
    write(dir.filePath("a.html"), "<ul>\n{loop table=\"artcle\"}\n<li>{$v['title']}</li>\n</ul>\n");
    write(dir.filePath("c.html"),
          "line 1\nline 2\nline 3\nline 4\nline 5\n  {/loop}\nline 7\nline 8\nline 9\nline 10\n");
    write(dir.filePath("clean.html"), "{loop table=\"article\" limit=\"10\"}{$v['title']}{/loop}\n");
    // "<p>中文</p>\n<h1>标题{$v['title']}</h1>\n{/if}\n" in GBK.
    write(dir.filePath("sub/b.htm"), "<p>\xd6\xd0\xce\xc4</p>\n<h1>\xb1\xea\xcc\xe2{$v['title']}</h1>\n{/if}\n");
    write(dir.filePath("notes.txt"), "{/if}\n");
  }
  QString path() const { return dir.path(); }
};

// Each listed finding as "file|line:column|severity|check".
QStringList listed(QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << item->text(c);
    rows << cells.join(u'|');
  }
  return rows;
}

// What the core itself says of a file at a place.
QString coreMessage(const QString& path, int line, std::ptrdiff_t column) {
  const std::string file = zt::ss(path);
  for (const zt::tpl::Located& l : zt::tpl::checkFile(file, file, {}, {}).findings)
    if (l.start.line == line && l.start.column == column) return zt::qs(l.finding.message);
  return QStringLiteral("<none at %1:%2>").arg(line).arg(column);
}

const QStringList kFound{
    "a.html|2:1|错误|unclosed-block",        "a.html|2:14|警告|unknown-table",   "c.html|6:3|错误|unmatched-end",
    "sub/b.htm|2:8|警告|undefined-variable", "sub/b.htm|3:1|错误|unmatched-end",
};
const QString kSummary = QStringLiteral("3 个错误，2 个警告，共检查 4 个文件");

}  // namespace

class TestTemplateCheck : public QObject {
  Q_OBJECT

  // The open window and its parts.
  struct Check {
    Window t;
    zt::TemplateCheck* w = t.w.openTemplateCheck();
    QTreeWidget* list = t.find<QTreeWidget>("checkResults");
    QLabel* summary = t.find<QLabel>("checkSummary");
    QPlainTextEdit* source = t.find<QPlainTextEdit>("checkSource");
    QProgressBar* progress = t.find<QProgressBar>("checkProgress");
    QPushButton* again = t.find<QPushButton>("checkAgain");

    bool finished() {
      if (!QTest::qWaitFor([this] { return !w->running(); }, 60000)) return false;
      return !progress->isVisible();
    }
  };

  QTemporaryDir big_;  // 3,000 templates, made once

 private slots:
  void initTestCase() {
    zt::setupApplication();
    // Each a few lines long, every third with a fault.
    QByteArray body;
    for (int i = 0; i < 40; ++i) body += "<li>{loop table=\"article\" limit=\"5\"}{$v['title']}{/loop}</li>\n";
    for (int i = 0; i < 3000; ++i)
      write(big_.filePath(QStringLiteral("d%1/p%2.html").arg(i / 100).arg(i)), i % 3 ? body : body + "{/if}\n");
  }

  // The entry stands right after the finder's; menu and shortcut open the
  // one window, a tool window of the main window, not modal.
  void menuAndShortcutOpenTheWindow_data() {
    // clang-format off
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("menu") << false;
    QTest::newRow("Ctrl+Shift+K") << true;
    // clang-format on
  }
  void menuAndShortcutOpenTheWindow() {
    QFETCH(bool, byShortcut);
    Window t;
    auto* entry = t.w.findChild<QAction*>("checkTemplates");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("检查模板…"));
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    const QList<QAction*> program = t.w.findChild<QMenu*>("菜单_程序")->actions();
    QCOMPARE(program.indexOf(entry), program.indexOf(t.w.findChild<QAction*>("findGenerator")) + 1);
    QVERIFY(!t.w.findChild<zt::TemplateCheck*>());  // made on first use
    for (int i = 0; i < 2; ++i) {
      if (byShortcut) QTest::keyClick(&t.w, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
      else entry->trigger();
      auto* w = t.find<zt::TemplateCheck>("templateCheck");  // one, reused
      QVERIFY(w->isVisible());
      QCOMPARE(w->windowTitle(), QStringLiteral("检查模板"));
      QCOMPARE(w->windowType(), Qt::Tool);
      QCOMPARE(w->parentWidget(), &t.w);
      QVERIFY(!w->isModal());
      QVERIFY(!t.find<QPushButton>("checkAgain")->isEnabled());  // nothing checked yet
      QVERIFY(!t.find<QProgressBar>("checkProgress")->isVisible());
      w->close();
    }
  }

  // Each finding as the core finds it, by file then place, with its
  // message; the GBK file's columns count characters.
  void listsWhatTheCoreFinds() {
    Templates files;
    Check c;
    c.w->check(files.path());
    QVERIFY(c.progress->isVisible());  // the result comes through the event loop
    QVERIFY(c.finished());
    QCOMPARE(listed(c.list), kFound);
    QCOMPARE(c.summary->text(), kSummary);
    for (int i = 0; i < c.list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = c.list->topLevelItem(i);
      const QStringList place = item->text(1).split(':');
      QCOMPARE(item->text(4),
               coreMessage(QDir(files.path()).filePath(item->text(0)), place[0].toInt(), place[1].toInt()));
    }
    QVERIFY(c.again->isEnabled());

    // One file alone, named by its name.
    c.w->check(files.dir.filePath("sub/b.htm"));
    QVERIFY(c.finished());
    QCOMPARE(listed(c.list), QStringList({"b.htm|2:8|警告|undefined-variable", "b.htm|3:1|错误|unmatched-end"}));
    QCOMPARE(c.summary->text(), QStringLiteral("1 个错误，1 个警告，共检查 1 个文件"));

    c.w->check(files.dir.filePath("clean.html"));
    QVERIFY(c.finished());
    QCOMPARE(c.list->topLevelItemCount(), 0);
    QCOMPARE(c.summary->text(), QStringLiteral("没有发现问题，共检查 1 个文件"));
    QCOMPARE(c.source->toPlainText(), QString());
  }

  // The chosen finding's lines, 3 before and 3 after, each after its
  // number, the finding marked; the GBK file reads as it was checked.
  void showsTheLinesAroundAFinding_data() {
    // clang-format off
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("markedLine");
    QTest::addColumn<QString>("marked");
    QTest::newRow("3 before and after") << 2 << QStringList{"3 | line 3", "4 | line 4", "5 | line 5", "6 |   {/loop}", "7 | line 7", "8 | line 8", "9 | line 9"} << 6 << "{/loop}";
    QTest::newRow("GBK, at the start") << 3 << QStringList{"1 | <p>中文</p>", "2 | <h1>标题{$v['title']}</h1>", "3 | {/if}", "4 | "} << 2 << "$v['title']";
    QTest::newRow("a tag's opening") << 0 << QStringList{"1 | <ul>", "2 | {loop table=\"artcle\"}", "3 | <li>{$v['title']}</li>", "4 | </ul>", "5 | "} << 2 << "{loop table=\"artcle\"}";
    // clang-format on
  }
  void showsTheLinesAroundAFinding() {
    QFETCH(int, row);
    QFETCH(QStringList, lines);
    QFETCH(int, markedLine);
    QFETCH(QString, marked);
    Templates files;
    Check c;
    c.w->check(files.path());
    QVERIFY(c.finished());
    c.list->setCurrentItem(c.list->topLevelItem(row == 0 ? 1 : 0));  // another first, as a user moves on
    QTreeWidgetItem* item = c.list->topLevelItem(row);
    c.list->scrollToItem(item);
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, c.list->visualItemRect(item).center());
    QCOMPARE(c.list->currentItem(), item);
    QVERIFY(c.source->isReadOnly());
    QCOMPARE(c.source->toPlainText().split('\n'), lines);
    QStringList marks;
    for (const QTextEdit::ExtraSelection& s : c.source->extraSelections())
      if (s.cursor.hasSelection())
        marks << QStringLiteral("%1: %2").arg(s.cursor.block().text().section(" | ", 0, 0).trimmed(),
                                              s.cursor.selectedText());
    QCOMPARE(marks, QStringList{QStringLiteral("%1: %2").arg(markedLine).arg(marked)});
  }

  // "重新检查" reads the files again; a path that cannot be checked says
  // so and lists nothing, and checking it again says so again.
  void checksAgainAndTellsWhatCannotBeChecked() {
    Templates files;
    Check c;
    c.w->check(files.path());
    QVERIFY(c.finished());
    write(files.dir.filePath("clean.html"), "{if($a)}\n{else}{else}\n");
    QTest::mouseClick(c.again, Qt::LeftButton);
    QVERIFY(c.finished());
    QVERIFY(listed(c.list).contains("clean.html|1:1|错误|unclosed-block"));
    QVERIFY(listed(c.list).contains("clean.html|2:7|错误|else-outside-if"));
    QCOMPARE(c.summary->text(), QStringLiteral("5 个错误，2 个警告，共检查 4 个文件"));

    const QString missing = files.dir.filePath("gone");
    c.w->check(missing);
    QVERIFY(c.finished());
    QCOMPARE(c.list->topLevelItemCount(), 0);
    QCOMPARE(c.source->toPlainText(), QString());
    QCOMPARE(c.summary->text(), QStringLiteral("找不到文件或文件夹：%1").arg(missing));
    QTest::mouseClick(c.again, Qt::LeftButton);
    QVERIFY(c.finished());
    QCOMPARE(c.summary->text(), QStringLiteral("找不到文件或文件夹：%1").arg(missing));

    QTemporaryDir empty;
    c.w->check(empty.path());
    QVERIFY(c.finished());
    QCOMPARE(c.summary->text(), QStringLiteral("没有找到模板文件（*.html、*.htm）"));
  }

  // A drop of local files or folders checks the first, wherever it lands
  // in the window; other URLs are refused.
  void dropChecksTheFirst() {
    Templates files;
    Check c;
    auto drop = [&](const QList<QUrl>& urls) {
      QMimeData data;
      data.setUrls(urls);
      QWidget* onto = c.source->viewport();
      const QPoint at = onto->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(onto, &enter);
      if (!enter.isAccepted()) return false;
      QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(onto, &dropped);
      return dropped.isAccepted();
    };
    QVERIFY(!drop({QUrl("https://example.com/a.html")}));
    QVERIFY(!c.w->running());
    QVERIFY(drop({QUrl("https://example.com/a.html"), QUrl::fromLocalFile(files.path()),
                  QUrl::fromLocalFile(files.dir.filePath("a.html"))}));
    QVERIFY(c.finished());
    QCOMPARE(listed(c.list), kFound);
    QCOMPARE(c.summary->text(), kSummary);
    QCOMPARE(c.t.find<QLineEdit>("checkPath")->text(), QDir::toNativeSeparators(files.path()));
  }

  // Esc closes this window, wherever it is pressed in it, and not the main
  // window.
  void escClosesOnlyThisWindow_data() {
    // clang-format off
    QTest::addColumn<QString>("target");
    QTest::newRow("list") << "checkResults";
    QTest::newRow("source") << "checkSource";
    QTest::newRow("path") << "checkPath";
    QTest::newRow("window") << "templateCheck";
    // clang-format on
  }
  void escClosesOnlyThisWindow() {
    QFETCH(QString, target);
    Templates files;
    Check c;
    c.w->check(files.path());
    QVERIFY(c.finished());
    QWidget* to = c.t.find(target);
    to->setFocus();
    QTest::keyClick(to, Qt::Key_Escape);
    QTest::qWait(20);  // 关闭 would close the main window through a queued connection
    QVERIFY(!c.w->isVisible());
    QVERIFY(c.t.w.isVisible());
  }

  // 3,000 files: the event loop keeps turning and the progress advances;
  // a new check stops the old one, whose result is never shown; closing
  // the window stops a check.
  void thousandsOfFilesOffTheGuiThread() {
    Check c;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(2);
    QList<int> seen;  // the progress shown, with the ticks so far
    QList<int> ticksAt;
    connect(c.progress, &QProgressBar::valueChanged, [&](int v) {
      seen << v;
      ticksAt << ticks;
    });

    c.w->check(big_.path());
    QVERIFY(c.w->running());
    QVERIFY(c.finished());
    QCOMPARE(c.summary->text(), QStringLiteral("1000 个错误，共检查 3000 个文件"));
    QCOMPARE(c.list->topLevelItemCount(), 1000);
    QCOMPARE(c.progress->maximum(), 3000);
    QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), 3000);
    QVERIFY2(ticksAt.last() > ticksAt.first(), "the timer fired between progress steps");

    // Stopped by a new check: only the new one's findings, ever.
    Templates files;
    c.w->check(big_.path());
    QVERIFY(QTest::qWaitFor([&] { return c.progress->value() > 0; }, 20000));
    QVERIFY(c.w->running());
    c.w->check(files.path());
    QVERIFY(c.finished());
    QTest::qWait(50);
    QCOMPARE(listed(c.list), kFound);
    QCOMPARE(c.summary->text(), kSummary);

    // Stopped by closing the window.
    c.w->check(big_.path());
    QVERIFY(QTest::qWaitFor([&] { return c.progress->value() > 0; }, 20000));
    QVERIFY(c.w->running());
    c.w->close();
    QVERIFY(!c.w->running());
    QTest::qWait(50);
    QCOMPARE(c.list->topLevelItemCount(), 0);
    QCOMPARE(c.summary->text(), QStringLiteral("检查已停止"));
    QVERIFY(c.again->isEnabled());

    // And when the main window goes, with a check under way.
    c.t.w.openTemplateCheck()->check(big_.path());
    QVERIFY(QTest::qWaitFor([&] { return c.progress->value() > 0; }, 20000));
  }
};

QTEST_MAIN(TestTemplateCheck)
#include "tst_templatecheck.moc"
