/*
 * Converts between protocol positions (a line plus UTF-16, UTF-8 or UTF-32 units) and byte offsets
 * in a document's UTF-8 text, maps file: URIs to local paths and back, and keeps the template
 * analysis current. replace edits the text and line index, and hands the previous reading to
 * tpl::reread so that only the changed stretch is read again. analysis() later turns that reading
 * into an analysis on first request. marks_ is built lazily and cleared by every edit; offset and
 * unitsBetween use it on spans longer than kShortLine instead of counting from the line's start.
 */
#include "core/server/document.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/platform.h"
#include "core/template/files.h"

namespace zt::lsp {

namespace {

// Positions are counted from the mark before them past this many bytes
// from their line's start.
constexpr std::ptrdiff_t kStep = 64;
// Spans up to this many bytes are counted character by character; longer ones start from a mark.
constexpr std::ptrdiff_t kShortLine = 512;

// UTF-8 continuation bytes have the top bits 10, so masking with 0xC0 leaves 0x80.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX made the byte it stands for; a % that starts no such pair stays.
// Bytes that make no UTF-8 become U+FFFD, so that the path is text.
std::string percentDecoded(std::string_view s) {
  std::string bytes;
  bytes.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // i + 2 < size makes sure both hex digits exist: "a%20b" becomes "a b", while a trailing "%2"
    // is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      // The two digits form one byte: "%41" gives 4 * 16 + 1 = 65.
      bytes += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      bytes += s[i];
    }
  }
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  // invalidUtf8At gives the first bad byte's place in the rest, or a negative value when the rest
  // is valid. Each bad byte is replaced on its own, so two bad bytes give two U+FFFD.
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(bytes.size());) {
    const std::ptrdiff_t bad = invalidUtf8At(std::string_view(bytes).substr(size_t(i)));
    if (bad < 0) {
      out.append(bytes, size_t(i));
      break;
    }
    out.append(bytes, size_t(i), size_t(bad));
    out += "\xEF\xBF\xBD";
    i += bad + 1;
  }
  return out;
}

bool hasDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool isAbsolute(std::string_view p) {
#ifdef _WIN32
  // On Windows "C:/x" is absolute but "C:x" is not.
  if (hasDrive(p) && p.size() >= 3 && p[2] == '/') return true;
#endif
  return !p.empty() && p[0] == '/';
}

