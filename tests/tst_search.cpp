// Finding generators by words, and the recent outputs with their captions.
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include "core/recent.h"
#include "core/search.h"

using zt::SearchEntry;

class TestSearch : public QObject {
  Q_OBJECT
 private slots:
  void ranking_data() {
    // clang-format off
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("empty: all, in order") << "" << QList<int>{0, 1, 2, 3};
    QTest::newRow("blanks only") << "  " << QList<int>{0, 1, 2, 3};
    QTest::newRow("caption before text") << "title" << QList<int>{2, 0};
    QTest::newRow("case does not count") << "TITLE" << QList<int>{2, 0};
    QTest::newRow("every word must match") << "title 列表" << QList<int>{0};
    QTest::newRow("objectName") << "单选框3" << QList<int>{1, 2};
    QTest::newRow("group and page") << "其他 首页" << QList<int>{1, 2, 3};
    QTest::newRow("no match") << "nothing" << QList<int>{};
    // What a Chinese input method types between words, and other Unicode blanks.
    QTest::newRow("ideographic space") << "title\u3000列表" << QList<int>{0};
    QTest::newRow("no-break space") << "title\u00a0列表" << QList<int>{0};
    QTest::newRow("tab and line break") << "\ttitle\r\n列表\u2029" << QList<int>{0};
    QTest::newRow("ideographic spaces only") << "\u3000\u3000" << QList<int>{0, 1, 2, 3};
    // clang-format on
  }
  void ranking() {
    QFETCH(QString, query);
    QFETCH(QList<int>, order);
    const std::vector<SearchEntry> entries = {
        {"文章标题", "单选框62", "列表页调用", "列表页", "{$v['title']}"},
        {"缩略图", "单选框37", "其他标签", "首页调用", "{$v['litpic']}"},
        {"Title", "单选框35", "其他标签", "首页调用", "x"},
        {"缩略图", "单选框63", "其他标签", "首页调用", "{$article['litpic']}"},
    };
    const std::vector<int> got = zt::rankEntries(entries, query);
    QCOMPARE(QList<int>(got.begin(), got.end()), order);
  }

