#pragma once

namespace zt {

// Writes bytes to the file at path whole or not at all: through a temporary
// file that replaces the target only once everything is written, unbuffered
// so that a full disk fails the write itself. A failed write leaves no
// partial file and an existing one as it was. False on failure, with the
// reason (QSaveFile's error text) in *reason when given.
bool writeWhole(const std::string& path, const std::string& bytes, std::string* reason = nullptr);

}  // namespace zt
