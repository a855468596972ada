// Writes the seed texts of the fuzz target: what every generator publishes,
// with the inputs as a window starts and with a second set of valid inputs,
// one file each, into the folder given.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/catalog.h"
#include "core/headless.h"

using namespace zt;

namespace {

QString validValue(const Row& r) {
  switch (r.kind) {
    case Kind::Edit: return (r.flags & kInteger) ? QStringLiteral("12") : QStringLiteral("art");
    case Kind::Check: return r.initial ? QStringLiteral("0") : QStringLiteral("1");
    case Kind::Combo: return QString::number(r.items.size() - 1);
    default: return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2 || !QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: template_seeds FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  int written = 0;
  for (const Generator& g : generators())
    for (bool second : {false, true}) {
      const PageSpec& page = pages()[g.page];
      PageValues values(page);
      if (second) {
        if (g.row->onClick.reads.empty()) continue;
        for (const QString& name : g.row->onClick.readNames()) {
          const Row* r = findRow(page, name);
          values.set(*r, validValue(*r));
        }
      }
      const Outcome o = runGenerator(g, values);
      if (o.box.isEmpty()) continue;
      QFile f(folder.filePath(QStringLiteral("%1-%2.html").arg(g.row->name).arg(second ? 2 : 1)));
      if (!f.open(QIODevice::WriteOnly) || f.write(o.box.toUtf8()) < 0) {
        std::fprintf(stderr, "template_seeds: cannot write %s\n", qPrintable(f.fileName()));
        return 1;
      }
      ++written;
    }
  std::printf("%d seed texts in %s\n", written, argv[1]);
  return written > 0 ? 0 : 1;
}
