#include "core/template/reader.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zt::tpl {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }
bool isNameStart(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}
bool isNameChar(QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9'); }
bool isKeyChar(QChar c) { return isNameChar(c) || c == u'-'; }

// Where the next of two characters is from at on, or n.
qsizetype nextOfEither(const char16_t* p, qsizetype at, qsizetype n, char16_t c, char16_t d) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi16(short(c)), second = _mm_set1_epi16(short(d));
  for (; at + 8 <= n; at += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chunk, first), _mm_cmpeq_epi16(chunk, second));
    if (const int mask = _mm_movemask_epi8(hits)) return at + __builtin_ctz(mask) / 2;
  }
#endif
  while (at < n && p[at] != c && p[at] != d) ++at;
  return at;
}

// Where a tag's body stops: at }, or at a brace or line break that leaves
// the tag unterminated, or at n.
qsizetype tagEnd(const char16_t* p, qsizetype at, qsizetype n) {
#if defined(__SSE2__)
  const __m128i close = _mm_set1_epi16(u'}'), open = _mm_set1_epi16(u'{');
  const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
  for (; at + 8 <= n; at += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(c, close), _mm_cmpeq_epi16(c, open)),
                                       _mm_or_si128(_mm_cmpeq_epi16(c, cr), _mm_cmpeq_epi16(c, lf)));
    if (const int hits = _mm_movemask_epi8(stops)) return at + __builtin_ctz(hits) / 2;
  }
#endif
  for (; at < n; ++at) {
    const char16_t c = p[at];
    if (c == u'}' || c == u'{' || c == u'\r' || c == u'\n') break;
  }
  return at;
}

// Where c is next in p[at..to), or -1.
qsizetype find(const char16_t* p, qsizetype at, qsizetype to, char16_t c) {
  for (; at < to; ++at)
    if (p[at] == c) return at;
  return -1;
}

struct Start {
  QStringView word;  // what follows the brace
  TagKind kind;
  bool exact;  // the whole tag: nothing may follow but what the word holds
};

// The words that start a tag after "{"; what must follow each is judged in
// startOf.
constexpr Start kStarts[] = {
    {u"/loop", TagKind::LoopEnd, true},    {u"/foreach", TagKind::ForeachEnd, true},
    {u"/if", TagKind::IfEnd, true},        {u"/sql", TagKind::SqlEnd, true},
    {u"else", TagKind::Else, true},        {u"loop", TagKind::Loop, false},
    {u"foreach", TagKind::Foreach, false}, {u"sql", TagKind::Sql, false},
    {u"fun", TagKind::Fun, false},         {u"include=", TagKind::Include, false},
    {u"if", TagKind::If, false},
};

bool isBreakOrEnd(const char16_t* p, qsizetype at, qsizetype n) { return at >= n || p[at] == u'\r' || p[at] == u'\n'; }
bool isLineBlank(char16_t c) { return c == u' ' || c == u'\t'; }
// Where a tag cut short runs into the page: its markup or an attribute's end quote.
bool intoPage(char16_t c) { return c == u'<' || c == u'"' || c == u'\''; }

