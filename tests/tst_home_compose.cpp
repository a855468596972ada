// Composers of page "首页调用" as plain functions: clause order, conditions,
// loop variables and field texts taken exactly as typed.
#include <QtTest>

#include "core/pages/home/hometags.h"
#include "gui/qtext.h"

using namespace zt::home;
using zt::qs;
using zt::qsl;
using zt::ss;

// Checks the home-page composers as pure text builders: each data function lists the input fields
// and the exact tag expected, and the matching test slot fills the input struct from the row and
// compares the composer's output character for character.
class TestHomeCompose : public QObject {
  Q_OBJECT
 private slots:
  // NavLoop clauses follow a fixed order: limit, as, mshow, pid, body, not. A text field adds its
  // clause only when it is non-empty; hidden drops mshow, sub adds pid, intro adds body and
  // sibling adds not.
  void navLoop_data() {
    // clang-format off
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("var");
    QTest::addColumn<bool>("intro");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("sibling");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<QString>("tag");
    // With every field at its default except sibling, hidden is false, so mshow="1" appears, and
    // sibling gives not="1".
    QTest::newRow("as the window opens") << "" << "" << false << false << true << false
        << "{loop table=\"classtype\" mshow=\"1\" not=\"1\"}";
    QTest::newRow("everything, no mshow") << "8" << "nav" << true << true << true << true
        << "{loop table=\"classtype\" limit=\"8\" as=\"nav\" pid=\"$type['tid']\" body=\"1\" not=\"1\"}";
    QTest::newRow("everything but hidden") << "8" << "nav" << true << false << true << true
        << "{loop table=\"classtype\" limit=\"8\" as=\"nav\" mshow=\"1\" pid=\"$type['tid']\" body=\"1\" not=\"1\"}";
    QTest::newRow("hidden alone") << "" << "" << false << true << false << false
        << "{loop table=\"classtype\"}";
    QTest::newRow("limit alone") << "5" << "" << false << true << false << false
        << "{loop table=\"classtype\" limit=\"5\"}";
    QTest::newRow("as alone") << "" << "m" << false << true << false << false
        << "{loop table=\"classtype\" as=\"m\"}";
    QTest::newRow("intro alone") << "" << "" << true << true << false << false
        << "{loop table=\"classtype\" body=\"1\"}";
    QTest::newRow("sub alone") << "" << "" << false << true << false << true
        << "{loop table=\"classtype\" pid=\"$type['tid']\"}";
    // A string of spaces is not empty, so its clause is written and the spaces go into the value
    // as they are.
    QTest::newRow("blanks are filled in, kept") << " " << "  " << false << true << false << false
        << "{loop table=\"classtype\" limit=\" \" as=\"  \"}";
    // The limit text a"b lands inside the quotes unchanged, and the expected tag keeps that
    // unbalanced attribute.
    QTest::newRow("quotes go in unescaped") << "a\"b" << "" << false << true << false << false
        << "{loop table=\"classtype\" limit=\"a\"b\"}";
    // clang-format on
  }
  // Texts pass through ss into the struct, and the result comes back through qs, so the comparison
  // is between two QStrings.
  void navLoop() {
    QFETCH(QString, limit);
    QFETCH(QString, var);
    QFETCH(bool, intro);
    QFETCH(bool, hidden);
    QFETCH(bool, sibling);
    QFETCH(bool, sub);
    QFETCH(QString, tag);
    NavLoop in;
    in.limit = ss(limit);
    in.var = ss(var);
    in.intro = intro;
    in.hidden = hidden;
    in.sibling = sibling;
    in.sub = sub;
    QCOMPARE(qs(zt::home::navLoop(in)), tag);
  }

  // The sub-column clause keeps the attribute's double quotes balanced.
  void subColumnClauseIsOneAttribute() {
    NavLoop in;
    in.hidden = true;
    in.sibling = false;
    in.sub = true;
    const QString tag = qs(zt::home::navLoop(in));
    // With hidden set and sibling cleared, only table="classtype" and pid="$type['tid']" remain,
    // giving 2 + 2 = 4 double quotes; any stray quote in the pid clause would change the count.
    QCOMPARE(tag.count(u'"'), 4);
    QVERIFY(tag.contains(QStringLiteral("pid=\"$type['tid']\"")));
  }

