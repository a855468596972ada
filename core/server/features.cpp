#include "core/server/features.h"

#include <QSet>
#include <algorithm>

#include "core/headless.h"
#include "core/text.h"

namespace zt::lsp {

using namespace zt::tpl;

QString Markup::block(const QString& text) const {
  if (!markdown) return toUnixBreaks(text);
  QString fence = QStringLiteral("```");
  while (text.contains(fence)) fence += u'`';
  return fence + QStringLiteral("html\n") + toUnixBreaks(text) + u'\n' + fence;
}

QString documentBreak(const QString& text) {
  // Looked for by hand: a regular expression finds nothing in a text that
  // holds a lone surrogate.
  qsizetype at = 0;
  while (at < text.size() && text[at] != u'\r' && text[at] != u'\n') ++at;
  if (at == text.size()) return QStringLiteral("\n");
  if (text[at] == u'\n') return QStringLiteral("\n");
  return at + 1 < text.size() && text[at + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

QString withBreaks(const QString& text, const QString& brk) {
  const QString lf = toUnixBreaks(text);
  if (brk == u"\n") return lf;
  QString out = lf;
  out.replace(u'\n', brk);
  return out;
}

// A block holds what stands from the end of its opening tag to the start of
// its end tag, or to the end of the text without one, as blocksAt counts.
// The blocks stand in the order they open: the last that holds the offset
// is found going back from the last to open before it, which touches a few
// blocks where blocksAt goes through all of them.
namespace {
template <class Wanted>
int lastHolding(const Analysis& a, qsizetype at, Wanted wanted) {
  const auto& tags = a.reading.tags;
  const auto opened = std::partition_point(a.blocks.begin(), a.blocks.end(),
                                           [&](const Block& b) { return tags[size_t(b.open)].span.begin <= at; });
  for (int b = int(opened - a.blocks.begin()) - 1; b >= 0; --b) {
    const Block& block = a.blocks[size_t(b)];
    if (!wanted(block)) continue;
    if (at < tags[size_t(block.open)].span.end) continue;
    if (block.close < 0 || at <= tags[size_t(block.close)].span.begin) return b;
  }
  return -1;
}

bool holds(const Analysis& a, const Block& b, qsizetype at) {
  const auto& tags = a.reading.tags;
  return at >= tags[size_t(b.open)].span.end && (b.close < 0 || at <= tags[size_t(b.close)].span.begin);
}
}  // namespace

int recordBlock(const Analysis& a, qsizetype at, QStringView name) {
  return lastHolding(a, at,
                     [&](const Block& b) { return !b.variable.isEmpty() && (name.isEmpty() || b.variable == name); });
}

int innermostBlock(const Analysis& a, qsizetype at) {
  return lastHolding(a, at, [](const Block&) { return true; });
}

std::vector<int> recordBlocks(const Analysis& a, qsizetype at) {
  std::vector<int> out;
  for (int b = innermostBlock(a, at); b >= 0; b = a.blocks[size_t(b)].parent) {
    const Block& block = a.blocks[size_t(b)];
    if (block.variable.isEmpty() || !holds(a, block, at)) continue;
    if (std::none_of(out.begin(), out.end(), [&](int o) { return a.blocks[size_t(o)].variable == block.variable; }))
      out.push_back(b);
  }
  return out;
}

const Table* tableOf(const Analysis& a, int block) {
  const Block& b = a.blocks[size_t(block)];
  const TagKind kind = a.reading.tags[size_t(b.open)].kind;
  if (kind == TagKind::Loop) return vocabulary().table(b.source);
  if (kind == TagKind::Foreach) return vocabulary().foreachSource(b.source);
  return nullptr;
}

// The words are the vocabulary's, which stays where it is: each is known by
// its place, without making a key of its texts every time, and the entry is
// checked against the word.
Naming named(const Word& w) {
  struct Entry {
    Word word;
    Naming naming;
  };
  static QHash<const Word*, Entry> cache;
  auto it = cache.find(&w);
  if (it == cache.end() || it->word.name != w.name || it->word.writer != w.writer || it->word.own != w.own)
    it = cache.insert(&w, {w, naming(w)});
  return it->naming;
}

QString shownCaption(const QString& caption) { return oneLine(caption).trimmed(); }

QString describe(const Markup& m, const Naming& n) {
  QString s = m.strong(n.chinese);
  if (!n.page.isEmpty()) s += QStringLiteral(" — %1 › %2").arg(n.page, n.group);
  return s;
}

namespace {

// The inputs a field tag follows: the boxes that name a loop's record.
const QSet<QString>& variableBoxes() {
  static const QSet<QString> boxes = [] {
    QSet<QString> names;
    for (const Generator& g : generators())
      if (g.row->onClick.kind == Publishes::Field)
        for (const QString& n : g.row->onClick.readNames()) names.insert(n);
    return names;
  }();
  return boxes;
}

// A text the window writes for the record v, with that record named var:
// one that names no record of its own (no loop, foreach or sql), as the
// list page's field tags and the snippets used inside a loop are.
QString renamed(const QString& text, const QString& var) {
  if (var == u"v") return text;
  const Analysis a = analyse(text);
  if (std::any_of(a.blocks.begin(), a.blocks.end(), [](const Block& b) { return !b.variable.isEmpty(); })) return text;
  QString out;
  qsizetype at = 0;
  for (const Variable& v : a.reading.variables) {
    if (!v.valid || !v.indexed || a.reading.view(v.name) != u"v") continue;
    out += QStringView(text).sliced(at, v.name.begin - at);
    out += var;
    at = v.name.end;
  }
  if (at == 0) return text;
  out += QStringView(text).sliced(at);
  return out;
}

// The key of the one field of var a text is the tag of, or an empty text.
QString fieldKey(const QString& text, const QString& var) {
  const Reading r = read(text);
  if (r.tags.size() != 1 || r.tags[0].kind != TagKind::Value || r.variables.size() != 1) return {};
  const Variable& v = r.variables[0];
  if (!v.valid || !v.indexed || r.view(v.name) != var) return {};
  return r.firstKey(v).toString();
}

}  // namespace

Written& Written::get() {
  static Written w;
  return w;
}

const std::vector<QString>& Written::texts(const QString& var) {
  auto it = byVar_.find(var);
  if (it == byVar_.end()) {
    // The names come from the documents and back from clients in resolve:
    // a few dozen are kept, not every name ever seen (some 20 kB each).
    if (byVar_.size() >= kKept) byVar_.clear();
    it = byVar_.insert(var, make(var));
  }
  return it->texts;
}

const std::vector<SearchEntry>& Written::entries(const QString& var) {
  texts(var);
  return byVar_.find(var)->entries;
}

const std::vector<QString>& Written::fieldKeys(const QString& var) {
  texts(var);
  return byVar_.find(var)->keys;
}

const Generator* Written::writerOf(const QString& text) {
  if (fixed_.isEmpty())
    for (const Generator& g : generators())
      if (g.row->onClick.kind == Publishes::Fixed) fixed_.insert(preview(*g.row, PageValues(pages()[g.page])), &g);
  return fixed_.value(text);
}

Written::Set Written::make(const QString& var) {
  Set set;
  for (const Generator& g : generators()) {
    const PageSpec& page = pages()[g.page];
    PageValues values(page);
    bool follows = false;
    for (const QString& box : g.row->onClick.readNames())
      if (variableBoxes().contains(box)) follows = true;
    Outcome o = runGenerator(g, values);
    // A field tag takes the record of the loop around the cursor; a loop
    // of its own is not renamed after it.
    if (follows && !var.isEmpty() && o.warnings.isEmpty() && analyse(o.box).blocks.empty()) {
      for (const QString& box : g.row->onClick.readNames())
        if (variableBoxes().contains(box)) values.set(*findRow(page, box), var);
      o = runGenerator(g, values);
    }
    QString text = o.warnings.isEmpty() && o.copied ? o.box : QString();
    // One written for the record v whatever the inputs: named after the loop.
    if (!follows && !var.isEmpty()) text = renamed(text, var);
    set.keys.push_back(fieldKey(text, var.isEmpty() ? QStringLiteral("v") : var));
    set.texts.push_back(text);
    set.entries.push_back(
        {shownCaption(g.row->caption), g.row->name, shownCaption(g.group), shownCaption(page.caption), text});
  }
  return set;
}

}  // namespace zt::lsp