  void recentCaptions_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("short") << "{$positions}" << "{$positions}";
    QTest::newRow("first line only") << "<title>x</title>\r\n<meta />" << "<title>x</title>";
    QTest::newRow("bare CR ends the line") << "a\rb" << "a";
    QTest::newRow("40 kept whole") << QString(40, u'x') << QString(40, u'x');
    QTest::newRow("41 cut") << QString(41, u'y') << QString(40, u'y') + "…";
    // Characters, not UTF-16 units: a surrogate pair is one, never split.
    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("pair as the 40th kept") << QString(39, u'a') + smile << QString(39, u'a') + smile;
    QTest::newRow("pair as the 41st cut") << QString(40, u'a') + smile << QString(40, u'a') + "…";
    QTest::newRow("pair as the 40th of 41") << QString(39, u'a') + smile + "b" << QString(39, u'a') + smile + "…";
    QTest::newRow("40 pairs kept") << smile.repeated(40) << smile.repeated(40);
    QTest::newRow("41 pairs cut") << smile.repeated(41) << smile.repeated(40) + "…";
    // clang-format on
  }
  void recentCaptions() {
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(zt::RecentOutputs::caption(text), caption);
  }

  void recentList() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/recent.json");
    zt::RecentOutputs r(path);
    // Missing: empty, with a note naming the file.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^zorvan-tags: no recent outputs at " + QRegularExpression::escape(path) +
                                            " yet; starting with none$"));
    r.load();
    QVERIFY(r.texts().isEmpty());
    for (int i = 0; i < 25; ++i) r.add(QString::number(i));
    QCOMPARE(r.texts().size(), 20);
    QCOMPARE(r.texts().first(), "24");
    QCOMPARE(r.texts().last(), "5");
    r.add("10");  // distinct: moves to the front
    QCOMPARE(r.texts().size(), 20);
    QCOMPARE(r.texts().first(), "10");
    QCOMPARE(r.texts().count("10"), 1);
    r.add(QString());
    QCOMPARE(r.texts().first(), "10");

    // Every character survives the store.
    const QString exact = QStringLiteral("a\r\nb\rc\r\r\nd\t \u2029\u0000e");
    r.add(exact);
    QVERIFY(r.save());
    zt::RecentOutputs again(path);
    again.load();
    QCOMPARE(again.texts(), r.texts());
    QCOMPARE(again.texts().first(), exact);
  }

  void recentBytes() {
    zt::RecentOutputs r(QString{});
    const QString big(300 * 1024, u'x');  // 300 KB each
    for (int i = 0; i < 4; ++i) r.add(big + QString::number(i));
    QCOMPARE(r.texts().size(), 3);  // the oldest dropped: 1 MB in all
    QCOMPARE(r.texts().first(), big + "3");
    r.add(QString(1024 * 1024 + 1, u'z'));  // alone over the limit: not kept
    QCOMPARE(r.texts().size(), 3);
    QCOMPARE(r.texts().first(), big + "3");
  }

  // The limit is the file's: texts are stored escaped, a CR or LF as two
  // bytes, a control character as six. A text that fills the store to the
  // byte is kept; one byte more and it is not.
  void recentStoreFilledToTheByte_data() {
    // clang-format off
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("bytes");  // in the file
    QTest::newRow("CR LF") << "\r\n" << 4;
    QTest::newRow("bare CR") << "\r" << 2;
    QTest::newRow("tab") << "\t" << 2;
    QTest::newRow("quote") << "\"" << 2;
    QTest::newRow("backslash") << "\\" << 2;
    QTest::newRow("control character") << QString(QChar(1)) << 6;
    QTest::newRow("Chinese") << "中" << 3;
    // clang-format on
  }
  void recentStoreFilledToTheByte() {
    QFETCH(QString, piece);
    QFETCH(int, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    const qsizetype frame = QByteArray(R"({"format":1,"texts":[""]})").size();
    const qsizetype room = zt::RecentOutputs::kMaxBytes - frame;
    const QString full = piece.repeated(room / bytes) + QString(room % bytes, u'x');
    zt::RecentOutputs r(path);
    r.add(full);
    QCOMPARE(r.texts(), QStringList{full});
    QVERIFY(r.save());
    QCOMPARE(QFileInfo(path).size(), zt::RecentOutputs::kMaxBytes);
    r.add(full + "x");  // alone over the limit: not kept, the others stay
    QCOMPARE(r.texts(), QStringList{full});
  }

  // The size counted for a text is the size the JSON writer gives it.
  void storedSizeIsTheWritersSize_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, QString text) { QTest::newRow(name) << text; };
    row("ascii", "{$v['title']}");
    row("quote and backslash", "a\"b\\c");
    row("escaped controls", QString::fromUtf16(u"\b\f\n\r\t"));
    row("other controls", QString::fromUtf16(u"\x01\x1f\x0b"));
    row("delete", QString(QChar(0x7f)));
    row("two-byte", QString::fromUtf16(u"é\u07ff"));
    row("Chinese", "温馨提示　…");
    row("line and paragraph separators", QString::fromUtf16(u"\u2028\u2029\ufdd0\uffff"));
    row("pair", QString::fromUtf16(u"😀"));
    row("lone high", QString(QChar(0xd83d)) + "x");
    row("lone low", QString(QChar(0xde00)));
    row("high at the end", "x" + QString(QChar(0xd83d)));
    row("empty", QString());
    // clang-format on
  }
  void storedSizeIsTheWritersSize() {
    QFETCH(QString, text);
    const QByteArray written = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    QCOMPARE(zt::RecentOutputs::storedSize(text), written.size() - 2);  // without the brackets
  }

  void recentStoreLimitDropsTheOldest() {
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    const qsizetype limit = zt::RecentOutputs::kMaxBytes;
    // 300,000 characters, 600,000 bytes in the file each.
    const QString pairs = QStringLiteral("\r\n").repeated(150000);
    zt::RecentOutputs r(path);
    for (int i = 0; i < 3; ++i) r.add(pairs + QString::number(i));
    QCOMPARE(r.texts(), QStringList{pairs + "2"});
    QVERIFY(r.save());
    QVERIFY(QFileInfo(path).size() <= limit);

    // Two texts filling the file to the byte, with the comma between them.
    const qsizetype room = limit - QByteArray(R"({"format":1,"texts":["",""]})").size();
    const QString older(room / 2, u'a'), newer(room - room / 2, u'b');
    zt::RecentOutputs exact(path);
    exact.add(older);
    exact.add(newer);
    QCOMPARE(exact.texts(), QStringList({newer, older}));
    QVERIFY(exact.save());
    QCOMPARE(QFileInfo(path).size(), limit);
    exact.add("c");  // one more: the oldest goes
    QCOMPARE(exact.texts(), QStringList({"c", newer}));
  }

  void damagedStore_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("{\"format\":1,\"texts\":[\"a\"");
    QTest::newRow("wrong format") << QByteArray("{\"format\":2,\"texts\":[\"a\"]}");
    QTest::newRow("not a list") << QByteArray("{\"format\":1,\"texts\":\"a\"}");
    QTest::newRow("not texts") << QByteArray("{\"format\":1,\"texts\":[\"a\",3]}");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    // clang-format on
  }
  void damagedStore() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    zt::RecentOutputs r(path);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("recent outputs .* are damaged; starting with none"));
    r.load();
    QVERIFY(r.texts().isEmpty());
    r.add("new");
    QVERIFY(r.save());  // rewritten whole
    zt::RecentOutputs again(path);
    again.load();
    QCOMPARE(again.texts(), QStringList{"new"});
  }

  void unreadableStore() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("recent.json"));  // a folder in its place
    zt::RecentOutputs r(dir.filePath("recent.json"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read the recent outputs"));
    r.load();
    QVERIFY(r.texts().isEmpty());
    r.add("x");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write the recent outputs"));
    QVERIFY(!r.save());
  }
};

QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
