// How the checker's time grows with its input, construct by construct: for
// each, a text of about N characters and one of 8N built of it, timed as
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
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/server/document.h"
#include "core/server/languageserver.h"
#include "core/template/checker.h"
#include "core/template/files.h"

using namespace zt;

namespace {

constexpr double kLimit = 12;

// A text of at least size characters: head once, unit again and again, tail once.
QString build(qsizetype size, const QString& unit, const QString& head = {}, const QString& tail = {}) {
  QString s = head;
  s.reserve(size + unit.size() + tail.size());
  while (s.size() + tail.size() < size) s += unit;
  return s + tail;
}

struct Construct {
  const char* name;
  std::function<QString(qsizetype)> text;  // of about that many characters
  bool process = false;                    // also timed as zorvan-tags --check on a file
};

// Text: a piece repeated on one line, or a line repeated, as each name says.
std::vector<Construct> constructs() {
  auto line = [](const char* unit) { return [u = QString::fromUtf8(unit)](qsizetype n) { return build(n, u); }; };
  auto lines = [](const char* unit) {
    return [u = QString::fromUtf8(unit) + u'\n'](qsizetype n) { return build(n, u); };
  };
  // Opening tags, then as many end tags: nested as deep as the text is long.
  auto nested = [](const char* open, const char* close) {
    return [o = QString::fromUtf8(open), c = QString::fromUtf8(close)](qsizetype n) {
      const qsizetype k = n / (o.size() + c.size());
      return o.repeated(k) + c.repeated(k);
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
       [](qsizetype n) {
         const QString comment = QStringLiteral("<!-- zorvan-tags: ignore unmatched-end -->");
         const qsizetype k = n / 2 / comment.size();
         return comment.repeated(k) + u'\n' + QStringLiteral("{/if}").repeated(n / 2 / 5);
       }},
      {"ignore markers never ended, one line", line("<!-- zorvan-tags: ignore unmatched-end ")},
      {"ignore comments inside one comment",
       [](qsizetype n) { return build(n, QStringLiteral("<!-- zorvan-tags: ignore a "), {}, QStringLiteral("-->")); }},
      {"unknown checks in ignore comments", line("<!-- zorvan-tags: ignore unclosed-blok,nothing -->")},
      // Variables and fields (unknown-field and unknown-variable on).
      {"loops with their own variables, nested",
       [](qsizetype n) {
         QString s;
         int i = 0;
         while (s.size() < n / 2)
           s += QStringLiteral("{loop table=\"article\" as=\"a%1\"}{$a%1['titel']}{$b['x']}{$z%1}\n").arg(i++);
         return s + QStringLiteral("{/loop}\n").repeated(i);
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
       [](qsizetype n) { return QStringLiteral("{loop table=\"") + QString(n, u'x') + QStringLiteral("\"}{/loop}"); }},
      {"includes found, missing and outside the root",
       lines(
           "{include=\"head.html\"}{include=\"nope.html\"}{include=\"../up.html\"}{include=\"/etc/x\"}{include=\"\"}"),
       true},
      // What the reader must pass over.
      {"long lines with few findings",
       [](qsizetype n) {
         return build(n / 2, QStringLiteral("<p>words and words {$v['title'] x</p> ")) + u'\n' +
                build(n / 2, QStringLiteral("a b c d e f g h ")) + QStringLiteral("{/if}");
       },
       true},
      {"one line without a brace, a finding at its end",
       [](qsizetype n) { return QString(n, u'x') + QStringLiteral("{/if}"); }},
      {"double braces never closed, one line", line("{{ {{else}} {$v['x'] ")},
      {"double braces closed", line("{{#if a}}{{else}}{{/if}}{{ x }}")},
      {"script ifs and jQuery",
       line("function(){if(a){b()}}{if (a) return;}$(function(){$('.a').show()});{$.each(x)}")},
      {"if with parentheses never closed", line("{if((((((((")},
      {"foreach with many as",
       [](qsizetype n) {
         return QStringLiteral("{foreach $a") + QStringLiteral(" as").repeated(n / 3) + QStringLiteral(" $v}");
       }},
      {"keys never closed in one tag",
       [](qsizetype n) { return QStringLiteral("{$v") + QStringLiteral("['a").repeated(n / 3) + u'}'; }},
      {"findings among characters past the BMP", line("\U0001F600中{/if}")},
      {"a template of every generator's pieces",
       lines("{loop table=\"article\" limit=\"10\" as=\"art\"}<a href=\"{$art['url']}\">{$art['title']}</a>"
             "{fun date('Y-m-d',$art['addtime'])}{if($art['n']==1)}<b>{else}<i>{/if}{/loop}"
             "<style>.a{color:#f60}</style><script>function f(){return {a:1};}</script>")},
  };
}

// Seconds, the fastest of five runs of each, the two sizes taken in turn
// after one run each for the caches and the allocator: what else the
// machine does slows some runs, never speeds one.
std::pair<double, double> timed(const std::function<void()>& small, const std::function<void()>& large) {
  small();
  large();
  double a = 1e9, b = 1e9;
  for (int i = 0; i < 5; ++i)
    for (int which = 0; which < 2; ++which) {
      QElapsedTimer c;
      c.start();
      (which ? large : small)();
      (which ? b : a) = qMin(which ? b : a, double(c.nsecsElapsed()) / 1e9);
    }
  return {a, b};
}

tpl::CheckOptions everyCheck() {
  tpl::CheckOptions o;
  for (const tpl::CheckInfo& c : tpl::checks()) o.enable.insert(QLatin1String(c.name));
  return o;
}

// As --check on a file: the text read, checked and its findings located.
std::function<void()> check(const QString& text, const QString& folder) {
  return [&text, folder] {
    static const tpl::CheckOptions o = everyCheck();
    if (tpl::checkText(QStringLiteral("t.html"), text, o, folder).findings.size() == size_t(-1)) std::abort();
  };
}

// As the language server on a keystroke: a character put in the middle of
// the text and read again there, then the checks and every finding's
// position in UTF-8 bytes, as a client that asked for them gets them; and
// the character taken out again the same way.
std::function<void()> keystroke(const QString& text) {
  auto d = std::make_shared<lsp::Document>(QStringLiteral("untitled:t.html"), text, 1);
  return [d] {
    qsizetype sum = 0;
    for (int i = 0; i < 2; ++i) {
      const qsizetype at = d->text().size() / 2;
      d->replace(at, at + i, i ? QString() : QStringLiteral("x"), d->version() + 1);
      for (const tpl::Finding& f : d->analysis().findings)
        sum += d->position(f.span.end, lsp::Encoding::Utf8).character;
    }
    if (sum < 0) std::abort();
  };
}

// As the language server asked about the whole text: its outline, its
// folds, the fixes over all of it, and hover and completion in its middle.
std::function<void()> requests(const QString& text) {
  auto server = std::make_shared<lsp::LanguageServer>();
  auto send = [server](const QString& method, const QJsonObject& params, bool request = true) {
    QJsonObject m{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    if (request) m["id"] = 1;
    return server->handle(QJsonDocument(m).toJson(QJsonDocument::Compact));
  };
  const QJsonObject caps{
      {"textDocument", QJsonObject{{"documentSymbol", QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}}};
  send(QStringLiteral("initialize"), {{"capabilities", caps}});
  const QString uri = QStringLiteral("untitled:t.html");
  send(QStringLiteral("textDocument/didOpen"),
       {{"textDocument", QJsonObject{{"uri", uri}, {"version", 1}, {"text", text}}}}, false);
  const lsp::Document d(uri, text, 1);
  const lsp::Position mid = d.position(text.size() / 2, lsp::Encoding::Utf16);
  const QJsonObject doc{{"uri", uri}};
  const QJsonObject at{{"line", mid.line}, {"character", mid.character}};
  const lsp::Position last = d.position(text.size(), lsp::Encoding::Utf16);
  const QJsonObject all{{"start", QJsonObject{{"line", 0}, {"character", 0}}},
                        {"end", QJsonObject{{"line", last.line}, {"character", last.character}}}};
  return [send, doc, at, all] {
    qsizetype sum = 0;
    for (const char* method : {"textDocument/documentSymbol", "textDocument/foldingRange"})
      sum += send(QString::fromUtf8(method), {{"textDocument", doc}}).front().size();
    sum += send(QStringLiteral("textDocument/codeAction"), {{"textDocument", doc}, {"range", all}}).front().size();
    for (const char* method : {"textDocument/hover", "textDocument/completion"})
      sum += send(QString::fromUtf8(method), {{"textDocument", doc}, {"position", at}}).front().size();
    if (sum < 0) std::abort();
  };
}

std::function<void()> process(const QString& text, const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) std::abort();
  return [file] {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(ZORVAN_TAGS_EXE), {QStringLiteral("--check"), file});
    p.waitForFinished(-1);
  };
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qsizetype n = 256 * 1024;
  QString only;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == u"--only" && i + 1 < argc) only = QString::fromLocal8Bit(argv[++i]);
    else if (a == u"--seeds" && i + 1 < argc) {
      const QDir folder(QString::fromLocal8Bit(argv[++i]));
      int written = 0;
      for (const Construct& c : constructs()) {
        QString name = QString::fromUtf8(c.name).toLower();
        for (QChar& ch : name)
          if (!ch.isLetterOrNumber()) ch = u'-';
        QFile f(folder.filePath(QStringLiteral("growth-%1.html").arg(name.split(u'-', Qt::SkipEmptyParts).join(u'-'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(c.text(2000).toUtf8()) < 0) return 2;
        ++written;
      }
      std::printf("%d seeds written\n", written);
      return 0;
    } else if (a.toLongLong() > 0) n = a.toLongLong();
    else {
      std::fprintf(stderr, "usage: bench-growth [N] [--only NAME]\n");
      return 2;
    }
  }
  QTemporaryDir dir;
  QFile head(dir.filePath(QStringLiteral("head.html")));
  if (!dir.isValid() || !head.open(QIODevice::WriteOnly)) return 2;
  head.close();

  std::printf("Growth of the checker's time from N = %lld to 8N characters: t(8N) / t(N), 8 for linear, limit %.0f\n",
              qlonglong(n), kLimit);
  std::printf("%-52s %10s %10s %7s %10s %7s %10s %7s %9s %7s\n", "construct", "t(N) ms", "t(8N) ms", "check",
              "key 8N ms", "key", "req 8N ms", "req", "--check", "worst");
  int over = 0;
  for (const Construct& c : constructs()) {
    if (!only.isEmpty() && !QString::fromUtf8(c.name).contains(only)) continue;
    const QString small = c.text(n), large = c.text(8 * n);
    const auto [t1, t8] = timed(check(small, dir.path()), check(large, dir.path()));
    const auto [k1, k8] = timed(keystroke(small), keystroke(large));
    const auto [r1, r8] = timed(requests(small), requests(large));
    double worst = qMax(qMax(t8 / t1, k8 / k1), r8 / r1);
    QString processRatio = QStringLiteral("-");
    if (c.process) {
      // Large enough that starting the program is a small part.
      const auto [p1, p8] = timed(process(c.text(8 * n), dir.filePath(QStringLiteral("small.html"))),
                                  process(c.text(64 * n), dir.filePath(QStringLiteral("large.html"))));
      processRatio = QString::number(p8 / p1, 'f', 1);
      worst = qMax(worst, p8 / p1);
    }
    const bool bad = worst > kLimit;
    over += bad;
    std::printf("%-52s %10.2f %10.2f %7.1f %10.2f %7.1f %10.2f %7.1f %9s %7.1f%s\n", c.name, t1 * 1e3, t8 * 1e3,
                t8 / t1, k8 * 1e3, k8 / k1, r8 * 1e3, r8 / r1, qPrintable(processRatio), worst,
                bad ? "  OVER THE LIMIT" : "");
    std::fflush(stdout);
  }
  std::printf(over ? "%d constructs grow faster than n log n\n" : "every construct within the limit\n", over);
  return over ? 1 : 0;
}
