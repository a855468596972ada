#include "gui/templatecheck.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <unordered_map>

#include "core/text.h"
#include "gui/qtext.h"

namespace zt {

// A check under way. Its thread reads only this and the path it was given;
// what it finds reaches the window by queued calls that carry the run's
// id, so that nothing of an older run is shown for a newer one.
struct TemplateCheck::Run {
  quint64 id = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> done{0}, total{-1};  // total: -1 while the files are listed
  std::atomic<bool> progressQueued{false};
  std::thread thread;
};

struct TemplateCheck::Outcome {
  QString failure;  // why the path could not be checked
  std::vector<tpl::FileResult> results;
  std::unordered_map<std::string, QString> paths;  // a file as shown -> where to read it
};

namespace {

enum Column { FileColumn, PlaceColumn, SeverityColumn, NameColumn, MessageColumn };

// Lines shown before and after the finding's own.
constexpr int kContext = 3;
// Of a finding over many lines, only its first lines are shown.
constexpr int kSpanLines = 8;

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);  // Enter in the list presses no button
  return b;
}

// The first local file or folder among dropped URLs.
QString droppedPath(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
  return {};
}

}  // namespace

TemplateCheck::TemplateCheck(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("templateCheck"));
  setWindowTitle(QStringLiteral("检查模板"));
  setModal(false);
  setAcceptDrops(true);

  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("checkPath"));
  path_->setReadOnly(true);
  path_->setAcceptDrops(false);  // a drop checks, wherever it lands
  path_->setPlaceholderText(QStringLiteral("选择或拖入模板文件、文件夹"));
  auto* file = button(QStringLiteral("选择文件…"), QStringLiteral("checkChooseFile"), this);
  auto* folder = button(QStringLiteral("选择文件夹…"), QStringLiteral("checkChooseFolder"), this);
  again_ = button(QStringLiteral("重新检查"), QStringLiteral("checkAgain"), this);
  again_->setEnabled(false);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("checkProgress"));
  progress_->setFormat(QStringLiteral("%v / %m"));
  progress_->hide();
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("checkSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  results_ = new QTreeWidget(this);
  results_->setObjectName(QStringLiteral("checkResults"));
  results_->setHeaderLabels({QStringLiteral("文件"), QStringLiteral("位置"), QStringLiteral("级别"),
                             QStringLiteral("检查"), QStringLiteral("说明")});
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);
  results_->setAllColumnsShowFocus(true);

  source_ = new QPlainTextEdit(this);
  source_->setObjectName(QStringLiteral("checkSource"));
  source_->setReadOnly(true);
  source_->setAcceptDrops(false);
  source_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(font().pixelSize() > 0 ? font().pixelSize() : 12);
  source_->setFont(mono);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(results_);
  split->addWidget(source_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);

  auto* top = new QHBoxLayout;
  top->addWidget(path_, 1);
  top->addWidget(file);
  top->addWidget(folder);
  top->addWidget(again_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(progress_);
  layout->addWidget(summary_);
  layout->addWidget(split, 1);
  resize(760, 520);

  connect(file, &QPushButton::clicked, this, &TemplateCheck::chooseFile);
  connect(folder, &QPushButton::clicked, this, &TemplateCheck::chooseFolder);
  connect(again_, &QPushButton::clicked, this, &TemplateCheck::checkAgain);
  connect(results_, &QTreeWidget::currentItemChanged, this, &TemplateCheck::showSource);
}

TemplateCheck::~TemplateCheck() { stop(); }

void TemplateCheck::chooseFile() {
  const QString start = checked_.isEmpty() ? QDir::homePath() : QFileInfo(checked_).absolutePath();
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择模板文件"), start,
                                                    QStringLiteral("模板文件 (*.html *.htm);;所有文件 (*)"));
  if (!path.isEmpty()) check(path);
}

