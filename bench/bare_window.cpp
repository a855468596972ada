// The floors for start-up and memory under X: a main window with a tab
// control of seven pages. With --captions, the fair floor: the program's
// seven tab captions, a label and a status bar text, in the program's font.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool captions = argc > 1 && !std::strcmp(argv[1], "--captions");
  if (captions) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    QApplication::setFont(font);
  }
  const char* const names[] = {"首页调用", "系统调用", "其他调用", "列表页", "内容页 ", "网站特效", "使用说明"};
  QMainWindow window;
  window.setWindowTitle(captions ? QStringLiteral("Fair benchmark window") : QStringLiteral("Bare benchmark window"));
  auto* tabs = new QTabWidget;
  for (const char* n : names) tabs->addTab(new QWidget, captions ? QString::fromUtf8(n) : QString());
  if (captions) {
    new QLabel(QStringLiteral("输出标签："), tabs->widget(0));
    window.setStatusBar(new QStatusBar);
    window.statusBar()->showMessage(QStringLiteral(" 温馨提示"));
  }
  window.setCentralWidget(tabs);
  window.resize(506, 618);
  window.show();
  return app.exec();
}
