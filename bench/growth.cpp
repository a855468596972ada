// How the checker's time grows with its input, construct by construct: for
// each, a text of about N bytes and one of 8N built of it, timed as
// --check works on a file (read, every check on, the findings located:
// tpl::checkText), as the language server works on a keystroke (reread and
// check after one character changed, every finding's UTF-8 position), and,
// for a few, zorvan-tags --check as a process on a file; and the language
// server's answers on the whole text (outline, folds, fixes over all of
// it, hover and completion in its middle). Prints t(8N)/t(N)
// for each: 8 is linear, and the limit is 12, a little above for n log n
// (the findings are sorted). Exits 1 when a construct goes past it.
//   bench-growth [N] [--only NAME]   N characters, 256 KiB by default
//   bench-growth --seeds FOLDER      writes each construct's text at 2,000
//                                    characters there, for the fuzz target
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/server/document.h"
#include "core/server/languageserver.h"
#include "core/template/checker.h"
#include "core/template/files.h"

using namespace zt;
namespace fs = std::filesystem;

namespace {

constexpr double kLimit = 12;

std::string repeated(const std::string& s, std::ptrdiff_t times) {
  std::string out;
  out.reserve(s.size() * size_t(std::max<std::ptrdiff_t>(times, 0)));
  for (std::ptrdiff_t i = 0; i < times; ++i) out += s;
  return out;
}

// A text of at least size bytes: head once, unit again and again, tail once.
std::string build(std::ptrdiff_t size, const std::string& unit, const std::string& head = {},
                  const std::string& tail = {}) {
  std::string s = head;
  s.reserve(size_t(size) + unit.size() + tail.size());
  while (std::ptrdiff_t(s.size() + tail.size()) < size) s += unit;
  return s + tail;
}

struct Construct {
  const char* name;
  std::function<std::string(std::ptrdiff_t)> text;  // of about that many bytes
  bool process = false;                             // also timed as zorvan-tags --check on a file
};

// Text: a piece repeated on one line, or a line repeated, as each name says.
std::vector<Construct> constructs() {
  auto line = [](const char* unit) { return [u = std::string(unit)](std::ptrdiff_t n) { return build(n, u); }; };
  auto lines = [](const char* unit) {
    return [u = std::string(unit) + '\n'](std::ptrdiff_t n) { return build(n, u); };
  };
  // Opening tags, then as many end tags: nested as deep as the text is long.
  auto nested = [](const char* open, const char* close) {
    return [o = std::string(open), c = std::string(close)](std::ptrdiff_t n) {
      const std::ptrdiff_t k = n / std::ptrdiff_t(o.size() + c.size());
      return repeated(o, k) + repeated(c, k);
    };
  };
  return {
      // Tags that never end, on one line.
      {"loop never ended, one line", line("{loop table=\"article\" "), true},
      {"value never ended, one line", line("{$v['title'] "), false},
      {"every kind never ended, one line",
       line("{if($a) {fun date('Y',$v['addtime']) {foreach $lists as $v {sql sql=\"select 1\" {include=\"a.html "
            "{/loop {else {$v['x'] "),
       true},
      {"loop never ended, a line each", lines("{loop table=\"article\" limit=\"10\"")},
      {"sql left open, one line", line("{sql sql=\"select * from t where id=1 "), true},
      {"quote never closed, one line", line("{loop table=\"article\" limit=\"10}"), false},
      // Blocks.
      {"unclosed blocks, a line each", lines("{loop table=\"article\"}<li>{$v['title']}</li>")},
      {"end tags with no block, one line", line("{/loop}{/if}{/foreach}{/sql}"), true},
      {"end tags of another kind, ifs open", nested("{if($a)}", "{/loop}")},
      {"crossed blocks", nested("{loop table=\"article\"}{if($a)}", "{/loop}"), true},
      {"crossed, then closed", nested("{if($a)}{loop table=\"links\"}", "{/if}{/loop}")},
      {"nested blocks, closed", nested("{loop table=\"article\"}{foreach $lists as $s}", "{/foreach}{/loop}")},
      {"else outside and twice", line("{else}{if($a)}{else}{else}{/if}")},
      {"blocks whose tag never ends, closed", line("{loop table=\"article\" x{/loop}")},
      // Ignore comments.
      {"ignore comments, one line, nothing found", line("<!-- zorvan-tags: ignore unclosed-block -->"), true},
      {"ignore comments, a line each, each over a finding",
       lines("<!-- zorvan-tags: ignore unmatched-end,unknown-table -->\n{/if}{loop table=\"x\"}{/loop}")},
      {"ignore comments on one line over a line of findings",
       [](std::ptrdiff_t n) {
         const std::string comment = "<!-- zorvan-tags: ignore unmatched-end -->";
         const std::ptrdiff_t k = n / 2 / std::ptrdiff_t(comment.size());
         return repeated(comment, k) + '\n' + repeated("{/if}", n / 2 / 5);
       }},
      {"ignore markers never ended, one line", line("<!-- zorvan-tags: ignore unmatched-end ")},
      {"ignore comments inside one comment",
       [](std::ptrdiff_t n) { return build(n, "<!-- zorvan-tags: ignore a ", {}, "-->"); }},
      {"unknown checks in ignore comments", line("<!-- zorvan-tags: ignore unclosed-blok,nothing -->")},
      // Variables and fields (unknown-field and unknown-variable on).
      {"loops with their own variables, nested",
       [](std::ptrdiff_t n) {
         std::string s;
         int i = 0;
         while (std::ptrdiff_t(s.size()) < n / 2) {
           const std::string a = std::to_string(i++);
           s += "{loop table=\"article\" as=\"a" + a + "\"}{$a" + a + "['titel']}{$b['x']}{$z" + a + "}\n";
         }
         return s + repeated("{/loop}\n", i);
       }},
      {"loops with their own variables, side by side",
       lines("{loop table=\"article\" as=\"art\"}{$art['title']}{$art['titel']}{/loop}")},
      {"undefined record variables", line("{$x['title']}{$y['body']}")},
      {"bad variables", line("{loop table=\"article\" as=\"7\"}{fun date('Y',$7['addtime'])}{/loop}{$7['x']}")},
      // Every other check's fault.
      {"quotes ending early", line("{loop table=\"classtype\" pid=\"$type[\"tid\"]\"}{/loop}")},
      {"unknown tables, attributes, functions", line("{loop table=\"artcle\" limt=\"5\"}{/loop}{loop table=\"links\" "
                                                     "tpye=\"1\"}{fun nwestr($v['title'])}{/loop}")},
      {"a table's name as long as the text",
       [](std::ptrdiff_t n) { return "{loop table=\"" + std::string(size_t(n), 'x') + "\"}{/loop}"; }},
      {"includes found, missing and outside the root",
       lines(
           "{include=\"head.html\"}{include=\"nope.html\"}{include=\"../up.html\"}{include=\"/etc/x\"}{include=\"\"}"),
       true},
      // What the reader must pass over.
      {"long lines with few findings",
       [](std::ptrdiff_t n) {
         return build(n / 2, "<p>words and words {$v['title'] x</p> ") + '\n' + build(n / 2, "a b c d e f g h ") +
                "{/if}";
       },
       true},
      {"one line without a brace, a finding at its end",
       [](std::ptrdiff_t n) { return std::string(size_t(n), 'x') + "{/if}"; }},
      {"double braces never closed, one line", line("{{ {{else}} {$v['x'] ")},
      {"double braces closed", line("{{#if a}}{{else}}{{/if}}{{ x }}")},
      {"script ifs and jQuery",
       line("function(){if(a){b()}}{if (a) return;}$(function(){$('.a').show()});{$.each(x)}")},
      {"if with parentheses never closed", line("{if((((((((")},
      {"foreach with many as", [](std::ptrdiff_t n) { return "{foreach $a" + repeated(" as", n / 3) + " $v}"; }},
      {"keys never closed in one tag", [](std::ptrdiff_t n) { return "{$v" + repeated("['a", n / 3) + '}'; }},
      {"findings among characters past the BMP", line("\U0001F600中{/if}")},
      {"a template of every generator's pieces",
       lines("{loop table=\"article\" limit=\"10\" as=\"art\"}<a href=\"{$art['url']}\">{$art['title']}</a>"
             "{fun date('Y-m-d',$art['addtime'])}{if($art['n']==1)}<b>{else}<i>{/if}{/loop}"
             "<style>.a{color:#f60}</style><script>function f(){return {a:1};}</script>")},
  };
}

double secondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds, the fastest of five runs of each, the two sizes taken in turn
// after one run each for the caches and the allocator: what else the
// machine does slows some runs, never speeds one.
std::pair<double, double> timed(const std::function<void()>& small, const std::function<void()>& large) {
  small();
  large();
  double a = 1e9, b = 1e9;
  for (int i = 0; i < 5; ++i) {
    a = std::min(a, secondsOf(small));
    b = std::min(b, secondsOf(large));
  }
  return {a, b};
}

tpl::CheckOptions everyCheck() {
  tpl::CheckOptions o;
  for (const tpl::CheckInfo& c : tpl::checks()) o.enable.insert(c.name);
  return o;
}

// As --check on a file: the text read, checked and its findings located.
std::function<void()> check(const std::string& text, const std::string& folder) {
  return [&text, folder] {
    static const tpl::CheckOptions o = everyCheck();
    if (tpl::checkText("t.html", text, o, folder).findings.size() == size_t(-1)) std::abort();
  };
}

// The start of the character that holds the byte at.
std::ptrdiff_t characterStart(const std::string& text, std::ptrdiff_t at) {
  while (at > 0 && at < std::ptrdiff_t(text.size()) && ((unsigned char)text[size_t(at)] & 0xC0) == 0x80) --at;
  return at;
}

// As the language server on a keystroke: a character put in the middle of
// the text and read again there, then the checks and every finding's
// position in UTF-8 bytes, as a client that asked for them gets them; and
// the character taken out again the same way.
std::function<void()> keystroke(const std::string& text) {
  auto d = std::make_shared<lsp::Document>("untitled:t.html", text, 1);
  return [d] {
    long long sum = 0;
    for (int i = 0; i < 2; ++i) {
      const std::ptrdiff_t at = characterStart(d->text(), std::ptrdiff_t(d->text().size()) / 2);
      d->replace(at, at + i, i ? "" : "x", d->version() + 1);
      for (const tpl::Finding& f : d->analysis().findings)
        sum += d->position(f.span.end, lsp::Encoding::Utf8).character;
    }
    if (sum < 0) std::abort();
  };
}

// As the language server asked about the whole text: its outline, its
// folds, the fixes over all of it, and hover and completion in its middle.
std::function<void()> requests(const std::string& text) {
  using nlohmann::json;
  auto server = std::make_shared<lsp::LanguageServer>();
  auto send = [server](const std::string& method, const json& params, bool request = true) {
    json m{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    if (request) m["id"] = 1;
    size_t size = 0;
    for (const std::string& answer : server->handle(m.dump())) size += answer.size();
    return size;
  };
  const json caps{{"textDocument", {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}};
  send("initialize", {{"capabilities", caps}});
  const std::string uri = "untitled:t.html";
  send("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}, false);
  const lsp::Document d(uri, text, 1);
  const lsp::Position mid = d.position(characterStart(text, std::ptrdiff_t(text.size()) / 2), lsp::Encoding::Utf16);
  const json doc{{"uri", uri}};
  const json at{{"line", mid.line}, {"character", mid.character}};
  const lsp::Position last = d.position(std::ptrdiff_t(text.size()), lsp::Encoding::Utf16);
  const json all{{"start", {{"line", 0}, {"character", 0}}},
                 {"end", {{"line", last.line}, {"character", last.character}}}};
  return [send, doc, at, all] {
    size_t sum = 0;
    for (const char* method : {"textDocument/documentSymbol", "textDocument/foldingRange"})
      sum += send(method, {{"textDocument", doc}});
    sum += send("textDocument/codeAction", {{"textDocument", doc}, {"range", all}});
    for (const char* method : {"textDocument/hover", "textDocument/completion"})
      sum += send(method, {{"textDocument", doc}, {"position", at}});
    if (sum == size_t(-1)) std::abort();
  };
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  if (!f.write(bytes.data(), std::streamsize(bytes.size())) || !f.flush()) {
    std::fprintf(stderr, "bench-growth: cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

std::function<void()> process(const std::string& text, const std::string& file) {
  writeFile(file, text);
  return [file] {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {ZORVAN_TAGS_EXE, "--check", file.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, ZORVAN_TAGS_EXE, &actions, nullptr, const_cast<char* const*>(argv), environ)) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::ptrdiff_t n = 256 * 1024;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--seeds" && i + 1 < argc) {
      const std::string folder = argv[++i];
      int written = 0;
      for (const Construct& c : constructs()) {
        // Its name in lower case, each run of other characters one dash.
        std::string name;
        for (const char* p = c.name; *p; ++p) {
          const char ch = char(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
          const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
          if (keep) name += ch;
          else if (!name.empty() && name.back() != '-') name += '-';
        }
        while (!name.empty() && name.back() == '-') name.pop_back();
        writeFile(folder + "/growth-" + name + ".html", c.text(2000));
        ++written;
      }
      std::printf("%d seeds written\n", written);
      return 0;
    } else if (std::atoll(a.c_str()) > 0) n = std::atoll(a.c_str());
    else {
      std::fprintf(stderr, "usage: bench-growth [N] [--only NAME]\n");
      return 2;
    }
  }
  std::string dir = (fs::temp_directory_path() / "bench-growth-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 2;
  writeFile(dir + "/head.html", "");

  std::printf("Growth of the checker's time from N = %lld to 8N bytes: t(8N) / t(N), 8 for linear, limit %.0f\n",
              (long long)n, kLimit);
  std::printf("%-52s %10s %10s %7s %10s %7s %10s %7s %9s %7s\n", "construct", "t(N) ms", "t(8N) ms", "check",
              "key 8N ms", "key", "req 8N ms", "req", "--check", "worst");
  int over = 0;
  for (const Construct& c : constructs()) {
    if (!only.empty() && std::string(c.name).find(only) == std::string::npos) continue;
    const std::string small = c.text(n), large = c.text(8 * n);
    const auto [t1, t8] = timed(check(small, dir), check(large, dir));
    const auto [k1, k8] = timed(keystroke(small), keystroke(large));
    const auto [r1, r8] = timed(requests(small), requests(large));
    double worst = std::max({t8 / t1, k8 / k1, r8 / r1});
    std::string processRatio = "-";
    if (c.process) {
      // Large enough that starting the program is a small part.
      const auto [p1, p8] =
          timed(process(c.text(8 * n), dir + "/small.html"), process(c.text(64 * n), dir + "/large.html"));
      char ratio[32];
      std::snprintf(ratio, sizeof ratio, "%.1f", p8 / p1);
      processRatio = ratio;
      worst = std::max(worst, p8 / p1);
    }
    const bool bad = worst > kLimit;
    over += bad;
    std::printf("%-52s %10.2f %10.2f %7.1f %10.2f %7.1f %10.2f %7.1f %9s %7.1f%s\n", c.name, t1 * 1e3, t8 * 1e3,
                t8 / t1, k8 * 1e3, k8 / k1, r8 * 1e3, r8 / r1, processRatio.c_str(), worst,
                bad ? "  OVER THE LIMIT" : "");
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf(over ? "%d constructs grow faster than n log n\n" : "every construct within the limit\n", over);
  return over ? 1 : 0;
}