// Whether what follows a tag word is what the language writes there, so
// that the same words in other languages' text (scripts, other template
// engines, code shown in documentation) are left alone. The first
// character past the word is at; nothing here looks past the line.
bool followsWord(const char16_t* p, qsizetype at, qsizetype n, TagKind kind) {
  auto skipBlanks = [&](qsizetype i) {
    while (i < n && isLineBlank(p[i])) ++i;
    return i;
  };
  switch (kind) {
    case TagKind::Value: {
      // {$name, {$name[...], {$7[ (a bad name, but meant as ours), {$}, {$[
      // and {$ at a line's end; not {$ x $} (AngularJS), {${VAR}}, {$(…)
      // and {$.each (jQuery), {$1 > $2} (a shell's or Tcl's).
      if (isBreakOrEnd(p, at, n)) return true;  // cut short where it starts
      const char16_t c = p[at];
      if (c == u'}' || c == u'[') return true;
      qsizetype i = at;
      if (c >= u'0' && c <= u'9') {
        while (i < n && p[i] >= u'0' && p[i] <= u'9') ++i;
        return i < n && p[i] == u'[';
      }
      if (!isNameStart(QChar(c))) return false;
      while (i < n && isNameChar(QChar(p[i]))) ++i;
      // After the name: its keys or the tag's end, or cut short at the
      // line's end or where the page goes on; not a blank ({$a > $b}), a
      // brace (@{$config{'x'}}), a call or an operator.
      return isBreakOrEnd(p, i, n) || p[i] == u'[' || p[i] == u'}' || intoPage(p[i]);
    }
    case TagKind::If: {
      // {if(…)} or {if (…)}, nothing else between the parenthesis and the
      // brace: {if a}, {if-debug}, {if(a)return b} and a script's
      // {if(…){ are not ours; cut short at the line's end or into the
      // page, it is.
      qsizetype i = skipBlanks(at);
      if (i >= n || p[i] != u'(') return false;
      int depth = 0;
      for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'(') ++depth;
        else if (c == u')' && --depth == 0) break;
        else if (c == u'}' || c == u'\r' || c == u'\n') return true;  // ends, or cut short
        else if (c == u'{') return false;                             // a call with an object or a block: a script's
      }
      if (i >= n) return true;
      i = skipBlanks(i + 1);
      return isBreakOrEnd(p, i, n) || p[i] == u'}' || intoPage(p[i]);
    }
    case TagKind::Loop:
    case TagKind::Sql: {
      // A blank, then an attribute with its value: {loop table="article"}.
      if (at >= n || !isLineBlank(p[at])) return false;
      qsizetype i = skipBlanks(at);
      const qsizetype key = i;
      while (i < n && isKeyChar(QChar(p[i]))) ++i;
      return i > key && i < n && p[i] == u'=';
    }
    case TagKind::Foreach: {
      // A blank, then what it goes over: {foreach $lists as $v}, {foreach fields_info(11) as $v}.
      if (at >= n || !isLineBlank(p[at])) return false;
      const qsizetype i = skipBlanks(at);
      return i < n && (p[i] == u'$' || isNameStart(QChar(p[i])));
    }
    case TagKind::Fun: {
      // A blank, then a function called: {fun date('Y',$v['addtime'])}.
      if (at >= n || !isLineBlank(p[at])) return false;
      qsizetype i = skipBlanks(at);
      if (i >= n || !isNameStart(QChar(p[i]))) return false;
      while (i < n && isNameChar(QChar(p[i]))) ++i;
      i = skipBlanks(i);
      return i < n && p[i] == u'(';
    }
    default:
      // {/loop} whole; {/loop at a line's end or before a brace is one
      // that never ends; {/loops} is no tag. {include= takes what follows.
      if (kind == TagKind::Include) return true;
      return isBreakOrEnd(p, at, n) || p[at] == u'}' || p[at] == u'{';
  }
}

