#pragma once
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/pagetable.h"
#include "core/windowcommands.h"
#include "gui/windowoutput.h"

class QLabel;
class QMenu;
class QTimer;
class QTabWidget;

namespace zt {

struct Clipboard;
class ExactTextEdit;
class Finder;
class RecentOutputs;
class TemplateCheck;
class WidgetValues;
struct Generator;

// The main window: the output frame, the menus and the seven tab pages.
class MainWindow : public QMainWindow, public WindowCommands {
  Q_OBJECT
 public:
  // clipboard: where publish puts its texts; the system clipboard when null.
  explicit MainWindow(Clipboard* clipboard = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  WindowOutput& output() { return *out_; }
  // Builds what the first frame does not show: the menus' entries, the
  // pages not built yet, tooltips and Tab order. The page shown first is
  // built with the window; the others when first shown. Called once the
  // window has painted, or at once by those who need everything.
  void finishBuilding();
  QWidget* control(const QString& name) const { return controls_.value(name); }

  // "查找生成器…": shows the finder, made on first use.
  Finder* openFinder();
  // "检查模板…": shows the template check, made on first use.
  TemplateCheck* openTemplateCheck();
  // What the finder's Enter does: a radio button publishes as clicked; a
  // "生成" button's page turns to the front with the focus in its first input.
  void take(const Generator& g);
  // The recent outputs, read from their store on first use.
  RecentOutputs& recent();

  static const QString kChatAddress;

  // What the few controls that do more than publish ask of the window.
  void turnTab(const std::string& tabs, int index) override;
  void showPathExample() override;
  void exportKit(const Kit& kit) override;

 private:
  void buildFrame();
  void buildMenus();
  void fillMenus();
  void addProgramEntries(QMenu* program);
  void record(const std::string& text);
  void fillRecentMenu();
  void addDesktopMenus(QMenu* program);
  void setUnixBreaks(bool on);
  void buildPage(int index);
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  std::unique_ptr<Clipboard> ownClipboard_;
  Clipboard* clipboard_;
  ExactTextEdit* box_ = nullptr;
  QLabel* status_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::unique_ptr<WindowOutput> out_;
  QHash<QString, QWidget*> controls_;
  // How far each page is built, by tab index. A handler reads only controls
  // of its own page, which is built by the time the user can click it.
  enum class Built { Nothing, Controls, Whole };
  std::vector<Built> built_;
  bool finished_ = false;  // finishBuilding has run
  bool idleBuildQueued_ = false;
  QMenu* program_ = nullptr;
  QMenu* help_ = nullptr;
  std::unique_ptr<WidgetValues> inputs_;
  Finder* finder_ = nullptr;
  TemplateCheck* templateCheck_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  std::unique_ptr<RecentOutputs> recent_;
  QTimer* saveTimer_ = nullptr;
};

// Application-wide settings shared by the program, the tests and the
// pictures tool: the 12 px CJK font the window was laid out for, and the
// names QSettings files the user's choices under.
void setupApplication();

// Where the window keeps its recent outputs: recent-outputs.json in the
// application's data folder.
QString recentOutputsPath();

// What the window remembers between runs (QSettings keys).
extern const QString kSettingPage;        // the tab page it was closed on
extern const QString kSettingLineBreaks;  // "unix", or anything else for as stored

}  // namespace zt
