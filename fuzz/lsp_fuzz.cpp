// libFuzzer target for the language server's framing and its handling of
// messages. The input is a stream of framed messages, fed to a FrameReader
// in pieces (each piece's first byte sets its length), or, when it starts
// with the byte 0xF5, a small program that writes such a stream: initialize
// with or without UTF-8 positions, didOpen, didChange with odd ranges and
// texts, completion, hover, definition, symbols, folding, code actions and
// resolve at odd positions, cancels, shutdown and exit, messages of the
// wrong shape, bodies and headers of raw bytes, and where the stream is cut.
// As stdio does, the frames complete after each piece go to the server
// together. Texts may hold a half of a UTF-16 pair alone, written as an
// escape (\ud800) as editors write it.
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
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"
#include "core/server/document.h"
#include "core/server/framing.h"
#include "core/server/languageserver.h"
#include "core/text.h"

using namespace zt::lsp;
using Json = nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& what, std::string_view detail = {}) {
  std::fprintf(stderr, "lsp_fuzz: %s\n%.*s\n", what.c_str(), int(std::min<size_t>(detail.size(), 2000)), detail.data());
  std::abort();
}

std::string folder;  // holds head.html, so that some includes are there
std::string mainUri, otherUri;

// ---- the values of a message ------------------------------------------------

const Json& member(const Json& v, const char* name) {
  static const Json none;
  if (!v.is_object()) return none;
  const auto it = v.find(name);
  return it == v.end() ? none : *it;
}
std::string toString(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
double toDouble(const Json& v) { return v.is_number() ? v.get<double>() : 0; }
bool contains(const Json& array, const char* text) {
  return array.is_array() && std::find(array.begin(), array.end(), Json(text)) != array.end();
}

// ---- the mirror -------------------------------------------------------------
//
// It keeps each text in UTF-16 and counts places unit by unit, apart from
// the server's UTF-8 offsets.

// Lines as the protocol counts them: ended by LF, CR LF or a bare CR.
struct Lines {
  std::vector<std::ptrdiff_t> start, end;
  explicit Lines(const std::u16string& t) {
    start.push_back(0);
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != u'\n' && t[i] != u'\r') continue;
      end.push_back(std::ptrdiff_t(i));
      if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
      start.push_back(std::ptrdiff_t(i) + 1);
    }
    end.push_back(std::ptrdiff_t(t.size()));
  }
  int count() const { return int(start.size()); }
};

bool isHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// UTF-8 bytes of the unit at i; a pair counts 4 at its first unit and takes two.
int utf8At(const std::u16string& t, size_t i, int& units) {
  const char16_t c = t[i];
  units = 1;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (isHigh(c) && i + 1 < t.size() && isLow(t[i + 1])) {
    units = 2;
    return 4;
  }
  return 3;
}

// How long a line is in the encoding: where a position's character may go.
std::int64_t lineLength(const std::u16string& t, const Lines& l, int line, bool utf8) {
  const std::ptrdiff_t s = l.start[size_t(line)], e = l.end[size_t(line)];
  if (!utf8) return e - s;
  std::int64_t bytes = 0;
  for (std::ptrdiff_t i = s; i < e;) {
    int units = 1;
    bytes += utf8At(t, size_t(i), units);
    i += units;
  }
  return bytes;
}

// A position of a change as an offset: numbers clamped to 0 and 10^9, a
// line past the last the end of the text, a character past its line's end
// that end, never between the halves of a pair.
std::ptrdiff_t offsetOf(const std::u16string& t, const Json& position, bool utf8) {
  auto number = [](const Json& v) {
    const double x = toDouble(v);
    return x >= 1e9 ? std::int64_t(1000000000) : x <= 0 ? std::int64_t(0) : std::int64_t(x);
  };
  const std::int64_t line = number(member(position, "line")), character = number(member(position, "character"));
  const Lines l(t);
  if (line >= l.count()) return std::ptrdiff_t(t.size());
  const std::ptrdiff_t s = l.start[size_t(line)], e = l.end[size_t(line)];
  if (!utf8) {
    std::ptrdiff_t at = std::min<std::ptrdiff_t>(s + character, e);
    if (at > s && at < e && isHigh(t[size_t(at) - 1]) && isLow(t[size_t(at)])) --at;
    return at;
  }
  std::ptrdiff_t at = s;
  std::int64_t bytes = 0;
  while (at < e) {
    int units = 1;
    const int b = utf8At(t, size_t(at), units);
    if (bytes + b > character) break;
    bytes += b;
    at += units;
  }
  return at;
}

