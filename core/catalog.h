#pragma once
// The seven pages as one catalogue: every generator with its page and group,
// found by objectName, and the check that the tables hold together.
#include <string>
#include <string_view>
#include <vector>

#include "core/pagetable.h"

namespace zt {

// A radio button or button that publishes.
struct Generator {
  const Row* row;
  int page;           // tab index
  std::string group;  // caption of the group it stands in
};

// The seven pages in tab order, made and checked once, when first asked
// for. A table fault stops the program with the list of faults. One page
// can be had alone: its table is then checked on its own, and against the
// others once all are asked for.
int pageCount();
std::string pageCaption(int index);
const PageSpec& page(int index);
const std::vector<PageSpec>& pages();
const std::vector<Generator>& generators();
const Generator* findGenerator(const std::string& name);

// The faults of a set of tables: a name used twice (also against the
// frame's own controls and the storage boxes), and a handler that names a
// control its page does not have, or one of the wrong kind: a read that is
// no input or gives another kind of value than the one it is bound to (an
// edit box read as a list choice), a turned tab control that is none or
// lacks the page.
Strings checkPages(const std::vector<PageSpec>& pages);

// The row of a page by objectName, or null.
const Row* findRow(const PageSpec& page, const std::string& name);
// The caption of the label standing right before an input in its group;
// a check box's own caption.
std::string labelOf(const PageSpec& page, const std::string& input);
// The caption of the group a control stands in, on one line; empty outside groups.
std::string groupOf(const PageSpec& page, const std::string& control);
// A caption as one line shows it: its line breaks left out, a tab a blank,
// and no blanks at either end.
std::string oneLineCaption(std::string_view caption);
bool isInput(const Row& row);

// The frame's controls: the output box, its buttons, the main tab control.
extern const Strings kFrameNames;

}  // namespace zt
