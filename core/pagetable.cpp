/*
 * Implements the row makers, the handler factories, the reply's forwarding to Output and the
 * lookup of embedded files. Each row maker fills the Row aggregate in field order and leaves the
 * columns its kind does not use empty. Handlers are built in layers: stored starts from fixed and
 * wrapped from composer, then each changes only kind (and storage). thenTurn keeps the kind and
 * wraps the existing run.
 */
#include "core/pagetable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/output.h"
#include "core/pages/loop.h"
#include "core/windowcommands.h"

namespace zt {

// The names come back in binding order. A name bound twice appears twice.
Strings Handler::readNames() const {
  Strings names;
  names.reserve(reads.size());
  for (const InputUse& use : reads) names.push_back(use.name);
  return names;
}

void ReplyBase::publish(const std::string& text) { out_.publish(text); }
void ReplyBase::quietPublish(const std::string& text) { out_.quietPublish(text); }
bool ReplyBase::copyOut() { return out_.copyOut(); }
void ReplyBase::copyAgain() { out_.copyAgain(); }
// warnAt is protected, so composers reach it only through Reply::warn. That method maps a struct
// field back to the bound input's name.
void ReplyBase::warnAt(const std::string& input, const std::string& text) { out_.warn(input, text); }

// ---- row makers -------------------------------------------------------------

Row group(std::string name, std::string caption, Rect place, std::vector<Row> children) {
  // Groups carry no flags, items or handler. Their controls go in children, placed relative to the
  // group.
  return {Kind::Group, std::move(name), std::move(caption), place, kPlain, {}, 0, {}, std::move(children)};
}
Row label(std::string name, std::string caption, Rect place, unsigned flags) {
  return {Kind::Label, std::move(name), std::move(caption), place, flags, {}, 0, {}, {}};
}
Row edit(std::string name, Rect place, unsigned flags, std::string text) {
  // An edit box's initial text goes in the caption column, as Row documents.
  return {Kind::Edit, std::move(name), std::move(text), place, flags, {}, 0, {}, {}};
}
Row radio(std::string name, std::string caption, Rect place, Handler onClick) {
  return {Kind::Radio, std::move(name), std::move(caption), place, kPlain, {}, 0, std::move(onClick), {}};
}
Row check(std::string name, std::string caption, Rect place, bool ticked) {
  // The tick state is kept in initial as 0 or 1.
  return {Kind::Check, std::move(name), std::move(caption), place, kPlain, {}, ticked ? 1 : 0, {}, {}};
}
Row combo(std::string name, Rect place, Strings items, int initial) {
  return {Kind::Combo, std::move(name), {}, place, kPlain, std::move(items), initial, {}, {}};
}
Row button(std::string name, std::string caption, Rect place, Handler onClick) {
  return {Kind::Button, std::move(name), std::move(caption), place, kPlain, {}, 0, std::move(onClick), {}};
}
Row tabs(std::string name, Rect place, std::vector<Row> pages, int initial) {
  // The tab pages are the children, and initial is the page shown first.
  return {Kind::Tabs, std::move(name), {}, place, kPlain, {}, initial, {}, std::move(pages)};
}
Row tabPage(std::string caption, std::vector<Row> children) {
  // A tab page has no name and an empty place; its position comes from the tab control.
  return {Kind::TabPage, {}, std::move(caption), {}, kPlain, {}, 0, {}, std::move(children)};
}
Row picture(std::string name, Rect place, std::string resource) {
  // A picture's resource is stored in the caption column.
  return {Kind::Picture, std::move(name), std::move(resource), place, kPlain, {}, 0, {}, {}};
}

// ---- handlers ---------------------------------------------------------------

Handler fixed(std::string text) {
  // The text is moved into the closure, so every click publishes the same text.
  Handler h;
  h.kind = Publishes::Fixed;
  h.run = [text = std::move(text)](Ctx& c) { c.out.publish(text); };
  return h;
}

Handler stored(std::string storageBox, std::string text) {
  // Runs exactly as fixed does. Only kind and the storage box name differ, and they are left for
  // code that inspects Handler::storage.
  Handler h = fixed(std::move(text));
  h.kind = Publishes::Stored;
  h.storage = std::move(storageBox);
  return h;
}

namespace {
struct LoopVariable {
  std::string var;
};
}  // namespace

// Builds a one-binding composer, so reads lists varBox as a text input. It then changes kind from
// Composer to Field.
Handler wrapped(std::string varBox, std::string before, std::string after) {
  Handler h = composer<LoopVariable>(
      {zt::bind(std::move(varBox), &LoopVariable::var)},
      [before = std::move(before), after = std::move(after)](const LoopVariable& in, Reply<LoopVariable>& r) {
        r.publish(loopField(in.var, before, after));
      });
  h.kind = Publishes::Field;
  return h;
}

Handler field(std::string varBox, std::string tail) { return wrapped(std::move(varBox), "{$", std::move(tail)); }

Handler thenTurn(Handler h, std::string tabs, int index) {
  // The closure copies tabs before the move into h.turn below. The reverse order would capture an
  // emptied string. The tab turns after the wrapped run returns.
  h.run = [run = std::move(h.run), tabs, index](Ctx& c) {
    run(c);
    c.window.turnTab(tabs, index);
  };
  // The turn is also recorded as data, so tables can be checked without running the handler.
  h.turn = {std::move(tabs), index};
  return h;
}

Handler action(std::function<void(WindowCommands&)> run) {
  // An action keeps kind Nothing and reads no inputs; it acts only through WindowCommands.
  Handler h;
  h.run = [run = std::move(run)](Ctx& c) { run(c.window); };
  return h;
}

namespace embedded {
struct File {
  const char* path;
  const unsigned char* data;
  std::size_t size;
};
extern const File kFiles[];
extern const std::size_t kFileCount;
}  // namespace embedded

const std::string& asset(std::string_view path) {
  // Made once, on first use: every embedded file as a text, by its path.
  static const std::vector<std::pair<std::string_view, std::string>> texts = [] {
    std::vector<std::pair<std::string_view, std::string>> all;
    all.reserve(embedded::kFileCount);
    for (std::size_t i = 0; i < embedded::kFileCount; ++i) {
      const embedded::File& f = embedded::kFiles[i];
      // The explicit size keeps every byte, including zero bytes, line breaks and trailing blanks.
      // The string_view key points into the static kFiles path.
      all.emplace_back(f.path, std::string(reinterpret_cast<const char*>(f.data), f.size));
    }
    return all;
  }();
  for (const auto& [name, text] : texts)
    if (name == path) return text;
  fatal("Embedded file " + std::string(path) + " is missing");
}

}  // namespace zt
