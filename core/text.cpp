/*
 * Holds the shared text helpers: stopping on a fatal error, joining and filling strings, and
 * walking UTF-8, where each well-formed character is validated and any ill-formed byte counts as
 * one character of its own. The UTF-8 walk supports UTF-16 conversion and the counts that map byte
 * offsets to UTF-16 units and characters. The file also escapes JSON strings, handles line breaks,
 * and builds short one-line forms for display. LineIndex records where each line starts and ends,
 * and can be patched after an edit by rescanning only the touched lines; positionOf turns a byte
 * offset into a 1-based line and character column through it.
 */
#include "core/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zt {

void fatal(std::string_view why) {
  // %.*s prints exactly the view's bytes, so why need not end in a null byte.
  std::fprintf(stderr, "%.*s\n", int(why.size()), why.data());
  std::fflush(stderr);
  // The flush comes first because abort ends the process without flushing stdio streams or running
  // exit handlers.
  std::abort();
}

bool text_is_nonempty(std::string_view text) { return !text.empty(); }

std::string concat(std::initializer_list<std::string_view> pieces) {
  // Summing the sizes first lets the result be allocated once.
  size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : pieces) out.append(p);
  return out;
}

std::string join(const Strings& pieces, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The separator goes only between pieces; an empty list gives an empty text.
    if (i) out.append(sep);
    out.append(pieces[i]);
  }
  return out;
}

