#pragma once
#include <cstdio>
#include <functional>

namespace zt {

// The command line: --list [--json], --print NAME [--set INPUT=VALUE]...,
// --check PATH..., --help, --version. args holds the program name first.
// What goes to standard output and standard error is collected in out and
// err; the return value is the exit code (0 done, 1 the generator warned or
// the check found something, 2 a usage error). On an error out stays empty.
// stdinBytes gives standard input's bytes for --check -.
int runCommandLine(const Strings& args, std::string& out, std::string& err,
                   const std::function<std::string()>& stdinBytes = {});
// The same from main's argc and argv: an argument that is not valid UTF-8
// is refused with exit code 2, named by its place, before anything runs.
int runCommandLine(int argc, const char* const* argv, std::string& out, std::string& err);

// Writes out and err to the given streams and returns code; when out does
// not arrive whole (a full disk, a closed pipe), says why on errStream and
// returns 2.
int deliver(int code, const std::string& out, const std::string& err, std::FILE* outStream, std::FILE* errStream);

}  // namespace zt
