#include "core/server/features.h"

#include <algorithm>
#include <set>

#include "core/headless.h"
#include "core/text.h"

namespace zt::lsp {

using namespace zt::tpl;

std::string_view trimmed(std::string_view s) {
  std::ptrdiff_t begin = 0, end = 0;
  bool seen = false;
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(s.size());) {
    const std::ptrdiff_t at = i;
    if (isBlank(nextChar(s, i))) continue;
    if (!seen) begin = at;
    seen = true;
    end = i;
  }
  return s.substr(size_t(begin), size_t(end - begin));
}

std::string Markup::block(std::string_view text) const {
  if (!markdown) return toUnixBreaks(text);
  std::string fence = "```";
  while (text.find(fence) != std::string_view::npos) fence += '`';
  return concat({fence, "html\n", toUnixBreaks(text), "\n", fence});
}

std::string documentBreak(std::string_view text) {
  const size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos || text[at] == '\n') return "\n";
  return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string withBreaks(std::string_view text, std::string_view brk) {
  std::string lf = toUnixBreaks(text);
  if (brk == "\n") return lf;
  return replaceAll(lf, "\n", brk);
}

// A block holds what stands from the end of its opening tag to the start of
// its end tag, or to the end of the text without one, as blocksAt counts.
// The blocks stand in the order they open: the last that holds the offset
// is found going back from the last to open before it, which touches a few
// blocks where blocksAt goes through all of them.
namespace {
template <class Wanted>
int lastHolding(const Analysis& a, std::ptrdiff_t at, Wanted wanted) {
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

bool holds(const Analysis& a, const Block& b, std::ptrdiff_t at) {
  const auto& tags = a.reading.tags;
  return at >= tags[size_t(b.open)].span.end && (b.close < 0 || at <= tags[size_t(b.close)].span.begin);
}
}  // namespace

int recordBlock(const Analysis& a, std::ptrdiff_t at, std::string_view name) {
  return lastHolding(a, at,
                     [&](const Block& b) { return !b.variable.empty() && (name.empty() || b.variable == name); });
}

int innermostBlock(const Analysis& a, std::ptrdiff_t at) {
  return lastHolding(a, at, [](const Block&) { return true; });
}

std::vector<int> recordBlocks(const Analysis& a, std::ptrdiff_t at) {
  std::vector<int> out;
  for (int b = innermostBlock(a, at); b >= 0; b = a.blocks[size_t(b)].parent) {
    const Block& block = a.blocks[size_t(b)];
    if (block.variable.empty() || !holds(a, block, at)) continue;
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

int tagAt(const Analysis& a, std::ptrdiff_t at) {
  // The tags stand in the text's order.
  const auto& tags = a.reading.tags;
  const auto after =
      std::upper_bound(tags.begin(), tags.end(), at, [](std::ptrdiff_t x, const Tag& t) { return x < t.span.begin; });
  if (after == tags.begin()) return -1;
  const int i = int(after - tags.begin()) - 1;
  return tags[size_t(i)].span.contains(at) ? i : -1;
}

std::string_view tagText(const Analysis& a, int tag) { return a.reading.view(a.reading.tags[size_t(tag)].span); }

// The words are the vocabulary's, which stays where it is: each is known by
// its place, without making a key of its texts every time, and the entry is
// checked against the word.
Naming named(const Word& w) {
  struct Entry {
    Word word;
    Naming naming;
  };
  static std::unordered_map<const Word*, Entry> cache;
  auto it = cache.find(&w);
  if (it == cache.end() || it->second.word.name != w.name || it->second.word.writer != w.writer ||
      it->second.word.own != w.own)
    it = cache.insert_or_assign(&w, Entry{w, naming(w)}).first;
  return it->second.naming;
}

std::string shownCaption(std::string_view caption) { return std::string(trimmed(oneLine(caption))); }

std::string describe(const Markup& m, const Naming& n) {
  std::string s = m.strong(n.chinese);
  if (!n.page.empty()) s += fill(" — %1 › %2", {n.page, n.group});
  return s;
}

namespace {

// The inputs a field tag follows: the boxes that name a loop's record.
const std::set<std::string>& variableBoxes() {
  static const std::set<std::string> boxes = [] {
    std::set<std::string> names;
    for (const Generator& g : generators())
      if (g.row->onClick.kind == Publishes::Field)
        for (const std::string& n : g.row->onClick.readNames()) names.insert(n);
    return names;
  }();
  return boxes;
}

// A text the window writes for the record v, with that record named var:
// one that names no record of its own (no loop, foreach or sql), as the
// list page's field tags and the snippets used inside a loop are.
std::string renamed(const std::string& text, const std::string& var) {
  if (var == "v") return text;
  const Analysis a = analyse(text);
  if (std::any_of(a.blocks.begin(), a.blocks.end(), [](const Block& b) { return !b.variable.empty(); })) return text;
  std::string out;
  std::ptrdiff_t at = 0;
  for (const Variable& v : a.reading.variables) {
    if (!v.valid || !v.indexed || a.reading.view(v.name) != "v") continue;
    out.append(text, size_t(at), size_t(v.name.begin - at));
    out += var;
    at = v.name.end;
  }
  if (at == 0) return text;
  out.append(text, size_t(at));
  return out;
}

// The key of the one field of var a text is the tag of, or an empty text.
std::string fieldKey(const std::string& text, const std::string& var) {
  const Reading r = read(text);
  if (r.tags.size() != 1 || r.tags[0].kind != TagKind::Value || r.variables.size() != 1) return {};
  const Variable& v = r.variables[0];
  if (!v.valid || !v.indexed || r.view(v.name) != var) return {};
  return std::string(r.firstKey(v));
}

}  // namespace

Written& Written::get() {
  static Written w;
  return w;
}

const Written::Set& Written::set(const std::string& var) {
  auto it = byVar_.find(var);
  if (it == byVar_.end()) {
    // The names come from the documents and back from clients in resolve:
    // a few dozen are kept, not every name ever seen (some 20 kB each).
    if (std::ptrdiff_t(byVar_.size()) >= kKept) byVar_.clear();
    it = byVar_.emplace(var, make(var)).first;
  }
  return it->second;
}

const std::vector<std::string>& Written::texts(const std::string& var) { return set(var).texts; }
const std::vector<SearchEntry>& Written::entries(const std::string& var) { return set(var).entries; }
const std::vector<std::string>& Written::fieldKeys(const std::string& var) { return set(var).keys; }

const Generator* Written::writerOf(std::string_view text) {
  if (!fixedMade_) {
    // Where two write the same text, the last one is named.
    for (const Generator& g : generators())
      if (g.row->onClick.kind == Publishes::Fixed) fixed_[preview(*g.row, PageValues(pages()[size_t(g.page)]))] = &g;
    fixedMade_ = true;
  }
  const auto it = fixed_.find(std::string(text));
  return it == fixed_.end() ? nullptr : it->second;
}

Written::Set Written::make(const std::string& var) {
  Set set;
  for (const Generator& g : generators()) {
    const PageSpec& page = pages()[size_t(g.page)];
    PageValues values(page);
    bool follows = false;
    for (const std::string& box : g.row->onClick.readNames())
      if (variableBoxes().count(box)) follows = true;
    Outcome o = runGenerator(g, values);
    // A field tag takes the record of the loop around the cursor; a loop
    // of its own is not renamed after it.
    if (follows && !var.empty() && o.warnings.empty() && analyse(o.box).blocks.empty()) {
      for (const std::string& box : g.row->onClick.readNames())
        if (variableBoxes().count(box)) values.set(*findRow(page, box), var);
      o = runGenerator(g, values);
    }
    std::string text = o.warnings.empty() && o.copied ? o.box : std::string();
    // One written for the record v whatever the inputs: named after the loop.
    if (!follows && !var.empty()) text = renamed(text, var);
    set.keys.push_back(fieldKey(text, var.empty() ? std::string("v") : var));
    set.entries.push_back(
        {shownCaption(g.row->caption), g.row->name, shownCaption(g.group), shownCaption(page.caption), text});
    set.texts.push_back(std::move(text));
  }
  return set;
}

}  // namespace zt::lsp
