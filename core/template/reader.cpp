#include "core/template/reader.h"

#include <algorithm>

#include "core/text.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zt::tpl {

namespace {

// Every delimiter the reader looks for is ASCII, and no byte of a UTF-8
// character past ASCII is: the text is read byte by byte, and a byte from
// 0x80 on is part of a name, as PHP takes it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (unsigned char)c >= 0x80;
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isKeyChar(char c) { return isNameChar(c) || c == '-'; }

// Where the next of two bytes is from at on, or n.
std::ptrdiff_t nextOfEither(const char* p, std::ptrdiff_t at, std::ptrdiff_t n, char c, char d) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(c), second = _mm_set1_epi8(d);
  for (; at + 16 <= n; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second));
    if (const int mask = _mm_movemask_epi8(hits)) return at + __builtin_ctz(unsigned(mask));
  }
#endif
  while (at < n && p[at] != c && p[at] != d) ++at;
  return at;
}

// Where a tag's body stops: at }, or at a brace or line break that leaves
// the tag unterminated, or at n.
std::ptrdiff_t tagEnd(const char* p, std::ptrdiff_t at, std::ptrdiff_t n) {
#if defined(__SSE2__)
  const __m128i close = _mm_set1_epi8('}'), open = _mm_set1_epi8('{');
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; at + 16 <= n; at += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, close), _mm_cmpeq_epi8(c, open)),
                                       _mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(c, lf)));
    if (const int hits = _mm_movemask_epi8(stops)) return at + __builtin_ctz(unsigned(hits));
  }
#endif
  for (; at < n; ++at) {
    const char c = p[at];
    if (c == '}' || c == '{' || c == '\r' || c == '\n') break;
  }
  return at;
}

// Where c is next in p[at..to), or -1.
std::ptrdiff_t find(const char* p, std::ptrdiff_t at, std::ptrdiff_t to, char c) {
  for (; at < to; ++at)
    if (p[at] == c) return at;
  return -1;
}

struct Start {
  std::string_view word;  // what follows the brace
  TagKind kind;
  bool exact;  // the whole tag: nothing may follow but what the word holds
};

// The words that start a tag after "{"; what must follow each is judged in
// startOf.
constexpr Start kStarts[] = {
    {"/loop", TagKind::LoopEnd, true},    {"/foreach", TagKind::ForeachEnd, true},
    {"/if", TagKind::IfEnd, true},        {"/sql", TagKind::SqlEnd, true},
    {"else", TagKind::Else, true},        {"loop", TagKind::Loop, false},
    {"foreach", TagKind::Foreach, false}, {"sql", TagKind::Sql, false},
    {"fun", TagKind::Fun, false},         {"include=", TagKind::Include, false},
    {"if", TagKind::If, false},
};

bool isBreakOrEnd(const char* p, std::ptrdiff_t at, std::ptrdiff_t n) {
  return at >= n || p[at] == '\r' || p[at] == '\n';
}
bool isLineBlank(char c) { return c == ' ' || c == '\t'; }
// Where a tag cut short runs into the page: its markup or an attribute's end quote.
bool intoPage(char c) { return c == '<' || c == '"' || c == '\''; }