// Whether a path needs no cleaning: no empty, . or .. part between its slashes.
bool isClean(std::string_view p) {
  size_t from = 0;
  for (;;) {
    const size_t slash = p.find('/', from);
    const std::string_view part =
        p.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    if (part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    // A leading slash gives an empty first part at slash 0, which is allowed. "a//b" has an empty
    // part after slash 1, and so does the second slash of "//x". A trailing slash ends the loop at
    // the check above.
    if (part.empty() && slash > 0) return false;  // a doubled slash
    from = slash + 1;
  }
}

// The path with . parts dropped, .. parts taking the part before them away
// and doubled slashes made one (a leading // of a network path stays on
// Windows).
std::string cleanPath(std::string_view p) {
  std::string lead = isAbsolute(p) && p[0] == '/' ? "/" : "";
#ifdef _WIN32
  if (p.size() > 1 && p[0] == '/' && p[1] == '/') lead = "//";
#endif
  Strings parts;
  size_t from = 0;
  for (;;) {
    const size_t slash = p.find('/', from);
    const std::string_view part =
        p.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    // ".." pops the part before it ("a/b/../c" gives "a/c"); with nothing to pop, or only ".."
    // parts, it is kept, so "../a" stays "../a".
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else parts.emplace_back(part);
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  std::string out = lead + join(parts, "/");
  // A path whose parts all drop away, such as "a/..", becomes ".".
  return out.empty() ? std::string(".") : out;
}

}  // namespace

std::string localFile(std::string_view uri) {
  const size_t colon = uri.find(':');
  // The scheme must be the four letters before the first colon; OR-ing 0x20 lowercases ASCII
  // letters, so "FILE:" matches as well.
  if (colon != 4) return {};
  for (size_t i = 0; i < 4; ++i)
    if ((uri[i] | 0x20) != "file"[i]) return {};
  std::string_view rest = uri.substr(5);
  // The query and fragment are cut before decoding, so an encoded %3F still yields a '?' in the
  // path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string host;
  if (startsWith(rest, "//")) {
    const size_t slash = rest.find('/', 2);
    const std::string_view authority =
        rest.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
    for (const char c : authority) host += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  std::string path = percentDecoded(rest);
  if (!host.empty()) return "//" + host + (!path.empty() && path[0] != '/' ? "/" : "") + path;
#ifdef _WIN32
  // file:///C:/x names C:/x.
  if (path.size() > 2 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
#endif
  return path;
}

std::string fileUri(std::string_view path) {
  std::string p(path);
#ifdef _WIN32
  std::replace(p.begin(), p.end(), '\\', '/');
#endif
  std::string out = startsWith(p, "//") ? "file:" : startsWith(p, "/") ? "file://" : hasDrive(p) ? "file:///" : "file:";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : p) {
    const auto c = static_cast<unsigned char>(ch);
    // Any other byte, including every byte of a multibyte character, is percent-encoded: a space
    // (0x20) becomes %20 from kHex[2] and kHex[0].
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("-._~!$&'()*+,;=:@/[]").find(char(c)) != std::string_view::npos;
    if (kept) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

Document::Document(std::string uri, std::string text, int version, std::string root)
    : uri_(std::move(uri)), root_(std::move(root)), text_(std::move(text)), version_(version), lines_(text_) {}

const std::vector<Document::Mark>& Document::marks() const {
  // Built on first use after a change; replace and setText clear it.
  if (marks_.empty() && !text_.empty()) {
    marks_.reserve(text_.size() / size_t(kStep) + 1);
    std::ptrdiff_t utf16 = 0, utf32 = 0;
    const auto n = std::ptrdiff_t(text_.size());
    for (std::ptrdiff_t i = 0; i < n;) {
      // A character is at most 4 bytes: one starts in every block.
      if (i >= std::ptrdiff_t(marks_.size()) * kStep) marks_.push_back({i, utf16, utf32});
      const std::ptrdiff_t len = charLength(text_, i);
      // A 4-byte character lies outside the Basic Multilingual Plane and takes a surrogate pair in
      // UTF-16.
      utf16 += len == 4 ? 2 : 1;
      ++utf32;
      i += len;
    }
  }
  return marks_;
}

std::ptrdiff_t Document::unitsBetween(std::ptrdiff_t from, std::ptrdiff_t to, Encoding e) const {
  auto count = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
    const std::string_view s = std::string_view(text_).substr(size_t(a), size_t(b - a));
    return e == Encoding::Utf16 ? utf16Length(s) : characterCount(s);
  };
  if (to - from <= kShortLine) return count(from, to);
  const std::vector<Mark>& m = marks();
  auto before = [&](std::ptrdiff_t at) {
    // The index is clamped for an offset at the text's end on a block boundary: with 128 bytes, at
    // = 128 gives 2, but only marks 0 and 1 exist.
    const Mark& k = m[size_t(std::min<std::ptrdiff_t>(at / kStep, std::ptrdiff_t(m.size()) - 1))];
    return (e == Encoding::Utf16 ? k.utf16 : k.utf32) + count(k.at, at);
  };
  // Both ends are counted from the text's start and then subtracted.
  return before(to) - before(from);
}

std::ptrdiff_t Document::offset(Position p, Encoding e) const {
  // Lines before the first clamp to offset 0, lines past the last to the text's end.
  if (p.line < 0) return 0;
  if (p.line >= lines_.lineCount()) return std::ptrdiff_t(text_.size());
  const std::ptrdiff_t start = lines_.lineStart(p.line), end = lines_.lineEnd(p.line);
  if (p.character <= 0) return start;
  if (e == Encoding::Utf8) {
    // Clamped to the line's end, then moved back to the start of the character it falls in.
    std::ptrdiff_t at = std::min(start + std::ptrdiff_t(p.character), end);
    // Never inside a character: at its start.
    while (at > start && at < end && isContinuation(text_[size_t(at)])) --at;
    return at;
  }
  // Whole characters while they fit in the units asked for; on a long line
  // from the last mark that does.
  std::ptrdiff_t at = start, units = 0, wanted = p.character;
  // On a long line, wanted becomes a count from the text's start. The search looks for the last
  // mark within the line whose units do not pass it. Marks start at start / kStep + 1, since the
  // mark of start's own block may lie before the line.
  if (end - start > kShortLine) {
    const std::vector<Mark>& m = marks();
    const std::ptrdiff_t base = unitsBetween(0, start, e);
    wanted += base;
    auto unitsOf = [&](const Mark& k) { return e == Encoding::Utf16 ? k.utf16 : k.utf32; };
    const auto first = m.begin() + std::min<std::ptrdiff_t>(start / kStep + 1, std::ptrdiff_t(m.size()));
    const auto last = m.begin() + std::min<std::ptrdiff_t>(end / kStep + 1, std::ptrdiff_t(m.size()));
    const auto after =
        std::upper_bound(first, last, wanted, [&](std::ptrdiff_t w, const Mark& k) { return w < unitsOf(k); });
    // A mark past the line's end, or no mark found, means counting from the line's start with its
    // units as the base.
    if (after != first && (after - 1)->at <= end) {
      at = (after - 1)->at;
      units = unitsOf(*(after - 1));
    } else {
      units = base;
    }
  }
  while (at < end) {
    const std::ptrdiff_t len = charLength(text_, at);
    const std::ptrdiff_t w = e == Encoding::Utf16 && len == 4 ? 2 : 1;
    // A character that would overshoot stops the walk: UTF-16 character 1 asked inside a surrogate
    // pair lands at the pair's start.
    if (units + w > wanted) break;
    units += w;
    at += len;
  }
  return at;
}

Position Document::position(std::ptrdiff_t offset, Encoding e) const {
  offset = std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(text_.size()));
  const int line = lines_.lineOf(offset);
  const std::ptrdiff_t start = lines_.lineStart(line);
  // Clamping to lineEnd and then backing over continuation bytes gives a character start on the
  // offset's line.
  std::ptrdiff_t at = std::min(offset, lines_.lineEnd(line));  // inside a break: the line's end
  while (at > start && at < std::ptrdiff_t(text_.size()) && isContinuation(text_[size_t(at)])) --at;
  if (e == Encoding::Utf8) return {line, int(at - start)};
  return {line, int(unitsBetween(start, at, e))};
}

void Document::replace(std::ptrdiff_t from, std::ptrdiff_t to, std::string_view with, int version) {
  from = std::clamp<std::ptrdiff_t>(from, 0, std::ptrdiff_t(text_.size()));
  to = std::clamp<std::ptrdiff_t>(to, from, std::ptrdiff_t(text_.size()));
  // The reading so far, to be read again only where the change falls.
  std::optional<tpl::Reading> before;
  // The old reading comes from the analysis if one was made, else from the pending reading, so
  // reread always gets the reading of the text before this edit.
  if (analysis_) before = std::move(analysis_->reading);
  else before = std::move(reading_);
  analysis_.reset();
  reading_.reset();
  text_.replace(size_t(from), size_t(to - from), with);
  marks_.clear();
  const auto added = std::ptrdiff_t(with.size());
  // reread and lines_.update take the edit's start, the removed length and the added length, and
  // run after text_ holds the new text.
  if (before) reading_ = tpl::reread(std::move(*before), text_, from, to - from, added);
  lines_.update(text_, from, to - from, added);
  version_ = version;
}

void Document::setText(std::string text, int version) {
  text_ = std::move(text);
  lines_ = LineIndex(text_);
  marks_.clear();
  version_ = version;
  analysis_.reset();
  reading_.reset();
}

const tpl::Analysis& Document::analysis() const {
  if (!analysis_) {
    tpl::CheckOptions options;
    // Includes are looked up only when there is a file folder or a root to look under.
    if (!folder().empty() || !root_.empty())
      options.include = [this](const std::string& name) { return include(name).lookup; };
    if (reading_) {
      reading_->text = text_;  // the text's bytes may have moved in memory
      analysis_ = std::make_unique<tpl::Analysis>(tpl::check(std::move(*reading_), options));
      reading_.reset();
    } else {
      analysis_ = std::make_unique<tpl::Analysis>(tpl::analyse(text_, options));
    }
  }
  return *analysis_;
}

tpl::IncludeTarget Document::include(std::string_view name) const { return tpl::resolveInclude(name, root_, folder()); }

std::string Document::folder() const {
  std::string file = localFile(uri_);
  if (file.empty()) return {};
  // A relative path is joined to the current directory; if that cannot be read, there is no
  // folder.
  if (!isAbsolute(file)) {
    std::error_code error;
    std::string here = utf8Of(std::filesystem::current_path(error));
    if (error) return {};
#ifdef _WIN32
    std::replace(here.begin(), here.end(), '\\', '/');
#endif
    file = here + "/" + file;
  }
  if (!isClean(file)) file = cleanPath(file);
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  // The parent of "/x" is "/", and that of "C:/x" keeps its slash as "C:/".
  if (slash == 0) return "/";
  if (slash == 2 && hasDrive(file)) return file.substr(0, 3);
  return file.substr(0, slash);
}

}  // namespace zt::lsp
