// The output path: exact text through box and clipboard, the frame's
// buttons, status texts, clipboard refusal, warn, menus and keys.
#include <QDesktopServices>

#include "breaks.h"
#include "core/text.h"
#include "fixture.h"
#include "gui/fieldfilters.h"

class TestOutput : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void textOps() {
    // Only a length of zero counts as empty; a lone blank is text.
    QVERIFY(!zt::text_is_nonempty(std::string()));
    QVERIFY(!zt::text_is_nonempty(""));
    QVERIFY(zt::text_is_nonempty(" "));
    // Empty parts add nothing to the joined result, and a list holding only an empty part joins to
    // empty.
    QCOMPARE(zt::concat({"{$", std::string(), "v", "['title']}"}), std::string("{$v['title']}"));
    QCOMPARE(zt::concat({std::string()}), std::string());
  }

  // Each break is kept with its exact kind. CR CR LF is one break. CR CR without LF is two breaks
  // with an empty line between. LF CR is two breaks. Lines always number one more than breaks, so
  // empty text is one empty line, and a trailing break leaves an empty last line.
  void splitKeepsEveryBreak_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("breaks");
    QTest::newRow("empty") << "" << QStringList{""} << QStringList{};
    QTest::newRow("crlf") << "a\r\nb" << QStringList{"a", "b"} << QStringList{"\r\n"};
    QTest::newRow("cr cr lf is one break") << "a\r\r\nb" << QStringList{"a", "b"} << QStringList{"\r\r\n"};
    QTest::newRow("cr then lf-less cr") << "a\r\rb" << QStringList{"a", "", "b"} << QStringList{"\r", "\r"};
    QTest::newRow("lf cr") << "a\n\rb" << QStringList{"a", "", "b"} << QStringList{"\n", "\r"};
    QTest::newRow("trailing") << "a\r" << QStringList{"a", ""} << QStringList{"\r"};
    // clang-format on
  }
  void splitKeepsEveryBreak() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, breaks);
    const SplitText s = splitLines(text);
    QCOMPARE(s.lines, lines);
    QCOMPARE(s.breaks, breaks);
  }

  void roundTrip_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("crlf") << QStringLiteral("<title>x</title>\r\n<meta />\r\n<meta />");
    QTest::newRow("bare cr script") << QStringLiteral("<script>\r\tvar a = 1;  \r\r}\r</script>");
    QTest::newRow("cr cr lf stylesheet") << QStringLiteral(".page{}\r\r\n.page a{ }\r\r\n");
    QTest::newRow("marquee ends in cr") << QStringLiteral("<marquee>滚动</marquee>\r");
    QTest::newRow("lf and mixed") << QStringLiteral("a\nb\r\nc\rd\r\r\ne\n\r");
    QTest::newRow("only breaks") << QStringLiteral("\r\n\r\n\r\r\n\n\r");
    QTest::newRow("tabs and blanks") << QStringLiteral("\t \t  x  \t\r\n \t");
    QTest::newRow("no-break space") << QStringLiteral("a\u00a0b&nbsp;");
    // 1200 repetitions of a 19-character unit, giving 22800 characters.
    QTest::newRow("long") << QString(QStringLiteral("0123456789abcdef\r\n\t")).repeated(1200);
    // clang-format on
  }
  // Published text must come back exactly from both the box and the clipboard. The clipboard is
  // then overwritten, so only 按钮1's own write can put the text back. Its status differs from the
  // publish report.
  void roundTrip() {
    QFETCH(QString, text);
    Window t;
    t.publish(text);
    QCOMPARE(t.box(), text);
    QCOMPARE(Window::clipboard(), text);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
    // "复制标签" copies the same bytes again.
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), text);
    QCOMPARE(t.status(), QStringLiteral("     复制成功！"));
  }

  // A typed Return inserts CR LF while the published CR and CR CR LF breaks keep their kinds.
  void typedEditsKeepTheOtherBreaks() {
    Window t;
    t.publish(QStringLiteral("one\rtwo\r\r\nthree"));
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus();
    QTextCursor c = box->textCursor();
    c.setPosition(1);  // "o|ne"
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("X"));
    QCOMPARE(t.box(), QStringLiteral("o\r\nXne\rtwo\r\r\nthree"));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(t.box(), QStringLiteral("o\r\nXne\rtwo\r\r\nthree\r\n"));
    // Joining two lines removes exactly the break between them.
    c = box->textCursor();
    // The box shows each break as one character, so position 5 is right after "Xne", on the CR.
    // Delete removes only that CR and joins "Xne" to "two".
    c.setPosition(QStringLiteral("o\nXne").size());
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(t.box(), QStringLiteral("o\r\nXnetwo\r\r\nthree\r\n"));
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), t.box());
  }

  // The characters a text document takes as boundaries are text here, and
  // so is a character that looks like what the box shows for them.
  void boundaryCharactersStayText_data() {
    // clang-format off
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    const QStringList texts = {QStringLiteral("a\u2029b"), QStringLiteral("\uFDD0x\uFDD1"),
                               QStringLiteral("\u2029\uFFFD\uFDD1z\uFFFD")};
    // Four ways times three texts give twelve rows, named like "typed 0".
    for (const char* way : {"typed", "pasted", "committed", "published"})
      for (int i = 0; i < texts.size(); ++i)
        QTest::addRow("%s %d", way, i) << QString(way) << texts[i];
    // clang-format on
  }
  void boundaryCharactersStayText() {
    QFETCH(QString, way);
    QFETCH(QString, text);
    Window t;
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    if (way == "published") {
      t.publish(text);
    } else if (way == "typed") {
      t.type("编辑框1", text);
    } else if (way == "committed") {  // by an input method
      box->setFocus();
      // Commit string delivered as an input method would deliver it, without key events.
      QInputMethodEvent im;
      im.setCommitString(text);
      QApplication::sendEvent(box, &im);
    } else {
      box->setFocus();
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    // One block means none of these characters was turned into a paragraph break in the document.
    QCOMPARE(box->document()->blockCount(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), text);
    // Typing next to them and copying a selection keep them too.
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("yz"));
    QCOMPARE(t.box(), text + "yz");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Window::clipboard(), text + "yz");
  }

  // Removing a selection removes exactly the breaks inside it; undo brings
  // back every line's own break, and redo removes them again.
  void deleteUndoRedo_data() {
    // clang-format off
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("left");
    // Lines "one" "two" "three" "four" "", after CR, CR LF, CR CR LF, LF.
    QTest::newRow("everything") << 0 << 19 << "";
    QTest::newRow("from a line start over two breaks") << 4 << 14 << "one\rfour\n";
    QTest::newRow("a whole line and the break after it") << 4 << 8 << "one\rthree\r\r\nfour\n";
    QTest::newRow("the last lines") << 8 << 19 << "one\rtwo\r\n";
    QTest::newRow("a break alone") << 3 << 4 << "onetwo\r\nthree\r\r\nfour\n";
    QTest::newRow("from inside a line") << 1 << 6 << "oo\r\nthree\r\r\nfour\n";
    // clang-format on
  }
  void deleteUndoRedo() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, left);
    const QString snippet = QStringLiteral("one\rtwo\r\nthree\r\r\nfour\n");
    Window t;
    t.publish(snippet);
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus();
    QTextCursor c = box->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(t.box(), left);
    // Undo is checked through 按钮1's copy, which shows that every line got its own break back
    // rather than a typed CR LF.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), snippet);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(t.box(), left);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.box(), snippet);
    // A publish is where undo starts.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.box(), snippet);
  }

  // Copying or cutting a selection gives its exact text, the breaks at its
  // ends included; pasting it back puts its lines back, each pasted break
  // reading back as the typed break (CR LF). to -1: the whole box, Ctrl+A.
  void copyCutPasteSelection_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("back");
    const QString crThenCrCrLf = QStringLiteral("one\rtwo\r\r\nthree");
    const QString endsInCrLf = QStringLiteral("one\rtwo\r\n");
    QTest::newRow("a line and its CR, ending at a line start")
        << crThenCrCrLf << 0 << 4 << "one\r" << "two\r\r\nthree" << "one\r\ntwo\r\r\nthree";
    QTest::newRow("a line and its CR CR LF")
        << crThenCrCrLf << 4 << 8 << "two\r\r\n" << "one\rthree" << "one\rtwo\r\nthree";
    // Worked row: 3 to 8 covers the CR, "two" and the CR CR LF. Pasting it back gives the CR LF
    // typed break for both, so the text reads back as "one\r\ntwo\r\nthree".
    QTest::newRow("from a break to a line start")
        << crThenCrCrLf << 3 << 8 << "\rtwo\r\r\n" << "onethree" << "one\r\ntwo\r\nthree";
    QTest::newRow("a CR alone") << crThenCrCrLf << 3 << 4 << "\r" << "onetwo\r\r\nthree"
                                << "one\r\ntwo\r\r\nthree";
    QTest::newRow("everything") << crThenCrCrLf << 0 << -1 << crThenCrCrLf << ""
                                << "one\r\ntwo\r\nthree";
    QTest::newRow("everything, ending right after the last break")
        << endsInCrLf << 0 << -1 << endsInCrLf << "" << "one\r\ntwo\r\n";
    // The cut starts after the CR, which stays. The pasted CR LF matches the old last break, so
    // the text reads back unchanged.
    QTest::newRow("the last line and the last break")
        << endsInCrLf << 4 << 8 << "two\r\n" << "one\r" << endsInCrLf;
    QTest::newRow("CR LF, CR CR LF and CR between empty lines")
        << QStringLiteral("a\r\n\r\r\n\rb") << 1 << 4 << "\r\n\r\r\n\r" << "ab"
        << "a\r\n\r\n\r\nb";
    QTest::newRow("an LF at the end") << QStringLiteral("x\ny") << 0 << 2 << "x\n" << "y" << "x\r\ny";
    // clang-format on
  }
  void copyCutPasteSelection() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    QFETCH(QString, left);
    QFETCH(QString, back);
    Window t;
    t.publish(text);
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus();
    auto select = [&] {
      // A negative end selects with Ctrl+A instead of cursor positions.
      if (to < 0) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        return;
      }
      QTextCursor c = box->textCursor();
      c.setPosition(from);
      c.setPosition(to, QTextCursor::KeepAnchor);
      box->setTextCursor(c);
    };
    select();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Window::clipboard(), copied);
    QCOMPARE(t.box(), text);
    // Overwriting the clipboard makes the cut write the text again for the check.
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    select();
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Window::clipboard(), copied);
    QCOMPARE(t.box(), left);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.box(), back);
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), back);
  }

  // Every key that breaks a line in a text edit, Shift+Enter too (which
  // would insert U+2028 inside the line), types the chosen break.
  void breakKeys_data() {
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("lf");
    const struct { const char* name; Qt::Key key; Qt::KeyboardModifiers modifiers; } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier},
        {"Shift+Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier},
    };
    // Four keys times two break settings give eight rows. Key and modifiers are stored as int and
    // cast back in the test.
    for (const auto& k : keys)
      for (bool lf : {false, true})
        QTest::addRow("%s, %s", k.name, lf ? "Unix (LF)" : "as stored")
            << int(k.key) << int(k.modifiers) << lf;
    // clang-format on
  }
  void breakKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, lf);
    Window t;
    // With the Unix setting, every break reads back as LF, the published CR included. Without it,
    // the published CR stays and the typed break is CR LF.
    if (lf) t.w.findChild<QAction*>("lineBreaksUnix")->trigger();
    t.publish(QStringLiteral("a\rbc"));
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus();
    QTextCursor c = box->textCursor();
    c.setPosition(3);  // "b|c"
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(box, QStringLiteral("x"));
    const QString typed = lf ? QStringLiteral("a\nb\nxc") : QStringLiteral("a\rb\r\nxc");
    QCOMPARE(t.box(), typed);
    // Three blocks show that each key, Shift included, started a new block instead of a separator
    // within the line.
    QCOMPARE(box->document()->blockCount(), 3);
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), typed);
  }

  // A typed break splits a line that has its own break: the new line reads
  // back as CR LF, both old breaks stay where they were.
  void enterInALineWithItsOwnBreak() {
    Window t;
    t.publish(QStringLiteral("a\rbc\r\r\nd"));
    auto* box = t.find<zt::ExactTextEdit>("编辑框1");
    box->setFocus();
    QTextCursor c = box->textCursor();
    c.setPosition(3);  // "b|c"
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(t.box(), QStringLiteral("a\rb\r\nc\r\r\nd"));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.box(), QStringLiteral("a\rbc\r\r\nd"));
  }

  void typingIntoAnEmptyBox() {
    Window t;
    t.type("编辑框1", QStringLiteral("ab"));
    // Enter without the keypad modifier also types CR LF.
    QTest::keyClick(t.find("编辑框1"), Qt::Key_Enter);
    QTest::keyClicks(t.find("编辑框1"), QStringLiteral("c"));
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), QStringLiteral("ab\r\nc"));
  }

  // Checks the window title, the empty box and status, the fixed widths of the two status labels,
  // the captions of the two buttons and the label, the seven tabs with the first current, the
  // starting size, the title-bar buttons and the icon.
  void initialFrame() {
    Window t;
    QCOMPARE(t.w.windowTitle(), QStringLiteral("Zorvan标签生成器"));
    QCOMPARE(t.box(), QString());
    QCOMPARE(t.status(), QString());
    QCOMPARE(t.find<QLabel>("状态条1_0")->text(), QStringLiteral(" 温馨提示"));
    QCOMPARE(t.find<QLabel>("状态条1_0")->width(), 60);
    QCOMPARE(t.find<QLabel>("状态条1_1")->width(), 440);
    QVERIFY(!t.find<QStatusBar>("状态条1")->isSizeGripEnabled());
    QCOMPARE(t.find<QAbstractButton>("按钮1")->text(), QStringLiteral("复制标签"));
    QCOMPARE(t.find<QAbstractButton>("按钮2")->text(), QStringLiteral("清空内容"));
    QCOMPARE(t.find<QLabel>("标签1")->text(), QStringLiteral("输出标签："));
    auto* tabs = t.find<QTabWidget>("选择夹1");
    QCOMPARE(tabs->currentIndex(), 0);
    const QStringList captions{"首页调用", "系统调用", "其他调用", "列表页", "内容页 ", "网站特效", "使用说明"};
    QCOMPARE(tabs->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i) QCOMPARE(tabs->tabText(i), captions[i]);
    QCOMPARE(t.w.size(), QSize(506, 618));
    QVERIFY(!(t.w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(t.w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!t.w.windowIcon().isNull());
  }

  // After a resize, the group box keeps its geometry, while the status bar sits at the window's
  // bottom and spans the new width.
  void resizingMovesOnlyTheStatusBar() {
    Window t;
    QWidget* bar = t.find("状态条1");
    const QRect frame = t.find("分组框1")->geometry();
    t.w.resize(700, 800);
    QApplication::processEvents();
    QCOMPARE(t.find("分组框1")->geometry(), frame);
    QCOMPARE(bar->geometry().bottom(), t.w.rect().bottom());
    QCOMPARE(bar->width(), 700);
  }

  // Clearing empties the box and reports it, but leaves the clipboard with the last published
  // text.
  void clearKeepsTheClipboard() {
    Window t;
    t.publish(QStringLiteral("{$positions}"));
    t.click("按钮2");
    QCOMPARE(t.box(), QString());
    QCOMPARE(t.status(), QStringLiteral("     内容已清空"));
    QCOMPARE(Window::clipboard(), QStringLiteral("{$positions}"));
  }

  // Copying an empty box writes empty text and still reports a copy.
  void copyOfAnEmptyBox() {
    Window t;
    t.click("按钮1");
    QCOMPARE(Window::clipboard(), QString());
    QCOMPARE(t.status(), QStringLiteral("     复制成功！"));
  }

  // Under refusal, the box still takes the text, the clipboard keeps "<before>", and neither the
  // publish nor 按钮1 changes the status or opens a dialog.
  void refusedClipboard() {
    Window t;
    t.setStatus(zt::kEnglishHint);
    t.clip.refuse = true;
    t.publish(QStringLiteral("{$GLOBALS['WWW']}"));
    QCOMPARE(t.box(), QStringLiteral("{$GLOBALS['WWW']}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("<before>"));
    QCOMPARE(t.status(), zt::kEnglishHint);
    t.click("按钮1");
    QCOMPARE(t.status(), zt::kEnglishHint);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // A quiet publish writes both the box and the clipboard but keeps the earlier status.
  void quietPublishLeavesTheStatus() {
    Window t;
    t.setStatus(QStringLiteral("old"));
    t.quietPublish(QStringLiteral("{loop table=\"classtype\"}"));
    QCOMPARE(t.box(), QStringLiteral("{loop table=\"classtype\"}"));
    QCOMPARE(Window::clipboard(), QStringLiteral("{loop table=\"classtype\"}"));
    QCOMPARE(t.status(), QStringLiteral("old"));
  }

  void warnMovesTheFocusFirst() {
    Window t;
    QWidget* field = t.find("按钮2");
    // The focus is captured while the message is shown, so it proves the named widget had focus
    // before the box appeared. The box has no icon.
    const SeenMessage m =
        expectMessage([&] { t.warn(QStringLiteral("按钮2"), QStringLiteral(" 请先填写频道名称.. ")); });
    QVERIFY(m.shown);
    QCOMPARE(m.title, QStringLiteral("信息："));
    QCOMPARE(m.text, QStringLiteral(" 请先填写频道名称.. "));
    QCOMPARE(m.icon, QMessageBox::NoIcon);
    QCOMPARE(m.focus, field);
  }

  void menuClose() {
    Window t;
    auto* close = t.w.findChild<QAction*>("关闭");
    QVERIFY(close);
    close->trigger();
    // Closing may take effect only once events run, so the check retries until the window is
    // hidden.
    QTRY_VERIFY(!t.w.isVisible());
  }

  void menuChatOpensTheAddress() {
    Window t;
    UrlCatcher catcher;
    // The registered handler receives http openings in place of a browser, and it is removed
    // before the checks. The box and status must stay untouched.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    t.w.findChild<QAction*>("联系作者")->trigger();
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls[0].toString(), QStringLiteral("http://wpa.qq.com/msgrd?v=3&uin=555000123&site=qq&menu=yes"));
    QCOMPARE(t.box(), QString());
    QCOMPARE(t.status(), QString());
  }

  void escapeClosesFromTheOutputBox() {
    Window t;
    QWidget* box = t.find("编辑框1");
    box->setFocus();
    // Escape pressed in the output box closes the whole window.
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(!t.w.isVisible());
  }

  // Pages other than the first are built once the window has drawn its
  // first frame, or at once when the user turns to them.
  void hiddenPagesAreBuiltAfterTheFirstFrame() {
    // The window is built directly so the build order can be seen. Page 0 exists at construction.
    // Page 1 and 按钮4's page appear only after show lets events run.
    freshSettings();
    FakeClipboard clip;
    zt::MainWindow w(&clip);
    QVERIFY(w.findChild<QWidget*>("单选框35"));  // page 0 is there from the start
    w.show();
    QTRY_VERIFY(w.findChild<QWidget*>("单选框22"));
    QVERIFY(w.findChild<QWidget*>("按钮4"));
    // With them the menus' entries and the tooltips of the page shown first.
    QVERIFY(w.findChild<QAction*>("关闭"));
    QVERIFY(!w.findChild<QWidget*>("单选框35")->toolTip().isEmpty());
  }

  void turningToAnUnbuiltPageBuildsIt() {
    freshSettings();
    FakeClipboard clip;
    zt::MainWindow w(&clip);
    // Right after show, with no events processed, page 1 is still missing. Turning to it builds it
    // at once.
    w.show();
    QVERIFY(!w.findChild<QWidget*>("单选框22"));
    auto* tabs = w.findChild<QTabWidget*>("选择夹1");
    tabs->setCurrentIndex(1);
    auto* radio = w.findChild<QAbstractButton*>("单选框22");
    QVERIFY(radio);
    QVERIFY(radio->isVisible());
    // The page built on demand is laid out at its fixed offset.
    QCOMPARE(w.findChild<QWidget*>("分组框5")->mapTo(tabs, QPoint()).y(), 278);
    QVERIFY(!w.findChild<QWidget*>("按钮4"));  // other pages wait for their turn
    // Click placed near the radio's left edge and vertically centred, inside the button.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QCOMPARE(w.output().boxText(), QStringLiteral("{$positions}"));
  }

  // Neither Return nor Enter on a focused button causes a clipboard write, and the focus stays on
  // the button.
  void enterPressesNoButton() {
    Window t;
    auto* copy = t.find<QAbstractButton>("按钮1");
    copy->setFocus();
    QTest::keyClick(copy, Qt::Key_Return);
    QTest::keyClick(copy, Qt::Key_Enter);
    QCOMPARE(t.clip.puts, 0);
    QCOMPARE(QApplication::focusWidget(), copy);
  }
};

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
