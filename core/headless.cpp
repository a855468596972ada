/*
 * Runs generators without a window. PageValues starts from a page's row table, and set changes
 * inputs under the rules the window's boxes keep. runHandler wires one ValueOutput in as both
 * output and window commands, so a click comes back as an Outcome. writtenTexts runs every
 * generator once over a fresh page and once over valid values, and preview turns one run into a
 * single string.
 */
#include "core/headless.h"

#include <algorithm>
#include <string>

#include "core/inputrules.h"
#include "core/text.h"

namespace zt {

namespace {
// Walks the rows depth first and visits the children of every row, including those that hold no
// value; emplace keeps the first row of a repeated name.
void collect(const std::vector<Row>& rows, std::unordered_map<std::string, std::string>& texts,
             std::unordered_map<std::string, int>& numbers) {
  for (const Row& r : rows) {
    if (r.kind == Kind::Edit) texts.emplace(r.name, r.caption);
    else if (r.kind == Kind::Check || r.kind == Kind::Combo) numbers.emplace(r.name, r.initial);
    collect(r.children, texts, numbers);
  }
}

// The index a list item is given by: the plain decimal form of a number
// (no sign, no leading zero, no blanks), below size; nothing otherwise.
std::optional<int> listIndex(std::string_view value, std::size_t size) {
  // At most nine digits keeps index * 10 + digit inside int (999999999 fits). With size 4: "3"
  // gives 3, while "03", "+3" and "4" give nothing.
  if (value.empty() || value.size() > 9 || (value.size() > 1 && value[0] == '0')) return std::nullopt;
  int index = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + (c - '0');
  }
  if (std::size_t(index) >= size) return std::nullopt;
  return index;
}
}  // namespace

PageValues::PageValues(const PageSpec& page) { collect(page.rows, texts_, numbers_); }

std::string PageValues::text(const std::string& name) const {
  const auto it = texts_.find(name);
  return it == texts_.end() ? std::string() : it->second;
}

int PageValues::choice(const std::string& name) const {
  const auto it = numbers_.find(name);
  return it == numbers_.end() ? 0 : it->second;
}

std::optional<std::string> PageValues::set(const Row& input, const std::string& value) {
  switch (input.kind) {
    case Kind::Edit: {
      if (input.flags & kReadOnly) return fill("%1 is read-only", {input.name});
      if ((input.flags & kInteger) && !isIntegerText(value))
        return fill("%1 takes only the digits 0-9 and '-'", {input.name});
      // Counted as the field would hold it: lower case can lengthen a text.
      std::string held = (input.flags & kLower) ? lowerCased(value) : value;
      // The count is taken after lower-casing, because lower-casing can add characters.
      const std::ptrdiff_t length = characterCount(held);
      // A multi-line box has no length limit here.
      if (!(input.flags & kMultiLine) && !fitsField(length))
        return fill("%1 takes at most %2 characters, not %3",
                    {input.name, std::to_string(kFieldLimit), std::to_string(length)});
      texts_[input.name] = std::move(held);
      return std::nullopt;
    }
    case Kind::Check:
      if (value != "0" && value != "1") return fill("%1 is a check box: give 0 or 1", {input.name});
      // Stored as 1 or 0, which checked reads back through choice.
      numbers_[input.name] = value == "1";
      return std::nullopt;
    case Kind::Combo: {
      // The index is tried before the caption, so an item captioned "2" in a list of three or more
      // is reached as index 2.
      if (const auto index = listIndex(value, input.items.size())) {
        numbers_[input.name] = *index;
        return std::nullopt;
      }
      if (const auto at = std::find(input.items.begin(), input.items.end(), value); at != input.items.end()) {
        numbers_[input.name] = int(at - input.items.begin());
        return std::nullopt;
      }
      return fill("%1 is a drop-down list: give an index from 0 to %2 or one of: %3",
                  {input.name, std::to_string(std::ptrdiff_t(input.items.size()) - 1), join(input.items, ", ")});
    }
    default: return fill("%1 is not an input", {input.name});
  }
}

std::string validValue(const Row& r) {
  switch (r.kind) {
    case Kind::Edit: return (r.flags & kInteger) ? "12" : "art";
    // Flips the starting state, so the value always differs from what a fresh window shows.
    case Kind::Check: return r.initial ? "0" : "1";
    case Kind::Combo: return std::to_string(std::ptrdiff_t(r.items.size()) - 1);
    default: return {};
  }
}

std::vector<WrittenText> writtenTexts() {
  std::vector<WrittenText> all;
  for (const Generator& g : generators()) {
    // The first pass runs with the inputs as a window starts and the second with valid values.
    for (bool second : {false, true}) {
      const PageSpec& page = pages()[size_t(g.page)];
      PageValues values(page);
      if (second) {
        // Generators that read no inputs get only the first pass.
        if (g.row->onClick.reads.empty()) continue;
        for (const std::string& name : g.row->onClick.readNames()) {
          const Row* r = findRow(page, name);
          // The tables and the valid values disagree: a fault of the program.
          if (const auto refused = values.set(*r, validValue(*r))) fatal(*refused);
        }
      }
      Outcome o = runGenerator(g, values);
      const bool filled = !o.warnings.empty();
      if (filled) {
        for (const std::string& input : o.warnedAt)
          if (const Row* r = findRow(page, input)) values.set(*r, validValue(*r));
        o = runGenerator(g, values);
      }
      // Texts that still warn after the refill, or that write nothing to the box, are dropped.
      if (!o.warnings.empty() || o.box.empty()) continue;
      all.push_back({&g, second, filled, o.box});
    }
  }
  return all;
}

Outcome runHandler(const Handler& h, const InputValues& in) {
  ValueOutput out;
  // The one ValueOutput serves as both output and window commands, so the whole click lands in
  // out.result.
  Ctx ctx{in, out, out};
  h(ctx);
  return out.result;
}

}  // namespace zt

namespace zt {

std::string preview(const Handler& handler, const InputValues& in) {
  // Both an empty handler and a control that publishes nothing give an empty string without
  // running anything.
  if (!handler || handler.kind == Publishes::Nothing) return {};
  const Outcome result = runHandler(handler, in);
  // Several warnings are joined one per line.
  if (!result.warnings.empty()) return join(result.warnings, "\n");
  // What reached the clipboard wins over the box text.
  return result.copied ? result.clipboard : result.box;
}

}  // namespace zt