  // ContentLoop writes table, then image, trait, notrait and orderby, then tid, as and finally
  // limit or page. Table index 0 is article and 1 is product, and a zero order, trait, notrait or
  // image writes nothing.
  void contentLoop_data() {
    // clang-format off
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("var");
    QTest::addColumn<QString>("paging");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("trait");
    QTest::addColumn<int>("notrait");
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("tag");
    // The lambda turns each C string into a QString so that every value matches the type of its
    // column.
    auto row = [](const char* name, int table, const char* column, const char* count,
                  const char* var, const char* paging, int order, int trait, int notrait,
                  int image, const char* tag) {
      QTest::newRow(name) << table << QString(column) << QString(count) << QString(var)
                          << QString(paging) << order << trait << notrait << image << QString(tag);
    };
    row("as the window opens", 0, "", "", "", "", 0, 0, 0, 0, "{loop table=\"article\"}");
    row("products", 1, "", "", "", "", 0, 0, 0, 0, "{loop table=\"product\"}");
    row("count gives limit", 0, "", "10", "", "", 0, 0, 0, 0, "{loop table=\"article\" limit=\"10\"}");
    // paging needs count: with count empty, neither limit nor page appears.
    row("paging without count is ignored", 0, "", "", "", "page", 0, 0, 0, 0,
        "{loop table=\"article\"}");
    // With both set, page takes the paging text, a comma and the count, here page,10, in place of
    // limit.
    row("paging and count give page", 0, "", "10", "", "page", 0, 0, 0, 0,
        "{loop table=\"article\" page=\"page,10\"}");
    row("column alone", 0, "3", "", "", "", 0, 0, 0, 0, "{loop table=\"article\" tid=\"3\"}");
    row("as alone", 0, "", "", "a", "", 0, 0, 0, 0, "{loop table=\"article\" as=\"a\"}");
    row("tid before as", 0, "3", "", "a", "", 0, 0, 0, 0,
        "{loop table=\"article\" tid=\"3\" as=\"a\"}");
    // Order indices 1 to 4 pick orderby values that all lead with orders|desc and then sort by id
    // or addtime, descending for odd indices and ascending for even ones.
    row("order 1", 0, "", "", "", "", 1, 0, 0, 0,
        "{loop table=\"article\" orderby=\"orders|desc,id|desc\"}");
    row("order 2", 0, "", "", "", "", 2, 0, 0, 0, "{loop table=\"article\" orderby=\"orders|desc,id\"}");
    row("order 3", 0, "", "", "", "", 3, 0, 0, 0,
        "{loop table=\"article\" orderby=\"orders|desc,addtime|desc\"}");
    row("order 4", 0, "", "", "", "", 4, 0, 0, 0,
        "{loop table=\"article\" orderby=\"orders|desc,addtime\"}");
    row("trait 1", 0, "", "", "", "", 0, 1, 0, 0, "{loop table=\"article\" trait=\"1\"}");
    row("trait 2", 0, "", "", "", "", 0, 2, 0, 0, "{loop table=\"article\" trait=\"2\"}");
    row("notrait 1", 0, "", "", "", "", 0, 0, 1, 0, "{loop table=\"article\" notrait=\"1\"}");
    row("notrait 2", 0, "", "", "", "", 0, 0, 2, 0, "{loop table=\"article\" notrait=\"2\"}");
    row("image 1", 0, "", "", "", "", 0, 0, 0, 1, "{loop table=\"article\" image=\"1\"}");
    row("image 2", 0, "", "", "", "", 0, 0, 0, 2, "{loop table=\"article\" image=\"2\"}");
    // trait and notrait are written independently of each other, so the same value in both is
    // accepted.
    row("same trait in and out, no conflict", 0, "", "", "", "", 0, 2, 2, 0,
        "{loop table=\"article\" trait=\"2\" notrait=\"2\"}");
    row("filters in order", 0, "", "", "", "", 4, 1, 1, 1,
        "{loop table=\"article\" image=\"1\" trait=\"1\" notrait=\"1\" orderby=\"orders|desc,addtime\"}");
    // Every clause at once shows the full order: the filters and orderby come first, then tid, as
    // and page.
    row("everything", 1, "7", "20", "p", "pg", 1, 2, 1, 2,
        "{loop table=\"product\" image=\"2\" trait=\"2\" notrait=\"1\" orderby=\"orders|desc,id|desc\""
        " tid=\"7\" as=\"p\" page=\"pg,20\"}");
    // count "  " is non-empty, so page is built from paging " ", a comma and count "  ", giving "
    // ,  ".
    row("blanks are filled in, kept", 0, " ", "  ", " ", " ", 0, 0, 0, 0,
        "{loop table=\"article\" tid=\" \" as=\" \" page=\" ,  \"}");
    // clang-format on
  }
  void contentLoop() {
    QFETCH(int, table);
    QFETCH(QString, column);
    QFETCH(QString, count);
    QFETCH(QString, var);
    QFETCH(QString, paging);
    QFETCH(int, order);
    QFETCH(int, trait);
    QFETCH(int, notrait);
    QFETCH(int, image);
    QFETCH(QString, tag);
    ContentLoop in;
    in.table = table;
    in.column = ss(column);
    in.count = ss(count);
    in.var = ss(var);
    in.paging = ss(paging);
    in.order = order;
    in.trait = trait;
    in.notrait = notrait;
    in.image = image;
    QCOMPARE(qs(zt::home::contentLoop(in)), tag);
  }

