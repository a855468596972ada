#pragma once
// The rules of the pages' edit boxes, the same in the window (the input
// filters) and for values given on the command line.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text.h"

namespace zt {

// A one-line edit box holds IDs, counts and names: at most this many
// characters, counted as the window's edit box counts them (UTF-16 units:
// a character past U+FFFF takes two).
inline constexpr int kFieldLimit = 4096;

// Whether a one-line field may hold a text of this length.
inline bool fitsField(std::ptrdiff_t length) { return length <= kFieldLimit; }

// Integer input: the digits 0 to 9 and the minus sign.
inline constexpr bool isIntegerChar(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-'; }
bool isIntegerText(std::string_view text);

// A lower-case box holds what is typed with its letters in lower case
// (which can change the length: İ becomes i and a combining dot).
inline std::string lowerCased(std::string_view text) { return lowerCase(text); }

}  // namespace zt
