#pragma once
// What an editor asks of a place or of the whole document, apart from the
// protocol: the explanation of a tag (hover), where a tag leads
// (definition), the blocks as an outline and as folds, and the fixes that
// are certain for the findings in a part of the text. Each answer is plain
// values: byte offsets into the document's text, lines from 0 as the
// document's line index counts them, and texts.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/server/document.h"
#include "core/server/features.h"

namespace zt::lsp {

struct Hover {
  std::string value;                // in the markup asked for
  std::ptrdiff_t from = 0, to = 0;  // what it explains
};
// What the tag at offset is, or nothing where no tag is or nothing is known of it.
std::optional<Hover> hover(const Document& d, std::ptrdiff_t at, const Markup& markup);

struct Definition {
  // An included file's path, found under the templates' root, at its start;
  // empty: a place in the document itself.
  std::string file;
  std::ptrdiff_t from = 0, to = 0;
};
// Where the tag at offset leads: an include to its file, an end tag or
// {else} to the tag that opens its block, a record variable to the tag that
// defines it.
std::optional<Definition> definition(const Document& d, std::ptrdiff_t at);

struct Symbol {
  std::string name;                                   // the opening tag, shortened
  std::string detail;                                 // nested only: the record variable it defines ("$art"), or empty
  std::ptrdiff_t from = 0, to = 0;                    // from its opening tag to the end of its end tag
  std::ptrdiff_t selectionFrom = 0, selectionTo = 0;  // its opening tag
  std::vector<Symbol> children;                       // nested only
};
// Every block as a symbol: a flat list in the order they open, or nested
// as they stand in each other, no deeper than 64 levels (blocks further in
// stand beside each other at the 64th).
std::vector<Symbol> symbols(const Document& d, bool nested);

struct Fold {
  int startLine = 0, endLine = 0;
};
// Each block that ends on a later line folds from its opening tag's line
// to the line before its end tag, which stays in view.
std::vector<Fold> folds(const Document& d);

struct Fix {
  std::string title;
  int finding = -1;  // the finding it mends, in the document's analysis
  std::ptrdiff_t from = 0, to = 0;
  std::string newText;
};
// The fixes for the findings that touch the text from `from` to `to`,
// where they are certain: the end tag of a block left open, where no block
// opened inside it is left open too; the name the checker suggests for an
// unknown table, attribute or function.
std::vector<Fix> fixes(const Document& d, std::ptrdiff_t from, std::ptrdiff_t to);

}  // namespace zt::lsp
