/*
 * Checks one template's tags for structure, quoting, names and vocabulary, and records the blocks
 * they form. A Checker walks the tags once in text order: checkTag reports a tag's own faults,
 * findDefiners notes which open block defines each record variable, and structure opens and closes
 * blocks, detecting crossings and stray {else}. After the walk, unclosed blocks, variable findings
 * and unknown names in ignore comments are added as further runs. Each run is already in text
 * order, so they are merged, and ignore comments then remove the findings they name. blocksAt
 * answers which blocks enclose an offset.
 */
#include "core/template/checker.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "core/letters.h"
#include "core/template/vocabulary.h"
#include "core/text.h"

namespace zt::tpl {

// The single list of checks, each with its name, severity, default state and --help text. Every
// name passed to report or on must appear here, since both dereference findCheck's result. Only
// unknown-field and unknown-variable are off by default.
const std::vector<CheckInfo>& checks() {
  static const std::vector<CheckInfo> all = {
      {"unclosed-block", Severity::Error, true, "a block that is opened and never closed"},
      {"unmatched-end", Severity::Error, true, "an end tag with no block of its kind open"},
      {"crossed-blocks", Severity::Error, true, "an end tag that closes its block while a block inside it is open"},
      {"else-outside-if", Severity::Error, true, "{else} outside an {if}, or twice in one"},
      {"unterminated-tag", Severity::Error, true, "a tag that is opened and never ends with }"},
      {"quote-ends-early", Severity::Error, true, "an attribute value whose quote closes before the value ends"},
      {"unclosed-quote", Severity::Error, true, "an attribute value whose quote never closes"},
      {"missing-include", Severity::Error, true, "an {include} whose file is not found, or that names none"},
      {"include-outside-root", Severity::Error, true,
       "an {include} that leads outside the template root (an absolute path, .. or a link); never looked up"},
      {"bad-variable", Severity::Error, true, "a loop or field variable that is no valid name"},
      {"encoding", Severity::Error, true, "a file that is neither UTF-8 nor GBK"},
      {"unknown-table", Severity::Warning, true, "a table that no loop reads"},
      {"unknown-attribute", Severity::Warning, true, "an attribute the table does not take"},
      {"unknown-function", Severity::Warning, true, "a function the templates do not have"},
      {"undefined-variable", Severity::Warning, true, "a record variable that no loop or foreach of the file defines"},
      {"unknown-check", Severity::Warning, true, "a name in an ignore comment that is no check"},
      {"unknown-field", Severity::Warning, false, "a field the record of that table or page variable does not have"},
      {"unknown-variable", Severity::Warning, false,
       "a variable that is neither the page's nor defined by a loop or a paging identifier"},
  };
  return all;
}

// A linear search for the exact name; null for any name not in checks().
const CheckInfo* findCheck(std::string_view name) {
  for (const CheckInfo& c : checks())
    if (name == c.name) return &c;
  return nullptr;
}

namespace {

std::string code(std::string_view s) { return concat({"`", s, "`"}); }
std::string tagCode(TagKind kind) { return code(concat({"{", tagWord(kind), "}"})); }

// Empty when nearest finds no candidate; otherwise a clause meant to be appended straight after a
// message, such as "; did you mean `loop`?".
std::string didYouMean(std::string_view name, const Strings& known) {
  const std::string n = nearest(name, known);
  return n.empty() ? std::string() : concat({"; did you mean ", code(n), "?"});
}

// check() builds one Checker per text and calls run once with that text's Reading; the Analysis it
// was given is filled in place.
class Checker {
 public:
  Checker(std::string_view text, const CheckOptions& options, Analysis& out)
      : text_(text),
        options_(options),
        a_(out),
        unknownFields_(on("unknown-field")),
        unknownVariables_(on("unknown-variable")) {}

