/*
 * Runs the JSON-RPC side of the language server. handle takes a batch of frames, reads each body
 * with readJson, and collects the ids of $/cancelRequest; dispatch then checks each message and
 * sends requests to call and notifications to notification, which append JSON text to out. Answers
 * are written straight as text with JsonText, while the JSON library is used to read messages, to
 * write the ids it read, and in resolve. Across batches the server keeps the open documents by
 * URI, the encoding and client capabilities taken in initialize, and the initialized_, shutdown_
 * and exited_ flags, which decide what is answered.
 */
#include "core/server/languageserver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/catalog.h"
#include "core/server/completion.h"
#include "core/server/navigation.h"

namespace zt::lsp {

namespace {

using Json = nlohmann::json;
using namespace zt::tpl;

// ---- reading JSON -------------------------------------------------------------

constexpr int kMaxDepth = 1024;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a \uXXXX escape at text[at] (at its backslash), or -1.
int escapedUnit(std::string_view text, size_t at) {
  // Six bytes are needed, a backslash, a u and four hex digits; anything shorter or not a u escape
  // gives -1.
  if (at + 6 > text.size() || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (size_t k = at + 2; k < at + 6; ++k) {
    const int d = hexDigit(text[k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

// The DOM of the JSON library with the reason of a parse error kept,
// never thrown.
struct DomReader : nlohmann::detail::json_sax_dom_parser<Json> {
  // The false turns off exceptions in the JSON library, so an error reaches parse_error below
  // instead of being thrown.
  explicit DomReader(Json& into) : json_sax_dom_parser(into, false) {}
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error …": the last part.
    std::string_view what = e.what();
    // Only the text after the first ": " is kept.
    if (const size_t colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    why = fill("not JSON: %1 at byte %2", {what, std::to_string(position)});
    // Returning false stops the parse at the first error.
    return false;
  }
  std::string why;
};

// ---- writing JSON -------------------------------------------------------------

// JSON text written straight from the values, compact, as the protocol's
// clients read it: what an editor asks for most (completion, hover,
// diagnostics) is written without building a tree of values first. Keys go
// in the order given: callers give them sorted, as the JSON library keeps
// an object's keys, so that every answer writes its keys in that order.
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
    // N - 1 leaves out the literal's closing NUL; the name is written without escaping, so a
    // literal key must need none.
    out_.append(name, N - 1);
    out_ += "\":";
    // After a key the next value must come without a comma.
    first_ = true;
    return *this;
  }
  JsonText& key(std::string_view name) {
    string(name);
    out_ += ':';
    first_ = true;
    return *this;
  }
  JsonText& string(std::string_view s);
  JsonText& number(std::int64_t n) {
    separate();
    char digits[24];
    // An int64 takes at most 20 characters, which the 24 here hold.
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
  JsonText& raw(std::string_view json) {
    separate();
    out_.append(json);
    return *this;
  }
  // Any value of the JSON library: a whole number as an integer, whatever
  // way it was written (1.0 is 1).
  JsonText& value(const Json& v);
  std::string take() { return std::move(out_); }

 private:
  JsonText& open(char c) {
    separate();
    out_ += c;
    first_ = true;
    return *this;
  }
  JsonText& close(char c) {
    // A close writes no comma of its own; first_ is false after it, so a sibling that follows gets
    // one.
    out_ += c;
    first_ = false;
    return *this;
  }
  void separate() {
    // Every item but the first in an object or array, and every value but one just after a key,
    // gets a comma before it.
    if (!first_) out_ += ',';
    first_ = false;
  }
  void decimal(double d);
  std::string out_;
  bool first_ = true;  // nothing written yet in the object or array open, or just a key
};

JsonText& JsonText::string(std::string_view s) {
  separate();
  appendJsonString(out_, s);
  return *this;
}

void JsonText::decimal(double d) {
  // JSON has no NaN or infinity, so these are written as null.
  if (!std::isfinite(d)) {
    out_ += "null";
    return;
  }
  // The fewest digits that read back as the same number, written as %g
  // writes them; the decimal point is a point in any locale.
  char digits[40];
  // The loop stops at the first precision that reads back equal: 0.1 stops at 1 as "0.1", while
  // 1.0/3 needs more; at 17 digits every double reads back the same.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(digits, sizeof digits, "%.*g", precision, d);
    if (std::strtod(digits, nullptr) == d) break;
  }
  for (char* c = digits; *c; ++c)
    if (!(*c >= '0' && *c <= '9') && *c != '-' && *c != '+' && *c != 'e') *c = '.';
  out_ += digits;
}

JsonText& JsonText::value(const Json& v) {
  switch (v.type()) {
    case Json::value_t::boolean: return boolean(v.get<bool>());
    case Json::value_t::string: return string(v.get_ref<const std::string&>());
    case Json::value_t::number_integer: return number(v.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      const auto n = v.get<std::uint64_t>();
      if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) return number(std::int64_t(n));
      // An unsigned number above the int64 maximum is written from its own digits.
      return raw(std::to_string(n));
    }
    case Json::value_t::number_float: {
      const double d = v.get<double>();
      // A whole float within the range of int64 is written as an integer, so 2.0 is written as 2;
      // the bound keeps the cast in range.
      if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return number(std::int64_t(d));
      separate();
      decimal(d);
      return *this;
    }
    case Json::value_t::array:
      beginArray();
      for (const Json& e : v) value(e);
      return endArray();
    case Json::value_t::object:
      beginObject();
      // The keys come in the library's order, which is sorted, so objects read from a message are
      // written the same way as those written by hand here.
      for (auto it = v.begin(); it != v.end(); ++it) key(it.key()).value(it.value());
      return endObject();
    // null, and any other kind of value, is written as null.
    default: return null();
  }
}

std::string jsonText(const Json& v) { return JsonText().value(v).take(); }

// ---- the values of a message ------------------------------------------------------

// A member of an object; null where there is none or v is no object.
const Json& member(const Json& v, const char* name) {
  // A single static null stands in for every absent member, so the reference returned stays valid.
  static const Json none;
  if (!v.is_object()) return none;
  const auto it = v.find(name);
  return it == v.end() ? none : *it;
}

bool has(const Json& v, const char* name) { return v.is_object() && v.contains(name); }

// The value as the type asked for; the empty value of that type where it is another.
std::string toString(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
const Json& toObject(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}
const Json& toArray(const Json& v) {
  static const Json empty = Json::array();
  return v.is_array() ? v : empty;
}
bool toBool(const Json& v) { return v.is_boolean() && v.get<bool>(); }
double toDouble(const Json& v) { return v.is_number() ? v.get<double>() : 0; }
// A whole number that an int holds, else fallback.
int toInt(const Json& v, int fallback = 0) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  if (v.is_number_unsigned())
    return v.get<std::uint64_t>() <= std::uint64_t(kMax) ? int(v.get<std::uint64_t>()) : fallback;
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    return n >= kMin && n <= kMax ? int(n) : fallback;
  }
  if (!v.is_number_float()) return fallback;
  const double d = v.get<double>();
  // A float counts only when whole and within the int range: 3.0 gives 3, while 3.5 or 1e12 give
  // the fallback.
  return d == std::trunc(d) && d >= kMin && d <= kMax ? int(d) : fallback;
}
bool contains(const Json& array, std::string_view text) {
  return array.is_array() &&
         std::any_of(array.begin(), array.end(), [&](const Json& e) { return e.is_string() && e == text; });
}

std::string failure(const Json& id, int code, std::string_view message) {
  JsonText j;
  // The keys error, id and jsonrpc are written in sorted order; the id is null for errors of the
  // stream and messages that could not be read.
  j.beginObject().key("error").beginObject().key("code").number(code).key("message").string(message).endObject();
  return j.key("id").value(id).key("jsonrpc").string("2.0").endObject().take();
}

// An answer whose result is JSON text already.
std::string answer(const Json& id, std::string_view result) {
  JsonText j;
  j.beginObject().key("id").value(id).key("jsonrpc").string("2.0").key("result").raw(result).endObject();
  return j.take();
}

// A range of the text as the protocol counts it.
void writeRange(JsonText& j, const Document& d, Encoding e, std::ptrdiff_t from, std::ptrdiff_t to) {
  // Byte offsets become a line and a character counted in the encoding agreed upon in initialize;
  // end is written before start to keep the keys sorted.
  const Position a = d.position(from, e), b = d.position(to, e);
  j.beginObject();
  j.key("end").beginObject().key("character").number(b.character).key("line").number(b.line).endObject();
  j.key("start").beginObject().key("character").number(a.character).key("line").number(a.line).endObject();
  j.endObject();
}

void writeFinding(JsonText& j, const Document& d, Encoding e, const Finding& f) {
  j.beginObject().key("code").string(f.name).key("message").string(f.message).key("range");
  writeRange(j, d, e, f.span.begin, f.span.end);
  // The protocol's severity 1 is an error and 2 a warning.
  j.key("severity").number(f.severity == Severity::Error ? 1 : 2).key("source").string("zorvan-tags").endObject();
}

// What a request is known by for $/cancelRequest: a string as it is, any
// number by its value (2 and 2.0 alike); a null id counts as 0.
std::string idKey(const Json& id) {
  // The prefixes keep the string "2" apart from the number 2; %.17g writes 2 and 2.0 alike as "2",
  // and a null or other id is taken as 0.
  if (id.is_string()) return "s:" + id.get<std::string>();
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.17g", id.is_number() ? id.get<double>() : 0.0);
  return std::string("n:") + digits;
}

bool validId(const Json& id) { return id.is_string() || id.is_number(); }

}  // namespace

bool readJson(std::string_view text, Json& value, std::string& why) {
  // One pass over the text: how deep it nests, and whether a string holds
  // an escaped half of a pair alone or a control character as it is.
  std::string mended;
  bool inString = false, changed = false;
  int depth = 0;
  size_t copied = 0;  // the text before this is in mended
  // Copies the text between the last replacement and at, then the replacement, and moves copied
  // past the bytes replaced; mended is only built when something changes.
  auto replace = [&](size_t at, size_t length, std::string_view with) {
    mended.append(text.substr(copied, at - copied));
    mended.append(with);
    copied = at + length;
    changed = true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inString) {
      if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        // Only brackets outside strings count; the byte given in the message counts from 1.
        if (++depth > kMaxDepth) {
          why = fill("not JSON: too deeply nested document at byte %1", {std::to_string(i + 1)});
          return false;
        }
      } else if (c == '}' || c == ']') {
        // A closing bracket with no opening one only lowers the count; the parser reports it
        // below.
        --depth;
      }
      continue;
    }
    if (c == '"') {
      inString = false;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xf], hex[c & 0xf]};
      replace(i, 1, std::string_view(escaped, 6));
    } else if (c == '\\' && i + 1 < text.size()) {
      const int unit = escapedUnit(text, i);
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        const int low = escapedUnit(text, i + 6);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // A high half followed by a low half is a valid pair and is kept; the 11 here and the
          // loop's step pass over all twelve bytes.
          i += 11;
          continue;
        }
      }
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        // A half of a pair standing alone becomes U+FFFD, and the 5 here with the loop's step pass
        // over its six bytes.
        replace(i, 6, "\\ufffd");
        i += 5;
        continue;
      }
      // Passing over the escaped character keeps an escaped quote from ending the string.
      ++i;  // the escaped character
    }
  }
  // The text after the last replacement is added once the scan is over.
  if (changed) mended.append(text.substr(copied));
  const std::string_view read = changed ? std::string_view(mended) : text;
  Json into;
  DomReader reader(into);
  if (!Json::sax_parse(read.begin(), read.end(), &reader) || reader.is_errored()) {
    why = reader.why.empty() ? std::string("not JSON") : reader.why;
    return false;
  }
  // A bare number, string or literal is refused.
  if (!into.is_object() && !into.is_array()) {
    why = "not JSON: a value that is no object or array at byte 0";
    return false;
  }
  value = std::move(into);
  return true;
}

