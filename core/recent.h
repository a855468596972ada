#pragma once
// The texts published last, newest first, kept across restarts in one file.
#include <cstddef>
#include <string>
#include <vector>

#include "core/text.h"

namespace zt {

class RecentOutputs {
 public:
  static constexpr int kMaxTexts = 20;
  static constexpr std::ptrdiff_t kMaxBytes = 1024 * 1024;  // the store's file as written

  // path: the store's file (UTF-8), which the window chooses in the
  // application's data folder.
  explicit RecentOutputs(std::string path) : path_(std::move(path)) {}

  // Reads the store. A missing, unreadable or corrupt one gives an empty
  // list and a note on standard error, and is rewritten whole by the next
  // save().
  void load();
  // Writes the whole store through a temporary file. False on failure (with
  // a note on standard error); the list stays as it is.
  bool save() const;

  // Puts text first; an equal text further down goes, and the oldest go
  // beyond 20 texts or a store of 1 MB (texts as written, escaped). An
  // empty text, or one that alone would make the store over 1 MB, is not
  // kept. True when the list changed.
  bool add(const std::string& text);
  const Strings& texts() const { return texts_; }

  // An entry's caption: the text's first line, cut to 40 characters (not
  // UTF-16 units) and "…" when longer.
  static std::string caption(const std::string& text);

  // The bytes a text takes in the store's file, quotes and escapes included.
  static std::ptrdiff_t storedSize(const std::string& text);

 private:
  std::string path_;
  Strings texts_;
  std::vector<std::ptrdiff_t> sizes_;  // bytes each text takes in the store
};

}  // namespace zt
