/*
 * Converts text between UTF-8 and UTF-16 by hand, and routes paths, standard streams and program
 * arguments through those conversions on Windows. On other platforms paths and arguments pass
 * through as bytes and stream setup does nothing. Lone surrogates survive a round trip through
 * both converters.
 */
#include "core/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace zt {

std::string utf8OfUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const bool high = c >= 0xD800 && c < 0xDC00;
    // A high surrogate followed by a low one makes one code point. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A lone surrogate in the form its value would take.
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
      // The three bytes are already written, so appendUtf8 is skipped. D800, for example, becomes
      // ED A0 80.
      continue;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::u16string utf16OfUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // Reading past the end yields 0, which fails the continuation test, so a truncated sequence is
  // rejected.
  const auto byte = [&](size_t at) { return at < text.size() ? (unsigned char)text[at] : 0u; };
  for (size_t i = 0; i < text.size();) {
    const unsigned b = byte(i);
    // C0, C1, F5..FF and stray continuation bytes get length 0 and are treated as invalid.
    size_t length = b < 0x80                ? 1
                    : b >= 0xC2 && b < 0xE0 ? 2
                    : b >= 0xE0 && b < 0xF0 ? 3
                    : b >= 0xF0 && b < 0xF5 ? 4
                                            : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < length; ++k) {
      const unsigned next = byte(i + k);
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and values past U+10FFFF are no characters; the
    // surrogates' own forms are read back as the units they stand for.
    if (length == 3 && c < 0x800) length = 0;
    // For example, F4 90 80 80 decodes to 0x110000 and is rejected.
    if (length == 4 && (c < 0x10000 || c > 0x10FFFF)) length = 0;
    if (length == 0) {
      out += char16_t(0xFFFD);
      // An invalid sequence yields U+FFFD and advances a single byte, so the next byte is examined
      // again as a possible lead.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // Reverses the pairing above: 0x1F600 gives D83D DE00.
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
    i += length;
  }
  return out;
}

#ifdef _WIN32

std::filesystem::path pathOf(std::string_view utf8) {
  const std::u16string wide = utf16OfUtf8(utf8);
  // Each UTF-16 unit is copied into one wchar_t, which is 16 bits on Windows.
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

std::string utf8Of(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return utf8OfUtf16(std::u16string(wide.begin(), wide.end()));
}

namespace {
UINT consoleOutputBefore = 0;
void restoreConsoleOutput() { SetConsoleOutputCP(consoleOutputBefore); }
}  // namespace

void prepareStandardStreams() {
  // Binary mode stops the C runtime from translating line endings in the streams.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A console shows the bytes in its output code page; it is the whole
  // console's, so the one it had comes back when the program ends.
  const UINT before = GetConsoleOutputCP();
  // GetConsoleOutputCP returns 0 when there is no console. The restore is registered only if the
  // code page was actually changed.
  if (before != 0 && before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    consoleOutputBefore = before;
    std::atexit(restoreConsoleOutput);
  }
}

Strings programArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the wide command line cannot be split, the bytes passed to main are used instead.
  if (!wide) return Strings(argv, argv + argc);
  Strings args;
  for (int i = 0; i < count; ++i) {
    const std::wstring_view arg(wide[i]);
    args.push_back(utf8OfUtf16(std::u16string(arg.begin(), arg.end())));
  }
  // CommandLineToArgvW allocates the array with LocalAlloc, so it must be freed with LocalFree.
  LocalFree(wide);
  return args;
}

#else

std::filesystem::path pathOf(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string utf8Of(const std::filesystem::path& path) { return path.native(); }

void prepareStandardStreams() {}

Strings programArguments(int argc, char** argv) { return Strings(argv, argv + argc); }

#endif

}  // namespace zt
