// Renders the main window on each of its tab pages to PNG files, through the
// offscreen platform, so the window can be looked at without a display.
// Usage: zorvan-pictures [--scale FACTOR] [folder]
//   (default folder: "pictures" beside the program; FACTOR as QT_SCALE_FACTOR)
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <cstdio>
#include <cstring>

#include "gui/finder.h"
#include "gui/mainwindow.h"
#include "gui/windows.h"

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
  const QString folder =
      argc > first ? QString::fromLocal8Bit(argv[first]) : QCoreApplication::applicationDirPath() + "/pictures";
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
  const std::pair<QDialog*, const char*> small[] = {{new zt::PathExampleWindow(&window), "path-example"},
                                                    {new zt::AboutWindow(&window), "about"}};
  for (auto [dialog, name] : small) {
    dialog->show();
    QApplication::processEvents();
    const QString file = QString("%1/%2.png").arg(folder, name);
    if (dialog->grab().save(file)) std::printf("%s\n", qPrintable(file));
    else ++failures;
    delete dialog;
  }
  // The finder with a query, and the tooltip of a radio button.
  auto save = [&](QWidget* w, const char* name) {
    const QString file = QString("%1/%2.png").arg(folder, name);
    if (w && w->grab().save(file)) std::printf("%s\n", qPrintable(file));
    else ++failures;
  };
  tabs->setCurrentIndex(0);
  zt::Finder* finder = window.openFinder();
  finder->findChild<QLineEdit*>("finderQuery")->setText(QStringLiteral("litpic"));
  QApplication::processEvents();
  save(finder, "finder");
  finder->close();
  QWidget* radio = window.control(QStringLiteral("单选框13"));
  QToolTip::showText(radio->mapToGlobal(QPoint(4, 20)), radio->toolTip(), radio);
  QApplication::processEvents();
  QWidget* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  save(tip, "tooltip");
  return failures ? 1 : 0;
}
