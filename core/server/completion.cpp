#include "core/server/completion.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>

#include "core/headless.h"
#include "core/text.h"

namespace zt::lsp {

using namespace zt::tpl;

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }
// What an editor types ahead of the cursor to close what was opened.
bool isCloser(QChar c) { return isQuote(c) || c == u']' || c == u')' || c == u'}'; }

// The closing characters a text ends with: "']}" of "title']}".
QStringView closingTail(QStringView s) {
  qsizetype i = s.size();
  while (i > 0 && isCloser(s[i - 1])) --i;
  return s.sliced(i);
}

// A snippet's literal text: $, } and \ escaped.
QString snippetText(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\\' || c == u'$' || c == u'}') out += u'\\';
    out += c;
  }
  return out;
}

// A composed tag as a snippet: each quoted attribute value a placeholder
// holding the value it has now.
QString withPlaceholders(const QString& text) {
  std::vector<Span> values;
  const Reading r = read(text);
  for (const Tag& t : r.tags)
    if (t.kind == TagKind::Loop || t.kind == TagKind::Sql)
      for (const Attribute& a : r.attributesOf(t))
        if (a.quoting == Quoting::Closed && a.key.end > a.key.begin) values.push_back(a.value);
  QString out;
  qsizetype at = 0;
  int n = 0;
  for (const Span& v : values) {
    out += snippetText(QStringView(text).sliced(at, v.begin - at));
    out += QStringLiteral("${%1:%2}").arg(++n).arg(snippetText(QStringView(text).sliced(v.begin, v.end - v.begin)));
    at = v.end;
  }
  out += snippetText(QStringView(text).sliced(at));
  return n ? out + QStringLiteral("$0") : out;
}

// Where the key being typed starts in the text of a variable after its $
// ("art['ti": 6, after the quote; "art[": 4), 0 while its name is typed,
// -1 when the text is no variable being typed. quote is the quote the key
// was opened with, or none.
qsizetype keyStart(QStringView t, QChar& quote) {
  qsizetype i = 0;
  while (i < t.size() && isWordChar(t[i])) ++i;
  qsizetype key = 0;
  quote = QChar();
  while (i < t.size()) {
    if (t[i] != u'[') return -1;
    ++i;
    QChar q;
    if (i < t.size() && isQuote(t[i])) q = t[i++];
    key = i;
    quote = q;
    while (i < t.size() && isWordChar(t[i])) ++i;
    if (i == t.size()) return key;
    if (!q.isNull()) {
      if (t[i] != q) return -1;
      ++i;
    }
    if (i == t.size() || t[i] != u']') return -1;
    ++i;
    key = i;  // after a whole key: what may follow it
    quote = QChar();
  }
  return key;
}

// Whether two texts are the same up to n, either quote matching either.
bool sameUpTo(QStringView a, QStringView b, qsizetype n) {
  if (a.size() < n || b.size() < n) return false;
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] != b[i] && !(isQuote(a[i]) && isQuote(b[i]))) return false;
  return true;
}

Completion item(QString label, QString detail, QString newText, ItemKind kind, QString filter = {},
                QString documentation = {}) {
  Completion c;
  c.label = std::move(label);
  c.detail = std::move(detail);
  c.newText = std::move(newText);
  c.kind = kind;
  c.filter = std::move(filter);
  c.documentation = std::move(documentation);
  return c;
}

// A variable's text after its $ with what it is: "art['title']".
struct Expression {
  QString text;
  QString detail;
  QString documentation;
  ItemKind kind;
};

class Completer {
 public:
  Completer(const Document& d, qsizetype at, QStringView trigger, const CompletionOptions& o)
      : d_(d), text_(d.text()), a_(d.analysis()), at_(at), trigger_(trigger), o_(o) {
    const int line = d.lines().lineOf(at);
    lineStart_ = d.lines().lineStart(line);
    lineEnd_ = d.lines().lineEnd(line);
    rest_ = at;
    while (rest_ < lineEnd_ && isWordChar(text_[rest_])) ++rest_;
  }