void TemplateCheck::chooseFolder() {
  const QString start = checked_.isEmpty() ? QDir::homePath() : checked_;
  const QString path = QFileDialog::getExistingDirectory(this, QStringLiteral("选择模板文件夹"), start);
  if (!path.isEmpty()) check(path);
}

void TemplateCheck::checkAgain() {
  if (!checked_.isEmpty()) check(checked_);
}

void TemplateCheck::check(const QString& path) {
  stop();
  checked_ = path;
  path_->setText(QDir::toNativeSeparators(path));
  again_->setEnabled(true);
  // Nothing of the last check stays while this one runs.
  results_->clear();
  rows_.clear();
  source_->clear();
  summary_->setText(QStringLiteral("正在检查…"));
  progress_->reset();
  progress_->setRange(0, 0);  // busy until the files are counted
  progress_->show();

  run_ = std::make_unique<Run>();
  run_->id = ++runs_;
  Run& run = *run_;
  run.thread = std::thread([this, &run, path] { work(run, path); });
}

void TemplateCheck::work(Run& run, const QString& path) {
  const quint64 id = run.id;
  auto outcome = std::make_shared<Outcome>();
  Strings files;
  std::string why;
  if (!QFileInfo::exists(path)) {
    outcome->failure = QStringLiteral("找不到文件或文件夹：%1").arg(QDir::toNativeSeparators(path));
  } else if (!tpl::templateFiles(ss(path), files, why)) {
    outcome->failure = QStringLiteral("无法读取：%1").arg(qs(why));
  } else {
    // Files are named as they stand under the folder chosen, a file
    // chosen by its name.
    const bool folder = QFileInfo(path).isDir();
    const QDir dir(path);
    std::vector<tpl::FileJob> jobs;
    jobs.reserve(files.size());
    for (const std::string& f : files) {
      const QString file = qs(f);
      const std::string shown = ss(folder ? dir.relativeFilePath(file) : QFileInfo(file).fileName());
      jobs.push_back({f, shown});
      outcome->paths.emplace(shown, file);
    }
    run.total = int(jobs.size());
    // Progress is told once for any number of files finished meanwhile:
    // the window reads the count when it gets to it.
    auto told = [this, &run, id] {
      if (!run.progressQueued.exchange(true))
        QMetaObject::invokeMethod(
            this, [this, id] { showProgress(id); }, Qt::QueuedConnection);
    };
    told();
    outcome->results = tpl::checkFiles(
        jobs, tpl::CheckOptions(), std::string(),
        [&run, &told](int done, int) {
          run.done = done;
          told();
        },
        &run.stop);
  }
  if (run.stop) return;  // stopped: nothing of it is shown
  QMetaObject::invokeMethod(
      this, [this, id, outcome] { finish(id, *outcome); }, Qt::QueuedConnection);
}

void TemplateCheck::showProgress(quint64 id) {
  if (!run_ || run_->id != id) return;
  run_->progressQueued = false;  // before reading, so that a later count is told again
  const int total = run_->total;
  if (total < 0) return;
  progress_->setRange(0, total);
  progress_->setValue(run_->done);
}

void TemplateCheck::stop() {
  if (!run_) return;
  run_->stop = true;
  // A stopped run ends once the files being read are checked.
  if (run_->thread.joinable()) run_->thread.join();
  run_.reset();
  progress_->hide();
}

