#include "core/snippets.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/text.h"

namespace zt {

namespace {

// text as a JSON string: quoted, with quotes, backslashes and control
// characters escaped, everything else as it is.
std::string jsonString(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Snippet {
  std::string key;
  Strings prefix, body;
  std::string description;
};

// A list of strings at the given depth, one a line, four blanks a level.
void appendList(std::string& out, const Strings& items, int depth) {
  const std::string inner(size_t(4 * (depth + 1)), ' ');
  out += "[\n";
  for (size_t i = 0; i < items.size(); ++i) out += inner + jsonString(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  out += std::string(size_t(4 * depth), ' ') + "]";
}

}  // namespace

std::string vscodeSnippets() {
  std::vector<Snippet> all;
  for (const Generator& g : generators()) {
    const PageSpec& page = pages()[size_t(g.page)];
    const Outcome o = runGenerator(g, PageValues(page));
    if (!o.warnings.empty() || !o.copied || o.box.empty()) continue;
    Snippet s;
    for (const std::string& line : splitLines(o.box)) {
      // The snippet syntax takes $, } and \ as its own unless escaped.
      s.body.push_back(replaceAll(replaceAll(replaceAll(line, "\\", "\\\\"), "$", "\\$"), "}", "\\}"));
    }
    const std::string caption = oneLineCaption(g.row->caption);
    s.key = fill("%1 (%2)", {caption, g.row->name});
    s.prefix = {caption, g.row->name};
    s.description = fill("%1 › %2", {oneLineCaption(page.caption), oneLineCaption(g.group)});
    all.push_back(std::move(s));
  }
  // One snippet a name, the last of equal names kept, in the order of the
  // names' UTF-16 code units, as editors have always been given them.
  std::stable_sort(all.begin(), all.end(),
                   [](const Snippet& a, const Snippet& b) { return toUtf16(a.key) < toUtf16(b.key); });
  std::string out = "{\n";
  for (size_t i = 0; i < all.size(); ++i) {
    if (i + 1 < all.size() && all[i + 1].key == all[i].key) continue;
    if (out.size() > 2) out += ",\n";
    const Snippet& s = all[i];
    out += "    " + jsonString(s.key) + ": {\n        \"body\": ";
    appendList(out, s.body, 2);
    out += ",\n        \"description\": " + jsonString(s.description) + ",\n        \"prefix\": ";
    appendList(out, s.prefix, 2);
    out += "\n    }";
  }
  out += all.empty() ? "}\n" : "\n}\n";
  return out;
}

}  // namespace zt
