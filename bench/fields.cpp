// The small fields at their limit: every page switch and every click of the
// real main window with every one-line field holding 4,096 characters,
// beside the floor, the same window with its fields as it starts (run in
// this process first); a keystroke into a field; the CPU time the cursor's
// blinking takes in an idle window. For comparison, page switches, a
// keystroke and blinking with 100,000 characters a field, what the fields
// took before they had a limit. Each action is followed by the event
// processing that paints its result.
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "gui/fieldfilters.h"
#include "gui/mainwindow.h"

namespace {

constexpr int kRuns = 5;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double timeMedianMs(F&& f, int runs = kRuns) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    f();
    QApplication::processEvents();
    t.push_back(timer.nsecsElapsed() / 1e6);
  }
  return median(t);
}

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Closes any dialog (message boxes, the small windows) at once.
struct BoxCloser : QObject {
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* box = qobject_cast<QDialog*>(o)) QTimer::singleShot(0, box, &QDialog::reject);
    return false;
  }
};

// Swallows the file manager the kit buttons would open.
class NoFileManager : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl&) {}
};

// Brings every tab page holding w to the front.
void reveal(QWidget* target) {
  for (QWidget* w = target; w; w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
      if (const int i = tabs->indexOf(w); i >= 0) tabs->setCurrentIndex(i);
}

struct Slowest {
  double ms = 0;
  QString what;
  void take(double t, const QString& w) {
    if (t > ms) ms = t, what = w;
  }
};

struct Figures {
  Slowest page, click;
  double key = 0, fullKey = 0, blink = 0;
};

class Bench {
 public:
  Bench() {
    window_.show();
    window_.finishBuilding();
    QApplication::setActiveWindow(&window_);
    QApplication::processEvents();
    tabs_ = window_.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    for (QLineEdit* e : window_.findChildren<QLineEdit*>()) {
      fields_ << e;
      initial_ << e->text();
    }
    for (QAbstractButton* b : window_.findChildren<QAbstractButton*>())
      if (!b->objectName().isEmpty()) buttons_ << b;
    typed_ = window_.findChild<QLineEdit*>(QStringLiteral("编辑框3"));
  }

  int fieldCount() const { return int(fields_.size()); }
  int buttonCount() const { return int(buttons_.size()); }

  // Every field holds n characters (the window's own texts when n < 0).
  void fill(qsizetype n) {
    const QString unit = QStringLiteral("标签abc123");
    for (int i = 0; i < fields_.size(); ++i) {
      QString t = n < 0 ? initial_[i] : unit.repeated(n / unit.size() + 1).left(n);
      fields_[i]->setText(t);
      fields_[i]->setCursorPosition(0);
    }
    QApplication::processEvents();
  }

  Figures measure(bool clicks) {
    Figures f;
    for (int i = 0; i < tabs_->count(); ++i) {
      const int other = (i + 1) % tabs_->count();
      std::vector<double> t;
      for (int r = 0; r < kRuns; ++r) {
        tabs_->setCurrentIndex(other);
        QApplication::processEvents();
        t.push_back(timeMedianMs([&] { tabs_->setCurrentIndex(i); }, 1));
      }
      f.page.take(median(t), tabs_->tabText(i));
    }
    if (clicks)
      for (QAbstractButton* b : buttons_) {
        reveal(b);
        QApplication::processEvents();
        f.click.take(timeMedianMs([&] { b->click(); }), b->objectName());
      }
    // A keystroke into a field one short of its limit (or of 100,000), and
    // into the same field full.
    reveal(typed_);
    QApplication::setActiveWindow(&window_);
    typed_->setFocus();
    const QString text = typed_->text();
    std::vector<double> t;
    for (int r = 0; r < kRuns; ++r) {
      typed_->setText(text.left(text.size() - 1));
      typed_->end(false);
      QApplication::processEvents();
      t.push_back(timeMedianMs([&] { QTest::keyClick(typed_, Qt::Key_A); }, 1));
    }
    f.key = median(t);
    typed_->end(false);
    f.fullKey = timeMedianMs([&] { QTest::keyClick(typed_, Qt::Key_A); });
    f.blink = blinkCpu();
    return f;
  }

 private:
  // Share of one core the idle window takes while the cursor blinks in
  // the typed field, over three seconds.
  double blinkCpu() {
    QApplication::setActiveWindow(&window_);
    typed_->setFocus();
    QApplication::processEvents();
    if (!typed_->hasFocus()) std::fprintf(stderr, "the typed field has no focus: no blinking\n");
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(3000);
    return 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
  }

  zt::MainWindow window_;
  QTabWidget* tabs_ = nullptr;
  QList<QLineEdit*> fields_;
  QStringList initial_;
  QList<QAbstractButton*> buttons_;
  QLineEdit* typed_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  // The kit buttons write into the download folder: a home of our own.
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
  QApplication app(argc, argv);
  zt::setupApplication();
  NoFileManager noFileManager;
  QDesktopServices::setUrlHandler("file", &noFileManager, "open");
  BoxCloser closer;
  app.installEventFilter(&closer);

  {
    Bench bench;
    bench.fill(-1);
    bench.measure(true);  // warm-up: fonts, styles, first layouts
    const Figures floor = bench.measure(true);
    bench.fill(zt::kFieldLimit);
    const Figures limit = bench.measure(true);
    bench.fill(100000);
    const Figures unlimited = bench.measure(false);

    std::printf("fields: %d one-line fields, %d buttons; median of %d, ms\n", bench.fieldCount(), bench.buttonCount(),
                kRuns);
    std::printf("  %-24s %12s %12s %12s\n", "", "as started", "at 4096", "at 100000");
    std::printf("  %-24s %12.2f %12.2f %12.2f   slowest page at 4096: %s\n", "slowest page switch", floor.page.ms,
                limit.page.ms, unlimited.page.ms, qPrintable(limit.page.what));
    std::printf("  %-24s %12.2f %12.2f %12s   slowest control at 4096: %s\n", "slowest click", floor.click.ms,
                limit.click.ms, "-", qPrintable(limit.click.what));
    std::printf("  %-24s %12.2f %12.2f %12.2f\n", "keystroke", floor.key, limit.key, unlimited.key);
    std::printf("  %-24s %12.2f %12.2f %12.2f\n", "keystroke into a full one", floor.fullKey, limit.fullKey,
                unlimited.fullKey);
    std::printf("  %-24s %11.1f%% %11.1f%% %11.1f%%\n", "idle CPU, cursor blinking", floor.blink, limit.blink,
                unlimited.blink);
    const double worst = std::max({limit.page.ms, limit.click.ms, limit.key, limit.fullKey});
    std::printf(
        "FIELDS at_limit: page=%.2f ms click=%.2f ms key=%.2f ms blink=%.1f%%; floor: page=%.2f "
        "click=%.2f; worst=%.2f ms (target <= 100 ms: %s)\n",
        limit.page.ms, limit.click.ms, limit.key, limit.blink, floor.page.ms, floor.click.ms, worst,
        worst <= 100 ? "met" : "missed");
  }
  QDesktopServices::unsetUrlHandler("file");
  return 0;
}

#include "fields.moc"