  void contentLists() {
    // The list positions are the indices the composers take: a kTables position is the table
    // value, a kOrders position is the order value, and likewise for traits and images.
    QCOMPARE(qsl(kTables), QStringList({"文章", "商品"}));
    QCOMPARE(qsl(kOrders), QStringList({"默认", "ID倒序", "ID正序", "时间倒叙", "时间正序"}));
    QCOMPARE(qsl(kTraits), QStringList({"不指定", "头条", "推荐"}));
    QCOMPARE(qsl(kImages), QStringList({"不限", "有", "无"}));
  }

  void recordCalls_data() {
    // clang-format off
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    // These rows call the composers while the data is being built, and recordCalls only compares
    // the stored result with the expected text.
    QTest::newRow("field v") << qs(fieldTag("", "['title']}")) << "{$v['title']}";
    // An empty variable name becomes v; any other name, blanks included, is used as written.
    QTest::newRow("field var") << qs(fieldTag("a", "['title']}")) << "{$a['title']}";
    QTest::newRow("field blank var") << qs(fieldTag(" ", "['id']}")) << "{$ ['id']}";
    QTest::newRow("typename v") << qs(typeName("")) << "{fun typename($v['tid'])}";
    QTest::newRow("typename var") << qs(typeName("art")) << "{fun typename($art['tid'])}";
    // The length is copied after the comma without any check, so an empty length leaves a trailing
    // comma, and -3 passes through.
    QTest::newRow("title v, no length") << qs(trimmedTitle("", "")) << "{fun newstr($v['title'],)}";
    QTest::newRow("title v") << qs(trimmedTitle("", "20")) << "{fun newstr($v['title'],20)}";
    QTest::newRow("title var") << qs(trimmedTitle("a", "-3")) << "{fun newstr($a['title'],-3)}";
    QTest::newRow("summary v") << qs(trimmedSummary("", "80")) << "{fun newstr($v['description'],80)}";
    QTest::newRow("summary var, no length") << qs(trimmedSummary("a", ""))
                                            << "{fun newstr($a['description'],)}";
    // clang-format on
  }
  // Both columns are already QStrings, so a failure report shows the composed text beside the
  // wanted one.
  void recordCalls() {
    QFETCH(QString, got);
    QFETCH(QString, want);
    QCOMPARE(got, want);
  }

