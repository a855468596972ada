// The tests' own reading of line breaks, written apart from the program's:
// a text split at its breaks, each "\r\r\n", "\r\n", "\r" or "\n" exactly as
// found. lines has one entry more than breaks.
#pragma once
#include <QString>
#include <QStringList>

struct SplitText {
  QStringList lines;
  QStringList breaks;
};

inline SplitText splitLines(const QString& text) {
  SplitText out;
  qsizetype start = 0, i = 0;
  while (i < text.size()) {
    qsizetype len = 0;
    if (text.sliced(i).startsWith(u"\r\r\n")) len = 3;
    else if (text.sliced(i).startsWith(u"\r\n")) len = 2;
    else if (text[i] == u'\r' || text[i] == u'\n') len = 1;
    if (!len) {
      ++i;
      continue;
    }
    out.lines << text.mid(start, i - start);
    out.breaks << text.mid(i, len);
    i += len;
    start = i;
  }
  out.lines << text.mid(start);
  return out;
}
