// The page tables as a whole: every name once, every name a handler uses a
// control of its own page of the right kind, and a fault found when the
// tables load.
#include <QtTest>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/pages/pagelist.h"
#include "gui/qtext.h"
#include "values.h"

using namespace zt;

class TestCatalog : public QObject {
  Q_OBJECT
 private slots:
  // Made straight from the page list, not through pages(), which would
  // stop the program on a fault before the test could report it.
  void realTablesHaveNoFault() {
    std::vector<PageSpec> tables;
    for (const PageEntry& entry : kPages) tables.push_back(entry.table());
    QCOMPARE(qsl(checkPages(tables)), QStringList());
  }

  void faultsAreFound_data() {
    // clang-format off
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("fault");
    QTest::newRow("name twice") << 0 << "p: the name e is used twice";
    QTest::newRow("frame name") << 1 << "p: the name 编辑框1 is used twice";
    QTest::newRow("storage box twice") << 2 << "p: the name s is used twice";
    QTest::newRow("read of a missing name") << 3 << "p: b reads gone, which the page does not have";
    QTest::newRow("read of no input") << 4 << "p: b reads l, which is no input";
    QTest::newRow("read across pages") << 5 << "q: b reads e, which the page does not have";
    QTest::newRow("edit box bound to a list choice") << 6 << "p: b reads e as a list choice, which is an edit box";
    QTest::newRow("list bound to a text") << 7 << "p: b reads c as a text, which is a drop-down list";
    QTest::newRow("check box bound to a list choice") << 8 << "p: b reads k as a list choice, which is a check box";
    QTest::newRow("turn of a missing tab control") << 9 << "p: r turns t, which the page does not have";
    QTest::newRow("turn of no tab control") << 10 << "p: r turns t, which is no tab control";
    QTest::newRow("turn to a page the tabs lack") << 11 << "p: r turns t to page 1, which it does not have";
    QTest::newRow("turn of tabs on another page") << 12 << "q: r turns t, which the page does not have";
    // clang-format on
  }
  void faultsAreFound() {
    QFETCH(int, which);
    QFETCH(QString, fault);
    struct In {
      std::string text;
      int choice = 0;
    };
    auto reads = [](std::initializer_list<Binding<In>> inputs) {
      return composer<In>(inputs, [](const In&, Reply<In>&) {});
    };
    auto text = [](std::string name) { return zt::bind(std::move(name), &In::text); };
    auto choice = [](std::string name) { return zt::bind(std::move(name), &In::choice); };
    auto turns = [](int index) { return thenTurn(fixed("x"), "t", index); };
    const Row oneTab = tabs("t", {}, {tabPage("一", {})});
    const std::vector<std::vector<PageSpec>> cases = {
        {{"p", {edit("e", {}), group("g", "组", {}, {edit("e", {})})}}},
        {{"p", {edit("编辑框1", {})}}},
        {{"p", {radio("r1", "a", {}, stored("s", "x")), radio("r2", "b", {}, stored("s", "y"))}}},
        {{"p", {edit("e", {}), button("b", "生成", {}, reads({text("e"), text("gone")}))}}},
        {{"p", {label("l", "个数", {}), button("b", "生成", {}, reads({text("l")}))}}},
        {{"p", {edit("e", {})}}, {"q", {button("b", "生成", {}, reads({text("e")}))}}},
        {{"p", {edit("e", {}), button("b", "生成", {}, reads({choice("e")}))}}},
        {{"p", {combo("c", {}, {"一"}), button("b", "生成", {}, reads({text("c")}))}}},
        {{"p", {check("k", "简介", {}), button("b", "生成", {}, reads({choice("k")}))}}},
        {{"p", {radio("r", "a", {}, turns(0))}}},
        {{"p", {edit("t", {}), radio("r", "a", {}, turns(0))}}},
        {{"p", {oneTab, radio("r", "a", {}, turns(1))}}},
        {{"p", {oneTab}}, {"q", {radio("r", "a", {}, turns(0))}}},
    };
    QCOMPARE(qsl(checkPages(cases[size_t(which)])), QStringList{fault});
  }

