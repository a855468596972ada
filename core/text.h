#pragma once
// The text operations every part of the program shares: the emptiness test
// and joining of pieces the composers use, line breaks as the stored texts
// hold them, and texts shortened for one-line display.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace zt {

// True when the text holds at least one character; blanks count.
bool text_is_nonempty(QStringView text);

// Joins the pieces in order; an empty piece adds nothing.
QString concat(std::initializer_list<QStringView> pieces);

// ---- line breaks ------------------------------------------------------------
//
// The stored texts end their lines with CR LF, LF, a bare CR or CR CR LF;
// the output box, the previews and --lf read each of the four as one break.

// The length of the break that starts at text[at]: 3 for CR CR LF, 2 for
// CR LF, 1 for a bare CR or LF, 0 where no break starts.
qsizetype breakAt(QStringView text, qsizetype at);

// Calls onBreak(position, length) for each break of text, in order.
template <class F>
void scanBreaks(QStringView text, F&& onBreak) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    const qsizetype len = breakAt(text, i);
    onBreak(i, len);
    i += len - 1;
  }
}

// The lines of a text without their breaks; a text ending in a break ends
// in an empty line, an empty text is one empty line.
QStringList splitLines(QStringView text);

// The text with every break made one LF. Everything else, tabs and blanks
// included, stays as it is.
QString toUnixBreaks(const QString& text);

// ---- one-line display -------------------------------------------------------

// The text up to its first line break (CR or LF).
QString firstLine(const QString& text);
// The first maxLines lines of a text, and "…" on a line of its own when
// more follow; the lines are joined by LF.
QString firstLines(const QString& text, int maxLines);
// The text cut to maxChars characters, followed by "…" when it is longer.
// A character outside the BMP counts once and is never split.
QString shortened(const QString& text, int maxChars);
// A caption on one line: its line breaks left out, a tab shown as a blank.
QString oneLine(QString text);

// ---- lines as editors count them ---------------------------------------------
//
// Editors and the language server protocol end a line at LF, at CR LF and at
// a bare CR, so CR CR LF ends two lines. Offsets are positions in the text
// (UTF-16 units); columns are converted where they are shown.

class LineIndex {
 public:
  LineIndex() : starts_{0} {}
  explicit LineIndex(QStringView text);
  int lineCount() const { return int(starts_.size()); }  // at least 1
  // The line (from 0) that holds offset; an offset past the end is on the last line.
  int lineOf(qsizetype offset) const;
  qsizetype lineStart(int line) const { return starts_[size_t(line)]; }
  // Where the line's text ends: the start of its break, or the end of the text.
  qsizetype lineEnd(int line) const { return ends_[size_t(line)]; }
  // Follows a change of the text: removed characters at from replaced by
  // added ones; text is the text after it. Only the lines it touched are
  // counted again.
  void update(QStringView text, qsizetype from, qsizetype removed, qsizetype added);

 private:
  std::vector<qsizetype> starts_;
  std::vector<qsizetype> ends_{0};
};

// The number of characters (code points) in a text: a surrogate pair counts once.
qsizetype characterCount(QStringView text);

// A place in a text as people count it: line and column from 1, the column
// in characters.
struct TextPosition {
  int line = 1;
  qsizetype column = 1;
};
TextPosition positionOf(QStringView text, const LineIndex& lines, qsizetype offset);

}  // namespace zt
