// The main window under test: built on the offscreen platform with a
// clipboard that can be told to refuse, controls found by objectName,
// clicked and typed into with QTest.
#pragma once
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "core/output.h"
#include "gui/clipboard.h"
#include "gui/exacttextedit.h"
#include "gui/mainwindow.h"
#include "gui/qtext.h"
#include "stdtext.h"

// Every window test keeps its data and settings (recent outputs, QSettings)
// in a folder of its own, removed when it ends, never in the user's home.
inline QTemporaryDir gTestHome;
inline const bool gTestHomeSet = [] {
  qputenv("XDG_DATA_HOME", (gTestHome.path() + "/data").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (gTestHome.path() + "/config").toLocal8Bit());
  return true;
}();

// A text of the window (QString) or of the engine (UTF-8), as QString.
inline QString qtext(const QString& text) { return text; }
inline QString qtext(const std::string& text) { return zt::qs(text); }

// Where the window keeps its recent outputs: the application's data folder.
inline QString recentStorePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recent-outputs.json");
}

// Takes what the program writes to standard error from now until
// finish(): the engine's notes go there, not through Qt's messages.
class StandardError {
 public:
  StandardError() {
    if (!file_.open()) qFatal("no temporary file for standard error");
    flush();
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_.handle(), STDERR_FILENO);
  }
  ~StandardError() { restore(); }
  StandardError(const StandardError&) = delete;
  StandardError& operator=(const StandardError&) = delete;

  // Gives standard error back and returns what was written to it.
  QString finish() {
    restore();
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
  }

 private:
  static void flush() {
    std::cerr.flush();
    std::fflush(stderr);
  }
  void restore() {
    if (saved_ < 0) return;
    flush();
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_ = -1;
};

// Types text key by key; unlike QTest::keyClicks it also types characters
// that have no key of their own (Chinese, full-width punctuation).
inline void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) QTest::keyClick(w, c.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Passes texts on to the system clipboard unless told to refuse.
struct FakeClipboard final : zt::Clipboard {
  bool refuse = false;
  int puts = 0;
  bool put(const QString& text) override {
    ++puts;
    return !refuse && system.put(text);
  }
  zt::SystemClipboard system;
};

// Points QSettings at a folder of the test's own and empties it, so that a
// window under test reads neither the user's choices nor an earlier test's.
inline void freshSettings() {
  static QTemporaryDir dir;
  for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, dir.path());
  QSettings().clear();
}
struct FreshSettings {
  FreshSettings() { freshSettings(); }
};

struct SeenMessage;

struct Window : FreshSettings {
  FakeClipboard clip;
  zt::MainWindow w{&clip};

  Window() {
    QGuiApplication::clipboard()->setText(QStringLiteral("<before>"));
    w.show();
    w.finishBuilding();
    QApplication::setActiveWindow(&w);
  }

  template <class T = QWidget>
  T* find(const QString& name) const {
    const auto all = w.findChildren<T*>(name);
    if (all.size() != 1) qFatal("%lld controls named %s", qlonglong(all.size()), qPrintable(name));
    return all.first();
  }

  // Brings every tab page that holds the control to the front.
  void reveal(QWidget* target) const {
    for (QWidget* at = target; at; at = at->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(at->parentWidget() ? at->parentWidget()->parentWidget() : nullptr)) {
        const int i = tabs->indexOf(at);
        if (i >= 0) tabs->setCurrentIndex(i);
      }
    }
  }

  void click(const QString& name) const {
    auto* b = find<QAbstractButton>(name);
    reveal(b);
    // Radio buttons and check boxes react on their indicator; push buttons anywhere.
    const QPoint at = qobject_cast<QPushButton*>(b) ? b->rect().center() : QPoint(6, b->height() / 2);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
  }

  void type(const QString& name, const QString& text) const {
    QWidget* e = find(name);
    reveal(e);
    e->setFocus();
    typeText(e, text);
  }

  void setText(const QString& name, const QString& text) const { find<QLineEdit>(name)->setText(text); }
  void choose(const QString& name, int index) const { find<QComboBox>(name)->setCurrentIndex(index); }
  void tick(const QString& name, bool on) const { find<QAbstractButton>(name)->setChecked(on); }

  QString box() const { return find<zt::ExactTextEdit>(QStringLiteral("编辑框1"))->exactText(); }
  QString status() const { return find<QLabel>(QStringLiteral("状态条1_1"))->text(); }
  static QString clipboard() { return QGuiApplication::clipboard()->text(); }
  // The window's output, as a generator uses it.
  void publish(const QString& text) { w.output().publish(zt::ss(text)); }
  void quietPublish(const QString& text) { w.output().quietPublish(zt::ss(text)); }
  void setStatus(const QString& text) { w.output().setStatus(zt::ss(text)); }
  void warn(const QString& field, const QString& text) { w.output().warn(zt::ss(field), zt::ss(text)); }

  // Runs action with the window's warnings answered through its output
  // rather than a modal box; records the warning, the input it named and
  // where the focus was. A test that wants to see a warning uses this;
  // expectMessage is for the modal box itself.
  inline SeenMessage warned(const std::function<void()>& action);
};

// Stands in for the browser and the file manager: give it to
// QDesktopServices::setUrlHandler and it keeps the addresses it was asked
// to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Runs action, which is expected to open a modal message box; records the
// box's title, text and icon and closes it with OK.
struct SeenMessage {
  bool shown = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;  // the box's buttons
  QString field;                         // through the output: the input the warning named
  QWidget* focus = nullptr;              // the main window's focus widget while the box was up
};

inline SeenMessage expectMessage(const std::function<void()>& action) {
  SeenMessage seen;
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.shown = true;
      seen.title = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      seen.buttons = box->standardButtons();
      seen.focus = box->parentWidget() ? box->parentWidget()->window()->focusWidget() : nullptr;
      box->button(QMessageBox::Ok)->click();
    }
  });
  timer->start();
  action();
  delete timer;
  return seen;
}

inline SeenMessage Window::warned(const std::function<void()>& action) {
  SeenMessage seen;
  w.output().answerWarnings([&](const auto& field, const auto& text) {
    seen.shown = true;
    seen.field = qtext(field);
    seen.text = qtext(text);
    seen.focus = w.focusWidget();
  });
  action();
  w.output().answerWarnings(nullptr);
  return seen;
}
