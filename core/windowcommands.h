#pragma once
#include <string>

namespace zt {

struct Kit;

// The few things a control does in the window besides publishing text:
// turning a tab control, showing the path example, writing out a resource
// kit. The window carries them out; without a window they are recorded or
// left undone.
class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  virtual void turnTab(const std::string& tabs, int index) = 0;
  virtual void showPathExample() = 0;
  virtual void exportKit(const Kit& kit) = 0;
};

}  // namespace zt
