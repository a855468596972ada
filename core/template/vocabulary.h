#pragma once
// The words of the template language as the generators write them: the
// tables a loop reads with the attributes each takes and the fields of its
// records, the page's own variables, the functions and the blocks. Each
// word names the control that writes it; that control's caption (or the
// label of the input) is the word's Chinese name, so the names stay those
// the window shows.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/template/reader.h"
#include "core/text.h"

namespace zt::tpl {

struct Word {
  std::string name;    // as written in a tag: "title", "limit", "article"
  std::string writer;  // objectName of the control or input that writes it; empty: none of its own
  std::string own;     // the Chinese name where no control names it
};

// Finds a word of a list by its name, among those of its length in bytes
// only: the checker looks up every name it reads.
class NameIndex {
 public:
  template <class T>
  void build(const std::vector<T>& list) {
    for (auto& b : bySize_) b.clear();
    for (int i = 0; i < int(list.size()); ++i) {
      const std::string& name = nameOf(list[size_t(i)]);
      bySize_[size_t(std::min<std::ptrdiff_t>(std::ptrdiff_t(name.size()), kSizes - 1))].push_back(i);
    }
  }
  template <class T>
  const T* find(const std::vector<T>& list, std::string_view name) const {
    for (int i : bySize_[size_t(std::min<std::ptrdiff_t>(std::ptrdiff_t(name.size()), kSizes - 1))])
      if (same(nameOf(list[size_t(i)]), name)) return &list[size_t(i)];
    return nullptr;
  }

 private:
  static constexpr std::ptrdiff_t kSizes = 24;
  template <class T>
  static const std::string& nameOf(const T& t) {
    if constexpr (requires { t.word; }) return t.word.name;
    else return t.name;
  }
  std::vector<int> bySize_[kSizes];
};

struct Table {
  Word word;
  std::vector<Word> attributes;
  std::vector<Word> fields;  // of one record
  bool anyField = false;     // custom channel fields: any name goes
  const Word* attribute(std::string_view name) const { return attributeIndex.find(attributes, name); }
  const Word* field(std::string_view name) const { return fieldIndex.find(fields, name); }
  NameIndex attributeIndex{}, fieldIndex{};
};

// A variable the page itself provides ($type, $GLOBALS, $positions), with
// the keys it is known to hold.
struct PageVariable {
  Word word;
  std::vector<Word> fields;
  bool anyField = false;
  const Word* field(std::string_view name) const { return fieldIndex.find(fields, name); }
  NameIndex fieldIndex{};
};

struct Vocabulary {
  std::vector<Table> tables;            // the tables of {loop table="..."}
  std::vector<Word> sqlAttributes;      // the attributes of {sql ...}
  std::vector<Table> foreachSources;    // what {foreach $lists as $v} goes over
  std::vector<PageVariable> variables;  // the page's own variables
  std::vector<Word> functions;          // {fun name(...)}
  std::vector<Word> blocks;             // loop, foreach, if, sql

  const Table* table(std::string_view name) const { return tableIndex.find(tables, name); }
  const PageVariable* variable(std::string_view name) const { return variableIndex.find(variables, name); }
  const Word* function(std::string_view name) const { return functionIndex.find(functions, name); }
  const Table* foreachSource(std::string_view name) const { return foreachIndex.find(foreachSources, name); }
  NameIndex tableIndex{}, variableIndex{}, functionIndex{}, foreachIndex{};
};

const Vocabulary& vocabulary();

// What the window calls a word: its Chinese name (its own, or the caption
// of the control that writes it, the label of the input, the list item),
// and the page and group where that control stands (empty without one).
struct Naming {
  std::string chinese;
  std::string page;
  std::string group;
  std::string control;  // the writer's objectName
};
Naming naming(const Word& word);

// The known name nearest to name (at most two edits away, and fewer than
// half its length, counted in characters), or an empty text.
std::string nearest(std::string_view name, const Strings& known);
template <class T>
Strings namesOf(const std::vector<T>& words) {
  Strings names;
  for (const T& w : words) {
    if constexpr (requires { w.word; }) names.push_back(w.word.name);
    else names.push_back(w.name);
  }
  return names;
}

// The loop variable a {loop} or {sql} names with as="...", "v" without one.
std::string_view loopVariable(const Reading& r, const Tag& tag);
// The table a {loop} reads, or an empty view.
std::string_view loopTable(const Reading& r, const Tag& tag);

}  // namespace zt::tpl
