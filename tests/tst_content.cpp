// Page "内容页 " through the real widgets: the record fields that follow the
// channel type, the fixed tags, the three stored snippets byte for byte, and
// the custom field. The composers alone: tst_content_compose.
#include <QGroupBox>
#include <QRegularExpression>

#include "contentrecords.h"
#include "fixture.h"

namespace {

// Status text expected after a tag reaches both the output box and the clipboard; its leading
// spaces take part in every comparison, so they must match exactly.
const QString kCopied = QStringLiteral("    复制成功");

// The record-field radio buttons, in the order of recordTags.
const char* const kChannelButtons[] = {"单选框87", "单选框86", "单选框65", "单选框85", "单选框88"};

// Expected prev/next snippet: two template lines joined by a single CR LF with no trailing line
// break, which is why storedSnippetShapes expects exactly one CR, one LF and an ending of "{/if}".
const QString kPrevNext = QStringLiteral(
    "{if($aprev)}上一篇：<a href=\"{$aprev['url']}\">{$aprev['title']}</a>{/if}\r\n"
    "{if($anext)}下一篇：<a href=\"{$anext['url']}\">{$anext['title']}</a>{/if}");

// Expected comment-list snippet: nine lines joined by eight CR LF pairs, no break after the last
// line, and an empty fourth line right after the closing script tag.
const QString kCommentList = QStringLiteral(
    "<script type=\"text/javascript\">\r\n"
    "ajax_comment('comment','article',{$article['id']},1,'article/ajax_comment.html');\r\n"
    "</script>\r\n"
    "\r\n"
    "js参数为英文逗号分隔，分别为：\r\n"
    "1、输出内容的html容器id，如<div id='comment'>中的comment\r\n"
    "2、所要读取的留言所属频道\r\n"
    "3、所要读取的留言所属内容\r\n"
    "4、评论输出模板");

// Fails unless every needle occurs in text, each after the one before.
void expectInOrder(const QString& text, const QStringList& needles) {
  // Search start for the next needle, moved past the end of each match, so a repeated needle must
  // occur again later. Example: text "abab" with needles {"ab","ab"} finds 0, moves to 2, then
  // finds 2.
  qsizetype from = 0;
  for (const QString& n : needles) {
    const qsizetype at = text.indexOf(n, from);
    // QFAIL records the failure and returns from this helper, so the needles after a missing one
    // are not looked for.
    if (at < 0) QFAIL(qPrintable("missing, or out of order: " + n));
    from = at + n.size();
  }
}

// Each comment-block test gets its own fresh Window and reads the box after a single click on
// 单选框83, so no earlier click or type choice can shape the block.
QString commentBlock() {
  Window t;
  t.click("单选框83");
  return t.box();
}

}  // namespace

// Drives the content page through the real window via the Window fixture. Every test builds its
// own Window, so selections, box text and status do not carry from one test to the next.
class TestContent : public QObject {
  Q_OBJECT
 private slots:
  // Application setup runs once, before any test slot creates a Window.
  void initTestCase() { zt::setupApplication(); }

