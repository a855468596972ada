#include "core/pagetable.h"

#include <QFile>

#include "core/pages/loop.h"
#include "core/output.h"

namespace zt {

// ---- handler context ------------------------------------------------------

void Ctx::mayRead(const QString& name) const {
  if (!reads_.contains(name))
    qFatal("A handler read input %s, which it does not declare", qPrintable(name));
}

QString Ctx::text(const QString& name) const {
  mayRead(name);
  return in_.text(name);
}

int Ctx::choice(const QString& name) const {
  mayRead(name);
  return in_.choice(name);
}

bool Ctx::checked(const QString& name) const {
  mayRead(name);
  return in_.checked(name);
}

// ---- row makers -------------------------------------------------------------

Row group(QString name, QString caption, QRect place, std::vector<Row> children) {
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

// ---- handlers ---------------------------------------------------------------

Handler fixed(QString text) {
  return {Publishes::Fixed, {}, {}, [text = std::move(text)](Ctx& c) { c.out.publish(text); }, {}, {}};
}
Handler stored(QString storageBox, QString text) {
  Handler h = fixed(std::move(text));
  h.kind = Publishes::Stored;
  h.storage = std::move(storageBox);
  return h;
}
Handler wrapped(QString varBox, QString before, QString after) {
  auto run = [varBox, before = std::move(before), after = std::move(after)](Ctx& c) {
    c.out.publish(loopField(c.text(varBox), before, after));
  };
  return {Publishes::Field, {std::move(varBox)}, {}, std::move(run), {}, {}};
}
Handler field(QString varBox, QString tail) { return wrapped(std::move(varBox), "{$", std::move(tail)); }
Handler composer(QStringList reads, std::function<void(Ctx&)> run, QStringList focus) {
  return {Publishes::Composer, std::move(reads), {}, std::move(run), std::move(focus), {}};
}
Handler thenTurn(Handler h, QString tabs, int index) {
  h.run = [run = std::move(h.run), tabs, index](Ctx& c) {
    run(c);
    c.out.turnTab(tabs, index);
  };
  h.turn = {std::move(tabs), index};
  return h;
}
Handler action(std::function<void(Ctx&)> run) { return {Publishes::Nothing, {}, {}, std::move(run), {}, {}}; }

QString asset(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("Embedded file %s is missing", qPrintable(path));
  return QString::fromUtf8(f.readAll());
}

}  // namespace zt
