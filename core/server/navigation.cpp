/*
 * Answers hover, definition, outline, folding and quick-fix questions from the document's
 * analysis: the reading's tags, the blocks they form and the checker's findings. Each function
 * turns these into plain values with byte offsets into the document's text. hover and definition
 * start from the tag that tagAt finds under the offset, and return nothing where there is none.
 * symbols and folds walk the blocks, and fixes walks the findings that touch a range. Every
 * function reads a const Document and keeps no state of its own between calls.
 */
#include "core/server/navigation.h"

#include <algorithm>

#include "core/text.h"

namespace zt::lsp {

using namespace zt::tpl;

// Explains in stages, each tried only while value is still empty: a variable's field, then a
// loop's attribute or table, then a function, then the block an end tag closes; a generator's
// caption is put in front last.
std::optional<Hover> hover(const Document& d, std::ptrdiff_t at, const Markup& m) {
  const Analysis& a = d.analysis();
  const int i = tagAt(a, at);
  if (i < 0) return std::nullopt;
  const Reading& r = a.reading;
  const Tag& t = r.tags[size_t(i)];
  const Vocabulary& voc = vocabulary();
  // Lines are shown counted from 1, while the line index counts from 0.
  auto lineOf = [&](const Tag& tag) { return std::to_string(d.lines().lineOf(tag.span.begin) + 1); };
  std::string value;
  Span span = t.span;
  // A field of a record or of a page variable.
  for (const Variable& v : r.variablesOf(t)) {
    // A variable of zero length still answers at its first offset, because its end is taken as at
    // least begin + 1.
    if (!(at >= v.span.begin && at < std::max(v.span.end, v.span.begin + 1))) continue;
    span = v.span;
    const std::string name(r.view(v.name));
    const std::string_view key = r.firstKey(v);
    // A record block is looked for only for a valid variable; otherwise, or when none is found,
    // the name is tried as a page variable.
    const int b = v.valid ? recordBlock(a, v.span.begin, name) : -1;
    const PageVariable* page = voc.variable(name);
    if (b >= 0) {
      const Tag& open = r.tags[size_t(a.blocks[size_t(b)].open)];
      const Table* table = tableOf(a, b);
      const Word* field = table && v.keyCount ? table->field(key) : nullptr;
      value = field ? describe(m, named(*field)) + "\n\n" : std::string();
      // Without a key there is no field sentence, so only the sentence about where the record is
      // defined follows.
      if (v.keyCount)
        value += table ? fill("%1（%2）的字段 %3", {m.code(table->word.name), named(table->word).chinese, m.code(key)})
                       : fill("%1 的字段 %2", {m.code(a.blocks[size_t(b)].source), m.code(key)});
      value += fill("；%1 由第 %2 行的 %3 定义。", {m.code("$" + name), lineOf(open), m.code(r.view(open.span))});
    } else if (page) {
      const Word* field = v.keyCount ? page->field(key) : nullptr;
      value = field ? describe(m, named(*field)) + fill("\n\n页面变量 %1（%2）的字段 %3。",
                                                        {m.code("$" + name), named(page->word).chinese, m.code(key)})
                    : describe(m, named(page->word)) + fill("\n\n页面变量 %1。", {m.code("$" + name)});
    }
    // Only the first variable under the offset is tried; if it explains nothing, value stays empty
    // and the later stages run.
    break;
  }
  if (value.empty() && t.kind == TagKind::Loop) {
    const Table* table = voc.table(loopTable(r, t));
    for (const Attribute& attribute : r.attributesOf(t))
      if (table && attribute.key.contains(at))
        if (const Word* w = table->attribute(r.view(attribute.key))) {
          value = describe(m, named(*w)) + fill("\n\n循环属性 %1。", {m.code(w->name)});
          span = attribute.key;
        }
    // When no attribute key is under the offset, the loop's table itself is explained.
    if (value.empty() && table)
      value =
          describe(m, named(table->word)) +
          fill("\n\n循环读取表 %1，记录名 %2。", {m.code(table->word.name), m.code(concat({"$", loopVariable(r, t)}))});
  }
  if (value.empty() && t.kind == TagKind::Fun)
    if (const Word* f = voc.function(r.view(t.name)))
      value = describe(m, named(*f)) + fill("\n\n函数 %1。", {m.code(f->name)});
  if (value.empty() && endsBlock(t.kind))
    for (const Block& b : a.blocks)
      if (b.close == i) {
        const Tag& open = r.tags[size_t(b.open)];
        value = fill("结束第 %1 行的 %2。", {lineOf(open), m.code(r.view(open.span))});
      }
  // The caption stands alone or goes before the other text; a tag with variables that already has
  // an explanation gets no caption.
  if (const Generator* g = Written::get().writerOf(r.view(t.span)); g && (value.empty() || !t.variableCount))
    value = fill("%1 — %2 › %3", {m.strong(shownCaption(g->row->caption)),
                                  shownCaption(pages()[size_t(g->page)].caption), shownCaption(g->group)}) +
            (value.empty() ? std::string() : "\n\n" + value);
  if (value.empty()) return std::nullopt;
  return Hover{std::move(value), span.begin, span.end};
}

std::optional<Definition> definition(const Document& d, std::ptrdiff_t at) {
  const Analysis& a = d.analysis();
  const int i = tagAt(a, at);
  if (i < 0) return std::nullopt;
  const Tag& t = a.reading.tags[size_t(i)];
  // An include leads to a file only when the lookup reports Found; the target opens at offset 0.
  if (t.kind == TagKind::Include) {
    // Only a file inside the templates' root: never /etc/passwd or ../../x.
    const IncludeTarget target = d.include(a.reading.view(t.name));
    if (target.lookup != IncludeLookup::Found) return std::nullopt;
    return Definition{target.path, 0, 0};
  }
  auto location = [&](int tag) {
    const Span s = a.reading.tags[size_t(tag)].span;
    return Definition{{}, s.begin, s.end};
  };
  if (endsBlock(t.kind) || t.kind == TagKind::Else)
    for (const Block& b : a.blocks)
      if (b.close == i || b.elseTag == i) return location(b.open);
  // Unlike hover, a zero-length variable never matches here, because the offset must lie strictly
  // before its end.
  for (const Variable& v : a.reading.variablesOf(t))
    if (v.valid && at >= v.span.begin && at < v.span.end)
      if (const int b = recordBlock(a, v.span.begin, a.reading.view(v.name)); b >= 0)
        return location(a.blocks[size_t(b)].open);
  return std::nullopt;
}

std::vector<Symbol> symbols(const Document& d, bool nested) {
  const Analysis& a = d.analysis();
  const auto& tags = a.reading.tags;
  auto make = [&](const Block& b) {
    const Span open = tags[size_t(b.open)].span;
    Symbol s;
    s.name = shortened(a.reading.view(open), 60);
    s.from = s.selectionFrom = open.begin;
    s.selectionTo = open.end;
    // A block that is never closed reaches to the end of the text.
    s.to = b.close >= 0 ? tags[size_t(b.close)].span.end : std::ptrdiff_t(d.text().size());
    return s;
  };
  std::vector<Symbol> out;
  if (!nested) {
    out.reserve(a.blocks.size());
    for (const Block& b : a.blocks) out.push_back(make(b));
    return out;
  }
  // Built from the innermost out in one pass: a block opens after the one
  // it stands in. Past kDepth levels blocks stand beside each other, so that
  // no reader of the outline has to go deeper than that.
  constexpr int kDepth = 64;
  const int n = int(a.blocks.size());
  std::vector<int> depth(size_t(n), 0), under(size_t(n), -1);  // under: the symbol it goes in
  // A parent comes before its children in blocks, so its depth and under are already set. At depth
  // 64 the child takes the parent's under, giving it depth 63 + 1 = 64 again, so no symbol goes
  // deeper.
  for (int i = 0; i < n; ++i) {
    const int p = a.blocks[size_t(i)].parent;
    if (p < 0) continue;
    under[size_t(i)] = depth[size_t(p)] < kDepth ? p : under[size_t(p)];
    depth[size_t(i)] = under[size_t(i)] < 0 ? 0 : depth[size_t(under[size_t(i)])] + 1;
  }
  std::vector<std::vector<int>> kids(static_cast<size_t>(n));
  std::vector<int> outermost;
  for (int i = 0; i < n; ++i) (under[size_t(i)] < 0 ? outermost : kids[size_t(under[size_t(i)])]).push_back(i);
  std::vector<Symbol> built(static_cast<size_t>(n));
  // Walking from the last index back finishes each child before it is moved into its parent. The
  // kids lists are in increasing order, so children keep the text's order.
  for (int i = n - 1; i >= 0; --i) {
    const Block& b = a.blocks[size_t(i)];
    Symbol& s = built[size_t(i)];
    s = make(b);
    if (!b.variable.empty()) s.detail = concat({"$", b.variable});
    s.children.reserve(kids[size_t(i)].size());
    for (int k : kids[size_t(i)]) s.children.push_back(std::move(built[size_t(k)]));
  }
  out.reserve(outermost.size());
  for (int i : outermost) out.push_back(std::move(built[size_t(i)]));
  return out;
}

std::vector<Fold> folds(const Document& d) {
  const Analysis& a = d.analysis();
  std::vector<Fold> out;
  for (const Block& b : a.blocks) {
    if (b.close < 0) continue;
    const int first = d.lines().lineOf(a.reading.tags[size_t(b.open)].span.begin);
    const int last = d.lines().lineOf(a.reading.tags[size_t(b.close)].span.begin) - 1;  // the end tag stays in view
    if (last > first) out.push_back({first, last});
  }
  return out;
}

namespace {

// The name in "did you mean `name`" of a finding's message, or nothing.
std::optional<std::string_view> suggested(std::string_view message) {
  constexpr std::string_view kAsk = "did you mean `";
  // An empty pair of backquotes is skipped and the next ask is tried. An ask whose closing
  // backquote is missing ends the search.
  for (size_t at = message.find(kAsk); at != std::string_view::npos; at = message.find(kAsk, at + 1)) {
    const size_t from = at + kAsk.size();
    const size_t end = message.find('`', from);
    if (end == std::string_view::npos) return std::nullopt;
    if (end > from) return message.substr(from, end - from);
  }
  return std::nullopt;
}

}  // namespace

std::vector<Fix> fixes(const Document& d, std::ptrdiff_t from, std::ptrdiff_t to) {
  const Analysis& a = d.analysis();
  const std::string& text = d.text();
  const auto size = std::ptrdiff_t(text.size());
  const auto& tags = a.reading.tags;
  std::vector<Fix> out;
  // For each block, the first block opened after it that is never closed,
  // or -1: made once, when a block left open is to be mended.
  std::vector<int> nextOpen;
  for (int fi = 0; fi < int(a.findings.size()); ++fi) {
    const Finding& f = a.findings[size_t(fi)];
    // The bounds are inclusive, so a finding that ends exactly at from still counts.
    if (f.span.end < from || f.span.begin > to) continue;
    if (f.name == "unclosed-block") {
      // The block whose opening tag the finding stands at: they open in the text's order.
      const auto it = std::partition_point(a.blocks.begin(), a.blocks.end(), [&](const Block& b) {
        return tags[size_t(b.open)].span.begin < f.span.begin;
      });
      // Skipped when no block opens exactly at the finding, or when that block is closed.
      if (it == a.blocks.end() || tags[size_t(it->open)].span.begin != f.span.begin || it->close >= 0) continue;
      const Block& b = *it;
      const int index = int(it - a.blocks.begin());
      const Tag& open = tags[size_t(b.open)];
      const std::string endTag = concat({"{", tagWord(endOfBlock(open.kind)), "}"});
      // The end tag goes where the block around it ends, or at the end of the text.
      std::ptrdiff_t where = size;
      if (b.parent >= 0 && a.blocks[size_t(b.parent)].close >= 0)
        where = tags[size_t(a.blocks[size_t(b.parent)].close)].span.begin;
      // Certain only when no block opened inside it is still open there:
      // its end tag would cross that one; the innermost is mended first.
      if (nextOpen.empty()) {
        nextOpen.assign(a.blocks.size(), -1);
        // Filled backwards. With blocks 0 to 3 and only block 2 unclosed, nextOpen is 2 for blocks
        // 0 and 1, and -1 for blocks 2 and 3.
        for (int i = int(a.blocks.size()) - 2; i >= 0; --i)
          nextOpen[size_t(i)] = a.blocks[size_t(i) + 1].close < 0 ? i + 1 : nextOpen[size_t(i) + 1];
      }
      const int inner = nextOpen[size_t(index)];
      // An unclosed block opened before where lies inside this one. Inserting here first would
      // cross its end tag, so that block must be mended first.
      if (inner >= 0 && tags[size_t(a.blocks[size_t(inner)].open)].span.begin < where) continue;
      const std::string brk = documentBreak(text);
      const bool atLineStart = where == 0 || text[size_t(where) - 1] == '\n' || text[size_t(where) - 1] == '\r';
      // At the end of the text, a line break goes after the tag if the text already ends at a line
      // start, and before it otherwise. Anywhere else the end tag is inserted alone.
      out.push_back(
          {"插入 " + endTag, fi, where, where, where == size ? (atLineStart ? endTag + brk : brk + endTag) : endTag});
      continue;
    }
    // The suggested name replaces the finding's whole span.
    if (f.name == "unknown-table" || f.name == "unknown-attribute" || f.name == "unknown-function")
      if (const std::optional<std::string_view> name = suggested(f.message))
        out.push_back({concat({"改为 ", *name}), fi, f.span.begin, f.span.end, std::string(*name)});
  }
  return out;
}

}  // namespace zt::lsp
