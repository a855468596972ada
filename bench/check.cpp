// Times the template checker over a tree of templates against the floor of
// reading the same files and decoding them to the engine's form (UTF-8
// validated, GBK decoded), in the same run, on the same cores.
//
// The tree is made in a temporary folder from the generators' own texts:
// every text that checks clean where it belongs (alone, or a loop with its
// fields and end tag, or a field inside a loop of its page), set into HTML
// pages with heads, CSS and scripts, nested in folders, some pages in GBK,
// some with faults made from the same texts (a loop left open, a misspelt
// table, a broken quote, a stray end tag, a tag that never ends, an include
// that is not there, bytes that are neither UTF-8 nor GBK).
//
// Usage: bench-check [ROUNDS] [--keep DIR]
//   ROUNDS  rounds of each, alternating (default 5); medians are printed
//   --keep  writes the tree to DIR (which must not exist) and leaves it there
#include <iconv.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/pieces.h"
#include "core/template/checker.h"
#include "core/template/files.h"

using namespace zt;
namespace fs = std::filesystem;

namespace {

constexpr int kPages = 2000;                  // and the files they include, four a folder
constexpr std::ptrdiff_t kMeanBytes = 21000;  // about 50 MB over the tree

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "bench-check: %s\n", why.c_str());
  std::exit(2);
}

// The text in GBK, as the host's iconv writes it; false when GBK has no
// character for some of it.
bool toGbk(const std::string& text, std::string& out) {
  const iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == iconv_t(-1)) return false;
  out.assign(text.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  char* to = out.data();
  size_t inLeft = text.size(), outLeft = out.size();
  const bool done = iconv(cd, &in, &inLeft, &to, &outLeft) != size_t(-1) && inLeft == 0;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return done;
}

// ---- the tree ----------------------------------------------------------------

class TreeMaker {
 public:
  TreeMaker(const bench::Pieces& pieces, const std::string& root) : p_(pieces), root_(root) {}

  struct Made {
    int files = 0;
    std::int64_t bytes = 0;
    int gbk = 0;
    int folders = 0;
    int faulty = 0;                        // files given at least one fault
    std::set<std::string> expectFindings;  // those files, by path
  };

  Made make() {
    Made m;
    static const char* const kSites[] = {"default", "mobile", "en", "shop"};
    static const char* const kParts[] = {"index", "list", "show", "page", "search", "message", "about"};
    for (int i = 0; i < kPages; ++i) {
      // Nested folders: site/section, site/section/part, site/section/part/old.
      std::string folder = root_ + "/" + kSites[i % 4] + "/section" + std::to_string(i / 4 % 6);
      if (i / 24 % 3) folder += "/part" + std::to_string(i / 72 % 2);
      if (i / 24 % 3 == 2) folder += "/old";
      std::error_code ec;
      fs::create_directories(folder, ec);
      if (ec) die("cannot make " + folder);
      if (folders_.insert(folder).second) {
        ++m.folders;
        writeIncludes(folder, m);
      }
      const std::string path = folder + "/" + kParts[i % 7] + "_" + std::to_string(i) + ".html";
      bool faulty = false;
      const std::string text = page(faulty);
      std::string bytes;
      if (i % 97 == 13) {
        bytes = text + "\xFF\xFE not a template\n";  // neither UTF-8 nor GBK
        faulty = true;
      } else if (i % 4 == 1 && toGbk(text, bytes)) {
        ++m.gbk;
      } else {
        bytes = text;
      }
      write(path, bytes, m);
      if (faulty) {
        ++m.faulty;
        m.expectFindings.insert(path);
      }
    }
    return m;
  }

