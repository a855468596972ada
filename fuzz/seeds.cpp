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

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2 || !QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: template_seeds FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  int written = 0;
  for (const WrittenText& t : writtenTexts()) {
    QFile f(folder.filePath(QStringLiteral("%1-%2.html").arg(t.generator->row->name).arg(t.second ? 2 : 1)));
    if (!f.open(QIODevice::WriteOnly) || f.write(t.text.toUtf8()) < 0) {
      std::fprintf(stderr, "template_seeds: cannot write %s\n", qPrintable(f.fileName()));
      return 1;
    }
    ++written;
  }
  std::printf("%d seed texts in %s\n", written, argv[1]);
  return written > 0 ? 0 : 1;
}