// Whether what follows a tag word is what the language writes there, so
// that the same words in other languages' text (scripts, other template
// engines, code shown in documentation) are left alone. The first
// character past the word is at; nothing here looks past the line.
bool followsWord(const char* p, std::ptrdiff_t at, std::ptrdiff_t n, TagKind kind) {
  auto skipBlanks = [&](std::ptrdiff_t i) {
    while (i < n && isLineBlank(p[i])) ++i;
    return i;
  };
  switch (kind) {
    case TagKind::Value: {
      // {$name, {$name[...], {$7[ (a bad name, but meant as ours), {$}, {$[
      // and {$ at a line's end; not {$ x $} (AngularJS), {${VAR}}, {$(…)
      // and {$.each (jQuery), {$1 > $2} (a shell's or Tcl's).
      if (isBreakOrEnd(p, at, n)) return true;  // cut short where it starts
      const char c = p[at];
      if (c == '}' || c == '[') return true;
      std::ptrdiff_t i = at;
      if (c >= '0' && c <= '9') {
        while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
        return i < n && p[i] == '[';
      }
      if (!isNameStart(c)) return false;
      while (i < n && isNameChar(p[i])) ++i;
      // After the name: its keys or the tag's end, or cut short at the
      // line's end or where the page goes on; not a blank ({$a > $b}), a
      // brace (@{$config{'x'}}), a call or an operator.
      return isBreakOrEnd(p, i, n) || p[i] == '[' || p[i] == '}' || intoPage(p[i]);
    }
    case TagKind::If: {
      // {if(…)} or {if (…)}, nothing else between the parenthesis and the
      // brace: {if a}, {if-debug}, {if(a)return b} and a script's
      // {if(…){ are not ours; cut short at the line's end or into the
      // page, it is.
      std::ptrdiff_t i = skipBlanks(at);
      if (i >= n || p[i] != '(') return false;
      int depth = 0;
      for (; i < n; ++i) {
        const char c = p[i];
        if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) break;
        else if (c == '}' || c == '\r' || c == '\n') return true;  // ends, or cut short
        else if (c == '{') return false;                           // a call with an object or a block: a script's
      }
      if (i >= n) return true;
      i = skipBlanks(i + 1);
      return isBreakOrEnd(p, i, n) || p[i] == '}' || intoPage(p[i]);
    }
    case TagKind::Loop:
    case TagKind::Sql: {
      // A blank, then an attribute with its value: {loop table="article"}.
      if (at >= n || !isLineBlank(p[at])) return false;
      std::ptrdiff_t i = skipBlanks(at);
      const std::ptrdiff_t key = i;
      while (i < n && isKeyChar(p[i])) ++i;
      return i > key && i < n && p[i] == '=';
    }
    case TagKind::Foreach: {
      // A blank, then what it goes over: {foreach $lists as $v}, {foreach fields_info(11) as $v}.
      if (at >= n || !isLineBlank(p[at])) return false;
      const std::ptrdiff_t i = skipBlanks(at);
      return i < n && (p[i] == '$' || isNameStart(p[i]));
    }
    case TagKind::Fun: {
      // A blank, then a function called: {fun date('Y',$v['addtime'])}.
      if (at >= n || !isLineBlank(p[at])) return false;
      std::ptrdiff_t i = skipBlanks(at);
      if (i >= n || !isNameStart(p[i])) return false;
      while (i < n && isNameChar(p[i])) ++i;
      i = skipBlanks(i);
      return i < n && p[i] == '(';
    }
    default:
      // {/loop} whole; {/loop at a line's end or before a brace is one
      // that never ends; {/loops} is no tag. {include= takes what follows.
      if (kind == TagKind::Include) return true;
      return isBreakOrEnd(p, at, n) || p[at] == '}' || p[at] == '{';
  }
}

// The tag that starts at text[at] ('{'), and where its word ends.
bool startOf(std::string_view text, std::ptrdiff_t at, TagKind& kind, std::ptrdiff_t& wordEnd, bool& exact) {
  const auto n = std::ptrdiff_t(text.size());
  if (at + 1 >= n) return false;
  const char* p = text.data();
  const char first = p[at + 1];
  if (first == '$') {
    if (!followsWord(p, at + 2, n, TagKind::Value)) return false;
    kind = TagKind::Value;
    wordEnd = at + 1;  // the body starts at the $
    exact = false;
    return true;
  }
  // Most braces in a page open CSS rules and scripts: a character that
  // starts no tag word ends the look at once.
  if (first != '/' && first != 'e' && first != 'l' && first != 'f' && first != 's' && first != 'i') return false;
  const std::string_view rest = text.substr(size_t(at) + 1);
  for (const Start& s : kStarts) {
    const std::string_view word = s.word;
    if (word.front() != first || !rest.starts_with(word)) continue;
    const std::ptrdiff_t after = at + 1 + std::ptrdiff_t(word.size());
    if (!followsWord(p, after, n, s.kind)) continue;
    kind = s.kind;
    wordEnd = after;
    exact = s.exact;
    return true;
  }
  return false;
}

// Reads one tag's parts into the reading's flat lists.
class TagReader {
 public:
  TagReader(std::string_view text, Reading& r) : p_(text.data()), r_(r) {}

