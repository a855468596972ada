// Times the language server as an editor meets it: zorvan-tags --lsp as a
// process over pipes, on a template of 10,000 lines made of the generators'
// own texts (loops with their fields, page heads, style sheets, scripts,
// includes, and faults, so that there are diagnostics). After initialize and
// didOpen, it times one by one: completion after {$ in a loop near line
// 9,000, hover on a field there, and a one-character edit there (an
// incremental didChange, a character put in and taken out again by turns)
// until its diagnostics arrive. Each is timed from the first byte written
// to the last byte of the answer read.
//
// The floor is bench-lsp-floor, which reads the same messages with the same
// framing, parses their JSON and answers with empty results; both servers
// run side by side and take turns, first with the client and both servers
// on one core, then placed by the scheduler. The
// edit's diagnostics are set against the checker on the same text, timed
// in the same run: in process (tpl::checkText, the text checked and the
// findings located) and as zorvan-tags --check FILE.
//
// Usage: bench-lsp [TIMES] [--keep DIR] [--server EXE]
//   TIMES  of each request, default 1000
//   --keep   writes the page and its includes to DIR (which must not exist)
//            and leaves them there, to run a server on by hand
//   --server runs EXE --lsp instead of the zorvan-tags built with it, to
//            set two builds side by side
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>

#include "bench/pieces.h"
#include "core/server/document.h"
#include "core/server/framing.h"
#include "core/template/files.h"
#include "core/text.h"

extern char** environ;

using namespace zt;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

