// libFuzzer target for the template reader and the checks. The bytes are
// read as UTF-8, as raw UTF-16 text and as a template file is decoded, and
// each text is read and checked with every check on, those off by default
// too. Any place outside the text, a block that points at no tag, findings
// out of the text's order, a finding located at a line or column that is not
// there or elsewhere than positionOf counts it, or a language server's UTF-8
// column other than the one counted from its line's start aborts. Each text is
// also changed at a place its length chooses, and reading again only the
// lines the change touched must give what reading it whole gives, with the
// line index updated in place counting the same lines.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/server/document.h"
#include "core/template/checker.h"
#include "core/template/files.h"
#include "core/template/reader.h"
#include "core/text.h"

using namespace zt;

namespace {

[[noreturn]] void fail(const char* what, qsizetype a, qsizetype b, qsizetype size) {
  std::fprintf(stderr, "template_fuzz: %s: %lld..%lld in a text of %lld\n", what, qlonglong(a), qlonglong(b),
               qlonglong(size));
  std::abort();
}

void inside(const char* what, tpl::Span s, qsizetype size) {
  if (s.begin < 0 || s.end < s.begin || s.end > size) fail(what, s.begin, s.end, size);
}

void tagsInside(const tpl::Reading& r, qsizetype size) {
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

void check(QStringView text) {
  static const tpl::CheckOptions every = [] {
    tpl::CheckOptions o;
    for (const tpl::CheckInfo& c : tpl::checks()) o.enable.insert(QLatin1String(c.name));
    // Some included files are there, some are not, some lie outside, without touching the disk.
    o.include = [](const QString& name) { return tpl::IncludeLookup(name.size() % 3); };
    return o;
  }();
  const qsizetype size = text.size();
  tagsInside(tpl::read(text), size);

  const tpl::Analysis a = tpl::analyse(text, every);
  tagsInside(a.reading, size);
  const auto tags = qsizetype(a.reading.tags.size());
  const auto blocks = qsizetype(a.blocks.size());
  for (const tpl::Block& b : a.blocks) {
    if (b.open < 0 || b.open >= tags) fail("block opening", b.open, b.open, tags);
    if (b.close < -1 || b.close >= tags) fail("block end", b.close, b.close, tags);
    if (b.elseTag < -1 || b.elseTag >= tags) fail("block else", b.elseTag, b.elseTag, tags);
    if (b.parent < -1 || b.parent >= blocks) fail("block parent", b.parent, b.parent, blocks);
  }
  for (qsizetype at : {qsizetype(0), size / 2, size})
    for (int b : tpl::blocksAt(a, at))
      if (b < 0 || b >= blocks) fail("block at an offset", b, b, blocks);

  for (const tpl::Finding& f : a.findings) inside(qPrintable(f.name), f.span, size);
  for (size_t i = 1; i < a.findings.size(); ++i)
    if (a.findings[i].span.begin < a.findings[i - 1].span.begin)
      fail("findings out of the text's order", a.findings[i - 1].span.begin, a.findings[i].span.begin, size);
  const LineIndex index(text);
  const int lines = index.lineCount();
  const std::vector<tpl::Located> located = tpl::locate(text, a.findings);
  for (size_t i = 0; i < located.size(); ++i) {
    const tpl::Located& l = located[i];
    const qsizetype line = l.start.line, column = l.start.column, endLine = l.end.line, endColumn = l.end.column;
    if (line < 1 || column < 1 || endLine < 1 || endColumn < 1) fail("line or column below 1", line, column, size);
    if (line > lines || endLine > lines) fail("line past the last", line, endLine, lines);
    if (endLine < line || (endLine == line && endColumn < column)) fail("end before start", column, endColumn, size);
    // The sweep gives what counting each place alone gives.
    const TextPosition start = positionOf(text, index, a.findings[i].span.begin);
    const TextPosition end = positionOf(text, index, a.findings[i].span.end);
    if (start.line != line || start.column != column || end.line != endLine || end.column != endColumn)
      fail("located elsewhere than positionOf", a.findings[i].span.begin, a.findings[i].span.end, size);
  }
  // The language server's UTF-8 columns, counted from marks, are those
  // counted from the line's start.
  const lsp::Document d(QStringLiteral("untitled:f"), text.toString(), 1);
  for (qsizetype at = 0; at <= size; at += 1 + size / 64) {
    const lsp::Position p = d.position(at, lsp::Encoding::Utf8);
    const int line = index.lineOf(at);
    int bytes = 0;  // a pair 4 bytes, even when at falls between its halves; a lone surrogate 3
    for (qsizetype i = index.lineStart(line), to = qMin(at, index.lineEnd(line)); i < to; ++i) {
      const QChar c = text[i];
      const bool pair = c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate();
      bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : pair ? 4 : 3;
      i += pair;
    }
    if (p.line != line || p.character != bytes) fail("UTF-8 column", at, p.character, size);
  }
}

// The text before a change that made text: characters at from replaced.
void rereadAfterChange(QStringView text) {
  static const QString kRemoved[] = {QString(), QStringLiteral("\r\n"), QStringLiteral("{loop table=\"a\"}"),
                                     QStringLiteral("}"), QStringLiteral("\"")};
  const qsizetype size = text.size();
  const qsizetype from = size ? qsizetype((quint64(size) * 2654435761u) % quint64(size + 1)) : 0;
  const qsizetype added = qMin<qsizetype>(size - from, qsizetype(size % 7));
  const QString& removed = kRemoved[size % 5];
  QString before = text.toString();
  before.replace(from, added, removed);
  const tpl::Reading whole = tpl::read(text);
  const tpl::Reading again = tpl::reread(tpl::read(before), text, from, removed.size(), added);
  if (again.tags != whole.tags || again.attributes != whole.attributes || again.variables != whole.variables ||
      again.keys != whole.keys || again.ignores != whole.ignores)
    fail("reading again differs from reading whole", from, from + added, size);
  LineIndex lines(before);
  lines.update(text, from, removed.size(), added);
  const LineIndex counted(text);
  if (lines.lineCount() != counted.lineCount()) fail("line count after an update", from, from + added, size);
  for (int l = 0; l < counted.lineCount(); ++l)
    if (lines.lineStart(l) != counted.lineStart(l) || lines.lineEnd(l) != counted.lineEnd(l))
      fail("line after an update", l, lines.lineStart(l), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = QString::fromUtf8(bytes);
  check(text);
  rereadAfterChange(text);

  // The bytes as UTF-16 code units, lone surrogates and all.
  QString units(qsizetype(size / 2), Qt::Uninitialized);
  if (!units.isEmpty()) std::memcpy(units.data(), data, size_t(units.size()) * 2);
  check(units);
  rereadAfterChange(units);

  const tpl::Decoded d = tpl::decodeTemplate(bytes);
  if (d.encoding.isEmpty()) {
    if (d.bad < 0 || d.bad >= qsizetype(size)) fail("the byte that fits no encoding", d.bad, d.bad, qsizetype(size));
  } else {
    check(d.text);
  }
  return 0;
}
