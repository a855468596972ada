// Start-up to the first painted frame, in-process: from main() (the
// libraries loaded) to the end of the window's first backing-store flush.
// Prints "<ms> <peak resident kB>" and exits; with --stay it keeps the
// window open instead (the floors of the measurement under X). Built twice:
// bench-startup with the program, bench-floor with Qt alone (the floors
// only), so that a floor loads no more than Qt.
//   bench-startup app      the program's own window
//   bench-startup floor    the fair floor: a main window with a tab control
//                          of seven pages with the program's tab captions, a
//                          label and a status bar text, in the program's font
//   bench-startup bare     a main window with a tab control of seven empty pages
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#ifndef ZORVAN_FLOOR_ONLY
#include "app/mainwindow.h"
#endif

namespace {

QElapsedTimer gClock;

// Ends the run once the first update of the top-level window is through.
class Probe final : public QApplication {
 public:
  using QApplication::QApplication;
  QWidget* window = nullptr;
  bool stay = false;
  bool notify(QObject* receiver, QEvent* event) override {
    const bool first = receiver == window && event->type() == QEvent::UpdateRequest;
    const bool result = QApplication::notify(receiver, event);
    if (first && !stay) {
      const double ms = gClock.nsecsElapsed() / 1e6;
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("%.2f %ld\n", ms, usage.ru_maxrss);
      std::fflush(stdout);
      std::_Exit(0);
    }
    return result;
  }
};

const char* const kCaptions[] = {"首页调用", "系统调用", "其他调用", "列表页", "内容页 ", "网站特效", "使用说明"};

}  // namespace

int main(int argc, char** argv) {
  gClock.start();
  const char* mode = argc > 1 ? argv[1] : "app";
  Probe app(argc, argv);
  app.stay = argc > 2 && !std::strcmp(argv[argc - 1], "--stay");
#ifndef ZORVAN_FLOOR_ONLY
  if (!std::strcmp(mode, "app")) {
    zt::setupApplication();
    // "app plain": the same window without its style sheet, to tell what
    // the sheet costs.
    if (argc > 2 && !std::strcmp(argv[2], "plain")) app.setStyleSheet(QString());
    auto* window = new zt::MainWindow;
    app.window = window;
    window->show();
    return app.exec();
  }
#endif
  const bool captions = !std::strcmp(mode, "floor");
  if (captions) {
    // The program's font, without the rest of its set-up.
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    QApplication::setFont(font);
  }
  auto* window = new QMainWindow;
  window->setWindowTitle(captions ? QStringLiteral("Fair benchmark window") : QStringLiteral("Bare benchmark window"));
  auto* tabs = new QTabWidget;
  for (const char* c : kCaptions) tabs->addTab(new QWidget, captions ? QString::fromUtf8(c) : QString());
  if (captions) {
    new QLabel(QStringLiteral("输出标签："), tabs->widget(0));
    window->setStatusBar(new QStatusBar);
    window->statusBar()->showMessage(QStringLiteral(" 温馨提示"));
  }
  window->setCentralWidget(tabs);
  window->resize(506, 618);
  app.window = window;
  window->show();
  return app.exec();
}
