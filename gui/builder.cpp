#include "gui/builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "core/headless.h"
#include "core/output.h"
#include "core/text.h"
#include "gui/exacttextedit.h"
#include "gui/fieldfilters.h"
#include "gui/qtext.h"

namespace zt {

// ---- inputs over widgets ----------------------------------------------------

std::string WidgetValues::text(const std::string& name) const {
  QWidget* w = controls_.value(qs(name));
  if (auto* line = qobject_cast<QLineEdit*>(w)) return ss(line->text());
  if (auto* box = qobject_cast<ExactTextEdit*>(w)) return ss(box->exactText());
  return {};
}

int WidgetValues::choice(const std::string& name) const {
  auto* c = qobject_cast<QComboBox*>(controls_.value(qs(name)));
  return c ? c->currentIndex() : 0;
}

bool WidgetValues::checked(const std::string& name) const {
  auto* c = qobject_cast<QAbstractButton*>(controls_.value(qs(name)));
  return c && c->isChecked();
}

// ---- previews ----------------------------------------------------------------

QString previewTooltip(const QString& text) {
  // Rich text, so that markup in the tag shows as typed and the breaks and
  // blanks as they are. Lines are not wrapped, so a long one is cut short:
  // the tooltip stays narrower than the screen.
  QStringList lines = qs(firstLines(ss(text), 12)).split(u'\n');
  for (QString& line : lines) line = qs(shortened(ss(line), 100)).toHtmlEscaped();
  return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

namespace {

void walkRows(const std::vector<Row>& rows, const std::function<void(const Row&)>& visit) {
  for (const Row& r : rows) {
    visit(r);
    walkRows(r.children, visit);
  }
}

}  // namespace

void attachPreviews(const std::vector<Row>& rows, const QHash<QString, QWidget*>& controls) {
  walkRows(rows, [&](const Row& r) {
    if (!r.onClick || r.onClick.kind == Publishes::Nothing) return;
    auto* button = qobject_cast<QAbstractButton*>(controls.value(qs(r.name)));
    if (!button) return;
    // The tooltip, and for a radio button the description screen readers
    // speak, both from the same preview.
    const bool describe = r.kind == Kind::Radio;
    auto refresh = [button, describe, handler = r.onClick, &controls] {
      const QString text = qs(preview(handler, WidgetValues(controls)));
      button->setToolTip(previewTooltip(text));
      if (describe) button->setAccessibleDescription(text);
    };
    refresh();
    // The preview follows the inputs it is made of.
    for (const InputUse& use : r.onClick.reads) {
      QWidget* input = controls.value(qs(use.name));
      if (auto* e = qobject_cast<QLineEdit*>(input)) QObject::connect(e, &QLineEdit::textChanged, button, refresh);
      else if (auto* c = qobject_cast<QComboBox*>(input))
        QObject::connect(c, &QComboBox::currentIndexChanged, button, refresh);
      else if (auto* b = qobject_cast<QAbstractButton*>(input))
        QObject::connect(b, &QAbstractButton::toggled, button, refresh);
    }
  });
}

// ---- builder ----------------------------------------------------------------

namespace {

// Whether Tab stops at w. Qt takes the Tab stop from every radio button of
// an exclusive group but the focused one; here each radio button is a
// generator of its own that the keyboard must reach.
bool isTabStop(const QWidget* w) {
  if (!w->isVisible() || !w->isEnabled() || w->focusProxy()) return false;
  if (qobject_cast<const QRadioButton*>(w)) return w->focusPolicy() & Qt::ClickFocus;
  return w->focusPolicy() & Qt::TabFocus;
}

// A radio button that the arrow keys leave for the next or previous control
// in the page's reading order, as Tab does. Qt's exclusive radio buttons
// would select the neighbour, and here selecting a radio button publishes.
class RadioButton final : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const int key = e->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down) {
      QRadioButton::keyPressEvent(e);
      return;
    }
    // With any other modifier the key is left to the parents, never to the
    // base class, which would select a neighbour.
    if (e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) {
      e->ignore();
      return;
    }
    focusNextPrevChild(key == Qt::Key_Right || key == Qt::Key_Down);
  }
};

// A tab page whose children are placed from the tab control's corner: it
// moves them up by its own offset inside the tab control. Tab and Shift+Tab
// from its controls follow the focus chain with every radio button a stop.
class PlacedPage final : public QWidget {
 public:
  PlacedPage(QTabWidget* tabs) : tabs_(tabs) {}
  void place(QWidget* w, QRect r) { placed_.push_back({w, r}); }
  void relayout() {
    const int dy = mapTo(tabs_, QPoint(0, 0)).y();
    for (auto& [w, r] : placed_) w->setGeometry(r.translated(0, -dy));
  }

