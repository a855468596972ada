#pragma once
#include <QByteArray>
#include <QStringList>

namespace zt {

// The command line: --list [--json], --print NAME [--set INPUT=VALUE]...,
// --help, --version. args holds the program name first. What goes to
// standard output and standard error is collected in out and err; the
// return value is the exit code (0 done, 1 the generator warned, 2 a usage
// error). On an error out stays empty.
int runCommandLine(const QStringList& args, QByteArray& out, QByteArray& err);

}  // namespace zt
