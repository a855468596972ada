// The page tables as a whole: every name once, every name a handler uses a
// control of its own page of the right kind, and a fault found when the
// tables load.
#include <QtTest>

#include "core/catalog.h"
#include "core/headless.h"
#include "values.h"

using namespace zt;

class TestCatalog : public QObject {
  Q_OBJECT
 private slots:
  void realTablesHaveNoFault() { QCOMPARE(checkPages(pages()), QStringList()); }

  void faultsAreFound_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("fault");
    QTest::newRow("name twice") << 0 << "p: the name e is used twice";
    QTest::newRow("frame name") << 1 << "p: the name 编辑框1 is used twice";
    QTest::newRow("storage box twice") << 2 << "p: the name s is used twice";
    QTest::newRow("read of a missing name") << 3 << "p: b reads gone, which the page does not have";
    QTest::newRow("read of no input") << 4 << "p: b reads l, which is no input";
    QTest::newRow("read across pages") << 5 << "q: b reads e, which the page does not have";
    QTest::newRow("warning at a missing name") << 6 << "p: b warns at gone, which the page does not have";
    QTest::newRow("warning at no input") << 7 << "p: b warns at l, which is no input";
    QTest::newRow("turn of a missing tab control") << 8 << "p: r turns t, which the page does not have";
    QTest::newRow("turn of no tab control") << 9 << "p: r turns t, which is no tab control";
    QTest::newRow("turn to a page the tabs lack") << 10 << "p: r turns t to page 1, which it does not have";
    QTest::newRow("turn of tabs on another page") << 11 << "q: r turns t, which the page does not have";
  }
  void faultsAreFound() {
    QFETCH(int, which);
    QFETCH(QString, fault);
    auto reads = [](QStringList names) { return composer(names, [](Ctx&) {}); };
    auto warnsAt = [](QStringList names) { return composer({"e"}, [](Ctx&) {}, names); };
    auto turns = [](int index) { return thenTurn(fixed("x"), "t", index); };
    const Row oneTab = tabs("t", {}, {tabPage("一", {})});
    const std::vector<std::vector<PageSpec>> cases = {
        {{"p", {edit("e", {}), group("g", "组", {}, {edit("e", {})})}}},
        {{"p", {edit("编辑框1", {})}}},
        {{"p", {radio("r1", "a", {}, stored("s", "x")), radio("r2", "b", {}, stored("s", "y"))}}},
        {{"p", {edit("e", {}), button("b", "生成", {}, reads({"e", "gone"}))}}},
        {{"p", {label("l", "个数", {}), button("b", "生成", {}, reads({"l"}))}}},
        {{"p", {edit("e", {})}}, {"q", {button("b", "生成", {}, reads({"e"}))}}},
        {{"p", {edit("e", {}), button("b", "生成", {}, warnsAt({"e", "gone"}))}}},
        {{"p", {edit("e", {}), label("l", "个数", {}), button("b", "生成", {}, warnsAt({"l"}))}}},
        {{"p", {radio("r", "a", {}, turns(0))}}},
        {{"p", {edit("t", {}), radio("r", "a", {}, turns(0))}}},
        {{"p", {oneTab, radio("r", "a", {}, turns(1))}}},
        {{"p", {oneTab}}, {"q", {radio("r", "a", {}, turns(0))}}},
    };
    QCOMPARE(checkPages(cases[which]), QStringList{fault});
  }

  // Every generator, run over a fresh page and over the second set: a read
  // the handler does not declare would stop this test; the inputs its
  // warnings send the user to and the tab controls it turns are just the
  // ones it declares, so the check at load covers them.
  void everyGeneratorUsesOnlyWhatItDeclares() {
    QVERIFY(generators().size() > 100);
    int warning = 0, turning = 0;
    for (const Generator& g : generators()) {
      const Handler& h = g.row->onClick;
      const PageValues fresh(pages()[g.page]);
      PageValues second(pages()[g.page]);
      for (const auto& [row, value] : secondSet(g)) QVERIFY(!second.set(*row, value));
      QStringList warnedAt;
      for (const Outcome& o : {runGenerator(g, fresh), runGenerator(g, second)}) {
        QVERIFY2(o.copied || !o.warnings.isEmpty(), qPrintable(g.row->name));
        warnedAt << o.warnedAt;
        QVERIFY2(o.turns == (h.turn.tabs.isEmpty() ? std::vector<TabTurn>{} : std::vector<TabTurn>{h.turn}),
                 qPrintable(g.row->name));
      }
      warnedAt.removeDuplicates();
      QCOMPARE(warnedAt, h.focus);
      warning += !h.focus.isEmpty();
      turning += !h.turn.tabs.isEmpty();
    }
    QCOMPARE(warning, 5);  // the three paging codes, the channel list, the query
    QCOMPARE(turning, 1);  // the list-page title
  }

  void generatorsAreFoundWithTheirPlace() {
    const Generator* g = findGenerator("单选框35");
    QVERIFY(g);
    QCOMPARE(pages()[g->page].caption, QStringLiteral("首页调用"));
    QCOMPARE(g->group, QStringLiteral("其他标签"));
    QCOMPARE(g->row->onClick.kind, Publishes::Field);
    QCOMPARE(g->row->onClick.reads, QStringList{"编辑框8"});
    // Buttons that write files or open windows publish nothing.
    QVERIFY(!findGenerator("按钮18"));
    QVERIFY(!findGenerator("按钮4"));
    QVERIFY(!findGenerator("编辑框8"));
    QCOMPARE(findGenerator("单选框13")->row->onClick.storage, QStringLiteral("编辑框44"));
  }

  void labels_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("label");
    QTest::newRow("edit") << "编辑框3" << "个数";
    QTest::newRow("combo") << "组合框16" << "频道类型";
    QTest::newRow("check box: its own caption") << "选择框3" << "无下级则调用同级";
    QTest::newRow("nested group") << "编辑框11" << "标题字数";
  }
  void labels() {
    QFETCH(QString, input);
    QFETCH(QString, label);
    for (const PageSpec& p : pages())
      if (findRow(p, input)) QCOMPARE(labelOf(p, input), label);
  }
};

QTEST_APPLESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
