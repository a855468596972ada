#pragma once
// The text operations every part of the program shares. Texts are UTF-8
// std::string / std::string_view throughout the engine; offsets are byte
// offsets into them. The emptiness test and joining of pieces the composers
// use, line breaks as the stored texts hold them, texts shortened for
// one-line display, and the few Unicode rules the engine needs.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

using Strings = std::vector<std::string>;

// Stops the program with a message on standard error: a fault in the
// program's own tables, never in what a user gave.
[[noreturn]] void fatal(std::string_view why);

// True when the text holds at least one character; blanks count.
bool text_is_nonempty(std::string_view text);

// Joins the pieces in order; an empty piece adds nothing.
std::string concat(std::initializer_list<std::string_view> pieces);

// The pieces joined with sep between them.
std::string join(const Strings& pieces, std::string_view sep);

// pattern with %1 … %9 replaced by args[0] … args[8], in one pass: a
// replacement that itself holds %2 stays as it is. %% is one %.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// Every from in text replaced by to.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// text as a JSON string, quoted, as the program writes JSON by hand where
// its exact bytes matter: a quote, a backslash, BS, FF, LF, CR and TAB
// escaped by their letter, other control characters as \u00xx (lower
// case), every other character as it is, and a byte that starts no UTF-8
// character as U+FFFD, so the result is valid UTF-8.
void appendJsonString(std::string& out, std::string_view text);

// ---- UTF-8 ------------------------------------------------------------------

// The offset of the first byte that is no part of a well-formed UTF-8
// character (overlong forms, surrogates and values past U+10FFFF are not),
// or -1 when the whole text is valid.
std::ptrdiff_t invalidUtf8At(std::string_view text);
inline bool isValidUtf8(std::string_view text) { return invalidUtf8At(text) < 0; }

// The character that starts at text[at], and at moved past it. A byte that
// starts no valid character is read as itself (U+FFFD is not invented): one
// byte, its value.
char32_t nextChar(std::string_view text, std::ptrdiff_t& at);
// The length in bytes of the character that starts at text[at] (1 for a
// stray byte), 0 at the end.
std::ptrdiff_t charLength(std::string_view text, std::ptrdiff_t at);
void appendUtf8(std::string& out, char32_t c);

// The number of characters (code points) in a text.
std::ptrdiff_t characterCount(std::string_view text);
// The number of UTF-16 code units the text takes (2 for a character past
// U+FFFF), as the language server protocol counts columns by default.
std::ptrdiff_t utf16Length(std::string_view text);
// The byte offset in text after units UTF-16 units (a unit inside a
// surrogate pair rounds up to the character's end; past the end: the end).
std::ptrdiff_t bytesForUtf16(std::string_view text, std::ptrdiff_t units);
// The byte offset in text after chars characters (past the end: the end).
std::ptrdiff_t bytesForCharacters(std::string_view text, std::ptrdiff_t chars);

// UTF-16 and UTF-8 at the edges that need them (the Windows API).
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);

// ---- Unicode rules ------------------------------------------------------------

// A blank that separates words: the blanks and line separators of Unicode,
// the ideographic space U+3000 among them.
bool isBlank(char32_t c);
// The text with every letter in lower case, by Unicode's full mappings
// (İ becomes i and a combining dot above, so the length can change).
std::string lowerCase(std::string_view text);
// The text case-folded (Unicode's full folding), for comparing without case.
std::string caseFolded(std::string_view text);

// ---- line breaks ------------------------------------------------------------
//
// The stored texts end their lines with CR LF, LF, a bare CR or CR CR LF;
// the output box, the previews and --lf read each of the four as one break.

// The length of the break that starts at text[at]: 3 for CR CR LF, 2 for
// CR LF, 1 for a bare CR or LF, 0 where no break starts.
std::ptrdiff_t breakAt(std::string_view text, std::ptrdiff_t at);

// Calls onBreak(position, length) for each break of text, in order.
template <class F>
void scanBreaks(std::string_view text, F&& onBreak) {
  const std::ptrdiff_t n = std::ptrdiff_t(text.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[size_t(i)];
    if (c != '\r' && c != '\n') continue;
    const std::ptrdiff_t len = breakAt(text, i);
    onBreak(i, len);
    i += len - 1;
  }
}

// The lines of a text without their breaks; a text ending in a break ends
// in an empty line, an empty text is one empty line.
Strings splitLines(std::string_view text);

// The text with every break made one LF. Everything else, tabs and blanks
// included, stays as it is.
std::string toUnixBreaks(std::string_view text);

// ---- one-line display -------------------------------------------------------

// The text up to its first line break (CR or LF).
std::string firstLine(std::string_view text);
// The first maxLines lines of a text, and "…" on a line of its own when
// more follow; the lines are joined by LF.
std::string firstLines(std::string_view text, int maxLines);
// The text cut to maxChars characters, followed by "…" when it is longer.
std::string shortened(std::string_view text, int maxChars);
// A caption on one line: its line breaks left out, a tab shown as a blank.
std::string oneLine(std::string_view text);

// ---- lines as editors count them ---------------------------------------------
//
// Editors and the language server protocol end a line at LF, at CR LF and at
// a bare CR, so CR CR LF ends two lines. Offsets are byte offsets in the
// text; columns are converted where they are shown.

class LineIndex {
 public:
  LineIndex() : starts_{0} {}
  explicit LineIndex(std::string_view text);
  int lineCount() const { return int(starts_.size()); }  // at least 1
  // The line (from 0) that holds offset; an offset past the end is on the last line.
  int lineOf(std::ptrdiff_t offset) const;
  std::ptrdiff_t lineStart(int line) const { return starts_[size_t(line)]; }
  // Where the line's text ends: the start of its break, or the end of the text.
  std::ptrdiff_t lineEnd(int line) const { return ends_[size_t(line)]; }
  // Follows a change of the text: removed bytes at from replaced by added
  // ones; text is the text after it. Only the lines it touched are counted
  // again.
  void update(std::string_view text, std::ptrdiff_t from, std::ptrdiff_t removed, std::ptrdiff_t added);

 private:
  std::vector<std::ptrdiff_t> starts_;
  std::vector<std::ptrdiff_t> ends_{0};
};

// A place in a text as people count it: line and column from 1, the column
// in characters.
struct TextPosition {
  int line = 1;
  std::ptrdiff_t column = 1;
};
TextPosition positionOf(std::string_view text, const LineIndex& lines, std::ptrdiff_t offset);

}  // namespace zt
