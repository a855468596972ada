#pragma once
// A page of the window as data: one row per control, with what its radio
// buttons and buttons publish. Standard C++ only: the same tables drive the
// widgets, the command line, the browser page and the tests.
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/text.h"

namespace zt {

// A control's place: x, y, width and height in pixels, relative to its parent.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class Output;
class WindowCommands;

// The values of a page's inputs, read by objectName at the moment of the
// click: the widgets in the window, plain values on the command line.
class InputValues {
 public:
  virtual ~InputValues() = default;
  virtual std::string text(const std::string& name) const = 0;  // edit box text
  virtual int choice(const std::string& name) const = 0;        // drop-down list index
  virtual bool checked(const std::string& name) const = 0;      // check box state
};

// What a handler takes from an input: an edit box's text, a drop-down
// list's choice or a check box's state.
enum class InputKind { Text, Choice, Checked };

// One input a handler reads, and as what.
struct InputUse {
  std::string name;
  InputKind kind = InputKind::Text;
  bool operator==(const InputUse&) const = default;
};

// Everything a handler may use while it runs.
struct Ctx {
  const InputValues& in;
  Output& out;
  WindowCommands& window;
};

// What a radio button or button gives.
enum class Publishes { Nothing, Fixed, Stored, Field, Composer };

// A tab control a handler turns, and the page it turns it to.
struct TabTurn {
  std::string tabs;
  int index = -1;
  bool operator==(const TabTurn&) const = default;
};

struct Handler {
  Publishes kind = Publishes::Nothing;
  std::vector<InputUse> reads;  // the inputs it reads, from its bindings
  std::string storage;          // stored texts: the storage box the text stands in
  std::function<void(Ctx&)> run;
  TabTurn turn;  // the tab control it turns, if any
  explicit operator bool() const { return bool(run); }
  void operator()(Ctx& c) const { run(c); }
  // The objectNames of the inputs it reads, in their order.
  Strings readNames() const;
};

// Input behaviours of edit boxes and flags of other controls.
enum Flag : unsigned {
  kPlain = 0,
  kInteger = 1u << 0,  // only digits and '-' can be typed
  kLower = 1u << 1,    // letters turn lower case
  kEnglish = 1u << 2,  // left press shows the English-only hint
  kReadOnly = 1u << 3,
  kHidden = 1u << 4,
  kMultiLine = 1u << 5,  // multi-line edit box (with vertical scroll bar)
  kWordWrap = 1u << 6,   // labels: wrap long captions
};

enum class Kind { Group, Label, Edit, Radio, Check, Combo, Button, Tabs, TabPage, Picture };

// One control of a page: the window description, one row per control.
struct Row {
  Kind kind;
  std::string name;
  std::string caption;  // caption; initial text of an edit box; resource of a picture
  Rect place;           // x, y, w, h relative to the parent
  unsigned flags = kPlain;
  Strings items;    // drop-down list items
  int initial = 0;  // list index, check state (0/1), current tab page
  Handler onClick;  // radio buttons and buttons
  std::vector<Row> children;
};

// Row makers, in the order of the window description's columns.
Row group(std::string name, std::string caption, Rect place, std::vector<Row> children);
Row label(std::string name, std::string caption, Rect place, unsigned flags = kPlain);
Row edit(std::string name, Rect place, unsigned flags = kPlain, std::string text = {});
Row radio(std::string name, std::string caption, Rect place, Handler onClick);
Row check(std::string name, std::string caption, Rect place, bool ticked = false);
Row combo(std::string name, Rect place, Strings items, int initial = 0);
Row button(std::string name, std::string caption, Rect place, Handler onClick);
Row tabs(std::string name, Rect place, std::vector<Row> pages, int initial = 0);
Row tabPage(std::string caption, std::vector<Row> children);
Row picture(std::string name, Rect place, std::string resource);

// What a radio button or button does.
Handler fixed(std::string text);                                             // publishes a constant text
Handler stored(std::string storageBox, std::string text);                    // publishes a storage box's stored text
Handler wrapped(std::string varBox, std::string before, std::string after);  // publishes loopField of varBox
Handler field(std::string varBox, std::string tail);                         // wrapped(varBox, "{$", tail)
// Does what h does, then turns the tab control tabs to page index.
Handler thenTurn(Handler h, std::string tabs, int index);
// A button that does something other than publish (opens a window, writes
// a file) through the window's commands.
Handler action(std::function<void(WindowCommands&)> run);

// ---- composers ----------------------------------------------------------------
//
// A composer declares each input it reads once, bound to the field of its
// input struct that takes it:
//
//   composer<NavLoop>({bind("编辑框3", &NavLoop::limit), bind("选择框1", &NavLoop::intro)},
//                     [](const NavLoop& in, Reply<NavLoop>& r) { r.quietPublish(navLoop(in)); })
//
// The handler reads what the bindings name, fills a fresh struct and hands
// it to the composer; a text field takes an edit box, an int a drop-down
// list's choice, a bool a check box. The tables' check at load time finds a
// bound name the page lacks or one of the wrong kind.

template <class In>
class Binding {
 public:
  using Field = std::variant<std::string In::*, int In::*, bool In::*>;
  template <class T>
  Binding(std::string name, T In::*field) : name_(std::move(name)), field_(field) {
    // The filling is made for the field's own type only.
    fill_ = [](In& in, const InputValues& values, const Binding& b) {
      const auto member = std::get<T In::*>(b.field_);
      if constexpr (std::is_same_v<T, std::string>) in.*member = values.text(b.name_);
      else if constexpr (std::is_same_v<T, int>) in.*member = values.choice(b.name_);
      else in.*member = values.checked(b.name_);
    };
  }

