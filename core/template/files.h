#pragma once
// Template files on disk: their text (UTF-8, or GBK as older templates
// are), the templates under a folder, and many files checked on all cores.
// Nothing here ever writes a file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

#include "core/template/checker.h"
#include "core/text.h"

namespace zt::tpl {

struct Decoded {
  QString text;
  QString encoding;    // "UTF-8" or "GBK"; empty when it is neither
  qsizetype bad = -1;  // neither: the offset of the first byte that fits no encoding
};

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is left out),
// else GBK when they are valid GBK; otherwise neither, and not guessed at.
Decoded decodeTemplate(const QByteArray& bytes);

// The files a path names: a file itself; a folder's *.html and *.htm files
// (any case), its subfolders included, sorted by path. Hidden files and
// folders and links to folders are left out. False, with the reason, when
// the path is not there or cannot be read.
bool templateFiles(const QString& path, QStringList& files, QString& why);

// A finding with its place as people count it (lines and columns from 1,
// columns in characters; the end just after the finding).
struct Located {
  Finding finding;
  TextPosition start, end;
};

struct FileResult {
  QString file;     // as shown: the path given, or the folder given joined with the path under it
  QString failure;  // why the file could not be read; empty when it was
  std::vector<Located> findings;
};

std::vector<Located> locate(QStringView text, const std::vector<Finding>& findings);

// Checks one text; its includes are looked for in includeFolder (none: not checked).
FileResult checkText(const QString& file, QStringView text, const CheckOptions& options, const QString& includeFolder);
// Decodes and checks the bytes of a template; bytes that are neither
// UTF-8 nor GBK give an "encoding" finding instead.
FileResult checkBytes(const QString& shown, const QByteArray& bytes, const CheckOptions& options,
                      const QString& includeFolder);
// Reads and checks one file; includes are looked for under root, or beside the file without one.
FileResult checkFile(const QString& path, const QString& shown, const CheckOptions& options, const QString& root);

struct FileJob {
  QString path;   // where to read it
  QString shown;  // how to name it
};

// Checks the files on all cores; the results stand in the order of the
// jobs whatever order they finish in. progress(done, total) is called from
// the worker threads as files finish; stop, when set, ends the run early
// (the files not checked yet are left out of the results).
std::vector<FileResult> checkFiles(const std::vector<FileJob>& jobs, const CheckOptions& options, const QString& root,
                                   const std::function<void(int, int)>& progress = {},
                                   const std::atomic<bool>* stop = nullptr);

}  // namespace zt::tpl