  void dateTag_data() {
    // clang-format off
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("format");
    // items holds the sample date each style shows, and formats holds the date() pattern that
    // style writes; both arrays are indexed by style from 0 to 9.
    const char* items[] = {"2013-8-20", "13-8-20", "8-20", "2013-8-20 14:10:5", "13-8-20 14:10:5",
                           "8-20 14:10:5", "2013年8月20日", "13年8月20日", "2013年8月20日 14:10:5",
                           "13年8月20日 14:10:5"};
    const char* formats[] = {"Y-m-d", "y-m-d", "m-d", "Y-m-d H:i:s", "y-m-d H:i:s", "m-d H:i:s",
                             "Y年m月d日", "y年m月d日", "Y年m月d日 H:i:s", "y年m月d日 H:i:s"};
    for (int i = 0; i < 10; ++i)
      QTest::addRow("style %d", i) << i << QString(items[i]) << QString(formats[i]);
    // clang-format on
  }
  void dateTag() {
    QFETCH(int, style);
    QFETCH(QString, item);
    QFETCH(QString, format);
    // kDateStyles must hold exactly ten entries, one per row, so that at(style) stays in range.
    QCOMPARE(kDateStyles.size(), size_t(10));
    QCOMPARE(qs(kDateStyles.at(size_t(style))), item);
    // The same format is wrapped around either variable name; an empty name falls back to v, as
    // the field tags do.
    QCOMPARE(qs(zt::home::dateTag(style, "")), "{fun date('" + format + "',$v['addtime'])}");
    QCOMPARE(qs(zt::home::dateTag(style, "rec")), "{fun date('" + format + "',$rec['addtime'])}");
  }

  // LinkLoop writes taid, as, limit and type in that order. It then writes one field tag per
  // column using the loop variable, adds the image field only for type 1, and closes with {/loop}.
  void linkLoop_data() {
    // clang-format off
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("var");
    QTest::addColumn<QString>("tag");
    QTest::newRow("as the window opens") << "" << "" << 0 << ""
        << "{loop table=\"links\" type=\"text\"}{$v['name']}{$v['gourl']}{/loop}";
    QTest::newRow("pictures") << "" << "" << 1 << ""
        << "{loop table=\"links\" type=\"image\"}{$v['name']}{$v['gourl']}{$v['image']}{/loop}";
    // category becomes taid and count becomes limit, and the variable l replaces v in every field
    // tag inside the loop.
    QTest::newRow("all fields, text") << "10" << "2" << 0 << "l"
        << "{loop table=\"links\" taid=\"2\" as=\"l\" limit=\"10\" type=\"text\"}"
           "{$l['name']}{$l['gourl']}{/loop}";
    QTest::newRow("all fields, pictures") << "10" << "2" << 1 << "l"
        << "{loop table=\"links\" taid=\"2\" as=\"l\" limit=\"10\" type=\"image\"}"
           "{$l['name']}{$l['gourl']}{$l['image']}{/loop}";
    QTest::newRow("as alone") << "" << "" << 0 << "x"
        << "{loop table=\"links\" as=\"x\" type=\"text\"}{$x['name']}{$x['gourl']}{/loop}";
    QTest::newRow("count alone") << "5" << "" << 0 << ""
        << "{loop table=\"links\" limit=\"5\" type=\"text\"}{$v['name']}{$v['gourl']}{/loop}";
    QTest::newRow("category alone") << "" << "3" << 1 << ""
        << "{loop table=\"links\" taid=\"3\" type=\"image\"}{$v['name']}{$v['gourl']}{$v['image']}{/loop}";
    // Blanks are kept here too: the variable " " yields {$ ['name']} rather than falling back to
    // v.
    QTest::newRow("blanks are filled in, kept") << " " << " " << 0 << " "
        << "{loop table=\"links\" taid=\" \" as=\" \" limit=\" \" type=\"text\"}{$ ['name']}{$ ['gourl']}{/loop}";
    // clang-format on
  }
  void linkLoop() {
    QFETCH(QString, count);
    QFETCH(QString, category);
    QFETCH(int, type);
    QFETCH(QString, var);
    QFETCH(QString, tag);
    LinkLoop in;
    in.count = ss(count);
    in.category = ss(category);
    in.type = type;
    in.var = ss(var);
    QCOMPARE(qs(zt::home::linkLoop(in)), tag);
    // Index 0 of kLinkTypes maps to type="text" and index 1 to type="image", matching the rows
    // above.
    QCOMPARE(qsl(kLinkTypes), QStringList({"文字", "图片"}));
  }
};

// QTEST_APPLESS_MAIN creates no QApplication, which is enough here because the composers are plain
// functions that touch no widgets.
QTEST_APPLESS_MAIN(TestHomeCompose)
#include "tst_home_compose.moc"