  void read(Tag& tag) {
    tag.firstAttribute = int(r_.attributes.size());
    tag.firstVariable = int(r_.variables.size());
    switch (tag.kind) {
      case TagKind::Value:
      case TagKind::If: scanCode(tag.body.begin, tag.body.end); break;
      case TagKind::Loop:
      case TagKind::Sql: readAttributes(tag); break;
      case TagKind::Foreach: readForeach(tag); break;
      case TagKind::Fun: {
        std::ptrdiff_t i = tag.body.begin;
        while (i < tag.body.end && isBlank(p_[i])) ++i;
        const std::ptrdiff_t start = i;
        while (i < tag.body.end && isNameChar(p_[i])) ++i;
        tag.name = {start, i};
        scanCode(i, tag.body.end);
        break;
      }
      case TagKind::Include: {
        Attribute a;
        a.key = {tag.body.begin, tag.body.begin};
        std::ptrdiff_t i = tag.body.begin;
        readValue(i, tag.body.end, a);
        tag.name = a.value;
        r_.attributes.push_back(a);
        break;
      }
      default: break;
    }
    tag.attributeCount = (unsigned short)std::min<size_t>(r_.attributes.size() - size_t(tag.firstAttribute), 0xFFFF);
    tag.variableCount = (unsigned short)std::min<size_t>(r_.variables.size() - size_t(tag.firstVariable), 0xFFFF);
  }

 private:
  // Scans PHP code for variables: $name and its literal keys. String
  // literals are skipped.
  void scanCode(std::ptrdiff_t from, std::ptrdiff_t to) {
    const char* p = p_;
    std::ptrdiff_t i = from;
    while (i < to) {
      const char c = p[i];
      if (c == '\'' || c == '"') {
        const std::ptrdiff_t close = find(p, i + 1, to, c);
        i = close < 0 ? to : close + 1;
        continue;
      }
      if (c != '$') {
        ++i;
        continue;
      }
      Variable v;
      std::ptrdiff_t j = i + 1;
      v.valid = j < to && isNameStart(p[j]);
      while (j < to && isNameChar(p[j])) ++j;
      v.name = {i + 1, j};
      v.indexed = j < to && p[j] == '[';
      v.firstKey = int(r_.keys.size());
      // Literal keys: ['key'] or ["key"], one after another.
      while (v.valid && j + 1 < to && p[j] == '[' && (p[j + 1] == '\'' || p[j + 1] == '"')) {
        const std::ptrdiff_t close = find(p, j + 2, to, p[j + 1]);
        if (close < 0 || close + 1 >= to || p[close + 1] != ']') break;
        r_.keys.push_back({j + 2, close});
        ++v.keyCount;
        j = close + 2;
      }
      v.span = {i, j};
      r_.variables.push_back(v);
      i = j > i + 1 ? j : i + 1;
    }
  }

  // One attribute value at text[i] (just after '='), up to to.
  void readValue(std::ptrdiff_t& i, std::ptrdiff_t to, Attribute& a) {
    if (i < to && (p_[i] == '"' || p_[i] == '\'')) {
      const std::ptrdiff_t start = i + 1;
      const std::ptrdiff_t close = find(p_, start, to, p_[i]);
      if (close < 0) {
        a.quoting = Quoting::Unclosed;
        a.value = {start, to};
        a.rest = {to, to};
        i = to;
        return;
      }
      a.value = {start, close};
      i = close + 1;
      a.quoting = Quoting::Closed;
      a.rest = {i, i};
      if (i < to && !isBlank(p_[i])) {
        const std::ptrdiff_t restStart = i;
        while (i < to && !isBlank(p_[i])) ++i;
        a.quoting = Quoting::EndsEarly;
        a.rest = {restStart, i};
      }
      return;
    }
    const std::ptrdiff_t start = i;
    while (i < to && !isBlank(p_[i])) ++i;
    a.quoting = Quoting::Bare;
    a.value = {start, i};
    a.rest = {i, i};
  }

  void readAttributes(const Tag& tag) {
    std::ptrdiff_t i = tag.body.begin;
    const std::ptrdiff_t to = tag.body.end;
    const size_t first = r_.attributes.size();
    while (i < to) {
      while (i < to && isBlank(p_[i])) ++i;
      if (i >= to) break;
      Attribute a;
      const std::ptrdiff_t keyStart = i;
      while (i < to && isKeyChar(p_[i])) ++i;
      if (i == keyStart) {
        // Not an attribute at all: kept as a value without a key.
        while (i < to && !isBlank(p_[i])) ++i;
        a.key = {keyStart, keyStart};
        a.value = {keyStart, i};
        a.rest = {i, i};
        a.quoting = Quoting::Bare;
        r_.attributes.push_back(a);
        continue;
      }
      a.key = {keyStart, i};
      if (i >= to || p_[i] != '=') {
        a.quoting = Quoting::Missing;
        a.value = {i, i};
        a.rest = {i, i};
        r_.attributes.push_back(a);
        continue;
      }
      ++i;
      readValue(i, to, a);
      r_.attributes.push_back(a);
    }
    for (size_t k = first, n = r_.attributes.size(); k < n; ++k) {
      const Span value = r_.attributes[k].value;
      scanCode(value.begin, value.end);
    }
  }