 protected:
  void resizeEvent(QResizeEvent*) override { relayout(); }
  void showEvent(QShowEvent*) override { relayout(); }
  bool focusNextPrevChild(bool next) override {
    QWidget* from = window()->focusWidget();
    if (!from) return QWidget::focusNextPrevChild(next);
    auto step = [next](QWidget* w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
    for (QWidget* w = step(from); w && w != from; w = step(w)) {
      if (w->window() == window() && isTabStop(w)) {
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    return QWidget::focusNextPrevChild(next);
  }

 private:
  QTabWidget* tabs_;
  std::vector<std::pair<QWidget*, QRect>> placed_;
};

QWidget* makeWidget(QWidget* parent, const Row& row, QHash<QString, QWidget*>& controls, Output& out,
                    WindowCommands& window) {
  QWidget* w = nullptr;
  switch (row.kind) {
    case Kind::Group: {
      auto* g = new QGroupBox(qs(row.caption), parent);
      buildRows(g, row.children, controls, out, window);
      w = g;
      break;
    }
    case Kind::Label: {
      auto* l = new QLabel(qs(oneLine(row.caption)), parent);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(row.flags & kWordWrap);
      l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      w = l;
      break;
    }
    case Kind::Edit: {
      if (row.flags & kMultiLine) {
        auto* box = new ExactTextEdit(parent);
        box->setExactText(qs(row.caption));
        box->setReadOnly(row.flags & kReadOnly);
        w = box;
      } else {
        auto* e = new QLineEdit(parent);
        limitSmallField(e, &out);
        e->setText(qs(row.caption));
        e->setCursorPosition(0);  // show a long initial text from its start
        e->setReadOnly(row.flags & kReadOnly);
        if (row.flags & kInteger) makeIntegerInput(e);
        if (row.flags & kLower) makeLowerCaseInput(e);
        if (row.flags & kEnglish) makeEnglishHint(e, &out);
        w = e;
      }
      break;
    }
    case Kind::Radio:
    case Kind::Check:
    case Kind::Button: {
      QAbstractButton* b = nullptr;
      const QString caption = qs(oneLine(row.caption));
      if (row.kind == Kind::Radio) b = new RadioButton(caption, parent);
      else if (row.kind == Kind::Check) b = new QCheckBox(caption, parent);
      else {
        auto* p = new QPushButton(caption, parent);
        p->setAutoDefault(false);
        b = p;
      }
      if (row.kind == Kind::Check) b->setChecked(row.initial != 0);
      if (row.onClick) {
        // clicked, not toggled: a selected radio button publishes again.
        QObject::connect(b, &QAbstractButton::clicked, b, [handler = row.onClick, &controls, &out, &window] {
          const WidgetValues in(controls);
          Ctx ctx{in, out, window};
          handler(ctx);
        });
      }
      w = b;
      break;
    }
    case Kind::Combo: {
      auto* c = new QComboBox(parent);
      c->setEditable(false);
      c->addItems(qsl(row.items));
      c->setCurrentIndex(row.initial);
      c->setMaxVisibleItems(qMax(10, int(row.items.size())));
      w = c;
      break;
    }
    case Kind::Tabs: {
      auto* t = new QTabWidget(parent);
      t->setObjectName(qs(row.name));  // the pages take their names from it
      for (const Row& p : row.children) buildTabPage(t, p, controls, out, window);
      t->setCurrentIndex(row.initial);
      w = t;
      break;
    }
    case Kind::Picture: {
      auto* l = new QLabel(parent);
      l->setPixmap(QPixmap(qs(row.caption)));
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setFrameShape(QFrame::NoFrame);
      w = l;
      break;
    }
    case Kind::TabPage: qFatal("A tab page belongs in a tab control");
  }
  if (!row.caption.empty() && row.kind != Kind::Edit && row.kind != Kind::Picture)
    w->setProperty("caption", qs(row.caption));  // the caption exactly as given
  const QString name = qs(row.name);
  w->setObjectName(name);
  if (!name.isEmpty()) {
    if (controls.contains(name)) qFatal("Two controls are named %s", row.name.c_str());
    controls.insert(name, w);
  }
  if (row.flags & kHidden) w->hide();
  else if (parent->isVisible()) w->show();  // built into a page already on screen
  return w;
}

}  // namespace

namespace {

// Whether a caption might be wider than its place. No glyph of the font is
// wider than its pixel size, and the indicator with its spacing takes less
// than 24 px, so a caption within that bound fits without asking the
// control for its size hint, which lays the text out and polishes the
// control ahead of time.
bool mayNotFit(const Row& row, const QFont& font) {
  const int perChar = font.pixelSize() > 0 ? font.pixelSize() : 2 * font.pointSize();
  const int indicator = row.kind == Kind::Label ? 0 : 24;
  return utf16Length(oneLine(row.caption)) * perChar + indicator > row.place.width;
}

}  // namespace

// ---- keyboard and screen readers --------------------------------------------

namespace {

// The rows of one parent in reading order: line by line from the top, left
// to right within a line. A row starts a new line when its middle lies below
// the bottom of the row that started the current line; a group is one
// element of its parent's lines, read whole before the next.
std::vector<const Row*> readingOrder(const std::vector<Row>& rows) {
  std::vector<const Row*> order;
  order.reserve(rows.size());
  for (const Row& r : rows) order.push_back(&r);
  std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) { return a->place.y < b->place.y; });
  std::vector<int> line(order.size());
  int number = 0, lineBottom = std::numeric_limits<int>::min();
  for (size_t i = 0; i < order.size(); ++i) {
    const QRect r = qrect(order[i]->place);
    if (r.center().y() > lineBottom) {
      ++number;
      lineBottom = r.bottom();
    }
    line[i] = number;
  }
  std::vector<size_t> index(order.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
    if (line[a] != line[b]) return line[a] < line[b];
    const Rect &ra = order[a]->place, &rb = order[b]->place;
    return ra.x != rb.x ? ra.x < rb.x : ra.y < rb.y;
  });
  std::vector<const Row*> sorted;
  sorted.reserve(order.size());
  for (size_t i : index) sorted.push_back(order[i]);
  return sorted;
}

