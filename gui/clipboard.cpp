/*
 * Places text on the application's system clipboard and reports success only if reading it back
 * returns the same text.
 */
#include "gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zt {

bool SystemClipboard::put(const QString& text) {
  QClipboard* cb = QGuiApplication::clipboard();
  // A null clipboard counts as a failed put.
  if (!cb) return false;
  cb->setText(text, QClipboard::Clipboard);
  return cb->text(QClipboard::Clipboard) == text;
}

}  // namespace zt