void TemplateCheck::finish(quint64 id, Outcome& outcome) {
  if (!run_ || run_->id != id) return;
  stop();
  if (!outcome.failure.isEmpty()) {
    summary_->setText(outcome.failure);
    return;
  }
  // A file that cannot be read fails the whole check, as on the command
  // line: nothing is listed but the reason.
  QStringList failures;
  for (const tpl::FileResult& r : outcome.results)
    if (!r.failure.empty()) failures << qs(r.failure);
  if (!failures.isEmpty()) {
    summary_->setText(
        failures.size() == 1
            ? QStringLiteral("无法读取：%1").arg(failures.first())
            : QStringLiteral("无法读取 %1 个文件，第一个：%2").arg(failures.size()).arg(failures.first()));
    return;
  }
  const int files = int(outcome.results.size());
  if (files == 0) {
    summary_->setText(QStringLiteral("没有找到模板文件（*.html、*.htm）"));
    return;
  }

  // By file, then by place, as the command line lists them.
  std::stable_sort(outcome.results.begin(), outcome.results.end(),
                   [](const tpl::FileResult& a, const tpl::FileResult& b) { return tpl::pathBefore(a.file, b.file); });
  int errors = 0, warnings = 0;
  QList<QTreeWidgetItem*> items;
  for (tpl::FileResult& r : outcome.results) {
    std::stable_sort(r.findings.begin(), r.findings.end(), [](const tpl::Located& a, const tpl::Located& b) {
      return std::pair(a.start.line, a.start.column) < std::pair(b.start.line, b.start.column);
    });
    const auto known = outcome.paths.find(r.file);
    const QString path = known != outcome.paths.end() ? known->second : QString();
    for (const tpl::Located& l : r.findings) {
      const bool error = l.finding.severity == tpl::Severity::Error;
      (error ? errors : warnings) += 1;
      auto* item = new QTreeWidgetItem;
      item->setText(FileColumn, qs(r.file));
      item->setText(PlaceColumn, QStringLiteral("%1:%2").arg(l.start.line).arg(l.start.column));
      item->setText(SeverityColumn, error ? QStringLiteral("错误") : QStringLiteral("警告"));
      item->setText(NameColumn, qs(l.finding.name));
      item->setText(MessageColumn, qs(l.finding.message));
      item->setToolTip(MessageColumn, qs(l.finding.message));
      item->setToolTip(FileColumn, QDir::toNativeSeparators(path));
      item->setData(FileColumn, Qt::UserRole, qulonglong(rows_.size()));
      rows_.push_back({path, l});
      items << item;
    }
  }
  results_->addTopLevelItems(items);
  for (int c : {FileColumn, PlaceColumn, SeverityColumn, NameColumn}) results_->resizeColumnToContents(c);

  QStringList found;
  if (errors) found << QStringLiteral("%1 个错误").arg(errors);
  if (warnings) found << QStringLiteral("%1 个警告").arg(warnings);
  if (found.isEmpty()) found << QStringLiteral("没有发现问题");
  summary_->setText(QStringLiteral("%1，共检查 %2 个文件").arg(found.join(QStringLiteral("，"))).arg(files));
  if (!items.isEmpty()) results_->setCurrentItem(items.first());
}