LanguageServer::LanguageServer() = default;
LanguageServer::~LanguageServer() = default;

// ---- messages -----------------------------------------------------------------

std::vector<std::string> LanguageServer::handle(const std::vector<Frame>& frames) {
  // Two passes: all frames are read first, so a cancel anywhere in the batch reaches a request in
  // the same batch, even one before it.
  std::vector<std::string> out;
  std::vector<Json> messages;
  std::set<std::string> cancelled;
  for (const Frame& f : frames) {
    if (!f.error.empty()) {
      // Errors of the stream and JSON that cannot be read are answered at once, with a null id,
      // and so come before every answer to a request.
      out.push_back(failure(nullptr, kParseError, f.error));
      continue;
    }
    Json m;
    std::string why;
    if (!readJson(f.body, m, why)) {
      out.push_back(failure(nullptr, kParseError, why));
      continue;
    }
    if (!m.is_object()) {
      out.push_back(failure(nullptr, kInvalidRequest, "a message must be one JSON object"));
      continue;
    }
    if (toString(member(m, "method")) == "$/cancelRequest") {
      const Json& id = member(member(m, "params"), "id");
      if (validId(id)) cancelled.insert(idKey(id));
      continue;
    }
    messages.push_back(std::move(m));
  }
  // Answered in their order; errors of the stream first, as they were read.
  for (const Json& m : messages) {
    // After exit, the rest of the batch is left unanswered.
    if (exited_) break;
    dispatch(m, cancelled, out);
  }
  return out;
}

