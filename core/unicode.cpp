// Lower case and case folding by the tables of core/unicodetables.inc, made
// from the mappings of the Qt the window uses, so that both agree on every
// character.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "core/text.h"

namespace zt {
namespace {

template <std::size_t N>
struct CaseMapping {
  char32_t from;
  char32_t to[N];  // padded with zeros
};

#include "core/unicodetables.inc"

// text with each character replaced by its row of table; ASCII goes the
// short way, and a byte that starts no valid character is kept as it is.
template <std::size_t N, std::size_t Rows>
std::string mapped(std::string_view text, const CaseMapping<N> (&table)[Rows]) {
  std::string out;
  out.reserve(text.size());
  const auto n = std::ptrdiff_t(text.size());
  for (std::ptrdiff_t at = 0; at < n;) {
    const auto byte = (unsigned char)text[size_t(at)];
    if (byte < 0x80) {
      out += byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : char(byte);
      ++at;
      continue;
    }
    const std::ptrdiff_t start = at;
    const char32_t c = nextChar(text, at);
    const auto row = std::lower_bound(std::begin(table), std::end(table), c,
                                      [](const CaseMapping<N>& m, char32_t key) { return m.from < key; });
    if (at - start == 1 || row == std::end(table) || row->from != c) {
      out.append(text.substr(size_t(start), size_t(at - start)));
      continue;
    }
    for (const char32_t to : row->to)
      if (to) appendUtf8(out, to);
  }
  return out;
}

}  // namespace

std::string lowerCase(std::string_view text) { return mapped(text, kLowerCase); }
std::string caseFolded(std::string_view text) { return mapped(text, kCaseFold); }

}  // namespace zt
