#include "core/text.h"

#include <algorithm>

namespace zt {

bool text_is_nonempty(QStringView text) { return !text.isEmpty(); }

QString concat(std::initializer_list<QStringView> pieces) {
  qsizetype size = 0;
  for (QStringView p : pieces) size += p.size();
  QString out;
  out.reserve(size);
  for (QStringView p : pieces) out.append(p);
  return out;
}

// ---- line breaks ------------------------------------------------------------

qsizetype breakAt(QStringView text, qsizetype at) {
  const qsizetype n = text.size();
  if (at < 0 || at >= n) return 0;
  if (text[at] == u'\n') return 1;
  if (text[at] != u'\r') return 0;
  if (at + 1 < n && text[at + 1] == u'\n') return 2;
  if (at + 2 < n && text[at + 1] == u'\r' && text[at + 2] == u'\n') return 3;
  return 1;
}

QStringList splitLines(QStringView text) {
  QStringList lines;
  qsizetype start = 0;
  scanBreaks(text, [&](qsizetype at, qsizetype len) {
    lines << text.sliced(start, at - start).toString();
    start = at + len;
  });
  lines << text.sliced(start).toString();
  return lines;
}

QString toUnixBreaks(const QString& text) {
  if (!text.contains(u'\r')) return text;  // shared, not copied
  QString out;
  out.reserve(text.size());
  qsizetype start = 0;
  scanBreaks(text, [&](qsizetype at, qsizetype len) {
    out += QStringView(text).sliced(start, at - start);
    out += u'\n';
    start = at + len;
  });
  out += QStringView(text).sliced(start);
  return out;
}

// ---- one-line display -------------------------------------------------------

QString firstLine(const QString& text) {
  const qsizetype cr = text.indexOf(u'\r'), lf = text.indexOf(u'\n');
  qsizetype end = text.size();
  if (cr >= 0) end = cr;
  if (lf >= 0 && lf < end) end = lf;
  return text.left(end);
}

QString firstLines(const QString& text, int maxLines) {
  // maxLines breaks mean that more lines follow: the rest is not split.
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size() && lines.size() < maxLines; ++i) {
    const qsizetype len = breakAt(text, i);
    if (!len) continue;
    lines << text.mid(start, i - start);
    i += len - 1;
    start = i + 1;
  }
  lines << (lines.size() < maxLines ? text.mid(start) : QStringLiteral("…"));
  return lines.join(u'\n');
}

QString shortened(const QString& text, int maxChars) {
  qsizetype end = 0;
  for (int chars = 0; end < text.size(); ++chars) {
    if (chars == maxChars) return text.left(end) + QStringLiteral("…");
    end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
  }
  return text;
}

QString oneLine(QString text) {
  text.remove(u'\r');
  text.remove(u'\n');
  text.replace(u'\t', u' ');
  return text;
}

// ---- lines as editors count them ---------------------------------------------

LineIndex::LineIndex(QStringView text) {
  starts_ = {0};
  ends_.clear();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    ends_.push_back(i);
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    starts_.push_back(i + 1);
  }
  ends_.push_back(n);
}

void LineIndex::update(QStringView text, qsizetype from, qsizetype removed, qsizetype added) {
  const qsizetype delta = added - removed;
  // From the line before the change (a CR there may join a LF inserted)
  // to the end of the line the change ends in, its break included.
  const int first = lineOf(qMax<qsizetype>(0, from - 1));
  const int last = lineOf(from + removed);
  const bool toEnd = last + 1 >= lineCount();
  const qsizetype oldEnd = toEnd ? ends_.back() : starts_[size_t(last) + 1];
  const qsizetype newEnd = toEnd ? text.size() : oldEnd + delta;
  std::vector<qsizetype> starts(starts_.begin(), starts_.begin() + first), ends(ends_.begin(), ends_.begin() + first);
  starts.push_back(starts_[size_t(first)]);
  for (qsizetype i = starts_[size_t(first)]; i < newEnd; ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    ends.push_back(i);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    starts.push_back(i + 1);
  }
  if (toEnd) {
    ends.push_back(text.size());
  } else {
    // The scan ended on the break before the next line, which is where it
    // was, moved.
    starts.pop_back();
    for (size_t l = size_t(last) + 1; l < starts_.size(); ++l) {
      starts.push_back(starts_[l] + delta);
      ends.push_back(ends_[l] + delta);
    }
  }
  starts_ = std::move(starts);
  ends_ = std::move(ends);
}

int LineIndex::lineOf(qsizetype offset) const {
  // The last line whose start is at or before offset.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return after == starts_.begin() ? 0 : int(after - starts_.begin()) - 1;
}

qsizetype characterCount(QStringView text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++count)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return count;
}

TextPosition positionOf(QStringView text, const LineIndex& lines, qsizetype offset) {
  offset = qBound<qsizetype>(0, offset, text.size());
  const int line = lines.lineOf(offset);
  const qsizetype start = lines.lineStart(line);
  return {line + 1, characterCount(text.sliced(start, offset - start)) + 1};
}

}  // namespace zt