  void run(Reading reading) {
    a_.reading = std::move(reading);
    const auto& tags = a_.reading.tags;
    // One slot per variable, where -1 means no open block defines it; filled only when
    // unknown-field is on.
    if (unknownFields_) definer_.assign(a_.reading.variables.size(), -1);
    auto byPlace = [](const Finding& x, const Finding& y) { return x.span.begin < y.span.begin; };
    // findDefiners runs before structure, so the variables of a tag that opens a block are
    // resolved against the blocks open before it, not against the block it opens.
    for (int i = 0; i < int(tags.size()); ++i) {
      const size_t before = a_.findings.size();
      checkTag(i);
      if (unknownFields_) findDefiners(i);
      structure(i);
      // A tag's own findings in the order of the text, and so all the tags'.
      if (a_.findings.size() - before > 1)
        std::stable_sort(a_.findings.begin() + std::ptrdiff_t(before), a_.findings.end(), byPlace);
    }
    // runs holds the end of each sorted run; the first run starts at 0. With runs {5,7,9,10}, the
    // merges join [0,5) with [5,7), then [0,7) with [7,9), then [0,9) with [9,10).
    std::vector<size_t> runs{a_.findings.size()};  // where each run in the order of the text ends
    // Left open, crossed ones too; not those whose opening tag never ended,
    // which that tag's finding tells already.
    for (int b = 0; b < int(a_.blocks.size()); ++b) {
      const Block& block = a_.blocks[size_t(b)];
      if (block.close >= 0 || !block.whole) continue;
      const Tag& open = tags[size_t(block.open)];
      report("unclosed-block", open.span,
             fill("%1 is never closed with %2", {tagCode(open.kind), tagCode(endOfBlock(open.kind))}));
    }
    runs.push_back(a_.findings.size());
    checkVariables();
    runs.push_back(a_.findings.size());
    checkIgnoreComments();
    // Each run is in the order of the text: merged, not sorted, the earlier
    // run first where two findings start at one place.
    runs.push_back(a_.findings.size());
    for (size_t r = 1; r < runs.size(); ++r)
      std::inplace_merge(a_.findings.begin(), a_.findings.begin() + std::ptrdiff_t(runs[r - 1]),
                         a_.findings.begin() + std::ptrdiff_t(runs[r]), byPlace);
    // This comes last, so every run, including the unknown-check findings just made, is subject to
    // the ignore comments.
    applyIgnoreComments();
  }

 private:
  // ignore wins over enable, so a check named in both is off; a check off by default needs enable.
  bool on(std::string_view name) const {
    if (options_.ignore.contains(name)) return false;
    return findCheck(name)->byDefault || options_.enable.contains(name);
  }

  // Drops findings of checks that are off and clamps the span so that 0 ≤ begin ≤ end ≤ size: {-3,
  // 500} in a 200-byte text becomes {0, 200}.
  void report(const char* name, Span span, std::string message) {
    if (!on(name)) return;
    const auto size = std::ptrdiff_t(text_.size());
    span.begin = std::clamp<std::ptrdiff_t>(span.begin, 0, size);
    span.end = std::clamp<std::ptrdiff_t>(span.end, span.begin, size);
    a_.findings.push_back({span, findCheck(name)->severity, name, std::move(message)});
  }

  // The lines, counted only when a finding or an ignore comment needs them.
  const LineIndex& lines() const {
    // The LineIndex is built on the first call only; lines_ is mutable so that const helpers can
    // build it.
    if (!lines_) lines_.emplace(text_);
    return *lines_;
  }
  // LineIndex counts from zero, so the +1 gives the line number a message shows.
  std::string lineOf(const Tag& t) const { return std::to_string(lines().lineOf(t.span.begin) + 1); }

  // ---- one tag ----------------------------------------------------------------

  std::string_view view(Span s) const { return a_.reading.view(s); }
  // A part of the text as a message shows it: past 100 UTF-16 units (as
  // editors count), cut to the whole characters of the first 99 and "…",
  // so that a name as long as the file is not copied into its finding.
  std::string str(Span s) const {
    const std::string_view v = view(s);
    if (v.size() <= 100) return std::string(v);
    // Characters of four bytes count two UTF-16 units and all others count one. cut keeps the byte
    // end of the last character that leaves the count at most 99. For 101 ASCII letters the loop
    // stops at 101 units with cut 99, so 99 letters and "…" are returned. Fifty three-byte
    // characters (150 bytes, 50 units) come back whole.
    std::ptrdiff_t at = 0, cut = 0, units = 0;
    while (at < std::ptrdiff_t(v.size()) && units <= 100) {
      const std::ptrdiff_t len = charLength(v, at);
      units += len == 4 ? 2 : 1;
      at += len;
      if (units <= 99) cut = at;
    }
    if (units <= 100) return std::string(v);
    return std::string(v.substr(0, size_t(cut))) + "…";
  }

