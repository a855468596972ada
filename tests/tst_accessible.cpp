// Screen readers: the frame and every page walked through QAccessible;
// inputs are named by their labels, radio buttons described by what they
// would publish, following the inputs.
#include <QAccessible>
#include <QGroupBox>
#include <QRadioButton>

#include "core/catalog.h"
#include "core/headless.h"
#include "fixture.h"
#include "gui/builder.h"
#include "values.h"

namespace {

bool isInputRole(QAccessible::Role r) {
  return r == QAccessible::EditableText || r == QAccessible::ComboBox || r == QAccessible::SpinBox ||
         r == QAccessible::CheckBox;
}

// Every interface below iface, depth first.
void walk(QAccessibleInterface* iface, QList<QAccessibleInterface*>& all) {
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* c = iface->child(i);
    if (!c) continue;
    all << c;
    walk(c, all);
  }
}

// What a screen reader announces as the input's name: its Name, and for a
// drop-down list, whose Name on Linux is its current item, the label it is
// labelled by.
QString nameOf(QAccessibleInterface* iface) {
  if (iface->role() == QAccessible::ComboBox) {
    const auto labels = iface->relations(QAccessible::Label);  // the labels of this one
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
  }
  return iface->text(QAccessible::Name);
}

// The titles of the group boxes around w: what Qt reads as the name of an
// input without one.
QStringList groupTitles(QWidget* w) {
  QStringList titles;
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* g = qobject_cast<QGroupBox*>(p)) titles << g->title();
  return titles;
}

// The frame's inputs and their labels' captions.
const QHash<QString, QString> kFrameLabels = {{"编辑框1", "输出标签"}};

QString description(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Description) : QStringLiteral("<no interface>");
}

// What the core says the generator publishes over the given inputs: its
// text or its warning.
QString expected(const zt::Generator& g, const zt::InputValues& in) {
  const zt::Outcome o = zt::runGenerator(g, in);
  return zt::qs(o.warnings.empty() ? o.clipboard : zt::join(o.warnings, "\n"));
}

}  // namespace

class TestAccessible : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  // The frame and each page walked through QAccessible as a screen reader
  // finds them: every visible input has a name of its own, not the title of
  // a group around it that Qt falls back on, and an input with a label
  // before it is named by that label, which is its buddy.
  void everyInputIsNamed_data() {
    // clang-format off
    QTest::addColumn<int>("page");
    for (int i = 0; i < int(zt::pages().size()); ++i) QTest::addRow("%s", zt::pages()[i].caption.c_str()) << i;
    // clang-format on
  }
  void everyInputIsNamed() {
    QFETCH(int, page);
    Window t;
    auto* tabs = t.find<QTabWidget>("选择夹1");
    tabs->setCurrentIndex(page);
    QList<QAccessibleInterface*> all;
    walk(QAccessible::queryAccessibleInterface(t.find("分组框1")), all);
    int inputs = 0, onPage = 0;
    QStringList unnamed;
    for (QAccessibleInterface* iface : all) {
      if (!isInputRole(iface->role()) || iface->state().invisible) continue;
      ++inputs;
      QWidget* w = qobject_cast<QWidget*>(iface->object());
      QVERIFY(w);
      if (tabs->widget(page)->isAncestorOf(w)) ++onPage;
      const QString name = nameOf(iface);
      if (name.trimmed().isEmpty() || groupTitles(w).contains(name)) unnamed << w->objectName() + u'=' + name;
      const QString label = kFrameLabels.contains(w->objectName())
                                ? kFrameLabels[w->objectName()]
                                : zt::qs(zt::labelOf(zt::pages()[page], zt::ss(w->objectName()))).trimmed();
      if (label.isEmpty()) continue;
      QCOMPARE(name, label);
      if (iface->role() == QAccessible::CheckBox) continue;  // its own caption
      const auto labels = iface->relations(QAccessible::Label);
      QVERIFY2(!labels.isEmpty(), qPrintable(w->objectName()));
      auto* buddyOf = qobject_cast<QLabel*>(labels.first().first->object());
      QVERIFY2(buddyOf && buddyOf->buddy() == w, qPrintable(w->objectName()));
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    QVERIFY(inputs > onPage);                        // the output box
    if (page != 1 && page < 5) QVERIFY(onPage > 0);  // page 1 holds only radio buttons
  }

  void namesOfSomeInputs_data() {
    // clang-format off
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::newRow("edit") << "编辑框3" << "个数";
    QTest::newRow("lower-case edit") << "编辑框2" << "标识";
    QTest::newRow("drop-down list") << "组合框13" << "频道类型";
    QTest::newRow("check box: its caption") << "选择框1" << "简介";
    QTest::newRow("output box") << "编辑框1" << "输出标签";
    QTest::newRow("read-only hint, no label before it") << "编辑框40" << "提示";
    // clang-format on
  }
  void namesOfSomeInputs() {
    QFETCH(QString, input);
    QFETCH(QString, name);
    Window t;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(t.find(input));
    QVERIFY(iface);
    QCOMPARE(nameOf(iface), name);
    QCOMPARE(t.find(input)->accessibleName().isEmpty(), input.startsWith(u"选择框"));
  }

  // In a fresh window each radio button is described by what the core
  // publishes over a fresh page's inputs; after the inputs it reads change
  // through the widgets, by what it publishes over those.
  void radioDescriptionsFollowTheInputs() {
    Window t;
    int radios = 0, followed = 0;
    for (const zt::Generator& g : zt::generators()) {
      if (g.row->kind != zt::Kind::Radio) continue;
      ++radios;
      auto* radio = t.find<QRadioButton>(zt::qs(g.row->name));
      zt::PageValues fresh(zt::pages()[g.page]);
      QCOMPARE(description(radio), expected(g, fresh));
      if (g.row->onClick.reads.empty()) continue;
      zt::PageValues second(zt::pages()[g.page]);
      for (const auto& [input, set] : secondSet(g)) {
        const QString value = qtext(set);
        QVERIFY(!second.set(*input, zt::ss(value)));
        QWidget* w = t.find(zt::qs(input->name));
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(value.toInt());
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(value == u"1");
      }
      const QString now = expected(g, second);
      QCOMPARE(description(radio), now);
      if (now != expected(g, fresh)) ++followed;
      // Back to the fresh values for the next radio button of the page.
      for (const auto& [input, value] : secondSet(g)) {
        QWidget* w = t.find(zt::qs(input->name));
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(zt::qs(input->caption));
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(input->initial);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(input->initial != 0);
      }
      QCOMPARE(description(radio), expected(g, fresh));
    }
    QVERIFY(radios > 100);
    QVERIFY(followed > 20);
  }

  // Typed key by key, as a user would.
  void typingUpdatesTheDescription() {
    Window t;
    t.find<QLineEdit>("编辑框8")->clear();
    t.type("编辑框8", QStringLiteral("art"));
    QCOMPARE(description(t.find("单选框35")), QStringLiteral("{$art['title']}"));
    QCOMPARE(description(t.find("单选框35")), t.find<QRadioButton>("单选框35")->accessibleDescription());
  }
};

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
