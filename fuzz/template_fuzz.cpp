// libFuzzer target for the template reader and the checks. The bytes are
// read as they are (stray bytes that are no part of a UTF-8 character and
// all), as UTF-8 with each stray byte made U+FFFD, and as a template file is
// decoded; each text is read and checked with every check on, those off by
// default too. Any place outside the text, a block that points at no tag,
// findings out of the text's order, a finding located at a line or column
// that is not there or elsewhere than positionOf counts it, a language
// server's UTF-8 column other than the bytes from its line's start, or a
// decoded text that is not UTF-8 aborts. Each text is also changed at a
// place its length chooses, and reading again only the lines the change
// touched must give what reading it whole gives, with the line index
// updated in place counting the same lines.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/server/document.h"
#include "core/template/checker.h"
#include "core/template/files.h"
#include "core/template/reader.h"
#include "core/text.h"

using namespace zt;

namespace {

[[noreturn]] void fail(const char* what, std::ptrdiff_t a, std::ptrdiff_t b, std::ptrdiff_t size) {
  std::fprintf(stderr, "template_fuzz: %s: %lld..%lld in a text of %lld\n", what, (long long)a, (long long)b,
               (long long)size);
  std::abort();
}

void inside(const char* what, tpl::Span s, std::ptrdiff_t size) {
  if (s.begin < 0 || s.end < s.begin || s.end > size) fail(what, s.begin, s.end, size);
}

void tagsInside(const tpl::Reading& r, std::ptrdiff_t size) {
  for (const tpl::Tag& t : r.tags) {
    inside("tag", t.span, size);
    inside("tag body", t.body, size);
    inside("tag name", t.name, size);
    if (size_t(t.firstAttribute) + t.attributeCount > r.attributes.size() ||
        size_t(t.firstVariable) + t.variableCount > r.variables.size())
      fail("a tag's parts outside the lists", t.span.begin, t.span.end, size);
    for (const tpl::Attribute& a : r.attributesOf(t)) {
      inside("attribute key", a.key, size);
      inside("attribute value", a.value, size);
      inside("attribute rest", a.rest, size);
    }
    for (const tpl::Variable& v : r.variablesOf(t)) {
      inside("variable", v.span, size);
      inside("variable name", v.name, size);
      if (size_t(v.firstKey) + size_t(v.keyCount) > r.keys.size()) fail("keys outside the list", 0, 0, size);
      for (tpl::Span k : r.keysOf(v)) inside("variable key", k, size);
    }
  }
  for (const tpl::IgnoreComment& c : r.ignores) {
    inside("ignore comment", c.span, size);
    for (tpl::Span n : c.names) inside("ignore name", n, size);
  }
}

void check(std::string_view text) {
  static const tpl::CheckOptions every = [] {
    tpl::CheckOptions o;
    for (const tpl::CheckInfo& c : tpl::checks()) o.enable.insert(c.name);
    // Some included files are there, some are not, some lie outside, without touching the disk.
    o.include = [](const std::string& name) { return tpl::IncludeLookup(name.size() % 3); };
    return o;
  }();
  const auto size = std::ptrdiff_t(text.size());
  tagsInside(tpl::read(text), size);

  const tpl::Analysis a = tpl::analyse(text, every);
  tagsInside(a.reading, size);
  const auto tags = std::ptrdiff_t(a.reading.tags.size());
  const auto blocks = std::ptrdiff_t(a.blocks.size());
  for (const tpl::Block& b : a.blocks) {
    if (b.open < 0 || b.open >= tags) fail("block opening", b.open, b.open, tags);
    if (b.close < -1 || b.close >= tags) fail("block end", b.close, b.close, tags);
    if (b.elseTag < -1 || b.elseTag >= tags) fail("block else", b.elseTag, b.elseTag, tags);
    if (b.parent < -1 || b.parent >= blocks) fail("block parent", b.parent, b.parent, blocks);
  }
  for (std::ptrdiff_t at : {std::ptrdiff_t(0), size / 2, size})
    for (int b : tpl::blocksAt(a, at))
      if (b < 0 || b >= blocks) fail("block at an offset", b, b, blocks);

  for (const tpl::Finding& f : a.findings) inside(f.name.c_str(), f.span, size);
  for (size_t i = 1; i < a.findings.size(); ++i)
    if (a.findings[i].span.begin < a.findings[i - 1].span.begin)
      fail("findings out of the text's order", a.findings[i - 1].span.begin, a.findings[i].span.begin, size);
  const LineIndex index(text);
  const int lines = index.lineCount();
  const std::vector<tpl::Located> located = tpl::locate(text, a.findings);
  for (size_t i = 0; i < located.size(); ++i) {
    const tpl::Located& l = located[i];
    const std::ptrdiff_t line = l.start.line, column = l.start.column, endLine = l.end.line, endColumn = l.end.column;
    if (line < 1 || column < 1 || endLine < 1 || endColumn < 1) fail("line or column below 1", line, column, size);
    if (line > lines || endLine > lines) fail("line past the last", line, endLine, lines);
    if (endLine < line || (endLine == line && endColumn < column)) fail("end before start", column, endColumn, size);
    // The sweep gives what counting each place alone gives.
    const TextPosition start = positionOf(text, index, a.findings[i].span.begin);
    const TextPosition end = positionOf(text, index, a.findings[i].span.end);
    if (start.line != line || start.column != column || end.line != endLine || end.column != endColumn)
      fail("located elsewhere than positionOf", a.findings[i].span.begin, a.findings[i].span.end, size);
  }
  // The language server's UTF-8 columns, counted from marks, are the bytes
  // from the line's start, at the starts of characters some way apart. Its
  // documents come through JSON, so they are always valid UTF-8.
  if (!isValidUtf8(text)) return;
  const lsp::Document d("untitled:f", std::string(text), 1);
  for (std::ptrdiff_t at = 0, next = 0; at <= size; at += charLength(text, at)) {
    if (at < next && at < size) continue;
    next = at + 1 + size / 64;
    const lsp::Position p = d.position(at, lsp::Encoding::Utf8);
    const int line = index.lineOf(at);
    const std::ptrdiff_t bytes = std::min(at, index.lineEnd(line)) - index.lineStart(line);
    if (p.line != line || p.character != bytes) fail("UTF-8 column", at, p.character, size);
    if (at == size) break;
  }
}

// The text before a change that made text: bytes at from replaced.
void rereadAfterChange(std::string_view text) {
  static const std::string kRemoved[] = {"", "\r\n", "{loop table=\"a\"}", "}", "\""};
  const auto size = std::ptrdiff_t(text.size());
  const std::ptrdiff_t from = size ? std::ptrdiff_t((std::uint64_t(size) * 2654435761u) % std::uint64_t(size + 1)) : 0;
  const std::ptrdiff_t added = std::min<std::ptrdiff_t>(size - from, size % 7);
  const std::string& removed = kRemoved[size % 5];
  std::string before(text);
  before.replace(size_t(from), size_t(added), removed);
  const auto removedSize = std::ptrdiff_t(removed.size());
  const tpl::Reading whole = tpl::read(text);
  const tpl::Reading again = tpl::reread(tpl::read(before), text, from, removedSize, added);
  if (again.tags != whole.tags || again.attributes != whole.attributes || again.variables != whole.variables ||
      again.keys != whole.keys || again.ignores != whole.ignores)
    fail("reading again differs from reading whole", from, from + added, size);
  LineIndex lines(before);
  lines.update(text, from, removedSize, added);
  const LineIndex counted(text);
  if (lines.lineCount() != counted.lineCount()) fail("line count after an update", from, from + added, size);
  for (int l = 0; l < counted.lineCount(); ++l)
    if (lines.lineStart(l) != counted.lineStart(l) || lines.lineEnd(l) != counted.lineEnd(l))
      fail("line after an update", l, lines.lineStart(l), size);
}

// The bytes as UTF-8, each byte that is no part of a character made U+FFFD.
std::string asUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(bytes.size());) {
    const std::ptrdiff_t length = charLength(bytes, i);
    if (length == 1 && (unsigned char)bytes[size_t(i)] >= 0x80) out += "\xEF\xBF\xBD";
    else out.append(bytes.substr(size_t(i), size_t(length)));
    i += length;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  rereadAfterChange(bytes);

  const std::string text = asUtf8(bytes);
  check(text);
  rereadAfterChange(text);

  const tpl::Decoded d = tpl::decodeTemplate(std::string(bytes));
  if (d.encoding.empty()) {
    if (d.bad < 0 || d.bad >= std::ptrdiff_t(size))
      fail("the byte that fits no encoding", d.bad, d.bad, std::ptrdiff_t(size));
  } else {
    if (!isValidUtf8(d.text))
      fail("a decoded text that is not UTF-8", invalidUtf8At(d.text), 0, std::ptrdiff_t(d.text.size()));
    check(d.text);
  }
  return 0;
}
