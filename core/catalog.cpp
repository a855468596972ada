/*
 * Builds the page tables from kPages on first use, checks them, and answers lookups over their
 * trees of rows. page() makes and checks one table on its own. pages() copies every page through
 * page() and checks them all together, so a name repeated across pages stops the program there.
 * generators() walks pages() for radio buttons and buttons that publish, and findGenerator()
 * searches that list; each Generator row points into the static vector pages() returns, which
 * never changes once built. findRow(), labelOf() and groupOf() search one page's rows depth first.
 */
#include "core/catalog.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/pages/pagelist.h"
#include "core/text.h"

namespace zt {

// checkPages() seeds its set of taken names with these, so no row or storage name may reuse one.
const Strings kFrameNames = {"主窗口", "分组框1", "标签1", "编辑框1", "按钮1", "按钮2", "选择夹1", "状态条1"};

namespace {

// Depth first, each row before its children. A Group row passes its own caption down as the group,
// and is itself visited with the group around it.
template <class F>
void walk(const std::vector<Row>& rows, const std::string& group, F&& visit) {
  for (const Row& r : rows) {
    visit(r, group);
    walk(r.children, r.kind == Kind::Group ? r.caption : group, visit);
  }
}

// A row's own name is tested before its children's, so the first match in document order wins.
const Row* findIn(const std::vector<Row>& rows, const std::string& name) {
  for (const Row& r : rows) {
    if (r.name == name) return &r;
    if (const Row* c = findIn(r.children, name)) return c;
  }
  return nullptr;
}

// The label of input, empty when it has none; nothing when input is not among rows.
std::optional<std::string> labelIn(const std::vector<Row>& rows, const std::string& input) {
  // The label is only the sibling directly before the input, and only if that sibling is a Label;
  // an input that stands first among its siblings has none. nullopt, unlike an empty string, tells
  // the caller to keep searching.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name == input) {
      if (rows[i].kind == Kind::Check) return rows[i].caption;
      return i > 0 && rows[i - 1].kind == Kind::Label ? rows[i - 1].caption : std::string();
    }
    if (auto inner = labelIn(rows[i].children, input)) return inner;
  }
  return std::nullopt;
}

// The control that gives what a handler reads as kind.
Kind inputKindOf(InputKind kind) {
  switch (kind) {
    case InputKind::Text: return Kind::Edit;
    case InputKind::Choice: return Kind::Combo;
    case InputKind::Checked: return Kind::Check;
  }
  // Reached only for a value outside the three named cases.
  return Kind::Edit;
}

const char* usedAs(InputKind kind) {
  switch (kind) {
    case InputKind::Text: return "a text";
    case InputKind::Choice: return "a list choice";
    case InputKind::Checked: return "a check state";
  }
  return "";
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Edit: return "an edit box";
    case Kind::Combo: return "a drop-down list";
    case Kind::Check: return "a check box";
    default: return "no input";
  }
}

void stopOnFaults(const std::vector<PageSpec>& tables) {
  const Strings faults = checkPages(tables);
  // Stops the program with every fault listed, one per line.
  if (!faults.empty()) fatal("The page tables have faults:\n" + join(faults, "\n"));
}

}  // namespace

std::string oneLineCaption(std::string_view caption) {
  const std::string line = oneLine(caption);
  const std::string_view text = line;
  // Whether a blank starts at at, moving at past it; a byte that is no
  // UTF-8 is no blank.
  const auto blankAt = [&](std::ptrdiff_t& at) {
    const std::ptrdiff_t from = at;
    const char32_t c = nextChar(text, at);
    // Only an ASCII blank, or one decoded from more than one byte, counts; a lone byte at 0x80 or
    // above that nextChar decodes is kept.
    return isBlank(c) && (c < 0x80 || at - from > 1);
  };
  std::ptrdiff_t start = 0, end = std::ptrdiff_t(text.size());
  // start ends up just past the last leading blank: for "  ab " it is 2.
  for (std::ptrdiff_t at = 0; at < end && blankAt(at);) start = at;
  // From the end: the last character starts at the last byte that is no
  // UTF-8 continuation byte.
  while (end > start) {
    std::ptrdiff_t from = end - 1;
    while (from > start && (static_cast<unsigned char>(text[size_t(from)]) & 0xC0) == 0x80) --from;
    std::ptrdiff_t at = from;
    // The character is trimmed only if it is a blank and decoding from its lead byte ends exactly
    // at end; otherwise trimming stops. For "  ab " end drops from 5 to 4, and the result is "ab".
    if (!blankAt(at) || at != end) break;
    end = from;
  }
  return std::string(text.substr(size_t(start), size_t(end - start)));
}

bool isInput(const Row& row) { return row.kind == Kind::Edit || row.kind == Kind::Check || row.kind == Kind::Combo; }

const Row* findRow(const PageSpec& page, const std::string& name) { return findIn(page.rows, name); }

