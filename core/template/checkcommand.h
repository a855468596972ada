#pragma once
// zorvan-tags --check PATH...: templates checked from the command line.
#include <functional>
#include <string>

#include "core/text.h"

namespace zt::tpl {

struct CheckCommand {
  Strings paths;       // files, folders, "-" for standard input
  std::string root;    // where includes are looked for; empty: beside each file
  Strings ignore;      // checks turned off
  Strings enable;      // checks that are off by default, turned on
  std::string format;  // "text", "json" or "github"; empty: github under GitHub Actions, else text
};

// Runs the check: findings on out, the summary or the reason for exit code
// 2 on err. Returns 0 when nothing was found, 1 when something was, 2 for a
// path that cannot be read or an unknown check name or format (then out
// stays empty), and 2 too when a file or standard input was too large to
// check (its "too-large" finding printed with all the others).
// stdinBytes gives standard input's bytes for "-" (at most the limit and a byte).
int runCheck(const CheckCommand& command, std::string& out, std::string& err,
             const std::function<std::string()>& stdinBytes);

// The check names with their severity and what they find, for --help.
std::string checkList();

}  // namespace zt::tpl
