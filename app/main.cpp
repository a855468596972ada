// With no argument the window opens; with arguments the command line runs,
// without a window or a display.
#include <QApplication>

#include "core/cli.h"
#include "gui/mainwindow.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    QCoreApplication app(argc, argv);
    QByteArray out, err;
    // From argv itself: arguments() would have turned bytes that are no
    // UTF-8 into U+FFFD.
    const int code = zt::runCommandLine(argc, argv, out, err);
    return zt::deliver(code, out, err, stdout, stderr);
  }
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorvan-tags"));
  zt::setupApplication();
  zt::MainWindow window;
  window.show();
  return app.exec();
}
