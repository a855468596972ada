// The checker over real pages that nobody here wrote (scripts/real-pages.sh
// fetches them): every *.html and *.htm under FOLDER checked as --check
// checks them, with the checks on by default. Prints the files checked, the
// files with errors, and every error with why it is right, from VERDICTS:
// lines "PATH:LINE:COLUMN CHECK | why", PATH under FOLDER, or a pattern
// with * for many ("some/dir/* encoding | why"); # starts a comment.
// An error with no verdict is printed as such and makes the exit code 1; a
// verdict that no error meets is printed too (the error went away).
//   bench-real-pages FOLDER VERDICTS
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

#include "core/template/files.h"

using namespace zt;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-real-pages FOLDER VERDICTS\n");
    return 2;
  }
  const QString folder = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
  QFile verdictFile(QString::fromLocal8Bit(argv[2]));
  if (!verdictFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "bench-real-pages: cannot read %s\n", argv[2]);
    return 2;
  }
  QHash<QString, QString> verdicts;  // "path:line:column check" -> why
  std::vector<std::pair<QRegularExpression, QString>> patterns;
  QStringList patternKeys;
  for (const QByteArray& raw : verdictFile.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0) continue;
    const QString key = line.first(bar).trimmed(), reason = line.sliced(bar + 1).trimmed();
    if (key.contains(u'*') && (patternKeys << key, true))
      patterns.emplace_back(QRegularExpression(QRegularExpression::anchoredPattern(
                                QRegularExpression::escape(key).replace(QStringLiteral("\\*"), QStringLiteral(".*")))),
                            reason);
    else verdicts.insert(key, reason);
  }

  QStringList files;
  QString why;
  if (!tpl::templateFiles(folder, files, why)) {
    std::fprintf(stderr, "bench-real-pages: %s\n", qPrintable(why));
    return 2;
  }
  std::vector<tpl::FileJob> jobs;
  for (const QString& f : files) jobs.push_back({f, f.sliced(folder.size() + 1)});
  QElapsedTimer clock;
  clock.start();
  const std::vector<tpl::FileResult> results = tpl::checkFiles(jobs, {}, {});
  const qint64 ms = clock.elapsed();

  qint64 bytes = 0;
  for (const QString& f : files) bytes += QFileInfo(f).size();
  int withErrors = 0, withWarnings = 0, errors = 0, warnings = 0, unexplained = 0, unreadable = 0;
  QHash<QString, int> byCheck;
  QSet<QString> met;
  std::vector<int> byPattern(patterns.size(), 0);
  QString report;
  for (const tpl::FileResult& r : results) {
    if (!r.failure.isEmpty()) {
      ++unreadable;
      report += QStringLiteral("  cannot read: %1\n").arg(r.failure);
      continue;
    }
    bool error = false, warning = false;
    for (const tpl::Located& l : r.findings) {
      if (l.finding.severity == tpl::Severity::Warning) {
        ++warnings;
        warning = true;
        continue;
      }
      ++errors;
      error = true;
      ++byCheck[l.finding.name];
      const QString key =
          QStringLiteral("%1:%2:%3 %4").arg(r.file).arg(l.start.line).arg(l.start.column).arg(l.finding.name);
      QString reason = verdicts.value(key);
      if (!reason.isEmpty()) met.insert(key);
      for (size_t i = 0; i < patterns.size() && reason.isEmpty(); ++i)
        if (patterns[i].first.match(key).hasMatch()) {
          reason = patterns[i].second;
          ++byPattern[i];
        }
      if (reason.isEmpty()) ++unexplained;
      // Those a pattern explains are counted, not listed one by one.
      if (reason.isEmpty() || verdicts.contains(key))
        report += QStringLiteral("  %1: %2\n      %3\n")
                      .arg(key, l.finding.message,
                           reason.isEmpty() ? QStringLiteral("NOT EXPLAINED") : QStringLiteral("right: ") + reason);
    }
    withErrors += error;
    withWarnings += warning;
  }
  std::printf("%lld files checked (%.1f MB) in %lld ms, 2 threads\n", qlonglong(files.size()), double(bytes) / 1e6,
              qlonglong(ms));
  std::printf("%d files with errors (%d errors), %d files with warnings (%d warnings)\n", withErrors, errors,
              withWarnings, warnings);
  for (auto it = byCheck.cbegin(); it != byCheck.cend(); ++it)
    std::printf("  %s: %d\n", qPrintable(it.key()), it.value());
  std::printf("Every error, and why it is right:\n");
  for (size_t i = 0; i < patterns.size(); ++i)
    std::printf("  %d errors as %s\n      right: %s\n", byPattern[i], qPrintable(patternKeys[i]),
                qPrintable(patterns[i].second));
  std::printf("%s", qPrintable(report));
  for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it)
    if (!met.contains(it.key())) std::printf("  no longer found: %s\n", qPrintable(it.key()));
  if (unexplained || unreadable) {
    std::printf("%d errors not explained, %d files not read\n", unexplained, unreadable);
    return 1;
  }
  std::printf("every error explained\n");
  return 0;
}
