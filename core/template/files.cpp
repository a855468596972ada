#include "core/template/files.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#if ZORVAN_THREADS
#include <thread>
#endif
#include <sys/stat.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "core/template/gbk.h"

namespace zt::tpl {

namespace {

namespace fs = std::filesystem;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string systemError(int code) { return std::generic_category().message(code); }

FileResult tooLarge(const std::string& shown) {
  FileResult r;
  r.file = shown;
  const Finding big{{0, 0},
                    Severity::Error,
                    kTooLarge,
                    fill("larger than %1 MiB, the most a template may hold; it was not checked",
                         {std::to_string(kMaxTemplateBytes >> 20)})};
  r.findings.push_back({big, {}, {}});
  return r;
}

// The text of a template's bytes: a view of them when they are UTF-8 (the
// byte order mark left out), else of converted holding them decoded from
// GBK. encoding is null when they are neither, and bad where they fail.
struct TextOf {
  std::string_view text;
  const char* encoding = nullptr;
  std::ptrdiff_t bad = -1;
};

TextOf textOf(std::string_view bytes, std::string& converted) {
  TextOf t;
  if (isValidUtf8(bytes)) {
    t.text = bytes.starts_with(kByteOrderMark) ? bytes.substr(3) : bytes;
    t.encoding = "UTF-8";
    return t;
  }
  converted.clear();
  t.bad = decodeGbk(bytes, converted);
  if (t.bad >= 0) {
    converted.clear();
    return t;
  }
  t.text = converted;
  t.encoding = "GBK";
  return t;
}

// The path made absolute against the current folder, its links left as
// they are.
std::string absoluteText(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(filePath(path), ec);
  return ec ? path : pathText(absolute);
}

bool isSymLink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(filePath(path), ec));
}

bool canReadFolder(const std::string& folder) {
#ifdef _WIN32
  (void)folder;
  return true;  // the listing itself tells
#else
  return ::access(filePath(folder).c_str(), R_OK | X_OK) == 0;
#endif
}

bool hasTemplateSuffix(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string suffix(name.substr(dot + 1));
  for (char& c : suffix)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return suffix == "html" || suffix == "htm";
}

// The size of the file a stream reads when it is a regular file, or -1
// (a pipe, a device, a terminal).
std::int64_t regularFileSize(std::FILE* file) {
#ifdef _WIN32
  struct _stat64 st;
  if (_fstat64(_fileno(file), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
#else
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
#endif
  return std::int64_t(st.st_size);
}

std::FILE* openForReading(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    errno = ENOENT;  // no file's name holds a NUL
    return nullptr;
  }
#ifdef _WIN32
  return _wfopen(filePath(path).c_str(), L"rb");
#else
  return std::fopen(filePath(path).c_str(), "rb");
#endif
}

}  // namespace

// ---- paths ----------------------------------------------------------------------

fs::path filePath(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string pathText(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string cleanPath(std::string_view path) {
  if (path.empty()) return {};
  std::string p(path);
#ifdef _WIN32
  std::replace(p.begin(), p.end(), '\\', '/');
#endif
  // The part that no .. goes above: "/", "C:/", or "//" of a share.
  std::string root;
  size_t at = 0;
#ifdef _WIN32
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'))) {
    root = p.substr(0, 2);
    at = 2;
  }
  if (root.empty() && p.starts_with("//") && !p.starts_with("///")) {
    root = "//";
    at = 2;
  }
#endif
  if (root != "//" && at < p.size() && p[at] == '/') {
    root += '/';
    while (at < p.size() && p[at] == '/') ++at;
  }
  std::vector<std::string_view> parts;
  const std::string_view rest = std::string_view(p).substr(at);
  for (size_t from = 0; from <= rest.size();) {
    size_t to = rest.find('/', from);
    if (to == std::string_view::npos) to = rest.size();
    const std::string_view part = rest.substr(from, to - from);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = to + 1;
  }
  std::string out = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out.append(parts[i]);
  }
  if (out.empty()) return ".";
  return out;
}