  void pageHoldsEveryControlInPlace() {
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    // Tab index 4 must carry this caption, trailing space included.
    QCOMPARE(tabs->tabText(4), QStringLiteral("内容页 "));
    // The second group box is revealed and pending events processed before any geometry below is
    // read.
    t.reveal(t.find("分组框21"));
    QApplication::processEvents();
    QCOMPARE(t.find<QGroupBox>("分组框20")->title(), QStringLiteral("通用调用"));
    QCOMPARE(t.find<QGroupBox>("分组框21")->title(), QStringLiteral("自定义频道内容页"));
    // Tops count from the tab control's corner, tab strip included.
    QCOMPARE(t.find("分组框20")->mapTo(tabs, QPoint()).y(), 32);
    QCOMPARE(t.find("分组框21")->mapTo(tabs, QPoint()).y(), 188);
    QCOMPARE(t.find("分组框20")->x(), 0);
    QCOMPARE(t.find("分组框21")->x(), 1);
    // The second group must end inside its parent's height, so none of it falls off the page.
    QVERIFY(t.find("分组框21")->geometry().bottom() < t.find("分组框21")->parentWidget()->height());

    // The type list is fixed: three read-only entries, the first selected; their order gives the
    // indices 0, 1 and 2 that the other tests pass to choose().
    auto* type = t.find<QComboBox>("组合框16");
    QVERIFY(!type->isEditable());
    QCOMPARE(type->count(), 3);
    QCOMPARE(type->itemText(0), QStringLiteral("文章"));
    QCOMPARE(type->itemText(1), QStringLiteral("商品"));
    QCOMPARE(type->itemText(2), QStringLiteral("自定义频道"));
    QCOMPARE(type->currentIndex(), 0);
    QCOMPARE(type->geometry(), QRect(69, 19, 80, 20));
    QCOMPARE(t.find<QLabel>("标签52")->text(), QStringLiteral("频道类型"));
    QCOMPARE(t.find<QLabel>("标签53")->text(), QStringLiteral("自定义字段"));
    QCOMPARE(t.find<QLineEdit>("编辑框34")->text(), QString());
    QCOMPARE(t.find("编辑框34")->geometry(), QRect(75, 26, 44, 20));
    QCOMPARE(t.find<QAbstractButton>("按钮16")->text(), QStringLiteral("生成"));
    QCOMPARE(t.find("按钮16")->geometry(), QRect(130, 26, 44, 20));

    // Every radio button on the page with its caption and exact position; they sit on three rows
    // at y 47, 81 and 115, in columns at x 15, 114, 211, 310 and 409.
    const struct {
      const char* name;
      const char* caption;
      QPoint at;
    } radios[] = {
        {"单选框87", "文章标题", {15, 47}},   {"单选框86", "发布时间", {114, 47}},
        {"单选框65", "正文内容", {211, 47}},  {"单选框88", "点击次数", {310, 47}},
        {"单选框89", "上下篇", {409, 47}},    {"单选框85", "文章简介", {15, 81}},
        {"单选框90", "栏目名称", {114, 81}},  {"单选框91", "所属栏目ID", {211, 81}},
        {"单选框83", "评论功能", {310, 81}},  {"单选框82", "评论列表", {409, 81}},
        {"单选框84", "内容分页", {15, 115}},  {"单选框63", "缩略图", {114, 115}},
        {"单选框99", "当前位置", {211, 115}},
    };
    // Each radio must sit directly in 分组框20, at its exact position, and start unchecked.
    for (const auto& r : radios) {
      auto* b = t.find<QAbstractButton>(r.name);
      QCOMPARE(b->text(), QString(r.caption));
      QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("分组框20"));
      QCOMPARE(b->pos(), r.at);
      QVERIFY2(!b->isChecked(), r.name);
      // The whole caption fits beside the indicator.
      QVERIFY2(b->width() >= b->sizeHint().width(), r.name);
    }
  }

  // Each button reads the channel type at the click; the type is switched
  // between clicks in both directions.
  void fieldsFollowTheChannelType() {
    Window t;
    // Indexed by the combo box position: 0 gives "article", 1 "product", 2 "channel".
    const QString records[] = {"article", "product", "channel"};
    // The order 1, 2, 0, 2, 1 switches the type forward and back, so a type kept from an earlier
    // choice would show up as a wrong tag.
    for (int type : {1, 2, 0, 2, 1}) {
      t.choose("组合框16", type);
      const QStringList expected = recordTags(records[type]);
      // expected[i] pairs with kChannelButtons[i], since both follow the field order of
      // recordTags.
      for (int i = 0; i < 5; ++i) {
        // 按钮2 leaves the box empty, so whatever the box holds after the radio click comes from
        // that click alone.
        t.click("按钮2");
        t.click(kChannelButtons[i]);
        QCOMPARE(t.box(), expected[i]);
        QCOMPARE(Window::clipboard(), expected[i]);
        QCOMPARE(t.status(), kCopied);
      }
    }
  }

  // Choosing a type changes only what later clicks produce: the box stays as 按钮2 left it, the
  // clipboard is not written, and the status is not replaced.
  void changingTheTypeAlonePublishesNothing() {
    Window t;
    t.choose("组合框16", 1);
    t.click("单选框87");
    QCOMPARE(t.box(), QStringLiteral("{$product['title']}"));
    t.click("按钮2");
    // Set after 按钮2, so the clipboard check below shows that neither type change wrote to it.
    QGuiApplication::clipboard()->setText("kept");
    t.choose("组合框16", 2);
    t.choose("组合框16", 0);
    QCOMPARE(t.box(), QString());
    QCOMPARE(Window::clipboard(), QStringLiteral("kept"));
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
    // The radio is still checked, yet clicking it again publishes the tag for type 0, so a click
    // on an already checked radio still acts.
    QVERIFY(t.find<QAbstractButton>("单选框87")->isChecked());
    t.click("单选框87");
    QCOMPARE(t.box(), QStringLiteral("{$article['title']}"));
  }

  // A list without a selected item leaves the box as it was and copies it again.
  void noChannelTypeCopiesTheBoxAgain() {
    Window t;
    t.publish("earlier text");
    // Index -1 leaves the list with no selected type.
    t.find<QComboBox>("组合框16")->setCurrentIndex(-1);
    // Clipboard and status are reset before every click, so each check proves that this very click
    // copied the box text again.
    for (const char* radio : kChannelButtons) {
      QGuiApplication::clipboard()->setText("elsewhere");
      t.w.output().setStatus("before");
      t.click(radio);
      QCOMPARE(t.box(), QStringLiteral("earlier text"));
      QCOMPARE(Window::clipboard(), QStringLiteral("earlier text"));
      QCOMPARE(t.status(), kCopied);
    }
    t.w.output().setStatus("before");
    QGuiApplication::clipboard()->setText("elsewhere");
    // With the copy refused, the box keeps its text, the clipboard keeps "elsewhere" and the
    // status keeps "before"; the success status appears only after a copy that went through.
    t.clip.refuse = true;
    t.click("单选框88");
    QCOMPARE(t.box(), QStringLiteral("earlier text"));
    QCOMPARE(Window::clipboard(), QStringLiteral("elsewhere"));
    QCOMPARE(t.status(), QStringLiteral("before"));
  }

  // Fixed tags and stored snippets are the same for every channel type.
  void fixedTexts_data() {
    // clang-format off
    QTest::addColumn<QString>("radio");
    // Each row holds a radio's object name and the exact text it publishes; the last two rows use
    // the stored snippets.
    QTest::addColumn<QString>("text");
    QTest::newRow("单选框90 栏目名称") << "单选框90" << "{$type['classname']}";
    QTest::newRow("单选框91 所属栏目ID") << "单选框91" << "{$type['tid']}";
    QTest::newRow("单选框84 内容分页") << "单选框84" << "{$pages}";
    QTest::newRow("单选框63 缩略图") << "单选框63" << "{$article['litpic']}";
    QTest::newRow("单选框99 当前位置") << "单选框99" << "{$positions}";
    QTest::newRow("单选框89 上下篇") << "单选框89" << kPrevNext;
    QTest::newRow("单选框82 评论列表") << "单选框82" << kCommentList;
    // clang-format on
  }
  // One Window serves all three types; publish("old") and 按钮2 before each click make sure the
  // checked text comes from that click.
  void fixedTexts() {
    QFETCH(QString, radio);
    QFETCH(QString, text);
    Window t;
    for (int type : {0, 1, 2}) {
      t.choose("组合框16", type);
      t.publish("old");
      t.click("按钮2");
      t.click(radio);
      QCOMPARE(t.box(), text);
      QCOMPARE(Window::clipboard(), text);
      QCOMPARE(t.status(), kCopied);
    }
  }

  void storedSnippetShapes() {
    Window t;
    t.click("单选框89");
    const QString prevNext = t.box();
    // 138 characters with one CR LF and no lone CR or LF.
    QCOMPARE(prevNext.size(), 138);
    QCOMPARE(prevNext.count("\r\n"), 1);
    QCOMPARE(prevNext.count('\n'), 1);
    QCOMPARE(prevNext.count('\r'), 1);
    QVERIFY(prevNext.endsWith("{/if}"));

    t.click("单选框82");
    const QString list = t.box();
    QCOMPARE(list.size(), 231);
    // Splitting on CR LF gives nine lines, and index 3 is the blank line after the script.
    const QStringList lines = list.split("\r\n");
    QCOMPARE(lines.size(), 9);
    QCOMPARE(list.count('\n'), 8);
    QCOMPARE(list.count('\r'), 8);
    QCOMPARE(lines.first(), QStringLiteral("<script type=\"text/javascript\">"));
    QCOMPARE(lines[3], QString());
    QCOMPARE(lines.last(), QStringLiteral("4、评论输出模板"));
    QCOMPARE(Window::clipboard(), list);

    // The comment block reaches the clipboard whole, for every channel type.
    for (int type : {0, 1, 2}) {
      // Under each type the block from 单选框83 has the same 2421 characters, so it does not depend
      // on the channel type.
      t.choose("组合框16", type);
      t.click("按钮2");
      t.click("单选框83");
      QCOMPARE(t.box().size(), 2421);
      QCOMPARE(Window::clipboard(), t.box());
      QCOMPARE(t.status(), kCopied);
    }
  }

  void commentBlockLines() {
    const QString block = commentBlock();
    QCOMPARE(block.size(), 2421);
    // 46 CR LF pairs and no lone CR or LF; since the block ends with one, split gives 47 pieces,
    // the last of them empty.
    QCOMPARE(block.count("\r\n"), 46);
    QCOMPARE(block.count('\r'), 46);
    QCOMPARE(block.count('\n'), 46);
    QVERIFY(block.endsWith("</div>\r\n"));
    QStringList lines = block.split("\r\n");
    QCOMPARE(lines.takeLast(), QString());  // after the last CR LF
    QCOMPARE(lines.size(), 46);
    QCOMPARE(lines[0], QStringLiteral("\t评论CSS"));
    for (int n : {4, 14, 15}) QVERIFY2(lines[n - 1].isEmpty(), qPrintable(QString::number(n)));
    // Lines 2 to 13: bare style rules, one or more per line.
    static const QRegularExpression rule(R"(^([.#\w][\w .#,-]*\{[^{}]*\})+$)");
    for (int n = 2; n <= 13; ++n) {
      if (n == 4) continue;
      QVERIFY2(rule.match(lines[n - 1]).hasMatch(), qPrintable(lines[n - 1]));
    }
    QVERIFY(!block.contains("<style", Qt::CaseInsensitive));
    QCOMPARE(lines[15], QStringLiteral("<div class=\"comment\">"));
    // lines[45] is the 46th and last line before the final CR LF.
    QVERIFY(lines[45].endsWith("</div>"));
  }

  void commentBlockStyles() {
    const QString block = commentBlock();
    const QString css = block.left(block.indexOf("\r\n\r\n\r\n"));
    QVERIFY(!css.contains('<'));
    // Each selector stands in a selector list (followed by ',' or '{').
    const QStringList selectors = {
        ".content div.c,", ".comment div.c{",    ".content ul.c,",        ".comment ul.c{",       ".content .t,",
        ".comment .t{",    ".comment{",          ".comment .i dl{",       ".comment .i dl dt{",   ".comment .i dl dd{",
        ".comment .list{", ".comment .list dl{", ".comment .list dl dt{", ".comment .list dl dd{"};
    expectInOrder(css, selectors);
    QCOMPARE(css.count('{'), css.count('}'));
    // Fourteen selectors but 11 rules, because each of the three comma-ended selectors shares a
    // rule with the selector after it.
    QCOMPARE(css.count('{'), 11);
  }

  void commentBlockTemplateTags() {
    const QString block = commentBlock();
    // Everything that the template engine reads as a tag, in order of first use.
    static const QRegularExpression tag(R"(\{(\$|/|if\b|else\b|fun\b|loop\b|include|foreach\b|sql\b)[^}]*\})");
    QStringList firstUse;
    // Matches come left to right; repeats are skipped, so the list keeps the order of first use.
    for (auto it = tag.globalMatch(block); it.hasNext();) {
      const QString found = it.next().captured();
      if (!firstUse.contains(found)) firstUse << found;
    }
    QCOMPARE(firstUse, (QStringList{"{$GLOBALS['WWW']}", "{$molds}", "{$article['id']}",
                                    "{if($GLOBALS['G_QV']['vercode']==1)}", "{else}", "{/if}"}));
    // The single conditional is opened, branched and closed exactly once each.
    QCOMPARE(block.count("{if("), 1);
    QCOMPARE(block.count("{else}"), 1);
    QCOMPARE(block.count("{/if}"), 1);
    expectInOrder(block, {"index.php?c=comment&m={$molds}", "include/vercode.php", "article/ajax_comment.html"});
  }

  void commentBlockMarkup() {
    const QString block = commentBlock();
    // Starting at the comment div keeps the CSS above it out of every search below.
    const QString markup = block.mid(block.indexOf("<div class=\"comment\">"));
    expectInOrder(
        markup, {
                    "<div class=\"comment\">",
                    "<div class=\"t c\">文章评论</div>",
                    "<div class=\"i c\">",
                    "<script type=\"text/javascript\">",
                    "function comment_ret(){",
                    "alert('请输入评论内容！')",
                    "alert('请输入验证码！')",
                    ".length>500",
                    "alert('评论内容不能超过500字！')",
                    "</script>",
                    "<form name=\"comment\" method=\"post\" action=\"{$GLOBALS['WWW']}index.php?c=comment&m={$molds}\"",
                    "onsubmit=\"return comment_ret();\"",
                    "<input type=\"hidden\" name=\"aid\" value=\"{$article['id']}\" />",
                    "内容:",
                    "<textarea name=\"body\"",
                    "{if($GLOBALS['G_QV']['vercode']==1)}",
                    "验证码:",
                    "name=\"vercode\" class=\"inp\"",
                    "<img src=\"{$GLOBALS['WWW']}include/vercode.php\" id=\"vercodeimg\" width=\"58\" height=\"24\" "
                    "onclick=\"newvercode();\"",
                    "<script type=\"text/javascript\">",
                    "function newvercode(){",
                    "site_dir",
                    "document.getElementById('vercodeimg').src=",
                    "'include/vercode.php?a='+Math.random()",
                    "setTimeout(newvercode,1000);",
                    "</script>",
                    "{else}<dt>&nbsp;</dt>",
                    "{/if}",
                    "<input type=\"submit\" value=\"提交\" class=\"btnmini\" />",
                    "</form>",
                    "<div id=\"comment\"></div>",
                    "ajax_comment('comment','article',{$article['id']},1,'article/ajax_comment.html');",
                    "</script></div>",
                });
    // Opened and closed alike, and the form check runs before the form.
    for (const char* element : {"div", "dl", "dt", "dd", "form", "script", "textarea"})
      QVERIFY2(markup.count(QString("<%1").arg(element)) == markup.count(QString("</%1>").arg(element)), element);
    // The vercode part holds no closing of what it did not open.
    const QString vercode = markup.section("{if($GLOBALS['G_QV']['vercode']==1)}", 1).section("{else}", 0, 0);
    // The vercode text lies between the opening if tag and "{else}"; inside it dd opens and closes
    // equally and there is one script.
    QCOMPARE(vercode.count("<dd"), vercode.count("</dd>"));
    QCOMPARE(vercode.count("<script"), 1);
  }

  void customFieldButton() {
    Window t;
    t.type("编辑框34", "price");
    t.click("按钮16");
    QCOMPARE(t.box(), QStringLiteral("{$channel['price']}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("{$channel['price']}"));
    QCOMPARE(t.status(), kCopied);

    // Blanks are not trimmed: two spaces still count as a field name and are wrapped unchanged.
    t.setText("编辑框34", "  ");
    t.click("按钮2");
    t.click("按钮16");
    QCOMPARE(t.box(), QStringLiteral("{$channel['  ']}"));
    QCOMPARE(t.status(), kCopied);

    // The reminder is published like a tag: box, clipboard and report.
    t.setText("编辑框34", "");
    // With the field empty, the reminder is published in place of a tag.
    t.click("按钮2");
    t.click("按钮16");
    QCOMPARE(t.box(), QStringLiteral("  你还没有输入字段名"));
    QCOMPARE(Window::clipboard(), QStringLiteral("  你还没有输入字段名"));
    QCOMPARE(t.status(), kCopied);

    // The channel type plays no part.
    t.choose("组合框16", 1);
    // Under type 1 the tag still reads from "channel", and with the copy refused the clipboard
    // keeps the earlier reminder while the status stays as 按钮2 left it.
    t.setText("编辑框34", "size");
    t.clip.refuse = true;
    t.click("按钮2");
    t.click("按钮16");
    QCOMPARE(t.box(), QStringLiteral("{$channel['size']}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("  你还没有输入字段名"));
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
  }
};

// QTEST_MAIN creates a full application object, which the widgets built by the tests need.
QTEST_MAIN(TestContent)
#include "tst_content.moc"
