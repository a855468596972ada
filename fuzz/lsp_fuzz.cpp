// libFuzzer target for the language server's framing and its handling of
// messages. The input is a stream of framed messages, fed to a FrameReader
// in pieces (each piece's first byte sets its length), or, when it starts
// with the byte 0xF5, a small program that writes such a stream: initialize
// with or without UTF-8 positions, didOpen, didChange with odd ranges and
// texts, completion, hover, definition, symbols, folding, code actions and
// resolve at odd positions, cancels, shutdown and exit, messages of the
// wrong shape, bodies and headers of raw bytes, and where the stream is cut.
// As stdio does, the frames complete after each piece go to the server
// together.
//
// Beside the server runs a mirror of what it must hold: whether it is
// initialized, shut down or gone, its position encoding and the text of
// every open document, changed as the protocol says. From it follows what
// the server must write for each batch, in order: an error for each frame
// that is no JSON object, then for each message an answer to a request,
// diagnostics for an open, change or close, an error for a message of the
// wrong shape, or nothing. It aborts when an answer is missing, extra or
// out of order, is not a JSON object of JSON-RPC 2.0, answers a request
// with neither a result nor an error, or holds a range or a line outside
// the document's text as it stood when the request came.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/server/framing.h"
#include "core/server/languageserver.h"

using namespace zt::lsp;

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& detail = {}) {
  std::fprintf(stderr, "lsp_fuzz: %s\n%s\n", what, detail.left(2000).constData());
  std::abort();
}

QString folder;  // holds head.html, so that some includes are there
QString mainUri, otherUri;

// ---- the mirror -------------------------------------------------------------

// Lines as the protocol counts them: ended by LF, CR LF or a bare CR.
struct Lines {
  std::vector<qsizetype> start, end;
  explicit Lines(const QString& t) {
    start.push_back(0);
    for (qsizetype i = 0; i < t.size(); ++i) {
      if (t[i] != u'\n' && t[i] != u'\r') continue;
      end.push_back(i);
      if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
      start.push_back(i + 1);
    }
    end.push_back(t.size());
  }
  int count() const { return int(start.size()); }
};

// UTF-8 bytes of the unit at i; a pair counts 4 at its first unit and takes two.
int utf8At(const QString& t, qsizetype i, int& units) {
  const char16_t c = t[i].unicode();
  units = 1;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
    units = 2;
    return 4;
  }
  return 3;
}

// How long a line is in the encoding: where a position's character may go.
qint64 lineLength(const QString& t, const Lines& l, int line, bool utf8) {
  const qsizetype s = l.start[size_t(line)], e = l.end[size_t(line)];
  if (!utf8) return e - s;
  qint64 bytes = 0;
  for (qsizetype i = s; i < e;) {
    int units = 1;
    bytes += utf8At(t, i, units);
    i += units;
  }
  return bytes;
}

// A position of a change as an offset: numbers clamped to 0 and 10^9, a
// line past the last the end of the text, a character past its line's end
// that end, never between the halves of a pair.
qsizetype offsetOf(const QString& t, const QJsonValue& position, bool utf8) {
  const QJsonObject p = position.toObject();
  auto number = [](const QJsonValue& v) {
    const double x = v.toDouble();
    return x >= 1e9 ? qint64(1000000000) : x <= 0 ? qint64(0) : qint64(x);
  };
  const qint64 line = number(p.value("line")), character = number(p.value("character"));
  const Lines l(t);
  if (line >= l.count()) return t.size();
  const qsizetype s = l.start[size_t(line)], e = l.end[size_t(line)];
  if (!utf8) {
    qsizetype at = qMin<qsizetype>(s + character, e);
    if (at > s && at < e && t[at - 1].isHighSurrogate() && t[at].isLowSurrogate()) --at;
    return at;
  }
  qsizetype at = s;
  qint64 bytes = 0;
  while (at < e) {
    int units = 1;
    const int b = utf8At(t, at, units);
    if (bytes + b > character) break;
    bytes += b;
    at += units;
  }
  return at;
}

QString idKey(const QJsonValue& id) {
  return id.isString() ? QStringLiteral("s:") + id.toString()
                       : QStringLiteral("n:") + QString::number(id.toDouble(), 'g', 17);
}
bool validId(const QJsonValue& id) { return id.isString() || id.isDouble(); }

