// With no argument the window opens; with arguments the command line runs,
// without a window, a display or any Qt application object.
#include <QApplication>

#include "core/cli.h"
#include "core/platform.h"
#include "gui/mainwindow.h"

int main(int argc, char** argv) {
  // The arguments' own bytes, not QCoreApplication::arguments(): a byte
  // that is no UTF-8 is refused rather than turned into U+FFFD.
  if (argc > 1) return zt::runProgram(zt::programArguments(argc, argv));
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorvan-tags"));
  zt::setupApplication();
  zt::MainWindow window;
  window.show();
  return app.exec();
}
