// Page "系统调用": every head tag, head block and system tag through the real
// radio buttons, and the inner tab switch of the list-page title.
#include "fixture.h"

// Each slot builds its own Window fixture, so no click or clipboard state carries from one test to
// the next.
class TestSystem : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void tags_data() {
    // clang-format off
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // Suffix that the list-page and content-page tags add after their own field, so that for 单选框9
    // the published text is the type title, a dash, then the site title.
    const QString site = "-{$GLOBALS['S']['title']}";
    // The radio's object name doubles as the row name, so a failing row names the button that was
    // clicked.
    auto row = [](const char* radio, const char* caption, const QString& text) {
      QTest::newRow(radio) << QString(radio) << QString(caption) << text;
    };
    row("单选框4", "标题[Title]", "{$GLOBALS['S']['title']}");
    row("单选框5", "关键字[Keywords]", "{$GLOBALS['S']['keywords']}");
    row("单选框6", "描述[Description]", "{$GLOBALS['S']['description']}");
    row("单选框9", "标题[Title]", "{$type['title']}" + site);
    row("单选框7", "关键字[Keywords]", "{$type['keywords']}" + site);
    row("单选框8", "描述[Description]", "{$type['description']}" + site);
    row("单选框10", "标题[Title]", "{$article['title']}" + site);
    row("单选框11", "关键字[Keywords]", "{$article['keywords']}" + site);
    row("单选框12", "描述[Description]", "{$article['description']}" + site);
    row("单选框16", "标题[Title]", "{$type['title']}");
    row("单选框17", "关键字[Keywords]", "{$type['keywords']}");
    row("单选框18", "描述[Description]", "{$type['description']}");
    row("单选框19", "标题[Title]", "{$channel['title']}");
    row("单选框20", "关键字[Keywords]", "{$channel['keywords']}");
    row("单选框21", "描述[Description]", "{$channel['description']}");
    row("单选框13", "首页",
        "<title>{$GLOBALS['S']['title']}</title>\r\n"
        "<meta name=\"description\" content=\"{$GLOBALS['S']['description']}\" />\r\n"
        "<meta name=\"keywords\" content=\"{$GLOBALS['S']['keywords']}\" />");
    row("单选框14", "列表页",
        "<title>{$type['title']}-{$GLOBALS['S']['title']}</title>\r\n"
        "<meta name=\"description\" content=\"{$type['description']}-{$GLOBALS['S']['title']}\" />\r\n"
        "<meta name=\"keywords\" content=\"{$type['keywords']}-{$GLOBALS['S']['title']}\" />");
    row("单选框15", "内容页",
        "<title>{$article['title']}-{$GLOBALS['S']['title']}</title>\r\n"
        "<meta name=\"description\" content=\"{$type['description']}-{$GLOBALS['S']['title']}\" />\r\n"
        "<meta name=\"keywords\" content=\"{$type['keywords']}-{$GLOBALS['S']['title']}\" />");
    row("单选框22", "当前位置", "{$positions}");
    row("单选框23", "站点根路径", "{$GLOBALS['WWW']}");
    row("单选框25", "站点网址", "{$GLOBALS['S']['http']}");
    row("单选框95", "站点名称", "{$GLOBALS['S']['title']}");
    row("单选框28", "头部调用", "{include=\"head.html\"}");
    row("单选框29", "底部调用", "{include=\"footer.html\"}");
    row("单选框30", "左侧调用", "{include=\"left.html\"}");
    row("单选框31", "右侧调用", "{include=\"right.html\"}");
    row("单选框59", "新Css路径", "./style/");
    row("单选框24", "新图片路径", "./images/");
    row("单选框26", "CSS路径", "{$GLOBALS['skin']}style/");
    row("单选框27", "图片路径", "{$GLOBALS['skin']}images/");
    // clang-format on
  }
  void tags() {
    QFETCH(QString, radio);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Window t;
    // The box is seeded with other text first, so the compare after the click shows that the click
    // replaced it rather than leaving or appending to it.
    t.publish("old text");
    QCOMPARE(t.find<QAbstractButton>(radio)->text(), caption);
    t.click(radio);
    QCOMPARE(t.box(), text);
    QCOMPARE(Window::clipboard(), text);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
    // A second click on the selected button publishes again, not twice over.
    QVERIFY(t.find<QAbstractButton>(radio)->isChecked());
    // The radio is still checked here, so this second click goes to an already selected button;
    // the box must again hold exactly the tag text and the status must again report a copy.
    t.click("按钮2");
    t.click(radio);
    QCOMPARE(t.box(), text);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
  }

  // Each head block is three lines joined by CR LF. Two "\r\n" and two '\n' means there is no bare
  // LF, and the last line has no break. For 单选框13 the size works out as 39 + 2 + 68 + 2 + 62 = 173
  // characters.
  void headBlocksHaveThreeLinesAndNoTrailingBreak() {
    Window t;
    for (const char* radio : {"单选框13", "单选框14", "单选框15"}) {
      t.click(radio);
      const QString text = t.box();
      QCOMPARE(text.count("\r\n"), 2);
      QCOMPARE(text.count('\n'), 2);
      QVERIFY(!text.endsWith('\n'));
    }
    t.click("单选框13");
    QCOMPARE(t.box().size(), 173);
    t.click("单选框14");
    QCOMPARE(t.box().size(), 224);
    t.click("单选框15");
    QCOMPARE(t.box().size(), 227);
  }

  void listTitleTurnsTheInnerTabs() {
    Window t;
    auto* inner = t.find<QTabWidget>("选择夹2");
    QCOMPARE(inner->count(), 3);
    QCOMPARE(inner->tabText(0), QStringLiteral(" 文章内容页 "));
    QCOMPARE(inner->tabText(1), QStringLiteral(" 交互留言页 "));
    QCOMPARE(inner->tabText(2), QStringLiteral(" 自定义频道 "));
    QCOMPARE(inner->currentIndex(), 0);
    // Titles and keywords of other groups, and the home head block, leave the inner tabs on page
    // 0; only the list-page title turns them.
    t.click("单选框7");
    t.click("单选框4");
    t.click("单选框13");
    QCOMPARE(inner->currentIndex(), 0);
    t.click("按钮2");
    // With the fake clipboard refusing, the status shows 内容已清空 instead of 复制成功. The box still gets
    // the text and the inner tabs still turn to page 2.
    t.clip.refuse = true;
    t.click("单选框9");
    QCOMPARE(inner->currentIndex(), 2);
    QCOMPARE(t.box(), QStringLiteral("{$type['title']}-{$GLOBALS['S']['title']}"));
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
    // Turning the inner tabs away by hand does not stop the next click from bringing page 2 back.
    inner->setCurrentIndex(1);
    t.click("单选框9");
    QCOMPARE(inner->currentIndex(), 2);
  }

  void groupsLandBelowTheTabStrip() {
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    // The lower group is revealed and events are processed, so the layout has placed it before its
    // position is read.
    t.reveal(t.find("分组框5"));
    QApplication::processEvents();
    // Places count from the tab control's corner, tab strip included.
    QCOMPARE(t.find("分组框4")->mapTo(tabs, QPoint()).y(), 31);
    QCOMPARE(t.find("分组框5")->mapTo(tabs, QPoint()).y(), 278);
    // The group's bottom edge must stay inside its parent, so nothing of it is cut off.
    QVERIFY(t.find("分组框5")->geometry().bottom() < t.find("分组框5")->parentWidget()->height());
  }
};

QTEST_MAIN(TestSystem)
#include "tst_system.moc"
