#pragma once
// An open document of the language server: its text, its line index and
// its analysis, kept current through incremental changes. Positions come
// and go as the protocol counts them: lines ended by LF, CR LF or a bare CR,
// characters in UTF-16 units, UTF-8 bytes or whole characters (UTF-32), as
// negotiated. Inside, everything is a byte offset into the UTF-8 text.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/template/checker.h"
#include "core/template/files.h"
#include "core/text.h"

namespace zt::lsp {

enum class Encoding { Utf16, Utf8, Utf32 };

struct Position {
  int line = 0;
  int character = 0;
  bool operator==(const Position&) const = default;
};

// The local file a file: URI names, decoded (file:///a/b%20c.html is
// /a/b c.html; file://host/x is //host/x); empty for any other URI.
std::string localFile(std::string_view uri);
// The file: URI of a local file's path, its characters encoded where a URI
// needs it.
std::string fileUri(std::string_view path);

class Document {
 public:
  // uri as the client sent it: it is given back byte for byte, as clients
  // match what the server says to their documents by it.
  // root is the templates' root folder its includes are looked up under;
  // empty: the file's own folder.
  Document(std::string uri, std::string text, int version, std::string root = {});

  const std::string& uri() const { return uri_; }
  const std::string& text() const { return text_; }
  int version() const { return version_; }
  const LineIndex& lines() const { return lines_; }

  // The offset of a position; one past the end of its line or of the text
  // is taken as that end, a place inside a character as its start.
  std::ptrdiff_t offset(Position p, Encoding e) const;
  Position position(std::ptrdiff_t offset, Encoding e) const;

  // Replaces the text between two offsets.
  void replace(std::ptrdiff_t from, std::ptrdiff_t to, std::string_view with, int version);
  void setText(std::string text, int version);

  // The analysis of the current text, made when first asked for after a change.
  const tpl::Analysis& analysis() const;
  // The file's own folder; empty for a document that is no file.
  std::string folder() const;
  // Where {include="name"} leads, under the root folder or the file's own.
  tpl::IncludeTarget include(std::string_view name) const;

 private:
  // Units of the encoding (UTF-16 or UTF-32) in text_[from, to), both
  // offsets at the start of a character.
  std::ptrdiff_t unitsBetween(std::ptrdiff_t from, std::ptrdiff_t to, Encoding e) const;
  struct Mark {
    std::ptrdiff_t at;            // the first character that starts in its block of bytes
    std::ptrdiff_t utf16, utf32;  // the units before it
  };
  const std::vector<Mark>& marks() const;

  std::string uri_;
  std::string root_;
  std::string text_;
  int version_ = 0;
  LineIndex lines_;
  // The analysis of the current text, or the reading it will be made of:
  // after a change only the lines it touched are read again.
  mutable std::unique_ptr<tpl::Analysis> analysis_;
  mutable std::optional<tpl::Reading> reading_;
  // The units before every 64th byte, made when first asked for after a
  // change: a position on a long line is counted from the mark before it,
  // not from its line's start (many diagnostics on one long line).
  mutable std::vector<Mark> marks_;
};

}  // namespace zt::lsp