std::string idKey(const Json& id) {
  if (id.is_string()) return "s:" + id.get<std::string>();
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.17g", id.is_number() ? id.get<double>() : 0.0);
  return std::string("n:") + digits;
}
bool validId(const Json& id) { return id.is_string() || id.is_number(); }

// What the server must write for one message, in order.
struct Expected {
  enum Kind { StreamError, Invalid, Answer, Diagnostics } kind;
  Json id;              // Invalid, Answer
  std::string uri;      // Diagnostics, and the document an answer is about
  std::u16string text;  // that document's text then
  bool known = false;   // whether that document was open
  bool checked = true;  // whether the answer's ranges are the server's own
};

class Mirror {
 public:
  // The frames of one batch, as LanguageServer::handle takes them.
  std::vector<Expected> take(const std::vector<Frame>& frames) {
    std::vector<Expected> early, late;
    std::vector<Json> messages;
    std::set<std::string> cancelled;
    for (const Frame& f : frames) {
      Json m;
      std::string why;
      if (!f.error.empty() || !readJson(f.body, m, why) || !m.is_object()) {
        early.push_back({Expected::StreamError, {}, {}, {}});
        continue;
      }
      if (toString(member(m, "method")) == "$/cancelRequest") {
        const Json& id = member(member(m, "params"), "id");
        if (validId(id)) cancelled.insert(idKey(id));
        continue;
      }
      messages.push_back(std::move(m));
    }
    for (const Json& m : messages) {
      if (exited_) break;
      dispatch(m, cancelled, late);
    }
    early.insert(early.end(), late.begin(), late.end());
    return early;
  }
  bool utf8() const { return utf8_; }
  bool exited() const { return exited_; }

 private:
  void dispatch(const Json& m, const std::set<std::string>& cancelled, std::vector<Expected>& out) {
    const bool hasId = m.contains("id");
    const Json& id = member(m, "id");
    const Json& p = member(m, "params");
    if (toString(member(m, "jsonrpc")) != "2.0" || !member(m, "method").is_string() ||
        (hasId && !validId(id) && !id.is_null()) || !(p.is_null() || p.is_object() || p.is_array())) {
      if (!m.contains("method") && (m.contains("result") || m.contains("error"))) return;
      out.push_back({Expected::Invalid, validId(id) ? id : Json(), {}, {}});
      return;
    }
    const std::string method = toString(member(m, "method"));
    const Json params = p.is_object() ? p : Json::object();
    const std::string uri = toString(member(member(params, "textDocument"), "uri"));
    if (!hasId) {
      notification(method, params, uri, out);
      return;
    }
    Expected e{Expected::Answer, id, uri, {}};
    const auto doc = docs_.find(uri);
    e.known = doc != docs_.end();
    if (e.known) e.text = doc->second;
    e.checked = method != "completionItem/resolve";  // which gives back the item it is given
    out.push_back(e);
    if (cancelled.count(idKey(id)) || (!initialized_ && method != "initialize") || shutdown_) return;
    if (method == "initialize" && !initialized_) {
      initialized_ = true;
      const Json& caps = member(params, "capabilities");
      Json offered = member(member(caps, "general"), "positionEncodings");
      if ((!offered.is_array() || offered.empty()) && caps.is_object() && caps.contains("offsetEncoding"))
        offered = member(caps, "offsetEncoding");
      utf8_ = contains(offered, "utf-8");
    } else if (method == "shutdown") {
      shutdown_ = true;
    }
  }

