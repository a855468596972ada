#pragma once
// Finding generators by what the user types: their caption, group, page,
// objectName and the text they would publish.
#include <QString>
#include <QStringList>
#include <vector>

namespace zt {

struct SearchEntry {
  QString caption, name, group, page, text;
};

// The indexes of the entries that match every word of the query (any
// Unicode blank separates words, the ideographic space too; case does not
// count), best first: a word found in the caption ranks before one found in
// the objectName, the group, the page and last the text. Ties keep the
// entries' order. An empty query matches all.
std::vector<int> rankEntries(const std::vector<SearchEntry>& entries, const QString& query);

// The text up to its first line break (CR or LF).
QString firstLine(const QString& text);
// The text cut to maxChars characters, followed by "…" when it is longer.
// A character outside the BMP counts once and is never split.
QString shortened(const QString& text, int maxChars);
// The first maxLines lines of a text, each break counted once whether CR
// LF, CR CR LF, CR or LF, and "…" on a line of its own when more follow.
// The lines are joined by LF.
QString firstLines(const QString& text, int maxLines);

}  // namespace zt
