#include "gui/mainwindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <tuple>

#include "core/catalog.h"
#include "core/recent.h"
#include "gui/builder.h"
#include "gui/clipboard.h"
#include "gui/exacttextedit.h"
#include "gui/finder.h"
#include "gui/kits/kits.h"
#include "gui/pictures.h"
#include "gui/qtext.h"
#include "gui/skin/style.h"
#include "gui/skin/theme.h"
#include "gui/templatecheck.h"
#include "gui/windows.h"

namespace zt {

const QString MainWindow::kChatAddress = QStringLiteral("http://wpa.qq.com/msgrd?v=3&uin=555000123&site=qq&menu=yes");

const QString kSettingPage = QStringLiteral("window/page");
const QString kSettingLineBreaks = QStringLiteral("output/lineBreaks");

QString recentOutputsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recent-outputs.json");
}

void setupApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("zorvan-tags"));
  QCoreApplication::setApplicationName(QStringLiteral("zorvan-tags"));
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback"),
                    QStringLiteral("sans-serif")});
  font.setPixelSize(12);
  QApplication::setFont(font);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(embeddedPicture(QStringLiteral("icon.png")))));
  applySkin(kStartTheme);
}

MainWindow::MainWindow(Clipboard* clipboard, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      clipboard_(clipboard) {
  if (!clipboard_) {
    ownClipboard_ = std::make_unique<SystemClipboard>();
    clipboard_ = ownClipboard_.get();
  }
  setObjectName(QStringLiteral("主窗口"));
  setWindowTitle(QStringLiteral("Zorvan标签生成器"));
  buildFrame();
  buildMenus();

  resize(506, 618);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() {
  if (saveTimer_ && saveTimer_->isActive()) recent().save();
}

void MainWindow::buildFrame() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("clientArea"));
  setCentralWidget(central);

  auto* frame = new QGroupBox(QStringLiteral("Zorvan标签生成器"), central);
  frame->setObjectName(QStringLiteral("分组框1"));
  frame->setGeometry(0, 1, 504, 567);
  controls_.insert(frame->objectName(), frame);

  auto* caption = new QLabel(QStringLiteral("输出标签："), frame);
  caption->setObjectName(QStringLiteral("标签1"));
  caption->setGeometry(6, 31, 56, 24);

  box_ = new ExactTextEdit(frame);
  box_->setObjectName(QStringLiteral("编辑框1"));
  box_->setGeometry(73, 16, 335, 48);
  // Named by its label, not by the frame's title that screen readers would
  // read otherwise.
  box_->setAccessibleName(QStringLiteral("输出标签"));
  caption->setBuddy(box_);

  auto* copy = new QPushButton(QStringLiteral("复制标签"), frame);
  copy->setObjectName(QStringLiteral("按钮1"));
  copy->setGeometry(423, 17, 64, 20);
  copy->setAutoDefault(false);

  auto* clear = new QPushButton(QStringLiteral("清空内容"), frame);
  clear->setObjectName(QStringLiteral("按钮2"));
  clear->setGeometry(423, 41, 64, 20);
  clear->setAutoDefault(false);

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("状态条1"));
  bar->setSizeGripEnabled(false);
  // The two parts stand side by side at fixed widths on a strip of their
  // own, so the bar sets no minimum width on the window.
  auto* parts = new QWidget(bar);
  parts->setMinimumWidth(0);
  auto* hint = new QLabel(QStringLiteral(" 温馨提示"), parts);
  hint->setObjectName(QStringLiteral("状态条1_0"));
  hint->setGeometry(0, 0, 60, 20);
  status_ = new QLabel(parts);
  status_->setObjectName(QStringLiteral("状态条1_1"));
  status_->setGeometry(60, 0, 440, 20);
  for (QLabel* l : {hint, status_}) l->setTextFormat(Qt::PlainText);
  parts->setFixedHeight(20);
  bar->addWidget(parts, 1);
  setStatusBar(bar);

  out_ = std::make_unique<WindowOutput>(box_, status_, clipboard_);
  out_->setControls(&controls_);
  out_->onWrite([this](const std::string& text) { record(text); });
  inputs_ = std::make_unique<WidgetValues>(controls_);
  for (QWidget* w : std::initializer_list<QWidget*>{caption, box_, copy, clear, bar})
    controls_.insert(w->objectName(), w);

  connect(copy, &QPushButton::clicked, this, [this] {
    if (out_->copyOut()) out_->setStatus("     复制成功！");
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    out_->write(std::string());
    out_->setStatus("     内容已清空");
  });

  tabs_ = new QTabWidget(frame);
  tabs_->setObjectName(QStringLiteral("选择夹1"));
  tabs_->setGeometry(3, 68, 493, 499);
  controls_.insert(tabs_->objectName(), tabs_);
  for (int i = 0; i < pageCount(); ++i) {
    addTabPage(tabs_, qs(pageCaption(i)));
    built_.push_back(Built::Nothing);
  }
  // The page the window was last closed on (page 0 on the first start),
  // and the line breaks chosen.
  const QSettings settings;
  out_->setUnixBreaks(settings.value(kSettingLineBreaks).toString() == u"unix");
  int start = settings.value(kSettingPage, 0).toInt();
  if (start < 0 || start >= tabs_->count()) start = 0;
  tabs_->setCurrentIndex(start);
  buildPage(start);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::buildPage);
}