  void checkTag(int index) {
    const Reading& r = a_.reading;
    const Tag& t = r.tags[size_t(index)];
    if (!t.terminated) {
      // Where it stops: a brace that starts something else, the line's end or the text's.
      const std::ptrdiff_t stop = t.span.end;
      // The tag's span ends where reading stopped: past the text, at a '{' that starts another
      // tag, or otherwise at the line's end.
      const char* where = stop >= std::ptrdiff_t(text_.size()) ? "the end of the text"
                          : text_[size_t(stop)] == '{'         ? "the next `{`"
                                                               : "the end of its line";
      report("unterminated-tag", t.span,
             fill("%1 is not closed with `}` before %2", {code(shortened(view(t.span), 30)), where}));
    }
    for (const Attribute& at : r.attributesOf(t)) {
      if (at.quoting != Quoting::EndsEarly && at.quoting != Quoting::Unclosed) continue;
      // A quote still open where the tag stops short is that tag's one fault.
      if (at.quoting == Quoting::Unclosed && !t.terminated) continue;
      // An attribute without a key (the tag's own value) is named by the tag's word.
      const std::string key = at.key.begin == at.key.end ? tagWord(t.kind) : str(at.key);
      if (at.quoting == Quoting::EndsEarly)
        report("quote-ends-early", {at.key.begin, at.rest.end},
               fill("the quote of %1 closes before %2: a quote inside a value must be the other kind",
                    {code(key), code(str(at.rest))}));
      else report("unclosed-quote", {at.key.begin, at.value.end}, fill("the quote of %1 never closes", {code(key)}));
    }
    for (const Variable& v : r.variablesOf(t))
      if (!v.valid) report("bad-variable", v.span, fill("%1 is no valid variable name", {code("$" + str(v.name))}));
    const Vocabulary& voc = vocabulary();
    switch (t.kind) {
      case TagKind::Loop: {
        const Attribute* tableAttr = r.attribute(t, "table");
        const Table* table = tableAttr ? voc.table(view(tableAttr->value)) : nullptr;
        // A missing table attribute is no finding, and a value whose quote never closes already
        // has its quote finding.
        if (tableAttr && !table && tableAttr->quoting != Quoting::Unclosed) {
          const std::string name = str(tableAttr->value);
          report("unknown-table", tableAttr->value,
                 fill("no table %1%2", {code(name), didYouMean(name, namesOf(voc.tables))}));
        }
        if (table) {
          for (const Attribute& at : r.attributesOf(t)) {
            // Keyless attributes are skipped; every keyed one must be an attribute of the table
            // found.
            if (at.key.begin == at.key.end || table->attribute(view(at.key))) continue;
            const std::string key = str(at.key);
            report("unknown-attribute", at.key,
                   fill("a loop over %1 takes no attribute %2%3",
                        {code(table->word.name), code(key), didYouMean(key, namesOf(table->attributes))}));
          }
        }
        checkAsName(t);
        break;
      }
      case TagKind::Sql: {
        for (const Attribute& at : r.attributesOf(t)) {
          // {sql} has no table, so its keys are matched with same against the one list of sql
          // attributes.
          if (at.key.begin == at.key.end || std::any_of(voc.sqlAttributes.begin(), voc.sqlAttributes.end(),
                                                        [&](const Word& w) { return same(w.name, view(at.key)); }))
            continue;
          const std::string key = str(at.key);
          report("unknown-attribute", at.key,
                 fill("{sql} takes no attribute %1%2", {code(key), didYouMean(key, namesOf(voc.sqlAttributes))}));
        }
        checkAsName(t);
        break;
      }
      case TagKind::Foreach:
        // The foreach variable name is judged only when its tag ended, since an unterminated tag
        // already has its own finding.
        if (t.named && !isVariableName(view(t.name)) && t.terminated)
          report("bad-variable", t.name, fill("%1 is no valid variable name", {code("$" + str(t.name))}));
        break;
      case TagKind::Fun:
        if (t.name.begin != t.name.end && !voc.function(view(t.name))) {
          const std::string name = str(t.name);
          report("unknown-function", t.name,
                 fill("no function %1%2", {code(name), didYouMean(name, namesOf(voc.functions))}));
        }
        break;
      case TagKind::Include: {
        // Nothing further is checked when the tag never ended, has no attributes, or its first
        // attribute's quote never closes. A name that is present but empty is reported as naming
        // no file.
        if (!t.terminated || !t.attributeCount || r.attributesOf(t).front().quoting == Quoting::Unclosed) break;
        if (t.name.begin == t.name.end) {
          report("missing-include", t.span, "`{include}` names no file");
          break;
        }
        // Without an include callback in the options, whether the file exists is not checked.
        if (!options_.include) break;
        switch (options_.include(std::string(view(t.name)))) {
          case IncludeLookup::Found: break;
          case IncludeLookup::Missing:
            report("missing-include", t.name, fill("the included file %1 is not found", {code(str(t.name))}));
            break;
          case IncludeLookup::Outside:
            report(
                "include-outside-root", t.name,
                fill("the included file %1 lies outside the template root; it is not looked up", {code(str(t.name))}));
            break;
        }
        break;
      }
      default: break;
    }
  }

