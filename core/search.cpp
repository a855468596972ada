#include "core/search.h"

#include <algorithm>
#include <string_view>

#include "core/text.h"

namespace zt {

namespace {

// The words of a query: split at Unicode blanks, not only ASCII ones (a
// Chinese input method types U+3000), and at the Mongolian vowel separator,
// which a search box counted as a blank too.
Strings words(std::string_view query) {
  Strings out;
  std::string word;
  for (std::ptrdiff_t at = 0; at < std::ptrdiff_t(query.size());) {
    const std::ptrdiff_t start = at;
    const char32_t c = nextChar(query, at);
    const bool character = c < 0x80 || at - start > 1;  // not a byte that is no UTF-8
    if (character && (isBlank(c) || c == 0x180E)) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word.append(query.substr(size_t(start), size_t(at - start)));
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

}  // namespace

std::vector<int> rankEntries(const std::vector<SearchEntry>& entries, const std::string& query) {
  // Case does not count: words and fields are compared case-folded, a
  // character to a character.
  Strings folded = words(query);
  for (std::string& w : folded) w = caseFolded(w);
  std::vector<std::pair<int, int>> scored;  // rank, index
  for (int i = 0; i < int(entries.size()); ++i) {
    const SearchEntry& e = entries[size_t(i)];
    const std::string* fields[] = {&e.caption, &e.name, &e.group, &e.page, &e.text};
    std::string foldedFields[5];
    bool foldedYet[5] = {};
    int score = 0;
    bool all = true;
    for (const std::string& w : folded) {
      int best = -1;
      for (int f = 0; f < 5 && best < 0; ++f) {
        if (!foldedYet[f]) {
          foldedFields[f] = caseFolded(*fields[f]);
          foldedYet[f] = true;
        }
        if (foldedFields[f].find(w) != std::string::npos) best = f;
      }
      if (best < 0) {
        all = false;
        break;
      }
      score += best;
    }
    if (all) scored.push_back({score, i});
  }
  std::stable_sort(scored.begin(), scored.end(), [](auto a, auto b) { return a.first < b.first; });
  std::vector<int> order;
  order.reserve(scored.size());
  for (auto [score, i] : scored) order.push_back(i);
  return order;
}

}  // namespace zt