 private:
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)];
  }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void write(const std::string& path, const std::string& bytes, Made& m) {
    std::ofstream f(path, std::ios::binary);
    if (!f.write(bytes.data(), std::streamsize(bytes.size())) || !f.flush()) die("cannot write " + path);
    ++m.files;
    m.bytes += std::int64_t(bytes.size());
  }

  // The files the pages include, in every folder, so that no include is missing.
  void writeIncludes(const std::string& folder, Made& m) {
    for (const std::string name : {"head", "footer", "left", "right"}) {
      std::string text = "<div class=\"" + name + "\">\n";
      for (int k = 0; k < 3; ++k) text += pick(p_.body).whole() + '\n';
      text += "</div>\n";
      write(folder + "/" + name + ".html", text, m);
    }
  }

  // A block, sometimes with another block inside.
  std::string block(int depth) {
    const bench::Unit& u = pick(p_.blocks);
    if (depth < 2 && below(4) == 0) return u.open + u.body + block(depth + 1) + '\n' + u.close;
    return u.whole();
  }

  // One fault made from the generators' texts. Kind 0 leaves a loop open and
  // kind 1 is a stray end tag: a page never has both, as the one would close
  // the other.
  std::string fault(int kind) { return bench::faultOf(pick(p_.blocks), kind); }

  // An HTML page of about kMeanBytes bytes, most a good deal smaller.
  std::string page(bool& faulty) {
    std::exponential_distribution<double> size(1.0 / double(kMeanBytes));
    const auto target = std::clamp<std::ptrdiff_t>(std::ptrdiff_t(size(rng_)), 1500, 20 * kMeanBytes);
    std::string s = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    s += std::string("<style>\n") + bench::kCss + "</style>\n";
    for (int k = below(4); k >= 0; --k) s += pick(p_.head).whole() + '\n';
    s += std::string("<script>\n") + bench::kScript + "</script>\n</head>\n<body>\n{include=\"head.html\"}\n";
    const int faults = below(10) == 0 ? 1 + below(3) : 0;
    std::vector<std::pair<std::ptrdiff_t, int>> faultAt;  // where, which kind
    for (int k = 0; k < faults; ++k) faultAt.push_back({below(int(target)), k == 0 ? below(6) : 2 + below(4)});
    int depth = 0, section = 0;
    while (std::ptrdiff_t(s.size()) < target) {
      if (depth < 4 && below(3) == 0) {
        s += "<div class=\"box b" + std::to_string(section++) + "\">\n";
        ++depth;
      } else if (depth > 0 && below(4) == 0) {
        s += "</div>\n";
        --depth;
      }
      for (auto it = faultAt.begin(); it != faultAt.end();)
        if (it->first <= std::ptrdiff_t(s.size())) {
          s += fault(it->second) + '\n';
          it = faultAt.erase(it);
          faulty = true;
        } else {
          ++it;
        }
      s += "<ul class=\"list\">\n";
      s += below(3) == 0 ? pick(p_.body).whole() : block(0);
      s += "\n</ul>\n";
      if (below(8) == 0) s += std::string("<script>\n") + bench::kScript + "</script>\n";
    }
    for (; depth > 0; --depth) s += "</div>\n";
    for (const auto& f : faultAt) {
      s += fault(f.second) + '\n';
      faulty = true;
    }
    if (below(2) == 0) s += "{include=\"left.html\"}\n{include=\"right.html\"}\n";
    s += "{include=\"footer.html\"}\n</body>\n</html>\n";
    return s;
  }

  const bench::Pieces& p_;
  std::string root_;
  std::set<std::string> folders_;
  std::mt19937 rng_{20261212};
};

// ---- timing ------------------------------------------------------------------

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Timing {
  double ms = 0;     // wall time
  double cpuMs = 0;  // CPU time of every thread
  double cores() const { return cpuMs / ms; }
};

