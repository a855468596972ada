#pragma once
// The checks over a template's tags: blocks that do not close or cross,
// tags and quotes that do not end, includes that are not there, names that
// are no names, and words the vocabulary does not know. Each check has a
// stable name; only the faults that are certainly faults are on by default.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/template/reader.h"

namespace zt::tpl {

enum class Severity { Error, Warning };

struct CheckInfo {
  const char* name;
  Severity severity;
  bool byDefault;     // on unless turned off
  const char* about;  // one line, for --help and the manual
};

// Every check, errors first.
const std::vector<CheckInfo>& checks();
const CheckInfo* findCheck(std::string_view name);

struct Finding {
  Span span;  // where in the text; never past its end
  Severity severity = Severity::Error;
  std::string name;
  std::string message;
};

// What an {include="name"} finds: the file, nothing, or a name that leads
// outside the template root (an absolute path, .. past the root, or a link
// to elsewhere), which is never looked up.
enum class IncludeLookup : unsigned char { Found, Missing, Outside };

struct CheckOptions {
  // Sets that take a std::string_view to look up.
  std::set<std::string, std::less<>> ignore;  // checks turned off for the whole run
  std::set<std::string, std::less<>> enable;  // checks that are off by default, turned on
  // What an included file's name leads to (resolveInclude in files.h does it
  // on disk); without it, includes are not looked up.
  std::function<IncludeLookup(const std::string& name)> include;
};

// A block of the template: its opening tag, its end tag if it has one.
struct Block {
  int open = -1;     // index into Reading::tags
  int close = -1;    // -1: never closed
  int parent = -1;   // the block it stands in, -1 at the top
  int elseTag = -1;  // {if}: its {else}
  // Whether its opening tag ends with }: a block whose tag never ends is
  // reported once, as that tag, and never as left open or crossed.
  bool whole = true;
  // The record variable it defines (loop, foreach, sql) and the table a
  // {loop} reads or what a {foreach} goes over: parts of the text, or "v"
  // and "sql" where the text names none.
  std::string_view variable;
  std::string_view source;
};

// The analysis of a text refers to it: the text must outlive it.
struct Analysis {
  Reading reading;
  std::vector<Block> blocks;      // in the order they open
  std::vector<Finding> findings;  // in the order of the text
};

Analysis analyse(std::string_view text, const CheckOptions& options = {});
// The checks over a reading made already (by read or reread).
Analysis check(Reading reading, const CheckOptions& options = {});

// The blocks the offset stands in, outermost first.
std::vector<int> blocksAt(const Analysis& a, std::ptrdiff_t offset);

}  // namespace zt::tpl