  // Every generator, run over a fresh page and over the second set: the
  // inputs its warnings send the user to are inputs it reads, and the tab
  // controls it turns are just the ones it declares, so the check at load
  // covers them.
  void everyGeneratorUsesOnlyWhatItDeclares() {
    QVERIFY(generators().size() > 100);
    int warning = 0, turning = 0;
    for (const Generator& g : generators()) {
      const Handler& h = g.row->onClick;
      const PageValues fresh(pages()[size_t(g.page)]);
      PageValues second(pages()[size_t(g.page)]);
      for (const auto& [row, value] : secondSet(g)) QVERIFY(!second.set(*row, ss(value)));
      QStringList warnedAt;
      for (const Outcome& o : {runGenerator(g, fresh), runGenerator(g, second)}) {
        QVERIFY2(o.copied || !o.warnings.empty(), g.row->name.c_str());
        warnedAt << qsl(o.warnedAt);
        QVERIFY2(o.turns == (h.turn.tabs.empty() ? std::vector<TabTurn>{} : std::vector<TabTurn>{h.turn}),
                 g.row->name.c_str());
      }
      warnedAt.removeDuplicates();
      for (const QString& input : warnedAt) QVERIFY2(qsl(h.readNames()).contains(input), g.row->name.c_str());
      warning += !warnedAt.isEmpty();
      turning += !h.turn.tabs.empty();
    }
    QCOMPARE(warning, 5);  // the three paging codes, the channel list, the query
    QCOMPARE(turning, 1);  // the list-page title
  }

  void generatorsAreFoundWithTheirPlace() {
    const Generator* g = findGenerator("单选框35");
    QVERIFY(g);
    QCOMPARE(qs(pages()[size_t(g->page)].caption), QStringLiteral("首页调用"));
    QCOMPARE(qs(g->group), QStringLiteral("其他标签"));
    QCOMPARE(g->row->onClick.kind, Publishes::Field);
    QCOMPARE(qsl(g->row->onClick.readNames()), QStringList{"编辑框8"});
    // Buttons that write files or open windows publish nothing.
    QVERIFY(!findGenerator("按钮18"));
    QVERIFY(!findGenerator("按钮4"));
    QVERIFY(!findGenerator("编辑框8"));
    QCOMPARE(qs(findGenerator("单选框13")->row->onClick.storage), QStringLiteral("编辑框44"));
  }

  void labels_data() {
    // clang-format off
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("label");
    QTest::newRow("edit") << "编辑框3" << "个数";
    QTest::newRow("combo") << "组合框16" << "频道类型";
    QTest::newRow("check box: its own caption") << "选择框3" << "无下级则调用同级";
    QTest::newRow("nested group") << "编辑框11" << "标题字数";
    // clang-format on
  }
  void labels() {
    QFETCH(QString, input);
    QFETCH(QString, label);
    int found = 0;
    for (const PageSpec& p : pages()) {
      if (!findRow(p, ss(input))) continue;
      ++found;
      QCOMPARE(qs(labelOf(p, ss(input))), label);
    }
    QCOMPARE(found, 1);
  }

  // A control's group as one line without the blanks around it, Unicode
  // blanks included; the innermost group counts, and outside any group
  // there is none.
  void groups_data() {
    // clang-format off
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("real, blanks before") << "单选框10" << "内容页";
    QTest::newRow("real, blank inside") << "单选框13" << "标题 关键字 描述";
    QTest::newRow("real, nested") << "按钮6" << "带限定字数的标题 简介和时间样式";
    QTest::newRow("line breaks left out") << "a" << "两行";
    QTest::newRow("ideographic and no-break spaces") << "b" << "组 名";
    QTest::newRow("only blanks") << "c" << "";
    QTest::newRow("outside any group") << "d" << "";
    // clang-format on
  }
  void groups() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    const PageSpec made{
        "p",
        {group("g1", "\t两\r\n行 ", {}, {label("a", "x", {})}),
         group("g2", "\u3000组 名\u00a0", {}, {group("g3", "\u2003", {}, {label("c", "x", {})}), label("b", "x", {})}),
         label("d", "x", {})}};
    int found = 0;
    for (const PageSpec* p : {&page(0), &page(1), &made}) {
      if (!findRow(*p, ss(control))) continue;
      ++found;
      QCOMPARE(qs(groupOf(*p, ss(control))), caption);
    }
    QCOMPARE(found, 1);
  }

  // The blanks at either end go, Unicode ones too; a byte that is no UTF-8
  // is no blank, whatever character its value would be.
  void oneLineCaptions() {
    QCOMPARE(qs(oneLineCaption("\u00a0\t a\r\nb\u0085\u3000")), QStringLiteral("ab"));
    const std::string stray =
        "\xa0"
        "a\x85";
    QVERIFY(oneLineCaption(stray) == stray);
    QVERIFY(oneLineCaption(" \xe4\xb8 ") == "\xe4\xb8");
  }
};

QTEST_APPLESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
