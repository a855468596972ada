#include "core/server/languageserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "core/headless.h"
#include "core/server/completion.h"
#include "core/server/features.h"

namespace zt::lsp {

namespace {

using namespace zt::tpl;

QByteArray encode(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QByteArray failure(const QJsonValue& id, int code, const QString& message) {
  return encode({{"jsonrpc", "2.0"}, {"id", id}, {"error", QJsonObject{{"code", code}, {"message", message}}}});
}

QByteArray notice(const QString& method, const QJsonObject& params) {
  return encode({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

// JSON text as QJsonDocument::toJson(QJsonDocument::Compact) writes it,
// made straight from the values: what an editor asks for most (completion,
// hover, diagnostics) is written without building a QJsonObject tree first,
// which costs many times more. Keys go in the order given: callers give
// them sorted, as a QJsonObject keeps them, so that the text is the same.
class JsonText {
 public:
  JsonText() { out_.reserve(1024); }
  JsonText& beginObject() { return open('{'); }
  JsonText& endObject() { return close('}'); }
  JsonText& beginArray() { return open('['); }
  JsonText& endArray() { return close(']'); }
  template <size_t N>
  JsonText& key(const char (&name)[N]) {
    separate();
    out_ += '"';
    out_.append(name, N - 1);
    out_ += "\":";
    first_ = true;
    return *this;
  }
  JsonText& string(QStringView s);
  JsonText& number(qint64 n) {
    separate();
    char digits[24];
    out_.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    return *this;
  }
  JsonText& boolean(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
  }
  JsonText& null() {
    separate();
    out_ += "null";
    return *this;
  }
  // A value given as JSON text already.
  JsonText& raw(QByteArrayView json) {
    separate();
    out_.append(json.data(), size_t(json.size()));
    return *this;
  }
  // Any value, through QJsonDocument where it is no string, number or null.
  JsonText& value(const QJsonValue& v);
  QByteArray take() const { return QByteArray(out_.data(), qsizetype(out_.size())); }

 private:
  JsonText& open(char c) {
    separate();
    out_ += c;
    first_ = true;
    return *this;
  }
  JsonText& close(char c) {
    out_ += c;
    first_ = false;
    return *this;
  }
  void separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  std::string out_;
  bool first_ = true;  // nothing written yet in the object or array open, or just a key
};

JsonText& JsonText::string(QStringView s) {
  separate();
  static const char hex[] = "0123456789abcdef";
  out_.reserve(out_.size() + size_t(s.size()) * 3 + 2);
  out_ += '"';
  const char16_t* p = s.utf16();
  const char16_t* const end = p + s.size();
  while (p < end) {
    const char16_t u = *p++;
    if (u < 0x80) {
      if (u >= 0x20 && u != u'"' && u != u'\\') {
        out_ += char(u);
        continue;
      }
      out_ += '\\';
      switch (u) {
        case u'"': out_ += '"'; break;
        case u'\\': out_ += '\\'; break;
        case u'\b': out_ += 'b'; break;
        case u'\f': out_ += 'f'; break;
        case u'\n': out_ += 'n'; break;
        case u'\r': out_ += 'r'; break;
        case u'\t': out_ += 't'; break;
        default:
          out_ += "u00";
          out_ += hex[u >> 4];
          out_ += hex[u & 0xf];
      }
    } else if (u < 0x800) {
      out_ += char(0xc0 | (u >> 6));
      out_ += char(0x80 | (u & 0x3f));
    } else if (!QChar::isSurrogate(u)) {
      out_ += char(0xe0 | (u >> 12));
      out_ += char(0x80 | ((u >> 6) & 0x3f));
      out_ += char(0x80 | (u & 0x3f));
    } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
      const char32_t c = QChar::surrogateToUcs4(u, *p++);
      out_ += char(0xf0 | (c >> 18));
      out_ += char(0x80 | ((c >> 12) & 0x3f));
      out_ += char(0x80 | ((c >> 6) & 0x3f));
      out_ += char(0x80 | (c & 0x3f));
    } else {
      // A lone half of a pair has no UTF-8: escaped, as QJsonDocument does.
      out_ += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out_ += hex[(u >> shift) & 0xf];
    }
  }
  out_ += '"';
  return *this;
}

JsonText& JsonText::value(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Null: return null();
    case QJsonValue::Bool: return boolean(v.toBool());
    case QJsonValue::String: return string(v.toString());
    case QJsonValue::Double:
      if (const qint64 n = v.toInteger(std::numeric_limits<qint64>::min()); n != std::numeric_limits<qint64>::min())
        return number(n);
      return raw(QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
    case QJsonValue::Object: return raw(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array: return raw(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined: break;
  }
  return null();
}

// An answer whose result is JSON text already.
QByteArray answer(const QJsonValue& id, QByteArrayView result) {
  JsonText j;
  j.beginObject().key("id").value(id).key("jsonrpc").string(u"2.0").key("result").raw(result).endObject();
  return j.take();
}

QByteArray jsonText(const QJsonValue& v) { return JsonText().value(v).take(); }

// A range of the text as the protocol counts it, as range() makes it.
void writeRange(JsonText& j, const Document& d, Encoding e, qsizetype from, qsizetype to) {
  const Position a = d.position(from, e), b = d.position(to, e);
  j.beginObject();
  j.key("end").beginObject().key("character").number(b.character).key("line").number(b.line).endObject();
  j.key("start").beginObject().key("character").number(a.character).key("line").number(a.line).endObject();
  j.endObject();
}

QString idKey(const QJsonValue& id) {
  return id.isString() ? QStringLiteral("s:") + id.toString()
                       : QStringLiteral("n:") + QString::number(id.toDouble(), 'g', 17);
}

bool validId(const QJsonValue& id) { return id.isString() || id.isDouble(); }

// The tag that holds offset, by its place: the tags stand in text order.
int tagAt(const Analysis& a, qsizetype at) {
  const auto& tags = a.reading.tags;
  auto after =
      std::upper_bound(tags.begin(), tags.end(), at, [](qsizetype x, const Tag& t) { return x < t.span.begin; });
  if (after == tags.begin()) return -1;
  const int i = int(after - tags.begin()) - 1;
  return tags[size_t(i)].span.contains(at) ? i : -1;
}

QString tagText(const QString& text, const Tag& t) { return text.mid(t.span.begin, t.span.end - t.span.begin); }

}  // namespace

LanguageServer::LanguageServer() = default;
LanguageServer::~LanguageServer() = default;

// ---- messages -----------------------------------------------------------------

std::vector<QByteArray> LanguageServer::handle(const std::vector<Frame>& frames) {
  std::vector<QByteArray> out;
  std::vector<QJsonObject> messages;
  std::vector<int> order;  // per frame: index into messages, or -1 when answered already
  QSet<QString> cancelled;
  for (const Frame& f : frames) {
    if (!f.error.isEmpty()) {
      out.push_back(failure(QJsonValue::Null, kParseError, f.error));
      continue;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.body, &error);
    if (error.error != QJsonParseError::NoError) {
      out.push_back(failure(QJsonValue::Null, kParseError,
                            QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)));
      continue;
    }
    if (!doc.isObject()) {
      out.push_back(failure(QJsonValue::Null, kInvalidRequest, QStringLiteral("a message must be one JSON object")));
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
  // Answered in their order; errors of the stream first, as they were read.
  for (const QJsonObject& m : messages) {
    if (exited_) break;
    dispatch(m, cancelled, out);
  }
  return out;
}

void LanguageServer::dispatch(const QJsonObject& m, const QSet<QString>& cancelled, std::vector<QByteArray>& out) {
  const bool hasId = m.contains("id");
  const QJsonValue id = m.value("id");
  // "params": null is how several clients send shutdown and exit: taken as
  // no parameters, like a message without them.
  const QJsonValue p = m.value("params");
  if (m.value("jsonrpc").toString() != u"2.0" || !m.value("method").isString() ||
      (hasId && !validId(id) && !id.isNull()) || !(p.isUndefined() || p.isNull() || p.isObject() || p.isArray())) {
    // An answer (a message with a result or an error) from the client is
    // not for us to answer.
    if (!m.contains("method") && (m.contains("result") || m.contains("error"))) return;
    out.push_back(failure(validId(id) ? id : QJsonValue(QJsonValue::Null), kInvalidRequest,
                          QStringLiteral("not a JSON-RPC 2.0 request or notification")));
    return;
  }
  const QString method = m.value("method").toString();
  const QJsonObject params = m.value("params").toObject();
  if (!hasId) {
    notification(method, params, out);
    return;
  }
  if (!cancelled.isEmpty() && cancelled.contains(idKey(id))) {
    out.push_back(failure(id, kRequestCancelled, QStringLiteral("cancelled")));
    return;
  }
  if (!initialized_ && method != u"initialize") {
    out.push_back(failure(id, kServerNotInitialized, QStringLiteral("the server is not initialized yet")));
    return;
  }
  if (shutdown_) {
    out.push_back(failure(id, kInvalidRequest, QStringLiteral("the server is shut down")));
    return;
  }
  int error = 0;
  QString message;
  const QByteArray result = call(method, params, error, message);
  out.push_back(error ? failure(id, error, message) : answer(id, result));
}

QByteArray LanguageServer::call(const QString& method, const QJsonObject& params, int& error, QString& message) {
  if (method == u"initialize") {
    if (initialized_) {
      error = kInvalidRequest;
      message = QStringLiteral("initialize was asked for before");
      return {};
    }
    initialized_ = true;
    return jsonText(initialize(params));
  }
  if (method == u"shutdown") {
    shutdown_ = true;
    return "null";
  }
  if (method == u"completionItem/resolve") return jsonText(resolve(params));
  static const QStringList onDocuments = {"textDocument/completion",   "textDocument/hover",
                                          "textDocument/definition",   "textDocument/documentSymbol",
                                          "textDocument/foldingRange", "textDocument/codeAction"};
  if (!onDocuments.contains(method)) {
    error = kMethodNotFound;
    message = QStringLiteral("no method %1").arg(method);
    return {};
  }
  Document* d = document(params, error, message);
  if (!d) return {};
  const bool needsPosition =
      method == u"textDocument/completion" || method == u"textDocument/hover" || method == u"textDocument/definition";
  if (needsPosition && !params.value("position").isObject()) {
    error = kInvalidParams;
    message = QStringLiteral("%1 wants a position").arg(method);
    return {};
  }
  const qsizetype at = needsPosition ? offsetOf(*d, params.value("position")) : 0;
  if (method == u"textDocument/completion") return completion(*d, params);
  if (method == u"textDocument/hover") return hover(*d, at);
  if (method == u"textDocument/definition") return jsonText(definition(*d, at));
  if (method == u"textDocument/documentSymbol") return jsonText(symbols(*d));
  if (method == u"textDocument/foldingRange") return jsonText(folding(*d));
  return jsonText(codeActions(*d, params));
}

void LanguageServer::notification(const QString& method, const QJsonObject& params, std::vector<QByteArray>& out) {
  if (method == u"exit") {
    exited_ = true;
    return;
  }
  // Before initialize, notifications are dropped; so are unknown ones.
  if (!initialized_ || shutdown_) return;
  const QJsonObject docParams = params.value("textDocument").toObject();
  const QString uri = docParams.value("uri").toString();
  if (method == u"textDocument/didOpen") {
    if (uri.isEmpty()) return;
    auto d =
        std::make_shared<Document>(uri, docParams.value("text").toString(), docParams.value("version").toInt(), root_);
    documents_.insert(uri, d);
    publish(*d, out);
  } else if (method == u"textDocument/didChange") {
    const auto it = documents_.find(uri);
    if (it == documents_.end()) return;
    Document& d = **it;
    const int version = docParams.value("version").toInt(d.version() + 1);
    for (const QJsonValue& c : params.value("contentChanges").toArray()) {
      const QJsonObject change = c.toObject();
      const QString text = change.value("text").toString();
      if (change.value("range").isObject()) {
        const QJsonObject r = change.value("range").toObject();
        const qsizetype from = offsetOf(d, r.value("start")), to = offsetOf(d, r.value("end"));
        d.replace(qMin(from, to), qMax(from, to), text, version);
      } else {
        d.setText(text, version);
      }
    }
    publish(d, out);
  } else if (method == u"textDocument/didClose") {
    if (documents_.remove(uri))
      out.push_back(notice("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", QJsonArray()}}));
  }
}

QJsonObject LanguageServer::initialize(const QJsonObject& params) {
  const QJsonObject caps = params.value("capabilities").toObject();
  // UTF-16 as the protocol's default; UTF-8 when the client offers it.
  QJsonArray offered = caps.value("general").toObject().value("positionEncodings").toArray();
  const bool legacy = offered.isEmpty() && caps.contains("offsetEncoding");
  if (legacy) offered = caps.value("offsetEncoding").toArray();
  encoding_ = offered.contains(QJsonValue("utf-8")) ? Encoding::Utf8 : Encoding::Utf16;
  const QJsonObject text = caps.value("textDocument").toObject();
  const QJsonObject item = text.value("completion").toObject().value("completionItem").toObject();
  snippets_ = item.value("snippetSupport").toBool();
  insertReplace_ = item.value("insertReplaceSupport").toBool();
  // Markdown unless the client names the formats it shows and markdown is not one.
  auto markup = [](const QJsonValue& formats) {
    return Markup{!formats.isArray() || formats.toArray().contains(QJsonValue("markdown"))};
  };
  hoverMarkup_ = markup(text.value("hover").toObject().value("contentFormat"));
  // A client that names no formats for documentation shows it as it shows hovers.
  documentationMarkup_ =
      item.contains("documentationFormat") ? markup(item.value("documentationFormat")) : hoverMarkup_;
  hierarchicalSymbols_ = text.value("documentSymbol").toObject().value("hierarchicalDocumentSymbolSupport").toBool();
  const QString enc = encoding_ == Encoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("utf-16");
  QJsonObject capabilities{
      {"positionEncoding", enc},
      {"textDocumentSync", QJsonObject{{"openClose", true}, {"change", 2}}},
      {"completionProvider",
       QJsonObject{{"triggerCharacters", QJsonArray{"{", "$", "\"", " ", "[", "'", "/"}}, {"resolveProvider", true}}},
      {"hoverProvider", true},
      {"definitionProvider", true},
      {"documentSymbolProvider", true},
      {"foldingRangeProvider", true},
      {"codeActionProvider", QJsonObject{{"codeActionKinds", QJsonArray{"quickfix"}}}},
  };
  QJsonObject result{{"capabilities", capabilities},
                     {"serverInfo", QJsonObject{{"name", "zorvan-tags"}, {"version", QStringLiteral(ZORVAN_VERSION)}}}};
  if (legacy) result["offsetEncoding"] = enc;
  return result;
}

Document* LanguageServer::document(const QJsonObject& params, int& error, QString& message) {
  const QString uri = params.value("textDocument").toObject().value("uri").toString();
  if (uri.isEmpty()) {
    error = kInvalidParams;
    message = QStringLiteral("no textDocument.uri");
    return nullptr;
  }
  const auto it = documents_.find(uri);
  if (it == documents_.end()) {
    error = kInvalidParams;
    message = QStringLiteral("%1 is not open").arg(uri);
    return nullptr;
  }
  return it->get();
}

QJsonObject LanguageServer::range(const Document& d, qsizetype from, qsizetype to) const {
  const Position a = d.position(from, encoding_), b = d.position(to, encoding_);
  return {{"start", QJsonObject{{"line", a.line}, {"character", a.character}}},
          {"end", QJsonObject{{"line", b.line}, {"character", b.character}}}};
}

qsizetype LanguageServer::offsetOf(const Document& d, const QJsonValue& position) const {
  const QJsonObject p = position.toObject();
  // Past the end of a line or the text: clamped. Numbers too large for an int count as the end.
  auto number = [](const QJsonValue& v) {
    const double x = v.toDouble();
    return x >= 1e9 ? 1000000000 : x <= 0 ? 0 : int(x);
  };
  return d.offset({number(p.value("line")), number(p.value("character"))}, encoding_);
}

void LanguageServer::publish(const Document& d, std::vector<QByteArray>& out) {
  JsonText j;
  j.beginObject().key("jsonrpc").string(u"2.0").key("method").string(u"textDocument/publishDiagnostics");
  j.key("params").beginObject().key("diagnostics").beginArray();
  for (const Finding& f : d.analysis().findings) {
    j.beginObject().key("code").string(f.name).key("message").string(f.message).key("range");
    writeRange(j, d, encoding_, f.span.begin, f.span.end);
    j.key("severity").number(f.severity == Severity::Error ? 1 : 2).key("source").string(u"zorvan-tags").endObject();
  }
  j.endArray().key("uri").string(d.uri()).key("version").number(d.version()).endObject();
  out.push_back(j.endObject().take());
}

// ---- completion ---------------------------------------------------------------

QByteArray LanguageServer::completion(const Document& d, const QJsonObject& params) {
  const qsizetype at = offsetOf(d, params.value("position"));
  const QString trigger = params.value("context").toObject().value("triggerCharacter").toString();
  const CompletionOptions options{snippets_, documentationMarkup_, root_};
  const Completions list = complete(d, at, trigger, options);
  JsonText items;
  items.beginArray();
  int count = 0;
  for (const Completion& c : list.items) {
    items.beginObject();
    if (c.generator >= 0)
      items.key("data").beginObject().key("generator").number(c.generator).key("var").string(c.var).endObject();
    items.key("detail").string(c.detail);
    if (!c.documentation.isEmpty())
      items.key("documentation")
          .beginObject()
          .key("kind")
          .string(documentationMarkup_.kind())
          .key("value")
          .string(c.documentation)
          .endObject();
    if (!c.filter.isEmpty()) items.key("filterText").string(c.filter);
    items.key("insertTextFormat")
        .number(c.snippet ? 2 : 1)
        .key("kind")
        .number(int(c.kind))
        .key("label")
        .string(c.label);
    items.key("sortText").string(QString::number(count++).rightJustified(4, u'0'));
    // A client that tells inserting from replacing gets both ranges; the
    // others the range that replaces.
    items.key("textEdit").beginObject();
    if (insertReplace_) {
      writeRange(items.key("insert"), d, encoding_, c.from, c.insertEnd);
      items.key("newText").string(c.newText);
      writeRange(items.key("replace"), d, encoding_, c.from, c.replaceEnd);
    } else {
      items.key("newText").string(c.newText);
      writeRange(items.key("range"), d, encoding_, c.from, c.replaceEnd);
    }
    items.endObject().endObject();
  }
  items.endArray();
  JsonText j;
  return j.beginObject().key("isIncomplete").boolean(list.incomplete).key("items").raw(items.take()).endObject().take();
}

QJsonValue LanguageServer::resolve(const QJsonObject& item) {
  QJsonObject out = item;
  const QJsonObject data = item.value("data").toObject();
  const int i = data.value("generator").toInt(-1);
  if (i < 0 || i >= int(generators().size())) return out;
  const QString& made = Written::get().texts(data.value("var").toString())[size_t(i)];
  if (!made.isEmpty())
    out["documentation"] = QJsonObject{{"kind", QString::fromUtf16(documentationMarkup_.kind())},
                                       {"value", documentationMarkup_.block(made)}};
  return out;
}

// ---- hover and definition -----------------------------------------------------

QByteArray LanguageServer::hover(const Document& d, qsizetype at) {
  const Analysis& a = d.analysis();
  const QString& text = d.text();
  if (const int i = tagAt(a, at); i >= 0) {
    const Tag& t = a.reading.tags[size_t(i)];
    QString value;
    Span span = t.span;
    const Vocabulary& voc = vocabulary();
    const Markup& m = hoverMarkup_;
    // A field of a record or of a page variable.
    const Reading& r = a.reading;
    for (const Variable& v : r.variablesOf(t)) {
      if (!(at >= v.span.begin && at < qMax(v.span.end, v.span.begin + 1))) continue;
      span = v.span;
      const QString name = r.view(v.name).toString();
      const QString key = r.firstKey(v).toString();
      const int b = v.valid ? recordBlock(a, v.span.begin, name) : -1;
      const PageVariable* page = voc.variable(name);
      if (b >= 0) {
        const Tag& open = a.reading.tags[size_t(a.blocks[size_t(b)].open)];
        const Table* table = tableOf(a, b);
        const Word* field = table && v.keyCount ? table->field(key) : nullptr;
        value = field ? describe(m, named(*field)) + QStringLiteral("\n\n") : QString();
        if (v.keyCount)
          value += table
                       ? QStringLiteral("%1（%2）的字段 %3")
                             .arg(m.code(table->word.name), named(table->word).chinese, m.code(key))
                       : QStringLiteral("%1 的字段 %2").arg(m.code(a.blocks[size_t(b)].source.toString()), m.code(key));
        value += QStringLiteral("；%1 由第 %2 行的 %3 定义。")
                     .arg(m.code(u'$' + name))
                     .arg(d.lines().lineOf(open.span.begin) + 1)
                     .arg(m.code(tagText(text, open)));
      } else if (page) {
        const Word* field = v.keyCount ? page->field(key) : nullptr;
        value = field
                    ? describe(m, named(*field)) + QStringLiteral("\n\n页面变量 %1（%2）的字段 %3。")
                                                       .arg(m.code(u'$' + name), named(page->word).chinese, m.code(key))
                    : describe(m, named(page->word)) + QStringLiteral("\n\n页面变量 %1。").arg(m.code(u'$' + name));
      }
      break;
    }
    if (value.isEmpty() && t.kind == TagKind::Loop) {
      const Table* table = voc.table(loopTable(r, t));
      for (const Attribute& at2 : r.attributesOf(t))
        if (table && at2.key.contains(at))
          if (const Word* w = table->attribute(r.view(at2.key))) {
            value = describe(m, named(*w)) + QStringLiteral("\n\n循环属性 %1。").arg(m.code(w->name));
            span = at2.key;
          }
      if (value.isEmpty() && table)
        value = describe(m, named(table->word)) +
                QStringLiteral("\n\n循环读取表 %1，记录名 %2。")
                    .arg(m.code(table->word.name), m.code(u'$' + loopVariable(r, t).toString()));
    }
    if (value.isEmpty() && t.kind == TagKind::Fun)
      if (const Word* f = voc.function(r.view(t.name)))
        value = describe(m, named(*f)) + QStringLiteral("\n\n函数 %1。").arg(m.code(f->name));
    if (value.isEmpty() && endsBlock(t.kind))
      for (const Block& b : a.blocks)
        if (b.close == i) {
          const Tag& open = a.reading.tags[size_t(b.open)];
          value = QStringLiteral("结束第 %1 行的 %2。")
                      .arg(d.lines().lineOf(open.span.begin) + 1)
                      .arg(m.code(tagText(text, open)));
        }
    if (const Generator* g = Written::get().writerOf(tagText(text, t)); g && (value.isEmpty() || !t.variableCount))
      value = QStringLiteral("%1 — %2 › %3")
                  .arg(m.strong(shownCaption(g->row->caption)), shownCaption(pages()[g->page].caption),
                       shownCaption(g->group)) +
              (value.isEmpty() ? QString() : QStringLiteral("\n\n") + value);
    if (value.isEmpty()) return "null";
    JsonText j;
    j.beginObject().key("contents").beginObject().key("kind").string(m.kind()).key("value").string(value).endObject();
    writeRange(j.key("range"), d, encoding_, span.begin, span.end);
    return j.endObject().take();
  }
  return "null";
}

QJsonValue LanguageServer::definition(const Document& d, qsizetype at) {
  const Analysis& a = d.analysis();
  if (const int i = tagAt(a, at); i >= 0) {
    const Tag& t = a.reading.tags[size_t(i)];
    if (t.kind == TagKind::Include) {
      // Only a file inside the templates' root: never /etc/passwd or ../../x.
      const IncludeTarget target = d.include(a.reading.view(t.name));
      if (target.lookup != IncludeLookup::Found) return QJsonValue::Null;
      return QJsonObject{{"uri", QUrl::fromLocalFile(target.path).toString(QUrl::FullyEncoded)},
                         {"range", QJsonObject{{"start", QJsonObject{{"line", 0}, {"character", 0}}},
                                               {"end", QJsonObject{{"line", 0}, {"character", 0}}}}}};
    }
    auto location = [&](const Tag& target) {
      return QJsonObject{{"uri", d.uri()}, {"range", range(d, target.span.begin, target.span.end)}};
    };
    if (endsBlock(t.kind) || t.kind == TagKind::Else)
      for (const Block& b : a.blocks)
        if (b.close == i || b.elseTag == i) return location(a.reading.tags[size_t(b.open)]);
    for (const Variable& v : a.reading.variablesOf(t))
      if (v.valid && at >= v.span.begin && at < v.span.end)
        if (const int b = recordBlock(a, v.span.begin, a.reading.view(v.name)); b >= 0)
          return location(a.reading.tags[size_t(a.blocks[size_t(b)].open)]);
    return QJsonValue::Null;
  }
  return QJsonValue::Null;
}

// ---- outline, folding, fixes --------------------------------------------------

QJsonValue LanguageServer::symbols(const Document& d) {
  const Analysis& a = d.analysis();
  const QString& text = d.text();
  auto nameOf = [&](const Block& b) { return shortened(tagText(text, a.reading.tags[size_t(b.open)]), 60); };
  // Every block is a part of the page that its braces hold, as a module is
  // of a program: an outline then reads "Module {loop table=…}", not a type.
  auto kindOf = [](const Block&) { return 2; };
  auto end = [&](const Block& b) {
    return b.close >= 0 ? a.reading.tags[size_t(b.close)].span.end : qsizetype(text.size());
  };
  if (!hierarchicalSymbols_) {
    QJsonArray list;
    for (const Block& b : a.blocks)
      list.append(QJsonObject{
          {"name", nameOf(b)},
          {"kind", kindOf(b)},
          {"location",
           QJsonObject{{"uri", d.uri()}, {"range", range(d, a.reading.tags[size_t(b.open)].span.begin, end(b))}}}});
    return list;
  }
  // Built from the innermost out in one pass: a block opens after the one
  // it stands in. Past kDepth levels blocks stand beside each other, so that
  // no reader of the outline has to go deeper than that.
  constexpr int kDepth = 64;
  const int n = int(a.blocks.size());
  std::vector<int> depth(size_t(n), 0), under(size_t(n), -1);  // under: the symbol it goes in
  for (int i = 0; i < n; ++i) {
    const int p = a.blocks[size_t(i)].parent;
    if (p < 0) continue;
    under[size_t(i)] = depth[size_t(p)] < kDepth ? p : under[size_t(p)];
    depth[size_t(i)] = under[size_t(i)] < 0 ? 0 : depth[size_t(under[size_t(i)])] + 1;
  }
  std::vector<std::vector<int>> kids(static_cast<size_t>(n));
  std::vector<int> outermost;
  for (int i = 0; i < n; ++i) (under[size_t(i)] < 0 ? outermost : kids[size_t(under[size_t(i)])]).push_back(i);
  std::vector<QJsonObject> built(static_cast<size_t>(n));
  for (int i = n - 1; i >= 0; --i) {
    const Block& b = a.blocks[size_t(i)];
    const Tag& open = a.reading.tags[size_t(b.open)];
    QJsonObject& s = built[size_t(i)];
    s = {{"name", nameOf(b)},
         {"kind", kindOf(b)},
         {"range", range(d, open.span.begin, end(b))},
         {"selectionRange", range(d, open.span.begin, open.span.end)}};
    if (!b.variable.isEmpty()) s["detail"] = u'$' + b.variable.toString();
    if (!kids[size_t(i)].empty()) {
      QJsonArray inner;
      for (int k : kids[size_t(i)]) inner.append(std::move(built[size_t(k)]));
      s["children"] = std::move(inner);
    }
  }
  QJsonArray top;
  for (int i : outermost) top.append(std::move(built[size_t(i)]));
  return top;
}

QJsonValue LanguageServer::folding(const Document& d) {
  const Analysis& a = d.analysis();
  QJsonArray ranges;
  for (const Block& b : a.blocks) {
    if (b.close < 0) continue;
    const int first = d.lines().lineOf(a.reading.tags[size_t(b.open)].span.begin);
    const int last = d.lines().lineOf(a.reading.tags[size_t(b.close)].span.begin) - 1;  // the end tag stays in view
    if (last > first) ranges.append(QJsonObject{{"startLine", first}, {"endLine", last}, {"kind", "region"}});
  }
  return ranges;
}

QJsonValue LanguageServer::codeActions(const Document& d, const QJsonObject& params) {
  const Analysis& a = d.analysis();
  const QJsonObject r = params.value("range").toObject();
  const qsizetype from = offsetOf(d, r.value("start")), to = offsetOf(d, r.value("end"));
  const QString& text = d.text();
  QJsonArray actions;
  auto action = [&](const QString& title, const Finding& f, qsizetype editFrom, qsizetype editTo,
                    const QString& newText) {
    const QJsonObject diagnostic{{"range", range(d, f.span.begin, f.span.end)},
                                 {"severity", f.severity == Severity::Error ? 1 : 2},
                                 {"code", f.name},
                                 {"source", "zorvan-tags"},
                                 {"message", f.message}};
    const QJsonObject edit{{"range", range(d, editFrom, editTo)}, {"newText", newText}};
    actions.append(QJsonObject{{"title", title},
                               {"kind", "quickfix"},
                               {"isPreferred", true},
                               {"diagnostics", QJsonArray{diagnostic}},
                               {"edit", QJsonObject{{"changes", QJsonObject{{d.uri(), QJsonArray{edit}}}}}}});
  };
  const auto& tags = a.reading.tags;
  // For each block, the first block opened after it that is never closed,
  // or -1: made once, when a block left open is to be mended.
  std::vector<int> nextOpen;
  for (const Finding& f : a.findings) {
    if (f.span.end < from || f.span.begin > to) continue;
    if (f.name == u"unclosed-block") {
      // The block whose opening tag the finding stands at: they open in the text's order.
      const auto it = std::partition_point(a.blocks.begin(), a.blocks.end(), [&](const Block& b) {
        return tags[size_t(b.open)].span.begin < f.span.begin;
      });
      if (it == a.blocks.end() || tags[size_t(it->open)].span.begin != f.span.begin || it->close >= 0) continue;
      const Block& b = *it;
      const int index = int(it - a.blocks.begin());
      const Tag& open = tags[size_t(b.open)];
      const QString endTag = QStringLiteral("{%1}").arg(tagWord(endOfBlock(open.kind)));
      // The end tag goes where the block around it ends, or at the end of the text.
      qsizetype where = text.size();
      if (b.parent >= 0 && a.blocks[size_t(b.parent)].close >= 0)
        where = tags[size_t(a.blocks[size_t(b.parent)].close)].span.begin;
      // Certain only when no block opened inside it is still open there:
      // its end tag would cross that one; the innermost is mended first.
      if (nextOpen.empty()) {
        nextOpen.assign(a.blocks.size(), -1);
        for (int i = int(a.blocks.size()) - 2; i >= 0; --i)
          nextOpen[size_t(i)] = a.blocks[size_t(i) + 1].close < 0 ? i + 1 : nextOpen[size_t(i) + 1];
      }
      const int inner = nextOpen[size_t(index)];
      if (inner >= 0 && tags[size_t(a.blocks[size_t(inner)].open)].span.begin < where) continue;
      const QString brk = documentBreak(text);
      const bool atLineStart = where == 0 || text[where - 1] == u'\n' || text[where - 1] == u'\r';
      action(QStringLiteral("插入 %1").arg(endTag), f, where, where,
             where == text.size() ? (atLineStart ? endTag + brk : brk + endTag) : endTag);
      continue;
    }
    if (f.name == u"unknown-table" || f.name == u"unknown-attribute" || f.name == u"unknown-function") {
      static const QRegularExpression meant(QStringLiteral("did you mean `([^`]+)`"));
      const QRegularExpressionMatch m = meant.match(f.message);
      if (m.hasMatch())
        action(QStringLiteral("改为 %1").arg(m.captured(1)), f, f.span.begin, f.span.end, m.captured(1));
    }
  }
  return actions;
}

}  // namespace zt::lsp