void LanguageServer::dispatch(const Json& m, const std::set<std::string>& cancelled, std::vector<std::string>& out) {
  const bool hasId = has(m, "id");
  const Json& id = member(m, "id");
  // "params": null is how several clients send shutdown and exit: taken as
  // no parameters, like a message without them.
  const Json& p = member(m, "params");
  // An id that is null passes, and cancelling then matches it as 0; params must be absent, null,
  // an object or an array.
  if (toString(member(m, "jsonrpc")) != "2.0" || !member(m, "method").is_string() ||
      (hasId && !validId(id) && !id.is_null()) || !(p.is_null() || p.is_object() || p.is_array())) {
    // An answer (a message with a result or an error) from the client is
    // not for us to answer.
    if (!has(m, "method") && (has(m, "result") || has(m, "error"))) return;
    // The id is echoed only when it is a string or a number.
    out.push_back(failure(validId(id) ? id : Json(), kInvalidRequest, "not a JSON-RPC 2.0 request or notification"));
    return;
  }
  const std::string method = toString(member(m, "method"));
  const Json& params = toObject(p);
  // A message without an id is a notification and is never answered.
  if (!hasId) {
    notification(method, params, out);
    return;
  }
  if (!cancelled.empty() && cancelled.count(idKey(id))) {
    out.push_back(failure(id, kRequestCancelled, "cancelled"));
    return;
  }
  if (!initialized_ && method != "initialize") {
    // Before initialize every request but initialize is refused.
    out.push_back(failure(id, kServerNotInitialized, "the server is not initialized yet"));
    return;
  }
  if (shutdown_) {
    // After shutdown every request is refused, a second shutdown included.
    out.push_back(failure(id, kInvalidRequest, "the server is shut down"));
    return;
  }
  int error = 0;
  std::string message;
  const std::string result = call(method, params, error, message);
  // A set error code makes the answer an error, and the result is then not used.
  out.push_back(error ? failure(id, error, message) : answer(id, result));
}

