// The loop pieces every page's composers share: one table over the clause
// rule, the page-or-limit rule, the five sort orders and the paging tag;
// the paging code's handler over plain values.
#include <QtTest>

#include "core/headless.h"
#include "core/pages/loop.h"
#include "gui/qtext.h"

using zt::qs;
using zt::qsl;
using zt::ss;

class TestLoop : public QObject {
  Q_OBJECT
 private slots:
  void pieces_data() {
    // clang-format off
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expected");
    // The record variable: "v" only when the box is empty; blanks count.
    QTest::newRow("field, no variable") << qs(zt::loopField({}, "{$", "['n']}")) << "{$v['n']}";
    QTest::newRow("field, variable") << qs(zt::loopField("m", "{fun typename($", "['tid'])}"))
                                     << "{fun typename($m['tid'])}";
    QTest::newRow("field, blank variable") << qs(zt::loopField(" ", "{$", "['n']}")) << "{$ ['n']}";
    // A clause only for a filled value, written as typed.
    QTest::newRow("clause") << qs(zt::clause("tid", "3")) << " tid=\"3\"";
    QTest::newRow("clause, empty") << qs(zt::clause("tid", "")) << "";
    QTest::newRow("clause, blank and quote") << qs(zt::clause("as", " a\"")) << " as=\" a\"\"";
    // The count decides: page with an identifier (identifier first), limit
    // without one, nothing without a count.
    QTest::newRow("limit") << qs(zt::countClause("10", "")) << " limit=\"10\"";
    QTest::newRow("page") << qs(zt::countClause("10", "pg")) << " page=\"pg,10\"";
    QTest::newRow("page, blank identifier") << qs(zt::countClause("10", " ")) << " page=\" ,10\"";
    QTest::newRow("no count") << qs(zt::countClause("", "pg")) << "";
    // The five orders, and nothing for a choice outside the list.
    QTest::newRow("order default") << qs(zt::orderClause(zt::kDefaultOrder)) << "";
    QTest::newRow("order id desc") << qs(zt::orderClause(zt::kIdDesc)) << " orderby=\"orders|desc,id|desc\"";
    QTest::newRow("order id asc") << qs(zt::orderClause(zt::kIdAsc)) << " orderby=\"orders|desc,id\"";
    QTest::newRow("order time desc") << qs(zt::orderClause(zt::kTimeDesc))
                                     << " orderby=\"orders|desc,addtime|desc\"";
    QTest::newRow("order time asc") << qs(zt::orderClause(zt::kTimeAsc)) << " orderby=\"orders|desc,addtime\"";
    QTest::newRow("order none") << qs(zt::orderClause(-1)) << "";
    QTest::newRow("order past the list") << qs(zt::orderClause(5)) << "";
    QTest::newRow("paging tag") << qs(zt::pagingTag("page")) << "{$page}";
    QTest::newRow("paging tag, blank") << qs(zt::pagingTag(" ")) << "{$ }";
    QTest::newRow("paging warning") << qs(zt::kNoPagingId) << " 你没有设置分页标识\r\n\r\n   请先设置分页标识.. ";
    QTest::newRow("order items") << qs(zt::join(zt::kOrderItems, "|")) << "默认|ID倒序|ID正序|时间倒序|时间正序";
    // clang-format on
  }
  void pieces() {
    QFETCH(QString, made);
    QFETCH(QString, expected);
    QCOMPARE(made, expected);
  }

  // The paging code of every loop: the tag for an identifier; without one
  // the warning, sending the user to the identifier's box, and the box
  // copied again as it stands. Only the status report differs.
  void pagingCode_data() {
    // clang-format off
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("published");  // null: warned
    const QString kept = QString();
    QTest::newRow("kept, identifier") << false << "pg" << "{$pg}";
    QTest::newRow("reported, identifier") << true << "pg" << "{$pg}";
    QTest::newRow("kept, blank identifier") << false << " " << "{$ }";
    QTest::newRow("kept, none") << false << "" << kept;
    QTest::newRow("reported, none") << true << "" << kept;
    // clang-format on
  }
  void pagingCode() {
    QFETCH(bool, reported);
    QFETCH(QString, id);
    QFETCH(QString, published);
    const zt::PageSpec page{"p", {zt::edit("id", {})}};
    zt::PageValues values(page);
    QVERIFY(!values.set(page.rows.front(), ss(id)));
    const zt::Handler h = zt::pagingCode("id", reported ? zt::Status::Reported : zt::Status::Kept);
    QCOMPARE(h.reads, (std::vector<zt::InputUse>{{"id", zt::InputKind::Text}}));

    zt::ValueOutput out;
    out.write("before");
    zt::Ctx ctx{values, out, out};
    h(ctx);
    const zt::Outcome& o = out.result;
    QVERIFY(o.copied);
    QCOMPARE(qs(o.status), reported ? qs(zt::Output::kCopied) : QString());
    if (published.isNull()) {
      QCOMPARE(qsl(o.warnings), QStringList{qs(zt::kNoPagingId)});
      QCOMPARE(qsl(o.warnedAt), QStringList{"id"});
      QCOMPARE(qs(o.box), QStringLiteral("before"));  // left as it stood, and copied again
      QCOMPARE(qs(o.clipboard), QStringLiteral("before"));
    } else {
      QCOMPARE(qsl(o.warnings), QStringList());
      QCOMPARE(qs(o.box), published);
      QCOMPARE(qs(o.clipboard), published);
    }
  }
};

QTEST_APPLESS_MAIN(TestLoop)
#include "tst_loop.moc"
