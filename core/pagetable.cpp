#include "core/pagetable.h"

#include <QFile>

#include "core/output.h"
#include "core/pages/loop.h"
#include "core/windowcommands.h"

namespace zt {

QStringList Handler::readNames() const {
  QStringList names;
  for (const InputUse& use : reads) names << use.name;
  return names;
}

void ReplyBase::publish(const QString& text) { out_.publish(text); }
void ReplyBase::quietPublish(const QString& text) { out_.quietPublish(text); }
bool ReplyBase::copyOut() { return out_.copyOut(); }
void ReplyBase::copyAgain() { out_.copyAgain(); }
void ReplyBase::warnAt(const QString& input, const QString& text) { out_.warn(input, text); }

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
  Handler h;
  h.kind = Publishes::Fixed;
  h.run = [text = std::move(text)](Ctx& c) { c.out.publish(text); };
  return h;
}

Handler stored(QString storageBox, QString text) {
  Handler h = fixed(std::move(text));
  h.kind = Publishes::Stored;
  h.storage = std::move(storageBox);
  return h;
}

namespace {
struct LoopVariable {
  QString var;
};
}  // namespace

Handler wrapped(QString varBox, QString before, QString after) {
  Handler h = composer<LoopVariable>(
      {bind(std::move(varBox), &LoopVariable::var)},
      [before = std::move(before), after = std::move(after)](const LoopVariable& in, Reply<LoopVariable>& r) {
        r.publish(loopField(in.var, before, after));
      });
  h.kind = Publishes::Field;
  return h;
}

Handler field(QString varBox, QString tail) { return wrapped(std::move(varBox), "{$", std::move(tail)); }

Handler thenTurn(Handler h, QString tabs, int index) {
  h.run = [run = std::move(h.run), tabs, index](Ctx& c) {
    run(c);
    c.window.turnTab(tabs, index);
  };
  h.turn = {std::move(tabs), index};
  return h;
}

Handler action(std::function<void(WindowCommands&)> run) {
  Handler h;
  h.run = [run = std::move(run)](Ctx& c) { run(c.window); };
  return h;
}

QString asset(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("Embedded file %s is missing", qPrintable(path));
  return QString::fromUtf8(f.readAll());
}

}  // namespace zt
