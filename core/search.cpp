#include "core/search.h"

#include <QRegularExpression>
#include <algorithm>

namespace zt {

std::vector<int> rankEntries(const std::vector<SearchEntry>& entries, const QString& query) {
  // Unicode blanks, not only ASCII ones: a Chinese input method types U+3000.
  static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  const QStringList words = query.split(blanks, Qt::SkipEmptyParts);
  std::vector<std::pair<int, int>> scored;  // rank, index
  for (int i = 0; i < int(entries.size()); ++i) {
    const SearchEntry& e = entries[i];
    const QString* fields[] = {&e.caption, &e.name, &e.group, &e.page, &e.text};
    int score = 0;
    bool all = true;
    for (const QString& w : words) {
      int best = -1;
      for (int f = 0; f < 5 && best < 0; ++f)
        if (fields[f]->contains(w, Qt::CaseInsensitive)) best = f;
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
