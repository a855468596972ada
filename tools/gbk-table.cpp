// Writes core/template/gbktable.inc: what the host's iconv (glibc) makes of
// every GBK byte sequence, as a table the engine decodes GBK with. Run it on
// a glibc system and commit what it writes:
//   g++ -std=c++20 -O2 tools/gbk-table.cpp -o gbk-table && ./gbk-table > core/template/gbktable.inc
// A sequence iconv refuses is 0 in the table; every character GBK has lies
// in the Basic Multilingual Plane, so one 16-bit unit holds each.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The code point iconv makes of the bytes, or 0 when it refuses them or
// makes anything but one character of them all.
unsigned decode(iconv_t cd, const std::string& bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char out[16];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size(), outLeft = sizeof out;
  char* to = out;
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == size_t(-1) || inLeft) return 0;
  if (iconv(cd, nullptr, nullptr, &to, &outLeft) == size_t(-1)) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  const size_t n = size_t(to - out);
  unsigned c;
  if (n == 1 && u[0] < 0x80) c = u[0];
  else if (n == 2 && (u[0] & 0xE0) == 0xC0) c = (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
  else if (n == 3 && (u[0] & 0xF0) == 0xE0) c = (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
  else if (n == 4) {
    std::fprintf(stderr, "gbk-table: a character past the Basic Multilingual Plane\n");
    std::exit(1);
  } else return 0;
  if (c == 0) {
    std::fprintf(stderr, "gbk-table: a sequence decoded to U+0000\n");
    std::exit(1);
  }
  return c;
}

}  // namespace

int main() {
  const iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == iconv_t(-1)) {
    std::perror("gbk-table: iconv_open");
    return 1;
  }
  // Single bytes: ASCII as itself (checked), and what 0x80 alone is.
  for (unsigned b = 1; b < 0x80; ++b)
    if (decode(cd, std::string(1, char(b))) != b) {
      std::fprintf(stderr, "gbk-table: byte %02X is not ASCII\n", b);
      return 1;
    }
  const unsigned single80 = decode(cd, std::string(1, '\x80'));
  std::vector<unsigned> table;
  int mapped = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      unsigned c = 0;
      if (trail != 0x7F) c = decode(cd, std::string{char(lead), char(trail)});
      mapped += c != 0;
      table.push_back(c);
    }
  iconv_close(cd);

  std::printf(
      "// Written by tools/gbk-table.cpp from glibc's iconv (GBK to UTF-8); do not edit. Made with\n"
      "//   g++ -std=c++20 -O2 tools/gbk-table.cpp -o gbk-table && ./gbk-table > core/template/gbktable.inc\n"
      "// kGbkPairs[(lead - 0x81) * 191 + (trail - 0x40)]: the code point of the\n"
      "// pair lead 0x81-0xFE, trail 0x40-0xFE, or 0 where GBK has none (%d mapped).\n"
      "// kGbkSingle80: the code point of the byte 0x80 alone, or 0.\n",
      mapped);
  std::printf("inline constexpr char16_t kGbkSingle80 = 0x%04X;\n", single80);
  std::printf("inline constexpr char16_t kGbkPairs[%zu] = {\n", table.size());
  for (size_t i = 0; i < table.size(); ++i)
    std::printf("%s0x%04X,%s", i % 12 ? " " : "    ", table[i], i % 12 == 11 || i + 1 == table.size() ? "\n" : "");
  std::printf("};\n");
  return 0;
}
