#include "core/server/completion.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/headless.h"
#include "core/letters.h"
#include "core/platform.h"
#include "core/text.h"

namespace zt::lsp {

using namespace zt::tpl;

namespace {

bool isWordChar(char32_t c) { return isLetterOrNumber(c) || c == '_'; }
bool isQuote(char c) { return c == '\'' || c == '"'; }
// What an editor types ahead of the cursor to close what was opened.
bool isCloser(char c) { return isQuote(c) || c == ']' || c == ')' || c == '}'; }

// The character that ends at text[at] and where it starts.
char32_t charBefore(std::string_view text, std::ptrdiff_t at, std::ptrdiff_t& start) {
  start = at - 1;
  while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[size_t(start)]) & 0xC0) == 0x80) --start;
  std::ptrdiff_t i = start;
  const char32_t c = nextChar(text, i);
  if (i == at) return c;
  // No character ends there: the byte alone.
  start = at - 1;
  return static_cast<unsigned char>(text[size_t(start)]);
}

bool wordCharAt(std::string_view text, std::ptrdiff_t at) {
  std::ptrdiff_t i = at;
  return isWordChar(nextChar(text, i));
}

// Where the word that ends at `at` starts, going back no further than from.
std::ptrdiff_t wordStartBefore(std::string_view text, std::ptrdiff_t at, std::ptrdiff_t from) {
  while (at > from) {
    std::ptrdiff_t start;
    if (!isWordChar(charBefore(text, at, start)) || start < from) break;
    at = start;
  }
  return at;
}

// Where the word that starts at `at` ends, going no further than to.
std::ptrdiff_t wordEndAfter(std::string_view text, std::ptrdiff_t at, std::ptrdiff_t to) {
  while (at < to && wordCharAt(text, at)) at += charLength(text, at);
  return at;
}

// The closing characters a text ends with: "']}" of "title']}".
std::string_view closingTail(std::string_view s) {
  size_t i = s.size();
  while (i > 0 && isCloser(s[i - 1])) --i;
  return s.substr(i);
}

// A snippet's literal text: $, } and \ escaped.
std::string snippetText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '$' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

// A composed tag as a snippet: each quoted attribute value a placeholder
// holding the value it has now.
std::string withPlaceholders(const std::string& text) {
  std::vector<Span> values;
  const Reading r = read(text);
  for (const Tag& t : r.tags)
    if (t.kind == TagKind::Loop || t.kind == TagKind::Sql)
      for (const Attribute& a : r.attributesOf(t))
        if (a.quoting == Quoting::Closed && a.key.end > a.key.begin) values.push_back(a.value);
  const std::string_view all = text;
  std::string out;
  std::ptrdiff_t at = 0;
  int n = 0;
  for (const Span& v : values) {
    out += snippetText(all.substr(size_t(at), size_t(v.begin - at)));
    out += fill("${%1:%2}", {std::to_string(++n), snippetText(all.substr(size_t(v.begin), size_t(v.end - v.begin)))});
    at = v.end;
  }
  out += snippetText(all.substr(size_t(at)));
  return n ? out + "$0" : out;
}

// Where the key being typed starts in the text of a variable after its $
// ("art['ti": 6, after the quote; "art[": 4), 0 while its name is typed,
// -1 when the text is no variable being typed. quote is the quote the key
// was opened with, or 0.
std::ptrdiff_t keyStart(std::string_view t, char& quote) {
  const auto n = std::ptrdiff_t(t.size());
  std::ptrdiff_t i = wordEndAfter(t, 0, n);
  std::ptrdiff_t key = 0;
  quote = 0;
  while (i < n) {
    if (t[size_t(i)] != '[') return -1;
    ++i;
    char q = 0;
    if (i < n && isQuote(t[size_t(i)])) q = t[size_t(i++)];
    key = i;
    quote = q;
    i = wordEndAfter(t, i, n);
    if (i == n) return key;
    if (q) {
      if (t[size_t(i)] != q) return -1;
      ++i;
    }
    if (i == n || t[size_t(i)] != ']') return -1;
    ++i;
    key = i;  // after a whole key: what may follow it
    quote = 0;
  }
  return key;
}