bool pathBefore(std::string_view a, std::string_view b) {
  // UTF-8 sorts by code point; UTF-16 differs only where a character past
  // U+FFFF (a surrogate pair, D800-DFFF) meets one in U+E000-U+FFFF.
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size();
  // Back to the start of the character the first difference lies in.
  while (i > 0 && ((unsigned char)a[i] & 0xC0) == 0x80) --i;
  auto key = [](std::string_view s, size_t at) {
    std::ptrdiff_t k = std::ptrdiff_t(at);
    const char32_t c = nextChar(s, k);
    if (c >= 0x10000) return char32_t(0xD800 + (c - 0x10000));
    if (c >= 0xE000) return char32_t(c + 0x100000);
    return c;
  };
  return key(a, i) < key(b, i);
}

// ---- reading ----------------------------------------------------------------------

bool readTemplate(std::FILE* file, std::string& bytes, std::string& why) {
  bytes.clear();
#ifdef _WIN32
  _setmode(_fileno(file), _O_BINARY);
#endif
  constexpr auto kMost = size_t(kMaxTemplateBytes) + 1;
  // Room for a regular file's bytes and one more (to see that it ends),
  // else pieces that double: the room is made, and filled with zeros,
  // only as far as there are bytes.
  const std::int64_t size = regularFileSize(file);
  size_t piece = size >= 0 ? size_t(std::min<std::int64_t>(size + 1, kMaxTemplateBytes + 1)) : size_t(16) << 10;
  while (bytes.size() < kMost) {
    const size_t had = bytes.size();
    bytes.resize(had + std::min(piece, kMost - had));
    piece = std::max<size_t>(std::min<size_t>(piece * 2, size_t(4) << 20), size_t(16) << 10);
    const size_t wanted = bytes.size() - had;
    errno = 0;
    const size_t got = std::fread(bytes.data() + had, 1, wanted, file);
    const int error = errno;
    bytes.resize(had + got);
    if (!std::ferror(file)) {
      if (got < wanted) break;  // the end
      continue;
    }
#ifndef _WIN32
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
      // Nothing yet: wait until there is, then read on.
      std::clearerr(file);
      if (error != EINTR) {
        pollfd p{fileno(file), POLLIN, 0};
        ::poll(&p, 1, -1);
      }
      continue;
    }
#endif
    bytes.clear();
    why = systemError(error ? error : EIO);
    return false;
  }
  return true;
}

Decoded decodeTemplate(const std::string& bytes) {
  Decoded d;
  std::string converted;
  const TextOf t = textOf(bytes, converted);
  d.bad = t.bad;
  if (!t.encoding) return d;
  d.encoding = t.encoding;
  d.text = t.text.data() == converted.data() ? std::move(converted) : std::string(t.text);
  return d;
}

Decoded decodeTemplate(std::string&& bytes) {
  if (!isValidUtf8(bytes)) return decodeTemplate(static_cast<const std::string&>(bytes));
  Decoded d;
  if (std::string_view(bytes).starts_with(kByteOrderMark)) bytes.erase(0, 3);
  d.text = std::move(bytes);
  d.encoding = "UTF-8";
  return d;
}

// ---- files ----------------------------------------------------------------------

bool templateFiles(const std::string& path, Strings& files, std::string& why) {
  std::error_code ec;
  const fs::file_status status = fs::status(filePath(path), ec);
  if (!fs::exists(status) || path.find('\0') != std::string::npos) {
    why = path + ": no such file or folder";
    return false;
  }
  if (!fs::is_directory(status)) {
    files.push_back(path);
    return true;
  }
  // Walked by hand, so that a folder inside that cannot be read is told,
  // not passed over.
  Strings found;
  std::string top = path;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  Strings pending{top};
  while (!pending.empty()) {
    const std::string folder = pending.back();
    pending.pop_back();
    fs::directory_iterator it;
    if (canReadFolder(folder)) it = fs::directory_iterator(filePath(folder), ec);
    if (!canReadFolder(folder) || ec) {
      why = folder + ": the folder cannot be read";
      return false;
    }
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      const std::string name = pathText(it->path().filename());
      if (name.starts_with('.')) continue;  // hidden
      const std::string entry = prefix + name;
      std::error_code statusError;
      const fs::file_status target = it->status(statusError);
      const bool link = it->is_symlink(statusError);
      if (fs::is_directory(target)) {
        if (!link) pending.push_back(entry);
        continue;
      }
      // Regular files, and links that lead nowhere: such a template cannot
      // be read, and is told so rather than passed over. No pipes or devices.
      if (!fs::is_regular_file(target) && !(link && !fs::exists(target))) continue;
      if (hasTemplateSuffix(name)) found.push_back(entry);
    }
    if (ec) {
      why = folder + ": the folder cannot be read";
      return false;
    }
  }
  std::sort(found.begin(), found.end(), pathBefore);
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