  // Shared by loop and sql tags. A missing as attribute, or one whose quote never closes, gives no
  // finding here.
  void checkAsName(const Tag& t) {
    const Attribute* as = a_.reading.attribute(t, "as");
    if (as && as->quoting != Quoting::Unclosed && !isVariableName(view(as->value)))
      report("bad-variable", as->value, fill("as=\"%1\" names no valid variable", {str(as->value)}));
  }

  // ---- blocks -----------------------------------------------------------------

  const Tag& openTag(int block) const { return a_.reading.tags[size_t(a_.blocks[size_t(block)].open)]; }

  // The open blocks stand in two lists, in the order they opened: all of
  // them, and those whose opening tag ended (for crossing); and one stack
  // a kind, as an end tag closes the innermost open block of its kind. Each
  // block goes in and out once, whatever crosses.
  struct Links {
    int prev = -1, next = -1;            // among all open blocks
    int prevWhole = -1, nextWhole = -1;  // among the whole ones
  };

  // Loop, foreach and if each get a stack of their own; every other kind that opens a block shares
  // slot 3.
  static int kindSlot(TagKind kind) {
    switch (kind) {
      case TagKind::Loop: return 0;
      case TagKind::Foreach: return 1;
      case TagKind::If: return 2;
      default: return 3;
    }
  }

  // Blocks open in index order, so links_[b] is the entry just added. The new block becomes the
  // innermost and is linked after the previous innermost, in both lists when its tag ended.
  void openBlock(int b) {
    links_.emplace_back();
    Links& l = links_[size_t(b)];
    l.prev = innermost_;
    if (innermost_ >= 0) links_[size_t(innermost_)].next = b;
    innermost_ = b;
    if (a_.blocks[size_t(b)].whole) {
      l.prevWhole = innermostWhole_;
      if (innermostWhole_ >= 0) links_[size_t(innermostWhole_)].nextWhole = b;
      innermostWhole_ = b;
    }
    byKind_[kindSlot(openTag(b).kind)].push_back(b);
  }

  // Unlinks b from the middle of a list in constant time by joining its neighbours; if it was the
  // innermost, innermost_ falls back to its prev. With blocks 0, 1 and 2 open, closing 0 sets
  // block 1's prev to -1 and leaves innermost_ at 2. The pop relies on b being the top of its
  // kind's stack, as structure passes it.
  void closeBlock(int b) {
    const Links l = links_[size_t(b)];
    (l.next >= 0 ? links_[size_t(l.next)].prev : innermost_) = l.prev;
    if (l.prev >= 0) links_[size_t(l.prev)].next = l.next;
    if (a_.blocks[size_t(b)].whole) {
      (l.nextWhole >= 0 ? links_[size_t(l.nextWhole)].prevWhole : innermostWhole_) = l.prevWhole;
      if (l.prevWhole >= 0) links_[size_t(l.prevWhole)].nextWhole = l.nextWhole;
    }
    byKind_[kindSlot(openTag(b).kind)].pop_back();
  }