namespace {

constexpr int kLines = 10000;
constexpr int kMarkLine = 9000;  // where the loop the requests go to stands
constexpr int kBlocks = 10;      // the checker is timed between these

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench-lsp: %s\n", what.c_str());
  std::exit(1);
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// ---- the template -------------------------------------------------------------

struct Page {
  std::string text;
  std::ptrdiff_t complete = -1;  // just after {$ of a field in the loop
  std::ptrdiff_t hover = -1;     // on that field's key
  std::ptrdiff_t edit = -1;      // in the text of a line beside it
};

// Line breaks in a text as the server counts them: LF, CR LF, a bare CR.
int breaks(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
  return n;
}

Page makePage(const bench::Pieces& p) {
  std::mt19937 rng(20261214);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto pick = [&](const std::vector<bench::Unit>& v) -> const bench::Unit& { return v[size_t(below(int(v.size())))]; };
  Page page;
  std::string& s = page.text;
  int lines = 0;
  auto add = [&](const std::string& t) {
    s += t;
    lines += breaks(t);
  };
  add("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n");
  add(concat({"<style>\n", bench::kCss, "</style>\n"}));
  for (int k = 0; k < 4; ++k) add(pick(p.head).whole() + "\n");
  add(concat({"<script>\n", bench::kScript, "</script>\n</head>\n<body>\n{include=\"head.html\"}\n"}));
  std::function<std::string(int)> block = [&](int depth) {
    const bench::Unit& u = pick(p.blocks);
    if (depth < 2 && below(4) == 0) return u.open + u.body + block(depth + 1) + "\n" + u.close;
    return u.whole();
  };
  int depth = 0, section = 0, nextFault = 400;
  while (lines < kLines) {
    if (page.complete < 0 && lines >= kMarkLine) {
      // The loop the requests go to, inside a loop of the generators'.
      const bench::Unit* outer = &pick(p.blocks);
      while (!startsWith(outer->open, "{loop")) outer = &pick(p.blocks);
      const std::string field = "{$art['title']}";
      const std::string mark =
          "<div class=\"news\">\n"
          "{loop table=\"article\" as=\"art\" limit=\"10\"}\n"
          "<li><a href=\"{$art['url']}\">{$art['title']}</a> <span>{$art['hits']}</span></li>\n"
          "<p class=\"more\">阅读全文</p>\n"
          "{/loop}\n"
          "</div>\n";
      const size_t at = s.size() + outer->open.size() + outer->body.size();
      add(outer->open + outer->body + mark + outer->close + "\n");
      page.complete = std::ptrdiff_t(s.find(field, at)) + 2;
      page.hover = page.complete + 6;  // on "title"
      page.edit = std::ptrdiff_t(s.find("阅读全文", at));
    }
    if (depth < 4 && below(3) == 0) {
      add(fill("<div class=\"box b%1\">\n", {std::to_string(section++)}));
      ++depth;
    } else if (depth > 0 && below(4) == 0) {
      add("</div>\n");
      --depth;
    }
    // Faults now and then; a loop left open only after the marked one,
    // as it would take in everything after it.
    if (lines >= nextFault) {
      add(bench::faultOf(pick(p.blocks), 1 + below(5)) + "\n");
      nextFault += 600 + below(600);
    }
    add("<ul class=\"list\">\n");
    add(below(3) == 0 ? pick(p.body).whole() : block(0));
    add("\n</ul>\n");
    if (below(8) == 0) add(concat({"<script>\n", bench::kScript, "</script>\n"}));
  }
  for (; depth > 0; --depth) add("</div>\n");
  add(bench::faultOf(pick(p.blocks), 0) + "\n");
  add("{include=\"left.html\"}\n{include=\"footer.html\"}\n</body>\n</html>\n");
  return page;
}

// ---- a server over pipes ----------------------------------------------------------

class Server {
 public:
  Server(const char* exe, const std::vector<const char*>& args) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) || pipe2(fromChild, O_CLOEXEC)) die("no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe, &actions, nullptr, argv.data(), environ)) die("cannot start a server");
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  ~Server() {
    ::close(in_);  // the end of input ends both servers
    ::close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  void send(const std::string& framed) {
    for (size_t done = 0; done < framed.size();) {
      const ssize_t n = ::write(in_, framed.data() + done, framed.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) die("a server stopped reading");
      done += size_t(n);
    }
  }
  // The next message, as it came; blocks until it is whole.
  std::string next() {
    lsp::Frame f;
    while (!reader_.next(f)) {
      const ssize_t n = ::read(out_, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) die("a server ended");
      reader_.feed(buffer_, std::ptrdiff_t(n));
    }
    if (!f.error.empty()) die(f.error);
    return std::move(f.body);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  lsp::FrameReader reader_;
  char buffer_[1 << 16];
};

std::string message(const Json& o) { return lsp::frame(o.dump()); }
Json parsed(const std::string& body) {
  Json j = Json::parse(body, nullptr, false);
  return j.is_object() ? j : Json::object();
}
Json position(int line, int character) { return {{"line", line}, {"character", character}}; }
// A member of an answer, null where there is none.
const Json& at(const Json& v, const char* name) {
  static const Json none;
  if (!v.is_object()) return none;
  const auto it = v.find(name);
  return it == v.end() ? none : *it;
}
int number(const Json& v) { return v.is_number_integer() ? v.get<int>() : -1; }

// One server with the page open, and its timings.
struct Run {
  Run(const char* shown, const char* exe, const std::vector<const char*>& args)
      : name(shown), server(std::make_unique<Server>(exe, args)) {}
  const char* name;
  std::unique_ptr<Server> server;
  std::vector<double> completion, hover, edit;
  int id = 1, version = 1;
  bool inserted = false;
};

struct Places {
  std::string uri;
  Json complete, hover, edit;
};

// initialize, initialized, didOpen; the diagnostics of the open document.
Json open(Run& r, const std::string& text, const Places& places) {
  const Json caps{{"general", {{"positionEncodings", {"utf-16"}}}},
                  {"textDocument",
                   {{"completion", {{"completionItem", {{"snippetSupport", true}}}}},
                    {"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}};
  r.server->send(message({{"jsonrpc", "2.0"},
                          {"id", r.id},
                          {"method", "initialize"},
                          {"params", {{"processId", int(getpid())}, {"capabilities", caps}}}}));
  if (number(at(parsed(r.server->next()), "id")) != r.id++) die("no answer to initialize");
  r.server->send(message({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", Json::object()}}));
  r.server->send(message(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params",
        {{"textDocument", {{"uri", places.uri}, {"languageId", "html"}, {"version", r.version}, {"text", text}}}}}}));
  const Json d = parsed(r.server->next());
  if (at(d, "method") != "textDocument/publishDiagnostics") die("no diagnostics on didOpen");
  return at(at(d, "params"), "diagnostics");
}

// A request, timed to its whole answer; the answer is checked after the clock stops.
Json request(Run& r, std::vector<double>& times, const char* method, const Json& params) {
  const int id = r.id++;
  const std::string m = message({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  const Clock::time_point t = Clock::now();
  r.server->send(m);
  const std::string answer = r.server->next();
  times.push_back(msSince(t));
  const Json o = parsed(answer);
  if (number(at(o, "id")) != id || !o.contains("result")) die("a request not answered as it should be");
  return o["result"];
}

// A character put in, or the one put in taken out, timed to its diagnostics.
Json edit(Run& r, const Places& places) {
  const Json& start = places.edit;
  const Json end = r.inserted ? position(number(start["line"]), number(start["character"]) + 1) : start;
  const std::string m = message(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didChange"},
       {"params",
        {{"textDocument", {{"uri", places.uri}, {"version", ++r.version}}},
         {"contentChanges", {{{"range", {{"start", start}, {"end", end}}}, {"text", r.inserted ? "" : "x"}}}}}}});
  r.inserted = !r.inserted;
  const Clock::time_point t = Clock::now();
  r.server->send(m);
  const std::string answer = r.server->next();
  r.edit.push_back(msSince(t));
  const Json o = parsed(answer);
  if (at(o, "method") != "textDocument/publishDiagnostics") die("an edit without diagnostics");
  return at(o, "params");
}

// ---- figures ----------------------------------------------------------------------

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t rank = size_t(std::max(1.0, std::ceil(p / 100 * double(v.size()))));
  return v[rank - 1];
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// zorvan-tags --check FILE as a process, to its end.
double checkProcess(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {ZORVAN_TAGS_EXE, "--check", path.c_str(), nullptr};
  const Clock::time_point t = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, ZORVAN_TAGS_EXE, &actions, nullptr, const_cast<char**>(argv), environ))
    die("cannot start zorvan-tags --check");
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = msSince(t);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) die("zorvan-tags --check failed");
  return ms;
}

const char* holds(bool yes) { return yes ? "met" : "MISSED"; }

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  if (!(f << bytes) || !f.flush()) die("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  int times = 1000;
  std::string keep;
  std::string serverExe = ZORVAN_TAGS_EXE;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (a == "--server" && i + 1 < argc) {
      serverExe = argv[++i];
    } else if (std::atoi(a.c_str()) >= kBlocks) {
      times = std::atoi(a.c_str());
    } else {
      std::fprintf(stderr, "usage: bench-lsp [TIMES] [--keep DIR] [--server EXE]   (TIMES at least %d)\n", kBlocks);
      return 2;
    }
  }
  if (!keep.empty() && std::filesystem::exists(keep)) die("the folder to keep the page in is there already");

  const Page page = makePage(bench::generatorPieces());
  const LineIndex lines(page.text);
  std::string dir = keep;
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-lsp-XXXXXX").string();
    if (!mkdtemp(pattern.data())) die("no folder for the page");
    dir = pattern;
  } else {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) die("no folder for the page");
    dir = std::filesystem::absolute(dir).string();
  }
  for (const char* name : {"head.html", "footer.html"}) writeFile(dir + "/" + name, {});
  const std::string path = dir + "/index.html";
  writeFile(path, page.text);
  Places places;
  places.uri = lsp::fileUri(path);
  // Columns in UTF-16 units, as the server is asked to count them.
  auto place = [&](std::ptrdiff_t offset) {
    const int line = lines.lineOf(offset);
    const std::ptrdiff_t start = lines.lineStart(line);
    return position(line, int(utf16Length(std::string_view(page.text).substr(size_t(start), size_t(offset - start)))));
  };
  places.complete = place(page.complete);
  places.hover = place(page.hover);
  places.edit = place(page.edit);

  const char* const server = serverExe.c_str();
  const Json completeParams{{"textDocument", {{"uri", places.uri}}},
                            {"position", places.complete},
                            {"context", {{"triggerKind", 2}, {"triggerCharacter", "$"}}}};
  const Json hoverParams{{"textDocument", {{"uri", places.uri}}}, {"position", places.hover}};
  const tpl::FileResult checked = tpl::checkText(path, page.text, {}, dir);
  std::vector<double> inProcess, asProcess;
  // The checker on the same text, between the blocks of requests.
  auto timeChecker = [&](int block) {
    for (int k = 0; k < 10; ++k) {
      const Clock::time_point t = Clock::now();
      const tpl::FileResult c = tpl::checkText(path, page.text, {}, dir);
      inProcess.push_back(msSince(t));
      if (c.findings.size() != checked.findings.size()) die("the checker is not steady");
    }
    if (block % 2) asProcess.push_back(checkProcess(path));
  };

  // Two placements. On one core, the client and both servers share a CPU,
  // as the scheduler tends to keep a client with a server that answers at
  // once: the figures are the servers' own work and the same switches for
  // both. Free, the scheduler places them: a server that works longer is
  // woken on the other core more often, and on this virtual machine waking
  // a sleeping core costs some 50 to 100 us each way.
  cpu_set_t all;
  CPU_ZERO(&all);
  if (sched_getaffinity(0, sizeof all, &all)) die("no CPU affinity");
  int last = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) last = c;
  struct Result {
    const char* placement;
    std::vector<double> completion[2], hover[2], edit[2];  // the server's, the floor's
  };
  std::vector<Result> results;
  bool first = true;
  for (const bool oneCore : {true, false}) {
    cpu_set_t use = all;
    if (oneCore) {
      CPU_ZERO(&use);
      CPU_SET(last, &use);
    }
    if (sched_setaffinity(0, sizeof use, &use)) die("cannot set the CPU affinity");
    // The servers take the placement on as they start.
    Run real("zorvan-tags --lsp", server, {"--lsp"});
    Run floor("floor", ZORVAN_LSP_FLOOR_EXE, {});
    const Json diagnostics = open(real, page.text, places);
    open(floor, page.text, places);
    if (checked.findings.size() != diagnostics.size()) die("the server and the checker disagree");

    if (first) {
      // What the server says there, once, before any clock: the loop's
      // fields, the field's table.
      std::vector<double> unused;
      const Json items = at(request(real, unused, "textDocument/completion", completeParams), "items");
      bool field = false;
      for (const Json& i : items) field = field || at(i, "label") == "$art['title']";
      const Json hovered = at(at(request(real, unused, "textDocument/hover", hoverParams), "contents"), "value");
      if (!field || !hovered.is_string() || hovered.get<std::string>().find("`article`") == std::string::npos)
        die("completion or hover do not know the loop");
      std::printf(
          "template: %d lines, %lld characters, %d diagnostics; requests at line %d (completion after {$, %lld "
          "items; hover on a field; an edit beside them); %d of each, the server and the floor by turns\n",
          lines.lineCount(), static_cast<long long>(characterCount(page.text)), int(diagnostics.size()),
          number(places.complete["line"]) + 1, static_cast<long long>(items.size()), times);
      first = false;
    }

    // The two servers take turns every round of the three requests, the
    // first of them changing each time: a block of the server's takes a
    // thousand times as long as one of the floor's, and in longer blocks
    // the server alone would meet the moments other work takes the core.
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = b * times / kBlocks; i < (b + 1) * times / kBlocks; ++i) {
        for (Run* r : i % 2 ? std::vector<Run*>{&floor, &real} : std::vector<Run*>{&real, &floor}) {
          request(*r, r->completion, "textDocument/completion", completeParams);
          request(*r, r->hover, "textDocument/hover", hoverParams);
          const Json d = edit(*r, places);
          if (r == &real &&
              (number(at(d, "version")) != r->version || at(d, "diagnostics").size() != diagnostics.size()))
            die("an edit's diagnostics are not those of its text");
        }
      }
      timeChecker(b);
    }
    results.push_back({oneCore ? "one core" : "free",
                       {real.completion, floor.completion},
                       {real.hover, floor.hover},
                       {real.edit, floor.edit}});
  }
  if (sched_setaffinity(0, sizeof all, &all)) die("cannot set the CPU affinity");
  if (keep.empty()) std::filesystem::remove_all(dir);

  const double checkIn = median(inProcess), checkOut = median(asProcess);
  for (const Result& r : results) {
    std::printf("%s%s:\n", r.placement, r.placement[0] == 'o' ? fill(" (CPU %1)", {std::to_string(last)}).c_str() : "");
    auto row = [](const char* what, const std::vector<double>* v) {
      for (int k = 0; k < 2; ++k)
        std::printf("  %-24s %-18s p50 %7.3f ms  p99 %7.3f ms\n", k ? "" : what, k ? "floor" : "zorvan-tags --lsp",
                    percentile(v[k], 50), percentile(v[k], 99));
    };
    row("completion", r.completion);
    row("hover", r.hover);
    row("edit to its diagnostics", r.edit);
  }
  std::printf(
      "checker on the same text: in process (checkText) median of %zu %.3f ms; zorvan-tags --check FILE median of "
      "%zu %.1f ms\n",
      inProcess.size(), checkIn, asProcess.size(), checkOut);
  for (const Result& r : results) {
    const double c = percentile(r.completion[0], 99) / percentile(r.completion[1], 99);
    const double h = percentile(r.hover[0], 99) / percentile(r.hover[1], 99);
    const double e50 = percentile(r.edit[0], 50), e99 = percentile(r.edit[0], 99);
    std::printf(
        "LSP %s: completion p99 %.2f times the floor's (target <= 3: %s); hover p99 %.2f times (target <= 3: %s)\n",
        r.placement, c, holds(c <= 3), h, holds(h <= 3));
    std::printf(
        "LSP %s: edit to diagnostics against the checker in process p50 %.2f, p99 %.2f times (target <= 1: p50 %s, "
        "p99 %s); against zorvan-tags --check p50 %.3f, p99 %.3f times (target <= 1: p50 %s, p99 %s)\n",
        r.placement, e50 / checkIn, e99 / checkIn, holds(e50 <= checkIn), holds(e99 <= checkIn), e50 / checkOut,
        e99 / checkOut, holds(e50 <= checkOut), holds(e99 <= checkOut));
  }
  return 0;
}