  const std::string& name() const { return name_; }
  InputKind kind() const { return InputKind(field_.index()); }
  bool binds(Field field) const { return field_ == field; }
  void fill(In& in, const InputValues& values) const { fill_(in, values, *this); }

 private:
  std::string name_;
  Field field_;
  void (*fill_)(In&, const InputValues&, const Binding&) = nullptr;
};
static_assert(int(InputKind::Text) == 0 && int(InputKind::Choice) == 1 && int(InputKind::Checked) == 2);

template <class In>
Binding<In> bind(std::string input, std::string In::*field) {
  return {std::move(input), field};
}
template <class In>
Binding<In> bind(std::string input, int In::*field) {
  return {std::move(input), field};
}
template <class In>
Binding<In> bind(std::string input, bool In::*field) {
  return {std::move(input), field};
}

// How a composer ends: one of the output operations, or a warning that
// sends the user to the input bound to a field of its struct.
class ReplyBase {
 public:
  explicit ReplyBase(Output& out) : out_(out) {}
  void publish(const std::string& text);
  void quietPublish(const std::string& text);
  bool copyOut();
  void copyAgain();

 protected:
  void warnAt(const std::string& input, const std::string& text);

 private:
  Output& out_;
};

template <class In>
class Reply final : public ReplyBase {
 public:
  Reply(Output& out, const std::vector<Binding<In>>& inputs) : ReplyBase(out), inputs_(inputs) {}
  template <class T>
  void warn(T In::*field, const std::string& text) {
    for (const Binding<In>& b : inputs_)
      if (b.binds(field)) return warnAt(b.name(), text);
    fatal("A composer warned at a field it does not bind");
  }

 private:
  const std::vector<Binding<In>>& inputs_;
};

template <class In>
Handler composer(std::initializer_list<Binding<In>> inputs,
                 std::type_identity_t<std::function<void(const In&, Reply<In>&)>> make) {
  Handler h;
  h.kind = Publishes::Composer;
  for (const Binding<In>& b : inputs) h.reads.push_back({b.name(), b.kind()});
  h.run = [inputs = std::vector<Binding<In>>(inputs), make = std::move(make)](Ctx& c) {
    In in{};
    for (const Binding<In>& b : inputs) b.fill(in, c.in);
    Reply<In> reply(c.out, inputs);
    make(in, reply);
  };
  return h;
}

// The text of an embedded file, e.g. asset(":/assets/snippets/x.txt"), with
// every byte (line breaks, tabs, trailing blanks) kept.
const std::string& asset(std::string_view path);

// A tab page of the main tab control.
struct PageSpec {
  std::string caption;
  std::vector<Row> rows;
};

}  // namespace zt