  void structure(int index) {
    const Tag& t = a_.reading.tags[size_t(index)];
    if (opensBlock(t.kind)) {
      Block b;
      b.open = index;
      // parent is the innermost open block at opening time, whether or not that block's tag ended.
      b.parent = innermost_;
      b.whole = t.terminated;
      if (t.kind == TagKind::Loop) {
        b.variable = loopVariable(a_.reading, t);
        b.source = loopTable(a_.reading, t);
      } else if (t.kind == TagKind::Sql) {
        b.variable = loopVariable(a_.reading, t);
        b.source = "sql";
      } else if (t.kind == TagKind::Foreach) {
        b.variable = t.named ? view(t.name) : std::string_view();
        b.source = foreachSource(t);
      }
      a_.blocks.push_back(b);
      const int added = int(a_.blocks.size()) - 1;
      openBlock(added);
      // Names are pushed in opening order, so the last open entry of a name is its innermost
      // defining block.
      if (unknownFields_ && !b.variable.empty()) defining_[b.variable].push_back(added);
      return;
    }
    if (t.kind == TagKind::Else) {
      // {else} must belong to the innermost open block, which must be an {if}. A second {else} is
      // reported and the first is kept.
      if (innermost_ >= 0 && openTag(innermost_).kind == TagKind::If) {
        Block& b = a_.blocks[size_t(innermost_)];
        if (b.elseTag >= 0)
          report("else-outside-if", t.span,
                 fill("a second `{else}` in the `{if}` of line %1", {lineOf(openTag(innermost_))}));
        else b.elseTag = index;
      } else if (innermost_ < 0) {
        report("else-outside-if", t.span, "`{else}` stands outside any `{if}`");
      } else {
        report("else-outside-if", t.span,
               fill("`{else}` stands in the %1 of line %2, not directly in an `{if}`",
                    {tagCode(openTag(innermost_).kind), lineOf(openTag(innermost_))}));
      }
      return;
    }
    if (!endsBlock(t.kind)) return;
    const TagKind kind = blockOfEnd(t.kind);
    const std::vector<int>& open = byKind_[kindSlot(kind)];
    if (open.empty()) {
      report("unmatched-end", t.span, fill("%1 closes no open %2", {tagCode(t.kind), tagCode(kind)}));
      return;
    }
    // The innermost open block of the end tag's kind. Indices grow with opening order, so a larger
    // innermostWhole_ means a whole block opened later is still open: in {loop}{if}{/loop}, the if
    // is crossed.
    const int target = open.back();
    // A whole block opened inside it and still open is crossed; one whose
    // opening tag never ended is told by that tag alone.
    if (innermostWhole_ > target) {
      const Tag& inner = openTag(innermostWhole_);
      report("crossed-blocks", t.span,
             fill("%1 closes the %2 of line %3 while the %4 of line %5 inside it is still open",
                  {tagCode(t.kind), tagCode(kind), lineOf(openTag(target)), tagCode(inner.kind), lineOf(inner)}));
    }
    // The crossed blocks inside stay open: their own end tags may follow.
    a_.blocks[size_t(target)].close = index;
    closeBlock(target);
  }

  // Whether the character at text[at] may stand in a source's name: a
  // letter, a number or _ (so that $lists， ends before the full-width comma).
  static bool isSourceChar(std::string_view text, std::ptrdiff_t& at) {
    const char c = text[size_t(at)];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      ++at;
      return true;
    }
    if ((unsigned char)c < 0x80) return false;
    return zt::isLetterOrNumber(nextChar(text, at));
  }

  // Keeps the text before the last " as", trimmed and with one leading $ dropped, then the longest
  // run of source characters: "$lists as $x" gives "lists", and "fields_info(11) as f" gives
  // "fields_info".
  std::string_view foreachSource(const Tag& t) const {
    // What stands before "as": $lists, or fields_info(11).
    std::string_view before = view(t.body);
    if (const size_t as = before.rfind(" as"); as != std::string_view::npos) before = before.substr(0, as);
    before = trimmed(before);
    if (before.starts_with('$')) before.remove_prefix(1);
    std::ptrdiff_t n = 0;
    for (std::ptrdiff_t at = 0; at < std::ptrdiff_t(before.size()) && isSourceChar(before, at);) n = at;
    return before.substr(0, size_t(n));
  }

