#pragma once
// Finding generators by what the user types: their caption, group, page,
// objectName and the text they would publish.
#include <string>
#include <vector>

namespace zt {

struct SearchEntry {
  std::string caption, name, group, page, text;
};

// The indexes of the entries that match every word of the query (any
// Unicode blank separates words, the ideographic space too; case does not
// count), best first: a word found in the caption ranks before one found in
// the objectName, the group, the page and last the text. Ties keep the
// entries' order. An empty query matches all.
std::vector<int> rankEntries(const std::vector<SearchEntry>& entries, const std::string& query);

}  // namespace zt
