#pragma once
// Reads the template tags out of any text: each tag with its exact place,
// its attributes and the variables it uses. Everything else (HTML, CSS
// rules, script bodies in braces) is left alone: only a brace followed by
// one of the tag words starts a tag.
//
// A reading holds places, not copies: every name and value is a span of the
// text read, and the parts of all tags stand in flat lists, so that reading
// a page costs no allocation a tag. The text must outlive its reading.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zt::tpl {

// Whether two texts are the same, byte for byte: a cheap test that most
// names fail on their length.
inline bool same(std::string_view a, std::string_view b) { return a == b; }
// An order of texts for sorted lists and searching them by halves: shorter
// first, then by bytes.
inline bool before(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// A part of the text: byte offsets from begin up to, not including, end.
struct Span {
  std::ptrdiff_t begin = 0;
  std::ptrdiff_t end = 0;
  bool contains(std::ptrdiff_t at) const { return at >= begin && at < end; }
  bool operator==(const Span&) const = default;
};

enum class TagKind : unsigned char {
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
std::string tagWord(TagKind kind);
bool opensBlock(TagKind kind);
bool endsBlock(TagKind kind);
// The block an end tag closes ({/loop} closes Loop), or the end tag of a block.
TagKind blockOfEnd(TagKind end);
TagKind endOfBlock(TagKind block);

// How an attribute's value is quoted.
enum class Quoting : unsigned char {
  Bare,       // key=value, no quotes
  Closed,     // key="value"
  EndsEarly,  // key="val"ue": the quote closes before the value ends
  Unclosed,   // key="value: the tag ends before the quote closes
  Missing,    // key alone, no value
};

struct Attribute {
  Span key;    // empty for {include=...}'s value, and for a word that is no attribute
  Span value;  // without its quotes
  Span rest;   // EndsEarly: what follows the closing quote
  Quoting quoting = Quoting::Closed;
  bool operator==(const Attribute&) const = default;
};

// A variable used in a tag's code: $name and the literal keys that follow
// it, as in $GLOBALS['S']['title'] (keys S and title).
struct Variable {
  Span span;  // from $ to the end of the last literal key's bracket
  Span name;  // after $; for a $ followed by no name, what follows it
  int firstKey = 0;
  int keyCount = 0;
  bool valid = true;
  bool indexed = false;  // followed by [, as a record's field is
  bool operator==(const Variable&) const = default;
};

struct Tag {
  Span span;  // from { to after } (unterminated: to where it stops)
  Span body;  // what follows the tag word, up to }
  Span name;  // {fun}: the function; {include}: the file; {foreach}: the record variable
  int firstAttribute = 0;
  int firstVariable = 0;
  unsigned short attributeCount = 0;
  unsigned short variableCount = 0;
  TagKind kind = TagKind::Value;
  bool terminated = true;
  bool named = false;  // {foreach}: whether it names a record variable after "as"
  bool operator==(const Tag&) const = default;
};

// <!-- zorvan-tags: ignore NAME[,NAME] --> before a line.
struct IgnoreComment {
  Span span;
  std::vector<Span> names;
  bool operator==(const IgnoreComment&) const = default;
};

struct Reading {
  std::string_view text;  // what was read, UTF-8
  std::vector<Tag> tags;  // in the order of the text
  std::vector<Attribute> attributes;
  std::vector<Variable> variables;
  std::vector<Span> keys;
  std::vector<IgnoreComment> ignores;

  std::string_view view(Span s) const { return text.substr(size_t(s.begin), size_t(s.end - s.begin)); }
  std::span<const Attribute> attributesOf(const Tag& t) const {
    return {attributes.data() + t.firstAttribute, t.attributeCount};
  }
  std::span<const Variable> variablesOf(const Tag& t) const {
    return {variables.data() + t.firstVariable, t.variableCount};
  }
  std::span<const Span> keysOf(const Variable& v) const { return {keys.data() + v.firstKey, size_t(v.keyCount)}; }
  // The first literal key of a variable ("title" of $v['title']), or an empty view.
  std::string_view firstKey(const Variable& v) const {
    return v.keyCount ? view(keys[size_t(v.firstKey)]) : std::string_view();
  }
  // The tag's attribute named key, or null.
  const Attribute* attribute(const Tag& t, std::string_view key) const;
};

Reading read(std::string_view text);

// The reading of text after a change: old was the reading of the text
// before it, where removed bytes at from were replaced by added ones.
// Only the lines the change touched are read again; the tags before them
// stay as they were, those after move by the change's length.
Reading reread(Reading old, std::string_view text, std::ptrdiff_t from, std::ptrdiff_t removed, std::ptrdiff_t added);

// The text without the blanks at its ends (Unicode's, as zt::isBlank
// takes them).
std::string_view trimmed(std::string_view text);

// A name PHP takes for a variable: a letter, _ or a character past ASCII
// (any byte from 0x80 on), then those or digits.
bool isVariableName(std::string_view name);

}  // namespace zt::tpl
