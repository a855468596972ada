#pragma once
// Reads the template tags out of any text: each tag with its exact place,
// its attributes and the variables it uses. Everything else (HTML, CSS
// rules, script bodies in braces) is left alone: only a brace followed by
// one of the tag words starts a tag.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace zt::tpl {

// A part of the text: offsets from begin up to, not including, end.
struct Span {
  qsizetype begin = 0;
  qsizetype end = 0;
  bool contains(qsizetype at) const { return at >= begin && at < end; }
  bool operator==(const Span&) const = default;
};

enum class TagKind {
  Value,       // {$...}: a variable, a record's field, a site value
  Loop,        // {loop ...}
  LoopEnd,     // {/loop}
  Foreach,     // {foreach ... as $v}
  ForeachEnd,  // {/foreach}
  If,          // {if(...)}
  Else,        // {else}
  IfEnd,       // {/if}
  Sql,         // {sql ...}
  SqlEnd,      // {/sql}
  Fun,         // {fun name(...)}
  Include,     // {include="file"}
};

// The tag word as written in a template: "loop", "/loop", "$", "include".
QString tagWord(TagKind kind);
bool opensBlock(TagKind kind);
bool endsBlock(TagKind kind);
// The block an end tag closes ({/loop} closes Loop), or the end tag of a block.
TagKind blockOfEnd(TagKind end);
TagKind endOfBlock(TagKind block);

// How an attribute's value is quoted.
enum class Quoting {
  Bare,       // key=value, no quotes
  Closed,     // key="value"
  EndsEarly,  // key="val"ue": the quote closes before the value ends
  Unclosed,   // key="value: the tag ends before the quote closes
  Missing,    // key alone, no value
};

struct Attribute {
  QString key;
  Span keySpan;
  QString value;  // without its quotes
  Span valueSpan;
  Quoting quoting = Quoting::Closed;
  Span rest;  // EndsEarly: what follows the closing quote
};

// A variable used in a tag's code: $name and the literal keys that follow
// it, as in $GLOBALS['S']['title'] (keys "S", "title").
struct Variable {
  QString name;  // the name after $; for a $ not followed by a name, what follows it
  Span span;     // from $ to the end of the last literal key's bracket
  bool valid = true;
  bool indexed = false;  // followed by [, as a record's field is
  QStringList keys;
  std::vector<Span> keySpans;  // each key without its quotes
};

struct Tag {
  TagKind kind = TagKind::Value;
  Span span;  // from { to after } (unterminated: to where it stops)
  bool terminated = true;
  Span body;                          // what follows the tag word, up to }
  std::vector<Attribute> attributes;  // {loop}, {sql}; {include} holds one with an empty key
  QString name;                       // {fun}: the function; {include}: the file; {foreach}: the record variable
  Span nameSpan;
  std::vector<Variable> variables;  // every $name in its code, in order
};

// <!-- zorvan-tags: ignore NAME[,NAME] --> before a line.
struct IgnoreComment {
  Span span;
  QStringList names;
  std::vector<Span> nameSpans;
};

struct Reading {
  std::vector<Tag> tags;  // in the order of the text
  std::vector<IgnoreComment> ignores;
};

Reading read(QStringView text);

// A name PHP takes for a variable: a letter, _ or a character past ASCII,
// then those or digits.
bool isVariableName(QStringView name);

}  // namespace zt::tpl
