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
  for (const Finding& f : findings)
    out.push_back({f, positionOf(text, lines, f.span.begin), positionOf(text, lines, f.span.end)});
  return out;
}

FileResult checkText(const QString& file, QStringView text, const CheckOptions& options, const QString& includeFolder) {
  CheckOptions o = options;
  if (!includeFolder.isEmpty() && !o.includeExists) {
    const QDir folder(includeFolder);
    o.includeExists = [folder](const QString& name) { return QFileInfo(folder.filePath(name)).isFile(); };
  }
  FileResult r;
  r.file = file;
  r.findings = locate(text, analyse(text, o).findings);
  return r;
}

FileResult checkFile(const QString& path, const QString& shown, const CheckOptions& options, const QString& root) {
  FileResult r;
  r.file = shown;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    r.failure = QStringLiteral("%1: %2").arg(shown, f.errorString());
    return r;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    r.failure = QStringLiteral("%1: %2").arg(shown, f.errorString());
    return r;
  }
  return checkBytes(shown, bytes, options, root.isEmpty() ? QFileInfo(path).absolutePath() : root);
}

FileResult checkBytes(const QString& shown, const QByteArray& bytes, const CheckOptions& options,
                      const QString& includeFolder) {
  FileResult r;
  r.file = shown;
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