void MainWindow::buildPage(int index) {
  if (index < 0 || index >= int(built_.size()) || built_[index] == Built::Whole) return;
  const auto& rows = page(index).rows;
  if (built_[index] == Built::Nothing) fillTabPage(tabs_->widget(index), rows, controls_, *out_, *this);
  // What the first frame does not draw waits until it is drawn.
  if (!finished_) {
    built_[index] = Built::Controls;
    return;
  }
  finishTabPage(rows, controls_);
  built_[index] = Built::Whole;
}

void MainWindow::finishBuilding() {
  finished_ = true;
  fillMenus();
  for (int i = 0; i < int(built_.size()); ++i) buildPage(i);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  QSettings().setValue(kSettingPage, tabs_->currentIndex());
  QMainWindow::closeEvent(event);
}

bool MainWindow::event(QEvent* event) {
  // The hidden pages, the menus' entries, tooltips and Tab order are made
  // right after the first frame is drawn, so the window shows at once and
  // everything exists before the user can reach it.
  if (event->type() == QEvent::UpdateRequest && !idleBuildQueued_) {
    idleBuildQueued_ = true;
    QTimer::singleShot(0, this, &MainWindow::finishBuilding);
  }
  return QMainWindow::event(event);
}

// "查找生成器…", "检查模板…" and "最近的输出", before "关闭".
void MainWindow::addProgramEntries(QMenu* program) {
  QAction* find = program->addAction(QStringLiteral("查找生成器…"));
  find->setObjectName(QStringLiteral("findGenerator"));
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WindowShortcut);
  connect(find, &QAction::triggered, this, &MainWindow::openFinder);

  QAction* check = program->addAction(QStringLiteral("检查模板…"));
  check->setObjectName(QStringLiteral("checkTemplates"));
  check->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
  check->setShortcutContext(Qt::WindowShortcut);
  connect(check, &QAction::triggered, this, &MainWindow::openTemplateCheck);

  recentMenu_ = program->addMenu(QStringLiteral("最近的输出"));
  recentMenu_->setObjectName(QStringLiteral("recentOutputs"));
  // Filled when opened: the store is read once the list is first needed,
  // not at start-up.
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
}

Finder* MainWindow::openFinder() {
  finishBuilding();  // the previews read every page's inputs
  if (!finder_) finder_ = new Finder(this, *inputs_, [this](const Generator& g) { take(g); });
  finder_->show();
  finder_->raise();
  finder_->activateWindow();
  return finder_;
}

TemplateCheck* MainWindow::openTemplateCheck() {
  if (!templateCheck_) templateCheck_ = new TemplateCheck(this);
  templateCheck_->show();
  templateCheck_->raise();
  templateCheck_->activateWindow();
  return templateCheck_;
}

void MainWindow::take(const Generator& g) {
  auto* control = qobject_cast<QAbstractButton*>(controls_.value(qs(g.row->name)));
  if (!control) return;
  if (g.row->kind == Kind::Radio) {
    control->click();  // exactly what a click publishes
    return;
  }
  // A "生成" button: its page and group to the front, the focus in its first
  // input, for the user to fill in.
  for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    if (auto* t = parent ? qobject_cast<QTabWidget*>(parent->parentWidget()) : nullptr) {
      if (const int i = t->indexOf(w); i >= 0) t->setCurrentIndex(i);
    }
  }
  activateWindow();
  const std::vector<InputUse>& reads = g.row->onClick.reads;
  QWidget* first = reads.empty() ? nullptr : controls_.value(qs(reads.front().name));
  (first ? first : control)->setFocus(Qt::OtherFocusReason);
}

void MainWindow::turnTab(const std::string& tabs, int index) {
  if (auto* t = qobject_cast<QTabWidget*>(controls_.value(qs(tabs)))) t->setCurrentIndex(index);
}

void MainWindow::showPathExample() { showModal(new PathExampleWindow(this)); }

void MainWindow::exportKit(const Kit& kit) {
  if (const QString error = zt::exportKit(kit); !error.isEmpty()) out_->warn({}, ss(error));
}

RecentOutputs& MainWindow::recent() {
  if (!recent_) {
    recent_ = std::make_unique<RecentOutputs>(ss(recentOutputsPath()));
    recent_->load();
  }
  return *recent_;
}

