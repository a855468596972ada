#include "core/template/reader.h"

#include <algorithm>

namespace zt::tpl {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }
bool isNameStart(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}
bool isNameChar(QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9'); }
bool isKeyChar(QChar c) { return isNameChar(c) || c == u'-'; }

// The names, keys and values in tags repeat from tag to tag and from file
// to file. Each thread keeps the short ones it met last, and a tag shares
// that copy instead of allocating its own.
class Words {
 public:
  QString operator()(QStringView s) {
    if (s.isEmpty() || s.size() > kLongest) return s.toString();
    QString& word = words_[slot(s)];
    if (word.size() != s.size() || !std::equal(s.begin(), s.end(), word.constBegin())) word = s.toString();
    return word;
  }
  // A list of the one word ($v['title'] has one key), shared the same way.
  QStringList list(QStringView s) {
    if (s.isEmpty() || s.size() > kLongest) return {s.toString()};
    QStringList& list = lists_[slot(s)];
    if (list.size() != 1 || list.front() != s) list = QStringList{(*this)(s)};
    return list;
  }

 private:
  static constexpr qsizetype kLongest = 32;
  static constexpr size_t kSlots = 509;
  static size_t slot(QStringView s) {
    size_t h = size_t(s.size());
    for (QChar c : s) h = h * 31 + c.unicode();
    return h % kSlots;
  }
  QString words_[kSlots];
  QStringList lists_[kSlots];
};

Words& words() {
  thread_local Words w;
  return w;
}

struct Start {
  QStringView word;  // what follows the brace
  TagKind kind;
  bool exact;  // the whole tag: nothing may follow but what the word holds
};

// The words that start a tag after "{". {if is followed by anything but a
// name character ({iframe is no tag); the other open words by a blank.
constexpr Start kStarts[] = {
    {u"/loop", TagKind::LoopEnd, true},    {u"/foreach", TagKind::ForeachEnd, true},
    {u"/if", TagKind::IfEnd, true},        {u"/sql", TagKind::SqlEnd, true},
    {u"else", TagKind::Else, true},        {u"loop", TagKind::Loop, false},
    {u"foreach", TagKind::Foreach, false}, {u"sql", TagKind::Sql, false},
    {u"fun", TagKind::Fun, false},         {u"include=", TagKind::Include, false},
    {u"if", TagKind::If, false},
};

// The tag that starts at text[at] ('{'), and where its word ends.
bool startOf(QStringView text, qsizetype at, TagKind& kind, qsizetype& wordEnd, bool& exact) {
  const qsizetype n = text.size();
  if (at + 1 >= n) return false;
  if (text[at + 1] == u'$') {
    kind = TagKind::Value;
    wordEnd = at + 1;  // the body starts at the $
    exact = false;
    return true;
  }
  // Most braces in a page open CSS rules and scripts: a character that
  // starts no tag word ends the look at once.
  const char16_t first = text[at + 1].unicode();
  if (first != u'/' && first != u'e' && first != u'l' && first != u'f' && first != u's' && first != u'i') return false;
  const QStringView rest = text.sliced(at + 1);
  for (const Start& s : kStarts) {
    const QStringView word = s.word;
    if (word.front() != first || !rest.startsWith(word)) continue;
    const qsizetype after = at + 1 + word.size();
    if (s.exact) {
      // {/loop} whole; {/loop at a line's end or before a brace is one
      // that never ends; {/loops} is no tag.
      if (after < n && text[after] != u'}' && text[after] != u'{' && text[after] != u'\r' && text[after] != u'\n')
        continue;
    } else if (s.kind != TagKind::Include) {
      if (after >= n) return false;
      const QChar next = text[after];
      if (s.kind == TagKind::If ? isNameChar(next) : !isBlank(next)) continue;
    }
    kind = s.kind;
    wordEnd = after;
    exact = s.exact;
    return true;
  }
  return false;
}

// Scans PHP code for variables: $name and its literal keys. String
// literals are skipped.
void scanCode(QStringView text, qsizetype from, qsizetype to, std::vector<Variable>& out, Words& word) {
  qsizetype i = from;
  while (i < to) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype close = text.sliced(0, to).indexOf(c, i + 1);
      i = close < 0 ? to : close + 1;
      continue;
    }
    if (c != u'$') {
      ++i;
      continue;
    }
    Variable v;
    qsizetype j = i + 1;
    if (j < to && isNameStart(text[j])) {
      while (j < to && isNameChar(text[j])) ++j;
    } else {
      v.valid = false;
      while (j < to && isNameChar(text[j])) ++j;
    }
    v.name = word(text.sliced(i + 1, j - i - 1));
    v.indexed = j < to && text[j] == u'[';
    // Literal keys: ['key'] or ["key"], one after another.
    while (v.valid && j + 1 < to && text[j] == u'[' && (text[j + 1] == u'\'' || text[j + 1] == u'"')) {
      const QChar q = text[j + 1];
      const qsizetype close = text.sliced(0, to).indexOf(q, j + 2);
      if (close < 0 || close + 1 >= to || text[close + 1] != u']') break;
      const QStringView key = text.sliced(j + 2, close - j - 2);
      if (v.keys.isEmpty()) v.keys = word.list(key);
      else v.keys << word(key);
      v.keySpans.push_back({j + 2, close});
      j = close + 2;
    }
    v.span = {i, j};
    out.push_back(std::move(v));
    i = j > i + 1 ? j : i + 1;
  }
}

