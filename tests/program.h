#pragma once
// How the process tests start zorvan-tags: the program this build made, or
// the one ZORVAN_TAGS_PROGRAM names, started through ZORVAN_TAGS_RUNNER when
// that is set (wine for the Windows build, node for the WebAssembly one), so
// that the same tests judge every build. The build's own path comes in as
// ZORVAN_TAGS_EXE.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zt::test {

// The program to run.
inline QString program() {
  const QString given = qEnvironmentVariable("ZORVAN_TAGS_PROGRAM");
  return given.isEmpty() ? QStringLiteral(ZORVAN_TAGS_EXE) : given;
}

// The runner and its own arguments, split at blanks; empty when the program
// runs by itself.
inline QStringList runner() { return qEnvironmentVariable("ZORVAN_TAGS_RUNNER").split(u' ', Qt::SkipEmptyParts); }

// Whether the program runs through a runner, another platform's build:
// what only Linux gives (a FIFO, /dev/full, /proc) is then not there to try.
inline bool throughRunner() { return !runner().isEmpty(); }

// Which build it is: a Windows program (run under Wine here, where the
// Linux tree is drive Z: and links and devices are Wine's), or the
// WebAssembly one (run by Node).
inline bool windowsProgram() { return program().endsWith(QStringLiteral(".exe")); }
inline bool nodeProgram() { return program().endsWith(QStringLiteral(".js")); }

// The whole command: the runner's words, the program, then args.
inline QStringList command(const QStringList& args = {}) { return runner() + QStringList{program()} + args; }

// Starts the program with args in p, whose environment, working folder and
// channels are set already.
inline void start(QProcess& p, const QStringList& args, QIODevice::OpenMode mode = QIODevice::ReadWrite) {
  QStringList words = command(args);
  const QString first = words.takeFirst();
  p.start(first, words, mode);
}

// The command as /bin/sh reads it, each word quoted: for tests that need a
// shell (a redirection, an argument of raw bytes).
inline QString shellCommand() {
  QStringList quoted;
  for (QString word : command()) quoted << u'\'' + word.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
  return quoted.join(u' ');
}

}  // namespace zt::test