  Completions run() {
    const QStringView before = QStringView(text_).sliced(lineStart_, at_ - lineStart_);
    // The tag being typed: the last brace of the line before the cursor that no } closes.
    const qsizetype brace = before.lastIndexOf(u'{');
    if (brace < 0 || before.sliced(brace).contains(u'}')) {
      generatorItems(false);
      return out_;
    }
    tagStart_ = lineStart_ + brace;
    const QStringView tag = before.sliced(brace);
    if (tag.startsWith(u"{loop ") || tag.startsWith(u"{loop\t")) loopTag(tag);
    else if (tag.startsWith(u"{$")) variable(tagStart_ + 2, u"}");
    else if (tag.startsWith(u"{if(") || tag.startsWith(u"{if ") || tag.startsWith(u"{fun ")) code(tag);
    else if (tag.startsWith(u"{/")) endTags(tag);
    else if (tag.startsWith(u"{include=")) includes(tag);
    else generatorItems(true);
    return out_;
  }

 private:
  // Where the closing text typed ahead of `after` ends: the run of closing
  // characters there that the item's own tail holds in the same order, up
  // to and with the tag's }.
  qsizetype closedUpTo(qsizetype after, QStringView tail) const {
    qsizetype i = after, j = 0;
    while (i < lineEnd_ && j < tail.size() && isCloser(text_[i])) {
      const qsizetype k = tail.indexOf(text_[i], j);
      if (k < 0) break;
      j = k + 1;
      if (text_[i++] == u'}') break;
    }
    return i;
  }

  void add(Completion c, qsizetype from, QStringView tail) {
    c.from = from;
    c.insertEnd = rest_ == at_ ? closedUpTo(at_, tail) : at_;
    c.replaceEnd = closedUpTo(rest_, tail);
    out_.items.push_back(std::move(c));
  }

  QString tagText(int tag) const {
    const Span s = a_.reading.tags[size_t(tag)].span;
    return text_.mid(s.begin, s.end - s.begin);
  }
  int lineOf(int tag) const { return d_.lines().lineOf(a_.reading.tags[size_t(tag)].span.begin) + 1; }

  // Inside {loop : after table=" the tables, after a blank the attributes.
  void loopTag(QStringView tag) {
    QChar quote;
    qsizetype quoteAt = -1;
    for (qsizetype i = 5; i < tag.size(); ++i) {
      if (!isQuote(tag[i])) continue;
      if (quote.isNull()) {
        quote = tag[i];
        quoteAt = i;
      } else if (tag[i] == quote) {
        quote = QChar();
      }
    }
    const Vocabulary& voc = vocabulary();
    if (!quote.isNull()) {
      if (!tag.first(quoteAt).trimmed().endsWith(u"table=")) return;
      const QString close(quote);
      for (const Table& t : voc.tables)
        add(item(t.word.name, named(t.word).chinese, t.word.name + close, ItemKind::Class), tagStart_ + quoteAt + 1,
            close);
      return;
    }
    qsizetype wordStart = tag.size();
    while (wordStart > 0 && isWordChar(tag[wordStart - 1])) --wordStart;
    if (wordStart == 0 || (tag[wordStart - 1] != u' ' && tag[wordStart - 1] != u'\t')) return;
    // The table named so far in this tag, or after the cursor in it.
    const qsizetype tagEnd = text_.indexOf(u'}', at_);
    const QString whole = text_.mid(tagStart_, (tagEnd < 0 ? text_.size() : tagEnd) - tagStart_);
    static const QRegularExpression tableIs(QStringLiteral("table=[\"']([^\"']*)"));
    const QRegularExpressionMatch m = tableIs.match(whole);
    const Table* table = m.hasMatch() ? voc.table(m.captured(1)) : nullptr;
    // The attributes the tag has already, but the one being typed, are not offered again.
    QSet<QString> seen;
    static const QRegularExpression written(QStringLiteral("(\\w+)\\s*="));
    for (auto it = written.globalMatch(whole); it.hasNext();) {
      const QRegularExpressionMatch w = it.next();
      if (w.capturedStart(1) != wordStart) seen.insert(w.captured(1));
    }
    // A name that has its value already: only the name is put in.
    const bool valued = rest_ < lineEnd_ && text_[rest_] == u'=';
    for (const Table& t : voc.tables) {
      if (table && &t != table) continue;
      for (const Word& w : t.attributes) {
        if (seen.contains(w.name)) continue;
        seen.insert(w.name);
        const Naming n = named(w);
        Completion c =
            item(w.name, n.chinese + (n.page.isEmpty() ? QString() : QStringLiteral(" — %1 › %2").arg(n.page, n.group)),
                 valued        ? w.name
                 : o_.snippets ? w.name + QStringLiteral("=\"$1\"$0")
                               : w.name + QStringLiteral("=\"\""),
                 ItemKind::Property);
        c.snippet = o_.snippets && !valued;
        add(c, tagStart_ + wordStart, {});
      }
    }
  }

