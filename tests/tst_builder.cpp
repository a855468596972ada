// The page builder and the input pieces it hands out: integer and
// lower-case input, the English-only hint, captions, and click handlers.
#include <QRadioButton>

#include "core/headless.h"
#include "fixture.h"
#include "gui/builder.h"
#include "gui/fieldfilters.h"

// A bare page built from rows, with its own output box and status label.
struct Built {
  zt::ExactTextEdit box;
  QLabel status;
  FakeClipboard clip;
  // out is handed pointers to box, status and clip, so those three must be declared above it:
  // members are built in declaration order, and they then exist before out and are destroyed after
  // it.
  zt::WindowOutput out{&box, &status, &clip};
  zt::ValueOutput commands;  // what the window would be asked to do
  // Filled by buildRows with each built widget under its row name; get looks names up here.
  QHash<QString, QWidget*> controls;
  QWidget host;
  explicit Built(const std::vector<zt::Row>& rows) {
    zt::buildRows(&host, rows, controls, out, commands);
    // Showing the host and making it the active window lets keyboard focus and simulated key and
    // mouse events reach the built widgets; the focusWidget check below relies on this.
    host.show();
    QApplication::setActiveWindow(&host);
  }
  template <class T = QWidget>
  T* get(const QString& name) {
    // Yields null both when no control has that name and when the control is not a T.
    return qobject_cast<T*>(controls.value(name));
  }
};

class TestBuilder : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void integerInput_data() {
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << "0123456789" << "0123456789";
    QTest::newRow("minus") << "-12" << "-12";
    // The dot is dropped too, so the box accepts no decimals; blanks and letters go wherever they
    // stand.
    QTest::newRow("letters and blanks dropped") << "1a b2.c" << "12";
    // Characters outside ASCII are dropped as well, leaving only the digit.
    QTest::newRow("chinese dropped") << "条3数" << "3";
    // clang-format on
  }
  void integerInput() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Built b({zt::edit("n", {0, 0, 40, 20}, zt::kInteger)});
    auto* e = b.get<QLineEdit>("n");
    e->setFocus();
    typeText(e, typed);
    QCOMPARE(e->text(), kept);
  }

  void integerInputLetsControlKeysAndPasteThrough() {
    Built b({zt::edit("n", {0, 0, 40, 20}, zt::kInteger)});
    auto* e = b.get<QLineEdit>("n");
    QTest::keyClicks(e, "123");
    // Trace: "123", Backspace gives "12", Home moves to the start, Delete gives "2".
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_Delete);
    QCOMPARE(e->text(), QStringLiteral("2"));
    QGuiApplication::clipboard()->setText("ab 7");
    // The paste lands at the cursor, still at the start, and is not filtered, unlike typed keys:
    // "ab 7" + "2" = "ab 72".
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("ab 72"));
  }

  void lowerCaseInput() {
    Built b({zt::edit("id", {0, 0, 40, 20}, zt::kLower)});
    auto* e = b.get<QLineEdit>("id");
    // Typed capitals are lowered as they arrive.
    QTest::keyClicks(e, "NavItem");
    QCOMPARE(e->text(), QStringLiteral("navitem"));
    QGuiApplication::clipboard()->setText("ABC");
    // Pasted text is lowered too, unlike the integer box's paste.
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("navitemabc"));
  }

  void englishHintOnLeftPressOnly() {
    Built b({zt::edit("id", {0, 0, 40, 20}, zt::kEnglish), zt::edit("other", {0, 30, 40, 20})});
    auto* e = b.get<QLineEdit>("id");
    // Neither a right press on this box nor a left press on another box sets the hint; only a left
    // press on this box does.
    QTest::mouseClick(e, Qt::RightButton);
    QCOMPARE(b.status.text(), QString());
    QTest::mouseClick(b.get("other"), Qt::LeftButton);
    QCOMPARE(b.status.text(), QString());
    QTest::mouseClick(e, Qt::LeftButton);
    QCOMPARE(b.status.text(), QStringLiteral("          本框中只能输入英文"));
    // The press still reaches the box, which takes any text.
    QCOMPARE(QApplication::focusWidget(), e);
    typeText(e, "12中文");
    QCOMPARE(e->text(), QStringLiteral("12中文"));
  }

  void noLengthLimit() {
    Built b({zt::edit("long", {0, 0, 40, 20})});
    // 40000 exceeds QLineEdit's default maxLength of 32767, so an equal size shows that the
    // builder lifts that limit.
    const QString big(40000, u'x');
    b.get<QLineEdit>("long")->setText(big);
    QCOMPARE(b.get<QLineEdit>("long")->text().size(), big.size());
  }

  void controlsAndInitialState() {
    Built b({
        zt::group("g", "组", {1, 2, 300, 200},
                  {
                      zt::check("c1", "隐藏", {5, 5, 50, 24}),
                      zt::check("c2", "简介", {5, 30, 50, 24}, true),
                      zt::combo("l", {5, 60, 80, 20}, {"默认", "ID倒序", "时间倒序"}, 2),
                      zt::edit("hidden", {5, 90, 20, 20}, zt::kHidden, "stored"),
                      zt::radio("r", "分页CSS\r\n", {5, 120, 80, 24}, zt::fixed("x")),
                  }),
    });
    QCOMPARE(b.get("g")->geometry(), QRect(1, 2, 300, 200));
    QCOMPARE(b.get("c1")->parentWidget(), b.get("g"));
    QVERIFY(!b.get<QAbstractButton>("c1")->isChecked());
    QVERIFY(b.get<QAbstractButton>("c2")->isChecked());
    QCOMPARE(b.get<QComboBox>("l")->currentIndex(), 2);
    QVERIFY(!b.get<QComboBox>("l")->isEditable());
    // Hidden even though the host is shown, so a stored value can be kept without being seen.
    QVERIFY(!b.get("hidden")->isVisible());
    // A caption ending in a line break keeps it, but is drawn on one line.
    QCOMPARE(b.get("r")->property("caption").toString(), QStringLiteral("分页CSS\r\n"));
    QCOMPARE(b.get<QAbstractButton>("r")->text(), QStringLiteral("分页CSS"));
  }

  void publishingKinds() {
    Built b({
        zt::edit("var", {0, 0, 40, 20}),
        zt::radio("f", "标题", {0, 30, 60, 24}, zt::field("var", "['title']}")),
        zt::radio("s", "块", {0, 60, 60, 24}, zt::stored("store", "a\r\nb")),
    });
    auto* f = b.get<QAbstractButton>("f");
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(6, 12));
    // With the variable box empty, the field publishes "{$v" + "['title']}".
    QCOMPARE(b.box.exactText(), QStringLiteral("{$v['title']}"));
    b.get<QLineEdit>("var")->setText(" my ");
    // Clicking a radio button that is already checked publishes again, so the text follows the
    // current box content.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(6, 12));  // already selected
    // The box text is used as typed: " my " keeps its blanks, and nothing falls back to v.
    QCOMPARE(b.box.exactText(), QStringLiteral("{$ my ['title']}"));
    // Each of the two clicks copied once.
    QCOMPARE(b.clip.puts, 2);
    QTest::mouseClick(b.get<QAbstractButton>("s"), Qt::LeftButton, {}, QPoint(6, 12));
    // The stored text comes out byte for byte, "\r\n" included, which exactText is used to see.
    QCOMPARE(b.box.exactText(), QStringLiteral("a\r\nb"));
    QCOMPARE(b.status.text(), QStringLiteral("    复制成功"));
  }
};

QTEST_MAIN(TestBuilder)
#include "tst_builder.moc"
