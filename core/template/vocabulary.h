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

struct Table {
  Word word;
  std::vector<Word> attributes;
  std::vector<Word> fields;  // of one record
  bool anyField = false;     // custom channel fields: any name goes
  const Word* attribute(QStringView name) const;
  const Word* field(QStringView name) const;
};

// A variable the page itself provides ($type, $GLOBALS, $positions), with
// the keys it is known to hold.
struct PageVariable {
  Word word;
  std::vector<Word> fields;
  bool anyField = false;
  const Word* field(QStringView name) const;
};

struct Vocabulary {
  std::vector<Table> tables;            // the tables of {loop table="..."}
  std::vector<Word> sqlAttributes;      // the attributes of {sql ...}
  std::vector<Table> foreachSources;    // what {foreach $lists as $v} goes over
  std::vector<PageVariable> variables;  // the page's own variables
  std::vector<Word> functions;          // {fun name(...)}
  std::vector<Word> blocks;             // loop, foreach, if, sql

  const Table* table(QStringView name) const;
  const PageVariable* variable(QStringView name) const;
  const Word* function(QStringView name) const;
  const Table* foreachSource(QStringView name) const;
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
QString loopVariable(const Tag& tag);
// The table a {loop} reads, or an empty text.
QString loopTable(const Tag& tag);

}  // namespace zt::tpl
