// The finder, the previews in the tooltips and the recent outputs, through
// the real window.
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/recent.h"
#include "core/search.h"
#include "core/text.h"
#include "fixture.h"
#include "gui/builder.h"
#include "gui/fieldfilters.h"
#include "gui/finder.h"
#include "values.h"

namespace {

QStringList resultNames(QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->toolTip();
  return names;
}

// Only the text of a tooltip, without its markup.
QString plain(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText();
}

QStringList menuCaptions(QMenu* menu) {
  emit menu->aboutToShow();
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  return captions;
}

}  // namespace

class TestFinder : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }
  void init() { QFile::remove(recentStorePath()); }

  void queries_data() {
    // clang-format off
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("among");
    QTest::newRow("caption") << "文章标题" << "单选框35" << QStringList{"单选框62", "单选框75", "单选框87"};
    QTest::newRow("published text") << "litpic" << "单选框37" << QStringList{"单选框57", "单选框66", "单选框63"};
    QTest::newRow("case-insensitive") << "LITPIC" << "单选框37" << QStringList{"单选框63"};
    QTest::newRow("objectName") << "单选框35" << "单选框35" << QStringList{};
    QTest::newRow("page and caption") << "列表页 文章标题" << "单选框62" << QStringList{};
    QTest::newRow("ideographic space") << "列表页\u3000文章标题" << "单选框62" << QStringList{};
    QTest::newRow("group") << "友情链接" << "按钮9" << QStringList{};
    // clang-format on
  }
  void queries() {
    QFETCH(QString, query);
    QFETCH(QString, first);
    QFETCH(QStringList, among);
    Window t;
    zt::Finder* f = t.w.openFinder();
    auto* list = f->findChild<QListWidget*>("finderResults");
    typeText(f->findChild<QLineEdit*>("finderQuery"), query);
    const QStringList names = resultNames(list);
    QVERIFY(!names.isEmpty());
    QCOMPARE(names.first(), first);
    QCOMPARE(list->currentRow(), 0);  // the best result is selected
    for (const QString& n : among) QVERIFY2(names.contains(n), qPrintable(n));
    // Every result holds every word somewhere.
    if (query == "litpic")
      for (const zt::Generator& g : zt::generators()) {
        const bool has = zt::qs(zt::preview(*g.row, zt::PageValues(zt::pages()[g.page]))).contains("litpic");
        QCOMPARE(names.contains(zt::qs(g.row->name)), has || zt::qs(g.row->caption).contains("litpic"));
      }
  }

  void emptyQueryListsEveryGeneratorPageByPage() {
    Window t;
    auto* list = t.w.openFinder()->findChild<QListWidget*>("finderResults");
    QStringList all;
    for (const zt::Generator& g : zt::generators()) all << zt::qs(g.row->name);
    QCOMPARE(resultNames(list), all);
    typeText(t.w.openFinder()->findChild<QLineEdit*>("finderQuery"), "no such words");
    QCOMPARE(list->count(), 0);
    QTest::keyClick(t.w.openFinder()->findChild<QLineEdit*>("finderQuery"), Qt::Key_Return);  // nothing to take
  }

  // Enter publishes the same bytes as the click, from the search field and
  // from the list, after moving with Down.
  void enterPublishesAsTheClick_data() {
    // clang-format off
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("downs");
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QString>("name");
    QTest::newRow("stored, CR LF") << "单选框13" << 0 << false << "单选框13";
    QTest::newRow("field with input") << "文章标题" << 0 << false << "单选框35";
    QTest::newRow("down in the field") << "文章标题" << 1 << false << "单选框62";
    QTest::newRow("from the list") << "滚动代码" << 0 << true << "单选框107";
    // clang-format on
  }
  void enterPublishesAsTheClick() {
    QFETCH(QString, query);
    QFETCH(int, downs);
    QFETCH(bool, fromList);
    QFETCH(QString, name);
    Window t;
    t.setText("编辑框8", "art");
    t.click(name);
    const QString box = t.box(), clip = Window::clipboard();
    t.click("按钮2");
    t.setStatus("before");
    QGuiApplication::clipboard()->setText("<before>");

    zt::Finder* f = t.w.openFinder();
    auto* field = f->findChild<QLineEdit*>("finderQuery");
    auto* list = f->findChild<QListWidget*>("finderResults");
    typeText(field, query);
    for (int i = 0; i < downs; ++i) QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(fromList ? static_cast<QWidget*>(list) : field, Qt::Key_Return);
    QCOMPARE(t.box(), box);
    QCOMPARE(Window::clipboard(), clip);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
    QVERIFY(!f->isVisible());
  }

  void enterOnAComposerTurnsToItsInputs() {
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    tabs->setCurrentIndex(5);
    t.publish("kept");
    zt::Finder* f = t.w.openFinder();
    typeText(f->findChild<QLineEdit*>("finderQuery"), "按钮14");
    QTest::keyClick(f->findChild<QLineEdit*>("finderQuery"), Qt::Key_Return);
    QCOMPARE(tabs->currentIndex(), 3);
    QCOMPARE(QApplication::focusWidget(), t.find("编辑框26"));
    QCOMPARE(Window::clipboard(), QStringLiteral("kept"));  // nothing published
    QCOMPARE(t.box(), QStringLiteral("kept"));
  }

  // Esc closes the finder and nothing else, wherever it is sent in the
  // finder; the main window's own Esc (关闭) would close it a moment later.
  void shortcutOpensAndEscCloses_data() {
    // clang-format off
    QTest::addColumn<QString>("target");
    QTest::newRow("search field") << "finderQuery";
    QTest::newRow("result list") << "finderResults";
    QTest::newRow("the finder itself") << "finder";
    // clang-format on
  }
  void shortcutOpensAndEscCloses() {
    QFETCH(QString, target);
    Window t;
    QTest::keyClick(&t.w, Qt::Key_F, Qt::ControlModifier);
    auto* f = t.w.findChild<zt::Finder*>("finder");
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->focusWidget(), f->findChild<QLineEdit*>("finderQuery"));
    QWidget* to = target == "finder" ? f : f->findChild<QWidget*>(target);
    QVERIFY(to);
    QTest::keyClick(to, Qt::Key_Escape);
    QTest::qWait(20);  // 关闭 closes through a queued connection
    QVERIFY(t.w.isVisible());
    QVERIFY(!f->isVisible());
    auto* menu = t.w.findChild<QMenu*>("菜单_程序");
    QStringList captions;
    for (QAction* a : menu->actions()) captions << a->text();
    QCOMPARE(captions.first(), QStringLiteral("查找生成器…"));
    QCOMPARE(captions.last(), QStringLiteral("关闭"));
  }

  // The results show what each generator would publish now, while the
  // finder stays open; the selected one stays selected.
  void resultsFollowTheInputs() {
    Window t;
    zt::Finder* f = t.w.openFinder();
    auto* field = f->findChild<QLineEdit*>("finderQuery");
    auto* list = f->findChild<QListWidget*>("finderResults");
    typeText(field, "文章标题");
    QTest::keyClick(field, Qt::Key_Down);
    const QString selected = list->currentItem()->toolTip();
    auto shown = [&](const QString& name) {
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->toolTip() == name) return list->item(i)->text().section('\n', 1).trimmed();
      return QString();
    };
    QCOMPARE(shown("单选框35"), QStringLiteral("{$v['title']}"));
    t.type("编辑框8", "art");
    QVERIFY(f->isVisible());
    QTRY_COMPARE(shown("单选框35"), QStringLiteral("{$art['title']}"));
    QCOMPARE(list->currentItem()->toolTip(), selected);
    t.setText("编辑框8", "x");
    QTRY_COMPARE(shown("单选框35"), QStringLiteral("{$x['title']}"));
  }

  // The search field takes no more than the window's small fields.
  void searchFieldLimit() {
    Window t;
    auto* field = t.w.openFinder()->findChild<QLineEdit*>("finderQuery");
    field->setText(QString(zt::kFieldLimit, u'q'));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, 'y');
    QCOMPARE(field->text(), QString(zt::kFieldLimit, u'q'));  // the key past the limit is not taken
    field->clear();
    QGuiApplication::clipboard()->setText(QString(zt::kFieldLimit + 1, u'p'));
    const SeenMessage seen = t.warned([&] { QTest::keySequence(field, QKeySequence::Paste); });
    QVERIFY(seen.shown);
    QVERIFY2(seen.text.contains(QString::number(zt::kFieldLimit)), qPrintable(seen.text));
    QCOMPARE(field->text(), QString());  // refused whole, never cut
  }

  void tooltipsFollowTheirInputs() {
    Window t;
    auto tip = [&](const char* name) { return plain(t.find(name)->toolTip()); };
    QCOMPARE(tip("单选框35"), QStringLiteral("{$v['title']}"));
    t.type("编辑框8", "art");
    QCOMPARE(tip("单选框35"), QStringLiteral("{$art['title']}"));
    QCOMPARE(tip("按钮6"), QStringLiteral("{fun newstr($art['title'],)}"));
    t.choose("组合框13", 1);
    QVERIFY(tip("按钮5").startsWith("{loop table=\"product\""));
    // A composer that would warn shows its warning.
    QCOMPARE(tip("单选框43"), QStringLiteral(" 你没有设置分页标识\n\n   请先设置分页标识.. "));
    // The long stylesheet: its first 12 lines and "…", a line too long for
    // the screen cut short.
    const QStringList lines = tip("单选框102").split('\n');
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.last(), QStringLiteral("…"));
    const zt::Generator* css = zt::findGenerator("单选框102");
    const QStringList published =
        zt::qs(zt::firstLines(zt::preview(*css->row, zt::PageValues(zt::pages()[css->page])), 12)).split('\n');
    int cut = 0;
    for (int i = 0; i < 12; ++i) {
      QVERIFY(lines[i].size() <= 101);
      if (lines[i] == published[i]) continue;
      ++cut;
      QCOMPARE(lines[i], published[i].left(100) + "…");
    }
    QVERIFY(cut > 0);
    QTextDocument shown;
    shown.setDefaultFont(QToolTip::font());
    shown.setHtml(t.find("单选框102")->toolTip());
    QVERIFY2(shown.idealWidth() <= t.w.screen()->availableGeometry().width(),
             qPrintable(QString::number(shown.idealWidth())));
    // Markup shows as typed, not as rich text.
    QVERIFY(tip("单选框13").startsWith("<title>{$GLOBALS['S']['title']}</title>\n<meta"));
  }

  // A tooltip line longer than 100 characters is cut there, never inside a
  // surrogate pair; the breaks stay breaks, markup stays text.
  void tooltipLines_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("100 kept") << QString(100, u'x') << QString(100, u'x');
    QTest::newRow("101 cut") << QString(101, u'x') << QString(100, u'x') + "…";
    QTest::newRow("pair as the 100th") << QString(99, u'x') + smile + "y" << QString(99, u'x') + smile + "…";
    QTest::newRow("each line on its own") << "a\r\n" + QString(150, u'z') + "\r\r\nb"
                                          << "a\n" + QString(100, u'z') + "…\nb";
    QTest::newRow("markup") << QString(120, u'<') << QString(100, u'<') + "…";
    QTest::newRow("blanks kept") << "  a\t b" << "  a\t b";
    // clang-format on
  }
  void tooltipLines() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(plain(zt::previewTooltip(text)), shown);
  }

  // Computing previews, for every generator over both sets of inputs,
  // touches no box, clipboard, status bar or message box.
  void previewsHaveNoSideEffect() {
    Window t;
    t.publish("kept");
    t.setStatus("status");
    int warnings = 0;
    t.w.output().answerWarnings([&](const auto&, const auto&) { ++warnings; });
    const int puts = t.clip.puts;
    for (const zt::Generator& g : zt::generators()) {
      for (const auto& [row, value] : secondSet(g)) {
        const QString name = zt::qs(row->name), v = qtext(value);
        if (row->kind == zt::Kind::Edit) t.setText(name, v);
        else if (row->kind == zt::Kind::Check) t.tick(name, v == "1");
        else t.choose(name, v.toInt());
      }
      QVERIFY(!t.find(zt::qs(g.row->name))->toolTip().isEmpty());
    }
    t.w.openFinder()->refresh();
    QCOMPARE(t.clip.puts, puts);
    QCOMPARE(t.box(), QStringLiteral("kept"));
    QCOMPARE(Window::clipboard(), QStringLiteral("kept"));
    QCOMPARE(t.status(), QStringLiteral("status"));
    QCOMPARE(warnings, 0);
  }

  void recentOutputs() {
    const QString stored = zt::qs(zt::asset(":/assets/list/pages.css"));  // CR CR LF breaks
    const QString caption = zt::qs(zt::RecentOutputs::caption(zt::ss(stored)));
    {
      Window t;
      auto* menu = t.w.findChild<QMenu*>("recentOutputs");
      QCOMPARE(menuCaptions(menu), QStringList{"（无）"});
      t.click("单选框22");
      t.click("单选框93");
      t.setText("编辑框8", "a&b\tc");
      t.click("单选框35");
      t.click("单选框22");  // again: moves to the front, once
      t.click("按钮2");     // clearing is no output
      QCOMPARE(menuCaptions(menu), QStringList({"{$positions}", "{$a&&b c['title']}", caption}));
      QVERIFY(menuCaptions(menu).last().endsWith("…") || stored.indexOf('\r') <= 40);
    }
    // After a restart the list is there; choosing an entry publishes it
    // exactly.
    Window t;
    auto* menu = t.w.findChild<QMenu*>("recentOutputs");
    QCOMPARE(menuCaptions(menu).size(), 3);
    QGuiApplication::clipboard()->setText("<before>");
    menu->actions().last()->trigger();
    QCOMPARE(Window::clipboard(), stored);
    QCOMPARE(t.box(), stored);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
    QCOMPARE(menuCaptions(menu).first(), caption);
  }

  // No store yet: a note naming it, and the submenu says there is nothing
  // in one disabled entry that publishes nothing.
  void noRecentOutputsYet() {
    Window t;
    t.setStatus("status");
    const QString box = t.box();
    auto* menu = t.w.findChild<QMenu*>("recentOutputs");
    StandardError notes;
    QCOMPARE(menuCaptions(menu), QStringList{"（无）"});
    QAction* none = menu->actions().first();
    QVERIFY(!none->isEnabled());
    none->trigger();
    QCOMPARE(t.box(), box);
    QCOMPARE(Window::clipboard(), QStringLiteral("<before>"));
    QCOMPARE(t.status(), QStringLiteral("status"));
    const QString noted = notes.finish();
    QVERIFY2(noted.contains("no recent outputs at " + recentStorePath()), qPrintable(noted));
  }

  void corruptStoreGivesAnEmptyList() {
    const QString path = recentStorePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"format\":1,\"texts\":[");
    f.close();
    {
      Window t;
      auto* menu = t.w.findChild<QMenu*>("recentOutputs");
      StandardError notes;
      QCOMPARE(menuCaptions(menu), QStringList{"（无）"});
      t.click("单选框22");
      const QString noted = notes.finish();
      QVERIFY2(noted.contains("are damaged; starting with none"), qPrintable(noted));
    }
    Window t;
    QCOMPARE(menuCaptions(t.w.findChild<QMenu*>("recentOutputs")), QStringList{"{$positions}"});
  }
};

QTEST_MAIN(TestFinder)
#include "tst_finder.moc"
