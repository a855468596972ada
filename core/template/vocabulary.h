#pragma once
// The words of the template language as the generators write them: the
// tables a loop reads with the attributes each takes and the fields of its
// records, the page's own variables, the functions and the blocks. Each
// word names the control that writes it; that control's caption (or the
// label of the input) is the word's Chinese name, so the names stay those
// the window shows.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "core/template/reader.h"

namespace zt::tpl {

struct Word {
  QString name;    // as written in a tag: "title", "limit", "article"
  QString writer;  // objectName of the control or input that writes it; empty: none of its own
  QString own;     // the Chinese name where no control names it
};

// Finds a word of a list by its name, among those of its length only: the
// checker looks up every name it reads.
class NameIndex {
 public:
  template <class T>
  void build(const std::vector<T>& list) {
    for (auto& b : bySize_) b.clear();
    for (int i = 0; i < int(list.size()); ++i) {
      const QString& name = nameOf(list[size_t(i)]);
      bySize_[size_t(qMin<qsizetype>(name.size(), kSizes - 1))].push_back(i);
    }
  }
  template <class T>
  const T* find(const std::vector<T>& list, QStringView name) const {
    for (int i : bySize_[size_t(qMin<qsizetype>(name.size(), kSizes - 1))])
      if (same(nameOf(list[size_t(i)]), name)) return &list[size_t(i)];
    return nullptr;
  }

 private:
  static constexpr qsizetype kSizes = 24;
  template <class T>
  static const QString& nameOf(const T& t) {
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
  const Word* attribute(QStringView name) const { return attributeIndex.find(attributes, name); }
  const Word* field(QStringView name) const { return fieldIndex.find(fields, name); }
  NameIndex attributeIndex{}, fieldIndex{};
};

// A variable the page itself provides ($type, $GLOBALS, $positions), with
// the keys it is known to hold.
struct PageVariable {
  Word word;
  std::vector<Word> fields;
  bool anyField = false;
  const Word* field(QStringView name) const { return fieldIndex.find(fields, name); }
  NameIndex fieldIndex{};
};

struct Vocabulary {
  std::vector<Table> tables;            // the tables of {loop table="..."}
  std::vector<Word> sqlAttributes;      // the attributes of {sql ...}
  std::vector<Table> foreachSources;    // what {foreach $lists as $v} goes over
  std::vector<PageVariable> variables;  // the page's own variables
  std::vector<Word> functions;          // {fun name(...)}
  std::vector<Word> blocks;             // loop, foreach, if, sql

  const Table* table(QStringView name) const { return tableIndex.find(tables, name); }
  const PageVariable* variable(QStringView name) const { return variableIndex.find(variables, name); }
  const Word* function(QStringView name) const { return functionIndex.find(functions, name); }
  const Table* foreachSource(QStringView name) const { return foreachIndex.find(foreachSources, name); }
  NameIndex tableIndex{}, variableIndex{}, functionIndex{}, foreachIndex{};
};

const Vocabulary& vocabulary();

// What the window calls a word: its Chinese name (its own, or the caption
// of the control that writes it, the label of the input, the list item),
// and the page and group where that control stands (empty without one).
struct Naming {
  QString chinese;
  QString page;
  QString group;
  QString control;  // the writer's objectName
};
Naming naming(const Word& word);

// The known name nearest to name (at most two edits away, and fewer than
// half its length), or an empty text.
QString nearest(QStringView name, const QStringList& known);
template <class T>
QStringList namesOf(const std::vector<T>& words) {
  QStringList names;
  for (const T& w : words) {
    if constexpr (requires { w.word; }) names << w.word.name;
    else names << w.name;
  }
  return names;
}

// The loop variable a {loop} or {sql} names with as="...", "v" without one.
QStringView loopVariable(const Reading& r, const Tag& tag);
// The table a {loop} reads, or an empty view.
QStringView loopTable(const Reading& r, const Tag& tag);

}  // namespace zt::tpl
