#include "core/template/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace zt::tpl {

namespace {

// The offset of the first byte that is no part of a GBK character, or -1.
qsizetype firstNonGbk(const QByteArray& bytes) {
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const auto b = uchar(bytes[i]);
    if (b <= 0x80) continue;  // ASCII, and 0x80 for the euro sign
    if (b == 0xFF || i + 1 >= n) return i;
    const auto t = uchar(bytes[i + 1]);
    if (t < 0x40 || t == 0x7F || t == 0xFF) return i;
    ++i;
  }
  return -1;
}

FileResult tooLarge(const QString& shown) {
  FileResult r;
  r.file = shown;
  const Finding big{{0, 0},
                    Severity::Error,
                    QLatin1String(kTooLarge),
                    QStringLiteral("larger than %1 MiB, the most a template may hold; it was not checked")
                        .arg(kMaxTemplateBytes >> 20)};
  r.findings.push_back({big, {}, {}});
  return r;
}

}  // namespace

Decoded decodeTemplate(const QByteArray& bytes) {
  Decoded d;
  if (QByteArrayView(bytes).isValidUtf8()) {
    d.text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
    d.encoding = QStringLiteral("UTF-8");
    return d;
  }
  d.bad = firstNonGbk(bytes);
  if (d.bad >= 0) return d;
  QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
  QString text = gbk.decode(bytes);
  if (!gbk.isValid() || gbk.hasError()) {
    d.bad = 0;
    return d;
  }
  d.text = std::move(text);
  d.encoding = QStringLiteral("GBK");
  return d;
}

bool templateFiles(const QString& path, QStringList& files, QString& why) {
  const QFileInfo info(path);
  if (!info.exists()) {
    why = QStringLiteral("%1: no such file or folder").arg(path);
    return false;
  }
  if (!info.isDir()) {
    files << path;
    return true;
  }
  // Walked by hand, so that a folder inside that cannot be read is told,
  // not passed over.
  QStringList found;
  std::vector<QString> pending{path};
  while (!pending.empty()) {
    const QString folder = pending.back();
    pending.pop_back();
    const QDir dir(folder);
    if (!QFileInfo(folder).isReadable() || !QFileInfo(folder).isExecutable()) {
      why = QStringLiteral("%1: the folder cannot be read").arg(folder);
      return false;
    }
    // System too, for links that lead nowhere: such a template cannot be
    // read, and is told so rather than passed over.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
      if (e.isDir()) {
        if (!e.isSymLink()) pending.push_back(e.filePath());
        continue;
      }
      if (!e.isFile() && !(e.isSymLink() && !e.exists())) continue;  // no pipes or devices
      const QString suffix = e.suffix().toLower();
      if (suffix == u"html" || suffix == u"htm") found << e.filePath();
    }
  }
  std::sort(found.begin(), found.end());
  files << found;
  return true;
}

