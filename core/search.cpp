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

QString firstLine(const QString& text) {
  const qsizetype cr = text.indexOf(u'\r'), lf = text.indexOf(u'\n');
  qsizetype end = text.size();
  if (cr >= 0) end = cr;
  if (lf >= 0 && lf < end) end = lf;
  return text.left(end);
}

QString shortened(const QString& text, int maxChars) {
  qsizetype end = 0;
  for (int chars = 0; end < text.size(); ++chars) {
    if (chars == maxChars) return text.left(end) + QStringLiteral("…");
    end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
  }
  return text;
}

QString firstLines(const QString& text, int maxLines) {
  QStringList lines;
  qsizetype start = 0, i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') {
      ++i;
      continue;
    }
    lines << text.mid(start, i - start);
    if (text.mid(i, 3) == u"\r\r\n") i += 3;
    else if (text.mid(i, 2) == u"\r\n") i += 2;
    else i += 1;
    start = i;
    if (lines.size() > maxLines) break;
  }
  if (lines.size() <= maxLines && start <= n) lines << text.mid(start);
  if (lines.size() > maxLines) {
    lines = lines.mid(0, maxLines);
    lines << QStringLiteral("…");
  }
  return lines.join(u'\n');
}

}  // namespace zt
