#pragma once
// An open document of the language server: its text, its line index and
// its analysis, kept current through incremental changes. Positions come
// and go as the protocol counts them: lines ended by LF, CR LF or a bare CR,
// characters in UTF-16 units or, when negotiated, UTF-8 bytes. Inside,
// everything is an offset into the text.
#include <memory>
#include <optional>
#include <vector>

#include "core/template/checker.h"
#include "core/template/files.h"
#include "core/text.h"

namespace zt::lsp {

enum class Encoding { Utf16, Utf8 };

struct Position {
  int line = 0;
  int character = 0;
};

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
  // is taken as that end.
  std::ptrdiff_t offset(Position p, Encoding e) const;
  Position position(std::ptrdiff_t offset, Encoding e) const;

  // Replaces the text between two offsets.
  void replace(std::ptrdiff_t from, std::ptrdiff_t to, const std::string& with, int version);
  void setText(std::string text, int version);

  // The analysis of the current text, made when first asked for after a change.
  const tpl::Analysis& analysis() const;
  // The file's own folder; empty for a document that is no file.
  std::string folder() const;
  // Where {include="name"} leads, under the root folder or the file's own.
  tpl::IncludeTarget include(std::string_view name) const;

 private:
  std::string uri_;
  std::string root_;
  std::string text_;
  int version_ = 0;
  LineIndex lines_;
  // The analysis of the current text, or the reading it will be made of:
  // after a change only the lines it touched are read again.
  mutable std::unique_ptr<tpl::Analysis> analysis_;
  mutable std::optional<tpl::Reading> reading_;
  // UTF-8 bytes of the text before every 64th unit, made when first asked
  // for after a change: a position is found from the mark before it, not
  // from its line's start (many diagnostics on one long line).
  mutable std::vector<std::ptrdiff_t> utf8Marks_;
  std::ptrdiff_t utf8Before(std::ptrdiff_t offset) const;
};

}  // namespace zt::lsp