  // {foreach EXPR as $v} or {foreach EXPR as $k=>$v}: the record variable
  // is the last one; the variables before "as" are used.
  void readForeach(Tag& tag) {
    const std::string_view body(p_ + tag.body.begin, size_t(tag.body.end - tag.body.begin));
    std::ptrdiff_t as = -1;
    for (size_t at = body.rfind("as"); at != std::string_view::npos;
         at = at > 0 ? body.rfind("as", at - 1) : body.npos) {
      const bool before = at == 0 || isBlank(body[at - 1]);
      const bool after = at + 2 < body.size() && isBlank(body[at + 2]);
      if (before && after) {
        as = std::ptrdiff_t(at);
        break;
      }
    }
    if (as < 0) {
      scanCode(tag.body.begin, tag.body.end);
      return;
    }
    const std::ptrdiff_t asAt = tag.body.begin + as;
    scanCode(tag.body.begin, asAt);
    // The variables after "as" are defined, not used: read, then taken back.
    const size_t used = r_.variables.size(), keys = r_.keys.size();
    scanCode(asAt + 2, tag.body.end);
    tag.named = true;
    tag.name = r_.variables.size() > used ? r_.variables.back().name : Span{asAt + 2, tag.body.end};
    r_.variables.resize(used);
    r_.keys.resize(keys);
  }

  const char* p_;
  Reading& r_;
};

// Finds the ignore comments and the double braces of other template
// languages on a text's lines. What it looks for ahead (a line's end, the
// next "-->" or "}}") is kept, so that many markers or braces on one long
// line cost one pass over it, not one each.
class LineLook {
 public:
  // What was looked for from from on a line that ends at end: found, where
  // it is, or end when it is not on the line.
  struct Ahead {
    std::ptrdiff_t from = -1, found = -1, end = -1;
  };

  explicit LineLook(std::string_view text) : text_(text), p_(text.data()), n_(std::ptrdiff_t(text.size())) {}

  // Where the line holding at ends (its break, or the end of the text).
  std::ptrdiff_t lineEnd(std::ptrdiff_t at) {
    if (at >= lineFrom_ && at <= lineEnd_) return lineEnd_;
    lineFrom_ = at;
    lineEnd_ = at;
    while (lineEnd_ < n_ && p_[lineEnd_] != '\r' && p_[lineEnd_] != '\n') ++lineEnd_;
    return lineEnd_;
  }

  // Where the next two characters c c start at or after at on its line, or -1.
  std::ptrdiff_t nextPair(std::ptrdiff_t at, char c, Ahead& ahead) {
    const std::ptrdiff_t end = lineEnd(at);
    if (at >= ahead.from && at <= ahead.found && ahead.end == end) return ahead.found < end ? ahead.found : -1;
    ahead.from = at;
    ahead.end = end;
    std::ptrdiff_t i = at;
    while (i + 1 < end && !(p_[i] == c && p_[i + 1] == c)) ++i;
    ahead.found = i + 1 < end ? i : end;
    return ahead.found < end ? ahead.found : -1;
  }

