// The language server through a client of our own: the framing alone, the
// real process over pipes with every error it must answer and go on from,
// and what it does for an editor (completion, hover, definition, outline,
// folding, diagnostics and fixes), in UTF-16 and UTF-8 positions.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's runtime (its header is not shipped with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <thread>

#include "core/server/document.h"
#include "core/server/framing.h"
#include "core/server/languageserver.h"
#include "core/server/stdio.h"
#include "gui/qtext.h"
#include "tests/program.h"

using namespace zt::lsp;
using zt::qs;

namespace {

QByteArray framed(const QByteArray& json) {
  return "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
// A message for the server in process, and one of its answers read back.
std::string message(const QJsonObject& o) { return json(o).toStdString(); }
QJsonObject parsed(const std::string& answer) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
}

// zorvan-tags --lsp as a real process, spoken to over its pipes.
class Client {
 public:
  explicit Client(const QStringList& more = {}) {
    zt::test::start(p, QStringList{"--lsp"} + more);
    if (!p.waitForStarted()) qFatal("zorvan-tags --lsp did not start");
  }
  ~Client() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished();
    }
  }
  void sendRaw(const QByteArray& bytes) {
    p.write(bytes);
    p.waitForBytesWritten();
  }
  void send(const QJsonObject& o) { sendRaw(framed(json(o))); }
  void request(int id, const QString& method, const QJsonObject& params = {}) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  }
  void notify(const QString& method, const QJsonObject& params = {}) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  // The next message from the server; an empty object after 10 s of silence.
  const QJsonObject receive() {
    for (;;) {
      Frame f;
      if (reader.next(f)) return parsed(f.body);
      // What came while writing is read first: waiting would only see more.
      if (p.bytesAvailable() == 0 && !p.waitForReadyRead(10000)) return {};
      const QByteArray out = p.readAllStandardOutput();
      reader.feed(out.constData(), out.size());
    }
  }
  // The answer to a request, passing over notifications.
  const QJsonObject answer(int id) {
    for (QJsonObject m = receive(); !m.isEmpty(); m = receive())
      if (m.value("id").toInt(-1) == id) return m;
    return {};
  }
  const QJsonObject diagnostics() {
    for (QJsonObject m = receive(); !m.isEmpty(); m = receive())
      if (m.value("method").toString() == u"textDocument/publishDiagnostics") return m.value("params").toObject();
    return {};
  }
  void initialize(const QJsonObject& capabilities = {}) {
    request(1, "initialize", {{"processId", QJsonValue::Null}, {"capabilities", capabilities}});
    const QJsonObject a = answer(1);
    if (!a.contains("result")) qFatal("initialize failed");
    notify("initialized");
  }
  int exitCode() {
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  }
  QProcess p;
  FrameReader reader;
};

QJsonObject at(int line, int character) { return {{"line", line}, {"character", character}}; }
QJsonObject doc(const QString& uri) { return {{"uri", uri}}; }

// The heap this process holds, in kB: what is allocated and not freed,
// whatever the allocator keeps back (AddressSanitizer keeps what is freed
// for a while, to catch its use).
qint64 heapInUseKb() {
#if defined(__SANITIZE_ADDRESS__)
  return qint64(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  const struct mallinfo2 m = mallinfo2();
  return qint64((m.uordblks + m.hblkhd) / 1024);
#endif
}

int errorCode(const QJsonObject& m) { return m.value("error").toObject().value("code").toInt(); }

}  // namespace