std::string LanguageServer::call(const std::string& method, const Json& params, int& error, std::string& message) {
  if (method == "initialize") {
    // A second initialize is refused and changes nothing.
    if (initialized_) {
      error = kInvalidRequest;
      message = "initialize was asked for before";
      return {};
    }
    initialized_ = true;
    return initialize(params);
  }
  if (method == "shutdown") {
    // The flag makes dispatch refuse every later request; the result is JSON null.
    shutdown_ = true;
    return "null";
  }
  // Resolving an item needs no open document.
  if (method == "completionItem/resolve") return resolve(params);
  static constexpr std::string_view onDocuments[] = {"textDocument/completion",   "textDocument/hover",
                                                     "textDocument/definition",   "textDocument/documentSymbol",
                                                     "textDocument/foldingRange", "textDocument/codeAction"};
  if (std::find(std::begin(onDocuments), std::end(onDocuments), method) == std::end(onDocuments)) {
    error = kMethodNotFound;
    message = "no method " + method;
    return {};
  }
  // Leaves error and message set when the URI is missing or names no open document.
  Document* d = document(params, error, message);
  if (!d) return {};
  const bool needsPosition =
      method == "textDocument/completion" || method == "textDocument/hover" || method == "textDocument/definition";
  if (needsPosition && !member(params, "position").is_object()) {
    error = kInvalidParams;
    message = method + " wants a position";
    return {};
  }
  // The methods without a position never read this offset.
  const std::ptrdiff_t at = needsPosition ? offsetOf(*d, member(params, "position")) : 0;
  if (method == "textDocument/completion") return completion(*d, params);
  if (method == "textDocument/hover") return hover(*d, at);
  if (method == "textDocument/definition") return definition(*d, at);
  if (method == "textDocument/documentSymbol") return symbols(*d);
  if (method == "textDocument/foldingRange") return folding(*d);
  // The one method left in the list is textDocument/codeAction.
  return codeActions(*d, params);
}