// What the server must write for one message, in order.
struct Expected {
  enum Kind { StreamError, Invalid, Answer, Diagnostics } kind;
  QJsonValue id;        // Invalid, Answer
  QString uri;          // Diagnostics, and the document an answer is about
  QString text;         // that document's text then
  bool known = false;   // whether that document was open
  bool checked = true;  // whether the answer's ranges are the server's own
};

class Mirror {
 public:
  // The frames of one batch, as LanguageServer::handle takes them.
  std::vector<Expected> take(const std::vector<Frame>& frames) {
    std::vector<Expected> early, late;
    std::vector<QJsonObject> messages;
    QSet<QString> cancelled;
    for (const Frame& f : frames) {
      if (!f.error.isEmpty()) {
        early.push_back({Expected::StreamError, {}, {}, {}});
        continue;
      }
      QJsonParseError error;
      const QJsonDocument doc = QJsonDocument::fromJson(f.body, &error);
      if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        early.push_back({Expected::StreamError, {}, {}, {}});
        continue;
      }
      const QJsonObject m = doc.object();
      if (m.value("method").toString() == u"$/cancelRequest") {
        const QJsonValue id = m.value("params").toObject().value("id");
        if (validId(id)) cancelled.insert(idKey(id));
        continue;
      }
      messages.push_back(m);
    }
    for (const QJsonObject& m : messages) {
      if (exited_) break;
      dispatch(m, cancelled, late);
    }
    early.insert(early.end(), late.begin(), late.end());
    return early;
  }
  bool utf8() const { return utf8_; }
  bool exited() const { return exited_; }

 private:
  void dispatch(const QJsonObject& m, const QSet<QString>& cancelled, std::vector<Expected>& out) {
    const bool hasId = m.contains("id");
    const QJsonValue id = m.value("id");
    const QJsonValue p = m.value("params");
    if (m.value("jsonrpc").toString() != u"2.0" || !m.value("method").isString() ||
        (hasId && !validId(id) && !id.isNull()) || !(p.isUndefined() || p.isNull() || p.isObject() || p.isArray())) {
      if (!m.contains("method") && (m.contains("result") || m.contains("error"))) return;
      out.push_back({Expected::Invalid, validId(id) ? id : QJsonValue(QJsonValue::Null), {}, {}});
      return;
    }
    const QString method = m.value("method").toString();
    const QJsonObject params = p.toObject();
    const QString uri = params.value("textDocument").toObject().value("uri").toString();
    if (!hasId) {
      notification(method, params, uri, out);
      return;
    }
    Expected e{Expected::Answer, id, uri, {}};
    const auto doc = docs_.find(uri);
    e.known = doc != docs_.end();
    if (e.known) e.text = doc->second;
    e.checked = method != u"completionItem/resolve";  // which gives back the item it is given
    out.push_back(e);
    if (cancelled.contains(idKey(id)) || (!initialized_ && method != u"initialize") || shutdown_) return;
    if (method == u"initialize" && !initialized_) {
      initialized_ = true;
      const QJsonObject caps = params.value("capabilities").toObject();
      QJsonArray offered = caps.value("general").toObject().value("positionEncodings").toArray();
      if (offered.isEmpty() && caps.contains("offsetEncoding")) offered = caps.value("offsetEncoding").toArray();
      utf8_ = offered.contains(QJsonValue("utf-8"));
    } else if (method == u"shutdown") {
      shutdown_ = true;
    }
  }

  void notification(const QString& method, const QJsonObject& params, const QString& uri, std::vector<Expected>& out) {
    if (method == u"exit") {
      exited_ = true;
      return;
    }
    if (!initialized_ || shutdown_) return;
    const QJsonObject doc = params.value("textDocument").toObject();
    if (method == u"textDocument/didOpen") {
      if (uri.isEmpty()) return;
      docs_[uri] = doc.value("text").toString();
    } else if (method == u"textDocument/didChange") {
      const auto it = docs_.find(uri);
      if (it == docs_.end()) return;
      QString& t = it->second;
      for (const QJsonValue& c : params.value("contentChanges").toArray()) {
        const QJsonObject change = c.toObject();
        const QString with = change.value("text").toString();
        if (change.value("range").isObject()) {
          const QJsonObject r = change.value("range").toObject();
          qsizetype from = offsetOf(t, r.value("start"), utf8_), to = offsetOf(t, r.value("end"), utf8_);
          if (from > to) std::swap(from, to);
          t.replace(from, to - from, with);
        } else {
          t = with;
        }
      }
    } else if (method == u"textDocument/didClose") {
      if (!docs_.erase(uri)) return;
      out.push_back({Expected::Diagnostics, {}, uri, {}});
      out.back().known = false;
      return;
    } else {
      return;
    }
    Expected e{Expected::Diagnostics, {}, uri, docs_[uri]};
    e.known = true;
    out.push_back(e);
  }

  bool initialized_ = false, shutdown_ = false, exited_ = false, utf8_ = false;
  std::map<QString, QString> docs_;
};

