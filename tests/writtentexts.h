// Every generator's text with what the checker makes of it alone: what it
// leaves open, closes, defines and needs. The generators test places each
// where it belongs; the checker benchmark builds its pages of them.
#pragma once
#include <QSet>

#include "core/headless.h"
#include "core/template/checker.h"

inline zt::tpl::CheckOptions everyCheck() {
  zt::tpl::CheckOptions o;
  for (const zt::tpl::CheckInfo& c : zt::tpl::checks()) o.enable.insert(QLatin1String(c.name));
  return o;
}

struct Written {
  const zt::Generator* g = nullptr;
  bool second = false;
  QString text;
  zt::tpl::Analysis alone;  // refers to text, which moves with it

  bool opens() const {
    for (const zt::tpl::Block& b : alone.blocks)
      if (b.close < 0) return true;
    return false;
  }
  // The kinds of the blocks it leaves open, innermost last.
  QList<zt::tpl::TagKind> openKinds() const {
    QList<zt::tpl::TagKind> kinds;
    for (const zt::tpl::Block& b : alone.blocks)
      if (b.close < 0) kinds << alone.reading.tags[size_t(b.open)].kind;
    return kinds;
  }
  bool closesOnly() const {
    if (alone.findings.empty()) return false;
    for (const zt::tpl::Finding& f : alone.findings)
      if (f.name != u"unmatched-end") return false;
    return true;
  }
  // The record variables and paging identifiers it defines.
  QSet<QString> variables() const {
    QSet<QString> names;
    for (const zt::tpl::Block& b : alone.blocks) names.insert(b.variable.toString());
    for (const zt::tpl::Tag& t : alone.reading.tags)
      if (const zt::tpl::Attribute* page = alone.reading.attribute(t, u"page");
          page && t.kind == zt::tpl::TagKind::Loop)
        names.insert(alone.reading.view(page->value).toString().section(u',', 0, 0));
    return names;
  }
  // The variables it uses that it does not define itself.
  QSet<QString> needs() const {
    QSet<QString> names;
    for (const zt::tpl::Finding& f : alone.findings)
      if (f.name == u"undefined-variable" || f.name == u"unknown-variable")
        for (const zt::tpl::Variable& v : alone.reading.variables)
          if (v.span.begin == f.span.begin) names.insert(alone.reading.view(v.name).toString());
    return names;
  }
  bool sharesInputWith(const Written& other) const {
    for (const QString& name : g->row->onClick.readNames())
      if (other.g->row->onClick.readNames().contains(name)) return true;
    return false;
  }
};

// Every generator's text as a window starts and over the valid second set;
// one written only because a required input was filled in is kept where
// it opens a loop, for the fields that belong in it.
inline std::vector<Written> writeAll() {
  std::vector<Written> all;
  for (const zt::WrittenText& t : zt::writtenTexts()) {
    Written w{t.generator, t.second, t.text, {}};
    w.alone = zt::tpl::analyse(w.text, everyCheck());
    if (t.filled && !w.opens()) continue;
    all.push_back(std::move(w));
  }
  return all;
}
