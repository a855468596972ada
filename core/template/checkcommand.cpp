/*
 * Turns a parsed --check command into findings on out, a summary on err and an exit code. runCheck
 * checks its inputs in a fixed order: the paths, the format, the check names of --ignore and
 * --enable, then --root. It then expands every path into template files, keeping one job per
 * resolved file. Those files, plus standard input for "-", are checked, and any path or file that
 * fails refuses the whole run with code 2. Results are sorted by file name and each file's
 * findings by place, then rendered in one of three formats. checkList formats the table of checks
 * for --help.
 */
#include "core/template/checkcommand.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/template/files.h"

namespace zt::tpl {

namespace {

// Only Error prints as "error"; every other severity prints as "warning", which is also how
// runCheck counts them.
const char* severityName(Severity s) { return s == Severity::Error ? "error" : "warning"; }

// A workflow command's value: %, CR and LF escaped; in a property also : and ,.
std::string githubEscaped(std::string_view s, bool property) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    // Each input character is looked at once and its escape is appended, so the % of an escape
    // already written is never escaped again: "a:b,c" as a property gives "a%3Ab%2Cc", and as a
    // message it stays as it is.
    if (c == '%') out += "%25";
    else if (c == '\r') out += "%0D";
    else if (c == '\n') out += "%0A";
    else if (property && c == ':') out += "%3A";
    else if (property && c == ',') out += "%2C";
    else out += c;
  }
  return out;
}

// A file's name as shown: the path given, or the folder given with the
// path under it, without doubled or trailing separators.
std::string shownName(const std::string& file) { return cleanPath(file); }

// Findings come out file by file in the order results already has. Any format other than json and
// github falls through to the text lines below.
std::string render(const std::vector<FileResult>& results, const std::string& format) {
  std::string out;
  if (format == "json") {
    // One finding a line, its keys in sorted order.
    out += "[";
    // first stays true until a finding is written, so no findings gives "[]\n", and otherwise each
    // object is preceded by "\n" or ",\n" and the array ends on its own line.
    bool first = true;
    for (const FileResult& r : results)
      for (const Located& l : r.findings) {
        out += first ? "\n" : ",\n";
        out += "{\"column\":" + std::to_string(l.start.column);
        out += ",\"endColumn\":" + std::to_string(l.end.column);
        out += ",\"endLine\":" + std::to_string(l.end.line);
        out += ",\"file\":";
        appendJsonString(out, r.file);
        out += ",\"line\":" + std::to_string(l.start.line);
        out += ",\"message\":";
        appendJsonString(out, l.finding.message);
        out += ",\"name\":";
        appendJsonString(out, l.finding.name);
        out += ",\"severity\":";
        appendJsonString(out, severityName(l.finding.severity));
        out += "}";
        first = false;
      }
    out += first ? "]\n" : "\n]\n";
    return out;
  }
  for (const FileResult& r : results)
    for (const Located& l : r.findings) {
      // Every place filled in one pass: a file name may hold "%1" itself.
      const std::string line = std::to_string(l.start.line), column = std::to_string(l.start.column);
      if (format == "github") {
        // File and title are escaped as properties because ':' and ',' separate a workflow
        // command's properties; the message is escaped only for %, CR and LF. An error at 3:5 in
        // a.htm gives "::error file=a.htm,line=3,col=5,endLine=…::message".
        out += fill("::%1 file=%2,line=%3,col=%4,endLine=%5,endColumn=%6,title=%7::%8\n",
                    {severityName(l.finding.severity), githubEscaped(r.file, true), line, column,
                     std::to_string(l.end.line), std::to_string(l.end.column), githubEscaped(l.finding.name, true),
                     githubEscaped(l.finding.message, false)});
      } else {
        // A compiler-style line such as "a.htm:3:5: warning: no table … [unknown-table]", with
        // nothing escaped.
        out += fill("%1:%2:%3: %4: %5 [%6]\n",
                    {r.file, line, column, severityName(l.finding.severity), l.finding.message, l.finding.name});
      }
    }
  return out;
}

