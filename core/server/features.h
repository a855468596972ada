#pragma once
// What the language server's answers are made of, apart from the protocol:
// the loops around a place, the words' Chinese names, what the generators
// write, and text as markdown or plain text, as the client shows it.
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

#include "core/catalog.h"
#include "core/search.h"
#include "core/template/checker.h"
#include "core/template/vocabulary.h"

namespace zt::lsp {

// Text for an editor: markdown, or plain text for a client that takes only that.
struct Markup {
  bool markdown = true;
  QString strong(const QString& s) const { return markdown ? QStringLiteral("**%1**").arg(s) : s; }
  QString code(const QString& s) const { return markdown ? QStringLiteral("`%1`").arg(s) : s; }
  // A template's text as a block of HTML.
  QString block(const QString& text) const;
  const char16_t* kind() const { return markdown ? u"markdown" : u"plaintext"; }
};

// The document's own line break, for what is inserted into it: its first
// break (CR LF, LF or a bare CR, as the protocol counts them), LF when it
// has none.
QString documentBreak(const QString& text);
// Every break of a stored text made the document's own, never a mix.
QString withBreaks(const QString& text, const QString& brk);

// The innermost block at offset that defines a record variable (loop,
// foreach, sql), or -1; with a name, the innermost one defining that name.
int recordBlock(const tpl::Analysis& a, qsizetype at, QStringView name = {});
// The blocks at offset that define a record variable, innermost first,
// each variable once: an inner loop's name hides an outer one's.
std::vector<int> recordBlocks(const tpl::Analysis& a, qsizetype at);
// The innermost block of any kind that holds offset, or -1.
int innermostBlock(const tpl::Analysis& a, qsizetype at);
// The table a loop reads or the list a foreach goes over, if known.
const tpl::Table* tableOf(const tpl::Analysis& a, int block);

// A word's Chinese name, page and group, looked up once.
tpl::Naming named(const tpl::Word& w);
QString shownCaption(const QString& caption);
// "名称 — 页 › 组", the name strong.
QString describe(const Markup& m, const tpl::Naming& n);

// What the generators write, made once: with the inputs as a window
// starts, and for the field tags with each loop variable asked for.
class Written {
 public:
  static Written& get();
  // The texts of every generator (empty where it warns) with field tags
  // following var ("" for the window's own inputs), and their search entries.
  const std::vector<QString>& texts(const QString& var);
  const std::vector<SearchEntry>& entries(const QString& var);
  // For each generator whose text is one field tag of var, that field's
  // key ("title" of {$art['title']}); empty for the others.
  const std::vector<QString>& fieldKeys(const QString& var);
  // The fixed generator whose text is exactly this, if any.
  const Generator* writerOf(const QString& text);

 private:
  struct Set {
    std::vector<QString> texts;
    std::vector<SearchEntry> entries;
    std::vector<QString> keys;
  };
  Set make(const QString& var);
  static constexpr qsizetype kKept = 64;
  QHash<QString, Set> byVar_;
  QHash<QString, const Generator*> fixed_;
};

}  // namespace zt::lsp
