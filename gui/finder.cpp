#include "gui/finder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/search.h"
#include "core/text.h"
#include "gui/fieldfilters.h"
#include "gui/mainwindow.h"
#include "gui/qtext.h"

namespace zt {

Finder::Finder(QWidget* parent, const InputValues& inputs, std::function<void(const Generator&)> take)
    : QDialog(parent, Qt::Tool), inputs_(inputs), take_(std::move(take)) {
  setObjectName(QStringLiteral("finder"));
  setWindowTitle(QStringLiteral("查找生成器"));
  setModal(false);
  query_ = new QLineEdit(this);
  query_->setObjectName(QStringLiteral("finderQuery"));
  query_->setPlaceholderText(QStringLiteral("标题、栏目、标签文字或 litpic"));
  query_->setClearButtonEnabled(true);
  results_ = new QListWidget(this);
  results_->setObjectName(QStringLiteral("finderResults"));
  results_->setUniformItemSizes(false);
  results_->setWordWrap(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(query_);
  layout->addWidget(results_);
  setTabOrder(query_, results_);
  resize(420, 360);

  query_->installEventFilter(this);
  results_->installEventFilter(this);
  connect(query_, &QLineEdit::textChanged, this, &Finder::refresh);
  connect(results_, &QListWidget::itemActivated, this, &Finder::takeSelected);

  // The texts shown follow the inputs while the finder is open: any change
  // of an input a generator reads refreshes them a moment later, once for
  // a burst of keys.
  inputsChanged_ = new QTimer(this);
  inputsChanged_->setSingleShot(true);
  inputsChanged_->setInterval(50);
  connect(inputsChanged_, &QTimer::timeout, this, &Finder::followInputs);
  if (auto* window = qobject_cast<MainWindow*>(parent)) {
    // The same limit as the window's small fields, a refused paste told
    // the same way.
    limitSmallField(query_, &window->output());
    watchInputs(*window);
  }
}

void Finder::watchInputs(const MainWindow& window) {
  // An input's value is its user property (a field's text, a list's
  // current item, a box's tick); its notify signal says it changed.
  const QMetaMethod start = inputsChanged_->metaObject()->method(inputsChanged_->metaObject()->indexOfSlot("start()"));
  QSet<QString> watched;
  for (const Generator& g : generators())
    for (const InputUse& use : g.row->onClick.reads) {
      const QString name = qs(use.name);
      QWidget* input = window.control(name);
      if (!input || watched.contains(name)) continue;
      watched.insert(name);
      const QMetaProperty value = input->metaObject()->userProperty();
      if (value.hasNotifySignal()) connect(input, value.notifySignal(), inputsChanged_, start);
    }
}

void Finder::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  refresh();  // the inputs may have changed since it was last open
  query_->setFocus(Qt::OtherFocusReason);
  query_->selectAll();
}

void Finder::followInputs() {
  if (!isVisible()) return;  // showing it refreshes it anyway
  // The same generator stays selected when it is still found.
  const QListWidgetItem* current = results_->currentItem();
  const QVariant selected = current ? current->data(Qt::UserRole) : QVariant();
  refresh();
  for (int row = 0; row < results_->count(); ++row)
    if (results_->item(row)->data(Qt::UserRole) == selected) results_->setCurrentRow(row);
}

void Finder::refresh() {
  const auto& all = generators();
  const auto& ps = pages();
  std::vector<SearchEntry> entries;
  entries.reserve(all.size());
  // Captions on one line, without their leading and trailing blanks.
  auto shown = [](const std::string& caption) { return qs(oneLine(caption)).trimmed(); };
  for (const Generator& g : all) {
    entries.push_back({ss(shown(g.row->caption)), g.row->name, ss(shown(g.group)), ss(shown(ps[g.page].caption)),
                       preview(*g.row, inputs_)});
  }
  const std::vector<int> order = rankEntries(entries, ss(query_->text()));
  results_->clear();
  for (int i : order) {
    const SearchEntry& e = entries[size_t(i)];
    // The text's first line, cut to 80 characters: a character outside the
    // BMP is never split.
    const std::string line = ss(qs(firstLine(e.text)).trimmed());
    const QString start = qs(std::string_view(line).substr(0, size_t(bytesForCharacters(line, 80))));
    auto* item = new QListWidgetItem(
        QStringLiteral("%1    %2 › %3\n    %4").arg(qs(e.caption), qs(e.page), qs(e.group), start), results_);
    item->setData(Qt::UserRole, i);
    item->setToolTip(qs(e.name));
  }
  if (results_->count()) results_->setCurrentRow(0);
}

bool Finder::event(QEvent* event) {
  // Esc belongs to the finder, whichever of its widgets has the focus: the
  // main window's own Esc (which closes it) stays live while a tool window
  // of it is active, and must not see it. Unclaimed, the override comes up
  // here from the focused widget.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  return QDialog::event(event);
}

bool Finder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: takeSelected(); return true;
      case Qt::Key_Escape: close(); return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        if (watched == query_) {
          // Moving through the results without leaving the search field.
          QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
          QCoreApplication::sendEvent(results_, &copy);
          return true;
        }
        break;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Finder::takeSelected() {
  QListWidgetItem* item = results_->currentItem();
  if (!item) return;
  const Generator& g = generators()[size_t(item->data(Qt::UserRole).toInt())];
  close();
  take_(g);
}

}  // namespace zt