  // What a variable can be here: the records of the loops around the
  // cursor, the innermost first; outside any, the page's variables and the
  // site's values.
  std::vector<Expression> expressions() const {
    std::vector<Expression> out;
    const Markup& m = o_.markup;
    const std::vector<int> records = recordBlocks(a_, at_);
    for (int b : records) {
      const QString var = a_.blocks[size_t(b)].variable.toString();
      const Table* t = tableOf(a_, b);
      const QString where = QStringLiteral("%1 — %2").arg(var, tagText(a_.blocks[size_t(b)].open));
      if (t)
        for (const Word& w : t->fields)
          out.push_back({QStringLiteral("%1['%2']").arg(var, w.name), named(w).chinese,
                         QStringLiteral("%1 的字段 %2").arg(m.code(where), m.code(w.name)), ItemKind::Field});
      if (!t || t->anyField) out.push_back({var + QStringLiteral("['']"), where, {}, ItemKind::Variable});
    }
    if (!records.empty()) return out;
    for (const PageVariable& p : vocabulary().variables) {
      if (p.word.name == u"GLOBALS") continue;  // the site's values below name its keys
      const Naming pn = named(p.word);
      if (p.fields.empty()) out.push_back({p.word.name, pn.chinese, {}, ItemKind::Variable});
      for (const Word& w : p.fields)
        out.push_back({QStringLiteral("%1['%2']").arg(p.word.name, w.name),
                       named(w).chinese + QStringLiteral("（%1）").arg(pn.chinese),
                       {},
                       ItemKind::Field});
    }
    // The site's values as the system page writes them, found once.
    static const std::vector<Expression> site = [] {
      std::vector<Expression> values;
      for (const Generator& g : generators()) {
        if (g.row->onClick.kind != Publishes::Fixed) continue;
        const QString t = preview(*g.row, PageValues(pages()[g.page]));
        if (!t.startsWith(u"{$GLOBALS") || !t.endsWith(u'}') || t.count(u'{') != 1) continue;
        values.push_back({t.mid(2, t.size() - 3), shownCaption(g.row->caption), {}, ItemKind::Variable});
      }
      return values;
    }();
    out.insert(out.end(), site.begin(), site.end());
    return out;
  }

  // A variable being typed from exprStart (after its $): the variables and
  // their keys that go on from what is typed, each ending the variable and
  // then close.
  void variable(qsizetype exprStart, QStringView close) {
    const QStringView typed = QStringView(text_).sliced(exprStart, at_ - exprStart);
    QChar quote;
    const qsizetype key = keyStart(typed, quote);
    if (key < 0) return;
    QSet<QString> seen;
    for (const Expression& e : expressions()) {
      if (!sameUpTo(e.text, typed, key)) continue;
      QString rest = e.text.sliced(key);
      if (quote == u'"') rest.replace(u'\'', u'"');
      QString label;
      if (key == 0) {
        label = u'$' + (e.text.endsWith(u"['']") ? e.text.chopped(4) : e.text);
      } else {
        label = isQuote(rest.front()) ? rest.sliced(1) : rest;
        // One key left: the key alone ("title" of "title']").
        if (label.size() > 2 && isQuote(label[label.size() - 2]) && label.endsWith(u']') && !label.contains(u'['))
          label.chop(2);
        if (label.isEmpty() || isQuote(label.front())) continue;  // a record's any field: nothing to offer here
      }
      if (seen.contains(label)) continue;
      seen.insert(label);
      const QString newText = rest + close.toString();
      add(item(label, e.detail, newText, e.kind, key == 0 ? e.text : QString(), e.documentation), exprStart + key,
          closingTail(newText));
    }
  }