IncludeTarget resolveInclude(std::string_view name, const std::string& root, const std::string& documentFolder) {
  IncludeTarget t;
  const std::string& base = root.empty() ? documentFolder : root;
  if (name.empty() || base.empty()) return t;
  // No file's name holds a NUL; the system would read the name only up to it.
  if (name.find('\0') != std::string_view::npos) return t;
  const std::string relative = replaceAll(name, "\\", "/");
  const bool drive = relative.size() >= 2 && relative[1] == ':' &&
                     ((relative[0] >= 'a' && relative[0] <= 'z') || (relative[0] >= 'A' && relative[0] <= 'Z'));
  if (relative.starts_with('/') || drive) {
    t.lookup = IncludeLookup::Outside;
    return t;
  }
  const std::string top = cleanPath(absoluteText(base));
  const std::string inside = top.ends_with('/') ? top : top + "/";
  const std::string path = cleanPath(inside + relative);
  if (!path.starts_with(inside)) {
    t.lookup = IncludeLookup::Outside;
    return t;
  }
  std::error_code ec;
  if (!fs::is_regular_file(filePath(path), ec)) return t;
  // Through links: the file as it really is must stand under the root as it
  // really is. Only a name that passes a link needs that asked (a link is
  // seen by its own entry: one look a part of the name).
  bool linked = false;
  for (size_t at = inside.size(); !linked;) {
    const size_t slash = path.find('/', at);
    linked = isSymLink(slash == std::string::npos ? path : path.substr(0, slash));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  if (linked) {
    std::error_code realError, topError;
    const std::string real = pathText(fs::canonical(filePath(path), realError));
    const std::string realTop = pathText(fs::canonical(filePath(top), topError));
    if (realError || topError || realTop.empty() ||
        !real.starts_with(realTop.ends_with('/') ? realTop : realTop + "/")) {
      t.lookup = IncludeLookup::Outside;
      return t;
    }
  }
  t.lookup = IncludeLookup::Found;
  t.path = path;
  return t;
}

// ---- checking ---------------------------------------------------------------------

std::vector<Located> locate(std::string_view text, const std::vector<Finding>& findings) {
  std::vector<Located> out;
  out.reserve(findings.size());
  if (findings.empty()) return out;
  const LineIndex lines(text);
  const auto size = std::ptrdiff_t(text.size());
  auto characters = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
    return characterCount(text.substr(size_t(from), size_t(to - from)));
  };
  // A column counts the characters from its line's start, as positionOf
  // counts. The starts are taken in the order of the text in one sweep,
  // each end counted on from its start: a finding lies within one tag, so
  // that the ends cost what the text holds, not a line's length for each
  // finding on it.
  std::vector<size_t> order(findings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto byStart = [&](size_t x, size_t y) { return findings[x].span.begin < findings[y].span.begin; };
  if (!std::is_sorted(order.begin(), order.end(), byStart)) std::stable_sort(order.begin(), order.end(), byStart);
  std::vector<TextPosition> starts(findings.size()), ends(findings.size());
  int line = -1;
  std::ptrdiff_t scanned = 0, counted = 0;  // characters from the line's start to scanned
  for (size_t i : order) {
    const std::ptrdiff_t begin = std::clamp<std::ptrdiff_t>(findings[i].span.begin, 0, size);
    const std::ptrdiff_t end = std::clamp<std::ptrdiff_t>(findings[i].span.end, begin, size);
    if (line < 0 || (line + 1 < lines.lineCount() && begin >= lines.lineStart(line + 1))) {
      line = lines.lineOf(begin);
      scanned = lines.lineStart(line);
      counted = 0;
    }
    counted += characters(scanned, begin);
    scanned = begin;
    starts[i] = {line + 1, counted + 1};
    if (line + 1 >= lines.lineCount() || end < lines.lineStart(line + 1)) {
      ends[i] = {line + 1, starts[i].column + characters(begin, end)};
    } else {
      const int endLine = lines.lineOf(end);
      const std::ptrdiff_t endStart = lines.lineStart(endLine);
      ends[i] = {endLine + 1, characters(endStart, end) + 1};
    }
  }
  for (size_t i = 0; i < findings.size(); ++i) out.push_back({findings[i], starts[i], ends[i]});
  return out;
}

FileResult checkText(const std::string& file, std::string_view text, const CheckOptions& options,
                     const std::string& includeFolder) {
  FileResult r;
  r.file = file;
  if (includeFolder.empty() || options.include) {
    r.findings = locate(text, analyse(text, options).findings);
    return r;
  }
  CheckOptions o = options;
  o.include = [root = absoluteText(includeFolder)](const std::string& name) {
    return resolveInclude(name, root, {}).lookup;
  };
  r.findings = locate(text, analyse(text, o).findings);
  return r;
}

FileResult checkBytes(const std::string& shown, const std::string& bytes, const CheckOptions& options,
                      const std::string& includeFolder) {
  FileResult r;
  r.file = shown;
  if (std::int64_t(bytes.size()) > kMaxTemplateBytes) return tooLarge(shown);
  std::string converted;
  const TextOf t = textOf(bytes, converted);
  if (!t.encoding) {
    if (!options.ignore.contains("encoding")) {
      static const char kHex[] = "0123456789abcdef";
      const auto byte = (unsigned char)bytes[size_t(t.bad)];
      const char hex[] = {kHex[byte >> 4], kHex[byte & 15], 0};
      Finding e{{0, 0},
                Severity::Error,
                "encoding",
                fill("the file is neither UTF-8 nor GBK (byte 0x%1 at offset %2); it was not checked",
                     {hex, std::to_string(t.bad)})};
      r.findings.push_back({e, {}, {}});
    }
    return r;
  }
  return checkText(shown, t.text, options, includeFolder);
}

FileResult checkFile(const std::string& path, const std::string& shown, const CheckOptions& options,
                     const std::string& root) {
  FileResult r;
  r.file = shown;
  std::FILE* f = openForReading(path);
  if (!f) {
    r.failure = concat({shown, ": ", systemError(errno)});
    return r;
  }
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  // A file that says its size is not read at all past the limit.
  std::error_code ec;
  const fs::path p = filePath(path);
  if (fs::is_regular_file(p, ec) && fs::file_size(p, ec) > std::uintmax_t(kMaxTemplateBytes) && !ec)
    return tooLarge(shown);
  std::string bytes, why;
  if (!readTemplate(f, bytes, why)) {
    r.failure = concat({shown, ": ", why});
    return r;
  }
  std::string folder = root;
  if (folder.empty()) folder = pathText(filePath(absoluteText(path)).parent_path());
  return checkBytes(shown, bytes, options, folder);
}

std::vector<FileResult> checkFiles(const std::vector<FileJob>& jobs, const CheckOptions& options,
                                   const std::string& root, const std::function<void(int, int)>& progress,
                                   const std::atomic<bool>* stop) {
  const int total = int(jobs.size());
  std::vector<FileResult> results(jobs.size());
  std::vector<char> done(jobs.size(), 0);
  std::atomic<int> next{0}, finished{0};
  auto work = [&] {
    for (int i = next++; i < total; i = next++) {
      if (stop && stop->load()) return;
      results[size_t(i)] = checkFile(jobs[size_t(i)].path, jobs[size_t(i)].shown, options, root);
      done[size_t(i)] = 1;
      const int count = ++finished;
      if (progress) progress(count, total);
    }
  };
#if ZORVAN_THREADS
  // This thread works too, beside one more for every other core.
  const int threads = std::min(total, std::max(1, int(std::thread::hardware_concurrency())));
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those there do the work
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
#else
  work();
#endif
  std::vector<FileResult> out;
  out.reserve(results.size());
  for (size_t i = 0; i < results.size(); ++i)
    if (done[i]) out.push_back(std::move(results[i]));
  return out;
}

}  // namespace zt::tpl
