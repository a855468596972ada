#pragma once
// What the language server's answers are made of, apart from the protocol:
// the loops around a place, the words' Chinese names, what the generators
// write, and text as markdown or plain text, as the client shows it.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog.h"
#include "core/search.h"
#include "core/template/checker.h"
#include "core/template/vocabulary.h"

namespace zt::lsp {

// Text for an editor: markdown, or plain text for a client that takes only that.
struct Markup {
  bool markdown = true;
  std::string strong(std::string_view s) const { return markdown ? concat({"**", s, "**"}) : std::string(s); }
  std::string code(std::string_view s) const { return markdown ? concat({"`", s, "`"}) : std::string(s); }
  // A template's text as a block of HTML.
  std::string block(std::string_view text) const;
  const char* kind() const { return markdown ? "markdown" : "plaintext"; }
};

// The document's own line break, for what is inserted into it: its first
// break (CR LF, LF or a bare CR, as the protocol counts them), LF when it
// has none.
std::string documentBreak(std::string_view text);
// Every break of a stored text made the document's own, never a mix.
std::string withBreaks(std::string_view text, std::string_view brk);

// The innermost block at offset that defines a record variable (loop,
// foreach, sql), or -1; with a name, the innermost one defining that name.
int recordBlock(const tpl::Analysis& a, std::ptrdiff_t at, std::string_view name = {});
// The blocks at offset that define a record variable, innermost first,
// each variable once: an inner loop's name hides an outer one's.
std::vector<int> recordBlocks(const tpl::Analysis& a, std::ptrdiff_t at);
// The innermost block of any kind that holds offset, or -1.
int innermostBlock(const tpl::Analysis& a, std::ptrdiff_t at);
// The table a loop reads or the list a foreach goes over, if known.
const tpl::Table* tableOf(const tpl::Analysis& a, int block);
// The tag that holds offset, or -1.
int tagAt(const tpl::Analysis& a, std::ptrdiff_t at);
// The text of a tag, from its { to after its }.
std::string_view tagText(const tpl::Analysis& a, int tag);

// A word's Chinese name, page and group, looked up once.
tpl::Naming named(const tpl::Word& w);
// The text without the blanks (isBlank) at its start and end.
std::string_view trimmed(std::string_view s);
// A caption on one line without the blanks around it.
std::string shownCaption(std::string_view caption);
// "名称 — 页 › 组", the name strong.
std::string describe(const Markup& m, const tpl::Naming& n);

// What the generators write, made once: with the inputs as a window
// starts, and for the field tags with each loop variable asked for.
class Written {
 public:
  static Written& get();
  // The texts of every generator (empty where it warns) with field tags
  // following var ("" for the window's own inputs), and their search entries.
  const std::vector<std::string>& texts(const std::string& var);
  const std::vector<SearchEntry>& entries(const std::string& var);
  // For each generator whose text is one field tag of var, that field's
  // key ("title" of {$art['title']}); empty for the others.
  const std::vector<std::string>& fieldKeys(const std::string& var);
  // The fixed generator whose text is exactly this, if any.
  const Generator* writerOf(std::string_view text);

 private:
  struct Set {
    std::vector<std::string> texts;
    std::vector<SearchEntry> entries;
    std::vector<std::string> keys;
  };
  const Set& set(const std::string& var);
  Set make(const std::string& var);
  static constexpr std::ptrdiff_t kKept = 64;
  std::unordered_map<std::string, Set> byVar_;
  std::unordered_map<std::string, const Generator*> fixed_;
  bool fixedMade_ = false;
};

}  // namespace zt::lsp
