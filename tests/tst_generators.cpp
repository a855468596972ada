// Every generator of every page: what the core gives without a window (the
// command line's --print) is what clicking it in the window publishes, with
// the default inputs and with a second set.
#include "app/catalog.h"
#include "app/headless.h"
#include "fixture.h"
#include "values.h"

namespace {
const QString kBefore = QStringLiteral("<before>");
const QString kStatusBefore = QStringLiteral("<status>");
}  // namespace

class TestGenerators : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void windowAndCoreAgree_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("second");
    for (const zt::Generator& g : zt::generators()) {
      QTest::addRow("%s default", qPrintable(g.row->name)) << g.row->name << false;
      if (!g.row->onClick.reads.isEmpty())
        QTest::addRow("%s second", qPrintable(g.row->name)) << g.row->name << true;
    }
  }
  void windowAndCoreAgree() {
    QFETCH(QString, name);
    QFETCH(bool, second);
    static Window* t = new Window;  // one window for the whole table
    const zt::Generator& g = *zt::findGenerator(name);
    const zt::PageSpec& page = zt::pages()[g.page];

    zt::PageValues values(page);
    for (const QString& input : g.row->onClick.reads) {
      const zt::Row& r = *zt::findRow(page, input);
      const QString value = second ? secondValue(r) : (r.kind == zt::Kind::Edit ? r.caption : QString::number(r.initial));
      QVERIFY(!values.set(r, value));
      switch (r.kind) {
        case zt::Kind::Edit: {
          // Typed, so the box's own filters (lower case) do their part.
          auto* e = t->find<QLineEdit>(input);
          e->clear();
          t->type(input, value);
          break;
        }
        case zt::Kind::Check: t->tick(input, value == u"1"); break;
        default: t->choose(input, value.toInt()); break;
      }
    }
    const zt::Outcome expected = zt::runGenerator(g, values);

    QStringList warnings;
    t->w.output().answerWarnings([&](const QString&, const QString& text) { warnings << text; });
    t->w.output().write(QString());  // a fresh window's box
    t->w.output().setStatus(kStatusBefore);
    QGuiApplication::clipboard()->setText(kBefore);
    t->click(name);

    QCOMPARE(warnings, expected.warnings);
    QCOMPARE(t->box(), expected.box);
    QCOMPARE(Window::clipboard(), expected.copied ? expected.clipboard : kBefore);
    QCOMPARE(t->status(), expected.status.isEmpty() ? kStatusBefore : expected.status);
  }
};

QTEST_MAIN(TestGenerators)
#include "tst_generators.moc"
