// The page tables as a whole: every name once, every read an input of its
// own page, and a fault found when the tables load.
#include <QtTest>

#include "app/catalog.h"
#include "app/headless.h"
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
  }
  void faultsAreFound() {
    QFETCH(int, which);
    QFETCH(QString, fault);
    auto reads = [](QStringList names) { return composer(names, [](Ctx&) {}); };
    const std::vector<std::vector<PageSpec>> cases = {
        {{"p", {edit("e", {}), group("g", "组", {}, {edit("e", {})})}}},
        {{"p", {edit("编辑框1", {})}}},
        {{"p", {radio("r1", "a", {}, stored("s", "x")), radio("r2", "b", {}, stored("s", "y"))}}},
        {{"p", {edit("e", {}), button("b", "生成", {}, reads({"e", "gone"}))}}},
        {{"p", {label("l", "个数", {}), button("b", "生成", {}, reads({"l"}))}}},
        {{"p", {edit("e", {})}}, {"q", {button("b", "生成", {}, reads({"e"}))}}},
    };
    QCOMPARE(checkPages(cases[which]), QStringList{fault});
  }

  // Every generator, run over a fresh page and over the second set: a read
  // the handler does not declare would stop this test.
  void everyGeneratorReadsOnlyWhatItDeclares() {
    QVERIFY(generators().size() > 100);
    for (const Generator& g : generators()) {
      const PageValues fresh(pages()[g.page]);
      runGenerator(g, fresh);
      PageValues second(pages()[g.page]);
      for (const auto& [row, value] : secondSet(g)) QVERIFY(!second.set(*row, value));
      const Outcome o = runGenerator(g, second);
      QVERIFY2(o.copied || !o.warnings.isEmpty(), qPrintable(g.row->name));
    }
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
