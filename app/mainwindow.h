#pragma once
#include <QHash>
#include <QMainWindow>
#include <memory>
#include <vector>

#include "app/page.h"
#include "app/windowoutput.h"

class QLabel;
class QMenu;
class QTabWidget;

namespace zt {

struct Clipboard;
class OutputBox;

// The main window: the output frame, the menus and the seven tab pages.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // clipboard: where publish puts its texts; the system clipboard when null.
  explicit MainWindow(Clipboard* clipboard = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  WindowOutput& output() { return *out_; }
  // Builds the controls of the pages not built yet. Page 0 is built with the
  // window; the others when first shown or once the window has painted.
  void buildAllPages();
  QWidget* control(const QString& name) const { return controls_.value(name); }

  static const QString kChatAddress;

 private:
  void buildFrame();
  void buildMenus();
  void addDesktopMenus(QMenu* program);
  void setUnixBreaks(bool on);
  void buildPage(int index);
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  std::unique_ptr<Clipboard> ownClipboard_;
  Clipboard* clipboard_;
  OutputBox* box_ = nullptr;
  QLabel* status_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::unique_ptr<WindowOutput> out_;
  QHash<QString, QWidget*> controls_;
  // Whether each page is still to be built, by tab index. A handler reads
  // only controls of its own page, which is built by the time the user can
  // click it.
  std::vector<bool> pending_;
  bool idleBuildQueued_ = false;
};

// Application-wide settings shared by the program, the tests and the
// pictures tool: the 12 px CJK font the window was laid out for, and the
// names QSettings files the user's choices under.
void setupApplication();

// What the window remembers between runs (QSettings keys).
extern const QString kSettingPage;        // the tab page it was closed on
extern const QString kSettingLineBreaks;  // "unix", or anything else for as stored

}  // namespace zt
