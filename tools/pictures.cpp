// Renders the main window on each of its tab pages to PNG files, through the
// offscreen platform, so the window can be looked at without a display.
// Usage: zorvan-pictures [--scale FACTOR] [folder]
//   (default folder: "pictures" beside the program; FACTOR as QT_SCALE_FACTOR)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolTip>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>

#include "gui/finder.h"
#include "gui/mainwindow.h"
#include "gui/templatecheck.h"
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
  QToolTip::hideText();
  // The template check with a few findings, the second one chosen.
  QTemporaryDir templates;
  auto put = [&](const char* name, const QByteArray& bytes) {
    QFile f(templates.filePath(QString::fromUtf8(name)));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  };
  put("index.html",
      "<html>\n<head>{include=\"head.html\"}</head>\n<body>\n<ul>\n{loop table=\"artcle\" limit=\"10\"}\n"
      "<li><a href=\"{$v['url']}\">{$v['title']}</a></li>\n</ul>\n</body>\n</html>\n");
  put("list.html", "{foreach $lists as $v}\n<p>{$v['title']}</p>\n{/loop}\n");
  zt::TemplateCheck* check = window.openTemplateCheck();
  check->check(templates.path());
  for (int i = 0; i < 500 && check->findChild<QTreeWidget*>("checkResults")->topLevelItemCount() == 0; ++i) {
    QApplication::processEvents();
    QThread::msleep(2);
  }
  auto* results = check->findChild<QTreeWidget*>("checkResults");
  if (results->topLevelItemCount() > 1) results->setCurrentItem(results->topLevelItem(1));
  QApplication::processEvents();
  save(check, "template-check");
  return failures ? 1 : 0;
}