// ---- the checks -------------------------------------------------------------

struct Check {
  const QString& text;
  Lines lines;
  bool utf8;
  const QByteArray& json;

  void position(const QJsonObject& p, qint64& line, qint64& character) const {
    if (!p.value("line").isDouble() || !p.value("character").isDouble()) fail("a position without numbers", json);
    line = p.value("line").toInteger(-1);
    character = p.value("character").toInteger(-1);
    if (line < 0 || line >= lines.count()) fail("a position on a line the document does not have", json);
    if (character < 0 || character > lineLength(text, lines, int(line), utf8))
      fail("a position past the end of its line", json);
  }
  // Every range and every line of folding in a value.
  void walk(const QJsonValue& v) const {
    if (v.isArray()) {
      for (const QJsonValue& e : v.toArray()) walk(e);
      return;
    }
    if (!v.isObject()) return;
    const QJsonObject o = v.toObject();
    if (o.value("start").isObject() && o.value("end").isObject()) {
      qint64 l1, c1, l2, c2;
      position(o.value("start").toObject(), l1, c1);
      position(o.value("end").toObject(), l2, c2);
      if (l2 < l1 || (l2 == l1 && c2 < c1)) fail("a range that ends before it starts", json);
    }
    // A completion's insert and replace ranges: on one line, the insert
    // range the start of the replace range.
    if (o.value("insert").isObject() && o.value("replace").isObject()) {
      qint64 il1, ic1, il2, ic2, rl1, rc1, rl2, rc2;
      position(o["insert"]["start"].toObject(), il1, ic1);
      position(o["insert"]["end"].toObject(), il2, ic2);
      position(o["replace"]["start"].toObject(), rl1, rc1);
      position(o["replace"]["end"].toObject(), rl2, rc2);
      if (il1 != il2 || rl1 != rl2 || il1 != rl1 || ic1 != rc1 || ic2 > rc2)
        fail("an insert range that does not begin the replace range on its line", json);
    }
    if (o.contains("startLine") || o.contains("endLine")) {
      const qint64 first = o.value("startLine").toInteger(-1), last = o.value("endLine").toInteger(-1);
      if (first < 0 || last < first || last >= lines.count()) fail("a fold outside the document", json);
    }
    for (auto it = o.begin(); it != o.end(); ++it) walk(it.value());
  }
};

void checkBatch(const std::vector<QByteArray>& written, const std::vector<Expected>& expected, bool utf8) {
  if (written.size() != expected.size()) {
    QByteArray all;
    for (const QByteArray& w : written) all += w + '\n';
    fail(qPrintable(QStringLiteral("%1 messages written where %2 were due").arg(written.size()).arg(expected.size())),
         all);
  }
  for (size_t i = 0; i < written.size(); ++i) {
    const QByteArray& w = written[i];
    const Expected& e = expected[i];
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(w, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) fail("a message that is no JSON object", w);
    const QJsonObject m = doc.object();
    if (m.value("jsonrpc") != QJsonValue("2.0")) fail("a message without jsonrpc 2.0", w);
    const bool isAnswer = m.contains("id");
    if (isAnswer) {
      const bool result = m.contains("result"), err = m.contains("error");
      if (result == err) fail("an answer with neither a result nor an error, or both", w);
      if (err && (!m.value("error").toObject().value("code").isDouble() ||
                  !m.value("error").toObject().value("message").isString()))
        fail("an error without its code and message", w);
    }
    switch (e.kind) {
      case Expected::StreamError:
      case Expected::Invalid:
        if (!isAnswer || !m.contains("error") || m.value("id") != (e.kind == Expected::Invalid ? e.id : QJsonValue()))
          fail("a message that cannot be read not answered with an error", w);
        break;
      case Expected::Answer:
        if (!isAnswer || m.value("id") != e.id) fail("a request not answered in its turn", w);
        if (m.contains("result") && e.known && e.checked) Check{e.text, Lines(e.text), utf8, w}.walk(m.value("result"));
        break;
      case Expected::Diagnostics: {
        const QJsonObject params = m.value("params").toObject();
        if (m.value("method") != QJsonValue("textDocument/publishDiagnostics") ||
            params.value("uri") != QJsonValue(e.uri) || !params.value("diagnostics").isArray())
          fail("an open, change or close without its diagnostics", w);
        if (!e.known && !params.value("diagnostics").toArray().isEmpty()) fail("diagnostics for a closed document", w);
        if (e.known) Check{e.text, Lines(e.text), utf8, w}.walk(params.value("diagnostics"));
        break;
      }
    }
  }
}