void LanguageServer::notification(const std::string& method, const Json& params, std::vector<std::string>& out) {
  if (method == "exit") {
    // Exit is taken even before initialize or after shutdown.
    exited_ = true;
    return;
  }
  // Before initialize, notifications are dropped; so are unknown ones.
  if (!initialized_ || shutdown_) return;
  const Json& docParams = member(params, "textDocument");
  const std::string uri = toString(member(docParams, "uri"));
  if (method == "textDocument/didOpen") {
    if (uri.empty()) return;
    // Opening a URI again replaces its document; a missing version counts as 0, and diagnostics
    // are sent at once.
    auto d = std::make_shared<Document>(uri, toString(member(docParams, "text")), toInt(member(docParams, "version")),
                                        root_);
    documents_[uri] = d;
    publish(*d, out);
  } else if (method == "textDocument/didChange") {
    const auto it = documents_.find(uri);
    if (it == documents_.end()) return;
    Document& d = *it->second;
    // A change without a version takes the document's last one plus one.
    const int version = toInt(member(docParams, "version"), d.version() + 1);
    for (const Json& change : toArray(member(params, "contentChanges"))) {
      std::string text = toString(member(change, "text"));
      const Json& range = member(change, "range");
      if (range.is_object()) {
        const std::ptrdiff_t from = offsetOf(d, member(range, "start")), to = offsetOf(d, member(range, "end"));
        // Each change applies to the text the previous one left, and a range given end first is
        // turned round.
        d.replace(std::min(from, to), std::max(from, to), text, version);
      } else {
        // A change without a range replaces the whole text.
        d.setText(std::move(text), version);
      }
    }
    // Diagnostics are sent once, after all the changes of the notification.
    publish(d, out);
  } else if (method == "textDocument/didClose") {
    // Sending an empty list for a closed document lets the client drop its diagnostics; a URI that
    // was not open sends nothing.
    if (documents_.erase(uri)) {
      JsonText j;
      j.beginObject().key("jsonrpc").string("2.0").key("method").string("textDocument/publishDiagnostics");
      j.key("params").beginObject().key("diagnostics").beginArray().endArray().key("uri").string(uri).endObject();
      out.push_back(j.endObject().take());
    }
  }
}

