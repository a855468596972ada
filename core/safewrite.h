#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zt {

// A file system path from a UTF-8 text, read as UTF-8 on every system (a
// narrow path would be read in the ANSI code page on Windows).
std::filesystem::path pathFromUtf8(std::string_view path);
// A path as UTF-8 text.
std::string utf8FromPath(const std::filesystem::path& path);

// Writes bytes to the file at path whole or not at all: through a temporary
// file in the same folder that replaces the target only once everything is
// written and on the disk, unbuffered so that a full disk fails the write
// itself. A failed write leaves no partial file and an existing one as it
// was. The target keeps its permissions; a symbolic link is followed to the
// file it names. False on failure, with the reason as plain text in *reason
// when given.
bool writeWhole(const std::string& path, const std::string& bytes, std::string* reason = nullptr);

}  // namespace zt