class TestLsp : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  const QString folder = QStringLiteral("模板 one");
  QString uri;
  // A template: a loop with its fields, an include beside it, a misspelt
  // table left open, and a character outside the BMP before a tag.
  const QString text = QStringLiteral(
      "<title>{$GLOBALS['S']['title']}</title>\r\n"
      "{include=\"head.html\"}\r\n"
      "{loop table=\"article\" as=\"art\"}\r\n"
      "  <a href=\"{$art['url']}\">{$art['title']}</a> \U0001F600{$art['hits']}\r\n"
      "  {$\r\n"
      "{/loop}\r\n"
      "{loop table=\"artcle\"}\r\n");

 private slots:
  void initTestCase() {
    // A folder whose name an editor sends percent-encoded: the server must
    // give the URI back as sent, and find the files in it.
    QVERIFY(dir.isValid() && QDir(dir.path()).mkdir(folder));
    QFile head(dir.filePath(folder + "/head.html"));
    QVERIFY(head.open(QIODevice::WriteOnly));
    uri = QUrl::fromLocalFile(dir.filePath(folder + "/index.html")).toString(QUrl::FullyEncoded);
    QVERIFY(uri.contains("%20") && uri.contains("%E6%A8%A1"));
  }

  // ---- framing ----------------------------------------------------------------

  void framing_data() {
    // clang-format off
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("read");  // bodies, or "!" and the start of an error
    QTest::newRow("one") << QList<QByteArray>{"Content-Length: 2\r\n\r\n{}"} << QStringList{"{}"};
    QTest::newRow("in pieces") << QList<QByteArray>{"Content-Len", "gth: 3\r", "\n\r\n[", "1]"} << QStringList{"[1]"};
    QTest::newRow("two in one piece") << QList<QByteArray>{"Content-Length: 1\r\n\r\n1Content-Length: 1\r\n\r\n2"} << QStringList{"1", "2"};
    QTest::newRow("content type too") << QList<QByteArray>{"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 1\r\n\r\n1"} << QStringList{"1"};
    QTest::newRow("LF alone") << QList<QByteArray>{"Content-Length: 1\n\n1"} << QStringList{"1"};
    QTest::newRow("no length, then a message") << QList<QByteArray>{"Content-Type: x\r\n\r\n{}Content-Length: 1\r\n\r\n1"} << QStringList{"!a header without Content-Length", "1"};
    QTest::newRow("bad length") << QList<QByteArray>{"Content-Length: -5\r\n\r\n{}Content-Length: 1\r\n\r\n1"} << QStringList{"!a Content-Length that is no number", "1"};
    QTest::newRow("length twice") << QList<QByteArray>{"Content-Length: 1\r\nContent-Length: 1\r\n\r\n1"} << QStringList{"!Content-Length given twice"};
    QTest::newRow("endless header") << QList<QByteArray>{QByteArray(9000, 'x'), "Content-Length: 1\r\n\r\n1"} << QStringList{"!a header longer than", "1"};
    // clang-format on
  }
  void framing() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, read);
    FrameReader r;
    QStringList got;
    for (const QByteArray& p : pieces) {
      r.feed(p.constData(), p.size());
      Frame f;
      while (r.next(f)) got << (f.error.empty() ? qs(f.body) : "!" + qs(f.error));
    }
    QCOMPARE(got.size(), read.size());
    for (int i = 0; i < read.size(); ++i) QVERIFY2(got[i].startsWith(read[i]), qPrintable(got[i]));
  }

  // A message over 64 MB is passed over as it comes: never held whole.
  void largeMessageIsNotHeld() {
    FrameReader r;
    const qint64 size = kMaxMessage + 1000;
    r.feed("Content-Length: " + std::to_string(size) + "\r\n\r\n");
    const QByteArray chunk(1 << 20, 'x');
    for (qint64 sent = 0; sent < size; sent += chunk.size()) {
      const qint64 n = qMin<qint64>(chunk.size(), size - sent);
      r.feed(chunk.constData(), qsizetype(n));
    }
    r.feed("Content-Length: 2\r\n\r\n{}");
    Frame f;
    QVERIFY(r.next(f));
    QVERIFY2(qs(f.error).contains("more than the 64 MB"), f.error.c_str());
    QVERIFY(r.next(f));
    QCOMPARE(qs(f.body), "{}");
    QVERIFY(!r.pending());
  }

  // ---- the process: every error answered, then on ----------------------------

  void errorsAreAnsweredAndTheServerGoesOn() {
    Client c;
    c.request(7, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(0, 0)}});
    QCOMPARE(errorCode(c.answer(7)), int(kServerNotInitialized));
    c.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", uri}, {"text", "x"}, {"version", 1}}}});
    c.initialize();
    // Not JSON, not UTF-8, not a request, no such method.
    c.sendRaw(framed("{\"jsonrpc\":"));
    QCOMPARE(errorCode(c.receive()), int(kParseError));
    c.sendRaw(framed("{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"x\xff\xfe\"}"));
    QCOMPARE(errorCode(c.receive()), int(kParseError));
    c.sendRaw(framed("[1,2]"));
    QCOMPARE(errorCode(c.receive()), int(kInvalidRequest));
    c.send({{"jsonrpc", "1.0"}, {"id", 4}, {"method", "shutdown"}});
    const QJsonObject invalid = c.receive();
    QCOMPARE(errorCode(invalid), int(kInvalidRequest));
    QCOMPARE(invalid.value("id").toInt(), 4);
    c.send({{"jsonrpc", "2.0"}, {"id", QJsonObject{}}, {"method", "shutdown"}});
    QCOMPARE(errorCode(c.receive()), int(kInvalidRequest));
    c.request(5, "textDocument/nothing");
    QCOMPARE(errorCode(c.answer(5)), int(kMethodNotFound));
    c.notify("$/unknownNotification");  // no answer: the next one is for the next request
    c.request(6, "textDocument/hover", {{"textDocument", doc("file:///not/open.html")}, {"position", at(0, 0)}});
    QCOMPARE(errorCode(c.answer(6)), int(kInvalidParams));
    // A header that cannot be read is told; the next message is read.
    c.sendRaw("Content-Type: x\r\n\r\n");
    QCOMPARE(errorCode(c.receive()), int(kParseError));
    // A request cancelled in the same breath is answered as cancelled.
    c.sendRaw(framed(json({{"jsonrpc", "2.0"},
                           {"id", 8},
                           {"method", "textDocument/documentSymbol"},
                           {"params", QJsonObject{{"textDocument", doc(uri)}}}})) +
              framed(json({{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", QJsonObject{{"id", 8}}}})));
    QCOMPARE(errorCode(c.answer(8)), int(kRequestCancelled));
    // Still alive, and shut down cleanly.
    c.request(9, "shutdown");
    QCOMPARE(c.answer(9).value("result"), QJsonValue(QJsonValue::Null));
    c.request(10, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(0, 0)}});
    QCOMPARE(errorCode(c.answer(10)), int(kInvalidRequest));
    c.notify("exit");
    QCOMPARE(c.exitCode(), 0);
  }

  // The peak resident memory of the server process, in kB.
  static qint64 peakMemory(const QProcess& p) {
    QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM")) return line.simplified().split(' ').value(1).toLongLong();
    return -1;
  }

  void largeMessageThroughThePipe() {
    Client c;
    c.initialize();
    c.request(3, "textDocument/documentSymbol", {{"textDocument", doc("file:///not/open.html")}});
    c.answer(3);
    const qint64 before = peakMemory(c.p);
    QVERIFY(before > 0);
    const qint64 size = kMaxMessage + (1 << 20);
    c.sendRaw("Content-Length: " + QByteArray::number(size) + "\r\n\r\n");
    const QByteArray chunk(4 << 20, ' ');
    for (qint64 sent = 0; sent < size; sent += chunk.size())
      c.sendRaw(chunk.left(qsizetype(qMin<qint64>(chunk.size(), size - sent))));
    QCOMPARE(errorCode(c.receive()), int(kParseError));
    // It held none of it: its peak resident memory grew far less than the message.
    const qint64 after = peakMemory(c.p);
    QVERIFY2(after - before < 16 * 1024,
             qPrintable(QStringLiteral("peak %1 kB before, %2 kB after").arg(before).arg(after)));
    c.request(2, "shutdown");
    QVERIFY(c.answer(2).contains("result"));
  }

  void endings_data() {
    QTest::addColumn<QStringList>("last");  // the messages sent before the input ends
    QTest::addColumn<int>("code");
    QTest::newRow("shutdown and exit") << QStringList{"shutdown", "exit"} << 0;
    QTest::newRow("exit alone") << QStringList{"exit"} << 1;
    QTest::newRow("end of input") << QStringList{} << 1;
    QTest::newRow("shutdown, end of input") << QStringList{"shutdown"} << 0;
  }
  void endings() {
    QFETCH(QStringList, last);
    QFETCH(int, code);
    Client c;
    c.initialize();
    for (const QString& m : last) {
      if (m == u"shutdown") c.request(2, m);
      else c.notify(m);
    }
    QCOMPARE(c.exitCode(), code);
  }

  // ---- what an editor gets -----------------------------------------------------

  void diagnosticsOnOpenAndEveryChange() {
    Client c;
    c.initialize();
    c.notify("textDocument/didOpen",
             {{"textDocument", QJsonObject{{"uri", uri}, {"languageId", "html"}, {"version", 1}, {"text", text}}}});
    const QJsonObject opened = c.diagnostics();
    QCOMPARE(opened.value("uri").toString(), uri);
    QJsonArray d = opened.value("diagnostics").toArray();
    QStringList codes;
    for (const QJsonValue& v : d)
      codes << QStringLiteral("%1@%2").arg(v["code"].toString()).arg(v["range"]["start"]["line"].toInt());
    QCOMPARE(codes, (QStringList{"unterminated-tag@4", "bad-variable@4", "unclosed-block@6", "unknown-table@6"}));
    QCOMPARE(d.at(3)["severity"].toInt(), 2);
    QCOMPARE(d.at(3)["source"].toString(), "zorvan-tags");
    // An incremental change: the misspelt table mended.
    c.notify(
        "textDocument/didChange",
        {{"textDocument", QJsonObject{{"uri", uri}, {"version", 2}}},
         {"contentChanges", QJsonArray{QJsonObject{{"range", QJsonObject{{"start", at(6, 13)}, {"end", at(6, 19)}}},
                                                   {"text", "article"}}}}});
    const QJsonObject after = c.diagnostics();
    QCOMPARE(after.value("version").toInt(), 2);
    codes.clear();
    for (const QJsonValue& v : after.value("diagnostics").toArray()) codes << v["code"].toString();
    QCOMPARE(codes, (QStringList{"unterminated-tag", "bad-variable", "unclosed-block"}));
    // The fixes: the end tag added, and the table's name.
    c.request(3, "textDocument/codeAction",
              {{"textDocument", doc(uri)},
               {"range", QJsonObject{{"start", at(6, 0)}, {"end", at(6, 5)}}},
               {"context", QJsonObject{{"diagnostics", QJsonArray()}}}});
    const QJsonArray actions = c.answer(3).value("result").toArray();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.at(0)["title"].toString(), "插入 {/loop}");
    const QJsonObject edit = actions.at(0)["edit"]["changes"][uri][0].toObject();
    QCOMPARE(edit["newText"].toString(), "{/loop}\r\n");  // at the end, on a line of its own, with the file's break
    QCOMPARE(edit["range"]["start"].toObject(), at(7, 0));
    c.notify("textDocument/didClose", {{"textDocument", doc(uri)}});
    QCOMPARE(c.diagnostics().value("diagnostics").toArray().size(), 0);
  }

  void fixesWhereCertain() {
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    s.handle(message(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didOpen"},
         {"params",
          QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"text", "{loop table=\"artcle\"}{/loop}"}}}}}}));
    const auto out =
        s.handle(message({{"jsonrpc", "2.0"},
                          {"id", 2},
                          {"method", "textDocument/codeAction"},
                          {"params", QJsonObject{{"textDocument", doc(uri)},
                                                 {"range", QJsonObject{{"start", at(0, 0)}, {"end", at(0, 30)}}}}}}));
    const QJsonObject answered = parsed(out.at(0));
    const QJsonObject action = answered["result"][0].toObject();
    QCOMPARE(action["title"].toString(), "改为 article");
    QCOMPARE(action["edit"]["changes"][uri][0]["newText"].toString(), "article");
    QCOMPARE(action["edit"]["changes"][uri][0]["range"]["start"].toObject(), at(0, 13));
    // Two blocks left open: only the inner one's end is certain; the outer's
    // would cross it.
    s.handle(message({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri + "2"},
                                                                          {"text",
                                                                           "{loop table=\"article\"}\r\n{foreach "
                                                                           "$lists as $v}\r\nx"}}}}}}));
    const auto nested =
        s.handle(message({{"jsonrpc", "2.0"},
                          {"id", 3},
                          {"method", "textDocument/codeAction"},
                          {"params", QJsonObject{{"textDocument", doc(uri + "2")},
                                                 {"range", QJsonObject{{"start", at(0, 0)}, {"end", at(9, 0)}}}}}}));
    const QJsonArray fixes = parsed(nested.at(0))["result"].toArray();
    QCOMPARE(fixes.size(), 1);
    QCOMPARE(fixes.at(0)["title"].toString(), "插入 {/foreach}");
  }

  // The names a client sends back in resolve (and those of the documents'
  // loops) are kept for a few dozen only: thousands of them do not grow the
  // server, and each is still answered.
  void resolveWithEveryNameKeepsMemory() {
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    auto resolve = [&](int n) {
      const QJsonObject data{{"generator", 3}, {"var", QStringLiteral("v%1").arg(n)}};
      const auto out = s.handle(message({{"jsonrpc", "2.0"},
                                         {"id", n},
                                         {"method", "completionItem/resolve"},
                                         {"params", QJsonObject{{"label", "x"}, {"data", data}}}}));
      return parsed(out.at(0)).value("result").toObject();
    };
    for (int n = 2; n < 200; ++n) resolve(n);
    const qint64 before = heapInUseKb();
    QVERIFY(before > 0);
    for (int n = 200; n < 2200; ++n) QVERIFY2(resolve(n).contains("documentation"), qPrintable(QString::number(n)));
    QVERIFY2(heapInUseKb() - before < 16 * 1024,
             qPrintable(QStringLiteral("%1 kB more after 2,000 names").arg(heapInUseKb() - before)));
  }

  void positionsInBothEncodings_data() {
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-16") << false;
    QTest::newRow("UTF-8") << true;
  }
  void positionsInBothEncodings() {
    QFETCH(bool, utf8);
    Client c;
    const QJsonObject caps{
        {"general", QJsonObject{{"positionEncodings", utf8 ? QJsonArray{"utf-8", "utf-16"} : QJsonArray{"utf-16"}}}}};
    c.request(1, "initialize", {{"capabilities", caps}});
    QCOMPARE(c.answer(1)["result"]["capabilities"]["positionEncoding"].toString(), utf8 ? "utf-8" : "utf-16");
    c.notify("initialized");
    c.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", uri}, {"version", 1}, {"text", text}}}});
    c.diagnostics();
    // {$art['hits']} after the emoji: its place counted in the encoding.
    const QString line3 = text.split("\r\n")[3];
    const qsizetype units = line3.indexOf("{$art['hits']}");
    const int character = utf8 ? int(line3.left(units).toUtf8().size()) : int(units);
    c.request(2, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(3, character + 3)}});
    const QJsonObject hover = c.answer(2).value("result").toObject();
    QVERIFY2(hover["contents"]["value"].toString().contains("点击次数"),
             qPrintable(hover["contents"]["value"].toString()));
    QCOMPARE(hover["range"]["start"].toObject(), at(3, character + 1));
    // Past the end of a line or of the text: clamped, answered.
    c.request(3, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(3, 100000)}});
    QVERIFY(c.answer(3).contains("result"));
    c.request(4, "textDocument/definition", {{"textDocument", doc(uri)}, {"position", at(999, 5)}});
    QVERIFY(c.answer(4).contains("result"));
  }

  void completionKnowsWhereTheCursorIs() {
    LanguageServer s;
    auto call = [&](const QString& method, const QJsonObject& params) {
      const auto out = s.handle(message({{"jsonrpc", "2.0"}, {"id", 9}, {"method", method}, {"params", params}}));
      return QJsonValue(parsed(out.back()).value("result"));
    };
    call("initialize",
         {{"capabilities",
           QJsonObject{{"textDocument",
                        QJsonObject{{"completion",
                                     QJsonObject{{"completionItem", QJsonObject{{"snippetSupport", true}}}}}}}}}});
    s.handle(message({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"text", text}}}}}}));
    auto labels = [](const QJsonValue& result) {
      QStringList l;
      for (const QJsonValue& i : result["items"].toArray()) l << i["label"].toString() + "|" + i["detail"].toString();
      return l;
    };
    // After {$ in the loop: its record's fields, with their Chinese names.
    const QStringList fields =
        labels(call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(4, 4)}}));
    QVERIFY2(fields.contains("$art['title']|文章标题"), qPrintable(fields.join(u',')));
    // After a blank in {loop : the attributes of its table; after table=" the tables.
    s.handle(message(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didChange"},
         {"params",
          QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", 2}}},
                      {"contentChanges",
                       QJsonArray{QJsonObject{{"text", "{loop table=\"links\" \n{loop table=\"\n{fun new"}}}}}}}));
    const QStringList attributes =
        labels(call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(0, 20)}}));
    QVERIFY2(attributes.contains("taid|链接分类ID — 首页调用 › 友情链接") && !attributes.join(u',').contains("molds"),
             qPrintable(attributes.join(u',')));
    const QStringList tables =
        labels(call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(1, 13)}}));
    QVERIFY2(tables.contains("article|文章") && tables.contains("message|留言内容调用"), qPrintable(tables.join(u',')));
    // After {fun : the functions, in place of what is typed of the name.
    const QJsonValue functions = call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(2, 8)}});
    QJsonValue newstr;
    for (const QJsonValue& i : functions["items"].toArray())
      if (i["label"].toString() == u"newstr") newstr = i;
    QCOMPARE(newstr["textEdit"]["range"]["start"].toObject(), at(2, 5));
    QCOMPARE(newstr["textEdit"]["newText"].toString(), "newstr");
    // After { or on a word: every generator, found as the finder finds them,
    // a field tag in the loop's record; a composer's values as placeholders.
    s.handle(
        message({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didChange"},
                 {"params",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", 3}}},
                              {"contentChanges",
                               QJsonArray{QJsonObject{
                                   {"text", "{loop table=\"article\" as=\"art\"}\n{文章标题\n{/loop}\n{litpic"}}}}}}}));
    const QJsonArray inLoop =
        call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(1, 5)}})["items"].toArray();
    QVERIFY(!inLoop.isEmpty());
    QCOMPARE(inLoop.at(0)["label"].toString(), "文章标题");
    QCOMPARE(inLoop.at(0)["textEdit"]["newText"].toString(), "{$art['title']}");
    QCOMPARE(inLoop.at(0)["textEdit"]["range"]["start"].toObject(), at(1, 0));
    const QJsonArray outside =
        call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(3, 7)}})["items"].toArray();
    QStringList newTexts;
    for (const QJsonValue& i : outside) newTexts << i["textEdit"]["newText"].toString();
    QVERIFY2(newTexts.contains("{$v['litpic']}") && newTexts.contains("{$article['litpic']}"),
             qPrintable(newTexts.join(u',')));
    const QJsonArray all =
        call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(3, 1)}})["items"].toArray();
    QVERIFY(all.size() > 100);
    bool placeholders = false;
    for (const QJsonValue& i : all)
      if (i["label"].toString() == u"文章调用 生成") {
        QCOMPARE(i["insertTextFormat"].toInt(), 2);
        QCOMPARE(i["textEdit"]["newText"].toString(), "{loop table=\"${1:article}\"\\}$0");
        placeholders = true;
      }
    QVERIFY(placeholders);
    // The } an editor closed the brace with is taken in, not left after the tag.
    s.handle(message(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didChange"},
         {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", 4}}},
                                {"contentChanges", QJsonArray{QJsonObject{{"text",
                                                                           "{loop table=\"article\" as=\"art\"}\n{"
                                                                           "文章标题}\n{/loop}"}}}}}}}));
    const QJsonObject closed =
        call("textDocument/completion", {{"textDocument", doc(uri)}, {"position", at(1, 5)}})["items"][0].toObject();
    QCOMPARE(closed["textEdit"]["newText"].toString(), "{$art['title']}");
    QCOMPARE(closed["textEdit"]["range"].toObject(), (QJsonObject{{"start", at(1, 0)}, {"end", at(1, 6)}}));
  }

  // A stored snippet takes the document's own breaks, never a mix: the
  // paging stylesheet's CR LF and CR CR LF alike.
  void snippetsTakeTheDocumentsBreaks_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("brk");
    QTest::newRow("LF") << "a\n{分页CSS"
                        << "\n";
    QTest::newRow("CR LF") << "a\r\n{分页CSS"
                           << "\r\n";
    QTest::newRow("bare CR") << "a\r{分页CSS"
                             << "\r";
    QTest::newRow("none: LF") << "{分页CSS"
                              << "\n";
    QTest::newRow("CR LF after a lone surrogate") << QString("a") + QChar(0xD800) + "\r\n{分页CSS"
                                                  << "\r\n";
  }
  void snippetsTakeTheDocumentsBreaks() {
    QFETCH(QString, document);
    QFETCH(QString, brk);
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    // Written by hand as an editor writes it: a lone surrogate as \ud800.
    QByteArray escaped;
    for (const QChar c : document)
      escaped += c.unicode() < 0x20 || c.isSurrogate()
                     ? QByteArray("\\u") + QByteArray::number(c.unicode(), 16).rightJustified(4, '0')
                     : QString(c).toUtf8();
    QByteArray opened = json({{"jsonrpc", "2.0"},
                              {"method", "textDocument/didOpen"},
                              {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"text", "@@"}}}}}});
    s.handle(opened.replace("@@", escaped).toStdString());
    const int line = int(document.count(brk));
    const auto out =
        s.handle(message({{"jsonrpc", "2.0"},
                          {"id", 2},
                          {"method", "textDocument/completion"},
                          {"params", QJsonObject{{"textDocument", doc(uri)}, {"position", at(line, 6)}}}}));
    const QJsonObject answered = parsed(out.back());
    const QJsonArray items = answered["result"]["items"].toArray();
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.at(0)["label"].toString(), "分页CSS");
    const QString inserted = items.at(0)["textEdit"]["newText"].toString();
    QVERIFY(inserted.count(brk) >= 2);
    QString rest = inserted;
    rest.remove(brk);
    QVERIFY2(!rest.contains(u'\r') && !rest.contains(u'\n'), "a break of another kind");
  }

  // A client that shows only plain text gets plain text: no ** or
  // backticks in a hover, no fence around a generator's text.
  void plainTextForPlainClients() {
    Client c;
    c.initialize(
        {{"textDocument",
          QJsonObject{{"hover", QJsonObject{{"contentFormat", QJsonArray{"plaintext"}}}},
                      {"completion", QJsonObject{{"completionItem",
                                                  QJsonObject{{"documentationFormat", QJsonArray{"plaintext"}}}}}}}}});
    c.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", uri}, {"version", 1}, {"text", text}}}});
    c.diagnostics();
    c.request(2, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(3, 34)}});
    const QJsonObject hover = c.answer(2)["result"]["contents"].toObject();
    QCOMPARE(hover["kind"].toString(), "plaintext");
    QVERIFY2(hover["value"].toString().startsWith("文章标题 — 首页调用 › 其他标签\n\narticle（文章）的字段 title") &&
                 !hover["value"].toString().contains(u'`') && !hover["value"].toString().contains("**"),
             qPrintable(hover["value"].toString()));
    c.request(3, "completionItem/resolve", {{"label", "x"}, {"data", QJsonObject{{"generator", 0}, {"var", ""}}}});
    const QJsonObject documentation = c.answer(3)["result"]["documentation"].toObject();
    QCOMPARE(documentation["kind"].toString(), "plaintext");
    QVERIFY(!documentation["value"].toString().isEmpty() && !documentation["value"].toString().startsWith("```"));
  }

  // Going to an include stays inside the templates' root: an absolute name
  // or one that climbs out is not opened, whatever file is there.
  void definitionStaysInsideTheRoot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opened");
    QTest::newRow("beside") << "head.html" << true;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("climbing out") << "../outside.html" << false;
    QTest::newRow("empty") << "" << false;
  }
  void definitionStaysInsideTheRoot() {
    QFETCH(QString, name);
    QFETCH(bool, opened);
    QTemporaryDir top;
    QVERIFY(QDir(top.path()).mkdir("t"));
    for (const char* file : {"t/head.html", "outside.html"}) {
      QFile f(top.filePath(file));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString page = QUrl::fromLocalFile(top.filePath("t/index.html")).toString(QUrl::FullyEncoded);
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    s.handle(message({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params", QJsonObject{{"textDocument",
                                              QJsonObject{{"uri", page}, {"text", "{include=\"" + name + "\"}"}}}}}}));
    const auto out = s.handle(message({{"jsonrpc", "2.0"},
                                       {"id", 2},
                                       {"method", "textDocument/definition"},
                                       {"params", QJsonObject{{"textDocument", doc(page)}, {"position", at(0, 3)}}}}));
    const QJsonValue result = parsed(out.back()).value("result");
    QCOMPARE(result.isObject(), opened);
    if (opened)
      QCOMPARE(result["uri"].toString(), QUrl::fromLocalFile(top.filePath("t/head.html")).toString(QUrl::FullyEncoded));
  }

  // After {include=": the templates beside the document, or with --root
  // those under the root by their path from it, as includes are looked up;
  // never the document itself, nor hidden folders.
  void includeNamesBesideAndUnderTheRoot() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("pages") && QDir(root.path()).mkpath("inc") && QDir(root.path()).mkpath(".hid"));
    for (const char* name : {"pages/index.html", "pages/list.htm", "inc/head.html", ".hid/x.html", "inc/notes.txt"}) {
      QFile f(root.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString page = QUrl::fromLocalFile(root.filePath("pages/index.html")).toString(QUrl::FullyEncoded);
    auto labels = [&](const QStringList& args) {
      Client c(args);
      c.initialize();
      c.notify("textDocument/didOpen",
               {{"textDocument", QJsonObject{{"uri", page}, {"version", 1}, {"text", "{include=\"\"}"}}}});
      c.request(2, "textDocument/completion", {{"textDocument", doc(page)}, {"position", at(0, 10)}});
      QStringList l;
      for (const QJsonValue& i : c.answer(2)["result"]["items"].toArray())
        l << i["label"].toString() + "=" + i["textEdit"]["newText"].toString();
      return l;
    };
    QCOMPARE(labels({}), (QStringList{"list.htm=list.htm\"}"}));
    QCOMPARE(labels({"--root", root.path()}),
             (QStringList{"inc/head.html=inc/head.html\"}", "pages/list.htm=pages/list.htm\"}"}));
  }

  void hoverDefinitionOutlineFolding() {
    Client c;
    c.initialize(
        {{"textDocument", QJsonObject{{"documentSymbol", QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}}});
    c.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", uri}, {"version", 1}, {"text", text}}}});
    c.diagnostics();
    // Hover: a field names its control, its table and the loop of its variable.
    c.request(2, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(3, 34)}});
    const QString field = c.answer(2)["result"]["contents"]["value"].toString();
    QVERIFY2(field.contains("**文章标题** — 首页调用 › 其他标签") &&
                 field.contains("`article`（文章）的字段 `title`") &&
                 field.contains("第 3 行的 `{loop table=\"article\" as=\"art\"}`"),
             qPrintable(field));
    c.request(3, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(1, 3)}});
    QVERIFY(c.answer(3)["result"]["contents"]["value"].toString().startsWith("**头部调用** — 系统调用 › 系统标签"));
    c.request(4, "textDocument/hover", {{"textDocument", doc(uri)}, {"position", at(0, 30)}});
    QVERIFY(c.answer(4)["result"]["contents"]["value"].toString().startsWith("**站点名称**"));
    // Definition: the included file, an end tag's opening tag.
    c.request(5, "textDocument/definition", {{"textDocument", doc(uri)}, {"position", at(1, 12)}});
    QString head = QUrl::fromLocalFile(dir.filePath(folder + "/head.html")).toString(QUrl::FullyEncoded);
    // Wine shows the Linux tree as drive Z:.
    if (zt::test::windowsProgram()) head.replace(QStringLiteral("file:///"), QStringLiteral("file:///Z:/"));
    QCOMPARE(c.answer(5)["result"]["uri"].toString(), head);
    c.request(6, "textDocument/definition", {{"textDocument", doc(uri)}, {"position", at(5, 2)}});
    QCOMPARE(c.answer(6)["result"]["range"]["start"].toObject(), at(2, 0));
    // The blocks as an outline and as folds.
    c.request(7, "textDocument/documentSymbol", {{"textDocument", doc(uri)}});
    const QJsonArray symbols = c.answer(7).value("result").toArray();
    QCOMPARE(symbols.size(), 2);
    QCOMPARE(symbols.at(0)["name"].toString(), "{loop table=\"article\" as=\"art\"}");
    QCOMPARE(symbols.at(0)["range"]["end"].toObject(), at(5, 7));
    c.request(8, "textDocument/foldingRange", {{"textDocument", doc(uri)}});
    QCOMPARE(c.answer(8).value("result").toArray(),
             (QJsonArray{QJsonObject{{"startLine", 2}, {"endLine", 4}, {"kind", "region"}}}));
  }

  // ---- positions, JSON and URIs as the server reads them -----------------------

  // Every place of a text in each encoding, set against the characters
  // counted one by one: on short lines and on lines long enough to be
  // counted from marks, with characters of one to four bytes, a pair in
  // UTF-16, and every kind of break.
  void positionsInEveryEncoding_data() {
    QTest::addColumn<QString>("sample");
    QTest::newRow("short lines") << QStringLiteral("a中\U0001F600b\r\nx\ré\r\r\n\U0001F600\n");
    QString longLine;
    for (int i = 0; i < 300; ++i) longLine += QStringLiteral("ab中\U0001F600 é");
    QTest::newRow("long lines") << longLine + "\r\n" + longLine + "\r" + "x" + longLine;
    QTest::newRow("empty") << QString();
  }
  void positionsInEveryEncoding() {
    QFETCH(QString, sample);
    const Document d("untitled:x", sample.toStdString(), 1);
    // The places the characters start (and the end), in bytes, UTF-16 units
    // and characters from their line's start.
    struct Place {
      std::ptrdiff_t offset;
      int line, utf8, utf16, utf32;
    };
    std::vector<Place> places;
    int line = 0, utf8 = 0, utf16 = 0, utf32 = 0;
    std::ptrdiff_t offset = 0;
    const QList<uint> chars = sample.toUcs4();
    for (qsizetype i = 0; i <= chars.size(); ++i) {
      places.push_back({offset, line, utf8, utf16, utf32});
      if (i == chars.size()) break;
      const char32_t c = chars[i];
      const int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
      offset += bytes;
      if (c == '\n' || (c == '\r' && (i + 1 == chars.size() || chars[i + 1] != '\n'))) {
        ++line;
        utf8 = utf16 = utf32 = 0;
      } else if (c != '\r') {
        utf8 += bytes;
        utf16 += c >= 0x10000 ? 2 : 1;
        ++utf32;
      }
    }
    for (const Place& p : places) {
      for (const auto& [e, column] : {std::pair{Encoding::Utf8, p.utf8}, std::pair{Encoding::Utf16, p.utf16},
                                      std::pair{Encoding::Utf32, p.utf32}}) {
        const Position at{p.line, column};
        QCOMPARE(d.position(p.offset, e), at);
        // A break is no place of its own: its start stands for its line's end.
        if (p.offset < std::ptrdiff_t(d.text().size()) && (d.text()[size_t(p.offset)] == '\n') && p.offset > 0 &&
            d.text()[size_t(p.offset) - 1] == '\r')
          continue;
        QCOMPARE(d.offset(at, e), p.offset);
      }
    }
    // Inside a character: at its start. Past a line's end: at that end.
    const std::string& t = d.text();
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(t.size()); ++i) {
      if ((static_cast<unsigned char>(t[size_t(i)]) & 0xC0) != 0x80) continue;
      std::ptrdiff_t start = i;
      while ((static_cast<unsigned char>(t[size_t(start)]) & 0xC0) == 0x80) --start;
      const int l = d.lines().lineOf(i);
      QCOMPARE(d.offset({l, int(i - d.lines().lineStart(l))}, Encoding::Utf8), start);
    }
    for (const Place& p : places)
      if (p.utf16 && std::ptrdiff_t(p.offset) > 0 && chars.size() && p.offset < std::ptrdiff_t(t.size()) &&
          (static_cast<unsigned char>(t[size_t(p.offset)]) & 0xF8) == 0xF0)
        QCOMPARE(d.offset({p.line, p.utf16 + 1}, Encoding::Utf16), p.offset);  // between the halves of a pair
    for (int l = 0; l < d.lines().lineCount(); ++l)
      for (Encoding e : {Encoding::Utf8, Encoding::Utf16, Encoding::Utf32})
        QCOMPARE(d.offset({l, 1 << 30}, e), d.lines().lineEnd(l));
  }

  // What the server takes as a message and what it answers, written by hand.
  void messagesAsTheServerReadsThem_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("error");         // 0: answered
    QTest::addColumn<QByteArray>("holds");  // what the answer holds
    const QByteArray resolve = "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"completionItem/resolve\",\"params\":";
    QTest::newRow("1024 levels deep") << resolve + "{\"a\":" + QByteArray(1022, '[') + QByteArray(1022, ']') + "}}" << 0
                                      << QByteArray("\"a\":[[[");
    QTest::newRow("1025 levels deep") << resolve + "{\"a\":" + QByteArray(1023, '[') + QByteArray(1023, ']') + "}}"
                                      << int(kParseError) << QByteArray("too deeply nested");
    QTest::newRow("a number alone") << QByteArray("5") << int(kParseError) << QByteArray();
    QTest::newRow("a tab written into a string") << resolve + "{\"label\":\"a\tb\"}}" << 0 << QByteArray("\"a\\tb\"");
    QTest::newRow("half a pair alone") << resolve + "{\"label\":\"a\\ud800b\\udc00\"}}" << 0
                                       << QByteArray(
                                              "\"a\xEF\xBF\xBD"
                                              "b\xEF\xBF\xBD\"");
    QTest::newRow("a whole pair") << resolve + "{\"label\":\"\\ud83d\\ude00\"}}" << 0 << QByteArray("\"\U0001F600\"");
    QTest::newRow("an id past 2^63, given back as sent")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":12345678901234567890,\"method\":\"shutdown\"}") << 0
        << QByteArray("\"id\":12345678901234567890,");
    QTest::newRow("an id written 2.0") << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":2.0,\"method\":\"shutdown\"}") << 0
                                       << QByteArray("\"id\":2,");
  }
  void messagesAsTheServerReadsThem() {
    QFETCH(QByteArray, body);
    QFETCH(int, error);
    QFETCH(QByteArray, holds);
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    const std::vector<std::string> out = s.handle(body.toStdString());
    QCOMPARE(out.size(), size_t(1));
    const QByteArray answer = QByteArray::fromStdString(out[0]);
    const QJsonObject m = parsed(out[0]);
    QVERIFY2(!m.isEmpty(), answer.left(300).constData());
    QCOMPARE(errorCode(m), error);
    QVERIFY2(answer.contains(holds), answer.left(300).constData());
  }

  // A request whose id is null, with a cancellation in the same breath: it
  // is answered, and the request the cancellation names is cancelled.
  void nullIdBesideACancellation() {
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    const std::vector<Frame> frames{
        {message({{"jsonrpc", "2.0"}, {"id", QJsonValue::Null}, {"method", "textDocument/nothing"}}), {}},
        {message({{"jsonrpc", "2.0"}, {"id", 5}, {"method", "shutdown"}}), {}},
        {message({{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", QJsonObject{{"id", 5}}}}), {}}};
    const std::vector<std::string> out = s.handle(frames);
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(parsed(out[0])["id"], QJsonValue(QJsonValue::Null));
    QCOMPARE(errorCode(parsed(out[0])), int(kMethodNotFound));
    QCOMPARE(parsed(out[1])["id"].toInt(), 5);
    QCOMPARE(errorCode(parsed(out[1])), int(kRequestCancelled));
  }

  // A half of a pair sent alone is one character, as the client counts it:
  // the places after it stay where the client has them.
  void halfAPairIsOneCharacter_data() {
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("character");  // where $v starts
    QTest::newRow("UTF-16") << false << 24;
    QTest::newRow("UTF-8") << true << 26;
  }
  void halfAPairIsOneCharacter() {
    QFETCH(bool, utf8);
    QFETCH(int, character);
    LanguageServer s;
    const QJsonObject caps{{"general", QJsonObject{{"positionEncodings", QJsonArray{utf8 ? "utf-8" : "utf-16"}}}}};
    s.handle(message(
        {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{{"capabilities", caps}}}}));
    s.handle(
        "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/"
        "didOpen\",\"params\":{\"textDocument\":{\"uri\":\"untitled:x\",\"text\":"
        "\"{loop table=\\\"article\\\"}\\ud800{$v['title']}{/loop}\"}}}");
    const auto out = s.handle(
        message({{"jsonrpc", "2.0"},
                 {"id", 2},
                 {"method", "textDocument/hover"},
                 {"params", QJsonObject{{"textDocument", doc("untitled:x")}, {"position", at(0, character + 3)}}}}));
    const QJsonObject hover = parsed(out.back())["result"].toObject();
    QVERIFY2(hover["contents"]["value"].toString().contains("文章标题"),
             qPrintable(hover["contents"]["value"].toString()));
    QCOMPARE(hover["range"]["start"].toObject(), at(0, character));
  }

  // The word completion stands on ends where letters and numbers end: not
  // at Chinese punctuation, and not inside a full-width letter or a letter
  // past U+FFFF (after {loop  an attribute's name is offered only in place
  // of a word that starts after a blank).
  void wordsEndWhereLettersEnd_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("from");      // where the items' edits start, in UTF-16 units
    QTest::addColumn<QString>("word");  // what the client matches the generators' items by, if any
    QTest::newRow("after a Chinese comma") << QStringLiteral("中文，文章标题") << 3 << QStringLiteral("文章标题");
    QTest::newRow("after an ideographic space") << QStringLiteral("x\u3000文章") << 2 << QStringLiteral("文章");
    QTest::newRow("full-width letters") << QStringLiteral("{loop ＡＢ") << 6 << QString();
    QTest::newRow("a letter past U+FFFF") << QStringLiteral("{loop \U00020000") << 6 << QString();
  }
  void wordsEndWhereLettersEnd() {
    QFETCH(QString, sample);
    QFETCH(int, from);
    QFETCH(QString, word);
    LanguageServer s;
    s.handle(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}));
    s.handle(
        message({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", "untitled:x"}, {"text", sample}}}}}}));
    const auto out = s.handle(message(
        {{"jsonrpc", "2.0"},
         {"id", 2},
         {"method", "textDocument/completion"},
         {"params", QJsonObject{{"textDocument", doc("untitled:x")}, {"position", at(0, int(sample.size()))}}}}));
    const QJsonObject answered = parsed(out.back());
    const QJsonArray items = answered["result"]["items"].toArray();
    QVERIFY(!items.isEmpty());
    for (const QJsonValue& i : items) {
      QCOMPARE(i["textEdit"]["range"]["start"].toObject(), at(0, from));
      if (!word.isEmpty())
        QVERIFY2(i["filterText"].toString().startsWith(word + ' '), qPrintable(i["filterText"].toString()));
    }
  }

  // file: URIs read and written as the editors and the file system name
  // them: every character a URI must encode, a host, a query, bytes that
  // are no UTF-8; the folder a document is in, its . and .. resolved.
  void uris_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    QTest::newRow("blank and Chinese") << QStringLiteral("/a b/模板/x.html") << QStringLiteral("file:///a%20b/x.html");
    QTest::newRow("what a URI encodes") << QStringLiteral("/a/#%?\\\"<>^`{|}\x7f/x")
                                        << QStringLiteral("file:///a/%23%25/x");
    QTest::newRow("what it keeps") << QStringLiteral("/a/!$&'()*+,;=:@-._~[]/x") << QStringLiteral("FILE:///a/x.html");
    QTest::newRow("a host") << QStringLiteral("/") << QStringLiteral("file://HOST/x/y.html");
    QTest::newRow("dots") << QStringLiteral("/é") << QStringLiteral("file:///a//b/../c/./d.html?q#f");
    QTest::newRow("no UTF-8") << QStringLiteral("/x") << QStringLiteral("file:///a/%FF/b.html");
    QTest::newRow("a broken escape") << QStringLiteral("/x") << QStringLiteral("file:///a/%zz/b.html");
    QTest::newRow("a folder") << QStringLiteral("/x") << QStringLiteral("file:///a/b/");
    QTest::newRow("no file") << QStringLiteral("/x") << QStringLiteral("untitled:Untitled-1");
    QTest::newRow("the root") << QStringLiteral("/x") << QStringLiteral("file:///");
  }
  void uris() {
    QFETCH(QString, path);
    QFETCH(QString, address);
    QCOMPARE(qs(fileUri(path.toStdString())), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    const QUrl url(address);
    QCOMPARE(qs(localFile(address.toStdString())), url.isLocalFile() ? url.toLocalFile() : QString());
    const Document d(address.toStdString(), {}, 1);
    QCOMPARE(qs(d.folder()), url.isLocalFile() && !url.toLocalFile().isEmpty()
                                 ? QFileInfo(url.toLocalFile()).absolutePath()
                                 : QString());
  }

  // An input that has nothing yet (a non-blocking pipe, as Node.js gives a
  // WebAssembly program) is read again until it has, and ends at its end.
  void inputThatIsNotReadyYet() {
    int in[2], out[2];
    QVERIFY(pipe(in) == 0 && pipe(out) == 0);
    QVERIFY(fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK) == 0);
    int code = -1;
    std::thread server([&] { code = runLanguageServer(in[0], out[1]); });
    QVERIFY(writeAll(
        in[1], frame(message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}}))));
    QThread::msleep(100);  // the server finds nothing to read meanwhile
    QVERIFY(writeAll(in[1], frame(message({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}))));
    QThread::msleep(50);
    ::close(in[1]);
    server.join();
    ::close(out[1]);
    QCOMPARE(code, 0);  // shut down, then its input ended
    FrameReader r;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) r.feed(buffer, n);
    ::close(out[0]);
    ::close(in[0]);
    QStringList ids;
    for (Frame f; r.next(f);) ids << QString::number(parsed(f.body)["id"].toInt());
    QCOMPARE(ids, (QStringList{"1", "2"}));
  }
};

QTEST_GUILESS_MAIN(TestLsp)
#include "tst_lsp.moc"
