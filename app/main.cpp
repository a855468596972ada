// With no argument the window opens; with arguments the command line runs,
// without a window or a display.
#include <QApplication>
#include <cstdio>

#include "app/cli.h"
#include "app/mainwindow.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    QCoreApplication app(argc, argv);
    QByteArray out, err;
    const int code = zt::runCommandLine(QCoreApplication::arguments(), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? code : 2;
  }
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorvan-tags"));
  zt::setupApplication();
  zt::MainWindow window;
  window.show();
  return app.exec();
}
