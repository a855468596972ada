// Start-up, in-process: from main() (the libraries loaded) to the window's
// first update request (built and laid out, nothing painted yet) and to the
// end of its first painted frame. Prints "<ms to the update request> <ms to
// the painted frame> <peak resident kB at the frame>" and exits; with
// --stay it keeps the window open instead (the floors of the measurement
// under X). Built twice: bench-startup with the program, bench-floor with
// Qt alone (the floors only), so that a floor loads no more than Qt.
//   bench-startup app        the program's own window
//   bench-startup texts      prints the texts the program's first frame
//                            shows, with their places, for "floor text"
//   bench-floor floor        the fair floor: a main window with a tab control
//                            of seven pages with the program's tab captions, a
//                            label and a status bar text, in the program's font
//   bench-floor text FILE    the fair floor, and as labels at their places the
//                            texts of FILE: what the first frame shows drawn
//                            with no machinery of the program's
//   bench-floor glyphs FILE  the fair floor, and the texts of FILE drawn at
//                            their places by one widget with one painter: the
//                            glyphs alone, with no widget per text
//   bench-floor bare         a main window with a tab control of seven empty pages
#include <sys/resource.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QWindow>
#include <cstdio>
#include <cstring>

#ifndef ZORVAN_FLOOR_ONLY
#include "gui/mainwindow.h"
#endif

namespace {

QElapsedTimer gClock;

// Ends the run once the window's first frame is painted and flushed, that
// is once the window system's first expose that painted the window has
// been handled (painting and flushing happen within it). The window's
// first update request comes before that, with nothing painted yet.
class Probe final : public QApplication {
 public:
  using QApplication::QApplication;
  QWidget* window = nullptr;
  bool stay = false;
  bool notify(QObject* receiver, QEvent* event) override {
    const bool update = receiver == window && event->type() == QEvent::UpdateRequest;
    const bool expose =
        window && event->type() == QEvent::Expose && receiver == static_cast<QObject*>(window->windowHandle());
    if (receiver == window && event->type() == QEvent::Paint) painted_ = true;
    const bool result = QApplication::notify(receiver, event);
    if (update && updated_ < 0) updated_ = gClock.nsecsElapsed() / 1e6;
    if (expose && painted_ && !stay) {
      const double ms = gClock.nsecsElapsed() / 1e6;
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("%.2f %.2f %ld\n", updated_ < 0 ? ms : updated_, ms, usage.ru_maxrss);
      std::fflush(stdout);
      std::_Exit(0);
    }
    return result;
  }

 private:
  bool painted_ = false;
  double updated_ = -1;
};

// Draws texts at their places, left and vertically centred as a label does.
class TextLayer final : public QWidget {
 public:
  TextLayer(QList<std::pair<QRect, QString>> texts, QWidget* parent) : QWidget(parent), texts_(std::move(texts)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (const auto& [r, t] : texts_) painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, t);
  }

 private:
  QList<std::pair<QRect, QString>> texts_;
};

const char* const kCaptions[] = {"首页调用", "系统调用", "其他调用", "列表页", "内容页 ", "网站特效", "使用说明"};

#ifndef ZORVAN_FLOOR_ONLY
// The texts of the shown window's visible controls, one a line: x, y,
// width, height (in the window) and the text, tab-separated.
void printTexts(QWidget* window) {
  QTextStream out(stdout);
  const auto line = [&](QWidget* w, const QString& text) {
    if (text.isEmpty() || !w->isVisible()) return;
    const QRect r(w->mapTo(window, QPoint()), w->size());
    QString t = text;
    t.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    out << r.x() << '\t' << r.y() << '\t' << r.width() << '\t' << r.height() << '\t' << t << '\n';
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (auto* l = qobject_cast<QLabel*>(w)) line(l, l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) line(b, b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) line(g, g->title());
    else if (auto* c = qobject_cast<QComboBox*>(w)) line(c, c->currentText());
    else if (auto* e = qobject_cast<QLineEdit*>(w)) line(e, e->text());
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  gClock.start();
  const char* mode = argc > 1 ? argv[1] : "app";
  Probe app(argc, argv);
  app.stay = argc > 2 && !std::strcmp(argv[argc - 1], "--stay");
#ifndef ZORVAN_FLOOR_ONLY
  if (!std::strcmp(mode, "app") || !std::strcmp(mode, "texts")) {
    zt::setupApplication();
    auto* window = new zt::MainWindow;
    if (!std::strcmp(mode, "texts")) {
      window->show();
      printTexts(window);
      return 0;
    }
    app.window = window;
    window->show();
    return app.exec();
  }
#endif
  const bool bare = !std::strcmp(mode, "bare");
  if (!bare) {
    // The program's font, without the rest of its set-up.
    QFont font;
    font.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    QApplication::setFont(font);
  }
  auto* window = new QMainWindow;
  window->setWindowTitle(bare ? QStringLiteral("Bare benchmark window") : QStringLiteral("Fair benchmark window"));
  auto* tabs = new QTabWidget;
  for (const char* c : kCaptions) tabs->addTab(new QWidget, bare ? QString() : QString::fromUtf8(c));
  if (!bare) {
    new QLabel(QStringLiteral("输出标签："), tabs->widget(0));
    window->setStatusBar(new QStatusBar);
    window->statusBar()->showMessage(QStringLiteral(" 温馨提示"));
  }
  window->setCentralWidget(tabs);
  const bool glyphs = !std::strcmp(mode, "glyphs");
  if ((glyphs || !std::strcmp(mode, "text")) && argc > 2) {
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 1;
    }
    QTextStream in(&file);
    QList<std::pair<QRect, QString>> texts;
    for (QString line; in.readLineInto(&line);) {
      const QStringList f = line.split(u'\t');
      if (f.size() < 5) continue;
      texts.append({QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()), f.mid(4).join(u' ')});
    }
    // The texts on a layer over the window: a label each, or all drawn by
    // the layer itself.
    auto* layer = glyphs ? static_cast<QWidget*>(new TextLayer(texts, window)) : new QWidget(window);
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setGeometry(0, 0, 506, 618);
    if (!glyphs) {
      for (const auto& [r, t] : texts) {
        auto* l = new QLabel(t, layer);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(r);
      }
    }
  }
  window->resize(506, 618);
  app.window = window;
  window->show();
  return app.exec();
}
