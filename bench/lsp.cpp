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
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include "bench/pieces.h"
#include "core/server/framing.h"
#include "core/template/files.h"
#include "core/text.h"

extern char** environ;

using namespace zt;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLines = 10000;
constexpr int kMarkLine = 9000;  // where the loop the requests go to stands
constexpr int kBlocks = 10;      // the checker is timed between these

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "bench-lsp: %s\n", what);
  std::exit(1);
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// ---- the template -------------------------------------------------------------

struct Page {
  QString text;
  qsizetype complete = -1;  // just after {$ of a field in the loop
  qsizetype hover = -1;     // on that field's key
  qsizetype edit = -1;      // in the text of a line beside it
};

// Line breaks in a text as the server counts them: LF, CR LF, a bare CR.
int breaks(QStringView s) {
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == u'\n' || (s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n'))) ++n;
  return n;
}

Page makePage(const bench::Pieces& p) {
  std::mt19937 rng(20261214);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto pick = [&](const std::vector<bench::Unit>& v) -> const bench::Unit& { return v[size_t(below(int(v.size())))]; };
  Page page;
  QString& s = page.text;
  int lines = 0;
  auto add = [&](const QString& t) {
    s += t;
    lines += breaks(t);
  };
  add(QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"));
  add(QStringLiteral("<style>\n%1</style>\n").arg(QLatin1String(bench::kCss)));
  for (int k = 0; k < 4; ++k) add(pick(p.head).whole() + u'\n');
  add(QStringLiteral("<script>\n%1</script>\n</head>\n<body>\n{include=\"head.html\"}\n")
          .arg(QLatin1String(bench::kScript)));
  std::function<QString(int)> block = [&](int depth) {
    const bench::Unit& u = pick(p.blocks);
    if (depth < 2 && below(4) == 0) return u.open + u.body + block(depth + 1) + u'\n' + u.close;
    return u.whole();
  };
  int depth = 0, section = 0, nextFault = 400;
  while (lines < kLines) {
    if (page.complete < 0 && lines >= kMarkLine) {
      // The loop the requests go to, inside a loop of the generators'.
      const bench::Unit* outer = &pick(p.blocks);
      while (!outer->open.startsWith(u"{loop")) outer = &pick(p.blocks);
      const QString field = QStringLiteral("{$art['title']}");
      const QString mark = QStringLiteral(
          "<div class=\"news\">\n"
          "{loop table=\"article\" as=\"art\" limit=\"10\"}\n"
          "<li><a href=\"{$art['url']}\">{$art['title']}</a> <span>{$art['hits']}</span></li>\n"
          "<p class=\"more\">阅读全文</p>\n"
          "{/loop}\n"
          "</div>\n");
      const qsizetype at = s.size() + outer->open.size() + outer->body.size();
      add(outer->open + outer->body + mark + outer->close + u'\n');
      page.complete = s.indexOf(field, at) + 2;
      page.hover = page.complete + 6;  // on "title"
      page.edit = s.indexOf(QStringLiteral("阅读全文"), at);
    }
    if (depth < 4 && below(3) == 0) {
      add(QStringLiteral("<div class=\"box b%1\">\n").arg(section++));
      ++depth;
    } else if (depth > 0 && below(4) == 0) {
      add(QStringLiteral("</div>\n"));
      --depth;
    }
    // Faults now and then; a loop left open only after the marked one,
    // as it would take in everything after it.
    if (lines >= nextFault) {
      add(bench::faultOf(pick(p.blocks), 1 + below(5)) + u'\n');
      nextFault += 600 + below(600);
    }
    add(QStringLiteral("<ul class=\"list\">\n"));
    add(below(3) == 0 ? pick(p.body).whole() : block(0));
    add(QStringLiteral("\n</ul>\n"));
    if (below(8) == 0) add(QStringLiteral("<script>\n%1</script>\n").arg(QLatin1String(bench::kScript)));
  }
  for (; depth > 0; --depth) add(QStringLiteral("</div>\n"));
  add(bench::faultOf(pick(p.blocks), 0) + u'\n');
  add(QStringLiteral("{include=\"left.html\"}\n{include=\"footer.html\"}\n</body>\n</html>\n"));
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
  void send(const QByteArray& framed) {
    for (qsizetype done = 0; done < framed.size();) {
      const ssize_t n = ::write(in_, framed.constData() + done, size_t(framed.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) die("a server stopped reading");
      done += n;
    }
  }
  // The next message, as it came; blocks until it is whole.
  QByteArray next() {
    lsp::Frame f;
    while (!reader_.next(f)) {
      const ssize_t n = ::read(out_, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) die("a server ended");
      reader_.feed(buffer_, qsizetype(n));
    }
    if (!f.error.isEmpty()) die(qPrintable(f.error));
    return f.body;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  lsp::FrameReader reader_;
  char buffer_[1 << 16];
};

QByteArray message(const QJsonObject& o) { return lsp::frame(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
QJsonObject parsed(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }
QJsonObject position(int line, int character) { return {{"line", line}, {"character", character}}; }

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
  QString uri;
  QJsonObject complete, hover, edit;
};

// initialize, initialized, didOpen; the diagnostics of the open document.
QJsonArray open(Run& r, const QString& text, const Places& at) {
  const QJsonObject caps{
      {"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-16"}}}},
      {"textDocument",
       QJsonObject{{"completion", QJsonObject{{"completionItem", QJsonObject{{"snippetSupport", true}}}}},
                   {"documentSymbol", QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}}};
  r.server->send(message({{"jsonrpc", "2.0"},
                          {"id", r.id},
                          {"method", "initialize"},
                          {"params", QJsonObject{{"processId", int(getpid())}, {"capabilities", caps}}}}));
  if (parsed(r.server->next()).value("id").toInt() != r.id++) die("no answer to initialize");
  r.server->send(message({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", QJsonObject{}}}));
  r.server->send(message(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params",
        QJsonObject{{"textDocument",
                     QJsonObject{{"uri", at.uri}, {"languageId", "html"}, {"version", r.version}, {"text", text}}}}}}));
  const QJsonObject d = parsed(r.server->next());
  if (d.value("method").toString() != u"textDocument/publishDiagnostics") die("no diagnostics on didOpen");
  return d.value("params").toObject().value("diagnostics").toArray();
}

// A request, timed to its whole answer; the answer is checked after the clock stops.
QJsonValue request(Run& r, std::vector<double>& times, const char* method, const QJsonObject& params) {
  const int id = r.id++;
  const QByteArray m = message({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  const Clock::time_point t = Clock::now();
  r.server->send(m);
  const QByteArray answer = r.server->next();
  times.push_back(msSince(t));
  const QJsonObject o = parsed(answer);
  if (o.value("id").toInt() != id || !o.contains("result")) die("a request not answered as it should be");
  return o.value("result");
}

// A character put in, or the one put in taken out, timed to its diagnostics.
QJsonObject edit(Run& r, const Places& at) {
  const QJsonObject start = at.edit;
  const QJsonObject end = r.inserted ? position(start["line"].toInt(), start["character"].toInt() + 1) : start;
  const QByteArray m = message(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didChange"},
       {"params",
        QJsonObject{{"textDocument", QJsonObject{{"uri", at.uri}, {"version", ++r.version}}},
                    {"contentChanges", QJsonArray{QJsonObject{{"range", QJsonObject{{"start", start}, {"end", end}}},
                                                              {"text", r.inserted ? "" : "x"}}}}}}});
  r.inserted = !r.inserted;
  const Clock::time_point t = Clock::now();
  r.server->send(m);
  const QByteArray answer = r.server->next();
  r.edit.push_back(msSince(t));
  const QJsonObject o = parsed(answer);
  if (o.value("method").toString() != u"textDocument/publishDiagnostics") die("an edit without diagnostics");
  return o.value("params").toObject();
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
double checkProcess(const QByteArray& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {ZORVAN_TAGS_EXE, "--check", path.constData(), nullptr};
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  signal(SIGPIPE, SIG_IGN);
  int times = 1000;
  QString keep;
  QByteArray serverExe = ZORVAN_TAGS_EXE;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == u"--keep" && i + 1 < argc) {
      keep = QString::fromLocal8Bit(argv[++i]);
    } else if (a == u"--server" && i + 1 < argc) {
      serverExe = argv[++i];
    } else if (a.toInt() >= kBlocks) {
      times = a.toInt();
    } else {
      std::fprintf(stderr, "usage: bench-lsp [TIMES] [--keep DIR] [--server EXE]   (TIMES at least %d)\n", kBlocks);
      return 2;
    }
  }
  if (!keep.isEmpty() && QFileInfo::exists(keep)) die("the folder to keep the page in is there already");

  const Page page = makePage(bench::generatorPieces());
  const LineIndex lines(page.text);
  QTemporaryDir temp;
  if (!temp.isValid() || (!keep.isEmpty() && !QDir().mkpath(keep))) die("no folder for the page");
  const QDir dir(keep.isEmpty() ? temp.path() : keep);
  for (const char* name : {"head.html", "footer.html"}) {
    QFile f(dir.filePath(QLatin1String(name)));
    if (!f.open(QIODevice::WriteOnly)) die("cannot write an include");
  }
  const QString path = dir.filePath(QStringLiteral("index.html"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(page.text.toUtf8()) < 0) die("cannot write the page");
  }
  Places at;
  at.uri = QUrl::fromLocalFile(path).toString();
  auto place = [&](qsizetype offset) {
    const int line = lines.lineOf(offset);
    return position(line, int(offset - lines.lineStart(line)));
  };
  at.complete = place(page.complete);
  at.hover = place(page.hover);
  at.edit = place(page.edit);

  const char* const server = serverExe.constData();
  const QJsonObject completeParams{{"textDocument", QJsonObject{{"uri", at.uri}}},
                                   {"position", at.complete},
                                   {"context", QJsonObject{{"triggerKind", 2}, {"triggerCharacter", "$"}}}};
  const QJsonObject hoverParams{{"textDocument", QJsonObject{{"uri", at.uri}}}, {"position", at.hover}};
  const tpl::FileResult checked = tpl::checkText(path, page.text, {}, dir.path());
  std::vector<double> inProcess, asProcess;
  const QByteArray file = QFile::encodeName(path);
  // The checker on the same text, between the blocks of requests.
  auto timeChecker = [&](int block) {
    for (int k = 0; k < 10; ++k) {
      const Clock::time_point t = Clock::now();
      const tpl::FileResult c = tpl::checkText(path, page.text, {}, dir.path());
      inProcess.push_back(msSince(t));
      if (c.findings.size() != checked.findings.size()) die("the checker is not steady");
    }
    if (block % 2) asProcess.push_back(checkProcess(file));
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
    const QJsonArray diagnostics = open(real, page.text, at);
    open(floor, page.text, at);
    if (qsizetype(checked.findings.size()) != diagnostics.size()) die("the server and the checker disagree");

    if (first) {
      // What the server says there, once, before any clock: the loop's
      // fields, the field's table.
      std::vector<double> unused;
      const QJsonArray items = request(real, unused, "textDocument/completion", completeParams)["items"].toArray();
      bool field = false;
      for (const QJsonValue& i : items) field = field || i["label"].toString() == u"$art['title']";
      const QString hovered = request(real, unused, "textDocument/hover", hoverParams)["contents"]["value"].toString();
      if (!field || !hovered.contains(u"`article`")) die("completion or hover do not know the loop");
      std::printf(
          "template: %d lines, %lld characters, %d diagnostics; requests at line %d (completion after {$, %lld "
          "items; hover on a field; an edit beside them); %d of each, the server and the floor by turns\n",
          lines.lineCount(), qlonglong(page.text.size()), int(diagnostics.size()), at.complete["line"].toInt() + 1,
          qlonglong(items.size()), times);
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
          const QJsonObject d = edit(*r, at);
          if (r == &real && (d.value("version").toInt() != r->version ||
                             d.value("diagnostics").toArray().size() != diagnostics.size()))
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

  const double checkIn = median(inProcess), checkOut = median(asProcess);
  for (const Result& r : results) {
    std::printf("%s%s:\n", r.placement, r.placement[0] == 'o' ? qPrintable(QStringLiteral(" (CPU %1)").arg(last)) : "");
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
