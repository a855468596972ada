// The small fields of the pages, through the real window: at most 4,096
// characters, a typed key past that not taken, a paste or drop past it
// refused whole with a message naming the limit (answered through the
// window's output, and once as the real message box); the lower-case field
// keeps the cursor right after what was typed.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include "fixture.h"
#include "gui/fieldfilters.h"

namespace {

// A text of n characters the field takes as typed: digits for the integer
// fields, lower-case letters for the lower-case one.
QString filler(qsizetype n) { return QString(n, u'7'); }

// The action of the field's context menu that pastes, triggered.
void pasteFromMenu(QLineEdit* e) {
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, e->rect().center(), e->mapToGlobal(e->rect().center()));
  QApplication::sendEvent(e, &menuEvent);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu);
  QAction* paste = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().startsWith(QStringLiteral("&Paste"))) paste = a;
  QVERIFY(paste);
  menu->close();
  paste->trigger();
}

void drop(QLineEdit* e, const QString& text) {
  QMimeData data;
  data.setText(text);
  QDragEnterEvent enter(e->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e, &enter);
  QDropEvent ev(QPointF(e->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e, &ev);
}

}  // namespace

class TestFields : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  // Every editable one-line field of the pages takes a key up to the
  // limit and none past it, without a word.
  void everyFieldStopsAtTheLimit() {
    Window t;
    int fields = 0;
    for (QLineEdit* e : t.w.findChildren<QLineEdit*>()) {
      if (e->isReadOnly()) continue;
      ++fields;
      t.reveal(e);
      e->setFocus();
      e->setText(filler(zt::kFieldLimit - 1));
      e->end(false);
      const SeenMessage seen = t.warned([&] {
        QTest::keyClick(e, Qt::Key_1);
        QTest::keyClick(e, Qt::Key_2);
      });
      QVERIFY2(!seen.shown, qPrintable(e->objectName()));
      QCOMPARE(e->text(), filler(zt::kFieldLimit - 1) + "1");
    }
    QVERIFY(fields >= 30);
  }

  void pastePastTheLimit_data() {
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("taken");
    const QString full = filler(4000);
    for (const char* how : {"Ctrl+V", "Shift+Insert", "menu"}) {
      QTest::addRow("%s one over", how) << "编辑框3" << how << full << filler(97) << false;
      QTest::addRow("%s just fits", how) << "编辑框3" << how << full << filler(96) << true;
    }
    QTest::newRow("drop one over") << "编辑框3" << "drop" << full << filler(97) << false;
    QTest::newRow("drop fits") << "编辑框3" << "drop" << full << filler(96) << true;
    QTest::newRow("integer field") << "编辑框5" << "Ctrl+V" << full << QString(97, u'x') << false;
    // İ is one character pasted, two once lower-cased.
    QTest::newRow("grows when lower-cased") << "编辑框2" << "Ctrl+V" << filler(4095) << "İ" << false;
    QTest::newRow("lower-cased, fits") << "编辑框2" << "Ctrl+V" << filler(4094) << "İ" << true;
    // clang-format on
  }
  void pastePastTheLimit() {
    QFETCH(QString, field);
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(bool, taken);
    Window t;
    t.publish("old text");
    auto* e = t.find<QLineEdit>(field);
    t.reveal(e);
    e->setFocus();
    e->setText(before);
    e->end(false);
    QGuiApplication::clipboard()->setText(pasted);
    const SeenMessage seen = t.warned([&] {
      if (how == "Ctrl+V") QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
      else if (how == "Shift+Insert") QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
      else if (how == "menu") pasteFromMenu(e);
      else drop(e, pasted);
    });
    if (taken) {
      QVERIFY(!seen.shown);
      QCOMPARE(e->text(), before + pasted.toLower());
      return;
    }
    QVERIFY(seen.shown);
    QCOMPARE(seen.field, field);
    QVERIFY2(seen.text.contains(QStringLiteral("4096")), qPrintable(seen.text));
    QCOMPARE(seen.focus, e);
    QCOMPARE(e->text(), before);
    QCOMPARE(t.status(), QStringLiteral("    复制成功"));
  }

  // A paste that replaces a selection counts what is left, not what was.
  void pasteOverASelection() {
    Window t;
    auto* e = t.find<QLineEdit>("编辑框3");
    t.reveal(e);
    e->setFocus();
    e->setText(filler(zt::kFieldLimit));
    e->setSelection(0, 100);
    QGuiApplication::clipboard()->setText(QString(100, u'a'));
    const SeenMessage seen = t.warned([&] { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); });
    QVERIFY(!seen.shown);
    QCOMPARE(e->text(), QString(100, u'a') + filler(zt::kFieldLimit - 100));
  }

  // The warning box itself, as a user meets it: the focus goes to the
  // field it names first, then a modal box "信息：" with the text, one OK
  // button and no icon.
  void warningBox_data() {
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");  // a part of it
    QTest::newRow("drop past the limit, the focus elsewhere") << "编辑框3" << "本框最多 4096 个字符";
    QTest::newRow("paging code without an identifier") << "编辑框9" << "你没有设置分页标识";
    // clang-format on
  }
  void warningBox() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    Window t;
    t.publish("old text");
    auto* e = t.find<QLineEdit>(field);
    t.reveal(e);
    t.find("编辑框2")->setFocus();
    const SeenMessage seen = expectMessage([&] {
      if (field == "编辑框3") drop(e, filler(zt::kFieldLimit + 1));
      else t.click("单选框43");
    });
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("信息："));
    QVERIFY2(seen.text.contains(text), qPrintable(seen.text));
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.focus, e);
    QCOMPARE(e->text(), QString());
    QCOMPARE(t.box(), QStringLiteral("old text"));
  }

  // Lower case can lengthen a character (İ becomes i and U+0307); the
  // cursor stays right after what was typed, so the next key lands there.
  void lowerCaseKeepsTheCursor_data() {
    // clang-format off
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::newRow("into an empty field") << "" << 0 << "İx" << "i\u0307x" << 3;
    QTest::newRow("in the middle") << "ab" << 1 << "İc" << "ai\u0307cb" << 4;
    QTest::newRow("before one already there") << "i\u0307" << 0 << "AİB" << "ai\u0307bi\u0307" << 4;
    // clang-format on
  }
  void lowerCaseKeepsTheCursor() {
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    Window t;
    auto* e = t.find<QLineEdit>("编辑框2");
    t.reveal(e);
    e->setFocus();
    e->setText(before);
    e->setCursorPosition(cursor);
    typeText(e, typed);
    QCOMPARE(e->text(), after);
    QCOMPARE(e->cursorPosition(), cursorAfter);
  }
};

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