std::string LanguageServer::initialize(const Json& params) {
  const Json& caps = member(params, "capabilities");
  // UTF-16 as the protocol's default; UTF-8 when the client offers it.
  const Json* offered = &toArray(member(member(caps, "general"), "positionEncodings"));
  // The older offsetEncoding field is read only when general.positionEncodings is missing or
  // empty.
  const bool legacy = offered->empty() && has(caps, "offsetEncoding");
  if (legacy) offered = &toArray(member(caps, "offsetEncoding"));
  // A client that offers only other encodings still gets UTF-16.
  encoding_ = contains(*offered, "utf-8") ? Encoding::Utf8 : Encoding::Utf16;
  const Json& text = member(caps, "textDocument");
  const Json& item = member(member(text, "completion"), "completionItem");
  snippets_ = toBool(member(item, "snippetSupport"));
  insertReplace_ = toBool(member(item, "insertReplaceSupport"));
  // Markdown unless the client names the formats it shows and markdown is not one.
  auto markup = [](const Json& formats) { return Markup{!formats.is_array() || contains(formats, "markdown")}; };
  hoverMarkup_ = markup(member(member(text, "hover"), "contentFormat"));
  // A client that names no formats for documentation shows it as it shows hovers.
  documentationMarkup_ = has(item, "documentationFormat") ? markup(member(item, "documentationFormat")) : hoverMarkup_;
  hierarchicalSymbols_ = toBool(member(member(text, "documentSymbol"), "hierarchicalDocumentSymbolSupport"));
  const char* const enc = encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16";
  JsonText j;
  j.beginObject().key("capabilities").beginObject();
  j.key("codeActionProvider")
      .beginObject()
      .key("codeActionKinds")
      .beginArray()
      .string("quickfix")
      .endArray()
      .endObject();
  j.key("completionProvider").beginObject().key("resolveProvider").boolean(true).key("triggerCharacters").beginArray();
  // The characters after which the client asks for completion without being told to.
  for (const char* c : {"{", "$", "\"", " ", "[", "'", "/"}) j.string(c);
  j.endArray().endObject();
  j.key("definitionProvider").boolean(true).key("documentSymbolProvider").boolean(true);
  j.key("foldingRangeProvider").boolean(true).key("hoverProvider").boolean(true);
  j.key("positionEncoding").string(enc);
  // A change of 2 asks for incremental changes, with ranges, as didChange applies them.
  j.key("textDocumentSync").beginObject().key("change").number(2).key("openClose").boolean(true).endObject();
  j.endObject();
  // Written after capabilities and before serverInfo, so the keys stay sorted, and only for a
  // client that used the older field.
  if (legacy) j.key("offsetEncoding").string(enc);
  j.key("serverInfo").beginObject().key("name").string("zorvan-tags").key("version").string(ZORVAN_VERSION).endObject();
  return j.endObject().take();
}

Document* LanguageServer::document(const Json& params, int& error, std::string& message) {
  const std::string uri = toString(member(member(params, "textDocument"), "uri"));
  if (uri.empty()) {
    error = kInvalidParams;
    message = "no textDocument.uri";
    return nullptr;
  }
  const auto it = documents_.find(uri);
  if (it == documents_.end()) {
    error = kInvalidParams;
    message = uri + " is not open";
    return nullptr;
  }
  return it->second.get();
}

std::ptrdiff_t LanguageServer::offsetOf(const Document& d, const Json& position) const {
  // Past the end of a line or the text: clamped. Numbers too large for an int count as the end.
  auto number = [](const Json& v) {
    const double x = toDouble(v);
    // Negative or missing values give 0 and fractions are cut off: 2.7 gives 2.
    return x >= 1e9 ? 1000000000 : x <= 0 ? 0 : int(x);
  };
  return d.offset({number(member(position, "line")), number(member(position, "character"))}, encoding_);
}