  void notification(const std::string& method, const Json& params, const std::string& uri, std::vector<Expected>& out) {
    if (method == "exit") {
      exited_ = true;
      return;
    }
    if (!initialized_ || shutdown_) return;
    const Json& doc = member(params, "textDocument");
    if (method == "textDocument/didOpen") {
      if (uri.empty()) return;
      docs_[uri] = zt::toUtf16(toString(member(doc, "text")));
    } else if (method == "textDocument/didChange") {
      const auto it = docs_.find(uri);
      if (it == docs_.end()) return;
      std::u16string& t = it->second;
      const Json& changes = member(params, "contentChanges");
      for (const Json& change : changes.is_array() ? changes : Json::array()) {
        const std::u16string with = zt::toUtf16(toString(member(change, "text")));
        const Json& r = member(change, "range");
        if (r.is_object()) {
          std::ptrdiff_t from = offsetOf(t, member(r, "start"), utf8_), to = offsetOf(t, member(r, "end"), utf8_);
          if (from > to) std::swap(from, to);
          t.replace(size_t(from), size_t(to - from), with);
        } else {
          t = with;
        }
      }
    } else if (method == "textDocument/didClose") {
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
  std::map<std::string, std::u16string> docs_;
};

// ---- the checks -------------------------------------------------------------

struct Check {
  const std::u16string& text;
  Lines lines;
  bool utf8;
  const std::string& json;

  void position(const Json& p, std::int64_t& line, std::int64_t& character) const {
    const Json &l = member(p, "line"), &c = member(p, "character");
    if (!l.is_number_integer() || !c.is_number_integer()) fail("a position without whole numbers", json);
    line = l.get<std::int64_t>();
    character = c.get<std::int64_t>();
    if (line < 0 || line >= lines.count()) fail("a position on a line the document does not have", json);
    if (character < 0 || character > lineLength(text, lines, int(line), utf8))
      fail("a position past the end of its line", json);
  }
  // Every range and every line of folding in a value.
  void walk(const Json& v) const {
    if (v.is_array()) {
      for (const Json& e : v) walk(e);
      return;
    }
    if (!v.is_object()) return;
    if (member(v, "start").is_object() && member(v, "end").is_object()) {
      std::int64_t l1, c1, l2, c2;
      position(member(v, "start"), l1, c1);
      position(member(v, "end"), l2, c2);
      if (l2 < l1 || (l2 == l1 && c2 < c1)) fail("a range that ends before it starts", json);
    }
    // A completion's insert and replace ranges: on one line, the insert
    // range the start of the replace range.
    if (member(v, "insert").is_object() && member(v, "replace").is_object()) {
      std::int64_t il1, ic1, il2, ic2, rl1, rc1, rl2, rc2;
      const Json &insert = member(v, "insert"), &replace = member(v, "replace");
      position(member(insert, "start"), il1, ic1);
      position(member(insert, "end"), il2, ic2);
      position(member(replace, "start"), rl1, rc1);
      position(member(replace, "end"), rl2, rc2);
      if (il1 != il2 || rl1 != rl2 || il1 != rl1 || ic1 != rc1 || ic2 > rc2)
        fail("an insert range that does not begin the replace range on its line", json);
    }
    if (v.contains("startLine") || v.contains("endLine")) {
      const Json &s = member(v, "startLine"), &e = member(v, "endLine");
      const std::int64_t first = s.is_number_integer() ? s.get<std::int64_t>() : -1;
      const std::int64_t last = e.is_number_integer() ? e.get<std::int64_t>() : -1;
      if (first < 0 || last < first || last >= lines.count()) fail("a fold outside the document", json);
    }
    for (const auto& item : v.items()) walk(item.value());
  }
};

void checkBatch(const std::vector<std::string>& written, const std::vector<Expected>& expected, bool utf8) {
  if (written.size() != expected.size()) {
    std::string all;
    for (const std::string& w : written) all += w + '\n';
    fail(zt::fill("%1 messages written where %2 were due",
                  {std::to_string(written.size()), std::to_string(expected.size())}),
         all);
  }
  for (size_t i = 0; i < written.size(); ++i) {
    const std::string& w = written[i];
    const Expected& e = expected[i];
    // What the server writes is strict JSON and valid UTF-8.
    const Json m = Json::parse(w, nullptr, false);
    if (!m.is_object()) fail("a message that is no JSON object", w);
    if (member(m, "jsonrpc") != "2.0") fail("a message without jsonrpc 2.0", w);
    const bool isAnswer = m.contains("id");
    if (isAnswer) {
      const bool result = m.contains("result"), err = m.contains("error");
      if (result == err) fail("an answer with neither a result nor an error, or both", w);
      if (err &&
          (!member(member(m, "error"), "code").is_number() || !member(member(m, "error"), "message").is_string()))
        fail("an error without its code and message", w);
    }
    switch (e.kind) {
      case Expected::StreamError:
      case Expected::Invalid:
        if (!isAnswer || !m.contains("error") || m["id"] != (e.kind == Expected::Invalid ? e.id : Json()))
          fail("a message that cannot be read not answered with an error", w);
        break;
      case Expected::Answer:
        if (!isAnswer || m["id"] != e.id) fail("a request not answered in its turn", w);
        if (m.contains("result") && e.known && e.checked) Check{e.text, Lines(e.text), utf8, w}.walk(m["result"]);
        break;
      case Expected::Diagnostics: {
        const Json& params = member(m, "params");
        if (member(m, "method") != "textDocument/publishDiagnostics" || member(params, "uri") != e.uri ||
            !member(params, "diagnostics").is_array())
          fail("an open, change or close without its diagnostics", w);
        if (!e.known && !member(params, "diagnostics").empty()) fail("diagnostics for a closed document", w);
        if (e.known) Check{e.text, Lines(e.text), utf8, w}.walk(member(params, "diagnostics"));
        break;
      }
    }
  }
}

// ---- the program ------------------------------------------------------------

// Characters of the private use area that stand for a half of a pair in the
// texts made: written as the escapes \ud800 and \udc00 once the message is
// JSON, as no UTF-8 text holds them.
constexpr char kHigh[] = "\xEE\x80\x80";  // U+E000
constexpr char kLow[] = "\xEE\x80\x81";   // U+E001

// Bytes as text: each byte that starts no character is U+FFFD.
std::string asText(std::string_view bytes) {
  std::string out;
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(bytes.size());) {
    const std::ptrdiff_t bad = zt::invalidUtf8At(bytes.substr(size_t(i)));
    if (bad < 0) {
      out.append(bytes.substr(size_t(i)));
      break;
    }
    out.append(bytes.substr(size_t(i), size_t(bad)));
    out += "\xEF\xBF\xBD";
    i += bad + 1;
  }
  return out;
}

class Program {
 public:
  Program(const uint8_t* data, size_t size) : p_(data), n_(size) {}

