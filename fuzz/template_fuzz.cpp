// libFuzzer target for the template reader and the checks. The bytes are
// read as UTF-8, as raw UTF-16 text and as a template file is decoded, and
// each text is read and checked with every check on, those off by default
// too. Any place outside the text, a block that points at no tag, or a
// finding located at a line or column that is not there aborts. Each text is
// also changed at a place its length chooses, and reading again only the
// lines the change touched must give what reading it whole gives, with the
// line index updated in place counting the same lines.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  const int lines = LineIndex(text).lineCount();
  for (const tpl::Located& l : tpl::locate(text, a.findings)) {
    const qsizetype line = l.start.line, column = l.start.column, endLine = l.end.line, endColumn = l.end.column;
    if (line < 1 || column < 1 || endLine < 1 || endColumn < 1) fail("line or column below 1", line, column, size);
    if (line > lines || endLine > lines) fail("line past the last", line, endLine, lines);
    if (endLine < line || (endLine == line && endColumn < column)) fail("end before start", column, endColumn, size);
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