std::string groupOf(const PageSpec& page, const std::string& control) {
  std::string found;
  walk(page.rows, {}, [&](const Row& r, const std::string& group) {
    // found is overwritten on each match, so a name used twice yields the group of the last one;
    // no match leaves it empty.
    if (r.name == control) found = oneLineCaption(group);
  });
  return found;
}

std::string labelOf(const PageSpec& page, const std::string& input) {
  return labelIn(page.rows, input).value_or(std::string());
}

Strings checkPages(const std::vector<PageSpec>& all) {
  Strings faults;
  std::unordered_set<std::string> seen(kFrameNames.begin(), kFrameNames.end());
  auto claim = [&](const std::string& name, const std::string& where) {
    if (name.empty()) return;
    // Empty names are never claimed. Storage names share the set with control names, so a storage
    // box may not reuse a control's name.
    if (!seen.insert(name).second) faults.push_back(fill("%1: the name %2 is used twice", {where, name}));
  };
  for (const PageSpec& page : all) {
    walk(page.rows, {}, [&](const Row& r, const std::string&) {
      claim(r.name, page.caption);
      claim(r.onClick.storage, page.caption);
      // A name the handler uses must be a control of its own page, of the
      // kind the use needs; returns that control when it is.
      auto expect = [&](std::string_view uses, const std::string& name, bool (*fits)(const Row&),
                        std::string_view kind) -> const Row* {
        // findRow searches the whole page, so a handler may name a control in any group of its own
        // page, but none on another page.
        const Row* found = findRow(page, name);
        if (found && fits(*found)) return found;
        faults.push_back(found
                             ? fill("%1: %2 %3 %4, which is no %5", {page.caption, r.name, uses, name, kind})
                             : fill("%1: %2 %3 %4, which the page does not have", {page.caption, r.name, uses, name}));
        return nullptr;
      };
      for (const InputUse& read : r.onClick.reads) {
        const Row* input = expect("reads", read.name, isInput, "input");
        if (input && input->kind != inputKindOf(read.kind))
          faults.push_back(fill("%1: %2 reads %3 as %4, which is %5",
                                {page.caption, r.name, read.name, usedAs(read.kind), kindName(input->kind)}));
      }
      if (const TabTurn& turn = r.onClick.turn; !turn.tabs.empty()) {
        const Row* tabs = expect(
            "turns", turn.tabs, [](const Row& t) { return t.kind == Kind::Tabs; }, "tab control");
        // The index must lie in [0, number of pages): for a tab control with 3 pages, turning to
        // page 3 is a fault.
        if (tabs && (turn.index < 0 || turn.index >= int(tabs->children.size())))
          faults.push_back(fill("%1: %2 turns %3 to page %4, which it does not have",
                                {page.caption, r.name, turn.tabs, std::to_string(turn.index)}));
      }
    });
  }
  return faults;
}

int pageCount() { return int(std::size(kPages)); }

std::string pageCaption(int index) { return kPages[index].caption; }

const PageSpec& page(int index) {
  // One slot per page, filled on the first request and kept for the program's life.
  static std::unique_ptr<const PageSpec> made[std::size(kPages)];
  if (!made[index]) {
    auto table = std::make_unique<const PageSpec>(kPages[index].table());
    // The caption kPages gives the page must match the caption in the table the page builds.
    if (table->caption != pageCaption(index))
      fatal(fill("Page %1 is captioned %2 in its table", {std::to_string(index), table->caption}));
    stopOnFaults({*table});
    made[index] = std::move(table);
  }
  return *made[index];
}

const std::vector<PageSpec>& pages() {
  static const std::vector<PageSpec> all = [] {
    std::vector<PageSpec> tables;
    // Copies of each page's table, which page() has already checked on its own.
    for (int i = 0; i < pageCount(); ++i) tables.push_back(page(i));
    stopOnFaults(tables);  // names twice across pages
    return tables;
  }();
  return all;
}

const std::vector<Generator>& generators() {
  static const std::vector<Generator> all = [] {
    std::vector<Generator> list;
    const auto& ps = pages();
    for (int i = 0; i < int(ps.size()); ++i) {
      walk(ps[i].rows, {}, [&](const Row& r, const std::string& group) {
        // Only radio buttons and buttons whose handler is set and publishes something become
        // generators; they are listed in tab order, then depth first within each page.
        if ((r.kind == Kind::Radio || r.kind == Kind::Button) && r.onClick && r.onClick.kind != Publishes::Nothing)
          list.push_back({&r, i, group});
      });
    }
    return list;
  }();
  return all;
}

const Generator* findGenerator(const std::string& name) {
  // The first match; pages() refuses a name used twice, so a non-empty name belongs to at most one
  // generator.
  for (const Generator& g : generators())
    if (g.row->name == name) return &g;
  return nullptr;
}

}  // namespace zt