// Parses one attribute value at text[i] (just after '='), up to to.
void readValue(QStringView text, qsizetype& i, qsizetype to, Attribute& a, Words& word) {
  if (i < to && (text[i] == u'"' || text[i] == u'\'')) {
    const QChar q = text[i];
    const qsizetype start = i + 1;
    const qsizetype close = text.sliced(0, to).indexOf(q, start);
    if (close < 0) {
      a.quoting = Quoting::Unclosed;
      a.valueSpan = {start, to};
      i = to;
    } else {
      a.valueSpan = {start, close};
      i = close + 1;
      a.quoting = Quoting::Closed;
      if (i < to && !isBlank(text[i])) {
        const qsizetype restStart = i;
        while (i < to && !isBlank(text[i])) ++i;
        a.quoting = Quoting::EndsEarly;
        a.rest = {restStart, i};
      }
    }
  } else {
    const qsizetype start = i;
    while (i < to && !isBlank(text[i])) ++i;
    a.quoting = Quoting::Bare;
    a.valueSpan = {start, i};
  }
  a.value = word(text.sliced(a.valueSpan.begin, a.valueSpan.end - a.valueSpan.begin));
}

void readAttributes(QStringView text, Tag& tag, Words& word) {
  qsizetype i = tag.body.begin;
  const qsizetype to = tag.body.end;
  tag.attributes.reserve(4);
  while (i < to) {
    while (i < to && isBlank(text[i])) ++i;
    if (i >= to) break;
    Attribute a;
    const qsizetype keyStart = i;
    while (i < to && isKeyChar(text[i])) ++i;
    if (i == keyStart) {
      // Not an attribute at all: kept as a value without a key.
      while (i < to && !isBlank(text[i])) ++i;
      a.keySpan = {keyStart, keyStart};
      a.valueSpan = {keyStart, i};
      a.value = word(text.sliced(keyStart, i - keyStart));
      a.quoting = Quoting::Bare;
      tag.attributes.push_back(std::move(a));
      continue;
    }
    a.key = word(text.sliced(keyStart, i - keyStart));
    a.keySpan = {keyStart, i};
    if (i >= to || text[i] != u'=') {
      a.quoting = Quoting::Missing;
      a.valueSpan = {i, i};
      tag.attributes.push_back(std::move(a));
      continue;
    }
    ++i;
    readValue(text, i, to, a, word);
    tag.attributes.push_back(std::move(a));
  }
  for (const Attribute& a : tag.attributes) scanCode(text, a.valueSpan.begin, a.valueSpan.end, tag.variables, word);
}

// {foreach EXPR as $v} or {foreach EXPR as $k=>$v}: the record variable is
// the last one; the variables before "as" are used.
void readForeach(QStringView text, Tag& tag, Words& word) {
  const QStringView body = text.sliced(tag.body.begin, tag.body.end - tag.body.begin);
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
    scanCode(text, tag.body.begin, tag.body.end, tag.variables, word);
    return;
  }
  const qsizetype asAt = tag.body.begin + as;
  scanCode(text, tag.body.begin, asAt, tag.variables, word);
  std::vector<Variable> defined;
  scanCode(text, asAt + 2, tag.body.end, defined, word);
  if (!defined.empty()) {
    tag.name = defined.back().name;
    tag.nameSpan = {defined.back().span.begin + 1, defined.back().span.begin + 1 + defined.back().name.size()};
  } else {
    tag.nameSpan = {asAt + 2, tag.body.end};
  }
}

