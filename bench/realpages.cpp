// The checker over real pages that nobody here wrote (scripts/real-pages.sh
// fetches them): every *.html and *.htm under FOLDER checked as --check
// checks them, with the checks on by default. Prints the files checked, the
// files with errors, and every error with why it is right, from VERDICTS:
// lines "PATH:LINE:COLUMN CHECK | why", PATH under FOLDER, or a pattern
// with * for many ("some/dir/* encoding | why"); # starts a comment.
// An error with no verdict is printed as such and makes the exit code 1; a
// verdict that no error meets is printed too (the error went away).
//   bench-real-pages FOLDER VERDICTS
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/template/files.h"

using namespace zt;

namespace {

// Whether text is pattern, each * in it standing for any run of characters.
bool matches(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, from = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      from = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++from;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-real-pages FOLDER VERDICTS\n");
    return 2;
  }
  const std::string folder = tpl::cleanPath(argv[1]);
  std::ifstream verdictFile(tpl::filePath(argv[2]), std::ios::binary);
  if (!verdictFile) {
    std::fprintf(stderr, "bench-real-pages: cannot read %s\n", argv[2]);
    return 2;
  }
  std::map<std::string, std::string> verdicts;  // "path:line:column check" -> why
  std::vector<std::pair<std::string, std::string>> patterns;
  for (std::string raw; std::getline(verdictFile, raw);) {
    const std::string_view line = tpl::trimmed(raw);
    if (line.empty() || line.starts_with('#')) continue;
    const size_t bar = line.find('|');
    if (bar == std::string_view::npos) continue;
    const std::string key(tpl::trimmed(line.substr(0, bar))), reason(tpl::trimmed(line.substr(bar + 1)));
    if (key.find('*') != std::string::npos) patterns.emplace_back(key, reason);
    else verdicts.emplace(key, reason);
  }

  Strings files;
  std::string why;
  if (!tpl::templateFiles(folder, files, why)) {
    std::fprintf(stderr, "bench-real-pages: %s\n", why.c_str());
    return 2;
  }
  std::vector<tpl::FileJob> jobs;
  for (const std::string& f : files) jobs.push_back({f, f.substr(folder.size() + 1)});
  const auto start = std::chrono::steady_clock::now();
  const std::vector<tpl::FileResult> results = tpl::checkFiles(jobs, {}, {});
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

  long long bytes = 0;
  for (const std::string& f : files) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(tpl::filePath(f), ec);
    if (!ec) bytes += (long long)size;
  }
  int withErrors = 0, withWarnings = 0, errors = 0, warnings = 0, unexplained = 0, unreadable = 0;
  std::map<std::string, int> byCheck;
  std::set<std::string> met;
  std::vector<int> byPattern(patterns.size(), 0);
  std::string report;
  for (const tpl::FileResult& r : results) {
    if (!r.failure.empty()) {
      ++unreadable;
      report += "  cannot read: " + r.failure + "\n";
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
      const std::string key =
          r.file + ":" + std::to_string(l.start.line) + ":" + std::to_string(l.start.column) + " " + l.finding.name;
      const auto verdict = verdicts.find(key);
      std::string reason = verdict == verdicts.end() ? std::string() : verdict->second;
      if (!reason.empty()) met.insert(key);
      for (size_t i = 0; i < patterns.size() && reason.empty(); ++i)
        if (matches(patterns[i].first, key)) {
          reason = patterns[i].second;
          ++byPattern[i];
        }
      if (reason.empty()) ++unexplained;
      // Those a pattern explains are counted, not listed one by one.
      if (reason.empty() || verdict != verdicts.end())
        report += "  " + key + ": " + l.finding.message + "\n      " +
                  (reason.empty() ? std::string("NOT EXPLAINED") : "right: " + reason) + "\n";
    }
    withErrors += error;
    withWarnings += warning;
  }
  std::printf("%lld files checked (%.1f MB) in %lld ms, 2 threads\n", (long long)files.size(), double(bytes) / 1e6, ms);
  std::printf("%d files with errors (%d errors), %d files with warnings (%d warnings)\n", withErrors, errors,
              withWarnings, warnings);
  for (const auto& [check, count] : byCheck) std::printf("  %s: %d\n", check.c_str(), count);
  std::printf("Every error, and why it is right:\n");
  for (size_t i = 0; i < patterns.size(); ++i)
    std::printf("  %d errors as %s\n      right: %s\n", byPattern[i], patterns[i].first.c_str(),
                patterns[i].second.c_str());
  std::printf("%s", report.c_str());
  for (const auto& [key, reason] : verdicts)
    if (!met.contains(key)) std::printf("  no longer found: %s\n", key.c_str());
  if (unexplained || unreadable) {
    std::printf("%d errors not explained, %d files not read\n", unexplained, unreadable);
    return 1;
  }
  std::printf("every error explained\n");
  return 0;
}
