/*
 * Turns trees of Row descriptions into Qt widgets and wires their clicks. The row makers only fill
 * Row values; buildRows walks a list of them, makeWidget creates one widget per row and recurses
 * into groups and tab controls, and each named widget goes into the shared controls hash. A click
 * handler receives a Ctx over that same hash and the Output, and reads other controls by name
 * through it when the click happens. Tab pages are PlacedPage widgets, so rows placed from the tab
 * control's corner are shifted into the page.
 */
#include "app/page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <limits>

#include "app/inputs.h"
#include "app/output.h"
#include "app/outputbox.h"
#include "app/textops.h"

namespace zt {

// ---- handler context ------------------------------------------------------

QWidget* Ctx::widget(const QString& name) const {
  // A name that is not registered fails the assertion in debug builds; in release builds the null
  // pointer is returned and the accessors below fall back to their defaults.
  QWidget* w = controls_.value(name);
  Q_ASSERT_X(w, "Ctx::widget", qPrintable(name));
  return w;
}

// An OutputBox is read through exactText so its original line breaks come back. Any widget other
// than a line edit or an OutputBox reads as an empty string.
QString Ctx::text(const QString& name) const {
  QWidget* w = widget(name);
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
  if (auto* box = qobject_cast<OutputBox*>(w)) return box->exactText();
  return {};
}

// Reads as 0 for anything that is not a combo box.
int Ctx::choice(const QString& name) const {
  auto* c = qobject_cast<QComboBox*>(widget(name));
  return c ? c->currentIndex() : 0;
}

// Reads as false for anything that is not a button.
bool Ctx::checked(const QString& name) const {
  auto* c = qobject_cast<QAbstractButton*>(widget(name));
  return c && c->isChecked();
}

// The view points into var or into a literal, so var must outlive it. When the text_is_nonempty
// test fails, the name "v" is used instead.
QStringView loopVariable(const QString& var) { return text_is_nonempty(var) ? QStringView(var) : u"v"; }

// The pieces are joined in this order. For example, field("x", ".title}") with "r" in box x
// publishes "{$r.title}"; with the box left empty it publishes "{$v.title}".
QString loopField(const QString& var, QStringView before, QStringView after) {
  return concat({before, loopVariable(var), after});
}

// ---- row makers -------------------------------------------------------------

Row group(QString name, QString caption, QRect place, std::vector<Row> children) {
  // The makers fill Row in its member order: kind, name, caption, place, flags, items, initial,
  // onClick, children. Edit keeps its initial text in caption, Picture keeps its resource path
  // there, and Check stores its tick as initial 1 or 0.
  return {Kind::Group, std::move(name), std::move(caption), place, kPlain, {}, 0, {}, std::move(children)};
}
Row label(QString name, QString caption, QRect place, unsigned flags) {
  return {Kind::Label, std::move(name), std::move(caption), place, flags, {}, 0, {}, {}};
}
Row edit(QString name, QRect place, unsigned flags, QString text) {
  return {Kind::Edit, std::move(name), std::move(text), place, flags, {}, 0, {}, {}};
}
Row radio(QString name, QString caption, QRect place, Handler onClick) {
  return {Kind::Radio, std::move(name), std::move(caption), place, kPlain, {}, 0, std::move(onClick), {}};
}
Row check(QString name, QString caption, QRect place, bool ticked) {
  return {Kind::Check, std::move(name), std::move(caption), place, kPlain, {}, ticked ? 1 : 0, {}, {}};
}
Row combo(QString name, QRect place, QStringList items, int initial) {
  return {Kind::Combo, std::move(name), {}, place, kPlain, std::move(items), initial, {}, {}};
}
Row button(QString name, QString caption, QRect place, Handler onClick) {
  return {Kind::Button, std::move(name), std::move(caption), place, kPlain, {}, 0, std::move(onClick), {}};
}
Row tabs(QString name, QRect place, std::vector<Row> pages, int initial) {
  return {Kind::Tabs, std::move(name), {}, place, kPlain, {}, initial, {}, std::move(pages)};
}
Row tabPage(QString caption, std::vector<Row> children) {
  return {Kind::TabPage, {}, std::move(caption), {}, kPlain, {}, 0, {}, std::move(children)};
}
Row picture(QString name, QRect place, QString resource) {
  return {Kind::Picture, std::move(name), std::move(resource), place, kPlain, {}, 0, {}, {}};
}

Handler fixed(QString text) {
  // The text is captured by value, so every click publishes the same text.
  return [text = std::move(text)](Ctx& c) { c.out.publish(text); };
}
Handler stored(QString storageBox, QString text) {
  Q_UNUSED(storageBox);  // named for the reader: the box the text stands in
  return fixed(std::move(text));
}
Handler wrapped(QString varBox, QString before, QString after) {
  // The variable box is read on each click, not when the control is built, so later edits to it
  // take effect.
  return [varBox = std::move(varBox), before = std::move(before), after = std::move(after)](Ctx& c) {
    c.out.publish(loopField(c.text(varBox), before, after));
  };
}
Handler field(QString varBox, QString tail) { return wrapped(std::move(varBox), "{$", std::move(tail)); }

// A file that cannot be opened fails the assertion in debug builds and yields an empty string
// otherwise.
QString asset(const QString& path) {
  QFile f(path);
  const bool ok = f.open(QIODevice::ReadOnly);
  Q_ASSERT_X(ok, "asset", qPrintable(path));
  return ok ? QString::fromUtf8(f.readAll()) : QString();
}

// ---- builder ----------------------------------------------------------------

namespace {

// A caption is drawn on one line; a trailing break in the caption text
// would otherwise push the words out of the control.
QString shownCaption(const QString& caption) {
  // A break in the middle is removed as well, which joins the words around it: "a\r\nb" shows as
  // "ab".
  QString s = caption;
  s.remove(u'\r');
  s.remove(u'\n');
  return s;
}

// A tab page whose children are placed from the tab control's corner: it
// moves them up by its own offset inside the tab control.
class PlacedPage final : public QWidget {
 public:
  PlacedPage(QTabWidget* tabs) : tabs_(tabs) {}
  void place(QWidget* w, QRect r) { placed_.push_back({w, r}); }
  void relayout() {
    // dy is the page's own offset inside the tab control, the tab bar and frame above it. With dy
    // 25, a child placed at y 40 lands at y 15 in the page.
    const int dy = mapTo(tabs_, QPoint(0, 0)).y();
    for (auto& [w, r] : placed_) w->setGeometry(r.translated(0, -dy));
  }