  // <!-- zorvan-tags: ignore NAME[,NAME] --> whose marker "zorvan-tags:"
  // may start at at; a comment never spans lines. Returns where the
  // comment ends, or -1 when there is none here.
  std::ptrdiff_t ignoreAt(std::ptrdiff_t at, std::ptrdiff_t from, std::vector<IgnoreComment>& out) {
    static constexpr std::string_view marker = "zorvan-tags:";
    const std::string_view text = text_;
    const auto sliced = [&](std::ptrdiff_t begin, std::ptrdiff_t length) {
      return text.substr(size_t(begin), size_t(length));
    };
    if (n_ - at < std::ptrdiff_t(marker.size()) || sliced(at, std::ptrdiff_t(marker.size())) != marker) return -1;
    // The comment's opening before the marker, blanks between.
    std::ptrdiff_t open = at;
    while (open > from && isLineBlank(p_[open - 1])) --open;
    if (open - 4 < from || sliced(open - 4, 4) != "<!--") return -1;
    // The comment ends on its own line: what the next line holds never
    // changes what this one says.
    const std::ptrdiff_t close = nextTriple(at);
    if (close < 0) return -1;
    std::ptrdiff_t i = at + std::ptrdiff_t(marker.size());
    while (i < close && isBlank(p_[i])) ++i;
    if (!sliced(i, close - i).starts_with("ignore")) return -1;
    i += 6;
    IgnoreComment c;
    c.span = {open - 4, close + 3};
    while (i < close) {
      while (i < close && (isBlank(p_[i]) || p_[i] == ',')) ++i;
      const std::ptrdiff_t start = i;
      while (i < close && !isBlank(p_[i]) && p_[i] != ',') ++i;
      if (i > start) c.names.push_back({start, i});
    }
    out.push_back(std::move(c));
    return close + 3;
  }

  Ahead braces;  // "}}"

 private:
  // The next "-->" at or after at on its line, or -1.
  std::ptrdiff_t nextTriple(std::ptrdiff_t at) {
    const std::ptrdiff_t end = lineEnd(at);
    if (!(at >= close_.from && at <= close_.found && close_.end == end)) {
      close_.from = at;
      close_.end = end;
      const size_t found = text_.substr(0, size_t(end)).find("-->", size_t(at));
      close_.found = found == std::string_view::npos ? end : std::ptrdiff_t(found);
    }
    return close_.found < end ? close_.found : -1;
  }

  std::string_view text_;
  const char* p_;
  std::ptrdiff_t n_;
  std::ptrdiff_t lineFrom_ = -1, lineEnd_ = -1;
  Ahead close_;
};

}  // namespace

std::string tagWord(TagKind kind) {
  switch (kind) {
    case TagKind::Value: return "$";
    case TagKind::Loop: return "loop";
    case TagKind::LoopEnd: return "/loop";
    case TagKind::Foreach: return "foreach";
    case TagKind::ForeachEnd: return "/foreach";
    case TagKind::If: return "if";
    case TagKind::Else: return "else";
    case TagKind::IfEnd: return "/if";
    case TagKind::Sql: return "sql";
    case TagKind::SqlEnd: return "/sql";
    case TagKind::Fun: return "fun";
    case TagKind::Include: return "include";
  }
  return {};
}

bool opensBlock(TagKind kind) {
  return kind == TagKind::Loop || kind == TagKind::Foreach || kind == TagKind::If || kind == TagKind::Sql;
}

bool endsBlock(TagKind kind) {
  return kind == TagKind::LoopEnd || kind == TagKind::ForeachEnd || kind == TagKind::IfEnd || kind == TagKind::SqlEnd;
}

TagKind blockOfEnd(TagKind end) {
  switch (end) {
    case TagKind::LoopEnd: return TagKind::Loop;
    case TagKind::ForeachEnd: return TagKind::Foreach;
    case TagKind::IfEnd: return TagKind::If;
    case TagKind::SqlEnd: return TagKind::Sql;
    default: return end;
  }
}

TagKind endOfBlock(TagKind block) {
  switch (block) {
    case TagKind::Loop: return TagKind::LoopEnd;
    case TagKind::Foreach: return TagKind::ForeachEnd;
    case TagKind::If: return TagKind::IfEnd;
    case TagKind::Sql: return TagKind::SqlEnd;
    default: return block;
  }
}

bool isVariableName(std::string_view name) {
  if (name.empty() || !isNameStart(name[0])) return false;
  for (const char c : name)
    if (!isNameChar(c)) return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  std::ptrdiff_t begin = 0, end = std::ptrdiff_t(text.size());
  while (begin < end) {
    std::ptrdiff_t next = begin;
    if (!zt::isBlank(nextChar(text, next))) break;
    begin = next;
  }
  while (end > begin) {
    // The start of the last character: back over its continuation bytes.
    std::ptrdiff_t last = end - 1;
    while (last > begin && end - last < 4 && ((unsigned char)text[size_t(last)] & 0xC0) == 0x80) --last;
    std::ptrdiff_t at = last;
    if (!zt::isBlank(nextChar(text, at)) || at != end) break;
    end = last;
  }
  return text.substr(size_t(begin), size_t(end - begin));
}