  // Inside {if(...)} or {fun name(...)}: a variable after $; after {fun ,
  // the function's name.
  void code(QStringView tag) {
    qsizetype i = at_;
    while (i > tagStart_ &&
           (isWordChar(text_[i - 1]) || isQuote(text_[i - 1]) || text_[i - 1] == u'[' || text_[i - 1] == u']'))
      --i;
    if (i > tagStart_ && text_[i - 1] == u'$') return variable(i, {});
    if (!tag.startsWith(u"{fun ")) return;
    // The function's name, in place of what is typed of it.
    const qsizetype nameFrom = tagStart_ + 5;
    qsizetype nameStart = at_;
    while (nameStart > nameFrom && isWordChar(text_[nameStart - 1])) --nameStart;
    if (nameStart > nameFrom && !QStringView(text_).sliced(nameFrom, nameStart - nameFrom).trimmed().isEmpty())
      return;  // past the name: its arguments
    for (const Word& w : vocabulary().functions)
      add(item(w.name, named(w).chinese, w.name, ItemKind::Function), nameStart, {});
  }

  // After {/: the end tag of the innermost block first, then those around
  // it, then the others.
  void endTags(QStringView tag) {
    for (QChar c : tag.sliced(2))
      if (!isWordChar(c)) return;
    std::vector<std::pair<TagKind, int>> ends;  // the block's kind and its opening tag, or -1
    auto seen = [&](TagKind k) {
      return std::any_of(ends.begin(), ends.end(), [&](const auto& e) { return e.first == k; });
    };
    for (int b = innermostBlock(a_, at_); b >= 0; b = a_.blocks[size_t(b)].parent) {
      const int open = a_.blocks[size_t(b)].open;
      const TagKind k = a_.reading.tags[size_t(open)].kind;
      if (!seen(k)) ends.push_back({k, open});
    }
    for (TagKind k : {TagKind::Loop, TagKind::Foreach, TagKind::If, TagKind::Sql})
      if (!seen(k)) ends.push_back({k, -1});
    const Vocabulary& voc = vocabulary();
    for (const auto& [kind, open] : ends) {
      const QString word = tagWord(endOfBlock(kind));
      QString detail;
      if (open >= 0) {
        detail = QStringLiteral("结束第 %1 行的 %2").arg(lineOf(open)).arg(shortened(tagText(open), 60));
      } else {
        for (const Word& w : voc.blocks)
          if (u'/' + w.name == word) detail = named(w).chinese;
      }
      add(item(word, detail, word + u'}', ItemKind::Keyword), tagStart_ + 1, u"}");
    }
  }