void MainWindow::record(const std::string& text) {
  if (!recent().add(text)) return;
  // Written a moment later, off the click, and at the latest on closing.
  if (!saveTimer_) {
    saveTimer_ = new QTimer(this);
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(500);
    connect(saveTimer_, &QTimer::timeout, this, [this] { recent().save(); });
  }
  saveTimer_->start();
}

void MainWindow::fillRecentMenu() {
  recentMenu_->clear();
  const Strings texts = recent().texts();
  for (size_t i = 0; i < texts.size(); ++i) {
    QString caption = qs(RecentOutputs::caption(texts[i]));
    caption.replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
    QAction* a = recentMenu_->addAction(caption);
    a->setObjectName(QStringLiteral("recentOutput%1").arg(i));
    connect(a, &QAction::triggered, this, [this, text = texts[i]] { out_->publish(text); });
  }
  // An empty submenu would look broken: say there is nothing yet.
  if (texts.empty()) recentMenu_->addAction(QStringLiteral("（无）"))->setEnabled(false);
}

// The menu bar with its two menus; their entries come with fillMenus, once
// the window has drawn its first frame.
void MainWindow::buildMenus() {
  program_ = menuBar()->addMenu(QStringLiteral("程序"));
  program_->setObjectName(QStringLiteral("菜单_程序"));
  help_ = menuBar()->addMenu(QStringLiteral("帮助"));
  help_->setObjectName(QStringLiteral("菜单_帮助"));
}

void MainWindow::fillMenus() {
  if (!program_->isEmpty()) return;
  addProgramEntries(program_);
  addDesktopMenus(program_);
  QAction* close = program_->addAction(QStringLiteral("关闭"));
  close->setObjectName(QStringLiteral("关闭"));
  // Esc closes the window from whichever control has the focus.
  close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence::Quit});
  connect(close, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);

  QAction* chat = help_->addAction(QStringLiteral("联系作者"));
  chat->setObjectName(QStringLiteral("联系作者"));
  chat->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  connect(chat, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(kChatAddress)); });
  QAction* about = help_->addAction(QStringLiteral("版权所有"));
  about->setObjectName(QStringLiteral("版权所有"));
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, [this] { showModal(new AboutWindow(this)); });
}

// Entries of menu "程序" for the keyboard and the line breaks.
void MainWindow::addDesktopMenus(QMenu* program) {
  // 换行符: published texts exactly as stored, or with every break one LF,
  // for editors and terminals that keep Unix line breaks.
  QMenu* breaks = program->addMenu(QStringLiteral("换行符"));
  breaks->setObjectName(QStringLiteral("lineBreaks"));
  auto* group = new QActionGroup(breaks);
  QAction* asStored = breaks->addAction(QStringLiteral("原样"));
  asStored->setObjectName(QStringLiteral("lineBreaksAsStored"));
  asStored->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  QAction* lfOnly = breaks->addAction(QStringLiteral("Unix (LF)"));
  lfOnly->setObjectName(QStringLiteral("lineBreaksUnix"));
  lfOnly->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  for (QAction* a : {asStored, lfOnly}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  (out_->unixBreaks() ? lfOnly : asStored)->setChecked(true);
  connect(lfOnly, &QAction::toggled, this, &MainWindow::setUnixBreaks);

  // 页面: Ctrl+1 … Ctrl+7 turn to the tab pages.
  QMenu* turn = program->addMenu(QStringLiteral("页面"));
  turn->setObjectName(QStringLiteral("pages"));
  for (int i = 0; i < tabs_->count(); ++i) {
    QAction* a = turn->addAction(tabs_->tabText(i).trimmed());
    a->setObjectName(QStringLiteral("page%1").arg(i + 1));
    if (i < 9) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
    connect(a, &QAction::triggered, tabs_, [this, i] { tabs_->setCurrentIndex(i); });
  }
  // Ctrl+PgDown / Ctrl+PgUp: the next and previous page, round the ends
  // like Ctrl+Tab in the tab control.
  turn->addSeparator();
  for (auto [name, caption, key, step] : {std::tuple{"nextPage", "下一页", Qt::Key_PageDown, 1},
                                          std::tuple{"previousPage", "上一页", Qt::Key_PageUp, -1}}) {
    QAction* a = turn->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(Qt::CTRL | key));
    connect(a, &QAction::triggered, tabs_, [this, step] {
      const int n = tabs_->count();
      tabs_->setCurrentIndex((tabs_->currentIndex() + step + n) % n);
    });
  }
  program->addSeparator();
}

void MainWindow::setUnixBreaks(bool on) {
  out_->setUnixBreaks(on);
  QSettings().setValue(kSettingLineBreaks, on ? QStringLiteral("unix") : QStringLiteral("asStored"));
}

}  // namespace zt