  // The stream, and where it is cut.
  std::string stream;
  std::vector<std::ptrdiff_t> cuts;

  void run() {
    while (at_ < n_) {
      switch (byte() % 21) {
        case 0: initialize(); break;
        case 1: notify("initialized", Json::object()); break;
        case 2: open(); break;
        case 3: change(false); break;
        case 4: change(true); break;
        case 5: notify("textDocument/didClose", {{"textDocument", {{"uri", uri()}}}}); break;
        case 6: onPosition("textDocument/completion", true); break;
        case 7: onPosition("textDocument/hover", false); break;
        case 8: onPosition("textDocument/definition", false); break;
        case 9: request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri()}}}}); break;
        case 10: request("textDocument/foldingRange", {{"textDocument", {{"uri", uri()}}}}); break;
        case 11:
          request("textDocument/codeAction",
                  {{"textDocument", {{"uri", uri()}}}, {"range", {{"start", position()}, {"end", position()}}}});
          break;
        case 12: resolve(); break;
        case 13: cancel(); break;
        case 14: request("shutdown", nullptr); break;
        case 15: notify("exit", nullptr); break;
        case 16: oddShape(); break;
        case 17: stream += frame(bytes(byte())); break;  // a body of raw bytes
        case 18: rawHeader(); break;
        case 19: cuts.push_back(std::ptrdiff_t(stream.size())); break;
        case 20:  // the rest as raw bytes
          stream += bytes(n_ - at_);
          break;
      }
    }
  }

 private:
  uint8_t byte() { return at_ < n_ ? p_[at_++] : 0; }
  std::string bytes(size_t count) {
    count = std::min(count, n_ - at_);
    std::string b(reinterpret_cast<const char*>(p_ + at_), count);
    at_ += count;
    return b;
  }

  void send(const Json& m) {
    std::string json = m.dump();
    json = zt::replaceAll(zt::replaceAll(json, kHigh, "\\ud800"), kLow, "\\udc00");
    stream += frame(json);
  }
  void notify(const char* method, const Json& params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  void request(const char* method, const Json& params) {
    send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
  }

  std::string uri() {
    switch (byte() % 8) {
      case 0: return otherUri;
      case 1: return "untitled:Untitled-1";
      case 2: return {};
      default: return mainUri;
    }
  }

  // A number for a line or a character: mostly small, sometimes of no use;
  // nothing where the member is left out.
  std::optional<Json> coordinate(int small) {
    const uint8_t b = byte();
    switch (b % 12) {
      case 0: return Json(-1);
      case 1: return Json(1e12);
      case 2: return Json(2.5);
      case 3: return Json("1");
      case 4: return Json(nullptr);
      case 5: return std::nullopt;
      case 6: return Json(int(byte()));
      default: return Json(int(b / 12 % small));
    }
  }
  Json position() {
    Json p = Json::object();
    const std::optional<Json> line = coordinate(12), character = coordinate(40);
    if (line) p["line"] = *line;
    if (character) p["character"] = *character;
    return p;
  }

  // A text of pieces of templates, breaks of every kind, and raw bytes.
  std::string text() {
    static const std::string pieces[] = {
        "{loop table=\"article\" as=\"art\"}",
        "{/loop}",
        "{$art['title']}",
        "{$art['",
        "{$v['url']}",
        "{$GLOBALS['S']['title']}",
        "{$",
        "{",
        "}",
        "{loop table=\"artcle\"}",
        "{loop table=\"links\" ",
        "{loop table=\"",
        "{if($a==1)}",
        "{else}",
        "{/if}",
        "{include=\"head.html\"}",
        "{include=\"nothere.html\"}",
        "{fun date('Y')}",
        "{sql \"select * from x\" as=\"s\"}{$s['id']}{/sql}",
        "{foreach $list as $v}{$v}{/foreach}",
        "<!-- zorvan-tags: ignore unknown-table -->",
        "{文章标题",
        "{分页CSS",
        "<a href=\"{$art['url']}\">",
        "\n",
        "\r\n",
        "\r",
        "\r\r\n",
        "\t",
        " ",
        "\U0001F600",
        kHigh,
        kLow,
        std::string(1, '\0'),
        "中文",
        "\u2028",
    };
    constexpr int kPieces = int(sizeof pieces / sizeof pieces[0]);
    std::string t;
    for (int k = byte() % 24; k > 0 && at_ < n_; --k) {
      const uint8_t b = byte();
      if (b < kPieces * 7) t += pieces[b % kPieces];
      else t += asText(bytes(byte() % 16));
    }
    return t;
  }

  void initialize() {
    const uint8_t b = byte();
    Json caps = Json::object();
    if (b & 1) caps["general"] = {{"positionEncodings", {"utf-8", "utf-16"}}};
    if (b & 2) caps["offsetEncoding"] = {b & 4 ? "utf-8" : "utf-16"};
    Json textDocument = Json::object();
    if (b & 8)
      textDocument["completion"] = {
          {"completionItem", {{"snippetSupport", true}, {"insertReplaceSupport", bool(b & 32)}}}};
    if (b & 64) textDocument["hover"] = {{"contentFormat", {"plaintext"}}};
    if (b & 16) textDocument["documentSymbol"] = {{"hierarchicalDocumentSymbolSupport", true}};
    caps["textDocument"] = textDocument;
    request("initialize", {{"processId", nullptr}, {"capabilities", caps}});
  }

  void open() {
    const std::string u = uri();
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", u}, {"languageId", "html"}, {"version", 1}, {"text", text()}}}});
  }

  void change(bool whole) {
    Json changes = Json::array();
    for (int k = 1 + byte() % 3; k > 0; --k) {
      Json c{{"text", text()}};
      if (!whole) {
        const uint8_t b = byte();
        if (b % 8 == 0) c["range"] = nullptr;  // taken as the whole text
        else c["range"] = {{"start", position()}, {"end", position()}};
      }
      changes.push_back(c);
    }
    notify("textDocument/didChange",
           {{"textDocument", {{"uri", uri()}, {"version", int(byte())}}}, {"contentChanges", changes}});
  }

  void onPosition(const char* method, bool completion) {
    Json params{{"textDocument", {{"uri", uri()}}}};
    const uint8_t b = byte();
    if (b % 5) params["position"] = position();
    else if (b % 10 == 5) params["position"] = 3;
    if (completion && b & 0x10) {
      static const char* const triggers[] = {"{", "$", "\"", " ", "x"};
      params["context"] = {{"triggerKind", 2}, {"triggerCharacter", triggers[b / 32 % 5]}};
    }
    request(method, params);
  }

  void resolve() {
    const uint8_t b = byte();
    const int generator = b % 4 == 0 ? -1 : b % 4 == 1 ? 1 << 30 : int(byte());
    request("completionItem/resolve", {{"label", "x"}, {"data", {{"generator", generator}, {"var", text()}}}});
  }

  void cancel() {
    const uint8_t b = byte();
    const Json id = b % 3 == 0 ? Json(id_ + 1) : b % 3 == 1 ? Json(id_) : Json(std::to_string(id_));
    notify("$/cancelRequest", {{"id", id}});
  }

  // A message of the wrong shape, or of a shape rarely sent.
  void oddShape() {
    Json m{{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", "textDocument/hover"}};
    m["params"] = {{"textDocument", {{"uri", mainUri}}}, {"position", position()}};
    switch (byte() % 12) {
      case 0: m["jsonrpc"] = "1.0"; break;
      case 1: m.erase("jsonrpc"); break;
      case 2: m["id"] = Json::object(); break;
      case 3: m["id"] = 1.5; break;
      case 4: m["id"] = nullptr; break;
      case 5: m["id"] = "a"; break;
      case 6: m["params"] = {1, 2}; break;
      case 7: m["params"] = 7; break;
      case 8: m["method"] = 5; break;
      case 9: m = {{"jsonrpc", "2.0"}, {"id", 3}, {"result", nullptr}}; break;
      case 10: m["params"] = nullptr; break;
      case 11: m["method"] = "textDocument/nothing"; break;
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
  folder = zt::utf8Of(std::filesystem::temp_directory_path() / "zorvan-lsp-fuzz");
  std::error_code error;
  std::filesystem::create_directories(zt::pathOf(folder), error);
  std::ofstream head(zt::pathOf(folder + "/head.html"), std::ios::binary);
  if (error || !head) fail("cannot write head.html");
  mainUri = fileUri(folder + "/index.html");
  otherUri = fileUri(folder + "/other.html");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string stream;
  std::vector<std::ptrdiff_t> cuts;
  if (size > 0 && data[0] == 0xF5) {
    Program program(data + 1, size - 1);
    program.run();
    stream = std::move(program.stream);
    cuts = std::move(program.cuts);
  } else {
    // The stream as it is; each piece's first byte sets how long it is.
    stream.assign(reinterpret_cast<const char*>(data), size);
    for (std::ptrdiff_t at = 0; at < std::ptrdiff_t(stream.size());) {
      const auto b = uint8_t(stream[size_t(at)]);
      at += 1 + (b & 0x3f) * (b & 0x40 ? 32 : 1);
      cuts.push_back(at);
    }
  }
  cuts.push_back(std::ptrdiff_t(stream.size()));

  LanguageServer server;
  Mirror mirror;
  FrameReader reader;
  std::ptrdiff_t from = 0;
  for (std::ptrdiff_t cut : cuts) {
    cut = std::clamp(cut, from, std::ptrdiff_t(stream.size()));
    reader.feed(stream.data() + from, cut - from);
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
