#pragma once
// Completion where the cursor stands, as plain values: what each item shows,
// what it puts in and which part of the text it takes the place of. The
// protocol layer (languageserver.cpp) writes them out.
//
// An item's edit takes in what the editor typed ahead of the cursor to close
// the tag ("']}" after {$art['ti, the } after {): the text it puts in ends the
// tag itself. Its label starts with the word an editor sees before the
// cursor ("ti", "$a", "/lo"), so that a client that completes by the label
// and the word at point puts in what the edit does.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/server/document.h"
#include "core/server/features.h"

namespace zt::lsp {

// The protocol's kinds of completion items that we use.
enum class ItemKind {
  Text = 1,
  Function = 3,
  Field = 5,
  Variable = 6,
  Class = 7,
  Property = 10,
  Keyword = 14,
  Snippet = 15,
  File = 17,
  Constant = 21,
};

struct Completion {
  std::string label;
  std::string detail;
  std::string newText;
  std::string filter;         // what the client matches what is typed against; empty: the label
  std::string documentation;  // in the markup asked for; empty: none
  ItemKind kind = ItemKind::Text;
  bool snippet = false;  // newText is a snippet
  int generator = -1;    // the generator whose text it is, for resolve
  std::string var;       // the loop variable that generator's field tags follow
  // The text it takes the place of: from `from` up to insertEnd when it is
  // inserted, up to replaceEnd (the rest of the word at the cursor too)
  // when it replaces. Both take in the closing text typed ahead.
  std::ptrdiff_t from = 0;
  std::ptrdiff_t insertEnd = 0;
  std::ptrdiff_t replaceEnd = 0;
};

struct Completions {
  std::vector<Completion> items;  // best first
  bool incomplete = false;        // asked again as the word grows
};

struct CompletionOptions {
  bool snippets = false;
  Markup markup;
  std::string root;  // the templates' root folder, for include names; empty: none
};

Completions complete(const Document& d, std::ptrdiff_t at, std::string_view trigger, const CompletionOptions& options);

}  // namespace zt::lsp
