#include "core/text.h"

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

QString toUnixBreaks(const QString& text) {
  if (!text.contains(u'\r')) return text;  // shared, not copied
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r') {
      out += c;
      continue;
    }
    // CR LF and CR CR LF are one break each; any other CR is a break of its own.
    if (i + 1 < n && text.at(i + 1) == u'\n') ++i;
    else if (i + 2 < n && text.at(i + 1) == u'\r' && text.at(i + 2) == u'\n') i += 2;
    out += u'\n';
  }
  return out;
}

}  // namespace zt
