#pragma once
// What the operating system needs at the program's edges: file paths from
// UTF-8 texts and back, standard streams that carry bytes unchanged, and
// the arguments as UTF-8. Only Windows needs anything done; elsewhere these
// pass the bytes through.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/text.h"

namespace zt {

// The path a UTF-8 text names, and a path's UTF-8 text. Windows keeps
// paths in UTF-16, which these convert; a name there that is no valid
// UTF-16 (a lone surrogate) comes back as it went in. Elsewhere the bytes
// are the path, whatever they are.
std::filesystem::path pathOf(std::string_view utf8);
std::string utf8Of(const std::filesystem::path& path);

// UTF-16 as UTF-8, and back. A lone surrogate, which has no UTF-8 form,
// is written in the three bytes its value would take (which no UTF-8 check
// accepts) and read back from them, so nothing is lost either way.
std::string utf8OfUtf16(std::u16string_view text);
std::u16string utf16OfUtf8(std::string_view text);

// Makes standard input, output and error carry bytes as they are: on
// Windows binary mode (a byte 0x1A does not end input, LF stays LF) and
// UTF-8 on a console. Nothing elsewhere.
void prepareStandardStreams();

// The program's arguments, the program's name first, in UTF-8. On Windows
// from the command line in UTF-16 (argv there holds the ANSI code page);
// elsewhere argv as it is.
Strings programArguments(int argc, char** argv);

}  // namespace zt
