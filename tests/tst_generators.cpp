// Every generator of every page: what the command line's --print gives is
// what clicking it in a freshly opened window publishes, with the window's
// own start-up inputs and with a second set given as --set arguments and
// set through the widgets.
#include "core/catalog.h"
#include "core/cli.h"
#include "fixture.h"
#include "gui/qtext.h"
#include "values.h"

using zt::qs;
using zt::ss;

class TestGenerators : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { zt::setupApplication(); }

  void windowAndCommandLineAgree_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("byCaption");  // drop-down lists given by caption, else by index
    int composers = 0;
    for (const zt::Generator& g : zt::generators()) {
      QTest::addRow("%s as it starts", g.row->name.c_str()) << qs(g.row->name) << false << false;
      if (!g.row->onClick.reads.empty()) {
        const bool byCaption = composers++ % 2;
        QTest::addRow("%s second, lists by %s", g.row->name.c_str(), byCaption ? "caption" : "index")
            << qs(g.row->name) << true << byCaption;
      }
    }
    // clang-format on
  }
  void windowAndCommandLineAgree() {
    QFETCH(QString, name);
    QFETCH(bool, second);
    QFETCH(bool, byCaption);
    const zt::Generator& g = *zt::findGenerator(ss(name));

    QStringList args{"zorvan-tags", "--print", name};
    Window t;  // freshly opened for every case
    if (second) {
      for (const auto& [row, value] : secondSet(g)) {
        const QString input = qs(row->name);
        switch (row->kind) {
          case zt::Kind::Edit: {
            args << "--set" << input + "=" + value;
            // Typed, so the box's own filters (lower case, digits only) do
            // their part.
            t.find<QLineEdit>(input)->clear();
            t.type(input, value);
            break;
          }
          case zt::Kind::Check:
            args << "--set" << input + "=" + value;
            t.click(input);  // the second set is the other state
            QCOMPARE(t.find<QAbstractButton>(input)->isChecked(), value == u"1");
            break;
          default: {
            const int index = value.toInt();
            args << "--set" << input + "=" + (byCaption ? qs(row->items.at(size_t(index))) : value);
            t.choose(input, index);
            break;
          }
        }
      }
    }
    std::string out, err;
    const int code = zt::runCommandLine(zt::ssl(args), out, err);

    QStringList warnings;
    t.w.output().answerWarnings([&](const QString&, const QString& text) { warnings << text; });
    t.click(name);

    if (warnings.isEmpty()) {
      QCOMPARE(code, 0);
      QCOMPARE(QByteArray::fromStdString(err), QByteArray());
      QCOMPARE(QByteArray::fromStdString(out), Window::clipboard().toUtf8());
      QCOMPARE(t.box(), Window::clipboard());
    } else {
      // The window's message box is the command line's standard error.
      QCOMPARE(code, 1);
      QCOMPARE(QByteArray::fromStdString(err), (warnings.join(u'\n') + u'\n').toUtf8());
      QCOMPARE(QByteArray::fromStdString(out), QByteArray());
    }
  }
};

QTEST_MAIN(TestGenerators)
#include "tst_generators.moc"