  // ---- variables ----------------------------------------------------------------

  // The innermost open block that defines each record variable of a tag
  // (as blocksAt would find it), taken before the tag opens or closes any.
  void findDefiners(int index) {
    const Reading& r = a_.reading;
    const Tag& t = r.tags[size_t(index)];
    for (int v = t.firstVariable, end = t.firstVariable + t.variableCount; v < end; ++v) {
      const Variable& var = r.variables[size_t(v)];
      // Only valid variables with at least one key are looked up, since only those reach
      // checkField.
      if (!var.valid || !var.keyCount) continue;
      const auto it = defining_.find(view(var.name));
      if (it == defining_.end()) continue;
      std::vector<int>& blocks = it->second;
      // Closed blocks leave their name's list when next looked at.
      while (!blocks.empty() && a_.blocks[size_t(blocks.back())].close >= 0) blocks.pop_back();
      if (!blocks.empty()) definer_[size_t(v)] = blocks.back();
    }
  }

  void checkVariables() {
    const Reading& r = a_.reading;
    const Vocabulary& voc = vocabulary();
    // Sorted lists, searched by halves: hashing every name used costs more.
    std::vector<std::string_view> defined, paging;
    for (const Block& b : a_.blocks)
      if (!b.variable.empty() && (defined.empty() || !same(defined.back(), b.variable))) defined.push_back(b.variable);
    if (unknownVariables_)
      for (const Tag& t : r.tags)
        if (t.kind == TagKind::Loop)
          if (const Attribute* page = r.attribute(t, "page")) {
            const std::string_view value = view(page->value);
            // A paging identifier is the page value up to its first comma: page="p,10" gives "p",
            // and a value with no comma is taken whole.
            paging.push_back(value.substr(0, value.find(',')));
          }
    for (std::vector<std::string_view>* names : {&defined, &paging}) {
      // Both lists are sorted by before and deduplicated with same, so the binary searches in
      // holds must use before too.
      std::sort(names->begin(), names->end(), before);
      names->erase(std::unique(names->begin(), names->end(), same), names->end());
    }
    auto holds = [](const std::vector<std::string_view>& names, std::string_view name) {
      return std::binary_search(names.begin(), names.end(), name, before);
    };
    for (size_t i = 0; i < r.variables.size(); ++i) {
      const Variable& v = r.variables[i];
      if (!v.valid) continue;
      const std::string_view name = view(v.name);
      const PageVariable* page = voc.variable(name);
      // An indexed variable must come from the page or from a loop or foreach of this file; if
      // not, its field is not checked either. unknown-variable applies only to variables that are
      // not indexed.
      if (v.indexed && !page && !holds(defined, name)) {
        report("undefined-variable", v.span,
               fill("%1 is used, but no loop or foreach in this file defines it", {code("$" + str(v.name))}));
        continue;
      }
      if (unknownVariables_ && !v.indexed && !page && !holds(defined, name) && !holds(paging, name))
        report(
            "unknown-variable", v.span,
            fill("%1 is neither a variable of the page nor a paging identifier of a loop", {code("$" + str(v.name))}));
      if (v.keyCount && unknownFields_) checkField(v, page, definer_[i]);
    }
  }

  // With a defining block, the key is looked up in its loop table or foreach source; other blocks,
  // unknown sources and tables that take any field accept every key. Without one, the page
  // variable's fields decide, and a variable that is neither is left alone.
  void checkField(const Variable& v, const PageVariable* page, int b) {
    const Vocabulary& voc = vocabulary();
    const std::string_view key = a_.reading.firstKey(v);
    const Span keySpan = a_.reading.keys[size_t(v.firstKey)];
    if (b >= 0) {
      const Block& block = a_.blocks[size_t(b)];
      const Tag& open = openTag(b);
      const Table* table = open.kind == TagKind::Loop      ? voc.table(block.source)
                           : open.kind == TagKind::Foreach ? voc.foreachSource(block.source)
                                                           : nullptr;
      if (!table || table->anyField || table->field(key)) return;
      report("unknown-field", keySpan,
             fill("a record of %1 has no field %2%3",
                  {code(table->word.name), code(key), didYouMean(key, namesOf(table->fields))}));
      return;
    }
    if (!page || page->anyField || page->field(key)) return;
    report("unknown-field", keySpan,
           fill("%1 has no field %2%3", {code("$" + str(v.name)), code(key), didYouMean(key, namesOf(page->fields))}));
  }