void LanguageServer::publish(const Document& d, std::vector<std::string>& out) {
  JsonText j;
  j.beginObject().key("jsonrpc").string("2.0").key("method").string("textDocument/publishDiagnostics");
  j.key("params").beginObject().key("diagnostics").beginArray();
  for (const Finding& f : d.analysis().findings) writeFinding(j, d, encoding_, f);
  // The version lets the client match the diagnostics to the text they were made for.
  j.endArray().key("uri").string(d.uri()).key("version").number(d.version()).endObject();
  out.push_back(j.endObject().take());
}

// ---- completion ---------------------------------------------------------------

std::string LanguageServer::completion(const Document& d, const Json& params) {
  const std::ptrdiff_t at = offsetOf(d, member(params, "position"));
  const std::string trigger = toString(member(member(params, "context"), "triggerCharacter"));
  const CompletionOptions options{snippets_, documentationMarkup_, root_};
  const Completions list = complete(d, at, trigger, options);
  JsonText j;
  j.beginObject().key("isIncomplete").boolean(list.incomplete).key("items").beginArray();
  int count = 0;
  for (const Completion& c : list.items) {
    j.beginObject();
    if (c.generator >= 0)
      j.key("data").beginObject().key("generator").number(c.generator).key("var").string(c.var).endObject();
    j.key("detail").string(c.detail);
    if (!c.documentation.empty())
      j.key("documentation")
          .beginObject()
          .key("kind")
          .string(documentationMarkup_.kind())
          .key("value")
          .string(c.documentation)
          .endObject();
    if (!c.filter.empty()) j.key("filterText").string(c.filter);
    // An insertTextFormat of 2 marks a snippet and 1 plain text.
    j.key("insertTextFormat").number(c.snippet ? 2 : 1).key("kind").number(int(c.kind)).key("label").string(c.label);
    // Sorted as the server ranks them: 0000, 0001, …
    std::string rank = std::to_string(count++);
    // Item 7 gets "0007", so the client's ordering by text keeps the server's order.
    if (rank.size() < 4) rank.insert(0, 4 - rank.size(), '0');
    j.key("sortText").string(rank);
    // A client that tells inserting from replacing gets both ranges; the
    // others the range that replaces.
    j.key("textEdit").beginObject();
    if (insertReplace_) {
      // Both ranges start at the same place; inserting ends at insertEnd and replacing at
      // replaceEnd.
      writeRange(j.key("insert"), d, encoding_, c.from, c.insertEnd);
      j.key("newText").string(c.newText);
      writeRange(j.key("replace"), d, encoding_, c.from, c.replaceEnd);
    } else {
      j.key("newText").string(c.newText);
      writeRange(j.key("range"), d, encoding_, c.from, c.replaceEnd);
    }
    j.endObject().endObject();
  }
  return j.endArray().endObject().take();
}

std::string LanguageServer::resolve(const Json& item) {
  const Json& data = toObject(member(item, "data"));
  const int i = toInt(member(data, "generator"), -1);
  // An item without a known generator comes back unchanged.
  if (i < 0 || i >= int(generators().size())) return jsonText(item);
  const std::string& made = Written::get().texts(toString(member(data, "var")))[size_t(i)];
  // A generator that warns has no text, and its item comes back unchanged.
  if (made.empty()) return jsonText(item);
  // The item as it came, its documentation the generator's text.
  Json out = item;
  out["documentation"] = Json{{"kind", documentationMarkup_.kind()}, {"value", documentationMarkup_.block(made)}};
  return jsonText(out);
}

// ---- hover and definition -----------------------------------------------------

std::string LanguageServer::hover(const Document& d, std::ptrdiff_t at) {
  const std::optional<Hover> h = lsp::hover(d, at, hoverMarkup_);
  // JSON null when there is nothing to show at that place.
  if (!h) return "null";
  JsonText j;
  j.beginObject().key("contents").beginObject().key("kind").string(hoverMarkup_.kind()).key("value").string(h->value);
  writeRange(j.endObject().key("range"), d, encoding_, h->from, h->to);
  return j.endObject().take();
}

