#pragma once
// The rules of the pages' edit boxes, the same in the window (the input
// filters) and for values given on the command line.

namespace zt {

// A one-line edit box holds IDs, counts and names: at most this many
// characters.
inline constexpr int kFieldLimit = 4096;

// Whether a one-line field may hold a text of this length.
inline bool fitsField(std::ptrdiff_t length) { return length <= kFieldLimit; }

// Integer input: the digits 0 to 9 and the minus sign.
inline bool isIntegerChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }
bool isIntegerText(std::string_view text);

// A lower-case box holds what is typed with its letters in lower case
// (which can change the length: İ becomes i and a combining dot).
inline std::string lowerCased(const std::string& text) { return text.toLower(); }

}  // namespace zt