// ---- the program ------------------------------------------------------------

class Program {
 public:
  Program(const uint8_t* data, size_t size) : p_(data), n_(size) {}

  // The stream, and where it is cut.
  QByteArray stream;
  std::vector<qsizetype> cuts;

  void run() {
    while (at_ < n_) {
      switch (byte() % 21) {
        case 0: initialize(); break;
        case 1: notify("initialized", QJsonObject{}); break;
        case 2: open(); break;
        case 3: change(false); break;
        case 4: change(true); break;
        case 5: notify("textDocument/didClose", QJsonObject{{"textDocument", QJsonObject{{"uri", uri()}}}}); break;
        case 6: onPosition("textDocument/completion", true); break;
        case 7: onPosition("textDocument/hover", false); break;
        case 8: onPosition("textDocument/definition", false); break;
        case 9:
          request("textDocument/documentSymbol", QJsonObject{{"textDocument", QJsonObject{{"uri", uri()}}}});
          break;
        case 10:
          request("textDocument/foldingRange", QJsonObject{{"textDocument", QJsonObject{{"uri", uri()}}}});
          break;
        case 11:
          request("textDocument/codeAction",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", uri()}}},
                              {"range", QJsonObject{{"start", position()}, {"end", position()}}}});
          break;
        case 12: resolve(); break;
        case 13: cancel(); break;
        case 14: request("shutdown", QJsonValue::Null); break;
        case 15: notify("exit", QJsonValue::Null); break;
        case 16: oddShape(); break;
        case 17: stream += frame(bytes(byte())); break;  // a body of raw bytes
        case 18: rawHeader(); break;
        case 19: cuts.push_back(stream.size()); break;
        case 20:  // the rest as raw bytes
          stream += bytes(n_ - at_);
          break;
      }
    }
  }

 private:
  uint8_t byte() { return at_ < n_ ? p_[at_++] : 0; }
  QByteArray bytes(size_t count) {
    count = qMin(count, n_ - at_);
    const QByteArray b(reinterpret_cast<const char*>(p_ + at_), qsizetype(count));
    at_ += count;
    return b;
  }

  void send(const QJsonObject& m) { stream += frame(QJsonDocument(m).toJson(QJsonDocument::Compact)); }
  void notify(const char* method, const QJsonValue& params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  void request(const char* method, const QJsonValue& params) {
    send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
  }

  QString uri() {
    switch (byte() % 8) {
      case 0: return otherUri;
      case 1: return QStringLiteral("untitled:Untitled-1");
      case 2: return {};
      default: return mainUri;
    }
  }

  // A number for a line or a character: mostly small, sometimes of no use.
  QJsonValue coordinate(int small) {
    const uint8_t b = byte();
    switch (b % 12) {
      case 0: return -1;
      case 1: return 1e12;
      case 2: return 2.5;
      case 3: return QStringLiteral("1");
      case 4: return QJsonValue::Null;
      case 5: return QJsonValue::Undefined;
      case 6: return int(byte());
      default: return int(b / 12 % small);
    }
  }
  QJsonObject position() {
    QJsonObject p;
    const QJsonValue line = coordinate(12), character = coordinate(40);
    if (!line.isUndefined()) p["line"] = line;
    if (!character.isUndefined()) p["character"] = character;
    return p;
  }

  // A text of pieces of templates, breaks of every kind, and raw bytes.
  QString text() {
    static const QString pieces[] = {
        QStringLiteral("{loop table=\"article\" as=\"art\"}"),
        QStringLiteral("{/loop}"),
        QStringLiteral("{$art['title']}"),
        QStringLiteral("{$art['"),
        QStringLiteral("{$v['url']}"),
        QStringLiteral("{$GLOBALS['S']['title']}"),
        QStringLiteral("{$"),
        QStringLiteral("{"),
        QStringLiteral("}"),
        QStringLiteral("{loop table=\"artcle\"}"),
        QStringLiteral("{loop table=\"links\" "),
        QStringLiteral("{loop table=\""),
        QStringLiteral("{if($a==1)}"),
        QStringLiteral("{else}"),
        QStringLiteral("{/if}"),
        QStringLiteral("{include=\"head.html\"}"),
        QStringLiteral("{include=\"nothere.html\"}"),
        QStringLiteral("{fun date('Y')}"),
        QStringLiteral("{sql \"select * from x\" as=\"s\"}{$s['id']}{/sql}"),
        QStringLiteral("{foreach $list as $v}{$v}{/foreach}"),
        QStringLiteral("<!-- zorvan-tags: ignore unknown-table -->"),
        QStringLiteral("{文章标题"),
        QStringLiteral("{分页CSS"),
        QStringLiteral("<a href=\"{$art['url']}\">"),
        QStringLiteral("\n"),
        QStringLiteral("\r\n"),
        QStringLiteral("\r"),
        QStringLiteral("\r\r\n"),
        QStringLiteral("\t"),
        QStringLiteral(" "),
        QStringLiteral("\U0001F600"),
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)),
        QString(QChar(0)),
        QStringLiteral("中文"),
        QStringLiteral("\u2028"),
    };
    constexpr int kPieces = int(sizeof pieces / sizeof pieces[0]);
    QString t;
    for (int k = byte() % 24; k > 0 && at_ < n_; --k) {
      const uint8_t b = byte();
      if (b < kPieces * 7) t += pieces[b % kPieces];
      else t += QString::fromUtf8(bytes(byte() % 16));
    }
    return t;
  }

  void initialize() {
    const uint8_t b = byte();
    QJsonObject caps;
    if (b & 1) caps["general"] = QJsonObject{{"positionEncodings", QJsonArray{"utf-8", "utf-16"}}};
    if (b & 2) caps["offsetEncoding"] = QJsonArray{b & 4 ? "utf-8" : "utf-16"};
    QJsonObject textDocument;
    if (b & 8)
      textDocument["completion"] = QJsonObject{
          {"completionItem", QJsonObject{{"snippetSupport", true}, {"insertReplaceSupport", bool(b & 32)}}}};
    if (b & 64) textDocument["hover"] = QJsonObject{{"contentFormat", QJsonArray{"plaintext"}}};
    if (b & 16) textDocument["documentSymbol"] = QJsonObject{{"hierarchicalDocumentSymbolSupport", true}};
    caps["textDocument"] = textDocument;
    request("initialize", QJsonObject{{"processId", QJsonValue::Null}, {"capabilities", caps}});
  }

  void open() {
    const QString u = uri();
    notify("textDocument/didOpen",
           QJsonObject{
               {"textDocument", QJsonObject{{"uri", u}, {"languageId", "html"}, {"version", 1}, {"text", text()}}}});
  }

  void change(bool whole) {
    QJsonArray changes;
    for (int k = 1 + byte() % 3; k > 0; --k) {
      QJsonObject c{{"text", text()}};
      if (!whole) {
        const uint8_t b = byte();
        if (b % 8 == 0) c["range"] = QJsonValue::Null;  // taken as the whole text
        else c["range"] = QJsonObject{{"start", position()}, {"end", position()}};
      }
      changes.append(c);
    }
    notify("textDocument/didChange",
           QJsonObject{{"textDocument", QJsonObject{{"uri", uri()}, {"version", int(byte())}}},
                       {"contentChanges", changes}});
  }

  void onPosition(const char* method, bool completion) {
    QJsonObject params{{"textDocument", QJsonObject{{"uri", uri()}}}};
    const uint8_t b = byte();
    if (b % 5) params["position"] = position();
    else if (b % 10 == 5) params["position"] = 3;
    if (completion && b & 0x10) {
      static const char* const triggers[] = {"{", "$", "\"", " ", "x"};
      params["context"] = QJsonObject{{"triggerKind", 2}, {"triggerCharacter", triggers[b / 32 % 5]}};
    }
    request(method, params);
  }

  void resolve() {
    const uint8_t b = byte();
    const int generator = b % 4 == 0 ? -1 : b % 4 == 1 ? 1 << 30 : int(byte());
    request("completionItem/resolve",
            QJsonObject{{"label", "x"}, {"data", QJsonObject{{"generator", generator}, {"var", text()}}}});
  }

  void cancel() {
    const uint8_t b = byte();
    const QJsonValue id = b % 3 == 0   ? QJsonValue(id_ + 1)
                          : b % 3 == 1 ? QJsonValue(id_)
                                       : QJsonValue(QString::number(id_));
    notify("$/cancelRequest", QJsonObject{{"id", id}});
  }

  // A message of the wrong shape, or of a shape rarely sent.
  void oddShape() {
    QJsonObject m{{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", "textDocument/hover"}};
    m["params"] = QJsonObject{{"textDocument", QJsonObject{{"uri", mainUri}}}, {"position", position()}};
    switch (byte() % 12) {
      case 0: m["jsonrpc"] = "1.0"; break;
      case 1: m.remove("jsonrpc"); break;
      case 2: m["id"] = QJsonObject{}; break;
      case 3: m["id"] = 1.5; break;
      case 4: m["id"] = QJsonValue::Null; break;
      case 5: m["id"] = QStringLiteral("a"); break;
      case 6: m["params"] = QJsonArray{1, 2}; break;
      case 7: m["params"] = 7; break;
      case 8: m["method"] = 5; break;
      case 9: m = QJsonObject{{"jsonrpc", "2.0"}, {"id", 3}, {"result", QJsonValue::Null}}; break;
      case 10: m["params"] = QJsonValue::Null; break;
      case 11: m["method"] = QStringLiteral("textDocument/nothing"); break;
    }
    send(m);
  }

  void rawHeader() {
    static const char* const headers[] = {
        "Content-Length: 99999999999\r\n\r\n",
        "Content-Length: -1\r\n\r\n",
        "Content-Type: x\r\n\r\n",
        "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
        "Content-Length: 10\r\n\r\n{}",
        "content-length:0\n\n",
        "\r\n\r\n",
        "Content-Length: 2\n\n[]",
        "no colon\r\n\r\n",
        "Content-Length: 67108865\r\n\r\n",
    };
    stream += headers[byte() % (sizeof headers / sizeof headers[0])];
  }

  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
  int id_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = QDir::tempPath() + QStringLiteral("/zorvan-lsp-fuzz");
  QDir().mkpath(folder);
  QFile head(folder + QStringLiteral("/head.html"));
  if (!head.open(QIODevice::WriteOnly)) fail("cannot write head.html");
  mainUri = QUrl::fromLocalFile(folder + QStringLiteral("/index.html")).toString();
  otherUri = QUrl::fromLocalFile(folder + QStringLiteral("/other.html")).toString();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray stream;
  std::vector<qsizetype> cuts;
  if (size > 0 && data[0] == 0xF5) {
    Program program(data + 1, size - 1);
    program.run();
    stream = program.stream;
    cuts = program.cuts;
  } else {
    // The stream as it is; each piece's first byte sets how long it is.
    stream = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    for (qsizetype at = 0; at < stream.size();) {
      const uint8_t b = uint8_t(stream[at]);
      at += 1 + (b & 0x3f) * (b & 0x40 ? 32 : 1);
      cuts.push_back(at);
    }
  }
  cuts.push_back(stream.size());

  LanguageServer server;
  Mirror mirror;
  FrameReader reader;
  qsizetype from = 0;
  for (qsizetype cut : cuts) {
    cut = qBound(from, cut, stream.size());
    reader.feed(stream.constData() + from, cut - from);
    from = cut;
    std::vector<Frame> frames;
    Frame f;
    while (reader.next(f)) frames.push_back(std::move(f));
    if (frames.empty()) continue;
    const std::vector<Expected> expected = mirror.take(frames);
    const bool utf8 = mirror.utf8();
    checkBatch(server.handle(frames), expected, utf8);
    if (server.exited() != mirror.exited()) fail("the server ended where it should not, or went on");
    if (server.exited()) break;
  }
  return 0;
}