void readTag(QStringView text, Tag& tag, Words& word) {
  switch (tag.kind) {
    case TagKind::Value:
    case TagKind::If: scanCode(text, tag.body.begin, tag.body.end, tag.variables, word); break;
    case TagKind::Loop:
    case TagKind::Sql: readAttributes(text, tag, word); break;
    case TagKind::Foreach: readForeach(text, tag, word); break;
    case TagKind::Fun: {
      qsizetype i = tag.body.begin;
      while (i < tag.body.end && isBlank(text[i])) ++i;
      const qsizetype start = i;
      while (i < tag.body.end && isNameChar(text[i])) ++i;
      tag.name = word(text.sliced(start, i - start));
      tag.nameSpan = {start, i};
      scanCode(text, i, tag.body.end, tag.variables, word);
      break;
    }
    case TagKind::Include: {
      Attribute a;
      a.keySpan = {tag.body.begin, tag.body.begin};
      qsizetype i = tag.body.begin;
      readValue(text, i, tag.body.end, a, word);
      tag.name = a.value;
      tag.nameSpan = a.valueSpan;
      tag.attributes.push_back(std::move(a));
      break;
    }
    default: break;
  }
}

// <!-- zorvan-tags: ignore NAME[,NAME] -->
void readIgnores(QStringView text, std::vector<IgnoreComment>& out) {
  static const QString marker = QStringLiteral("zorvan-tags:");
  // Looked for by its first letter, which pages seldom hold.
  auto find = [&](qsizetype from) {
    for (qsizetype z = text.indexOf(u'z', from); z >= 0; z = text.indexOf(u'z', z + 1))
      if (text.sliced(z).startsWith(marker)) return z;
    return qsizetype(-1);
  };
  for (qsizetype at = find(0); at >= 0; at = find(at + 1)) {
    // The comment's opening before the marker, blanks between.
    qsizetype open = at;
    while (open > 0 && (text[open - 1] == u' ' || text[open - 1] == u'\t')) --open;
    if (open < 4 || text.sliced(open - 4, 4) != u"<!--") continue;
    const qsizetype close = text.indexOf(u"-->", at);
    const qsizetype lineBreak = [&] {
      const qsizetype cr = text.indexOf(u'\r', at), lf = text.indexOf(u'\n', at);
      return cr < 0 ? lf : lf < 0 ? cr : qMin(cr, lf);
    }();
    if (close < 0 || (lineBreak >= 0 && lineBreak < close)) continue;
    qsizetype i = at + marker.size();
    while (i < close && isBlank(text[i])) ++i;
    if (text.sliced(i, close - i).startsWith(u"ignore") == false) continue;
    i += 6;
    IgnoreComment c;
    c.span = {open - 4, close + 3};
    while (i < close) {
      while (i < close && (isBlank(text[i]) || text[i] == u',')) ++i;
      const qsizetype start = i;
      while (i < close && !isBlank(text[i]) && text[i] != u',') ++i;
      if (i > start) {
        c.names << text.sliced(start, i - start).toString();
        c.nameSpans.push_back({start, i});
      }
    }
    out.push_back(std::move(c));
  }
}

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

Reading read(QStringView text) {
  Reading r;
  Words& word = words();
  const qsizetype n = text.size();
  for (qsizetype at = text.indexOf(u'{'); at >= 0 && at < n; at = text.indexOf(u'{', at + 1)) {
    TagKind kind;
    qsizetype wordEnd = 0;
    bool exact = false;
    if (!startOf(text, at, kind, wordEnd, exact)) continue;
    Tag tag;
    tag.kind = kind;
    if (exact) {
      tag.terminated = wordEnd < n && text[wordEnd] == u'}';
      tag.body = {wordEnd, wordEnd};
      tag.span = {at, tag.terminated ? wordEnd + 1 : wordEnd};
      r.tags.push_back(std::move(tag));
      at = wordEnd - 1;
      continue;
    }
    // The tag ends at the first }; a line break or a brace before it, or
    // the end of the text, leaves it unterminated.
    qsizetype end = wordEnd;
    for (; end < n; ++end) {
      const char16_t c = text[end].unicode();
      if ((c > u'\r' && c < u'{') || c > u'}') continue;  // most characters, told apart by two comparisons
      if (c == u'}' || c == u'{' || c == u'\r' || c == u'\n') break;
    }
    tag.terminated = end < n && text[end] == u'}';
    tag.body = {wordEnd, end};
    tag.span = {at, tag.terminated ? end + 1 : end};
    readTag(text, tag, word);
    r.tags.push_back(std::move(tag));
    at = end - 1;  // a brace that stopped an unterminated tag may start the next
  }
  readIgnores(text, r.ignores);
  return r;
}

}  // namespace zt::tpl