// Whether two texts are the same up to n, either quote matching either.
bool sameUpTo(std::string_view a, std::string_view b, std::ptrdiff_t n) {
  if (std::ptrdiff_t(a.size()) < n || std::ptrdiff_t(b.size()) < n) return false;
  for (size_t i = 0; i < size_t(n); ++i)
    if (a[i] != b[i] && !(isQuote(a[i]) && isQuote(b[i]))) return false;
  return true;
}

Completion item(std::string label, std::string detail, std::string newText, ItemKind kind, std::string filter = {},
                std::string documentation = {}) {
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
  std::string text;
  std::string detail;
  std::string documentation;
  ItemKind kind;
};

// ASCII letters, digits and _, and the ASCII blanks: the words and spaces
// of the attributes a {loop} has written already.
bool isAsciiWord(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The name after the first table= followed by a quote, up to the next
// quote or the end; nothing when there is none.
std::optional<std::string_view> tableNamed(std::string_view tag) {
  for (size_t at = tag.find("table="); at != std::string_view::npos; at = tag.find("table=", at + 1)) {
    const size_t value = at + 6;
    if (value >= tag.size() || !isQuote(tag[value])) continue;
    const size_t end = tag.find_first_of("\"'", value + 1);
    return tag.substr(value + 1, end == std::string_view::npos ? std::string_view::npos : end - value - 1);
  }
  return std::nullopt;
}

// The attributes written in a tag: each run of ASCII word characters that
// blanks and = follow, with where it starts.
std::vector<std::pair<std::ptrdiff_t, std::string_view>> attributesWritten(std::string_view tag) {
  std::vector<std::pair<std::ptrdiff_t, std::string_view>> out;
  for (size_t i = 0; i < tag.size();) {
    if (!isAsciiWord(tag[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < tag.size() && isAsciiWord(tag[i])) ++i;
    size_t k = i;
    while (k < tag.size() && isAsciiSpace(tag[k])) ++k;
    if (k < tag.size() && tag[k] == '=') {
      out.push_back({std::ptrdiff_t(start), tag.substr(start, i - start)});
      i = k + 1;
    }
  }
  return out;
}

// Whether two names sort as UTF-16 texts do: by code unit.
bool beforeAsUtf16(const std::string& a, const std::string& b) { return toUtf16(a) < toUtf16(b); }

bool isHidden(const std::filesystem::path& p) {
  const std::string name = utf8Of(p.filename());
  return !name.empty() && name[0] == '.';
}

class Completer {
 public:
  Completer(const Document& d, std::ptrdiff_t at, std::string_view trigger, const CompletionOptions& o)
      : d_(d), text_(d.text()), a_(d.analysis()), at_(at), trigger_(trigger), o_(o) {
    const int line = d.lines().lineOf(at);
    lineStart_ = d.lines().lineStart(line);
    lineEnd_ = d.lines().lineEnd(line);
    rest_ = wordEndAfter(text_, at, lineEnd_);
  }

  Completions run() {
    const std::string_view before = std::string_view(text_).substr(size_t(lineStart_), size_t(at_ - lineStart_));
    // The tag being typed: the last brace of the line before the cursor that no } closes.
    const size_t brace = before.rfind('{');
    if (brace == std::string_view::npos || before.find('}', brace) != std::string_view::npos) {
      generatorItems(false);
      return out_;
    }
    tagStart_ = lineStart_ + std::ptrdiff_t(brace);
    const std::string_view tag = before.substr(brace);
    if (startsWith(tag, "{loop ") || startsWith(tag, "{loop\t")) loopTag(tag);
    else if (startsWith(tag, "{$")) variable(tagStart_ + 2, "}");
    else if (startsWith(tag, "{if(") || startsWith(tag, "{if ") || startsWith(tag, "{fun ")) code(tag);
    else if (startsWith(tag, "{/")) endTags(tag);
    else if (startsWith(tag, "{include=")) includes(tag);
    else generatorItems(true);
    return out_;
  }

 private:
  char at(std::ptrdiff_t i) const { return text_[size_t(i)]; }

  // Where the closing text typed ahead of `after` ends: the run of closing
  // characters there that the item's own tail holds in the same order, up
  // to and with the tag's }.
  std::ptrdiff_t closedUpTo(std::ptrdiff_t after, std::string_view tail) const {
    std::ptrdiff_t i = after;
    size_t j = 0;
    while (i < lineEnd_ && j < tail.size() && isCloser(at(i))) {
      const size_t k = tail.find(at(i), j);
      if (k == std::string_view::npos) break;
      j = k + 1;
      if (at(i++) == '}') break;
    }
    return i;
  }

  void add(Completion c, std::ptrdiff_t from, std::string_view tail) {
    c.from = from;
    c.insertEnd = rest_ == at_ ? closedUpTo(at_, tail) : at_;
    c.replaceEnd = closedUpTo(rest_, tail);
    out_.items.push_back(std::move(c));
  }

  std::string tagText(int tag) const { return std::string(lsp::tagText(a_, tag)); }
  int lineOf(int tag) const { return d_.lines().lineOf(a_.reading.tags[size_t(tag)].span.begin) + 1; }

  // Inside {loop : after table=" the tables, after a blank the attributes.
  void loopTag(std::string_view tag) {
    char quote = 0;
    std::ptrdiff_t quoteAt = -1;
    for (size_t i = 5; i < tag.size(); ++i) {
      if (!isQuote(tag[i])) continue;
      if (!quote) {
        quote = tag[i];
        quoteAt = std::ptrdiff_t(i);
      } else if (tag[i] == quote) {
        quote = 0;
      }
    }
    const Vocabulary& voc = vocabulary();
    if (quote) {
      if (!endsWith(trimmed(tag.substr(0, size_t(quoteAt))), "table=")) return;
      const std::string close(1, quote);
      for (const Table& t : voc.tables)
        add(item(t.word.name, named(t.word).chinese, t.word.name + close, ItemKind::Class), tagStart_ + quoteAt + 1,
            close);
      return;
    }
    const std::ptrdiff_t wordStart = wordStartBefore(tag, std::ptrdiff_t(tag.size()), 0);
    if (wordStart == 0 || (tag[size_t(wordStart) - 1] != ' ' && tag[size_t(wordStart) - 1] != '\t')) return;
    // The table named so far in this tag, or after the cursor in it.
    const size_t tagEnd = text_.find('}', size_t(at_));
    const std::string_view whole = std::string_view(text_).substr(
        size_t(tagStart_), tagEnd == std::string::npos ? std::string_view::npos : tagEnd - size_t(tagStart_));
    const std::optional<std::string_view> named_ = tableNamed(whole);
    const Table* table = named_ ? voc.table(*named_) : nullptr;
    // The attributes the tag has already, but the one being typed, are not offered again.
    std::set<std::string, std::less<>> seen;
    for (const auto& [start, word] : attributesWritten(whole))
      if (start != wordStart) seen.emplace(word);
    // A name that has its value already: only the name is put in.
    const bool valued = rest_ < lineEnd_ && at(rest_) == '=';
    for (const Table& t : voc.tables) {
      if (table && &t != table) continue;
      for (const Word& w : t.attributes) {
        if (seen.count(w.name)) continue;
        seen.insert(w.name);
        const Naming n = named(w);
        Completion c =
            item(w.name, n.chinese + (n.page.empty() ? std::string() : fill(" — %1 › %2", {n.page, n.group})),
                 valued        ? w.name
                 : o_.snippets ? w.name + "=\"$1\"$0"
                               : w.name + "=\"\"",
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
      const std::string var(a_.blocks[size_t(b)].variable);
      const Table* t = tableOf(a_, b);
      const std::string where = fill("%1 — %2", {var, tagText(a_.blocks[size_t(b)].open)});
      if (t)
        for (const Word& w : t->fields)
          out.push_back({fill("%1['%2']", {var, w.name}), named(w).chinese,
                         fill("%1 的字段 %2", {m.code(where), m.code(w.name)}), ItemKind::Field});
      if (!t || t->anyField) out.push_back({var + "['']", where, {}, ItemKind::Variable});
    }
    if (!records.empty()) return out;
    for (const PageVariable& p : vocabulary().variables) {
      if (p.word.name == "GLOBALS") continue;  // the site's values below name its keys
      const Naming pn = named(p.word);
      if (p.fields.empty()) out.push_back({p.word.name, pn.chinese, {}, ItemKind::Variable});
      for (const Word& w : p.fields)
        out.push_back({fill("%1['%2']", {p.word.name, w.name}),
                       named(w).chinese + fill("（%1）", {pn.chinese}),
                       {},
                       ItemKind::Field});
    }
    // The site's values as the system page writes them, found once.
    static const std::vector<Expression> site = [] {
      std::vector<Expression> values;
      for (const Generator& g : generators()) {
        if (g.row->onClick.kind != Publishes::Fixed) continue;
        const std::string t = preview(*g.row, PageValues(pages()[size_t(g.page)]));
        if (!startsWith(t, "{$GLOBALS") || !endsWith(t, "}") || std::count(t.begin(), t.end(), '{') != 1) continue;
        values.push_back({t.substr(2, t.size() - 3), shownCaption(g.row->caption), {}, ItemKind::Variable});
      }
      return values;
    }();
    out.insert(out.end(), site.begin(), site.end());
    return out;
  }

  // A variable being typed from exprStart (after its $): the variables and
  // their keys that go on from what is typed, each ending the variable and
  // then close.
  void variable(std::ptrdiff_t exprStart, std::string_view close) {
    const std::string_view typed = std::string_view(text_).substr(size_t(exprStart), size_t(at_ - exprStart));
    char quote = 0;
    const std::ptrdiff_t key = keyStart(typed, quote);
    if (key < 0) return;
    std::set<std::string> seen;
    for (const Expression& e : expressions()) {
      if (!sameUpTo(e.text, typed, key)) continue;
      std::string rest = e.text.substr(size_t(key));
      if (quote == '"') std::replace(rest.begin(), rest.end(), '\'', '"');
      std::string label;
      if (key == 0) {
        label = "$" + (endsWith(e.text, "['']") ? e.text.substr(0, e.text.size() - 4) : e.text);
      } else {
        label = !rest.empty() && isQuote(rest.front()) ? rest.substr(1) : rest;
        // One key left: the key alone ("title" of "title']").
        if (label.size() > 2 && isQuote(label[label.size() - 2]) && endsWith(label, "]") &&
            label.find('[') == std::string::npos)
          label.resize(label.size() - 2);
        if (label.empty() || isQuote(label.front())) continue;  // a record's any field: nothing to offer here
      }
      if (!seen.insert(label).second) continue;
      std::string newText = rest + std::string(close);
      const std::string tail(closingTail(newText));
      add(item(label, e.detail, std::move(newText), e.kind, key == 0 ? e.text : std::string(), e.documentation),
          exprStart + key, tail);
    }
  }

  // Inside {if(...)} or {fun name(...)}: a variable after $; after {fun ,
  // the function's name.
  void code(std::string_view tag) {
    std::ptrdiff_t i = at_;
    while (i > tagStart_) {
      std::ptrdiff_t start;
      const char32_t c = charBefore(text_, i, start);
      if (!(isWordChar(c) || c == '\'' || c == '"' || c == '[' || c == ']') || start < tagStart_) break;
      i = start;
    }
    if (i > tagStart_ && at(i - 1) == '$') return variable(i, {});
    if (!startsWith(tag, "{fun ")) return;
    // The function's name, in place of what is typed of it.
    const std::ptrdiff_t nameFrom = tagStart_ + 5;
    const std::ptrdiff_t nameStart = wordStartBefore(text_, at_, nameFrom);
    if (nameStart > nameFrom &&
        !trimmed(std::string_view(text_).substr(size_t(nameFrom), size_t(nameStart - nameFrom))).empty())
      return;  // past the name: its arguments
    for (const Word& w : vocabulary().functions)
      add(item(w.name, named(w).chinese, w.name, ItemKind::Function), nameStart, {});
  }

  // After {/: the end tag of the innermost block first, then those around
  // it, then the others.
  void endTags(std::string_view tag) {
    if (wordEndAfter(tag, 2, std::ptrdiff_t(tag.size())) != std::ptrdiff_t(tag.size())) return;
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
      const std::string word = tagWord(endOfBlock(kind));
      std::string detail;
      if (open >= 0) {
        detail = fill("结束第 %1 行的 %2", {std::to_string(lineOf(open)), shortened(tagText(open), 60)});
      } else {
        for (const Word& w : voc.blocks)
          if ("/" + w.name == word) detail = named(w).chinese;
      }
      add(item(word, detail, word + "}", ItemKind::Keyword), tagStart_ + 1, "}");
    }
  }

  // The templates an include can name, as includes are looked up: by their
  // path from the root folder where one is set, else those beside the
  // document. Hidden files and folders and links to folders are passed over.
  Strings templateFiles() const {
    static constexpr std::ptrdiff_t kMaxFiles = 2000;
    namespace fs = std::filesystem;
    const std::string dir = o_.root.empty() ? d_.folder() : o_.root;
    const bool deep = !o_.root.empty();
    Strings found;
    if (dir.empty()) return found;
    const std::string selfName = localFile(d_.uri());
    const fs::path self = pathOf(selfName);
    std::error_code error;
    auto isTemplate = [](const fs::path& p) {
      std::string ext = utf8Of(p.extension());
      for (char& c : ext) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
      return ext == ".html" || ext == ".htm";
    };
    auto take = [&](const fs::directory_entry& e, const std::string& name) {
      std::error_code ignored;
      if (!e.is_regular_file(ignored) || isHidden(e.path()) || !isTemplate(e.path())) return;
      if (!selfName.empty() && fs::equivalent(e.path(), self, ignored)) return;
      found.push_back(name);
    };
    // Each folder's files by their path from dir, its subfolders after it.
    std::vector<std::pair<fs::path, std::string>> folders{{pathOf(dir), {}}};
    for (size_t f = 0; f < folders.size() && std::ptrdiff_t(found.size()) < kMaxFiles; ++f) {
      const auto [folder, prefix] = folders[f];
      fs::directory_iterator it(folder, error), end;
      for (; !error && it != end && std::ptrdiff_t(found.size()) < kMaxFiles; it.increment(error)) {
        const std::string name = prefix + utf8Of(it->path().filename());
        std::error_code ignored;
        if (deep && it->is_directory(ignored) && !it->is_symlink(ignored) && !isHidden(it->path()))
          folders.push_back({it->path(), name + "/"});
        else take(*it, name);
      }
      error.clear();
    }
    std::sort(found.begin(), found.end(), beforeAsUtf16);
    return found;
  }

  // After {include=": the template files, each ending the tag.
  void includes(std::string_view tag) {
    constexpr size_t kQuote = 9;  // {include=
    if (tag.size() <= kQuote || !isQuote(tag[kQuote])) return;
    const char quote = tag[kQuote];
    if (tag.find(quote, kQuote + 1) != std::string_view::npos) return;
    const std::string close = std::string(1, quote) + "}";
    for (const std::string& file : templateFiles())
      add(item(file, "模板文件", file + close, ItemKind::File), tagStart_ + std::ptrdiff_t(kQuote) + 1, close);
  }

  // Whether the word that starts at wordStart stands inside an HTML tag
  // (<b, <div cl): no template tag starts there.
  bool inHtmlTag(std::ptrdiff_t wordStart) const {
    for (std::ptrdiff_t i = wordStart - 1; i >= lineStart_; --i) {
      if (at(i) == '>') return false;
      if (at(i) == '<') return true;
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
    const std::ptrdiff_t wordStart = wordStartBefore(text_, at_, lineStart_);
    const bool afterBrace = inTag && wordStart - 1 == tagStart_;
    if (inTag && !afterBrace) return;
    if (!afterBrace) {
      static constexpr std::string_view typedOnly[] = {" ", "\"", "$", "'", "[", "/"};
      if (std::find(std::begin(typedOnly), std::end(typedOnly), trigger_) != std::end(typedOnly) ||
          inHtmlTag(wordStart))
        return;
    }
    const std::string word = text_.substr(size_t(wordStart), size_t(at_ - wordStart));
    if (afterBrace && startsWith("else", word))
      if (const int open = openIf(); open >= 0)
        add(item("else", fill("第 %1 行的 %2 不成立时", {std::to_string(lineOf(open)), shortened(tagText(open), 60)}),
                 "else}", ItemKind::Keyword),
            tagStart_ + 1, "}");
    // What is typed from the brace on: the server has found the items, the
    // client keeps them all.
    const std::ptrdiff_t from = afterBrace ? tagStart_ : wordStart;
    const std::string typed = text_.substr(size_t(from), size_t(at_ - from));
    // The loop the cursor stands in names the record of field tags.
    const int b = recordBlock(a_, at_);
    const std::string var = b >= 0 ? std::string(a_.blocks[size_t(b)].variable) : std::string();
    const Table* table = b >= 0 ? tableOf(a_, b) : nullptr;
    const std::string brk = documentBreak(text_);
    Written& written = Written::get();
    const std::vector<std::string>& texts = written.texts(var);
    const std::vector<SearchEntry>& entries = written.entries(var);
    const std::vector<std::string>& keys = written.fieldKeys(var);
    std::vector<int> order = rankEntries(entries, word);
    // The fields of the loop's table first, those it has not got last.
    auto tier = [&](int i) {
      const std::string& key = keys[size_t(i)];
      if (!table || key.empty()) return 1;
      return table->anyField || table->field(key) ? 0 : 2;
    };
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return tier(x) < tier(y); });
    for (int i : order) {
      const std::string& made = texts[size_t(i)];
      if (made.empty()) continue;
      const Generator& g = generators()[size_t(i)];
      const SearchEntry& e = entries[size_t(i)];
      const Publishes kind = g.row->onClick.kind;
      const std::string inserted = withBreaks(made, brk);
      const bool composed = kind == Publishes::Composer && o_.snippets;
      // A button's caption ("生成") says little without its group's.
      const std::string label = g.row->kind == Kind::Button ? fill("%1 %2", {e.group, e.caption}) : e.caption;
      // The text itself is documentation enough; resolve adds it.
      Completion c = item(label, fill("%1 › %2", {e.page, e.group}), composed ? withPlaceholders(inserted) : inserted,
                          kind == Publishes::Field   ? ItemKind::Field
                          : kind == Publishes::Fixed ? ItemKind::Constant
                                                     : ItemKind::Snippet,
                          typed + " " + label);
      c.snippet = composed;
      c.generator = i;
      c.var = var;
      add(c, from, afterBrace ? "}" : "");
    }
    out_.incomplete = true;
  }

  const Document& d_;
  const std::string& text_;
  const Analysis& a_;
  const std::ptrdiff_t at_;
  const std::string_view trigger_;
  const CompletionOptions& o_;
  std::ptrdiff_t lineStart_ = 0, lineEnd_ = 0;
  std::ptrdiff_t rest_ = 0;  // the end of the word the cursor stands in
  std::ptrdiff_t tagStart_ = -1;
  Completions out_;
};

}  // namespace

Completions complete(const Document& d, std::ptrdiff_t at, std::string_view trigger, const CompletionOptions& options) {
  return Completer(d, at, trigger, options).run();
}

}  // namespace zt::lsp