void collectFocusOrder(const std::vector<Row>& rows, const QHash<QString, QWidget*>& controls, QList<QWidget*>& chain) {
  for (const Row* r : readingOrder(rows)) {
    if (r->flags & kHidden) continue;
    QWidget* w = controls.value(qs(r->name));
    while (w && w->focusProxy()) w = w->focusProxy();  // a tab control: its tab strip
    if (w && (w->focusPolicy() & Qt::TabFocus)) chain << w;
    if (r->kind == Kind::Tabs) {
      for (const Row& page : r->children) collectFocusOrder(page.children, controls, chain);
    } else {
      collectFocusOrder(r->children, controls, chain);
    }
  }
}

// Tab follows the reading order of the page rather than the order the
// controls were made in.
void setReadingTabOrder(const std::vector<Row>& rows, const QHash<QString, QWidget*>& controls) {
  QList<QWidget*> chain;
  collectFocusOrder(rows, controls, chain);
  for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace

void buildRows(QWidget* parent, const std::vector<Row>& rows, QHash<QString, QWidget*>& controls, Output& out,
               WindowCommands& window) {
  auto* placed = dynamic_cast<PlacedPage*>(parent);
  const Row* before = nullptr;
  QWidget* beforeWidget = nullptr;
  for (const Row& row : rows) {
    QWidget* w = makeWidget(parent, row, controls, out, window);
    const Row* previous = std::exchange(before, &row);
    QWidget* previousWidget = std::exchange(beforeWidget, w);
    if (!w) continue;
    // Screen readers name an edit box or drop-down list by the caption of
    // the label before it; on Linux a drop-down list's name is its current
    // item, and the label comes through the label's buddy relation. A
    // read-only box with no label before it shows a hint. Left unnamed,
    // either would be read by its group's title.
    if ((row.kind == Kind::Edit || row.kind == Kind::Combo) && previous && previous->kind == Kind::Label) {
      w->setAccessibleName(qs(oneLine(previous->caption)).trimmed());
      if (auto* l = qobject_cast<QLabel*>(previousWidget)) l->setBuddy(w);
    } else if (row.kind == Kind::Edit && (row.flags & kReadOnly)) {
      w->setAccessibleName(QStringLiteral("提示"));
    }
    QRect place = qrect(row.place);
    // A caption wider than its place (font metrics differ from the
    // designer's) grows to the right rather than being cut off.
    if ((row.kind == Kind::Label || row.kind == Kind::Radio || row.kind == Kind::Check) && mayNotFit(row, w->font()))
      place.setWidth(qMax(place.width(), w->sizeHint().width()));
    w->setGeometry(place);
    if (placed) placed->place(w, place);
  }
}

QWidget* addTabPage(QTabWidget* tabs, const QString& caption) {
  auto* page = new PlacedPage(tabs);
  page->setObjectName(tabs->objectName() + u'_' + QString::number(tabs->count()));
  tabs->addTab(page, caption);
  return page;
}

void fillTabPage(QWidget* page, const std::vector<Row>& rows, QHash<QString, QWidget*>& controls, Output& out,
                 WindowCommands& window) {
  buildRows(page, rows, controls, out, window);
  static_cast<PlacedPage*>(page)->relayout();
}

void finishTabPage(const std::vector<Row>& rows, const QHash<QString, QWidget*>& controls) {
  attachPreviews(rows, controls);
  setReadingTabOrder(rows, controls);
}

QWidget* buildTabPage(QTabWidget* tabs, const Row& pageRow, QHash<QString, QWidget*>& controls, Output& out,
                      WindowCommands& window) {
  // A tab page inside a page: the enclosing page orders and describes its
  // controls once it is complete.
  QWidget* page = addTabPage(tabs, qs(pageRow.caption));
  buildRows(page, pageRow.children, controls, out, window);
  static_cast<PlacedPage*>(page)->relayout();
  return page;
}

}  // namespace zt
