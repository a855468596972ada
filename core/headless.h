#pragma once
// Generators without a window: the inputs of a page as plain values, and an
// output that keeps what a fresh window's box, clipboard and status bar
// would show.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/catalog.h"
#include "core/inputrules.h"
#include "core/kit.h"
#include "core/output.h"
#include "core/windowcommands.h"

namespace zt {

// Every input of one page, as a freshly opened window shows it.
class PageValues final : public InputValues {
 public:
  explicit PageValues(const PageSpec& page);
  std::string text(const std::string& name) const override;
  int choice(const std::string& name) const override;
  bool checked(const std::string& name) const override { return choice(name) != 0; }

  // Sets an input the way a user could: an edit box's text (letters turn
  // lower case where the box does that; a one-line box takes at most
  // kFieldLimit characters, as the window's box counts), 0 or 1 for a
  // check box, a list item's index or exact caption for a drop-down list.
  // Returns why the value was refused, or nothing.
  std::optional<std::string> set(const Row& input, const std::string& value);

 private:
  std::unordered_map<std::string, std::string> texts_;
  std::unordered_map<std::string, int> numbers_;
};

struct Outcome {
  std::string box;             // the output box afterwards
  bool copied = false;         // whether anything went to the clipboard
  std::string clipboard;       // what did
  std::string status;          // the status bar's text, empty if untouched
  Strings warnings;            // message boxes shown
  Strings warnedAt;            // for each, the input it sent the user to
  std::vector<TabTurn> turns;  // tab controls turned
  Strings commands;            // other window commands asked for ("path example", "kit NAME")
};

// The output and the window commands as plain values: what a fresh
// window's box, clipboard and status bar would show, and what it was asked
// to do.
class ValueOutput final : public Output, public WindowCommands {
 public:
  Outcome result;
  void write(const std::string& text) override { result.box = text; }
  bool copyOut() override {
    result.copied = true;
    result.clipboard = result.box;
    return true;
  }
  void setStatus(const std::string& text) override { result.status = text; }
  void warn(const std::string& field, const std::string& text) override {
    result.warnings.push_back(text);
    result.warnedAt.push_back(field);
  }
  void turnTab(const std::string& tabs, int index) override { result.turns.push_back({tabs, index}); }
  void showPathExample() override { result.commands.push_back("path example"); }
  void exportKit(const Kit& kit) override { result.commands.push_back(std::string("kit ") + kit.fileName); }
};

// A valid value for an input, unlike the one it starts with: a count for a
// digits-only box, a name for any other, the other state of a check box,
// the last item of a list.
std::string validValue(const Row& input);

// A text a generator writes.
struct WrittenText {
  const Generator* generator = nullptr;
  bool second = false;  // over the valid second set of its inputs, else as a window starts
  bool filled = false;  // it warned, and the inputs it warned at were filled in
  std::string text;
};

// What every generator writes over its page's inputs as a window starts
// and, where it reads inputs, over their valid values; a composer that
// warns about an input it needs writes with that input filled in. Texts
// that come out empty are left out.
std::vector<WrittenText> writtenTexts();

// Runs a handler over the given inputs, as a click in a fresh window.
Outcome runHandler(const Handler& h, const InputValues& in);
inline Outcome runGenerator(const Generator& g, const InputValues& in) { return runHandler(g.row->onClick, in); }

}  // namespace zt

namespace zt {

// What a generator would publish now, over the given inputs, without any
// side effect: its text, or its warning where it would warn. Empty for a
// control that publishes nothing.
std::string preview(const Handler& handler, const InputValues& in);
inline std::string preview(const Row& control, const InputValues& in) { return preview(control.onClick, in); }

}  // namespace zt