const Attribute* Reading::attribute(const Tag& t, std::string_view key) const {
  for (const Attribute& a : attributesOf(t))
    if (same(view(a.key), key)) return &a;
  return nullptr;
}

namespace {

// Reads the tags that start in text[from, to) into r, appending; to is a
// line break or the end of the text. A tag never spans lines, and what it
// is depends on its own line alone (its break included), so that reading a
// line apart gives what reading the whole text gives there.
void readRange(std::string_view text, std::ptrdiff_t from, std::ptrdiff_t to, Reading& r) {
  TagReader parts(text, r);
  LineLook look(text);
  const std::ptrdiff_t n = to;
  const auto size = std::ptrdiff_t(text.size());
  const char* p = text.data();
  // One pass for the braces and the first letter of the ignore comments'
  // marker, which pages seldom hold.
  for (std::ptrdiff_t at = nextOfEither(p, from, n, '{', 'z'); at < n; at = nextOfEither(p, at + 1, n, '{', 'z')) {
    if (p[at] == 'z') {
      // Past a comment read, the markers inside it are its own text.
      if (const std::ptrdiff_t end = look.ignoreAt(at, from, r.ignores); end > 0) at = end - 1;
      continue;
    }
    // {{ … }} is another template language's (Handlebars, Mustache, Vue,
    // Angular, Jinja): nothing inside is ours. Without }} on the line, the
    // second brace is looked at as any other.
    if (at + 1 < size && p[at + 1] == '{') {
      if (const std::ptrdiff_t close = look.nextPair(at + 2, '}', look.braces); close >= 0) at = close + 1;
      continue;
    }
    TagKind kind;
    std::ptrdiff_t wordEnd = 0;
    bool exact = false;
    if (!startOf(text, at, kind, wordEnd, exact)) continue;
    Tag tag;
    tag.kind = kind;
    tag.name = {at, at};  // every span a place in the text, so that a change moves it
    tag.firstAttribute = int(r.attributes.size());
    tag.firstVariable = int(r.variables.size());
    if (exact) {
      tag.terminated = wordEnd < size && p[wordEnd] == '}';
      tag.body = {wordEnd, wordEnd};
      tag.span = {at, tag.terminated ? wordEnd + 1 : wordEnd};
      r.tags.push_back(tag);
      at = wordEnd - 1;
      continue;
    }
    // The tag ends at the first }; a line break or a brace before it, or
    // the end of the text, leaves it unterminated.
    const std::ptrdiff_t end = tagEnd(p, wordEnd, size);
    tag.terminated = end < size && p[end] == '}';
    tag.body = {wordEnd, end};
    tag.span = {at, tag.terminated ? end + 1 : end};
    parts.read(tag);
    r.tags.push_back(tag);
    at = end - 1;  // a brace that stopped an unterminated tag may start the next
  }
}

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// Puts with in place of v[from, to); returns where what followed stands
// now. The same number in place of the same is copied over, no more.
template <class T>
size_t splice(std::vector<T>& v, size_t from, size_t to, std::vector<T>&& with) {
  if (with.size() == to - from) {
    std::move(with.begin(), with.end(), v.begin() + std::ptrdiff_t(from));
  } else {
    v.erase(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to));
    v.insert(v.begin() + std::ptrdiff_t(from), std::make_move_iterator(with.begin()),
             std::make_move_iterator(with.end()));
  }
  return from + with.size();
}

}  // namespace

Reading read(std::string_view text) {
  Reading r;
  r.text = text;
  const auto n = std::ptrdiff_t(text.size());
  // Room for what a page of templates usually holds: a tag every hundred
  // bytes or so. Capacity not written costs nothing.
  r.tags.reserve(size_t(n / 64));
  r.variables.reserve(size_t(n / 64));
  r.keys.reserve(size_t(n / 96));
  r.attributes.reserve(size_t(n / 128));
  readRange(text, 0, n, r);
  return r;
}