std::string LanguageServer::definition(const Document& d, std::ptrdiff_t at) {
  const std::optional<Definition> target = lsp::definition(d, at);
  if (!target) return "null";
  JsonText j;
  j.beginObject().key("range");
  if (target->file.empty()) {
    writeRange(j, d, encoding_, target->from, target->to);
    j.key("uri").string(d.uri());
  } else {
    // The file's start.
    j.beginObject();
    j.key("end").beginObject().key("character").number(0).key("line").number(0).endObject();
    j.key("start").beginObject().key("character").number(0).key("line").number(0).endObject();
    j.endObject().key("uri").string(fileUri(target->file));
  }
  return j.endObject().take();
}

// ---- outline, folding, fixes --------------------------------------------------

namespace {

// Every block is a part of the page that its braces hold, as a module is
// of a program: an outline then reads "Module {loop table=…}", not a type.
constexpr int kModule = 2;

void writeSymbol(JsonText& j, const Document& d, Encoding e, const Symbol& s) {
  j.beginObject();
  if (!s.children.empty()) {
    // Children are written first to keep the keys sorted.
    j.key("children").beginArray();
    for (const Symbol& child : s.children) writeSymbol(j, d, e, child);
    j.endArray();
  }
  if (!s.detail.empty()) j.key("detail").string(s.detail);
  j.key("kind").number(kModule).key("name").string(s.name).key("range");
  writeRange(j, d, e, s.from, s.to);
  writeRange(j.key("selectionRange"), d, e, s.selectionFrom, s.selectionTo);
  j.endObject();
}

}  // namespace

std::string LanguageServer::symbols(const Document& d) {
  JsonText j;
  j.beginArray();
  for (const Symbol& s : lsp::symbols(d, hierarchicalSymbols_)) {
    // A client that takes a tree gets nested symbols; the others get a flat list with a location
    // for each.
    if (hierarchicalSymbols_) {
      writeSymbol(j, d, encoding_, s);
      continue;
    }
    j.beginObject().key("kind").number(kModule).key("location").beginObject().key("range");
    writeRange(j, d, encoding_, s.from, s.to);
    j.key("uri").string(d.uri()).endObject().key("name").string(s.name).endObject();
  }
  return j.endArray().take();
}

std::string LanguageServer::folding(const Document& d) {
  JsonText j;
  j.beginArray();
  for (const Fold& f : folds(d))
    j.beginObject()
        .key("endLine")
        .number(f.endLine)
        .key("kind")
        .string("region")
        .key("startLine")
        .number(f.startLine)
        .endObject();
  return j.endArray().take();
}

std::string LanguageServer::codeActions(const Document& d, const Json& params) {
  const Json& r = member(params, "range");
  const std::ptrdiff_t from = offsetOf(d, member(r, "start")), to = offsetOf(d, member(r, "end"));
  const Analysis& a = d.analysis();
  JsonText j;
  j.beginArray();
  // Each fix becomes one quick fix, with its finding attached as the diagnostic and one edit to
  // this document, marked as preferred.
  for (const Fix& fix : fixes(d, from, to)) {
    j.beginObject().key("diagnostics").beginArray();
    writeFinding(j, d, encoding_, a.findings[size_t(fix.finding)]);
    j.endArray().key("edit").beginObject().key("changes").beginObject().key(d.uri()).beginArray().beginObject();
    j.key("newText").string(fix.newText).key("range");
    writeRange(j, d, encoding_, fix.from, fix.to);
    j.endObject().endArray().endObject().endObject();
    j.key("isPreferred").boolean(true).key("kind").string("quickfix").key("title").string(fix.title).endObject();
  }
  return j.endArray().take();
}

}  // namespace zt::lsp
