#include "core/template/gbk.h"

#include "core/text.h"

namespace zt::tpl {

namespace {
#include "core/template/gbktable.inc"
}  // namespace

std::ptrdiff_t decodeGbk(std::string_view bytes, std::string& out) {
  const auto n = std::ptrdiff_t(bytes.size());
  const auto b = [&](std::ptrdiff_t i) { return (unsigned char)bytes[size_t(i)]; };
  out.reserve(out.size() + bytes.size() + bytes.size() / 2);  // a pair takes three bytes in UTF-8
  std::ptrdiff_t unknown = -1;  // the first pair without a character: told only if the form holds
  for (std::ptrdiff_t i = 0; i < n;) {
    // A run of ASCII as it is.
    std::ptrdiff_t ascii = i;
    while (ascii < n && b(ascii) < 0x80) ++ascii;
    out.append(bytes.substr(size_t(i), size_t(ascii - i)));
    i = ascii;
    if (i >= n) break;
    const unsigned lead = b(i);
    if (lead == 0x80) {
      if (kGbkSingle80) appendUtf8(out, kGbkSingle80);
      else if (unknown < 0) unknown = i;
      ++i;
      continue;
    }
    if (lead == 0xFF || i + 1 >= n) return i;
    const unsigned trail = b(i + 1);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return i;
    const char16_t c = kGbkPairs[(lead - 0x81) * 191 + (trail - 0x40)];
    if (c) appendUtf8(out, c);
    else if (unknown < 0) unknown = i;
    i += 2;
  }
  return unknown;
}

}  // namespace zt::tpl
