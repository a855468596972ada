#include "core/template/checker.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/template/vocabulary.h"
#include "core/text.h"

namespace zt::tpl {

const std::vector<CheckInfo>& checks() {
  static const std::vector<CheckInfo> all = {
      {"unclosed-block", Severity::Error, true, "a block that is opened and never closed"},
      {"unmatched-end", Severity::Error, true, "an end tag with no block of its kind open"},
      {"crossed-blocks", Severity::Error, true, "an end tag that closes its block while a block inside it is open"},
      {"else-outside-if", Severity::Error, true, "{else} outside an {if}, or twice in one"},
      {"unterminated-tag", Severity::Error, true, "a tag that is opened and never ends with }"},
      {"quote-ends-early", Severity::Error, true, "an attribute value whose quote closes before the value ends"},
      {"unclosed-quote", Severity::Error, true, "an attribute value whose quote never closes"},
      {"missing-include", Severity::Error, true, "an {include} whose file is not found"},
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

const CheckInfo* findCheck(QStringView name) {
  for (const CheckInfo& c : checks())
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

namespace {

QString code(const QString& s) { return QStringLiteral("`%1`").arg(s); }
QString tagCode(TagKind kind) { return code(QStringLiteral("{%1}").arg(tagWord(kind))); }

QString didYouMean(const QString& name, const QStringList& known) {
  const QString n = nearest(name, known);
  return n.isEmpty() ? QString() : QStringLiteral("; did you mean %1?").arg(code(n));
}

class Checker {
 public:
  Checker(QStringView text, const CheckOptions& options, Analysis& out)
      : text_(text),
        options_(options),
        a_(out),
        unknownFields_(on("unknown-field")),
        unknownVariables_(on("unknown-variable")) {}

  void run() {
    a_.reading = read(text_);
    const auto& tags = a_.reading.tags;
    for (int i = 0; i < int(tags.size()); ++i) {
      checkTag(i);
      structure(i);
    }
    for (int open : stack_)
      report("unclosed-block", tags[size_t(a_.blocks[size_t(open)].open)].span,
             QStringLiteral("%1 is never closed with %2")
                 .arg(tagCode(tags[size_t(a_.blocks[size_t(open)].open)].kind),
                      tagCode(endOfBlock(tags[size_t(a_.blocks[size_t(open)].open)].kind))));
    checkVariables();
    checkIgnoreComments();
    applyIgnoreComments();
    std::stable_sort(a_.findings.begin(), a_.findings.end(),
                     [](const Finding& x, const Finding& y) { return x.span.begin < y.span.begin; });
  }

 private:
  bool on(const char* name) const {
    const QString n = QLatin1String(name);
    if (options_.ignore.contains(n)) return false;
    return findCheck(n)->byDefault || options_.enable.contains(n);
  }

  void report(const char* name, Span span, const QString& message) {
    if (!on(name)) return;
    span.begin = qBound<qsizetype>(0, span.begin, text_.size());
    span.end = qBound<qsizetype>(span.begin, span.end, text_.size());
    const QString n = QLatin1String(name);
    a_.findings.push_back({span, findCheck(n)->severity, n, message});
  }

  // The lines, counted only when a finding or an ignore comment needs them.
  const LineIndex& lines() const {
    if (!lines_) lines_.emplace(text_);
    return *lines_;
  }
  int lineOf(const Tag& t) const { return lines().lineOf(t.span.begin) + 1; }

  // ---- one tag ----------------------------------------------------------------

  void checkTag(int index) {
    const Tag& t = a_.reading.tags[size_t(index)];
    if (!t.terminated) {
      report("unterminated-tag", t.span,
             QStringLiteral("%1 is never closed with `}`")
                 .arg(code(shortened(text_.sliced(t.span.begin, t.span.end - t.span.begin).toString(), 30))));
    }
    for (const Attribute& at : t.attributes) {
      const QString key = at.key.isEmpty() ? tagWord(t.kind) : at.key;
      if (at.quoting == Quoting::EndsEarly)
        report("quote-ends-early", {at.keySpan.begin, at.rest.end},
               QStringLiteral("the quote of %1 closes before %2: a quote inside a value must be the other kind")
                   .arg(code(key), code(text_.sliced(at.rest.begin, at.rest.end - at.rest.begin).toString())));
      else if (at.quoting == Quoting::Unclosed)
        report("unclosed-quote", {at.keySpan.begin, at.valueSpan.end},
               QStringLiteral("the quote of %1 never closes").arg(code(key)));
    }
    for (const Variable& v : t.variables)
      if (!v.valid)
        report("bad-variable", v.span,
               QStringLiteral("%1 is no valid variable name").arg(code(QStringLiteral("$") + v.name)));
    const Vocabulary& voc = vocabulary();
    switch (t.kind) {
      case TagKind::Loop: {
        const Attribute* tableAttr = nullptr;
        for (const Attribute& at : t.attributes)
          if (at.key == u"table") tableAttr = &at;
        const Table* table = tableAttr ? voc.table(tableAttr->value) : nullptr;
        if (tableAttr && !table && tableAttr->quoting != Quoting::Unclosed)
          report("unknown-table", tableAttr->valueSpan,
                 QStringLiteral("no table %1%2")
                     .arg(code(tableAttr->value), didYouMean(tableAttr->value, namesOf(voc.tables))));
        if (table) {
          for (const Attribute& at : t.attributes) {
            if (at.key.isEmpty() || table->attribute(at.key)) continue;
            report("unknown-attribute", at.keySpan,
                   QStringLiteral("a loop over %1 takes no attribute %2%3")
                       .arg(code(table->word.name), code(at.key), didYouMean(at.key, namesOf(table->attributes))));
          }
        }
        checkAsName(t);
        break;
      }
      case TagKind::Sql: {
        for (const Attribute& at : t.attributes) {
          if (at.key.isEmpty() || std::any_of(voc.sqlAttributes.begin(), voc.sqlAttributes.end(),
                                              [&](const Word& w) { return w.name == at.key; }))
            continue;
          report("unknown-attribute", at.keySpan,
                 QStringLiteral("{sql} takes no attribute %1%2")
                     .arg(code(at.key), didYouMean(at.key, namesOf(voc.sqlAttributes))));
        }
        checkAsName(t);
        break;
      }
      case TagKind::Foreach:
        if (!t.name.isNull() && !isVariableName(t.name) && t.terminated)
          report("bad-variable", t.nameSpan,
                 QStringLiteral("%1 is no valid variable name").arg(code(QStringLiteral("$") + t.name)));
        break;
      case TagKind::Fun:
        if (!t.name.isEmpty() && !voc.function(t.name))
          report("unknown-function", t.nameSpan,
                 QStringLiteral("no function %1%2").arg(code(t.name), didYouMean(t.name, namesOf(voc.functions))));
        break;
      case TagKind::Include:
        if (options_.includeExists && !t.name.isEmpty() && t.terminated && !t.attributes.empty() &&
            t.attributes.front().quoting != Quoting::Unclosed && !options_.includeExists(t.name))
          report("missing-include", t.nameSpan, QStringLiteral("the included file %1 is not found").arg(code(t.name)));
        break;
      default: break;
    }
  }

  void checkAsName(const Tag& t) {
    for (const Attribute& at : t.attributes)
      if (at.key == u"as" && at.quoting != Quoting::Unclosed && !isVariableName(at.value))
        report("bad-variable", at.valueSpan, QStringLiteral("as=\"%1\" names no valid variable").arg(at.value));
  }

  // ---- blocks -----------------------------------------------------------------

  const Tag& openTag(int block) const { return a_.reading.tags[size_t(a_.blocks[size_t(block)].open)]; }

  void structure(int index) {
    const Tag& t = a_.reading.tags[size_t(index)];
    if (opensBlock(t.kind)) {
      Block b;
      b.open = index;
      b.parent = stack_.empty() ? -1 : stack_.back();
      if (t.kind == TagKind::Loop) {
        b.variable = loopVariable(t);
        b.source = loopTable(t);
      } else if (t.kind == TagKind::Sql) {
        b.variable = loopVariable(t);
        b.source = QStringLiteral("sql");
      } else if (t.kind == TagKind::Foreach) {
        b.variable = t.name;
        b.source = foreachSource(t);
      }
      a_.blocks.push_back(b);
      stack_.push_back(int(a_.blocks.size()) - 1);
      return;
    }
    if (t.kind == TagKind::Else) {
      if (!stack_.empty() && openTag(stack_.back()).kind == TagKind::If) {
        Block& b = a_.blocks[size_t(stack_.back())];
        if (b.elseTag >= 0)
          report("else-outside-if", t.span,
                 QStringLiteral("a second `{else}` in the `{if}` of line %1").arg(lineOf(openTag(stack_.back()))));
        else b.elseTag = index;
      } else if (stack_.empty()) {
        report("else-outside-if", t.span, QStringLiteral("`{else}` stands outside any `{if}`"));
      } else {
        report("else-outside-if", t.span,
               QStringLiteral("`{else}` stands in the %1 of line %2, not directly in an `{if}`")
                   .arg(tagCode(openTag(stack_.back()).kind))
                   .arg(lineOf(openTag(stack_.back()))));
      }
      return;
    }
    if (!endsBlock(t.kind)) return;
    const TagKind kind = blockOfEnd(t.kind);
    int at = int(stack_.size()) - 1;
    while (at >= 0 && openTag(stack_[size_t(at)]).kind != kind) --at;
    if (at < 0) {
      report("unmatched-end", t.span, QStringLiteral("%1 closes no open %2").arg(tagCode(t.kind), tagCode(kind)));
      return;
    }
    if (at != int(stack_.size()) - 1) {
      const Tag& inner = openTag(stack_.back());
      report("crossed-blocks", t.span,
             QStringLiteral("%1 closes the %2 of line %3 while the %4 of line %5 inside it is still open")
                 .arg(tagCode(t.kind), tagCode(kind))
                 .arg(lineOf(openTag(stack_[size_t(at)])))
                 .arg(tagCode(inner.kind))
                 .arg(lineOf(inner)));
    }
    // The crossed blocks inside stay open: their own end tags may follow.
    a_.blocks[size_t(stack_[size_t(at)])].close = index;
    stack_.erase(stack_.begin() + at);
  }

  QString foreachSource(const Tag& t) const {
    // What stands before "as": $lists, or fields_info(11).
    QStringView before = text_.sliced(t.body.begin, t.body.end - t.body.begin);
    if (const qsizetype as = before.lastIndexOf(u" as"); as >= 0) before = before.first(as);
    before = before.trimmed();
    if (before.startsWith(u'$')) before = before.sliced(1);
    qsizetype n = 0;
    while (n < before.size() && (before[n].isLetterOrNumber() || before[n] == u'_')) ++n;
    return before.first(n).toString();
  }

  // ---- variables ----------------------------------------------------------------

  // The innermost block at offset that defines name, or -1.
  int definingBlock(qsizetype offset, const QString& name) const {
    int found = -1;
    for (int b : blocksAt(a_, offset))
      if (a_.blocks[size_t(b)].variable == name) found = b;
    return found;
  }

  void checkVariables() {
    const Vocabulary& voc = vocabulary();
    // Sorted lists, searched by halves: hashing every name used costs more.
    std::vector<QString> defined, paging;
    for (const Block& b : a_.blocks)
      if (!b.variable.isEmpty() && (defined.empty() || defined.back() != b.variable)) defined.push_back(b.variable);
    for (const Tag& t : a_.reading.tags)
      for (const Attribute& at : t.attributes)
        if (t.kind == TagKind::Loop && at.key == u"page") paging.push_back(at.value.section(u',', 0, 0));
    for (std::vector<QString>* names : {&defined, &paging}) {
      std::sort(names->begin(), names->end());
      names->erase(std::unique(names->begin(), names->end()), names->end());
    }
    auto holds = [](const std::vector<QString>& names, const QString& name) {
      return std::binary_search(names.begin(), names.end(), name);
    };
    for (const Tag& t : a_.reading.tags) {
      for (const Variable& v : t.variables) {
        if (!v.valid) continue;
        const PageVariable* page = voc.variable(v.name);
        if (v.indexed && !page && !holds(defined, v.name)) {
          report("undefined-variable", v.span,
                 QStringLiteral("%1 is used, but no loop or foreach in this file defines it")
                     .arg(code(QStringLiteral("$") + v.name)));
          continue;
        }
        if (unknownVariables_ && !v.indexed && !page && !holds(defined, v.name) && !holds(paging, v.name))
          report("unknown-variable", v.span,
                 QStringLiteral("%1 is neither a variable of the page nor a paging identifier of a loop")
                     .arg(code(QStringLiteral("$") + v.name)));
        if (!v.keys.isEmpty() && unknownFields_) checkField(v, page);
      }
    }
  }

  void checkField(const Variable& v, const PageVariable* page) {
    const Vocabulary& voc = vocabulary();
    const QString& key = v.keys.front();
    const int b = definingBlock(v.span.begin, v.name);
    if (b >= 0) {
      const Block& block = a_.blocks[size_t(b)];
      const Tag& open = openTag(b);
      const Table* table = open.kind == TagKind::Loop      ? voc.table(block.source)
                           : open.kind == TagKind::Foreach ? voc.foreachSource(block.source)
                                                           : nullptr;
      if (!table || table->anyField || table->field(key)) return;
      report("unknown-field", v.keySpans.front(),
             QStringLiteral("a record of %1 has no field %2%3")
                 .arg(code(table->word.name), code(key), didYouMean(key, namesOf(table->fields))));
      return;
    }
    if (!page || page->anyField || page->field(key)) return;
    report("unknown-field", v.keySpans.front(),
           QStringLiteral("%1 has no field %2%3")
               .arg(code(QStringLiteral("$") + v.name), code(key), didYouMean(key, namesOf(page->fields))));
  }

  // ---- ignore comments ----------------------------------------------------------

  void checkIgnoreComments() {
    for (const IgnoreComment& c : a_.reading.ignores)
      for (size_t i = 0; i < size_t(c.names.size()); ++i)
        if (!findCheck(c.names.at(qsizetype(i))))
          report("unknown-check", c.nameSpans[i],
                 QStringLiteral("no check is named %1%2")
                     .arg(code(c.names[qsizetype(i)]), didYouMean(c.names[qsizetype(i)], checkNames())));
  }

  static QStringList checkNames() {
    QStringList names;
    for (const CheckInfo& c : checks()) names << QLatin1String(c.name);
    return names;
  }

  // A comment silences the checks it names on the line after its own.
  void applyIgnoreComments() {
    if (a_.reading.ignores.empty()) return;
    std::vector<std::pair<int, QStringList>> silenced;
    for (const IgnoreComment& c : a_.reading.ignores)
      silenced.push_back({lines().lineOf(qMax<qsizetype>(c.span.begin, c.span.end - 1)) + 1, c.names});
    std::erase_if(a_.findings, [&](const Finding& f) {
      const int line = lines().lineOf(f.span.begin);
      for (const auto& [l, names] : silenced)
        if (l == line && names.contains(f.name)) return true;
      return false;
    });
  }

  QStringView text_;
  const CheckOptions& options_;
  Analysis& a_;
  // The checks off by default, looked up once: most runs leave them off.
  bool unknownFields_;
  bool unknownVariables_;
  mutable std::optional<LineIndex> lines_;
  std::vector<int> stack_;  // open blocks, innermost last
};

}  // namespace

Analysis analyse(QStringView text, const CheckOptions& options) {
  Analysis a;
  Checker(text, options, a).run();
  return a;
}

std::vector<int> blocksAt(const Analysis& a, qsizetype offset) {
  std::vector<int> inside;
  for (int i = 0; i < int(a.blocks.size()); ++i) {
    const Block& b = a.blocks[size_t(i)];
    const Tag& open = a.reading.tags[size_t(b.open)];
    const qsizetype end =
        b.close >= 0 ? a.reading.tags[size_t(b.close)].span.begin : std::numeric_limits<qsizetype>::max();
    if (offset >= open.span.end && offset <= end) inside.push_back(i);
  }
  return inside;
}

}  // namespace zt::tpl
