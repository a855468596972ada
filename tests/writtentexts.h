// Every generator's text with what the checker makes of it alone: what it
// leaves open, closes, defines and needs. The generators test places each
// where it belongs; the checker benchmark builds its pages of them.
#pragma once
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/headless.h"
#include "core/template/checker.h"

inline zt::tpl::CheckOptions everyCheck() {
  zt::tpl::CheckOptions o;
  for (const zt::tpl::CheckInfo& c : zt::tpl::checks()) o.enable.insert(c.name);
  return o;
}

struct Written {
  const zt::Generator* g = nullptr;
  bool second = false;
  // The text, kept by owner where it never moves: alone refers to it, and
  // copies of a Written share it.
  std::shared_ptr<const std::string> owner;
  std::string_view text;
  zt::tpl::Analysis alone;

  bool opens() const {
    for (const zt::tpl::Block& b : alone.blocks)
      if (b.close < 0) return true;
    return false;
  }
  // The kinds of the blocks it leaves open, innermost last.
  std::vector<zt::tpl::TagKind> openKinds() const {
    std::vector<zt::tpl::TagKind> kinds;
    for (const zt::tpl::Block& b : alone.blocks)
      if (b.close < 0) kinds.push_back(alone.reading.tags[size_t(b.open)].kind);
    return kinds;
  }
  bool closesOnly() const {
    if (alone.findings.empty()) return false;
    for (const zt::tpl::Finding& f : alone.findings)
      if (f.name != "unmatched-end") return false;
    return true;
  }
  // The record variables and paging identifiers it defines.
  std::set<std::string> variables() const {
    std::set<std::string> names;
    for (const zt::tpl::Block& b : alone.blocks) names.emplace(b.variable);
    for (const zt::tpl::Tag& t : alone.reading.tags)
      if (const zt::tpl::Attribute* page = alone.reading.attribute(t, "page");
          page && t.kind == zt::tpl::TagKind::Loop) {
        const std::string_view value = alone.reading.view(page->value);
        names.emplace(value.substr(0, value.find(',')));
      }
    return names;
  }
  // Whether it defines every one of names.
  bool defines(const std::set<std::string>& names) const {
    const std::set<std::string> mine = variables();
    return std::includes(mine.begin(), mine.end(), names.begin(), names.end());
  }
  // The variables it uses that it does not define itself.
  std::set<std::string> needs() const {
    std::set<std::string> names;
    for (const zt::tpl::Finding& f : alone.findings)
      if (f.name == "undefined-variable" || f.name == "unknown-variable")
        for (const zt::tpl::Variable& v : alone.reading.variables)
          if (v.span.begin == f.span.begin) names.emplace(alone.reading.view(v.name));
    return names;
  }
  bool sharesInputWith(const Written& other) const {
    const zt::Strings theirs = other.g->row->onClick.readNames();
    for (const std::string& name : g->row->onClick.readNames())
      if (std::find(theirs.begin(), theirs.end(), name) != theirs.end()) return true;
    return false;
  }
};

// Every generator's text as a window starts and over the valid second set;
// one written only because a required input was filled in is kept where
// it opens a loop, for the fields that belong in it.
inline std::vector<Written> writeAll() {
  std::vector<Written> all;
  for (zt::WrittenText& t : zt::writtenTexts()) {
    Written w{t.generator, t.second, std::make_shared<const std::string>(std::move(t.text)), {}, {}};
    w.text = *w.owner;
    w.alone = zt::tpl::analyse(w.text, everyCheck());
    if (t.filled && !w.opens()) continue;
    all.push_back(std::move(w));
  }
  return all;
}
