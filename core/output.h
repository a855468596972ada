#pragma once
#include <string>

namespace zt {

// Where a handler's result goes: the output box, the clipboard and the
// status bar in the window; plain values on the command line and in tests.
// Every generator ends with exactly one of publish, quietPublish, copyOut
// or warn (followed by copyOut).
class Output {
 public:
  virtual ~Output() = default;

  static const std::string kCopied;  // "    复制成功"

  // Replaces the whole text of the output box.
  virtual void write(const std::string& text) = 0;
  // Puts the output box's text on the clipboard; false when it did not arrive.
  virtual bool copyOut() = 0;
  virtual void setStatus(const std::string& text) = 0;
  // Tells the user what is missing; field names the input to go to, or is
  // empty.
  virtual void warn(const std::string& field, const std::string& text) = 0;

  // write + copyOut, then "    复制成功" if the clipboard took the text.
  void publish(const std::string& text);
  // write + copyOut; the status bar stays as it was.
  void quietPublish(const std::string& text);
  // copyOut again, then "    复制成功" if the clipboard took it: what a
  // refused input leaves.
  void copyAgain();
};

}  // namespace zt
