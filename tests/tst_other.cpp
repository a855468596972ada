// Page "其他调用", every control through the real widgets: initial state,
// field tags following the loop variable, the paging code's refusal, quiet
// publish. The composers alone: tst_other_compose.
#include <QGroupBox>

#include "fixture.h"

namespace {
// Expected status after a publish that the clipboard accepted. The four leading blanks are part of
// the text that is compared.
const QString kCopied = QStringLiteral("    复制成功");
// Clause the guestbook composer gives for order index 3, which is the order list's starting index.
// Shared by every expectation built from the page's initial values.
const QString kTimeDesc = QStringLiteral(" orderby=\"orders|desc,addtime|desc\"");
}  // namespace

class TestOther : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  // Checks, for each of the page's combo boxes, the items in order, the starting index and that it
  // cannot be edited. Also checks that the listed line edits start empty and that six group boxes
  // sit under the third tab.
  void initialState() {
    Window t;
    // Reads every item in order, so the comparison catches a wrong caption, a wrong order and a
    // missing or extra item.
    auto combo = [&](const char* name, QStringList items, int index) {
      auto* c = t.find<QComboBox>(name);
      QStringList shown;
      for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
      QCOMPARE(shown, items);
      QCOMPARE(c->currentIndex(), index);
      QVERIFY(!c->isEditable());
    };
    combo("组合框10", {"已审", "未审", "全部"}, 2);
    combo("组合框11", {"全部", "已回复", "未回复"}, 0);
    combo("组合框12", {"默认", "ID倒序", "ID正序", "时间倒序", "时间正序"}, 3);
    combo("组合框14", {"全部", "图片", "FLASH", "文字", "视频", "自定义代码"}, 0);
    for (const char* e :
         {"编辑框16", "编辑框17", "编辑框18", "编辑框19", "编辑框20", "编辑框21", "编辑框22", "编辑框25"})
      QVERIFY(t.find<QLineEdit>(e)->text().isEmpty());
    auto* tabs = t.find<QTabWidget>("选择夹1");
    QCOMPARE(tabs->tabText(2), QStringLiteral("其他调用"));
    for (const char* g : {"分组框12", "分组框17", "分组框25", "分组框11", "分组框13", "分组框14"})
      QCOMPARE(tabs->widget(2)->isAncestorOf(t.find(g)), true);
    QCOMPARE(t.find<QGroupBox>("分组框13")->title(), QStringLiteral("留言其他标签"));
    QCOMPARE(t.find<QAbstractButton>("单选框53")->text(), QStringLiteral("分页代码"));
  }

  // One row per numeric box. Each row runs the same typed input through a fresh window.
  void integerInput_data() {
    // clang-format off
    QTest::addColumn<QString>("box");
    for (const char* b : {"编辑框16", "编辑框17", "编辑框20", "编辑框21"}) QTest::newRow(b) << QString(b);
    // clang-format on
  }
  void integerInput() {
    QFETCH(QString, box);
    Window t;
    // Typed key by key, so the box's input filter sees each character. "1a-2 b3" comes out as
    // "1-23": the letters and the blank are dropped, while the digits and the minus sign keep
    // their places.
    t.type(box, "1a-2 b3");
    QCOMPARE(t.find<QLineEdit>(box)->text(), QStringLiteral("1-23"));
  }

  // Unlike the numeric boxes, the two loop-variable boxes keep letters and digits exactly as
  // typed.
  void loopVariableBoxesTakeAnyText() {
    Window t;
    t.type("编辑框18", "Ab1");
    t.type("编辑框19", "Pg");
    QCOMPARE(t.find<QLineEdit>("编辑框18")->text(), QStringLiteral("Ab1"));
    QCOMPARE(t.find<QLineEdit>("编辑框19")->text(), QStringLiteral("Pg"));
  }

  void guestbookComposerIsQuiet() {
    Window t;
    // With an empty path, 按钮12 publishes its reminder. That sets a known status, which 按钮2 then
    // replaces, so the check after 按钮10 can show the status was left alone.
    t.setText("编辑框25", "");
    t.click("按钮12");  // leaves "    复制成功"
    t.click("按钮2");   // leaves "     内容已清空"
    // Every field holds its starting value here. The tag is therefore only the table clause plus
    // the time-descending order that index 3 gives.
    t.click("按钮10");
    const QString initial = "{loop table=\"message\"" + kTimeDesc + "}";
    QCOMPARE(t.box(), initial);
    QCOMPARE(Window::clipboard(), initial);
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));

    // Worked case: tid 5, review index 0 gives isshow="1", reply index 2 gives reply="2" and order
    // index 4 gives ascending addtime. Count 10 together with paging identifier pg gives
    // page="pg,10" in place of a limit clause.
    t.type("编辑框16", "5");
    t.choose("组合框10", 0);
    t.choose("组合框11", 2);
    t.choose("组合框12", 4);
    t.type("编辑框17", "10");
    t.type("编辑框18", "m");
    t.type("编辑框19", "pg");
    t.click("按钮10");
    const QString full =
        "{loop table=\"message\" tid=\"5\" isshow=\"1\" as=\"m\" reply=\"2\""
        " orderby=\"orders|desc,addtime\" page=\"pg,10\"}";
    QCOMPARE(t.box(), full);
    QCOMPARE(Window::clipboard(), full);
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
  }

  void guestbookFields_data() {
    // clang-format off
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("plain");  // with 编辑框18 empty
    QTest::addColumn<QString>("withM");  // with 编辑框18 = "m"
    auto row = [](const char* r, const char* caption, const char* plain, const char* withM) {
      QTest::newRow(r) << QString(r) << QString(caption) << QString(plain) << QString(withM);
    };
    row("单选框44", "标题ID", "{$v['id']}", "{$m['id']}");
    row("单选框48", "留言标题", "{$v['title']}", "{$m['title']}");
    row("单选框49", "留言内容", "{$v['body']}", "{$m['body']}");
    row("单选框45", "数字排序", "{$v['n']}", "{$m['n']}");
    row("单选框46", "所属栏目ID", "{$v['tid']}", "{$m['tid']}");
    row("单选框47", "所属栏目名", "{fun typename($v['tid'])}", "{fun typename($m['tid'])}");
    row("单选框50", "回复内容", "{$v['reply']}", "{$m['reply']}");
    row("单选框51", "留言时间", "{fun date('Y-m-d',$v['addtime'])}", "{fun date('Y-m-d',$m['addtime'])}");
    row("单选框52", "回复时间", "{fun date('Y-m-d',$v['retime'])}", "{fun date('Y-m-d',$m['retime'])}");
    row("单选框54", "结束标签", "{/loop}", "{/loop}");
    // clang-format on
  }
  // Each row checks the radio's caption, then the tag published with 编辑框18 empty, then the tag
  // published with it set to "m".
  void guestbookFields() {
    QFETCH(QString, radio);
    QFETCH(QString, caption);
    QFETCH(QString, plain);
    QFETCH(QString, withM);
    Window t;
    QCOMPARE(t.find<QAbstractButton>(radio)->text(), caption);
    t.click(radio);
    QCOMPARE(t.box(), plain);
    QCOMPARE(Window::clipboard(), plain);
    QCOMPARE(t.status(), kCopied);
    t.type("编辑框18", "m");
    // Clearing first means the box text compared next can only come from the second click.
    t.click("按钮2");
    t.click(radio);  // the selected button publishes again, with the variable
    QCOMPARE(t.box(), withM);
    QCOMPARE(Window::clipboard(), withM);
    QCOMPARE(t.status(), kCopied);
  }

  // When the clipboard refuses the write, the box still shows the tag. The clipboard keeps its
  // earlier text, and the status keeps the clear report instead of claiming a copy.
  void fieldTagRefusedByClipboard() {
    Window t;
    t.click("按钮2");
    t.clip.refuse = true;
    t.click("单选框48");
    QCOMPARE(t.box(), QStringLiteral("{$v['title']}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("<before>"));
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
  }

  // The paging radio wraps the identifier as {$pages} and publishes it without touching the status
  // left by 按钮2.
  void pagingCodeWrapsTheIdentifierQuietly() {
    Window t;
    t.click("按钮2");
    t.type("编辑框19", "pages");
    t.click("单选框53");
    QCOMPARE(t.box(), QStringLiteral("{$pages}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("{$pages}"));
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
  }

  void pagingCodeWithoutIdentifierAsksForIt() {
    Window t;
    t.publish("earlier tag");  // status "    复制成功"
    // Foreign clipboard text shows that the later clipboard content was written by this click and
    // not left over.
    QGuiApplication::clipboard()->setText("someone else's");
    // clip.puts counts clipboard writes, so exactly one more write is expected from the click.
    const int puts = t.clip.puts;
    const SeenMessage seen = t.warned([&] { t.click("单选框53"); });
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral(" 你没有设置分页标识\r\n\r\n   请先设置分页标识.. "));
    QCOMPARE(seen.focus, t.find("编辑框19"));
    // The box is left alone and its old text copied again, with no report.
    QCOMPARE(t.box(), QStringLiteral("earlier tag"));
    QCOMPARE(t.clip.puts, puts + 1);
    QCOMPARE(Window::clipboard(), QStringLiteral("earlier tag"));
    QCOMPARE(t.status(), kCopied);
    // After a clear, the refused click copies the empty box. In both cases the status stays what
    // it was before: first the copied report from the publish, here the clear report.
    t.click("按钮2");
    t.warned([&] { t.click("单选框53"); });
    QCOMPARE(t.box(), QString());
    QCOMPARE(Window::clipboard(), QString());
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
  }

  // Index 4 of 组合框14 gives type="4". Index 0 and empty taid and limit drop their clauses, while
  // the variable clause stays as long as 编辑框22 holds text.
  void adComposerIsQuiet() {
    Window t;
    t.click("按钮2");
    t.click("按钮11");
    QCOMPARE(t.box(), QStringLiteral("{loop table=\"ads\"}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("{loop table=\"ads\"}"));
    t.type("编辑框20", "3");
    t.type("编辑框21", "6");
    t.type("编辑框22", "ad");
    t.choose("组合框14", 4);
    t.click("按钮11");
    const QString full = "{loop table=\"ads\" taid=\"3\" limit=\"6\" as=\"ad\" type=\"4\"}";
    QCOMPARE(t.box(), full);
    QCOMPARE(Window::clipboard(), full);
    t.choose("组合框14", 0);
    t.setText("编辑框20", "");
    t.setText("编辑框21", "");
    t.click("按钮11");
    QCOMPARE(t.box(), QStringLiteral("{loop table=\"ads\" as=\"ad\"}"));
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
  }

  // Unlike the loop composers, 按钮12 reports the copy. An empty path publishes the reminder text
  // itself as the box content, and a quote inside the path is inserted as typed.
  void thumbnailPublishes() {
    Window t;
    t.publish("old");
    t.click("按钮2");
    t.click("按钮12");
    QCOMPARE(t.box(), QStringLiteral("  你还没有输入图片路径"));
    QCOMPARE(Window::clipboard(), QStringLiteral("  你还没有输入图片路径"));
    QCOMPARE(t.status(), kCopied);
    t.type("编辑框25", "/up/a'1.jpg");
    t.click("按钮12");
    QCOMPARE(t.box(), QStringLiteral("<img src='/up/a'1.jpg' />"));
    QCOMPARE(Window::clipboard(), QStringLiteral("<img src='/up/a'1.jpg' />"));
  }
};

QTEST_MAIN(TestOther)
#include "tst_other.moc"