// The tag that starts at text[at] ('{'), and where its word ends.
bool startOf(QStringView text, qsizetype at, TagKind& kind, qsizetype& wordEnd, bool& exact) {
  const qsizetype n = text.size();
  if (at + 1 >= n) return false;
  const char16_t* p = text.utf16();
  const char16_t first = p[at + 1];
  if (first == u'$') {
    if (!followsWord(p, at + 2, n, TagKind::Value)) return false;
    kind = TagKind::Value;
    wordEnd = at + 1;  // the body starts at the $
    exact = false;
    return true;
  }
  // Most braces in a page open CSS rules and scripts: a character that
  // starts no tag word ends the look at once.
  if (first != u'/' && first != u'e' && first != u'l' && first != u'f' && first != u's' && first != u'i') return false;
  const QStringView rest = text.sliced(at + 1);
  for (const Start& s : kStarts) {
    const QStringView word = s.word;
    if (word.front() != first || rest.size() < word.size() || !same(rest.first(word.size()), word)) continue;
    const qsizetype after = at + 1 + word.size();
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
  TagReader(QStringView text, Reading& r) : text_(text), p_(text.utf16()), r_(r) {}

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
        qsizetype i = tag.body.begin;
        while (i < tag.body.end && isBlank(text_[i])) ++i;
        const qsizetype start = i;
        while (i < tag.body.end && isNameChar(text_[i])) ++i;
        tag.name = {start, i};
        scanCode(i, tag.body.end);
        break;
      }
      case TagKind::Include: {
        Attribute a;
        a.key = {tag.body.begin, tag.body.begin};
        qsizetype i = tag.body.begin;
        readValue(i, tag.body.end, a);
        tag.name = a.value;
        r_.attributes.push_back(a);
        break;
      }
      default: break;
    }
    tag.attributeCount = (unsigned short)qMin<size_t>(r_.attributes.size() - size_t(tag.firstAttribute), 0xFFFF);
    tag.variableCount = (unsigned short)qMin<size_t>(r_.variables.size() - size_t(tag.firstVariable), 0xFFFF);
  }

 private:
  // Scans PHP code for variables: $name and its literal keys. String
  // literals are skipped.
  void scanCode(qsizetype from, qsizetype to) {
    const char16_t* p = p_;
    qsizetype i = from;
    while (i < to) {
      const char16_t c = p[i];
      if (c == u'\'' || c == u'"') {
        const qsizetype close = find(p, i + 1, to, c);
        i = close < 0 ? to : close + 1;
        continue;
      }
      if (c != u'$') {
        ++i;
        continue;
      }
      Variable v;
      qsizetype j = i + 1;
      v.valid = j < to && isNameStart(QChar(p[j]));
      while (j < to && isNameChar(QChar(p[j]))) ++j;
      v.name = {i + 1, j};
      v.indexed = j < to && p[j] == u'[';
      v.firstKey = int(r_.keys.size());
      // Literal keys: ['key'] or ["key"], one after another.
      while (v.valid && j + 1 < to && p[j] == u'[' && (p[j + 1] == u'\'' || p[j + 1] == u'"')) {
        const qsizetype close = find(p, j + 2, to, p[j + 1]);
        if (close < 0 || close + 1 >= to || p[close + 1] != u']') break;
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
  void readValue(qsizetype& i, qsizetype to, Attribute& a) {
    if (i < to && (text_[i] == u'"' || text_[i] == u'\'')) {
      const qsizetype start = i + 1;
      const qsizetype close = find(p_, start, to, text_[i].unicode());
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
      if (i < to && !isBlank(text_[i])) {
        const qsizetype restStart = i;
        while (i < to && !isBlank(text_[i])) ++i;
        a.quoting = Quoting::EndsEarly;
        a.rest = {restStart, i};
      }
      return;
    }
    const qsizetype start = i;
    while (i < to && !isBlank(text_[i])) ++i;
    a.quoting = Quoting::Bare;
    a.value = {start, i};
    a.rest = {i, i};
  }

  void readAttributes(const Tag& tag) {
    qsizetype i = tag.body.begin;
    const qsizetype to = tag.body.end;
    const size_t first = r_.attributes.size();
    while (i < to) {
      while (i < to && isBlank(text_[i])) ++i;
      if (i >= to) break;
      Attribute a;
      const qsizetype keyStart = i;
      while (i < to && isKeyChar(text_[i])) ++i;
      if (i == keyStart) {
        // Not an attribute at all: kept as a value without a key.
        while (i < to && !isBlank(text_[i])) ++i;
        a.key = {keyStart, keyStart};
        a.value = {keyStart, i};
        a.rest = {i, i};
        a.quoting = Quoting::Bare;
        r_.attributes.push_back(a);
        continue;
      }
      a.key = {keyStart, i};
      if (i >= to || text_[i] != u'=') {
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
    const QStringView body = text_.sliced(tag.body.begin, tag.body.end - tag.body.begin);
    qsizetype as = -1;
    for (qsizetype at = body.lastIndexOf(u"as"); at >= 0; at = at > 0 ? body.lastIndexOf(u"as", at - 1) : -1) {
      const bool before = at == 0 || isBlank(body[at - 1]);
      const bool after = at + 2 < body.size() && isBlank(body[at + 2]);
      if (before && after) {
        as = at;
        break;
      }
    }
    if (as < 0) {
      scanCode(tag.body.begin, tag.body.end);
      return;
    }
    const qsizetype asAt = tag.body.begin + as;
    scanCode(tag.body.begin, asAt);
    // The variables after "as" are defined, not used: read, then taken back.
    const size_t used = r_.variables.size(), keys = r_.keys.size();
    scanCode(asAt + 2, tag.body.end);
    tag.named = true;
    tag.name = r_.variables.size() > used ? r_.variables.back().name : Span{asAt + 2, tag.body.end};
    r_.variables.resize(used);
    r_.keys.resize(keys);
  }

  QStringView text_;
  const char16_t* p_;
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
    qsizetype from = -1, found = -1, end = -1;
  };

  explicit LineLook(QStringView text) : text_(text), p_(text.utf16()), n_(text.size()) {}

  // Where the line holding at ends (its break, or the end of the text).
  qsizetype lineEnd(qsizetype at) {
    if (at >= lineFrom_ && at <= lineEnd_) return lineEnd_;
    lineFrom_ = at;
    lineEnd_ = at;
    while (lineEnd_ < n_ && p_[lineEnd_] != u'\r' && p_[lineEnd_] != u'\n') ++lineEnd_;
    return lineEnd_;
  }

  // Where the next two characters c c start at or after at on its line, or -1.
  qsizetype nextPair(qsizetype at, char16_t c, Ahead& ahead) {
    const qsizetype end = lineEnd(at);
    if (at >= ahead.from && at <= ahead.found && ahead.end == end) return ahead.found < end ? ahead.found : -1;
    ahead.from = at;
    ahead.end = end;
    qsizetype i = at;
    while (i + 1 < end && !(p_[i] == c && p_[i + 1] == c)) ++i;
    ahead.found = i + 1 < end ? i : end;
    return ahead.found < end ? ahead.found : -1;
  }

  // <!-- zorvan-tags: ignore NAME[,NAME] --> whose marker "zorvan-tags:"
  // may start at at; a comment never spans lines. Returns where the
  // comment ends, or -1 when there is none here.
  qsizetype ignoreAt(qsizetype at, qsizetype from, std::vector<IgnoreComment>& out) {
    static const QString marker = QStringLiteral("zorvan-tags:");
    const QStringView text = text_;
    if (n_ - at < marker.size() || !same(text.sliced(at, marker.size()), marker)) return -1;
    // The comment's opening before the marker, blanks between.
    qsizetype open = at;
    while (open > from && isLineBlank(p_[open - 1])) --open;
    if (open - 4 < from || text.sliced(open - 4, 4) != u"<!--") return -1;
    // The comment ends on its own line: what the next line holds never
    // changes what this one says.
    const qsizetype close = nextTriple(at);
    if (close < 0) return -1;
    qsizetype i = at + marker.size();
    while (i < close && isBlank(text[i])) ++i;
    if (!text.sliced(i, close - i).startsWith(u"ignore")) return -1;
    i += 6;
    IgnoreComment c;
    c.span = {open - 4, close + 3};
    while (i < close) {
      while (i < close && (isBlank(text[i]) || text[i] == u',')) ++i;
      const qsizetype start = i;
      while (i < close && !isBlank(text[i]) && text[i] != u',') ++i;
      if (i > start) c.names.push_back({start, i});
    }
    out.push_back(std::move(c));
    return close + 3;
  }

  Ahead braces;  // "}}"

 private:
  // The next "-->" at or after at on its line, or -1.
  qsizetype nextTriple(qsizetype at) {
    const qsizetype end = lineEnd(at);
    if (!(at >= close_.from && at <= close_.found && close_.end == end)) {
      close_.from = at;
      close_.end = end;
      const qsizetype found = text_.first(end).indexOf(u"-->", at);
      close_.found = found < 0 ? end : found;
    }
    return close_.found < end ? close_.found : -1;
  }

  QStringView text_;
  const char16_t* p_;
  qsizetype n_;
  qsizetype lineFrom_ = -1, lineEnd_ = -1;
  Ahead close_;
};

}  // namespace

QString tagWord(TagKind kind) {
  switch (kind) {
    case TagKind::Value: return QStringLiteral("$");
    case TagKind::Loop: return QStringLiteral("loop");
    case TagKind::LoopEnd: return QStringLiteral("/loop");
    case TagKind::Foreach: return QStringLiteral("foreach");
    case TagKind::ForeachEnd: return QStringLiteral("/foreach");
    case TagKind::If: return QStringLiteral("if");
    case TagKind::Else: return QStringLiteral("else");
    case TagKind::IfEnd: return QStringLiteral("/if");
    case TagKind::Sql: return QStringLiteral("sql");
    case TagKind::SqlEnd: return QStringLiteral("/sql");
    case TagKind::Fun: return QStringLiteral("fun");
    case TagKind::Include: return QStringLiteral("include");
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

bool isVariableName(QStringView name) {
  if (name.isEmpty() || !isNameStart(name[0])) return false;
  for (QChar c : name)
    if (!isNameChar(c)) return false;
  return true;
}

const Attribute* Reading::attribute(const Tag& t, QStringView key) const {
  for (const Attribute& a : attributesOf(t))
    if (same(view(a.key), key)) return &a;
  return nullptr;
}

namespace {

// Reads the tags that start in text[from, to) into r, appending; to is a
// line break or the end of the text. A tag never spans lines, and what it
// is depends on its own line alone (its break included), so that reading a
// line apart gives what reading the whole text gives there.
void readRange(QStringView text, qsizetype from, qsizetype to, Reading& r) {
  TagReader parts(text, r);
  LineLook look(text);
  const qsizetype n = to;
  const qsizetype size = text.size();
  const char16_t* p = text.utf16();
  // One pass for the braces and the first letter of the ignore comments'
  // marker, which pages seldom hold.
  for (qsizetype at = nextOfEither(p, from, n, u'{', u'z'); at < n; at = nextOfEither(p, at + 1, n, u'{', u'z')) {
    if (p[at] == u'z') {
      // Past a comment read, the markers inside it are its own text.
      if (const qsizetype end = look.ignoreAt(at, from, r.ignores); end > 0) at = end - 1;
      continue;
    }
    // {{ … }} is another template language's (Handlebars, Mustache, Vue,
    // Angular, Jinja): nothing inside is ours. Without }} on the line, the
    // second brace is looked at as any other.
    if (at + 1 < size && p[at + 1] == u'{') {
      if (const qsizetype close = look.nextPair(at + 2, u'}', look.braces); close >= 0) at = close + 1;
      continue;
    }
    TagKind kind;
    qsizetype wordEnd = 0;
    bool exact = false;
    if (!startOf(text, at, kind, wordEnd, exact)) continue;
    Tag tag;
    tag.kind = kind;
    tag.name = {at, at};  // every span a place in the text, so that a change moves it
    tag.firstAttribute = int(r.attributes.size());
    tag.firstVariable = int(r.variables.size());
    if (exact) {
      tag.terminated = wordEnd < size && text[wordEnd] == u'}';
      tag.body = {wordEnd, wordEnd};
      tag.span = {at, tag.terminated ? wordEnd + 1 : wordEnd};
      r.tags.push_back(tag);
      at = wordEnd - 1;
      continue;
    }
    // The tag ends at the first }; a line break or a brace before it, or
    // the end of the text, leaves it unterminated.
    const qsizetype end = tagEnd(p, wordEnd, size);
    tag.terminated = end < size && text[end] == u'}';
    tag.body = {wordEnd, end};
    tag.span = {at, tag.terminated ? end + 1 : end};
    parts.read(tag);
    r.tags.push_back(tag);
    at = end - 1;  // a brace that stopped an unterminated tag may start the next
  }
}

bool isBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Puts with in place of v[from, to); returns where what followed stands
// now. The same number in place of the same is copied over, no more.
template <class T>
size_t splice(std::vector<T>& v, size_t from, size_t to, std::vector<T>&& with) {
  if (with.size() == to - from) {
    std::move(with.begin(), with.end(), v.begin() + qsizetype(from));
  } else {
    v.erase(v.begin() + qsizetype(from), v.begin() + qsizetype(to));
    v.insert(v.begin() + qsizetype(from), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
  }
  return from + with.size();
}

}  // namespace

Reading read(QStringView text) {
  Reading r;
  r.text = text;
  const qsizetype n = text.size();
  // Room for what a page of templates usually holds: a tag every hundred
  // characters or so. Capacity not written costs nothing.
  r.tags.reserve(size_t(n / 64));
  r.variables.reserve(size_t(n / 64));
  r.keys.reserve(size_t(n / 96));
  r.attributes.reserve(size_t(n / 128));
  readRange(text, 0, n, r);
  return r;
}

Reading reread(Reading old, QStringView text, qsizetype from, qsizetype removed, qsizetype added) {
  const qsizetype delta = added - removed;
  from = qBound<qsizetype>(0, from, text.size());
  // The lines the change touched, whole: from the start of the line of
  // from to the break after the change (in the new text).
  qsizetype start = from;
  while (start > 0 && !isBreak(text[start - 1])) --start;
  qsizetype end = qMin(from + added, text.size());
  while (end < text.size() && !isBreak(text[end])) ++end;
  const qsizetype oldEnd = end - delta;  // the same place in the old text
  auto firstAtOrAfter = [](const auto& list, qsizetype at, auto begin) {
    return int(std::partition_point(list.begin(), list.end(), [&](const auto& x) { return begin(x) < at; }) -
               list.begin());
  };
  auto tagBegin = [](const Tag& t) { return t.span.begin; };
  auto commentBegin = [](const IgnoreComment& c) { return c.span.begin; };
  const int keep = firstAtOrAfter(old.tags, start, tagBegin);    // tags before the lines
  const int after = firstAtOrAfter(old.tags, oldEnd, tagBegin);  // tags after them
  const int keepComments = firstAtOrAfter(old.ignores, start, commentBegin);
  const int afterComments = firstAtOrAfter(old.ignores, oldEnd, commentBegin);
  auto partsAt = [&](int tag, auto member, size_t size) {
    return tag < int(old.tags.size()) ? size_t(old.tags[size_t(tag)].*member) : size;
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
