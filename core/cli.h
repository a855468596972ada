#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "core/text.h"

namespace zt {

// The command line: --list [--json], --print NAME [--set INPUT=VALUE]...,
// --check PATH..., --help, --version. args holds the program name first.
// What goes to standard output and standard error is collected in out and
// err; the return value is the exit code (0 done, 1 the generator warned or
// the check found something, 2 a usage error). On an error out stays empty.
// An argument that is not valid UTF-8 is refused with exit code 2, named by
// its place, before anything runs. stdinBytes gives standard input's bytes
// for --check -. --lsp runs the language server on standard input and
// output and returns its exit code.
int runCommandLine(const Strings& args, std::string& out, std::string& err,
                   const std::function<std::string()>& stdinBytes = {});
// The same from main's argc and argv (UTF-8), with the real standard input
// for --check -; standard input that cannot be read is refused as a file
// that cannot be read is.
int runCommandLine(int argc, const char* const* argv, std::string& out, std::string& err);

// Writes out and err to the given streams and returns code; when out does
// not arrive whole (a full disk, a closed pipe), says why on errStream and
// returns 2.
int deliver(int code, const std::string& out, const std::string& err, std::FILE* outStream, std::FILE* errStream);

// The command line as the program runs it: args (UTF-8, the program's name
// first) over the real standard streams, made to carry bytes unchanged.
// Returns the exit code.
int runProgram(const Strings& args);

}  // namespace zt
