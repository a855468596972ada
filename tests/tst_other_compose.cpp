// The composers of page "其他调用" as plain functions: the guestbook loop's
// and the ad slot loop's clause orders, the thumbnail element.
#include <QtTest>

#include "core/pages/other/othertags.h"
#include "gui/qtext.h"

using zt::qs;
using zt::ss;

namespace {
// Clause given for order index 3, the time-descending entry.
const QString kTimeDesc = QStringLiteral(" orderby=\"orders|desc,addtime|desc\"");
}  // namespace

class TestOtherCompose : public QObject {
  Q_OBJECT
 private slots:
  // Columns follow the composer's fields in order: tid, review index, reply index, order index,
  // count, variable, paging identifier, then the expected tag. An index of -1 stands for a combo
  // box with no selection.
  void guestbookLoop_data() {
    // clang-format off
    QTest::addColumn<QString>("tid");
    QTest::addColumn<int>("review");
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("var");
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("tag");
    const QString open = "{loop table=\"message\"";
    QTest::newRow("initial lists") << "" << 2 << 0 << 3 << "" << "" << "" << open + kTimeDesc + "}";
    // Only review index 0 adds isshow="1". Indexes 1 and 2 add nothing.
    QTest::newRow("未审 adds nothing") << "" << 1 << 0 << 3 << "" << "" << "" << open + kTimeDesc + "}";
    // Order index 0 adds no orderby clause at all.
    QTest::newRow("nothing at all") << "" << 2 << 0 << 0 << "" << "" << "" << open + "}";
    QTest::newRow("no list selection") << "" << -1 << -1 << -1 << "" << "" << "" << open + "}";
    QTest::newRow("已审") << "" << 0 << 0 << 0 << "" << "" << "" << open + " isshow=\"1\"}";
    QTest::newRow("已回复") << "" << 2 << 1 << 0 << "" << "" << "" << open + " reply=\"1\"}";
    QTest::newRow("未回复") << "" << 2 << 2 << 0 << "" << "" << "" << open + " reply=\"2\"}";
    QTest::newRow("ID倒序") << "" << 2 << 0 << 1 << "" << "" << "" << open + " orderby=\"orders|desc,id|desc\"}";
    QTest::newRow("ID正序") << "" << 2 << 0 << 2 << "" << "" << "" << open + " orderby=\"orders|desc,id\"}";
    QTest::newRow("时间正序") << "" << 2 << 0 << 4 << "" << "" << "" << open + " orderby=\"orders|desc,addtime\"}";
    // A count alone becomes limit. With a paging identifier the same count becomes
    // page="identifier,count" instead of a limit. An identifier without a count gives neither
    // clause.
    QTest::newRow("count limits") << "" << 2 << 0 << 0 << "10" << "" << "" << open + " limit=\"10\"}";
    QTest::newRow("count with paging: identifier first")
        << "" << 2 << 0 << 0 << "10" << "" << "pg" << open + " page=\"pg,10\"}";
    QTest::newRow("paging without count: neither clause")
        << "" << 2 << 0 << 3 << "" << "" << "pg" << open + kTimeDesc + "}";
    // Full clause order: tid, isshow, as, reply, orderby, then page or limit last.
    QTest::newRow("clause order tid isshow as reply orderby page")
        << "5" << 0 << 1 << 3 << "8" << "m" << "p"
        << open + " tid=\"5\" isshow=\"1\" as=\"m\" reply=\"1\"" + kTimeDesc + " page=\"p,8\"}";
    QTest::newRow("clause order with limit")
        << "7" << 0 << 2 << 1 << "3" << "row" << ""
        << open + " tid=\"7\" isshow=\"1\" as=\"row\" reply=\"2\" orderby=\"orders|desc,id|desc\" limit=\"3\"}";
    // Texts are neither trimmed nor escaped: a lone blank counts as filled, and quotes are copied
    // into the attribute values unchanged.
    QTest::newRow("blanks count, texts go in as typed")
        << " " << 2 << 0 << 0 << "x\"y" << "a\"b" << " "
        << open + " tid=\" \" as=\"a\"b\" page=\" ,x\"y\"}";
    // clang-format on
  }
  void guestbookLoop() {
    QFETCH(QString, tid);
    QFETCH(int, review);
    QFETCH(int, reply);
    QFETCH(int, order);
    QFETCH(QString, count);
    QFETCH(QString, var);
    QFETCH(QString, pageId);
    QFETCH(QString, tag);
    QCOMPARE(qs(zt::other::guestbookLoop({ss(tid), review, reply, order, ss(count), ss(var), ss(pageId)})), tag);
  }

  // Type indexes 0 and -1 add nothing. Indexes 1 to 5 give type="1" to type="5".
  void adLoop_data() {
    // clang-format off
    QTest::addColumn<QString>("taid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("var");
    QTest::addColumn<QString>("tag");
    const QString open = "{loop table=\"ads\"";
    QTest::newRow("initial") << "" << 0 << "" << "" << open + "}";
    QTest::newRow("no selection") << "" << -1 << "" << "" << open + "}";
    QTest::newRow("图片") << "" << 1 << "" << "" << open + " type=\"1\"}";
    QTest::newRow("FLASH") << "" << 2 << "" << "" << open + " type=\"2\"}";
    QTest::newRow("文字") << "" << 3 << "" << "" << open + " type=\"3\"}";
    QTest::newRow("视频") << "" << 4 << "" << "" << open + " type=\"4\"}";
    QTest::newRow("自定义代码") << "" << 5 << "" << "" << open + " type=\"5\"}";
    QTest::newRow("variable alone") << "" << 0 << "" << "ad" << open + " as=\"ad\"}";
    // The ad loop orders its clauses taid, limit, as, type, so here as follows limit instead of
    // coming straight after the table.
    QTest::newRow("order taid limit as type")
        << "3" << 4 << "6" << "ad" << open + " taid=\"3\" limit=\"6\" as=\"ad\" type=\"4\"}";
    // As in the guestbook loop, texts go in untrimmed and unescaped.
    QTest::newRow("texts as typed") << "1x" << 0 << " " << "a\"" << open + " taid=\"1x\" limit=\" \" as=\"a\"\"}";
    // clang-format on
  }
  void adLoop() {
    QFETCH(QString, taid);
    QFETCH(int, type);
    QFETCH(QString, count);
    QFETCH(QString, var);
    QFETCH(QString, tag);
    QCOMPARE(qs(zt::other::adLoop({ss(taid), type, ss(count), ss(var)})), tag);
  }

  // Only a path of length zero gets the reminder. A single blank already counts as a path, and a
  // quote is left unchanged.
  void thumbnail_data() {
    // clang-format off
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty: reminder") << "" << "  你还没有输入图片路径";
    QTest::newRow("blank counts") << " " << "<img src=' ' />";
    QTest::newRow("path") << "/uploads/a.jpg" << "<img src='/uploads/a.jpg' />";
    QTest::newRow("quote unchanged") << "a'b.png" << "<img src='a'b.png' />";
    // clang-format on
  }
  void thumbnail() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    QCOMPARE(qs(zt::other::thumbnail(ss(path))), text);
  }
};

// The composers are plain functions, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestOtherCompose)
#include "tst_other_compose.moc"
