/*
 * Publishing builds on write and copyOut; the copied status appears only when the clipboard took
 * the text.
 */
#include "core/output.h"

namespace zt {

const std::string Output::kCopied = "    复制成功";

void Output::publish(const std::string& text) {
  write(text);
  if (copyOut()) setStatus(kCopied);
}

void Output::quietPublish(const std::string& text) {
  write(text);
  copyOut();
}

void Output::copyAgain() {
  if (copyOut()) setStatus(kCopied);
}

}  // namespace zt
