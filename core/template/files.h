#pragma once
// Template files on disk: their text (UTF-8, or GBK as older templates
// are), the templates under a folder, and many files checked on all cores.
// Nothing here ever writes a file.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/template/checker.h"
#include "core/text.h"

namespace zt::tpl {

// The most a template file or standard input may hold: 64 MiB, as much as
// the language server takes in one message. Past it the input is reported
// (a "too-large" finding), not read whole nor checked.
inline constexpr std::int64_t kMaxTemplateBytes = 64 * 1024 * 1024;

// The bytes of a file, a pipe or standard input, read in pieces up to the
// limit: at most kMaxTemplateBytes + 1, so that more than the limit means
// the input is larger and the rest is never read. Read as bytes, whatever
// mode the stream was opened in (on Windows standard input is put in
// binary mode); a stream that has nothing yet (a non-blocking pipe) is
// waited for. False, with the system's reason, when reading fails.
bool readTemplate(std::FILE* file, std::string& bytes, std::string& why);

// Paths are UTF-8 texts in the program and become the system's own only
// here: a path from UTF-8, and a path's UTF-8 with / between its parts.
std::filesystem::path filePath(std::string_view utf8);
std::string pathText(const std::filesystem::path& path);
// A path with its separators made single, its . and the .. that follow a
// name taken out, and no / at its end (except the root's): "a//b/../c/" is
// "a/c", "/.." stays, an empty path stays empty, one that comes to nothing
// is ".". On Windows a backslash is a separator too, and turns into /.
std::string cleanPath(std::string_view path);
// The order paths are sorted in: by their characters' UTF-16 units (a
// character past U+FFFF before U+E000-U+FFFF), the order the window's
// lists of files have too.
bool pathBefore(std::string_view a, std::string_view b);

// What {include="name"} in a document leads to. The template root is root,
// or the document's own folder when root is empty; an absolute name (/x,
// C:/x; a backslash counts as a slash), one whose .. leave the root, or one
// that is a link (or lies under one) to a file outside the root is Outside
// and never looked up there; otherwise Found with path, the file's clean
// absolute path under the root (links not resolved), or Missing when no
// file is there (an empty name, or no root and no folder, is Missing too).
struct IncludeTarget {
  IncludeLookup lookup = IncludeLookup::Missing;
  std::string path;  // Found only
};
IncludeTarget resolveInclude(std::string_view name, const std::string& root, const std::string& documentFolder);

struct Decoded {
  std::string text;         // UTF-8
  std::string encoding;     // "UTF-8" or "GBK"; empty when it is neither
  std::ptrdiff_t bad = -1;  // neither: the offset of the first byte that fits no encoding
};

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is left out),
// else GBK when they are valid GBK; otherwise neither, and not guessed at.
// Where the bytes are neither, bad is where GBK reading failed.
Decoded decodeTemplate(const std::string& bytes);
// The same, taking the bytes over when they are UTF-8.
Decoded decodeTemplate(std::string&& bytes);

// The files a path names: a file itself; a folder's *.html and *.htm files
// (any case), its subfolders included, sorted by path (pathBefore). Hidden
// files and folders (their names start with .) and links to folders are
// left out; a link that leads nowhere is kept, to be told as unreadable.
// False, with the reason, when the path is not there or cannot be read.
bool templateFiles(const std::string& path, Strings& files, std::string& why);

// A finding with its place as people count it (lines and columns from 1,
// columns in characters; the end just after the finding).
struct Located {
  Finding finding;
  TextPosition start, end;
};

struct FileResult {
  std::string file;     // as shown: the path given, or the folder given joined with the path under it
  std::string failure;  // why the file could not be read; empty when it was
  std::vector<Located> findings;
};

// The findings' places, all of them in one pass over the text (UTF-8).
std::vector<Located> locate(std::string_view text, const std::vector<Finding>& findings);

// The name of the finding that a file or input past kMaxTemplateBytes gives:
// no check (it cannot be turned off), and --check ends with exit code 2.
inline constexpr char kTooLarge[] = "too-large";

// Checks one text; its includes are looked for under includeFolder, its
// template root (none: not looked up).
FileResult checkText(const std::string& file, std::string_view text, const CheckOptions& options,
                     const std::string& includeFolder);
// Decodes and checks the bytes of a template; bytes that are neither
// UTF-8 nor GBK give an "encoding" finding instead, and more than
// kMaxTemplateBytes a "too-large" finding.
FileResult checkBytes(const std::string& shown, const std::string& bytes, const CheckOptions& options,
                      const std::string& includeFolder);
// Reads and checks one file; includes are looked for under root, or beside
// the file without one. A file past kMaxTemplateBytes is not read: it gives
// a "too-large" finding.
FileResult checkFile(const std::string& path, const std::string& shown, const CheckOptions& options,
                     const std::string& root);

struct FileJob {
  std::string path;   // where to read it
  std::string shown;  // how to name it
};

// Checks the files on all cores (one after another where the program has
// no threads); the results stand in the order of the jobs whatever order
// they finish in. progress(done, total) is called from
// the worker threads as files finish; stop, when set, ends the run early
// (the files not checked yet are left out of the results).
std::vector<FileResult> checkFiles(const std::vector<FileJob>& jobs, const CheckOptions& options,
                                   const std::string& root, const std::function<void(int, int)>& progress = {},
                                   const std::atomic<bool>* stop = nullptr);

}  // namespace zt::tpl