  // The templates an include can name, as includes are looked up: by their
  // path from the root folder where one is set, else those beside the
  // document.
  QStringList templateFiles() const {
    static constexpr qsizetype kMaxFiles = 2000;
    QStringList out;
    QSet<QString> seen;
    const QString self = QUrl(d_.uri()).toLocalFile();
    auto from = [&](const QString& dir, bool deep) {
      if (dir.isEmpty()) return;
      QStringList found;
      QDirIterator it(dir, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                      deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
      while (it.hasNext() && out.size() + found.size() < kMaxFiles) {
        const QString path = it.next();
        if (QFileInfo(path) == QFileInfo(self)) continue;
        const QString name = QDir(dir).relativeFilePath(path);
        if (!seen.contains(name)) {
          seen.insert(name);
          found << name;
        }
      }
      found.sort();
      out << found;
    };
    if (o_.root.isEmpty()) from(d_.folder(), false);
    else from(o_.root, true);
    return out;
  }

  // After {include=": the template files, each ending the tag.
  void includes(QStringView tag) {
    constexpr qsizetype kQuote = 9;  // {include=
    if (tag.size() <= kQuote || !isQuote(tag[kQuote])) return;
    const QChar quote = tag[kQuote];
    if (tag.sliced(kQuote + 1).contains(quote)) return;
    const QString close = QString(quote) + QChar(u'}');
    for (const QString& file : templateFiles())
      add(item(file, QStringLiteral("模板文件"), file + close, ItemKind::File), tagStart_ + kQuote + 1, close);
  }

  // Whether the word that starts at wordStart stands inside an HTML tag
  // (<b, <div cl): no template tag starts there.
  bool inHtmlTag(qsizetype wordStart) const {
    for (qsizetype i = wordStart - 1; i >= lineStart_; --i) {
      if (text_[i] == u'>') return false;
      if (text_[i] == u'<') return true;
    }
    return false;
  }

  // The {if} the cursor stands in directly, before any {else} of it, or -1.
  int openIf() const {
    const int b = innermostBlock(a_, at_);
    if (b < 0) return -1;
    const Block& block = a_.blocks[size_t(b)];
    if (a_.reading.tags[size_t(block.open)].kind != TagKind::If) return -1;
    if (block.elseTag >= 0 && a_.reading.tags[size_t(block.elseTag)].span.begin < at_) return -1;
    return block.open;
  }

  // After { or on a word: every generator, found as the finder finds them.
  void generatorItems(bool inTag) {
    qsizetype wordStart = at_;
    while (wordStart > lineStart_ && isWordChar(text_[wordStart - 1])) --wordStart;
    const bool afterBrace = inTag && wordStart - 1 == tagStart_;
    if (inTag && !afterBrace) return;
    if (!afterBrace) {
      static const QStringList typedOnly = {" ", "\"", "$", "'", "[", "/"};
      if (typedOnly.contains(trigger_.toString()) || inHtmlTag(wordStart)) return;
    }
    const QString word = text_.mid(wordStart, at_ - wordStart);
    if (afterBrace && QStringView(u"else").startsWith(word))
      if (const int open = openIf(); open >= 0)
        add(item(QStringLiteral("else"),
                 QStringLiteral("第 %1 行的 %2 不成立时").arg(lineOf(open)).arg(shortened(tagText(open), 60)),
                 QStringLiteral("else}"), ItemKind::Keyword),
            tagStart_ + 1, u"}");
    // What is typed from the brace on: the server has found the items, the
    // client keeps them all.
    const qsizetype from = afterBrace ? tagStart_ : wordStart;
    const QString typed = text_.mid(from, at_ - from);
    // The loop the cursor stands in names the record of field tags.
    const int b = recordBlock(a_, at_);
    const QString var = b >= 0 ? a_.blocks[size_t(b)].variable.toString() : QString();
    const Table* table = b >= 0 ? tableOf(a_, b) : nullptr;
    const QString brk = documentBreak(text_);
    Written& written = Written::get();
    const std::vector<QString>& texts = written.texts(var);
    const std::vector<SearchEntry>& entries = written.entries(var);
    const std::vector<QString>& keys = written.fieldKeys(var);
    std::vector<int> order = rankEntries(entries, word);
    // The fields of the loop's table first, those it has not got last.
    auto tier = [&](int i) {
      const QString& key = keys[size_t(i)];
      if (!table || key.isEmpty()) return 1;
      return table->anyField || table->field(key) ? 0 : 2;
    };
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return tier(x) < tier(y); });
    for (int i : order) {
      const QString& made = texts[size_t(i)];
      if (made.isEmpty()) continue;
      const Generator& g = generators()[size_t(i)];
      const SearchEntry& e = entries[size_t(i)];
      const Publishes kind = g.row->onClick.kind;
      const QString inserted = withBreaks(made, brk);
      const bool composed = kind == Publishes::Composer && o_.snippets;
      // A button's caption ("生成") says little without its group's.
      const QString label = g.row->kind == Kind::Button ? QStringLiteral("%1 %2").arg(e.group, e.caption) : e.caption;
      // The text itself is documentation enough; resolve adds it.
      Completion c =
          item(label, QStringLiteral("%1 › %2").arg(e.page, e.group), composed ? withPlaceholders(inserted) : inserted,
               kind == Publishes::Field   ? ItemKind::Field
               : kind == Publishes::Fixed ? ItemKind::Constant
                                          : ItemKind::Snippet,
               typed + u' ' + label);
      c.snippet = composed;
      c.generator = i;
      c.var = var;
      add(c, from, afterBrace ? u"}" : u"");
    }
    out_.incomplete = true;
  }

  const Document& d_;
  const QString& text_;
  const Analysis& a_;
  const qsizetype at_;
  const QStringView trigger_;
  const CompletionOptions& o_;
  qsizetype lineStart_ = 0, lineEnd_ = 0;
  qsizetype rest_ = 0;  // the end of the word the cursor stands in
  qsizetype tagStart_ = -1;
  Completions out_;
};

}  // namespace

Completions complete(const Document& d, qsizetype at, QStringView trigger, const CompletionOptions& options) {
  return Completer(d, at, trigger, options).run();
}

}  // namespace zt::lsp
