// Finding generators by words, and the recent outputs with their captions.
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <algorithm>
#include <cstdio>

#include "core/recent.h"
#include "core/search.h"
#include "gui/qtext.h"

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#else
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

using zt::qs;
using zt::qsl;
using zt::SearchEntry;
using zt::ss;

namespace {

// What is written to standard error while it lives: the store's notes.
class StandardError {
 public:
  StandardError() {
    std::fflush(stderr);
    if (file_.open()) {
      saved_ = dup(2);
      dup2(file_.handle(), 2);
    }
  }
  ~StandardError() { restore(); }
  QString text() {
    restore();
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_ = -1;
};

// A text of count copies of piece.
std::string repeated(const std::string& piece, qsizetype count) {
  std::string out;
  out.reserve(piece.size() * size_t(count));
  for (qsizetype i = 0; i < count; ++i) out += piece;
  return out;
}

}  // namespace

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
    QTest::newRow("Mongolian vowel separator") << "title\u180e列表" << QList<int>{0};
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
    const std::vector<int> got = zt::rankEntries(entries, ss(query));
    QCOMPARE(QList<int>(got.begin(), got.end()), order);
  }

  // A word matches where Qt's case-insensitive search found it: each
  // character folded to one character, none to two (ß is no "ss"), past
  // U+FFFF too.
  void rankingFoldsCaseAsQtDid() {
    const QStringList texts = {"ß",  "SS", "ss", "ẞ",          "İ",          "i",       "i\u0307",  "I",
                               "ς",  "Σ",  "σ",  "\u212a",     "k",          "K",       "ǅ",        "ǆ",
                               "Ǆ",  "ﬁ",  "fi", "\U00010400", "\U00010428", "Ⅻ",       "ⅻ",        "Ａ",
                               "ａ", "ΐ",  "µ",  "μ",          "Straße",     "STRASSE", "İstanbul", "ISTANBUL"};
    for (const QString& word : texts) {
      for (const QString& field : texts) {
        const std::vector<SearchEntry> entries = {{ss(field), "", "", "", ""}};
        const bool found = !zt::rankEntries(entries, ss(word)).empty();
        QVERIFY2(found == field.contains(word, Qt::CaseInsensitive), qPrintable(word + " in " + field));
      }
    }
  }

  // A byte that is no UTF-8 is part of a word, even where its value is
  // that of a blank.
  void strayBytesSplitNoWords() {
    const std::vector<SearchEntry> entries = {{"x\xa0y", "", "", "", ""}, {"y x", "", "", "", ""}};
    QCOMPARE(zt::rankEntries(entries, "x\xa0y"), std::vector<int>{0});
    QCOMPARE(zt::rankEntries(entries, "x\u00a0y"), (std::vector<int>{0, 1}));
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
    QCOMPARE(qs(zt::RecentOutputs::caption(ss(text))), caption);
  }

  void recentList() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/recent.json");
    zt::RecentOutputs r(ss(path));
    // Missing: empty, with a note naming the file.
    StandardError err;
    r.load();
    QCOMPARE(err.text(), "zorvan-tags: no recent outputs at " + path + " yet; starting with none\n");
    QVERIFY(r.texts().empty());
    for (int i = 0; i < 25; ++i) r.add(std::to_string(i));
    QCOMPARE(r.texts().size(), size_t(20));
    QCOMPARE(qs(r.texts().front()), "24");
    QCOMPARE(qs(r.texts().back()), "5");
    r.add("10");  // distinct: moves to the front
    QCOMPARE(r.texts().size(), size_t(20));
    QCOMPARE(qs(r.texts().front()), "10");
    QCOMPARE(std::count(r.texts().begin(), r.texts().end(), "10"), 1);
    r.add("");
    QCOMPARE(qs(r.texts().front()), "10");

    // Every character survives the store.
    static constexpr char kExact[] = "a\r\nb\rc\r\r\nd\t \u2029\0e";
    const std::string exact(kExact, sizeof kExact - 1);
    r.add(exact);
    QVERIFY(r.save());
    zt::RecentOutputs again(ss(path));
    again.load();
    QCOMPARE(qsl(again.texts()), qsl(r.texts()));
    QCOMPARE(again.texts().front(), exact);
  }

  void recentBytes() {
    zt::RecentOutputs r(std::string{});
    const std::string big(300 * 1024, 'x');  // 300 KB each
    for (int i = 0; i < 4; ++i) r.add(big + std::to_string(i));
    QCOMPARE(r.texts().size(), size_t(3));  // the oldest dropped: 1 MB in all
    QVERIFY(r.texts().front() == big + "3");
    r.add(std::string(1024 * 1024 + 1, 'z'));  // alone over the limit: not kept
    QCOMPARE(r.texts().size(), size_t(3));
    QVERIFY(r.texts().front() == big + "3");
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
    const std::string full = repeated(ss(piece), room / bytes) + std::string(size_t(room % bytes), 'x');
    zt::RecentOutputs r(ss(path));
    r.add(full);
    QVERIFY(r.texts() == zt::Strings{full});
    QVERIFY(r.save());
    QCOMPARE(QFileInfo(path).size(), zt::RecentOutputs::kMaxBytes);
    r.add(full + "x");  // alone over the limit: not kept, the others stay
    QVERIFY(r.texts() == zt::Strings{full});
  }

  // The size counted for a text is the size it takes in the store's file,
  // which for a valid text is what Qt's JSON writer gave it; a byte that is
  // no UTF-8 is stored as U+FFFD, three bytes.
  void storedSizeIsTheWritersSize_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");  // what the store gives back
    const auto row = [](const char* name, QByteArray text, QByteArray stored = {}) {
      QTest::newRow(name) << text << (stored.isNull() ? text : stored);
    };
    row("ascii", "{$v['title']}");
    row("quote and backslash", "a\"b\\c");
    row("escaped controls", "\b\f\n\r\t");
    row("other controls", "\x01\x1f\x0b");
    row("nul", QByteArray("a\0b", 3));
    row("delete", "\x7f");
    row("two-byte", "é\u07ff");
    row("Chinese", "温馨提示　…");
    row("line and paragraph separators", "\u2028\u2029\ufdd0\uffff");
    row("pair", "😀");
    row("truncated pair before ASCII", "\xf0\x9f" "x", "\xef\xbf\xbd\xef\xbf\xbd" "x");
    row("stray continuations", "\x98\x80", "\xef\xbf\xbd\xef\xbf\xbd");
    row("truncated at the end", "x\xf0\x9f\x98", "x\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    row("empty", "");
    // clang-format on
  }
  void storedSizeIsTheWritersSize() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);
    const std::string bytes = text.toStdString();
    if (zt::isValidUtf8(bytes)) {
      const QByteArray written = QJsonDocument(QJsonArray{QString::fromUtf8(text)}).toJson(QJsonDocument::Compact);
      QCOMPARE(zt::RecentOutputs::storedSize(bytes), written.size() - 2);  // without the brackets
    }
    // The store's own file: the frame and the one text.
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    zt::RecentOutputs r(ss(path));
    r.add(bytes);
    QVERIFY(r.save());
    const qsizetype frame = QByteArray(R"({"format":1,"texts":[]})").size();
    QCOMPARE(QFileInfo(path).size(), frame + (bytes.empty() ? 0 : zt::RecentOutputs::storedSize(bytes)));
    zt::RecentOutputs again(ss(path));
    again.load();
    QCOMPARE(QByteArray::fromStdString(again.texts().empty() ? std::string() : again.texts().front()), stored);
  }

  void recentStoreLimitDropsTheOldest() {
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    const qsizetype limit = zt::RecentOutputs::kMaxBytes;
    // 300,000 characters, 600,000 bytes in the file each.
    const std::string pairs = repeated("\r\n", 150000);
    zt::RecentOutputs r(ss(path));
    for (int i = 0; i < 3; ++i) r.add(pairs + std::to_string(i));
    QVERIFY(r.texts() == zt::Strings{pairs + "2"});
    QVERIFY(r.save());
    QVERIFY(QFileInfo(path).size() <= limit);

    // Two texts filling the file to the byte, with the comma between them.
    const qsizetype room = limit - QByteArray(R"({"format":1,"texts":["",""]})").size();
    const std::string older(size_t(room / 2), 'a'), newer(size_t(room - room / 2), 'b');
    zt::RecentOutputs exact(ss(path));
    exact.add(older);
    exact.add(newer);
    QVERIFY(exact.texts() == zt::Strings({newer, older}));
    QVERIFY(exact.save());
    QCOMPARE(QFileInfo(path).size(), limit);
    exact.add("c");  // one more: the oldest goes
    QVERIFY(exact.texts() == zt::Strings({"c", newer}));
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
    zt::RecentOutputs r(ss(path));
    StandardError err;
    r.load();
    QCOMPARE(err.text(), "zorvan-tags: the recent outputs " + path + " are damaged; starting with none\n");
    QVERIFY(r.texts().empty());
    r.add("new");
    QVERIFY(r.save());  // rewritten whole
    zt::RecentOutputs again(ss(path));
    again.load();
    QCOMPARE(qsl(again.texts()), QStringList{"new"});
  }

  void unreadableStore() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("recent.json"));  // a folder in its place
    zt::RecentOutputs r(ss(dir.filePath("recent.json")));
    StandardError readErr;
    r.load();
    QVERIFY2(readErr.text().startsWith("zorvan-tags: cannot read the recent outputs "), qPrintable(readErr.text()));
    QVERIFY(r.texts().empty());
    r.add("x");
    StandardError writeErr;
    QVERIFY(!r.save());
    QVERIFY2(writeErr.text().startsWith("zorvan-tags: cannot write the recent outputs "), qPrintable(writeErr.text()));
  }

  // The store replaces the file a link names, not the link, keeps the
  // file's permissions, and leaves nothing else in the folder.
  void storeWritesThroughALink() {
#ifndef Q_OS_UNIX
    QSKIP("symbolic links need privileges here");
#else
    QTemporaryDir dir;
    QFile real(dir.filePath("real.json"));
    QVERIFY(real.open(QIODevice::WriteOnly));
    real.write("{}");
    real.close();
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(real.setPermissions(kept));
    QVERIFY(QFile::link("real.json", dir.filePath("recent.json")));
    zt::RecentOutputs r(ss(dir.filePath("recent.json")));
    r.add("x");
    QVERIFY(r.save());
    QVERIFY(QFileInfo(dir.filePath("recent.json")).isSymLink());
    const QFile::Permissions ownerGroupOther(0x7077);  // not the user's: they depend on who runs the test
    QCOMPARE(QFile(dir.filePath("real.json")).permissions() & ownerGroupOther, kept);
    QFile written(dir.filePath("real.json"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray(R"({"format":1,"texts":["x"]})"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList({"real.json", "recent.json"}));
#endif
  }

  // A disk that fills up while the store is written: the save fails with
  // the system's reason, the file keeps what it held, and the part written
  // is removed. The limit on a file's size stands in for the full disk.
  void storeSurvivesAFullDisk() {
#ifndef Q_OS_LINUX
    QSKIP("the file size limit stands in for a full disk on Linux only");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("recent.json");
    zt::RecentOutputs r(ss(path));
    r.add("old");
    QVERIFY(r.save());
    r.add(std::string(200 * 1024, 'x'));

    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    StandardError err;
    const bool saved = r.save();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(err.text(), "zorvan-tags: cannot write the recent outputs " + path + ": File too large\n");
    zt::RecentOutputs again(ss(path));
    again.load();
    QCOMPARE(qsl(again.texts()), QStringList{"old"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"recent.json"});
#endif
  }
};

QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