// Replaces %1 to %9 with the matching argument and %% with %. A % before any other character,
// before a digit with no argument, or at the very end is kept as written. For example, fill("%1 of
// %2 %%", {"3", "5"}) gives "3 of 5 %", while "%3" with two arguments stays "%3".
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char d = pattern[i + 1];
      if (d == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (d >= '1' && d <= '9' && size_t(d - '1') < args.size()) {
        out.append(args.begin()[d - '1']);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // Without this check, an empty from would be found at start on every pass and the loop would
  // never end.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  // Matches are found left to right and do not overlap: replaceAll("aaa", "aa", "b") gives "ba".
  for (size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text.substr(start, at - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

// substr clamps its length, so a text shorter than prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view text, std::string_view suffix) {
  // The size check comes first because substr with a start past the end would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// ---- UTF-8 ------------------------------------------------------------------

namespace {
// The length of the well-formed character at text[at], or 0 when none starts there.
std::ptrdiff_t validLength(std::string_view text, std::ptrdiff_t at) {
  const auto n = std::ptrdiff_t(text.size());
  const auto b = [&](std::ptrdiff_t i) { return (unsigned char)text[size_t(i)]; };
  const unsigned c = b(at);
  if (c < 0x80) return 1;
  std::ptrdiff_t len;
  // lo and hi narrow the second byte so that overlong forms, surrogates and anything past U+10FFFF
  // are rejected. E0 needs A0 to BF, ED needs 80 to 9F, F0 needs 90 to BF, and F4 needs 80 to 8F.
  // Lead bytes 80 to C1 and F5 up return 0.
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else return 0;
  // A sequence cut short by the end of the text is ill-formed.
  if (at + len > n) return 0;
  if (b(at + 1) < lo || b(at + 1) > hi) return 0;
  for (std::ptrdiff_t k = 2; k < len; ++k)
    if ((b(at + k) & 0xC0) != 0x80) return 0;
  return len;
}
}  // namespace

// Returns the byte offset of the first ill-formed byte, or -1 when the whole text is well-formed.
std::ptrdiff_t invalidUtf8At(std::string_view text) {
  const auto n = std::ptrdiff_t(text.size());
  for (std::ptrdiff_t i = 0; i < n;) {
    if ((unsigned char)text[size_t(i)] < 0x80) {
      ++i;
      continue;
    }
    const std::ptrdiff_t len = validLength(text, i);
    if (!len) return i;
    i += len;
  }
  return -1;
}

std::ptrdiff_t charLength(std::string_view text, std::ptrdiff_t at) {
  if (at < 0 || at >= std::ptrdiff_t(text.size())) return 0;
  const std::ptrdiff_t len = validLength(text, at);
  // An ill-formed byte counts as a one-byte character, so every walker moves forward. Only an
  // offset outside the text gives 0.
  return len ? len : 1;
}

// Decodes the character at at and moves at past it. An ill-formed byte decodes to its own value,
// from 0x80 to 0xFF. At the end of the text it returns 0 without moving. For example, E4 B8 AD
// gives 0x4000 | 0xE00 | 0x2D = 0x4E2D.
char32_t nextChar(std::string_view text, std::ptrdiff_t& at) {
  const std::ptrdiff_t len = charLength(text, at);
  if (!len) return 0;
  const auto b = [&](std::ptrdiff_t i) { return char32_t((unsigned char)text[size_t(at + i)]); };
  char32_t c = b(0);
  if (len == 2 && c >= 0xC0) c = ((c & 0x1F) << 6) | (b(1) & 0x3F);
  else if (len == 3) c = ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  else if (len == 4) c = ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  at += len;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  // Each range is written with its number of bytes: 0xE9 becomes 0xC0|3 = C3 followed by 0x80|0x29
  // = A9.
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::ptrdiff_t characterCount(std::string_view text) {
  std::ptrdiff_t count = 0;
  // An ill-formed byte counts as one character.
  for (std::ptrdiff_t i = 0, n = std::ptrdiff_t(text.size()); i < n; ++count) {
    if ((unsigned char)text[size_t(i)] < 0x80) ++i;
    else i += charLength(text, i);
  }
  return count;
}

std::ptrdiff_t utf16Length(std::string_view text) {
  std::ptrdiff_t units = 0;
  for (std::ptrdiff_t i = 0, n = std::ptrdiff_t(text.size()); i < n;) {
    if ((unsigned char)text[size_t(i)] < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const std::ptrdiff_t len = charLength(text, i);
    // Four-byte characters need a surrogate pair; everything else, an ill-formed byte included, is
    // one unit, just as toUtf16 writes it.
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

// Returns the byte offset after the first units UTF-16 units, clamped to the text. A count that
// falls between the two halves of a pair takes in the whole four-byte character.
std::ptrdiff_t bytesForUtf16(std::string_view text, std::ptrdiff_t units) {
  std::ptrdiff_t i = 0;
  const auto n = std::ptrdiff_t(text.size());
  while (i < n && units > 0) {
    const std::ptrdiff_t len = charLength(text, i);
    units -= len == 4 ? 2 : 1;
    i += len;
  }
  return i;
}

// Returns the byte offset after chars characters, or the text's size if it has fewer; zero or
// fewer characters give 0.
std::ptrdiff_t bytesForCharacters(std::string_view text, std::ptrdiff_t chars) {
  std::ptrdiff_t i = 0;
  const auto n = std::ptrdiff_t(text.size());
  for (; i < n && chars > 0; --chars) i += charLength(text, i);
  return i;
}

std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(text.size());) {
    const char32_t c = nextChar(text, i);
    if (c >= 0x10000) {
      // A character from 0x10000 up becomes a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
      // giving D800+0x3D = D83D and DC00+0x200 = DE00.
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view text) {
  std::string out;
  // Each unit yields at least one byte, so the unit count bounds the result from below.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    appendUtf8(out, c);
  }
  return out;
}

bool isBlank(char32_t c) {
  // These are the characters Unicode marks as white space.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  for (std::ptrdiff_t at = 0, n = std::ptrdiff_t(text.size()); at < n;) {
    const auto c = (unsigned char)text[size_t(at)];
    if (c >= 0x80) {
      const std::ptrdiff_t len = charLength(text, at);
      if (len == 1) out += "\xEF\xBF\xBD";
      else out.append(text.substr(size_t(at), size_t(len)));
      at += len;
      continue;
    }
    ++at;
    if (c >= 0x20 && c != '"' && c != '\\') {
      out += char(c);
      continue;
    }
    out += '\\';
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out += '"';
}

// ---- line breaks ------------------------------------------------------------

std::ptrdiff_t breakAt(std::string_view text, std::ptrdiff_t at) {
  // Gives the length of the line break starting at at: 1 for LF or a lone CR, 2 for CRLF, 3 for CR
  // CR LF, and 0 when there is no break or at is out of range.
  const auto n = std::ptrdiff_t(text.size());
  if (at < 0 || at >= n) return 0;
  const auto c = [&](std::ptrdiff_t i) { return text[size_t(i)]; };
  if (c(at) == '\n') return 1;
  if (c(at) != '\r') return 0;
  if (at + 1 < n && c(at + 1) == '\n') return 2;
  if (at + 2 < n && c(at + 1) == '\r' && c(at + 2) == '\n') return 3;
  return 1;
}

Strings splitLines(std::string_view text) {
  Strings lines;
  std::ptrdiff_t start = 0;
  // The callback receives each break's offset and length. The part after the last break is always
  // added, so the list holds one more line than the breaks reported.
  scanBreaks(text, [&](std::ptrdiff_t at, std::ptrdiff_t len) {
    lines.emplace_back(text.substr(size_t(start), size_t(at - start)));
    start = at + len;
  });
  lines.emplace_back(text.substr(size_t(start)));
  return lines;
}

std::string toUnixBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::ptrdiff_t start = 0;
  // Each reported break, whatever its bytes, is written as a single LF.
  scanBreaks(text, [&](std::ptrdiff_t at, std::ptrdiff_t len) {
    out.append(text.substr(size_t(start), size_t(at - start)));
    out += '\n';
    start = at + len;
  });
  out.append(text.substr(size_t(start)));
  return out;
}

// ---- one-line display -------------------------------------------------------

std::string firstLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

std::string firstLines(std::string_view text, int maxLines) {
  // maxLines breaks mean that more lines follow: the rest is not split.
  Strings lines;
  std::ptrdiff_t start = 0;
  // The loop stops once maxLines lines are taken. i += len - 1 together with the loop's ++i steps
  // past the whole break. For "a\nb\nc" with maxLines 2 the result is "a\nb\n…", and for "a\nb" it
  // is "a\nb".
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(text.size()) && int(lines.size()) < maxLines; ++i) {
    const std::ptrdiff_t len = breakAt(text, i);
    if (!len) continue;
    lines.emplace_back(text.substr(size_t(start), size_t(i - start)));
    i += len - 1;
    start = i + 1;
  }
  // With maxLines 0, nothing is read and the result is just "…".
  if (int(lines.size()) < maxLines) lines.emplace_back(text.substr(size_t(start)));
  else lines.emplace_back("…");
  return join(lines, "\n");
}

std::string shortened(std::string_view text, int maxChars) {
  // "…" is added only when something was cut; a maxChars of 0 or less gives "…" for any non-empty
  // text.
  const std::ptrdiff_t end = bytesForCharacters(text, maxChars);
  if (end >= std::ptrdiff_t(text.size())) return std::string(text);
  return std::string(text.substr(0, size_t(end))) + "…";
}

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Breaks are dropped rather than turned into spaces, so "a\nb" becomes "ab"; tabs become
    // spaces.
    if (c == '\r' || c == '\n') continue;
    out += c == '\t' ? ' ' : c;
  }
  return out;
}

// ---- lines as editors count them ---------------------------------------------

LineIndex::LineIndex(std::string_view text) {
  // starts_ holds each line's first byte, and ends_ holds where its break begins, or the text's
  // end for the last line. CRLF is one break; a lone CR or LF is one each. "a\r\nb\n" gives starts
  // {0, 3, 5} and ends {1, 4, 5}, where the trailing break makes an empty last line.
  starts_ = {0};
  ends_.clear();
  const auto n = std::ptrdiff_t(text.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const char c = text[size_t(i)];
    if (c != '\n' && c != '\r') continue;
    ends_.push_back(i);
    if (c == '\r' && i + 1 < n && text[size_t(i) + 1] == '\n') ++i;
    starts_.push_back(i + 1);
  }
  ends_.push_back(n);
}

void LineIndex::update(std::string_view text, std::ptrdiff_t from, std::ptrdiff_t removed, std::ptrdiff_t added) {
  const std::ptrdiff_t delta = added - removed;
  const auto size = std::ptrdiff_t(text.size());
  // From the line before the change (a CR there may join a LF inserted)
  // to the end of the line the change ends in, its break included.
  const int first = lineOf(std::max<std::ptrdiff_t>(0, from - 1));
  // Measured in the old offsets: the line holding the end of the removed bytes is the last one
  // that can change.
  const int last = lineOf(from + removed);
  const bool toEnd = last + 1 >= lineCount();
  const std::ptrdiff_t oldEnd = toEnd ? ends_.back() : starts_[size_t(last) + 1];
  const std::ptrdiff_t newEnd = toEnd ? size : oldEnd + delta;
  std::vector<std::ptrdiff_t> starts(starts_.begin(), starts_.begin() + first),
      ends(ends_.begin(), ends_.begin() + first);
  starts.push_back(starts_[size_t(first)]);
  for (std::ptrdiff_t i = starts_[size_t(first)]; i < newEnd; ++i) {
    const char c = text[size_t(i)];
    if (c != '\n' && c != '\r') continue;
    ends.push_back(i);
    if (c == '\r' && i + 1 < size && text[size_t(i) + 1] == '\n') ++i;
    starts.push_back(i + 1);
  }
  if (toEnd) {
    ends.push_back(size);
  } else {
    // The scan ended on the break before the next line, which is where it
    // was, moved.
    starts.pop_back();
    // The lines after last are unchanged except that they sit delta bytes later.
    for (size_t l = size_t(last) + 1; l < starts_.size(); ++l) {
      starts.push_back(starts_[l] + delta);
      ends.push_back(ends_[l] + delta);
    }
  }
  starts_ = std::move(starts);
  ends_ = std::move(ends);
}

int LineIndex::lineOf(std::ptrdiff_t offset) const {
  // The last line whose start is at or before offset.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return after == starts_.begin() ? 0 : int(after - starts_.begin()) - 1;
}

TextPosition positionOf(std::string_view text, const LineIndex& lines, std::ptrdiff_t offset) {
  offset = std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(text.size()));
  const int line = lines.lineOf(offset);
  const std::ptrdiff_t start = lines.lineStart(line);
  return {line + 1, characterCount(text.substr(size_t(start), size_t(offset - start))) + 1};
}

}  // namespace zt