std::vector<Located> locate(QStringView text, const std::vector<Finding>& findings) {
  std::vector<Located> out;
  out.reserve(findings.size());
  if (findings.empty()) return out;
  const LineIndex lines(text);
  // A column counts the units from its line's start less the second halves
  // of pairs among them, as positionOf counts. The starts are taken in the
  // order of the text in one sweep, each end counted on from its start: a
  // finding lies within one tag, so that the ends cost what the text
  // holds, not a line's length for each finding on it.
  auto pairedLows = [&](qsizetype lineStart, qsizetype from, qsizetype to) {
    qsizetype count = 0;
    for (qsizetype j = qMax(from, lineStart + 1); j < to; ++j)
      count += text[j].isLowSurrogate() && text[j - 1].isHighSurrogate();
    return count;
  };
  std::vector<size_t> order(findings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto byStart = [&](size_t x, size_t y) { return findings[x].span.begin < findings[y].span.begin; };
  if (!std::is_sorted(order.begin(), order.end(), byStart)) std::stable_sort(order.begin(), order.end(), byStart);
  std::vector<TextPosition> starts(findings.size()), ends(findings.size());
  int line = -1;
  qsizetype lineStart = 0, scanned = 0, pairs = 0;
  for (size_t i : order) {
    const qsizetype begin = qBound<qsizetype>(0, findings[i].span.begin, text.size());
    const qsizetype end = qBound<qsizetype>(begin, findings[i].span.end, text.size());
    if (line < 0 || (line + 1 < lines.lineCount() && begin >= lines.lineStart(line + 1))) {
      line = lines.lineOf(begin);
      lineStart = scanned = lines.lineStart(line);
      pairs = 0;
    }
    pairs += pairedLows(lineStart, scanned, begin);
    scanned = begin;
    starts[i] = {line + 1, begin - lineStart - pairs + 1};
    if (line + 1 >= lines.lineCount() || end < lines.lineStart(line + 1)) {
      ends[i] = {line + 1, starts[i].column + (end - begin) - pairedLows(lineStart, begin, end)};
    } else {
      const int endLine = lines.lineOf(end);
      const qsizetype endStart = lines.lineStart(endLine);
      ends[i] = {endLine + 1, end - endStart - pairedLows(endStart, endStart, end) + 1};
    }
  }
  for (size_t i = 0; i < findings.size(); ++i) out.push_back({findings[i], starts[i], ends[i]});
  return out;
}

bool readTemplate(QIODevice& device, QByteArray& bytes, QString& why) {
  bytes.clear();
  constexpr qint64 kPiece = 1 << 20;
  while (bytes.size() <= kMaxTemplateBytes) {
    const qsizetype had = bytes.size();
    bytes.resize(had + qMin<qint64>(kPiece, kMaxTemplateBytes + 1 - had));
    const qint64 got = device.read(bytes.data() + had, bytes.size() - had);
    if (got < 0) {
      bytes.clear();
      why = device.errorString();
      return false;
    }
    bytes.resize(had + got);
    if (got == 0) break;  // the end: a file's read waits for a pipe's writer
  }
  return true;
}

IncludeTarget resolveInclude(QStringView name, const QString& root, const QString& documentFolder) {
  IncludeTarget t;
  const QString base = root.isEmpty() ? documentFolder : root;
  if (name.isEmpty() || base.isEmpty()) return t;
  QString relative = name.toString();
  relative.replace(u'\\', u'/');
  const bool drive = relative.size() >= 2 && relative[1] == u':' && relative[0].isLetter();
  if (relative.startsWith(u'/') || drive) {
    t.lookup = IncludeLookup::Outside;
    return t;
  }
  const QString top = QDir::cleanPath(QDir(base).absolutePath());
  const QString inside = top.endsWith(u'/') ? top : top + u'/';
  const QString path = QDir::cleanPath(inside + relative);
  if (!path.startsWith(inside)) {
    t.lookup = IncludeLookup::Outside;
    return t;
  }
  const QFileInfo info(path);
  if (!info.isFile()) return t;
  // Through links: the file as it really is must stand under the root as it
  // really is. Only a name that passes a link needs that asked (a link is
  // seen by its own entry: one look a part of the name).
  bool linked = false;
  for (qsizetype at = inside.size(); !linked;) {
    const qsizetype slash = path.indexOf(u'/', at);
    linked = slash < 0 ? info.isSymLink() : QFileInfo(path.first(slash)).isSymLink();
    if (slash < 0) break;
    at = slash + 1;
  }
  if (linked) {
    const QString real = info.canonicalFilePath();
    const QString realTop = QFileInfo(top).canonicalFilePath();
    if (realTop.isEmpty() || !real.startsWith(realTop.endsWith(u'/') ? realTop : realTop + u'/')) {
      t.lookup = IncludeLookup::Outside;
      return t;
    }
  }
  t.lookup = IncludeLookup::Found;
  t.path = path;
  return t;
}

FileResult checkText(const QString& file, QStringView text, const CheckOptions& options, const QString& includeFolder) {
  CheckOptions o = options;
  if (!includeFolder.isEmpty() && !o.include)
    o.include = [root = QDir(includeFolder).absolutePath()](const QString& name) {
      return resolveInclude(name, root, {}).lookup;
    };
  FileResult r;
  r.file = file;
  r.findings = locate(text, analyse(text, o).findings);
  return r;
}

FileResult checkFile(const QString& path, const QString& shown, const CheckOptions& options, const QString& root) {
  FileResult r;
  r.file = shown;
  QFile f(path);
  QByteArray bytes;
  QString why;
  if (!f.open(QIODevice::ReadOnly)) {
    r.failure = QStringLiteral("%1: %2").arg(shown, f.errorString());
    return r;
  }
  // A file that says its size is not read at all past the limit.
  if (!f.isSequential() && f.size() > kMaxTemplateBytes) return tooLarge(shown);
  if (!readTemplate(f, bytes, why)) {
    r.failure = QStringLiteral("%1: %2").arg(shown, why.isEmpty() ? f.errorString() : why);
    return r;
  }
  return checkBytes(shown, bytes, options, root.isEmpty() ? QFileInfo(path).absolutePath() : root);
}

FileResult checkBytes(const QString& shown, const QByteArray& bytes, const CheckOptions& options,
                      const QString& includeFolder) {
  FileResult r;
  r.file = shown;
  if (bytes.size() > kMaxTemplateBytes) return tooLarge(shown);
  const Decoded d = decodeTemplate(bytes);
  if (d.encoding.isEmpty()) {
    if (!options.ignore.contains(QStringLiteral("encoding"))) {
      Finding e{{0, 0},
                Severity::Error,
                QStringLiteral("encoding"),
                QStringLiteral("the file is neither UTF-8 nor GBK (byte 0x%1 at offset %2); it was not checked")
                    .arg(uchar(bytes.at(d.bad)), 2, 16, QLatin1Char('0'))
                    .arg(d.bad)};
      r.findings.push_back({e, {}, {}});
    }
    return r;
  }
  return checkText(shown, d.text, options, includeFolder);
}

std::vector<FileResult> checkFiles(const std::vector<FileJob>& jobs, const CheckOptions& options, const QString& root,
                                   const std::function<void(int, int)>& progress, const std::atomic<bool>* stop) {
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
  const int threads = qMin(total, qMax(1, QThread::idealThreadCount()));
  if (threads <= 1) {
    work();
  } else {
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (int t = 0; t < threads; ++t) pool.start(work);
    pool.waitForDone();
  }
  std::vector<FileResult> out;
  out.reserve(results.size());
  for (size_t i = 0; i < results.size(); ++i)
    if (done[i]) out.push_back(std::move(results[i]));
  return out;
}

}  // namespace zt::tpl