 protected:
  void resizeEvent(QResizeEvent*) override { relayout(); }
  void showEvent(QShowEvent*) override { relayout(); }

 private:
  QTabWidget* tabs_;
  std::vector<std::pair<QWidget*, QRect>> placed_;
};

// Returns null only for a TabPage row, which is built through buildTabPage instead.
QWidget* makeWidget(QWidget* parent, const Row& row, QHash<QString, QWidget*>& controls,
                    Output& out) {
  QWidget* w = nullptr;
  switch (row.kind) {
    case Kind::Group: {
      auto* g = new QGroupBox(row.caption, parent);
      buildRows(g, row.children, controls, out);
      w = g;
      break;
    }
    case Kind::Label: {
      auto* l = new QLabel(shownCaption(row.caption), parent);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(row.flags & kWordWrap);
      l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      w = l;
      break;
    }
    case Kind::Edit: {
      if (row.flags & kMultiLine) {
        auto* box = new OutputBox(parent);
        box->setExactText(row.caption);
        box->setReadOnly(row.flags & kReadOnly);
        w = box;
      } else {
        auto* e = new QLineEdit(parent);
        limitSmallField(e, &out);
        e->setText(row.caption);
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
      if (row.kind == Kind::Radio) b = new QRadioButton(shownCaption(row.caption), parent);
      else if (row.kind == Kind::Check) b = new QCheckBox(shownCaption(row.caption), parent);
      else {
        auto* p = new QPushButton(shownCaption(row.caption), parent);
        p->setAutoDefault(false);
        b = p;
      }
      if (row.kind == Kind::Check) b->setChecked(row.initial != 0);
      if (row.onClick) {
        // clicked, not toggled: a selected radio button publishes again.
        QObject::connect(b, &QAbstractButton::clicked, b,
                         [handler = row.onClick, &controls, &out] {
                           Ctx ctx(controls, out);
                           handler(ctx);
                         });
      }
      w = b;
      break;
    }
    case Kind::Combo: {
      auto* c = new QComboBox(parent);
      c->setEditable(false);
      c->addItems(row.items);
      c->setCurrentIndex(row.initial);
      // The drop-down shows every item, and at least ten rows.
      c->setMaxVisibleItems(qMax(10, int(row.items.size())));
      w = c;
      break;
    }
    case Kind::Tabs: {
      auto* t = new QTabWidget(parent);
      t->setObjectName(row.name);  // the pages take their names from it
      for (const Row& p : row.children) buildTabPage(t, p, controls, out);
      t->setCurrentIndex(row.initial);
      w = t;
      break;
    }
    case Kind::Picture: {
      auto* l = new QLabel(parent);
      l->setPixmap(QPixmap(row.caption));
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setFrameShape(QFrame::NoFrame);
      w = l;
      break;
    }
    case Kind::TabPage:
      Q_ASSERT_X(false, "buildRows", "a tab page belongs in a tab control");
      return nullptr;
  }
  // The caption is stored before shownCaption strips it. Edit and Picture rows are left out
  // because their caption field holds initial text or a resource path.
  if (!row.caption.isEmpty() && row.kind != Kind::Edit && row.kind != Kind::Picture)
    w->setProperty("caption", row.caption);  // the caption exactly as given
  w->setObjectName(row.name);
  if (!row.name.isEmpty()) {
    // A duplicate name fails the assertion; without assertions, QHash::insert would replace the
    // earlier widget.
    Q_ASSERT_X(!controls.contains(row.name), "buildRows", qPrintable(row.name));
    controls.insert(row.name, w);
  }
  if (row.flags & kHidden) w->hide();
  else if (parent->isVisible()) w->show();  // built into a page already on screen
  return w;
}

}  // namespace

void buildRows(QWidget* parent, const std::vector<Row>& rows, QHash<QString, QWidget*>& controls,
               Output& out) {
  // Only tab pages are PlacedPage, so only their children are recorded for relayout.
  auto* placed = dynamic_cast<PlacedPage*>(parent);
  for (const Row& row : rows) {
    QWidget* w = makeWidget(parent, row, controls, out);
    if (!w) continue;
    QRect place = row.place;
    // A caption wider than its place (font metrics differ from the
    // designer's) grows to the right rather than being cut off.
    if (row.kind == Kind::Label || row.kind == Kind::Radio || row.kind == Kind::Check)
      place.setWidth(qMax(place.width(), w->sizeHint().width()));
    w->setGeometry(place);
    // The geometry is recorded in tab-control coordinates, and relayout applies the shift later.
    if (placed) placed->place(w, place);
  }
}

QWidget* addTabPage(QTabWidget* tabs, const QString& caption) {
  auto* page = new PlacedPage(tabs);
  // The index is the count before adding, so the first page of a control named "t" becomes "t_0".
  // This needs the control's name to be set before its pages are added, as makeWidget does.
  page->setObjectName(tabs->objectName() + u'_' + QString::number(tabs->count()));
  tabs->addTab(page, caption);
  return page;
}

void fillTabPage(QWidget* page, const std::vector<Row>& rows, QHash<QString, QWidget*>& controls,
                 Output& out) {
  buildRows(page, rows, controls, out);
  // The cast requires a page made by addTabPage. buildRows placed the children unshifted, so
  // relayout corrects them at once, and resize and show events correct them again.
  static_cast<PlacedPage*>(page)->relayout();
}

QWidget* buildTabPage(QTabWidget* tabs, const Row& pageRow, QHash<QString, QWidget*>& controls,
                      Output& out) {
  // The page joins the tab control before its children are built, so that relayout can measure its
  // offset there.
  QWidget* page = addTabPage(tabs, pageRow.caption);
  fillTabPage(page, pageRow.children, controls, out);
  return page;
}

}  // namespace zt
