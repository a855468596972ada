#include "core/output.h"

namespace zt {

const QString Output::kCopied = QStringLiteral("    复制成功");

void Output::publish(const QString& text) {
  write(text);
  if (copyOut()) setStatus(kCopied);
}

void Output::quietPublish(const QString& text) {
  write(text);
  copyOut();
}

void Output::copyAgain() {
  if (copyOut()) setStatus(kCopied);
}

}  // namespace zt