  // ---- ignore comments ----------------------------------------------------------

  void checkIgnoreComments() {
    // Each name in each ignore comment must be a check; the span of the name itself is what gets
    // reported.
    for (const IgnoreComment& c : a_.reading.ignores)
      for (Span name : c.names)
        if (!findCheck(view(name))) {
          const std::string shown = str(name);
          report("unknown-check", name, fill("no check is named %1%2", {code(shown), didYouMean(shown, checkNames())}));
        }
  }

  static Strings checkNames() {
    Strings names;
    for (const CheckInfo& c : checks()) names.push_back(c.name);
    return names;
  }

  // A comment silences the checks it names on the line after its own: the
  // lines and names of all comments in one sorted list, searched by halves.
  void applyIgnoreComments() {
    // With no comments or no findings there is nothing to remove, and the LineIndex is not built.
    if (a_.reading.ignores.empty() || a_.findings.empty()) return;
    using Silenced = std::pair<int, std::string_view>;
    std::vector<Silenced> silenced;
    for (const IgnoreComment& c : a_.reading.ignores) {
      // The comment's last byte (its start when the span is empty) gives its zero-based line, and
      // +1 names the next one. A comment ending on index 4 silences findings that start on index 5
      // and carry a name it lists.
      const int line = lines().lineOf(std::max<std::ptrdiff_t>(c.span.begin, c.span.end - 1)) + 1;
      for (Span name : c.names) silenced.push_back({line, view(name)});
    }
    auto order = [](const Silenced& x, const Silenced& y) {
      return x.first != y.first ? x.first < y.first : before(x.second, y.second);
    };
    std::sort(silenced.begin(), silenced.end(), order);
    std::erase_if(a_.findings, [&](const Finding& f) {
      return std::binary_search(silenced.begin(), silenced.end(), Silenced{lines().lineOf(f.span.begin), f.name},
                                order);
    });
  }

  std::string_view text_;
  const CheckOptions& options_;
  Analysis& a_;
  // The checks off by default, looked up once: most runs leave them off.
  bool unknownFields_;
  bool unknownVariables_;
  mutable std::optional<LineIndex> lines_;
  std::vector<Links> links_;  // of every block, by its index
  int innermost_ = -1;        // the last block to open that is still open, or -1
  int innermostWhole_ = -1;   // the same among the whole ones
  // One stack of open block indices for each kindSlot, innermost last.
  std::vector<int> byKind_[4];
  // With unknown-field on: the blocks that define each name, innermost last
  // (closed ones taken out when next looked at), and the defining block of
  // each variable.
  std::unordered_map<std::string_view, std::vector<int>> defining_;
  std::vector<int> definer_;
};

}  // namespace

// Reads the text into tags and then checks that Reading.
Analysis analyse(std::string_view text, const CheckOptions& options) { return check(read(text), options); }

Analysis check(Reading reading, const CheckOptions& options) {
  Analysis a;
  // The text is taken before reading is moved into run, which uses this text for clamping and line
  // counting.
  const std::string_view text = reading.text;
  Checker(text, options, a).run(std::move(reading));
  return a;
}

// Linear over all blocks. A block holds the offsets from the end of its opening tag through the
// start of its closing tag, both inclusive, or to the end when it never closed. Matches come in
// opening order, so outer blocks come before inner ones.
std::vector<int> blocksAt(const Analysis& a, std::ptrdiff_t offset) {
  std::vector<int> inside;
  for (int i = 0; i < int(a.blocks.size()); ++i) {
    const Block& b = a.blocks[size_t(i)];
    const Tag& open = a.reading.tags[size_t(b.open)];
    const std::ptrdiff_t end =
        b.close >= 0 ? a.reading.tags[size_t(b.close)].span.begin : std::numeric_limits<std::ptrdiff_t>::max();
    if (offset >= open.span.end && offset <= end) inside.push_back(i);
  }
  return inside;
}

}  // namespace zt::tpl