// The singular is used only for exactly 1, so 0 gives "0 files", 1 gives "1 file" and 2 gives "2
// files".
std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Pads with blanks up to width but never cuts, so longer text comes back unchanged; this is why
// checkList adds its own blank after a long name.
std::string padded(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

// Writes one line per check, in the order of checks(): two blanks, the name in 20 columns, the
// severity in 8, a blank, the description, and a note for checks that are off by default.
// "unclosed-block" (14 characters) gets 6 blanks of padding.
std::string checkList() {
  std::string text;
  for (const CheckInfo& c : checks())
    // A name as long as its column still gets a blank before the severity.
    text +=
        concat({"  ", padded(c.name, 20), std::string_view(c.name).size() >= 20 ? " " : "",
                padded(severityName(c.severity), 8), " ", c.about, c.byDefault ? "" : " (off unless --enable)", "\n"});
  return text;
}

int runCheck(const CheckCommand& command, std::string& out, std::string& err,
             const std::function<std::string()>& stdinBytes) {
  // Each reason goes to err under the program's name, and the call always yields 2, so every
  // refusal can return it directly before anything reaches out.
  auto refuse = [&](const Strings& why) {
    for (const std::string& line : why) err += concat({"zorvan-tags: ", line, "\n"});
    return 2;
  };
  if (command.paths.empty()) return refuse({"--check wants a file, a folder or - (see zorvan-tags --help)"});
  std::string format = command.format;
  // With no --format given, only a GITHUB_ACTIONS variable that is exactly "true" picks github;
  // unset or any other value gives text.
  if (format.empty()) {
    const char* actions = std::getenv("GITHUB_ACTIONS");
    format = actions && std::string_view(actions) == "true" ? "github" : "text";
  }
  if (format != "text" && format != "json" && format != "github")
    return refuse({fill("unknown format %1: give text, json or github", {format})});

  CheckOptions options;
  Strings unknown;
  // One loop fills options.ignore from --ignore and options.enable from --enable. Each argument
  // may hold a comma-separated list, so "--ignore a,b" and two separate --ignore flags do the
  // same.
  for (const auto& [names, into] :
       {std::pair{&command.ignore, &options.ignore}, std::pair{&command.enable, &options.enable}})
    for (const std::string& list : *names)
      for (size_t from = 0; from <= list.size();) {
        size_t to = list.find(',', from);
        if (to == std::string::npos) to = list.size();
        const std::string_view item = std::string_view(list).substr(from, to - from);
        from = to + 1;
        if (item.empty()) continue;
        const std::string_view n = trimmed(item);
        if (findCheck(n)) into->emplace(n);
        else unknown.push_back(fill("no check is named %1 (zorvan-tags --help lists them)", {n}));
      }
  if (!unknown.empty()) return refuse(unknown);
  std::error_code ec;
  // A --root is checked only when given; if the filesystem query itself fails, it counts as no
  // folder.
  if (!command.root.empty() && !std::filesystem::is_directory(filePath(command.root), ec))
    return refuse({fill("--root %1 is no folder", {command.root})});

  // Every path is found first: a path that cannot be read prints nothing
  // but the reason.
  std::vector<FileJob> jobs;
  Strings failures;
  bool fromStdin = false;
  std::set<std::string> seen;
  for (const std::string& path : command.paths) {
    // "-" may be given any number of times; standard input is still read once, after the files.
    if (path == "-") {
      fromStdin = true;
      continue;
    }
    Strings files;
    std::string why;
    if (!templateFiles(path, files, why)) {
      failures.push_back(why);
      continue;
    }
    for (const std::string& f : files) {
      // A file named twice (itself and through its folder) is checked once.
      // One that leads nowhere is known by its name, made absolute.
      std::error_code none;
      const std::filesystem::path real = std::filesystem::canonical(filePath(f), none);
      // canonical resolves links and .., so "d/a.htm" and "d/../d/a.htm" share one key. When it
      // fails, the "?" prefix keeps the absolute-name key of an unresolved file in its own group.
      const std::string key =
          none ? "?" + cleanPath(pathText(std::filesystem::absolute(filePath(f), none))) : pathText(real);
      if (!seen.insert(key).second) continue;
      // The job keeps the path as given (cleaned) for display, not the resolved key.
      jobs.push_back({f, shownName(f)});
    }
  }
  if (!failures.empty()) return refuse(failures);

  // Standard input is checked after the files under the name "-", with includes looked up in
  // --root or else the current folder. Without a stdinBytes callback it is checked as empty text.
  std::vector<FileResult> results = checkFiles(jobs, options, command.root);
  if (fromStdin) {
    std::string folder = command.root;
    if (folder.empty()) folder = pathText(std::filesystem::current_path(ec));
    results.push_back(checkBytes("-", stdinBytes ? stdinBytes() : std::string(), options, folder));
  }
  // A file that could not be checked is a refusal too: only the reasons go to err, and no other
  // file's findings reach out.
  for (const FileResult& r : results)
    if (!r.failure.empty()) failures.push_back(r.failure);
  if (!failures.empty()) return refuse(failures);

  // A stable sort, so results with names that compare equal keep their earlier order.
  std::stable_sort(results.begin(), results.end(),
                   [](const FileResult& a, const FileResult& b) { return pathBefore(a.file, b.file); });
  int errors = 0, warnings = 0, withFindings = 0;
  bool tooLarge = false;  // an input that was not checked: exit code 2, all else printed
  for (FileResult& r : results) {
    // Any too-large finding anywhere marks the run, yet that file's other findings are still
    // counted and printed.
    for (const Located& l : r.findings) tooLarge |= l.finding.name == kTooLarge;
    auto order = [](const Located& a, const Located& b) {
      return std::pair(a.start.line, a.start.column) < std::pair(b.start.line, b.start.column);
    };
    // Sorting is skipped when the findings are already in line and column order; being stable, it
    // keeps findings at one place in the order the checker gave them.
    if (!std::is_sorted(r.findings.begin(), r.findings.end(), order))
      std::stable_sort(r.findings.begin(), r.findings.end(), order);
    for (const Located& l : r.findings) (l.finding.severity == Severity::Error ? errors : warnings) += 1;
    withFindings += !r.findings.empty();
  }
  out += render(results, format);
  const std::string files = counted(int(results.size()), "file", "files");
  if (errors + warnings == 0) {
    err += concat({"zorvan-tags: nothing found in ", files, "\n"});
  } else {
    Strings found;
    if (errors) found.push_back(counted(errors, "error", "errors"));
    if (warnings) found.push_back(counted(warnings, "warning", "warnings"));
    // Only the nonzero counts are joined, for example "zorvan-tags: 2 errors and 1 warning in 1 of
    // 3 files".
    err += fill("zorvan-tags: %1 in %2 of %3\n", {join(found, " and "), std::to_string(withFindings), files});
  }
  // Too large outranks findings: a run with a too-large finding exits 2 even though its findings
  // were printed and counted.
  return tooLarge ? 2 : errors + warnings ? 1 : 0;
}

}  // namespace zt::tpl
