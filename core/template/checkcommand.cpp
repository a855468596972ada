#include "core/template/checkcommand.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

#include "core/template/files.h"

namespace zt::tpl {

namespace {

const char* severityName(Severity s) { return s == Severity::Error ? "error" : "warning"; }

// A workflow command's value: %, CR and LF escaped; in a property also : and ,.
QString githubEscaped(QString s, bool property) {
  s.replace(u'%', QStringLiteral("%25")).replace(u'\r', QStringLiteral("%0D")).replace(u'\n', QStringLiteral("%0A"));
  if (property) s.replace(u':', QStringLiteral("%3A")).replace(u',', QStringLiteral("%2C"));
  return s;
}

// A file's name as shown: the path given, or the folder given with the
// path under it, without doubled or trailing separators.
QString shownName(const QString& file) { return QDir::cleanPath(file); }

QByteArray render(const std::vector<FileResult>& results, const QString& format) {
  QByteArray out;
  if (format == u"json") {
    out += "[";
    bool first = true;
    for (const FileResult& r : results)
      for (const Located& l : r.findings) {
        const QJsonObject o{{"file", r.file},
                            {"line", l.start.line},
                            {"column", qint64(l.start.column)},
                            {"endLine", l.end.line},
                            {"endColumn", qint64(l.end.column)},
                            {"severity", severityName(l.finding.severity)},
                            {"name", l.finding.name},
                            {"message", l.finding.message}};
        out += first ? "\n" : ",\n";
        out += QJsonDocument(o).toJson(QJsonDocument::Compact);
        first = false;
      }
    out += first ? "]\n" : "\n]\n";
    return out;
  }
  QString text;
  for (const FileResult& r : results)
    for (const Located& l : r.findings) {
      // Every place filled in one pass: a file name may hold "%1" itself.
      const QString line = QString::number(l.start.line), column = QString::number(l.start.column);
      if (format == u"github") {
        text += QStringLiteral("::%1 file=%2,line=%3,col=%4,endLine=%5,endColumn=%6,title=%7::%8\n")
                    .arg(QLatin1String(severityName(l.finding.severity)), githubEscaped(r.file, true), line, column,
                         QString::number(l.end.line), QString::number(l.end.column),
                         githubEscaped(l.finding.name, true), githubEscaped(l.finding.message, false));
      } else {
        text += QStringLiteral("%1:%2:%3: %4: %5 [%6]\n")
                    .arg(r.file, line, column, QLatin1String(severityName(l.finding.severity)), l.finding.message,
                         l.finding.name);
      }
    }
  return text.toUtf8();
}

QString counted(int n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

QString checkList() {
  QString text;
  for (const CheckInfo& c : checks())
    text += QStringLiteral("  %1%2 %3%4\n")
                .arg(QLatin1String(c.name), -20)
                .arg(QLatin1String(severityName(c.severity)), -8)
                .arg(QLatin1String(c.about), c.byDefault ? QString() : QStringLiteral(" (off unless --enable)"));
  return text;
}

int runCheck(const CheckCommand& command, QByteArray& out, QByteArray& err,
             const std::function<QByteArray()>& stdinBytes) {
  auto refuse = [&](const QStringList& why) {
    for (const QString& line : why) err += ("zorvan-tags: " + line + u'\n').toUtf8();
    return 2;
  };
  if (command.paths.isEmpty())
    return refuse({QStringLiteral("--check wants a file, a folder or - (see zorvan-tags --help)")});
  QString format = command.format;
  if (format.isEmpty())
    format = qEnvironmentVariable("GITHUB_ACTIONS") == u"true" ? QStringLiteral("github") : QStringLiteral("text");
  if (format != u"text" && format != u"json" && format != u"github")
    return refuse({QStringLiteral("unknown format %1: give text, json or github").arg(format)});

  CheckOptions options;
  QStringList unknown;
  for (const auto& [names, into] :
       {std::pair{&command.ignore, &options.ignore}, std::pair{&command.enable, &options.enable}})
    for (const QString& list : *names)
      for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (findCheck(n)) into->insert(n);
        else unknown << QStringLiteral("no check is named %1 (zorvan-tags --help lists them)").arg(n);
      }
  if (!unknown.isEmpty()) return refuse(unknown);
  if (!command.root.isEmpty() && !QFileInfo(command.root).isDir())
    return refuse({QStringLiteral("--root %1 is no folder").arg(command.root)});

  // Every path is found first: a path that cannot be read prints nothing
  // but the reason.
  std::vector<FileJob> jobs;
  QStringList failures;
  bool fromStdin = false;
  QSet<QString> seen;
  for (const QString& path : command.paths) {
    if (path == u"-") {
      fromStdin = true;
      continue;
    }
    QStringList files;
    QString why;
    if (!templateFiles(path, files, why)) {
      failures << why;
      continue;
    }
    for (const QString& f : files) {
      // A file named twice (itself and through its folder) is checked once.
      const QString canonical = QFileInfo(f).canonicalFilePath();
      if (seen.contains(canonical)) continue;
      seen.insert(canonical);
      jobs.push_back({f, shownName(f)});
    }
  }
  if (!failures.isEmpty()) return refuse(failures);

  std::vector<FileResult> results = checkFiles(jobs, options, command.root);
  if (fromStdin) {
    const QString folder = command.root.isEmpty() ? QDir::currentPath() : command.root;
    results.push_back(checkBytes(QStringLiteral("-"), stdinBytes ? stdinBytes() : QByteArray(), options, folder));
  }
  for (const FileResult& r : results)
    if (!r.failure.isEmpty()) failures << r.failure;
  if (!failures.isEmpty()) return refuse(failures);

  std::stable_sort(results.begin(), results.end(),
                   [](const FileResult& a, const FileResult& b) { return a.file < b.file; });
  int errors = 0, warnings = 0, withFindings = 0;
  bool tooLarge = false;  // an input that was not checked: exit code 2, all else printed
  for (FileResult& r : results) {
    for (const Located& l : r.findings) tooLarge |= l.finding.name == QLatin1String(kTooLarge);
    auto order = [](const Located& a, const Located& b) {
      return std::pair(a.start.line, a.start.column) < std::pair(b.start.line, b.start.column);
    };
    if (!std::is_sorted(r.findings.begin(), r.findings.end(), order))
      std::stable_sort(r.findings.begin(), r.findings.end(), order);
    for (const Located& l : r.findings) (l.finding.severity == Severity::Error ? errors : warnings) += 1;
    withFindings += !r.findings.empty();
  }
  out += render(results, format);
  const QString files = counted(int(results.size()), "file", "files");
  if (errors + warnings == 0) err += QStringLiteral("zorvan-tags: nothing found in %1\n").arg(files).toUtf8();
  else {
    QStringList found;
    if (errors) found << counted(errors, "error", "errors");
    if (warnings) found << counted(warnings, "warning", "warnings");
    err += QStringLiteral("zorvan-tags: %1 in %2 of %3\n")
               .arg(found.join(QStringLiteral(" and ")))
               .arg(withFindings)
               .arg(files)
               .toUtf8();
  }
  return tooLarge ? 2 : errors + warnings ? 1 : 0;
}

}  // namespace zt::tpl