Reading reread(Reading old, std::string_view text, std::ptrdiff_t from, std::ptrdiff_t removed, std::ptrdiff_t added) {
  const std::ptrdiff_t delta = added - removed;
  const auto size = std::ptrdiff_t(text.size());
  const char* p = text.data();
  from = std::clamp<std::ptrdiff_t>(from, 0, size);
  // The lines the change touched, whole: from the start of the line of
  // from to the break after the change (in the new text).
  std::ptrdiff_t start = from;
  while (start > 0 && !isBreak(p[start - 1])) --start;
  std::ptrdiff_t end = std::min(from + added, size);
  while (end < size && !isBreak(p[end])) ++end;
  const std::ptrdiff_t oldEnd = end - delta;  // the same place in the old text
  auto firstAtOrAfter = [](const auto& list, std::ptrdiff_t at, auto begin) {
    return int(std::partition_point(list.begin(), list.end(), [&](const auto& x) { return begin(x) < at; }) -
               list.begin());
  };
  auto tagBegin = [](const Tag& t) { return t.span.begin; };
  auto commentBegin = [](const IgnoreComment& c) { return c.span.begin; };
  const int keep = firstAtOrAfter(old.tags, start, tagBegin);    // tags before the lines
  const int after = firstAtOrAfter(old.tags, oldEnd, tagBegin);  // tags after them
  const int keepComments = firstAtOrAfter(old.ignores, start, commentBegin);
  const int afterComments = firstAtOrAfter(old.ignores, oldEnd, commentBegin);
  auto partsAt = [&](int tag, auto member, size_t all) {
    return tag < int(old.tags.size()) ? size_t(old.tags[size_t(tag)].*member) : all;
  };
  const size_t keepAttributes = partsAt(keep, &Tag::firstAttribute, old.attributes.size());
  const size_t keepVariables = partsAt(keep, &Tag::firstVariable, old.variables.size());
  const size_t afterAttributes = partsAt(after, &Tag::firstAttribute, old.attributes.size());
  const size_t afterVariables = partsAt(after, &Tag::firstVariable, old.variables.size());
  const size_t keepKeys =
      keepVariables < old.variables.size() ? size_t(old.variables[keepVariables].firstKey) : old.keys.size();
  const size_t afterKeys =
      afterVariables < old.variables.size() ? size_t(old.variables[afterVariables].firstKey) : old.keys.size();

  // The lines themselves, read again apart, their parts counted from 0.
  Reading lines;
  readRange(text, start, end, lines);
  const int attributeShift = int(lines.attributes.size()) - int(afterAttributes - keepAttributes);
  const int variableShift = int(lines.variables.size()) - int(afterVariables - keepVariables);
  const int keyShift = int(lines.keys.size()) - int(afterKeys - keepKeys);
  for (Tag& t : lines.tags) {
    t.firstAttribute += int(keepAttributes);
    t.firstVariable += int(keepVariables);
  }
  for (Variable& v : lines.variables) v.firstKey += int(keepKeys);
  // Put in place of what stood on those lines; what follows moves by the change.
  auto move = [delta](Span& s) {
    s.begin += delta;
    s.end += delta;
  };
  Reading r = std::move(old);
  r.text = text;
  const size_t tagsAfter = splice(r.tags, size_t(keep), size_t(after), std::move(lines.tags));
  for (size_t i = tagsAfter; i < r.tags.size(); ++i) {
    Tag& t = r.tags[i];
    move(t.span);
    move(t.body);
    move(t.name);
    t.firstAttribute += attributeShift;
    t.firstVariable += variableShift;
  }
  for (size_t i = splice(r.attributes, keepAttributes, afterAttributes, std::move(lines.attributes));
       i < r.attributes.size(); ++i) {
    move(r.attributes[i].key);
    move(r.attributes[i].value);
    move(r.attributes[i].rest);
  }
  for (size_t i = splice(r.variables, keepVariables, afterVariables, std::move(lines.variables));
       i < r.variables.size(); ++i) {
    move(r.variables[i].span);
    move(r.variables[i].name);
    r.variables[i].firstKey += keyShift;
  }
  for (size_t i = splice(r.keys, keepKeys, afterKeys, std::move(lines.keys)); i < r.keys.size(); ++i) move(r.keys[i]);
  for (size_t i = splice(r.ignores, size_t(keepComments), size_t(afterComments), std::move(lines.ignores));
       i < r.ignores.size(); ++i) {
    move(r.ignores[i].span);
    for (Span& name : r.ignores[i].names) move(name);
  }
  return r;
}

}  // namespace zt::tpl
