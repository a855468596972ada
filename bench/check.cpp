// Times the template checker over a tree of templates against the floor of
// reading and decoding the same files, in the same run, on the same cores.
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
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

#include "bench/pieces.h"
#include "core/template/checker.h"
#include "core/template/files.h"

using namespace zt;

namespace {

constexpr int kPages = 2000;             // and the files they include, four a folder
constexpr qsizetype kMeanChars = 21000;  // about 50 MB over the tree

// ---- the tree ----------------------------------------------------------------

class TreeMaker {
 public:
  TreeMaker(const bench::Pieces& pieces, const QString& root) : p_(pieces), root_(root) {}

  struct Made {
    int files = 0;
    qint64 bytes = 0;
    int gbk = 0;
    int folders = 0;
    int faulty = 0;                // files given at least one fault
    QSet<QString> expectFindings;  // those files, by path
  };

  Made make() {
    Made m;
    static const char* const kSites[] = {"default", "mobile", "en", "shop"};
    static const char* const kParts[] = {"index", "list", "show", "page", "search", "message", "about"};
    for (int i = 0; i < kPages; ++i) {
      // Nested folders: site/section, site/section/part, site/section/part/old.
      QString folder = QStringLiteral("%1/%2/section%3").arg(root_, QLatin1String(kSites[i % 4])).arg(i / 4 % 6);
      if (i / 24 % 3) folder += QStringLiteral("/part%1").arg(i / 72 % 2);
      if (i / 24 % 3 == 2) folder += QStringLiteral("/old");
      if (!QDir().mkpath(folder)) qFatal("cannot make %s", qPrintable(folder));
      if (!folders_.contains(folder)) {
        folders_.insert(folder);
        ++m.folders;
        writeIncludes(folder, m);
      }
      const QString path = QStringLiteral("%1/%2_%3.html").arg(folder, QLatin1String(kParts[i % 7])).arg(i);
      bool faulty = false;
      QString text = page(faulty);
      QByteArray bytes;
      if (i % 97 == 13) {
        bytes = text.toUtf8() + "\xFF\xFE not a template\n";  // neither UTF-8 nor GBK
        faulty = true;
      } else if (i % 4 == 1) {
        QStringEncoder gbk("GBK");
        bytes = gbk.encode(text);
        if (gbk.hasError()) bytes = text.toUtf8();
        else ++m.gbk;
      } else {
        bytes = text.toUtf8();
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

  void write(const QString& path, const QByteArray& bytes, Made& m) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    ++m.files;
    m.bytes += bytes.size();
  }

  // The files the pages include, in every folder, so that no include is missing.
  void writeIncludes(const QString& folder, Made& m) {
    for (const char* name : {"head.html", "footer.html", "left.html", "right.html"}) {
      QString text = QStringLiteral("<div class=\"%1\">\n").arg(QLatin1String(name).chopped(5));
      for (int k = 0; k < 3; ++k) text += pick(p_.body).whole() + u'\n';
      text += QStringLiteral("</div>\n");
      write(folder + u'/' + QLatin1String(name), text.toUtf8(), m);
    }
  }

  // A block, sometimes with another block inside.
  QString block(int depth) {
    const bench::Unit& u = pick(p_.blocks);
    if (depth < 2 && below(4) == 0) return u.open + u.body + block(depth + 1) + u'\n' + u.close;
    return u.whole();
  }

  // One fault made from the generators' texts. Kind 0 leaves a loop open and
  // kind 1 is a stray end tag: a page never has both, as the one would close
  // the other.
  QString fault(int kind) { return bench::faultOf(pick(p_.blocks), kind); }

  // An HTML page of about kMeanChars characters, most a good deal smaller.
  QString page(bool& faulty) {
    std::exponential_distribution<double> size(1.0 / double(kMeanChars));
    const qsizetype target = qBound<qsizetype>(1500, qsizetype(size(rng_)), 20 * kMeanChars);
    QString s = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n");
    s += QStringLiteral("<style>\n%1</style>\n").arg(QLatin1String(bench::kCss));
    for (int k = below(4); k >= 0; --k) s += pick(p_.head).whole() + u'\n';
    s += QStringLiteral("<script>\n%1</script>\n</head>\n<body>\n{include=\"head.html\"}\n")
             .arg(QLatin1String(bench::kScript));
    const int faults = below(10) == 0 ? 1 + below(3) : 0;
    std::vector<std::pair<qsizetype, int>> faultAt;  // where, which kind
    for (int k = 0; k < faults; ++k)
      faultAt.push_back({qsizetype(below(int(target))), k == 0 ? below(6) : 2 + below(4)});
    int depth = 0, section = 0;
    while (s.size() < target) {
      if (depth < 4 && below(3) == 0) {
        s += QStringLiteral("<div class=\"box b%1\">\n").arg(section++);
        ++depth;
      } else if (depth > 0 && below(4) == 0) {
        s += QStringLiteral("</div>\n");
        --depth;
      }
      for (auto it = faultAt.begin(); it != faultAt.end();)
        if (it->first <= s.size()) {
          s += fault(it->second) + u'\n';
          it = faultAt.erase(it);
          faulty = true;
        } else {
          ++it;
        }
      s += QStringLiteral("<ul class=\"list\">\n");
      s += below(3) == 0 ? pick(p_.body).whole() : block(0);
      s += QStringLiteral("\n</ul>\n");
      if (below(8) == 0) s += QStringLiteral("<script>\n%1</script>\n").arg(QLatin1String(bench::kScript));
    }
    for (; depth > 0; --depth) s += QStringLiteral("</div>\n");
    for (const auto& f : faultAt) {
      s += fault(f.second) + u'\n';
      faulty = true;
    }
    if (below(2) == 0) s += QStringLiteral("{include=\"left.html\"}\n{include=\"right.html\"}\n");
    s += QStringLiteral("{include=\"footer.html\"}\n</body>\n</html>\n");
    return s;
  }

  const bench::Pieces& p_;
  QString root_;
  QSet<QString> folders_;
  std::mt19937 rng_{20261212};
};

// ---- timing ------------------------------------------------------------------

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Timing {
  double ms = 0;     // wall time
  double cpuMs = 0;  // CPU time of every thread
  double cores() const { return cpuMs / ms; }
};

template <class F>
Timing timed(F&& f) {
  const double cpu0 = cpuSeconds();
  QElapsedTimer t;
  t.start();
  f();
  const double ms = double(t.nsecsElapsed()) / 1e6;
  return {ms, (cpuSeconds() - cpu0) * 1000};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The floor: every file read and decoded, on the threads checkFiles uses.
qint64 readAll(const std::vector<tpl::FileJob>& jobs) {
  const int total = int(jobs.size());
  std::atomic<int> next{0};
  std::atomic<qint64> chars{0};
  auto work = [&] {
    for (int i = next++; i < total; i = next++) {
      QFile f(jobs[size_t(i)].path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      chars += tpl::decodeTemplate(f.readAll()).text.size();
    }
  };
  const int threads = qMin(total, qMax(1, QThread::idealThreadCount()));
  QThreadPool pool;
  pool.setMaxThreadCount(threads);
  for (int t = 0; t < threads; ++t) pool.start(work);
  pool.waitForDone();
  return chars;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int rounds = 5;
  QString keep;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == u"--keep" && i + 1 < argc) keep = QString::fromLocal8Bit(argv[++i]);
    else if (a.toInt() > 0) rounds = a.toInt();
    else {
      std::fprintf(stderr, "usage: bench-check [ROUNDS] [--keep DIR]\n");
      return 2;
    }
  }
  QTemporaryDir temp;
  if (!keep.isEmpty() && QFileInfo::exists(keep)) {
    std::fprintf(stderr, "bench-check: %s is there already\n", qPrintable(keep));
    return 2;
  }
  const QString root = keep.isEmpty() ? temp.path() + QStringLiteral("/templates") : keep;

  QElapsedTimer made;
  made.start();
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
      pieces.blocks.size(), double(made.elapsed()) / 1000);

  QStringList files;
  QString why;
  if (!tpl::templateFiles(root, files, why)) {
    std::fprintf(stderr, "bench-check: %s\n", qPrintable(why));
    return 1;
  }
  std::vector<tpl::FileJob> jobs;
  for (const QString& f : files) jobs.push_back({f, f});

  // Once each beforehand, so that every round finds the files in the cache.
  const qint64 chars = readAll(jobs);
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
    const Timing f = timed([&] { steady = readAll(jobs) == chars && steady; });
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
  if (QFileInfo::exists(QStringLiteral(ZORVAN_TAGS_EXE))) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(ZORVAN_TAGS_EXE), {QStringLiteral("--check"), root});
    p.waitForFinished(-1);
    std::printf("zorvan-tags --check on the tree, once: %.1f ms, exit code %d (%s)\n", double(t.nsecsElapsed()) / 1e6,
                p.exitCode(), p.readAllStandardError().trimmed().constData());
  }
#endif

  const double fm = median(floorMs), cm = median(checkMs), fc = median(floorCpu), cc = median(checkCpu);
  std::printf(
      "CHECK %d files, %.1f MB, %d threads (%d cores): median of %d, floor (read + decode) %.1f ms at %.2f "
      "cores busy, checker %.1f ms at %.2f cores busy, ratio %.2f (target <= 2); CPU time: floor %.1f ms, checker "
      "%.1f ms, ratio %.2f; %d findings%s\n",
      int(jobs.size()), double(tree.bytes) / 1e6, qMin(int(jobs.size()), QThread::idealThreadCount()),
      QThread::idealThreadCount(), rounds, fm, median(floorCores), cm, median(checkCores), cm / fm, fc, cc, cc / fc,
      findings, steady ? ", the same every round" : ", NOT the same every round");
  return steady && findings > 0 && unexpected == 0 ? 0 : 1;
}
