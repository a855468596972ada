// Renders the main window on each of its tab pages to PNG files, through the
// offscreen platform, so the window can be looked at without a display.
// Usage: zorvan-pictures [--scale FACTOR] [folder]
//   (default folder: "pictures" beside the program; FACTOR as QT_SCALE_FACTOR)
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "appearance/windows.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--scale") == 0) {
    qputenv("QT_SCALE_FACTOR", argv[2]);
    first = 3;
  }
  QApplication app(argc, argv);
  zt::setupApplication();
  // The pictures show a first start: the user's own choices are neither
  // read nor changed.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  const QString folder = argc > first ? QString::fromLocal8Bit(argv[first])
                                      : QCoreApplication::applicationDirPath() + "/pictures";
  QDir().mkpath(folder);
  zt::MainWindow window;
  window.show();
  auto* tabs = window.findChild<QTabWidget*>("选择夹1");
  int failures = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    const QString file = QString("%1/page%2.png").arg(folder).arg(i);
    if (window.grab().save(file)) std::printf("%s\n", qPrintable(file));
    else ++failures;
  }
  // The two small windows, shown without their modal loop.
  const std::pair<QDialog*, const char*> small[] = {
      {new zt::PathExampleWindow(&window), "path-example"}, {new zt::AboutWindow(&window), "about"}};
  for (auto [dialog, name] : small) {
    dialog->show();
    QApplication::processEvents();
    const QString file = QString("%1/%2.png").arg(folder, name);
    if (dialog->grab().save(file)) std::printf("%s\n", qPrintable(file));
    else ++failures;
    delete dialog;
  }
  return failures ? 1 : 0;
}