void TemplateCheck::showSource() {
  source_->setExtraSelections({});
  source_->clear();
  const QTreeWidgetItem* item = results_->currentItem();
  if (!item) return;
  const Row& row = rows_[size_t(item->data(FileColumn, Qt::UserRole).toULongLong())];
  // Read again: the list holds no file's text, and a GBK file shows as
  // it was checked.
  QFile file(row.path);
  if (!file.open(QIODevice::ReadOnly)) {
    source_->setPlainText(
        QStringLiteral("无法读取 %1：%2").arg(QDir::toNativeSeparators(row.path), file.errorString()));
    return;
  }
  const tpl::Decoded decoded = tpl::decodeTemplate(file.readAll().toStdString());
  if (decoded.encoding.empty()) {
    source_->setPlainText(QStringLiteral("无法显示：文件既不是 UTF-8 也不是 GBK 编码"));
    return;
  }
  const std::string_view text = decoded.text;
  const LineIndex lines(text);
  // The file may have changed since it was checked: the place stays inside
  // it, at the start of a character.
  const auto place = [text](std::ptrdiff_t at, std::ptrdiff_t from) {
    at = std::clamp<std::ptrdiff_t>(at, from, std::ptrdiff_t(text.size()));
    while (at > from && at < std::ptrdiff_t(text.size()) &&
           (static_cast<unsigned char>(text[size_t(at)]) & 0xC0) == 0x80)
      --at;
    return at;
  };
  const std::ptrdiff_t begin = place(row.at.finding.span.begin, 0);
  const std::ptrdiff_t end = place(row.at.finding.span.end, begin);
  const int firstMarked = lines.lineOf(begin);
  const int lastMarked = std::min(lines.lineOf(end > begin ? end - 1 : begin), firstMarked + kSpanLines - 1);
  const int first = std::max(0, firstMarked - kContext);
  const int last = std::min(lines.lineCount() - 1, lastMarked + kContext);

  // Each line after its number; the finding's lines tinted, the finding
  // itself marked in the colour of its severity. Places in the text are
  // bytes, places in the box UTF-16 units.
  const int digits = int(QString::number(last + 1).size());
  QString shown;
  std::vector<qsizetype> starts;  // where each line's text starts in shown
  for (int line = first; line <= last; ++line) {
    if (line > first) shown += u'\n';
    shown += QStringLiteral("%1 | ").arg(line + 1, digits);
    starts.push_back(shown.size());
    shown += qs(text.substr(size_t(lines.lineStart(line)), size_t(lines.lineEnd(line) - lines.lineStart(line))));
  }
  source_->setPlainText(shown);
  // Where a byte offset of a line stands in the box.
  const auto inBox = [&](int line, std::ptrdiff_t at) {
    const std::ptrdiff_t lineStart = lines.lineStart(line);
    return int(starts[size_t(line - first)] + utf16Length(text.substr(size_t(lineStart), size_t(at - lineStart))));
  };

  const bool error = row.at.finding.severity == tpl::Severity::Error;
  QColor tint = palette().color(QPalette::Highlight);
  tint.setAlpha(40);
  const QColor mark = error ? QColor(230, 60, 50, 110) : QColor(240, 170, 0, 120);
  QList<QTextEdit::ExtraSelection> selections;
  QTextCursor at(source_->document());
  for (int line = firstMarked; line <= lastMarked; ++line) {
    const std::ptrdiff_t lineStart = lines.lineStart(line), lineEnd = lines.lineEnd(line);
    QTextEdit::ExtraSelection whole;
    whole.cursor = QTextCursor(source_->document());
    whole.cursor.setPosition(inBox(line, lineStart));
    whole.format.setBackground(tint);
    whole.format.setProperty(QTextFormat::FullWidthSelection, true);
    selections << whole;
    const std::ptrdiff_t from = std::max(begin, lineStart);
    std::ptrdiff_t to = std::min(end, lineEnd);
    // An empty finding (a tag that stops at the end) marks the character
    // it stands before, or the line's end.
    if (from >= to && line == firstMarked) to = std::min(from + charLength(text, from), lineEnd);
    if (from >= to) continue;
    QTextEdit::ExtraSelection part;
    part.cursor = QTextCursor(source_->document());
    part.cursor.setPosition(inBox(line, from));
    part.cursor.setPosition(inBox(line, to), QTextCursor::KeepAnchor);
    part.format.setBackground(mark);
    selections << part;
    if (line == firstMarked) at.setPosition(inBox(line, from));
  }
  source_->setExtraSelections(selections);
  source_->setTextCursor(at);
  source_->ensureCursorVisible();
}

bool TemplateCheck::event(QEvent* event) {
  // Esc belongs to this window, whichever of its widgets has the focus:
  // the main window's own Esc (which closes it) must not see it.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  return QDialog::event(event);
}

void TemplateCheck::hideEvent(QHideEvent* event) {
  // Closed (not merely minimised with the main window): a check under way
  // stops, and says so.
  if (!event->spontaneous() && running()) {
    stop();
    summary_->setText(QStringLiteral("检查已停止"));
  }
  QDialog::hideEvent(event);
}

void TemplateCheck::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TemplateCheck::dropEvent(QDropEvent* event) {
  // Of several files or folders dropped, the first is checked.
  const QString path = droppedPath(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  check(path);
}

}  // namespace zt