template <class F>
Timing timed(F&& f) {
  const double cpu0 = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  f();
  const double ms = msSince(start);
  return {ms, (cpuSeconds() - cpu0) * 1000};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int cores() { return std::max(1, int(std::thread::hardware_concurrency())); }

// The floor: every file read as checkFile reads it and decoded to the
// engine's UTF-8, on as many threads as checkFiles uses.
std::int64_t readAll(const std::vector<tpl::FileJob>& jobs) {
  const int total = int(jobs.size());
  std::atomic<int> next{0};
  std::atomic<std::int64_t> bytes{0};
  auto work = [&] {
    for (int i = next++; i < total; i = next++) {
      std::FILE* f = std::fopen(tpl::filePath(jobs[size_t(i)].path).c_str(), "rb");
      if (!f) continue;
      std::string data, why;
      if (tpl::readTemplate(f, data, why)) bytes += std::int64_t(tpl::decodeTemplate(std::move(data)).text.size());
      std::fclose(f);
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < std::min(total, cores()); ++t) helpers.emplace_back(work);
  work();
  for (std::thread& t : helpers) t.join();
  return bytes;
}

// A folder of its own under the system's temporary folder, removed at the end.
struct TemporaryFolder {
  std::string path;
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "bench-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) die("cannot make a temporary folder");
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep" && i + 1 < argc) keep = argv[++i];
    else if (std::atoi(a.c_str()) > 0) rounds = std::atoi(a.c_str());
    else {
      std::fprintf(stderr, "usage: bench-check [ROUNDS] [--keep DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  if (!keep.empty() && fs::exists(keep, ec)) {
    std::fprintf(stderr, "bench-check: %s is there already\n", keep.c_str());
    return 2;
  }
  const TemporaryFolder temp;
  const std::string root = keep.empty() ? temp.path + "/templates" : keep;

  const auto made = std::chrono::steady_clock::now();
  const bench::Pieces pieces = bench::generatorPieces();
  if (pieces.head.empty() || pieces.body.empty() || pieces.blocks.empty()) {
    std::fprintf(stderr, "bench-check: the generators gave no pieces that check clean\n");
    return 1;
  }
  const TreeMaker::Made tree = TreeMaker(pieces, root).make();
  std::printf(
      "tree: %d files (%d GBK, %d with faults), %.1f MB, %d folders, from %zu head, %zu body and %zu "
      "block pieces, made in %.1f s\n",
      tree.files, tree.gbk, tree.faulty, double(tree.bytes) / 1e6, tree.folders, pieces.head.size(), pieces.body.size(),
      pieces.blocks.size(), msSince(made) / 1000);

  Strings files;
  std::string why;
  if (!tpl::templateFiles(root, files, why)) {
    std::fprintf(stderr, "bench-check: %s\n", why.c_str());
    return 1;
  }
  std::vector<tpl::FileJob> jobs;
  for (const std::string& f : files) jobs.push_back({f, f});

  // Once each beforehand, so that every round finds the files in the cache.
  const std::int64_t decoded = readAll(jobs);  // bytes of UTF-8
  int findings = -1, withFindings = 0, unexpected = 0;
  {
    const std::vector<tpl::FileResult> results = tpl::checkFiles(jobs, {}, {});
    findings = 0;
    for (const tpl::FileResult& r : results) {
      findings += int(r.findings.size());
      withFindings += !r.findings.empty();
      unexpected += r.findings.empty() == tree.expectFindings.contains(r.file);
    }
  }
  std::printf("findings: %d in %d files; %d files given faults; %d files where the two disagree\n", findings,
              withFindings, tree.faulty, unexpected);

  // CPU times beside the wall times: on a machine shared with other work
  // the wall times swing, the CPU each side spends much less.
  std::vector<double> floorMs, checkMs, floorCpu, checkCpu, floorCores, checkCores;
  bool steady = true;
  for (int r = 0; r < rounds; ++r) {
    const Timing f = timed([&] { steady = readAll(jobs) == decoded && steady; });
    floorMs.push_back(f.ms);
    floorCpu.push_back(f.cpuMs);
    floorCores.push_back(f.cores());
    int found = 0;
    const Timing c = timed([&] {
      for (const tpl::FileResult& res : tpl::checkFiles(jobs, {}, {})) found += int(res.findings.size());
    });
    steady = steady && found == findings;
    checkMs.push_back(c.ms);
    checkCpu.push_back(c.cpuMs);
    checkCores.push_back(c.cores());
    std::printf(
        "  round %d: floor %7.1f ms, CPU %7.1f ms (%.2f cores busy); checker %7.1f ms, CPU %7.1f ms (%.2f cores "
        "busy); ratio %.2f, CPU %.2f\n",
        r + 1, f.ms, f.cpuMs, f.cores(), c.ms, c.cpuMs, c.cores(), c.ms / f.ms, c.cpuMs / f.cpuMs);
  }

#ifdef ZORVAN_TAGS_EXE
  if (fs::exists(ZORVAN_TAGS_EXE, ec)) {
    // Its findings to nowhere, its summary on standard error kept.
    const std::string command = std::string("'") + ZORVAN_TAGS_EXE + "' --check '" + root + "' 2>&1 >/dev/null";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* p = popen(command.c_str(), "r");
    std::string summary;
    char buffer[4096];
    for (size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) summary.append(buffer, n);
    const int status = p ? pclose(p) : -1;
    while (!summary.empty() && (summary.back() == '\n' || summary.back() == ' ')) summary.pop_back();
    std::printf("zorvan-tags --check on the tree, once: %.1f ms, exit code %d (%s)\n", msSince(start),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, summary.c_str());
  }
#endif

  const double fm = median(floorMs), cm = median(checkMs), fc = median(floorCpu), cc = median(checkCpu);
  std::printf(
      "CHECK %d files, %.1f MB, %d threads (%d cores): median of %d, floor (read + decode to UTF-8) %.1f ms at %.2f "
      "cores busy, checker %.1f ms at %.2f cores busy, ratio %.2f (target <= 2); CPU time: floor %.1f ms, checker "
      "%.1f ms, ratio %.2f; %d findings%s\n",
      int(jobs.size()), double(tree.bytes) / 1e6, std::min(int(jobs.size()), cores()), cores(), rounds, fm,
      median(floorCores), cm, median(checkCores), cm / fm, fc, cc, cc / fc, findings,
      steady ? ", the same every round" : ", NOT the same every round");
  return steady && findings > 0 && unexpected == 0 ? 0 : 1;
}
